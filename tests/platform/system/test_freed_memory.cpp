// The policy for pictures' memory: freed pictures' blocks are kept for the next piece of work,
// which finds their pages, and after the release the process holds no more than what is in use,
// as much again and the reserve, whichever thread worked and however many loads came before.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/system/FreedMemory.h"
#include "platform/system/PictureBlocks.h"
#include "tests/platform/system/ResidentPages.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/KeptMemory.h"

// A namespace of its own: the folder's tests are compiled in batches.
namespace freed_memory {
namespace {

constexpr std::size_t MB = std::size_t{1} << 20;

// A picture's block, and the pages of it that were in place (not faulted in) before it is
// written all over.
void* WrittenPicture(std::size_t Bytes, std::size_t& MissingPages) {
  void* Block = AllocatePictureBlock(Bytes, false);
  if (!Block) return nullptr;
  MissingPages = Bytes / static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) - ResidentPages(Block, Bytes);
  std::memset(Block, 1, Bytes);
  return Block;
}

void* WrittenPicture(std::size_t Bytes) {
  std::size_t MissingPages = 0;
  return WrittenPicture(Bytes, MissingPages);
}

// 300 MB of pictures in use in four blocks, 1 GB freed in four blocks of 160 to 350 MB between
// them; then the release, and two loads of 300 MB, each followed by a release. The child returns
// the megabytes held and kept after the first release, and the most pages either load did not
// find in place. Under the address sanitizer the blocks are mappings of their own as elsewhere.
TEST(FreedMemory, KeepsWhatIsInUseAndTheReserveInFreedBlocksForTheNextLoads) {
  constexpr int Scale = 1000000;
  const TChildPeak Child = RunInChildMeasuringPeak([] {
    MapPictureBlocksUnderSanitizer(true);
    KeepPictureMemory();
    const std::size_t Freed[] = {160 * MB, 350 * MB, 200 * MB, 290 * MB};
    std::vector<void*> Pieces, InUse;
    for (const std::size_t Bytes : Freed) {
      Pieces.push_back(WrittenPicture(Bytes));
      InUse.push_back(WrittenPicture(75 * MB));
    }
    for (void* Piece : Pieces) FreePictureBlock(Piece);
    ReleaseFreedMemory();
    const int64_t Kept = HeldAndKeptBytes() >> 20;
    std::size_t MostMissing = 0;
    for (int Load = 0; Load < 2; ++Load) {
      std::size_t Missing = 0;
      void* Picture = WrittenPicture(300 * MB, Missing);
      MostMissing = std::max(MostMissing, Missing);
      FreePictureBlock(Picture);
      ReleaseFreedMemory();
    }
    for (void* Block : InUse) FreePictureBlock(Block);
    return static_cast<int>(Kept * Scale + std::min<int64_t>(MostMissing, Scale - 1));
  });
  ASSERT_TRUE(Child.Finished);
  const int64_t KeptMB = Child.Result / Scale, Missing = Child.Result % Scale;
  // What is in use, and as much freed memory again and the reserve, give or take the heap's few
  // megabytes. Keeping none of the freed blocks held 300 MB; keeping all of them, 1.3 GB.
  const auto Wanted = static_cast<int64_t>((2 * 300 * MB + FreedMemoryReserve) / MB);
  EXPECT_GE(KeptMB, Wanted - 4);
  EXPECT_LE(KeptMB, Wanted + 24);
  EXPECT_LE(Missing, 256) << "pages of a load after the release not found in place";
  RecordProperty("KeptMB", static_cast<int>(KeptMB));
}

// A load read on a thread of its own: a picture and its rows, 40 MB each, freed when the load
// ends, and then the same load on the next thread (a preview, the next one). The second load
// finds the pages the first one freed.
TEST(FreedMemory, ALoadOnAThreadOfItsOwnFindsThePagesTheLastOneFreed) {
  const TChildPeak Child = RunInChildMeasuringPeak([] {
    MapPictureBlocksUnderSanitizer(true);
    KeepPictureMemory();
    std::size_t Missing = 0;
    for (int Load = 0; Load < 2; ++Load) {
      std::thread Reader([&] {
        std::size_t PictureMissing = 0, RowsMissing = 0;
        void* Picture = WrittenPicture(40 * MB, PictureMissing);
        void* Rows = WrittenPicture(40 * MB, RowsMissing);
        Missing = PictureMissing + RowsMissing;
        FreePictureBlock(Rows);
        FreePictureBlock(Picture);
      });
      Reader.join();
    }
    return static_cast<int>(Missing);
  });
  ASSERT_TRUE(Child.Finished);
  // 80 MB is 20,480 pages of 4 KB.
  EXPECT_LE(Child.Result, 256) << "pages of the second load not found in place";
}

}  // namespace
}  // namespace freed_memory
