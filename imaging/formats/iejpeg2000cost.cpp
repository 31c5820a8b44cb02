#include "imaging/formats/iejpeg2000cost.h"

#include <algorithm>
#include <limits>

#include "imaging/core/ieresourcelimits.h"
#include "imaging/formats/iejpeg2000header.h"

namespace {

// The header read's tables: a tile's coding parameters (some 9 KB), and each component's part.
constexpr Int64 TileTableBytes = 10 * 1024;
constexpr Int64 TileComponentTableBytes = 1280;
// The tile being decoded: each component, each of its resolutions with their bands, and each
// code-block with its share of a precinct's tag trees (400 to 560 bytes).
constexpr Int64 TileComponentBytes = 3 * 1024;
constexpr Int64 ResolutionBytes = 1024;
constexpr Int64 CodeBlockBytes = 640;
// The packet iterator marks each packet of the tile with 16 bits.
constexpr Int64 PacketMarkBytes = 2;
constexpr Int64 SampleBytes = 4;

constexpr Int64 DecoderFixedBytes = Int64{64} << 20;
constexpr Int64 DecoderBytesPerPixel = 32;
// The reckoning below counts up to four packets for one where a precinct straddles the grid.
constexpr Int64 PacketsPerDataByte = 4;
constexpr Int64 FixedPackets = Int64{1} << 20;

// Length halved Times times, rounded up.
Int64 Halved(Int64 Length, Integer Times) {
  return (Length + (Int64{1} << Times) - 1) >> Times;
}

// Cells of a grid of 2^Exponent, anchored at 0, that Length positions in a row may touch.
TJpeg2000Wide Cells(Int64 Length, Integer Exponent) {
  return Halved(Length, Exponent) + 1;
}

struct TTileFigures {
  TJpeg2000Wide Structures = 0;
  TJpeg2000Wide Packets = 0;
  TJpeg2000Wide Samples = 0;
};

// One component of Width x Height of the tile, coded with the costliest of the coding styles;
// its samples count when it is Decoded.
void AddTileComponent(const TJpeg2000Coding& C, Int64 Width, Int64 Height, bool Decoded, TTileFigures& F) {
  TJpeg2000Wide CodeBlocks = 0, Precincts = 0;
  for (Integer R = 0; R <= C.Levels; ++R) {
    const Integer Down = C.Levels - R;
    Precincts +=
        Cells(Halved(Width, Down), C.PrecinctWidth[R]) * Cells(Halved(Height, Down), C.PrecinctHeight[R]);
    // Above the lowest resolution: three bands of half its size, whose code-blocks are no wider
    // than half a precinct.
    const Integer Half = R > 0 ? 1 : 0;
    const Integer BlockWidth = std::min<Integer>(C.CodeBlockWidth, std::max(0, C.PrecinctWidth[R] - Half));
    const Integer BlockHeight = std::min<Integer>(C.CodeBlockHeight, std::max(0, C.PrecinctHeight[R] - Half));
    CodeBlocks += (R > 0 ? 3 : 1) * Cells(Halved(Width, Down + Half), BlockWidth) *
                  Cells(Halved(Height, Down + Half), BlockHeight);
  }
  F.Structures += TileComponentBytes + (C.Levels + 1) * ResolutionBytes + CodeBlocks * CodeBlockBytes;
  F.Packets += Precincts * C.Layers;
  if (Decoded) F.Samples += TJpeg2000Wide{Width} * Height;
}

// The largest tile with every component; the first Decoded count their samples.
TTileFigures LargestTile(const TJpeg2000Header& H, Integer Decoded) {
  TTileFigures F;
  for (Integer I = 0; I < H.Components; ++I) {
    const auto [Dx, Dy] = H.Sampling[I];
    AddTileComponent(H.Coding, (H.TileWidth + Dx - 1) / Dx, (H.TileHeight + Dy - 1) / Dy, I < Decoded, F);
  }
  return F;
}

}  // namespace

Int64 Jpeg2000HeaderBytes(const TJpeg2000Header& H) {
  return Jpeg2000Saturated((TJpeg2000Wide{H.Tiles} + 1) *
                           (TileTableBytes + TJpeg2000Wide{H.Components} * TileComponentTableBytes));
}

Int64 Jpeg2000DecodeBytes(const TJpeg2000Header& H, Integer Decoded) {
  const TTileFigures Tile = LargestTile(H, Decoded);
  TJpeg2000Wide Samples = H.Samples;
  if (Decoded < H.Components) {
    Samples = 0;
    for (Integer I = 0; I < Decoded; ++I) Samples += H.ComponentSamples[I];
  }
  // A single tile's samples become the picture's; with more, the tile's are held besides.
  if (H.Tiles > 1) Samples += Tile.Samples;
  // The decoder keeps a copy of the coded data in its code-blocks.
  const Int64 CodedBytes = std::max<Int64>(H.CodeStreamBytes, 0);
  return Jpeg2000Saturated(Jpeg2000HeaderBytes(H) + Tile.Structures + Tile.Packets * PacketMarkBytes +
                           Samples * SampleBytes + CodedBytes);
}

bool Jpeg2000DecoderMayHold(const TJpeg2000Header& H, Int64 Bytes) {
  const TJpeg2000Wide Budget = DecoderFixedBytes + TJpeg2000Wide{H.Width} * H.Height * DecoderBytesPerPixel;
  return IEMemoryWithinLimits(Bytes) && Bytes <= Budget;
}

bool Jpeg2000PacketsBacked(const TJpeg2000Header& H) {
  const TJpeg2000Wide Packets = LargestTile(H, 0).Packets * H.Tiles;
  return H.CodeStreamBytes < 0 ||
         Packets <= FixedPackets + TJpeg2000Wide{H.CodeStreamBytes} * PacketsPerDataByte;
}
