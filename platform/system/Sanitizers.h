#pragma once
// Whether this build runs under AddressSanitizer (clang names it with __has_feature, GCC with a
// macro): its checks slow every loop, it doubles what a block takes and its quarantine keeps
// freed blocks from reuse, so bounds on time and memory allow for it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool UnderAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool UnderAddressSanitizer = false;
#endif
