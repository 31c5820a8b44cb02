#pragma once
// JPEG 2000 code streams built by hand from a shape: size, tiles, components and their
// sub-sampling, coding style, precincts and progression, every packet empty. Their samples all
// read 128 (0 where signed): a load shows the layout's cost, not its data.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "tests/support/BigEndianBytes.h"

struct TJ2kShape {
  Cardinal Width = 1, Height = 1;          // of the grid: the picture is Width - X0 by Height - Y0
  Cardinal X0 = 0, Y0 = 0;                 // the picture's origin; the tiles' is 0, 0
  Cardinal TileWidth = 0, TileHeight = 0;  // 0: one tile
  Integer Components = 1;
  Integer Bits = 8;  // of every component
  Integer Levels = 0;
  Integer Layers = 1;
  Integer Mct = 0;
  Integer PrecinctSizes = -1;  // the precinct byte of every resolution; -1: no precincts
  // Only the top resolution is divided into precincts; the others are one precinct each.
  bool PrecinctsAtTopOnly = false;
  // The code-block side as a power of two.
  Integer CodeBlockSide = 6;
  // Components from this one on are signed: their empty samples read 0, not 128.
  Integer FirstSigned = 1 << 20;
  // The coding style with its precincts is in the tile-part headers; the main header's has none.
  bool StyleInTileParts = false;
  // Sub-sampling of the components after the first.
  Integer Sampling = 1;
  // The progression order, and the changes of the main header, each to that order over all
  // components and resolutions.
  Integer Order = 0;
  Integer Changes = 0;
  // The bytes of data each tile-part carries, all zero; -1: one empty packet for each component
  // and resolution.
  Integer DataBytes = -1;
};

// A marker segment: the marker, its length with the length's own two bytes, then Body.
inline void J2kSegment(TBigEndianBytes& Out, Cardinal Marker, const std::vector<Byte>& Body) {
  Out.U16(Marker).U16(static_cast<Int64>(Body.size()) + 2).Bytes(Body);
}

// Components of S.Bits, reversible filter; every tile-part holds empty packets.
inline std::vector<Byte> J2kCodeStream(const TJ2kShape& S) {
  const Cardinal TileWidth = S.TileWidth ? S.TileWidth : S.Width,
                 TileHeight = S.TileHeight ? S.TileHeight : S.Height;
  TBigEndianBytes Siz;
  Siz.U16(0).U32(S.Width).U32(S.Height).U32(S.X0).U32(S.Y0).U32(TileWidth).U32(TileHeight).U32(0).U32(0);
  Siz.U16(static_cast<Cardinal>(S.Components));
  for (Integer C = 0; C < S.Components; ++C) {
    const Cardinal Sampling = C == 0 ? 1 : static_cast<Cardinal>(S.Sampling);
    Siz.U8((C >= S.FirstSigned ? 0x80 : 0) | (S.Bits - 1)).U8(Sampling).U8(Sampling);
  }
  const auto Cod = [&](bool Precincts) {
    TBigEndianBytes Style;
    Style.U8(Precincts ? 1 : 0)
        .U8(static_cast<Cardinal>(S.Order))
        .U16(static_cast<Cardinal>(S.Layers))
        .U8(static_cast<Cardinal>(S.Mct));
    const auto Side = static_cast<Cardinal>(S.CodeBlockSide - 2);
    Style.U8(static_cast<Cardinal>(S.Levels)).U8(Side).U8(Side).U8(0).U8(1);
    for (Integer R = 0; Precincts && R <= S.Levels; ++R)
      Style.U8(S.PrecinctsAtTopOnly && R < S.Levels ? 0xFF : static_cast<Cardinal>(S.PrecinctSizes));
    return Style.B;
  };
  const bool Precincts = S.PrecinctSizes >= 0;
  TBigEndianBytes Qcd;
  Qcd.U8(0x40);
  for (Integer Band = 0; Band < 1 + 3 * S.Levels; ++Band) Qcd.U8(8 << 3);
  TBigEndianBytes Out;
  Out.U16(0xFF4F);
  J2kSegment(Out, 0xFF51, Siz.B);
  J2kSegment(Out, 0xFF52, Cod(Precincts && !S.StyleInTileParts));
  J2kSegment(Out, 0xFF5C, Qcd.B);
  if (S.Changes > 0) {
    const bool WideIndex = S.Components > 256;
    TBigEndianBytes Poc;
    for (Integer I = 0; I < S.Changes; ++I) {
      Poc.U8(0);
      WideIndex ? Poc.U16(0) : Poc.U8(0);
      Poc.U16(static_cast<Cardinal>(S.Layers)).U8(static_cast<Cardinal>(S.Levels + 1));
      WideIndex ? Poc.U16(static_cast<Cardinal>(S.Components)) : Poc.U8(static_cast<Cardinal>(S.Components));
      Poc.U8(static_cast<Cardinal>(S.Order));
    }
    J2kSegment(Out, 0xFF5F, Poc.B);
  }
  TBigEndianBytes Part;
  if (S.StyleInTileParts) J2kSegment(Part, 0xFF52, Cod(Precincts));
  const Integer DataBytes = S.DataBytes >= 0 ? S.DataBytes : S.Components * (S.Levels + 1);
  Part.U16(0xFF93).Bytes(std::vector<Byte>(static_cast<size_t>(DataBytes), 0));
  const Cardinal Tiles = ((S.Width + TileWidth - 1) / TileWidth) * ((S.Height + TileHeight - 1) / TileHeight);
  for (Cardinal T = 0; T < Tiles; ++T)
    Out.U16(0xFF90).U16(10).U16(T).U32(static_cast<Cardinal>(12 + Part.B.size())).U8(0).U8(1).Bytes(Part.B);
  return Out.U16(0xFFD9).B;
}

// The code stream in a JP2 file whose colour box names enumerated space Space.
inline std::vector<Byte> J2kInJp2(const TJ2kShape& S, Cardinal Space) {
  const std::vector<Byte> Stream = J2kCodeStream(S);
  TBigEndianBytes F;
  F.U32(12).Text("jP  ").U32(0x0D0A870A).U32(20).Text("ftypjp2 ").U32(0).Text("jp2 ");
  F.U32(8 + 22 + 15).Text("jp2h");
  F.U32(22)
      .Text("ihdr")
      .U32(S.Height)
      .U32(S.Width)
      .U16(static_cast<Cardinal>(S.Components))
      .U8(7)
      .U8(7)
      .U8(0)
      .U8(0);
  F.U32(15).Text("colr").U8(1).U8(0).U8(0).U32(Space);
  return F.U32(static_cast<Cardinal>(8 + Stream.size())).Text("jp2c").Bytes(Stream).B;
}

// The code stream without the tile-parts of tile Tile: each tile-part starts with a start-of-tile
// segment naming its tile and its length, the first of them ends the main header. Unchanged where
// a tile-part's length runs to the end (0) or past it.
inline std::vector<Byte> J2kWithoutTile(const std::vector<Byte>& Stream, Cardinal Tile) {
  const auto Big = [&](size_t At, Integer Bytes) {
    Int64 V = 0;
    for (Integer I = 0; I < Bytes; ++I) V = (V << 8) | Stream[At + static_cast<size_t>(I)];
    return V;
  };
  size_t At = 2;
  while (At + 4 <= Stream.size() && Big(At, 2) != 0xFF90) At += 2 + static_cast<size_t>(Big(At + 2, 2));
  std::vector<Byte> Out(Stream.begin(),
                        Stream.begin() + static_cast<std::ptrdiff_t>(std::min(At, Stream.size())));
  while (At + 12 <= Stream.size() && Big(At, 2) == 0xFF90) {
    const auto Length = static_cast<size_t>(Big(At + 6, 4));
    if (Length == 0 || At + Length > Stream.size()) return Stream;
    if (Big(At + 4, 2) != Tile) Out.insert(Out.end(), Stream.begin() + At, Stream.begin() + At + Length);
    At += Length;
  }
  Out.insert(Out.end(), Stream.begin() + static_cast<std::ptrdiff_t>(std::min(At, Stream.size())),
             Stream.end());
  return Out;
}
