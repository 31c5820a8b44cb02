// Metafile loads within the library's bound on memory and time. Gradients of hundreds of
// whole-picture shapes load complete with the pixels of an unbudgeted playback; files whose
// clipping regions once took gigabytes load under a pinned peak, cut short where they must be.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/io/iereadlimits.h"
#include "imaging/io/zezudidio.h"
#include "platform/gdi/base/PaintBudget.h"
#include "platform/system/Streams.h"
#include "tests/platform/gdi/CostlyMetafiles.h"
#include "tests/platform/gdi/GradientMetafiles.h"
#include "tests/platform/gdi/MapMetafiles.h"
#include "tests/platform/gdi/PathMetafiles.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/SkipReasons.h"
#include "tests/support/UnderSanitizer.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace metafile_bounds {
namespace {

// What a load kept (its colour; with transparency, its mask), the work it charged, and whether its
// processor-time backstop ended it (told for a load without transparency).
struct TLoaded {
  bool Aborting = true, Partial = false, Transparency = false, OutOfTime = false;
  Integer Width = 0, Height = 0;
  Int64 Transparent = 0;  // pixels
  Int64 Holes = 0;        // pixels transparent where colour other than the white background was drawn
  Int64 Work = 0;
  UInt64 Hash = 0;  // FNV-1a of the colour's rows
};

// A load with transparency is as the program makes it.
TLoaded LoadMetafile(const std::vector<Byte>& Bytes, bool WithAlpha = false, TColor Background = clWhite) {
  TZezudIdIO IO(nullptr);
  IO.SetBackground(Background);
  TMemoryStream S;
  S.WriteBuffer(Bytes.data(), static_cast<Integer>(Bytes.size()));
  S.SetPosition(0);
  TLoaded L;
  {
    // Around the load's own budget. Without transparency it has the backstop's time: the load's
    // deadline is then this one's, so that a stop at it is told here. With transparency the load
    // shares twice that between its drawings.
    TPaintBudgetScope Outer(TPaintAllowance{PaintUnlimited, PaintUnlimited,
                                            WithAlpha ? PaintUnlimited : PlaybackWorkLimits.TimeNs});
    IO.LoadFromStreamMetafile(&S, -1, -1, WithAlpha);
    L.Work = Outer.Used();
    L.OutOfTime = Outer.OutOfTime();
  }
  L.Aborting = IO.GetAborting();
  L.Partial = IO.GetPartialLoad();
  TIEBitmap* B = IO.GetIEBitmap();
  L.Width = B->GetWidth(), L.Height = B->GetHeight();
  L.Transparency = B->HasAlphaChannel();
  TIEBitmap* A = L.Transparency ? B->GetAlphaChannel() : nullptr;
  UInt64 H = 1469598103934665603ull;
  for (Integer Y = 0; Y < L.Height; ++Y) {
    const auto* Row = static_cast<const Byte*>(B->GetScanline(Y));
    const auto* Alpha = A ? static_cast<const Byte*>(A->GetScanline(Y)) : nullptr;
    for (Integer X = 0; X < 3 * L.Width; ++X) H = (H ^ Row[X]) * 1099511628211ull;
    if (!Alpha) continue;
    for (Integer X = 0; X < L.Width; ++X) {
      const bool Clear = Alpha[X] == 0;
      L.Transparent += Clear;
      L.Holes += Clear && (Row[3 * X] != 255 || Row[3 * X + 1] != 255 || Row[3 * X + 2] != 255);
    }
  }
  L.Hash = H;
  return L;
}

// What a load in a child ended with, as the child's result.
enum TLoadEnd { LoadedNothing, CutByWorkOrMemory, LoadedWhole, CutByTime };
int EndOf(const TLoaded& L, Integer Side) {
  if (L.Aborting || L.Width != Side) return LoadedNothing;
  if (L.OutOfTime) return CutByTime;
  return L.Partial ? CutByWorkOrMemory : LoadedWhole;
}
constexpr const char* EndNames = "0: no picture, 1: cut by its work or memory, 2: whole, 3: cut by its time";

class TMetafileBounds : public ::testing::Test {
 protected:
  void TearDown() override { PlaybackWorkLimits = TPlaybackWorkLimits{}; }
  static void Unbudgeted() {
    PlaybackWorkLimits.Work = Int64{1} << 62;
    PlaybackWorkLimits.MemoryFixed = Int64{1} << 62;
  }
};

constexpr bool Sanitized = UnderAddressSanitizer;

// Vector art paints the same pixels hundreds of times: such drawings are never cut.
TEST_F(TMetafileBounds, GradientsOfManyWholePictureShapesLoadComplete) {
  struct TCase {
    TGradientShape Shape;
    Integer Width, Height, Steps;
  };
  std::vector<TCase> Cases{{TGradientShape::Ellipses, 800, 600, 256},
                           {TGradientShape::Rectangles, 800, 600, 256},
                           {TGradientShape::Ellipses, 800, 600, 1024},
                           {TGradientShape::Rectangles, 800, 600, 1024}};
  // The largest take seconds under the sanitizers: their size is left to the plain build.
  if (!Sanitized) {
    Cases.push_back({TGradientShape::Ellipses, 3000, 2000, 512});
    Cases.push_back({TGradientShape::Rectangles, 1600, 1200, 1000});
  }
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << (C.Shape == TGradientShape::Ellipses ? "ellipses " : "rectangles ")
                                    << C.Width << "x" << C.Height << " in " << C.Steps);
    const std::vector<Byte> File = GradientMetafile(C.Shape, C.Width, C.Height, C.Steps);
    const TLoaded Budgeted = LoadMetafile(File);
    ASSERT_FALSE(Budgeted.Aborting);
    EXPECT_FALSE(Budgeted.Partial);
    EXPECT_EQ(Budgeted.Width, C.Width);
    EXPECT_EQ(Budgeted.Height, C.Height);
    Unbudgeted();
    EXPECT_EQ(LoadMetafile(File).Hash, Budgeted.Hash);
    TearDown();
  }
}

// Each within the library's bound for its 384 x 384 picture (16 x its bytes and 64 MiB; these
// took gigabytes).
TEST_F(TMetafileBounds, CostlyClipRegionsLoadUnderAPinnedPeak) {
  const Int64 PictureBytes = Int64{3} * ClipGridSide * ClipGridSide;
  const Int64 Bound = IEWorkPerPictureByte * PictureBytes + IEWorkBudgetBytes;
  const int64_t PinnedKB = Bound / 1024;
  struct TCase {
    const char* Name;
    std::vector<Byte> File;
  };
  const TCase Cases[] = {
      {"clip grid saved and moved 1024 times", ClipGridThen(TClipWork::SaveAndMove, 1024)},
      {"clip grid moved 20000 times", ClipGridThen(TClipWork::Offset, 20000)},
      {"clip grid cut by 2000 rectangles", ClipGridThen(TClipWork::Exclude, 2000)},
      {"striped clip region of 20000 x 20000 rectangles", StripedUnionClip()},
  };
  // The sanitizers make each unit of work many times slower and keep what is freed a while: there
  // the allowance is smaller, as in the fuzz harness, and memory is what the test pins.
  if (Sanitized) PlaybackWorkLimits.Work = Int64{1} << 27;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_LT(C.File.size(), 2u << 20);
    const TChildPeak Peak = RunInChildMeasuringPeak(
        [&] {
          const TLoaded L = LoadMetafile(C.File);
          return L.Aborting || L.Width != ClipGridSide ? 0 : L.Partial ? 1 : 2;
        },
        60);
    ASSERT_TRUE(Peak.Finished);
    EXPECT_NE(Peak.Result, 0) << "no picture";
    EXPECT_LT(Peak.PeakGrowthKB, PinnedKB) << (Peak.Result == 2 ? "complete" : "partial");
  }
}

// A clip of one-pixel squares, 4,000 stripes each way combined by XOR on an 8000 x 8000 picture,
// is 32 million rectangles (512 MB): more than the memory allowance for what records build (4
// bytes a pixel and 32 MB) holds. The region is refused before its list grows past the
// allowance, not after: the load, made in a child as the program makes it (with transparency),
// takes no more than the picture, its mask and the allowance. A plain drawing of the same picture
// keeps within that too.
TEST_F(TMetafileBounds, ACheckerboardClipLoadsWithinItsMemoryAllowance) {
  const TPlaybackWorkLimits L;
  const Int64 Pixels = Int64{CostlySide} * CostlySide;
  const Int64 BoundKB = (3 * Pixels + Pixels + L.MemoryPerPixel * Pixels + L.MemoryFixed) / 1024;
  const auto PeakKB = [](const std::vector<Byte>& File) {
    const TChildPeak Peak = RunInChildMeasuringPeak(
        [&] {
          TZezudIdIO IO(nullptr);
          TMemoryStream S;
          S.WriteBuffer(File.data(), static_cast<Integer>(File.size()));
          S.SetPosition(0);
          IO.LoadFromStreamMetafile(&S, -1, -1, true);
          return IO.GetAborting() || IO.GetIEBitmap()->GetWidth() != CostlySide ? 0 : 1;
        },
        120);
    EXPECT_TRUE(Peak.Finished);
    EXPECT_EQ(Peak.Result, 1) << "no picture";
    return Peak.PeakGrowthKB;
  };
  const std::vector<Byte> Checkerboard = CheckerboardClip();
  ASSERT_LT(Checkerboard.size(), 130u << 10);
  const int64_t PlainKB = PeakKB(ManyWholeRectangles(1));
  const int64_t CheckerboardKB = PeakKB(Checkerboard);
  RecordProperty("PlainKB", std::to_string(PlainKB));
  RecordProperty("CheckerboardKB", std::to_string(CheckerboardKB));
  EXPECT_LE(PlainKB, BoundKB);
  EXPECT_LE(CheckerboardKB, BoundKB);
}

// Geometry a small file makes huge, and each within the library's bound for its picture: shapes
// drawn with a pen 2^31 - 1 units wide (which reaches the picture from every point of an outline
// hundreds of millions of pixels long), thin lines across a clip of a grid of one-pixel rectangles
// (each segment's box holds thousands of them), and a pen 100,000 pixels wide along 8,000 beziers.
// These took tens of seconds and gigabytes. Each is cut to what reaches the picture before the
// work: it ends whole, or at its work or memory, never at its processor-time backstop. Under the
// sanitizers the allowance is smaller, each unit being many times slower.
TEST_F(TMetafileBounds, HugePensAndClipWalksLoadUnderAPinnedPeak) {
  constexpr Integer Tall = (1 << 27) - 2;
  struct TCase {
    const char* Name;
    std::vector<Byte> File;
    Integer Side;
  };
  const TCase Cases[] = {
      {"ellipse", HugePenShapeEmf(EMR_ELLIPSE, {0, -Tall, 256, Tall}), 256},
      {"rounded rectangle", HugePenShapeEmf(EMR_ROUNDRECT, {0, -Tall, 256, Tall}), 256},
      {"pie", HugePenShapeEmf(EMR_PIE, {0, -Tall, 256, Tall}), 256},
      {"arc", HugePenShapeEmf(EMR_ARC, {-Tall, -Tall, Tall, Tall}), 256},
      {"lines under a clip grid", LinesUnderClipGrid(512, 6000), 512},
      {"wide pen along 8000 beziers", WidePenDiagonal(8000), 256},
  };
  if (Sanitized) PlaybackWorkLimits.Work = Int64{1} << 27;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_LT(C.File.size(), 200u << 10);
    const Int64 Bound = IEWorkPerPictureByte * 3 * C.Side * C.Side + IEWorkBudgetBytes;
    // The child's time is a far bound only a hang reaches.
    const TChildPeak Peak = RunInChildMeasuringPeak([&] { return EndOf(LoadMetafile(C.File), C.Side); }, 300);
    ASSERT_TRUE(Peak.Finished) << "the load ran past the child's time limit";
    EXPECT_TRUE(Peak.Result == CutByWorkOrMemory || Peak.Result == LoadedWhole)
        << Peak.Result << ": " << EndNames;
    EXPECT_LT(Peak.PeakGrowthKB, Bound / 1024);
  }
}

// A pen far wider than the picture covers it where its outline passes within half its width of
// the picture, and leaves the brush's inside elsewhere: a box 4,000,000 pixels wide around a
// 64-pixel picture, its outline 2,000,000 pixels off, drawn with pens either side of twice that.
TEST_F(TMetafileBounds, APenWiderThanThePictureCoversItWhereItReaches) {
  constexpr Integer Far = 2000000;
  for (const DWORD Kind : {EMR_ELLIPSE, EMR_ROUNDRECT, EMR_PIE}) {
    for (const Integer Width : {3 * Far, Far}) {
      SCOPED_TRACE(testing::Message() << "kind " << Kind << ", pen " << Width);
      TEmf E;
      E.Picture(64);
      E.Add(EMR_CREATEPEN, {1, PS_SOLID, Field(Width), 0, 0x0000FF});
      E.Add(EMR_SELECTOBJECT, {1});
      E.Add(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | 4});  // BLACK_BRUSH
      std::vector<DWORD> Fields{Field(32 - Far), Field(32 - Far), Field(32 + Far), Field(32 + Far)};
      if (Kind == EMR_ROUNDRECT) Fields.insert(Fields.end(), {Field(Far), Field(Far)});
      if (Kind == EMR_PIE) Fields.insert(Fields.end(), {Field(32 + Far), 0, 32, Field(32 + Far)});
      E.Add(Kind, Fields);
      TZezudIdIO IO(nullptr);
      TMemoryStream S;
      const std::vector<Byte> Bytes = E.Bytes();
      S.WriteBuffer(Bytes.data(), static_cast<Integer>(Bytes.size()));
      S.SetPosition(0);
      IO.LoadFromStreamMetafile(&S, -1, -1, false);
      ASSERT_FALSE(IO.GetPartialLoad());
      TIEBitmap* B = IO.GetIEBitmap();
      ASSERT_EQ(B->GetWidth(), 64);
      // A pie's radials meet in the picture's middle.
      const bool Reaches = Width > Far * 2 || Kind == EMR_PIE;
      for (const Integer Y : {0, 31, 63})
        for (const Integer X : {0, 31, 63}) {
          const auto* P = static_cast<const Byte*>(B->GetScanline(Y)) + 3 * X;
          EXPECT_EQ(P[2], Reaches ? 0xFF : 0) << X << ", " << Y;
          EXPECT_EQ(P[1], 0) << X << ", " << Y;
        }
    }
  }
}

// A clip cut by thousands of rectangles, never offset, is kept cut to the picture: the drawing
// is whole, as cheap as the rectangles the picture holds, with the pixels of the same file whose
// clip is kept well past the picture for an offset (one of none at its end).
TEST_F(TMetafileBounds, AClipNeverOffsetCostsWhatThePictureHolds) {
  if (Sanitized)
    SKIP_FOR(TSkipReason::Sanitizer)
        << "the sanitizers make each of the region's rectangles many times slower";
  const TLoaded Seed = LoadMetafile(ClipGridThen(TClipWork::Exclude, 2000));
  EXPECT_FALSE(Seed.Aborting);
  EXPECT_FALSE(Seed.Partial);
  const auto Cut = [](bool OffsetAfter) {
    TEmf E = ClipGrid();
    for (Integer I = 0; I < 100; ++I)
      E.Add(EMR_EXCLUDECLIPRECT, {Field(I % ClipGridSide), 0, Field(I % ClipGridSide + 1), 1});
    E.Add(EMR_RECTANGLE, {0, 0, Field(ClipGridSide), Field(ClipGridSide)});
    if (OffsetAfter) E.Add(EMR_OFFSETCLIPRGN, {0, 0});
    return E.Bytes();
  };
  Unbudgeted();
  EXPECT_EQ(LoadMetafile(Cut(false)).Hash, LoadMetafile(Cut(true)).Hash);
}

// Path records on a path of half a million points, repeated record after record (these took from half a
// minute to three minutes of processor time), and clip paths a hundred million rows tall. Each load
// ends at its work budget, not at its processor-time backstop: every record charges its work as it
// goes. A smaller allowance is pinned to keep the test short. (What a unit of work costs in time
// is measured by the work rates' own tests.)
TEST_F(TMetafileBounds, PathRecordsLoadWithinTheWorkAndMemoryOfTheirBudget) {
  const Int64 Work = Sanitized ? Int64{1} << 24 : Int64{1} << 26;
  const Int64 PictureBytes = Int64{3} * PathSide * PathSide;
  const int64_t PinnedKB = (IEWorkPerPictureByte * PictureBytes + IEWorkBudgetBytes) / 1024;
  using enum TPathWork;
  using enum TPathPlace;
  struct TCase {
    const char* Name;
    std::vector<Byte> File;
    bool Whole = false;  // the records do little once cut to what can reach the picture
  };
  // The sanitizers' checks make building the path itself take seconds: there it is ten times
  // shorter, which leaves each record's work a unit the same.
  const Integer Fewer = Sanitized ? 10 : 1;
  const TCase Cases[] = {
      {"flattened 12000 times", PathWorkRepeated(Flatten, OnPicture, 12000, RGN_COPY, 1, Fewer)},
      {"widened by a pen wider than the picture 3500 times",
       PathWorkRepeated(Widen, OnPicture, 3500, RGN_COPY, 4000, Fewer)},
      {"widened above the picture 3500 times",
       PathWorkRepeated(Widen, AbovePicture, 3500, RGN_COPY, 30, Fewer)},
      {"filled above the picture 2200 times", PathWorkRepeated(Fill, AbovePicture, 2200, RGN_COPY, 1, Fewer)},
      {"stroked above the picture 2200 times",
       PathWorkRepeated(Stroke, AbovePicture, 2200, RGN_COPY, 1, Fewer)},
      {"made the clip 2200 times", PathWorkRepeated(Clip, AbovePicture, 2200, RGN_COPY, 1, Fewer)},
      {"ANDed with the clip 600 times", PathWorkRepeated(Clip, AbovePicture, 600, RGN_AND, 1, Fewer)},
      {"taken from the clip 600 times", PathWorkRepeated(Clip, AbovePicture, 600, RGN_DIFF, 1, Fewer)},
      {"six clip paths of a sliver 100,000,000 rows tall", TallSliverClips(6), true},
  };
  PlaybackWorkLimits.Work = Work;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_LT(C.File.size(), 128u << 10);
    // The child's time is a far bound only a hang reaches.
    const TChildPeak Peak =
        RunInChildMeasuringPeak([&] { return EndOf(LoadMetafile(C.File), PathSide); }, 300);
    ASSERT_TRUE(Peak.Finished) << "the load ran past the child's time limit";
    EXPECT_EQ(Peak.Result, C.Whole ? LoadedWhole : CutByWorkOrMemory) << EndNames;
    EXPECT_LT(Peak.PeakGrowthKB, PinnedKB);
  }
}

// Past the memory allowance a drawing is cut short and says so: the grid (a region of 36864
// rectangles once cut to the picture) saved at 16 levels, each its own, is far more than 64 KB
// and well within the default allowance.
TEST_F(TMetafileBounds, ClipRegionsPastTheMemoryAllowanceArePartial) {
  PlaybackWorkLimits.MemoryFixed = 64 << 10;
  PlaybackWorkLimits.MemoryPerPixel = 0;
  const TLoaded Cut = LoadMetafile(ClipGridThen(TClipWork::SaveAndMove, 16));
  EXPECT_FALSE(Cut.Aborting);
  EXPECT_TRUE(Cut.Partial);
  TearDown();
  const TLoaded Whole = LoadMetafile(ClipGridThen(TClipWork::SaveAndMove, 16));
  EXPECT_FALSE(Whole.Aborting);
  EXPECT_FALSE(Whole.Partial);
}

// Pairs of records on a Width x Height picture: Covers rectangles over the whole picture that
// cost its pixels and change nothing (a white brush ANDed with what is there, no pen), then a
// black column two pixels wide, column after column from the left. How far a drawing got shows
// in its columns.
std::vector<Byte> CoveredColumns(Integer Width, Integer Height, Integer Covers) {
  TEmf E;
  E.Picture(Width, Height);
  E.Add(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | 8});  // NULL_PEN: a rectangle is its fill
  for (Integer X = 0; X + 2 <= Width; X += 2) {
    E.Add(EMR_SETROP2, {R2_MASKPEN}).Add(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | 0});  // WHITE_BRUSH
    for (Integer I = 0; I < Covers; ++I) E.Add(EMR_RECTANGLE, {0, 0, Field(Width + 1), Field(Height + 1)});
    E.Add(EMR_SETROP2, {R2_COPYPEN}).Add(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | 4});  // BLACK_BRUSH
    E.Add(EMR_RECTANGLE, {Field(X), 0, Field(X + 3), Field(Height + 1)});
  }
  return E.Bytes();
}

// What a load with or without transparency kept: the columns painted in its middle row, the
// columns opaque there, and the pixels painted but transparent anywhere.
struct TColumns {
  bool Partial = false;
  Integer Painted = 0, Opaque = 0, Holes = 0;
};

TColumns LoadColumns(const std::vector<Byte>& Bytes, bool WithAlpha) {
  TZezudIdIO IO(nullptr);
  IO.SetBackground(clWhite);
  TMemoryStream S;
  S.WriteBuffer(Bytes.data(), static_cast<Integer>(Bytes.size()));
  S.SetPosition(0);
  TColumns C;
  IO.LoadFromStreamMetafile(&S, -1, -1, WithAlpha);
  EXPECT_FALSE(IO.GetAborting());
  C.Partial = IO.GetPartialLoad();
  TIEBitmap* B = IO.GetIEBitmap();
  TIEBitmap* A = B->HasAlphaChannel() ? B->GetAlphaChannel() : nullptr;
  for (Integer Y = 0; Y < B->GetHeight(); ++Y) {
    const auto* Row = static_cast<const Byte*>(B->GetScanline(Y));
    const auto* Alpha = A ? static_cast<const Byte*>(A->GetScanline(Y)) : nullptr;
    for (Integer X = 0; X < B->GetWidth(); ++X) {
      const bool Painted = Row[3 * X] != 255, Opaque = !Alpha || Alpha[X] == 255;
      C.Holes += Painted && !Opaque;
      if (Y == B->GetHeight() / 2 && X % 2 == 0) C.Painted += Painted, C.Opaque += Opaque;
    }
  }
  return C;
}

// A load with transparency gives its colour drawing what a load without it has: cut at the
// allowance, it draws exactly as far, and having been cut, stays opaque.
TEST_F(TMetafileBounds, ALoadWithTransparencyGivesItsColourTheWholeAllowance) {
  constexpr Integer Width = 128, Height = 64;
  const std::vector<Byte> File = CoveredColumns(Width, Height, 1);
  // Work for about 40 of the 64 columns and their covers.
  PlaybackWorkLimits.Work = 40 * (2 + Width) * (Height + PaintRowCost);
  const TColumns Plain = LoadColumns(File, false);
  ASSERT_TRUE(Plain.Partial);
  ASSERT_GE(Plain.Painted, 30);
  ASSERT_LT(Plain.Painted, Width / 2);
  const TColumns Keyed = LoadColumns(File, true);
  EXPECT_TRUE(Keyed.Partial);
  EXPECT_EQ(Keyed.Painted, Plain.Painted);
  EXPECT_EQ(Keyed.Opaque, Width / 2);
  EXPECT_EQ(Keyed.Holes, 0);
}

// The load's processor time is a backstop to its work: with work unlimited, a file that draws for
// a second or more stops once the load has used its time, cut short as at the work allowance. With
// transparency the colour drawing is cut as a load without is, and stays opaque. The backstop is
// already past when the load starts, so that it stops at the first look at the time, whatever the
// machine's speed.
TEST_F(TMetafileBounds, ALoadStopsAtItsProcessorTime) {
  const std::vector<Byte> File = CoveredColumns(512, 1024, 8);
  PlaybackWorkLimits.Work = Int64{1} << 62;
  PlaybackWorkLimits.TimeNs = 1;
  for (const bool WithAlpha : {false, true}) {
    SCOPED_TRACE(WithAlpha ? "with transparency" : "opaque");
    const TColumns C = LoadColumns(File, WithAlpha);
    EXPECT_TRUE(C.Partial);
    EXPECT_LT(C.Painted, 256);
    EXPECT_EQ(C.Opaque, 256);
  }
}

// A Side x Side picture: Fills flood fills of the surface in the loader's key colour (which find
// none on the picture's background, and the whole picture on the key colour under the mask), then
// a red polygon of Spikes spikes from the top edge down to the bottom, each a tenth of a pixel
// wide (two logical units of 20 a pixel): every one of its edges crosses every row.
std::vector<Byte> KeyFloodFillsThenSpikes(Integer Side, Integer Fills, Integer Spikes) {
  constexpr DWORD Key = 0x010203;  // red 3, green 2, blue 1
  TEmf E;
  E.Picture(Side);
  E.Add(EMR_CREATEBRUSHINDIRECT, {1, BS_SOLID, Key, 0}).Add(EMR_SELECTOBJECT, {1});
  for (Integer I = 0; I < Fills; ++I) E.Add(EMR_EXTFLOODFILL, {Field(Side / 2), Field(Side / 2), Key, 1});
  E.Add(EMR_CREATEBRUSHINDIRECT, {2, BS_SOLID, 0x0000FF, 0}).Add(EMR_SELECTOBJECT, {2});
  E.Add(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | 8});  // NULL_PEN
  E.Add(EMR_SETMAPMODE, {MM_ANISOTROPIC});
  E.Add(EMR_SETWINDOWEXTEX, {Field(2 * Spikes), Field(Side)});
  E.Add(EMR_SETVIEWPORTEXTEX, {Field(Side), Field(Side)});
  std::vector<DWORD> Points;
  for (Integer K = 0; K < Spikes; ++K)
    Points.insert(Points.end(), {Field(2 * K), 0, Field(2 * K + 1), Field(Side)});
  E.Add(EMR_POLYGON, Join({0, 0, Field(2 * Spikes), Field(Side), Field(2 * Spikes)}, Points));
  return E.Bytes();
}

// The mask is a second drawing over the key colour, and costs other work than the colour did:
// here flood fills that do nothing on the picture fill it whole under the mask. A mask cut
// earlier than the colour left what was drawn transparent. No picture is transparent where
// colour was drawn: the mask is made only from a whole picture, and only where it is whole too.
TEST_F(TMetafileBounds, NoPixelDrawnIsTransparent) {
  // Twenty flood fills, then 30,000 spikes over a 3000 x 3000 picture, at the default allowance:
  // whole, and transparent where no spike reaches.
  if (!Sanitized) {
    const TLoaded L = LoadMetafile(KeyFloodFillsThenSpikes(3000, 20, 30000), true);
    ASSERT_FALSE(L.Aborting);
    EXPECT_EQ(L.Width, 3000);
    EXPECT_EQ(L.Holes, 0);
    EXPECT_FALSE(L.Partial);
    EXPECT_TRUE(L.Transparency);
    EXPECT_GT(L.Transparent, 3000 * 3000 / 2);
  }
  // The work of a smaller one on the white background and on the key colour: the colour's and
  // the mask's. The allowance does not grow with these small files.
  PlaybackWorkLimits.FileBytesPerAllowance = 0;
  const std::vector<Byte> OneFill = KeyFloodFillsThenSpikes(512, 1, 2000);
  const std::vector<Byte> Fills = KeyFloodFillsThenSpikes(512, 20, 2000);
  const TLoaded Whole = LoadMetafile(Fills, true);
  ASSERT_FALSE(Whole.Partial);
  ASSERT_TRUE(Whole.Transparency);
  const TLoaded Colour = LoadMetafile(Fills);
  const TLoaded Mask = LoadMetafile(Fills, false, static_cast<TColor>(66051));
  ASSERT_GT(Mask.Work, Colour.Work + 20 * 512 * 256) << "the fills cost the mask the picture's pixels";
  {
    SCOPED_TRACE("one flood fill, the work pinned to cut the polygon");
    PlaybackWorkLimits.Work = LoadMetafile(OneFill).Work / 2;
    const TLoaded Cut = LoadMetafile(OneFill, true);
    EXPECT_TRUE(Cut.Partial);
    EXPECT_FALSE(Cut.Transparency);
    EXPECT_EQ(Cut.Holes, 0);
  }
  {
    SCOPED_TRACE("the colour within the work, the mask not: whole and opaque");
    PlaybackWorkLimits.Work = Colour.Work + (Mask.Work - Colour.Work) / 4;
    const TLoaded L = LoadMetafile(Fills, true);
    EXPECT_FALSE(L.Partial);
    EXPECT_FALSE(L.Transparency);
    EXPECT_EQ(L.Hash, Colour.Hash);
  }
  {
    SCOPED_TRACE("each drawing within the work: whole and transparent");
    PlaybackWorkLimits.Work = Mask.Work * 51 / 50;
    const TLoaded L = LoadMetafile(Fills, true);
    EXPECT_FALSE(L.Partial);
    EXPECT_TRUE(L.Transparency);
    EXPECT_EQ(L.Hash, Whole.Hash);
    EXPECT_EQ(L.Transparent, Whole.Transparent);
  }
  {
    SCOPED_TRACE("work and time unlimited: whole and transparent");
    PlaybackWorkLimits.Work = PaintUnlimited;
    PlaybackWorkLimits.TimeNs = PaintUnlimited;
    const TLoaded L = LoadMetafile(Fills, true);
    EXPECT_FALSE(L.Partial);
    EXPECT_TRUE(L.Transparency);
    EXPECT_EQ(L.Hash, Whole.Hash);
  }
}

// Ordinary files that draw for seconds load whole as the program loads them (with transparency),
// within their work allowance: a gradient of 1,400 nested ellipses at 3000 x 2000, 600 rectangles
// over a 2000 x 2000 picture, 256 nested ellipses at 8000 x 6000, and maps of 3,000 regions of 336
// points at 8000 x 6000 in both forms (WMF 4 MB). The processor-time backstop is lifted: it is
// set far above what such work takes (the work rates' own tests measure that), and work alone
// decides a picture. Each is seconds of drawing: they are left to the plain build.
TEST_F(TMetafileBounds, OrdinaryFilesLoadWholeWithinTheirWork) {
  if (Sanitized)
    SKIP_FOR(TSkipReason::Sanitizer) << "seconds of drawing, many times slower under the sanitizers";
  TEmf Rectangles;
  Rectangles.Picture(2000);
  for (Integer I = 0; I < 600; ++I) Rectangles.Add(EMR_RECTANGLE, {0, 0, 2000, 2000});
  struct TCase {
    const char* Name;
    std::vector<Byte> File;
    Integer Width, Height;
  };
  const TCase Cases[] = {
      {"ellipses at 3000 x 2000 in 1400", GradientMetafile(TGradientShape::Ellipses, 3000, 2000, 1400), 3000,
       2000},
      {"600 rectangles over 2000 x 2000", Rectangles.Bytes(), 2000, 2000},
      {"ellipses at 8000 x 6000 in 256", GradientMetafile(TGradientShape::Ellipses, 8000, 6000, 256), 8000,
       6000},
      {"map, WMF, 8000 x 6000", map_metafiles::MapWmf(8000), 8000, 6000},
      {"map, EMF, 8000 x 6000", map_metafiles::MapEmf(8000, 6000), 8000, 6000},
  };
  PlaybackWorkLimits.TimeNs = PaintUnlimited;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TLoaded L = LoadMetafile(C.File, true);
    ASSERT_FALSE(L.Aborting);
    EXPECT_FALSE(L.Partial);
    EXPECT_EQ(L.Width, C.Width);
    EXPECT_EQ(L.Height, C.Height);
    EXPECT_TRUE(L.Transparency);
    EXPECT_EQ(L.Holes, 0);
    EXPECT_LT(L.Transparent, Int64{C.Width} * C.Height / 4) << "each paints most of its picture";
  }
}

// The work and the time a file may take grow with its size, by the whole allowance for every
// FileBytesPerAllowance bytes, up to MaxFileAllowances allowances.
TEST_F(TMetafileBounds, TheAllowanceGrowsWithTheFile) {
  const TPlaybackWorkLimits L;
  struct TCase {
    Int64 Bytes;
    double Allowances;
  };
  for (const TCase& C :
       {TCase{0, 1}, TCase{L.FileBytesPerAllowance / 2, 1.5}, TCase{L.FileBytesPerAllowance, 2},
        TCase{(L.MaxFileAllowances - 1) * L.FileBytesPerAllowance, 8}, TCase{Int64{1} << 40, 8}}) {
    SCOPED_TRACE(C.Bytes);
    const TPaintAllowance A = PlaybackFileAllowance(C.Bytes);
    EXPECT_EQ(A.Work, static_cast<Int64>(static_cast<double>(L.Work) * C.Allowances));
    EXPECT_EQ(A.TimeNs, static_cast<Int64>(static_cast<double>(L.TimeNs) * C.Allowances));
  }
}

}  // namespace
}  // namespace metafile_bounds
