#include "platform/gdi/text/TextScratch.h"

#include <algorithm>
#include <vector>

namespace {

struct TScratchEntry {
  void* List;
  std::size_t (*Bytes)(void*);
};

// The thread's scratch lists. Made by the first list's constructor, it is gone after the last
// list at the thread's end.
std::vector<TScratchEntry>& ThreadScratch() {
  thread_local std::vector<TScratchEntry> Entries;
  return Entries;
}

}  // namespace

void TextScratchInternals::Register(void* List, std::size_t (*Bytes)(void*)) {
  ThreadScratch().push_back({List, Bytes});
}

void TextScratchInternals::Unregister(void* List) {
  std::vector<TScratchEntry>& Entries = ThreadScratch();
  std::erase_if(Entries, [&](const TScratchEntry& E) { return E.List == List; });
}

std::size_t TextScratchBytes() {
  std::size_t Sum = 0;
  for (const TScratchEntry& E : ThreadScratch()) Sum += E.Bytes(E.List);
  return Sum;
}
