// Rectangle and region fills, pattern raster operations and single pixels.
#include "platform/gdi/CoordMath.h"
#include "platform/gdi/EnhMetaFileRecord.h"
#include "platform/gdi/Painting.h"
#include "platform/gdi/RasterInternals.h"
#include "platform/gdi/SysColors.h"

namespace {

// A brush argument: small values are system colour indices + 1.
HBRUSH BrushArg(HBRUSH Brush) {
  const auto V = reinterpret_cast<std::uintptr_t>(Brush);
  if (V >= 1 && V <= static_cast<std::uintptr_t>(SysColorCount))
    return GetSysColorBrush(static_cast<Integer>(V) - 1);
  return Brush;
}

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

Integer FillRect(HDC DC, const RECT* Rect, HBRUSH Brush) {
  Brush = BrushArg(Brush);
  if (!IsDeviceContext(DC) || !Rect || !Brush) return FALSE;
  if (Rect->Right <= Rect->Left || Rect->Bottom <= Rect->Top) return TRUE;
  if (IsRecordingDC(DC)) EmfRecordPatBlt(DC, *Rect, PATCOPY, Brush);
  FillRectClipped(DC, RectToSurface(DC, *Rect), TBrushPainter(DC, Brush, R2_COPYPEN));
  return TRUE;
}

Integer FrameRect(HDC DC, const RECT* Rect, HBRUSH Brush) {
  Brush = BrushArg(Brush);
  if (!IsDeviceContext(DC) || !Rect || !Brush) return FALSE;
  if (Rect->Right <= Rect->Left || Rect->Bottom <= Rect->Top) return TRUE;
  if (IsRecordingDC(DC))
    ForEachFrameRect(*Rect, [&](const TRect& R) { EmfRecordPatBlt(DC, R, PATCOPY, Brush); });
  const TBrushPainter Painter(DC, Brush, R2_COPYPEN);
  ForEachFrameRect(RectToSurface(DC, *Rect), [&](const TRect& R) { FillRectClipped(DC, R, Painter); });
  return TRUE;
}

BOOL InvertRect(HDC DC, const RECT* Rect) {
  if (!IsDeviceContext(DC) || !Rect) return FALSE;
  if (IsRecordingDC(DC)) EmfRecordPatBlt(DC, *Rect, DSTINVERT, nullptr);
  FillRectClipped(DC, RectToSurface(DC, *Rect), InvertOp(DC->Surface()));
  return TRUE;
}

BOOL DrawFocusRect(HDC DC, const RECT* Rect) {
  if (!IsDeviceContext(DC) || !Rect) return FALSE;
  const TPixelOp Op = InvertOp(DC->Surface());
  const TPoint Org = DC->DcOrigin();
  // Every other pixel, on a checkerboard fixed to the device origin.
  ForEachFrameRect(RectToSurface(DC, *Rect), [&](const TRect& F) {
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

BOOL PatBlt(HDC DC, Integer X, Integer Y, Integer Width, Integer Height, DWORD Rop) {
  if (!IsDeviceContext(DC) || Rop3UsesSource(Rop3Index(Rop))) return FALSE;
  const RECT R = ExtentRect(X, Y, Width, Height);
  if (IsRecordingDC(DC)) EmfRecordPatBlt(DC, R, Rop, nullptr);
  PatBltClipped(DC, RectToSurface(DC, R), Rop3Index(Rop));
  return TRUE;
}

BOOL FillRgn(HDC DC, HRGN Rgn, HBRUSH Brush) {
  Brush = BrushArg(Brush);
  if (!IsDeviceContext(DC) || !Rgn || !Brush) return FALSE;
  if (IsRecordingDC(DC)) EmfRecordRegion(DC, EMR_FILLRGN, Rgn, Brush, 0, 0);
  const TBrushPainter Painter(DC, Brush);
  if (Painter.IsNull()) return TRUE;
  ForEachRegionRectClipped(DC, RegionToSurface(DC, Rgn->Data), [&](const TRect& R) { Painter.Rect(R); });
  return TRUE;
}

BOOL PaintRgn(HDC DC, HRGN Rgn) {
  return IsDeviceContext(DC) ? FillRgn(DC, Rgn, DC->State.Brush) : FALSE;
}

BOOL InvertRgn(HDC DC, HRGN Rgn) {
  if (!IsDeviceContext(DC) || !Rgn) return FALSE;
  if (IsRecordingDC(DC)) EmfRecordRegion(DC, EMR_INVERTRGN, Rgn, nullptr, 0, 0);
  const TPixelOp Op = InvertOp(DC->Surface());
  ForEachRegionRectClipped(DC, RegionToSurface(DC, Rgn->Data), [&](const TRect& R) { Op.Rect(R); });
  return TRUE;
}

BOOL FrameRgn(HDC DC, HRGN Rgn, HBRUSH Brush, Integer Width, Integer Height) {
  Brush = BrushArg(Brush);
  if (!IsDeviceContext(DC) || !Rgn || !Brush || Width <= 0 || Height <= 0) return FALSE;
  if (IsRecordingDC(DC)) EmfRecordRegion(DC, EMR_FRAMERGN, Rgn, Brush, Width, Height);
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

COLORREF SetPixel(HDC DC, Integer X, Integer Y, COLORREF Color) {
  if (!IsDeviceContext(DC)) return CLR_INVALID;
  if (IsRecordingDC(DC)) {
    EmfRecordPixel(DC, X, Y, Color);
    return Color;
  }
  const TPoint P = DC->ToSurface({X, Y});
  if (!InClip(DC, P.X, P.Y)) return CLR_INVALID;
  const TSurface& S = DC->Surface();
  const DWORD Pixel = ColorToPixel(S, ResolveColor(DC, Color));
  PutRawPixel(S, P.X, P.Y, Pixel);
  return PixelToColor(S, Pixel);
}

BOOL SetPixelV(HDC DC, Integer X, Integer Y, COLORREF Color) {
  return SetPixel(DC, X, Y, Color) != CLR_INVALID ? TRUE : FALSE;
}

COLORREF GetPixel(HDC DC, Integer X, Integer Y) {
  if (!IsDeviceContext(DC)) return CLR_INVALID;
  const TPoint P = DC->ToSurface({X, Y});
  if (!InClip(DC, P.X, P.Y)) return CLR_INVALID;
  const TSurface& S = DC->Surface();
  return PixelToColor(S, GetRawPixel(S, P.X, P.Y));
}
