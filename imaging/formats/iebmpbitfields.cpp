// Bit-field pixels of 16 and 32 bits, as BMP files and icon images store them.
#include "imaging/formats/iebmpbitfields.h"

#include <bit>

#include "imaging/core/iestreams.h"
#include "imaging/core/ieutilsbits.h"

namespace {

// x >> N for N >= 0, x << -N otherwise; masks of a hostile file may ask for either.
Cardinal BitFieldShiftDown(Cardinal Value, Integer N) {
  if (N >= 32 || N <= -32) return 0;
  return N >= 0 ? Value >> N : Value << -N;
}

// The sample Mask selects from Pixel in 8 bits: a narrower field shifted up (its low bits 0), a
// wider one down.
Byte BitFieldSample(Cardinal Pixel, Cardinal Mask) {
  if (Mask == 0) return 0;
  return static_cast<Byte>(
      BitFieldShiftDown((Pixel & Mask) >> std::countr_zero(Mask), IEBitMaskWidth(Mask) - 8));
}

}  // namespace

TBmpBitFields BmpPlainBitFields(Integer BitCount) {
  return BitCount == 32 ? BmpFields8888 : BmpFields555;
}

TBmpBitFields BmpFieldsFromMasks(const Byte* Stored) {
  TBmpBitFields Fields = BmpFields8888;
  for (size_t I = 0; I < Fields.Colours.size(); ++I) Fields.Colours[I] = IELoadLE32(Stored + 4 * I);
  return Fields;
}

std::optional<TBmpBitFields> BmpFieldsInHeader(const Byte* Header, Cardinal HeaderSize) {
  if (HeaderSize < 52 || HeaderSize == 64) return std::nullopt;
  TBmpBitFields Fields = BmpFieldsFromMasks(Header + 40);
  if (HeaderSize >= 56) Fields.Alpha = IELoadLE32(Header + 52);
  return Fields;
}

void BmpDecode16BitRow(const Byte* Src, TIERGBTriple* Rgb, Integer Width,
                       const std::array<Cardinal, 3>& Masks) {
  for (Integer X = 0; X < Width; ++X) {
    const Cardinal P = static_cast<Cardinal>(Src[2 * X] | (Src[2 * X + 1] << 8));
    Rgb[X] = {BitFieldSample(P, Masks[2]), BitFieldSample(P, Masks[1]), BitFieldSample(P, Masks[0])};
  }
}

TBmp32BitRows::TBmp32BitRows(const TBmpBitFields& Fields)
    : FColours(Fields.Colours),
      FAlphaBits(Fields.Alpha & ~(Fields.Colours[0] | Fields.Colours[1] | Fields.Colours[2])),
      FBytes(FColours == BmpFields8888.Colours && FAlphaBits == BmpFields8888.Alpha) {}

void TBmp32BitRows::Decode(const Byte* Src, TIERGBTriple* Rgb, Byte* Alpha, Integer Width) {
  if (FBytes) {
    for (Integer X = 0; X < Width; ++X) {
      const Byte* P = Src + 4 * X;
      Rgb[X] = {P[0], P[1], P[2]};
      FAllZero &= P[3] == 0;
      FAllFull &= P[3] == 255;
      if (Alpha) Alpha[X] = P[3];
    }
    return;
  }
  for (Integer X = 0; X < Width; ++X) {
    const Cardinal P = IELoadLE32(Src + 4 * X);
    Rgb[X] = {BitFieldSample(P, FColours[2]), BitFieldSample(P, FColours[1]), BitFieldSample(P, FColours[0])};
    const Byte Opacity = FAlphaBits != 0 ? BitFieldSample(P, FAlphaBits) : 255;
    FAllZero &= Opacity == 0;
    FAllFull &= Opacity == 255;
    if (Alpha) Alpha[X] = Opacity;
  }
}
