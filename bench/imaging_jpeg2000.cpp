// Loading JPEG 2000 pictures through the filter, as the program loads a file: the processor time
// of the load counts its confined child's (getrusage of the children), and the child's peak memory
// is reported beyond what the process held when the load began. The pictures are made by
// ImageMagick and opj_compress once into a folder that is kept ($TILVAROK_J2K_FIXTURES, else
// /tmp/j2k-fixtures): the large one takes minutes to code.
// Each run loads once; --benchmark_repetitions=5 gives the least of five as "_min".
//   bench_imaging_jpeg2000 --benchmark_filter=PhotoLoss        the 6000 x 4000 photos
//   bench_imaging_jpeg2000 --benchmark_filter=OneTile8000      the 8000 x 8000 lossless file
//   bench_imaging_jpeg2000 --benchmark_filter=Photo8000/0      the 8000 x 6000 photo (/1: on a thread)
// The children's peak is the largest of the process's so far: run one benchmark a process.
#include <sys/resource.h>
#include <sys/stat.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/core/iestreams.h"
#include "imaging/formats/iejpeg2000.h"
#include "imaging/io/zezudidioparams.h"

namespace {

std::string FixtureFolder() {
  const char* Folder = std::getenv("TILVAROK_J2K_FIXTURES");
  return Folder && *Folder ? Folder : "/tmp/j2k-fixtures";
}

bool Exists(const std::string& Path) {
  struct stat S {};
  return stat(Path.c_str(), &S) == 0 && S.st_size > 0;
}

// A photo-like picture: plasma with grain (Grain 0.3 a photo's, 1 a noisy one's), 8 bits a sample.
bool MakePicture(const std::string& Path, int Width, int Height, const std::string& Grain) {
  const std::string Command = "convert -size " + std::to_string(Width) + "x" + std::to_string(Height) +
                              " -seed 7 plasma:green-blue -attenuate " + Grain +
                              " +noise Gaussian -depth 8 '" + Path + "'";
  return std::system(Command.c_str()) == 0 && Exists(Path);
}

// The picture Width x Height coded by opj_compress with Options (its defaults: lossless, one
// tile), made unless the folder holds it already; empty when it could not be made.
std::string Fixture(const std::string& Name, int Width, int Height, const std::string& Grain,
                    const std::string& Options) {
  const std::string Folder = FixtureFolder();
  const std::string Path = Folder + "/" + Name;
  if (Exists(Path)) return Path;
  const std::string Raw = Folder + "/" + std::to_string(Width) + "x" + std::to_string(Height) + ".ppm";
  mkdir(Folder.c_str(), 0700);
  if (!Exists(Raw) && !MakePicture(Raw, Width, Height, Grain)) return {};
  const std::string Partial = Path + ".part.j2k";
  const std::string Command = "opj_compress -i '" + Raw + "' -o '" + Partial + "' " + Options +
                              " >/dev/null && mv '" + Partial + "' '" + Path + "'";
  return std::system(Command.c_str()) == 0 && Exists(Path) ? Path : std::string{};
}

std::string ReadWhole(const std::string& Path) {
  std::ifstream File(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
}

double ProcessorSeconds(int Who) {
  rusage U{};
  getrusage(Who, &U);
  return static_cast<double>(U.ru_utime.tv_sec + U.ru_stime.tv_sec) +
         static_cast<double>(U.ru_utime.tv_usec + U.ru_stime.tv_usec) / 1e6;
}

int64_t ResidentKB() {
  std::ifstream Status("/proc/self/status");
  std::string Line;
  while (std::getline(Status, Line))
    if (Line.rfind("VmRSS:", 0) == 0) return std::atoll(Line.c_str() + 6);
  return 0;
}

int64_t ChildrenPeakKB() {
  rusage U{};
  getrusage(RUSAGE_CHILDREN, &U);
  return U.ru_maxrss;
}

double Least(const std::vector<double>& Runs) {
  return Runs.empty() ? 0 : *std::min_element(Runs.begin(), Runs.end());
}

// Loads of the file from memory into a picture, each iteration's time the processor time of the
// process and its children. A confined child starts with the pages of the process it was made
// from: its peak counts from what the process held as the first load began (the picture of a
// previous load is gone by then). "child MB" is that peak, "picture MB" the picture's bytes.
// OnThread loads on a thread of its own, as the program does: the C library gives that thread
// another heap, which the child inherits.
void TimeLoad(benchmark::State& State, const std::string& Path, Integer Width, Integer Height,
              bool OnThread = false) {
  if (Path.empty()) {
    State.SkipWithError("the picture could not be made (ImageMagick's convert and opj_compress are needed)");
    return;
  }
  const std::string Data = ReadWhole(Path);
  TIEMemStream Stream(Data.data(), static_cast<Int64>(Data.size()));
  int64_t ChildKB = -1;
  bool Read = true;
  for (auto _ : State) {
    TIEBitmap Bitmap;
    Stream.SetPosition(0);
    TIOParamsVals Params;
    TIELocalProgress Local;
    const int64_t BeforeKB = ResidentKB();
    const double Start = ProcessorSeconds(RUSAGE_SELF) + ProcessorSeconds(RUSAGE_CHILDREN);
    const auto Load = [&] { Jpeg2000ReadStream(&Stream, &Bitmap, Params, false, Local.Progress); };
    if (OnThread)
      std::thread(Load).join();
    else
      Load();
    State.SetIterationTime(ProcessorSeconds(RUSAGE_SELF) + ProcessorSeconds(RUSAGE_CHILDREN) - Start);
    if (ChildKB < 0) ChildKB = ChildrenPeakKB() > 0 ? ChildrenPeakKB() - BeforeKB : 0;
    Read = Read && Bitmap.GetWidth() == Width && Bitmap.GetHeight() == Height;
  }
  if (!Read) State.SkipWithError("the picture was not read");
  State.counters["child MB"] = static_cast<double>(ChildKB >> 10);
  State.counters["picture MB"] = static_cast<double>(Int64{Width} * Height * 3 >> 20);
}

}  // namespace

// An ordinary photo: 6000 x 4000, coded at a twentieth of its size (3.6 MB) and losslessly.
static void BM_Jpeg2000LoadPhotoLossy(benchmark::State& State) {
  TimeLoad(State, Fixture("photo-6000x4000-r20.j2k", 6000, 4000, "0.3", "-r 20"), 6000, 4000);
}
BENCHMARK(BM_Jpeg2000LoadPhotoLossy)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->ComputeStatistics("min", Least);

static void BM_Jpeg2000LoadPhotoLossless(benchmark::State& State) {
  TimeLoad(State, Fixture("photo-6000x4000-lossless.j2k", 6000, 4000, "0.3", ""), 6000, 4000);
}
BENCHMARK(BM_Jpeg2000LoadPhotoLossless)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->ComputeStatistics("min", Least);

// One tile of 8000 x 8000, lossless (opj_compress's defaults): its whole decode would hold more
// than a decode may beside its picture.
static void BM_Jpeg2000LoadOneTile8000(benchmark::State& State) {
  TimeLoad(State, Fixture("big-8000-lossless.j2k", 8000, 8000, "1", ""), 8000, 8000);
}
BENCHMARK(BM_Jpeg2000LoadOneTile8000)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->ComputeStatistics("min", Least);

// An ordinary photo of 8000 x 6000 coded at a twentieth of its size, loaded on the caller's thread
// and on one of its own.
static void BM_Jpeg2000LoadPhoto8000(benchmark::State& State) {
  TimeLoad(State, Fixture("photo-8000x6000-r20.j2k", 8000, 6000, "0.3", "-r 20"), 8000, 6000,
           State.range(0) != 0);
}
BENCHMARK(BM_Jpeg2000LoadPhoto8000)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->ComputeStatistics("min", Least);

// The 8000 x 8000 lossless file on a thread of its own.
static void BM_Jpeg2000LoadOneTile8000OnThread(benchmark::State& State) {
  TimeLoad(State, Fixture("big-8000-lossless.j2k", 8000, 8000, "1", ""), 8000, 8000, true);
}
BENCHMARK(BM_Jpeg2000LoadOneTile8000OnThread)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->ComputeStatistics("min", Least);
