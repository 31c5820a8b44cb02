// The readers' resource limits: each limit holds a picture exactly at it and refuses one past
// it, the bytes count whole rows, and a refused allocation reserves nothing.
#include <gtest/gtest.h>

#include <limits>

#include "BitmapTestSupport.h"
#include "imaging/core/ieresourcelimits.h"

namespace {

TEST(ResourceLimits, EachLimitHoldsUpToItsValue) {
  const TResourceLimitsGuard Limits({10, 20, 150, 300});
  struct TCase {
    Int64 Width, Height, Bits;
    bool Within;
  };
  for (const TCase& C : {
           TCase{10, 15, 16, true},   // 150 pixels, rows of 20 bytes: 300 bytes
           TCase{11, 1, 0, false},    // too wide
           TCase{1, 21, 0, false},    // too high
           TCase{10, 16, 0, false},   // 160 pixels
           TCase{10, 15, 17, false},  // rows of 22 bytes
           TCase{9, 15, 18, false},   // 162 bits make rows of 21 bytes, not 20
           TCase{0, 20, 1, false},
           TCase{10, -1, 1, false},
           TCase{10, 15, -1, false},
       })
    EXPECT_EQ(IEPictureWithinLimits(C.Width, C.Height, C.Bits), C.Within)
        << C.Width << " x " << C.Height << " at " << C.Bits;
}

TEST(ResourceLimits, ProductsOfHugeFieldsDoNotWrapIntoTheLimits) {
  constexpr Int64 Most = std::numeric_limits<Int64>::max();
  const TResourceLimitsGuard Limits({Most, Most, Most, 1 << 20});
  EXPECT_FALSE(IEPictureWithinLimits(Int64{1} << 32, Int64{1} << 32, 1));
  EXPECT_FALSE(IEPictureWithinLimits(Most, 1, 64));
  EXPECT_TRUE(IEPictureWithinLimits(Int64{1} << 40, 1, 0));
  EXPECT_TRUE(IEMemoryWithinLimits(1 << 20));
  EXPECT_FALSE(IEMemoryWithinLimits((1 << 20) + 1));
  EXPECT_FALSE(IEMemoryWithinLimits(-1));
}

TEST(ResourceLimits, APictureOutsideTheLimitsIsNotAllocated) {
  TIEBitmap Picture(2, 2, ie24RGB);
  {
    const TResourceLimitsGuard Limits({100, 100, 100, 3 * 100});
    EXPECT_TRUE(IEAllocateWithinLimits(&Picture, 10, 10, ie24RGB));
    EXPECT_EQ(Picture.GetWidth(), 10);
    TAllocationFailureGuard Watch([](UInt64 Bytes) {
      ADD_FAILURE() << Bytes << " bytes asked for";
      return true;
    });
    EXPECT_FALSE(IEAllocateWithinLimits(&Picture, 10, 10, ie32RGB));
    EXPECT_FALSE(IEAllocateWithinLimits(&Picture, 101, 1, ie8g));
  }
  // The defaults are back with the guard.
  EXPECT_EQ(IEGetResourceLimits(), TIEResourceLimits{});
  EXPECT_TRUE(IEAllocateWithinLimits(&Picture, 10, 10, ie32RGB));
}

}  // namespace
