// Samplers and resamplers: edge handling per access mode, kernel sampling, nesting and
// transformations, assignment and registries.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "raster/RS32.h"
#include "raster/RS32_Blend.h"
#include "raster/RS32_Resamplers.h"
#include "tests/raster/RasterTestSupport.h"

namespace {
// Overrides only the float reverse mapping, so the integer, fixed and float calls of a transformer
// have to reach their source through this one method.
class TIdentity : public TTransformation {
 public:
  void ReverseFloat(Single X, Single Y, Single& U, Single& V) override {
    U = X;
    V = Y;
  }
};

// Destination = 16 x source: a zoomed view.
class TZoom16 : public TTransformation {
 public:
  // The reverse mapping goes from destination to source, so a 16-fold enlargement divides:
  // destination column 1600 reads source column 100.
  void ReverseFloat(Single X, Single Y, Single& U, Single& V) override {
    U = X / 16;
    V = Y / 16;
  }
};

// Overrides neither SampleFixed nor SampleFloat.
class TIncompleteSampler : public TCustomSampler {};

// Packs both arguments into the result as X * 10 + Y, so the value shows which coordinates
// arrived: (3, 4) gives 34.
class TFloatOnlySampler : public TCustomSampler {
 public:
  TColor32 SampleFloat(Single X, Single Y) override { return static_cast<TColor32>(X * 10 + Y); }
};
}  // namespace

// Outside the anonymous namespace: the messages name the class.
class TBareTransformation : public TTransformation {};

// The clip starts at column 1 of a bitmap that starts at column 0, so column 0 holds a real pixel
// that the modes must treat differently. The expected values encode the position as 0xFF000000 + Y
// * 256 + X.
TEST(RasterNearestResampler, AccessModes) {
  TBitmap32 B;
  FillPositions(B, 4, 3);
  B.SetOuterColor(0x99);
  B.SetWrapMode(wmRepeat);
  B.SetClipRect(MakeRect(1, 0, 4, 3));
  auto* R = static_cast<TNearestResampler*>(B.GetResampler());
  struct TCase {
    TPixelAccessMode Mode;
    Integer X, Y;
    TColor32 Expected;
  };
  // Wrapping runs inside the clip, not the bitmap. The clip is 3 columns wide from column 1, so
  // column 4 becomes 1 + 3 mod 3 = 1, and column 0 lies one step before the start and becomes the
  // last column, 3. The transparent edge clamps instead: (9, 9) becomes (3, 2) with its alpha
  // removed.
  const TCase Cases[] = {
      {pamSafe, 0, 0, 0x99},
      {pamSafe, 3, 2, 0xFF000203},
      {pamTransparentEdge, 0, 1, 0x00000101},  // one left of the clip: the edge colour, transparent
      {pamTransparentEdge, 2, 1, 0xFF000102},
      {pamTransparentEdge, 9, 9, 0x00000203},
      {pamWrap, 4, 0, 0xFF000001},
      {pamWrap, 0, 3, 0xFF000003},
      {pamUnsafe, 0, 0, 0xFF000000},
  };
  for (const TCase& C : Cases) {
    R->SetPixelAccessMode(C.Mode);
    R->BeginSampling();
    EXPECT_EQ(R->SampleInt(C.X, C.Y), C.Expected) << C.Mode << " " << C.X << "," << C.Y;
    // The cases use whole coordinates, so the integer, fixed and float forms must agree; halves,
    // where they differ, are checked after the loop.
    EXPECT_EQ(R->SampleFixed(C.X << 16, C.Y << 16), C.Expected);
    EXPECT_EQ(R->SampleFloat(static_cast<Single>(C.X), static_cast<Single>(C.Y)), C.Expected);
    R->EndSampling();
  }
  R->SetPixelAccessMode(pamSafe);
  R->BeginSampling();
  EXPECT_EQ(R->SampleFixed(0x28000, 0), 0xFF000002u);  // exact halves round down
  EXPECT_EQ(R->SampleFloat(2.5f, 0), 0xFF000002u);     // halves to even
  // 3.5 rounds to the even column 4, which is already past the clip's exclusive right edge, hence
  // the outer colour.
  EXPECT_EQ(R->SampleFloat(3.5f, 0), 0x99u);
  EXPECT_EQ(R->SampleBounds(), MakeRect(1, 0, 4, 3));
  R->SetPixelAccessMode(pamTransparentEdge);
  // The transparent border counts as part of the sampled area, so the clip (1, 0, 4, 3) grows by
  // one pixel on each side.
  EXPECT_EQ(R->SampleBounds(), MakeRect(0, -1, 5, 4));
  EXPECT_TRUE(R->IsBounded());
  EXPECT_EQ(R->SamplingRadius(), 1);
}

TEST(RasterNearestResampler, EmptyClipHasNoEdge) {
  TBitmap32 B;
  FillPositions(B, 2, 2);
  // This rectangle lies wholly outside the 2 x 2 bitmap, which leaves an empty clip: there is no
  // edge pixel to copy and no width to wrap by. Pixel (0, 0) exists, but neither mode may read it.
  B.SetClipRect(MakeRect(5, 5, 6, 6));
  auto* R = static_cast<TNearestResampler*>(B.GetResampler());
  R->SetPixelAccessMode(pamTransparentEdge);
  R->BeginSampling();
  EXPECT_EQ(R->SampleInt(0, 0), 0u);
  R->SetPixelAccessMode(pamWrap);
  R->BeginSampling();
  EXPECT_EQ(R->SampleInt(0, 0), B.GetOuterColor());
}

// Fixed coordinates are 16.16, so 0x8000 is half a pixel. The bitmap's own interpolating reads
// serve as the reference for the safe and wrapping modes, so this checks that the resampler picks
// the matching read, not the mixing arithmetic itself.
TEST(RasterLinearResampler, ReadsAndEdges) {
  TBitmap32 B;
  B.SetSize(2, 2);
  B.Clear(0xFF000000);
  *B.PixelAddress(1, 1) = 0xFFFFFFFF;
  B.SetOuterColor(0x33);
  B.SetResamplerClassName("TLinearResampler");
  auto* R = static_cast<TLinearResampler*>(B.GetResampler());
  R->BeginSampling();
  EXPECT_EQ(R->SampleFixed(0x8000, 0x8000), B.InterpolatedPixelFixedClipped(0x8000, 0x8000));
  EXPECT_EQ(R->SampleFloat(0.5f, 0.5f), B.InterpolatedPixelFixedClipped(0x8000, 0x8000));
  EXPECT_EQ(R->SampleFloat(-3, 0), 0x33u);
  R->SetPixelAccessMode(pamWrap);
  R->BeginSampling();
  EXPECT_EQ(R->SampleFixed(0x18000, 0), B.WrappedInterpolatedPixel(0x18000, 0));
  R->SetPixelAccessMode(pamTransparentEdge);
  R->BeginSampling();
  EXPECT_EQ(R->SampleFixed(-0x30000, 0), 0u);  // more than a pixel outside
  // Half a pixel left of the clip: mixed with the transparent copy of the edge.
  const TColor32 Edge = R->SampleFixed(-0x8000, 0x4000);
  // At row 0.25 the sample mixes only column 0, which is black in both rows, with its transparent
  // copy. The colour therefore stays 0 and only the alpha drops, to somewhere strictly between 0
  // and 255.
  EXPECT_EQ(Edge & 0x00FFFFFF, 0u);
  EXPECT_LT(Edge >> 24, 0xFFu);
  EXPECT_GT(Edge >> 24, 0u);
  // Inside the clip the edge mode interpolates as usual. 0x4000 in 16.16 and 0x40 in 1/256 steps
  // are both a quarter of a pixel.
  EXPECT_EQ(R->SampleFixed(0x4000, 0x4000), B.InterpolatedPixel256(0x40, 0x40));
}

TEST(RasterKernelResampler, SafeAccessOutsideGivesOuterColourAtBeginSampling) {
  TBitmap32 B;
  FillPositions(B, 4, 4);
  B.SetOuterColor(0x44);
  B.SetResamplerClassName("TKernelResampler");
  auto* R = static_cast<TKernelResampler*>(B.GetResampler());
  R->BeginSampling();
  // Changing the outer colour after BeginSampling must not affect the running session: the next
  // read still gives 0x44. A caller who wants the new colour has to call BeginSampling again.
  B.SetOuterColor(0x55);
  EXPECT_EQ(R->SampleFloat(100, 100), 0x44u);
  EXPECT_EQ(R->SampleFloat(2, 1), B.Pixel(2, 1));  // the box kernel at a whole pixel
  R->SetPixelAccessMode(pamTransparentEdge);
  R->BeginSampling();
  EXPECT_EQ(R->SampleFloat(-100, 0), 0u);
  R->EndSampling();
}

// A bright pixel under a negative lobe drives a channel's sum below zero; the arithmetic
// shift keeps it negative, so it clamps to 0 instead of turning into 255.
TEST(RasterKernelResampler, UndershootClampsToZero) {
  TBitmap32 B;
  B.SetSize(8, 3);
  B.Clear(0xFF000000);
  // The whole column 4 is bright, so the vertical weights cannot alter the outcome and only the
  // horizontal lobe matters. Sampling at 5.5 puts that column 1.5 pixels away, in the cubic
  // kernel's negative part, while the nearer columns are black.
  for (Integer Y = 0; Y < 3; ++Y) *B.PixelAddress(4, Y) = 0xFF0000FF;
  B.SetResamplerClassName("TKernelResampler");
  auto* R = static_cast<TKernelResampler*>(B.GetResampler());
  R->SetKernelClassName("TCubicKernel");
  ASSERT_EQ(R->GetKernelClassName(), "TCubicKernel");
  for (TKernelMode Mode : {kmDynamic, kmTableNearest, kmTableLinear}) {
    R->SetKernelMode(Mode);
    R->BeginSampling();
    EXPECT_EQ(R->SampleFloat(5.5f, 1), 0xFF000000u) << Mode;
    // On the bright pixel itself the result must be the exact source colour, in the table modes as
    // well as with weights computed per sample.
    EXPECT_EQ(R->SampleFloat(4, 1), 0xFF0000FFu) << Mode;
    R->EndSampling();
  }
}

TEST(RasterKernelResampler, TableModesMatchDynamicWeightsOnTablePoints) {
  TBitmap32 B;
  FillPositions(B, 6, 6);
  B.SetResamplerClassName("TKernelResampler");
  auto* R = static_cast<TKernelResampler*>(B.GetResampler());
  R->SetKernelClassName("TLanczosKernel");
  // Both sample coordinates below have the fraction 0.5, which falls exactly on the middle row.
  // Picking the nearest row and interpolating between rows then use the same weights as the
  // dynamic mode; a fraction between rows could give different colours.
  R->SetTableSize(3);  // rows at offsets 0, 0.5, 1
  std::vector<TColor32> Results;
  for (TKernelMode Mode : {kmDynamic, kmTableNearest, kmTableLinear}) {
    R->SetKernelMode(Mode);
    R->BeginSampling();
    if (Mode != kmDynamic) {
      ASSERT_NE(R->GetKernelTable(), nullptr);
      // The width is one entry for each pixel the kernel can reach, 2 * 3 + 1 = 7 for a radius of
      // 3, and the height is one row more than the table size.
      EXPECT_EQ(R->GetKernelTable()->GetWidth(), 7);
      EXPECT_EQ(R->GetKernelTable()->GetHeight(), 4);
    }
    Results.push_back(R->SampleFloat(2.5f, 3.5f));
    R->EndSampling();
    // The table lives only between BeginSampling and EndSampling, so a pointer to it must not be
    // kept past this point.
    EXPECT_EQ(R->GetKernelTable(), nullptr);
  }
  EXPECT_EQ(Results[1], Results[0]);
  EXPECT_EQ(Results[2], Results[0]);
}

TEST(RasterKernelResampler, WrapWithEmptyClipGivesOuterColour) {
  TBitmap32 B;
  FillPositions(B, 3, 3);
  B.SetOuterColor(0x66);
  B.SetResamplerClassName("TKernelResampler");
  // The clip misses the 3 x 3 bitmap and is empty, so there is nothing to wrap into. The pixel at
  // (1, 1) exists but must not be returned.
  B.SetClipRect(MakeRect(9, 9, 10, 10));
  auto* R = static_cast<TKernelResampler*>(B.GetResampler());
  R->SetPixelAccessMode(pamWrap);
  R->BeginSampling();
  EXPECT_EQ(R->SampleFloat(1, 1), 0x66u);
}

TEST(RasterKernelResampler, PropertiesAndAssign) {
  TBitmap32 A, B;
  A.SetResamplerClassName("TKernelResampler");
  B.SetResamplerClassName("TKernelResampler");
  auto* RA = static_cast<TKernelResampler*>(A.GetResampler());
  RA->SetTableSize(1);
  // A table size below 2 is raised to 2.
  EXPECT_EQ(RA->GetTableSize(), 2);
  RA->SetTableSize(17);
  RA->SetKernelMode(kmTableLinear);
  RA->SetPixelAccessMode(pamWrap);
  RA->SetKernelClassName("THermiteKernel");
  static_cast<THermiteKernel*>(RA->GetKernel())->SetTension(0.25f);
  // An unknown class name is ignored: the current kernel object stays, together with the tension
  // set on it, which the copy below relies on.
  RA->SetKernelClassName("TNoSuchKernel");
  EXPECT_EQ(RA->GetKernelClassName(), "THermiteKernel");

  auto* RB = static_cast<TKernelResampler*>(B.GetResampler());
  RB->Assign(RA);
  EXPECT_EQ(RB->GetKernelClassName(), "THermiteKernel");
  EXPECT_EQ(RB->GetKernelMode(), kmTableLinear);
  EXPECT_EQ(RB->GetTableSize(), 17);
  EXPECT_EQ(RB->GetPixelAccessMode(), pamWrap);
  // Assign has to carry over the kernel's own settings as well as its class; creating a fresh
  // kernel of the same class would not be enough.
  EXPECT_EQ(static_cast<THermiteKernel*>(RB->GetKernel())->GetTension(), 0.25f);
  EXPECT_EQ(RB->SamplingRadius(), 2);

  // A resampler without a bitmap has to raise from each of these calls instead of dereferencing a
  // null bitmap.
  TNearestResampler Unbound;
  EXPECT_THROW(Unbound.BeginSampling(), EBitmapException);
  EXPECT_THROW(Unbound.SampleInt(0, 0), EBitmapException);
  EXPECT_THROW(Unbound.SampleBounds(), EBitmapException);
  // The source here is a bitmap, not a resampler, so the assignment has no conversion to use.
  EXPECT_THROW(Unbound.Assign(&A), EConvertError);
}

// The default sample forms fall back on one another, so a sampler that overrides none of them must
// raise instead of recursing endlessly. With only the float form overridden, the fixed value
// 0x18000 arrives as 1.5 and gives 15.
TEST(RasterSamplers, DefaultFormsNeedOneOverride) {
  TIncompleteSampler Incomplete;
  EXPECT_THROW(Incomplete.SampleInt(1, 2), ESamplerNotImplemented);
  EXPECT_THROW(Incomplete.SampleFloat(1, 2), ESamplerNotImplemented);
  TFloatOnlySampler FloatOnly;
  EXPECT_EQ(FloatOnly.SampleInt(3, 4), 34u);
  EXPECT_EQ(FloatOnly.SampleFixed(0x18000, 0), 15u);
  EXPECT_EQ(FloatOnly.SampleInt(40000, 1), 400001u);  // beyond the 16.16 range: float, not wrapped
  EXPECT_FALSE(FloatOnly.IsBounded());
  // An unbounded sampler reports the lowest Integer as its left bound. It is written as a
  // subtraction because 2147483648 does not fit a 32-bit int before the minus sign applies.
  EXPECT_EQ(FloatOnly.SampleBounds().Left, -2147483647 - 1);
}

TEST(RasterSamplers, NestedWithoutSampler) {
  TNestedSampler Nested;
  try {
    Nested.BeginSampling();
    // Reaching this line means that nothing was thrown, so the test must fail here; otherwise the
    // message check in the handler would be skipped unnoticed.
    FAIL();
  } catch (const ENestedException& E) {
    EXPECT_EQ(E.GetMessage(), "Nested sampler is nil");
  }
  EXPECT_THROW(Nested.IsBounded(), ENestedException);
  EXPECT_THROW(Nested.SampleBounds(), ENestedException);
}

TEST(RasterTransformation, NotImplementedMessagesNameTheClass) {
  TBareTransformation T;
  try {
    T.ReversePoint(TPoint{1, 1});
    FAIL();
  } catch (const ETransformNotImplemented& E) {
    EXPECT_EQ(E.GetMessage(), "Reverse transformation is not implemented in TBareTransformation.");
  }
  try {
    T.ForwardPoint(TFloatPoint{1, 1});
    FAIL();
  } catch (const ETransformNotImplemented& E) {
    EXPECT_EQ(E.GetMessage(), "Forward transformation is not implemented in TBareTransformation.");
  }
  TBitmap32 B;
  FillPositions(B, 2, 2);
  TTransformer Transformer(B.GetResampler(), &T);
  EXPECT_THROW(Transformer.SampleInt(0, 0), ETransformNotImplemented);
  // MappedBounds works without any override: the rectangle passes through unchanged and is
  // rounded, with halves going to even, so 2.5 becomes 2 and 3.5 becomes 4.
  EXPECT_EQ(T.MappedBounds({0.4f, 0.6f, 2.5f, 3.5f}), MakeRect(0, 1, 2, 4));
}

// The nearest transformer floors its fixed-point coordinates: -0.5 is column -1, which the
// wrapping and edge readers treat as left of the bitmap, not as column 65535.
TEST(RasterTransformer, NearestTransformerFloorsNegativeCoordinates) {
  TBitmap32 B;
  FillPositions(B, 5, 1);
  auto* R = static_cast<TNearestResampler*>(B.GetResampler());
  TIdentity Identity;
  TNearestTransformer Transformer(R, &Identity);
  B.SetWrapMode(wmRepeat);
  R->SetPixelAccessMode(pamWrap);
  Transformer.BeginSampling();
  EXPECT_EQ(Transformer.SampleFixed(-0x8000, 0), 0xFF000004u);
  EXPECT_EQ(Transformer.SampleFixed(0x28000, 0), 0xFF000002u);
  R->SetPixelAccessMode(pamTransparentEdge);
  // Sampling begins again after the mode change. Column -1 now clamps to column 0 with its alpha
  // removed, and as that pixel's colour is 0 the whole value is 0.
  Transformer.BeginSampling();
  EXPECT_EQ(Transformer.SampleFixed(-0x8000, 0), 0x00000000u);
  EXPECT_EQ(Transformer.SampleFloat(-0.4f, 0), 0xFF000000u);  // rounds to column 0
  EXPECT_EQ(Transformer.SampleInt(4, 0), 0xFF000004u);
  EXPECT_TRUE(Transformer.IsBounded());
  // The source's bounds already include the transparent border around the 5 x 1 bitmap, and the
  // identity mapping leaves them as they are.
  EXPECT_EQ(Transformer.SampleBounds(), MakeRect(-1, -1, 6, 2));
}

// Destination coordinates of a zoomed view run past 32767; they are mapped without wrapping.
TEST(RasterTransformer, LargeCoordinatesAtZoom) {
  TBitmap32 B;
  FillPositions(B, 3000, 1);
  auto* R = static_cast<TNearestResampler*>(B.GetResampler());
  TZoom16 Zoom;
  TTransformer Transformer(R, &Zoom);
  TNearestTransformer Nearest(R, &Zoom);
  // Both transformers share the resampler R, so this one BeginSampling prepares it for the reads
  // through Nearest too.
  Transformer.BeginSampling();
  EXPECT_EQ(Transformer.SampleInt(40000, 0), 0xFF000000u + 2500);
  EXPECT_EQ(Nearest.SampleInt(40000, 0), 0xFF000000u + 2500);
  EXPECT_EQ(Nearest.SampleInt(1600, 0), 0xFF000000u + 100);
  // 47999 / 16 is 2999.94, which rounds up to 3000 rather than being cut to 2999.
  EXPECT_EQ(Zoom.ReversePoint(TPoint{47999, 16}), (TPoint{3000, 1}));
}

// The order is part of the expectation, so a class registered later, or in another place, needs
// its name entered at the same position in these lists.
TEST(RasterRegistries, ClassesInRegistrationOrder) {
  ASSERT_NE(ResamplerRegistry, nullptr);
  ASSERT_NE(KernelRegistry, nullptr);
  std::vector<std::string> Names;
  for (Integer I = 0; I < ResamplerRegistry->GetCount(); ++I)
    Names.push_back(ResamplerRegistry->GetItem(I)->ClassName);
  EXPECT_EQ(Names, (std::vector<std::string>{"TNearestResampler", "TLinearResampler", "TDraftResampler",
                                             "TKernelResampler"}));
  Names.clear();
  for (Integer I = 0; I < KernelRegistry->GetCount(); ++I) {
    const auto* Ref = static_cast<const TKernelClassRef*>(KernelRegistry->GetItem(I));
    // The caller owns the kernel that Create returns, hence the unique_ptr.
    std::unique_ptr<TCustomKernel> K(Ref->Create());
    EXPECT_EQ(K->ClassName(), Ref->ClassName);
    Names.push_back(Ref->ClassName);
  }
  EXPECT_EQ(Names, (std::vector<std::string>{"TBoxKernel", "TLinearKernel", "TCosineKernel", "TSplineKernel",
                                             "TCubicKernel", "TMitchellKernel", "TLanczosKernel",
                                             "TGaussianKernel", "TBlackmanKernel", "THannKernel",
                                             "THammingKernel", "TSinshKernel", "THermiteKernel"}));
  for (Integer I = 0; I < ResamplerRegistry->GetCount(); ++I) {
    TBitmap32 B;
    const auto* Ref = static_cast<const TResamplerClassRef*>(ResamplerRegistry->GetItem(I));
    // Create also installs the new resampler in the bitmap, as the next check shows, so the test
    // does not delete it.
    TBitmap32Resampler* R = Ref->Create(&B);
    EXPECT_EQ(B.GetResampler(), R);
    EXPECT_EQ(R->ClassName(), Ref->ClassName);
  }
}
