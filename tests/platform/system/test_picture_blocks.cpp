// Pictures' large blocks: mappings of their own, counted to the page; kept when freed, a block
// serves the next one of its size, a smaller one (cut; the pieces join again once freed) or a
// larger one (grown) with its pages, and what is given back leaves the process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/PictureBlocks.h"
#include "tests/platform/system/ResidentPages.h"
#include "tests/support/ChildPeakMemory.h"

// A namespace of its own: the folder's tests are compiled in batches.
namespace picture_blocks {
namespace {

constexpr std::size_t MB = std::size_t{1} << 20;

std::size_t Page() {
  return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

std::size_t Pages(std::size_t Bytes) {
  return (Bytes + Page() - 1) / Page();
}

// The pages of a new block not in place before anything is written to it.
std::size_t MissingPages(void* Block, std::size_t Bytes) {
  return Pages(Bytes) - ResidentPages(Block, Pages(Bytes) * Page());
}

void* Touched(std::size_t Bytes) {
  void* Block = AllocatePictureBlock(Bytes, false);
  if (Block) std::memset(Block, 7, Bytes);
  return Block;
}

// The allocator's own path in every tree: the program's large blocks come from the address
// sanitizer's heap, which checks their bounds, but its tests map them there too.
class PictureBlocks : public ::testing::Test {
 protected:
  PictureBlocks() { MapPictureBlocksUnderSanitizer(true); }
  ~PictureBlocks() override { MapPictureBlocksUnderSanitizer(false); }
};

// Blocks from the threshold on are counted by their whole pages, smaller ones not at all; not
// kept, a freed block leaves the process at once. Weighed by the blocks' own pages: the whole
// process's figure moves with a sanitizer's shadow and the kernel.
TEST_F(PictureBlocks, CountsLargeBlocksToThePageAndGivesThemBackAtTheirFree) {
  const TPictureBlockBytes Before = PictureBlockBytes();
  void* Small = AllocatePictureBlock(PictureBlockThreshold - 1, true);
  void* Odd = Touched(40 * MB + 1);
  void* Large = Touched(24 * MB);
  ASSERT_TRUE(Small && Odd && Large);
  EXPECT_EQ(PictureBlockBytes().InUse - Before.InUse, 64 * MB + Page());
  EXPECT_EQ(MissingPages(Odd, 40 * MB + 1), 0u);
  EXPECT_EQ(MissingPages(Large, 24 * MB), 0u);
  FreePictureBlock(Odd);
  FreePictureBlock(Large);
  FreePictureBlock(Small);
  FreePictureBlock(nullptr);
  EXPECT_TRUE(PagesGivenBack(Odd, Pages(40 * MB + 1) * Page())) << "the odd block is still held";
  EXPECT_TRUE(PagesGivenBack(Large, 24 * MB)) << "the large block is still held";
  EXPECT_EQ(PictureBlockBytes().InUse, Before.InUse);
  EXPECT_EQ(PictureBlockBytes().Kept, Before.Kept);
}

// A kept block of Freed bytes and then a block of Next bytes, cleared or not: the pages the next
// block did not find in place, whether it holds what the freed one held (or zeros when cleared),
// and what stays kept.
struct TReuseCase {
  const char* Name;
  std::size_t Freed;
  std::size_t Next;
  std::size_t KeptAfter;
};

TEST_F(PictureBlocks, AKeptBlockServesTheNextOneOfItsSizeASmallerOneAndALargerOne) {
  const TReuseCase Cases[] = {
      {"the same size", 32 * MB, 32 * MB, 0},
      {"smaller: the rest stays kept", 32 * MB, 20 * MB, 12 * MB},
      {"smaller by a page: the page stays kept", 32 * MB, 32 * MB - 4096, 4096},
      {"larger: the block grows", 20 * MB, 32 * MB, 0},
  };
  for (const TReuseCase& Case : Cases) {
    for (const bool Cleared : {false, true}) {
      SCOPED_TRACE(std::string(Case.Name) + (Cleared ? ", cleared" : ""));
      constexpr int WrongBytes = 1 << 24, KeptWrong = 1 << 25;
      const TChildPeak Child = RunInChildMeasuringPeak([&] {
        KeepFreedPictureBlocks(0);
        FreePictureBlock(Touched(Case.Freed));
        auto* Next = static_cast<std::uint8_t*>(AllocatePictureBlock(Case.Next, Cleared));
        if (!Next) return -1;
        int Result = static_cast<int>(MissingPages(Next, Case.Next));
        const std::size_t Held = std::min(Case.Freed, Case.Next);
        for (std::size_t I = 0; I < Case.Next; I += 997)
          if (Next[I] != (Cleared || I >= Held ? 0 : 7)) Result |= WrongBytes;
        if (PictureBlockBytes().Kept != Case.KeptAfter) Result |= KeptWrong;
        return Result;
      });
      ASSERT_TRUE(Child.Finished);
      ASSERT_GE(Child.Result, 0) << "no block";
      EXPECT_FALSE(Child.Result & WrongBytes) << "not what the freed block held, or not cleared";
      EXPECT_FALSE(Child.Result & KeptWrong) << "the bytes kept after";
      const std::size_t Fresh = Case.Next > Case.Freed ? (Case.Next - Case.Freed) / Page() : 0;
      EXPECT_LE(static_cast<std::size_t>(Child.Result & (WrongBytes - 1)), Fresh)
          << "pages not found in place";
    }
  }
}

// The pieces a kept block was cut into join again as they are freed, whatever their order: the
// whole block serves the next ask of its size with its pages, where a playback that cuts a copy
// of its clip for smaller regions and then asks for the copy again faulted it in anew each time.
TEST_F(PictureBlocks, ThePiecesOfACutBlockServeItWholeOnceFreed) {
  for (const bool FirstPieceFreedFirst : {true, false}) {
    SCOPED_TRACE(FirstPieceFreedFirst ? "first piece freed first" : "last piece freed first");
    constexpr int Moved = 1 << 20;
    const TChildPeak Child = RunInChildMeasuringPeak([FirstPieceFreedFirst] {
      KeepFreedPictureBlocks(0);
      void* Whole = Touched(24 * MB);
      FreePictureBlock(Whole);
      void* Pieces[] = {Touched(6 * MB), Touched(12 * MB)};
      if (!Pieces[0] || !Pieces[1]) return -1;
      if (!FirstPieceFreedFirst) std::swap(Pieces[0], Pieces[1]);
      for (void* Piece : Pieces) FreePictureBlock(Piece);
      void* Again = AllocatePictureBlock(24 * MB, false);
      if (!Again) return -1;
      return static_cast<int>(MissingPages(Again, 24 * MB)) | (Again != Whole ? Moved : 0);
    });
    ASSERT_TRUE(Child.Finished);
    ASSERT_GE(Child.Result, 0) << "no block";
    EXPECT_EQ(Child.Result & (Moved - 1), 0) << "pages of the whole block faulted in anew";
    EXPECT_FALSE(Child.Result & Moved) << "the block was not served where its pieces lay";
  }
}

// In a process that does not keep freed blocks, a hold keeps them for the held work: the next
// block of a freed one's size takes it with its pages. Holds nest, and only the end of the
// outermost gives back what is kept: its pages leave the process, not only the count. A let-go
// with no hold taken is ignored, where it would end the next hold too early.
TEST_F(PictureBlocks, AHoldKeepsFreedBlocksForTheHeldWorkUntilTheLastHoldEnds) {
  constexpr int Missing = 1 << 12, KeptWithin = 1 << 13, KeptAfter = 1 << 14;
  const TChildPeak Child = RunInChildMeasuringPeak([] {
    LetGoFreedPictureBlocks();
    HoldFreedPictureBlocks();
    HoldFreedPictureBlocks();
    FreePictureBlock(Touched(24 * MB));
    void* Next = AllocatePictureBlock(24 * MB, false);
    if (!Next) return -1;
    int Result = MissingPages(Next, 24 * MB) > 0 ? Missing : 0;
    FreePictureBlock(Next);
    LetGoFreedPictureBlocks();
    if (PictureBlockBytes().Kept != 24 * MB || MissingPages(Next, 24 * MB) != 0) Result |= KeptWithin;
    LetGoFreedPictureBlocks();
    if (PictureBlockBytes().Kept != 0 || !PagesGivenBack(Next, 24 * MB)) Result |= KeptAfter;
    // Without a hold, a freed block goes back at once again.
    void* Unheld = Touched(24 * MB);
    FreePictureBlock(Unheld);
    if (PictureBlockBytes().Kept != 0 || !PagesGivenBack(Unheld, 24 * MB)) Result |= KeptAfter;
    return Result;
  });
  ASSERT_TRUE(Child.Finished);
  ASSERT_GE(Child.Result, 0) << "no block";
  EXPECT_FALSE(Child.Result & Missing) << "the next block did not find the freed one's pages";
  EXPECT_FALSE(Child.Result & KeptWithin) << "the inner hold's end gave back what the outer one holds";
  EXPECT_FALSE(Child.Result & KeptAfter) << "kept after the last hold";
}

// A hold belongs to the work that took it: a block another thread frees meanwhile (a picture
// let go beside a playback) goes back at once, while the holding thread's own are kept for it.
TEST_F(PictureBlocks, AHoldKeepsOnlyWhatItsOwnThreadFrees) {
  constexpr int KeptOther = 1, NotKept = 2, KeptAfter = 4;
  const TChildPeak Child = RunInChildMeasuringPeak([] {
    void* Other = Touched(24 * MB);
    void* Own = Touched(16 * MB);
    if (!Other || !Own) return -1;
    HoldFreedPictureBlocks();
    std::thread([Other] { FreePictureBlock(Other); }).join();
    int Result = PictureBlockBytes().Kept != 0 || !PagesGivenBack(Other, 24 * MB) ? KeptOther : 0;
    FreePictureBlock(Own);
    if (PictureBlockBytes().Kept != 16 * MB || MissingPages(Own, 16 * MB) != 0) Result |= NotKept;
    LetGoFreedPictureBlocks();
    if (PictureBlockBytes().Kept != 0 || !PagesGivenBack(Own, 16 * MB)) Result |= KeptAfter;
    return Result;
  });
  ASSERT_TRUE(Child.Finished);
  ASSERT_GE(Child.Result, 0) << "no block";
  EXPECT_FALSE(Child.Result & KeptOther) << "another thread's freed block was kept for the hold";
  EXPECT_FALSE(Child.Result & NotKept) << "the holding thread's freed block was not kept";
  EXPECT_FALSE(Child.Result & KeptAfter) << "kept after the hold ended";
}

// Two playbacks on two threads: each keeps what it frees for itself alone, and the first to end
// gives its blocks back while the second plays on, which still finds its own with their pages.
// The threads take their turns by events.
TEST_F(PictureBlocks, APlaybackGivesBackItsOwnBlocksWhenItEndsWhileAnotherPlaysOn) {
  constexpr int FirstKeptAfter = 1, SecondLost = 2, SecondKeptAfter = 4, NotKept = 8;
  const TChildPeak Child = RunInChildMeasuringPeak([] {
    std::promise<void*> SecondFreed;
    std::promise<void> FirstEnded;
    int SecondResult = 0;
    std::thread Second([&] {
      HoldFreedPictureBlocks();
      void* Own = Touched(16 * MB);
      FreePictureBlock(Own);
      SecondFreed.set_value(Own);
      FirstEnded.get_future().wait();
      void* Again = AllocatePictureBlock(16 * MB, false);
      if (Again != Own || MissingPages(Again, 16 * MB) != 0) SecondResult |= SecondLost;
      FreePictureBlock(Again);
      LetGoFreedPictureBlocks();
    });
    void* const SecondOwn = SecondFreed.get_future().get();
    HoldFreedPictureBlocks();
    // Larger than the second's kept block, which it would otherwise grow and take.
    void* Own = Touched(24 * MB);
    FreePictureBlock(Own);
    int Result = PictureBlockBytes().Kept != 40 * MB ? NotKept : 0;
    LetGoFreedPictureBlocks();
    if (PictureBlockBytes().Kept != 16 * MB || !PagesGivenBack(Own, 24 * MB)) Result |= FirstKeptAfter;
    FirstEnded.set_value();
    Second.join();
    if (PictureBlockBytes().Kept != 0 || !PagesGivenBack(SecondOwn, 16 * MB)) Result |= SecondKeptAfter;
    return Result | SecondResult;
  });
  ASSERT_TRUE(Child.Finished);
  EXPECT_FALSE(Child.Result & NotKept) << "the two playbacks did not keep what each freed";
  EXPECT_FALSE(Child.Result & FirstKeptAfter) << "the first playback's blocks stayed after it ended";
  EXPECT_FALSE(Child.Result & SecondLost)
      << "the second playback's block was not there for it with its pages";
  EXPECT_FALSE(Child.Result & SecondKeptAfter) << "the second playback's blocks stayed after it ended";
}

// Freed blocks beyond what the work had in use at its most and the reserve go back at once; a
// release keeps the largest within its bytes and cuts the last to what is left, the rest of their
// pages leaving the process.
TEST_F(PictureBlocks, KeepsTheLargestFreedBlocksWithinTheBoundAndCutsTheLast) {
  constexpr int Scale = 1000, StillHeld = 1 << 30;
  const TChildPeak Child = RunInChildMeasuringPeak([] {
    KeepFreedPictureBlocks(8 * MB);
    const std::size_t Sizes[] = {8 * MB, 24 * MB, 16 * MB};
    void* Blocks[] = {Touched(Sizes[0]), Touched(Sizes[1]), Touched(Sizes[2])};
    for (void* Block : Blocks) FreePictureBlock(Block);
    // At their most 48 MB were in use: all are kept.
    const std::size_t KeptAtFree = PictureBlockBytes().Kept;
    GiveBackFreedPictureBlocks(30 * MB + 100);
    const std::size_t KeptAfterRelease = PictureBlockBytes().Kept;
    std::size_t Held = 0;
    for (int I = 0; I < 3; ++I) Held += HeldPages(Blocks[I], Sizes[I]);
    // The 24 MB block and 6 MB of the 16 MB one serve these with their pages.
    std::size_t Missing = 0;
    for (const std::size_t Bytes : {24 * MB, 6 * MB}) {
      void* Block = AllocatePictureBlock(Bytes, false);
      Missing += MissingPages(Block, Bytes);
      FreePictureBlock(Block);
    }
    return static_cast<int>(KeptAtFree / MB * Scale * Scale + KeptAfterRelease / MB * Scale +
                            std::min<std::size_t>(Missing, Scale - 1)) |
           (Held != Pages(KeptAfterRelease) ? StillHeld : 0);
  });
  ASSERT_TRUE(Child.Finished);
  EXPECT_FALSE(Child.Result & StillHeld) << "the freed blocks' pages are not what is kept after the release";
  const int Figures = Child.Result & ~StillHeld;
  EXPECT_EQ(Figures / (Scale * Scale), 48) << "MB kept when the blocks were freed";
  EXPECT_EQ(Figures / Scale % Scale, 30) << "MB kept after the release";
  EXPECT_EQ(Figures % Scale, 0) << "pages of blocks the kept ones served not found in place";
}

// The bound counts from the last release: a block freed afterwards, cut from a range kept then,
// keeps only what was in use at the most since, and the rest of the range leaves the process at
// the free.
TEST_F(PictureBlocks, AFreeGivesBackWhatIsKeptPastTheBound) {
  constexpr int KeptWrong = 1, PagesWrong = 2;
  const TChildPeak Child = RunInChildMeasuringPeak([] {
    KeepFreedPictureBlocks(0);
    void* Whole = Touched(24 * MB);
    FreePictureBlock(Whole);
    GiveBackFreedPictureBlocks(24 * MB);
    void* Piece = Touched(8 * MB);
    if (!Whole || !Piece) return -1;
    FreePictureBlock(Piece);
    int Result = PictureBlockBytes().Kept != 8 * MB ? KeptWrong : 0;
    if (HeldPages(Whole, 24 * MB) != Pages(8 * MB)) Result |= PagesWrong;
    return Result;
  });
  ASSERT_TRUE(Child.Finished);
  ASSERT_GE(Child.Result, 0) << "no block";
  EXPECT_FALSE(Child.Result & KeptWrong) << "the bytes kept after the free";
  EXPECT_FALSE(Child.Result & PagesWrong) << "pages of the range past the bound still held";
}

// A block warmed ahead of its use serves the next one of its size with every page in place, and
// is asked whether to go on between its bands: a stop ends it there. Where freed blocks are not
// kept, nothing is warmed.
TEST_F(PictureBlocks, AWarmedBlockServesTheNextOneOfItsSizeWithItsPages) {
  constexpr std::size_t Bytes = 40 * MB + 5;
  const TChildPeak Child = RunInChildMeasuringPeak([&] {
    int Result = 0, Looks = 0;
    const auto Counted = [&] {
      ++Looks;
      return true;
    };
    if (!WarmPictureBlock(Bytes, Counted) || Looks != 0) Result |= 1;
    KeepFreedPictureBlocks(0);
    if (!WarmPictureBlock(Bytes, Counted) || Looks < 2) Result |= 2;
    void* Block = AllocatePictureBlock(Bytes, false);
    if (!Block || MissingPages(Block, Bytes) != 0) Result |= 4;
    FreePictureBlock(Block);
    Looks = 0;
    if (WarmPictureBlock(Bytes, [&] { return ++Looks < 2; }) || Looks != 2) Result |= 8;
    return Result;
  });
  ASSERT_TRUE(Child.Finished);
  EXPECT_FALSE(Child.Result & 1) << "warmed, or looked, where freed blocks are not kept";
  EXPECT_FALSE(Child.Result & 2) << "no look between the bands";
  EXPECT_FALSE(Child.Result & 4) << "pages of the warmed block not found in place";
  EXPECT_FALSE(Child.Result & 8) << "went on after the stop";
}

// A block cut stays where it is with what it held, and counts only its pages left; a heap block
// is shrunk by the heap.
TEST_F(PictureBlocks, AShrunkBlockKeepsItsPlaceAndItsBytes) {
  const TPictureBlockBytes Before = PictureBlockBytes();
  auto* Mapped = static_cast<std::uint8_t*>(Touched(8 * MB));
  ASSERT_NE(Mapped, nullptr);
  Mapped[3 * MB] = 9;
  EXPECT_EQ(ShrinkPictureBlock(Mapped, 3 * MB + 5), Mapped);
  EXPECT_EQ(PictureBlockBytes().InUse - Before.InUse, 3 * MB + Page());
  EXPECT_EQ(Mapped[0], 7);
  EXPECT_EQ(Mapped[3 * MB], 9);
  EXPECT_TRUE(PagesGivenBack(Mapped + 3 * MB + Page(), 5 * MB - Page())) << "the cut tail is still held";
  FreePictureBlock(Mapped);
  void* Small = Touched(100000);
  void* Smaller = ShrinkPictureBlock(Small, 1000);
  ASSERT_NE(Smaller, nullptr);
  EXPECT_EQ(static_cast<std::uint8_t*>(Smaller)[999], 7);
  FreePictureBlock(Smaller);
  EXPECT_EQ(PictureBlockBytes().InUse, Before.InUse);
}

// Threads take and free blocks together, kept and not: every block is theirs alone and the
// counts come back to where they were.
TEST_F(PictureBlocks, ThreadsTakeAndFreeBlocksTogether) {
  const auto Work = [] {
    const TPictureBlockBytes Before = PictureBlockBytes();
    std::vector<std::thread> Threads;
    bool Overlapped[4] = {};
    for (int T = 0; T < 4; ++T)
      Threads.emplace_back([T, &Overlapped] {
        for (int I = 0; I < 16; ++I) {
          const std::size_t Bytes = (1 + (I * 7 + T) % 5) * MB + static_cast<std::size_t>(I) * 4096;
          auto* Block = static_cast<std::uint8_t*>(AllocatePictureBlock(Bytes, I % 2 == 0));
          if (!Block) continue;
          std::memset(Block, T + 1, Bytes);
          std::this_thread::yield();
          if (Block[0] != T + 1 || Block[Bytes - 1] != T + 1) Overlapped[T] = true;
          FreePictureBlock(Block);
        }
      });
    for (std::thread& Thread : Threads) Thread.join();
    for (const bool Both : Overlapped)
      if (Both) return 1;
    return PictureBlockBytes().InUse == Before.InUse ? 0 : 2;
  };
  EXPECT_EQ(Work(), 0) << "not kept";
  const TChildPeak Kept = RunInChildMeasuringPeak([&] {
    KeepFreedPictureBlocks(4 * MB);
    return Work();
  });
  ASSERT_TRUE(Kept.Finished);
  EXPECT_EQ(Kept.Result, 0) << "kept";
}

}  // namespace
}  // namespace picture_blocks
