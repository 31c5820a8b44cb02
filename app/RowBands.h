#pragma once
// The build's walks over a picture's rows let the window answer once a band of rows and look at
// the stop there, from their first row: about two million pixels take a few thousandths of a
// second, while a run of the queue reads the clock and may repaint the gauge, which costs more
// than many rows of a narrow picture.
#include "platform/system/Math.h"
#include "platform/system/Types.h"

constexpr double PixelsPerBand = 1 << 21;

// Rows of Width pixels in one band, at least one.
inline Integer RowsPerBand(Integer Width) {
  return Max<Integer>(1, static_cast<Integer>(PixelsPerBand / Max(Width, 1)));
}
