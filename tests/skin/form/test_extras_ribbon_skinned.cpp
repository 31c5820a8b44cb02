// The ribbon's pages and the application menu with a skin: the scroll buttons take the skin's
// button states, and a menu whose background picture or page tile has no size still paints.
#include <memory>
#include <string>

#include "platform/classes/Bitmap.h"
#include "platform/classes/ExtCtrls.h"
#include "skin/data/bsSkinData.h"
#include "skin/form/bsRibbon.h"
#include "skin/form/bsRibbonAppMenu.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/skin/form/RibbonPieces.h"

namespace {

using namespace SkinTesting;

constexpr TColor TabPartColor = 0x306090, AppMenuItemColor = 0x10A0A0;
constexpr TColor ScrollButtonColors[3] = {0x0000C0, 0x00C000, 0xC00000};  // normal, hot, down

// Picture 0: the tab part at (0, 0, 40, 40), the three button states of 12 x 12 from x 50,
// and the menu's item pieces at (0, 45)-(60, 60). Picture 1 has no size.
TbsSkinData* NewRibbonPartsSkin(TComponent* Owner) {
  auto* Data = new TbsSkinData(Owner);
  auto Picture = std::make_unique<TBitmap>();
  Picture->SetPixelFormat(pf24bit);
  Picture->SetSize(100, 60);
  FillPiece(Picture.get(), Rect(0, 0, 40, 40), TabPartColor);
  for (Integer K = 0; K < 3; ++K)
    FillPiece(Picture.get(), Bounds(50 + 12 * K, 0, 12, 12), ScrollButtonColors[K]);
  FillPiece(Picture.get(), Rect(0, 45, 60, 60), AppMenuItemColor);
  Data->ActivePictures.push_back(std::move(Picture));
  Data->ActivePictures.push_back(std::make_unique<TBitmap>());

  auto Tab = std::make_unique<TbsDataSkinTabControl>("officetab");
  Tab->PictureIndex = 0;
  Tab->SkinRect = Rect(0, 0, 40, 40);
  Tab->ClientRect = Rect(5, 5, 35, 35);
  Tab->TabRect = Rect(0, 0, 10, 23);
  Data->SkinControls.push_back(std::move(Tab));

  auto Button = std::make_unique<TbsDataSkinButtonControl>("resizetoolbutton");
  Button->PictureIndex = 0;
  Button->SkinRect = Bounds(50, 0, 12, 12);
  Button->ActiveSkinRect = Bounds(62, 0, 12, 12);
  Button->DownSkinRect = Bounds(74, 0, 12, 12);
  Button->LeftTopPoint = {2, 2};
  Button->RightTopPoint = {10, 2};
  Button->LeftBottomPoint = {2, 10};
  Button->RightBottomPoint = {10, 10};
  Button->ClientRect = Rect(2, 2, 10, 10);
  Data->SkinControls.push_back(std::move(Button));

  auto Menu = std::make_unique<TbsDataSkinAppMenu>("appmenu");
  Menu->PictureIndex = 0;
  Menu->SkinRect = Rect(0, 0, 40, 40);
  Menu->BGPictureIndex = 1;
  Menu->ItemRect = Rect(0, 45, 30, 60);
  Menu->PageItemRect = Rect(30, 45, 60, 60);
  Menu->PageItemActiveRect = Rect(30, 45, 60, 60);
  Data->SkinControls.push_back(std::move(Menu));
  Data->Empty = false;
  return Data;
}

class TRibbonSkinnedTest : public TSkinTest {
 protected:
  void SetUp() override {
    TSkinTest::SetUp();
    Form = NewForm("Form", 50, 50, 500, 300);
    Form->Show();
    Skin = NewRibbonPartsSkin(Form);
  }
  TForm* Form = nullptr;
  TbsSkinData* Skin = nullptr;
};

TEST_F(TRibbonSkinnedTest, ScrollButtonsTakeTheSkinsButtonStates) {
  auto* Ribbon = new TbsRibbon(Form);
  Ribbon->SetParent(Form);
  Ribbon->SetSkinData(Skin);
  auto* Page = new TbsRibbonPage(Form);
  Page->SetPageCaption("Home");
  Ribbon->GetTabs()->Add()->SetPage(Page);
  Page->FRibbon = Ribbon;
  Ribbon->SetTabIndex(0);
  Page->SetBounds(0, 0, 0, 0);
  EXPECT_EQ(Page->GetBoundsRect(), Bounds(5, 29, 490, 81));
  auto* Wide = new TPanel(Form);
  Wide->SetBounds(0, 0, 900, 20);
  Wide->SetParent(Page);
  Pump();
  ASSERT_TRUE(Page->GetScrollButtonsShown());
  EXPECT_EQ(PixelAt(Page, -10, 3), ScreenColor(ScrollButtonColors[0]));
  MoveAt(Page, -10, 3);
  EXPECT_EQ(PixelAt(Page, -10, 3), ScreenColor(ScrollButtonColors[1]));
  // Held down: the pressed state.
  ScriptButton(true);
  Pump();
  EXPECT_EQ(PixelAt(Page, -10, 3), ScreenColor(ScrollButtonColors[2]));
  ScriptButton(false);
  Pump();
}

TEST_F(TRibbonSkinnedTest, AMenuWithoutSizedTilesStillPaintsItsItems) {
  auto* Menu = new TbsAppMenu(Form);
  Menu->SetBounds(0, 0, 500, 300);
  Menu->SetParent(Form);
  Menu->SetSkinData(Skin);
  TbsAppMenuItem* Item = Menu->GetItems()->Add();
  Item->SetCaption("A");
  auto* Page = new TbsAppMenuPage(Form);
  Page->FMenu = Menu;
  Menu->GetItems()->Add()->SetPage(Page);
  Menu->SelectItem(0);
  Pump();
  ASSERT_NE(Menu->FMenuPart, nullptr);
  EXPECT_EQ(Menu->FMenuBGPicture->GetWidth(), 0);
  // The selected command item is cut from the item piece.
  const TRect R = Item->FItemRect;
  EXPECT_EQ(R, Rect(8, 5, 92, 20));
  EXPECT_EQ(PixelAt(Menu, R.Left + 2, R.Top + 2), ScreenColor(AppMenuItemColor));
  // The page's tile (the part's client piece) has no size: the page is left as it is.
  EXPECT_TRUE(Page->GetVisible());
  EXPECT_NE(PixelAt(Page, 10, 10), ScreenColor(TabPartColor));
}

}  // namespace
