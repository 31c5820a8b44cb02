// Menu buttons and menu speed buttons with an images menu: dropping it under the button, coming
// up when it closes, the chosen image on the face, and neither side keeping a freed other.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Bitmap.h"
#include "platform/classes/ImgList.h"
#include "platform/classes/Menus.h"
#include "skin/controls/bsSkinCtrls.h"
#include "skin/controls/bsSkinImagesMenuLink.h"
#include "tests/skin/SkinTestSupport.h"

namespace {

using namespace SkinTesting;

constexpr TColor ImageColors[2] = {0x0000C8, 0xC80000};

// The images menu as the buttons reach it; its palette (in the form library) is replaced by a
// record of where it would open.
class TRecordingImagesMenu : public TbsCustomImagesMenu {
 public:
  using TbsCustomImagesMenu::TbsCustomImagesMenu;
  void PopupUnderRect(const TRect& R) override { Popups.push_back(R); }
  bool GetSelectedImage(TCustomImageList*& AImages, Integer& ImageIndex,
                        std::string& Caption) const override {
    if (Selected < 0) return false;
    AImages = Images;
    ImageIndex = Selected;
    Caption = "Item " + std::to_string(Selected);
    return true;
  }
  // What the palette does when the user picks an item and it closes.
  void Choose(Integer Index) {
    Selected = Index;
    if (CloseHook) CloseHook(this);
    if (ChangeHook) ChangeHook(this);
  }
  std::vector<TRect> Popups;
  TCustomImageList* Images = nullptr;
  Integer Selected = -1;
};

std::vector<TPopupMenu*> Drops;
void RecordDrop(TPopupMenu* Menu, TControl*, const TRect&, bool) {
  Drops.push_back(Menu);
}

class TImagesMenuButtonTest : public TSkinTest {
 protected:
  void SetUp() override {
    TSkinTest::SetUp();
    Drops.clear();
    SetPopupUnderRectHook(&RecordDrop);
    Form = NewForm("Form");
    Form->Show();
    Images = new TImageList(Form);
    Images->SetWidth(16);
    Images->SetHeight(16);
    for (TColor Color : ImageColors) {
      TBitmap B;
      B.SetSize(16, 16);
      B.GetCanvas()->GetBrush()->SetColor(Color);
      B.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
      Images->Add(&B, nullptr);
    }
    Menu = new TRecordingImagesMenu(Form);
    Menu->SetName("Images");
    Menu->Images = Images;
    Pump();
  }
  void TearDown() override {
    SetPopupUnderRectHook(nullptr);
    TSkinTest::TearDown();
  }
  void PressAt(TControl* C, Integer X, Integer Y) {
    MoveAt(C, X, Y);
    ScriptButton(true);
    Pump();
    ScriptButton(false);
    Pump();
  }
  // Pixels of Color along the control's middle row.
  Integer CountOf(TControl* C, TColor Color) {
    Pump();
    const TPoint P = At(C, 0, C->GetHeight() / 2);
    const std::vector<DWORD> Row = ScreenPixels(Rect(P.X, P.Y, P.X + C->GetWidth(), P.Y + 1));
    return static_cast<Integer>(std::count(Row.begin(), Row.end(), ScreenColor(Color)));
  }
  TForm* Form = nullptr;
  TImageList* Images = nullptr;
  TRecordingImagesMenu* Menu = nullptr;
  TEventLog Log;
};

TEST_F(TImagesMenuButtonTest, AMenuButtonDropsItsImagesMenuAndComesUpWhenItCloses) {
  auto* B = NewControl<TbsSkinMenuButton>(Form, "Button", 20, 20);
  B->SetSkinImagesMenu(Menu);
  B->OnShowTrackMenu = TNotifyEvent(&Log, &TEventLog::Click);
  B->OnHideTrackMenu = TNotifyEvent(&Log, &TEventLog::Change);
  EXPECT_TRUE(B->InMenuPart(5, 5));
  PressAt(B, 20, 12);
  ASSERT_EQ(Menu->Popups.size(), 1u);
  EXPECT_EQ(Menu->Popups[0], ScreenRectOf(B));
  EXPECT_TRUE(Drops.empty());
  EXPECT_TRUE(B->MenuPartActive);
  EXPECT_TRUE(B->GetDown());
  EXPECT_EQ(Log.Take(), TLines{"Click Button"});

  Menu->Choose(1);
  Pump();
  EXPECT_FALSE(B->MenuPartActive);
  EXPECT_FALSE(B->GetDown());
  EXPECT_EQ(Log.Take(), TLines{"Change Button"});
}

// The menu keys belong to the popup menu: with an images menu alone, the keys are the plain
// button's (a menu button clicks on the release of space only) and drop nothing.
TEST_F(TImagesMenuButtonTest, KeysOfAMenuButtonWithOnlyAnImagesMenuClickIt) {
  auto* B = NewControl<TbsSkinMenuButton>(Form, "Button", 20, 20);
  B->SetSkinImagesMenu(Menu);
  B->OnClick = TNotifyEvent(&Log, &TEventLog::Click);
  B->SetFocus();
  Pump();
  B->Perform(WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_TRUE(Menu->Popups.empty());
  EXPECT_FALSE(B->MenuPartActive);
  B->Perform(WM_KEYUP, VK_SPACE, 0);
  EXPECT_EQ(Log.Take(), TLines{"Click Button"});
  B->Perform(WM_KEYDOWN, VK_RETURN, 0);
  B->Perform(WM_KEYUP, VK_RETURN, 0);
  EXPECT_TRUE(Log.Take().empty());
  EXPECT_TRUE(Menu->Popups.empty());
}

TEST_F(TImagesMenuButtonTest, WithBothMenusASpeedButtonShowsBothAndAnnouncesEach) {
  auto* Menus = new TPopupMenu(Form);
  auto* B = NewControl<TbsSkinMenuSpeedButton>(Form, "Speed", 20, 20);
  B->SetSkinPopupMenu(Menus);
  B->SetSkinImagesMenu(Menu);
  B->OnShowTrackMenu = TNotifyEvent(&Log, &TEventLog::Click);
  B->OnHideTrackMenu = TNotifyEvent(&Log, &TEventLog::Change);
  PressAt(B, 10, 10);
  EXPECT_EQ(Drops, std::vector<TPopupMenu*>{Menus});
  EXPECT_EQ(Menu->Popups, std::vector<TRect>{ScreenRectOf(B)});
  EXPECT_EQ(Log.Take(), (TLines{"Click Speed", "Click Speed"}));
  EXPECT_TRUE(B->MenuPartActive);

  Menu->Choose(0);
  EXPECT_FALSE(B->MenuPartActive);
  EXPECT_FALSE(B->GetDown());
  EXPECT_FALSE(B->MouseIn);
  EXPECT_EQ(Log.Take(), TLines{"Change Speed"});
}

TEST_F(TImagesMenuButtonTest, TheFaceShowsTheChosenImageAndFollowsANewChoice) {
  auto* Button = NewControl<TbsSkinMenuButton>(Form, "Button", 20, 20);
  auto* Speed = NewControl<TbsSkinMenuSpeedButton>(Form, "Speed", 20, 80);
  Speed->SetWidth(60);
  Menu->Selected = 0;
  for (auto* C : std::vector<TControl*>{Button, Speed}) {
    SCOPED_TRACE(C->GetName());
    auto* AsButton = dynamic_cast<TbsSkinMenuButton*>(C);
    auto* AsSpeed = dynamic_cast<TbsSkinMenuSpeedButton*>(C);
    auto Bind = [&](bool UseImage) {
      if (AsButton != nullptr) {
        AsButton->SetUseImagesMenuImage(UseImage);
        AsButton->SetSkinImagesMenu(Menu);
      } else {
        AsSpeed->SetUseImagesMenuImage(UseImage);
        AsSpeed->SetSkinImagesMenu(Menu);
      }
    };
    // Without UseImagesMenuImage the chosen image stays off the face.
    Bind(false);
    EXPECT_EQ(CountOf(C, ImageColors[0]), 0);
    Bind(true);
    EXPECT_GE(CountOf(C, ImageColors[0]), 12);
    // Another choice repaints the face through the menu's change hook.
    Menu->Choose(1);
    EXPECT_EQ(CountOf(C, ImageColors[0]), 0);
    EXPECT_GE(CountOf(C, ImageColors[1]), 12);
    Menu->Selected = 0;
  }
}

TEST_F(TImagesMenuButtonTest, NeitherSideKeepsAFreedOther) {
  auto* B = NewControl<TbsSkinMenuButton>(Form, "Button", 20, 20);
  B->SetSkinImagesMenu(Menu);
  PressAt(B, 20, 12);
  ASSERT_TRUE(Menu->ChangeHook);
  ASSERT_TRUE(Menu->CloseHook);
  delete B;
  // A freed button's hooks are gone: closing the palette now calls nothing.
  EXPECT_FALSE(Menu->ChangeHook);
  EXPECT_FALSE(Menu->CloseHook);
  Menu->Choose(1);

  auto* Other = NewControl<TbsSkinMenuSpeedButton>(Form, "Speed", 20, 20);
  Other->SetSkinImagesMenu(Menu);
  delete Menu;
  EXPECT_EQ(Other->GetSkinImagesMenu(), nullptr);
  PressAt(Other, 10, 10);
  EXPECT_FALSE(Other->MenuPartActive);
}

}  // namespace
