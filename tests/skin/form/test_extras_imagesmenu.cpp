// Image menus: the cell layout and window size, button rows, the choice by key and by mouse with
// its events in order, what closes the palette, and the plain look's header.
#include <memory>
#include <string>

#include "platform/classes/Application.h"
#include "platform/classes/Bitmap.h"
#include "platform/classes/ImgList.h"
#include "skin/form/bsSkinImagesMenu.h"
#include "tests/skin/SkinTestSupport.h"

namespace {

using namespace SkinTesting;

// The handlers write a line each into Log, so a test checks which events came, and in what order,
// with one comparison. The "button" lines come from the menu's two hooks, the others from its
// public events and the item's own OnClick.
class TImagesMenuTest : public TSkinTest {
 public:
  void Note(const std::string& S) { Log.push_back(S); }
  void InternalClose(TObject*) { Note("button close"); }
  void MenuClose(TObject*) { Note("OnMenuClose"); }
  void ItemClick(TObject*) { Note("item OnClick"); }
  void MenuItemClick(TObject*) { Note("OnItemClick"); }
  void InternalChange(TObject*) { Note("button change"); }
  void Change(TObject*) { Note("OnChange"); }
  void Popup(TObject*) { Note("OnMenuPopup"); }
  // Does nothing; it is there to be recognised when Application->OnMessage is compared.
  void OtherMessage(MSG&, bool&) {}

 protected:
  void SetUp() override {
    TSkinTest::SetUp();
    Form = NewForm("Form", 100, 100, 500, 400);
    Form->Show();
    Images = new TImageList(Form);
    Images->SetWidth(16);
    Images->SetHeight(16);
    Menu = new TbsSkinImagesMenu(Form);
    Menu->SetImages(Images);
    Menu->CloseHook = TNotifyEvent(this, &TImagesMenuTest::InternalClose);
    Menu->OnMenuClose = TNotifyEvent(this, &TImagesMenuTest::MenuClose);
    Menu->OnItemClick = TNotifyEvent(this, &TImagesMenuTest::MenuItemClick);
    Menu->ChangeHook = TNotifyEvent(this, &TImagesMenuTest::InternalChange);
    Menu->OnChange = TNotifyEvent(this, &TImagesMenuTest::Change);
    Menu->OnMenuPopup = TNotifyEvent(this, &TImagesMenuTest::Popup);
    Pump();
  }
  // Adds N copies of one red picture, so tests tell cells apart by index and rectangle, not by
  // their look.
  void AddImages(Integer N) {
    TBitmap B;
    B.SetSize(16, 16);
    B.GetCanvas()->GetBrush()->SetColor(clRed);
    B.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
    for (Integer I = 0; I < N; ++I) Images->Add(&B, nullptr);
  }
  TbsImagesMenuItem* AddItem(Integer Image, bool Button = false, bool Header = false,
                             const std::string& Caption = "") {
    TbsImagesMenuItem* It = Menu->GetImagesItems()->Add();
    It->SetImageIndex(Image);
    It->Button = Button;
    It->Header = Header;
    It->SetCaption(Caption);
    It->OnClick = TNotifyEvent(this, &TImagesMenuTest::ItemClick);
    return It;
  }
  // Clears Log after opening, so that OnMenuPopup is left out and a test sees just what its own
  // input caused.
  void Open() {
    Menu->PopupUnderRect(Rect(150, 150, 200, 170));
    Pump();
    Log.clear();
  }
  TbsSkinImagesMenuPopupWindow* Window() const { return Menu->GetPopupWindow(); }
  // ItemRect is in the window's client coordinates. Call this while the palette is open, since
  // Window() is null otherwise.
  TPoint CellCentre(Integer I) {
    const TRect R = Menu->GetImagesItems()->GetItem(I)->ItemRect;
    return Window()->ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  }

  TForm* Form = nullptr;
  TImageList* Images = nullptr;
  TbsSkinImagesMenu* Menu = nullptr;
  TLines Log;
};

TEST_F(TImagesMenuTest, TwelveImagesInFourColumnsMakeThreeRows) {
  AddImages(12);
  for (Integer I = 0; I < 12; ++I) AddItem(I);
  Menu->SetColumnsCount(4);
  Menu->SetColumnsCount(51);  // out of range: ignored
  EXPECT_EQ(Menu->GetColumnsCount(), 4);
  Open();
  ASSERT_NE(Window(), nullptr);
  // Four cells of 26 and a border of 5 on both sides: 4 * 26 + 10 = 114.
  EXPECT_EQ(Window()->GetWidth(), 114);
  // Rows are 27 apart, a cell of 26 and a gap of 1. The third row ends at 5 + 2 * 27 + 26 = 85,
  // and the border makes 90.
  EXPECT_EQ(Window()->GetHeight(), 90);
  // Items fill row by row: item 6 is in column 2 of row 1, at 5 + 26 * 2 = 57 and 5 + 27 = 32.
  for (Integer I = 0; I < 12; ++I)
    EXPECT_EQ(Menu->GetImagesItems()->GetItem(I)->ItemRect,
              Bounds(5 + 26 * (I % 4), 5 + 27 * (I / 4), 26, 26))
        << I;
  // Opened under the rectangle, at its left.
  EXPECT_EQ(Window()->GetBoundsRect().TopLeft(), (TPoint{150, 170}));
}

TEST_F(TImagesMenuTest, AButtonRowAndAHeaderStartRowsOfTheirOwn) {
  AddImages(4);
  Menu->SetColumnsCount(3);
  AddItem(0);
  AddItem(1);
  // The third column is still free here, yet the button goes to the next row and takes its full
  // width, 3 * 26 = 78. The item after it starts a new row as well.
  AddItem(2, true, false, "More");
  AddItem(3);
  AddItem(-1, false, true, "Header");
  AddItem(0);
  Open();
  auto Cell = [&](Integer I) { return Menu->GetImagesItems()->GetItem(I)->ItemRect; };
  EXPECT_EQ(Cell(0), Bounds(5, 5, 26, 26));
  EXPECT_EQ(Cell(1), Bounds(31, 5, 26, 26));
  EXPECT_EQ(Cell(2), Bounds(5, 32, 78, 26));
  EXPECT_EQ(Cell(3), Bounds(5, 59, 26, 26));
  // Without a label part a header is as high as a cell.
  EXPECT_EQ(Cell(4), Bounds(5, 86, 78, 26));
  EXPECT_EQ(Cell(5), Bounds(5, 113, 26, 26));
  // The last cell ends at 113 + 26 = 139. Less the top border that is 134 of content, and with
  // both borders 144.
  EXPECT_EQ(Window()->GetHeight(), 139 - 5 + 10);
}

TEST_F(TImagesMenuTest, EnterWithoutAHotCellChoosesTheSameItemAgain) {
  AddImages(4);
  for (Integer I = 0; I < 4; ++I) AddItem(I);
  // Set before opening: with no hot cell, Enter falls back on this item.
  Menu->SetItemIndex(2);
  Open();
  ScriptKeyPress(VK_RETURN);
  Pump();
  EXPECT_EQ(Window(), nullptr);
  // The two change lines are missing because the index was 2 already; the click events come even
  // so.
  EXPECT_EQ(Log, (TLines{"button close", "OnMenuClose", "item OnClick", "OnItemClick"}));
  EXPECT_EQ(Menu->GetItemIndex(), 2);
}

TEST_F(TImagesMenuTest, ArrowKeysMoveTheHotCellAndEnterChoosesIt) {
  AddImages(4);
  Menu->SetColumnsCount(2);
  // The header is item 0 and counts in the index, so the cells are 1 and 2 in the first row, 3 and
  // 4 in the second.
  AddItem(-1, false, true, "Header");
  for (Integer I = 0; I < 4; ++I) AddItem(I);
  Open();
  struct TStep {
    Word Key;
    Integer Hot;
  };
  // Down from nothing skips the header; Right from the last wraps to the first cell; Left from
  // the first cell wraps to the last.
  const TStep Steps[] = {{VK_DOWN, 1}, {VK_DOWN, 3}, {VK_RIGHT, 4}, {VK_RIGHT, 1},
                         {VK_LEFT, 4}, {VK_UP, 2},   {VK_UP, 2},    {VK_LEFT, 1}};
  // The steps build on each other, each starting from the cell the last one left hot. The second
  // Up stays on 2, since just the header is above it.
  for (const TStep& S : Steps) {
    ScriptKeyPress(S.Key);
    Pump();
    EXPECT_EQ(Window()->MouseInItem, S.Hot) << S.Key;
  }
  // The steps ended on cell 1, so Right makes 2 hot, and Space then chooses it as Enter would.
  ScriptKeyPress(VK_RIGHT);
  ScriptKeyPress(VK_SPACE);
  Pump();
  EXPECT_EQ(Menu->GetItemIndex(), 2);
  // The palette is closed before the item's events run, and the change events come last.
  EXPECT_EQ(Log, (TLines{"button close", "OnMenuClose", "item OnClick", "OnItemClick", "button change",
                         "OnChange"}));
}

TEST_F(TImagesMenuTest, ClickingAnotherCellFiresTheEventsInOrder) {
  AddImages(4);
  Menu->SetColumnsCount(4);
  for (Integer I = 0; I < 4; ++I) AddItem(I);
  Menu->SetItemIndex(0);
  Open();
  // Worked out after Open, because it needs the window to turn the cell's place into a screen
  // point.
  const TPoint P = CellCentre(3);
  ScriptMoveTo(P.X, P.Y);
  Pump();
  EXPECT_EQ(Window()->MouseInItem, 3);
  ScriptClick(P.X, P.Y);
  Pump();
  EXPECT_EQ(Menu->GetItemIndex(), 3);
  EXPECT_EQ(Log, (TLines{"button close", "OnMenuClose", "item OnClick", "OnItemClick", "button change",
                         "OnChange"}));
  // The open palette holds the mouse capture and has to let go of it when a choice closes it.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(TImagesMenuTest, ARightClickOrALeftClickElsewhereClosesWithoutChoosing) {
  AddImages(2);
  AddItem(0);
  AddItem(1);
  for (const bool Right : {true, false}) {
    Open();
    ASSERT_NE(Window(), nullptr);
    if (Right) {
      // Anywhere, even on a cell.
      const TPoint P = CellCentre(1);
      ScriptMoveTo(P.X, P.Y);
      // Posted, not sent, so that the message passes through the application's message loop when
      // Pump runs.
      PostMessage(Window()->GetWindowHandle(), WM_RBUTTONDOWN, 0, 0);
    } else {
      ScriptClick(400, 400);
    }
    Pump();
    EXPECT_EQ(Window(), nullptr) << Right;
    EXPECT_EQ(Log, (TLines{"button close", "OnMenuClose"})) << Right;
    // Nothing was selected before, and closing this way leaves it so; the second round therefore
    // starts from the same state.
    EXPECT_EQ(Menu->GetItemIndex(), -1);
  }
}

TEST_F(TImagesMenuTest, TheMessageHookGoesThroughTheFilterList) {
  AddImages(1);
  AddItem(0);
  const TMessageEvent Other(this, &TImagesMenuTest::OtherMessage);
  Application->OnMessage = Other;
  Open();
  // Kept in a variable while the palette is open, because Window() is null once it has closed and
  // the filter must still be looked up then.
  const TMessageEvent Hook(Window(), &TbsSkinImagesMenuPopupWindow::AppMessage);
  EXPECT_TRUE(Application->HasMessageFilter(Hook));
  // The hook has a place of its own in the filter list, so the application's handler is not
  // replaced while the palette is open.
  EXPECT_EQ(Application->OnMessage, Other);
  EXPECT_EQ(GetCapture(), Window()->GetWindowHandle());
  // A handler set meanwhile survives the close.
  Application->OnMessage = TMessageEvent();
  ScriptKeyPress(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(Application->HasMessageFilter(Hook));
  EXPECT_FALSE(static_cast<bool>(Application->OnMessage));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(TImagesMenuTest, WithoutImagesOrItemsNothingOpens) {
  // Called directly because Open would clear Log. The first call has neither images nor items, the
  // second has images but no items; OnMenuPopup fires both times, before the menu gives up.
  Menu->PopupUnderRect(Rect(150, 150, 200, 170));
  EXPECT_EQ(Window(), nullptr);
  AddImages(3);
  Menu->PopupUnderRect(Rect(150, 150, 200, 170));
  EXPECT_EQ(Window(), nullptr);
  EXPECT_EQ(Log, (TLines{"OnMenuPopup", "OnMenuPopup"}));
}

TEST_F(TImagesMenuTest, ThePlainLookShowsHeaderCaptionsAndTheSelectedFrame) {
  AddImages(2);
  Menu->SetColumnsCount(4);
  AddItem(-1, false, true, "WWWW");
  AddItem(0);
  AddItem(1);
  // The index counts the header, so 2 is the second image cell.
  Menu->SetItemIndex(2);
  Open();
  Pump();
  const TRect Header = Menu->GetImagesItems()->GetItem(0)->ItemRect;
  const TPoint H = Window()->ClientToScreen(Header.TopLeft());
  Integer Dark = 0;
  // Counts pixels whose low byte, the blue part, is dark. More than 20 of them in the header's
  // rectangle show that the caption was drawn.
  for (DWORD Px : ScreenPixels(Bounds(H.X, H.Y, Header.Width(), Header.Height())))
    if ((Px & 0xFF) < 0x80) ++Dark;
  EXPECT_GT(Dark, 20);
  // The selected cell: navy frame, pressed face; the other cell shows the window colour.
  const TPoint S = Window()->ClientToScreen(Menu->GetImagesItems()->GetItem(2)->ItemRect.TopLeft());
  // The cell's corner pixel belongs to the frame, while 2 pixels further in on both axes lies the
  // face.
  EXPECT_EQ(ScreenPixel(S.X, S.Y), 0x000080u);
  EXPECT_EQ(ScreenPixel(S.X + 2, S.Y + 2), 0x8593B5u);
  const TPoint O = Window()->ClientToScreen(Menu->GetImagesItems()->GetItem(1)->ItemRect.TopLeft());
  EXPECT_EQ(ScreenPixel(O.X + 2, O.Y + 2), ScreenColor(clWindow));
}

}  // namespace
