#pragma once
// Pieces the rasterizer files share: the cosmetic line stepper, pens as the rasterizer uses
// them, the float shape filler behind wide pens and transformed shapes, and outline pixel
// sets of closed shapes. Everything takes surface coordinates; "Clipped" routines clip
// against the DC, the others are callers-clip.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/gdi/base/ChargedVector.h"
#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/base/PolygonScan.h"
#include "platform/gdi/dc/DcInternals.h"
#include "platform/gdi/raster/RasterSpans.h"

// ---- Cosmetic lines ----
// A line from A to B lights max(|dx|, |dy|) pixels: the end point is never drawn. Along the
// major axis every step moves one pixel; the minor coordinate is the ideal one rounded to the
// nearest pixel, and an exact tie goes to the smaller minor coordinate whichever way the line
// runs, so a line and its reverse light the same pixels except for their end points. In
// Bresenham terms: with e = 2*dminor*i + dmajor - 1 + bias, pixel i has minor offset
// floor(e / (2*dmajor)), where bias = 1 when the minor coordinate decreases along the line.
struct TLineSteps {
  Integer X0 = 0, Y0 = 0;
  Integer Length = 0;  // pixels drawn
  bool XMajor = true;
  Integer SMaj = 1, SMin = 1;  // directions along the major and minor axes
  Int64 DMaj = 0, DMin = 0;    // absolute deltas
  Int64 C = 0;                 // dmajor - 1 + bias

  TLineSteps(TPoint A, TPoint B);
  // Minor offset of pixel I.
  Int64 MinorAt(Int64 I) const { return DMin == 0 ? 0 : (2 * DMin * I + C) / (2 * DMaj); }
  TPoint PixelAt(Int64 I) const;
  // The range [Lo, Hi) of pixel indices inside R; Lo >= Hi when none.
  void RangeIn(const TRect& R, Int64& Lo, Int64& Hi) const;
  TRect Box() const;  // bounding box of the lit pixels
};

// Calls F(x, y, i) for the pixels of the line inside R, in order.
template <class F>
void WalkLine(const TLineSteps& L, const TRect& R, F&& Fn) {
  Int64 Lo, Hi;
  L.RangeIn(R, Lo, Hi);
  if (Lo >= Hi) return;
  const Int64 Den = 2 * L.DMaj;
  Int64 Num = 2 * L.DMin * Lo + L.C;
  Int64 K = L.DMin == 0 ? 0 : Num / Den;
  Int64 Rem = L.DMin == 0 ? 0 : Num % Den;
  Integer Maj = static_cast<Integer>((L.XMajor ? L.X0 : L.Y0) + L.SMaj * Lo);
  Integer Min = static_cast<Integer>((L.XMajor ? L.Y0 : L.X0) + L.SMin * K);
  for (Int64 I = Lo; I < Hi; ++I) {
    if (L.XMajor)
      Fn(Maj, Min, I);
    else
      Fn(Min, Maj, I);
    Maj += L.SMaj;
    Rem += 2 * L.DMin;
    if (Rem >= Den) {
      Rem -= Den;
      Min += L.SMin;
    }
  }
}

// The on/off pattern of a styled cosmetic pen (the pen's own, shared), continued along a polyline.
struct TDash {
  std::shared_ptr<const TDashPattern> Pattern;  // none for a solid pen
  const std::uint8_t* On = nullptr;             // one entry per pixel of the period
  Int64 Period = 0;
  Integer Pos = 0;
  bool Active() const { return Period > 0; }
  bool IsOn(Int64 Offset) const { return On[static_cast<std::size_t>((Pos + Offset) % Period)]; }
  void Advance(Integer N) {
    if (Active()) Pos = static_cast<Integer>((Pos + static_cast<Int64>(N)) % Period);
  }
};

// The dashes of a wide pen: lengths along the path in surface pixels, on and off in turn,
// continued along a polyline.
struct TDashRuns {
  std::vector<double> Runs;
  double Period = 0;
  double Pos = 0;  // where in the period the path has got to
  bool Active() const { return !Runs.empty(); }
};

// The DC's pen as the rasterizer draws it.
struct TPenSetup {
  bool Null = true;
  bool Wide = false;  // geometric and wider than one pixel: drawn as filled shapes
  Integer Width = 1;
  UINT EndCap = 0;  // PS_ENDCAP_*
  UINT Join = 0;    // PS_JOIN_*
  double MiterLimit = DefaultMiterLimit;
  bool InsideFrame = false;
  TPixelOp Ink;
  TPixelOp Gap;  // the background colour in the gaps of a styled pen (OPAQUE mode)
  bool HasGap = false;
  TDash Dash;
  TDashRuns WideDash;
  bool Dashed() const { return Dash.Active() || WideDash.Active(); }
  // A new figure starts its pattern afresh.
  void RestartDash() { Dash.Pos = 0, WideDash.Pos = 0; }
};
TPenSetup MakePenSetup(HDC DC);
// The pen's width in surface pixels: a geometric width in logical units mapped through the
// DC's transform; one pixel at least.
Integer SurfacePenWidth(HDC DC, const TPenObject& Pen);

// Draws a cosmetic line A..B (end point excluded) with the pen, clipped against the DC, and
// moves the pen's dash position along.
void DrawCosmeticLineClipped(HDC DC, TPoint A, TPoint B, TPenSetup& Pen);

// ---- Float shapes ----

// Flattens one cubic Bezier (surface coordinates) into points after P0, ending exactly at P3,
// charged per point; stretches wholly outside Window are cut to their last point.
// Out is a std::vector or a TChargedVector of TPoint.
template <class TPoints>
void FlattenBezier(TPointF P0, TPointF P1, TPointF P2, TPointF P3, const TRect& Window, TPoints& Out);
// Fills polygons of surface points with the DC's brush by Mode, clipped; throws as
// TPolygonScanner does.
void FillPolygonSurface(HDC DC, std::span<const TPoint> P, std::span<const Integer> Counts, Integer Mode);

// A pixel centre this close to a shape's edge counts as on it, whatever the rounding.
constexpr double CentreEps = 1e-9;
// The first pixel whose centre is at or right of X.
inline Integer FirstPixel(double X) {
  return static_cast<Integer>(std::clamp(std::ceil(X - 0.5 - CentreEps), -2.0e9, 2.0e9));
}

// Fills unions of polygons and discs with the pixel-centre rule (pixel (x, y) is inside when
// (x + 0.5, y + 0.5) is). Coordinates are continuous surface coordinates. Polygons added with
// AddOriented are taken with positive orientation whatever their vertex order, so that WINDING
// fills the union of all shapes.
class TShapeFiller {
 public:
  TShapeFiller() = default;
  // Only the pixels of Area are wanted, and the union is filled (WINDING): a shape wholly
  // outside Area is left out, and once one covers all of it the rest are, so the work follows
  // the shapes that reach the area, not all of them (a wide pen's stroke of a long outline).
  explicit TShapeFiller(const TRect& Area) : FArea(Area), FHasArea(true) {}
  void AddPolygon(const TPointF* P, std::size_t N, bool Oriented);
  // A convex polygon, its points in order either way round.
  void AddConvex(const TPointF* P, std::size_t N);
  void AddDisc(double CX, double CY, double R);
  bool Empty() const { return !FFull && FEdges.empty() && FDiscs.empty(); }
  // True when a shape of this box can change a pixel of the area: it reaches the area and no
  // shape covers all of it yet.
  bool Wanted(double Left, double Top, double Right, double Bottom) const;
  // Calls F(y, x0, x1) for each span, rows top to bottom, limited to Within (and Area).
  template <class F>
  void Fill(Integer FillMode, const TRect& Within, F&& Fn);

 private:
  struct TEdge {
    double X0, Y0, X1, Y1;
    Integer Dir;
  };
  struct TDisc {
    double CX, CY, R;
  };
  static constexpr std::size_t NoEdge = ~std::size_t{0};
  struct TCross {
    double X;
    Integer Dir;
    std::size_t Edge;  // the active edge crossed, or NoEdge for a disc
  };
  // Active-edge bookkeeping: shapes sorted by their tops, those crossing the current row listed.
  void Begin();
  void RowSpans(Integer Y, Integer FillMode, TChargedVector<TSpan>& Out);
  TRect FArea;
  bool FHasArea = false;
  bool FFull = false;  // a shape covers the whole area
  // The shapes kept: a record decides how many, so their memory is charged to the playback.
  TChargedVector<TEdge> FEdges;
  TChargedVector<TDisc> FDiscs;
  TChargedVector<TCross> FCross;
  TChargedVector<std::size_t> FActiveEdges, FActiveDiscs;
  std::size_t FNextEdge = 0, FNextDisc = 0;
  double FTop = 1e300, FBottom = -1e300;
};

template <class F>
void TShapeFiller::Fill(Integer FillMode, const TRect& Within, F&& Fn) {
  if (Empty()) return;
  const TRect Bounds =
      !FHasArea ? Within
                : TRect{std::max(Within.Left, FArea.Left), std::max(Within.Top, FArea.Top),
                        std::min(Within.Right, FArea.Right), std::min(Within.Bottom, FArea.Bottom)};
  if (FFull) {
    for (Integer Y = Bounds.Top; Bounds.Left < Bounds.Right && Y < Bounds.Bottom; ++Y)
      Fn(Y, Bounds.Left, Bounds.Right);
    return;
  }
  Integer Y0 = static_cast<Integer>(std::max<double>(Bounds.Top, std::floor(FTop - 0.5)));
  Integer Y1 = static_cast<Integer>(std::min<double>(Bounds.Bottom, std::ceil(FBottom)));
  Begin();
  TChargedVector<TSpan> Spans;
  // Within a metafile's playback, the rows stop once its budget is spent (PaintBudget.h).
  for (Integer Y = Y0; Y < Y1 && !PaintBudgetSpent(); ++Y) {
    RowSpans(Y, FillMode, Spans);
    for (const TSpan& S : Spans) {
      const Integer L = std::max(S.Left, Bounds.Left), R = std::min(S.Right, Bounds.Right);
      if (L < R) Fn(Y, L, R);
    }
  }
}

// Wide pens: adds the stroke of a polyline (Closed: back to its first point) to Filler, with
// the pen's caps and joins: a miter join longer than MiterLimit times the width is bevelled.
// Points are pixel coordinates (the stroke is centred on pixel centres).
void AddWideStroke(TShapeFiller& Filler, const TPointF* P, std::size_t N, bool Closed, double Width,
                   UINT EndCap, UINT Join, double MiterLimit = DefaultMiterLimit);
void AddWideStroke(TShapeFiller& Filler, const TPoint* P, std::size_t N, bool Closed, double Width,
                   UINT EndCap, UINT Join, double MiterLimit = DefaultMiterLimit);

// Adds the stroke of a polyline with the pen to Filler: its dashes when it is dashed, each with
// the pen's caps and its joins, the pattern continued from the pen's position. Only the dashes
// that can reach Area are worked out.
void AddPenStroke(TShapeFiller& Filler, const TRect& Area, const TPointF* P, std::size_t N, bool Closed,
                  TPenSetup& Pen);

// Fills the filler's union with Op, clipped against the DC.
void FillShapeClipped(HDC DC, TShapeFiller& Filler, Integer FillMode, const TPixelOp& Op);
void FillShapeClipped(HDC DC, TShapeFiller& Filler, Integer FillMode, const TBrushPainter& Brush);

// Draws a polyline with the DC's pen: cosmetic (end point excluded per segment, dash continued)
// or wide. Points in surface coordinates.
void StrokePolyline(HDC DC, TPenSetup& Pen, const TPoint* P, std::size_t N, bool Closed);
// Strokes a chain of outline pixels as open polylines, split where consecutive pixels are not
// neighbours (pieces of a shape cut at the rows left out).
void StrokePieces(HDC DC, TPenSetup& Pen, const TChargedVector<TPoint>& P);

// ---- Closed outlines of shapes ----
// A closed outline through pixel positions, drawn with the pen and filled with the brush: the
// brush fills the pixels whose centres lie inside the outline polygon taken through pixel
// centres, minus the outline's own pixels when a pen draws them; then the pen draws the outline
// (cosmetic: each pixel once; wide: stroked along it, round joins).
void DrawClosedShape(HDC DC, const TChargedVector<TPoint>& Outline, bool FillInterior, bool WithPen = true);

// Shapes given by one span of pixels per row (ellipses and rounded rectangles). Such a shape's
// outline is its pixels with a 4-neighbour outside it: a closed 8-connected curve, so a 4-connected
// fill started inside never leaks out. Spans[i] is row Top + i, [Left, Right) and never empty.
struct TRowShape {
  Integer Top = 0;
  TChargedVector<TSpan> Spans;
  // Rows of the shape left out above or below: the first or last row built is not its edge.
  bool CutAbove = false, CutBelow = false;
  Integer Bottom() const { return Top + static_cast<Integer>(Spans.size()); }
};
// The pixels whose centres lie inside or on the ellipse through the box edges; the middle row (or
// two rows) reaches the box sides and a row too narrow for a pixel centre keeps its middle
// pixel (or two), so the shape touches all four sides of the box.
// Only rows in [RowLo, RowHi) are built (the clip box with a margin).
TRowShape EllipseShape(const TRect& Box, Integer RowLo, Integer RowHi);
// The box with its corners cut by the quarters of the ellipse EW x EH (clamped to the box).
TRowShape RoundRectShape(const TRect& Box, Integer EW, Integer EH, Integer RowLo, Integer RowHi);
// The outline pixels inside Window, by row then column.
constexpr TRect Everywhere{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
TChargedVector<TPoint> ShapeOutline(const TRowShape& Shape, const TRect& Window = Everywhere);
// A wide pen more than four times as wide as the target's larger side, and tens of thousands of
// pixels wide: where its outline passes
// within half its width of the target's middle it covers the target, elsewhere it misses it. Its
// outline is not traced pixel by pixel (a pen of 2^31 units along a huge shape would trace every
// row of the shape and millions of outline points, all of which reach the target).
bool HugePen(HDC DC, const TPenSetup& Pen);
// A huge pen along Outline (surface coordinates; Closed: back to its first point): the target
// filled with its ink, or left, as above.
// Past an open outline's ends only a flat cap's pen misses what lies beyond them.
void DrawHugePen(HDC DC, const TPenSetup& Pen, const TPointF* Outline, std::size_t N, bool Closed);
// Points of the ellipse through the edges of Box, counter-clockwise on screen from angle 0,
// enough to place a huge pen by.
TChargedVector<TPointF> EllipsePoints(const TRect& Box);
// Where an outline is worth tracing: the clip box, as much again as it is large on each side, and
// the pen's reach. Shapes inside it are traced whole; larger ones only inside it, so that their
// work follows the target, not their size.
TRect TraceWindow(HDC DC, const TPenSetup& Pen);
bool WithinRect(const TRect& Inner, const TRect& Outer);
// Outline pixels in order around (CX, CY), counter-clockwise on screen starting at angle 0.
TChargedVector<TPoint> OrderAround(const TChargedVector<TPoint>& Pixels, double CX, double CY);
// Fills the shape with the brush and draws its outline with the pen (a cosmetic pen draws the
// outline pixels, a wide pen strokes along them); the brush leaves the outline to the pen.
void DrawRowShape(HDC DC, TPenSetup& Pen, const TRowShape& Shape, double CX, double CY);
