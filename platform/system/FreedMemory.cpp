#include "platform/system/FreedMemory.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>

namespace {

std::atomic<bool> Keeping{false};
std::mutex Releasing;
// Free memory given back to the system that the heap still counts as free: its pages come back
// only when it is taken again.
std::size_t GivenBack = 0;

}  // namespace

void KeepPictureMemory() {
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
  void* volatile Held = std::malloc(Kept);
  malloc_trim(0);
  GivenBack = Held != nullptr && Heap.fordblks > Kept ? Heap.fordblks - Kept : Heap.fordblks;
  std::free(Held);
}
