// Shapes far larger than the picture are traced only where their pen can reach the picture: what
// lands on it is what the whole shape draws there.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GdiTestUtil.h"
#include "platform/gdi/dc/Painting.h"
#include "platform/gdi/objects/GdiObjects.h"
#include "platform/gdi/path/PathBracket.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace cut_shapes {
namespace {

// The shapes fit the large canvas's window of tracing whole, and reach far past the small one's.
constexpr Integer Large = 1400, Small = 96;

struct TShape {
  const char* Name;
  std::function<void(HDC)> Draw;
};

const TShape Shapes[] = {
    {"chord", [](HDC DC) { Chord(DC, 100, 150, 1301, 1000, 1300, 300, 200, 1000); }},
    {"pie", [](HDC DC) { Pie(DC, 100, 150, 1301, 1000, 1300, 300, 200, 1000); }},
    {"pie drawn clockwise",
     [](HDC DC) {
       SetArcDirection(DC, AD_CLOCKWISE);
       Pie(DC, 100, 150, 1300, 1001, 1300, 300, 200, 1000);
     }},
    {"pie of a thin box", [](HDC DC) { Pie(DC, -50, 500, 1450, 560, 1450, 0, 0, 1000); }},
    {"arc", [](HDC DC) { Arc(DC, 100, 150, 1301, 1000, 700, 0, 1300, 1000); }},
    {"ellipse", [](HDC DC) { Ellipse(DC, 100, 150, 1301, 1000); }},
    {"beziers",
     [](HDC DC) {
       const POINT P[] = {{50, 700}, {1400, -500}, {-200, 1600}, {1350, 700},
                          {700, 50}, {200, 1300},  {700, 1350}};
       PolyBezier(DC, P, 7);
     }},
};

struct TPen {
  const char* Name;
  Integer Style, Width;
};
const TPen Pens[] = {{"a cosmetic pen", PS_SOLID, 0}, {"a wide pen", PS_SOLID, 9}, {"no pen", PS_NULL, 0}};

void Draw(TTestCanvas& C, const TShape& Shape, const TPen& Pen) {
  HPEN P = CreatePen(Pen.Style, Pen.Width, RGB(200, 0, 0));
  HGDIOBJ Old = SelectObject(C.DC, P);
  SelectObject(C.DC, GetStockObject(GRAY_BRUSH));
  Shape.Draw(C.DC);
  SelectObject(C.DC, Old);
  DeleteObject(P);
}

TEST(CutShapes, AShapeFarLargerThanThePictureDrawsThereWhatItDrawsWhole) {
  for (const TShape& Shape : Shapes) {
    for (const TPen& Pen : Pens) {
      SCOPED_TRACE(std::string(Shape.Name) + " with " + Pen.Name);
      TTestCanvas Whole(Large, Large);
      Draw(Whole, Shape, Pen);
      // Small pictures over the outline, the chord, the centre, and places the shape leaves alone.
      for (const Integer OY : {100, 480, 940})
        for (const Integer OX : {0, 260, 640, 1000, 1250}) {
          TTestCanvas Part(Small, Small);
          SetViewportOrgEx(Part.DC, -OX, -OY, nullptr);
          Draw(Part, Shape, Pen);
          Integer Differ = 0;
          for (Integer Y = 0; Y < Small; ++Y)
            for (Integer X = 0; X < Small; ++X) Differ += Part.At(X, Y) != Whole.At(OX + X, OY + Y);
          EXPECT_EQ(Differ, 0) << "at " << OX << ", " << OY;
        }
    }
  }
}

// A clockwise arc drawn from the current position ends where the whole arc ends.
TEST(CutShapes, ArcToFarLargerThanThePictureEndsWhereTheWholeArcEnds) {
  POINT Ends[2];
  for (const Integer Side : {Large, Small}) {
    TTestCanvas C(Side, Side);
    MoveToEx(C.DC, 10, 10, nullptr);
    ArcTo(C.DC, 100, 150, 1301, 1000, 1300, 300, 200, 1000);
    GetCurrentPositionEx(C.DC, &Ends[Side == Small]);
  }
  EXPECT_EQ(Ends[0].X, Ends[1].X);
  EXPECT_EQ(Ends[0].Y, Ends[1].Y);
}

// A dashed pen's pattern runs from the shape's own start, wherever the picture ends: a shape
// crossing the edges of a small picture shows there the dashes it shows in a larger one. The small
// picture looks at (100, 100) - (196, 196) of the larger one; the shapes start above it.
TEST(CutShapes, ADashedShapeCrossingThePicturesEdgeKeepsItsDashes) {
  const TShape Crossing[] = {
      {"ellipse", [](HDC DC) { Ellipse(DC, 70, 60, 250, 170); }},
      {"rounded rectangle", [](HDC DC) { RoundRect(DC, 110, 50, 220, 170, 40, 30); }},
      {"arc", [](HDC DC) { Arc(DC, 70, 60, 250, 170, 250, 140, 160, 170); }},
      {"beziers",
       [](HDC DC) {
         const POINT P[] = {{110, 110}, {-200, 140}, {180, 500}, {160, 160},
                            {300, 0},   {400, 300},  {190, 190}};
         PolyBezier(DC, P, 7);
       }},
      {"path",
       [](HDC DC) {
         BeginPath(DC);
         Ellipse(DC, 70, 60, 250, 170);
         EndPath(DC);
         StrokePath(DC);
       }},
  };
  LOGBRUSH B{BS_SOLID, RGB(0, 0, 160), 0};
  const DWORD Entries[] = {9, 5};
  const std::function<HPEN()> Pens[] = {
      [] { return CreatePen(PS_DOT, 1, RGB(0, 0, 160)); },
      [&] { return ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE, 1, &B, 2, Entries); },
      [&] { return ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 5, &B, 2, Entries); },
  };
  constexpr Integer At = 100;
  for (const TShape& Shape : Crossing)
    for (std::size_t K = 0; K < std::size(Pens); ++K) {
      SCOPED_TRACE(std::string(Shape.Name) + ", pen " + std::to_string(K));
      TTestCanvas Larger(400, 400), Part(Small, Small);
      SetViewportOrgEx(Part.DC, -At, -At, nullptr);
      for (TTestCanvas* C : {&Larger, &Part}) {
        HPEN P = Pens[K]();
        SelectObject(C->DC, P);
        SelectObject(C->DC, GetStockObject(NULL_BRUSH));
        Shape.Draw(C->DC);
        SelectObject(C->DC, GetStockObject(BLACK_PEN));
        DeleteObject(P);
      }
      Integer Differ = 0, Ink = 0;
      for (Integer Y = 0; Y < Small; ++Y)
        for (Integer X = 0; X < Small; ++X) {
          Differ += Part.At(X, Y) != Larger.At(At + X, At + Y);
          Ink += Part.At(X, Y) != 0xFFFFFF;
        }
      EXPECT_EQ(Differ, 0);
      EXPECT_GT(Ink, 20);
    }
}

}  // namespace
}  // namespace cut_shapes
