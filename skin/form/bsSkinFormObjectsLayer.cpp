// Frame objects on layered windows: their glows, and the caption buttons' looks on a layered
// full border, built once per border set-up with per-pixel alpha.
#include <algorithm>

#include "platform/classes/Application.h"
#include "platform/classes/Icon.h"
#include "platform/gdi/dc/Blit.h"
#include "skin/controls/bsSkinPartMixin.h"
#include "skin/data/bsLayered.h"
#include "skin/data/bsUtils.h"
#include "skin/form/SkinForm.h"
#include "skin/form/bsSkinFormObjects.h"
#include "skin/form/bsSkinLayerFrame.h"

namespace {

// Source of Picture as a 32-bit image; alpha from the picture at MaskIndex (drawn at 0, 0), or
// opaque without one.
std::unique_ptr<TbsBitmap> LayerLook(TbsSkinData* SD, TBitmap* Picture, const TRect& Source,
                                     Integer MaskIndex) {
  if (Picture == nullptr || IsEmptyRect(Source)) return nullptr;
  auto Image = std::make_unique<TbsBitmap>();
  Image->SetSize(Source.Width(), Source.Height());
  BitBlt(Image->GetDC(), 0, 0, Source.Width(), Source.Height(), Picture->GetCanvas()->GetHandle(),
         Source.Left, Source.Top, SRCCOPY);
  TBitmap* MaskPicture = MaskIndex != -1 ? SkinPictureAt(SD, MaskIndex) : nullptr;
  if (MaskPicture != nullptr) {
    TbsBitmap Mask;
    Mask.SetSize(Source.Width(), Source.Height());
    BitBlt(Mask.GetDC(), 0, 0, MaskPicture->GetWidth(), MaskPicture->GetHeight(),
           MaskPicture->GetCanvas()->GetHandle(), 0, 0, SRCCOPY);
    SetAlphaFromMask(Image.get(), &Mask);
    Image->DetectAlphaBlend();
  } else {
    Image->SetAlphaBlend(true);
    Image->SetAlpha(255);
  }
  return Image;
}

}  // namespace

// ---- Glows ----------------------------------------------------------------------------------

TRect TbsActiveSkinObject::ScreenObjectRect() const {
  TbsFormLayerBorder* Border = SkinForm->GetLayerBorder();
  if (SkinForm->FullLayeredBorderShown() && Border->TopWindow != nullptr) {
    const TRect W = Border->TopWindow->GetBoundsRect();
    return Rect(ObjectRect.Left + W.Left, ObjectRect.Top + W.Top, ObjectRect.Right + W.Left,
                ObjectRect.Bottom + W.Top);
  }
  return SkinForm->FrameToScreen(ObjectRect);
}

bool TbsActiveSkinObject::GlowUsable() const {
  return SkinUsable() && GlowLayerPictureIndex != -1 && IsLayeredWindowAvailable() &&
         SkinData->GetShowCaptionButtonGlowFrames();
}

TbsLayerManager* TbsActiveSkinObject::GlowManagerFor(bool HasDropMenu) const {
  return HasDropMenu ? SkinForm->GetLayerManager2() : SkinForm->GetLayerManager();
}

void TbsActiveSkinObject::ShowGlowOn(TbsLayerManager* Manager, const TRect& Place) {
  if (!GlowUsable()) return;
  TBitmap* Picture = SkinPictureAt(SkinData, GlowLayerPictureIndex);
  TBitmap* Mask = SkinPictureAt(SkinData, GlowLayerMaskPictureIndex);
  // Without its mask a glow has no alpha to show with.
  if (Picture == nullptr || Mask == nullptr) return;
  Manager->ShowLayer(Place.Left - GlowLayerOffsetX, Place.Top - GlowLayerOffsetY, Picture, Mask,
                     GlowLayerAlphaBlendValue);
}

void TbsActiveSkinObject::HideGlowOn(TbsLayerManager* Manager) {
  if (GlowUsable()) Manager->HideLayer();
}

void TbsActiveSkinObject::ShowGlowLayer() {
  ShowGlowOn(GlowManagerFor(false), ScreenObjectRect());
}

void TbsActiveSkinObject::HideGlowLayer() {
  HideGlowOn(GlowManagerFor(false));
}

void TbsActiveSkinObject::ResetGlowsForMenu() {
  for (TbsLayerManager* M : {SkinForm->GetLayerManager(), SkinForm->GetLayerManager2()})
    if (M->GetIsVisible()) M->HideLayer();
  if (MouseOver) ShowGlowLayer();
}

void TbsSkinButtonObject::ShowGlowLayer() {
  ShowGlowOn(GlowManagerFor(DropMenuItem != nullptr), ScreenObjectRect());
}

void TbsSkinButtonObject::HideGlowLayer() {
  HideGlowOn(GlowManagerFor(DropMenuItem != nullptr));
}

void TbsSkinStdButtonObject::ShowGlowLayer() {
  // The form's icon has no glow.
  if (!(IconMode() && FromSkin)) TbsSkinButtonObject::ShowGlowLayer();
}

void TbsSkinStdButtonObject::HideGlowLayer() {
  if (!(IconMode() && FromSkin)) TbsSkinButtonObject::HideGlowLayer();
}

// ---- Caption buttons on the layered border --------------------------------------------------

void TbsSkinStdButtonObject::PrepareLayerImages() {
  const struct {
    const TRect& Source;
    Integer MaskIndex;
  } Looks[llCount] = {
      {SkinRect, AlphaMaskPictureIndex},
      {ActiveSkinRect, AlphaMaskActivePictureIndex},
      {DownRect, AlphaMaskActivePictureIndex},
      {RestoreRect, AlphaMaskPictureIndex},
      {RestoreActiveRect, AlphaMaskActivePictureIndex},
      {RestoreDownRect, AlphaMaskActivePictureIndex},
      {InActiveSkinRect, AlphaMaskInActivePictureIndex},
      {RestoreInActiveRect, AlphaMaskInActivePictureIndex},
  };
  for (Integer I = 0; I < llCount; ++I)
    AlphaImages[I] = LayerLook(SkinData, ActivePicture, Looks[I].Source, Looks[I].MaskIndex);
}

TbsBitmap* TbsSkinStdButtonObject::ChooseLayerImage() const {
  const bool Restore = InRestoreState();
  auto Pick = [&](TbsLayerLook Normal, TbsLayerLook RestoreLook) {
    if (Restore && AlphaImages[RestoreLook]) return AlphaImages[RestoreLook].get();
    return AlphaImages[Normal].get();
  };
  if (!SkinForm->GetNCActive() && !IsEmptyRect(InActiveSkinRect)) return Pick(llInActive, llRestoreInActive);
  if (Pressed && MouseOver && !IsEmptyRect(DownRect)) return Pick(llDown, llRestoreDown);
  if (MouseOver && !IsEmptyRect(ActiveSkinRect)) return Pick(llActive, llRestoreActive);
  return Pick(llNormal, llRestoreNormal);
}

void TbsSkinStdButtonObject::DrawIconOnLayer(TCanvas* Cnvs) {
  if (SkinForm->GetLayerIconHasAlpha()) {
    SkinForm->DrawSmallIcon(Cnvs, ObjectRect.Left, ObjectRect.Top);
    return;
  }
  // An icon without alpha would leave its pixels clear on the layer: keyed, it comes out opaque.
  const TSize S = SkinForm->GetSmallIconSize();
  if (S.cx <= 0 || S.cy <= 0) return;
  TbsBitmap Icon;
  Icon.SetSize(S.cx, S.cy);
  Icon.FillRect(Rect(0, 0, S.cx, S.cy), bsTransparentPixel);
  SkinForm->DrawSmallIcon(Icon.GetCanvas(), 0, 0);
  Icon.SetTransparent(true);
  Icon.DrawToCanvas(Cnvs, ObjectRect.Left, ObjectRect.Top);
}

void TbsSkinStdButtonObject::DrawOnLayer(TCanvas* Cnvs, TbsBitmap* Background) {
  if (Command == 3 && SkinForm->GetShowIcon()) {
    DrawIconOnLayer(Cnvs);
    return;
  }
  TbsBitmap* Look = ChooseLayerImage();
  if (Look == nullptr) return;
  // Clear pixels of the look show the border under it. Filled in a copy: filled in the look
  // itself they would keep this border's pixels once the border is rebuilt in another look.
  TbsBitmap Image;
  Image.Assign(Look);
  const Integer W = std::min(Image.GetWidth(), ObjectRect.Width());
  const Integer H = std::min(Image.GetHeight(), ObjectRect.Height());
  for (Integer Y = 0; Y < H; ++Y) {
    TbsPixel* Row = Image.GetScanLine(Y);
    for (Integer X = 0; X < W; ++X)
      if ((Row[X] >> 24) == 0) Row[X] = Background->GetPixel(ObjectRect.Left + X, ObjectRect.Top + Y);
  }
  Image.DrawToCanvas(Cnvs, ObjectRect.Left, ObjectRect.Top);
}
