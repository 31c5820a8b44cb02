#pragma once
// Small metafiles that ask for far more drawing than their picture of 8000 x 8000 pixels needs:
// every record paints or visits the whole picture, or one record's polygon crosses every row
// with each of its many edges. Players end them past their work budget. Below them, files whose
// clipping regions ask for far more memory and work than their small picture: a grid of
// millions of rectangles made of two striped regions, saved, moved and cut record after record.
#include <vector>

#include "MetafileBuilders.h"
#include "platform/gdi/GdiObjects.h"

constexpr Integer CostlySide = 8000;

// Black brush, then Count rectangles over the whole picture (24 bytes each).
inline std::vector<Byte> ManyWholeRectangles(Integer Count = 2000) {
  TEmf E;
  E.Picture(CostlySide);
  E.Add(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | 4});  // BLACK_BRUSH
  for (Integer I = 0; I < Count; ++I) E.Add(EMR_RECTANGLE, {0, 0, Field(CostlySide), Field(CostlySide)});
  return E.Bytes();
}

// Old-style records: the window of the picture, and polygons of Points points zigzagging from
// the top row to the bottom one and back, every edge crossing every row (Phase shifts a
// polygon's teeth by one).
inline TWmf HugePolygons(Integer Count, Integer Points = 65535) {
  TWmf W;
  W.Record(0x020C, {CostlySide, CostlySide});  // window extent
  for (Integer Phase = 0; Phase < Count; ++Phase) {
    std::vector<Integer> Params{Points};
    for (Integer I = 0; I < Points; ++I) {
      Params.push_back(static_cast<Integer>(Int64{I} * (CostlySide - 1) / (Points - 1)));
      Params.push_back((I + Phase) % 2 ? CostlySide - 1 : 0);
    }
    W.Record(0x0324, Params);  // polygon
  }
  return W;
}

inline std::vector<Byte> OneHugePolygon() {
  return HugePolygons(1).Bytes();
}

inline std::vector<Byte> SeveralHugePolygons(Integer Count = 7, Integer Points = 65535) {
  return HugePolygons(Count, Points).Bytes();
}

// A red brush, then Count flood fills from the middle up to a border colour the picture never
// shows: each one visits and paints the whole picture again.
inline std::vector<Byte> ManyWholeFloodFills(Integer Count = 400) {
  TWmf W;
  W.Record(0x020C, {CostlySide, CostlySide});  // window extent
  W.Record(0x02FC, {0, 0x00FF, 0, 0});         // solid red brush
  W.Record(0x012D, {0});                       // selected
  for (Integer I = 0; I < Count; ++I)
    W.Record(0x0419, {0x0001, 0, CostlySide / 2, CostlySide / 2});  // border red 1, at the middle
  return W.Bytes();
}

constexpr Integer ClipGridSide = 384;

// Region data of Count stripes one unit wide and one apart, across (Horizontal) or down the
// picture and far beyond it.
inline std::vector<DWORD> StripeRegionData(Integer Count, bool Horizontal) {
  const Integer Reach = 2 * Count;
  std::vector<DWORD> Data{32, 1, Field(Count), Field(16 * Count), 0, 0, Field(Reach), Field(Reach)};
  for (Integer I = 0; I < Count; ++I) {
    const std::vector<DWORD> Stripe =
        Horizontal ? std::vector<DWORD>{0, Field(2 * I), Field(Reach), Field(2 * I + 1)}
                   : std::vector<DWORD>{Field(2 * I), 0, Field(2 * I + 1), Field(Reach)};
    Data.insert(Data.end(), Stripe.begin(), Stripe.end());
  }
  return Data;
}

// The clip as a Count x Count grid: horizontal stripes selected, then ANDed with vertical ones
// (about 41 KB for 1280 stripes each way).
inline TEmf ClipGrid(Integer Count = 1280) {
  TEmf E;
  E.Picture(ClipGridSide);
  for (const bool Horizontal : {true, false}) {
    const std::vector<DWORD> Data = StripeRegionData(Count, Horizontal);
    E.Add(EMR_EXTSELECTCLIPRGN,
          Join({Field(4 * static_cast<Integer>(Data.size())), Field(Horizontal ? 5 : 1)}, Data));
  }
  E.Add(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | 4});  // BLACK_BRUSH
  return E;
}

// The grid, then Count records of one kind after it, and a rectangle over the picture.
enum class TClipWork { SaveAndMove, Offset, Exclude };
inline std::vector<Byte> ClipGridThen(TClipWork Work, Integer Count) {
  TEmf E = ClipGrid();
  for (Integer I = 0; I < Count; ++I) {
    switch (Work) {
      case TClipWork::SaveAndMove:  // each saved level a clip of its own
        E.Add(EMR_SAVEDC, {}).Add(EMR_OFFSETCLIPRGN, {Field(I % 2 ? -1 : 1), 0});
        break;
      case TClipWork::Offset:
        E.Add(EMR_OFFSETCLIPRGN, {Field(I % 2 ? -1 : 1), Field(I % 2 ? 1 : -1)});
        break;
      case TClipWork::Exclude:
        E.Add(EMR_EXCLUDECLIPRECT, {Field(I % ClipGridSide), 0, Field(I % ClipGridSide + 1), 1});
        break;
    }
  }
  E.Add(EMR_RECTANGLE, {0, 0, Field(ClipGridSide), Field(ClipGridSide)});
  return E.Bytes();
}

// One region of Count horizontal and Count vertical stripes together: their union is a grid
// of Count x Count rectangles before anything cuts it.
inline std::vector<Byte> StripedUnionClip(Integer Count = 20000) {
  std::vector<DWORD> Data = StripeRegionData(Count, true);
  const std::vector<DWORD> Down = StripeRegionData(Count, false);
  Data.insert(Data.end(), Down.begin() + 8, Down.end());
  Data[2] = Field(2 * Count), Data[3] = Field(32 * Count);
  TEmf E;
  E.Picture(ClipGridSide);
  E.Add(EMR_EXTSELECTCLIPRGN, Join({Field(4 * static_cast<Integer>(Data.size())), 5}, Data));
  E.Add(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | 4});
  E.Add(EMR_RECTANGLE, {0, 0, Field(ClipGridSide), Field(ClipGridSide)});
  return E.Bytes();
}

// A pen 100000 pixels wide, flat-capped and bevel-joined, along Segments straight Bezier segments
// back and forth on a diagonal 21000 pixels off a 256-pixel picture: each is flattened to 4096
// slabs as wide as the pen, whose boxes all hold the picture, and a few of which cross it.
inline std::vector<Byte> WidePenDiagonal(Integer Segments) {
  TEmf E;
  E.Picture(256);
  E.Add(EMR_EXTCREATEPEN,
        {1, 0, 0, 0, 0, PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_BEVEL, 100000, BS_SOLID, 0, 0, 0});
  E.Add(EMR_SELECTOBJECT, {1});
  std::vector<DWORD> Fields{0, 0, 0, 0, Field(1 + 3 * Segments), Field(-30000), 0};
  for (Integer I = 0; I < Segments; ++I) {
    const bool Out = I % 2 == 0;
    Fields.insert(Fields.end(),
                  {Field(Out ? -20000 : -10000), Field(Out ? 10000 : 20000), Field(Out ? -10000 : -20000),
                   Field(Out ? 20000 : 10000), Field(Out ? 0 : -30000), Field(Out ? 30000 : 0)});
  }
  E.Add(EMR_POLYBEZIER, Fields);
  return E.Bytes();
}
