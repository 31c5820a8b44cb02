// Pasting a PNG: the clipboard's decode of a white 1-bit grey picture at the side limit (16384 x
// 16384, a few kilobytes of PNG for a gigabyte of pixels) and of a smaller one. peak_x is the most
// heap held at one time during a decode, over the bytes of the picture it gives.
#include <benchmark/benchmark.h>
#include <png.h>

#include <string>
#include <vector>

#include "bench/HeapPeak.h"
#include "platform/display/PngMemory.h"

namespace {

void Append(png_structp Png, png_bytep Data, png_size_t Count) {
  static_cast<std::string*>(png_get_io_ptr(Png))->append(reinterpret_cast<const char*>(Data), Count);
}
void NoFlush(png_structp) {}

// A white 1-bit grey PNG, as pbmmake -white | pnmtopng makes it.
std::string WhiteOneBitPng(png_uint_32 Width, png_uint_32 Height) {
  std::string Out;
  png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop Info = png_create_info_struct(Png);
  png_set_write_fn(Png, &Out, Append, NoFlush);
  png_set_IHDR(Png, Info, Width, Height, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(Png, Info);
  std::vector<png_byte> Row((Width + 7) / 8, 0xFF);
  for (png_uint_32 Y = 0; Y < Height; ++Y) png_write_row(Png, Row.data());
  png_write_end(Png, nullptr);
  png_destroy_write_struct(&Png, &Info);
  return Out;
}

void BM_ClipboardPngOneBitGrey(benchmark::State& State) {
  const auto Side = static_cast<png_uint_32>(State.range(0));
  const std::string File = WhiteOneBitPng(Side, Side);
  const double PictureBytes = static_cast<double>(Side) * Side * sizeof(DWORD);
  std::int64_t Peak = 0;
  for (auto _ : State) {
    TDesktopImage Image;
    const std::int64_t Before = HeapPeak::Now();
    HeapPeak::Restart();
    if (!DecodePng(File, Image)) State.SkipWithError("not decoded");
    Peak = std::max(Peak, HeapPeak::Highest() - Before);
    benchmark::DoNotOptimize(Image.Pixels.data());
  }
  State.counters["png_kb"] = static_cast<double>(File.size()) / 1024;
  if (HeapPeak::Counting()) State.counters["peak_x"] = static_cast<double>(Peak) / PictureBytes;
  State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(PictureBytes));
}
BENCHMARK(BM_ClipboardPngOneBitGrey)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond);

}  // namespace
