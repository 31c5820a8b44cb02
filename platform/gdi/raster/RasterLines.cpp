// Cosmetic lines, pens and the line calls.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/dc/Painting.h"
#include "platform/gdi/raster/RasterDevice.h"
#include "platform/gdi/raster/RasterInternals.h"

namespace {

Int64 CeilDiv(Int64 A, Int64 B) {  // B > 0
  const Int64 Q = A / B;
  return (A % B != 0 && A > 0) ? Q + 1 : Q;
}

// A pattern's bytes are set as a fill does, many to a unit of work.
constexpr Int64 DashBytesPerUnit = 16;

// The pen's pattern of these runs in pixels: the one it keeps when its runs are the same, else
// made (its work and memory charged first) and kept with it. Runs of no pixels are a solid line.
void SetPattern(TDash& D, const TPenObject& Pen, std::vector<std::size_t> Runs) {
  Int64 Period = 0;
  for (const std::size_t R : Runs) Period += static_cast<Int64>(R);
  if (Period <= 0) return;
  std::shared_ptr<const TDashPattern> Kept = Pen.Dashes.load();
  if (!Kept || Kept->Runs != Runs) {
    ChargePaint(Period / DashBytesPerUnit + PaintRowCost);
    auto Made = std::make_shared<TDashPattern>();
    Made->On.reserve(static_cast<std::size_t>(Period));
    for (std::size_t I = 0; I < Runs.size(); ++I) Made->On.insert(Made->On.end(), Runs[I], (I & 1) == 0);
    Made->Runs = std::move(Runs);
    Kept = std::move(Made);
    Pen.Dashes.store(Kept);
  }
  D.On = Kept->On.data();
  D.Period = Period;
  D.Pattern = std::move(Kept);
}

// Logical points to surface points.
std::vector<TPoint> ToSurface(HDC DC, const POINT* P, std::size_t N) {
  std::vector<TPoint> Out(N);
  for (std::size_t I = 0; I < N; ++I) Out[I] = DC->ToSurface(P[I]);
  return Out;
}

// One cubic Bezier (surface coordinates) and the points it is flattened to: Steps evenly in its
// parameter.
struct TBezier {
  TPointF P[4];
  Integer Steps = 1;
  TBezier(TPointF P0, TPointF P1, TPointF P2, TPointF P3) : P{P0, P1, P2, P3} {
    const double Len = std::hypot(P1.X - P0.X, P1.Y - P0.Y) + std::hypot(P2.X - P1.X, P2.Y - P1.Y) +
                       std::hypot(P3.X - P2.X, P3.Y - P2.Y);
    Steps = static_cast<Integer>(std::clamp(Len / 2, 1.0, 4096.0));
  }
  TPoint Point(Integer I) const {
    const double T = static_cast<double>(I) / Steps, U = 1 - T;
    const double X =
        U * U * U * P[0].X + 3 * U * U * T * P[1].X + 3 * U * T * T * P[2].X + T * T * T * P[3].X;
    const double Y =
        U * U * U * P[0].Y + 3 * U * U * T * P[1].Y + 3 * U * T * T * P[2].Y + T * T * T * P[3].Y;
    return {RoundCoord(X), RoundCoord(Y)};
  }
  // Whether the stretch between points I0 and I1 lies wholly outside W: its own control points,
  // whose hull holds it, all do on one side.
  bool Outside(Integer I0, Integer I1, const TRect& W) const {
    const double A = static_cast<double>(I0) / Steps, B = static_cast<double>(I1) / Steps;
    // The stretch's control points are the curve's blossom at (A, A, B) and (A, B, B).
    const auto Blossom = [&](double U, double V, double T) {
      TPointF Q[3];
      for (Integer K = 0; K < 3; ++K)
        Q[K] = {P[K].X + U * (P[K + 1].X - P[K].X), P[K].Y + U * (P[K + 1].Y - P[K].Y)};
      for (Integer K = 0; K < 2; ++K)
        Q[K] = {Q[K].X + V * (Q[K + 1].X - Q[K].X), Q[K].Y + V * (Q[K + 1].Y - Q[K].Y)};
      return TPointF{Q[0].X + T * (Q[1].X - Q[0].X), Q[0].Y + T * (Q[1].Y - Q[0].Y)};
    };
    const TPointF C[4] = {Blossom(A, A, A), Blossom(A, A, B), Blossom(A, B, B), Blossom(B, B, B)};
    double L = C[0].X, R = L, T = C[0].Y, Bt = T;
    for (const TPointF& Q : C)
      L = std::min(L, Q.X), R = std::max(R, Q.X), T = std::min(T, Q.Y), Bt = std::max(Bt, Q.Y);
    return R < W.Left || L > W.Right || Bt < W.Top || T > W.Bottom;
  }
};

// Adds points I0 + 1 .. I1 of the curve to Out; a stretch wholly outside W keeps only its last
// point, as the line to it from the stretch's first stays outside W too: inside W the curve is
// drawn, filled and clipped by as before, and its work follows what W holds of it.
template <class TPoints>
void FlattenStretch(const TBezier& C, Integer I0, Integer I1, const TRect& W, TPoints& Out) {
  const auto Add = [&](TPoint Q) {
    if (Out.empty() || !(Out.back() == Q)) Out.push_back(Q);
  };
  ChargePaint(CurvePointCost);
  if (I1 - I0 > 8 && C.Outside(I0, I1, W)) return Add(C.Point(I1));
  if (I1 - I0 <= 8) {
    ChargePaint(CurvePointCost * (I1 - I0));
    for (Integer I = I0 + 1; I <= I1; ++I) Add(C.Point(I));
    return;
  }
  const Integer Mid = I0 + (I1 - I0) / 2;
  FlattenStretch(C, I0, Mid, W, Out);
  FlattenStretch(C, Mid, I1, W, Out);
}

}  // namespace

template <class TPoints>
void FlattenBezier(TPointF P0, TPointF P1, TPointF P2, TPointF P3, const TRect& Window, TPoints& Out) {
  const TBezier C(P0, P1, P2, P3);
  FlattenStretch(C, 0, C.Steps, Window, Out);
}
template void FlattenBezier(TPointF, TPointF, TPointF, TPointF, const TRect&, std::vector<TPoint>&);
template void FlattenBezier(TPointF, TPointF, TPointF, TPointF, const TRect&, TChargedVector<TPoint>&);

namespace {

// The points of a *To call: the current position, then Points; the last one becomes the
// current position.
std::vector<POINT> FromCurrentPosition(HDC DC, const POINT* Points, DWORD Count) {
  std::vector<POINT> All(Count + 1);
  All[0] = DC->State.CurPos;
  std::copy_n(Points, Count, All.begin() + 1);
  DC->State.CurPos = Points[Count - 1];
  return All;
}

// An open polyline in surface coordinates with the DC's pen.
template <class TPoints>
BOOL StrokeOpen(HDC DC, const TPoints& P) {
  TPenSetup Pen = MakePenSetup(DC);
  StrokePolyline(DC, Pen, P.data(), P.size(), false);
  return TRUE;
}

// Surface points of a Bezier chain (1 + 3n logical points).
TChargedVector<TPoint> BezierPoints(HDC DC, const POINT* P, DWORD Count) {
  TChargedVector<TPoint> Out;
  auto F = [&](const POINT& Q) {
    double X, Y;
    DC->ToSurfaceF(Q.X, Q.Y, X, Y);
    return TPointF{X, Y};
  };
  // A dashed pen's pattern runs along the whole curve: then no stretch is cut.
  const TPenSetup Pen = MakePenSetup(DC);
  const TRect Window = Pen.Dashed() ? Everywhere : TraceWindow(DC, Pen);
  Out.push_back(DC->ToSurface(P[0]));
  for (DWORD I = 1; I + 2 < Count && !PaintBudgetSpent(); I += 3) {
    FlattenBezier(F(P[I - 1]), F(P[I]), F(P[I + 1]), F(P[I + 2]), Window, Out);
  }
  return Out;
}

// One pixel of a solid thin pen on a surface of Bytes bytes a pixel; Mix when the pixel is read
// (And != 0).
template <Integer Bytes, bool Mix>
inline void PutSolidPixel(Byte* P, DWORD And, DWORD Xor) {
  if constexpr (Bytes == 4) {
    DWORD V = Xor;
    if constexpr (Mix) {
      std::memcpy(&V, P, 4);
      V = (V & And) ^ Xor;
    }
    std::memcpy(P, &V, 4);
  } else {
    Store24(P, Mix ? ((Load24(P) & And) ^ Xor) : Xor);
  }
}

// Pixels Lo .. Hi - 1 of a solid cosmetic line on a surface of Bytes bytes a pixel: the row
// pointer steps along.
template <Integer Bytes, bool Mix>
void SolidLineSteps(const TLineSteps& L, const TSurface& S, Int64 Lo, Int64 Hi, DWORD And, DWORD Xor) {
  const TPoint P = Lo == 0 ? TPoint{L.X0, L.Y0} : L.PixelAt(Lo);
  Byte* Ptr = S.Row(P.Y) + static_cast<NativeInt>(P.X) * Bytes;
  const NativeInt MajStep = L.XMajor ? L.SMaj * Bytes : L.SMaj * S.Stride;
  const NativeInt MinStep = L.XMajor ? L.SMin * S.Stride : L.SMin * Bytes;
  const Int64 Den = 2 * L.DMaj, Add = 2 * L.DMin;
  // From the first pixel the remainder is C itself (0 <= C < Den): no division for whole lines.
  Int64 Rem = L.DMin == 0 ? 0 : Lo == 0 ? L.C : (Add * Lo + L.C) % Den;
  for (Int64 I = Lo; I < Hi; ++I) {
    PutSolidPixel<Bytes, Mix>(Ptr, And, Xor);
    if (I + 1 == Hi) break;  // the pointer never leaves the surface
    Ptr += MajStep;
    Rem += Add;
    if (Rem >= Den) {
      Rem -= Den;
      Ptr += MinStep;
    }
  }
}

// Asks for the cache lines left and right of P to be brought in for writing. The addresses
// are only hints: they may lie outside the surface.
inline void PrefetchBeside(const Byte* P) {
  const std::uintptr_t At = reinterpret_cast<std::uintptr_t>(P);
  __builtin_prefetch(reinterpret_cast<const void*>(At - 64), 1);
  __builtin_prefetch(reinterpret_cast<const void*>(At + 64), 1);
}

// Of two values, A where Mask is all ones and B where it is 0, without a branch.
template <class T>
inline T SelectByMask(T Mask, T A, T B) {
  return B ^ ((A ^ B) & Mask);
}

// The segment A - B of a solid thin pen, both ends on the surface: the pixels TLineSteps(A, B)
// gives, set up and stepped in 32-bit arithmetic without range or clip tests (a surface is far
// smaller than 2^29 pixels across). The segments of a wire frame are mostly a few pixels long
// and turn every way, so the set-up and the minor step go without branches.
template <Integer Bytes, bool Mix>
inline void SolidSegmentOnSurface(const TSurface& S, TPoint A, TPoint B, DWORD And, DWORD Xor) {
  const Integer DX = B.X - A.X, DY = B.Y - A.Y;
  const Integer SX = DX >> 31, SY = DY >> 31;  // all ones when the coordinate decreases
  const Integer AX = (DX ^ SX) - SX, AY = (DY ^ SY) - SY;
  const NativeInt StepX = (Bytes ^ static_cast<NativeInt>(SX)) - SX;
  const NativeInt StepY = (S.Stride ^ static_cast<NativeInt>(SY)) - SY;
  const Integer XMajor = -static_cast<Integer>(AX > AY);
  const Integer Length = SelectByMask(XMajor, AX, AY), Add = 2 * SelectByMask(XMajor, AY, AX),
                Den = 2 * Length;
  const NativeInt MajStep = SelectByMask<NativeInt>(XMajor, StepX, StepY);
  const NativeInt MinStep = SelectByMask<NativeInt>(XMajor, StepY, StepX);
  // The remainder less Den: the minor step is due when it reaches 0. A minor coordinate that
  // decreases starts one further on, so that ties go to the smaller coordinate. After the last
  // pixel the pointer rests on B, still on the surface.
  Integer Due = -SelectByMask(XMajor, SY, SX) - 1 - Length;
  Byte* Ptr = S.Row0 + static_cast<NativeInt>(A.Y) * S.Stride + static_cast<NativeInt>(A.X) * Bytes;
  // A steep line runs down a column of cache lines; the lines beside it are those the next
  // columns of a wire frame need, on either side: asked for now, they come while this one is
  // drawn.
  const bool Steep = XMajor == 0;
  for (Integer I = 0; I < Length; ++I) {
    if (Steep) PrefetchBeside(Ptr);
    PutSolidPixel<Bytes, Mix>(Ptr, And, Xor);
    Due += Add;
    const Integer Step = ~(Due >> 31);  // all ones when the step is due
    Due -= Den & Step;
    Ptr += MajStep + (MinStep & static_cast<NativeInt>(Step));
  }
}

// The work of N pixels of a line running DMaj along its major axis and DMin across: a steep
// line goes to another row with every pixel.
Int64 LineCost(Int64 N, bool XMajor, Int64 DMaj, Int64 DMin) {
  return PaintCost(N, !XMajor ? N : DMaj == 0 ? 1 : N * DMin / DMaj + 1);
}

// Pixels Lo .. Hi - 1 of a solid cosmetic line on a 24- or 32-bit surface.
void SolidLineRange(const TLineSteps& L, Int64 Lo, Int64 Hi, const TPixelOp& Ink) {
  if (Lo >= Hi) return;
  ChargePaint(LineCost(Hi - Lo, L.XMajor, L.DMaj, L.DMin));
  const TSurface& S = *Ink.S;
  if (S.Bpp == 32)
    Ink.And ? SolidLineSteps<4, true>(L, S, Lo, Hi, Ink.And, Ink.Xor)
            : SolidLineSteps<4, false>(L, S, Lo, Hi, Ink.And, Ink.Xor);
  else
    Ink.And ? SolidLineSteps<3, true>(L, S, Lo, Hi, Ink.And, Ink.Xor)
            : SolidLineSteps<3, false>(L, S, Lo, Hi, Ink.And, Ink.Xor);
}

bool StepsByRow(const TSurface& S) {
  return S.Bpp == 32 || S.Bpp == 24;
}

// A solid cosmetic line inside R.
void SolidLineIn(const TLineSteps& L, const TRect& R, const TPixelOp& Ink) {
  if (!StepsByRow(*Ink.S)) {
    WalkLine(L, R, [&](Integer X, Integer Y, Int64) { Ink.Pixel(X, Y); });
    return;
  }
  Int64 Lo, Hi;
  L.RangeIn(R, Lo, Hi);
  SolidLineRange(L, Lo, Hi, Ink);
}

bool InRect(const TRect& R, TPoint P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

// True when the clip is one rectangle holding A and B, and so every pixel of the line A - B.
bool BothInClipRect(HDC DC, TPoint A, TPoint B) {
  if (!DC->ClipIsRect()) return false;
  const TRect& C = DC->ClipBox();
  return InRect(C, A) && InRect(C, B);
}

// The segment A - (A.X, Y1) of a solid thin pen, both ends on the surface.
template <Integer Bytes, bool Mix>
void SolidColumn(const TSurface& S, TPoint A, Integer Y1, DWORD And, DWORD Xor) {
  const NativeInt Step = Y1 > A.Y ? S.Stride : -S.Stride;
  Byte* Ptr = S.Row0 + static_cast<NativeInt>(A.Y) * S.Stride + static_cast<NativeInt>(A.X) * Bytes;
  for (Integer I = Y1 > A.Y ? Y1 - A.Y : A.Y - Y1; I > 0; --I, Ptr += Step) {
    PrefetchBeside(Ptr);
    PutSolidPixel<Bytes, Mix>(Ptr, And, Xor);
  }
}

// The last point P[J], J < End, of the straight run from P[I]: while the points go along one
// row or one column, one way, their segments light the pixels of the one segment P[I] - P[J]
// (a mesh of a tube is such runs throughout). J = I + 1 for any other segment.
std::size_t StraightRunEnd(const TPoint* P, std::size_t I, std::size_t End) {
  std::size_t J = I + 1;
  const TPoint A = P[I], B = P[J];
  if (A.Y == B.Y && A.X != B.X) {
    const bool Right = B.X > A.X;
    while (J + 1 < End && P[J + 1].Y == A.Y && (Right ? P[J + 1].X > P[J].X : P[J + 1].X < P[J].X)) ++J;
  } else if (A.X == B.X && A.Y != B.Y) {
    const bool Down = B.Y > A.Y;
    while (J + 1 < End && P[J + 1].X == A.X && (Down ? P[J + 1].Y > P[J].Y : P[J + 1].Y < P[J].Y)) ++J;
  }
  return J;
}

// The work of the segment A - B (end point excluded).
Int64 SegmentCost(TPoint A, TPoint B) {
  const Int64 DX = std::abs(Int64{B.X} - A.X), DY = std::abs(Int64{B.Y} - A.Y);
  return DX > DY ? LineCost(DX, true, DX, DY) : LineCost(DY, false, DY, DX);
}

// Segments P[0] - P[1], P[1] - P[2], ... (and P[N - 1] - P[0] when Closed) of a solid thin
// pen under a rectangular clip, with the pixel loop chosen once for all: the segments between
// points that lie in the clip, so all their pixels, are drawn run by run without clipping or
// further tests, straight runs as one segment and rows as one span.
template <Integer Bytes, bool Mix>
void SolidSegments(HDC DC, TPenSetup& Pen, const TPoint* P, std::size_t N, bool Closed) {
  const TSurface& S = *Pen.Ink.S;
  const DWORD And = Pen.Ink.And, Xor = Pen.Ink.Xor;
  const TRect C = DC->ClipBox();
  std::size_t I = 0;
  while (I + 1 < N) {
    std::size_t End = I;
    while (End < N && InRect(C, P[End])) ++End;
    while (I + 1 < End) {
      if (PaintBudgetSpent()) return;
      const std::size_t J = StraightRunEnd(P, I, End);
      const TPoint A = P[I], B = P[J];
      if (A.Y == B.Y && A.X != B.X) {
        FillSpanRaw(S, A.Y, A.X < B.X ? A.X : B.X + 1, A.X < B.X ? B.X : A.X + 1, And, Xor);
      } else if (A.X == B.X) {
        const Integer N = std::abs(B.Y - A.Y);
        ChargePaint(PaintCost(N, N));
        SolidColumn<Bytes, Mix>(S, A, B.Y, And, Xor);
      } else {
        ChargePaint(SegmentCost(A, B));
        SolidSegmentOnSurface<Bytes, Mix>(S, A, B, And, Xor);
      }
      I = J;
    }
    if (I + 1 >= N) break;
    if (PaintBudgetSpent()) return;
    DrawCosmeticLineClipped(DC, P[I], P[I + 1], Pen);  // one end or both outside
    ++I;
  }
  if (!Closed) return;
  if (InRect(C, P[N - 1]) && InRect(C, P[0])) {
    ChargePaint(SegmentCost(P[N - 1], P[0]));
    SolidSegmentOnSurface<Bytes, Mix>(S, P[N - 1], P[0], And, Xor);
  } else {
    DrawCosmeticLineClipped(DC, P[N - 1], P[0], Pen);
  }
}

}  // namespace

TLineSteps::TLineSteps(TPoint A, TPoint B) : X0(A.X), Y0(A.Y) {
  if (!InShapeRange(A) || !InShapeRange(B)) return;
  const Int64 DX = static_cast<Int64>(B.X) - A.X, DY = static_cast<Int64>(B.Y) - A.Y;
  const Int64 AX = DX < 0 ? -DX : DX, AY = DY < 0 ? -DY : DY;
  XMajor = AX > AY;
  DMaj = XMajor ? AX : AY;
  DMin = XMajor ? AY : AX;
  SMaj = (XMajor ? DX : DY) < 0 ? -1 : 1;
  SMin = (XMajor ? DY : DX) < 0 ? -1 : 1;
  Length = static_cast<Integer>(DMaj);
  C = DMaj - 1 + (SMin < 0 ? 1 : 0);
}

TPoint TLineSteps::PixelAt(Int64 I) const {
  const Int64 Maj = (XMajor ? X0 : Y0) + SMaj * I;
  const Int64 Min = (XMajor ? Y0 : X0) + SMin * MinorAt(I);
  return XMajor ? TPoint{static_cast<Integer>(Maj), static_cast<Integer>(Min)}
                : TPoint{static_cast<Integer>(Min), static_cast<Integer>(Maj)};
}

void TLineSteps::RangeIn(const TRect& R, Int64& Lo, Int64& Hi) const {
  Lo = 0;
  Hi = Length;
  if (Length == 0) return;
  const Int64 Maj0 = XMajor ? X0 : Y0, Min0 = XMajor ? Y0 : X0;
  const Int64 MajLo = XMajor ? R.Left : R.Top, MajHi = XMajor ? R.Right : R.Bottom;
  const Int64 MinLo = XMajor ? R.Top : R.Left, MinHi = XMajor ? R.Bottom : R.Right;
  if (SMaj > 0) {
    Lo = std::max(Lo, MajLo - Maj0);
    Hi = std::min(Hi, MajHi - Maj0);
  } else {
    Lo = std::max(Lo, Maj0 - MajHi + 1);
    Hi = std::min(Hi, Maj0 - MajLo + 1);
  }
  // The minor offsets k allowed by R, then the pixel indices whose k lies in [KLo, KHi).
  const Int64 KLo = SMin > 0 ? MinLo - Min0 : Min0 - MinHi + 1;
  const Int64 KHi = SMin > 0 ? MinHi - Min0 : Min0 - MinLo + 1;
  if (DMin == 0) {
    if (!(KLo <= 0 && 0 < KHi)) Hi = Lo;
    return;
  }
  // The minor offsets run from 0 to at most DMin: a line whose offsets all lie in R (the usual
  // case) keeps its range without the divisions.
  if (KLo <= 0 && KHi > DMin) return;
  Lo = std::max(Lo, CeilDiv(KLo * 2 * DMaj - C, 2 * DMin));
  Hi = std::min(Hi, CeilDiv(KHi * 2 * DMaj - C, 2 * DMin));
}

TRect TLineSteps::Box() const {
  if (Length == 0) return {};
  // The last pixel (Length = DMaj) lies DMin, or one less where C < 2 DMin, off the first: what
  // MinorAt(Length - 1) gives, without its division.
  const Int64 LastMinor = DMin == 0 ? 0 : DMin - (C < 2 * DMin ? 1 : 0);
  const Int64 Maj = (XMajor ? X0 : Y0) + SMaj * (Length - 1), Min = (XMajor ? Y0 : X0) + SMin * LastMinor;
  const TPoint A{X0, Y0};
  const TPoint B = XMajor ? TPoint{static_cast<Integer>(Maj), static_cast<Integer>(Min)}
                          : TPoint{static_cast<Integer>(Min), static_cast<Integer>(Maj)};
  return {std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X) + 1, std::max(A.Y, B.Y) + 1};
}

namespace {

// How a geometric pen's lengths (its width, a user style's entries) map to surface pixels: as
// lengths along the logical x axis.
double PenScale(HDC DC) {
  if (!DC->HasTransform()) return 1;
  const XFORM& W = DC->State.World;
  return std::hypot(static_cast<double>(W.eM11), static_cast<double>(W.eM12));
}

// The on/off runs of a geometric pen in surface pixels, or none for a solid one: the styles' own
// patterns are in widths of the pen, a user style's entries in logical units.
std::vector<double> GeometricRuns(HDC DC, const TPenObject& Pen, Integer Width) {
  std::vector<double> Runs;
  switch (Pen.DashStyle()) {
    case PS_DASH:
      Runs = {3, 1};
      break;
    case PS_DOT:
      Runs = {1, 1};
      break;
    case PS_DASHDOT:
      Runs = {3, 1, 1, 1};
      break;
    case PS_DASHDOTDOT:
      Runs = {3, 1, 1, 1, 1, 1};
      break;
    case PS_USERSTYLE: {
      const double Scale = PenScale(DC);
      for (DWORD V : Pen.UserStyle) Runs.push_back(V * Scale);
      return Runs;
    }
    default:
      return Runs;
  }
  for (double& R : Runs) R *= Width;
  return Runs;
}

}  // namespace

Integer SurfacePenWidth(HDC DC, const TPenObject& Pen) {
  // A cosmetic pen of the extended kind, and a width of 0, are one pixel whatever the mapping.
  if (Pen.Width <= 0 || (Pen.ObjType == OBJ_EXTPEN && !Pen.IsGeometric())) return 1;
  // The width is a length along the logical x axis, mapped as the points are.
  const double Width = Pen.Width * PenScale(DC);
  // Half of the widest pen reaches across the whole device space from any point of it.
  if (!(Width < 2.0 * ShapeCoordLimit)) return 2 * ShapeCoordLimit;
  return std::max(1, static_cast<Integer>(std::lround(Width)));
}

TPenSetup MakePenSetup(HDC DC) {
  TPenSetup P;
  HPEN Pen = DC->State.Pen;
  const UINT Style = Pen->DashStyle();
  if (Style == PS_NULL || (Pen->ObjType == OBJ_EXTPEN && Pen->Brush.lbStyle == BS_NULL)) return P;
  P.Null = false;
  P.Width = SurfacePenWidth(DC, *Pen);
  P.Wide = P.Width > 1;
  P.EndCap = Pen->Style & PS_ENDCAP_MASK;
  P.Join = Pen->Style & PS_JOIN_MASK;
  P.MiterLimit = DC->State.MiterLimit;
  P.InsideFrame = Style == PS_INSIDEFRAME;
  const TSurface& S = DC->Surface();
  P.Ink = MakePixelOp(S, PenColor(DC, Pen), DC->State.Rop2);
  if (Pen->ObjType == OBJ_EXTPEN && Pen->IsGeometric()) {
    std::vector<double> Runs = GeometricRuns(DC, *Pen, P.Width);
    double Period = 0;
    for (double R : Runs) Period += R;
    // A pattern shorter than a pixel, or longer than any surface, shows as a solid line.
    if (!(Period >= 1 && Period <= (1 << 20))) Runs.clear();
    // A wide pen's gaps stay unpainted whatever the background mode: the mode's gap colour is a
    // cosmetic line's, and the writers whose wide dashed pens we draw set TRANSPARENT anyway.
    if (P.Wide) {
      P.WideDash.Runs = std::move(Runs);
      P.WideDash.Period = Period;
    } else {
      // A thin geometric pen steps its dashes pixel by pixel, as a cosmetic one does.
      std::vector<std::size_t> Pixels;
      for (const double R : Runs) Pixels.push_back(static_cast<std::size_t>(std::lround(R)));
      SetPattern(P.Dash, *Pen, std::move(Pixels));
    }
  } else if (!P.Wide) {
    switch (Style) {
      case PS_DASH:
        SetPattern(P.Dash, *Pen, {18, 6});
        break;
      case PS_DOT:
        SetPattern(P.Dash, *Pen, {3, 3});
        break;
      case PS_DASHDOT:
        SetPattern(P.Dash, *Pen, {9, 6, 3, 6});
        break;
      case PS_DASHDOTDOT:
        SetPattern(P.Dash, *Pen, {9, 3, 3, 3, 3, 3});
        break;
      case PS_ALTERNATE:
        SetPattern(P.Dash, *Pen, {1, 1});
        break;
      case PS_USERSTYLE: {
        Int64 Total = 0;
        for (DWORD V : Pen->UserStyle) Total += V;
        if (Total > 0 && Total <= (1 << 20))
          SetPattern(P.Dash, *Pen, {Pen->UserStyle.begin(), Pen->UserStyle.end()});
        break;
      }
      default:
        break;
    }
  }
  if (P.Dash.Active() && DC->State.BkMode == OPAQUE) {
    P.HasGap = true;
    P.Gap = MakePixelOp(S, ResolveColor(DC, DC->State.BkColor), DC->State.Rop2);
  }
  return P;
}

namespace {

// A band of the clip a line crosses is found and entered by binary searches; a rectangle of it
// visited sets up the line's range in it.
constexpr Int64 ClipBandCost = 160;
constexpr Int64 ClipRectVisitCost = 32;

// Calls Fn for the clip rectangles the line L can light a pixel of, cut to the rows of their band
// and the columns the line takes there. A clip of many rectangles (a grid) is walked band by band:
// in each, only the rectangles across the line's few columns are visited, not every one in its box.
// Each band and rectangle visited is charged.
template <class F>
void ForEachClipRectOnLine(HDC DC, const TLineSteps& L, F&& Fn) {
  const TRect Box = L.Box();
  if (DC->ClipIsRect()) return ForEachClipRect(DC, Box, Fn);
  const auto& Rects = DC->Clip().Rects();
  const TRect* P = std::partition_point(Rects.data(), Rects.data() + Rects.size(),
                                        [&](const TRect& X) { return X.Bottom <= Box.Top; });
  const TRect* End = Rects.data() + Rects.size();
  while (P != End && P->Top < Box.Bottom && !PaintBudgetSpent()) {
    const Integer BandTop = P->Top;
    const TRect* Band = std::partition_point(P, End, [&](const TRect& X) { return X.Top == BandTop; });
    const Integer Top = std::max(P->Top, Box.Top), Bottom = std::min(P->Bottom, Box.Bottom);
    Int64 Lo, Hi;
    L.RangeIn({Box.Left, Top, Box.Right, Bottom}, Lo, Hi);
    if (Lo < Hi) {
      const TPoint First = L.PixelAt(Lo), Last = L.PixelAt(Hi - 1);
      const Integer X0 = std::min(First.X, Last.X), X1 = std::max(First.X, Last.X) + 1;
      const TRect* Q = std::partition_point(P, Band, [&](const TRect& X) { return X.Right <= X0; });
      ChargePaint(ClipBandCost);
      for (; Q != Band && Q->Left < X1; ++Q) {
        ChargePaint(ClipRectVisitCost);
        Fn(TRect{std::max(Q->Left, X0), Top, std::min(Q->Right, X1), Bottom});
      }
    }
    P = Band;
  }
}

}  // namespace

void DrawCosmeticLineClipped(HDC DC, TPoint A, TPoint B, TPenSetup& Pen) {
  const TLineSteps L(A, B);
  if (L.Length == 0) return;
  const TPixelOp& Ink = Pen.Ink;
  if (!Pen.Dash.Active()) {
    if (L.XMajor && L.DMin == 0) {
      const Integer X0 = L.SMaj > 0 ? L.X0 : L.X0 - L.Length + 1;
      ForEachClipSpan(DC, L.Y0, X0, X0 + L.Length, [&](Integer A, Integer B) { Ink.Span(L.Y0, A, B); });
    } else if (StepsByRow(*Ink.S) && BothInClipRect(DC, A, B)) {
      // The usual wire-frame segment: nothing to clip.
      SolidLineRange(L, 0, L.Length, Ink);
    } else {
      ForEachClipRectOnLine(DC, L, [&](const TRect& R) { SolidLineIn(L, R, Ink); });
    }
  } else {
    const TDash& D = Pen.Dash;
    ForEachClipRectOnLine(DC, L, [&](const TRect& R) {
      WalkLine(L, R, [&](Integer X, Integer Y, Int64 I) {
        if (D.IsOn(I))
          Ink.Pixel(X, Y);
        else if (Pen.HasGap)
          Pen.Gap.Pixel(X, Y);
      });
    });
  }
  Pen.Dash.Advance(L.Length);
}

namespace {

// Walks a wide pen's pattern along a polyline, adding each dash as an open stroke with the pen's
// caps, and its joins where it runs through a corner. Stretches whose stroke cannot reach the area
// only move the pattern on, so the work follows the area, not the path's length.
class TDashWalker {
 public:
  TDashWalker(TShapeFiller& Filler, const TRect& Area, TPenSetup& Pen)
      : FFiller(Filler), FPen(Pen), FRuns(Pen.WideDash.Runs) {
    const double H = Pen.Width / 2.0;
    const double Reach = H * std::max(std::sqrt(2.0), Pen.Join == PS_JOIN_MITER ? Pen.MiterLimit : 1.0) + 2;
    FMinX = Area.Left - Reach, FMinY = Area.Top - Reach, FMaxX = Area.Right + Reach,
    FMaxY = Area.Bottom + Reach;
    Seek(Pen.WideDash.Pos);
  }
  void Start(TPointF P) {
    FPiece.clear();
    if (On()) FPiece.push_back(P);
  }
  void Segment(TPointF A, TPointF B) {
    const double L = std::hypot(B.X - A.X, B.Y - A.Y);
    if (!(L > 0)) return;
    FU = {(B.X - A.X) / L, (B.Y - A.Y) / L};
    // The stretch of the segment whose stroke can reach the area.
    double T0 = 0, T1 = L;
    const auto Cut = [&](double From, double Step, double Lo, double Hi) {
      if (Step == 0) {
        if (From < Lo || From > Hi) T1 = -1;
        return;
      }
      double A0 = (Lo - From) / Step, A1 = (Hi - From) / Step;
      if (A0 > A1) std::swap(A0, A1);
      T0 = std::max(T0, A0), T1 = std::min(T1, A1);
    };
    Cut(A.X, FU.X, FMinX, FMaxX);
    Cut(A.Y, FU.Y, FMinY, FMaxY);
    if (T1 <= T0) return Skip(A, 0, L);
    Skip(A, 0, T0);
    Walk(A, T0, T1);
    Skip(A, T1, L);
  }
  // Ends the dash being drawn at the polyline's last point; returns the pattern's position.
  double Finish(TPointF Last) {
    if (On() && !FPiece.empty()) {
      Vertex(Last);
      Emit();
    }
    double Pos = FRuns[FK] - FLeft;
    for (std::size_t I = 0; I < FK; ++I) Pos += FRuns[I];
    return Pos;
  }

 private:
  bool On() const { return (FK & 1) == 0; }
  TPointF At(TPointF A, double T) const { return {A.X + FU.X * T, A.Y + FU.Y * T}; }
  void Seek(double Pos) {
    Pos = std::fmod(Pos, FPen.WideDash.Period);
    if (!(Pos >= 0)) Pos = 0;
    FK = 0;
    while (FK + 1 < FRuns.size() && Pos > FRuns[FK]) Pos -= FRuns[FK++];
    FLeft = std::max(0.0, FRuns[FK] - Pos);
  }
  void Vertex(TPointF P) {
    if (FPiece.empty() || FPiece.back().X != P.X || FPiece.back().Y != P.Y) FPiece.push_back(P);
  }
  void Emit() {
    if (FPiece.size() == 1) {
      // A dash that has only begun where the path ends draws nothing; a dash of no length is its
      // caps alone: a dot of the pen's width, turned along the path.
      if (FRuns[FK] > 0) return FPiece.clear();
      const TPointF P = FPiece[0];
      FPiece.push_back({P.X + FU.X * 1e-6, P.Y + FU.Y * 1e-6});
    }
    ChargePaint(static_cast<Int64>(FPiece.size()));
    AddWideStroke(FFiller, FPiece.data(), FPiece.size(), false, FPen.Width, FPen.EndCap, FPen.Join,
                  FPen.MiterLimit);
    FPiece.clear();
  }
  // The runs ending between T0 and T1 of the segment from A: each ends a dash or starts one.
  void Walk(TPointF A, double T0, double T1) {
    if (On() && !FPiece.empty()) Vertex(At(A, T0));
    double T = T0;
    while (T1 - T >= FLeft && !PaintBudgetSpent()) {
      ChargePaint(1);
      T += FLeft;
      const TPointF P = At(A, T);
      if (On()) {
        Vertex(P);
        Emit();
      }
      FK = (FK + 1) % FRuns.size();
      FLeft = FRuns[FK];
      if (On()) FPiece.push_back(P);
    }
    FLeft -= T1 - T;
  }
  // A stretch out of the area's reach: a dash being drawn is ended (its end cap lies out of reach
  // too), and the pattern moves on by the stretch's length.
  void Skip(TPointF A, double T0, double T1) {
    if (T1 <= T0) return;
    if (On() && !FPiece.empty()) {
      Vertex(At(A, T0));
      Vertex(At(A, T0 + std::min(FLeft, T1 - T0)));
      Emit();
    }
    double Pos = FRuns[FK] - FLeft + (T1 - T0);
    for (std::size_t I = 0; I < FK; ++I) Pos += FRuns[I];
    Seek(Pos);
    if (On()) FPiece.push_back(At(A, T1));
  }

  TShapeFiller& FFiller;
  TPenSetup& FPen;
  const std::vector<double>& FRuns;
  double FMinX = 0, FMinY = 0, FMaxX = 0, FMaxY = 0;  // the area grown by the pen's reach
  std::size_t FK = 0;                                 // the run the walk is in
  double FLeft = 0;                                   // what is left of it
  TPointF FU;
  std::vector<TPointF> FPiece;  // the dash being drawn
};

// The points of a flattened curve are rounded to pixels: their zigzag would lengthen the path and
// turn the ends of its dashes every way. Dashes follow a line that leaves out the points it passes
// within half a pixel of: the next point kept after P[I], looking at a few points at a time.
std::size_t NextKept(const TPointF* P, std::size_t I, std::size_t End) {
  constexpr std::size_t Look = 16;
  std::size_t J = I + 1;
  while (J + 1 < End && J - I < Look) {
    const TPointF A = P[I], B = P[J + 1];
    const double DX = B.X - A.X, DY = B.Y - A.Y, L = std::hypot(DX, DY);
    bool Near = L > 0;
    for (std::size_t K = I + 1; Near && K <= J; ++K)
      Near = std::fabs(DX * (P[K].Y - A.Y) - DY * (P[K].X - A.X)) <= 0.5 * L &&
             (P[K].X - A.X) * DX + (P[K].Y - A.Y) * DY > 0;
    if (!Near) break;
    ++J;
  }
  return J;
}

}  // namespace

void AddPenStroke(TShapeFiller& Filler, const TRect& Area, const TPointF* P, std::size_t N, bool Closed,
                  TPenSetup& Pen) {
  if (!Pen.WideDash.Active()) {
    AddWideStroke(Filler, P, N, Closed, Pen.Width, Pen.EndCap, Pen.Join, Pen.MiterLimit);
    return;
  }
  if (N == 0) return;
  ChargePaint(static_cast<Int64>(N));
  TDashWalker Walker(Filler, Area, Pen);
  Walker.Start(P[0]);
  for (std::size_t I = 0, J; I + 1 < N && !PaintBudgetSpent(); I = J) {
    J = NextKept(P, I, N);
    Walker.Segment(P[I], P[J]);
  }
  if (Closed && N > 1) Walker.Segment(P[N - 1], P[0]);
  Pen.WideDash.Pos = Walker.Finish(Closed ? P[0] : P[N - 1]);
}

void StrokePolyline(HDC DC, TPenSetup& Pen, const TPoint* P, std::size_t N, bool Closed) {
  if (Pen.Null || N < 2) return;
  if (Pen.Wide) {
    TChargedVector<TPointF> F(N);
    for (std::size_t I = 0; I < N; ++I) F[I] = {static_cast<double>(P[I].X), static_cast<double>(P[I].Y)};
    if (HugePen(DC, Pen)) return DrawHugePen(DC, Pen, F.data(), N, Closed);
    TShapeFiller Filler(DC->ClipBox());
    AddPenStroke(Filler, DC->ClipBox(), F.data(), N, Closed, Pen);
    FillShapeClipped(DC, Filler, WINDING, Pen.Ink);
    return;
  }
  const TPixelOp& Ink = Pen.Ink;
  if (!Pen.Dash.Active() && StepsByRow(*Ink.S) && DC->ClipIsRect()) {
    if (Ink.S->Bpp == 32)
      Ink.And ? SolidSegments<4, true>(DC, Pen, P, N, Closed)
              : SolidSegments<4, false>(DC, Pen, P, N, Closed);
    else
      Ink.And ? SolidSegments<3, true>(DC, Pen, P, N, Closed)
              : SolidSegments<3, false>(DC, Pen, P, N, Closed);
    return;
  }
  for (std::size_t I = 0; I + 1 < N; ++I) {
    if (PaintBudgetSpent()) return;
    DrawCosmeticLineClipped(DC, P[I], P[I + 1], Pen);
  }
  if (Closed) DrawCosmeticLineClipped(DC, P[N - 1], P[0], Pen);
}

void StrokePieces(HDC DC, TPenSetup& Pen, const TChargedVector<TPoint>& P) {
  std::size_t Start = 0;
  for (std::size_t I = 1; I <= P.size(); ++I) {
    if (I < P.size() && std::abs(P[I].X - P[I - 1].X) <= 1 && std::abs(P[I].Y - P[I - 1].Y) <= 1) continue;
    if (I - Start == 1) {
      // A lone pixel: a cosmetic pen lights it, a wide one puts its dot there.
      const TPoint Dot[2] = {P[Start], {P[Start].X + 1, P[Start].Y}};
      if (Pen.Wide)
        StrokePolyline(DC, Pen, &P[Start], 1, false);
      else
        StrokePolyline(DC, Pen, Dot, 2, false);
    } else {
      StrokePolyline(DC, Pen, P.data() + Start, I - Start, false);
      // The last pixel of a piece is lit too: it is outline, not a line's end.
      const TPoint Last[2] = {P[I - 1], {P[I - 1].X + 1, P[I - 1].Y}};
      if (!Pen.Wide) StrokePolyline(DC, Pen, Last, 2, false);
    }
    Start = I;
  }
}

// The DC moves the current position itself: nothing is drawn.
void TRasterDevice::MoveTo(HDC, Integer, Integer) {}

BOOL TRasterDevice::LineTo(HDC DC, Integer X, Integer Y) {
  const TPoint A = DC->ToSurface(DC->State.CurPos), B = DC->ToSurface({X, Y});
  DC->State.CurPos = {X, Y};
  TPenSetup Pen = MakePenSetup(DC);
  const TPoint Pts[2] = {A, B};
  StrokePolyline(DC, Pen, Pts, 2, false);
  return TRUE;
}

BOOL TRasterDevice::Polyline(HDC DC, const POINT* Points, Integer Count) {
  const std::size_t N = static_cast<std::size_t>(Count);
  // A bitmap's canvas maps logical points to the same surface points: no copy is needed then.
  if (!DC->HasTransform() && DC->Offset() == TPoint{}) {
    TPenSetup Pen = MakePenSetup(DC);
    StrokePolyline(DC, Pen, Points, N, false);
    return TRUE;
  }
  return StrokeOpen(DC, ToSurface(DC, Points, N));
}

BOOL TRasterDevice::PolylineTo(HDC DC, const POINT* Points, DWORD Count) {
  const std::vector<POINT> All = FromCurrentPosition(DC, Points, Count);
  return StrokeOpen(DC, ToSurface(DC, All.data(), All.size()));
}

BOOL TRasterDevice::PolyPolyline(HDC DC, const POINT* Points, const DWORD* Counts, DWORD PolyCount) {
  TPenSetup Pen = MakePenSetup(DC);
  // All pieces are mapped at once: the pieces of a wire frame are often a single segment.
  std::size_t Total = 0;
  for (DWORD I = 0; I < PolyCount; ++I) Total += Counts[I];
  const std::vector<TPoint> All = ToSurface(DC, Points, Total);
  const TPoint* P = All.data();
  for (DWORD I = 0; I < PolyCount; ++I) {
    Pen.RestartDash();
    StrokePolyline(DC, Pen, P, Counts[I], false);
    P += Counts[I];
  }
  return TRUE;
}

BOOL TRasterDevice::PolyBezier(HDC DC, const POINT* Points, DWORD Count) {
  return StrokeOpen(DC, BezierPoints(DC, Points, Count));
}

BOOL TRasterDevice::PolyBezierTo(HDC DC, const POINT* Points, DWORD Count) {
  const std::vector<POINT> All = FromCurrentPosition(DC, Points, Count);
  return StrokeOpen(DC, BezierPoints(DC, All.data(), Count + 1));
}

BOOL LineDDA(Integer X1, Integer Y1, Integer X2, Integer Y2, LINEDDAPROC Proc, LPARAM Data) {
  if (!Proc) return FALSE;
  const TLineSteps L({X1, Y1}, {X2, Y2});
  WalkLine(L, L.Box(), [&](Integer X, Integer Y, Int64) { Proc(X, Y, Data); });
  return TRUE;
}
