#include "tests/support/HeldMemory.h"

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>

#include "platform/system/PictureBlocks.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TILVAROK_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define TILVAROK_SANITIZER_HEAP 1
#endif
#endif
#ifdef TILVAROK_SANITIZER_HEAP
// The sanitizers' allocator interface (declared here: GCC's packages leave its header out).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*Given)(const volatile void*, std::size_t),
                                              void (*Taken)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* Block);
}
#endif

namespace {

// Off outside a count: the test programs' other work pays one load per block.
std::atomic<bool> Counting{false};
struct TCount {
  std::atomic<std::int64_t> Held{0};
  std::atomic<std::int64_t> Most{0};

  void Add(std::ptrdiff_t Bytes) {
    const std::int64_t Now = Held.fetch_add(Bytes, std::memory_order_relaxed) + Bytes;
    std::int64_t Old = Most.load(std::memory_order_relaxed);
    while (Now > Old && !Most.compare_exchange_weak(Old, Now, std::memory_order_relaxed)) {
    }
  }
  void Restart() {
    Held.store(0);
    Most.store(0);
  }
  void RestartMost() { Most.store(Held.load()); }
};
// Everything held, and of it the pictures' mapped blocks.
TCount All, Blocks;

void Counted(std::ptrdiff_t Bytes) {
  if (Counting.load(std::memory_order_relaxed)) All.Add(Bytes);
}

// Pictures' large blocks are mappings past the heap: the allocator tells them as they go.
void BlockCounted(std::ptrdiff_t Bytes) {
  if (!Counting.load(std::memory_order_relaxed)) return;
  All.Add(Bytes);
  Blocks.Add(Bytes);
}
[[maybe_unused]] const bool PictureBlocksCounted = (CountPictureBlocksWith(&BlockCounted), true);

#ifdef TILVAROK_SANITIZER_HEAP
// The sanitizer's heap is its own: it tells each block given and freed, by the size asked.
void Given(const volatile void*, std::size_t Bytes) {
  Counted(static_cast<std::ptrdiff_t>(Bytes));
}
void Taken(const volatile void* Block) {
  if (Block == nullptr || !Counting.load(std::memory_order_relaxed)) return;
  Counted(-static_cast<std::ptrdiff_t>(__sanitizer_get_allocated_size(Block)));
}
[[maybe_unused]] const bool HeapCounted = __sanitizer_install_malloc_and_free_hooks(&Given, &Taken) != 0;
#endif

}  // namespace

void StartCountingHeldMemory() {
  Counting.store(false);
  All.Restart();
  Blocks.Restart();
  Counting.store(true);
}

void RestartMostHeldMemory() {
  All.RestartMost();
  Blocks.RestartMost();
}

std::int64_t HeldMemoryBytes() {
  return All.Held.load(std::memory_order_relaxed);
}

std::int64_t MostHeldMemoryBytes() {
  return All.Most.load(std::memory_order_relaxed);
}

std::int64_t MostHeldPictureBlockBytes() {
  return Blocks.Most.load(std::memory_order_relaxed);
}

#ifndef TILVAROK_SANITIZER_HEAP
// Every block of the C library's heap passes here (the program's definitions come before the
// library's), counted by its usable size.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {

void Given(void* Block) {
  if (Block != nullptr && Counting.load(std::memory_order_relaxed))
    Counted(static_cast<std::ptrdiff_t>(malloc_usable_size(Block)));
}
void Taken(void* Block) {
  if (Block != nullptr && Counting.load(std::memory_order_relaxed))
    Counted(-static_cast<std::ptrdiff_t>(malloc_usable_size(Block)));
}

}  // namespace

extern "C" {
void* malloc(std::size_t Bytes) {
  void* Block = __libc_malloc(Bytes);
  Given(Block);
  return Block;
}
void* calloc(std::size_t Count, std::size_t Bytes) {
  void* Block = __libc_calloc(Count, Bytes);
  Given(Block);
  return Block;
}
void* realloc(void* Old, std::size_t Bytes) {
  Taken(Old);
  void* Block = __libc_realloc(Old, Bytes);
  // A failed realloc keeps the old block.
  Given(Block != nullptr || Bytes == 0 ? Block : Old);
  return Block;
}
void* reallocarray(void* Old, std::size_t Count, std::size_t Bytes) {
  std::size_t Total = 0;
  if (__builtin_mul_overflow(Count, Bytes, &Total)) return nullptr;
  return realloc(Old, Total);
}
void free(void* Block) {
  Taken(Block);
  __libc_free(Block);
}
void* memalign(std::size_t Alignment, std::size_t Bytes) {
  void* Block = __libc_memalign(Alignment, Bytes);
  Given(Block);
  return Block;
}
void* aligned_alloc(std::size_t Alignment, std::size_t Bytes) {
  return memalign(Alignment, Bytes);
}
int posix_memalign(void** Out, std::size_t Alignment, std::size_t Bytes) {
  void* Block = memalign(Alignment, Bytes);
  if (Block == nullptr) return 12;  // ENOMEM
  *Out = Block;
  return 0;
}
void* valloc(std::size_t Bytes) {
  return memalign(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), Bytes);
}
}
#endif
