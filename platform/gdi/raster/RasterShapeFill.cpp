// Float shapes: the union of polygons and discs sampled at pixel centres, and the stroke of
// wide pens built from them.
#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/base/PathCosts.h"
#include "platform/gdi/raster/RasterInternals.h"

bool TShapeFiller::Wanted(double Left, double Top, double Right, double Bottom) const {
  if (!FHasArea) return true;
  // A closed outline changes the winding of no point outside its box; a pixel of margin keeps
  // the centre rule's rounding out of the question.
  return !FFull && Right >= FArea.Left - 1 && Left <= FArea.Right + 1 && Bottom >= FArea.Top - 1 &&
         Top <= FArea.Bottom + 1;
}

void TShapeFiller::AddPolygon(const TPointF* P, std::size_t N, bool Oriented) {
  if (N < 3) return;
  if (FHasArea) {
    double L = P[0].X, T = P[0].Y, R = L, B = T;
    for (std::size_t I = 1; I < N; ++I)
      L = std::min(L, P[I].X), T = std::min(T, P[I].Y), R = std::max(R, P[I].X), B = std::max(B, P[I].Y);
    if (!Wanted(L, T, R, B)) return;
  }
  Integer Flip = 1;
  if (Oriented) {
    double Area = 0;
    for (std::size_t I = 0; I < N; ++I) {
      const TPointF& A = P[I];
      const TPointF& B = P[(I + 1) % N];
      Area += A.X * B.Y - B.X * A.Y;
    }
    // Negative area (y down): edges going down lie on the left, so the inside winds +1.
    if (Area > 0) Flip = -1;
  }
  for (std::size_t I = 0; I < N; ++I) {
    const TPointF& A = P[I];
    const TPointF& B = P[(I + 1) % N];
    if (A.Y == B.Y) continue;
    if (!std::isfinite(A.X) || !std::isfinite(A.Y) || !std::isfinite(B.X) || !std::isfinite(B.Y)) continue;
    if (A.Y < B.Y)
      FEdges.push_back({A.X, A.Y, B.X, B.Y, Flip});
    else
      FEdges.push_back({B.X, B.Y, A.X, A.Y, -Flip});
    FTop = std::min(FTop, std::min(A.Y, B.Y));
    FBottom = std::max(FBottom, std::max(A.Y, B.Y));
  }
}

void TShapeFiller::AddConvex(const TPointF* P, std::size_t N) {
  if (FHasArea && !FFull && N >= 3 && FArea.Left < FArea.Right && FArea.Top < FArea.Bottom) {
    // The area's corner centres against every edge, a pixel of margin either way: inside every
    // edge, the polygon covers the area; outside one, it misses the area however large its box
    // (a slab of a wide pen across the picture's corner).
    double Turn = 0;
    for (std::size_t I = 0; I < N; ++I) {
      const TPointF& A = P[I];
      const TPointF& B = P[(I + 1) % N];
      Turn += A.X * B.Y - B.X * A.Y;
    }
    const double Inward = Turn > 0 ? 1 : Turn < 0 ? -1 : 0;  // the sign of the inside of an edge
    const double Xs[2] = {FArea.Left + 0.5, FArea.Right - 0.5}, Ys[2] = {FArea.Top + 0.5, FArea.Bottom - 0.5};
    bool Covers = Inward != 0;
    for (std::size_t I = 0; Inward != 0 && I < N; ++I) {
      const TPointF& A = P[I];
      const TPointF& B = P[(I + 1) % N];
      const double Len = std::hypot(B.X - A.X, B.Y - A.Y);
      if (!(Len > 0)) continue;
      bool AllOut = true;
      for (const double X : Xs)
        for (const double Y : Ys) {
          const double D = Inward * ((B.X - A.X) * (Y - A.Y) - (B.Y - A.Y) * (X - A.X)) / Len;
          if (D < 1) Covers = false;
          if (D > -1) AllOut = false;
        }
      if (AllOut) return;
    }
    if (Covers) {
      FFull = true;
      return;
    }
  }
  AddPolygon(P, N, true);
}

void TShapeFiller::AddDisc(double CX, double CY, double R) {
  if (!(R > 0) || !std::isfinite(CX) || !std::isfinite(CY)) return;
  if (!Wanted(CX - R, CY - R, CX + R, CY + R)) return;
  if (FHasArea && FArea.Left < FArea.Right && FArea.Top < FArea.Bottom) {
    const double DX = std::max(std::fabs(FArea.Left + 0.5 - CX), std::fabs(FArea.Right - 0.5 - CX));
    const double DY = std::max(std::fabs(FArea.Top + 0.5 - CY), std::fabs(FArea.Bottom - 0.5 - CY));
    if (std::hypot(DX, DY) <= R - 1) {
      FFull = true;
      return;
    }
  }
  FDiscs.push_back({CX, CY, R});
  FTop = std::min(FTop, CY - R);
  FBottom = std::max(FBottom, CY + R);
}

void TShapeFiller::Begin() {
  ChargePaint(ScanSortCost * static_cast<Int64>(FEdges.size() * std::bit_width(FEdges.size()) +
                                                FDiscs.size() * std::bit_width(FDiscs.size())));
  std::sort(FEdges.begin(), FEdges.end(), [](const TEdge& A, const TEdge& B) { return A.Y0 < B.Y0; });
  std::sort(FDiscs.begin(), FDiscs.end(),
            [](const TDisc& A, const TDisc& B) { return A.CY - A.R < B.CY - B.R; });
  FActiveEdges.clear();
  FActiveDiscs.clear();
  FNextEdge = FNextDisc = 0;
}

// Rows must come in increasing order after Begin.
void TShapeFiller::RowSpans(Integer Y, Integer FillMode, TChargedVector<TSpan>& Out) {
  Out.clear();
  FCross.clear();
  const double YC = Y + 0.5;
  while (FNextEdge < FEdges.size() && FEdges[FNextEdge].Y0 <= YC) FActiveEdges.push_back(FNextEdge++);
  while (FNextDisc < FDiscs.size() && FDiscs[FNextDisc].CY - FDiscs[FNextDisc].R < YC)
    FActiveDiscs.push_back(FNextDisc++);
  std::erase_if(FActiveEdges, [&](std::size_t I) { return FEdges[I].Y1 <= YC; });
  std::erase_if(FActiveDiscs, [&](std::size_t I) { return FDiscs[I].CY + FDiscs[I].R <= YC; });
  // The active edges are in the order of the row above: their crossings are nearly sorted.
  for (std::size_t I : FActiveEdges) {
    const TEdge& E = FEdges[I];
    FCross.push_back({E.X0 + (YC - E.Y0) * (E.X1 - E.X0) / (E.Y1 - E.Y0), E.Dir, I});
  }
  for (std::size_t I : FActiveDiscs) {
    const TDisc& D = FDiscs[I];
    const double DY = YC - D.CY;
    if (DY <= -D.R || DY >= D.R) continue;
    const double H = std::sqrt(D.R * D.R - DY * DY);
    FCross.push_back({D.CX - H, 1, NoEdge});
    FCross.push_back({D.CX + H, -1, NoEdge});
  }
  if (FCross.empty()) return;
  ChargePaint(PaintCrossingCost * static_cast<Int64>(FCross.size()) +
              SortNearlyInOrder(FCross, [](const TCross& C) { return C.X; }));
  FActiveEdges.clear();
  for (const TCross& C : FCross)
    if (C.Edge != NoEdge) FActiveEdges.push_back(C.Edge);
  Integer Wind = 0;
  double Start = 0;
  for (const TCross& C : FCross) {
    const bool Was = FillMode == WINDING ? Wind != 0 : (Wind & 1) != 0;
    Wind += FillMode == WINDING ? C.Dir : 1;
    const bool Is = FillMode == WINDING ? Wind != 0 : (Wind & 1) != 0;
    if (!Was && Is) {
      Start = C.X;
    } else if (Was && !Is) {
      const Integer L = FirstPixel(Start), R = FirstPixel(C.X);
      if (L < R) {
        if (!Out.empty() && Out.back().Right >= L)
          Out.back().Right = std::max(Out.back().Right, R);
        else
          Out.push_back({L, R});
      }
    }
  }
}

namespace {

// The work of adding one piece of a stroke: its edges tested against the area's corners (a square
// root each), kept, and later sorted and stepped through the rows.
constexpr Int64 StrokePieceCost = 8 * PaintCrossingCost;

// The box of A and B grown by R.
struct TReachBox {
  double Left, Top, Right, Bottom;
};
TReachBox Around(TPointF A, TPointF B, double R) {
  return {std::min(A.X, B.X) - R, std::min(A.Y, B.Y) - R, std::max(A.X, B.X) + R, std::max(A.Y, B.Y) + R};
}

// The stroke of points of either kind (integer points need no copy as doubles first).
template <class TP>
void AddWideStrokeOf(TShapeFiller& Filler, const TP* P, std::size_t N, bool Closed, double Width, UINT EndCap,
                     UINT Join, double MiterLimit) {
  // Every point costs its direction and the reach tests of its join and segment, whether or not
  // they reach the area: charged before they are worked out.
  ChargePaint(WidenPointCost * static_cast<Int64>(N));
  if (PaintBudgetSpent()) return;
  TChargedVector<TPointF> Q;
  Q.reserve(N);
  for (std::size_t I = 0; I < N; ++I) {
    const TPointF C{P[I].X + 0.5, P[I].Y + 0.5};  // the stroke is centred on pixel centres
    if (Q.empty() || Q.back().X != C.X || Q.back().Y != C.Y) Q.push_back(C);
  }
  if (Closed && Q.size() > 1 && Q.back().X == Q.front().X && Q.back().Y == Q.front().Y) Q.pop_back();
  if (Q.size() < 2) return;
  const double H = Width / 2;
  // No piece reaches farther from its points than this: a square cap's corner, a miter's tip.
  const double Reach = H * std::max(std::sqrt(2.0), Join == PS_JOIN_MITER ? MiterLimit : 1.0) + 1;
  const auto Wanted = [&](const TReachBox& B) { return Filler.Wanted(B.Left, B.Top, B.Right, B.Bottom); };
  // A piece is worked out only where it can reach the area; the work stops once the playback's
  // budget is spent, or a piece covers the whole area.
  const auto Stop = [&] {
    ChargePaint(StrokePieceCost);
    return PaintBudgetSpent();
  };
  const std::size_t M = Q.size();
  const std::size_t Segs = Closed ? M : M - 1;
  // A segment's direction, worked out only for the pieces that reach the area.
  const auto Dir = [&](std::size_t I) {
    const TPointF& A = Q[I];
    const TPointF& B = Q[(I + 1) % M];
    const double Len = std::hypot(B.X - A.X, B.Y - A.Y);
    return TPointF{(B.X - A.X) / Len, (B.Y - A.Y) / Len};
  };
  // Round caps and joins first: with a pen wider than the area, one of them covers it and spares
  // the work of every other piece.
  if (!Closed && EndCap == PS_ENDCAP_ROUND) {
    Filler.AddDisc(Q.front().X, Q.front().Y, H);
    Filler.AddDisc(Q.back().X, Q.back().Y, H);
  }
  // Joins at the inner vertices (every vertex of a closed path).
  const std::size_t First = Closed ? 0 : 1, Last = Closed ? M : M - 1;
  for (std::size_t J = First; J < Last; ++J) {
    const TPointF V = Q[J];
    if (!Wanted(Around(V, V, Reach))) continue;
    if (Stop()) return;
    if (Join == PS_JOIN_ROUND) {
      Filler.AddDisc(V.X, V.Y, H);
      continue;
    }
    const TPointF U1 = Dir((J + Segs - 1) % Segs), U2 = Dir(J % Segs);
    const double Cross = U1.X * U2.Y - U1.Y * U2.X, Dot = U1.X * U2.X + U1.Y * U2.Y;
    if (std::fabs(Cross) < 1e-12 && Dot > 0) continue;  // straight on
    const TPointF N1{-U1.Y * H, U1.X * H}, N2{-U2.Y * H, U2.X * H};
    // The outer side is away from the turn.
    const double S = ((N1.X + N2.X) * (U2.X - U1.X) + (N1.Y + N2.Y) * (U2.Y - U1.Y)) > 0 ? -1.0 : 1.0;
    const TPointF A{V.X + S * N1.X, V.Y + S * N1.Y}, B{V.X + S * N2.X, V.Y + S * N2.Y};
    if (Join == PS_JOIN_MITER && 1 + Dot > 1e-12 && std::sqrt(2 / (1 + Dot)) <= MiterLimit) {
      const TPointF Mi{V.X + S * (N1.X + N2.X) / (1 + Dot), V.Y + S * (N1.Y + N2.Y) / (1 + Dot)};
      const TPointF Poly[4] = {V, A, Mi, B};
      Filler.AddConvex(Poly, 4);
    } else {
      const TPointF Tri[3] = {V, A, B};
      Filler.AddConvex(Tri, 3);
    }
  }
  const bool Square = EndCap == PS_ENDCAP_SQUARE;
  for (std::size_t I = 0; I < Segs; ++I) {
    TPointF A = Q[I], B = Q[(I + 1) % M];
    if (!Wanted(Around(A, B, Reach))) continue;
    if (Stop()) return;
    const TPointF U = Dir(I), Nrm{-U.Y * H, U.X * H};
    if (!Closed && Square) {
      if (I == 0) A = {A.X - U.X * H, A.Y - U.Y * H};
      if (I + 1 == Segs) B = {B.X + U.X * H, B.Y + U.Y * H};
    }
    const TPointF Quad[4] = {{A.X + Nrm.X, A.Y + Nrm.Y},
                             {B.X + Nrm.X, B.Y + Nrm.Y},
                             {B.X - Nrm.X, B.Y - Nrm.Y},
                             {A.X - Nrm.X, A.Y - Nrm.Y}};
    Filler.AddConvex(Quad, 4);
  }
}

}  // namespace

void AddWideStroke(TShapeFiller& Filler, const TPointF* P, std::size_t N, bool Closed, double Width,
                   UINT EndCap, UINT Join, double MiterLimit) {
  AddWideStrokeOf(Filler, P, N, Closed, Width, EndCap, Join, MiterLimit);
}

void AddWideStroke(TShapeFiller& Filler, const TPoint* P, std::size_t N, bool Closed, double Width,
                   UINT EndCap, UINT Join, double MiterLimit) {
  AddWideStrokeOf(Filler, P, N, Closed, Width, EndCap, Join, MiterLimit);
}

void FillShapeClipped(HDC DC, TShapeFiller& Filler, Integer FillMode, const TPixelOp& Op) {
  const TRect Box = DC->ClipBox();
  Filler.Fill(FillMode, Box, [&](Integer Y, Integer X0, Integer X1) {
    ForEachClipSpan(DC, Y, X0, X1, [&](Integer L, Integer R) { Op.Span(Y, L, R); });
  });
}

void FillShapeClipped(HDC DC, TShapeFiller& Filler, Integer FillMode, const TBrushPainter& Brush) {
  if (Brush.IsNull()) return;
  const TRect Box = DC->ClipBox();
  Filler.Fill(FillMode, Box, [&](Integer Y, Integer X0, Integer X1) {
    ForEachClipSpan(DC, Y, X0, X1, [&](Integer L, Integer R) { Brush.Span(Y, L, R); });
  });
}
