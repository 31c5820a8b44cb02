// Metafile loads within the library's bound on memory and time. Gradients of hundreds of
// whole-picture shapes load complete with the pixels of an unbudgeted playback; files whose
// clipping regions once took gigabytes load under a pinned peak, cut short where they must be.
#include <gtest/gtest.h>

#include <ctime>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/io/iereadlimits.h"
#include "imaging/io/zezudidio.h"
#include "platform/gdi/PaintBudget.h"
#include "platform/system/Streams.h"
#include "tests/platform/gdi/CostlyMetafiles.h"
#include "tests/platform/gdi/GradientMetafiles.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/UnderSanitizer.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace metafile_bounds {
namespace {

struct TLoaded {
  bool Aborting = true;
  bool Partial = false;
  Integer Width = 0, Height = 0;
  UInt64 Hash = 0;  // FNV-1a of the picture's rows
};

TLoaded LoadMetafile(const std::vector<Byte>& Bytes) {
  TZezudIdIO IO(nullptr);
  IO.SetBackground(clWhite);
  TMemoryStream S;
  S.WriteBuffer(Bytes.data(), static_cast<Integer>(Bytes.size()));
  S.SetPosition(0);
  IO.LoadFromStreamMetafile(&S, -1, -1, false);
  TLoaded L;
  L.Aborting = IO.GetAborting();
  L.Partial = IO.GetPartialLoad();
  TIEBitmap* B = IO.GetIEBitmap();
  L.Width = B->GetWidth(), L.Height = B->GetHeight();
  UInt64 H = 1469598103934665603ull;
  for (Integer Y = 0; Y < L.Height; ++Y) {
    const auto* Row = static_cast<const Byte*>(B->GetScanline(Y));
    for (Integer X = 0; X < 3 * L.Width; ++X) H = (H ^ Row[X]) * 1099511628211ull;
  }
  L.Hash = H;
  return L;
}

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
// took gigabytes). Under the sanitizers their own bookkeeping doubles what a load holds, and
// freed blocks wait in a quarantine of up to 256 MiB before they are reused.
TEST_F(TMetafileBounds, CostlyClipRegionsLoadUnderAPinnedPeak) {
  const Int64 PictureBytes = Int64{3} * ClipGridSide * ClipGridSide;
  const Int64 Bound = IEWorkPerPictureByte * PictureBytes + IEWorkBudgetBytes;
  const int64_t PinnedKB = SanitizedPeakBound(Bound) / 1024;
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
  double Seconds = 0;  // the processor time of the load
};

double ThreadSeconds() {
  timespec T{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return static_cast<double>(T.tv_sec) + 1e-9 * static_cast<double>(T.tv_nsec);
}

TColumns LoadColumns(const std::vector<Byte>& Bytes, bool WithAlpha) {
  TZezudIdIO IO(nullptr);
  IO.SetBackground(clWhite);
  TMemoryStream S;
  S.WriteBuffer(Bytes.data(), static_cast<Integer>(Bytes.size()));
  S.SetPosition(0);
  TColumns C;
  const double Start = ThreadSeconds();
  IO.LoadFromStreamMetafile(&S, -1, -1, WithAlpha);
  C.Seconds = ThreadSeconds() - Start;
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

// A load with transparency draws the metafile twice: both drawings, with the conversion of an
// old-style file, share one allowance. Cut at the allowance, the two drawings together get no
// further than the one drawing of a load without transparency, and the transparency stops where
// the colour did: no column drawn is left transparent, none undrawn is opaque.
TEST_F(TMetafileBounds, ALoadWithTransparencyHasOneAllowance) {
  constexpr Integer Width = 128, Height = 64;
  const std::vector<Byte> File = CoveredColumns(Width, Height, 1);
  // Work for about 40 of the 64 columns and their covers.
  PlaybackWorkLimits.Work = 40 * (2 + Width) * (Height + PaintRowCost);
  const TColumns Plain = LoadColumns(File, false);
  ASSERT_TRUE(Plain.Partial);
  ASSERT_GE(Plain.Painted, 20);
  EXPECT_EQ(Plain.Opaque, Width / 2);
  const TColumns Keyed = LoadColumns(File, true);
  EXPECT_TRUE(Keyed.Partial);
  EXPECT_GE(Keyed.Painted, Plain.Painted / 2 - 1);
  EXPECT_LE(Keyed.Painted + Keyed.Opaque, Plain.Painted * 6 / 5 + 2);
  EXPECT_EQ(Keyed.Opaque, Keyed.Painted);
  EXPECT_EQ(Keyed.Holes, 0);
}

// The load's processor time is a backstop to its work: with work unlimited, a file that would
// draw for a second or more stops once the load has used its time, cut short as at the work
// allowance. Time is not split between the drawings: with transparency the picture is cut where
// it is without, and having no time left for its mask, stays opaque. The bound on time is wide:
// it is processor time, and the sanitizers slow every loop.
TEST_F(TMetafileBounds, ALoadStopsAtItsProcessorTime) {
  const std::vector<Byte> File = CoveredColumns(512, 1024, 8);
  PlaybackWorkLimits.Work = Int64{1} << 62;
  PlaybackWorkLimits.TimeNs = 100 * 1000 * 1000;
  for (const bool WithAlpha : {false, true}) {
    SCOPED_TRACE(WithAlpha ? "with transparency" : "opaque");
    const TColumns C = LoadColumns(File, WithAlpha);
    EXPECT_TRUE(C.Partial);
    EXPECT_LT(C.Painted, 256);
    EXPECT_LT(C.Seconds, 2.0);
    EXPECT_EQ(C.Opaque, 256);
  }
}

}  // namespace
}  // namespace metafile_bounds
