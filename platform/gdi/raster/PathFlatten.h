#pragma once
// A path's figures flattened into polylines of integer points: for the raster device, which fills,
// strokes and widens them, and for the path layer's flattening and clip.
#include "platform/gdi/base/ChargedVector.h"
#include "platform/gdi/dc/DeviceContext.h"
#include "platform/gdi/dc/DevicePath.h"

// The path's figures as polylines of integer points, curves flattened.
struct TFlatPath {
  TChargedVector<TPoint> Points;
  TChargedVector<Integer> Counts;
  TChargedVector<bool> Closed;
};

// P moved by Shift, rounded to the pixel grid.
TPoint Rounded(TPointF P, TPointF Shift);

// What flattening may leave out beyond the area kept: curves' pieces only (the points are kept as
// the lines go, for a pen whose dashes or joins follow every point), or runs of points too (for a
// fill or a clip).
enum class TCut : Byte { Curves, Runs };

// For drawing: in surface coordinates, kept where the pen of Reach can touch Area.
TFlatPath FlattenOnSurface(HDC DC, const TGdiPath& Path, const TRect& Area, Integer Reach,
                           TCut Cut = TCut::Curves);
// For the clip and for later use: in device coordinates, kept well past the surface, so that a
// clip moved back over it still has its edges. A playback cuts its clip to no less (ClipReach).
TRect DeviceKeep(HDC DC);
TFlatPath FlattenInDevice(HDC DC, const TGdiPath& Path, TCut Cut = TCut::Curves);
