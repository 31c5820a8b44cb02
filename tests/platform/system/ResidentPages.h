#pragma once
// The pages of a block that are in memory: what a block found in place rather than faulted in,
// whatever size of page the system gave it.
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <vector>

// Resident pages of [Block, Block + Bytes), both ends on page boundaries; more than the block
// has when the system cannot tell.
inline std::size_t ResidentPages(void* Block, std::size_t Bytes) {
  std::vector<unsigned char> Pages(Bytes / static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
  if (mincore(Block, Bytes, Pages.data()) != 0) return Pages.size() + 1;
  std::size_t Resident = 0;
  for (const unsigned char Page : Pages) Resident += Page & 1;
  return Resident;
}

// Whether no page of [Block, Block + Bytes) is held any more: the range is no longer mapped
// (mincore refuses it), or whatever now lies there has not been touched.
inline bool PagesGivenBack(void* Block, std::size_t Bytes) {
  std::vector<unsigned char> Pages(Bytes / static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
  if (mincore(Block, Bytes, Pages.data()) != 0) return errno == ENOMEM;
  for (const unsigned char Page : Pages)
    if (Page & 1) return false;
  return true;
}

// Resident pages of [Block, Block + Bytes), both ends on page boundaries, where parts of the range
// may have been unmapped: those count as none.
inline std::size_t HeldPages(void* Block, std::size_t Bytes) {
  const auto Page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  std::size_t Held = 0;
  unsigned char InMemory = 0;
  for (std::size_t At = 0; At < Bytes; At += Page)
    if (mincore(static_cast<unsigned char*>(Block) + At, Page, &InMemory) == 0) Held += InMemory & 1;
  return Held;
}
