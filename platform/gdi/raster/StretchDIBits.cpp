// StretchDIBits and SetDIBitsToDevice: a caller's DIB read in place as a source surface (an RLE
// DIB decoded first).
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/gdi/base/BlitCosts.h"
#include "platform/gdi/base/ChargedVector.h"
#include "platform/gdi/dc/Blit.h"
#include "platform/gdi/objects/DibFormat.h"
#include "platform/gdi/objects/DibRleIndices.h"
#include "platform/gdi/raster/BlitEngine.h"
#include "platform/gdi/raster/RasterDevice.h"
#include "platform/gdi/raster/RasterSpans.h"

namespace {

// A caller's DIB; S describes the rows the call reads, in the DIB's own row order.
struct TDibSource {
  DWORD Masks[3] = {0, 0, 0};
  std::vector<RGBQUAD> Colors;
  TSurface S;
  Integer Height = 0;  // of the whole DIB
  bool BottomUp = true;
  // An RLE DIB decoded to 8-bit indices, whole, in S; when its codes skip pixels, Drawn is a
  // 1-bit mask of the pixels they set.
  bool Compressed = false;
  TRleIndices Decoded;
  TSurface Drawn;
  bool Skips = false;
};

// An RLE DIB decoded into Out.S.
bool DecodeRleDib(HDC DC, const void* Bits, const BITMAPINFO* Info, UINT Usage, TDibSource& Out) {
  if (!DecodeRleIndices(Info->bmiHeader, Bits, Out.Decoded)) return false;
  const Integer W = Info->bmiHeader.biWidth, Ht = Info->bmiHeader.biHeight;
  Out.Colors = ReadColorTable(DcPalette(DC), Info, Usage);
  Out.Compressed = true;
  Out.Height = Ht;
  Out.BottomUp = true;
  Out.S = DescribeDib(Out.Decoded.Pixels.data(), W, Ht, 8, BI_RGB, nullptr, Out.Colors.data(),
                      static_cast<Integer>(Out.Colors.size()));
  Out.Skips = Out.Decoded.Drawn < Int64{W} * Ht;
  static constexpr RGBQUAD Mono[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  if (Out.Skips) Out.Drawn = DescribeDib(Out.Decoded.DrawnBits.data(), W, Ht, 1, BI_RGB, nullptr, Mono, 2);
  return true;
}

// The header, masks and colour table of a DIB; an RLE DIB is decoded. False for what the
// platform cannot draw: other compressions, odd depths.
bool ReadDib(HDC DC, const void* Bits, const BITMAPINFO* Info, UINT Usage, TDibSource& Out) {
  if (!Bits || !Info || Usage > DIB_PAL_COLORS) return false;
  const DWORD Compression = Info->bmiHeader.biCompression;
  if (Compression == BI_RLE8 || Compression == BI_RLE4) return DecodeRleDib(DC, Bits, Info, Usage, Out);
  if (!ReadDibFormat(Info, Out.Masks)) return false;
  Out.Colors = ReadColorTable(DcPalette(DC), Info, Usage);
  Out.Height = std::abs(Info->bmiHeader.biHeight);
  Out.BottomUp = Info->bmiHeader.biHeight > 0;
  return true;
}

// Runs the transfer. Pixels an RLE DIB's codes skip keep the destination, whatever the raster
// operation: the drawn pixels' mask selects it, the others take D.
bool RunDibBlit(TBlitRequest R, const TDibSource& Dib) {
  if (!Dib.Skips || !R.Src) return ExecuteBlit(R);
  R.BackRop = 0xAA;
  const bool Stretch = R.DstRect.Width() != R.SrcRect.Width() || R.DstRect.Height() != R.SrcRect.Height() ||
                       R.FlipX || R.FlipY;
  if (!Stretch) {
    R.Mask = &Dib.Drawn;
    R.MaskOrg = R.SrcRect.TopLeft();
    return ExecuteBlit(R);
  }
  // The engine masks unscaled transfers only: the nearest source pixels and their mask bits are
  // gathered at the destination's size first (the smoothing stretch modes sample nearest here).
  const TRect Vis = IntersectRects(R.DstRect, R.Dst->ClipBox());
  if (IsEmptyRect(Vis)) return true;
  const TNearestSampler Sampler(*R.Src, R.Dst->Surface(), R.DstRect, R.SrcRect, Vis, R.FlipX, R.FlipY);
  const TRect& Area = Sampler.Area();
  if (IsEmptyRect(Area)) return true;
  const Integer W = Area.Width(), H = Area.Height();
  ChargePaint(PaintCost(Int64{W} * H, H));
  TChargedVector<Byte> Pixels(static_cast<std::size_t>(DibRowBytes(W, 8)) * H);
  TChargedVector<Byte> Mask(static_cast<std::size_t>(DibRowBytes(W, 1)) * H, 0);
  const TSurface S = DescribeDib(Pixels.data(), W, -H, 8, BI_RGB, nullptr, Dib.S.Colors, Dib.S.ColorCount);
  const TSurface M = DescribeDib(Mask.data(), W, -H, 1, BI_RGB, nullptr, Dib.Drawn.Colors, 2);
  const std::vector<Integer>& XMap = Sampler.XMap();
  const std::vector<Integer>& YMap = Sampler.YMap();
  for (Integer Y = 0; Y < H; ++Y) {
    const Integer SY = YMap[static_cast<std::size_t>(Area.Top + Y - Vis.Top)];
    const Byte* From = Dib.S.Row(SY);
    const Byte* Drawn = Dib.Drawn.Row(SY);
    Byte* To = S.Row(Y);
    Byte* ToMask = M.Row(Y);
    for (Integer X = 0; X < W; ++X) {
      const Integer SX = XMap[static_cast<std::size_t>(Area.Left + X - Vis.Left)];
      To[X] = From[SX];
      if (Drawn[SX >> 3] & (0x80 >> (SX & 7))) ToMask[X >> 3] |= static_cast<Byte>(0x80 >> (X & 7));
    }
  }
  R.Src = &S;
  R.SrcRect = {0, 0, W, H};
  R.DstRect = Area;
  R.FlipX = R.FlipY = false;
  R.Mask = &M;
  R.MaskOrg = {0, 0};
  return ExecuteBlit(R);
}

TColorSide DibSide(HDC DC, const TDibSource& Dib) {
  TColorSide Side = ColorSideOf(DC);  // colour-to-monochrome compares with the DC's background
  Side.S = &Dib.S;
  Side.Mono = false;
  return Side;
}

}  // namespace

Integer TRasterDevice::StretchDIBits(HDC DC, Integer XDest, Integer YDest, Integer DestWidth,
                                     Integer DestHeight, Integer XSrc, Integer YSrc, Integer SrcWidth,
                                     Integer SrcHeight, const void* Bits, const BITMAPINFO* Info, UINT Usage,
                                     DWORD Rop) {
  TDibSource Dib;
  if (!ReadDib(DC, Bits, Info, Usage, Dib)) return BlitFailed();
  if (DestWidth == 0 || DestHeight == 0 || SrcWidth == 0 || SrcHeight == 0) return 0;
  if (!Dib.Compressed) Dib.S = DibSurface(Info, Dib.Masks, Dib.Colors, Bits, Dib.Height);
  TBlitRequest R;
  bool FlipX, FlipY;
  if (!MapBlitRect(DC, XDest, YDest, DestWidth, DestHeight, R.DstRect, FlipX, FlipY)) return BlitFailed();
  // The source rectangle in top-down rows; the image stays upright either way.
  const Int64 X0 = XSrc, X1 = static_cast<Int64>(XSrc) + SrcWidth;
  const Int64 Y0 = Dib.BottomUp ? Dib.Height - static_cast<Int64>(YSrc) - SrcHeight : YSrc;
  const Int64 Y1 = Y0 + SrcHeight;
  if (!InShapeRange(X0) || !InShapeRange(X1) || !InShapeRange(Y0) || !InShapeRange(Y1)) return BlitFailed();
  R.SrcRect = {static_cast<Integer>(std::min(X0, X1)), static_cast<Integer>(std::min(Y0, Y1)),
               static_cast<Integer>(std::max(X0, X1)), static_cast<Integer>(std::max(Y0, Y1))};
  R.FlipX = FlipX != (SrcWidth < 0);
  R.FlipY = FlipY != (SrcHeight < 0);
  R.Dst = DC;
  R.Src = &Dib.S;
  R.SrcSide = DibSide(DC, Dib);
  R.Rop = R.BackRop = Rop3Index(Rop);
  R.StretchMode = DC->State.StretchBltMode;
  if (!RunDibBlit(R, Dib)) return BlitFailed();
  return std::abs(SrcHeight);
}

Integer TRasterDevice::SetDIBitsToDevice(HDC DC, Integer XDest, Integer YDest, DWORD Width, DWORD Height,
                                         Integer XSrc, Integer YSrc, UINT StartScan, UINT Lines,
                                         const void* Bits, const BITMAPINFO* Info, UINT Usage) {
  TDibSource Dib;
  if (!ReadDib(DC, Bits, Info, Usage, Dib)) return BlitFailed();
  if (Width > static_cast<DWORD>(ShapeCoordLimit) || Height > static_cast<DWORD>(ShapeCoordLimit))
    return BlitFailed();
  if (StartScan >= static_cast<UINT>(Dib.Height) || Lines == 0) return 0;
  // The codes of an RLE DIB hold all its rows.
  const Integer Rows =
      Dib.Compressed ? Dib.Height
                     : static_cast<Integer>(std::min<UINT>(Lines, static_cast<UINT>(Dib.Height) - StartScan));
  if (!Dib.Compressed) Dib.S = DibSurface(Info, Dib.Masks, Dib.Colors, Bits, Rows);
  // Top-down index of the first row the bits hold.
  const Int64 Base = Dib.Compressed ? 0
                     : Dib.BottomUp ? static_cast<Int64>(Dib.Height) - StartScan - Rows
                                    : StartScan;
  const Int64 W = Width, H = Height;
  const Int64 Top = (Dib.BottomUp ? Dib.Height - static_cast<Int64>(YSrc) - H : YSrc) - Base;
  if (!InShapeRange(XSrc) || !InShapeRange(XSrc + W) || !InShapeRange(Top) || !InShapeRange(Top + H))
    return BlitFailed();
  TBlitRequest R;
  const TPoint P = DC->ToSurface({XDest, YDest});
  if (!InShapeRange(P.X) || !InShapeRange(P.Y)) return BlitFailed();
  R.DstRect = {P.X, P.Y, P.X + static_cast<Integer>(W), P.Y + static_cast<Integer>(H)};
  R.SrcRect = {XSrc, static_cast<Integer>(Top), static_cast<Integer>(XSrc + W),
               static_cast<Integer>(Top + H)};
  R.Dst = DC;
  R.Src = &Dib.S;
  R.SrcSide = DibSide(DC, Dib);
  if (!RunDibBlit(R, Dib)) return BlitFailed();
  return Rows;
}
