// Closed shapes: rectangles, ellipses, rounded rectangles, arcs, chords, pies and polygons.
#include <cmath>

#include "platform/gdi/dc/Painting.h"
#include "platform/gdi/raster/RasterDevice.h"
#include "platform/gdi/raster/RasterInternals.h"
#include "platform/system/Exceptions.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

bool Rotated(HDC DC) {
  return DC->HasTransform() && (DC->State.World.eM12 != 0 || DC->State.World.eM21 != 0);
}

// A logical box in surface coordinates, corners put in order. In the advanced graphics mode the
// platform takes shape boxes as including their right and bottom edges.
TRect BoxToSurface(HDC DC, Integer L, Integer T, Integer R, Integer B) {
  const TPoint A = DC->ToSurface({L, T}), C = DC->ToSurface({R, B});
  const Integer Inclusive = DC->State.GraphicsMode == GM_ADVANCED ? 1 : 0;
  return {std::min(A.X, C.X), std::min(A.Y, C.Y), std::max(A.X, C.X) + Inclusive,
          std::max(A.Y, C.Y) + Inclusive};
}

// A box worth drawing: not empty, inside the device space.
bool DrawableBox(const TRect& B) {
  return B.Width() > 0 && B.Height() > 0 && InShapeRange(B.TopLeft()) && InShapeRange(B.BottomRight());
}

// A wide PS_INSIDEFRAME pen stays inside the box: its path moves in by half the width.
TRect InsideFrameBox(const TRect& B, const TPenSetup& Pen) {
  if (!Pen.Wide || !Pen.InsideFrame) return B;
  TRect R{B.Left + Pen.Width / 2, B.Top + Pen.Width / 2, B.Right - (Pen.Width - 1) / 2,
          B.Bottom - (Pen.Width - 1) / 2};
  // A pen wider than the box keeps one pixel of path in its middle.
  if (R.Right <= R.Left) {
    R.Left = B.Left + (B.Width() - 1) / 2;
    R.Right = R.Left + 1;
  }
  if (R.Bottom <= R.Top) {
    R.Top = B.Top + (B.Height() - 1) / 2;
    R.Bottom = R.Top + 1;
  }
  return R;
}

// Rows of a shape worth building: the clip box and a margin for the pen and the outline test. A
// huge pen is placed by the shape's ideal outline (DrawHugePen), not by its rows.
void ShapeRows(HDC DC, const TPenSetup& Pen, Integer& Lo, Integer& Hi) {
  const TRect& C = DC->ClipBox();
  const Integer Margin = (Pen.Wide && !HugePen(DC, Pen) ? Pen.Width : 0) + 2;
  Lo = C.Top - Margin;
  Hi = C.Bottom + Margin;
}

// Rows of an outline worth building: a dashed pen's pattern is counted from the outline's start,
// so its shape is built whole while it fits the window of tracing.
void OutlineRows(HDC DC, const TPenSetup& Pen, const TRect& Box, Integer& Lo, Integer& Hi) {
  if (Pen.Dashed() && WithinRect(Box, TraceWindow(DC, Pen))) {
    Lo = Box.Top, Hi = Box.Bottom;
    return;
  }
  ShapeRows(DC, Pen, Lo, Hi);
}

double AngleOf(double X, double Y, double CX, double CY) {
  return std::atan2(CY - Y, X - CX);
}

// The pen with nothing to draw: the shape's inside as a wide pen leaves it to the brush.
TPenSetup BrushOnly(TPenSetup Pen) {
  Pen.Null = true;
  return Pen;
}

// Pixel-index centre of a box.
double MidX(const TRect& B) {
  return B.Left + (B.Width() - 1) / 2.0;
}
double MidY(const TRect& B) {
  return B.Top + (B.Height() - 1) / 2.0;
}

// The angles of an arc around the pixel-index centre of its box: the start radial's, and how far
// a point lies past it in the DC's arc direction, in [0, 2 pi).
struct TArcSweep {
  double CX, CY;  // the pixel-index centre
  double Start;   // the start radial's angle
  double Span;    // from the start radial to the end one, in (0, 2 pi]
  bool Ccw;
  double Rel(double A) const {
    double D = std::fmod(Ccw ? A - Start : Start - A, 2 * Pi);
    if (D < 0) D += 2 * Pi;
    return D;
  }
};

TArcSweep SweepOf(HDC DC, const TRect& B, TPoint S, TPoint E) {
  TArcSweep A;
  A.CX = MidX(B), A.CY = MidY(B);
  A.Ccw = DC->State.ArcDirection == AD_COUNTERCLOCKWISE;
  // Radials from the centre of the box as given.
  const double BX = B.Left + B.Width() / 2.0 - 0.5, BY = B.Top + B.Height() / 2.0 - 0.5;
  A.Start = std::atan2(BY - S.Y, S.X - BX);
  A.Span = A.Rel(std::atan2(BY - E.Y, E.X - BX));
  if (A.Span <= 1e-9) A.Span = 2 * Pi;
  return A;
}

// The ellipse outline pixels of rows [RowLo, RowHi) inside Window, from the start radial to the
// end radial (both included), in drawing order, each with how far past the start radial it lies.
// The same radial twice gives the whole ellipse.
TChargedVector<std::pair<double, TPoint>> ArcPixels(const TRect& B, const TArcSweep& A, Integer RowLo,
                                                    Integer RowHi, const TRect& Window) {
  const TChargedVector<TPoint> Ring =
      OrderAround(ShapeOutline(EllipseShape(B, RowLo, RowHi), Window), A.CX, A.CY);
  TChargedVector<std::pair<double, TPoint>> Sel;
  for (const TPoint& P : Ring) {
    const double D = A.Rel(AngleOf(P.X, P.Y, A.CX, A.CY));
    if (D <= A.Span + 1e-9 || D >= 2 * Pi - 1e-9) Sel.emplace_back(D >= 2 * Pi - 1e-9 ? 0.0 : D, P);
  }
  std::stable_sort(Sel.begin(), Sel.end(), [](const auto& X, const auto& Y) { return X.first < Y.first; });
  return Sel;
}

TChargedVector<TPoint> PointsOf(const TChargedVector<std::pair<double, TPoint>>& Sel) {
  TChargedVector<TPoint> Out;
  Out.reserve(Sel.size());
  for (const auto& [D, P] : Sel) Out.push_back(P);
  return Out;
}

// The outline pixel an arc starts at (or, Last, ends at): found among the pixels near where the
// ideal ellipse crosses the radial, as the arc's pixels past it lie along the ellipse from there.
TPoint ArcEnd(const TRect& B, const TArcSweep& A, bool Last) {
  const double RX = B.Width() / 2.0, RY = B.Height() / 2.0;
  const double Radial = A.Start + (Last ? (A.Ccw ? A.Span : -A.Span) : 0);
  const double T = std::atan2(RX * std::sin(Radial), RY * std::cos(Radial));
  const TPoint Q{RoundCoord(A.CX + RX * std::cos(T)), RoundCoord(A.CY - RY * std::sin(T))};
  constexpr Integer Near = 8;
  const TRect Around{Q.X - Near, Q.Y - Near, Q.X + Near + 1, Q.Y + Near + 1};
  const TChargedVector<std::pair<double, TPoint>> P =
      ArcPixels(B, A, Around.Top - 1, Around.Bottom + 1, Around);
  if (P.empty()) return Q;
  return Last ? P.back().second : P.front().second;
}

// An arc whose box reaches far past the window W, as a path that is the same inside it: its outline
// pixels there, joined by points of the ideal ellipse outside it, moved onto W's edge, where the
// ellipse turns or crosses W's lines, so that each stretch outside lies on one side of W and runs
// one way. The arc's own end pixels, where they lie outside, are reached from W's edge straight
// out and back: lines from them (a chord, a pie's radials, an ArcTo's line) keep their pixels.
TChargedVector<TPoint> CutArcPath(const TRect& B, const TArcSweep& A, const TRect& W) {
  struct TAt {
    double D;
    TPoint P;
  };
  TChargedVector<TAt> Path;
  for (const auto& [D, P] : ArcPixels(B, A, W.Top - 1, W.Bottom + 1, W)) Path.push_back({D, P});
  const double RX = B.Width() / 2.0, RY = B.Height() / 2.0;
  const auto Inside = [&](double X, double Y) {
    return X > W.Left + 1 && X < W.Right - 2 && Y > W.Top + 1 && Y < W.Bottom - 2;
  };
  const auto OnEdge = [&](double X, double Y) {
    return TPoint{RoundCoord(std::clamp<double>(X, W.Left, W.Right - 1)),
                  RoundCoord(std::clamp<double>(Y, W.Top, W.Bottom - 1))};
  };
  // Points of the ideal ellipse near W's edge or past it; those well inside are the pixels' own.
  const auto Add = [&](double T) {
    const double X = A.CX + RX * std::cos(T), Y = A.CY - RY * std::sin(T);
    const double D = A.Rel(AngleOf(X, Y, A.CX, A.CY));
    if (!Inside(X, Y) && D <= A.Span) Path.push_back({D, OnEdge(X, Y)});
  };
  for (Integer Q = 0; Q < 4; ++Q) Add(Q * Pi / 2);
  for (const double X : {W.Left, W.Right - 1})
    if (const double C = (X - A.CX) / RX; std::fabs(C) <= 1)
      for (const double T : {std::acos(C), -std::acos(C)}) Add(T);
  for (const double Y : {W.Top, W.Bottom - 1})
    if (const double S = (A.CY - Y) / RY; std::fabs(S) <= 1)
      for (const double T : {std::asin(S), Pi - std::asin(S)}) Add(T);
  std::stable_sort(Path.begin(), Path.end(), [](const TAt& X, const TAt& Y) { return X.D < Y.D; });
  TChargedVector<TPoint> Out;
  const TPoint First = ArcEnd(B, A, false), Last = ArcEnd(B, A, true);
  if (!Inside(First.X, First.Y)) Out.insert(Out.end(), {First, OnEdge(First.X, First.Y)});
  for (const TAt& P : Path)
    if (Out.empty() || !(Out.back() == P.P)) Out.push_back(P.P);
  if (!Inside(Last.X, Last.Y)) Out.insert(Out.end(), {OnEdge(Last.X, Last.Y), Last});
  return Out;
}

// The points of the ideal ellipse of the arc's box from its start radial to its end one, in order.
TChargedVector<TPointF> ArcPoints(const TRect& B, const TArcSweep& A) {
  const TChargedVector<TPointF> Whole = EllipsePoints(B);
  TChargedVector<std::pair<double, TPointF>> Sel;
  for (const TPointF& P : Whole)
    if (const double D = A.Rel(AngleOf(P.X - 0.5, P.Y - 0.5, A.CX, A.CY)); D <= A.Span)
      Sel.emplace_back(D, P);
  std::stable_sort(Sel.begin(), Sel.end(), [](const auto& X, const auto& Y) { return X.first < Y.first; });
  TChargedVector<TPointF> Out;
  Out.reserve(Sel.size());
  for (const auto& [D, P] : Sel) Out.push_back(P);
  return Out;
}

// The ideal outline of a rounded rectangle: its corners' quarter ellipses joined by its sides.
TChargedVector<TPointF> RoundRectPoints(const TRect& B, Integer EW, Integer EH) {
  const TRect Corners[4] = {{B.Right - EW, B.Top, B.Right, B.Top + EH},
                            {B.Left, B.Top, B.Left + EW, B.Top + EH},
                            {B.Left, B.Bottom - EH, B.Left + EW, B.Bottom},
                            {B.Right - EW, B.Bottom - EH, B.Right, B.Bottom}};
  TChargedVector<TPointF> Out;
  for (std::size_t Q = 0; Q < 4; ++Q) {
    const TChargedVector<TPointF> E = EllipsePoints(Corners[Q]);
    const std::size_t N = E.size() / 4;
    for (std::size_t I = Q * N; I <= (Q + 1) * N; ++I) Out.push_back(E[I % E.size()]);
  }
  return Out;
}

// Shapes under a rotating or shearing world transform: sampled in logical space, transformed
// point by point, and drawn as polygons (or an open polyline for arcs).
std::vector<TPoint> TransformedOutline(HDC DC, const std::vector<TPointF>& Logical) {
  std::vector<TPoint> Out;
  for (const TPointF& P : Logical) {
    double X, Y;
    DC->ToSurfaceF(P.X, P.Y, X, Y);
    const TPoint Q{RoundCoord(X), RoundCoord(Y)};
    if (Out.empty() || !(Out.back() == Q)) Out.push_back(Q);
  }
  return Out;
}

std::vector<TPointF> LogicalEllipseArc(double L, double T, double R, double B, double A0, double Span) {
  const double CX = (L + R) / 2, CY = (T + B) / 2, RX = std::fabs(R - L) / 2, RY = std::fabs(B - T) / 2;
  const Integer N = static_cast<Integer>(std::clamp((RX + RY) * std::fabs(Span) / 2, 8.0, 8192.0));
  ChargePaint(CurvePointCost * N);
  std::vector<TPointF> Out;
  for (Integer I = 0; I <= N; ++I) {
    const double A = A0 + Span * I / N;
    Out.push_back({CX + RX * std::cos(A), CY - RY * std::sin(A)});
  }
  return Out;
}

}  // namespace

void FillPolygonSurface(HDC DC, std::span<const TPoint> P, std::span<const Integer> Counts, Integer Mode) {
  TBrushPainter Brush(DC, DC->State.Brush);
  if (Brush.IsNull()) return;
  TPolygonScanner Scan(P.data(), Counts.data(), static_cast<Integer>(Counts.size()), Mode);
  const TRect& Box = DC->ClipBox();
  Scan.LimitRows(Box.Top, Box.Bottom);
  while (Scan.NextRow()) {
    const Integer Y = Scan.Row();
    for (const TSpan& S : Scan.Spans())
      ForEachClipSpan(DC, Y, S.Left, S.Right, [&](Integer L, Integer R) { Brush.Span(Y, L, R); });
  }
}

namespace {

// Polygons in surface coordinates: filled by the fill mode, then outlined.
BOOL DrawPolygons(HDC DC, const std::vector<TPoint>& P, const std::vector<Integer>& Counts,
                  bool Fill = true) {
  try {
    if (Fill) FillPolygonSurface(DC, P, Counts, DC->State.PolyFillMode);
  } catch (const Exception&) {
    return FALSE;
  }
  TPenSetup Pen = MakePenSetup(DC);
  std::size_t At = 0;
  for (Integer C : Counts) {
    Pen.RestartDash();
    StrokePolyline(DC, Pen, P.data() + At, static_cast<std::size_t>(C), true);
    At += static_cast<std::size_t>(C);
  }
  return TRUE;
}

// A closed shape under a rotating or shearing transform: its logical outline as one polygon.
BOOL DrawTransformedShape(HDC DC, const std::vector<TPointF>& Logical) {
  const std::vector<TPoint> P = TransformedOutline(DC, Logical);
  return DrawPolygons(DC, P, {static_cast<Integer>(P.size())});
}

BOOL DrawTransformedArc(HDC DC, TArcKind Kind, Integer L, Integer T, Integer R, Integer B, Integer XS,
                        Integer YS, Integer XE, Integer YE) {
  const double CX = (L + R) / 2.0, CY = (T + B) / 2.0;
  const double AS = std::atan2(CY - YS, XS - CX), AE = std::atan2(CY - YE, XE - CX);
  const bool Ccw = DC->State.ArcDirection == AD_COUNTERCLOCKWISE;
  double Span = Ccw ? AE - AS : AS - AE;
  Span = std::fmod(Span, 2 * Pi);
  if (Span <= 1e-12) Span += 2 * Pi;
  std::vector<TPointF> Pts = LogicalEllipseArc(L, T, R, B, AS, Ccw ? Span : -Span);
  if (Kind == TArcKind::Pie) Pts.push_back({CX, CY});
  if (Kind == TArcKind::ArcTo) {
    Pts.insert(Pts.begin(),
               {static_cast<double>(DC->State.CurPos.X), static_cast<double>(DC->State.CurPos.Y)});
    DC->State.CurPos = {LogicalCoord(static_cast<Int64>(std::floor(Pts.back().X + 0.5))),
                        LogicalCoord(static_cast<Int64>(std::floor(Pts.back().Y + 0.5)))};
  }
  if (Kind == TArcKind::Chord || Kind == TArcKind::Pie) return DrawTransformedShape(DC, Pts);
  const std::vector<TPoint> P = TransformedOutline(DC, Pts);
  TPenSetup Pen = MakePenSetup(DC);
  StrokePolyline(DC, Pen, P.data(), P.size(), false);
  return TRUE;
}

// An arc whose box reaches far past the target: traced inside the window only, with its ends and
// the ellipse's turns outside it, so that the work follows the target.
BOOL DrawCutArc(HDC DC, TPenSetup& Pen, TArcKind Kind, const TRect& Box, const TArcSweep& Sweep,
                const TRect& Window) {
  TChargedVector<TPoint> Path = CutArcPath(Box, Sweep, Window);
  if (Path.empty()) return TRUE;
  if (Kind == TArcKind::Chord || Kind == TArcKind::Pie) {
    if (Kind == TArcKind::Pie)
      Path.push_back({static_cast<Integer>(std::floor(MidX(Box) + 0.5)),
                      static_cast<Integer>(std::floor(MidY(Box) + 0.5))});
    DrawClosedShape(DC, Path, true);
    return TRUE;
  }
  if (Kind == TArcKind::ArcTo) {
    const TPoint Line[2] = {DC->ToSurface(DC->State.CurPos), Path.front()};
    StrokePolyline(DC, Pen, Line, 2, false);
    DC->State.CurPos = DC->FromSurface(Path.back());
  }
  // The points on the window's edge are stroked apart, out of the pen's reach of the target.
  StrokePieces(DC, Pen, Path);
  return TRUE;
}

// An arc with a huge pen: a chord's or pie's inside filled from its pixels near the target, the pen
// placed by the ideal arc.
BOOL DrawHugePenArc(HDC DC, const TPenSetup& Pen, TArcKind Kind, const TRect& Box, const TArcSweep& Sweep) {
  const TPoint Centre{static_cast<Integer>(std::floor(MidX(Box) + 0.5)),
                      static_cast<Integer>(std::floor(MidY(Box) + 0.5))};
  if (Kind == TArcKind::Chord || Kind == TArcKind::Pie) {
    const TRect Window = TraceWindow(DC, Pen);
    TChargedVector<TPoint> Path = WithinRect(Box, Window)
                                      ? PointsOf(ArcPixels(Box, Sweep, Box.Top, Box.Bottom, Everywhere))
                                      : CutArcPath(Box, Sweep, Window);
    if (Path.empty()) return TRUE;
    if (Kind == TArcKind::Pie) Path.push_back(Centre);
    DrawClosedShape(DC, Path, true, false);
  }
  TChargedVector<TPointF> Ideal = ArcPoints(Box, Sweep);
  if (Kind == TArcKind::Pie) Ideal.push_back({Centre.X + 0.5, Centre.Y + 0.5});
  if (Kind == TArcKind::ArcTo) {
    const TPoint Cur = DC->ToSurface(DC->State.CurPos);
    Ideal.insert(Ideal.begin(), {Cur.X + 0.5, Cur.Y + 0.5});
    DC->State.CurPos = DC->FromSurface(ArcEnd(Box, Sweep, true));
  }
  DrawHugePen(DC, Pen, Ideal.data(), Ideal.size(), Kind == TArcKind::Chord || Kind == TArcKind::Pie);
  return TRUE;
}

}  // namespace

BOOL TRasterDevice::ArcShape(HDC DC, TArcKind Kind, Integer L, Integer T, Integer R, Integer B, Integer XS,
                             Integer YS, Integer XE, Integer YE) {
  if (Rotated(DC)) return DrawTransformedArc(DC, Kind, L, T, R, B, XS, YS, XE, YE);
  TPenSetup Pen = MakePenSetup(DC);
  const TRect Box = InsideFrameBox(BoxToSurface(DC, L, T, R, B), Pen);
  if (!DrawableBox(Box)) return TRUE;
  const TArcSweep Sweep = SweepOf(DC, Box, DC->ToSurface({XS, YS}), DC->ToSurface({XE, YE}));
  if (HugePen(DC, Pen)) return DrawHugePenArc(DC, Pen, Kind, Box, Sweep);
  const TRect Window = TraceWindow(DC, Pen);
  if (!WithinRect(Box, Window)) return DrawCutArc(DC, Pen, Kind, Box, Sweep, Window);
  Integer RowLo = Box.Top, RowHi = Box.Bottom;
  if (Kind == TArcKind::Arc) OutlineRows(DC, Pen, Box, RowLo, RowHi);
  TChargedVector<TPoint> P = PointsOf(ArcPixels(Box, Sweep, RowLo, RowHi, Everywhere));
  if (P.empty()) return TRUE;
  switch (Kind) {
    case TArcKind::Arc:
      StrokePieces(DC, Pen, P);
      break;
    case TArcKind::ArcTo: {
      const TPoint Cur = DC->ToSurface(DC->State.CurPos);
      const TPoint Line[2] = {Cur, P.front()};
      StrokePolyline(DC, Pen, Line, 2, false);
      StrokePieces(DC, Pen, P);
      DC->State.CurPos = DC->FromSurface(P.back());
      break;
    }
    case TArcKind::Chord:
      DrawClosedShape(DC, P, true);
      break;
    case TArcKind::Pie:
      P.push_back({static_cast<Integer>(std::floor(MidX(Box) + 0.5)),
                   static_cast<Integer>(std::floor(MidY(Box) + 0.5))});
      DrawClosedShape(DC, P, true);
      break;
  }
  return TRUE;
}

void DrawClosedShape(HDC DC, const TChargedVector<TPoint>& Ring, bool FillInterior, bool WithPen) {
  if (Ring.empty()) return;
  TPenSetup Pen = MakePenSetup(DC);
  if (!WithPen) Pen.Null = true;
  const bool Cosmetic = !Pen.Null && !Pen.Wide;
  const TRect Box = DC->ClipBox();
  // The outline's own pixels inside the clip box, by row.
  TChargedVector<TPoint> Pix;
  if (Cosmetic) {
    const std::size_t N = Ring.size();
    if (N == 1) {
      Pix.push_back(Ring[0]);
    } else {
      for (std::size_t I = 0; I < N; ++I) {
        const TLineSteps L(Ring[I], Ring[(I + 1) % N]);
        WalkLine(L, Box, [&](Integer X, Integer Y, Int64) { Pix.push_back({X, Y}); });
      }
    }
    std::sort(Pix.begin(), Pix.end(), [](TPoint A, TPoint B) { return A.Y != B.Y ? A.Y < B.Y : A.X < B.X; });
    Pix.erase(std::unique(Pix.begin(), Pix.end()), Pix.end());
  }
  if (FillInterior && Ring.size() >= 3) {
    TBrushPainter Brush(DC, DC->State.Brush);
    if (!Brush.IsNull()) {
      TChargedVector<TPointF> Poly(Ring.size());
      for (std::size_t I = 0; I < Ring.size(); ++I) Poly[I] = {Ring[I].X + 0.5, Ring[I].Y + 0.5};
      TShapeFiller Filler;
      Filler.AddPolygon(Poly.data(), Poly.size(), true);
      std::size_t K = 0;
      auto Paint = [&](Integer Y, Integer X0, Integer X1) {
        if (X0 < X1) ForEachClipSpan(DC, Y, X0, X1, [&](Integer L, Integer R) { Brush.Span(Y, L, R); });
      };
      Filler.Fill(WINDING, Box, [&](Integer Y, Integer X0, Integer X1) {
        if (!Cosmetic) return Paint(Y, X0, X1);
        while (K < Pix.size() && Pix[K].Y < Y) ++K;
        std::size_t J = K;
        while (J < Pix.size() && Pix[J].Y == Y && Pix[J].X < X0) ++J;
        for (; J < Pix.size() && Pix[J].Y == Y && Pix[J].X < X1; ++J) {
          Paint(Y, X0, Pix[J].X);
          X0 = Pix[J].X + 1;
        }
        Paint(Y, X0, X1);
      });
    }
  }
  if (Pen.Null) return;
  if (!Cosmetic || Pen.Dash.Active()) {
    StrokePolyline(DC, Pen, Ring.data(), Ring.size(), true);
    return;
  }
  for (const TPoint& P : Pix)
    if (InClip(DC, P.X, P.Y)) Pen.Ink.Pixel(P.X, P.Y);
}

BOOL TRasterDevice::Rectangle(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  if (Rotated(DC)) {
    const double L = Left, T = Top, R = Right, B = Bottom;
    return DrawTransformedShape(DC, {{L, T}, {R, T}, {R, B}, {L, B}});
  }
  TPenSetup Pen = MakePenSetup(DC);
  const TRect B = InsideFrameBox(BoxToSurface(DC, Left, Top, Right, Bottom), Pen);
  if (!DrawableBox(B)) return TRUE;
  TBrushPainter Brush(DC, DC->State.Brush);
  if (Pen.Null) {
    FillRectClipped(DC, {B.Left, B.Top, B.Right - 1, B.Bottom - 1}, Brush);
    return TRUE;
  }
  if (Pen.Wide || Pen.Dash.Active()) {
    FillRectClipped(DC, {B.Left, B.Top, B.Right - 1, B.Bottom - 1}, Brush);
    const TPoint Ring[4] = {
        {B.Left, B.Top}, {B.Right - 1, B.Top}, {B.Right - 1, B.Bottom - 1}, {B.Left, B.Bottom - 1}};
    const std::size_t N = B.Width() == 1 && B.Height() == 1 ? 1 : 4;
    if (N == 1) {
      if (InClip(DC, B.Left, B.Top)) Pen.Ink.Pixel(B.Left, B.Top);
    } else {
      StrokePolyline(DC, Pen, Ring, N, true);
    }
    return TRUE;
  }
  FillRectClipped(DC, {B.Left + 1, B.Top + 1, B.Right - 1, B.Bottom - 1}, Brush);
  ForEachFrameRect(B, [&](const TRect& F) { FillRectClipped(DC, F, Pen.Ink); });
  return TRUE;
}

BOOL TRasterDevice::Ellipse(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  if (Rotated(DC)) {
    return DrawTransformedShape(DC, LogicalEllipseArc(Left, Top, Right, Bottom, 0, 2 * Pi));
  }
  TPenSetup Pen = MakePenSetup(DC);
  const TRect B = InsideFrameBox(BoxToSurface(DC, Left, Top, Right, Bottom), Pen);
  if (!DrawableBox(B)) return TRUE;
  // Without a pen the fill is one pixel smaller on the right and bottom.
  const TRect Fill = Pen.Null ? TRect{B.Left, B.Top, B.Right - 1, B.Bottom - 1} : B;
  if (Fill.Width() <= 0 || Fill.Height() <= 0) return TRUE;
  Integer Lo, Hi;
  OutlineRows(DC, Pen, Fill, Lo, Hi);
  if (HugePen(DC, Pen)) {
    TPenSetup NoPen = BrushOnly(Pen);
    DrawRowShape(DC, NoPen, EllipseShape(Fill, Lo, Hi), MidX(Fill), MidY(Fill));
    const TChargedVector<TPointF> Outline = EllipsePoints(Fill);
    DrawHugePen(DC, Pen, Outline.data(), Outline.size(), true);
    return TRUE;
  }
  DrawRowShape(DC, Pen, EllipseShape(Fill, Lo, Hi), MidX(Fill), MidY(Fill));
  return TRUE;
}

BOOL TRasterDevice::RoundRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom,
                              Integer EllipseWidth, Integer EllipseHeight) {
  if (Rotated(DC)) {
    // Corners as quarter ellipses sampled in logical space.
    const double L = std::min(Left, Right), R = std::max(Left, Right), T = std::min(Top, Bottom),
                 B = std::max(Top, Bottom);
    const double EW = std::min<double>(EllipseWidth, R - L), EH = std::min<double>(EllipseHeight, B - T);
    std::vector<TPointF> Pts;
    const double Corners[4][3] = {
        {R - EW, T, 0}, {L, T, Pi / 2}, {L, B - EH, Pi}, {R - EW, B - EH, 1.5 * Pi}};
    for (const auto& C : Corners) {
      const auto Q = LogicalEllipseArc(C[0], C[1], C[0] + EW, C[1] + EH, C[2], Pi / 2);
      Pts.insert(Pts.end(), Q.begin(), Q.end());
    }
    return DrawTransformedShape(DC, Pts);
  }
  TPenSetup Pen = MakePenSetup(DC);
  const TRect B = InsideFrameBox(BoxToSurface(DC, Left, Top, Right, Bottom), Pen);
  if (!DrawableBox(B)) return TRUE;
  Integer EW = EllipseWidth, EH = EllipseHeight;
  if (DC->HasTransform()) {
    EW = RoundCoord(std::fabs(EW * DC->State.World.eM11));
    EH = RoundCoord(std::fabs(EH * DC->State.World.eM22));
  }
  const TRect Fill = Pen.Null ? TRect{B.Left, B.Top, B.Right - 1, B.Bottom - 1} : B;
  if (Fill.Width() <= 0 || Fill.Height() <= 0) return TRUE;
  Integer Lo, Hi;
  OutlineRows(DC, Pen, Fill, Lo, Hi);
  EW = std::clamp(EW, 1, Fill.Width()), EH = std::clamp(EH, 1, Fill.Height());
  if (HugePen(DC, Pen)) {
    TPenSetup NoPen = BrushOnly(Pen);
    DrawRowShape(DC, NoPen, RoundRectShape(Fill, EW, EH, Lo, Hi), MidX(Fill), MidY(Fill));
    const TChargedVector<TPointF> Outline = RoundRectPoints(Fill, EW, EH);
    DrawHugePen(DC, Pen, Outline.data(), Outline.size(), true);
    return TRUE;
  }
  DrawRowShape(DC, Pen, RoundRectShape(Fill, EW, EH, Lo, Hi), MidX(Fill), MidY(Fill));
  return TRUE;
}

BOOL TRasterDevice::Polygon(HDC DC, const POINT* Points, Integer Count) {
  std::vector<TPoint> P(static_cast<std::size_t>(Count));
  for (Integer I = 0; I < Count; ++I) P[static_cast<std::size_t>(I)] = DC->ToSurface(Points[I]);
  return DrawPolygons(DC, P, {Count});
}

BOOL TRasterDevice::PolyPolygon(HDC DC, const POINT* Points, const Integer* Counts, Integer PolyCount) {
  std::size_t Total = 0;
  if (!PolyPolygonCounts(Counts, PolyCount, Total)) return FALSE;
  const std::vector<Integer> C(Counts, Counts + PolyCount);
  std::vector<TPoint> P(Total);
  for (std::size_t I = 0; I < Total; ++I) P[I] = DC->ToSurface(Points[I]);
  return DrawPolygons(DC, P, C);
}
