#pragma once
// Small metafiles that ask for far more drawing than their picture of 8000 x 8000 pixels needs:
// every record paints or visits the whole picture, or one record's polygon crosses every row
// with each of its many edges. Players end them past their work budget. Below them, files whose
// clipping regions ask for far more memory and work than their small picture: a grid of
// millions of rectangles made of two striped regions, saved, moved and cut record after record.
#include <string>
#include <vector>

#include "MetafileBuilders.h"
#include "platform/gdi/objects/GdiObjects.h"
#include "platform/gdi/text/Text.h"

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

// The clip as a checkerboard of one-pixel squares over the 8000 x 8000 picture: Count vertical
// stripes selected, then combined by XOR with Count horizontal ones (about 128 KB for 4000 each
// way; 32 million rectangles once combined), and a rectangle over the picture.
inline std::vector<Byte> CheckerboardClip(Integer Count = 4000) {
  TEmf E;
  E.Picture(CostlySide);
  for (const bool Horizontal : {false, true}) {
    const std::vector<DWORD> Data = StripeRegionData(Count, Horizontal);
    const DWORD Mode = Horizontal ? 3 : 5;  // RGN_XOR, RGN_COPY
    E.Add(EMR_EXTSELECTCLIPRGN, Join({Field(4 * static_cast<Integer>(Data.size())), Mode}, Data));
  }
  E.Add(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | 4});  // BLACK_BRUSH
  E.Add(EMR_RECTANGLE, {0, 0, Field(CostlySide), Field(CostlySide)});
  return E.Bytes();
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

// Geometry far larger than its picture: closed arcs whose box is tens of thousands of pixels
// (or, scaled by a small window, millions) while the picture is a few hundred.
constexpr Integer HugeBoxSide = 65000;

// Old-style records: a window of WindowSide units, a solid black brush, then a chord or a pie
// of a 65,000-unit box around the picture, its radials through the middle (about 96 bytes).
inline std::vector<Byte> HugeClosedArcWmf(bool Pie, Integer WindowSide = 16) {
  TWmf W;
  W.Record(0x020C, {WindowSide, WindowSide});  // window extent
  W.Record(0x02FC, {0, 0, 0, 0});              // solid black brush
  W.Record(0x012D, {0});                       // selected
  const Integer Lo = WindowSide / 2 - HugeBoxSide / 2, Hi = Lo + HugeBoxSide;
  // Parameters last to first: the end radial, the start radial, then the box.
  W.Record(Pie ? 0x081A : 0x0830, {WindowSide, 0, 0, WindowSide, Hi, Hi, Lo, Lo});
  return W.Bytes();
}

// The old-style file behind a placeable header that gives its picture Side pixels a side.
inline std::vector<Byte> Placeable(const std::vector<Byte>& Wmf, Integer Side) {
  const Integer Tenths = Side * 254 / 96;  // the box, read as tenths of a millimetre
  std::vector<Byte> Out{0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0};
  for (const Integer V : {Tenths, Tenths, 1440, 0, 0, 0})
    Out.push_back(static_cast<Byte>(V)), Out.push_back(static_cast<Byte>(V >> 8));
  Out.insert(Out.end(), Wmf.begin(), Wmf.end());
  return Out;
}

// Count pies of a 65,000 pixel box around a picture of Side pixels, each a slice of its own
// (40 bytes each).
inline std::vector<Byte> ManyHugePiesEmf(Integer Count = 1000, Integer Side = 256) {
  TEmf E;
  E.Picture(Side);
  E.Add(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | 4});  // BLACK_BRUSH
  const Integer Lo = Side / 2 - HugeBoxSide / 2, Hi = Lo + HugeBoxSide;
  for (Integer I = 0; I < Count; ++I)
    E.Add(EMR_PIE, {Field(Lo), Field(Lo), Field(Hi), Field(Hi), Field(Side), Field(I % Side), 0,
                    Field(Side - 1 - I % Side)});
  return E.Bytes();
}

// A chain of Segments beziers whose control points swing 32,000 pixels either side of a 256
// pixel picture: each segment flattens to thousands of points, all but a few off the picture.
// Drawn with an extended pen of the record's fields when Pen has them.
inline std::vector<Byte> HugeBeziersEmf(Integer Segments = 3000, const std::vector<DWORD>& Pen = {}) {
  TEmf E;
  E.Picture(256);
  if (!Pen.empty()) E.Add(EMR_EXTCREATEPEN, Pen).Add(EMR_SELECTOBJECT, {1});
  std::vector<DWORD> Points;
  Points.push_back((128 & 0xFFFF) | (128u << 16));
  for (Integer I = 0; I < Segments; ++I) {
    const Integer Far = I % 2 ? 32000 : -32000;
    for (const POINT& P : {POINT{Far, -Far}, POINT{-Far, Far}, POINT{128 + I % 64, 128}})
      Points.push_back((P.X & 0xFFFF) | (static_cast<DWORD>(P.Y & 0xFFFF) << 16));
  }
  E.Add(EMR_POLYBEZIER16, Join({0, 0, 255, 255, Field(static_cast<Integer>(Points.size()))}, Points));
  return E.Bytes();
}

// One gradient fill of Count triangles, each half of a Side x Side picture (12 bytes each).
inline std::vector<Byte> ManyGradientTrianglesEmf(Integer Count = 2000, Integer Side = 1024) {
  TEmf E;
  E.Picture(Side);
  // Corners: x, y, then red and green, blue and alpha (16-bit channels, two to a field).
  const std::vector<DWORD> Vertices{
      0, 0,           0xFF000000u, 0x0000FF00u, Field(Side), 0,           0x0000FF00u, 0xFF000000u,
      0, Field(Side), 0x80008000u, 0x00008000u, Field(Side), Field(Side), 0xFF00FF00u, 0x0000FF00u};
  std::vector<DWORD> Triangles;
  for (Integer I = 0; I < Count; ++I) {
    const std::vector<DWORD> T = I % 2 ? std::vector<DWORD>{0, 1, 2} : std::vector<DWORD>{1, 3, 2};
    Triangles.insert(Triangles.end(), T.begin(), T.end());
  }
  E.Add(EMR_GRADIENTFILL,
        Join(Join({0, 0, Field(Side - 1), Field(Side - 1), 4, Field(Count), 2}, Vertices), Triangles));
  return E.Bytes();
}

// An old-style file of many holes cut in its clip, the clip then moved back and forth by a pixel
// with a rectangle drawn after each move (about 33 KB as it is). Its 400 x 400 picture holds one
// hole a row from row 100 down, at x = 100, 102, ... 198 and again; rectangle I covers pixels I
// to I + 3 both ways.
inline std::vector<Byte> ClipHolesMovedWmf(Integer Holes = 1500, Integer Moves = 600) {
  TWmf W;
  W.Record(0x020C, {400, 400});  // window extent
  for (Integer I = 0; I < Holes; ++I) {
    const Integer X = 2 * (I % 50) + 100, Y = I + 100;
    W.Record(0x0415, {Y + 1, X + 1, Y, X});  // exclude clip rectangle
  }
  W.Record(0x02FC, {0, 0, 0, 0});  // black brush
  W.Record(0x012D, {0});
  for (Integer I = 0; I < Moves; ++I) {
    W.Record(0x0220, {0, I % 2 ? -1 : 1});   // offset clip
    W.Record(0x041B, {I + 4, I + 4, I, I});  // rectangle
  }
  return W.Bytes();
}

// An old-style file whose clip is Holes bands of one row, a hole cut in each, on a picture of
// Holes + 200 units a side; the clip then moved back and forth by a unit with a small rectangle
// drawn after each move, Moves times (about 14 bytes a hole and 24 a move).
inline std::vector<Byte> ThinBandsClipMovedWmf(Integer Holes, Integer Moves) {
  const Integer Side = Holes + 200;
  TWmf W;
  W.Record(0x020C, {Side, Side});  // window extent
  for (Integer I = 0; I < Holes; ++I) {
    const Integer X = 2 * (I % 50) + 100, Y = I + 100;
    W.Record(0x0415, {Y + 1, X + 1, Y, X});  // exclude clip rectangle
  }
  W.Record(0x02FC, {0, 0, 0, 0});  // black brush
  W.Record(0x012D, {0});
  for (Integer I = 0; I < Moves; ++I) {
    const Integer At = I % Side;
    W.Record(0x0220, {0, I % 2 ? -1 : 1});       // offset clip
    W.Record(0x041B, {At + 4, At + 4, At, At});  // rectangle
  }
  return W.Bytes();
}

// An old-style file that cuts Holes one-row bands into its clip (as above) and draws a rectangle
// over the picture, Repeats times, each inside a saved state: every cut meets the bands cut
// before it (about 14 bytes a hole).
inline std::vector<Byte> ThinBandsClipRepeatedWmf(Integer Holes, Integer Repeats) {
  const Integer Side = Holes + 200;
  TWmf W;
  W.Record(0x020C, {Side, Side});  // window extent
  W.Record(0x02FC, {0, 0, 0, 0});  // black brush
  W.Record(0x012D, {0});
  for (Integer R = 0; R < Repeats; ++R) {
    W.Record(0x001E, {});  // save
    for (Integer I = 0; I < Holes; ++I) {
      const Integer X = 2 * ((I + R) % 50) + 100, Y = I + 100;
      W.Record(0x0415, {Y + 1, X + 1, Y, X});  // exclude clip rectangle
    }
    W.Record(0x041B, {Side, Side, 0, 0});  // rectangle
    W.Record(0x0127, {-1});                // restore
  }
  return W.Bytes();
}

// The same as an enhanced file (24 bytes a hole).
inline std::vector<Byte> ThinBandsClipRepeatedEmf(Integer Holes, Integer Repeats) {
  const Integer Side = Holes + 200;
  TEmf E;
  E.Picture(Side);
  E.Add(EMR_CREATEBRUSHINDIRECT, {1, 0, 0, 0});
  E.Add(EMR_SELECTOBJECT, {1});
  for (Integer R = 0; R < Repeats; ++R) {
    E.Add(EMR_SAVEDC, {});
    for (Integer I = 0; I < Holes; ++I) {
      const Integer X = 2 * ((I + R) % 50) + 100, Y = I + 100;
      E.Add(EMR_EXCLUDECLIPRECT, {Field(X), Field(Y), Field(X + 1), Field(Y + 1)});
    }
    E.Add(EMR_RECTANGLE, {0, 0, Field(Side), Field(Side)});
    E.Add(EMR_RESTOREDC, {Field(-1)});
  }
  return E.Bytes();
}

// A clip of Stripes x Stripes rectangles over a picture of Side pixels (as many stripes across,
// ANDed with as many down), then Cuts times: the state saved, the clip cut to a region of 26
// rectangles that moves from cut to cut, a rectangle drawn over the picture, and the state
// restored. Each cut copies the grid, a block of megabytes for 400 stripes, and frees it again
// (about 490 bytes a cut). The cut moves Move pixels from one cut to the next.
inline std::vector<Byte> ClipGridCutInSavedStatesEmf(Integer Side, Integer Stripes, Integer Cuts,
                                                     Integer Move = 7) {
  const auto Region = [Side](const std::vector<RECT>& Rects) {
    std::vector<DWORD> Data{32,
                            1,
                            Field(static_cast<Integer>(Rects.size())),
                            Field(16 * static_cast<Integer>(Rects.size())),
                            0,
                            0,
                            Field(Side),
                            Field(Side)};
    for (const RECT& R : Rects)
      Data.insert(Data.end(), {Field(R.Left), Field(R.Top), Field(R.Right), Field(R.Bottom)});
    return Join({Field(4 * static_cast<Integer>(Data.size())), 0}, Data);
  };
  const Integer Step = Side / Stripes;
  std::vector<RECT> Across, Down;
  for (Integer I = 0; I < Stripes; ++I) {
    Across.push_back({0, I * Step, Side, I * Step + Step / 2});
    Down.push_back({I * Step, 0, I * Step + Step / 2, Side});
  }
  TEmf E;
  E.Picture(Side);
  E.Add(EMR_CREATEBRUSHINDIRECT, {1, 0, 0, 0});
  E.Add(EMR_SELECTOBJECT, {1});
  std::vector<DWORD> Clip = Region(Across);
  Clip[1] = RGN_COPY;
  E.Add(EMR_EXTSELECTCLIPRGN, Clip);
  Clip = Region(Down);
  Clip[1] = RGN_AND;
  E.Add(EMR_EXTSELECTCLIPRGN, Clip);
  constexpr Integer Bands = 13;
  const Integer Band = Side / Bands;
  for (Integer C = 0; C < Cuts; ++C) {
    std::vector<RECT> Cut;
    for (Integer B = 0; B < Bands; ++B) {
      const Integer X = (C * Move + B * 13) % (Side / 2);
      Cut.push_back({X, B * Band, X + Side / 4, B * Band + Band / 2});
      Cut.push_back({X + Side / 3, B * Band, X + Side / 3 + Side / 5, B * Band + Band / 2});
    }
    std::vector<DWORD> Fields = Region(Cut);
    Fields[1] = RGN_AND;
    E.Add(EMR_SAVEDC, {});
    E.Add(EMR_EXTSELECTCLIPRGN, Fields);
    E.Add(EMR_RECTANGLE, {0, 0, Field(Side), Field(Side)});
    E.Add(EMR_RESTOREDC, {Field(-1)});
  }
  return E.Bytes();
}

// Count pies of a box 65,000 units wide on a picture of Side units (22 bytes each).
inline std::vector<Byte> HugePiesWmf(Integer Count = 1, Integer Side = 256) {
  TWmf W;
  W.Record(0x020C, {Side, Side});
  for (Integer I = 0; I < Count; ++I)
    W.Record(0x081A, {0, 32500, -32500, 0, 32500, 32500, -32500, -32500});  // ends, then box
  return W.Bytes();
}
// A pen 100000 pixels wide, flat-capped and bevel-joined, along Segments straight Bezier segments
// back and forth on a diagonal 21000 pixels off a picture of Side pixels, Records times: each is
// flattened to 4096 slabs as wide as the pen, whose boxes all hold the picture, and a few of
// which cross it.
inline std::vector<Byte> WidePenDiagonal(Integer Segments, Integer Side = 256, Integer Records = 1) {
  TEmf E;
  E.Picture(Side);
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
  for (Integer I = 0; I < Records; ++I) E.Add(EMR_POLYBEZIER, Fields);
  return E.Bytes();
}

// A pen 2^31 - 1 units wide, then Count shapes of the given kind (EMR_ELLIPSE, EMR_ROUNDRECT,
// EMR_PIE, EMR_ARC) in Box on a picture of Side pixels: the pen reaches the picture from every
// point of the outline, however far the box reaches.
inline std::vector<Byte> HugePenShapeEmf(DWORD Kind, const RECT& Box, Integer Count = 1, Integer Side = 256) {
  TEmf E;
  E.Picture(Side);
  E.Add(EMR_CREATEPEN, {1, PS_SOLID, 0x7FFFFFFF, 0, 0x0000FF});
  E.Add(EMR_SELECTOBJECT, {1});
  E.Add(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | 4});  // BLACK_BRUSH
  std::vector<DWORD> Fields{Field(Box.Left), Field(Box.Top), Field(Box.Right), Field(Box.Bottom)};
  if (Kind == EMR_ROUNDRECT) Fields.insert(Fields.end(), {Field((Box.Right - Box.Left) / 3), 64});
  if (Kind == EMR_PIE || Kind == EMR_ARC)
    Fields.insert(Fields.end(), {Field(Box.Right), 0, 0, Field(Box.Bottom)});
  for (Integer I = 0; I < Count; ++I) E.Add(Kind, Fields);
  return E.Bytes();
}

// Polylines of Points points zigzagging across a picture of Side pixels whose clip is a grid of
// (Side / 2) x (Side / 2) one-pixel rectangles: each segment's box holds a good part of them.
inline std::vector<Byte> LinesUnderClipGrid(Integer Side = 1024, Integer Points = 24000) {
  TEmf E;
  E.Picture(Side);
  for (const bool Horizontal : {true, false}) {
    const std::vector<DWORD> Data = StripeRegionData(Side / 2, Horizontal);
    E.Add(EMR_EXTSELECTCLIPRGN,
          Join({Field(4 * static_cast<Integer>(Data.size())), Field(Horizontal ? 5 : 1)}, Data));
  }
  std::vector<DWORD> P;
  for (Integer I = 0; I < Points; ++I) {
    const Integer X = I * 37 % Side, Y = I % 2 ? Side - 1 : 0;
    P.push_back(static_cast<DWORD>(X) | (static_cast<DWORD>(Y) << 16));
  }
  E.Add(EMR_POLYLINE16, Join({0, 0, Field(Side), Field(Side), Field(Points)}, P));
  return E.Bytes();
}

// Files of many faces: every text line names a face of its own, or a face of another family,
// style, character set or size, so that every line's font is matched and realised anew, with
// the faces that stand in for the characters it lacks.

// One character of each of 30 scripts, most of which the faces named lack.
constexpr char16_t ScriptSamples[30] = {u'\u0101', u'\u03B1', u'\u0434', u'\u0561', u'\u05D0', u'\u0628',
                                        u'\u0710', u'\u0915', u'\u0995', u'\u0A15', u'\u0A95', u'\u0B95',
                                        u'\u0C15', u'\u0C95', u'\u0D15', u'\u0D9A', u'\u0E01', u'\u0E81',
                                        u'\u0F40', u'\u1000', u'\u10D0', u'\uD55C', u'\u1200', u'\u13A0',
                                        u'\u1780', u'\u1820', u'\u3042', u'\u30A2', u'\u4E2D', u'\uA000'};

struct TFaceLine {
  std::u16string Face;
  Integer Height = -12;
  LONG Weight = 400;
  bool Italic = false;
  BYTE CharSet = 1;  // DEFAULT_CHARSET
  std::u16string Text;
};

// The font of Line made as object 1 and selected, its text drawn at row Y of a 256-pixel
// picture, and the font deleted: 112 bytes and the text's, four characters to 8 bytes.
inline void AddFaceLine(TEmf& E, const TFaceLine& Line, Integer Y) {
  std::vector<DWORD> Font{
      1, Field(Line.Height), 0, 0, 0, Field(Line.Weight), DWORD{Line.Italic} | (DWORD{Line.CharSet} << 24),
      0};
  for (std::size_t I = 0; I < 32; I += 2)
    Font.push_back((I < Line.Face.size() ? Line.Face[I] : 0) |
                   (DWORD(I + 1 < Line.Face.size() ? Line.Face[I + 1] : 0) << 16));
  E.Add(EMR_EXTCREATEFONTINDIRECTW, Font);
  E.Add(EMR_SELECTOBJECT, {1});
  const DWORD N = static_cast<DWORD>(Line.Text.size());
  // Bounds, graphics mode, scales; reference point, count, string offset, options, rectangle,
  // advances offset; the string.
  std::vector<DWORD> Text{0, 0, 255, 255, 1, FloatField(1), FloatField(1), 4, Field(Y), N, 76, 0,
                          0, 0, 0,   0,   0};
  for (std::size_t I = 0; I < N; I += 2)
    Text.push_back(Line.Text[I] | (DWORD(I + 1 < N ? Line.Text[I + 1] : 0) << 16));
  E.Add(EMR_EXTTEXTOUTW, Text);
  E.Add(EMR_DELETEOBJECT, {1});
}

inline std::u16string NumberedFace(Integer I) {
  std::u16string Face = u"Face ";
  for (const char C : std::to_string(I)) Face += static_cast<char16_t>(C);
  return Face;
}

// Lines of faces named "Face 0", "Face 1" and on, each with Chars characters of the 30 scripts
// in turn (224 bytes a line for 10 characters, 208 for one).
inline std::vector<Byte> NewFaceNamesEmf(Integer Lines, Integer Chars, Integer Height = -12) {
  TEmf E;
  E.Picture(256);
  for (Integer I = 0; I < Lines; ++I) {
    TFaceLine Line;
    Line.Face = NumberedFace(I);
    Line.Height = Height;
    for (Integer K = 0; K < Chars; ++K) Line.Text += ScriptSamples[(I * Chars + K) % 30];
    AddFaceLine(E, Line, 4 + I % 240);
  }
  return E.Bytes();
}

// Lines of Padauk (Myanmar, shaped through Graphite), each of a size, weight, slant and character
// set of its own, so that every line's face is made and shaped anew (220 bytes a line).
inline std::vector<Byte> GraphiteFacesEmf(Integer Lines) {
  static constexpr BYTE CharSets[] = {0,   1,   2,   77,  128, 129, 130, 134,
                                      136, 161, 162, 163, 177, 178, 186, 204};
  TEmf E;
  E.Picture(256);
  for (Integer I = 0; I < Lines; ++I) {
    TFaceLine Line{u"Padauk",
                   -8 - I % 64,
                   I / 64 % 2 ? 700 : 400,
                   I / 128 % 2 == 1,
                   CharSets[I / 256 % 16],
                   u"\u1019\u103C\u1014\u103A\u1019\u102C\u1005\u102C"};
    AddFaceLine(E, Line, 4 + I % 240);
  }
  return E.Bytes();
}

// Lines of every family here (and the names that stand for them), style and character set, a
// size larger each round of them, each with eight characters of the 30 scripts (220 bytes a line).
inline std::vector<Byte> EveryFamilyStyleAndCharSetEmf(Integer Lines) {
  static const char16_t* const Families[] = {u"Arial",           u"Times New Roman",  u"Courier New",
                                             u"Tahoma",          u"Wingdings",        u"Symbol",
                                             u"Liberation Sans", u"Liberation Serif", u"Liberation Mono",
                                             u"DejaVu Sans",     u"DejaVu Serif",     u"DejaVu Sans Mono",
                                             u"IPAGothic",       u"IPAPGothic",       u"WenQuanYi Zen Hei",
                                             u"UnDotum",         u"UnBatang",         u"Loma",
                                             u"Garuda",          u"Kinnari",          u"Lohit Devanagari",
                                             u"Lohit Tamil",     u"Lohit Bengali",    u"Khmer OS",
                                             u"Symbola"};
  static constexpr BYTE CharSets[] = {0,   1,   2,   77,  128, 129, 130, 134, 136, 161,
                                      162, 163, 177, 178, 186, 204, 222, 238, 255};
  constexpr Integer PerRound = 25 * 4 * 19;
  TEmf E;
  E.Picture(256);
  for (Integer I = 0; I < Lines; ++I) {
    const Integer InRound = I % PerRound;
    TFaceLine Line{Families[InRound % 25],  -10 - I / PerRound,      (InRound / 25) % 2 ? 700 : 400,
                   (InRound / 50) % 2 == 1, CharSets[InRound / 100], {}};
    for (Integer K = 0; K < 8; ++K) Line.Text += ScriptSamples[(I * 8 + K) % 30];
    AddFaceLine(E, Line, 4 + I % 240);
  }
  return E.Bytes();
}

// One text record of Chars characters of Devanagari (words of conjuncts and vowel signs, a space
// between them) in Lohit Devanagari at 20 pixels, across the middle of a Side x Side picture:
// about 2 bytes a character, all but the first few hundred far off the picture.
inline std::vector<Byte> LongDevanagariRecordEmf(Integer Chars, Integer Side = 1000) {
  static const std::u16string Words =
      u"\u0928\u092E\u0938\u094D\u0924\u0947 \u0915\u094D\u0937\u093F\u0924\u093F "
      u"\u0935\u093F\u0926\u094D\u092F\u093E\u0932\u092F ";
  TEmf E;
  E.Picture(Side);
  TFaceLine Line;
  Line.Face = u"Lohit Devanagari";
  Line.Height = -20;
  Line.Text.reserve(static_cast<std::size_t>(Chars));
  for (Integer I = 0; I < Chars; ++I) Line.Text += Words[static_cast<std::size_t>(I) % Words.size()];
  AddFaceLine(E, Line, Side / 2);
  return E.Bytes();
}

// One text record of Chars characters in DejaVu Sans at 12 pixels: words of Devanagari, Hebrew,
// Arabic and digits of both kinds, a bracketed word among the first few hundred characters, so
// that the line's levels are worked out in pieces after its last bracket and at once before it.
inline std::vector<Byte> LongMixedLineEmf(Integer Chars, Integer Side = 256) {
  static const std::u16string Words =
      u"\u0928\u092E\u0938\u094D\u0924\u0947 \u05E9\u05DC\u05D5\u05DD 12, "
      u"\u0645\u0631\u062D\u0628\u0627 \u0661\u0662 ";
  TEmf E;
  E.Picture(Side);
  TFaceLine Line;
  Line.Face = u"DejaVu Sans";
  Line.Height = -12;
  Line.Text = u"(\u05D0\u05D1 x) ";
  while (Line.Text.size() < static_cast<std::size_t>(Chars))
    Line.Text += Words[Line.Text.size() % Words.size()];
  AddFaceLine(E, Line, Side / 2);
  return E.Bytes();
}

// Faces records, each a font of Family of a size, weight and slant of its own (128 kinds in turn,
// more than the faces kept) so that each is a face made anew, drawing Glyphs glyph numbers from the
// picture's left edge: about a kilobyte a record for 400 glyphs. Every glyph of every face is
// loaded and hinted.
inline std::vector<Byte> GlyphNumberFacesEmf(const std::u16string& Name, Integer Faces, Integer Glyphs) {
  TEmf E;
  E.Picture(256);
  for (Integer F = 0; F < Faces; ++F) {
    std::vector<DWORD> Font{1, Field(-8 - F % 32), 0, 0, 0, Field(F / 32 % 2 ? 700 : 400), DWORD(F / 64 % 2),
                            0};
    for (std::size_t I = 0; I < 32; I += 2)
      Font.push_back((I < Name.size() ? Name[I] : 0) | (DWORD(I + 1 < Name.size() ? Name[I + 1] : 0) << 16));
    E.Add(EMR_EXTCREATEFONTINDIRECTW, Font);
    E.Add(EMR_SELECTOBJECT, {1});
    std::vector<DWORD> Text{0,
                            0,
                            255,
                            255,
                            1,
                            FloatField(1),
                            FloatField(1),
                            0,
                            Field(8 + F % 240),
                            Field(Glyphs),
                            76,
                            ETO_GLYPH_INDEX,
                            0,
                            0,
                            0,
                            0,
                            0};
    for (Integer I = 0; I < Glyphs; I += 2)
      Text.push_back(static_cast<DWORD>(1 + (F * 7 + I) % 700) |
                     (static_cast<DWORD>(1 + (F * 7 + I + 1) % 700) << 16));
    E.Add(EMR_EXTTEXTOUTW, Text);
    E.Add(EMR_DELETEOBJECT, {1});
  }
  return E.Bytes();
}

inline std::vector<Byte> LohitGlyphNumberFacesEmf(Integer Faces = 2000, Integer Glyphs = 400) {
  return GlyphNumberFacesEmf(u"Lohit Devanagari", Faces, Glyphs);
}

// Words of Arabic and Hebrew with numbers and brackets, and words of English with a Hebrew word
// in twelve: documents of the same size that read right to left and left to right.
inline const std::u16string RightToLeftWords =
    u"\u0645\u062F\u064A\u0646\u0629 \u0627\u0644\u0642\u062F\u0633 "
    u"(\u05D9\u05E8\u05D5\u05E9\u05DC\u05D9\u05DD) 3 "
    u"\u05E7\u05F4\u05DE, \u05E9\u05DC\u05D5\u05DD \u0639\u0644\u064A\u0643\u0645 [12.5%] "
    u"\u0628\u064A\u062A ";
inline const std::u16string EnglishWords =
    u"The city of (Jerusalem) is 3 km away, peace be upon you [12.5%] and a house \u05E9\u05DC\u05D5\u05DD ";

// Records lines of Words in DejaVu Sans, each of 1,000 to 3,000 characters, down a Side x Side
// picture: about 4 KB a line.
inline std::vector<Byte> ManyLongLinesEmf(const std::u16string& Words, Integer Records, Integer Side = 1000) {
  TEmf E;
  E.Picture(Side);
  for (Integer R = 0; R < Records; ++R) {
    TFaceLine Line;
    Line.Face = u"DejaVu Sans";
    const std::size_t Chars = 1000 + static_cast<std::size_t>(R) * 7919 % 2001;
    while (Line.Text.size() < Chars) Line.Text += Words;
    Line.Text.resize(Chars);
    AddFaceLine(E, Line, 10 + R * 40 % (Side - 20));
  }
  return E.Bytes();
}
