#pragma once
// The compositor's blur behind windows, on screen pixels (0x00RRGGBB; the top byte is left 0).
#include "platform/gdi/base/Surface.h"

// Each box pass averages Radius pixels either way; two passes across and two down make a
// tent-shaped blur, so a pixel's colour reaches ScreenBlurReach pixels away.
constexpr Integer ScreenBlurRadius = 3;
constexpr Integer ScreenBlurReach = 2 * ScreenBlurRadius;

// Blurs S in place; beyond its edges the edge pixels repeat.
void BlurScreenPixels(TSurface& S);
