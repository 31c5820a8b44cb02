// Every routine the processor features choose, run through its procedure variable on the same
// rows once with the plain forms and once with the multimedia forms the processor offers: the
// bytes agree wherever the forms are meant to agree, and the wide mixes follow their own formula.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "raster/RS32_Blend.h"
#include "raster/RS32_LowLevel.h"
#include "raster/RS32_MicroTiles.h"
#include "raster/RS32_Resamplers.h"
#include "raster/RS32_RowLogic.h"
#include "tests/raster/RasterTestSupport.h"
#include "tests/support/SkipReasons.h"

namespace {

constexpr Integer RowLength = 2048;

// Edge values first, then a fixed pseudo-random run.
std::vector<TColor32> Row(Cardinal Seed) {
  std::vector<TColor32> R = {0,          0xFFFFFFFF, 0xFF000000, 0x00FFFFFF,
                             0x80808080, 0x7F7F7F7F, 0x01010101, 0xFEFEFEFE};
  while (R.size() < RowLength) {
    Seed = Seed * 1664525u + 1013904223u;
    R.push_back(Seed);
  }
  return R;
}

const std::vector<TColor32> A = Row(0x12345678);
const std::vector<TColor32> B = Row(0x9ABCDEF0);

std::vector<TColor32> PerPixel(const std::function<TColor32(TColor32, TColor32)>& F) {
  std::vector<TColor32> Out(RowLength);
  for (Integer I = 0; I < RowLength; ++I) Out[I] = F(A[I], B[I]);
  return Out;
}

std::vector<TColor32> Arithmetic(TColorArithmetic& Routine) {
  return PerPixel([&](TColor32 X, TColor32 Y) { return Routine(X, Y); });
}

// Routines whose forms all write the same bytes. (Merging is not among them: over an opaque
// background it is the chosen blend.)
const struct {
  const char* Name;
  std::function<std::vector<TColor32>()> Run;
} SameBytes[] = {
    {"FillDwords",
     [] {
       std::vector<TColor32> Out(RowLength, 0xDEADBEEF);
       for (Integer Count : {0, 1, 2, 37, 64})
         FillDwords(Out.data() + 2 * Count + 1, Count, 0x01020304u + Count);
       return Out;
     }},
    {"AddColors", [] { return Arithmetic(AddColors); }},
    {"SubtractColors", [] { return Arithmetic(SubtractColors); }},
    {"DivideColors", [] { return Arithmetic(DivideColors); }},
    {"ModulateColors", [] { return Arithmetic(ModulateColors); }},
    {"MaxOfColors", [] { return Arithmetic(MaxOfColors); }},
    {"MinOfColors", [] { return Arithmetic(MinOfColors); }},
    {"DifferenceOfColors", [] { return Arithmetic(DifferenceOfColors); }},
    {"ExclusionOfColors", [] { return Arithmetic(ExclusionOfColors); }},
    {"ScaleColor", [] { return PerPixel([](TColor32 X, TColor32 Y) { return ScaleColor(X, Y & 0xFF); }); }},
    {"LogicalRows",
     [] {
       std::vector<TColor32> Out(3 * RowLength);
       XorWordsTo(A.data(), Out.data(), RowLength, 0xFF00FF00);
       OrWordsTo(A.data(), Out.data() + RowLength, RowLength - 5, 0x00F0F00F);
       AndWordsTo(A.data(), Out.data() + 2 * RowLength, RowLength - 1, 0x0FFFFFF0);
       return Out;
     }},
    {"UniteTileBox",
     [] {
       return PerPixel([](TColor32 X, TColor32 Y) {
         TTileBox Box = X & 0x1F1F1F1F;
         UniteTileBox(Box, Y & 0x1F1F1F1F);
         return Box;
       });
     }},
    {"AverageBlock",
     [] {
       std::vector<TColor32> Out;
       for (Integer W : {1, 3, 16})
         for (Integer H : {1, 5}) Out.push_back(AverageBlock(W, H, A.data(), 64 * 4));
       return Out;
     }},
};

// The per-channel multimedia mix: (X * W + Y * (256 - W) + 128) shr 8, every channel.
TColor32 WideMix(TColor32 X, TColor32 Y, Cardinal W) {
  TColor32 R = 0;
  for (int S = 0; S < 32; S += 8)
    R |= ((((X >> S) & 0xFF) * W + ((Y >> S) & 0xFF) * (256 - W) + 128) >> 8) << S;
  return R;
}

}  // namespace

TEST(RasterForms, MultimediaFormsWriteThePlainBytes) {
  const TCpuFeatures Offered = ProcessorCpuFeatures();
  if ((Offered & CpuFeatureBit(ciMMX)) == 0)
    SKIP_FOR(TSkipReason::Hardware) << "the processor has no multimedia forms to compare";
  for (const auto& Case : SameBytes) {
    std::vector<TColor32> Plain, Wide;
    {
      TCpuFeaturesScope Scope(0);
      Plain = Case.Run();
    }
    {
      TCpuFeaturesScope Scope(Offered);
      Wide = Case.Run();
    }
    EXPECT_EQ(Plain, Wide) << Case.Name;
  }
}

// Where the forms differ by design, the chosen routines deliver the multimedia formula.
TEST(RasterForms, WideMixesFollowTheirFormula) {
  TCpuFeaturesScope Scope(CpuFeatureBit(ciMMX) | CpuFeatureBit(ciEMMX));
  for (Integer I = 0; I < RowLength; ++I) {
    const TColor32 F = A[I], G = B[I], W = G >> 24, Fa = F >> 24;
    ASSERT_EQ(MixColors(F, G, W), WideMix(F, G, W)) << I;
    ASSERT_EQ(BlendColor(F, G), WideMix(F, G, Fa)) << I;
    TColor32 Into = G;
    BlendColorInto(F, Into);
    ASSERT_EQ(Into, Fa == 0 ? G : Fa == 255 ? F : WideMix(F, G, Fa)) << I;
    TColor32 Avg = 0;
    for (int S = 0; S < 32; S += 8) Avg |= ((((F >> S) & 0xFF) + ((G >> S) & 0xFF) + 1) >> 1) << S;
    ASSERT_EQ(AverageOfColors(F, G), Avg) << I;
  }
  std::vector<TColor32> Row = B;
  BlendRow(A.data(), Row.data(), RowLength);
  for (Integer I = 0; I < RowLength; ++I) {
    TColor32 Expected = B[I];
    BlendColorInto(A[I], Expected);
    ASSERT_EQ(Row[I], Expected) << I;
  }
}
