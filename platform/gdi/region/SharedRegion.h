#pragma once
// A DC's clipping region, shared by the saved states that hold it: SaveDC keeps the same region,
// and the first change after it gives the changed state a copy of its own. Deep state stacks of
// a large clip cost one region, not one for each level. A move (OffsetClipRgn) is kept beside the
// shared rectangles and applied where the region is read: a clip saved and moved level after
// level, or moved record after record, is still one region.
#include <memory>
#include <utility>

#include "platform/gdi/region/RegionData.h"

class TSharedRegion {
 public:
  TSharedRegion() = default;
  explicit TSharedRegion(TRegionData Data) : FData(std::make_shared<TRegionData>(std::move(Data))) {}

  explicit operator bool() const { return FData != nullptr; }
  void Reset() {
    FData.reset();
    FDx = FDy = 0;
  }
  // The rectangles before the move; their count is the region's.
  const TRegionData& Unmoved() const { return *FData; }
  Integer Dx() const { return FDx; }
  Integer Dy() const { return FDy; }
  // The bounding box, moved.
  TRect Box() const {
    const TRect& B = FData->Box();
    return FData->IsEmpty() ? B : TRect{B.Left + FDx, B.Top + FDy, B.Right + FDx, B.Bottom + FDy};
  }
  // A copy of the region, moved.
  TRegionData Moved() const {
    TRegionData Copy = *FData;
    Copy.Offset(FDx, FDy);
    return Copy;
  }
  // The part of the region, moved, inside R, and further moved by (Dx, Dy).
  TRegionData PartIn(const TRect& R, Integer Dx = 0, Integer Dy = 0) const {
    return FData->MovedPartIn(Int64{FDx} + Dx, Int64{FDy} + Dy, R);
  }
  // Moves the region; false, leaving it where it was, when it would leave the coordinate range.
  bool Move(Integer Dx, Integer Dy) {
    if (FData->IsEmpty()) return true;
    constexpr Int64 Lo = -(Int64{1} << 31), Hi = (Int64{1} << 31) - 1;
    const TRect B = Box();
    if (Int64{B.Left} + Dx < Lo || Int64{B.Right} + Dx > Hi || Int64{B.Top} + Dy < Lo ||
        Int64{B.Bottom} + Dy > Hi)
      return false;
    const Int64 X = Int64{FDx} + Dx, Y = Int64{FDy} + Dy;
    if (X < Lo || X > Hi || Y < Lo || Y > Hi) {
      Edit();
      FDx = Dx, FDy = Dy;
    } else {
      FDx = static_cast<Integer>(X), FDy = static_cast<Integer>(Y);
    }
    return true;
  }
  // The region to change, moved into place first and copied first while another state shares it.
  TRegionData& Edit() {
    if (FData.use_count() > 1) FData = std::make_shared<TRegionData>(*FData);
    if (FDx || FDy) FData->Offset(FDx, FDy);
    FDx = FDy = 0;
    return *FData;
  }
  // The same rectangles, whatever the move.
  bool SameShape(const TSharedRegion& Other) const { return FData == Other.FData; }
  // Equal regions, or none on both sides.
  bool operator==(const TSharedRegion& Other) const {
    if (!FData || !Other.FData) return FData == Other.FData;
    if (FData == Other.FData) return FDx == Other.FDx && FDy == Other.FDy;
    const auto& A = FData->Rects();
    const auto& B = Other.FData->Rects();
    if (A.size() != B.size()) return false;
    const Int64 X = Int64{Other.FDx} - FDx, Y = Int64{Other.FDy} - FDy;
    for (std::size_t I = 0; I < A.size(); ++I)
      if (A[I].Left != B[I].Left + X || A[I].Right != B[I].Right + X || A[I].Top != B[I].Top + Y ||
          A[I].Bottom != B[I].Bottom + Y)
        return false;
    return true;
  }

 private:
  std::shared_ptr<TRegionData> FData;
  Integer FDx = 0, FDy = 0;  // the move not yet applied to FData
};
