#pragma once
// For the differential harnesses, which decode twice and trap when the two pictures differ: each
// decode runs with freshly allocated memory filled with a byte of its own, so a pixel the decoder
// never wrote shows up as a difference. AddressSanitizer fills every malloc'd block whole with
// its fill byte, and calloc'd ones not at all; the allocation hook overwrites a block that holds
// that byte with the current one, so calloc's zeros stay zeros. Include in the harness's only
// translation unit (it defines the sanitizer's default options).
#include <sanitizer/allocator_interface.h>

#include <cstddef>
#include <cstring>

#include "platform/system/Types.h"

namespace fuzz {

constexpr Byte SanitizerFillByte = 0xBE;

inline int& CurrentFill() {
  static int Fill = -1;  // -1: leave fresh memory as the sanitizer filled it
  return Fill;
}

inline void FillFreshBlock(const volatile void* Block, size_t Size) {
  const int Fill = CurrentFill();
  if (Fill < 0 || Size == 0 || *static_cast<const volatile Byte*>(Block) != SanitizerFillByte) return;
  std::memset(const_cast<void*>(Block), Fill, Size);
}

inline void NoFreeHook(const volatile void*) {}

// Fresh memory carries Fill while this lives.
class TFreshFill {
 public:
  explicit TFreshFill(Byte Fill) {
    static const bool Installed = __sanitizer_install_malloc_and_free_hooks(FillFreshBlock, NoFreeHook) != 0;
    if (!Installed) __builtin_trap();
    CurrentFill() = Fill;
  }
  ~TFreshFill() { CurrentFill() = -1; }
  TFreshFill(const TFreshFill&) = delete;
  TFreshFill& operator=(const TFreshFill&) = delete;
};

// The two fillings a harness decodes under.
constexpr Byte FirstFill = 0x00, SecondFill = 0xFF;

// Decode(Out) under each filling; traps when the two results differ.
template <class TResult, class F>
TResult DecodeTwice(F&& Decode) {
  TResult First, Second;
  {
    TFreshFill Fill(FirstFill);
    Decode(First);
  }
  {
    TFreshFill Fill(SecondFill);
    Decode(Second);
  }
  if (!(First == Second)) __builtin_trap();
  return First;
}

}  // namespace fuzz

extern "C" const char* __asan_default_options() {
  return "malloc_fill_byte=190:max_malloc_fill_size=2147483647";
}
