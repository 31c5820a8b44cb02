// The wrapper's capture graphs: lavfi's generated pictures captured to an AVI file through the
// chosen compressor, previewed through the sample grabber, and a capture device that does not
// open.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "imaging/core/iebitmap.h"
#include "imaging/io/ieds.h"
#include "imaging/io/zezudidio.h"
#include "platform/classes/Application.h"
#include "platform/classes/Forms.h"
#include "tests/platform/media/AviTestSupport.h"
#include "tests/support/WaitUntil.h"

namespace {

// Ten 64 x 48 pictures at 10 frames a second, then the end of the stream.
constexpr Integer CaptureWidth = 64, CaptureHeight = 48, CaptureFrames = 10;
// Must agree with the constants above: 10 frames a second for 1 second give the 10 pictures.
const char* const CapturePictures = "testsrc=size=64x48:rate=10:duration=1";

// A window that counts the wrapper's new-frame and event messages.
class TCaptureWindow : public TForm {
 public:
  using TForm::TForm;
  Integer NewFrames = 0, Events = 0;

 protected:
  // Counts only what has been dispatched, so a test has to process messages before it reads the
  // counters.
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == IEM_NEWFRAME)
      ++NewFrames;
    else if (Message.Msg == IEM_EVENT)
      ++Events;
    else
      TForm::Dispatch(Message);
  }
};

class DirectShowCaptureTest : public ::testing::Test {
 protected:
  DirectShowCaptureTest() {
    Window = std::make_unique<TCaptureWindow>(nullptr);
    DShow.SetNotifyWindow(Window->GetHandle(), IEM_NEWFRAME, IEM_EVENT);
    // An EXPECT, because GoogleTest's ASSERT macros return from the function and can't be used in
    // a constructor. The filter has to be in place before a test calls Connect.
    EXPECT_EQ(CreateDeviceInputFilter("lavfi", CapturePictures, DShow.VideoCaptureFilter), S_OK);
  }
  ~DirectShowCaptureTest() override {
    DShow.Disconnect();
    Window.reset();
    Application->ProcessMessages();
  }
  // Runs the connected graph until its pictures end: the event message comes and its code is
  // the completion.
  void CaptureUntilComplete() {
    DShow.Run();
    // The pictures take a moment to run through, so the test waits for the message. A failed
    // ASSERT leaves only this helper, not the test.
    ASSERT_TRUE(ProcessMessagesUntil([&] { return Window->Events != 0; })) << "no event";
    Integer Code = 0;
    ASSERT_TRUE(DShow.GetEventCode(Code));
    EXPECT_EQ(Code, 1);
    DShow.Stop();
    EXPECT_EQ(DShow.GetState(), 0);
  }

  std::unique_ptr<TCaptureWindow> Window;
  TIEDirectShow DShow;
};

}  // namespace

TEST_F(DirectShowCaptureTest, TheCaptureIsWrittenWithTheChosenCompressor) {
  TAviTempFile Movie("ieds-capture.avi");
  // The compressor is handed over before Connect, which builds the graph around it.
  ASSERT_EQ(CreateVideoCompressorFilter(mmioFOURCC('M', 'J', 'P', 'G'), DShow.VideoCodecFilter), S_OK);
  DShow.CaptureFileName = Movie.Path();
  DShow.UseSampleGrabber = true;  // a compressor takes the grabber's place
  DShow.Connect();
  EXPECT_TRUE(DShow.VideoFormats.empty()) << "generated pictures list no formats";
  CaptureUntilComplete();
  // The graph is let go before the file is opened for reading. The messages are then processed so
  // that a late frame message would be counted too.
  DShow.Disconnect();
  Application->ProcessMessages();
  // No frame is posted although the grabber was asked for, since the compressor has replaced it.
  EXPECT_EQ(Window->NewFrames, 0);
  TAviTestReader Reader(Movie.Wide());
  EXPECT_EQ(Reader.Info.dwLength, static_cast<DWORD>(CaptureFrames));
  EXPECT_EQ(Reader.Info.fccHandler, mmioFOURCC('M', 'J', 'P', 'G'));
  // Frame numbers start at 0, so this is the tenth and last one.
  EXPECT_NE(Reader.Frame(CaptureFrames - 1), nullptr);
  // An independent check of codec, size and frame count, made only where the probing tool is
  // available.
  if (HaveProbe()) {
    EXPECT_EQ(ProbeCodecSizeFrames(Movie.Path()),
              CodecSizeFrames("mjpeg", CaptureWidth, CaptureHeight, CaptureFrames));
  }
}

TEST_F(DirectShowCaptureTest, ThePreviewShowsAndPostsFramesAndOnlyAviFilesAreWritten) {
  // Apart from its extension this is an ordinary target name; the extension alone keeps the file
  // from being written.
  TAviTempFile Movie("ieds-capture.asf");
  DShow.CaptureFileName = Movie.Path();
  DShow.UseSampleGrabber = true;
  DShow.UseVideoMixingRenderer = true;
  DShow.Connect();
  Integer NativeWidth = 0, NativeHeight = 0;
  DShow.GetNativeVideoSize(NativeWidth, NativeHeight);
  EXPECT_EQ(NativeWidth, CaptureWidth) << "the window renderer shows the capture";
  EXPECT_EQ(NativeHeight, CaptureHeight);
  CaptureUntilComplete();
  Application->ProcessMessages();
  // Only a lower bound, as the test doesn't rely on one message for each picture.
  EXPECT_GE(Window->NewFrames, 1);
  TIEBitmap Bitmap;
  // The last picture can still be fetched after the graph has stopped.
  DShow.GetSample(&Bitmap, false);
  EXPECT_EQ(Bitmap.GetWidth(), CaptureWidth);
  EXPECT_EQ(Bitmap.GetHeight(), CaptureHeight);
  EXPECT_EQ(Bitmap.GetPixelFormat(), ie24RGB);
  EXPECT_FALSE(std::filesystem::exists(Movie.Path())) << "the platform has no ASF writer";
}

TEST_F(DirectShowCaptureTest, ADeviceThatDoesNotOpenLeavesAGraphThatRendersNothing) {
  TAviTempFile Movie("ieds-nodevice.avi");
  // This replaces the working filter from the fixture. Creating it succeeds even for an unknown
  // source, so the failure shows only when the graph is used.
  ASSERT_EQ(CreateDeviceInputFilter("lavfi", "no_such_source", DShow.VideoCaptureFilter), S_OK);
  DShow.CaptureFileName = Movie.Path();
  DShow.UseSampleGrabber = true;
  DShow.Connect();
  EXPECT_TRUE(DShow.Connected());
  DShow.Run();
  // Run has nothing to play and the state stays at stopped. No completion event comes either, so
  // waiting for one would never end.
  EXPECT_EQ(DShow.GetState(), 0);
  Integer Code = 0;
  EXPECT_FALSE(DShow.GetEventCode(Code));
  EXPECT_FALSE(std::filesystem::exists(Movie.Path()));
}
