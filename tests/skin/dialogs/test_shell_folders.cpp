// The shell folder layer: item-ID list helpers, folder objects over a temporary tree, root
// texts, display names and the column details.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/shell/ShlObj.h"
#include "platform/system/DateTime.h"
#include "platform/system/Files.h"
#include "platform/system/Strings.h"
#include "skin/dialogs/bsShellFolders.h"
#include "tests/platform/system/TempFolder.h"

namespace {

// Builds ID lists and folder objects by hand and compares what the layer reports with known texts,
// counts and byte sizes. Elements grows its list by one folder item per name: each round joins
// into a new allocation and frees both inputs, so the caller owns just the final list, which the
// tests hand to a TItemIDHolder. The tree tests fill a temporary folder in SetUp, make a root
// object over it and then children from that parent and a one-item ID. For column details, a fake
// folder logs which interfaces it is asked for and in what order.
LPITEMIDLIST Elements(std::initializer_list<const char*> Names) {
  LPITEMIDLIST List = ILClone(nullptr);
  for (const char* N : Names) {
    LPITEMIDLIST E = ILCreateElement(SHID_FOLDER, N);
    LPITEMIDLIST Joined = ConcatItemIDLists(List, E);
    ShellFree(E);
    ShellFree(List);
    List = Joined;
  }
  return List;
}

TEST(ShellFolders, ItemIdLists) {
  TItemIDHolder Abc(Elements({"A", "B", "C"}));
  EXPECT_EQ(CountItemIDs(Abc.List), 3);
  // Each element: 2 size bytes, 1 kind byte, the name.
  EXPECT_EQ(ItemIDListSize(Abc.List), 3u * 4u + 2u);
  // The ancestors run from the root down and leave out the list itself: for A, B, C they are the
  // empty list, A, and A B. The empty one still takes 2 bytes, its terminator.
  std::vector<LPITEMIDLIST> Ancestors = ItemIDAncestorList(Abc.List);
  ASSERT_EQ(Ancestors.size(), 3u);
  EXPECT_EQ(CountItemIDs(Ancestors[0]), 0);
  EXPECT_EQ(ItemIDListSize(Ancestors[0]), 2u);
  TItemIDHolder A(Elements({"A"})), AB(Elements({"A", "B"}));
  EXPECT_TRUE(ILIsEqual(Ancestors[1], A.List));
  EXPECT_TRUE(ILIsEqual(Ancestors[2], AB.List));
  // The vector is passed by reference and comes back empty, so no freed pointers are left in it
  // for later use.
  FreeItemIDAncestorList(Ancestors);
  EXPECT_TRUE(Ancestors.empty());

  TItemIDHolder Last(LastItemIDCopy(Abc.List));
  TItemIDHolder C(Elements({"C"}));
  EXPECT_TRUE(ILIsEqual(Last.List, C.List));
  // This shortens A.List in place, so the comparison with Ancestors[1] has to come before it.
  // Dropping the only item leaves a valid empty list, and a null list is accepted too.
  DropLastItemID(A.List);
  EXPECT_EQ(CountItemIDs(A.List), 0);
  EXPECT_EQ(ItemIDListSize(nullptr), 0u);
  DropLastItemID(nullptr);
  TItemIDHolder Copy(CopyItemIDList(Abc.List));
  EXPECT_TRUE(ILIsEqual(Copy.List, Abc.List));
  EXPECT_EQ(NextItemID(Abc.List), ILGetNext(Abc.List));
}

TEST(ShellFolders, DisplayNamesLoseQuestionMarksBeforeDigits) {
  struct TCase {
    const char* In;
    const char* Out;
  };
  // Each mark is judged by the character after it: "?1?2" loses both, "?a" keeps its mark because
  // no digit follows, and a lone "?" has nothing after it. The position in the text does not
  // matter to the rule.
  for (const TCase& C :
       {TCase{"?12", "12"}, TCase{"?1?2", "12"}, TCase{"?a", "?a"}, TCase{"?", "?"}, TCase{"a?1", "a?1"}}) {
    STRRET S;
    S.uType = STRRET_CSTR;
    std::snprintf(S.cStr, sizeof(S.cStr), "%s", C.In);
    EXPECT_EQ(StrRetToText(nullptr, S), C.Out) << C.In;
  }
  // Without a parent folder the result is a fixed text, not an exception.
  EXPECT_EQ(ShellDisplayNameOf(nullptr, nullptr, SHGDN_NORMAL), "parentfolder = nil");
}

TEST(ShellFolders, ObjectTypesAndRootNames) {
  EXPECT_EQ(ObjectTypesToEnumFlags({otFolders}), 0x20u);
  EXPECT_EQ(ObjectTypesToEnumFlags({otNonFolders}), 0x40u);
  // The flags are combined bit by bit: 0x20 for folders, 0x40 for non-folders and 0x80 for hidden
  // items make 0xE0.
  EXPECT_EQ(ObjectTypesToEnumFlags({otFolders, otNonFolders, otHidden}), 0xE0u);
  TRootFolder R;
  ASSERT_TRUE(RootFolderFromText("rfMyComputer", R));
  EXPECT_EQ(RootFolderCSIDL(R), CSIDL_DRIVES);
  ASSERT_TRUE(RootFolderFromText("rfTemplates", R));
  EXPECT_EQ(RootFolderCSIDL(R), CSIDL_TEMPLATES);
  // A path is not a root name, and the false result lets a caller tell the two kinds of root text
  // apart.
  EXPECT_FALSE(RootFolderFromText("/tmp", R));
}

class TShellTree : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(Folder / "sub");
    // The five bytes matter: later tests expect a size of 5 from the find data and "1 KB" from the
    // shell's size column.
    std::ofstream(Folder / "a.jpg") << "12345";
    std::ofstream(Folder / "pack.zip") << "zip";
  }
  TTempFolder Folder;
};

TEST_F(TShellTree, CreateRootFolder) {
  std::string Root = Folder.Path();
  // Root is passed by reference because the call may rewrite it; the second argument is the text
  // it reverts to on failure. F takes the result of each successful call.
  TbsShellFolder* F = CreateRootFolder(nullptr, "rfDesktop", Root);
  EXPECT_EQ(F->ParsingText(), Folder.Path());
  EXPECT_EQ(F->DiskPath(), Folder.Path());
  EXPECT_TRUE(F->IsContainer());
  EXPECT_EQ(F->Depth, 0);
  // A special folder by name replaces it.
  Root = "rfDesktop";
  F = CreateRootFolder(F, Folder.Path(), Root);
  // The desktop is the root of the shell's namespace, so its full ID list has no items.
  EXPECT_EQ(CountItemIDs(F->FullID), 0);
  // A missing folder: the text reverts, the message names the bad text, the old object stays.
  Root = Folder / "missing";
  try {
    CreateRootFolder(F, "rfDesktop", Root);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(E.GetMessage(), "Error setting path: \"" + Folder / "missing" + "\"");
  }
  EXPECT_EQ(Root, "rfDesktop");
  EXPECT_EQ(CountItemIDs(F->FullID), 0);
  // "C:" is the file system's root here and gains its separator.
  Root = "C:";
  F = CreateRootFolder(F, "rfDesktop", Root);
  EXPECT_EQ(Root, "C:\\");
  EXPECT_EQ(F->DiskPath(), "/");
  Root = "";
  // An empty text is refused as well. The throw happens before anything is returned, so F still
  // points to the object made for "C:\\" and is deleted once below.
  EXPECT_THROW(CreateRootFolder(F, "C:\\", Root), Exception);
  delete F;
}

TEST_F(TShellTree, ItemsOfAFolder) {
  std::string Root = Folder.Path();
  // Parent is declared before the children, so it is destroyed after them and the pointer they
  // were built with stays valid for their whole life.
  std::unique_ptr<TbsShellFolder> Parent(CreateRootFolder(nullptr, "", Root));
  auto Child = [&](const char* Name, Byte Kind) {
    TItemIDHolder ID(ILCreateElement(Kind, Name));
    return std::make_unique<TbsShellFolder>(Parent.get(), TComPtr<IShellFolder>(), ID.List);
  };
  auto Jpg = Child("a.jpg", SHID_FILE);
  auto Zip = Child("pack.zip", SHID_FILE);
  auto Sub = Child("sub", SHID_FOLDER);
  EXPECT_EQ(Jpg->DisplayText(), "a.jpg");
  EXPECT_EQ(Jpg->DiskPath(), Folder / "a.jpg");
  EXPECT_EQ(Jpg->Depth, 1);
  EXPECT_FALSE(Jpg->IsContainer());
  EXPECT_FALSE(Zip->IsContainer());
  EXPECT_TRUE(Sub->IsContainer());
  EXPECT_TRUE(Parent->ItemFlags() & 0x10);
  // Details: none before they are loaded, then the shell's column texts.
  try {
    Jpg->DetailText(1);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(E.GetMessage(), "a.jpg: Missing call to LoadColumnDetails");
  }
  Jpg->LoadColumnDetails(Parent.get(), nullptr, 4);
  EXPECT_EQ(Jpg->DetailCount(), 4);
  // The shell's size column counts in whole kilobytes rounded up, so 5 bytes show as "1 KB".
  EXPECT_EQ(Jpg->DetailText(1), "1 KB");
  EXPECT_EQ(Jpg->DetailText(2), "JPG File");
  // The date's exact text depends on when the test runs, so only the colon of a time is looked
  // for.
  EXPECT_NE(Jpg->DetailText(3).find(':'), std::string::npos);
  // Four columns were loaded; an index past them gives an empty text, unlike the exception before
  // loading.
  EXPECT_EQ(Jpg->DetailText(9), "");
  const TWin32FindData Data = Jpg->FolderFindData();
  EXPECT_EQ(FindDataSize(Data), 5);
  // A folder has no size of its own and reports -1, which keeps it distinct from an empty file's
  // 0.
  EXPECT_EQ(FindDataSize(Sub->FolderFindData()), -1);
  // Renaming within the folder.
  EXPECT_TRUE(Jpg->RenameTo(u"b.jpg"));
  EXPECT_EQ(Jpg->DiskPath(), Folder / "b.jpg");
  EXPECT_TRUE(std::filesystem::exists(Folder / "b.jpg"));
  // The name "sub" is already taken by the folder from SetUp. The failed rename must leave the
  // item's own ID alone, so its path is still b.jpg.
  EXPECT_THROW(Jpg->RenameTo(u"sub"), Exception);
  EXPECT_EQ(Jpg->DiskPath(), Folder / "b.jpg");
}

// Without shell details a file-system item's columns come from its find data: the size, the
// extension, the local last write in the platform's date and time format, the attributes.
TEST_F(TShellTree, FindDataColumnsShowTheLastWriteAsADate) {
  // 5 March 2024, 14:07:08 local time, as a packed date and time.
  const Integer Age = ((2024 - 1980) << 25) | (3 << 21) | (5 << 16) | (14 << 11) | (7 << 5) | (8 / 2);
  // The packed form stores seconds in steps of two, so 8 is kept as 4 and reads back exactly; an
  // odd second could not match the text expected below.
  ASSERT_EQ(FileSetDate(Folder / "a.jpg", Age), 0);
  std::string Root = Folder.Path();
  std::unique_ptr<TbsShellFolder> Parent(CreateRootFolder(nullptr, "", Root));
  TItemIDHolder FileID(ILCreateElement(SHID_FILE, "a.jpg"));
  TItemIDHolder SubID(ILCreateElement(SHID_FOLDER, "sub"));
  TbsShellFolder File(Parent.get(), TComPtr<IShellFolder>(), FileID.List);
  TbsShellFolder Sub(Parent.get(), TComPtr<IShellFolder>(), SubID.List);
  const TWin32FindData Data = File.FolderFindData();
  // Find data gives the plain byte count, where the shell's own column for the same file says "1
  // KB".
  EXPECT_EQ(FindDataColumnText(Data, 1), "5");
  EXPECT_EQ(FindDataColumnText(Data, 2), ".jpg");
  EXPECT_EQ(FindDataColumnText(Data, 3), "3/5/2024 14:07:08");
  EXPECT_EQ(FindDataColumnText(Data, 5), "");
  EXPECT_EQ(FindDataModified(Data), EncodeDateTime(2024, 3, 5, 14, 7, 8, 0));
  // From here on this local hides the fixture's Folder, so paths into the temporary tree must be
  // built above this line.
  const TWin32FindData Folder = Sub.FolderFindData();
  EXPECT_EQ(FindDataColumnText(Folder, 1), "-1");
  EXPECT_EQ(FindDataColumnText(Folder, 3), "");
}

// A folder that hands out detail interfaces of its own, and writes down what it is asked for.
class TOfferingFolder final : public IShellFolder2 {
 public:
  // The count starts at 1, so whoever creates the object already holds a reference and must attach
  // it rather than add another.
  TOfferingFolder(TComPtr<IShellFolder> Real, bool OffersDetails)
      : FReal(std::move(Real)), FOffers(OffersDetails) {}
  // Only the request for the shell folder 2 is logged and answered here; other interfaces go to
  // the base class and leave no entry in Asked.
  HRESULT QueryInterface(const GUID& Iid, void** Object) override {
    if (IsEqualGUID(Iid, IID_IShellFolder2)) {
      Asked.push_back("QueryInterface folder2");
      *Object = static_cast<IShellFolder2*>(this);
      AddRef();
      return S_OK;
    }
    return IUnknown::QueryInterface(Iid, Object);
  }
  ULONG AddRef() override { return ++FRefs; }
  ULONG Release() override {
    if (--FRefs != 0) return FRefs;
    // After this the members are gone, so the function returns a literal 0 instead of reading
    // FRefs.
    delete this;
    return 0;
  }
  // Parsing, enumeration, comparison, attributes and names are passed to the real folder, so items
  // behave as they do on disk while the interface requests stay under the test's control.
  HRESULT ParseDisplayName(HWND O, void* B, const char16_t* N, ULONG* E, LPITEMIDLIST* I, DWORD* A) override {
    return FReal->ParseDisplayName(O, B, N, E, I, A);
  }
  HRESULT EnumObjects(HWND O, DWORD F, IEnumIDList** E) override { return FReal->EnumObjects(O, F, E); }
  // The request is logged and then refused with a null object, which makes the caller go on to its
  // next way of asking.
  HRESULT BindToObject(LPCITEMIDLIST, void*, const GUID& Iid, void** Object) override {
    Asked.push_back(std::string("BindToObject ") + Name(Iid));
    *Object = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT CompareIDs(LPARAM P, LPCITEMIDLIST A, LPCITEMIDLIST B) override {
    return FReal->CompareIDs(P, A, B);
  }
  // This is the one request that can succeed, and only for the details interface when FOffers is
  // set. The new object starts with a count of 1, and that reference passes to the caller.
  HRESULT CreateViewObject(HWND, const GUID& Iid, void** Object) override {
    Asked.push_back(std::string("CreateViewObject ") + Name(Iid));
    *Object = nullptr;
    if (!FOffers || !IsEqualGUID(Iid, IID_IShellDetails)) return E_NOINTERFACE;
    *Object = static_cast<IShellDetails*>(new TTextDetails);
    return S_OK;
  }
  HRESULT GetAttributesOf(UINT C, LPCITEMIDLIST* I, DWORD* A) override {
    return FReal->GetAttributesOf(C, I, A);
  }
  HRESULT GetUIObjectOf(HWND, UINT, LPCITEMIDLIST*, const GUID& Iid, UINT*, void** Object) override {
    Asked.push_back(std::string("GetUIObjectOf ") + Name(Iid));
    *Object = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT GetDisplayNameOf(LPCITEMIDLIST I, DWORD F, STRRET* N) override {
    return FReal->GetDisplayNameOf(I, F, N);
  }
  HRESULT SetNameOf(HWND O, LPCITEMIDLIST I, const char16_t* N, DWORD F, LPITEMIDLIST* New) override {
    return FReal->SetNameOf(O, I, N, F, New);
  }
  HRESULT GetDefaultColumnState(UINT, DWORD* State) override {
    *State = SHCOLSTATE_ONBYDEFAULT;
    return S_OK;
  }
  HRESULT GetDetailsOf(LPCITEMIDLIST, UINT Column, SHELLDETAILS* D) override {
    // The text names its source: "folder2 1" would show that column 1 came from here, "details 1"
    // that it came from TTextDetails.
    std::snprintf(D->str.cStr, sizeof(D->str.cStr), "folder2 %u", Column);
    return S_OK;
  }
  std::vector<std::string> Asked;

 private:
  class TTextDetails final : public IShellDetails {
   public:
    ULONG AddRef() override { return ++FRefs; }
    ULONG Release() override {
      if (--FRefs != 0) return FRefs;
      delete this;
      return 0;
    }
    HRESULT GetDetailsOf(LPCITEMIDLIST, UINT Column, SHELLDETAILS* D) override {
      std::snprintf(D->str.cStr, sizeof(D->str.cStr), "details %u", Column);
      return S_OK;
    }
    HRESULT ColumnClick(UINT) override { return S_FALSE; }

   private:
    ULONG FRefs = 1;
  };
  static const char* Name(const GUID& Iid) {
    return IsEqualGUID(Iid, IID_IShellDetails)   ? "details"
           : IsEqualGUID(Iid, IID_IShellFolder2) ? "folder2"
                                                 : "other";
  }
  TComPtr<IShellFolder> FReal;
  bool FOffers;
  ULONG FRefs = 1;
};

// The details interface is looked for first, in the folder's three ways; the shell folder 2
// only when there is none.
TEST_F(TShellTree, DetailsComeFromTheDetailsInterfaceFirst) {
  std::string Root = Folder.Path();
  std::unique_ptr<TbsShellFolder> Real(CreateRootFolder(nullptr, "", Root));
  auto* Offering = new TOfferingFolder(Real->FolderInterface, true);
  // Attach takes over the reference from construction without adding one. Offering stays usable as
  // a plain pointer for reading the log as long as Held lives.
  TComPtr<IShellFolder> Held = TComPtr<IShellFolder>::Attach(Offering);
  // The fake folder gets the real folder's full ID, so the item below resolves to the a.jpg in the
  // temporary tree.
  TbsShellFolder Parent(nullptr, Held, Real->FullID);
  TItemIDHolder ID(ILCreateElement(SHID_FILE, "a.jpg"));
  TbsShellFolder Item(&Parent, TComPtr<IShellFolder>(), ID.List);
  Item.LoadColumnDetails(&Parent, nullptr, 2);
  EXPECT_EQ(Item.DetailText(1), "details 1");
  EXPECT_EQ(Item.DetailText(2), "details 2");
  // The fake would have answered a query for the shell folder 2, so the null here shows that the
  // search stopped once a details interface was found.
  EXPECT_EQ(Parent.Folder2Source(), nullptr);
  EXPECT_NE(Parent.DetailsSource(), nullptr);
  EXPECT_EQ(Offering->Asked, (std::vector<std::string>{"BindToObject details", "GetUIObjectOf details",
                                                       "CreateViewObject details"}));
  // The shell folder 2 of an ID the desktop cannot bind (a file) is asked of the folder next.
  Offering->Asked.clear();
  TItemIDHolder FileID(ConcatItemIDLists(Real->FullID, ID.List));
  EXPECT_FALSE(BindShellFolder2(Offering, FileID.List, nullptr));
  EXPECT_EQ(Offering->Asked, (std::vector<std::string>{"GetUIObjectOf folder2", "BindToObject folder2"}));
  EXPECT_TRUE(BindShellFolder2(Real->FolderInterface.Get(), Real->FullID, nullptr));
}

TEST(ShellFolders, AcceptableItemNames) {
  // Empty names, the two dot entries and anything with either kind of slash are refused. Dots are
  // fine otherwise, as in ".hidden" or "a..b".
  for (const char* Bad : {"", ".", "..", "a/b", "a\\b", "/"}) EXPECT_FALSE(IsAcceptableItemName(Bad)) << Bad;
  for (const char* Good : {"New Folder", ".hidden", "Ünïcode", "a..b"})
    EXPECT_TRUE(IsAcceptableItemName(Good));
}

}  // namespace
