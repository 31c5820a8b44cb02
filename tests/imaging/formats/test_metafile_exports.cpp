// Ordinary drawings exported as EMF and WMF by a vector editor (tests/data/metafile-inkscape,
// made by its make-svgs.py and export.sh): paths, nested clip paths, text in five fonts, all in
// scaled units. Each file is loaded as the program loads a picture and compared with the
// editor's own rendering of that file and, for WMF, with a second player's.
//
// The program draws a metafile over its view's background, the button face, and keeps what the
// metafile paints. Every export paints a white page first, as the references are drawn on
// white, so a drawing that leaves the page unpainted differs from them.
//
// A pixel counts as wrong when its red, green or blue is off by more than 48 levels. The
// references antialias and this player does not, so the pixels along edges and thin strokes
// differ however right the drawing is: each file's bound is that allowance, taken from how far
// the two references of the same WMF disagree.
//
// With TILVAROK_SAVE_EXPORT_DRAWINGS set to a folder, the test writes its drawing of each file
// there as <file>.png, for looking at or comparing with other tools.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "imaging/core/iebitmap.h"
#include "imaging/formats/ieformats.h"
#include "imaging/io/iefileformats.h"
#include "imaging/io/zezudidio.h"
#include "platform/system/Strings.h"
#include "tests/imaging/formats/FormatsTestSupport.h"

namespace {

struct TExport {
  const char* File;
  const char* Reference;
  double AllowedPercent;
};

// Each drawing's bound: how far the two references of its WMF disagree (3 % for the flat shapes,
// 9-11 % for the map's thin strokes and the clipped stripes, whose edges round differently),
// plus a little.
// clang-format off
constexpr TExport Exports[] = {
    {"barchart.emf",  "barchart.emf.png",         7},
    {"barchart.wmf",  "barchart.wmf.png",         7},
    {"barchart.wmf",  "barchart.wmf.libwmf.png",  7},
    {"linechart.emf", "linechart.emf.png",        6},
    {"linechart.wmf", "linechart.wmf.png",        6},
    {"linechart.wmf", "linechart.wmf.libwmf.png", 6},
    {"textpage.emf",  "textpage.emf.png",         7},
    {"textpage.wmf",  "textpage.wmf.png",         7},
    {"textpage.wmf",  "textpage.wmf.libwmf.png",  7},
    {"shapes.emf",    "shapes.emf.png",           5},
    {"shapes.wmf",    "shapes.wmf.png",           5},
    {"shapes.wmf",    "shapes.wmf.libwmf.png",    5},
    {"clips.emf",     "clips.emf.png",            12},
    {"clips.wmf",     "clips.wmf.png",            12},
    {"clips.wmf",     "clips.wmf.libwmf.png",     12},
    {"flow.emf",      "flow.emf.png",             5},
    {"flow.wmf",      "flow.wmf.png",             5},
    {"flow.wmf",      "flow.wmf.libwmf.png",      5},
    {"map.emf",       "map.emf.png",              11},
    {"map.wmf",       "map.wmf.png",              11},
    {"map.wmf",       "map.wmf.libwmf.png",       11},
};
// clang-format on

std::u16string ExportPath(const std::string& Name) {
  return Utf8ToUtf16(TestDataPath("metafile-inkscape/" + Name));
}

// The per cent of pixels whose red, green or blue differ by more than 48 levels; both are
// 24-bit pictures of one size.
double PercentOff(TIEBitmap* A, TIEBitmap* B) {
  constexpr int Levels = 48;
  const Integer W = A->GetWidth(), H = A->GetHeight();
  Int64 Off = 0;
  for (Integer Y = 0; Y < H; ++Y) {
    const auto* PA = static_cast<const Byte*>(A->GetScanline(Y));
    const auto* PB = static_cast<const Byte*>(B->GetScanline(Y));
    for (Integer I = 0; I < W * 3; I += 3)
      Off += std::abs(PA[I] - PB[I]) > Levels || std::abs(PA[I + 1] - PB[I + 1]) > Levels ||
             std::abs(PA[I + 2] - PB[I + 2]) > Levels;
  }
  return 100.0 * static_cast<double>(Off) / (static_cast<double>(W) * H);
}

class MetafileExports : public ::testing::Test {
 protected:
  void SetUp() override {
    IEFormatsInstall();
    InitFileFormats();
  }
  void TearDown() override { FreeFileFormats(); }
};

TEST_F(MetafileExports, DrawnAsTheirMakerDrawsThem) {
  const char* SaveFolder = std::getenv("TILVAROK_SAVE_EXPORT_DRAWINGS");
  for (const TExport& E : Exports) {
    SCOPED_TRACE(std::string(E.File) + " against " + E.Reference);
    TZezudIdIO Drawing(nullptr);
    Drawing.SetBackground(clBtnFace);
    Drawing.LoadFromFile(ExportPath(E.File));
    ASSERT_FALSE(Drawing.GetAborting());
    EXPECT_FALSE(Drawing.GetPartialLoad());
    TIEBitmap* Ours = Drawing.GetIEBitmap();
    if (SaveFolder) {
      Ours->RemoveAlphaChannel(false, 0);
      Drawing.SaveToFilePNG(Utf8ToUtf16(std::string(SaveFolder) + "/" + E.File + ".png"));
    }
    TZezudIdIO Reference(nullptr);
    Reference.LoadFromFile(ExportPath(E.Reference));
    ASSERT_FALSE(Reference.GetAborting());
    TIEBitmap* Theirs = Reference.GetIEBitmap();
    ASSERT_EQ(Theirs->GetPixelFormat(), ie24RGB);
    ASSERT_EQ(Ours->GetWidth(), Theirs->GetWidth());
    ASSERT_EQ(Ours->GetHeight(), Theirs->GetHeight());
    EXPECT_LE(PercentOff(Ours, Theirs), E.AllowedPercent);
  }
}

}  // namespace
