#pragma once
// Small metafiles that ask for far more drawing than their picture of 8000 x 8000 pixels needs:
// every record paints or visits the whole picture, or one record's polygon crosses every row
// with each of its many edges. Players end them past their work budget.
#include <vector>

#include "MetafileBuilders.h"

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
