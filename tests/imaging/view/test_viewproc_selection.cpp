// The processing component on a view keeps to the view's selection: the operations change the
// selected pixels only, a polygon selection keeps even the unselected corners of its box, and
// the alpha channel of the selection comes back with the pixels.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "SelectionTestSupport.h"
#include "imaging/core/iebitmap.h"
#include "imaging/core/ieblur.h"
#include "imaging/core/iemask.h"
#include "imaging/proc/zezudidproc.h"

namespace {

// A 10 x 10 picture of Format whose pixels all differ from their neighbours and are not grey.
void PaintPattern(TIEBitmap* Picture, TIEPixelFormat Format) {
  Picture->Allocate(10, 10, Format);
  for (Integer Y = 0; Y < 10; ++Y)
    for (Integer X = 0; X < 10; ++X) {
      // The 8-bit format is written straight into the scanline, one byte per pixel: columns 0 to 3
      // hold 0 and columns 4 to 9 hold 200, alike in each row.
      if (Format == ie8g)
        static_cast<Byte*>(Picture->GetScanline(Y))[X] = X < 4 ? 0 : 200;  // an edge to blur
      else
        Picture->SetPixel24(
            X, Y,
            TIERGBTriple{static_cast<Byte>(100 + X), static_cast<Byte>(20 * Y), static_cast<Byte>(25 * X)});
    }
}

// Runs a blur through the component's frame, as every selection-aware operation does.
void BlurSelection(TZezudIdProc* Proc) {
  Integer X1, Y1, X2, Y2;
  TIEBitmap* Work = nullptr;
  TIEMask* Mask = nullptr;
  // A fatal assertion leaves only this helper, so the calling test goes on and compares pixels
  // that were never blurred.
  ASSERT_TRUE(Proc->BeginImageProcessing({ie8g}, X1, Y1, X2, Y2, Work, "Blur", Mask));
  // X2 and Y2 lie one past the last pixel, while the blur is given the last column and row
  // themselves, hence the subtraction.
  IEBlurChannel(Work, X1, Y1, X2 - 1, Y2 - 1, 2.0);
  Proc->EndImageProcessing(Work, Mask);
}

// One row of the table below. Run is called with the selection already made, and Selected judges
// each pixel inside it; pixels outside need no rule, because they must equal their old colour.
struct TOperationCase {
  const char* Name;
  TIEPixelFormat Format;
  std::function<void(TZezudIdProc*)> Run;
  // What a selected pixel must look like afterwards (Before: its colour before).
  std::function<bool(TIERGBTriple Before, TIERGBTriple After)> Selected;
};

TEST(ViewProcSelection, OperationsChangeTheSelectedPixelsOnly) {
  const TOperationCase Cases[] = {
      {"Fill", ie24RGB, [](TZezudIdProc* P) { P->Fill(0); },
       [](TIERGBTriple, TIERGBTriple After) {
         return After == TIERGBTriple{0, 0, 0};
       }},
      {"ConvertToGray", ie24RGB, [](TZezudIdProc* P) { P->ConvertToGray(); },
       [](TIERGBTriple Before, TIERGBTriple After) {
         // Equal components alone would also pass for a pixel that was grey from the start, so a
         // change is demanded too. The pattern has no grey pixel: (2, 2) starts as {102, 40, 50}.
         return After.rgbtRed == After.rgbtGreen && After.rgbtGreen == After.rgbtBlue && !(After == Before);
       }},
      {"Blur", ie8g, BlurSelection, [](TIERGBTriple, TIERGBTriple) { return true; }},
  };
  for (const TOperationCase& Case : Cases) {
    // Each case gets a fresh view, so no selection or pixel carries over from the case before.
    TSelectionView View;
    PaintPattern(View.GetIEBitmap(), Case.Format);
    View.Update();
    TIEBitmap Before;
    // The copy must be taken before Run, which edits the view's own bitmap.
    Before.Assign(View.GetIEBitmap());
    View.Select(2, 2, 5, 5);
    Case.Run(View.GetProc());
    TIEBitmap* After = View.GetIEBitmap();
    ASSERT_EQ(After->GetPixelFormat(), Case.Format) << Case.Name;
    for (Integer Y = 0; Y < 10; ++Y)
      for (Integer X = 0; X < 10; ++X) {
        // Select takes its right and bottom edges as exclusive: (2, 2, 5, 5) covers columns and
        // rows 2 to 4, nine pixels.
        const bool Inside = X >= 2 && X < 5 && Y >= 2 && Y < 5;
        const TIERGBTriple Old = Before.GetPixelRGB(X, Y), New = After->GetPixelRGB(X, Y);
        if (Inside)
          EXPECT_TRUE(Case.Selected(Old, New)) << Case.Name << " " << X << "," << Y;
        else
          EXPECT_EQ(New, Old) << Case.Name << " " << X << "," << Y;
      }
    // The blur row's Selected accepts anything, so its effect is proved here on row 3, where the
    // pixels beside the edge started as 0 and 200.
    if (Case.Format == ie8g) {
      // The edge between columns 3 and 4 softened inside the selection, not above it.
      EXPECT_GT(After->GetPixelRGB(3, 3).rgbtRed, 0) << Case.Name;
      EXPECT_LT(After->GetPixelRGB(4, 3).rgbtRed, 200) << Case.Name;
    }
  }
}

TEST(ViewProcSelection, PolygonKeepsTheUnselectedCornersOfItsBox) {
  TSelectionView View;
  PaintPattern(View.GetIEBitmap(), ie24RGB);
  View.Update();
  TIEBitmap Before;
  Before.Assign(View.GetIEBitmap());
  // A triangle over the box (1, 1) - (8, 8).
  View.AddSelectionPoint(1, 1);
  View.AddSelectionPoint(8, 1);
  View.AddSelectionPoint(1, 8);
  View.EndSelect();
  const TIEMask& Mask = *View.GetSelectionMask();
  ASSERT_FALSE(Mask.IsEmpty());
  // The slanted side runs along X + Y = 9, so (7, 7), with a sum of 14, is in the box but outside
  // the triangle. Without such a pixel the comparison after Fill would prove no more than a
  // rectangle does.
  ASSERT_FALSE(Mask.IsPointInside(7, 7));

  Integer X1, Y1, X2, Y2, Count = 0;
  void* Points = nullptr;
  TIEMask* Seen = nullptr;
  TZezudIdProc* Proc = View.GetProc();
  ASSERT_TRUE(Proc->GetSelectionInfo(X1, Y1, X2, Y2, Points, Count, Seen));
  EXPECT_EQ(Seen, &Mask);
  // The mask stores its last column and row, while GetSelectionInfo reports one past them, so 1 is
  // added to the mask's values.
  EXPECT_EQ((std::array{X1, Y1, X2, Y2}),
            (std::array{Mask.GetX1(), Mask.GetY1(), Mask.GetX2() + 1, Mask.GetY2() + 1}));
  // The points are the view's own array and not a copy, so the caller must not free them.
  EXPECT_EQ(Points, View.GetPolySelPoints());
  EXPECT_EQ(Count, 3);

  Proc->Fill(0xFFFFFF);
  // The mask is read again after Fill, so the operation has to leave the selection standing.
  for (Integer Y = 0; Y < 10; ++Y)
    for (Integer X = 0; X < 10; ++X)
      EXPECT_EQ(View.GetIEBitmap()->GetPixel24(X, Y),
                (Mask.IsPointInside(X, Y) ? TIERGBTriple{255, 255, 255} : Before.GetPixel24(X, Y)))
          << X << "," << Y;
}

TEST(ViewProcSelection, WithoutASelectionTheWholePictureAndClearIgnoresOne) {
  TSelectionView View;
  PaintPattern(View.GetIEBitmap(), ie24RGB);
  View.Update();
  TZezudIdProc* Proc = View.GetProc();
  Integer X1, Y1, X2, Y2, Count = 0;
  void* Points = nullptr;
  TIEMask* Mask = nullptr;
  // False means that nothing is selected, yet the outputs are still filled: the box becomes the
  // whole picture and the mask is the view's own.
  EXPECT_FALSE(Proc->GetSelectionInfo(X1, Y1, X2, Y2, Points, Count, Mask));
  EXPECT_EQ(Mask, View.GetSelectionMask());
  EXPECT_EQ((std::array{X1, Y1, X2, Y2}), (std::array{0, 0, 10, 10}));
  // The low byte of the fill colour lands in the triple's first field, so 0x0000FF reads back as
  // {255, 0, 0}.
  Proc->Fill(0x0000FF);
  EXPECT_EQ(View.GetIEBitmap()->GetPixel24(9, 9), (TIERGBTriple{255, 0, 0}));

  View.Select(2, 2, 5, 5);
  Proc->SetBackground(0x00FF00);
  EXPECT_EQ(View.GetBackground(), 0x00FF00);
  // Clear paints with the background set just before. Both (0, 0), outside the selection, and (3,
  // 3), inside it, must change.
  Proc->Clear();
  EXPECT_EQ(View.GetIEBitmap()->GetPixel24(0, 0), (TIERGBTriple{0, 255, 0}));
  EXPECT_EQ(View.GetIEBitmap()->GetPixel24(3, 3), (TIERGBTriple{0, 255, 0}));
}

TEST(ViewProcSelection, SelectionWorksOnACopyOfItsBoxAndCopiesTheSelectedAlphaBack) {
  TSelectionView View;
  PaintPattern(View.GetIEBitmap(), ie24RGB);
  View.GetIEBitmap()->GetAlphaChannel()->Fill(255);
  View.GetIEBitmap()->SetAlpha(2, 1, 40);
  View.Update();
  // This selects two pixels, (2, 1) and (3, 1); (4, 1) is the first one beyond them.
  View.Select(2, 1, 4, 2);
  Integer X1, Y1, X2, Y2;
  TIEBitmap* Work = nullptr;
  TIEMask* Mask = nullptr;
  TZezudIdProc* Proc = View.GetProc();
  ASSERT_TRUE(Proc->BeginImageProcessing({}, X1, Y1, X2, Y2, Work, "", Mask));
  ASSERT_NE(Work, View.GetIEBitmap());
  // The box is counted from the corner of the working copy, not of the picture: picture pixel (2,
  // 1) is (0, 0) in Work.
  EXPECT_EQ((std::array{X1, Y1, X2, Y2, Work->GetWidth(), Work->GetHeight()}),
            (std::array{0, 0, 2, 1, 2, 1}));
  EXPECT_EQ(Work->GetAlpha(0, 0), 40);
  // Fill sets the colours and leaves alpha alone, which is why (2, 1) still has alpha 40 at the
  // end.
  Work->Fill(0);
  Work->SetAlpha(1, 0, 7);
  Proc->EndImageProcessing(Work, Mask);
  TIEBitmap* Picture = View.GetIEBitmap();
  EXPECT_EQ(Picture->GetPixel24(2, 1), (TIERGBTriple{0, 0, 0}));
  EXPECT_EQ(Picture->GetPixel24(3, 1), (TIERGBTriple{0, 0, 0}));
  // Just outside the selection the pattern's own values survive: 100 + 4, 20 * 1 and 25 * 4.
  EXPECT_EQ(Picture->GetPixel24(4, 1), (TIERGBTriple{104, 20, 100}));
  EXPECT_EQ(Picture->GetAlpha(2, 1), 40);
  EXPECT_EQ(Picture->GetAlpha(3, 1), 7);
  EXPECT_EQ(Picture->GetAlpha(4, 1), 255);
  // With alphas of 40 and 7 in the picture, the channel must not report itself as fully opaque.
  EXPECT_FALSE(Picture->GetAlphaChannel()->GetFull());
}

}  // namespace
