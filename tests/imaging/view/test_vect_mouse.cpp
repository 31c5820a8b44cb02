// Mouse and key scenarios of the vector layer on a shown form with scripted headless input:
// creating, selecting, moving and resizing objects, polylines, undo snapshots, the clipboard
// and in-place text editing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "imaging/core/iebitmap.h"
#include "imaging/proc/zezudidproc.h"
#include "imaging/view/ievect.h"
#include "platform/classes/Application.h"
#include "platform/classes/Forms.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/user/WinUser.h"

namespace {

// A 300 x 240 view without border over a 200 x 150 picture at zoom 100 from the top-left:
// client pixels are picture pixels.
class VectMouse : public ::testing::Test {
 protected:
  // IEVectInitialize runs only while the clipboard format is still 0, so a test that finds it
  // registered skips the call. The picture is allocated and filled behind the view's back,
  // straight on its bitmap, which is why Update and a pump follow before a test sends input.
  void SetUp() override {
    if (IEVectClipboardFormat() == 0) IEVectInitialize();
    Headless().ClearInput();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 400, 320);
    // The form is the owner, so resetting Form also frees the view; a test must not delete Vect
    // itself.
    Vect = new TZezudIdVect(Form.get());
    Vect->SetParent(Form.get());
    Vect->SetBorderStyle(bsNone);
    Vect->SetBounds(10, 10, 300, 240);
    // Centring would shift the 200 x 150 picture inside the larger view, and client pixels would
    // no longer equal picture pixels.
    Vect->SetCenter(false);
    Vect->SetObjAntialias(false);
    Form->Show();
    Vect->GetIEBitmap()->Allocate(200, 150, ie24RGB);
    Vect->GetIEBitmap()->Fill(0xFFFFFF);
    Vect->Update();
    Pump();
  }
  // Scripted input is dropped before the form goes, so none of it is delivered to a dying window.
  // The last pump handles what the destruction leaves in the queue.
  void TearDown() override {
    Headless().ClearInput();
    Form.reset();
    Application->ProcessMessages();
  }
  void Pump() { Application->ProcessMessages(); }
  // The headless display takes screen positions while the tests think in client pixels, so each
  // mouse helper converts here first.
  TPoint Screen(Integer X, Integer Y) { return Vect->ClientToScreen(TPoint{X, Y}); }
  void Click(Integer X, Integer Y) {
    const TPoint P = Screen(X, Y);
    Headless().Click(P.X, P.Y);
    Pump();
  }
  void Drag(Integer X1, Integer Y1, Integer X2, Integer Y2) {
    Headless().Drag(Screen(X1, Y1), Screen(X2, Y2));
    Pump();
  }
  void Key(Word VK, UINT Modifiers = 0) {
    Headless().KeyPress(VK, Modifiers);
    Pump();
  }
  // Returns the object's handle, which is what the view's calls expect. A position in the object
  // list has to be turned into a handle with GetObj first.
  Integer AddBox(TRect R) {
    const Integer H = Vect->AddNewObject(ievoBox);
    Vect->SetObjRect(H, R);
    return H;
  }

  std::unique_ptr<TForm> Form;
  TZezudIdVect* Vect = nullptr;
};

TEST_F(VectMouse, ClickMakesATemplateSizedBoxAndDragsSetTheNextSize) {
  Vect->SetVectorInteract(TIEVInteract{ivPutBox});
  Vect->EditTextOnCreate = false;
  // No drag has set a size yet, so the box gets the starting one, 63 each way: 20 + 63 = 83 and 30
  // + 63 = 93.
  Click(20, 30);
  ASSERT_EQ(Vect->ObjectsCount(), 1);
  EXPECT_EQ(Vect->GetObjRect(Vect->GetObj(0)), (TRect{20, 30, 83, 93}));
  EXPECT_TRUE(Vect->IsSelected(Vect->GetObj(0)));

  // The drag gives a 100 x 30 box, and that size is kept for the next plain click: from (50, 100)
  // it reaches (150, 130).
  Drag(10, 10, 110, 40);
  ASSERT_EQ(Vect->ObjectsCount(), 2);
  EXPECT_EQ(Vect->GetObjRect(Vect->GetObj(1)), (TRect{10, 10, 110, 40}));
  Click(50, 100);
  EXPECT_EQ(Vect->GetObjRect(Vect->GetObj(2)), (TRect{50, 100, 150, 130}));

  // The click point now becomes the middle of the 100 x 30 box: 100 - 50 = 50 and 100 - 15 = 85
  // for the top-left corner.
  Vect->CenterNewObjects = true;
  Click(100, 100);
  EXPECT_EQ(Vect->GetObjRect(Vect->GetObj(3)), (TRect{50, 85, 150, 115}));

  // With ivDragToCreate a click without movement creates nothing, so the count stays at 4.
  Vect->SetVectorInteract(TIEVInteract{ivPutBox, ivDragToCreate});
  Click(60, 60);
  EXPECT_EQ(Vect->ObjectsCount(), 4);
}

TEST_F(VectMouse, ClickSelectsTheNearestAndShiftToggles) {
  const Integer A = AddBox(TRect{10, 10, 40, 40});
  const Integer B = AddBox(TRect{100, 10, 140, 40});
  Vect->SetVectorInteract(TIEVInteract{ivSelectObjects});
  Click(60, 25);  // nearer A's right edge (20) than B's left (40)
  EXPECT_TRUE(Vect->IsSelected(A));
  EXPECT_FALSE(Vect->IsSelected(B));
  // Shift stays down across the whole click, which pumps while it is held. The release needs its
  // own pump, or the next click could still see the key as pressed.
  Headless().KeyDown(VK_SHIFT);
  Click(100, 25);
  Headless().KeyUp(VK_SHIFT);
  Pump();
  EXPECT_TRUE(Vect->IsSelected(A));
  EXPECT_TRUE(Vect->IsSelected(B));

  // The next click lies 6 to the right of and 20 below A's corner (40, 40), beyond the limit of 5.
  // It selects nothing, and without Shift it also drops the two objects selected before.
  Vect->MaxSelectionDistance = 5;
  Click(46, 60);  // 6 pixels from A, further from B
  EXPECT_EQ(Vect->SelObjectsCount(), 0);
}

TEST_F(VectMouse, GripsMoveAndResizeAndLockedObjectsOnlyMove) {
  const Integer H = AddBox(TRect{20, 20, 60, 50});
  Vect->SetVectorInteract(TIEVInteract{ivSelectObjects});
  Vect->SelObject(H);
  // The grips on this edge sit at the corners and the middle, y = 20, 35 and 50, so y = 27 misses
  // them. The move adds 10 to all four coordinates.
  Drag(20, 27, 30, 37);  // on the left edge between grips: a move
  EXPECT_EQ(Vect->GetObjRect(H), (TRect{30, 30, 70, 60}));
  Drag(70, 60, 80, 90);  // the (X2, Y2) grip
  EXPECT_EQ(Vect->GetObjRect(H), (TRect{30, 30, 80, 90}));

  // Alt keeps the ratio of the rectangle at the press (50 x 60).
  Headless().KeyDown(VK_MENU);
  // The press is one pixel inside the corner, and the distance moved counts, not the end point: 80
  // + 50 = 130. The width grows from 50 to 100, so the height follows the ratio to 60 * 100 / 50 =
  // 120 and the bottom lands on 30 + 120 = 150.
  Drag(79, 89, 129, 89);
  Headless().KeyUp(VK_MENU);
  Pump();
  EXPECT_EQ(Vect->GetObjRect(H), (TRect{30, 30, 130, 150}));
}

TEST_F(VectMouse, GripsOfALockedSizeMoveTheObject) {
  const Integer H = AddBox(TRect{30, 30, 80, 90});
  Vect->SetVectorInteract(TIEVInteract{ivSelectObjects});
  // The style is given without a sizing flag. The press at (81, 91) is still close enough to the
  // (X2, Y2) corner to hit its grip, yet the drag shifts the whole box by (10, 5) and its 50 x 60
  // size stays.
  Vect->SetObjStyle(H, IEVSTYLE_SELECTABLE | IEVSTYLE_MOVABLE | IEVSTYLE_VISIBLE);
  Vect->SelObject(H);
  Drag(81, 91, 91, 96);
  EXPECT_EQ(Vect->GetObjRect(H), (TRect{40, 35, 90, 95}));
}

TEST_F(VectMouse, PolylineBuiltByClicksKeepsTwoPointsOnCtrlClick) {
  Vect->SetVectorInteract(TIEVInteract{ivPutPolyline});
  Click(10, 10);
  Click(50, 10);
  const TPoint P = Screen(50, 60);
  // The double click both adds the last point and ends the line. It counts as one point, so the
  // total is 3 and not 4.
  Headless().DoubleClick(P.X, P.Y);
  Pump();
  ASSERT_EQ(Vect->ObjectsCount(), 1);
  const Integer H = Vect->GetObj(0);
  ASSERT_EQ(Vect->ObjectRecord(H)->PolyCount(), 3);
  EXPECT_EQ(Vect->GetObjRect(H), (TRect{10, 10, 50, 60}));

  Vect->SetVectorInteract(TIEVInteract{ivEditPolyline});
  // The selection is rebuilt so that H is certainly the one object being edited.
  Vect->UnSelAllObjects();
  Vect->SelObject(H);
  Vect->Update();
  Pump();
  Headless().KeyDown(VK_CONTROL);
  // A Ctrl-click on a point removes it, taking the line from 3 points to 2. The next one, on (50,
  // 10), is refused because a polyline keeps at least two.
  Click(50, 60);
  EXPECT_EQ(Vect->ObjectRecord(H)->PolyCount(), 2);
  Click(50, 10);
  Headless().KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(Vect->ObjectRecord(H)->PolyCount(), 2);
}

TEST_F(VectMouse, AutomaticUndoKeepsOnlyChangingGestures) {
  const Integer H = AddBox(TRect{20, 20, 60, 50});
  Vect->SetVectorInteract(TIEVInteract{ivSelectObjects});
  Vect->SetObjAutoUndo(true);
  Vect->SetObjUndoLimit(2);
  Vect->SaveObjUndo();
  ASSERT_EQ(Vect->ObjUndoCount(), 1);
  // The manual snapshot is removed so that the counts below come from mouse gestures alone.
  Vect->ClearObjUndo();
  Click(150, 120);  // selects the only object, changes nothing
  EXPECT_EQ(Vect->ObjUndoCount(), 0);
  // Starts on the top edge, away from the middle grip at x = 40, so it moves the box that the
  // click before has selected. This gesture changes an object and leaves one snapshot.
  Drag(30, 20, 40, 30);
  EXPECT_EQ(Vect->ObjUndoCount(), 1);
  EXPECT_EQ(Vect->GetObjRect(H), (TRect{30, 30, 70, 60}));
  ASSERT_TRUE(Vect->UndoObjects());
  // After the undo the object is looked up again by position; the test does not rely on H staying
  // valid once the objects have been restored. The undo also uses up its snapshot.
  EXPECT_EQ(Vect->GetObjRect(Vect->GetObj(0)), (TRect{20, 20, 60, 50}));
  EXPECT_EQ(Vect->ObjUndoCount(), 0);

  // Limits: 1 keeps the newest only, 0 none.
  Vect->SetObjUndoLimit(1);
  Vect->SaveObjUndo();
  Vect->SaveObjUndo();
  EXPECT_EQ(Vect->ObjUndoCount(), 1);
  Vect->ClearObjUndo();
  Vect->SetObjUndoLimit(0);
  Vect->SaveObjUndo();
  EXPECT_EQ(Vect->ObjUndoCount(), 0);
}

TEST_F(VectMouse, SharedUndoKeepsChangingGesturesInTheProcessingComponent) {
  const Integer H = AddBox(TRect{20, 20, 60, 50});
  Vect->SetVectorInteract(TIEVInteract{ivSelectObjects});
  Vect->SetObjAutoUndo(true);
  // In shared mode the snapshots go to the processing component's undo list, under its own limit,
  // and the view's object list stays at 0 throughout.
  Vect->SetObjUndoMode(ieumShared);
  TZezudIdProc* Proc = Vect->GetProc();
  Proc->SetUndoLimit(3);
  Click(150, 120);  // changes nothing: its entry is withdrawn
  EXPECT_EQ(Proc->UndoCount(), 0);
  Drag(30, 20, 40, 30);
  ASSERT_EQ(Proc->UndoCount(), 1);
  EXPECT_EQ(Proc->GetUndoSource(0), ieuObject);
  EXPECT_EQ(Vect->ObjUndoCount(), 0);
  EXPECT_EQ(Vect->GetObjRect(H), (TRect{30, 30, 70, 60}));
  // The state before the undo is kept, which is what lets Redo bring the moved rectangle back.
  Proc->Undo(true);
  EXPECT_EQ(Vect->GetObjRect(Vect->GetObj(0)), (TRect{20, 20, 60, 50}));
  Proc->Redo();
  EXPECT_EQ(Vect->GetObjRect(Vect->GetObj(0)), (TRect{30, 30, 70, 60}));
}

TEST_F(VectMouse, SelectedObjectsTravelThroughTheClipboard) {
  const Integer A = AddBox(TRect{5, 6, 25, 36});
  Vect->ObjectRecord(A)->BrushColor = 0x123456;
  AddBox(TRect{100, 100, 120, 120});
  // Only A is selected, so the second box must not be copied. The paste appends one object at
  // position 2, in the same place and with the same brush, and the selection passes from A to it.
  Vect->SelObject(A);
  Vect->CopySelectedObjectsToClipboard();
  ASSERT_TRUE(Vect->PasteObjectsFromClipboard());
  ASSERT_EQ(Vect->ObjectsCount(), 3);
  const Integer Pasted = Vect->GetObj(2);
  EXPECT_EQ(Vect->GetObjRect(Pasted), (TRect{5, 6, 25, 36}));
  EXPECT_EQ(Vect->ObjectRecord(Pasted)->BrushColor, 0x123456);
  EXPECT_EQ(Vect->SelObjectsCount(), 1);
  EXPECT_TRUE(Vect->IsSelected(Pasted));
}

TEST_F(VectMouse, TextBoxEditingCommitsOnEnterAndRestoresOnEscape) {
  const Integer H = Vect->AddNewObject(ievoText);
  Vect->SetObjRect(H, TRect{10, 10, 110, 40});
  Vect->SetObjText(H, "old");
  Vect->SetVectorInteract(TIEVInteract{ivSelectObjects});
  Vect->SelObject(H);
  // Keys go to the focused control, so the view needs the focus before F2 can open the editor over
  // the selected object.
  Vect->SetFocus();
  Pump();
  Key(VK_F2);
  ASSERT_TRUE(Vect->IsTextEditing());
  EXPECT_TRUE(Vect->GetTextEditor()->GetVisible());
  EXPECT_EQ(Vect->GetTextEditor()->GetText(), "old");
  Vect->GetTextEditor()->SetText("new");
  Key(VK_RETURN);
  EXPECT_FALSE(Vect->IsTextEditing());
  EXPECT_EQ(Vect->GetObjText(H), "new");

  Key(VK_F2);
  ASSERT_TRUE(Vect->IsTextEditing());
  // Escape throws this text away, so the object keeps "new" from the earlier Enter.
  Vect->GetTextEditor()->SetText("typed");
  Key(VK_ESCAPE);
  EXPECT_FALSE(Vect->IsTextEditing());
  EXPECT_EQ(Vect->GetObjText(H), "new");

  // Not editable: F2 starts nothing.
  Vect->ObjectRecord(H)->TextEditable = 0;
  Key(VK_F2);
  EXPECT_FALSE(Vect->IsTextEditing());
}

TEST_F(VectMouse, MultiLineBoxEditingHandsTheTextBack) {
  const Integer H = Vect->AddNewObject(ievoMemo);
  Vect->SetObjRect(H, TRect{10, 10, 150, 80});
  Vect->SetObjText(H, "ab");
  Vect->SelObject(H);
  Vect->SetFocus();
  Pump();
  Key(VK_F2);
  ASSERT_TRUE(Vect->IsTextEditing());
  TIETextControl* Memo = Vect->GetMemoEditor();
  EXPECT_EQ(Memo->TextBuffer, "ab");
  // Position 2 is behind "ab", so the typed letter is appended.
  Memo->SetCaret(2);
  Headless().Type("c");
  Pump();
  // Unlike in the single-line editor, Escape keeps the typed text here. The object gets "abc" with
  // one character format per letter, 3 in all, and the editor's own buffer is emptied.
  Key(VK_ESCAPE);
  EXPECT_FALSE(Vect->IsTextEditing());
  EXPECT_EQ(Vect->GetObjText(H), "abc");
  EXPECT_EQ(Vect->ObjectRecord(H)->MemoCharFormats.size(), 3u);
  EXPECT_TRUE(Memo->TextBuffer.empty());
}

// Records the mouse calls it receives.
class TLoggingExtension : public TIEVExtension {
 public:
  // Points to a string owned by the test. It has to be set before the mouse reaches the object,
  // because the handlers write through it unchecked; a clone starts without one.
  std::string* Log = nullptr;
  void SaveToStream(TStream*) override {}
  void LoadFromStream(TStream*) override {}
  TIEVExtensionPtr Clone() const override { return std::make_unique<TLoggingExtension>(); }
  void MouseDown(TMouseButton, TShiftState, Integer, Integer) override { *Log += "down "; }
  void MouseUp(TMouseButton, TShiftState, Integer, Integer) override { *Log += "up "; }
  void MouseEnter() override { *Log += "enter "; }
  void MouseLeave() override { *Log += "leave "; }
  void Draw(TBitmap*, const TRect&, Double, Double, bool) override {}
};

TEST_F(VectMouse, ExtensionObjectsHearTheMouseOverThem) {
  std::string Log;
  const Integer H = Vect->AddNewObject(ievoExtension);
  Vect->SetObjRect(H, TRect{20, 20, 60, 60});
  auto Ext = std::make_unique<TLoggingExtension>();
  // Set before the move below, which leaves Ext empty and hands the extension to the object
  // record.
  Ext->Log = &Log;
  Vect->ObjectRecord(H)->Extension = std::move(Ext);
  Vect->SetVectorInteract(TIEVInteract{ivSelectObjects});
  const TPoint In = Screen(40, 40), Out = Screen(150, 120);
  // Starting outside the object makes the later move a real entry. The click at (40, 40) then
  // happens with the pointer already inside, so "enter" is logged just once.
  Headless().MoveTo(Out.X, Out.Y);
  Pump();
  Headless().MoveTo(In.X, In.Y);
  Pump();
  Click(40, 40);
  Headless().MoveTo(Out.X, Out.Y);
  Pump();
  EXPECT_EQ(Log, "enter down up leave ");
}

}  // namespace
