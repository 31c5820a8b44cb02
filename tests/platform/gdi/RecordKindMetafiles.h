#pragma once
// Each kind of metafile record in its costliest form, as a file that charges much work (most more
// than a playback budget of 2^27 units), and a playback of it within a pinned budget that learns
// the work charged. The work rates test holds each kind to stopping at its budget; the rates
// benchmark weighs the processor time each takes for a unit of work charged.
#include <algorithm>
#include <functional>
#include <vector>

#include "BlitMetafiles.h"
#include "CostlyMetafiles.h"
#include "GdiTestUtil.h"
#include "GradientMetafiles.h"
#include "TextMetafiles.h"
#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/base/Rop3.h"
#include "platform/gdi/metafile/EnhMetaFile.h"

namespace record_kinds {

constexpr Integer Side = 512;

// A 2 x 2 picture stretched over the whole target, Count times, inverting what is there.
inline std::vector<Byte> ManyWholeStretches(Integer Count) {
  TEmf E;
  E.Picture(Side);
  const TDibFields Dib = Dib32(2, 2, {0x102030, 0x405060, 0x708090, 0xA0B0C0});
  for (Integer I = 0; I < Count; ++I)
    E.Add(EMR_STRETCHDIBITS, WithDib({0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 0, 0, 0, 0, DIB_RGB_COLORS, SRCINVERT,
                                      Field(Side), Field(Side)},
                                     10, Dib));
  return E.Bytes();
}

// Count records that only set state, the background mode back and forth.
inline std::vector<Byte> ManyStateRecords(Integer Count) {
  TEmf E;
  E.Picture(Side);
  for (Integer I = 0; I < Count; ++I) E.Add(EMR_SETBKMODE, {Field(1 + I % 2)});
  return E.Bytes();
}

// Count pies of a box the picture's size, outlined by a solid pen: each outline traced whole.
inline std::vector<Byte> ManyPictureSizedPies(Integer Count) {
  TEmf E;
  E.Picture(Side);
  E.Add(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | 4});  // BLACK_BRUSH
  for (Integer I = 0; I < Count; ++I)
    E.Add(EMR_PIE,
          {0, 0, Field(Side), Field(Side), Field(Side), Field(I % Side), 0, Field(Side - 1 - I % Side)});
  return E.Bytes();
}

// Count pies of a box twice the picture's size, turned by a sixth of a turn: each traced as a
// polygon of thousands of points.
inline std::vector<Byte> ManyTurnedPies(Integer Count) {
  TEmf E;
  E.Picture(Side);
  E.Add(EMR_SETWORLDTRANSFORM, {FloatField(0.866f), FloatField(0.5f), FloatField(-0.5f), FloatField(0.866f),
                                FloatField(Side / 2), FloatField(-Side / 4)});
  E.Add(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | 4});  // BLACK_BRUSH
  for (Integer I = 0; I < Count; ++I)
    E.Add(EMR_PIE, {Field(-Side / 2), Field(-Side / 2), Field(3 * Side / 2), Field(3 * Side / 2), Field(Side),
                    Field(I % Side), 0, Field(Side - 1 - I % Side)});
  return E.Bytes();
}

// Polylines of Points points, every segment across the whole picture.
inline std::vector<Byte> ManyCrossingPolylines(Integer Count, Integer Points,
                                               const std::vector<DWORD>& Pen = {}) {
  TEmf E;
  E.Picture(Side);
  if (!Pen.empty()) E.Add(EMR_EXTCREATEPEN, Pen).Add(EMR_SELECTOBJECT, {1});
  std::vector<DWORD> P;
  for (Integer I = 0; I < Points; ++I) {
    const Integer X = I * 7 % Side, Y = I % 2 ? Side - 1 : 0;
    P.push_back(static_cast<DWORD>(X) | (static_cast<DWORD>(Y) << 16));
  }
  for (Integer I = 0; I < Count; ++I)
    E.Add(EMR_POLYLINE16, Join({0, 0, Field(Side), Field(Side), Field(Points)}, P));
  return E.Bytes();
}

// Beziers looping across the picture, each segment as long as the picture allows.
inline std::vector<Byte> LoopingBeziers(Integer Segments) {
  TEmf E;
  E.Picture(Side);
  std::vector<DWORD> Points{0};
  for (Integer I = 0; I < Segments; ++I)
    for (const POINT& P : {POINT{Side, 0}, POINT{0, Side}, POINT{(I * 7) % Side, 0}})
      Points.push_back((P.X & 0xFFFF) | (static_cast<DWORD>(P.Y & 0xFFFF) << 16));
  E.Add(EMR_POLYBEZIER16,
        Join({0, 0, Field(Side), Field(Side), Field(static_cast<Integer>(Points.size()))}, Points));
  return E.Bytes();
}

// Extended pens' record fields: a dotted cosmetic pen, and a pen 6 pixels wide of dashes 2 long.
inline const std::vector<DWORD> DottedPen{1, 0, 0, 0, 0, PS_COSMETIC | PS_DOT, 1, BS_SOLID, 0, 0, 0};
inline const std::vector<DWORD> DashedPen{1, 0, 0, 0, 0, PS_GEOMETRIC | PS_USERSTYLE, 6, BS_SOLID,
                                          0, 0, 2, 2, 1};

// Where a path's points lie: zigzagging across the picture, as a Bezier chain looping across it,
// or zigzagging in a strip above it, where nothing is drawn.
enum class TPathForm { Across, Curved, Above };

// A path of Points points, a pen 6 pixels wide and a black brush, then Count times Work done on
// the path: between a save and a restore of the state (the path with it) when Saved. The counts
// keep a kind whose loops go uncharged within a second or two.
inline std::vector<Byte> PathWorkEmf(DWORD Work, std::vector<DWORD> WorkFields, TPathForm Form,
                                     bool Saved = true, Integer Count = 2000, Integer Points = 3000) {
  TEmf E;
  E.Picture(Side);
  E.Add(EMR_EXTCREATEPEN,
        {1, 0, 0, 0, 0, PS_GEOMETRIC | PS_ENDCAP_ROUND | PS_JOIN_MITER, 6, BS_SOLID, 0, 0, 0});
  E.Add(EMR_SELECTOBJECT, {1});
  E.Add(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | 4});  // BLACK_BRUSH
  E.Add(EMR_BEGINPATH, {});
  E.Add(EMR_MOVETOEX, {0, Form == TPathForm::Above ? Field(-100) : 0});
  std::vector<DWORD> P;
  for (Integer I = 0; I < Points; ++I) {
    const Integer X = I * 7 % Side, Y = Form == TPathForm::Above ? -100 - I % 2 : I % 2 ? Side - 1 : 0;
    P.push_back(static_cast<DWORD>(X) | (static_cast<DWORD>(Y & 0xFFFF) << 16));
  }
  E.Add(Form == TPathForm::Curved ? EMR_POLYBEZIERTO16 : EMR_POLYLINETO16,
        Join({0, 0, Field(Side), Field(Side), Field(static_cast<Integer>(P.size()))}, P));
  E.Add(EMR_ENDPATH, {});
  for (Integer I = 0; I < Count; ++I) {
    if (Saved) E.Add(EMR_SAVEDC, {});
    E.Add(Work, WorkFields);
    if (Saved) E.Add(EMR_RESTOREDC, {Field(-1)});
  }
  return E.Bytes();
}

// One record kind in its costliest form. Adding a kind is one line here.
struct TRecordKind {
  const char* Name;
  std::function<std::vector<Byte>()> Make;
  // The factor of the unit rate its processor time for a unit charged stays within. Kinds whose
  // loops were once found uncharged, and whose rate is steady well below the unit, are held
  // closer; the transfers and stretches, steady at about the unit and once charged at a third of
  // their cost or less, closest.
  double Factor = 8;
  // One of the kinds charged since the budget began, whose middle rate is the unit: the unit does
  // not move with the kinds weighed.
  bool Unit = false;
};

// The first kind is the unit the budget counts in: pixels filled. The files of the costliest
// records hold somewhat more than the rate's budget lets through, not many times it.
inline const TRecordKind Kinds[] = {
    {"rectangles over the whole picture", [] { return ManyWholeRectangles(2000); }, 8, true},
    {"polygons of 65535 points crossing every row", [] { return SeveralHugePolygons(7); }, 8, true},
    {"flood fills of the whole picture", [] { return ManyWholeFloodFills(400); }, 8, true},
    {"ellipses nested as gradients",
     [] { return GradientMetafile(TGradientShape::Ellipses, Side, Side, 4000); }, 8, true},
    {"pies of the picture's size", [] { return ManyPictureSizedPies(4000); }, 8, true},
    {"pies of a 65,000 pixel box", [] { return ManyHugePiesEmf(800, Side); }, 3, true},
    {"pies under a turning transform", [] { return ManyTurnedPies(2000); }, 8, true},
    {"polylines crossing the picture", [] { return ManyCrossingPolylines(200, 4000); }, 8, true},
    {"beziers looping across the picture", [] { return LoopingBeziers(3000); }, 8, true},
    {"beziers swinging far off the picture", [] { return HugeBeziersEmf(3000); }, 8, true},
    {"gradient triangles over the picture", [] { return ManyGradientTrianglesEmf(2000, Side); }, 3, true},
    {"bitmaps stretched over the whole picture", [] { return ManyWholeStretches(2000); }, 8, true},
    {"glyphs of 1,024 pixels stacked on the picture",
     [] { return text_metafiles::ManyGlyphsEmf(Side, 2000, -1024, true); }, 1.5, true},
    {"strings naming one text of fallback characters",
     [] {
       return text_metafiles::SharedTextPolyEmf(Side, 2000, 2000, text_metafiles::TSharedText::ShiftJis);
     }},
    {"strings naming one text of letters",
     [] { return text_metafiles::SharedTextPolyEmf(Side, 2000, 2000, text_metafiles::TSharedText::Ansi); }},
    {"records that only set state", [] { return ManyStateRecords(200000); }},
    {"clip regions of a grid moved record after record",
     [] { return ClipGridThen(TClipWork::Offset, 20000); }},
    {"a pen 100,000 pixels wide along beziers", [] { return WidePenDiagonal(8000, Side, 160); }, 3},
    {"dotted beziers swinging far off the picture", [] { return HugeBeziersEmf(300, DottedPen); }},
    {"dashed pens 6 pixels wide crossing the picture",
     [] { return ManyCrossingPolylines(20, 4000, DashedPen); }},
    {"ellipses of a 2^31 unit pen",
     [] {
       return HugePenShapeEmf(EMR_ELLIPSE, {0, -((1 << 27) - 2), Side, (1 << 27) - 2}, 2000, Side);
     },
     3},
    {"lines across a clip of a grid of rectangles", [] { return LinesUnderClipGrid(Side, 4000); }, 3},
    {"a curved path flattened", [] { return PathWorkEmf(EMR_FLATTENPATH, {}, TPathForm::Curved); }},
    {"a curved path flattened, then again and again",
     [] { return PathWorkEmf(EMR_FLATTENPATH, {}, TPathForm::Curved, false, 24); }},
    {"a path widened", [] { return PathWorkEmf(EMR_WIDENPATH, {}, TPathForm::Across); }},
    {"a path above the picture widened",
     [] { return PathWorkEmf(EMR_WIDENPATH, {}, TPathForm::Above, true, 800); }, 3},
    {"a path filled",
     [] {
       return PathWorkEmf(EMR_FILLPATH, {0, 0, Field(Side), Field(Side)}, TPathForm::Across);
     }},
    {"a path above the picture filled",
     [] {
       return PathWorkEmf(EMR_FILLPATH, {0, 0, Field(Side), Field(Side)}, TPathForm::Above, true, 1200);
     }},
    {"a path stroked",
     [] {
       return PathWorkEmf(EMR_STROKEPATH, {0, 0, Field(Side), Field(Side)}, TPathForm::Across);
     }},
    {"a path above the picture stroked",
     [] {
       return PathWorkEmf(EMR_STROKEPATH, {0, 0, Field(Side), Field(Side)}, TPathForm::Above, true, 400);
     }},
    {"a path selected as the clip",
     [] { return PathWorkEmf(EMR_SELECTCLIPPATH, {RGN_AND}, TPathForm::Across); }},
    {"a path above the picture selected as the clip",
     [] { return PathWorkEmf(EMR_SELECTCLIPPATH, {RGN_COPY}, TPathForm::Above, true, 400); }, 3},
    {"alpha blends over the whole picture",
     [] { return ManyWholeBlits(EMR_ALPHABLEND, 255 << 16 | 1u << 24, 2000, Side); }, 2},
    {"alpha blends of a constant alpha over the whole picture",
     [] { return ManyWholeBlits(EMR_ALPHABLEND, 128 << 16, 2000, Side); }, 2},
    {"transparent blits over the whole picture",
     [] { return ManyWholeBlits(EMR_TRANSPARENTBLT, 0x808080, 2000, Side); }, 2},
    {"halftone stretches over the whole picture",
     [] { return ManyModeStretches(HALFTONE, 3, 3, 2000, Side); }, 2},
    {"halftone stretches of a wide strip", [] { return ManyModeStretches(HALFTONE, 4093, 5, 160, Side); }, 2},
    {"black-on-white stretches of a wide strip",
     [] { return ManyModeStretches(BLACKONWHITE, 4093, 5, 160, Side); }, 2},
    {"RLE bitmaps of 2048 x 2048 stretched", [] { return ManyRleStretches(2048, 2048, 100, Side); }, 2},
    {"pattern brushes of 1024 x 1024 made", [] { return ManyPatternBrushes(1024, 1024, 100, Side); }, 3},
    {"small rectangles of a 1024 x 1024 pattern",
     [] { return RectanglesOfAPattern(1024, 1024, 20000, 24, Side); }, 3},
    {"rectangles of a pattern over the whole picture",
     [] { return WholeRectanglesOfAPattern(37, 29, 2000, Side); }, 3},
    {"strings naming one text whose script changes at every character",
     [] {
       return text_metafiles::ScriptChangingPolyEmf(Side, 200, 4000,
                                                    text_metafiles::TScriptMix::EmbeddedDevanagari);
     }},
    {"glyph numbers past a face's kept widths",
     [] { return text_metafiles::GlyphNumbersEmf(Side, 5000, 8); }},
    {"lines each of a new Graphite face", [] { return GraphiteFacesEmf(4000); }},
    {"strings naming one text of Hebrew and symbol codes",
     [] {
       return text_metafiles::ScriptChangingPolyEmf(Side, 200, 5000, text_metafiles::TScriptMix::SymbolCodes);
     }},
    {"lines each naming a new face", [] { return NewFaceNamesEmf(4000, 10); }},
    {"lines of every family, style and character set", [] { return EveryFamilyStyleAndCharSetEmf(4000); }},
};

inline HENHMETAFILE Read(const std::vector<Byte>& Bytes) {
  if (HENHMETAFILE M = SetEnhMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data())) return M;
  return SetWinMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data(), nullptr, nullptr);
}

struct TPlayed {
  Int64 Work = 0;  // units charged
  bool Whole = false;
};

// Plays M within a budget of Work units on the loader's 24-bit canvas (some kinds cost several
// times on it what they do on 32 bits), inside a budget of its own that learns what the playback
// charged.
inline TPlayed PlayWithin(HENHMETAFILE M, Int64 Work) {
  PlaybackWorkLimits.Work = Work;
  // The budget is the one pinned, however large a kind's file: its allowance does not grow.
  PlaybackWorkLimits.MaxFileAllowances = 1;
  TTestCanvas C(Side, Side, 24);
  const RECT Dest{0, 0, Side, Side};
  TPlayed P;
  TPaintBudgetScope Outer(Int64{1} << 60);
  P.Whole = PlayEnhMetaFile(C.DC, M, &Dest);
  P.Work = Outer.Used();
  PlaybackWorkLimits = TPlaybackWorkLimits{};
  return P;
}

// The budget a kind's rate is measured within: 2^27 units, a few tens of milliseconds at the unit
// rate. Every kind's file charges at least MeasuredWork, whether it ends past the budget, past the
// memory allowance or whole.
constexpr Int64 RateBudget = Int64{1} << 27;
constexpr Int64 MeasuredWork = Int64{1} << 20;

}  // namespace record_kinds
