// YCbCr samples of TIFF pages outside JPEG data: the sampling blocks of chunky pages spread over
// their pixels, and Y, Cb, Cr turned into RGB as the page's coefficients and reference black and
// white ask. The conversion is the one libtiff's RGBA reader makes, in the same fixed-point steps,
// so that a page decodes to the very colours other programs show for it. The chroma of a block is
// repeated over its pixels, whatever YCbCrPositioning says, as those programs do too.
#include <algorithm>
#include <climits>
#include <cmath>

#include "imaging/io/tiffiltdecode.h"

namespace {

constexpr Word PhotometricYCbCr = 6;
constexpr Integer Shift = 16;
constexpr Integer OneHalf = 1 << (Shift - 1);

bool FactorKnown(Integer Factor) {
  return Factor == 1 || Factor == 2 || Factor == 4;
}

Integer Fix(Single Value) {
  return static_cast<Integer>(Value * static_cast<Single>(1 << Shift) + 0.5);
}

Single Clamp(Single Value, Single Low, Single High) {
  return !(Value >= Low) ? Low : Value > High ? High : Value;
}

// A code between reference black and white onto 0..Range, in single precision. Black's whole part
// is taken in floating point: the same value as an integer's wherever one holds it, and defined
// for a black past the integers. The value is clamped before it becomes an integer, a value of no
// number (infinite black and white) to the low end.
Integer CodeToValue(Integer Code, Single Black, Single White, Integer Range) {
  const Single Span = White - Black != 0 ? White - Black : 1;
  const Single Value = (static_cast<Single>(Code) - std::trunc(Black)) * static_cast<Single>(Range) / Span;
  return static_cast<Integer>(Clamp(Value, -128.0F * 32, 128.0F * 32));
}

}  // namespace

bool TiffYCbCrLayoutKnown(const TTIFFVars& Vars) {
  const auto Finite = [](Single V) { return std::isfinite(V); };
  return Vars.Photometric == PhotometricYCbCr && Vars.SamplesPerPixel == 3 && Vars.BitsPerSample == 8 &&
         FactorKnown(Vars.YCbCrSubSampling[0]) && FactorKnown(Vars.YCbCrSubSampling[1]) &&
         std::all_of(Vars.YCbCrCoefficients.begin(), Vars.YCbCrCoefficients.end(), Finite) &&
         Vars.YCbCrCoefficients[1] != 0 &&
         std::all_of(Vars.ReferenceBlackWhite.begin(), Vars.ReferenceBlackWhite.end(), Finite);
}

bool TiffYCbCrBlocks(const TTIFFVars& Vars) {
  return Vars.Photometric == PhotometricYCbCr && Vars.PlanarConfig == 1 && Vars.SamplesPerPixel == 3 &&
         Vars.BitsPerSample == 8 && Vars.Compression != TiffCompressionJpeg &&
         Vars.Compression != TiffCompressionOldJpeg;
}

Integer TiffRowsPerSampleRow(const TTIFFVars& Vars) {
  return TiffYCbCrBlocks(Vars) && FactorKnown(Vars.YCbCrSubSampling[1]) ? Vars.YCbCrSubSampling[1] : 1;
}

Integer TiffSampleRows(const TTIFFVars& Vars, Integer Rows) {
  const Integer Span = TiffRowsPerSampleRow(Vars);
  return static_cast<Integer>((static_cast<Int64>(std::max(Rows, 0)) + Span - 1) / Span);
}

Integer TiffYCbCrBlockRowLength(const TTIFFVars& Vars, Integer Width) {
  const Integer H = Vars.YCbCrSubSampling[0], V = Vars.YCbCrSubSampling[1];
  if (!FactorKnown(H) || !FactorKnown(V) || Width <= 0) return 0;
  const Int64 Length = (static_cast<Int64>(Width) + H - 1) / H * (H * V + 2);
  return Length > INT_MAX / 4 ? 0 : static_cast<Integer>(Length);
}

void TiffExpandYCbCrBlocks(const TTIFFVars& Vars, const Byte* Blocks, Integer Sub, Integer Width,
                           Byte* Triples) {
  const Integer H = Vars.YCbCrSubSampling[0], V = Vars.YCbCrSubSampling[1];
  const Integer BlockBytes = H * V + 2;
  const Byte* Luma = Blocks + Sub * H;
  for (Integer X = 0; X < Width; X += H, Blocks += BlockBytes, Luma += BlockBytes) {
    const Integer Count = std::min(H, Width - X);
    for (Integer I = 0; I < Count; ++I, Triples += 3) {
      Triples[0] = Luma[I];
      Triples[1] = Blocks[H * V];
      Triples[2] = Blocks[H * V + 1];
    }
  }
}

TTiffYCbCrConversion::TTiffYCbCrConversion(const TTIFFVars& Vars) {
  const Single LumaRed = Vars.YCbCrCoefficients[0], LumaGreen = Vars.YCbCrCoefficients[1],
               LumaBlue = Vars.YCbCrCoefficients[2];
  const auto& Reference = Vars.ReferenceBlackWhite;
  const Single F1 = 2 - 2 * LumaRed;
  const Integer D1 = Fix(Clamp(F1, 0, 2));
  const Single F2 = LumaRed * F1 / LumaGreen;
  const Integer D2 = -Fix(Clamp(F2, 0, 2));
  const Single F3 = 2 - 2 * LumaBlue;
  const Integer D3 = Fix(Clamp(F3, 0, 2));
  const Single F4 = LumaBlue * F3 / LumaGreen;
  const Integer D4 = -Fix(Clamp(F4, 0, 2));
  for (Integer I = 0; I < 256; ++I) {
    const Integer Code = I - 128;
    const Integer Cr = CodeToValue(Code, Reference[4] - 128, Reference[5] - 128, 127);
    const Integer Cb = CodeToValue(Code, Reference[2] - 128, Reference[3] - 128, 127);
    FCrRed[I] = (D1 * Cr + OneHalf) >> Shift;
    FCbBlue[I] = (D3 * Cb + OneHalf) >> Shift;
    FCrGreen[I] = D2 * Cr;
    FCbGreen[I] = D4 * Cb + OneHalf;
    FLuma[I] = CodeToValue(Code + 128, Reference[0], Reference[1], 255);
  }
}

void TTiffYCbCrConversion::ToRGB(Byte* Triples, Integer Count) const {
  const auto Store = [](Integer Value) { return static_cast<Byte>(std::clamp(Value, 0, 255)); };
  for (Integer X = 0; X < Count; ++X, Triples += 3) {
    const Integer Luma = FLuma[Triples[0]], Cb = Triples[1], Cr = Triples[2];
    Triples[0] = Store(Luma + FCrRed[Cr]);
    Triples[1] = Store(Luma + ((FCbGreen[Cb] + FCrGreen[Cr]) >> Shift));
    Triples[2] = Store(Luma + FCbBlue[Cb]);
  }
}

TTiffPlaneSize TiffPlaneSize(const TTIFFVars& Vars, Integer Plane, Integer Width, Integer Rows) {
  TTiffPlaneSize Size{Width, Rows};
  const bool ChromaPlane = Plane > 0 && Vars.Photometric == PhotometricYCbCr && Vars.PlanarConfig == 2;
  if (!ChromaPlane || !FactorKnown(Vars.YCbCrSubSampling[0]) || !FactorKnown(Vars.YCbCrSubSampling[1]))
    return Size;
  Size.Across = Vars.YCbCrSubSampling[0];
  Size.Down = Vars.YCbCrSubSampling[1];
  Size.Width = static_cast<Integer>((static_cast<Int64>(Width) + Size.Across - 1) / Size.Across);
  Size.Rows = static_cast<Integer>((static_cast<Int64>(Rows) + Size.Down - 1) / Size.Down);
  return Size;
}
