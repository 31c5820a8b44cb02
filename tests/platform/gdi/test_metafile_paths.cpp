// Paths in enhanced metafiles: figures between BEGINPATH and ENDPATH are filled, stroked or made
// the clip, as exporters that write every shape and glyph as a path expect.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "GdiTestUtil.h"
#include "MetafileBuilders.h"
#include "platform/gdi/dc/Painting.h"
#include "platform/gdi/metafile/EnhMetaFile.h"
#include "platform/gdi/text/Text.h"

namespace metafile_paths {

constexpr COLORREF Red = RGB(255, 0, 0);
constexpr DWORD StockNullPen = ENHMETA_STOCK_OBJECT | NULL_PEN;
constexpr DWORD StockNullBrush = ENHMETA_STOCK_OBJECT | NULL_BRUSH;

std::vector<DWORD> NoBounds() {
  return {0, 0, Field(-1), Field(-1)};
}

// A point list record (POLYLINETO16, POLYGON16, POLYBEZIERTO16, ...).
std::vector<DWORD> PointsRecord(std::initializer_list<POINT> P) {
  return Join(Join(NoBounds(), {static_cast<DWORD>(P.size())}), Points16(P));
}

// A red brush in slot 1, selected.
TEmf& RedBrush(TEmf& E) {
  return E.Add(EMR_CREATEBRUSHINDIRECT, {1, BS_SOLID, Red, 0}).Add(EMR_SELECTOBJECT, {1});
}

// Text in the record's own form: no advances, TA_TOP.
std::vector<DWORD> TextRecord(Integer X, Integer Y, const std::u16string& S) {
  std::vector<DWORD> R = Join(NoBounds(), {1, FloatField(1), FloatField(1), Field(X), Field(Y),
                                           static_cast<DWORD>(S.size()), 76, 0, 0, 0, 0, 0, 0});
  for (std::size_t I = 0; I < S.size(); I += 2)
    R.push_back(S[I] | (I + 1 < S.size() ? DWORD(S[I + 1]) << 16 : 0));
  return R;
}

// A font of Height pixels in slot 2, selected.
TEmf& Font(TEmf& E, Integer Height) {
  std::vector<DWORD> F{2, Field(Height), 0, 0, 0, 400, 0, 0};
  const std::u16string Face = u"Arial";
  for (std::size_t I = 0; I < 32; I += 2)
    F.push_back((I < Face.size() ? Face[I] : 0) | DWORD(I + 1 < Face.size() ? Face[I + 1] : 0) << 16);
  return E.Add(EMR_EXTCREATEFONTINDIRECTW, F).Add(EMR_SELECTOBJECT, {2});
}

void Play(const TEmf& E, TTestCanvas& C) {
  const std::vector<Byte> Bytes = E.Bytes();
  HENHMETAFILE M = SetEnhMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data());
  ASSERT_NE(M, nullptr);
  EXPECT_TRUE(PlayEnhMetaFile(C.DC, M, nullptr));
  DeleteEnhMetaFile(M);
}

// The picture the DC calls draw with a red brush and the given pen (stock objects).
void DrawDirect(TTestCanvas& C, Integer Pen, bool Brush, const std::function<void(HDC)>& Draw) {
  HBRUSH B = CreateSolidBrush(Red);
  SelectObject(C.DC, GetStockObject(Pen));
  SelectObject(C.DC, Brush ? static_cast<HGDIOBJ>(B) : GetStockObject(NULL_BRUSH));
  Draw(C.DC);
  SelectObject(C.DC, GetStockObject(WHITE_BRUSH));
  SelectObject(C.DC, GetStockObject(BLACK_PEN));
  DeleteObject(B);
}

Integer CountColor(const TTestCanvas& C, COLORREF Color) {
  Integer N = 0;
  for (Integer Y = 0; Y < C.Height; ++Y)
    for (Integer X = 0; X < C.Width; ++X) N += C.At(X, Y) == Color;
  return N;
}

const POINT Star[5] = {{24, 2}, {37, 44}, {3, 17}, {45, 17}, {11, 44}};
const POINT Square[4] = {{30, 30}, {46, 30}, {46, 46}, {30, 46}};

// Two figures: a five-pointed star drawn from the current position, and a square as a polygon
// that overlaps it.
TEmf& StarAndSquarePath(TEmf& E) {
  return E.Add(EMR_BEGINPATH, {})
      .Add(EMR_MOVETOEX, {Field(Star[0].X), Field(Star[0].Y)})
      .Add(EMR_POLYLINETO16, PointsRecord({Star[1], Star[2], Star[3], Star[4]}))
      .Add(EMR_CLOSEFIGURE, {})
      .Add(EMR_POLYGON16, PointsRecord({Square[0], Square[1], Square[2], Square[3]}))
      .Add(EMR_ENDPATH, {});
}

TEST(MetafilePaths, FilledPathCoversWhatThePolygonsFill) {
  for (const Integer Mode : {ALTERNATE, WINDING}) {
    SCOPED_TRACE(Mode);
    TEmf E;
    RedBrush(E).Add(EMR_SETPOLYFILLMODE, {Field(Mode)});
    StarAndSquarePath(E).Add(EMR_FILLPATH, NoBounds());
    TTestCanvas Got(TEmf::Side, TEmf::Side), Want(TEmf::Side, TEmf::Side);
    Play(E, Got);
    DrawDirect(Want, NULL_PEN, true, [&](HDC DC) {
      SetPolyFillMode(DC, Mode);
      const POINT All[9] = {Star[0],   Star[1],   Star[2],   Star[3],  Star[4],
                            Square[0], Square[1], Square[2], Square[3]};
      const Integer Counts[2] = {5, 4};
      PolyPolygon(DC, All, Counts, 2);
    });
    EXPECT_EQ(Got.Picture(0xFFFFFF, Red), Want.Picture(0xFFFFFF, Red));
    // The star's middle is a hole by the alternate rule only.
    EXPECT_EQ(Got.At(24, 24), Mode == WINDING ? Red : 0xFFFFFFu);
  }
}

TEST(MetafilePaths, StrokeFillOrBothAsThePolygonDraws) {
  struct TCase {
    DWORD Record;
    Integer Pen;
    bool Brush;
  };
  for (const TCase& Case : {TCase{EMR_FILLPATH, NULL_PEN, true}, TCase{EMR_STROKEPATH, BLACK_PEN, false},
                            TCase{EMR_STROKEANDFILLPATH, BLACK_PEN, true}}) {
    SCOPED_TRACE(Case.Record);
    TEmf E;
    RedBrush(E);
    StarAndSquarePath(E).Add(Case.Record, NoBounds());
    TTestCanvas Got(TEmf::Side, TEmf::Side), Want(TEmf::Side, TEmf::Side);
    Play(E, Got);
    DrawDirect(Want, Case.Pen, Case.Brush, [&](HDC DC) {
      // The fill of both figures first, then the pen over it.
      const POINT All[9] = {Star[0],   Star[1],   Star[2],   Star[3],  Star[4],
                            Square[0], Square[1], Square[2], Square[3]};
      const Integer Counts[2] = {5, 4};
      PolyPolygon(DC, All, Counts, 2);
    });
    EXPECT_EQ(Got.Picture(0xFFFFFF, Red), Want.Picture(0xFFFFFF, Red));
  }
}

TEST(MetafilePaths, CloseFigureAddsTheClosingSide) {
  for (const bool Close : {false, true}) {
    SCOPED_TRACE(Close);
    TEmf E;
    E.Add(EMR_BEGINPATH, {}).Add(EMR_MOVETOEX, {10, 10}).Add(EMR_LINETO, {40, 10}).Add(EMR_LINETO, {40, 40});
    if (Close) E.Add(EMR_CLOSEFIGURE, {});
    E.Add(EMR_ENDPATH, {}).Add(EMR_STROKEPATH, NoBounds());
    TTestCanvas Got(TEmf::Side, TEmf::Side), Want(TEmf::Side, TEmf::Side);
    Play(E, Got);
    const POINT Corner[3] = {{10, 10}, {40, 10}, {40, 40}};
    DrawDirect(Want, BLACK_PEN, false,
               [&](HDC DC) { Close ? Polygon(DC, Corner, 3) : Polyline(DC, Corner, 3); });
    EXPECT_EQ(Got.Picture(), Want.Picture());
    EXPECT_EQ(Got.At(25, 25), Close ? 0u : 0xFFFFFFu);
  }
}

TEST(MetafilePaths, FiguresInsideTheBracketPaintNothing) {
  // Left open, or closed and then dropped: the fill that follows has no path to fill.
  for (const bool Aborted : {false, true}) {
    SCOPED_TRACE(Aborted);
    TEmf E;
    RedBrush(E);
    Font(E, -16)
        .Add(EMR_BEGINPATH, {})
        .Add(EMR_RECTANGLE, {2, 2, 20, 20})
        .Add(EMR_ELLIPSE, {24, 2, 46, 20})
        .Add(EMR_ROUNDRECT, {2, 24, 20, 46, 6, 6})
        .Add(EMR_PIE, {24, 24, 46, 46, 46, 35, 35, 24})
        .Add(EMR_ARC, {4, 4, 40, 40, 40, 20, 20, 4})
        .Add(EMR_POLYGON16, PointsRecord({{3, 3}, {40, 8}, {20, 40}}))
        .Add(EMR_POLYBEZIER16, PointsRecord({{0, 47}, {10, 0}, {30, 0}, {47, 47}}))
        .Add(EMR_MOVETOEX, {0, 0})
        .Add(EMR_LINETO, {47, 47})
        .Add(EMR_EXTTEXTOUTW, TextRecord(4, 20, u"Path"));
    if (Aborted) E.Add(EMR_ENDPATH, {}).Add(EMR_ABORTPATH, {});
    E.Add(EMR_FILLPATH, NoBounds());
    TTestCanvas C(TEmf::Side, TEmf::Side);
    Play(E, C);
    EXPECT_EQ(CountColor(C, 0xFFFFFF), C.Width * C.Height) << C.Picture();
  }
}

TEST(MetafilePaths, SelectClipPathCombinesByItsMode) {
  // The clip before is the left part (x < 30); the path is a rectangle reaching the right edge.
  auto InClip = [](Integer X, Integer) { return X < 30; };
  auto InPath = [](Integer X, Integer Y) { return X >= 20 && Y >= 10 && Y < 38; };
  struct TCase {
    Integer Mode;
    bool (*Want)(bool Clip, bool Path);
  };
  const TCase Cases[] = {{RGN_AND, [](bool A, bool B) { return A && B; }},
                         {RGN_OR, [](bool A, bool B) { return A || B; }},
                         {RGN_XOR, [](bool A, bool B) { return A != B; }},
                         {RGN_DIFF, [](bool A, bool B) { return A && !B; }},
                         {RGN_COPY, [](bool, bool B) { return B; }}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Mode);
    TEmf E;
    RedBrush(E)
        .Add(EMR_SELECTOBJECT, {StockNullPen})
        .Add(EMR_INTERSECTCLIPRECT, {0, 0, 30, 48})
        .Add(EMR_BEGINPATH, {})
        .Add(EMR_MOVETOEX, {20, 10})
        .Add(EMR_POLYLINETO16, PointsRecord({{48, 10}, {48, 38}, {20, 38}}))
        .Add(EMR_CLOSEFIGURE, {})
        .Add(EMR_ENDPATH, {})
        .Add(EMR_SELECTCLIPPATH, {Field(Case.Mode)})
        .Add(EMR_RECTANGLE, {Field(-1), Field(-1), 49, 49});
    TTestCanvas C(TEmf::Side, TEmf::Side);
    Play(E, C);
    Integer Wrong = 0;
    for (Integer Y = 0; Y < C.Height; ++Y)
      for (Integer X = 0; X < C.Width; ++X)
        Wrong += (C.At(X, Y) == Red) != Case.Want(InClip(X, Y), InPath(X, Y));
    EXPECT_EQ(Wrong, 0) << C.Picture(0xFFFFFF, Red);
  }
}

TEST(MetafilePaths, CurvesOfAPathAreFilled) {
  // A circle of radius 16 about (24, 24) as four cubic curves.
  constexpr double K = 16 * 0.5523;
  auto P = [](double X, double Y) {
    return POINT{static_cast<Integer>(std::lround(X)), static_cast<Integer>(std::lround(Y))};
  };
  TEmf E;
  RedBrush(E)
      .Add(EMR_SELECTOBJECT, {StockNullPen})
      .Add(EMR_BEGINPATH, {})
      .Add(EMR_MOVETOEX, {40, 24})
      .Add(EMR_POLYBEZIERTO16,
           PointsRecord({P(40, 24 - K), P(24 + K, 8), P(24, 8), P(24 - K, 8), P(8, 24 - K), P(8, 24),
                         P(8, 24 + K), P(24 - K, 40), P(24, 40), P(24 + K, 40), P(40, 24 + K), P(40, 24)}))
      .Add(EMR_CLOSEFIGURE, {})
      .Add(EMR_ENDPATH, {})
      .Add(EMR_FILLPATH, NoBounds());
  TTestCanvas C(TEmf::Side, TEmf::Side);
  Play(E, C);
  // Inside the circle red, outside it white, within a pixel of the curve either.
  Integer Wrong = 0;
  for (Integer Y = 0; Y < C.Height; ++Y)
    for (Integer X = 0; X < C.Width; ++X) {
      const double D = std::hypot(X + 0.5 - 24, Y + 0.5 - 24);
      Wrong += (D < 15 && C.At(X, Y) != Red) || (D > 17 && C.At(X, Y) != 0xFFFFFF);
    }
  EXPECT_EQ(Wrong, 0) << C.Picture(0xFFFFFF, Red);
  EXPECT_NEAR(CountColor(C, Red), 3.14159 * 16 * 16, 30);
}

TEST(MetafilePaths, TextInAPathIsFilledWhereItsGlyphsDraw) {
  TEmf Path, Plain;
  Path.Picture(96, 48), Plain.Picture(96, 48);
  RedBrush(Path).Add(EMR_SELECTOBJECT, {StockNullPen}).Add(EMR_SETBKMODE, {Field(TRANSPARENT)});
  Font(Path, -32)
      .Add(EMR_BEGINPATH, {})
      .Add(EMR_EXTTEXTOUTW, TextRecord(4, 6, u"HEL"))
      .Add(EMR_ENDPATH, {})
      .Add(EMR_FILLPATH, NoBounds());
  Plain.Add(EMR_SETBKMODE, {Field(TRANSPARENT)}).Add(EMR_SETTEXTCOLOR, {Red});
  Font(Plain, -32).Add(EMR_EXTTEXTOUTW, TextRecord(4, 6, u"HEL"));
  TTestCanvas Got(96, 48), Want(96, 48);
  Play(Path, Got);
  Play(Plain, Want);
  // Straight glyphs: the fill covers the rendered glyphs' full pixels, within a pixel at edges.
  const Integer Ink = CountColor(Want, Red);
  ASSERT_GT(Ink, 200) << Want.Picture(0xFFFFFF, Red);
  Integer Missing = 0, Extra = 0;
  for (Integer Y = 0; Y < Got.Height; ++Y)
    for (Integer X = 0; X < Got.Width; ++X) {
      Missing += Want.At(X, Y) == Red && Got.At(X, Y) != Red;
      Extra += Got.At(X, Y) == Red && Want.At(X, Y) == 0xFFFFFF;
    }
  EXPECT_LT(Missing, Ink / 10) << Got.Picture(0xFFFFFF, Red) << Want.Picture(0xFFFFFF, Red);
  EXPECT_LT(Extra, Ink / 10) << Got.Picture(0xFFFFFF, Red) << Want.Picture(0xFFFFFF, Red);
}

// A small file of every path record, for the metafile fuzz harness.
TEmf PathRecordsFile() {
  TEmf E;
  RedBrush(E).Add(EMR_SETPOLYFILLMODE, {Field(WINDING)});
  StarAndSquarePath(E)
      .Add(EMR_SAVEDC, {})
      .Add(EMR_STROKEANDFILLPATH, NoBounds())
      .Add(EMR_RESTOREDC, {Field(-1)})
      .Add(EMR_FLATTENPATH, {})
      .Add(EMR_SELECTCLIPPATH, {Field(RGN_AND)})
      .Add(EMR_BEGINPATH, {})
      .Add(EMR_ELLIPSE, {4, 4, 44, 30})
      .Add(EMR_ARCTO, {4, 20, 44, 46, 44, 33, 4, 33})
      .Add(EMR_ENDPATH, {})
      .Add(EMR_WIDENPATH, {})
      .Add(EMR_FILLPATH, NoBounds())
      .Add(EMR_BEGINPATH, {})
      .Add(EMR_CHORD, {4, 4, 44, 44, 44, 24, 4, 24})
      .Add(EMR_ABORTPATH, {})
      .Add(EMR_SELECTOBJECT, {StockNullBrush})
      .Add(EMR_RECTANGLE, {0, 0, 47, 47});
  return E;
}

TEST(MetafilePaths, EveryPathRecordPlays) {
  TTestCanvas C(TEmf::Side, TEmf::Side);
  Play(PathRecordsFile(), C);
  // The widened ellipse and arc are filled inside the clip of the star and square, which leaves
  // out the whole frame drawn last.
  EXPECT_GT(CountColor(C, Red), 100) << C.Picture(0xFFFFFF, Red);
  Integer Frame = 0;  // its top and left sides, which no other figure reaches
  for (Integer I = 0; I < 47; ++I) Frame += (C.At(I, 0) == 0) + (C.At(0, I) == 0);
  EXPECT_EQ(Frame, 0) << C.Picture(0xFFFFFF, Red);
}

// Writes the seed of the metafile fuzz harness (run with --gtest_also_run_disabled_tests).
TEST(MetafilePaths, DISABLED_WriteFuzzSeed) {
  WriteMetafileSeed("records_paths.emf", PathRecordsFile().Bytes());
}

}  // namespace metafile_paths
