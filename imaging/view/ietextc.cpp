// TIETextControl: attachment, format bookkeeping, editing operations, keys and mouse; and
// TIEEdit. Layout, drawing and painting are in ietextcdraw.cpp, the clipboard in
// ietextcclip.cpp.
#include "imaging/view/ietextc.h"

#include <algorithm>

#include "platform/classes/ControlMessages.h"
#include "platform/classes/Dialogs.h"
#include "platform/user/Caret.h"
#include "platform/user/WinUser.h"

std::array<TShortCut, 12> IETextShortCuts{};

namespace {

// Paragraphs are split by this single byte; the clipboard code puts a CR before it on copying and
// drops CRs on pasting plain text.
constexpr char LF = 10;

// Order of the shortcut table.
enum {
  // These values are positions in IETextShortCuts and the argument of RunShortCut, so the table
  // must keep this order. Bold, italic and underline must also stay consecutive, because a
  // subtraction turns them into style bits.
  scLeft,
  scCentre,
  scRight,
  scJustify,
  scCopy,
  scCut,
  scPaste,
  scFont,
  scBold,
  scItalic,
  scUnderline,
  scBack
};

}  // namespace

// ---- Construction ---------------------------------------------------------------------------

TIETextControl::TIETextControl(TComponent* AOwner)
    : TCustomControl(AOwner),
      FDefaultFont(std::make_unique<TFont>()),
      FTextBrush(std::make_unique<TBrush>()),
      FBoxBrush(std::make_unique<TBrush>()),
      FBorderPen(std::make_unique<TPen>()),
      FBackBuffer(std::make_unique<TBitmap>()) {
  FControlStyle.Include(csOpaque);
  FBackBuffer->SetPixelFormat(pf24bit);
  if (AOwner != nullptr) SetCursor(crIBeam);
  FCurrentFormat = DefaultFormat();
  // The layout has one entry more than the text, so even an empty text has entry 0 for its end.
  FLayout.resize(1);
}

TIETextControl::~TIETextControl() = default;

void TIETextControl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // With these class styles Windows would invalidate the whole window at a resize by itself;
  // WMSize does that through Update.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

TIECharFormat TIETextControl::DefaultFormat() const {
  TIECharFormat F;
  IECharFormatSetName(F, FDefaultFont->GetName());
  F.Height = FDefaultFont->GetHeight();
  F.Style = IEFontStylesToByte(FDefaultFont->GetStyle());
  F.Color = FDefaultFont->GetColor();
  F.BackColor = FTextBrush->GetColor();
  F.BackStyle = static_cast<Byte>(FTextBrush->GetStyle());
  F.Alignment = static_cast<Byte>(DefaultAlignment);
  return F;
}

// Brings the attached text, format list and index array into agreement. Call it once they are
// moved in, since the editing methods use one position for both the text and the index array.
void TIETextControl::Reset() {
  FCaret = 0;
  FSelStart = FSelEnd = 0;
  const auto Len = TextBuffer.size();
  // Index arrays that disagree with the text (damaged files) are cut or padded with format 0.
  FormatIndex.resize(Len, 0);
  if (FormatList.empty() && Len > 0) {
    FormatList.push_back(DefaultFormat());
    // The list now holds one record, so the loop below turns each index into 0 and the count
    // matches the text length.
    FormatList.back().RefCount = static_cast<Integer>(Len);
  }
  const auto Count = static_cast<Integer>(FormatList.size());
  for (Integer& I : FormatIndex)
    if (I < 0 || I >= Count) I = 0;
  FCurrentFormat = DefaultFormat();
  FLayout.assign(Len + 1, TIETextCharLayout{});
  FLayoutValid = false;
  PaintBackground();
}

void TIETextControl::SetUniformFormat(bool Value) {
  FUniformFormat = Value;
  Update();
}

void TIETextControl::Update() {
  ClearCaches(0);
  Invalidate();
}

// Sizes the cache to the text plus one entry and puts the entries from From on back to X = Y = -1,
// the mark for "not laid out" that the caret code tests. A negative From counts as 0.
void TIETextControl::ClearCaches(Integer From) {
  FLayout.resize(TextBuffer.size() + 1);
  for (std::size_t I = static_cast<std::size_t>(std::max(From, 0)); I < FLayout.size(); ++I) FLayout[I] = {};
  FLayoutValid = false;
}

void TIETextControl::GrowCaches() {
  FLayout.resize(TextBuffer.size() + 1);
}

// ---- Format bookkeeping ---------------------------------------------------------------------

Integer TIETextControl::FormatOf(Integer Index) const {
  if (Index < 0 || Index >= static_cast<Integer>(FormatIndex.size())) return -1;
  const Integer F = FormatIndex[static_cast<std::size_t>(Index)];
  return F >= 0 && F < static_cast<Integer>(FormatList.size()) ? F : -1;
}

// A character without a valid index gets the current format. The reference points into FormatList
// or at FCurrentFormat, so take a copy before changing either.
const TIECharFormat& TIETextControl::CharFormat(Integer Index) const {
  const Integer F = FormatOf(Index);
  return F < 0 ? FCurrentFormat : FormatList[static_cast<std::size_t>(F)];
}

// The comparison ignores the reference count, so an equal record is found however many characters
// use it. FormatIndex must already have an element at Index.
void TIETextControl::SetCharFormat(Integer Index, const TIECharFormat& Format) {
  auto It = std::find_if(FormatList.begin(), FormatList.end(),
                         [&](const TIECharFormat& F) { return IECharFormatEqual(F, Format); });
  if (It == FormatList.end()) {
    FormatList.push_back(Format);
    // The format passed in may be a copy of a record in use and carry that record's count; the new
    // record starts at zero and gets its first user below.
    FormatList.back().RefCount = 0;
    // Appending may move the records in memory, so the iterator is taken anew.
    It = FormatList.end() - 1;
  }
  FormatIndex[static_cast<std::size_t>(Index)] = static_cast<Integer>(It - FormatList.begin());
  ++It->RefCount;
}

// Drops the records whose count is 0 and renumbers the indices. Counts of 2, 0, 3 give the new
// positions 0, 1, 1: the third record moves down to 1, and the dropped one's position does not
// matter as no character should refer to it.
void TIETextControl::RemoveUnusedFormats() {
  std::vector<Integer> NewIndex(FormatList.size(), 0);
  TIECharFormatList Kept;
  for (std::size_t I = 0; I < FormatList.size(); ++I) {
    NewIndex[I] = static_cast<Integer>(Kept.size());
    if (FormatList[I].RefCount != 0) Kept.push_back(FormatList[I]);
  }
  for (Integer& I : FormatIndex)
    if (I >= 0 && I < static_cast<Integer>(NewIndex.size())) I = NewIndex[static_cast<std::size_t>(I)];
  FormatList = std::move(Kept);
}

// ---- Editing --------------------------------------------------------------------------------

void TIETextControl::InsertChar(char C) {
  FCaret = std::clamp(FCaret, 0, GetTextLength());
  const auto At = static_cast<std::size_t>(FCaret);
  TextBuffer.insert(At, 1, C);
  // A placeholder that keeps the index array as long as the text; SetCharFormat overwrites it and
  // needs the element to exist.
  FormatIndex.insert(FormatIndex.begin() + static_cast<std::ptrdiff_t>(At), 0);
  SetCharFormat(FCaret, FCurrentFormat);
  GrowCaches();
  // Characters from the insertion point on have shifted, so their cached positions no longer
  // apply.
  ClearCaches(FCaret);
  ++FCaret;
}

// An index outside the text is ignored, which lets the Delete key and overwriting at the text's
// end call this without a test.
void TIETextControl::DeleteChar(Integer Index) {
  if (Index < 0 || Index >= GetTextLength()) return;
  const Integer F = FormatOf(Index);
  if (F >= 0) {
    // The count must go down before the index is erased, as the index is what leads to the record.
    Integer& Count = FormatList[static_cast<std::size_t>(F)].RefCount;
    Count = std::max(Count - 1, 0);
  }
  TextBuffer.erase(static_cast<std::size_t>(Index), 1);
  FormatIndex.erase(FormatIndex.begin() + Index);
  ClearCaches(Index);
}

void TIETextControl::DeleteSelection() {
  // Going from the end backwards keeps the positions still to be deleted unchanged.
  for (Integer I = FSelEnd - 1; I >= FSelStart; --I) DeleteChar(I);
  if (FSelStart < FSelEnd) FCaret = FSelStart;
  FSelStart = FSelEnd = 0;
}

// Runs Change over the selected characters and stores each result as a shared or new record.
// Without a selection the loop does nothing, so the callers that also change FCurrentFormat affect
// just the text typed next.
template <class TChange>
void TIETextControl::ChangeSelectedFormats(TChange Change) {
  const Integer Last = std::min(FSelEnd, GetTextLength());
  for (Integer I = FSelStart; I < Last; ++I) {
    // A copy is needed: other characters may share the record, and SetCharFormat may move the list
    // while adding to it.
    TIECharFormat F = CharFormat(I);
    Change(F);
    SetCharFormat(I, F);
  }
  ClearCaches(FSelStart);
}

// Replaces face, height, style and colour but leaves background and alignment as each character
// has them.
void TIETextControl::ApplyFont(TFont* Font) {
  auto Change = [Font](TIECharFormat& F) {
    IECharFormatSetName(F, Font->GetName());
    F.Height = Font->GetHeight();
    F.Style = IEFontStylesToByte(Font->GetStyle());
    F.Color = Font->GetColor();
  };
  ChangeSelectedFormats(Change);
  Change(FCurrentFormat);
  Update();
}

void TIETextControl::ApplyBackColor(TColor Color) {
  auto Change = [Color](TIECharFormat& F) { F.BackColor = Color; };
  ChangeSelectedFormats(Change);
  Change(FCurrentFormat);
  Update();
}

// Bit counts as in TIECharFormat::Style, so 2 gives mask 4, underline. Without a selection the bit
// flips in the current format only.
void TIETextControl::ToggleStyle(Integer Bit) {
  const auto Mask = static_cast<Byte>(1 << Bit);
  if (FSelStart < FSelEnd && FSelStart < GetTextLength()) {
    // The first selected character decides for all: if it is bold and the next is plain, toggling
    // bold makes both plain.
    const bool Had = (CharFormat(FSelStart).Style & Mask) != 0;
    ChangeSelectedFormats(
        [&](TIECharFormat& F) { F.Style = static_cast<Byte>(Had ? F.Style & ~Mask : F.Style | Mask); });
  } else {
    FCurrentFormat.Style ^= Mask;
  }
  Update();
}

namespace {
// Moves away from zero, so both sign conventions grow: -12 becomes -13 and 12 becomes 13.
Integer GrownHeight(Integer H) {
  return H < 0 ? H - 1 : H + 1;
}
// Moves towards zero but does not return it, since Windows takes a font height of 0 as its default
// size. -12 becomes -11, while -1, 0 and 1 all give 1.
Integer ShrunkHeight(Integer H) {
  if (H == 0) return 1;
  const Integer R = H < 0 ? H + 1 : H - 1;
  return R == 0 ? 1 : R;
}
}  // namespace

void TIETextControl::GrowFont() {
  auto Change = [](TIECharFormat& F) { F.Height = GrownHeight(F.Height); };
  ChangeSelectedFormats(Change);
  Change(FCurrentFormat);
  Update();
}

void TIETextControl::ShrinkFont() {
  auto Change = [](TIECharFormat& F) { F.Height = ShrunkHeight(F.Height); };
  ChangeSelectedFormats(Change);
  Change(FCurrentFormat);
  Update();
}

// Alignment belongs to the whole paragraph around the caret, not to the selection. In "ab", LF,
// "cd" with the caret at 4, the scans give 3 and 5, so only "cd" changes.
void TIETextControl::SetAlignment(Integer Alignment) {
  const Integer Len = GetTextLength();
  Integer Start = std::clamp(FCaret, 0, Len);
  while (Start > 0 && TextBuffer[static_cast<std::size_t>(Start - 1)] != LF) --Start;
  Integer End = std::clamp(FCaret, 0, Len);
  while (End < Len && TextBuffer[static_cast<std::size_t>(End)] != LF) ++End;
  for (Integer I = Start; I < End; ++I) {
    TIECharFormat F = CharFormat(I);
    F.Alignment = static_cast<Byte>(Alignment);
    SetCharFormat(I, F);
  }
  // An empty paragraph has no characters to carry the alignment, so the current format brings it
  // to the first one typed.
  FCurrentFormat.Alignment = static_cast<Byte>(Alignment);
  ClearCaches(Start);
  Update();
}

void TIETextControl::SetCaret(Integer Value) {
  FCaret = std::clamp(Value, 0, GetTextLength());
  FLayoutValid = false;
  Invalidate();
}

void TIETextControl::SetSelection(Integer Start, Integer End) {
  const Integer Len = GetTextLength();
  FSelStart = std::clamp(std::min(Start, End), 0, Len);
  FSelEnd = std::clamp(std::max(Start, End), 0, Len);
  // The whole cache goes, not just the part from the new start, because the previous selection may
  // have lain anywhere.
  ClearCaches(0);
  Invalidate();
}

// ---- Caret movement -------------------------------------------------------------------------

void TIETextControl::MoveCaret(Word Key, TShiftState Shift) {
  // The line keys compare cached positions with FCaretPos, so both must be current before they are
  // read.
  EnsureLayout();
  const Integer Len = GetTextLength();
  const Integer Old = FCaret;
  const bool Ctrl = Shift.Contains(ssCtrl);
  // Read as unsigned: where char is signed, characters above 127 would be negative and pass for
  // blanks.
  auto Ch = [&](Integer I) { return static_cast<Byte>(TextBuffer[static_cast<std::size_t>(I)]); };
  auto Y = [&](Integer I) { return FLayout[static_cast<std::size_t>(I)].Y; };
  auto X = [&](Integer I) { return FLayout[static_cast<std::size_t>(I)].X; };
  const Integer CaretX = FCaretPos.X;
  const Integer CaretY = FCaretPos.Y;
  Integer C = FCaret;
  switch (Key) {
    case VK_LEFT:
      if (Ctrl) {
        // Ch needs a position inside the text, hence the limit Len - 1. In "ab cd" the caret goes
        // from 5 to 3 and then to 0, the starts of the words.
        C = std::min(std::max(C - 1, 0), std::max(Len - 1, 0));
        while (C > 0 && Ch(C) <= 32) --C;
        while (C > 0 && Ch(C - 1) > 32) --C;
      } else {
        C = std::max(C - 1, 0);
      }
      break;
    case VK_RIGHT:
      if (Ctrl) {
        // Skips blanks, then the word, and so stops behind it: in "ab cd ef" the caret goes from 0
        // to 2 and then to 5.
        C = std::min(C + 1, Len);
        while (C < Len && Ch(C) < 33) ++C;
        while (C < Len && Ch(C) > 32) ++C;
        C = std::clamp(C, 0, std::max(Len - 1, 0));
      } else {
        C = std::min(C + 1, Len);
      }
      break;
    case VK_HOME:
      if (Ctrl) {
        C = 0;
      } else {
        while (C >= 0 && Y(C) >= CaretY) --C;
        // The loop stops one character before the line, or at -1, so this returns to the line's
        // first character.
        ++C;
      }
      break;
    case VK_END:
      if (Ctrl) {
        C = Len;
      } else {
        while (C < Len && Y(C) == CaretY) ++C;
        // The loop stopped on the first character of the next line; at the text's end there is
        // nothing to step back over.
        if (C < Len) --C;
      }
      break;
    // Walks back to the last character of the line above, passing over entries not laid out, then
    // left along that line towards the caret's X. On the first line nothing is found and the caret
    // stays.
    case VK_UP: {
      Integer J = std::min(C, Len) - 1;
      while (J >= 0 && !(Y(J) >= 0 && Y(J) < CaretY)) --J;
      if (J < 0) break;
      const Integer LineEnd = J;
      const Integer LineY = Y(J);
      while (J > 0 && X(J) > CaretX) --J;
      if (Y(J) != LineY) {
        J = LineEnd;
      } else if (J + 1 <= LineEnd && std::abs(X(J + 1) - CaretX) < std::abs(X(J) - CaretX)) {
        // The right neighbour is nearer: with the caret at X 15 and characters at 10 and 18 the
        // distances are 5 and 3, so 18 wins.
        ++J;
      }
      C = J;
      break;
    }
    case VK_DOWN: {
      Integer J = C + 1;
      while (J <= Len && Y(J) == CaretY) ++J;
      // J is tested first because the layout ends at entry Len. With no line below, or one not
      // laid out, the caret stays.
      if (J > Len || Y(J) < 0) break;
      const Integer LineStart = J;
      const Integer LineY = Y(J);
      while (J < Len && X(J) < CaretX) ++J;
      if (Y(J) != LineY) {
        J = LineStart;
      } else if (J - 1 >= LineStart && std::abs(X(J - 1) - CaretX) < std::abs(X(J) - CaretX)) {
        --J;
      }
      C = J;
      break;
    }
    default:
      return;
  }
  FCaret = std::clamp(C, 0, Len);
  AfterCaretMove(Old, Shift);
}

void TIETextControl::AfterCaretMove(Integer Old, TShiftState Shift) {
  if (FCaret == Old) return;
  const Integer Len = GetTextLength();
  // Typing goes on in the format of the character before the caret, or of the first character when
  // the caret is at 0.
  if (Len > 0) FCurrentFormat = CharFormat(std::clamp(FCaret - 1, 0, Len - 1));
  if (Shift.Contains(ssShift)) {
    // An end of 0 stands for no selection, so a new one starts between the old and the new caret;
    // the swap below orders it after a move to the left.
    if (FSelEnd == 0) {
      FSelStart = Old;
      FSelEnd = FCaret;
    } else if (FCaret > FSelEnd) {
      FSelEnd = FCaret;
    } else if (FCaret < FSelStart) {
      FSelStart = FCaret;
    } else if (FCaret > Old) {
      // No anchor is stored, so the direction of the move tells which end follows. With 2..5
      // selected, moving from 2 to 3 gives 3..5, and moving from 5 to 4 gives 2..4.
      FSelStart = FCaret;
    } else {
      FSelEnd = FCaret;
    }
    if (FSelStart > FSelEnd) std::swap(FSelStart, FSelEnd);
  } else {
    FSelStart = FSelEnd = 0;
  }
  ClearCaches(0);
  Invalidate();
}

// Finds the last entry on a line that begins at or above Y, then walks left to X, so a point below
// the text lands on the last line. It also sets the current format from the character before the
// result.
Integer TIETextControl::CaretFromPoint(Integer X, Integer Y) {
  EnsureLayout();
  const Integer Len = GetTextLength();
  Integer J = -1;
  for (Integer I = 0; I <= Len; ++I) {
    const TIETextCharLayout& L = FLayout[static_cast<std::size_t>(I)];
    if (L.Y >= 0 && L.Y <= Y) J = I;
  }
  if (J < 0) J = 0;
  while (J > 0 && X < FLayout[static_cast<std::size_t>(J)].X - 1) --J;
  if (Len > 0) FCurrentFormat = CharFormat(std::clamp(J - 1, 0, Len - 1));
  return J;
}

// ---- Keys -----------------------------------------------------------------------------------

void TIETextControl::KeyDown(Word& Key, TShiftState Shift) {
  switch (Key) {
    case VK_BACK:
      if (FSelStart < FSelEnd) {
        DeleteSelection();
      } else if (FCaret > 0) {
        // The caret moves first, so that it is the index of the character to delete and already
        // right afterwards.
        --FCaret;
        DeleteChar(FCaret);
      }
      Update();
      break;
    case VK_RETURN:
      if (FSelStart < FSelEnd) DeleteSelection();
      InsertChar(LF);
      Update();
      break;
    case VK_HOME:
    case VK_END:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      MoveCaret(Key, Shift);
      break;
    case VK_INSERT:
      FInsertMode = !FInsertMode;
      break;
    case VK_DELETE:
      if (FSelStart < FSelEnd)
        DeleteSelection();
      else
        DeleteChar(FCaret);
      Update();
      break;
    case VK_F1:
      if (Shift.Contains(ssShift)) ShrinkFont();
      break;
    case VK_F2:
      if (Shift.Contains(ssShift)) GrowFont();
      break;
    default:
      break;
  }
  TCustomControl::KeyDown(Key, Shift);
  // The inherited call gets Key by reference; if it comes back as 0, no shortcut is looked up.
  if (Key == 0) return;
  // Only these three modifiers take part in the comparison; other members of Shift, such as mouse
  // buttons, would spoil the match.
  TShiftState Keys;
  for (TShiftStateItem I : {ssShift, ssAlt, ssCtrl})
    if (Shift.Contains(I)) Keys.Include(I);
  const TShortCut Pressed = ShortCut(Key, Keys);
  for (std::size_t I = 0; I < IETextShortCuts.size(); ++I)
    if (IETextShortCuts[I] != scNone && IETextShortCuts[I] == Pressed) {
      RunShortCut(static_cast<Integer>(I));
      break;
    }
}

void TIETextControl::RunShortCut(Integer Index) {
  switch (Index) {
    case scLeft:
      SetAlignment(0);
      break;
    case scCentre:
      // The alignment codes run left, right, centre, so they differ from the order of the
      // shortcuts.
      SetAlignment(2);
      break;
    case scRight:
      SetAlignment(1);
      break;
    case scJustify:
      SetAlignment(3);
      break;
    case scCopy:
      CopyToClipboard();
      break;
    case scCut:
      // Copying must come first, while the selection bounds still exist. Without a selection
      // neither call changes anything.
      CopyToClipboard();
      DeleteSelection();
      Update();
      break;
    case scPaste:
      // Removing the selection first leaves the caret at its start, where the pasted text then
      // goes in.
      DeleteSelection();
      PasteFromClipboard();
      Update();
      break;
    case scFont:
      // Text limited to one format gets neither this dialog nor the background colour dialog.
      if (!FUniformFormat) {
        TFontDialog Dialog(this);
        TFont* F = Dialog.GetFont();
        F->SetName(IECharFormatGetName(FCurrentFormat));
        F->SetHeight(FCurrentFormat.Height);
        F->SetStyle(IECharFormatGetStyles(FCurrentFormat));
        F->SetColor(FCurrentFormat.Color);
        if (Dialog.Execute()) ApplyFont(F);
      }
      break;
    case scBold:
    case scItalic:
    case scUnderline:
      ToggleStyle(Index - scBold);
      break;
    case scBack:
      if (!FUniformFormat) {
        TColorDialog Dialog(this);
        Dialog.SetColor(FCurrentFormat.BackColor);
        if (Dialog.Execute()) ApplyBackColor(Dialog.GetColor());
      }
      break;
    default:
      break;
  }
}

void TIETextControl::KeyPress(char& Key) {
  TCustomControl::KeyPress(Key);
  // Read after the inherited call, so a key replaced there is the one tested and inserted.
  const auto K = static_cast<Byte>(Key);
  // Control characters are not text; KeyDown has already handled Backspace and Return.
  if (K < 32 || K == 127) return;
  if (FSelStart < FSelEnd) DeleteSelection();
  if (!FInsertMode) DeleteChar(FCaret);
  InsertChar(Key);
  Update();
}

// ---- Mouse ----------------------------------------------------------------------------------

void TIETextControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (CanFocus()) SetFocus();
  if (Shift.Contains(ssShift)) {
    // The selection runs from the last press to this one. The order of the two calls matters: the
    // second leaves the current format set for the new caret position.
    const Integer A = CaretFromPoint(FMouseDownPos.X, FMouseDownPos.Y);
    const Integer B = CaretFromPoint(X, Y);
    FSelStart = std::min(A, B);
    FSelEnd = std::max(A, B);
    FCaret = B;
  } else if (!Shift.Contains(ssDouble)) {
    // A press with ssDouble skips this branch, so the word that DblClick selects is not cleared.
    FSelStart = FSelEnd = 0;
    FCaret = CaretFromPoint(X, Y);
  }
  // Stored only after the Shift branch has used the previous point; dragging measures from here.
  FMouseDownPos = TPoint{X, Y};
  Update();
  if (OnCursorMoved) OnCursorMoved(this);
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TIETextControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (Shift.Contains(ssLeft)) {
    const Integer A = CaretFromPoint(FMouseDownPos.X, FMouseDownPos.Y);
    const Integer B = CaretFromPoint(X, Y);
    FSelStart = std::min(A, B);
    FSelEnd = std::max(A, B);
    FCaret = B;
    Update();
    if (OnCursorMoved) OnCursorMoved(this);
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

// Selects the run of characters above 32 around the caret: in "ab cd" with the caret at 4 the
// scans give 3..5. The caret itself does not move.
void TIETextControl::DblClick() {
  const Integer Len = GetTextLength();
  auto Ch = [&](Integer I) { return static_cast<Byte>(TextBuffer[static_cast<std::size_t>(I)]); };
  Integer Start = std::clamp(FCaret, 0, Len);
  while (Start > 0 && Ch(Start - 1) > 32) --Start;
  Integer End = std::clamp(FCaret, 0, Len);
  while (End < Len && Ch(End) > 32) ++End;
  FSelStart = Start;
  FSelEnd = End;
  Update();
  TCustomControl::DblClick();
}

// ---- Messages -------------------------------------------------------------------------------

void TIETextControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KILLFOCUS:
      WMKillFocus(Message);
      break;
    case WM_SIZE:
      WMSize(Message);
      break;
    // The clipboard messages take the same path as the shortcuts, so both behave alike.
    case WM_CUT:
      RunShortCut(scCut);
      break;
    case WM_COPY:
      RunShortCut(scCopy);
      break;
    case WM_PASTE:
      RunShortCut(scPaste);
      break;
    case CM_WANTSPECIALKEY:
      CMWantSpecialKey(Message);
      break;
    default:
      TCustomControl::Dispatch(Message);
      break;
  }
}

// Windows keeps one caret per message queue, so the control gives it up when the focus leaves.
void TIETextControl::WMKillFocus(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  HideCaret(GetWindowHandle());
  DestroyCaret();
}

// Line breaks depend on the available width, so the layout is discarded after the inherited
// handling.
void TIETextControl::WMSize(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  Update();
}

namespace {
// Tab and the navigation keys 33..40 (page up .. down) stay with the editor.
bool IsClaimedKey(WPARAM Key) {
  return Key == VK_TAB || (Key >= 33 && Key <= 40);
}
}  // namespace

// A result of 1 claims the key for the control; otherwise the form could use Tab or an arrow to
// move the focus. It is set after the inherited call so that this answer stands.
void TIETextControl::CMWantSpecialKey(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  if (IsClaimedKey(Message.WParam)) {
    Message.Result = 1;
    Word Key = static_cast<Word>(Message.WParam);
    KeyUp(Key, KeyDataToShiftState(0));
  }
}

void TIEEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_WANTSPECIALKEY:
      // The inherited call runs first here too, so that its result cannot replace the claim below.
      TEdit::Dispatch(Message);
      if (IsClaimedKey(Message.WParam)) {
        Message.Result = 1;
        Word Key = static_cast<Word>(Message.WParam);
        KeyUp(Key, KeyDataToShiftState(0));
      }
      break;
    case WM_CHAR:
      if (Message.WParam == VK_TAB) break;  // swallowed: no tab characters in a one-line text
      TEdit::Dispatch(Message);
      break;
    default:
      TEdit::Dispatch(Message);
      break;
  }
}
