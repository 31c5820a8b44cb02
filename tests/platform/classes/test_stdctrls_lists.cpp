// List boxes and combo boxes.
#include "StdCtrlsTestSupport.h"

namespace {

// Records owner-draw calls as "Index Left,Top,Right,Bottom flags".
struct TDrawLog {
  TLines Lines;
  // Height of item 0; Measure adds the index, so that every item gets a different height.
  Integer Height = 20;
  void Draw(TWinControl*, Integer Index, TRect R, TOwnerDrawState State) {
    std::string S = std::to_string(Index) + " " + std::to_string(R.Left) + "," + std::to_string(R.Top) + "," +
                    std::to_string(R.Right) + "," + std::to_string(R.Bottom);
    // The flags are appended in a fixed order, each with a leading space, because the tests
    // compare whole lines or search for " edit".
    if (State.Contains(odSelected)) S += " selected";
    if (State.Contains(odFocused)) S += " focused";
    if (State.Contains(odComboBoxEdit)) S += " edit";
    Lines.push_back(S);
  }
  // Gives 20, 21 and 22 for the first three items. A list that used one height for all would then
  // put the third item in the wrong place.
  void Measure(TWinControl*, Integer Index, Integer& H) { H = Height + Index; }
};

// Builds the controls with their handlers attached to the shared Events log. Since one log takes
// all events of a combo, a test can check their order as well as their number.
class TListTest : public TStdCtrlsTest {
 protected:
  // The parameter hides the function of the same name, hence the :: in its default value.
  TListBox* NewList(TRect Bounds = ::Bounds(10, 10, 150, 100)) {
    auto* L = Add<TListBox>("List", Bounds);
    L->OnClick = TNotifyEvent(&Events, &TControlEvents::Click);
    return L;
  }
  TComboBox* NewCombo(TComboBoxStyle Style = csDropDown) {
    auto* C = Add<TComboBox>("Combo", Bounds(10, 10, 150, 21));
    // The style is set before the handlers are attached, so nothing it may fire reaches the log.
    C->SetStyle(Style);
    C->OnChange = TNotifyEvent(&Events, &TControlEvents::Change);
    C->OnSelect = TNotifyEvent(&Events, &TControlEvents::Select);
    C->OnClick = TNotifyEvent(&Events, &TControlEvents::Click);
    C->OnDropDown = TNotifyEvent(&Events, &TControlEvents::DropDown);
    C->OnCloseUp = TNotifyEvent(&Events, &TControlEvents::CloseUp);
    return C;
  }
};

}  // namespace

TEST_F(TListTest, ItemsAndItemIndexWithAndWithoutAWindow) {
  // Owned by the form but without a parent, so there is no window yet and the list itself must
  // hold items, objects and index.
  auto* List = new TListBox(Form);
  List->SetName("List");
  TStrings* Items = List->GetItems();
  Items->Add("one");
  Items->Add("two");
  Items->Insert(0, "zero");
  // The list serves as its own item object, simply a pointer that is easy to recognise later.
  Items->AddObject("three", List);
  List->SetItemIndex(2);
  EXPECT_FALSE(List->HandleAllocated());
  EXPECT_EQ(List->GetItemIndex(), 2);
  // An index the list does not hold is refused with or without a window.
  for (Integer Refused : {4, 99, -3}) List->SetItemIndex(Refused);
  EXPECT_EQ(List->GetItemIndex(), 2);

  List->SetBoundsRect(Bounds(10, 10, 150, 100));
  List->SetParent(Form);
  Pump();
  ASSERT_TRUE(List->HandleAllocated());
  // Asks the window directly, which shows that the kept items were handed over to it and not just
  // remembered by the control.
  EXPECT_EQ(SendMessage(List->GetHandle(), LB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(Items->GetCommaText(), "zero,one,two,three");
  EXPECT_EQ(Items->GetObjects(3), List);
  EXPECT_EQ(List->GetItemIndex(), 2);
  for (Integer Refused : {4, 99, -3}) List->SetItemIndex(Refused);
  EXPECT_EQ(List->GetItemIndex(), 2);
  // The search ignores case: "TWO" finds "two".
  EXPECT_EQ(Items->IndexOf("TWO"), 2);

  // Recreating the window (sorting) keeps items, objects and the selection.
  List->SetSorted(true);
  EXPECT_EQ(Items->GetCommaText(), "one,three,two,zero");
  EXPECT_EQ(Items->GetObjects(Items->IndexOf("three")), List);
  Items->Add("four");
  // "four" sorts before "one", so Add places it first and not at the end.
  EXPECT_EQ(Items->GetStrings(0), "four");

  Items->Delete(0);
  Items->SetStrings(0, "uno");  // sorted: goes to its place
  // Deleting "four" leaves one, three, two, zero. Replacing "one" by "uno" then moves that item
  // from index 0 to index 2.
  EXPECT_EQ(Items->GetCommaText(), "three,two,uno,zero");
  EXPECT_THROW(Items->GetStrings(9), EStringListError);
  List->Clear();
  EXPECT_EQ(Items->GetCount(), 0);
  // Clearing the items drops the selection as well.
  EXPECT_EQ(List->GetItemIndex(), -1);
}

TEST_F(TListTest, ClicksAndKeysSelectAndFireOnClickButTheSetterDoesNot) {
  TListBox* List = NewList();
  for (const char* S : {"a", "b", "c", "d"}) List->GetItems()->Add(S);
  Pump();
  // Row positions are computed from the real item height, which depends on the font.
  const Integer H = List->GetItemHeight();
  Events.Clear();
  List->SetItemIndex(1);
  EXPECT_TRUE(Events.Lines.empty());

  // The middle of the third row, index 2.
  ClickAt(List, 20, 2 * H + H / 2);
  EXPECT_EQ(List->GetItemIndex(), 2);
  EXPECT_EQ(Events.Lines, (TLines{"Click List"}));
  Press(VK_DOWN);
  EXPECT_EQ(List->GetItemIndex(), 3);
  EXPECT_EQ(Events.Lines.size(), 2u);

  // Positions and rectangles of items.
  EXPECT_EQ(List->ItemAtPos({20, H + 1}, true), 1);
  // At y = 90 the point is inside the list box but below its four rows. With true the answer is
  // -1, with false it is the item count, 4.
  EXPECT_EQ(List->ItemAtPos({20, 90}, true), -1);
  EXPECT_EQ(List->ItemAtPos({20, 90}, false), 4);
  EXPECT_EQ(List->ItemRect(1), Rect(0, H, List->GetClientWidth(), 2 * H));
  // The index equal to the count is accepted and gives the row after the last item.
  EXPECT_EQ(List->ItemRect(4), Rect(0, 4 * H, List->GetClientWidth(), 5 * H));
}

TEST_F(TListTest, MultiSelection) {
  TListBox* List = NewList();
  for (const char* S : {"a", "b", "c", "d"}) List->GetItems()->Add(S);
  // -1 means that the list is not a multi-selection one, as opposed to 0 for nothing selected.
  EXPECT_EQ(List->GetSelCount(), -1);
  List->SetMultiSelect(true);
  List->SetSelected(1, true);
  List->SetSelected(3, true);
  EXPECT_EQ(List->GetSelCount(), 2);
  EXPECT_TRUE(List->GetSelected(3));
  EXPECT_FALSE(List->GetSelected(2));
  // The selection survives a new window.
  List->SetExtendedSelect(false);
  EXPECT_EQ(List->GetSelCount(), 2);
  EXPECT_TRUE(List->GetSelected(1));
  // A bad index throws here, whereas SetItemIndex ignores it.
  EXPECT_THROW(List->GetSelected(7), EListError);
}

TEST_F(TListTest, OwnerDrawFixedGivesEachItemItsRectangle) {
  TListBox* List = NewList(Bounds(10, 10, 120, 100));
  TDrawLog Log;
  List->SetStyle(lbOwnerDrawFixed);
  List->SetItemHeight(18);
  List->OnDrawItem = TDrawItemEvent(&Log, &TDrawLog::Draw);
  for (const char* S : {"a", "b", "c"}) List->GetItems()->Add(S);
  List->SetItemIndex(1);
  Pump();
  // Drops what earlier painting logged, so that the comparison sees just the repaint asked for
  // below.
  Log.Lines.clear();
  List->Invalidate();
  Pump();
  const std::string W = std::to_string(List->GetClientWidth());
  // Each row starts at index * 18 and spans the client width. The second one is selected but not
  // focused, since the list never gets the focus.
  EXPECT_EQ(Log.Lines, (TLines{"0 0,0," + W + ",18", "1 0,18," + W + ",36 selected", "2 0,36," + W + ",54"}));
  EXPECT_EQ(List->GetItemHeight(), 18);
}

TEST_F(TListTest, OwnerDrawVariableAsksEachItemsHeight) {
  TListBox* List = NewList(Bounds(10, 10, 120, 120));
  TDrawLog Log;
  List->SetStyle(lbOwnerDrawVariable);
  // Must be attached before the items are added: Windows asks for the height of a variable item
  // when it is inserted.
  List->OnMeasureItem = TMeasureItemEvent(&Log, &TDrawLog::Measure);
  List->OnDrawItem = TDrawItemEvent(&Log, &TDrawLog::Draw);
  for (const char* S : {"a", "b", "c"}) List->GetItems()->Add(S);
  Pump();
  Log.Lines.clear();
  List->Invalidate();
  Pump();
  const std::string W = std::to_string(List->GetClientWidth());
  // The heights 20, 21 and 22 add up to the edges 20, 41 and 63.
  EXPECT_EQ(Log.Lines, (TLines{"0 0,0," + W + ",20", "1 0,20," + W + ",41", "2 0,41," + W + ",63"}));
  // 45 lies between 41 and 63, in the third item; with equal rows of 20 it would also be the
  // third, so the drawn rectangles above are the stricter check.
  EXPECT_EQ(List->ItemAtPos({5, 45}, true), 2);
}

TEST_F(TListTest, ComboPickByMouseFiresChangeAndSelectTheSetterNothing) {
  TComboBox* Combo = NewCombo(csDropDownList);
  for (const char* S : {"red", "green", "blue"}) Combo->GetItems()->Add(S);
  Pump();
  Events.Clear();
  Combo->SetItemIndex(1);
  EXPECT_EQ(Combo->GetText(), "green");
  EXPECT_TRUE(Events.Lines.empty());

  // Open the list with a click, pick the third item.
  ClickAt(Combo, Combo->GetWidth() - 5, 10);
  ASSERT_TRUE(Combo->GetDroppedDown());
  COMBOBOXINFO Info;
  GetComboBoxInfo(Combo->GetHandle(), &Info);
  RECT ItemR{0, 0, 0, 0};
  // The rectangle is relative to the drop-down list, a window of its own, so the point has to be
  // converted to screen coordinates before the click.
  SendMessage(Info.hwndList, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&ItemR));
  POINT P{ItemR.Left + 5, ItemR.Top + 2};
  ClientToScreen(Info.hwndList, &P);
  ScriptClick(P.X, P.Y);
  Pump();
  EXPECT_FALSE(Combo->GetDroppedDown());
  EXPECT_EQ(Combo->GetItemIndex(), 2);
  EXPECT_EQ(Combo->GetText(), "blue");
  // The order is part of the check: Click comes before Change and Select, and CloseUp is last.
  EXPECT_EQ(Events.Lines,
            (TLines{"DropDown Combo", "Click Combo", "Change Combo", "Select Combo", "CloseUp Combo"}));
}

TEST_F(TListTest, ComboEditTypingChangesAndStateIsKept) {
  TComboBox* Combo = NewCombo(csDropDown);
  // Empties the field first, so that the typed characters are the whole text.
  Combo->SetText("");
  for (const char* S : {"alpha", "beta"}) Combo->GetItems()->Add(S);
  Combo->SetFocus();
  Pump();
  Events.Clear();
  Type("xy");
  EXPECT_EQ(Combo->GetText(), "xy");
  EXPECT_EQ(Events.Lines, (TLines{"Change Combo", "Change Combo"}));
  // Down arrow on a closed drop-down combo selects the next item: a user change.
  Events.Clear();
  Press(VK_DOWN);
  // "xy" matches no item, so the index was -1 and the arrow moves to the first one.
  EXPECT_EQ(Combo->GetItemIndex(), 0);
  EXPECT_EQ(Combo->GetText(), "alpha");
  EXPECT_EQ(Events.Lines, (TLines{"Click Combo", "Change Combo", "Select Combo"}));

  // Items, index and text through a new window (style change).
  Combo->SetItemIndex(1);
  Combo->SetStyle(csSimple);
  EXPECT_EQ(Combo->GetItems()->GetCommaText(), "alpha,beta");
  EXPECT_EQ(Combo->GetItemIndex(), 1);
  EXPECT_EQ(Combo->GetText(), "beta");
  // This text is not among the items, so it can only survive the new window if it is kept apart
  // from the index.
  Combo->SetText("free text");
  Combo->SetStyle(csDropDown);
  EXPECT_EQ(Combo->GetText(), "free text");
  // The test never sets this count; 8 is the default.
  EXPECT_EQ(Combo->GetDropDownCount(), 8);
}

TEST_F(TListTest, OwnerDrawComboDrawsTheFieldAsEdit) {
  TComboBox* Combo = NewCombo(csOwnerDrawFixed);
  TDrawLog Log;
  Combo->SetItemHeight(20);
  Combo->OnDrawItem = TDrawItemEvent(&Log, &TDrawLog::Draw);
  for (const char* S : {"a", "b"}) Combo->GetItems()->Add(S);
  Combo->SetItemIndex(1);
  Pump();
  // Only the repaint that follows should be in the log, as its last entry is examined.
  Log.Lines.clear();
  Combo->Invalidate();
  Pump();
  // Stops the test here on an empty log, because back() on an empty vector is undefined.
  ASSERT_FALSE(Log.Lines.empty());
  EXPECT_NE(Log.Lines.back().find("1 "), std::string::npos);
  EXPECT_NE(Log.Lines.back().find(" edit"), std::string::npos);
  // The field is the item height plus the edge: 20 + 6.
  EXPECT_EQ(Combo->GetHeight(), 26);
}
