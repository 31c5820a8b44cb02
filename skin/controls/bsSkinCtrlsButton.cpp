// TbsSkinButton: the skinned push button.
#include "platform/classes/Bitmap.h"
#include "platform/classes/ImgList.h"
#include "platform/classes/Timer.h"
#include "platform/user/Input.h"
#include "platform/user/User.h"
#include "skin/controls/bsSkinCtrls.h"
#include "skin/data/bsLayered.h"
#include "skin/data/bsSkinDataSections.h"
#include "skin/data/bsUtils.h"

// Turns mouse, key, focus and form messages into presses and clicks, and picks the face that shows
// the result. WndProc sees a message first and deals with the keys and the focus of a focusable
// button; Dispatch handles hover, focus, enabling and glow notices. The handlers update FDown,
// MouseIn and MorphFraction and then ask for a redraw, and Paint chooses the skin rectangle from
// those fields. DrawDefaultImage draws the states in fixed colours instead.
TbsSkinButton::TbsSkinButton(TComponent* AOwner) : TbsButtonMixin(AOwner) {
  // The button clicks from its own mouse and key handling, never from the platform's.
  TControlStyle S = GetControlStyle();
  S.Exclude(csClickEvents);
  SetControlStyle(S);
  SetSkinDataName("button");
  SetWidth(75);
  SetHeight(25);
  SetTabStop(true);
  GlowLayer = new TbsLayerManager(this);
}

TbsSkinButton::~TbsSkinButton() = default;

bool TbsSkinButton::IsFocused() {
  return FCanFocused && HandleAllocated() && Focused();
}

// ---- Properties -----------------------------------------------------------------------------

void TbsSkinButton::SetDown(bool Value) {
  // A press jumps straight to the full hot look, with no fade. A release starts from that look and
  // fades towards whatever MorphTowardsHot answers. FDown is set first because the repaint and the
  // release of the group follow from it.
  FDown = Value;
  if (MorphEnabled()) {
    MorphFraction = 1;
    if (Value)
      StopMorph();
    else
      StartMorph();
  }
  Repaint();
  ReleaseOthersOfGroup();
}

void TbsSkinButton::SetGroupIndex(Integer Value) {
  // Going back to 0 does not make the button focusable again; that takes a separate
  // SetCanFocused(true).
  FGroupIndex = Value;
  if (Value != 0) SetCanFocused(false);
}

void TbsSkinButton::SetCheckedMode(bool Value) {
  // Index -1 stands for check mode. Turning the mode off resets only that value, so a button in
  // group 3 stays in group 3.
  FCheckedMode = Value;
  if (Value)
    SetGroupIndex(-1);
  else if (FGroupIndex == -1)
    SetGroupIndex(0);
}

void TbsSkinButton::SetCanFocused(bool Value) {
  FCanFocused = Value;
  SetTabStop(Value);
}

void TbsSkinButton::SetDefault(bool Value) {
  FDefault = Value;
  // The notice to the form lets CMFocusChanged work out DefaultActive again. Without a window
  // there is nothing to update yet, and CreateWnd copies FDefault later.
  if (!HandleAllocated() || !FCanFocused) return;
  if (TCustomForm* Form = GetParentForm(this))
    Form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Form->GetActiveControl()));
}

// ---- Clicks ---------------------------------------------------------------------------------

void TbsSkinButton::Click() {
  // The result is set before the handler runs, so OnClick can still replace it.
  if (FCanFocused)
    if (TCustomForm* Form = GetParentForm(this)) Form->SetModalResult(FModalResult);
  // The button's own handler, else its action.
  TbsButtonMixin::Click();
}

void TbsSkinButton::RedrawState() {
  // The fade heads for the state MorphTowardsHot reports when asked, so callers update MouseIn
  // before they come here. Without a bound part there are no faces to fade between, and a plain
  // repaint does.
  if (MorphEnabled() && PartIndex != -1)
    StartMorph();
  else
    Repaint();
}

bool TbsSkinButton::LookChanges() {
  // A down group button keeps its look; so does an up, focused push button.
  if (FGroupIndex != 0) return !FDown;
  return FDown || !IsFocused();
}

// ---- Mouse ----------------------------------------------------------------------------------

void TbsSkinButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TbsSkinCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (AnimationPossible()) StopFrameAnimation();
  // Tells a mouse press from a space bar press. Paint shows a focused button as down with the
  // mouse elsewhere only if this is false, so dragging off a mouse press lifts the face while a
  // held space bar keeps it down. It must be set before PressLeft changes the look.
  MousePressed = true;
  PressLeft();
}

void TbsSkinButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft) {
    MousePressed = false;
    ReleaseLeft();
  }
  // A click may have closed the form and destroyed the window.
  if (HandleAllocated() && GetVisible()) TbsSkinCustomControl::MouseUp(Button, Shift, X, Y);
}

void TbsSkinButton::CMMouseEnter(TMessage& Message) {
  TbsSkinCustomControl::Dispatch(Message);
  if (!OwnMouseNotice(Message)) return;
  MouseIn = true;
  if (LookChanges()) {
    // The mouse came back during a press, so the down face returns at once instead of fading in.
    if (FDown) {
      if (MorphEnabled()) MorphFraction = 1;
      Repaint();
    } else {
      if (AnimationPossible()) StartFrameAnimation(true);
      RedrawState();
    }
  }
  // Auto-repeat runs only while the held button is under the mouse: CMMouseLeave stops it and this
  // resumes it.
  if (FDown && FGroupIndex == 0 && FRepeatMode) StartRepeat();
  PostMessage(GetHandle(), WM_SHOWGLOW_SKIN, 0, 0);
}

void TbsSkinButton::CMMouseLeave(TMessage& Message) {
  TbsSkinCustomControl::Dispatch(Message);
  if (!OwnMouseNotice(Message)) return;
  // The active default button keeps its highlight.
  if (!(FCanFocused && FDefault && DefaultActive && !IsFocused())) MouseIn = false;
  if (LookChanges()) {
    if (AnimationPossible()) StartFrameAnimation(false);
    RedrawState();
  }
  if (FDown && FGroupIndex == 0 && FRepeatMode) StopRepeat();
  PostMessage(GetHandle(), WM_HIDEGLOW_SKIN, 0, 0);
}

// ---- Keys and focus -------------------------------------------------------------------------

void TbsSkinButton::WndProc(TMessage& Message) {
  if (FCanFocused) {
    switch (Message.Msg) {
      case WM_KEYDOWN:
        // Space presses here and clicks on key up. In repeat mode each key down, including those
        // the keyboard repeats, clicks as well.
        if (Message.WParam == VK_SPACE && KeyboardClick) {
          if (AnimationPossible()) StopFrameAnimation();
          SetDown(true);
          if (FRepeatMode) Click();
        } else if (Message.WParam == VK_RETURN && KeyboardClick) {
          Click();
        }
        break;
      case WM_KEYUP:
        if (Message.WParam == VK_SPACE) {
          // The button comes up before the click, so the handler already finds it released.
          SetDown(false);
          Click();
        }
        break;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        // The focus moves before the press, so the control that loses it can finish its own work
        // first. If the focus does not arrive, the mouse message is dropped and no click follows.
        if (!Designing() && !Focused()) {
          FocusingByClick = true;
          ::SetFocus(GetHandle());
          FocusingByClick = false;
          if (!Focused()) return;
        }
        break;
      case CN_COMMAND:
        if (FocusingByClick) return;
        break;
      default:
        break;
    }
  }
  TbsSkinCustomControl::WndProc(Message);
}

void TbsSkinButton::CMDialogKey(TMessage& Message) {
  // Result 1 reports the key as used, which keeps the form from offering it elsewhere.
  if (Message.WParam == VK_RETURN && DefaultActive && GetEnabled()) {
    Click();
    Message.Result = 1;
    return;
  }
  // GetKeyState is negative while a key is held, so the three tests demand Escape without Shift,
  // Ctrl or Alt.
  if (Message.WParam == VK_ESCAPE && FCancel && FCanFocused && GetKeyState(VK_SHIFT) >= 0 &&
      GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0 && CanFocus()) {
    Click();
    Message.Result = 1;
    return;
  }
  TbsSkinCustomControl::Dispatch(Message);
}

void TbsSkinButton::CMDialogChar(TMessage& Message) {
  // CanFocus comes before SetFocus because a hidden or disabled button cannot take the focus.
  // Group buttons are not focusable and so ignore their accelerator.
  if (IsAccel(static_cast<Word>(Message.WParam), GetCaption()) && CanFocus() && FCanFocused) {
    SetFocus();
    Click();
    Message.Result = 1;
    return;
  }
  TbsSkinCustomControl::Dispatch(Message);
}

void TbsSkinButton::CMFocusChanged(TMessage& Message) {
  auto* Target = reinterpret_cast<TWinControl*>(Message.LParam);
  auto* TargetButton = dynamic_cast<TbsSkinButton*>(Target);
  // A focused skin button takes over the Enter key from the default one. With OK as default and
  // Cancel focused, Cancel is active and OK is not; once an edit field has the focus, OK is active
  // again.
  DefaultActive = TargetButton != nullptr ? TargetButton == this : FDefault;
  if (FCanFocused && FDefault) {
    // The default button looks hot while the focus is on a control that is not a button.
    if (TargetButton != nullptr && MouseIn) {
      MouseIn = false;
      RedrawState();
    } else if (Target != nullptr && TargetButton == nullptr && !MouseIn) {
      MouseIn = true;
      RedrawState();
    }
  }
  TbsSkinCustomControl::Dispatch(Message);
}

void TbsSkinButton::CreateWnd() {
  TbsSkinCustomControl::CreateWnd();
  // No focus notice has reached the new window yet, so the property itself gives the starting
  // value.
  DefaultActive = FDefault;
}

void TbsSkinButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
      CMMouseEnter(Message);
      break;
    case CM_MOUSELEAVE:
      CMMouseLeave(Message);
      break;
    case CM_DIALOGKEY:
      CMDialogKey(Message);
      break;
    case CM_DIALOGCHAR:
      CMDialogChar(Message);
      break;
    case CM_FOCUSCHANGED:
      CMFocusChanged(Message);
      break;
    case CM_TEXTCHANGED:
      TbsSkinCustomControl::Dispatch(Message);
      Repaint();
      break;
    case WM_SHOWGLOW_SKIN:
      ShowGlowLayer();
      break;
    case WM_HIDEGLOW_SKIN:
      HideGlowLayer();
      break;
    case CM_ENABLEDCHANGED:
      TbsSkinCustomControl::Dispatch(Message);
      // The fade is dropped and the hot state cleared, so the button starts idle after either
      // change.
      if (MorphEnabled()) {
        StopMorph();
        MorphFraction = 0;
      }
      MouseIn = false;
      Repaint();
      break;
    case WM_SETFOCUS:
      TbsSkinCustomControl::Dispatch(Message);
      // A button held down by HoldDown keeps its down face whatever the focus, so there is nothing
      // to animate.
      if (FCanFocused && !HoldDown) {
        if (AnimationPossible()) StartFrameAnimation(true);
        RedrawState();
      }
      break;
    case WM_KILLFOCUS:
      if (!FCanFocused || HoldDown) {
        TbsSkinCustomControl::Dispatch(Message);
        break;
      }
      if (FRepeatMode) StopRepeat();
      // A push button that loses the focus while held comes up without a click. For a group button
      // FDown is a lasting state and stays.
      if (FGroupIndex == 0) FDown = false;
      TbsSkinCustomControl::Dispatch(Message);
      if (AnimationPossible()) StartFrameAnimation(false);
      if (MorphEnabled() && PartIndex != -1)
        StartMorph();
      else
        Invalidate();
      break;
    case WM_ERASEBKGND:
      if (!InWMPaint) PaintControlTo(reinterpret_cast<HDC>(Message.WParam));
      Message.Result = 1;
      break;
    default:
      TbsSkinCustomControl::Dispatch(Message);
      break;
  }
}

// ---- Drawing --------------------------------------------------------------------------------

Integer TbsSkinButton::GlyphIndex(bool ADown, bool AMouseIn) {
  // Cell 1 is normal, 2 disabled, 3 down and 4 hot, and a cell is used only if the glyph has that
  // many. With 3 cells, an enabled button that is hot but up falls back to cell 1.
  if (ADown && AMouseIn && FNumGlyphs > 2) return 3;
  if (AMouseIn && FNumGlyphs > 3) return 4;
  if (!GetEnabled() && FNumGlyphs > 1) return 2;
  return 1;
}

void TbsSkinButton::DrawContent(TCanvas* Cnvs, const TRect& R, bool ADown, bool AMouseIn) {
  TCustomImageList* MenuImages = nullptr;
  Integer MenuIndex = -1;
  std::string Caption = GetCaption();
  // The menu image comes first, then the image list, then the glyph. An index outside the list,
  // such as 5 in a list of 5, falls through to the glyph.
  if (ImagesMenuImage(MenuImages, MenuIndex, Caption))
    DrawImageAndText(Cnvs, R, FMargin, FSpacing, FLayout, Caption, MenuIndex, MenuImages, false, GetEnabled(),
                     false, 0);
  else if (FImageList != nullptr && FImageIndex >= 0 && FImageIndex < FImageList->GetCount())
    DrawImageAndText(Cnvs, R, FMargin, FSpacing, FLayout, GetCaption(), FImageIndex, FImageList, false,
                     GetEnabled(), false, 0);
  else
    DrawGlyphAndText(Cnvs, R, FMargin, FSpacing, FLayout, GetCaption(), FGlyph.get(), FNumGlyphs,
                     GlyphIndex(ADown, AMouseIn), false, false, 0);
}

void TbsSkinButton::DrawButtonState(TBitmap* B, const TRect& R, bool ADown, bool AMouseIn) {
  TRect Content;
  if (DrawPartFace(B, R, ADown, AMouseIn, Content)) DrawContent(B->GetCanvas(), Content, ADown, AMouseIn);
}

void TbsSkinButton::DrawFaceFocus(TCanvas* C) {
  // Needs a bound skin, since the brush colour is read from FSD.
  if (!ShowFocus || !IsFocused()) return;
  C->GetBrush()->SetStyle(bsSolid);
  C->GetBrush()->SetColor(FSD->SkinColors->CBtnFace);
  DrawDottedFocusRect(C, NewClientRect);
  C->GetBrush()->SetStyle(bsClear);
}

// ---- Skin -----------------------------------------------------------------------------------

void TbsSkinButton::LoadSkinPart() {
  TbsButtonMixin::LoadSkinPart();
  // A button stretched freely has no outline of its own.
  if (!GetUseSkinSize()) SkinMaskPicture = nullptr;
}

void TbsSkinButton::ApplySkinChange() {
  // Both animations end before the part is bound again, so neither goes on with the old skin's
  // frames.
  StopMorph();
  StopFrameAnimation();
  MorphFraction = 0;
  TbsButtonMixin::ApplySkinChange();
  // A button already hot or focused starts fully hot in the new skin instead of fading in.
  if (MorphEnabled() && PartIndex != -1 && (IsFocused() || MouseIn)) MorphFraction = 1;
  // The glow comes back in the new skin.
  if (MouseIn && HandleAllocated()) PostMessage(GetHandle(), WM_SHOWGLOW_SKIN, 0, 0);
}

void TbsSkinButton::Paint() {
  LoadSkinPart();
  if (PartIndex == -1) {
    TbsButtonMixin::Paint();
    return;
  }
  if (GetWidth() <= 0 || GetHeight() <= 0) return;
  Integer W = GetWidth(), H = GetHeight();
  FitPartToSize(W, H);
  TBitmap B;
  B.SetSize(GetWidth(), GetHeight());
  const bool Focus = IsFocused();
  // The order decides. A fade at 0.4 draws the blended face, while at 1 it is over and the
  // branches below choose. A disabled button without a rectangle of its own also falls through to
  // them.
  if (MorphEnabled() && MorphFraction > 0 && MorphFraction < 1 && GetEnabled())
    DrawMorphedFace(&B);
  else if (!GetEnabled() && !IsEmptyRect(DisabledSkinRect))
    DrawButtonState(&B, DisabledSkinRect, false, false);
  else if (HoldDown || (FDown && (FGroupIndex != 0 || MouseIn || (Focus && !MousePressed))))
    DrawButtonState(&B, DownSkinRect, true, true);
  else if (Focus && !IsEmptyRect(FocusedSkinRect) && !FrameAnimationRunning())
    DrawButtonState(&B, FocusedSkinRect, false, true);
  else if (Focus || MouseIn || (MorphEnabled() && MorphFraction == 1))
    DrawButtonState(&B, ActiveSkinRect, false, true);
  else
    DrawButtonState(&B, SkinRect, false, false);
  GetCanvas()->Draw(0, 0, &B);
}

void TbsSkinButton::DrawDefaultImage(TBitmap* B) {
  TCanvas* C = B->GetCanvas();
  const TRect R = GetClientRect();
  const bool Focus = IsFocused();
  TColor Frame = clBtnShadow, Face = clBtnFace;
  if (FDown && (FGroupIndex != 0 || MouseIn || (Focus && !MousePressed)))
    Frame = bsHotFrameColor, Face = bsDownFaceColor;
  else if (MouseIn || Focus)
    Frame = bsHotFrameColor, Face = bsHotFaceColor;
  C->GetPen()->SetColor(Frame);
  C->GetBrush()->SetStyle(bsSolid);
  C->GetBrush()->SetColor(Face);
  C->Rectangle(R);
  SetDefaultFaceFont(C);
  if (!GetEnabled()) C->GetFont()->SetColor(clBtnShadow);
  bool DrawDefault = true;
  // The frame and face are already drawn here. The handler can clear DrawDefault to replace just
  // the image and caption.
  if (OnPaint) OnPaint(this, C, R, FDown, MouseIn, DrawDefault);
  if (DrawDefault) DrawContent(C, R, FDown, MouseIn);
}
