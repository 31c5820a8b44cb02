// Ellipses and rounded rectangles as one span per row, their outlines and their drawing.
#include <bit>
#include <cmath>

#include "platform/gdi/raster/RasterInternals.h"

namespace {

// A point of a huge pen's outline is measured against the target's middle.
constexpr Int64 HugePenPointCost = 32;
constexpr Int64 HugePenWidth = 1 << 15;

// Row Y of the ellipse through the edges of Box: the pixels whose centres lie inside or on it.
TSpan EllipseRow(const TRect& Box, Integer Y) {
  const double A = Box.Width() / 2.0, B = Box.Height() / 2.0;
  const double CX = Box.Left + A, CY = Box.Top + B;
  const double DY = (Y + 0.5 - CY) / B;
  // The middle row, or the two middle rows of an even height, reach the sides.
  if (2 * static_cast<Int64>(Y) + 1 >= static_cast<Int64>(Box.Top) + Box.Bottom - 1 &&
      2 * static_cast<Int64>(Y) + 1 <= static_cast<Int64>(Box.Top) + Box.Bottom + 1)
    return {Box.Left, Box.Right};
  const double H = A * std::sqrt(std::max(0.0, 1 - DY * DY));
  Integer L = static_cast<Integer>(std::ceil(CX - H - 0.5 - CentreEps));  // FirstPixel, unclamped
  Integer R = static_cast<Integer>(std::floor(CX + H - 0.5 + CentreEps)) + 1;
  if (L >= R) {  // too narrow for a pixel centre: the middle pixel or two
    L = static_cast<Integer>(std::floor(CX - 0.5));
    R = static_cast<Integer>(std::ceil(CX - 0.5)) + 1;
  }
  return {std::max(L, Box.Left), std::min(R, Box.Right)};
}

// Pixels of S row I with a 4-neighbour outside the shape: F(x0, x1) per run, left to right.
template <class F>
void OutlineRuns(const TRowShape& S, std::size_t I, F&& Fn) {
  const TSpan Row = S.Spans[I];
  const bool HasUp = I > 0, HasDown = I + 1 < S.Spans.size();
  if (!HasUp || !HasDown) return Fn(Row.Left, Row.Right);
  const TSpan Up = S.Spans[I - 1], Down = S.Spans[I + 1];
  // The inner part covered above and below.
  const Integer InL = std::max({Up.Left, Down.Left, Row.Left + 1});
  const Integer InR = std::min({Up.Right, Down.Right, Row.Right - 1});
  if (InL >= InR) return Fn(Row.Left, Row.Right);
  Fn(Row.Left, InL);
  Fn(InR, Row.Right);
}

}  // namespace

bool HugePen(HDC DC, const TPenSetup& Pen) {
  const TRect& C = DC->ClipBox();
  // Ordinary drawings never come near: a pen of tens of thousands of pixels is placed by its outline
  // only however small the clip, as a clip box straddling the pen's edge is filled or left whole.
  return !Pen.Null && Pen.Wide &&
         Pen.Width > std::max<Int64>(4 * Int64{std::max(C.Width(), C.Height())} + 64, HugePenWidth);
}

void DrawHugePen(HDC DC, const TPenSetup& Pen, const TPointF* P, std::size_t N, bool Closed) {
  const TRect& C = DC->ClipBox();
  if (Pen.Null || N == 0 || C.Width() <= 0 || C.Height() <= 0) return;
  ChargePaint(HugePenPointCost * static_cast<Int64>(N));
  const double X = (C.Left + C.Right) / 2.0, Y = (C.Top + C.Bottom) / 2.0;
  const bool Flat = !Closed && Pen.EndCap == PS_ENDCAP_FLAT;
  double Nearest = 1e300;
  for (std::size_t I = 0; I < N && !PaintBudgetSpent(); ++I) {
    const TPointF A = P[I], B = I + 1 < N ? P[I + 1] : Closed ? P[0] : A;
    const double DX = B.X - A.X, DY = B.Y - A.Y, Len2 = DX * DX + DY * DY;
    double T = Len2 > 0 ? ((X - A.X) * DX + (Y - A.Y) * DY) / Len2 : 0.0;
    if (Flat && ((I == 0 && T < 0) || (I + 2 == N && T > 1) || N == 1)) continue;
    T = std::clamp(T, 0.0, 1.0);
    Nearest = std::min(Nearest, std::hypot(A.X + T * DX - X, A.Y + T * DY - Y));
  }
  if (Nearest <= Pen.Width / 2.0) FillRectClipped(DC, {C.Left, C.Top, C.Right, C.Bottom}, Pen.Ink);
}

TChargedVector<TPointF> EllipsePoints(const TRect& Box) {
  constexpr Integer N = 4096;
  constexpr double TwoPi = 6.28318530717958647692;
  const double RX = Box.Width() / 2.0, RY = Box.Height() / 2.0, CX = Box.Left + RX, CY = Box.Top + RY;
  ChargePaint(CurvePointCost * N);
  TChargedVector<TPointF> Out(N);
  for (Integer I = 0; I < N; ++I)
    Out[I] = {CX + RX * std::cos(TwoPi * I / N), CY - RY * std::sin(TwoPi * I / N)};
  return Out;
}

TRect TraceWindow(HDC DC, const TPenSetup& Pen) {
  const TRect& C = DC->ClipBox();
  // A join reaches half the width from its corner (a square cap's corner a little more), a mitre
  // up to the miter limit's half widths.
  const double Half = Pen.Width / 2.0 * std::max(Pen.Join == PS_JOIN_MITER ? Pen.MiterLimit : 1.0, 1.5);
  // A huge pen's outline only places it (DrawHugePen): traced near the target.
  const Int64 Reach = Pen.Wide && !HugePen(DC, Pen) ? static_cast<Int64>(Half) + 4 : 4;
  const Int64 Margin = std::max(C.Width(), C.Height()) + Reach;
  const auto Cut = [&](Int64 V) {
    return static_cast<Integer>(std::clamp<Int64>(V, -ShapeCoordLimit, ShapeCoordLimit));
  };
  return {Cut(C.Left - Margin), Cut(C.Top - Margin), Cut(C.Right + Margin), Cut(C.Bottom + Margin)};
}

bool WithinRect(const TRect& Inner, const TRect& Outer) {
  return Inner.Left >= Outer.Left && Inner.Top >= Outer.Top && Inner.Right <= Outer.Right &&
         Inner.Bottom <= Outer.Bottom;
}

TRowShape EllipseShape(const TRect& Box, Integer RowLo, Integer RowHi) {
  TRowShape S;
  S.Top = std::max(Box.Top, RowLo);
  const Integer Bottom = std::min(Box.Bottom, RowHi);
  S.CutAbove = S.Top > Box.Top, S.CutBelow = Bottom < Box.Bottom;
  if (Bottom > S.Top) ChargePaint(RowShapeCost * (Int64{Bottom} - S.Top));
  for (Integer Y = S.Top; Y < Bottom; ++Y) {
    if (PaintBudgetSpent()) return S.CutBelow = true, S;
    S.Spans.push_back(EllipseRow(Box, Y));
  }
  return S;
}

TRowShape RoundRectShape(const TRect& Box, Integer EW, Integer EH, Integer RowLo, Integer RowHi) {
  EW = std::clamp(EW, 1, Box.Width());
  EH = std::clamp(EH, 1, Box.Height());
  const TRect Corner{0, 0, EW, EH};
  TRowShape S;
  S.Top = std::max(Box.Top, RowLo);
  const Integer Bottom = std::min(Box.Bottom, RowHi);
  S.CutAbove = S.Top > Box.Top, S.CutBelow = Bottom < Box.Bottom;
  if (Bottom > S.Top) ChargePaint(RowShapeCost * (Int64{Bottom} - S.Top));
  for (Integer Y = S.Top; Y < Bottom; ++Y) {
    if (PaintBudgetSpent()) return S.CutBelow = true, S;
    const Integer FromTop = Y - Box.Top, FromBottom = Box.Bottom - 1 - Y;
    Integer R;
    if (2 * FromTop < EH - 1)
      R = FromTop;
    else if (2 * FromBottom < EH - 1)
      R = EH - 1 - FromBottom;
    else {
      S.Spans.push_back({Box.Left, Box.Right});
      continue;
    }
    const TSpan E = EllipseRow(Corner, R);
    S.Spans.push_back({Box.Left + E.Left, Box.Right - (EW - E.Right)});
  }
  return S;
}

TChargedVector<TPoint> ShapeOutline(const TRowShape& S, const TRect& Window) {
  TChargedVector<TPoint> Out;
  // A row where the shape was cut off has no neighbour there to tell its outline by: left out.
  const Integer From = std::max(S.Top + S.CutAbove, Window.Top),
                To = std::min(S.Bottom() - S.CutBelow, Window.Bottom);
  for (Integer Y = From; Y < To && !PaintBudgetSpent(); ++Y) {
    OutlineRuns(S, static_cast<std::size_t>(Y - S.Top), [&](Integer X0, Integer X1) {
      X0 = std::max(X0, Window.Left), X1 = std::min(X1, Window.Right);
      if (X0 < X1) ChargePaint(X1 - X0);
      for (Integer X = X0; X < X1; ++X) Out.push_back({X, Y});
    });
  }
  return Out;
}

TChargedVector<TPoint> OrderAround(const TChargedVector<TPoint>& Pixels, double CX, double CY) {
  constexpr double TwoPi = 6.28318530717958647692;
  TChargedVector<std::pair<double, double>> Key(Pixels.size());
  TChargedVector<std::size_t> Index(Pixels.size());
  for (std::size_t I = 0; I < Pixels.size(); ++I) {
    double A = std::atan2(CY - Pixels[I].Y, Pixels[I].X - CX);
    if (A < 0) A += TwoPi;
    Key[I] = {A, std::hypot(Pixels[I].X - CX, Pixels[I].Y - CY)};
    Index[I] = I;
  }
  ChargePaint(static_cast<Int64>(Pixels.size()) * (OutlineOrderCost + std::bit_width(Pixels.size())));
  std::sort(Index.begin(), Index.end(), [&](std::size_t A, std::size_t B) { return Key[A] < Key[B]; });
  TChargedVector<TPoint> Out(Pixels.size());
  for (std::size_t I = 0; I < Index.size(); ++I) Out[I] = Pixels[Index[I]];
  return Out;
}

void DrawRowShape(HDC DC, TPenSetup& Pen, const TRowShape& S, double CX, double CY) {
  const TBrushPainter Brush(DC, DC->State.Brush);
  auto Paint = [&](Integer Y, Integer X0, Integer X1) {
    if (X0 < X1 && !Brush.IsNull())
      ForEachClipSpan(DC, Y, X0, X1, [&](Integer L, Integer R) { Brush.Span(Y, L, R); });
  };
  if (Pen.Null || Pen.Wide) {
    for (std::size_t I = 0; I < S.Spans.size(); ++I)
      Paint(S.Top + static_cast<Integer>(I), S.Spans[I].Left, S.Spans[I].Right);
    if (Pen.Null) return;
  } else {
    // The brush fills between the outline runs of each row.
    for (std::size_t I = 0; I < S.Spans.size(); ++I) {
      const Integer Y = S.Top + static_cast<Integer>(I);
      Integer From = S.Spans[I].Left;
      OutlineRuns(S, I, [&](Integer X0, Integer X1) {
        Paint(Y, From, X0);
        From = X1;
      });
      Paint(Y, From, S.Spans[I].Right);
    }
  }
  // A shape far larger than the target has its outline traced only where the pen can reach it.
  const TChargedVector<TPoint> Outline = ShapeOutline(S, TraceWindow(DC, Pen));
  if (!Pen.Wide && !Pen.Dash.Active()) {
    for (const TPoint& P : Outline)
      if (InClip(DC, P.X, P.Y)) Pen.Ink.Pixel(P.X, P.Y);
    return;
  }
  const TChargedVector<TPoint> Ring = OrderAround(Outline, CX, CY);
  if (Pen.Wide) {
    // Pieces cut off by the rows left out are stroked apart.
    std::size_t Start = 0;
    const std::size_t N = Ring.size();
    std::size_t Cut = N;
    for (std::size_t I = 0; I < N; ++I) {
      const TPoint A = Ring[I], B = Ring[(I + 1) % N];
      if (std::abs(A.X - B.X) > 1 || std::abs(A.Y - B.Y) > 1) {
        Cut = I;
        break;
      }
    }
    if (Cut == N) {
      StrokePolyline(DC, Pen, Ring.data(), N, true);
      return;
    }
    TChargedVector<TPoint> Piece;
    Start = (Cut + 1) % N;
    for (std::size_t K = 0; K < N; ++K) {
      const TPoint P = Ring[(Start + K) % N];
      if (!Piece.empty() && (std::abs(P.X - Piece.back().X) > 1 || std::abs(P.Y - Piece.back().Y) > 1)) {
        StrokePolyline(DC, Pen, Piece.data(), Piece.size(), false);
        Piece.clear();
      }
      Piece.push_back(P);
    }
    if (Piece.size() > 1) StrokePolyline(DC, Pen, Piece.data(), Piece.size(), false);
    return;
  }
  for (std::size_t I = 0; I < Ring.size(); ++I) {
    const TPoint P = Ring[I];
    if (!InClip(DC, P.X, P.Y)) continue;
    if (Pen.Dash.IsOn(static_cast<Int64>(I)))
      Pen.Ink.Pixel(P.X, P.Y);
    else if (Pen.HasGap)
      Pen.Gap.Pixel(P.X, P.Y);
  }
}
