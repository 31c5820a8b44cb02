// Ordinary drawings a vector editor exported as EMF and WMF (tests/data/metafile/inkscape_*):
// paths, nested clip paths, text in five fonts (as outlines), all in scaled units. Each file is
// loaded as the program loads a picture and compared with the editor's own rendering of that
// file and, for WMF, with a second player's (tests/data/metafile-references, where export.sh
// makes them all).
//
// The references are drawn on white, and so is ours: the component's background is set white
// (the program's view has the button face). The picture's frame reaches a pixel or two past the
// page each export paints, and those pixels show the background.
//
// A pixel counts as wrong when its red, green or blue is off by more than 48 levels. The
// references antialias and this player does not, so pixels along edges and thin strokes differ
// however right the drawing is. Each pairing has two bounds: on all pixels, as far as the two
// references of the same WMF disagree or a right drawing differs (the map's 0.8 px strokes are a
// seventh of its pixels), and on the pixels away from the reference's edges, where its 3 x 3
// neighbourhood spans at most 48 levels, which a right drawing matches but for the second
// player's own 2 px shift of the clipped stripes.
//
// With TILVAROK_SAVE_EXPORT_DRAWINGS set to a folder, the test writes its drawing of each file
// there as <file>.png, for looking at or comparing with other tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "imaging/core/iebitmap.h"
#include "imaging/formats/ieformats.h"
#include "imaging/io/iefileformats.h"
#include "imaging/io/zezudidio.h"
#include "platform/system/Strings.h"
#include "tests/imaging/formats/FormatsTestSupport.h"

namespace {

// An export, a reference and the per cent of wrong pixels allowed, in all and away from edges.
struct TExportPairing {
  const char* File;
  const char* Reference;
  double AllowedPercent;
  double AllowedAwayFromEdges;
};

// clang-format off
constexpr TExportPairing ExportPairings[] = {
    {"barchart.emf",  "barchart.emf.png",         6,  1},
    {"barchart.wmf",  "barchart.wmf.png",         6,  1},
    {"barchart.wmf",  "barchart.wmf.libwmf.png",  6,  1},
    {"linechart.emf", "linechart.emf.png",        5,  1},
    {"linechart.wmf", "linechart.wmf.png",        5,  1},
    {"linechart.wmf", "linechart.wmf.libwmf.png", 9,  1},  // its grid lines are 2 px wide
    {"textpage.emf",  "textpage.emf.png",         7,  1},
    {"textpage.wmf",  "textpage.wmf.png",         7,  1},
    {"textpage.wmf",  "textpage.wmf.libwmf.png",  7,  1},
    {"shapes.emf",    "shapes.emf.png",           5,  1},
    {"shapes.wmf",    "shapes.wmf.png",           5,  1},
    {"shapes.wmf",    "shapes.wmf.libwmf.png",    5,  1},
    {"clips.emf",     "clips.emf.png",            3,  1},
    {"clips.wmf",     "clips.wmf.png",            3,  1},
    {"clips.wmf",     "clips.wmf.libwmf.png",     12, 7},
    {"flow.emf",      "flow.emf.png",             4,  1},
    {"flow.wmf",      "flow.wmf.png",             4,  1},
    {"flow.wmf",      "flow.wmf.libwmf.png",      4,  1},
    {"map.emf",       "map.emf.png",              15, 1},
    {"map.wmf",       "map.wmf.png",              15, 1},
    {"map.wmf",       "map.wmf.libwmf.png",       11, 1},
    // Dashed strokes of geometric pens (EMF only: WMF's wide dashed pens draw solid).
    {"dashes.emf",    "dashes.emf.png",           4,  0.5},
};
// clang-format on

std::u16string ExportDataPath(const std::string& Folder, const std::string& Name) {
  return Utf8ToUtf16(TestDataPath(Folder + "/" + Name));
}

struct TExportDifference {
  double Percent;               // of all pixels, wrong
  double PercentAwayFromEdges;  // of all pixels, wrong where the reference has no edge
};

bool PixelsDiffer(const Byte* A, const Byte* B) {
  constexpr int Levels = 48;
  return std::abs(A[0] - B[0]) > Levels || std::abs(A[1] - B[1]) > Levels || std::abs(A[2] - B[2]) > Levels;
}

// Whether the reference's 3 x 3 neighbourhood of (X, Y) spans more than 48 levels in a channel.
bool OnReferenceEdge(TIEBitmap* Reference, Integer X, Integer Y) {
  const Integer W = Reference->GetWidth(), H = Reference->GetHeight();
  Byte Low[3] = {255, 255, 255}, High[3] = {0, 0, 0};
  for (Integer R = std::max(Y - 1, 0); R <= std::min(Y + 1, H - 1); ++R) {
    const auto* Row = static_cast<const Byte*>(Reference->GetScanline(R));
    for (Integer C = std::max(X - 1, 0); C <= std::min(X + 1, W - 1); ++C)
      for (int K = 0; K < 3; ++K) {
        Low[K] = std::min(Low[K], Row[C * 3 + K]);
        High[K] = std::max(High[K], Row[C * 3 + K]);
      }
  }
  return High[0] - Low[0] > 48 || High[1] - Low[1] > 48 || High[2] - Low[2] > 48;
}

// Both are 24-bit pictures of one size.
TExportDifference CompareWithReference(TIEBitmap* Ours, TIEBitmap* Reference) {
  const Integer W = Ours->GetWidth(), H = Ours->GetHeight();
  Int64 Wrong = 0, WrongAwayFromEdges = 0;
  for (Integer Y = 0; Y < H; ++Y) {
    const auto* A = static_cast<const Byte*>(Ours->GetScanline(Y));
    const auto* B = static_cast<const Byte*>(Reference->GetScanline(Y));
    for (Integer X = 0; X < W; ++X)
      if (PixelsDiffer(A + X * 3, B + X * 3)) {
        ++Wrong;
        WrongAwayFromEdges += !OnReferenceEdge(Reference, X, Y);
      }
  }
  const double Pixels = static_cast<double>(W) * H;
  return {100.0 * static_cast<double>(Wrong) / Pixels,
          100.0 * static_cast<double>(WrongAwayFromEdges) / Pixels};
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
  for (const TExportPairing& P : ExportPairings) {
    const std::string File = std::string("inkscape_") + P.File;
    const std::string Reference = std::string("inkscape_") + P.Reference;
    SCOPED_TRACE(File + " against " + Reference);
    TZezudIdIO Drawing(nullptr);
    Drawing.SetBackground(clWhite);
    Drawing.LoadFromFile(ExportDataPath("metafile", File));
    ASSERT_FALSE(Drawing.GetAborting());
    EXPECT_FALSE(Drawing.GetPartialLoad());
    TIEBitmap* Ours = Drawing.GetIEBitmap();
    if (SaveFolder) {
      Ours->RemoveAlphaChannel(false, 0);
      Drawing.SaveToFilePNG(Utf8ToUtf16(std::string(SaveFolder) + "/" + File + ".png"));
    }
    TZezudIdIO Theirs(nullptr);
    Theirs.LoadFromFile(ExportDataPath("metafile-references", Reference));
    ASSERT_FALSE(Theirs.GetAborting());
    TIEBitmap* Picture = Theirs.GetIEBitmap();
    ASSERT_EQ(Picture->GetPixelFormat(), ie24RGB);
    ASSERT_EQ(Ours->GetWidth(), Picture->GetWidth());
    ASSERT_EQ(Ours->GetHeight(), Picture->GetHeight());
    const TExportDifference D = CompareWithReference(Ours, Picture);
    EXPECT_LE(D.Percent, P.AllowedPercent);
    EXPECT_LE(D.PercentAwayFromEdges, P.AllowedAwayFromEdges);
  }
}

}  // namespace
