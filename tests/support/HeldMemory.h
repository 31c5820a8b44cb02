#pragma once
// What the code under test holds: the heap's blocks and pictures' blocks (mappings of their own),
// counted as they are handed out and freed while a count runs, whoever asks for them (the C++ and C
// libraries, the codecs). A figure of the process (its resident size) moves with the sanitizer's
// shadow, the kernel's huge pages and the machine; this one moves only with the code. It takes the
// program's malloc and free: the test programs link it, and the benchmarks that weigh memory
// (bench/HeapPeak.h).
#include <cstdint>

// Counts from now on in this process, from nothing held (a fork's child starts its own count).
void StartCountingHeldMemory();
// What was handed out since the count started less what was freed: below zero when the work freed
// more than it took.
std::int64_t HeldMemoryBytes();
// The most HeldMemoryBytes was at one time since the count started (or the most restarted).
std::int64_t MostHeldMemoryBytes();
// Of it, the most held at one time in pictures' mapped blocks (PictureBlocks.h).
std::int64_t MostHeldPictureBlockBytes();
// Both of the most held at one time start again from what is held now; the count goes on.
void RestartMostHeldMemory();
