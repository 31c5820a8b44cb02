#pragma once
// What a JPEG 2000 file claims before the decoder sees it: the code stream's size marker and,
// in a JP2 file, the image header and palette boxes. The decoder's own header read already
// reserves tables for every tile, so the claims are weighed against the data and the resource
// limits first.
#include "platform/system/Types.h"

class TStream;

struct TJpeg2000Header {
  Int64 Width = 0;  // of the image area
  Int64 Height = 0;
  Int64 Tiles = 0;
  Integer Components = 0;
  // Samples of all components, with those a JP2 palette adds to its index component.
  Int64 Samples = 0;
  // The image header box of a JP2 file; 0 in a bare code stream.
  Int64 BoxWidth = 0;
  Int64 BoxHeight = 0;
  // The channels a JP2 palette makes of its index component; 0 without a palette.
  Integer PaletteChannels = 0;
  // Bytes of the code stream (a JP2 file's code stream box); -1 when the stream cannot tell.
  Int64 CodeStreamBytes = -1;
};

// Reads the claims of the JP2 file (Jp2) or code stream at the stream's position, which is
// restored. False when there is no size marker where the code stream starts, or when it breaks
// the standard's rules (sizes, tile grid, component count and sub-sampling).
bool Jpeg2000ReadHeader(TStream* Stream, bool Jp2, TJpeg2000Header& Header);
