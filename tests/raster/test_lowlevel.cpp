// Processor features, timer, themes, fills, coordinate functions, fixed point, row logic.
#include <gtest/gtest.h>

#include <vector>

#include "platform/system/Clock.h"
#include "platform/system/Exceptions.h"
#include "platform/user/User.h"
#include "raster/RS32_LowLevel.h"
#include "raster/RS32_Math.h"
#include "raster/RS32_RowLogic.h"
#include "raster/RS32_System.h"
#include "tests/raster/RasterTestSupport.h"

// Checks the low-level raster routines against worked tables and small buffers. Processor features
// come first because other routines are picked by them: a TCpuFeaturesScope replaces the feature
// set and with it the function pointers, and puts the former state back when it ends. Where a
// plain and an MMX version exist, both are called directly on the same input and must give the
// same words. The clock source, the theme nexus and the feature set are shared by the whole
// process, so a test that changes one has to undo it before it returns.
TEST(RasterCpu, FeaturesFromTheIdentificationWords) {
  constexpr Cardinal Family6 = 0x600, Family4 = 0x400;
  constexpr Cardinal Mmx = 0x00800000, Sse = 0x02000000, Sse2 = 0x04000000;
  constexpr Cardinal ExtMmx = 0x00400000, Ext3DNow = 0x80000000, Ext3DNowPlus = 0x40000000;
  // Eax carries the family in bits 8 to 11, so 0x600 is family 6. Highest is the highest extended
  // leaf, and ExtEdx counts only if Highest reaches 0x80000001.
  const struct {
    Cardinal Eax, Edx, Highest, ExtEdx;
    TCpuFeatures Expected;
  } Cases[] = {
      {Family6, Mmx | Sse | Sse2, 0x80000008, 0, 0x0F},  // SSE counts as extended MMX
      {Family6, Mmx, 0x80000001, ExtMmx | Ext3DNow | Ext3DNowPlus, 0x33},
      {Family6, Mmx, 0x80000000, ExtMmx | Ext3DNow, 0x01},   // no extended leaf beyond the first
      {Family4, Mmx | Sse | Sse2, 0x80000008, Ext3DNow, 0},  // family below 5: nothing
      {0x500, 0, 0, 0, 0},
  };
  // In the second row 0x33 is 0x01 for MMX, 0x02 for extended MMX, and 0x10 and 0x20 for the two
  // 3DNow bits.
  for (const auto& C : Cases)
    EXPECT_EQ(CpuFeaturesFromIdentification(C.Eax, C.Edx, C.Highest, C.ExtEdx), C.Expected)
        << std::hex << C.Edx;
}

TEST(RasterCpu, ReportsTheProcessorUnlessTold) {
#if defined(__x86_64__)
  // Every 64-bit x86 processor has MMX, SSE and SSE2.
  const TCpuFeatures Bits = CpuFeatureBit(ciMMX) | CpuFeatureBit(ciSSE) | CpuFeatureBit(ciSSE2);
  // Masked, because the remaining feature bits differ between processors.
  EXPECT_EQ(ProcessorCpuFeatures() & Bits, Bits);
  EXPECT_TRUE(CpuHasMmx());
  EXPECT_TRUE(CpuHasExtendedMmx());
#endif
  EXPECT_EQ(GetCpuFeatures(), ProcessorCpuFeatures());
  // Feature numbers run from 0 to 5; one outside that range answers false instead of testing some
  // other bit.
  EXPECT_FALSE(CpuHasFeature(-1));
  EXPECT_FALSE(CpuHasFeature(6));
  {
    // 3DNow without SSE or the extended bit must not count as extended MMX.
    TCpuFeaturesScope Scope(CpuFeatureBit(ciMMX) | CpuFeatureBit(ci3DNow));
    EXPECT_TRUE(CpuHasMmx());
    EXPECT_TRUE(CpuHas3DNow());
    EXPECT_FALSE(CpuHasExtendedMmx());
  }
  EXPECT_EQ(GetCpuFeatures(), ProcessorCpuFeatures());
}

TEST(RasterCpu, PerfTimerCountsMicrosecondsOfTheInstalledClock) {
  TFakeClock Clock;
  SetClockSource(&Clock);
  TPerfTimer Timer;
  Timer.Start();
  // The fake clock advances in milliseconds, so 1500 becomes 1500000 microseconds.
  Clock.Advance(1500);
  EXPECT_EQ(Timer.ElapsedMicroseconds(), 1500000);
  // Clock is a local object, so it is uninstalled before it goes out of scope.
  SetClockSource(nullptr);
}

TEST(RasterThemes, WithoutThemeLibraryThemesStayOff) {
  EXPECT_FALSE(ThemeLibraryLoad());
  EXPECT_FALSE(ThemesUsable());
  EXPECT_FALSE(ThemesInUse);
  EXPECT_EQ(ScrollBarTheme, nullptr);
  EXPECT_EQ(GlobalsTheme, nullptr);
  ASSERT_NE(ThemeNexus, nullptr);
  // A theme change reaches the nexus through its hidden window: it closes and reopens, which
  // lets go of whatever entry points there were.
  const HWND Window = ThemeNexus->GetWindowHandle();
  ASSERT_TRUE(IsWindow(Window));
  // A non-null entry point is planted first; otherwise the null check after the message would pass
  // even if nothing had been reset.
  IsThemeActive = [] { return BOOL(TRUE); };
  // SendMessage returns only after the window procedure has run, so the result can be checked at
  // once.
  SendMessage(Window, WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(IsThemeActive, nullptr);
  EXPECT_FALSE(ThemesInUse);
  auto* Own = new TThemeNexus;
  const HWND OwnWindow = Own->GetWindowHandle();
  EXPECT_TRUE(IsWindow(OwnWindow));
  delete Own;
  EXPECT_FALSE(IsWindow(OwnWindow));
}

// The shared signature of value, low and high bound lets one table drive three functions.
struct TRangeCase {
  Integer (*Fn)(Integer, Integer, Integer);
  Integer V, Lo, Hi, Expected;
};

TEST(RasterCoordinates, ClampWrapMirror) {
  // Wrapping has a period of Hi - Lo + 1: 9 in 2..4 is (9 - 2) mod 3 = 1 above 2, giving 3.
  // Mirroring repeats the edge value, so past 3 come 3, 2, 1, 0 and then 0 again at 8. With
  // reversed bounds ClampToRange returns the upper one.
  const TRangeCase Cases[] = {
      {WrapToRange, -1, 0, 3, 3},
      {WrapToRange, 4, 0, 3, 0},
      {WrapToRange, -5, 0, 3, 3},
      {WrapToRange, 9, 2, 4, 3},
      {WrapToRange, -2147483647 - 1, 0, 2, 1},
      {MirrorToRange, 4, 0, 3, 3},
      {MirrorToRange, 5, 0, 3, 2},
      {MirrorToRange, -1, 0, 3, 0},
      {MirrorToRange, -2, 0, 3, 1},
      {MirrorToRange, 8, 0, 3, 0},
      {MirrorToRange, 2, 0, 3, 2},
      {ClampToRange, 5, 10, 0, 0},
      {ClampToRange, -3, 0, 9, 0},
      {ClampToRange, 12, 0, 9, 9},
  };
  for (const TRangeCase& C : Cases)
    EXPECT_EQ(C.Fn(C.V, C.Lo, C.Hi), C.Expected) << C.V << " in " << C.Lo << ".." << C.Hi;
  EXPECT_EQ(ClampToMax(7, 5), 5);
  EXPECT_EQ(ClampToMax(-7, 5), 0);
  EXPECT_EQ(ClampToByte(-1), 0);
  EXPECT_EQ(ClampToByte(256), 255);
  EXPECT_EQ(GetWrapProc(wmMirror), &MirrorToRange);
  Integer R = 0;
  // Division truncates toward zero and the remainder takes the sign of the dividend: -7 = -3 * 2 -
  // 1.
  EXPECT_EQ(DivideWithRemainder(-7, 2, R), -3);
  EXPECT_EQ(R, -1);
}

TEST(RasterCoordinates, ZeroDivisorRaisesDivisionError) {
  Integer R;
  // The range 0..-1 has length 0, as has 3..2 below, so the modulo would divide by zero.
  EXPECT_THROW(WrapToRange(5, 0, -1), EDivByZero);
  EXPECT_THROW(MirrorToRange(5, 3, 2), EDivByZero);
  EXPECT_THROW(DivideWithRemainder(5, 0, R), EDivByZero);
  EXPECT_THROW(FixedDivide(5, 0), EDivByZero);
}

TEST(RasterFixed, RoundingAndArithmetic) {
  // In 16.16 format 0x8000 is one half. Exact halves round down, so 0.5 gives 0 and -0.5 gives -1.
  EXPECT_EQ(FixedToIntRound(0x8000), 0);
  EXPECT_EQ(FixedToIntRound(0x8001), 1);
  EXPECT_EQ(FixedToIntRound(-0x8000), -1);
  EXPECT_EQ(FixedToIntFloor(-1), -1);
  EXPECT_EQ(FixedToIntCeil(0x10001), 2);
  EXPECT_EQ(FixedToIntCeil(-0x10000), -1);
  // 1.5 * 2 = 3 in 16.16; the division below reverses it with 3 / 2 = 1.5.
  EXPECT_EQ(FixedMultiply(0x18000, 0x20000), 0x30000);
  EXPECT_EQ(FixedMultiply(-0x8000, 0x8000), -0x4000);
  EXPECT_EQ(FixedDivide(0x30000, 0x20000), 0x18000);
  EXPECT_EQ(FixedDivide(-1, 3), -21845);  // toward zero
}

TEST(RasterFill, BothFormsFillExactlyCountWords) {
  for (auto Fill : {FillDwordsPlain, FillDwordsMmx})
    for (Integer Count : {0, 1, 2, 7, 8, -3}) {
      std::vector<Cardinal> Buf(12, 0xDEADBEEF);
      // Filling from the second word leaves guard words on both sides, three of them after the
      // longest count of 8. Odd counts exercise the leftover word, and a negative count must write
      // nothing.
      Fill(Buf.data() + 1, Count, 0x01020304);
      for (Integer I = 0; I < 12; ++I)
        EXPECT_EQ(Buf[I], (I >= 1 && I <= Count) ? 0x01020304u : 0xDEADBEEFu)
            << "count " << Count << " at " << I;
    }
  // The outer scope fixes a state without features, so the last check does not depend on the
  // processor running the test.
  TCpuFeaturesScope Plain(0);
  {
    TCpuFeaturesScope Scope(CpuFeatureBit(ciMMX));
    EXPECT_EQ(FillDwords, &FillDwordsMmx);
  }
  EXPECT_EQ(FillDwords, &FillDwordsPlain);
}

TEST(RasterFill, MoveDwordsCopiesOverlappingRanges) {
  std::vector<Cardinal> Buf = {1, 2, 3, 4, 5, 6};
  // The source comes first. A plain forward copy would overwrite words 3 and 4 before reading them
  // and end in 1, 2, 1, 2, 1, 2.
  MoveDwords(Buf.data(), Buf.data() + 2, 4);
  EXPECT_EQ(Buf, (std::vector<Cardinal>{1, 2, 1, 2, 3, 4}));
  MoveDwords(Buf.data(), Buf.data(), 6);
  MoveDwords(Buf.data(), Buf.data() + 1, 0);
  EXPECT_EQ(Buf, (std::vector<Cardinal>{1, 2, 1, 2, 3, 4}));
}

TEST(RasterRowLogic, InPlaceAndSourceToDestination) {
  std::vector<Cardinal> Src(37), Dst(37, 7);
  for (Cardinal I = 0; I < Src.size(); ++I) Src[I] = I * 0x01010101u;
  XorWordsTo(Src.data(), Dst.data(), 37, 0xFF00FF00);
  for (Cardinal I = 0; I < 37; ++I) EXPECT_EQ(Dst[I], Src[I] ^ 0xFF00FF00);
  // Only 36 of the 37 words are processed, so the last one shows whether a routine runs too far.
  // Word 1 goes from 0x01010101 through 0xFE01FE01 and 0x0000FE01 to 0x8000FE01.
  AndWords(Dst.data(), 0x0000FFFF, 36);
  OrWords(Dst.data(), 0x80000000, 36);
  for (Cardinal I = 0; I < 36; ++I) EXPECT_EQ(Dst[I], ((Src[I] ^ 0xFF00FF00) & 0xFFFF) | 0x80000000);
  EXPECT_EQ(Dst[36], Src[36] ^ 0xFF00FF00);
  std::vector<Cardinal> Untouched(4, 9);
  OrWordsTo(Src.data(), Untouched.data(), 0, 1);
  AndWordsTo(Src.data(), Untouched.data(), 0, 1);
  EXPECT_EQ(Untouched, std::vector<Cardinal>(4, 9));
}
