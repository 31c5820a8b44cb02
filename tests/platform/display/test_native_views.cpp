// The header, list view and tree view: geometry for a fixed font, hit tests, owner data,
// finding, selection by mouse and keys, expansion and custom draw.
#include <gtest/gtest.h>

#include "platform/user/HeaderControl.h"
#include "platform/user/ListViewControl.h"
#include "platform/user/ScrollInfo.h"
#include "platform/user/TreeViewControl.h"
#include "tests/platform/display/ViewsTestSupport.h"

namespace {

using namespace ViewTesting;

// Liberation Sans 11 px: tmHeight 12. Headers are 12 + 6 = 18 high, report rows 12 + 2 = 14
// (16 + 2 = 18 with 16-pixel small images), tree rows 12 + 3 = 15.

// ---- Header -----------------------------------------------------------------------------------

class THeaderTest : public TViewTest {
 protected:
  // Builds sections at 0..80, 80..140 and 140..240, which leaves 60 free pixels at the right. The
  // queue is run and the notes are taken before returning, so a test's own checks start without
  // the notes of the setup.
  HWND Header(DWORD Style) {
    HWND H = Create(WC_HEADER, "", Style, 10, 10, 300, 18, 7);
    const Integer Widths[] = {80, 60, 100};
    const char* Texts[] = {"Name", "Size", "Type"};
    for (Integer I = 0; I < 3; ++I) {
      HDITEM It;
      It.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
      It.cxy = Widths[I];
      It.pszText = const_cast<char*>(Texts[I]);
      It.fmt = HDF_STRING | HDF_LEFT;
      EXPECT_EQ(SendMessage(H, HDM_INSERTITEM, I, reinterpret_cast<LPARAM>(&It)), I);
    }
    RunUntilIdle();
    TakeViewNotes();
    return H;
  }
  static TRect ItemRect(HWND H, Integer I) {
    RECT R{};
    EXPECT_TRUE(SendMessage(H, HDM_GETITEMRECT, I, reinterpret_cast<LPARAM>(&R)));
    return R;
  }
  // The mask limits the query to cxy, the one field read back.
  static Integer Width(HWND H, Integer I) {
    HDITEM It;
    It.mask = HDI_WIDTH;
    SendMessage(H, HDM_GETITEM, I, reinterpret_cast<LPARAM>(&It));
    return It.cxy;
  }
};

TEST_F(THeaderTest, ItemRectanglesAndHitTestsWithDividers) {
  HWND H = Header(HDS_BUTTONS);
  EXPECT_EQ(ItemRect(H, 0), (TRect{0, 0, 80, 18}));
  EXPECT_EQ(ItemRect(H, 2), (TRect{140, 0, 240, 18}));
  // The cases pin the divider zone to 4 pixels before a section's right edge and 3 after it: for
  // the edge at 80 that is x = 76..83, and 84 already belongs to section 1. A divider counts for
  // the section on its left, so 243 still gives item 2, whose edge is 240. The control is 300 x
  // 18, so x = 300 and y = 18 are the first points outside.
  struct {
    TPoint P;
    Integer Item;
    UINT Flags;
  } const Cases[] = {
      {{40, 5}, 0, HHT_ONHEADER},  {{76, 5}, 0, HHT_ONDIVIDER},  {{83, 5}, 0, HHT_ONDIVIDER},
      {{84, 5}, 1, HHT_ONHEADER},  {{136, 5}, 1, HHT_ONDIVIDER}, {{243, 5}, 2, HHT_ONDIVIDER},
      {{244, 5}, -1, HHT_NOWHERE}, {{40, -1}, -1, HHT_ABOVE},    {{40, 18}, -1, HHT_BELOW},
      {{-1, 5}, -1, HHT_TOLEFT},   {{300, 5}, -1, HHT_TORIGHT},
  };
  for (const auto& C : Cases) {
    HDHITTESTINFO Hit;
    Hit.pt = C.P;
    EXPECT_EQ(SendMessage(H, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&Hit)), C.Item)
        << C.P.X << "," << C.P.Y;
    EXPECT_EQ(Hit.flags, C.Flags) << C.P.X << "," << C.P.Y;
  }
  // The order array moves the sections; a list that is no permutation is refused.
  Integer Order[3] = {2, 0, 1};
  EXPECT_TRUE(SendMessage(H, HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(Order)));
  // The array maps position to item. Item 2 comes first with its width of 100, so item 0 starts at
  // 100 and ends at 180; the indices themselves do not change.
  EXPECT_EQ(ItemRect(H, 2), (TRect{0, 0, 100, 18}));
  EXPECT_EQ(ItemRect(H, 0), (TRect{100, 0, 180, 18}));
  EXPECT_EQ(SendMessage(H, HDM_ORDERTOINDEX, 0, 0), 2);
  Integer Bad[3] = {0, 0, 1};
  EXPECT_FALSE(SendMessage(H, HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(Bad)));
  Integer Back[3] = {};
  // Read back after the refused call, this shows that the bad list left the earlier order whole.
  EXPECT_TRUE(SendMessage(H, HDM_GETORDERARRAY, 3, reinterpret_cast<LPARAM>(Back)));
  EXPECT_EQ(std::vector<Integer>(Back, Back + 3), (std::vector<Integer>{2, 0, 1}));
  // HDM_LAYOUT: the font's height + 6, taken from the top of the area.
  RECT Area{0, 0, 200, 100};
  WINDOWPOS Pos;
  // HDLAYOUT carries just two pointers: the control shrinks Area and fills Pos through them, so
  // both locals must outlive the message.
  HDLAYOUT L{&Area, &Pos};
  EXPECT_TRUE(SendMessage(H, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&L)));
  EXPECT_EQ(Pos.cy, 18);
  EXPECT_EQ(Area.Top, 18);
}

TEST_F(THeaderTest, DraggingADividerResizesOnReleaseOrLiveWithFullDrag) {
  // The casts give both entries the type DWORD, without which the list in braces could not be
  // deduced.
  for (const DWORD Style : {DWORD(HDS_BUTTONS), DWORD(HDS_BUTTONS | HDS_FULLDRAG)}) {
    HWND H = Header(Style);
    const TPoint O = Origin(H);
    // Drag takes screen positions, so the client point is added to the header's origin. The move
    // is 30 pixels, which takes section 0 from 80 to 110.
    Display->Drag({O.X + 80, O.Y + 9}, {O.X + 110, O.Y + 9}, 3);
    RunUntilIdle();
    EXPECT_EQ(Width(H, 0), 110);
    // Section 1 keeps its width of 60 and shifts by the same 30 pixels.
    EXPECT_EQ(ItemRect(H, 1), (TRect{110, 0, 170, 18}));
    const auto Notes = TakeViewNotes();
    // This has to be an ASSERT: front() and back() below are undefined on an empty vector.
    ASSERT_FALSE(Notes.empty());
    EXPECT_EQ(Notes.front(), (TViewNote{HDN_BEGINTRACK, 0}));
    EXPECT_EQ(Notes.back(), (TViewNote{HDN_ENDTRACK, 0}));
    const auto Changes = std::count(Notes.begin(), Notes.end(), TViewNote{HDN_ITEMCHANGED, 0});
    if (Style & HDS_FULLDRAG)
      EXPECT_EQ(Changes, 3);  // one per step of the drag
    else
      EXPECT_EQ(Changes, 1);
    // Dragging left stops at zero width.
    Display->Drag({O.X + 110, O.Y + 9}, {O.X - 5, O.Y + 9}, 2);
    RunUntilIdle();
    // The pull of 115 pixels from 110 would give -5; the width is held at 0.
    EXPECT_EQ(Width(H, 0), 0);
    DestroyWindow(H);
  }
}

TEST_F(THeaderTest, ClicksOnSectionsButNotOnDividersOrAfterRefusedTracking) {
  HWND H = Header(HDS_BUTTONS);
  // x = 100 lies in section 1 and clear of both divider zones, 76..83 and 136..143.
  ClickAt(H, 100, 9);
  EXPECT_EQ(TakeViewNotes(), (std::vector<TViewNote>{{HDN_ITEMCLICK, 1}}));
  ClickAt(H, 80, 9);  // a divider: tracking, no click
  EXPECT_FALSE(Noted(HDN_ITEMCLICK));
  TakeViewNotes();
  // Released off the section: no click.
  const TPoint O = Origin(H);
  // The press is inside section 1; the release at y = 40 is below the 18-pixel header, with x
  // unchanged.
  Display->Drag({O.X + 100, O.Y + 9}, {O.X + 100, O.Y + 40}, 1);
  RunUntilIdle();
  EXPECT_FALSE(Noted(HDN_ITEMCLICK));
  // A refused HDN_BEGINTRACK keeps the width.
  ViewParent().RefuseCode = HDN_BEGINTRACK;
  Display->Drag({O.X + 80, O.Y + 9}, {O.X + 120, O.Y + 9}, 2);
  RunUntilIdle();
  // Had tracking been allowed, the 40-pixel drag would have given 120.
  EXPECT_EQ(Width(H, 0), 80);
  // A header without HDS_BUTTONS does not click.
  DestroyWindow(H);
  HWND Plain = Header(0);
  ClickAt(Plain, 100, 9);
  EXPECT_FALSE(Noted(HDN_ITEMCLICK));
}

// ---- List view --------------------------------------------------------------------------------

const char* const ListItemNames[] = {"Alpha", "Beta", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf"};

class TListViewTest : public TViewTest {
 protected:
  // The fixture owns the image lists that List() collects, two for each view made with Images.
  // They are freed here, and then the base class must still get its own teardown.
  void TearDown() override {
    for (HIMAGELIST L : Lists) ImageList_Destroy(L);
    TViewTest::TearDown();
  }
  // Makes a list view with columns of 100 and 60 pixels, so a report row is 160 wide. Images also
  // decides the row height: 18 with the 16-pixel images, 14 without. With LVS_OWNERDATA no items
  // are inserted; otherwise the eight names repeat when Count is above 8.
  HWND List(DWORD Style, Integer Count = 8, Integer W = 240, Integer H = 120, bool Images = true) {
    HWND L = Create(WC_LISTVIEW, "", Style, 10, 10, W, H, 3);
    LVCOLUMN C;
    C.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    C.pszText = const_cast<char*>("Name");
    C.cx = 100;
    SendMessage(L, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&C));
    C.pszText = const_cast<char*>("Size");
    C.cx = 60;
    C.iSubItem = 1;
    SendMessage(L, LVM_INSERTCOLUMN, 1, reinterpret_cast<LPARAM>(&C));
    if (Images) {
      Lists.push_back(SolidImages(16, 16, 2));
      Lists.push_back(SolidImages(32, 32, 2));
      // The index counts from the end because Lists grows with each view a test makes: the small
      // list is the last but one, the large list the last.
      SendMessage(L, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(Lists[Lists.size() - 2]));
      SendMessage(L, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(Lists.back()));
    }
    if (Style & LVS_OWNERDATA) {
      // An owner data view is given just a number of items; their content is asked for from the
      // parent when needed.
      SendMessage(L, LVM_SETITEMCOUNT, Count, 0);
    } else {
      for (Integer I = 0; I < Count; ++I) {
        LVITEM It;
        It.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        It.iItem = I;
        It.pszText = const_cast<char*>(ListItemNames[I % 8]);
        It.iImage = I % 2;
        It.lParam = 100 + I;
        EXPECT_EQ(SendMessage(L, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&It)), I);
        // The same structure now describes subitem 1. The mask drops to text alone, since image
        // and lParam were set with the item itself; iItem is still I.
        It.mask = LVIF_TEXT;
        It.iSubItem = 1;
        // A named string keeps the characters alive until LVM_SETITEM has returned; c_str() of a
        // temporary would dangle.
        const std::string Size = std::to_string(I * 10);
        It.pszText = const_cast<char*>(Size.c_str());
        SendMessage(L, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&It));
      }
    }
    RunUntilIdle();
    TakeViewNotes();
    return L;
  }
  static TRect Rect(HWND L, Integer I, Integer Code) {
    RECT R{};
    // LVM_GETITEMRECT reads the wanted part from Left and then overwrites the rectangle with the
    // answer, so the code must be set before each call.
    R.Left = Code;
    EXPECT_TRUE(SendMessage(L, LVM_GETITEMRECT, I, reinterpret_cast<LPARAM>(&R)));
    return R;
  }
  static UINT State(HWND L, Integer I) {
    // The mask leaves out other state bits, such as the check box image, so tests can compare the
    // result for equality.
    return static_cast<UINT>(SendMessage(L, LVM_GETITEMSTATE, I, LVIS_SELECTED | LVIS_FOCUSED));
  }
  static std::vector<Integer> Selected(HWND L) {
    std::vector<Integer> S;
    // Each call looks after item I, starting from -1, and the loop ends at the first negative
    // answer. For a selection of 2, 3, 4 the calls start at -1, 2, 3 and 4, and the last one
    // returns -1. The result is in ascending order.
    for (Integer I = -1; (I = static_cast<Integer>(SendMessage(L, LVM_GETNEXTITEM, I, LVNI_SELECTED))) >= 0;)
      S.push_back(I);
    return S;
  }
  static Integer StringWidth(HWND L, const char* S) {
    return static_cast<Integer>(SendMessage(L, LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>(S)));
  }
  std::vector<HIMAGELIST> Lists;
};

TEST_F(TListViewTest, ItemRectanglesInEachView) {
  // Report: header 18, rows 18 (16-pixel images); column 0 is 100 wide, the row 160.
  HWND Report = List(LVS_REPORT);
  // Row 1 starts below the header and row 0: 18 + 18 = 36. The width is 100 + 60.
  EXPECT_EQ(Rect(Report, 1, LVIR_BOUNDS), (TRect{0, 36, 160, 54}));
  EXPECT_EQ(Rect(Report, 1, LVIR_ICON), (TRect{0, 36, 16, 54}));
  EXPECT_EQ(Rect(Report, 1, LVIR_LABEL), (TRect{16, 36, 100, 54}));
  EXPECT_EQ(Rect(Report, 1, LVIR_SELECTBOUNDS), (TRect{0, 36, 100, 54}));
  SendMessage(Report, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  EXPECT_EQ(Rect(Report, 1, LVIR_SELECTBOUNDS), (TRect{0, 36, 160, 54}));
  // The request travels in the rectangle: Left holds the part, Top the subitem, and the row goes
  // in wParam.
  RECT Sub{LVIR_BOUNDS, 1, 0, 0};
  EXPECT_TRUE(SendMessage(Report, LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&Sub)));
  EXPECT_EQ(TRect(Sub), (TRect{100, 36, 160, 54}));
  // Check boxes take a 16-pixel state column before the icon.
  SendMessage(Report, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  EXPECT_EQ(Rect(Report, 1, LVIR_ICON), (TRect{16, 36, 32, 54}));

  // List: 80-pixel columns of 120 / 18 = 6 rows, top to bottom.
  HWND ListView = List(LVS_LIST);
  SendMessage(ListView, LVM_SETCOLUMNWIDTH, 0, 80);
  EXPECT_EQ(Rect(ListView, 1, LVIR_BOUNDS), (TRect{0, 18, 80, 36}));
  // Item 7 is 1 * 6 + 1: second column, second row, hence x = 80 and y = 18.
  EXPECT_EQ(Rect(ListView, 7, LVIR_BOUNDS), (TRect{80, 18, 160, 36}));
  EXPECT_EQ(Rect(ListView, 7, LVIR_ICON), (TRect{80, 18, 96, 36}));
  EXPECT_EQ(Rect(ListView, 7, LVIR_LABEL), (TRect{96, 18, 160, 36}));
  // 240 / 80 = 3 columns of 6 rows fit, so a page is 18 even though the view holds 8 items.
  EXPECT_EQ(SendMessage(ListView, LVM_GETCOUNTPERPAGE, 0, 0), 18);

  // Small icons: cells as wide as the widest text + 4 + the image, row by row.
  HWND Small = List(LVS_SMALLICON);
  // The widest name is measured by the control itself, so the expected cell width follows the font
  // instead of being fixed here.
  Integer Widest = 0;
  for (const char* N : ListItemNames) Widest = std::max(Widest, StringWidth(Small, N));
  const Integer Cw = Widest + 4 + 16;
  EXPECT_EQ(Rect(Small, 1, LVIR_BOUNDS), (TRect{Cw, 0, 2 * Cw, 18}));
  EXPECT_EQ(Rect(Small, 1, LVIR_LABEL), (TRect{Cw + 16, 0, 2 * Cw, 18}));

  // Icons: 75 x 64 cells (32 + 43, 32 + 8 + 2 * 12), the icon centred 2 pixels down, the label
  // one line under it.
  HWND Icons = List(LVS_ICON);
  // Cell 1 spans 75..150. The icon's left edge is 75 + (75 - 32) / 2 = 96 in whole pixels, and it
  // ends at 2 + 32 = 34.
  EXPECT_EQ(Rect(Icons, 1, LVIR_ICON), (TRect{96, 2, 128, 34}));
  EXPECT_EQ(Rect(Icons, 1, LVIR_LABEL), (TRect{75, 36, 150, 50}));
  // The bounds end with the label at 50, not with the cell at 64.
  EXPECT_EQ(Rect(Icons, 1, LVIR_BOUNDS), (TRect{75, 0, 150, 50}));
  EXPECT_EQ(SendMessage(Icons, LVM_GETITEMSPACING, FALSE, 0), MAKELONG(75, 64));

  // Hit tests follow the same rectangles.
  LVHITTESTINFO Hit;
  // Report still has its check boxes: in row 1 (36..54) the state column is 0..16, the icon 16..32
  // and the label 32..100. So x = 40 is the label, and x = 8 below is the check box.
  Hit.pt = {40, 40};
  EXPECT_EQ(SendMessage(Report, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&Hit)), 1);
  EXPECT_EQ(Hit.flags, LVHT_ONITEMLABEL);
  Hit.pt = {8, 40};
  EXPECT_EQ(SendMessage(Report, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&Hit)), 1);
  EXPECT_EQ(Hit.flags, LVHT_ONITEMSTATEICON);
  Hit.pt = {110, 40};
  EXPECT_EQ(SendMessage(Report, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&Hit)), 1);
  EXPECT_EQ(Hit.iSubItem, 1);
  Hit.pt = {100, 5};
  EXPECT_EQ(SendMessage(Icons, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&Hit)), 1);
  EXPECT_EQ(Hit.flags, LVHT_ONITEMICON);
  // Eight items fill the first column and two rows of the second, so nothing lies right of x =
  // 160.
  Hit.pt = {230, 110};
  EXPECT_EQ(SendMessage(ListView, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&Hit)), -1);
  EXPECT_EQ(Hit.flags, LVHT_NOWHERE);
}

TEST_F(TListViewTest, OwnerDataAsksForTheShownRowsOnly) {
  ViewParent().Names = {"apple", "banana", "cherry", "blueberry"};
  HWND L = List(LVS_REPORT | LVS_OWNERDATA, 100000, 240, 120, false);
  ViewParent().AskedMin = ViewParent().AskedMax = -1;
  // The asked range was reset to -1 just before this, so the rows counted come from this repaint
  // and not from the one at creation.
  InvalidateRect(L, nullptr, TRUE);
  RunUntilIdle();
  // Rows of 14 under an 18-pixel header: rows 0 .. 7 show (the last one in part).
  EXPECT_EQ(ViewParent().CacheFrom, 0);
  EXPECT_EQ(ViewParent().CacheTo, 7);
  EXPECT_EQ(ViewParent().AskedMin, 0);
  EXPECT_EQ(ViewParent().AskedMax, 7);
  // The page counts whole rows: (120 - 18) / 14 gives 7, while painting above also reaches the
  // partly shown eighth row.
  EXPECT_EQ(SendMessage(L, LVM_GETCOUNTPERPAGE, 0, 0), 7);
  // At the end: the last page only.
  ViewParent().AskedMin = ViewParent().AskedMax = -1;
  SendMessage(L, LVM_ENSUREVISIBLE, 99999, FALSE);
  RunUntilIdle();
  // With the last row at the bottom of a page of 7, the top is 99999 - 7 + 1 = 99993.
  EXPECT_EQ(SendMessage(L, LVM_GETTOPINDEX, 0, 0), 99993);
  EXPECT_EQ(ViewParent().AskedMin, 99993);
  EXPECT_EQ(ViewParent().AskedMax, 99999);
  // The scroll state stays readable with the bar hidden.
  ShowScrollBar(L, SB_VERT, FALSE);
  SCROLLINFO Info;
  Info.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(L, SB_VERT, &Info));
  // nMax is the last index, not the count, so the highest position is nMax - nPage + 1 = 99993.
  EXPECT_EQ(Info.nMax, 99999);
  EXPECT_EQ(Info.nPage, 7u);
  EXPECT_EQ(Info.nPos, 99993);
  // Texts come from the parent too.
  char Buffer[32];
  LVITEM It;
  It.pszText = Buffer;
  It.cchTextMax = sizeof Buffer;
  SendMessage(L, LVM_GETITEMTEXT, 6, reinterpret_cast<LPARAM>(&It));
  // Four names serve all the items, repeating: item 6 gets name 6 % 4 = 2.
  EXPECT_STREQ(Buffer, "cherry");
}

TEST_F(TListViewTest, FindingWrapsOnlyWhenAsked) {
  HWND L = List(LVS_REPORT);
  LVFINDINFO F;
  F.flags = LVFI_PARTIAL;
  F.psz = "b";
  // The search starts after the given item, so -1 includes item 0. The lower-case "b" matches Beta
  // at 1; from 1 it goes on to Bravo at 2, and from 2 nothing is left unless LVFI_WRAP is set.
  EXPECT_EQ(SendMessage(L, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&F)), 1);
  EXPECT_EQ(SendMessage(L, LVM_FINDITEM, 1, reinterpret_cast<LPARAM>(&F)), 2);
  EXPECT_EQ(SendMessage(L, LVM_FINDITEM, 2, reinterpret_cast<LPARAM>(&F)), -1);
  F.flags = LVFI_PARTIAL | LVFI_WRAP;
  EXPECT_EQ(SendMessage(L, LVM_FINDITEM, 2, reinterpret_cast<LPARAM>(&F)), 1);
  F.flags = LVFI_STRING;
  F.psz = "CHARLIE";
  EXPECT_EQ(SendMessage(L, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&F)), 3);
  // Without LVFI_PARTIAL the whole text must match, apart from case, so a mere beginning finds
  // nothing.
  F.psz = "Charl";
  EXPECT_EQ(SendMessage(L, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&F)), -1);
  F.flags = LVFI_PARAM;
  F.lParam = 105;
  EXPECT_EQ(SendMessage(L, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&F)), 5);

  // Typing searches from the focused item and wraps; owner data asks the parent.
  ViewParent().Names = {"apple", "banana", "cherry", "blueberry"};
  // The six items read apple, banana, cherry, blueberry, apple, banana, so "b" can match 1, 3 and
  // 5.
  HWND Owner = List(LVS_REPORT | LVS_OWNERDATA, 6, 240, 120, false);
  SetFocus(Owner);
  Display->Type("b");
  RunUntilIdle();
  EXPECT_EQ(ViewParent().LastFind, "b");
  EXPECT_EQ(State(Owner, 1), LVIS_SELECTED | LVIS_FOCUSED);
  // Letters typed in quick succession build up one search text. The pause ends it, so the next "b"
  // starts a new search from the focused item.
  Clock.Advance(2000);
  Display->Type("b");
  RunUntilIdle();
  EXPECT_EQ(State(Owner, 3), LVIS_SELECTED | LVIS_FOCUSED);
  Clock.Advance(2000);
  Display->Type("b");
  RunUntilIdle();
  EXPECT_EQ(State(Owner, 5), LVIS_SELECTED | LVIS_FOCUSED);  // banana again, item 5
  Clock.Advance(2000);
  Display->Type("b");
  RunUntilIdle();
  EXPECT_EQ(State(Owner, 1), LVIS_SELECTED | LVIS_FOCUSED);  // wrapped round
  EXPECT_EQ(Selected(Owner), (std::vector<Integer>{1}));
}

TEST_F(TListViewTest, ClicksAndKeysSelect) {
  HWND L = List(LVS_REPORT | LVS_SHOWSELALWAYS);
  ClickAt(L, 30, 40);  // row 1
  EXPECT_EQ(Selected(L), (std::vector<Integer>{1}));
  EXPECT_EQ(State(L, 1), LVIS_SELECTED | LVIS_FOCUSED);
  auto Notes = TakeViewNotes();
  EXPECT_NE(std::find(Notes.begin(), Notes.end(), TViewNote{LVN_ITEMCHANGED, 1}), Notes.end());
  // The click is reported last, after the changes of state it caused.
  EXPECT_EQ(Notes.back(), (TViewNote{NM_CLICK, -1}));
  Display->KeyPress(VK_DOWN);
  RunUntilIdle();
  EXPECT_EQ(Selected(L), (std::vector<Integer>{2}));
  Display->KeyPress(VK_DOWN, kmShift);
  Display->KeyPress(VK_DOWN, kmShift);
  RunUntilIdle();
  // Plain Down left the anchor at row 2; the two Shift+Down presses extend from there to row 4.
  EXPECT_EQ(Selected(L), (std::vector<Integer>{2, 3, 4}));
  // Ctrl+click adds and removes; a click on nothing clears.
  const TPoint O = Origin(L);
  Display->KeyDown(VK_CONTROL);
  Display->Click(O.X + 30, O.Y + 18 + 5);           // row 0
  Display->Click(O.X + 30, O.Y + 18 + 3 * 18 + 5);  // row 3
  // Ctrl must be released before the next click, which would otherwise toggle instead of replacing
  // the selection.
  Display->KeyUp(VK_CONTROL);
  RunUntilIdle();
  EXPECT_EQ(Selected(L), (std::vector<Integer>{0, 2, 4}));
  // y = 100 is level with row 4, but x = 200 is beyond the 160 pixels of the columns, so the click
  // hits no item.
  ClickAt(L, 200, 100);
  EXPECT_TRUE(Selected(L).empty());
  // A refused change keeps the state.
  ViewParent().RefuseCode = LVN_ITEMCHANGING;
  ClickAt(L, 30, 40);
  EXPECT_TRUE(Selected(L).empty());
  // The next view is checked with this same parent state, so a refusal left in force would block
  // its selection too.
  ViewParent().RefuseCode = 0;
  // One selected item at most with LVS_SINGLESEL.
  DestroyWindow(L);
  HWND Single = List(LVS_REPORT | LVS_SINGLESEL);
  ClickAt(Single, 30, 40);
  Display->KeyPress(VK_DOWN, kmShift);
  RunUntilIdle();
  // The click chose row 1; Shift+Down moves the selection to row 2 instead of extending it.
  EXPECT_EQ(Selected(Single), (std::vector<Integer>{2}));
}

TEST_F(TListViewTest, CheckBoxesHeaderAndColumns) {
  HWND L = List(LVS_REPORT);
  SendMessage(L, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  LVITEM It;
  It.stateMask = LVIS_STATEIMAGEMASK;
  It.state = INDEXTOSTATEIMAGEMASK(1);
  // Index -1 applies the state to all items. State image 1 is the empty box and 2 the checked one,
  // so the rows start from a known unchecked state.
  SendMessage(L, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&It));
  ClickAt(L, 8, 40);  // the check box of row 1
  EXPECT_EQ(SendMessage(L, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
  EXPECT_TRUE(Selected(L).empty());
  ClickAt(L, 8, 40);
  EXPECT_EQ(SendMessage(L, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));

  // The header is a child "SysHeader32"; dragging its divider resizes the column, clicking a
  // section sends LVN_COLUMNCLICK.
  HWND H = reinterpret_cast<HWND>(SendMessage(L, LVM_GETHEADER, 0, 0));
  ASSERT_TRUE(IsWindow(H));
  EXPECT_EQ(GetParent(H), L);
  const TPoint O = Origin(H);
  Display->Drag({O.X + 100, O.Y + 9}, {O.X + 130, O.Y + 9}, 3);
  RunUntilIdle();
  EXPECT_EQ(SendMessage(L, LVM_GETCOLUMNWIDTH, 0, 0), 130);
  RECT Sub{LVIR_BOUNDS, 1, 0, 0};
  SendMessage(L, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&Sub));
  EXPECT_EQ(Sub.Left, 130);
  TakeViewNotes();
  // After the drag, section 1 spans 130..190, so x = 150 is well clear of the divider at 130.
  ClickAt(H, 150, 9);
  EXPECT_TRUE(
      std::count(ViewParent().Notes.begin(), ViewParent().Notes.end(), TViewNote{LVN_COLUMNCLICK, 1}));
  // The column order moves the cells.
  Integer Order[2] = {1, 0};
  EXPECT_TRUE(SendMessage(L, LVM_SETCOLUMNORDERARRAY, 2, reinterpret_cast<LPARAM>(Order)));
  SendMessage(L, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&Sub));
  EXPECT_EQ(Sub.Left, 0);
  // Column 1, 60 wide, now comes first; column 0 starts at 60, and its check box takes 16 pixels
  // before the icon.
  EXPECT_EQ(Rect(L, 0, LVIR_ICON).Left, 60 + 16);
}

TEST_F(TListViewTest, LabelEditingCommitsOrCancels) {
  HWND L = List(LVS_REPORT | LVS_EDITLABELS);
  // LVM_EDITLABEL needs the list to have the focus. The edit window then takes it over, which is
  // why the key presses below reach the edit.
  SetFocus(L);
  HWND Edit = reinterpret_cast<HWND>(SendMessage(L, LVM_EDITLABEL, 2, 0));
  ASSERT_TRUE(IsWindow(Edit));
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(L, LVM_GETEDITCONTROL, 0, 0)), Edit);
  SetWindowText(Edit, "Renamed");
  Display->KeyPress(VK_RETURN);
  RunUntilIdle();
  EXPECT_FALSE(IsWindow(Edit));
  EXPECT_EQ(ViewParent().EditedText, "Renamed");
  char Buffer[32];
  LVITEM It;
  It.pszText = Buffer;
  It.cchTextMax = sizeof Buffer;
  SendMessage(L, LVM_GETITEMTEXT, 2, reinterpret_cast<LPARAM>(&It));
  EXPECT_STREQ(Buffer, "Renamed");
  // Escape cancels; a refused begin makes no edit.
  Edit = reinterpret_cast<HWND>(SendMessage(L, LVM_EDITLABEL, 3, 0));
  SetWindowText(Edit, "Other");
  Display->KeyPress(VK_ESCAPE);
  RunUntilIdle();
  EXPECT_EQ(ViewParent().EditedText, "(cancelled)");
  // Buffer still holds "Renamed" from the earlier query, so reading "Charlie" proves both a fresh
  // answer and an unchanged item.
  SendMessage(L, LVM_GETITEMTEXT, 3, reinterpret_cast<LPARAM>(&It));
  EXPECT_STREQ(Buffer, "Charlie");
  ViewParent().RefuseCode = LVN_BEGINLABELEDIT;
  EXPECT_EQ(SendMessage(L, LVM_EDITLABEL, 3, 0), 0);
}

TEST_F(TListViewTest, SelectedRowsAndGridLinesArePainted) {
  HWND L = List(LVS_REPORT | LVS_SHOWSELALWAYS, 3, 240, 120, false);
  // A mask of 0 makes the value replace the whole extended style; the calls with an equal mask and
  // value in the other tests change just those bits.
  SendMessage(L, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  SetFocus(L);
  ClickAt(L, 30, 18 + 14 + 3);  // row 1
  const TScreenshot S = Screenshot(L);
  const DWORD Highlight = ScreenColor(GetSysColor(COLOR_HIGHLIGHT));
  const DWORD Window = ScreenColor(GetSysColor(COLOR_WINDOW));
  const DWORD Grid = ScreenColor(GetSysColor(COLOR_3DFACE));
  // Row 1 covers y = 32..46 and the second column x = 100..160, so this point is highlighted only
  // when the selection covers the full row.
  EXPECT_EQ(S.Pixel(150, 18 + 14 + 6), Highlight);  // the full row, in the second column
  EXPECT_EQ(S.Pixel(150, 18 + 6), Window);
  EXPECT_EQ(S.Pixel(150, 18 + 13), Grid);  // the line under row 0
  EXPECT_EQ(S.Pixel(99, 18 + 5), Grid);    // column 0's right edge
}

// ---- Tree view --------------------------------------------------------------------------------

class TTreeViewTest : public TViewTest {
 protected:
  // TVI_LAST puts siblings in the order of the calls. The returned handle serves as the parent for
  // later calls, so a parent has to be added before its children.
  HTREEITEM Add(HWND T, HTREEITEM ParentItem, const char* Text) {
    TVINSERTSTRUCT In;
    In.hParent = ParentItem;
    In.hInsertAfter = TVI_LAST;
    In.item.mask = TVIF_TEXT;
    In.item.pszText = const_cast<char*>(Text);
    return reinterpret_cast<HTREEITEM>(SendMessage(T, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&In)));
  }
  // Builds A with children A1 and A2, A2a under A2, and B beside A, all shut, so the rows shown
  // are A and B. The handles go into the fixture's fields: a second call overwrites them, and from
  // then on they name items of the new tree.
  HWND Tree(DWORD Style = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS) {
    HWND T = Create(WC_TREEVIEW, "", Style, 10, 10, 200, 120, 5);
    A = Add(T, TVI_ROOT, "A");
    A1 = Add(T, A, "A1");
    A2 = Add(T, A, "A2");
    A2a = Add(T, A2, "A2a");
    B = Add(T, TVI_ROOT, "B");
    RunUntilIdle();
    TakeViewNotes();
    return T;
  }
  static TRect TextRect(HWND T, HTREEITEM Item, bool TextOnly = true) {
    RECT R{};
    // TVM_GETITEMRECT expects the item handle in the first bytes of the rectangle it will fill.
    // Copying the bytes avoids writing a handle through a pointer of the wrong type.
    std::memcpy(static_cast<void*>(&R), &Item, sizeof Item);
    if (!SendMessage(T, TVM_GETITEMRECT, TextOnly, reinterpret_cast<LPARAM>(&R))) return {-1, -1, -1, -1};
    return R;
  }
  static HTREEITEM Next(HWND T, UINT Code, HTREEITEM From = nullptr) {
    return reinterpret_cast<HTREEITEM>(SendMessage(T, TVM_GETNEXTITEM, Code, reinterpret_cast<LPARAM>(From)));
  }
  static bool Expanded(HWND T, HTREEITEM Item) {
    return SendMessage(T, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(Item), TVIS_EXPANDED) != 0;
  }
  HTREEITEM A = nullptr, A1 = nullptr, A2 = nullptr, A2a = nullptr, B = nullptr;
};

TEST_F(TTreeViewTest, ExpandingShowsChildrenAndMovesTheRowsBelow) {
  HWND T = Tree();
  EXPECT_EQ(SendMessage(T, TVM_GETCOUNT, 0, 0), 5);
  // This is the number of rows that fit, 8, not the number of items showing.
  EXPECT_EQ(SendMessage(T, TVM_GETVISIBLECOUNT, 0, 0), 120 / 15);
  EXPECT_EQ(TextRect(T, A).Left, 19);  // one indent with lines at the root
  EXPECT_EQ(TextRect(T, A).Top, 0);
  EXPECT_EQ(TextRect(T, B).Top, 15);
  EXPECT_EQ(TextRect(T, A1).Left, -1);  // hidden: no rectangle
  EXPECT_TRUE(SendMessage(T, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(A)));
  EXPECT_EQ(TakeViewNotes(), (std::vector<TViewNote>{{TVN_ITEMEXPANDING, -1}, {TVN_ITEMEXPANDED, -1}}));
  // The left edge is two indents of 19, one for the root lines and one for the level. The right
  // edge depends on the text width, so it is taken from the answer itself and not really tested.
  EXPECT_EQ(TextRect(T, A1), (TRect{38, 15, TextRect(T, A1).Right, 30}));
  // A, A1 and A2 take rows 0, 15 and 30. A2 is still shut, so A2a takes no row and B follows at
  // 45.
  EXPECT_EQ(TextRect(T, B).Top, 45);
  EXPECT_EQ(TextRect(T, B, false), (TRect{0, 45, 200, 60}));
  EXPECT_EQ(Next(T, TVGN_NEXTVISIBLE, A), A1);
  EXPECT_EQ(Next(T, TVGN_NEXTVISIBLE, A2), B);
  // The parent is found through the tree's structure, so it works for A2a although that item is
  // hidden.
  EXPECT_EQ(Next(T, TVGN_PARENT, A2a), A2);
  EXPECT_EQ(Next(T, TVGN_CHILD, A), A1);
  EXPECT_EQ(Next(T, TVGN_NEXT, A1), A2);
  // Without lines at the root, top-level items start at 0.
  HWND Flat = Tree(TVS_HASBUTTONS);
  EXPECT_EQ(TextRect(Flat, A).Left, 0);
  // A refused expansion keeps the node shut; a node without children does not open.
  ViewParent().RefuseCode = TVN_ITEMEXPANDING;
  EXPECT_FALSE(SendMessage(Flat, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(A)));
  EXPECT_FALSE(Expanded(Flat, A));
  ViewParent().RefuseCode = 0;
  // The refusal was lifted first, so the failure here comes from B having no children.
  EXPECT_FALSE(SendMessage(Flat, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(B)));
}

TEST_F(TTreeViewTest, ButtonsClicksAndKeys) {
  HWND T = Tree();
  SetFocus(T);
  ClickAt(T, 9, 7);  // A's button
  EXPECT_TRUE(Expanded(T, A));
  ClickAt(T, 45, 15 + 7);  // A1's label
  EXPECT_EQ(Next(T, TVGN_CARET), A1);
  auto Notes = TakeViewNotes();
  EXPECT_NE(std::find(Notes.begin(), Notes.end(), TViewNote{TVN_SELCHANGED, -1}), Notes.end());
  Display->KeyPress(VK_DOWN);
  RunUntilIdle();
  EXPECT_EQ(Next(T, TVGN_CARET), A2);
  // On a shut node Right opens it and leaves the selection there; on an open one it moves to the
  // first child. Hence the two presses.
  Display->KeyPress(VK_RIGHT);  // opens A2
  Display->KeyPress(VK_RIGHT);  // to its child
  RunUntilIdle();
  EXPECT_EQ(Next(T, TVGN_CARET), A2a);
  Display->KeyPress(VK_LEFT);  // to the parent
  Display->KeyPress(VK_UP);
  RunUntilIdle();
  EXPECT_EQ(Next(T, TVGN_CARET), A1);
  // Collapsing a node that holds the selection selects it.
  SendMessage(T, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(A2a));
  // The selected item is two levels below A, so this covers a deeper descendant and not just a
  // direct child.
  SendMessage(T, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(A));
  EXPECT_EQ(Next(T, TVGN_CARET), A);
  // A refused selection change keeps the old one.
  ViewParent().RefuseCode = TVN_SELCHANGING;
  // A is shut again, so the second row is B; x = 25 is past the 19-pixel indent, on its label.
  ClickAt(T, 25, 15 + 7);
  EXPECT_EQ(Next(T, TVGN_CARET), A);
  ViewParent().RefuseCode = 0;
  // Selecting a hidden item opens its parents and scrolls it into view.
  SendMessage(T, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(A2a));
  EXPECT_TRUE(Expanded(T, A) && Expanded(T, A2));
  // Deleting the selected item moves the selection on.
  SendMessage(T, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(A2));
  // The selected A2a goes along with its parent A2. The selection lands on A1, the sibling left
  // under A, and the count falls from 5 to 3.
  EXPECT_EQ(Next(T, TVGN_CARET), A1);
  EXPECT_EQ(SendMessage(T, TVM_GETCOUNT, 0, 0), 3);
}

TEST_F(TTreeViewTest, CustomDrawCanSkipAnItem) {
  HWND T = Tree();
  // The tree asks about single items only if the parent answers the first paint stage with this
  // flag; without it SkipItem would have no effect.
  ViewParent().PrePaintAnswer = CDRF_NOTIFYITEMDRAW;
  ViewParent().SkipItem = reinterpret_cast<ULONG_PTR>(B);
  SendMessage(T, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(A));
  SendMessage(T, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(B));
  RunUntilIdle();
  const TScreenshot S = Screenshot(T);
  const DWORD Window = ScreenColor(GetSysColor(COLOR_WINDOW));
  // B is selected but skipped: its row stays background, lines and button included.
  for (Integer X = 0; X < 60; ++X)
    for (Integer Y = 15; Y < 30; ++Y) ASSERT_EQ(S.Pixel(X, Y), Window) << X << "," << Y;
  // A is drawn: its button box and text.
  EXPECT_NE(S.Pixel(5, 7), Window);
  bool Text = false;
  // The scan starts right of the 19-pixel indent, so the button and the lines cannot be taken for
  // text.
  for (Integer X = 21; X < 40; ++X)
    for (Integer Y = 0; Y < 15; ++Y) Text = Text || S.Pixel(X, Y) != Window;
  EXPECT_TRUE(Text);
}

}  // namespace
