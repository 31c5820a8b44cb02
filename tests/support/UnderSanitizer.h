// Whether this build runs under AddressSanitizer (clang names it with __has_feature, GCC with a
// macro): its checks slow every loop, its quarantine holds freed blocks and its shadow memory
// takes the address space, so costly and timed cases size themselves by it.
#pragma once

#include <cstdint>

#include "platform/system/Sanitizers.h"

// The peak a load may reach where its bound is Bytes without the sanitizer: the sanitizer's own
// bookkeeping doubles what a load holds, and freed blocks wait in its quarantine of up to
// 256 MiB before they are reused.
constexpr std::int64_t SanitizedPeakBound(std::int64_t Bytes) {
  return UnderAddressSanitizer ? 2 * Bytes + (std::int64_t{256} << 20) : Bytes;
}
