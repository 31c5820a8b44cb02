// How the MDI tabs bar looks: the background and frame strip, each tab in its state (default
// look, three slices across, stretched, or as a button), the close buttons and the drop mark.
#include "platform/classes/Bitmap.h"
#include "platform/gdi/text/TextLayout.h"
#include "platform/system/Strings.h"
#include "skin/controls/bsSkinCtrlsMenuButtons.h"
#include "skin/data/bsSkinDataControls.h"
#include "skin/data/bsSkinDataEditParts.h"
#include "skin/data/bsSkinDataResStr.h"
#include "skin/data/bsUtils.h"
#include "skin/form/bsSkinMDITabs.h"

namespace {

TRect OrElse(const TRect& R, const TRect& Fallback) {
  return IsEmptyRect(R) ? Fallback : R;
}

void Fill(TCanvas* C, const TRect& R, TColor Color) {
  C->GetBrush()->SetStyle(bsSolid);
  C->GetBrush()->SetColor(Color);
  C->FillRect(R);
}

}  // namespace

void TbsSkinMDITabsBar::Paint() {
  TbsSkinControl::Paint();
  if (FHiddenCount > 0 && FHiddenListButton == nullptr)
    CreateHiddenListButton();
  else if (FHiddenCount == 0 && FHiddenListButton != nullptr)
    FreeHiddenListButton();
}

void TbsSkinMDITabsBar::DrawDefaultImage(TBitmap* B) {
  Fill(B->GetCanvas(), Rect(0, 0, B->GetWidth(), B->GetHeight()), clBtnFace);
  PaintTabs(B->GetCanvas());
}

void TbsSkinMDITabsBar::DrawSkinImage(TBitmap* B) {
  PaintBackground(B);
  PaintTabs(B->GetCanvas());
}

void TbsSkinMDITabsBar::PaintBackground(TBitmap* B) {
  TbsDataSkinTabControl* Part = TabPart();
  TCanvas* C = B->GetCanvas();
  TBitmap* Picture = Part != nullptr ? SkinPictureAt(FSD, Part->PictureIndex) : nullptr;
  if (Part == nullptr || Picture == nullptr) {
    Fill(C, Rect(0, 0, B->GetWidth(), B->GetHeight()), clBtnFace);
    return;
  }
  const Integer W = B->GetWidth();
  if (FSD->MDITabsTransparent) {
    DrawParentBackground(this, C);
  } else {
    const TRect& Bg = Part->TabsBGRect;
    const Integer H = TabHeight(), Bw = Bg.Width();
    // Columns of the piece's own width, each stretched to the tab height.
    if (Bw > 0 && Bg.Height() > 0 && H > 0)
      for (Integer X = 0; X < W; X += Bw) C->CopyRect(Rect(X, 0, X + Bw, H), Picture->GetCanvas(), Bg);
  }
  const Integer Strip = BottomOffset();
  if (FTabKind != bstkTab || IsEmptyRect(Part->SkinRect) || Strip <= 0) return;
  const TRect& S = Part->SkinRect;
  TBitmap StripImage;
  const TRect Whole = Rect(S.Left, S.Top, S.Right, S.Top + Strip);
  CreateHSkinImage(Part->LeftTopPoint.X, S.Width() - Part->RightTopPoint.X, &StripImage, Picture, Whole, W,
                   Strip, Part->TopStretch);
  C->Draw(0, B->GetHeight() - Strip, &StripImage);
}

void TbsSkinMDITabsBar::PaintTabs(TCanvas* C) {
  if (FTabs.empty()) return;
  LayoutTabs();
  TbsMDITab* Dragged =
      FPressed && FDragIndex >= 0 && FDragIndex < GetTabCount() ? GetTab(FDragIndex) : nullptr;
  for (const auto& Tab : FTabs)
    if (Tab->Visible && Tab.get() != Dragged) DrawTab(Tab.get(), C);
  if (Dragged != nullptr && Dragged->Visible) DrawTab(Dragged, C);
  if (FDragging) DrawDropMark(C);
}

void TbsSkinMDITabsBar::DrawDropMark(TCanvas* C) {
  const Integer Target = GetDropIndex();
  if (Target == -1) return;
  const TRect& R = GetTab(Target)->TabRect;
  const Integer X = FDragOffset < 0 ? R.Left : R.Right, H = GetHeight(), M = H / 2;
  C->GetPen()->SetMode(pmNot);
  C->GetBrush()->SetStyle(bsClear);
  for (Integer Dx = -1; Dx <= 1; ++Dx) {
    C->MoveTo(X + Dx, 0);
    C->LineTo(X + Dx, H);
  }
  for (const Integer Side : {1, -1}) {
    C->MoveTo(X + 2 * Side, M);
    C->LineTo(X + 5 * Side, M - 3);
    C->LineTo(X + 5 * Side, M + 3);
    C->LineTo(X + 2 * Side, M);
  }
  C->GetPen()->SetMode(pmCopy);
}

// ---- One tab --------------------------------------------------------------------------------

void TbsSkinMDITabsBar::SetTabFont(TCanvas* C, TColor SkinColor) {
  TbsDataSkinTabControl* Part = TabPart();
  if (Part != nullptr && UseSkinFont) {
    C->GetFont()->SetName(Part->FontName);
    C->GetFont()->SetStyle(Part->FontStyle);
    C->GetFont()->SetHeight(Part->FontHeight);
    C->GetFont()->SetColor(SkinColor);
  } else {
    C->GetFont()->Assign(FDefaultFont.get());
    if (Part != nullptr) C->GetFont()->SetColor(SkinColor);
  }
  if (FSD != nullptr && FSD->GetResourceStrData() != nullptr)
    C->GetFont()->SetCharset(FSD->GetResourceStrData()->GetCharSet());
  else
    C->GetFont()->SetCharset(FDefaultFont->GetCharset());
}

void TbsSkinMDITabsBar::DrawTabCaption(TbsMDITab* Tab, TCanvas* C, TRect Area, bool CallEvent) {
  std::u16string Text = Utf8ToUtf16(Tab->Child->GetCaption());
  FitWideTextToWidth(C, Text, Area.Width());
  const Integer TH = GetWideTextHeight(C, Text);
  if (Area.Height() < TH) {
    const Integer H = Area.Bottom + Area.Top;
    Area.Top = H / 2 - TH / 2;
    Area.Bottom = Area.Top + TH;
  }
  if (CallEvent && OnTabGetDrawParamsEvent) OnTabGetDrawParamsEvent(Tab, C);
  C->GetBrush()->SetStyle(bsClear);
  DrawWideText(C, Text, Area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void TbsSkinMDITabsBar::DrawTab(TbsMDITab* Tab, TCanvas* Cnvs) {
  if (Tab->TabRect.Width() <= 0 || Tab->TabRect.Height() <= 0) return;
  const bool Hot = Tab->MouseIn && !Tab->Active;
  TbsDataSkinTabControl* Part = TabPart();
  TBitmap B;
  if (Part != nullptr && FTabKind == bstkButton)
    DrawButtonKindTab(Tab, &B, Hot);
  else if (Part == nullptr)
    DrawDefaultTab(Tab, &B, Hot);
  else if (UseSkinSize)
    DrawSlicedTab(Tab, &B, Hot);
  else
    DrawStretchedTab(Tab, &B, Hot);
  if (B.GetWidth() > 0 && B.GetHeight() > 0) Cnvs->Draw(Tab->TabRect.Left, Tab->TabRect.Top, &B);
}

void TbsSkinMDITabsBar::DrawDefaultTab(TbsMDITab* Tab, TBitmap* B, bool Hot) {
  const Integer W = Tab->TabRect.Width(), H = Tab->TabRect.Height();
  B->SetSize(W, H);
  TCanvas* C = B->GetCanvas();
  Fill(C, Rect(0, 0, W, H), Tab->Active ? bsDownFaceColor : Hot ? bsHotFaceColor : clBtnFace);
  SetTabFont(C, clBtnText);
  TRect Area = Rect(2, 0, W - 2, H);
  if (ShowCloseButtons) {
    Area.Right = W - FCloseButtonSize - 5;
    DrawTabCloseButton(Tab, C, Rect(Area.Right, 0, W, H));
  }
  DrawTabCaption(Tab, C, Area, true);
}

void TbsSkinMDITabsBar::DrawSlicedTab(TbsMDITab* Tab, TBitmap* B, bool Hot) {
  TbsDataSkinTabControl* Part = TabPart();
  TBitmap* Picture = SkinPictureAt(FSD, Part->PictureIndex);
  const Integer W = Tab->TabRect.Width();
  const TRect Source = Hot           ? OrElse(Part->MouseInTabRect, Part->TabRect)
                       : Tab->Active ? OrElse(Part->ActiveTabRect, Part->TabRect)
                                     : Part->TabRect;
  const Integer H = Source.Height();
  if (Picture == nullptr || H <= 0) {
    DrawDefaultTab(Tab, B, Hot);
    return;
  }
  CreateHSkinImage(Part->TabLeftOffset, Part->TabRightOffset, B, Picture, Source, W, H,
                   Part->TabStretchEffect);
  TCanvas* C = B->GetCanvas();
  SetTabFont(C, Hot ? Part->MouseInFontColor : Tab->Active ? Part->ActiveFontColor : Part->FontColor);
  TRect Area = Rect(Part->TabLeftOffset, 0, W - Part->TabRightOffset, H);
  if (ShowCloseButtons) {
    Area = Rect(2, 0, W - FCloseButtonSize - 5, H);
    DrawTabCloseButton(Tab, C, Rect(Area.Right, 0, W, H));
  }
  DrawTabCaption(Tab, C, Area, false);
}

void TbsSkinMDITabsBar::DrawStretchedTab(TbsMDITab* Tab, TBitmap* B, bool Hot) {
  TbsDataSkinTabControl* Part = TabPart();
  TBitmap* Picture = SkinPictureAt(FSD, Part->PictureIndex);
  const Integer W = Tab->TabRect.Width();
  const Integer H = Tab->TabRect.Height() + (Tab->Active ? FActiveTabOffset : 0);
  const TRect Source = Hot && !IsEmptyRect(Part->MouseInTabRect) ? Part->MouseInTabRect
                       : Tab->Active                             ? OrElse(Part->ActiveTabRect, Part->TabRect)
                                                                 : Part->TabRect;
  if (Picture == nullptr || H <= 0 || IsEmptyRect(Source)) {
    DrawDefaultTab(Tab, B, Hot);
    return;
  }
  B->SetSize(W, H);
  const Integer Q = Part->TabRect.Height() / 4;
  CreateStretchSkinImage(
      B, Picture, Source,
      Rect(Part->TabLeftOffset, Q, Source.Width() - Part->TabRightOffset, Source.Height() - Q), true);
  TCanvas* C = B->GetCanvas();
  SetTabFont(C, Hot ? Part->MouseInFontColor : Tab->Active ? Part->ActiveFontColor : Part->FontColor);
  TRect Area = Rect(2, 0, W - 2, H);
  if (ShowCloseButtons) {
    Area = Rect(2, 2, W - FCloseButtonSize - 5, H);
    DrawTabCloseButton(Tab, C, Rect(Area.Right, 2, W, H));
  }
  DrawTabCaption(Tab, C, Area, true);
}

void TbsSkinMDITabsBar::DrawButtonKindTab(TbsMDITab* Tab, TBitmap* B, bool Hot) {
  TbsDataSkinTabControl* Tabs = TabPart();
  const Integer I = FSD->FindControlPart("resizebutton");
  auto* Part = I == -1
                   ? nullptr
                   : dynamic_cast<TbsDataSkinButtonControl*>(FSD->SkinControls[static_cast<size_t>(I)].get());
  TBitmap* Picture = Part != nullptr ? SkinPictureAt(FSD, Part->PictureIndex) : nullptr;
  const Integer W = Tab->TabRect.Width(), H = Tab->TabRect.Height();
  if (Part == nullptr || Picture == nullptr) return;
  const TRect Source = Tab->Active ? OrElse(Part->DownSkinRect, OrElse(Part->ActiveSkinRect, Part->SkinRect))
                       : Hot       ? OrElse(Part->ActiveSkinRect, Part->SkinRect)
                                   : Part->SkinRect;
  TRect Client = Part->ClientRect;
  Client.Right += W - Part->SkinRect.Width();
  Client.Bottom += H - Part->SkinRect.Height();
  B->SetSize(W, H);
  CreateFittedSkinImage(*Part, B, Picture, Source, W, H);
  TCanvas* C = B->GetCanvas();
  const TColor Color = Tab->Active ? Part->DownFontColor : Hot ? Part->ActiveFontColor : Part->FontColor;
  if (UseSkinFont) {
    C->GetFont()->SetName(Tabs->FontName);
    C->GetFont()->SetStyle(Tabs->FontStyle);
    C->GetFont()->SetHeight(Tabs->FontHeight);
  } else {
    C->GetFont()->Assign(FDefaultFont.get());
  }
  C->GetFont()->SetColor(Color);
  if (FSD->GetResourceStrData() != nullptr)
    C->GetFont()->SetCharset(FSD->GetResourceStrData()->GetCharSet());
  else
    C->GetFont()->SetCharset(FDefaultFont->GetCharset());
  TRect Area = Client;
  if (ShowCloseButtons) {
    Area.Right -= FCloseButtonSize + 3;
    DrawTabCloseButton(Tab, C, Rect(Area.Right, 0, Area.Right + FCloseButtonSize + 3, H));
  }
  DrawTabCaption(Tab, C, Area, true);
}

void TbsSkinMDITabsBar::DrawTabCloseButton(TbsMDITab* Tab, TCanvas* C, const TRect& Area) {
  const Integer VC = Area.Top + Area.Height() / 2;
  TbsDataSkinTabControl* Part = TabPart();
  if (Part == nullptr) {
    Tab->CloseButtonRect = Rect(Area.Left, VC - 7, Area.Left + 14, VC + 7);
    DrawCloseGlyph(C, Area.Left + 2, VC - 7 + 2, Tab->CloseButtonMouseIn ? clWhite : clBlack);
    return;
  }
  TBitmap* Picture = SkinPictureAt(FSD, Part->PictureIndex);
  if (IsEmptyRect(Part->CloseButtonRect)) {
    const Integer I = FSD->FindControlPart("resizetoolbutton");
    auto* Button =
        I == -1 ? nullptr
                : dynamic_cast<TbsDataSkinButtonControl*>(FSD->SkinControls[static_cast<size_t>(I)].get());
    TBitmap* BPicture = Button != nullptr ? SkinPictureAt(FSD, Button->PictureIndex) : nullptr;
    if (Button == nullptr || BPicture == nullptr) return;
    const Integer S = FCloseButtonSize;
    const bool Down = Tab->CloseButtonMouseIn && Tab->CloseButtonMouseDown;
    const TRect Source = Down                      ? OrElse(Button->DownSkinRect, Button->SkinRect)
                         : Tab->CloseButtonMouseIn ? OrElse(Button->ActiveSkinRect, Button->SkinRect)
                                                   : Button->SkinRect;
    const TColor Color = Down                      ? Button->DownFontColor
                         : Tab->CloseButtonMouseIn ? Button->ActiveFontColor
                                                   : Button->FontColor;
    TBitmap Face;
    Face.SetSize(S, S);
    CreateFittedSkinImage(*Button, &Face, BPicture, Source, S, S);
    DrawCloseGlyph(Face.GetCanvas(), S / 2 - 5, S / 2 - 5, Color);
    const Integer Top = VC - S / 2;
    Tab->CloseButtonRect = Rect(Area.Left, Top, Area.Left + S, Top + S);
    C->Draw(Area.Left, Top, &Face);
    return;
  }
  if (Picture == nullptr) return;
  const TRect Active = OrElse(Part->CloseButtonActiveRect, Part->CloseButtonRect);
  const TRect Source = Tab->CloseButtonMouseIn && Tab->CloseButtonMouseDown
                           ? OrElse(Part->CloseButtonDownRect, Active)
                       : Tab->CloseButtonMouseIn ? Active
                                                 : Part->CloseButtonRect;
  const Integer Top = VC - Source.Height() / 2;
  Tab->CloseButtonRect = Rect(Area.Left, Top, Area.Left + Source.Width(), Top + Source.Height());
  TBitmap Face;
  Face.SetSize(Source.Width(), Source.Height());
  Face.GetCanvas()->CopyRect(Rect(0, 0, Source.Width(), Source.Height()), Picture->GetCanvas(), Source);
  if (Part->ButtonTransparent) {
    Face.SetTransparent(true);
    Face.SetTransparentColor(Part->ButtonTransparentColor);
  }
  C->Draw(Area.Left, Top, &Face);
}
