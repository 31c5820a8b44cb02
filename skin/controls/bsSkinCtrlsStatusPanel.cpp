// TbsSkinStatusPanel: a skinned label with an image or glyph before its text.
#include "platform/classes/Bitmap.h"
#include "platform/classes/ImgList.h"
#include "skin/controls/bsSkinCtrls.h"
#include "skin/data/bsUtils.h"

// Draws a label with a leading picture, taken either from its own glyph bitmap or from an image
// list. Both drawing methods paint the face first, then let DrawLead paint the picture and move
// the rectangle's left edge past it, and only then draw the text in what remains. GetTextExcess
// counts the same picture, so an auto-sized panel has room for it. The glyph is owned; the image
// list is not.
TbsSkinStatusPanel::TbsSkinStatusPanel(TComponent* AOwner)
    : TbsSkinLabel(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  SetWidth(120);
  SetSkinDataName("statuspanel");
}

TbsSkinStatusPanel::~TbsSkinStatusPanel() = default;

void TbsSkinStatusPanel::SetImageList(TCustomImageList* Value) {
  FImageList = Value;
  // The list then announces its destruction, and Notification clears the pointer before it can
  // dangle.
  if (Value != nullptr) Value->FreeNotification(this);
  Repaint();
}

void TbsSkinStatusPanel::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Repaint();
}

void TbsSkinStatusPanel::SetGlyph(TBitmap* Value) {
  FGlyph->Assign(Value);
  Repaint();
  if (GetAutoSize()) AdjustWidth();
}

void TbsSkinStatusPanel::SetNumGlyphs(TbsStatusPanelNumGlyphs Value) {
  // Keeping the count at 1 or 2 also keeps it a valid divisor for the cell width.
  FNumGlyphs = Value < 1 ? 1 : (Value > 2 ? 2 : Value);
  Repaint();
  if (GetAutoSize()) AdjustWidth();
}

void TbsSkinStatusPanel::Notification(TComponent* AComponent, TOperation Operation) {
  TbsSkinLabel::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImageList) FImageList = nullptr;
}

void TbsSkinStatusPanel::Dispatch(TMessage& Message) {
  TbsSkinLabel::Dispatch(Message);
  // The enabled state chooses the glyph cell and the look of the list image, so a change needs a
  // new picture.
  if (Message.Msg == CM_ENABLEDCHANGED) Repaint();
}

bool TbsSkinStatusPanel::HasGlyph() {
  return !FGlyph->Empty();
}

bool TbsSkinStatusPanel::HasListImage() {
  // A glyph wins over the list.
  return !HasGlyph() && FImageList != nullptr && FImageIndex >= 0 && FImageIndex < FImageList->GetCount();
}

// A two-cell glyph 32 wide adds 16 + 3 = 19 pixels to the label's own excess. A part with resize
// mode 0 adds nothing.
Integer TbsSkinStatusPanel::GetTextExcess() {
  const Integer Excess = TbsSkinLabel::GetTextExcess();
  if (PartIndex != -1 && PartResizeMode() == 0) return 0;
  if (HasListImage()) return Excess + FImageList->GetWidth() + 3;
  if (HasGlyph()) return Excess + FGlyph->GetWidth() / FNumGlyphs + 3;
  return Excess;
}

// GlyphY is the vertical centre of the glyph, not its top. A list image ignores both glyph
// coordinates and centres itself in R.
void TbsSkinStatusPanel::DrawLead(TCanvas* C, TRect& R, Integer GlyphX, Integer GlyphY) {
  if (HasListImage()) {
    const Integer IH = FImageList->GetHeight();
    FImageList->Draw(C, R.Left, R.Top + GetRectHeight(R) / 2 - IH / 2, FImageIndex, GetEnabled());
    R.Left += FImageList->GetWidth() + 2;
  } else if (HasGlyph()) {
    const Integer CellWidth = FGlyph->GetWidth() / FNumGlyphs;
    R.Left += CellWidth + 2;
    // The second cell is the disabled picture; a glyph with one cell shows it in either state.
    const Integer Cell = !GetEnabled() && FNumGlyphs > 1 ? 2 : 1;
    DrawGlyphCell(C, GlyphX, GlyphY - FGlyph->GetHeight() / 2, FGlyph.get(), FNumGlyphs, Cell);
  }
}

void TbsSkinStatusPanel::DrawDefaultImage(TBitmap* B) {
  TCanvas* C = B->GetCanvas();
  DrawDefaultFace(C);
  TRect R = Rect(3, 3, GetWidth() - 3, GetHeight() - 3);
  DrawLead(C, R, 3, GetHeight() / 2);
  DrawLabelText(C, R);
}

void TbsSkinStatusPanel::DrawSkinImage(TBitmap* B) {
  CreateControlImage(B, SkinPicture, SkinRect);
  TCanvas* C = B->GetCanvas();
  TRect R = NewClientRect;
  DrawLead(C, R, R.Left, R.Top + GetRectHeight(R) / 2);
  DrawLabelText(C, R);
}
