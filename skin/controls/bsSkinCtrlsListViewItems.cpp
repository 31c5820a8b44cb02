// TbsSkinCustomListView: items painted with the skin's selection pictures, check boxes and
// grid lines.
#include "platform/classes/Bitmap.h"
#include "platform/classes/ImgList.h"
#include "platform/user/CommonControls.h"
#include "skin/controls/bsSkinCtrlsListView.h"
#include "skin/controls/bsSkinCtrlsPictures.h"
#include "skin/controls/bsSkinPartMixin.h"
#include "skin/data/bsSkinDataControls.h"
#include "skin/data/bsSkinDataEditParts.h"
#include "skin/data/bsUtils.h"

namespace {

// Paints one list item in place of the standard drawing, using skin parts looked up by name.
// DrawSkinItem works out the label, icon and selection rectangles for the view style, then has the
// caption, image, check box and sub-items drawn by its helpers and adds the grid lines last. A
// selected caption is drawn on a bitmap laid over the view, an unselected one straight on the
// view's canvas. The helpers share the canvas brush, so its style and colour have to be put back
// between them.
template <class TPart>
TPart* FindPart(TbsSkinData* SD, const std::string& Name) {
  const Integer Index = SD->FindControlPart(Name);
  if (Index < 0) return nullptr;
  // The cast gives null when the name belongs to a part of another type, so callers need a single
  // null test for both cases.
  return dynamic_cast<TPart*>(SD->SkinControls[static_cast<std::size_t>(Index)].get());
}

// The left edges of the columns after column 0, at their native widths.
Integer ColumnLeft(TCustomListView* View, const TRect& Bounds, Integer Column) {
  // Bounds.Left carries the horizontal scroll position into the result. Column may equal the
  // column count, which gives the right edge of the last one: widths 100 and 60 from 0 give 100
  // for column 1 and 160 for column 2.
  Integer X = Bounds.Left;
  for (Integer I = 0; I < Column; ++I) X += View->GetColumns()->GetItem(I)->GetWidth();
  return X;
}

}  // namespace

void TbsSkinCustomListView::DrawItemCaption(TCanvas* C, TListItem* Item, TRect Label, bool Selected) {
  std::string Text = Item->GetCaption();
  const TViewStyle Style = GetViewStyle();
  C->GetBrush()->SetStyle(bsClear);
  if (Style == vsIcon && GetIconOptions()->GetWrapText()) {
    Label.Right -= 4;
    // A selected caption breaks over-long words; an unselected one cuts them with "...".
    DrawWrapCaption(C, Text, Label, Selected);
    return;
  }
  // In the list view DrawSkinItem makes the label 2 pixels wider than the text. A 50-pixel caption
  // has a label of 52 and a room of 50, so it just fits uncut.
  Integer Room = GetRectWidth(Label) - (Style == vsReport ? 3 : 2);
  if (Selected && Style == vsList) Room = GetRectWidth(Label);
  FitTextToWidth(C, Text, Room);
  DrawCaptionLeft(C, Text,
                  Rect(Label.Left + (Style == vsReport ? 3 : 2), Label.Top, Label.Right, Label.Bottom));
}

// Left is where the row starts on the target canvas, which differs from Bounds.Left when that
// canvas is a bitmap. Fill paints each cell with the brush first, so the brush must come in solid
// and in the background colour.
void TbsSkinCustomListView::DrawSubItems(TCanvas* C, TListItem* Item, const TRect& Bounds, Integer Left,
                                         bool Fill) {
  TStrings* Subs = Item->GetSubItems();
  // A clear brush forgets its colour: each cell after the first needs it back.
  const TColor Face = C->GetBrush()->GetColor();
  for (Integer I = 0; I < Subs->GetCount() && I + 1 < GetColumns()->GetCount(); ++I) {
    TListColumn* Col = GetColumns()->GetItem(I + 1);
    const Integer X = ColumnLeft(this, Bounds, I + 1) - Bounds.Left + Left;
    TRect Cell = Rect(X, Bounds.Top, X + Col->GetWidth(), Bounds.Bottom);
    if (Fill) C->FillRect(Cell);
    Cell.Left += 3;
    Cell.Right -= 3;
    TCustomImageList* Images = GetSmallImages();
    const Integer Image = Item->GetSubItemImages(I);
    if (Images != nullptr && Image >= 0 && Image < Images->GetCount()) {
      Images->Draw(C, Cell.Left, Cell.Top, Image, true);
      Cell.Left += Images->GetWidth() + 3;
    }
    std::string Text = Subs->GetStrings(I);
    FitTextToWidth(C, Text, GetRectWidth(Cell));
    C->GetBrush()->SetStyle(bsClear);
    DrawCaptionAligned(C, Text, Cell, Col->GetAlignment());
    C->GetBrush()->SetStyle(bsSolid);
    C->GetBrush()->SetColor(Face);
  }
}

void TbsSkinCustomListView::DrawItemChecks(TCanvas* C, TListItem* Item, const TRect& Icon,
                                           const TRect& Bounds) {
  auto* Check = FindPart<TbsDataSkinCheckRadioControl>(FSD, FCheckSkinDataName);
  if (Check == nullptr) return;
  TBitmap* Picture = SkinPictureAt(FSD, Check->PictureIndex);
  const TRect& Source = Item->GetChecked() ? Check->CheckImageRect : Check->UncheckImageRect;
  const Integer PW = GetRectWidth(Source), PH = GetRectHeight(Source);
  // One pixel is left free between box and icon: a 13-pixel box before an icon at 20 starts at 6
  // and ends with pixel 18.
  const Integer X = Icon.Left - PW - 1;
  Integer Y =
      GetViewStyle() == vsIcon ? Icon.Bottom - PH - 1 : GetRectHeight(Icon) / 2 + Bounds.Top - PH / 2 - 1;
  // A box taller than the icon could start above the row. With the row at 40, a 16-pixel icon and
  // a 24-pixel box, Y comes to 8 + 40 - 12 - 1 = 35 and is moved down to 40.
  if (Y < Bounds.Top) Y = Bounds.Top;
  DrawPartPictureAuto(C, X, Y, Picture, Source);
}

void TbsSkinCustomListView::DrawItemImage(TCanvas* C, TListItem* Item, const TRect& Icon) {
  const bool Big = GetViewStyle() == vsIcon;
  const Integer Index = Item->GetImageIndex();
  // Large images are centred in the icon cell, small ones sit at its corner. A 32-pixel image in a
  // cell 70 wide from 10 starts at 10 + 35 - 16 = 29.
  const auto Place = [&](Integer W) {
    return Big ? Point(Icon.Left + GetRectWidth(Icon) / 2 - W / 2, Icon.Top + 2) : Icon.TopLeft();
  };
  // The system image list serves only a view with neither list assigned. If just the list for the
  // other size is assigned, no image is drawn.
  if (GetSmallImages() == nullptr && GetLargeImages() == nullptr) {
    if (!FSysImageList.Holds(Index)) return;
    const TPoint P = Place(FSysImageList.Width);
    C->FillRect(Bounds(P.X, P.Y, FSysImageList.Width, FSysImageList.Height));
    FSysImageList.Draw(C, Index, P.X, P.Y);
    return;
  }
  TCustomImageList* Images = Big ? GetLargeImages() : GetSmallImages();
  if (Images == nullptr || Index < 0 || Index >= Images->GetCount()) return;
  const TPoint P = Place(Images->GetWidth());
  Images->Draw(C, P.X, P.Y, Index, true);
}

void TbsSkinCustomListView::DrawSkinItem(TCustomListView*, TListItem* Item, TCustomDrawState State,
                                         bool& DefaultDraw) {
  // Returning here or at the missing part below leaves DefaultDraw as the caller set it; it is
  // turned off only once the skin is known to be usable.
  if (GetComponentState().Contains(csDesigning) || FSD == nullptr || FSD->Empty || Item == nullptr) return;
  auto* ItemPart = FindPart<TbsDataSkinListBox>(FSD, FItemSkinDataName);
  if (ItemPart == nullptr) return;
  const TViewStyle Style = GetViewStyle();
  if (GetSmallImages() == nullptr && GetLargeImages() == nullptr)
    FSysImageList.Fetch(GetHandle(), LVM_GETIMAGELIST, Style == vsIcon ? LVSIL_NORMAL : LVSIL_SMALL);
  DefaultDraw = false;
  TCanvas* C = GetCanvas();
  C->SetFont(GetFont());
  C->GetBrush()->SetColor(GetColor());
  TRect Label = Item->DisplayRect(drLabel);
  if (Style == vsList) Label.Right = Label.Left + C->TextWidth(Item->GetCaption()) + 2;
  if (Style == vsIcon) Label.Left += 2, Label.Right += 2;
  const TRect Icon = Item->DisplayRect(drIcon);
  TRect Bounds = Item->DisplayRect(drBounds);
  TRect Selection;
  if (Style == vsIcon) {
    Selection = Item->DisplayRect(drLabel);
  } else if (Style == vsList) {
    Selection = Label;
    // An empty caption would leave a selection too narrow to see. From a left edge of 20 its label
    // ends at 22 and the selection at 42; a 50-pixel caption ends at 72 and 76.
    Selection.Right += 4 + (Item->GetCaption().empty() ? 16 : 0);
  } else {
    Selection = Item->DisplayRect(drSelectBounds);
    Selection.Left = Label.Left;
  }
  // The last pixel row is kept free for the horizontal grid line. An item from 40 to 57 is filled
  // up to 56, and the line is drawn at 56.
  Selection.Bottom -= 1;
  Bounds.Bottom -= 1;
  const bool Selected = Item->GetSelected() || State.Contains(cdsSelected);
  const bool FullRow = Selected && Style == vsReport && GetRowSelect();
  if (Selected && GetRectWidth(Selection) > 0 && GetRectHeight(Selection) > 0) {
    const bool ViewFocused = Focused();
    TBitmap B;
    B.SetSize(GetRectWidth(Selection), GetRectHeight(Selection));
    TBitmap* Picture = SkinPictureAt(FSD, ItemPart->PictureIndex);
    const TRect& Source = ViewFocused ? ItemPart->FocusItemRect : ItemPart->ActiveItemRect;
    if (Picture != nullptr && !IsEmptyRect(Source))
      CreateStretchSkinImage(&B, Picture, Source, ItemPart->ItemTextRect, true);
    B.GetCanvas()->SetFont(GetFont());
    B.GetCanvas()->GetFont()->SetColor(ViewFocused ? ItemPart->FocusFontColor : ItemPart->ActiveFontColor);
    TRect L = Label;
    // The label is moved into the bitmap's own coordinates, whose origin is the corner of the
    // selection.
    L.Left -= Selection.Left, L.Right -= Selection.Left, L.Top -= Selection.Top, L.Bottom -= Selection.Top;
    DrawItemCaption(B.GetCanvas(), Item, L, true);
    if (FullRow) DrawSubItems(B.GetCanvas(), Item, Bounds, Bounds.Left - Selection.Left, false);
    C->Draw(Selection.Left, Selection.Top, &B);
  } else {
    C->GetBrush()->SetStyle(bsSolid);
    C->FillRect(Bounds);
    DrawItemCaption(C, Item, Label, false);
  }
  // DrawItemCaption leaves the brush clear, but the fills in DrawItemImage and DrawSubItems need
  // it solid and in the view's colour.
  C->GetBrush()->SetStyle(bsSolid);
  C->GetBrush()->SetColor(GetColor());
  DrawItemImage(C, Item, Icon);
  if (GetCheckboxes()) {
    // In the icon view the box stands before the image itself, not before its cell.
    TRect CheckIcon = Icon;
    if (Style == vsIcon) {
      const Integer ImageWidth =
          GetLargeImages() != nullptr ? GetLargeImages()->GetWidth() : FSysImageList.Width;
      CheckIcon.Left = Icon.Left + GetRectWidth(Icon) / 2 - ImageWidth / 2;
    }
    DrawItemChecks(C, Item, CheckIcon, Bounds);
  }
  if (Style == vsReport && !FullRow) DrawSubItems(C, Item, Bounds, Bounds.Left, true);
  if (Style == vsReport && FDrawSkinLines) {
    C->GetPen()->SetColor(FLinesColor);
    for (Integer I = 0; I < GetColumns()->GetCount(); ++I) {
      // This is the last pixel inside column I: a column 100 wide from 0 gets its line at 99.
      // LineTo leaves out its end point, hence the + 1 that makes the line meet the horizontal
      // one.
      const Integer X = ColumnLeft(this, Bounds, I + 1) - 1;
      C->MoveTo(X, Bounds.Top);
      C->LineTo(X, Bounds.Bottom + 1);
    }
    C->MoveTo(0, Bounds.Bottom);
    C->LineTo(GetWidth(), Bounds.Bottom);
    // Each row draws the line below itself, so only the first has to add the one above.
    if (Item->GetIndex() == 0) {
      C->MoveTo(0, Bounds.Top - 1);
      C->LineTo(GetWidth(), Bounds.Top - 1);
    }
  }
}
