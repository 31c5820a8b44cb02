// The clipboard's PNG bytes: the chunk guard every libpng reader shares.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>

#include "platform/display/PngMemory.h"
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

}  // namespace
