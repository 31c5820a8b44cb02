// The application menu's painting: the skinned menu composed off screen (background, the
// active page's frame, the items and the grip) or the system-colour look.
#include "platform/classes/Bitmap.h"
#include "platform/classes/ImgList.h"
#include "skin/data/bsUtils.h"
#include "skin/form/bsRibbon.h"
#include "skin/form/bsRibbonAppMenu.h"

// Draws the whole menu on each paint, choosing between two looks once the skin part has been
// looked up. With a skin, everything goes into one bitmap in the order background, page frame,
// items, grip, and reaches the screen in a single copy, which avoids flicker. Without one, the
// items are drawn straight onto the control's canvas over a plain fill. Both looks share the
// highlight test and the glyph-and-caption drawing, and both rely on the layout step having run
// before the first item is drawn.
void TbsAppMenu::Paint() {
  PaintMenu(GetCanvas());
}

// Hover and an active page win in both looks, whatever the enabled state. Only for the item at
// FItemIndex do the looks differ: the skinned one requires it to be enabled, the plain one ignores
// that but shows no such highlight in the form designer.
bool TbsAppMenu::IsHighlighted(Integer Index, bool Skinned) const {
  const TbsAppMenuItem* It = FItems->GetItem(Index);
  if (It->FMouseIn || (It->GetPage() != nullptr && It->GetPage() == FActivePage)) return true;
  if (Index != FItemIndex) return false;
  return Skinned ? It->GetEnabled() : !GetComponentState().Contains(csDesigning);
}

TCustomImageList* TbsAppMenu::ImagesOf(const TbsAppMenuItem* Item) const {
  return Item->GetPage() != nullptr ? FItemPageImageList : FItemImageList;
}

// Glyph and caption over R, or the caption alone when the item has no glyph to show.
void TbsAppMenu::DrawItemContent(TCanvas* C, const TbsAppMenuItem* Item, const TRect& R) {
  // Font, text colour and a clear brush must already be set on the canvas, since nothing here
  // chooses them.
  TCustomImageList* IL = ImagesOf(Item);
  const Integer Image = Item->GetImageIndex();
  if (IL != nullptr && Image >= 0 && Image < IL->GetCount())
    DrawImageAndText(C, R, -1, 5, 0, Item->GetCaption(), Image, IL, false, Item->GetEnabled(), false, 0);
  else
    DrawCaptionCentered(C, Item->GetCaption(), R);
}

void TbsAppMenu::PaintMenu(TCanvas* C) {
  const Integer W = GetWidth(), H = GetHeight();
  if (W < 1 || H < 1) return;
  // Must come before the null test below, as it may bind or drop the part and its pictures.
  LoadSkinPart();
  if (FMenuPart == nullptr || FMenuPicture == nullptr) {
    C->GetBrush()->SetStyle(bsSolid);
    C->GetBrush()->SetColor(clBtnShadow);
    C->FillRect(Rect(0, 0, W, H));
    C->SetFont(GetFont());
    // Refreshes the rectangles that the loop below draws from.
    LayoutItems();
    for (Integer I = 0; I < FItems->GetCount(); ++I)
      if (FItems->GetItem(I)->GetVisible()) DrawDefaultItem(C, I);
    return;
  }
  TBitmap B;
  B.SetSize(W, H);
  TCanvas* BC = B.GetCanvas();
  if (FMenuBGPicture != nullptr)
    TileSkinMaterial(BC, Rect(0, 0, W, H), FMenuBGPicture,
                     Rect(0, 0, FMenuBGPicture->GetWidth(), FMenuBGPicture->GetHeight()),
                     FMenuPart->BGStretchEffect, 0);
  if (FActivePage != nullptr) PaintSkinFrame(BC);
  LayoutItems();
  for (Integer I = 0; I < FItems->GetCount(); ++I)
    if (FItems->GetItem(I)->GetVisible()) DrawSkinItem(BC, I);
  // An empty rectangle means the skin has no grip. The grip is drawn last, in the bottom right
  // corner, so that it lies over whatever is already there.
  const TRect& G = FMenuPart->GripperRect;
  if (CanResizeForm() && !IsEmptyRect(G)) {
    TBitmap Grip;
    Grip.SetSize(GetRectWidth(G), GetRectHeight(G));
    Grip.GetCanvas()->CopyRect(Rect(0, 0, Grip.GetWidth(), Grip.GetHeight()), FMenuPicture->GetCanvas(), G);
    Grip.SetTransparent(true);
    // Makes the skin's own key colour count, rather than one picked from the pixels of the copied
    // piece.
    Grip.SetTransparentMode(tmFixed);
    Grip.SetTransparentColor(FMenuPart->GripperTransparentColor);
    BC->Draw(W - Grip.GetWidth(), H - Grip.GetHeight(), &Grip);
  }
  C->Draw(0, 0, &B);
}

// The part's frame around the active page, cut for the frame's size.
void TbsAppMenu::PaintSkinFrame(TCanvas* C) {
  const TbsDataSkinAppMenu& P = *FMenuPart;
  const TRect& CR = P.ClientRect;
  const TRect& SR = P.SkinRect;
  const TRect Page = GetActivePageRect();
  // Grows the page's rectangle by the skin's border widths, so the frame's opening fits the page
  // exactly. With a 100-wide SkinRect, ClientRect from 10 to 90 and a page from 110 to 510, the
  // frame runs from 100 to 520.
  const TRect Frame = Rect(Page.Left - CR.Left, Page.Top - CR.Top, Page.Right + GetRectWidth(SR) - CR.Right,
                           Page.Bottom + GetRectHeight(SR) - CR.Bottom);
  // How much larger the frame is than the skin piece. The right and bottom corner points and the
  // client edges move by this much: in the example DW is 420 - 100 = 320, so the client area spans
  // 10 to 410, the page's 400 pixels.
  const Integer DW = Frame.Width() - GetRectWidth(SR), DH = Frame.Height() - GetRectHeight(SR);
  TBitmap Left, Top, Right, Bottom;
  CreateSkinBorderImages(
      P.LeftTopPoint, P.RightTopPoint, P.LeftBottomPoint, P.RightBottomPoint, CR, P.LeftTopPoint,
      Point(P.RightTopPoint.X + DW, P.RightTopPoint.Y), Point(P.LeftBottomPoint.X, P.LeftBottomPoint.Y + DH),
      Point(P.RightBottomPoint.X + DW, P.RightBottomPoint.Y + DH),
      Rect(CR.Left, CR.Top, CR.Right + DW, CR.Bottom + DH), &Left, &Top, &Right, &Bottom, FMenuPicture, SR,
      Frame.Width(), Frame.Height(), P.LeftStretch, P.TopStretch, P.RightStretch, P.BottomStretch);
  // Left and right start below the top strip, so its real height sets their position; right and
  // bottom are placed back from the far edges.
  C->Draw(Frame.Left, Frame.Top, &Top);
  C->Draw(Frame.Left, Frame.Top + Top.GetHeight(), &Left);
  C->Draw(Frame.Right - Right.GetWidth(), Frame.Top + Top.GetHeight(), &Right);
  C->Draw(Frame.Left, Frame.Bottom - Bottom.GetHeight(), &Bottom);
}

void TbsAppMenu::DrawSkinItem(TCanvas* C, Integer Index) {
  const TbsAppMenuItem* It = FItems->GetItem(Index);
  const TbsDataSkinAppMenu& P = *FMenuPart;
  const TRect& R = It->FItemRect;
  const bool PageItem = It->GetPage() != nullptr;
  // Takes the canvas as a parameter because a highlighted item is drawn on its own bitmap, whose
  // canvas starts with its own font and brush. The font is replaced first and then given colour
  // and height, otherwise SetFont would overwrite them.
  auto SetFont = [&](TCanvas* T, TColor Color, Integer Height) {
    if (UseSkinFont) {
      T->GetFont()->SetName(P.FontName);
      T->GetFont()->SetStyle(P.FontStyle);
    } else {
      T->SetFont(GetFont());
    }
    T->GetFont()->SetColor(Color);
    T->GetFont()->SetHeight(Height);
    T->GetBrush()->SetStyle(bsClear);
  };
  if (!IsHighlighted(Index, true)) {
    const TColor Color = !It->GetEnabled() ? P.DisabledFontColor : PageItem ? P.FontPageColor : P.FontColor;
    SetFont(C, Color, PageItem ? P.FontPageHeight : P.FontHeight);
    const TCustomImageList* IL = ImagesOf(It);
    const bool Glyph = IL != nullptr && It->GetImageIndex() >= 0 && It->GetImageIndex() < IL->GetCount();
    // Without a glyph the caption gets 3 pixels of room at each side: an item from 0 to 100
    // centres its text between 3 and 97.
    DrawItemContent(C, It, Glyph ? R : Rect(R.Left + 3, R.Top, R.Right - 3, R.Bottom));
    return;
  }
  TBitmap B;
  TRect Target;
  if (PageItem) {
    // The active page's item has its own piece, while hovering over another page item uses the
    // ordinary one. The height is taken from PageItemRect in both cases, so the two faces match in
    // height.
    const TRect& Piece = It->GetPage() == FActivePage ? P.PageItemActiveRect : P.PageItemRect;
    CreateHSkinImage(P.PageItemOffset1, P.PageItemOffset2, &B, FMenuPicture, Piece, R.Width(),
                     GetRectHeight(P.PageItemRect), true);
    SetFont(B.GetCanvas(), P.ActiveFontPageColor, P.FontPageHeight);
    Target = Rect(0, 0, B.GetWidth(), GetRectHeight(P.PageItemRect));
  } else {
    CreateHSkinImage(P.ItemOffset1, P.ItemOffset2, &B, FMenuPicture, P.ItemRect, R.Width(), R.Height(), true);
    SetFont(B.GetCanvas(), P.ActiveFontColor, P.FontHeight);
    Target = Rect(0, 0, B.GetWidth(), B.GetHeight());
  }
  // No face could be built, so there is nothing to draw the content on and the item is left out.
  if (B.Empty()) return;
  DrawItemContent(B.GetCanvas(), It, Target);
  C->Draw(R.Left, R.Top, &B);
}

void TbsAppMenu::DrawDefaultItem(TCanvas* C, Integer Index) {
  const TbsAppMenuItem* It = FItems->GetItem(Index);
  const TRect& R = It->FItemRect;
  if (!IsHighlighted(Index, false)) {
    C->GetBrush()->SetStyle(bsClear);
    C->GetFont()->SetColor(It->GetEnabled() ? clBtnHighlight : cl3DDkShadow);
    DrawItemContent(C, It, R);
    return;
  }
  if (R.Width() <= 0) return;
  TBitmap B;
  // The face reaches two pixels below the item's rectangle: a 30-pixel item gets a 32-pixel face,
  // and its content is centred in the taller one.
  B.SetSize(R.Width(), R.Height() + 2);
  TCanvas* BC = B.GetCanvas();
  BC->GetBrush()->SetColor(clBtnFace);
  BC->FillRect(Rect(0, 0, B.GetWidth(), B.GetHeight()));
  BC->SetFont(C->GetFont());
  BC->GetFont()->SetColor(clBtnText);
  BC->GetBrush()->SetStyle(bsClear);
  const TRect Whole = Rect(0, 0, B.GetWidth(), B.GetHeight());
  // Only command items get the border; the active page's item gets an arrow at its right edge
  // instead.
  if (It->GetPage() == nullptr) DrawBevelFrame(BC, Whole, cl3DDkShadow, cl3DDkShadow);
  DrawItemContent(BC, It, Whole);
  if (It->GetPage() != nullptr && It->GetPage() == FActivePage)
    DrawArrowGlyph(BC, Rect(B.GetWidth() - 5, 0, B.GetWidth(), B.GetHeight()), clWindow, 1);
  C->Draw(R.Left, R.Top, &B);
}
