// The MDI tabs bar: tab widths, hidden tabs and their list, dragging a tab to a new place, the
// close buttons, pressing a minimized child's tab, and a part of the wrong kind.
#include "skin/controls/bsSkinCtrlsMenuButtons.h"
#include "tests/skin/data/SkinPayload.h"
#include "tests/skin/form/MDITestForm.h"

namespace {

using namespace SkinTesting;

class TMDITabsTest : public TMDITest {
 public:
  void Closing(TObject* Sender, TCloseAction& Action) {
    Closed.push_back(static_cast<TForm*>(Sender)->GetName());
    Action = caNone;
  }

 protected:
  TbsSkinMDITabsBar* Tabs() { return Frame->Tabs; }
  // Children Child1 .. ChildN on a bar 400 pixels wide, laid out.
  void MakeChildren(Integer N) {
    Frame->SetClientWidth(400);
    for (Integer I = 1; I <= N; ++I) NewChild("Child" + std::to_string(I));
    Tabs()->Repaint();
    Pump();
    ASSERT_EQ(Tabs()->GetWidth(), 400);
  }
  std::vector<std::string> Order() {
    std::vector<std::string> Names;
    for (Integer I = 0; I < Tabs()->GetTabCount(); ++I) Names.push_back(Tabs()->GetTab(I)->Child->GetName());
    return Names;
  }
  TPoint Centre(Integer I) {
    const TRect& R = Tabs()->GetTab(I)->TabRect;
    return At(Tabs(), (R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  }
  void Drag(TPoint From, TPoint To) {
    ScriptMoveTo(From.X, From.Y);
    Pump();
    ScriptButton(true);
    Pump();
    ScriptMoveTo((From.X + To.X) / 2, To.Y);
    Pump();
    ScriptMoveTo(To.X, To.Y);
    Pump();
    ScriptButton(false);
    Pump();
  }
  std::vector<std::string> Closed;
};

TEST_F(TMDITabsTest, TenChildrenShareTheBarAndTheLastTabReachesItsEdge) {
  MakeChildren(10);
  ASSERT_EQ(Tabs()->GetTabCount(), 10);
  EXPECT_EQ(Tabs()->GetHiddenCount(), 0);
  for (Integer I = 0; I < 9; ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(Tabs()->GetTab(I)->TabRect.Left, 15 + I * 38);
    EXPECT_EQ(Tabs()->GetTab(I)->TabRect.Width(), 38);
  }
  EXPECT_EQ(Tabs()->GetTab(9)->TabRect.Right, 400);
  // The list button at the left lists every child, the active one checked.
  ASSERT_NE(Tabs()->GetListButton(), nullptr);
  EXPECT_EQ(Tabs()->GetListButton()->GetWidth(), 15);
  EXPECT_EQ(Tabs()->GetHiddenListButton(), nullptr);
  Tabs()->FillListMenu();
  TMenuItem* List = Tabs()->GetListMenu()->GetItems();
  ASSERT_EQ(List->GetCount(), 10);
  EXPECT_EQ(List->GetItem(0)->GetName(), "Child1_BSFCHILDITEMBAR");
  EXPECT_TRUE(List->GetItem(9)->GetChecked());
  EXPECT_FALSE(List->GetItem(0)->GetChecked());
}

TEST_F(TMDITabsTest, AMinimumTabWidthHidesTabsBehindARightArrowList) {
  Tabs()->MinTabWidth = 80;
  MakeChildren(10);
  Tabs()->Repaint();
  Pump();
  EXPECT_EQ(Tabs()->GetHiddenCount(), 6);
  for (Integer I = 0; I < 10; ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(Tabs()->GetTab(I)->Visible, I < 4);
  }
  EXPECT_EQ(Tabs()->GetTab(3)->TabRect, Rect(15 + 3 * 80, 0, 15 + 4 * 80, Tabs()->GetTab(3)->TabRect.Bottom));
  TbsSkinMenuSpeedButton* Hidden = Tabs()->GetHiddenListButton();
  ASSERT_NE(Hidden, nullptr);
  EXPECT_EQ(Hidden->StandardArrowType, 2);
  EXPECT_EQ(Hidden->GetLeft() + Hidden->GetWidth(), 400);
  Tabs()->FillHiddenListMenu();
  TMenuItem* List = Tabs()->GetHiddenListMenu()->GetItems();
  ASSERT_EQ(List->GetCount(), 6);
  EXPECT_EQ(List->GetItem(0)->GetName(), "Child5_BSFCHILDITEMBARHIDE");
  EXPECT_TRUE(List->GetItem(5)->GetChecked());  // Child10 is active
  // Choosing a hidden child brings it forward.
  List->GetItem(0)->Click();
  Pump();
  EXPECT_EQ(Frame->GetActiveMDIChild()->GetName(), "Child5");
  // Fewer children: the arrow goes at the next paint.
  for (Integer I = 0; I < 6; ++I) Children.pop_back();
  Pump();
  Tabs()->Repaint();
  Pump();
  EXPECT_EQ(Tabs()->GetHiddenCount(), 0);
  EXPECT_EQ(Tabs()->GetHiddenListButton(), nullptr);
}

TEST_F(TMDITabsTest, DraggingATabDropsItWherePassedCentresSay) {
  MakeChildren(5);
  // The second tab right past the centre of the fourth lands at the fourth place.
  const TPoint From = Centre(1);
  const TRect& Fourth = Tabs()->GetTab(3)->TabRect;
  const Integer Offset = Fourth.Left + Fourth.Width() / 2 + 4 - Tabs()->GetTab(1)->TabRect.Right;
  Drag(From, Point(From.X + Offset, From.Y));
  EXPECT_EQ(Order(), (std::vector<std::string>{"Child1", "Child3", "Child4", "Child2", "Child5"}));
  // A drag that ends where it began moves nothing.
  const TPoint Here = Centre(2);
  ScriptMoveTo(Here.X, Here.Y);
  Pump();
  ScriptButton(true);
  Pump();
  ScriptMoveTo(Here.X + 20, Here.Y);
  Pump();
  ScriptMoveTo(Here.X, Here.Y);
  Pump();
  ScriptButton(false);
  Pump();
  EXPECT_EQ(Order(), (std::vector<std::string>{"Child1", "Child3", "Child4", "Child2", "Child5"}));
  // Dragging left: the first tab whose centre lies right of the dragged tab's left.
  const TPoint Last = Centre(4);
  Drag(Last, Point(At(Tabs(), Tabs()->GetTab(1)->TabRect.Left + 5, 0).X, Last.Y));
  EXPECT_EQ(Order(), (std::vector<std::string>{"Child1", "Child5", "Child3", "Child4", "Child2"}));
}

TEST_F(TMDITabsTest, TheCloseButtonClosesOnlyWhenReleasedOverIt) {
  Tabs()->ShowCloseButtons = true;
  MakeChildren(3);
  for (const auto& C : Children) C->OnClose = TCloseEvent(this, &TMDITabsTest::Closing);
  TbsMDITab* Tab = Tabs()->GetTab(0);
  const TRect Box = Tab->CloseButtonRect;
  ASSERT_EQ(Box.Width(), 14);
  const TPoint OnBox = At(Tabs(), Tab->TabRect.Left + Box.Left + 7, Tab->TabRect.Top + Box.Top + 7);
  // Pressed on it, released elsewhere: nothing closes and the button is clear again.
  ScriptMoveTo(OnBox.X, OnBox.Y);
  Pump();
  ScriptButton(true);
  Pump();
  EXPECT_TRUE(Tab->CloseButtonMouseDown);
  ScriptMoveTo(OnBox.X, OnBox.Y + 60);
  Pump();
  ScriptButton(false);
  Pump();
  EXPECT_TRUE(Closed.empty());
  EXPECT_FALSE(Tab->CloseButtonMouseDown);
  EXPECT_FALSE(Tab->CloseButtonMouseIn);
  // The press alone closes nothing; the release over it does.
  ScriptMoveTo(OnBox.X, OnBox.Y);
  Pump();
  ScriptButton(true);
  Pump();
  EXPECT_TRUE(Closed.empty());
  ScriptButton(false);
  Pump();
  EXPECT_EQ(Closed, (std::vector<std::string>{"Child1"}));
  // A press on the tab's caption that ends over the close button is no close.
  Closed.clear();
  const TPoint Caption = At(Tabs(), Tab->TabRect.Left + 8, Tab->TabRect.Top + 6);
  ScriptMoveTo(Caption.X, Caption.Y);
  Pump();
  ScriptButton(true);
  Pump();
  ScriptMoveTo(OnBox.X, OnBox.Y);
  Pump();
  ScriptButton(false);
  Pump();
  EXPECT_TRUE(Closed.empty());
}

TEST_F(TMDITabsTest, PressingAMinimizedChildsTabRestoresAndShowsIt) {
  MakeChildren(3);
  TForm* First = Children[0].get();
  SkinOf(First)->SetWindowState(wsMinimized);
  Pump();
  Tabs()->Repaint();
  Pump();
  const TPoint P = Centre(0);
  ScriptClick(P.X, P.Y);
  Pump();
  EXPECT_EQ(SkinOf(First)->GetWindowState(), wsNormal);
  EXPECT_EQ(Frame->GetActiveMDIChild(), First);
  EXPECT_TRUE(Tabs()->GetTab(0)->Active);
  EXPECT_FALSE(Tabs()->GetTab(2)->Active);
}

TEST_F(TMDITabsTest, AFreedChildTakesItsTabAlongAlthoughNoComponentToldTheBar) {
  MakeChildren(1);
  auto* Plain = new TForm(Application);
  Plain->SetName("Plain");
  Plain->SetFormStyle(fsMDIChild);
  Plain->Show();
  Pump();
  Tabs()->AddTab(Plain);
  ASSERT_EQ(Tabs()->GetTabCount(), 2);
  delete Plain;
  Pump();
  EXPECT_EQ(Order(), (std::vector<std::string>{"Child1"}));
}

TEST_F(TMDITabsTest, APartOfAnotherKindGivesTheDefaultLook) {
  using namespace SkinPayload;
  TbsSkinData Data{nullptr};
  TbsCompressedStoredSkin Stored{nullptr};
  Fill(Stored,
       Compressed(Payload(3, {BmpImage(60, 60, clTeal)},
                          "[VERSION]\nskinname=t\n[PICTURES]\n[FORMINFO]\n[SKINOBJECTS]\ncount=0\n"
                          "[SKINCONTROLS]\ncount=1\n0=tab:panel\n[tab]\npictureindex=0\nskinrect=0,0,40,"
                          "30\n")));
  Data.LoadStoredSkin(&Stored);
  MakeChildren(2);
  Tabs()->SetSkinData(&Data);
  Tabs()->Repaint();
  Pump();
  EXPECT_EQ(Tabs()->TabPart(), nullptr);
  EXPECT_EQ(Tabs()->PartIndex, -1);
  EXPECT_EQ(Tabs()->GetHeight(), 21);
  // The active tab in the default look's pressed colour.
  const TRect& R = Tabs()->GetTab(1)->TabRect;
  EXPECT_EQ(PixelAt(Tabs(), R.Left + 1, R.Top + 1), ScreenColor(bsDownFaceColor));
  Tabs()->SetSkinData(nullptr);
}

TEST_F(TMDITabsTest, ATabPartSetsTheHeightTheStripAndTheCloseButtonSize) {
  using namespace SkinPayload;
  TbsSkinData Data{nullptr};
  TbsCompressedStoredSkin Stored{nullptr};
  Fill(Stored, Compressed(Payload(3, {BmpImage(120, 60, clTeal)},
                                  "[VERSION]\nskinname=t\n[PICTURES]\n[FORMINFO]\n[SKINOBJECTS]\ncount=0\n"
                                  "[SKINCONTROLS]\ncount=1\n0=tab:tab\n[tab]\npictureindex=0\n"
                                  "skinrect=0,0,100,30\nclientrect=0,4,100,30\ntabrect=0,0,40,20\n"
                                  "activetabrect=40,0,80,23\nclosebuttonrect=80,0,92,12\ntabsbgrect=0,40,10,"
                                  "50\n")));
  Data.LoadStoredSkin(&Stored);
  Tabs()->ShowCloseButtons = true;
  MakeChildren(2);
  Tabs()->SetSkinData(&Data);
  Tabs()->Repaint();
  Pump();
  ASSERT_NE(Tabs()->TabPart(), nullptr);
  // The tab picture's height plus the frame strip under the tabs.
  EXPECT_EQ(Tabs()->GetHeight(), 24);
  EXPECT_EQ(Tabs()->GetCloseButtonSize(), 12);
  EXPECT_EQ(Tabs()->GetTab(0)->TabRect.Height(), 20);
  EXPECT_EQ(Tabs()->GetTab(0)->CloseButtonRect.Width(), 12);
  // The list button stands above the strip.
  EXPECT_EQ(Tabs()->GetListButton()->GetHeight(), 20);
  // Button tabs have no strip.
  Tabs()->SetTabKind(bstkButton);
  Tabs()->ApplySkinChange();
  EXPECT_EQ(Tabs()->GetHeight(), 20);
  Tabs()->SetSkinData(nullptr);
}

TEST_F(TMDITabsTest, ARightClickOnATabOpensItsChildsSystemMenuThroughTheFrame) {
  MakeChildren(2);
  // The child's system menu root (its items are rebuilt at each popup).
  TMenuItem* Root = SkinOf(Children[0].get())->GetSystemMenuItems();
  const TRect& R = Tabs()->GetTab(0)->TabRect;
  const LPARAM At = MAKELPARAM((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  Tabs()->Perform(WM_RBUTTONDOWN, MK_RBUTTON, At);
  Pump();
  TbsSkinMenu* Chain = Frame->SkinForm->GetSkinMenu();
  ASSERT_FALSE(Chain->PopupList.empty());
  EXPECT_EQ(Chain->PopupList[0]->ItemList.front()->MenuItem->GetParent(), Root);
  Chain->CloseMenus();
  Pump();
  // Without child menus a right click opens nothing.
  Tabs()->SupportChildMenus = false;
  Tabs()->Perform(WM_RBUTTONDOWN, MK_RBUTTON, At);
  Pump();
  EXPECT_TRUE(Chain->PopupList.empty());
}

}  // namespace
