// The processing component: what it is attached to, the operation frame and the undo and redo
// lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/core/iemask.h"
#include "imaging/core/ieprocbase.h"
#include "imaging/proc/zezudidproc.h"
#include "platform/classes/Bitmap.h"
#include "platform/classes/ExtCtrls.h"
#include "platform/classes/Graphic.h"
#include "tests/imaging/core/BitmapTestSupport.h"
#include "tests/imaging/io/FakeViewSupport.h"

namespace {

// An 8-bit grey picture whose every byte is Value.
std::unique_ptr<TIEBitmap> Grey(Integer W, Integer H, Byte Value) {
  auto B = std::make_unique<TIEBitmap>(W, H, ie8g);
  for (Integer Y = 0; Y < H; ++Y) std::fill_n(static_cast<Byte*>(B->GetScanline(Y)), W, Value);
  return B;
}

// Stands for the whole picture in the tests that paint every byte alike.
Byte FirstByte(TIEBitmap* B) {
  return static_cast<Byte*>(B->GetScanline(0))[0];
}

// Files of Folder this process holds open (their names are removed when they are created).
size_t OpenFilesIn(const std::string& Folder) {
  size_t Count = 0;
  // Linux lists one symbolic link here for each open descriptor. The link of a removed file still
  // begins with its old path, so comparing the start of the target finds it.
  for (const auto& Entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code Ignored;
    // With an error code the call returns an empty path instead of throwing when a link cannot be
    // read, and such an entry is not counted.
    if (std::filesystem::read_symlink(Entry.path(), Ignored).string().starts_with(Folder)) ++Count;
  }
  return Count;
}

// Sets GetWidth() bytes in each row. That is a whole row of an 8-bit picture but only the first
// third of a 24-bit one, which is still enough to change it.
void Paint(TIEBitmap* B, Byte Value) {
  for (Integer Y = 0; Y < B->GetHeight(); ++Y)
    std::fill_n(static_cast<Byte*>(B->GetScanline(Y)), B->GetWidth(), Value);
}

// Gives each test a component attached to a 4 x 3 grey picture of value 10. Picture is declared
// before Proc, so it exists when Proc is attached and is destroyed after it. Events collects the
// source of each reported save, and Log keeps progress and finish calls in the order they arrive.
class TProcTest : public ::testing::Test {
 public:
  void SetUp() override { Proc->SetOnSaveUndo(TIESaveUndoEvent(this, &TProcTest::SavedUndo)); }
  void SavedUndo(TObject* /*Sender*/, TIEUndoSource Source) { Events.push_back(Source); }
  void Progress(TObject* /*Sender*/, Integer Percent) {
    Log.push_back("progress " + std::to_string(Percent));
  }
  void Finished(TObject* /*Sender*/) { Log.push_back("finish"); }

  std::unique_ptr<TIEBitmap> Picture = Grey(4, 3, 10);
  std::unique_ptr<TZezudIdProc> Proc = TZezudIdProc::CreateFromBitmap(Picture.get());
  std::vector<TIEUndoSource> Events;
  std::vector<std::string> Log;
};

TEST_F(TProcTest, AutoUndoFollowsTheOwner) {
  EXPECT_FALSE(Proc->GetAutoUndo());
  TComponent Owner(nullptr);
  // The owner frees this component when it goes out of scope, so the test must not delete it.
  auto* Owned = new TZezudIdProc(&Owner);
  EXPECT_TRUE(Owned->GetAutoUndo());
  EXPECT_EQ(Owned->GetUndoLimit(), 1);
  EXPECT_EQ(Owned->GetUndoLocation(), ieFile);
  EXPECT_TRUE(Owned->GetAutoConvertFormat());
  EXPECT_EQ(Owned->GetPreviewsParams(), (TPRPreviewsParams{prppShowResetButton, prppHardReset}));
  EXPECT_NE(Owned->GetIEBitmap(), nullptr);
}

TEST_F(TProcTest, LimitOfOneKeepsOnlyTheNewestCopy) {
  Proc->SaveUndo(ieuImage);
  Paint(Picture.get(), 20);
  // The second save drops the first copy, the one of value 10, so Undo can only go back to 20.
  // Both saves are still reported, which is why two events are expected beside one entry.
  Proc->SaveUndo(ieuImage);
  Paint(Picture.get(), 30);
  EXPECT_EQ(Proc->UndoCount(), 1);
  Proc->Undo();
  EXPECT_EQ(FirstByte(Picture.get()), 20);
  EXPECT_EQ(Events.size(), 2u);
}

TEST_F(TProcTest, LimitOfZeroSavesNothingAndTellsNoOne) {
  Proc->SetUndoLimit(0);
  // With a limit of zero both ways of saving return before the event, so a handler never hears of
  // a copy that was not made.
  Proc->SaveUndo(ieuImage);
  Proc->SaveUndoCaptioned("x", ieuImage);
  EXPECT_FALSE(Proc->CanUndo());
  EXPECT_TRUE(Events.empty());
}

TEST_F(TProcTest, TooSmallPictureAddsNoEntry) {
  auto Thin = Grey(1, 5, 0);
  Proc->SetAttachedIEBitmap(Thin.get());
  // The picture is one pixel wide, so no copy is kept, yet this call reports the save. The
  // captioned call further down does neither, which leaves the event count at 1.
  Proc->SaveUndo(ieuImage);
  EXPECT_EQ(Proc->UndoCount(), 0);
  EXPECT_EQ(Events, (std::vector<TIEUndoSource>{ieuImage}));
  Proc->SaveUndoCaptioned("thin", ieuImage);
  EXPECT_EQ(Proc->UndoCount(), 0);
  EXPECT_EQ(Events.size(), 1u);
}

TEST_F(TProcTest, WithoutAPictureNothingRuns) {
  Proc->SetAttachedIEBitmap(nullptr);
  EXPECT_EQ(Proc->GetIEBitmap(), nullptr);
  EXPECT_FALSE(Proc->PrepareBitmap({}));
  Proc->SaveUndo(ieuImage);
  // Saving and undoing must simply return when there is no picture to work on.
  Proc->Undo();
  EXPECT_TRUE(Events.empty());
}

TEST_F(TProcTest, ViewStatesNeedAnImageViewButTheSaveIsStillReported) {
  auto Image = std::make_unique<TImage>(nullptr);
  Proc->SetAttachedTImage(Image.get());
  // A plain image control has no selection or layers to copy, so these calls add no entry. Each
  // one still raises its event, in call order.
  Proc->SaveUndo(ieuSelection);
  Proc->SaveUndo(ieuLayer);
  Proc->SaveUndo(ieuUnknown);
  EXPECT_EQ(Proc->UndoCount(), 0);
  EXPECT_EQ(Events, (std::vector<TIEUndoSource>{ieuSelection, ieuLayer, ieuUnknown}));
}

TEST_F(TProcTest, UndoRestoresWithoutRemovingAndCanSaveRedo) {
  Proc->SetUndoLimit(3);
  Proc->SaveUndo(ieuImage);
  Paint(Picture.get(), 50);
  // The argument true stores the present picture for redo before the undo copy is put back. Undo
  // keeps its entry, so a second Undo returns to 10 again.
  Proc->Undo(true);
  EXPECT_EQ(FirstByte(Picture.get()), 10);
  Paint(Picture.get(), 60);
  Proc->Undo(true);
  EXPECT_EQ(FirstByte(Picture.get()), 10);
  EXPECT_EQ(Proc->UndoCount(), 1);
  ASSERT_EQ(Proc->RedoCount(), 2);
  // The redo list now holds 50 and 60, the newest first. Redo therefore gives 60 and position 1
  // gives 50, and neither call removes an entry.
  Proc->Redo();
  EXPECT_EQ(FirstByte(Picture.get()), 60);
  Proc->RedoAt(1);
  EXPECT_EQ(FirstByte(Picture.get()), 50);
  EXPECT_EQ(Proc->RedoCount(), 2);
  Proc->ClearRedo();
  Proc->Redo();
  EXPECT_EQ(FirstByte(Picture.get()), 50);
}

TEST_F(TProcTest, PositionsCountFromTheNewestAndSourcesFromTheOldest) {
  Proc->SetUndoLimit(3);
  for (Byte Value : {Byte{1}, Byte{2}, Byte{3}}) {
    Paint(Picture.get(), Value);
    Proc->SaveUndoCaptioned("step " + std::to_string(Value), ieuImage);
  }
  EXPECT_EQ(Proc->GetUndoCaption(0), "step 3");
  EXPECT_EQ(Proc->GetUndoCaption(2), "step 1");
  // Positions run from 0 to 2 here. One past either end gives an empty caption, and a source past
  // the end is ieuUnknown, so callers may ask without checking the count.
  EXPECT_EQ(Proc->GetUndoCaption(3), "");
  EXPECT_EQ(Proc->GetUndoCaption(-1), "");
  EXPECT_EQ(Proc->GetUndoSource(0), ieuImage);
  EXPECT_EQ(Proc->GetUndoSource(3), ieuUnknown);
  // Position 2 is the oldest copy, painted with 1. Restoring it leaves the newer entries in the
  // list.
  Proc->UndoAt(2);
  EXPECT_EQ(FirstByte(Picture.get()), 1);
  // Removes "step 2" from the middle, so "step 1" moves up from position 2 to position 1.
  Proc->ClearUndoAt(1);
  EXPECT_EQ(Proc->GetUndoCaption(1), "step 1");
  // A fourth entry pushes out the oldest.
  Proc->SaveUndoCaptioned("step 4", ieuImage);
  // Saving step 4 filled the gap and gave 4, 3, 1. This save goes over the limit of three and
  // drops step 1, leaving 5, 4, 3.
  Proc->SaveUndoCaptioned("step 5", ieuImage);
  EXPECT_EQ(Proc->UndoCount(), 3);
  EXPECT_EQ(Proc->GetUndoCaption(2), "step 3");
  // Removes only the newest entry, so "step 4" becomes position 0; ClearAllUndo empties the list.
  Proc->ClearUndo();
  EXPECT_EQ(Proc->GetUndoCaption(0), "step 4");
  Proc->ClearAllUndo();
  EXPECT_FALSE(Proc->CanUndo());
}

TEST_F(TProcTest, CopiesInMemoryAndInFilesRestoreTheSamePicture) {
  for (TIELocation Location : {ieMemory, ieFile}) {
    auto Colour = std::make_unique<TIEBitmap>(5, 4, ie24RGB);
    for (Integer Y = 0; Y < 4; ++Y)
      for (Integer X = 0; X < 15; ++X)
        static_cast<Byte*>(Colour->GetScanline(Y))[X] = static_cast<Byte>(X * 7 + Y);
    // The first call creates the channel. One pixel then gets an alpha of 77, a value that a
    // freshly made channel would not reproduce by chance.
    Colour->GetAlphaChannel();
    Colour->SetAlpha(2, 3, 77);
    TIEBitmap Original;
    Original.Assign(Colour.get());
    Proc->SetAttachedIEBitmap(Colour.get());
    Proc->SetUndoLocation(Location);
    Proc->SaveUndo(ieuImage);
    Paint(Colour.get(), 0);
    // Taking the channel away as well means Undo has to bring back the alpha and not just the
    // colours.
    Colour->RemoveAlphaChannel(false, 0);
    Proc->Undo();
    EXPECT_TRUE(IEBitmapsEqual(Colour.get(), &Original)) << static_cast<int>(Location);
    // Empties the list so that the next location starts without copies from this one.
    Proc->ClearAllUndo();
  }
}

TEST_F(TProcTest, FileCopiesOwnATemporaryFileUntilTheirEntryGoes) {
  // Gives the test a temporary folder of its own, so only files made by these saves are counted.
  TTempFolderGuard Folder;
  Proc->SetUndoLimit(2);
  Proc->SaveUndo(ieuImage);
  Proc->SaveUndo(ieuImage);
  EXPECT_EQ(OpenFilesIn(Folder.Folder()), 2u);
  Proc->SaveUndo(ieuImage);  // the oldest goes, with its file
  EXPECT_EQ(OpenFilesIn(Folder.Folder()), 2u);
  Proc->ClearUndo();
  EXPECT_EQ(OpenFilesIn(Folder.Folder()), 1u);
  // A new location applies only to later copies. The older entry keeps its file, so there are two
  // entries but one open file.
  Proc->SetUndoLocation(ieMemory);
  Proc->SaveUndo(ieuImage);
  EXPECT_EQ(Proc->UndoCount(), 2);
  EXPECT_EQ(OpenFilesIn(Folder.Folder()), 1u);
  // Destroying the component must release the entries it still holds, and with them the last file.
  Proc.reset();
  EXPECT_EQ(OpenFilesIn(Folder.Folder()), 0u);
}

TEST_F(TProcTest, FinishingReportsFullProgressThenFinishes) {
  Proc->SetOnProgress(TIEProgressEvent(this, &TProcTest::Progress));
  Proc->SetOnFinishWork(TNotifyEvent(this, &TProcTest::Finished));
  Proc->DoFinishWork();
  // Both handlers write to the same log, so this checks their order as well: full progress comes
  // before the finish event.
  EXPECT_EQ(Log, (std::vector<std::string>{"progress 100", "finish"}));
}

// One format request: the starting format, the formats an operation accepts, whether conversion is
// on, and the expected answer and final format.
struct TFormatCase {
  TIEPixelFormat From;
  TIEPixelFormatSet Allowed;
  bool AutoConvert;
  bool Result;
  TIEPixelFormat To;
};

TEST_F(TProcTest, FormatFallbackWalksTheCandidatesThenTakesTheHighestAllowed) {
  // An empty set accepts any format. From ie8g a set of ie24RGB and ie16g gives ie16g, and from
  // ie24RGB a set of ie1g and ie8g gives ie8g, the higher of the two. With conversion off, a
  // format already in the set passes, while any other is refused and the picture keeps its format.
  const TFormatCase Cases[] = {
      {ie8g, {}, true, true, ie8g},
      {ie8g, {ie24RGB}, true, true, ie24RGB},
      {ie8g, {ie24RGB}, false, false, ie8g},
      {ie8g, {ie24RGB, ie16g}, true, true, ie16g},
      {ie24RGB, {ie1g}, true, true, ie1g},
      {ie24RGB, {ie1g, ie8g}, true, true, ie8g},
      {ie24RGB, {ie24RGB}, false, true, ie24RGB},
  };
  for (const TFormatCase& C : Cases) {
    auto B = std::make_unique<TIEBitmap>(3, 3, C.From);
    Proc->SetAttachedIEBitmap(B.get());
    Proc->SetAutoConvertFormat(C.AutoConvert);
    EXPECT_EQ(Proc->MakeConsistentBitmap(C.Allowed), C.Result) << int(C.From) << " " << int(C.To);
    EXPECT_EQ(B->GetPixelFormat(), C.To) << int(C.From);
  }
}

TEST_F(TProcTest, ARefusedOperationStillLeavesItsUndoEntry) {
  Proc->SetAutoUndo(true);
  Proc->SetAutoConvertFormat(false);
  Integer X1, Y1, X2, Y2;
  TIEBitmap* Work = nullptr;
  TIEMask* Mask = nullptr;
  // The undo entry is saved before the format is checked, so "Op" is in the list although the grey
  // picture was refused.
  EXPECT_FALSE(Proc->BeginImageProcessing({ie24RGB}, X1, Y1, X2, Y2, Work, "Op", Mask));
  EXPECT_EQ(Proc->GetUndoCaption(0), "Op");
  Proc->SetAutoConvertFormat(true);
  ASSERT_TRUE(Proc->BeginImageProcessing({ie24RGB}, X1, Y1, X2, Y2, Work, "Op", Mask));
  EXPECT_EQ(Work, Picture.get());
  // With no selection the area is the whole 4 x 3 picture, its right and bottom edges exclusive,
  // and the mask is null. Work is the attached picture itself and not a copy.
  EXPECT_EQ((std::array{X1, Y1, X2, Y2}), (std::array{0, 0, 4, 3}));
  EXPECT_EQ(Mask, nullptr);
  // Closes the frame that the successful begin opened; the refused one above has no matching end.
  Proc->EndImageProcessing(Work, Mask);
}

TEST_F(TProcTest, ViewPictureIsFollowedAndRepaintedUntilTheViewGoes) {
  auto View = std::make_unique<TFakeView>(nullptr);
  View->Picture = Grey(3, 3, 5);
  Proc->SetAttachedZezudId(View.get());
  EXPECT_EQ(Proc->GetIEBitmap(), View->Picture.get());
  EXPECT_EQ(Proc->GetBackground(), View->Background);
  // The view now has another bitmap, so the component must follow the view and not hold on to the
  // earlier pointer.
  View->SwapPicture();
  EXPECT_EQ(Proc->GetIEBitmap(), View->Picture.get());
  // Empties the log so that the next check sees only the calls made by Refresh.
  View->TakeLog();
  Proc->Refresh();
  EXPECT_EQ(View->TakeLog(), (std::vector<std::string>{"update", "imagechange"}));
  // When the view is destroyed the component has to drop its pointer and fall back on a picture of
  // its own, so later calls still have something to work on. The background is then its own too.
  View.reset();
  EXPECT_EQ(Proc->GetAttachedZezudId(), nullptr);
  ASSERT_NE(Proc->GetIEBitmap(), nullptr);
  EXPECT_TRUE(Proc->PrepareBitmap({}));
  Proc->SetBackground(0x0000FF);
  EXPECT_EQ(Proc->GetBackground(), 0x0000FF);
}

TEST_F(TProcTest, ViewWithOnlyAPlatformBitmapIsWrappedInAPictureOfOurOwn) {
  TFakeView View(nullptr, false);
  View.Platform->SetWidth(5);
  View.Platform->SetHeight(2);
  Proc->SetAttachedZezudId(&View);
  EXPECT_EQ(Proc->GetAttachedBitmap(), View.Platform.get());
  // Preparing brings the platform bitmap into the wrapper, so the width of 5 is read only after
  // this call.
  ASSERT_TRUE(Proc->PrepareBitmap({}));
  EXPECT_EQ(Proc->GetIEBitmap()->GetWidth(), 5);
  EXPECT_EQ(Picture->GetWidth(), 4);  // the caller's picture is left alone
  Proc->SetAttachedZezudId(nullptr);
  EXPECT_EQ(Proc->GetAttachedBitmap(), nullptr);
  // Detaching the view leaves an empty picture in place, whereas attaching a null bitmap directly
  // leaves none at all.
  ASSERT_NE(Proc->GetIEBitmap(), nullptr);
  EXPECT_TRUE(Proc->GetIEBitmap()->IsEmpty());
}

TEST_F(TProcTest, ImageControlsBitmapIsWrappedUntilTheControlGoes) {
  auto Image = std::make_unique<TImage>(nullptr);
  TBitmap* Bitmap = Image->GetPicture()->GetBitmap();
  Bitmap->SetPixelFormat(pf24bit);
  Bitmap->SetWidth(4);
  Bitmap->SetHeight(2);
  Proc->SetAttachedTImage(Image.get());
  EXPECT_EQ(Proc->GetAttachedBitmap(), Bitmap);
  ASSERT_TRUE(Proc->PrepareBitmap({}));
  EXPECT_EQ(Proc->GetIEBitmap()->GetWidth(), 4);
  // The flag is cleared first, so finding it set afterwards shows that Refresh marked the bitmap
  // as changed.
  Bitmap->SetModified(false);
  Proc->Refresh();
  EXPECT_TRUE(Bitmap->GetModified());
  Image.reset();
  EXPECT_EQ(Proc->GetAttachedTImage(), nullptr);
  EXPECT_EQ(Proc->GetAttachedBitmap(), nullptr);
  // The wrapper no longer reaches the freed bitmap.
  ASSERT_TRUE(Proc->PrepareBitmap({}));
  // Saving must also work once the control is gone, using only what the component owns.
  Proc->SaveUndo(ieuImage);
}

}  // namespace
