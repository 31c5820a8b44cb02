#pragma once
// Sums of coordinates and extents, worked out in 64 bits so that no value a caller or a file
// gives can overflow. A logical result stops at the end of the 32-bit range; a surface result
// stops one pixel beyond the device space, where shapes are refused and fills are clipped, as
// for any other coordinate past it.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/gdi/base/PolygonScan.h"

// A point between pixels: a path's, a curve's, a transformed shape's.
struct TPointF {
  double X = 0;
  double Y = 0;
};

// Every surface lies inside the device space; nothing beyond it is ever drawn.
constexpr TRect DeviceSpace{-ShapeCoordLimit, -ShapeCoordLimit, ShapeCoordLimit, ShapeCoordLimit};

constexpr Integer LogicalCoord(Int64 V) {
  return static_cast<Integer>(
      std::clamp<Int64>(V, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max()));
}

constexpr Integer SurfaceCoord(Int64 V) {
  return static_cast<Integer>(std::clamp<Int64>(V, -Int64{ShapeCoordLimit} - 1, Int64{ShapeCoordLimit} + 1));
}

// A transformed point beyond the device space stops at its edge; halves round up.
inline Integer RoundCoord(double V) {
  if (std::isnan(V)) return 0;
  if (V < -ShapeCoordLimit) return -ShapeCoordLimit;
  if (V > ShapeCoordLimit) return ShapeCoordLimit;
  return static_cast<Integer>(std::floor(V + 0.5));
}

// The rectangle at (X, Y) of the given extents (negative ones reach left and up).
constexpr TRect ExtentRect(Integer X, Integer Y, Integer Width, Integer Height) {
  return {X, Y, LogicalCoord(Int64{X} + Width), LogicalCoord(Int64{Y} + Height)};
}

// The distance from A to B, which 32 bits may not hold.
constexpr Int64 Extent(Integer A, Integer B) {
  return Int64{B} - A;
}

// A scaled coordinate rounded half away from zero, held as a logical coordinate; NaN gives 0.
inline Integer RoundLogical(double V) {
  if (std::isnan(V)) return 0;
  return static_cast<Integer>(std::lround(
      std::clamp<double>(V, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max())));
}
