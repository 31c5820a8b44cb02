#pragma once
// The DC's side of the bit-block transfers' rows: its surface with the colours a monochrome
// bitmap takes there, and its brush as rows of raw pixels. The rows themselves are PixelRows.h.
#include "platform/gdi/objects/PixelRows.h"
#include "platform/gdi/raster/RasterSpans.h"

// DC's surface, with its resolved text and background colours for monochrome conversions.
TColorSide ColorSideOf(HDC DC);

// The DC's brush as destination raw pixels, aligned to the brush origin. Hatch gaps of a
// TRANSPARENT DC are marked in a skip mask: the destination stays there.
class TPatternRows {
 public:
  explicit TPatternRows(HDC DC);
  TPatternRows(const TPatternRows&) = delete;
  TPatternRows& operator=(const TPatternRows&) = delete;
  bool IsNull() const { return FBrush.IsNull(); }
  bool IsSolid() const { return FBrush.Pattern().Width == 0; }
  DWORD SolidPixel() const { return FBrush.Pattern().Solid; }
  bool AnySkip() const { return FBrush.Pattern().AnySkip; }
  // Pattern pixels of row Y from column X0; Skip (when AnySkip) receives 1 for gaps.
  void Fill(Integer Y, Integer X0, Integer N, DWORD* Out, Byte* Skip) const;

 private:
  const TBrushPainter FBrush;
};
