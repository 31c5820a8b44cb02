#pragma once
// The top of a metafile DC's stack (CreateEnhMetaFile): each drawing call becomes its record
// (EnhMetaFileRecord.h). Calls whose effect later records depend on (ArcTo's current position,
// for one) go on down the stack, which draws on the DC's private pixel.
#include "platform/gdi/GdiDevice.h"

class TRecordingDevice final : public TGdiDevice {
 public:
  TLayer Layer() const override { return TLayer::Recording; }

  BOOL Rectangle(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom) override;
  BOOL Ellipse(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom) override;
  BOOL RoundRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom, Integer EllipseWidth,
                 Integer EllipseHeight) override;
  BOOL ArcShape(HDC DC, TArcKind Kind, Integer Left, Integer Top, Integer Right, Integer Bottom,
                Integer XStart, Integer YStart, Integer XEnd, Integer YEnd) override;
  BOOL Polygon(HDC DC, const POINT* Points, Integer Count) override;
  BOOL PolyPolygon(HDC DC, const POINT* Points, const Integer* Counts, Integer PolyCount) override;
};

// The one recording device; the recording it writes to is the DC's own.
TGdiDevice& RecordingDevice();
