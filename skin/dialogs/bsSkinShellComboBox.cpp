/*
 * Fills a drop-down box with shell folders and keeps it in step with a linked list view. InitItems
 * rebuilds the default rows from the root, and ShowPathTo builds on it by adding the folders that
 * lead down to a target. FEntries holds folder, icon and indent per row while the base box's item
 * strings hold the drawn text at the same index, so RefreshStrings has to follow a batch of
 * inserts. FUpdating marks a rebuild in progress: Change, Click and SyncToFolder test it, so a
 * selection set by the rebuild does not start another one.
 */
#include "skin/dialogs/bsSkinShellComboBox.h"

#include <algorithm>

#include "platform/shell/ShellFileInfo.h"
#include "platform/system/ScopeExit.h"
#include "platform/user/ImageLists.h"
#include "skin/dialogs/bsSkinShellListView.h"

// An index out of range is pulled to the nearest end: with 3 entries, 9 inserts at 3 and -1 at 0.
// The entries are held by pointer, so the result stays valid when later inserts move the vector's
// elements.
TbsItemEx* TbsItemsEx::Insert(Integer Index) {
  Index = std::clamp(Index, 0, GetCount());
  FItems.insert(FItems.begin() + Index, std::make_unique<TbsItemEx>());
  return FItems[static_cast<std::size_t>(Index)].get();
}

TbsCustomShellComboBox::TbsCustomShellComboBox(TComponent* AOwner)
    : TbsSkinCustomComboBox(AOwner), FEntries(std::make_unique<TbsItemsEx>()) {
  SHFILEINFOA Info;
  // With SHGFI_SYSICONINDEX the return value is the system's shared image list, which this class
  // must not destroy.
  FImages = reinterpret_cast<HIMAGELIST>(
      SHGetFileInfoA("C:\\", 0, &Info, sizeof(Info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
  if (FImages != nullptr) ImageList_GetIconSize(FImages, &FIconWidth, &FIconHeight);
  GetListBox()->OnDrawItem = TbsDrawSkinItemEvent(this, &TbsCustomShellComboBox::ListDrawItem);
  OnComboBoxDrawItem = TbsDrawSkinItemEvent(this, &TbsCustomShellComboBox::FaceDrawItem);
}

TbsCustomShellComboBox::~TbsCustomShellComboBox() {
  if (FShellListView != nullptr) FShellListView->RemoveFreeNotification(this);
  // The child entries were built with the root folder as their parent, so they go before it.
  FEntries->Clear();
  FRootFolder.reset();
}

// ---- Entries -------------------------------------------------------------------------------

void TbsCustomShellComboBox::ClearEntries() {
  FEntries->Clear();
  GetItems()->Clear();
}

void TbsCustomShellComboBox::RefreshStrings() {
  TStrings* Items = GetItems();
  Items->BeginUpdate();
  auto End = ScopeExit([Items] { Items->EndUpdate(); });
  Items->Clear();
  for (Integer I = 0; I < FEntries->GetCount(); ++I) Items->Add(FEntries->GetItem(I)->Caption);
}

// The -1 makes DrawEntry leave out the icon.
Integer TbsCustomShellComboBox::EntryImage(TbsShellFolder* Folder) const {
  return FUseShellImages ? SystemIconIndex(Folder->FullID, false, false) : -1;
}

// Touches FEntries only; the caller runs RefreshStrings afterwards. The folder is moved in last
// because caption, indent and image are read from it first.
TbsItemEx* TbsCustomShellComboBox::InsertEntry(Integer Index, std::unique_ptr<TbsShellFolder> Folder) {
  TbsItemEx* E = FEntries->Insert(Index);
  E->Caption = Folder->DisplayText();
  E->Indent = Folder->Depth;
  E->ImageIndex = E->SelectedImageIndex = EntryImage(Folder.get());
  E->Folder = std::move(Folder);
  return E;
}

std::unique_ptr<TbsShellFolder> TbsCustomShellComboBox::ChildFolder(TbsShellFolder* Parent,
                                                                    LPCITEMIDLIST Relative) {
  return std::make_unique<TbsShellFolder>(
      Parent, BindShellFolder(Parent->FolderInterface.Get(), Relative, nullptr), Relative);
}

TbsShellFolder* TbsCustomShellComboBox::EntryFolder(Integer Index) const {
  if (FEntries->GetCount() == 0 || Index < 0) return nullptr;
  return FEntries->GetItem(std::min(Index, FEntries->GetCount() - 1))->Folder.get();
}

// Searches from the end, so of two rows with the same ID the lower one is found.
Integer TbsCustomShellComboBox::IndexOfID(LPCITEMIDLIST Absolute) const {
  for (Integer I = FEntries->GetCount() - 1; I >= 0; --I)
    if (SameItemIDList(FEntries->GetItem(I)->Folder->FullID, Absolute)) return I;
  return -1;
}

void TbsCustomShellComboBox::InitItems() {
  // During loading nothing is built; Loaded calls this again afterwards.
  if (GetComponentState().Contains(csLoading)) return;
  // The former value is restored, not cleared, because ShowPathTo and RootChanged call this in the
  // middle of their own update and still need the flag set.
  const bool Was = FUpdating;
  FUpdating = true;
  auto Done = ScopeExit([this, Was] { FUpdating = Was; });
  ClearEntries();
  TbsShellFolder* New = CreateRootFolder(FRootFolder.get(), FOldRoot, FRoot);
  // CreateRootFolder has already freed the old object, so the pointer is given up without a second
  // delete. If it raises, this line is not reached and the old folder stays owned.
  FRootFolder.release();
  FRootFolder.reset(New);
  // Row 0 gets a folder object of its own, since an entry owns its folder and FRootFolder has to
  // outlive ClearEntries.
  InsertEntry(0,
              std::make_unique<TbsShellFolder>(nullptr, FRootFolder->FolderInterface, FRootFolder->FullID));
  AddDefaultItems();
  RefreshStrings();
  SetItemIndex(0);
}

void TbsCustomShellComboBox::AddDefaultItems() {
  AddChildEntries(0, FRootFolder.get());
  if (FRoot != "rfDesktop") return;
  LPITEMIDLIST Drives = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &Drives))) return;
  TItemIDHolder Hold(Drives);
  // The drives go below the Computer row. When the enumeration did not yield that row, the result
  // is -1 and they are left out.
  const Integer I = IndexOfID(Drives);
  if (I >= 0) AddChildEntries(I, EntryFolder(I));
}

void TbsCustomShellComboBox::AddChildEntries(Integer Index, TbsShellFolder* Folder) {
  if (!Folder->FolderInterface) return;
  IEnumIDList* Enum = nullptr;
  const HRESULT R =
      Folder->FolderInterface->EnumObjects(nullptr, ObjectTypesToEnumFlags(FObjectTypes), &Enum);
  // A success code without an enumerator raises as well.
  if (FAILED(R) || Enum == nullptr)
    throw EOSError("Cannot list the folders of \"" + Folder->DisplayText() + "\"");
  auto Held = TComPtr<IEnumIDList>::Attach(Enum);
  std::vector<LPITEMIDLIST> IDs;
  auto Free = ScopeExit([&IDs] {
    for (LPITEMIDLIST P : IDs) ShellFree(P);
  });
  LPITEMIDLIST ID = nullptr;
  ULONG Fetched = 0;
  while (Enum->Next(1, &ID, &Fetched) == S_OK && Fetched == 1) IDs.push_back(ID);
  IShellFolder* Sorter = Folder->FolderInterface.Get();
  std::stable_sort(IDs.begin(), IDs.end(), [Sorter](LPITEMIDLIST A, LPITEMIDLIST B) {
    // CompareIDs puts its answer in the low 16 bits as a signed number: 0xFFFF becomes -1, so A
    // sorts before B. Without the cast to short it would read as 65535.
    return static_cast<short>(Sorter->CompareIDs(0, A, B) & 0xFFFF) < 0;
  });
  // The children follow their parent's row in order: for Index 0 and three children they take rows
  // 1 to 3, and later rows move down.
  for (std::size_t K = 0; K < IDs.size(); ++K)
    InsertEntry(Index + 1 + static_cast<Integer>(K), ChildFolder(Folder, IDs[K]));
}

// Example with the desktop as root and C:\A\B as target: the ancestors are desktop, Computer, C:
// and C:\A. If the C: row is the nearest one present, C:\A is inserted below it and B below that.
void TbsCustomShellComboBox::ShowPathTo(LPCITEMIDLIST Absolute) {
  const bool Was = FUpdating;
  FUpdating = true;
  auto Done = ScopeExit([this, Was] { FUpdating = Was; });
  // The ID may belong to an entry freed by the rebuilding.
  TItemIDHolder Target(CopyItemIDList(Absolute));
  InitItems();
  // A default entry (the root itself among them) is only selected.
  if (const Integer Entry = IndexOfID(Target.List); Entry >= 0) {
    SetItemIndex(Entry);
    return;
  }
  std::vector<LPITEMIDLIST> Ancestors = ItemIDAncestorList(Target.List);
  auto Free = ScopeExit([&Ancestors] { FreeItemIDAncestorList(Ancestors); });
  Integer Found = -1, Index = -1;
  // Runs from the parent upwards, so the deepest ancestor that has a row wins.
  for (Integer K = static_cast<Integer>(Ancestors.size()) - 1; K >= 0 && Index < 0; --K) {
    Index = IndexOfID(Ancestors[static_cast<std::size_t>(K)]);
    if (Index >= 0) Found = K;
  }
  // No ancestor has a row, so the target lies outside the shown tree and nothing is selected.
  if (Index < 0) {
    SetItemIndex(-1);
    return;
  }
  auto InsertAfter = [this, &Index](LPCITEMIDLIST Full) {
    TItemIDHolder Last(LastItemIDCopy(Full));
    InsertEntry(Index + 1, ChildFolder(EntryFolder(Index), Last.List));
    // Index now names the new row, which is the parent for the next insert.
    ++Index;
  };
  for (std::size_t K = static_cast<std::size_t>(Found) + 1; K < Ancestors.size(); ++K)
    InsertAfter(Ancestors[K]);
  if (IndexOfID(Target.List) < 0) InsertAfter(Target.List);
  RefreshStrings();
  SetItemIndex(IndexOfID(Target.List));
}

// Returns at once during the box's own update, which stops box and list view from driving each
// other in a circle. A row that already shows the folder is left as it is, without a rebuild.
void TbsCustomShellComboBox::SyncToFolder(LPCITEMIDLIST Absolute) {
  if (FUpdating) return;
  const Integer I = GetItemIndex();
  if (I >= 0 && I < FEntries->GetCount() && SameItemIDList(EntryFolder(I)->FullID, Absolute)) return;
  FUpdating = true;
  auto Done = ScopeExit([this] { FUpdating = false; });
  ShowPathTo(Absolute);
}

void TbsCustomShellComboBox::Change() {
  TbsSkinCustomComboBox::Change();
  const Integer I = GetItemIndex();
  // The list is hidden before the choice is announced (the dropped-down flag still stands).
  if (FUpdating || I < 0 || I >= FEntries->GetCount() || GetListBox()->GetVisible()) return;
  // Set before the list view is told, so a SyncToFolder call during its folder switch does
  // nothing.
  FUpdating = true;
  auto Done = ScopeExit([this] { FUpdating = false; });
  TItemIDHolder Chosen(CopyItemIDList(EntryFolder(I)->FullID));
  if (FShellListView != nullptr) FShellListView->ShowFolderIfOther(Chosen.List);
  // One rebuild for the choice: the default entries and the path to it.
  ShowPathTo(Chosen.List);
}

void TbsCustomShellComboBox::Click() {
  // Entered while the box rebuilds itself (a selection from code): only the event.
  if (FUpdating) {
    TbsSkinCustomComboBox::Click();
    return;
  }
  FUpdating = true;
  auto Done = ScopeExit([this] { FUpdating = false; });
  const Integer I = GetItemIndex();
  if (I >= 0 && I < FEntries->GetCount()) {
    TItemIDHolder Chosen(CopyItemIDList(EntryFolder(I)->FullID));
    ShowPathTo(Chosen.List);
  }
  // Runs after the rebuild, so a handler sees the final rows and selection.
  TbsSkinCustomComboBox::Click();
}

void TbsCustomShellComboBox::RootChanged() {
  FUpdating = true;
  auto Done = ScopeExit([this] { FUpdating = false; });
  ClearEntries();
  InitItems();
  // Comes after InitItems because a root that cannot be opened raises there, and the list view
  // then keeps its root.
  if (FShellListView != nullptr) FShellListView->SetRoot(FRoot);
}

// ---- Properties ----------------------------------------------------------------------------

void TbsCustomShellComboBox::SetRoot(const TRoot& Value) {
  if (Value == FRoot) return;
  // Kept for CreateRootFolder, which puts this text back into FRoot when the new root fails.
  FOldRoot = FRoot;
  FRoot = Value;
  RootChanged();
}

void TbsCustomShellComboBox::SetObjectTypes(TShellObjectTypes Value) {
  FObjectTypes = Value;
  RootChanged();
}

void TbsCustomShellComboBox::SetShellListView(TbsCustomShellListView* Value) {
  if (Value == FShellListView) return;
  TbsCustomShellListView* Old = FShellListView;
  // Assigned before either list view is called, so a call back with the same view ends at the
  // first test.
  FShellListView = Value;
  if (Old != nullptr) {
    Old->RemoveFreeNotification(this);
    Old->SetShellComboBox(nullptr);
  }
  if (Value != nullptr) {
    Value->FreeNotification(this);
    Value->SetRoot(FRoot);
    Value->SetShellComboBox(this);
  }
}

void TbsCustomShellComboBox::SetUseShellImages(bool Value) {
  FUseShellImages = Value;
  // The 16 by 16 size applies when images are off or no image list was obtained.
  FIconWidth = FIconHeight = 16;
  if (Value && FImages != nullptr) ImageList_GetIconSize(FImages, &FIconWidth, &FIconHeight);
}

void TbsCustomShellComboBox::Notification(TComponent* AComponent, TOperation Operation) {
  TbsSkinCustomComboBox::Notification(AComponent, Operation);
  // Drops the link when the list view is destroyed, so the destructor and Change do not use a dead
  // pointer.
  if (Operation == opRemove && AComponent == FShellListView) FShellListView = nullptr;
}

void TbsCustomShellComboBox::CreateWnd() {
  TbsSkinCustomComboBox::CreateWnd();
  SetUseShellImages(FUseShellImages);
  // A window created again keeps the entries it already has.
  if (FEntries->GetCount() == 0) InitItems();
}

void TbsCustomShellComboBox::DestroyWnd() {
  TbsSkinCustomComboBox::DestroyWnd();
}

void TbsCustomShellComboBox::Loaded() {
  TbsSkinCustomComboBox::Loaded();
  InitItems();
}

// ---- Drawing -------------------------------------------------------------------------------

Integer TbsCustomShellComboBox::RowIconLeft(Integer Index, bool Face) const {
  if (Face || Index < 0 || Index >= FEntries->GetCount()) return 0;
  // Half an icon width per level: indent 2 with 16-pixel icons gives 16.
  return FEntries->GetItem(Index)->Indent * FIconWidth / 2;
}

void TbsCustomShellComboBox::DrawEntry(TCanvas* C, Integer Index, TRect R, Integer Offset) {
  if (Index < 0 || Index >= FEntries->GetCount()) return;
  const TbsItemEx* E = FEntries->GetItem(Index);
  // Without an icon the text still starts after the icon's width, so captions stay aligned.
  if (FUseShellImages && FImages != nullptr && E->ImageIndex >= 0)
    ImageList_DrawEx(FImages, E->ImageIndex, C->GetHandle(), R.Left + Offset,
                     R.Top + (R.Height() - FIconHeight) / 2, FIconWidth, FIconHeight, CLR_NONE, CLR_NONE,
                     ILD_NORMAL);
  C->GetBrush()->SetStyle(bsClear);
  const Integer TH = C->TextHeight("Wg");
  Integer Y = R.Top + R.Height() / 2 - TH / 2;
  // Font heights can be negative, and -11 % 2 is -1, so comparing with zero catches odd heights of
  // either sign.
  if (C->GetFont()->GetHeight() % 2 != 0) --Y;
  C->TextOut(R.Left + Offset + FIconWidth + 4, Y, GetItems()->GetStrings(Index));
}

void TbsCustomShellComboBox::ListDrawItem(TObject*, TCanvas* Cnvs, Integer Index, TSize, TRect TxtRect,
                                          TOwnerDrawState) {
  DrawEntry(Cnvs, Index, TxtRect, RowIconLeft(Index, false));
}

void TbsCustomShellComboBox::FaceDrawItem(TObject*, TCanvas* Cnvs, Integer Index, TSize, TRect TxtRect,
                                          TOwnerDrawState) {
  DrawEntry(Cnvs, Index, TxtRect, 0);
}
