// The ribbon's page: it takes the ribbon's page area and paints the ribbon's page background.
#include "platform/classes/Bitmap.h"
#include "skin/form/bsRibbon.h"
#include "skin/form/bsRibbonPages.h"

// Lets the ribbon decide where the page lies and how its background looks. Once it has both a
// parent and a ribbon, the page ignores requested bounds and takes the ribbon's; until then it
// accepts them. The background comes from the ribbon's skin, or is a plain fill when no skin is
// bound.
TbsRibbonPage::TbsRibbonPage(TComponent* AOwner) : TbsRibbonCustomPage(AOwner) {
  SetControlStyle(TControlStyle(GetControlStyle()).Include(csAcceptsControls).Include(csNoDesignVisible));
  SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
}

void TbsRibbonPage::CreateParams(TCreateParams& Params) {
  TbsRibbonCustomPage::CreateParams(Params);
  // With these class styles Windows would invalidate the whole window on every change of size.
  Params.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}

void TbsRibbonPage::SetPageCaption(const std::string& Value) {
  FCaption = Value;
  if (FRibbon != nullptr) FRibbon->Invalidate();
}

void TbsRibbonPage::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  if (GetParent() != nullptr && FRibbon != nullptr) {
    const TRect R = FRibbon->GetPageBounds();
    TbsRibbonCustomPage::SetBounds(R.Left, R.Top, R.Width(), R.Height());
    return;
  }
  TbsRibbonCustomPage::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TbsRibbonPage::PaintBackground(HDC DC) {
  if (FRibbon == nullptr || GetWidth() < 1 || GetHeight() < 1) return;
  TCanvas C;
  C.SetHandle(DC);
  // Refreshes the part and picture tested next.
  FRibbon->LoadSkinPart();
  if (FRibbon->FTabPart != nullptr && FRibbon->FTabPicture != nullptr) {
    FRibbon->PaintPageArea(&C, Rect(0, 0, GetWidth(), GetHeight()));
  } else {
    C.GetBrush()->SetColor(clBtnFace);
    C.FillRect(Rect(0, 0, GetWidth(), GetHeight()));
  }
  // The DC belongs to the caller, so the canvas gives it up before it is destroyed.
  C.SetHandle(nullptr);
}
