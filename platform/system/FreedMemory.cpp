#include "platform/system/FreedMemory.h"

#include <malloc.h>

void ReleaseFreedMemory() {
  // Counting is cheap; a trim walks every free block and advises the kernel on each, and what it
  // gives back costs a fault a page when it is taken again, so it runs only past the allowance.
  const struct mallinfo2 Heap = mallinfo2();
  if (Heap.fordblks <= Heap.uordblks + Heap.hblkhd + FreedMemoryReserve) return;
  malloc_trim(FreedMemoryReserve);
}
