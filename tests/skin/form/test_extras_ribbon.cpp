// The ribbon: tab widths and their compression, selection when tabs hide, the keyboard, tabs
// without a page, and the button items and MDI buttons at the strip's right end.
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Bitmap.h"
#include "platform/classes/ImgList.h"
#include "skin/form/bsRibbon.h"
#include "skin/form/bsSkinHint.h"
#include "tests/skin/SkinTestSupport.h"

namespace {

using namespace SkinTesting;

// Runs a ribbon on a shown form and compares its rectangles, selection, focus, pixels and event
// order with fixed values. A test adds tabs with AddTab, then calls Layout or Pump before it reads
// a rectangle, because FTabRect and FItemRect hold the result of the last layout. Clicks end in
// handlers that append a letter to Log, so one comparison shows which button fired and how often.
// The form is 500 wide, and the literal positions at the right end rest on that.
class TRibbonTest : public TSkinTest {
 public:
  void Clicked(TObject*) { Log.push_back("click " + std::to_string(Clicks++)); }
  void ClickedA(TObject*) { Log.push_back("A"); }
  void ClickedB(TObject*) { Log.push_back("B"); }

 protected:
  void SetUp() override {
    TSkinTest::SetUp();
    Form = NewForm("Form", 50, 50, 500, 300);
    Form->Show();
    Ribbon = new TbsRibbon(Form);
    Ribbon->SetParent(Form);
    Pump();
  }
  // The caption goes to the page, not to the tab, so with WithPage false the Caption argument has
  // no effect. The page is linked both ways by hand: the tab gets the page, and the page gets the
  // ribbon through FRibbon.
  TbsRibbonTab* AddTab(const std::string& Caption, bool WithPage = true) {
    TbsRibbonTab* T = Ribbon->GetTabs()->Add();
    if (WithPage) {
      auto* Page = new TbsRibbonPage(Form);
      Page->SetPageCaption(Caption);
      T->SetPage(Page);
      Page->FRibbon = Ribbon;
    }
    return T;
  }
  // CalcLayout wants a canvas, and a throwaway bitmap supplies it, so positions can be computed
  // without painting the window. The bitmap's 10 by 10 size does not bound the result: tabs start
  // at 60.
  void Layout() {
    TBitmap B;
    B.SetSize(10, 10);
    Ribbon->CalcLayout(B.GetCanvas());
  }
  // The list belongs to the form, so tests do not delete it. Its 16-pixel images give the 22-pixel
  // button items expected below, 6 more in each direction.
  TImageList* Images16() {
    auto* L = new TImageList(Form);
    L->SetWidth(16);
    L->SetHeight(16);
    return L;
  }

  TForm* Form = nullptr;
  TbsRibbon* Ribbon = nullptr;
  TLines Log;
  Integer Clicks = 0;
};

TEST(RibbonTabWidths, CompressInProportionWithAMinimumOf15) {
  struct TCase {
    std::vector<Integer> In;
    Integer Available;
    std::vector<Integer> Out;
    bool Compressed;
  };
  // The expected widths are width * available / total, rounded down. In the first case the total
  // is 290, so 70 becomes 48, 90 becomes 62 and 130 becomes 89. In the second, 30 * 200 / 430
  // gives 13, which is raised to 15, while 400 gives 186; the sum is then 201, one more than
  // available. A total equal to the space, as in the third, does not count as compressed.
  const TCase Cases[] = {
      {{70, 90, 130}, 200, {48, 62, 89}, true},
      {{30, 400}, 200, {15, 186}, true},
      {{70, 90}, 160, {70, 90}, false},
  };
  for (const TCase& C : Cases) {
    // The function changes the vector in place, so it works on a copy of the constant case.
    std::vector<Integer> W = C.In;
    EXPECT_EQ(TbsRibbon::CompressTabWidths(W, C.Available), C.Compressed);
    EXPECT_EQ(W, C.Out);
  }
}

TEST_F(TRibbonTest, TabsStartRightOfTheAppButtonAndShrinkToTheStrip) {
  AddTab("One");
  AddTab("Two");
  Layout();
  const TbsRibbonTab* First = Ribbon->GetTabs()->GetItem(0);
  const TbsRibbonTab* Second = Ribbon->GetTabs()->GetItem(1);
  EXPECT_EQ(First->FTabRect.Left, 60);
  EXPECT_EQ(First->FTabRect.Top, 1);
  EXPECT_EQ(First->FTabRect.Bottom, 24);
  // Right is exclusive, so equal edges mean the tabs touch without a gap or an overlap.
  EXPECT_EQ(Second->FTabRect.Left, First->FTabRect.Right);
  EXPECT_FALSE(Ribbon->GetTabsCompressed());
  // Narrow enough: each keeps at least 15 pixels, and they are compressed.
  Ribbon->SetAlign(alNone);
  // The alignment is dropped first because an aligned control gets its width from its parent. With
  // tabs starting at 60, a width of 90 leaves at most 30 pixels for two tabs, which pushes the
  // first down to the minimum.
  Ribbon->SetWidth(90);
  Layout();
  EXPECT_TRUE(Ribbon->GetTabsCompressed());
  EXPECT_EQ(First->FTabWidth, 15);
}

TEST_F(TRibbonTest, HidingTheSelectedTabSelectsANeighbour) {
  for (const char* C : {"A", "B", "C"}) AddTab(C);
  auto Tab = [&](Integer I) { return Ribbon->GetTabs()->GetItem(I); };
  Ribbon->SetTabIndex(1);
  EXPECT_TRUE(Tab(1)->GetPage()->GetVisible());
  Tab(1)->SetVisible(false);
  // With tabs 0 and 2 both visible, the one after the hidden tab wins. When tab 2 is hidden next,
  // nothing visible follows it, so the search turns back to 0.
  EXPECT_EQ(Ribbon->GetTabIndex(), 2);
  EXPECT_FALSE(Tab(1)->GetPage()->GetVisible());
  Tab(2)->SetVisible(false);
  EXPECT_EQ(Ribbon->GetTabIndex(), 0);
  // Selecting a hidden tab shows it.
  Ribbon->SetTabIndex(2);
  EXPECT_TRUE(Tab(2)->GetVisible());
  EXPECT_EQ(Ribbon->GetTabIndex(), 2);
  EXPECT_EQ(Ribbon->GetActivePage(), Tab(2)->GetPage());
  // An index past the last of the three tabs is ignored and leaves the selection as it was.
  Ribbon->SetTabIndex(7);
  EXPECT_EQ(Ribbon->GetTabIndex(), 2);
}

TEST_F(TRibbonTest, ATabWithoutAPageIsNeitherMeasuredNorSelected) {
  AddTab("A");
  TbsRibbonTab* Empty = AddTab("", false);
  AddTab("C");
  Layout();
  // The tab keeps its index but gets an empty rectangle and takes no room, so the third tab starts
  // where the first ends.
  EXPECT_EQ(Empty->FTabRect, TRect());
  EXPECT_EQ(Ribbon->GetTabs()->GetItem(2)->FTabRect.Left, Ribbon->GetTabs()->GetItem(0)->FTabRect.Right);
  // Index 0 is selected first so that the refused call for index 1 has a known selection to leave
  // in place. SelectNextTab then steps over 1 to 2.
  Ribbon->SetTabIndex(0);
  Ribbon->SetTabIndex(1);
  EXPECT_EQ(Ribbon->GetTabIndex(), 0);
  Ribbon->SelectNextTab();
  EXPECT_EQ(Ribbon->GetTabIndex(), 2);
  // A ribbon with only such tabs has no tab to select.
  TbsRibbon* Other = new TbsRibbon(Form);
  Other->SetParent(Form);
  Other->GetTabs()->Add();
  Other->SetTabIndex(0);
  EXPECT_EQ(Other->GetTabIndex(), -1);
  Pump();
}

TEST_F(TRibbonTest, LeftFromTheFirstTabFocusesTheAppButton) {
  AddTab("A");
  AddTab("B");
  Ribbon->SetTabIndex(1);
  // Perform hands the key straight to the ribbon's window procedure, whichever control has the
  // focus. That is why Page Down still changes the tab below while the application button is
  // focused.
  Ribbon->Perform(WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(Ribbon->GetTabIndex(), 0);
  EXPECT_FALSE(Ribbon->GetAppButton()->Focused());
  Ribbon->Perform(WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_TRUE(Ribbon->GetAppButton()->Focused());
  EXPECT_EQ(Ribbon->GetTabIndex(), 0);
  Ribbon->Perform(WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(Ribbon->GetTabIndex(), 1);
  // With tab 0 hidden and tab 1 selected, Left does nothing.
  Ribbon->GetTabs()->GetItem(0)->SetVisible(false);
  Ribbon->Perform(WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(Ribbon->GetTabIndex(), 1);
}

TEST_F(TRibbonTest, ButtonItemsSitAtTheRightEnd) {
  AddTab("A");
  Ribbon->ButtonsImageList = Images16();
  for (Integer I = 0; I < 2; ++I) Ribbon->GetButtons()->Add();
  Layout();
  // Items are placed in index order and end 2 pixels before the right edge: 500 - 2 = 498, and two
  // items of 22 start at 454. The area width of 48 is those 44 pixels plus 4.
  EXPECT_EQ(Ribbon->GetButtons()->GetItem(0)->FItemRect, Rect(454, 1, 476, 23));
  EXPECT_EQ(Ribbon->GetButtons()->GetItem(1)->FItemRect, Rect(476, 1, 498, 23));
  EXPECT_EQ(Ribbon->GetButtonsAreaWidth(), 48);
  // Without an image list they are not placed.
  Ribbon->ButtonsImageList = nullptr;
  Layout();
  EXPECT_EQ(Ribbon->GetButtonsAreaWidth(), 5);
}

TEST_F(TRibbonTest, SettingButtonsReplacesThemWithCopies) {
  AddTab("A");
  Ribbon->ButtonsImageList = Images16();
  Ribbon->GetButtons()->Add();
  // Source lives on the stack and is destroyed when the test returns, while the ribbon lives on.
  // The ribbon therefore needs items of its own, which the pointer comparison below checks.
  TbsRibbonButtonItems Source(Ribbon);
  for (Integer I = 0; I < 2; ++I) {
    TbsRibbonButtonItem* It = Source.Add();
    It->ImageIndex = I + 3;
    It->Hint = I == 0 ? "Help" : "Close";
  }
  Ribbon->SetButtons(&Source);
  // The item added before the call is gone; had the copies been appended, the count would be 3.
  ASSERT_EQ(Ribbon->GetButtons()->GetCount(), 2);
  EXPECT_NE(Ribbon->GetButtons()->GetItem(0), Source.GetItem(0));
  EXPECT_EQ(Ribbon->GetButtons()->GetItem(0)->ImageIndex, 3);
  EXPECT_EQ(Ribbon->GetButtons()->GetItem(1)->Hint, "Close");
  Layout();
  EXPECT_EQ(Ribbon->GetButtons()->GetItem(1)->FItemRect, Rect(476, 1, 498, 23));
}

TEST_F(TRibbonTest, AButtonFiresWhereTheMouseIsReleased) {
  AddTab("A");
  Ribbon->ButtonsImageList = Images16();
  TbsRibbonButtonItem* A = Ribbon->GetButtons()->Add();
  TbsRibbonButtonItem* B = Ribbon->GetButtons()->Add();
  TbsRibbonButtonItem* Off = Ribbon->GetButtons()->Add();
  A->OnClick = TNotifyEvent(this, &TRibbonTest::ClickedA);
  B->OnClick = TNotifyEvent(this, &TRibbonTest::ClickedB);
  // The disabled button shares a logging handler, so a click that got through would leave an entry
  // in Log.
  Off->OnClick = TNotifyEvent(this, &TRibbonTest::ClickedB);
  Off->SetEnabled(false);
  Pump();
  // The points come from FItemRect, so they are taken after Pump has laid the buttons out.
  const TPoint PA = Ribbon->ClientToScreen({A->FItemRect.Left + 5, 10});
  const TPoint PB = Ribbon->ClientToScreen({B->FItemRect.Left + 5, 10});
  const TPoint POff = Ribbon->ClientToScreen({Off->FItemRect.Left + 5, 10});
  // The press is on the first button and the release on the second. The single "B" shows that the
  // pressed button does not fire as well.
  ScriptDrag(PA, PB, 3);
  Pump();
  EXPECT_EQ(Log, (TLines{"B"}));
  Log.clear();
  ScriptClick(POff.X, POff.Y);
  Pump();
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(Ribbon->FHotButton, -1);
}

TEST_F(TRibbonTest, AHotButtonShowsItsHintAndLeavingHidesIt) {
  AddTab("A");
  Ribbon->ButtonsImageList = Images16();
  auto* Hint = new TbsSkinHint(Form);
  Ribbon->SkinHint = Hint;
  Ribbon->ButtonsShowHint = true;
  TbsRibbonButtonItem* A = Ribbon->GetButtons()->Add();
  A->Hint = "Save";
  Pump();
  MoveAt(Ribbon, A->FItemRect.Left + 5, 10);
  EXPECT_EQ(Hint->HintText, "Save");
  EXPECT_NE(Hint->GetHintTimer(), nullptr);
  // This point lies far left of the button, so the button stops being hot and the hint timer goes.
  MoveAt(Ribbon, 200, 10);
  EXPECT_EQ(Hint->GetHintTimer(), nullptr);
  // Without ButtonsShowHint no hint is asked for.
  Ribbon->ButtonsShowHint = false;
  // The text is emptied so that a leftover "Save" cannot be mistaken for a new request.
  Hint->HintText.clear();
  MoveAt(Ribbon, A->FItemRect.Left + 5, 10);
  EXPECT_EQ(Hint->HintText, "");
}

TEST_F(TRibbonTest, TheWheelTurnsTabsOnlyWhileTheRibbonHasTheFocus) {
  for (const char* C : {"A", "B", "C"}) AddTab(C);
  Ribbon->SetTabIndex(0);
  // The wheel delta travels in the high word of WPARAM. The cast to Word turns -120 into 0xFF88
  // before the shift, so the sign does not spread into the bits above.
  const WPARAM Down = static_cast<WPARAM>(static_cast<Word>(-120)) << 16, Up = static_cast<WPARAM>(120) << 16;
  Ribbon->Perform(WM_MOUSEWHEEL, Down, 0);
  EXPECT_EQ(Ribbon->GetTabIndex(), 0);
  Ribbon->SetFocus();
  ASSERT_TRUE(Ribbon->Focused());
  Ribbon->Perform(WM_MOUSEWHEEL, Down, 0);
  EXPECT_EQ(Ribbon->GetTabIndex(), 1);
  Ribbon->Perform(WM_MOUSEWHEEL, Up, 0);
  // The first turn up goes from tab 1 to 0; this second one has no tab left to go to.
  Ribbon->Perform(WM_MOUSEWHEEL, Up, 0);
  // The wheel never moves the focus to the application button.
  EXPECT_EQ(Ribbon->GetTabIndex(), 0);
  EXPECT_TRUE(Ribbon->Focused());
}

TEST_F(TRibbonTest, NoTabsNoHotButtons) {
  Ribbon->ButtonsImageList = Images16();
  TbsRibbonButtonItem* A = Ribbon->GetButtons()->Add();
  A->OnClick = TNotifyEvent(this, &TRibbonTest::ClickedA);
  Pump();
  // The point comes from whatever rectangle the button has after Pump, so the test makes no claim
  // about where the button lies without tabs.
  const TPoint P = Ribbon->ClientToScreen({A->FItemRect.Left + 5, 10});
  ScriptClick(P.X, P.Y);
  Pump();
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(Ribbon->GetTabIndex(), -1);
}

TEST_F(TRibbonTest, MDIButtonsWithoutASkin) {
  AddTab("A");
  Ribbon->ShowMDIButtons();
  Layout();
  ASSERT_EQ(Ribbon->GetMDIButtons()->GetCount(), 3);
  const Integer W = Ribbon->GetWidth();
  // The MDI buttons run from right to left, 22 pixels each, and end 5 pixels before the edge. At a
  // width of 500, item 0 spans 473 to 495, item 1 spans 451 to 473 and item 2 starts at 429.
  EXPECT_EQ(Ribbon->GetMDIButtons()->GetItem(0)->FItemRect, Rect(W - 27, 1, W - 5, 23));
  EXPECT_EQ(Ribbon->GetMDIButtons()->GetItem(1)->FItemRect, Rect(W - 49, 1, W - 27, 23));
  EXPECT_EQ(Ribbon->GetMDIButtons()->GetItem(2)->FItemRect.Left, W - 71);
  // No MDI child is maximized here: hiding removes them.
  Ribbon->HideMDIButtons();
  EXPECT_EQ(Ribbon->GetMDIButtons()->GetCount(), 0);
}

TEST_F(TRibbonTest, PagesTakeThePageArea) {
  AddTab("A");
  Ribbon->SetTabIndex(0);
  TbsRibbonPage* Page = Ribbon->GetActivePage();
  // The size asked for is replaced by the page area. Bounds takes width and height, so the
  // expected page starts at (1, 26) and is 86 high: 115 - 24 - 5.
  Page->SetBounds(0, 0, 10, 10);
  EXPECT_EQ(Page->GetBoundsRect(), Bounds(1, 26, Ribbon->GetWidth() - 2, 115 - 24 - 5));
  // The default look paints the strip in the button shadow and the selected tab's face.
  Pump();
  const TRect Tab = Ribbon->GetTabs()->GetItem(0)->FTabRect;
  EXPECT_EQ(PixelAt(Ribbon, 200, 5), ScreenColor(clBtnShadow));
  EXPECT_EQ(PixelAt(Ribbon, Tab.Left + 1, Tab.Top + 1), ScreenColor(clBtnFace));
}

TEST_F(TRibbonTest, CompressedDefaultTabsEndInADarkLine) {
  for (const char* C : {"Home", "Insert", "View"}) AddTab(C);
  Ribbon->SetTabIndex(0);
  Ribbon->SetAlign(alNone);
  Ribbon->SetWidth(150);
  Pump();
  ASSERT_TRUE(Ribbon->GetTabsCompressed());
  // Tab 1 is not selected, tab 0 is. The checks below compare the two on the same row, Bottom + 1,
  // where the selected tab still shows its face and the other shows the strip.
  const TRect R = Ribbon->GetTabs()->GetItem(1)->FTabRect;
  // From the tab's top to its bottom row inclusive, at its right edge.
  EXPECT_EQ(PixelAt(Ribbon, R.Right, R.Top), ScreenColor(cl3DDkShadow));
  // Right and Bottom are exclusive, so this pixel lies just outside the rectangle on both axes;
  // the line still covers it and ends there.
  EXPECT_EQ(PixelAt(Ribbon, R.Right, R.Bottom), ScreenColor(cl3DDkShadow));
  EXPECT_EQ(PixelAt(Ribbon, R.Right, R.Bottom + 1), ScreenColor(clBtnShadow));
  // The selected tab reaches two rows below the strip's tabs into the page area.
  const TRect S = Ribbon->GetTabs()->GetItem(0)->FTabRect;
  EXPECT_EQ(PixelAt(Ribbon, S.Left + 1, S.Bottom + 1), ScreenColor(clBtnFace));
  EXPECT_EQ(PixelAt(Ribbon, R.Left + 1, R.Bottom + 1), ScreenColor(clBtnShadow));
}

TEST(RibbonMaterial, AZeroSizeTileDrawsNothing) {
  TBitmap Picture;
  Picture.SetSize(4, 4);
  TBitmap Target;
  Target.SetSize(20, 20);
  Target.GetCanvas()->GetBrush()->SetColor(clLime);
  Target.GetCanvas()->FillRect(Rect(0, 0, 20, 20));
  // A tile without width or height cannot advance across the target, so both calls have to return
  // with the lime fill untouched. The 4 by 4 tile afterwards does change the pixel, which shows
  // that the same target can be painted.
  TileSkinMaterial(Target.GetCanvas(), Rect(0, 0, 20, 20), &Picture, Rect(0, 0, 0, 4), false, 0);
  TileSkinMaterial(Target.GetCanvas(), Rect(0, 0, 20, 20), &Picture, Rect(0, 0, 4, 0), true, 1);
  EXPECT_EQ(Target.GetCanvas()->GetPixels(10, 10), clLime);
  TileSkinMaterial(Target.GetCanvas(), Rect(0, 0, 20, 20), &Picture, Rect(0, 0, 4, 4), false, 0);
  EXPECT_EQ(Target.GetCanvas()->GetPixels(10, 10), clWhite);
}

}  // namespace
