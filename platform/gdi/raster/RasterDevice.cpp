// The one raster device every DC's stack stands on.
#include "platform/gdi/raster/RasterDevice.h"

TGdiDevice& RasterDevice() {
  static TRasterDevice Device;
  return Device;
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

Integer TRasterDevice::PathCall(HDC, TPathCall, const TStateChange& Change) {
  return Change();
}
