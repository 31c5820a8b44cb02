// The skinned form on an MDI frame: a maximized child merges its caption and buttons into the
// frame and keeps filling the client area, minimized children line up along the bottom, the
// window menu and the tabs bar follow the children, and the menu bar merges the child's menu.
#include <set>

#include "platform/user/User.h"
#include "skin/form/bsSkinFormObjects.h"
#include "tests/skin/data/SkinPayload.h"
#include "tests/skin/form/MDITestForm.h"

namespace {

using namespace SkinTesting;

TMenuItem* FindItem(TMenuItem* Menu, const std::string& Name) {
  for (Integer I = 0; I < Menu->GetCount(); ++I)
    if (Menu->GetItem(I)->GetName() == Name) return Menu->GetItem(I);
  return nullptr;
}

std::vector<std::string> BarCaptions(TbsSkinMainMenuBar* Bar) {
  std::vector<std::string> Captions;
  for (Integer I = 0; I < Bar->GetObjectCount(); ++I)
    if (TbsSkinMainMenuBarItem* Item = Bar->GetItem(I)) Captions.push_back(Item->MenuItem->GetCaption());
  return Captions;
}

std::vector<Integer> ButtonCommands(TbsSkinMainMenuBar* Bar) {
  std::vector<Integer> Commands;
  for (Integer I = 0; I < Bar->GetMDIButtonCount(); ++I)
    Commands.push_back(static_cast<TbsSkinMainMenuBarButton*>(Bar->GetObject(I))->Command);
  return Commands;
}

using TMDIFormTest = TMDITest;

TEST_F(TMDIFormTest, MaximizingAChildShowsTheBarButtonsAndMergedCaptionUntilTheLastIsRestored) {
  TForm* A = NewChild("Child1");
  TForm* B = NewChild("Child2");
  const TRect NormalA = A->GetBoundsRect();
  TbsSkinForm* Main = Frame->SkinForm;
  EXPECT_FALSE(Main->GetMDIChildMaximized());
  EXPECT_EQ(Main->GetMergedCaption(), "Frame");

  SkinOf(B)->SetWindowState(wsMaximized);
  Pump();
  EXPECT_TRUE(Main->GetMDIChildMaximized());
  EXPECT_EQ(Main->GetMaximizedMDIChild(), B);
  EXPECT_EQ(Main->GetMergedCaption(), "Frame - [Child2]");
  ASSERT_TRUE(Frame->Bar->GetMDIButtonsShown());
  // System menu, close, maximize (restores), minimize.
  EXPECT_EQ(ButtonCommands(Frame->Bar), (std::vector<Integer>{cmSysMenu, cmClose, cmMaximize, cmMinimize}));
  const TRect Area = GetMDIClientArea();
  EXPECT_EQ(B->GetBoundsRect(), Rect(0, 0, Area.Width(), Area.Height()));
  // The maximized child has no frame of its own: its client is the whole window.
  EXPECT_EQ(B->GetClientWidth(), B->GetWidth());
  // Its system menu offers no roll-up.
  TMenuItem* SysItems = SkinOf(B)->GetSystemMenuItems();
  for (Integer I = 0; I < SysItems->GetCount(); ++I) EXPECT_NE(SysItems->GetItem(I)->GetName(), "BSF_ROLLUP");

  // A second maximized child keeps both; restoring one of two keeps them.
  SkinOf(A)->SetWindowState(wsMaximized);
  Pump();
  SkinOf(B)->SetWindowState(wsNormal);
  Pump();
  EXPECT_TRUE(Main->GetMDIChildMaximized());
  EXPECT_TRUE(Frame->Bar->GetMDIButtonsShown());
  EXPECT_EQ(Main->GetMergedCaption(), "Frame - [Child1]");

  SkinOf(A)->SetWindowState(wsNormal);
  Pump();
  EXPECT_FALSE(Main->GetMDIChildMaximized());
  EXPECT_FALSE(Frame->Bar->GetMDIButtonsShown());
  EXPECT_EQ(Frame->Bar->GetMDIButtonCount(), 0);
  EXPECT_EQ(Main->GetMergedCaption(), "Frame");
  EXPECT_EQ(A->GetBoundsRect(), NormalA);
  // Restored, the child has its frame again.
  EXPECT_LT(A->GetClientWidth(), A->GetWidth());
}

TEST_F(TMDIFormTest, ClosingTheMaximizedChildTakesTheButtonsAway) {
  TForm* A = NewChild("Child1");
  SkinOf(A)->SetWindowState(wsMaximized);
  Pump();
  ASSERT_TRUE(Frame->Bar->GetMDIButtonsShown());
  Children.clear();
  Pump();
  EXPECT_FALSE(Frame->SkinForm->GetMDIChildMaximized());
  EXPECT_FALSE(Frame->Bar->GetMDIButtonsShown());
  EXPECT_EQ(Frame->Tabs->GetTabCount(), 0);
}

TEST_F(TMDIFormTest, ResizingTheFrameKeepsAMaximizedChildFillingTheClientArea) {
  TForm* A = NewChild("Child1");
  SkinOf(A)->SetWindowState(wsMaximized);
  Pump();
  Frame->SetBounds(50, 50, 700, 520);
  Pump();
  const TRect Area = GetMDIClientArea();
  EXPECT_EQ(Area.Width(), Frame->GetClientWidth());
  EXPECT_EQ(A->GetBoundsRect(), Rect(0, 0, Area.Width(), Area.Height()));
  // The client window itself has no border left.
  RECT Client;
  GetClientRect(Frame->GetClientHandle(), &Client);
  EXPECT_EQ(Client.Width(), Area.Width());
  EXPECT_EQ(Client.Height(), Area.Height());
}

TEST_F(TMDIFormTest, TheClientWindowIsPaintedWithoutABorderOfItsOwn) {
  const TRect Area = GetMDIClientArea();
  // Below the bars, up to the very edge of the frame's client area.
  EXPECT_EQ(PixelAt(Frame, 1, Area.Top + 1), ScreenColor(clAppWorkSpace));
  EXPECT_EQ(PixelAt(Frame, Area.Right - 1, Area.Bottom - 1), ScreenColor(clAppWorkSpace));
}

// An MDI frame keeps its look while it has children; without them it switches, and its client
// window keeps the frame's procedure and its borderless fill either way.
TEST_F(TMDIFormTest, AFrameWithChildrenKeepsItsSkinnableState) {
  TForm* A = NewChild("Child1");
  TbsSkinForm* Main = Frame->SkinForm;
  ASSERT_TRUE(Main->GetSkinnable());
  Main->SetSkinnable(false);
  EXPECT_TRUE(Main->GetSkinnable());
  Children.clear();
  (void)A;
  Pump();
  ASSERT_EQ(Frame->GetMDIChildCount(), 0);
  Main->SetSkinnable(false);
  Pump();
  EXPECT_FALSE(Main->GetSkinnable());
  Main->SetSkinnable(true);
  Pump();
  EXPECT_TRUE(Main->GetSkinnable());
  const TRect Area = GetMDIClientArea();
  EXPECT_EQ(PixelAt(Frame, Area.Right - 1, Area.Bottom - 1), ScreenColor(clAppWorkSpace));
}

TEST_F(TMDIFormTest, MinimizedChildrenLineUpAlongTheBottomLeftToRight) {
  TForm* Kids[3] = {NewChild("Child1"), NewChild("Child2"), NewChild("Child3")};
  for (TForm* K : Kids) {
    SkinOf(K)->SetWindowState(wsMinimized);
    Pump();
  }
  const TRect Area = GetMDIClientArea();
  const Integer W = SkinOf(Kids[0])->GetMinWidth(), H = SkinOf(Kids[0])->GetMinHeight();
  for (Integer I = 0; I < 3; ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(Kids[I]->GetLeft(), I * W);
    EXPECT_EQ(Kids[I]->GetTop(), Area.Height() - H);
    EXPECT_EQ(Kids[I]->GetWidth(), W);
  }
  // A frame grown taller takes them down with its bottom, still side by side.
  Frame->SetHeight(Frame->GetHeight() + 40);
  Pump();
  std::set<Integer> Lefts;
  for (TForm* K : Kids) {
    EXPECT_EQ(K->GetTop(), GetMDIClientArea().Height() - H);
    Lefts.insert(K->GetLeft());
  }
  EXPECT_EQ(Lefts, (std::set<Integer>{0, W, 2 * W}));
}

TEST_F(TMDIFormTest, AChildRefusedByTheTabsBarStillGetsAWindowMenuItem) {
  NewChild("Child1");
  NewChild("Child2", false);
  ASSERT_EQ(Frame->Tabs->GetTabCount(), 1);
  EXPECT_EQ(Frame->Tabs->GetTab(0)->Child->GetName(), "Child1");
  TMenuItem* Item = FindItem(Frame->WindowItem, "Child2_BSFCHILDITEM");
  ASSERT_NE(Item, nullptr);
  EXPECT_EQ(Item->GetCaption(), "Child2");
  // The active child's item is checked, the other not.
  EXPECT_TRUE(Item->GetChecked());
  EXPECT_FALSE(FindItem(Frame->WindowItem, "Child1_BSFCHILDITEM")->GetChecked());
}

TEST_F(TMDIFormTest, TheWindowMenuItemFollowsTheCaptionAndRestoresTheChild) {
  TForm* A = NewChild("Child1");
  TForm* B = NewChild("Child2");
  const TRect NormalA = A->GetBoundsRect();
  A->SetCaption("Renamed");
  Pump();
  TMenuItem* Item = FindItem(Frame->WindowItem, "Child1_BSFCHILDITEM");
  ASSERT_NE(Item, nullptr);
  EXPECT_EQ(Item->GetCaption(), "Renamed");
  SkinOf(A)->SetWindowState(wsMinimized);
  Pump();
  ASSERT_EQ(Frame->GetActiveMDIChild(), B);
  Item->Click();
  Pump();
  EXPECT_EQ(SkinOf(A)->GetWindowState(), wsNormal);
  EXPECT_EQ(Frame->GetActiveMDIChild(), A);
  EXPECT_EQ(A->GetBoundsRect(), NormalA);
}

TEST_F(TMDIFormTest, AChildThatGoesTakesItsItemAndTabAway) {
  NewChild("Child1");
  NewChild("Child2");
  Children.erase(Children.begin());
  Pump();
  EXPECT_EQ(FindItem(Frame->WindowItem, "Child1_BSFCHILDITEM"), nullptr);
  EXPECT_NE(FindItem(Frame->WindowItem, "Child2_BSFCHILDITEM"), nullptr);
  ASSERT_EQ(Frame->Tabs->GetTabCount(), 1);
  EXPECT_EQ(Frame->Tabs->GetTab(0)->Child->GetName(), "Child2");
}

// ---- Menu bar -------------------------------------------------------------------------------

TEST_F(TMDIFormTest, TheActiveChildsMenuMergesByGroupKeepingTheOrderOfEqualGroups) {
  auto* Doc = new TForm(Application);
  Doc->SetName("Doc");
  Doc->SetFormStyle(fsMDIChild);
  new TbsSkinForm(Doc);
  auto* ChildMenu = new TMainMenu(Doc);
  // Enough items of one group that an unstable sort would shuffle them.
  std::vector<std::string> Own{"Edit", "Tools", "Format"};
  for (Integer I = 1; I <= 20; ++I) Own.push_back("More" + std::to_string(I));
  for (const std::string& Caption : Own) {
    auto* I = new TMenuItem(Doc);
    I->SetCaption(Caption);
    I->SetGroupIndex(3);
    ChildMenu->GetItems()->Add(I);
  }
  auto* FileToo = new TMenuItem(Frame);
  FileToo->SetCaption("Help");
  Frame->Menu->GetItems()->Insert(1, FileToo);  // group 0, after File
  Children.emplace_back(Doc);
  Doc->Show();
  Pump();
  EXPECT_TRUE(Frame->Bar->GetChildMenuShown());
  std::vector<std::string> Merged{"&File", "Help"};
  Merged.insert(Merged.end(), Own.begin(), Own.end());
  Merged.push_back("&Window");
  EXPECT_EQ(BarCaptions(Frame->Bar), Merged);
  // A child menu with the frame's group replaces the frame's items of that group.
  ChildMenu->GetItems()->GetItem(0)->SetGroupIndex(0);
  Frame->SkinForm->UpdateMenuBarMDIButtons();
  Merged.erase(Merged.begin(), Merged.begin() + 2);
  EXPECT_EQ(BarCaptions(Frame->Bar), Merged);
  // The child and its menu go: the bar forgets the merged items at once.
  Children.clear();
  EXPECT_EQ(BarCaptions(Frame->Bar), (std::vector<std::string>{"&File", "Help", "&Window"}));
  Frame->Bar->Repaint();
  Pump();
  EXPECT_FALSE(Frame->Bar->GetChildMenuShown());
  EXPECT_EQ(BarCaptions(Frame->Bar), (std::vector<std::string>{"&File", "Help", "&Window"}));
}

TEST_F(TMDIFormTest, TheDefaultButtonsRestoreMinimizeAndCloseTheMaximizedChild) {
  TForm* A = NewChild("Child1");
  TbsSkinForm* SA = SkinOf(A);
  SA->SetBorderIcons(TbsBorderIcons{TbsBorderIcon::biSystemMenu, TbsBorderIcon::biMaximize});
  SA->SetWindowState(wsMaximized);
  Pump();
  TbsSkinMainMenuBar* Bar = Frame->Bar;
  Bar->Repaint();
  Pump();
  auto* Min = static_cast<TbsSkinMainMenuBarButton*>(Bar->GetObject(3));
  auto* Max = static_cast<TbsSkinMainMenuBarButton*>(Bar->GetObject(2));
  ASSERT_EQ(Min->Command, cmMinimize);
  // Without biMinimize the minimize button is disabled and ignores a click.
  EXPECT_FALSE(Min->Enabled);
  const TRect M = Min->ObjectRect;
  ClickAt(Bar, M.Left + M.Width() / 2, M.Top + M.Height() / 2);
  Pump();
  EXPECT_EQ(SA->GetWindowState(), wsMaximized);
  // The buttons stand at the right end, a square as high as the items area each.
  EXPECT_EQ(Max->ObjectRect.Width(), Max->ObjectRect.Height());
  EXPECT_LT(Max->ObjectRect.Right, Bar->GetObject(1)->ObjectRect.Left);
  EXPECT_LT(Bar->GetObject(0)->ObjectRect.Right, Bar->GetItem(4)->ObjectRect.Left);
  const TRect R = Max->ObjectRect;
  ClickAt(Bar, R.Left + R.Width() / 2, R.Top + R.Height() / 2);
  Pump();
  EXPECT_EQ(SA->GetWindowState(), wsNormal);
  EXPECT_FALSE(Bar->GetMDIButtonsShown());
}

TEST_F(TMDIFormTest, ButtonsTheSkinLacksTakeTheCommandOfTheirRole) {
  using namespace SkinPayload;
  TbsSkinData Data{nullptr};
  TbsCompressedStoredSkin Stored{nullptr};
  // The part names four button objects; the skin holds only the close button.
  Fill(Stored, Compressed(Payload(3, {BmpImage(120, 60, clTeal)},
                                  "[VERSION]\nskinname=bar\n[PICTURES]\n[FORMINFO]\n"
                                  "[SKINCONTROLS]\ncount=1\n0=mainmenubar:mainmenubar\n"
                                  "[mainmenubar]\npictureindex=0\nskinrect=0,0,100,26\nitemsrect=4,2,96,24\n"
                                  "closebutton=cb\nmaxbutton=xb\nminbutton=nb\nsysmenubutton=sb\n"
                                  "[SKINOBJECTS]\ncount=1\n0=cb:mainmenubarbutton\n"
                                  "[cb]\nactivepictureindex=0\nskinrect=0,30,16,46\ncommand=cmclose\n")));
  Data.LoadStoredSkin(&Stored);
  Frame->Bar->SetSkinData(&Data);
  TForm* A = NewChild("Child1");
  SkinOf(A)->SetWindowState(wsMaximized);
  Pump();
  EXPECT_EQ(ButtonCommands(Frame->Bar), (std::vector<Integer>{cmSysMenu, cmClose, cmMaximize, cmMinimize}));
  EXPECT_TRUE(static_cast<TbsSkinMainMenuBarButton*>(Frame->Bar->GetObject(1))->SkinSupport);
  EXPECT_FALSE(static_cast<TbsSkinMainMenuBarButton*>(Frame->Bar->GetObject(2))->SkinSupport);
  // The restore button of the lacking record restores rather than closing.
  static_cast<TbsSkinMainMenuBarButton*>(Frame->Bar->GetObject(2))->ExecuteCommand();
  Pump();
  EXPECT_EQ(SkinOf(A)->GetWindowState(), wsNormal);
  EXPECT_TRUE(A->GetVisible());
  Frame->Bar->SetSkinData(nullptr);
}

TEST_F(TMDIFormTest, TheSystemMenuButtonDropsTheChildsMenuAndIsReleasedWhenItCloses) {
  TForm* A = NewChild("Child1");
  SkinOf(A)->SetWindowState(wsMaximized);
  Pump();
  TbsSkinMainMenuBar* Bar = Frame->Bar;
  Bar->Repaint();
  Pump();
  // The child's system menu root (its items are rebuilt at each popup).
  TMenuItem* Root = SkinOf(A)->GetSystemMenuItems();
  auto* Sys = static_cast<TbsSkinMainMenuBarButton*>(Bar->GetObject(0));
  ASSERT_EQ(Sys->Command, cmSysMenu);
  const TRect R = Sys->ObjectRect;
  ClickAt(Bar, R.Left + R.Width() / 2, R.Top + R.Height() / 2);
  Pump();
  TbsSkinMenu* Chain = Frame->SkinForm->GetSkinMenu();
  ASSERT_FALSE(Chain->PopupList.empty());
  // The frame's menu runner shows the child's own system menu.
  EXPECT_EQ(Chain->PopupList[0]->ItemList.front()->MenuItem->GetParent(), Root);
  EXPECT_TRUE(Sys->Down);
  Chain->CloseMenus();
  Pump();
  EXPECT_FALSE(Sys->Down);
}

}  // namespace
