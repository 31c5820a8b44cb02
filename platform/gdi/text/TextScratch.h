#pragma once
// Lists the text calls keep on their thread from one call to the next, so that ordinary text is
// measured, shaped and drawn without allocating each time. One huge line (a metafile's record of
// millions of characters) grows them to hundreds of megabytes, which they would hold for the
// thread's life after its picture is gone: a list grown past what a long ordinary line needs
// gives its memory back when the call that used it ends.
//
//   thread_local TTextScratch<std::vector<Integer>> Adv;
//   thread_local TTextScratch<TShapedLine> Shaped;
//   const TScratchCall Call(Adv, Shaped);  // at the call's end, however it ends
#include <cstddef>
#include <tuple>
#include <type_traits>

// A list with room for more entries than this (characters, units or glyphs) gives its memory
// back at its call's end. 4096 is a long line for a window, a caption or a record, the size of
// the pieces a line is shaped in and of the lines the shaper keeps: such lines keep their room
// and draw without allocating, and a thread keeps at most about a megabyte whatever it drew.
constexpr std::size_t KeptScratchEntries = 4096;

// The bytes the current thread's text scratch lists hold, for tests and memory accounting.
std::size_t TextScratchBytes();

namespace TextScratchInternals {

void Register(void* List, std::size_t (*Bytes)(void*));
void Unregister(void* List);

// Fn on each standard list (vector or string) List is made of: itself, or those its
// ForEachList names.
template <class TList, class F>
void ForEachPart(TList& List, F&& Fn) {
  if constexpr (requires { List.ForEachList(Fn); })
    List.ForEachList(Fn);
  else
    Fn(List);
}

}  // namespace TextScratchInternals

// A scratch list of the text calls: a TList the thread's scratch count knows of.
template <class TList>
class TTextScratch : public TList {
 public:
  TTextScratch() { TextScratchInternals::Register(this, &Bytes); }
  ~TTextScratch() { TextScratchInternals::Unregister(this); }
  TTextScratch(const TTextScratch&) = delete;
  TTextScratch& operator=(const TTextScratch&) = delete;

  // The rule: each part with room for more than KeptScratchEntries gives all of it back (a swap
  // with an empty one; neither shrink_to_fit nor a move from an empty string is bound to).
  void KeepSmall() {
    TextScratchInternals::ForEachPart(static_cast<TList&>(*this), [](auto& Part) {
      if (Part.capacity() > KeptScratchEntries) std::remove_cvref_t<decltype(Part)>().swap(Part);
    });
  }

 private:
  static std::size_t Bytes(void* List) {
    std::size_t Sum = 0;
    TextScratchInternals::ForEachPart(*static_cast<TList*>(static_cast<TTextScratch*>(List)),
                                      [&](const auto& Part) { Sum += Part.capacity() * sizeof(Part[0]); });
    return Sum;
  }
};

// Keeps the scratch lists of one call small when the call ends.
template <class... TLists>
class TScratchCall {
 public:
  explicit TScratchCall(TTextScratch<TLists>&... Lists) : FLists(Lists...) {}
  ~TScratchCall() {
    std::apply([](auto&... List) { (List.KeepSmall(), ...); }, FLists);
  }
  TScratchCall(const TScratchCall&) = delete;
  TScratchCall& operator=(const TScratchCall&) = delete;

 private:
  std::tuple<TTextScratch<TLists>&...> FLists;
};
