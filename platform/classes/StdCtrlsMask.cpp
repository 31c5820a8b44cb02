// The mask edit: typing, deleting, pasting and checking through the edit mask.
#include <algorithm>

#include "platform/classes/StdCtrls.h"
#include "platform/system/Exceptions.h"
#include "platform/user/Clipboard.h"
#include "platform/user/GlobalMemory.h"
#include "platform/user/Input.h"
#include "platform/user/WinUser.h"

namespace {
constexpr char CtrlV = 0x16;
constexpr char CtrlX = 0x18;
constexpr char Escape = 0x1B;
}  // namespace

void TCustomMaskEdit::Dispatch(TMessage& Message) {
  if (IsMasked() && !GetReadOnly()) {
    switch (Message.Msg) {
      case WM_PASTE:
        PasteMasked();
        return;
      case WM_CUT:
        CutMasked();
        return;
      case WM_CLEAR:
        DeleteChars(true);
        return;
      default:
        break;
    }
  }
  TCustomEdit::Dispatch(Message);
}

void TCustomMaskEdit::SetEditMask(const std::string& Value) {
  const std::string Current = GetText();
  const bool WasMasked = IsMasked();
  FEditMask = Value;
  FMask = ParseEditMask(Value);
  if (IsMasked()) {
    SetMaxLength(static_cast<Integer>(FMask.Positions.size()));
    SetEditText(FormatMaskText(FMask, Current));
  } else if (WasMasked) {
    SetMaxLength(0);
    SetEditText(Current);
  }
}

std::string TCustomMaskEdit::GetText() {
  return IsMasked() ? MaskTextOf(FMask, GetEditText()) : TCustomEdit::GetText();
}

void TCustomMaskEdit::SetText(const std::string& Value) {
  if (IsMasked())
    SetEditText(FormatMaskText(FMask, Value));
  else
    TCustomEdit::SetText(Value);
}

void TCustomMaskEdit::SetEditText(const std::string& Value) {
  TCustomEdit::SetText(Value);
}

void TCustomMaskEdit::ValidateEdit() {
  if (!IsMasked() || !GetModified()) return;
  const Integer Missing = FirstMissingPosition(FMask, GetEditText());
  if (Missing < 0) return;
  SetSelStart(Missing);
  SetSelLength(0);
  MessageBeep(0);
  throw EDBEditError("Invalid input value.  Use escape key to abandon changes");
}

Integer TCustomMaskEdit::NextEditable(Integer From) const {
  for (Integer I = std::max(From, 0); I < static_cast<Integer>(FMask.Positions.size()); ++I)
    if (FMask.Positions[I].Kind != TMaskCharKind::Literal) return I;
  return -1;
}

void TCustomMaskEdit::BlankRange(std::string& Edit, Integer From, Integer To) const {
  for (Integer I = std::max(From, 0); I < To && I < static_cast<Integer>(Edit.size()); ++I)
    if (FMask.Positions[I].Kind != TMaskCharKind::Literal) Edit[I] = FMask.Blank;
}

bool TCustomMaskEdit::TypeInto(std::string& Edit, Integer& Caret, char C) const {
  // Typing the literal under the caret steps over it.
  if (Caret < static_cast<Integer>(FMask.Positions.size()) &&
      FMask.Positions[Caret].Kind == TMaskCharKind::Literal && FMask.Positions[Caret].Literal == C) {
    ++Caret;
    return true;
  }
  const Integer At = NextEditable(Caret);
  const char Fitted = At >= 0 ? MaskAccepts(FMask.Positions[At], C) : 0;
  if (Fitted == 0) return false;
  Edit[At] = Fitted;
  const Integer Next = NextEditable(At + 1);
  Caret = Next >= 0 ? Next : At + 1;
  return true;
}

void TCustomMaskEdit::ApplyEdit(const std::string& Edit, Integer Caret) {
  if (Edit != GetEditText()) {
    SetEditText(Edit);
    SetModified(true);
  }
  SetSelStart(Caret);
  SetSelLength(0);
}

void TCustomMaskEdit::TypeChar(char C) {
  std::string Edit = GetEditText();
  Integer Caret = GetSelStart();
  BlankRange(Edit, Caret, Caret + GetSelLength());
  if (!TypeInto(Edit, Caret, C)) {
    MessageBeep(0);
    return;
  }
  ApplyEdit(Edit, Caret);
}

// Backspace blanks the position before the caret, Delete the one at it; either blanks the
// selection when there is one.
void TCustomMaskEdit::DeleteChars(bool Forward) {
  std::string Edit = GetEditText();
  const Integer Start = GetSelStart(), Length = GetSelLength();
  if (Length > 0) {
    BlankRange(Edit, Start, Start + Length);
    ApplyEdit(Edit, Start);
    return;
  }
  Integer At = -1;
  if (Forward) {
    At = NextEditable(Start);
  } else {
    for (Integer I = Start - 1; I >= 0 && At < 0; --I)
      if (FMask.Positions[I].Kind != TMaskCharKind::Literal) At = I;
  }
  if (At < 0) return;
  BlankRange(Edit, At, At + 1);
  ApplyEdit(Edit, Forward ? Start : At);
}

void TCustomMaskEdit::PasteMasked() {
  std::string Pasted;
  if (OpenClipboard(HandleAllocated() ? GetHandle() : nullptr)) {
    if (HANDLE Data = GetClipboardData(CF_TEXT)) {
      if (const auto* Chars = static_cast<const char*>(GlobalLock(Data))) {
        Pasted = Chars;
        GlobalUnlock(Data);
      }
    }
    CloseClipboard();
  }
  std::string Edit = GetEditText();
  Integer Caret = GetSelStart();
  BlankRange(Edit, Caret, Caret + GetSelLength());
  // Characters that fit nowhere at their place are left out.
  for (char C : Pasted) TypeInto(Edit, Caret, C);
  ApplyEdit(Edit, Caret);
}

void TCustomMaskEdit::CutMasked() {
  if (GetSelLength() <= 0) return;
  CopyToClipboard();
  DeleteChars(true);
}

void TCustomMaskEdit::KeyDown(Word& Key, TShiftState Shift) {
  TCustomEdit::KeyDown(Key, Shift);
  if (!IsMasked() || GetReadOnly() || Key != VK_DELETE) return;
  if (Shift.Contains(ssShift))
    CutMasked();
  else
    DeleteChars(true);
  Key = 0;
}

void TCustomMaskEdit::KeyPress(char& Key) {
  TCustomEdit::KeyPress(Key);
  if (!IsMasked() || Key == 0) return;
  if (Key == Escape) {
    if (GetModified()) {
      SetEditText(FEnteredText);
      SetModified(false);
      SelectAll();
      Key = 0;
    }
    return;
  }
  if (GetReadOnly()) return;
  if (Key == '\b')
    DeleteChars(false);
  else if (Key == CtrlV)
    PasteMasked();
  else if (Key == CtrlX)
    CutMasked();
  else if (static_cast<unsigned char>(Key) >= ' ')
    TypeChar(Key);
  else
    return;
  Key = 0;
}

void TCustomMaskEdit::DoEnter() {
  if (!FReEntering) {
    FEnteredText = GetEditText();
    TCustomEdit::DoEnter();
    return;
  }
  // Back after a refused exit: the caret stays at the blank the check found.
  FReEntering = false;
  const Integer Caret = GetSelStart();
  TCustomEdit::DoEnter();
  SetSelStart(Caret);
  SetSelLength(0);
}

void TCustomMaskEdit::DoExit() {
  if (IsMasked()) {
    try {
      ValidateEdit();
    } catch (...) {
      if (CanFocus()) {
        FReEntering = true;
        SetFocus();
      }
      throw;
    }
  }
  TCustomEdit::DoExit();
}
