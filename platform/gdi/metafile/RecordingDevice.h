#pragma once
// The top of a metafile DC's stack (CreateEnhMetaFile): each drawing call becomes its record
// (EnhMetaFileRecord.h). Calls whose effect later records depend on (ArcTo's current position,
// for one) go on down the stack, which draws on the DC's private pixel.
#include "platform/gdi/dc/GdiDevice.h"

class TRecordingDevice final : public TGdiDevice {
 public:
  TLayer Layer() const override { return TLayer::Recording; }

  Integer SaveDC(HDC DC, const TStateChange& Change) override;
  Integer RestoreDC(HDC DC, Integer Index, const TStateChange& Change) override;
  Integer IntersectClipRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom,
                            const TStateChange& Change) override;
  Integer ExcludeClipRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom,
                          const TStateChange& Change) override;
  Integer OffsetClip(HDC DC, Integer Dx, Integer Dy, const TStateChange& Change) override;
  Integer SelectClip(HDC DC, HRGN Rgn, Integer Mode, const TStateChange& Change) override;
  Integer SelectClipPath(HDC DC, Integer Mode, const TStateChange& Change) override;

  Integer PathCall(HDC DC, TPathCall Call, const TStateChange& Change) override;
  BOOL DrawPath(HDC DC, const TGdiPath& Path, TPathDraw How) override;
  BOOL WidenPath(HDC DC, const TGdiPath& Path, TGdiPath& Wide) override;

  void MoveTo(HDC DC, Integer X, Integer Y) override;
  BOOL LineTo(HDC DC, Integer X, Integer Y) override;
  BOOL Polyline(HDC DC, const POINT* Points, Integer Count) override;
  BOOL PolylineTo(HDC DC, const POINT* Points, DWORD Count) override;
  BOOL PolyPolyline(HDC DC, const POINT* Points, const DWORD* Counts, DWORD PolyCount) override;
  BOOL PolyBezier(HDC DC, const POINT* Points, DWORD Count) override;
  BOOL PolyBezierTo(HDC DC, const POINT* Points, DWORD Count) override;

  BOOL FillRect(HDC DC, const RECT& Rect, HBRUSH Brush) override;
  BOOL FrameRect(HDC DC, const RECT& Rect, HBRUSH Brush) override;
  BOOL InvertRect(HDC DC, const RECT& Rect) override;
  BOOL DrawFocusRect(HDC DC, const RECT& Rect) override;
  BOOL PatBlt(HDC DC, const RECT& Rect, DWORD Rop) override;
  BOOL FillRgn(HDC DC, HRGN Rgn, HBRUSH Brush) override;
  BOOL InvertRgn(HDC DC, HRGN Rgn) override;
  BOOL FrameRgn(HDC DC, HRGN Rgn, HBRUSH Brush, Integer Width, Integer Height) override;
  COLORREF SetPixel(HDC DC, Integer X, Integer Y, COLORREF Color) override;
  BOOL ExtFloodFill(HDC DC, Integer X, Integer Y, COLORREF Color, UINT Type) override;

  BOOL BitBlt(HDC Dst, Integer X, Integer Y, Integer Width, Integer Height, HDC Src, Integer XSrc,
              Integer YSrc, DWORD Rop) override;
  BOOL StretchBlt(HDC Dst, Integer X, Integer Y, Integer Width, Integer Height, HDC Src, Integer XSrc,
                  Integer YSrc, Integer WidthSrc, Integer HeightSrc, DWORD Rop) override;
  BOOL TransparentBlt(HDC Dst, Integer X, Integer Y, Integer Width, Integer Height, HDC Src, Integer XSrc,
                      Integer YSrc, Integer WidthSrc, Integer HeightSrc, UINT Transparent) override;
  BOOL AlphaBlend(HDC Dst, Integer X, Integer Y, Integer Width, Integer Height, HDC Src, Integer XSrc,
                  Integer YSrc, Integer WidthSrc, Integer HeightSrc, BLENDFUNCTION Blend) override;
  Integer StretchDIBits(HDC DC, Integer XDest, Integer YDest, Integer DestWidth, Integer DestHeight,
                        Integer XSrc, Integer YSrc, Integer SrcWidth, Integer SrcHeight, const void* Bits,
                        const BITMAPINFO* Info, UINT Usage, DWORD Rop) override;
  Integer SetDIBitsToDevice(HDC DC, Integer XDest, Integer YDest, DWORD Width, DWORD Height, Integer XSrc,
                            Integer YSrc, UINT StartScan, UINT Lines, const void* Bits,
                            const BITMAPINFO* Info, UINT Usage) override;
  BOOL GradientFill(HDC DC, const TRIVERTEX* Vertices, ULONG NumVertices, const void* Mesh, ULONG NumMesh,
                    ULONG Mode) override;

  void Text(HDC DC, const TTextOutput& Run) override;

  BOOL Rectangle(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom) override;
  BOOL Ellipse(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom) override;
  BOOL RoundRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom, Integer EllipseWidth,
                 Integer EllipseHeight) override;
  BOOL ArcShape(HDC DC, TArcKind Kind, Integer Left, Integer Top, Integer Right, Integer Bottom,
                Integer XStart, Integer YStart, Integer XEnd, Integer YEnd) override;
  BOOL Polygon(HDC DC, const POINT* Points, Integer Count) override;
  BOOL PolyPolygon(HDC DC, const POINT* Points, const Integer* Counts, Integer PolyCount) override;
};

// The one recording device; the recording it writes to is the DC's own.
TGdiDevice& RecordingDevice();
