// The one raster device every DC's stack stands on, and the DCs that draw through it.
#include "platform/gdi/raster/RasterDevice.h"

TGdiDevice& RasterDevice() {
  static TRasterDevice Device;
  return Device;
}

HDC CreateCompatibleDC(HDC) {
  return new TDeviceContext(RasterDevice(), OBJ_MEMDC);
}

HDC TDeviceContext::CreateForSurface(TSurface* Surface, TPoint Origin, std::optional<TRegionData> VisRgn) {
  auto* DC = new TDeviceContext(RasterDevice(), OBJ_DC);
  DC->SetTarget(Surface, Origin, std::move(VisRgn));
  return DC;
}

// The DC's state is the DC's: the raster device makes each change as the DC asks.
Integer TRasterDevice::SaveDC(HDC, const TStateChange& Change) {
  return Change();
}

Integer TRasterDevice::RestoreDC(HDC, Integer, const TStateChange& Change) {
  return Change();
}

Integer TRasterDevice::IntersectClipRect(HDC, Integer, Integer, Integer, Integer,
                                         const TStateChange& Change) {
  return Change();
}

Integer TRasterDevice::ExcludeClipRect(HDC, Integer, Integer, Integer, Integer, const TStateChange& Change) {
  return Change();
}

Integer TRasterDevice::OffsetClip(HDC, Integer, Integer, const TStateChange& Change) {
  return Change();
}

Integer TRasterDevice::SelectClip(HDC, HRGN, Integer, const TStateChange& Change) {
  return Change();
}

Integer TRasterDevice::SelectClipPath(HDC, Integer, const TStateChange& Change) {
  return Change();
}

Integer TRasterDevice::PathCall(HDC, TPathCall, const TStateChange& Change) {
  return Change();
}
