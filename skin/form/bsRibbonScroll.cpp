// Scrolling pages: the scroll state, the steps, the timers and the scroll buttons in the
// non-client ends, shared by the ribbon's sideways pages and the application menu's pages.
#include <algorithm>

#include "platform/classes/Bitmap.h"
#include "platform/user/Input.h"
#include "platform/user/Timers.h"
#include "platform/user/User.h"
#include "platform/user/WindowPaint.h"
#include "platform/user/WindowPos.h"
#include "skin/data/bsUtils.h"
#include "skin/form/bsRibbon.h"
#include "skin/form/bsRibbonAppMenu.h"
#include "skin/form/bsRibbonPages.h"

namespace {

// The plain look of a scroll button.
constexpr TColor HotFrameColor = 0x800000, HotFaceColor = 0xD2BDB6, DownFaceColor = 0xB59385;

// The print requests of a container that draws its children's non-client parts itself.
constexpr UINT WM_PRINTNCQUERY = 0xB1C9, WM_PRINTNCPART = 0xBC4B;
constexpr LRESULT PrintNCDone = 12851, PrintNCPartKey = 16802;

}  // namespace

TbsScrollingPage::TbsScrollingPage(TComponent* AOwner, bool Vertical)
    : TCustomControl(AOwner), FVertical(Vertical) {
  SetWidth(150);
  SetHeight(30);
}

void TbsScrollingPage::SetScrollOffset(Integer Value) {
  if (Value >= 0) FScrollOffset = Value;
}

void TbsScrollingPage::SetScrollTimerInterval(Integer Value) {
  if (Value > 0) FScrollTimerInterval = Value;
}

Integer TbsScrollingPage::ClientExtent() {
  return FVertical ? GetClientHeight() : GetClientWidth();
}

void TbsScrollingPage::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  const Integer Old = FVertical ? GetHeight() : GetWidth();
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  const Integer New = FVertical ? GetHeight() : GetWidth();
  FGrowth = Old != 0 && New > Old ? New - Old : 0;
  if (GetAlign() != alNone && FCanScroll) UpdateScroll();
}

void TbsScrollingPage::AdjustClientRect(TRect& Rect) {
  if (FCanScroll) {
    const Integer W = GetClientWidth(), H = GetClientHeight();
    Rect = FVertical ? Bounds(0, -FScrollPos, W, std::max(FScrollMax, H))
                     : Bounds(-FScrollPos, 0, std::max(FScrollMax, W), H);
  }
  TCustomControl::AdjustClientRect(Rect);
}

// Every realign of the page used to reach it as a size request; the scroll state follows the
// controls from here (adding, moving or removing one).
void TbsScrollingPage::AlignControls(TControl* AControl, TRect& Rect) {
  TCustomControl::AlignControls(AControl, Rect);
  if (FCanScroll && HandleAllocated() && GetAlign() == alNone) UpdateScroll();
}

void TbsScrollingPage::UpdateScroll() {
  // A scroll or a frame change made here realigns the page, which asks again.
  if (!FCanScroll || !ScrollUpdatesAllowed() || FUpdatingScroll) return;
  FUpdatingScroll = true;
  UpdateScrollState();
  FUpdatingScroll = false;
}

void TbsScrollingPage::UpdateScrollState() {
  Integer R = 0;
  for (Integer I = 0; I < GetControlCount(); ++I) {
    TControl* C = GetControl(I);
    if (C->GetVisible())
      R = std::max(R, FVertical ? C->GetTop() + C->GetHeight() : C->GetLeft() + C->GetWidth());
  }
  if (R == 0) {
    SetScrollButtonsVisible(false);
    return;
  }
  const Integer W = ClientExtent(), P = FScrollPos, E = P + R;
  if (E > W) {
    SetScrollButtonsVisible(true);
    if (P > 0 && R < W && FGrowth > 0) {
      // The page grew: the controls come back by the growth.
      FGrowth = std::min(FGrowth, P);
      FScrollMax = E - 1;
      FScrollPos = P - FGrowth;
      FScrollPage = W;
      ScrollContent(-FGrowth);
    } else if (FGrowth == 0 && E - 1 < FScrollMax && P > 0 && R < W) {
      // The content shrank: close the gap at the far end.
      FScrollMax = E - 1;
      FScrollPos = P - (W - R);
      FScrollPage = W;
      ScrollContent(R - W);
    } else {
      FScrollMax = E - 1;
      FScrollPage = W;
    }
    FGrowth = 0;
    FOldScrollPos = FScrollPos;
    return;
  }
  if (P > 0) ScrollContent(-P);
  FGrowth = FScrollMax = FScrollPos = FScrollPage = FOldScrollPos = 0;
  SetScrollButtonsVisible(false);
}

void TbsScrollingPage::ScrollContent(Integer Delta) {
  if (FVertical)
    ScrollBy(0, -Delta);
  else
    ScrollBy(-Delta, 0);
  ContentScrolled();
}

void TbsScrollingPage::ScrollStep(Integer Direction) {
  const Integer Step = FScrollOffset != 0 ? FScrollOffset : ClientExtent();
  if (Direction == 0)
    FScrollPos = std::max(FScrollPos - Step, 0);
  else
    FScrollPos = std::min(FScrollPos + Step, FScrollMax - FScrollPage + 1);
  const Integer Delta = FScrollPos - FOldScrollPos;
  if (Delta == 0) {
    StopScrollTimer();
    return;
  }
  ScrollContent(Delta);
  // The next step measures from what this one applied, whether or not the page realigned.
  FOldScrollPos = FScrollPos;
}

void TbsScrollingPage::SetScrollButtonsVisible(bool Value) {
  if (FScrollButtonsShown == Value) return;
  FScrollButtonsShown = Value;
  FHoverWatch = false;
  // The non-client ends are measured again.
  if (HandleAllocated())
    SetWindowPos(GetHandle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  PlaceScrollButtons();
}

void TbsScrollingPage::StartScrollTimer() {
  if (!HandleAllocated()) return;
  KillTimer(GetHandle(), bsScrollTimerID);
  SetTimer(GetHandle(), bsScrollTimerID, static_cast<UINT>(FScrollTimerInterval), nullptr);
}

void TbsScrollingPage::StopScrollTimer() {
  if (HandleAllocated()) KillTimer(GetHandle(), bsScrollTimerID);
  FScrollDirection = 0;
}

void TbsScrollingPage::ScrollButtonDown(Integer Direction) {
  FScrollDirection = Direction == 0 ? 1 : 2;
  StartScrollTimer();
}

void TbsScrollingPage::ScrollButtonUp(Integer Direction) {
  StopScrollTimer();
  ScrollStep(Direction);
}

void TbsScrollingPage::ArmHoverWatch() {
  FHoverWatch = true;
  if (CanShowScrollButtons() && HandleAllocated()) {
    KillTimer(GetHandle(), bsHoverTimerID);
    SetTimer(GetHandle(), bsHoverTimerID, 100, nullptr);
  }
}

bool TbsScrollingPage::CursorOverPage() {
  POINT P{};
  GetCursorPos(&P);
  return HandleAllocated() && WindowFromPoint(P) == GetHandle();
}

void TbsScrollingPage::ClearHover() {
  if (GetComponentState().Contains(csDesigning)) return;
  FHoverWatch = false;
  if (!FCanScroll || CursorOverPage()) return;
  TbsPageScrollButton* Hot = FBackButton.Hot ? &FBackButton : FForwardButton.Hot ? &FForwardButton : nullptr;
  if (Hot == nullptr) return;
  Hot->Hot = false;
  if (FScrollDirection != 0) StopScrollTimer();
  SendNCPaint();
}

void TbsScrollingPage::SendNCPaint() {
  if (HandleAllocated()) SendMessage(GetHandle(), WM_NCPAINT, 0, 0);
}

void TbsScrollingPage::PlaceScrollButtons() {
  const Integer W = GetWidth(), H = GetHeight(), S = bsScrollButtonSize;
  if (FVertical) {
    FBackButton.R = Rect(0, 0, W, S);
    FForwardButton.R = Rect(0, H - S, W, H);
  } else {
    FBackButton.R = Rect(0, 0, S, H);
    FForwardButton.R = Rect(W - S, 0, W, H);
  }
}

// ---- Messages -------------------------------------------------------------------------------

void TbsScrollingPage::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      if (Message.WParam != 0) PaintBackground(reinterpret_cast<HDC>(Message.WParam));
      Message.Result = 1;
      return;
    case WM_SIZE:
      TCustomControl::Dispatch(Message);
      Invalidate();
      return;
    default:
      TCustomControl::Dispatch(Message);
  }
}

void TbsScrollingPage::WndProc(TMessage& Message) {
  if (FCanScroll && HandleMessage(Message)) return;
  TCustomControl::WndProc(Message);
}

// True when the message is done with (no platform handling).
bool TbsScrollingPage::HandleMessage(TMessage& Message) {
  const bool Designing = GetComponentState().Contains(csDesigning);
  switch (Message.Msg) {
    case WM_WINDOWPOSCHANGING:
      if (HandleAllocated() && GetAlign() == alNone) UpdateScroll();
      return false;
    case WM_NCHITTEST: {
      if (Designing) return false;
      if (!FHoverWatch) ArmHoverWatch();
      const TPoint P = ScreenToClient(
          {static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))});
      const Integer A = AlongAxis(P.X, P.Y);
      if (FScrollButtonsShown && A < 0) {
        Message.Result = bsHTScrollBack;
        return true;
      }
      if (FScrollButtonsShown && A > ClientExtent()) {
        Message.Result = bsHTScrollForward;
        return true;
      }
      return false;
    }
    case WM_SETCURSOR: {
      const Integer Hit = static_cast<short>(LOWORD(Message.LParam));
      if (Hit == bsHTScrollBack || Hit == bsHTScrollForward)
        Message.LParam = MAKELPARAM(HTCLIENT, HIWORD(Message.LParam));
      return false;
    }
    case WM_NCMOUSEMOVE: {
      Integer Direction = 0;
      if (Message.WParam == static_cast<WPARAM>(bsHTScrollBack) && !FBackButton.Hot) {
        FBackButton.Hot = true;
        FForwardButton.Hot = false;
        Direction = 1;
      } else if (Message.WParam == static_cast<WPARAM>(bsHTScrollForward) && !FForwardButton.Hot) {
        FForwardButton.Hot = true;
        FBackButton.Hot = false;
        Direction = 2;
      }
      if (Direction != 0) {
        SendNCPaint();
        if (FHotScroll) {
          FScrollDirection = Direction;
          StartScrollTimer();
        }
      }
      return false;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCLBUTTONUP: {
      const bool Back = Message.WParam == static_cast<WPARAM>(bsHTScrollBack);
      if (!Back && Message.WParam != static_cast<WPARAM>(bsHTScrollForward)) return false;
      const bool Down = Message.Msg != WM_NCLBUTTONUP;
      (Back ? FBackButton : FForwardButton).Pressed = Down;
      SendNCPaint();
      if (Down)
        ScrollButtonDown(Back ? 0 : 1);
      else
        ScrollButtonUp(Back ? 0 : 1);
      return false;
    }
    case WM_MOUSEMOVE: {
      TbsPageScrollButton* Hot = FBackButton.Hot && FScrollButtonsShown      ? &FBackButton
                                 : FForwardButton.Hot && FScrollButtonsShown ? &FForwardButton
                                                                             : nullptr;
      if (Hot != nullptr) {
        if (FScrollDirection != 0) StopScrollTimer();
        Hot->Hot = false;
        SendNCPaint();
      }
      return false;
    }
    case WM_TIMER:
      TCustomControl::WndProc(Message);
      if (Message.WParam == bsScrollTimerID) {
        if (FScrollDirection == 1) ScrollStep(0);
        if (FScrollDirection == 2) ScrollStep(1);
      } else if (Message.WParam == bsHoverTimerID && !CursorOverPage()) {
        KillTimer(GetHandle(), bsHoverTimerID);
        ClearHover();
      }
      return true;
    case WM_DESTROY:
      if (HandleAllocated()) {
        KillTimer(GetHandle(), bsScrollTimerID);
        KillTimer(GetHandle(), bsHoverTimerID);
      }
      FHoverWatch = false;
      return false;
    case WM_NCCALCSIZE:
      if (!FScrollButtonsShown) return false;
      {
        // Both forms of the message carry the window rectangle first.
        auto* R = reinterpret_cast<RECT*>(Message.LParam);
        if (FVertical) {
          R->Top += bsScrollButtonSize;
          R->Bottom -= bsScrollButtonSize;
        } else {
          R->Left += bsScrollButtonSize;
          R->Right -= bsScrollButtonSize;
        }
        Message.Result = 0;
      }
      return true;
    case WM_SIZE:
      TCustomControl::WndProc(Message);
      if (FScrollButtonsShown) {
        PlaceScrollButtons();
        SendNCPaint();
      }
      return true;
    case WM_NCPAINT:
      if (!FScrollButtonsShown) return false;
      if (ButtonsPaintable() && HandleAllocated()) {
        const HDC DC = GetWindowDC(GetHandle());
        PaintScrollButtons(DC);
        ReleaseDC(GetHandle(), DC);
      }
      return true;
    case WM_PRINTNCQUERY:
    case WM_PRINTNCPART:
      if (Message.Msg == WM_PRINTNCPART && Message.LParam != PrintNCPartKey) return false;
      if (Message.WParam != 0 && FScrollButtonsShown) {
        PaintScrollButtons(reinterpret_cast<HDC>(Message.WParam));
        Message.Result = Message.Msg == WM_PRINTNCPART ? PrintNCPartKey : PrintNCDone;
      } else {
        Message.Result = 0;
      }
      return true;
    default:
      return false;
  }
}

// ---- Painting the buttons -------------------------------------------------------------------

void TbsScrollingPage::PaintScrollButtons(HDC DC) {
  TCanvas C;
  C.SetHandle(DC);
  DrawScrollButton(&C, 0);
  DrawScrollButton(&C, 1);
  C.SetHandle(nullptr);
}

void TbsScrollingPage::DrawScrollButton(TCanvas* C, Integer Index) {
  const TbsPageScrollButton& Button = Index == 0 ? FBackButton : FForwardButton;
  const Integer W = GetRectWidth(Button.R), H = GetRectHeight(Button.R);
  if (W <= 0 || H <= 0) return;
  const bool Down = (Button.Pressed && Button.Hot) || (Button.Hot && FHotScroll);
  TBitmap B;
  B.SetSize(W, H);
  TColor Arrow = clBtnText;
  TbsSkinData* Data = OwnerSkin();
  const Integer PartIndex = Data != nullptr ? Data->FindControlPart("resizetoolbutton") : -1;
  auto* Part =
      PartIndex >= 0
          ? dynamic_cast<TbsDataSkinButtonControl*>(Data->SkinControls[static_cast<size_t>(PartIndex)].get())
          : nullptr;
  TBitmap* Picture = Part != nullptr ? SkinPictureAt(Data, Part->PictureIndex) : nullptr;
  if (Picture != nullptr) {
    const TRect* Piece = &Part->ActiveSkinRect;
    Arrow = Part->ActiveFontColor;
    if (!IsEmptyRect(Part->DownSkinRect) && Down) {
      Piece = &Part->DownSkinRect;
      Arrow = Part->DownFontColor;
    } else if (!Button.Hot || IsEmptyRect(Part->ActiveSkinRect)) {
      Piece = &Part->SkinRect;
      Arrow = Part->FontColor;
    }
    CreateFittedSkinImage(*Part, &B, Picture, *Piece, W, H);
  } else {
    TCanvas* BC = B.GetCanvas();
    BC->GetPen()->SetColor(Button.Hot ? HotFrameColor : clBtnShadow);
    BC->GetBrush()->SetColor(Down ? DownFaceColor : Button.Hot ? HotFaceColor : clBtnFace);
    BC->Rectangle(0, 0, W, H);
  }
  const Integer Kind = FVertical ? (Index == 0 ? 3 : 4) : (Index == 0 ? 1 : 2);
  DrawSmallArrowGlyph(B.GetCanvas(), Rect(0, 0, W, H), Arrow, Kind);
  C->Draw(Button.R.Left, Button.R.Top, &B);
}

// ---- The twins ------------------------------------------------------------------------------

void TbsRibbonCustomPage::ContentScrolled() {
  // A stretched background does not move with the content.
  if (FRibbon != nullptr && FRibbon->FTabPart != nullptr && FRibbon->FTabPart->StretchEffect) Invalidate();
}

TbsSkinData* TbsRibbonCustomPage::OwnerSkin() const {
  return FRibbon != nullptr && FRibbon->FTabPart != nullptr ? FRibbon->GetSkinData() : nullptr;
}

TbsAppMenuCustomPage::TbsAppMenuCustomPage(TComponent* AOwner) : TbsScrollingPage(AOwner, true) {
  FCanScroll = false;
}

bool TbsAppMenuCustomPage::ButtonsPaintable() const {
  return CanShowScrollButtons() && FMenu != nullptr && FMenu->GetVisible();
}

TbsSkinData* TbsAppMenuCustomPage::OwnerSkin() const {
  return FMenu != nullptr && FMenu->FMenuPart != nullptr ? FMenu->GetSkinData() : nullptr;
}
