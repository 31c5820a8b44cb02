#pragma once
// For the differential harnesses, which decode twice and trap when the two pictures differ: each
// decode runs with freshly allocated memory filled with a byte of its own, so a pixel the decoder
// never wrote shows up as a difference. AddressSanitizer marks the first byte of every malloc'd
// block with its fill byte, and calloc'd ones not at all; the allocation hook fills a marked block
// whole with the current byte, so calloc's zeros stay zeros. The sanitizer fills no more than
// the mark: filling blocks whole as well would write every fresh byte twice, and a large picture
// would cost the harness more than the reader. Include in the harness's only translation unit (it
// defines the sanitizer's default options).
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

// Fresh memory is left unfilled while this lives: for the harness's own copies of a result,
// which are written whole, so that filling them would only add to the harness's time.
class TUnfilled {
 public:
  TUnfilled() : FSaved(CurrentFill()) { CurrentFill() = -1; }
  ~TUnfilled() { CurrentFill() = FSaved; }
  TUnfilled(const TUnfilled&) = delete;
  TUnfilled& operator=(const TUnfilled&) = delete;

 private:
  int FSaved;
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
  return "malloc_fill_byte=190:max_malloc_fill_size=1";
}
