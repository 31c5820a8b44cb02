// The bidirectional levels of long lines in a playback, with the longest processor time between
// two of its hearings: four million characters of pointed Hebrew, of vowelled Arabic, of Hebrew
// bracketed end to end and under one embedding; isolates never closed and closed; explicit
// characters nested past the deepest level; and three million of bracket pairs under one
// embedding.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/text/BidiLevels.h"

namespace {

std::u32string Repeated(const std::u32string& Words, std::size_t Count) {
  std::u32string Line;
  while (Line.size() < Count) Line += Words;
  return Line;
}

constexpr std::size_t LongChars = 4'000'000;

const std::u32string& Line(int Kind) {
  static const std::u32string Lines[] = {
      Repeated(U"\u05D0\u05B0\u05D1\u05B4\u05D2\u05B8\u05D3\u05BC", LongChars),
      Repeated(U"\u0643\u064E\u062A\u064E\u0628\u064E \u0639\u064F\u0644\u0651\u0650\u0645\u064E ",
               LongChars),
      U"(" + Repeated(U"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD\u05B0 ", LongChars - 2) + U")",
      U"\u202B" + Repeated(U"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD\u05B0 ", LongChars - 1),
      Repeated(U"\u2068\u05D0b\u2069", 140'000),
      Repeated(U"\u2068\u05D0b ", 280'000),
      Repeated(U"\u2068\u200F\u202B\u2066\u2067\u232A\u202Ea\u06DD\u202C", 140'000),
      U"\u202B" + Repeated(U"(\u05D0)", 3'000'000),
  };
  return Lines[Kind];
}
const char* const LineNames[] = {
    "pointed Hebrew",          "vowelled Arabic",         "bracketed",
    "one embedding",           "isolates closed",         "isolates never closed",
    "nested past the deepest", "pairs under an embedding"};

double ThreadSeconds() {
  timespec T{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_nsec) * 1e-9;
}

// The longest processor time between two hearings, the start and the end included.
struct TGaps {
  double Last = 0, Longest = 0;
  static bool Heard(void* Data) {
    auto& G = *static_cast<TGaps*>(Data);
    const double Now = ThreadSeconds();
    G.Longest = std::max(G.Longest, Now - G.Last);
    G.Last = Now;
    return true;
  }
};

// Worked out in a playback of an unlimited budget, heard every PaintListenWork.
void BM_LineLevelledInPlayback(benchmark::State& State) {
  const std::u32string& Chars = Line(static_cast<int>(State.range(0)));
  State.SetLabel(LineNames[State.range(0)]);
  std::vector<FriBidiLevel> Levels;
  double Longest = 0;
  bool Levelled = true;
  for (auto _ : State) {
    TGaps Gaps;
    TPaintListener Listener{&TGaps::Heard, &Gaps, PaintListenWork};
    TPaintBudgetScope Budget(TPaintAllowance{});
    GPaintBudget->Listener = &Listener;
    Gaps.Last = ThreadSeconds();
    Levelled = LineBidiLevels(Chars.data(), Chars.size(), false, Levels) && Levelled;
    Longest = std::max({Longest, Gaps.Longest, ThreadSeconds() - Gaps.Last});
  }
  State.counters["LongestGapS"] = Longest;
  State.counters["Levelled"] = Levelled;
}
BENCHMARK(BM_LineLevelledInPlayback)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
