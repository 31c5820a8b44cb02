// The closed shapes' public calls: each checks its DC and its arguments and hands the shape to
// the top device of the DC's stack.
#include "platform/gdi/dc/DcInternals.h"
#include "platform/gdi/dc/GdiDevice.h"
#include "platform/gdi/dc/Painting.h"

namespace {

BOOL ArcCall(HDC DC, TArcKind Kind, Integer L, Integer T, Integer R, Integer B, Integer XS, Integer YS,
             Integer XE, Integer YE) {
  if (!IsDeviceContext(DC)) return FALSE;
  return DC->TopDevice().ArcShape(DC, Kind, L, T, R, B, XS, YS, XE, YE);
}

}  // namespace

BOOL Rectangle(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  if (!IsDeviceContext(DC)) return FALSE;
  return DC->TopDevice().Rectangle(DC, Left, Top, Right, Bottom);
}

BOOL Ellipse(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  if (!IsDeviceContext(DC)) return FALSE;
  return DC->TopDevice().Ellipse(DC, Left, Top, Right, Bottom);
}

// Corners without a size make a rectangle, recorded as one.
BOOL RoundRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom, Integer EllipseWidth,
               Integer EllipseHeight) {
  if (!IsDeviceContext(DC)) return FALSE;
  if (EllipseWidth <= 0 || EllipseHeight <= 0) return Rectangle(DC, Left, Top, Right, Bottom);
  return DC->TopDevice().RoundRect(DC, Left, Top, Right, Bottom, EllipseWidth, EllipseHeight);
}

BOOL Arc(HDC DC, Integer L, Integer T, Integer R, Integer B, Integer XS, Integer YS, Integer XE, Integer YE) {
  return ArcCall(DC, TArcKind::Arc, L, T, R, B, XS, YS, XE, YE);
}

BOOL ArcTo(HDC DC, Integer L, Integer T, Integer R, Integer B, Integer XS, Integer YS, Integer XE,
           Integer YE) {
  return ArcCall(DC, TArcKind::ArcTo, L, T, R, B, XS, YS, XE, YE);
}

BOOL Chord(HDC DC, Integer L, Integer T, Integer R, Integer B, Integer XS, Integer YS, Integer XE,
           Integer YE) {
  return ArcCall(DC, TArcKind::Chord, L, T, R, B, XS, YS, XE, YE);
}

BOOL Pie(HDC DC, Integer L, Integer T, Integer R, Integer B, Integer XS, Integer YS, Integer XE, Integer YE) {
  return ArcCall(DC, TArcKind::Pie, L, T, R, B, XS, YS, XE, YE);
}

BOOL Polygon(HDC DC, const POINT* Points, Integer Count) {
  if (!IsDeviceContext(DC) || !Points || Count < 2) return FALSE;
  return DC->TopDevice().Polygon(DC, Points, Count);
}

BOOL PolyPolygon(HDC DC, const POINT* Points, const Integer* Counts, Integer PolyCount) {
  if (!IsDeviceContext(DC) || !Points || !Counts || PolyCount <= 0) return FALSE;
  return DC->TopDevice().PolyPolygon(DC, Points, Counts, PolyCount);
}
