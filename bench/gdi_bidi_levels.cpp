// The bidirectional levels of long lines, worked out in pieces where a line can be cut: four
// million characters of pointed Hebrew, of vowelled Arabic and of Hebrew bracketed end to end,
// with the longest processor time between two hearings of the playback they are worked out in;
// and a line of 140,000 characters with 35,000 isolates, which must be levelled at once: in a
// playback it is refused before it is begun, outside one its single call is timed.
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
      Repeated(U"\u2068\u05D0b\u2069", 140'000),
  };
  return Lines[Kind];
}
const char* const LineNames[] = {"pointed Hebrew", "vowelled Arabic", "bracketed", "isolates"};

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
BENCHMARK(BM_LineLevelledInPlayback)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(2);

// Outside a playback nothing is refused: the isolates' line in its one call.
void BM_IsolatesLevelledOutsidePlayback(benchmark::State& State) {
  const std::u32string& Chars = Line(3);
  std::vector<FriBidiLevel> Levels;
  for (auto _ : State) benchmark::DoNotOptimize(LineBidiLevels(Chars.data(), Chars.size(), false, Levels));
}
BENCHMARK(BM_IsolatesLevelledOutsidePlayback)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
