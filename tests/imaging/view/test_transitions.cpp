// The transition engine on a view: creation through the view's events, timing curves under a
// fake clock, the end of a run, stops by the view; and the frames of the built-in transitions
// and the pan-zoom, worked out by hand from their formulas.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "TransitionTestSupport.h"
#include "imaging/core/ieprocbase.h"
#include "platform/gdi/dc/Painting.h"
#include "platform/user/WindowPaint.h"

namespace {

using TPixelRule = std::function<TIERGBTriple(Integer X, Integer Y)>;

::testing::AssertionResult FrameIs(TBitmap& Frame, Integer W, Integer H, const TPixelRule& Expected) {
  // Compares row by row and stops at the first differing pixel, whose place and colours go into
  // the failure text. The bitmap's own size is not compared, so W and H must lie within the frame.
  for (Integer Y = 0; Y < H; ++Y)
    for (Integer X = 0; X < W; ++X) {
      const TIERGBTriple P = PixelOf(Frame, X, Y), E = Expected(X, Y);
      if (!(P == E))
        return ::testing::AssertionFailure()
               << "(" << X << "," << Y << ") is " << +P.rgbtBlue << "/" << +P.rgbtGreen << "/" << +P.rgbtRed
               << ", expected " << +E.rgbtBlue << "/" << +E.rgbtGreen << "/" << +E.rgbtRed;
    }
  return ::testing::AssertionSuccess();
}

// The rule keeps a reference to the bitmap and reads it only when called, so the bitmap must
// outlive the rule. Pixel (X, Y) is expected to come from (X + DX, Y + DY).
TPixelRule FromSource(TBitmap& Source, Integer DX = 0, Integer DY = 0) {
  return [&Source, DX, DY](Integer X, Integer Y) { return PixelOf(Source, X + DX, Y + DY); };
}

// Reads what the window really shows, not one of the engine's bitmaps, which proves that a frame
// reached the screen. The DC borrowed by GetDC has to be given back on each call.
COLORREF ViewWindowPixel(TZezudIdView& View, Integer X, Integer Y) {
  HDC DC = GetDC(View.GetHandle());
  const COLORREF C = GetPixel(DC, X, Y);
  ReleaseDC(View.GetHandle(), DC);
  return C;
}

// A triple lists blue first while a COLORREF has red in its low byte, so the channels go through
// RGB by name: {0x30, 0xA0, 0xF0} becomes 0x30A0F0.
COLORREF TripleAsColor(TIERGBTriple P) {
  return RGB(P.rgbtRed, P.rgbtGreen, P.rgbtBlue);
}

// Records what the view's transition events report.
struct TTransitionEventLog {
  struct TPaint {
    // Kept to tell which of the engine's bitmaps was painted. Its contents must not be read later,
    // because the engine shrinks its bitmaps to 1 x 1 when a run stops.
    TBitmap* Bitmap;
    Integer Step;
    COLORREF Pixel;  // the painted bitmap's pixel (0, 0) at the time of the call
  };
  std::vector<Integer> Steps;
  std::vector<TPaint> Paints;
  Integer Stops = 0;
  TObject* LastSender = nullptr;

  void Step(TObject* Sender, Integer S) {
    LastSender = Sender;
    Steps.push_back(S);
  }
  // The pixel is read here, inside the event, while the bitmap still holds the frame being
  // reported.
  void Paint(TObject* Sender, TBitmap* Bitmap, TIETransitionEffects*, Integer S) {
    LastSender = Sender;
    Paints.push_back({Bitmap, S, TripleAsColor(PixelOf(*Bitmap, 0, 0))});
  }
  void Stop(TObject* Sender) {
    LastSender = Sender;
    ++Stops;
  }
  // The three events hold the address of this log, so it has to stay alive while the view can
  // still fire them.
  void Attach(TZezudIdView& View) {
    View.SetOnTransitionStep(TIETransitionStepEvent(this, &TTransitionEventLog::Step));
    View.SetOnTransitionPaint(TIEOnTransitionPaint(this, &TTransitionEventLog::Paint));
    View.SetOnTransitionStop(TNotifyEvent(this, &TTransitionEventLog::Stop));
  }
};

// ---- The engine ----

TEST_F(TransitionTest, TheFirstTransitionEventMakesAnIdleEngineThatStopIgnores) {
  EXPECT_FALSE(View.GetOnTransitionStop());
  EXPECT_FALSE(View.GetOnTransitionPaint());
  EXPECT_EQ(View.FTransition, nullptr);
  TTransitionEventLog Log;
  View.SetOnTransitionStop(TNotifyEvent(&Log, &TTransitionEventLog::Stop));
  ASSERT_NE(View.FTransition, nullptr);
  EXPECT_TRUE(View.GetOnTransitionStop());
  EXPECT_FALSE(View.GetOnTransitionStep());
  TIETransitionEffects& E = *View.FTransition;
  EXPECT_FALSE(E.Running);
  EXPECT_EQ(E.TransitionNumber, 0);
  EXPECT_EQ(E.Duration, 1000);
  EXPECT_EQ(E.Timing, 0);
  EXPECT_FALSE(E.UpdateOnStop);
  EXPECT_FALSE(E.Timer->GetEnabled());
  EXPECT_EQ(E.Timer->GetInterval(), 1u);
  // Between runs the engine holds only 1 x 1 bitmaps of 24 bits, so an idle engine costs almost no
  // picture memory.
  for (TBitmap* B : {E.PrevBitmap.get(), E.NextBitmap.get(), E.CurrentBitmap.get()}) {
    EXPECT_EQ(B->GetWidth(), 1);
    EXPECT_EQ(B->GetHeight(), 1);
    EXPECT_EQ(B->GetPixelFormat(), pf24bit);
  }
  // Neither a stop nor a stray timer tick may touch an idle engine: no stop event, no frame
  // counted and no update of the view.
  const Integer Updates = View.Updates;
  E.Stop();
  E.TimerStep(nullptr);
  EXPECT_EQ(Log.Stops, 0);
  EXPECT_EQ(E.FrameCount, 0);
  EXPECT_EQ(View.Updates, Updates);
  // A second setter keeps the same engine.
  TIETransitionEffects* Engine = View.FTransition.get();
  // Replacing the engine here would lose the stop handler set before, and any run in progress with
  // it.
  View.SetOnTransitionStep(TIETransitionStepEvent(&Log, &TTransitionEventLog::Step));
  EXPECT_EQ(View.FTransition.get(), Engine);
}

// A tick draws the step left by the tick before and only then works out the next step from the
// clock. So a run whose 20 ms are long past at its first tick still draws frame 0 before it ends.
TEST_F(TransitionTest, ARunAlreadyOverPaintsFrameZeroThenTheNextPictureAndStopsOnce) {
  auto Prev = TransitionPicture(40, 30, 1), Next = TransitionPicture(40, 30, 2);
  TTransitionEventLog Log;
  Log.Attach(View);
  TIETransitionEffects& E =
      RunTransition(View, *Prev, *Next, {.Number = 1, .Duration = 20, .UpdateOnStop = true});
  // A run holds one paint lock on the view from its start, and the stop must release it, or the
  // count would stay above zero.
  EXPECT_EQ(View.GetPaintLock(), 1);
  const Integer Updates = View.Updates;
  Time.Clock.Advance(50);
  E.TimerStep(nullptr);
  ASSERT_EQ(Log.Paints.size(), 2u);
  // The closing picture raises a paint event with step 1024 but no step event, so the step log has
  // one entry fewer than the paint log.
  EXPECT_EQ(Log.Steps, std::vector<Integer>{0});
  EXPECT_EQ(Log.Paints[0].Bitmap, E.CurrentBitmap.get());
  EXPECT_EQ(Log.Paints[0].Step, 0);
  EXPECT_EQ(Log.Paints[0].Pixel, TripleAsColor(PixelOf(*Prev, 0, 0)));
  EXPECT_EQ(Log.Paints[1].Bitmap, E.NextBitmap.get());
  EXPECT_EQ(Log.Paints[1].Step, 1024);
  // This relies on the pixel saved during the event, as the next bitmap is down to 1 x 1 by now.
  EXPECT_EQ(Log.Paints[1].Pixel, TripleAsColor(PixelOf(*Next, 0, 0)));
  EXPECT_EQ(Log.Stops, 1);
  EXPECT_EQ(Log.LastSender, &View);
  EXPECT_FALSE(E.Running);
  EXPECT_FALSE(E.Timer->GetEnabled());
  EXPECT_EQ(E.FrameCount, 1);
  EXPECT_EQ(E.CurrentBitmap->GetWidth(), 1);
  EXPECT_EQ(E.NextBitmap->GetHeight(), 1);
  EXPECT_EQ(View.GetPaintLock(), 0);
  EXPECT_GT(View.Updates, Updates);
  // The step still follows the clock after the stop (linear, clamped).
  EXPECT_EQ(E.StepValue, 1024);
  // A late tick after the end must not raise the stop event a second time.
  E.TimerStep(nullptr);
  EXPECT_EQ(Log.Stops, 1);
}

TEST_F(TransitionTest, WithoutUpdateOnStopTheLastDrawnFrameStaysOnTheView) {
  auto Prev = TransitionPicture(40, 30, 1), Next = TransitionPicture(40, 30, 2);
  TTransitionEventLog Log;
  Log.Attach(View);
  // UpdateOnStop is left out here, so the end of the run neither paints the next picture nor
  // updates the view.
  TIETransitionEffects& E = RunTransition(View, *Prev, *Next, {.Number = 1, .Duration = 1000});
  const Integer Updates = View.Updates;
  Time.Clock.Advance(500);
  E.TimerStep(nullptr);  // frame 0, step 512 next
  EXPECT_EQ(E.StepValue, 512);
  // The clock now stands at the full 1000 ms. The tick draws the pending step 512 and then finds
  // the run over, so step 1024 is never drawn.
  Time.Clock.Advance(500);
  E.TimerStep(nullptr);  // frame 512, then the end
  ASSERT_EQ(Log.Paints.size(), 2u);
  EXPECT_EQ(Log.Paints[1].Step, 512);
  EXPECT_EQ(Log.Stops, 1);
  EXPECT_EQ(View.Updates, Updates);
  // The first, an inner and the last pixel of the 40 x 30 frame are sampled. At step 512 both
  // weights are 512, and (P x 512 + N x 512) >> 10 equals (P + N) >> 1.
  for (const auto& [X, Y] : {std::pair{0, 0}, std::pair{17, 9}, std::pair{39, 29}}) {
    const TIERGBTriple P = PixelOf(*Prev, X, Y), N = PixelOf(*Next, X, Y);
    const TIERGBTriple Half{static_cast<Byte>((P.rgbtBlue + N.rgbtBlue) >> 1),
                            static_cast<Byte>((P.rgbtGreen + N.rgbtGreen) >> 1),
                            static_cast<Byte>((P.rgbtRed + N.rgbtRed) >> 1)};
    EXPECT_EQ(ViewWindowPixel(View, X, Y), TripleAsColor(Half)) << X << "," << Y;
  }
}

// UpdateOnStop is set, yet only the frame of step 0 is painted. The end of a pan-zoom leaves its
// own last frame in place.
TEST_F(TransitionTest, PanZoomNeverPaintsTheNextPictureAtTheEnd) {
  auto Prev = TransitionPicture(40, 30, 1), Next = TransitionPicture(40, 30, 2);
  TIEBitmap Source(80, 60, ie24RGB);
  for (Integer Y = 0; Y < 60; ++Y)
    for (Integer X = 0; X < 80; ++X) Source.SetPixel24(X, Y, TIERGBTriple{0x20, 0x40, 0x60});
  TTransitionEventLog Log;
  Log.Attach(View);
  TIETransitionEffects& E = RunTransition(View, *Prev, *Next,
                                          {.Number = 213,
                                           .Duration = 10,
                                           .UpdateOnStop = true,
                                           .PanZoomSource = &Source,
                                           .PanZoomFrom = {0, 0, 40, 30},
                                           .PanZoomTo = {0, 0, 80, 60}});
  Time.Clock.Advance(10);
  E.TimerStep(nullptr);
  ASSERT_EQ(Log.Paints.size(), 1u);
  EXPECT_EQ(Log.Paints[0].Bitmap, E.CurrentBitmap.get());
  EXPECT_EQ(Log.Stops, 1);
  // The source triple {0x20, 0x40, 0x60} is blue, green, red, so RGB takes the same bytes in
  // reverse.
  EXPECT_EQ(Log.Paints[0].Pixel, RGB(0x60, 0x40, 0x20));
}

// Step after a tick at Elapsed ms of a Duration ms run, for each curve.
TEST_F(TransitionTest, TheTimingCurvesGiveTheirSteps) {
  // Steps are truncated: 999 ms on the linear curve is 1022.98 and gives 1022. On curve 2, 5 ms
  // gives ln 0.05 + 2.718, which is below zero and is held at 0, while 990 ms gives about 1026 and
  // is held at 1024.
  struct TCase {
    Byte Timing;
    Integer Elapsed;
    Integer Step;
  } Cases[] = {
      {0, 0, 0},      {0, 500, 512},  {0, 999, 1022}, {0, 250, 256},
      {1, 0, 6},      {1, 500, 82},   {1, 999, 998},  // e^(5t - 2.718) / 10 x 1024
      {2, 0, 0},      {2, 5, 0},      {2, 100, 556},  {2, 500, 886},
      {2, 900, 1006}, {2, 990, 1024},  // (ln 10t + 2.718) / 5
      {3, 500, 77},                    // an unknown curve leaves the step alone
  };
  auto Prev = TransitionPicture(8, 8, 1), Next = TransitionPicture(8, 8, 2);
  for (const TCase& C : Cases) {
    TIETransitionEffects& E =
        RunTransition(View, *Prev, *Next, {.Number = 1, .Duration = 1000, .Timing = C.Timing});
    // A value that none of the listed curves gives at these times, so a step that was not written
    // can be told from one that was.
    E.StepValue = 77;
    Time.Clock.Advance(C.Elapsed);
    E.TimerStep(nullptr);
    EXPECT_EQ(E.StepValue, C.Step) << "timing " << +C.Timing << " at " << C.Elapsed;
    // These runs last 1000 ms and are not over after one tick, so each is stopped before the same
    // engine starts the next.
    E.Stop();
  }
}

// The clock does not move here. A length of zero or less counts as already over, and the step goes
// straight to 1024 instead of coming from a division by the duration.
TEST_F(TransitionTest, ADurationOfZeroOrLessEndsAtTheFirstTick) {
  auto Prev = TransitionPicture(8, 8, 1), Next = TransitionPicture(8, 8, 2);
  TTransitionEventLog Log;
  Log.Attach(View);
  for (Integer Duration : {0, -5}) {
    TIETransitionEffects& E = RunTransition(View, *Prev, *Next, {.Number = 1, .Duration = Duration});
    E.TimerStep(nullptr);
    EXPECT_FALSE(E.Running) << Duration;
    EXPECT_EQ(E.StepValue, 1024) << Duration;
  }
  // One stop for each of the two durations, since the log is shared by both runs.
  EXPECT_EQ(Log.Stops, 2);
}

TEST(TransitionClock, ARunAcrossTheWrapOfTheTickCounterEndsOnTime) {
  // The run starts 100 ms before the 32-bit tick counter wraps to zero. The fixture is not used
  // because the clock needs this starting value before the view exists.
  TFakeClockInstalled Time(0x100000000ULL - 100);
  TViewOnForm<TTransitionView> OnForm;
  auto Prev = TransitionPicture(8, 8, 1), Next = TransitionPicture(8, 8, 2);
  TTransitionEventLog Log;
  Log.Attach(*OnForm.View);
  TIETransitionEffects& E = RunTransition(*OnForm.View, *Prev, *Next, {.Number = 1, .Duration = 300});
  // Confirms that the start was taken before the wrap; otherwise the rest would test nothing
  // special.
  EXPECT_GT(E.StartTick, 0xFFFFFF00u);
  // The counter now reads 100, less than the start tick, but the unsigned difference is still 200
  // ms. The step is 200 x 1024 / 300 = 682.67, truncated to 682.
  Time.Clock.Advance(200);
  E.TimerStep(nullptr);
  EXPECT_TRUE(E.Running);
  EXPECT_EQ(E.StepValue, 682);
  // At 299 ms the run must go on, and one more millisecond ends it: the run is over as soon as the
  // elapsed time equals the duration.
  Time.Clock.Advance(99);
  E.TimerStep(nullptr);
  EXPECT_TRUE(E.Running);
  Time.Clock.Advance(1);
  E.TimerStep(nullptr);
  EXPECT_FALSE(E.Running);
  EXPECT_EQ(Log.Stops, 1);
}

TEST_F(TransitionTest, TheTimerDrivesARunThroughTheMessageLoopUntilItsDurationIsUp) {
  auto Prev = TransitionPicture(30, 20, 1), Next = TransitionPicture(30, 20, 2);
  TTransitionEventLog Log;
  Log.Attach(View);
  TIETransitionEffects& E =
      RunTransition(View, *Prev, *Next, {.Number = 1, .Duration = 200, .UpdateOnStop = true});
  Integer Elapsed = 0;
  // Here the real timer messages drive the run, while the fake clock decides how far it has come.
  // The bound of 1000 ms turns a run that never ends into a failed test instead of a hang.
  while (Log.Stops == 0 && Elapsed < 1000) {
    Time.Clock.Advance(20);
    Elapsed += 20;
    Application->ProcessMessages();
  }
  EXPECT_EQ(Log.Stops, 1);
  EXPECT_GE(Elapsed, 200);
  // Allows two extra passes of 20 ms, since the message for a tick may be handled one pass late.
  EXPECT_LE(Elapsed, 240);
  // About ten passes fit into 200 ms, each worth some 102 steps. Only five frames are asked for,
  // so a few missed timer messages do not fail the test.
  ASSERT_GE(Log.Steps.size(), 5u);
  EXPECT_EQ(Log.Steps.front(), 0);
  for (std::size_t I = 1; I < Log.Steps.size(); ++I) EXPECT_GT(Log.Steps[I], Log.Steps[I - 1]);
  // Each frame is reported after its step, with the same step; the next picture comes last.
  ASSERT_EQ(Log.Paints.size(), Log.Steps.size() + 1);
  for (std::size_t I = 0; I < Log.Steps.size(); ++I) EXPECT_EQ(Log.Paints[I].Step, Log.Steps[I]);
  EXPECT_EQ(Log.Paints.back().Step, 1024);
  EXPECT_EQ(E.FrameCount, static_cast<Integer>(Log.Steps.size()));
  // Nothing more once stopped.
  Time.Clock.Advance(100);
  Application->ProcessMessages();
  EXPECT_EQ(Log.Stops, 1);
  EXPECT_EQ(E.FrameCount, static_cast<Integer>(Log.Steps.size()));
}

// A new size or a blanked view makes the running frames useless, so the view itself ends the run,
// with the usual stop event and release of the paint lock.
TEST_F(TransitionTest, ResizingOrBlankingTheViewStopsARun) {
  auto Prev = TransitionPicture(30, 20, 1), Next = TransitionPicture(30, 20, 2);
  TTransitionEventLog Log;
  Log.Attach(View);
  TIETransitionEffects& E = RunTransition(View, *Prev, *Next, {.Number = 5});
  View.SetBounds(0, 0, 120, 90);
  Application->ProcessMessages();
  EXPECT_FALSE(E.Running);
  EXPECT_EQ(Log.Stops, 1);
  EXPECT_EQ(View.GetPaintLock(), 0);
  // The reference to the engine taken above stays good, because the view keeps one engine for all
  // its runs.
  RunTransition(View, *Prev, *Next, {.Number = 5});
  View.Blank();
  EXPECT_FALSE(E.Running);
  EXPECT_EQ(Log.Stops, 2);
  // A view freed in the middle of a run takes its engine and timer with it.
  RunTransition(View, *Prev, *Next, {.Number = 7});
}

// The engine has to look again at whether it is running after the step event. The handler's stop
// has already shrunk the bitmaps, so drawing or painting the frame would work on 1 x 1 pictures.
TEST_F(TransitionTest, AStepHandlerThatStopsTheRunGetsNoFrameDrawn) {
  auto Prev = TransitionPicture(30, 20, 1), Next = TransitionPicture(30, 20, 2);
  struct TStopper {
    TIETransitionEffects* E;
    Integer Paints = 0;
    void Step(TObject*, Integer) { E->Stop(); }
    void Paint(TObject*, TBitmap*, TIETransitionEffects*, Integer) { ++Paints; }
  } Stopper{View.TransitionEngine()};
  View.SetOnTransitionStep(TIETransitionStepEvent(&Stopper, &TStopper::Step));
  View.SetOnTransitionPaint(TIEOnTransitionPaint(&Stopper, &TStopper::Paint));
  // One number from each of several drawing methods: a fade, a push, random points and 213. None
  // may raise a paint event after the handler's stop.
  for (Byte Number : {1, 17, 25, 213}) {
    TIETransitionEffects& E = RunTransition(View, *Prev, *Next, {.Number = Number});
    E.StepValue = 512;
    E.TimerStep(nullptr);
    EXPECT_FALSE(E.Running);
  }
  EXPECT_EQ(Stopper.Paints, 0);
}

// These transitions work directly on pixel rows, so bitmaps of unequal size must make them give up
// instead of reading past the end of a row. The current frame starts as the previous picture and
// therefore stays as it was.
TEST_F(TransitionTest, RowKindsDrawNothingOnBitmapsChangedBehindTheEngine) {
  auto Prev = TransitionPicture(30, 20, 1), Next = TransitionPicture(30, 20, 2);
  for (Byte Number : {1, 2, 17, 21, 25, 26}) {
    TIETransitionEffects& E = RunTransition(View, *Prev, *Next, {.Number = Number});
    E.NextBitmap->SetSize(3, 3);  // its rows are gone
    FrameAt(E, 700);
    EXPECT_TRUE(FrameIs(*E.CurrentBitmap, 30, 20, FromSource(*Prev))) << +Number;
    E.Stop();
  }
}

TEST_F(TransitionTest, ATableRowWithoutProcedureKeepsThePreviousFrameAndStepZeroRestarts) {
  auto Prev = TransitionPicture(30, 20, 1), Next = TransitionPicture(30, 20, 2);
  TIETransitionEffects& E = RunTransition(View, *Prev, *Next, {.Number = 100});
  // White appears in neither result to be told apart, so an untouched frame can be distinguished
  // from a copy of the previous picture.
  E.CurrentBitmap->GetCanvas()->GetBrush()->SetColor(clWhite);
  E.CurrentBitmap->GetCanvas()->FillRect(TRect{0, 0, 30, 20});
  auto White = [](Integer, Integer) { return TIERGBTriple{255, 255, 255}; };
  Integer Row = 30;  // the first table row still without a procedure, if any
  while (Row < IETransitionCount && ExtraTransitionTable[Row].Proc != nullptr) ++Row;
  // Transition numbers count from 1 and table rows from 0, hence Row + 1. If every row from 30 on
  // has a procedure, this part is skipped.
  if (Row < IETransitionCount) E.DrawExtraTransition(Row + 1, 600);
  E.DrawExtraTransition(0, 600);    // no such row
  E.DrawExtraTransition(215, 600);  // nor this
  EXPECT_TRUE(FrameIs(*E.CurrentBitmap, 30, 20, White));
  // Step 0 copies the previous picture over whatever the frame held, so a run can be restarted on
  // a used frame.
  E.DrawExtraTransition(100, 0);
  EXPECT_TRUE(FrameIs(*E.CurrentBitmap, 30, 20, FromSource(*Prev)));
}

TEST(TransitionTable, TheTableNamesItsRowsAndFamilies) {
  std::set<std::string> Names;
  // A set drops duplicates, so its size equals the number of rows only if each name occurs once.
  for (const TEffect& Row : ExtraTransitionTable) Names.insert(Row.Name);
  EXPECT_EQ(Names.size(), 214u);
  struct TCase {
    Integer Number;
    const char* Name;
    Integer Flags;
  } Cases[] = {{1, "Cross Fade", 256},
               {4, "Fade Out then In", 0},
               {26, "Random Boxes", 270},
               {30, "Expand In to Center", 12},
               {31, "Expand from Left", 12},
               {133, "Wipe diagonal from Top Left", 260},
               {186, "Page Flip", 0},
               {213, "6 Pointed Star Wipe In and Out", 262},
               {214, "Explosion Wipe In and Out", 262}};
  for (const TCase& C : Cases) {
    EXPECT_STREQ(ExtraTransitionTable[C.Number - 1].Name, C.Name);
    EXPECT_EQ(ExtraTransitionTable[C.Number - 1].Flags, C.Flags) << C.Name;
  }
  // The first 30 rows carry names and flags only. Their frames are drawn by the engine itself, as
  // the tests below show, so a procedure is not expected there.
  for (Integer I = 0; I < 30; ++I) EXPECT_EQ(ExtraTransitionTable[I].Proc, nullptr);
}

// ---- Built-in frames ----

class BuiltinFrames : public TransitionTest {
 protected:
  // May be called several times in one test: each call makes new pictures and begins another run
  // on the same view and engine. Prev and Next serve as the reference for the expected pixels.
  void Start(Byte Number, Integer W = 200, Integer H = 100) {
    Prev = TransitionPicture(W, H, 1);
    Next = TransitionPicture(W, H, 2);
    E = &RunTransition(View, *Prev, *Next, {.Number = Number});
    Width = W;
    Height = H;
  }
  TBitmap& Current() { return *E->CurrentBitmap; }
  ::testing::AssertionResult Shows(const TPixelRule& Rule) { return FrameIs(Current(), Width, Height, Rule); }
  // The pictures are looked up through the fixture at each call, so a rule belongs to the latest
  // Start and should be used before the next one.
  TPixelRule Split(std::function<bool(Integer X, Integer Y)> IsNext) {
    return [this, IsNext](Integer X, Integer Y) {
      return IsNext(X, Y) ? PixelOf(*Next, X, Y) : PixelOf(*Prev, X, Y);
    };
  }

  std::unique_ptr<TBitmap> Prev, Next;
  TIETransitionEffects* E = nullptr;
  Integer Width = 0, Height = 0;
};

// The weights must add up to 1024, which the shift by 10 divides out, rounding down. For A = 10, B
// = 20 and weights 724 and 300: 13240 >> 10 = 12.
Byte TransitionMix(Byte A, Byte B, Integer WeightA, Integer WeightB) {
  return static_cast<Byte>((A * WeightA + B * WeightB) >> 10);
}

TEST_F(BuiltinFrames, CrossFadeMixesEveryByte) {
  Start(1);
  // The ends matter as much as the middle: weight 0 and weight 1024 must give back the two
  // pictures without a rounding loss.
  for (Integer S : {0, 300, 512, 1024}) {
    FrameAt(*E, S);
    EXPECT_TRUE(Shows([&](Integer X, Integer Y) {
      const TIERGBTriple P = PixelOf(*Prev, X, Y), N = PixelOf(*Next, X, Y);
      return TIERGBTriple{TransitionMix(P.rgbtBlue, N.rgbtBlue, 1024 - S, S),
                          TransitionMix(P.rgbtGreen, N.rgbtGreen, 1024 - S, S),
                          TransitionMix(P.rgbtRed, N.rgbtRed, 1024 - S, S)};
    })) << S;
  }
}

TEST_F(BuiltinFrames, FadesGoThroughTheViewsBackground) {
  View.SetBackground(0x30A0F0);  // red F0, green A0, blue 30
  const TIERGBTriple Back{0x30, 0xA0, 0xF0};
  // BackWeight is the background's share of 1024, and the picture gets the rest. The rule refers
  // to the picture but holds its own copy of the background colour.
  auto Faded = [&](TBitmap& Source, Integer BackWeight) -> TPixelRule {
    return [&Source, BackWeight, Back](Integer X, Integer Y) {
      const TIERGBTriple P = PixelOf(Source, X, Y);
      return TIERGBTriple{TransitionMix(Back.rgbtBlue, P.rgbtBlue, BackWeight, 1024 - BackWeight),
                          TransitionMix(Back.rgbtGreen, P.rgbtGreen, BackWeight, 1024 - BackWeight),
                          TransitionMix(Back.rgbtRed, P.rgbtRed, BackWeight, 1024 - BackWeight)};
    };
  };
  Start(2);
  FrameAt(*E, 300);
  EXPECT_TRUE(Shows(Faded(*Prev, 300)));
  FrameAt(*E, 1024);
  EXPECT_TRUE(Shows([&](Integer, Integer) { return Back; }));
  Start(3);
  FrameAt(*E, 300);
  // Transition 3 comes out of the background, so at 300 the background still weighs 1024 - 300 =
  // 724.
  EXPECT_TRUE(Shows(Faded(*Next, 724)));
  FrameAt(*E, 1024);
  EXPECT_TRUE(Shows(FromSource(*Next)));
  Start(4);
  // Transition 4 runs two fades at double speed. At 511 the background weighs 2 x 511 = 1022, at
  // 512 it covers everything, and at 800 the next picture weighs 2 x (800 - 512) = 576.
  FrameAt(*E, 511);
  EXPECT_TRUE(Shows(Faded(*Prev, 1022)));
  FrameAt(*E, 512);
  EXPECT_TRUE(Shows([&](Integer, Integer) { return Back; }));
  FrameAt(*E, 800);
  EXPECT_TRUE(Shows(Faded(*Next, 1024 - 576)));
}

TEST_F(BuiltinFrames, HorizontalWipesTruncateFromTheLeftAndRoundFromTheRight) {
  // A side of 3 pixels puts the edge at 1.5 at step 512, so the rounding shows. From the left it
  // is cut to 1; from the right, and for both vertical wipes, the edge falls on 2.
  Start(5, 3, 4);
  FrameAt(*E, 0);
  FrameAt(*E, 512);
  EXPECT_TRUE(Shows(Split([](Integer X, Integer) { return X < 1; })));
  Start(7, 3, 4);
  FrameAt(*E, 0);
  FrameAt(*E, 512);
  EXPECT_TRUE(Shows(Split([](Integer X, Integer) { return X >= 2; })));
  Start(9, 4, 3);
  FrameAt(*E, 0);
  FrameAt(*E, 512);
  EXPECT_TRUE(Shows(Split([](Integer, Integer Y) { return Y < 2; })));
  Start(11, 4, 3);
  FrameAt(*E, 0);
  FrameAt(*E, 512);
  EXPECT_TRUE(Shows(Split([](Integer, Integer Y) { return Y >= 2; })));
}

TEST_F(BuiltinFrames, WipesWithALineDrawItRedAtTheEdge) {
  const TIERGBTriple Red{0, 0, 255};
  struct TCase {
    Byte Number;
    Integer Step;
    std::function<bool(Integer X, Integer Y)> IsNext, IsLine;
  } Cases[] = {
      {6, 512, [](Integer X, Integer) { return X < 100; }, [](Integer X, Integer) { return X == 100; }},
      {6, 1024, [](Integer, Integer) { return true; }, [](Integer, Integer) { return false; }},
      {8, 256, [](Integer X, Integer) { return X >= 150; }, [](Integer X, Integer) { return X == 150; }},
      // The last frame keeps the line at the left edge.
      {8, 1024, [](Integer, Integer) { return true; }, [](Integer X, Integer) { return X == 0; }},
      {10, 512, [](Integer, Integer Y) { return Y < 50; }, [](Integer, Integer Y) { return Y == 50; }},
      {12, 1024, [](Integer, Integer) { return true; }, [](Integer, Integer Y) { return Y == 0; }},
  };
  for (const TCase& C : Cases) {
    Start(C.Number);
    FrameAt(*E, 0);
    FrameAt(*E, C.Step);
    EXPECT_TRUE(Shows([&](Integer X, Integer Y) {
      // The line has to be tested first, as it can lie inside the part that already counts as the
      // next picture.
      if (C.IsLine(X, Y)) return Red;
      return C.IsNext(X, Y) ? PixelOf(*Next, X, Y) : PixelOf(*Prev, X, Y);
    })) << +C.Number
        << " at " << C.Step;
  }
}

TEST_F(BuiltinFrames, SlidesDrawTheNextPictureComingInFromTheirCorner) {
  // At 256, dx = 150 and dy = 75 of 200 x 100.
  struct TCase {
    Byte Number;
    Integer SignX, SignY;
  } Cases[] = {{13, -1, -1}, {14, 1, -1}, {15, -1, 1}, {16, 1, 1}};
  for (const TCase& C : Cases) {
    Start(C.Number);
    FrameAt(*E, 0);
    FrameAt(*E, 256);
    // A negative sign places the picture's origin left of or above the frame. For 13 the offset is
    // (-150, -75), so frame pixel (10, 10) shows pixel (160, 85) of the next picture, and only a
    // 50 x 25 corner is covered.
    const Integer OX = C.SignX * 150, OY = C.SignY * 75;
    EXPECT_TRUE(Shows([&](Integer X, Integer Y) {
      const Integer SX = X - OX, SY = Y - OY;
      return SX >= 0 && SX < 200 && SY >= 0 && SY < 100 ? PixelOf(*Next, SX, SY) : PixelOf(*Prev, X, Y);
    })) << +C.Number;
  }
}

TEST_F(BuiltinFrames, PushesAndSlideOutsRebuildEveryRow) {
  // At 256 of 200 x 100: c = 50 for 17/18, 150 for 19/20; n = 25 for 21/22, 75 for 23/24.
  struct TCase {
    Byte Number;
    // Given as source coordinates, which shows who moves. In 17, 19, 21 and 23 both pictures
    // travel together; in 18, 22 and 24 the next one lies still while the previous one leaves; in
    // 20 the next one slides over a still previous one.
    std::function<TIERGBTriple(TBitmap& P, TBitmap& N, Integer X, Integer Y)> Pixel;
  } Cases[] = {
      {17, [](TBitmap& P, TBitmap& N, Integer X,
              Integer Y) { return X < 50 ? PixelOf(N, 150 + X, Y) : PixelOf(P, X - 50, Y); }},
      {18, [](TBitmap& P, TBitmap& N, Integer X,
              Integer Y) { return X < 50 ? PixelOf(N, X, Y) : PixelOf(P, X - 50, Y); }},
      {19, [](TBitmap& P, TBitmap& N, Integer X,
              Integer Y) { return X < 150 ? PixelOf(P, 50 + X, Y) : PixelOf(N, X - 150, Y); }},
      {20, [](TBitmap& P, TBitmap& N, Integer X,
              Integer Y) { return X < 150 ? PixelOf(P, X, Y) : PixelOf(N, X - 150, Y); }},
      {21, [](TBitmap& P, TBitmap& N, Integer X,
              Integer Y) { return Y < 25 ? PixelOf(N, X, 75 + Y) : PixelOf(P, X, Y - 25); }},
      {22, [](TBitmap& P, TBitmap& N, Integer X,
              Integer Y) { return Y < 25 ? PixelOf(N, X, Y) : PixelOf(P, X, Y - 25); }},
      {23, [](TBitmap& P, TBitmap& N, Integer X,
              Integer Y) { return Y < 75 ? PixelOf(P, X, 25 + Y) : PixelOf(N, X, Y - 75); }},
      {24, [](TBitmap& P, TBitmap& N, Integer X,
              Integer Y) { return Y < 75 ? PixelOf(P, X, 25 + Y) : PixelOf(N, X, Y); }},
  };
  for (const TCase& C : Cases) {
    Start(C.Number);
    // Step 0 is not drawn first: every pixel of the frame is written anew at each step, so the
    // result does not depend on earlier frames.
    FrameAt(*E, 256);
    EXPECT_TRUE(Shows([&](Integer X, Integer Y) { return C.Pixel(*Prev, *Next, X, Y); })) << +C.Number;
  }
}

TEST_F(BuiltinFrames, CentreWipesAndExpandsCoverTheCentredPart) {
  // At 512 of 200 x 100 the centred part is (50, 25) - (150, 75).
  auto Inside = [](Integer X, Integer Y) { return X >= 50 && X < 150 && Y >= 25 && Y < 75; };
  // The part measures 200 x 512 / 1024 = 100 by 50 and is centred. Transition 28 is the reverse of
  // 27: the next picture closes in from the border, and the same part still shows the previous
  // one.
  Start(27);
  FrameAt(*E, 0);
  FrameAt(*E, 512);
  EXPECT_TRUE(Shows(Split(Inside)));
  Start(28);
  FrameAt(*E, 512);
  EXPECT_TRUE(Shows(Split([&](Integer X, Integer Y) { return !Inside(X, Y); })));
  Start(29);
  FrameAt(*E, 0);
  // Inside the part the frame is compared with itself, because its pixels are scaled and not
  // worked out here. This check covers the outside only, and the one after it shows that the
  // centre has changed.
  FrameAt(*E, 512);
  EXPECT_TRUE(Shows(
      [&](Integer X, Integer Y) { return Inside(X, Y) ? PixelOf(Current(), X, Y) : PixelOf(*Prev, X, Y); }));
  EXPECT_FALSE(PixelOf(Current(), 100, 50) == PixelOf(*Prev, 100, 50));
  Start(30);
  FrameAt(*E, 512);
  EXPECT_TRUE(Shows(
      [&](Integer X, Integer Y) { return Inside(X, Y) ? PixelOf(Current(), X, Y) : PixelOf(*Next, X, Y); }));
  for (Byte Number : {27, 28, 29, 30}) {
    Start(Number);
    FrameAt(*E, 0);
    FrameAt(*E, 1024);
    EXPECT_TRUE(Shows(FromSource(*Next))) << +Number;
  }
}

TEST_F(BuiltinFrames, RandomPointsAddOnlyTheIncreaseOfTheirTarget) {
  Start(25);
  // Current starts as something else, so that step 0's full copy shows.
  E->CurrentBitmap->GetCanvas()->GetBrush()->SetColor(clWhite);
  E->CurrentBitmap->GetCanvas()->FillRect(TRect{0, 0, 200, 100});
  FrameAt(*E, 0);
  EXPECT_TRUE(Shows(FromSource(*Prev)));
  EXPECT_EQ(E->RandomDone, 0);
  FrameAt(*E, 300);
  // nearest(200 x 300 x (300 / 180) / 1024) = nearest(97.66)
  EXPECT_EQ(E->RandomDone, 98);
  Integer Changed = 0;
  for (Integer Y = 0; Y < 100; ++Y)
    for (Integer X = 0; X < 200; ++X) {
      const TIERGBTriple C = PixelOf(Current(), X, Y);
      ASSERT_TRUE(C == PixelOf(*Prev, X, Y) || C == PixelOf(*Next, X, Y));
      Changed += C == PixelOf(*Next, X, Y);
    }
  // Picks may hit the same pixel twice, so 98 picks in each of 100 rows change at most 9800
  // pixels. The lower bound of 60 percent leaves room for such repeats.
  EXPECT_GT(Changed, 98 * 100 * 6 / 10);
  EXPECT_LE(Changed, 98 * 100);
  // A lower step copies nothing and lowers the count.
  auto Before = std::make_unique<TBitmap>();
  // The copy must be taken before the next frame is drawn, as it is the expected result.
  Before->Assign(&Current());
  FrameAt(*E, 200);
  // nearest(200 x 200 x (200 / 180) / 1024) = nearest(43.40).
  EXPECT_EQ(E->RandomDone, 43);
  EXPECT_TRUE(Shows(FromSource(*Before)));
}

TEST_F(BuiltinFrames, RandomBoxesCopyWholeAlignedBlocks) {
  Start(26, 203, 101);  // edge blocks are cut by the frame
  FrameAt(*E, 0);
  FrameAt(*E, 700);
  // nearest((203 x 101 div 64) x 700 x (700 / 180) / 1024) = nearest(850.75)
  EXPECT_EQ(E->RandomDone, 851);
  Integer Blocks = 0;
  // 203 x 101 is no multiple of 8, so the last column of blocks is 3 pixels wide and the last row
  // 5 high.
  for (Integer BY = 0; BY < 101; BY += 8)
    for (Integer BX = 0; BX < 203; BX += 8) {
      // The corner pixel decides for its block, and every other pixel must then come from the same
      // picture.
      const bool IsNext = PixelOf(Current(), BX, BY) == PixelOf(*Next, BX, BY);
      Blocks += IsNext;
      for (Integer Y = BY; Y < std::min(BY + 8, 101); ++Y)
        for (Integer X = BX; X < std::min(BX + 8, 203); ++X)
          ASSERT_TRUE(PixelOf(Current(), X, Y) == (IsNext ? PixelOf(*Next, X, Y) : PixelOf(*Prev, X, Y)))
              << X << "," << Y;
    }
  EXPECT_GT(Blocks, 200);
  // There are 26 x 13 = 338 blocks, counting the cut ones. The 851 picks exceed that, so many
  // blocks are picked more than once.
  EXPECT_LE(Blocks, 26 * 13);
}

TEST(TransitionFit, FitRectKeepAspectCentresTheFittedSize) {
  struct TCase {
    Integer SW, SH, DW, DH, X, Y, W, H;
  } Cases[] = {
      {150, 100, 200, 100, 25, 0, 150, 100},
      {200, 50, 100, 100, 0, 37, 100, 25},
      {3, 2, 4, 4, 0, 0, 4, 3},  // 2.67 rounds up, offset trunc(0.5) = 0
      {0, 10, 100, 50, 50, 0, 0, 50},
      {10, 10, 0, 50, 0, 0, 0, 0},
      {0, 0, 100, 50, 0, 0, 0, 0},
  };
  for (const TCase& C : Cases) {
    // Starting from -1 reveals an output that the function did not set.
    Integer X = -1, Y = -1, W = -1, H = -1;
    FitRectKeepAspect(C.SW, C.SH, C.DW, C.DH, X, Y, W, H);
    EXPECT_EQ((std::vector<Integer>{X, Y, W, H}), (std::vector<Integer>{C.X, C.Y, C.W, C.H}))
        << C.SW << "x" << C.SH << " in " << C.DW << "x" << C.DH;
  }
}

TEST(TransitionPanZoom, OnAPlainViewTheClippedFrameIsFilledWithItsBackground) {
  TFakeClockInstalled Time;
  TIEView Plain(nullptr);
  Plain.SetBackground(0x0000FF);
  // No run is started here, so the test itself sets up what the step reads from the engine: the
  // frame bitmap, its size, the source and both rectangles.
  TIETransitionEffects E(&Plain);
  E.CurrentBitmap->SetSize(20, 10);
  E.FrameWidth = 20;
  E.FrameHeight = 10;
  TIEBitmap Source(20, 10, ie24RGB);
  for (Integer Y = 0; Y < 10; ++Y)
    for (Integer X = 0; X < 20; ++X) Source.SetPixel24(X, Y, TIERGBTriple{1, 2, 3});
  E.PanZoomSource = &Source;
  E.PanZoomFrom = E.PanZoomTo = TRect{-5, 0, 10, 10};  // clipped to 10 x 10, fitted at (5, 0)
  IEPanZoomStep(E, 0);
  const TIERGBTriple Red{0, 0, 255}, Picture{1, 2, 3};
  for (Integer X = 0; X < 20; ++X)
    EXPECT_TRUE(PixelOf(*E.CurrentBitmap, X, 4) == (X >= 5 && X < 15 ? Picture : Red)) << X;
  // Without a source nothing is drawn.
  E.PanZoomSource = nullptr;
  E.CurrentBitmap->GetCanvas()->GetBrush()->SetColor(clWhite);
  E.CurrentBitmap->GetCanvas()->FillRect(TRect{0, 0, 20, 10});
  // The white fill would be overwritten by the background or the picture if the step drew
  // anything.
  IEPanZoomStep(E, 512);
  EXPECT_TRUE(PixelOf(*E.CurrentBitmap, 7, 5) == (TIERGBTriple{255, 255, 255}));
}

class PanZoomFrames : public BuiltinFrames {
 protected:
  void SetUp() override {
    // Blue and green encode the position, X and 2 x Y, both below 200 and so within a byte. No two
    // pixels are alike, and a shift by a single pixel is noticed.
    for (Integer Y = 0; Y < 100; ++Y)
      for (Integer X = 0; X < 200; ++X)
        Source.SetPixel24(
            X, Y, TIERGBTriple{static_cast<Byte>(X), static_cast<Byte>(Y * 2), static_cast<Byte>(X ^ Y)});
    View.SetBackground(0x00FF00);
  }
  // Width and Height have to be set here as well, because the comparison of frames takes its range
  // from them.
  void StartPanZoom(TRect From, TRect To) {
    Prev = TransitionPicture(200, 100, 1);
    Next = TransitionPicture(200, 100, 2);
    E = &RunTransition(View, *Prev, *Next,
                       {.Number = 213, .PanZoomSource = &Source, .PanZoomFrom = From, .PanZoomTo = To});
    Width = 200;
    Height = 100;
  }
  TIEBitmap Source{200, 100, ie24RGB};
};

TEST_F(PanZoomFrames, AnInsideRectangleIsStretchedOverTheWholeFrame) {
  // Each side moves half way at 512: left from 20 to 60 gives 40, top from 10 to 30 gives 20.
  // Every source pixel then fills 2 x 2 of the frame, so frame pixel (7, 5) shows source pixel
  // (43, 22).
  StartPanZoom({20, 10, 120, 60}, {60, 30, 160, 80});
  FrameAt(*E, 512);  // (40, 20) - (140, 70), twice its size
  EXPECT_TRUE(Shows([&](Integer X, Integer Y) { return Source.GetPixel24(40 + X / 2, 20 + Y / 2); }));
}

TEST_F(PanZoomFrames, AClippedRectangleIsFittedOverTheViewsBackground) {
  // Both ends are the same rectangle, so the step has no influence and only the clipping is
  // tested: 50 columns lie left of the source and are dropped.
  StartPanZoom({-50, 0, 150, 100}, {-50, 0, 150, 100});
  FrameAt(*E, 300);  // (0, 0) 150 x 100 fitted at 1:1 into (25, 0) - (175, 100)
  const TIERGBTriple Green{0, 0xFF, 0};
  EXPECT_TRUE(
      Shows([&](Integer X, Integer Y) { return X < 25 || X >= 175 ? Green : Source.GetPixel24(X - 25, Y); }));
}

TEST_F(PanZoomFrames, ARectangleMovesBetweenItsEndsTruncatingEachSide) {
  // Left at 300: trunc(0 - 300 x (-50 / 1024)) = 14; right trunc(100 + 14.6) = 114.
  StartPanZoom({0, 0, 100, 100}, {50, 0, 150, 100});
  FrameAt(*E, 300);
  // The 100 x 100 rectangle lies wholly inside the source, so it fills the frame without keeping
  // its proportions: columns are doubled and rows stay 1:1. Only a clipped rectangle is fitted
  // with background at the sides.
  EXPECT_TRUE(Shows([&](Integer X, Integer Y) { return Source.GetPixel24(14 + X / 2, Y); }));
}

}  // namespace
