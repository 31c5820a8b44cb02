// Loading and saving pictures through the format filters, each beside the plain codec library
// doing the same work into or from one memory buffer: the yardstick the filters are held to. For
// the formats with codecs of our own (TIFF LZW, GIF), libtiff and giflib decode the same data as
// a yardstick only; the program never links them. BMP's yardstick is the rows copied out of the
// file's memory, the least a reader can do.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "imaging/core/hyieutils.h"
#include "imaging/core/iebitmap.h"
#include "imaging/core/iemask.h"
#include "imaging/core/iestreams.h"
#include "imaging/formats/giffilter.h"
#include "imaging/formats/giflzw.h"
#include "imaging/formats/iebmp.h"
#include "imaging/formats/ieformats.h"
#include "imaging/formats/iepngwrite.h"
#include "imaging/io/ieiolibrary.h"
#include "imaging/io/jpegfilt.h"
#include "imaging/io/pngfilt.h"
#include "imaging/io/tiffilt.h"
#include "imaging/io/zezudidio.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Streams.h"
#include "platform/system/WinTypes.h"

// After the platform headers: libjpeg defines TRUE and FALSE.
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <zlib.h>

#include "bench/Photograph.h"
#include "bench/PlainJpegDecode.h"

namespace {

constexpr Integer Width = 4000;
constexpr Integer Height = 3000;
constexpr Integer Quality = 90;

// A 12-megapixel photograph, made once and kept to the end.
TIEBitmap& Photo() {
  static TIEBitmap* Picture = MakePhotograph(Width, Height).release();
  return *Picture;
}

// The photograph as Write (stream, parameters, progress) codes it into memory.
template <typename TWrite>
std::string EncodePhoto(TWrite Write) {
  TStringStream Stream;
  TIOParamsVals Params;
  TIELocalProgress Local;
  Write(&Stream, Params, Local.Progress);
  return Stream.GetDataString();
}

// A filter's load of Data from a memory stream into one TIEBitmap, as Read (stream, bitmap,
// parameters, progress) calls it.
template <typename TRead>
void TimeFilterLoad(benchmark::State& State, const std::string& Data, TRead Read) {
  TIEMemStream Stream(Data.data(), static_cast<Int64>(Data.size()));
  TIEBitmap Bitmap;
  for (auto _ : State) {
    Stream.SetPosition(0);
    TIOParamsVals Params;
    TIELocalProgress Local;
    Read(&Stream, &Bitmap, Params, Local.Progress);
    benchmark::DoNotOptimize(Bitmap.GetScanline(0));
  }
  if (Bitmap.GetWidth() != Width) State.SkipWithError("the picture was not read");
  State.SetItemsProcessed(State.iterations() * Width * Height);
}

const std::string& PhotoJpeg() {
  static const std::string Jpeg =
      EncodePhoto([](TStream* Stream, TIOParamsVals& Params, TIEIOProgress& Progress) {
        Params.JpegQuality = Quality;
        JpegWriteStream(Stream, &Photo(), Params, Progress);
      });
  return Jpeg;
}

}  // namespace

// The filter: the file from a memory stream into a TIEBitmap, markers and metadata included.
static void BM_JpegLoadFilter(benchmark::State& State) {
  TimeFilterLoad(State, PhotoJpeg(),
                 [](TStream* Stream, TIEBitmap* Bitmap, TIOParamsVals& Params, TIEIOProgress& Progress) {
                   JpegReadStream(Stream, nullptr, Bitmap, Params, Progress, false, false, true, false, true,
                                  true, -1, false);
                 });
}
BENCHMARK(BM_JpegLoadFilter)->Unit(benchmark::kMillisecond);

// The yardstick: plain libjpeg from the same memory into one B-G-R buffer.
static void BM_JpegLoadPlainCodec(benchmark::State& State) {
  const std::string& Jpeg = PhotoJpeg();
  std::vector<Byte> Pixels(static_cast<size_t>(Width) * Height * 3);
  for (auto _ : State) {
    DecodeJpegPlain(Jpeg, Pixels);
    benchmark::DoNotOptimize(Pixels.data());
  }
  State.SetItemsProcessed(State.iterations() * Width * Height);
}
BENCHMARK(BM_JpegLoadPlainCodec)->Unit(benchmark::kMillisecond);

// The filter: the TIEBitmap into a memory stream at the same quality.
static void BM_JpegSaveFilter(benchmark::State& State) {
  TIEBitmap& Picture = Photo();
  for (auto _ : State) {
    TMemoryStream Stream;
    Stream.SetCapacity(static_cast<Int64>(PhotoJpeg().size()) * 2);
    TIOParamsVals Params;
    Params.JpegQuality = Quality;
    TIELocalProgress Local;
    TIEIOProgress& Progress = Local.Progress;
    JpegWriteStream(&Stream, &Picture, Params, Progress);
    benchmark::DoNotOptimize(Stream.GetSize());
  }
  State.SetItemsProcessed(State.iterations() * Width * Height);
}
BENCHMARK(BM_JpegSaveFilter)->Unit(benchmark::kMillisecond);

// The yardstick: plain libjpeg from the bitmap's rows into memory at the same quality.
static void BM_JpegSavePlainCodec(benchmark::State& State) {
  TIEBitmap& Picture = Photo();
  for (auto _ : State) {
    jpeg_compress_struct Info{};
    jpeg_error_mgr Errors{};
    Info.err = jpeg_std_error(&Errors);
    jpeg_create_compress(&Info);
    unsigned char* Out = nullptr;
    unsigned long OutSize = 0;
    jpeg_mem_dest(&Info, &Out, &OutSize);
    Info.image_width = Width;
    Info.image_height = Height;
    Info.input_components = 3;
    Info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&Info);
    jpeg_set_quality(&Info, Quality, TRUE);
    jpeg_start_compress(&Info, TRUE);
    while (Info.next_scanline < Info.image_height) {
      JSAMPROW Row = static_cast<JSAMPROW>(Picture.GetScanline(static_cast<Integer>(Info.next_scanline)));
      jpeg_write_scanlines(&Info, &Row, 1);
    }
    jpeg_finish_compress(&Info);
    jpeg_destroy_compress(&Info);
    benchmark::DoNotOptimize(OutSize);
    std::free(Out);
  }
  State.SetItemsProcessed(State.iterations() * Width * Height);
}
BENCHMARK(BM_JpegSavePlainCodec)->Unit(benchmark::kMillisecond);

namespace {

// The photograph as an RGB PNG at the writer's default compression.
const std::string& PhotoPng() {
  static const std::string Png =
      EncodePhoto([](TStream* Stream, TIOParamsVals& Params, TIEIOProgress& Progress) {
        PngWriteStream(Stream, &Photo(), Params, Progress, nullptr);
      });
  return Png;
}

struct TPngMemory {
  const std::string* Data;
  size_t Pos;
};

void ReadPngMemory(png_structp Png, png_bytep Out, size_t Length) {
  auto* Source = static_cast<TPngMemory*>(png_get_io_ptr(Png));
  Source->Data->copy(reinterpret_cast<char*>(Out), Length, Source->Pos);
  Source->Pos += Length;
}

}  // namespace

// The filter: the PNG from a memory stream into a TIEBitmap.
static void BM_PngLoadFilter(benchmark::State& State) {
  TimeFilterLoad(State, PhotoPng(),
                 [](TStream* Stream, TIEBitmap* Bitmap, TIOParamsVals& Params, TIEIOProgress& Progress) {
                   PngReadStream(Stream, Bitmap, Params, Progress, false);
                 });
}
BENCHMARK(BM_PngLoadFilter)->Unit(benchmark::kMillisecond);

// The yardstick: plain libpng from the same memory into one B-G-R buffer.
static void BM_PngLoadPlainCodec(benchmark::State& State) {
  const std::string& Png = PhotoPng();
  std::vector<Byte> Pixels(static_cast<size_t>(Width) * Height * 3);
  for (auto _ : State) {
    TPngMemory Source{&Png, 0};
    png_structp Read = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop Info = png_create_info_struct(Read);
    png_set_read_fn(Read, &Source, ReadPngMemory);
    png_read_info(Read, Info);
    png_set_bgr(Read);
    png_read_update_info(Read, Info);
    for (Integer Y = 0; Y < Height; ++Y)
      png_read_row(Read, Pixels.data() + static_cast<size_t>(Y) * Width * 3, nullptr);
    png_read_end(Read, nullptr);
    png_destroy_read_struct(&Read, &Info, nullptr);
    benchmark::DoNotOptimize(Pixels.data());
  }
  State.SetItemsProcessed(State.iterations() * Width * Height);
}
BENCHMARK(BM_PngLoadPlainCodec)->Unit(benchmark::kMillisecond);

namespace {

// The imaging library started as the program starts it: the LZW codecs and the BMP reader
// come with it.
void StartLibrary() {
  static const bool Started = [] {
    IEFormatsInstall();
    IORegisterLibraryHooks();
    LibraryInitialize();
    return true;
  }();
  (void)Started;
}

// The photograph as a TIFF of one page in the library's Compression code (5 LZW with the
// horizontal predictor, 9 deflate).
std::string PhotoTiff(Integer Compression) {
  StartLibrary();
  return EncodePhoto([Compression](TStream* Stream, TIOParamsVals& Params, TIEIOProgress& Progress) {
    Params.TiffCompression = Compression;
    TiffWriteStream(Stream, false, &Photo(), Params, Progress);
  });
}

const std::string& PhotoTiffLzw() {
  static const std::string Tiff = PhotoTiff(5);
  return Tiff;
}

const std::string& PhotoTiffDeflate() {
  static const std::string Tiff = PhotoTiff(9);
  return Tiff;
}

void TiffLoadFilter(benchmark::State& State, const std::string& Tiff) {
  TimeFilterLoad(State, Tiff,
                 [](TStream* Stream, TIEBitmap* Bitmap, TIOParamsVals& Params, TIEIOProgress& Progress) {
                   Integer Pages = 0;
                   std::unique_ptr<TIEMask> Alpha;
                   TiffReadStream(Bitmap, Stream, Pages, Params, Progress, false, Alpha, false, false, false);
                 });
}

// libtiff's client procedures over one string in memory.
struct TTiffMemory {
  const std::string* Data;
  toff_t Pos;
};

tmsize_t ReadTiffMemory(thandle_t Handle, void* Out, tmsize_t Size) {
  auto* M = static_cast<TTiffMemory*>(Handle);
  const auto Count =
      static_cast<tmsize_t>(M->Data->copy(static_cast<char*>(Out), static_cast<size_t>(Size), M->Pos));
  M->Pos += static_cast<toff_t>(Count);
  return Count;
}

tmsize_t WriteTiffMemory(thandle_t, void*, tmsize_t) {
  return 0;
}

toff_t SeekTiffMemory(thandle_t Handle, toff_t Offset, int Whence) {
  auto* M = static_cast<TTiffMemory*>(Handle);
  if (Whence == SEEK_CUR) Offset += M->Pos;
  if (Whence == SEEK_END) Offset += M->Data->size();
  return M->Pos = Offset;
}

int CloseTiffMemory(thandle_t) {
  return 0;
}

toff_t TiffMemorySize(thandle_t Handle) {
  return static_cast<TTiffMemory*>(Handle)->Data->size();
}

// The yardstick: libtiff decoding every strip of the same data into one buffer.
void TiffLoadPlainCodec(benchmark::State& State, const std::string& Tiff) {
  std::vector<Byte> Pixels(static_cast<size_t>(Width) * Height * 3);
  for (auto _ : State) {
    TTiffMemory Source{&Tiff, 0};
    TIFF* File = TIFFClientOpen("photo", "rm", &Source, ReadTiffMemory, WriteTiffMemory, SeekTiffMemory,
                                CloseTiffMemory, TiffMemorySize, nullptr, nullptr);
    const tmsize_t StripBytes = TIFFStripSize(File);
    const uint32_t Strips = TIFFNumberOfStrips(File);
    tmsize_t At = 0;
    for (uint32_t Strip = 0; Strip < Strips; ++Strip) {
      const tmsize_t Got =
          TIFFReadEncodedStrip(File, Strip, Pixels.data() + At,
                               std::min<tmsize_t>(StripBytes, static_cast<tmsize_t>(Pixels.size()) - At));
      if (Got > 0) At += Got;
    }
    TIFFClose(File);
    benchmark::DoNotOptimize(Pixels.data());
  }
  State.SetItemsProcessed(State.iterations() * Width * Height);
}

}  // namespace

static void BM_TiffLzwLoadFilter(benchmark::State& State) {
  TiffLoadFilter(State, PhotoTiffLzw());
}
BENCHMARK(BM_TiffLzwLoadFilter)->Unit(benchmark::kMillisecond);

static void BM_TiffLzwLoadPlainCodec(benchmark::State& State) {
  TiffLoadPlainCodec(State, PhotoTiffLzw());
}
BENCHMARK(BM_TiffLzwLoadPlainCodec)->Unit(benchmark::kMillisecond);

static void BM_TiffDeflateLoadFilter(benchmark::State& State) {
  TiffLoadFilter(State, PhotoTiffDeflate());
}
BENCHMARK(BM_TiffDeflateLoadFilter)->Unit(benchmark::kMillisecond);

// The yardstick of deflate is its codec, zlib, inflating each strip of the same data into one
// buffer (the strips found by libtiff beforehand).
static void BM_TiffDeflateLoadPlainCodec(benchmark::State& State) {
  const std::string& Tiff = PhotoTiffDeflate();
  TTiffMemory Source{&Tiff, 0};
  TIFF* File = TIFFClientOpen("photo", "rm", &Source, ReadTiffMemory, WriteTiffMemory, SeekTiffMemory,
                              CloseTiffMemory, TiffMemorySize, nullptr, nullptr);
  const uint32_t Strips = TIFFNumberOfStrips(File);
  const uLongf StripBytes = static_cast<uLongf>(TIFFStripSize(File));
  uint64_t* Offsets = nullptr;
  uint64_t* Counts = nullptr;
  TIFFGetField(File, TIFFTAG_STRIPOFFSETS, &Offsets);
  TIFFGetField(File, TIFFTAG_STRIPBYTECOUNTS, &Counts);
  const std::vector<uint64_t> At(Offsets, Offsets + Strips), Length(Counts, Counts + Strips);
  TIFFClose(File);
  std::vector<Byte> Pixels(static_cast<size_t>(Width) * Height * 3);
  for (auto _ : State) {
    size_t Done = 0;
    for (uint32_t Strip = 0; Strip < Strips; ++Strip) {
      uLongf Got = std::min<uLongf>(StripBytes, static_cast<uLongf>(Pixels.size() - Done));
      uncompress(Pixels.data() + Done, &Got, reinterpret_cast<const Bytef*>(Tiff.data() + At[Strip]),
                 static_cast<uLong>(Length[Strip]));
      Done += Got;
    }
    benchmark::DoNotOptimize(Pixels.data());
  }
  State.SetItemsProcessed(State.iterations() * Width * Height);
}
BENCHMARK(BM_TiffDeflateLoadPlainCodec)->Unit(benchmark::kMillisecond);

namespace {

// The photograph as a GIF of 256 colours, as the writer quantizes it.
const std::string& PhotoGif() {
  static const std::string Gif = [] {
    StartLibrary();
    return EncodePhoto([](TStream* Stream, TIOParamsVals& Params, TIEIOProgress& Progress) {
      Params.BitsPerSample = 8;
      GifWriteStream(Stream, &Photo(), Params, Progress);
    });
  }();
  return Gif;
}

struct TGifMemory {
  const std::string* Data;
  size_t Pos;
};

int ReadGifMemory(GifFileType* File, GifByteType* Out, int Length) {
  auto* Source = static_cast<TGifMemory*>(File->UserData);
  const size_t Count =
      Source->Data->copy(reinterpret_cast<char*>(Out), static_cast<size_t>(Length), Source->Pos);
  Source->Pos += Count;
  return static_cast<int>(Count);
}

}  // namespace

// The filter: the GIF from a memory stream into a 24-bit TIEBitmap, as the program loads it.
static void BM_GifLoadFilter(benchmark::State& State) {
  TimeFilterLoad(State, PhotoGif(),
                 [](TStream* Stream, TIEBitmap* Bitmap, TIOParamsVals& Params, TIEIOProgress& Progress) {
                   Integer Frames = 0;
                   std::unique_ptr<TIEMask> Alpha;
                   GifReadStream(Stream, Bitmap, Frames, Params, Progress, false, Alpha, false);
                 });
}
BENCHMARK(BM_GifLoadFilter)->Unit(benchmark::kMillisecond);

// The yardstick: giflib decoding the same data row by row, its colour table laid out into B-G-R
// rows. The records are walked one by one: giflib's whole-file read takes the writer's empty
// comment extension for the end of the extension and stops at the next record.
static void BM_GifLoadPlainCodec(benchmark::State& State) {
  const std::string& Gif = PhotoGif();
  std::vector<Byte> Pixels(static_cast<size_t>(Width) * Height * 3);
  std::vector<GifPixelType> Indices(static_cast<size_t>(Width));
  for (auto _ : State) {
    TGifMemory Source{&Gif, 0};
    int Error = 0;
    GifFileType* File = DGifOpen(&Source, ReadGifMemory, &Error);
    bool Read = false;
    GifRecordType Record = UNDEFINED_RECORD_TYPE;
    while (File != nullptr && !Read && DGifGetRecordType(File, &Record) == GIF_OK &&
           Record != TERMINATE_RECORD_TYPE) {
      if (Record == EXTENSION_RECORD_TYPE) {
        int Code = 0;
        GifByteType* Block = nullptr;
        if (DGifGetExtension(File, &Code, &Block) != GIF_OK) break;
        while (Block != nullptr)
          if (DGifGetExtensionNext(File, &Block) != GIF_OK) break;
      } else if (Record == IMAGE_DESC_RECORD_TYPE) {
        if (DGifGetImageDesc(File) != GIF_OK) break;
        const ColorMapObject* Map = File->Image.ColorMap ? File->Image.ColorMap : File->SColorMap;
        for (Integer Y = 0; Y < File->Image.Height; ++Y) {
          if (DGifGetLine(File, Indices.data(), File->Image.Width) != GIF_OK) break;
          Byte* Out = Pixels.data() + static_cast<size_t>(Y) * Width * 3;
          for (Integer X = 0; X < File->Image.Width; ++X, Out += 3) {
            const GifColorType& C = Map->Colors[Indices[X]];
            Out[0] = C.Blue, Out[1] = C.Green, Out[2] = C.Red;
          }
        }
        Read = true;
      }
    }
    if (File != nullptr) DGifCloseFile(File, &Error);
    if (!Read) {
      State.SkipWithError("giflib could not read the GIF");
      break;
    }
    benchmark::DoNotOptimize(Pixels.data());
  }
  State.SetItemsProcessed(State.iterations() * Width * Height);
}
BENCHMARK(BM_GifLoadPlainCodec)->Unit(benchmark::kMillisecond);

namespace {

// An animation of Frames frames of 16 x 16 over a 64 x 64 screen, each kept under the next.
std::string ManyFramesGif(Integer Frames) {
  TStringStream Stream;
  const Byte Screen[13] = {'G', 'I', 'F', '8', '9', 'a', 64, 0, 64, 0, 0xF7, 0, 0};
  Stream.WriteBuffer(Screen, sizeof(Screen));
  for (Integer I = 0; I < 256; ++I) {
    const Byte Colour[3] = {static_cast<Byte>(I), static_cast<Byte>(I * 7), static_cast<Byte>(255 - I)};
    Stream.WriteBuffer(Colour, 3);
  }
  std::vector<Byte> Indices(16 * 16);
  for (Integer F = 0; F < Frames; ++F) {
    const Byte Control[8] = {0x21, 0xF9, 4, 1 << 2, 2, 0, 0, 0};
    const Byte Left = static_cast<Byte>(F * 16 % 64), Top = static_cast<Byte>(F / 4 * 16 % 64);
    const Byte Descriptor[10] = {0x2C, Left, 0, Top, 0, 16, 0, 16, 0, 0};
    Stream.WriteBuffer(Control, sizeof(Control));
    Stream.WriteBuffer(Descriptor, sizeof(Descriptor));
    for (size_t P = 0; P < Indices.size(); ++P) Indices[P] = static_cast<Byte>(P * 13 + F * 29);
    GifLzwCompress(&Stream, 8, Indices.data(), static_cast<Integer>(Indices.size()));
  }
  const Byte Trailer = 0x3B;
  Stream.WriteBuffer(&Trailer, 1);
  return Stream.GetDataString();
}

}  // namespace

// The component showing an animation's last frame, every frame before it read and laid under it:
// the time per frame stays the same as the frames grow in number (each frame's read goes straight
// to it), where each read walking the file from its start made it grow with them.
static void BM_GifLoadLastOfManyFrames(benchmark::State& State) {
  StartLibrary();
  const auto Frames = static_cast<Integer>(State.range(0));
  const std::string Gif = ManyFramesGif(Frames);
  TIEMemStream Stream(Gif.data(), static_cast<Int64>(Gif.size()));
  TZezudIdIO IO(nullptr);
  for (auto _ : State) {
    Stream.SetPosition(0);
    IO.GetParams()->GifImageIndex = Frames - 1;
    if (IO.LoadFromStreamGIF(&Stream) != Frames || IO.GetAborting()) {
      State.SkipWithError("the animation was not read");
      break;
    }
  }
  State.SetItemsProcessed(State.iterations() * Frames);
}
BENCHMARK(BM_GifLoadLastOfManyFrames)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

namespace {

// The photograph as a 24-bit BMP.
const std::string& PhotoBmp() {
  static const std::string Bmp = [] {
    StartLibrary();
    return EncodePhoto([](TStream* Stream, TIOParamsVals& Params, TIEIOProgress& Progress) {
      BmpWriteStream(Stream, &Photo(), Params, Progress, false);
    });
  }();
  return Bmp;
}

}  // namespace

// The filter: the BMP from a memory stream into a TIEBitmap.
static void BM_BmpLoadFilter(benchmark::State& State) {
  const std::string& Bmp = PhotoBmp();
  TimeFilterLoad(State, Bmp,
                 [&Bmp](TStream* Stream, TIEBitmap* Bitmap, TIOParamsVals& Params, TIEIOProgress& Progress) {
                   std::unique_ptr<TIEMask> Alpha;
                   BmpReadStream(Stream, Bitmap, static_cast<Int64>(Bmp.size()), Params, Progress, false,
                                 false, Alpha, false);
                 });
}
BENCHMARK(BM_BmpLoadFilter)->Unit(benchmark::kMillisecond);

// The yardstick: the file's rows copied out of its memory into one buffer.
static void BM_BmpLoadPlainRows(benchmark::State& State) {
  const std::string& Bmp = PhotoBmp();
  const size_t RowBytes = (static_cast<size_t>(Width) * 3 + 3) & ~size_t{3};
  uint32_t PixelsAt = 0;
  std::memcpy(&PixelsAt, Bmp.data() + 10, 4);
  std::vector<Byte> Pixels(static_cast<size_t>(Width) * Height * 3);
  for (auto _ : State) {
    for (Integer Y = 0; Y < Height; ++Y)
      std::memcpy(Pixels.data() + static_cast<size_t>(Y) * Width * 3, Bmp.data() + PixelsAt + Y * RowBytes,
                  static_cast<size_t>(Width) * 3);
    benchmark::DoNotOptimize(Pixels.data());
  }
  State.SetItemsProcessed(State.iterations() * Width * Height);
}
BENCHMARK(BM_BmpLoadPlainRows)->Unit(benchmark::kMillisecond);
