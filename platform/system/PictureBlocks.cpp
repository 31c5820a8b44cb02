#include "platform/system/PictureBlocks.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/system/HugePages.h"
#include "platform/system/Sanitizers.h"

namespace {

struct TRange {
  std::uint8_t* Start;
  std::size_t Bytes;
};

// Freed ranges kept, by their start, with their bytes; ranges that meet are one.
struct TKept {
  std::map<std::uint8_t*, std::size_t> Ranges;
  std::size_t Bytes = 0;
};

// A thread's hold: what its work frees while the hold lasts is kept here for that work alone,
// within the most in use since the hold began, and goes back when the hold ends.
struct THold {
  TKept Kept;
  std::size_t MostInUse = 0;
};

struct TBlocks {
  std::mutex Lock;
  // The mapped blocks handed out, by their start, with their mapped size.
  std::unordered_map<void*, std::size_t> InUse;
  std::size_t InUseBytes = 0;
  // The most in use since freed blocks were last given back.
  std::size_t MostInUse = 0;
  // What the process keeps (KeepFreedPictureBlocks).
  TKept Kept;
  bool Keeping = false;
  std::size_t Beyond = 0;
  // The holds alive, one for each holding thread: each keeps its own, so one that ends gives back
  // what it kept whatever other threads still hold.
  std::vector<std::unique_ptr<THold>> Holds;
};

std::atomic<TPictureBlockCounter> Counter{nullptr};
// The levels of holds this thread's work has taken, and the hold they share: only what the
// holding work frees is kept for it, so a picture freed on another thread meanwhile goes back at
// once.
thread_local int ThreadHoldLevels = 0;
thread_local THold* ThreadHold = nullptr;
std::atomic<bool> MappedUnderSanitizer{false};

// The address sanitizer checks the bounds of its heap's blocks, not of a mapping of our own.
bool FromTheHeap(std::size_t Bytes) {
  return Bytes < PictureBlockThreshold ||
         (UnderAddressSanitizer && !MappedUnderSanitizer.load(std::memory_order_relaxed));
}

void Count(std::ptrdiff_t Bytes) {
  if (const TPictureBlockCounter Told = Counter.load(std::memory_order_relaxed)) Told(Bytes);
}

// Never destroyed: pictures held by static objects are freed after the other statics are gone.
TBlocks& Blocks() {
  static TBlocks* const Only = new TBlocks;
  return *Only;
}

std::size_t PageBytes() {
  static const std::size_t Page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return Page;
}

// Bytes to whole pages; 0 when that does not fit a size.
std::size_t RoundedToPages(std::size_t Bytes) {
  const std::size_t Page = PageBytes();
  return Bytes > SIZE_MAX - Page ? 0 : (Bytes + Page - 1) & ~(Page - 1);
}

void Unmap(const std::vector<TRange>& Ranges) {
  for (const TRange& R : Ranges) munmap(R.Start, R.Bytes);
}

// At most this many kept ranges: a pattern of sizes that leaves many small pieces apart gives
// back its smallest rather than searching them at every block.
constexpr std::size_t MostKeptRanges = 1024;

// Keeps a freed range, joined with the kept ranges it meets: the pieces a block was cut into
// serve it whole again once all are freed, as a load that cuts a block for smaller ones and then
// asks for the whole again does at every record.
void Keep(TKept& K, TRange Range) {
  K.Bytes += Range.Bytes;
  auto After = K.Ranges.lower_bound(Range.Start);
  if (After != K.Ranges.begin()) {
    const auto Before = std::prev(After);
    if (Before->first + Before->second == Range.Start) {
      Range = {Before->first, Before->second + Range.Bytes};
      K.Ranges.erase(Before);
    }
  }
  if (After != K.Ranges.end() && Range.Start + Range.Bytes == After->first) {
    Range.Bytes += After->second;
    K.Ranges.erase(After);
  }
  K.Ranges.emplace(Range.Start, Range.Bytes);
}

// Keeps the largest freed ranges that come to Bytes at most (and MostKeptRanges), the last of
// them cut to what is left (when that is still a block of its own); moves the ranges given back
// to GivenBack, to be unmapped once the lock is let go.
void KeepLargestWithin(TKept& K, std::size_t Bytes, std::vector<TRange>& GivenBack) {
  if (K.Bytes <= Bytes && K.Ranges.size() <= MostKeptRanges) return;
  std::vector<TRange> Largest;
  Largest.reserve(K.Ranges.size());
  for (const auto& [Start, Size] : K.Ranges) Largest.push_back({Start, Size});
  std::stable_sort(Largest.begin(), Largest.end(),
                   [](const TRange& L, const TRange& R) { return L.Bytes > R.Bytes; });
  std::size_t Left = Bytes & ~(PageBytes() - 1);
  K.Ranges.clear();
  K.Bytes = 0;
  for (const TRange& R : Largest) {
    std::size_t Kept = R.Bytes <= Left ? R.Bytes : Left >= PictureBlockThreshold ? Left : 0;
    if (K.Ranges.size() == MostKeptRanges) Kept = 0;
    if (Kept > 0) K.Ranges.emplace(R.Start, Kept);
    if (Kept < R.Bytes) GivenBack.push_back({R.Start + Kept, R.Bytes - Kept});
    Left -= Kept;
    K.Bytes += Kept;
  }
}

// How many kept ranges a block too large for each tries to grow before it takes fresh memory.
constexpr int MostGrowthsTried = 8;

// A kept block for Size bytes, taken out of those kept; null when none is. The block is the end
// of the smallest range that holds Size, its front staying kept to join it again (cut from the
// front, a playback's copies a page apart in size drifted through the ranges until one had to
// grow); else the largest range the kernel lets grow does so, keeping its pages. Dirty is set to
// the bytes at its start that hold what they held.
std::uint8_t* TakeKept(TKept& K, std::size_t Size, std::size_t& Dirty) {
  auto Best = K.Ranges.end();
  for (auto It = K.Ranges.begin(); It != K.Ranges.end(); ++It)
    if (It->second >= Size && (Best == K.Ranges.end() || It->second < Best->second)) Best = It;
  if (Best != K.Ranges.end()) {
    const TRange Taken{Best->first, Best->second};
    K.Ranges.erase(Best);
    K.Bytes -= Taken.Bytes;
    // Nothing kept meets the front, which lay inside a range kept whole.
    if (Taken.Bytes > Size) {
      K.Ranges.emplace(Taken.Start, Taken.Bytes - Size);
      K.Bytes += Taken.Bytes - Size;
    }
    Dirty = Size;
    return Taken.Start + (Taken.Bytes - Size);
  }
  std::vector<TRange> Largest;
  for (const auto& [Start, Bytes] : K.Ranges) Largest.push_back({Start, Bytes});
  const std::size_t Tried = std::min<std::size_t>(Largest.size(), MostGrowthsTried);
  std::partial_sort(Largest.begin(), Largest.begin() + static_cast<std::ptrdiff_t>(Tried), Largest.end(),
                    [](const TRange& L, const TRange& R) { return L.Bytes > R.Bytes; });
  for (std::size_t I = 0; I < Tried; ++I) {
    // The kernel grows or moves only what lies in one of its mappings: a range joined from blocks
    // mapped apart does not grow.
    void* Grown = mremap(Largest[I].Start, Largest[I].Bytes, Size, MREMAP_MAYMOVE);
    if (Grown == MAP_FAILED) continue;
    Dirty = Largest[I].Bytes;
    K.Bytes -= Largest[I].Bytes;
    K.Ranges.erase(Largest[I].Start);
    return static_cast<std::uint8_t*>(Grown);
  }
  return nullptr;
}

void* MapFresh(std::size_t Size) {
  void* Block = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (Block == MAP_FAILED) return nullptr;
  PreferHugePages(Block, Size);
  return Block;
}

// Where what this thread frees is kept and its next block looked for: among the process's kept
// blocks where it keeps them, else among its hold's own; null for neither.
TKept* KeptFor(TBlocks& B) {
  if (B.Keeping) return &B.Kept;
  return ThreadHold ? &ThreadHold->Kept : nullptr;
}

// The most KeptFor(B) keeps.
std::size_t KeptBound(const TBlocks& B) {
  return B.Keeping ? B.MostInUse + B.Beyond : ThreadHold->MostInUse;
}

}  // namespace

void* AllocatePictureBlock(std::size_t Bytes, bool Cleared) {
  if (FromTheHeap(Bytes)) return Cleared ? std::calloc(Bytes ? Bytes : 1, 1) : std::malloc(Bytes ? Bytes : 1);
  const std::size_t Size = RoundedToPages(Bytes);
  if (Size == 0) return nullptr;
  TBlocks& B = Blocks();
  std::vector<TRange> GivenBack;
  std::size_t Dirty = 0;
  std::unique_lock<std::mutex> Lock(B.Lock);
  TKept* const From = KeptFor(B);
  void* Block = From ? TakeKept(*From, Size, Dirty) : nullptr;
  if (!Block) {
    Lock.unlock();
    Block = MapFresh(Size);
    Lock.lock();
    if (!Block) {
      // The kept blocks may be what stands in the way, whoever keeps them.
      KeepLargestWithin(B.Kept, 0, GivenBack);
      for (const std::unique_ptr<THold>& Hold : B.Holds) KeepLargestWithin(Hold->Kept, 0, GivenBack);
      Lock.unlock();
      Unmap(GivenBack);
      GivenBack.clear();
      Block = MapFresh(Size);
      if (!Block) return nullptr;
      Lock.lock();
    }
  }
  B.InUse.emplace(Block, Size);
  B.InUseBytes += Size;
  B.MostInUse = std::max(B.MostInUse, B.InUseBytes);
  for (const std::unique_ptr<THold>& Hold : B.Holds)
    Hold->MostInUse = std::max(Hold->MostInUse, B.InUseBytes);
  Lock.unlock();
  Unmap(GivenBack);
  Count(static_cast<std::ptrdiff_t>(Size));
  if (Cleared && Dirty > 0) std::memset(Block, 0, std::min(Dirty, Bytes));
  return Block;
}

void FreePictureBlock(void* Block) {
  if (!Block) return;
  TBlocks& B = Blocks();
  std::vector<TRange> GivenBack;
  std::size_t Freed = 0;
  {
    const std::lock_guard<std::mutex> Lock(B.Lock);
    const auto It = B.InUse.find(Block);
    if (It == B.InUse.end()) {
      std::free(Block);
      return;
    }
    Freed = It->second;
    B.InUse.erase(It);
    B.InUseBytes -= Freed;
    const TRange Range{static_cast<std::uint8_t*>(Block), Freed};
    if (TKept* const Into = KeptFor(B)) {
      Keep(*Into, Range);
      KeepLargestWithin(*Into, KeptBound(B), GivenBack);
    } else {
      GivenBack.push_back(Range);
    }
  }
  Unmap(GivenBack);
  Count(-static_cast<std::ptrdiff_t>(Freed));
}

void* ShrinkPictureBlock(void* Block, std::size_t Bytes) {
  TBlocks& B = Blocks();
  TRange Tail{nullptr, 0};
  {
    const std::lock_guard<std::mutex> Lock(B.Lock);
    const auto It = B.InUse.find(Block);
    if (It == B.InUse.end()) return std::realloc(Block, Bytes ? Bytes : 1);
    const std::size_t Size = std::max(RoundedToPages(Bytes), PageBytes());
    if (Size < It->second) {
      Tail = {static_cast<std::uint8_t*>(Block) + Size, It->second - Size};
      It->second = Size;
      B.InUseBytes -= Tail.Bytes;
    }
  }
  if (Tail.Bytes > 0) {
    munmap(Tail.Start, Tail.Bytes);
    Count(-static_cast<std::ptrdiff_t>(Tail.Bytes));
  }
  return Block;
}

TPictureBlockBytes PictureBlockBytes() {
  TBlocks& B = Blocks();
  const std::lock_guard<std::mutex> Lock(B.Lock);
  TPictureBlockBytes Bytes{B.InUseBytes, B.Kept.Bytes};
  for (const std::unique_ptr<THold>& Hold : B.Holds) Bytes.Kept += Hold->Kept.Bytes;
  return Bytes;
}

bool WarmPictureBlock(std::size_t Bytes, const std::function<bool()>& Continue) {
  if (FromTheHeap(Bytes)) return true;
  {
    TBlocks& B = Blocks();
    const std::lock_guard<std::mutex> Lock(B.Lock);
    if (!B.Keeping) return true;
  }
  auto* Block = static_cast<std::uint8_t*>(AllocatePictureBlock(Bytes, false));
  // Short of memory: the block's own allocation says so.
  if (Block == nullptr) return true;
  // A few thousandths of a second of fresh pages between two looks.
  constexpr std::size_t Band = std::size_t{4} << 20;
  const std::size_t Page = PageBytes();
  bool Going = true;
  for (std::size_t Done = 0; Done < Bytes && Going; Done += Band) {
    const std::size_t End = std::min(Bytes, Done + Band);
    for (std::size_t At = Done; At < End; At += Page) Block[At] = 0;
    Going = Continue();
  }
  FreePictureBlock(Block);
  return Going;
}

void KeepFreedPictureBlocks(std::size_t Beyond) {
  TBlocks& B = Blocks();
  const std::lock_guard<std::mutex> Lock(B.Lock);
  B.Keeping = true;
  B.Beyond = Beyond;
}

void HoldFreedPictureBlocks() {
  if (ThreadHoldLevels++ > 0) return;
  auto Hold = std::make_unique<THold>();
  ThreadHold = Hold.get();
  TBlocks& B = Blocks();
  const std::lock_guard<std::mutex> Lock(B.Lock);
  // The bound starts from what the held work finds in use, not from an earlier peak.
  Hold->MostInUse = B.InUseBytes;
  B.Holds.push_back(std::move(Hold));
}

void LetGoFreedPictureBlocks() {
  if (ThreadHoldLevels == 0 || --ThreadHoldLevels > 0) return;
  TBlocks& B = Blocks();
  std::vector<TRange> GivenBack;
  std::unique_ptr<THold> Ended;
  {
    const std::lock_guard<std::mutex> Lock(B.Lock);
    const auto It = std::find_if(B.Holds.begin(), B.Holds.end(),
                                 [](const std::unique_ptr<THold>& Hold) { return Hold.get() == ThreadHold; });
    Ended = std::move(*It);
    B.Holds.erase(It);
    // A process that keeps freed blocks takes what the hold kept, within its own bound.
    for (const auto& [Start, Bytes] : Ended->Kept.Ranges) {
      if (B.Keeping)
        Keep(B.Kept, {Start, Bytes});
      else
        GivenBack.push_back({Start, Bytes});
    }
    if (B.Keeping) KeepLargestWithin(B.Kept, KeptBound(B), GivenBack);
  }
  ThreadHold = nullptr;
  Unmap(GivenBack);
}

void GiveBackFreedPictureBlocks(std::size_t Bytes) {
  TBlocks& B = Blocks();
  std::vector<TRange> GivenBack;
  {
    const std::lock_guard<std::mutex> Lock(B.Lock);
    KeepLargestWithin(B.Kept, Bytes, GivenBack);
    B.MostInUse = B.InUseBytes;
  }
  Unmap(GivenBack);
}

void MapPictureBlocksUnderSanitizer(bool Mapped) {
  MappedUnderSanitizer.store(Mapped, std::memory_order_relaxed);
}

void CountPictureBlocksWith(TPictureBlockCounter Told) {
  Counter.store(Told, std::memory_order_relaxed);
}

// libjpeg takes its large blocks (a progressive picture's coefficients, its bands of rows) from
// its system part under these two names, which the program provides in place of the library's
// own: they are pictures' blocks too, kept for the next load and counted in the release.
extern "C" void* jpeg_get_large(void* /*Info*/, std::size_t Bytes) {
  return AllocatePictureBlock(Bytes, false);
}

extern "C" void jpeg_free_large(void* /*Info*/, void* Block, std::size_t /*Bytes*/) {
  FreePictureBlock(Block);
}
