// The DC's clipping region: set, combined, moved and read. Each change that a recording must see
// goes down the DC's stack of devices; the change itself is the DC's.
#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/dc/DcInternals.h"
#include "platform/gdi/dc/GdiDevice.h"
#include "platform/gdi/objects/Dib.h"
#include "platform/gdi/region/Regions.h"

namespace {

// The device rectangle the DC's surface covers. None for a memory DC that still holds the stock
// bitmap, whose clip waits for the bitmap it will draw on, and for a recording DC, whose clip
// goes into the file whole.
std::optional<TRect> SurfaceInDevice(HDC DC) {
  if (DC->ObjType == OBJ_ENHMETADC) return std::nullopt;
  if (DC->IsMemoryDC() && (!DC->State.Bitmap || DC->State.Bitmap->Stock)) return std::nullopt;
  const TRect B = DC->Surface().Bounds();
  const TPoint O = DC->DcOrigin();
  return TRect{B.Left - O.X, B.Top - O.Y, B.Right - O.X, B.Bottom - O.Y};
}

constinit thread_local bool GClipMayMove = true;

// What a metafile's clipping region is cut to as it is set, and never cut to less. Nothing drawn
// lies outside the surface, and a region of millions of rectangles far off it (a grid made of two
// striped regions) must not be kept, saved and recombined whole. A playback whose records may
// offset the clip keeps the surface with its own width and height again on every side, which an
// offset may bring back; one that never moves it keeps the surface alone, as the work on a clip
// follows its rectangles. Only a playback cuts: there the records decide the regions and the
// target stays; other drawing keeps its clip as set, for a bitmap selected later.
std::optional<TRect> ClipReach(HDC DC) {
  if (!GPaintBudget) return std::nullopt;
  const auto S = SurfaceInDevice(DC);
  if (!S || !GClipMayMove) return S;
  const Int64 W = S->Width(), H = S->Height();
  auto Clamp = [](Int64 V) { return static_cast<Integer>(std::clamp<Int64>(V, INT32_MIN, INT32_MAX)); };
  return TRect{Clamp(S->Left - W), Clamp(S->Top - H), Clamp(S->Right + W), Clamp(S->Bottom + H)};
}

bool Covers(const TRect& Outer, const TRect& Inner) {
  return Outer.Left <= Inner.Left && Outer.Top <= Inner.Top && Outer.Right >= Inner.Right &&
         Outer.Bottom >= Inner.Bottom;
}

// Ends every change of the clipping region: the region is cut to its reach.
Integer ClipChanged(HDC DC) {
  TSharedRegion& Clip = DC->State.ClipRgn;
  if (const auto Reach = ClipReach(DC); Reach && Clip && !Covers(*Reach, Clip.Box()))
    Clip.Edit().IntersectRect(*Reach);
  DC->InvalidateClip();
  // A memory DC's clip inside its surface is the clip it draws with: its complexity is read from
  // the region, not from the copy cut to the surface, made where a drawing uses it.
  if (const auto S = SurfaceInDevice(DC); S && Clip && DC->IsMemoryDC() && Covers(*S, Clip.Box()))
    return Clip.Unmoved().Complexity();
  return DC->Clip().Complexity();
}

// What a combining clip call starts from without a clipping region: everything the DC can draw.
TRegionData WholeDevice(HDC DC) {
  return TRegionData(SurfaceInDevice(DC).value_or(DeviceSpace));
}

}  // namespace

Integer SelectClipRgn(HDC DC, HRGN Rgn) {
  return ExtSelectClipRgn(DC, Rgn, RGN_COPY);
}

Integer CombineClip(HDC DC, const TRegionData* Rgn, Integer Mode) {
  TSharedRegion& Clip = DC->State.ClipRgn;
  if (!Rgn) {
    Clip.Reset();
  } else if (Mode == RGN_COPY) {
    Clip = TSharedRegion(*Rgn);
  } else {
    // The operand is cut first, so that the combination works on what can be drawn.
    TRegionData Operand = *Rgn;
    if (const auto Reach = ClipReach(DC)) Operand.IntersectRect(*Reach);
    if (!Clip) Clip = TSharedRegion(WholeDevice(DC));
    TRegionData& Base = Clip.Edit();
    Base.Combine(Base, Operand, Mode);
    // Two regions of a few bands each can combine to many more rectangles (stripes across
    // stripes make a grid): those written are charged too.
    ChargePaint(RegionRectCost * static_cast<Int64>(Base.Rects().size()));
  }
  return ClipChanged(DC);
}

Integer ExtSelectClipRgn(HDC DC, HRGN Rgn, Integer Mode) {
  if (!IsDeviceContext(DC)) return ERROR;
  if (Rgn ? Mode < RGN_AND || Mode > RGN_COPY : Mode != RGN_COPY) return ERROR;
  auto Select = [&] { return CombineClip(DC, Rgn ? &Rgn->Data : nullptr, Mode); };
  return DC->TopDevice().SelectClip(DC, Rgn, Mode, TStateChange(Select));
}

Integer GetClipRgn(HDC DC, HRGN Rgn) {
  if (!IsDeviceContext(DC) || !Rgn) return -1;
  if (!DC->State.ClipRgn) return 0;
  Rgn->Data = DC->State.ClipRgn.Moved();
  return 1;
}

Integer IntersectClipRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  if (!IsDeviceContext(DC)) return ERROR;
  auto Intersect = [&] {
    const TRect R = LogicalRectToDevice(DC, Left, Top, Right, Bottom);
    TSharedRegion& Clip = DC->State.ClipRgn;
    if (!Clip)
      Clip = TSharedRegion(TRegionData(R));
    else
      Clip.Edit().IntersectRect(R);
    return 0;
  };
  DC->TopDevice().IntersectClipRect(DC, Left, Top, Right, Bottom, TStateChange(Intersect));
  return ClipChanged(DC);
}

Integer ExcludeClipRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  if (!IsDeviceContext(DC)) return ERROR;
  auto Exclude = [&] {
    const TRect R = LogicalRectToDevice(DC, Left, Top, Right, Bottom);
    TSharedRegion& Clip = DC->State.ClipRgn;
    if (!Clip) Clip = TSharedRegion(WholeDevice(DC));
    Clip.Edit().ExcludeRect(R);
    return 0;
  };
  DC->TopDevice().ExcludeClipRect(DC, Left, Top, Right, Bottom, TStateChange(Exclude));
  return ClipChanged(DC);
}

TClipMovesScope::TClipMovesScope(bool MayMove) : FOuter(GClipMayMove) {
  GClipMayMove = MayMove;
}
TClipMovesScope::~TClipMovesScope() {
  GClipMayMove = FOuter;
}

bool MoveClipRgn(HDC DC, Integer Dx, Integer Dy) {
  TSharedRegion& Clip = DC->State.ClipRgn;
  if (!Clip || (Dx == 0 && Dy == 0)) return true;
  GClipMayMove = true;
  // Moved, not cut: a clip moved out of view and back is whole again.
  TSharedRegion Moved = Clip;
  if (!Moved.Move(Dx, Dy)) return false;
  auto Move = [&] {
    Clip = std::move(Moved);
    return 0;
  };
  DC->TopDevice().OffsetClip(DC, Dx, Dy, TStateChange(Move));
  DC->InvalidateClip();
  return true;
}

Integer OffsetClipRgn(HDC DC, Integer Dx, Integer Dy) {
  if (!IsDeviceContext(DC) || !MoveClipRgn(DC, Dx, Dy)) return ERROR;
  return DC->Clip().Complexity();
}

Integer GetClipBox(HDC DC, RECT* Rect) {
  if (!IsDeviceContext(DC) || !Rect) return ERROR;
  const TRegionData& C = DC->Clip();
  if (C.IsEmpty()) {
    *Rect = {0, 0, 0, 0};
    return NULLREGION;
  }
  const TRect& B = C.Box();
  TPoint P0 = DC->FromSurface(B.TopLeft()), P1 = DC->FromSurface(B.BottomRight());
  *Rect = {std::min(P0.X, P1.X), std::min(P0.Y, P1.Y), std::max(P0.X, P1.X), std::max(P0.Y, P1.Y)};
  return C.Complexity();
}

BOOL PtVisible(HDC DC, Integer X, Integer Y) {
  if (!IsDeviceContext(DC)) return -1;
  const TPoint P = DC->ToSurface({X, Y});
  return DC->Clip().Contains(P.X, P.Y) ? TRUE : FALSE;
}

BOOL RectVisible(HDC DC, const RECT* Rect) {
  if (!IsDeviceContext(DC) || !Rect) return FALSE;
  TPoint P0 = DC->ToSurface(Rect->TopLeft()), P1 = DC->ToSurface(Rect->BottomRight());
  const TRect R{std::min(P0.X, P1.X), std::min(P0.Y, P1.Y), std::max(P0.X, P1.X), std::max(P0.Y, P1.Y)};
  return DC->Clip().IntersectsRect(R) ? TRUE : FALSE;
}
