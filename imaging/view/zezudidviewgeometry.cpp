/*
 * Converts positions between client pixels and picture columns along one axis, and works out zoom,
 * scroll and wheel amounts. IEBuildZoomAxis fills a pair of tables that IESnapView and
 * IEViewPositionFor read together, so both must come from the same build and be rebuilt when the
 * zoom or a size changes. The other functions are plain arithmetic on their arguments, and no
 * state is kept between calls.
 */
#include "imaging/view/zezudidviewgeometry.h"

#include <algorithm>
#include <cassert>

#include "platform/system/Math.h"

void IEBuildZoomAxis(std::vector<Integer>& ScrToBmpTable, std::vector<Integer>& BmpToScrTable, Integer Zoomed,
                     Integer Drawn, Integer Layered, double Zoom, double Factor, double InvZoom) {
  const Integer N = Zoomed + Drawn + 1;
  // The extra entry leaves room for the column of the last offset: N = 11 at 200% gives M = 6, and
  // offset 10 lands in column 5.
  const Integer M = static_cast<Integer>(Trunc(static_cast<Extended>(N) * InvZoom)) + 1;
  ScrToBmpTable.assign(static_cast<std::size_t>(N) + 1, 0);
  BmpToScrTable.assign(static_cast<std::size_t>(M) + 1, 0);
  Integer* const ScrToBmp = ScrToBmpTable.data();
  Integer* const BmpToScr = BmpToScrTable.data();
  // Offsets past the picture map to its last column; an empty picture gives column 0.
  const Integer MaxColumn = std::max(Layered - 1, 0);
  // Walking downward leaves the first client offset in each column's entry (magnified), and
  // the first column that lands on a client offset in that offset's entry (reduced).
  if (Zoom > 100) {
    for (Integer S = N - 1; S >= 0; --S) {
      const auto B = static_cast<Integer>(Trunc(static_cast<Extended>(S) * InvZoom));
      assert(B <= M);
      // At 200% offsets 5 and 4 both give column 2; 4 is written last and stays as the column's
      // start.
      BmpToScr[B] = S;
      ScrToBmp[S] = std::min(B, MaxColumn);
    }
  } else {
    for (Integer B = M - 1; B >= 0; --B) {
      const auto S = static_cast<Integer>(Trunc(static_cast<Extended>(B) * Factor));
      assert(S <= N);
      BmpToScr[B] = S;
      // At 50% columns 5 and 4 both land on offset 2, and 4 is written last. A zoom of exactly 100
      // takes this branch too.
      ScrToBmp[S] = std::min(B, MaxColumn);
    }
  }
}

Integer IESnapView(const std::vector<Integer>& ScrToBmp, const std::vector<Integer>& BmpToScr,
                   Integer TableExtent, Integer Value, Integer Zoomed) {
  if (Value < 0) return 0;
  // At 200% the value 5 lies in column 2 and snaps to 4. A value at or beyond Zoomed is returned
  // unsnapped.
  if (Value < Zoomed && !BmpToScr.empty() && TableExtent > 0 &&
      static_cast<std::size_t>(Value) < ScrToBmp.size())
    return BmpToScr[static_cast<std::size_t>(ScrToBmp[static_cast<std::size_t>(Value)])];
  return Value;
}

bool IEViewPositionFor(const std::vector<Integer>& ScrToBmp, const std::vector<Integer>& BmpToScr,
                       Integer Column, Integer Pointer, Integer& Position) {
  if (Column < 0 || static_cast<std::size_t>(Column) >= BmpToScr.size()) return false;
  const Integer Start = BmpToScr[static_cast<std::size_t>(Column)] - Pointer;
  Position = Start;
  // Such a Start has no column to snap to, so it is handed back as it is, possibly negative, and
  // still counts as success.
  if (Start <= 0 || static_cast<std::size_t>(Start) >= ScrToBmp.size()) return true;
  // The view snaps to the start of the column that holds it: take the column start at or just
  // after Start, which puts the pointer inside the wanted column.
  const auto Holder = static_cast<std::size_t>(ScrToBmp[static_cast<std::size_t>(Start)]);
  Position = BmpToScr[Holder];
  // At 400%, column 10 starts at 40; with the pointer at 6, Start is 34, inside column 8 (32 to
  // 35). Position 32 would put the pointer on 38, column 9; position 36 puts it on 42, column 10.
  if (Position < Start && Holder + 1 < BmpToScr.size()) Position = BmpToScr[Holder + 1];
  return true;
}

Integer IEScreenToBitmapArith(Integer A, double InvZoom, Integer First) {
  // First is added before truncating, which matters left of the origin: A = -1 at 200% with First
  // = 10 gives 9.5, so 9, not 10.
  return static_cast<Integer>(Trunc(static_cast<Extended>(A) * InvZoom + First));
}

Integer IEBitmapToScreenArith(Integer B, Integer Snapped, double InvZoom, double Factor, Integer Offset) {
  // The scrolled-off columns are negative here: Snapped = 40 at 200% gives -20, so column 25 with
  // Offset 3 lands on 5 * 2 + 3 = 13.
  const Int64 FirstColumn = Round(-static_cast<Extended>(Snapped) * InvZoom);
  return static_cast<Integer>(Round(static_cast<Extended>(FirstColumn + B) * Factor + Offset));
}

double IEFitAxisZoom(Integer Room, Integer Length) {
  return Room / (Length / 100.0);
}

double GetFitZoom(Integer Width, Integer Height, Integer AreaWidth, Integer AreaHeight, bool Shrink,
                  bool Stretch, double OptimalZoom) {
  if (Width == 0 || Height == 0 || AreaWidth == 0 || AreaHeight == 0) return 100;
  const bool WidthRules = static_cast<double>(Width) / AreaWidth > static_cast<double>(Height) / AreaHeight;
  const bool TooLarge = WidthRules ? AreaWidth < Width : AreaHeight < Height;
  // A picture that exactly matches the area is not too large, so Stretch decides for it.
  if (TooLarge ? Shrink : Stretch) return OptimalZoom;
  return 100;
}

double IEScrollScale(Integer ViewExtent, Integer MaxView) {
  return (static_cast<double>(ViewExtent) + MaxView) / IEScrollBarUnits;
}

namespace {
// A line or page counts in picture pixels, at least one client pixel each.
Integer PixelsPerUnit(double Factor) {
  return std::max(static_cast<Integer>(Trunc(Factor)), 1);
}
}  // namespace

Integer IEScrollLineStep(const TIEScrollBarParams& Params, double Factor) {
  return (Params.LineStep == -1 ? 1 : Params.LineStep) * PixelsPerUnit(Factor);
}

Integer IEScrollPageStep(const TIEScrollBarParams& Params, double Factor, Integer ViewExtent) {
  return Params.PageStep == -1 ? ViewExtent : Params.PageStep * PixelsPerUnit(Factor);
}

Integer IEWheelDirection(const TIEMouseWheelParams& Params, Integer Delta) {
  const Integer Direction = Delta > 0 ? -1 : 1;
  return Params.InvertDirection ? -Direction : Direction;
}

bool IEWheelVariationKnown(const TIEMouseWheelParams& Params) {
  return Params.Variation == iewvAbsolute || Params.Variation == iewvPercent;
}

double IEWheelZoom(const TIEMouseWheelParams& Params, double Zoom, Integer Direction) {
  if (Params.Variation == iewvAbsolute) return Zoom + Direction * Params.Value;
  // The step is at least 1, or small zooms would stick: 10 percent of zoom 4 rounds to 0.
  const auto Step =
      std::max(static_cast<Integer>(Round(static_cast<Extended>(Params.Value) * Zoom / 100)), 1);
  return Zoom + Direction * Step;
}

Integer IEWheelScrollStep(const TIEMouseWheelParams& Params, Integer ViewExtent, double Factor) {
  if (Params.Variation == iewvAbsolute) return Params.Value * PixelsPerUnit(Factor);
  // Any variation but absolute is taken as percent here, so IEWheelVariationKnown has to be asked
  // first.
  return std::max(static_cast<Integer>(Round(static_cast<Extended>(ViewExtent) * Params.Value / 100)), 1);
}
