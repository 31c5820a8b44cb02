#pragma once
// What a JPEG 2000 file claims before the decoder sees it: the code stream's size marker, its
// coding styles and, in a JP2 file, the image header, colour and channel boxes. The decoder's
// own header read already reserves tables for every tile, and its decode builds structures for
// every component, resolution, code-block and packet whatever the data holds, so the claims are
// weighed against the data and the resource limits first.
#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "platform/system/Types.h"

class TStream;

// Products and sums of 32-bit header fields pass 64 bits: they are reckoned wide and stop at the
// largest Int64.
__extension__ typedef __int128 TJpeg2000Wide;
inline Int64 Jpeg2000Saturated(TJpeg2000Wide Value) {
  return static_cast<Int64>(std::min<TJpeg2000Wide>(Value, std::numeric_limits<Int64>::max()));
}

// Resolutions a tile-component may have: 32 decomposition levels and the lowest band.
constexpr Integer Jpeg2000MaxResolutions = 33;

// The coding styles of the main header and of every tile-part header taken together: for each
// figure the case that costs the decoder most, since any tile may use it.
struct TJpeg2000Coding {
  Integer Levels = 0;  // decomposition levels
  Integer Layers = 1;  // quality layers
  // Code-block width and height as powers of two.
  Integer CodeBlockWidth = 6;
  Integer CodeBlockHeight = 6;
  // Precinct width and height of each resolution, lowest first, as powers of two; 15 when the
  // coding style divides no precincts.
  std::array<Byte, Jpeg2000MaxResolutions> PrecinctWidth{};
  std::array<Byte, Jpeg2000MaxResolutions> PrecinctHeight{};
  // A transform mixes components (a multiple component transform in a coding style, or the
  // transform markers of extended code streams).
  bool Transforms = false;
  // Some progression (of a coding style or a progression change) steps through positions of the
  // reference grid: resolution-position, position-component or component-position first.
  bool PositionOrder = false;
  // The finest position step of any coding style as a power of two on a component's grid: a
  // resolution's precinct side, scaled up by the levels above that resolution.
  Integer PositionStepWidth = 15 + Jpeg2000MaxResolutions;
  Integer PositionStepHeight = 15 + Jpeg2000MaxResolutions;
  TJpeg2000Coding() {
    PrecinctWidth.fill(15);
    PrecinctHeight.fill(15);
  }
};

struct TJpeg2000Header {
  Int64 Width = 0;  // of the image area
  Int64 Height = 0;
  Int64 Tiles = 0;
  // The reference grid: the image area's origin, and the tile grid's origin, nominal tile size
  // and tile columns and rows.
  Int64 X0 = 0;
  Int64 Y0 = 0;
  Int64 TileX0 = 0;
  Int64 TileY0 = 0;
  Int64 TileWidth = 0;
  Int64 TileHeight = 0;
  Int64 TileColumns = 0;
  Int64 TileRows = 0;
  Integer Components = 0;
  // Each component's sub-sampling and samples in the image area.
  std::vector<std::array<Byte, 2>> Sampling;
  std::vector<Int64> ComponentSamples;
  // Some component has samples of one bit: the picture may be a bilevel one.
  bool OneBitComponent = false;
  // Samples of all components, with those a JP2 palette adds to its index component.
  Int64 Samples = 0;
  TJpeg2000Coding Coding;
  // The image header box of a JP2 file; 0 in a bare code stream.
  Int64 BoxWidth = 0;
  Int64 BoxHeight = 0;
  // The channels a JP2 palette makes of its index component; 0 without a palette.
  Integer PaletteChannels = 0;
  // The enumerated colour space of a JP2 file's colour box; 0 for none or a profile.
  Cardinal ColourSpace = 0;
  // A JP2 palette, component mapping or channel definition box: the decoder remaps components.
  bool ChannelBoxes = false;
  // Where the code stream starts in the stream, and its bytes (a JP2 file's code stream box);
  // -1 when the stream cannot tell.
  Int64 CodeStream = 0;
  Int64 CodeStreamBytes = -1;
  // The bytes of the tile-parts of the tile that has the most, read with the coding styles.
  Int64 LargestTileBytes = 0;
  // The most progression changes a tile has: the main header's with those of its own tile-parts.
  Int64 ProgressionChanges = 0;
  // The tiles some tile-part names: fewer than Tiles where the stream lacks some.
  Int64 TilesWithParts = 0;
};

// Reads the claims of the JP2 file (Jp2) or code stream at the stream's position, up to the
// size marker; the position is restored. False when there is no size marker where the code
// stream starts, or when it breaks the standard's rules (sizes, tile grid, component count and
// sub-sampling).
bool Jpeg2000ReadHeader(TStream* Stream, bool Jp2, TJpeg2000Header& Header);

// Reads the coding styles of the main header and of every tile-part header into Header.Coding;
// the position is restored. False when a coding style breaks the standard's limits (levels,
// layers, code-block sizes) or when the marker segments or tile-parts do not follow each other
// as their lengths say.
bool Jpeg2000ReadCoding(TStream* Stream, TJpeg2000Header& Header);
