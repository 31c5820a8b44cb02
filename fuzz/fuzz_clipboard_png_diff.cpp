// The clipboard's PNG decoder against libpng's own decoder (fuzz/PngOracle.h): the decode runs
// twice under different heap fillings and must give the same picture (fuzz/FreshMemory.h), and a
// picture both decode whole must agree with the oracle's at every pixel, alpha included, wherever
// the oracle gives the picture exactly.
#include "fuzz/FreshMemory.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/PngOracle.h"
#include "platform/display/PngMemory.h"

namespace {

struct TRead {
  bool Whole = false;
  TDesktopImage Image;
  bool operator==(const TRead& Other) const {
    return Whole == Other.Whole && Image.Width == Other.Image.Width && Image.Height == Other.Image.Height &&
           Image.Pixels == Other.Image.Pixels;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
  fuzz::Refusable([&] {
    const TRead Ours = fuzz::DecodeTwice<TRead>([&](TRead& Out) { Out.Whole = DecodePng(Bytes, Out.Image); });
    fuzz::TRgbaPicture Oracle;
    if (!Ours.Whole || !fuzz::PngComparable(Data, Size) || !fuzz::PngOracleDecode(Data, Size, Oracle)) return;
    if (Ours.Image.Width != Oracle.Width || Ours.Image.Height != Oracle.Height) __builtin_trap();
    for (size_t I = 0; I < Ours.Image.Pixels.size(); ++I) {
      const DWORD Pixel = Ours.Image.Pixels[I];
      const Byte* Theirs = &Oracle.Pixels[I * 4];
      const DWORD Expected = (static_cast<DWORD>(Theirs[3]) << 24) | (static_cast<DWORD>(Theirs[0]) << 16) |
                             (static_cast<DWORD>(Theirs[1]) << 8) | Theirs[2];
      if (Pixel != Expected) __builtin_trap();
    }
  });
  return 0;
}
