// The result viewer: the fit zoom and the slider's range for large and small results, the
// fixed zoom steps and their cursors, switching between result and pattern, panning with the
// mouse, the click on the main window's result that opens the viewer and the double-click in a
// dialog over the result that must not.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "AppTestSupport.h"
#include "app/CaptionMeter.h"
#include "app/Viewer.h"
#include "platform/classes/Application.h"
#include "platform/classes/Menus.h"
#include "platform/system/Files.h"
#include "platform/system/Math.h"
#include "platform/system/StringList.h"
#include "platform/user/WindowMessages.h"
#include "raster/RS32_ImgView.h"
#include "skin/dialogs/bsSkinShellListView.h"

namespace {
// Fit on a 1600 x 1000 work area with 35 and 85 pixels of frame room.
TEST(ViewerFit, LargeSmallAndMediumResults) {
  struct TCase {
    Integer W, H;
    Integer FitTrunc;  // Trunc(FitPercent): what "Fit" asks for
    Integer Minimum;
  } Cases[] = {
      {2000, 1000, 78, 39},  // fit 0.7825
      {600, 400, 228, 114},  // fit 2.2875; the slider clamps "Fit" to 200
      {800, 600, 152, 76},   // fit 1.525
  };
  for (const TCase& C : Cases) {
    const Single Fit = ViewerFitScale(1600, 1000, 35, 85, C.W, C.H);
    EXPECT_EQ(static_cast<Integer>(Trunc(Fit * 100)), C.FitTrunc) << C.W;
    EXPECT_EQ(ViewerMinimumZoom(Fit), C.Minimum) << C.W;
  }
  EXPECT_FLOAT_EQ(ViewerFitScale(1600, 1000, 35, 85, 2000, 1000), 0.7825f);
}

TEST(ViewerFit, TinyResultKeepsARangeAndWideFramesDoNotWrap) {
  // Half of a fit of 8 would be 400 %, above the slider's 200: the range starts at 100 %.
  EXPECT_EQ(ViewerMinimumZoom(8.0f), 100);
  EXPECT_EQ(ViewerMinimumZoom(4.0f), 200);
  EXPECT_EQ(ViewerMinimumZoom(3.6f), 180);
  EXPECT_EQ(ViewerFrameRoom(1200, 900), 325);
  EXPECT_EQ(ViewerFrameRoom(859, 855), 29);
}

class ViewerWindow : public TMosaicTest {
 protected:
  void SetUp() override {
    TMosaicTest::SetUp();
    Application->CreateForm(Form2);
    Viewer.reset(Form2);
  }
  void TearDown() override {
    Viewer.reset();
    Form2 = nullptr;
    TMosaicTest::TearDown();
  }
  void Open(Integer W, Integer H) {
    ResultBitmap->Assign(
        MakeBitmap(W, H, [](Integer X, Integer Y) { return Rgb(X % 256, Y % 256, 7); }).get());
    Form->ShowViewer(nullptr);
    RunUntilIdle();
  }
  void Press(Integer Index) {
    Viewer->ZoomButtons[Index]->Click();
    RunUntilIdle();
  }
  std::unique_ptr<TForm2> Viewer;
};
}  // namespace

TEST_F(ViewerWindow, OpensAtOneHundredPercentWithTheRangeFromHalfTheFit) {
  Open(3000, 2000);
  EXPECT_TRUE(Viewer->GetVisible());
  EXPECT_EQ(Viewer->ImgViewer->GetBitmap()->GetWidth(), 3000);
  EXPECT_EQ(Viewer->ImgViewer->GetScale(), 1.0f);
  EXPECT_EQ(Viewer->Label2->GetCaption(), "100%");
  EXPECT_GT(FitPercent, 0);
  EXPECT_EQ(Viewer->GaugeBar1->GetMin(), static_cast<Integer>(Trunc(FitPercent / 100 * 50)));
  EXPECT_TRUE(Viewer->RadioButton1->GetChecked());
}

// A large result, a small movie frame (its half fit zoom far above 100 %) and a tiny one (a fit
// above 400 %): each opens at 100 % or the slider's minimum above it, and every button shows the
// zoom it names ("Fit" as far as the slider's 200 % allows), a step below the range widening it.
TEST_F(ViewerWindow, FixedZoomButtonsSetTheSliderAndTheCursorWhateverTheResultsSize) {
  for (const TPoint Size : {TPoint{3000, 2000}, TPoint{335, 251}, TPoint{20, 10}}) {
    SCOPED_TRACE(std::to_string(Size.X) + " x " + std::to_string(Size.Y));
    Open(Size.X, Size.Y);
    const Integer Opening = std::max(100, ViewerMinimumZoom(FitPercent / 100));
    if (Size.X == 335) {
      EXPECT_GT(Opening, 100);  // the case the steps must widen
    }
    EXPECT_FLOAT_EQ(Viewer->ImgViewer->GetScale(), Opening / 100.0f);
    EXPECT_EQ(Viewer->Label2->GetCaption(), std::to_string(Opening) + "%");
    const Integer FitZoom = std::min(static_cast<Integer>(Trunc(FitPercent)), 200);
    const TCursor FitCursor = FitZoom > 100 ? crHandPoint : crArrow;
    struct TCase {
      Integer Button;
      Integer Percent;
      TCursor Cursor;
    } Cases[] = {
        {6, 200, crHandPoint}, {1, 50, crArrow},      {3, 100, crArrow},       {4, 125, crHandPoint},
        {2, 75, crArrow},      {5, 150, crHandPoint}, {0, FitZoom, FitCursor}, {1, 50, crArrow},
    };
    for (const TCase& C : Cases) {
      Press(C.Button);
      EXPECT_EQ(Viewer->GaugeBar1->GetPosition(), C.Percent) << C.Button;
      EXPECT_FLOAT_EQ(Viewer->ImgViewer->GetScale(), C.Percent / 100.0f) << C.Button;
      EXPECT_EQ(Viewer->Label2->GetCaption(), std::to_string(C.Percent) + "%");
      EXPECT_EQ(Viewer->ImgViewer->GetCursor(), C.Cursor) << C.Button;
    }
  }
}

// The slider's arrows step the zoom by one percent each: the one by "Zoom out" down, the one
// by "Zoom in" up.
TEST_F(ViewerWindow, SliderArrowsStepTheZoomDownAndUp) {
  Open(3000, 2000);
  TbsSkinScrollBar* Bar = Viewer->GaugeBar1;
  auto ClickBar = [&](Integer X) {
    const TPoint P = Bar->ClientToScreen({X, Bar->GetHeight() / 2});
    Headless().Click(P.X, P.Y);
    RunUntilIdle();
  };
  ClickBar(4);
  EXPECT_EQ(Viewer->Label2->GetCaption(), "99%");
  EXPECT_FLOAT_EQ(Viewer->ImgViewer->GetScale(), 0.99f);
  ClickBar(Bar->GetWidth() - 5);
  ClickBar(Bar->GetWidth() - 5);
  EXPECT_EQ(Viewer->Label2->GetCaption(), "101%");
  EXPECT_FLOAT_EQ(Viewer->ImgViewer->GetScale(), 1.01f);
}

// In the fonts the skins draw with, no caption of the bottom strip runs into its neighbour,
// and the two words of the zoom label stand beyond the two ends of the slider.
TEST_F(ViewerWindow, StripCaptionsStandApartAndTheWordsFlankTheSlider) {
  TCaptionMeter M;
  TbsSkinStdLabel* Words = Viewer->Label1;
  const TRect Bar = Viewer->GaugeBar1->GetBoundsRect();
  const std::string Caption = Words->GetCaption();
  ASSERT_TRUE(Caption.starts_with("Zoom out ") && Caption.ends_with(" Zoom in")) << Caption;
  EXPECT_LE(Words->GetLeft() + M.Of(Words, "Zoom out"), Bar.Left);
  const std::string BeforeIn = Caption.substr(0, Caption.size() - std::string("Zoom in").size());
  EXPECT_GE(Words->GetLeft() + M.Of(Words, BeforeIn) - CaptionSlack, Bar.Right);
  // From left to right: where each caption ends and where the next control starts.
  std::vector<std::pair<Integer, Integer>> Steps;
  Integer End = Words->GetLeft() + M.Of(Words);
  for (TbsSkinSpeedButton* B : Viewer->ZoomButtons) {
    EXPECT_LE(M.Of(B), B->GetWidth()) << B->GetCaption();
    Steps.emplace_back(End, B->GetLeft());
    End = B->GetLeft() + B->GetWidth();
  }
  for (TbsSkinCheckRadioBox* R : {Viewer->RadioButton1, Viewer->RadioButton2}) {
    EXPECT_LE(M.Of(R), R->GetWidth()) << R->GetCaption();
    Steps.emplace_back(End, R->GetLeft());
    End = R->GetLeft() + R->GetWidth();
  }
  Steps.emplace_back(End, Viewer->Label2->GetLeft());
  for (std::size_t I = 0; I < Steps.size(); ++I) EXPECT_LE(Steps[I].first, Steps[I].second) << I;
}

TEST_F(ViewerWindow, PatternAndBackKeepTheZoom) {
  PatternBitmap->Assign(MakeBitmap(640, 480, [](Integer, Integer) { return clBlack; }).get());
  Open(1200, 900);
  Press(5);  // 150 %
  Viewer->RadioButton2->SetChecked(true);
  RunUntilIdle();
  EXPECT_EQ(Viewer->ImgViewer->GetBitmap()->GetWidth(), 640);
  EXPECT_EQ(Viewer->ImgViewer->GetScale(), 1.5f);
  EXPECT_FALSE(Viewer->RadioButton1->GetChecked());
  Viewer->RadioButton1->SetChecked(true);
  RunUntilIdle();
  EXPECT_EQ(Viewer->ImgViewer->GetBitmap()->GetWidth(), 1200);
  EXPECT_EQ(Viewer->ImgViewer->GetScale(), 1.5f);
}

TEST_F(ViewerWindow, DraggingPansThePictureWithTheMouse) {
  Open(4000, 3000);
  TImgView32* View = Viewer->ImgViewer;
  const Single X0 = View->GetHorzBar()->GetScrollPos(), Y0 = View->GetVertBar()->GetScrollPos();
  const TPoint From = View->ClientToScreen({300, 300});
  Headless().MoveTo(From.X, From.Y);
  Headless().ButtonDown();
  RunUntilIdle();
  EXPECT_TRUE(Viewer->Dragging);
  EXPECT_EQ(View->GetCursor(), crSizeAll);
  Headless().MoveTo(From.X - 50, From.Y - 30);
  RunUntilIdle();
  Headless().ButtonUp();
  RunUntilIdle();
  // The picture follows the mouse: the view moved right and down by the drag.
  EXPECT_EQ(View->GetHorzBar()->GetScrollPos(), X0 + 50);
  EXPECT_EQ(View->GetVertBar()->GetScrollPos(), Y0 + 30);
  EXPECT_EQ(View->GetOffsetX(), -(X0 + 50));
  EXPECT_FALSE(Viewer->Dragging);
  EXPECT_EQ(View->GetCursor(), crDefault);
}

TEST_F(ViewerWindow, ClickOnTheResultOpensTheViewer) {
  EXPECT_FALSE(Viewer->GetVisible());
  const TPoint P =
      Form->Image1->ClientToScreen({Form->Image1->GetWidth() / 2, Form->Image1->GetHeight() / 2});
  Headless().Click(P.X, P.Y);
  RunUntilIdle();
  EXPECT_TRUE(Viewer->GetVisible());
  EXPECT_EQ(Viewer->ImgViewer->GetBitmap()->GetWidth(), ResultBitmap->GetWidth());
}

// A project chosen by a double-click on the dialog's list, where the list lies over the result,
// opens the project and nothing else: the release that ends the double-click comes after the
// dialog closed and must not reach the result below it.
TEST_F(ViewerWindow, DoubleClickInADialogOverTheResultDoesNotOpenTheViewer) {
  ForceDirectories(ProjectsDir);
  TStringList Project;
  Project.SetText("[Project]\nPattern=3\n");
  Project.SaveToFile(ProjectsDir + "\\over.prj");
  bool Pressed = false;
  std::vector<std::string> Messages;
  SetModalHook([&] {
    TForm* Active = Screen->GetActiveForm();
    if (auto* Files = dynamic_cast<TbsOpenDlgForm*>(Active); Files != nullptr && !Pressed) {
      TListItems* Items = Files->FileList->GetItems();
      for (Integer I = 0; I < Items->GetCount() && !Pressed; ++I) {
        TListItem* Item = Items->GetItem(I);
        if (Item->GetCaption().find("over") != 0) continue;
        // The dialog moved so that the entry lies over the middle of the result.
        const TRect R = Item->DisplayRect(drLabel);
        const TPoint At = Files->FileList->ClientToScreen({R.Left + 4, (R.Top + R.Bottom) / 2});
        const TPoint Target =
            Form->Image1->ClientToScreen({Form->Image1->GetWidth() / 2, Form->Image1->GetHeight() / 2});
        Files->SetBounds(Files->GetLeft() + Target.X - At.X, Files->GetTop() + Target.Y - At.Y,
                         Files->GetWidth(), Files->GetHeight());
        Headless().MoveTo(Target.X, Target.Y);
        Headless().ButtonDown();
        Headless().ButtonUp();
        Headless().ButtonDown();
        Pressed = true;
      }
    } else if (auto* Box = dynamic_cast<TbsMessageForm*>(Active)) {
      Messages.push_back(Box->Message->GetCaption());
      Box->SetModalResult(mrOk);
      Headless().ButtonUp();
    }
  });
  static_cast<TMenuItem*>(Form->FindComponent("Openproject1"))->Click();
  RunUntilIdle();
  SetModalHook(nullptr);
  DeleteFile(ProjectsDir + "\\over.prj");
  ASSERT_TRUE(Pressed);
  EXPECT_EQ(Messages, std::vector<std::string>{"Project \"over\" successfully opened."});
  EXPECT_FALSE(Viewer->GetVisible());
}
