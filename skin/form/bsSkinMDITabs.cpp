// The MDI tabs bar: its tabs, their layout, hover, pressing, dragging and closing, and the two
// list buttons. Painting is in bsSkinMDITabsPaint.cpp.
#include "skin/form/bsSkinMDITabs.h"

#include "platform/classes/Application.h"
#include "skin/controls/bsSkinCtrlsMenuButtons.h"
#include "skin/data/bsSkinDataEditParts.h"
#include "skin/data/bsUtils.h"
#include "skin/form/SkinForm.h"
#include "skin/form/bsSkinMenus.h"

namespace {

constexpr Integer ListButtonWidth = 15;
const char* const ListSuffix = "_BSFCHILDITEMBAR";
const char* const HiddenListSuffix = "_BSFCHILDITEMBARHIDE";

bool Inside(const TRect& R, Integer X, Integer Y) {
  return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
}

TRect Moved(const TRect& R, const TPoint& By) {
  return Rect(R.Left + By.X, R.Top + By.Y, R.Right + By.X, R.Bottom + By.Y);
}

// Restores a skin-minimized child and brings it forward.
void ShowChild(TCustomForm* Child) {
  Child->Show();
  TbsSkinForm* S = FindSkinForm(Child);
  if (S != nullptr && S->GetWindowState() == wsMinimized) S->SetWindowState(wsNormal);
}

}  // namespace

TbsSkinMDITabsBar::TbsSkinMDITabsBar(TComponent* AOwner)
    : TbsSkinControl(AOwner), FDefaultFont(std::make_unique<TFont>()) {
  FSkinDataName = "tab";
  FDefaultFont->SetName("Arial");
  FDefaultFont->SetHeight(14);
  FDefaultFont->SetStyle(TFontStyles());
  SetHeight(21);
  SetWidth(150);
  FListMenu = new TbsSkinPopupMenu(this);
  FHiddenListMenu = new TbsSkinPopupMenu(this);
}

TbsSkinMDITabsBar::~TbsSkinMDITabsBar() {
  FTabs.clear();
}

// ---- Properties -----------------------------------------------------------------------------

void TbsSkinMDITabsBar::SetSkinForm(TbsSkinForm* Value) {
  if (FSkinForm != nullptr) FSkinForm->RemoveFreeNotification(this);
  FSkinForm = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TbsSkinMDITabsBar::SetTabKind(TbsSkinMDITabKind Value) {
  FTabKind = Value;
  if (TabPart() != nullptr) Invalidate();
}

void TbsSkinMDITabsBar::SetDefaultHeight(Integer Value) {
  FDefaultHeight = Value;
  if (TabPart() == nullptr && Value > 0) SetHeight(Value);
}

void TbsSkinMDITabsBar::SetDefaultFont(TFont* Value) {
  FDefaultFont->Assign(Value);
}

void TbsSkinMDITabsBar::Notification(TComponent* AComponent, TOperation Operation) {
  TbsSkinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FSkinForm) FSkinForm = nullptr;
  if (AComponent == FListButton) FListButton = nullptr;
  if (AComponent == FHiddenListButton) FHiddenListButton = nullptr;
  if (AComponent == FListMenu) FListMenu = nullptr;
  if (AComponent == FHiddenListMenu) FHiddenListMenu = nullptr;
  // Compared as components: a form being freed is no form any more.
  for (const auto& Tab : FTabs)
    if (static_cast<TComponent*>(Tab->Child) == AComponent) {
      RemoveTab(Tab->Child);
      break;
    }
}

// ---- Skin -----------------------------------------------------------------------------------

TbsDataSkinTabControl* TbsSkinMDITabsBar::TabPart() const {
  return dynamic_cast<TbsDataSkinTabControl*>(BoundPart());
}

void TbsSkinMDITabsBar::LoadSkinPart() {
  TbsSkinControl::LoadSkinPart();
  TbsDataSkinTabControl* Part = TabPart();
  // A part of that name but of another kind has nothing to draw tabs from.
  if (Part == nullptr) {
    PartIndex = -1;
    FActiveTabOffset = 0;
    return;
  }
  const TRect& Active = IsEmptyRect(Part->ActiveTabRect) ? Part->TabRect : Part->ActiveTabRect;
  FActiveTabOffset = Active.Height() - Part->TabRect.Height();
}

Integer TbsSkinMDITabsBar::CalcCloseButtonSize() const {
  TbsDataSkinTabControl* Part = TabPart();
  if (Part != nullptr && !IsEmptyRect(Part->CloseButtonRect)) return Part->CloseButtonRect.Width();
  return 14;
}

Integer TbsSkinMDITabsBar::BottomOffset() const {
  TbsDataSkinTabControl* Part = TabPart();
  return Part != nullptr ? Part->ClientRect.Top : 0;
}

Integer TbsSkinMDITabsBar::TabHeight() const {
  return FTabKind == bstkButton ? GetHeight() : GetHeight() - BottomOffset();
}

void TbsSkinMDITabsBar::ApplySkinChange() {
  TbsSkinControl::ApplySkinChange();
  FCloseButtonSize = CalcCloseButtonSize();
  if (TbsDataSkinTabControl* Part = TabPart(); Part != nullptr && UseSkinSize)
    SetHeight(Part->TabRect.Height() + (FTabKind == bstkTab ? BottomOffset() : 0));
  else if (Part == nullptr && FDefaultHeight > 0)
    SetHeight(FDefaultHeight);
  if (FListButton != nullptr) FListButton->SetSkinData(FSD);
  if (ShowCloseButtons) Invalidate();
  Realign();
}

void TbsSkinMDITabsBar::AdjustClientRect(TRect& Rect) {
  TbsSkinControl::AdjustClientRect(Rect);
  // The list buttons stand above the frame strip.
  if (FTabKind == bstkTab && TabPart() != nullptr) Rect.Bottom -= BottomOffset();
}

void TbsSkinMDITabsBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CHECKPARENTBG:
      TbsSkinControl::Dispatch(Message);
      if (TabPart() != nullptr && FSD->MDITabsTransparent) Invalidate();
      return;
    case WM_MOVE:
      TbsSkinControl::Dispatch(Message);
      if (GetAlign() == alNone && TabPart() != nullptr && FSD->MDITabsTransparent) Invalidate();
      return;
    case CM_MOUSELEAVE:
      TbsSkinControl::Dispatch(Message);
      if (OwnMouseNotice(Message)) TrackTabHover(-1, -1);
      return;
    default:
      TbsSkinControl::Dispatch(Message);
  }
}

// ---- Tabs -----------------------------------------------------------------------------------

void TbsSkinMDITabsBar::AddTab(TCustomForm* Child) {
  FTabs.push_back(std::make_unique<TbsMDITab>(this, Child));
  // A child freed without being hidden first still takes its tab with it.
  Child->FreeNotification(this);
  if (FListButton == nullptr) CreateListButton();
  Invalidate();
}

void TbsSkinMDITabsBar::RemoveTab(TCustomForm* Child) {
  Integer Index = -1;
  for (Integer I = 0; I < GetTabCount() && Index == -1; ++I)
    if (GetTab(I)->Child == Child) Index = I;
  if (Index == -1) return;
  if (FHotIndex == Index) {
    if (OnTabMouseLeave) OnTabMouseLeave(GetTab(Index));
    FHotIndex = FOldHotIndex = -1;
  } else {
    if (FHotIndex > Index) --FHotIndex;
    if (FOldHotIndex > Index) --FOldHotIndex;
  }
  // A drag of a tab that goes ends with it.
  if (FDragIndex == Index) {
    FPressed = FDragging = false;
    FDragIndex = -1;
    FDragOffset = 0;
  } else if (FDragIndex > Index) {
    --FDragIndex;
  }
  FTabs.erase(FTabs.begin() + Index);
  if (FTabs.empty()) FreeListButton();
  Invalidate();
}

void TbsSkinMDITabsBar::UpdateActiveTab() {
  TCustomForm* Main = Application != nullptr ? Application->GetMainForm() : nullptr;
  TForm* Active = Main != nullptr ? Main->GetActiveMDIChild() : nullptr;
  if (Active == nullptr) return;
  for (const auto& Tab : FTabs) Tab->Active = Tab->Child == Active;
  Invalidate();
}

void TbsSkinMDITabsBar::LayoutTabs() {
  FHiddenCount = 0;
  if (FTabs.empty()) return;
  const Integer Count = GetTabCount(), Width = GetWidth(), H = TabHeight();
  const Integer W = std::min((Width - ListButtonWidth) / Count, DefaultTabWidth);
  Integer RightLimit = Width;
  if (MinTabWidth != 0 && W < MinTabWidth) {
    const Integer Fit = (Width - 2 * ListButtonWidth) / MinTabWidth;
    for (Integer I = 0; I < Count; ++I) {
      TbsMDITab* Tab = GetTab(I);
      Tab->Visible = I < Fit;
      if (Tab->Visible) {
        const Integer L = ListButtonWidth + I * MinTabWidth;
        Tab->TabRect = Rect(L, 0, L + MinTabWidth, H);
      } else {
        Tab->TabRect = TRect();
        ++FHiddenCount;
      }
    }
    RightLimit = Width - ListButtonWidth;
  } else {
    for (Integer I = 0; I < Count; ++I) {
      const Integer L = ListButtonWidth + I * W;
      GetTab(I)->TabRect = Rect(L, 0, L + W, H);
      GetTab(I)->Visible = true;
    }
    if (W < DefaultTabWidth) GetTab(Count - 1)->TabRect.Right = Width;
  }
  if (FDragging && FDragIndex >= 0 && FDragIndex < Count) {
    TRect& R = GetTab(FDragIndex)->TabRect;
    R = Moved(R, {FDragOffset, 0});
    if (R.Right > RightLimit) R = Moved(R, {RightLimit - R.Right, 0});
    if (R.Left < 0) R = Moved(R, {-R.Left, 0});
  }
}

Integer TbsSkinMDITabsBar::TabIndexAt(Integer X, Integer Y) const {
  for (Integer I = 0; I < GetTabCount(); ++I) {
    const TbsMDITab* Tab = GetTab(I);
    const TRect& R = Tab->TabRect;
    if (Tab->Visible && X >= R.Left && X <= R.Right && Y >= R.Top && Y <= R.Bottom) return I;
  }
  return -1;
}

Integer TbsSkinMDITabsBar::GetDropIndex() {
  if (FTabs.empty() || FDragOffset == 0 || FDragIndex < 0 || FDragIndex >= GetTabCount()) return -1;
  const TRect Dragged = GetTab(FDragIndex)->TabRect;
  auto Centre = [this](Integer I) { return GetTab(I)->TabRect.Left + GetTab(I)->TabRect.Width() / 2; };
  Integer Result = -1;
  if (FDragOffset > 0) {
    for (Integer I = FDragIndex + 1; I < GetTabCount(); ++I)
      if (GetTab(I)->Visible && Centre(I) < Dragged.Right) Result = I;
  } else {
    for (Integer I = 0; I < FDragIndex && Result == -1; ++I)
      if (GetTab(I)->Visible && Centre(I) > Dragged.Left) Result = I;
  }
  return Result;
}

// ---- Hover ----------------------------------------------------------------------------------

void TbsSkinMDITabsBar::RedrawTab(TbsMDITab* Tab) {
  if (HandleAllocated() && GetVisible()) DrawTab(Tab, GetCanvas());
}

void TbsSkinMDITabsBar::TrackTabHover(Integer X, Integer Y) {
  const Integer Hot = TabIndexAt(X, Y);
  bool Changed = false;
  if (Hot != FOldHotIndex) {
    if (FOldHotIndex >= 0 && FOldHotIndex < GetTabCount() && GetTab(FOldHotIndex)->Visible) {
      TbsMDITab* Old = GetTab(FOldHotIndex);
      Old->MouseIn = false;
      RedrawTab(Old);
      if (OnTabMouseLeave) OnTabMouseLeave(Old);
    }
    if (Hot != -1 && GetTab(Hot)->Visible) {
      TbsMDITab* New = GetTab(Hot);
      New->MouseIn = true;
      RedrawTab(New);
      if (OnTabMouseEnter) OnTabMouseEnter(New);
    }
    FOldHotIndex = Hot;
    Changed = true;
  }
  FHotIndex = Hot;
  if (Hot != -1 && ShowCloseButtons) {
    TbsMDITab* Tab = GetTab(Hot);
    const bool In = Inside(Moved(Tab->CloseButtonRect, Tab->TabRect.TopLeft()), X, Y);
    if (In && !Tab->CloseButtonMouseIn) {
      Tab->CloseButtonMouseIn = true;
      RedrawTab(Tab);
    } else if (!In && Tab->CloseButtonMouseIn) {
      Tab->CloseButtonMouseIn = Tab->CloseButtonMouseDown = false;
      RedrawTab(Tab);
    }
  }
  if (ShowCloseButtons && Changed) {
    bool Any = false;
    for (Integer I = 0; I < GetTabCount(); ++I) {
      TbsMDITab* Tab = GetTab(I);
      if (I == Hot || !(Tab->CloseButtonMouseIn || Tab->CloseButtonMouseDown)) continue;
      Tab->CloseButtonMouseIn = Tab->CloseButtonMouseDown = false;
      Any = true;
    }
    if (Any) Invalidate();
  }
}

// ---- Mouse ----------------------------------------------------------------------------------

void TbsSkinMDITabsBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TbsSkinControl::MouseDown(Button, Shift, X, Y);
  const Integer Index = TabIndexAt(X, Y);
  if (Index == -1) return;
  TbsMDITab* Tab = GetTab(Index);
  if (Button == mbRight) {
    TbsSkinForm* ChildForm = FindSkinForm(Tab->Child);
    if (SupportChildMenus && ChildForm != nullptr && FSkinForm != nullptr &&
        FSkinForm->GetSkinMenu() != nullptr) {
      const TPoint P = ClientToScreen(TPoint{X, Y});
      TbsSkinData* Skin = FSkinForm->GetMenusSkinData() != nullptr ? FSkinForm->GetMenusSkinData() : FSD;
      FSkinForm->SkinMenuOpened();
      FSkinForm->GetSkinMenu()->Popup(GetParent(), Skin, false, ChildForm->GetSystemMenuItems(),
                                      Rect(P.X, P.Y, P.X, P.Y), 0);
    }
    if (OnTabMouseDown) OnTabMouseDown(Button, Shift, Tab);
    return;
  }
  if (Button != mbLeft) return;
  ShowChild(Tab->Child);
  // Showing may have removed tabs; look the tab up again.
  const Integer Now = TabIndexAt(X, Y);
  if (Now == -1) return;
  Tab = GetTab(Now);
  FPressed = true;
  if (MoveTabs) FDragIndex = Now;
  FPressX = X;
  FDragOffset = 0;
  if (OnTabMouseDown) OnTabMouseDown(Button, Shift, Tab);
  if (!ShowCloseButtons) return;
  if (Inside(Moved(Tab->CloseButtonRect, Tab->TabRect.TopLeft()), X, Y)) {
    // A press on the close button is no drag.
    FPressed = false;
    FDragIndex = -1;
    Tab->CloseButtonMouseIn = Tab->CloseButtonMouseDown = true;
    RedrawTab(Tab);
  } else {
    Tab->CloseButtonMouseIn = Tab->CloseButtonMouseDown = false;
  }
}

void TbsSkinMDITabsBar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TbsSkinControl::MouseMove(Shift, X, Y);
  if (FPressed && FDragIndex != -1 && X != FPressX) FDragging = true;
  if (FDragging) {
    FDragOffset = X - FPressX;
    Invalidate();
  } else {
    TrackTabHover(X, Y);
  }
}

void TbsSkinMDITabsBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TbsSkinControl::MouseUp(Button, Shift, X, Y);
  FPressed = false;
  if (FDragging) {
    LayoutTabs();  // with the drag offset in place
    const Integer Drop = GetDropIndex();
    FDragging = false;
    if (Drop != -1 && Drop != FDragIndex) {
      auto Tab = std::move(FTabs[static_cast<size_t>(FDragIndex)]);
      FTabs.erase(FTabs.begin() + FDragIndex);
      FTabs.insert(FTabs.begin() + Drop, std::move(Tab));
    }
    FDragIndex = -1;
    FDragOffset = 0;
    FPressX = 0;
    Invalidate();
  } else {
    FDragIndex = -1;
    const Integer Index = TabIndexAt(X, Y);
    if (Index != -1 && OnTabMouseUp) OnTabMouseUp(Button, Shift, GetTab(Index));
  }
  if (!ShowCloseButtons || Button != mbLeft) return;
  // Only a close button pressed and released over closes its child.
  TbsMDITab* Closing = nullptr;
  const Integer Index = TabIndexAt(X, Y);
  if (Index != -1) {
    TbsMDITab* Tab = GetTab(Index);
    if (Tab->CloseButtonMouseDown && Inside(Moved(Tab->CloseButtonRect, Tab->TabRect.TopLeft()), X, Y)) {
      Tab->CloseButtonMouseIn = true;
      Tab->CloseButtonMouseDown = false;
      RedrawTab(Tab);
      Closing = Tab;
    }
  }
  bool Cleared = false;
  for (const auto& Tab : FTabs)
    if (Tab.get() != Closing && (Tab->CloseButtonMouseIn || Tab->CloseButtonMouseDown)) {
      const bool Hover = Tab->Visible && Index != -1 && GetTab(Index) == Tab.get() &&
                         Inside(Moved(Tab->CloseButtonRect, Tab->TabRect.TopLeft()), X, Y);
      Tab->CloseButtonMouseDown = false;
      Tab->CloseButtonMouseIn = Hover;
      Cleared = true;
    }
  if (Cleared) Invalidate();
  if (Closing != nullptr) CloseTabChild(Closing);
}

void TbsSkinMDITabsBar::CloseTabChild(TbsMDITab* Tab) {
  // Closing may free the tab: nothing of it is read afterwards.
  Tab->Child->Close();
}

// ---- List buttons and menus -----------------------------------------------------------------

TbsSkinMenuSpeedButton* TbsSkinMDITabsBar::NewListButton(TAlign Align, Integer ArrowKind) {
  auto* B = new TbsSkinMenuSpeedButton(this);
  B->SetSkinDataName("resizetoolbutton");
  B->SetSkinData(FSD);
  B->SetWidth(ListButtonWidth);
  B->StandardArrow = true;
  B->StandardArrowType = ArrowKind;
  B->SetAlign(Align);
  B->SetParent(this);
  return B;
}

void TbsSkinMDITabsBar::CreateListButton() {
  FListButton = NewListButton(alLeft, 4);
  FListButton->SetSkinPopupMenu(FListMenu);
  FListButton->OnShowTrackMenu = TNotifyEvent(this, &TbsSkinMDITabsBar::ListButtonShowMenu);
}

void TbsSkinMDITabsBar::FreeListButton() {
  delete FListButton;
  FListButton = nullptr;
}

void TbsSkinMDITabsBar::CreateHiddenListButton() {
  FHiddenListButton = NewListButton(alRight, 2);
  FHiddenListButton->SetSkinPopupMenu(FHiddenListMenu);
  FHiddenListButton->OnShowTrackMenu = TNotifyEvent(this, &TbsSkinMDITabsBar::HiddenListButtonShowMenu);
  FHiddenListButton->Repaint();
}

void TbsSkinMDITabsBar::FreeHiddenListButton() {
  delete FHiddenListButton;
  FHiddenListButton = nullptr;
}

void TbsSkinMDITabsBar::ListButtonShowMenu(TObject*) {
  FillListMenu();
}

void TbsSkinMDITabsBar::HiddenListButtonShowMenu(TObject*) {
  FillHiddenListMenu();
}

void TbsSkinMDITabsBar::FillMenu(TbsSkinPopupMenu* Menu, const char* Suffix, bool HiddenOnly,
                                 TNotifyEvent Click) {
  if (Menu == nullptr) return;
  TMenuItem* Items = Menu->GetItems();
  while (Items->GetCount() > 0) delete Items->GetItem(Items->GetCount() - 1);
  for (const auto& Tab : FTabs) {
    if (HiddenOnly && Tab->Visible) continue;
    auto* Item = new TMenuItem(Menu);
    Item->SetName(Tab->Child->GetName() + Suffix);
    Item->SetCaption(Tab->Child->GetCaption());
    Item->SetRadioItem(true);
    Item->SetGroupIndex(0);
    Item->SetChecked(Tab->Active);
    Item->OnClick = Click;
    Items->Add(Item);
  }
}

void TbsSkinMDITabsBar::FillListMenu() {
  FillMenu(FListMenu, ListSuffix, false, TNotifyEvent(this, &TbsSkinMDITabsBar::ListItemClick));
}

void TbsSkinMDITabsBar::FillHiddenListMenu() {
  FillMenu(FHiddenListMenu, HiddenListSuffix, true,
           TNotifyEvent(this, &TbsSkinMDITabsBar::HiddenListItemClick));
}

void TbsSkinMDITabsBar::ShowChildNamed(TMenuItem* Item, const std::string& Suffix) {
  if (FSkinForm == nullptr || Item == nullptr) return;
  std::string Name = Item->GetName();
  if (Name.size() >= Suffix.size() && Name.compare(Name.size() - Suffix.size(), Suffix.size(), Suffix) == 0)
    Name.resize(Name.size() - Suffix.size());
  TCustomForm* Frame = FSkinForm->GetForm();
  for (Integer I = 0; I < Frame->GetMDIChildCount(); ++I)
    if (TForm* Child = Frame->GetMDIChildren(I); Child->GetName() == Name) ShowChild(Child);
}

void TbsSkinMDITabsBar::ListItemClick(TObject* Sender) {
  ShowChildNamed(dynamic_cast<TMenuItem*>(Sender), ListSuffix);
}

void TbsSkinMDITabsBar::HiddenListItemClick(TObject* Sender) {
  ShowChildNamed(dynamic_cast<TMenuItem*>(Sender), HiddenListSuffix);
}
