#pragma once
// Containers of what records build (flattened points, stroke pieces, outline points, scanner
// edges, decoded bitmaps, brush patterns) whose memory is charged to the playback running on this
// thread before it is allocated, so that no vector a record lengthens can be left uncounted: a
// block the memory allowance cannot hold is refused (std::bad_alloc) and the playback ends.
// Outside a playback they are plain vectors. Their large blocks are pictures' blocks: a playback
// builds and frees regions and point lists of megabytes record after record, and a kept block
// serves the next with its pages where the heap would map, or trim and grow, afresh each time.
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "platform/gdi/base/PaintBudget.h"
#include "platform/system/PictureBlocks.h"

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
      if (Count * sizeof(T) < PictureBlockThreshold) return std::allocator<T>().allocate(Count);
      if (void* Block = AllocatePictureBlock(Count * sizeof(T), false)) return static_cast<T*>(Block);
      throw std::bad_alloc();
    } catch (...) {
      ChargeMemory(-Bytes);
      throw;
    }
  }
  void deallocate(T* Block, std::size_t Count) noexcept {
    ChargeMemory(-static_cast<Int64>(Count * sizeof(T)));
    if (Count * sizeof(T) >= PictureBlockThreshold)
      FreePictureBlock(Block);
    else
      std::allocator<T>().deallocate(Block, Count);
  }

  template <class U>
  bool operator==(const TChargedAllocator<U>&) const noexcept {
    return true;
  }
};

template <class T>
using TChargedVector = std::vector<T, TChargedAllocator<T>>;
