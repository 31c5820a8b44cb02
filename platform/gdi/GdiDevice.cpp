// What a device does with a call it does not take: the device below it gets the call.
#include "platform/gdi/GdiDevice.h"

BOOL TGdiDevice::Rectangle(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  return Below(DC).Rectangle(DC, Left, Top, Right, Bottom);
}

BOOL TGdiDevice::Ellipse(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  return Below(DC).Ellipse(DC, Left, Top, Right, Bottom);
}

BOOL TGdiDevice::RoundRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom,
                           Integer EllipseWidth, Integer EllipseHeight) {
  return Below(DC).RoundRect(DC, Left, Top, Right, Bottom, EllipseWidth, EllipseHeight);
}

BOOL TGdiDevice::ArcShape(HDC DC, TArcKind Kind, Integer Left, Integer Top, Integer Right, Integer Bottom,
                          Integer XStart, Integer YStart, Integer XEnd, Integer YEnd) {
  return Below(DC).ArcShape(DC, Kind, Left, Top, Right, Bottom, XStart, YStart, XEnd, YEnd);
}

BOOL TGdiDevice::Polygon(HDC DC, const POINT* Points, Integer Count) {
  return Below(DC).Polygon(DC, Points, Count);
}

BOOL TGdiDevice::PolyPolygon(HDC DC, const POINT* Points, const Integer* Counts, Integer PolyCount) {
  return Below(DC).PolyPolygon(DC, Points, Counts, PolyCount);
}
