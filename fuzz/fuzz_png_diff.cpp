// The PNG picture reader against libpng's own decoder (fuzz/PngOracle.h), in both pixel layouts
// the reader delivers: ie24RGB with an alpha channel, ie1g for 1-bit grey, and the native ie8g
// and ie8p. Each read runs twice under different heap fillings and must give the same picture
// (fuzz/FreshMemory.h); a picture both decode whole must agree with the oracle's at every pixel
// the oracle gives exactly. The reader keeps no transparency of 1-bit pictures (it expands
// transparency above 1 bit only), so their alpha is not compared.
#include "fuzz/BitmapPixels.h"
#include "fuzz/FreshMemory.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/PngOracle.h"
#include "imaging/io/pngfilt.h"
#include "imaging/io/zezudidioparams.h"

namespace {

struct TRead {
  bool Whole = false;
  std::vector<Byte> Bytes;
  fuzz::TRgbaPicture Picture;
  bool HasAlpha = false;
  bool operator==(const TRead& Other) const { return Whole == Other.Whole && Bytes == Other.Bytes; }
};

void Read(const uint8_t* Data, size_t Size, bool Native, bool Comparable, TRead& Out) {
  TMemoryStream Stream;
  fuzz::FillStream(Stream, Data, Size);
  TIOParamsVals Params;
  Params.NativePixelFormat = Native;
  TIEBitmap Bitmap;
  TIELocalProgress Local;
  PngReadStream(&Stream, &Bitmap, Params, Local.Progress, false);
  Out.Whole = !Local.Aborting && !Local.Partial && !Bitmap.IsEmpty();
  if (Bitmap.IsEmpty()) return;
  const fuzz::TUnfilled Copies;
  Out.Bytes = fuzz::DefinedBytes(Bitmap);
  Out.HasAlpha = Bitmap.HasAlphaChannel();
  // Only a picture the oracle compares is converted: the oracle gives none above
  // MaxComparedPixels, and converting a large one would cost far more than reading it.
  const bool Compared =
      Comparable && static_cast<Int64>(Bitmap.GetWidth()) * Bitmap.GetHeight() <= fuzz::MaxComparedPixels;
  if (Out.Whole && Compared && !fuzz::ToRgba(Bitmap, Out.Picture)) Out.Whole = false;
}

void Compare(const TRead& Ours, const fuzz::TRgbaPicture& Oracle, bool OneBit) {
  if (Ours.Picture.Width != Oracle.Width || Ours.Picture.Height != Oracle.Height) __builtin_trap();
  for (size_t I = 0; I < Oracle.Pixels.size(); I += 4) {
    const Byte* Mine = &Ours.Picture.Pixels[I];
    const Byte* Theirs = &Oracle.Pixels[I];
    if (Mine[0] != Theirs[0] || Mine[1] != Theirs[1] || Mine[2] != Theirs[2]) __builtin_trap();
    if (!OneBit && Mine[3] != Theirs[3]) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const bool Comparable = fuzz::PngComparable(Data, Size);
  fuzz::TRgbaPicture Oracle;
  bool OracleWhole = false;
  bool OracleTried = false;
  fuzz::Refusable([&] {
    for (const bool Native : {false, true}) {
      const TRead Ours =
          fuzz::DecodeTwice<TRead>([&](TRead& Out) { Read(Data, Size, Native, Comparable, Out); });
      if (!Ours.Whole || !Comparable) continue;
      if (!OracleTried) {
        OracleTried = true;
        OracleWhole = fuzz::PngOracleDecode(Data, Size, Oracle);
      }
      if (OracleWhole) Compare(Ours, Oracle, Data[24] == 1);
    }
  });
  return 0;
}
