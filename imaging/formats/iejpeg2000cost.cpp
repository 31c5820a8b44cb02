#include "imaging/formats/iejpeg2000cost.h"

#include <algorithm>
#include <array>
#include <limits>

#include "imaging/core/ieresourcelimits.h"
#include "imaging/formats/iejpeg2000header.h"
#include "imaging/io/iereadlimits.h"

namespace {

// The header read's tables: a tile's coding parameters, and each component's part.
constexpr Int64 TileTableBytes = 10 * 1024;
constexpr Int64 TileComponentTableBytes = 1280;
// The tile being decoded: each component, each of its resolutions, each precinct of a band with
// its two tag trees, and each code-block (some 400 bytes, whatever its size).
constexpr Int64 TileComponentBytes = 3 * 1024;
constexpr Int64 ResolutionBytes = 1024;
constexpr Int64 PrecinctBandBytes = 160;
constexpr Int64 CodeBlockBytes = 400;
// A code-block with data keeps its segments and chunks besides the data.
constexpr Int64 FilledCodeBlockBytes = 48;
// The packet iterator marks each packet of the tile with 16 bits.
constexpr Int64 PacketMarkBytes = 2;
constexpr Int64 SampleBytes = 4;
// A band decoded as a window of the tile: its samples three times over (the code-blocks'
// coefficients, the window and the decoded band, given back once it is copied; the transform's
// copy is one component's at a time), and the code-blocks that reach past its two edges at each
// resolution, some four code-blocks' rows of samples.
constexpr Int64 BandSampleBytes = 3 * SampleBytes;
constexpr Int64 BandEdgeCodeBlocks = 4;
// Bands are in whole code-blocks of the usual 64 rows.
constexpr Int64 BandRowStep = 64;
// In the confined child a band's samples take no more than this where the bands stay within their
// bound on time: there bands of OpenJPEG's windows cost no more processor than taller ones (an
// 8000 x 6000 photo, least of three: 3.7 s in bands of 1,024 rows, 3.5 s in bands of 448), while
// each row more is held as long as the band.
constexpr Int64 ChildBandBytes = Int64{128} << 20;
// Buffers of the decoder's stream and its code-block decoder.
constexpr Int64 DecoderFixedBytes = Int64{1} << 20;

// The largest tile's packets count for every tile, and tiles at the edges have fewer.
constexpr Int64 PacketsPerDataByte = 4;
constexpr Int64 FixedPackets = Int64{1} << 20;

// The walk through positions: a step of it (a component and resolution looked at, at a
// position) takes some 4 ns. A picture may take as many as 128 a pixel, which ordinary files
// stay far below (with 2 x 2 precincts, 4 components, 14 resolutions and 8 changes, 126), and a
// fixed number besides (about a second's worth).
constexpr Int64 WalkStepsPerPixel = 128;
constexpr Int64 FixedWalkSteps = Int64{1} << 28;

// A decode of a band of rows steps through the whole walk again, and looks again at every
// code-block of every layer (some 300 ns each, measured on 4 x 4 ones), whichever rows it
// decodes. The rows themselves cost at least 10 ns a sample, an empty code-block's. The bands
// may repeat no more than an eighth of that.
constexpr Int64 WalkStepNs = 4;
constexpr Int64 CodeBlockLookNs = 300;
constexpr Int64 SampleNs = 10;
constexpr Int64 BandRepeatShare = 8;

// OpenJPEG decodes a band as a window of the tile, whose work grows past the whole tile's once
// rows are wider than about 3,000 samples: each band then passes over every sample of the tile
// again, some 1 ns each (measured at 8,000 and 10,000 wide, lossless and empty). There the bands
// may repeat as much as twice the samples' own work: the alternative, a whole decode, holds every
// sample in 32 bits (1.2 GB for 10,000 x 10,000) and can neither report nor stop until it ends.
constexpr Int64 WidestBandedRow = 3072;
constexpr Int64 WideBandSampleNs = 1;
constexpr Int64 WideBandRepeatShare = 2;
// Bands that repeat more are still taken where the whole decode cannot be held, up to two
// seconds more.
constexpr Int64 FixedBandRepeatNs = Int64{2'000'000'000};

// V / 2^Shift rounded up; V may be negative (a high-pass band's start left of its offset).
Int64 CeilShift(Int64 V, Integer Shift) {
  return -((-V) >> Shift);
}

// A span [Start, End) of one axis on a component's grid or one reduced from it.
struct TSpan {
  Int64 Start = 0;
  Int64 End = 0;
};

// The span Down levels below, of the low-pass part or (High) the high-pass band of that level.
TSpan Reduced(TSpan S, Integer Down, bool High) {
  const Int64 Offset = High ? Int64{1} << (Down - 1) : 0;
  return {CeilShift(S.Start - Offset, Down), CeilShift(S.End - Offset, Down)};
}

// Cells of a grid of 2^Exponent, anchored at 0, that the span touches.
Int64 Cells(TSpan S, Integer Exponent) {
  return S.End > S.Start ? CeilShift(S.End, Exponent) - (S.Start >> Exponent) : 0;
}

struct TTileFigures {
  TJpeg2000Wide Structures = 0;
  TJpeg2000Wide Packets = 0;
  TJpeg2000Wide CodeBlocks = 0;
  TJpeg2000Wide Samples = 0;
  TJpeg2000Wide MostPrecincts = 0;  // of any resolution of any component
};

// One tile-component, X by Y on the component's grid, coded with the costliest of the coding
// styles; its samples count when it is Decoded.
void AddTileComponent(const TJpeg2000Coding& C, TSpan X, TSpan Y, bool Decoded, TTileFigures& F) {
  TJpeg2000Wide CodeBlocks = 0, PrecinctBands = 0;
  for (Integer R = 0; R <= C.Levels; ++R) {
    const Integer Down = C.Levels - R;
    const TJpeg2000Wide Precincts = TJpeg2000Wide{Cells(Reduced(X, Down, false), C.PrecinctWidth[R])} *
                                    Cells(Reduced(Y, Down, false), C.PrecinctHeight[R]);
    F.Packets += Precincts * C.Layers;
    F.MostPrecincts = std::max(F.MostPrecincts, Precincts);
    // The lowest resolution is one low-pass band; each above it three bands of the level
    // below, whose code-blocks are no larger than half a precinct.
    const Integer BandDown = R == 0 ? Down : Down + 1;
    const Integer Half = R == 0 ? 0 : 1;
    const Integer BlockWidth = std::min<Integer>(C.CodeBlockWidth, std::max(0, C.PrecinctWidth[R] - Half));
    const Integer BlockHeight = std::min<Integer>(C.CodeBlockHeight, std::max(0, C.PrecinctHeight[R] - Half));
    constexpr std::array<std::array<bool, 2>, 3> HighPass{{{true, false}, {false, true}, {true, true}}};
    for (Integer Band = 0; Band < (R == 0 ? 1 : 3); ++Band) {
      const bool HighX = R > 0 && HighPass[Band][0], HighY = R > 0 && HighPass[Band][1];
      CodeBlocks += TJpeg2000Wide{Cells(Reduced(X, BandDown, HighX), BlockWidth)} *
                    Cells(Reduced(Y, BandDown, HighY), BlockHeight);
      PrecinctBands += Precincts;
    }
  }
  F.Structures += TileComponentBytes + (C.Levels + 1) * ResolutionBytes + PrecinctBands * PrecinctBandBytes +
                  CodeBlocks * CodeBlockBytes;
  F.CodeBlocks += CodeBlocks;
  if (Decoded) F.Samples += TJpeg2000Wide{X.End - X.Start} * (Y.End - Y.Start);
}

// The span of tile Index along one axis of the reference grid.
TSpan TileSpan(Int64 Index, Int64 Origin, Int64 Size, Int64 ImageStart, Int64 ImageEnd) {
  return {std::max(Origin + Index * Size, ImageStart), std::min(Origin + (Index + 1) * Size, ImageEnd)};
}

// On a component's grid of Step: the span rounded up at both ends.
TSpan OnGrid(TSpan S, Int64 Step) {
  return {(S.Start + Step - 1) / Step, (S.End + Step - 1) / Step};
}

// The first tile, the second and the last along each axis: the inner tiles are as the second
// where the tile size is a multiple of the grids (as tiles are made), and the figures differ
// by a code-block or precinct in a row where it is not.
std::array<Int64, 3> SampleTiles(Int64 Count) {
  return {0, std::min<Int64>(1, Count - 1), Count - 1};
}

// The largest figures of those tiles with every component; the first Decoded count their samples.
TTileFigures LargestTile(const TJpeg2000Header& H, Integer Decoded) {
  const Int64 X1 = H.X0 + H.Width, Y1 = H.Y0 + H.Height;
  TTileFigures Largest;
  for (const Int64 Row : SampleTiles(H.TileRows))
    for (const Int64 Column : SampleTiles(H.TileColumns)) {
      const TSpan X = TileSpan(Column, H.TileX0, H.TileWidth, H.X0, X1);
      const TSpan Y = TileSpan(Row, H.TileY0, H.TileHeight, H.Y0, Y1);
      TTileFigures F;
      for (Integer I = 0; I < H.Components; ++I)
        AddTileComponent(H.Coding, OnGrid(X, H.Sampling[I][0]), OnGrid(Y, H.Sampling[I][1]), I < Decoded, F);
      Largest.Structures = std::max(Largest.Structures, F.Structures);
      Largest.Packets = std::max(Largest.Packets, F.Packets);
      Largest.CodeBlocks = std::max(Largest.CodeBlocks, F.CodeBlocks);
      Largest.Samples = std::max(Largest.Samples, F.Samples);
      Largest.MostPrecincts = std::max(Largest.MostPrecincts, F.MostPrecincts);
    }
  return Largest;
}

// The picture the decode is weighed against: 24-bit colour, or where a one-bit component may be
// shown alone (the smaller, as the header cannot tell), a byte a pixel. A bilevel picture keeps
// a bit a pixel, but the decoder holds every sample in 32 bits whatever its depth: at a bit a
// pixel the bound fell below the samples alone, and scanned pages of 600 dpi were refused.
Int64 PictureBytes(const TJpeg2000Header& H) {
  const bool Bilevel = H.OneBitComponent && H.PaletteChannels == 0;
  return Jpeg2000Saturated(TJpeg2000Wide{H.Width} * H.Height * (Bilevel ? 1 : 3));
}

// The steps of the decoder's walk through positions; 0 where no progression steps through them.
TJpeg2000Wide WalkSteps(const TJpeg2000Header& H) {
  if (!H.Coding.PositionOrder) return 0;
  // The finest step on the reference grid is that of the least sub-sampled component; each tile
  // starts the walk afresh at its edge, which adds a position a row and a column.
  Int64 SamplingX = 255, SamplingY = 255;
  for (const auto& S : H.Sampling) {
    SamplingX = std::min<Int64>(SamplingX, S[0]);
    SamplingY = std::min<Int64>(SamplingY, S[1]);
  }
  const auto Positions = [](Int64 Start, Int64 Size, Int64 Sampling, Integer Exponent, Int64 Tiles) {
    const TJpeg2000Wide Step = TJpeg2000Wide{Sampling} << std::min(Exponent, 64);
    return (TJpeg2000Wide{Start} + Size + Step - 1) / Step - Start / Step + Tiles;
  };
  return Positions(H.X0, H.Width, SamplingX, H.Coding.PositionStepWidth, H.TileColumns) *
         Positions(H.Y0, H.Height, SamplingY, H.Coding.PositionStepHeight, H.TileRows) * H.Components *
         (H.Coding.Levels + 1) * (TJpeg2000Wide{H.ProgressionChanges} + 1);
}

}  // namespace

Int64 Jpeg2000HeaderBytes(const TJpeg2000Header& H) {
  return Jpeg2000Saturated((TJpeg2000Wide{H.Tiles} + 1) *
                           (TileTableBytes + TJpeg2000Wide{H.Components} * TileComponentTableBytes));
}

namespace {

// What the decoder holds for the tile beside its samples and the coded data it reads: its tables,
// the tile's structures and packet marks, and its copy of the tile's data, with what it keeps for
// each code-block that has some (a byte of the data at least).
TJpeg2000Wide TileBesideSamplesBytes(const TJpeg2000Header& H, const TTileFigures& Tile) {
  const TJpeg2000Wide FilledCodeBlocks = std::min<TJpeg2000Wide>(Tile.CodeBlocks, H.LargestTileBytes);
  return DecoderFixedBytes + Jpeg2000HeaderBytes(H) + Tile.Structures + Tile.Packets * PacketMarkBytes +
         H.LargestTileBytes + FilledCodeBlocks * FilledCodeBlockBytes;
}

}  // namespace

Int64 Jpeg2000DecodeBytes(const TJpeg2000Header& H, Integer Decoded) {
  const TTileFigures Tile = LargestTile(H, Decoded);
  TJpeg2000Wide Samples = H.Samples;
  if (Decoded < H.Components) {
    Samples = 0;
    for (Integer I = 0; I < Decoded; ++I) Samples += H.ComponentSamples[I];
  }
  // A single tile's samples become the picture's; with more, the tile's are held besides.
  if (H.Tiles > 1) Samples += Tile.Samples;
  // The coded data is read whole.
  const Int64 CodedBytes = std::max<Int64>(H.CodeStreamBytes, 0);
  return Jpeg2000Saturated(TileBesideSamplesBytes(H, Tile) + Samples * SampleBytes + CodedBytes);
}

bool Jpeg2000DecoderMayHold(const TJpeg2000Header& H, Int64 Bytes) {
  return IEMemoryWithinLimits(Bytes) && IEWorkWithinBudget(Bytes, 8, PictureBytes(H));
}

Int64 Jpeg2000DecoderAllowance(const TJpeg2000Header& H) {
  const Int64 Work =
      Jpeg2000Saturated(TJpeg2000Wide{PictureBytes(H)} * IEWorkPerPictureByte + IEWorkBudgetBytes);
  return std::min(Work, IEGetResourceLimits().MaxBytes);
}

bool Jpeg2000PacketsBacked(const TJpeg2000Header& H) {
  const TJpeg2000Wide Packets = LargestTile(H, 0).Packets * H.Tiles;
  return H.CodeStreamBytes < 0 ||
         Packets <= FixedPackets + TJpeg2000Wide{H.CodeStreamBytes} * PacketsPerDataByte;
}

bool Jpeg2000WalkWithinBudget(const TJpeg2000Header& H) {
  return WalkSteps(H) <= TJpeg2000Wide{H.Width} * H.Height * WalkStepsPerPixel + FixedWalkSteps;
}

Int64 Jpeg2000PacketMarksReserved(const TJpeg2000Header& H) {
  return Jpeg2000Saturated((TJpeg2000Wide{H.Coding.Layers} + 1) * (H.Coding.Levels + 1) * H.Components *
                           LargestTile(H, 0).MostPrecincts * PacketMarkBytes);
}

Int64 Jpeg2000WalkSteps(const TJpeg2000Header& H) {
  return Jpeg2000Saturated(WalkSteps(H));
}

bool Jpeg2000HeldWithinBound(Int64 Bytes) {
  return Bytes >= 0 && Bytes <= IEHeldBesidePictureBytes;
}

namespace {

bool WideBands(const TJpeg2000Header& H) {
  return std::min(H.Width, H.TileWidth) > WidestBandedRow;
}

// The nanoseconds of work that decoding in Bands bands repeats.
TJpeg2000Wide BandsRepeatNs(const TJpeg2000Header& H, Integer Bands) {
  const TJpeg2000Wide Looks = LargestTile(H, 0).CodeBlocks * H.Coding.Layers;
  return (TJpeg2000Wide{Bands} - 1) * (WalkSteps(H) * WalkStepNs + Looks * CodeBlockLookNs +
                                       (WideBands(H) ? TJpeg2000Wide{H.Samples} * WideBandSampleNs : 0));
}

// The samples of a row of the picture, every component's.
TJpeg2000Wide RowSamples(const TJpeg2000Header& H) {
  const Int64 Height = std::max<Int64>(H.Height, 1);
  return std::max<TJpeg2000Wide>((TJpeg2000Wide{H.Samples} + Height - 1) / Height, 1);
}

// Rows in whole steps of a band, at least one step and at most what an Integer holds.
Integer BandRowsOf(TJpeg2000Wide Rows) {
  const Int64 Steps = Jpeg2000Saturated(Rows) / BandRowStep * BandRowStep;
  return static_cast<Integer>(std::clamp<Int64>(Steps, BandRowStep, std::numeric_limits<Integer>::max()));
}

// The most work bands may repeat where the whole decode cannot be held.
TJpeg2000Wide BandsTimeAllowedNs(const TJpeg2000Header& H) {
  return TJpeg2000Wide{H.Samples} * SampleNs * WideBandRepeatShare + FixedBandRepeatNs;
}

}  // namespace

Integer Jpeg2000BandRows(const TJpeg2000Header& H, Integer FewestBands) {
  const TJpeg2000Wide Edges = TJpeg2000Wide{SampleBytes} * RowSamples(H) * BandEdgeCodeBlocks
                              << std::clamp(H.Coding.CodeBlockHeight, 0, 15);
  const TJpeg2000Wide Beside = TileBesideSamplesBytes(H, LargestTile(H, 0)) + Edges;
  const TJpeg2000Wide Held = Beside < IEHeldBesidePictureBytes
                                 ? (IEHeldBesidePictureBytes - Beside) / (BandSampleBytes * RowSamples(H))
                                 : 0;
  const Int64 Height = std::max<Int64>(H.Height, 1);
  const Int64 Most = (Height / std::max(FewestBands, 1) + BandRowStep - 1) / BandRowStep * BandRowStep;
  return BandRowsOf(std::min<TJpeg2000Wide>(Held, Most));
}

Integer Jpeg2000ChildBandRows(const TJpeg2000Header& H) {
  const Integer Tallest = Jpeg2000BandRows(H, 1);
  const TJpeg2000Wide Capped = ChildBandBytes / (BandSampleBytes * RowSamples(H));
  // The fewest rows that keep the bands' repeated work within its bound.
  const TJpeg2000Wide Repeat = BandsRepeatNs(H, 2);
  const TJpeg2000Wide Height = std::max<Int64>(H.Height, 1);
  TJpeg2000Wide Timely = BandRowStep;
  if (Repeat > 0) {
    const TJpeg2000Wide Bands = 1 + BandsTimeAllowedNs(H) / Repeat;
    Timely = (Height + Bands - 1) / Bands + BandRowStep - 1;
  }
  return std::min(Tallest, BandRowsOf(std::max(Capped, Timely)));
}

bool Jpeg2000BandsPayOff(const TJpeg2000Header& H, Integer Bands) {
  const TJpeg2000Wide Repeated = BandsRepeatNs(H, Bands);
  return WideBands(H) ? Repeated <= TJpeg2000Wide{H.Samples} * SampleNs * WideBandRepeatShare
                      : Repeated * BandRepeatShare <= TJpeg2000Wide{H.Samples} * SampleNs;
}

bool Jpeg2000BandsWithinTime(const TJpeg2000Header& H, Integer Bands) {
  return BandsRepeatNs(H, Bands) <= BandsTimeAllowedNs(H);
}
