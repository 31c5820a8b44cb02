// Drawing steps shared by the skinned controls.
#include "skin/controls/bsSkinCtrlsPictures.h"

#include "platform/classes/Bitmap.h"
#include "skin/controls/bsSkinCtrlsBase.h"
#include "skin/data/bsSkinDataResStr.h"
#include "skin/data/bsUtils.h"

namespace {

// Cuts Source out of Picture into B at its own size, so CopyRect does no scaling and Picture
// itself stays unchanged. Both callers return on a null picture or an empty Source before they get
// here.
void CopyToBitmap(TBitmap& B, TBitmap* Picture, const TRect& Source) {
  B.SetSize(GetRectWidth(Source), GetRectHeight(Source));
  B.GetCanvas()->CopyRect(Rect(0, 0, B.GetWidth(), B.GetHeight()), Picture->GetCanvas(), Source);
}

}  // namespace

void DrawPartPicture(TCanvas* Dest, Integer X, Integer Y, TBitmap* Picture, const TRect& Source,
                     bool Transparent, TColor TransparentColor) {
  if (Picture == nullptr || IsEmptyRect(Source)) return;
  if (!Transparent) {
    Dest->CopyRect(Rect(X, Y, X + GetRectWidth(Source), Y + GetRectHeight(Source)), Picture->GetCanvas(),
                   Source);
    return;
  }
  // Transparency belongs to a whole bitmap, so the cell is cut out first. tmFixed makes Draw leave
  // out the colour given here instead of one picked from a pixel.
  TBitmap B;
  CopyToBitmap(B, Picture, Source);
  B.SetTransparent(true);
  B.SetTransparentMode(tmFixed);
  B.SetTransparentColor(TransparentColor);
  Dest->Draw(X, Y, &B);
}

void DrawPartPictureAuto(TCanvas* Dest, Integer X, Integer Y, TBitmap* Picture, const TRect& Source) {
  if (Picture == nullptr || IsEmptyRect(Source)) return;
  TBitmap B;
  CopyToBitmap(B, Picture, Source);
  // B holds only the cell, so the pixel that decides the transparent colour is the cell's own
  // corner, not that of the whole picture.
  B.SetTransparent(true);
  Dest->Draw(X, Y, &B);
}

void AssignPartFont(TFont* Font, const std::string& Name, Integer Height, const TFontStyles& Style) {
  Font->SetName(Name);
  Font->SetHeight(Height);
  Font->SetStyle(Style);
}

void AssignSkinCharset(TFont* Font, TbsSkinData* SkinData, TFont* DefaultFont) {
  // With neither a skin string resource nor a default font, Font keeps the charset it had.
  if (SkinData != nullptr && SkinData->GetResourceStrData() != nullptr)
    Font->SetCharset(SkinData->GetResourceStrData()->GetCharSet());
  else if (DefaultFont != nullptr)
    Font->SetCharset(DefaultFont->GetCharset());
}

// V is not clamped: a value outside the range gives a result below 0 or above 1.
double RangeFraction(Integer V, Integer Min, Integer Max) {
  // In 64 bits: a full 32-bit range would overflow the differences.
  return Max == Min ? 0.0 : static_cast<double>(Int64{V} - Min) / static_cast<double>(Int64{Max} - Min);
}

Int64 RangeShare(Integer V, Integer Min, Integer Max, Int64 Length) {
  if (Max == Min) return 0;
  // Whole ranges first, then the remainder: both products stay within 64 bits for any
  // 32-bit range and length, and both parts truncate the same way.
  const Int64 Part = Int64{V} - Min, Whole = Int64{Max} - Min;
  // With Part 7, Whole 3 and Length 10 this is 2 * 10 + 1 * 10 / 3 = 23, the same as 70 / 3
  // truncated.
  return Part / Whole * Length + Part % Whole * Length / Whole;
}

void FramedFill(TCanvas* C, const TRect& R, TColor Frame, TColor Face) {
  C->GetPen()->SetColor(Frame);
  C->GetBrush()->SetStyle(bsSolid);
  C->GetBrush()->SetColor(Face);
  C->Rectangle(R);
}

// A horizontal 200 x 19 control turned vertical becomes 19 x 200, and its default height 19
// becomes the default width. A square control keeps its bounds.
bool TurnAtDesignTime(TbsSkinCustomControl* Control, bool Vertical, const std::string& VerticalPart,
                      const std::string& HorizontalPart) {
  const TComponentState S = Control->GetComponentState();
  if (!S.Contains(csDesigning) || S.Contains(csLoading)) return false;
  Control->SetSkinDataName(Vertical ? VerticalPart : HorizontalPart);
  const Integer W = Control->GetWidth(), H = Control->GetHeight();
  if ((Vertical && W > H) || (!Vertical && H > W))
    Control->SetBounds(Control->GetLeft(), Control->GetTop(), H, W);
  // The default size is moved before its source is set to 0; the other order would lose it.
  if (Vertical) {
    Control->SetDefaultWidth(Control->GetDefaultHeight());
    Control->SetDefaultHeight(0);
  } else {
    Control->SetDefaultHeight(Control->GetDefaultWidth());
    Control->SetDefaultWidth(0);
  }
  return true;
}
