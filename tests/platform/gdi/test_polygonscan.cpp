// The polygon scanner's rows within a limit: rows outside it are never returned, edges that began
// and ended above it cross nothing below, and rows below it end the scan.
#include <gtest/gtest.h>

#include "platform/gdi/PolygonScan.h"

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
