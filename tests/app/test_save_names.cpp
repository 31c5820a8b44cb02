// Every name the help lists for saving gives a file that other programs read as that format:
// ImageMagick's identify and the format's own tool (netpbm, Ghostscript, ...) are the judges.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include "AppTestSupport.h"
#include "platform/classes/Bitmap.h"
#include "platform/system/Files.h"
#include "platform/system/Format.h"
#include "platform/system/Paths.h"
#include "platform/system/Strings.h"
#include "tests/support/MissingParts.h"

namespace {

constexpr Integer ResultW = 300, ResultH = 120;  // wider than a WBMP may be

// Runs a shell command; all it wrote (stdout and stderr), and whether it ended 0.
struct TToolRun {
  std::string Output;
  bool Ok = false;
};
TToolRun RunTool(const std::string& Command) {
  TToolRun R;
  FILE* Pipe = popen(("(" + Command + ") 2>&1").c_str(), "r");
  if (Pipe == nullptr) return R;
  char Buffer[512];
  for (size_t N; (N = fread(Buffer, 1, sizeof Buffer, Pipe)) > 0;) R.Output.append(Buffer, N);
  R.Ok = pclose(Pipe) == 0;
  return R;
}

std::string FileBytes(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), {}};
}

std::string HelpSaveParagraph() {
  const std::string Help = HelpText();
  const std::size_t Start = Help.find("<b>Save result</b>");
  return Start == std::string::npos ? "" : Help.substr(Start, Help.find("</p>", Start) - Start);
}

struct TSaveCase {
  const char* Typed;
  const char* Written;
  const char* Identified;  // identify's name of the format
  Integer W, H;            // the size written; 0: the result's; -1: a page, no size
  const char* Tool;        // the format's own reader, checked with "command -v"
  const char* Check;       // its command, "@" standing for the file; its output names the size
};

// Every name of the help's list; a format's own tool decodes the file (to PNM for pamfile
// where it can, which then says the size).
const TSaveCase SaveCases[] = {
    {"r.jpg", "r.jpg", "JPEG", 0, 0, "jpegtopnm", "jpegtopnm @ | pamfile"},
    {"r.jpeg", "r.jpeg", "JPEG", 0, 0, "jpegtopnm", "jpegtopnm @ | pamfile"},
    {"r.png", "r.png", "PNG", 0, 0, "pngtopam", "pngtopam @ | pamfile"},
    {"r.bmp", "r.bmp", "BMP3", 0, 0, "bmptopnm", "bmptopnm @ | pamfile"},
    {"r.gif", "r.gif", "GIF", 0, 0, "giftopnm", "giftopnm @ | pamfile"},
    {"r.tif", "r.tif", "TIFF", 0, 0, "tifftopnm", "tifftopnm @ | pamfile"},
    {"r.tiff", "r.tiff", "TIFF", 0, 0, "tifftopnm", "tifftopnm @ | pamfile"},
    {"r.pcx", "r.pcx", "PCX", 0, 0, "pcxtoppm", "pcxtoppm @ | pamfile"},
    {"r.tga", "r.tga", "TGA", 0, 0, "tgatoppm", "tgatoppm @ | pamfile"},
    {"r.psd", "r.psd", "PSD", 0, 0, "", ""},
    {"r.jp2", "r.jp2", "JP2", 0, 0, "opj_decompress",
     "opj_decompress -quiet -i @ -o @.pnm >/dev/null && pamfile @.pnm"},
    {"r.j2k", "r.j2k", "J2K", 0, 0, "opj_decompress",
     "opj_decompress -quiet -i @ -o @.pnm >/dev/null && pamfile @.pnm"},
    // ImageMagick has no HD Photo reader: the reference decoder alone judges.
    {"r.hdp", "r.hdp", "", 0, 0, "JxrDecApp",
     "JxrDecApp -i @ -o @.bmp >/dev/null && bmptopnm @.bmp | pamfile"},
    {"r.wdp", "r.wdp", "", 0, 0, "JxrDecApp",
     "JxrDecApp -i @ -o @.bmp >/dev/null && bmptopnm @.bmp | pamfile"},
    {"r.ppm", "r.ppm", "PPM", 0, 0, "pamfile", "ppmtopgm @ >/dev/null && pamfile @"},
    // The bitmap and greymap tools refuse a colour pixmap.
    {"r.pgm", "r.pgm", "PGM", 0, 0, "pgmtopbm", "pgmtopbm @ >/dev/null && pamfile @"},
    {"r.pbm", "r.pbm", "PBM", 0, 0, "pbmtoxbm", "pbmtoxbm @ >/dev/null && pamfile @"},
    // Made smaller to at most 255 a side, keeping the proportions; the icon is 64 x 64.
    {"r.wbmp", "r.wbmp", "WBMP", 255, 102, "wbmptopbm", "wbmptopbm @ | pamfile"},
    {"r.ico", "r.ico", "ICO", 64, 64, "winicontoppm", "winicontoppm @ | pamfile"},
    // A page; Ghostscript reads it (ImageMagick is commonly not allowed to).
    {"r.ps", "r.ps", "PS", -1, -1, "gs", "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage @ && echo read"},
    {"r.pdf", "r.pdf", "PDF", -1, -1, "gs",
     "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage @ && echo read"},
    // The names the library does not write as they say: JPEG under ".jpg".
    {"r.eps", "r.eps.jpg", "JPEG", 0, 0, "jpegtopnm", "jpegtopnm @ | pamfile"},
    {"r.emf", "r.emf.jpg", "JPEG", 0, 0, "jpegtopnm", "jpegtopnm @ | pamfile"},
    {"r.wmf", "r.wmf.jpg", "JPEG", 0, 0, "jpegtopnm", "jpegtopnm @ | pamfile"},
    {"r.xyz", "r.xyz.jpg", "JPEG", 0, 0, "jpegtopnm", "jpegtopnm @ | pamfile"},
    {"r", "r.jpg", "JPEG", 0, 0, "jpegtopnm", "jpegtopnm @ | pamfile"},
};

// The extension of a case, lower case with its dot; "" without one.
std::string CaseExtension(const TSaveCase& C) {
  return LowerCase(ExtractFileExt(C.Typed));
}

std::string Replaced(std::string Text, const std::string& Path) {
  for (std::size_t At = Text.find('@'); At != std::string::npos; At = Text.find('@', At + Path.size()))
    Text.replace(At, 1, "'" + Path + "'");
  return Text;
}

class TSaveNamesTest : public TMosaicTest {
 protected:
  void SetUp() override {
    TMosaicTest::SetUp();
    // Left half lighter than the right, each a colour of its own: grey and black-and-white
    // files keep the halves apart.
    auto Picture = MakeBitmap(ResultW, ResultH, [](Integer X, Integer) {
      return X < ResultW / 2 ? Rgb(200, 100, 50) : Rgb(50, 60, 110);
    });
    ResultBitmap->Assign(Picture.get());
  }
  std::string SaveAs(const std::string& Name) {
    TDialogAnswers Answers;
    Answers.FileName = ResultsDir + "/" + Name;
    Form->SaveResult(Form->SaveBtn);
    return ToNativePath(ResultsDir + "/" + Name);
  }
};

}  // namespace

// The table is the help's list: every extension it names, every format it names by name.
TEST(SaveNames, TheTableIsTheHelpsList) {
  const std::string Help = HelpSaveParagraph();
  ASSERT_FALSE(Help.empty());
  std::set<std::string> Listed, Cases;
  const std::regex Extension("[\\s(]\\.([a-z0-9]+)");
  for (auto It = std::sregex_iterator(Help.begin(), Help.end(), Extension); It != std::sregex_iterator();
       ++It)
    Listed.insert("." + (*It)[1].str());
  for (const TSaveCase& C : SaveCases) Cases.insert(CaseExtension(C));
  for (const std::string& E : Listed) EXPECT_TRUE(Cases.count(E)) << E << " is in the help, not in the table";
  for (const std::string& E : Cases) {
    if (E.empty() || E == ".xyz") continue;  // the help's "without an extension" and "any other"
    const bool Named = Listed.count(E) || Help.find(UpperCase(E.substr(1))) != std::string::npos;
    EXPECT_TRUE(Named) << E << " is in the table, not in the help";
  }
}

TEST_F(TSaveNamesTest, EveryNameTheHelpListsIsReadAsThatFormatByOtherPrograms) {
  const bool HaveIdentify = ToolsPresentOrCiFails({"identify"});
  std::string Skipped;
  for (const TSaveCase& C : SaveCases) {
    SCOPED_TRACE(C.Typed);
    SaveAs(C.Typed);
    const std::string Path = ToNativePath(ResultsDir + "/" + C.Written);
    ASSERT_TRUE(FileExists(Path));
    if (std::string(C.Typed) != C.Written) {
      EXPECT_FALSE(FileExists(ToNativePath(ResultsDir + "/" + C.Typed)));
    }
    const Integer W = C.W == 0 ? ResultW : C.W, H = C.H == 0 ? ResultH : C.H;
    if (HaveIdentify && *C.Identified) {
      const TToolRun Id = RunTool("identify -format '%m %w %h\\n' '" + Path + "'");
      // Formats ImageMagick is not allowed to read, or has no reader for, are left to their tool.
      if (Id.Output.find("security policy") != std::string::npos) {
        Skipped += std::string(" identify:") + C.Typed;
      } else if (C.W < 0) {
        EXPECT_EQ(Id.Output.substr(0, Id.Output.find(' ')), C.Identified) << Id.Output;
      } else {
        EXPECT_EQ(Id.Output, Format("%s %d %d\n", {std::string(C.Identified), W, H}));
      }
    }
    if (!*C.Tool) continue;
    if (!ToolsPresentOrCiFails({C.Tool})) {
      Skipped += std::string(" ") + C.Tool + ":" + C.Typed;
      continue;
    }
    const TToolRun Check = RunTool(Replaced(C.Check, Path));
    EXPECT_TRUE(Check.Ok) << Check.Output;
    if (C.W < 0) {
      EXPECT_EQ(Check.Output, "read\n");
    } else {
      EXPECT_NE(Check.Output.find(Format("raw, %d by %d", {W, H})), std::string::npos) << Check.Output;
    }
  }
  if (!Skipped.empty()) std::printf("not checked:%s\n", Skipped.c_str());
}

// A source of one pixel leaves an empty result: no name writes it, every name gets the one
// message before a name is asked for (so never an old file's overwrite question), an old file of
// that name is left as it was and none is made.
TEST_F(TSaveNamesTest, AnEmptyResultIsWrittenUnderNoNameAndSaysSo) {
  LoadUniform(1, 1, Rgb(10, 20, 30));
  ASSERT_EQ(ResultBitmap->GetWidth() * ResultBitmap->GetHeight(), 0);
  const std::string Old = "the old file";
  for (const bool Present : {false, true}) {
    for (const TSaveCase& C : SaveCases) {
      SCOPED_TRACE(std::string(C.Typed) + (Present ? ", old file present" : ""));
      const std::string Typed = ToNativePath(ResultsDir + "/" + C.Typed);
      const std::string Written = ToNativePath(ResultsDir + "/" + C.Written);
      DeleteFile(Typed);
      DeleteFile(Written);
      if (Present) std::ofstream(Written, std::ios::binary) << Old;
      TDialogAnswers Answers;
      Answers.FileName = ResultsDir + "/" + C.Typed;
      // As a click on the button runs it: what the save raises is shown as a message.
      try {
        Form->SaveResult(Form->SaveBtn);
      } catch (...) {
        Application->HandleException(Form.get());
      }
      EXPECT_EQ(Answers.Messages, std::vector<std::string>{"The result is empty: there is nothing to save."});
      EXPECT_EQ(Answers.FileDialogs, 0);
      EXPECT_EQ(Answers.Overwrites, 0);
      if (Present) {
        EXPECT_EQ(FileBytes(Written), Old);
      } else {
        EXPECT_FALSE(FileExists(Written));
      }
      if (Typed != Written) {
        EXPECT_FALSE(FileExists(Typed));
      }
    }
  }
}

TEST_F(TSaveNamesTest, PbmIsBlackAndWhiteAtTheMeanAndPgmIsGrey) {
  // Both halves are darker than mid-grey: only a threshold at the picture's own mean keeps the
  // lighter one white.
  TBitmap Back;
  LoadPictureFile(SaveAs("bw.pbm"), &Back);
  ASSERT_EQ(Back.GetWidth(), ResultW);
  EXPECT_EQ(PixelAt(&Back, 10, 10), clWhite);
  EXPECT_EQ(PixelAt(&Back, ResultW - 10, ResultH - 10), clBlack);
  LoadPictureFile(SaveAs("grey.pgm"), &Back);
  ASSERT_EQ(Back.GetWidth(), ResultW);
  const TColor Left = PixelAt(&Back, 10, 10), Right = PixelAt(&Back, ResultW - 10, 10);
  for (const TColor C : {Left, Right}) {
    EXPECT_EQ(C & 255, (C >> 8) & 255);
    EXPECT_EQ(C & 255, (C >> 16) & 255);
  }
  EXPECT_GT(Left & 255, Right & 255);
}
