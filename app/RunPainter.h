#pragma once
// Runs of one colour painted on the raw rows of a 24-bit bitmap, eight bytes a store.
#include <bit>
#include <cstdint>
#include <cstring>

#include "app/Functions.h"

class TRunPainter {
 public:
  explicit TRunPainter(TColor Color = clBlack) { SetColor(Color); }
  void SetColor(TColor Color) {
    static_assert(std::endian::native == std::endian::little);
    // The pixel's bytes (blue, green, red) four times over, in registers: a pattern stored byte
    // by byte and read back at once would wait for every store.
    const unsigned __int128 Pixel =
        static_cast<std::uint32_t>(((Color >> 16) & 0xFF) | (Color & 0xFF00) | ((Color & 0xFF) << 16));
    const unsigned __int128 Four = Pixel | Pixel << 24 | Pixel << 48 | Pixel << 72;
    for (Integer Phase = 0; Phase < 3; ++Phase)
      FWords[Phase] = static_cast<std::uint64_t>(Four >> (8 * Phase));
    FBlack = (Color & 0xFFFFFF) == 0;
  }
  // True when the colour is black, which closes a cell.
  bool Black() const { return FBlack; }
  // Paints pixels Left .. Right - 1 of Row.
  void Paint(Byte* Row, Integer Left, Integer Right) const {
    Byte* P = Row + 3 * static_cast<NativeInt>(Left);
    NativeInt Bytes = 3 * static_cast<NativeInt>(Right - Left);
    // A store at byte offset O (from the run's start) takes the word of phase O mod 3.
    for (; Bytes > 24; Bytes -= 24, P += 24) {
      Store(P, FWords[0]);
      Store(P + 8, FWords[2]);
      Store(P + 16, FWords[1]);
    }
    if (Bytes >= 8) {
      // The last store may overlap the others; its offset Bytes - 8 has phase 1.
      Store(P, FWords[0]);
      if (Bytes > 16) Store(P + 8, FWords[2]);
      Store(P + Bytes - 8, FWords[1]);
    } else if (Bytes == 6) {
      const std::uint32_t First = static_cast<std::uint32_t>(FWords[0]),
                          Last = static_cast<std::uint32_t>(FWords[2]);
      std::memcpy(P, &First, 4);
      std::memcpy(P + 2, &Last, 4);
    } else if (Bytes == 3) {
      const std::uint16_t First = static_cast<std::uint16_t>(FWords[0]);
      std::memcpy(P, &First, 2);
      P[2] = static_cast<Byte>(FWords[0] >> 16);
    }
  }

 private:
  static void Store(Byte* P, std::uint64_t Word) { std::memcpy(P, &Word, 8); }
  // Eight bytes of the repeated pixel from its byte 0, 1 and 2 on.
  std::uint64_t FWords[3] = {};
  bool FBlack = true;
};
