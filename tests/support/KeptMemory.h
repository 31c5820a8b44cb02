#pragma once
// What a process holds for its pictures' work by the counts its code keeps: the memory held (the
// count of HeldMemory.h: the heap's blocks and pictures' blocks in use) and the freed pictures'
// blocks the allocator keeps for the next work. Neither moves with the sanitizer's shadow or the
// kernel's pages, as the process's resident size does.
#include <cstdint>

#include "platform/system/PictureBlocks.h"
#include "tests/support/HeldMemory.h"

// Held and kept, in bytes, since the count started (StartCountingHeldMemory).
inline std::int64_t HeldAndKeptBytes() {
  return HeldMemoryBytes() + static_cast<std::int64_t>(PictureBlockBytes().Kept);
}
