// The clipboard and selection keys of the skinned edit, editable and read-only.
#include <cstring>
#include <string>

#include "platform/user/Clipboard.h"
#include "platform/user/GlobalMemory.h"
#include "skin/boxctrls/bsSkinBoxCtrls.h"
#include "tests/skin/SkinTestSupport.h"

namespace {

using namespace SkinTesting;

// Returns an empty string both when the clipboard cannot be opened and when it holds no text. The
// characters are copied into Text before the unlock and the close, because the memory belongs to
// the clipboard.
std::string ClipboardText() {
  std::string Text;
  if (!OpenClipboard(nullptr)) return Text;
  if (HANDLE Data = GetClipboardData(CF_TEXT)) {
    Text = static_cast<const char*>(GlobalLock(Data));
    GlobalUnlock(Data);
  }
  CloseClipboard();
  return Text;
}

void EmptyTheClipboard() {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  CloseClipboard();
}

class TEditKeysTest : public TSkinTest {
 protected:
  void SetUp() override {
    TSkinTest::SetUp();
    Form = NewForm("Form");
    Edit = NewControl<TbsSkinEdit>(Form, "Edit", 20, 20);
    Edit->SetWidth(150);
    Edit->SetText("hello world");
    Form->Show();
    Pump();
    // The caret between "hel" and "lo", nothing selected.
    ClickAt(Edit, 5, Edit->GetHeight() / 2);
    // The click gives the edit the focus, which the scripted keys need, but where it puts the
    // caret depends on the font; setting the selection afterwards fixes it at 3.
    Edit->SetSelStart(3);
    Edit->SetSelLength(0);
    // Emptied last, so text found later was put there by the test's own keys.
    EmptyTheClipboard();
  }
  void Ctrl(Word Key) {
    ScriptCtrlKeyPress(Key);
    Pump();
  }
  TForm* Form = nullptr;
  TbsSkinEdit* Edit = nullptr;
};

TEST_F(TEditKeysTest, CtrlASelectsEverythingAndTypingReplacesIt) {
  Ctrl('A');
  EXPECT_EQ(Edit->GetSelStart(), 0);
  EXPECT_EQ(Edit->GetSelLength(), 11);
  EXPECT_EQ(Edit->GetText(), "hello world");
  ScriptType("new");
  Pump();
  EXPECT_EQ(Edit->GetText(), "new");
}

TEST_F(TEditKeysTest, ReadOnlySelectsAllAndCopiesButNeverChanges) {
  Edit->SetReadOnly(true);
  Ctrl('A');
  EXPECT_EQ(Edit->GetSelLength(), 11);
  Ctrl('C');
  EXPECT_EQ(ClipboardText(), "hello world");
  for (Word Key : {Word('X'), Word('V'), Word('Z')}) Ctrl(Key);
  // Ctrl+A selected all 11 characters, so typing that got through would replace them and fail the
  // comparison below.
  ScriptType("typed");
  Pump();
  EXPECT_EQ(Edit->GetText(), "hello world");
}

}  // namespace
