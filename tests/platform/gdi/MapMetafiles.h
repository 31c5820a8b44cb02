#pragma once
// Maps as drawing programs export them: a lattice of Columns x Rows regions whose shared borders
// wiggle through many points, each region filled with a colour of a small palette and outlined by
// a grey pen 0.8 of a drawing pixel wide, in logical units 60 to the pixel of a 400 x 300
// drawing. The old-style form writes a polygon a region, brush and pen created and deleted around
// it, behind a placeable header; the enhanced form writes each region as a path stroked and
// filled with an extended pen. 60 x 50 regions of 336 points make a WMF of about 4 MB.
#include <vector>

#include "MetafileBuilders.h"

namespace map_metafiles {

constexpr Integer MapUnitsWide = 24000, MapUnitsHigh = 18000;
constexpr COLORREF MapPalette[] = {0xAEB4FB, 0xE3CDB3, 0xC5EBCC, 0xE4CBDE, 0xA6D9FE, 0xCCFFFF, 0xBDD8E5};
constexpr COLORREF MapBorder = 0x555555;
constexpr Integer MapPenUnits = 48;  // 0.8 of a drawing pixel

struct TMapShape {
  Integer Columns = 60, Rows = 50, PointsPerSide = 84;
};

// The border points of every region, its top left corner first, clockwise.
inline std::vector<std::vector<POINT>> MapRegions(const TMapShape& S) {
  UInt64 Seed = 88172645463325252ull;
  const auto Wiggle = [&Seed](Integer Range) {  // xorshift: the same map on every machine
    Seed ^= Seed << 13, Seed ^= Seed >> 7, Seed ^= Seed << 17;
    return static_cast<Integer>(Seed % static_cast<UInt64>(2 * Range + 1)) - Range;
  };
  const Integer CellX = (MapUnitsWide - 1200) / S.Columns, CellY = (MapUnitsHigh - 1200) / S.Rows;
  const auto Corner = [&](Integer I, Integer J) { return POINT{600 + I * CellX, 600 + J * CellY}; };
  // A border from one corner up to the next (not included), wiggling across the line between
  // them; the two regions either side of it share it.
  const auto Border = [&](POINT From, POINT To) {
    std::vector<POINT> B{From};
    for (Integer K = 1; K < S.PointsPerSide; ++K) {
      const Integer W = Wiggle(CellX / 12);
      B.push_back({From.X + (To.X - From.X) * K / S.PointsPerSide + (From.X == To.X ? W : 0),
                   From.Y + (To.Y - From.Y) * K / S.PointsPerSide + (From.Y == To.Y ? W : 0)});
    }
    return B;
  };
  std::vector<std::vector<std::vector<POINT>>> Across(S.Rows + 1), Down(S.Rows);
  for (Integer J = 0; J <= S.Rows; ++J)
    for (Integer I = 0; I < S.Columns; ++I) Across[J].push_back(Border(Corner(I, J), Corner(I + 1, J)));
  for (Integer J = 0; J < S.Rows; ++J)
    for (Integer I = 0; I <= S.Columns; ++I) Down[J].push_back(Border(Corner(I, J), Corner(I, J + 1)));
  std::vector<std::vector<POINT>> Regions;
  for (Integer J = 0; J < S.Rows; ++J)
    for (Integer I = 0; I < S.Columns; ++I) {
      std::vector<POINT> R = Across[J][I];
      R.insert(R.end(), Down[J][I + 1].begin(), Down[J][I + 1].end());
      // The bottom and left borders backwards: from their far corner to just past their first.
      const auto Backwards = [&R](const std::vector<POINT>& B, POINT End) {
        R.push_back(End);
        for (std::size_t K = B.size() - 1; K > 0; --K) R.push_back(B[K]);
      };
      Backwards(Across[J + 1][I], Corner(I + 1, J + 1));
      Backwards(Down[J][I], Corner(I, J + 1));
      Regions.push_back(std::move(R));
    }
  return Regions;
}

// The old-style map behind a placeable header that makes its picture Width pixels wide.
inline std::vector<Byte> MapWmf(Integer Width, const TMapShape& S = {}) {
  TWmf W;
  W.Record(0x020B, {0, 0});                        // window origin
  W.Record(0x020C, {MapUnitsHigh, MapUnitsWide});  // window extent
  Integer Colour = 0;
  for (const std::vector<POINT>& R : MapRegions(S)) {
    const COLORREF Fill = MapPalette[Colour++ % 7];
    W.Record(0x02FC, {BS_SOLID, static_cast<Integer>(Fill & 0xFFFF), static_cast<Integer>(Fill >> 16), 0});
    W.Record(0x012D, {0});
    W.Record(0x02FA, {PS_SOLID, MapPenUnits, 0, static_cast<Integer>(MapBorder & 0xFFFF),
                      static_cast<Integer>(MapBorder >> 16)});
    W.Record(0x012D, {1});
    std::vector<Integer> Params{static_cast<Integer>(R.size())};
    for (const POINT& P : R) Params.push_back(P.X), Params.push_back(P.Y);
    W.Record(0x0324, Params);  // polygon
    W.Record(0x01F0, {0});     // both deleted: the next region's take their places
    W.Record(0x01F0, {1});
  }
  W.Record(0x0000, {});
  // The placeable header's box, at an inch that makes MapUnitsWide units Width pixels.
  const Integer Inch = MapUnitsWide * 96 / Width;
  std::vector<Byte> Out{0xD7, 0xCD, 0xC6, 0x9A, 0, 0};
  for (const Integer V : {0, 0, MapUnitsWide, MapUnitsHigh, Inch, 0, 0})
    Out.push_back(static_cast<Byte>(V)), Out.push_back(static_cast<Byte>(V >> 8));
  Word Sum = 0;
  for (std::size_t I = 0; I < Out.size(); I += 2) Sum ^= static_cast<Word>(Out[I] | (Out[I + 1] << 8));
  Out.push_back(static_cast<Byte>(Sum)), Out.push_back(static_cast<Byte>(Sum >> 8));
  const std::vector<Byte> Records = W.Bytes();
  Out.insert(Out.end(), Records.begin(), Records.end());
  return Out;
}

// The enhanced map of a Width x Height picture.
inline std::vector<Byte> MapEmf(Integer Width, Integer Height, const TMapShape& S = {}) {
  TEmf E;
  E.Picture(Width, Height);
  E.Add(EMR_SETMAPMODE, {MM_ANISOTROPIC});
  E.Add(EMR_SETWINDOWEXTEX, {MapUnitsWide, MapUnitsHigh});
  E.Add(EMR_SETVIEWPORTEXTEX, {Field(Width), Field(Height)});
  Integer Colour = 0;
  for (const std::vector<POINT>& R : MapRegions(S)) {
    // Brush and pen in handles 1 and 2, or 3 and 4, turn about: the last region's are deleted
    // once this one's are selected.
    const DWORD Brush = Colour % 2 ? 3 : 1, Pen = Brush + 1;
    E.Add(EMR_CREATEBRUSHINDIRECT, {Brush, BS_SOLID, MapPalette[Colour % 7], 0});
    E.Add(EMR_SELECTOBJECT, {Brush});
    E.Add(EMR_EXTCREATEPEN, {Pen, 0, 0, 0, 0, PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND,
                             MapPenUnits, BS_SOLID, MapBorder, 0, 0});
    E.Add(EMR_SELECTOBJECT, {Pen});
    if (Colour++ > 0) E.Add(EMR_DELETEOBJECT, {4 - Brush}).Add(EMR_DELETEOBJECT, {5 - Brush});
    E.Add(EMR_BEGINPATH, {});
    E.Add(EMR_MOVETOEX, {Field(R[0].X), Field(R[0].Y)});
    const std::vector<POINT> Rest(R.begin() + 1, R.end());
    std::vector<DWORD> Points;
    for (const POINT& P : Rest) Points.push_back((P.X & 0xFFFF) | (static_cast<DWORD>(P.Y & 0xFFFF) << 16));
    E.Add(EMR_POLYLINETO16,
          Join({0, 0, Field(MapUnitsWide), Field(MapUnitsHigh), Field(static_cast<Integer>(Rest.size()))},
               Points));
    E.Add(EMR_CLOSEFIGURE, {});
    E.Add(EMR_ENDPATH, {});
    E.Add(EMR_STROKEANDFILLPATH, {0, 0, Field(Width), Field(Height)});
  }
  return E.Bytes();
}

}  // namespace map_metafiles
