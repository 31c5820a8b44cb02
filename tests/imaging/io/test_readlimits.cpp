// The bound on what a load may do beyond keeping its picture.
#include <gtest/gtest.h>

#include "imaging/io/iereadlimits.h"

namespace {

TEST(ReadLimits, WorkIsHeldToAMultipleOfThePicturePlusTheBudgetAndNeverWraps) {
  constexpr Int64 Picture = 1000;
  constexpr Int64 Bound = Picture * IEWorkPerPictureByte + IEWorkBudgetBytes;
  const struct {
    Int64 Items, BitsPerItem;
    bool Within;
  } Cases[] = {
      {Bound, 8, true},
      {Bound + 1, 8, false},
      // Bits are rounded up to whole bytes.
      {Bound * 8, 1, true},
      {Bound * 8 + 1, 1, false},
      // Two header fields whose product passes 64 bits, and would wrap to a small figure there.
      {Int64{1} << 40, Int64{1} << 30, false},
      {Int64{1} << 62, 4, false},
      {-1, 8, false},
      {0, 8, true},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(IEWorkWithinBudget(C.Items, C.BitsPerItem, Picture), C.Within) << C.Items;
}

}  // namespace
