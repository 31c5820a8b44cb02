#include "app/ColorSet.h"

#include <cstring>

#include "app/PixelGroups.h"

namespace {
// The twelve bytes of four pixels of the colour whose stored bytes are K (blue in the low byte).
void FourPixels(std::uint32_t K, std::uint32_t (&W)[3]) {
  W[0] = K | K << 24;
  W[1] = K >> 8 | K << 16;
  W[2] = K >> 16 | K << 8;
}
}  // namespace

void TColorSet::AddRow(const Byte* P, Integer Width) {
  // Pictures here are mostly runs of one colour: four pixels like the last one are passed at
  // once, and only a change of colour is looked up.
  std::uint32_t Last = 0xFFFFFFFFu, Same[3] = {0, 0, 0};
  const auto Take = [&](const Byte* Q) {
    const std::uint32_t K = Q[0] | Q[1] << 8 | Q[2] << 16;
    if (K == Last) return;
    Last = K;
    FourPixels(K, Same);
    Add(PixelColor(Q));
  };
  Integer X = 0;
#if defined(__SSE2__)
  // A frame is mostly black and white: sixteen pixels whose bytes are all 0 or 255 with each
  // pixel's three alike are two colours at most, told by their zero bytes.
  // Whether black or white were seen is kept until the row's end: one look at the set each.
  const __m128i Zero = _mm_setzero_si128(), Full = _mm_set1_epi8(-1);
  std::uint64_t SeenBlack = 0, SeenWhite = 0;
  for (; X + PixelGroupSize <= Width; X += PixelGroupSize, P += 3 * PixelGroupSize) {
    const std::uint64_t Black = GroupPixelsOf(GroupBytesEqual(P, Zero));
    const std::uint64_t White = GroupPixelsOf(GroupBytesEqual(P, Full));
    if ((Black | White) != GroupPixelsOf(GroupBytes)) {
      for (Integer K = 0; K < PixelGroupSize; ++K) Take(P + 3 * K);
      continue;
    }
    SeenBlack |= Black;
    SeenWhite |= White;
  }
  if (SeenBlack != 0) Add(clBlack);
  if (SeenWhite != 0) Add(clWhite);
#endif
  for (; X + 4 <= Width; X += 4, P += 12) {
    std::uint32_t W[3];
    std::memcpy(W, P, sizeof(W));
    if (W[0] == Same[0] && W[1] == Same[1] && W[2] == Same[2] && Last != 0xFFFFFFFFu) continue;
    for (Integer K = 0; K < 4; ++K) Take(P + 3 * K);
  }
  for (; X < Width; ++X, P += 3) Take(P);
}
