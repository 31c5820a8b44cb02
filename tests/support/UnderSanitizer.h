// Whether this build runs under AddressSanitizer (clang names it with __has_feature, GCC with a
// macro): its checks slow every loop, its quarantine holds freed blocks and its shadow memory
// takes the address space, so costly and timed cases size themselves by it.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool UnderAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool UnderAddressSanitizer = false;
#endif
