// The ribbon drawn from its skin: the frame and strip background, the tab pictures by state
// (focused, selected, under the mouse, and none while the application menu is open), the
// dividers of compressed tabs, the skin's font, a skin change, and the skinned form's link
// (its menu key closes the application menu).
#include <memory>
#include <string>

#include "platform/classes/Bitmap.h"
#include "platform/classes/ImgList.h"
#include "skin/data/bsSkinData.h"
#include "skin/form/SkinForm.h"
#include "skin/form/bsRibbon.h"
#include "skin/form/bsRibbonAppMenu.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/skin/form/RibbonPieces.h"

namespace {

using namespace SkinTesting;

constexpr TColor RibbonFrameColor = 0x204080, RibbonPageColor = 0x306090, ActiveTabColor = 0x0000C0,
                 FocusColor = 0x00C000, HotColor = 0xC00000, StripColor = 0x70A0A0,
                 TabDividerColor = 0xC000C0, ShadowColor = 0x123456;
constexpr TColor CloseColor = 0x0080FF, CloseHotColor = 0xFF8000, RestoreColor = 0x80FF00;
constexpr TColor FaceColors[2][2] = {{0x400040, 0x404000},   // office button: hot, pressed
                                     {0x004040, 0x000040}};  // resize tool button

// One picture: the frame (0, 0, 40, 40) around a client of (5, 5, 35, 35), and from x 50 the
// tab pictures, the strip background and the divider, each in its own colour.
TbsSkinData* NewRibbonTabSkin(TComponent* Owner) {
  auto* Data = new TbsSkinData(Owner);
  auto Picture = std::make_unique<TBitmap>();
  Picture->SetPixelFormat(pf24bit);
  Picture->SetSize(250, 40);
  FillPiece(Picture.get(), Rect(0, 0, 40, 40), RibbonFrameColor);
  FillPiece(Picture.get(), Rect(5, 5, 35, 35), RibbonPageColor);
  FillPiece(Picture.get(), Bounds(50, 0, 20, 26), ActiveTabColor);
  FillPiece(Picture.get(), Bounds(70, 0, 20, 26), FocusColor);
  FillPiece(Picture.get(), Bounds(90, 0, 20, 23), HotColor);
  FillPiece(Picture.get(), Bounds(110, 0, 10, 10), StripColor);
  FillPiece(Picture.get(), Bounds(120, 0, 2, 20), TabDividerColor);
  FillPiece(Picture.get(), Bounds(130, 0, 10, 10), CloseColor);
  FillPiece(Picture.get(), Bounds(140, 0, 10, 10), CloseHotColor);
  FillPiece(Picture.get(), Bounds(150, 0, 10, 10), RestoreColor);
  for (Integer P = 0; P < 2; ++P)
    for (Integer S = 0; S < 2; ++S)
      FillPiece(Picture.get(), Bounds(170 + 20 * P + 10 * S, 0, 10, 10), FaceColors[P][S]);
  Data->ActivePictures.push_back(std::move(Picture));
  Data->SkinColors->CBtnShadow = ShadowColor;

  auto Tab = std::make_unique<TbsDataSkinTabControl>("officetab");
  Tab->PictureIndex = 0;
  Tab->SkinRect = Rect(0, 0, 40, 40);
  Tab->ClientRect = Rect(5, 5, 35, 35);
  Tab->LeftTopPoint = {5, 5};
  Tab->RightTopPoint = {35, 5};
  Tab->LeftBottomPoint = {5, 35};
  Tab->RightBottomPoint = {35, 35};
  Tab->TabRect = Rect(0, 0, 10, 23);
  Tab->ActiveTabRect = Bounds(50, 0, 20, 26);
  Tab->FocusTabRect = Bounds(70, 0, 20, 26);
  Tab->MouseInTabRect = Bounds(90, 0, 20, 23);
  Tab->TabsBGRect = Bounds(110, 0, 10, 10);
  Tab->DividerRect = Bounds(120, 0, 2, 20);
  Tab->TabStretchEffect = true;
  Tab->MDICloseRect = Bounds(130, 0, 10, 10);
  Tab->MDICloseActiveRect = Bounds(140, 0, 10, 10);
  Tab->MDIRestoreRect = Bounds(150, 0, 10, 10);
  Tab->MDIMinRect = Bounds(150, 0, 10, 10);
  Data->SkinControls.push_back(std::move(Tab));
  // Button faces: the ribbon's own part comes before the tool button's.
  const char* Names[2] = {"officeribbonbutton", "resizetoolbutton"};
  for (Integer P = 0; P < 2; ++P) {
    auto Button = std::make_unique<TbsDataSkinButtonControl>(Names[P]);
    Button->PictureIndex = 0;
    Button->SkinRect = Bounds(170 + 20 * P, 0, 10, 10);
    Button->ActiveSkinRect = Bounds(170 + 20 * P, 0, 10, 10);
    Button->DownSkinRect = Bounds(180 + 20 * P, 0, 10, 10);
    Button->ClientRect = Rect(2, 2, 8, 8);
    Data->SkinControls.push_back(std::move(Button));
  }
  Data->Empty = false;
  return Data;
}

class TRibbonTabsTest : public TSkinTest {
 protected:
  void SetUp() override {
    TSkinTest::SetUp();
    Form = NewForm("Form", 50, 50, 500, 300);
    Form->Show();
    Ribbon = new TbsRibbon(Form);
    Ribbon->SetParent(Form);
    Ribbon->SetSkinData(NewRibbonTabSkin(Form));
    for (const char* Caption : {"Home", "Insert", "View"}) {
      auto* Page = new TbsRibbonPage(Form);
      Page->SetPageCaption(Caption);
      Ribbon->GetTabs()->Add()->SetPage(Page);
      Page->FRibbon = Ribbon;
    }
    Ribbon->SetTabIndex(0);
    Pump();
  }
  const TRect& TabRect(Integer I) const { return Ribbon->GetTabs()->GetItem(I)->FTabRect; }
  // A pixel inside the tab, clear of its caption.
  DWORD TabPixel(Integer I) { return PixelAt(Ribbon, TabRect(I).Left + 1, 3); }
  void Repaint() {
    Ribbon->Invalidate();
    Pump();
  }
  TbsDataSkinTabControl& Part() { return *Ribbon->FTabPart; }

  TForm* Form = nullptr;
  TbsRibbon* Ribbon = nullptr;
};

TEST_F(TRibbonTabsTest, TheFrameAndTheStripComeFromThePart) {
  ASSERT_NE(Ribbon->FTabPart, nullptr);
  const Integer W = Ribbon->GetWidth(), H = Ribbon->GetHeight();
  EXPECT_EQ(PixelAt(Ribbon, W - 20, 5), ScreenColor(StripColor));
  EXPECT_EQ(PixelAt(Ribbon, 1, 60), ScreenColor(RibbonFrameColor));
  EXPECT_EQ(PixelAt(Ribbon, W - 2, 60), ScreenColor(RibbonFrameColor));
  EXPECT_EQ(PixelAt(Ribbon, 100, H - 2), ScreenColor(RibbonFrameColor));
  EXPECT_EQ(PixelAt(Ribbon, W - 20, 26), ScreenColor(RibbonFrameColor));
  // The selected tab's picture is taller than the strip and covers the frame's top.
  EXPECT_EQ(TabPixel(0), ScreenColor(ActiveTabColor));
  EXPECT_EQ(PixelAt(Ribbon, TabRect(0).Left + 1, 26), ScreenColor(ActiveTabColor));
  EXPECT_EQ(TabPixel(1), ScreenColor(StripColor));
  // Without a strip piece the strip takes the skin's button shadow.
  Part().TabsBGRect = TRect();
  Repaint();
  EXPECT_EQ(PixelAt(Ribbon, W - 20, 5), ScreenColor(ShadowColor));
}

TEST_F(TRibbonTabsTest, TabPicturesFollowFocusHoverAndTheOpenMenu) {
  // A click on a tab focuses the ribbon.
  ClickAt(Ribbon, TabRect(0).Left + 5, 5);
  ASSERT_TRUE(Ribbon->Focused());
  EXPECT_EQ(TabPixel(0), ScreenColor(FocusColor));
  // Without a focus picture the focused tab shows the selected one.
  Part().FocusTabRect = TRect();
  Repaint();
  EXPECT_EQ(TabPixel(0), ScreenColor(ActiveTabColor));
  MoveAt(Ribbon, TabRect(1).Left + 5, 5);
  EXPECT_EQ(TabPixel(1), ScreenColor(HotColor));
  EXPECT_EQ(TabPixel(2), ScreenColor(StripColor));

  // While the application menu is open the selected tab looks like any other.
  auto* Menu = new TbsAppMenu(Form);
  Ribbon->SetAppMenu(Menu);
  Menu->GetItems()->Add();
  Ribbon->ShowAppMenu();
  ASSERT_TRUE(Ribbon->AppMenuShowing());
  Repaint();
  EXPECT_EQ(TabPixel(0), ScreenColor(StripColor));
  MoveAt(Ribbon, TabRect(0).Left + 5, 5);
  EXPECT_EQ(TabPixel(0), ScreenColor(HotColor));
  Ribbon->HideAppMenu(nullptr);
  MoveAt(Ribbon, Ribbon->GetWidth() - 20, 5);
  EXPECT_EQ(TabPixel(0), ScreenColor(ActiveTabColor));
}

TEST_F(TRibbonTabsTest, CompressedPlainTabsEndInADivider) {
  Ribbon->SetAlign(alNone);
  Ribbon->SetWidth(150);
  Repaint();
  ASSERT_TRUE(Ribbon->GetTabsCompressed());
  const TRect R = TabRect(1);
  // The piece stands with its right and bottom edges on the tab's.
  EXPECT_EQ(PixelAt(Ribbon, R.Right - 1, R.Bottom - 1), ScreenColor(TabDividerColor));
  EXPECT_EQ(PixelAt(Ribbon, R.Right - 2, R.Bottom - 20), ScreenColor(TabDividerColor));
  EXPECT_NE(PixelAt(Ribbon, R.Right - 3, R.Bottom - 5), ScreenColor(TabDividerColor));
  // Without the piece: a line at the right edge that stops just above the bottom.
  Part().DividerRect = TRect();
  Repaint();
  EXPECT_EQ(PixelAt(Ribbon, R.Right, R.Top), ScreenColor(ShadowColor));
  EXPECT_EQ(PixelAt(Ribbon, R.Right, R.Bottom - 1), ScreenColor(ShadowColor));
  EXPECT_EQ(PixelAt(Ribbon, R.Right, R.Bottom), ScreenColor(RibbonFrameColor));
  EXPECT_NE(PixelAt(Ribbon, R.Right - 1, R.Top + 5), ScreenColor(ShadowColor));
  // Not compressed: no dividers.
  Ribbon->SetWidth(500);
  Repaint();
  EXPECT_FALSE(Ribbon->GetTabsCompressed());
  EXPECT_EQ(PixelAt(Ribbon, TabRect(1).Right, TabRect(1).Top + 5), ScreenColor(StripColor));
}

TEST_F(TRibbonTabsTest, MDIButtonsTakeTheirPiecesByState) {
  Ribbon->ShowMDIButtons();
  Repaint();
  EXPECT_EQ(Ribbon->GetMDIButtonSize(), Point(10, 10));
  const TRect Close = Ribbon->GetMDIButtons()->GetItem(0)->FItemRect;
  const TRect Restore = Ribbon->GetMDIButtons()->GetItem(1)->FItemRect;
  EXPECT_EQ(Close, Rect(Ribbon->GetWidth() - 15, 1, Ribbon->GetWidth() - 5, 11));
  EXPECT_EQ(PixelAt(Ribbon, Close.Left + 1, 2), ScreenColor(CloseColor));
  MoveAt(Ribbon, Close.Left + 5, 5);
  EXPECT_EQ(PixelAt(Ribbon, Close.Left + 1, 2), ScreenColor(CloseHotColor));
  // Pressed without a down piece: the active one.
  ScriptButton(true);
  Pump();
  EXPECT_EQ(PixelAt(Ribbon, Close.Left + 1, 2), ScreenColor(CloseHotColor));
  ScriptButton(false);
  // Without an active piece the normal one stands for it.
  MoveAt(Ribbon, Restore.Left + 5, 5);
  EXPECT_EQ(PixelAt(Ribbon, Restore.Left + 1, 2), ScreenColor(RestoreColor));
  // Transparent in the skin's colour: the strip shows through.
  Part().MDIButtonsTransparent = true;
  Part().MDIButtonsTransparentColor = CloseColor;
  MoveAt(Ribbon, 300, 60);
  EXPECT_EQ(PixelAt(Ribbon, Close.Left + 1, 2), ScreenColor(StripColor));
}

TEST_F(TRibbonTabsTest, ButtonFacesComeFromTheRibbonsButtonPart) {
  auto* Images = new TImageList(Form);
  Images->SetWidth(16);
  Images->SetHeight(16);
  Ribbon->ButtonsImageList = Images;
  TbsRibbonButtonItem* Item = Ribbon->GetButtons()->Add();
  Repaint();
  const TRect R = Item->FItemRect;
  EXPECT_EQ(PixelAt(Ribbon, R.Left + 1, R.Top + 1), ScreenColor(StripColor));
  MoveAt(Ribbon, R.Left + 5, R.Top + 5);
  EXPECT_EQ(PixelAt(Ribbon, R.Left + 1, R.Top + 1), ScreenColor(FaceColors[0][0]));
  ScriptButton(true);
  Pump();
  EXPECT_EQ(PixelAt(Ribbon, R.Left + 1, R.Top + 1), ScreenColor(FaceColors[0][1]));
  ScriptButton(false);
  Pump();
}

TEST_F(TRibbonTabsTest, TabsAreMeasuredInTheSkinsFont) {
  Part().FontHeight = 40;
  Repaint();
  const Integer SkinFontWidth = Ribbon->GetTabs()->GetItem(1)->FTabWidth;
  Ribbon->UseSkinFont = false;
  Repaint();
  EXPECT_GT(SkinFontWidth, Ribbon->GetTabs()->GetItem(1)->FTabWidth);
}

TEST_F(TRibbonTabsTest, WithoutAVisibleTabTheRibbonPaintsThePageArea) {
  for (Integer I = 0; I < 3; ++I) Ribbon->GetTabs()->GetItem(I)->SetVisible(false);
  Repaint();
  EXPECT_EQ(PixelAt(Ribbon, 100, 60), ScreenColor(RibbonPageColor));
}

TEST_F(TRibbonTabsTest, ASkinChangePlacesThePageAndTheAppButtonAgain) {
  TbsRibbonPage* Page = Ribbon->GetActivePage();
  EXPECT_EQ(Page->GetBoundsRect(), Bounds(5, 29, 490, 81));
  Part().ClientRect = Rect(8, 6, 34, 32);
  Ribbon->GetAppButton()->SetBounds(20, 4, 54, 24);
  Ribbon->ApplySkinChange();
  EXPECT_EQ(Page->GetBoundsRect(), Bounds(8, 30, 486, 77));
  EXPECT_EQ(Ribbon->GetAppButton()->GetBoundsRect(), Bounds(3, 1, 54, 24));
}

TEST_F(TRibbonTabsTest, TheFormsMenuKeyClosesTheMenuAndFocusesTheRibbon) {
  auto* SkinForm = new TbsSkinForm(Form);
  SkinForm->SetSkinRibbon(Ribbon);
  EXPECT_EQ(Ribbon->FSkinForm, SkinForm);
  auto* Menu = new TbsAppMenu(Form);
  Ribbon->SetAppMenu(Menu);
  Menu->GetItems()->Add();
  Ribbon->ShowAppMenu();
  ASSERT_TRUE(Menu->Focused());
  Form->Perform(WM_SYSCOMMAND, SC_KEYMENU, 0);
  EXPECT_FALSE(Ribbon->AppMenuShowing());
  EXPECT_TRUE(Ribbon->Focused());
  // Whichever goes first, the other forgets it.
  delete Ribbon;
  EXPECT_EQ(SkinForm->GetSkinRibbon(), nullptr);
  auto* Other = new TbsRibbon(Form);
  Other->SetParent(Form);
  SkinForm->SetSkinRibbon(Other);
  delete SkinForm;
  EXPECT_EQ(Other->FSkinForm, nullptr);
}

}  // namespace
