// The GIF picture class's decoder against giflib (fuzz/GifOracle.h). The picture is loaded twice
// under different heap fillings and its frames' indices and rendered bitmaps must come out the
// same both times (fuzz/FreshMemory.h); each frame giflib decodes whole from a clean code stream
// must hold the same colour indices. The class decodes a damaged code stream in its own way (a
// code past the next free one repeats the previous string), so those frames are not compared.
#include <vector>

#include "fuzz/FreshMemory.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/GifOracle.h"
#include "pictures/GIFImage.h"

namespace {

// Rendered frames cost time with their size.
constexpr Int64 MaxRenderedPixels = 1 << 16;

struct TLoad {
  bool Loaded = false;
  std::vector<std::vector<Byte>> Frames;
  std::vector<TSize> Sides;
  std::vector<Byte> Rendered;
  bool operator==(const TLoad&) const = default;
};

Integer BitsPerPixel(TPixelFormat Format) {
  switch (Format) {
    case pf1bit:
      return 1;
    case pf4bit:
      return 4;
    case pf8bit:
      return 8;
    case pf15bit:
    case pf16bit:
      return 16;
    case pf24bit:
      return 24;
    default:
      return 32;
  }
}

void AppendPixels(TBitmap& B, std::vector<Byte>& Out) {
  const Int64 Bits = static_cast<Int64>(B.GetWidth()) * BitsPerPixel(B.GetPixelFormat());
  for (Integer Y = 0; Y < B.GetHeight(); ++Y) {
    const auto* Row = static_cast<const Byte*>(B.GetScanLine(Y));
    Out.insert(Out.end(), Row, Row + Bits / 8);
    if (Bits % 8) Out.push_back(Row[Bits / 8] & static_cast<Byte>(0xFF00 >> (Bits % 8)));
  }
}

void Load(const uint8_t* Data, size_t Size, TLoad& Out) {
  TMemoryStream Stream;
  fuzz::FillStream(Stream, Data, Size);
  TGIFImage Image;
  fuzz::Refusable([&] {
    Image.LoadFromStream(&Stream);
    Out.Loaded = true;
    for (Integer I = 0; I < Image.Frames()->Count() && I < fuzz::MaxOracleFrames; ++I) {
      TGIFSubImage* Frame = Image.Frames()->SubImage(I);
      const Byte* Pixels = Frame->Data();
      Out.Frames.emplace_back(Pixels, Pixels + (Pixels ? Frame->PixelCount() : 0));
      Out.Sides.push_back({Frame->GetWidth(), Frame->GetHeight()});
      if (static_cast<Int64>(Frame->GetWidth()) * Frame->GetHeight() > MaxRenderedPixels) continue;
      if (TBitmap* Rendered = Frame->FrameImage()) AppendPixels(*Rendered, Out.Rendered);
    }
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const TLoad Ours = fuzz::DecodeTwice<TLoad>([&](TLoad& Out) { Load(Data, Size, Out); });
  if (!Ours.Loaded) return 0;
  const std::vector<fuzz::TGifFrame> Oracle = fuzz::GifOracleFrames(Data, Size);
  for (size_t I = 0; I < Oracle.size() && I < Ours.Frames.size(); ++I)
    if (Oracle[I].Clean && (Ours.Frames[I] != Oracle[I].Indices || Ours.Sides[I].cx != Oracle[I].Width ||
                            Ours.Sides[I].cy != Oracle[I].Height))
      __builtin_trap();
  return 0;
}
