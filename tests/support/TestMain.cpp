// The test programs' main: GoogleTest's own, with the watch that fails, under CI, a skip made for
// no reason of SKIP_FOR's list.
#include <gtest/gtest.h>

#include "tests/support/SkipWatch.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new TSkipWatch);
  return RUN_ALL_TESTS();
}
