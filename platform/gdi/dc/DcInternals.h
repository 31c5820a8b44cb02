#pragma once
// What the graphics layer's folders share of the DC beyond its public calls: which handles are
// DCs, the clip moves of playbacks, logical rectangles in device units, the selection holds of
// saved states and colours as the DC resolves them. Drawing on the surface is the raster
// device's (raster/RasterSpans.h).
#include "platform/gdi/dc/DeviceContext.h"

// A DC the drawing calls accept: a window's, a memory DC or a metafile's recording DC.
inline bool IsDeviceContext(HDC DC) {
  return DC && (DC->ObjType == OBJ_DC || DC->ObjType == OBJ_MEMDC || DC->ObjType == OBJ_ENHMETADC);
}

// OffsetClipRgn without reading the moved clip back for its complexity: playbacks move a clip
// record after record, and it is cut to the surface once, where a drawing uses it. False, the
// clip left where it was, when the move would leave the coordinate range.
bool MoveClipRgn(HDC DC, Integer Dx, Integer Dy);
// For its lifetime on this thread, tells whether the playback running may move its clip. One
// whose records never do keeps what it sets cut to the surface; one that may keeps a reach past
// it, which an offset can bring back into view.
class TClipMovesScope {
 public:
  explicit TClipMovesScope(bool MayMove);
  ~TClipMovesScope();
  TClipMovesScope(const TClipMovesScope&) = delete;
  TClipMovesScope& operator=(const TClipMovesScope&) = delete;

 private:
  bool FOuter;
};

// The DC's own part of ExtSelectClipRgn and SelectClipPath: Rgn (device coordinates) made the
// clip or combined with it by Mode, or no clip for a null Rgn. Returns the new clip's complexity.
Integer CombineClip(HDC DC, const TRegionData* Rgn, Integer Mode);

// A logical rectangle in device coordinates (no DC origin): the box of its transformed corners.
TRect LogicalRectToDevice(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom);

// The selection holds of the objects of state S, taken when it becomes DC's current or saved
// state and given back when it is dropped (GdiObjects.h: a held object's deletion waits).
void HoldState(HDC DC, const TDcState& S);
void ReleaseState(const TDcState& S);

// A COLORREF as the DC draws it: PALETTEINDEX through the selected palette (or the default
// palette), PALETTERGB and other flag bytes dropped.
COLORREF ResolveColor(HDC DC, COLORREF Color);
// The DC's palette; null for a null DC or none selected, which PaletteEntryColor reads as the
// default palette. PALETTEINDEX colours and DIB_PAL_COLORS tables go through it.
inline HPALETTE DcPalette(HDC DC) {
  return DC ? DC->State.Palette : nullptr;
}
