#pragma once
// The devices a DC draws through. A DC keeps a stack of them: the raster device at the bottom
// draws onto the DC's surface; the path device, pushed by BeginPath and popped by EndPath or
// AbortPath, collects the figures instead; a metafile DC's recording device, on top, writes the
// records. A public drawing call checks its DC, does what belongs to the DC and calls the top
// device once; each device handles the call or hands it on to the device below it.
#include <cstddef>

#include "platform/gdi/dc/DeviceContext.h"

class TFontFace;
struct TGdiPath;
struct TShapedLine;
struct BITMAPINFO;
struct BLENDFUNCTION;
struct TRIVERTEX;

// The elliptic arcs, by how they end: open, on from the current position, closed by a chord or
// by the two radii.
enum class TArcKind : Byte { Arc, ArcTo, Chord, Pie };

// A text output as the text layer laid it out for a device: its characters and their advances,
// and where its pen starts.
struct TTextOutput {
  Integer X = 0, Y = 0;  // as the call gave them
  const char32_t* Chars = nullptr;
  std::size_t Count = 0;
  UINT Align = 0, Options = 0;
  const RECT* Rect = nullptr;         // ETO_CLIPPED and ETO_OPAQUE's rectangle
  const Integer* Advances = nullptr;  // per character
  const Integer* Dy = nullptr;        // per character with ETO_PDY
  Integer Width = 0;                  // the advances' sum
  HFONT Font = nullptr;
  TFontFace* Face = nullptr;
  double OriginX = 0, OriginY = 0;  // the pen's start on the baseline, surface coordinates
  double DirX = 1, DirY = 0;        // the baseline's direction
  // False where the pixels drawn are no picture (a recording's own): the glyphs need no rendering.
  bool GlyphsShown = true;
  // The glyphs in visual order when the text was ordered or shaped (TextShaping.h); the
  // characters and their advances stay as the call gave them, for a recording.
  const TShapedLine* Shaped = nullptr;
};

// The DC's own part of a state change, handed down the stack without a copy: the bottom device
// makes it, and the devices above act before and after it. Returns the call's result.
class TStateChange {
 public:
  template <class F>
  explicit TStateChange(const F& Change)
      : FChange(&Change), FCall([](const void* C) -> Integer { return (*static_cast<const F*>(C))(); }) {}
  Integer operator()() const { return FCall(FChange); }

 private:
  const void* FChange;
  Integer (*FCall)(const void*);
};

class TGdiDevice {
 public:
  // Where a device stands in a stack, the bottom first.
  enum class TLayer : Byte { Raster, Path, Recording };

  virtual ~TGdiDevice() = default;
  virtual TLayer Layer() const = 0;

  // Calls in logical coordinates as the public calls take them, their arguments checked. By
  // default a device hands each call on to the device below it.

  // Changes of the DC's state that a recording must see. Index is the saved state's number, from
  // 1; the clip rectangles are logical, the offset in device units.
  virtual Integer SaveDC(HDC DC, const TStateChange& Change);
  virtual Integer RestoreDC(HDC DC, Integer Index, const TStateChange& Change);
  virtual Integer IntersectClipRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom,
                                    const TStateChange& Change);
  virtual Integer ExcludeClipRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom,
                                  const TStateChange& Change);
  virtual Integer OffsetClip(HDC DC, Integer Dx, Integer Dy, const TStateChange& Change);
  // A clipping region set or combined by Mode (ExtSelectClipRgn): Rgn in device coordinates, null
  // with RGN_COPY for no clipping region. Returns the new clip's complexity.
  virtual Integer SelectClip(HDC DC, HRGN Rgn, Integer Mode, const TStateChange& Change);
  // The closed path's area combined with the clip by Mode (SelectClipPath); the path is used up.
  virtual Integer SelectClipPath(HDC DC, Integer Mode, const TStateChange& Change);

  // The path calls that draw nothing, once the DC found them possible; Change does the path's
  // work.
  enum class TPathCall : Byte { Begin, End, Abort, CloseFigure, Flatten };
  virtual Integer PathCall(HDC DC, TPathCall Call, const TStateChange& Change);
  // A closed path (DevicePath.h) drawn: filled with the brush by the polygon fill mode, stroked
  // with the pen, or both, the fill first. The DC has given the path up already.
  enum class TPathDraw : Byte { Fill, Stroke, StrokeAndFill };
  virtual BOOL DrawPath(HDC DC, const TGdiPath& Path, TPathDraw How);
  // The area the DC's pen paints stroking Path, as closed figures into Wide (empty). The pen is
  // not null.
  virtual BOOL WidenPath(HDC DC, const TGdiPath& Path, TGdiPath& Wide);

  // The current position moves (the DC moves it itself once the stack has seen the move).
  virtual void MoveTo(HDC DC, Integer X, Integer Y);
  // Lines and curves: Polyline's Count at least 2, PolylineTo's at least 1, PolyPolyline's counts
  // each at least 2, PolyBezier's 3n + 1 and PolyBezierTo's 3n.
  virtual BOOL LineTo(HDC DC, Integer X, Integer Y);
  virtual BOOL Polyline(HDC DC, const POINT* Points, Integer Count);
  virtual BOOL PolylineTo(HDC DC, const POINT* Points, DWORD Count);
  virtual BOOL PolyPolyline(HDC DC, const POINT* Points, const DWORD* Counts, DWORD PolyCount);
  virtual BOOL PolyBezier(HDC DC, const POINT* Points, DWORD Count);
  virtual BOOL PolyBezierTo(HDC DC, const POINT* Points, DWORD Count);

  // Fills without a pen, logical rectangles in order and regions in logical coordinates; the
  // brushes as the calls resolved them. PatBlt's operation reads no source.
  virtual BOOL FillRect(HDC DC, const RECT& Rect, HBRUSH Brush);
  virtual BOOL FrameRect(HDC DC, const RECT& Rect, HBRUSH Brush);
  virtual BOOL InvertRect(HDC DC, const RECT& Rect);
  // The dotted frame of the focus, every other pixel inverted.
  virtual BOOL DrawFocusRect(HDC DC, const RECT& Rect);
  virtual BOOL PatBlt(HDC DC, const RECT& Rect, DWORD Rop);
  virtual BOOL FillRgn(HDC DC, HRGN Rgn, HBRUSH Brush);
  virtual BOOL InvertRgn(HDC DC, HRGN Rgn);
  virtual BOOL FrameRgn(HDC DC, HRGN Rgn, HBRUSH Brush, Integer Width, Integer Height);
  // The colour set (as the surface keeps it), or CLR_INVALID.
  virtual COLORREF SetPixel(HDC DC, Integer X, Integer Y, COLORREF Color);
  // Type FLOODFILLBORDER or FLOODFILLSURFACE.
  virtual BOOL ExtFloodFill(HDC DC, Integer X, Integer Y, COLORREF Color, UINT Type);

  // Transfers, rectangles as the calls take them. Src may be a DC of any stack, or null where the
  // operation reads no source.
  virtual BOOL BitBlt(HDC Dst, Integer X, Integer Y, Integer Width, Integer Height, HDC Src, Integer XSrc,
                      Integer YSrc, DWORD Rop);
  virtual BOOL StretchBlt(HDC Dst, Integer X, Integer Y, Integer Width, Integer Height, HDC Src, Integer XSrc,
                          Integer YSrc, Integer WidthSrc, Integer HeightSrc, DWORD Rop);
  // Mask is a monochrome bitmap.
  virtual BOOL MaskBlt(HDC Dst, Integer X, Integer Y, Integer Width, Integer Height, HDC Src, Integer XSrc,
                       Integer YSrc, HBITMAP Mask, Integer XMask, Integer YMask, DWORD Rop4);
  virtual BOOL TransparentBlt(HDC Dst, Integer X, Integer Y, Integer Width, Integer Height, HDC Src,
                              Integer XSrc, Integer YSrc, Integer WidthSrc, Integer HeightSrc,
                              UINT Transparent);
  virtual BOOL AlphaBlend(HDC Dst, Integer X, Integer Y, Integer Width, Integer Height, HDC Src, Integer XSrc,
                          Integer YSrc, Integer WidthSrc, Integer HeightSrc, BLENDFUNCTION Blend);
  // The DIB calls' results are theirs: the rows drawn, 0, or a failure.
  virtual Integer StretchDIBits(HDC DC, Integer XDest, Integer YDest, Integer DestWidth, Integer DestHeight,
                                Integer XSrc, Integer YSrc, Integer SrcWidth, Integer SrcHeight,
                                const void* Bits, const BITMAPINFO* Info, UINT Usage, DWORD Rop);
  virtual Integer SetDIBitsToDevice(HDC DC, Integer XDest, Integer YDest, DWORD Width, DWORD Height,
                                    Integer XSrc, Integer YSrc, UINT StartScan, UINT Lines, const void* Bits,
                                    const BITMAPINFO* Info, UINT Usage);
  // Mode is one of the three; the mesh's indices are still to be checked.
  virtual BOOL GradientFill(HDC DC, const TRIVERTEX* Vertices, ULONG NumVertices, const void* Mesh,
                            ULONG NumMesh, ULONG Mode);

  // Text: the DC moves the current position past it afterwards where its alignment says so.
  virtual void Text(HDC DC, const TTextOutput& Run);

  // Closed shapes.
  virtual BOOL Rectangle(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom);
  virtual BOOL Ellipse(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom);
  virtual BOOL RoundRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom,
                         Integer EllipseWidth, Integer EllipseHeight);
  virtual BOOL ArcShape(HDC DC, TArcKind Kind, Integer Left, Integer Top, Integer Right, Integer Bottom,
                        Integer XStart, Integer YStart, Integer XEnd, Integer YEnd);
  // Count is at least 2.
  virtual BOOL Polygon(HDC DC, const POINT* Points, Integer Count);
  // Counts as the caller gave them, each still to be checked.
  virtual BOOL PolyPolygon(HDC DC, const POINT* Points, const Integer* Counts, Integer PolyCount);

 protected:
  TGdiDevice& Below(HDC DC) const { return DC->DeviceBelow(*this); }
};

// PolyPolygon's counts as the devices that draw or collect them take them: each at least 2, their
// sum into Total.
inline bool PolyPolygonCounts(const Integer* Counts, Integer PolyCount, std::size_t& Total) {
  Total = 0;
  for (Integer I = 0; I < PolyCount; ++I) {
    if (Counts[I] < 2) return false;
    Total += static_cast<std::size_t>(Counts[I]);
  }
  return true;
}

// Puts the path's collecting device (DevicePath.h) on DC's stack while its path is open and takes
// the path layer's device off otherwise: after a bracket opens or closes, and after RestoreDC
// brings back a state with or without an open one.
void FollowPathBracket(HDC DC);
