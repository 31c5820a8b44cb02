/*
 * Turns packed colours into relative luminances, compares two of them as a ratio, and uses that
 * ratio to keep a text colour or replace it with black or white.
 */
#include "skin/dialogs/bsReadableColors.h"

#include <algorithm>
#include <cmath>

namespace {
// An sRGB channel of 0..255 as linear light.
double Linear(Integer Channel) {
  const double C = Channel / 255.0;
  return C <= 0.04045 ? C / 12.92 : std::pow((C + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(TColor Color) {
  // Red sits in the lowest byte, so 0x0000FF is pure red with luminance 0.2126.
  return 0.2126 * Linear(Color & 0xFF) + 0.7152 * Linear((Color >> 8) & 0xFF) +
         0.0722 * Linear((Color >> 16) & 0xFF);
}
}  // namespace

double ContrastRatio(TColor A, TColor B) {
  const double La = RelativeLuminance(A), Lb = RelativeLuminance(B);
  return (std::max(La, Lb) + 0.05) / (std::min(La, Lb) + 0.05);
}

TColor ReadableTextColor(TColor Preferred, TColor Back) {
  if (ContrastRatio(Preferred, Back) >= ReadableContrast) return Preferred;
  constexpr TColor Black = 0x000000, White = 0xFFFFFF;
  return ContrastRatio(Black, Back) >= ContrastRatio(White, Back) ? Black : White;
}
