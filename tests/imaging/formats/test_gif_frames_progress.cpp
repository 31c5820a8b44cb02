// A GIF whose frames are tiny but whose screen is huge: thousands of one-pixel frames over a
// screen of a hundred million pixels. Its load is heard throughout setting the screen up, as the
// rows it works through, and a stop there ends it within a few of them. The work is judged as the
// component counts it in its reports; the platform's clock stands still.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/formats/ieformats.h"
#include "imaging/io/ieiolibrary.h"
#include "imaging/io/zezudidio.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Clock.h"
#include "tests/imaging/formats/GifTestSupport.h"
#include "tests/support/ReportWork.h"

namespace {

// Frames one-pixel frames scattered over a Side x Side screen, each with a disposal of its own
// (about 23 bytes a frame).
std::vector<Byte> ScatteredPixelFrames(Integer Frames, Integer Side) {
  TGifBuilder Gif(Side, Side, {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}});
  for (Integer I = 0; I < Frames; ++I)
    Gif.Control(I % 4, 1).Frame(I * 7919 % Side, I * 104729 % Side, 1, 1, {static_cast<Byte>(1 + I % 3)}, {},
                                false, 2);
  return Gif.Finish();
}

// The percent of each of the component's reports past the filter's (which end at its first 100),
// and a stop at the first past StopPast.
struct TReports {
  TZezudIdIO* IO = nullptr;
  Integer StopPast = 101;
  bool FilterDone = false;
  std::vector<Integer> Percents;
  Integer StoppedAt = -1;
  void Progress(TObject*, Integer Percent) {
    if (!FilterDone) {
      FilterDone = Percent == 100;
      return;
    }
    Percents.push_back(Percent);
    if (StoppedAt < 0 && Percent > StopPast) {
      StoppedAt = Percent;
      IO->SetAborting(true);
    }
  }
};

class TGifFramesProgress : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    IEFormatsInstall();
    IOLibraryInitialize();
  }
  static void TearDownTestSuite() { IOLibraryFinalize(); }

  TReports Load(const std::vector<Byte>& File, Integer StopPast) {
    TReports Reports;
    Reports.IO = &IO;
    Reports.StopPast = StopPast;
    IO.SetOnProgress(TIEProgressEvent(&Reports, &TReports::Progress));
    TMemoryStream Stream;
    LoadBytes(Stream, File);
    IO.LoadFromStreamGIF(&Stream);
    IO.SetOnProgress({});
    return Reports;
  }

  TFakeClock StillClock;
  TZezudIdIO IO{nullptr};
};

TEST_F(TGifFramesProgress, AHugeScreenOfTinyFramesIsHeardThroughoutAndStopsSoon) {
  SetClockSource(&StillClock);
  const std::vector<Byte> File = ScatteredPixelFrames(8000, 10000);
  const TReports Whole = Load(File, 101);
  ASSERT_FALSE(IO.GetAborting());
  EXPECT_EQ(IO.GetIEBitmap()->GetWidth(), 10000);
  TReportWork Work;
  for (const Integer Percent : Whole.Percents) Work.Report(Percent);
  EXPECT_LE(Work.LongestStretchShare(), 0.05);

  // Stopped at a tenth: what the load said after is no more than a few rows more.
  const TReports Stopped = Load(File, 10);
  EXPECT_TRUE(IO.GetAborting());
  ASSERT_GE(Stopped.StoppedAt, 0);
  const auto After = std::find(Stopped.Percents.begin(), Stopped.Percents.end(), Stopped.StoppedAt);
  const Integer MostAfter =
      *std::max_element(After, Stopped.Percents.end() - (Stopped.Percents.back() == 100));
  EXPECT_LE(MostAfter - Stopped.StoppedAt, 5);
  SetClockSource(nullptr);
}

}  // namespace
