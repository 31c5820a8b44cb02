// The skinned form's painted frame as the screen shows it, and a change of skin reaching every
// form and control.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/classes/Icon.h"
#include "skin/controls/bsSkinCtrls.h"
#include "skin/form/SkinForm.h"
#include "skin/form/bsSkinFormObjects.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/skin/form/FormSkins.h"

namespace {

using namespace SkinTesting;
using namespace FormSkins;

// NewSkinForm shows a focused form of 300 x 200, the size of most frame pictures here, so a
// position in the picture is also the position in the window and needs only the form's origin
// added to become a screen pixel. Screen pixels are compared as 0xRRGGBB, whereas TColor values
// hold red in the low byte, so named colours go through ScreenColor first.
class TFormPaintTest : public TSkinTest {
 protected:
  TForm* NewSkinForm(const std::string& Name, TbsSkinData* Skin, Integer X = 100, Integer Y = 100) {
    TForm* Form = NewForm(Name, X, Y);
    auto* SF = new TbsSkinForm(Form);
    Form->SetBounds(X, Y, 300, 200);
    SF->SetSkinData(Skin);
    Form->Show();
    // The frame has an active and an inactive look, so the form is focused before the pump in
    // order that the tests find the active one on the screen.
    Form->SetFocus();
    Pump();
    return Form;
  }
  // A pixel is grey when its red, green and blue bytes are equal, so black and white count too.
  static bool Grey(DWORD P) {
    return ((P >> 16) & 0xFF) == ((P >> 8) & 0xFF) && ((P >> 8) & 0xFF) == (P & 0xFF);
  }
  TbsSkinData Data{nullptr};
  TbsCompressedStoredSkin Stored{nullptr};
};

// Without an icon of the form or of the application, the caption shows the system's
// application icon.
TEST_F(TFormPaintTest, TheSmallIconFallsBackToTheSystemIcon) {
  TForm* Form = NewForm("NoIcon");
  auto* SF = new TbsSkinForm(Form);
  // The application's icon is shared by the whole program, so a copy is kept here and put back
  // right after the drawing, before the result is checked.
  TIcon Kept;
  Kept.Assign(Application->GetIcon());
  Application->GetIcon()->Assign(nullptr);
  ASSERT_TRUE(Form->GetIcon() == nullptr || Form->GetIcon()->Empty());
  const TSize S = SF->GetSmallIconSize();
  TBitmap B;
  B.SetPixelFormat(pf24bit);
  B.SetSize(S.cx, S.cy);
  // Fuchsia marks the pixels that nothing was drawn on. The loop below counts the others, and more
  // than a quarter of the area has to be covered, so a few stray pixels are not enough.
  B.GetCanvas()->GetBrush()->SetColor(clFuchsia);
  B.GetCanvas()->FillRect(Rect(0, 0, S.cx, S.cy));
  SF->DrawSmallIcon(B.GetCanvas(), 0, 0);
  Application->GetIcon()->Assign(&Kept);
  Integer Drawn = 0;
  for (Integer Y = 0; Y < S.cy; ++Y)
    for (Integer X = 0; X < S.cx; ++X) Drawn += B.GetCanvas()->GetPixels(X, Y) != clFuchsia ? 1 : 0;
  EXPECT_GT(Drawn, S.cx * S.cy / 4);
}

TEST_F(TFormPaintTest, TheSkinlessFrameWithItsTitle) {
  TForm* Form = NewSkinForm("Plain", nullptr);
  Form->SetCaption("abc");
  Pump();
  // R and B are the last pixels inside the window: 100 + 300 - 1 and 100 + 200 - 1.
  const Integer L = 100, T = 100, R = 399, B = 299;
  // Three rings from the outside in.
  EXPECT_EQ(ScreenPixel(L, 150), ScreenColor(cl3DLight));
  EXPECT_EQ(ScreenPixel(L + 1, 150), ScreenColor(clBtnHighlight));
  EXPECT_EQ(ScreenPixel(L + 2, 150), ScreenColor(clBtnFace));
  EXPECT_EQ(ScreenPixel(R, 150), ScreenColor(cl3DDkShadow));
  // The right side mirrors the left with the dark shades, the darkest outermost, which gives the
  // window its raised look.
  EXPECT_EQ(ScreenPixel(R - 1, 150), ScreenColor(clBtnShadow));
  EXPECT_EQ(ScreenPixel(200, B), ScreenColor(cl3DDkShadow));
  EXPECT_EQ(ScreenPixel(200, T), ScreenColor(cl3DLight));
  // The stripes start two pixels right of the system-menu button (3 + 17), light first.
  const Integer StripeX = L + 3 + 17 - 3 + 2 + 3;
  // StripeX comes to 122. The rows alternate from here on, and the pixel at 121 must still be
  // plain face colour, which pins down the exact start of the stripes.
  EXPECT_EQ(ScreenPixel(StripeX, T + 5), ScreenColor(clBtnHighlight));
  EXPECT_EQ(ScreenPixel(StripeX, T + 6), ScreenColor(clBtnShadow));
  EXPECT_EQ(ScreenPixel(StripeX - 1, T + 5), ScreenColor(clBtnFace));
  // The title sits in the middle of its area (between the system-menu button and the four
  // visible caption buttons), on a face-coloured field that cuts the stripes.
  const Integer AreaLeft = L + 20, AreaRight = L + 300 - 3 - 4 * 17;
  // The area runs from 120 to 329: the right end is 400 less the 3 pixel border and four buttons
  // of 17.
  const TRect Caption = Rect(AreaLeft, T + 4, AreaRight, T + 19);
  const std::vector<DWORD> Pixels = ScreenPixels(Caption);
  // The two limits start the wrong way round. If no text pixel is found they stay so, and the
  // ASSERT_LT below fails instead of measuring a title that is not there.
  Integer TextLeft = AreaRight, TextRight = AreaLeft;
  for (std::size_t I = 0; I < Pixels.size(); ++I)
    if (Pixels[I] == ScreenColor(clBtnText)) {
      // The pixels come row after row, so the remainder by the area's width of 209 is the column.
      const Integer X = AreaLeft + static_cast<Integer>(I) % Caption.Width();
      TextLeft = std::min(TextLeft, X);
      TextRight = std::max(TextRight, X);
    }
  ASSERT_LT(TextLeft, TextRight);
  EXPECT_NEAR((TextLeft + TextRight) / 2, (AreaLeft + AreaRight) / 2, 4);
  // Row T + 5 is a light stripe elsewhere, so face colour just left of the first letter shows the
  // field that cuts the stripes.
  EXPECT_EQ(ScreenPixel(TextLeft - 2, T + 5), ScreenColor(clBtnFace));
  // The close button in its flat look: a grey face with a dark glyph.
  EXPECT_EQ(ScreenPixel(R - 3 - 15, T + 5), ScreenColor(clBtnFace));
}

TEST_F(TFormPaintTest, AnInactiveFrameTurnsGreyWhenTheSkinRendersIt) {
  const TRect Client = Rect(10, 30, 290, 190);
  Load(Data, Stored,
       FramePayload(
           FramePicture(300, 200, Client, clRed, clBlue), {},
           FrameText(300, 200, Client, "autorenderinginactiveimage=1\r\ninactiveeffect=iegrayscale\r\n")));
  TForm* Form = NewSkinForm("Skinned", &Data);
  // The point lies 10 pixels below the window's top, above the client that starts at 30, so it
  // shows the red of the frame picture.
  EXPECT_EQ(ScreenPixel(100 + 150, 100 + 10), 0xFF0000u);
  // Placed at (500, 400), clear of the first form, which ends at (400, 300). It takes the focus
  // without covering the pixel that is read next.
  TForm* Other = NewSkinForm("Other", nullptr, 500, 400);
  Other->SetFocus();
  Pump();
  ASSERT_FALSE(Form->GetActive());
  const DWORD Inactive = ScreenPixel(100 + 150, 100 + 10);
  EXPECT_TRUE(Grey(Inactive)) << std::hex << Inactive;
  EXPECT_NE(Inactive, 0xFF0000u);
}

TEST_F(TFormPaintTest, ALookWithoutItsPictureDrawsNothingAndLeavesTheSkinAlone) {
  const TRect Client = Rect(10, 30, 290, 190);
  const std::string Objects =
      "[SKINOBJECTS]\r\ncount=1\r\n0=closebutton:stdbutton\r\n[closebutton]\r\ncommand=cmclose\r\n"
      "skinrect=260,5,280,25\r\nactiveskinrect=0,0,20,20\r\ndownrect=0,0,20,20\r\nactivepictureindex=3\r\n";
  // The picture list is empty while the close button asks for picture 3, so its active look has
  // nothing to be drawn from.
  Load(Data, Stored,
       FramePayload(FramePicture(300, 200, Client, clRed, clBlue), {},
                    FrameText(300, 200, Client, "", Objects)));
  TForm* Form = NewSkinForm("Skinned", &Data);
  TbsSkinForm* SF = FindSkinForm(Form);
  auto* Close = SF->FindObject("closebutton");
  ASSERT_NE(Close, nullptr);
  EXPECT_EQ(Close->ActivePicture, nullptr);
  // The form's own object gives up the active rectangle that has no picture behind it. The next
  // check makes sure that this happened to the form's copy and not to the record in Data.
  EXPECT_TRUE(Close->ActiveSkinRect.Width() <= 0);
  // The loaded record keeps its rectangle for the next form made from it.
  EXPECT_EQ(Data.SkinObjects[0]->ActiveSkinRect, Rect(0, 0, 20, 20));
  SF->TestActive(Close->ObjectRect.Left + 2, Close->ObjectRect.Top + 2, true);
  Pump();
  // Hovering would call for the active look. The pixel lies inside the button, which spans 260 to
  // 280 and 5 to 25, and still shows the frame's red, so nothing was drawn over it.
  EXPECT_EQ(ScreenPixel(100 + 265, 100 + 10), 0xFF0000u);
}

TEST_F(TFormPaintTest, CaptionPaintHandlerDrawsOverTheCaptionImage) {
  const TRect Client = Rect(10, 30, 290, 190);
  const std::string Objects =
      "[SKINOBJECTS]\r\ncount=1\r\n0=caption:caption\r\n[caption]\r\nskinrect=30,5,270,25\r\n"
      "activeskinrect=0,0,40,20\r\nactivepictureindex=0\r\ntextrect=0,0,240,20\r\nfontheight=17\r\n"
      "activefontcolor=255\r\n";
  Load(Data, Stored,
       FramePayload(FramePicture(300, 200, Client, clRed, clBlue), {SkinPayload::BmpImage(40, 20, clLime)},
                    FrameText(300, 200, Client, "", Objects)));
  TForm* Form = NewForm("Captioned", 100, 100);
  auto* SF = new TbsSkinForm(Form);
  Form->SetBounds(100, 100, 300, 200);
  struct TPainter {
    Integer FontHeight = 0;
    TColor FontColor = clNone;
    void Paint(TCanvas* C, TRect& R, bool) {
      // The font is read before anything is drawn, so it is the state in which the frame hands
      // over the canvas.
      FontHeight = C->GetFont()->GetHeight();
      FontColor = C->GetFont()->GetColor();
      C->GetBrush()->SetColor(clFuchsia);
      // A small block at an offset from R's corner. The caption starts at (30, 5), so it covers 40
      // to 50 and 10 to 15 in the window. The later probe at (42, 12) hits it, and the one at
      // (100, 20) hits the caption image beside it.
      C->FillRect(Rect(R.Left + 10, R.Top + 5, R.Left + 20, R.Top + 10));
    }
  } Painter;
  // Set before the skin and before the form is shown, so the handler already takes part in the
  // first painting.
  SF->OnCaptionPaint = TbsCaptionPaintEvent(&Painter, &TPainter::Paint);
  SF->SetSkinData(&Data);
  Form->Show();
  Form->SetFocus();
  Pump();
  // The active caption image is there, and the handler's drawing lies on top of it.
  EXPECT_EQ(ScreenPixel(100 + 100, 100 + 20), 0x00FF00u);
  EXPECT_EQ(ScreenPixel(100 + 30 + 12, 100 + 5 + 7), 0xFF00FFu);
  // The handler's canvas carries the caption font in the active colour.
  EXPECT_EQ(Painter.FontHeight, 17);
  EXPECT_EQ(Painter.FontColor, 255);
}

// Four animation frames side by side, each its own colour, then the active look.
std::string AnimationStrip() {
  TBitmap B;
  B.SetPixelFormat(pf24bit);
  B.SetSize(200, 20);
  // The first four colours are the animation frames in playing order. The fifth fills 160 to 200,
  // the rectangle that the caption below names as its active look.
  const TColor Colors[] = {clRed, clLime, clBlue, clYellow, clAqua};
  for (Integer I = 0; I < 5; ++I) {
    B.GetCanvas()->GetBrush()->SetColor(Colors[I]);
    B.GetCanvas()->FillRect(Rect(I * 40, 0, I * 40 + 40, 20));
  }
  TMemoryStream S;
  B.SaveToStream(&S);
  // The length is passed explicitly because bitmap data contains zero bytes, at which a plain
  // character pointer would end the string.
  return std::string(static_cast<const char*>(S.GetMemory()), static_cast<std::size_t>(S.GetSize()));
}

TEST_F(TFormPaintTest, ActivationRunsTheCaptionAnimationOneFramePerTick) {
  const TRect Client = Rect(10, 30, 290, 190);
  const std::string Objects =
      "[SKINOBJECTS]\r\ncount=1\r\n0=caption:caption\r\n[caption]\r\nskinrect=30,5,270,25\r\n"
      "activeskinrect=160,0,200,20\r\nactivepictureindex=0\r\nanimateskinrect=0,0,160,20\r\n"
      "framecount=4\r\nanimateinterval=25\r\n";
  // The animation rectangle is 160 wide and holds 4 frames, so each is 40 wide, matching the
  // blocks that AnimationStrip paints.
  Load(Data, Stored,
       FramePayload(FramePicture(300, 200, Client, clGray, clBlue), {AnimationStrip()},
                    FrameText(300, 200, Client, "", Objects)));
  TForm* Other = NewSkinForm("Other", nullptr, 600, 400);
  TForm* Form = NewSkinForm("Animated", &Data);
  auto* Caption = static_cast<TbsSkinCaptionObject*>(FindSkinForm(Form)->FindObject("caption"));
  ASSERT_NE(Caption, nullptr);
  Other->SetFocus();
  Pump();
  // The form was already activated once when it was shown. This lets that run and the deactivation
  // come to rest, so the next activation starts from the first frame.
  Wait(200, 25);
  EXPECT_FALSE(Caption->Active);
  // Activation shows frame 1 at once, then one frame per 25 ms tick, then the active look.
  Form->SetFocus();
  Pump();
  const DWORD Expected[] = {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFF00u, 0x00FFFFu};
  // CurrentFrame goes one past the frame count: at 5 the four frames are over and the active look
  // is on the screen. The clock moves at the end of the turn, so the first turn sees the state
  // right after activation.
  for (Integer Frame = 1; Frame <= 5; ++Frame) {
    EXPECT_EQ(Caption->CurrentFrame, Frame);
    EXPECT_EQ(ScreenPixel(100 + 150, 100 + 15), Expected[Frame - 1]) << Frame;
    Clock.Advance(25);
    Pump();
  }
}

// A panel that writes down the skin protocol calls it gets.
class TRecordingPanel : public TbsSkinPanel {
 public:
  TRecordingPanel(TComponent* AOwner, std::vector<std::string>* Log) : TbsSkinPanel(AOwner), FLog(Log) {}
  // The entry is written before the inherited call, so a panel stands in the log ahead of whatever
  // its own handling sets off.
  void BeforeSkinChange() override {
    FLog->push_back("before " + GetName());
    TbsSkinPanel::BeforeSkinChange();
  }
  void ApplySkinChange() override {
    FLog->push_back("apply " + GetName());
    TbsSkinPanel::ApplySkinChange();
  }

 private:
  // Not owned. The panels and the form's event handlers write into the same vector, which is what
  // makes their order among each other visible.
  std::vector<std::string>* FLog;
};

TEST_F(TFormPaintTest, ASkinListSwitchReskinsEveryFormAndControlInOrder) {
  // Two skins of different frame sizes in one list.
  TbsCompressedSkinList List(nullptr);
  // The second frame is 400 x 250 with margins of 6, 20, 6 and 6. It differs from the first in
  // size, margins and colour, so anything left over from the old skin shows up.
  const TRect ClientA = Rect(10, 30, 290, 190), ClientB = Rect(6, 20, 394, 244);
  const std::string Skins[] = {
      FramePayload(FramePicture(300, 200, ClientA, clRed, clBlue), {}, FrameText(300, 200, ClientA, "")),
      FramePayload(FramePicture(400, 250, ClientB, clGreen, clBlue), {}, FrameText(400, 250, ClientB, ""))};
  for (const std::string& S : Skins)
    SkinPayload::Fill(*List.GetSkins()->Add()->GetSkin(), SkinPayload::Compressed(S));
  Data.SetSkinList(&List);
  Data.SetSkinIndex(0);
  std::vector<std::string> Log;
  TForm* A = NewSkinForm("A", &Data, 20, 20);
  TForm* B = NewSkinForm("B", &Data, 400, 300);
  auto* Outer = new TRecordingPanel(A, &Log);
  Outer->SetName("Outer");
  Outer->SetParent(A);
  Outer->SetSkinData(&Data);
  auto* Inner = new TRecordingPanel(Outer, &Log);
  Inner->SetName("Inner");
  Inner->SetParent(Outer);
  Inner->SetSkinData(&Data);
  std::vector<std::string> FormEvents;
  struct TWatch {
    std::vector<std::string>* Log;
    void Before(TObject*) { Log->push_back("form before"); }
    void Changed(TObject*) { Log->push_back("form changed"); }
    void After(TObject*) { Log->push_back("form after"); }
  } Watch{&Log};
  TbsSkinForm* SA = FindSkinForm(A);
  SA->OnBeforeChangeSkinData = TNotifyEvent(&Watch, &TWatch::Before);
  SA->OnChangeSkinData = TNotifyEvent(&Watch, &TWatch::Changed);
  SA->OnAfterChangeSkinData = TNotifyEvent(&Watch, &TWatch::After);
  // Attaching the panels to the skin may have logged calls as well; only the switch itself is to
  // be compared.
  Log.clear();
  Data.SetSkinIndex(1);
  Pump();
  // The protocol has two passes. All panels are told before the form changes, outer before inner,
  // and they apply the new skin only once the form has changed. The closing form event comes after
  // the last control.
  const std::vector<std::string> Expected{"before Outer", "before Inner", "form before", "form changed",
                                          "apply Outer",  "apply Inner",  "form after"};
  EXPECT_EQ(Log, Expected);
  for (TForm* F : {A, B}) {
    TbsSkinForm* SF = FindSkinForm(F);
    // The new minimum is the second picture's width. Both forms were made 300 wide, so the switch
    // has to widen them as well as repaint them.
    EXPECT_EQ(SF->GetMinWidth(), 400) << F->GetName();
    EXPECT_EQ(SF->GetFrameClientRect(), Rect(6, 20, F->GetWidth() - 6, F->GetHeight() - 6)) << F->GetName();
    EXPECT_GE(F->GetWidth(), 400);
    EXPECT_EQ(F->ClientToScreen(Point(0, 0)), Point(F->GetLeft() + 6, F->GetTop() + 20));
    EXPECT_EQ(ScreenPixel(F->GetLeft() + 200, F->GetTop() + 3), 0x008000u) << F->GetName();
  }
}

}  // namespace
