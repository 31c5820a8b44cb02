// The skinned message box: its layout, default and cancel buttons, and answering it through the
// modal hook by mouse and by keys.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Application.h"
#include "platform/classes/Bitmap.h"
#include "platform/classes/Screen.h"
#include "skin/controls/bsSkinCtrls.h"
#include "skin/data/bsSkinDataControls.h"
#include "skin/data/bsSkinDataSections.h"
#include "skin/dialogs/bsMessages.h"
#include "skin/form/SkinForm.h"
#include "tests/skin/SkinTestSupport.h"

namespace {

using namespace SkinTesting;

class TMessagesTest : public TSkinTest {
 protected:
  // The box being shown (owned by the application while it is modal).
  static TbsMessageForm* OpenBox() {
    for (Integer I = 0; I < Application->GetComponentCount(); ++I)
      if (auto* F = dynamic_cast<TbsMessageForm*>(Application->GetComponent(I))) return F;
    return nullptr;
  }
  // Runs Acts[i] the i-th time the modal loop waits (an act per step of the user).
  void AnswerWith(std::vector<std::function<void(TbsMessageForm*)>> Acts) {
    Step = 0;
    SetModalHook([this, Acts] {
      const std::size_t I = static_cast<std::size_t>(Step++);
      TbsMessageForm* Box = OpenBox();
      if (Box == nullptr) return;
      // A box the script failed to close ends the test instead of hanging it.
      if (I > 50) Box->SetModalResult(mrAbort);
      if (I >= Acts.size()) return;
      if (I == 0) {
        Seen = Box;
        SeenCaption = Box->GetCaption();
      }
      Acts[I](Box);
    });
  }
  void AnswerWith(std::function<void(TbsMessageForm*)> Act) {
    AnswerWith(std::vector<std::function<void(TbsMessageForm*)>>{std::move(Act)});
  }
  void ClickButton(TbsMessageForm* Box, const std::string& Name) {
    auto* B = dynamic_cast<TbsSkinButton*>(Box->FindComponent(Name));
    ASSERT_NE(B, nullptr) << Name;
    const TPoint P = At(B, 10, 10);
    ScriptClick(P.X, P.Y);
  }
  Integer Step = 0;
  TbsMessageForm* Seen = nullptr;
  std::string SeenCaption;
};

TEST_F(TMessagesTest, AnsweredByMouse) {
  TbsSkinMessage Message(nullptr);
  AnswerWith([this](TbsMessageForm* Box) { ClickButton(Box, "No"); });
  EXPECT_EQ(Message.MessageDlg("Overwrite the result?", mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, 0),
            mrNo);
  EXPECT_EQ(SeenCaption, "Confirm");
  // The box is gone afterwards.
  EXPECT_EQ(OpenBox(), nullptr);
}

// The show-position event is the form's to set; the box places itself and never asks it.
TEST_F(TMessagesTest, TheShowPositionEventIsKeptButNotFired) {
  struct TProbe {
    Integer Calls = 0;
    void SetShowPos(Integer& X, Integer& Y, Integer, Integer) {
      ++Calls;
      X = Y = 0;
    }
  } Probe;
  TbsSkinMessage Message(nullptr);
  EXPECT_FALSE(Message.OnSetShowPos);
  Message.OnSetShowPos = TbsSetShowPosEvent(&Probe, &TProbe::SetShowPos);
  TPoint Shown{-1, -1};
  AnswerWith([&Shown](TbsMessageForm* Box) {
    Shown = {Box->GetLeft(), Box->GetTop()};
    Box->SetModalResult(mrOk);
  });
  Message.MessageDlg("Done.", mtInformation, TMsgDlgButtons{mbOK}, 0);
  EXPECT_EQ(Probe.Calls, 0);
  EXPECT_TRUE(Shown.X > 0 && Shown.Y > 0);
}

// The input box's settings: its defaults, fonts held as copies, skins forgotten when they go.
TEST(SkinInputDialogTest, DefaultsCopiedFontsAndRemovedSkins) {
  TComponent Owner(nullptr);
  auto* Input = new TbsSkinInputDialog(&Owner);
  EXPECT_EQ(Input->GetSkinData(), nullptr);
  EXPECT_EQ(Input->GetCtrlSkinData(), nullptr);
  EXPECT_EQ(Input->GetButtonSkinDataName(), "button");
  EXPECT_EQ(Input->GetEditSkinDataName(), "edit");
  EXPECT_EQ(Input->GetLabelSkinDataName(), "stdlabel");
  for (TFont* F :
       {Input->GetDefaultLabelFont(), Input->GetDefaultEditFont(), Input->GetDefaultButtonFont()}) {
    EXPECT_EQ(F->GetName(), "Arial");
    EXPECT_EQ(F->GetHeight(), 14);
    EXPECT_TRUE(F->GetStyle().IsEmpty());
  }
  EXPECT_FALSE(Input->GetAlphaBlend());
  EXPECT_EQ(Input->GetAlphaBlendValue(), 200);
  EXPECT_FALSE(Input->GetAlphaBlendAnimation());
  EXPECT_TRUE(Input->GetUseSkinFont());

  TFont Source;
  Source.SetName("Liberation Serif");
  Source.SetHeight(20);
  Input->SetDefaultEditFont(&Source);
  Source.SetHeight(30);
  EXPECT_EQ(Input->GetDefaultEditFont()->GetName(), "Liberation Serif");
  EXPECT_EQ(Input->GetDefaultEditFont()->GetHeight(), 20);
  EXPECT_EQ(Input->GetDefaultLabelFont()->GetHeight(), 14);

  auto* Skin = new TbsSkinData(&Owner);
  auto* CtrlSkin = new TbsSkinData(&Owner);
  Input->SetSkinData(Skin);
  Input->SetCtrlSkinData(CtrlSkin);
  delete Skin;
  EXPECT_EQ(Input->GetSkinData(), nullptr);
  EXPECT_EQ(Input->GetCtrlSkinData(), CtrlSkin);
  delete CtrlSkin;
  EXPECT_EQ(Input->GetCtrlSkinData(), nullptr);
}

TEST_F(TMessagesTest, EnterPressesTheDefaultAndEscapeTheCancelButton) {
  TbsSkinMessage Message(nullptr);
  struct TCase {
    TMsgDlgButtons Buttons;
    Word Key;
    Integer Result;
  };
  const TCase Cases[] = {
      {{mbOK, mbCancel}, VK_RETURN, mrOk},       {{mbOK, mbCancel}, VK_ESCAPE, mrCancel},
      {{mbYes, mbNo}, VK_RETURN, mrYes},         {{mbYes, mbNo}, VK_ESCAPE, mrNo},
      {{mbRetry, mbIgnore}, VK_RETURN, mrRetry},
  };
  for (const TCase& C : Cases) {
    const Word Key = C.Key;
    AnswerWith([Key](TbsMessageForm*) { ScriptKeyPress(Key); });
    EXPECT_EQ(Message.MessageDlg("Go on?", mtWarning, C.Buttons, 0), C.Result) << C.Key;
  }
  EXPECT_EQ(SeenCaption, "Warning");
  // Without a cancel button Escape does nothing: the box waits for a button.
  bool OpenAfterEscape = false;
  AnswerWith({[](TbsMessageForm*) { ScriptKeyPress(VK_ESCAPE); },
              [&](TbsMessageForm* Box) {
                OpenAfterEscape = Box->GetModalResult() == mrNone;
                ClickButton(Box, "Ignore");
              }});
  EXPECT_EQ(Message.MessageDlg("Go on?", mtError, TMsgDlgButtons{mbRetry, mbIgnore}, 0), mrIgnore);
  EXPECT_TRUE(OpenAfterEscape);
}

TEST_F(TMessagesTest, DefaultAndCancelButtons) {
  TbsSkinMessage Message(nullptr);
  struct TCase {
    TMsgDlgButtons Buttons;
    const char* Default;
    const char* Cancel;
  };
  const std::vector<TCase> Cases{
      {{mbOK, mbCancel}, "OK", "Cancel"},
      {{mbYes, mbNo}, "Yes", "No"},
      {{mbRetry, mbIgnore}, "Retry", ""},
      {{mbOK}, "OK", "OK"},
  };
  for (const TCase& C : Cases) {
    TbsMessageForm* Box = Message.CreateSkinMessageForm("Text", mtInformation, C.Buttons, -10001, -10001);
    std::string Default, Cancel;
    for (Integer I = 0; I < Box->GetComponentCount(); ++I)
      if (auto* B = dynamic_cast<TbsSkinButton*>(Box->GetComponent(I))) {
        if (B->GetDefault()) Default = B->GetName();
        if (B->GetCancel()) Cancel = B->GetName();
      }
    EXPECT_EQ(Default, C.Default);
    EXPECT_EQ(Cancel, C.Cancel);
    delete Box;
  }
}

// A control skin whose only part is a button Height pixels high.
std::unique_ptr<TbsSkinData> ButtonSkin(Integer Height) {
  auto Skin = std::make_unique<TbsSkinData>(nullptr);
  auto Picture = std::make_unique<TBitmap>();
  Picture->SetSize(70, Height);
  Skin->ActivePictures.push_back(std::move(Picture));
  auto Button = std::make_unique<TbsDataSkinButtonControl>("button");
  Button->PictureIndex = 0;
  Button->SkinRect = Rect(0, 0, 70, Height);
  Skin->SkinControls.push_back(std::move(Button));
  Skin->Empty = false;
  return Skin;
}

TEST_F(TMessagesTest, LayoutTable) {
  const std::string Long(60, 'W');
  const auto Skin23 = ButtonSkin(23);
  struct TCase {
    std::string Text;
    TMsgDlgButtons Buttons;
    TbsSkinData* Controls;
    Integer ButtonHeight;
    // -1: the label's right edge + 40.
    Integer ClientWidth;
    std::vector<Integer> ButtonLefts;
  };
  const TCase Cases[] = {
      // The row decides: 3 x 70 + 2 x 10 + 40.
      {"Hi", {mbYes, mbNo, mbCancel}, nullptr, 25, 270, {20, 100, 180}},
      {"Hi", {mbOK, mbCancel}, nullptr, 25, 190, {20, 100}},
      {"Hi", {mbOK, mbCancel}, Skin23.get(), 23, 190, {20, 100}},
      {Long, {mbOK}, nullptr, 25, -1, {}},
  };
  for (const TCase& C : Cases) {
    TbsSkinMessage Message(nullptr);
    Message.SetCtrlSkinData(C.Controls);
    std::unique_ptr<TbsMessageForm> Box(
        Message.CreateSkinMessageForm(C.Text, mtInformation, C.Buttons, -10001, -10001));
    const Integer LabelWidth = Box->Message->GetWidth(), LabelHeight = Box->Message->GetHeight();
    SCOPED_TRACE(C.Text + " " + std::to_string(C.ButtonHeight));
    EXPECT_EQ(Box->Message->GetLeft(), 50);
    EXPECT_EQ(Box->Message->GetTop(), 15);
    EXPECT_EQ(Box->GetClientWidth(), C.ClientWidth < 0 ? 50 + LabelWidth + 40 : C.ClientWidth);
    EXPECT_EQ(Box->GetClientHeight(), C.ButtonHeight + LabelHeight + 50);
    // The icon is centred on the label, but never above 10.
    EXPECT_EQ(Box->Image->GetLeft(), 5);
    EXPECT_EQ(Box->Image->GetTop(), std::max(10, 15 + LabelHeight / 2 - 16));
    std::vector<Integer> Lefts;
    for (Integer I = 0; I < Box->GetComponentCount(); ++I)
      if (auto* B = dynamic_cast<TbsSkinButton*>(Box->GetComponent(I))) {
        Lefts.push_back(B->GetLeft());
        EXPECT_EQ(B->GetHeight(), C.ButtonHeight);
        EXPECT_EQ(B->GetTop(), Box->GetClientHeight() - C.ButtonHeight - 10);
      }
    if (!C.ButtonLefts.empty()) {
      EXPECT_EQ(Lefts, C.ButtonLefts);
    }
    if (C.ClientWidth < 0) {
      EXPECT_GT(LabelWidth, 300);
    }
  }
}

// The show-again box is as wide as its caption in the font it draws it in: the check-box part's
// when skin fonts are on. A part named "button" that is no button leaves the buttons 25 high.
TEST_F(TMessagesTest, TheShowAgainBoxFitsItsCaptionInTheSkinFont) {
  auto Skin = std::make_unique<TbsSkinData>(nullptr);
  auto Picture = std::make_unique<TBitmap>();
  Picture->SetSize(70, 23);
  Skin->ActivePictures.push_back(std::move(Picture));
  auto Check = std::make_unique<TbsDataSkinCheckRadioControl>("checkbox");
  Check->PictureIndex = 0;
  Check->SkinRect = Rect(0, 0, 70, 23);
  Check->FontName = "Arial";
  Check->FontHeight = 40;
  Skin->SkinControls.push_back(std::move(Check));
  auto NotAButton = std::make_unique<TbsDataSkinGaugeControl>("button");
  NotAButton->PictureIndex = 0;
  NotAButton->SkinRect = Rect(0, 0, 70, 23);
  Skin->SkinControls.push_back(std::move(NotAButton));
  Skin->Empty = false;

  const std::string Caption = "Do not display this message again";
  const auto WidthIn = [&](Integer Height) {
    TBitmap B;
    B.GetCanvas()->GetFont()->SetName("Arial");
    B.GetCanvas()->GetFont()->SetHeight(Height);
    return B.GetCanvas()->TextWidth(Caption);
  };
  ASSERT_GT(WidthIn(40), 2 * WidthIn(14));
  for (const bool UseSkinFont : {true, false}) {
    TbsSkinMessage Message(nullptr);
    Message.SetCtrlSkinData(Skin.get());
    Message.SetUseSkinFont(UseSkinFont);
    Message.SetShowAgainFlag(true);
    std::unique_ptr<TbsMessageForm> Box(
        Message.CreateSkinMessageForm("Hi", mtInformation, TMsgDlgButtons{mbOK}, -10001, -10001));
    const Integer W = WidthIn(UseSkinFont ? 40 : 14);
    EXPECT_EQ(Box->CheckBox->GetWidth(), W + 55) << UseSkinFont;
    EXPECT_GE(Box->GetClientWidth(), W + 60) << UseSkinFont;
    // The row is laid out for 25-pixel buttons, 40 more for the check box.
    EXPECT_EQ(Box->GetClientHeight(), 25 + Box->Message->GetHeight() + 50 + 40);
    auto* OK = dynamic_cast<TbsSkinButton*>(Box->FindComponent("OK"));
    ASSERT_NE(OK, nullptr);
    EXPECT_EQ(OK->GetDefaultHeight(), 25);
  }
}

TEST_F(TMessagesTest, TheSkinnedFrameLimitsTheWidth) {
  TbsSkinMessage Message(nullptr);
  // One button and no text: narrower than the frame allows.
  std::unique_ptr<TbsMessageForm> Box(
      Message.CreateSkinMessageForm("", mtCustom, TMsgDlgButtons{mbOK}, -10001, -10001));
  EXPECT_EQ(Box->GetWidth(), Box->BSF->GetMinWidth());
  // The only button stays centred in what the frame left.
  auto* OK = dynamic_cast<TbsSkinButton*>(Box->FindComponent("OK"));
  EXPECT_EQ(OK->GetLeft(), (Box->GetClientWidth() - 70) / 2);
  // A word wider than the screen breaks within itself: the box keeps within the work area and
  // its text takes several lines.
  Box.reset(
      Message.CreateSkinMessageForm(std::string(400, 'W'), mtCustom, TMsgDlgButtons{mbOK}, -10001, -10001));
  EXPECT_LE(Box->GetWidth(), Screen->GetWorkAreaWidth());
  EXPECT_LE(Box->GetWidth(), Box->BSF->GetMaxWidth());
  EXPECT_GE(Box->Message->GetHeight(), 3 * 14);
}

TEST_F(TMessagesTest, CustomTypeHasTheProgramTitleAndNoIcon) {
  Application->SetTitle("Tilvarok");
  TbsSkinMessage Message(nullptr);
  std::unique_ptr<TbsMessageForm> Box(
      Message.CreateSkinMessageForm("Note", mtCustom, TMsgDlgButtons{mbOK}, -10001, -10001));
  EXPECT_EQ(Box->GetCaption(), "Tilvarok");
  EXPECT_EQ(Box->Image->GetPicture()->GetWidth(), 0);
  Box.reset(Message.CreateSkinMessageForm("Note", mtError, TMsgDlgButtons{mbOK}, -10001, -10001));
  EXPECT_EQ(Box->GetCaption(), "Error");
  EXPECT_EQ(Box->Image->GetPicture()->GetWidth(), 32);
}

TEST_F(TMessagesTest, ShowAgainRoundTrip) {
  TbsSkinMessage Message(nullptr);
  Message.SetShowAgainFlag(true);
  Message.SetShowAgainFlagValue(true);
  // Keep showing: the box starts unchecked; the user ticks it and the flag turns off.
  bool CheckedAtStart = true;
  const auto TickAndOK = [&](TbsMessageForm* Box) {
    CheckedAtStart = Box->CheckBox->GetChecked();
    const TPoint P = At(Box->CheckBox, 8, Box->CheckBox->GetHeight() / 2);
    ScriptClick(P.X, P.Y);
  };
  const auto PressOK = [this](TbsMessageForm* Box) { ClickButton(Box, "OK"); };
  AnswerWith({TickAndOK, PressOK});
  EXPECT_EQ(Message.MessageDlg("Note", mtInformation, TMsgDlgButtons{mbOK}, 0), mrOk);
  EXPECT_FALSE(CheckedAtStart);
  EXPECT_FALSE(Message.GetShowAgainFlagValue());
  // The next box starts ticked; unticking turns the flag on again.
  AnswerWith({TickAndOK, PressOK});
  EXPECT_EQ(Message.MessageDlg("Note", mtInformation, TMsgDlgButtons{mbOK}, 0), mrOk);
  EXPECT_TRUE(CheckedAtStart);
  EXPECT_TRUE(Message.GetShowAgainFlagValue());
  // Without the check box the flag is left alone.
  Message.SetShowAgainFlag(false);
  AnswerWith(PressOK);
  Message.MessageDlg("Note", mtInformation, TMsgDlgButtons{mbOK}, 0);
  EXPECT_TRUE(Message.GetShowAgainFlagValue());
}

}  // namespace
