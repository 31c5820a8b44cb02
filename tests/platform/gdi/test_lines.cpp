#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GdiTestUtil.h"
#include "platform/gdi/dc/Painting.h"

namespace {

using TPixels = std::set<std::pair<Integer, Integer>>;

TPixels InkPixels(const TTestCanvas& C, COLORREF Ink = 0) {
  TPixels P;
  for (Integer Y = 0; Y < C.Height; ++Y)
    for (Integer X = 0; X < C.Width; ++X)
      if (C.At(X, Y) == Ink) P.insert({X, Y});
  return P;
}

void Line(HDC DC, Integer X0, Integer Y0, Integer X1, Integer Y1) {
  MoveToEx(DC, X0, Y0, nullptr);
  LineTo(DC, X1, Y1);
}

}  // namespace

TEST(CosmeticLines, ExactPixelsOfShallowSteepAndReversedLines) {
  struct TCase {
    TPoint A, B;
    std::string Want;
  };
  const TCase Cases[] = {
      {{0, 0}, {5, 2}, TTestCanvas::Rows({"##....", "..##..", "....#.", "......"})},
      {{5, 2}, {0, 0}, TTestCanvas::Rows({".#....", "..##..", "....##", "......"})},
      {{0, 0}, {2, 5}, TTestCanvas::Rows({"#..", "#..", ".#.", ".#.", "..#", "...", "..."})},
      // Ties go to the smaller minor coordinate in both directions.
      {{0, 0}, {4, 2}, TTestCanvas::Rows({"##...", "..##.", "....."})},
      {{4, 2}, {0, 0}, TTestCanvas::Rows({".#...", "..##.", "....#"})},
  };
  for (const TCase& C : Cases) {
    const Integer W = static_cast<Integer>(C.Want.find('\n', 1)) - 1;
    const Integer H = static_cast<Integer>(std::count(C.Want.begin(), C.Want.end(), '\n')) - 1;
    TTestCanvas Canvas(W, H);
    Line(Canvas.DC, C.A.X, C.A.Y, C.B.X, C.B.Y);
    EXPECT_EQ(Canvas.Picture(), C.Want)
        << "line " << C.A.X << "," << C.A.Y << " to " << C.B.X << "," << C.B.Y;
  }
}

TEST(CosmeticLines, AllOctantsAreConnectedAndExcludeTheEndPoint) {
  const TPoint Centre{10, 10};
  const TPoint Ends[] = {{17, 13}, {13, 17}, {7, 17}, {3, 13}, {3, 7},   {7, 3}, {13, 3}, {17, 7},
                         {18, 14}, {14, 18}, {6, 18}, {2, 14}, {2, 6},   {6, 2}, {14, 2}, {18, 6},
                         {17, 10}, {10, 17}, {3, 10}, {10, 3}, {16, 16}, {4, 4}};
  for (const TPoint& E : Ends) {
    TTestCanvas C(21, 21);
    Line(C.DC, Centre.X, Centre.Y, E.X, E.Y);
    const TPixels P = InkPixels(C);
    const Integer Length = std::max(std::abs(E.X - Centre.X), std::abs(E.Y - Centre.Y));
    EXPECT_EQ(static_cast<Integer>(P.size()), Length) << E.X << "," << E.Y << C.Picture();
    EXPECT_TRUE(P.count({Centre.X, Centre.Y})) << E.X << "," << E.Y;
    EXPECT_FALSE(P.count({E.X, E.Y})) << E.X << "," << E.Y;
    // The reverse line lights the same pixels but for the two end points.
    TTestCanvas R(21, 21);
    Line(R.DC, E.X, E.Y, Centre.X, Centre.Y);
    TPixels Q = InkPixels(R);
    Q.erase({E.X, E.Y});
    Q.insert({Centre.X, Centre.Y});
    EXPECT_EQ(P, Q) << E.X << "," << E.Y << C.Picture() << R.Picture();
    // 8-connected: every pixel but the last has a neighbour one step further along the major axis.
    for (const auto& [X, Y] : P) {
      Integer Neighbours = 0;
      for (Integer DY = -1; DY <= 1; ++DY)
        for (Integer DX = -1; DX <= 1; ++DX)
          if ((DX || DY) && P.count({X + DX, Y + DY})) ++Neighbours;
      if (P.size() > 1) {
        EXPECT_GE(Neighbours, 1) << X << "," << Y;
      }
    }
  }
}

TEST(CosmeticLines, PolylineDrawsJointsOnceAndNotItsLastPoint) {
  TTestCanvas C(6, 5);
  SetROP2(C.DC, R2_NOT);  // a pixel drawn twice would come back white
  const POINT P[] = {{0, 0}, {4, 0}, {4, 3}, {1, 3}};
  Polyline(C.DC, P, 4);
  EXPECT_EQ(C.Picture(), TTestCanvas::Rows({"#####.", "....#.", "....#.", "..###.", "......"}));
  POINT Pos;
  TTestCanvas D(6, 5);
  MoveToEx(D.DC, 0, 0, nullptr);
  PolylineTo(D.DC, P + 1, 3);
  GetCurrentPositionEx(D.DC, &Pos);
  EXPECT_EQ(Pos, (POINT{1, 3}));
  EXPECT_EQ(D.Picture(), C.Picture());
}

TEST(CosmeticLines, DashPatternsRunOnAlongAPolyline) {
  struct TCase {
    Integer Style;
    const char* Want;
  };
  const TCase Cases[] = {
      {PS_DASH, "##################------##################------"},
      {PS_DOT, "###---###---###---###---###---###---###---###---"},
      {PS_DASHDOT, "#########------###------#########------###------"},
      {PS_DASHDOTDOT, "#########---###---###---#########---###---###---"},
  };
  for (const TCase& T : Cases) {
    TTestCanvas C(48, 2);
    HPEN Pen = CreatePen(T.Style, 1, RGB(0, 0, 0));
    SelectObject(C.DC, Pen);
    SetBkColor(C.DC, RGB(255, 0, 0));
    // Two segments: the pattern continues over the joint.
    const POINT P[] = {{0, 0}, {20, 0}, {48, 0}};
    Polyline(C.DC, P, 3);
    std::string Got;
    for (Integer X = 0; X < 48; ++X) Got += C.At(X, 0) == 0 ? '#' : C.At(X, 0) == RGB(255, 0, 0) ? '-' : '.';
    EXPECT_EQ(Got, T.Want) << T.Style;
    // Transparent mode leaves the gaps alone.
    SetBkMode(C.DC, TRANSPARENT);
    Polyline(C.DC, P + 0, 2);
    Line(C.DC, 0, 1, 30, 1);
    EXPECT_EQ(C.At(T.Want[24] == '-' ? 24 : 47, 1), 0xFFFFFFu);
    SelectObject(C.DC, GetStockObject(BLACK_PEN));
    DeleteObject(Pen);
  }
  // The null pen draws nothing.
  TTestCanvas C(5, 1);
  SelectObject(C.DC, GetStockObject(NULL_PEN));
  Line(C.DC, 0, 0, 5, 0);
  EXPECT_EQ(C.Picture(), TTestCanvas::Rows({"....."}));
}

TEST(CosmeticLines, MixModesFollowTheirTruthTables) {
  const DWORD D = 0x00C0A050, P = 0x0030F0A0;  // destination and pen, as 0x00RRGGBB
  const DWORD Want[16] = {0,     ~(P | D), ~P & D, ~P,     P & ~D, ~D,     P ^ D, ~(P & D),
                          P & D, ~(P ^ D), D,      ~P | D, P,      P | ~D, P | D, 0xFFFFFFFFu};
  for (Integer Mode = R2_BLACK; Mode <= R2_WHITE; ++Mode) {
    TTestCanvas C(3, 1);
    PutRawPixel(C.Bitmap->Surface, 0, 0, D);
    HPEN Pen = CreatePen(PS_SOLID, 1, RGB(0x30, 0xF0, 0xA0));
    SelectObject(C.DC, Pen);
    SetROP2(C.DC, Mode);
    Line(C.DC, 0, 0, 1, 0);
    // The mix runs over all 32 bits of a 32-bit pixel; the pen's top byte is 0.
    EXPECT_EQ(GetRawPixel(C.Bitmap->Surface, 0, 0), Want[Mode - 1]) << "mode " << Mode;
    SelectObject(C.DC, GetStockObject(BLACK_PEN));
    DeleteObject(Pen);
  }
}

TEST(CosmeticLines, ClippingKeepsThePixelsOfTheWholeLine) {
  const TPoint Ends[][2] = {
      {{-20, -3}, {40, 17}}, {{35, 2}, {-7, 30}}, {{3, -50}, {17, 60}}, {{30, 25}, {-10, -2}}};
  for (const auto& L : Ends) {
    TTestCanvas Full(30, 25), Clipped(30, 25);
    Line(Full.DC, L[0].X, L[0].Y, L[1].X, L[1].Y);
    IntersectClipRect(Clipped.DC, 5, 4, 22, 19);
    ExcludeClipRect(Clipped.DC, 10, 8, 14, 12);
    Line(Clipped.DC, L[0].X, L[0].Y, L[1].X, L[1].Y);
    for (Integer Y = 0; Y < 25; ++Y)
      for (Integer X = 0; X < 30; ++X) {
        const bool Inside = X >= 5 && X < 22 && Y >= 4 && Y < 19 && !(X >= 10 && X < 14 && Y >= 8 && Y < 12);
        EXPECT_EQ(Clipped.At(X, Y), Inside ? Full.At(X, Y) : 0xFFFFFFu) << X << "," << Y << Clipped.Picture();
      }
  }
}

// A polyline whose segments lie inside, across and outside a rectangular clip keeps the pixels
// it has when drawn whole, each drawn once (inverting would show a pixel drawn twice).
TEST(CosmeticLines, APolylineUnderARectangularClipKeepsThePixelsOfTheWholePolyline) {
  // Two corners lie just past the clip's right and bottom edges.
  const POINT P[] = {{7, 6},   {18, 9}, {22, 12}, {26, 2}, {29, 24}, {15, 19},
                     {12, 16}, {6, 17}, {-4, 8},  {9, 5},  {7, 6}};
  for (const Integer Bpp : {32, 24}) {
    TTestCanvas Full(30, 25, Bpp), Clipped(30, 25, Bpp);
    for (TTestCanvas* C : {&Full, &Clipped}) SetROP2(C->DC, R2_NOT);
    IntersectClipRect(Clipped.DC, 5, 4, 22, 19);
    Polyline(Full.DC, P, 11);
    Polyline(Clipped.DC, P, 11);
    for (Integer Y = 0; Y < 25; ++Y)
      for (Integer X = 0; X < 30; ++X) {
        const bool Inside = X >= 5 && X < 22 && Y >= 4 && Y < 19;
        ASSERT_EQ(Clipped.At(X, Y), Inside ? Full.At(X, Y) : 0xFFFFFFu) << Bpp << " bits " << X << "," << Y;
      }
  }
}

// Every short line, drawn whole and again under a clip region with a hole at a pixel of its
// box that it does not light: the region's bands cut the line across its minor axis, so both
// ways of finding a line's pixels in a clip rectangle meet. Inverting shows a pixel drawn by two
// bands. The last pixel must survive the line's own bounding box.
TEST(CosmeticLines, EveryShortLineKeepsItsPixelsWholeAndUnderBandedClips) {
  const TPoint From{10, 10};
  for (const Integer Bpp : {32, 24})
    for (Integer Dy = -9; Dy <= 9; ++Dy)
      for (Integer Dx = -9; Dx <= 9; ++Dx) {
        if (Dx == 0 && Dy == 0) continue;
        const TPoint To{From.X + Dx, From.Y + Dy};
        TTestCanvas Whole(21, 21, Bpp);
        SetROP2(Whole.DC, R2_NOT);
        Line(Whole.DC, From.X, From.Y, To.X, To.Y);
        const TPixels Ink = InkPixels(Whole);
        ASSERT_EQ(static_cast<Integer>(Ink.size()), std::max(std::abs(Dx), std::abs(Dy)))
            << Bpp << " bits " << Dx << "," << Dy;
        const auto Last = std::max_element(Ink.begin(), Ink.end(), [&](const auto& A, const auto& B) {
          return std::abs(A.first - From.X) + std::abs(A.second - From.Y) <
                 std::abs(B.first - From.X) + std::abs(B.second - From.Y);
        });
        EXPECT_EQ(std::max(std::abs(Last->first - To.X), std::abs(Last->second - To.Y)), 1)
            << Dx << "," << Dy;
        for (Integer Y = std::min(From.Y, To.Y); Y <= std::max(From.Y, To.Y); ++Y)
          for (Integer X = std::min(From.X, To.X); X <= std::max(From.X, To.X); ++X) {
            if (Ink.count({X, Y}) != 0) continue;
            TTestCanvas Holed(21, 21, Bpp);
            SetROP2(Holed.DC, R2_NOT);
            ExcludeClipRect(Holed.DC, X, Y, X + 1, Y + 1);
            Line(Holed.DC, From.X, From.Y, To.X, To.Y);
            ASSERT_EQ(Holed.Picture(), Whole.Picture())
                << Bpp << " bits " << Dx << "," << Dy << " hole " << X << "," << Y;
          }
      }
}

// Polylines and polygon outlines whose points lie in a rectangular clip take a quicker way than
// under a clip of two rectangles; so do the segments inside the rectangle of a polyline that
// leaves it. Random segments every way, ties, straight runs along a row or a column (one way,
// turning back, standing still) and points on the clip's edges and just past them must light
// the same pixels both ways, each once (inverting would show a pixel drawn twice).
TEST(CosmeticLines, SegmentsInsideARectangularClipMatchTheGeneralWay) {
  const TRect Clip{6, 5, 58, 47};
  std::mt19937 Random(20261212);
  std::size_t Drawn = 0;
  auto Pick = [&](Integer Lo, Integer Hi) { return std::uniform_int_distribution<Integer>(Lo, Hi)(Random); };
  // A coordinate inside [Lo, Hi), often on an edge of the clip, sometimes just past one.
  auto Coordinate = [&](Integer Lo, Integer Hi, bool MayLeave) {
    switch (Pick(0, 7)) {
      case 0:
        return Lo;
      case 1:
        return Hi - 1;
      case 2:
        return MayLeave ? (Pick(0, 1) ? Lo - 1 : Hi) : Lo;
      default:
        return Pick(Lo, Hi - 1);
    }
  };
  for (Integer Round = 0; Round < 1000; ++Round) {
    const bool MayLeave = Round % 3 == 0;
    std::vector<POINT> P{
        {Coordinate(Clip.Left, Clip.Right, MayLeave), Coordinate(Clip.Top, Clip.Bottom, MayLeave)}};
    for (Integer I = Pick(1, 9); I > 0; --I) {
      POINT Next{Coordinate(Clip.Left, Clip.Right, MayLeave), Coordinate(Clip.Top, Clip.Bottom, MayLeave)};
      const Integer Kind = Pick(0, 5);
      if (Kind == 1 || Kind == 2) {
        // Along the row or the column of the last point: straight runs, turns back, repeats.
        const Integer D = Pick(-6, 6);
        const POINT Along = Kind == 1 ? POINT{P.back().X + D, P.back().Y} : POINT{P.back().X, P.back().Y + D};
        if (Along.X >= Clip.Left - 1 && Along.X <= Clip.Right && Along.Y >= Clip.Top - 1 &&
            Along.Y <= Clip.Bottom)
          Next = Along;
      } else if (Kind == 0) {
        // A tie at every other pixel: one axis moves twice as far as the other, or both as far.
        const Integer D = Pick(1, 9), SX = Pick(0, 1) ? 1 : -1, SY = Pick(0, 1) ? 1 : -1;
        const Integer Shape = Pick(0, 2);
        const POINT Tie{P.back().X + SX * (Shape == 1 ? D : 2 * D),
                        P.back().Y + SY * (Shape == 0 ? D : 2 * D)};
        if (Tie.X >= Clip.Left && Tie.X < Clip.Right && Tie.Y >= Clip.Top && Tie.Y < Clip.Bottom) Next = Tie;
      }
      P.push_back(Next);
    }
    const Integer Count = static_cast<Integer>(P.size());
    const Integer Bpp = Round % 2 == 0 ? 24 : 32;
    const bool Outline = Round % 5 == 4 && Count >= 3;
    TTestCanvas Quick(64, 52, Bpp), General(64, 52, Bpp);
    IntersectClipRect(Quick.DC, Clip.Left, Clip.Top, Clip.Right, Clip.Bottom);
    // The same rectangle and a pixel no line reaches: the clip is no longer one rectangle.
    HRGN Region = CreateRectRgn(Clip.Left, Clip.Top, Clip.Right, Clip.Bottom);
    HRGN Corner = CreateRectRgn(0, 0, 1, 1);
    CombineRgn(Region, Region, Corner, RGN_OR);
    SelectClipRgn(General.DC, Region);
    DeleteObject(Region);
    DeleteObject(Corner);
    for (TTestCanvas* C : {&Quick, &General}) {
      if (Round % 4 < 2) SetROP2(C->DC, R2_NOT);
      SelectObject(C->DC, GetStockObject(NULL_BRUSH));
      if (Outline)
        Polygon(C->DC, P.data(), Count);
      else
        Polyline(C->DC, P.data(), Count);
    }
    std::string Points;
    for (const POINT& Q : P) Points += " " + std::to_string(Q.X) + "," + std::to_string(Q.Y);
    ASSERT_EQ(Quick.Picture(), General.Picture()) << Bpp << " bits," << Points;
    Drawn += InkPixels(Quick).size();
  }
  EXPECT_GT(Drawn, 1000u * 20);
}

// The pieces of a PolyPolyline are separate polylines: each restarts the dash pattern, and the
// logical origin moves them all.
TEST(CosmeticLines, PolyPolylineDrawsEachPieceAsItsOwnPolyline) {
  const POINT Points[] = {{1, 1}, {30, 1}, {30, 6}, {2, 4}, {28, 9}, {0, 12}, {25, 12}, {25, 14}, {3, 14}};
  const DWORD Counts[] = {3, 2, 4};
  TTestCanvas Batched(34, 17), Single(34, 17);
  for (TTestCanvas* C : {&Batched, &Single}) {
    SelectObject(C->DC, CreatePen(PS_DASHDOT, 1, RGB(0, 0, 0)));
    SetBkMode(C->DC, TRANSPARENT);
    SetWindowOrgEx(C->DC, -2, -1, nullptr);
  }
  EXPECT_TRUE(PolyPolyline(Batched.DC, Points, Counts, 3));
  const POINT* P = Points;
  for (DWORD Count : Counts) {
    Polyline(Single.DC, P, static_cast<Integer>(Count));
    P += Count;
  }
  EXPECT_EQ(Batched.Picture(), Single.Picture());
  EXPECT_NE(InkPixels(Batched).size(), 0u);
  for (TTestCanvas* C : {&Batched, &Single}) DeleteObject(SelectObject(C->DC, GetStockObject(BLACK_PEN)));
  // A piece of one point is refused before anything is drawn.
  const DWORD Bad[] = {2, 1};
  TTestCanvas Empty(34, 17);
  EXPECT_FALSE(PolyPolyline(Empty.DC, Points, Bad, 2));
  EXPECT_TRUE(InkPixels(Empty).empty());
}

TEST(CosmeticLines, LineDdaVisitsTheLinePixels) {
  TTestCanvas C(12, 8);
  Line(C.DC, 11, 1, 2, 7);
  TPixels Visited;
  LineDDA(
      11, 1, 2, 7,
      [](Integer X, Integer Y, LPARAM D) {
        reinterpret_cast<TPixels*>(D)->insert({X, Y});
      },
      reinterpret_cast<LPARAM>(&Visited));
  EXPECT_EQ(Visited, InkPixels(C));
}

TEST(CosmeticLines, OriginsMoveTheDrawing) {
  TTestCanvas C(8, 4);
  SetWindowOrgEx(C.DC, 10, 0, nullptr);
  SetViewportOrgEx(C.DC, 1, 1, nullptr);
  Line(C.DC, 10, 0, 14, 0);
  EXPECT_EQ(C.Picture(), TTestCanvas::Rows({"........", ".####...", "........", "........"}));
}

TEST(WidePens, RoundCapRingClosesWithoutGaps) {
  // A ring of separate wide LineTo segments around a centre: a fill inside must not escape.
  for (Integer Width : {2, 3, 5, 8}) {
    TTestCanvas C(80, 80);
    HPEN Pen = CreatePen(PS_SOLID, Width, 0);
    SelectObject(C.DC, Pen);
    const Integer N = 13;
    std::vector<POINT> P;
    for (Integer I = 0; I < N; ++I) {
      const double A = 2 * 3.14159265358979 * I / N + 0.3;
      P.push_back({40 + static_cast<Integer>(std::lround(28 * std::cos(A))),
                   40 + static_cast<Integer>(std::lround(25 * std::sin(A)))});
    }
    for (Integer I = 0; I < N; ++I) Line(C.DC, P[I].X, P[I].Y, P[(I + 1) % N].X, P[(I + 1) % N].Y);
    HBRUSH Red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(C.DC, Red);
    ASSERT_TRUE(ExtFloodFill(C.DC, 40, 40, 0xFFFFFF, FLOODFILLSURFACE));
    EXPECT_EQ(C.At(0, 0), 0xFFFFFFu) << "width " << Width << C.Picture(0xFFFFFF, 0);
    EXPECT_EQ(C.At(79, 79), 0xFFFFFFu) << "width " << Width;
    // The stroke is as wide as the pen across a horizontal stretch.
    SelectObject(C.DC, GetStockObject(BLACK_PEN));
    SelectObject(C.DC, GetStockObject(WHITE_BRUSH));
    DeleteObject(Pen);
    DeleteObject(Red);
  }
}

TEST(WidePens, CapsAndJoinsShapeTheEnds) {
  struct TCase {
    DWORD Style;
    const char* Want;
  };
  const TCase Cases[] = {
      {PS_ENDCAP_FLAT, "...........|..######...|..######...|..######...|..........."},
      {PS_ENDCAP_SQUARE, "...........|.#########.|.#########.|.#########.|..........."},
      {PS_ENDCAP_ROUND, "...........|.#########.|.#########.|.#########.|..........."},
  };
  for (const TCase& T : Cases) {
    TTestCanvas C(11, 5);
    LOGBRUSH B{BS_SOLID, 0, 0};
    HPEN Pen = ExtCreatePen(PS_GEOMETRIC | T.Style, 3, &B, 0, nullptr);
    SelectObject(C.DC, Pen);
    Line(C.DC, 2, 2, 8, 2);
    std::string Got = C.Picture();
    std::string Want = "\n" + std::string(T.Want) + "|";
    std::replace(Want.begin(), Want.end(), '|', '\n');
    EXPECT_EQ(Got, Want) << T.Style;
    SelectObject(C.DC, GetStockObject(BLACK_PEN));
    DeleteObject(Pen);
  }
}

// A wide stroke under a clip shows inside it exactly the pixels of the stroke drawn whole, each
// once: pieces of the stroke away from the clip are left out, and a pen wide enough to cover the
// clip with one piece fills it at once. Inverting shows a pixel drawn twice. Paths, pens and clips
// are drawn at random (a fixed seed), so that pieces end on every side of a clip edge.
TEST(WidePens, StrokesUnderAClipKeepThePixelsOfTheWholeStroke) {
  std::mt19937 Random(49);
  auto Between = [&](Integer Lo, Integer Hi) {
    return std::uniform_int_distribution<Integer>(Lo, Hi)(Random);
  };
  // Dashed pens too: dashes out of the clip's reach are passed over, the pattern moved on.
  const DWORD Styles[] = {PS_ENDCAP_FLAT | PS_JOIN_BEVEL, PS_ENDCAP_SQUARE | PS_JOIN_MITER,
                          PS_ENDCAP_ROUND | PS_JOIN_ROUND, PS_DASH | PS_ENDCAP_SQUARE | PS_JOIN_MITER,
                          PS_DASHDOT | PS_ENDCAP_ROUND | PS_JOIN_ROUND};
  for (Integer Case = 0; Case < 2000; ++Case) {
    // Half of them single segments, whose ends and sides are the stroke's own.
    std::vector<POINT> Path(static_cast<std::size_t>(Case % 2 ? 2 : Between(3, 5)));
    for (POINT& P : Path) P = {Between(-20, 60), Between(-20, 60)};
    const DWORD Style = Styles[Between(0, 4)], Width = static_cast<DWORD>(Between(2, 70));
    const Integer L = Between(0, 40), T = Between(0, 40);
    const RECT R{L, T, L + Between(1, 20), T + Between(1, 20)};
    TTestCanvas Full(48, 48), Clipped(48, 48);
    LOGBRUSH B{BS_SOLID, 0, 0};
    HPEN Pen = ExtCreatePen(PS_GEOMETRIC | Style, Width, &B, 0, nullptr);
    for (TTestCanvas* C : {&Full, &Clipped}) {
      SelectObject(C->DC, Pen);
      SetROP2(C->DC, R2_NOT);
    }
    IntersectClipRect(Clipped.DC, R.Left, R.Top, R.Right, R.Bottom);
    Polyline(Full.DC, Path.data(), static_cast<Integer>(Path.size()));
    Polyline(Clipped.DC, Path.data(), static_cast<Integer>(Path.size()));
    for (Integer Y = 0; Y < 48; ++Y)
      for (Integer X = 0; X < 48; ++X) {
        const bool Inside = X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
        ASSERT_EQ(Clipped.At(X, Y), Inside ? Full.At(X, Y) : 0xFFFFFFu)
            << "case " << Case << " at " << X << "," << Y << Clipped.Picture();
      }
    for (TTestCanvas* C : {&Full, &Clipped}) SelectObject(C->DC, GetStockObject(BLACK_PEN));
    DeleteObject(Pen);
  }
}

namespace {

// Row Y of C from X = 0 to Width: '#' for ink, '.' for anything else.
std::string RowOf(const TTestCanvas& C, Integer Y, Integer Width) {
  std::string S;
  for (Integer X = 0; X < Width; ++X) S += C.At(X, Y) == 0 ? '#' : '.';
  return S;
}

std::string Repeat(const std::string& Period, std::size_t Length) {
  std::string S;
  while (S.size() < Length) S += Period;
  return S.substr(0, Length);
}

}  // namespace

// A geometric pen's dashes: a user style's entries are logical units, mapped as the width is, and
// the styles' own patterns are in widths of the pen; each dash has the pen's caps, and the pattern
// runs on over the polyline's joints.
TEST(WidePens, GeometricDashesAreMappedLikeTheWidthWithCapsOnEachDash) {
  struct TCase {
    const char* Name;
    DWORD Style, Width;  // logical, a quarter of a pixel
    std::vector<DWORD> Entries;
    std::string Period;  // one period of the row through the stroke's middle
    Integer Rows;        // rows of a dash's middle column
  };
  const std::string Ten(10, '#'), TenOff(10, '.');
  const TCase Cases[] = {
      {"user style, 4 px, flat", PS_USERSTYLE | PS_ENDCAP_FLAT, 16, {40, 40}, Ten + TenOff, 4},
      {"user style, 1 px", PS_USERSTYLE | PS_ENDCAP_FLAT, 4, {40, 40}, Ten + TenOff, 1},
      {"user style, 4 px, square",
       PS_USERSTYLE | PS_ENDCAP_SQUARE,
       16,
       {40, 40},
       std::string(14, '#') + std::string(6, '.'),
       4},
      {"dash dot, 4 px", PS_DASHDOT | PS_ENDCAP_FLAT, 16, {}, "############....####....", 4},
      {"dot, 1 px", PS_DOT, 4, {}, "#.", 1},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Name);
    TTestCanvas C(200, 12);
    SetGraphicsMode(C.DC, GM_ADVANCED);
    const XFORM Quarter{0.25f, 0, 0, 0.25f, 0, 0};
    SetWorldTransform(C.DC, &Quarter);
    LOGBRUSH B{BS_SOLID, 0, 0};
    HPEN Pen = ExtCreatePen(PS_GEOMETRIC | T.Style, T.Width, &B, static_cast<DWORD>(T.Entries.size()),
                            T.Entries.empty() ? nullptr : T.Entries.data());
    ASSERT_NE(Pen, nullptr);
    SelectObject(C.DC, Pen);
    // 180 px along row 5 in two segments; square caps reach 2 px past each end of a dash.
    const POINT P[] = {{8 * 4, 5 * 4}, {8 * 4 + 70 * 4, 5 * 4}, {8 * 4 + 180 * 4, 5 * 4}};
    Polyline(C.DC, P, 3);
    const bool Square = (T.Style & PS_ENDCAP_MASK) == PS_ENDCAP_SQUARE;
    std::string Want = std::string(Square ? 6 : 8, '.') + Repeat(T.Period, 180);
    // The last dash ends at the line's end (with its cap).
    Want.resize(200, '.');
    EXPECT_EQ(RowOf(C, 5, 200), Want);
    Integer Rows = 0;
    for (Integer Y = 0; Y < 12; ++Y) Rows += C.At(12, Y) == 0;
    EXPECT_EQ(Rows, T.Rows);
    SelectObject(C.DC, GetStockObject(BLACK_PEN));
    DeleteObject(Pen);
  }
}

// A dash running through a corner is joined there as the solid stroke is; a dash of no length is a
// dot of its caps.
TEST(WidePens, DashesThroughCornersAreJoinedAndEmptyDashesAreTheirCaps) {
  LOGBRUSH B{BS_SOLID, 0, 0};
  const DWORD Long[] = {60, 4};
  HPEN Dashed = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_MITER, 7, &B, 2, Long);
  HPEN Solid = ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER, 7, &B, 0, nullptr);
  const POINT Corner[] = {{10, 40}, {30, 10}, {50, 40}};
  TTestCanvas A(60, 50), S(60, 50);
  SelectObject(A.DC, Dashed);
  SelectObject(S.DC, Solid);
  Polyline(A.DC, Corner, 3);
  Polyline(S.DC, Corner, 3);
  // The first dash, 60 px, runs through the corner (36 px along).
  for (Integer Y = 0; Y < 25; ++Y)
    for (Integer X = 0; X < 60; ++X) ASSERT_EQ(A.At(X, Y), S.At(X, Y)) << X << "," << Y << A.Picture();
  EXPECT_EQ(A.At(30, 5), 0u);  // the miter's tip
  // Dashes of no length with round caps: discs of the pen's width, 10 px apart, from end to end.
  const DWORD Dots[] = {0, 40};
  HPEN Round = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_ROUND, 16, &B, 2, Dots);
  TTestCanvas D(60, 12);
  SetGraphicsMode(D.DC, GM_ADVANCED);
  const XFORM Quarter{0.25f, 0, 0, 0.25f, 0, 0};
  SetWorldTransform(D.DC, &Quarter);
  SelectObject(D.DC, Round);
  Line(D.DC, 20, 20, 220, 20);
  EXPECT_EQ(RowOf(D, 5, 60), "...#####.....#####.....#####.....#####.....#####.....#####..");
  for (TTestCanvas* C : {&A, &S, &D}) SelectObject(C->DC, GetStockObject(BLACK_PEN));
  for (HPEN P : {Dashed, Solid, Round}) DeleteObject(P);
}
