// The bidirectional levels of long lines in a playback, with the longest processor time between
// two of its hearings: four million characters of pointed Hebrew, of vowelled Arabic, of Hebrew
// bracketed end to end and under one embedding; isolates never closed and closed; explicit
// characters nested past the deepest level; and three million of bracket pairs under one
// embedding. And the levels beside ICU's (ubidi_setPara and ubidi_getLevels) on lines of 100,000
// and 4,000,000 characters of pointed Hebrew, Arabic with numbers, English with Hebrew words,
// bracket pairs under an embedding, isolates closed, isolates of alternating directions, isolates
// never closed, explicit characters nested past the deepest level and brackets of three kinds
// nested in mixed text: the least processor time of three a character, and the most memory held
// beyond the line and its levels, a character.
#include <benchmark/benchmark.h>
#include <unicode/ubidi.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "bench/HeapPeak.h"
#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/text/BidiLevels.h"
#include "platform/gdi/text/BidiTypes.h"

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
  std::vector<Byte> Levels;
  double Longest = 0, Least = 1e9;
  Int64 Units = 0;
  bool Levelled = true;
  for (auto _ : State) {
    TGaps Gaps;
    TPaintListener Listener{&TGaps::Heard, &Gaps, PaintListenWork};
    TPaintBudgetScope Budget(TPaintAllowance{});
    GPaintBudget->Listener = &Listener;
    const double Start = ThreadSeconds();
    Gaps.Last = Start;
    Levelled = LineBidiLevels(Chars.data(), Chars.size(), false, Levels) && Levelled;
    const double End = ThreadSeconds();
    Longest = std::max({Longest, Gaps.Longest, End - Gaps.Last});
    Least = std::min(Least, End - Start);
    // The work the levels noted, the rest of the last count towards the clock's look included.
    Units = Listener.WorkSeen + PaintClockTicks - GPaintBudget->Ticks;
  }
  State.counters["LongestGapS"] = Longest;
  State.counters["Levelled"] = Levelled;
  // The units of work the levels note a character, and the least processor time a unit took.
  State.counters["UnitsAChar"] = static_cast<double>(Units) / static_cast<double>(Chars.size());
  State.counters["NsAUnit"] = Least * 1e9 / static_cast<double>(Units);
}
BENCHMARK(BM_LineLevelledInPlayback)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr int ComparedKinds = 9;
const std::u32string& ComparedLine(int Kind, std::size_t Count) {
  static std::u32string Lines[ComparedKinds * 2];
  std::u32string& Line = Lines[Kind * 2 + (Count > 100'000)];
  if (Line.empty()) {
    switch (Kind) {
      case 0:  // pointed Hebrew
        Line = Repeated(U"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD \u05E2\u05D5\u05B9\u05DC\u05B8\u05DD ",
                        Count);
        break;
      case 1:  // Arabic with numbers
        Line =
            Repeated(U"\u0641\u064A \u0639\u0627\u0645 2024 \u0643\u0627\u0646 \u0661\u0665\u066A. ", Count);
        break;
      case 2:  // English with Hebrew words
        Line =
            Repeated(U"The quick brown fox read \u05E9\u05DC\u05D5\u05DD to the lazy dog, 42 times. ", Count);
        break;
      case 3:  // bracket pairs under an embedding
        Line = U"\u202B" + Repeated(U"(\u05D0)", Count - 1);
        break;
      case 4:  // isolates closed
        Line = Repeated(U"\u2068\u05D0b\u2069", Count);
        break;
      case 5:  // isolates of alternating directions, one character each
        Line = Repeated(U"\u2067\u05D0\u2069\u2066a\u2069", Count);
        break;
      case 6:  // isolates never closed
        Line = Repeated(U"\u2068\u05D0b ", Count);
        break;
      case 7:  // explicit characters nested past the deepest level
        Line = Repeated(U"\u2068\u200F\u202B\u2066\u2067\u232A\u202Ea\u06DD\u202C", Count);
        break;
      default:  // brackets of three kinds nested in mixed text
        Line = Repeated(U"\u05D0 (b [\u05D1 {c 12} d] \u05D2) e, ", Count);
    }
    Line.resize(Count);
  }
  return Line;
}
const char* const ComparedNames[ComparedKinds] = {
    "pointed Hebrew",           "Arabic with numbers",     "English with Hebrew words",
    "pairs under an embedding", "isolates closed",         "alternating isolates",
    "isolates never closed",    "nested past the deepest", "nested brackets"};

// Ours, or ICU's, a line's levels once; the processor time taken and the bytes held at most
// beyond what was held before and the levels.
struct TRun {
  double Seconds;
  std::int64_t Bytes;
};
TRun LevelsOnce(const std::u32string& Line, const std::u16string& Units, bool Icu) {
  std::vector<Byte> Levels;
  Levels.reserve(Line.size());
  HeapPeak::Restart();
  const std::int64_t Before = HeapPeak::Now();
  const double Start = ThreadSeconds();
  bool Done = true;
  if (Icu) {
    UErrorCode Status = U_ZERO_ERROR;
    UBiDi* Bidi = ubidi_open();
    ubidi_setPara(Bidi, reinterpret_cast<const UChar*>(Units.data()), static_cast<int32_t>(Units.size()), 0,
                  nullptr, &Status);
    const UBiDiLevel* Got = ubidi_getLevels(Bidi, &Status);
    Done = U_SUCCESS(Status) && Got != nullptr;
    benchmark::DoNotOptimize(Got);
    ubidi_close(Bidi);
  } else {
    Done = LineBidiLevels(Line.data(), Line.size(), false, Levels);
    benchmark::DoNotOptimize(Levels.data());
  }
  const double Seconds = ThreadSeconds() - Start;
  // ICU keeps its levels in memory of its own; ours are the caller's, taken before.
  const std::int64_t Bytes =
      HeapPeak::Highest() - Before - (Icu ? static_cast<std::int64_t>(Units.size()) : 0);
  return {Done ? Seconds : -1, Bytes};
}

// Ours (Icu = 0) or ICU's (1) levels of each shape of line (Kind) at its length.
void BM_LevelsBesideIcu(benchmark::State& State) {
  const int Kind = static_cast<int>(State.range(0));
  const auto Count = static_cast<std::size_t>(State.range(1));
  const bool Icu = State.range(2) != 0;
  const std::u32string& Line = ComparedLine(Kind, Count);
  const std::u16string Units(Line.begin(), Line.end());
  State.SetLabel(std::string(ComparedNames[Kind]) + (Icu ? ", ICU" : ", ours"));
  // The types' table is built once, at the first look-up, before.
  BidiTypeOf(U'a');
  double Least = 1e9;
  std::int64_t Most = 0;
  for (auto _ : State) {
    const TRun Run = LevelsOnce(Line, Units, Icu);
    if (Run.Seconds < 0) State.SkipWithError("not levelled");
    Least = std::min(Least, Run.Seconds);
    Most = std::max(Most, Run.Bytes);
  }
  State.counters["NsAChar"] = Least * 1e9 / static_cast<double>(Count);
  State.counters["BytesAChar"] =
      HeapPeak::Counting() ? static_cast<double>(Most) / static_cast<double>(Count) : -1;
}
BENCHMARK(BM_LevelsBesideIcu)
    ->ArgsProduct({benchmark::CreateDenseRange(0, ComparedKinds - 1, 1), {100'000, 4'000'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
