// The GIF filter's reader and LZW decoder against giflib (fuzz/GifOracle.h). Each of the first
// frames is read in the native pixel format, with its transparency mask, twice under different
// heap fillings, and must come out the same both times (fuzz/FreshMemory.h); a frame both decode
// whole must hold giflib's colour indices at every pixel (an ie1g frame's bits are its indices,
// 0 black and 1 white). The component's composition of the first frames runs twice as well.
#include <memory>

#include "fuzz/BitmapPixels.h"
#include "fuzz/FreshMemory.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/GifOracle.h"
#include "imaging/core/iemask.h"
#include "imaging/formats/giffilter.h"
#include "imaging/formats/giflzw.h"
#include "imaging/formats/ieformats.h"
#include "imaging/io/ieiolibrary.h"
#include "imaging/io/zezudidio.h"
#include "imaging/io/zezudidioparams.h"

namespace {

// Composed screens grow with the input; larger inputs are only read frame by frame.
constexpr size_t MaxComposedInput = 4096;
constexpr Integer FramesComposed = 3;

struct TFrameRead {
  bool Whole = false;
  Integer FrameCount = 0;
  Integer Width = 0, Height = 0;
  std::vector<Byte> Bytes;
  std::vector<Byte> Indices;
  bool operator==(const TFrameRead&) const = default;
};

// The frame's colour indices, row by row.
std::vector<Byte> Indices(TIEBitmap& Bitmap) {
  std::vector<Byte> Out;
  const Integer W = Bitmap.GetWidth();
  for (Integer Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    const auto* Row = static_cast<const Byte*>(Bitmap.GetScanline(Y));
    for (Integer X = 0; X < W; ++X)
      Out.push_back(Bitmap.GetPixelFormat() == ie1g ? (Row[X / 8] >> (7 - X % 8)) & 1 : Row[X]);
  }
  return Out;
}

void ReadFrame(TMemoryStream& Stream, Integer Index, TFrameRead& Out) {
  TIEBitmap Bitmap;
  TIOParamsVals Params;
  Params.GifLzwDecompressProc = GifLzwDecompress;
  Params.GifImageIndex = Index;
  Params.NativePixelFormat = true;
  TIELocalProgress Local;
  std::unique_ptr<TIEMask> Mask;
  Stream.SetPosition(0);
  GifReadStream(&Stream, &Bitmap, Out.FrameCount, Params, Local.Progress, false, Mask, false);
  Out.Whole = !Local.Aborting && !Local.Partial && !Bitmap.IsEmpty();
  Out.Width = Bitmap.GetWidth();
  Out.Height = Bitmap.GetHeight();
  Out.Bytes = fuzz::DefinedBytes(Bitmap);
  if (Out.Whole) Out.Indices = Indices(Bitmap);
  if (Mask)
    for (Integer Y = 0; Y < Mask->GetHeight(); ++Y) {
      const auto* Row = static_cast<const Byte*>(Mask->GetScanline(Y));
      Out.Bytes.insert(Out.Bytes.end(), Row, Row + Mask->GetWidth());
    }
}

void Compose(TMemoryStream& Stream, Integer FrameCount) {
  fuzz::DecodeTwice<std::vector<Byte>>([&](std::vector<Byte>& Out) {
    TZezudIdIO IO(nullptr);
    IO.GetParams()->GifLzwDecompressProc = GifLzwDecompress;
    IO.GetParams()->SetImageIndex(std::min(FrameCount, FramesComposed) - 1);
    Stream.SetPosition(0);
    IO.LoadFromStreamGIF(&Stream);
    if (!IO.GetIEBitmap()->IsEmpty()) Out = fuzz::DefinedBytes(*IO.GetIEBitmap());
  });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  IEFormatsInstall();
  IOLibraryInitialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TMemoryStream Stream;
  fuzz::FillStream(Stream, Data, Size);
  const std::vector<fuzz::TGifFrame> Oracle = fuzz::GifOracleFrames(Data, Size);
  fuzz::Refusable([&] {
    Integer FrameCount = 1;
    for (Integer Index = 0; Index < FrameCount && Index < fuzz::MaxOracleFrames; ++Index) {
      const TFrameRead Ours =
          fuzz::DecodeTwice<TFrameRead>([&](TFrameRead& Out) { ReadFrame(Stream, Index, Out); });
      FrameCount = Ours.FrameCount;
      if (!Ours.Whole || Index >= static_cast<Integer>(Oracle.size())) continue;
      const fuzz::TGifFrame& Theirs = Oracle[static_cast<size_t>(Index)];
      if (Ours.Width != Theirs.Width || Ours.Height != Theirs.Height || Ours.Indices != Theirs.Indices)
        __builtin_trap();
    }
    if (FrameCount > 0 && Size <= MaxComposedInput) Compose(Stream, FrameCount);
  });
  return 0;
}
