// The heap's policy for pictures' memory on a heap whose freed memory lies in pieces between
// blocks still in use, as after a load whose decoder's buffers outlived some of its pictures: the
// release keeps as much as is in use and the reserve, in the freed pieces themselves, and the next
// loads find their pages there.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/system/FreedMemory.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/UnderSanitizer.h"

namespace {

constexpr std::size_t MB = std::size_t{1} << 20;

int64_t ResidentMB() {
  std::ifstream Statm("/proc/self/statm");
  int64_t Size = 0, Resident = 0;
  Statm >> Size >> Resident;
  return Resident * sysconf(_SC_PAGESIZE) / static_cast<int64_t>(MB);
}

long MinorFaults() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return Usage.ru_minflt;
}

void* Touched(std::size_t Bytes) {
  void* Block = std::malloc(Bytes);
  if (Block) std::memset(Block, 1, Bytes);
  return Block;
}

// 300 MB in use in four blocks, 1 GB freed in four pieces of 160 to 350 MB between them; then the
// release, and two loads of 300 MB, each followed by a release. The child returns the resident
// megabytes after the first release, and the most pages either load faulted in.
TEST(FreedMemory, ASplitHeapKeepsItsReserveInTheFreedPiecesAndGivesBackOnce) {
  if (UnderAddressSanitizer) GTEST_SKIP() << "the sanitizer's allocator keeps freed memory in quarantine";
  constexpr int FaultsScale = 1000000;
  const TChildPeak Child = RunInChildMeasuringPeak([] {
    KeepPictureMemory();
    const std::size_t Freed[] = {160 * MB, 350 * MB, 200 * MB, 290 * MB};
    std::vector<void*> Pieces, InUse;
    for (const std::size_t Bytes : Freed) {
      Pieces.push_back(Touched(Bytes));
      InUse.push_back(Touched(75 * MB));
    }
    for (void* Piece : Pieces) std::free(Piece);
    ReleaseFreedMemory();
    const int64_t Kept = ResidentMB();
    long MostFaults = 0;
    for (int Load = 0; Load < 2; ++Load) {
      const long Before = MinorFaults();
      void* Picture = Touched(300 * MB);
      MostFaults = std::max(MostFaults, MinorFaults() - Before);
      std::free(Picture);
      ReleaseFreedMemory();
    }
    for (void* Block : InUse) std::free(Block);
    return static_cast<int>(Kept * FaultsScale + std::min(MostFaults, long{FaultsScale - 1}));
  });
  ASSERT_TRUE(Child.Finished);
  const int64_t KeptMB = Child.Result / FaultsScale, Faults = Child.Result % FaultsScale;
  // What is in use, and as much freed memory again and the reserve, give or take the heap's and
  // the process's own few megabytes. Keeping none of the freed pieces left 302 to 312 MB.
  const auto Wanted = static_cast<int64_t>((2 * 300 * MB + FreedMemoryReserve) / MB);
  EXPECT_GE(KeptMB, Wanted - 4);
  EXPECT_LE(KeptMB, Wanted + 24);
  EXPECT_LE(Faults, 1000) << "pages a load after the release faulted in";
  RecordProperty("KeptMB", static_cast<int>(KeptMB));
}

// A load read on a thread of its own: two blocks of 40 MB, more than one of a thread's own heaps
// holds, freed when the load ends, and then the same load on the next thread (a preview, the next
// one). The second load finds the pages the first one freed; a heap per thread gave the second
// block's back at its free.
TEST(FreedMemory, ALoadOnAThreadOfItsOwnFindsThePagesTheLastOneFreed) {
  if (UnderAddressSanitizer) GTEST_SKIP() << "the sanitizer's allocator keeps freed memory in quarantine";
  const TChildPeak Child = RunInChildMeasuringPeak([] {
    KeepPictureMemory();
    long Faults = 0;
    for (int Load = 0; Load < 2; ++Load) {
      std::thread Reader([&] {
        const long Before = MinorFaults();
        void* Picture = Touched(40 * MB);
        void* Rows = Touched(40 * MB);
        Faults = MinorFaults() - Before;
        std::free(Rows);
        std::free(Picture);
      });
      Reader.join();
    }
    return static_cast<int>(Faults);
  });
  ASSERT_TRUE(Child.Finished);
  // 80 MB of fresh pages is 20,480 faults; a heap per thread faulted 10,240 in again.
  EXPECT_LE(Child.Result, 1000) << "pages the second load faulted in";
}
}  // namespace
