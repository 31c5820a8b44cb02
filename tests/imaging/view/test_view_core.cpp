// The image view's own life: defaults, the components it creates, its picture (emptiness,
// Assign), the paint and update locks, and the private messages a worker posts to it.
#include <gtest/gtest.h>

#include <vector>

#include "ViewCoreTestSupport.h"
#include "imaging/io/zezudidio.h"
#include "imaging/proc/zezudidproc.h"
#include "platform/classes/Bitmap.h"
#include "platform/classes/Canvas.h"
#include "platform/classes/ControlMessages.h"
#include "platform/classes/GraphicsObjects.h"
#include "platform/user/WinUser.h"
#include "platform/user/WindowMessages.h"

namespace {

// Records the handlers the view calls.
struct TViewEvents : TObject {
  // One line per call in order of arrival, prefixed with "view" or "other" depending on the
  // sender, so a single comparison checks sender, value and order.
  std::vector<std::string> Log;
  void Progress(TObject* Sender, Integer Percent) {
    Log.push_back((Sender == View ? "view " : "other ") + std::to_string(Percent));
  }
  void Finish(TObject* Sender) { Log.push_back(Sender == View ? "view finish" : "other finish"); }
  // The sender that counts as right. It must be set before events arrive, or calls from the view
  // are logged as "other".
  TObject* View = nullptr;
};

TEST(ViewCore, ANewViewHasOneLayerAnEmptyPlatformPictureAndTheLibraryResolution) {
  TZezudIdView View(nullptr);
  EXPECT_EQ(View.GetLayersCount(), 1);
  EXPECT_EQ(View.GetLayersCurrent(), 0);
  EXPECT_TRUE(View.GetLegacyBitmap());
  ASSERT_NE(View.GetTBitmap(), nullptr);
  EXPECT_EQ(View.GetTBitmap()->GetPixelFormat(), pf24bit);
  // Three routes lead to one picture: the view's platform bitmap is the one inside its IE bitmap,
  // and layer 0 holds that same IE bitmap.
  EXPECT_EQ(View.GetIEBitmap()->GetTBitmap(), View.GetTBitmap());
  EXPECT_EQ(View.GetLayer(0)->Bitmap, View.GetIEBitmap());
  EXPECT_FALSE(View.GetLayer(0)->VisibleBox);
  EXPECT_TRUE(View.GetLayer(0)->Locked);
  EXPECT_TRUE(View.IsEmpty());
  EXPECT_EQ(View.GetDpiX(), 300);
  EXPECT_EQ(View.GetDpiY(), 300);
  EXPECT_EQ(View.GetWidth(), 105);
  EXPECT_EQ(View.GetHeight(), 105);
  EXPECT_EQ(View.GetCursor(), 1785);
  EXPECT_EQ(View.GetUpdateLock(), 0);
  EXPECT_EQ(View.GetViewWidth(), 50);  // no window to measure
  EXPECT_EQ(View.GetViewHeight(), 50);
  EXPECT_EQ(View.GetSelectionOptions(),
            (TIESelectionOptions{iesoAnimated, iesoSizeable, iesoMoveable, iesoCanScroll}));
}

TEST(ViewCore, ComponentsAreMadeOnceAndFollowTheHandlers) {
  TViewEvents Events;
  TZezudIdView View(nullptr);
  Events.View = &View;
  TZezudIdIO* IO = View.GetIO();
  // The first call creates the component and later calls return the same one. The view is both its
  // owner and the view it is attached to.
  EXPECT_EQ(View.GetIO(), IO);
  EXPECT_EQ(IO->GetOwner(), &View);
  EXPECT_EQ(IO->GetAttachedZezudId(), &View);
  // Set after the component exists, the handler still reaches it.
  View.SetOnProgress(TIEProgressEvent(&Events, &TViewEvents::Progress));
  EXPECT_EQ(IO->GetOnProgress(), View.GetOnProgress());
  // Created after the progress handler was set, while the I/O component existed before it.
  // Together they cover both orders: a new component takes over the current handler, and a new
  // handler is passed to existing components.
  TZezudIdProc* Proc = View.GetProc();
  EXPECT_EQ(View.GetProc(), Proc);
  EXPECT_EQ(Proc->GetAttachedZezudId(), &View);
  EXPECT_EQ(Proc->GetOnProgress(), View.GetOnProgress());
  View.SetOnFinishWork(TNotifyEvent(&Events, &TViewEvents::Finish));
  EXPECT_EQ(IO->GetOnFinishWork(), View.GetOnFinishWork());
  EXPECT_EQ(Proc->GetOnFinishWork(), View.GetOnFinishWork());
}

TEST(ViewCore, EmptyMeansBelowTwoInBothDirections) {
  struct TCase {
    Integer Width, Height;
    bool Empty;
  };
  TZezudIdView View(nullptr);
  // One direction of 2 or more is enough to make the picture count as filled, so 1 x 2 and 2 x 1
  // are not empty and only 1 x 1 is.
  for (const TCase& C : {TCase{1, 1, true}, TCase{1, 2, false}, TCase{2, 1, false}, TCase{1, 5, false}}) {
    View.GetIEBitmap()->Allocate(C.Width, C.Height, ie24RGB);
    EXPECT_EQ(View.IsEmpty(), C.Empty) << C.Width << " x " << C.Height;
  }
  // Blank shrinks the 1 x 5 picture left by the loop to 1 x 1. The fresh view below checks the
  // same call where there was no picture to drop.
  View.Blank();
  EXPECT_TRUE(View.IsEmpty());
  EXPECT_EQ(View.GetIEBitmap()->GetWidth(), 1);
  TZezudIdView Fresh(nullptr);
  Fresh.Blank();
  EXPECT_TRUE(Fresh.IsEmpty());
  EXPECT_EQ(Fresh.GetIEBitmap()->GetWidth(), 1);
  EXPECT_EQ(Fresh.GetIEBitmap()->GetHeight(), 1);
}

TEST(ViewCore, ClearFillsWithTheBackgroundAndDropsTheAlpha) {
  TZezudIdView View(nullptr);
  View.GetIEBitmap()->Allocate(3, 2, ie24RGB);
  // Asking for the channel creates it, so the call is needed although its result is not used.
  View.GetAlphaChannel();
  ASSERT_TRUE(View.HasAlphaChannel());
  View.SetBackground(0x0000FF);  // red
  View.Clear();
  EXPECT_FALSE(View.HasAlphaChannel());
  // The last pixel of the 3 x 2 picture, which shows that the fill reaches the far corner. A
  // TColor holds red in its lowest byte, hence 0x0000FF gives red 255.
  const TIERGBTriple P = View.GetIEBitmap()->GetPixel24(2, 1);
  EXPECT_EQ(P.rgbtRed, 255);
  EXPECT_EQ(P.rgbtGreen, 0);
  EXPECT_EQ(P.rgbtBlue, 0);
}

TEST(ViewCore, AssignTakesAPlatformBitmapKeepingOnlyOneBitAndTrueColour) {
  struct TCase {
    TPixelFormat Platform;
    TIEPixelFormat Kept;
  };
  // One-bit pictures keep their format, while the 8-bit one is widened to 24-bit RGB.
  for (const TCase& C : {TCase{pf1bit, ie1g}, TCase{pf8bit, ie24RGB}, TCase{pf24bit, ie24RGB}}) {
    TBitmap Source;
    Source.SetPixelFormat(C.Platform);
    Source.SetSize(4, 3);
    TCountingView View(nullptr);
    // Taken after construction, so that only updates caused by Assign are counted.
    const int Before = View.Updates;
    View.Assign(&Source);
    EXPECT_EQ(View.GetIEBitmap()->GetPixelFormat(), C.Kept);
    EXPECT_EQ(View.GetIEBitmap()->GetWidth(), 4);
    EXPECT_GT(View.Updates, Before);
  }
}

TEST(ViewCore, AssignFromAnotherViewCopiesPictureBackgroundAndResolution) {
  TZezudIdView Source(nullptr);
  Source.GetIEBitmap()->Assign(PatternPicture(5, 4).get());
  Source.SetBackground(0x123456);
  // Two different values, so that exchanging the horizontal and vertical resolution would show up.
  Source.SetDpi(72, 150);
  TZezudIdView View(nullptr);
  View.Assign(&Source);
  // The two views must end with separate bitmaps holding equal pixels; sharing one would tie their
  // lifetimes together.
  EXPECT_NE(View.GetIEBitmap(), Source.GetIEBitmap());
  EXPECT_EQ(View.GetIEBitmap()->GetWidth(), 5);
  EXPECT_EQ(View.GetIEBitmap()->GetPixel24(3, 2), Source.GetIEBitmap()->GetPixel24(3, 2));
  EXPECT_EQ(View.GetBackground(), 0x123456);
  EXPECT_EQ(View.GetDpiX(), 72);
  EXPECT_EQ(View.GetDpiY(), 150);
}

TEST(ViewCore, PaintLockNeverGoesBelowZeroAndUnlockingRefreshes) {
  TCountingView View(nullptr);
  View.LockPaint();
  View.LockPaint();
  int Before = View.Updates;
  // The unlock returns the locks that remain. With two locks taken the first call gives 1 and does
  // not update; the second gives 0 and updates once.
  EXPECT_EQ(View.UnlockPaint(), 1);
  EXPECT_EQ(View.Updates, Before);  // still locked
  EXPECT_EQ(View.UnlockPaint(), 0);
  EXPECT_EQ(View.Updates, Before + 1);
  // Unlocking an unlocked view stays at 0 and still refreshes.
  EXPECT_EQ(View.UnlockPaint(), 0);
  EXPECT_EQ(View.Updates, Before + 2);
  View.LockPaint();
  Before = View.Updates;
  // The first call releases the one lock, the second finds none and stays at 0. Neither updates
  // the view.
  EXPECT_EQ(View.UnlockPaintNoRefresh(), 0);
  EXPECT_EQ(View.UnlockPaintNoRefresh(), 0);
  EXPECT_EQ(View.Updates, Before);
}

TEST(ViewCore, UpdateLockCountsAndOnlyTheRefreshingUnlockUpdates) {
  TCountingView View(nullptr);
  int Before = View.Updates;
  // The count does not go below 0, and an unlock that ends at 0 updates even though nothing was
  // locked.
  View.UnlockUpdate();  // without a matching lock
  EXPECT_EQ(View.GetUpdateLock(), 0);
  EXPECT_EQ(View.Updates, Before + 1);
  View.LockUpdate();
  View.LockUpdate();
  Before = View.Updates;
  // Takes the count from 2 to 1, so there is no update yet. The unlock without refresh then brings
  // it to 0 and still leaves the update count alone.
  View.UnlockUpdate();
  EXPECT_EQ(View.Updates, Before);  // still 1
  View.UnlockUpdateNoRefresh();
  EXPECT_EQ(View.GetUpdateLock(), 0);
  EXPECT_EQ(View.Updates, Before);
}

TEST(ViewCore, PostedWorkerMessagesReachTheHandlersWithTheViewAsSender) {
  // Declared before the fixture, so it is destroyed after it and the view's handlers never point
  // to a dead object.
  TViewEvents Events;
  TViewOnForm<> Fixture;
  TCountingView* View = Fixture.View;
  Events.View = View;
  HWND Handle = View->GetHandle();
  // No handler yet: the messages are ignored.
  PostMessage(Handle, IEM_PROGRESS, 10, 0);
  PostMessage(Handle, IEM_FINISHWORK, 0, 0);
  // Posted messages wait in the queue until this call. Handling them now also keeps them from
  // reaching the handlers set below.
  Application->ProcessMessages();
  EXPECT_TRUE(Events.Log.empty());

  View->SetOnProgress(TIEProgressEvent(&Events, &TViewEvents::Progress));
  View->SetOnFinishWork(TNotifyEvent(&Events, &TViewEvents::Finish));
  const int Before = View->Updates;
  // The first message parameter carries the percentage, which the handler logs as "view 42".
  // IEM_UPDATE leaves no log line and shows only in the update count.
  PostMessage(Handle, IEM_PROGRESS, 42, 0);
  PostMessage(Handle, IEM_UPDATE, 0, 0);
  PostMessage(Handle, IEM_FINISHWORK, 0, 0);
  Application->ProcessMessages();
  EXPECT_EQ(Events.Log, (std::vector<std::string>{"view 42", "view finish"}));
  EXPECT_GT(View->Updates, Before);
}

// A real load on a worker thread: the handlers run here, through the queue, with the view as
// Sender, and the view shows the new picture.
TEST(ViewCore, AWorkerLoadReportsThroughTheViewsQueue) {
  TTestFolder Folder;
  const std::u16string FileName = Folder.Path("async.png");
  auto Written = PatternPicture(9, 6);
  {
    // The file is written by a separate component that is gone before the load starts, so the
    // worker reads a finished file.
    TZezudIdIO Writer(nullptr);
    Writer.SetAttachedIEBitmap(Written.get());
    Writer.SaveToFile(FileName);
  }
  TViewEvents Events;
  TViewOnForm<> Fixture;
  TCountingView* View = Fixture.View;
  Events.View = View;
  View->SetOnProgress(TIEProgressEvent(&Events, &TViewEvents::Progress));
  View->SetOnFinishWork(TNotifyEvent(&Events, &TViewEvents::Finish));
  TZezudIdIO* IO = View->GetIO();
  IO->SetAsyncMode(true);
  IO->LoadFromFile(FileName);
  // Waits for the worker to end. Its messages are still queued then, so the handlers have work
  // left for ProcessMessages, and the update count read next covers just what the queue brings.
  IO->WaitThreads(false);
  const int Before = View->Updates;
  Application->ProcessMessages();
  ASSERT_FALSE(Events.Log.empty());
  EXPECT_EQ(Events.Log.back(), "view finish");
  // Searching backwards from position 0 can match only at the start of the line, so this checks
  // that each entry has the view as its sender.
  for (const std::string& Line : Events.Log) EXPECT_EQ(Line.rfind("view ", 0), 0u) << Line;
  EXPECT_GT(View->Updates, Before);
  EXPECT_EQ(View->GetIEBitmap()->GetWidth(), 9);
  EXPECT_EQ(View->GetTBitmap()->GetWidth(), 9);
}

TEST(ViewCore, WithAParentTheViewMeasuresItsClientArea) {
  TViewOnForm<> Fixture;
  EXPECT_TRUE(Fixture.View->HasParentWindow());
  EXPECT_EQ(Fixture.View->GetViewWidth(), Fixture.View->GetClientWidth());
  EXPECT_EQ(Fixture.View->GetViewHeight(), Fixture.View->GetClientHeight());
  // With the paint lock forced the view stops measuring the client area and reports its full
  // control width.
  Fixture.View->SetLockPaintForced(true);
  EXPECT_EQ(Fixture.View->GetViewWidth(), Fixture.View->GetWidth());
}

TEST(ViewCore, KeysReachTheSpecialAndVirtualKeyHandlers) {
  struct TKeys : TObject {
    std::vector<std::string> Log;
    bool Take = false;
    void Special(TObject*, Word CharCode, TShiftState, bool& Handled) {
      Log.push_back("special " + std::to_string(CharCode));
      // The answer comes back through the reference, and the message result follows it: 0 for
      // false, 1 for true.
      Handled = Take;
    }
    void Virtual(TObject*, Word Key, Cardinal, bool Down) {
      Log.push_back(std::string(Down ? "down " : "up ") + std::to_string(Key));
    }
  } Keys;
  TZezudIdView View(nullptr);
  View.OnSpecialKey = TIESpecialKeyEvent(&Keys, &TKeys::Special);
  View.OnVirtualKey = TIEVirtualKeyEvent(&Keys, &TKeys::Virtual);
  EXPECT_EQ(View.Perform(CM_WANTSPECIALKEY, VK_LEFT, 0), 0);
  Keys.Take = true;
  EXPECT_EQ(View.Perform(CM_WANTSPECIALKEY, VK_LEFT, 0), 1);
  // Perform calls the message handling directly, so no window or queue is needed. The codes logged
  // are 37 for VK_LEFT, 65 for 'A' and 66 for 'B'.
  View.Perform(CN_KEYDOWN, 'A', 0);
  View.Perform(WM_SYSKEYUP, 'B', 0);
  EXPECT_EQ(Keys.Log, (std::vector<std::string>{"special 37", "special 37", "down 65", "up 66"}));
}

TEST(ViewCore, LayerHighlightStartsOffWithAmountSixty) {
  TZezudIdView View(nullptr);
  EXPECT_EQ(View.GetOutsideLayersMode(), 0);
  EXPECT_EQ(View.GetOutsideLayersValue(), 60);
}

TEST(ViewCore, TheViewsGridPenIsDottedAndInvertsWhatItCrosses) {
  TZezudIdView View(nullptr);
  TPen* Pen = View.GetGridPen();
  ASSERT_NE(Pen, nullptr);
  EXPECT_EQ(Pen->GetStyle(), psDot);
  EXPECT_EQ(Pen->GetMode(), pmNot);
  EXPECT_EQ(Pen->GetWidth(), 1);
  // Across a white half and a black half: the dots invert either colour, the gaps keep it.
  TBitmap Bitmap;
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.SetSize(64, 1);
  TCanvas* C = Bitmap.GetCanvas();
  C->GetBrush()->SetColor(clWhite);
  C->FillRect(TRect{0, 0, 32, 1});
  C->GetBrush()->SetColor(clBlack);
  C->FillRect(TRect{32, 0, 64, 1});
  // A clear brush leaves the gaps of the dotted line transparent. With a solid brush they would be
  // painted in its colour, and the count of kept pixels would no longer hold.
  C->GetBrush()->SetStyle(bsClear);
  C->SetPen(Pen);
  C->MoveTo(0, 0);
  // A line does not draw its end point, so ending at 64 covers the pixels 0 to 63.
  C->LineTo(64, 0);
  Integer Inverted[2] = {0, 0}, Kept[2] = {0, 0};
  for (Integer X = 0; X < 64; ++X) {
    const Integer Half = X < 32 ? 0 : 1;
    const TColor Was = Half == 0 ? clWhite : clBlack;
    const TColor Pixel = C->GetPixels(X, 0);
    // A pixel that is neither the old colour nor its inverse goes into no counter. The total of 32
    // per half, checked below, then fails.
    if (Pixel == Was)
      ++Kept[Half];
    else if (Pixel == (Was ^ 0xFFFFFF))
      ++Inverted[Half];
  }
  for (Integer Half = 0; Half < 2; ++Half) {
    EXPECT_GT(Inverted[Half], 0) << Half;
    EXPECT_GT(Kept[Half], 0) << Half;
    EXPECT_EQ(Inverted[Half] + Kept[Half], 32) << Half;
  }
}

// Opens the palette handler and counts invalidations.
class TPaletteView : public TZezudIdView {
 public:
  using TZezudIdView::PaletteChanged;
  using TZezudIdView::TZezudIdView;
  // Counts the request first and then passes it on, so the view behaves as usual.
  void Invalidate() override {
    ++Invalidations;
    TZezudIdView::Invalidate();
  }
  int Invalidations = 0;
};

TEST(ViewCore, APaletteChangeRepaintsOnlyWithoutAMainFormToRealiseOn) {
  TPaletteView View(nullptr);
  // The first half needs an application without a main form, so a form left over from another test
  // would stop the test here.
  ASSERT_EQ(Application->GetMainForm(), nullptr);
  EXPECT_TRUE(View.PaletteChanged(false));
  EXPECT_EQ(View.Invalidations, 1);
  // A true-colour screen realises nothing, so with a main form nothing is repainted.
  TForm* Main = nullptr;
  // The first form created through the application becomes its main form.
  Application->CreateForm(Main);
  ASSERT_EQ(Application->GetMainForm(), Main);
  EXPECT_TRUE(View.PaletteChanged(true));
  EXPECT_EQ(View.Invalidations, 1);
  // Deleting the form clears the application's main form again, which later tests rely on.
  delete Main;
  EXPECT_EQ(Application->GetMainForm(), nullptr);
}

}  // namespace
