// Large photographs at full colour resolution loaded by the JPEG filter, progressive beside
// baseline: 9000 x 9000 and 12000 x 9000 in colour and 8000 x 8000 in CMYK, saved at quality 90.
// A progressive file keeps its coefficients until its last scan. peak_MB is the most heap held at
// one time during a load, peak_x that over the bytes of the picture it gives.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "bench/HeapPeak.h"
#include "bench/Photograph.h"
#include "imaging/core/hyiedefs.h"
#include "imaging/core/iebitmap.h"
#include "imaging/core/iestreams.h"
#include "imaging/io/jpegfilt.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Streams.h"

namespace {

// The photograph saved at quality 90 without colour subsampling, in colour or CMYK, progressive
// or baseline; made once for each.
const std::string& PhotoJpeg(Integer Width, Integer Height, bool Cmyk, bool Progressive) {
  static std::map<std::tuple<Integer, Integer, bool, bool>, std::string> Made;
  std::string& Jpeg = Made[{Width, Height, Cmyk, Progressive}];
  if (Jpeg.empty()) {
    const std::unique_ptr<TIEBitmap> Picture = MakePhotograph(Width, Height);
    TStringStream Stream;
    TIOParamsVals Params;
    Params.JpegQuality = 90;
    Params.JpegChromaSubsampling = 2;  // 1 x 1
    Params.JpegColorSpace = Cmyk ? 3 : 2;
    Params.JpegProgressive = Progressive;
    TIELocalProgress Local;
    JpegWriteStream(&Stream, Picture.get(), Params, Local.Progress);
    Jpeg = Stream.GetDataString();
  }
  return Jpeg;
}

// Arguments: width, height, CMYK, progressive. The picture is loaded as the component loads it,
// 24-bit colour whatever the file's colour space.
void BM_JpegLargeLoad(benchmark::State& State) {
  const auto Width = static_cast<Integer>(State.range(0));
  const auto Height = static_cast<Integer>(State.range(1));
  const std::string& Jpeg = PhotoJpeg(Width, Height, State.range(2) != 0, State.range(3) != 0);
  std::int64_t Peak = 0;
  bool Whole = true;
  for (auto _ : State) {
    TIEMemStream Stream(Jpeg.data(), static_cast<Int64>(Jpeg.size()));
    const std::int64_t Before = HeapPeak::Now();
    HeapPeak::Restart();
    {
      TIEBitmap Bitmap;
      TIOParamsVals Params;
      TIELocalProgress Local;
      JpegReadStream(&Stream, nullptr, &Bitmap, Params, Local.Progress, false, false, true, false, true, true,
                     -1, false);
      Whole = Whole && !Local.Aborting && Bitmap.GetHeight() == Height;
      benchmark::DoNotOptimize(Bitmap.GetScanline(0));
    }
    Peak = std::max(Peak, HeapPeak::Highest() - Before);
  }
  if (!Whole) State.SkipWithError("the picture was not loaded");
  State.SetItemsProcessed(State.iterations() * Width * Height);
  if (HeapPeak::Counting()) {
    State.counters["peak_MB"] = static_cast<double>(Peak) / 1e6;
    State.counters["peak_x"] = static_cast<double>(Peak) / (3.0 * Width * Height);
  }
}
BENCHMARK(BM_JpegLargeLoad)
    ->ArgNames({"w", "h", "cmyk", "prog"})
    ->Args({9000, 9000, 0, 0})
    ->Args({9000, 9000, 0, 1})
    ->Args({12000, 9000, 0, 0})
    ->Args({12000, 9000, 0, 1})
    ->Args({8000, 8000, 1, 0})
    ->Args({8000, 8000, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
