// A build or a save that runs out of memory says what it was doing, not the bare failure of an
// allocation.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/UserFileSaves.h"
#include "tests/support/ChildPeakMemory.h"

namespace {

// The build runs in a child whose address space ends a megabyte past its start, with every
// megabyte the heap still has taken first: the result for the 2000 x 2000 source, which the
// last build (of a 200 x 200 one) did not make, cannot be had.
TEST_F(TMosaicTest, ABuildThatRunsOutOfMemorySaysItWasBuilding) {
  if (!AddressSpaceCapUsable) GTEST_SKIP() << "the sanitizer's shadow memory takes the whole address space";
  LoadUniform(200, 200, Rgb(70, 80, 90));
  // The rim's reload takes the larger picture as the source without building.
  MakeBitmap(2000, 2000, [](Integer, Integer) { return Rgb(70, 80, 90); })->SaveToFile(SourceFileName);
  Form->LoadPicture(Form->NoRim);
  ASSERT_EQ(SourceBitmap->GetWidth(), 2000 + Rim);
  const int Result = RunInChildWithAddressCap(1 << 10, [&] {
    std::vector<std::unique_ptr<void, decltype(&std::free)>> Taken;
    while (void* Block = std::malloc(1 << 20)) Taken.emplace_back(Block, &std::free);
    std::string Said;
    try {
      Form->CreateMosaic(Form->UpdateBtn);
    } catch (const Exception& E) {
      Said = E.GetMessage();
    } catch (const std::exception& E) {
      Said = E.what();
    }
    if (Said == "There is not enough memory to build the mosaic.") return 1;
    std::fprintf(stderr, "said: %s\n", Said.c_str());
    return Said.empty() ? 2 : 3;
  });
  EXPECT_EQ(Result, 1) << "2: built; 3: another message (printed)";
}

TEST(UserFileSaveTest, ASaveThatRunsOutOfMemoryNamesItsFileAndSaysItWasMemory) {
  try {
    SaveUserFile("result", "/results/big.jpg", []() -> bool { throw std::bad_alloc(); });
    ADD_FAILURE() << "the save raised nothing";
  } catch (const Exception& E) {
    EXPECT_EQ(E.GetMessage(),
              "The result could not be saved as \"/results/big.jpg\". Not enough memory resources are "
              "available to process this command.");
  }
}

}  // namespace
