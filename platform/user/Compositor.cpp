// The screen: top-level surfaces composed bottom first through their window regions, layered
// windows blended over what lies beneath (blurred first where a window asked for blur behind),
// only damaged areas recomposed, presents held to about 60 a second.
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "platform/gdi/raster/AlphaBlendRows.h"
#include "platform/gdi/raster/BlitRows.h"
#include "platform/system/Clock.h"
#include "platform/user/ScreenBlur.h"
#include "platform/user/SystemMetrics.h"
#include "platform/user/TopLevelViews.h"
#include "platform/user/WindowInternals.h"
#include "platform/user/WindowPos.h"

namespace {

// Presents are at least this far apart unless forced: 1000 / 17 < 60 a second.
constexpr UInt64 PresentIntervalMs = 17;

// A shown top-level window as a back end with a desktop window per top-level window has it.
struct TPlacement {
  HWND Window = nullptr;
  TRect Rect;
  const TWindow* Owner = nullptr;
  bool operator==(const TPlacement&) const = default;
};

struct TScreenState {
  TWindowSurface Screen;
  TRegionData Damage;
  TDisplayBackend* Backend = nullptr;
  UInt64 LastPresent = 0;
  bool Presented = false;
  UInt64 Presents = 0;
  std::vector<TRect> Rects;
  std::optional<std::string> Title;  // last given to the back end
  // Back ends with a desktop window per top-level window: surface damage off the screen, and
  // where the windows were and whom they belonged to when last presented (a move off the
  // screen or a new owner damages nothing).
  std::vector<TWindowDamage> WindowDamage;
  std::vector<TPlacement> Placed;
  bool PlacementDirty = false;
};

TScreenState& State() {
  static TScreenState* S = [] {
    auto* T = new TScreenState;
    T->Screen.Resize(DefaultScreenSize.cx, DefaultScreenSize.cy);
    return T;
  }();
  return *S;
}

struct TNullWait {
  std::mutex Lock;
  std::condition_variable Cond;
  bool Woken = false;
};

TNullWait& NullWait() {
  static TNullWait* W = new TNullWait;
  return *W;
}

// An opaque window's pixels replace the screen's; the screen carries no alpha.
void CopyColorRow(DWORD* D, const DWORD* S, Integer N, DWORD) {
  for (Integer I = 0; I < N; ++I) D[I] = S[I] & 0x00FFFFFFu;
}

// A blend kernel of the graphics layer, followed by clearing the alpha byte it blended.
template <void (*Kernel)(DWORD*, const DWORD*, Integer, DWORD)>
void BlendColorRow(DWORD* D, const DWORD* S, Integer N, DWORD A) {
  Kernel(D, S, N, A);
  for (Integer I = 0; I < N; ++I) D[I] &= 0x00FFFFFFu;
}

// One row of a window surface onto the screen. Src and Dst hold Count pixels. The kernel is
// chosen once for the row; a colour key splits the row into the runs between key pixels.
void CompositeRow(const TWindow* W, const DWORD* Src, DWORD* Dst, Integer Count) {
  const bool Layered = (W->ExStyle & WS_EX_LAYERED) != 0;
  const bool Key = Layered && (W->LayeredFlags & LWA_COLORKEY);
  const DWORD CA = Layered && (W->LayeredFlags & LWA_ALPHA) ? W->LayeredAlpha : 255;
  auto* const Blend = Layered && W->PerPixelAlpha ? &BlendColorRow<BlendPremultipliedRow>
                      : CA != 255                 ? &BlendColorRow<BlendConstantRow>
                                                  : &CopyColorRow;
  if (!Key) {
    Blend(Dst, Src, Count, CA);
    return;
  }
  const DWORD KeyPixel =
      ((W->LayeredKey & 0xFF) << 16) | (W->LayeredKey & 0xFF00) | ((W->LayeredKey >> 16) & 0xFF);
  auto IsKey = [KeyPixel](DWORD S) { return (S & 0x00FFFFFFu) == KeyPixel; };
  for (Integer X = 0; X < Count;) {
    while (X < Count && IsKey(Src[X])) ++X;
    const Integer Start = X;
    while (X < Count && !IsKey(Src[X])) ++X;
    if (X > Start) Blend(Dst + Start, Src + Start, X - Start, CA);
  }
}

// A layered window shows nothing until it has attributes or content.
bool ShowsOnScreen(const TWindow* W) {
  if (!(W->Style & WS_VISIBLE) || !W->Surface) return false;
  return !(W->ExStyle & WS_EX_LAYERED) || W->LayeredFlags != 0 || W->LayeredUpdate;
}

// The part of the screen (screen coordinates) where the compositor blurs what lies beneath W;
// empty when none.
TRegionData BlurAreaOnScreen(const TWindow* W) {
  if (!W->BlurBehind || !ScreenComposed()) return {};
  const TSurface& Src = W->Surface->Surface;
  TRegionData Area = W->BlurRegion ? *W->BlurRegion : TRegionData(Src.Bounds());
  Area.IntersectRect(Src.Bounds());
  if (W->WindowRgn) Area.Combine(Area, *W->WindowRgn, RGN_AND);
  Area.Offset(W->Rect.Left, W->Rect.Top);
  return Area;
}

TRect Inflated(const TRect& R, Integer By) {
  return TRect{R.Left - By, R.Top - By, R.Right + By, R.Bottom + By};
}

void ComposeArea(TSurface& Target, TPoint Origin, const TRect& R, const TWindow* Stop);

// The blur behind W within C (screen coordinates): what the windows below W show there,
// composed anew with the margin the blur reaches into, blurred, and put into Target.
void BlurBeneath(TSurface& Target, TPoint Origin, const TRect& C, const TWindow* W) {
  TRegionData Area = BlurAreaOnScreen(W);
  Area.IntersectRect(C);
  if (Area.IsEmpty()) return;
  const TRect Source = IntersectRects(Inflated(Area.Box(), ScreenBlurReach), State().Screen.Surface.Bounds());
  TWindowSurface Beneath;
  Beneath.Resize(Source.Width(), Source.Height());
  ComposeArea(Beneath.Surface, Source.TopLeft(), Source, W);
  BlurScreenPixels(Beneath.Surface);
  for (const TRect& P : Area.Rects())
    for (Integer Y = P.Top; Y < P.Bottom; ++Y)
      std::memcpy(
          reinterpret_cast<DWORD*>(Target.Row(Y - Origin.Y)) + (P.Left - Origin.X),
          reinterpret_cast<const DWORD*>(Beneath.Surface.Row(Y - Source.Top)) + (P.Left - Source.Left),
          static_cast<std::size_t>(P.Width()) * 4);
}

// Composes the screen rectangle R (inside the screen) into Target, whose pixel (0, 0) is the
// screen point Origin: the desktop, then the top-level windows bottom first up to, not
// including, Stop (null: all of them).
void ComposeArea(TSurface& Target, TPoint Origin, const TRect& R, const TWindow* Stop) {
  const DWORD Background = DesktopPixel();
  auto TargetAt = [&](Integer X, Integer Y) {
    return reinterpret_cast<DWORD*>(Target.Row(Y - Origin.Y)) + (X - Origin.X);
  };
  for (Integer Y = R.Top; Y < R.Bottom; ++Y) std::fill_n(TargetAt(R.Left, Y), R.Width(), Background);
  const auto& Tops = DesktopWindow()->Children;
  for (auto It = Tops.rbegin(); It != Tops.rend() && *It != Stop; ++It) {
    const TWindow* W = *It;
    if (!ShowsOnScreen(W)) continue;
    const TSurface& Src = W->Surface->Surface;
    const TRect WR{W->Rect.Left, W->Rect.Top, W->Rect.Left + Src.Width, W->Rect.Top + Src.Height};
    const TRect C = IntersectRects(R, WR);
    if (C.Left >= C.Right || C.Top >= C.Bottom) continue;
    if (W->BlurBehind) BlurBeneath(Target, Origin, C, W);
    auto Blit = [&](const TRect& Part) {  // Part in screen coordinates
      for (Integer Y = Part.Top; Y < Part.Bottom; ++Y) {
        const DWORD* SrcRow = reinterpret_cast<const DWORD*>(Src.Row(Y - WR.Top)) + (Part.Left - WR.Left);
        CompositeRow(W, SrcRow, TargetAt(Part.Left, Y), Part.Right - Part.Left);
      }
    };
    if (!W->WindowRgn) {
      Blit(C);
    } else {
      const TRect Local{C.Left - WR.Left, C.Top - WR.Top, C.Right - WR.Left, C.Bottom - WR.Top};
      W->WindowRgn->ForEachRectIn(Local, [&](const TRect& P) {
        Blit(TRect{P.Left + WR.Left, P.Top + WR.Top, P.Right + WR.Left, P.Bottom + WR.Top});
      });
    }
  }
}

void ComposeRect(const TRect& R) {
  ComposeArea(State().Screen.Surface, TPoint{0, 0}, R, nullptr);
}

// A change beneath a blurred area shows up to the blur's reach inside it: such an area is
// recomposed whole. Lower windows first, so that their blur, itself a change beneath the
// windows above, is seen by those.
void DamageBlurredAreas(TScreenState& S) {
  if (S.Damage.IsEmpty()) return;
  const auto& Tops = DesktopWindow()->Children;
  for (auto It = Tops.rbegin(); It != Tops.rend(); ++It) {
    if (!(*It)->BlurBehind || !ShowsOnScreen(*It)) continue;
    const TRect Box = BlurAreaOnScreen(*It).Box();
    if (Box.Left < Box.Right && S.Damage.IntersectsRect(Inflated(Box, ScreenBlurReach))) DamageScreen(Box);
  }
}

// Notes where the shown top-level windows are and their owners; true when that changed since
// the last call.
bool PlacementChanged(TScreenState& S) {
  std::vector<TPlacement> Now;
  for (const TWindow* W : DesktopWindow()->Children)
    if (W->Style & WS_VISIBLE) Now.push_back({W->Handle, W->Rect, W->Owner});
  if (Now == S.Placed) return false;
  S.Placed.swap(Now);
  return true;
}

// Without a shown main window the desktop window keeps the title it has.
void TellTitle(TScreenState& S) {
  const std::string* Caption = MainWindowCaption();
  if (S.Backend == nullptr || Caption == nullptr || S.Title == *Caption) return;
  S.Title = *Caption;
  S.Backend->SetTitle(*Caption);
}

}  // namespace

void TWindowSurface::Resize(Integer Width, Integer Height) {
  Width = std::max(Width, 0);
  Height = std::max(Height, 0);
  if (Width == Surface.Width && Height == Surface.Height && Surface.Row0 != nullptr) return;
  const std::size_t NewWidth = static_cast<std::size_t>(Width),
                    OldWidth = static_cast<std::size_t>(Surface.Width);
  const std::size_t Count = NewWidth * static_cast<std::size_t>(std::max(Height, 1));
  const std::size_t CW = std::min(NewWidth, OldWidth);
  const Integer CH = std::min(Height, Surface.Height);
  // A window sized a little (a skin nudges every form's width and back) keeps its block: a new
  // one would be faulted in and filled again at every step. A block more than twice the size
  // is given back.
  if (Surface.Row0 != nullptr && Count <= Pixels.capacity() && Count >= Pixels.capacity() / 2) {
    DWORD* const P = Pixels.data();
    if (NewWidth <= OldWidth) {
      for (Integer Y = 1; Y < CH; ++Y) std::memmove(P + Y * NewWidth, P + Y * OldWidth, CW * 4);
      Pixels.resize(Count);
    } else {
      Pixels.resize(std::max(Count, Pixels.size()));
      for (Integer Y = CH - 1; Y >= 0; --Y) {
        std::memmove(P + Y * NewWidth, P + Y * OldWidth, CW * 4);
        std::fill(P + Y * NewWidth + CW, P + (Y + 1) * NewWidth, 0);
      }
      Pixels.resize(Count);
    }
    std::fill(Pixels.begin() + static_cast<std::ptrdiff_t>(std::max(CH, 0) * NewWidth), Pixels.end(), 0);
  } else {
    // Room for a few steps of growth, so that a window widened by a pixel stays in place.
    std::vector<DWORD> New;
    New.reserve(Count + Count / 16);
    New.resize(Count, 0);
    for (Integer Y = 0; Y < CH; ++Y) std::memcpy(&New[Y * NewWidth], &Pixels[Y * OldWidth], CW * 4);
    Pixels.swap(New);
  }
  Surface.Width = Width;
  Surface.Height = Height;
  Surface.Bpp = 32;
  Surface.Format = TSurfaceFormat::pf32;
  Surface.Stride = static_cast<NativeInt>(Width) * 4;
  Surface.Row0 = reinterpret_cast<Byte*>(Pixels.data());
}

TSurface& ScreenSurface() {
  return State().Screen.Surface;
}

void DamageScreen(const TRect& R) {
  TScreenState& S = State();
  const TRect C{std::max(R.Left, 0), std::max(R.Top, 0), std::min(R.Right, S.Screen.Surface.Width),
                std::min(R.Bottom, S.Screen.Surface.Height)};
  if (C.Left >= C.Right || C.Top >= C.Bottom) return;
  if (S.Damage.IsEmpty()) {
    S.Damage.SetRect(C);
    return;
  }
  const TRect& B = S.Damage.Box();
  if (S.Damage.Complexity() == SIMPLEREGION && C.Left >= B.Left && C.Top >= B.Top && C.Right <= B.Right &&
      C.Bottom <= B.Bottom)
    return;
  S.Damage.Combine(S.Damage, TRegionData(C), RGN_OR);
}

void DamageWindowSurface(TWindow* Top, const TRect& R) {
  if (Top == nullptr || !IsTopLevel(Top) || Top->Parent != DesktopWindow() || !(Top->Style & WS_VISIBLE))
    return;
  TScreenState& S = State();
  if (S.Backend != nullptr && S.Backend->ShowsTopLevels()) S.WindowDamage.emplace_back(Top->Handle, R);
  DamageScreen(TRect{R.Left + Top->Rect.Left, R.Top + Top->Rect.Top, R.Right + Top->Rect.Left,
                     R.Bottom + Top->Rect.Top});
}

DWORD FlushScreen(bool Force) {
  TScreenState& S = State();
  TellTitle(S);
  NoteHeldWindowDCs();
  const bool PerWindow = S.Backend != nullptr && S.Backend->ShowsTopLevels();
  if (PerWindow && PlacementChanged(S)) S.PlacementDirty = true;
  if (S.Damage.IsEmpty() && (!PerWindow || (S.WindowDamage.empty() && !S.PlacementDirty))) return 0xFFFFFFFFu;
  const UInt64 Now = GetTickCount64();
  if (!Force && S.Presented && Now - S.LastPresent < PresentIntervalMs)
    return static_cast<DWORD>(PresentIntervalMs - (Now - S.LastPresent));
  DamageBlurredAreas(S);
  S.Rects.assign(S.Damage.Rects().begin(), S.Damage.Rects().end());
  S.Damage.SetEmpty();
  for (const TRect& R : S.Rects) ComposeRect(R);
  if (PerWindow) {
    S.Backend->PresentTopLevels(TopLevelViews(S.Rects, S.WindowDamage));
    S.WindowDamage.clear();
    S.PlacementDirty = false;
  } else if (S.Backend != nullptr) {
    S.Backend->Present(S.Screen.Surface, S.Rects);
  }
  S.LastPresent = Now;
  S.Presented = true;
  S.Presents++;
  return 0xFFFFFFFFu;
}

UInt64 PresentCount() {
  return State().Presents;
}

void SetDisplayBackend(TDisplayBackend* Backend) {
  State().Backend = Backend;
  State().Title.reset();
  State().WindowDamage.clear();
  State().Placed.clear();
  ScreenSizeChanged();
}

TDisplayBackend* GetDisplayBackend() {
  return State().Backend;
}

void ScreenSizeChanged() {
  TScreenState& S = State();
  const TSize Size = S.Backend != nullptr ? S.Backend->ScreenSize() : DefaultScreenSize;
  S.Screen.Resize(Size.cx, Size.cy);
  SetScreenSize(Size.cx, Size.cy);
  TWindow* D = DesktopWindow();
  D->Rect = D->Client = D->NormalRect = TRect{0, 0, Size.cx, Size.cy};
  S.Damage.SetRect(TRect{0, 0, Size.cx, Size.cy});
  // Maximized windows take the new work area.
  std::vector<HWND> Maximized;
  for (TWindow* W : D->Children)
    if (W->Style & WS_MAXIMIZE) Maximized.push_back(W->Handle);
  for (HWND H : Maximized) {
    TWindow* W = PeekWindow(H);
    if (W == nullptr) continue;
    const TRect R = MinMaximize(W, SW_MAXIMIZE);
    SetWindowPos(H, nullptr, R.Left, R.Top, R.Width(), R.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void WaitNullDisplay(DWORD TimeoutMs) {
  TNullWait& W = NullWait();
  std::unique_lock Guard(W.Lock);
  if (TimeoutMs == 0xFFFFFFFFu)
    W.Cond.wait(Guard, [&] { return W.Woken; });
  else
    W.Cond.wait_for(Guard, std::chrono::milliseconds(TimeoutMs), [&] { return W.Woken; });
  W.Woken = false;
}

void WakeNullDisplay() {
  TNullWait& W = NullWait();
  {
    std::lock_guard Guard(W.Lock);
    W.Woken = true;
  }
  W.Cond.notify_all();
}
