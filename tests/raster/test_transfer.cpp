// Block and stretch transfer: entry point checks, row copies, nearest, linear, kernel and box
// scaling, draw modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "raster/RS32.h"
#include "raster/RS32_Blend.h"
#include "raster/RS32_Resamplers.h"
#include "tests/raster/RasterTestSupport.h"

namespace {
// Reads back which source column each target pixel came from, using the low byte of the position
// pattern. This works for sources up to 256 columns wide; a pixel that was not written also reads
// as 0, like column 0.
std::vector<Integer> SourceColumns(const TBitmap32& B, Integer Y) {
  std::vector<Integer> Columns;
  for (Integer X = 0; X < B.GetWidth(); ++X) Columns.push_back(static_cast<Integer>(B.Pixel(X, Y) & 0xFF));
  return Columns;
}

// Derives from TObject and matches the area event's signature so that it can be bound as a
// handler; it keeps the reported rectangles in order.
class TAreaLog : public TObject {
 public:
  void Area(TObject*, const TRect& R, Cardinal) { Areas.push_back(R); }
  std::vector<TRect> Areas;
};

// A default-constructed event, passed wherever a transfer takes a combine callback but the draw
// mode has no use for one.
const TPixelCombineEvent NoCallback;
}  // namespace

// The column is the target position times the ratio, cut to a whole number: for 2 -> 5 the ratio
// is 0.4, and 0, 0.4, 0.8, 1.2, 1.6 give 0, 0, 0, 1, 1. Rounding the product back to single would
// turn 6.9999999 into 7 and break the 14 -> 20 row.
TEST(RasterTransfer, NearestColumnMapsUseSinglePrecisionRatios) {
  struct TCase {
    Integer SrcW, DstW;
    std::vector<Integer> Columns;
  };
  // 14/20 held as single is 0.69999998..., so column 10 maps to 6, not 7.
  const TCase Cases[] = {
      {14, 20, {0, 0, 1, 2, 2, 3, 4, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 11, 12, 13}},
      {2, 5, {0, 0, 0, 1, 1}},
      {5, 1, {2}},  // a 1-pixel-wide target takes the middle column
      {6, 3, {0, 2, 4}},
  };
  for (const TCase& C : Cases) {
    TBitmap32 Src, Dst;
    FillPositions(Src, C.SrcW, 1);
    Dst.SetSize(C.DstW, 1);
    Src.DrawInto(&Dst, Dst.BoundsRect());
    EXPECT_EQ(SourceColumns(Dst, 0), C.Columns) << C.SrcW << " -> " << C.DstW;
  }
}

// Clipping must not change the mapping: positions count from the left edge of the whole stretch at
// -10, not from the clip. Target column 2 is therefore position 12, and 12 * 0.7 = 8.4 reads
// source column 8.
TEST(RasterTransfer, NearestClippedTargetMapsFromTheFullRectangle) {
  TBitmap32 Src, Dst;
  FillPositions(Src, 14, 3);
  Dst.SetSize(8, 6);
  Dst.SetClipRect(MakeRect(2, 1, 6, 5));
  ScaledTransfer(&Dst, MakeRect(-10, 0, 10, 6), Dst.GetClipRect(), &Src, Src.BoundsRect(), Src.GetResampler(),
                 dmOpaque, NoCallback);
  // Columns 2..5 of the target are columns 12..15 of the 20-wide stretch; rows are doubled.
  for (Integer Y = 1; Y < 5; ++Y) {
    const std::vector<Integer> Row = SourceColumns(Dst, Y);
    EXPECT_EQ(std::vector<Integer>(Row.begin() + 2, Row.begin() + 6), (std::vector<Integer>{8, 9, 9, 10}));
    EXPECT_EQ((Dst.Pixel(2, Y) >> 8) & 0xFF, static_cast<TColor32>(Y / 2));
  }
  // The pixels just left of and just above the clip must stay untouched.
  EXPECT_EQ(Dst.Pixel(1, 1), 0u);
  EXPECT_EQ(Dst.Pixel(2, 0), 0u);
}

TEST(RasterTransfer, EqualSizeCopiesVisiblePartFromMatchingOffset) {
  TBitmap32 Src, Dst;
  FillPositions(Src, 3, 3);
  Dst.SetSize(4, 4);
  // No scaling takes place, so a null resampler is accepted. One row and one column of the target
  // are cut off, so the copy starts at source pixel (1, 1), and target column 2 lies past the
  // exclusive right edge.
  ScaledTransfer(&Dst, MakeRect(-1, -1, 2, 2), Dst.BoundsRect(), &Src, Src.BoundsRect(), nullptr, dmOpaque,
                 NoCallback);
  EXPECT_EQ(Dst.Pixel(0, 0), 0xFF000101u);
  EXPECT_EQ(Dst.Pixel(1, 1), 0xFF000202u);
  EXPECT_EQ(Dst.Pixel(2, 0), 0u);
}

TEST(RasterTransfer, CopyWithinOneBitmapDownwards) {
  TBitmap32 B;
  FillPositions(B, 2, 4);
  // Source rows 0 to 2 go to rows 1 to 3 of the same bitmap. Copying from the top would overwrite
  // row 1 before it is read and spread row 0 downwards, so overlapping rows have to be copied from
  // the bottom up.
  RowTransfer(&B, MakeRect(0, 1, 2, 4), &B, 0, 0, dmOpaque, NoCallback);
  for (Integer Y = 1; Y < 4; ++Y) EXPECT_EQ(B.Pixel(1, Y), 0xFF000000u + (Y - 1) * 256 + 1) << Y;
}

TEST(RasterTransfer, EntryPointChecks) {
  TBitmap32 Src, Dst;
  FillPositions(Src, 4, 4);
  Dst.SetSize(8, 8);
  try {
    ScaledTransfer(nullptr, Dst.BoundsRect(), Dst.BoundsRect(), &Src, Src.BoundsRect(), nullptr, dmOpaque,
                   NoCallback);
    FAIL();
  } catch (const EBitmapException& E) {
    EXPECT_EQ(E.GetMessage(), "Destination bitmap is nil");
  }
  try {
    ScaledTransfer(&Dst, Dst.BoundsRect(), Dst.BoundsRect(), nullptr, Src.BoundsRect(), nullptr, dmOpaque,
                   NoCallback);
    FAIL();
  } catch (const EBitmapException& E) {
    EXPECT_EQ(E.GetMessage(), "Source bitmap is nil");
  }
  TAreaLog Log;
  // The handler is attached before the failing and the silent calls, so the empty log at the end
  // proves that none of them reported a changed area.
  Dst.OnAreaChanged = TAreaChangedEvent(&Log, &TAreaLog::Area);
  try {
    // The source is 4 pixels wide, so a right edge of 5 reaches one column too far; the call must
    // raise instead of clipping the rectangle.
    ScaledTransfer(&Dst, Dst.BoundsRect(), Dst.BoundsRect(), &Src, MakeRect(0, 0, 5, 4), nullptr, dmOpaque,
                   NoCallback);
    FAIL();
  } catch (const ESrcInvalidException& E) {
    EXPECT_EQ(E.GetMessage(), "Source rectangle is invalid");
  }
  EXPECT_THROW(NearestScale(&Dst, Dst.BoundsRect(), Dst.BoundsRect(), &Src, MakeRect(-1, 0, 4, 4), dmOpaque,
                            NoCallback),
               Exception);
  // Silent returns: empty source rectangle, invisible target, blend with master alpha 0.
  ScaledTransfer(&Dst, Dst.BoundsRect(), Dst.BoundsRect(), &Src, MakeRect(2, 2, 2, 4), nullptr, dmOpaque,
                 NoCallback);
  // The target starts at column 8, the exclusive right edge of the 8-pixel-wide bitmap, so no part
  // of it is visible.
  ScaledTransfer(&Dst, MakeRect(8, 0, 12, 4), Dst.BoundsRect(), &Src, Src.BoundsRect(), nullptr, dmOpaque,
                 NoCallback);
  Src.SetMasterAlpha(0);
  ScaledTransfer(&Dst, Dst.BoundsRect(), Dst.BoundsRect(), &Src, Src.BoundsRect(), nullptr, dmBlend,
                 NoCallback);
  EXPECT_TRUE(Log.Areas.empty());
  EXPECT_EQ(Dst.Pixel(0, 0), 0u);
}

TEST(RasterTransfer, MeasuringDrawsNothingButReportsTheTarget) {
  TBitmap32 Src, Dst;
  FillPositions(Src, 4, 4);
  Dst.SetSize(8, 8);
  TAreaLog Log;
  Dst.EnterMeasuringMode(TAreaChangedEvent(&Log, &TAreaLog::Area));
  Src.DrawInto(&Dst, MakeRect(1, 1, 9, 5));
  Dst.LeaveMeasuringMode();
  // The rectangle is reported as requested, not clipped: its right edge is 9 although the target
  // is only 8 wide.
  EXPECT_EQ(Log.Areas, (std::vector<TRect>{MakeRect(1, 1, 9, 5)}));
  EXPECT_EQ(Dst.Pixel(1, 1), 0u);
}

TEST(RasterTransfer, DrawModes) {
  TBitmap32 Src, Dst;
  Src.SetSize(2, 1);
  *Src.PixelAddress(0, 0) = 0x80FF0000;
  *Src.PixelAddress(1, 0) = 0x12345678;
  // The second pixel equals the outer colour, which dmTransparent skips, so the target's blue must
  // remain there. dmBlend gives the outer colour no special meaning and blends that pixel by its
  // alpha of 0x12.
  Src.SetOuterColor(0x12345678);
  for (TDrawMode Mode : {dmTransparent, dmBlend}) {
    // The equal-size and the doubled target take different paths, row copy and scaling, and both
    // must treat the draw mode alike.
    for (bool Stretch : {false, true}) {
      Dst.SetSize(Stretch ? 4 : 2, 1);
      Dst.Clear(0xFF0000FF);
      Src.SetDrawMode(Mode);
      Src.DrawInto(&Dst, Dst.BoundsRect());
      const TColor32 Expected = Mode == dmBlend ? BlendColor(0x80FF0000, 0xFF0000FF) : 0x80FF0000;
      EXPECT_EQ(Dst.Pixel(0, 0), Expected) << Mode << Stretch;
      const TColor32 Last = Dst.Pixel(Dst.GetWidth() - 1, 0);
      EXPECT_EQ(Last, Mode == dmBlend ? BlendColor(0x12345678, 0xFF0000FF) : 0xFF0000FFu) << Mode << Stretch;
    }
  }
  // dmCustom hands source pixel, target pixel and master alpha to the callback.
  struct TSum : TObject {
    // The target pixel comes in by reference and is replaced in place, so B is both an operand and
    // the result.
    void Combine(TColor32 F, TColor32& B, TColor32 M) { B = F + B + M; }
  } Sum;
  Src.SetDrawMode(dmCustom);
  Src.SetMasterAlpha(3);
  Src.OnPixelCombine = TPixelCombineEvent(&Sum, &TSum::Combine);
  Dst.SetSize(2, 1);
  Dst.Clear(1);
  Src.DrawInto(&Dst, Dst.BoundsRect());
  EXPECT_EQ(Dst.Pixel(1, 0), 0x12345678u + 1 + 3);
  // Without a callback, dmCustom copies.
  Src.OnPixelCombine.Clear();
  Src.DrawInto(&Dst, Dst.BoundsRect());
  EXPECT_EQ(Dst.Pixel(1, 0), 0x12345678u);
}

TEST(RasterTransfer, LinearEnlargementKeepsTheCorners) {
  TCpuFeaturesScope Plain(0);  // the plain mix's numbers
  TBitmap32 Src, Dst;
  Src.SetSize(2, 2);
  *Src.PixelAddress(0, 0) = 0xFF000000;
  *Src.PixelAddress(1, 0) = 0xFFFFFFFF;
  *Src.PixelAddress(0, 1) = 0xFF0000FF;
  *Src.PixelAddress(1, 1) = 0xFFFF0000;
  Src.SetResamplerClassName("TLinearResampler");
  Dst.SetSize(4, 4);
  Src.DrawInto(&Dst, Dst.BoundsRect());
  // With pixel centres mapped, target column 0 falls at -0.25 and column 3 at 1.25, both outside
  // the two source centres. They are held to the border pixels, which keeps the corners exact.
  EXPECT_EQ(Dst.Pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(Dst.Pixel(3, 0), 0xFFFFFFFFu);
  EXPECT_EQ(Dst.Pixel(0, 3), 0xFF0000FFu);
  EXPECT_EQ(Dst.Pixel(3, 3), 0xFFFF0000u);
  // Column 1 sits a quarter of the way: the left pixel weighs 192.
  EXPECT_EQ(Dst.Pixel(1, 0), MixColorsPlain(0xFF000000, 0xFFFFFFFF, 192));
}

TEST(RasterTransfer, WeightTables) {
  TLinearKernel Linear;
  // The source range 5 to 6 holds a single pixel, so each target pixel takes it with the full
  // weight of 256. The empty range 5 to 5 gives no clusters at all.
  const TMappingTable One = BuildWeightTable(0, 3, 0, 3, 5, 6, &Linear);
  ASSERT_EQ(One.size(), 3u);
  for (const TCluster& C : One) EXPECT_EQ(C, (TCluster{{5, 256}}));
  EXPECT_TRUE(BuildWeightTable(0, 3, 0, 3, 5, 5, &Linear).empty());
  TLanczosKernel Lanczos;
  for (auto [SrcW, DstW] : {std::pair{10, 3}, {3, 10}, {7, 7}, {100, 9}})
    for (const TCluster& C : BuildWeightTable(0, DstW, 0, DstW, 0, SrcW, &Lanczos)) {
      Integer Sum = 0;
      for (const TClusterEntry& E : C) {
        EXPECT_GE(E.Pos, 0);
        EXPECT_LT(E.Pos, SrcW);
        Sum += E.Weight;
      }
      // The weights are fixed point with 256 as one, and Lanczos weights may be negative. Rounding
      // must not leave the sum at 255 or 257, or flat areas would change brightness.
      EXPECT_EQ(Sum, 256) << SrcW << " -> " << DstW;
    }
  // Enlarging 2 -> 4 with the linear kernel: centres at -0.25, 0.25, 0.75, 1.25.
  const TMappingTable Up = BuildWeightTable(0, 4, 0, 4, 0, 2, &Linear);
  // The centre 0.25 is a quarter of the way from pixel 0 to pixel 1, giving 0.75 * 256 = 192 and
  // 0.25 * 256 = 64.
  EXPECT_EQ(Up[1], (TCluster{{0, 192}, {1, 64}}));
}

TEST(RasterTransfer, KernelResampleKeepsAFlatColour) {
  for (const char* Kernel : {"TBoxKernel", "TLinearKernel", "TLanczosKernel", "TMitchellKernel"}) {
    TBitmap32 Src, Dst;
    Src.SetSize(9, 7);
    Src.Clear(0xFFFFFFFF);
    Src.SetResamplerClassName("TKernelResampler");
    static_cast<TKernelResampler*>(Src.GetResampler())->SetKernelClassName(Kernel);
    for (TRect R : {MakeRect(0, 0, 4, 3), MakeRect(0, 0, 20, 15)}) {
      Dst.SetSize(R.Right, R.Bottom);
      Src.DrawInto(&Dst, R);
      EXPECT_EQ(Dst.Pixel(R.Right / 2, R.Bottom / 2), 0xFFFFFFFFu) << Kernel;
      // The last pixel has part of its kernel beyond the source; if that share of the weight were
      // lost, white would darken here first.
      EXPECT_EQ(Dst.Pixel(R.Right - 1, R.Bottom - 1), 0xFFFFFFFFu) << Kernel;
    }
  }
}

// Box averages divide exactly: a white block of three pixels stays white.
TEST(RasterTransfer, BoxAverageKeepsWhite) {
  TBitmap32 Src, Dst;
  Src.SetSize(9, 3);
  Src.Clear(0xFFFFFFFF);
  Src.SetResamplerClassName("TDraftResampler");
  Dst.SetSize(3, 1);
  Src.DrawInto(&Dst, Dst.BoundsRect());
  for (Integer X = 0; X < 3; ++X) EXPECT_EQ(Dst.Pixel(X, 0), 0xFFFFFFFFu);
  const TColor32 Block[3] = {0xFF0000FF, 0xFF0000FF, 0xFF000000};
  // The last argument is the row stride in bytes, 3 pixels of 4 bytes. Blue averages to (255 + 255
  // + 0) / 3 = 170, which is 0xAA.
  EXPECT_EQ(AverageBlockPlain(3, 1, Block, 12), 0xFF0000AAu);
}

// A shrink ratio of 70000 has no 32-bit 16.16 form; the block boundaries are 64-bit.
TEST(RasterTransfer, BoxAverageOfALargeRatio) {
  TBitmap32 Src, Dst;
  Src.SetSize(70000, 1);
  Src.Clear(0xFF000000);
  Src.FillRect(0, 0, 35000, 1, 0xFFFFFFFF);
  Src.SetResamplerClassName("TDraftResampler");
  Dst.SetSize(1, 1);
  Src.DrawInto(&Dst, Dst.BoundsRect());
  // Half of the 70000 pixels are white, so the mean is 127.5 and is cut to 127, which is 0x7F.
  EXPECT_EQ(Dst.Pixel(0, 0), 0xFF7F7F7Fu);
  Dst.SetSize(2, 1);
  Src.DrawInto(&Dst, Dst.BoundsRect());
  // With two target pixels the block boundary falls exactly at column 35000, where the colour
  // changes; a boundary off by even a few pixels would mix the two colours.
  EXPECT_EQ(Dst.Pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(Dst.Pixel(1, 0), 0xFF000000u);
}
