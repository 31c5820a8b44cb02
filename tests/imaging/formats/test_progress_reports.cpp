// Every format the program reads or writes, loaded and saved through the component from a picture
// large enough that the work takes a while: the listener hears of it throughout (no stretch
// without a report is more than a quarter of the whole, from the start to the first report and
// from the last to the end included), and a stop at the first report past a tenth (of the
// percent or of the work's time) ends the work soon after, stays said, and a stopped save leaves
// the file it was to replace as it was. Smaller pictures are stopped at each of their reports in
// turn, for what a stop at one point of the work leaves behind.
// Times are this thread's processor time, so that a busy machine does not stretch them. Files
// to load come from other programs where their layout decides how a reader works (interlaced,
// progressive, tiled, one strip, run-length coded).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/formats/ieformats.h"
#include "imaging/io/ieiolibrary.h"
#include "imaging/io/zezudidio.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/classes/Metafile.h"
#include "platform/system/Strings.h"
#include "tests/imaging/formats/CameraRawEntryTestSupport.h"
#include "tests/imaging/formats/FormatsTestSupport.h"
#include "tests/support/ThreadSeconds.h"
#include "tests/support/UnderSanitizer.h"

namespace {

// No stretch without a report, and no time after a stop, may be more than this share of the work.
// Under the address sanitizer the shares are not judged: this program's code runs several times
// slower there and the libraries' code does not, so the shares say nothing of the code's reports;
// the normal tree judges them.
constexpr double MostShare = UnderAddressSanitizer ? 1.0e9 : 0.25;

// A photograph-like picture: smooth ramps with a little noise, so that coders meet neither flat
// runs only nor pure noise.
void FillPhoto(TIEBitmap& Picture, Integer Width, Integer Height) {
  Picture.Allocate(Width, Height, ie24RGB);
  Cardinal Seed = 7;
  for (Integer Y = 0; Y < Height; ++Y) {
    Byte* Row = static_cast<Byte*>(Picture.GetScanline(Y));
    for (Integer X = 0; X < 3 * Width; ++X) {
      Seed = Seed * 1103515245u + 12345u;
      Row[X] = static_cast<Byte>((X / 3 + Y) / 8 + (X % 3) * 40 + (Seed >> 28));
    }
  }
}

void WriteBytes(const std::string& Path, const std::vector<Byte>& Bytes) {
  std::ofstream(Path, std::ios::binary)
      .write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

void WritePpm(TIEBitmap& Picture, const std::string& Path) {
  const Integer W = Picture.GetWidth(), H = Picture.GetHeight();
  const std::string Header = "P6\n" + std::to_string(W) + " " + std::to_string(H) + "\n255\n";
  std::vector<Byte> Bytes(Header.size() + static_cast<size_t>(W) * H * 3);
  std::copy(Header.begin(), Header.end(), Bytes.begin());
  Byte* Out = Bytes.data() + Header.size();
  for (Integer Y = 0; Y < H; ++Y) {
    const Byte* Row = static_cast<const Byte*>(Picture.GetScanline(Y));
    for (Integer X = 0; X < W; ++X, Out += 3) {
      Out[0] = Row[3 * X + 2];
      Out[1] = Row[3 * X + 1];
      Out[2] = Row[3 * X];
    }
  }
  WriteBytes(Path, Bytes);
}

// A metafile of many overlapping filled shapes over the picture's size.
void WriteMetafile(Integer Width, Integer Height, bool Enhanced, const std::string& Path) {
  TMetafile Metafile;
  Metafile.SetEnhanced(Enhanced);
  Metafile.SetWidth(Width);
  Metafile.SetHeight(Height);
  {
    TMetafileCanvas Canvas(&Metafile, nullptr);
    for (Integer I = 0; I < 120; ++I) {
      Canvas.GetBrush()->SetColor(static_cast<TColor>((I * 2654435761u) & 0xFFFFFF));
      Canvas.Ellipse(I % 7, I % 5, Width - I % 3, Height - I % 11);
    }
  }
  Metafile.SaveToFile(Path);
}

struct TFolder {
  TTempFile Anchor{"anchor"};
  std::string Dir() const { return std::filesystem::path(Anchor.Path()).parent_path().string(); }
  std::string Path(const std::string& Name) const { return Dir() + "/" + Name; }
  std::set<std::string> Names() const {
    std::set<std::string> Out;
    for (const auto& E : std::filesystem::directory_iterator(Dir())) Out.insert(E.path().filename().string());
    return Out;
  }
};

// Icons and cursors are not in the table: their pictures are at most 256 x 256, and even a save
// from a large picture (resampled to the icon's sizes) takes milliseconds.
//
// How the file to load is made: a shell command from the picture as {ppm} to {out}; or the
// component's own save when there is none and no maker.
struct TProgressRow {
  const char* Name;
  const char* Extension;
  Integer Width, Height;
  const char* Command = nullptr;
  void (*Make)(TIEBitmap&, const std::string& Out) = nullptr;
  bool Saved = true;  // the program writes the format too
  // The codec works in a confined child process, whose work this thread's processor time does
  // not see: the load and the save are timed on the wall clock, which a busy machine stretches for
  // the work and its stretches alike.
  bool CodesInChild = false;
  // A save whose rows take less than the conversion before them, a pass of about a millisecond a
  // megapixel without reports (some 65 ms for the largest result): its stretch is judged against
  // a second, not against the save's share.
  bool ConvertsFirst = false;
};

void PrintTo(const TProgressRow& Row, std::ostream* Out) {
  *Out << Row.Name;
}

void MakeEmf(TIEBitmap& Picture, const std::string& Out) {
  WriteMetafile(Picture.GetWidth(), Picture.GetHeight(), true, Out);
}
void MakeWmf(TIEBitmap& Picture, const std::string& Out) {
  WriteMetafile(Picture.GetWidth(), Picture.GetHeight(), false, Out);
}
// A headerless sensor dump: a Bayer field of ramps.
void MakeSensorDump(TIEBitmap& Picture, const std::string& Out) {
  WriteBytes(Out,
             CameraRawTest::MakeNucoreRaw(Picture.GetWidth(), Picture.GetHeight(), [](Integer R, Integer C) {
               return static_cast<Word>((R * 3 + C * 5 + (R & 1) * 200 + (C & 1) * 90) & 0x3FF);
             }));
}

// The program's own save, which codes a picture larger than 512 pixels in tiles.
void MakeOwnSave(TIEBitmap& Picture, const std::string& Out) {
  TZezudIdIO IO(nullptr);
  IO.SetAttachedIEBitmap(&Picture);
  IO.SaveToFile(Utf8ToUtf16(Out));
}

const TProgressRow Rows[] = {
    {"BmpRgb", ".bmp", 3000, 2000},
    {"BmpRunLength", ".bmp", 2000, 1500, "convert {ppm} -posterize 6 -type Palette -compress RLE BMP3:{out}"},
    {"Ppm", ".ppm", 3000, 2000},
    {"Pgm", ".pgm", 3000, 2000, "ppmtopgm {ppm} > {out}"},
    {"Wbmp", ".wbmp", 4000, 3000, nullptr, nullptr, true, false, true},
    {"Pcx", ".pcx", 3000, 2000},
    {"Dcx", ".dcx", 3000, 2000},
    {"TgaRunLength", ".tga", 3000, 2000, "convert {ppm} -compress RLE {out}"},
    {"Gif", ".gif", 1500, 1000},
    {"GifInterlaced", ".gif", 1500, 1000, "convert {ppm} -posterize 6 -interlace GIF {out}"},
    {"Png", ".png", 2000, 1500, "convert {ppm} {out}"},
    {"PngInterlaced", ".png", 2000, 1500, "convert {ppm} -interlace PNG {out}"},
    {"JpegBaseline", ".jpg", 3000, 2000, "cjpeg -quality 90 {ppm} > {out}"},
    {"JpegProgressive", ".jpg", 3000, 2000, "cjpeg -quality 90 -progressive {ppm} > {out}"},
    {"TiffStrips", ".tif", 3000, 2000, "convert {ppm} -compress LZW {out}"},
    {"TiffOneStrip", ".tif", 3000, 2000, "tiffcp -c lzw -r 100000 {tif} {out}"},
    {"TiffTiles", ".tif", 3000, 2000, "tiffcp -c zip -t -w 256 -l 256 {tif} {out}"},
    {"TiffJpegTiles", ".tif", 3000, 2000, "tiffcp -c jpeg -t -w 256 -l 256 {tif} {out}"},
    {"TiffJpegLargeTiles", ".tif", 6000, 1500, "tiffcp -c jpeg -t -w 5008 -l 5008 {tif} {out}", nullptr,
     false},
    {"Psd", ".psd", 3000, 2000, "convert {ppm} {out}"},
    {"Jp2", ".jp2", 2048, 768, "opj_compress -i {ppm} -o {out} >/dev/null"},
    {"J2k", ".j2k", 2048, 768, "opj_compress -i {ppm} -o {out} >/dev/null"},
    {"Jp2OwnTiles", ".jp2", 3000, 2000, nullptr, MakeOwnSave, false},
    {"J2kOwnTiles", ".j2k", 3000, 2000, nullptr, MakeOwnSave, false},
    {"Hdp", ".wdp", 2000, 1500,
     "convert {ppm} -compress none {tif} && JxrEncApp -i {tif} -o {out} -q 1 >/dev/null", nullptr, true,
     true},
    {"HdpLarge", ".wdp", 6400, 4400,
     "convert {ppm} -compress none {tif} && JxrEncApp -i {tif} -o {out} -q 1 >/dev/null", nullptr, true,
     true},
    {"DicomPlain", ".dcm", 3000, 2000, "convert {ppm} BMP3:{bmp} && img2dcm -i BMP {bmp} {out}", nullptr,
     false},
    {"DicomRunLength", ".dcm", 3000, 2000,
     "convert {ppm} BMP3:{bmp} && img2dcm -i BMP {bmp} {tmp} && dcmcrle {tmp} {out}", nullptr, false},
    {"Emf", ".emf", 1500, 1500, nullptr, MakeEmf, false},
    {"Wmf", ".wmf", 1500, 1500, nullptr, MakeWmf, false},
    {"CameraRaw", ".raw", 2000, 1500, nullptr, MakeSensorDump, false},
    {"PostScript", ".ps", 3000, 2000, nullptr, nullptr, true},
    {"Pdf", ".pdf", 3000, 2000, nullptr, nullptr, true},
};

bool Loads(const TProgressRow& Row) {
  const std::string Ext = Row.Extension;
  return Ext != ".ps" && Ext != ".pdf";
}

std::string Filled(std::string Command, const std::string& Placeholder, const std::string& Value) {
  for (size_t At; (At = Command.find(Placeholder)) != std::string::npos;)
    Command.replace(At, Placeholder.size(), Value);
  return Command;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The clock a row's work is timed on.
using TClock = double (*)();

// The reports of one load or save, each with the time it came; a stop at the first past StopPast
// percent or StopAfter seconds of work (a format whose reports hold one percent until the end).
struct TReports {
  TZezudIdIO* IO = nullptr;
  TClock Clock = ThreadSeconds;
  double Start = 0;
  Integer StopPast = -1;
  double StopAfter = -1;
  size_t StopAtReport = 0;  // a stop at this report (counted from 1), when given
  std::vector<double> At;
  std::vector<Integer> Percents;
  double StoppedAt = -1;
  void Progress(TObject*, Integer Percent) {
    At.push_back(Clock());
    Percents.push_back(Percent);
    const bool Due = StopAtReport > 0 ? Percents.size() == StopAtReport
                                      : StopPast >= 0 && (Percent > StopPast ||
                                                          (StopAfter >= 0 && At.back() - Start >= StopAfter));
    if (StoppedAt < 0 && Due) {
      StoppedAt = At.back();
      IO->SetAborting(true);
    }
  }
};

struct TRun {
  double Whole = 0;       // seconds from the call to its return
  double Longest = 0;     // of the runs measured for it
  double LongestGap = 0;  // the longest stretch without a report, ends included
  size_t GapAfter = 0;    // how many reports came before it
  double AfterStop = 0;   // from the stop to the return
  double AfterWhole = 0;  // from the first report of 100 to the return
  bool Stopped = false;
  bool Aborting = false;
  std::vector<Integer> Percents;
};

TRun Measure(TZezudIdIO& IO, Integer StopPast, const std::function<void()>& Work,
             TClock Clock = ThreadSeconds, double StopAfter = -1, size_t StopAtReport = 0) {
  TReports Reports;
  Reports.IO = &IO;
  Reports.StopPast = StopPast;
  Reports.StopAfter = StopAfter;
  Reports.StopAtReport = StopAtReport;
  Reports.Clock = Clock;
  IO.SetOnProgress(TIEProgressEvent(&Reports, &TReports::Progress));
  const double Start = Reports.Start = Clock();
  Work();
  const double End = Clock();
  IO.SetOnProgress({});
  TRun Run;
  Run.Whole = End - Start;
  double Last = Start;
  for (size_t I = 0; I <= Reports.At.size(); ++I) {
    const double T = I < Reports.At.size() ? Reports.At[I] : End;
    if (T - Last > Run.LongestGap) {
      Run.LongestGap = T - Last;
      Run.GapAfter = I;
    }
    Last = T;
  }
  const auto Whole = std::find(Reports.Percents.begin(), Reports.Percents.end(), 100);
  if (Whole != Reports.Percents.end()) Run.AfterWhole = End - Reports.At[Whole - Reports.Percents.begin()];
  Run.Stopped = Reports.StoppedAt >= 0;
  Run.AfterStop = Run.Stopped ? End - Reports.StoppedAt : 0;
  Run.Aborting = IO.GetAborting();
  Run.Percents = std::move(Reports.Percents);
  return Run;
}

// A run whose longest stretch looks long is run again, up to three times, and the best kept: a one-off stall
// of the machine (memory first touched, a page cache miss) is no stretch the code leaves without a report.
// Its whole is the longer one's, the work as a first run meets it, to which the time after a stop is
// compared.
TRun Steadier(TZezudIdIO& IO, const std::function<void()>& Work, TClock Clock = ThreadSeconds) {
  TRun Better = Measure(IO, -1, Work, Clock);
  double Longest = Better.Whole;
  for (int Run = 1; Run < 3 && Better.LongestGap > MostShare / 2 * Better.Whole; ++Run) {
    TRun Next = Measure(IO, -1, Work, Clock);
    Longest = std::max(Longest, Next.Whole);
    if (Next.LongestGap / Next.Whole < Better.LongestGap / Better.Whole) Better = std::move(Next);
  }
  Better.Longest = Longest;
  return Better;
}

// A stop at a tenth of the work. One whose return looks late is run again, up to three times, and
// the quickest kept: as for Steadier, a one-off stall is no work the code goes on with after a stop.
TRun StoppedSteadier(TZezudIdIO& IO, const std::function<void()>& Work, const TRun& Whole,
                     TClock Clock = ThreadSeconds) {
  TRun Better = Measure(IO, 10, Work, Clock, Whole.Whole / 10);
  for (int Run = 1; Run < 3 && Better.AfterStop > MostShare / 2 * Whole.Longest; ++Run) {
    TRun Next = Measure(IO, 10, Work, Clock, Whole.Whole / 10);
    if (Next.Stopped && Next.AfterStop < Better.AfterStop) Better = std::move(Next);
  }
  return Better;
}

std::string Shown(const std::vector<Integer>& Percents) {
  std::string Out;
  for (Integer P : Percents) Out += (Out.empty() ? "" : " ") + std::to_string(P);
  return Out.size() > 300 ? Out.substr(0, 300) + "..." : Out;
}

// The whole run's reports: within 0 .. 100, never going back, none of its stretches longer than
// Most seconds (a share of the whole by default), and 100 said only once the work is about done.
void ExpectReportsThroughout(const TRun& Run, const char* What, double Most = -1) {
  SCOPED_TRACE(What);
  EXPECT_FALSE(Run.Aborting);
  const double Longest = Most >= 0 ? Most : MostShare * Run.Whole;
  EXPECT_LE(Run.LongestGap, Longest) << "longest stretch " << Run.LongestGap << " s of " << Run.Whole
                                     << " s, after report " << Run.GapAfter << " of " << Run.Percents.size()
                                     << ": " << Shown(Run.Percents);
  EXPECT_LE(Run.AfterWhole, Longest) << Run.AfterWhole << " s at 100 of " << Run.Whole
                                     << " s: " << Shown(Run.Percents);
  // The filter's reports go up to its 100; a component that reads frames adds its own share after.
  const auto Whole = std::find(Run.Percents.begin(), Run.Percents.end(), 100);
  EXPECT_TRUE(std::is_sorted(Run.Percents.begin(), Whole)) << Shown(Run.Percents);
  EXPECT_TRUE(std::all_of(Run.Percents.begin(), Run.Percents.end(), [](Integer P) {
    return P >= 0 && P <= 100;
  })) << Shown(Run.Percents);
}

void ExpectStoppedSoon(const TRun& Stopped, const TRun& Whole, const char* What) {
  SCOPED_TRACE(What);
  ASSERT_TRUE(Stopped.Stopped) << Shown(Stopped.Percents);
  EXPECT_TRUE(Stopped.Aborting);
  EXPECT_LE(Stopped.AfterStop, MostShare * Whole.Longest)
      << Stopped.AfterStop << " s after the stop, of " << Whole.Longest << " s in all; reports "
      << Shown(Stopped.Percents);
}

// Makes the row's file to load from Picture as File; the name of a tool it needs that is missing.
std::string MakeFileToLoad(const TProgressRow& Row, TIEBitmap& Picture, const TFolder& Folder,
                           const std::string& File) {
  if (Row.Command) {
    for (const char* Tool :
         {"convert", "tiffcp", "opj_compress", "JxrEncApp", "img2dcm", "dcmcrle", "cjpeg", "ppmtopgm"})
      if (std::string(Row.Command).find(Tool) != std::string::npos && !ToolPresent(Tool)) return Tool;
    const std::string Ppm = Folder.Path("source.ppm");
    WritePpm(Picture, Ppm);
    std::string Command = Filled(Row.Command, "{ppm}", Ppm);
    Command = Filled(Command, "{tif}", Folder.Path("source.tif"));
    Command = Filled(Command, "{bmp}", Folder.Path("source.bmp"));
    Command = Filled(Command, "{tmp}", Folder.Path("step" + std::string(Row.Extension)));
    Command = Filled(Command, "{out}", File);
    if (Command.find("tiffcp") != std::string::npos)
      Command = "convert " + Ppm + " -compress none " + Folder.Path("source.tif") + " && " + Command;
    EXPECT_EQ(std::system(Command.c_str()), 0) << Command;
  } else if (Row.Make) {
    Row.Make(Picture, File);
  }
  return {};
}

class ProgressReports : public testing::TestWithParam<TProgressRow> {
 protected:
  static void SetUpTestSuite() {
    IEFormatsInstall();
    IOLibraryInitialize();
  }
  static void TearDownTestSuite() { IOLibraryFinalize(); }
};

TEST_P(ProgressReports, ComeThroughoutAndAStopEndsTheWork) {
  const TProgressRow& Row = GetParam();
  TIEBitmap Picture;
  FillPhoto(Picture, Row.Width, Row.Height);
  TFolder Folder;
  const std::string File = Folder.Path(std::string("picture") + Row.Extension);

  const TClock Clock = Row.CodesInChild ? WallSeconds : ThreadSeconds;
  if (Row.Saved) {
    TZezudIdIO IO(nullptr);
    IO.SetAttachedIEBitmap(&Picture);
    const TRun Saved = Steadier(
        IO, [&] { IO.SaveToFile(Utf8ToUtf16(File)); }, Clock);
    ExpectReportsThroughout(Saved, "save", Row.ConvertsFirst ? 1.0 : -1);
    std::printf("%-16s save %.3f s, longest %.0f %%\n", Row.Name, Saved.Whole,
                100 * Saved.LongestGap / Saved.Whole);
    ASSERT_TRUE(std::filesystem::exists(File));

    // A stopped save leaves the file it was to replace, and nothing beside it.
    const std::string Old = Folder.Path(std::string("old") + Row.Extension);
    WriteBytes(Old, {'o', 'l', 'd'});
    const std::set<std::string> Before = Folder.Names();
    const TRun Stopped = StoppedSteadier(
        IO, [&] { IO.SaveToFile(Utf8ToUtf16(Old)); }, Saved, Clock);
    ExpectStoppedSoon(Stopped, Saved, "stopped save");
    std::printf("%-16s save stopped after %.0f %%\n", Row.Name, 100 * Stopped.AfterStop / Saved.Longest);
    EXPECT_EQ(ReadFileBytes(Old), (std::vector<Byte>{'o', 'l', 'd'}));
    EXPECT_EQ(Folder.Names(), Before);
  }
  if (!Loads(Row)) return;

  if (const std::string Missing = MakeFileToLoad(Row, Picture, Folder, File); !Missing.empty())
    GTEST_SKIP() << Missing << " is not installed";
  ASSERT_TRUE(std::filesystem::exists(File));

  TIEBitmap Read;
  TZezudIdIO IO(nullptr);
  IO.SetAttachedIEBitmap(&Read);
  const TRun Loaded = Steadier(
      IO, [&] { IO.LoadFromFile(Utf8ToUtf16(File)); }, Clock);
  ExpectReportsThroughout(Loaded, "load");
  EXPECT_GT(Read.GetWidth(), 0);
  const TRun Stopped = StoppedSteadier(
      IO, [&] { IO.LoadFromFile(Utf8ToUtf16(File)); }, Loaded, Clock);
  ExpectStoppedSoon(Stopped, Loaded, "stopped load");
  std::printf("%-16s load %.3f s, longest %.0f %%, after stop %.0f %%\n", Row.Name, Loaded.Whole,
              100 * Loaded.LongestGap / Loaded.Whole, 100 * Stopped.AfterStop / Loaded.Longest);
}

// A save and a load stopped at any of their reports (up to sixteen, spread over the whole) end
// stopped, and a stopped save leaves the file it was to replace. What a stopped coder keeps, or
// touches after it was freed, is what the sanitizer build's checks see: a stop that meets it only
// at some points of the work is caught at each of them here, whatever the machine's speed.
TEST_P(ProgressReports, AStopAtAnyReportEndsTheWorkCleanly) {
  const TProgressRow& Row = GetParam();
  TIEBitmap Picture;
  FillPhoto(Picture, std::max<Integer>(Row.Width / 8, 64), std::max<Integer>(Row.Height / 8, 64));
  TFolder Folder;
  const std::string File = Folder.Path(std::string("picture") + Row.Extension);
  TZezudIdIO IO(nullptr);
  // Work stopped at each report of Whole (the same work, not stopped) in turn; After checks what
  // each stopped run left.
  const auto StopAtEach = [&](const std::function<void()>& Whole, const std::function<void()>& Work,
                              const std::function<void()>& After) {
    // The last report is one of them: a save's comes before its file takes the old one's place.
    const size_t Reports = Measure(IO, -1, Whole).Percents.size();
    ASSERT_GT(Reports, 0u);
    std::vector<size_t> Points;
    for (size_t At = 1; At < Reports; At += std::max<size_t>(1, Reports / 16)) Points.push_back(At);
    Points.push_back(Reports);
    for (const size_t At : Points) {
      SCOPED_TRACE("stopped at report " + std::to_string(At) + " of " + std::to_string(Reports));
      const TRun Run = Measure(IO, -1, Work, ThreadSeconds, -1, At);
      // The child's work is heard as often as the caller looks, so a run may give fewer reports.
      if (!Run.Stopped && Row.CodesInChild) continue;
      EXPECT_TRUE(Run.Stopped);
      EXPECT_TRUE(Run.Aborting);
      After();
    }
  };
  if (Row.Saved) {
    IO.SetAttachedIEBitmap(&Picture);
    const std::string Old = Folder.Path(std::string("old") + Row.Extension);
    WriteBytes(Old, {'o', 'l', 'd'});
    // What the folder holds once the whole save wrote its file.
    std::set<std::string> Before = Folder.Names();
    Before.insert(std::filesystem::path(File).filename().string());
    StopAtEach([&] { IO.SaveToFile(Utf8ToUtf16(File)); }, [&] { IO.SaveToFile(Utf8ToUtf16(Old)); },
               [&] {
                 EXPECT_EQ(ReadFileBytes(Old), (std::vector<Byte>{'o', 'l', 'd'}));
                 EXPECT_EQ(Folder.Names(), Before);
               });
  }
  if (!Loads(Row)) return;
  if (const std::string Missing = MakeFileToLoad(Row, Picture, Folder, File); !Missing.empty())
    GTEST_SKIP() << Missing << " is not installed";
  TIEBitmap Read;
  IO.SetAttachedIEBitmap(&Read);
  const auto Load = [&] { IO.LoadFromFile(Utf8ToUtf16(File)); };
  StopAtEach(Load, Load, [] {});
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, ProgressReports, testing::ValuesIn(Rows),
                         [](const testing::TestParamInfo<TProgressRow>& Info) { return Info.param.Name; });

}  // namespace
