#include "platform/system/FreedMemory.h"

#include <malloc.h>

void ReleaseFreedMemory() {
  // Counting the free memory is cheap; a trim walks every free block and advises the kernel on
  // each, so it runs only when there is something beyond the reserve to give.
  if (mallinfo2().fordblks <= FreedMemoryReserve) return;
  malloc_trim(FreedMemoryReserve);
}
