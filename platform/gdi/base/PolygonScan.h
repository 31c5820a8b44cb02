#pragma once
// Scan conversion of polygons with the platform's pixel-centre convention: pixel (x, y) is
// inside when its centre (x + 0.5, y + 0.5) is inside the outline. A centre lying exactly on a
// left edge is inside, one on a right edge is outside; with integer vertices a centre never
// lies on a vertex's row, so top edges are in and bottom edges out. Every polygon is closed
// from its last point back to its first. ALTERNATE counts the crossings to the left of a centre
// (odd is inside); WINDING sums their directions (non-zero is inside). Regions and the
// rasterizer's polygon fills both come from here, so they cover the same pixels.
#include <algorithm>
#include <bit>
#include <concepts>
#include <cstddef>
#include <vector>

#include "platform/gdi/base/ChargedVector.h"
#include "platform/system/Types.h"

constexpr Integer ALTERNATE = 1;
constexpr Integer WINDING = 2;

// The scan converters accept coordinates within the platform's 27-bit device space.
constexpr Integer ShapeCoordLimit = (1 << 27) - 1;
template <std::integral T>
constexpr bool InShapeRange(T V) {
  return V >= -ShapeCoordLimit && V <= ShapeCoordLimit;
}
constexpr bool InShapeRange(TPoint P) {
  return InShapeRange(P.X) && InShapeRange(P.Y);
}

struct TSpan {
  Integer Left = 0;   // first pixel
  Integer Right = 0;  // one past the last pixel
  constexpr bool operator==(const TSpan&) const = default;
};

// Sorts Items by Key, cheaply when they are nearly in order already: the crossings of a row kept
// in the order of the row above swap places only where edges cross between the two rows. Items
// move by insertion while that costs a few moves per item; past that, a full sort takes over, so
// no row costs more than sorting it afresh. Returns the work done, for the paint budget.
template <class TItems, class TKey>
Int64 SortNearlyInOrder(TItems& Items, TKey Key) {
  using T = typename TItems::value_type;
  const std::size_t N = Items.size();
  const std::size_t MoveLimit = 4 * N + 16;
  std::size_t Moves = 0;
  for (std::size_t I = 1; I < N; ++I) {
    if (!(Key(Items[I]) < Key(Items[I - 1]))) continue;
    T Item = std::move(Items[I]);
    std::size_t J = I;
    do {
      Items[J] = std::move(Items[J - 1]);
      --J;
    } while (J > 0 && Key(Item) < Key(Items[J - 1]));
    Items[J] = std::move(Item);
    Moves += I - J;
    if (Moves > MoveLimit) {
      std::sort(Items.begin(), Items.end(), [&](const T& A, const T& B) { return Key(A) < Key(B); });
      return static_cast<Int64>(N + Moves + N * std::bit_width(N));
    }
  }
  return static_cast<Int64>(N + Moves);
}

// Edges join an active list at their first row and leave it after their last; the list stays in
// the order of the crossings, which step from row to row by exact integer increments, so a row
// costs about as much as it has edges, not a fresh sort of them. Within a metafile's playback the
// edges' setup and each row are charged to its budget, the edges' memory is charged where it is
// allocated, and the scan ends once the budget is spent (PaintBudget.h).
class TPolygonScanner {
 public:
  // Counts[i] points of polygon i follow each other in Points. Throws EInvalidArgument for a bad
  // fill mode, a negative count or a missing array, ERangeError for a coordinate beyond
  // ShapeCoordLimit. The arrays are read in the constructor only. Only rows Top .. Bottom - 1 are
  // wanted (as LimitRows): an edge wholly above or below them is left out before it is set up.
  TPolygonScanner(const TPoint* Points, const Integer* Counts, Integer PolyCount, Integer FillMode,
                  Integer Top = -ShapeCoordLimit, Integer Bottom = ShapeCoordLimit + 1);
  // Moves to the next row holding pixels; false when none is left. Rows come top to bottom.
  bool NextRow();
  // Rows outside Top .. Bottom - 1 are passed over without being scanned (a clip): the work
  // follows the rows wanted, however far the polygon runs past them.
  void LimitRows(Integer Top, Integer Bottom);
  Integer Row() const { return FRow; }
  // The row's spans, sorted, neither overlapping nor touching; valid until the next NextRow.
  const TChargedVector<TSpan>& Spans() const { return FSpans; }

 private:
  struct TEdge {
    Int64 X0;  // upper end point
    Int64 Y0;
    Int64 Dx;        // to the lower end point
    Int64 Dy;        // > 0
    Integer Top;     // first row whose centre the edge crosses
    Integer Bottom;  // one past the last
    Integer Dir;     // +1 downwards, -1 upwards
  };
  // An edge on the active list, with its crossing of the current row: X = ceil(N / D) for the
  // crossing's numerator N (see Crossing), held as X * D - Rem with 0 <= Rem < D. From one row to
  // the next N grows by 2 Dx = StepX * D + StepRem (0 <= StepRem < D). Coordinates within the
  // shape range keep D, and so the others but X, within 32 bits.
  struct TActive {
    Int64 X;  // first pixel right of the crossing
    std::size_t Edge;
    Integer Rem;
    Integer StepX;
    Integer StepRem;
    Integer D;  // 2 Dy
    Integer Bottom;
    Integer Dir;
  };
  TActive Crossing(std::size_t Edge, Integer Y) const;
  // The active list for row Y, in order: ended edges dropped, the others moved on, new ones
  // joined.
  void MoveTo(Integer Y);
  bool ScanRow();

  TChargedVector<TEdge> FEdges;  // by Top
  TChargedVector<TActive> FActive;
  TChargedVector<TActive> FJoining;
  TChargedVector<TSpan> FSpans;
  std::size_t FNext = 0;
  Integer FRow = 0;
  Int64 FActiveRow = 0;  // the row of the active list's crossings
  Int64 FNextRow = 0;
  Int64 FEndRow = Int64{ShapeCoordLimit} + 1;
  bool FWinding = false;
};
