#pragma once
// The device BeginPath pushes onto a DC's stack and EndPath or AbortPath pops: the figures of the
// drawing calls join the DC's path (PathBracket.h) and nothing is painted.
#include "platform/gdi/dc/GdiDevice.h"

class TPathDevice final : public TGdiDevice {
 public:
  TLayer Layer() const override { return TLayer::Path; }

  void MoveTo(HDC DC, Integer X, Integer Y) override;
  BOOL LineTo(HDC DC, Integer X, Integer Y) override;
  BOOL Polyline(HDC DC, const POINT* Points, Integer Count) override;
  BOOL PolylineTo(HDC DC, const POINT* Points, DWORD Count) override;
  BOOL PolyPolyline(HDC DC, const POINT* Points, const DWORD* Counts, DWORD PolyCount) override;
  BOOL PolyBezier(HDC DC, const POINT* Points, DWORD Count) override;
  BOOL PolyBezierTo(HDC DC, const POINT* Points, DWORD Count) override;

  void Text(HDC DC, const TTextOutput& Run) override;
  // The focus frame is no figure: it neither joins the path nor paints.
  BOOL DrawFocusRect(HDC DC, const RECT& Rect) override;

  BOOL Rectangle(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom) override;
  BOOL Ellipse(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom) override;
  BOOL RoundRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom, Integer EllipseWidth,
                 Integer EllipseHeight) override;
  BOOL ArcShape(HDC DC, TArcKind Kind, Integer Left, Integer Top, Integer Right, Integer Bottom,
                Integer XStart, Integer YStart, Integer XEnd, Integer YEnd) override;
  BOOL Polygon(HDC DC, const POINT* Points, Integer Count) override;
  BOOL PolyPolygon(HDC DC, const POINT* Points, const Integer* Counts, Integer PolyCount) override;
};

// The one path device; the path it adds to is the DC's own.
TGdiDevice& PathDevice();
