#pragma once
// Memory a finished piece of work freed goes back to the system. The program keeps freed memory
// in its heap while it works (large pictures are made and freed several times a build, and
// fresh pages cost a fault each); at the end of a load, a build or a picture's life, what the
// heap holds free beyond a small reserve is given back, so that one large load does not leave
// the process at its peak for good.
#include <cstddef>

// The free memory the heap keeps for the next piece of work.
constexpr std::size_t FreedMemoryReserve = std::size_t{64} << 20;

// Gives the heap's free memory beyond FreedMemoryReserve back to the system; nothing when it
// holds less. Safe on any thread.
void ReleaseFreedMemory();
