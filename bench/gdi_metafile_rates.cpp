// The processor time each kind of metafile record takes for each unit of work it is charged, in
// its costliest form. A loop whose length a record decides and that is left uncharged, or charged
// far below what it does, lets a small file run far past the seconds the budget allows: such a
// kind shows far above the middle rate of the unit kinds (Unit = 1), past the factor it is held
// within.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <iterator>

#include "tests/platform/gdi/RecordKindMetafiles.h"

namespace {

using namespace record_kinds;

void BM_RecordKind(benchmark::State& State, std::size_t Index) {
  const TRecordKind& Kind = Kinds[Index];
  HENHMETAFILE M = Read(Kind.Make());
  if (!M) {
    State.SkipWithError("the file was not read");
    return;
  }
  double Work = 0;
  for (auto _ : State) Work += static_cast<double>(PlayWithin(M, RateBudget).Work);
  DeleteEnhMetaFile(M);
  State.counters["PerUnit"] =
      benchmark::Counter(Work, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  State.counters["Factor"] = Kind.Factor;
  State.counters["Unit"] = Kind.Unit ? 1 : 0;
}

[[maybe_unused]] const bool Registered = [] {
  for (std::size_t I = 0; I < std::size(Kinds); ++I)
    benchmark::RegisterBenchmark(Kinds[I].Name, BM_RecordKind, I)->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
