#pragma once
// The work of the transfer calls' and pattern brushes' loops in units of the playback's budget
// (PaintBudget.h), measured against the middle kinds of record: each is what one item costs on
// top of the pixel its row's store charges (PackRow).
#include "platform/gdi/base/PaintBudget.h"

// A pixel blended: sampled, converted to RGB, the destination's read and converted, four
// channels blended.
constexpr Int64 AlphaBlendPixelCost = 7;
// A pixel of a colour-keyed copy: sampled, matched against the key, converted and chosen.
constexpr Int64 TransparentPixelCost = 3;
// A source pixel weighed into a box-filtered column (three or four channels), and a filtered row
// weighed into a destination row, a pixel at a time.
constexpr Int64 HalftoneTapCost = 3;
// A source pixel combined into a shrunk black-on-white or white-on-black pixel.
constexpr Int64 ScanCombineTapCost = 1;
// A destination pixel of a stretch's row producer: gathered and converted.
constexpr Int64 StretchPixelCost = 1;
// A pixel of a run-length coded bitmap decoded: its copy and mask cleared, its code run, the
// pixel and its mask bit set.
constexpr Int64 RleDecodePixelCost = 3;
// A pattern brush's pixel read from its bitmap and made a colour when the brush is made.
constexpr Int64 PatternMakePixelCost = 4;
// A pattern pixel made a raw pixel and mixed for a span or a row of a transfer, and one painted
// (its mask picked along the row).
constexpr Int64 PatternPreparePixelCost = 8;
constexpr Int64 PatternPaintPixelCost = 1;
