#include "app/SingleTrig.h"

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
  // TrySinCos without branches, which the compiler vectorises: every angle goes through the same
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
    Quick[K] = InRange & RoundsToSingleSafely(SinR, SinMargin) & RoundsToSingleSafely(CosR, CosMargin);
  }
}
