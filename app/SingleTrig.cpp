#include "app/SingleTrig.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Out of line, so that the quick paths stay small where they are inlined.
Single LibraryAtan2Single(Double Y, Double X) {
  return static_cast<Single>(std::atan2(Y, X));
}

void LibrarySinCos(Single A, Single& S, Single& C) {
  S = std::sin(A);
  C = std::cos(A);
}

#if defined(__SSE2__)
namespace {

// Two doubles, with the operators the series need.
struct TDoublePair {
  __m128d V;
  TDoublePair(__m128d X) : V(X) {}
  explicit TDoublePair(Double X) : V(_mm_set1_pd(X)) {}
};
TDoublePair operator+(TDoublePair A, TDoublePair B) {
  return _mm_add_pd(A.V, B.V);
}
TDoublePair operator*(TDoublePair A, TDoublePair B) {
  return _mm_mul_pd(A.V, B.V);
}

// Per 64-bit lane, as bits 0 and 1 of the result: RoundsToSingleSafely(V, Margin).
int RoundSafelyMask(__m128d V, Cardinal Margin) {
  const __m128i Bits = _mm_castpd_si128(V);
  // The low halves of the lanes: the 29 bits below a float's precision, off the midpoint by more
  // than Margin (an unsigned comparison, made of two signed ones).
  const __m128i Off = _mm_add_epi32(
      _mm_sub_epi32(_mm_and_si128(Bits, _mm_set1_epi32((1 << 29) - 1)), _mm_set1_epi32(1 << 28)),
      _mm_set1_epi32(static_cast<int>(Margin)));
  const __m128i Far = _mm_or_si128(_mm_cmpgt_epi32(Off, _mm_set1_epi32(static_cast<int>(2 * Margin))),
                                   _mm_cmplt_epi32(Off, _mm_setzero_si128()));
  // The high halves: the exponent in the range of normal floats, as the scalar test has it.
  const __m128i Exponent = _mm_and_si128(_mm_srli_epi32(Bits, 20), _mm_set1_epi32(0x7ff));
  const __m128i Normal = _mm_and_si128(_mm_cmpgt_epi32(Exponent, _mm_set1_epi32(1023 - 121)),
                                       _mm_cmplt_epi32(Exponent, _mm_set1_epi32(1023 + 121)));
  const int FarBits = _mm_movemask_ps(_mm_castsi128_ps(Far)),
            NormalBits = _mm_movemask_ps(_mm_castsi128_ps(Normal));
  return ((FarBits & 1) & (NormalBits >> 1)) | (((FarBits >> 2) & 1) & (NormalBits >> 3)) << 1;
}

// Each 32-bit lane 0 and 1 of a mask widened to 64-bit lanes 0 and 1.
__m128d WidenMask(__m128i Mask) {
  return _mm_castsi128_pd(_mm_shuffle_epi32(Mask, _MM_SHUFFLE(1, 1, 0, 0)));
}

// TrySinCos of A[0] and A[1], step for step.
void TrySinCosPair(const Single* A, Single* S, Single* C, Byte* Quick) {
  using namespace SingleTrigDetail;
  const __m128 Angles = _mm_setr_ps(A[0], A[1], 0, 0);
  const __m128 Abs = _mm_andnot_ps(_mm_set1_ps(-0.0f), Angles);
  const int InRange = _mm_movemask_ps(
      _mm_and_ps(_mm_cmple_ps(Abs, _mm_set1_ps(3.14159274f)), _mm_cmpge_ps(Abs, _mm_set1_ps(0x1p-20f))));
  const __m128d SignBit = _mm_set1_pd(-0.0);
  const __m128d X = _mm_cvtps_pd(Angles);
  const __m128d Half = _mm_or_pd(_mm_and_pd(X, SignBit), _mm_set1_pd(0.5));
  const __m128i N = _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(X, _mm_set1_pd(TwoOverPi)), Half));
  const __m128d Nd = _mm_cvtepi32_pd(N);
  const __m128d R = _mm_sub_pd(_mm_sub_pd(X, _mm_mul_pd(Nd, _mm_set1_pd(HalfPiHigh))),
                               _mm_mul_pd(Nd, _mm_set1_pd(HalfPiLow)));
  const __m128d R2 = _mm_mul_pd(R, R);
  const __m128d SinR = SineSeries(TDoublePair(R), TDoublePair(R2)).V;
  const __m128d CosR = CosineSeries(TDoublePair(R2)).V;
  const int Safe = RoundSafelyMask(SinR, static_cast<Cardinal>(SinMargin)) &
                   RoundSafelyMask(CosR, static_cast<Cardinal>(CosMargin));
  // Quadrant n: an odd one swaps sine and cosine; n & 2 negates the sine, (n + 1) & 2 the cosine.
  const __m128i One = _mm_set1_epi32(1), Two = _mm_set1_epi32(2);
  const __m128d Odd = WidenMask(_mm_cmpeq_epi32(_mm_and_si128(N, One), One));
  const __m128d SineFlip = _mm_and_pd(SignBit, WidenMask(_mm_cmpeq_epi32(_mm_and_si128(N, Two), Two)));
  const __m128d CosineFlip =
      _mm_and_pd(SignBit, WidenMask(_mm_cmpeq_epi32(_mm_and_si128(_mm_add_epi32(N, One), Two), Two)));
  const __m128d Sv = _mm_xor_pd(_mm_or_pd(_mm_and_pd(Odd, CosR), _mm_andnot_pd(Odd, SinR)), SineFlip);
  const __m128d Cv = _mm_xor_pd(_mm_or_pd(_mm_and_pd(Odd, SinR), _mm_andnot_pd(Odd, CosR)), CosineFlip);
  alignas(16) Single Sf[4], Cf[4];
  _mm_store_ps(Sf, _mm_cvtpd_ps(Sv));
  _mm_store_ps(Cf, _mm_cvtpd_ps(Cv));
  for (int K = 0; K < 2; ++K) {
    Quick[K] = ((InRange & Safe) >> K) & 1;
    S[K] = Sf[K];
    C[K] = Cf[K];
  }
}

}  // namespace
#endif

void TrySinCosRow(const Single* A, Single* S, Single* C, Byte* Quick, Integer Count) {
  Integer K = 0;
#if defined(__SSE2__)
  for (; K + 2 <= Count; K += 2) TrySinCosPair(A + K, S + K, C + K, Quick + K);
#endif
  for (; K < Count; ++K) Quick[K] = TrySinCos(A[K], S[K], C[K]);
}
