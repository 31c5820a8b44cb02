// The one raster device every DC's stack stands on.
#include "platform/gdi/RasterDevice.h"

TGdiDevice& RasterDevice() {
  static TRasterDevice Device;
  return Device;
}
