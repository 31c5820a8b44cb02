#pragma once
// Memory a finished piece of work freed goes back to the system. The program keeps freed memory
// in its heap while it works (large pictures are made and freed several times a build, and
// fresh pages cost a fault each); at the end of a load, a build or a picture's life, the heap
// keeps as much free memory as it has in use, and a small reserve besides, which is what the
// next piece of work on the same pictures takes again. What is free beyond that goes back, so
// that one load whose decoder took many times its picture does not leave the process at its
// peak.
#include <cstddef>

// The free memory the heap keeps besides as much as it has in use.
constexpr std::size_t FreedMemoryReserve = std::size_t{64} << 20;

// Gives the heap's free memory back to the system, all but FreedMemoryReserve of it, when the
// heap holds more free than in use and that reserve; nothing otherwise. Safe on any thread.
void ReleaseFreedMemory();
