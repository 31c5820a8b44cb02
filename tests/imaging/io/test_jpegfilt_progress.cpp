// The JPEG filter tells a read's progress all the way through: a progressive file's scans are
// taken in before its first row, and that part is told and can be stopped as the rows are.
// The reports are judged in the work: the percent each says and the data read or written by then
// (the stream's position), never in seconds. The platform's clock stands still meanwhile, so the
// codec's reports for time gone by do not come and what is heard is the same on any machine.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>

#include "platform/system/Clock.h"
#include "tests/imaging/io/JpegTestSupport.h"
#include "tests/support/NoiseRows.h"
#include "tests/support/ReportWork.h"

using namespace jpegtest;

namespace {

constexpr Integer Width = 2400, Height = 1600;
// No stretch of a read or write without a report may be more than this share of it.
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

// What a listener heard: each report's percent and the stream's position then (the data read or
// written so far); at the first report of StopAt or more, it sets the abort flag.
struct TProgressListener {
  TStream* Stream = nullptr;
  std::vector<Integer> Percents;
  std::vector<Int64> Bytes;
  Integer StopAt = 101;
  size_t StoppedAt = 0;  // the report the stop came at, counted from 1
  Int64 BytesAtEnd = 0;  // the stream's position once the work returned
  bool* Aborting = nullptr;
  void Progress(TObject*, Integer Percent) {
    Percents.push_back(Percent);
    Bytes.push_back(Stream->GetPosition());
    if (Percent >= StopAt && StoppedAt == 0) {
      StoppedAt = Percents.size();
      *Aborting = true;
    }
  }
  TReportWork InPercent() const {
    TReportWork Work;
    for (const Integer P : Percents) Work.Report(P);
    return Work;
  }
  TReportWork InBytes() const {
    TReportWork Work;
    Work.Whole = static_cast<double>(BytesAtEnd);
    for (const Int64 B : Bytes) Work.Report(static_cast<double>(B));
    return Work;
  }
};

// Told throughout, in the percent and in the data; 100 at the end.
void ExpectToldThroughout(const TProgressListener& Heard) {
  ASSERT_FALSE(Heard.Percents.empty());
  EXPECT_TRUE(std::is_sorted(Heard.Percents.begin(), Heard.Percents.end()));
  EXPECT_EQ(Heard.Percents.back(), 100);
  EXPECT_LT(Heard.InPercent().LongestStretchShare(), MostShare);
  EXPECT_LT(Heard.InBytes().LongestStretchShare(), MostShare) << Heard.BytesAtEnd << " bytes";
}

// Stopped at the report asked for, and nothing done after it: no report, no data read or written.
void ExpectEndedAtTheStop(const TProgressListener& Stopping) {
  ASSERT_GT(Stopping.StoppedAt, 0u);
  EXPECT_EQ(Stopping.Percents.size(), Stopping.StoppedAt);
  EXPECT_EQ(Stopping.BytesAtEnd, Stopping.Bytes[Stopping.StoppedAt - 1]);
}

TDecoded Read(const std::string& Bytes, TProgressListener& Heard) {
  TStringStream Stream(Bytes);
  TProgress Progress;
  Progress.Record.OnProgress = TIEProgressEvent(&Heard, &TProgressListener::Progress);
  Heard.Stream = &Stream;
  Heard.Aborting = &Progress.Aborting;
  TIOParamsVals Params;
  TDecoded Result;
  Result.Rows = JpegReadStream(&Stream, nullptr, Result.Bitmap.get(), Params, Progress.Record, false, false,
                               true, false, false, true, -1, false);
  Heard.BytesAtEnd = Stream.GetPosition();
  Result.Aborting = Progress.Aborting;
  return Result;
}

// The file's bytes, the abort flag set once the reader has taken StopAt of them: a stop that comes
// between two reports, as a stop from the window's thread does. Stopped holds the reports heard by
// then.
class TStoppingStream : public TStringStream {
 public:
  TStoppingStream(std::string Bytes, Int64 StopAt, TProgressListener& Heard)
      : TStringStream(std::move(Bytes)), FStopAt(StopAt), FHeard(Heard) {}
  Integer Read(void* Buffer, Integer Count) override {
    const Integer Got = TStringStream::Read(Buffer, Count);
    if (GetPosition() >= FStopAt && !Stopped) {
      Stopped = FHeard.Percents.size();
      *FHeard.Aborting = true;
    }
    return Got;
  }
  std::optional<size_t> Stopped;

 private:
  Int64 FStopAt;
  TProgressListener& FHeard;
};

class JpegFilterProgress : public ::testing::Test {
 protected:
  void SetUp() override { SetClockSource(&StillClock); }
  TFakeClock StillClock;
};

}  // namespace

TEST_F(JpegFilterProgress, AReadIsToldThroughoutAndStopsWhereItWasStopped) {
  const auto Picture = Noise();
  // At full quality the coefficients cost the decoder most.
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
    TProgressListener Heard;
    const TDecoded Whole = Read(Case.Bytes, Heard);
    ASSERT_FALSE(Whole.Aborting);
    EXPECT_EQ(Whole.Rows, Height);
    ExpectToldThroughout(Heard);
    // Rows alone are told by the rows read, once a percent; a file's scans, taken in first, fill
    // the first half of the way, told as the data comes in.
    const std::set<Integer> Distinct(Heard.Percents.begin(), Heard.Percents.end());
    if (Case.Scans)
      EXPECT_GE(std::count_if(Distinct.begin(), Distinct.end(), [](Integer P) { return P < 50; }), 40);
    else
      EXPECT_EQ(Heard.Percents.size(), 101u);
    EXPECT_EQ(*Distinct.lower_bound(50), 50);

    TProgressListener Stopping;
    Stopping.StopAt = 10;
    const TDecoded Stopped = Read(Case.Bytes, Stopping);
    EXPECT_TRUE(Stopped.Aborting);
    ExpectEndedAtTheStop(Stopping);
    // A stop while the scans are taken in ends the read there, before any row; one in the rows
    // after the row it came at (the rows not read are cleared).
    EXPECT_EQ(Stopped.Rows, Case.Scans ? 0 : Height / 10);
  }
}

// A stop that comes between two reports, while a progressive file's scans are taken in, ends the
// read at the codec's next step: no report is heard after it.
TEST_F(JpegFilterProgress, AStopBetweenReportsEndsTheScansWithoutAnotherReport) {
  const auto Picture = Noise();
  TIOParamsVals Progressive;
  Progressive.JpegQuality = 100;
  Progressive.JpegProgressive = true;
  const std::string Bytes = Encode(*Picture, &Progressive);
  for (const size_t Share : {5, 3, 2}) {
    SCOPED_TRACE(Share);
    TProgressListener Heard;
    TProgress Progress;
    Progress.Record.OnProgress = TIEProgressEvent(&Heard, &TProgressListener::Progress);
    Heard.Aborting = &Progress.Aborting;
    TStoppingStream Stream(Bytes, static_cast<Int64>(Bytes.size() / Share), Heard);
    Heard.Stream = &Stream;
    TIOParamsVals Params;
    TDecoded Result;
    Result.Rows = JpegReadStream(&Stream, nullptr, Result.Bitmap.get(), Params, Progress.Record, false, false,
                                 true, false, false, true, -1, false);
    ASSERT_TRUE(Stream.Stopped);
    EXPECT_TRUE(Progress.Aborting);
    EXPECT_EQ(Result.Rows, 0);
    EXPECT_EQ(Heard.Percents.size(), *Stream.Stopped);
  }
}

TEST_F(JpegFilterProgress, AWriteIsToldThroughItsLaterPassesAndStopsThere) {
  const auto Picture = Noise();
  struct TCase {
    const char* Name;
    bool Progressive, Optimised;
  };
  for (const TCase& Case : {TCase{"baseline", false, false}, TCase{"progressive", true, false},
                            TCase{"optimised", false, true}, TCase{"progressive optimised", true, true}}) {
    SCOPED_TRACE(Case.Name);
    const bool MorePasses = Case.Progressive || Case.Optimised;
    const auto Write = [&](TProgressListener& Heard, TStringStream& Out) {
      TIOParamsVals Params;
      Params.JpegQuality = 100;
      Params.JpegProgressive = Case.Progressive;
      Params.JpegOptimalHuffman = Case.Optimised;
      TProgress Progress;
      Progress.Record.OnProgress = TIEProgressEvent(&Heard, &TProgressListener::Progress);
      Heard.Stream = &Out;
      Heard.Aborting = &Progress.Aborting;
      JpegWriteStream(&Out, Picture.get(), Params, Progress.Record);
      Heard.BytesAtEnd = Out.GetPosition();
      return Progress.Aborting;
    };
    TProgressListener Heard;
    TStringStream Whole;
    EXPECT_FALSE(Write(Heard, Whole));
    EXPECT_EQ(Decode(Whole.GetDataString()).Rows, Height);
    ExpectToldThroughout(Heard);
    if (MorePasses) {
      // The rows take the first half; the passes after them, which write the data, are told as
      // they go.
      EXPECT_GE(std::count_if(Heard.Percents.begin(), Heard.Percents.end(), [](Integer P) { return P > 50; }),
                10);
    } else {
      // One percent a report, the rows alone.
      EXPECT_EQ(Heard.Percents.size(), 101u);
    }

    // Stopped in the passes after the rows (or in the rows' second half), quietly and at once.
    TProgressListener Stopping;
    Stopping.StopAt = 60;
    TStringStream Part;
    EXPECT_NO_THROW(EXPECT_TRUE(Write(Stopping, Part)));
    ExpectEndedAtTheStop(Stopping);
  }
}

namespace {
// The pages of Bitmap's pixels that are in memory: those some work has touched.
size_t TouchedPages(TIEBitmap& Bitmap) {
  const auto Page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto First = reinterpret_cast<uintptr_t>(Bitmap.GetScanline(0));
  const auto Last = reinterpret_cast<uintptr_t>(Bitmap.GetScanline(Bitmap.GetHeight() - 1));
  const uintptr_t Start = std::min(First, Last) / Page * Page;
  const uintptr_t End = std::max(First, Last) + static_cast<uintptr_t>(Bitmap.GetRowLen());
  std::vector<unsigned char> InMemory((End - Start + Page - 1) / Page);
  if (mincore(reinterpret_cast<void*>(Start), End - Start, InMemory.data()) != 0) return InMemory.size();
  return static_cast<size_t>(
      std::count_if(InMemory.begin(), InMemory.end(), [](unsigned char P) { return P & 1; }));
}
}  // namespace

// A large picture's memory is written by its rows alone: the read looks at a stop between any two
// of them, and nothing touches the picture as a whole first (painting it) or after a stop (clearing
// the rows not reached), which would be a long stretch of work that no stop is heard in. The work
// is counted in the pages of the picture in memory. The picture is the program's kind, a platform
// bitmap's pixels, large enough for pages of its own.
TEST_F(JpegFilterProgress, APictureIsTouchedOnlyByItsRowsAndAStopInThemEndsTheRead) {
  constexpr Integer Wide = 6000, High = 3000;
  TIEBitmap Grey(Wide, High, ie24RGB);
  for (Integer Y = 0; Y < High; ++Y) std::memset(Grey.GetScanline(Y), 0x80, static_cast<size_t>(Wide) * 3);
  TIOParamsVals Baseline, Progressive;
  Progressive.JpegProgressive = true;
  for (TIOParamsVals* Written : {&Baseline, &Progressive}) {
    SCOPED_TRACE(Written->JpegProgressive ? "progressive" : "baseline");
    const std::string Bytes = Encode(Grey, Written);
    TIEBitmap Picture;
    Picture.SetLocation(ieTBitmap);
    // At the first report with the picture allocated (the first row's), stopped.
    struct TFirstRow {
      explicit TFirstRow(TIEBitmap* APicture) : Picture(APicture) {}
      TIEBitmap* Picture;
      bool* Aborting = nullptr;
      std::optional<size_t> Touched;
      size_t Pages = 0;
      void Progress(TObject*, Integer) {
        if (Touched || Picture->GetWidth() != Wide) return;
        Touched = TouchedPages(*Picture);
        Pages = static_cast<size_t>(Picture->GetRowLen()) * High / static_cast<size_t>(sysconf(_SC_PAGESIZE));
        *Aborting = true;
      }
    } FirstRow(&Picture);
    TProgress Progress;
    Progress.Record.OnProgress = TIEProgressEvent(&FirstRow, &TFirstRow::Progress);
    FirstRow.Aborting = &Progress.Aborting;
    TIOParamsVals Params;
    TStringStream Stream(Bytes);
    JpegReadStream(&Stream, nullptr, &Picture, Params, Progress.Record, false, false, true, false, false,
                   true, -1, false);
    ASSERT_TRUE(FirstRow.Touched);
    // A row's pages and the codec's neighbours, not the picture's thousands.
    EXPECT_LT(*FirstRow.Touched, FirstRow.Pages / 20) << "of " << FirstRow.Pages;
    // The rows not reached are not cleared: the caller that stopped the read has no use for them.
    EXPECT_TRUE(Progress.Aborting);
    EXPECT_TRUE(Picture.IsEmpty());
  }
}
