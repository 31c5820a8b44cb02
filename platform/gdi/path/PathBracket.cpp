// Paths: the bracket, the figures the drawing calls add to it, and what is done with them.
#include "platform/gdi/path/PathBracket.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

#include "platform/gdi/base/ChargedVector.h"
#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/base/PathCosts.h"
#include "platform/gdi/dc/GdiDevice.h"
#include "platform/gdi/path/PathDevice.h"
#include "platform/gdi/raster/PathFlatten.h"
#include "platform/gdi/raster/RasterInternals.h"
#include "platform/gdi/region/Regions.h"
#include "platform/gdi/text/FontEngine.h"
#include "platform/system/Exceptions.h"

namespace {

constexpr double PathPi = std::numbers::pi;

const TGdiPath* PathOf(HDC DC) {
  return DC->State.Path.get();
}

// The DC's path to change, copied first while a saved state shares it.
TGdiPath& EditPath(HDC DC) {
  std::shared_ptr<TGdiPath>& P = DC->State.Path;
  if (P.use_count() > 1) {
    ChargePaint(PathPointCost * static_cast<Int64>(P->Points.size()));
    P = std::make_shared<TGdiPath>(*P);
  }
  return *P;
}

const TGdiPath* ClosedPath(HDC DC) {
  if (!IsDeviceContext(DC)) return nullptr;
  const TGdiPath* P = PathOf(DC);
  return P && !P->Open ? P : nullptr;
}

TPointF DevicePoint(HDC DC, TPointF Logical) {
  double X, Y;
  DC->ToSurfaceF(Logical.X, Logical.Y, X, Y);
  return {X - DC->DcOrigin().X, Y - DC->DcOrigin().Y};
}

TPointF LogicalPoint(const POINT& P) {
  return {static_cast<double>(P.X), static_cast<double>(P.Y)};
}

// A figure in logical coordinates: its start, then lines and cubic curves.
struct TFigure {
  TChargedVector<TPointF> Points;
  TChargedVector<Byte> Types;

  void Start(TPointF P) { Points.push_back(P), Types.push_back(PT_MOVETO); }
  void Line(TPointF P) { Points.push_back(P), Types.push_back(PT_LINETO); }
  void Curve(TPointF A, TPointF B, TPointF P) {
    Points.insert(Points.end(), {A, B, P});
    Types.insert(Types.end(), 3, PT_BEZIERTO);
  }
  // Curves along the ellipse of centre (CX, CY) and radii RX, RY from parameter T0 by Sweep
  // radians (positive: counter-clockwise on the screen), a quarter turn at most each.
  void Arc(double CX, double CY, double RX, double RY, double T0, double Sweep) {
    const Integer N = std::max(1, static_cast<Integer>(std::ceil(std::fabs(Sweep) / (PathPi / 2) - 1e-9)));
    const double D = Sweep / N, K = 4.0 / 3.0 * std::tan(D / 4);
    auto At = [&](double T) { return TPointF{CX + RX * std::cos(T), CY - RY * std::sin(T)}; };
    auto Along = [&](double T) { return TPointF{-RX * std::sin(T), -RY * std::cos(T)}; };
    for (Integer I = 0; I < N; ++I) {
      const double T1 = T0 + D * I, T2 = T1 + D;
      const TPointF P1 = At(T1), P2 = At(T2), A = Along(T1), B = Along(T2);
      Curve({P1.X + K * A.X, P1.Y + K * A.Y}, {P2.X - K * B.X, P2.Y - K * B.Y}, P2);
    }
  }
  // The same closed figure run the other way round. Each segment's points share one type, so
  // the types reverse with the points.
  void Reverse() {
    std::reverse(Points.begin(), Points.end());
    std::reverse(Types.begin() + 1, Types.end());
  }
};

// Adds a figure built in logical coordinates. A figure going on from the current position
// leaves out its start when the path's last figure is open: that figure ends there.
void AddFigure(HDC DC, const TFigure& F, TPathFigure How) {
  TGdiPath& P = EditPath(DC);
  const std::size_t From = How == TPathFigure::FromCurrent && P.FigureOpen ? 1 : 0;
  for (std::size_t I = From; I < F.Points.size(); ++I) P.Add(DevicePoint(DC, F.Points[I]), F.Types[I]);
  ChargePaint(static_cast<Int64>(F.Points.size()));
  if (How == TPathFigure::Closed)
    P.CloseLast();
  else
    P.FigureOpen = How == TPathFigure::FromCurrent;
}

// A shape's box in logical coordinates, in order; the compatible mode leaves out the right and
// bottom edges, as the shapes' own calls do.
struct TBoxF {
  double L, T, R, B;
  double CX() const { return (L + R) / 2; }
  double CY() const { return (T + B) / 2; }
  double RX() const { return (R - L) / 2; }
  double RY() const { return (B - T) / 2; }
};
TBoxF ShapeBox(HDC DC, Integer L, Integer T, Integer R, Integer B) {
  TBoxF Box{static_cast<double>(std::min(L, R)), static_cast<double>(std::min(T, B)),
            static_cast<double>(std::max(L, R)), static_cast<double>(std::max(T, B))};
  if (DC->State.GraphicsMode != GM_ADVANCED) Box.R -= 1, Box.B -= 1;
  return Box;
}

// The ellipse parameter of the point where the radial through (X, Y) meets the ellipse.
double RadialParameter(const TBoxF& Box, double X, double Y) {
  return std::atan2((Box.CY() - Y) / Box.RY(), (X - Box.CX()) / Box.RX());
}

}  // namespace

namespace {

// Each path call's work, handed down the DC's stack for the recording to see.
BOOL PathWork(HDC DC, TGdiDevice::TPathCall Call, const auto& Work) {
  return DC->TopDevice().PathCall(DC, Call, TStateChange(Work));
}

}  // namespace

BOOL BeginPath(HDC DC) {
  if (!IsDeviceContext(DC)) return FALSE;
  return PathWork(DC, TGdiDevice::TPathCall::Begin, [DC] {
    DC->State.Path = std::make_shared<TGdiPath>();
    DC->State.Path->Collector = &PathDevice();
    FollowPathBracket(DC);
    return TRUE;
  });
}

BOOL EndPath(HDC DC) {
  if (!PathOpen(DC)) return FALSE;
  return PathWork(DC, TGdiDevice::TPathCall::End, [DC] {
    EditPath(DC).Open = false;
    FollowPathBracket(DC);
    return TRUE;
  });
}

BOOL AbortPath(HDC DC) {
  if (!IsDeviceContext(DC)) return FALSE;
  return PathWork(DC, TGdiDevice::TPathCall::Abort, [DC] {
    DC->State.Path.reset();
    FollowPathBracket(DC);
    return TRUE;
  });
}

BOOL CloseFigure(HDC DC) {
  if (!PathOpen(DC) || !PathOf(DC)->LastClosable()) return FALSE;
  return PathWork(DC, TGdiDevice::TPathCall::CloseFigure, [DC] {
    EditPath(DC).CloseLast();
    return TRUE;
  });
}

namespace {

// Fill and stroke: the path is used up whatever is drawn.
BOOL DrawPath(HDC DC, TGdiDevice::TPathDraw How) {
  if (!ClosedPath(DC)) return FALSE;
  const std::shared_ptr<TGdiPath> Path = std::move(DC->State.Path);
  DC->State.Path.reset();
  return DC->TopDevice().DrawPath(DC, *Path, How);
}

}  // namespace

BOOL FillPath(HDC DC) {
  return DrawPath(DC, TGdiDevice::TPathDraw::Fill);
}

BOOL StrokePath(HDC DC) {
  return DrawPath(DC, TGdiDevice::TPathDraw::Stroke);
}

BOOL StrokeAndFillPath(HDC DC) {
  return DrawPath(DC, TGdiDevice::TPathDraw::StrokeAndFill);
}

BOOL SelectClipPath(HDC DC, Integer Mode) {
  const TGdiPath* P = ClosedPath(DC);
  if (!P || Mode < RGN_AND || Mode > RGN_COPY) return FALSE;
  auto Select = [&] {
    // The clip is device coordinates, as the path is. Only the rows of what is kept can hold the
    // clip's pixels: a sliver millions of rows tall is scanned there alone.
    const TFlatPath F = FlattenInDevice(DC, *P, TCut::Runs);
    const TRect Keep = DeviceKeep(DC);
    DC->State.Path.reset();
    try {
      const TRegionData Area = TRegionData::FromPolyPolygon(F.Points.data(), F.Counts.data(),
                                                            static_cast<Integer>(F.Counts.size()),
                                                            DC->State.PolyFillMode, Keep.Top, Keep.Bottom);
      return CombineClip(DC, &Area, Mode);
    } catch (const Exception&) {
      return ERROR;
    }
  };
  return DC->TopDevice().SelectClipPath(DC, Mode, TStateChange(Select)) != ERROR ? TRUE : FALSE;
}

BOOL FlattenPath(HDC DC) {
  const TGdiPath* P = ClosedPath(DC);
  if (!P) return FALSE;
  return PathWork(DC, TGdiDevice::TPathCall::Flatten, [DC, P] {
    const TFlatPath F = FlattenInDevice(DC, *P);
    auto Flat = std::make_shared<TGdiPath>();
    Flat->Open = false;
    Flat->Points.reserve(F.Points.size());
    Flat->Types.reserve(F.Points.size());
    const TPoint* Q = F.Points.data();
    for (std::size_t I = 0; I < F.Counts.size() && !PaintBudgetSpent(); Q += F.Counts[I], ++I) {
      ChargePaint(PathPointCost * F.Counts[I]);
      for (Integer K = 0; K < F.Counts[I]; ++K)
        Flat->Add({static_cast<double>(Q[K].X), static_cast<double>(Q[K].Y)}, K == 0 ? PT_MOVETO : PT_LINETO);
      if (F.Closed[I]) Flat->CloseLast();
    }
    DC->State.Path = std::move(Flat);
    return TRUE;
  });
}

BOOL WidenPath(HDC DC) {
  const TGdiPath* P = ClosedPath(DC);
  if (!P || MakePenSetup(DC).Null) return FALSE;
  auto Wide = std::make_shared<TGdiPath>();
  const BOOL Done = DC->TopDevice().WidenPath(DC, *P, *Wide);
  if (Done) DC->State.Path = std::move(Wide);
  return Done;
}

Integer GetPath(HDC DC, POINT* Points, Byte* Types, Integer Size) {
  const TGdiPath* P = ClosedPath(DC);
  if (!P || Size < 0) return -1;
  const Integer N = static_cast<Integer>(P->Points.size());
  if (Size == 0) return N;
  if (Size < N || !Points || !Types) return -1;
  const TPoint O = DC->DcOrigin();
  for (Integer I = 0; I < N; ++I) {
    Points[I] = DC->FromSurface(Rounded(P->Points[static_cast<std::size_t>(I)],
                                        {static_cast<double>(O.X), static_cast<double>(O.Y)}));
    Types[I] = P->Types[static_cast<std::size_t>(I)];
  }
  return N;
}

bool PathOpen(HDC DC) {
  const TGdiPath* P = IsDeviceContext(DC) ? PathOf(DC) : nullptr;
  return P && P->Open;
}

BOOL PathAddPoints(HDC DC, const POINT* Points, std::size_t Count, bool Bezier, TPathFigure How) {
  if (!Points || Count == 0) return FALSE;
  TFigure F;
  std::size_t I = 0;
  if (How == TPathFigure::FromCurrent) {
    F.Start(LogicalPoint(DC->State.CurPos));
  } else {
    F.Start(LogicalPoint(Points[0]));
    I = 1;
  }
  if (Bezier) {
    for (; I + 2 < Count; I += 3)
      F.Curve(LogicalPoint(Points[I]), LogicalPoint(Points[I + 1]), LogicalPoint(Points[I + 2]));
  } else {
    for (; I < Count; ++I) F.Line(LogicalPoint(Points[I]));
  }
  AddFigure(DC, F, How);
  if (How == TPathFigure::FromCurrent) DC->State.CurPos = Points[Count - 1];
  return TRUE;
}

BOOL PathAddPolyPoints(HDC DC, const POINT* Points, const DWORD* Counts, DWORD PolyCount) {
  for (DWORD I = 0; I < PolyCount; Points += Counts[I], ++I)
    PathAddPoints(DC, Points, Counts[I], false, TPathFigure::Open);
  return TRUE;
}

BOOL PathAddPolyPoints(HDC DC, const POINT* Points, const Integer* Counts, Integer PolyCount) {
  for (Integer I = 0; I < PolyCount; Points += Counts[I], ++I)
    PathAddPoints(DC, Points, static_cast<std::size_t>(Counts[I]), false, TPathFigure::Closed);
  return TRUE;
}

void PathMoveTo(HDC DC) {
  if (PathOf(DC)->FigureOpen) EditPath(DC).FigureOpen = false;
}

BOOL PathAddShape(HDC DC, TPathShape Shape, Integer L, Integer T, Integer R, Integer B, Integer XS,
                  Integer YS, Integer XE, Integer YE) {
  const TBoxF Box = ShapeBox(DC, L, T, R, B);
  const bool Ccw = DC->State.ArcDirection == AD_COUNTERCLOCKWISE;
  TFigure F;
  if (Shape == TPathShape::Rectangle) {
    F.Start({Box.R, Box.T});
    F.Line({Box.L, Box.T});
    F.Line({Box.L, Box.B});
    F.Line({Box.R, Box.B});
    if (!Ccw) F.Reverse();
    AddFigure(DC, F, TPathFigure::Closed);
    return TRUE;
  }
  // An ellipse without width or height has no curve to follow.
  if (Box.RX() <= 0 || Box.RY() <= 0) return TRUE;
  if (Shape == TPathShape::Ellipse) {
    F.Start({Box.R, Box.CY()});
    F.Arc(Box.CX(), Box.CY(), Box.RX(), Box.RY(), 0, Ccw ? 2 * PathPi : -2 * PathPi);
    AddFigure(DC, F, TPathFigure::Closed);
    return TRUE;
  }
  const double T0 = RadialParameter(Box, XS, YS), T1 = RadialParameter(Box, XE, YE);
  // The sweep from the start radial round to the end one; the same radial twice is a full turn.
  double Sweep = std::fmod(Ccw ? T1 - T0 : T0 - T1, 2 * PathPi);
  if (Sweep < 0) Sweep += 2 * PathPi;
  if (Sweep <= 1e-9) Sweep = 2 * PathPi;
  if (!Ccw) Sweep = -Sweep;
  const TPointF Begin{Box.CX() + Box.RX() * std::cos(T0), Box.CY() - Box.RY() * std::sin(T0)};
  const TPointF End{Box.CX() + Box.RX() * std::cos(T0 + Sweep), Box.CY() - Box.RY() * std::sin(T0 + Sweep)};
  if (Shape == TPathShape::ArcTo) {
    F.Start(LogicalPoint(DC->State.CurPos));
    F.Line(Begin);
  } else if (Shape == TPathShape::Pie) {
    F.Start({Box.CX(), Box.CY()});
    F.Line(Begin);
  } else {
    F.Start(Begin);
  }
  F.Arc(Box.CX(), Box.CY(), Box.RX(), Box.RY(), T0, Sweep);
  switch (Shape) {
    case TPathShape::Arc:
      AddFigure(DC, F, TPathFigure::Open);
      break;
    case TPathShape::ArcTo:
      AddFigure(DC, F, TPathFigure::FromCurrent);
      DC->State.CurPos = {RoundLogical(End.X), RoundLogical(End.Y)};
      break;
    default:
      AddFigure(DC, F, TPathFigure::Closed);
      break;
  }
  return TRUE;
}

BOOL PathAddRoundRect(HDC DC, Integer L, Integer T, Integer R, Integer B, Integer EllipseWidth,
                      Integer EllipseHeight) {
  const TBoxF Box = ShapeBox(DC, L, T, R, B);
  const double RX = std::min<double>(std::abs(EllipseWidth), Box.R - Box.L) / 2;
  const double RY = std::min<double>(std::abs(EllipseHeight), Box.B - Box.T) / 2;
  TFigure F;
  // Counter-clockwise from the top of the right side, a quarter ellipse at each corner.
  F.Start({Box.R, Box.T + RY});
  F.Arc(Box.R - RX, Box.T + RY, RX, RY, 0, PathPi / 2);
  F.Line({Box.L + RX, Box.T});
  F.Arc(Box.L + RX, Box.T + RY, RX, RY, PathPi / 2, PathPi / 2);
  F.Line({Box.L, Box.B - RY});
  F.Arc(Box.L + RX, Box.B - RY, RX, RY, PathPi, PathPi / 2);
  F.Line({Box.R - RX, Box.B});
  F.Arc(Box.R - RX, Box.B - RY, RX, RY, 1.5 * PathPi, PathPi / 2);
  if (DC->State.ArcDirection != AD_COUNTERCLOCKWISE) F.Reverse();
  AddFigure(DC, F, TPathFigure::Closed);
  return TRUE;
}

void PathAddGlyph(HDC DC, TFontFace& Face, char32_t C, double X, double Y) {
  static constexpr MAT2 Identity;
  GLYPHMETRICS M;
  const DWORD Size = Face.GlyphOutline(C, GGO_BEZIER, &M, 0, nullptr, &Identity);
  if (Size == GDI_ERROR || Size == 0) return;
  std::vector<Byte> Data(Size);
  if (Face.GlyphOutline(C, GGO_BEZIER, &M, Size, Data.data(), &Identity) != Size) return;
  ChargePaint(static_cast<Int64>(Size));
  // Outline coordinates are pixels from the pen, y up.
  const double OX = X - DC->DcOrigin().X, OY = Y - DC->DcOrigin().Y;
  auto Point = [&](std::size_t At) {
    POINTFX P;
    std::memcpy(&P, Data.data() + At, sizeof(P));
    return TPointF{OX + FixedToRaw(P.x) / 65536.0, OY - FixedToRaw(P.y) / 65536.0};
  };
  TGdiPath& Path = EditPath(DC);
  std::size_t Pos = 0;
  while (Pos + sizeof(TTPOLYGONHEADER) <= Data.size()) {
    DWORD Cb;
    std::memcpy(&Cb, Data.data() + Pos, sizeof(Cb));
    const std::size_t End = std::min(Data.size(), Pos + std::max<std::size_t>(Cb, sizeof(TTPOLYGONHEADER)));
    Path.Add(Point(Pos + offsetof(TTPOLYGONHEADER, pfxStart)), PT_MOVETO);
    std::size_t At = Pos + sizeof(TTPOLYGONHEADER);
    while (At + 4 <= End) {
      WORD Head[2];
      std::memcpy(Head, Data.data() + At, sizeof(Head));
      At += 4;
      const Byte Type = Head[0] == TT_PRIM_LINE ? PT_LINETO : PT_BEZIERTO;
      // A curve record holds whole curves of three points.
      const std::size_t N = Type == PT_LINETO ? Head[1] : Head[1] - Head[1] % 3;
      for (std::size_t K = 0; K < N && At + sizeof(POINTFX) <= End; ++K, At += sizeof(POINTFX))
        Path.Add(Point(At), Type);
      At += (Head[1] - N) * sizeof(POINTFX);
    }
    Path.CloseLast();
    Pos = End;
  }
}
