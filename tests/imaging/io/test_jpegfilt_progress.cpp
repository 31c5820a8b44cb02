// The JPEG filter tells a read's progress all the way through: a progressive file's scans are
// taken in before its first row, and that part is told and can be stopped as the rows are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <set>

#include "tests/imaging/io/JpegTestSupport.h"
#include "tests/support/NoiseRows.h"
#include "tests/support/ReportTimes.h"

using namespace jpegtest;

namespace {

constexpr Integer Width = 2400, Height = 1600;
// No stretch without a report may be more than this share of a read or write.
constexpr double MostShare = 0.25;

// Noise costs the codec more than a photograph does; a gradient would code to nothing.
std::unique_ptr<TIEBitmap> Noise() {
  auto Bitmap = std::make_unique<TIEBitmap>(Width, Height, ie24RGB);
  uint32_t State = 777;
  for (Integer Y = 0; Y < Height; ++Y)
    FillNoise(static_cast<Byte*>(Bitmap->GetScanline(Y)), Width * 3, State);
  return Bitmap;
}

// The same picture as cjpeg writes it from a PPM file.
std::string ByCjpeg(TIEBitmap& Bitmap, const std::string& Options) {
  std::string Ppm = "P6\n" + std::to_string(Width) + " " + std::to_string(Height) + "\n255\n";
  for (Integer Y = 0; Y < Height; ++Y)
    for (Integer X = 0; X < Width; ++X) {
      const TIERGBTriple P = Bitmap.GetPixel24(X, Y);
      Ppm += {static_cast<char>(P.rgbtRed), static_cast<char>(P.rgbtGreen), static_cast<char>(P.rgbtBlue)};
    }
  const TTempFile In(Ppm);
  return Shell("cjpeg " + Options + " " + In.Name() + " 2>/dev/null");
}

// What a listener heard; at the first report of StopAt or more, it sets the abort flag.
struct TListener {
  TReportTimes Times;
  std::vector<Integer> Percents;
  Integer StopAt = 101;
  double StoppedAt = 0;
  bool* Aborting = nullptr;
  void Progress(TObject*, Integer Percent) {
    Times.Report();
    Percents.push_back(Percent);
    if (Percent >= StopAt && StoppedAt == 0) {
      StoppedAt = ThreadSeconds();
      *Aborting = true;
    }
  }
};

TDecoded Read(const std::string& Bytes, TListener& Heard) {
  TStringStream Stream(Bytes);
  TProgress Progress;
  Progress.Record.OnProgress = TIEProgressEvent(&Heard, &TListener::Progress);
  Heard.Aborting = &Progress.Aborting;
  TIOParamsVals Params;
  TDecoded Result;
  Heard.Times = TReportTimes();
  Result.Rows = JpegReadStream(&Stream, nullptr, Result.Bitmap.get(), Params, Progress.Record, false, false,
                               true, false, false, true, -1, false);
  Heard.Times.Finish();
  Result.Aborting = Progress.Aborting;
  return Result;
}

}  // namespace

TEST(JpegFilterProgress, AReadIsToldThroughoutAndStopsSoonAfterItsAbort) {
  const auto Picture = Noise();
  // At full quality the coefficients cost the decoder most, against what it spends on the picture's
  // memory before its first row.
  TIOParamsVals Baseline, Progressive;
  Baseline.JpegQuality = Progressive.JpegQuality = 100;
  Progressive.JpegProgressive = true;
  struct TCase {
    const char* Name;
    std::string Bytes;
    bool Scans;  // taken in before the rows
  };
  const TCase Cases[] = {
      {"progressive", Encode(*Picture, &Progressive), true},
      {"progressive by cjpeg", ByCjpeg(*Picture, "-quality 100 -progressive"), true},
      {"baseline", Encode(*Picture, &Baseline), false},
      {"optimised by cjpeg", ByCjpeg(*Picture, "-quality 100 -optimize"), false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    ASSERT_GT(Case.Bytes.size(), 1000u);
    TDecoded Whole;
    const TListener Heard = Steadiest(
        [&] {
          TListener Heard;
          Whole = Read(Case.Bytes, Heard);
          return Heard;
        },
        Case.Scans ? MostShare : 2.0);
    ASSERT_FALSE(Whole.Aborting);
    EXPECT_EQ(Whole.Rows, Height);
    // A baseline file's first row waits only for the picture's memory, which at this size can be a
    // fair share of a read of some 50 ms; a progressive file's waited for every scan.
    if (Case.Scans) EXPECT_LT(Heard.Times.LongestGapShare(), MostShare) << Heard.Times.Whole() << " s";
    EXPECT_TRUE(std::is_sorted(Heard.Percents.begin(), Heard.Percents.end()));
    EXPECT_EQ(Heard.Percents.back(), 100);
    // Rows alone are told by the rows read, once a percent; a file's scans, taken in first, fill
    // the first half of the way.
    const std::set<Integer> Distinct(Heard.Percents.begin(), Heard.Percents.end());
    if (Case.Scans)
      EXPECT_GE(std::count_if(Distinct.begin(), Distinct.end(), [](Integer P) { return P < 50; }), 40);
    else
      EXPECT_EQ(Heard.Percents.size(), 101u);
    EXPECT_EQ(*Distinct.lower_bound(50), 50);

    TListener Stopping;
    Stopping.StopAt = 10;
    const TDecoded Stopped = Read(Case.Bytes, Stopping);
    EXPECT_TRUE(Stopped.Aborting);
    if (Case.Scans) {
      // A stop while the scans are taken in ends the read there, before any row.
      EXPECT_EQ(Stopped.Rows, 0);
      EXPECT_LT(Stopping.Times.End - Stopping.StoppedAt, 0.1 * Heard.Times.Whole());
    } else {
      // After the row it came at (the rows not read are cleared, which takes its time).
      EXPECT_EQ(Stopped.Rows, Height / 10);
    }
  }
}

TEST(JpegFilterProgress, AWriteIsToldThroughItsLaterPassesAndStopsThere) {
  const auto Picture = Noise();
  struct TCase {
    const char* Name;
    bool Progressive, Optimised;
  };
  for (const TCase& Case : {TCase{"baseline", false, false}, TCase{"progressive", true, false},
                            TCase{"optimised", false, true}, TCase{"progressive optimised", true, true}}) {
    SCOPED_TRACE(Case.Name);
    const bool MorePasses = Case.Progressive || Case.Optimised;
    const auto Write = [&](TListener& Heard, TStringStream& Out) {
      TIOParamsVals Params;
      Params.JpegQuality = 100;
      Params.JpegProgressive = Case.Progressive;
      Params.JpegOptimalHuffman = Case.Optimised;
      TProgress Progress;
      Progress.Record.OnProgress = TIEProgressEvent(&Heard, &TListener::Progress);
      Heard.Aborting = &Progress.Aborting;
      Heard.Times = TReportTimes();
      JpegWriteStream(&Out, Picture.get(), Params, Progress.Record);
      Heard.Times.Finish();
      return Progress.Aborting;
    };
    std::string Whole;
    const TListener Heard = Steadiest(
        [&] {
          TListener Heard;
          TStringStream Out;
          EXPECT_FALSE(Write(Heard, Out));
          Whole = Out.GetDataString();
          return Heard;
        },
        MorePasses ? MostShare : 2.0);
    EXPECT_EQ(Decode(Whole).Rows, Height);
    EXPECT_TRUE(std::is_sorted(Heard.Percents.begin(), Heard.Percents.end()));
    EXPECT_EQ(Heard.Percents.back(), 100);
    if (MorePasses) {
      // The rows take the first half; the passes after them are told as they go.
      EXPECT_LT(Heard.Times.LongestGapShare(), MostShare) << Heard.Times.Whole() << " s";
      EXPECT_GE(std::count_if(Heard.Percents.begin(), Heard.Percents.end(), [](Integer P) { return P > 50; }),
                10);
    } else {
      // One percent a report, the rows alone.
      EXPECT_EQ(Heard.Percents.size(), 101u);
    }

    // Stopped in the passes after the rows (or in the rows' second half), quietly and soon.
    TListener Stopping;
    Stopping.StopAt = 60;
    TStringStream Part;
    EXPECT_NO_THROW(EXPECT_TRUE(Write(Stopping, Part)));
    EXPECT_LT(Stopping.Times.End - Stopping.StoppedAt, 0.1 * Heard.Times.Whole());
  }
}
