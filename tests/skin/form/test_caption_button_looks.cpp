// Every caption button of every program skin, drawn by a skinned form on the headless screen in
// each look the form gives it (normal, under the mouse, held down, on an inactive form, and the
// restore looks of a maximized or rolled-up form): each look shows its glyph and leaves every
// pixel outside its own rectangle as it was, glow layers included.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/system/Streams.h"
#include "skin/data/bsSkinData.h"
#include "skin/data/bsSkinDataProgramSkins.h"
#include "skin/form/SkinForm.h"
#include "skin/form/bsSkinFormObjects.h"
#include "tests/skin/SkinTestSupport.h"

namespace {

using namespace SkinTesting;

const char* const ButtonNames[] = {"closebutton", "maxbutton", "minbutton", "rollupbutton", "sysmenubutton"};
// Around the buttons: wide enough for any glow a skin may put behind them.
constexpr Integer Margin = 16;

// The pixels of a screen rectangle, one screenshot.
struct TShot {
  TRect Area;
  std::vector<DWORD> Pixels;
  DWORD At(Integer X, Integer Y) const {
    return Pixels[static_cast<std::size_t>((Y - Area.Top) * Area.Width() + (X - Area.Left))];
  }
};

TShot Shoot(const TRect& Area) {
  return {Area, ScreenPixels(Area)};
}

Integer Distance(DWORD A, DWORD B) {
  Integer D = 0;
  for (Integer Shift = 0; Shift < 24; Shift += 8)
    D += std::abs(static_cast<Integer>((A >> Shift) & 0xFF) - static_cast<Integer>((B >> Shift) & 0xFF));
  return D;
}

// A glyph is a figure in its own colour on the face: inside the button, away from its frame,
// some pixels stand out clearly from the face's colour at the middle's edge.
bool ShowsAGlyph(const TShot& Shot, const TRect& Button) {
  const TRect Inner = Rect(Button.Left + 3, Button.Top + 3, Button.Right - 3, Button.Bottom - 3);
  const DWORD Face = Shot.At(Inner.Left, Inner.Top);
  Integer Standing = 0;
  for (Integer Y = Inner.Top; Y < Inner.Bottom; ++Y)
    for (Integer X = Inner.Left; X < Inner.Right; ++X) Standing += Distance(Shot.At(X, Y), Face) >= 90;
  return Standing >= 4;
}

// The pixels of Shot outside Button that differ from Before.
Integer ChangedOutside(const TShot& Before, const TShot& Shot, const TRect& Button) {
  Integer Changed = 0;
  for (Integer Y = Shot.Area.Top; Y < Shot.Area.Bottom; ++Y)
    for (Integer X = Shot.Area.Left; X < Shot.Area.Right; ++X)
      if (!PtInRect(Button, Point(X, Y)) && Shot.At(X, Y) != Before.At(X, Y)) ++Changed;
  return Changed;
}

class TCaptionButtonLooksTest : public TSkinTest {
 protected:
  // The button's rectangle on the screen.
  TRect OnScreen(TbsActiveSkinObject* O) const {
    return Rect(Form->GetLeft() + O->ObjectRect.Left, Form->GetTop() + O->ObjectRect.Top,
                Form->GetLeft() + O->ObjectRect.Right, Form->GetTop() + O->ObjectRect.Bottom);
  }
  // The buttons with room around them, within the screen.
  TRect Around() const {
    TRect R = OnScreen(Buttons.front());
    for (TbsActiveSkinObject* O : Buttons) {
      const TRect B = OnScreen(O);
      R = Rect(std::min(R.Left, B.Left), std::min(R.Top, B.Top), std::max(R.Right, B.Right),
               std::max(R.Bottom, B.Bottom));
    }
    R = Rect(R.Left - Margin, R.Top - Margin, R.Right + Margin, R.Bottom + Margin);
    return Rect(std::max(R.Left, 0), std::max(R.Top, 0), std::min(R.Right, GetSystemMetrics(SM_CXSCREEN)),
                std::min(R.Bottom, GetSystemMetrics(SM_CYSCREEN)));
  }
  void Settle() { Wait(600, 25); }
  void Away() {
    ScriptMoveTo(Form->GetLeft() + 150, Form->GetTop() + 200);
    Settle();
  }
  void Over(TbsActiveSkinObject* O) {
    const TRect R = OnScreen(O);
    ScriptMoveTo((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
    Settle();
  }
  // Checks one look of button O against the screen Before showed with the mouse away.
  void Expect(const TShot& Before, TbsActiveSkinObject* O, const std::string& Look) {
    const TShot Shot = Shoot(Before.Area);
    const TRect R = OnScreen(O);
    EXPECT_TRUE(ShowsAGlyph(Shot, R)) << Skin << " " << O->IDName << " " << Look;
    EXPECT_EQ(ChangedOutside(Before, Shot, R), 0) << Skin << " " << O->IDName << " " << Look;
  }
  // Normal, under the mouse and held down, each checked against the mouse-away screen. The
  // system menu button is not held: its menu would open.
  void HoverAndPress(TbsActiveSkinObject* O, const std::string& State) {
    Away();
    const TShot Before = Shoot(Around());
    Expect(Before, O, State + "normal");
    Over(O);
    ASSERT_TRUE(O->MouseOver) << Skin << " " << O->IDName;
    Expect(Before, O, State + "hover");
    if (O->IDName == "sysmenubutton") return;
    ScriptButton(true);
    Settle();
    Expect(Before, O, State + "down");
    // Let go away from the button: nothing happens.
    Away();
    ScriptButton(false);
    Settle();
  }

  std::string Skin;
  TForm* Form = nullptr;
  std::vector<TbsActiveSkinObject*> Buttons;
};

TEST_F(TCaptionButtonLooksTest, EveryLookOfEveryCaptionButtonShowsItsGlyphWithinItsOwnRectangle) {
  ASSERT_EQ(ProgramSkins().size(), 8u);
  for (const TbsProgramSkin& Program : ProgramSkins()) {
    Skin = Program.Name;
    TbsSkinData Data(nullptr);
    TbsCompressedStoredSkin Stored(nullptr);
    TMemoryStream M;
    M.WriteBuffer(Program.Data, static_cast<Integer>(Program.Size));
    Stored.ReadCompressedSkinStream(&M);
    Data.LoadStoredSkin(&Stored);
    // The form lies against the screen's top right corner, where a glow spilling over the
    // window's edge would show.
    const Integer Left = GetSystemMetrics(SM_CXSCREEN) - 400;
    Form = NewForm("Form", Left, 0);
    auto* SF = new TbsSkinForm(Form);
    SF->SetSkinData(&Data);
    Form->SetBounds(Left, 0, 400, 300);
    Form->Show();
    Form->SetFocus();
    Pump();
    Buttons.clear();
    for (const char* Name : ButtonNames) {
      TbsActiveSkinObject* O = SF->FindObject(Name);
      ASSERT_NE(O, nullptr) << Skin << " " << Name;
      Buttons.push_back(O);
    }
    for (TbsActiveSkinObject* O : Buttons) HoverAndPress(O, "");
    // The restore looks.
    SF->SetWindowState(wsMaximized);
    Settle();
    HoverAndPress(SF->FindObject("maxbutton"), "maximized ");
    SF->SetWindowState(wsNormal);
    SF->SetRollUpState(true);
    Settle();
    HoverAndPress(SF->FindObject("rollupbutton"), "rolled up ");
    SF->SetRollUpState(false);
    // The inactive looks: another form takes the focus.
    TForm* Other = NewForm("Other", 0, 400, 200, 100);
    Other->Show();
    Other->SetFocus();
    Away();
    ASSERT_FALSE(SF->GetNCActive()) << Skin;
    const TShot Inactive = Shoot(Around());
    for (TbsActiveSkinObject* O : Buttons)
      EXPECT_TRUE(ShowsAGlyph(Inactive, OnScreen(O))) << Skin << " " << O->IDName << " inactive";
    SF->SetWindowState(wsMaximized);
    Settle();
    ASSERT_FALSE(SF->GetNCActive()) << Skin;
    TbsActiveSkinObject* Max = SF->FindObject("maxbutton");
    EXPECT_TRUE(ShowsAGlyph(Shoot(Around()), OnScreen(Max))) << Skin << " maxbutton maximized inactive";
    Forms.clear();
    Pump();
  }
}

}  // namespace
