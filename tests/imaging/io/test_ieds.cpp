// The playback wrapper: connecting a movie, its posted frame and event messages, states,
// seeking, copying a frame into a TIEBitmap, the media reader and the I/O component's object.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/io/ieds.h"
#include "imaging/io/zezudidio.h"
#include "platform/classes/Application.h"
#include "platform/classes/Forms.h"
#include "platform/gdi/dc/Painting.h"
#include "platform/media/DShowDvdNavigator.h"
#include "platform/system/Clock.h"
#include "platform/user/WindowPaint.h"
#include "tests/imaging/io/FakeViewSupport.h"
#include "tests/platform/media/DvdTestSupport.h"
#include "tests/platform/media/MovieTestSupport.h"
#include "tests/support/WaitUntil.h"

namespace {

constexpr Integer Width = 40, Height = 30, Frames = 8;
// Times are in DirectShow's units of 100 ns, so 400000 is 40 ms, one frame at the 25 frames a
// second given to TTestMovie. The whole movie is 8 * 400000 = 3200000 units long.
constexpr Int64 FrameTime = 400000;

// A window that records the playback messages it receives.
class TMessageWindow : public TForm {
 public:
  using TForm::TForm;
  struct TReceived {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
  };
  // Kept in the order of dispatch. A posted message appears here only after the test has processed
  // messages, so a count taken earlier can be too low.
  std::vector<TReceived> Received;

 protected:
  // The two playback messages stop here. All others must go on to TForm, which still has to handle
  // its own window messages.
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == IEM_NEWFRAME || Message.Msg == IEM_EVENT)
      Received.push_back(TReceived{Message.Msg, Message.WParam, Message.LParam});
    else
      TForm::Dispatch(Message);
  }
};

size_t CountOf(const std::vector<TMessageWindow::TReceived>& List, UINT Msg) {
  size_t Count = 0;
  // The comparison yields 0 or 1, which is added directly.
  for (const auto& Item : List) Count += Item.Msg == Msg;
  return Count;
}

// The top half of a picture row-ordered top-down shows the frame's colour.
void ExpectPictureShowsFrame(TIEBitmap& Bitmap, Integer Frame, Integer Tolerance) {
  // A failed ASSERT leaves only this helper and the calling test goes on. These three checks come
  // first because the pixel reads below rely on 3 bytes a pixel and on the frame's size.
  ASSERT_EQ(Bitmap.GetPixelFormat(), ie24RGB);
  ASSERT_EQ(Bitmap.GetWidth(), Width);
  ASSERT_EQ(Bitmap.GetHeight(), Height);
  // Row 1 and the middle column stay clear of the picture's edges. With a width of 40 the byte
  // offset is 3 * 20 = 60.
  const Byte* Top = static_cast<const Byte*>(Bitmap.GetScanline(1)) + 3 * (Width / 2);
  EXPECT_TRUE(NearColour(Top, MovieFrameColour(Frame), Tolerance)) << "frame " << Frame;
  // Row 28 of 30 lies in the lower half, which holds the inverse colour. A picture delivered
  // upside down therefore fails both colour checks.
  const Byte* Bottom = static_cast<const Byte*>(Bitmap.GetScanline(Height - 2)) + 3 * (Width / 2);
  EXPECT_TRUE(NearColour(Bottom, InverseColour(MovieFrameColour(Frame)), Tolerance)) << "frame " << Frame;
}

class DirectShowTest : public ::testing::Test {
 protected:
  DirectShowTest() : Movie("ieds.avi", TMovieCodec::MJPG, Width, Height, Frames, 25) {
    // Playback on the platform's clock moves on only when a test calls Clock.Advance, so the tests
    // don't depend on the machine's speed.
    SetClockSource(&Clock);
    Window = std::make_unique<TMessageWindow>(nullptr);
    // The window has to exist first, since its handle is what the wrapper posts to.
    DShow.SetNotifyWindow(Window->GetHandle(), IEM_NEWFRAME, IEM_EVENT);
  }
  // The graph is disconnected before its notify window goes, so nothing is left running that could
  // post to a destroyed handle. The last call works off messages still queued.
  ~DirectShowTest() override {
    DShow.Disconnect();
    Window.reset();
    Application->ProcessMessages();
  }
  // As the movie player opens a movie: paused on its first frame.
  void OpenAsPlayer() {
    // Everything up to Connect describes the graph to be built, so a new option belongs above that
    // call.
    DShow.SourceFileName = Movie.Path();
    DShow.UseSampleGrabber = true;
    DShow.SetTimeFormat(TIME_FORMAT_NONE);
    DShow.RenderAudio = true;
    DShow.Connect();
    // The order matters for the message count: seeking before the pause cues no extra frame, so
    // exactly one IEM_NEWFRAME follows from opening.
    DShow.SetPosition(0);
    DShow.Pause();
  }
  size_t NewFrames() { return CountOf(Window->Received, IEM_NEWFRAME); }

  // Members are destroyed in reverse order, so the clock, the movie file and the window all
  // outlive DShow, which uses them.
  TFakeClock Clock;
  TTestMovie Movie;
  std::unique_ptr<TMessageWindow> Window;
  TIEDirectShow DShow;
};

TEST_F(DirectShowTest, ADisconnectedObjectAnswersZero) {
  EXPECT_FALSE(DShow.Connected());
  EXPECT_EQ(DShow.GetState(), 0);
  EXPECT_EQ(DShow.GetDuration(), 0);
  EXPECT_EQ(DShow.GetPosition(), 0);
  Integer Code = 7;
  EXPECT_FALSE(DShow.GetEventCode(Code));
  // Without a graph these calls have nothing to act on and must simply return.
  DShow.Run();
  DShow.SetPosition(FrameTime);
  TIEBitmap Bitmap;
  // A copied frame would change the bitmap's size, so a width that is still 3 shows that GetSample
  // left it alone.
  Bitmap.Allocate(3, 3, ie8g);
  DShow.GetSample(&Bitmap, true);
  EXPECT_EQ(Bitmap.GetWidth(), 3) << "nothing to copy";
  // Notification is on from the start; a caller who wants no frame messages has to store 0.
  EXPECT_EQ(DShow.NewFrameNotify.load(), 1);
}

TEST_F(DirectShowTest, OpeningAsThePlayerDoesPostsTheFirstFrame) {
  OpenAsPlayer();
  EXPECT_TRUE(DShow.Connected());
  EXPECT_EQ(DShow.GetState(), 1);
  EXPECT_EQ(DShow.GetDuration(), Frames * FrameTime);
  // The message is posted, not sent, so it arrives only while messages are being processed.
  ASSERT_TRUE(ProcessMessagesUntil([&] { return NewFrames() >= 1; }));
  // The seek to 0 on the stopped graph cues nothing; the pause cues one frame.
  EXPECT_EQ(NewFrames(), 1u);
  EXPECT_EQ(Window->Received[0].WParam, 0u);
  // LParam carries the address of the sending object, which lets one window tell several players
  // apart.
  EXPECT_EQ(Window->Received[0].LParam, reinterpret_cast<LPARAM>(&DShow));
  TIEBitmap Bitmap;
  DShow.GetSample(&Bitmap, true);
  // The movie is MJPG, which is lossy, so colours are compared with a tolerance of 10 and not
  // exactly.
  ExpectPictureShowsFrame(Bitmap, 0, 10);
}

TEST_F(DirectShowTest, SeekToAFrameGivesThatFramesPicture) {
  OpenAsPlayer();
  // The order makes the seek go backwards as well as forwards, and takes in the last frame (7) and
  // the first.
  for (Integer Frame : {5, 2, 7, 0}) {
    DShow.SetPosition(Frame * FrameTime);
    // The graph is paused, so the position must be exactly the one asked for: frame 7 gives 7 *
    // 400000 = 2800000.
    EXPECT_EQ(DShow.GetPosition(), Frame * FrameTime);
    TIEBitmap Bitmap;
    // No messages are processed between the seek and this call, so the frame must already be
    // grabbed when SetPosition returns.
    DShow.GetSample(&Bitmap, true);
    ExpectPictureShowsFrame(Bitmap, Frame, 10);
  }
}

TEST_F(DirectShowTest, NoNewFrameMessagesWhileTheFlagIsCleared) {
  DShow.SourceFileName = Movie.Path();
  DShow.UseSampleGrabber = true;
  DShow.Connect();
  // Cleared before Pause, because the pause is what cues the first frame and would post its
  // message.
  DShow.NewFrameNotify.store(0);
  DShow.Pause();
  DShow.SetPosition(3 * FrameTime);
  // Any message that had been posted would be delivered here, so the zero below means that none
  // was posted.
  Application->ProcessMessages();
  EXPECT_EQ(NewFrames(), 0u);
  // The frame was still grabbed.
  TIEBitmap Bitmap;
  DShow.GetSample(&Bitmap, false);
  ExpectPictureShowsFrame(Bitmap, 3, 10);
}

TEST_F(DirectShowTest, PlayingToTheEndPostsTheCompletionEvent) {
  OpenAsPlayer();
  DShow.Run();
  EXPECT_EQ(DShow.GetState(), 2);
  // Eight steps of 40 ms cover the movie's 320 ms. Advancing step by step lets each frame come due
  // in turn.
  for (Integer Frame = 1; Frame <= Frames; ++Frame) Clock.Advance(40);
  ASSERT_TRUE(ProcessMessagesUntil([&] { return CountOf(Window->Received, IEM_EVENT) >= 1; }));
  // The completion follows the frames, so it is the last message recorded, and it names its sender
  // as the frame messages do.
  EXPECT_EQ(Window->Received.back().LParam, reinterpret_cast<LPARAM>(&DShow));
  Integer Code = 0;
  ASSERT_TRUE(DShow.GetEventCode(Code));
  // 1 is DirectShow's EC_COMPLETE.
  EXPECT_EQ(Code, 1);
  // Reading an event takes it from the queue, so a second read finds none.
  EXPECT_FALSE(DShow.GetEventCode(Code));
  // The end position is the full 3200000, not the start of the last frame at 2800000.
  EXPECT_EQ(DShow.GetPosition(), DShow.GetDuration());
  // The player's answer: stop, rewind, pause on the first frame.
  DShow.Stop();
  // Stop leaves the position at the end, so without this seek the pause would not show the first
  // frame.
  DShow.SetPosition(0);
  DShow.Pause();
  EXPECT_EQ(DShow.GetState(), 1);
  TIEBitmap Bitmap;
  DShow.GetSample(&Bitmap, true);
  ExpectPictureShowsFrame(Bitmap, 0, 10);
}

// Clock 1 asks for none, 6 names the missing audio renderer's: frames run free. 2 is the
// platform's clock, which has not moved.
TEST_F(DirectShowTest, TheReferenceClockDecidesThePacing) {
  for (Byte Choice : {1, 6, 2}) {
    // The same window serves all three rounds, so the counts must start again from zero.
    Window->Received.clear();
    // Set before Connect, so each round builds its graph with its own clock.
    DShow.ReferenceClock = Choice;
    OpenAsPlayer();
    DShow.Run();
    if (Choice == 2) {
      // One step of 40 ms makes only frame 1 due. With the frame cued by the pause that gives two
      // messages, and the position is 400000.
      Clock.Advance(40);
      ASSERT_TRUE(ProcessMessagesUntil([&] { return NewFrames() >= 2; }));
      EXPECT_EQ(DShow.GetPosition(), FrameTime);
    } else {
      // The fake clock is not advanced in this branch, so the completion can arrive only if the
      // frames don't wait for it.
      ASSERT_TRUE(ProcessMessagesUntil([&] { return CountOf(Window->Received, IEM_EVENT) >= 1; }))
          << int(Choice);
      // That is 1 cued frame and 7 played ones, 8 in all; the cued frame is not posted a second
      // time when the graph runs.
      EXPECT_EQ(NewFrames(), static_cast<size_t>(Frames)) << "the cued first frame, then every other";
      EXPECT_EQ(DShow.GetPosition(), DShow.GetDuration());
    }
    // The next round calls Connect on the same object and needs a new graph for its clock.
    DShow.Disconnect();
  }
}

TEST_F(DirectShowTest, StopStopsAndDisconnectReleasesTheGraph) {
  OpenAsPlayer();
  DShow.Run();
  Clock.Advance(120);
  DShow.Stop();
  EXPECT_EQ(DShow.GetState(), 0);
  // 120 ms are three frames of 40 ms, so the position is 1200000. Stopping keeps it and does not
  // rewind.
  EXPECT_EQ(DShow.GetPosition(), 3 * FrameTime);
  DShow.Disconnect();
  EXPECT_FALSE(DShow.Connected());
  EXPECT_EQ(DShow.GetState(), 0);
}

// Whatever the bitmap held, it becomes the frame: 24-bit at the frame's size, rows the right
// way up, also when it was kept in a temporary file.
TEST_F(DirectShowTest, GetSampleFillsAnyBitmap) {
  OpenAsPlayer();
  DShow.SetPosition(4 * FrameTime);
  // The starts are a matching bitmap in memory, the same in a file, a small 8-bit one and an 80 x
  // 15 one. The last has 1200 pixels, as many as the 40 x 30 frame, so comparing areas would not
  // be enough to decide on a new allocation.
  struct TStart {
    Integer W, H;
    TIEPixelFormat Format;
    TIELocation Location;
  } Starts[] = {{Width, Height, ie24RGB, ieMemory},
                {Width, Height, ie24RGB, ieFile},
                {7, 5, ie8g, ieMemory},
                {Width * 2, Height / 2, ie32RGB, ieMemory}};
  for (const TStart& Start : Starts) {
    TIEBitmap Bitmap;
    // Set while the bitmap is still empty, before Allocate gives it pixels.
    Bitmap.SetLocation(Start.Location);
    Bitmap.Allocate(Start.W, Start.H, Start.Format);
    DShow.GetSample(&Bitmap, true);
    EXPECT_NE(Bitmap.GetLocation(), ieFile);
    ExpectPictureShowsFrame(Bitmap, 4, 10);
  }
}

// The window renderer: the frame's size, its image for GetSample (resampled back to the
// bitmap's size when asked), and a source part stretched into the window.
TEST_F(DirectShowTest, TheWindowRendererShowsTheFrameInTheWindow) {
  DShow.SourceFileName = Movie.Path();
  // The sample grabber is not asked for here, so GetSample has to take its picture from the window
  // renderer.
  DShow.UseVideoMixingRenderer = true;
  DShow.Connect();
  ASSERT_TRUE(DShow.HasVideoRenderer());
  Integer W = 0, H = 0;
  DShow.GetNativeVideoSize(W, H);
  EXPECT_EQ(W, Width);
  EXPECT_EQ(H, Height);
  DShow.Pause();
  DShow.SetPosition(5 * FrameTime);

  TIEBitmap Bitmap;
  // Half the frame's size in both directions, which makes resampling visible in the result.
  Bitmap.Allocate(20, 15, ie24RGB);
  // With true the bitmap keeps its own 20 x 15 and the frame is scaled to it. With false, further
  // down, the bitmap takes the frame's 40 x 30.
  DShow.GetSample(&Bitmap, true);
  ASSERT_EQ(Bitmap.GetWidth(), 20);
  ASSERT_EQ(Bitmap.GetHeight(), 15);
  // Byte 30 is column 10 of 20, the middle. Rows 1 and 13 lie in the upper and the lower half.
  EXPECT_TRUE(NearColour(static_cast<const Byte*>(Bitmap.GetScanline(1)) + 30, MovieFrameColour(5), 10));
  EXPECT_TRUE(NearColour(static_cast<const Byte*>(Bitmap.GetScanline(13)) + 30,
                         InverseColour(MovieFrameColour(5)), 10));
  DShow.GetSample(&Bitmap, false);
  ExpectPictureShowsFrame(Bitmap, 5, 10);

  // Larger than the destination used below, so that a point outside the destination is still
  // inside the window.
  Window->SetBounds(0, 0, 200, 150);
  Window->Show();
  // The frame's top half only, over the whole destination.
  DShow.SetVideoPosition(TRect{0, 0, Width, Height / 2}, TRect{10, 10, 90, 40});
  const HWND Handle = Window->GetHandle();
  HDC DC = GetDC(Handle);
  DShow.RepaintVideo(Handle, DC);
  auto PixelAt = [&](Integer X, Integer Y) {
    const COLORREF C = GetPixel(DC, X, Y);
    // A COLORREF keeps red in its low byte, while NearColour reads blue first as in a bitmap row,
    // so the parts are reordered.
    const Byte Bgr[3] = {GetBValue(C), GetGValue(C), GetRValue(C)};
    return NearColour(Bgr, MovieFrameColour(5), 10);
  };
  EXPECT_TRUE(PixelAt(50, 11));
  // Row 38 is 28 rows into the destination. Had the whole frame been drawn, that would be frame
  // row 28, which has the inverse colour.
  EXPECT_TRUE(PixelAt(50, 38)) << "the source counts its rows from the frame's top";
  EXPECT_FALSE(PixelAt(50, 45)) << "nothing outside the destination";
  // PixelAt reads through this DC, so it is released only after the last check.
  ReleaseDC(Handle, DC);
}

// A capture filter the caller hands over, with the format list of its pin.
class TTestCaptureFilter : public TInterfacedObject<IBaseFilter>, public IAMStreamConfig {
 public:
  HRESULT QueryInterface(const GUID& Iid, void** Object) override {
    // Only the stream configuration is answered here; other interfaces are left to the base class.
    if (!IsEqualGUID(Iid, IID_IAMStreamConfig))
      return TInterfacedObject<IBaseFilter>::QueryInterface(Iid, Object);
    // The caller receives a counted reference and has to release it, as COM requires.
    AddRef();
    *Object = static_cast<IAMStreamConfig*>(this);
    return S_OK;
  }
  // Both bases declare AddRef and Release. Forwarding them to TInterfacedObject gives the object
  // one count, whichever interface is used.
  ULONG AddRef() override { return TInterfacedObject<IBaseFilter>::AddRef(); }
  ULONG Release() override { return TInterfacedObject<IBaseFilter>::Release(); }
  HRESULT GetNumberOfCapabilities(int& Count, int& Size) override {
    Count = 2;
    Size = sizeof(VIDEO_STREAM_CONFIG_CAPS);
    return S_OK;
  }
  HRESULT GetStreamCaps(int Index, TCaptureMediaType& Type, VIDEO_STREAM_CONFIG_CAPS& Caps) override {
    // The first entry is a complete format. The second has a subtype the wrapper has no name for,
    // and no format block.
    Type.Subtype = Index == 0 ? FourCCSubtype('Y', 'U', 'Y', '2') : FourCCSubtype('H', '2', '6', '4');
    Type.HasFormat = Index == 0;
    // Filled in for both entries, so the 0 expected for the second shows that HasFormat decides
    // and the number is ignored without it.
    Type.VideoInfo.dwBitRate = 147456000;
    // 0x1 is NTSC_M and 0x10 is PAL_B. The list names the lower bit first, whatever the order
    // here.
    Caps.VideoStandard = Index == 0 ? 0x10 | 0x1 : 0;
    Caps.MinOutputSize = {160, 120};
    // The width is 640 for the first entry and 641 for the second, which tells their limits apart
    // in the result.
    Caps.MaxOutputSize = {640 + Index, 480};
    Caps.OutputGranularityX = 8;
    Caps.OutputGranularityY = 4;
    return S_OK;
  }
};

TEST_F(DirectShowTest, TheCaptureFiltersFormatsAreListed) {
  DShow.VideoCaptureFilter = TComPtr<IBaseFilter>(new TTestCaptureFilter());
  DShow.Connect();
  ASSERT_EQ(DShow.VideoFormats.size(), 2u);
  const TIEVideoFormat& First = *DShow.VideoFormats[0];
  EXPECT_EQ(First.SubtypeName, "YUY2");
  EXPECT_EQ(First.BitsPerSecond, 147456000);
  EXPECT_EQ(First.VideoStandards, "NTSC_M PAL_B");
  EXPECT_EQ(First.MinOutputWidth, 160);
  EXPECT_EQ(First.MinOutputHeight, 120);
  EXPECT_EQ(First.MaxOutputWidth, 640);
  EXPECT_EQ(First.MaxOutputHeight, 480);
  EXPECT_EQ(First.OutputGranularityX, 8);
  EXPECT_EQ(First.OutputGranularityY, 4);
  const TIEVideoFormat& Second = *DShow.VideoFormats[1];
  EXPECT_EQ(Second.SubtypeName, "") << "not in the table";
  EXPECT_EQ(Second.BitsPerSecond, 0) << "no format block";
  EXPECT_EQ(Second.VideoStandards, "");
  EXPECT_EQ(Second.MaxOutputWidth, 641);
  EXPECT_EQ(DShow.CrossbarInputs.GetCount(), 0);
  DShow.Disconnect();
  // The capture filter is still set, so the second Connect reads the same two formats; appending
  // would give four.
  DShow.Connect();
  EXPECT_EQ(DShow.VideoFormats.size(), 2u) << "filled again, not appended";
}

TEST_F(DirectShowTest, AMovieThatCannotBeOpenedRendersNothing) {
  DShow.SourceFileName = "/nonexistent/movie.avi";
  DShow.UseSampleGrabber = true;
  DShow.Connect();
  // Connected tells only that a graph exists, not that it has anything to play. Callers can see
  // the failure from a duration of 0.
  EXPECT_TRUE(DShow.Connected());
  DShow.Pause();
  EXPECT_EQ(DShow.GetDuration(), 0);
  TIEBitmap Bitmap;
  Bitmap.Allocate(2, 2, ie24RGB);
  DShow.GetSample(&Bitmap, true);
  EXPECT_EQ(Bitmap.GetWidth(), 2);
}

// One disc for every test: making it takes a while.
const TTestDisc& Disc() {
  // Made at the first call and kept until the program ends, so a run without DVD tests doesn't pay
  // for it.
  static const TTestDisc Made;
  return Made;
}

// A DVD graph: the navigator on the folder named, or on the system's drive for "default"
// (these machines have none), and the window renderer; no capture results.
TEST_F(DirectShowTest, ADVDPathBuildsTheNavigatorOnTheDisc) {
  ASSERT_TRUE(Disc().Made());
  struct TCase {
    std::u16string Path;
    HRESULT Info;
    ULONG Titles;
  } Cases[] = {{Disc().Path(), S_OK, 2}, {u"DEFAULT", VFW_E_NOT_FOUND, 0}};
  for (const TCase& Case : Cases) {
    DShow.DVDPath = Case.Path;
    DShow.Connect();
    EXPECT_TRUE(DShow.Connected());
    EXPECT_EQ(DShow.GetState(), 0);
    // The test never sets this flag; a DVD path alone turns the window renderer on.
    EXPECT_TRUE(DShow.UseVideoMixingRenderer);
    EXPECT_TRUE(DShow.HasVideoRenderer());
    ASSERT_NE(DShow.GetDvdNavigator(), nullptr);
    ULONG Volumes = 0, Volume = 0, Side = 0, Titles = 0;
    // A machine with a drive may hold a disc, so the expected answer would not be certain. This is
    // the last case, and the fixture's destructor does the Disconnect that is passed over.
    if (Case.Info == VFW_E_NOT_FOUND && std::filesystem::exists("/dev/dvd")) continue;
    EXPECT_EQ(DShow.GetDvdNavigator()->GetDVDVolumeInfo(Volumes, Volume, Side, Titles), Case.Info);
    EXPECT_EQ(Titles, Case.Titles);
    EXPECT_TRUE(DShow.VideoFormats.empty());
    EXPECT_EQ(DShow.CrossbarInputs.GetCount(), 0);
    DShow.Disconnect();
    // The navigator belongs to the graph and is gone with it, so a caller must not keep the
    // pointer past Disconnect.
    EXPECT_EQ(DShow.GetDvdNavigator(), nullptr);
  }
}

// A DVD graph shows the disc's pictures through the window renderer: paused, the first
// title's first (red); a chapter played, its own (blue) at once.
TEST_F(DirectShowTest, ADVDGraphShowsTheDiscsPictures) {
  ASSERT_TRUE(Disc().Made());
  DShow.DVDPath = Disc().Path();
  DShow.Connect();
  DShow.Pause();
  TIEBitmap Bitmap;
  // Takes a new sample at each call, so it can be polled. The size is tested first, because row
  // 288 and column 360, the middle of the picture, may not exist in a smaller bitmap.
  auto Shows = [&](TMovieColour Colour) {
    DShow.GetSample(&Bitmap, false);
    return Bitmap.GetWidth() == 720 && Bitmap.GetHeight() == 576 &&
           NearColour(static_cast<const Byte*>(Bitmap.GetScanline(288)) + 3 * 360, Colour, 24);
  };
  EXPECT_TRUE(ProcessMessagesUntil([&] { return Shows(TMovieColour{255, 0, 0}); }));
  Integer NativeWidth = 0, NativeHeight = 0;
  DShow.GetNativeVideoSize(NativeWidth, NativeHeight);
  EXPECT_EQ(NativeWidth, 720);
  EXPECT_EQ(NativeHeight, 576);
  // Title 1, chapter 2. The graph is still paused, so the new picture has to come without a call
  // to Run.
  ASSERT_EQ(DShow.GetDvdNavigator()->PlayChapterInTitle(1, 2), S_OK);
  EXPECT_TRUE(ProcessMessagesUntil([&] { return Shows(TMovieColour{0, 0, 255}); }));
  DShow.Stop();
  EXPECT_EQ(DShow.GetState(), 0);
}

TEST(IEMediaReader, ReadsTheMoviesNumbers) {
  TTestMovie Movie("reader.avi", TMovieCodec::Uncompressed, 24, 16, 12, 25);
  TIEMediaReader Reader(Movie.Path());
  EXPECT_DOUBLE_EQ(Reader.FrameRate, 25.0);
  // 12 frames at 25 a second last 0.48 seconds.
  EXPECT_DOUBLE_EQ(Reader.StreamLength, 0.48);
  EXPECT_EQ(Reader.TotalFrames, 12);
  EXPECT_EQ(Reader.FrameWidth, 24);
  EXPECT_EQ(Reader.FrameHeight, 16);
}

// Counts whose length times rate falls a rounding error below the whole number.
TEST(IEMediaReader, CountsEveryFrameDespiteRoundingOfTheLength) {
  // 29 frames last 1.16 seconds, and 1.16 * 25 in doubles is just under 29. Cutting off the
  // fraction would count 28.
  for (Integer Frames : {29, 58, 205}) {
    TTestMovie Movie("reader-count.avi", TMovieCodec::Uncompressed, 8, 8, Frames, 25);
    EXPECT_EQ(TIEMediaReader(Movie.Path()).TotalFrames, Frames);
  }
}

TEST(IEMediaReader, AFileThatCannotBeReadGivesZeros) {
  TIEMediaReader Reader("/nonexistent/movie.avi");
  EXPECT_EQ(Reader.FrameRate, 0);
  EXPECT_EQ(Reader.StreamLength, 0);
  EXPECT_EQ(Reader.TotalFrames, 0);
  EXPECT_EQ(Reader.FrameWidth, 0);
}

TEST(IEMediaReader, OfTwoVideoStreamsTheSecondIsRead) {
  TTestMovie First("two-a.avi", TMovieCodec::MJPG, 32, 16, 5, 25);
  TTestMovie Second("two-b.avi", TMovieCodec::MJPG, 48, 24, 10, 10);
  const std::string Both = First.Path() + ".both.avi";
  // Both inputs are mapped in order and copied without encoding, so the file keeps each stream's
  // size, rate and frame count, with Second's stream after First's.
  const std::string Command = "ffmpeg -loglevel error -y -i '" + First.Path() + "' -i '" + Second.Path() +
                              "' -map 0 -map 1 -c copy '" + Both + "'";
  ASSERT_EQ(std::system(Command.c_str()), 0);
  TIEMediaReader Reader(Both);
  // The reader has taken its numbers in the constructor, so the file can go before they are
  // checked and is not left behind if a check fails.
  std::filesystem::remove(Both);
  EXPECT_EQ(Reader.FrameWidth, 48);
  EXPECT_EQ(Reader.FrameHeight, 24);
  EXPECT_DOUBLE_EQ(Reader.FrameRate, 10.0);
  EXPECT_EQ(Reader.TotalFrames, 10);
}

TEST(GetDShowParams, MadeOnceAndToldTheViewsWindow) {
  auto Form = std::make_unique<TForm>(nullptr);
  // The form is the view's owner and frees it, so the test never deletes it.
  auto* View = new TFakeView(Form.get());
  View->SetParent(Form.get());
  TZezudIdIO IO(nullptr);
  IO.SetAttachedZezudId(View);
  TIEDirectShow* DShow = IO.GetDShowParams();
  ASSERT_NE(DShow, nullptr);
  // The object is made at the first call; later calls return the same one, with the settings made
  // on it.
  EXPECT_EQ(IO.GetDShowParams(), DShow);
  EXPECT_EQ(DShow->GetNotifyWindow(), View->GetHandle());
  // Checked as plain numbers, so a changed message value shows up here.
  EXPECT_EQ(DShow->GetNewFrameMessage(), 8025u);
  EXPECT_EQ(DShow->GetEventMessage(), 8026u);
  // A recreated window is registered again.
  View->SetBorderStyle(bsNone);
  // The new border style discards the old window. The handle must exist again before it can be
  // registered below.
  View->HandleNeeded();
  IO.UpdateDShowNotifyWindow();
  EXPECT_EQ(DShow->GetNotifyWindow(), View->GetHandle());
  // The view is freed while IO is still attached to it, so IO has to cope with its view going
  // first.
  Form.reset();
  Application->ProcessMessages();
}

TEST(GetDShowParams, WithoutAViewNoWindowIsSet) {
  TZezudIdIO IO(nullptr);
  EXPECT_EQ(IO.GetDShowParams()->GetNotifyWindow(), nullptr);
}

}  // namespace
