// Ordinary drawings exported as EMF and WMF by four writers (tests/data/metafile): a vector
// editor's (inkscape_*: paths, nested clip paths, text in five fonts as outlines, all in scaled
// units), an office suite's drawing program's (libreoffice_*: a turned photo, a bitmap with an
// RLE-coded mask, and a caption after it; a page of Western and Cyrillic text, as WMF and as
// EMF), a figure converter's (fig2dev_*: the short header,
// 1-bit DIB pattern fills) and a plotting program's (gnuplot_*: a clustered histogram and filled
// curves, their pattern fills monochrome brushes without colour table). Each file is loaded as
// the program loads a picture and compared with its writer's own rendering of the drawing and,
// for WMF, with a second player's (tests/data/metafile-references, where export.sh and
// writers.sh make them all).
//
// The references are drawn on white, and so is ours: the component's background is set white
// (the program's view has the button face). The picture's frame reaches a pixel or two past the
// page each export paints, and those pixels show the background.
//
// A pixel counts as wrong when its red, green or blue is off by more than 48 levels. The
// references antialias and this player does not, so pixels along edges and thin strokes differ
// however right the drawing is. Each pairing has three bounds: on all pixels, as far as the two
// references of the same WMF disagree or a right drawing differs (the map's 0.8 px strokes are a
// seventh of its pixels); on the pixels away from the reference's edges, where its 3 x 3
// neighbourhood spans at most 48 levels, which a right drawing matches but for the second
// player's own 2 px shift of the clipped stripes; and on the reference's ink (pixels more than 48
// levels off white) that has ink drawn within a pixel, which a blank page misses entirely.
//
// With TILVAROK_SAVE_EXPORT_DRAWINGS set to a folder, the test writes its drawing of each file
// there as <file>.png, for looking at or comparing with other tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/formats/ieformats.h"
#include "imaging/io/iefileformats.h"
#include "imaging/io/zezudidio.h"
#include "platform/system/Strings.h"
#include "tests/imaging/formats/FormatsTestSupport.h"

namespace {

// An export, a reference, the per cent of wrong pixels allowed, in all and away from edges, and
// the per cent of the reference's ink the drawing must reproduce.
struct TExportPairing {
  const char* File;
  const char* Reference;
  double AllowedPercent;
  double AllowedAwayFromEdges;
  double LeastInkReproduced;
};

// clang-format off
constexpr TExportPairing ExportPairings[] = {
    {"inkscape_barchart.emf",  "inkscape_barchart.emf.png",         6,  1, 99},
    {"inkscape_barchart.wmf",  "inkscape_barchart.wmf.png",         6,  1, 99},
    {"inkscape_barchart.wmf",  "inkscape_barchart.wmf.libwmf.png",  6,  1, 99},
    {"inkscape_linechart.emf", "inkscape_linechart.emf.png",        5,  1, 98},
    {"inkscape_linechart.wmf", "inkscape_linechart.wmf.png",        5,  1, 98},
    {"inkscape_linechart.wmf", "inkscape_linechart.wmf.libwmf.png", 9,  1, 85},  // its grid lines are 2 px wide
    {"inkscape_textpage.emf",  "inkscape_textpage.emf.png",         7,  1, 98},
    {"inkscape_textpage.wmf",  "inkscape_textpage.wmf.png",         7,  1, 97},
    {"inkscape_textpage.wmf",  "inkscape_textpage.wmf.libwmf.png",  7,  1, 98},
    {"inkscape_shapes.emf",    "inkscape_shapes.emf.png",           5,  1, 99},
    {"inkscape_shapes.wmf",    "inkscape_shapes.wmf.png",           5,  1, 99},
    {"inkscape_shapes.wmf",    "inkscape_shapes.wmf.libwmf.png",    5,  1, 98},
    {"inkscape_clips.emf",     "inkscape_clips.emf.png",            3,  1, 99},
    {"inkscape_clips.wmf",     "inkscape_clips.wmf.png",            3,  1, 99},
    {"inkscape_clips.wmf",     "inkscape_clips.wmf.libwmf.png",     12, 7, 99},
    {"inkscape_flow.emf",      "inkscape_flow.emf.png",             4,  1, 99},
    {"inkscape_flow.wmf",      "inkscape_flow.wmf.png",             4,  1, 99},
    {"inkscape_flow.wmf",      "inkscape_flow.wmf.libwmf.png",      4,  1, 98},
    {"inkscape_map.emf",       "inkscape_map.emf.png",              15, 1, 99},
    {"inkscape_map.wmf",       "inkscape_map.wmf.png",              15, 1, 99},
    {"inkscape_map.wmf",       "inkscape_map.wmf.libwmf.png",       11, 1, 99},
    {"libreoffice_photo.emf",  "libreoffice_photo.emf.png",         5,  1, 99},
    // A euro sign, an em dash and quotes, and Cyrillic: 8-bit text in its fonts' code pages in
    // the WMF, UTF-16 in the EMF.
    {"libreoffice_text.wmf",   "libreoffice_text.png",              3,  0.5, 97},
    {"libreoffice_text.emf",   "libreoffice_text.png",              3,  0.5, 97},
    // Its patterns are scaled in the writer's rendering, whole pixels in its export.
    {"fig2dev_hatch.emf",      "fig2dev_hatch.emf.png",             16, 2, 98},
    // Dashed strokes of geometric pens (EMF only: WMF's wide dashed pens draw solid).
    {"inkscape_dashes.emf",    "inkscape_dashes.emf.png",           4,  0.5, 98},
    // Pattern fills as monochrome brushes without colour table. Their references are plotted on
    // the page the header gives them, a few rows short of the picture.
    {"gnuplot_histogram.emf",  "gnuplot_histogram.emf.png",         5,  1, 95},
    {"gnuplot_filledcurves.emf", "gnuplot_filledcurves.emf.png",    3,  1, 91},
};
// clang-format on

std::u16string ExportDataPath(const std::string& Folder, const std::string& Name) {
  return Utf8ToUtf16(TestDataPath(Folder + "/" + Name));
}

struct TExportDifference {
  double Percent;               // of all pixels, wrong
  double PercentAwayFromEdges;  // of all pixels, wrong where the reference has no edge
  double InkReproduced;         // of the reference's ink pixels, those with ink drawn within 1 px
};

// A map of a picture's pixels, one byte each, row after row. The maps are worked out through
// plain pointers: the test's own code is compiled unoptimised.
using TPixelMap = std::vector<Byte>;

// Pixels whose 3 x 3 neighbourhood holds a pixel of Map: the map spread by one pixel each way.
TPixelMap Spread(const TPixelMap& Map, Integer W, Integer H) {
  TPixelMap Across(Map.size()), Out(Map.size());
  const Byte* M = Map.data();
  Byte* A = Across.data();
  for (Integer Y = 0; Y < H; ++Y, M += W, A += W)
    for (Integer X = 0; X < W; ++X) A[X] = M[X] | (X > 0 ? M[X - 1] : 0) | (X + 1 < W ? M[X + 1] : 0);
  A = Across.data();
  Byte* O = Out.data();
  for (Integer Y = 0; Y < H; ++Y, A += W, O += W)
    for (Integer X = 0; X < W; ++X) O[X] = A[X] | (Y > 0 ? A[X - W] : 0) | (Y + 1 < H ? A[X + W] : 0);
  return Out;
}

// Ink: a pixel more than 48 levels off the white page in a channel.
TPixelMap InkOf(TIEBitmap* Picture) {
  const Integer W = Picture->GetWidth(), H = Picture->GetHeight();
  TPixelMap Ink(static_cast<std::size_t>(W) * H);
  Byte* Out = Ink.data();
  for (Integer Y = 0; Y < H; ++Y, Out += W) {
    const auto* P = static_cast<const Byte*>(Picture->GetScanline(Y));
    for (Integer X = 0; X < W; ++X, P += 3) Out[X] = P[0] < 207 || P[1] < 207 || P[2] < 207;
  }
  return Ink;
}

// Pixels whose 3 x 3 neighbourhood in the picture spans more than 48 levels in a channel: the
// lowest and highest level of each neighbourhood, worked out across then down.
TPixelMap EdgesOf(TIEBitmap* Picture) {
  const Integer W = Picture->GetWidth(), H = Picture->GetHeight();
  const std::size_t N = static_cast<std::size_t>(W) * H;
  TPixelMap Edges(N, 0), Low(N), High(N);
  for (Integer K = 0; K < 3; ++K) {
    Byte *L = Low.data(), *Hi = High.data();
    for (Integer Y = 0; Y < H; ++Y, L += W, Hi += W) {
      const Byte* P = static_cast<const Byte*>(Picture->GetScanline(Y)) + K;
      for (Integer X = 0; X < W; ++X) {
        Byte A = P[X * 3], B = A;
        if (X > 0) A = P[X * 3 - 3] < A ? P[X * 3 - 3] : A, B = P[X * 3 - 3] > B ? P[X * 3 - 3] : B;
        if (X + 1 < W) A = P[X * 3 + 3] < A ? P[X * 3 + 3] : A, B = P[X * 3 + 3] > B ? P[X * 3 + 3] : B;
        L[X] = A, Hi[X] = B;
      }
    }
    L = Low.data(), Hi = High.data();
    Byte* E = Edges.data();
    for (Integer Y = 0; Y < H; ++Y, L += W, Hi += W, E += W)
      for (Integer X = 0; X < W; ++X) {
        Byte A = L[X], B = Hi[X];
        if (Y > 0) A = L[X - W] < A ? L[X - W] : A, B = Hi[X - W] > B ? Hi[X - W] : B;
        if (Y + 1 < H) A = L[X + W] < A ? L[X + W] : A, B = Hi[X + W] > B ? Hi[X + W] : B;
        E[X] |= B - A > 48;
      }
  }
  return Edges;
}

// Both are 24-bit pictures of one size.
TExportDifference CompareWithReference(TIEBitmap* Ours, TIEBitmap* Reference) {
  const Integer W = Ours->GetWidth(), H = Ours->GetHeight();
  const TPixelMap EdgeMap = EdgesOf(Reference), InkMap = InkOf(Reference),
                  DrawnMap = Spread(InkOf(Ours), W, H);
  const Byte *Edges = EdgeMap.data(), *Ink = InkMap.data(), *Drawn = DrawnMap.data();
  Int64 Wrong = 0, WrongAwayFromEdges = 0, InkPixels = 0, InkDrawn = 0;
  for (Integer Y = 0; Y < H; ++Y, Edges += W, Ink += W, Drawn += W) {
    const auto* A = static_cast<const Byte*>(Ours->GetScanline(Y));
    const auto* B = static_cast<const Byte*>(Reference->GetScanline(Y));
    for (Integer X = 0; X < W; ++X, A += 3, B += 3) {
      const Integer D0 = A[0] - B[0], D1 = A[1] - B[1], D2 = A[2] - B[2];
      if (D0 > 48 || D0 < -48 || D1 > 48 || D1 < -48 || D2 > 48 || D2 < -48) {
        ++Wrong;
        WrongAwayFromEdges += !Edges[X];
      }
      InkPixels += Ink[X];
      InkDrawn += Ink[X] & Drawn[X];
    }
  }
  const double Pixels = static_cast<double>(W) * H;
  return {100.0 * static_cast<double>(Wrong) / Pixels,
          100.0 * static_cast<double>(WrongAwayFromEdges) / Pixels,
          InkPixels ? 100.0 * static_cast<double>(InkDrawn) / static_cast<double>(InkPixels) : 100.0};
}

bool WithinBounds(const TExportDifference& D, const TExportPairing& P) {
  return D.Percent <= P.AllowedPercent && D.PercentAwayFromEdges <= P.AllowedAwayFromEdges &&
         D.InkReproduced >= P.LeastInkReproduced;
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
    SCOPED_TRACE(std::string(P.File) + " against " + P.Reference);
    TZezudIdIO Drawing(nullptr);
    Drawing.SetBackground(clWhite);
    Drawing.LoadFromFile(ExportDataPath("metafile", P.File));
    ASSERT_FALSE(Drawing.GetAborting());
    EXPECT_FALSE(Drawing.GetPartialLoad());
    TIEBitmap* Ours = Drawing.GetIEBitmap();
    if (SaveFolder) {
      Ours->RemoveAlphaChannel(false, 0);
      Drawing.SaveToFilePNG(Utf8ToUtf16(std::string(SaveFolder) + "/" + P.File + ".png"));
    }
    TZezudIdIO Theirs(nullptr);
    Theirs.LoadFromFile(ExportDataPath("metafile-references", P.Reference));
    ASSERT_FALSE(Theirs.GetAborting());
    TIEBitmap* Picture = Theirs.GetIEBitmap();
    ASSERT_EQ(Picture->GetPixelFormat(), ie24RGB);
    ASSERT_EQ(Ours->GetWidth(), Picture->GetWidth());
    ASSERT_EQ(Ours->GetHeight(), Picture->GetHeight());
    const TExportDifference D = CompareWithReference(Ours, Picture);
    EXPECT_LE(D.Percent, P.AllowedPercent);
    EXPECT_LE(D.PercentAwayFromEdges, P.AllowedAwayFromEdges);
    EXPECT_GE(D.InkReproduced, P.LeastInkReproduced);
  }
}

// Pages a writer exported both as WMF and as EMF: the two files draw the same pixels.
constexpr std::pair<const char*, const char*> SamePages[] = {
    {"libreoffice_text.wmf", "libreoffice_text.emf"},
};

TEST_F(MetafileExports, WmfDrawnAsTheEmfOfItsPage) {
  for (const auto& [Wmf, Emf] : SamePages) {
    SCOPED_TRACE(Wmf);
    TZezudIdIO Old(nullptr), Enhanced(nullptr);
    for (TZezudIdIO* Drawing : {&Old, &Enhanced}) {
      Drawing->SetBackground(clWhite);
      Drawing->LoadFromFile(ExportDataPath("metafile", Drawing == &Old ? Wmf : Emf));
      ASSERT_FALSE(Drawing->GetAborting());
      EXPECT_FALSE(Drawing->GetPartialLoad());
    }
    TIEBitmap *A = Old.GetIEBitmap(), *B = Enhanced.GetIEBitmap();
    ASSERT_EQ(A->GetWidth(), B->GetWidth());
    ASSERT_EQ(A->GetHeight(), B->GetHeight());
    ASSERT_EQ(A->GetPixelFormat(), ie24RGB);
    ASSERT_EQ(B->GetPixelFormat(), ie24RGB);
    Integer Different = 0;
    for (Integer Y = 0; Y < A->GetHeight(); ++Y)
      Different +=
          std::memcmp(A->GetScanline(Y), B->GetScanline(Y), static_cast<std::size_t>(A->GetWidth()) * 3) != 0;
    EXPECT_EQ(Different, 0) << "rows differ";
  }
}

// The bounds tell a drawing from a white page: every pairing's reference fails them against one.
TEST_F(MetafileExports, BoundsFailABlankPage) {
  for (const TExportPairing& P : ExportPairings) {
    SCOPED_TRACE(P.Reference);
    TZezudIdIO Theirs(nullptr);
    Theirs.LoadFromFile(ExportDataPath("metafile-references", P.Reference));
    ASSERT_FALSE(Theirs.GetAborting());
    TIEBitmap* Picture = Theirs.GetIEBitmap();
    ASSERT_EQ(Picture->GetPixelFormat(), ie24RGB);
    TIEBitmap Blank(Picture->GetWidth(), Picture->GetHeight(), ie24RGB);
    for (Integer Y = 0; Y < Blank.GetHeight(); ++Y)
      std::memset(Blank.GetScanline(Y), 255, static_cast<std::size_t>(Blank.GetWidth()) * 3);
    const TExportDifference D = CompareWithReference(&Blank, Picture);
    EXPECT_FALSE(WithinBounds(D, P));
  }
}

}  // namespace
