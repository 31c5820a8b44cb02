#pragma once
// What the pattern generators share: the constants of their single-precision geometry,
// rounding to whole pixels, the sliders as floats and the empty square they draw on.
#include <cmath>
#include <vector>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/system/Math.h"
#include "platform/system/Types.h"

class TCanvas;

constexpr Single PatternPi = 3.141592653589793f;
constexpr Single PatternTwoPi = 6.283185307179586f;

// A coordinate rounded to a whole pixel (to nearest, ties to even).
inline Integer Px(Single V) {
#if defined(__SSE__)
  // Within an Integer's range the SSE conversion rounds as Round does, in one instruction
  // instead of a trip through the x87 unit.
  if (std::fabs(V) < 2147483520.0f) return _mm_cvtss_si32(_mm_set_ss(V));
#endif
  return static_cast<Integer>(Round(V));
}

#if defined(__SSE2__)
// Px of the four values from V at once; false, with Out untouched, when one of them lies beyond
// an Integer's range.
inline bool Px4(const Single* V, __m128i& Out) {
  const __m128 Values = _mm_loadu_ps(V), Magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  if (_mm_movemask_ps(_mm_cmplt_ps(_mm_and_ps(Values, Magnitude), _mm_set1_ps(2147483520.0f))) != 0xF)
    return false;
  Out = _mm_cvtps_epi32(Values);
  return true;
}
#endif

// Px of Count values, four at a time where they all lie within an Integer's range.
inline void PxRow(const Single* V, Integer* Out, Integer Count) {
  Integer K = 0;
#if defined(__SSE2__)
  for (__m128i Four; K + 4 <= Count && Px4(V + K, Four); K += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + K), Four);
#endif
  for (; K < Count; ++K) Out[K] = Px(V[K]);
}

// Points (Px(X[K]), Px(Y[K])) for K < Count, four at a time where all four lie within range.
inline void PxRun(const Single* X, const Single* Y, Integer Count, TPoint* Out) {
  Integer K = 0;
#if defined(__SSE2__)
  for (__m128i IX, IY; K + 4 <= Count && Px4(X + K, IX) && Px4(Y + K, IY); K += 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + K), _mm_unpacklo_epi32(IX, IY));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + K + 2), _mm_unpackhi_epi32(IX, IY));
  }
#endif
  for (; K < Count; ++K) Out[K] = TPoint{Px(X[K]), Px(Y[K])};
}

// Slider P1..P6 as a float.
Single ParamF(Integer Index);

// ResultBitmap becomes a white square of PatternSize outlined in black, brush white and
// solid; then the pen takes the line width. The pen is set black because a frame drawn in a
// colour an earlier stage left would not close the cells. OutlineReach, when given, tells how
// far from the edges the outline may lie (it is drawn with the pen an earlier stage left):
// every pixel farther in is white. Null when a stop was heard while the square's memory came in:
// ResultBitmap is then left empty, the pen and brush as they were, and the caller returns at once.
TCanvas* StartPatternSquare(Integer* OutlineReach = nullptr);

// Pieces of a wire frame gathered for one drawing call: each piece comes out exactly as if it
// were drawn by a call of its own (MoveTo and LineTo, or Polyline), in the order added, with any
// pen. One call sets the pen up once instead of once a piece.
class TLinePieces {
 public:
  void Add(std::initializer_list<TPoint> Piece);
  bool Empty() const { return FCounts.empty(); }
  // Draws and forgets the pieces; the pen position is left alone.
  void Draw(TCanvas* Canvas);

 private:
  std::vector<TPoint> FPoints;
  std::vector<DWORD> FCounts;
};
