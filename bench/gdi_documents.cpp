// Writers' documents of text (tests/data/metafile-text: LibreOffice's, gnuplot's) played onto a
// canvas of 1024 x 768, each the least processor time of several plays after one that warms the
// caches (faces, the character tables): what ordinary documents cost to draw.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gdi/metafile/EnhMetaFile.h"
#include "tests/platform/gdi/GdiTestUtil.h"

namespace {

std::vector<std::string> Documents() {
  std::vector<std::string> Names;
  for (const auto& Entry :
       std::filesystem::directory_iterator(std::string(TILVAROK_TEST_DATA) + "/metafile-text")) {
    const std::string Ext = Entry.path().extension().string();
    if (Ext == ".emf" || Ext == ".wmf") Names.push_back(Entry.path().filename().string());
  }
  std::sort(Names.begin(), Names.end());
  return Names;
}

HENHMETAFILE Read(const std::string& Name) {
  std::ifstream In(std::string(TILVAROK_TEST_DATA) + "/metafile-text/" + Name, std::ios::binary);
  std::vector<Byte> Bytes{std::istreambuf_iterator<char>(In), {}};
  if (HENHMETAFILE M = SetEnhMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data())) return M;
  // A placeable metafile's records follow its 22-byte header.
  if (Bytes.size() > 22 && Bytes[0] == 0xD7 && Bytes[1] == 0xCD && Bytes[2] == 0xC6 && Bytes[3] == 0x9A)
    Bytes.erase(Bytes.begin(), Bytes.begin() + 22);
  return SetWinMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data(), nullptr, nullptr);
}

double ThreadSeconds() {
  timespec T{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_nsec) * 1e-9;
}

void BM_DocumentPlayed(benchmark::State& State, const std::string& Name) {
  HENHMETAFILE M = Read(Name);
  if (!M) {
    State.SkipWithError("not read");
    return;
  }
  const RECT Rect{0, 0, 1024, 768};
  {
    TTestCanvas Canvas(1024, 768);
    PlayEnhMetaFile(Canvas.DC, M, &Rect);
  }
  double Least = 1e9;
  for (auto _ : State) {
    TTestCanvas Canvas(1024, 768);
    const double Start = ThreadSeconds();
    PlayEnhMetaFile(Canvas.DC, M, &Rect);
    Least = std::min(Least, ThreadSeconds() - Start);
  }
  DeleteEnhMetaFile(M);
  State.counters["LeastMs"] = Least * 1e3;
}

const bool Registered = [] {
  for (const std::string& Name : Documents())
    benchmark::RegisterBenchmark(("BM_DocumentPlayed/" + Name).c_str(), BM_DocumentPlayed, Name)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(7);
  return true;
}();

}  // namespace
