// The public calls of transfers, DIB transfers and gradients: each checks its DCs and its
// arguments and hands them to the top device of the destination's stack.
#include "platform/gdi/dc/Blit.h"
#include "platform/gdi/dc/DcInternals.h"
#include "platform/gdi/dc/GdiDevice.h"
#include "platform/gdi/objects/Dib.h"
#include "platform/system/LastError.h"

BOOL BlitFailed() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

BOOL BitBlt(HDC Dst, Integer X, Integer Y, Integer Width, Integer Height, HDC Src, Integer XSrc, Integer YSrc,
            DWORD Rop) {
  if (!IsDeviceContext(Dst)) return BlitFailed();
  return Dst->TopDevice().BitBlt(Dst, X, Y, Width, Height, Src, XSrc, YSrc, Rop);
}

BOOL StretchBlt(HDC Dst, Integer X, Integer Y, Integer Width, Integer Height, HDC Src, Integer XSrc,
                Integer YSrc, Integer WidthSrc, Integer HeightSrc, DWORD Rop) {
  if (!IsDeviceContext(Dst)) return BlitFailed();
  return Dst->TopDevice().StretchBlt(Dst, X, Y, Width, Height, Src, XSrc, YSrc, WidthSrc, HeightSrc, Rop);
}

// Without a mask the foreground operation alone is a BitBlt.
BOOL MaskBlt(HDC Dst, Integer X, Integer Y, Integer Width, Integer Height, HDC Src, Integer XSrc,
             Integer YSrc, HBITMAP Mask, Integer XMask, Integer YMask, DWORD Rop4) {
  if (!Mask) return BitBlt(Dst, X, Y, Width, Height, Src, XSrc, YSrc, Rop4 & 0x00FFFFFF);
  if (Mask->ObjType != OBJ_BITMAP || Mask->Surface.Bpp != 1 || !IsDeviceContext(Dst)) return BlitFailed();
  return Dst->TopDevice().MaskBlt(Dst, X, Y, Width, Height, Src, XSrc, YSrc, Mask, XMask, YMask, Rop4);
}

BOOL TransparentBlt(HDC Dst, Integer X, Integer Y, Integer Width, Integer Height, HDC Src, Integer XSrc,
                    Integer YSrc, Integer WidthSrc, Integer HeightSrc, UINT Transparent) {
  if (!IsDeviceContext(Dst) || !IsDeviceContext(Src)) return BlitFailed();
  return Dst->TopDevice().TransparentBlt(Dst, X, Y, Width, Height, Src, XSrc, YSrc, WidthSrc, HeightSrc,
                                         Transparent);
}

BOOL AlphaBlend(HDC Dst, Integer X, Integer Y, Integer Width, Integer Height, HDC Src, Integer XSrc,
                Integer YSrc, Integer WidthSrc, Integer HeightSrc, BLENDFUNCTION Blend) {
  if (!IsDeviceContext(Dst) || !IsDeviceContext(Src)) return BlitFailed();
  return Dst->TopDevice().AlphaBlend(Dst, X, Y, Width, Height, Src, XSrc, YSrc, WidthSrc, HeightSrc, Blend);
}

Integer StretchDIBits(HDC DC, Integer XDest, Integer YDest, Integer DestWidth, Integer DestHeight,
                      Integer XSrc, Integer YSrc, Integer SrcWidth, Integer SrcHeight, const void* Bits,
                      const BITMAPINFO* Info, UINT Usage, DWORD Rop) {
  if (!IsDeviceContext(DC)) return BlitFailed();
  return DC->TopDevice().StretchDIBits(DC, XDest, YDest, DestWidth, DestHeight, XSrc, YSrc, SrcWidth,
                                       SrcHeight, Bits, Info, Usage, Rop);
}

Integer SetDIBitsToDevice(HDC DC, Integer XDest, Integer YDest, DWORD Width, DWORD Height, Integer XSrc,
                          Integer YSrc, UINT StartScan, UINT Lines, const void* Bits, const BITMAPINFO* Info,
                          UINT Usage) {
  if (!IsDeviceContext(DC)) return BlitFailed();
  return DC->TopDevice().SetDIBitsToDevice(DC, XDest, YDest, Width, Height, XSrc, YSrc, StartScan, Lines,
                                           Bits, Info, Usage);
}

BOOL GradientFill(HDC DC, const TRIVERTEX* Vertices, ULONG NumVertices, const void* Mesh, ULONG NumMesh,
                  ULONG Mode) {
  if (!IsDeviceContext(DC) || (!Vertices && NumVertices) || (!Mesh && NumMesh)) return BlitFailed();
  if (Mode != GRADIENT_FILL_RECT_H && Mode != GRADIENT_FILL_RECT_V && Mode != GRADIENT_FILL_TRIANGLE)
    return BlitFailed();
  return DC->TopDevice().GradientFill(DC, Vertices, NumVertices, Mesh, NumMesh, Mode);
}
