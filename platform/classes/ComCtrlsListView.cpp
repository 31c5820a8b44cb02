// TCustomListView over the native list view: items, columns, owner data and custom draw.
#include <algorithm>

#include "platform/classes/Application.h"
#include "platform/classes/ComCtrls.h"
#include "platform/classes/ImgList.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Format.h"
#include "platform/system/ListTypes.h"
#include "platform/user/ControlMessages.h"
#include "platform/user/ControlText.h"
#include "platform/user/WindowMessages.h"
#include "platform/user/Windows.h"

namespace {

// Left is the default, as in the header's alignment mapping.
Integer ColumnFormat(TAlignment A) {
  switch (A) {
    case taRightJustify:
      return LVCFMT_RIGHT;
    case taCenter:
      return LVCFMT_CENTER;
    default:
      return LVCFMT_LEFT;
  }
}

// The native bits are independent, so one item can yield several states, such as selected and
// focused together.
TCustomDrawState DrawStateOf(UINT ItemState) {
  TCustomDrawState S;
  if (ItemState & CDIS_SELECTED) S.Include(cdsSelected);
  if (ItemState & CDIS_FOCUS) S.Include(cdsFocused);
  if (ItemState & CDIS_HOT) S.Include(cdsHot);
  if (ItemState & CDIS_DISABLED) S.Include(cdsDisabled);
  if (ItemState & CDIS_CHECKED) S.Include(cdsChecked);
  return S;
}

// Sub-item texts come on demand too, for every column after the first.
void SetSubItemCallbacks(TCustomListView* View, Integer Index, Integer Columns) {
  // Starts at 1 because column 0 is the item itself, whose callback is set when it is inserted.
  // With 3 columns, sub-items 1 and 2 are set; with 0 or 1 column nothing is sent.
  for (Integer Sub = 1; Sub < Columns; ++Sub) {
    LVITEM It;
    It.mask = LVIF_TEXT;
    It.iItem = Index;
    It.iSubItem = Sub;
    It.pszText = LPSTR_TEXTCALLBACK;
    View->Perform(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&It));
  }
}

}  // namespace

// ---- TListItem --------------------------------------------------------------------------------

namespace {

// The view a change of an item's contents repaints. With owner data an item is only the buffer
// the data handler fills for one request: filling it changes nothing the view shows.
TCustomListView* ViewShowing(const TListItem* Item) {
  TCustomListView* V = Item->GetListView();
  return V != nullptr && !V->GetOwnerData() ? V : nullptr;
}

}  // namespace

TListItem::TListItem(TListItems* Owner) : FOwner(Owner), FSubItems(std::make_unique<TStringList>()) {
  // Sub-item texts live in a string list, so edits made straight on that list reach the view
  // through this event.
  FSubItems->OnChange = TNotifyEvent(this, &TListItem::SubItemsChanged);
}

// A repaint is enough: the window holds no copy of the texts and asks for them again through
// FillDispInfo.
void TListItem::SubItemsChanged(TObject*) {
  if (TCustomListView* V = ViewShowing(this)) V->Invalidate();
}

TCustomListView* TListItem::GetListView() const {
  return FOwner != nullptr ? FOwner->GetOwner() : nullptr;
}

// The window is not sent the new text. Invalidate makes it ask again, and Change then raises
// OnChange with ctText. An item with owner data stores the caption and does neither.
void TListItem::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  if (TCustomListView* V = ViewShowing(this)) {
    V->Invalidate();
    V->Change(this, LVIF_TEXT);
  }
}

void TListItem::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  if (TCustomListView* V = ViewShowing(this)) {
    V->Invalidate();
    V->Change(this, LVIF_IMAGE);
  }
}

namespace {

// The window is the authority on item state once it exists, as the user can change it there.
// Before that the answer comes from Kept, the item's own FState.
UINT ItemState(const TListItem& Item, UINT Kept, UINT Mask) {
  TCustomListView* V = Item.GetListView();
  if (V == nullptr || !V->HandleAllocated()) return Kept & Mask;
  return static_cast<UINT>(V->Perform(LVM_GETITEMSTATE, static_cast<WPARAM>(Item.GetIndex()), Mask));
}

}  // namespace

// An index outside the stored images gives -1, meaning no image, so callers need not check the
// range.
Integer TListItem::GetSubItemImages(Integer Index) const {
  return Index >= 0 && Index < static_cast<Integer>(FSubItemImages.size()) ? FSubItemImages[Index] : -1;
}

void TListItem::SetSubItemImages(Integer Index, Integer Value) {
  if (Index < 0) return;
  // Gaps are filled with -1: setting index 2 on an empty list gives -1, -1 and Value.
  if (Index >= static_cast<Integer>(FSubItemImages.size())) FSubItemImages.resize(Index + 1, -1);
  FSubItemImages[Index] = Value;
  if (TCustomListView* V = ViewShowing(this)) V->Invalidate();
}

bool TListItem::GetSelected() const {
  return ItemState(*this, FState, LVIS_SELECTED) != 0;
}

// FState is written even without a window, and PushItems hands it over when one is made. With a
// window, the mask confines the message to the selected bit, so focus and check state stay as they
// are.
void TListItem::SetSelected(bool Value) {
  FState = Value ? (FState | LVIS_SELECTED) : (FState & ~LVIS_SELECTED);
  TCustomListView* V = GetListView();
  if (V == nullptr || !V->HandleAllocated()) return;
  LVITEM It;
  It.stateMask = LVIS_SELECTED;
  It.state = Value ? LVIS_SELECTED : 0;
  V->Perform(LVM_SETITEMSTATE, static_cast<WPARAM>(FIndex), reinterpret_cast<LPARAM>(&It));
}

bool TListItem::GetFocused() const {
  return ItemState(*this, FState, LVIS_FOCUSED) != 0;
}

// Works as SetSelected does, on the focus bit.
void TListItem::SetFocused(bool Value) {
  FState = Value ? (FState | LVIS_FOCUSED) : (FState & ~LVIS_FOCUSED);
  TCustomListView* V = GetListView();
  if (V == nullptr || !V->HandleAllocated()) return;
  LVITEM It;
  It.stateMask = LVIS_FOCUSED;
  It.state = Value ? LVIS_FOCUSED : 0;
  V->Perform(LVM_SETITEMSTATE, static_cast<WPARAM>(FIndex), reinterpret_cast<LPARAM>(&It));
}

bool TListItem::GetChecked() const {
  // The check box is kept as a state image number in bits 12 to 15: 1 is unchecked and 2 is
  // checked, so a checked item compares equal to 0x2000. An item with no state image counts as
  // unchecked.
  return ItemState(*this, FState, LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

void TListItem::SetChecked(bool Value) {
  const UINT Image = INDEXTOSTATEIMAGEMASK(Value ? 2 : 1);
  // The old image number is cleared before the new one goes in. Joining 1 and 2 by OR alone would
  // give 3, which is neither state.
  FState = (FState & ~LVIS_STATEIMAGEMASK) | Image;
  TCustomListView* V = GetListView();
  if (V == nullptr || !V->HandleAllocated()) return;
  LVITEM It;
  It.stateMask = LVIS_STATEIMAGEMASK;
  It.state = Image;
  V->Perform(LVM_SETITEMSTATE, static_cast<WPARAM>(FIndex), reinterpret_cast<LPARAM>(&It));
}

// Gives an empty rectangle when there is no window or the window refuses the request.
TRect TListItem::DisplayRect(TDisplayCode Code) const {
  TCustomListView* V = GetListView();
  if (V == nullptr || !V->HandleAllocated()) return {};
  RECT R{};
  // Left carries the requested part into the message, and the window overwrites the whole
  // rectangle with its answer.
  R.Left = static_cast<Integer>(Code);  // drBounds .. drSelectBounds are LVIR_BOUNDS .. LVIR_SELECTBOUNDS
  if (!V->Perform(LVM_GETITEMRECT, static_cast<WPARAM>(FIndex), reinterpret_cast<LPARAM>(&R))) return {};
  return R;
}

bool TListItem::EditCaption() {
  TCustomListView* V = GetListView();
  if (V == nullptr || !V->HandleAllocated()) return false;
  // LVM_EDITLABEL needs the list view to have the focus, so this comes first.
  V->SetFocus();
  return V->Perform(LVM_EDITLABEL, static_cast<WPARAM>(FIndex), 0) != 0;
}

void TListItem::CancelEdit() {
  TCustomListView* V = GetListView();
  // An index of -1 ends the label edit under way, whichever item it belongs to.
  if (V != nullptr && V->HandleAllocated()) V->Perform(LVM_EDITLABEL, static_cast<WPARAM>(-1), 0);
}

void TListItem::MakeVisible(bool PartialOK) {
  TCustomListView* V = GetListView();
  if (V != nullptr && V->HandleAllocated())
    V->Perform(LVM_ENSUREVISIBLE, static_cast<WPARAM>(FIndex), PartialOK);
}

void TListItem::Delete() {
  // The list owns its items, and erasing this one destroys it: nothing may touch the item after
  // the call.
  if (FOwner != nullptr) FOwner->Delete(FIndex);
}

// ---- TListItems -------------------------------------------------------------------------------

TListItems::TListItems(TCustomListView* Owner) : FOwner(Owner) {}
TListItems::~TListItems() = default;

// FIndex mirrors the item's place in FItems and is what the window messages use as row number, so
// it is restored from the first moved item onward after each insert or delete.
void TListItems::Renumber(Integer From) {
  for (Integer I = From; I < static_cast<Integer>(FItems.size()); ++I) FItems[I]->FIndex = I;
}

TListItem* TListItems::Add() {
  return Insert(static_cast<Integer>(FItems.size()));
}

// Index may equal the number of items, which appends; anything beyond throws EListError. The item
// joins FItems and gets its number before the window hears of it, so notifications sent during the
// insert find the list up to date.
TListItem* TListItems::Insert(Integer Index) {
  if (Index < 0 || Index > static_cast<Integer>(FItems.size()))
    throw EListError(Format(SListIndexError, {Index}));
  auto Item = std::make_unique<TListItem>(this);
  TListItem* Made = Item.get();
  FItems.insert(FItems.begin() + Index, std::move(Item));
  Renumber(Index);
  if (FOwner->HandleAllocated() && !FOwner->FOwnerData) {
    LVITEM It;
    It.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    It.iItem = Index;
    // Text and image are left as callbacks, so the window asks for them through LVN_GETDISPINFO
    // and keeps no copies that could go stale.
    It.pszText = LPSTR_TEXTCALLBACK;
    It.iImage = I_IMAGECALLBACK;
    // The item's address is stored with the row, and FillDispInfo reads it back. It stays valid
    // while FItems moves its elements, because those are owning pointers to separate objects.
    It.lParam = reinterpret_cast<LPARAM>(Made);
    FOwner->Perform(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&It));
    SetSubItemCallbacks(FOwner, Index, FOwner->GetColumns()->GetCount());
  }
  return Made;
}

void TListItems::Delete(Integer Index) {
  if (Index < 0 || Index >= static_cast<Integer>(FItems.size()))
    throw EListError(Format(SListIndexError, {Index}));
  // The row goes first, while the item that its lParam points to is still alive. Erasing the item
  // first would leave the row with a dangling pointer.
  if (FOwner->HandleAllocated() && !FOwner->FOwnerData)
    FOwner->Perform(LVM_DELETEITEM, static_cast<WPARAM>(Index), 0);
  FItems.erase(FItems.begin() + Index);
  Renumber(Index);
}

void TListItems::Clear() {
  // As in Delete, the window lets go of the rows before the items are destroyed.
  if (FOwner->HandleAllocated()) FOwner->Perform(LVM_DELETEALLITEMS, 0, 0);
  FItems.clear();
  FOwnerCount = 0;
}

// With owner data there are no stored items to count, so the number given to SetCount is the
// answer.
Integer TListItems::GetCount() const {
  return FOwner->FOwnerData ? FOwnerCount : static_cast<Integer>(FItems.size());
}

// Has an effect with owner data only; otherwise the count follows from Insert and Delete. A
// negative value becomes 0.
void TListItems::SetCount(Integer Value) {
  if (!FOwner->FOwnerData) return;
  FOwnerCount = std::max(0, Value);
  if (FOwner->HandleAllocated()) FOwner->Perform(LVM_SETITEMCOUNT, static_cast<WPARAM>(FOwnerCount), 0);
}

// Stored items are returned as they are. With owner data the result is a single shared buffer,
// refilled by OnData on each call: a pointer from an earlier call then describes the newer row, so
// callers must not keep it.
TListItem* TListItems::GetItem(Integer Index) {
  if (Index < 0 || Index >= GetCount()) throw EListError(Format(SListIndexError, {Index}));
  if (!FOwner->FOwnerData) return FItems[Index].get();
  if (!FTemp) FTemp = std::make_unique<TListItem>(this);
  // The index is set before OnData runs, as it tells the handler which row to fill.
  FTemp->FIndex = Index;
  // Contents left from the previous row are wiped, so a handler that fills just the caption does
  // not show another row's sub-items or images. Clearing FSubItems raises its change event, which
  // ViewShowing keeps from repainting the view.
  FTemp->FCaption.clear();
  FTemp->FSubItems->Clear();
  FTemp->FImageIndex = -1;
  FTemp->FSubItemImages.clear();
  FTemp->FData = nullptr;
  if (FOwner->OnData) FOwner->OnData(FOwner, FTemp.get());
  return FTemp.get();
}

// ---- Columns ----------------------------------------------------------------------------------

TListColumn::TListColumn(TCollection* Collection) : TCollectionItem(Collection) {}

// Copies the stored fields and reports once, so the columns are rebuilt a single time. The width
// taken is the source's FWidth, not the one its window shows.
void TListColumn::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TListColumn*>(Source)) {
    FCaption = S->FCaption;
    FWidth = S->FWidth;
    FAlignment = S->FAlignment;
    FImageIndex = S->FImageIndex;
    Changed(false);
    return;
  }
  TCollectionItem::Assign(Source);
}

void TListColumn::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed(false);
}

// In report view the user can drag a column wider, so a live window is asked. In other views, or
// without a window, the stored width is returned.
Integer TListColumn::GetWidth() const {
  auto* Columns = static_cast<TListColumns*>(GetCollection());
  TCustomListView* V = Columns->GetListView();
  if (V != nullptr && V->HandleAllocated() && V->GetViewStyle() == vsReport)
    return static_cast<Integer>(V->Perform(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(GetIndex()), 0));
  return FWidth;
}

void TListColumn::SetWidth(Integer Value) {
  // There is no test for an equal value: the width on screen may differ from FWidth, and setting
  // the stored value again still has to reach the window.
  FWidth = Value;
  Changed(false);
}

void TListColumn::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Changed(false);
}

void TListColumn::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed(false);
}

TListColumns::TListColumns(TCustomListView* Owner)
    : TCollection(&CreateCollectionItem<TListColumn>), FOwner(Owner) {}

TPersistent* TListColumns::GetOwner() {
  return FOwner;
}

// Which column changed does not matter, as UpdateColumns replaces the whole set.
void TListColumns::Update(TCollectionItem*) {
  FOwner->UpdateColumns();
}

// ---- TCustomListView --------------------------------------------------------------------------

TCustomListView::TCustomListView(TComponent* AOwner)
    : TWinControl(AOwner),
      FItems(std::make_unique<TListItems>(this)),
      FColumns(std::make_unique<TListColumns>(this)),
      FCanvas(std::make_unique<TControlCanvas>()),
      FIconOptions(std::make_unique<TIconOptions>()) {
  // The canvas is tied to the control here and borrows a device context during custom draw.
  FCanvas->SetControl(this);
  FControlStyle = TControlStyle{csDoubleClicks, csOpaque};
  SetBounds(0, 0, 250, 150);
  SetTabStop(true);
  SetColor(clWindow);
}

TCustomListView::~TCustomListView() {
  Destroying();
  // Handlers are cut off here, so a message that arrives later in the teardown cannot call them.
  OnData = nullptr;
  OnCustomDrawItem = nullptr;
}

void TCustomListView::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_NOTIFY:
      CNNotify(Message);
      break;
    // The native view keeps colours of its own: they follow the control's.
    case CM_COLORCHANGED:
    // The inherited handling runs first, and PushColors then passes on the resulting colours.
    case CM_FONTCHANGED:
      TWinControl::Dispatch(Message);
      PushColors();
      break;
    default:
      TWinControl::Dispatch(Message);
      break;
  }
}

void TCustomListView::PushColors() {
  if (!HandleAllocated()) return;
  // ColorToRGB is needed because a colour such as clWindow names a system colour and is not itself
  // an RGB value.
  Perform(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(ColorToRGB(GetColor())));
  Perform(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(ColorToRGB(GetFont()->GetColor())));
}

void TCustomListView::CreateParams(TCreateParams& Params) {
  InitNativeControls();
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, WC_LISTVIEW);
  // LVS_SHAREIMAGELISTS keeps the window from destroying the image lists when it goes: they belong
  // to the TCustomImageList objects and have to outlive a RecreateWnd.
  Params.Style |= WS_CLIPCHILDREN | LVS_SHAREIMAGELISTS | WS_BORDER;
  // Indexed by FViewStyle, so the order must match that of TViewStyle; SetViewStyle has the same
  // table.
  static const DWORD Views[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
  Params.Style |= Views[FViewStyle];
  if (!FMultiSelect) Params.Style |= LVS_SINGLESEL;
  if (!FReadOnly) Params.Style |= LVS_EDITLABELS;
  if (!FHideSelection) Params.Style |= LVS_SHOWSELALWAYS;
  if (FOwnerData) Params.Style |= LVS_OWNERDATA;
  if (!FShowColumnHeaders) Params.Style |= LVS_NOCOLUMNHEADER;
  if (!FColumnClick) Params.Style |= LVS_NOSORTHEADER;
  if (GetTabStop()) Params.Style |= WS_TABSTOP;
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

// Rebuilds the window's contents from the control's fields. Items come last, so they arrive with
// the extended style, image lists and columns in place.
void TCustomListView::CreateWnd() {
  TWinControl::CreateWnd();
  // A mask of 0 applies the whole extended style at once, where SetExStyle names a single bit.
  Perform(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(FExStyle));
  PushColors();
  SetImageList(LVSIL_NORMAL, FLargeImages);
  SetImageList(LVSIL_SMALL, FSmallImages);
  SetImageList(LVSIL_STATE, FStateImages);
  UpdateColumns();
  PushItems();
}

void TCustomListView::PushItems() {
  if (!HandleAllocated()) return;
  if (FOwnerData) {
    // With owner data the window needs just the number of rows; contents are requested as they are
    // shown.
    Perform(LVM_SETITEMCOUNT, static_cast<WPARAM>(FItems->FOwnerCount), 0);
    return;
  }
  for (const auto& Item : FItems->FItems) {
    LVITEM It;
    It.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
    It.iItem = Item->FIndex;
    It.pszText = LPSTR_TEXTCALLBACK;
    It.iImage = I_IMAGECALLBACK;
    It.lParam = reinterpret_cast<LPARAM>(Item.get());
    // Carries over selection, focus and check state recorded before this window existed.
    It.state = Item->FState;
    It.stateMask = LVIS_SELECTED | LVIS_FOCUSED | LVIS_STATEIMAGEMASK;
    Perform(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&It));
    SetSubItemCallbacks(this, Item->FIndex, FColumns->GetCount());
  }
}

void TCustomListView::UpdateColumns() {
  if (!HandleAllocated()) return;
  // Deletes the first column until the window reports failure, which means none is left.
  while (Perform(LVM_DELETECOLUMN, 0, 0)) {
  }
  for (Integer I = 0; I < FColumns->GetCount(); ++I) {
    TListColumn* C = FColumns->GetItem(I);
    LVCOLUMN Col;
    Col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    Col.pszText = const_cast<char*>(C->FCaption.c_str());
    Col.cx = C->FWidth;
    Col.fmt = ColumnFormat(C->FAlignment);
    Col.iSubItem = I;
    if (C->FImageIndex >= 0) {
      Col.mask |= LVCF_IMAGE;
      Col.fmt |= LVCFMT_IMAGE;
      Col.iImage = C->FImageIndex;
    }
    Perform(LVM_INSERTCOLUMN, static_cast<WPARAM>(I), reinterpret_cast<LPARAM>(&Col));
  }
  // The sub-item callbacks went with the old columns, so they are set again for the stored items.
  // Owner data has no stored items to visit.
  if (!FOwnerData)
    for (const auto& Item : FItems->FItems) SetSubItemCallbacks(this, Item->FIndex, FColumns->GetCount());
}

void TCustomListView::SetImageList(Integer Kind, TCustomImageList* List) {
  if (HandleAllocated())
    Perform(LVM_SETIMAGELIST, static_cast<WPARAM>(Kind),
            reinterpret_cast<LPARAM>(List != nullptr ? List->GetHandle() : nullptr));
}

// Changes the view on the live window, with no RecreateWnd: the view bits under LVS_TYPEMASK are
// replaced and the other styles are kept.
void TCustomListView::SetViewStyle(TViewStyle Value) {
  if (FViewStyle == Value) return;
  FViewStyle = Value;
  if (!HandleAllocated()) return;
  static const DWORD Views[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
  const DWORD Style = static_cast<DWORD>(GetWindowLongPtr(GetWindowHandle(), GWL_STYLE));
  SetWindowLongPtr(GetWindowHandle(), GWL_STYLE, (Style & ~LVS_TYPEMASK) | Views[Value]);
  Invalidate();
}

namespace {

// Slot is a reference to the view's own field, so one routine serves the three lists. The free
// notification follows the list, and either side may be null.
void SwapImages(TCustomListView* View, TCustomImageList*& Slot, TCustomImageList* Value) {
  if (Slot != nullptr) Slot->RemoveFreeNotification(View);
  Slot = Value;
  if (Slot != nullptr) Slot->FreeNotification(View);
}

}  // namespace

void TCustomListView::SetLargeImages(TCustomImageList* Value) {
  SwapImages(this, FLargeImages, Value);
  SetImageList(LVSIL_NORMAL, Value);
}

void TCustomListView::SetSmallImages(TCustomImageList* Value) {
  SwapImages(this, FSmallImages, Value);
  SetImageList(LVSIL_SMALL, Value);
}

void TCustomListView::SetStateImages(TCustomImageList* Value) {
  SwapImages(this, FStateImages, Value);
  SetImageList(LVSIL_STATE, Value);
}

void TCustomListView::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // One image list may fill several slots, so the three tests are independent and not an else
  // chain.
  if (AComponent == FLargeImages) SetLargeImages(nullptr);
  if (AComponent == FSmallImages) SetSmallImages(nullptr);
  if (AComponent == FStateImages) SetStateImages(nullptr);
}

void TCustomListView::SetExStyle(DWORD Bit, bool On) {
  FExStyle = On ? (FExStyle | Bit) : (FExStyle & ~Bit);
  // The first argument limits the change to Bit, leaving the other extended styles alone.
  if (HandleAllocated()) Perform(LVM_SETEXTENDEDLISTVIEWSTYLE, Bit, On ? Bit : 0);
  // Check boxes start unchecked.
  if (Bit == LVS_EX_CHECKBOXES && On)
    for (Integer I = 0; I < static_cast<Integer>(FItems->FItems.size()); ++I)
      if (!(FItems->FItems[I]->FState & LVIS_STATEIMAGEMASK)) FItems->FItems[I]->SetChecked(false);
}

void TCustomListView::SetMultiSelect(bool Value) {
  if (FMultiSelect == Value) return;
  FMultiSelect = Value;
  RecreateWnd();
}

void TCustomListView::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  RecreateWnd();
}

void TCustomListView::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  RecreateWnd();
}

void TCustomListView::SetOwnerData(bool Value) {
  if (FOwnerData == Value) return;
  // The items are cleared while FOwnerData still matches the window and the way they are stored.
  // Changing the mode in either direction therefore empties the view.
  FItems->Clear();
  FOwnerData = Value;
  RecreateWnd();
}

void TCustomListView::SetShowColumnHeaders(bool Value) {
  if (FShowColumnHeaders == Value) return;
  FShowColumnHeaders = Value;
  RecreateWnd();
}

void TCustomListView::SetColumnClick(bool Value) {
  if (FColumnClick == Value) return;
  FColumnClick = Value;
  RecreateWnd();
}

// Turns the window's -1 for no such item into null, where GetItem would throw. With owner data
// each successful call runs OnData and returns the shared buffer.
TListItem* TCustomListView::ItemOf(Integer Index) {
  if (Index < 0 || Index >= FItems->GetCount()) return nullptr;
  return FItems->GetItem(Index);
}

TListItem* TCustomListView::GetSelected() {
  if (!HandleAllocated()) return nullptr;
  // The search starts before the first row, so with several rows selected the topmost index is
  // returned.
  return ItemOf(static_cast<Integer>(Perform(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)));
}

void TCustomListView::SetSelected(TListItem* Value) {
  if (!HandleAllocated()) return;
  LVITEM It;
  It.stateMask = LVIS_SELECTED;
  // Index -1 addresses every row, and the mask limits the message to the selected bit.
  Perform(LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&It));
  if (Value != nullptr) {
    Value->SetSelected(true);
    Value->SetFocused(true);
    // False asks for the row to be wholly in view, not just partly.
    Value->MakeVisible(false);
  }
}

TListItem* TCustomListView::GetItemFocused() {
  if (!HandleAllocated()) return nullptr;
  return ItemOf(static_cast<Integer>(Perform(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED)));
}

void TCustomListView::SetItemFocused(TListItem* Value) {
  if (Value != nullptr) Value->SetFocused(true);
}

Integer TCustomListView::GetSelCount() {
  return HandleAllocated() ? static_cast<Integer>(Perform(LVM_GETSELECTEDCOUNT, 0, 0)) : 0;
}

TListItem* TCustomListView::GetTopItem() {
  return HandleAllocated() ? ItemOf(static_cast<Integer>(Perform(LVM_GETTOPINDEX, 0, 0))) : nullptr;
}

Integer TCustomListView::VisibleRowCount() {
  return HandleAllocated() ? static_cast<Integer>(Perform(LVM_GETCOUNTPERPAGE, 0, 0)) : 0;
}

TListItem* TCustomListView::GetItemAt(Integer X, Integer Y) {
  if (!HandleAllocated()) return nullptr;
  LVHITTESTINFO Hit;
  Hit.pt = {X, Y};
  // A point over no item yields -1, and so null.
  return ItemOf(static_cast<Integer>(Perform(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&Hit))));
}

void TCustomListView::Scroll(Integer DX, Integer DY) {
  if (HandleAllocated()) Perform(LVM_SCROLL, static_cast<WPARAM>(DX), static_cast<LPARAM>(DY));
}

bool TCustomListView::IsEditing() {
  return HandleAllocated() && Perform(LVM_GETEDITCONTROL, 0, 0) != 0;
}

TListItem* TCustomListView::FindCaption(Integer StartIndex, const std::string& Value, bool Partial,
                                        bool Inclusive, bool Wrap) {
  if (!HandleAllocated()) return nullptr;
  LVFINDINFO F;
  F.flags = (Partial ? LVFI_PARTIAL : LVFI_STRING) | (Wrap ? LVFI_WRAP : 0);
  F.psz = Value.c_str();
  // The native search begins after the given row, so an inclusive one steps back by one:
  // StartIndex 4 passes 3 and looks at row 4 first, and StartIndex 0 passes -1, the very
  // beginning.
  const Integer Start = Inclusive ? StartIndex - 1 : StartIndex;
  return ItemOf(
      static_cast<Integer>(Perform(LVM_FINDITEM, static_cast<WPARAM>(Start), reinterpret_cast<LPARAM>(&F))));
}

// Compares the whole value, not single bits: LVIF_TEXT alone gives ctText and LVIF_IMAGE alone
// ctImage, while a combination of the two is reported as ctState.
void TCustomListView::Change(TListItem* Item, Integer Change) {
  TItemChange Kind = ctState;
  if (Change == LVIF_TEXT) Kind = ctText;
  if (Change == LVIF_IMAGE) Kind = ctImage;
  if (OnChange) OnChange(this, Item, Kind);
}

void TCustomListView::ColClick(TListColumn* Column) {
  if (OnColumnClick) OnColumnClick(this, Column);
}

// Returns whether the window should still draw the item. That is true unless the handler clears
// DefaultDraw.
bool TCustomListView::CustomDrawItem(TListItem* Item, TCustomDrawState State, TCustomDrawStage Stage) {
  bool DefaultDraw = true;
  if (Stage == cdPrePaint && OnCustomDrawItem) OnCustomDrawItem(this, Item, State, DefaultDraw);
  return DefaultDraw;
}

void TCustomListView::FillDispInfo(NMLVDISPINFO& Info) {
  // Owner data rows carry no item pointer, so they are looked up by index, which runs OnData.
  // Other rows give back the pointer stored when they were inserted.
  TListItem* Item = FOwnerData ? ItemOf(Info.item.iItem) : reinterpret_cast<TListItem*>(Info.item.lParam);
  if (Item == nullptr) return;
  if (Info.item.mask & LVIF_TEXT) {
    const Integer Sub = Info.item.iSubItem;
    if (Sub == 0)
      FDispText = Item->FCaption;
    else
      FDispText =
          Sub - 1 < Item->FSubItems->GetCount() ? Item->FSubItems->GetStrings(Sub - 1) : std::string();
    // The text is copied into the window's buffer, whose size cchTextMax gives; a negative size
    // counts as 0.
    CopyTextOut(FDispText, Info.item.pszText, static_cast<std::size_t>(std::max(0, Info.item.cchTextMax)));
  }
  // Sub-item images start at 0 for column 1, so column 2 reads entry 1; a missing entry gives -1.
  if (Info.item.mask & LVIF_IMAGE)
    Info.item.iImage =
        Info.item.iSubItem > 0 ? Item->GetSubItemImages(Info.item.iSubItem - 1) : Item->FImageIndex;
}

void TCustomListView::CNNotify(TMessage& Message) {
  auto* H = reinterpret_cast<NMHDR*>(Message.LParam);
  Message.Result = 0;
  if (H == nullptr) return;
  auto* L = reinterpret_cast<NMLISTVIEW*>(Message.LParam);
  switch (H->code) {
    case LVN_GETDISPINFO:
      FillDispInfo(*reinterpret_cast<NMLVDISPINFO*>(Message.LParam));
      break;
    case LVN_ITEMCHANGED: {
      // The window reports a change to all rows at once with index -1, so Item can be null here,
      // and OnChange and OnSelectItem then receive null.
      TListItem* Item = ItemOf(L->iItem);
      if (Item != nullptr) Item->FState = (Item->FState & ~L->uChanged) | L->uNewState;
      Change(Item, static_cast<Integer>(L->uChanged));
      // The XOR finds the bits that differ. Going from selected (2) to selected and focused (3)
      // leaves 1, which lacks the selected bit, so OnSelectItem stays quiet.
      if (OnSelectItem && ((L->uOldState ^ L->uNewState) & LVIS_SELECTED))
        OnSelectItem(this, Item, (L->uNewState & LVIS_SELECTED) != 0);
      break;
    }
    case LVN_COLUMNCLICK:
      if (L->iSubItem >= 0 && L->iSubItem < FColumns->GetCount()) ColClick(FColumns->GetItem(L->iSubItem));
      break;
    case LVN_ODCACHEHINT: {
      auto* C = reinterpret_cast<NMLVCACHEHINT*>(Message.LParam);
      if (OnDataHint) OnDataHint(this, C->iFrom, C->iTo);
      break;
    }
    case LVN_ODFINDITEM: {
      auto* F = reinterpret_cast<NMLVFINDITEM*>(Message.LParam);
      // The window reads -1 as not found, which is the result when there is no handler or it
      // leaves Index alone.
      Integer Index = -1;
      if (OnDataFind) {
        TItemFind Kind = ifExactString;
        // Later tests override earlier ones, so a request with both LVFI_PARTIAL and
        // LVFI_NEARESTXY is reported as ifNearest.
        if (F->lvfi.flags & LVFI_PARAM) Kind = ifData;
        if (F->lvfi.flags & LVFI_PARTIAL) Kind = ifPartialString;
        if (F->lvfi.flags & LVFI_NEARESTXY) Kind = ifNearest;
        OnDataFind(this, Kind, F->lvfi.psz != nullptr ? F->lvfi.psz : "", F->lvfi.pt,
                   reinterpret_cast<void*>(F->lvfi.lParam), F->iStart, sdAll,
                   (F->lvfi.flags & LVFI_WRAP) != 0, Index);
      }
      Message.Result = Index;
      break;
    }
    case LVN_BEGINLABELEDIT:
      // A nonzero result forbids the edit.
      Message.Result = FReadOnly ? 1 : 0;
      break;
    case LVN_ENDLABELEDIT: {
      auto* Info = reinterpret_cast<NMLVDISPINFO*>(Message.LParam);
      TListItem* Item = ItemOf(Info->item.iItem);
      // Null text means that the edit was cancelled, and the caption stays.
      if (Info->item.pszText == nullptr || Item == nullptr) break;
      std::string S = Info->item.pszText;
      if (OnEdited) OnEdited(this, Item, S);
      // The result is left at 0, so the window does not take the text itself: SetCaption stores it
      // and the text callback shows it.
      Item->SetCaption(S);
      break;
    }
    case NM_CLICK:
      if (OnClick) OnClick(this);
      break;
    case NM_DBLCLK:
      if (OnDblClick) OnDblClick(this);
      break;
    case NM_CUSTOMDRAW: {
      auto* CD = reinterpret_cast<NMLVCUSTOMDRAW*>(Message.LParam);
      if (CD->nmcd.dwDrawStage == CDDS_PREPAINT) {
        // Item notifications are requested only when there is a handler, which spares a round trip
        // for each row otherwise.
        Message.Result = OnCustomDrawItem ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
      } else if (CD->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        // The device context belongs to this notification, so the canvas has it just while the
        // handler draws and lets go of it right after.
        FCanvas->SetHandle(CD->nmcd.hdc);
        const bool Default = CustomDrawItem(ItemOf(static_cast<Integer>(CD->nmcd.dwItemSpec)),
                                            DrawStateOf(CD->nmcd.uItemState), cdPrePaint);
        FCanvas->SetHandle(nullptr);
        // CDRF_SKIPDEFAULT tells the window that the handler has drawn the item itself.
        Message.Result = Default ? CDRF_DODEFAULT : CDRF_SKIPDEFAULT;
      }
      break;
    }
    default:
      break;
  }
}
