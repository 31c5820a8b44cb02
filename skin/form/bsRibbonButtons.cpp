// The ribbon's button items and MDI buttons: placing them at the strip's right end, the MDI
// commands, and their faces.
#include "platform/classes/Application.h"
#include "platform/classes/Bitmap.h"
#include "platform/classes/Forms.h"
#include "platform/classes/ImgList.h"
#include "skin/controls/bsSkinCtrlsPictures.h"
#include "skin/data/bsUtils.h"
#include "skin/form/SkinForm.h"
#include "skin/form/bsRibbon.h"

// Keeps two collections of strip buttons, the form author's and the three MDI ones, and turns them
// into rectangles and faces. Layout works from the right edge inwards, first the author's buttons,
// then the MDI buttons, and records the width they take in FButtonsAreaWidth. Drawing reads those
// rectangles along with the hover and pressed flags, so layout has to come first. A change to an
// author's item passes through its collection to a repaint of the ribbon, while the MDI buttons
// are added and removed as a set and their commands look up the maximized child when they run.
void TbsRibbonButtonItem::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TbsRibbonButtonItem*>(Source);
  if (Other == nullptr) {
    TCollectionItem::Assign(Source);
    return;
  }
  // The fields are written directly, without Changed; SetButtons repaints after the copy. OnClick,
  // FKind, the rectangle and the mouse flags of the target are left alone.
  ImageIndex = Other->ImageIndex;
  Hint = Other->Hint;
  Enabled = Other->Enabled;
  Visible = Other->Visible;
}

void TbsRibbonButtonItem::SetImageIndex(Integer Value) {
  ImageIndex = Value;
  // False reports a change to this one item, which the collection passes on to its Update.
  Changed(false);
}
void TbsRibbonButtonItem::SetEnabled(bool Value) {
  Enabled = Value;
  Changed(false);
}
void TbsRibbonButtonItem::SetVisible(bool Value) {
  Visible = Value;
  Changed(false);
}

// The creation function makes Add produce TbsRibbonButtonItem objects, which the code here relies
// on when it uses FKind and FItemRect.
TbsRibbonButtonItems::TbsRibbonButtonItems(TbsRibbon* AOwner)
    : TCollection(&CreateCollectionItem<TbsRibbonButtonItem>), FRibbon(AOwner) {}

TPersistent* TbsRibbonButtonItems::GetOwner() {
  return FRibbon;
}

// Ignores which item changed and repaints the whole ribbon. While the form is loading it does
// nothing, so that streaming many items does not ask for a repaint each time.
void TbsRibbonButtonItems::Update(TCollectionItem*) {
  if (FRibbon != nullptr && !FRibbon->GetComponentState().Contains(csLoading)) FRibbon->Invalidate();
}

// The close piece sets the cell size for all three MDI buttons, whatever the size of the other
// pieces.
TPoint TbsRibbon::GetMDIButtonSize() {
  if (FTabPart != nullptr)
    return {GetRectWidth(FTabPart->MDICloseRect), GetRectHeight(FTabPart->MDICloseRect)};
  return {22, 22};
}

// For a ribbon 800 wide, 16-pixel images and two visible buttons, BW is 22: the last takes 776 to
// 798, the first 754 to 776, and the area is 800 - 754 + 2 = 48. Three 22-pixel MDI buttons then
// start from 752 and end at 686, which makes the area 116.
void TbsRibbon::LayoutButtons() {
  FButtonsAreaWidth = 5;
  if (FButtons->GetCount() > 0 && ButtonsImageList != nullptr) {
    const Integer BW = ButtonsImageList->GetWidth() + 6, BH = GetTabsHeight() - 2;
    Integer X = GetWidth() - 2;
    // Backwards, so that the collection's order reads from left to right on screen. A hidden item
    // takes no room and keeps its old rectangle, which is why DrawButton tests Visible itself.
    for (Integer I = FButtons->GetCount() - 1; I >= 0; --I) {
      TbsRibbonButtonItem* It = FButtons->GetItem(I);
      if (!It->Visible) continue;
      It->FItemRect = Rect(X - BW, 1, X, BH + 1);
      X -= BW;
    }
    FButtonsAreaWidth = GetWidth() - X + 2;
  }
  if (FMDIButtons->GetCount() > 0) {
    const TPoint S = GetMDIButtonSize();
    Integer X = GetWidth() - FButtonsAreaWidth;
    // Forwards this time, so the first one added, close, ends up rightmost, with restore and
    // minimize to its left.
    for (Integer I = 0; I < FMDIButtons->GetCount(); ++I) {
      FMDIButtons->GetItem(I)->FItemRect = Rect(X - S.X, 1, X, S.Y + 1);
      X -= S.X;
    }
    FButtonsAreaWidth = GetWidth() - X + 2;
  }
}

// ---- MDI buttons ----------------------------------------------------------------------------

void TbsRibbon::ShowMDIButtons() {
  // Makes repeated calls harmless: a set that is already there is not added again.
  if (FMDIButtons->GetCount() > 0) return;
  using TCommand = void (TbsRibbon::*)(TObject*);
  // The order must match FKind, 1 to 3, which also picks the row of skin pieces and the glyph in
  // DrawMDIButton.
  const TCommand Commands[] = {&TbsRibbon::CloseMDIChild, &TbsRibbon::RestoreMDIChild,
                               &TbsRibbon::MinimizeMDIChild};
  for (Integer Kind = 1; Kind <= 3; ++Kind) {
    TbsRibbonButtonItem* It = FMDIButtons->Add();
    It->FKind = Kind;
    It->OnClick = TNotifyEvent(this, Commands[Kind - 1]);
  }
  Invalidate();
}

void TbsRibbon::HideMDIButtons() {
  // A skinned child is maximized by its component; its platform form stays normal.
  if (FindMaximizedMDIChildSkinForm() != nullptr || FMDIButtons->GetCount() == 0) return;
  ClearMDIButtons();
}

void TbsRibbon::ClearMDIButtons() {
  FMDIButtons->Clear();
  Invalidate();
}

void TbsRibbon::SetButtons(TbsRibbonButtonItems* Value) {
  FButtons->Assign(Value);
  Invalidate();
}

void TbsRibbon::CloseMDIChild(TObject*) {
  // Looked up at each click, so no pointer to a child is kept between clicks and nothing happens
  // if none is maximized any more.
  if (TbsSkinForm* Child = FindMaximizedMDIChildSkinForm()) Child->GetForm()->Close();
}
void TbsRibbon::RestoreMDIChild(TObject*) {
  // Goes through the skin component, not the form, because the component is what holds the
  // maximized state.
  if (TbsSkinForm* Child = FindMaximizedMDIChildSkinForm()) Child->SetWindowState(wsNormal);
}
void TbsRibbon::MinimizeMDIChild(TObject*) {
  if (TbsSkinForm* Child = FindMaximizedMDIChildSkinForm()) Child->SetWindowState(wsMinimized);
}

// ---- Faces ----------------------------------------------------------------------------------

void TbsRibbon::DrawButton(TCanvas* C, Integer Index) {
  TbsRibbonButtonItem* It = FButtons->GetItem(Index);
  if (!It->Visible) return;
  const TRect& R = It->FItemRect;
  const Integer W = GetRectWidth(R);
  // The pressed look appears only while the mouse is over the button. The face is a square of the
  // button's width, whatever the height of the rectangle.
  if (It->FMouseIn && FTabPart == nullptr && W > 0) {
    TBitmap Face;
    Face.SetSize(W, W);
    Face.GetCanvas()->GetBrush()->SetColor(It->FDown ? cl3DDkShadow : clBtnFace);
    Face.GetCanvas()->FillRect(Rect(0, 0, W, W));
    C->Draw(R.Left, R.Top, &Face);
  } else if (It->FMouseIn && FTabPart != nullptr) {
    TbsSkinData* Data = GetSkinData();
    Integer P = Data->FindControlPart("officeribbonbutton");
    // A skin without the dedicated part lends its tool button instead. With neither, or with a
    // part of another type, Part stays null and only the image is drawn.
    if (P < 0) P = Data->FindControlPart("resizetoolbutton");
    auto* Part =
        P >= 0 ? dynamic_cast<TbsDataSkinButtonControl*>(Data->SkinControls[static_cast<size_t>(P)].get())
               : nullptr;
    const Integer PI = Part != nullptr ? Part->PictureIndex : -1;
    if (PI >= 0 && PI < static_cast<Integer>(Data->ActivePictures.size()) && W > 0) {
      TBitmap Face;
      Face.SetSize(W, W);
      CreateStretchSkinImage(&Face, Data->ActivePictures[static_cast<size_t>(PI)].get(),
                             It->FDown ? Part->DownSkinRect : Part->ActiveSkinRect, Part->ClientRect, true);
      C->Draw(R.Left, R.Top, &Face);
    }
  }
  TCustomImageList* IL = ButtonsImageList;
  if (It->ImageIndex >= 0 && It->ImageIndex < IL->GetCount())
    IL->Draw(C, R.Left + W / 2 - IL->GetWidth() / 2, R.Top + GetRectHeight(R) / 2 - IL->GetHeight() / 2 + 1,
             It->ImageIndex, It->Enabled);
}

void TbsRibbon::DrawMDIButton(TCanvas* C, Integer Index) {
  TbsRibbonButtonItem* It = FMDIButtons->GetItem(Index);
  const TRect& R = It->FItemRect;
  if (FTabPart != nullptr && FTabPicture != nullptr) {
    const TbsDataSkinTabControl& P = *FTabPart;
    const TRect Pieces[3][3] = {{P.MDICloseRect, P.MDICloseActiveRect, P.MDICloseDownRect},
                                {P.MDIRestoreRect, P.MDIRestoreActiveRect, P.MDIRestoreDownRect},
                                {P.MDIMinRect, P.MDIMinActiveRect, P.MDIMinDownRect}};
    // FKind must be 1, 2 or 3 here, or the row would lie outside the table.
    const TRect* K = Pieces[It->FKind - 1];
    const TRect Normal = K[0];
    // A skin may leave pieces out: an empty hover piece falls back to the normal one, an empty
    // pressed piece to the hover one and so possibly to the normal one.
    const TRect Active = IsEmptyRect(K[1]) ? Normal : K[1];
    const TRect Down = IsEmptyRect(K[2]) ? Active : K[2];
    const TRect Piece = It->FMouseIn && It->FDown ? Down : It->FMouseIn ? Active : Normal;
    DrawPartPicture(C, R.Left, R.Top, FTabPicture, Piece, P.MDIButtonsTransparent,
                    P.MDIButtonsTransparentColor);
    return;
  }
  // Unlike the skinned look, pressing alone is enough to light the glyph, even with the mouse
  // moved off.
  const TColor Color = It->FMouseIn || It->FDown ? clBtnHighlight : clBtnText;
  const Integer X = R.Left + GetRectWidth(R) / 2 - 5, Y = R.Top + GetRectHeight(R) / 2 - 4;
  if (It->FKind == 1)
    DrawCloseGlyph(C, X, Y, Color);
  else if (It->FKind == 2)
    DrawRestoreGlyph(C, X, Y, Color);
  else
    DrawMinimizeGlyph(C, X, Y, Color);
}
