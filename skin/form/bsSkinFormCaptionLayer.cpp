// The caption object on a layered full border: its text and quick buttons drawn onto the top
// image so that what they paint turns opaque while the border keeps its alpha elsewhere.
#include <algorithm>
#include <functional>

#include "platform/classes/Colors.h"
#include "platform/classes/ImgList.h"
#include "platform/gdi/text/TextLayout.h"
#include "skin/data/bsEffects.h"
#include "skin/data/bsUtils.h"
#include "skin/form/SkinForm.h"
#include "skin/form/bsSkinFormObjects.h"

namespace {

constexpr Integer QuickButtonSpacing = 8;
constexpr Integer LayerQuickButtonsIndent = 5;
constexpr Integer EffectMargin = 6;

// Paint draws twice with the given offset: in white onto a mask of the layer's alpha, and in
// its colours onto a copy of the layer's pixels. The copy takes its alpha from the mask and goes
// back: painted pixels become opaque, the others keep the layer as it was.
void PaintKeepingAlpha(TbsBitmap* Layer, const TRect& Area,
                       const std::function<void(TCanvas*, Integer, Integer, bool)>& Paint) {
  const TRect R = Rect(std::max(Area.Left, 0), std::max(Area.Top, 0), std::min(Area.Right, Layer->GetWidth()),
                       std::min(Area.Bottom, Layer->GetHeight()));
  const Integer W = R.Width(), H = R.Height();
  if (W <= 0 || H <= 0) return;
  TbsBitmap Image, Mask;
  Image.SetSize(W, H);
  Mask.SetSize(W, H);
  for (Integer Y = 0; Y < H; ++Y) {
    const TbsPixel* Src = Layer->GetPixelPtr(R.Left, R.Top + Y);
    TbsPixel* ImageRow = Image.GetScanLine(Y);
    TbsPixel* MaskRow = Mask.GetScanLine(Y);
    for (Integer X = 0; X < W; ++X) {
      const TbsPixel A = Src[X] >> 24;
      ImageRow[X] = Src[X] | 0xFF000000u;
      MaskRow[X] = 0xFF000000u | (A << 16) | (A << 8) | A;
    }
  }
  Paint(Mask.GetCanvas(), -R.Left, -R.Top, true);
  Paint(Image.GetCanvas(), -R.Left, -R.Top, false);
  SetAlphaFromMask(&Image, &Mask);
  for (Integer Y = 0; Y < H; ++Y) std::copy_n(Image.GetScanLine(Y), W, Layer->GetPixelPtr(R.Left, R.Top + Y));
}

TRect Offset(const TRect& R, Integer DX, Integer DY) {
  return Rect(R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY);
}

}  // namespace

void TbsSkinCaptionObject::DrawQuickButtonsOnLayer(TbsBitmap* Layer, Integer X) {
  TbsQuickButtonItems* Items = SkinForm->GetQuickButtons();
  TCustomImageList* Images = SkinForm->GetQuickImageList();
  LayOutQuickButtons(X);
  for (Integer I = 0; I < Items->GetCount(); ++I) {
    TbsQuickButtonItem* Item = Items->GetItem(I);
    if (!Item->GetVisible()) continue;
    const TRect& R = Item->ItemRect;
    TBitmap Face;
    if (Item->Hot && Item->GetEnabled() && BuildQuickButtonFace(Item, &Face)) {
      TbsBitmap Opaque;
      Opaque.Assign(&Face);
      Opaque.SetAlpha(255);
      Opaque.DrawToBitmap(Layer, R.Left, R.Top);
    }
    const Integer Index = Item->GetImageIndex();
    if (Index < 0 || Index >= Images->GetCount()) continue;
    // The image list knows no alpha of the layer: keyed, its picture comes out opaque.
    TbsBitmap Picture;
    Picture.SetSize(Images->GetWidth(), Images->GetHeight());
    Picture.FillRect(Rect(0, 0, Picture.GetWidth(), Picture.GetHeight()), bsTransparentPixel);
    Images->Draw(Picture.GetCanvas(), 0, 0, Index, Item->GetEnabled());
    Picture.SetAlpha(255);
    Picture.KeyTransparentColor(bsTransparentPixel);
    Picture.DrawToBitmap(Layer, R.Left + (R.Width() - Images->GetWidth()) / 2,
                         R.Top + (R.Height() - Images->GetHeight()) / 2);
  }
}

void TbsSkinCaptionObject::DrawDividerOnLayer(TbsBitmap* Layer, const TRect& Source, Integer X, Integer Y) {
  TBitmap Piece;
  if (!CopyDivider(&Piece, Source)) return;
  const Integer W = Source.Width(), H = Source.Height();
  TbsBitmap Image;
  Image.SetSize(W, H);
  for (Integer Row = 0; Row < H; ++Row)
    for (Integer Col = 0; Col < W; ++Col) Image.SetPixel(Col, Row, Layer->GetPixel(X + Col, Y + Row));
  Image.GetCanvas()->Draw(0, 0, &Piece);
  // The divider takes the border's alpha where it lies.
  for (Integer Row = 0; Row < H; ++Row)
    for (Integer Col = 0; Col < W; ++Col) {
      const TbsPixel Under = Layer->GetPixel(X + Col, Y + Row);
      Layer->SetPixel(X + Col, Y + Row, (Image.GetPixel(Col, Row) & 0x00FFFFFFu) | (Under & 0xFF000000u));
    }
}

void TbsSkinCaptionObject::DrawOnLayer(TCanvas* Cnvs, TbsBitmap* Background) {
  const Integer W = ObjectRect.Width(), H = ObjectRect.Height();
  if (W <= 0 || H <= 0) return;
  Active = SkinForm->GetNCActive();
  TRect R = Rect(0, 0, W, H);
  TbsQuickButtonItems* Items = SkinForm->GetQuickButtons();
  TCustomImageList* Images = SkinForm->GetQuickImageList();
  if (HasQuickButtons()) {
    const Integer Buttons = Items->GetCount() * (Images->GetWidth() + QuickButtonSpacing);
    const TRect Divider = CurrentDividerRect(Active);
    Integer X = ObjectRect.Left + LayerQuickButtonsIndent;
    // A divider switched off shows on no border.
    if (IsEmptyRect(DividerRect) || !SkinForm->QuickButtonsShowDivider) {
      R.Left += Buttons + LayerQuickButtonsIndent;
    } else {
      const TPoint At = DividerOrigin(Divider);
      DrawDividerOnLayer(Background, Divider, At.X, At.Y);
      R.Left += Divider.Width() + Buttons + 6;
      X = ObjectRect.Left + 6 + Divider.Width();
    }
    DrawQuickButtonsOnLayer(Background, X);
  }
  if (VistaGlowEffect) {
    R.Left += 6;
    R.Right -= 6;
  } else if (GlowEffect) {
    R.Left += 3;
    R.Right -= 3;
  }
  SetCaptionFont(Cnvs, Active ? ActiveFontColor : FontColor);
  if (SkinForm->OnCaptionPaint) {
    TRect Area = ObjectRect;
    SkinForm->OnCaptionPaint(Cnvs, Area, Active);
    return;
  }
  std::u16string Text;
  TRect Box;
  if (!PlaceCaptionText(Cnvs, R, ObjectRect.Left, ObjectRect.Top, Active, Text, Box)) return;
  ForEachTextPiece(Box, Active, [&](const TRect& Piece, TColor Color, bool IsText) {
    // Glows and reflections reach beyond the text.
    const Integer Grow = IsText && HasTextEffect() ? EffectMargin : 0;
    const TRect Area = Rect(Piece.Left - Grow, Piece.Top - Grow, Piece.Right + Grow, Piece.Bottom + Grow);
    PaintKeepingAlpha(Background, Area, [&](TCanvas* C, Integer DX, Integer DY, bool MaskPass) {
      SetCaptionFont(C, MaskPass ? clWhite : Color);
      C->GetBrush()->SetStyle(bsClear);
      TRect TR = Offset(Piece, DX, DY);
      if (IsText)
        DrawTextWithEffect(C, Text, TR, Active, true, MaskPass ? clWhite : clNone);
      else
        DrawWideText(C, Text, TR, CaptionTextFlags);
    });
  });
}
