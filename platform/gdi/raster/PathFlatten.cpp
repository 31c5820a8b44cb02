// Flattening a path's figures, cut to where they are used.
#include "platform/gdi/raster/PathFlatten.h"

#include "platform/gdi/base/PathCosts.h"
#include "platform/gdi/raster/RasterInternals.h"

TPoint Rounded(TPointF P, TPointF Shift) {
  return {RoundCoord(P.X + Shift.X), RoundCoord(P.Y + Shift.Y)};
}

namespace {

TRect Grown(const TRect& R, Integer By) {
  return {SurfaceCoord(Int64{R.Left} - By), SurfaceCoord(Int64{R.Top} - By),
          SurfaceCoord(Int64{R.Right} + By), SurfaceCoord(Int64{R.Bottom} + By)};
}

// The sides of Keep that P lies beyond, one bit each.
unsigned Beyond(TPoint P, const TRect& Keep) {
  return (P.X < Keep.Left ? 1u : 0u) | (P.X > Keep.Right ? 2u : 0u) | (P.Y < Keep.Top ? 4u : 0u) |
         (P.Y > Keep.Bottom ? 8u : 0u);
}

// Flattening stops once a playback's budget is spent: a few curves can ask for millions of
// points, and every point is charged. Keep, in the coordinates after Shift, is where the result
// is used.
TFlatPath Flatten(const TGdiPath& Path, TPointF Shift, const TRect& Keep, TCut Cut) {
  TFlatPath F;
  std::size_t Start = 0;
  auto EndFigure = [&](bool Closed) {
    if (F.Points.size() > Start) {
      F.Counts.push_back(static_cast<Integer>(F.Points.size() - Start));
      F.Closed.push_back(Closed);
    }
    Start = F.Points.size();
  };
  // A point after two beyond the same side of Keep as it replaces the second: the triangle the
  // three make lies beyond that side, so no winding count inside Keep changes.
  auto Append = [&](TPoint Q) {
    const std::size_t N = F.Points.size();
    if (Cut == TCut::Runs && N >= Start + 2 &&
        (Beyond(F.Points[N - 2], Keep) & Beyond(F.Points[N - 1], Keep) & Beyond(Q, Keep)) != 0)
      F.Points[N - 1] = Q;
    else
      F.Points.push_back(Q);
  };
  std::vector<TPoint> Curve;  // one curve's points at a time: 4,097 at most
  const TChargedVector<TPointF>& P = Path.Points;
  F.Points.reserve(P.size());
  for (std::size_t I = 0; I < P.size() && !PaintBudgetSpent(); ++I) {
    ChargePaint(PathPointCost);
    const Byte Type = Path.Types[I] & ~PT_CLOSEFIGURE;
    if (Type == PT_MOVETO || I == 0) {
      EndFigure(false);
      F.Points.push_back(Rounded(P[I], Shift));
    } else if (Type == PT_BEZIERTO && I + 2 < P.size() && Path.Types[I + 1] == PT_BEZIERTO &&
               (Path.Types[I + 2] & ~PT_CLOSEFIGURE) == PT_BEZIERTO) {
      // A curve's pieces wholly outside Keep are cut to their chords, which bound an area
      // inside the control points' hull: no fill or stroke inside Keep changes. The curve starts
      // from the last point, so that a first point equal to it is left out.
      auto S = [&](std::size_t K) { return TPointF{P[K].X + Shift.X, P[K].Y + Shift.Y}; };
      Curve.assign(1, F.Points.back());
      FlattenBezier(S(I - 1), S(I), S(I + 1), S(I + 2), Keep, Curve);
      for (std::size_t K = 1; K < Curve.size(); ++K) Append(Curve[K]);
      I += 2;
    } else {
      Append(Rounded(P[I], Shift));
    }
    if (Path.Types[I] & PT_CLOSEFIGURE) EndFigure(true);
  }
  EndFigure(false);
  return F;
}

}  // namespace

TFlatPath FlattenOnSurface(HDC DC, const TGdiPath& Path, const TRect& Area, Integer Reach, TCut Cut) {
  const TPoint O = DC->DcOrigin();
  return Flatten(Path, {static_cast<double>(O.X), static_cast<double>(O.Y)}, Grown(Area, Reach + 2), Cut);
}

TRect DeviceKeep(HDC DC) {
  const TSurface& S = DC->Surface();
  const TPoint O = DC->DcOrigin();
  const TRect Device{-O.X, -O.Y, S.Width - O.X, S.Height - O.Y};
  return Grown(Device, std::max(S.Width, S.Height));
}

TFlatPath FlattenInDevice(HDC DC, const TGdiPath& Path, TCut Cut) {
  return Flatten(Path, {}, DeviceKeep(DC), Cut);
}
