// The application menu: its items and pages, selection, the mouse and the keys, and the
// resize grip that reaches the form under it.
#include "skin/form/bsRibbonAppMenu.h"

#include <algorithm>

#include "platform/classes/Forms.h"
#include "platform/classes/ImgList.h"
#include "platform/user/User.h"
#include "skin/data/bsUtils.h"
#include "skin/form/SkinForm.h"
#include "skin/form/bsRibbon.h"
#include "skin/form/bsSkinHint.h"

// ---- Items ----------------------------------------------------------------------------------

TbsAppMenuItem::TbsAppMenuItem(TCollection* Collection) : TCollectionItem(Collection) {
  FCaption = "TbsAppMenuItem" + std::to_string(GetIndex());
}

void TbsAppMenuItem::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TbsAppMenuItem*>(Source);
  if (Other == nullptr) {
    TCollectionItem::Assign(Source);
    return;
  }
  // The fields are set directly, not through the setters, so copying an item neither activates its
  // page nor reports a change for each field.
  FPage = Other->FPage;
  FCaption = Other->FCaption;
  FImageIndex = Other->FImageIndex;
  FVisible = Other->FVisible;
  FEnabled = Other->FEnabled;
}

void TbsAppMenuItem::SetPage(TbsAppMenuPage* Value) {
  if (FPage == Value) return;
  FPage = Value;
  if (FPage == nullptr) return;
  // The menu hears of the page going, so that no item keeps it.
  auto* Items = dynamic_cast<TbsAppMenuItems*>(GetCollection());
  if (Items != nullptr && Items->GetMenu() != nullptr) FPage->FreeNotification(Items->GetMenu());
  // A page already tied to a menu becomes its active page at once; one without a menu is tied
  // later, by the menu's Loaded or SetActivePage.
  if (FPage->FMenu != nullptr) FPage->FMenu->SetActivePage(FPage);
}

void TbsAppMenuItem::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed(false);
}

void TbsAppMenuItem::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Changed(false);
}

void TbsAppMenuItem::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed(false);
}

void TbsAppMenuItem::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed(false);
}

TbsAppMenuItems::TbsAppMenuItems(TbsAppMenu* AOwner)
    : TCollection(&CreateCollectionItem<TbsAppMenuItem>), FMenu(AOwner) {}

TPersistent* TbsAppMenuItems::GetOwner() {
  return FMenu;
}

void TbsAppMenuItems::Update(TCollectionItem* Item) {
  TCollection::Update(Item);
  if (FMenu != nullptr) FMenu->Invalidate();
}

// ---- Menu -----------------------------------------------------------------------------------

TbsAppMenu::TbsAppMenu(TComponent* AOwner)
    : TbsSkinControl(AOwner), FItems(std::make_unique<TbsAppMenuItems>(this)) {
  SetControlStyle(TControlStyle(GetControlStyle()).Include(csAcceptsControls).Include(csNoDesignVisible));
  SetWidth(250);
  SetHeight(200);
  SetAlign(alNone);
  SetSkinDataName("appmenu");
}

TbsAppMenu::~TbsAppMenu() {
  // reset empties the pointer before it destroys the items, so a Notification that arrives
  // meanwhile finds no items to walk through.
  FItems.reset();
}

void TbsAppMenu::CreateParams(TCreateParams& Params) {
  TbsSkinControl::CreateParams(Params);
  // The class styles that invalidate the window on a change of size are taken out; the WM_SIZE
  // case in Dispatch asks for the repaint after placing the page.
  Params.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}

void TbsAppMenu::LoadSkinPart() {
  TbsSkinControl::LoadSkinPart();
  // The pointers lead into the skin data, so they are cleared first: each early return then leaves
  // the default look rather than parts of an earlier skin.
  FMenuPart = nullptr;
  FMenuPicture = nullptr;
  FMenuBGPicture = nullptr;
  TbsSkinData* Data = GetSkinData();
  if (PartIndex < 0 || Data == nullptr) return;
  // A part of another kind counts as none: the default look.
  FMenuPart = dynamic_cast<TbsDataSkinAppMenu*>(Data->SkinControls[static_cast<size_t>(PartIndex)].get());
  if (FMenuPart == nullptr) return;
  FMenuPicture = SkinPictureAt(Data, FMenuPart->PictureIndex);
  FMenuBGPicture = SkinPictureAt(Data, FMenuPart->BGPictureIndex);
}

void TbsAppMenu::Loaded() {
  TbsSkinControl::Loaded();
  for (Integer I = 0; I < FItems->GetCount(); ++I)
    if (TbsAppMenuPage* Page = FItems->GetItem(I)->GetPage()) {
      // SetActivePage only stores the page while the form is loading, so the pages are tied to the
      // menu and shown or hidden here.
      Page->FMenu = this;
      Page->SetVisible(Page == FActivePage);
    }
}

void TbsAppMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TbsSkinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FSkinHint) FSkinHint = nullptr;
  // Cleared directly: SetActivePage(nullptr) would call the page that is being destroyed to hide
  // it.
  if (AComponent == FActivePage) FActivePage = nullptr;
  if (AComponent == FItemImageList) FItemImageList = nullptr;
  if (AComponent == FItemPageImageList) FItemPageImageList = nullptr;
  // An item keeps no page that is gone.
  if (FItems != nullptr)
    for (Integer I = 0; I < FItems->GetCount(); ++I)
      if (FItems->GetItem(I)->GetPage() == AComponent) FItems->GetItem(I)->SetPage(nullptr);
}

void TbsAppMenu::SetItems(TbsAppMenuItems* Value) {
  FItems->Assign(Value);
  Invalidate();
}

void TbsAppMenu::SetItemWidth(Integer Value) {
  FItemWidth = std::max(Value, 100);
  // The zeros do not move the page to the corner: a page in a menu works out its own place, and
  // its left edge depends on FItemWidth.
  if (FActivePage != nullptr) FActivePage->SetBounds(0, 0, FActivePage->GetWidth(), FActivePage->GetHeight());
  Invalidate();
}

void TbsAppMenu::SetItemImageList(TCustomImageList* Value) {
  FItemImageList = Value;
  if (Value != nullptr) Value->FreeNotification(this);
  Invalidate();
}

void TbsAppMenu::SetItemPageImageList(TCustomImageList* Value) {
  FItemPageImageList = Value;
  if (Value != nullptr) Value->FreeNotification(this);
  Invalidate();
}

void TbsAppMenu::SetSkinHint(TbsSkinHint* Value) {
  FSkinHint = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

Integer TbsAppMenu::IndexOfPage(TbsAppMenuPage* Page) const {
  // The first match counts. A null page would match the first item without a page, so callers test
  // for null beforehand.
  for (Integer I = 0; I < FItems->GetCount(); ++I)
    if (FItems->GetItem(I)->GetPage() == Page) return I;
  return -1;
}

Integer TbsAppMenu::ItemAtPos(TPoint P) const {
  for (Integer I = 0; I < FItems->GetCount(); ++I) {
    const TbsAppMenuItem* It = FItems->GetItem(I);
    const TRect& R = It->FItemRect;
    if (It->GetVisible() && P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom) return I;
  }
  return -1;
}

TRect TbsAppMenu::GetPageArea() {
  LoadSkinPart();
  // PageOffset needs the bound part, hence LoadSkinPart first. Without a skin, a menu of 600 by
  // 400 with items 200 wide gives a page area 375 wide and 350 high at (200, 25): 25 stay free
  // above, below and at the right.
  const Integer P = FMenuPart != nullptr ? FMenuPart->PageOffset : 0;
  return Bounds(FItemWidth + P, 25, GetWidth() - 25 - FItemWidth - P, GetHeight() - 50);
}

TRect TbsAppMenu::GetActivePageRect() const {
  return FActivePage != nullptr ? FActivePage->GetBoundsRect() : TRect();
}

bool TbsAppMenu::CanResizeForm() const {
  TbsSkinForm* SF = FRibbon != nullptr ? FRibbon->FSkinForm : nullptr;
  if (SF == nullptr || SF->GetForm() == nullptr) return false;
  auto* F = dynamic_cast<TForm*>(SF->GetForm());
  // The grip works only for a form that can be sized: not maximized, rolled up or with a bsSingle
  // border. A form that is no TForm has no border style to test and passes.
  return SF->GetWindowState() != wsMaximized && (F == nullptr || F->GetBorderStyle() != bsSingle) &&
         !SF->GetRollUpState();
}

// ---- Selection ------------------------------------------------------------------------------

void TbsAppMenu::SetActivePage(TbsAppMenuPage* Page) {
  TbsAppMenuPage* Old = FActivePage;
  if (Old != nullptr && Old != Page) {
    Old->SetVisible(false);
    Old->FUpdateSuspended = true;
  }
  FActivePage = Page;
  if (Page != nullptr && !GetComponentState().Contains(csLoading)) {
    Page->FreeNotification(this);
    // FMenu and the parent must be set before SetBounds, which only then places the page from the
    // menu's page area.
    Page->FMenu = this;
    Page->SetParent(this);
    Page->SetVisible(true);
    Page->BringToFront();
    Page->SetBounds(Page->GetLeft(), Page->GetTop(), Page->GetWidth(), Page->GetHeight());
    Page->FUpdateSuspended = !GetVisible();
    if (Page->GetCanScroll()) Page->UpdateScroll();
    if (Page != Old && OnChangePage) OnChangePage(this);
  }
  Invalidate();
}

void TbsAppMenu::SelectItem(Integer Index) {
  // An index out of range is stored as well and means no selection. An item without a page leaves
  // the current page showing.
  FItemIndex = Index;
  if (Index >= 0 && Index < FItems->GetCount()) {
    TbsAppMenuPage* Page = FItems->GetItem(Index)->GetPage();
    if (Page != nullptr && Page != FActivePage) SetActivePage(Page);
  }
  Invalidate();
}

// The first visible, enabled item from Start on in Step's direction.
void TbsAppMenu::SelectFrom(Integer Start, Integer Step) {
  // When no item qualifies the selection stays as it was; a start outside the list, such as -1 for
  // an empty menu, ends the loop at once.
  for (Integer I = Start; I >= 0 && I < FItems->GetCount(); I += Step)
    if (FItems->GetItem(I)->Selectable()) {
      SelectItem(I);
      return;
    }
}

void TbsAppMenu::SelectNextItem() {
  if (FItemIndex == -1 || FItemIndex >= FItems->GetCount() - 1) return;
  SelectFrom(FItemIndex + 1, 1);
}

void TbsAppMenu::SelectPriorItem() {
  if (FItemIndex <= 0) return;
  // The index can lie past the end after items were removed: index 5 with 3 items starts the
  // search at 2.
  SelectFrom(std::min(FItemIndex, FItems->GetCount()) - 1, -1);
}

void TbsAppMenu::SelectFirstItem() {
  SelectFrom(0, 1);
}

void TbsAppMenu::SelectLastItem() {
  SelectFrom(FItems->GetCount() - 1, -1);
}

// ---- Layout, hover, mouse and keys ----------------------------------------------------------

void TbsAppMenu::LayoutItems() {
  const Integer H = FMenuPart != nullptr ? GetRectHeight(FMenuPart->ItemRect) : 28;
  const Integer HP = FMenuPart != nullptr ? GetRectHeight(FMenuPart->PageItemRect) : 35;
  Integer Y = 5;
  for (Integer I = 0; I < FItems->GetCount(); ++I)
    if (FItems->GetItem(I)->GetVisible()) {
      if (FItems->GetItem(I)->GetPage() != nullptr) Y = 22;
      break;
    }
  bool First = true, PreviousHadPage = false;
  for (Integer I = 0; I < FItems->GetCount(); ++I) {
    TbsAppMenuItem* It = FItems->GetItem(I);
    // A hidden item keeps its old rectangle, so code that searches the rectangles must test
    // visibility as well.
    if (!It->GetVisible()) continue;
    const bool HasPage = It->GetPage() != nullptr;
    // Page items get a gap of 8 before their group and after each one. At the default heights two
    // page items and a plain one run from 30 to 65, 73 to 108 and 116 to 144; a plain item
    // followed by a page item gives 5 to 33 and 41 to 76.
    if (HasPage && (First || !PreviousHadPage)) Y += 8;
    if (HasPage) {
      It->FItemRect = Rect(0, Y, FItemWidth, Y + HP);
      Y += HP + 8;
    } else {
      It->FItemRect = Rect(8, Y, FItemWidth - 8, Y + H);
      Y += H;
    }
    First = false;
    PreviousHadPage = HasPage;
  }
}

void TbsAppMenu::UpdateHotItem(Integer X, Integer Y) {
  if (FItems->GetCount() == 0) return;
  FOldHotItem = FHotItem;
  FHotItem = -1;
  for (Integer I = 0; I < FItems->GetCount() && FHotItem == -1; ++I) {
    const TbsAppMenuItem* It = FItems->GetItem(I);
    const TRect& R = It->FItemRect;
    if (It->Selectable() && X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom) FHotItem = I;
  }
  if (FHotItem == FOldHotItem) return;
  if (FOldHotItem >= 0 && FOldHotItem < FItems->GetCount()) FItems->GetItem(FOldHotItem)->FMouseIn = false;
  if (FHotItem >= 0) FItems->GetItem(FHotItem)->FMouseIn = true;
  Invalidate();
}

void TbsAppMenu::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TbsSkinControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  UpdateHotItem(X, Y);
  // A press on free space or a disabled item gives -1 and clears the selection.
  if (FHotItem != FItemIndex) SelectItem(FHotItem);
  if (!Focused() && CanFocus()) SetFocus();
}

void TbsAppMenu::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TbsSkinControl::MouseMove(Shift, X, Y);
  UpdateHotItem(X, Y);
}

void TbsAppMenu::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TbsSkinControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  UpdateHotItem(X, Y);
  // The command runs only when the button is released over the item selected by the press;
  // dragging off it cancels. An item with a page leaves the menu open.
  if (FItemIndex < 0 || FItemIndex >= FItems->GetCount() || FRibbon == nullptr || FItemIndex != FHotItem)
    return;
  TbsAppMenuItem* It = FItems->GetItem(FItemIndex);
  if (It->GetPage() == nullptr) FRibbon->HideAppMenu(It);
}

void TbsAppMenu::KeyDown(Word& Key, TShiftState Shift) {
  TbsSkinControl::KeyDown(Key, Shift);
  switch (Key) {
    case VK_RETURN:
    case VK_TAB: {
      if (FItemIndex < 0 || FItemIndex >= FItems->GetCount()) break;
      TbsAppMenuItem* It = FItems->GetItem(FItemIndex);
      // An item without a page runs its command like a click; one with a page passes the focus
      // into the page, if its first control is a visible direct child that can take it.
      if (It->GetPage() == nullptr && FRibbon != nullptr) {
        FRibbon->HideAppMenu(It);
        break;
      }
      TbsAppMenuPage* Page = It->GetPage();
      TWinControl* First = Page != nullptr ? Page->GetFirstActiveControl() : nullptr;
      if (First != nullptr && First->GetParent() == Page && First->GetVisible() && First->CanFocus())
        First->SetFocus();
      break;
    }
    case VK_NEXT:
      SelectLastItem();
      break;
    case VK_PRIOR:
      SelectFirstItem();
      break;
    case VK_LEFT:
    case VK_UP:
      SelectPriorItem();
      break;
    case VK_RIGHT:
    case VK_DOWN:
      SelectNextItem();
      break;
    default:
      break;
  }
}

void TbsAppMenu::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // Tab is asked for too, since KeyDown uses it like Enter; dialog navigation would otherwise
      // move the focus.
      Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB;
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TbsSkinControl::Dispatch(Message);
      Invalidate();
      return;
    case CM_MOUSELEAVE:
      TbsSkinControl::Dispatch(Message);
      // No item rectangle reaches negative coordinates, so this point leaves no item hot.
      UpdateHotItem(-1, -1);
      return;
    case WM_SIZE:
      TbsSkinControl::Dispatch(Message);
      if (FActivePage != nullptr)
        FActivePage->SetBounds(FActivePage->GetLeft(), FActivePage->GetTop(), FActivePage->GetWidth(),
                               FActivePage->GetHeight());
      Invalidate();
      return;
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    case WM_NCHITTEST: {
      // Screen coordinates are signed: on a monitor left of the primary one the low word 65436
      // means -100, which the cast to short restores.
      const TPoint P = ScreenToClient(
          {static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))});
      const Integer W = GetWidth(), H = GetHeight();
      // The grip's right and bottom edges belong to it.
      if (P.X >= W - 10 && P.X <= W && P.Y >= H - 10 && P.Y <= H && CanResizeForm()) {
        Message.Result = HTBOTTOMRIGHT;
        return;
      }
      TbsSkinControl::Dispatch(Message);
      return;
    }
    default:
      TbsSkinControl::Dispatch(Message);
  }
}

// ---- Pages ----------------------------------------------------------------------------------

TbsAppMenuPage::TbsAppMenuPage(TComponent* AOwner) : TbsAppMenuCustomPage(AOwner) {
  SetControlStyle(TControlStyle(GetControlStyle()).Include(csAcceptsControls).Include(csNoDesignVisible));
}

void TbsAppMenuPage::CreateParams(TCreateParams& Params) {
  TbsAppMenuCustomPage::CreateParams(Params);
  Params.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}

void TbsAppMenuPage::Notification(TComponent* AComponent, TOperation Operation) {
  TbsAppMenuCustomPage::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFirstActiveControl) FFirstActiveControl = nullptr;
}

void TbsAppMenuPage::SetFirstActiveControl(TWinControl* Value) {
  FFirstActiveControl = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TbsAppMenuPage::SetDefaultWidth(Integer Value) {
  if (FDefaultWidth == Value) return;
  // The width is stored first because SetWidth ends in SetBounds, which reads it. 0 stands for the
  // full page area.
  FDefaultWidth = Value;
  SetWidth(Value);
}

void TbsAppMenuPage::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  if (GetParent() == nullptr || FMenu == nullptr) {
    TbsAppMenuCustomPage::SetBounds(ALeft, ATop, AWidth, AHeight);
    return;
  }
  const TRect A = FMenu->GetPageArea();
  Integer W = FDefaultWidth;
  // With an area 375 wide and AWidth within it, a default of 200 gives 200, while 0 or 500 gives
  // 375. The lower limit of 100 holds even in a narrower area.
  if (AWidth > A.Width() || FDefaultWidth == 0 || FDefaultWidth > A.Width()) W = A.Width();
  W = std::max(W, 100);
  Integer H = A.Height();
  const Integer Index = FMenu->IndexOfPage(this);
  if (Index >= 0) {
    // The page reaches at least 20 below its own item. With the area from 25 to 375 and the item
    // ending at 370, 390 lies past the area, so the height becomes 365 instead of 350.
    const Integer ItemBottom = FMenu->GetItems()->GetItem(Index)->FItemRect.Bottom + 20;
    if (ItemBottom > A.Bottom) H = ItemBottom - A.Top;
  }
  H = std::max(H, 100);
  TbsAppMenuCustomPage::SetBounds(A.Left, A.Top, W, H);
}

void TbsAppMenuPage::PaintBackground(HDC DC) {
  TCanvas C;
  C.SetHandle(DC);
  const TRect R = Rect(0, 0, GetWidth(), GetHeight());
  if (FMenu != nullptr) FMenu->LoadSkinPart();
  TbsDataSkinAppMenu* P = FMenu != nullptr ? FMenu->FMenuPart : nullptr;
  if (P != nullptr && FMenu->FMenuPicture != nullptr) {
    const TRect& CR = P->ClientRect;
    // ClientRect is relative to SkinRect: a skin left of 10 and a client left of 4 read the
    // picture from 14.
    TileSkinMaterial(
        &C, R, FMenu->FMenuPicture,
        Bounds(P->SkinRect.Left + CR.Left, P->SkinRect.Top + CR.Top, GetRectWidth(CR), GetRectHeight(CR)),
        P->StretchEffect, P->StretchType);
  } else {
    C.GetBrush()->SetColor(clWindow);
    C.FillRect(R);
  }
  // The DC belongs to the caller, so the canvas lets go of it before it is destroyed.
  C.SetHandle(nullptr);
}
