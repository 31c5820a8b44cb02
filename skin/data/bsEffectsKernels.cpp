#include <algorithm>
#include <cstring>

#include "platform/system/Processors.h"
#include "skin/data/bsEffects.h"

void MoveLongwords(const TbsPixel* Src, TbsPixel* Dst, Integer Count) {
  if (Count <= 0 || Src == Dst) return;
  std::memmove(Dst, Src, static_cast<std::size_t>(Count) * sizeof(TbsPixel));
}

void FillLongwords(TbsPixel* Dst, Integer Count, TbsPixel Value) {
  if (Count <= 0) return;
  std::fill_n(Dst, Count, Value);
}

void FillRectLongwords(TbsPixel* Bits, Integer Width, Integer /*Height*/, Integer X1, Integer Y1, Integer X2,
                       Integer Y2, TbsPixel Value) {
  for (Integer Y = Y1; Y <= Y2; ++Y)
    FillLongwords(Bits + static_cast<std::ptrdiff_t>(Y) * Width + X1, X2 - X1 + 1, Value);
}

void SetAlphaLine(TbsPixel* Dst, Integer Count, Byte Alpha) {
  const TbsPixel A = static_cast<TbsPixel>(Alpha) << 24;
  for (Integer I = 0; I < Count; ++I) Dst[I] = (Dst[I] & 0x00FFFFFF) | A;
}

namespace {

// Src over Dst where Src's alpha is neither 0 (Dst stays) nor 255 (Src is taken): Mix blends the
// rest.
template <typename TMix>
void BlendLineWith(const TbsPixel* Src, TbsPixel* Dst, Integer Count, TMix Mix) {
  for (Integer I = 0; I < Count; ++I) {
    const TbsPixel S = Src[I];
    const TbsPixel A = S >> 24;
    if (A == 0) continue;
    Dst[I] = A == 255 ? S : Mix(S, Dst[I], A);
  }
}

}  // namespace

void BlendLinePlain(const TbsPixel* Src, TbsPixel* Dst, Integer Count) {
  BlendLineWith(Src, Dst, Count, [](TbsPixel S, TbsPixel D, TbsPixel A) {
    const TbsPixel InvA = 255 - A;
    // Red and blue in one lane, green alone; the alpha byte is opaque.
    const TbsPixel RB = (((S & 0x00FF00FF) * A + (D & 0x00FF00FF) * InvA) >> 8) & 0x00FF00FF;
    const TbsPixel G = (((S & 0x0000FF00) * A + (D & 0x0000FF00) * InvA) >> 8) & 0x0000FF00;
    return 0xFF000000 | RB | G;
  });
}

void BlendLineMMX(const TbsPixel* Src, TbsPixel* Dst, Integer Count) {
  BlendLineWith(Src, Dst, Count, [](TbsPixel S, TbsPixel D, TbsPixel A) {
    const TbsPixel InvA = 256 - A;
    // Red and blue, then alpha and green, two bytes per 32-bit lane.
    const TbsPixel RB = (((S & 0x00FF00FF) * A + (D & 0x00FF00FF) * InvA) >> 8) & 0x00FF00FF;
    const TbsPixel AG = ((((S >> 8) & 0x00FF00FF) * A + ((D >> 8) & 0x00FF00FF) * InvA)) & 0xFF00FF00;
    return RB | AG;
  });
}

TbsLineKernel BlendLine = BlendLinePlain;

bool HasMMX() {
  DWORD Leaf1[4];
  return ProcessorIdentification(1, Leaf1) && ((Leaf1[0] >> 8) & 0xF) >= 5 && (Leaf1[3] & 0x00800000u) != 0;
}

void SelectPixelKernels(bool UseMMX) {
  BlendLine = UseMMX ? BlendLineMMX : BlendLinePlain;
}

void EmptyMMXState() {}

void ColorKeyLine(const TbsPixel* Src, TbsPixel* Dst, Integer Count) {
  for (Integer I = 0; I < Count; ++I)
    if ((Src[I] & 0x00FFFFFF) != bsTransparentKey) Dst[I] = Src[I] | 0xFF000000;
}

TbsPixel ColorToPixel(TColor Color) {
  const COLORREF C = ColorToRGB(Color);
  return 0xFF000000 | ((C & 0xFF) << 16) | (C & 0xFF00) | ((C >> 16) & 0xFF);
}
