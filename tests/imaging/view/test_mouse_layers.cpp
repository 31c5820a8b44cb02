// Layers under the mouse: moving (and not moving a locked layer), resizing by each kind of
// grip with and without the aspect, rotating with the Shift snap, dragging the rotation
// centre, the rotation cursors, and baking rotations and transparent borders.
#include <gtest/gtest.h>

#include "MouseTestSupport.h"
#include "imaging/proc/zezudidproc.h"

namespace {

class MouseLayerTest : public MouseTest {
 protected:
  void SetUp() override {
    // The base sets up View, which the next line needs.
    MouseTest::SetUp();
    View->OnLayerNotify = TIELayerNotify(&Log, &TLayerLog::Notify);
  }
  TLayerLog Log;
};

TEST_F(MouseLayerTest, DragMovesTheLayerUnderThePointer) {
  TIELayer* L = AddLayer(100, 60, 80, 40);
  // Makes the background current, so the press has to pick layer 1 by its position.
  View->SetLayersCurrent(0);
  View->SetMouseInteract({miMoveLayers});
  Press(120, 70);
  EXPECT_EQ(View->ShownCursor(), 1790);
  MoveTo(135, 80);
  MoveTo(150, 90);
  // The layer moves by the whole way from the press, (150 - 120, 90 - 70) = (30, 20), which takes
  // it from (100, 60) to (130, 80). The two moves appear as a single "moving 1" in the log.
  Release();
  EXPECT_EQ(View->GetLayersCurrent(), 1);
  EXPECT_EQ(L->PosX, 130);
  EXPECT_EQ(L->PosY, 80);
  EXPECT_EQ(Log.Events, (std::vector<std::string>{"selected 1", "beginmoving 1", "moving 1", "moved 1"}));
  EXPECT_EQ(View->ShownCursor(), IEViewDefaultCursor);
}

TEST_F(MouseLayerTest, RightButtonPicksLayersWhenAllowed) {
  TIELayer* Lower = AddLayer(100, 60, 80, 40);
  AddLayer(200, 120, 50, 50);
  View->SetMouseInteract({miMoveLayers});
  Click(120, 70, TInputButton::Right);
  // The layer added last is current, and without the option a right click leaves it so.
  EXPECT_EQ(View->GetLayersCurrent(), 2);
  EXPECT_TRUE(Log.Events.empty());

  View->SetSelectionOptions(View->GetSelectionOptions() + TIESelectionOptions{iesoRightButtonSelectLayers});
  // The right button holds no capture: it picks, it does not drag.
  Drag({120, 70}, {140, 80}, 2, TInputButton::Right);
  EXPECT_EQ(View->GetLayersCurrent(), 1);
  EXPECT_EQ(Log.Events, (std::vector<std::string>{"selected 1", "beginmoving 1"}));
  EXPECT_EQ(View->ShownCursor(), IEViewDefaultCursor);
  // A left drag that starts outside both layers. Lower must stay put, which also shows that the
  // right button left no drag behind.
  Drag({20, 200}, {60, 210});
  EXPECT_EQ(Lower->PosX, 100);
  EXPECT_EQ(Lower->PosY, 60);
}

TEST_F(MouseLayerTest, LockedLayerStaysAndFiresNoMovingEvents) {
  TIELayer* L = AddLayer(100, 60, 80, 40);
  L->Locked = true;
  View->SetMouseInteract({miMoveLayers});
  Drag({120, 70}, {150, 90});
  EXPECT_EQ(L->PosX, 100);
  EXPECT_EQ(L->PosY, 60);
  // A locked layer can still be picked, and the press still reports "beginmoving"; it is "moving"
  // and "moved" that are missing.
  EXPECT_EQ(Log.Events, (std::vector<std::string>{"selected 1", "beginmoving 1"}));
}

// Collects the source of each saved undo step, which tells a plain layer record from one with
// pixels.
struct TUndoLog {
  void Saved(TObject*, TIEUndoSource Source) { Sources.push_back(Source); }
  std::vector<TIEUndoSource> Sources;
};

// Each drag leaves one undo step when wanted, and undoing it puts the layer back: a move and a
// resize by their layer records, a rotation by the record with the layer's pixels.
TEST_F(MouseLayerTest, EachDragLeavesOneUndoStepThatPutsTheLayerBack) {
  TIELayer* L = AddLayer(100, 60, 80, 40);
  TZezudIdProc* Proc = View->GetProc();
  Proc->SetUndoLimit(5);
  TUndoLog Undo;
  Proc->SetOnSaveUndo(TIESaveUndoEvent(&Undo, &TUndoLog::Saved));
  View->SetMouseInteract({miMoveLayers, miResizeLayers});
  Drag({120, 70}, {150, 90});
  // Layer undo has not been switched on yet, so this drag changes the layer without leaving a
  // step.
  EXPECT_EQ(Proc->UndoCount(), 0);
  EXPECT_EQ(L->PosX, 130);

  View->SetLayerUndo(true);
  // Starts at (150, 90) because the layer now lies at (130, 80), and brings it back to (100, 60).
  Drag({150, 90}, {120, 70});
  EXPECT_EQ((std::array{L->PosX, L->PosY}), (std::array{100, 60}));
  Proc->Undo(true);
  EXPECT_EQ((std::array{L->PosX, L->PosY}), (std::array{130, 80}));
  Proc->Redo();
  EXPECT_EQ((std::array{L->PosX, L->PosY}), (std::array{100, 60}));

  Drag({180, 100}, {200, 120});  // the bottom-right grip
  EXPECT_EQ((std::array{L->GetWidth(), L->GetHeight()}), (std::array{100, 60}));
  Proc->Undo();
  EXPECT_EQ((std::array{L->GetWidth(), L->GetHeight()}), (std::array{80, 40}));

  View->SetMouseInteract({miRotateLayers});
  // Forty pixels down, to the right of the centre, so the angle changes by a quarter degree for
  // each.
  Drag({250, 120}, {250, 160});
  ASSERT_NE(L->Rotate, 0);
  Proc->Undo();
  EXPECT_EQ(L->Rotate, 0);
  EXPECT_EQ(Undo.Sources, (std::vector<TIEUndoSource>{ieuLayer, ieuLayer, ieuFullLayer}));
  // The count is still 3 after the undos: undoing a step does not lower it.
  EXPECT_EQ(Proc->UndoCount(), 3);
}

TEST_F(MouseLayerTest, GripsResizeTheLayer) {
  struct TCase {
    const char* Name;
    TPoint From, To;
    // In the cases below, 1 keeps the aspect only when it is forced, 2 keeps it always and 3 keeps
    // it at the corner grips but not at the sides.
    Byte AspectMode;
    bool Constrain;
    // The expected result. Dragging the bottom-right grip by (20, 30) gives 80 + 20 = 100 by 40 +
    // 30 = 70; with the aspect kept the width leads and the height is 100 * 40 / 80 = 50. The
    // edges opposite the grip stay: the top side raised by 20 with the aspect gives 120 x 60 at
    // (60, 40), whose right and bottom edges are still 180 and 100. A side dragged past its
    // opposite edge stops at a size of 1.
    Integer Width, Height, PosX, PosY;
  };
  // The layer is 80 x 40 at (100, 60): its corners at x 100 and 180, y 60 and 100.
  const TCase Cases[] = {
      {"bottom-right", {180, 100}, {200, 130}, 1, false, 100, 70, 100, 60},
      {"bottom-right with Alt", {180, 100}, {200, 130}, 1, true, 100, 50, 100, 60},
      {"bottom-right, aspect always", {180, 100}, {200, 130}, 2, false, 100, 50, 100, 60},
      {"bottom-right, aspect at corners", {180, 100}, {200, 130}, 3, false, 100, 50, 100, 60},
      {"top-left", {100, 60}, {90, 50}, 1, false, 90, 50, 90, 50},
      {"right side", {180, 80}, {150, 80}, 1, false, 50, 40, 100, 60},
      {"right side, aspect at corners", {180, 80}, {150, 80}, 3, false, 50, 40, 100, 60},
      {"right side with Alt", {180, 80}, {220, 80}, 1, true, 120, 60, 100, 60},
      {"left side", {100, 80}, {140, 80}, 1, false, 40, 40, 140, 60},
      {"bottom side", {140, 100}, {140, 130}, 1, false, 80, 70, 100, 60},
      {"top side with Alt", {140, 60}, {140, 40}, 1, true, 120, 60, 60, 40},
      {"right side past the left edge", {180, 80}, {20, 80}, 1, false, 1, 40, 100, 60},
  };
  View->SetMouseInteract({miMoveLayers, miResizeLayers});
  for (const TCase& Case : Cases) {
    // Each case gets a fresh layer, since a drag changes its size and position. It is removed at
    // the end of the loop so that the next one is layer 1 again, as the expected events say.
    TIELayer* L = AddLayer(100, 60, 80, 40);
    // Cleared after AddLayer so that the log holds only what the drag causes.
    Log.Events.clear();
    View->SetLayerResizeAspect(Case.AspectMode);
    View->SetForceConstrain(Case.Constrain);
    Drag(Case.From, Case.To);
    EXPECT_EQ(L->GetWidth(), Case.Width) << Case.Name;
    EXPECT_EQ(L->GetHeight(), Case.Height) << Case.Name;
    EXPECT_EQ(L->PosX, Case.PosX) << Case.Name;
    EXPECT_EQ(L->PosY, Case.PosY) << Case.Name;
    // The bitmap is shown stretched, not resampled.
    EXPECT_EQ(L->Bitmap->GetWidth(), 80) << Case.Name;
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"beginresizing 1", "resizing 1", "resized 1"}))
        << Case.Name;
    View->LayersRemove(View->GetLayersCurrent());
  }
}

TEST_F(MouseLayerTest, RotationFollowsTheDragAndShiftSnapsIt) {
  TIELayer* L = AddLayer(100, 60, 80, 40);
  View->SetMouseInteract({miRotateLayers});
  // Right of the centre (140, 80) a move down turns the layer clockwise: a quarter degree a
  // pixel.
  Drag({250, 120}, {250, 220});
  // 100 pixels at a quarter degree each make 25, and clockwise counts as negative.
  EXPECT_DOUBLE_EQ(L->Rotate, -25);
  EXPECT_EQ(Log.Events, (std::vector<std::string>{"rotating 1", "rotated 1"}));
  HoldKey(VK_SHIFT);
  // Without the snap, 200 pixels would add -50 to the -25 already there; with Shift the angle ends
  // on -45.
  Drag({250, 10}, {250, 210});
  // Let go before the next drag, whose expected result is not a snapped angle.
  LetGoKey(VK_SHIFT);
  EXPECT_DOUBLE_EQ(L->Rotate, -45);
  // Left of the centre the same move turns the other way.
  Drag({20, 100}, {20, 140});
  // 40 pixels make 10 degrees, added to the angle the last drag left: -45 + 10 = -35.
  EXPECT_DOUBLE_EQ(L->Rotate, -35);
}

TEST_F(MouseLayerTest, HintsTellPositionSizeAndAngleWhileDragging) {
  AddLayer(100, 60, 80, 40);
  View->SetMouseInteract({miMoveLayers, miResizeLayers});
  struct TCase {
    TPoint From, To;
    const char* Text;
    const char* Template;
  };
  // The cases build on each other: the first moves the layer by (15, 10) to (115, 70), which puts
  // its bottom-right grip at (195, 110), where the second starts. Pulling that by (10, 7) gives 90
  // x 47.
  const TCase Cases[] = {{{120, 70}, {135, 80}, "X=115 Y=70", "X=000 Y=000"},
                         {{195, 110}, {205, 117}, "90 x 47", "0000 x 0000"}};
  for (const TCase& Case : Cases) {
    Press(Case.From.X, Case.From.Y);
    MoveTo(Case.To.X, Case.To.Y);
    EXPECT_EQ(View->FHintText, Case.Text);
    EXPECT_EQ(View->FHintTemplate, Case.Template);
    Release();
    EXPECT_EQ(View->FHintText, "");
  }
  View->SetMouseInteract({miRotateLayers});
  Press(250, 120);
  MoveTo(250, 145);
  // 25 pixels down on the right of the centre: 25 * 0.25 = 6.25 degrees clockwise.
  EXPECT_EQ(View->FHintText, "-6.25°");
  EXPECT_EQ(View->FHintTemplate, "0000°");
  Release();
}

TEST_F(MouseLayerTest, RotationCursorsShowTheQuarterAroundTheCentre) {
  AddLayer(100, 60, 80, 40);
  View->SetMouseInteract({miRotateLayers});
  struct TCase {
    TPoint At;
    TCursor Cursor;
  };
  // The centre is (140, 80). The first four points lie in its upper left, lower left, upper right
  // and lower right quarters, outside the layer; the last is over the layer itself.
  const TCase Cases[] = {
      {{50, 20}, 1814}, {{50, 200}, 1811}, {{250, 20}, 1812}, {{250, 200}, 1813}, {{120, 70}, 1785}};
  for (const TCase& Case : Cases) {
    MoveTo(Case.At.X, Case.At.Y);
    EXPECT_EQ(View->ShownCursor(), Case.Cursor) << Case.At.X << "," << Case.At.Y;
  }
}

TEST_F(MouseLayerTest, GripHitTestCountsEdgesAndPrefersTheFirstGrip) {
  TIELayer* L = AddLayer(100, 60, 80, 40);
  View->SetMouseInteract({miMoveLayers, miResizeLayers});
  // The grip reaches 5 pixels from the corner at (100, 60) and includes that edge: 105 hits and
  // 106 misses.
  EXPECT_EQ(View->LayerGripAt(105, 65), ieTopLeft);
  EXPECT_EQ(View->LayerGripAt(106, 65), ieNone);
  EXPECT_EQ(View->LayerGripAt(175, 95), ieBottomRight);
  EXPECT_EQ(View->LayerGripAt(140, 105), ieBottomSide);
  // On a small layer the squares overlap: the earlier grip wins.
  L->Bitmap->Allocate(4, 4, ie24RGB);
  // The layer's size has changed behind the view's back, so the view is updated before the grips
  // are tested again.
  View->Update();
  Pump();
  EXPECT_EQ(View->LayerGripAt(102, 60), ieTopLeft);
  // The top corners are now at x 100 and 104, so their squares cover 95 to 105 and 99 to 109. 102
  // lies in both and goes to the top-left grip; 109 is beyond that one's reach.
  EXPECT_EQ(View->LayerGripAt(109, 60), ieTopRight);
}

TEST_F(MouseLayerTest, RotationCentreFollowsItsGrip) {
  TIELayer* L = AddLayer(100, 60, 80, 40);
  View->SetMouseInteract({miRotateLayers});
  EXPECT_EQ(View->LayerGripAt(140, 80), ieRotationCenter);
  Drag({140, 80}, {120, 70});
  // The centre is kept as a fraction of the layer's size: (120 - 100) / 80 = 0.25 across and (70 -
  // 60) / 40 = 0.25 down. Moving it must not turn the layer.
  EXPECT_DOUBLE_EQ(L->RotateCenterX, 0.25);
  EXPECT_DOUBLE_EQ(L->RotateCenterY, 0.25);
  EXPECT_DOUBLE_EQ(L->Rotate, 0);
  // Without rotation the centre is no grip.
  View->SetMouseInteract({miMoveLayers, miResizeLayers});
  EXPECT_EQ(View->LayerGripAt(120, 70), ieNone);
}

TEST_F(MouseLayerTest, FixingSizesResamplesToTheShownSize) {
  TIELayer* A = AddLayer(10, 10, 40, 20);
  TIELayer* B = AddLayer(100, 100, 30, 30);
  A->Width = 80;
  A->Height = 10;
  // Only the width is set. The height stays 0, which stands for the bitmap's own height, so B ends
  // up 60 x 30.
  B->Width = 60;
  // An index fixes that one layer, so B keeps its 30 pixels until -1 takes in all layers.
  View->LayersFixSizes(1);
  EXPECT_EQ(A->Bitmap->GetWidth(), 80);
  EXPECT_EQ(A->Bitmap->GetHeight(), 10);
  EXPECT_EQ(A->Width, 0);
  EXPECT_EQ(A->Height, 0);
  EXPECT_EQ(B->Bitmap->GetWidth(), 30);
  View->LayersFixSizes(-1);
  EXPECT_EQ(B->Bitmap->GetWidth(), 60);
  EXPECT_EQ(B->Bitmap->GetHeight(), 30);
  EXPECT_EQ(B->Width, 0);
  EXPECT_EQ(View->GetLayer(0)->Bitmap->GetWidth(), 600);
}

TEST_F(MouseLayerTest, LeavingRotationBakesTheAngleIntoTheBitmap) {
  TIELayer* L = AddLayer(30, 20, 40, 20);
  // Marks the top-right corner, which a quarter turn counter-clockwise brings to the top left; a
  // turn the other way would put it at the bottom right.
  L->Bitmap->SetPixel24(39, 0, {0, 0, 255});
  View->SetMouseInteract({miRotateLayers});
  L->SetRotate(90);
  // Switching the rotation mode off is what bakes the angle: the bitmap is replaced by the turned
  // one and Rotate goes back to 0.
  View->SetMouseInteract({miMoveLayers});
  EXPECT_DOUBLE_EQ(L->Rotate, 0);
  EXPECT_EQ(L->Bitmap->GetWidth(), 20);
  EXPECT_EQ(L->Bitmap->GetHeight(), 40);
  // Turned a quarter counter-clockwise about its centre (50, 30).
  EXPECT_EQ(L->PosX, 40);
  // The centre (50, 30) stays, and the turned bitmap is 20 x 40, so its corner is at (50 - 10, 30
  // - 20) = (40, 10).
  EXPECT_EQ(L->PosY, 10);
  EXPECT_EQ(L->Bitmap->GetPixel24(0, 0), (TIERGBTriple{0, 0, 255}));
  EXPECT_EQ(L->Width, 0);
}

TEST_F(MouseLayerTest, EnteringRotationCropsTransparentBordersInPlace) {
  TIELayer* L = AddLayer(100, 60, 40, 30, 0);
  TIEBitmap* Alpha = L->Bitmap->GetAlphaChannel();
  // Makes columns 5 to 34 and rows 5 to 24 opaque in an otherwise transparent layer, so 30 x 20
  // pixels remain after the crop and the position moves by 5 each way.
  for (Integer Y = 5; Y < 25; ++Y)
    for (Integer X = 5; X < 35; ++X) Alpha->SetPixel8(X, Y, 255);
  View->SetMouseInteract({miRotateLayers});
  EXPECT_EQ(L->Bitmap->GetWidth(), 30);
  EXPECT_EQ(L->Bitmap->GetHeight(), 20);
  // What was visible stays where it was.
  EXPECT_EQ(L->PosX, 105);
  EXPECT_EQ(L->PosY, 65);

  View->SetMouseInteract({miMoveLayers});
  View->SetLayersCropBeforeRotate(false);
  // Fetched again, because the crop has changed the bitmap since the pointer was taken.
  Alpha = L->Bitmap->GetAlphaChannel();
  Alpha->Fill(0);
  // With a single visible pixel a crop would shrink the layer to 1 x 1, so an unchanged width of
  // 30 shows that the option is respected.
  Alpha->SetPixel8(10, 10, 255);
  View->SetMouseInteract({miRotateLayers});
  EXPECT_EQ(L->Bitmap->GetWidth(), 30);
}

}  // namespace
