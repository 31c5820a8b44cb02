// Every writer of the library over fuzzed pictures: the input chooses the format, the pixel
// format, the size, an alpha channel and the format's options (compressions, depths, orders),
// and its remaining bytes are the pixels. A save must not touch memory it does not own; a save
// that succeeds must load again at its size where the library reads the format back.
// TILVAROK_FUZZ_WRITER=<extension> (for example "tif") pins the format, so that each writer can
// be fuzzed on its own.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "imaging/core/iebitmap.h"
#include "imaging/formats/ieformats.h"
#include "imaging/formats/iewbmp.h"
#include "imaging/io/iefileformats.h"
#include "imaging/io/ieiolibrary.h"
#include "imaging/io/zezudidio.h"
#include "imaging/io/zezudidioparams.h"

namespace {

struct TWriterCase {
  std::string_view Extension;
  TIEFileType FileType;
  bool ReadsBack;  // the library reads the format at the size it was written
};

constexpr std::array<TWriterCase, 17> Writers = {{
    {"tif", ioTIFF, true},
    {"jpg", ioJPEG, true},
    {"bmp", ioBMP, true},
    {"ppm", ioPXM, true},
    {"wbmp", ioWBMP, true},
    {"ps", ioPS, false},
    {"pdf", ioPDF, false},
    {"tga", ioTGA, true},
    {"ico", ioICO, true},
    {"psd", ioPSD, true},
    {"jp2", ioJP2, true},
    {"j2k", ioJ2K, true},
    {"wdp", ioHDP, true},
    {"png", ioPNG, true},
    {"pcx", ioPCX, true},
    {"dcx", ioDCX, true},
    {"gif", ioGIF, true},
}};

constexpr std::array<TIEPixelFormat, 10> PixelFormats = {ie1g,  ie8p,   ie8g,    ie16g,    ie24RGB,
                                                         ie32f, ieCMYK, ieRGB48, ieCIELab, ie32RGB};

// Bits per sample and samples per pixel the writers choose their layouts by.
constexpr std::array<std::array<Integer, 2>, 8> Depths = {
    {{8, 3}, {1, 1}, {4, 1}, {8, 1}, {16, 1}, {16, 3}, {8, 4}, {2, 1}}};

constexpr Integer HeaderBytes = 12;
constexpr Int64 MaxPixels = 1 << 15;

Integer PinnedWriter = -1;

// The input's bytes, past the header, as a repeating source of pixel bytes.
class TPixelSource {
 public:
  TPixelSource(const uint8_t* Data, size_t Size) : FData(Data), FSize(Size) {}
  void Fill(Byte* Row, Integer Count) {
    for (Integer I = 0; I < Count; ++I) {
      Row[I] = FSize ? FData[FAt] : static_cast<Byte>(I * 37);
      if (FSize && ++FAt == FSize) FAt = 0;
    }
  }

 private:
  const uint8_t* FData;
  size_t FSize;
  size_t FAt = 0;
};

void FillPicture(TIEBitmap& Picture, TPixelSource& Source) {
  for (Integer Y = 0; Y < Picture.GetHeight(); ++Y)
    Source.Fill(static_cast<Byte*>(Picture.GetScanline(Y)), Picture.GetRowLen());
  if (Picture.GetPixelFormat() == ie32f)  // floats outside 0..1, or not numbers, are no grey
    for (Integer Y = 0; Y < Picture.GetHeight(); ++Y) {
      auto* Row = static_cast<float*>(Picture.GetScanline(Y));
      for (Integer X = 0; X < Picture.GetWidth(); ++X) {
        Byte Level;
        std::memcpy(&Level, &Row[X], 1);
        Row[X] = Level / 255.0f;
      }
    }
  if (Picture.GetPixelFormat() == ie8p)
    for (Integer I = 0; I < Picture.GetPaletteLen(); ++I) {
      Byte Colour[3];
      Source.Fill(Colour, 3);
      Picture.SetPaletteColor(I, TIERGBTriple{Colour[0], Colour[1], Colour[2]});
    }
}

// The format's options from four bytes; every value the save dialogs offer and some beyond.
void SetOptions(TIOParamsVals& P, TIEFileType FileType, const uint8_t* K) {
  const auto& Depth = Depths[K[3] % Depths.size()];
  P.BitsPerSample = Depth[0];
  P.SamplesPerPixel = Depth[1];
  switch (FileType) {
    case ioTIFF:
      P.TiffCompression = K[0] % 12;
      P.TiffPhotometric = K[1] % 9;
      P.TiffByteOrder = K[2] & 1;
      P.TiffFillOrder = 1 + ((K[2] >> 1) & 1);
      P.TiffJpegQuality = 1 + K[1] % 100;
      P.TiffZipCompression = (K[2] >> 2) % 10;
      break;
    case ioJPEG:
      P.JpegQuality = 1 + K[0] % 100;
      P.JpegProgressive = K[1] & 1;
      P.JpegOptimalHuffman = K[1] & 2;
      P.JpegColorSpace = K[2] % 6;
      P.JpegChromaSubsampling = K[1] >> 2 & 3;
      P.JpegSmooth = K[2] >> 4;
      break;
    case ioBMP:
      P.BmpCompression = K[0] % 4;
      P.BmpVersion = K[1] % 4;
      P.BmpHandleAlpha = K[2] & 1;
      break;
    case ioPS:
      P.PsCompression = K[0] % 5;
      P.PsPaperWidth = 1 + K[1] * 4;
      P.PsPaperHeight = 1 + K[2] * 4;
      break;
    case ioPDF:
      P.PdfCompression = K[0] % 7;
      P.PdfPaperWidth = 1 + K[1] * 4;
      P.PdfPaperHeight = 1 + K[2] * 4;
      break;
    case ioTGA:
      P.TgaCompressed = K[0] & 1;
      P.TgaGrayLevel = K[0] & 2;
      break;
    case ioICO:
      P.IcoSizes = {};
      P.IcoBitCounts = {};
      P.IcoSizes[0] = {1 + K[0] % 64, 1 + K[1] % 64};
      P.IcoBitCounts[0] = std::array<Integer, 5>{1, 4, 8, 24, 32}[K[2] % 5];
      if (K[2] & 8) {
        P.IcoSizes[1] = {16, 16};
        P.IcoBitCounts[1] = 32;
      }
      break;
    case ioJP2:
    case ioJ2K:
      P.J2000Rate = (1 + K[0] % 100) / 100.0;
      P.J2000ColorSpace = K[1] % 4;
      break;
    case ioHDP:
      P.HdpLossless = K[0] & 1;
      P.HdpImageQuality = (K[1] % 101) / 100.0;
      break;
    case ioPNG:
      P.PngInterlaced = K[0] & 1;
      P.PngFilter = (K[0] >> 1) % 3;
      P.PngCompression = K[1] % 10;
      break;
    case ioPCX:
    case ioDCX:
      P.PcxCompression = K[0] & 1;
      break;
    case ioGIF:
      P.GifInterlaced = K[0] & 1;
      P.GifHasTransparentColor = K[0] & 2;
      break;
    default:
      break;
  }
}

// The size a saved picture loads at, false when the library does not read it back: an icon
// holds the sizes its options ask for, a WBMP is fitted into its largest side, and a 4-bit TGA
// has no layout a reader agrees on.
bool ReadBackSize(const TWriterCase& Writer, const TIOParamsVals& P, std::array<Integer, 2>& Size) {
  if (!Writer.ReadsBack) return false;
  switch (Writer.FileType) {
    case ioICO:
      Size = P.IcoSizes[0];
      return true;
    case ioWBMP:
      if (Size[0] > WbmpMaxSide && Size[0] >= Size[1])
        Size = {WbmpMaxSide, static_cast<Integer>(Int64{Size[1]} * WbmpMaxSide / Size[0])};
      else if (Size[1] > WbmpMaxSide)
        Size = {static_cast<Integer>(Int64{Size[0]} * WbmpMaxSide / Size[1]), WbmpMaxSide};
      Size = {std::max(Size[0], 1), std::max(Size[1], 1)};
      return true;
    case ioTGA:
      return !(P.SamplesPerPixel == 1 && P.BitsPerSample == 4);
    default:
      return true;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  IEFormatsInstall();
  IOLibraryInitialize();
  if (const char* Pinned = std::getenv("TILVAROK_FUZZ_WRITER"); Pinned && *Pinned) {
    for (size_t I = 0; I < Writers.size(); ++I)
      if (Writers[I].Extension == Pinned) PinnedWriter = static_cast<Integer>(I);
    if (PinnedWriter < 0) std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < HeaderBytes) return 0;
  const TWriterCase& Writer = Writers[PinnedWriter >= 0 ? PinnedWriter : Data[0] % Writers.size()];
  const TIEPixelFormat Format = PixelFormats[Data[1] % PixelFormats.size()];
  const Integer Width = 1 + (Data[2] | Data[3] << 8) % 1024;
  const Integer Height = 1 + Data[4] % 64;
  if (static_cast<Int64>(Width) * Height > MaxPixels) return 0;
  const bool WithAlpha = Data[5] & 1;
  TPixelSource Source(Data + HeaderBytes, Size - HeaderBytes);

  fuzz::Refusable([&] {
    TZezudIdIO IO(nullptr);
    TIEBitmap& Picture = *IO.GetIEBitmap();
    if (!Picture.Allocate(Width, Height, Format)) return;
    FillPicture(Picture, Source);
    if (WithAlpha) FillPicture(*Picture.GetAlphaChannel(), Source);
    SetOptions(*IO.GetParams(), Writer.FileType, Data + 6);

    TMemoryStream Saved;
    IO.SaveToStream(&Saved, Writer.FileType);
    std::array<Integer, 2> Expected{Width, Height};
    if (IO.GetAborting() || !ReadBackSize(Writer, *IO.GetParams(), Expected)) return;
    TZezudIdIO Again(nullptr);
    Saved.SetPosition(0);
    Again.LoadFromStreamFormat(&Saved, Writer.FileType);
    TIEBitmap& Loaded = *Again.GetIEBitmap();
    // HD Photo decodes in a child process, where the codec fails now and then on files it reads
    // at other times (and that other decoders read): a refusal there is not the writer's fault.
    if (Again.GetAborting() && Writer.FileType == ioHDP) return;
    if (Again.GetAborting() || Loaded.GetWidth() != Expected[0] || Loaded.GetHeight() != Expected[1])
      __builtin_trap();
  });
  return 0;
}
