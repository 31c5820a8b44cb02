// The application menu: where its items lie, which can be hot or selected, the keys, the page
// area and what a release runs; a part of another kind gives the default look.
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Bitmap.h"
#include "skin/data/bsSkinData.h"
#include "skin/form/bsRibbon.h"
#include "skin/form/bsRibbonAppMenu.h"
#include "tests/skin/SkinTestSupport.h"

namespace {

using namespace SkinTesting;

// Places an application menu on a form and checks its geometry, selection, pages and default
// painting; one test joins it to a ribbon to see a command close it. Items come from AddCommand or
// AddPageItem, and LayoutItems or Pump then fills FItemRect. RectOf reads that stored rectangle,
// so a test must lay the menu out before it derives mouse points or pixels from it.
class TAppMenuTest : public TSkinTest {
 public:
  void Clicked(TObject*) { Log.push_back("click"); }

 protected:
  void SetUp() override {
    TSkinTest::SetUp();
    Form = NewForm("Form", 50, 50, 600, 400);
    Form->Show();
    Menu = new TbsAppMenu(Form);
    Menu->SetBounds(0, 0, 600, 400);
    Menu->SetParent(Form);
    Pump();
  }
  TbsAppMenuItem* AddCommand() {
    TbsAppMenuItem* It = Menu->GetItems()->Add();
    It->OnClick = TNotifyEvent(this, &TAppMenuTest::Clicked);
    return It;
  }
  // The page learns its menu through FMenu before the item receives it. The form owns the page, so
  // a test may delete it early or leave it to the form.
  TbsAppMenuItem* AddPageItem() {
    TbsAppMenuItem* It = Menu->GetItems()->Add();
    auto* Page = new TbsAppMenuPage(Form);
    Page->FMenu = Menu;
    It->SetPage(Page);
    return It;
  }
  TRect RectOf(Integer I) { return Menu->GetItems()->GetItem(I)->FItemRect; }

  TForm* Form = nullptr;
  TbsAppMenu* Menu = nullptr;
  TLines Log;
};

TEST_F(TAppMenuTest, CommandItemsThenPageItemsWithoutASkin) {
  for (Integer I = 0; I < 3; ++I) AddCommand();
  AddPageItem();
  AddPageItem();
  Menu->LayoutItems();
  // Commands are 28 high and inset by 8 on both sides of the 100-pixel item width, starting at 5:
  // 5, 33, 61, ending at 89. Page items are 35 high, use the full width and have a gap of 8 before
  // each: 89 + 8 = 97 and 132 + 8 = 140.
  const TRect Expected[] = {Rect(8, 5, 92, 33), Rect(8, 33, 92, 61), Rect(8, 61, 92, 89),
                            Rect(0, 97, 100, 132), Rect(0, 140, 100, 175)};
  for (Integer I = 0; I < 5; ++I) EXPECT_EQ(RectOf(I), Expected[I]) << I;
  // No caption was set, so the item answers with its class name and its index.
  EXPECT_EQ(Menu->GetItems()->GetItem(0)->GetCaption(), "TbsAppMenuItem0");
  EXPECT_EQ(Menu->GetItems()->GetItem(4)->GetCaption(), "TbsAppMenuItem4");
}

TEST_F(TAppMenuTest, AFirstPageItemStartsAt30AndHiddenItemsTakeNoRoom) {
  AddPageItem();
  TbsAppMenuItem* Hidden = AddCommand();
  AddCommand();
  Hidden->SetVisible(false);
  Menu->LayoutItems();
  EXPECT_EQ(RectOf(0), Rect(0, 30, 100, 65));
  // The gap of 8 also separates a command from a page item above it: 65 + 8 = 73. The hidden item
  // between them adds nothing, though it keeps index 1.
  EXPECT_EQ(RectOf(2), Rect(8, 73, 92, 101));
  // Widths under 100 are raised to it.
  Menu->SetItemWidth(60);
  EXPECT_EQ(Menu->GetItemWidth(), 100);
}

TEST_F(TAppMenuTest, OnlyVisibleEnabledItemsAreHotOrReachedByTheKeys) {
  AddCommand();
  TbsAppMenuItem* Off = AddCommand();
  AddCommand();
  TbsAppMenuItem* Hidden = AddCommand();
  Off->SetEnabled(false);
  Pump();
  // The disabled item keeps its room but is never hot.
  MoveAt(Menu, 50, RectOf(1).Top + 5);
  EXPECT_EQ(Menu->FHotItem, -1);
  MoveAt(Menu, 50, RectOf(2).Top + 5);
  EXPECT_EQ(Menu->FHotItem, 2);
  Hidden->SetVisible(false);
  Menu->SelectItem(0);
  Menu->Perform(WM_KEYDOWN, VK_DOWN, 0);
  // Down skips the disabled item 1. From 2 the next press finds only the hidden item 3, so the
  // selection stays instead of wrapping round; Page Down likewise stops at 2.
  EXPECT_EQ(Menu->GetItemIndex(), 2);
  Menu->Perform(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(Menu->GetItemIndex(), 2);
  Menu->Perform(WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(Menu->GetItemIndex(), 0);
  Menu->Perform(WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(Menu->GetItemIndex(), 2);
  EXPECT_EQ(Menu->Perform(WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTTAB);
}

TEST_F(TAppMenuTest, AnItemForgetsItsPageWhenThePageGoes) {
  TbsAppMenuItem* It = AddPageItem();
  TbsAppMenuItem* Other = AddPageItem();
  // The page is deleted from outside while its item still points to it, so the item has to drop
  // the pointer by itself.
  delete It->GetPage();
  EXPECT_EQ(It->GetPage(), nullptr);
  delete Other->GetPage();
  EXPECT_EQ(Menu->GetActivePage(), nullptr);
  Pump();
}

TEST_F(TAppMenuTest, PageDownShowsTheLastItemsPage) {
  AddCommand();
  AddPageItem();
  TbsAppMenuItem* Last = AddPageItem();
  Menu->SelectItem(0);
  Menu->Perform(WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(Menu->GetItemIndex(), 2);
  EXPECT_EQ(Menu->GetActivePage(), Last->GetPage());
  EXPECT_TRUE(Last->GetPage()->GetVisible());
  // Showing one page hides the others, even those the selection jumped over.
  EXPECT_FALSE(Menu->GetItems()->GetItem(1)->GetPage()->GetVisible());
}

TEST_F(TAppMenuTest, APageTakesItsDefaultWidthWithinThePageArea) {
  // The area of a 600-pixel menu is 475 wide: 600 - 25 - 100.
  Menu->SetBounds(0, 0, 625, 400);
  ASSERT_EQ(Menu->GetPageArea(), Bounds(100, 25, 500, 350));
  TbsAppMenuItem* It = AddPageItem();
  auto* Page = static_cast<TbsAppMenuPage*>(It->GetPage());
  Menu->SetActivePage(Page);
  struct TCase {
    Integer DefaultWidth, Width;
  };
  // The area is 500 wide here. A default width of 300 fits and is kept, 600 is cut to 500, and 0
  // means the whole area.
  for (const TCase& C : {TCase{300, 300}, TCase{600, 500}, TCase{0, 500}}) {
    Page->SetDefaultWidth(C.DefaultWidth);
    Page->SetBounds(0, 0, 10, 10);
    EXPECT_EQ(Page->GetBoundsRect(), Bounds(100, 25, C.Width, 350)) << C.DefaultWidth;
  }
  // An item reaching lower than the area: the page reaches 20 pixels below it.
  It->FItemRect = Rect(0, 380, 100, 415);
  // The item's rectangle was written by hand, so the page must be sized before a new layout
  // replaces it. The page runs from 25 to 415 + 20, which makes it 410 high.
  Page->SetBounds(0, 0, 10, 10);
  EXPECT_EQ(Page->GetHeight(), 415 + 20 - 25);
}

TEST_F(TAppMenuTest, AReleaseOverAnotherCommandRunsNothing) {
  auto* Ribbon = new TbsRibbon(Form);
  Ribbon->SetParent(Form);
  Ribbon->SetAppMenu(Menu);
  Menu->SetVisible(true);
  // The ribbon was given its parent after the menu and would lie over the top items, which start
  // at 5; raising the menu lets the mouse reach them.
  Menu->BringToFront();
  AddCommand();
  AddCommand();
  Pump();
  // Unlike the ribbon's button items, a command needs the press and the release on the same item.
  // The later click on the second command meets that, runs it and closes the menu.
  ScriptDrag(At(Menu, 50, RectOf(0).Top + 5), At(Menu, 50, RectOf(1).Top + 5), 3);
  Pump();
  EXPECT_TRUE(Log.empty());
  EXPECT_TRUE(Menu->GetVisible());
  ClickAt(Menu, 50, RectOf(1).Top + 5);
  EXPECT_EQ(Log, (TLines{"click"}));
  EXPECT_FALSE(Menu->GetVisible());
}

TEST_F(TAppMenuTest, TheDefaultLookMarksOnlyTheActivePagesItem) {
  AddCommand();
  TbsAppMenuItem* A = AddPageItem();
  TbsAppMenuItem* B = AddPageItem();
  Menu->SetActivePage(static_cast<TbsAppMenuPage*>(A->GetPage()));
  Pump();
  const TRect RA = RectOf(1), RB = RectOf(2);
  // Page items start at x = 0, so a pixel at 2 lies inside them; a command, inset by 8, would not
  // reach it.
  EXPECT_EQ(PixelAt(Menu, 2, RA.Top + 2), ScreenColor(clBtnFace));
  EXPECT_EQ(PixelAt(Menu, 2, RB.Top + 2), ScreenColor(clBtnShadow));
  // The arrow in the rightmost 5 pixels is drawn in the window colour.
  bool Arrow = false;
  // The whole column is scanned because the test does not fix the arrow's row, only that it
  // appears near the right edge.
  for (Integer Y = RA.Top; Y < RA.Bottom; ++Y)
    if (PixelAt(Menu, RA.Right - 2, Y) == ScreenColor(clWindow)) Arrow = true;
  EXPECT_TRUE(Arrow);
  (void)B;
}

TEST_F(TAppMenuTest, APartOfAnotherKindCountsAsNone) {
  auto* Data = new TbsSkinData(Form);
  auto Picture = std::make_unique<TBitmap>();
  Picture->SetSize(30, 20);
  Data->ActivePictures.push_back(std::move(Picture));
  // The part is of the general control class but carries the name the menu looks up. The lookup
  // therefore finds an index, while the menu's own part pointer stays null because the kind does
  // not match.
  auto Part = std::make_unique<TbsDataSkinCustomControl>("appmenu");
  Part->PictureIndex = 0;
  Data->SkinControls.push_back(std::move(Part));
  Data->Empty = false;
  Menu->SetSkinData(Data);
  Menu->LoadSkinPart();
  EXPECT_NE(Menu->PartIndex, -1);
  EXPECT_EQ(Menu->FMenuPart, nullptr);
  AddCommand();
  Pump();
  // The point lies right of the 100-pixel item column, where the default look shows its background
  // although skin data is set.
  EXPECT_EQ(PixelAt(Menu, 300, 300), ScreenColor(clBtnShadow));
}

}  // namespace
