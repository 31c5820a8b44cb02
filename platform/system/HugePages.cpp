#include "platform/system/HugePages.h"

#include <sys/mman.h>

#include <cstdint>

#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25  // Linux 6.1 on; older kernels refuse it and keep small pages
#endif

void PreferHugePages(void* Block, std::size_t Bytes) {
  constexpr std::size_t Enough = std::size_t{4} << 20;
  constexpr std::uintptr_t Huge = std::uintptr_t{2} << 20;
  if (Block == nullptr || Bytes < Enough) return;
  const std::uintptr_t Start = reinterpret_cast<std::uintptr_t>(Block);
  const std::uintptr_t First = (Start + Huge - 1) & ~(Huge - 1), End = (Start + Bytes) & ~(Huge - 1);
  if (End <= First) return;
  void* Aligned = reinterpret_cast<void*>(First);
  madvise(Aligned, End - First, MADV_HUGEPAGE);
  madvise(Aligned, End - First, MADV_COLLAPSE);
}
