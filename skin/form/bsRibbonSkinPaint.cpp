// The ribbon drawn from its skin part: the frame around the page area, the strip's background
// and the tabs by state (focused, selected, under the mouse, plain with dividers).
#include "platform/classes/Bitmap.h"
#include "skin/controls/bsSkinCtrlsPictures.h"
#include "skin/data/bsUtils.h"
#include "skin/form/bsRibbon.h"

void TbsRibbon::PaintSkinRibbon(TCanvas* C) {
  const TbsDataSkinTabControl& P = *FTabPart;
  const Integer W = GetWidth(), H = GetHeight(), TH = GetTabsHeight();
  const TRect& CR = P.ClientRect;
  const TRect& SR = P.SkinRect;
  // The frame runs from under the strip to the ribbon's bottom, around the page area.
  const Integer FW = W, FH = H - TH;
  const Integer DW = FW - GetRectWidth(SR), DH = FH - GetRectHeight(SR);
  TBitmap Left, Top, Right, Bottom;
  CreateSkinBorderImages(
      P.LeftTopPoint, P.RightTopPoint, P.LeftBottomPoint, P.RightBottomPoint, CR, P.LeftTopPoint,
      Point(P.RightTopPoint.X + DW, P.RightTopPoint.Y), Point(P.LeftBottomPoint.X, P.LeftBottomPoint.Y + DH),
      Point(P.RightBottomPoint.X + DW, P.RightBottomPoint.Y + DH),
      Rect(CR.Left, CR.Top, CR.Right + DW, CR.Bottom + DH), &Left, &Top, &Right, &Bottom, FTabPicture, SR, FW,
      FH, P.LeftStretch, P.TopStretch, P.RightStretch, P.BottomStretch);
  // The strip holds the frame's top, so that the selected tab can join the page over it.
  TBitmap Strip;
  Strip.SetSize(W, TH + Top.GetHeight());
  TCanvas* S = Strip.GetCanvas();
  if (IsEmptyRect(P.TabsBGRect)) {
    S->GetBrush()->SetColor(GetSkinData()->SkinColors->CBtnShadow);
    S->FillRect(Rect(0, 0, W, TH));
  } else {
    S->CopyRect(Rect(0, 0, W, TH), FTabPicture->GetCanvas(), P.TabsBGRect);
  }
  S->Draw(0, TH, &Top);
  if (UseSkinFont) {
    S->GetFont()->SetName(P.FontName);
    S->GetFont()->SetStyle(P.FontStyle);
    S->GetFont()->SetHeight(P.FontHeight);
  } else {
    S->SetFont(GetFont());
  }
  PaintStripItems(S, true);
  C->Draw(0, TH + Top.GetHeight(), &Left);
  C->Draw(W - Right.GetWidth(), TH + Top.GetHeight(), &Right);
  C->Draw(0, H - Bottom.GetHeight(), &Bottom);
  C->Draw(0, 0, &Strip);
  if (!HasVisibleTab()) PaintPageArea(C, GetPageBounds());
}

void TbsRibbon::DrawSkinTab(TCanvas* C, Integer Index) {
  const TbsDataSkinTabControl& P = *FTabPart;
  const TbsRibbonTab* T = FTabs->GetItem(Index);
  const TRect& R = T->FTabRect;
  const std::string& Caption = T->GetPage()->GetPageCaption();
  // While the application menu is open no tab looks selected.
  const bool Selected = Index == FTabIndex && !AppMenuShowing();
  const TRect* Piece = nullptr;
  TColor Color = P.FontColor;
  Integer CaptionInset = 1;
  if (Selected && Focused() && !IsEmptyRect(P.FocusTabRect)) {
    Piece = &P.FocusTabRect;
    Color = P.FocusFontColor;
  } else if (Selected && !IsEmptyRect(P.ActiveTabRect)) {
    Piece = &P.ActiveTabRect;
    Color = P.ActiveFontColor;
  } else if (T->FMouseIn && !IsEmptyRect(P.MouseInTabRect)) {
    Piece = &P.MouseInTabRect;
    Color = P.MouseInFontColor;
    CaptionInset = 0;
  }
  if (Piece != nullptr) {
    TBitmap B;
    CreateHSkinImage(P.TabLeftOffset, P.TabRightOffset, &B, FTabPicture, *Piece, T->FTabWidth,
                     GetRectHeight(*Piece), P.TabStretchEffect);
    TCanvas* BC = B.GetCanvas();
    BC->SetFont(C->GetFont());
    BC->GetFont()->SetColor(Color);
    BC->GetBrush()->SetStyle(bsClear);
    DrawTabCaption(BC, Caption, Rect(3, 0, B.GetWidth() - 3, B.GetHeight() - CaptionInset), T->FTabWidth);
    C->Draw(R.Left, R.Top, &B);
    return;
  }
  C->GetFont()->SetColor(T->FMouseIn ? P.MouseInFontColor : P.FontColor);
  C->GetBrush()->SetStyle(bsClear);
  DrawTabCaption(C, Caption, Rect(R.Left + 3, R.Top, R.Right - 3, R.Bottom), T->FTabWidth);
  if (!FTabsCompressed) return;
  if (IsEmptyRect(P.DividerRect)) {
    C->GetPen()->SetColor(GetSkinData()->SkinColors->CBtnShadow);
    C->MoveTo(R.Right, R.Top);
    C->LineTo(R.Right, R.Bottom);
    return;
  }
  DrawPartPicture(C, R.Right - GetRectWidth(P.DividerRect), R.Bottom - GetRectHeight(P.DividerRect),
                  FTabPicture, P.DividerRect, P.DividerTransparent, P.DividerTransparentColor);
}
