// A closed path filled, stroked and widened on the DC's surface.
#include "platform/gdi/base/PathCosts.h"
#include "platform/gdi/dc/DevicePath.h"
#include "platform/gdi/raster/PathFlatten.h"
#include "platform/gdi/raster/RasterDevice.h"
#include "platform/gdi/raster/RasterInternals.h"
#include "platform/gdi/region/Regions.h"
#include "platform/system/Exceptions.h"

namespace {

void StrokeFlat(HDC DC, const TFlatPath& F) {
  TPenSetup Pen = MakePenSetup(DC);
  const TPoint* P = F.Points.data();
  for (std::size_t I = 0; I < F.Counts.size() && !PaintBudgetSpent(); P += F.Counts[I], ++I) {
    ChargePaint(StrokeSegmentCost * F.Counts[I]);
    Pen.RestartDash();
    StrokePolyline(DC, Pen, P, static_cast<std::size_t>(F.Counts[I]), F.Closed[I]);
  }
}

bool FillFlat(HDC DC, const TFlatPath& F) {
  try {
    FillPolygonSurface(DC, F.Points, F.Counts, DC->State.PolyFillMode);
  } catch (const Exception&) {
    return false;
  }
  return true;
}

}  // namespace

BOOL TRasterDevice::DrawPath(HDC DC, const TGdiPath& Path, TPathDraw How) {
  const bool Fill = How != TPathDraw::Stroke, Stroke = How != TPathDraw::Fill;
  const TPenSetup Pen = MakePenSetup(DC);
  // A dashed stroke's pattern runs along the whole path: its curves are not cut to the target.
  const bool Stroked = Stroke && !Pen.Null;
  const TRect Keep = Stroked && Pen.Dashed() ? Everywhere : DC->ClipBox();
  const TFlatPath F =
      FlattenOnSurface(DC, Path, Keep, Stroked ? Pen.Width : 0, Stroked ? TCut::Curves : TCut::Runs);
  const bool Filled = !Fill || FillFlat(DC, F);
  if (Stroke) StrokeFlat(DC, F);
  return Filled ? TRUE : FALSE;
}

BOOL TRasterDevice::WidenPath(HDC DC, const TGdiPath& Path, TGdiPath& Wide) {
  TPenSetup Pen = MakePenSetup(DC);
  // The stroke is the union of the pen's shapes along each figure: taken row by row over the
  // surface, its pixels become rectangles, which fill the same pixels by either fill mode.
  const TRect Area = DC->Surface().Bounds();
  const TFlatPath F = FlattenOnSurface(DC, Path, Area, Pen.Width);
  TShapeFiller Filler(Area);
  const TPoint* Q = F.Points.data();
  TChargedVector<TPointF> Figure;
  for (std::size_t I = 0; I < F.Counts.size() && !PaintBudgetSpent(); Q += F.Counts[I], ++I) {
    const auto N = static_cast<std::size_t>(F.Counts[I]);
    if (!Pen.WideDash.Active()) {  // a solid pen widens the points where they lie
      AddWideStroke(Filler, Q, N, F.Closed[I], Pen.Width, Pen.EndCap, Pen.Join, Pen.MiterLimit);
      continue;
    }
    Figure.resize(N);
    for (std::size_t K = 0; K < N; ++K)
      Figure[K] = {static_cast<double>(Q[K].X), static_cast<double>(Q[K].Y)};
    Pen.RestartDash();
    AddPenStroke(Filler, Area, Figure.data(), N, F.Closed[I], Pen);
  }
  TChargedVector<TRect> Spans;
  Filler.Fill(WINDING, Area, [&](Integer Y, Integer X0, Integer X1) { Spans.push_back({X0, Y, X1, Y + 1}); });
  const TRegionData Stroke = TRegionData::FromRects(std::move(Spans));
  Wide.Open = false;
  const TPoint O = DC->DcOrigin();
  for (const TRect& R : Stroke.Rects()) {
    const double L = R.Left - O.X, T = R.Top - O.Y, Rt = R.Right - O.X, B = R.Bottom - O.Y;
    Wide.Add({L, T}, PT_MOVETO);
    Wide.Add({Rt, T}, PT_LINETO);
    Wide.Add({Rt, B}, PT_LINETO);
    Wide.Add({L, B}, PT_LINETO);
    Wide.CloseLast();
  }
  return TRUE;
}
