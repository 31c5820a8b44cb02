// The clipboard's PNG bytes: the chunk guard every libpng reader shares.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/display/PngMemory.h"
#include "platform/system/PngReadGuard.h"
#include "platform/system/Streams.h"
#include "tests/support/WatchedStream.h"

namespace {

// The bytes of a file in a watched stream, read from the start.
void Fill(TWatchedStream& Stream, const std::string& Bytes) {
  Stream.Write(Bytes.data(), static_cast<Integer>(Bytes.size()));
  Stream.SetPosition(0);
}

TDesktopImage OnePixel() {
  TDesktopImage Image;
  Image.Width = Image.Height = 1;
  Image.Pixels = {0xFF102030};
  return Image;
}

// libpng reserves (and clears) what a text chunk claims before it reads the chunk: 44 bytes whose
// tEXt chunk claims 1.2 GB are refused at that chunk's header, before a byte of its data is read.
TEST(PngMemory, AChunkClaimingMoreThanTheDataIsRefusedAtItsHeader) {
  constexpr size_t SignatureAndHeader = 8 + 25, TextHeaderEnd = SignatureAndHeader + 8;
  std::string File = EncodePng(OnePixel()).substr(0, SignatureAndHeader);
  File += std::string("\x48\x00\x00\x00tEXtCom", 11);
  ASSERT_EQ(File.size(), 44u);
  TDesktopImage Image = OnePixel();
  EXPECT_FALSE(DecodePng(File, Image));
  EXPECT_EQ(Image.Pixels, OnePixel().Pixels);  // untouched
  for (const bool Sizeless : {false, true}) {
    SCOPED_TRACE(Sizeless ? "stream of unknown size" : "stream of known size");
    TWatchedStream Stream(Sizeless);
    Fill(Stream, File);
    EXPECT_FALSE(DecodePng(&Stream, Image));
    EXPECT_EQ(Stream.Farthest(), static_cast<Int64>(TextHeaderEnd));
  }
}

// A header claiming 16384 x 16384 pixels over a few bytes of picture data is refused once the
// header is read, before the rows are allocated (a gigabyte) or the data read.
TEST(PngMemory, APictureClaimingMoreThanTheDataHoldsIsRefusedBeforeItsRows) {
  constexpr size_t HeaderData = 8 + 8, FirstDataStart = 8 + 25 + 8;
  std::string File = EncodePng(OnePixel());
  for (size_t I = 0; I < 8; ++I) File[HeaderData + I] = I % 4 == 2 ? '\x40' : '\0';  // 0x4000 twice
  const uLong Crc = crc32(0, reinterpret_cast<const Bytef*>(File.data()) + HeaderData - 4, 17);
  for (int I = 0; I < 4; ++I) File[HeaderData + 13 + I] = static_cast<char>(Crc >> (24 - 8 * I));
  TWatchedStream Stream(false);
  Fill(Stream, File);
  TDesktopImage Image;
  EXPECT_FALSE(DecodePng(&Stream, Image));
  EXPECT_EQ(Stream.Farthest(), static_cast<Int64>(FirstDataStart));
}

// Chunks that fit pass the guard: a text chunk between the header and the picture data.
TEST(PngMemory, ChunksThatFitAreRead) {
  const std::string Plain = EncodePng(OnePixel());
  constexpr size_t SignatureAndHeader = 8 + 25;
  // "a" = "b", with its CRC.
  const std::string Text(
      "\x00\x00\x00\x03tEXta\x00"
      "b\xDC\x49\xA2\x3B",
      15);
  const std::string File = Plain.substr(0, SignatureAndHeader) + Text + Plain.substr(SignatureAndHeader);
  TDesktopImage Image;
  ASSERT_TRUE(DecodePng(File, Image));
  EXPECT_EQ(Image.Width, 1);
  EXPECT_EQ(Image.Pixels, OnePixel().Pixels);
}

// A 3 x 2 PNG of one layout, its samples listed row by row, channel by channel, and the pixels the
// clipboard must give for it (0xAARRGGBB).
struct TPngLayout {
  const char* Name;
  int ColorType, BitDepth, Interlace;
  std::vector<unsigned> Samples;
  std::vector<png_color> Palette;
  std::vector<png_byte> PaletteAlpha;
  std::vector<unsigned> TransparentColour;  // the tRNS sample(s) of grey or RGB pictures
  std::vector<DWORD> Expected;
};

void AppendPngBytes(png_structp Png, png_bytep Data, png_size_t Count) {
  static_cast<std::string*>(png_get_io_ptr(Png))->append(reinterpret_cast<const char*>(Data), Count);
}
void NoPngFlush(png_structp) {}

std::string WriteLayout(const TPngLayout& L) {
  constexpr png_uint_32 W = 3, H = 2;
  const int Channels = PngSamplesOfColorType(L.ColorType);
  std::string Out;
  png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop Info = png_create_info_struct(Png);
  png_set_write_fn(Png, &Out, AppendPngBytes, NoPngFlush);
  png_set_IHDR(Png, Info, W, H, L.BitDepth, L.ColorType, L.Interlace, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!L.Palette.empty()) png_set_PLTE(Png, Info, L.Palette.data(), static_cast<int>(L.Palette.size()));
  png_color_16 Key{};
  if (!L.TransparentColour.empty()) {
    Key.gray = Key.red = static_cast<png_uint_16>(L.TransparentColour[0]);
    if (L.TransparentColour.size() == 3) {
      Key.green = static_cast<png_uint_16>(L.TransparentColour[1]);
      Key.blue = static_cast<png_uint_16>(L.TransparentColour[2]);
    }
  }
  if (!L.PaletteAlpha.empty() || !L.TransparentColour.empty())
    png_set_tRNS(Png, Info, L.PaletteAlpha.empty() ? nullptr : L.PaletteAlpha.data(),
                 static_cast<int>(L.PaletteAlpha.size()), L.TransparentColour.empty() ? nullptr : &Key);
  // Samples packed big-endian, most significant bits first, as the file holds them.
  const size_t RowBytes = (W * Channels * L.BitDepth + 7) / 8;
  std::vector<png_byte> Packed(RowBytes * H, 0);
  for (png_uint_32 Y = 0; Y < H; ++Y)
    for (size_t I = 0; I < W * Channels; ++I) {
      const unsigned V = L.Samples[Y * W * Channels + I];
      png_byte* Row = Packed.data() + Y * RowBytes;
      if (L.BitDepth == 16) {
        Row[2 * I] = static_cast<png_byte>(V >> 8);
        Row[2 * I + 1] = static_cast<png_byte>(V);
      } else {
        const size_t Bit = I * L.BitDepth;
        Row[Bit / 8] |= static_cast<png_byte>(V << (8 - L.BitDepth - Bit % 8));
      }
    }
  std::vector<png_bytep> Rows;
  for (png_uint_32 Y = 0; Y < H; ++Y) Rows.push_back(Packed.data() + Y * RowBytes);
  png_set_rows(Png, Info, Rows.data());
  png_write_png(Png, Info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&Png, &Info);
  return Out;
}

// Every layout a PNG may have comes out as the same 32-bit words: samples widened or cut to 8
// bits, grey as three equal channels, palettes looked up, transparency as alpha.
TEST(PngMemory, EveryLayoutGivesItsPixelsAsWords) {
  const std::vector<TPngLayout> Layouts = {
      {"grey 1-bit",
       PNG_COLOR_TYPE_GRAY,
       1,
       PNG_INTERLACE_NONE,
       {0, 1, 1, 1, 0, 0},
       {},
       {},
       {},
       {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFF000000}},
      {"grey 2-bit",
       PNG_COLOR_TYPE_GRAY,
       2,
       PNG_INTERLACE_NONE,
       {0, 1, 2, 3, 2, 1},
       {},
       {},
       {},
       {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF, 0xFFAAAAAA, 0xFF555555}},
      {"grey 4-bit, grey 5 transparent",
       PNG_COLOR_TYPE_GRAY,
       4,
       PNG_INTERLACE_NONE,
       {5, 15, 1, 0, 5, 9},
       {},
       {},
       {5},
       {0x00555555, 0xFFFFFFFF, 0xFF111111, 0xFF000000, 0x00555555, 0xFF999999}},
      {"grey 16-bit",
       PNG_COLOR_TYPE_GRAY,
       16,
       PNG_INTERLACE_NONE,
       {0x12FF, 0xFF00, 0x0001, 0x8080, 0, 0xFFFF},
       {},
       {},
       {},
       {0xFF121212, 0xFFFFFFFF, 0xFF000000, 0xFF808080, 0xFF000000, 0xFFFFFFFF}},
      {"grey and alpha",
       PNG_COLOR_TYPE_GRAY_ALPHA,
       8,
       PNG_INTERLACE_NONE,
       {10, 0, 20, 128, 30, 255, 40, 1, 50, 2, 60, 3},
       {},
       {},
       {},
       {0x000A0A0A, 0x80141414, 0xFF1E1E1E, 0x01282828, 0x02323232, 0x033C3C3C}},
      {"palette 2-bit with alpha",
       PNG_COLOR_TYPE_PALETTE,
       2,
       PNG_INTERLACE_NONE,
       {0, 1, 2, 2, 1, 0},
       {{0x10, 0x20, 0x30}, {0x40, 0x50, 0x60}, {0x70, 0x80, 0x90}},
       {0x00, 0x7F},
       {},
       {0x00102030, 0x7F405060, 0xFF708090, 0xFF708090, 0x7F405060, 0x00102030}},
      {"rgb, one colour transparent",
       PNG_COLOR_TYPE_RGB,
       8,
       PNG_INTERLACE_NONE,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 0, 0, 0, 255, 254, 253},
       {},
       {},
       {1, 2, 3},
       {0x00010203, 0xFF040506, 0xFF070809, 0x00010203, 0xFF000000, 0xFFFFFEFD}},
      {"rgba 16-bit",
       PNG_COLOR_TYPE_RGB_ALPHA,
       16,
       PNG_INTERLACE_NONE,
       {0x0100, 0x0200, 0x0300, 0x0400, 0xFFFF, 0,      0,      0x8000, 0,      0xFFFF, 0,      0xFFFF,
        0,      0,      0xFFFF, 0x00FF, 0x1234, 0x5678, 0x9ABC, 0xDEF0, 0x7F00, 0x7F00, 0x7F00, 0x7F00},
       {},
       {},
       {},
       {0x04010203, 0x80FF0000, 0xFF00FF00, 0x000000FF, 0xDE12569A, 0x7F7F7F7F}},
      {"rgba interlaced",
       PNG_COLOR_TYPE_RGB_ALPHA,
       8,
       PNG_INTERLACE_ADAM7,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24},
       {},
       {},
       {},
       {0x04010203, 0x08050607, 0x0C090A0B, 0x100D0E0F, 0x14111213, 0x18151617}},
  };
  for (const TPngLayout& L : Layouts) {
    SCOPED_TRACE(L.Name);
    TDesktopImage Image;
    ASSERT_TRUE(DecodePng(WriteLayout(L), Image));
    EXPECT_EQ(Image.Width, 3);
    EXPECT_EQ(Image.Height, 2);
    EXPECT_EQ(Image.Pixels, L.Expected);
  }
}

}  // namespace
