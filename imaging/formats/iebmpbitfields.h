#pragma once
// Pixels of 16 and 32 bits whose red, green, blue and alpha lie where bit masks say: the bit
// fields (compression 3) of BMP files and of icon and cursor images, and the fixed layouts of
// such pixels stored without masks.
#include <array>
#include <optional>

#include "imaging/core/hyiedefs.h"
#include "platform/system/Types.h"

// The compression value of a header whose pixels come with bit fields.
constexpr Cardinal BmpBitFieldsCompression = 3;

struct TBmpBitFields {
  std::array<Cardinal, 3> Colours{};  // red, green, blue
  Cardinal Alpha = 0;                 // 32 bits: where opacity may lie; bits a colour takes are not
};

// Pixels without masks: 5-5-5 at 16 bits; at 32 bits blue, green and red bytes, then alpha.
constexpr TBmpBitFields BmpFields555{{0x7C00, 0x03E0, 0x001F}, 0};
constexpr TBmpBitFields BmpFields8888{{0xFF0000, 0xFF00, 0xFF}, 0xFF000000};
TBmpBitFields BmpPlainBitFields(Integer BitCount);

// The red, green and blue masks as stored after a 40-byte header: 12 bytes, little-endian. The
// alpha bits stay those of the plain 32-bit layout: such a header has no alpha mask.
constexpr Integer BmpColourMasksBytes = 12;
TBmpBitFields BmpFieldsFromMasks(const Byte* Stored);

// The bytes of a Windows info header that say anything about bit fields: its masks end there.
constexpr Integer BmpFieldsHeaderBytes = 56;
// The bit fields a header of HeaderSize bytes holds itself (Header: its first
// min(HeaderSize, BmpFieldsHeaderBytes) bytes): the masks at byte 40 of the 52-byte and later
// Windows headers, the alpha mask too from 56 bytes on. Nothing for the 40-byte header, whose
// masks follow it, nor the 64-byte OS/2 header, which keeps other fields there.
std::optional<TBmpBitFields> BmpFieldsInHeader(const Byte* Header, Cardinal HeaderSize);

// One row of Width 16-bit little-endian pixels into blue, green, red triples, each channel where
// its mask says, widened to 8 bits with its low bits 0.
void BmpDecode16BitRow(const Byte* Src, TIERGBTriple* Rgb, Integer Width,
                       const std::array<Cardinal, 3>& Masks);

// Rows of 32-bit little-endian pixels: each channel where its mask says, the opacity from the
// alpha bits no colour takes (255 where there are none), and whether every opacity read was 0
// or every one 255.
class TBmp32BitRows {
 public:
  explicit TBmp32BitRows(const TBmpBitFields& Fields);
  // Alpha: the row's opacities, nil when they are not wanted.
  void Decode(const Byte* Src, TIERGBTriple* Rgb, Byte* Alpha, Integer Width);
  bool HasAlpha() const { return FAlphaBits != 0; }
  bool AllAlphaZero() const { return FAllZero; }
  bool AllAlphaFull() const { return FAllFull; }

 private:
  std::array<Cardinal, 3> FColours;
  Cardinal FAlphaBits;
  bool FBytes;  // blue, green, red, alpha bytes: copied without masking
  bool FAllZero = true;
  bool FAllFull = true;
};
