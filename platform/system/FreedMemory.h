#pragma once
// The heap's policy for pictures' memory. Large pictures are made and freed several times a
// build, and fresh pages cost a fault each: once KeepPictureMemory has run, the heap keeps the
// memory it frees (one heap for every thread, no block in a mapping of its own, no trimming of its
// own). At the end of a load or a build (ReleaseFreedMemory) it keeps as much free memory as it
// has in use, and a reserve besides, which is what the next piece of work on the same pictures
// takes again without a fault; the free memory beyond that goes back to the system, once, so that
// one load whose decoder took many times its picture does not leave the process at its peak.
#include <cstddef>

// The free memory the heap keeps besides as much as it has in use.
constexpr std::size_t FreedMemoryReserve = std::size_t{64} << 20;

// Called once at start, before the pictures are made.
void KeepPictureMemory();

// Gives back the heap's free memory but as much as is in use and FreedMemoryReserve, when it holds
// more than that in pages; nothing otherwise, or when KeepPictureMemory has not run (the heap then
// trims itself). Safe on any thread.
void ReleaseFreedMemory();
