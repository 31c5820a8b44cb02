// Menu buttons and menu speed buttons: where a press opens the menu, the state while it is open
// and after it closed, the keys of the menu button, and the pressed menu zone drawn from the
// down picture of a synthetic skin.
#include <string>
#include <vector>

#include "platform/classes/Menus.h"
#include "skin/controls/bsSkinCtrls.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/skin/controls/SyntheticSkin.h"

namespace {

using namespace SkinTesting;
using namespace SyntheticSkin;

// The menus dropped, instead of running them.
struct TMenuButtonDrop {
  // The pointers are borrowed, not owned; entries left from a finished test are dropped in the
  // next SetUp before anything reads them.
  TPopupMenu* Menu;
  TControl* Control;
  TRect R;
};
// Global because the hook is a plain function with no access to the fixture.
std::vector<TMenuButtonDrop> MenuButtonDrops;

// Stands in for running the menu, so a press returns at once and the button stays in its open
// state until the test itself sends WM_MENUCLOSED_SKIN.
void RecordMenuButtonDrop(TPopupMenu* Menu, TControl* Control, const TRect& R, bool) {
  MenuButtonDrops.push_back({Menu, Control, R});
}

// Gives each test a shown form with a popup menu on it and the recording hook in place. A test
// attaches the menu to its button itself, so the case without a menu needs no other fixture.
class TSkinnedMenuTest : public TSkinTest {
 protected:
  void SetUp() override {
    TSkinTest::SetUp();
    MenuButtonDrops.clear();
    SetPopupUnderRectHook(&RecordMenuButtonDrop);
    Form = NewForm("Form");
    Form->Show();
    Menu = new TPopupMenu(Form);
    Pump();
  }
  // The hook outlives the fixture, so it is taken out here; otherwise later tests would record
  // drops instead of opening menus.
  void TearDown() override {
    SetPopupUnderRectHook(nullptr);
    TSkinTest::TearDown();
  }
  // X and Y are relative to the control. The queue is pumped between press and release, so the
  // button has handled the press, and perhaps dropped its menu, before the release arrives.
  void PressAt(TControl* C, Integer X, Integer Y) {
    MoveAt(C, X, Y);
    ScriptButton(true);
    Pump();
    ScriptButton(false);
    Pump();
  }
  TForm* Form = nullptr;
  TPopupMenu* Menu = nullptr;
  // Take hands over the lines and empties the log, so each check sees just the events since the
  // previous Take.
  TEventLog Log;
};

TEST_F(TSkinnedMenuTest, WithoutAMenuTheMenuButtonIsAPlainButton) {
  auto* B = NewControl<TbsSkinMenuButton>(Form, "Menu", 20, 20);
  B->OnClick = TNotifyEvent(&Log, &TEventLog::Click);
  // With a menu and track mode, x = 70 would lie in the drop zone of this button; without them it
  // counts as part of the plain button.
  EXPECT_FALSE(B->InMenuPart(70, 10));
  PressAt(B, 30, 12);
  EXPECT_TRUE(MenuButtonDrops.empty());
  EXPECT_EQ(Log.Take(), TLines{"Click Menu"});
}

TEST_F(TSkinnedMenuTest, InTrackModeOnlyTheRightmost15PixelsDropTheMenu) {
  auto* B = NewControl<TbsSkinMenuButton>(Form, "Menu", 20, 20);
  B->SetSkinPopupMenu(Menu);
  B->SetTrackButtonMode(true);
  B->OnClick = TNotifyEvent(&Log, &TEventLog::Click);
  B->OnHideTrackMenu = TNotifyEvent(&Log, &TEventLog::Change);
  // The button is 75 wide, so the zone starts at 75 - 15 = 60: x = 59 is still the body, x = 60
  // the first column of the zone.
  EXPECT_FALSE(B->InMenuPart(59, 10));
  EXPECT_TRUE(B->InMenuPart(60, 10));
  PressAt(B, 30, 12);
  EXPECT_TRUE(MenuButtonDrops.empty());
  EXPECT_EQ(Log.Take(), TLines{"Click Menu"});

  PressAt(B, 68, 12);
  ASSERT_EQ(MenuButtonDrops.size(), 1u);
  EXPECT_EQ(MenuButtonDrops[0].Control, B);
  // The rectangle handed over is that of the whole button, not of the 15-pixel zone.
  EXPECT_EQ(MenuButtonDrops[0].R, ScreenRectOf(B));
  // Open: down, and the release was ignored.
  EXPECT_TRUE(B->MenuPartActive);
  EXPECT_TRUE(B->GetDown());
  EXPECT_TRUE(Log.Take().empty());
  // No real menu runs under the hook, so the closing message is sent by hand. It releases the
  // button and fires OnHideTrackMenu, which the log records as "Change".
  B->Perform(WM_MENUCLOSED_SKIN, 0, 0);
  EXPECT_FALSE(B->MenuPartActive);
  EXPECT_FALSE(B->GetDown());
  EXPECT_EQ(Log.Take(), TLines{"Change Menu"});
}

TEST_F(TSkinnedMenuTest, SpaceOnAMenuButtonWithoutMenuClicksOnlyOnRelease) {
  auto* B = NewControl<TbsSkinMenuButton>(Form, "Menu", 20, 20);
  B->OnClick = TNotifyEvent(&Log, &TEventLog::Click);
  B->SetFocus();
  Pump();
  B->Perform(WM_KEYDOWN, VK_SPACE, 0);
  // Without a menu the key press alone neither shows the button down nor clicks; the click comes
  // with WM_KEYUP.
  EXPECT_FALSE(B->GetDown());
  EXPECT_TRUE(Log.Take().empty());
  B->Perform(WM_KEYUP, VK_SPACE, 0);
  EXPECT_EQ(Log.Take(), TLines{"Click Menu"});
  // With a menu, space drops it at once.
  B->SetSkinPopupMenu(Menu);
  B->Perform(WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(MenuButtonDrops.size(), 1u);
  EXPECT_TRUE(B->MenuPartActive);
}

TEST_F(TSkinnedMenuTest, AMenuSpeedButtonStaysDownUntilItsMenuCloses) {
  auto* B = NewControl<TbsSkinMenuSpeedButton>(Form, "Tool", 20, 20);
  B->SetSkinPopupMenu(Menu);
  B->OnShowTrackMenu = TNotifyEvent(&Log, &TEventLog::Change);
  // Track mode is off here, so a press near the top-left corner drops the menu too, not just one
  // in a zone at the edge.
  PressAt(B, 5, 5);
  EXPECT_EQ(MenuButtonDrops.size(), 1u);
  EXPECT_EQ(Log.Take(), TLines{"Change Tool"});
  EXPECT_TRUE(B->GetDown());
  B->Perform(WM_MENUCLOSED_SKIN, 0, 0);
  EXPECT_FALSE(B->GetDown());
  // The pointer still rests at (5, 5) on the button, so it is the closing message that clears the
  // hover state, not a mouse move.
  EXPECT_FALSE(B->MouseIn);
  EXPECT_FALSE(B->MenuPartActive);
}

TEST_F(TSkinnedMenuTest, TheMenuZoneOfTheNewStyleLiesAtTheBottom) {
  auto* B = NewControl<TbsSkinMenuSpeedButton>(Form, "Tool", 20, 20);
  B->SetBounds(20, 20, 40, 50);
  B->SetNewStyle(true);
  EXPECT_EQ(B->GetSkinDataName(), "resizetoolbutton");
  // Turning the new style off does not bring the earlier skin data name back.
  B->SetNewStyle(false);
  EXPECT_EQ(B->GetSkinDataName(), "resizetoolbutton");
  B->SetNewStyle(true);
  B->SetTrackPosition(bstpBottom);
  // The zone spans the full width and the lowest 15 pixels: 50 - 15 = 35. Hence y = 30 below
  // misses it and y = 40 hits it.
  EXPECT_EQ(B->GetTrackButtonRect(), Rect(0, 35, 40, 50));
  B->SetSkinPopupMenu(Menu);
  B->SetTrackButtonMode(true);
  EXPECT_FALSE(B->InMenuPart(20, 30));
  EXPECT_TRUE(B->InMenuPart(20, 40));
}

TEST_F(TSkinnedMenuTest, AnOpenTrackMenuDrawsTheBodyActiveAndTheZoneDown) {
  auto* Skin = NewSkin(Form);
  Skin->SkinControls.push_back(NewButtonPart("resizebutton"));
  // The first button stays on the form while the second is tested, so the two sit at different
  // heights, 20 and 60.
  for (bool Windowed : {true, false}) {
    TControl* C = nullptr;
    if (Windowed) {
      auto* B = NewControl<TbsSkinMenuButton>(Form, "Menu", 20, 20);
      B->SetSkinDataName("resizebutton");
      B->SetSkinPopupMenu(Menu);
      B->SetTrackButtonMode(true);
      B->SetSkinData(Skin);
      C = B;
    } else {
      auto* B = NewControl<TbsSkinMenuSpeedButton>(Form, "Tool", 20, 60);
      B->SetBounds(20, 60, 60, 25);
      B->SetSkinDataName("resizebutton");
      B->SetSkinPopupMenu(Menu);
      B->SetTrackButtonMode(true);
      B->SetSkinData(Skin);
      C = B;
    }
    const Integer W = C->GetWidth();
    // W - 5 lies within the last 15 columns, so this press opens the menu instead of clicking.
    PressAt(C, W - 5, 12);
    // With the pointer away from both buttons, the active body cannot come from hovering.
    MoveAt(Form, 350, 250);
    EXPECT_EQ(PixelAt(C, 10, 4), ScreenColor(StateColors[1])) << Windowed;
    EXPECT_EQ(PixelAt(C, W - 8, 4), ScreenColor(StateColors[2])) << Windowed;
    // Each piece keeps the frame of its own picture.
    EXPECT_EQ(PixelAt(C, W - 16, 12), ScreenColor(ButtonFrame)) << Windowed;
    // The body ends at W - 16 and the zone begins at W - 15. For W = 60 the two checks read
    // columns 44 and 46, one on each side of the seam.
    EXPECT_EQ(PixelAt(C, W - 14, 12), ScreenColor(ButtonFrame)) << Windowed;
    // Closed: the zone is up again; the push button keeps the focus of the press and looks active.
    C->Perform(WM_MENUCLOSED_SKIN, 0, 0);
    EXPECT_EQ(PixelAt(C, W - 8, 4), ScreenColor(StateColors[Windowed ? 1 : 0])) << Windowed;
  }
}

// No skin data is set on either button, so the expected colours are the fixed face colours rather
// than those of a skin picture.
TEST_F(TSkinnedMenuTest, WithoutAPartAnOpenTrackMenuShowsTheBodyHotAndTheZoneDown) {
  auto* Push = NewControl<TbsSkinMenuButton>(Form, "Menu", 20, 20);
  auto* Tool = NewControl<TbsSkinMenuSpeedButton>(Form, "Tool", 20, 60);
  Tool->SetBounds(20, 60, 60, 25);
  for (TControl* C : {static_cast<TControl*>(Push), static_cast<TControl*>(Tool)}) {
    // The setters are called through the concrete types, so each control passes exactly one of the
    // two casts. The comma keeps both calls under the one if.
    if (auto* B = dynamic_cast<TbsSkinMenuButton*>(C)) B->SetSkinPopupMenu(Menu), B->SetTrackButtonMode(true);
    if (auto* B = dynamic_cast<TbsSkinMenuSpeedButton*>(C))
      B->SetSkinPopupMenu(Menu), B->SetTrackButtonMode(true);
    const Integer W = C->GetWidth();
    PressAt(C, W - 5, 12);
    MoveAt(Form, 350, 250);
    EXPECT_EQ(PixelAt(C, 5, 4), ScreenColor(bsHotFaceColor)) << C->GetName();
    EXPECT_EQ(PixelAt(C, W - 3, 4), ScreenColor(bsDownFaceColor)) << C->GetName();
    // Closes this menu before the loop presses the next button.
    C->Perform(WM_MENUCLOSED_SKIN, 0, 0);
  }
}

TEST_F(TSkinnedMenuTest, ANewStylePartWithAPictureIndexBelowMinusOneDrawsThePlainFace) {
  auto* Skin = NewSkin(Form);
  Skin->SkinControls.push_back(NewButtonPart("resizetoolbutton"));
  // Changes the part held by the skin itself, before the button is given that skin.
  PartOf<TbsDataSkinButtonControl>(Skin, "resizetoolbutton")->PictureIndex = -7;
  auto* B = NewControl<TbsSkinMenuSpeedButton>(Form, "Tool", 20, 20);
  B->SetBounds(20, 20, 40, 30);
  B->SetNewStyle(true);
  B->SetSkinData(Skin);
  // Even with the pointer over the button, the face expected below is the plain one, not a hot
  // one.
  MoveAt(B, 5, 5);
  EXPECT_EQ(PixelAt(B, 3, 3), ScreenColor(clBtnFace));
}

}  // namespace
