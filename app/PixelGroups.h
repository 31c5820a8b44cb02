#pragma once
// Sixteen 24-bit pixels at a time (48 bytes): which of them have all three bytes of one value.
// A byte's bit is bit k for byte k of the 48; a pixel's is the bit of its first byte (3i).
#include <array>
#include <cstdint>

#include "platform/system/Types.h"

#if defined(__SSE2__)
#include <emmintrin.h>

constexpr Integer PixelGroupSize = 16;
// Every byte of the group.
constexpr std::uint64_t GroupBytes = 0xFFFFFFFFFFFFull;

// The bytes of the 48 from P that equal Value (in every lane).
inline std::uint64_t GroupBytesEqual(const Byte* P, __m128i Value) {
  std::uint64_t Bits = 0;
  for (Integer K = 0; K < 3; ++K) {
    const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 16 * K));
    Bits |=
        static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(V, Value))))
        << 16 * K;
  }
  return Bits;
}

// The pixels (bit 3i for pixel i) whose three bytes all have their bit set in Bytes.
constexpr std::uint64_t GroupPixelsOf(std::uint64_t Bytes) {
  return Bytes & Bytes >> 1 & Bytes >> 2 & 0x249249249249ull;
}

// The pixels of GroupPixelsOf as bit i for pixel i: four pixels (twelve bits) a table look, with
// no branch on where the pixels are.
inline std::uint64_t GroupPixelBits(std::uint64_t Pixels) {
  static constexpr auto FourPixels = [] {
    std::array<Byte, 4096> Table{};
    for (std::size_t Bits = 0; Bits < Table.size(); ++Bits)
      for (Integer Pixel = 0; Pixel < 4; ++Pixel)
        if ((Bits >> (3 * Pixel)) & 1) Table[Bits] |= static_cast<Byte>(1 << Pixel);
    return Table;
  }();
  std::uint64_t Out = 0;
  for (Integer Quarter = 0; Quarter < 4; ++Quarter)
    Out |= static_cast<std::uint64_t>(FourPixels[(Pixels >> (12 * Quarter)) & 0xFFF]) << (4 * Quarter);
  return Out;
}
#endif
