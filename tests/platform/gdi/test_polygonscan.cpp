// The polygon scanner's rows within a limit: rows outside it are never returned, edges that began
// and ended above it cross nothing below, and rows below it end the scan.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/base/PathCosts.h"
#include "platform/gdi/base/PolygonScan.h"

namespace {

TEST(PolygonScan, SkippedRowsLeaveNoEdgesBehind) {
  // A triangle over rows 0..4 and a square over rows 8..11.
  const TPoint Points[] = {{0, 0}, {10, 0}, {10, 5}, {0, 8}, {4, 8}, {4, 12}, {0, 12}};
  const Integer Counts[] = {3, 4};
  TPolygonScanner Scan(Points, Counts, 2, ALTERNATE);
  Scan.LimitRows(6, 100);
  ASSERT_TRUE(Scan.NextRow());
  EXPECT_EQ(Scan.Row(), 8);
  ASSERT_EQ(Scan.Spans().size(), 1u);
  EXPECT_EQ(Scan.Spans()[0].Left, 0);
  EXPECT_EQ(Scan.Spans()[0].Right, 4);
}

TEST(PolygonScan, ASkipIntoAShapeStartsAtThatRow) {
  const TPoint Points[] = {{0, 0}, {6, 0}, {6, 1000000}, {0, 1000000}};
  const Integer Count = 4;
  TPolygonScanner Scan(Points, &Count, 1, WINDING);
  Scan.LimitRows(999998, 2000000);
  ASSERT_TRUE(Scan.NextRow());
  EXPECT_EQ(Scan.Row(), 999998);
  ASSERT_EQ(Scan.Spans().size(), 1u);
  EXPECT_EQ(Scan.Spans()[0].Right, 6);
  ASSERT_TRUE(Scan.NextRow());
  EXPECT_FALSE(Scan.NextRow());
}

TEST(PolygonScan, RowsBelowTheLimitEndTheScan) {
  // A polygon folded onto one column (no pixel on any of its rows) over a million rows, then a
  // square inside them, then one below the limit.
  const TPoint Points[] = {{5, 0},   {5, 1000000}, {5, 3},    {0, 500},  {4, 500}, {4, 502},
                           {0, 502}, {0, 2000},    {4, 2000}, {4, 2002}, {0, 2002}};
  const Integer Counts[] = {3, 4, 4};
  TPolygonScanner Scan(Points, Counts, 3, WINDING);
  Scan.LimitRows(0, 1000);
  ASSERT_TRUE(Scan.NextRow());
  EXPECT_EQ(Scan.Row(), 500);
  ASSERT_TRUE(Scan.NextRow());
  EXPECT_EQ(Scan.Row(), 501);
  EXPECT_FALSE(Scan.NextRow());
}

}  // namespace

namespace scan_rules {
namespace {

// Pixel (X, Y) by the rules themselves: the winding of the edges crossing its row to the left of
// its centre or through it, each edge taken from its upper end point (exact integers).
bool InsideByRule(const std::vector<TPoint>& P, const std::vector<Integer>& Counts, Integer Mode, Integer X,
                  Integer Y) {
  Integer Winding = 0;
  std::size_t First = 0;
  for (const Integer N : Counts) {
    for (Integer K = 0; N >= 3 && K < N; ++K) {
      TPoint A = P[First + K], B = P[First + (K + 1) % N];
      Integer Dir = 1;
      if (A.Y > B.Y) std::swap(A, B), Dir = -1;
      if (A.Y == B.Y || Y < A.Y || Y >= B.Y) continue;
      // Crossing x = A.X + (Y + 0.5 - A.Y) * Dx / Dy, at or left of the centre X + 0.5.
      const Int64 Dx = Int64{B.X} - A.X, Dy = Int64{B.Y} - A.Y;
      if (2 * Int64{A.X} * Dy + (2 * Int64{Y} + 1 - 2 * Int64{A.Y}) * Dx <= (2 * Int64{X} + 1) * Dy)
        Winding += Dir;
    }
    First += static_cast<std::size_t>(N);
  }
  return Mode == WINDING ? Winding != 0 : (Winding & 1) != 0;
}

struct TShape {
  std::vector<TPoint> Points;
  std::vector<Integer> Counts;
};

// Polygons whose edges cross one another on many rows, so that the crossings change places from
// row to row: stars of random points, a zigzag with its long closing edge, a fan of edges that
// all cross near one row (their order turns round at once), overlapping squares and a shape
// with horizontal edges and repeated points.
std::vector<TShape> Shapes() {
  std::vector<TShape> Out;
  std::uint32_t Seed = 12345;
  auto Next = [&](Integer Range) {
    Seed = Seed * 1103515245u + 12345u;
    return static_cast<Integer>((Seed >> 8) % static_cast<std::uint32_t>(Range));
  };
  for (const Integer N : {5, 17, 60, 200}) {
    TShape S;
    for (Integer I = 0; I < N; ++I) S.Points.push_back({Next(40) - 4, Next(40) - 4});
    S.Counts = {N};
    Out.push_back(S);
  }
  TShape Zigzag;
  for (Integer I = 0; I < 30; ++I) Zigzag.Points.push_back({I, I % 2 ? 31 : 0});
  Zigzag.Counts = {30};
  Out.push_back(Zigzag);
  TShape Fan;
  for (Integer K = 0; K < 30; ++K) Fan.Points.push_back({K, 0}), Fan.Points.push_back({39 - K, 21});
  Fan.Counts = {60};
  Out.push_back(Fan);
  Out.push_back(
      {{{0, 0}, {20, 0}, {20, 20}, {0, 20}, {5, 5}, {25, 5}, {25, 25}, {5, 25}, {10, 30}, {10, -2}, {12, 30}},
       {4, 4, 3}});
  Out.push_back({{{0, 0}, {10, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}, {0, 20}, {0, 20}}, {8}});
  return Out;
}

TEST(PolygonScanRules, SpansFollowTheRulesRowByRow) {
  for (const TShape& S : Shapes()) {
    for (const Integer Mode : {ALTERNATE, WINDING}) {
      // Whole, and with rows left out before the scan (once it is made, or as its edges are set
      // up) and in the middle of it.
      for (const Integer Skip : {0, 1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << S.Points.size() << " points, mode " << Mode << ", skip " << Skip);
        TPolygonScanner Scan = Skip == 3 ? TPolygonScanner(S.Points.data(), S.Counts.data(),
                                                           static_cast<Integer>(S.Counts.size()), Mode, 7, 25)
                                         : TPolygonScanner(S.Points.data(), S.Counts.data(),
                                                           static_cast<Integer>(S.Counts.size()), Mode);
        if (Skip == 1) Scan.LimitRows(7, 25);
        std::vector<std::vector<TSpan>> Rows(50);
        Integer SkipLo = 0, SkipHi = 0;  // rows passed over in the middle of the scan
        while (Scan.NextRow()) {
          Rows[static_cast<std::size_t>(Scan.Row() + 5)].assign(Scan.Spans().begin(), Scan.Spans().end());
          if (Skip == 2 && SkipLo == SkipHi && Scan.Row() >= 4) {
            SkipLo = Scan.Row() + 1, SkipHi = Scan.Row() + 6;
            Scan.LimitRows(SkipHi, 100);
          }
        }
        for (Integer Y = -5; Y < 45; ++Y) {
          const bool Scanned = Skip == 1 || Skip == 3 ? Y >= 7 && Y < 25 : !(Y >= SkipLo && Y < SkipHi);
          std::vector<TSpan> Want;
          for (Integer X = -10; Scanned && X < 50; ++X) {
            if (!InsideByRule(S.Points, S.Counts, Mode, X, Y)) continue;
            if (!Want.empty() && Want.back().Right == X)
              ++Want.back().Right;
            else
              Want.push_back({X, X + 1});
          }
          EXPECT_EQ(Rows[static_cast<std::size_t>(Y + 5)], Want) << "row " << Y;
        }
      }
    }
  }
}

// The work of a row is charged to a playback's budget: about its crossings, each followed from
// the row above, not a fresh sort of them.
TEST(PolygonScanWork, ARowCostsItsCrossingsNotAFreshSort) {
  // A zigzag of 4000 edges down and up 300 rows: every edge crosses every row.
  constexpr Integer Edges = 4000, Rows = 300;
  std::vector<TPoint> P;
  for (Integer I = 0; I < Edges; ++I) P.push_back({I, I % 2 ? Rows : 0});
  const Integer Count = Edges;
  TPaintBudgetScope Budget(Int64{1} << 60);
  TPolygonScanner Scan(P.data(), &Count, 1, ALTERNATE);
  Integer Scanned = 0;
  while (Scan.NextRow()) ++Scanned;
  EXPECT_EQ(Scanned, Rows);
  const Int64 Crossings = Int64{Edges} * Rows;
  EXPECT_GE(Budget.Used(), PaintCrossingCost * Crossings);
  EXPECT_LE(Budget.Used(), (PaintCrossingCost + 2) * Crossings);
}

TEST(PolygonScanWork, TheScanEndsOnceThePlaybackBudgetIsSpent) {
  const TPoint P[] = {{0, 0}, {100, 0}, {100, 1000}, {0, 1000}};
  const Integer Count = 4;
  // The four points and two edges set up, sorted and joined to the first row, then two crossings
  // a row: 25 rows.
  const Int64 Setup = 4 * ScanEdgeCost + 2 * 2 * ScanSortCost + 2 * (ScanJoinCost + 2);
  TPaintBudgetScope Budget(Setup + 50 * PaintCrossingCost);
  TPolygonScanner Scan(P, &Count, 1, WINDING);
  Integer Scanned = 0;
  while (Scan.NextRow()) ++Scanned;
  EXPECT_TRUE(Budget.Exhausted());
  EXPECT_GE(Scanned, 20);
  EXPECT_LE(Scanned, 26);
}

}  // namespace
}  // namespace scan_rules
