// Whether this build runs under AddressSanitizer (clang names it with __has_feature, GCC with a
// macro): its checks slow every loop, its quarantine holds freed blocks and its shadow memory
// takes the address space, so costly and timed cases size themselves by it.
#pragma once

#include <cstdint>

#include "platform/system/Sanitizers.h"

// The resident peak a process the code forks (whose count this process cannot read) may reach
// where the code in it holds Bytes: under the address sanitizer every byte touched costs an
// eighth more in shadow, and freed blocks wait in its quarantine of up to 256 MiB, shadowed too,
// before they are reused. Only for a whole process: what a test's own process holds is counted
// (HeldMemory.h), the same with the sanitizer or without.
constexpr std::int64_t SanitizedProcessBound(std::int64_t Bytes) {
  return UnderAddressSanitizer ? (Bytes + (std::int64_t{256} << 20)) / 8 * 9 : Bytes;
}
