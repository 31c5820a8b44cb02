#include "imaging/io/pngfilt.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/core/hyieutils.h"
#include "imaging/core/iebitmap.h"
#include "imaging/core/ieresourcelimits.h"
#include "imaging/core/ieutilsbits.h"
#include "imaging/io/ieioprogress.h"
#include "imaging/io/ieresolution.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/PngReadGuard.h"
#include "platform/system/Streams.h"
#include "platform/system/StringList.h"

namespace {

// libpng takes sides up to 2^31 - 1.
png_uint_32 SideLimit(Int64 Side) {
  return static_cast<png_uint_32>(std::clamp<Int64>(Side, 1, PNG_UINT_31_MAX));
}

// Everything that must outlive a libpng error: the error exit longjmps back into DecodePng,
// so the buffers are owned here, in the caller's frame, and DecodePng keeps only plain locals.
struct TPngReadState {
  TStream* Stream = nullptr;
  TIEBitmap* Bitmap = nullptr;
  TIOParamsVals* IOParams = nullptr;
  TIEIOProgress* Progress = nullptr;
  bool Preview = false;
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  std::vector<Byte> Buffer;
  TPngGuardedRead Reader;
  // Once the rows are being read: the rows from the top that hold their final pixels.
  bool ReadingRows = false;
  Integer RowsDone = 0;
  // libpng's message for the error that ended the read.
  std::string Error;
};

void PngErrorCallback(png_structp Png, png_const_charp Message) {
  auto& S = *static_cast<TPngReadState*>(png_get_error_ptr(Png));
  try {
    S.Error = Message ? Message : "";
  } catch (...) {
    S.Error.clear();
  }
  IESetAborting(*S.Progress);
  png_longjmp(Png, 1);
}

// The refusal libpng's error message stands for, as the PNG picture class names the same fault;
// nothing for a message no kind covers. A chunk's errors come as "name: what".
std::optional<TRefusal> PngRefusalOf(std::string_view Message) {
  const std::size_t Colon = Message.find(": ");
  const std::string Chunk(Colon == 4 ? Message.substr(0, 4) : std::string_view());
  const std::string_view What = Chunk.empty() ? Message : Message.substr(6);
  if (What == "CRC error") return TRefusal{TRefusalKind::PngInvalidCrc, {Chunk}};
  if (What == "unknown critical chunk" || What == "unhandled critical chunk")
    return TRefusal{TRefusalKind::PngUnknownCriticalChunk, {Chunk}};
  if (What == "Not a PNG file" || What == "PNG file corrupted by ASCII conversion")
    return TRefusal{TRefusalKind::PngSignature, {}};
  if (What == "unexpected end of data" || What == "Not enough image data" || What == "Read Error")
    return TRefusal{TRefusalKind::PngUnexpectedEnd, {}};
  if (What == "Missing IHDR before IDAT" || What == "Missing IHDR before PLTE" || What == "missing IHDR")
    return TRefusal{TRefusalKind::PngIhdrNotFirst, {}};
  if (What == "Invalid IHDR data") return TRefusal{TRefusalKind::PngInvalidIhdr, {}};
  if (What == "Missing PLTE before IDAT" || What == "Invalid palette")
    return TRefusal{TRefusalKind::PngInvalidPalette, {}};
  // Any other fault of the picture data is inflate's: its data error, as zlib numbers it.
  if (Chunk == "IDAT") return TRefusal{TRefusalKind::PngCompressedData, {std::to_string(Z_DATA_ERROR)}};
  return std::nullopt;
}

void PngWarningCallback(png_structp, png_const_charp) {}

void ReadTexts(TPngReadState& S) {
  S.IOParams->PngTextKeys->Clear();
  S.IOParams->PngTextValues->Clear();
  png_textp Texts = nullptr;
  int Count = 0;
  png_get_text(S.Png, S.Info, &Texts, &Count);
  for (int I = 0; I < Count; ++I) {
    S.IOParams->PngTextKeys->Add(Texts[I].key ? Texts[I].key : "");
    S.IOParams->PngTextValues->Add(
        std::string_view(Texts[I].text ? Texts[I].text : "", Texts[I].text_length));
  }
}

void ReadBackground(TPngReadState& S, int BitDepth) {
  png_color_16p Back = nullptr;
  if (!png_get_bKGD(S.Png, S.Info, &Back) || !Back) return;
  const auto To8 = [BitDepth](png_uint_16 V) { return static_cast<Byte>(BitDepth == 16 ? V >> 8 : V); };
  S.IOParams->PngBackground = {To8(Back->blue), To8(Back->green), To8(Back->red)};
}

// Transformations that make libpng deliver the bitmap's own row layout.
void ChooseTransformations(png_structp Png, int BitDepth, int ColorType, bool Native) {
  if (Native) {
    if (BitDepth == 16) png_set_swap(Png);
    return;
  }
  const bool Grey = (ColorType & PNG_COLOR_MASK_COLOR) == 0;
  if (ColorType == PNG_COLOR_TYPE_PALETTE && BitDepth >= 2) png_set_palette_to_rgb(Png);
  if (ColorType == PNG_COLOR_TYPE_GRAY && BitDepth >= 2 && BitDepth < 8) png_set_expand_gray_1_2_4_to_8(Png);
  if (BitDepth == 16) png_set_strip_16(Png);
  if (BitDepth >= 2 && BitDepth < 8) png_set_packing(Png);
  if (Grey && BitDepth > 1) png_set_gray_to_rgb(Png);
  if (BitDepth > 1) {
    png_set_bgr(Png);
    png_set_tRNS_to_alpha(Png);
  }
}

void FillParams(TPngReadState& S, png_uint_32 Width, png_uint_32 Height, int BitDepth, int ColorType,
                int Interlace) {
  TIOParamsVals& P = *S.IOParams;
  P.SetImageCount(1);
  P.Width = P.FileWidth = static_cast<Integer>(Width);
  P.Height = P.FileHeight = static_cast<Integer>(Height);
  P.BitsPerSample = BitDepth;
  P.SamplesPerPixel = PngSamplesOfColorType(ColorType);
  const Integer DpiX = IEPixelsPerMetreToDpi(png_get_x_pixels_per_meter(S.Png, S.Info));
  const Integer DpiY = IEPixelsPerMetreToDpi(png_get_y_pixels_per_meter(S.Png, S.Info));
  P.SetDpiX(DpiX != 0 ? DpiX : DefaultDpiX);
  P.SetDpiY(DpiY != 0 ? DpiY : DefaultDpiY);
  P.FreeColorMap();
  png_colorp Palette = nullptr;
  int PaletteCount = 0;
  if (ColorType == PNG_COLOR_TYPE_PALETTE && png_get_PLTE(S.Png, S.Info, &Palette, &PaletteCount)) {
    for (int I = 0; I < PaletteCount; ++I)
      P.ColorMap.push_back({Palette[I].blue, Palette[I].green, Palette[I].red});
  }
  P.PngInterlaced = Interlace == PNG_INTERLACE_ADAM7;
}

bool AllocateBitmap(TPngReadState& S, Integer Width, Integer Height, int BitDepth, int ColorType,
                    bool Native) {
  TIEBitmap* B = S.Bitmap;
  if (ColorType == PNG_COLOR_TYPE_GRAY && BitDepth == 1)
    return IEAllocateWithinLimits(B, Width, Height, ie1g);
  if (!Native) return IEAllocateWithinLimits(B, Width, Height, ie24RGB);
  if (ColorType == PNG_COLOR_TYPE_GRAY)
    return IEAllocateWithinLimits(B, Width, Height, BitDepth == 16 ? ie16g : ie8g);
  if (!IEAllocateWithinLimits(B, Width, Height, ie8p)) return false;
  const auto& Map = S.IOParams->ColorMap;
  const Integer Entries = std::min<Integer>(1 << BitDepth, B->GetPaletteLen());
  for (Integer I = 0; I < Entries && I < static_cast<Integer>(Map.size()); ++I) B->SetPaletteColor(I, Map[I]);
  return true;
}

// The bitmap's rows, and its alpha channel's, from From down, cleared: a read that ends early
// leaves no row holding what the memory held before.
void ClearRows(TIEBitmap* B, Integer From) {
  TIEBitmap* Alpha = B->HasAlphaChannel() ? B->GetAlphaChannel() : nullptr;
  for (Integer Y = std::max(From, 0); Y < B->GetHeight(); ++Y) {
    std::memset(B->GetScanline(Y), 0, static_cast<size_t>(B->GetRowLen()));
    if (Alpha) std::memset(Alpha->GetScanline(Y), 0, static_cast<size_t>(Alpha->GetRowLen()));
  }
}

// The rows of every pass; libpng merges the interlace passes into the row it is given.
void ReadRows(TPngReadState& S, Integer Width, Integer Height, int Passes, int BitDepth, int ColorType,
              int Channels) {
  TIEBitmap* B = S.Bitmap;
  const bool WithAlpha = Channels == 4;
  const bool OneBitPalette = ColorType == PNG_COLOR_TYPE_PALETTE && BitDepth == 1;
  const size_t RowBytes = png_get_rowbytes(S.Png, S.Info);
  TIEBitmap* Alpha = nullptr;
  if (WithAlpha) {
    S.Buffer.resize(RowBytes * (Passes > 1 ? static_cast<size_t>(Height) : 1));
    Alpha = B->GetAlphaChannel();
    Alpha->SetFull(false);
  } else {
    // A bitmap of the same size and format keeps its storage, and so the last picture's alpha.
    if (B->HasAlphaChannel()) B->RemoveAlphaChannel(false, 0);
  }
  if (OneBitPalette) {
    S.Buffer.resize(std::max<size_t>(RowBytes, static_cast<size_t>(Width / 8 + 1)));
  }
  TIERGBTriple Two[2] = {};
  const auto& Map = S.IOParams->ColorMap;
  for (size_t I = 0; I < 2 && I < Map.size(); ++I) Two[I] = Map[I];

  // A pass writes only its own pixels, so an interlaced picture starts cleared and keeps the
  // passes it got when the data ends early.
  if (Passes > 1) ClearRows(B, 0);
  S.ReadingRows = true;
  S.RowsDone = Passes > 1 ? Height : 0;
  IEStartProgress(*S.Progress, Height * Passes);
  Integer Done = 0;
  Integer Reported = -1;
  for (int Pass = 0; Pass < Passes; ++Pass) {
    for (Integer Y = 0; Y < Height && !IEIsAborting(*S.Progress); ++Y) {
      if (WithAlpha) {
        Byte* Src = S.Buffer.data() + (Passes > 1 ? RowBytes * static_cast<size_t>(Y) : 0);
        png_read_row(S.Png, Src, nullptr);
        auto* Dst = static_cast<TIERGBTriple*>(B->GetScanline(Y));
        for (Integer X = 0; X < Width; ++X, Src += 4) Dst[X] = {Src[0], Src[1], Src[2]};
        Src -= static_cast<size_t>(Width) * 4;
        auto* A = static_cast<Byte*>(Alpha->GetScanline(Y));
        for (Integer X = 0; X < Width; ++X) A[X] = Src[X * 4 + 3];
      } else if (OneBitPalette) {
        png_read_row(S.Png, S.Buffer.data(), nullptr);
        auto* Dst = static_cast<TIERGBTriple*>(B->GetScanline(Y));
        for (Integer X = 0; X < Width; ++X) Dst[X] = Two[IEUtilsGetBit(S.Buffer.data(), X) ? 1 : 0];
      } else {
        png_read_row(S.Png, static_cast<png_bytep>(B->GetScanline(Y)), nullptr);
      }
      if (Passes == 1) S.RowsDone = Y + 1;
      ++Done;
      const Integer Percent = static_cast<Integer>(Done * S.Progress->Factor);
      if (S.Progress->OnProgress && Percent != Reported) {
        IEReportProgress(*S.Progress, Done);
        Reported = Percent;
      }
    }
  }
}

// Native grey and palette rows keep their samples, so the transparency libpng would expand to
// alpha is made here from the tRNS chunk: each palette entry's alpha (entries past the chunk's
// count are opaque), or the one transparent grey level, compared at the file's depth.
void ApplyTransparency(TPngReadState& S, int BitDepth, int ColorType) {
  png_bytep Alphas = nullptr;
  int Count = 0;
  png_color_16p Grey = nullptr;
  if (!png_get_tRNS(S.Png, S.Info, &Alphas, &Count, &Grey)) return;
  const bool Palette = ColorType == PNG_COLOR_TYPE_PALETTE;
  if (Palette ? !Alphas : !Grey) return;
  TIEBitmap* B = S.Bitmap;
  TIEBitmap* Alpha = B->GetAlphaChannel();
  Alpha->SetFull(false);
  const Integer Width = B->GetWidth();
  for (Integer Y = 0; Y < B->GetHeight(); ++Y) {
    auto* A = static_cast<Byte*>(Alpha->GetScanline(Y));
    const void* Row = B->GetScanline(Y);
    if (Palette) {
      const auto* Indices = static_cast<const Byte*>(Row);
      for (Integer X = 0; X < Width; ++X) A[X] = Indices[X] < Count ? Alphas[Indices[X]] : 255;
    } else if (BitDepth == 16) {
      const auto* Levels = static_cast<const Word*>(Row);
      for (Integer X = 0; X < Width; ++X) A[X] = Levels[X] == Grey->gray ? 0 : 255;
    } else {
      const auto* Levels = static_cast<const Byte*>(Row);
      for (Integer X = 0; X < Width; ++X) A[X] = Levels[X] == Grey->gray ? 0 : 255;
    }
  }
}

// Runs under libpng's error exit: locals are plain values, and nothing here is read again
// after a longjmp.
void DecodePng(TPngReadState& S) {
  if (setjmp(png_jmpbuf(S.Png))) return;
  S.Reader.Attach(S.Png, S.Stream);
  // libpng sizes its row buffers by the width before the rows are read, for a preview as well:
  // the sides are held to the resource limits from the start.
  const TIEResourceLimits Limits = IEGetResourceLimits();
  png_set_user_limits(S.Png, SideLimit(Limits.MaxWidth), SideLimit(Limits.MaxHeight));
  png_read_info(S.Png, S.Info);
  png_uint_32 Width = 0, Height = 0;
  int BitDepth = 0, ColorType = 0, Interlace = 0, Compression = 0, Filter = 0;
  png_get_IHDR(S.Png, S.Info, &Width, &Height, &BitDepth, &ColorType, &Interlace, &Compression, &Filter);
  ReadTexts(S);
  ReadBackground(S, BitDepth);
  const bool Native = S.IOParams->NativePixelFormat && (BitDepth == 8 || BitDepth == 16) &&
                      (ColorType == PNG_COLOR_TYPE_GRAY || ColorType == PNG_COLOR_TYPE_PALETTE);
  ChooseTransformations(S.Png, BitDepth, ColorType, Native);
  const int Passes = png_set_interlace_handling(S.Png);
  png_read_update_info(S.Png, S.Info);
  FillParams(S, Width, Height, BitDepth, ColorType, Interlace);
  if (S.Preview) return;
  // A header claiming more than the data left could inflate to is refused before anything is
  // allocated; a stream that cannot tell its size is read as far as it goes.
  if (S.Reader.RowsClaimMoreThanLeft(Width, Height, BitDepth, ColorType)) {
    IESetAborting(*S.Progress);
    return;
  }
  const auto W = static_cast<Integer>(Width), H = static_cast<Integer>(Height);
  if (!AllocateBitmap(S, W, H, BitDepth, ColorType, Native)) {
    IESetAborting(*S.Progress);
    return;
  }
  ReadRows(S, W, H, Passes, BitDepth, ColorType, png_get_channels(S.Png, S.Info));
  if (Native) ApplyTransparency(S, BitDepth, ColorType);
  if (!IEIsAborting(*S.Progress)) png_read_end(S.Png, nullptr);
}

}  // namespace

void PngReadStream(TStream* Stream, TIEBitmap* Bitmap, TIOParamsVals& IOParams, TIEIOProgress& Progress,
                   bool Preview) {
  IOParams.ReadRefusal.reset();
  TPngReadState S;
  S.Stream = Stream;
  S.Bitmap = Bitmap;
  S.IOParams = &IOParams;
  S.Progress = &Progress;
  S.Preview = Preview;
  S.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &S, PngErrorCallback, PngWarningCallback);
  if (S.Png) S.Info = png_create_info_struct(S.Png);
  if (!S.Png || !S.Info) {
    IESetAborting(Progress);
  } else {
    try {
      DecodePng(S);
      if (S.ReadingRows && IEIsAborting(Progress)) ClearRows(Bitmap, S.RowsDone);
      if (IEIsAborting(Progress) && !S.Error.empty()) IOParams.ReadRefusal = PngRefusalOf(S.Error);
      // Refused before a row was read: the bitmap holds nothing of this file.
      if (IOParams.ReadRefusal && !S.ReadingRows && !Preview) IEDropPicture(Bitmap);
    } catch (...) {
      IESetAborting(Progress);
    }
  }
  png_destroy_read_struct(S.Png ? &S.Png : nullptr, S.Info ? &S.Info : nullptr, nullptr);
}

bool PngIsFile(TStream* Stream) {
  png_byte Signature[8] = {};
  const Integer Got = Stream->Read(Signature, 8);
  Stream->Seek(-static_cast<Int64>(std::max<Integer>(Got, 0)), soCurrent);
  return Got == 8 && png_sig_cmp(Signature, 0, 4) == 0;
}
