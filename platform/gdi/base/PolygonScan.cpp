#include "platform/gdi/base/PolygonScan.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/base/PathCosts.h"
#include "platform/system/Exceptions.h"

namespace {

Int64 CeilDiv(Int64 N, Int64 D) {  // D > 0
  Int64 Q = N / D;
  if (N % D > 0) ++Q;
  return Q;
}

void CheckCoord(Integer V) {
  if (!InShapeRange(V)) throw ERangeError("Polygon coordinate out of range");
}

}  // namespace

TPolygonScanner::TPolygonScanner(const TPoint* Points, const Integer* Counts, Integer PolyCount,
                                 Integer FillMode, Integer Top, Integer Bottom) {
  if (FillMode != ALTERNATE && FillMode != WINDING) throw EInvalidArgument("Invalid polygon fill mode");
  if (PolyCount < 0 || (PolyCount > 0 && !Counts)) throw EInvalidArgument("Invalid polygon count");
  FWinding = FillMode == WINDING;
  std::size_t Total = 0;
  for (Integer I = 0; I < PolyCount; ++I) {
    if (Counts[I] < 0) throw EInvalidArgument("Invalid polygon point count");
    Total += static_cast<std::size_t>(Counts[I]);
  }
  if (Total > 0 && !Points) throw EInvalidArgument("Missing polygon points");
  FNextRow = Top;
  FEndRow = Bottom;
  FEdges.reserve(Total);
  const TPoint* First = Points;
  for (Integer I = 0; I < PolyCount && !PaintBudgetSpent(); ++I) {
    const Integer N = Counts[I];
    ChargePaint(ScanEdgeCost * N);
    for (Integer K = 0; K < N; ++K) {
      CheckCoord(First[K].X);
      CheckCoord(First[K].Y);
    }
    // Fewer than three points enclose nothing; their edges would cancel anyway.
    for (Integer K = 0; N >= 3 && K < N; ++K) {
      TPoint A = First[K];
      TPoint B = First[K + 1 < N ? K + 1 : 0];
      if (A.Y == B.Y) continue;  // a horizontal edge crosses no row centre
      Integer Dir = 1;
      if (A.Y > B.Y) {
        std::swap(A, B);
        Dir = -1;
      }
      // An edge crosses the centres of rows A.Y .. B.Y - 1 only: one wholly outside the rows
      // wanted changes no count in them.
      if (B.Y <= FNextRow || A.Y >= FEndRow) continue;
      FEdges.push_back(
          TEdge{A.X, A.Y, static_cast<Int64>(B.X) - A.X, static_cast<Int64>(B.Y) - A.Y, A.Y, B.Y, Dir});
    }
    First += N;
  }
  ChargePaint(ScanSortCost * static_cast<Int64>(FEdges.size() * std::bit_width(FEdges.size())));
  if (PaintBudgetSpent()) FEdges.clear();  // the scan ends at its first row anyway
  std::sort(FEdges.begin(), FEdges.end(), [](const TEdge& L, const TEdge& R) { return L.Top < R.Top; });
  if (!FEdges.empty()) FNextRow = std::max<Int64>(FNextRow, FEdges.front().Top);
  FActiveRow = FNextRow - 1;
}

bool TPolygonScanner::NextRow() {
  for (;;) {
    if (PaintBudgetSpent()) return false;
    if (FActive.empty()) {
      if (FNext == FEdges.size()) return false;
      FNextRow = std::max<Int64>(FNextRow, FEdges[FNext].Top);
    }
    if (FNextRow >= FEndRow) return false;
    const auto Y = static_cast<Integer>(FNextRow);
    ++FNextRow;
    MoveTo(Y);
    if (ScanRow()) {
      FRow = Y;
      return true;
    }
  }
}

void TPolygonScanner::LimitRows(Integer Top, Integer Bottom) {
  FNextRow = std::max<Int64>(FNextRow, Top);
  FEndRow = std::min<Int64>(FEndRow, Bottom);
}

TPolygonScanner::TActive TPolygonScanner::Crossing(std::size_t Edge, Integer Y) const {
  const TEdge& E = FEdges[Edge];
  // Crossing at yc = Y + 0.5: x = X0 + (yc - Y0) * Dx / Dy. Pixels from ceil(x - 0.5) on lie
  // right of it (a centre exactly on the edge counts as right of it).
  const Int64 N = 2 * E.X0 * E.Dy + (2 * static_cast<Int64>(Y) + 1 - 2 * E.Y0) * E.Dx - E.Dy;
  const Int64 D = 2 * E.Dy;
  const Int64 X = CeilDiv(N, D), StepX = -CeilDiv(-2 * E.Dx, D);  // floor(2 Dx / D)
  TActive A;
  A.X = X;
  A.Edge = Edge;
  A.Rem = static_cast<Integer>(X * D - N);
  A.StepX = static_cast<Integer>(StepX);
  A.StepRem = static_cast<Integer>(2 * E.Dx - StepX * D);
  A.D = static_cast<Integer>(D);
  A.Bottom = E.Bottom;
  A.Dir = E.Dir;
  return A;
}

void TPolygonScanner::MoveTo(Integer Y) {
  const bool NextRow = Y == FActiveRow + 1;
  FActiveRow = Y;
  TActive* Kept = FActive.data();
  for (const TActive& A : FActive) {
    if (A.Bottom <= Y) continue;
    if (!NextRow) {
      *Kept++ = Crossing(A.Edge, Y);
      continue;
    }
    // Without a branch: whether the remainder wraps follows no pattern. The new values are
    // written once, after the old ones were read.
    Integer Rem = A.Rem - A.StepRem;
    const Integer Wrap = Rem >> 31;  // all ones when it went below 0
    Rem += A.D & Wrap;
    const Int64 X = A.X + A.StepX - Wrap;
    if (Kept != &A) *Kept = A;
    Kept->X = X;
    Kept->Rem = Rem;
    ++Kept;
  }
  FActive.resize(static_cast<std::size_t>(Kept - FActive.data()));
  Int64 Work = PaintCrossingCost * static_cast<Int64>(FActive.size()) +
               SortNearlyInOrder(FActive, [](const TActive& A) { return A.X; });
  // Edges join before the ended ones leave: after a skip, an edge may start and end above Y.
  FJoining.clear();
  std::size_t Last = FNext;
  while (Last < FEdges.size() && FEdges[Last].Top <= Y) ++Last;
  FJoining.reserve(Last - FNext);
  for (; FNext < Last; ++FNext)
    if (FEdges[FNext].Bottom > Y) FJoining.push_back(Crossing(FNext, Y));
  if (!FJoining.empty()) {
    const auto ByXOrder = [](const TActive& L, const TActive& R) { return L.X < R.X; };
    std::sort(FJoining.begin(), FJoining.end(), ByXOrder);
    Work += static_cast<Int64>(FActive.size() +
                               FJoining.size() * (ScanJoinCost + std::bit_width(FJoining.size())));
    if (FActive.empty()) {
      FActive.swap(FJoining);
    } else {
      const auto Middle = static_cast<std::ptrdiff_t>(FActive.size());
      FActive.insert(FActive.end(), FJoining.begin(), FJoining.end());
      std::inplace_merge(FActive.begin(), FActive.begin() + Middle, FActive.end(), ByXOrder);
    }
  }
  ChargePaint(Work);
}

bool TPolygonScanner::ScanRow() {
  FSpans.clear();
  Integer Count = 0;
  bool Inside = false;
  Int64 Start = 0;
  for (std::size_t I = 0; I < FActive.size();) {
    const Int64 X = FActive[I].X;
    for (; I < FActive.size() && FActive[I].X == X; ++I) Count += FActive[I].Dir;
    const bool Now = FWinding ? Count != 0 : (Count & 1) != 0;
    if (Now == Inside) continue;
    if (Now)
      Start = X;
    else
      FSpans.push_back(TSpan{static_cast<Integer>(Start), static_cast<Integer>(X)});
    Inside = Now;
  }
  return !FSpans.empty();
}
