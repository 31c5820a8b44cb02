#pragma once
// Quick forms of the angle maths the mesh patterns round to single floats, giving exactly the
// float the C library would: meshes of a million nodes spend much of their time in these calls.
//
// Each function works out the value in double precision, accurate to a few double ulps, and
// rounds it. Rounding a double to a float can only come out differently from rounding the true
// value (or the library's value, itself off by less than its own error bound) when the double
// lies near the midpoint between two floats. So when the quick value lies within a margin of such
// a midpoint, or the input is one the quick path does not handle, the library is asked instead.
#include <bit>
#include <cmath>
#include <initializer_list>

#include "platform/system/Types.h"

namespace SingleTrigDetail {

// True when a finite double V in the range of normal floats lies farther than Margin double
// ulps from every midpoint between two adjacent floats. A float keeps 23 of the double's 52
// fraction bits; the other 29 bits tell where V lies between two floats, the midpoint being
// 2^28. Near a power of two the float below has half the spacing, but that midpoint lies on the
// other side of the power and so still far from V.
inline bool RoundsToSingleSafely(Double V, UInt64 Margin) {
  // In 32-bit halves and without branches, so that loops of it vectorise.
  const UInt64 Bits = std::bit_cast<UInt64>(V);
  const Cardinal High = static_cast<Cardinal>(Bits >> 32),
                 Low = static_cast<Cardinal>(Bits) & ((1u << 29) - 1);
  const Cardinal Exponent = (High >> 20) & 0x7ff, Spread = static_cast<Cardinal>(Margin);
  return ((Exponent - (1023 - 120)) <= 240) & (Low - (1u << 28) + Spread > 2 * Spread);
}

// atan(k / 16) for k = 0..16, rounded to doubles.
inline constexpr Double AtanOfSixteenths[17] = {
    0.0,
    0x1.ff55bb72cfdeap-5,
    0x1.fd5ba9aac2f6ep-4,
    0x1.7b97b4bce5b02p-3,
    0x1.f5b75f92c80ddp-3,
    0x1.362773707ebccp-2,
    0x1.6f61941e4def1p-2,
    0x1.a64eec3cc23fdp-2,
    0x1.dac670561bb4fp-2,
    0x1.0657e94db30d0p-1,
    0x1.1e00babdefeb4p-1,
    0x1.345f01cce37bbp-1,
    0x1.4978fa3269ee1p-1,
    0x1.5d58987169b18p-1,
    0x1.700a7c5784634p-1,
    0x1.819d0b7158a4dp-1,
    0x1.921fb54442d18p-1,
};
inline constexpr Double HalfPiHigh = 0x1.921fb54442d18p0, HalfPiLow = 0x1.1a62633145c07p-54;
inline constexpr Double PiHigh = 0x1.921fb54442d18p1, PiLow = 0x1.1a62633145c07p-53;

// Ulps of margin for the angle: 2^12 double ulps are at least 2^-41 of the value, far above the
// quick path's error (below 2^-48 of the value) and the library's (below one ulp).
inline constexpr UInt64 AngleMargin = UInt64{1} << 12;
}  // namespace SingleTrigDetail

// The library's own calls, out of line, for what the quick paths leave.
Single LibraryAtan2Single(Double Y, Double X);
void LibrarySinCos(Single A, Single& S, Single& C);

// FastAtan2Single(Y, X) is static_cast<Single>(std::atan2(Y, X)), bit for bit. TryAtan2Single
// gives that value and true, or false where only the library can tell; it succeeds for -Y just
// when it does for Y, with the negated angle.
//
// With x = max(|X|, |Y|), y = min(|X|, |Y|) and c = k / 16 nearest y / x, atan(y / x) =
// atan(c) + atan(u) with u = (y - c x) / (x + c y), |u| <= 1/32 (a hair more, as k comes from a
// float quotient). The odd series of atan(u) to u^9 then errs by under u^11 / 11 < 2^-53 |u|.
// The rounding errors of u stay below 2^-52 absolute (the product c x may not be exact and the
// difference cancels), of the table and the sum a few ulps; as atan(c) + atan(u) is at least
// atan(1/16) when k > 0 and exactly the well-rounded u when k = 0, the angle errs by less than
// 2^-48 of its value, which the reflections into the other octants (adding to pi/2 or pi kept in
// two parts) do not worsen.
namespace SingleTrigDetail {

// The angle of (|X|, |Y|) into V, or false where the quick path does not take the sizes.
inline bool FirstQuadrantAngle(Double Ax, Double Ay, Double& V) {
  const bool Steep = Ay > Ax;
  const Double Big = Steep ? Ay : Ax, Small = Steep ? Ax : Ay;
  // Zeros (signed results), sizes beyond floats (for the quotient that picks k), infinities and
  // NaN go to the library.
  if (!(Small > 0) || !(Big >= 0x1p-100 && Big <= 0x1p100)) return false;
  const Integer K = static_cast<Integer>(static_cast<Single>(Small) / static_cast<Single>(Big) * 16 + 0.5f);
  const Double Ck = K * (1.0 / 16);
  const Double U = (Small - Ck * Big) / (Big + Ck * Small);
  const Double U2 = U * U;
  const Double AtanU = U + U * U2 * (-1.0 / 3 + U2 * (1.0 / 5 + U2 * (-1.0 / 7 + U2 * (1.0 / 9))));
  if (Steep)
    V = (HalfPiHigh - AtanOfSixteenths[K]) - AtanU + HalfPiLow;
  else
    V = AtanOfSixteenths[K] + AtanU;
  return true;
}

// V reflected into the second quadrant, for a negative X.
inline Double SecondQuadrantAngle(Double V) {
  return (PiHigh - V) + PiLow;
}

// The float of V for the sign of Y where that is safe. Negated last, so that -Y succeeds exactly
// when Y does, with the negated angle.
inline bool SignedAngle(Double V, Double Y, Single& Angle) {
  if (!RoundsToSingleSafely(V, AngleMargin)) return false;
  Angle = static_cast<Single>(Y < 0 ? -V : V);
  return true;
}

}  // namespace SingleTrigDetail

inline bool TryAtan2Single(Double Y, Double X, Single& Angle) {
  using namespace SingleTrigDetail;
  Double V;
  if (!FirstQuadrantAngle(std::fabs(X), std::fabs(Y), V)) return false;
  return SignedAngle(X < 0 ? SecondQuadrantAngle(V) : V, Y, Angle);
}

// TryAtan2Single(Y, X, Angle) and TryAtan2Single(Y, -X, Mirrored) at once, sharing their work
// (the same steps, so the same results): bit 0 of the result tells whether the first succeeded,
// bit 1 the second.
inline int TryAtan2SingleMirrored(Double Y, Double X, Single& Angle, Single& Mirrored) {
  using namespace SingleTrigDetail;
  Double V;
  if (!FirstQuadrantAngle(std::fabs(X), std::fabs(Y), V)) return 0;
  const Double Reflected = SecondQuadrantAngle(V);
  const bool Negative = X < 0, MirrorNegative = -X < 0;
  return static_cast<int>(SignedAngle(Negative ? Reflected : V, Y, Angle)) |
         static_cast<int>(SignedAngle(MirrorNegative ? Reflected : V, Y, Mirrored)) << 1;
}

inline Single FastAtan2Single(Double Y, Double X) {
  Single Angle;
  return TryAtan2Single(Y, X, Angle) ? Angle : LibraryAtan2Single(Y, X);
}

// FastSinCos gives S = std::sin(A) and C = std::cos(A), bit for bit. TrySinCos gives them and
// true, or false where only the library can tell; it succeeds for -A just when it does for A
// (the reduction and the series are odd and even in A), with -S and C.
//
// For |A| <= pi (as a float) the angle is brought to r = A - n pi/2, |r| <= pi/4, with pi/2 in
// two parts: A - n (pi/2 high) is exact (Sterbenz), so r errs by one rounding of its own. The
// Taylor series to r^13 and r^14 leave out less than 2^-45 |r| and 2^-49, so sin r and cos r,
// and with them both results, err by under 2^-44 of their value (2^8 double ulps): well inside
// the slack the margins leave above the library's own error. Tiny angles go to the library.
//
// TrySinCosRow does it for Count angles at once, in a loop the compiler vectorises: Quick[K]
// tells whether S[K] and C[K] are the library's.
void TrySinCosRow(const Single* A, Single* S, Single* C, Byte* Quick, Integer Count);

inline bool TrySinCos(Single A, Single& S, Single& C) {
  Byte Quick;
  TrySinCosRow(&A, &S, &C, &Quick, 1);
  return Quick != 0;
}

inline void FastSinCos(Single A, Single& S, Single& C) {
  if (!TrySinCos(A, S, C)) LibrarySinCos(A, S, C);
}
