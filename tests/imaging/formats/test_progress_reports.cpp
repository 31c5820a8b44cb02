// Every format the program reads or writes, loaded and saved through the component from a picture
// large enough that the work takes a while: the listener hears of it throughout (no stretch of the
// work without a report is more than a quarter of the whole, from the start to the first report and
// from the last to the end included), and a stop at the first report past a tenth ends the work
// within another quarter, stays said, and a stopped save leaves the file it was to replace as it
// was. Smaller pictures are stopped at each of their reports in turn, for what a stop at one point
// of the work leaves behind.
// The work is judged as each format counts it in its reports (rows, bytes, tiles, records, bands),
// never in seconds, and the platform's clock stands still meanwhile: reports that come every so
// often (a confined child's waits, a coder's reports at a steady pace) do not come at all, so what
// is heard, and where a stop lands, is the same on a machine of any speed. Files to load come from
// other programs where their layout decides how a reader works (interlaced, progressive, tiled, one
// strip, run-length coded).
#include <gtest/gtest.h>

#include <algorithm>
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
#include "platform/system/Clock.h"
#include "platform/system/Strings.h"
#include "tests/imaging/formats/CameraRawEntryTestSupport.h"
#include "tests/imaging/formats/FormatsTestSupport.h"
#include "tests/support/MissingParts.h"
#include "tests/support/ReportWork.h"
#include "tests/support/ThreadSeconds.h"
#include "tests/support/UnderSanitizer.h"

namespace {

// No work after a stop may be more than this share of the work.
constexpr double MostShare = 0.25;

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
  // The longest stretch without a report, in percent of the work, where the format's reports are
  // fixed at stages rather than counted.
  Integer MostStretch = 25;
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
    {"Wbmp", ".wbmp", 4000, 3000},
    {"Pcx", ".pcx", 3000, 2000},
    {"Dcx", ".dcx", 3000, 2000},
    {"TgaRunLength", ".tga", 3000, 2000, "convert {ppm} -compress RLE {out}"},
    // The GIF filter reports 30 and 70 at fixed stages: a load says 30 once the frame's header is
    // read, and a save 70 once the header is written and 100 once the rows are coded.
    {"Gif", ".gif", 1500, 1000, nullptr, nullptr, true, 40},
    {"GifInterlaced", ".gif", 1500, 1000, "convert {ppm} -posterize 6 -interlace GIF {out}", nullptr, true,
     40},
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
     "convert {ppm} -compress none {tif} && JxrEncApp -i {tif} -o {out} -q 1 >/dev/null"},
    {"HdpLarge", ".wdp", 6400, 4400,
     "convert {ppm} -compress none {tif} && JxrEncApp -i {tif} -o {out} -q 1 >/dev/null"},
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

// The reports of one load or save: the percent of each, and a stop at the first past StopPast
// percent, or at report StopAtReport (counted from 1) when given.
struct TReports {
  TZezudIdIO* IO = nullptr;
  Integer StopPast = -1;
  size_t StopAtReport = 0;
  std::vector<Integer> Percents;
  size_t StoppedAt = 0;  // the report the stop came at (counted from 1), 0 without one
  void Progress(TObject*, Integer Percent) {
    Percents.push_back(Percent);
    const bool Due = StopAtReport > 0 ? Percents.size() == StopAtReport : StopPast >= 0 && Percent > StopPast;
    if (StoppedAt == 0 && Due) {
      StoppedAt = Percents.size();
      IO->SetAborting(true);
    }
  }
};

struct TRun {
  TReportWork Work;    // in percent of the work, as the format counts it
  double Seconds = 0;  // processor time, for the record only
  bool Stopped = false;
  bool Aborting = false;
  Integer StoppedAtPercent = 0;
  Integer MostAfterStop = 0;  // the most work said after the stop
  std::vector<Integer> Percents;
};

TRun Measure(TZezudIdIO& IO, Integer StopPast, const std::function<void()>& Work, size_t StopAtReport = 0) {
  TReports Reports;
  Reports.IO = &IO;
  Reports.StopPast = StopPast;
  Reports.StopAtReport = StopAtReport;
  IO.SetOnProgress(TIEProgressEvent(&Reports, &TReports::Progress));
  const double Start = ThreadSeconds();
  Work();
  TRun Run;
  Run.Seconds = ThreadSeconds() - Start;
  IO.SetOnProgress({});
  for (const Integer Percent : Reports.Percents) Run.Work.Report(Percent);
  Run.Stopped = Reports.StoppedAt > 0;
  if (Run.Stopped) {
    Run.StoppedAtPercent = Run.MostAfterStop = Reports.Percents[Reports.StoppedAt - 1];
    // The component ends every work it ran, stopped or not, by saying 100: that is no work.
    size_t End = Reports.Percents.size();
    if (End > Reports.StoppedAt && Reports.Percents.back() == 100) --End;
    for (size_t I = Reports.StoppedAt; I < End; ++I)
      Run.MostAfterStop = std::max(Run.MostAfterStop, Reports.Percents[I]);
  }
  Run.Aborting = IO.GetAborting();
  Run.Percents = std::move(Reports.Percents);
  return Run;
}

std::string Shown(const std::vector<Integer>& Percents) {
  std::string Out;
  for (Integer P : Percents) Out += (Out.empty() ? "" : " ") + std::to_string(P);
  return Out.size() > 300 ? Out.substr(0, 300) + "..." : Out;
}

// The whole run's reports: within 0 .. 100, never going back, and no stretch of the work without
// one longer than Most percent of it.
void ExpectReportsThroughout(const TRun& Run, const char* What, Integer Most) {
  SCOPED_TRACE(What);
  EXPECT_FALSE(Run.Aborting);
  EXPECT_LE(Run.Work.LongestStretchShare(), Most / 100.0) << Shown(Run.Percents);
  // The filter's reports go up to its 100; a component that reads frames adds its own share after.
  const auto Whole = std::find(Run.Percents.begin(), Run.Percents.end(), 100);
  EXPECT_TRUE(std::is_sorted(Run.Percents.begin(), Whole)) << Shown(Run.Percents);
  EXPECT_TRUE(std::all_of(Run.Percents.begin(), Run.Percents.end(), [](Integer P) {
    return P >= 0 && P <= 100;
  })) << Shown(Run.Percents);
}

// Stopped where it was asked, said so, and no more than another quarter of the work told after.
void ExpectStoppedSoon(const TRun& Stopped, const char* What) {
  SCOPED_TRACE(What);
  ASSERT_TRUE(Stopped.Stopped) << Shown(Stopped.Percents);
  EXPECT_TRUE(Stopped.Aborting);
  EXPECT_LE(Stopped.MostAfterStop - Stopped.StoppedAtPercent, 100 * MostShare)
      << "stopped at " << Stopped.StoppedAtPercent << ": " << Shown(Stopped.Percents);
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
  // Where the reports come is counted work, judged alike in every build, and the plain build judges
  // it at full size; what only the sanitizers catch (a coder's memory faults) the same paths show at
  // half the sides, and the stops at every report below at an eighth. Full size took them minutes.
  // Pictures of 2048 columns or fewer keep their size: the JPEG 2000 save's tiles of 512 need four
  // across to report every quarter.
  const Integer Shrink = UnderAddressSanitizer && Row.Width > 2048 ? 2 : 1;
  FillPhoto(Picture, Row.Width / Shrink, Row.Height / Shrink);
  TFolder Folder;
  const std::string File = Folder.Path(std::string("picture") + Row.Extension);
  TFakeClock StillClock;
  SetClockSource(&StillClock);

  if (Row.Saved) {
    TZezudIdIO IO(nullptr);
    IO.SetAttachedIEBitmap(&Picture);
    const TRun Saved = Measure(IO, -1, [&] { IO.SaveToFile(Utf8ToUtf16(File)); });
    ExpectReportsThroughout(Saved, "save", Row.MostStretch);
    std::printf("%-16s save %.3f s, %zu reports, longest %.0f %%\n", Row.Name, Saved.Seconds,
                Saved.Percents.size(), 100 * Saved.Work.LongestStretchShare());
    ASSERT_TRUE(std::filesystem::exists(File));

    // A stopped save leaves the file it was to replace, and nothing beside it.
    const std::string Old = Folder.Path(std::string("old") + Row.Extension);
    WriteBytes(Old, {'o', 'l', 'd'});
    const std::set<std::string> Before = Folder.Names();
    const TRun Stopped = Measure(IO, 10, [&] { IO.SaveToFile(Utf8ToUtf16(Old)); });
    ExpectStoppedSoon(Stopped, "stopped save");
    EXPECT_EQ(ReadFileBytes(Old), (std::vector<Byte>{'o', 'l', 'd'}));
    EXPECT_EQ(Folder.Names(), Before);
  }
  if (!Loads(Row)) return;

  if (const std::string Missing = MakeFileToLoad(Row, Picture, Folder, File); !Missing.empty())
    MISSING_PART(NameTool(Missing));
  ASSERT_TRUE(std::filesystem::exists(File));

  TIEBitmap Read;
  TZezudIdIO IO(nullptr);
  IO.SetAttachedIEBitmap(&Read);
  const auto Load = [&] { IO.LoadFromFile(Utf8ToUtf16(File)); };
  const TRun Loaded = Measure(IO, -1, Load);
  ExpectReportsThroughout(Loaded, "load", Row.MostStretch);
  EXPECT_GT(Read.GetWidth(), 0);
  ExpectStoppedSoon(Measure(IO, 10, Load), "stopped load");
  std::printf("%-16s load %.3f s, %zu reports, longest %.0f %%\n", Row.Name, Loaded.Seconds,
              Loaded.Percents.size(), 100 * Loaded.Work.LongestStretchShare());
}

// A save and a load stopped at any of their reports (up to sixteen, spread over the whole) end
// stopped, and a stopped save leaves the file it was to replace. What a stopped coder keeps, or
// touches after it was freed, is what the sanitizer build's checks see: a stop that meets it only
// at some points of the work is caught at each of them here. The clock stands still, so the
// reports, and the points the stops land at, are the same on a machine of any speed.
TEST_P(ProgressReports, AStopAtAnyReportEndsTheWorkCleanly) {
  const TProgressRow& Row = GetParam();
  TFakeClock StillClock;
  SetClockSource(&StillClock);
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
      const TRun Run = Measure(IO, -1, Work, At);
      EXPECT_TRUE(Run.Stopped) << Shown(Run.Percents);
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
    MISSING_PART(NameTool(Missing));
  TIEBitmap Read;
  IO.SetAttachedIEBitmap(&Read);
  const auto Load = [&] { IO.LoadFromFile(Utf8ToUtf16(File)); };
  StopAtEach(Load, Load, [] {});
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, ProgressReports, testing::ValuesIn(Rows),
                         [](const testing::TestParamInfo<TProgressRow>& Info) { return Info.param.Name; });

}  // namespace
