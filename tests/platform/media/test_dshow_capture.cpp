// Capture graphs: the device list, the capture pin's formats, the compressor filters, the AVI
// capture writer, and a whole capture of lavfi's generated pictures read back by the AVI file
// library and by ffprobe.
#include <gtest/gtest.h>

#include <linux/videodev2.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "AviTestSupport.h"
#include "platform/media/DShowCaptureFilters.h"
#include "platform/media/DShowCaptureWriter.h"
#include "platform/media/DShowGraph.h"
#include "platform/media/VideoCompressors.h"

namespace {

// A folder of fake device nodes (plain files: they do not answer the V4L2 query), listed
// instead of /dev while the object lives.
class TFakeDeviceFolder {
 public:
  // The process id in the name keeps test processes that run at the same time apart, and
  // remove_all clears what an earlier run may have left. The nodes are made before the override is
  // set, so a listing through it finds them all.
  explicit TFakeDeviceFolder(const std::vector<std::string>& Nodes)
      : FFolder(std::filesystem::temp_directory_path() / ("capture-nodes-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(FFolder);
    std::filesystem::create_directories(FFolder);
    for (const std::string& Node : Nodes) std::ofstream(FFolder / Node).put('x');
    SetVideoDeviceFolderForTesting(FFolder.string());
  }
  // The override is lifted before the folder is deleted, so that it does not point at a missing
  // folder.
  ~TFakeDeviceFolder() {
    SetVideoDeviceFolderForTesting(std::nullopt);
    std::filesystem::remove_all(FFolder);
  }
  std::string Path(const std::string& Node) const { return (FFolder / Node).string(); }

 private:
  std::filesystem::path FFolder;
};

// Ten 64 x 48 pictures at 10 frames a second, then the end of the stream.
constexpr Integer TestWidth = 64, TestHeight = 48, TestFrames = 10;
// Has to agree with the constants above: rate 10 for a duration of 1 second gives the 10 pictures
// of TestFrames.
const std::string TestPictures = "testsrc=size=64x48:rate=10:duration=1";

// Waits for the graph's event Code (the limit only guards a hang); false when another event
// or none came.
bool WaitForEvent(TFilterGraph& Graph, LONG Code) {
  // 2000 tries of 10 ms make a limit of about 20 seconds. The first event to arrive decides the
  // result; later ones are not looked at.
  for (Integer Tries = 0; Tries < 2000; ++Tries) {
    LONG Event = 0;
    LONG_PTR Param1 = 0, Param2 = 0;
    if (Graph.GetEvent(Event, Param1, Param2, 0) == S_OK) return Event == Code;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace

TEST(CaptureDevices, TheNodesAreListedInNumberOrderByName) {
  {
    // Needs its own scope: both objects use the same path, as it depends on the process id alone.
    // If this one lived on, its destructor would run after the other's setup and outlast its
    // nodes.
    TFakeDeviceFolder Empty({});
    EXPECT_TRUE(EnumerateVideoCaptureDevices().empty());
  }
  // Sorting by text would give video0, video10, video2, so the numbers have to be compared as
  // numbers. The last four names lack the prefix or the number and must be left out, which leaves
  // three of seven.
  TFakeDeviceFolder Folder({"video10", "video2", "video0", "videox", "video", "vbi0", "media0"});
  const std::vector<TVideoCaptureDevice> Devices = EnumerateVideoCaptureDevices();
  ASSERT_EQ(Devices.size(), 3u);
  // Nodes that do not answer the query keep the node's name.
  const std::vector<std::string> Expected = {"video0", "video2", "video10"};
  for (size_t I = 0; I < Expected.size(); ++I) {
    EXPECT_EQ(Devices[I].Name, Expected[I]);
    EXPECT_EQ(Devices[I].Path, Folder.Path(Expected[I]));
  }
}

TEST(CaptureDevices, AFilterIsRefusedWithoutADeviceThatCaptures) {
  TFakeDeviceFolder Folder({"video0"});
  TComPtr<IBaseFilter> Filter;
  EXPECT_EQ(CreateVideoCaptureFilter(EnumerateVideoCaptureDevices().at(0), Filter), VFW_E_NOT_FOUND)
      << "a node that is no V4L2 device";
  EXPECT_FALSE(Filter);
  // A device description built by hand, as if the node had vanished after it was listed: video7
  // does not exist in the folder.
  EXPECT_EQ(CreateVideoCaptureFilter({"gone", Folder.Path("video7")}, Filter), VFW_E_NOT_FOUND);
  EXPECT_FALSE(Filter);
  EXPECT_EQ(CreateDeviceInputFilter("no-such-input", "", Filter), VFW_E_NOT_FOUND);
  EXPECT_FALSE(Filter);
  // A graph refuses a filter that is no capture device, and then cannot run.
  TFilterGraph Graph;
  EXPECT_EQ(Graph.AddCaptureFilter(nullptr), VFW_E_NOT_FOUND);
  EXPECT_EQ(Graph.RenderVideo(), VFW_E_NOT_CONNECTED);
  EXPECT_EQ(Graph.Run(), VFW_E_NOT_CONNECTED);
}

// Each row feeds one V4L2 frame size and a set of standards to MakeCaptureCapability and compares
// the subtype, bit rate, standards, size range, steps and frame intervals it returns. Sizes, steps
// and intervals must come through unchanged.
TEST(CaptureFormats, V4L2FormatsBecomeTheirCapabilities) {
  struct TCase {
    TV4L2FrameSize Size;
    Int64 Standards;
    // Empty where the pixel format has no subtype name, as in the H264 row.
    const char* Name;
    // Width x height x bits a pixel x 10000000 / shortest interval, in 100-ns units, with the
    // fraction dropped: 640 x 480 x 16 = 4915200 bits, and 4915200 x 10000000 / 333333 =
    // 147456147. The UYVY row gives 720 x 576 x 16 x 25 = 165888000. It is 0 for the compressed
    // formats and where the interval is 0.
    LONG BitRate;
    // Separated by spaces, in an order that is not that of the flags in the row: PAL_B is given
    // first there, yet NTSC_M leads here.
    const char* StandardNames;
  };
  // YUYV 640 x 480 at 30 frames a second: 16 bits a pixel.
  const TCase Cases[] = {
      {{V4L2_PIX_FMT_YUYV, 640, 480, 640, 480, 0, 0, 333333, 1000000}, 0, "YUY2", 147456147, ""},
      {{V4L2_PIX_FMT_MJPEG, 160, 120, 1920, 1080, 16, 8, 333333, 333333}, 0, "MJPG", 0, ""},
      {{V4L2_PIX_FMT_BGR24, 320, 240, 320, 240, 0, 0, 0, 0}, 0, "RGB24", 0, ""},
      {{V4L2_PIX_FMT_H264, 640, 480, 640, 480, 0, 0, 333333, 333333}, 0, "", 0, ""},
      {{V4L2_PIX_FMT_UYVY, 720, 576, 720, 576, 0, 0, 400000, 400000},
       V4L2_STD_PAL_B | V4L2_STD_NTSC_M | V4L2_STD_PAL_Nc | V4L2_STD_SECAM_LC,
       "UYVY",
       165888000,
       "NTSC_M PAL_B SECAM_L1 PAL_N_COMBO"},
  };
  for (const TCase& Case : Cases) {
    const TCaptureCapability Capability = MakeCaptureCapability(Case.Size, Case.Standards);
    EXPECT_EQ(VideoSubtypeName(Capability.Type.Subtype), Case.Name);
    EXPECT_EQ(static_cast<LONG>(Capability.Type.VideoInfo.dwBitRate), Case.BitRate) << Case.Name;
    EXPECT_EQ(AnalogVideoStandardNames(Capability.Caps.VideoStandard), Case.StandardNames);
    EXPECT_EQ(Capability.Caps.MinOutputSize.cx, Case.Size.MinWidth);
    EXPECT_EQ(Capability.Caps.MinOutputSize.cy, Case.Size.MinHeight);
    EXPECT_EQ(Capability.Caps.MaxOutputSize.cx, Case.Size.MaxWidth);
    EXPECT_EQ(Capability.Caps.MaxOutputSize.cy, Case.Size.MaxHeight);
    EXPECT_EQ(Capability.Caps.OutputGranularityX, Case.Size.StepWidth);
    EXPECT_EQ(Capability.Caps.OutputGranularityY, Case.Size.StepHeight);
    EXPECT_EQ(Capability.Caps.MinFrameInterval, Case.Size.MinFrameInterval);
    EXPECT_EQ(Capability.Caps.MaxFrameInterval, Case.Size.MaxFrameInterval);
  }
}

TEST(CaptureCompressors, EveryInstalledCompressorMakesAFilterAndNoOtherCode) {
  ICINFO Info;
  Integer Count = 0;
  // Type 0 lets ICInfo walk the compressors of every type; the loop ends at the first index it
  // refuses.
  for (DWORD Index = 0; ICInfo(0, Index, &Info); ++Index, ++Count) {
    TComPtr<IBaseFilter> Filter;
    ASSERT_EQ(CreateVideoCompressorFilter(Info.fccHandler, Filter), S_OK) << Index;
    EXPECT_EQ(dynamic_cast<TVideoCompressorFilter*>(Filter.Get())->GetHandler(), Info.fccHandler);
  }
  // Guards against a loop that passes because it had nothing to check.
  EXPECT_GT(Count, 1);
  TComPtr<IBaseFilter> Filter;
  EXPECT_EQ(CreateVideoCompressorFilter(mmioFOURCC('Z', 'Z', 'Z', 'Z'), Filter), AVIERR_NOCOMPRESSOR);
  EXPECT_FALSE(Filter);
  // A restricted list is the only one offered.
  ICSetInstalledCompressorsForTesting(std::vector<FOURCC>{comptypeDIB});
  EXPECT_EQ(CreateVideoCompressorFilter(mmioFOURCC('M', 'J', 'P', 'G'), Filter), AVIERR_NOCOMPRESSOR);
  // There is no fixture here to undo the override, and later tests in the same process would
  // otherwise be offered the DIB compressor alone.
  ICSetInstalledCompressorsForTesting(std::nullopt);
}

TEST(CaptureWriter, FramesPushedThroughTheWriterReadBackEqual) {
  TAviTempFile Movie("capture-writer.avi");
  // A row of 37 pixels takes 111 bytes and is padded to 112, so a frame is 112 x 21 = 2352 bytes.
  // A width that needs no padding would hide a mistake in the row length.
  constexpr Integer W = 37, H = 21, Count = 6;  // rows padded to 4 bytes
  TAviCaptureWriter Writer;
  ASSERT_EQ(Writer.Open(Movie.Path(), W, H, 15, 1, 0), AVIERR_OK);
  EXPECT_FALSE(std::filesystem::exists(Movie.Path())) << "written beside it until finished";
  for (Integer I = 0; I < Count; ++I) {
    const std::vector<Byte> Rows = AviTestFrame24(W, H, I);
    ASSERT_EQ(Writer.Write(Rows.data(), static_cast<LONG>(Rows.size())), AVIERR_OK);
  }
  ASSERT_EQ(Writer.Close(), AVIERR_OK);
  TAviTestReader Reader(Movie.Wide());
  EXPECT_EQ(Reader.Info.dwLength, static_cast<DWORD>(Count));
  EXPECT_EQ(Reader.Info.dwRate, 15u);
  for (Integer I = 0; I < Count; ++I) {
    const Byte* Dib = Reader.Frame(I);
    ASSERT_NE(Dib, nullptr);
    const std::vector<Byte> Expected = AviTestFrame24(W, H, I);
    // The pixels follow the 40-byte BITMAPINFOHEADER directly, as a 24-bit DIB has no colour
    // table.
    EXPECT_EQ(std::memcmp(Dib + 40, Expected.data(), Expected.size()), 0) << "frame " << I;
  }
  if (HaveProbe()) {
    EXPECT_EQ(ProbeCodecSizeFrames(Movie.Path()), CodecSizeFrames("rawvideo", W, H, Count));
  }
}

TEST(CaptureWriter, AFailedCaptureKeepsTheOldFile) {
  // A folder of its own: other tests capture beside their movies in the shared temporary folder.
  const std::filesystem::path Folder =
      std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-capture-kept");
  std::filesystem::create_directories(Folder);
  const std::string Movie = (Folder / "movie.avi").string();
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // writer opens.
  std::ofstream(Movie) << "the user's file";
  TAviCaptureWriter Writer;
  ASSERT_EQ(Writer.Open(Movie, 16, 16, 10, 1, 0), AVIERR_OK);
  // Closing without a single frame is an error, and the movie that was there must then survive
  // with its contents.
  EXPECT_EQ(Writer.Close(), AVIERR_NODATA) << "no frame captured";
  std::ifstream Kept(Movie);
  std::string Text;
  std::getline(Kept, Text);
  EXPECT_EQ(Text, "the user's file");
  for (const auto& Entry : std::filesystem::directory_iterator(Folder))
    EXPECT_EQ(Entry.path().filename(), "movie.avi") << "the temporary movie is removed";
  // The same writer is used again after its failed Close, so a failure must leave it ready for
  // another Open. An unknown compressor and a missing folder give different codes.
  EXPECT_EQ(Writer.Open(Movie, 16, 16, 10, 1, mmioFOURCC('Z', 'Z', 'Z', 'Z')), AVIERR_NOCOMPRESSOR);
  EXPECT_EQ(Writer.Open("/no/such/folder/x.avi", 16, 16, 10, 1, 0), AVIERR_FILEOPEN);
  std::filesystem::remove_all(Folder);
}

TEST(CaptureGraph, GeneratedPicturesAreCapturedToTheFileAndTheGrabber) {
  struct TCase {
    FOURCC Handler;
    const char* Codec;
  };
  // Handler 0 means no compressor filter: Compressor stays null and the frames are stored as they
  // come.
  for (const TCase& Case : {TCase{0, "rawvideo"}, TCase{mmioFOURCC('M', 'J', 'P', 'G'), "mjpeg"}}) {
    SCOPED_TRACE(Case.Codec);
    TAviTempFile Movie(std::string("capture-") + Case.Codec + ".avi");
    TComPtr<IBaseFilter> Source, Compressor;
    ASSERT_EQ(CreateDeviceInputFilter("lavfi", TestPictures, Source), S_OK);
    if (Case.Handler) {
      ASSERT_EQ(CreateVideoCompressorFilter(Case.Handler, Compressor), S_OK);
    }
    std::vector<Byte> LastSample;
    {
      // The inner scope destroys the graph before the movie is opened for reading.
      TFilterGraph Graph;
      ASSERT_EQ(Graph.AddCaptureFilter(Source.Get()), S_OK);
      ASSERT_EQ(Graph.SetOutputFileName(Movie.Path(), Compressor.Get()), S_OK);
      TSampleGrabber* Grabber = Graph.AddSampleGrabber();
      // Without buffering the grabber keeps no copy, and GetCurrentBuffer below would have no
      // sample to give.
      Grabber->SetBufferSamples(true);
      ASSERT_EQ(Graph.RenderVideo(), S_OK);
      FILTER_STATE State;
      EXPECT_EQ(Graph.Pause(), VFW_S_CANT_CUE);
      EXPECT_EQ(Graph.GetState(100, State), VFW_S_CANT_CUE) << "a live source cannot cue";
      EXPECT_EQ(State, State_Paused);
      ASSERT_EQ(Graph.Run(), S_OK);
      ASSERT_TRUE(WaitForEvent(Graph, EC_COMPLETE));
      EXPECT_EQ(Graph.GetState(100, State), S_OK);
      // The end of the stream does not stop the graph; it stays in the running state until Stop is
      // called.
      EXPECT_EQ(State, State_Running);
      EXPECT_EQ(Graph.Stop(), S_OK);
      AM_MEDIA_TYPE Type;
      ASSERT_EQ(Grabber->GetConnectedMediaType(Type), S_OK);
      EXPECT_EQ(Type.VideoInfo.bmiHeader.biWidth, TestWidth);
      EXPECT_EQ(Type.VideoInfo.bmiHeader.biHeight, TestHeight);
      LONG Size = 0;
      // The first call, with a null buffer, only asks for the size; the second copies the sample
      // into the vector made to fit.
      ASSERT_EQ(Grabber->GetCurrentBuffer(&Size, nullptr), S_OK);
      LastSample.resize(static_cast<size_t>(Size));
      ASSERT_EQ(Grabber->GetCurrentBuffer(&Size, LastSample.data()), S_OK);
    }
    TAviTestReader Reader(Movie.Wide());
    EXPECT_EQ(Reader.Info.dwLength, static_cast<DWORD>(TestFrames));
    EXPECT_EQ(Reader.Info.rcFrame.Right, TestWidth);
    EXPECT_EQ(Reader.Info.rcFrame.Bottom, TestHeight);
    // Only the quotient is fixed: 10/1 and 1000/100 describe the same frame rate.
    EXPECT_EQ(Reader.Info.dwRate / Reader.Info.dwScale, 10u);
    const Byte* Last = Reader.Frame(TestFrames - 1);
    ASSERT_NE(Last, nullptr);
    // 64 pixels of 3 bytes make rows of 192 bytes, already a multiple of 4, so the sample holds
    // 192 x 48 = 9216 bytes.
    ASSERT_EQ(LastSample.size(), static_cast<size_t>(DibRowBytes(TestWidth, 24) * TestHeight));
    // Motion JPEG is lossy, so its decoded frame cannot be expected to match the grabber's bytes.
    if (!Case.Handler) {
      EXPECT_EQ(std::memcmp(Last + 40, LastSample.data(), LastSample.size()), 0)
          << "the file holds the frames the grabber saw";
    }
    if (HaveProbe()) {
      EXPECT_EQ(ProbeCodecSizeFrames(Movie.Path()),
                CodecSizeFrames(Case.Codec, TestWidth, TestHeight, TestFrames));
    }
  }
}

TEST(CaptureGraph, AnOutputFileThatCannotBeMadeIsReportedAndNothingRuns) {
  TComPtr<IBaseFilter> Source;
  ASSERT_EQ(CreateDeviceInputFilter("lavfi", TestPictures, Source), S_OK);
  TFilterGraph Graph;
  EXPECT_EQ(Graph.SetOutputFileName("/tmp/x.avi", nullptr), VFW_E_NOT_CONNECTED) << "no capture source yet";
  ASSERT_EQ(Graph.AddCaptureFilter(Source.Get()), S_OK);
  EXPECT_EQ(Graph.AddCaptureFilter(Source.Get()), VFW_E_WRONG_STATE) << "one source per graph";
  // The name is accepted without a check that the file can be made; the failure comes out in Run.
  ASSERT_EQ(Graph.SetOutputFileName("/no/such/folder/x.avi", nullptr), S_OK);
  ASSERT_EQ(Graph.RenderVideo(), S_OK);
  EXPECT_EQ(Graph.Run(), AVIERR_FILEOPEN);
  FILTER_STATE State;
  EXPECT_EQ(Graph.GetState(0, State), S_OK);
  EXPECT_EQ(State, State_Stopped);
  LONG Event = 0;
  LONG_PTR Param1 = 0, Param2 = 0;
  ASSERT_EQ(Graph.GetEvent(Event, Param1, Param2, 0), S_OK);
  EXPECT_EQ(Event, EC_ERRORABORT);
  // The same code reaches the caller twice: as the result of Run and as the first parameter of the
  // queued abort event.
  EXPECT_EQ(static_cast<HRESULT>(Param1), AVIERR_FILEOPEN);
}

namespace {

// Counts the grabber's samples on the streaming thread.
class TSampleCounter : public TInterfacedObject<ISampleGrabberCB> {
 public:
  // Atomic because the streaming thread raises it while the test thread polls it.
  std::atomic<Integer> Count{0};
  HRESULT SampleCB(double, void*) override { return 0; }
  HRESULT BufferCB(double, const Byte*, LONG) override {
    ++Count;
    return 0;
  }
};

}  // namespace

TEST(CaptureGraph, StoppingAnEndlessSourceFinishesTheFile) {
  TAviTempFile Movie("capture-endless.avi");
  TComPtr<IBaseFilter> Source;
  ASSERT_EQ(CreateDeviceInputFilter("lavfi", "testsrc=size=32x24:rate=25", Source), S_OK);
  TComPtr<TSampleCounter> Counter(new TSampleCounter());
  {
    TFilterGraph Graph;
    ASSERT_EQ(Graph.AddCaptureFilter(Source.Get()), S_OK);
    ASSERT_EQ(Graph.SetOutputFileName(Movie.Path(), nullptr), S_OK);
    Graph.AddSampleGrabber()->SetCallback(Counter.Get(), 1);
    ASSERT_EQ(Graph.RenderVideo(), S_OK);
    ASSERT_EQ(Graph.Run(), S_OK);
    // Waits for five samples, for 2000 x 10 ms or about 20 seconds at most. The source has no
    // duration, so no end of stream can be awaited.
    for (Integer Tries = 0; Tries < 2000 && Counter->Count < 5; ++Tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GE(Counter->Count, 5);
    EXPECT_EQ(Graph.Stop(), S_OK);
    const Integer AtStop = Counter->Count;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Allows for one sample that was already on its way when the count was read.
    EXPECT_LE(Counter->Count, AtStop + 1) << "nothing is delivered once stopped";
  }
  TAviTestReader Reader(Movie.Wide());
  EXPECT_GE(Reader.Info.dwLength, 5u);
  EXPECT_EQ(Reader.Info.dwRate / Reader.Info.dwScale, 25u);
  // Reading the last frame by its number shows that the index was completed for a capture ended by
  // Stop and not by the source.
  EXPECT_NE(Reader.Frame(static_cast<LONG>(Reader.Info.dwLength) - 1), nullptr);
  if (HaveProbe()) {
    // The frames ffprobe counts by reading the stream must equal the length stored in the header.
    EXPECT_EQ(ProbeField(Movie.Path(), "nb_read_frames", true), std::to_string(Reader.Info.dwLength));
  }
}
