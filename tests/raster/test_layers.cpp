// Layer collection: the order of its events, hit tests, mouse dispatch and layer changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/Exceptions.h"
#include "raster/RS32_Layers.h"

namespace {
// Records the collection's and its layers' events as short texts.
class TLayerEventLog : public TObject {
 public:
  // The collection's events now point at this object, so the log must end before the collection
  // does, or be told through Forget. Tests declare the log after the collection, which gives that
  // order by itself.
  explicit TLayerEventLog(TLayerCollection* C) : FCollection(C) {
    C->OnCollectionChanging = TNotifyEvent(this, &TLayerEventLog::Changing);
    C->OnCollectionChanged = TNotifyEvent(this, &TLayerEventLog::Changed);
    C->OnOverlayUpdate = TNotifyEvent(this, &TLayerEventLog::Overlay);
    C->OnListChange = TLayerListNotifyEvent(this, &TLayerEventLog::ListChange);
    C->OnLayerChange = TLayerUpdateEvent(this, &TLayerEventLog::LayerChange);
  }
  // Unbinds the five collection events, since the collection would otherwise call a destroyed log
  // when it is torn down later.
  ~TLayerEventLog() override {
    if (FCollection == nullptr) return;
    FCollection->OnCollectionChanging.Clear();
    FCollection->OnCollectionChanged.Clear();
    FCollection->OnOverlayUpdate.Clear();
    FCollection->OnListChange.Clear();
    FCollection->OnLayerChange.Clear();
  }
  // The collection is gone: nothing to unbind.
  void Forget() { FCollection = nullptr; }
  // Binds the layer's mouse events, which the collection's handlers do not cover. The destructor
  // does not undo these, so a watched layer must get no mouse events after the log has ended.
  void Watch(TCustomLayer* L) {
    L->OnPress = TLayerMouseEvent(this, &TLayerEventLog::Press);
    L->OnMove = TLayerMouseMoveEvent(this, &TLayerEventLog::Move);
    L->OnRelease = TLayerMouseEvent(this, &TLayerEventLog::Release);
  }
  // Swapping empties the log, so each check sees only the events since the previous Take. Tests
  // also call it without using the result, to drop events from their setup.
  std::vector<std::string> Take() {
    std::vector<std::string> Out;
    Out.swap(Log);
    return Out;
  }
  std::vector<std::string> Log;

 private:
  // Layers are named by their current index, looked up when the event arrives, so the same layer
  // can appear under another number after a move. A layer outside the collection gives "?".
  std::string Name(TObject* L) const {
    const Integer I = FCollection->IndexOf(static_cast<TCustomLayer*>(L));
    return I < 0 ? "?" : std::to_string(I);
  }
  void Changing(TObject*) { Log.push_back("changing"); }
  void Changed(TObject*) { Log.push_back("changed"); }
  void Overlay(TObject*) { Log.push_back("overlay"); }
  // The action is logged as its plain number, and a missing layer as "nil", so an event about the
  // whole list can be told from one about a single layer.
  void ListChange(TLayerCollection*, Integer Action, TCustomLayer* L, Integer Index) {
    Log.push_back("list " + std::to_string(Action) + (L != nullptr ? " layer" : " nil") + " at " +
                  std::to_string(Index));
  }
  void LayerChange(TObject*, TCustomLayer* L) { Log.push_back("layer " + Name(L)); }
  void Press(TObject* L, TMouseButton B, TShiftState, Integer X, Integer Y) {
    Log.push_back("press " + Name(L) + " b" + std::to_string(B) + " " + std::to_string(X) + "," +
                  std::to_string(Y));
  }
  void Move(TObject* L, TShiftState, Integer X, Integer Y) {
    Log.push_back("move " + Name(L) + " " + std::to_string(X) + "," + std::to_string(Y));
  }
  // The position is left out, unlike in Press and Move.
  void Release(TObject* L, TMouseButton B, TShiftState, Integer, Integer) {
    Log.push_back("release " + Name(L) + " b" + std::to_string(B));
  }
  TLayerCollection* FCollection;
};

// A layer that covers a rectangle.
class TRectLayer : public TCustomLayer {
 public:
  explicit TRectLayer(TLayerCollection* C) : TCustomLayer(C) {}
  // Returns the function that creates this type. A collection copied from one with such a layer
  // ends up with a TRectLayer too, as the Assign test checks.
  TLayerClass GetLayerClass() const override { return &CreateLayer<TRectLayer>; }
  bool ContainsPoint(Integer X, Integer Y) override { return RectContainsPoint(Area, Point(X, Y)); }
  TRect Area{0, 0, 10, 10};
};

using TLog = std::vector<std::string>;
}  // namespace

TEST(RasterLayers, ListEventOrder) {
  TLayerCollection C(nullptr);
  TLayerEventLog Log(&C);
  // Added twice: while the layer inserts itself, then with its final index.
  TCustomLayer* L0 = C.AddLayer(&CreateLayer<TCustomLayer>);
  EXPECT_EQ(Log.Take(), (TLog{"changing", "list 0 layer at 0", "changed", "list 0 layer at 0"}));
  // New layers are shown but do not take the mouse, so tests that click must set the options
  // themselves.
  EXPECT_EQ(L0->GetOptions(), LF_SHOWN);
  C.AddLayer(&CreateLayer<TCustomLayer>);
  C.AddLayer(&CreateLayer<TCustomLayer>);
  Log.Take();

  C.RemoveAll();
  // Layers go from the last to the first, so the indexes of the remaining ones stay valid. A
  // single changing and changed pair encloses the whole removal.
  EXPECT_EQ(Log.Take(), (TLog{"changing", "list 2 layer at 2", "list 2 layer at 1", "list 2 layer at 0",
                              "list 3 nil at 0", "changed"}));
  EXPECT_EQ(C.Count(), 0);

  // A layer freed on its own leaves the collection.
  TCustomLayer* L = C.AddLayer(&CreateLayer<TCustomLayer>);
  Log.Take();
  delete L;
  EXPECT_EQ(Log.Take(), (TLog{"changing", "list 2 layer at 0", "changed"}));
}

TEST(RasterLayers, DestroyingReportsListChangesOnly) {
  // Allocated by hand so that the collection can be destroyed while the log is still listening.
  auto* C = new TLayerCollection(nullptr);
  C->AddLayer(&CreateLayer<TCustomLayer>);
  C->AddLayer(&CreateLayer<TCustomLayer>);
  TLayerEventLog Log(C);
  delete C;
  // This must come before the log's own destructor, which would otherwise clear events on the
  // deleted collection.
  Log.Forget();
  // Unlike RemoveAll, destruction sends no changing or changed.
  EXPECT_EQ(Log.Take(), (TLog{"list 2 layer at 1", "list 2 layer at 0", "list 3 nil at 0"}));
}

TEST(RasterLayers, SetIndexClampsAndMovesWithoutListEvents) {
  TLayerCollection C(nullptr);
  TCustomLayer* A = C.AddLayer(&CreateLayer<TCustomLayer>);
  TCustomLayer* B = C.AddLayer(&CreateLayer<TCustomLayer>);
  TCustomLayer* D = C.AddLayer(&CreateLayer<TCustomLayer>);
  TLayerEventLog Log(&C);
  // 100 is cut to the last index, 2, which makes the order B, D, A.
  A->SetIndex(100);
  EXPECT_EQ(A->GetIndex(), 2);
  EXPECT_EQ(Log.Take(), (TLog{"changing", "changed"}));
  // -5 is raised to 0. The order is now D, B, A, so B is at 1.
  D->SetIndex(-5);
  EXPECT_EQ(D->GetIndex(), 0);
  EXPECT_EQ(B->GetIndex(), 1);
  D->SetOptions(0);  // hidden: moved without update events
  Log.Take();
  D->SetIndex(1);
  EXPECT_EQ(D->GetIndex(), 1);
  EXPECT_TRUE(Log.Take().empty());
  // A layer without a collection has index -1, and setting an index has no effect.
  TCustomLayer Alone(nullptr);
  EXPECT_EQ(Alone.GetIndex(), -1);
  Alone.SetIndex(3);
  EXPECT_EQ(Alone.GetIndex(), -1);
}

TEST(RasterLayers, LayerChangeTable) {
  // Want lists what one call to Changed reports. A shown layer gives two "changed" events and a
  // hidden one that is always reported gives one. LF_QUIET silences even a shown layer, and an
  // open update of the collection holds back the overlay event.
  struct TCase {
    const char* Name;
    Cardinal Options;
    bool InUpdate;
    TLog Want;
  } Cases[] = {
      {"visible", LF_SHOWN, false, {"layer 0", "changed", "changed"}},
      {"hidden canvas painter", LF_CANVAS_PAINT, false, {"overlay"}},
      {"hidden canvas painter while updating", LF_CANVAS_PAINT, true, {}},
      {"quiet", LF_SHOWN | LF_QUIET, false, {}},
      {"hidden", 0, false, {}},
      {"hidden, always reported", LF_ALWAYS_REPORT, false, {"layer 0", "changed"}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TLayerCollection C(nullptr);
    TCustomLayer* L = C.AddLayer(&CreateLayer<TCustomLayer>);
    L->SetOptions(Case.Options);
    if (Case.InUpdate) C.BeginUpdate();
    // Created after the options are set and the update is begun, so the events of that setup do
    // not reach the log.
    TLayerEventLog Log(&C);
    L->Changed();
    EXPECT_EQ(Log.Take(), Case.Want);
    // Inside the layer's own update nothing is reported.
    L->BeginUpdate();
    L->Changed();
    L->EndUpdate();
    EXPECT_TRUE(Log.Take().empty());
    // Closes the collection's update only for the row that opened it, since an unpaired EndUpdate
    // raises.
    if (Case.InUpdate) C.EndUpdate();
  }
}

TEST(RasterLayers, SetOptionsBracketsTheChange) {
  TLayerCollection C(nullptr);
  TCustomLayer* L = C.AddLayer(&CreateLayer<TCustomLayer>);
  TLayerEventLog Log(&C);
  L->SetOptions(LF_SHOWN | LF_TAKES_MOUSE);
  // One "changing" is followed by two "changed": one from the layer's own report and one that
  // closes the change. A handler must not expect the two kinds to come in equal numbers.
  EXPECT_EQ(Log.Take(), (TLog{"changing", "layer 0", "changed", "changed"}));
}

TEST(RasterLayers, HitTestTakesTheTopmost) {
  TLayerCollection C(nullptr);
  // The layer added later lies on top. Both areas contain (6, 6), while (2, 2) is only in the
  // lower one, which keeps its default of 0 to 10.
  auto* Bottom = static_cast<TRectLayer*>(C.AddLayer(&CreateLayer<TRectLayer>));
  auto* Top = static_cast<TRectLayer*>(C.AddLayer(&CreateLayer<TRectLayer>));
  Bottom->SetOptions(LF_SHOWN | LF_TAKES_MOUSE);
  Top->SetOptions(LF_SHOWN | LF_TAKES_MOUSE);
  Top->Area = MakeRect(5, 5, 20, 20);
  EXPECT_EQ(C.LayerAt(6, 6, LF_TAKES_MOUSE), Top);
  EXPECT_EQ(C.LayerAt(2, 2, LF_TAKES_MOUSE), Bottom);
  EXPECT_EQ(C.LayerAt(30, 30, LF_TAKES_MOUSE), nullptr);
  // The mask also filters: both layers cover the point, but neither has LF_CANVAS_PAINT.
  EXPECT_EQ(C.LayerAt(6, 6, LF_CANVAS_PAINT), nullptr);
  // The hit query may overrule the layer's own answer.
  Top->OnHitQuery = [](TObject*, Integer, Integer, bool& Passed) { Passed = false; };
  // A refused hit does not end the search, which goes on to the layer below.
  EXPECT_EQ(C.LayerAt(6, 6, LF_TAKES_MOUSE), Bottom);
}

TEST(RasterLayers, MouseDispatch) {
  TLayerCollection C(nullptr);
  auto* L = static_cast<TRectLayer*>(C.AddLayer(&CreateLayer<TRectLayer>));
  L->SetOptions(LF_SHOWN | LF_TAKES_MOUSE);
  TLayerEventLog Log(&C);
  Log.Watch(L);

  // Left then right pressed, left released: the hold stays until the right goes too.
  EXPECT_EQ(C.DispatchMouseDown(mbLeft, TShiftState(), 3, 3), L);
  EXPECT_EQ(C.GetMouseHolder(), L);
  // (50, 50) is far outside the 10 x 10 area. While a layer holds the mouse, no hit test takes
  // place.
  EXPECT_EQ(C.DispatchMouseDown(mbRight, TShiftState(), 50, 50), L);  // the holder, wherever
  EXPECT_EQ(C.DispatchMouseMove(TShiftState(), 60, 60), L);
  EXPECT_EQ(C.DispatchMouseUp(mbLeft, TShiftState(), 60, 60), L);
  EXPECT_EQ(C.GetMouseHolder(), L);
  EXPECT_EQ(C.DispatchMouseUp(mbRight, TShiftState(), 60, 60), L);
  EXPECT_EQ(C.GetMouseHolder(), nullptr);
  EXPECT_EQ(Log.Take(),
            (TLog{"press 0 b0 3,3", "press 0 b1 50,50", "move 0 60,60", "release 0 b0", "release 0 b1"}));
  // With the hold gone, the same position is hit-tested again and finds nothing.
  EXPECT_EQ(C.DispatchMouseMove(TShiftState(), 60, 60), nullptr);

  // A layer that does not grab: returned, but no holder and no press; moves hit-test again.
  L->SetOptions(LF_SHOWN | LF_TAKES_MOUSE | LF_NO_GRAB);
  // Setting the options logs events of its own, which are dropped here.
  Log.Take();
  EXPECT_EQ(C.DispatchMouseDown(mbLeft, TShiftState(), 3, 3), L);
  EXPECT_EQ(C.GetMouseHolder(), nullptr);
  EXPECT_EQ(C.DispatchMouseMove(TShiftState(), 40, 40), nullptr);
  EXPECT_EQ(C.DispatchMouseMove(TShiftState(), 4, 4), L);
  // The press is missing because the layer does not grab, and the move to (40, 40) is missing
  // because it hit nothing.
  EXPECT_EQ(Log.Take(), (TLog{"move 0 4,4"}));

  // The holder leaving the collection ends the hold.
  L->SetOptions(LF_SHOWN | LF_TAKES_MOUSE);
  C.DispatchMouseDown(mbMiddle, TShiftState(), 1, 1);
  EXPECT_EQ(C.GetMouseHolder(), L);
  // The layer is deleted with the button still down. The collection must forget it, or the next
  // mouse event would go to freed memory.
  delete L;
  EXPECT_EQ(C.GetMouseHolder(), nullptr);
}

TEST(RasterLayers, UpdateNestingAndErrors) {
  TLayerCollection C(nullptr);
  TLayerEventLog Log(&C);
  C.BeginUpdate();
  C.BeginUpdate();
  C.EndUpdate();
  C.EndUpdate();
  // Only the outermost pair reports, however deep the nesting.
  EXPECT_EQ(Log.Take(), (TLog{"changing", "changed"}));
  try {
    // The count is lowered before the check raises, so it remains at -1.
    C.EndUpdate();
    FAIL();
  } catch (const EAssertionFailed& E) {
    EXPECT_EQ(E.GetMessage(), "Unpaired EndUpdate");
  }
  EXPECT_EQ(C.GetNestLevel(), -1);
  // The collection is empty, so even index 0 is out of range.
  EXPECT_THROW(C.Layer(0), EListError);

  // Starting from 7 shows that both values are really written: scale 1 and shift 0 when no handler
  // supplies others.
  Single X = 7, Y = 7;
  C.QueryScale(X, Y);
  EXPECT_EQ(X, 1.0f);
  EXPECT_EQ(Y, 1.0f);
  C.QueryShift(X, Y);
  EXPECT_EQ(X, 0.0f);
  EXPECT_EQ(Y, 0.0f);
}

TEST(RasterLayers, Assign) {
  TLayerCollection C(nullptr), Empty(nullptr), Full(nullptr);
  C.AddLayer(&CreateLayer<TCustomLayer>);
  Full.AddLayer(&CreateLayer<TRectLayer>);
  // Assigning an empty collection removes the layers that were there.
  C.Assign(&Empty);
  EXPECT_EQ(C.Count(), 0);
  TBitmap32 NotACollection;
  EXPECT_THROW(C.Assign(&NotACollection), EConvertError);
  // A plain layer cannot copy another; the failed copy still closes the update.
  EXPECT_THROW(C.Assign(&Full), EConvertError);
  EXPECT_EQ(C.GetNestLevel(), 0);
  // The new layer is created before its contents are copied, so it stays in the collection, with
  // the source's type, although the copy failed.
  ASSERT_EQ(C.Count(), 1);
  EXPECT_NE(dynamic_cast<TRectLayer*>(C.Layer(0)), nullptr);
}
