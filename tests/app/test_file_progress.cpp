// Long loads and saves: once they run for a while the status bar and the gauge show them, the
// window keeps answering, and the cancel button or Escape stops them, keeping the picture or the
// file there was before. The window's thread drives the platform's clock (each of its reads moves
// it on a step), so when the gauge shows, when the queue runs and where a stop lands are counted
// in the window's looks, the same on a machine of any speed. A load reads aside and never waits
// for the window: where a verdict needs the reader at a given look, the test's own reader waits
// for it. One save runs on the real clock, as the user's program does, and is held only to what
// holds on any machine.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <utility>

#include "AppTestSupport.h"
#include "app/ControlsQuietly.h"
#include "app/FileWork.h"
#include "app/RowBands.h"
#include "imaging/core/iebitmap.h"
#include "imaging/io/zezudidio.h"
#include "imaging/view/zezudidview.h"
#include "platform/classes/ControlMessages.h"
#include "platform/classes/Metafile.h"
#include "platform/classes/Timer.h"
#include "platform/gdi/base/PaintBudget.h"
#include "platform/system/Files.h"
#include "platform/system/ScopeExit.h"
#include "tests/support/NoiseRows.h"
#include "tests/support/SteppingClock.h"

namespace {

// Each read of the clock by the work moves it on this much: a report, a look at the timers.
constexpr Int64 ClockStepMicroseconds = 2000;
// The window answers within this many reads of the clock: the queue runs every 20 ms of it.
constexpr Int64 AnswersWithinReads = 100;
constexpr Int64 AnswersWithinMs = AnswersWithinReads * ClockStepMicroseconds / 1000;
// On the real clock, only a hang crosses this.
constexpr Int64 AnswersWithinRealMs = 60000;

std::string FileBytes(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), {}};
}

std::set<std::string> FolderNames(const std::string& Folder) {
  std::set<std::string> Names;
  for (const auto& E : std::filesystem::directory_iterator(Slashed(Folder)))
    Names.insert(E.path().filename().string());
  return Names;
}

void ClickAt(TPoint P) {
  Headless().Click(P.X, P.Y);
}

// Looks at the window from a timer, which runs only when the message queue does: the longest
// time of the platform's clock the queue went without running, the gauge's values and the status
// texts seen. At the first look during file work where the gauge is past ActAbove, Act runs once.
struct TWindowWatch {
  explicit TWindowWatch(TForm1* AForm) : Form(AForm), Timer(std::make_unique<TTimer>(nullptr)) {
    Timer->SetInterval(10);
    Timer->SetOnTimer(TNotifyEvent(this, &TWindowWatch::Look));
    Timer->SetEnabled(true);
    Last = static_cast<Int64>(GetTickCount64());
  }
  void Look(TObject*) {
    const Int64 Now = static_cast<Int64>(GetTickCount64());
    LongestGap = std::max(LongestGap, Now - Last);
    Last = Now;
    const Integer Value = Form->ProgressBar1->GetValue();
    Gauge.insert(Value);
    Statuses.insert(Form->StatusPanel->GetCaption());
    if (Value > ActAbove && Busy == 1 && Act && !Acted) {
      Acted = true;
      ActedAt = Now;
      Act();
    }
    if (Acted && Answered && AnsweredAt < 0 && Answered()) AnsweredAt = Now;
  }
  // Acts by clicking the second tab (the first on show); answered when it is on show.
  void ClickAnotherTab() {
    Act = [this] {
      const TRect Tab = Form->PageControl1->GetTabRect(1);
      ClickAt(
          Form->PageControl1->ClientToScreen(TPoint{(Tab.Left + Tab.Right) / 2, (Tab.Top + Tab.Bottom) / 2}));
    };
    Answered = [this] { return Form->PageControl1->GetActivePageIndex() == 1; };
  }
  // Gauge values strictly between empty and full.
  std::size_t Moves() const {
    return static_cast<std::size_t>(
        std::count_if(Gauge.begin(), Gauge.end(), [](Integer V) { return V > 0 && V < 100; }));
  }
  TForm1* Form;
  std::unique_ptr<TTimer> Timer;
  Int64 Last = 0;
  Int64 LongestGap = 0;
  std::set<Integer> Gauge;
  std::set<std::string> Statuses;
  std::function<void()> Act;
  Integer ActAbove = 0;
  std::function<bool()> Answered;
  bool Acted = false;
  Int64 ActedAt = -1;
  Int64 AnsweredAt = -1;
};

// A noisy result.
void MakeLargeResult(Integer W, Integer H) {
  ResultBitmap->SetPixelFormat(pf24bit);
  ResultBitmap->SetSize(W, H);
  Cardinal Seed = 7;
  for (Integer Y = 0; Y < H; ++Y) {
    auto* Row = static_cast<Byte*>(ResultBitmap->GetScanLine(Y));
    for (Integer X = 0; X < 3 * W; ++X) {
      Seed = Seed * 1103515245u + 12345u;
      Row[X] = static_cast<Byte>((X + Y) / 4 + (Seed >> 29));
    }
  }
}

// A thousand and more ellipses over a large picture: seconds of drawing, all of it allowed while
// the object lives.
struct TSlowMetafile {
  TSlowMetafile() {
    PlaybackWorkLimits.Work = Int64{32} << 30;
    TMetafile Metafile;
    Metafile.SetWidth(2000);
    Metafile.SetHeight(2000);
    {
      TMetafileCanvas Canvas(&Metafile, nullptr);
      for (Integer I = 0; I < 1500; ++I) {
        Canvas.GetBrush()->SetColor(static_cast<TColor>((I * 2654435761u) & 0xFFFFFF));
        Canvas.Ellipse(I % 7, I % 5, 2000 - I % 3, 2000 - I % 11);
      }
    }
    Metafile.SaveToFile(Name);
  }
  ~TSlowMetafile() {
    PlaybackWorkLimits = Limits;
    DeleteFile(Name);
  }
  const TPlaybackWorkLimits Limits = PlaybackWorkLimits;
  const std::string Name = ResultsDir + "/Slow.emf";
};

}  // namespace

// A suite of its own: these are the longest of the program's tests, and CTest runs each suite as
// one test under one time limit, beside the others.
class TFileProgressTest : public TMosaicTest {};

namespace {
// A timer of the window's queue that calls Look every few milliseconds: the tests' look at the
// work as the window sees it.
std::unique_ptr<TTimer> LookingTimer(TNotifyEvent Look) {
  auto Timer = std::make_unique<TTimer>(nullptr);
  Timer->SetInterval(5);
  Timer->SetOnTimer(Look);
  Timer->SetEnabled(true);
  return Timer;
}
}  // namespace

namespace {
// Looks at the window from a timer: the first look where the window shows file work with Status
// and its cancel button, the gauge's values in the order seen, and Escape pressed at the first
// look where the gauge shows StopAt.
struct TShownThenStopped {
  TShownThenStopped(TForm1* AForm, std::string AStatus, Integer AStopAt)
      : Form(AForm),
        Status(std::move(AStatus)),
        StopAt(AStopAt),
        Timer(LookingTimer(TNotifyEvent(this, &TShownThenStopped::Look))) {}
  void Look(TObject*) {
    if (ShownAt < 0 && Form->UpdateBtn->GetCaption() == "Cancel" && Form->StatusPanel->GetCaption() == Status)
      ShownAt = static_cast<Int64>(GetTickCount64());
    if (ShownAt < 0) return;
    const Integer Value = Form->ProgressBar1->GetValue();
    if (Seen.empty() || Seen.back() != Value) Seen.push_back(Value);
    LastSeen = Value;
    if (Value == StopAt && !Pressed) {
      Pressed = true;
      Headless().KeyPress(VK_ESCAPE);
    }
  }
  TForm1* Form;
  std::string Status;
  Integer StopAt;
  std::unique_ptr<TTimer> Timer;
  std::atomic<Int64> ShownAt{-1};
  std::atomic<Integer> LastSeen{-1};
  std::vector<Integer> Seen;
  bool Pressed = false;
};

// On the work's thread: true once Done holds; only a window that stopped looking keeps it waiting
// as long as this far bound.
bool AwaitWindow(const std::function<bool()>& Done) {
  for (const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
       std::chrono::steady_clock::now() < Until;) {
    if (Done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}
}  // namespace

// A load whose reader says nothing for long (a decoder at work on one large tile) is shown by the
// window's own looks, half a second of the clock after it began; then the gauge shows what the
// reader left at the window's next look, and a stop reaches the reader at once. This reader waits
// for the window at each step, so that each step falls at a look.
TEST_F(TFileProgressTest, ALoadThatSaysNothingIsShownByTheWindowWhichShowsWhatTheReaderLeftAndStopsIt) {
  const TSteppingClock Clock(ClockStepMicroseconds);
  TZezudIdView Loader(nullptr);
  TZezudIdIO* IO = Loader.GetIO();
  TShownThenStopped Watch(Form.get(), " Loading Quiet.bmp...", 50);
  TFileWork Reading(Form.get(), TFileWorkKind::Load, ResultsDir + "/Quiet.bmp");
  const auto Start = static_cast<Int64>(GetTickCount64());
  Reading.Follow(IO);
  bool StopHeard = false;
  Reading.RunAside([&] {
    if (!AwaitWindow([&] { return Watch.ShownAt >= 0; })) return;
    for (Integer Percent = 10; Percent <= 50; Percent += 10) {
      IO->GetOnProgress()(IO, Percent);
      AwaitWindow([&] { return Watch.LastSeen == Percent; });
    }
    // Escape was pressed at the look that showed 50: the component hears it without another report.
    StopHeard = AwaitWindow([&] { return IO->GetAborting(); });
  });
  Watch.Timer->SetEnabled(false);
  ASSERT_GE(Watch.ShownAt, 0);
  // Shown at the first look past half a second: a look reads the clock a few times.
  EXPECT_GE(Watch.ShownAt - Start, static_cast<Int64>(LongFileWorkMs));
  EXPECT_LT(Watch.ShownAt - Start, static_cast<Int64>(LongFileWorkMs) + AnswersWithinMs);
  EXPECT_EQ(Watch.Seen, (std::vector<Integer>{0, 10, 20, 30, 40, 50}));
  EXPECT_TRUE(StopHeard);
  EXPECT_TRUE(Reading.GetStopped());
  EXPECT_TRUE(IO->GetAborting());
  Reading.Unfollow();
  AbortRequested = 0;
}

namespace {
// Holds the window's thread in a handler of its queue once the reader has begun, until the reader
// has ended (or a far bound a hang alone reaches has passed).
struct THeldWindow {
  THeldWindow() : Timer(LookingTimer(TNotifyEvent(this, &THeldWindow::Look))) {}
  void Look(TObject*) {
    if (Held || !Begun) return;
    Held = true;
    EndedWhileHeld = AwaitWindow([this] { return Ended.load(); });
  }
  std::unique_ptr<TTimer> Timer;
  std::atomic<bool> Begun{false}, Ended{false}, Held{false};
  bool EndedWhileHeld = false;
};
}  // namespace

// The reader leaves its reports and goes on: it reads a whole picture while the window's thread
// looks at nothing.
TEST_F(TFileProgressTest, TheReaderGoesOnWhileTheWindowDoesNotLook) {
  const TSteppingClock Clock(ClockStepMicroseconds);
  const std::string Name = ResultsDir + "/Rows.bmp";
  {
    TBitmap Picture;
    Picture.SetPixelFormat(pf24bit);
    Picture.SetSize(16, 40);
    Picture.SaveToFile(Name);
  }
  const auto Remove = ScopeExit([&] { DeleteFile(Name); });
  TZezudIdView Loader(nullptr);
  TZezudIdIO* IO = Loader.GetIO();
  THeldWindow Window;
  TFileWork Reading(Form.get(), TFileWorkKind::Load, Name);
  Reading.Follow(IO);
  Integer Reports = 0;
  const TIEProgressEvent Report = IO->GetOnProgress();
  Reading.RunAside([&] {
    Window.Begun = true;
    AwaitWindow([&] { return Window.Held.load(); });
    IO->LoadFromFile(Utf8ToUtf16(Name));
    // The reports of a row each, and more past them.
    for (; Reports < 100; ++Reports) Report(IO, Reports);
    Window.Ended = true;
  });
  EXPECT_TRUE(Window.Held);
  EXPECT_TRUE(Window.EndedWhileHeld);
  EXPECT_FALSE(IO->GetAborting());
  EXPECT_EQ(Loader.GetIEBitmap()->GetHeight(), 40);
  EXPECT_FALSE(Reading.GetStopped());
  Reading.Unfollow();
}

// A save of the result through the library, which reports once a row.
TEST_F(TFileProgressTest, ALongSaveShowsItsProgressAnswersClicksAndCanBeStopped) {
  const TSteppingClock Clock(ClockStepMicroseconds);
  MakeLargeResult(1800, 1200);
  const std::string Name = ResultsDir + "/Large.bmp";
  {
    std::ofstream Old(Slashed(Name), std::ios::binary);
    Old << "the old file";
  }
  ShowPage(Form.get(), 0);
  {
    TWindowWatch Watch(Form.get());
    // A click on another tab while the save runs is answered as it runs.
    Watch.ClickAnotherTab();
    TDialogAnswers Answers;
    Answers.FileName = Name;
    Form->SaveResult(Form->SaveBtn);
    Watch.Look(nullptr);  // the time after the last run of the queue counts too
    EXPECT_TRUE(Answers.Messages.empty());
    EXPECT_GE(Watch.Moves(), 3u);
    EXPECT_TRUE(Watch.Statuses.count(" Saving Large.bmp...")) << Watch.Statuses.size();
    EXPECT_GE(Watch.AnsweredAt, 0);
    EXPECT_LT(Watch.AnsweredAt - Watch.ActedAt, AnswersWithinMs);
    EXPECT_LT(Watch.LongestGap, AnswersWithinMs);
  }
  // Saved whole, and the window back to idle.
  const std::string Saved = FileBytes(Name);
  EXPECT_EQ(Saved.compare(0, 2, "BM"), 0);
  TBitmap Read;
  EXPECT_TRUE(LoadPictureFile(Name, &Read));
  EXPECT_EQ(Read.GetWidth(), 1800);
  EXPECT_EQ(Busy, 0);
  EXPECT_EQ(Form->StatusPanel->GetCaption(), " Ready");
  EXPECT_EQ(Form->UpdateBtn->GetCaption(), "Update mosaic");
  EXPECT_EQ(Form->ProgressBar1->GetValue(), 0);

  // Stopped with the cancel button: the file is as it was, and nothing is left beside it.
  const std::set<std::string> Before = FolderNames(ResultsDir);
  {
    TWindowWatch Watch(Form.get());
    Watch.Act = [&] {
      EXPECT_EQ(Form->UpdateBtn->GetCaption(), "Cancel");
      ClickAt(Form->UpdateBtn->ClientToScreen(TPoint{10, 10}));
    };
    TDialogAnswers Answers;
    Answers.FileName = Name;
    EXPECT_THROW(Form->SaveResult(Form->SaveBtn), EAbort);
    EXPECT_TRUE(Watch.Acted);
    EXPECT_TRUE(Answers.Messages.empty());
  }
  EXPECT_EQ(FileBytes(Name), Saved);
  EXPECT_EQ(FolderNames(ResultsDir), Before);
  EXPECT_EQ(Busy, 0);
  EXPECT_EQ(Form->UpdateBtn->GetCaption(), "Update mosaic");
  // The button builds again.
  EXPECT_EQ(Form->UpdateBtn->OnClick, TNotifyEvent(Form.get(), &TForm1::CreateMosaic));
  DeleteFile(Name);
}

TEST_F(TFileProgressTest, EscapeAtTheStartOfALongMetafileLoadKeepsThePreviousPicture) {
  const TSteppingClock Clock(ClockStepMicroseconds);
  LoadUniform(200, 150, Rgb(10, 20, 30));
  const std::string PreviousName = SourceFileName;
  const Integer PreviousWidth = SourceBitmap->GetWidth();
  const TColor PreviousPixel = PixelAt(SourceBitmap.get(), 50, 50);
  const std::string Caption = Form->GetCaption();
  const TSlowMetafile Slow;
  const std::string& Name = Slow.Name;
  {
    // Pressed at the window's first look at the load: heard before the load shows itself.
    TWindowWatch Watch(Form.get());
    Watch.Act = [] { Headless().KeyPress(VK_ESCAPE); };
    Watch.ActAbove = -1;
    TDialogAnswers Answers;
    Answers.FileName = Name;
    Form->LoadPicture(Form->LoadPicBtn);
    Watch.Look(nullptr);
    EXPECT_TRUE(Watch.Acted);
    EXPECT_LT(Watch.LongestGap, AnswersWithinMs);
    EXPECT_TRUE(Answers.Messages.empty());
  }
  // The source in use is the one before, shown as before.
  EXPECT_EQ(SourceFileName, PreviousName);
  EXPECT_EQ(SourceBitmap->GetWidth(), PreviousWidth);
  EXPECT_EQ(PixelAt(SourceBitmap.get(), 50, 50), PreviousPixel);
  EXPECT_EQ(Form->GetCaption(), Caption);
  EXPECT_EQ(Busy, 0);
  EXPECT_EQ(Form->StatusPanel->GetCaption(), " Ready");
  EXPECT_EQ(Form->UpdateBtn->GetCaption(), "Update mosaic");
}

namespace {
// Presses Escape at the At-th look of the window while it is busy with file work, or while
// Counted says so.
struct TEscapeAtLook {
  explicit TEscapeAtLook(
      Integer AAt, std::function<bool()> ACounted = [] { return Busy == 1; })
      : At(AAt),
        Counted(std::move(ACounted)),
        Timer(LookingTimer(TNotifyEvent(this, &TEscapeAtLook::Look))) {}
  void Look(TObject*) {
    if (!Counted() || ++Looks != At) return;
    Pressed = true;
    Headless().KeyPress(VK_ESCAPE);
  }
  Integer At;
  std::function<bool()> Counted;
  Integer Looks = 0;
  bool Pressed = false;
  std::unique_ptr<TTimer> Timer;
};
}  // namespace

// A stop pressed at any look of a load, while the picture is read or while the source is made
// from it, keeps the source in use and the window's caption: each look is tried in turn, until
// the load ends before the look comes.
TEST_F(TFileProgressTest, EscapeAtAnyLookOfALoadKeepsThePreviousPicture) {
  const TSteppingClock Clock(ClockStepMicroseconds);
  LoadUniform(200, 150, Rgb(10, 20, 30));
  const std::string PreviousName = SourceFileName;
  const Integer PreviousWidth = SourceBitmap->GetWidth();
  const TColor PreviousPixel = PixelAt(SourceBitmap.get(), 50, 50);
  const std::string Caption = Form->GetCaption();
  const std::string Name = ResultsDir + "/Wide.bmp";
  {
    TBitmap Picture;
    Picture.SetPixelFormat(pf24bit);
    Picture.SetSize(3000, 2000);
    Picture.SaveToFile(Name);
  }
  const auto Remove = ScopeExit([&] { DeleteFile(Name); });
  Integer Stopped = 0;
  for (Integer At = 1;; ++At) {
    SCOPED_TRACE(At);
    // A far bound: the load has a few looks.
    ASSERT_LT(At, 10000);
    TEscapeAtLook Escape(At);
    TDialogAnswers Answers;
    Answers.FileName = Name;
    // From the menu: no build after it.
    Form->LoadPicture(Form->Sourcebitmap1);
    EXPECT_EQ(Busy, 0);
    EXPECT_EQ(Form->StatusPanel->GetCaption(), " Ready");
    EXPECT_EQ(Form->UpdateBtn->GetCaption(), "Update mosaic");
    if (!Escape.Pressed) break;
    ++Stopped;
    EXPECT_EQ(SourceFileName, PreviousName);
    EXPECT_EQ(SourceBitmap->GetWidth(), PreviousWidth);
    EXPECT_EQ(PixelAt(SourceBitmap.get(), 50, 50), PreviousPixel);
    EXPECT_EQ(Form->GetCaption(), Caption);
    EXPECT_TRUE(Answers.Messages.empty());
    AbortRequested = 0;
  }
  // The reading and the making of the source each had a look.
  EXPECT_GE(Stopped, 2);
  // Left alone, the same load replaces the source.
  EXPECT_EQ(SourceFileName, Name);
}

namespace {
// What a stopped load must leave as it was: the source, its preview, the movie's source frame and
// the caption.
struct TSourceInUse {
  explicit TSourceInUse(TForm1* AForm)
      : Form(AForm),
        Name(SourceFileName),
        Width(SourceBitmap->GetWidth()),
        Pixel(PixelAt(SourceBitmap.get(), 5, 5)),
        PreviewWidth(Form->Image2->GetBitmap()->GetWidth()),
        PreviewPixel(Form->Image2->GetBitmap()->Pixel(5, 5)),
        Frame(FileBytes(ResultsDir + "/VideoSource.bmp")),
        Caption(Form->GetCaption()) {}
  void ExpectKept() const {
    EXPECT_EQ(SourceFileName, Name);
    EXPECT_EQ(SourceBitmap->GetWidth(), Width);
    EXPECT_EQ(PixelAt(SourceBitmap.get(), 5, 5), Pixel);
    EXPECT_EQ(Form->Image2->GetBitmap()->GetWidth(), PreviewWidth);
    EXPECT_EQ(Form->Image2->GetBitmap()->Pixel(5, 5), PreviewPixel);
    EXPECT_EQ(FileBytes(ResultsDir + "/VideoSource.bmp"), Frame);
    EXPECT_EQ(Form->GetCaption(), Caption);
  }
  TForm1* Form;
  std::string Name;
  Integer Width;
  TColor Pixel;
  Integer PreviewWidth;
  TColor32 PreviewPixel;
  std::string Frame;
  std::string Caption;
};

// Escape at each look of the load of Name in turn, until the load ends before the look comes:
// every stop keeps what TSourceInUse holds. The number of loads stopped.
Integer StopsThroughALoad(TForm1* Form, const std::string& Name) {
  const TSourceInUse Before(Form);
  Integer Stopped = 0;
  for (Integer At = 1; At < 10000; ++At) {
    SCOPED_TRACE(At);
    TEscapeAtLook Escape(At);
    TDialogAnswers Answers;
    Answers.FileName = Name;
    Form->LoadPicture(Form->Sourcebitmap1);
    if (!Escape.Pressed) break;
    ++Stopped;
    Before.ExpectKept();
    AbortRequested = 0;
  }
  return Stopped;
}
}  // namespace

// The source is made with its multiplier a band of rows at a time, and its preview and the
// movie's frame before it replaces the one in use: a stop is heard all through, and keeps them
// all.
TEST_F(TFileProgressTest, AStopIsHeardThroughTheMultipliersStretchAndKeepsThePreviewAndTheFrame) {
  const TSteppingClock Clock(ClockStepMicroseconds);
  LoadUniform(200, 150, Rgb(10, 20, 30));
  const std::string Name = ResultsDir + "/Stretched.bmp";
  MakeBitmap(640, 480, [](Integer X, Integer Y) { return Rgb(X % 256, Y % 256, 7); })->SaveToFile(Name);
  const auto Remove = ScopeExit([&] { DeleteFile(Name); });
  const Integer Once = StopsThroughALoad(Form.get(), Name);
  LoadUniform(200, 150, Rgb(10, 20, 30));
  SetValueQuietly(Form->MultSpin, 8);
  const Integer EightTimes = StopsThroughALoad(Form.get(), Name);
  // The stretch makes 7 x 523 rows more, in bands of 64 that each read the clock once (a step of
  // 2 ms), and the queue runs every 20 ms of it: 5 looks more.
  EXPECT_GE(EightTimes, Once + 4) << Once;
  EXPECT_EQ(SourceBitmap->GetWidth(), 8 * (640 + 43));
}

namespace {
// A stop (a key, the window's close) given at the window's first look during the build.
struct TStopInTheBuild {
  explicit TStopInTheBuild(std::function<void()> AStop)
      : Stop(std::move(AStop)), Timer(LookingTimer(TNotifyEvent(this, &TStopInTheBuild::Look))) {}
  void Look(TObject*) {
    if (BuildRunning != 1 || Pressed) return;
    Pressed = true;
    Stop();
  }
  std::function<void()> Stop;
  bool Pressed = false;
  std::unique_ptr<TTimer> Timer;
};

bool SamePixels(TBitmap* A, TBitmap* B) {
  if (A->GetWidth() != B->GetWidth() || A->GetHeight() != B->GetHeight()) return false;
  for (Integer Y = 0; Y < A->GetHeight(); ++Y)
    for (Integer X = 0; X < A->GetWidth(); ++X)
      if (PixelAt(A, X, Y) != PixelAt(B, X, Y)) return false;
  return true;
}

// A picture of colour steps saved as Name for a build to load, removed when the guard goes.
auto SavedSteps(const std::string& Name, Integer Width, Integer Height) {
  MakeBitmap(Width, Height, [](Integer X, Integer Y) {
    return Rgb(X % 256, Y % 256, (X + Y) % 256);
  })->SaveToFile(Name);
  return ScopeExit([Name] { DeleteFile(Name); });
}

// Name loaded as the source through "Load picture", its dialog answered with it.
void LoadThroughTheButton(TForm1* Form, const std::string& Name) {
  TDialogAnswers Answers;
  Answers.FileName = Name;
  Form->LoadPicBtn->Click();
}
}  // namespace

// The build a load starts hears Escape as it hears Cancel, and the window's close (Alt+F4, which
// ends the program) too: it stops, and the result is not the whole one.
TEST_F(TFileProgressTest, EscapeOrTheWindowsCloseStopsTheBuildALoadStarts) {
  const TSteppingClock Clock(ClockStepMicroseconds);
  const std::string Name = ResultsDir + "/Build.bmp";
  const auto Remove = SavedSteps(Name, 800, 600);
  LoadThroughTheButton(Form.get(), Name);
  ASSERT_EQ(SourceFileName, Name);
  ASSERT_EQ(AbortRequested, 0);
  TBitmap Whole;
  Whole.Assign(ResultBitmap.get());
  const std::pair<const char*, std::function<void()>> Stops[] = {
      {"Escape", [] { Headless().KeyPress(VK_ESCAPE); }},
      // What the main window's close does (the test's form is not the program's main form).
      {"the window's close", [] { Application->Terminate(); }}};
  for (const auto& [How, Stop] : Stops) {
    SCOPED_TRACE(How);
    {
      TStopInTheBuild InTheBuild(Stop);
      LoadThroughTheButton(Form.get(), Name);
      ASSERT_TRUE(InTheBuild.Pressed);
    }
    EXPECT_EQ(AbortRequested, 1);
    EXPECT_FALSE(SamePixels(&Whole, ResultBitmap.get()));
    EXPECT_EQ(Form->StatusPanel->GetCaption(), " Ready");
    AbortRequested = 0;
    Application->ResetTerminated();
  }
}

// What a stopped build leaves: the cells drawn on show after Escape, but neither saved over the
// last automatic save nor shown by a window that is closing.
TEST_F(TFileProgressTest, AStoppedBuildIsNotSavedAndAClosingWindowShowsNothingMore) {
  const TSteppingClock Clock(ClockStepMicroseconds);
  const std::string Name = ResultsDir + "/Stopped.bmp";
  const auto Remove = SavedSteps(Name, 800, 600);
  LoadThroughTheButton(Form.get(), Name);
  ASSERT_EQ(SourceFileName, Name);
  Form->AutoSave->SetChecked(true);
  Form->CreateMosaic(Form->UpdateBtn);
  const std::string Saved = ResultsDir + "/Result.jpg";
  const std::string Whole = FileBytes(Saved);
  ASSERT_FALSE(Whole.empty());
  // The view's pixels, row after row.
  const auto ViewPixels = [&] {
    TBitmap32* View = Form->Image1->GetBitmap();
    std::vector<TColor32> Pixels;
    for (Integer Y = 0; Y < View->GetHeight(); ++Y)
      for (Integer X = 0; X < View->GetWidth(); ++X) Pixels.push_back(View->Pixel(X, Y));
    return Pixels;
  };
  const std::vector<TColor32> Shown = ViewPixels();
  {
    TStopInTheBuild InTheBuild([] { Headless().KeyPress(VK_ESCAPE); });
    Form->CreateMosaic(Form->UpdateBtn);
    ASSERT_TRUE(InTheBuild.Pressed);
  }
  EXPECT_EQ(AbortRequested, 1);
  EXPECT_EQ(FileBytes(Saved), Whole) << "the stopped build was saved over the last result";
  // The cells drawn before the stop are on show: the partial result, not the last whole one.
  EXPECT_NE(ViewPixels(), Shown);
  AbortRequested = 0;
  Form->AutoSave->SetChecked(false);
  Form->CreateMosaic(Form->UpdateBtn);
  const std::vector<TColor32> Before = ViewPixels();
  {
    TStopInTheBuild InTheBuild([] { Application->Terminate(); });
    Form->CreateMosaic(Form->UpdateBtn);
    ASSERT_TRUE(InTheBuild.Pressed);
  }
  EXPECT_TRUE(ViewPixels() == Before) << "a closing window showed the stopped result";
  AbortRequested = 0;
  Application->ResetTerminated();
}

// A stopped build's part result is held by the view only as large as the view shows it, sampled
// as the view samples a whole one: a whole copy of a large result is seconds of fresh memory on a
// busy machine, after the user asked to stop. A whole build is shown whole.
TEST_F(TFileProgressTest, AStoppedBuildIsHeldByTheViewAtTheSizeItIsShown) {
  const TSteppingClock Clock(ClockStepMicroseconds);
  const std::string Name = ResultsDir + "/Fitted.bmp";
  const auto Remove = SavedSteps(Name, 2400, 1800);
  LoadThroughTheButton(Form.get(), Name);
  ASSERT_EQ(SourceFileName, Name);
  TBitmap32* View = Form->Image1->GetBitmap();
  EXPECT_EQ(View->GetWidth(), ResultBitmap->GetWidth());
  EXPECT_EQ(View->GetHeight(), ResultBitmap->GetHeight());
  {
    TStopInTheBuild InTheBuild([] { Headless().KeyPress(VK_ESCAPE); });
    Form->CreateMosaic(Form->UpdateBtn);
    ASSERT_TRUE(InTheBuild.Pressed);
  }
  ASSERT_EQ(AbortRequested, 1);
  const TRect Shown = Form->Image1->CalcBitmapRectFor(ResultBitmap->GetWidth(), ResultBitmap->GetHeight());
  ASSERT_LT(Shown.Width(), ResultBitmap->GetWidth()) << "the result fits the view: nothing to show smaller";
  ASSERT_EQ(View->GetWidth(), Shown.Width());
  ASSERT_EQ(View->GetHeight(), Shown.Height());
  TBitmap32 Sampled;
  Sampled.SetResamplerClassName("TNearestResampler");
  Sampled.AssignScaled(ResultBitmap.get(), Shown.Width(), Shown.Height());
  Integer Different = 0;
  for (Integer Y = 0; Y < Shown.Height(); ++Y)
    for (Integer X = 0; X < Shown.Width(); ++X) Different += View->Pixel(X, Y) != Sampled.Pixel(X, Y);
  EXPECT_EQ(Different, 0) << "pixels not the part result's as the view samples it";
  AbortRequested = 0;
}

// The walk that removes the grid and blends the background over a large result lets messages
// through between bands of rows, as the cells do: Escape pressed there stops the build, where it
// waited for the end of the walk (half a second for a picture of 8000x8000).
TEST_F(TFileProgressTest, EscapeWhileTheBackgroundIsBlendedStopsTheBuild) {
  const TSteppingClock Clock(ClockStepMicroseconds);
  const std::string Name = ResultsDir + "/Blended.bmp";
  const auto Remove = SavedSteps(Name, 2400, 1800);
  ASSERT_TRUE(Form->Blending->GetChecked());
  ASSERT_FALSE(Form->GridShow->GetChecked());
  LoadThroughTheButton(Form.get(), Name);
  ASSERT_EQ(SourceFileName, Name);
  TBitmap Whole;
  Whole.Assign(ResultBitmap.get());
  {
    // The first look is the status's own, as the walk begins.
    TEscapeAtLook Escape(
        2, [&] { return Form->StatusPanel->GetCaption() == " " + VariableTexts[vtBlendingBackground]; });
    Form->CreateMosaic(Form->UpdateBtn);
    ASSERT_TRUE(Escape.Pressed) << "no look while the background was blended";
  }
  EXPECT_EQ(AbortRequested, 1);
  EXPECT_FALSE(SamePixels(&Whole, ResultBitmap.get()));
  EXPECT_EQ(Form->StatusPanel->GetCaption(), " Ready");
  AbortRequested = 0;
}

namespace {
// The phase a look finds the build in: the status the phase shows, or for the white grid, which
// shows none of its own, the whole square with its black outline whitened at the top and not yet
// at the bottom (its first band is not told from the end of the pattern).
std::string PhaseOf(TForm1* Form) {
  TBitmap* B = ResultBitmap.get();
  const Integer S = B->GetWidth();
  if (Form->WhiteGrid->GetChecked() && S > 0 && S == PatternSize && B->GetHeight() == S &&
      PixelAt(B, 0, 0) == clWhite && PixelAt(B, S - 1, S - 1) == clBlack)
    return "the white grid";
  return Form->StatusPanel->GetCaption();
}

// Keeps the phases the window's looks find during a build, each once, in the order they come;
// with Phase given, presses Escape at the first look that finds it (and Also holds), noting the
// clock then, and keeps only what comes after. The window looks as each phase shows its status,
// so that a phase which lets the queue run once, right then, hears the key there; and from a
// timer of its queue, for the looks within a phase.
struct TPhasesSeen {
  explicit TPhasesSeen(
      TForm1* AForm, std::string APhase = {}, std::function<bool()> AAlso = [] { return true; })
      : Form(AForm),
        Phase(std::move(APhase)),
        Also(std::move(AAlso)),
        StatusProc(AForm->StatusPanel->WindowProc),
        Timer(LookingTimer(TNotifyEvent(this, &TPhasesSeen::Look))) {
    Form->StatusPanel->WindowProc = TWndMethod(this, &TPhasesSeen::StatusMessage);
  }
  ~TPhasesSeen() { Form->StatusPanel->WindowProc = StatusProc; }
  TPhasesSeen(const TPhasesSeen&) = delete;
  TPhasesSeen& operator=(const TPhasesSeen&) = delete;
  void StatusMessage(TMessage& Message) {
    StatusProc(Message);
    if (Message.Msg == CM_TEXTCHANGED) Look(nullptr);
  }
  void Look(TObject*) {
    // The status the build ends with is no phase.
    const std::string Shown = PhaseOf(Form);
    if (BuildRunning != 1 || Shown == " " + VariableTexts[vtReady]) return;
    if (!Phase.empty() && !Pressed) {
      if (Shown != Phase || !Also()) return;
      Pressed = true;
      Headless().KeyPress(VK_ESCAPE);
      PressedAt = static_cast<Int64>(GetTickCount64());
    }
    if (Seen.empty() || Seen.back() != Shown) Seen.push_back(Shown);
  }
  // The clock's time from the press to now: the work done since, as the work drives the clock.
  Int64 SincePress() const { return static_cast<Int64>(GetTickCount64()) - PressedAt; }
  TForm1* Form;
  std::string Phase;
  std::function<bool()> Also;
  TWndMethod StatusProc;
  bool Pressed = false;
  Int64 PressedAt = 0;
  std::vector<std::string> Seen;
  std::unique_ptr<TTimer> Timer;
};

// A stop acts within this much of the clock: a second of the user's.
constexpr Int64 StopActsWithinMs = 1000;

// The pure white pixels of row Y of the result.
Integer WhiteInRow(Integer Y) {
  Integer White = 0;
  for (Integer X = 0; X < ResultBitmap->GetWidth(); ++X)
    White += PixelAt(ResultBitmap.get(), X, Y) == clWhite;
  return White;
}
}  // namespace

// Escape in any phase of the build ends the build there within a second of its work, for a mesh,
// for a pattern of cells and for tubes with a white grid and their shade alike: no later phase
// begins (each would walk the whole picture once more before it looked at the stop), and what was
// drawn stays on show.
TEST_F(TFileProgressTest, EscapeInEachPhaseOfTheBuildEndsTheBuildThere) {
  const TSteppingClock Clock(ClockStepMicroseconds);
  const std::string Name = ResultsDir + "/Phases.bmp";
  const auto Remove = SavedSteps(Name, 2400, 1800);
  ASSERT_TRUE(Form->Blending->GetChecked());
  LoadThroughTheButton(Form.get(), Name);
  ASSERT_EQ(SourceFileName, Name);
  const std::string Resizing = " " + VariableTexts[vtResizing],
                    Shading = " " + VariableTexts[vtCreatingShade];
  for (const Byte Type : {ptPinch, ptCircles, ptVerCylinder}) {
    SCOPED_TRACE(static_cast<Integer>(Type));
    const bool Tube = Type == ptVerCylinder;
    if (Tube) {
      // The tube as the user picks it, its grid white over the pattern's colours and its shade
      // on; the frame alone, so that the shade is the last phase.
      Form->PatternBox->SetItemIndex(Type);
      Form->PatternBox->OnChange(Form->PatternBox);
      Form->FrameOnly->SetChecked(true);
      Form->ApplyShade->SetChecked(true);
      Form->PatternColors->SetChecked(true);
      Form->WhiteGrid->SetChecked(true);
    } else {
      PatternType = Type;
    }
    std::vector<std::string> Phases;
    {
      TPhasesSeen Whole(Form.get());
      Form->CreateMosaic(Form->UpdateBtn);
      // The build's first text stands only until the generator names itself, at the first look
      // or not at all.
      std::copy_if(Whole.Seen.begin(), Whole.Seen.end(), std::back_inserter(Phases),
                   [](const std::string& S) { return S != " " + VariableTexts[vtCreatingGrid]; });
    }
    ASSERT_GE(Phases.size(), 3u) << "the pattern and the phases after it each looked at";
    if (Tube) {
      for (const std::string& Looked : {std::string("the white grid"), Resizing, Shading})
        EXPECT_EQ(std::count(Phases.begin(), Phases.end(), Looked), 1) << "no look in " << Looked;
    }
    for (std::size_t P = 0; P < Phases.size(); ++P) {
      SCOPED_TRACE(Phases[P]);
      {
        TPhasesSeen Stopped(Form.get(), Phases[P]);
        Form->CreateMosaic(Form->UpdateBtn);
        ASSERT_TRUE(Stopped.Pressed);
        EXPECT_LE(Stopped.SincePress(), StopActsWithinMs) << "work after the stop";
        for (std::size_t Later = P + 1; Later < Phases.size(); ++Later)
          EXPECT_EQ(std::count(Stopped.Seen.begin(), Stopped.Seen.end(), Phases[Later]), 0)
              << Phases[Later] << " began after the stop";
      }
      EXPECT_EQ(AbortRequested, 1);
      EXPECT_EQ(Form->StatusPanel->GetCaption(), " Ready");
      // What the phase drew stays: the square whitened from the top, the square not cut.
      const Integer S = PatternSize;
      if (Tube && (Phases[P] == "the white grid" || Phases[P] == Resizing)) {
        ASSERT_EQ(ResultBitmap->GetWidth(), S);
        ASSERT_EQ(ResultBitmap->GetHeight(), S);
        EXPECT_EQ(PixelAt(ResultBitmap.get(), 0, 0), clWhite);
        EXPECT_EQ(PixelAt(ResultBitmap.get(), S - 1, S - 1), Phases[P] == Resizing ? clWhite : clBlack);
      }
      AbortRequested = 0;
    }
    if (!Tube) continue;
    // Stopped part way down the shade: the rows above are shaded (near the edge no pixel stays
    // white), the rows below as the white grid left them.
    {
      TPhasesSeen Stopped(Form.get(), Shading, [&] { return Form->ProgressBar1->GetValue() > 0; });
      Form->CreateMosaic(Form->UpdateBtn);
      ASSERT_TRUE(Stopped.Pressed);
      EXPECT_LE(Stopped.SincePress(), StopActsWithinMs) << "work after the stop";
    }
    ASSERT_EQ(AbortRequested, 1);
    ASSERT_LT(ResultBitmap->GetHeight(), PatternSize) << "not cut";
    EXPECT_EQ(WhiteInRow(0), 0);
    EXPECT_GT(WhiteInRow(ResultBitmap->GetHeight() - 1), 0);
    AbortRequested = 0;
  }
}

namespace {
// The driven clock, which also notes the cells the colour fill probed (one pattern colour each)
// between two of its reads by the window's thread while the colours are matched: the window reads
// it each time its queue runs, for its timers.
class TCellsBetweenReads : public TSteppingClock {
 public:
  explicit TCellsBetweenReads(TForm1* AForm) : TSteppingClock(ClockStepMicroseconds), FForm(AForm) {}
  Int64 MonotonicNanoseconds() override {
    if (std::this_thread::get_id() == FOwner) {
      const bool InFill =
          BuildRunning == 1 && FForm->StatusPanel->GetCaption() == " " + VariableTexts[vtMatchingColors];
      // The count starts again with each fill, after its status shows, and ends at the first read
      // after it.
      if (FInFill && ColorCounter >= FBefore) Most = std::max(Most, ColorCounter - FBefore);
      Reads += InFill;
      FInFill = InFill;
      FBefore = ColorCounter;
    }
    return TSteppingClock::MonotonicNanoseconds();
  }
  Integer Most = 0, Reads = 0;

 private:
  TForm1* FForm;
  const std::thread::id FOwner = std::this_thread::get_id();
  bool FInFill = false;
  Integer FBefore = 0;
};
}  // namespace

// Where the white grid leaves the pattern's colours without a line, the colour fill finds one
// region for every cell, the whole picture each time: the window answers, and hears a stop, after
// every band of pixels found, as it does for cells of their share, not after a thousand cells.
TEST_F(TFileProgressTest, TheColourFillAnswersByThePixelsItFindsAsWellAsByItsCells) {
  const std::string Name = ResultsDir + "/OneRegion.bmp";
  const auto Remove = SavedSteps(Name, 400, 300);
  LoadThroughTheButton(Form.get(), Name);
  ASSERT_EQ(SourceFileName, Name);
  Form->PatternColors->SetChecked(true);
  Form->WhiteGrid->SetChecked(true);
  // The queue reads the clock only when there is a timer to look at.
  const auto Timer = LookingTimer(TNotifyEvent([](TObject*) {}));
  TCellsBetweenReads Clock(Form.get());
  Form->CreateMosaic(Form->UpdateBtn);
  const double Picture = static_cast<double>(ResultBitmap->GetWidth()) * ResultBitmap->GetHeight();
  ASSERT_GT(SeedCount, 100);
  ASSERT_GE(Clock.Reads, 1) << "no run of the queue while the colours were matched";
  // A cell's probe may be drawn a few cells ahead.
  EXPECT_LE(Clock.Most, static_cast<Integer>(PixelsPerBand / Picture) + 1 + 8)
      << "cells of " << Picture << " pixels each between two runs of the queue";
}

// The open dialog's preview of a picture is read aside, and the user's next key (an arrow held
// down the list, Escape, Enter) or click stops it: the preview stays empty, with no reason, and
// the input waits for the dialog.
TEST_F(TFileProgressTest, TheUsersNextKeyOrClickStopsTheOpenDialogsPreview) {
  const std::string Name = ResultsDir + "/Large.bmp";
  MakeBitmap(1200, 900, [](Integer X, Integer Y) { return Rgb(X % 256, Y % 256, 90); })->SaveToFile(Name);
  const auto Remove = ScopeExit([&] { DeleteFile(Name); });
  TbsOpenPictureDlgForm Dialog(nullptr, nullptr, false, nullptr, false);
  Dialog.LoadPreview(Name);
  ASSERT_EQ(Dialog.PreviewImage->GetPicture()->GetWidth(), 1200);
  const TPoint OnTheWindow = Form->StatusPanel->ClientToScreen(TPoint{5, 5});
  const std::function<void()> Presses[] = {[] { Headless().KeyPress(VK_DOWN); },
                                           [] { Headless().KeyPress(VK_ESCAPE); },
                                           [&] { ClickAt(OnTheWindow); }};
  for (const auto& Press : Presses) {
    Press();
    Dialog.LoadPreview(Name);
    EXPECT_EQ(Dialog.PreviewImage->GetPicture()->GetWidth(), 0);
    EXPECT_FALSE(Dialog.PreviewReason->GetVisible());
    MSG Msg;
    EXPECT_TRUE(PeekMessage(&Msg, nullptr, 0, 0, PM_NOREMOVE) &&
                (Msg.message == WM_KEYDOWN || Msg.message == WM_LBUTTONDOWN || Msg.message == WM_MOUSEMOVE));
    while (PeekMessage(&Msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE) ||
           PeekMessage(&Msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
  }
}

namespace {
// A noisy result, which the JPEG coder takes longest over, handed to the JPEG image the automatic
// save writes, at full quality.
struct TAutomaticSave {
  TAutomaticSave(Integer Width, Integer Height) {
    ResultBitmap->SetPixelFormat(pf24bit);
    ResultBitmap->SetSize(Width, Height);
    uint32_t Seed = 11;
    for (Integer Y = 0; Y < Height; ++Y)
      FillNoise(static_cast<Byte*>(ResultBitmap->GetScanLine(Y)), 3 * Width, Seed);
    ResultJpeg->SetCompressionQuality(100);
    WriteOldFile();
  }
  ~TAutomaticSave() {
    ResultJpeg->SetCompressionQuality(90);
    DeleteFile(Name);
  }
  void WriteOldFile() const { std::ofstream(Slashed(Name), std::ios::binary) << "the old file"; }
  // The build hands the result to the JPEG image before the save, and lets the window answer
  // between the two.
  void Prepare() const { ResultJpeg->Assign(ResultBitmap.get()); }
  static void Save(TForm1* Form) { Form->SaveAutomatically(); }
  const std::string Name = ResultsDir + "/Result.jpg";
};
}  // namespace

TEST_F(TFileProgressTest, ALongAutomaticSaveShowsItsProgressAndIsStoppedByCancelOrClose) {
  const TSteppingClock Clock(ClockStepMicroseconds);
  const TAutomaticSave Save(2400, 1650);
  const std::string& Name = Save.Name;
  const auto WriteOldFile = [&] { Save.WriteOldFile(); };
  const auto PrepareSave = [&] { Save.Prepare(); };
  const auto SaveAgain = [&] { Save.Save(Form.get()); };
  WriteOldFile();
  ShowPage(Form.get(), 0);
  PrepareSave();
  {
    TWindowWatch Watch(Form.get());
    Watch.ClickAnotherTab();
    SaveAgain();
    Watch.Look(nullptr);
    EXPECT_GE(Watch.Moves(), 3u);
    EXPECT_TRUE(Watch.Statuses.count(" Saving Result.jpg...")) << Watch.Statuses.size();
    EXPECT_GE(Watch.AnsweredAt, 0);
    EXPECT_LT(Watch.AnsweredAt - Watch.ActedAt, AnswersWithinMs);
    EXPECT_LT(Watch.LongestGap, AnswersWithinMs);
  }
  TBitmap Read;
  EXPECT_TRUE(LoadPictureFile(Name, &Read));
  EXPECT_EQ(Read.GetWidth(), 2400);
  EXPECT_EQ(Form->StatusPanel->GetCaption(), " Ready");
  EXPECT_EQ(Busy, 0);

  // Cancel, then the window's close (which ends the program): each stops the save, leaving the
  // old file and nothing beside it, and the stop holds for the build the save ends.
  const std::function<void()> Stops[] = {[&] {
                                           ClickAt(Form->UpdateBtn->ClientToScreen(TPoint{10, 10}));
                                         },
                                         [] { Application->Terminate(); }};
  for (const auto& Stop : Stops) {
    WriteOldFile();
    const std::set<std::string> Before = FolderNames(ResultsDir);
    PrepareSave();
    {
      TWindowWatch Watch(Form.get());
      Watch.Act = Stop;
      SaveAgain();
      EXPECT_TRUE(Watch.Acted);
    }
    EXPECT_EQ(FileBytes(Name), "the old file");
    EXPECT_EQ(FolderNames(ResultsDir), Before);
    EXPECT_EQ(AbortRequested == 1 || Application->GetTerminated(), true);
    EXPECT_EQ(Busy, 0);
    EXPECT_EQ(Form->UpdateBtn->GetCaption(), "Update mosaic");
    AbortRequested = 0;
    Application->ResetTerminated();
  }
}

// The same save on the real clock, as the user's program runs it: whether and when it shows itself
// depends on the machine, so only what holds on any machine is asked of it.
TEST_F(TFileProgressTest, OnTheRealClockAnAutomaticSaveEndsWholeAndTheWindowKeepsAnswering) {
  const TAutomaticSave Save(2400, 1650);
  ShowPage(Form.get(), 0);
  Save.Prepare();
  TWindowWatch Watch(Form.get());
  Watch.ClickAnotherTab();
  Watch.ActAbove = -1;  // at the first look, shown or not
  Save.Save(Form.get());
  Application->ProcessMessages();
  Watch.Look(nullptr);
  // A far bound: only a window that stopped answering crosses it.
  EXPECT_LT(Watch.LongestGap, AnswersWithinRealMs);
  EXPECT_TRUE(
      std::all_of(Watch.Gauge.begin(), Watch.Gauge.end(), [](Integer V) { return V >= 0 && V <= 100; }));
  if (Watch.Acted) {
    EXPECT_GE(Watch.AnsweredAt, 0);
  }
  TBitmap Read;
  EXPECT_TRUE(LoadPictureFile(Save.Name, &Read));
  EXPECT_EQ(Read.GetWidth(), 2400);
  EXPECT_EQ(Form->StatusPanel->GetCaption(), " Ready");
  EXPECT_EQ(Form->ProgressBar1->GetValue(), 0);
  EXPECT_EQ(Busy, 0);
}

TEST_F(TFileProgressTest, ReadingTheSourceAgainForAMovieSizeCanBeStopped) {
  const TSteppingClock Clock(ClockStepMicroseconds);
  const TSlowMetafile Slow;
  {
    TDialogAnswers Answers;
    Answers.FileName = Slow.Name;
    // From the menu: no build after it.
    Form->LoadPicture(Form->Sourcebitmap1);
    ASSERT_EQ(SourceFileName, Slow.Name);
  }
  const std::string Frame = ResultsDir + "/VideoSource.bmp";
  const std::string FrameBefore = FileBytes(Frame);
  ASSERT_FALSE(FrameBefore.empty());
  // Another movie size makes the source's frame again from its file.
  TWindowWatch Watch(Form.get());
  Watch.Act = [] { Headless().KeyPress(VK_ESCAPE); };
  Watch.ActAbove = -1;
  Form->VideoSizeBox->SetItemIndex(1);
  Form->ChangeVideoSize(Form->VideoSizeBox);
  Watch.Look(nullptr);
  EXPECT_TRUE(Watch.Acted);
  EXPECT_LT(Watch.LongestGap, AnswersWithinMs);
  // Stopped: the frame is the one there was.
  EXPECT_EQ(FileBytes(Frame), FrameBefore);
  EXPECT_EQ(Busy, 0);
}

namespace {
// Closes the window (which stops file work) at its first look while file work runs: the dialog
// before the work, run by the same queue, is left alone.
struct TStopDuringFileWork {
  TStopDuringFileWork() : Timer(LookingTimer(TNotifyEvent(this, &TStopDuringFileWork::Look))) {}
  ~TStopDuringFileWork() { Application->ResetTerminated(); }
  void Look(TObject*) {
    if (Busy != 1 || Stopped) return;
    Stopped = true;
    Application->Terminate();
  }
  std::unique_ptr<TTimer> Timer;
  bool Stopped = false;
};
}  // namespace

TEST_F(TFileProgressTest, TheMovieSaveAndTheTextAndVideoSourceLoadsAreFileWorkThatStops) {
  const TSteppingClock Clock(ClockStepMicroseconds);
  // The movie's save: stopped, the old file stays and the status bar says it was not saved.
  std::ofstream(Slashed(TempMovieName), std::ios::binary) << std::string(192 << 20, 'm');
  const std::string Name = ResultsDir + "/Movie.avi";
  std::ofstream(Slashed(Name), std::ios::binary) << "the old movie";
  const std::set<std::string> Before = FolderNames(ResultsDir);
  {
    const TStopDuringFileWork Stop;
    TDialogAnswers Answers;
    Answers.FileName = Name;
    EXPECT_THROW(Form->SaveVideoFile(Form->Savevideo1), EAbort);
    EXPECT_TRUE(Stop.Stopped);
  }
  // Compared whole but not printed: the movie is large.
  EXPECT_TRUE(FileBytes(Name) == "the old movie");
  EXPECT_EQ(FolderNames(ResultsDir), Before);
  EXPECT_EQ(Form->StatusPanel->GetCaption(), " The file was not saved.");
  EXPECT_EQ(Busy, 0);
  DeleteFile(TempMovieName);
  DeleteFile(Name);

  // The source's loads in text and video mode: stopped, the source in use stays.
  LoadUniform(200, 150, Rgb(10, 20, 30));
  const std::string PreviousName = SourceFileName;
  TBitmap Large;
  Large.SetPixelFormat(pf24bit);
  Large.SetSize(3000, 2000);
  for (const char* Own : {"/TextOut.bmp", "/VideoSource.bmp"}) {
    SCOPED_TRACE(Own);
    Large.SaveToFile(ResultsDir + Own);
    const bool Text = std::string(Own) == "/TextOut.bmp";
    TextMode = Text ? 1 : 0;
    VideoMode = Text ? 0 : 1;
    const auto Back = ScopeExit([] { TextMode = VideoMode = 0; });
    // No dialog comes first: the window is closed before, and the read stops at its first report.
    Application->Terminate();
    const auto Reopened = ScopeExit([] { Application->ResetTerminated(); });
    EXPECT_THROW(Form->LoadPicture(Form->LoadPicBtn), EAbort);
    EXPECT_EQ(SourceFileName, PreviousName);
    EXPECT_EQ(Busy, 0);
  }
}
