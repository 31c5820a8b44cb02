// TbsSkinMenuButton: the push button that drops a menu.
#include "platform/classes/Bitmap.h"
#include "platform/classes/Menus.h"
#include "platform/user/Input.h"
#include "platform/user/User.h"
#include "platform/user/WindowPos.h"
#include "skin/controls/bsSkinCtrls.h"
#include "skin/controls/bsSkinCtrlsMenuButtons.h"
#include "skin/data/bsLayered.h"
#include "skin/data/bsUtils.h"

namespace {

// Lets a skinned push button open a popup menu or an images menu by mouse, key or code, and draws
// it with a separate zone for the menu mark. In track-button mode only that zone opens the menu;
// otherwise the whole button does. Opening sets MenuPartActive and the down state and then calls
// ShowMenu; the menu's closing comes back through MenuClosed or ImagesMenuClosed, and both go
// through ComeUpAfterMenu. In between, MenuPartActive holds back mouse releases and key clicks and
// selects the pressed look of the zone.
bool IsToolFamily(const std::string& Name) {
  return Name == "toolbutton" || Name == "bigtoolbutton";
}

bool IsResizeFamily(const std::string& Name) {
  return Name == "resizebutton" || Name == "resizetoolbutton";
}

}  // namespace

TbsSkinMenuButton::TbsSkinMenuButton(TComponent* AOwner) : TbsSkinButton(AOwner) {
  SetSkinDataName("toolmenubutton");
  HoldDown = false;
  KeyboardClick = false;
}

// The menu is not owned. FreeNotification makes its destruction known to Notification, which then
// clears the pointer.
void TbsSkinMenuButton::SetSkinPopupMenu(TPopupMenu* Value) {
  FSkinPopupMenu = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TbsSkinMenuButton::SetTrackButtonMode(bool Value) {
  FTrackButtonMode = Value;
  if (PartIndex == -1) Repaint();
}

void TbsSkinMenuButton::Notification(TComponent* AComponent, TOperation Operation) {
  TbsSkinButton::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FSkinPopupMenu) FSkinPopupMenu = nullptr;
}

void TbsSkinMenuButton::LoadSkinPart() {
  TbsSkinButton::LoadSkinPart();
  // The track rectangle is taken only from a part of the menu button type; with any other type the
  // member keeps its value.
  if (auto* Part = dynamic_cast<TbsDataSkinMenuButtonControl*>(BoundPart()))
    TrackButtonRect = Part->TrackButtonRect;
}

// ---- The menu -------------------------------------------------------------------------------

bool TbsSkinMenuButton::HasMenus() const {
  return FSkinPopupMenu != nullptr || FSkinImagesMenu != nullptr;
}

// Without a menu the answer is no, and MouseDown then treats the press as that of a plain button.
bool TbsSkinMenuButton::InMenuPart(Integer X, Integer Y) {
  if (!HasMenus()) return false;
  if (!FTrackButtonMode) return true;
  // The zone is a strip at the right over the full height, unless a bound part outside the tool
  // and resize families brings its own track rectangle, which is fitted to the present size.
  TRect R = Rect(GetWidth() - bsMenuZoneSize, 0, GetWidth(), GetHeight());
  if (PartIndex != -1 && !IsToolFamily(GetSkinDataName()) && !IsResizeFamily(GetSkinDataName()))
    R = FittedTrackRect(*this, TrackButtonRect, GetWidth(), GetHeight());
  // Both edges count as inside, so in a button 100 wide X = 100 still hits the strip.
  return X >= R.Left && X <= R.Right && Y >= R.Top && Y <= R.Bottom;
}

// The two menus are independent: with both set, both are opened, the popup menu first, and
// OnShowTrackMenu is called for each.
void TbsSkinMenuButton::ShowMenu() {
  if (FSkinPopupMenu != nullptr) {
    if (OnShowTrackMenu) OnShowTrackMenu(this);
    PopupMenuUnderRect(FSkinPopupMenu, this, ScreenRectOf(this), false);
  }
  if (FSkinImagesMenu != nullptr) {
    if (OnShowTrackMenu) OnShowTrackMenu(this);
    PopupImagesMenu(TNotifyEvent(this, &TbsSkinMenuButton::ImagesMenuClosed));
  }
}

// Frame animation is stopped first so that it does not go on while the button is held down by its
// menu. MenuPartActive has to be set before ShowMenu, as it marks the open menu for the input and
// drawing code.
void TbsSkinMenuButton::DropDown() {
  if (PartIndex != -1 && !IsEmptyRect(AnimateSkinRect)) StopFrameAnimation();
  if (!FDown) SetDown(true);
  MenuPartActive = true;
  ShowMenu();
}

void TbsSkinMenuButton::MenuClosed() {
  ComeUpAfterMenu();
  Repaint();
}

void TbsSkinMenuButton::ImagesMenuClosed(TObject*) {
  ComeUpAfterMenu();
  RedrawState();
}

// MenuPartActive is cleared before SetDown, so that drawing from there on no longer shows the zone
// as pressed. The redraw is left to the two callers.
void TbsSkinMenuButton::ComeUpAfterMenu() {
  MenuPartActive = false;
  SetDown(false);
  POINT P{};
  GetCursorPos(&P);
  // While the menu was open the mouse may have gone anywhere, so MouseIn is taken afresh from the
  // window under the cursor. HandleAllocated comes first because GetHandle would create a window
  // that does not exist yet.
  MouseIn = HandleAllocated() && WindowFromPoint(P) == GetHandle();
  if (OnHideTrackMenu) OnHideTrackMenu(this);
  if (GlowLayer->GetIsVisible() && !MouseIn) HideGlowLayer();
}

void TbsSkinMenuButton::OpenMenuFromKey() {
  MenuPartActive = true;
  SetDown(true);
  ShowMenu();
}

void TbsSkinMenuButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft) {
    // Decided anew at each left press. For a menu press the base class is left out altogether, and
    // MouseUp drops the matching release as long as the flag stands.
    MenuPartActive = InMenuPart(X, Y);
    MouseIn = true;
    StopFrameAnimation();
    if (MenuPartActive) {
      if (!FDown) SetDown(true);
      ShowMenu();
      return;
    }
  }
  TbsSkinButton::MouseDown(Button, Shift, X, Y);
}

void TbsSkinMenuButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (!MenuPartActive) TbsSkinButton::MouseUp(Button, Shift, X, Y);
}

void TbsSkinMenuButton::WndProc(TMessage& Message) {
  // The keys open the popup menu only; with an images menu alone the button keeps its keys.
  if (GetCanFocused() && FSkinPopupMenu != nullptr) {
    // In track-button mode Space does not open the menu; it goes to the base class when pressed
    // and clicks when released.
    if (Message.Msg == WM_KEYDOWN && Message.WParam == VK_SPACE && !FTrackButtonMode) {
      OpenMenuFromKey();
      return;
    }
    if (Message.Msg == WM_KEYUP && Message.WParam == VK_SPACE) {
      // The release of the Space that opened the menu arrives here as well; while the menu is up
      // it must neither raise the button nor click. It is swallowed in both cases.
      if (!MenuPartActive) {
        SetDown(false);
        if (OnClick) OnClick(this);
      }
      return;
    }
    // Unlike Space, Return is still passed on to the base class after the click.
    if (Message.Msg == WM_KEYUP && Message.WParam == VK_RETURN && !MenuPartActive && OnClick) OnClick(this);
  }
  TbsSkinButton::WndProc(Message);
}

void TbsSkinMenuButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MENUCLOSED_SKIN:
      MenuClosed();
      break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      // While the menu is up only MouseIn is recorded. The base handling is skipped, so the button
      // keeps its pressed look as the mouse moves onto the menu.
      if (MenuPartActive && OwnMouseNotice(Message)) {
        MouseIn = Message.Msg == CM_MOUSEENTER;
        break;
      }
      TbsSkinButton::Dispatch(Message);
      break;
    case CM_DIALOGCHAR:
      if (!FTrackButtonMode && HasMenus() && GetCanFocused() && CanFocus() &&
          IsAccel(static_cast<Word>(Message.WParam), GetCaption())) {
        // The focus is taken before the menu opens, and the result of 1 reports the accelerator as
        // used so that it is not offered further.
        SetFocus();
        OpenMenuFromKey();
        Message.Result = 1;
        break;
      }
      TbsSkinButton::Dispatch(Message);
      break;
    default:
      TbsSkinButton::Dispatch(Message);
      break;
  }
}

// ---- Drawing --------------------------------------------------------------------------------

void TbsSkinMenuButton::DrawButtonState(TBitmap* B, const TRect& R, bool ADown, bool AMouseIn) {
  const std::string& Name = GetSkinDataName();
  if (IsResizeFamily(Name) || IsToolFamily(Name)) {
    DrawMenuStyle(B, ADown, AMouseIn, IsResizeFamily(Name));
    return;
  }
  // This applies to an open menu on a part with its own track rectangle: the body is drawn in its
  // active state, and the track area is then copied over it. If a rectangle or the picture is
  // missing, the base class draws the whole button.
  if (MenuPartActive && FTrackButtonMode && !IsEmptyRect(TrackButtonRect) && !IsEmptyRect(DownSkinRect) &&
      SkinPicture != nullptr) {
    // The pressed track area comes from the down picture.
    TbsSkinButton::DrawButtonState(B, ActiveSkinRect, false, true);
    // TrackButtonRect is relative to the part's corner, so it is moved to the down picture's
    // place. A track area of 80, 2, 95, 20 with the down picture at 0, 50 is read from 80, 52, 95,
    // 70.
    const TRect Src =
        Rect(TrackButtonRect.Left + DownSkinRect.Left, TrackButtonRect.Top + DownSkinRect.Top,
             TrackButtonRect.Right + DownSkinRect.Left, TrackButtonRect.Bottom + DownSkinRect.Top);
    B->GetCanvas()->CopyRect(FittedTrackRect(*this, TrackButtonRect, GetWidth(), GetHeight()),
                             SkinPicture->GetCanvas(), Src);
    return;
  }
  TbsSkinButton::DrawButtonState(B, R, ADown, AMouseIn);
}

void TbsSkinMenuButton::DrawMenuStyle(TBitmap* B, bool ADown, bool AMouseIn, bool Resize) {
  const Integer W = GetWidth(), H = GetHeight();
  const bool Pressed = ADown && AMouseIn;
  const TRect& Normal = SkinRect;
  B->SetSize(W, H);
  if (FTrackButtonMode) {
    // Both pieces start as active, which is the hover look. An open menu presses the zone alone, a
    // press with the mouse inside presses both, and with the mouse outside both are normal.
    const TRect* Body = &ActiveSkinRect;
    const TRect* Zone = &ActiveSkinRect;
    if (MenuPartActive)
      Zone = &DownSkinRect;
    else if (Pressed)
      Body = Zone = &DownSkinRect;
    else if (!AMouseIn)
      Body = Zone = &Normal;
    TBitmap Piece;
    BuildMenuPiece(&Piece, *this, SkinPicture, *Body, W - bsMenuZoneSize, H, Resize);
    B->GetCanvas()->Draw(0, 0, &Piece);
    BuildMenuPiece(&Piece, *this, SkinPicture, *Zone, bsMenuZoneSize, H, Resize);
    B->GetCanvas()->Draw(W - bsMenuZoneSize, 0, &Piece);
  } else {
    const TRect& State = Pressed ? DownSkinRect : !AMouseIn ? Normal : ActiveSkinRect;
    if (Resize) {
      CreateControlImage(B, SkinPicture, State);
    } else {
      TBitmap Piece;
      BuildMenuPiece(&Piece, *this, SkinPicture, State, W, H, false);
      B->GetCanvas()->Draw(0, 0, &Piece);
    }
  }
  TCanvas* C = B->GetCanvas();
  SetFaceFont(C);
  // The colour must be set before DrawZoneMark, which reads it back from the canvas for the arrow.
  C->GetFont()->SetColor(StateFontColor(ADown, AMouseIn));
  DrawFaceFocus(C);
  // The content keeps clear of the zone in both modes, since the mark is drawn there even when the
  // body is one piece.
  DrawContent(C, Rect(0, 0, W - bsMenuZoneSize, H), ADown, AMouseIn);
  DrawZoneMark(C, Rect(W - bsMenuZoneSize, 0, W, H), ADown, AMouseIn);
}

void TbsSkinMenuButton::DrawZoneMark(TCanvas* C, const TRect& Zone, bool ADown, bool AMouseIn) {
  // A skin without its own marker picture gets a drawn arrow instead.
  if (!IsEmptyRect(MenuMarkerRect)) {
    const bool Down = (ADown && AMouseIn) || MenuPartActive;
    const TRect& Piece = Down ? MenuMarkerDownRect : AMouseIn ? MenuMarkerActiveRect : MenuMarkerRect;
    DrawMenuMarker(C, SkinPicture, Piece, MenuMarkerTransparentColor, Zone);
    return;
  }
  DrawComboArrow(C, Zone, MenuPartActive ? DownFontColor : C->GetFont()->GetColor());
}

void TbsSkinMenuButton::DrawDefaultImage(TBitmap* B) {
  TCanvas* C = B->GetCanvas();
  const Integer W = GetWidth(), H = GetHeight();
  const bool Focus = IsFocused();
  // A button held down with the mouse moved off it is not shown as pressed; it falls back to the
  // hot face if focused, or else to the plain one.
  const bool Pressed = FDown && MouseIn;
  const TRect Body = Rect(0, 0, W - bsMenuZoneSize, H), Zone = Rect(W - bsMenuZoneSize, 0, W, H);
  if (FTrackButtonMode) {
    TbsPlainFace BodyFace = TbsPlainFace::Plain, ZoneFace = TbsPlainFace::Plain;
    if (MenuPartActive)
      BodyFace = TbsPlainFace::Hot, ZoneFace = TbsPlainFace::Down;
    else if (Pressed)
      BodyFace = ZoneFace = TbsPlainFace::Down;
    else if (MouseIn || Focus)
      BodyFace = ZoneFace = TbsPlainFace::Hot;
    DrawPlainFace(C, Body, BodyFace, bsHotFrameColor);
    DrawPlainFace(C, Zone, ZoneFace, bsHotFrameColor);
  } else {
    DrawPlainFace(C, Rect(0, 0, W, H),
                  Pressed            ? TbsPlainFace::Down
                  : MouseIn || Focus ? TbsPlainFace::Hot
                                     : TbsPlainFace::Plain,
                  bsHotFrameColor);
  }
  SetDefaultFaceFont(C);
  DrawContent(C, Body, FDown, MouseIn);
  TRect Arrow = Zone;
  // Only the left and top edges move, so the arrow's rectangle shrinks towards the lower right and
  // the arrow follows the press. In a button 100 wide it then starts at 87.
  if (Pressed || MenuPartActive) Arrow.Left = W - 13, Arrow.Top += 2;
  DrawComboArrow(C, Arrow, clBtnText);
}
