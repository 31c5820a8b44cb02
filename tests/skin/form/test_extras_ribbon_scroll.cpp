// Scrolling pages: the scroll buttons appear when the controls overflow, clicks and holds move
// them by the step, the end stops, and removing controls brings them back.
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Bitmap.h"
#include "platform/classes/ExtCtrls.h"
#include "skin/form/bsRibbon.h"
#include "skin/form/bsRibbonAppMenu.h"
#include "tests/skin/SkinTestSupport.h"

namespace {

using namespace SkinTesting;

class TRibbonScrollTest : public TSkinTest {
 protected:
  void SetUp() override {
    TSkinTest::SetUp();
    Form = NewForm("Form", 50, 50, 500, 300);
    Form->Show();
    Ribbon = new TbsRibbon(Form);
    Ribbon->SetParent(Form);
    Page = new TbsRibbonPage(Form);
    Page->SetPageCaption("Home");
    Ribbon->GetTabs()->Add()->SetPage(Page);
    Page->FRibbon = Ribbon;
    Ribbon->SetTabIndex(0);
    Page->SetBounds(0, 0, 0, 0);
    Pump();
  }
  // Four 200-pixel panels side by side: the content is 800 wide.
  void AddPanels(Integer Count = 4) {
    for (Integer I = 0; I < Count; ++I) {
      auto* P = new TPanel(Form);
      P->SetBounds(I * 200, 5, 200, 40);
      P->SetParent(Page);
      Panels.push_back(P);
    }
    Pump();
  }
  TPoint Forward() { return Page->ClientToScreen({Page->GetClientWidth() + 6, 10}); }
  TPoint Back() { return Page->ClientToScreen({-6, 10}); }
  void ClickScreen(TPoint P) {
    ScriptClick(P.X, P.Y);
    Pump();
  }

  TForm* Form = nullptr;
  TbsRibbon* Ribbon = nullptr;
  TbsRibbonPage* Page = nullptr;
  std::vector<TPanel*> Panels;
};

TEST_F(TRibbonScrollTest, ButtonsAppearOnlyWhenTheControlsOverflow) {
  const Integer Plain = Page->GetClientWidth();
  ASSERT_EQ(Plain, 498);
  AddPanels(2);
  EXPECT_FALSE(Page->GetScrollButtonsShown());
  EXPECT_EQ(Page->GetClientWidth(), Plain);
  auto* Wide = new TPanel(Form);
  Wide->SetBounds(400, 5, 400, 40);
  Wide->SetParent(Page);
  // The update that shows them measured the view before they took their 24 pixels.
  EXPECT_TRUE(Page->GetScrollButtonsShown());
  EXPECT_EQ(Page->FScrollMax, 799);
  EXPECT_EQ(Page->FScrollPage, Plain);
  EXPECT_EQ(Page->GetClientWidth(), Plain - 24);
  Pump();
  // The buttons answer their own hit codes at the page's ends.
  const TPoint F = Forward(), B = Back();
  EXPECT_EQ(SendMessage(Page->GetHandle(), WM_NCHITTEST, 0, MAKELPARAM(F.X, F.Y)), bsHTScrollForward);
  EXPECT_EQ(SendMessage(Page->GetHandle(), WM_NCHITTEST, 0, MAKELPARAM(B.X, B.Y)), bsHTScrollBack);
  // The plain look: a button face at the window's left end.
  EXPECT_EQ(PixelAt(Page, -6, 20), ScreenColor(clBtnFace));
}

TEST_F(TRibbonScrollTest, AClickStepsByTheViewAndStopsAtTheEnd) {
  AddPanels();
  Page->UpdateScroll();
  const Integer W = Page->GetClientWidth();
  ASSERT_EQ(W, 474);
  ASSERT_EQ(Page->FScrollPage, W);
  // One view is more than is left: the step ends where the last control ends.
  ClickScreen(Forward());
  EXPECT_EQ(Page->FScrollPos, 800 - W);
  EXPECT_EQ(Panels[0]->GetLeft(), -(800 - W));
  EXPECT_EQ(Panels[3]->GetLeft() + Panels[3]->GetWidth(), W);
  ClickScreen(Forward());
  EXPECT_EQ(Page->FScrollPos, 800 - W);
  EXPECT_EQ(Panels[0]->GetLeft(), -(800 - W));
  ClickScreen(Back());
  EXPECT_EQ(Page->FScrollPos, 0);
  EXPECT_EQ(Panels[0]->GetLeft(), 0);
}

TEST_F(TRibbonScrollTest, AnOffsetStepsByItselfAndHoldingRepeats) {
  AddPanels();
  Page->SetScrollOffset(50);
  Page->SetScrollOffset(-5);
  Page->SetScrollTimerInterval(0);
  ClickScreen(Forward());
  EXPECT_EQ(Panels[0]->GetLeft(), -50);
  // Held: a step per tick of 50 ms, and one more on release.
  const TPoint F = Forward();
  ScriptMoveTo(F.X, F.Y);
  ScriptButton(true);
  Pump();
  Wait(120);
  EXPECT_EQ(Panels[0]->GetLeft(), -150);
  ScriptButton(false);
  Pump();
  EXPECT_EQ(Panels[0]->GetLeft(), -200);
  EXPECT_EQ(Page->FScrollDirection, 0);
  Wait(200);
  EXPECT_EQ(Panels[0]->GetLeft(), -200);
}

TEST_F(TRibbonScrollTest, HotScrollRunsWhileTheCursorRestsOnAButton) {
  AddPanels();
  Page->SetHotScroll(true);
  Page->SetScrollOffset(30);
  const TPoint F = Forward();
  ScriptMoveTo(F.X, F.Y);
  Pump();
  EXPECT_TRUE(Page->FForwardButton.Hot);
  Wait(100);
  EXPECT_EQ(Page->FScrollPos, 60);
  // Into the page, below its controls: the scrolling stops.
  MoveAt(Page, 100, 60);
  EXPECT_FALSE(Page->FForwardButton.Hot);
  Wait(200);
  EXPECT_EQ(Page->FScrollPos, 60);
  // Leaving the page altogether clears the hover too.
  ScriptMoveTo(F.X, F.Y);
  Pump();
  ScriptMoveTo(1020, 760);
  Wait(300);
  EXPECT_FALSE(Page->FForwardButton.Hot);
  EXPECT_EQ(Page->FScrollDirection, 0);
}

TEST_F(TRibbonScrollTest, RemovingControlsUntilTheyFitBringsThemBack) {
  AddPanels();
  ClickScreen(Forward());
  ASSERT_GT(Page->FScrollPos, 0);
  delete Panels[3];
  delete Panels[2];
  Pump();
  EXPECT_FALSE(Page->GetScrollButtonsShown());
  EXPECT_EQ(Page->FScrollPos, 0);
  EXPECT_EQ(Page->FScrollMax, 0);
  EXPECT_EQ(Panels[0]->GetLeft(), 0);
  EXPECT_EQ(Panels[1]->GetLeft(), 200);
  EXPECT_EQ(Page->GetClientWidth(), 498);
}

TEST_F(TRibbonScrollTest, WithoutScrollingThePageKeepsItsPlainClientArea) {
  Page->SetCanScroll(false);
  AddPanels();
  EXPECT_FALSE(Page->GetScrollButtonsShown());
  EXPECT_EQ(Page->GetClientWidth(), 498);
  EXPECT_EQ(Panels[3]->GetLeft(), 600);
}

class TAppMenuScrollTest : public TSkinTest {};

TEST_F(TAppMenuScrollTest, AMenuPageScrollsDownAndWaitsWhileItsMenuIsHidden) {
  TForm* Form = NewForm("Form", 50, 50, 500, 400);
  Form->Show();
  auto* Menu = new TbsAppMenu(Form);
  Menu->SetBounds(0, 0, 500, 400);
  Menu->SetParent(Form);
  auto* Page = new TbsAppMenuPage(Form);
  Page->SetCanScroll(true);
  TbsAppMenuItem* Item = Menu->GetItems()->Add();
  Page->FMenu = Menu;
  Item->SetPage(Page);
  Menu->SetVisible(false);
  Menu->SetActivePage(Page);
  auto* Tall = new TPanel(Form);
  Tall->SetBounds(0, 0, 50, 900);
  Tall->SetParent(Page);
  Pump();
  EXPECT_TRUE(Page->FUpdateSuspended);
  EXPECT_FALSE(Page->GetScrollButtonsShown());
  // Shown: the buttons take the page's top and bottom ends.
  Menu->SetVisible(true);
  Menu->SetActivePage(Page);
  Pump();
  EXPECT_FALSE(Page->FUpdateSuspended);
  EXPECT_TRUE(Page->GetScrollButtonsShown());
  EXPECT_EQ(Page->FScrollMax, 899);
  EXPECT_EQ(Page->GetClientHeight(), Page->GetHeight() - 24);
  Page->SetScrollOffset(40);
  const TPoint Down = Page->ClientToScreen({10, Page->GetClientHeight() + 6});
  ScriptClick(Down.X, Down.Y);
  Pump();
  EXPECT_EQ(Tall->GetTop(), -40);
}

TEST(RibbonScrollDefaults, TheTwinsStartAsTheyShould) {
  TbsRibbonPage Ribbon(nullptr);
  TbsAppMenuPage Menu(nullptr);
  EXPECT_TRUE(Ribbon.GetCanScroll());
  EXPECT_FALSE(Menu.GetCanScroll());
  EXPECT_TRUE(Menu.FUpdateSuspended);
  EXPECT_EQ(Ribbon.GetScrollTimerInterval(), 50);
  EXPECT_EQ(Ribbon.GetWidth(), 150);
  EXPECT_EQ(Ribbon.GetHeight(), 30);
}

}  // namespace
