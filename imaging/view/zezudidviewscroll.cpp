// The view's scrolling and Update: the scroll position with its limits, the scroll bars on a
// 16-bit range, their messages, the mouse wheel, and Update, which every change of picture,
// size or option ends in.
#include <algorithm>

#include "imaging/core/iebitmap.h"
#include "imaging/core/iescrollbars.h"
#include "imaging/view/zezudidview.h"
#include "imaging/view/zezudidviewgeometry.h"
#include "platform/system/Math.h"
#include "platform/user/WinUser.h"

namespace {

bool ShowsHorzBar(TScrollStyle Style) {
  return Style == ssHorizontal || Style == ssBoth;
}

bool ShowsVertBar(TScrollStyle Style) {
  return Style == ssVertical || Style == ssBoth;
}

// Turns picture pixels into bar units, dropping the fraction: 500 pixels at a scale of 2.5 give
// 200 units. ScrollBarMessage multiplies by the same scale to come back.
Integer BarUnits(Integer Pixels, Double Scale) {
  return static_cast<Integer>(Trunc(Pixels / static_cast<Extended>(Scale)));
}

}  // namespace

// The setters and the scroll actions meet here. An axis whose Move flag is false keeps its
// position, raises no changing event and leaves its bar alone.
void TZezudIdView::ScrollTo(Integer X, Integer Y, bool MoveX, bool MoveY) {
  // The changing events carry the position as requested, before the limits are applied, and they
  // come even when the view ends up where it was.
  if (MoveX) DoViewChanging(0, X);
  if (MoveY) DoViewChanging(1, Y);
  if (!MoveX) X = FViewX;
  if (!MoveY) Y = FViewY;
  if (X == FViewX && Y == FViewY) return;
  Integer MaxX = 0, MaxY = 0;
  GetMaxViewXY(MaxX, MaxY);
  X = std::clamp(X, 0, MaxX);
  Y = std::clamp(Y, 0, MaxY);
  // Tested again because the limits can cancel the move: from 0, a request for -20 is clamped to 0
  // and needs no painting.
  if (X == FViewX && Y == FViewY) return;
  LoadDelayCounters(FZoomX != 100 || FZoomY != 100);
  FViewX = X;
  FViewY = Y;
  // The painter moves what it already drew when nothing else changed since.
  BackBufferScrolled();
  FPaintWhole = true;
  Paint();
  DoViewChange(0);
  // Painting covers the outline, so an active selection is drawn again on top.
  if (FSelectionActive) DrawSelection(this, false);
  // Position and events work without a window; only the bars need a handle.
  if (!HandleAllocated()) return;
  if (MoveX && ShowsHorzBar(FScrollBars))
    IESetScrollPos(GetHandle(), SB_HORZ, BarUnits(FViewX, FHScrollScale), true, FFlatScrollBars);
  if (MoveY && ShowsVertBar(FScrollBars))
    IESetScrollPos(GetHandle(), SB_VERT, BarUnits(FViewY, FVScrollScale), true, FFlatScrollBars);
}

void TZezudIdView::SetViewXY(Integer X, Integer Y) {
  ScrollTo(X, Y, true, true);
}

void TZezudIdView::SetViewX(Integer X) {
  ScrollTo(X, FViewY, true, false);
}

void TZezudIdView::SetViewY(Integer Y) {
  ScrollTo(FViewX, Y, false, true);
}

void TZezudIdView::SetScrollBars(TScrollStyle Value) {
  FScrollBars = Value;
  // Bars the new style drops have to be hidden here, because UpdateWindowGeometry only touches
  // bars that the style includes. Update then shows the others.
  if (!ShowsVertBar(Value)) HideVertScrollBar();
  if (!ShowsHorzBar(Value)) HideHorzScrollBar();
  // Set just before Update, which resets it to 0 when it has run. A reason other than 0 keeps
  // RunUpdate from updating the linked view in full.
  FUpdateReason = 4;
  Update();
}

void TZezudIdView::SetCenter(bool Value) {
  if (Value == FCenter) return;
  FCenter = Value;
  FUpdateReason = 1;
  Update();
}

void TZezudIdView::HideHorzScrollBar() {
  if (!FHorzBarShown) return;
  // The flag is cleared even without a window, so that it does not claim a bar the view no longer
  // wants.
  FHorzBarShown = false;
  if (HandleAllocated()) IEShowScrollBar(GetHandle(), SB_HORZ, false, FFlatScrollBars);
}

void TZezudIdView::HideVertScrollBar() {
  if (!FVertBarShown) return;
  FVertBarShown = false;
  if (HandleAllocated()) IEShowScrollBar(GetHandle(), SB_VERT, false, FFlatScrollBars);
}

void TZezudIdView::UpdateScrollBar(Integer Bar, Integer MaxView) {
  const bool Horizontal = Bar == SB_HORZ;
  bool& Shown = Horizontal ? FHorzBarShown : FVertBarShown;
  HWND Wnd = GetHandle();
  // A limit below 1 means that the picture fits on this axis. The bar is then either shown
  // disabled or hidden, depending on FScrollBarsDisabledWhenFit.
  if (MaxView < 1) {
    if (FScrollBarsDisabledWhenFit) {
      Shown = true;
      IEEnableScrollBar(Wnd, Bar, ESB_DISABLE_BOTH, FFlatScrollBars);
      IEShowScrollBar(Wnd, Bar, true, FFlatScrollBars);
    } else if (Horizontal) {
      HideHorzScrollBar();
    } else {
      HideVertScrollBar();
    }
    return;
  }
  Shown = true;
  const Integer ViewExtent = Horizontal ? GetViewWidth() : GetViewHeight();
  // A reference, so that the new scale is stored in the view: ScrollTo and ScrollBarMessage
  // convert with it until the next update.
  Double& Scale = Horizontal ? FHScrollScale : FVScrollScale;
  Scale = IEScrollScale(ViewExtent, MaxView);
  // The bar runs from 0 to IEScrollBarUnits - 1. The visible extent and the view position go
  // through the same scale, so the thumb's size and place agree.
  IESetScrollInfo(Wnd, Bar, 0, IEScrollBarUnits - 1, BarUnits(ViewExtent, Scale),
                  BarUnits(Horizontal ? FViewX : FViewY, Scale), true, FFlatScrollBars);
  IEEnableScrollBar(Wnd, Bar, ESB_ENABLE_BOTH, FFlatScrollBars);
  IEShowScrollBar(Wnd, Bar, true, FFlatScrollBars);
}

void TZezudIdView::UpdateWindowGeometry() {
  const Integer ViewW = GetViewWidth(), ViewH = GetViewHeight();
  Integer MaxX = 0, MaxY = 0;
  GetMaxViewXY(MaxX, MaxY);
  bool Moved = false;
  // After a zoom or a smaller picture the old position can lie past the new limit: with FViewX 300
  // and MaxX 120 the view moves to 120. The field is set directly instead of through ScrollTo,
  // because the running update repaints anyway.
  if (MaxX < FViewX) {
    DoViewChanging(0, MaxX);
    FViewX = MaxX;
    Moved = true;
  }
  if (MaxY < FViewY) {
    DoViewChanging(1, MaxY);
    FViewY = MaxY;
    Moved = true;
  }
  if (Moved) DoViewChange(0);
  // A failing bar must not stop the update.
  try {
    if (ShowsHorzBar(FScrollBars)) UpdateScrollBar(SB_HORZ, MaxX);
    if (ShowsVertBar(FScrollBars)) UpdateScrollBar(SB_VERT, MaxY);
  } catch (const Exception&) {
  }
  // A bar that appeared or vanished changed the client area: measure once more.
  if ((GetViewWidth() != ViewW || GetViewHeight() != ViewH) && !FInNestedUpdate) {
    // The flag limits the recursion to one level. Without it, a bar that appears and vanishes in
    // turn could keep the updates calling each other.
    FInNestedUpdate = true;
    try {
      Update();
    } catch (...) {
      // Left set after an exception, the flag would stop every later update from measuring again.
      FInNestedUpdate = false;
      throw;
    }
    FInNestedUpdate = false;
  }
}

// Keeps the selection mask and the alpha channel at the picture's size. The last size seen is
// remembered, so updates that don't change it return at once.
void TZezudIdView::FitPictureSizes() {
  TIEBitmap* Picture = GetIEBitmap();
  const Integer W = Picture->GetWidth(), H = Picture->GetHeight();
  if (W == FLastWidth && H == FLastHeight) return;
  FLastWidth = W;
  FLastHeight = H;
  if (FSelectionMask->GetWidth() != W || FSelectionMask->GetHeight() != H) {
    // An active selection is carried over by resizing its mask and then syncing its box; without
    // one, new bits of the right size are enough.
    if (FSelectionActive) {
      FSelectionMask->Resize(W, H);
      FSelectionMask->SyncRect();
    } else {
      FSelectionMask->AllocateBits(W, H, FSelectionMaskBits);
    }
  }
  if (Picture->HasAlphaChannel()) {
    TIEBitmap* Alpha = Picture->GetAlphaChannel();
    if (Alpha->GetWidth() != W || Alpha->GetHeight() != H) {
      Alpha->Allocate(W, H, ie8g);
      // A channel of the wrong size is replaced by a fully opaque one; its old values are not
      // scaled.
      Alpha->Fill(255);
    }
  }
}

void TZezudIdView::Update() {
  if (FUpdateLock > 0) return;
  const TComponentState State = GetComponentState();
  // Any component state other than csFreeNotification, such as loading, destroying or designing,
  // makes the call do nothing.
  if (!(State.IsEmpty() || State == TComponentState{csFreeNotification})) return;
  FInUpdate = true;
  try {
    RunUpdate();
  } catch (...) {
    // Reason and flag are reset on failure too, so that the next Update does not start with
    // leftovers of this one.
    FUpdateReason = 0;
    FInUpdate = false;
    throw;
  }
  FUpdateReason = 0;
  FInUpdate = false;
}

void TZezudIdView::RunUpdate() {
  FRefreshLayer = -1;
  SyncLayers();
  // The automatic zoom is settled before scroll limits and extents are measured. An empty picture
  // is left out, as it has no size to fit.
  if ((FAutoStretch || FAutoShrink || FAutoFit) && FBitmapWidth != 0 && FBitmapHeight != 0) ApplyAutoZoom();
  FitPictureSizes();
  // Without a window there is nothing to measure, scroll or invalidate - unless painting is forced
  // to the control's size, which needs the extents.
  if (!HandleAllocated() && !FLockPaintForced) return;
  if (HandleAllocated() && HasParentWindow()) UpdateWindowGeometry();
  UpdateExtents();
  FBackBufferDirty = true;
  FPaintWhole = true;
  if (HasParentWindow() && !FNoInvalidate && FInvalidateOnUpdate) Invalidate();
  if (FLinkedView && FLinkedView->GetPaintLock() == 0) {
    // Only an update without a special reason is passed on in full to the linked view;
    // SyncNavigator follows in either case.
    if (FUpdateReason == 0) FLinkedView->Update();
    SyncNavigator();
  }
}

// Actions: 0 goes to Position, 1 to the end, 3 and 4 step a line forward and back, 5 and 6 a page.
// Action 2, the start, falls to the default and keeps the target at 0. Steps may overshoot, since
// ScrollTo clamps the result.
void TZezudIdView::DoScroll(bool Horizontal, Integer Action, Integer Position) {
  const TIEScrollBarParams& Params = Horizontal ? *FHScrollParams : *FVScrollParams;
  const Double Factor = Horizontal ? FZoomFactorX : FZoomFactorY;
  const Integer View = Horizontal ? FViewX : FViewY;
  Integer Target = 0;
  switch (Action) {
    case 0:
      Target = Position;
      break;
    case 1: {
      Integer MaxX = 0, MaxY = 0;
      GetMaxViewXY(MaxX, MaxY);
      Target = Horizontal ? MaxX : MaxY;
      break;
    }
    case 3:
      Target = View + IEScrollLineStep(Params, Factor);
      break;
    case 4:
      Target = View - IEScrollLineStep(Params, Factor);
      break;
    case 5:
      Target = View + IEScrollPageStep(Params, Factor, Horizontal ? GetViewWidth() : GetViewHeight());
      break;
    case 6:
      Target = View - IEScrollPageStep(Params, Factor, Horizontal ? GetViewWidth() : GetViewHeight());
      break;
    default:
      break;
  }
  if (Horizontal)
    SetViewX(Target);
  else
    SetViewY(Target);
}

void TZezudIdView::DoHorizScroll(Integer Action, Integer Position) {
  DoScroll(true, Action, Position);
}

void TZezudIdView::DoVertScroll(Integer Action, Integer Position) {
  DoScroll(false, Action, Position);
}

void TZezudIdView::ScrollBarMessage(TMessage& Message, bool Horizontal) {
  TIEView::Dispatch(Message);
  const WORD Code = LOWORD(Message.WParam);
  const TIEScrollBarParams& Params = Horizontal ? *FHScrollParams : *FVScrollParams;
  const Double Scale = Horizontal ? FHScrollScale : FVScrollScale;
  // Bar codes 0..7 as scroll actions: line back/forward, page back/forward, thumb, thumb
  // track, start, end.
  static constexpr Integer Actions[] = {4, 3, 6, 5, 0, 0, 2, 1};
  // Codes past SB_BOTTOM, such as the end of a scroll, ask for the position the view already has.
  // The changing event is raised, but nothing is painted.
  if (Code > SB_BOTTOM) {
    DoScroll(Horizontal, 0, Horizontal ? FViewX : FViewY);
    return;
  }
  // Without tracking the view stays still while the thumb is dragged and moves once, on
  // SB_THUMBPOSITION.
  if (Code == SB_THUMBTRACK && !Params.Tracking) return;
  // The message carries the thumb position in bar units in 16 bits: 200 units at a scale of 2.5
  // are pixel 500.
  const auto Position = static_cast<Integer>(Round(static_cast<Extended>(HIWORD(Message.WParam)) * Scale));
  DoScroll(Horizontal, Actions[Code], Position);
}

void TZezudIdView::WMHScroll(TMessage& Message) {
  ScrollBarMessage(Message, true);
}

void TZezudIdView::WMVScroll(TMessage& Message) {
  ScrollBarMessage(Message, false);
}

void TZezudIdView::WMMouseWheel(TMessage& Message) {
  TIEView::Dispatch(Message);
  // Wheel messages carry screen coordinates, unlike other mouse messages. The signed macros matter
  // on monitors left of or above the main one, where they are negative.
  const TPoint P = ScreenToClient(TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
  MouseWheelAction(GET_WHEEL_DELTA_WPARAM(Message.WParam), P.X, (LOWORD(Message.WParam) & MK_CONTROL) != 0,
                   P.Y);
}

void TZezudIdView::MouseWheelAction(Integer WheelDelta, Integer X, bool CtrlHeld, Integer Y) {
  const TIEMouseWheelParams& Params = *FWheelParams;
  // A variation neither absolute nor percent does nothing for the zoom too, as for the scroll:
  // the zoom has no value for it, and a made-up one would zoom where the user asked for nothing.
  if (Params.Action == iewaNone || FAutoFit || !IEWheelVariationKnown(Params)) return;
  const Integer Direction = IEWheelDirection(Params, WheelDelta);
  if (Params.Action == iewaScroll) {
    Integer MaxX = 0, MaxY = 0;
    GetMaxViewXY(MaxX, MaxY);
    // The wheel scrolls sideways with Ctrl held, or by itself when the picture overflows only
    // horizontally. In all other cases it moves the view vertically.
    if (CtrlHeld || (MaxX > 0 && MaxY == 0))
      SetViewX(FViewX + Direction * IEWheelScrollStep(Params, GetViewWidth(), FZoomFactorX));
    else
      SetViewY(FViewY + Direction * IEWheelScrollStep(Params, GetViewHeight(), FZoomFactorY));
  } else if (Params.Action == iewaZoom) {
    Double Zoom = IEWheelZoom(Params, FZoomX, Direction);
    // The zoom event is chosen by comparing with the current horizontal zoom and comes before the
    // zoom is applied. An unchanged value raises neither event.
    if (Zoom > FZoomX)
      DoZoomIn(Zoom);
    else if (Zoom < FZoomX)
      DoZoomOut(Zoom);
    if (Params.ZoomPosition)
      ZoomAt(X, Y, Zoom, false);
    else
      ChangeZoom(Zoom);
  }
}
