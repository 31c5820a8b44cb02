// Whether this build runs under AddressSanitizer (clang names it with __has_feature, GCC with a
// macro): its checks slow every loop, its quarantine holds freed blocks and its shadow memory
// takes the address space, so costly and timed cases size themselves by it.
#pragma once

#include <cstdint>

#include "platform/system/Sanitizers.h"

// The resident peak a process the code forks (whose count this process cannot read) may reach
// where the code in it holds Bytes: under the address sanitizer its red zones, size classes and
// shadow (an eighth of every byte touched) make what a decoder holds up to twice its bytes, and
// freed blocks wait in its quarantine of up to 256 MiB before they are reused (the allowance the
// confined decode's own address-space limit makes). Only for a whole process: what a test's own
// process holds is counted (HeldMemory.h), the same with the sanitizer or without.
constexpr std::int64_t SanitizedProcessBound(std::int64_t Bytes) {
  return UnderAddressSanitizer ? 2 * Bytes + (std::int64_t{256} << 20) : Bytes;
}
