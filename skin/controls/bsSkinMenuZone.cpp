// Dropping menus under buttons and drawing their menu zones.
#include "skin/controls/bsSkinMenuZone.h"

#include "platform/classes/Bitmap.h"
#include "platform/classes/Menus.h"
#include "skin/controls/bsSkinCtrls.h"
#include "skin/data/bsUtils.h"

namespace {

// Null means that the platform's menu is used.
TbsPopupUnderRectHook PopupHook = nullptr;

}  // namespace

// One hook serves all controls; passing null goes back to the platform's menu.
void SetPopupUnderRectHook(TbsPopupUnderRectHook Hook) {
  PopupHook = Hook;
}

// A hook takes over the whole job, including WM_MENUCLOSED_SKIN, since nothing is sent on that
// path. Otherwise R.Top or R.Bottom is the menu's anchor, depending on PopupToUp.
void PopupMenuUnderRect(TPopupMenu* Menu, TControl* Control, const TRect& R, bool PopupToUp) {
  if (PopupHook != nullptr) {
    PopupHook(Menu, Control, R, PopupToUp);
    return;
  }
  // The platform's menu runs until it is closed.
  Menu->Popup(R.Left, PopupToUp ? R.Top : R.Bottom);
  Control->Perform(WM_MENUCLOSED_SKIN, 0, 0);
}

// Right and bottom are origin plus size: a control of 80 x 25 at 300, 200 gives 300, 200, 380,
// 225.
TRect ScreenRectOf(TControl* Control) {
  const TPoint P = Control->ClientToScreen({0, 0});
  return Rect(P.X, P.Y, P.X + Control->GetWidth(), P.Y + Control->GetHeight());
}

TRect FittedTrackRect(const TbsSkinPartGeometry& G, const TRect& Track, Integer Width, Integer Height) {
  TRect R = Track;
  // The area is moved, never stretched. With a part 60 wide and a control 100 wide, a track from
  // 45 to 57 lands at 85 to 97. Modes other than 2 and 3 return it unmoved.
  if (G.SizingMode == 2) {
    const Integer DX = Width - GetRectWidth(G.SkinRect);
    R.Left += DX, R.Right += DX;
  } else if (G.SizingMode == 3) {
    const Integer DY = Height - GetRectHeight(G.SkinRect);
    R.Top += DY, R.Bottom += DY;
  }
  return R;
}

void BuildMenuPiece(TBitmap* B, const TbsSkinPartGeometry& G, TBitmap* Picture, const TRect& Src, Integer W,
                    Integer H, bool Resize) {
  // The size is set first because FillPlainFace fills the bitmap as large as it is.
  B->SetSize(W, H);
  if (Picture == nullptr || W <= 0 || H <= 0) {
    FillPlainFace(B);
    return;
  }
  if (!Resize) {
    CreateStretchSkinImage(B, Picture, Src, G.PartClientRect, true);
    return;
  }
  CreateFittedSkinImage(G.LeftTopPoint, G.RightTopPoint, G.LeftBottomPoint, G.RightBottomPoint,
                        G.PartClientRect, G.SkinRect, B, Picture, Src, W, H, G.LeftStretch, G.TopStretch,
                        G.RightStretch, G.BottomStretch, G.StretchEffect, G.StretchType);
}

void DrawMenuMarker(TCanvas* C, TBitmap* Picture, const TRect& Piece, TColor TransparentColor,
                    const TRect& Zone) {
  if (Picture == nullptr || IsEmptyRect(Piece)) return;
  TBitmap M;
  M.SetSize(GetRectWidth(Piece), GetRectHeight(Piece));
  M.GetCanvas()->CopyRect(Rect(0, 0, M.GetWidth(), M.GetHeight()), Picture->GetCanvas(), Piece);
  // Fixed mode takes the colour given below instead of one read from the bitmap's corner.
  M.SetTransparentMode(tmFixed);
  M.SetTransparentColor(TransparentColor);
  M.SetTransparent(true);
  // Halves are rounded down: a marker 7 wide in a zone 15 wide starting at 85 is drawn at 85 + 7 -
  // 3 = 89.
  C->Draw(Zone.Left + GetRectWidth(Zone) / 2 - M.GetWidth() / 2,
          Zone.Top + GetRectHeight(Zone) / 2 - M.GetHeight() / 2, &M);
}

void DrawPlainFace(TCanvas* C, const TRect& R, TbsPlainFace Face, TColor HotFrame) {
  C->GetBrush()->SetStyle(bsSolid);
  // Flat is a bare fill; the other faces get a frame as well.
  if (Face == TbsPlainFace::Flat) {
    C->GetBrush()->SetColor(clBtnFace);
    C->FillRect(R);
    return;
  }
  C->GetPen()->SetColor(Face == TbsPlainFace::Plain ? clBtnShadow : HotFrame);
  C->GetBrush()->SetColor(Face == TbsPlainFace::Down  ? bsDownFaceColor
                          : Face == TbsPlainFace::Hot ? bsHotFaceColor
                                                      : clBtnFace);
  C->Rectangle(R);
}
