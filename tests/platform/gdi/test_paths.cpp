// The path bracket of device contexts: figures recorded, then filled, stroked, flattened,
// widened or made the clip.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "GdiTestUtil.h"
#include "platform/gdi/dc/Painting.h"
#include "platform/gdi/metafile/EnhMetaFile.h"
#include "platform/gdi/path/PathBracket.h"

namespace dc_paths {

constexpr COLORREF Red = RGB(255, 0, 0);

// A canvas with a red brush and no pen.
struct TRedCanvas : TTestCanvas {
  HBRUSH Brush = CreateSolidBrush(Red);
  TRedCanvas(Integer W, Integer H) : TTestCanvas(W, H) {
    SelectObject(DC, Brush);
    SelectObject(DC, GetStockObject(NULL_PEN));
  }
  ~TRedCanvas() {
    SelectObject(DC, GetStockObject(WHITE_BRUSH));
    DeleteObject(Brush);
  }
  std::string Ink() const { return Picture(0xFFFFFF, Red); }
};

// The path Draw makes, filled.
void FillOf(TRedCanvas& C, const std::function<void(HDC)>& Draw) {
  ASSERT_TRUE(BeginPath(C.DC));
  Draw(C.DC);
  ASSERT_TRUE(EndPath(C.DC));
  EXPECT_TRUE(FillPath(C.DC));
}

std::vector<Byte> PathTypes(HDC DC) {
  const Integer N = GetPath(DC, nullptr, nullptr, 0);
  if (N <= 0) return {};
  std::vector<POINT> P(static_cast<std::size_t>(N));
  std::vector<Byte> T(static_cast<std::size_t>(N));
  EXPECT_EQ(GetPath(DC, P.data(), T.data(), N), N);
  return T;
}

TEST(Paths, CallsOutOfTheirOrderFail) {
  TRedCanvas C(8, 8);
  EXPECT_FALSE(EndPath(C.DC));
  EXPECT_FALSE(FillPath(C.DC));
  EXPECT_FALSE(CloseFigure(C.DC));
  ASSERT_TRUE(BeginPath(C.DC));
  EXPECT_FALSE(CloseFigure(C.DC));  // no figure yet
  Rectangle(C.DC, 1, 1, 6, 6);
  EXPECT_FALSE(FillPath(C.DC));  // the bracket is still open
  EXPECT_FALSE(StrokePath(C.DC));
  EXPECT_FALSE(SelectClipPath(C.DC, RGN_AND));
  ASSERT_TRUE(EndPath(C.DC));
  EXPECT_FALSE(SelectClipPath(C.DC, 0));
  EXPECT_TRUE(FillPath(C.DC));
  EXPECT_FALSE(FillPath(C.DC));  // used up
  EXPECT_TRUE(AbortPath(C.DC));
}

TEST(Paths, FiguresJoinAtTheCurrentPosition) {
  TRedCanvas C(40, 40);
  ASSERT_TRUE(BeginPath(C.DC));
  MoveToEx(C.DC, 2, 2, nullptr);
  LineTo(C.DC, 20, 2);
  const POINT Curve[3] = {{30, 2}, {30, 12}, {20, 12}};
  PolyBezierTo(C.DC, Curve, 3);
  EXPECT_TRUE(CloseFigure(C.DC));
  EXPECT_FALSE(CloseFigure(C.DC));  // closed already
  const POINT Line[2] = {{2, 30}, {30, 30}};
  Polyline(C.DC, Line, 2);  // a figure of its own, which CloseFigure still closes
  EXPECT_TRUE(CloseFigure(C.DC));
  LineTo(C.DC, 5, 5);  // starts at the current position, which Polyline left alone
  ASSERT_TRUE(EndPath(C.DC));
  const std::vector<Byte> Want{PT_MOVETO,
                               PT_LINETO,
                               PT_BEZIERTO,
                               PT_BEZIERTO,
                               PT_BEZIERTO | PT_CLOSEFIGURE,
                               PT_MOVETO,
                               PT_LINETO | PT_CLOSEFIGURE,
                               PT_MOVETO,
                               PT_LINETO};
  EXPECT_EQ(PathTypes(C.DC), Want);
  std::vector<POINT> P(9);
  std::vector<Byte> T(9);
  ASSERT_EQ(GetPath(C.DC, P.data(), T.data(), 9), 9);
  EXPECT_EQ(P[7], (POINT{20, 12}));
  POINT Cur;
  GetCurrentPositionEx(C.DC, &Cur);
  EXPECT_EQ(Cur, (POINT{5, 5}));
}

TEST(Paths, ShapesFillAsTheirCallsFillWithoutAPen) {
  // A rectangle covers exactly the pixels of the call; the ellipse's curves stay within a pixel
  // of the call's.
  TRedCanvas Path(48, 40), Call(48, 40);
  FillOf(Path, [](HDC DC) { Rectangle(DC, 2, 3, 20, 17); });
  Rectangle(Call.DC, 2, 3, 20, 17);
  EXPECT_EQ(Path.Ink(), Call.Ink());

  Path.Clear(0xFFFFFF), Call.Clear(0xFFFFFF);
  FillOf(Path, [](HDC DC) { Ellipse(DC, 4, 4, 44, 36); });
  Ellipse(Call.DC, 4, 4, 44, 36);
  Integer Off = 0, Ink = 0;
  for (Integer Y = 0; Y < 40; ++Y)
    for (Integer X = 0; X < 48; ++X) {
      Ink += Call.At(X, Y) == Red;
      Off += Path.At(X, Y) != Call.At(X, Y);
    }
  EXPECT_LT(Off, Ink / 20) << Path.Ink() << Call.Ink();
}

TEST(Paths, PieFollowsTheArcDirection) {
  // From the radial to the right to the one upwards: the upper right quarter counter-clockwise,
  // the other three clockwise, as the call itself fills.
  for (const Integer Direction : {AD_COUNTERCLOCKWISE, AD_CLOCKWISE}) {
    SCOPED_TRACE(Direction);
    TRedCanvas Path(40, 40), Call(40, 40);
    SetArcDirection(Path.DC, Direction);
    SetArcDirection(Call.DC, Direction);
    FillOf(Path, [](HDC DC) { Pie(DC, 4, 4, 36, 36, 36, 20, 20, 4); });
    Pie(Call.DC, 4, 4, 36, 36, 36, 20, 20, 4);
    const bool Ccw = Direction == AD_COUNTERCLOCKWISE;
    for (const TTestCanvas* C :
         {static_cast<const TTestCanvas*>(&Path), static_cast<const TTestCanvas*>(&Call)}) {
      EXPECT_EQ(C->At(26, 14), Ccw ? Red : 0xFFFFFFu) << C->Picture(0xFFFFFF, Red);  // upper right
      EXPECT_EQ(C->At(13, 14), Ccw ? 0xFFFFFFu : Red) << C->Picture(0xFFFFFF, Red);  // upper left
      EXPECT_EQ(C->At(26, 26), Ccw ? 0xFFFFFFu : Red) << C->Picture(0xFFFFFF, Red);  // lower right
    }
  }
}

TEST(Paths, PointsGoThroughTheTransformWhenAdded) {
  TRedCanvas Path(48, 48), Call(48, 48);
  const POINT Tri[3] = {{1, 1}, {15, 3}, {6, 18}};
  SetGraphicsMode(Path.DC, GM_ADVANCED);
  const XFORM Twice{2, 0, 0, 2, 3, 0};
  SetWorldTransform(Path.DC, &Twice);
  SetViewportOrgEx(Path.DC, 0, 5, nullptr);
  FillOf(Path, [&](HDC DC) {
    Polygon(DC, Tri, 3);
    // Changed before the fill: the path keeps where its points went.
    ModifyWorldTransform(DC, nullptr, MWT_IDENTITY);
    SetViewportOrgEx(DC, 0, 0, nullptr);
  });
  const POINT Mapped[3] = {{5, 7}, {33, 11}, {15, 41}};
  Polygon(Call.DC, Mapped, 3);
  EXPECT_EQ(Path.Ink(), Call.Ink());
}

TEST(Paths, SaveDCKeepsThePathAndRestoreDCBringsItBack) {
  TRedCanvas C(20, 20);
  ASSERT_TRUE(BeginPath(C.DC));
  Rectangle(C.DC, 2, 2, 12, 12);
  ASSERT_TRUE(EndPath(C.DC));
  const Integer Level = SaveDC(C.DC);
  EXPECT_TRUE(FillPath(C.DC));
  EXPECT_FALSE(FillPath(C.DC));
  RestoreDC(C.DC, Level);
  SelectObject(C.DC, GetStockObject(BLACK_BRUSH));
  EXPECT_TRUE(FillPath(C.DC));
  EXPECT_EQ(C.At(5, 5), 0u);
}

TEST(Paths, FlattenPathLeavesLinesThatFillTheSame) {
  TRedCanvas Curved(48, 40), Flat(48, 40);
  auto Shape = [](HDC DC) {
    Ellipse(DC, 4, 4, 44, 36);
    RoundRect(DC, 10, 10, 30, 30, 12, 8);
  };
  FillOf(Curved, Shape);
  ASSERT_TRUE(BeginPath(Flat.DC));
  Shape(Flat.DC);
  ASSERT_TRUE(EndPath(Flat.DC));
  std::vector<Byte> Types = PathTypes(Flat.DC);
  EXPECT_NE(std::find(Types.begin(), Types.end(), PT_BEZIERTO), Types.end());
  ASSERT_TRUE(FlattenPath(Flat.DC));
  Types = PathTypes(Flat.DC);
  for (const Byte T : Types) EXPECT_TRUE((T & ~PT_CLOSEFIGURE) == PT_LINETO || T == PT_MOVETO) << Integer{T};
  EXPECT_TRUE(FillPath(Flat.DC));
  EXPECT_EQ(Flat.Ink(), Curved.Ink());
}

// The widened path keeps the DC's miter limit, as the stroke does, and a dashed pen's dashes.
TEST(Paths, WidenPathKeepsTheMiterLimitAndTheDashes) {
  const POINT Sharp[3] = {{4, 36}, {24, 6}, {30, 36}};
  LOGBRUSH B{BS_SOLID, Red, 0};
  const DWORD Entries[] = {40, 6};  // the first dash runs through the corner
  HPEN Mitred = ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER, 7, &B, 0, nullptr);
  HPEN Dashed =
      ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_SQUARE | PS_JOIN_MITER, 5, &B, 2, Entries);
  for (const HPEN Pen : {Mitred, Dashed})
    for (const FLOAT Limit : {1.5f, 10.0f}) {
      SCOPED_TRACE(testing::Message() << (Pen == Dashed ? "dashed" : "solid") << ", limit " << Limit);
      TRedCanvas Stroke(48, 44), Widened(48, 44);
      for (TRedCanvas* C : {&Stroke, &Widened}) {
        SelectObject(C->DC, Pen);
        SetMiterLimit(C->DC, Limit, nullptr);
        ASSERT_TRUE(BeginPath(C->DC));
        Polyline(C->DC, Sharp, 3);
        ASSERT_TRUE(EndPath(C->DC));
      }
      ASSERT_TRUE(StrokePath(Stroke.DC));
      ASSERT_TRUE(WidenPath(Widened.DC));
      SelectObject(Widened.DC, GetStockObject(NULL_PEN));
      EXPECT_TRUE(FillPath(Widened.DC));
      EXPECT_EQ(Widened.Ink(), Stroke.Ink());
      // The tip of the miter (a limit of 10 reaches above the picture's top) or its bevel.
      bool Tip = false;
      for (Integer X = 0; X < 48; ++X) Tip = Tip || Stroke.At(X, 1) != 0xFFFFFF;
      EXPECT_EQ(Tip, Limit > 2) << Stroke.Picture();
      for (TRedCanvas* C : {&Stroke, &Widened}) SelectObject(C->DC, GetStockObject(NULL_PEN));
    }
  DeleteObject(Mitred);
  DeleteObject(Dashed);
}

TEST(Paths, WidenPathFillsWhatThePenStrokes) {
  // A bent line with a wide pen: its widened path, filled by either rule, is the stroke.
  const POINT Bent[3] = {{4, 30}, {20, 6}, {40, 28}};
  LOGBRUSH B{BS_SOLID, Red, 0};
  HPEN Pen = ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER, 7, &B, 0, nullptr);
  TRedCanvas Stroke(48, 40);
  SelectObject(Stroke.DC, Pen);
  Polyline(Stroke.DC, Bent, 3);
  for (const Integer Mode : {ALTERNATE, WINDING}) {
    SCOPED_TRACE(Mode);
    TRedCanvas C(48, 40);
    SelectObject(C.DC, Pen);
    SetPolyFillMode(C.DC, Mode);
    ASSERT_TRUE(BeginPath(C.DC));
    Polyline(C.DC, Bent, 3);
    ASSERT_TRUE(EndPath(C.DC));
    ASSERT_TRUE(WidenPath(C.DC));
    SelectObject(C.DC, GetStockObject(NULL_PEN));
    EXPECT_TRUE(FillPath(C.DC));
    EXPECT_EQ(C.Ink(), Stroke.Ink());
  }
  SelectObject(Stroke.DC, GetStockObject(NULL_PEN));
  DeleteObject(Pen);
}

TEST(Paths, SelectClipPathByTheFillMode) {
  // A square drawn twice the same way round: the alternate rule leaves nothing of it.
  for (const Integer Mode : {ALTERNATE, WINDING}) {
    SCOPED_TRACE(Mode);
    TRedCanvas C(20, 20);
    SetPolyFillMode(C.DC, Mode);
    ASSERT_TRUE(BeginPath(C.DC));
    Rectangle(C.DC, 2, 2, 12, 12);
    Rectangle(C.DC, 6, 6, 16, 16);
    ASSERT_TRUE(EndPath(C.DC));
    ASSERT_TRUE(SelectClipPath(C.DC, RGN_COPY));
    Rectangle(C.DC, 0, 0, 21, 21);
    EXPECT_EQ(C.At(8, 8), Mode == WINDING ? Red : 0xFFFFFFu) << C.Ink();
    EXPECT_EQ(C.At(3, 3), Red);
    EXPECT_EQ(C.At(14, 3), 0xFFFFFFu);
  }
}

TEST(Paths, PointsFarBeyondTheSurfaceFillAndClipAsThePolygon) {
  // Runs beyond one side (left, right, below) and corners cut between two sides (left, then
  // top, past the surface's top-left corner): the surface is 40 x 40 and a fill or clip leaves
  // out points only where that changes no pixel of it.
  const POINT P[] = {{20, 20},  {-100, 30}, {30, -100}, {-90, 25}, {25, -90}, {150, 5},
                     {170, 30}, {160, 39},  {165, 12},  {200, 36}, {30, 150}, {10, 170},
                     {35, 160}, {-50, 38},  {-60, -60}, {-45, 39}, {-80, 2}};
  const Integer N = static_cast<Integer>(std::size(P));
  for (const Integer Mode : {ALTERNATE, WINDING}) {
    SCOPED_TRACE(Mode);
    TRedCanvas Want(40, 40), Filled(40, 40), Clipped(40, 40), WantClip(40, 40);
    SetPolyFillMode(Want.DC, Mode);
    Polygon(Want.DC, P, N);
    SetPolyFillMode(Filled.DC, Mode);
    FillOf(Filled, [&](HDC DC) { Polygon(DC, P, N); });
    EXPECT_EQ(Filled.Ink(), Want.Ink());
    HRGN Rgn = CreatePolygonRgn(P, N, Mode);
    SelectClipRgn(WantClip.DC, Rgn);
    DeleteObject(Rgn);
    Rectangle(WantClip.DC, 0, 0, 41, 41);
    SetPolyFillMode(Clipped.DC, Mode);
    ASSERT_TRUE(BeginPath(Clipped.DC));
    Polygon(Clipped.DC, P, N);
    ASSERT_TRUE(EndPath(Clipped.DC));
    ASSERT_TRUE(SelectClipPath(Clipped.DC, RGN_COPY));
    Rectangle(Clipped.DC, 0, 0, 41, 41);
    EXPECT_EQ(Clipped.Ink(), WantClip.Ink());
  }
}

TEST(Paths, RecordingDCWritesThePath) {
  // A frame of 32 pixels at the reference device's 96 dpi, played at that size.
  const RECT Frame{0, 0, (32 * 2540 + 48) / 96, (32 * 2540 + 48) / 96};
  HDC Rec = CreateEnhMetaFileA(nullptr, nullptr, &Frame, nullptr);
  ASSERT_NE(Rec, nullptr);
  HBRUSH Brush = CreateSolidBrush(Red);
  SelectObject(Rec, Brush);
  SelectObject(Rec, GetStockObject(NULL_PEN));
  const POINT Tri[3] = {{2, 2}, {30, 6}, {10, 28}};
  BeginPath(Rec);
  Polygon(Rec, Tri, 3);
  EndPath(Rec);
  FillPath(Rec);
  SelectObject(Rec, GetStockObject(WHITE_BRUSH));
  DeleteObject(Brush);
  HENHMETAFILE M = CloseEnhMetaFile(Rec);
  ASSERT_NE(M, nullptr);
  TRedCanvas Played(32, 32), Call(32, 32);
  const RECT Dest{0, 0, 32, 32};
  EXPECT_TRUE(PlayEnhMetaFile(Played.DC, M, &Dest));
  Polygon(Call.DC, Tri, 3);
  EXPECT_EQ(Played.Ink(), Call.Ink());
  DeleteEnhMetaFile(M);
}

TEST(Paths, CurvesFarLargerThanTheSurfaceAreFlattenedNearItOnly) {
  // A circle of radius 30000 whose top passes through the middle of a small bitmap: its curves
  // would be thousands of points each, but only the part over the bitmap is worth them.
  TRedCanvas C(48, 48);
  ASSERT_TRUE(BeginPath(C.DC));
  Ellipse(C.DC, 24 - 30000, 24, 24 + 30000, 24 + 60000);
  ASSERT_TRUE(EndPath(C.DC));
  ASSERT_TRUE(FlattenPath(C.DC));
  EXPECT_LT(GetPath(C.DC, nullptr, nullptr, 0), 2000);
  EXPECT_TRUE(FillPath(C.DC));
  EXPECT_EQ(C.At(24, 30), Red) << C.Ink();
  EXPECT_EQ(C.At(24, 18), 0xFFFFFFu) << C.Ink();
  // Near the top the curve is a flat arc: rows below it are filled across.
  EXPECT_EQ(C.At(0, 40), Red) << C.Ink();
}

}  // namespace dc_paths
