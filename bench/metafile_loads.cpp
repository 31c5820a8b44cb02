// Loads of metafiles whose playback builds and frees blocks of megabytes record after record, as
// the program loads them: the processor time of a load (the least of the later loads beside the
// mean) and the pages it faults in (ru_minflt, the first touches of fresh memory; the first load of
// a case apart), in a process that keeps pictures' memory as the program does (kept 1) and in one
// that does not (kept 0, a library's caller). A clip of a grid cut in saved states copies the grid
// at every cut, over several steps and sizes of grid, whose copies and cut results come to blocks
// of many sizes; RLE bitmaps are decoded and made into a section each; lines under a grid clip cut
// it at every line. The kept 0 cases run first: the program's policy, once set, stays for the
// process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/LibraryStartup.h"
#include "app/Main.h"
#include "platform/classes/Bitmap.h"
#include "platform/system/FreedMemory.h"
#include "tests/platform/gdi/BlitMetafiles.h"
#include "tests/platform/gdi/CostlyMetafiles.h"

namespace {

struct TMetafileCase {
  const char* Name;
  const char* Extension;
  std::function<std::vector<Byte>()> Make;
};

TMetafileCase ClipGridCase(const char* Name, Integer Side, Integer Stripes, Integer Cuts, Integer Move) {
  return {Name, ".emf", [=] { return ClipGridCutInSavedStatesEmf(Side, Stripes, Cuts, Move); }};
}

const TMetafileCase Cases[] = {
    ClipGridCase("clip grid of 400 x 400 cut 1000 times on 2000 pixels", 2000, 400, 1000, 7),
    ClipGridCase("clip grid of 200 x 200 cut 4000 times on 2000 pixels", 2000, 200, 4000, 7),
    ClipGridCase("clip grid of 400 x 400 cut 4000 times on 1400 pixels, moved 100", 1400, 400, 4000, 100),
    ClipGridCase("clip grid of 500 x 500 cut 1000 times on 1400 pixels, moved 1", 1400, 500, 1000, 1),
    ClipGridCase("clip grid of 700 x 700 cut 1000 times on 2000 pixels, moved 1", 2000, 700, 1000, 1),
    ClipGridCase("clip grid of 700 x 700 cut 1000 times on 1400 pixels, moved 100", 1400, 700, 1000, 100),
    ClipGridCase("clip grid of 300 x 300 cut 2000 times on 3000 pixels, moved 37", 3000, 300, 2000, 37),
    ClipGridCase("clip grid of 600 x 600 cut 500 times on 3000 pixels, moved 100", 3000, 600, 500, 100),
    {"RLE bitmaps of 2048 x 2048 stretched 100 times", ".emf",
     [] { return ManyRleStretches(2048, 2048, 100, 1024); }},
    {"lines across a clip of a grid of rectangles", ".emf", [] { return LinesUnderClipGrid(1024, 4000); }},
};

long MinorFaults() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return Usage.ru_minflt;
}

double ProcessorSeconds() {
  timespec Now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &Now);
  return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
}

bool PictureMemoryKept = false;

// The case's file in the temporary folder, written once for the run.
std::string CaseFile(std::size_t Index) {
  static std::vector<std::string> Written(std::size(Cases));
  std::string& Path = Written[Index];
  if (!Path.empty()) return Path;
  const char* Folder = std::getenv("TMPDIR");
  Path = std::string(Folder ? Folder : "/tmp") + "/tilvarok-bench-metafile-" + std::to_string(getpid()) +
         "-" + std::to_string(Index) + Cases[Index].Extension;
  const std::vector<Byte> Bytes = Cases[Index].Make();
  std::FILE* F = std::fopen(Path.c_str(), "wb");
  const bool Whole = F && std::fwrite(Bytes.data(), 1, Bytes.size(), F) == Bytes.size();
  if (F) std::fclose(F);
  static const bool Removed = (std::atexit([] {
                                 for (const std::string& P : Written)
                                   if (!P.empty()) std::remove(P.c_str());
                               }),
                               true);
  (void)Removed;
  if (!Whole) Path.clear();
  return Path;
}

void BM_MetafileLoad(benchmark::State& State, std::size_t Index) {
  const bool Kept = State.range(0) == 1;
  if (!Kept && PictureMemoryKept) {
    State.SkipWithError("pictures' memory is kept already: run the kept 0 cases first");
    return;
  }
  if (Kept && !PictureMemoryKept) {
    KeepPictureMemory();
    PictureMemoryKept = true;
  }
  static const bool Started = (StartLibraries(), true);
  (void)Started;
  const std::string Path = CaseFile(Index);
  if (Path.empty()) {
    State.SkipWithError("the file could not be written");
    return;
  }
  long First = 0, Later = 0, Loads = 0;
  double LeastLater = 0;
  bool Complete = true;
  for (auto _ : State) {
    const long Before = MinorFaults();
    const double Started = ProcessorSeconds();
    {
      TBitmap Picture;
      Complete = LoadPictureFile(Path, &Picture) && Complete;
      benchmark::DoNotOptimize(Picture.GetWidth());
    }
    // The program gives back what a load freed once the load ends.
    ReleaseFreedMemory();
    const double Spent = ProcessorSeconds() - Started;
    if (Loads > 0) LeastLater = Loads == 1 ? Spent : std::min(LeastLater, Spent);
    (Loads++ == 0 ? First : Later) += MinorFaults() - Before;
  }
  // The first load of a case finds none of its blocks kept; the later ones find what the release
  // after the last kept.
  State.counters["faults_first_load"] = static_cast<double>(First);
  State.counters["faults_per_later_load"] =
      State.iterations() > 1 ? static_cast<double>(Later) / static_cast<double>(State.iterations() - 1) : 0;
  // A machine shared with other work slows some loads: the least is the load's own cost.
  State.counters["least_later_load_ms"] = LeastLater * 1000;
  State.counters["complete"] = Complete ? 1 : 0;
}

[[maybe_unused]] const bool Registered = [] {
  for (const long Kept : {0, 1})
    for (std::size_t I = 0; I < std::size(Cases); ++I)
      benchmark::RegisterBenchmark(Cases[I].Name, BM_MetafileLoad, I)
          ->ArgName("kept")
          ->Arg(Kept)
          ->Iterations(4)
          ->MeasureProcessCPUTime()
          ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
