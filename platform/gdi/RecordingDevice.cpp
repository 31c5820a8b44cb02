// The drawing calls as the recording device writes them.
#include "platform/gdi/RecordingDevice.h"

#include <vector>

#include "platform/gdi/EnhMetaFileRecord.h"

namespace {

DWORD RecordOf(TArcKind Kind) {
  switch (Kind) {
    case TArcKind::Arc:
      return EMR_ARC;
    case TArcKind::ArcTo:
      return EMR_ARCTO;
    case TArcKind::Chord:
      return EMR_CHORD;
    case TArcKind::Pie:
      break;
  }
  return EMR_PIE;
}

}  // namespace

TGdiDevice& RecordingDevice() {
  static TRecordingDevice Device;
  return Device;
}

// Lines and curves go on down the stack after their records: the current position they leave,
// and a path's figures, are the DC's.
void TRecordingDevice::MoveTo(HDC DC, Integer X, Integer Y) {
  EmfRecordMoveTo(DC, X, Y);
  Below(DC).MoveTo(DC, X, Y);
}

BOOL TRecordingDevice::LineTo(HDC DC, Integer X, Integer Y) {
  EmfRecordLineTo(DC, X, Y);
  return Below(DC).LineTo(DC, X, Y);
}

BOOL TRecordingDevice::Polyline(HDC DC, const POINT* Points, Integer Count) {
  EmfRecordPoints(DC, EMR_POLYLINE, Points, static_cast<DWORD>(Count));
  return Below(DC).Polyline(DC, Points, Count);
}

BOOL TRecordingDevice::PolylineTo(HDC DC, const POINT* Points, DWORD Count) {
  EmfRecordPoints(DC, EMR_POLYLINETO, Points, Count);
  return Below(DC).PolylineTo(DC, Points, Count);
}

BOOL TRecordingDevice::PolyPolyline(HDC DC, const POINT* Points, const DWORD* Counts, DWORD PolyCount) {
  EmfRecordPolyPoints(DC, EMR_POLYPOLYLINE, Points, Counts, PolyCount);
  return Below(DC).PolyPolyline(DC, Points, Counts, PolyCount);
}

BOOL TRecordingDevice::PolyBezier(HDC DC, const POINT* Points, DWORD Count) {
  EmfRecordPoints(DC, EMR_POLYBEZIER, Points, Count);
  return Below(DC).PolyBezier(DC, Points, Count);
}

BOOL TRecordingDevice::PolyBezierTo(HDC DC, const POINT* Points, DWORD Count) {
  EmfRecordPoints(DC, EMR_POLYBEZIERTO, Points, Count);
  return Below(DC).PolyBezierTo(DC, Points, Count);
}

// A recording needs no pixels of the shapes (a file's records can ask for shapes of any size).
BOOL TRecordingDevice::Rectangle(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  EmfRecordBox(DC, EMR_RECTANGLE, Left, Top, Right, Bottom);
  return TRUE;
}

BOOL TRecordingDevice::Ellipse(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  EmfRecordBox(DC, EMR_ELLIPSE, Left, Top, Right, Bottom);
  return TRUE;
}

BOOL TRecordingDevice::RoundRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom,
                                 Integer EllipseWidth, Integer EllipseHeight) {
  EmfRecordRoundRect(DC, Left, Top, Right, Bottom, EllipseWidth, EllipseHeight);
  return TRUE;
}

// Only ArcTo is drawn for, for the current position it leaves.
BOOL TRecordingDevice::ArcShape(HDC DC, TArcKind Kind, Integer Left, Integer Top, Integer Right,
                                Integer Bottom, Integer XStart, Integer YStart, Integer XEnd, Integer YEnd) {
  EmfRecordArc(DC, RecordOf(Kind), Left, Top, Right, Bottom, XStart, YStart, XEnd, YEnd);
  if (Kind != TArcKind::ArcTo) return TRUE;
  return Below(DC).ArcShape(DC, Kind, Left, Top, Right, Bottom, XStart, YStart, XEnd, YEnd);
}

BOOL TRecordingDevice::Polygon(HDC DC, const POINT* Points, Integer Count) {
  EmfRecordPoints(DC, EMR_POLYGON, Points, static_cast<DWORD>(Count));
  return TRUE;
}

// The record comes first, whatever the counts: the devices below refuse counts under 2.
BOOL TRecordingDevice::PolyPolygon(HDC DC, const POINT* Points, const Integer* Counts, Integer PolyCount) {
  const std::vector<DWORD> N(Counts, Counts + PolyCount);
  EmfRecordPolyPoints(DC, EMR_POLYPOLYGON, Points, N.data(), static_cast<DWORD>(PolyCount));
  return Below(DC).PolyPolygon(DC, Points, Counts, PolyCount);
}
