// The application button and the ribbon's side of the application menu: placing it over the
// form, the Esc filter while it is open, releasing the button, and running the chosen
// command only after the menu has closed.
#include "platform/classes/Application.h"
#include "platform/classes/Forms.h"
#include "platform/classes/ImgList.h"
#include "platform/user/User.h"
#include "skin/form/SkinForm.h"
#include "skin/form/bsRibbon.h"
#include "skin/form/bsRibbonAppMenu.h"
#include "skin/form/bsSkinPopupMenus.h"

// ---- The button -----------------------------------------------------------------------------

bool TbsAppButton::InMenuPart(Integer X, Integer Y) {
  if (FRibbon != nullptr && FRibbon->GetAppMenu() != nullptr) return true;
  return TbsSkinMenuButton::InMenuPart(X, Y);
}

void TbsAppButton::ShowMenu() {
  if (FRibbon == nullptr || FRibbon->GetAppMenu() == nullptr) {
    TbsSkinMenuButton::ShowMenu();
    return;
  }
  HoldDown = true;
  FRibbon->ShowAppMenu();
}

void TbsAppButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // A press while the menu is open closes it and goes no further: passed on to the inherited
  // handler, the same press could open the menu again.
  if (Button == mbLeft && FRibbon != nullptr && FRibbon->AppMenuShowing()) {
    FRibbon->HideAppMenu(nullptr);
    return;
  }
  TbsSkinMenuButton::MouseDown(Button, Shift, X, Y);
}

void TbsAppButton::KeyDown(Word& Key, TShiftState Shift) {
  // The inherited handler gets Key by reference first, so the tests below see whatever it leaves
  // there.
  TbsSkinMenuButton::KeyDown(Key, Shift);
  if (Key == VK_DOWN || Key == VK_SPACE) {
    DropDown();
  } else if ((Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP) && FRibbon != nullptr &&
             FRibbon->CanFocus()) {
    FRibbon->SetFocus();
  }
}

void TbsAppButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // Without this answer the form's dialog navigation would take the arrow keys, and KeyDown
      // would not see them.
      Message.Result = DLGC_WANTARROWS;
      return;
    case WM_KEYDOWN:
      if (Message.WParam == VK_RETURN) FEnterPressed = true;
      TbsSkinMenuButton::Dispatch(Message);
      return;
    case WM_KEYUP:
      TbsSkinMenuButton::Dispatch(Message);
      // Only an Enter pressed here: the release of the Enter that chose a menu item lands here
      // once the menu is gone, and must not open it again.
      if (Message.WParam == VK_RETURN && FEnterPressed) {
        FEnterPressed = false;
        DropDown();
      }
      return;
    case WM_KILLFOCUS:
      // An Enter pressed here but released in another window is forgotten, so a later release is
      // not mistaken for its end.
      FEnterPressed = false;
      TbsSkinMenuButton::Dispatch(Message);
      return;
    default:
      TbsSkinMenuButton::Dispatch(Message);
  }
}

// ---- The skinned form's link --------------------------------------------------------------

void TbsSkinForm::SetSkinRibbon(TbsRibbon* Value) {
  if (FSkinRibbon != nullptr && FSkinRibbon != Value && FSkinRibbon->FSkinForm == this)
    FSkinRibbon->FSkinForm = nullptr;
  FSkinRibbon = Value;
  if (Value == nullptr) return;
  // Each hears of the other going, whichever goes first.
  Value->FreeNotification(this);
  FreeNotification(Value);
  Value->FSkinForm = this;
}

void TbsRibbon::MenuKeyCommand() {
  // The menu closes first because HideAppMenu processes messages and runs handlers that may move
  // the focus; the ribbon takes it last.
  if (AppMenuShowing()) HideAppMenu(nullptr);
  if (CanFocus()) SetFocus();
}

// ---- The ribbon's side ----------------------------------------------------------------------

void TbsRibbon::SetSkinData(TbsSkinData* Value) {
  TbsSkinControl::SetSkinData(Value);
  if (FAppButton != nullptr) FAppButton->SetSkinData(Value);
}

void TbsRibbon::SetAppButtonImageList(TCustomImageList* Value) {
  FAppButtonImageList = Value;
  if (Value != nullptr) Value->FreeNotification(this);
  if (FAppButton != nullptr) {
    FAppButton->SetImageList(Value);
    Invalidate();
  }
}

void TbsRibbon::SetAppButtonImageIndex(Integer Value) {
  FAppButtonImageIndex = Value < 0 ? 0 : Value;
  if (FAppButton != nullptr) FAppButton->SetImageIndex(FAppButtonImageIndex);
}

void TbsRibbon::SetAppButtonPopupMenu(TbsSkinPopupMenu* Value) {
  FAppButtonPopupMenu = Value;
  if (Value != nullptr) Value->FreeNotification(this);
  if (FAppButton != nullptr) FAppButton->SetSkinPopupMenu(Value);
}

void TbsRibbon::SetAppMenu(TbsAppMenu* Value) {
  if (FAppMenu != nullptr && FAppMenu != Value) UnhookAppMessages();
  FAppMenu = Value;
  if (Value == nullptr) return;
  Value->FreeNotification(this);
  Value->FRibbon = this;
  // The menu starts hidden because AppMenuShowing takes its visibility as the sign that it is
  // open.
  Value->SetVisible(false);
}

bool TbsRibbon::AppMenuShowing() const {
  return FAppMenu != nullptr && FAppMenu->GetVisible();
}

void TbsRibbon::HookAppMessages() {
  if (FAppMessagesHooked || Application == nullptr) return;
  Application->AddMessageFilter(TMessageEvent(this, &TbsRibbon::AppMessageHook));
  FAppMessagesHooked = true;
}

void TbsRibbon::UnhookAppMessages() {
  if (!FAppMessagesHooked) return;
  FAppMessagesHooked = false;
  if (Application != nullptr)
    Application->RemoveMessageFilter(TMessageEvent(this, &TbsRibbon::AppMessageHook));
}

void TbsRibbon::AppMessageHook(MSG& Msg, bool& Handled) {
  // Esc is taken only while the menu is open and the ribbon's form is active; with another form in
  // front, the key goes on to it.
  if (Msg.message != WM_KEYDOWN || Msg.wParam != VK_ESCAPE || !AppMenuShowing() || FSkinForm == nullptr)
    return;
  TCustomForm* Form = FSkinForm->GetForm();
  if (Form == nullptr || !Form->GetActive()) return;
  // This removes the filter from inside its own call, so the list of filters must allow removal
  // while a message passes through it.
  HideAppMenu(nullptr);
  Msg.message = 0;
  Handled = true;
}

void TbsRibbon::ShowAppMenu() {
  TbsAppMenu* Menu = FAppMenu;
  TCustomForm* F = GetParentForm(this);
  if (Menu == nullptr || F == nullptr) return;
  if (Menu->OnShowMenu) Menu->OnShowMenu(this);
  HookAppMessages();
  const Integer Top = FAppButton->GetTop() + GetTop() + FAppButton->GetHeight();
  // Anchors are off while the bounds are set and on again afterwards, so the open menu follows the
  // form's size. HideAppMenu takes them off once more, and the hidden menu is not stretched.
  Menu->SetAnchors(TAnchors{});
  Menu->SetBounds(0, Top, F->GetClientWidth(),
                  F->GetClientHeight() - GetTop() + FAppButton->GetTop() - FAppButton->GetHeight());
  Menu->SetVisible(true);
  Menu->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  // An empty menu has no item to select.
  const Integer Count = Menu->GetItems()->GetCount();
  if (Count > 0) {
    // The item of the active page is chosen, or the first item when no page is active. A page that
    // no item holds gives -1, which leaves nothing selected.
    const Integer PageItem = Menu->GetActivePage() != nullptr ? Menu->IndexOfPage(Menu->GetActivePage()) : 0;
    Menu->SelectItem(PageItem);
  }
  Menu->SetParent(F);
  Menu->BringToFront();
  if (Menu->CanFocus()) Menu->SetFocus();
  const Integer I = Menu->GetItemIndex();
  // The chosen item may be hidden or disabled: with item 0 disabled and item 1 enabled the
  // selection moves to 1. If no later item can be selected it stays.
  if (I >= 0 && I < Count && !Menu->GetItems()->GetItem(I)->Selectable()) Menu->SelectNextItem();
  if (TbsAppMenuPage* Page = Menu->GetActivePage()) {
    Page->FUpdateSuspended = false;
    // Passing the page its own bounds still has an effect: its SetBounds works out place and size
    // anew from the menu's current size.
    Page->SetBounds(Page->GetLeft(), Page->GetTop(), Page->GetWidth(), Page->GetHeight());
    if (Page->GetCanScroll()) Page->UpdateScroll();
  }
  Invalidate();
}

void TbsRibbon::ReleaseAppButton() {
  FAppButton->MenuPartActive = false;
  FAppButton->HoldDown = false;
  FAppButton->SetDown(false);
}

void TbsRibbon::HideAppMenu(TbsAppMenuItem* Item) {
  // The filter goes first, so an Esc that arrives while ProcessMessages runs below is not taken
  // for the menu.
  UnhookAppMessages();
  if (FAppMenu != nullptr) {
    FAppMenu->SetAnchors(TAnchors{});
    FAppMenu->SetVisible(false);
    if (TbsAppMenuPage* Page = FAppMenu->GetActivePage()) Page->FUpdateSuspended = true;
  }
  Invalidate();
  ReleaseAppButton();
  // What the closing left behind is painted and handled before the command runs.
  Application->ProcessMessages();
  // The command receives the ribbon as sender, not the item. The two closing handlers follow it,
  // and run without an item too; FAppMenu is tested again because a handler may have replaced it.
  if (Item != nullptr && Item->OnClick) Item->OnClick(this);
  if (OnMenuClose) OnMenuClose(this);
  if (FAppMenu != nullptr && FAppMenu->OnHideMenu) FAppMenu->OnHideMenu(this);
}
