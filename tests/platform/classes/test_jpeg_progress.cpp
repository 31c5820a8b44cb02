// A JPEG picture tells its progress while it compresses and decodes, all the way through (a
// progressive file's scans included), and a handler that raises stops the work. The reports are
// judged in the codec's work (its percent of its passes), never in seconds; the platform's clock
// stands still meanwhile, so the codec's reports for time gone by do not come and what is heard is
// the same on any machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "platform/classes/Bitmap.h"
#include "platform/classes/JPEGImage.h"
#include "platform/system/Clock.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Streams.h"
#include "tests/support/NoiseRows.h"
#include "tests/support/ProcessTempFolder.h"
#include "tests/support/ReportWork.h"

namespace {

// Noise at full quality: the codec's work outweighs what the picture's memory costs around it.
std::unique_ptr<TBitmap> Noise(Integer Width, Integer Height) {
  auto Bitmap = std::make_unique<TBitmap>();
  Bitmap->SetPixelFormat(pf24bit);
  Bitmap->SetSize(Width, Height);
  uint32_t State = 12345;
  for (Integer Y = 0; Y < Height; ++Y)
    FillNoise(static_cast<Byte*>(Bitmap->GetScanLine(Y)), Width * 3, State);
  return Bitmap;
}

// What a handler heard; from StopAt on, it raises EAbort.
struct TListener {
  TReportWork Work;  // in percent: the start at 0, the end at 100
  std::vector<Integer> Running;
  TProgressStage First = psRunning, Last = psRunning;
  bool Heard = false;
  Integer StopAt = 101;
  void Progress(TObject*, TProgressStage Stage, Byte Percent, bool, const TRect&, const std::string&) {
    if (!Heard) First = Stage;
    Heard = true;
    Last = Stage;
    Work.Report(Stage == psStarting ? 0 : Stage == psEnding ? 100 : Percent);
    if (Stage != psRunning) return;
    Running.push_back(Percent);
    if (Percent >= StopAt) Abort();
  }
};

void Listen(TJPEGImage& Jpeg, TListener& Listener) {
  Jpeg.OnProgress = TProgressEvent(&Listener, &TListener::Progress);
}

// No stretch of the work without a report may be more than this share of it: a pass the codec
// did not tell would be half the work or more.
constexpr double MostShare = 0.25;

void ExpectToldThroughout(const TListener& Heard) {
  EXPECT_EQ(Heard.First, psStarting);
  EXPECT_EQ(Heard.Last, psEnding);
  ASSERT_FALSE(Heard.Running.empty());
  EXPECT_TRUE(std::is_sorted(Heard.Running.begin(), Heard.Running.end()));
  EXPECT_GE(std::set<Integer>(Heard.Running.begin(), Heard.Running.end()).size(), 50u);
  EXPECT_LT(Heard.Work.LongestStretchShare(), MostShare);
}

// The codec ends at the report that raised, not at the end of its work: nothing is told after it.
void ExpectStoppedThere(const TListener& Stopping) {
  ASSERT_FALSE(Stopping.Running.empty());
  EXPECT_GE(Stopping.Running.back(), Stopping.StopAt);
  EXPECT_EQ(std::count_if(Stopping.Running.begin(), Stopping.Running.end(),
                          [&](Integer P) { return P >= Stopping.StopAt; }),
            1);
}

class JpegProgress : public ::testing::Test {
 protected:
  void SetUp() override { SetClockSource(&StillClock); }
  TFakeClock StillClock;
};

std::string FileBytes(const std::string& Name) {
  std::ifstream In(Name, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), {}};
}

}  // namespace

TEST_F(JpegProgress, ACompressionIsToldThroughoutAndARaisingHandlerStopsIt) {
  const auto Picture = Noise(2400, 1600);
  for (const bool Progressive : {false, true}) {
    SCOPED_TRACE(Progressive ? "progressive" : "baseline");
    TJPEGImage Jpeg;
    Jpeg.SetProgressiveEncoding(Progressive);
    Jpeg.SetCompressionQuality(100);
    Jpeg.Assign(Picture.get());
    TListener Heard;
    Listen(Jpeg, Heard);
    Jpeg.Compress();
    Jpeg.OnProgress = TProgressEvent();
    ExpectToldThroughout(Heard);
    // Data of many times the output buffer's first size, whole: djpeg reads it without a warning.
    const std::string Folder = ProcessTempPath("jpeg-stop");
    std::filesystem::create_directories(Folder);
    const std::string Name = Folder + "/Result.jpg";
    Jpeg.SaveToFile(Name);
    EXPECT_GT(std::filesystem::file_size(Name), 4u << 20);
    EXPECT_EQ(std::system(("djpeg -outfile /dev/null '" + Name + "'").c_str()), 0);

    // Stopped on its way: the file it was to replace stays, and nothing is left beside it.
    std::ofstream(Name, std::ios::binary) << "the old file";
    TJPEGImage Fresh;
    Fresh.SetProgressiveEncoding(Progressive);
    Fresh.SetCompressionQuality(100);
    Fresh.Assign(Picture.get());
    TListener Stopping;
    Stopping.StopAt = 30;
    Listen(Fresh, Stopping);
    EXPECT_THROW(Fresh.SaveToFile(Name), EAbort);
    ExpectStoppedThere(Stopping);
    EXPECT_EQ(FileBytes(Name), "the old file");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder), {}), 1);
    std::filesystem::remove_all(Folder);
  }
}

TEST_F(JpegProgress, AProgressiveDecodingIsToldWhileItTakesInItsScans) {
  const auto Picture = Noise(2400, 1600);
  TMemoryStream Data;
  {
    TJPEGImage Jpeg;
    Jpeg.SetProgressiveEncoding(true);
    Jpeg.SetCompressionQuality(100);
    Jpeg.Assign(Picture.get());
    Jpeg.SaveToStream(&Data);
  }
  const auto Load = [&](TListener& Heard) {
    auto Jpeg = std::make_unique<TJPEGImage>();
    Data.SetPosition(0);
    Jpeg->LoadFromStream(&Data);
    Listen(*Jpeg, Heard);
    Jpeg->DIBNeeded();
    Jpeg->OnProgress = TProgressEvent();
    return Jpeg;
  };
  TListener Heard;
  const std::unique_ptr<TJPEGImage> Whole = Load(Heard);
  ExpectToldThroughout(Heard);
  // The scans are taken in before the first row: half the codec's work, told as it goes.
  EXPECT_GE(std::count_if(Heard.Running.begin(), Heard.Running.end(), [](Integer P) { return P < 50; }), 40);
  EXPECT_EQ(Whole->GetWidth(), 2400);

  TListener Stopping;
  Stopping.StopAt = 20;
  EXPECT_THROW(Load(Stopping), EAbort);
  ExpectStoppedThere(Stopping);
}
