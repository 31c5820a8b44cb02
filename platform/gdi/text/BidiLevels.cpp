#include "platform/gdi/text/BidiLevels.h"

#include <algorithm>

#include "platform/gdi/text/TextScratch.h"

namespace {

// What a character of a long line costs, in units of about a pixel painted, at most: its type and
// bracket looked up, with the first touch of the lists' pages, under 2 ns of a quiet core (10 ns
// on a busy machine); a step of the levels' passes (a character looked at by one rule) a few
// nanoseconds: four million characters of pointed Hebrew take 40 ms of a quiet core, at 6 steps a
// character.
constexpr Int64 TypedCharCost = 8;
constexpr Int64 LevelStepCost = 6;

// The characters levelled are counted as the steps go, at the fewest steps a character takes
// (those rule X9 takes out take 3, the others 6 or more), the rest once the levels are done, so
// that the phase's count moves between hearings.
constexpr std::size_t LeastStepsAChar = 3;
// The steps a character of right-to-left text takes at most, brackets among it: a line at level 0
// throughout is charged as many, so that the load hears of its levels as often either way.
constexpr std::size_t MostStepsAChar = 8;
struct TLevelling {
  std::size_t Count = 0, Counted = 0, Steps = 0;
  static bool Hear(void* Data, std::size_t Steps) {
    auto& L = *static_cast<TLevelling*>(Data);
    L.Steps += Steps;
    const std::size_t Levelled = std::min(L.Count, L.Steps / LeastStepsAChar);
    CountTextWork(TTextPhase::Levelled, Levelled - L.Counted);
    L.Counted = Levelled;
    NotePaintWork(LevelStepCost * static_cast<Int64>(Steps));
    return !PaintBudgetSpent();
  }
};

}  // namespace

bool LineBidiLevels(const char32_t* Chars, std::size_t Count, bool RtlReading, std::vector<Byte>& Levels,
                    std::size_t StepsApart) {
  thread_local TTextScratch<TBidiResolver> Resolver;
  const TScratchCall Call(Resolver);
  // The levels' room is taken at once and its pages touched piece by piece, as the types'.
  Levels.clear();
  Levels.reserve(Count);
  const bool Typed =
      ForEachTextPiece(TTextPhase::Typed, Count, TypedCharCost, [&](std::size_t From, std::size_t To) {
        Resolver.Type(Chars, Count, From, To);
        Levels.resize(To);
      });
  if (!Typed) return false;
  // A paragraph read left to right without a character that turns it, nor one that embeds, is at
  // level 0 throughout: every number and neutral resolves to its direction, brackets or not.
  if (!RtlReading && !Resolver.TurnsLeft())
    return ForEachTextPiece(TTextPhase::Levelled, Count, LevelStepCost * MostStepsAChar,
                            [&](std::size_t From, std::size_t To) {
                              std::fill(Levels.begin() + static_cast<std::ptrdiff_t>(From),
                                        Levels.begin() + static_cast<std::ptrdiff_t>(To), 0);
                            });
  TLevelling Levelling{Count};
  if (!Resolver.Resolve(Chars, Count, RtlReading, Levels.data(), &TLevelling::Hear, &Levelling, StepsApart))
    return false;
  CountTextWork(TTextPhase::Levelled, Count - Levelling.Counted);
  return true;
}
