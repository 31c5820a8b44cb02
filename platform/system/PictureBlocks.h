#pragma once
// Pictures' large blocks (pixels, a decoder's strips, libjpeg's coefficients): each block of
// PictureBlockThreshold bytes or more is a mapping of its own, so what the process holds for
// them is known to the byte. A block freed is given back to the system at once, unless freed
// blocks are kept (KeepFreedPictureBlocks) or held (HoldFreedPictureBlocks: a playback's regions
// and sections): then it waits, up to the bound, for the next block of its size or smaller,
// which takes it with its pages (no fault per page), the rest waiting apart; freed ranges that
// meet wait as one, so the pieces of a cut block serve it whole again. A larger one grows the
// largest waiting block. Smaller blocks come from the heap, and every block under the address
// sanitizer, which checks their bounds there (unless MapPictureBlocksUnderSanitizer). Safe on
// any thread.
#include <cstddef>
#include <functional>

// The smallest block that is a mapping of its own.
constexpr std::size_t PictureBlockThreshold = std::size_t{1} << 20;

// A block of Bytes, all zero when Cleared (else left as it comes); null when memory is short.
void* AllocatePictureBlock(std::size_t Bytes, bool Cleared);
// Frees a block AllocatePictureBlock gave; null is ignored.
void FreePictureBlock(void* Block);
// The block cut to Bytes where it lies; null when the heap refused (Block then stays as it was).
void* ShrinkPictureBlock(void* Block, std::size_t Bytes);

// The bytes of the mapped blocks: in use, and freed but kept.
struct TPictureBlockBytes {
  std::size_t InUse = 0;
  std::size_t Kept = 0;
};
TPictureBlockBytes PictureBlockBytes();

// From now on freed blocks are kept while they come to no more than the most in use since the
// last GiveBackFreedPictureBlocks and Beyond bytes besides; the blocks past that go back at once.
// A new block takes kept ones before any fresh memory, so the work holds no more than at its
// peak.
void KeepFreedPictureBlocks(std::size_t Beyond);
// While a hold lasts, the blocks its thread frees are the hold's own: kept for it as
// KeepFreedPictureBlocks keeps them, within the most in use since it began where the process does
// not keep them, and taken by the blocks its thread asks for: a playback holds them, so that what
// it frees and asks again comes back with its pages whoever runs it. A block another thread frees
// meanwhile is not the held work's, and goes back as if no hold were taken; another thread's hold
// keeps its own apart. When a thread's outermost hold ends, what it kept goes back (in a process
// that keeps freed blocks, it joins those), whatever other threads still hold. Holds nest; a
// thread lets go of the holds it took.
void HoldFreedPictureBlocks();
void LetGoFreedPictureBlocks();
// Counter is told the bytes of each block handed out (positive) and freed (negative), outside any
// lock: a benchmark's count of the memory the work holds. Set once, before any block.
using TPictureBlockCounter = void (*)(std::ptrdiff_t Bytes);
void CountPictureBlocksWith(TPictureBlockCounter Counter);
// Brings in the pages of a block of Bytes ahead of its use, a band at a time with Continue asked
// between bands, and frees it: kept, it serves the next block of Bytes, whose writes then find
// their pages (the first touch of fresh memory is what costs). False once Continue said stop.
// Nothing is done where freed blocks are not kept.
bool WarmPictureBlock(std::size_t Bytes, const std::function<bool()>& Continue);
// Gives back the freed blocks the process keeps beyond Bytes: the largest are kept (a larger block
// serves a smaller one), the last of them cut to what is left of Bytes. A hold's go back when it ends.
void GiveBackFreedPictureBlocks(std::size_t Bytes);
// Under the address sanitizer, from now on, large blocks are mappings of their own as elsewhere
// (when Mapped) or come from its heap, which checks their bounds (the default): the allocator's
// own tests run its path there. A block is freed where it came from whenever it is switched.
void MapPictureBlocksUnderSanitizer(bool Mapped);
