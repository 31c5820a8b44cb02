/*
 * Wraps the shell's namespace: item-ID lists are counted, copied, joined and cut, and
 * TbsShellFolder objects hold a relative and an absolute list plus a folder interface. Questions
 * about an item's name, attributes or columns go mostly to its parent's interface with the
 * relative list; questions about its path or icon use the absolute list. Items without a parent
 * hang below one lazily made desktop object, which the process shares. CreateRootFolder turns a
 * root name or path into such an item, and the last functions run shell verbs on one, from a menu
 * or by name.
 */
#include "skin/dialogs/bsShellFolders.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "platform/shell/ShellFileInfo.h"
#include "platform/system/DateTime.h"
#include "platform/system/ErrorMessages.h"
#include "platform/system/Format.h"
#include "platform/system/ScopeExit.h"
#include "platform/system/Strings.h"
#include "platform/system/SystemVersion.h"
#include "platform/user/Menus.h"
#include "platform/user/WindowPos.h"

namespace {

struct TRootName {
  const char* Name;
  Integer CSIDL;
};
// The order is a rule: RootFolderCSIDL indexes the table with a TRootFolder, and
// RootFolderFromText casts the found index back to one.
constexpr TRootName RootNames[] = {
    {"rfDesktop", CSIDL_DESKTOP},
    {"rfMyComputer", CSIDL_DRIVES},
    {"rfNetwork", CSIDL_NETWORK},
    {"rfRecycleBin", CSIDL_BITBUCKET},
    {"rfAppData", CSIDL_APPDATA},
    {"rfCommonDesktopDirectory", CSIDL_COMMON_DESKTOPDIRECTORY},
    {"rfCommonPrograms", CSIDL_COMMON_PROGRAMS},
    {"rfCommonStartMenu", CSIDL_COMMON_STARTMENU},
    {"rfCommonStartup", CSIDL_COMMON_STARTUP},
    {"rfControlPanel", CSIDL_CONTROLS},
    {"rfDesktopDirectory", CSIDL_DESKTOPDIRECTORY},
    {"rfFavorites", CSIDL_FAVORITES},
    {"rfFonts", CSIDL_FONTS},
    {"rfInternet", CSIDL_INTERNET},
    {"rfPersonal", CSIDL_PERSONAL},
    {"rfPrinters", CSIDL_PRINTERS},
    {"rfPrintHood", CSIDL_PRINTHOOD},
    {"rfPrograms", CSIDL_PROGRAMS},
    {"rfRecent", CSIDL_RECENT},
    {"rfSendTo", CSIDL_SENDTO},
    {"rfStartMenu", CSIDL_STARTMENU},
    {"rfStartup", CSIDL_STARTUP},
    {"rfTemplates", CSIDL_TEMPLATES},
};

[[noreturn]] void RaiseOleError(HRESULT Result) {
  throw EOSError(SysErrorMessage(static_cast<DWORD>(HRESULT_CODE(Result))));
}

std::vector<Byte> ElementBytes(LPCITEMIDLIST P) {
  const auto* B = reinterpret_cast<const Byte*>(P);
  return std::vector<Byte>(B, B + P->mkid.cb);
}

// Set while ShowShellContextMenu tracks its popup and null otherwise; it holds no reference of its
// own.
IContextMenu2* GTrackedMenu = nullptr;

DWORD SystemMajorVersion() {
  OSVERSIONINFO Info;
  return GetVersionEx(&Info) ? Info.dwMajorVersion : 0;
}
std::unique_ptr<TbsShellFolder> GDesktopObject;

}  // namespace

Integer RootFolderCSIDL(TRootFolder Value) {
  return RootNames[Value].CSIDL;
}

bool RootFolderFromText(const std::string& Text, TRootFolder& Value) {
  for (std::size_t I = 0; I < std::size(RootNames); ++I)
    if (SameText(Text, RootNames[I].Name)) {
      Value = static_cast<TRootFolder>(I);
      return true;
    }
  return false;
}

DWORD ObjectTypesToEnumFlags(TShellObjectTypes Types) {
  DWORD Flags = 0;
  if (Types.Contains(otFolders)) Flags |= SHCONTF_FOLDERS;
  if (Types.Contains(otNonFolders)) Flags |= SHCONTF_NONFOLDERS;
  if (Types.Contains(otHidden)) Flags |= SHCONTF_INCLUDEHIDDEN;
  return Flags;
}

// ---- Item-ID lists --------------------------------------------------------------------------

void* ShellAllocZeroed(std::size_t Size) {
  void* P = CoTaskMemAlloc(Size);
  if (P != nullptr) std::memset(P, 0, Size);
  return P;
}

void ShellFree(void* P) {
  CoTaskMemFree(P);
}

// At the terminator cb is 0 and P itself comes back, so a loop has to test cb before it steps.
LPITEMIDLIST NextItemID(LPCITEMIDLIST P) {
  return reinterpret_cast<LPITEMIDLIST>(const_cast<Byte*>(reinterpret_cast<const Byte*>(P)) + P->mkid.cb);
}

Integer CountItemIDs(LPCITEMIDLIST List) {
  Integer Count = 0;
  for (LPCITEMIDLIST P = List; P != nullptr && P->mkid.cb != 0; P = NextItemID(P)) ++Count;
  return Count;
}

UINT ItemIDListSize(LPCITEMIDLIST List) {
  return ILGetSize(List);
}

LPITEMIDLIST CopyItemIDList(LPCITEMIDLIST List) {
  return ILClone(List);
}

LPITEMIDLIST ConcatItemIDLists(LPCITEMIDLIST A, LPCITEMIDLIST B) {
  return ILCombine(A, B);
}

void DropLastItemID(LPITEMIDLIST List) {
  if (List != nullptr) ILRemoveLastID(List);
}

// An item with cb 20 becomes a 22-byte list: its 20 bytes plus two zero bytes, the cb of 0 that
// ends a list. An empty list is cloned as it is.
LPITEMIDLIST LastItemIDCopy(LPCITEMIDLIST Absolute) {
  LPCITEMIDLIST Last = ILFindLastID(Absolute);
  if (Last == nullptr || Last->mkid.cb == 0) return ILClone(Last);
  std::vector<Byte> Bytes = ElementBytes(Last);
  Bytes.push_back(0);
  Bytes.push_back(0);
  auto* Copy = static_cast<Byte*>(CoTaskMemAlloc(Bytes.size()));
  std::memcpy(Copy, Bytes.data(), Bytes.size());
  return reinterpret_cast<LPITEMIDLIST>(Copy);
}

// For three elements this returns copies cut to 0, 1 and 2 elements, so the desktop comes first
// and the full list is left out. Each copy is a separate allocation, released by
// FreeItemIDAncestorList.
std::vector<LPITEMIDLIST> ItemIDAncestorList(LPCITEMIDLIST List) {
  std::vector<LPITEMIDLIST> Ancestors;
  const Integer Count = CountItemIDs(List);
  for (Integer Keep = 0; Keep < Count; ++Keep) {
    LPITEMIDLIST Copy = ILClone(List);
    for (Integer Drop = Count; Drop > Keep; --Drop) ILRemoveLastID(Copy);
    Ancestors.push_back(Copy);
  }
  return Ancestors;
}

void FreeItemIDAncestorList(std::vector<LPITEMIDLIST>& List) {
  for (LPITEMIDLIST P : List) ShellFree(P);
  List.clear();
}

// Two nulls are equal, a null and a list are not. The desktop folder does the comparing, so both
// lists have to be absolute.
bool SameItemIDList(LPCITEMIDLIST A, LPCITEMIDLIST B) {
  if (A == nullptr || B == nullptr) return A == B;
  return DesktopShellFolder()->CompareIDs(0, A, B) == S_OK;
}

LPITEMIDLIST DesktopItemID() {
  LPITEMIDLIST ID = nullptr;
  const HRESULT R = SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &ID);
  if (FAILED(R)) RaiseOleError(R);
  return ID;
}

TComPtr<IShellFolder> DesktopShellFolder() {
  IShellFolder* Folder = nullptr;
  const HRESULT R = SHGetDesktopFolder(&Folder);
  if (FAILED(R)) RaiseOleError(R);
  return TComPtr<IShellFolder>::Attach(Folder);
}

Integer SystemIconIndex(LPCITEMIDLIST Absolute, bool Large, bool Open) {
  SHFILEINFOA Info;
  UINT Flags = SHGFI_SYSICONINDEX | SHGFI_PIDL;
  if (Open) Flags |= SHGFI_OPENICON;
  if (!Large) Flags |= SHGFI_SMALLICON;
  SHGetFileInfoA(reinterpret_cast<LPCSTR>(Absolute), 0, &Info, sizeof(Info), Flags);
  return Info.iIcon;
}

namespace {

// Asks the folder to bind, then for the item's UI object, then for a view object, and last lets
// the desktop bind the list, which suits an absolute one. T has to be the interface that Iid
// names, because the returned pointer is cast unchecked. An empty pointer means that every way
// failed.
template <class T>
TComPtr<T> BindThreeWays(IShellFolder* Folder, LPCITEMIDLIST ID, HWND Owner, const GUID& Iid) {
  void* Object = nullptr;
  if (Folder != nullptr) {
    if (SUCCEEDED(Folder->BindToObject(ID, nullptr, Iid, &Object)) && Object != nullptr)
      return TComPtr<T>::Attach(static_cast<T*>(Object));
    LPCITEMIDLIST IDs[] = {ID};
    if (SUCCEEDED(Folder->GetUIObjectOf(Owner, 1, IDs, Iid, nullptr, &Object)) && Object != nullptr)
      return TComPtr<T>::Attach(static_cast<T*>(Object));
    if (SUCCEEDED(Folder->CreateViewObject(Owner, Iid, &Object)) && Object != nullptr)
      return TComPtr<T>::Attach(static_cast<T*>(Object));
  }
  if (SUCCEEDED(DesktopShellFolder()->BindToObject(ID, nullptr, Iid, &Object)) && Object != nullptr)
    return TComPtr<T>::Attach(static_cast<T*>(Object));
  return {};
}

}  // namespace

TComPtr<IShellFolder> BindShellFolder(IShellFolder* Parent, LPCITEMIDLIST Relative, HWND Owner) {
  return BindThreeWays<IShellFolder>(Parent, Relative, Owner, IID_IShellFolder);
}

TComPtr<IShellDetails> BindShellDetails(IShellFolder* Folder, LPCITEMIDLIST Absolute, HWND Owner) {
  return BindThreeWays<IShellDetails>(Folder, Absolute, Owner, IID_IShellDetails);
}

// The list is absolute, so the desktop, where such lists start, is asked first and Folder is the
// fallback. Before major version 5 the result is empty.
TComPtr<IShellFolder2> BindShellFolder2(IShellFolder* Folder, LPCITEMIDLIST Absolute, HWND Owner) {
  if (SystemMajorVersion() < 5) return {};
  void* Object = nullptr;
  if (SUCCEEDED(DesktopShellFolder()->BindToObject(Absolute, nullptr, IID_IShellFolder2, &Object)) &&
      Object != nullptr)
    return TComPtr<IShellFolder2>::Attach(static_cast<IShellFolder2*>(Object));
  if (Folder == nullptr) return {};
  LPCITEMIDLIST IDs[] = {Absolute};
  if (SUCCEEDED(Folder->GetUIObjectOf(Owner, 1, IDs, IID_IShellFolder2, nullptr, &Object)) &&
      Object != nullptr)
    return TComPtr<IShellFolder2>::Attach(static_cast<IShellFolder2*>(Object));
  if (SUCCEEDED(Folder->BindToObject(Absolute, nullptr, IID_IShellFolder2, &Object)) && Object != nullptr)
    return TComPtr<IShellFolder2>::Attach(static_cast<IShellFolder2*>(Object));
  return {};
}

// ---- Names ----------------------------------------------------------------------------------

std::string StrRetToText(LPCITEMIDLIST ID, STRRET& Str) {
  std::string Text = StrRetToString(&Str, ID);
  // A name like "?12" (an unreadable character before a digit) loses every "?".
  if (Text.size() > 1 && Text[0] == '?' && Text[1] >= '0' && Text[1] <= '9')
    Text.erase(std::remove(Text.begin(), Text.end(), '?'), Text.end());
  return Text;
}

std::string ShellDisplayNameOf(IShellFolder* Folder, LPCITEMIDLIST ID, DWORD Flags) {
  if (Folder == nullptr) return "parentfolder = nil";
  auto Ask = [&](DWORD AskFlags) {
    STRRET Str;
    Str.cStr[0] = 0;
    if (FAILED(Folder->GetDisplayNameOf(ID, AskFlags, &Str))) return std::string();
    return StrRetToText(ID, Str);
  };
  std::string Text = Ask(Flags);
  // A name starting with "::{" is the class ID of a virtual folder, so the readable name is asked
  // for instead.
  if (Text.rfind("::{", 0) == 0) Text = Ask(SHGDN_NORMAL);
  return Text;
}

bool IsAcceptableItemName(const std::string& Name) {
  return !Name.empty() && Name != "." && Name != ".." && Name.find_first_of("/\\") == std::string::npos;
}

// ---- TbsShellFolder ---------------------------------------------------------------------------

TbsShellFolder::TbsShellFolder(TbsShellFolder* AParent, TComPtr<IShellFolder> AFolder,
                               LPCITEMIDLIST ARelative)
    : ItemID(CopyItemIDList(ARelative)),
      ParentFolder(AParent),
      FolderInterface(std::move(AFolder)),
      FDetailTexts(std::make_unique<TStringList>()) {
  // FullID is the parent's absolute list plus the relative one. Without a parent, ARelative
  // already counts from the desktop, whose own list is empty, so joining them yields a copy.
  if (AParent != nullptr) {
    FullID = ConcatItemIDLists(AParent->FullID, ARelative);
  } else {
    TItemIDHolder Desktop(DesktopItemID());
    FullID = ConcatItemIDLists(Desktop.List, ARelative);
    // Nil while the desktop object itself is made.
    ParentFolder = GDesktopObject.get();
  }
  // The count starts at the grandparent: an item made without a parent adds nothing, and its
  // direct child, whose parent hangs below the desktop object, adds 1.
  for (TbsShellFolder* P = AParent != nullptr ? AParent->ParentFolder : nullptr; P != nullptr;
       P = P->ParentFolder)
    ++Depth;
}

TbsShellFolder::~TbsShellFolder() {
  ShellFree(ItemID);
  ShellFree(FullID);
}

IShellFolder* TbsShellFolder::ParentInterface() const {
  if (ParentFolder != nullptr) return ParentFolder->FolderInterface.Get();
  return DesktopFolderObject()->FolderInterface.Get();
}

std::string TbsShellFolder::DisplayText() const {
  return ShellDisplayNameOf(ParentInterface(), ItemID, SHGDN_INFOLDER);
}

std::string TbsShellFolder::ParsingText() const {
  return ShellDisplayNameOf(DesktopFolderObject()->FolderInterface.Get(), FullID, SHGDN_FORPARSING);
}

std::string TbsShellFolder::DiskPath() const {
  char Path[MAX_PATH + 1] = {};
  if (!SHGetPathFromIDListA(FullID, Path)) return {};
  return Path;
}

// FContainer is a cache: negative until first asked, then 0 or 1. The empty list, the desktop,
// counts as a container without a query. An item whose path ends in .zip does not count as one,
// even where the shell reports it as a folder.
bool TbsShellFolder::IsContainer() const {
  if (FContainer < 0) {
    DWORD Attributes = SFGAO_FOLDER;
    LPCITEMIDLIST IDs[] = {ItemID};
    if (CountItemIDs(ItemID) == 0)
      FContainer = 1;
    else if (FAILED(ParentInterface()->GetAttributesOf(1, IDs, &Attributes)) || !(Attributes & SFGAO_FOLDER))
      FContainer = 0;
    else
      FContainer = AnsiUpperCase(ExtractFileExt(DiskPath())) != ".ZIP" ? 1 : 0;
  }
  return FContainer == 1;
}

Integer TbsShellFolder::IconIndex(bool Large) const {
  return SystemIconIndex(FullID, Large, false);
}

namespace {

// Attributes goes in as the mask and comes back as the answer; failure gives 0, the same as having
// none of them.
DWORD QueryAttributes(const TbsShellFolder* Item, DWORD Mask) {
  DWORD Attributes = Mask;
  LPCITEMIDLIST IDs[] = {Item->ItemID};
  if (CountItemIDs(Item->ItemID) == 0) {
    if (FAILED(DesktopShellFolder()->GetAttributesOf(0, nullptr, &Attributes))) return 0;
    return Attributes;
  }
  if (FAILED(Item->ParentInterface()->GetAttributesOf(1, IDs, &Attributes))) return 0;
  return Attributes;
}

}  // namespace

// Packs eight attributes into one byte, asked for in two groups; a read-only file on disk gives
// 0x04 | 0x10 = 0x14. LoadColumnDetails relies on 0x10 meaning file system.
Byte TbsShellFolder::ItemFlags() const {
  const DWORD First = QueryAttributes(this, SFGAO_GHOSTED | SFGAO_LINK | SFGAO_READONLY | SFGAO_SHARE);
  const DWORD Second =
      QueryAttributes(this, SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR | SFGAO_REMOVABLE | SFGAO_VALIDATE);
  Byte Flags = 0;
  if (First & SFGAO_GHOSTED) Flags |= 0x01;
  if (First & SFGAO_LINK) Flags |= 0x02;
  if (First & SFGAO_READONLY) Flags |= 0x04;
  if (First & SFGAO_SHARE) Flags |= 0x08;
  if (Second & SFGAO_FILESYSTEM) Flags |= 0x10;
  if (Second & SFGAO_FILESYSANCESTOR) Flags |= 0x20;
  if (Second & SFGAO_REMOVABLE) Flags |= 0x40;
  if (Second & SFGAO_VALIDATE) Flags |= 0x80;
  return Flags;
}

// These bits differ from those of ItemFlags: here 0x10 means that renaming is allowed, which
// RenameTo tests.
Byte TbsShellFolder::AllowedActions() const {
  const DWORD A = QueryAttributes(this, SFGAO_CAPABILITYMASK);
  Byte Flags = 0;
  if (A & SFGAO_CANCOPY) Flags |= 0x01;
  if (A & SFGAO_CANDELETE) Flags |= 0x02;
  if (A & SFGAO_CANLINK) Flags |= 0x04;
  if (A & SFGAO_CANMOVE) Flags |= 0x08;
  if (A & SFGAO_CANRENAME) Flags |= 0x10;
  if (A & SFGAO_DROPTARGET) Flags |= 0x20;
  if (A & SFGAO_HASPROPSHEET) Flags |= 0x40;
  return Flags;
}

bool TbsShellFolder::RenameTo(const std::u16string& NewName) {
  if (!(AllowedActions() & 0x10)) return false;
  LPITEMIDLIST NewID = nullptr;
  if (FAILED(ParentInterface()->SetNameOf(nullptr, ItemID, NewName.c_str(), SHGDN_NORMAL, &NewID)) ||
      NewID == nullptr)
    throw Exception(Format("Rename to %s failed", {Utf16ToUtf8(NewName)}));
  ShellFree(ItemID);
  ShellFree(FullID);
  ItemID = NewID;
  FullID = ParentFolder != nullptr ? ConcatItemIDLists(ParentFolder->FullID, NewID) : CopyItemIDList(NewID);
  FDetailTexts->Clear();
  return true;
}

// Runs once: FResolved is set before the attempts, so failed ones are not repeated. IShellDetails
// is taken first, and IShellFolder2 is tried only without it and from major version 5 on, so at
// most one of the two is set.
void TbsShellFolder::ResolveDetailSources() {
  if (FResolved || !FolderInterface) return;
  FResolved = true;
  FDetails = BindShellDetails(FolderInterface.Get(), FullID, OwnerWindow);
  if (FDetails || SystemMajorVersion() <= 4) return;
  FFolder2 = BindShellFolder2(FolderInterface.Get(), FullID, OwnerWindow);
  if (FFolder2) return;
  void* Object = nullptr;
  if (SUCCEEDED(FolderInterface->QueryInterface(IID_IShellFolder2, &Object)) && Object != nullptr)
    FFolder2 = TComPtr<IShellFolder2>::Attach(static_cast<IShellFolder2*>(Object));
}

IShellDetails* TbsShellFolder::DetailsSource() {
  ResolveDetailSources();
  return FFolder2 ? nullptr : FDetails.Get();
}

IShellFolder2* TbsShellFolder::Folder2Source() {
  ResolveDetailSources();
  return FFolder2.Get();
}

// Columns describe an item inside its folder, so the parent supplies the source and this item's
// relative list picks the row. A list with at least Count texts is kept; a null parent changes
// nothing.
void TbsShellFolder::LoadColumnDetails(TbsShellFolder* Parent, HWND Owner, Integer Count) {
  if (FDetailTexts->GetCount() >= Count || Parent == nullptr) return;
  FDetailTexts->Clear();
  OwnerWindow = Owner;
  auto AddFrom = [&](auto* Source) {
    // Column 0, the name, is left out. A failed column still adds an empty text, so that column C
    // stays at index C - 1.
    for (Integer C = 1; C <= Count; ++C) {
      SHELLDETAILS D;
      if (FAILED(Source->GetDetailsOf(ItemID, static_cast<UINT>(C), &D)))
        FDetailTexts->Add("");
      else
        FDetailTexts->Add(StrRetToText(ItemID, D.str));
    }
  };
  if (IShellFolder2* F2 = Parent->Folder2Source()) {
    AddFrom(F2);
  } else if (IShellDetails* D = Parent->DetailsSource()) {
    AddFrom(D);
  } else if (Parent->ItemFlags() & 0x10) {
    // Without either interface, a parent in the file system lets the texts come from the item's
    // directory entry.
    const TWin32FindData Data = FolderFindData();
    for (Integer C = 1; C <= Count; ++C) FDetailTexts->Add(FindDataColumnText(Data, C));
  }
}

// Column counts from 1, so column 2 is string 1; a column outside the list gives an empty text.
// LoadColumnDetails has to come first, as an empty list throws.
std::string TbsShellFolder::DetailText(Integer Column) const {
  if (FDetailTexts->GetCount() == 0)
    throw Exception(Format("%s: Missing call to LoadColumnDetails", {DisplayText()}));
  if (Column < 1 || Column > FDetailTexts->GetCount()) return {};
  return FDetailTexts->GetStrings(Column - 1);
}

TWin32FindData TbsShellFolder::FolderFindData() const {
  TSearchRec SR;
  const std::string Path = ParsingText();
  const Integer R = FindFirst(Path, faAnyFile, SR);  // the run-time library's FindFirstFileA
  // Set up before the check so that the search is closed on the throw as well.
  auto Close = ScopeExit([&SR] { FindClose(SR); });
  if (R != 0) RaiseFolderDetailsError(R);
  return SR.FindData;
}

void TbsShellFolder::RaiseFolderDetailsError(Integer ErrorCode) const {
  throw EInvalidPath(
      Format("Unable to retrieve folder details for \"%s\". Error code $%x", {DisplayText(), ErrorCode}));
}

// High part 1 and low part 0 give 4294967296; widening before the shift keeps the high part from
// being lost. Folders give -1.
Int64 FindDataSize(const TWin32FindData& Data) {
  if (Data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
  return (static_cast<Int64>(Data.nFileSizeHigh) << 32) + Data.nFileSizeLow;
}

// 11644473600 seconds lie between 1601 and 1970, so 116444736000000000 ticks become 0, the start
// of 1970 in UTC. Folders and dates that cannot be converted give -1, which FindDataColumnText
// shows as blank.
TDateTime FindDataModified(const TWin32FindData& Data) {
  if (Data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
  const Int64 Ticks =
      (static_cast<Int64>(Data.ftLastWriteTime.dwHighDateTime) << 32) + Data.ftLastWriteTime.dwLowDateTime;
  // 100-ns intervals since 1601 (UTC) to the local calendar.
  const time_t Seconds = static_cast<time_t>(Ticks / 10000000 - 11644473600LL);
  struct tm Local;
  if (::localtime_r(&Seconds, &Local) == nullptr || Local.tm_year + 1900 < 1) return -1;
  TDateTime Result;
  if (!TryEncodeDate(static_cast<Word>(Local.tm_year + 1900), static_cast<Word>(Local.tm_mon + 1),
                     static_cast<Word>(Local.tm_mday), Result))
    return -1;
  return Result + EncodeTime(static_cast<Word>(Local.tm_hour), static_cast<Word>(Local.tm_min),
                             static_cast<Word>(Local.tm_sec), 0);
}

std::string FindDataColumnText(const TWin32FindData& Data, Integer Column) {
  switch (Column) {
    case 1:
      return IntToStr(FindDataSize(Data));
    case 2:
      return ExtractFileExt(Data.cFileName);
    case 3: {
      const TDateTime Modified = FindDataModified(Data);
      return Modified == -1 ? std::string() : DateTimeToStr(Modified);
    }
    case 4:
      return IntToStr(static_cast<Int64>(Data.dwFileAttributes));
    default:
      return {};
  }
}

// ---- Process-wide state ------------------------------------------------------------------------

TbsShellFolder* DesktopFolderObject() {
  // GDesktopObject is still null while the constructor runs, which gives the desktop object its
  // null parent.
  if (!GDesktopObject) {
    TItemIDHolder ID(DesktopItemID());
    GDesktopObject = std::make_unique<TbsShellFolder>(nullptr, DesktopShellFolder(), ID.List);
  }
  return GDesktopObject.get();
}

TCriticalSection& ShellChangeLock() {
  static TCriticalSection Lock;
  return Lock;
}

// An item that cannot be bound as a folder, such as a plain file, gets the desktop's interface.
// The caller owns the result.
TbsShellFolder* CreateFolderFromID(LPCITEMIDLIST Absolute) {
  TComPtr<IShellFolder> Folder =
      BindShellFolder(DesktopFolderObject()->FolderInterface.Get(), Absolute, nullptr);
  if (!Folder) Folder = DesktopFolderObject()->FolderInterface;
  return new TbsShellFolder(nullptr, Folder, Absolute);
}

// RootText is a root name such as rfDesktop or a path. On failure it is set back to OldRoot,
// OldFolder stays alive and an exception is thrown; on success OldFolder is deleted.
TbsShellFolder* CreateRootFolder(TbsShellFolder* OldFolder, const std::string& OldRoot,
                                 std::string& RootText) {
  LPITEMIDLIST ID = nullptr;
  HRESULT R = E_FAIL;
  TRootFolder Value;
  if (RootFolderFromText(RootText, Value)) {
    R = SHGetSpecialFolderLocation(nullptr, RootFolderCSIDL(Value), &ID);
  } else if (!RootText.empty()) {
    // "C:" means the current folder on that drive, so it becomes "C:\" to name the root.
    if (RootText.back() == ':') RootText += '\\';
    const std::u16string Wide = Utf8ToUtf16(RootText);
    R = DesktopFolderObject()->FolderInterface->ParseDisplayName(nullptr, nullptr, Wide.c_str(), nullptr, &ID,
                                                                 nullptr);
  }
  if (FAILED(R) || ID == nullptr) {
    const std::string Message = Format("Error setting path: \"%s\"", {RootText});
    RootText = OldRoot;
    throw Exception(Message);
  }
  // Holds the list until the function ends; the new item keeps its own copies.
  TItemIDHolder Hold(ID);
  TbsShellFolder* New = CreateFolderFromID(ID);
  delete OldFolder;
  return New;
}

// ---- Context menu -------------------------------------------------------------------------------

IContextMenu2* TrackedContextMenu() {
  return GTrackedMenu;
}

// Shows the menu modally at X, Y in Owner's client area, offers the chosen verb to an Owner that
// is an IShellVerbSink, and lets the shell carry it out when the sink did not handle it.
void ShowShellContextMenu(TWinControl* Owner, TbsShellFolder* Item, Integer X, Integer Y) {
  if (Item == nullptr) return;
  const HWND Window = Owner != nullptr ? Owner->GetHandle() : nullptr;
  void* Object = nullptr;
  LPCITEMIDLIST IDs[] = {Item->ItemID};
  if (FAILED(Item->ParentInterface()->GetUIObjectOf(Window, 1, IDs, IID_IContextMenu, nullptr, &Object)) ||
      Object == nullptr)
    return;
  auto Menu = TComPtr<IContextMenu>::Attach(static_cast<IContextMenu*>(Object));
  POINT P{X, Y};
  ClientToScreen(Window, &P);
  HMENU Popup = CreatePopupMenu();
  auto Destroy = ScopeExit([Popup] { DestroyMenu(Popup); });
  // Command IDs start at 1 because TrackPopupMenu returns 0 when nothing was chosen; the shell's
  // own offsets start at 0, hence Command - 1 further down.
  Menu->QueryContextMenu(Popup, 0, 1, 0x7FFF, CMF_EXPLORE | CMF_CANRENAME);
  void* Menu2 = nullptr;
  Menu->QueryInterface(IID_IContextMenu2, &Menu2);
  auto Tracked = TComPtr<IContextMenu2>::Attach(static_cast<IContextMenu2*>(Menu2));
  // Visible through TrackedContextMenu during the tracking, when the shell's submenus need the
  // menu messages forwarded to them.
  GTrackedMenu = Tracked.Get();
  const UINT Command =
      static_cast<UINT>(TrackPopupMenu(Popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, P.X, P.Y, 0, Window, nullptr));
  GTrackedMenu = nullptr;
  if (Command == 0) return;
  char Verb[256] = {};
  Menu->GetCommandString(Command - 1, GCS_VERBA, nullptr, Verb, sizeof(Verb));
  auto* Sink = dynamic_cast<IShellVerbSink*>(Owner);
  bool Handled = false;
  if (Sink != nullptr) Sink->ExecuteVerb(Verb, Handled);
  bool Success = Handled;
  if (!Handled) {
    CMINVOKECOMMANDINFO Info;
    Info.hwnd = Window;
    // A pointer whose high part is 0 is read as an offset and not as a name: Command 5 passes 4.
    Info.lpVerb = reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(Command - 1));
    Info.nShow = SW_SHOWNORMAL;
    Success = SUCCEEDED(Menu->InvokeCommand(&Info));
  }
  if (Sink != nullptr) Sink->VerbCompleted(Verb, Success);
}

// Runs a verb by its name without showing a menu; a null item or one without a context menu is
// skipped silently.
void InvokeShellVerb(TbsShellFolder* Item, const std::string& Verb) {
  if (Item == nullptr) return;
  void* Object = nullptr;
  LPCITEMIDLIST IDs[] = {Item->ItemID};
  if (FAILED(Item->ParentInterface()->GetUIObjectOf(nullptr, 1, IDs, IID_IContextMenu, nullptr, &Object)) ||
      Object == nullptr)
    return;
  auto Menu = TComPtr<IContextMenu>::Attach(static_cast<IContextMenu*>(Object));
  CMINVOKECOMMANDINFO Info;
  // Lets the shell return before the verb has finished, so callers cannot take its effects as
  // done.
  Info.fMask = CMIC_MASK_ASYNCOK;
  Info.lpVerb = Verb.c_str();
  Info.nShow = SW_SHOWNORMAL;
  Menu->InvokeCommand(&Info);
}
