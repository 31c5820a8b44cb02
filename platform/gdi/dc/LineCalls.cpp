// The public calls of lines and curves: each checks its DC and its points and hands them to the
// top device of the DC's stack.
#include "platform/gdi/dc/DcInternals.h"
#include "platform/gdi/dc/GdiDevice.h"
#include "platform/gdi/dc/Painting.h"

BOOL LineTo(HDC DC, Integer X, Integer Y) {
  if (!IsDeviceContext(DC)) return FALSE;
  return DC->TopDevice().LineTo(DC, X, Y);
}

BOOL Polyline(HDC DC, const POINT* Points, Integer Count) {
  if (!IsDeviceContext(DC) || !Points || Count < 2) return FALSE;
  return DC->TopDevice().Polyline(DC, Points, Count);
}

BOOL PolylineTo(HDC DC, const POINT* Points, DWORD Count) {
  if (!IsDeviceContext(DC) || !Points || Count == 0) return FALSE;
  return DC->TopDevice().PolylineTo(DC, Points, Count);
}

BOOL PolyPolyline(HDC DC, const POINT* Points, const DWORD* Counts, DWORD PolyCount) {
  if (!IsDeviceContext(DC) || !Points || !Counts) return FALSE;
  for (DWORD I = 0; I < PolyCount; ++I)
    if (Counts[I] < 2) return FALSE;
  return DC->TopDevice().PolyPolyline(DC, Points, Counts, PolyCount);
}

BOOL PolyBezier(HDC DC, const POINT* Points, DWORD Count) {
  if (!IsDeviceContext(DC) || !Points || Count < 4 || (Count - 1) % 3 != 0) return FALSE;
  return DC->TopDevice().PolyBezier(DC, Points, Count);
}

BOOL PolyBezierTo(HDC DC, const POINT* Points, DWORD Count) {
  if (!IsDeviceContext(DC) || !Points || Count < 3 || Count % 3 != 0) return FALSE;
  return DC->TopDevice().PolyBezierTo(DC, Points, Count);
}

BOOL MoveToEx(HDC DC, Integer X, Integer Y, POINT* Old) {
  if (!IsDeviceContext(DC)) return FALSE;
  DC->TopDevice().MoveTo(DC, X, Y);
  if (Old) *Old = DC->State.CurPos;
  DC->State.CurPos = {X, Y};
  return TRUE;
}
