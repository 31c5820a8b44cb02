#pragma once
// Containers of geometry (flattened points, stroke pieces, outline points, scanner edges, region
// rows) whose memory is charged to the playback running on this thread where it is allocated, so
// that no vector a record lengthens can be left uncounted. Outside a playback they are plain
// vectors.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/gdi/PaintBudget.h"

template <class T>
struct TChargedAllocator {
  using value_type = T;

  TChargedAllocator() noexcept = default;
  template <class U>
  TChargedAllocator(const TChargedAllocator<U>&) noexcept {}

  T* allocate(std::size_t Count) {
    T* Block = std::allocator<T>().allocate(Count);
    ChargeMemory(static_cast<Int64>(Count * sizeof(T)));
    return Block;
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
