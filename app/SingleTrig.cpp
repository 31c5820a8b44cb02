#include "app/SingleTrig.h"

namespace {
// Ulps of margin for sin r and cos r, the reduced angle's sine and cosine that become the
// results. The library's single-float sine and cosine are not correctly rounded (they stray up to
// 2^-28 of the value for sin r, 2^-33 for cos r), so the margins must cover that too: they were
// chosen by checking every float in [-pi, pi] against the library (the disabled test).
constexpr UInt64 SinMargin = UInt64{1} << 25, CosMargin = UInt64{1} << 20;

// sin r and cos r for |r| <= pi/4 by their Taylor series to r^13 and r^14.
Double SineSeries(Double R, Double R2) {
  Double Sum = 1.0 / 6227020800;
  for (const Double Coefficient : {-1.0 / 39916800, 1.0 / 362880, -1.0 / 5040, 1.0 / 120, -1.0 / 6})
    Sum = Coefficient + R2 * Sum;
  return R + R * R2 * Sum;
}
Double CosineSeries(Double R2) {
  Double Sum = -1.0 / 87178291200;
  for (const Double Coefficient :
       {1.0 / 479001600, -1.0 / 3628800, 1.0 / 40320, -1.0 / 720, 1.0 / 24, -1.0 / 2})
    Sum = Coefficient + R2 * Sum;
  return 1 + R2 * Sum;
}

constexpr Double TwoOverPi = 0.63661977236758138;
}  // namespace

// Out of line, so that the quick paths stay small where they are inlined.
Single LibraryAtan2Single(Double Y, Double X) {
  return static_cast<Single>(std::atan2(Y, X));
}

void LibrarySinCos(Single A, Single& S, Single& C) {
  S = std::sin(A);
  C = std::cos(A);
}

void TrySinCosRow(const Single* __restrict A, Single* __restrict S, Single* __restrict C,
                  Byte* __restrict Quick, Integer Count) {
  using namespace SingleTrigDetail;
  // Without branches, so that the compiler vectorises the loop: every angle goes through the same
  // steps, one out of range as 0 (its bits cleared, not chosen, which would make a branch again).
  for (Integer K = 0; K < Count; ++K) {
    const Single Abs = std::fabs(A[K]);
    const bool InRange = (Abs <= 3.14159274f) & (Abs >= 0x1p-20f);
    const Double X = std::bit_cast<Single>(std::bit_cast<Cardinal>(A[K]) & (0u - InRange));
    const Integer N = static_cast<Integer>(X * TwoOverPi + std::copysign(0.5, X));
    const Double R = (X - N * HalfPiHigh) - N * HalfPiLow;
    const Double R2 = R * R;
    const Double SinR = SineSeries(R, R2), CosR = CosineSeries(R2);
    // Quadrant n: an odd one swaps sine and cosine; n & 2 negates the sine, (n + 1) & 2 the cosine.
    const bool Odd = N & 1;
    const Double Sine = Odd ? CosR : SinR, Cosine = Odd ? SinR : CosR;
    S[K] = static_cast<Single>(Sine * static_cast<Double>(1 - (N & 2)));
    C[K] = static_cast<Single>(Cosine * static_cast<Double>(1 - ((N + 1) & 2)));
    Quick[K] = InRange && RoundsToSingleSafely(SinR, SinMargin) && RoundsToSingleSafely(CosR, CosMargin);
  }
}
