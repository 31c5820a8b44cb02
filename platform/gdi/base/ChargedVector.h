#pragma once
// Containers of what records build (flattened points, stroke pieces, outline points, scanner
// edges, decoded bitmaps, brush patterns) whose memory is charged to the playback running on this
// thread before it is allocated, so that no vector a record lengthens can be left uncounted: a
// block the memory allowance cannot hold is refused (std::bad_alloc) and the playback ends.
// Outside a playback they are plain vectors.
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "platform/gdi/base/PaintBudget.h"

template <class T>
struct TChargedAllocator {
  using value_type = T;

  TChargedAllocator() noexcept = default;
  template <class U>
  TChargedAllocator(const TChargedAllocator<U>&) noexcept {}

  T* allocate(std::size_t Count) {
    if (Count > PaintUnlimited / sizeof(T)) throw std::bad_alloc();
    const auto Bytes = static_cast<Int64>(Count * sizeof(T));
    if (!ChargeMemoryAhead(Bytes)) throw std::bad_alloc();
    try {
      return std::allocator<T>().allocate(Count);
    } catch (...) {
      ChargeMemory(-Bytes);
      throw;
    }
  }
  void deallocate(T* Block, std::size_t Count) noexcept {
    ChargeMemory(-static_cast<Int64>(Count * sizeof(T)));
    std::allocator<T>().deallocate(Block, Count);
  }

  template <class U>
  bool operator==(const TChargedAllocator<U>&) const noexcept {
    return true;
  }
};

template <class T>
using TChargedVector = std::vector<T, TChargedAllocator<T>>;
