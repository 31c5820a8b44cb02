// Rectangle and region fills, pattern raster operations and single pixels.
#include "platform/gdi/base/CoordMath.h"
#include "platform/gdi/dc/Painting.h"
#include "platform/gdi/raster/RasterDevice.h"
#include "platform/gdi/raster/RasterInternals.h"

namespace {

TRect RectToSurface(HDC DC, const RECT& R) {
  const TPoint A = DC->ToSurface(R.TopLeft()), B = DC->ToSurface(R.BottomRight());
  return {std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y)};
}

TPixelOp InvertOp(const TSurface& S) {
  return TPixelOp{&S, S.PixelMask(), S.PixelMask()};
}

// A region in logical coordinates moved to surface coordinates. It is cut to the part that lands
// in the device space first, so the move stays inside the coordinate range.
TRegionData RegionToSurface(HDC DC, const TRegionData& Rgn) {
  const TPoint O = DC->HasTransform() ? DC->ToSurface({0, 0}) : DC->Offset();
  TRegionData R = Rgn;
  R.IntersectRect({LogicalCoord(Int64{DeviceSpace.Left} - O.X), LogicalCoord(Int64{DeviceSpace.Top} - O.Y),
                   LogicalCoord(Int64{DeviceSpace.Right} - O.X),
                   LogicalCoord(Int64{DeviceSpace.Bottom} - O.Y)});
  R.Offset(O.X, O.Y);
  return R;
}

// The pixels of R whose neighbours up to N steps away along one axis, both ways, all lie in R:
// R moved by every step from -N to N and intersected. The moves are doubled, so that the work
// grows with log N; R lies in the device space, so none of them leaves the coordinate range.
TRegionData Eroded(const TRegionData& R, Integer N, bool Horizontal) {
  if (N <= 0) return R;
  const TRect& B = R.Box();
  const Int64 Steps = 2 * Int64{N} + 1;
  if (Steps > (Horizontal ? Extent(B.Left, B.Right) : Extent(B.Top, B.Bottom))) return TRegionData();
  auto Moved = [Horizontal](TRegionData M, Int64 K) {
    M.Offset(Horizontal ? static_cast<Integer>(K) : 0, Horizontal ? 0 : static_cast<Integer>(K));
    return M;
  };
  // Moves 0 .. Have - 1, doubled up to more than half of them all; then the rest, overlapping.
  TRegionData A = R;
  Int64 Have = 1;
  for (; Have * 2 <= Steps; Have *= 2) A.Combine(A, Moved(A, Have), RGN_AND);
  if (Have < Steps) A.Combine(A, Moved(A, Steps - Have), RGN_AND);
  return Moved(A, -Int64{N});
}

template <class F>
void ForEachRegionRectClipped(HDC DC, const TRegionData& R, F&& Fn) {
  R.ForEachRectIn(DC->ClipBox(), [&](const TRect& A) { ForEachClipRect(DC, A, Fn); });
}

}  // namespace

BOOL TRasterDevice::FillRect(HDC DC, const RECT& Rect, HBRUSH Brush) {
  FillRectClipped(DC, RectToSurface(DC, Rect), TBrushPainter(DC, Brush, R2_COPYPEN));
  return TRUE;
}

BOOL TRasterDevice::FrameRect(HDC DC, const RECT& Rect, HBRUSH Brush) {
  const TBrushPainter Painter(DC, Brush, R2_COPYPEN);
  ForEachFrameRect(RectToSurface(DC, Rect), [&](const TRect& R) { FillRectClipped(DC, R, Painter); });
  return TRUE;
}

BOOL TRasterDevice::InvertRect(HDC DC, const RECT& Rect) {
  FillRectClipped(DC, RectToSurface(DC, Rect), InvertOp(DC->Surface()));
  return TRUE;
}

BOOL TRasterDevice::DrawFocusRect(HDC DC, const RECT& Rect) {
  const TPixelOp Op = InvertOp(DC->Surface());
  const TPoint Org = DC->DcOrigin();
  // Every other pixel, on a checkerboard fixed to the device origin.
  ForEachFrameRect(RectToSurface(DC, Rect), [&](const TRect& F) {
    ForEachClipRect(DC, F, [&](const TRect& C) {
      for (Integer Y = C.Top; Y < C.Bottom; ++Y)
        for (Integer X = C.Left + ((C.Left + Y - Org.X - Org.Y) & 1); X < C.Right; X += 2) Op.Pixel(X, Y);
    });
  });
  return TRUE;
}

void PatBltClipped(HDC DC, const TRect& R, Byte Rop3) {
  // Without a source the table is a mix mode of pattern and destination.
  const Integer Rop2 = Rop3ToRop2(Rop3);
  if (Rop3UsesPattern(Rop3)) {
    FillRectClipped(DC, R, TBrushPainter(DC, DC->State.Brush, Rop2));
    return;
  }
  const TSurface& S = DC->Surface();
  const TRopMasks M = MakeRopMasks(Rop2, 0, S.PixelMask());
  const TPixelOp Op{&S, M.And, M.Xor};
  if (!Op.Nop()) FillRectClipped(DC, R, Op);
}

BOOL TRasterDevice::PatBlt(HDC DC, const RECT& Rect, DWORD Rop) {
  PatBltClipped(DC, RectToSurface(DC, Rect), Rop3Index(Rop));
  return TRUE;
}

BOOL TRasterDevice::FillRgn(HDC DC, HRGN Rgn, HBRUSH Brush) {
  const TBrushPainter Painter(DC, Brush);
  if (Painter.IsNull()) return TRUE;
  ForEachRegionRectClipped(DC, RegionToSurface(DC, Rgn->Data), [&](const TRect& R) { Painter.Rect(R); });
  return TRUE;
}

BOOL TRasterDevice::InvertRgn(HDC DC, HRGN Rgn) {
  const TPixelOp Op = InvertOp(DC->Surface());
  ForEachRegionRectClipped(DC, RegionToSurface(DC, Rgn->Data), [&](const TRect& R) { Op.Rect(R); });
  return TRUE;
}

BOOL TRasterDevice::FrameRgn(HDC DC, HRGN Rgn, HBRUSH Brush, Integer Width, Integer Height) {
  // The region minus its interior: pixels whose neighbours within Width/Height are all inside.
  const TRegionData Outer = RegionToSurface(DC, Rgn->Data);
  TRegionData Inner;
  Inner.Combine(Eroded(Outer, Width, true), Eroded(Outer, Height, false), RGN_AND);
  TRegionData Frame;
  Frame.Combine(Outer, Inner, RGN_DIFF);
  const TBrushPainter Painter(DC, Brush);
  if (Painter.IsNull()) return TRUE;
  ForEachRegionRectClipped(DC, Frame, [&](const TRect& R) { Painter.Rect(R); });
  return TRUE;
}

COLORREF TRasterDevice::SetPixel(HDC DC, Integer X, Integer Y, COLORREF Color) {
  const TPoint P = DC->ToSurface({X, Y});
  if (!InClip(DC, P.X, P.Y)) return CLR_INVALID;
  const TSurface& S = DC->Surface();
  const DWORD Pixel = ColorToPixel(S, ResolveColor(DC, Color));
  PutRawPixel(S, P.X, P.Y, Pixel);
  return PixelToColor(S, Pixel);
}

COLORREF GetPixel(HDC DC, Integer X, Integer Y) {
  if (!IsDeviceContext(DC)) return CLR_INVALID;
  const TPoint P = DC->ToSurface({X, Y});
  if (!InClip(DC, P.X, P.Y)) return CLR_INVALID;
  const TSurface& S = DC->Surface();
  return PixelToColor(S, GetRawPixel(S, P.X, P.Y));
}
