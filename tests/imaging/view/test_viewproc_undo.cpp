// The processing component's undo and redo on a view, kind by kind: picture copies go back into
// the layer they came from, layer records to the layers of their GUIDs, whole layer stacks and
// vector objects come back with what was added or removed, selections come back, and the limit
// drops the oldest entry of any kind with its temporary file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "LayerTestSupport.h"
#include "SelectionTestSupport.h"
#include "imaging/core/iebitmap.h"
#include "imaging/proc/zezudidproc.h"
#include "imaging/view/ievect.h"
#include "tests/imaging/core/BitmapTestSupport.h"

namespace {

// The triples list blue first and red last, so red is {0, 0, 255}.
constexpr TIERGBTriple UndoRed{0, 0, 255}, UndoGreen{0, 255, 0}, UndoBlue{255, 0, 0};

void PaintWhole(TIEBitmap* Picture, TIERGBTriple Colour) {
  for (Integer Y = 0; Y < Picture->GetHeight(); ++Y)
    for (Integer X = 0; X < Picture->GetWidth(); ++X) Picture->SetPixel24(X, Y, Colour);
}

bool AllPixelsAre(TIEBitmap* Picture, TIERGBTriple Colour) {
  for (Integer Y = 0; Y < Picture->GetHeight(); ++Y)
    for (Integer X = 0; X < Picture->GetWidth(); ++X)
      if (!(Picture->GetPixel24(X, Y) == Colour)) return false;
  return true;
}

// Files of Folder this process holds open (their names are removed when they are made).
size_t OpenFilesIn(const std::string& Folder) {
  // On Linux each entry here is a symbolic link to an open file. The link of a file whose name was
  // removed still begins with its old path, so a prefix test finds it.
  size_t Count = 0;
  for (const auto& Entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    // A descriptor may close between listing and reading. The error is then swallowed, and the
    // empty path that comes back is not counted.
    std::error_code Ignored;
    if (std::filesystem::read_symlink(Entry.path(), Ignored).string().starts_with(Folder)) ++Count;
  }
  return Count;
}

class ViewProcUndo : public ::testing::Test {
 protected:
  void SetUp() override {
    View = std::make_unique<TZezudIdView>(nullptr);
    auto Picture = PatternBitmap(6, 4);
    View->GetIEBitmap()->Assign(Picture.get());
    View->Update();
    Base.Assign(Picture.get());
    Proc = View->GetProc();
    // A limit of 10 is above what the tests using it save, so no entry is dropped unless a test
    // lowers the limit.
    Proc->SetUndoLimit(10);
  }
  // Adds layers painted Colour until there are Count.
  void Grow(Integer Count, TIERGBTriple Colour) {
    // LayersAdd makes the new layer current, so GetIEBitmap in the next step is the new layer's
    // bitmap. Layers that exist already keep their colours.
    while (View->GetLayersCount() < Count) {
      View->LayersAdd();
      PaintWhole(View->GetIEBitmap(), Colour);
    }
  }
  std::unique_ptr<TZezudIdView> View;
  // Belongs to the view and is valid only as long as the view is.
  TZezudIdProc* Proc = nullptr;
  // The pattern as loaded, kept to show that layer 0 was not touched.
  TIEBitmap Base;
};

TEST_F(ViewProcUndo, PictureGoesBackIntoItsLayerWhicheverIsCurrent) {
  Grow(2, UndoRed);
  Proc->SaveUndo(ieuImage);
  PaintWhole(View->GetIEBitmap(), UndoGreen);
  // The entry was saved from layer 1. Making layer 0 current shows that undo goes by the layer
  // recorded in the entry, and that it leaves the current layer as it is.
  View->SetLayersCurrent(0);
  Proc->Undo();
  EXPECT_TRUE(AllPixelsAre(View->GetLayer(1)->Bitmap, UndoRed));
  EXPECT_TRUE(SamePixels(*View->GetLayer(0)->Bitmap, Base));
  EXPECT_EQ(View->GetLayersCurrent(), 0);
}

TEST_F(ViewProcUndo, PictureOfARemovedLayerGoesToTheTopLayerLeft) {
  Grow(3, UndoRed);
  // The stack is now the pattern, two red layers and a blue one on top, so the blue copy can be
  // told from any layer left below.
  Grow(4, UndoBlue);
  ASSERT_EQ(View->GetLayersCurrent(), 3);
  Proc->SaveUndo(ieuImage);
  // Removing from the top down keeps index 2 pointing at the same layer. Index 3, where the copy
  // came from, no longer exists, so the copy goes to layer 1, the highest left.
  View->LayersRemove(3);
  View->LayersRemove(2);
  ASSERT_EQ(View->GetLayersCount(), 2);
  View->SetLayersCurrent(0);
  Proc->Undo();
  EXPECT_TRUE(AllPixelsAre(View->GetLayer(1)->Bitmap, UndoBlue));
  EXPECT_TRUE(SamePixels(*View->GetLayer(0)->Bitmap, Base));
}

struct TLayerChangeCase {
  const char* Name;
  TIEUndoSource Kind;
  // The change is applied twice, to the view's layer and to a blank one that supplies the expected
  // values, so it may depend on nothing but the layer passed in.
  void (*Change)(TIELayer* Layer);
};

TEST_F(ViewProcUndo, LayerRecordsUndoAndRedoMovesResizesAndRotations) {
  const TLayerChangeCase Cases[] = {
      {"move", ieuLayer,
       [](TIELayer* L) {
         L->PosX = 7;
         L->PosY = -3;
       }},
      {"resize", ieuLayer,
       [](TIELayer* L) {
         L->Width = 30;
         L->Height = 2;
       }},
      {"rotate with pixels", ieuFullLayer,
       [](TIELayer* L) {
         L->SetRotate(30);
         PaintWhole(L->Bitmap, UndoGreen);
       }},
  };
  Grow(3, UndoRed);
  View->SetLayersCurrent(1);
  TIELayer* Current = View->GetLayer(1);
  TIELayer* Other = View->GetLayer(2);
  Other->PosX = 4;
  for (const TLayerChangeCase& Case : Cases) {
    // The same two layers serve all cases, so position, size, rotation and pixels are reset before
    // the save; otherwise the entry would record the previous case's outcome.
    Current->PosX = Current->PosY = Current->Width = Current->Height = 0;
    Current->SetRotate(0);
    PaintWhole(Current->Bitmap, UndoRed);
    Proc->ClearAllUndo();
    Proc->ClearAllRedo();
    Proc->SaveUndo(Case.Kind);
    ASSERT_EQ(Proc->UndoCount(), 1) << Case.Name;
    Case.Change(Current);
    Other->PosX = 9;  // changed after the save too: its record takes it back
    // The true argument keeps the state being left as a redo entry, which the Redo below needs.
    Proc->Undo(true);
    EXPECT_EQ((std::array{Current->PosX, Current->PosY, Current->Width, Current->Height}),
              (std::array{0, 0, 0, 0}))
        << Case.Name;
    EXPECT_EQ(Current->Rotate, 0) << Case.Name;
    EXPECT_TRUE(AllPixelsAre(Current->Bitmap, UndoRed)) << Case.Name;
    EXPECT_EQ(Other->PosX, 4) << Case.Name;
    Proc->Redo();
    // A new layer starts from the same zeros as the reset one, so the change gives the values redo
    // must bring back, such as 7, -3, 0, 0 for the move.
    TIELayer Expected(nullptr, false, nullptr);
    Case.Change(&Expected);
    // Redo returns to the state at the moment of the undo, so the other layer is back at 9 as
    // well.
    EXPECT_EQ((std::array{Current->PosX, Current->PosY, Current->Width, Current->Height, Other->PosX}),
              (std::array{Expected.PosX, Expected.PosY, Expected.Width, Expected.Height, 9}))
        << Case.Name;
    EXPECT_EQ(Current->Rotate, Expected.Rotate) << Case.Name;
    // Only the full kind repaints the layer, so green is expected after its redo and red in the
    // other two cases.
    EXPECT_EQ(AllPixelsAre(Current->Bitmap, UndoGreen), Case.Kind == ieuFullLayer) << Case.Name;
    Other->PosX = 4;
  }
}

TEST_F(ViewProcUndo, LayerRecordsLeaveAddedLayersAndSkipRemovedOnes) {
  Grow(3, UndoRed);
  View->GetLayer(1)->PosX = 2;
  Proc->SaveUndo(ieuLayer);
  View->GetLayer(1)->PosX = 5;
  // Removing one layer and adding another brings the count back to 3, but the new layer has a
  // different GUID. The saved record for the removed layer therefore has no target, and the new
  // layer must stay.
  View->LayersRemove(2);
  View->LayersAdd();
  Proc->Undo();
  ASSERT_EQ(View->GetLayersCount(), 3);
  EXPECT_EQ(View->GetLayer(1)->PosX, 2);
}

TEST_F(ViewProcUndo, WholeLayerStackUndoesAndRedoesRemovingAndAdding) {
  Grow(3, UndoRed);
  View->GetLayer(1)->PosX = 3;
  PaintWhole(View->GetLayer(1)->Bitmap, UndoBlue);
  // Unlike the layer records above, this kind brings back a removed layer with its position and
  // pixels, at its old place between the others.
  Proc->SaveUndo(ieuObjectsAndLayers);
  View->LayersRemove(1);
  ASSERT_EQ(View->GetLayersCount(), 2);
  Proc->Undo(true);
  ASSERT_EQ(View->GetLayersCount(), 3);
  EXPECT_EQ(View->GetLayer(1)->PosX, 3);
  EXPECT_TRUE(AllPixelsAre(View->GetLayer(1)->Bitmap, UndoBlue));
  EXPECT_TRUE(AllPixelsAre(View->GetLayer(2)->Bitmap, UndoRed));
  EXPECT_TRUE(SamePixels(*View->GetLayer(0)->Bitmap, Base));
  Proc->Redo();
  ASSERT_EQ(View->GetLayersCount(), 2);
  // With the blue layer gone again, the red one has moved down from index 2 to 1.
  EXPECT_TRUE(AllPixelsAre(View->GetLayer(1)->Bitmap, UndoRed));

  // The second half tests adding, and starts with both lists empty so that no entry from the first
  // half can answer for it.
  Proc->ClearAllUndo();
  Proc->ClearAllRedo();
  Proc->SaveUndo(ieuObjectsAndLayers);
  View->LayersAdd();
  ASSERT_EQ(View->GetLayersCount(), 3);
  Proc->Undo(true);
  EXPECT_EQ(View->GetLayersCount(), 2);
  Proc->Redo();
  EXPECT_EQ(View->GetLayersCount(), 3);
}

TEST_F(ViewProcUndo, SelectionChangedAndDroppedComesBack) {
  TSelectionView Selecting;
  Selecting.SetPicture(10, 8);
  TZezudIdProc* P = Selecting.GetProc();
  P->SetUndoLimit(4);
  Selecting.Select(1, 1, 4, 3);
  const std::vector<std::string> First = MaskRows(*Selecting.GetSelectionMask());
  P->SaveUndo(ieuSelection);
  Selecting.Select(5, 4, 9, 8);
  const std::vector<std::string> Second = MaskRows(*Selecting.GetSelectionMask());
  ASSERT_NE(First, Second);
  P->Undo(true);
  EXPECT_EQ(MaskRows(*Selecting.GetSelectionMask()), First);
  EXPECT_TRUE(Selecting.GetSelectionActive());
  // A rectangle is held as a polygon of four points, and these must come back along with the mask.
  EXPECT_EQ(Selecting.GetPolySelCount(), 4);
  P->Redo();
  EXPECT_EQ(MaskRows(*Selecting.GetSelectionMask()), Second);

  // This time there is no selection at all when undo runs, and no second save was made: the stored
  // selection must be rebuilt from nothing and become active again.
  Selecting.Deselect();
  P->Undo();
  EXPECT_EQ(MaskRows(*Selecting.GetSelectionMask()), First);
  EXPECT_TRUE(Selecting.GetSelectionActive());
}

TEST_F(ViewProcUndo, ObjectsComeBackAloneOrWithTheLayers) {
  TZezudIdVect Vect(nullptr);
  Vect.GetIEBitmap()->Allocate(40, 30, ie24RGB);
  Vect.Update();
  TZezudIdProc* P = Vect.GetProc();
  P->SetUndoLimit(4);
  const Integer Box = Vect.AddNewObject(ievoBox);
  Vect.SetObjRect(Box, TRect{2, 3, 12, 13});
  P->SaveUndo(ieuObject);
  Vect.SetObjRect(Box, TRect{20, 3, 30, 13});
  // An object is moved and another added after the save, so undo has to restore the old rectangle
  // and also drop the new line.
  Vect.SetObjRect(Vect.AddNewObject(ievoLine), TRect{0, 0, 5, 5});
  P->Undo(true);
  ASSERT_EQ(Vect.ObjectsCount(), 1);
  EXPECT_EQ(Vect.GetObjRect(Vect.GetObj(0)), (TRect{2, 3, 12, 13}));
  P->Redo();
  ASSERT_EQ(Vect.ObjectsCount(), 2);
  EXPECT_EQ(Vect.GetObjRect(Vect.GetObj(0)), (TRect{20, 3, 30, 13}));

  // The combined kind must undo two changes at once: the two objects return and the added layer
  // goes.
  P->SaveUndo(ieuObjectsAndLayers);
  Vect.RemoveAllObjects();
  Vect.LayersAdd();
  P->Undo(true);
  EXPECT_EQ(Vect.ObjectsCount(), 2);
  EXPECT_EQ(Vect.GetLayersCount(), 1);
  P->Redo();
  EXPECT_EQ(Vect.ObjectsCount(), 0);
  EXPECT_EQ(Vect.GetLayersCount(), 2);
  // Objects need the vector layer: a plain view keeps no such entry.
  Proc->SaveUndo(ieuObject);
  EXPECT_EQ(Proc->UndoCount(), 0);
}

TEST_F(ViewProcUndo, LimitDropsTheOldestOfAnyKindWithItsFile) {
  // Must exist before the first save, since the entries' files are counted in this folder.
  TTempFolderGuard Folder;
  Grow(2, UndoRed);
  View->SetSelectionBase(iesbBitmap);
  View->Select(1, 1, 3, 3);
  Proc->SetUndoLimit(3);
  // Four saves against a limit of 3 push out the first, the picture copy. Index 0 is then the
  // oldest entry left and index 2 the newest.
  const TIEUndoSource Kinds[] = {ieuImage, ieuSelection, ieuLayer, ieuFullLayer};
  for (TIEUndoSource Kind : Kinds) Proc->SaveUndo(Kind);
  ASSERT_EQ(Proc->UndoCount(), 3);
  EXPECT_EQ(Proc->GetUndoSource(0), ieuSelection);
  EXPECT_EQ(Proc->GetUndoSource(2), ieuFullLayer);
  // Every entry in a file of its own; the picture copy's went with it.
  EXPECT_EQ(OpenFilesIn(Folder.Folder()), 3u);
  // Dropping an entry must close its file too, so three open files become two.
  Proc->ClearUndo();
  EXPECT_EQ(OpenFilesIn(Folder.Folder()), 2u);
  // The new location counts for later saves only: the two entries already in files stay there. The
  // next save makes three entries, still within the limit, so an unchanged file count shows that
  // it went to memory.
  Proc->SetUndoLocation(ieMemory);
  Proc->SaveUndo(ieuLayer);
  EXPECT_EQ(OpenFilesIn(Folder.Folder()), 2u);
  Proc->ClearAllUndo();
  EXPECT_EQ(OpenFilesIn(Folder.Folder()), 0u);
}

}  // namespace
