// Menu items, short-cuts, main menus and popup menus.
#include "FormsTestSupport.h"
#include "platform/classes/Menus.h"
#include "platform/user/Menus.h"
#include "platform/user/Windows.h"

namespace {

// Clicks, popups and changes share one list in the order they come. A change without a source item
// is logged as "root", and a rebuild is marked at the end of its line.
struct TMenuLog {
  std::vector<std::string> Lines;
  void Click(TObject* Sender) { Lines.push_back("Click " + NameOf(Sender)); }
  void Popup(TObject* Sender) { Lines.push_back("Popup " + NameOf(Sender)); }
  void Change(TObject*, TMenuItem* Source, bool Rebuild) {
    Lines.push_back(std::string("Change ") + (Source != nullptr ? Source->GetName() : "root") +
                    (Rebuild ? " rebuild" : ""));
  }
};

// The Owner frees the item, while Parent only decides where it hangs. With a null Parent the item
// stays outside any menu until a test inserts it. Without a Log its clicks are not recorded.
TMenuItem* NewItem(TComponent* Owner, TMenuItem* Parent, const std::string& Name, const std::string& Caption,
                   TMenuLog* Log = nullptr) {
  auto* Item = new TMenuItem(Owner);
  Item->SetName(Name);
  Item->SetCaption(Caption);
  if (Log != nullptr) Item->OnClick = TNotifyEvent(Log, &TMenuLog::Click);
  // The item is added last, with its name and caption already set, so a change that the menu logs
  // for it can show its name.
  if (Parent != nullptr) Parent->Add(Item);
  return Item;
}

}  // namespace

TEST(ShortCuts, TextOfShortCutsAndBack) {
  struct TCase {
    TShortCut Value;
    const char* Text;
  };
  const TCase Cases[] = {
      {ShortCut('S', {ssCtrl}), "Ctrl+S"},
      {ShortCut(VK_F1, {ssShift, ssCtrl}), "Shift+Ctrl+F1"},
      {ShortCut('Z', {ssCtrl, ssAlt}), "Ctrl+Alt+Z"},
      {ShortCut('0', {ssAlt}), "Alt+0"},
      {VK_DELETE, "Del"},
      {ShortCut(VK_INSERT, {ssShift}), "Shift+Ins"},
      {VK_RETURN, "Enter"},
      {VK_ESCAPE, "Esc"},
      {VK_BACK, "BkSp"},
      {VK_TAB, "Tab"},
      {VK_SPACE, "Space"},
      {VK_PRIOR, "PgUp"},
      {VK_NEXT, "PgDn"},
      {VK_END, "End"},
      {VK_HOME, "Home"},
      {VK_LEFT, "Left"},
      {VK_UP, "Up"},
      {VK_RIGHT, "Right"},
      {VK_DOWN, "Down"},
      {VK_F12, "F12"},
      {VK_F24, "F24"},
      {ShortCut(VK_OEM_PLUS, {ssCtrl}), "Ctrl+="},
      {ShortCut(VK_ADD, {ssCtrl}), "Ctrl+Num +"},
  };
  // Each row is checked in both directions, so the table holds only texts that lead back to the
  // same key. The modifiers are written in the fixed order Shift, Ctrl, Alt.
  for (const TCase& C : Cases) {
    EXPECT_EQ(ShortCutToText(C.Value), C.Text);
    EXPECT_EQ(TextToShortCut(C.Text), C.Value) << C.Text;
  }
  // The numeric pad's digits read like the digits; unnamed keys have no text.
  EXPECT_EQ(ShortCutToText(VK_NUMPAD5), "5");
  EXPECT_EQ(ShortCutToText(ShortCut(0x07, {ssCtrl})), "");
  // Reading is looser than writing: '^' stands for Ctrl, and neither the case nor the order of the
  // modifiers matters.
  EXPECT_EQ(TextToShortCut("^s"), ShortCut('S', {ssCtrl}));
  EXPECT_EQ(TextToShortCut("alt+shift+f4"), ShortCut(VK_F4, {ssShift, ssAlt}));
  // Modifiers without a key are no short-cut, and an unknown key name gives scNone instead of an
  // error.
  EXPECT_EQ(TextToShortCut("Ctrl+"), scNone);
  EXPECT_EQ(TextToShortCut("Bogus"), scNone);
  Word Key;
  TShiftState Shift;
  // Splits the combined value into the bare key and the set of modifiers, both handed back through
  // the arguments.
  ShortCutToKey(ShortCut(VK_F1, {ssShift, ssCtrl}), Key, Shift);
  EXPECT_EQ(Key, VK_F1);
  EXPECT_TRUE(Shift == TShiftState({ssShift, ssCtrl}));
}

TEST(ShortCuts, HotkeysOfCaptions) {
  EXPECT_EQ(StripHotkey("&Open..."), "Open...");
  // A doubled ampersand stands for one shown ampersand and marks no hotkey, so the mark here is
  // the one before 'x'.
  EXPECT_EQ(StripHotkey("Save && E&xit"), "Save & Exit");
  // The hotkey comes back in upper case, whatever the caption has, and as an empty text when there
  // is none.
  EXPECT_EQ(GetHotkey("Save && E&xit"), "X");
  EXPECT_EQ(GetHotkey("No hotkey"), "");
  EXPECT_TRUE(IsAccel('O', "&Open"));
  EXPECT_FALSE(IsAccel('P', "&Open"));
}

// Checking a radio item unchecks the other radio items with its group index among the same
// parent's items. Both conditions are tried: Other has another index, while Plain shares Other's
// index but is not a radio item.
TEST(MenuItems, RadioItemsOfAGroupUncheckEachOther) {
  TComponent Owner(nullptr);
  auto* Root = NewItem(&Owner, nullptr, "Root", "");
  auto* Small = NewItem(&Owner, Root, "Small", "&Small");
  auto* Large = NewItem(&Owner, Root, "Large", "&Large");
  auto* Other = NewItem(&Owner, Root, "Other", "Other");
  auto* Plain = NewItem(&Owner, Root, "Plain", "Plain");
  for (TMenuItem* I : {Small, Large, Other}) I->SetRadioItem(true);
  // The indexes are given from front to back, 1, 1, 2, 2, so none is set below the one before it.
  Small->SetGroupIndex(1);
  Large->SetGroupIndex(1);
  Other->SetGroupIndex(2);
  Plain->SetGroupIndex(2);
  Small->SetChecked(true);
  Other->SetChecked(true);
  Plain->SetChecked(true);
  // Only Small shares both the group and the radio style with Large, so it alone loses its check.
  Large->SetChecked(true);
  EXPECT_FALSE(Small->GetChecked());
  EXPECT_TRUE(Large->GetChecked());
  EXPECT_TRUE(Other->GetChecked());  // another group
  EXPECT_TRUE(Plain->GetChecked());  // not a radio item
  // AutoCheck radio items check themselves when clicked.
  Small->SetAutoCheck(true);
  // Click goes through the item's own handling, where AutoCheck sets the check and the group rule
  // then unchecks Large.
  Small->Click();
  EXPECT_TRUE(Small->GetChecked());
  EXPECT_FALSE(Large->GetChecked());
  // Group indexes never fall along the list.
  EXPECT_THROW(Plain->SetGroupIndex(0), EMenuError);
  // Raising the first item to 3 lifts the later items that lie below it, so Plain goes from 2 to 3
  // without being touched.
  Small->SetGroupIndex(3);
  EXPECT_EQ(Plain->GetGroupIndex(), 3);
}

TEST(MenuItems, TreeOperationsAndErrors) {
  TComponent Owner(nullptr);
  auto* Root = NewItem(&Owner, nullptr, "Root", "");
  auto* Open = NewItem(&Owner, Root, "Open", "&Open...");
  auto* Line = NewItem(&Owner, Root, "Line", "-");
  // Exit has an owner but no parent yet, so Insert can place it between Open and Line.
  auto* Exit = NewItem(&Owner, nullptr, "Exit", "E&xit");
  Root->Insert(1, Exit);
  EXPECT_EQ(Root->IndexOf(Exit), 1);
  // Find ignores the case and the hotkey mark, so "open..." matches "&Open...".
  EXPECT_EQ(Root->Find("open..."), Open);
  EXPECT_EQ(Root->Find("Exit"), Exit);
  EXPECT_TRUE(Line->IsLine());
  EXPECT_EQ(Exit->GetParent(), Root);
  // An item that already has a parent cannot be added again, not even to the same parent.
  EXPECT_THROW(Root->Add(Exit), EMenuError);
  // Index 9 lies past the end of the three items. The refused item still belongs to Owner, which
  // frees it.
  EXPECT_THROW(Root->Insert(9, NewItem(&Owner, nullptr, "Far", "Far")), EMenuError);
  EXPECT_THROW(Root->GetItem(3), EMenuError);
  // Remove takes only the item's own children; Exit belongs to Root.
  EXPECT_THROW(Open->Remove(Exit), EMenuError);
  // Moves Exit within its parent: Open, Exit, Line becomes Exit, Open, Line.
  Exit->SetMenuIndex(0);
  EXPECT_EQ(Root->GetItem(0), Exit);
  // Delete frees the item as well as taking it out, so Exit must not be used from here on. The
  // owner no longer finds it.
  Root->Delete(0);  // deletes Exit
  EXPECT_EQ(Root->GetCount(), 2);
  EXPECT_EQ(Owner.FindComponent("Exit"), nullptr);
  // Commands are unique while the items live.
  EXPECT_NE(Open->GetCommand(), Line->GetCommand());
  EXPECT_NE(Root->GetCommand(), Open->GetCommand());
}

// Captions in order; "(x)" is an invisible item. The result lists what stays visible.
TEST(MenuItems, RethinkLinesHidesTheLinesNobodyNeeds) {
  // A line stays only between two visible items, and only one of several in a row. In the first
  // case the leading line, one of the two neighbours and the trailing line go, which leaves "A -
  // B".
  const struct {
    std::vector<std::string> Items;
    std::string Shown;
    bool Changed;
  } Cases[] = {
      {{"-", "A", "-", "-", "(x)", "B", "-"}, "A - B", true},
      {{"A", "-", "(x)", "-", "B"}, "A - B", true},
      {{"A", "-", "B", "-", "C"}, "A - B - C", false},
      {{"-", "-"}, "", true},
      {{"A", "-", "(x)"}, "A", true},
      {{"(x)", "-", "A"}, "A", true},
  };
  for (const auto& C : Cases) {
    TMenu Menu(nullptr);
    for (const std::string& Caption : C.Items) {
      auto* Item = new TMenuItem(&Menu);
      // The marker is not kept as the caption, so should a hidden item wrongly show, the joined
      // text would contain "x".
      Item->SetCaption(Caption == "(x)" ? "x" : Caption);
      Item->SetVisible(Caption != "(x)");
      Menu.GetItems()->Add(Item);
    }
    // The result tells whether any line's visibility changed, so it is false for the case whose
    // lines are all needed.
    EXPECT_EQ(Menu.GetItems()->RethinkLines(), C.Changed) << C.Shown;
    std::string Shown;
    // Lines are hidden, not removed, so the loop goes over all the items and joins the captions of
    // the visible ones.
    for (Integer I = 0; I < Menu.GetItems()->GetCount(); ++I) {
      TMenuItem* Item = Menu.GetItems()->GetItem(I);
      if (Item->GetVisible()) Shown += (Shown.empty() ? "" : " ") + Item->GetCaption();
    }
    EXPECT_EQ(Shown, C.Shown);
    EXPECT_FALSE(Menu.GetItems()->RethinkLines()) << "a second pass changes nothing";
  }
  // A hidden line comes back once it separates again.
  TMenu Menu(nullptr);
  EXPECT_EQ(Menu.GetAutoLineReduction(), maAutomatic);
  for (const char* Caption : {"A", "-", "B"}) {
    auto* Item = new TMenuItem(&Menu);
    Item->SetCaption(Caption);
    Menu.GetItems()->Add(Item);
  }
  // With B hidden the line ends the menu and separates nothing, so the next pass hides it.
  Menu.GetItems()->GetItem(2)->SetVisible(false);
  Menu.GetItems()->RethinkLines();
  EXPECT_FALSE(Menu.GetItems()->GetItem(1)->GetVisible());
  Menu.GetItems()->GetItem(2)->SetVisible(true);
  // The true result shows that making B visible did not bring the line back by itself; this pass
  // did.
  EXPECT_TRUE(Menu.GetItems()->RethinkLines());
  EXPECT_TRUE(Menu.GetItems()->GetItem(1)->GetVisible());
}

TEST(MenuItems, NativeMenuFollowsTheItems) {
  // The owner is held by pointer so that the test can free the menu and its items before its end
  // and still run the loop afterwards.
  auto Owner = std::make_unique<TComponent>(nullptr);
  auto* Menu = new TPopupMenu(Owner.get());
  auto* Open = NewItem(Owner.get(), Menu->GetItems(), "Open", "&Open");
  auto* Hidden = NewItem(Owner.get(), Menu->GetItems(), "Hidden", "Hidden");
  auto* Save = NewItem(Owner.get(), Menu->GetItems(), "Save", "&Save");
  // Hidden before the native menu exists, so the item is left out when the handle is first asked
  // for, and the count is 2.
  Hidden->SetVisible(false);
  Save->SetShortCut(ShortCut('S', {ssCtrl}));
  const HMENU Handle = Menu->GetHandle();
  ASSERT_NE(Handle, nullptr);
  EXPECT_EQ(GetMenuItemCount(Handle), 2);
  // The native text carries the short-cut after a tab, while the caption itself does not contain
  // it.
  EXPECT_EQ(GetMenuStringText(Handle, Save->GetCommand(), MF_BYCOMMAND), "&Save\tCtrl+S");
  // From here on the native menu already exists, so each change of an item must reach it without
  // the handle being asked for again.
  Open->SetEnabled(false);
  Open->SetChecked(true);
  const UINT State = GetMenuState(Handle, Open->GetCommand(), MF_BYCOMMAND);
  EXPECT_NE(State & MF_GRAYED, 0u);
  EXPECT_NE(State & MF_CHECKED, 0u);
  // The item returns to its own place between Open and Save, so Save is now at native position 2,
  // which the submenu check below relies on.
  Hidden->SetVisible(true);
  EXPECT_EQ(GetMenuItemCount(Handle), 3);
  // The first child turns Save from a command into a submenu with its own handle.
  auto* Sub = NewItem(Owner.get(), Save, "Sub", "Sub");
  EXPECT_EQ(GetSubMenu(Handle, 2), Save->GetHandle());
  // FindItem takes one number and reads it by the kind given: a submenu's handle, a short-cut or a
  // command.
  EXPECT_EQ(Menu->FindItem(reinterpret_cast<UINT_PTR>(Save->GetHandle()), fkHandle), Save);
  EXPECT_EQ(Menu->FindItem(ShortCut('S', {ssCtrl}), fkShortCut), Save);
  EXPECT_EQ(Menu->FindItem(Sub->GetCommand(), fkCommand), Sub);
  // The popup menus' window goes with the last of them; the loop frees it.
  Owner.reset();
  RunUntilIdle();
}

TEST_F(TFormsTest, MainMenuCommandsAndShortCutsClickItems) {
  TMenuLog Log;
  TForm* Form = NewForm("Form");
  auto* Menu = new TMainMenu(Form);
  Menu->SetName("MainMenu");
  // The change handler is set before the items are made, so building the menu fills the log too;
  // it is cleared before the compared part.
  Menu->OnChange = TMenuChangeEvent(&Log, &TMenuLog::Change);
  auto* File = NewItem(Form, Menu->GetItems(), "File", "&File", &Log);
  auto* Save = NewItem(Form, File, "Save", "&Save", &Log);
  Save->SetShortCut(ShortCut('S', {ssCtrl}));
  auto* Box = NewChild<TTestControl>(Form, "Box", Bounds(10, 10, 50, 20));
  (void)Box;
  Log.Lines.clear();
  Form->SetMenu(Menu);
  // Set before the window exists, the client height leaves room for the bar.
  Form->SetClientHeight(200);
  // The height is taken before the window exists and compared once it is shown, so making the real
  // menu bar must not change the form's size.
  const Integer HeightWithBar = Form->GetHeight();
  Form->Show();
  Pump();
  EXPECT_EQ(GetMenu(Form->GetHandle()), Menu->GetHandle());
  EXPECT_EQ(Form->GetClientHeight(), 200);
  EXPECT_EQ(Form->GetHeight(), HeightWithBar);

  // The command goes straight to its item, so it logs "Click Save" alone. The message is only
  // posted, so the pump is needed before the log can show it.
  PostMessage(Form->GetHandle(), WM_COMMAND, Save->GetCommand(), 0);
  Pump();
  // The short-cut goes through the form's key handling and finds Save inside File, so it logs two
  // clicks where the command logged one.
  ScriptKeyPress('S', "", {VK_CONTROL});
  Pump();
  // The short-cut clicks the items above first, as opening the menu would.
  EXPECT_EQ(Log.Lines, (TLines{"Click Save", "Click File", "Click Save"}));
  Log.Lines.clear();
  // A new caption is reported with the item as its source and without a rebuild.
  Save->SetCaption("Save &As");
  EXPECT_EQ(Log.Lines, (TLines{"Change Save"}));
  // A disabled item takes the short-cut without a click.
  Save->SetEnabled(false);
  Log.Lines.clear();
  ScriptKeyPress('S', "", {VK_CONTROL});
  Pump();
  // Only Save's own click is ruled out. The log need not be empty, as the items above may still be
  // clicked.
  EXPECT_TRUE(std::find(Log.Lines.begin(), Log.Lines.end(), "Click Save") == Log.Lines.end());
}

TEST_F(TFormsTest, PopupMenuOfAControlShowsOnRightClickAndRunsTheChosenItem) {
  TMenuLog Log;
  TForm* Form = NewForm("Form");
  auto* Box = NewChild<TTestControl>(Form, "Box", Bounds(10, 10, 100, 50));
  auto* Menu = new TPopupMenu(Form);
  Menu->SetName("Popup");
  // The menu is itself named Popup, so its line reads "Popup Popup": first the event, then the
  // sender.
  Menu->OnPopup = TNotifyEvent(&Log, &TMenuLog::Popup);
  NewItem(Form, Menu->GetItems(), "Cut", "Cu&t", &Log);
  NewItem(Form, Menu->GetItems(), "Copy", "&Copy", &Log);
  Box->SetPopupMenu(Menu);
  Form->Show();
  Pump();
  Integer Idle = 0;
  // The hook must be set before the click, as the menu runs its own loop inside Pump and the keys
  // have to be scripted from there.
  SetModalHook([&] {
    // In the menu loop: down to the second item and choose it.
    if (Idle++ == 0) {
      // The first Down selects Cut and the second Copy, which Return then chooses. The counter
      // keeps later calls of the hook from scripting the keys again.
      ScriptKeyPress(VK_DOWN);
      ScriptKeyPress(VK_DOWN);
      ScriptKeyPress(VK_RETURN);
    }
  });
  const TPoint P = At(Box, 5, 5);
  ScriptClick(P.X, P.Y, 1);
  Pump();
  Pump();
  EXPECT_EQ(Log.Lines, (TLines{"Popup Popup", "Click Copy"}));
  // The menu remembers the control it was opened for and the clicked point, and both can still be
  // read after it has closed.
  EXPECT_EQ(Menu->GetPopupComponent(), Box);
  EXPECT_EQ(Menu->GetPopupPoint(), P);

  // Without AutoPopup the right click does nothing.
  Log.Lines.clear();
  Menu->SetAutoPopup(false);
  ScriptClick(P.X, P.Y, 1);
  Pump();
  EXPECT_TRUE(Log.Lines.empty());
}

// A long operation pumps messages while the user opens a title of the menu bar with the mouse
// and presses Escape once: the menu closes and the operation goes on to its end.
TEST_F(TFormsTest, OneEscapeEndsAMenuOpenedWhileAnOperationPumps) {
  TMenuLog Log;
  TForm* Form = NewForm("Form");
  auto* Menu = new TMainMenu(Form);
  auto* File = NewItem(Form, Menu->GetItems(), "File", "&File", &Log);
  NewItem(Form, File, "Save", "&Save", &Log);
  Form->SetMenu(Menu);
  Form->Show();
  Pump();
  RECT Title;
  // Asks for the rectangle of the first title, so that the click below hits it whatever the font
  // and the frame measure.
  ASSERT_TRUE(GetMenuItemRect(Form->GetHandle(), Menu->GetHandle(), 0, &Title));
  // The menu loop running out of input means it waits for more: the operation is stuck.
  bool Stuck = false;
  // EndMenu closes a menu left waiting, so a failure shows in Stuck and the test does not hang.
  SetModalHook([&] {
    Stuck = true;
    EndMenu();
  });
  constexpr Integer Rounds = 50;
  Integer Done = 0;
  for (; Done < Rounds; ++Done) {
    // The input comes in the middle of the operation: ten rounds have run before it and the others
    // must still run after the menu has closed.
    if (Done == 10) {
      ScriptClick((Title.Left + Title.Right) / 2, (Title.Top + Title.Bottom) / 2);
      ScriptKeyPress(VK_ESCAPE);
    }
    // The test's clock moves by 10 a round, 500 in all, so time goes by for the menu without real
    // waiting.
    Clock.Advance(10);
    Application->ProcessMessages();
  }
  EXPECT_EQ(Done, Rounds);
  EXPECT_FALSE(Stuck);
  // Opening the title clicks File once. Save was never chosen, so it leaves no line.
  EXPECT_EQ(Log.Lines, TLines{"Click File"});
  // The title must not stay highlighted once its menu has closed.
  EXPECT_EQ(GetMenuState(Menu->GetHandle(), 0, MF_BYPOSITION) & MF_HILITE, 0u);
}
