/*
 * Checks how a view paints its selection, by drawing on a grey bitmap or in a shown window and
 * reading single pixels back. Several tests point the selection polygon's Canvas at a
 * TCanvasBitmap, call a draw method of the view and compare pixels with the grey, while vertex
 * callbacks go to a TVertexLog. TShownSelection adds the placement that grips and border need. The
 * timer tests swap the global clock source and must put it back before their own clock goes out of
 * scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SelectionTestSupport.h"
#include "platform/classes/Application.h"
#include "platform/classes/Bitmap.h"
#include "platform/classes/Canvas.h"
#include "platform/classes/Forms.h"
#include "platform/classes/GraphicsObjects.h"
#include "platform/classes/Timer.h"
#include "platform/gdi/dc/Painting.h"
#include "platform/system/Clock.h"
#include "platform/user/WindowPaint.h"

namespace {

// Neither black nor white, so ants stand out, and its inverse 0x7F7F7F is still a different value.
// The three channels are equal, so their order in a TColor does not matter.
constexpr TColor SelectionBackGrey = 0x808080;

// A grey 24-bit canvas standing in for the view's window.
struct TCanvasBitmap {
  TBitmap Bitmap;
  TCanvasBitmap(Integer Width, Integer Height) {
    Bitmap.SetPixelFormat(pf24bit);
    Bitmap.SetSize(Width, Height);
    Bitmap.GetCanvas()->GetBrush()->SetColor(SelectionBackGrey);
    Bitmap.GetCanvas()->FillRect({0, 0, Width, Height});
  }
  // 'b' black, 'w' white, '.' untouched, along a row or a column.
  std::string Row(Integer Y, Integer X1, Integer X2) {
    std::string Text;
    for (Integer X = X1; X <= X2; ++X) Text += Code(Bitmap.GetCanvas()->GetPixels(X, Y));
    return Text;
  }
  std::string Column(Integer X, Integer Y1, Integer Y2) {
    std::string Text;
    for (Integer Y = Y1; Y <= Y2; ++Y) Text += Code(Bitmap.GetCanvas()->GetPixels(X, Y));
    return Text;
  }
  // The match is exact: a grip in 0xBAFFFF or a grid line in 0xA0A0A0 also reads as '.', which
  // means neither black nor white rather than unpainted.
  static char Code(TColor C) { return C == 0 ? 'b' : (C == 0xFFFFFF ? 'w' : '.'); }
};

// Receives the view's vertex callback and keeps each call as "index:x,y", so one comparison checks
// order, numbering and position. The callback holds a pointer to the log, so the log has to
// outlive the draw calls.
struct TVertexLog {
  std::vector<std::string> Lines;
  void Vertex(TObject*, TCanvas*, Integer Index, TPoint P) {
    Lines.push_back(std::to_string(Index) + ":" + std::to_string(P.X) + "," + std::to_string(P.Y));
  }
};

TEST(SelectionDrawing, RectangleAntsRunAroundInsideTheRightAndBottomEdges) {
  TSelectionView View;
  View.SetPicture(40, 30);
  View.Select(4, 4, 20, 12);
  View.FRectSelecting = true;  // while dragging the outline is drawn from the polygon
  TCanvasBitmap Screen(40, 30);
  TIESelPolygon& P = *View.GetSelectionPolygon();
  P.Canvas = Screen.Bitmap.GetCanvas();
  TVertexLog Log;
  View.OnDrawPolygon = TIEOnDrawPolygon(&Log, &TVertexLog::Vertex);
  View.DrawSelection(nullptr, false);
  // The top side covers x = 4 to 19, two full periods of four black and four white; x = 20 stays
  // grey because the selection's right edge is exclusive.
  EXPECT_EQ(".bbbbwwwwbbbbwwww.", Screen.Row(4, 3, 20));
  // The right side goes on with the phase: three white above, one more white, then black.
  EXPECT_EQ(".wbbbbwww.", Screen.Column(19, 3, 12));
  // The bottom side runs leftward from the corner.
  EXPECT_EQ("wwbbbbwwwwbbbbww", Screen.Row(11, 4, 19));
  // Each side reports the vertex it ends at, so the closing side back to (4, 4) comes last with
  // index 0.
  EXPECT_EQ((std::vector<std::string>{"1:19,4", "2:19,11", "3:4,11", "0:4,4"}), Log.Lines);

  // The timer's tick shifts where the pattern starts.
  TCanvasBitmap Shifted(40, 30);
  P.Canvas = Shifted.Bitmap.GetCanvas();
  P.AntsTick = 3;
  View.DrawSelection(nullptr, false);
  // Starting three pixels into the pattern leaves one black of the first four, then four white and
  // four black.
  EXPECT_EQ("bwwwwbbbb", Shifted.Row(4, 4, 12));
}

TEST(SelectionDrawing, OpenPolygonWhileDrawingClosedAfterwards) {
  TSelectionView View;
  View.SetPicture(40, 30);
  const TPoint Points[] = {{2, 2}, {12, 2}, {12, 8}};
  for (const TPoint& Point : Points) View.AddSelectionPoint(Point.X, Point.Y);
  // While this flag is set the outline stays open: three points give two sides, and the callback
  // reports the start of each, so index 2 is missing from the log.
  View.FPolySelecting = true;
  TCanvasBitmap Open(40, 30);
  View.GetSelectionPolygon()->Canvas = Open.Bitmap.GetCanvas();
  TVertexLog Log;
  View.OnDrawPolygon = TIEOnDrawPolygon(&Log, &TVertexLog::Vertex);
  View.DrawSelection(nullptr, false);
  EXPECT_EQ((std::vector<std::string>{"0:2,2", "1:12,2"}), Log.Lines);
  // (7, 5) is the midpoint between (12, 8) and (2, 2), where a closing side would pass.
  EXPECT_EQ('.', TCanvasBitmap::Code(Open.Bitmap.GetCanvas()->GetPixels(7, 5)));  // no closing diagonal

  View.FPolySelecting = false;
  View.GetSelectionMask()->Empty();  // the outline of a finished polygon without a mask
  TCanvasBitmap Closed(40, 30);
  View.GetSelectionPolygon()->Canvas = Closed.Bitmap.GetCanvas();
  Log.Lines.clear();
  View.DrawSelection(nullptr, false);
  EXPECT_EQ((std::vector<std::string>{"0:2,2", "1:12,2", "2:12,8"}), Log.Lines);
}

TEST(SelectionDrawing, RubberLineInvertsAndASecondDrawingErasesIt) {
  TSelectionView View;
  View.SetPicture(40, 30);
  View.AddSelectionPoint(5, 5);
  View.FPolySelecting = true;
  View.FRubberPoint = {25, 5};
  TCanvasBitmap Screen(40, 30);
  View.GetSelectionPolygon()->Canvas = Screen.Bitmap.GetCanvas();
  View.DrawRubberLine();
  EXPECT_EQ(TColor(0x7F7F7F), Screen.Bitmap.GetCanvas()->GetPixels(15, 5));  // grey inverted
  EXPECT_EQ(SelectionBackGrey, Screen.Bitmap.GetCanvas()->GetPixels(15, 6));
  // Inverting 0x7F7F7F gives 0x808080 again, so the same call both shows and removes the line,
  // provided that its end points have not changed in between.
  View.DrawRubberLine();
  EXPECT_EQ(SelectionBackGrey, Screen.Bitmap.GetCanvas()->GetPixels(15, 5));
  // A lasso draws freehand and has no rubber line.
  View.FLassoSelecting = true;
  View.DrawRubberLine();
  EXPECT_EQ(SelectionBackGrey, Screen.Bitmap.GetCanvas()->GetPixels(15, 5));
}

TEST(SelectionDrawing, SelectionGridDividesTheRectangle) {
  TSelectionView View;
  View.SetPicture(40, 30);
  // A size of 3 puts two inner lines each way: x at 10 and 20, y at 20 / 3 and 40 / 3, cut to 6
  // and 13. Cutting the step to 6 first and doubling it would give 12.
  View.FSelectionGridSize = 3;
  TCanvasBitmap Screen(40, 30);
  View.GetSelectionPolygon()->Canvas = Screen.Bitmap.GetCanvas();
  View.DrawSelectionGrid(0, 0, 30, 20);
  const TColor Line = 0xA0A0A0;
  EXPECT_EQ(Line, Screen.Bitmap.GetCanvas()->GetPixels(10, 15));  // x = 0 + 30 / 3
  EXPECT_EQ(Line, Screen.Bitmap.GetCanvas()->GetPixels(20, 3));
  EXPECT_EQ(Line, Screen.Bitmap.GetCanvas()->GetPixels(25, 6));  // y = Trunc(20 / 3)
  EXPECT_EQ(Line, Screen.Bitmap.GetCanvas()->GetPixels(25, 13));
  EXPECT_EQ(SelectionBackGrey, Screen.Bitmap.GetCanvas()->GetPixels(25, 7));
}

TEST(SelectionDrawing, BackBufferFilledOrMarkedOutside) {
  TSelectionView View;
  View.SetPicture(10, 10);
  View.Select(2, 2, 5, 5);
  View.GetCurrentLayer()->DrawGeometry = {0, 0, 10, 10, 0, 0, 10, 10, {}};
  TIEBitmap Buffer;
  Buffer.SetLocation(ieTBitmap);
  Buffer.Allocate(10, 10, ie24RGB);
  Buffer.Fill(0xFFFFFF);
  View.DrawSelectionOnBackBuffer(&Buffer);  // neither option: nothing
  EXPECT_EQ((TIERGBTriple{255, 255, 255}), Buffer.GetPixel24(3, 3));
  View.SetSelectionOptions(TIESelectionOptions{iesoFilled});
  View.DrawSelectionOnBackBuffer(&Buffer);
  EXPECT_EQ((TIERGBTriple{0, 0, 0}), Buffer.GetPixel24(3, 3));
  EXPECT_EQ((TIERGBTriple{255, 255, 255}), Buffer.GetPixel24(7, 7));

  // The filled pass left black inside the selection, so the buffer starts white again; otherwise
  // (3, 3) could not show that marking the outside spares the inside.
  Buffer.Fill(0xFFFFFF);
  View.FMaskOuterValue = 255;
  View.FMaskOuterColor = 0x0000FF;  // red
  View.SetSelectionOptions(TIESelectionOptions{iesoMarkOuter});
  View.DrawSelectionOnBackBuffer(&Buffer);
  EXPECT_EQ((TIERGBTriple{255, 255, 255}), Buffer.GetPixel24(3, 3));
  // A TColor has red in its low byte while the triple lists blue, green, red, so 0x0000FF is {0,
  // 0, 255} here. With the outer value at 255 nothing of the white remains.
  EXPECT_EQ((TIERGBTriple{0, 0, 255}), Buffer.GetPixel24(7, 7));
}

// A finished selection: grips around the rectangle and the mask's border, both where the
// painter last put the picture.
struct TShownSelection {
  TSelectionView View;
  TCanvasBitmap Screen{40, 30};
  explicit TShownSelection(TComponent* Owner = nullptr) : View(Owner) {
    View.SetPicture(40, 30);
    View.Select(10, 10, 30, 20);
    // Nothing paints this view, so the placement is set by hand at 1:1: picture point (10, 10) is
    // also canvas point (10, 10).
    View.GetCurrentLayer()->DrawGeometry = {0, 0, 40, 30, 0, 0, 40, 30, {}};
    View.GetSelectionPolygon()->Canvas = Screen.Bitmap.GetCanvas();
  }
  TColor At(Integer X, Integer Y) { return Screen.Bitmap.GetCanvas()->GetPixels(X, Y); }
};

TEST(SelectionDrawing, GripsAtTheCornersAndSidesOfASizeableRectangle) {
  TShownSelection S;
  S.View.DrawSelection(&S.View, false);
  const TColor GripFill = 0xBAFFFF;
  EXPECT_EQ(GripFill, S.At(8, 8));    // top-left corner, outside the selection
  EXPECT_EQ(GripFill, S.At(20, 7));   // middle of the top side
  EXPECT_EQ(GripFill, S.At(31, 21));  // bottom-right
  EXPECT_EQ(SelectionBackGrey, S.At(20, 3));
  // The border runs along the mask's edge; inside stays as it was.
  EXPECT_NE(SelectionBackGrey, S.At(15, 10));
  EXPECT_EQ(SelectionBackGrey, S.At(15, 15));

  TShownSelection NoSides;
  NoSides.View.FSelSideGrips = false;
  NoSides.View.DrawSelection(&NoSides.View, false);
  EXPECT_EQ(GripFill, NoSides.At(8, 8));
  EXPECT_EQ(SelectionBackGrey, NoSides.At(20, 7));

  TShownSelection Fixed;
  Fixed.View.SetSelectionOptions(TIESelectionOptions{iesoAnimated, iesoMoveable});
  Fixed.View.DrawSelection(&Fixed.View, false);
  EXPECT_EQ(SelectionBackGrey, Fixed.At(8, 8));
}

TEST(SelectionDrawing, TheBorderWaitsWhileScrolling) {
  TShownSelection S;
  // A delay above zero holds the border back: (15, 10), painted in the grips test, stays grey
  // here.
  S.View.FBorderDelay = 2;
  S.View.SetSelectionOptions(TIESelectionOptions{iesoAnimated, iesoMoveable});  // no grips either
  S.View.DrawSelection(&S.View, false);
  EXPECT_EQ(SelectionBackGrey, S.At(15, 10));
}

// Every reading of the clock finds it 100 ms later: drawing the border takes 100 ms.
class TSlowClock : public TClockSource {
 public:
  // Two readings around the drawing differ by 100 ms. A further reading between them would make
  // that 200 ms and double the expected interval.
  Int64 MonotonicNanoseconds() override { return FNanoseconds += 100'000'000; }
  TDateTime WallClockNow() override { return 36526.0; }
  void SleepFor(DWORD) override {}

 private:
  Int64 FNanoseconds = 0;
};

TEST(SelectionDrawing, ASlowBorderSlowsTheTimerDown) {
  auto Form = std::make_unique<TForm>(nullptr);
  TShownSelection S(Form.get());
  TSlowClock Clock;
  SetClockSource(&Clock);
  S.View.DrawSelection(&S.View, false);
  SetClockSource(nullptr);
  // Five times the drawing time with the default rate of -20, never below 210 ms.
  EXPECT_EQ(500u, S.View.GetSelectionTimer()->GetInterval());
}

TEST(SelectionDrawing, TimerTicksMoveTheAntsThroughTheMessageLoop) {
  TFakeClock Clock(1000);
  SetClockSource(&Clock);
  {
    auto Form = std::make_unique<TForm>(nullptr);
    auto* View = new TSelectionView(Form.get());
    View->SetParent(Form.get());
    View->SetPicture(30, 30);
    View->Select(5, 5, 20, 20);
    Application->ProcessMessages();
    const TIESelPolygon& P = *View->GetSelectionPolygon();
    const Integer Start = P.AntsTick;
    // The fake clock stands still during drawing, so the measured time is 0 and the interval stays
    // at its 210 ms minimum.
    Clock.Advance(210);
    Application->ProcessMessages();
    EXPECT_EQ(Start + 1, P.AntsTick);
    // At 310 ms the second tick, due at 420, has not come; the next 110 ms reach it exactly.
    Clock.Advance(100);
    Application->ProcessMessages();
    EXPECT_EQ(Start + 1, P.AntsTick);
    Clock.Advance(110);
    Application->ProcessMessages();
    EXPECT_EQ(Start + 2, P.AntsTick);
    // Destroys the view with its owner while the fake clock is still installed. P refers into the
    // view and must not be used after this.
    Form.reset();
    Application->ProcessMessages();
  }
  SetClockSource(nullptr);
}

TEST(SelectionDrawing, ThePaintedWindowShowsTheBorderAndTheGrips) {
  auto Form = std::make_unique<TForm>(nullptr);
  Form->SetBounds(0, 0, 200, 150);
  auto* View = new TSelectionView(Form.get());
  View->SetBorderStyle(bsNone);
  View->SetScrollBars(ssNone);
  View->SetParent(Form.get());
  View->SetBounds(0, 0, 60, 40);
  Form->Show();
  View->SetPicture(40, 30);
  View->GetIEBitmap()->Fill(SelectionBackGrey);
  View->Update();
  View->Select(5, 5, 35, 25);
  Application->ProcessMessages();
  HDC DC = GetDC(View->GetHandle());
  const auto Pixel = [&](Integer X, Integer Y) { return TColor(GetPixel(DC, X, Y)); };
  // Between the corner grip and the side grip the top edge shows the border's ants.
  std::string Column;
  // The border lies near y = 5 and its phase is not fixed, so one black or white pixel in this
  // short column is enough.
  for (Integer Y = 3; Y <= 7; ++Y) Column += TCanvasBitmap::Code(Pixel(12, Y));
  EXPECT_NE(std::string::npos, Column.find_first_of("bw")) << Column;
  EXPECT_EQ(SelectionBackGrey, Pixel(12, 3));
  EXPECT_EQ(SelectionBackGrey, Pixel(12, 12));
  EXPECT_EQ(TColor(0xBAFFFF), Pixel(3, 3));  // the top-left grip around (5, 5)
  ReleaseDC(View->GetHandle(), DC);
  Form.reset();
  Application->ProcessMessages();
}

}  // namespace
