// A skinned edit with an edit mask: typing, deleting and pasting through the mask, and leaving
// it incomplete.
#include <string>

#include "skin/boxctrls/bsSkinBoxCtrls.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/skin/boxctrls/ClipboardTextSupport.h"

namespace {

using namespace SkinTesting;

class TEditMaskTest : public TSkinTest {
 protected:
  void SetUp() override {
    TSkinTest::SetUp();
    Form = NewForm("Form");
    Edit = NewControl<TbsSkinEdit>(Form, "Edit", 20, 20);
    Edit->SetWidth(150);
    Edit->SetEditMask("!\\(999\\)000-00;0;_");
    Form->Show();
    Pump();
    ClickAt(Edit, 5, Edit->GetHeight() / 2);
    Edit->SetSelStart(0);
    Edit->SetSelLength(0);
  }
  void Type(const std::string& Text) {
    ScriptType(Text);
    Pump();
  }
  void Key(Word VirtualKey) {
    ScriptKeyPress(VirtualKey);
    Pump();
  }
  TForm* Form = nullptr;
  TbsSkinEdit* Edit = nullptr;
};

TEST_F(TEditMaskTest, TypingFillsThePositionsAndSkipsLiterals) {
  EXPECT_EQ(Edit->GetEditText(), "(___)___-__");
  Type("12x3456");  // the letter fits nowhere and is dropped
  EXPECT_EQ(Edit->GetEditText(), "(123)456-__");
  EXPECT_EQ(Edit->GetSelStart(), 9);
  Type("7-");  // a literal at the caret is stepped over; here none is: dropped
  Type("8");
  EXPECT_EQ(Edit->GetEditText(), "(123)456-78");
  EXPECT_EQ(Edit->GetText(), "12345678") << "literals are not saved";
  Type("9");
  EXPECT_EQ(Edit->GetEditText(), "(123)456-78") << "past the last position nothing more goes in";
}

TEST_F(TEditMaskTest, BackspaceAndDeleteLeaveBlanks) {
  Type("123456");
  Key(VK_BACK);
  EXPECT_EQ(Edit->GetEditText(), "(123)45_-__");
  EXPECT_EQ(Edit->GetSelStart(), 7);
  Edit->SetSelStart(1);
  Key(VK_DELETE);
  EXPECT_EQ(Edit->GetEditText(), "(_23)45_-__");
  Edit->SetSelStart(2);
  Edit->SetSelLength(4);  // "23)4"
  Key(VK_DELETE);
  EXPECT_EQ(Edit->GetEditText(), "(___)_5_-__") << "the selection's positions are blanked, literals stay";
}

TEST_F(TEditMaskTest, PastedTextGoesInCharacterByCharacter) {
  PutTextOnClipboard("(555) 12-3\r\n45");
  ScriptCtrlKeyPress('V');
  Pump();
  EXPECT_EQ(Edit->GetEditText(), "(555)123-45");
  EXPECT_EQ(Edit->GetText(), "55512345");
}

TEST_F(TEditMaskTest, LeavingIncompleteRaisesAndKeepsTheCaretThere) {
  Type("12");
  try {
    Edit->ValidateEdit();
    FAIL() << "the required positions are blank";
  } catch (const EDBEditError& E) {
    EXPECT_STREQ(E.what(), "Invalid input value.  Use escape key to abandon changes");
  }
  EXPECT_EQ(Edit->GetSelStart(), 5) << "the first required blank";
  Type("345678");
  EXPECT_NO_THROW(Edit->ValidateEdit()) << "the optional third digit may stay blank";
  // Setting the text from code is no user change: nothing to check. ('!': a short text
  // fills the last positions.)
  Edit->SetText("1");
  EXPECT_EQ(Edit->GetEditText(), "(___)___-_1");
  Edit->SetModified(false);
  EXPECT_NO_THROW(Edit->ValidateEdit());
  // The mask taken away: the text as it stands, unmasked.
  Edit->SetEditMask("");
  EXPECT_FALSE(Edit->IsMasked());
  EXPECT_EQ(Edit->GetText(), "       1");
}

}  // namespace
