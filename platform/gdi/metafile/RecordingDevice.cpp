// The drawing calls as the recording device writes them.
#include "platform/gdi/metafile/RecordingDevice.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/dc/Blit.h"
#include "platform/gdi/dc/DcInternals.h"
#include "platform/gdi/metafile/EnhMetaFileRecord.h"
#include "platform/gdi/objects/Dib.h"
#include "platform/gdi/objects/GdiObjects.h"
#include "platform/gdi/raster/RasterSpans.h"

namespace {

DWORD RecordOf(TArcKind Kind) {
  switch (Kind) {
    case TArcKind::Arc:
      return EMR_ARC;
    case TArcKind::ArcTo:
      return EMR_ARCTO;
    case TArcKind::Chord:
      return EMR_CHORD;
    case TArcKind::Pie:
      break;
  }
  return EMR_PIE;
}

DWORD RecordOf(TGdiDevice::TPathCall Call) {
  using enum TGdiDevice::TPathCall;
  switch (Call) {
    case Begin:
      return EMR_BEGINPATH;
    case End:
      return EMR_ENDPATH;
    case Abort:
      return EMR_ABORTPATH;
    case CloseFigure:
      return EMR_CLOSEFIGURE;
    case Flatten:
      break;
  }
  return EMR_FLATTENPATH;
}

DWORD RecordOf(TGdiDevice::TPathDraw How) {
  switch (How) {
    case TGdiDevice::TPathDraw::Fill:
      return EMR_FILLPATH;
    case TGdiDevice::TPathDraw::Stroke:
      return EMR_STROKEPATH;
    case TGdiDevice::TPathDraw::StrokeAndFill:
      break;
  }
  return EMR_STROKEANDFILLPATH;
}

}  // namespace

TGdiDevice& RecordingDevice() {
  static TRecordingDevice Device;
  return Device;
}

// A save or restore is a record of its own: after a restore, playback has the state it saved.
Integer TRecordingDevice::SaveDC(HDC DC, const TStateChange& Change) {
  EmfRecordSaveDC(DC);
  return Below(DC).SaveDC(DC, Change);
}

Integer TRecordingDevice::RestoreDC(HDC DC, Integer Index, const TStateChange& Change) {
  EmfRecordRestoreDC(DC, Index);
  return Below(DC).RestoreDC(DC, Index, Change);
}

// A clip change is recorded as it passes, as the record of its call, written before the clip
// changes: playback combines as the call did, with its own clip, and makes a path's area from
// its own path, at its own resolution.
Integer TRecordingDevice::IntersectClipRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom,
                                            const TStateChange& Change) {
  EmfRecordClipRect(DC, EMR_INTERSECTCLIPRECT, Left, Top, Right, Bottom);
  return Below(DC).IntersectClipRect(DC, Left, Top, Right, Bottom, Change);
}

Integer TRecordingDevice::ExcludeClipRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom,
                                          const TStateChange& Change) {
  EmfRecordClipRect(DC, EMR_EXCLUDECLIPRECT, Left, Top, Right, Bottom);
  return Below(DC).ExcludeClipRect(DC, Left, Top, Right, Bottom, Change);
}

Integer TRecordingDevice::OffsetClip(HDC DC, Integer Dx, Integer Dy, const TStateChange& Change) {
  EmfRecordClipOffset(DC, Dx, Dy);
  return Below(DC).OffsetClip(DC, Dx, Dy, Change);
}

Integer TRecordingDevice::SelectClip(HDC DC, HRGN Rgn, Integer Mode, const TStateChange& Change) {
  EmfRecordClipRegion(DC, Rgn, Mode);
  return Below(DC).SelectClip(DC, Rgn, Mode, Change);
}

Integer TRecordingDevice::SelectClipPath(HDC DC, Integer Mode, const TStateChange& Change) {
  EmfRecordClipPath(DC, Mode);
  return Below(DC).SelectClipPath(DC, Mode, Change);
}

// The path calls are records of their own; the figures between are the drawing calls' records.
Integer TRecordingDevice::PathCall(HDC DC, TPathCall Call, const TStateChange& Change) {
  EmfRecordPathCall(DC, RecordOf(Call));
  return Below(DC).PathCall(DC, Call, Change);
}

// The path drawn and widened go on down the stack after their records: the DC's own pixel and
// path follow them.
BOOL TRecordingDevice::DrawPath(HDC DC, const TGdiPath& Path, TPathDraw How) {
  EmfRecordPathCall(DC, RecordOf(How));
  return Below(DC).DrawPath(DC, Path, How);
}

BOOL TRecordingDevice::WidenPath(HDC DC, const TGdiPath& Path, TGdiPath& Wide) {
  EmfRecordPathCall(DC, EMR_WIDENPATH);
  return Below(DC).WidenPath(DC, Path, Wide);
}

// Lines and curves go on down the stack after their records: the current position they leave,
// and a path's figures, are the DC's.
void TRecordingDevice::MoveTo(HDC DC, Integer X, Integer Y) {
  EmfRecordMoveTo(DC, X, Y);
  Below(DC).MoveTo(DC, X, Y);
}

BOOL TRecordingDevice::LineTo(HDC DC, Integer X, Integer Y) {
  EmfRecordLineTo(DC, X, Y);
  return Below(DC).LineTo(DC, X, Y);
}

BOOL TRecordingDevice::Polyline(HDC DC, const POINT* Points, Integer Count) {
  EmfRecordPoints(DC, EMR_POLYLINE, Points, static_cast<DWORD>(Count));
  return Below(DC).Polyline(DC, Points, Count);
}

BOOL TRecordingDevice::PolylineTo(HDC DC, const POINT* Points, DWORD Count) {
  EmfRecordPoints(DC, EMR_POLYLINETO, Points, Count);
  return Below(DC).PolylineTo(DC, Points, Count);
}

BOOL TRecordingDevice::PolyPolyline(HDC DC, const POINT* Points, const DWORD* Counts, DWORD PolyCount) {
  EmfRecordPolyPoints(DC, EMR_POLYPOLYLINE, Points, Counts, PolyCount);
  return Below(DC).PolyPolyline(DC, Points, Counts, PolyCount);
}

BOOL TRecordingDevice::PolyBezier(HDC DC, const POINT* Points, DWORD Count) {
  EmfRecordPoints(DC, EMR_POLYBEZIER, Points, Count);
  return Below(DC).PolyBezier(DC, Points, Count);
}

BOOL TRecordingDevice::PolyBezierTo(HDC DC, const POINT* Points, DWORD Count) {
  EmfRecordPoints(DC, EMR_POLYBEZIERTO, Points, Count);
  return Below(DC).PolyBezierTo(DC, Points, Count);
}

namespace {

// A pattern of white where x + y is even, black elsewhere: inverted through it, every other pixel
// changes, as the focus frame's dots do. Made once, outside any playback's budget, and kept with
// its bitmap for the process.
HBRUSH FocusFrameBrush() {
  static const HBRUSH Brush = [] {
    const TPaintBudgetPause Outside;
    BITMAPINFO Info{};
    Info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    Info.bmiHeader.biWidth = 2;
    Info.bmiHeader.biHeight = -2;
    Info.bmiHeader.biPlanes = 1;
    Info.bmiHeader.biBitCount = 32;
    void* Bits = nullptr;
    HBITMAP Section = CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
    const DWORD Checker[4] = {0xFFFFFF, 0, 0, 0xFFFFFF};
    std::copy(std::begin(Checker), std::end(Checker), static_cast<DWORD*>(Bits));
    return CreateDibPatternBrush(Section);
  }();
  return Brush;
}

}  // namespace

// Fills go on down the stack after their records.
BOOL TRecordingDevice::FillRect(HDC DC, const RECT& Rect, HBRUSH Brush) {
  EmfRecordPatBlt(DC, Rect, PATCOPY, Brush);
  return Below(DC).FillRect(DC, Rect, Brush);
}

BOOL TRecordingDevice::FrameRect(HDC DC, const RECT& Rect, HBRUSH Brush) {
  ForEachFrameRect(Rect, [&](const TRect& R) { EmfRecordPatBlt(DC, R, PATCOPY, Brush); });
  return Below(DC).FrameRect(DC, Rect, Brush);
}

BOOL TRecordingDevice::InvertRect(HDC DC, const RECT& Rect) {
  EmfRecordPatBlt(DC, Rect, DSTINVERT, nullptr);
  return Below(DC).InvertRect(DC, Rect);
}

BOOL TRecordingDevice::DrawFocusRect(HDC DC, const RECT& Rect) {
  // The sides are inverted through a checkerboard of white and black, which a player draws as the
  // dotted frame whatever the colours of its DC.
  ForEachFrameRect(Rect, [&](const TRect& R) { EmfRecordPatBlt(DC, R, PATINVERT, FocusFrameBrush()); });
  return Below(DC).DrawFocusRect(DC, Rect);
}

BOOL TRecordingDevice::PatBlt(HDC DC, const RECT& Rect, DWORD Rop) {
  EmfRecordPatBlt(DC, Rect, Rop, nullptr);
  return Below(DC).PatBlt(DC, Rect, Rop);
}

BOOL TRecordingDevice::FillRgn(HDC DC, HRGN Rgn, HBRUSH Brush) {
  EmfRecordRegion(DC, EMR_FILLRGN, Rgn, Brush, 0, 0);
  return Below(DC).FillRgn(DC, Rgn, Brush);
}

BOOL TRecordingDevice::InvertRgn(HDC DC, HRGN Rgn) {
  EmfRecordRegion(DC, EMR_INVERTRGN, Rgn, nullptr, 0, 0);
  return Below(DC).InvertRgn(DC, Rgn);
}

BOOL TRecordingDevice::FrameRgn(HDC DC, HRGN Rgn, HBRUSH Brush, Integer Width, Integer Height) {
  EmfRecordRegion(DC, EMR_FRAMERGN, Rgn, Brush, Width, Height);
  return Below(DC).FrameRgn(DC, Rgn, Brush, Width, Height);
}

// A pixel and a flood fill are records only: what a flood fill covers depends on pixels the
// recording does not have.
COLORREF TRecordingDevice::SetPixel(HDC DC, Integer X, Integer Y, COLORREF Color) {
  EmfRecordPixel(DC, X, Y, Color);
  return Color;
}

BOOL TRecordingDevice::ExtFloodFill(HDC DC, Integer X, Integer Y, COLORREF Color, UINT Type) {
  EmfRecordFloodFill(DC, X, Y, Color, Type);
  return TRUE;
}

// Transfers go on down the stack after their records, but for the DIB calls: their records hold
// the bits, and the DC's pixel is no part of the picture.
BOOL TRecordingDevice::BitBlt(HDC Dst, Integer X, Integer Y, Integer Width, Integer Height, HDC Src,
                              Integer XSrc, Integer YSrc, DWORD Rop) {
  EmfRecordBlt(Dst, EMR_BITBLT, X, Y, Width, Height, Src, XSrc, YSrc, Width, Height, Rop);
  return Below(Dst).BitBlt(Dst, X, Y, Width, Height, Src, XSrc, YSrc, Rop);
}

BOOL TRecordingDevice::StretchBlt(HDC Dst, Integer X, Integer Y, Integer Width, Integer Height, HDC Src,
                                  Integer XSrc, Integer YSrc, Integer WidthSrc, Integer HeightSrc,
                                  DWORD Rop) {
  EmfRecordBlt(Dst, EMR_STRETCHBLT, X, Y, Width, Height, Src, XSrc, YSrc, WidthSrc, HeightSrc, Rop);
  return Below(Dst).StretchBlt(Dst, X, Y, Width, Height, Src, XSrc, YSrc, WidthSrc, HeightSrc, Rop);
}

BOOL TRecordingDevice::TransparentBlt(HDC Dst, Integer X, Integer Y, Integer Width, Integer Height, HDC Src,
                                      Integer XSrc, Integer YSrc, Integer WidthSrc, Integer HeightSrc,
                                      UINT Transparent) {
  EmfRecordBlt(Dst, EMR_TRANSPARENTBLT, X, Y, Width, Height, Src, XSrc, YSrc, WidthSrc, HeightSrc,
               Transparent);
  return Below(Dst).TransparentBlt(Dst, X, Y, Width, Height, Src, XSrc, YSrc, WidthSrc, HeightSrc,
                                   Transparent);
}

BOOL TRecordingDevice::AlphaBlend(HDC Dst, Integer X, Integer Y, Integer Width, Integer Height, HDC Src,
                                  Integer XSrc, Integer YSrc, Integer WidthSrc, Integer HeightSrc,
                                  BLENDFUNCTION Blend) {
  EmfRecordBlt(Dst, EMR_ALPHABLEND, X, Y, Width, Height, Src, XSrc, YSrc, WidthSrc, HeightSrc,
               Blend.BlendOp | (Blend.BlendFlags << 8) | (Blend.SourceConstantAlpha << 16) |
                   (static_cast<DWORD>(Blend.AlphaFormat) << 24));
  return Below(Dst).AlphaBlend(Dst, X, Y, Width, Height, Src, XSrc, YSrc, WidthSrc, HeightSrc, Blend);
}

Integer TRecordingDevice::StretchDIBits(HDC DC, Integer XDest, Integer YDest, Integer DestWidth,
                                        Integer DestHeight, Integer XSrc, Integer YSrc, Integer SrcWidth,
                                        Integer SrcHeight, const void* Bits, const BITMAPINFO* Info,
                                        UINT Usage, DWORD Rop) {
  return EmfRecordStretchDIBits(DC, XDest, YDest, DestWidth, DestHeight, XSrc, YSrc, SrcWidth, SrcHeight,
                                Bits, Info, Usage, Rop)
             ? std::abs(SrcHeight)
             : BlitFailed();
}

Integer TRecordingDevice::SetDIBitsToDevice(HDC DC, Integer XDest, Integer YDest, DWORD Width, DWORD Height,
                                            Integer XSrc, Integer YSrc, UINT StartScan, UINT Lines,
                                            const void* Bits, const BITMAPINFO* Info, UINT Usage) {
  if (!EmfRecordSetDIBitsToDevice(DC, XDest, YDest, Width, Height, XSrc, YSrc, StartScan, Lines, Bits, Info,
                                  Usage))
    return BlitFailed();
  return static_cast<Integer>(std::min<UINT>(Lines, static_cast<UINT>(std::abs(Info->bmiHeader.biHeight))));
}

BOOL TRecordingDevice::GradientFill(HDC DC, const TRIVERTEX* Vertices, ULONG NumVertices, const void* Mesh,
                                    ULONG NumMesh, ULONG Mode) {
  EmfRecordGradientFill(DC, Vertices, NumVertices, Mesh, NumMesh, Mode);
  return Below(DC).GradientFill(DC, Vertices, NumVertices, Mesh, NumMesh, Mode);
}

// The record holds the text; the DC's own pixel takes the rest (the opaque boxes and lines), with
// no glyph rendered for it.
void TRecordingDevice::Text(HDC DC, const TTextOutput& Run) {
  EmfRecordText(DC, Run.X, Run.Y, Run.Chars, Run.Count, Run.Align, Run.Options, Run.Rect, Run.Advances,
                Run.Dy);
  TTextOutput Unseen = Run;
  Unseen.GlyphsShown = false;
  Below(DC).Text(DC, Unseen);
}

// A recording needs no pixels of the shapes (a file's records can ask for shapes of any size).
BOOL TRecordingDevice::Rectangle(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  EmfRecordBox(DC, EMR_RECTANGLE, Left, Top, Right, Bottom);
  return TRUE;
}

BOOL TRecordingDevice::Ellipse(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  EmfRecordBox(DC, EMR_ELLIPSE, Left, Top, Right, Bottom);
  return TRUE;
}

BOOL TRecordingDevice::RoundRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom,
                                 Integer EllipseWidth, Integer EllipseHeight) {
  EmfRecordRoundRect(DC, Left, Top, Right, Bottom, EllipseWidth, EllipseHeight);
  return TRUE;
}

// Only ArcTo is drawn for, for the current position it leaves.
BOOL TRecordingDevice::ArcShape(HDC DC, TArcKind Kind, Integer Left, Integer Top, Integer Right,
                                Integer Bottom, Integer XStart, Integer YStart, Integer XEnd, Integer YEnd) {
  EmfRecordArc(DC, RecordOf(Kind), Left, Top, Right, Bottom, XStart, YStart, XEnd, YEnd);
  if (Kind != TArcKind::ArcTo) return TRUE;
  return Below(DC).ArcShape(DC, Kind, Left, Top, Right, Bottom, XStart, YStart, XEnd, YEnd);
}

BOOL TRecordingDevice::Polygon(HDC DC, const POINT* Points, Integer Count) {
  EmfRecordPoints(DC, EMR_POLYGON, Points, static_cast<DWORD>(Count));
  return TRUE;
}

// The record comes first, whatever the counts: the devices below refuse counts under 2.
BOOL TRecordingDevice::PolyPolygon(HDC DC, const POINT* Points, const Integer* Counts, Integer PolyCount) {
  const std::vector<DWORD> N(Counts, Counts + PolyCount);
  EmfRecordPolyPoints(DC, EMR_POLYPOLYGON, Points, N.data(), static_cast<DWORD>(PolyCount));
  return Below(DC).PolyPolygon(DC, Points, Counts, PolyCount);
}
