#pragma once
// An RLE8 or RLE4 DIB decoded whole to 8-bit palette indices, through the one RLE decoder: the
// DIB transfer calls draw from it, and metafile records that hold such a DIB (blits, pattern
// brushes) make their bitmap of it.
#include "platform/gdi/base/BitmapInfo.h"
#include "platform/gdi/base/ChargedVector.h"

struct TRleIndices {
  // Bottom-up rows of DibRowBytes(width, 8) bytes, the DIB's own layout at 8 bits. Pixels the
  // codes skip hold index 0, as a new bitmap's zeroed bits do.
  TChargedVector<Byte> Pixels;
  // Bottom-up rows of DibRowBytes(width, 1) bytes: the pixels the codes set.
  TChargedVector<Byte> DrawnBits;
  Int64 Drawn = 0;  // how many they set
};

// RLE8 at 8 bits or RLE4 at 4, bottom-up, biSizeImage bytes of codes at Bits. A playback pays for
// the decoded copy, filled and written, before it is made. False for a header no RLE DIB has, a
// size past the cap, or a budget spent.
bool DecodeRleIndices(const BITMAPINFOHEADER& H, const void* Bits, TRleIndices& Out);
