// Writers' long documents of text (a hundred pages each, which scripts/make-long-documents writes
// into a folder outside the repository) loaded from their files by the imaging library as the
// program loads a picture: the processor time of the process's first load of a document (which
// builds the text layer's tables and opens the faces) and the least of the later loads. Set
// TILVAROK_LONG_DOCUMENTS to the folder; TILVAROK_LONG_LOADS to the loads of each document
// (default 5; 1 for a profiler's count of one load in a fresh process, as callgrind takes it with
// --collect-atstart=no --toggle-collect='*LoadDocument*' --benchmark_filter=thai). Valgrind 3.19
// stops at the timer probe of libhwy (which libjxl brings) as an illegal instruction: preload a
// library whose hwy::platform::TimerResolution() returns a constant to get past it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/formats/ieformats.h"
#include "imaging/io/ieiolibrary.h"
#include "imaging/io/zezudidio.h"
#include "platform/system/Strings.h"

namespace {

double ProcessorSeconds() {
  timespec Now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &Now);
  return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
}

// One load of the document; whether the picture came whole.
[[gnu::noinline]] bool LoadDocument(const std::string& Path) {
  TIEBitmap Picture;
  TZezudIdIO IO(nullptr);
  IO.SetAttachedIEBitmap(&Picture);
  IO.LoadFromFile(Utf8ToUtf16(Path));
  benchmark::DoNotOptimize(Picture.GetWidth());
  return Picture.GetWidth() > 0 && !IO.GetPartialLoad();
}

void BM_LongDocumentLoaded(benchmark::State& State, const std::string& Path) {
  static const bool Started = (IEFormatsInstall(), IOLibraryInitialize(), true);
  (void)Started;
  double First = 0, LeastLater = 0;
  long Loads = 0;
  bool Whole = true;
  for (auto _ : State) {
    const double Start = ProcessorSeconds();
    Whole = LoadDocument(Path) && Whole;
    const double Spent = ProcessorSeconds() - Start;
    if (Loads == 0)
      First = Spent;
    else
      LeastLater = Loads == 1 ? Spent : std::min(LeastLater, Spent);
    ++Loads;
  }
  State.counters["first_load_ms"] = First * 1e3;
  State.counters["least_later_load_ms"] = LeastLater * 1e3;
  State.counters["whole"] = Whole ? 1 : 0;
}

void BM_NoDocuments(benchmark::State& State) {
  for (auto _ : State) {
  }
  State.SkipWithError("set TILVAROK_LONG_DOCUMENTS to a folder that scripts/make-long-documents wrote");
}

[[maybe_unused]] const bool Registered = [] {
  const char* Folder = std::getenv("TILVAROK_LONG_DOCUMENTS");
  std::vector<std::filesystem::path> Paths;
  std::error_code Error;
  if (Folder)
    for (const auto& Entry : std::filesystem::directory_iterator(Folder, Error))
      if (Entry.path().extension() == ".emf" || Entry.path().extension() == ".wmf")
        Paths.push_back(Entry.path());
  std::sort(Paths.begin(), Paths.end());
  if (Paths.empty()) {
    benchmark::RegisterBenchmark("BM_LongDocumentLoaded", BM_NoDocuments)->Iterations(1);
    return true;
  }
  const char* LoadsText = std::getenv("TILVAROK_LONG_LOADS");
  const int Loads = std::max(1, LoadsText ? std::atoi(LoadsText) : 5);
  for (const auto& Path : Paths)
    benchmark::RegisterBenchmark(("BM_LongDocumentLoaded/" + Path.filename().string()).c_str(),
                                 BM_LongDocumentLoaded, Path.string())
        ->Iterations(Loads)
        ->MeasureProcessCPUTime()
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
