#pragma once
// The work of path and scan-conversion loops in units of the playback's budget (PaintBudget.h),
// measured against the middle kinds of record: each is what one item costs where it is done,
// whether or not it reaches the picture.
#include "platform/gdi/base/PaintBudget.h"

// A line point of a path read, rounded and stored (flattening, copying a path).
constexpr Int64 PathPointCost = 48;
// A point of a figure widened by a pen: its direction (a square root) and the reach of its
// join and segment tested against the area.
constexpr Int64 WidenPointCost = 96;
// A point of a polygon checked and made an edge by the scan converter, and a level of the sort
// of its edges by their tops.
constexpr Int64 ScanEdgeCost = 32;
constexpr Int64 ScanSortCost = 4;
// An edge joining the scan converter's active list: its first crossing worked out (divisions).
constexpr Int64 ScanJoinCost = 32;
// A segment of a path handed to the pen, drawn or found outside the clip.
constexpr Int64 StrokeSegmentCost = 16;
