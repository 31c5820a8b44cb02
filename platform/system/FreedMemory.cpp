#include "platform/system/FreedMemory.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

std::atomic<bool> Keeping{false};
std::mutex Releasing;
// Free memory given back to the system that the heap still counts as free: its pages come back
// only when it is taken again.
std::size_t GivenBack = 0;

// The blocks that keep freed memory in place across a trim; reserved once, so that holding takes
// no allocation of its own.
constexpr std::size_t MaxHeldBlocks = 64;
std::vector<void*> HeldBlocks;

// The smallest block worth holding: a piece of freed memory smaller than this is given back.
constexpr std::size_t SmallestHeldBlock = std::size_t{1} << 20;

// A block of Bytes if the heap's free memory holds it, else null. A block that needed new pages
// is kept in Grown until the holding ends, so that no later block takes those pages for free
// memory; the trim then gives them back.
void* TakeFromFreeMemory(std::size_t Bytes, std::vector<void*>& Grown) {
  const std::size_t Arena = mallinfo2().arena;
  void* Block = std::malloc(Bytes);
  if (!Block || mallinfo2().arena == Arena) return Block;
  Grown.push_back(Block);
  return nullptr;
}

// Holds up to Bytes of the heap's free memory in place, the largest free pieces first: the work
// after the release takes its largest blocks from those pieces, whose pages are then still there.
// Memory freed between blocks still in use lies in several pieces, none of which may hold Bytes
// at once. Returns what it holds.
std::size_t HoldFreedMemory(std::size_t Bytes) {
  HeldBlocks.reserve(MaxHeldBlocks);
  std::vector<void*> Grown;
  std::size_t Held = 0;
  while (Held < Bytes && HeldBlocks.size() < MaxHeldBlocks) {
    // The largest block the free memory holds, to a megabyte: all that is left, or by halving.
    std::size_t Fits = 0, TooLarge = Bytes - Held + 1;
    void* Best = nullptr;
    for (std::size_t Size = Bytes - Held; TooLarge - Fits > SmallestHeldBlock;
         Size = Fits + (TooLarge - Fits) / 2) {
      if (void* Block = TakeFromFreeMemory(Size, Grown)) {
        std::free(Best);
        Best = Block;
        Fits = Size;
      } else {
        TooLarge = Size;
      }
    }
    if (!Best) break;
    HeldBlocks.push_back(Best);
    Held += Fits;
  }
  for (void* Block : Grown) std::free(Block);
  return Held;
}

}  // namespace

void KeepPictureMemory() {
  // One heap for every thread: a load read on a thread of its own takes its blocks from the memory
  // kept here, where a heap of its own gave its pages back at each free and faulted them in anew
  // at the next load.
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  Keeping = true;
}

void ReleaseFreedMemory() {
  if (!Keeping) return;
  const std::lock_guard<std::mutex> Lock(Releasing);
  // Counting is cheap; a trim walks every free block and advises the system on each, so it runs
  // only when the free memory the heap holds in pages goes past the allowance. Memory given back
  // and taken again is no longer free: what the heap counts now bounds what was given back.
  const struct mallinfo2 Heap = mallinfo2();
  GivenBack = std::min(GivenBack, Heap.fordblks);
  const std::size_t Kept = Heap.uordblks + Heap.hblkhd + FreedMemoryReserve;
  if (Heap.fordblks - GivenBack <= Kept) return;
  // A trim gives back every free page. What is kept is held in use meanwhile, taken from the
  // memory the work just freed, so that the next piece of work finds it in place.
  const std::size_t Held = HoldFreedMemory(Kept);
  malloc_trim(0);
  GivenBack = Heap.fordblks > Held ? Heap.fordblks - Held : 0;
  for (void* Block : HeldBlocks) std::free(Block);
  HeldBlocks.clear();
}
