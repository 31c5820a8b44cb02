// The drawing calls' figures as the path device adds them to the DC's path.
#include "platform/gdi/path/PathDevice.h"

#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/path/PathBracket.h"
#include "platform/gdi/text/TextInternals.h"

namespace {

TPathShape PathShapeOf(TArcKind Kind) {
  switch (Kind) {
    case TArcKind::Arc:
      return TPathShape::Arc;
    case TArcKind::ArcTo:
      return TPathShape::ArcTo;
    case TArcKind::Chord:
      return TPathShape::Chord;
    case TArcKind::Pie:
      break;
  }
  return TPathShape::Pie;
}

}  // namespace

TGdiDevice& PathDevice() {
  static TPathDevice Device;
  return Device;
}

// A move ends the figure; the next one starts at the new position.
void TPathDevice::MoveTo(HDC DC, Integer, Integer) {
  PathMoveTo(DC);
}

BOOL TPathDevice::LineTo(HDC DC, Integer X, Integer Y) {
  const POINT To{X, Y};
  return PathAddPoints(DC, &To, 1, false, TPathFigure::FromCurrent);
}

BOOL TPathDevice::Polyline(HDC DC, const POINT* Points, Integer Count) {
  return PathAddPoints(DC, Points, static_cast<std::size_t>(Count), false, TPathFigure::Open);
}

BOOL TPathDevice::PolylineTo(HDC DC, const POINT* Points, DWORD Count) {
  return PathAddPoints(DC, Points, Count, false, TPathFigure::FromCurrent);
}

BOOL TPathDevice::PolyPolyline(HDC DC, const POINT* Points, const DWORD* Counts, DWORD PolyCount) {
  return PathAddPolyPoints(DC, Points, Counts, PolyCount);
}

BOOL TPathDevice::PolyBezier(HDC DC, const POINT* Points, DWORD Count) {
  return PathAddPoints(DC, Points, Count, true, TPathFigure::Open);
}

BOOL TPathDevice::PolyBezierTo(HDC DC, const POINT* Points, DWORD Count) {
  return PathAddPoints(DC, Points, Count, true, TPathFigure::FromCurrent);
}

BOOL TPathDevice::DrawFocusRect(HDC, const RECT&) {
  return TRUE;
}

// The glyphs' outlines become figures; nothing is painted.
void TPathDevice::Text(HDC DC, const TTextOutput& Run) {
  ForEachGlyph(Run, [&](TFontFace& Face, char32_t C, double X, double Y) {
    if (PaintBudgetSpent()) return false;
    PathAddGlyph(DC, Face, C, RoundCoord(X), RoundCoord(Y));
    return true;
  });
}

BOOL TPathDevice::Rectangle(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  return PathAddShape(DC, TPathShape::Rectangle, Left, Top, Right, Bottom);
}

BOOL TPathDevice::Ellipse(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  return PathAddShape(DC, TPathShape::Ellipse, Left, Top, Right, Bottom);
}

BOOL TPathDevice::RoundRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom,
                            Integer EllipseWidth, Integer EllipseHeight) {
  return PathAddRoundRect(DC, Left, Top, Right, Bottom, EllipseWidth, EllipseHeight);
}

BOOL TPathDevice::ArcShape(HDC DC, TArcKind Kind, Integer Left, Integer Top, Integer Right, Integer Bottom,
                           Integer XStart, Integer YStart, Integer XEnd, Integer YEnd) {
  return PathAddShape(DC, PathShapeOf(Kind), Left, Top, Right, Bottom, XStart, YStart, XEnd, YEnd);
}

BOOL TPathDevice::Polygon(HDC DC, const POINT* Points, Integer Count) {
  return PathAddPoints(DC, Points, static_cast<std::size_t>(Count), false, TPathFigure::Closed);
}

BOOL TPathDevice::PolyPolygon(HDC DC, const POINT* Points, const Integer* Counts, Integer PolyCount) {
  std::size_t Total = 0;
  if (!PolyPolygonCounts(Counts, PolyCount, Total)) return FALSE;
  return PathAddPolyPoints(DC, Points, Counts, PolyCount);
}
