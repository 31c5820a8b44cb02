// The skinned form's caption buttons, window states, system menu, keyboard hook, snapping and
// fade-in, driven by scripted input on the headless display with a fake clock.
#include <string>
#include <vector>

#include "platform/classes/Application.h"
#include "platform/classes/ExtCtrls.h"
#include "platform/system/Streams.h"
#include "skin/controls/bsSkinCtrls.h"
#include "skin/data/bsLayered.h"
#include "skin/data/bsSkinData.h"
#include "skin/data/bsSkinDataProgramSkins.h"
#include "skin/data/bsUtils.h"
#include "skin/form/SkinForm.h"
#include "skin/form/bsSkinFormObjects.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/support/SteppingClock.h"

namespace {

using namespace SkinTesting;

// The tests find a frame object by name, turn its rectangle into a screen point with Centre and
// move the scripted mouse there. Time is the fixture's fake clock: it passes in Wait, so a check
// that depends on a timer needs a Wait before it, while Pump is enough for messages already
// queued.
class TFormStatesTest : public TSkinTest {
 protected:
  // A shown, active skinless form of 400 x 300 at (100, 100).
  TbsSkinForm* NewSkinlessForm(TForm** FormOut, const std::string& Name = "Form", Integer X = 100,
                               Integer Y = 100) {
    TForm* Form = NewForm(Name, X, Y);
    auto* SF = new TbsSkinForm(Form);
    Form->SetBounds(X, Y, 400, 300);
    Form->SetBorderStyle(bsSizeable);
    Form->Show();
    Form->SetFocus();
    Pump();
    *FormOut = Form;
    return SF;
  }
  // ObjectRect is relative to the window, so the form's position is added. The result holds only
  // until the form moves or changes size.
  static TPoint Centre(TForm* Form, TbsActiveSkinObject* O) {
    return Point(Form->GetLeft() + (O->ObjectRect.Left + O->ObjectRect.Right) / 2,
                 Form->GetTop() + (O->ObjectRect.Top + O->ObjectRect.Bottom) / 2);
  }
  // The wait gives the hover handling time to notice the new position, so callers can check
  // MouseOver straight away.
  void MoveTo(TPoint P) {
    ScriptMoveTo(P.X, P.Y);
    Wait(120);
  }
};

TEST_F(TFormStatesTest, AHeldCloseButtonLightsNothingElseAndClosesOnlyWhenReleasedOnIt) {
  TForm* Form = nullptr;
  TbsSkinForm* SF = NewSkinlessForm(&Form);
  auto* Close = static_cast<TbsSkinStdButtonObject*>(SF->FindObject("closebutton"));
  TbsActiveSkinObject* Max = SF->FindObject("maxbutton");
  MoveTo(Centre(Form, Close));
  EXPECT_TRUE(Close->MouseOver);
  ScriptButton(true);
  Pump();
  EXPECT_TRUE(Close->Pressed);
  MoveTo(Centre(Form, Max));
  // While the button is held on the close button, no other button may light up, even with the
  // cursor on it.
  EXPECT_FALSE(Max->MouseOver);
  EXPECT_FALSE(Max->Active);
  // Released over the client area: the form stays.
  MoveTo(Point(300, 300));
  // The release point (300, 300) is (200, 200) in the window, which is client area. Letting go
  // there ends the press without carrying out the button's command.
  ScriptButton(false);
  Wait(60);
  EXPECT_FALSE(Close->Pressed);
  EXPECT_TRUE(Form->GetVisible());
  // Pressed and released on it: the form closes.
  MoveTo(Centre(Form, Close));
  ScriptButton(true);
  Pump();
  ScriptButton(false);
  Wait(60);
  EXPECT_FALSE(Form->GetVisible());
}

TEST_F(TFormStatesTest, TheMaximizeButtonMaximizesAndRestoresWithoutThePlatformState) {
  TForm* Form = nullptr;
  TbsSkinForm* SF = NewSkinlessForm(&Form);
  auto* Bar = new TbsSkinStatusBar(Form);
  Bar->SetParent(Form);
  Bar->SetSizeGrip(true);
  // Naming the bar as the form's status bar is what lets the component take its size grip away
  // while maximized and bring it back afterwards.
  SF->SetStatusBar(Bar);
  MoveTo(Centre(Form, SF->FindObject("maxbutton")));
  ScriptButton(true);
  Pump();
  ScriptButton(false);
  Wait(60);
  EXPECT_EQ(SF->GetWindowState(), wsMaximized);
  // The component sizes the window itself and keeps the maximized state in its own property, so
  // the platform still regards the form as normal.
  EXPECT_EQ(Form->GetWindowState(), wsNormal);
  TRect Area;
  GetMonitorRect(Form->GetHandle(), true, Area);
  EXPECT_EQ(Form->GetWidth(), Area.Width() - 2);
  // No size grip on a maximized form.
  EXPECT_FALSE(Bar->GetShowGrip());
  SF->SetWindowState(wsNormal);
  // The bounds from before maximizing come back exactly: 400 x 300 at (100, 100).
  EXPECT_EQ(Form->GetBoundsRect(), Rect(100, 100, 500, 400));
  EXPECT_TRUE(Bar->GetShowGrip());
}

TEST_F(TFormStatesTest, DraggingTheCaptionMovesAndDraggingTheBorderSizes) {
  TForm* Form = nullptr;
  NewSkinlessForm(&Form);
  // The start is (150, 10) in the window, which is caption. The cursor travels 50 in both
  // directions, and the form moves by the same amount without changing its size.
  ScriptDrag(Point(250, 110), Point(300, 160), 5);
  Wait(100);
  EXPECT_EQ(Form->GetBoundsRect(), Rect(150, 150, 550, 450));
  // The right border, one pixel in.
  ScriptDrag(Point(549, 300), Point(589, 300), 4);
  Wait(100);
  // The form's right edge is at 550, so the drag took hold of column 549, the last one. Its 40
  // pixels go to the right edge alone, from 550 to 590.
  EXPECT_EQ(Form->GetBoundsRect(), Rect(150, 150, 590, 450));
}

TEST_F(TFormStatesTest, MinimizedFormsLineUpAlongTheBottom) {
  TRect Area;
  GetMonitorRect(nullptr, true, Area);
  std::vector<TForm*> Made;
  for (Integer I = 0; I < 6; ++I) {
    TForm* Form = nullptr;
    TbsSkinForm* SF = NewSkinlessForm(&Form, "F" + std::to_string(I));
    // Five forms of this width fit side by side with some room to spare, and a sixth does not.
    SF->SetMinWidth(Area.Width() / 5 - 4);
    SF->SetWindowState(wsMinimized);
    Made.push_back(Form);
  }
  // 25 is the least height of a skinless form, its caption and borders with no client.
  const Integer W = Area.Width() / 5 - 4, H = 25;
  for (Integer I = 0; I < 5; ++I) {
    EXPECT_EQ(Made[I]->GetLeft(), Area.Left + I * W) << I;
    EXPECT_EQ(Made[I]->GetTop(), Area.Bottom - H) << I;
    EXPECT_EQ(Made[I]->GetHeight(), H);
  }
  EXPECT_EQ(Made[5]->GetLeft(), Area.Left);
  // The sixth form finds the bottom row full and starts a second one above it, again from the
  // left.
  EXPECT_EQ(Made[5]->GetTop(), Area.Bottom - 2 * H);
}

TEST_F(TFormStatesTest, CaptionDoubleClicks) {
  const struct {
    TFormBorderStyle Style;
    TWindowState First, Second;
    bool RolledAfterFirst;
  } Cases[] = {
      {bsSizeable, wsMaximized, wsNormal, false},
      // A fixed frame rolls up and down instead.
      {bsDialog, wsNormal, wsNormal, true},
  };
  for (const auto& C : Cases) {
    TForm* Form = nullptr;
    TbsSkinForm* SF = NewSkinlessForm(&Form);
    Form->SetBorderStyle(C.Style);
    // The message takes screen coordinates; the point is (150, 10) in the window, on the caption
    // and away from the buttons.
    const LPARAM At = MAKELPARAM(Form->GetLeft() + 150, Form->GetTop() + 10);
    SendMessage(Form->GetHandle(), WM_NCLBUTTONDBLCLK, HTCAPTION, At);
    EXPECT_EQ(SF->GetWindowState(), C.First);
    EXPECT_EQ(SF->GetRollUpState(), C.RolledAfterFirst);
    if (C.RolledAfterFirst) {
      EXPECT_EQ(Form->GetHeight(), 25);
    }
    // The position is worked out again because maximizing has moved the form since the first
    // double click.
    SendMessage(Form->GetHandle(), WM_NCLBUTTONDBLCLK, HTCAPTION,
                MAKELPARAM(Form->GetLeft() + 150, Form->GetTop() + 10));
    EXPECT_EQ(SF->GetWindowState(), C.Second);
    EXPECT_FALSE(SF->GetRollUpState());
    // Whichever way the first double click went, the second one brings the original height back.
    EXPECT_EQ(Form->GetHeight(), 300);
    Forms.clear();
  }
}

// An item without a name is listed by its caption, which is how a separator shows up as "-" in the
// expected lists.
std::vector<std::string> Names(TMenuItem* Items) {
  std::vector<std::string> N;
  for (Integer I = 0; I < Items->GetCount(); ++I)
    N.push_back(Items->GetItem(I)->GetName().empty() ? Items->GetItem(I)->GetCaption()
                                                     : Items->GetItem(I)->GetName());
  return N;
}

TEST_F(TFormStatesTest, SystemMenus) {
  TForm* Form = nullptr;
  TbsSkinForm* SF = NewSkinlessForm(&Form);
  using L = std::vector<std::string>;
  EXPECT_EQ(Names(SF->GetSystemMenuItems()),
            (L{"BSF_MINITEM", "BSF_MAXITEM", "BSF_ROLLUP", "-", "BSF_CLOSE"}));
  EXPECT_EQ(SF->GetSystemMenuItems()->GetItem(4)->GetShortCut(), TextToShortCut("Alt+F4"));
  SF->SetWindowState(wsMaximized);
  // The menu follows the window state: in a maximized form the second place offers restoring
  // instead of maximizing.
  EXPECT_EQ(Names(SF->GetSystemMenuItems()),
            (L{"BSF_MINITEM", "BSF_RESTORE", "BSF_ROLLUP", "-", "BSF_CLOSE"}));
  SF->SetWindowState(wsNormal);
  // A user menu gets the standard items around its own, once however often it opens.
  TPopupMenu User(Form);
  for (const char* N : {"UserA", "UserB"}) {
    auto* Item = new TMenuItem(&User);
    Item->SetName(N);
    User.GetItems()->Add(Item);
  }
  SF->SetSystemMenu(&User);
  const L Expected{"BSF_MINITEM", "BSF_MAXITEM", "BSF_ROLLUP", "UserA", "UserB", "BSF_CLOSE"};
  EXPECT_EQ(Names(SF->GetSystemMenuItems()), Expected);
  // Asking again must give the same list. The standard items are put into the user's own menu, so
  // adding them at every opening would double them.
  EXPECT_EQ(Names(SF->GetSystemMenuItems()), Expected);
  // User is a local of this test, while the form lives on in the fixture, so the component lets go
  // of the menu first.
  SF->SetSystemMenu(nullptr);
}

TEST_F(TFormStatesTest, TheFormGetsItsShortCutHandlerBackWhenTheComponentGoes) {
  TForm* Form = NewForm("Keys");
  TEventLog Log;
  struct TSink {
    Integer Calls = 0;
    void ShortCut(TWMKey&, bool&) { ++Calls; }
  } Sink;
  Form->OnShortCut = TShortCutEvent(&Sink, &TSink::ShortCut);
  auto* SF = new TbsSkinForm(Form);
  // The component puts its own handler in the form's place when it is created, so it has to
  // remember the earlier one until it goes.
  EXPECT_TRUE(Form->OnShortCut == TShortCutEvent(SF, &TbsSkinForm::FormShortCut));
  // Only the component is deleted here; the form outlives it, and any event still pointing at it
  // would call into freed memory.
  delete SF;
  // Not left on the freed component: the form's own handler is back.
  ASSERT_TRUE(Form->OnShortCut == TShortCutEvent(&Sink, &TSink::ShortCut));
  TWMKey Key{};
  bool Handled = false;
  Form->OnShortCut(Key, Handled);
  EXPECT_EQ(Sink.Calls, 1);
}

TEST_F(TFormStatesTest, TheMenuKeyHookIsAFilterRemovedByIdentity) {
  TForm* Form = nullptr;
  TbsSkinForm* SF = NewSkinlessForm(&Form);
  struct TOther {
    void Filter(MSG&, bool&) {}
  } Other;
  // Event values compare by object and method, so this separately made value finds the filter that
  // the component adds and removes itself.
  const TMessageEvent Hook(SF, &TbsSkinForm::AppMessageHook);
  const TMessageEvent OtherFilter(&Other, &TOther::Filter);
  SF->SkinMenuOpened();
  EXPECT_TRUE(SF->GetMenuOpen());
  EXPECT_TRUE(Application->HasMessageFilter(Hook));
  // Somebody else filters while the menu is open: closing the menu leaves that filter alone.
  Application->AddMessageFilter(OtherFilter);
  SF->CloseSkinMenus();
  EXPECT_FALSE(Application->HasMessageFilter(Hook));
  EXPECT_TRUE(Application->HasMessageFilter(OtherFilter));
  Application->RemoveMessageFilter(OtherFilter);
  // While hooked the wheel and the keys never reach the form's controls.
  SF->SkinMenuOpened();
  MSG Wheel{};
  Wheel.message = WM_MOUSEWHEEL;
  bool Handled = false;
  SF->AppMessageHook(Wheel, Handled);
  // The hook both marks the message as handled and clears its number, so nothing further along can
  // act on it.
  EXPECT_TRUE(Handled);
  EXPECT_EQ(Wheel.message, 0u);
  // The filter list belongs to the application, so the menu is closed again to take the hook out
  // before the test ends.
  SF->CloseSkinMenus();
}

TEST_F(TFormStatesTest, MagneticSnapHoldsUntilTheCursorLeaves) {
  TForm* Form = nullptr;
  TbsSkinForm* SF = NewSkinlessForm(&Form);
  SF->Magnetic = true;
  TRect Area;
  GetMonitorRect(Form->GetHandle(), true, Area);
  // The cursor is moved first, because the snap is judged by it as well as by the rectangle.
  // WM_MOVING lets the receiver change the proposed rectangle in place, so the returned left edge
  // is what the form made of it.
  auto Moving = [&](Integer Left, Integer CursorX) {
    ScriptMoveTo(CursorX, 400);
    Pump();
    TRect R = Rect(Left, 200, Left + Form->GetWidth(), 200 + Form->GetHeight());
    SendMessage(Form->GetHandle(), WM_MOVING, 0, reinterpret_cast<LPARAM>(&R));
    return R.Left;
  };
  EXPECT_EQ(Moving(Area.Left + 40, 300), Area.Left + 40);
  // Three pixels from the edge the form snaps, with the cursor at 263 as the reference. At 268 the
  // cursor is 5 away and the form holds. At 275 it is 12 away, and the form lands at Area.Left +
  // 12, whatever left edge was proposed.
  EXPECT_EQ(Moving(Area.Left + 3, 263), Area.Left);
  // Within 5 pixels of where it snapped the form stays on the edge.
  EXPECT_EQ(Moving(Area.Left + 1, 268), Area.Left);
  // Further, it follows the cursor.
  EXPECT_EQ(Moving(Area.Left + 4, 275), Area.Left + 12);
}

TEST_F(TFormStatesTest, PlacementInTheMonitorHappensAtTheFirstShowOnly) {
  TForm* Form = NewForm("Centred");
  auto* SF = new TbsSkinForm(Form);
  SF->PositionInMonitor = bspDesktopCenter;
  Form->SetBounds(10, 10, 300, 200);
  Form->Show();
  Pump();
  TRect Area;
  GetMonitorRect(Form->GetHandle(), true, Area);
  // Half of the form's 300 x 200 is taken off the centre of the area, 150 across and 100 down. The
  // bounds given before showing supply only the size.
  EXPECT_EQ(Form->GetLeft(), Area.Left + Area.Width() / 2 - 150);
  EXPECT_EQ(Form->GetTop(), Area.Top + Area.Height() / 2 - 100);
  Form->Hide();
  Form->SetBounds(20, 30, 300, 200);
  // Placement has already been done once, so the bounds set while the form was hidden are left as
  // they are.
  Form->Show();
  Pump();
  EXPECT_EQ(Form->GetBoundsRect(), Rect(20, 30, 320, 230));
}

TEST_F(TFormStatesTest, ASkinThatLeavesFormsUnskinnedGivesThemTheSystemCaption) {
  TbsSkinData Data(nullptr);
  TForm* Form = NewForm("System");
  auto* SF = new TbsSkinForm(Form);
  SF->SetSkinData(&Data);
  SF->SetBorderIcons({TbsBorderIcon::biSystemMenu, TbsBorderIcon::biMaximize});
  Form->Show();
  Pump();
  // As long as the component draws the frame, the form's own border icons are empty, so the system
  // adds no caption buttons of its own. The wanted set is held by the component.
  EXPECT_TRUE(Form->GetBorderIcons().IsEmpty());
  Data.SetSkinnableForm(false);
  Pump();
  EXPECT_FALSE(SF->GetSkinnable());
  EXPECT_EQ(Form->GetBorderIcons(), (TBorderIcons{biSystemMenu, biMaximize}));
  // The form says it relies on the system's frame now.
  EXPECT_EQ(SendMessage(Form->GetHandle(), 0xB1B2, 0, 0), 12852);
  SF->SetWindowState(wsMaximized);
  // With the system's frame in use, maximizing goes through the platform's state, unlike in the
  // skinned case.
  EXPECT_EQ(Form->GetWindowState(), wsMaximized);
  Data.SetSkinnableForm(true);
  Pump();
  EXPECT_TRUE(SF->GetSkinnable());
  EXPECT_EQ(Form->GetWindowState(), wsNormal);
  // Back under its own frame, the form stays maximized, but the state moves over from the platform
  // to the component.
  EXPECT_EQ(SF->GetWindowState(), wsMaximized);
}

// A clock that moves on 6 ms at every read, so that the fade's busy loop makes progress, and
// notes the form's alpha each time it is read.
class TAlphaNotingClock : public TSteppingClock {
 public:
  TAlphaNotingClock() : TSteppingClock(6000) {}
  Int64 MonotonicNanoseconds() override {
    BYTE Alpha = 0;
    // The clock is read many times per step, so an alpha is noted only when it differs from the
    // last one. While the window is not layered the query fails and nothing is noted, which is why
    // a final 255 never appears in the list.
    if (Wnd != nullptr && GetLayeredWindowAttributes(Wnd, nullptr, &Alpha, nullptr) &&
        (Alphas.empty() || Alphas.back() != Alpha))
      Alphas.push_back(Alpha);
    return TSteppingClock::MonotonicNanoseconds();
  }

  HWND Wnd = nullptr;
  std::vector<Integer> Alphas;
};

// To is added on its own and the loop stops short of it, so it comes last exactly once, also when
// the distance is no multiple of the step. Steps(0, 238, 17) gives 0, 17 and so on up to 221, then
// 238.
std::vector<Integer> Steps(Integer From, Integer To, Integer Step) {
  std::vector<Integer> V;
  for (Integer A = From; A < To; A += Step) V.push_back(A);
  V.push_back(To);
  return V;
}

// Rolled up under each of the program's skins, a form shows its caption and nothing of its
// client: not its bottom-aligned bar over its top-aligned one.
TEST_F(TFormStatesTest, UnderEachProgramSkinARolledUpFormShowsItsCaptionOnly) {
  for (const TbsProgramSkin& Skin : ProgramSkins()) {
    SCOPED_TRACE(Skin.Name);
    TbsSkinData Data(nullptr);
    TbsCompressedStoredSkin Stored(nullptr);
    TMemoryStream M;
    M.WriteBuffer(Skin.Data, static_cast<Integer>(Skin.Size));
    Stored.ReadCompressedSkinStream(&M);
    Data.LoadStoredSkin(&Stored);
    TForm* Form = NewForm("Form", 100, 100);
    auto* SF = new TbsSkinForm(Form);
    SF->SetSkinData(&Data);
    Form->SetBounds(100, 100, 400, 300);
    for (const TAlign Align : {alTop, alBottom}) {
      auto* Bar = new TPanel(Form);
      Bar->SetParent(Form);
      Bar->SetHeight(22);
      Bar->SetAlign(Align);
    }
    Form->Show();
    Pump();
    // Kept in order to check that unrolling gives the client back in full. Its value differs from
    // skin to skin, so it cannot be a fixed number.
    const Integer ClientHeight = Form->GetClientHeight();
    SF->SetRollUpState(true);
    Pump();
    // With no client height left there is no room for either bar, wherever it is aligned.
    EXPECT_EQ(Form->GetClientHeight(), 0);
    SF->SetRollUpState(false);
    Pump();
    EXPECT_EQ(Form->GetClientHeight(), ClientHeight);
    // Data belongs to this turn of the loop, so the form using it is dropped before Data goes.
    Forms.clear();
  }
}

TEST_F(TFormStatesTest, FadeInStepsToItsTarget) {
  // Without alpha blending the fade runs to full opacity, and the value of 200 is ignored. With
  // blending but no animation the form goes from 0 straight to its value. With both it steps up to
  // the value and stays layered.
  const struct {
    bool AlphaBlend, Animation;
    Byte Value;
    bool Layered;
    std::vector<Integer> Alphas;
  } Cases[] = {
      // 255 div 15: steps of 17; the last, 255, takes the layered style off at once.
      {false, true, 200, false, Steps(0, 238, 17)},
      {true, false, 200, true, {0, 200}},
      // 10 div 15 is 0: steps of 1.
      {true, true, 10, true, Steps(0, 10, 1)},
  };
  for (const auto& C : Cases) {
    TForm* Form = NewForm("Fade");
    auto* SF = new TbsSkinForm(Form);
    Form->SetBounds(100, 100, 300, 200);
    SF->SetAlphaBlendValue(C.Value);
    SF->SetAlphaBlendAnimation(C.Animation);
    SF->SetAlphaBlend(C.AlphaBlend);
    TAlphaNotingClock Stepping;
    // Asking for the handle creates the window before it is shown, so the clock can already watch
    // it when the fade begins.
    Stepping.Wnd = Form->GetHandle();
    Form->Show();
    Pump();
    Pump();
    // Puts the fixture's own clock back before Stepping goes out of scope at the end of this turn.
    SetClockSource(&Clock);
    EXPECT_EQ(Stepping.Alphas, C.Alphas) << int(C.Value);
    const bool Layered = (GetWindowLong(Form->GetHandle(), GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
    EXPECT_EQ(Layered, C.Layered) << int(C.Value);
    Forms.clear();
  }
}

}  // namespace
