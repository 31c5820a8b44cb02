// The combo box's looks: the plain frame and button, the skin part with its state pictures
// and drop button, the chosen item in the text area (fixed-height and stretched item
// pictures), and the tool-button look of both kinds.
#include <algorithm>

#include "platform/classes/Bitmap.h"
#include "platform/classes/ImgList.h"
#include "skin/boxctrls/bsSkinBoxCtrls.h"
#include "skin/data/bsUtils.h"

namespace {

// Leaves its pen and brush on the canvas, so code that draws text afterwards has to set the brush
// to bsClear itself.
void FramedFill(TCanvas* C, const TRect& R, TColor Frame, TColor Face) {
  C->GetPen()->SetColor(Frame);
  C->GetBrush()->SetStyle(bsSolid);
  C->GetBrush()->SetColor(Face);
  C->Rectangle(R);
}

// Looks up a part record of the skin by name. The result is nullptr without skin data, for an
// empty skin, for an unknown name, and also when the part found is of another record type, because
// the cast is dynamic. SkinControls keeps ownership, so callers use the pointer within one paint
// and do not store it.
template <class TRecord>
TRecord* PartNamed(TbsSkinData* SD, const std::string& Name) {
  if (SD == nullptr || SD->Empty) return nullptr;
  const Integer I = SD->FindControlPart(Name);
  if (I < 0) return nullptr;
  return dynamic_cast<TRecord*>(SD->SkinControls[static_cast<std::size_t>(I)].get());
}

// A button part drawn at B's size, anchors and client moved by the size difference.
void DrawButtonPart(TbsSkinData* SD, TbsDataSkinButtonControl* P, TBitmap* B, const TRect& Source) {
  TBitmap* Picture = SkinPictureAt(SD, P->PictureIndex);
  if (Picture != nullptr) CreateFittedSkinImage(*P, B, Picture, Source, B->GetWidth(), B->GetHeight());
}

// Piece of Picture made transparent by Key, drawn centred in Area.
void DrawMarker(TCanvas* C, TBitmap* Picture, const TRect& Piece, TColor Key, const TRect& Area, Integer Dy) {
  if (Picture == nullptr || IsEmptyRect(Piece)) return;
  // The piece is copied to a bitmap of its own so that the transparency settings do not touch the
  // skin's shared picture.
  TBitmap M;
  M.SetSize(Piece.Width(), Piece.Height());
  M.GetCanvas()->CopyRect(Rect(0, 0, Piece.Width(), Piece.Height()), Picture->GetCanvas(), Piece);
  M.SetTransparentColor(Key);
  M.SetTransparentMode(tmFixed);
  M.SetTransparent(true);
  // Both halves are rounded down separately: a piece 5 wide in an area 15 wide starts at 7 - 2 =
  // 5. Dy then moves it down for a pressed button.
  C->Draw(Area.Left + Area.Width() / 2 - Piece.Width() / 2,
          Area.Top + Area.Height() / 2 - Piece.Height() / 2 + Dy, &M);
}

}  // namespace

TColor TbsSkinCustomComboBox::DisabledTextColor() {
  // Having a part for the combo is not enough: a skin without an "edit" part still ends at the
  // grey system colour.
  if (PartIndex != -1)
    if (auto* Edit = PartNamed<TbsDataSkinEditControl>(GetSkinData(), "edit")) return Edit->DisabledFontColor;
  return clGrayText;
}

Integer TbsSkinCustomComboBox::ShownIndex() const {
  // While the list is open its own index may move without a choice being made, so the field goes
  // on showing the index saved in SavedIndex.
  const Integer I = DroppedDown ? SavedIndex : FListBox->GetItemIndex();
  // The index is checked against the present item count, so callers only need to test for >= 0
  // before they fetch a string. With 3 items, an index of 3 gives -1.
  return I >= 0 && I < FListBox->GetItems()->GetCount() ? I : -1;
}

// Index must be a valid item; the callers make sure of it through ShownIndex. T is a copy, so
// moving its left edge for the image does not affect the caller's rectangle.
void TbsSkinCustomComboBox::DrawItemContent(TCanvas* C, Integer Index, TRect T) {
  if (TCustomImageList* Images = FListBox->GetImages()) {
    // An image index of 0 or more on the list is one image shared by all items; otherwise each
    // item uses the image at its own position.
    const Integer Image = FListBox->GetImageIndex() >= 0 ? FListBox->GetImageIndex() : Index;
    if (Image < Images->GetCount())
      Images->Draw(C, T.Left, T.Top + T.Height() / 2 - Images->GetHeight() / 2, Image, true);
    // The text is moved even when the index lies past the last image, so items with and without an
    // image stay aligned. With 16-pixel images the text starts 18 pixels further right.
    T.Left += Images->GetWidth() + 2;
  }
  const std::string Text = FListBox->GetItems()->GetStrings(Index);
  if (FListBox->GetTabWidths()->GetCount() > 0)
    FListBox->DrawTabbedText(C, Text, T, 0);
  else
    DrawTextRectVCenter(C, Text, T);
}

// ---- Default look ---------------------------------------------------------------------------

void TbsSkinCustomComboBox::DrawShownItem(TCanvas* Target) {
  const Integer W = TextArea.Width(), H = TextArea.Height();
  if (W <= 0 || H <= 0) return;
  const Integer Shown = ShownIndex();
  const bool Focus = HandleAllocated() && Focused();
  DrawState = Focus ? TOwnerDrawState{odFocused} : TOwnerDrawState{};
  // The item is composed off screen in coordinates that start at 0,0 and is placed at TextArea in
  // one step at the end. A drawing handler therefore gets rectangles relative to the text area,
  // not to the control.
  TBitmap B;
  B.SetSize(W, H);
  TCanvas* C = B.GetCanvas();
  C->SetFont(GetFont());
  C->GetBrush()->SetStyle(bsSolid);
  C->GetBrush()->SetColor(Focus ? clHighlight : FDefaultColor);
  C->GetFont()->SetColor(Focus ? clHighlightText : GetDefaultFont()->GetColor());
  C->FillRect(Rect(0, 0, W, H));
  const TRect T = Rect(2, 0, W - 2, H);
  if (Shown >= 0) {
    if (OnComboBoxDrawItem) {
      OnComboBoxDrawItem(this, C, Shown, TSize{W, H}, T, DrawState);
    } else {
      // Clear only for the built-in drawing, so the text does not paint a box over the background.
      // A handler instead receives the solid brush in the background colour.
      C->GetBrush()->SetStyle(bsClear);
      DrawItemContent(C, Shown, T);
    }
  }
  // Drawn after the item, so it lies on top of the content, a handler's included.
  if (Focus) DrawDottedFocusRect(C, Rect(0, 0, W, H));
  Target->Draw(TextArea.Left, TextArea.Top, &B);
}

void TbsSkinCustomComboBox::DrawToolButtonLook(TCanvas* C) {
  const TRect R = GetClientRect();
  const bool Focus = HandleAllocated() && Focused();
  // The open state wins over hover and focus, which share one look.
  if (DroppedDown)
    FramedFill(C, R, clNavy, bsDownFaceColor);
  else if (MouseInside || Focus)
    FramedFill(C, R, clNavy, bsHotFaceColor);
  else
    FramedFill(C, R, clBtnShadow, clBtnFace);
  // When the list is open, the contents move by 2 pixels to look pressed. At 120 x 20 the arrow's
  // rectangle goes from (105,0)-(120,20) to (107,2)-(122,22), while the text moves only its left
  // and top edges and keeps its right edge at 103.
  const Integer D = DroppedDown ? 2 : 0;
  const TRect T = Rect(2 + D, 2 + D, GetWidth() - 17, GetHeight() - 2);
  C->SetFont(GetDefaultFont());
  C->GetBrush()->SetStyle(bsClear);
  const Integer Shown = ShownIndex();
  if (Shown >= 0) {
    if (OnComboBoxDrawItem)
      OnComboBoxDrawItem(this, C, Shown, TSize{GetWidth(), GetHeight()}, T, DrawState);
    else
      DrawItemContent(C, Shown, T);
  }
  // The colour is read after the item was drawn, so a handler that changes the canvas font's
  // colour changes the arrow too.
  DrawComboArrow(C, Rect(GetWidth() - 15 + D, D, GetWidth() + D, GetHeight() + D), C->GetFont()->GetColor());
}

void TbsSkinCustomComboBox::DrawDefaultImage(TBitmap* B) {
  // PlaceParts comes first in both looks, before TextArea and ButtonArea are read.
  PlaceParts();
  TCanvas* C = B->GetCanvas();
  if (FToolButtonStyle) {
    DrawToolButtonLook(C);
    return;
  }
  TRect R = GetClientRect();
  C->GetBrush()->SetStyle(bsSolid);
  C->GetBrush()->SetColor(clBtnFace);
  C->FillRect(R);
  DrawFrame3D(C, R, clBtnShadow, clBtnShadow);
  C->GetBrush()->SetColor(FDefaultColor);
  C->FillRect(Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1));
  // The pressed look needs both flags: while the button is held but the pointer has left it,
  // ButtonHot is false and the normal face is drawn.
  if (ButtonPressed && ButtonHot)
    FramedFill(C, ButtonArea, clNavy, bsDownFaceColor);
  else if (ButtonHot)
    FramedFill(C, ButtonArea, clNavy, bsHotFaceColor);
  else
    FramedFill(C, ButtonArea, clBtnShadow, clBtnFace);
  DrawSmallArrowGlyph(C, ButtonArea, GetEnabled() ? clBlack : clBtnShadow, 4);
  // With an editor present, the text area belongs to the edit control and no item is painted.
  if (FEdit == nullptr) DrawShownItem(C);
}

// ---- Skin look ------------------------------------------------------------------------------

void TbsSkinCustomComboBox::DrawSkinImage(TBitmap* B) {
  PlaceParts();
  TCanvas* C = B->GetCanvas();
  if (FToolButtonStyle) {
    DrawSkinToolButtonLook(B);
    return;
  }
  const bool Focus = HandleAllocated() && Focused();
  const bool EditFocus = FEdit != nullptr && FEdit->HandleAllocated() && FEdit->Focused();
  // The active frame needs its own picture. Focus in the inner editor counts as well, since the
  // combo itself is not focused then.
  const bool Active = !IsEmptyRect(ActiveSkinRect) && (MouseInside || EditFocus || Focus);
  const Integer W = GetWidth(), H = GetHeight();
  if (SkinPicture == nullptr) {
    DrawDefaultImage(B);
    return;
  }
  // Three ways to build the frame: stretched to the control's full size, the active picture fitted
  // to the width, or the base class's drawing for the normal state.
  if (!FUseSkinSize) {
    B->SetSize(W, H);
    CreateStretchSkinImage(B, SkinPicture, Active ? ActiveSkinRect : SkinRect, PartClientRect, true);
  } else if (Active) {
    // The second argument is the width of the right end piece, measured back from the picture's
    // right edge: an active picture 100 wide with RightTopPoint.X at 80 gives 20.
    CreateHSkinImage(LeftTopPoint.X, ActiveSkinRect.Width() - RightTopPoint.X, B, SkinPicture, ActiveSkinRect,
                     W, H, StretchEffect);
  } else {
    TbsSkinCustomControl::DrawSkinImage(B);
  }
  if (FUseSkinSize) {
    // The normal state yields an empty rectangle because the frame picture already contains the
    // button, so nothing is copied over it. A disabled combo without a disabled picture falls
    // through to the other states. The TRect{} branch makes the whole expression a temporary,
    // which the const reference keeps alive.
    const TRect& Piece = !GetEnabled() && !IsEmptyRect(UnEnabledButtonRect) ? UnEnabledButtonRect
                         : ButtonPressed && ButtonHot                       ? DownButtonRect
                         : ButtonHot                                        ? ActiveButtonRect
                                                                            : TRect{};
    if (!IsEmptyRect(Piece)) C->CopyRect(ButtonArea, SkinPicture->GetCanvas(), Piece);
  } else {
    // The stretched frame takes its button from a separate button part, drawn at ButtonArea's
    // size.
    DrawButtonPartLook(C);
  }
  if (FEdit == nullptr) DrawSkinItem(C);
}

void TbsSkinCustomComboBox::DrawButtonPartLook(TCanvas* C) {
  TbsSkinData* SD = GetSkinData();
  TbsDataSkinButtonControl* P = nullptr;
  // The order is the preference: the first name that exists as a button part is used, and with
  // none of them no button is drawn.
  for (const char* Name : {"combobutton", "editbutton", "resizebutton"})
    if ((P = PartNamed<TbsDataSkinButtonControl>(SD, Name)) != nullptr) break;
  if (P == nullptr || ButtonArea.Width() <= 0 || ButtonArea.Height() <= 0) return;
  const bool Down = ButtonPressed && ButtonHot;
  // Missing state pictures fall back step by step, pressed to active and active to normal. A part
  // that has only SkinRect looks the same in all three states.
  const TRect ActiveRect = IsEmptyRect(P->ActiveSkinRect) ? P->SkinRect : P->ActiveSkinRect;
  const TRect DownRect = IsEmptyRect(P->DownSkinRect) ? ActiveRect : P->DownSkinRect;
  TBitmap B;
  B.SetSize(ButtonArea.Width(), ButtonArea.Height());
  DrawButtonPart(SD, P, &B, Down ? DownRect : ButtonHot ? ActiveRect : P->SkinRect);
  const Integer W = B.GetWidth(), H = B.GetHeight();
  if (IsEmptyRect(P->MenuMarkerRect)) {
    // Without a marker picture the arrow is drawn as a glyph, and a disabled combo gets none. For
    // the pressed state the rectangle's top is 2 lower, which moves its middle by 1: from 10 to 11
    // at a height of 20.
    if (GetEnabled())
      DrawSmallArrowGlyph(B.GetCanvas(), Down ? Rect(0, 2, W, H) : Rect(0, 0, W, H),
                          Down        ? P->DownFontColor
                          : ButtonHot ? P->ActiveFontColor
                                      : P->FontColor,
                          4);
  } else {
    // Down implies ButtonHot, so a pressed button without a pressed marker tries the active marker
    // before the plain one.
    const TRect& Marker = Down && !IsEmptyRect(P->MenuMarkerDownRect)          ? P->MenuMarkerDownRect
                          : ButtonHot && !IsEmptyRect(P->MenuMarkerActiveRect) ? P->MenuMarkerActiveRect
                                                                               : P->MenuMarkerRect;
    DrawMarker(B.GetCanvas(), SkinPicture, Marker, P->MenuMarkerTransparentColor, Rect(0, 0, W, H),
               Down ? 1 : 0);
  }
  C->Draw(ButtonArea.Left, ButtonArea.Top, &B);
}

void TbsSkinCustomComboBox::DrawSkinItem(TCanvas* Target) {
  const Integer W = TextArea.Width();
  if (W <= 0) return;
  const bool Focus = HandleAllocated() && Focused();
  // The hot item picture is used only when the skin also has an active frame, so the item and the
  // frame around it change together.
  const bool Hot = MouseInside && !IsEmptyRect(ActiveItemRect) && !IsEmptyRect(ActiveSkinRect);
  DrawState = Focus ? TOwnerDrawState{odFocused} : TOwnerDrawState{};
  const Integer DW = ItemRect.Width() > 0 ? ItemRect.Width() : PartClientRect.Width();
  TBitmap B;
  TRect T = ItemTextRect;
  // ItemTextRect is laid out for a picture DW wide, so its right edge moves with the difference.
  // With a picture 100 wide, a right edge at 96 and a text area 140 wide, it becomes 136.
  T.Right += W - DW;
  // What is painted under the text area already, for a state without a picture.
  auto CopyUnder = [&](Integer H) {
    // B covers its whole area of the target when it is drawn at the end, so it has to start with
    // the pixels already there.
    B.SetSize(W, H);
    B.GetCanvas()->CopyRect(Rect(0, 0, W, H), Target, Bounds(TextArea.Left, TextArea.Top, W, H));
  };
  if (FUseSkinSize) {
    // At the skin's own size the height comes from the item picture, not from TextArea. A skin
    // with neither an item nor a focus picture draws no item at all, not even its text.
    const Integer H = ItemRect.Height() > 0 ? ItemRect.Height() : FocusItemRect.Height();
    if (H <= 0) return;
    // Focus wins over hover. A focused combo without a focus picture does not use the normal item
    // picture but keeps the frame's pixels as its background.
    if (Focus && !IsEmptyRect(FocusItemRect))
      CreateHSkinImage(ItemLeftOffset, ItemRightOffset, &B, SkinPicture, FocusItemRect, W, H,
                       FocusItemStretchEffect);
    else if (!Focus && Hot)
      CreateHSkinImage(ItemLeftOffset, ItemRightOffset, &B, SkinPicture, ActiveItemRect, W, H,
                       ItemStretchEffect);
    else if (!Focus && !IsEmptyRect(ItemRect))
      CreateHSkinImage(ItemLeftOffset, ItemRightOffset, &B, SkinPicture, ItemRect, W, H, ItemStretchEffect);
    else
      CopyUnder(H);
  } else {
    const Integer H = TextArea.Height();
    if (H <= 0) return;
    // The stretched centre keeps the text rectangle; narrower state pictures pull its right edge in.
    auto Centre = [&](const TRect& Piece) {
      // With ItemTextRect (5,2)-(95,16), an item picture 100 wide and a focus picture 90 wide, the
      // centre is (6,3)-(84,15): 1 pixel in on each side and 10 more on the right.
      return Rect(ItemTextRect.Left + 1, ItemTextRect.Top + 1,
                  ItemTextRect.Right - 1 - (ItemRect.Width() - Piece.Width()), ItemTextRect.Bottom - 1);
    };
    B.SetSize(W, H);
    if (Focus && !IsEmptyRect(FocusItemRect))
      CreateStretchSkinImage(&B, SkinPicture, FocusItemRect, Centre(FocusItemRect), true);
    else if (!Focus && Hot)
      CreateStretchSkinImage(&B, SkinPicture, ActiveItemRect, Centre(ActiveItemRect), true);
    else if (!Focus && !IsEmptyRect(ItemRect))
      CreateStretchSkinImage(&B, SkinPicture, ItemRect, ItemTextRect, true);
    else
      CopyUnder(H);
    // The text rectangle grows with the control's height, as its right edge did with the width: a
    // 20-pixel skin picture on a control 26 high adds 6.
    T.Bottom += GetHeight() - SkinRect.Height();
  }
  TCanvas* C = B.GetCanvas();
  if (GetUseSkinFont()) {
    C->GetFont()->SetName(FontName);
    C->GetFont()->SetStyle(FontStyle);
    C->GetFont()->SetHeight(FontHeight);
  } else {
    C->GetFont()->Assign(GetDefaultFont());
  }
  C->GetFont()->SetColor(Focus                                         ? FocusFontColor
                         : !MouseInside || IsEmptyRect(ActiveSkinRect) ? FontColor
                                                                       : ActiveFontColor);
  // Comes after the state colours so that it replaces them; in the stretched mode the state colour
  // stays.
  if (FUseSkinSize && !GetEnabled()) C->GetFont()->SetColor(DisabledTextColor());
  C->GetBrush()->SetStyle(bsClear);
  const Integer Shown = ShownIndex();
  if (Shown >= 0) {
    if (OnComboBoxDrawItem) {
      OnComboBoxDrawItem(this, C, Shown, TSize{B.GetWidth(), B.GetHeight()}, T, DrawState);
    } else {
      // Drawn before the item, so the text lies over the dotted line. A handler gets no focus
      // rectangle and has to go by odFocused in DrawState.
      if (Focus && ShowFocus) DrawDottedFocusRect(C, Rect(0, 0, B.GetWidth(), B.GetHeight()));
      DrawItemContent(C, Shown, T);
    }
  }
  Target->Draw(TextArea.Left, TextArea.Top, &B);
}

void TbsSkinCustomComboBox::DrawSkinToolButtonLook(TBitmap* B) {
  TbsSkinData* SD = GetSkinData();
  // The tool-button part is preferred and the general button part is the substitute. With neither,
  // the bitmap is left as it was passed in.
  TbsDataSkinButtonControl* P = PartNamed<TbsDataSkinButtonControl>(SD, "resizetoolbutton");
  if (P == nullptr) P = PartNamed<TbsDataSkinButtonControl>(SD, "resizebutton");
  if (P == nullptr) return;
  const bool Focus = HandleAllocated() && Focused();
  const bool Hot = MouseInside || Focus;
  const TRect& Piece = DroppedDown ? P->DownSkinRect : Hot ? P->ActiveSkinRect : P->SkinRect;
  B->SetSize(GetWidth(), GetHeight());
  // An empty state rectangle falls straight back to the normal picture, without trying the active
  // one for the open state.
  DrawButtonPart(SD, P, B, IsEmptyRect(Piece) ? P->SkinRect : Piece);
  TCanvas* C = B->GetCanvas();
  const TRect T = Rect(2, 2, GetWidth() - 17, GetHeight() - 2);
  if (GetUseSkinFont()) {
    C->GetFont()->SetName(P->FontName);
    C->GetFont()->SetStyle(P->FontStyle);
    C->GetFont()->SetHeight(P->FontHeight);
  } else {
    C->GetFont()->Assign(GetDefaultFont());
  }
  C->GetFont()->SetColor(DroppedDown    ? P->DownFontColor
                         : Hot          ? P->ActiveFontColor
                         : GetEnabled() ? P->FontColor
                                        : P->DisabledFontColor);
  C->GetBrush()->SetStyle(bsClear);
  const Integer Shown = ShownIndex();
  if (Shown >= 0) {
    if (OnComboBoxDrawItem)
      OnComboBoxDrawItem(this, C, Shown, TSize{GetWidth(), GetHeight()}, T, DrawState);
    else
      DrawItemContent(C, Shown, T);
  }
  // The rightmost 15 pixels hold the arrow. At a width of 120 they start at 105, and the text ends
  // at 103. Unlike in the plain look, nothing shifts when the list opens.
  const TRect Arrow = Rect(GetWidth() - 15, 0, GetWidth(), GetHeight());
  if (IsEmptyRect(P->MenuMarkerRect)) {
    DrawComboArrow(C, Arrow, DroppedDown ? P->DownFontColor : C->GetFont()->GetColor());
    return;
  }
  TRect Marker = P->MenuMarkerRect;
  // An open combo without a pressed marker takes the active one, even with the mouse elsewhere.
  // When closed, only the mouse selects the active marker; focus alone changes the face and text
  // colour but not the marker.
  if (DroppedDown && !IsEmptyRect(P->MenuMarkerDownRect))
    Marker = P->MenuMarkerDownRect;
  else if (DroppedDown && !IsEmptyRect(P->MenuMarkerActiveRect))
    Marker = P->MenuMarkerActiveRect;
  else if (MouseInside && !IsEmptyRect(P->MenuMarkerActiveRect))
    Marker = P->MenuMarkerActiveRect;
  DrawMarker(C, SkinPicture, Marker, P->MenuMarkerTransparentColor, Arrow, 0);
}
