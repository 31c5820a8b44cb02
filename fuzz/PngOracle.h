#pragma once
// libpng's own simplified decoder as the PNG readers' oracle, linked into the harnesses only. It
// gives the picture as stored only where its conversion to 8-bit sRGB is exact: bit depths up to 8
// and no chunk that states a colour space (gAMA, cHRM, sRGB, iCCP). It takes 16-bit samples as
// linear light and converts a stated gamma to sRGB, where our readers keep the samples as stored
// (16 bits cut to their high byte), so such files are not compared.
#include <png.h>

#include <cstring>
#include <vector>

#include "platform/system/Types.h"

namespace fuzz {

// Pixels as R, G, B, A bytes, rows top down.
struct TRgbaPicture {
  Integer Width = 0, Height = 0;
  std::vector<Byte> Pixels;
  bool operator==(const TRgbaPicture&) const = default;
};

// Pictures compared at most: larger ones only cost time.
constexpr Int64 MaxComparedPixels = 1 << 20;

// True when the file's header and chunks let the oracle's picture be compared exactly.
inline bool PngComparable(const Byte* Data, size_t Size) {
  constexpr size_t Signature = 8, BitDepthAt = 8 + 8 + 8;
  if (Size < BitDepthAt + 1 || std::memcmp(Data + 12, "IHDR", 4) != 0 || Data[BitDepthAt] > 8) return false;
  for (size_t At = Signature; At + 8 <= Size;) {
    const char* Type = reinterpret_cast<const char*>(Data + At + 4);
    for (const char* Stated : {"gAMA", "cHRM", "sRGB", "iCCP"})
      if (std::memcmp(Type, Stated, 4) == 0) return false;
    At += 12 + static_cast<size_t>(png_get_uint_32(Data + At));
  }
  return true;
}

// The whole picture, or false when libpng refuses it or any part of it.
inline bool PngOracleDecode(const Byte* Data, size_t Size, TRgbaPicture& Out) {
  png_image Image;
  std::memset(&Image, 0, sizeof Image);
  Image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&Image, Data, Size)) return false;
  if (static_cast<Int64>(Image.width) * Image.height > MaxComparedPixels) {
    png_image_free(&Image);
    return false;
  }
  Image.format = PNG_FORMAT_RGBA;
  Out.Width = static_cast<Integer>(Image.width);
  Out.Height = static_cast<Integer>(Image.height);
  Out.Pixels.assign(PNG_IMAGE_SIZE(Image), 0);
  const bool Ok = png_image_finish_read(&Image, nullptr, Out.Pixels.data(), 0, nullptr) != 0;
  png_image_free(&Image);
  return Ok && (Image.warning_or_error & PNG_IMAGE_ERROR) == 0;
}

}  // namespace fuzz
