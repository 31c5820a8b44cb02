// The view's playback events: the frame message fires OnDShowNewFrame with the frame flag off
// meanwhile, the event message OnDShowEvent, neither once the graph is gone. The handlers do
// what the movie player does: copy the frame into the view's picture, answer the end. A window
// renderer's video plays over the current layer's drawn area, scaled as the layer's picture is,
// kept clear of the back buffer while playing and gone once the graph stops.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <utility>

#include "imaging/io/ieds.h"
#include "imaging/io/zezudidio.h"
#include "platform/classes/Application.h"
#include "platform/gdi/dc/Painting.h"
#include "platform/system/Clock.h"
#include "platform/system/Threads.h"
#include "platform/user/WindowMessages.h"
#include "platform/user/WindowPaint.h"
#include "tests/imaging/view/ViewCoreTestSupport.h"
#include "tests/platform/media/MovieTestSupport.h"

namespace {

constexpr Integer Width = 48, Height = 32, Frames = 6;
constexpr Int64 FrameTime = 400000;

// Runs Step (the message queue by default) until Done, for at most 20 seconds.
template <class TCondition, class TStep = void (*)()>
bool PumpUntil(
    TCondition Done, TStep Step = [] { Application->ProcessMessages(); }) {
  const auto Limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!Done()) {
    if (std::chrono::steady_clock::now() > Limit) return false;
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class ViewPlayback : public ::testing::Test {
 protected:
  ViewPlayback() : Movie("view-play.avi", TMovieCodec::Uncompressed, Width, Height, Frames, 25) {
    SetClockSource(&Clock);
    View = Shown.View;
    View->OnDShowNewFrame = TNotifyEvent(this, &ViewPlayback::NewFrame);
    View->OnDShowEvent = TNotifyEvent(this, &ViewPlayback::GraphEvent);
    DShow = View->GetIO()->GetDShowParams();
  }
  ~ViewPlayback() override { DShow->Disconnect(); }

  void NewFrame(TObject* Sender) {
    EXPECT_EQ(Sender, View);
    FlagsDuringFrames.push_back(DShow->NewFrameNotify.load());
    DShow->GetSample(View->GetIEBitmap(), true);
    View->Update();
    ShownFrames.push_back(ShownFrame());
    if (WhileHandlingAFrame) std::exchange(WhileHandlingAFrame, nullptr)();
  }
  void GraphEvent(TObject* Sender) {
    EXPECT_EQ(Sender, View);
    Integer Code;
    while (DShow->GetEventCode(Code)) Codes.push_back(Code);
  }
  void Open() {
    DShow->SourceFileName = Movie.Path();
    DShow->UseSampleGrabber = true;
    DShow->Connect();
    DShow->Pause();
  }
  Byte TopPixelGreen() { return static_cast<const Byte*>(View->GetIEBitmap()->GetScanline(0))[1]; }
  // The movie's frame number the view shows, by its colour; -1 for none of them.
  Integer ShownFrame() {
    for (Integer Frame = 0; Frame < Frames; ++Frame)
      if (TopPixelGreen() == MovieFrameColour(Frame).G) return Frame;
    return -1;
  }
  bool LastFrameShown() { return !ShownFrames.empty() && ShownFrames.back() == Frames - 1; }
  // Whether the graph's event message waits in the view's queue, looked at without taking it.
  bool EventPosted() {
    MSG Message;
    return PeekMessage(&Message, View->GetHandle(), IEM_EVENT, IEM_EVENT, PM_NOREMOVE) != 0;
  }

  TFakeClock Clock;
  TTestMovie Movie;
  TViewOnForm<> Shown;
  TCountingView* View = nullptr;
  TIEDirectShow* DShow = nullptr;
  std::vector<Byte> FlagsDuringFrames;
  std::vector<Integer> ShownFrames;
  std::vector<Integer> Codes;
  std::function<void()> WhileHandlingAFrame;
};

TEST_F(ViewPlayback, TheIOComponentRegistersTheViewsWindow) {
  EXPECT_EQ(DShow->GetNotifyWindow(), View->GetHandle());
  EXPECT_EQ(DShow->GetNewFrameMessage(), IEM_NEWFRAME);
  EXPECT_EQ(DShow->GetEventMessage(), IEM_EVENT);
}

TEST_F(ViewPlayback, ARecreatedWindowStillReceivesTheFrames) {
  const HWND Old = View->GetHandle();
  View->SetBorderStyle(View->GetBorderStyle() == bsNone ? bsSingle : bsNone);
  View->HandleNeeded();
  ASSERT_NE(View->GetHandle(), Old);
  EXPECT_EQ(DShow->GetNotifyWindow(), View->GetHandle());
  Open();
  ASSERT_TRUE(PumpUntil([&] { return !FlagsDuringFrames.empty(); }));
}

TEST_F(ViewPlayback, ANewFrameFiresTheEventWithTheFlagOffAndCopiesTheFrame) {
  Open();
  ASSERT_TRUE(PumpUntil([&] { return !FlagsDuringFrames.empty(); }));
  EXPECT_EQ(FlagsDuringFrames, std::vector<Byte>{0});
  EXPECT_EQ(DShow->NewFrameNotify.load(), 1) << "switched on again after the handler";
  EXPECT_EQ(View->GetIEBitmap()->GetWidth(), Width);
  EXPECT_EQ(TopPixelGreen(), MovieFrameColour(0).G);
  DShow->SetPosition(4 * FrameTime);
  ASSERT_TRUE(PumpUntil([&] { return FlagsDuringFrames.size() == 2; }));
  EXPECT_EQ(TopPixelGreen(), MovieFrameColour(4).G);
}

TEST_F(ViewPlayback, TheEndOfPlaybackFiresTheGraphEvent) {
  Open();
  DShow->Run();
  Clock.Advance(Frames * 40);
  ASSERT_TRUE(PumpUntil([&] { return !Codes.empty(); }));
  EXPECT_EQ(Codes, std::vector<Integer>{1});
  // The paused first frame's message may be the one still waiting: the end's frame is the last.
  EXPECT_TRUE(PumpUntil([&] { return LastFrameShown(); })) << "shown: " << ShownFrame();
}

// The movie plays to its end while the window is busy with its first frame: the frames that
// arrive meanwhile are not queued, but the newest of them is shown once the handler returns.
TEST_F(ViewPlayback, TheLastFrameArrivingDuringAHandlerIsShownAfterIt) {
  bool EndedDuringTheHandler = false;
  WhileHandlingAFrame = [&] {
    DShow->Run();
    Clock.Advance(Frames * 40);
    EndedDuringTheHandler = PumpUntil([&] { return EventPosted(); }, [] {});
  };
  Open();
  ASSERT_TRUE(PumpUntil([&] { return !Codes.empty(); }));
  ASSERT_TRUE(EndedDuringTheHandler);
  ASSERT_TRUE(PumpUntil([&] { return FlagsDuringFrames.size() >= 2; })) << "the newest frame was dropped";
  EXPECT_EQ(ShownFrames, (std::vector<Integer>{0, Frames - 1}));
  EXPECT_EQ(FlagsDuringFrames, (std::vector<Byte>{0, 0}));
}

TEST_F(ViewPlayback, MessagesOfADisconnectedObjectFireNothing) {
  Open();
  DShow->Disconnect();
  Application->ProcessMessages();  // the frame already posted arrives after the graph went
  FlagsDuringFrames.clear();
  PostMessage(View->GetHandle(), IEM_NEWFRAME, 0, reinterpret_cast<LPARAM>(DShow));
  PostMessage(View->GetHandle(), IEM_EVENT, 0, reinterpret_cast<LPARAM>(DShow));
  PostMessage(View->GetHandle(), IEM_NEWFRAME, 0, 0);
  Application->ProcessMessages();
  EXPECT_TRUE(FlagsDuringFrames.empty());
  EXPECT_TRUE(Codes.empty());
  EXPECT_EQ(DShow->NewFrameNotify.load(), 1);
}

class ViewVideoOverlay : public ::testing::Test {
 protected:
  ViewVideoOverlay() : Movie("view-overlay.avi", TMovieCodec::Uncompressed, Width, Height, Frames, 25) {
    SetClockSource(&Clock);
    View = Shown.View;
    View->SetBorderStyle(bsNone);
    View->SetScrollBars(ssNone);
    // The picture at twice the video's size: the video is scaled as the picture is shown.
    View->GetIEBitmap()->Allocate(2 * Width, 2 * Height, ie24RGB);
    View->GetIEBitmap()->Fill(0);
    View->Update();
    DShow = View->GetIO()->GetDShowParams();
    DShow->SourceFileName = Movie.Path();
    DShow->UseVideoMixingRenderer = true;
    DShow->Connect();
  }
  ~ViewVideoOverlay() override { DShow->Disconnect(); }

  // Runs the window's painting, and the repaints the renderer hands the main thread.
  void Repaint() {
    CheckSynchronize();
    View->Invalidate();
    Application->ProcessMessages();
  }
  bool ShowsFrame(Integer X, Integer Y, TMovieColour Colour) {
    HDC DC = GetDC(View->GetHandle());
    const COLORREF C = GetPixel(DC, X, Y);
    ReleaseDC(View->GetHandle(), DC);
    const Byte Bgr[3] = {GetBValue(C), GetGValue(C), GetRValue(C)};
    return NearColour(Bgr, Colour, 2);
  }
  const TIELayerDrawGeometry& Drawn() { return View->GetCurrentLayer()->DrawGeometry; }

  TFakeClock Clock;
  TTestMovie Movie;
  TViewOnForm<> Shown;
  TCountingView* View = nullptr;
  TIEDirectShow* DShow = nullptr;
};

TEST_F(ViewVideoOverlay, PlaysOverTheLayersDrawnAreaUntilStopped) {
  DShow->Pause();
  DShow->SetPosition(3 * FrameTime);
  Repaint();
  Repaint();
  const TIELayerDrawGeometry G = Drawn();
  ASSERT_EQ(G.DestWidth, 2 * Width);
  const Integer Left = G.DestX, Top = G.DestY, Right = G.DestX + G.DestWidth - 1,
                Bottom = G.DestY + G.DestHeight - 1;
  const TMovieColour Colour = MovieFrameColour(3);
  EXPECT_TRUE(ShowsFrame(Left, Top, Colour));
  EXPECT_TRUE(ShowsFrame(Right, Top + G.DestHeight / 2 - 2, Colour)) << "the video fills the picture's area";
  EXPECT_TRUE(ShowsFrame(Right, Bottom, InverseColour(Colour)));
  EXPECT_FALSE(ShowsFrame(Left - 1, Top, Colour)) << "the background around it stays";

  DShow->Stop();
  ASSERT_EQ(DShow->GetState(), 0);
  Repaint();
  EXPECT_FALSE(ShowsFrame(Left, Top, Colour)) << "a stopped graph leaves the picture to the view";
}

}  // namespace
