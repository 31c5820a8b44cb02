/*
 * Shows menus as chains of skinned popup windows and runs the chosen item. TbsSkinPopupMenu finds
 * the skinned form and skin data to use, then hands its items to that form's TbsSkinMenu, which
 * keeps the open windows in PopupList, the root first and each submenu behind its parent.
 * HandleItem extends or cuts that chain, or closes it and runs the command, with a timer delaying
 * submenus under the mouse. Closed windows are hidden at once but freed later through a helper
 * window. The control that dropped the menu is told by message when the chain ends.
 */
#include "skin/form/bsSkinPopupMenus.h"

#include "platform/classes/Application.h"
#include "platform/classes/Timer.h"
#include "platform/classes/UtilityWindow.h"
#include "platform/user/User.h"
#include "skin/controls/bsSkinMenuZone.h"
#include "skin/data/bsUtils.h"
#include "skin/form/SkinForm.h"

namespace {

// Posted to the menu's helper window to free the windows a chain closed.
constexpr UINT WM_FREERETIRED = WM_USER + 1;

// The menu buttons of the control library drop their menus through this library's chains.
void DropMenuUnderRect(TPopupMenu* Menu, TControl* Control, const TRect& R, bool PopupToUp) {
  if (auto* Skinned = dynamic_cast<TbsSkinPopupMenu*>(Menu)) {
    Skinned->PopupUnderRect(Control, R, PopupToUp);
    return;
  }
  Menu->Popup(R.Left, PopupToUp ? R.Top : R.Bottom);
  // A skinned chain sends this message itself from CloseFrom. For a plain menu it has to be sent
  // here, once Popup returns.
  SendMenuMessage(Control, WM_CLOSESKINMENU);
}

// The hook is installed as a side effect of initializing this constant, and the comma expression
// supplies its value.
const bool DropHookInstalled = (SetPopupUnderRectHook(&DropMenuUnderRect), true);

}  // namespace

// Only classifies the message; closing the menus is up to the caller. Mouse moves, button releases
// and keys give false.
bool IsMenuCloseMessage(UINT Msg) {
  switch (Msg) {
    case WM_MOVE:
    case WM_SIZE:
    case WM_ACTIVATE:
    case WM_KILLFOCUS:
    case WM_CANCELMODE:
    case WM_MOUSEACTIVATE:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_PARENTNOTIFY:
      return true;
    default:
      return false;
  }
}

void SendMenuMessage(TControl* Control, UINT Msg) {
  if (Control == nullptr) return;
  // A control without a window, or whose handle does not exist yet, gets the message through
  // Perform, so no handle is created just for this. Both ways return only after the control has
  // handled it.
  if (auto* W = dynamic_cast<TWinControl*>(Control); W != nullptr && W->HandleAllocated())
    SendMessage(W->GetHandle(), Msg, 0, 0);
  else
    Control->Perform(Msg, 0, 0);
}

// ---- TbsSkinMenu ----------------------------------------------------------------------------

TbsSkinMenu::TbsSkinMenu(TComponent* AOwner, TCustomForm* AForm)
    : TComponent(AOwner), DefaultMenuItemFont(std::make_unique<TFont>()), Form(AForm) {
  DefaultMenuItemFont->SetName("Arial");
  DefaultMenuItemFont->SetHeight(14);
  DefaultMenuItemFont->SetStyle({});
  WaitTimer = new TTimer(this);
  WaitTimer->SetEnabled(false);
  // Half a second of hovering opens a submenu.
  WaitTimer->SetInterval(500);
  WaitTimer->SetOnTimer(TNotifyEvent(this, &TbsSkinMenu::WaitTimerTick));
  if (Form != nullptr) Form->FreeNotification(this);
}

TbsSkinMenu::~TbsSkinMenu() {
  // The order matters: CloseFrom retires the open windows and may need the helper window,
  // FreeRetired deletes them without waiting for the posted message, and the helper window goes
  // last.
  CloseFrom(0);
  FreeRetired();
  if (FRetireWnd != nullptr) DeallocateHWnd(FRetireWnd);
}

void TbsSkinMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == PopupCtrl) PopupCtrl = nullptr;
  // DCtrl outlives the chain until the command has run, and the command may free that control, so
  // it is cleared here like the other borrowed pointers.
  if (AComponent == DCtrl) DCtrl = nullptr;
  if (AComponent == Form) Form = nullptr;
  if (AComponent == SkinData) SkinData = nullptr;
}

TRect TbsSkinMenu::GetWorkArea() const {
  TRect R;
  if (Form != nullptr && Form->HandleAllocated())
    GetMonitorRect(Form->GetHandle(), true, R);
  else
    GetScreenWorkArea(true, R);
  return R;
}

TbsSkinPopupWindow* TbsSkinMenu::NewWindow() {
  TbsDataSkinPopupWindow* Record =
      SkinData != nullptr && !SkinData->Empty ? SkinData->PopupWindow.get() : nullptr;
  auto* Window = new TbsSkinPopupWindow(this, Record, this);
  // The position in PopupList is the depth in the chain, so a new window goes to the end.
  PopupList.push_back(Window);
  return Window;
}

void TbsSkinMenu::Popup(TControl* Control, TbsSkinData* ASkinData, bool PopupToUp, TMenuItem* Item,
                        const TRect& R, Integer StartIndex) {
  // Read before the old chain is closed, because CloseFrom clears Visible. First is therefore true
  // only while a chain opens with none open before it.
  First = !Visible;
  // An open chain ends first, so its 1228 reaches its own dropping control, not the new one.
  if (!PopupList.empty()) CloseFrom(0);
  PopupCtrl = Control;
  if (Control != nullptr) Control->FreeNotification(this);
  // Taken once for each chain, from the monitor of the form.
  WorkArea = GetWorkArea();
  SkinData = ASkinData;
  if (ASkinData != nullptr) ASkinData->FreeNotification(this);
  // An empty item or a start index past the last child opens no window, and Visible stays false.
  if (Item != nullptr && Item->GetCount() > 0 && StartIndex < Item->GetCount()) {
    Visible = true;
    NewWindow()->Show(R, Item, StartIndex, false, PopupToUp);
  }
  First = false;
}

// Works like Popup, but on two item lists shown as one. An empty first list shows nothing, even if
// the second has items.
void TbsSkinMenu::PopupMerged(TControl* Control, TbsSkinData* ASkinData, bool PopupToUp, TMenuItem* FirstItem,
                              TMenuItem* SecondItem, const TRect& R, Integer StartIndex) {
  First = !Visible;
  if (!PopupList.empty()) CloseFrom(0);
  PopupCtrl = Control;
  if (Control != nullptr) Control->FreeNotification(this);
  WorkArea = GetWorkArea();
  SkinData = ASkinData;
  if (ASkinData != nullptr) ASkinData->FreeNotification(this);
  if (FirstItem == nullptr || FirstItem->GetCount() == 0) {
    First = false;
    return;
  }
  // StartIndex runs through both lists: with 3 and 2 items, the values 0 to 4 are accepted.
  const Integer Total = FirstItem->GetCount() + (SecondItem != nullptr ? SecondItem->GetCount() : 0);
  if (StartIndex < Total) {
    Visible = true;
    NewWindow()->ShowMerged(R, FirstItem, SecondItem, StartIndex, false, PopupToUp);
  }
  First = false;
}

void TbsSkinMenu::RetireWindow(TbsSkinPopupWindow* Window) {
  // The window may be the one whose message closed the chain: it is hidden now and freed once
  // that message is over.
  Window->MouseTimer->SetEnabled(false);
  Window->AnimationTimer->SetEnabled(false);
  if (Window->HandleAllocated()) {
    KillTimer(Window->GetHandle(), 1);
    SetWindowPos(Window->GetHandle(), nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  }
  Window->SetVisible(false);
  // A waiting item of this window is dropped, or the timer would later open a submenu from a
  // window that is closed.
  if (WaitItem != nullptr && WaitItem->Parent == Window) {
    WaitTimer->SetEnabled(false);
    WaitItem = nullptr;
  }
  FRetired.push_back(Window);
  if (FRetireWnd == nullptr)
    FRetireWnd = AllocateHWnd(TDelegate<void(TMessage&)>(this, &TbsSkinMenu::RetiredWndProc));
  PostMessage(FRetireWnd, WM_FREERETIRED, 0, 0);
}

void TbsSkinMenu::WindowMessageEnds() {
  // A WM_FREERETIRED that arrives while a window is still inside a message is ignored by
  // RetiredWndProc, so it is posted again when the outermost message ends.
  if (--FWindowMessages == 0 && !FRetired.empty() && FRetireWnd != nullptr)
    PostMessage(FRetireWnd, WM_FREERETIRED, 0, 0);
}

void TbsSkinMenu::RetiredWndProc(TMessage& Message) {
  if (Message.Msg == WM_FREERETIRED) {
    // A window still inside its message is freed when that message is over.
    if (FWindowMessages == 0) FreeRetired();
  } else {
    Message.Result = DefWindowProc(FRetireWnd, Message.Msg, Message.WParam, Message.LParam);
  }
}

void TbsSkinMenu::FreeRetired() {
  std::vector<TbsSkinPopupWindow*> Windows;
  // The list is emptied before the deletes, so a window retired meanwhile goes into a fresh list
  // and not into the one being walked.
  Windows.swap(FRetired);
  for (TbsSkinPopupWindow* W : Windows) delete W;
}

// Closes the windows from Index on, deepest first. With three open, CloseFrom(1) retires two and
// leaves the root; only CloseFrom(0) ends the chain and notifies the control and the handler.
void TbsSkinMenu::CloseFrom(Integer Index) {
  if (Index < 0) Index = 0;
  while (static_cast<Integer>(PopupList.size()) > Index) {
    TbsSkinPopupWindow* W = PopupList.back();
    PopupList.pop_back();
    RetireWindow(W);
  }
  if (Index != 0) return;
  Visible = false;
  WaitTimer->SetEnabled(false);
  // Kept for HandleItem, which sends this control WM_AFTERDISPATCH after the command.
  DCtrl = PopupCtrl;
  if (PopupCtrl != nullptr) {
    TControl* Control = PopupCtrl;
    // Cleared before the message goes out, so a control that closes the menus in response is not
    // told twice.
    PopupCtrl = nullptr;
    SendMenuMessage(Control, WM_CLOSESKINMENU);
  }
  if (OnMenuClose) {
    // Cleared before it runs, so a handler that pops a new menu keeps that menu's handler.
    TNotifyEvent Handler = OnMenuClose;
    OnMenuClose = nullptr;
    Handler(this);
  }
}

// Ends the chain and also tells the form, which CloseFrom does not do.
void TbsSkinMenu::CloseMenus() {
  CloseFrom(0);
  WaitTimer->SetEnabled(false);
  WaitItem = nullptr;
  if (Form != nullptr && Form->HandleAllocated()) SendMessage(Form->GetHandle(), WM_CLOSESKINMENU, 0, 0);
}

Integer TbsSkinMenu::IndexOfPopup(const TbsSkinPopupWindow* Window) const {
  for (size_t I = 0; I < PopupList.size(); ++I)
    if (PopupList[I] == Window) return static_cast<Integer>(I);
  // A window no longer in the chain gives the list size. CloseAfterWindow then closes nothing, and
  // HandleItem opens no submenu.
  return static_cast<Integer>(PopupList.size());
}

// Execute false means the item was only selected, and true means it was chosen or its wait has run
// out. An item without children runs its command; one with children opens them.
void TbsSkinMenu::HandleItem(TbsSkinPopupWindow* Window, TbsSkinMenuItem* Item, bool ByKey, bool Execute) {
  // Held separately because the command runs after CloseMenus has retired the window that Item
  // belongs to.
  TMenuItem* MenuItem = Item->MenuItem;
  auto RunCommand = [](TMenuItem* M) {
    if (TMenu* Menu = M->GetParentMenu(); Menu != nullptr)
      Menu->DispatchCommand(static_cast<Word>(M->GetCommand()));
    else
      M->Click();
  };
  auto CloseAfterWindow = [this, Window] {
    WaitTimer->SetEnabled(false);
    WaitItem = nullptr;
    const Integer P = IndexOfPopup(Window);
    // Cuts off submenus deeper than this window: for the root of three windows P is 0, and
    // CloseFrom(1) removes the other two.
    if (P < static_cast<Integer>(PopupList.size()) - 1) CloseFrom(P + 1);
  };
  if (MenuItem->GetCount() == 0) {
    if (!Execute) {
      CloseAfterWindow();
      return;
    }
    WaitTimer->SetEnabled(false);
    WaitItem = nullptr;
    // The chain is gone before the command runs, so a command that opens a dialog does not have
    // the menu on top of it.
    CloseMenus();
    RunCommand(MenuItem);
    if (DCtrl != nullptr) {
      TControl* Control = DCtrl;
      // CloseFrom set DCtrl during CloseMenus above. It is cleared before the send so the message
      // goes out once for each command.
      DCtrl = nullptr;
      SendMenuMessage(Control, WM_AFTERDISPATCH);
    }
    return;
  }
  if (!Execute) {
    // Moving onto a parent item by key starts no wait and leaves the chain as it is.
    if (ByKey) return;
    CloseAfterWindow();
    WaitItem = Item;
    // CloseAfterWindow has switched the timer off, so each newly hovered item gets the full wait.
    WaitTimer->SetEnabled(true);
    return;
  }
  // A parent item's OnClick runs before its children are listed (it may fill them).
  RunCommand(MenuItem);
  WaitTimer->SetEnabled(false);
  WaitItem = nullptr;
  // The OnClick just run may have closed the chain. The window is then no longer in the list, and
  // a submenu would have no parent.
  if (IndexOfPopup(Window) >= static_cast<Integer>(PopupList.size())) return;
  Item->Down = true;
  const TRect& O = Item->ObjectRect;
  // Item rectangles are relative to their window. An item at (2, 30, 150, 50) in a window at (100,
  // 200) gives (102, 230, 250, 250) on the screen.
  const TRect R = Rect(O.Left + Window->GetLeft(), O.Top + Window->GetTop(), O.Right + Window->GetLeft(),
                       O.Bottom + Window->GetTop());
  NewWindow()->Show(R, MenuItem, 0, true, false);
}

void TbsSkinMenu::WaitTimerTick(TObject*) {
  // Switched off first, so one wait gives one tick. HandleItem then treats the hovered item as if
  // it had been chosen.
  WaitTimer->SetEnabled(false);
  TbsSkinMenuItem* Item = WaitItem;
  if (Item == nullptr) return;
  HandleItem(Item->Parent, Item, false, true);
}

// ---- TbsSkinPopupMenu -----------------------------------------------------------------------

TbsSkinPopupMenu::TbsSkinPopupMenu(TComponent* AOwner) : TPopupMenu(AOwner) {}

void TbsSkinPopupMenu::SetSkinData(TbsSkinData* Value) {
  // The skin data is only borrowed; Notification resets the pointer when it is freed. The two
  // setters below work the same way.
  FSD = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TbsSkinPopupMenu::SetComponentForm(TCustomForm* Value) {
  FComponentForm = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TbsSkinPopupMenu::SetSkinComponent(TComponent* Value) {
  FSkinComponent = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TbsSkinPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TPopupMenu::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FSD) FSD = nullptr;
  if (AComponent == FComponentForm) FComponentForm = nullptr;
  if (AComponent == FSkinComponent) FSkinComponent = nullptr;
}

namespace {

// The skinned-form component a popup menu shows through.
TbsSkinForm* SkinFormOfMenu(TComponent* SkinComponent, TCustomForm* ComponentForm, TComponent* Owner) {
  // An assigned component decides alone: if it is not a TbsSkinForm the result is null, and the
  // form and owner are not tried.
  if (SkinComponent != nullptr) return dynamic_cast<TbsSkinForm*>(SkinComponent);
  if (ComponentForm != nullptr) return FindSkinForm(ComponentForm);
  TCustomForm* Form = dynamic_cast<TCustomForm*>(Owner);
  // Looks one owner further up, for a menu whose direct owner is not a form.
  if (Form == nullptr && Owner != nullptr) Form = dynamic_cast<TCustomForm*>(Owner->GetOwner());
  TbsSkinForm* Found = FindSkinForm(Form);
  // A menu on an MDI child is shown through the main form's skin component, not the child's.
  if (Found != nullptr && Found->GetForm()->GetFormStyle() == fsMDIChild && Application != nullptr)
    Found = FindSkinForm(Application->GetMainForm());
  return Found;
}

}  // namespace

void TbsSkinPopupMenu::ShowChain(TControl* Control, const TRect& R, bool PopupToUp, bool NeedSkinData) {
  // Runs before anything is read, so a handler can still fill the items or set the skin data.
  DoPopup(this);
  TbsSkinForm* Component = SkinFormOfMenu(FSkinComponent, FComponentForm, GetOwner());
  // The skin found is stored, so later calls use it without asking the form again.
  if (Component != nullptr && FSD == nullptr)
    SetSkinData(Component->GetMenusSkinData() != nullptr ? Component->GetMenusSkinData()
                                                         : Component->GetSkinData());
  if (Component == nullptr || (NeedSkinData && FSD == nullptr)) {
    // Nothing shows, so the control that waits for the menu to close is told at once (a menu
    // button would stay down otherwise).
    SendMenuMessage(Control, WM_CLOSESKINMENU);
    return;
  }
  TbsSkinMenu* Menu = Component->GetSkinMenu();
  // An open chain is closed through the component before SkinMenuOpened announces the new one.
  if (Menu->Visible) Component->CloseSkinMenus();
  SetPopupPoint(TPoint{R.Left, R.Top});
  Component->SkinMenuOpened();
  Menu->Popup(Control, FSD, PopupToUp, GetItems(), R, 0);
  // Set after Popup on purpose: Popup may first close an older chain, and CloseFrom would run this
  // handler and clear it.
  if (OnMenuClose) Menu->OnMenuClose = OnMenuClose;
}

void TbsSkinPopupMenu::Popup(Integer X, Integer Y) {
  // A point is passed as a rectangle of no size. With no control given, nobody is sent the close
  // message.
  ShowChain(nullptr, Rect(X, Y, X, Y), false, false);
}

void TbsSkinPopupMenu::PopupUnderRect(TControl* Control, const TRect& R, bool PopupToUp) {
  ShowChain(Control, R, PopupToUp, false);
}

void TbsSkinPopupMenu::PopupAtPoint(TControl* Edit, Integer X, Integer Y) {
  // Unlike the other entry points, this one shows nothing without skin data. They go on, and
  // NewWindow then gets no skin record.
  ShowChain(Edit, Rect(X, Y, X, Y), false, true);
}

void TbsSkinPopupMenu::PopupFromObject(const TRect& R, bool PopupToUp) {
  ShowChain(nullptr, R, PopupToUp, false);
}
