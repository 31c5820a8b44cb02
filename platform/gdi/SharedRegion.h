#pragma once
// A DC's clipping region, shared by the saved states that hold it: SaveDC keeps the same region,
// and the first change after it gives the changed state a copy of its own. Deep state stacks of
// a large clip cost one region, not one for each level.
#include <memory>
#include <utility>

#include "platform/gdi/RegionData.h"

class TSharedRegion {
 public:
  TSharedRegion() = default;
  explicit TSharedRegion(TRegionData Data) : FData(std::make_shared<TRegionData>(std::move(Data))) {}

  explicit operator bool() const { return FData != nullptr; }
  const TRegionData& operator*() const { return *FData; }
  const TRegionData* operator->() const { return FData.get(); }
  void Reset() { FData.reset(); }
  // The region to change, copied first while another state shares it.
  TRegionData& Edit() {
    if (FData.use_count() > 1) FData = std::make_shared<TRegionData>(*FData);
    return *FData;
  }
  // Equal regions, or none on both sides.
  bool operator==(const TSharedRegion& Other) const {
    return FData == Other.FData || (FData && Other.FData && *FData == *Other.FData);
  }

 private:
  std::shared_ptr<TRegionData> FData;
};
