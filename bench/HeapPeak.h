#pragma once
// The memory a benchmark holds, by the tests' count (tests/support/HeldMemory.h: the heap's
// blocks by their usable size, pictures' large blocks as they are told), running from the
// program's start, so a benchmark can read the largest amount held at one time since it last
// asked. A benchmark that includes it is named in bench/CMakeLists.txt's list of those that weigh
// memory, which links the count in. Sanitizer builds count by their own allocator's sizes: their
// figures are not reported.
#include <cstdint>

#include "tests/support/HeldMemory.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define TILVAROK_HEAP_PEAK_OFF 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TILVAROK_HEAP_PEAK_OFF 1
#endif

namespace HeapPeak {
// Figures are differences between two readings, so the blocks taken before this starts do not
// matter.
inline const bool Started = (StartCountingHeldMemory(), true);

// Bytes held now.
inline std::int64_t Now() {
  return HeldMemoryBytes();
}
// The peak starts again from what is held now.
inline void Restart() {
  RestartMostHeldMemory();
}
// The most held at one time since Restart.
inline std::int64_t Highest() {
  return MostHeldMemoryBytes();
}
// False where the figures are not the heap's usable sizes (sanitizer builds).
inline bool Counting() {
#ifdef TILVAROK_HEAP_PEAK_OFF
  return false;
#else
  return true;
#endif
}
}  // namespace HeapPeak
