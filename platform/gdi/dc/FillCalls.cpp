// The public calls of fills, pixels and flood fills: each checks its DC and its arguments and
// hands them to the top device of the DC's stack.
#include <cstdint>

#include "platform/gdi/base/CoordMath.h"
#include "platform/gdi/base/Rop3.h"
#include "platform/gdi/dc/DcInternals.h"
#include "platform/gdi/dc/GdiDevice.h"
#include "platform/gdi/dc/Painting.h"
#include "platform/gdi/objects/SysColors.h"

namespace {

// A brush argument: small values are system colour indices + 1.
HBRUSH BrushArg(HBRUSH Brush) {
  const auto V = reinterpret_cast<std::uintptr_t>(Brush);
  if (V >= 1 && V <= static_cast<std::uintptr_t>(SysColorCount))
    return GetSysColorBrush(static_cast<Integer>(V) - 1);
  return Brush;
}

bool EmptyRect(const RECT& R) {
  return R.Right <= R.Left || R.Bottom <= R.Top;
}

}  // namespace

Integer FillRect(HDC DC, const RECT* Rect, HBRUSH Brush) {
  Brush = BrushArg(Brush);
  if (!IsDeviceContext(DC) || !Rect || !Brush) return FALSE;
  if (EmptyRect(*Rect)) return TRUE;
  return DC->TopDevice().FillRect(DC, *Rect, Brush);
}

Integer FrameRect(HDC DC, const RECT* Rect, HBRUSH Brush) {
  Brush = BrushArg(Brush);
  if (!IsDeviceContext(DC) || !Rect || !Brush) return FALSE;
  if (EmptyRect(*Rect)) return TRUE;
  return DC->TopDevice().FrameRect(DC, *Rect, Brush);
}

BOOL InvertRect(HDC DC, const RECT* Rect) {
  if (!IsDeviceContext(DC) || !Rect) return FALSE;
  return DC->TopDevice().InvertRect(DC, *Rect);
}

BOOL DrawFocusRect(HDC DC, const RECT* Rect) {
  if (!IsDeviceContext(DC) || !Rect) return FALSE;
  return DC->TopDevice().DrawFocusRect(DC, *Rect);
}

BOOL PatBlt(HDC DC, Integer X, Integer Y, Integer Width, Integer Height, DWORD Rop) {
  if (!IsDeviceContext(DC) || Rop3UsesSource(Rop3Index(Rop))) return FALSE;
  return DC->TopDevice().PatBlt(DC, ExtentRect(X, Y, Width, Height), Rop);
}

BOOL FillRgn(HDC DC, HRGN Rgn, HBRUSH Brush) {
  Brush = BrushArg(Brush);
  if (!IsDeviceContext(DC) || !Rgn || !Brush) return FALSE;
  return DC->TopDevice().FillRgn(DC, Rgn, Brush);
}

BOOL PaintRgn(HDC DC, HRGN Rgn) {
  return IsDeviceContext(DC) ? FillRgn(DC, Rgn, DC->State.Brush) : FALSE;
}

BOOL InvertRgn(HDC DC, HRGN Rgn) {
  if (!IsDeviceContext(DC) || !Rgn) return FALSE;
  return DC->TopDevice().InvertRgn(DC, Rgn);
}

BOOL FrameRgn(HDC DC, HRGN Rgn, HBRUSH Brush, Integer Width, Integer Height) {
  Brush = BrushArg(Brush);
  if (!IsDeviceContext(DC) || !Rgn || !Brush || Width <= 0 || Height <= 0) return FALSE;
  return DC->TopDevice().FrameRgn(DC, Rgn, Brush, Width, Height);
}

COLORREF SetPixel(HDC DC, Integer X, Integer Y, COLORREF Color) {
  if (!IsDeviceContext(DC)) return CLR_INVALID;
  return DC->TopDevice().SetPixel(DC, X, Y, Color);
}

BOOL SetPixelV(HDC DC, Integer X, Integer Y, COLORREF Color) {
  return SetPixel(DC, X, Y, Color) != CLR_INVALID ? TRUE : FALSE;
}

BOOL ExtFloodFill(HDC DC, Integer X, Integer Y, COLORREF Color, UINT Type) {
  if (!IsDeviceContext(DC) || Type > FLOODFILLSURFACE) return FALSE;
  return DC->TopDevice().ExtFloodFill(DC, X, Y, Color, Type);
}

BOOL FloodFill(HDC DC, Integer X, Integer Y, COLORREF Color) {
  return ExtFloodFill(DC, X, Y, Color, FLOODFILLBORDER);
}
