// What a device does with a call it does not take: the device below it gets the call. And the
// DC's stack of devices.
#include "platform/gdi/dc/GdiDevice.h"

#include <algorithm>
#include <iterator>

#include "platform/gdi/dc/Blit.h"
#include "platform/gdi/dc/DevicePath.h"
#include "platform/system/Exceptions.h"

Integer TGdiDevice::SaveDC(HDC DC, const TStateChange& Change) {
  return Below(DC).SaveDC(DC, Change);
}

Integer TGdiDevice::RestoreDC(HDC DC, Integer Index, const TStateChange& Change) {
  return Below(DC).RestoreDC(DC, Index, Change);
}

Integer TGdiDevice::IntersectClipRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom,
                                      const TStateChange& Change) {
  return Below(DC).IntersectClipRect(DC, Left, Top, Right, Bottom, Change);
}

Integer TGdiDevice::ExcludeClipRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom,
                                    const TStateChange& Change) {
  return Below(DC).ExcludeClipRect(DC, Left, Top, Right, Bottom, Change);
}

Integer TGdiDevice::OffsetClip(HDC DC, Integer Dx, Integer Dy, const TStateChange& Change) {
  return Below(DC).OffsetClip(DC, Dx, Dy, Change);
}

Integer TGdiDevice::SelectClip(HDC DC, HRGN Rgn, Integer Mode, const TStateChange& Change) {
  return Below(DC).SelectClip(DC, Rgn, Mode, Change);
}

Integer TGdiDevice::SelectClipPath(HDC DC, Integer Mode, const TStateChange& Change) {
  return Below(DC).SelectClipPath(DC, Mode, Change);
}

Integer TGdiDevice::PathCall(HDC DC, TPathCall Call, const TStateChange& Change) {
  return Below(DC).PathCall(DC, Call, Change);
}

BOOL TGdiDevice::DrawPath(HDC DC, const TGdiPath& Path, TPathDraw How) {
  return Below(DC).DrawPath(DC, Path, How);
}

BOOL TGdiDevice::WidenPath(HDC DC, const TGdiPath& Path, TGdiPath& Wide) {
  return Below(DC).WidenPath(DC, Path, Wide);
}

void TGdiDevice::MoveTo(HDC DC, Integer X, Integer Y) {
  Below(DC).MoveTo(DC, X, Y);
}

BOOL TGdiDevice::LineTo(HDC DC, Integer X, Integer Y) {
  return Below(DC).LineTo(DC, X, Y);
}

BOOL TGdiDevice::Polyline(HDC DC, const POINT* Points, Integer Count) {
  return Below(DC).Polyline(DC, Points, Count);
}

BOOL TGdiDevice::PolylineTo(HDC DC, const POINT* Points, DWORD Count) {
  return Below(DC).PolylineTo(DC, Points, Count);
}

BOOL TGdiDevice::PolyPolyline(HDC DC, const POINT* Points, const DWORD* Counts, DWORD PolyCount) {
  return Below(DC).PolyPolyline(DC, Points, Counts, PolyCount);
}

BOOL TGdiDevice::PolyBezier(HDC DC, const POINT* Points, DWORD Count) {
  return Below(DC).PolyBezier(DC, Points, Count);
}

BOOL TGdiDevice::PolyBezierTo(HDC DC, const POINT* Points, DWORD Count) {
  return Below(DC).PolyBezierTo(DC, Points, Count);
}

BOOL TGdiDevice::FillRect(HDC DC, const RECT& Rect, HBRUSH Brush) {
  return Below(DC).FillRect(DC, Rect, Brush);
}

BOOL TGdiDevice::FrameRect(HDC DC, const RECT& Rect, HBRUSH Brush) {
  return Below(DC).FrameRect(DC, Rect, Brush);
}

BOOL TGdiDevice::InvertRect(HDC DC, const RECT& Rect) {
  return Below(DC).InvertRect(DC, Rect);
}

BOOL TGdiDevice::DrawFocusRect(HDC DC, const RECT& Rect) {
  return Below(DC).DrawFocusRect(DC, Rect);
}

BOOL TGdiDevice::PatBlt(HDC DC, const RECT& Rect, DWORD Rop) {
  return Below(DC).PatBlt(DC, Rect, Rop);
}

BOOL TGdiDevice::FillRgn(HDC DC, HRGN Rgn, HBRUSH Brush) {
  return Below(DC).FillRgn(DC, Rgn, Brush);
}

BOOL TGdiDevice::InvertRgn(HDC DC, HRGN Rgn) {
  return Below(DC).InvertRgn(DC, Rgn);
}

BOOL TGdiDevice::FrameRgn(HDC DC, HRGN Rgn, HBRUSH Brush, Integer Width, Integer Height) {
  return Below(DC).FrameRgn(DC, Rgn, Brush, Width, Height);
}

COLORREF TGdiDevice::SetPixel(HDC DC, Integer X, Integer Y, COLORREF Color) {
  return Below(DC).SetPixel(DC, X, Y, Color);
}

BOOL TGdiDevice::ExtFloodFill(HDC DC, Integer X, Integer Y, COLORREF Color, UINT Type) {
  return Below(DC).ExtFloodFill(DC, X, Y, Color, Type);
}

BOOL TGdiDevice::BitBlt(HDC Dst, Integer X, Integer Y, Integer Width, Integer Height, HDC Src, Integer XSrc,
                        Integer YSrc, DWORD Rop) {
  return Below(Dst).BitBlt(Dst, X, Y, Width, Height, Src, XSrc, YSrc, Rop);
}

BOOL TGdiDevice::StretchBlt(HDC Dst, Integer X, Integer Y, Integer Width, Integer Height, HDC Src,
                            Integer XSrc, Integer YSrc, Integer WidthSrc, Integer HeightSrc, DWORD Rop) {
  return Below(Dst).StretchBlt(Dst, X, Y, Width, Height, Src, XSrc, YSrc, WidthSrc, HeightSrc, Rop);
}

BOOL TGdiDevice::MaskBlt(HDC Dst, Integer X, Integer Y, Integer Width, Integer Height, HDC Src, Integer XSrc,
                         Integer YSrc, HBITMAP Mask, Integer XMask, Integer YMask, DWORD Rop4) {
  return Below(Dst).MaskBlt(Dst, X, Y, Width, Height, Src, XSrc, YSrc, Mask, XMask, YMask, Rop4);
}

BOOL TGdiDevice::TransparentBlt(HDC Dst, Integer X, Integer Y, Integer Width, Integer Height, HDC Src,
                                Integer XSrc, Integer YSrc, Integer WidthSrc, Integer HeightSrc,
                                UINT Transparent) {
  return Below(Dst).TransparentBlt(Dst, X, Y, Width, Height, Src, XSrc, YSrc, WidthSrc, HeightSrc,
                                   Transparent);
}

BOOL TGdiDevice::AlphaBlend(HDC Dst, Integer X, Integer Y, Integer Width, Integer Height, HDC Src,
                            Integer XSrc, Integer YSrc, Integer WidthSrc, Integer HeightSrc,
                            BLENDFUNCTION Blend) {
  return Below(Dst).AlphaBlend(Dst, X, Y, Width, Height, Src, XSrc, YSrc, WidthSrc, HeightSrc, Blend);
}

Integer TGdiDevice::StretchDIBits(HDC DC, Integer XDest, Integer YDest, Integer DestWidth, Integer DestHeight,
                                  Integer XSrc, Integer YSrc, Integer SrcWidth, Integer SrcHeight,
                                  const void* Bits, const BITMAPINFO* Info, UINT Usage, DWORD Rop) {
  return Below(DC).StretchDIBits(DC, XDest, YDest, DestWidth, DestHeight, XSrc, YSrc, SrcWidth, SrcHeight,
                                 Bits, Info, Usage, Rop);
}

Integer TGdiDevice::SetDIBitsToDevice(HDC DC, Integer XDest, Integer YDest, DWORD Width, DWORD Height,
                                      Integer XSrc, Integer YSrc, UINT StartScan, UINT Lines,
                                      const void* Bits, const BITMAPINFO* Info, UINT Usage) {
  return Below(DC).SetDIBitsToDevice(DC, XDest, YDest, Width, Height, XSrc, YSrc, StartScan, Lines, Bits,
                                     Info, Usage);
}

BOOL TGdiDevice::GradientFill(HDC DC, const TRIVERTEX* Vertices, ULONG NumVertices, const void* Mesh,
                              ULONG NumMesh, ULONG Mode) {
  return Below(DC).GradientFill(DC, Vertices, NumVertices, Mesh, NumMesh, Mode);
}

void TGdiDevice::Text(HDC DC, const TTextOutput& Run) {
  Below(DC).Text(DC, Run);
}

BOOL TGdiDevice::Rectangle(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  return Below(DC).Rectangle(DC, Left, Top, Right, Bottom);
}

BOOL TGdiDevice::Ellipse(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  return Below(DC).Ellipse(DC, Left, Top, Right, Bottom);
}

BOOL TGdiDevice::RoundRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom,
                           Integer EllipseWidth, Integer EllipseHeight) {
  return Below(DC).RoundRect(DC, Left, Top, Right, Bottom, EllipseWidth, EllipseHeight);
}

BOOL TGdiDevice::ArcShape(HDC DC, TArcKind Kind, Integer Left, Integer Top, Integer Right, Integer Bottom,
                          Integer XStart, Integer YStart, Integer XEnd, Integer YEnd) {
  return Below(DC).ArcShape(DC, Kind, Left, Top, Right, Bottom, XStart, YStart, XEnd, YEnd);
}

BOOL TGdiDevice::Polygon(HDC DC, const POINT* Points, Integer Count) {
  return Below(DC).Polygon(DC, Points, Count);
}

BOOL TGdiDevice::PolyPolygon(HDC DC, const POINT* Points, const Integer* Counts, Integer PolyCount) {
  return Below(DC).PolyPolygon(DC, Points, Counts, PolyCount);
}

// ---- The DC's stack ----

TGdiDevice& TDeviceContext::DeviceBelow(const TGdiDevice& Device) const {
  const auto At = std::find(FDevices.begin(), FDevices.end(), &Device);
  if (At == FDevices.end() || At == FDevices.begin())
    throw Exception("A graphics device has no device below it in its DC's stack.");
  return **std::prev(At);
}

bool TDeviceContext::HasDevice(const TGdiDevice& Device) const {
  return std::find(FDevices.begin(), FDevices.end(), &Device) != FDevices.end();
}

void TDeviceContext::PushDevice(TGdiDevice& Device) {
  if (HasDevice(Device)) return;
  const auto Above = std::find_if(FDevices.begin(), FDevices.end(),
                                  [&](const TGdiDevice* D) { return D->Layer() > Device.Layer(); });
  FDevices.insert(Above, &Device);
}

void TDeviceContext::PopDevice(const TGdiDevice& Device) {
  const auto At = std::find(FDevices.begin(), FDevices.end(), &Device);
  if (At != FDevices.end() && At != FDevices.begin()) FDevices.erase(At);
}

void FollowPathBracket(HDC DC) {
  std::vector<TGdiDevice*>& Devices = DC->FDevices;
  std::erase_if(Devices, [](const TGdiDevice* D) { return D->Layer() == TGdiDevice::TLayer::Path; });
  const TGdiPath* Path = DC->State.Path.get();
  if (Path && Path->Open && Path->Collector) DC->PushDevice(*Path->Collector);
}
