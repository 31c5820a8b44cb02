// The application button and the ribbon's side of the application menu: where the menu opens,
// the Esc filter (added once while open, taken out by its identity), the order of what runs on
// closing, and the button's states and keys.
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Application.h"
#include "skin/form/SkinForm.h"
#include "skin/form/bsRibbon.h"
#include "skin/form/bsRibbonAppMenu.h"
#include "tests/skin/SkinTestSupport.h"

namespace {

using namespace SkinTesting;

// Stands for work still waiting in the queue. It is posted, not sent, because message filters see
// messages as they are taken from the queue; the Pending filter then logs it, and its place in Log
// tells when the queue was handled.
constexpr UINT WM_PENDING_TEST = WM_USER + 77;

// Joins a ribbon and an application menu on one form and writes their events into a single Log, so
// the order across both objects can be compared. Opening and closing go through the ribbon, by
// ShowAppMenu and HideAppMenu or by the button and keys. While the menu is open the ribbon keeps a
// message filter in Application, and the fixture's own two filters show that the others survive
// its removal.
class TAppButtonTest : public TSkinTest {
 public:
  // The handler looks at the menu while it runs, so a command that came too early logs a different
  // text and fails the comparison.
  void ItemClick(TObject*) { Log.push_back(Menu->GetVisible() ? "click while open" : "click"); }
  void MenuClose(TObject*) { Log.push_back("menu close"); }
  void HideMenu(TObject*) { Log.push_back("hide menu"); }
  void ShowMenu(TObject*) { Log.push_back("show menu"); }
  // The handled flag is left alone, so the message goes on to its window after being logged.
  void Pending(MSG& Msg, bool&) {
    if (Msg.message == WM_PENDING_TEST) Log.push_back("pending");
  }
  // Nothing to do here: what counts is whether this filter is still registered.
  void OtherFilter(MSG&, bool&) {}

 protected:
  void SetUp() override {
    TSkinTest::SetUp();
    Form = NewForm("Form", 50, 50, 600, 400);
    Form->Show();
    Ribbon = new TbsRibbon(Form);
    Ribbon->SetParent(Form);
    Menu = new TbsAppMenu(Form);
    Ribbon->SetAppMenu(Menu);
    Menu->OnShowMenu = TNotifyEvent(this, &TAppButtonTest::ShowMenu);
    Menu->OnHideMenu = TNotifyEvent(this, &TAppButtonTest::HideMenu);
    Ribbon->OnMenuClose = TNotifyEvent(this, &TAppButtonTest::MenuClose);
    Pump();
  }
  void TearDown() override {
    // The filters point to this fixture and must be gone before it is destroyed. Tests that added
    // neither also pass here, so removing an absent filter has to be harmless.
    Application->RemoveMessageFilter(TMessageEvent(this, &TAppButtonTest::Pending));
    Application->RemoveMessageFilter(TMessageEvent(this, &TAppButtonTest::OtherFilter));
    TSkinTest::TearDown();
  }
  // The item gets a handler and no page, which makes it a command: choosing it closes the menu and
  // runs the handler.
  TbsAppMenuItem* AddCommand() {
    TbsAppMenuItem* It = Menu->GetItems()->Add();
    It->OnClick = TNotifyEvent(this, &TAppButtonTest::ItemClick);
    return It;
  }
  void PressAppButton() { ClickAt(Ribbon->GetAppButton(), 10, 10); }

  TForm* Form = nullptr;
  TbsRibbon* Ribbon = nullptr;
  TbsAppMenu* Menu = nullptr;
  TLines Log;
};

TEST_F(TAppButtonTest, TheMenuCoversTheClientAreaUnderTheButton) {
  AddCommand();
  EXPECT_FALSE(Menu->GetVisible());
  PressAppButton();
  ASSERT_TRUE(Menu->GetVisible());
  EXPECT_EQ(Menu->GetParent(), Form);
  // The menu starts at 25, just under the tab strip. Its height of 377 takes it to 402, 2 pixels
  // past the client area's 400.
  EXPECT_EQ(Menu->GetBoundsRect(), Bounds(0, 25, 600, 377));
  EXPECT_EQ(Menu->GetItemIndex(), 0);
  EXPECT_TRUE(Menu->Focused());
  EXPECT_TRUE(Ribbon->GetAppButton()->GetDown());
  EXPECT_TRUE(Ribbon->GetAppButton()->HoldDown);
  // It follows the form's size.
  Form->SetClientWidth(700);
  EXPECT_EQ(Menu->GetWidth(), 700);
  EXPECT_EQ(Log, (TLines{"show menu"}));
}

TEST_F(TAppButtonTest, PressingTheButtonAgainClosesWithoutReopening) {
  PressAppButton();
  ASSERT_TRUE(Menu->GetVisible());
  Log.clear();
  PressAppButton();
  EXPECT_FALSE(Menu->GetVisible());
  EXPECT_FALSE(Ribbon->GetAppButton()->GetDown());
  EXPECT_FALSE(Ribbon->GetAppButton()->HoldDown);
  // The ribbon's event comes before the menu's. A "show menu" here would mean that the same press
  // had closed the menu and opened it again.
  EXPECT_EQ(Log, (TLines{"menu close", "hide menu"}));
}

TEST_F(TAppButtonTest, TheFilterIsAddedOnceAndTakenOutByItsIdentity) {
  // One filter goes in before the ribbon's and one after it, so the ribbon's sits in the middle.
  // Removing the last or the first entry instead of the matching one would take out one of these.
  Application->AddMessageFilter(TMessageEvent(this, &TAppButtonTest::Pending));
  Ribbon->ShowAppMenu();
  // The second call must not add the filter again, or the one removal on closing would leave a
  // copy behind.
  Ribbon->ShowAppMenu();
  EXPECT_TRUE(Ribbon->GetAppMessagesHooked());
  // A filter added while the menu is open stays after it closes.
  Application->AddMessageFilter(TMessageEvent(this, &TAppButtonTest::OtherFilter));
  Ribbon->HideAppMenu(nullptr);
  EXPECT_FALSE(Ribbon->GetAppMessagesHooked());
  EXPECT_TRUE(Application->HasMessageFilter(TMessageEvent(this, &TAppButtonTest::Pending)));
  EXPECT_TRUE(Application->HasMessageFilter(TMessageEvent(this, &TAppButtonTest::OtherFilter)));
  // Closed, Esc reaches the others again.
  Log.clear();
  PostMessage(Form->GetHandle(), WM_PENDING_TEST, 0, 0);
  Pump();
  EXPECT_EQ(Log, (TLines{"pending"}));
}

TEST_F(TAppButtonTest, ACommandRunsAfterTheMenuClosedAndWhatWaitedWasHandled) {
  TbsAppMenuItem* Item = AddCommand();
  Ribbon->ShowAppMenu();
  Application->AddMessageFilter(TMessageEvent(this, &TAppButtonTest::Pending));
  Log.clear();
  PostMessage(Form->GetHandle(), WM_PENDING_TEST, 0, 0);
  // There is no Pump between the post and this call, so "pending" can come first only if
  // HideAppMenu handles the queue itself before it runs the command.
  Ribbon->HideAppMenu(Item);
  EXPECT_EQ(Log, (TLines{"pending", "click", "menu close", "hide menu"}));
}

TEST_F(TAppButtonTest, EnterOnACommandItemClosesAndRuns) {
  AddCommand();
  PressAppButton();
  Log.clear();
  // Opening has already selected item 0, so Enter has a command to run without any arrow key.
  ScriptKeyPress(VK_RETURN);
  Pump();
  EXPECT_FALSE(Menu->GetVisible());
  EXPECT_EQ(Log, (TLines{"click", "menu close", "hide menu"}));
}

TEST_F(TAppButtonTest, EscClosesOnlyWhileTheSkinnedFormIsActive) {
  AddCommand();
  auto* SF = new TbsSkinForm(Form);
  Ribbon->FSkinForm = SF;
  PressAppButton();
  // Another form is active: the menu stays.
  TForm* Other = NewForm("Other", 700, 50, 200, 200);
  Other->Show();
  Pump();
  // If the first form were still active, the next check would say nothing about the filter's
  // condition.
  ASSERT_FALSE(Form->GetActive());
  ScriptKeyPress(VK_ESCAPE);
  Pump();
  EXPECT_TRUE(Menu->GetVisible());
  // The form is made active first, then the focus goes to the menu inside it; Esc is then sent
  // under the same conditions as a user's key.
  Form->SetFocus();
  Menu->SetFocus();
  Pump();
  ASSERT_TRUE(Form->GetActive());
  ScriptKeyPress(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(Menu->GetVisible());
  EXPECT_FALSE(Ribbon->GetAppMessagesHooked());
}

TEST_F(TAppButtonTest, TheGripResizesTheFormOnlyWithASkinnedForm) {
  Ribbon->ShowAppMenu();
  // The arguments are distances from the menu's lower right corner. WM_NCHITTEST carries screen
  // coordinates, hence the conversion.
  auto HitAt = [&](Integer FromRight, Integer FromBottom) {
    const TPoint P = Menu->ClientToScreen({Menu->GetWidth() - FromRight, Menu->GetHeight() - FromBottom});
    return SendMessage(Menu->GetHandle(), WM_NCHITTEST, 0, MAKELPARAM(P.X, P.Y));
  };
  EXPECT_NE(HitAt(3, 3), HTBOTTOMRIGHT);
  Ribbon->FSkinForm = new TbsSkinForm(Form);
  Pump();
  EXPECT_EQ(HitAt(3, 3), HTBOTTOMRIGHT);
  EXPECT_EQ(HitAt(10, 10), HTBOTTOMRIGHT);
  // The grip is 10 pixels wide: a distance of 10 still hits it and 11 does not, although 3 from
  // the bottom is well inside.
  EXPECT_NE(HitAt(11, 3), HTBOTTOMRIGHT);
}

TEST_F(TAppButtonTest, WithoutASkinnedFormEscLeavesTheMenuOpen) {
  AddCommand();
  PressAppButton();
  ScriptKeyPress(VK_ESCAPE);
  Pump();
  EXPECT_TRUE(Menu->GetVisible());
}

TEST_F(TAppButtonTest, AnEmptyMenuSelectsNothing) {
  PressAppButton();
  EXPECT_TRUE(Menu->GetVisible());
  // With no item to select the index stays -1, and Enter and Down must cope with that without
  // closing the menu.
  EXPECT_EQ(Menu->GetItemIndex(), -1);
  ScriptKeyPress(VK_RETURN);
  ScriptKeyPress(VK_DOWN);
  Pump();
  EXPECT_TRUE(Menu->GetVisible());
}

TEST_F(TAppButtonTest, TheSelectionSkipsADisabledFirstItem) {
  AddCommand()->SetEnabled(false);
  AddCommand();
  Ribbon->ShowAppMenu();
  EXPECT_EQ(Menu->GetItemIndex(), 1);
}

TEST_F(TAppButtonTest, TheButtonsKeys) {
  TbsAppButton* Button = Ribbon->GetAppButton();
  EXPECT_EQ(Button->Perform(WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
  Button->SetFocus();
  // Down opens on the press, while Enter opens on its release, and then only if the button also
  // saw the press. Closing with nullptr in between runs no command.
  Button->Perform(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_TRUE(Menu->GetVisible());
  Ribbon->HideAppMenu(nullptr);
  // The release of an Enter pressed elsewhere opens nothing.
  Button->SetFocus();
  Button->Perform(WM_KEYUP, VK_RETURN, 0);
  EXPECT_FALSE(Menu->GetVisible());
  Button->Perform(WM_KEYDOWN, VK_RETURN, 0);
  Button->Perform(WM_KEYUP, VK_RETURN, 0);
  EXPECT_TRUE(Menu->GetVisible());
  Ribbon->HideAppMenu(nullptr);
}

TEST_F(TAppButtonTest, WidthAndImageIndexKeepTheirLimits) {
  Ribbon->SetAppButtonWidth(30);
  // Widths under 54 are raised to it; 70 is accepted and passed on to the button itself. A
  // negative image index becomes 0 in both places.
  EXPECT_EQ(Ribbon->GetAppButtonWidth(), 54);
  Ribbon->SetAppButtonWidth(70);
  EXPECT_EQ(Ribbon->GetAppButton()->GetWidth(), 70);
  Ribbon->SetAppButtonImageIndex(-3);
  EXPECT_EQ(Ribbon->GetAppButtonImageIndex(), 0);
  EXPECT_EQ(Ribbon->GetAppButton()->GetImageIndex(), 0);
}

TEST_F(TAppButtonTest, TabsIgnoreClicksWhileTheMenuIsOpen) {
  auto* A = new TbsRibbonPage(Form);
  A->SetPageCaption("A");
  Ribbon->GetTabs()->Add()->SetPage(A);
  auto* B = new TbsRibbonPage(Form);
  B->SetPageCaption("B");
  Ribbon->GetTabs()->Add()->SetPage(B);
  A->FRibbon = B->FRibbon = Ribbon;
  Ribbon->SetTabIndex(0);
  Pump();
  const TRect TabB = Ribbon->GetTabs()->GetItem(1)->FTabRect;
  Ribbon->ShowAppMenu();
  // The strip's tabs end at 24 and the menu starts at 25, so the tab is not covered and the click
  // does reach the ribbon.
  ClickAt(Ribbon, TabB.Left + 5, 10);
  EXPECT_EQ(Ribbon->GetTabIndex(), 0);
}

TEST_F(TAppButtonTest, DestroyingTheRibbonWhileOpenTakesTheFilterOut) {
  Application->AddMessageFilter(TMessageEvent(this, &TAppButtonTest::Pending));
  Ribbon->ShowAppMenu();
  // A filter left behind would point to the deleted ribbon and be called for the next message. The
  // post and Pump afterwards make such a call happen if the filter is still there.
  delete Ribbon;
  Log.clear();
  PostMessage(Form->GetHandle(), WM_PENDING_TEST, 0, 0);
  Pump();
  EXPECT_EQ(Log, (TLines{"pending"}));
}

}  // namespace
