// Ordinary drawings a vector editor exported as EMF and WMF (tests/data/metafile/inkscape_*):
// paths, nested clip paths, text in five fonts, all in scaled units. Each file is loaded as the
// program loads a picture and compared with the editor's own rendering of that file and, for
// WMF, with a second player's (tests/data/metafile-references, where export.sh makes them all).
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

struct TDrawing {
  const char* Name;
  double AllowedPercent;
};

// Each drawing's bound: how far the two references of its WMF disagree (3 % for the flat shapes,
// 9-11 % for the map's thin strokes and the clipped stripes, whose edges round differently),
// plus a little.
constexpr TDrawing Drawings[] = {{"barchart", 7}, {"linechart", 6}, {"textpage", 7}, {"shapes", 5},
                                 {"clips", 12},   {"flow", 5},      {"map", 11}};

// Each export with each of its references.
struct TPairing {
  const char* File;
  const char* Reference;
};
constexpr TPairing Pairings[] = {{".emf", ".emf.png"}, {".wmf", ".wmf.png"}, {".wmf", ".wmf.libwmf.png"}};

std::u16string DataPath(const std::string& Folder, const std::string& Name) {
  return Utf8ToUtf16(TestDataPath(Folder + "/" + Name));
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
  for (const TDrawing& D : Drawings)
    for (const TPairing& P : Pairings) {
      const std::string File = std::string("inkscape_") + D.Name + P.File;
      const std::string Reference = std::string("inkscape_") + D.Name + P.Reference;
      SCOPED_TRACE(File + " against " + Reference);
      TZezudIdIO Drawing(nullptr);
      Drawing.SetBackground(clBtnFace);
      Drawing.LoadFromFile(DataPath("metafile", File));
      ASSERT_FALSE(Drawing.GetAborting());
      EXPECT_FALSE(Drawing.GetPartialLoad());
      TIEBitmap* Ours = Drawing.GetIEBitmap();
      if (SaveFolder) {
        Ours->RemoveAlphaChannel(false, 0);
        Drawing.SaveToFilePNG(Utf8ToUtf16(std::string(SaveFolder) + "/" + File + ".png"));
      }
      TZezudIdIO Theirs(nullptr);
      Theirs.LoadFromFile(DataPath("metafile-references", Reference));
      ASSERT_FALSE(Theirs.GetAborting());
      TIEBitmap* Picture = Theirs.GetIEBitmap();
      ASSERT_EQ(Picture->GetPixelFormat(), ie24RGB);
      ASSERT_EQ(Ours->GetWidth(), Picture->GetWidth());
      ASSERT_EQ(Ours->GetHeight(), Picture->GetHeight());
      EXPECT_LE(PercentOff(Ours, Picture), D.AllowedPercent);
    }
}

}  // namespace
