// Icons and cursors whose 16 and 32-bit colour parts come with bit fields: the three masks after
// the header (in it, for the longer headers), the pixels where the masks say, the AND part after
// the pixels; and images whose header is longer than 40 bytes, whose palette, masks and pixels lie
// where its size puts them. Pillow reads the same files as the outside reader; other codings and
// header sizes no image can have are refused with their reasons.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/core/iemask.h"
#include "imaging/core/ieutilsbits.h"
#include "imaging/formats/ieico.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Refusals.h"
#include "tests/imaging/formats/FormatsTestSupport.h"
#include "tests/imaging/formats/IcoTestSupport.h"
#include "tests/support/FuzzSeeds.h"
#include "tests/support/MissingParts.h"

namespace {

struct TFieldCase {
  const char* Name;
  Integer BitCount;
  Cardinal Compression;           // 0 none, 3 bit fields
  std::array<Cardinal, 3> Masks;  // red, green, blue: stored with bit fields, else the plain layout
  Integer Width, Height;
  Cardinal HeaderSize = 40;  // 52 and more hold the masks; 56 and more the alpha mask too
  Cardinal AlphaMask = 0;
  Cardinal PillowHeaderSize = 0;  // the same image with a header Pillow reads; 0: this one
};

constexpr std::array<Cardinal, 3> Masks565{0xF800, 0x07E0, 0x001F};
constexpr std::array<Cardinal, 3> Masks555{0x7C00, 0x03E0, 0x001F};
constexpr std::array<Cardinal, 3> Masks888{0xFF0000, 0xFF00, 0xFF};

constexpr TFieldCase FieldCases[] = {
    {"16 bits 5-6-5", 16, 3, Masks565, 16, 16},        {"16 bits 5-5-5", 16, 3, Masks555, 32, 32},
    {"16 bits 5-6-5, 13 x 7", 16, 3, Masks565, 13, 7}, {"16 bits 5-5-5, 13 x 7", 16, 3, Masks555, 13, 7},
    {"32 bits 8-8-8", 32, 3, Masks888, 16, 16},        {"32 bits 8-8-8, 32 x 32", 32, 3, Masks888, 32, 32},
    {"32 bits 8-8-8, 13 x 7", 32, 3, Masks888, 13, 7}, {"16 bits plain, 13 x 7", 16, 0, Masks555, 13, 7},
};

// Version 4 (108 bytes) and 5 (124 bytes) headers, and the 52 and 56-byte ones, which Pillow does
// not take: it reads them with a version 4 header of the same fields.
constexpr Cardinal Alpha8 = 0xFF000000;
constexpr TFieldCase LongHeaderCases[] = {
    {"8 bits, 108-byte header", 8, 0, Masks888, 13, 7, 108},
    {"8 bits, 124-byte header", 8, 0, Masks888, 16, 16, 124},
    {"8 bits, 52-byte header", 8, 0, Masks888, 13, 7, 52, 0, 108},
    {"24 bits, 108-byte header", 24, 0, Masks888, 13, 7, 108},
    {"24 bits, 124-byte header", 24, 0, Masks888, 13, 7, 124},
    {"24 bits, 56-byte header", 24, 0, Masks888, 13, 7, 56, 0, 108},
    {"32 bits plain, 124-byte header", 32, 0, Masks888, 13, 7, 124},
    {"32 bits 8-8-8-8, 108-byte header", 32, 3, Masks888, 13, 7, 108, Alpha8},
    {"32 bits 8-8-8-8, 124-byte header", 32, 3, Masks888, 16, 16, 124, Alpha8},
    {"32 bits 8-8-8-8, 56-byte header", 32, 3, Masks888, 13, 7, 56, Alpha8, 108},
    {"16 bits 5-6-5, 108-byte header", 16, 3, Masks565, 13, 7, 108},
    {"16 bits 5-5-5, 124-byte header", 16, 3, Masks555, 13, 7, 124},
    {"16 bits 5-6-5, 52-byte header", 16, 3, Masks565, 13, 7, 52, 0, 108},
    {"16 bits plain, 124-byte header", 16, 0, Masks555, 13, 7, 124},
};

// A palette of distinct colours, none grey, blue first as stored.
std::vector<Byte> FieldPalette(Integer BitCount) {
  std::vector<Byte> Palette;
  for (Integer I = 0; I < (1 << BitCount); ++I)
    Palette.insert(Palette.end(), {static_cast<Byte>(I * 7 + 3), static_cast<Byte>(255 - I),
                                   static_cast<Byte>(I * 131 + 50), 0});
  return Palette;
}

// Colour rows whose every byte, padding included, differs from its neighbours; 32-bit pixels
// get alpha bytes of every kind (0, 255, between) in their fourth byte. AND rows with a hole
// every fifth pixel, shifted from row to row, and set padding bits.
std::vector<Byte> FieldIconBody(const TFieldCase& C) {
  std::vector<Byte> Body;
  if (C.Compression == 3 && C.HeaderSize == 40)
    for (const Cardinal M : C.Masks)
      for (int B = 0; B < 4; ++B) Body.push_back(static_cast<Byte>(M >> (8 * B)));
  if (C.BitCount <= 8) Body = FieldPalette(C.BitCount);
  const Integer ColourRow = (C.Width * C.BitCount + 31) / 32 * 4, MaskRow = (C.Width + 31) / 32 * 4;
  for (Integer R = 0; R < C.Height; ++R)
    for (Integer I = 0; I < ColourRow; ++I) Body.push_back(static_cast<Byte>(I * 73 + R * 151 + 29));
  for (Integer R = 0; R < C.Height; ++R) {
    std::vector<Byte> Row(static_cast<size_t>(MaskRow), 0);
    for (Integer X = 0; X < MaskRow * 8; ++X)
      if (X >= C.Width || (X + 3 * R) % 5 == 0)
        Row[static_cast<size_t>(X / 8)] |= static_cast<Byte>(0x80 >> (X % 8));
    Body.insert(Body.end(), Row.begin(), Row.end());
  }
  return Body;
}

// The bytes of a header of HeaderSize past its first 40: the masks (at 52 bytes and more, when
// the pixels have bit fields), the alpha mask (at 56 and more), then a tail that reads as
// neither masks nor palette.
std::vector<Byte> FieldHeaderTail(const TFieldCase& C, Cardinal HeaderSize) {
  std::vector<Byte> Tail(HeaderSize - 40, 0);
  for (size_t I = 16; I < Tail.size(); ++I) Tail[I] = static_cast<Byte>(0xC5 ^ I);
  if (C.Compression == 3 && HeaderSize >= 52) {
    for (size_t M = 0; M < 3; ++M) PutLE(Tail, 4 * M, C.Masks[M], 4);
    if (HeaderSize >= 56) PutLE(Tail, 12, C.AlphaMask, 4);
  }
  return Tail;
}

// The case's image as an icon (Type 1) or cursor (2), with a header of HeaderSize (0: the case's).
std::vector<Byte> FieldIcon(const TFieldCase& C, Word Type, Cardinal HeaderSize = 0) {
  if (HeaderSize == 0) HeaderSize = C.HeaderSize;
  TIcoFixtureImage I;
  I.EntryWidth = static_cast<Byte>(C.Width);
  I.EntryHeight = static_cast<Byte>(C.Height);
  I.Width = C.Width;
  I.Height = C.Height;
  I.BitCount = C.BitCount;
  I.EntryBitCount = static_cast<Word>(C.BitCount);  // Pillow takes a 32-bit entry's alpha from its pixels
  I.Compression = C.Compression;
  I.HeaderTail = FieldHeaderTail(C, HeaderSize);
  I.Body = FieldIconBody(C);
  return EncodeIco({I}, Type);
}

// Pillow widens a field of fewer than 8 bits to 0..255 by scale, we by shifting (low bits 0):
// its value back as the field's, shifted as ours.
Byte AsShiftedField(Byte Pillow, Cardinal Mask) {
  const Integer Width = IEBitMaskWidth(Mask);
  if (Width >= 8) return Pillow;
  const Integer Top = (1 << Width) - 1;
  return static_cast<Byte>(((Pillow * Top + 127) / 255) << (8 - Width));
}

std::string FieldPixelText(const TIERGBTriple& P, Byte Alpha) {
  return "red " + std::to_string(P.rgbtRed) + " green " + std::to_string(P.rgbtGreen) + " blue " +
         std::to_string(P.rgbtBlue) + " alpha " + std::to_string(Alpha);
}

// Pillow's RGBA of each file, one after the other, as its convert("RGBA") documents them.
std::string PillowRgba(const std::vector<std::string>& Paths) {
  std::string Command = std::string(DebianPython) +
                        " -c 'import sys\nfrom PIL import Image\nfor p in sys.argv[1:]:\n"
                        "    sys.stdout.buffer.write(Image.open(p).convert(\"RGBA\").tobytes())'";
  for (const std::string& P : Paths) Command += " '" + P + "'";
  return ShellOutput(Command + " 2>/dev/null");
}

// Every case as an icon and as a cursor, pixel by pixel against Pillow's reading of the icon
// (the cursor holds the same image bytes; Pillow reads no transparency from cursors). A
// transparent palette pixel takes the white background, where Pillow keeps its colour.
template <size_t N>
void ExpectAsPillowReads(const TFieldCase (&Cases)[N]) {
  std::vector<std::unique_ptr<TTempFile>> Files;
  std::vector<std::string> Paths;
  for (const TFieldCase& C : Cases) {
    Files.push_back(std::make_unique<TTempFile>("fields.ico"));
    Files.back()->Write(FieldIcon(C, 1, C.PillowHeaderSize));
    Paths.push_back(Files.back()->Path());
  }
  const std::string Rgba = PillowRgba(Paths);
  size_t Offset = 0;
  for (const TFieldCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const size_t Bytes = static_cast<size_t>(C.Width * C.Height * 4);
    ASSERT_GE(Rgba.size(), Offset + Bytes) << "Pillow read fewer pixels";
    const auto* Pillow = reinterpret_cast<const Byte*>(Rgba.data()) + Offset;
    Offset += Bytes;
    for (const Word Type : {Word{1}, Word{2}}) {
      SCOPED_TRACE(Type == 1 ? "icon" : "cursor");
      auto L = ReadIcoWith(FieldIcon(C, Type), Type == 1 ? IcoReadStream : CurReadStream);
      ASSERT_FALSE(L->Aborted);
      ASSERT_EQ(L->Bitmap.GetWidth(), C.Width);
      ASSERT_EQ(L->Bitmap.GetHeight(), C.Height);
      ASSERT_TRUE(L->Alpha) << "every case has transparent pixels";
      Integer Wrong = 0;
      std::string First;
      for (Integer Y = 0; Y < C.Height; ++Y)
        for (Integer X = 0; X < C.Width; ++X) {
          const Byte* P = Pillow + 4 * (Y * C.Width + X);
          const TIERGBTriple Want =
              C.BitCount <= 8 && P[3] == 0
                  ? TIERGBTriple{255, 255, 255}
                  : TIERGBTriple{AsShiftedField(P[2], C.Masks[2]), AsShiftedField(P[1], C.Masks[1]),
                                 AsShiftedField(P[0], C.Masks[0])};
          const TIERGBTriple Got = L->Bitmap.GetPixel24(X, Y);
          const Byte GotAlpha = L->Alpha->GetScanline(Y)[X];
          if (Got == Want && GotAlpha == P[3]) continue;
          if (Wrong++ == 0)
            First = std::to_string(X) + "," + std::to_string(Y) + ": ours " + FieldPixelText(Got, GotAlpha) +
                    ", Pillow's " + FieldPixelText(Want, P[3]);
        }
      EXPECT_EQ(Wrong, 0) << "first at " << First;
    }
  }
}

// The reader refuses File with Kind and Values, stopped and holding no picture.
void ExpectRefused(TIcoReader Reader, const std::vector<Byte>& File, TRefusalKind Kind,
                   const std::vector<std::string>& Values) {
  TIEBitmap Bitmap;
  Bitmap.Allocate(4, 4, ie24RGB);
  TIOParamsVals Params;
  std::unique_ptr<TIEMask> Alpha;
  TMemoryStream Stream;
  LoadBytes(Stream, File);
  TTestProgress Progress;
  try {
    Reader(&Stream, &Bitmap, Params, false, Progress.Progress, Alpha, false, false);
    ADD_FAILURE() << "loaded";
  } catch (const ERefused& E) {
    EXPECT_EQ(E.Refusal().Kind, Kind);
    EXPECT_EQ(E.Refusal().Values, Values);
  }
  EXPECT_TRUE(Progress.Aborting);
  EXPECT_TRUE(Bitmap.IsEmpty());
}

TEST(IcoBitFields, IconsAndCursorsDecodeAsPillowReadsThem) {
  REQUIRE_PYTHON_MODULE("PIL");
  ExpectAsPillowReads(FieldCases);
}

// Headers of 52 to 124 bytes at 8, 16, 24 and 32 bits, plain and with bit fields.
TEST(IcoBitFields, LongerHeadersAreReadByTheirSize) {
  REQUIRE_PYTHON_MODULE("PIL");
  ExpectAsPillowReads(LongHeaderCases);
}

// A header size below the 40-byte header's, or past the bytes of its image (as its directory
// entry counts them, or as the file holds them), is refused with the size, by both readers.
TEST(IcoBitFields, HeaderSizesNoImageCanHaveAreRefused) {
  struct TSizeCase {
    const char* Name;
    Cardinal HeaderSize;
    size_t CutTo;  // the file's bytes kept; 0: all
    TRefusalKind Kind;
    std::vector<std::string> Values;
  };
  const TFieldCase& Image = LongHeaderCases[3];  // 24 bits, 13 x 7: 40 + 7 x 40 + 7 x 4 bytes
  const TSizeCase Cases[] = {
      {"one byte", 1, 0, TRefusalKind::IconHeaderShort, {"1"}},
      {"the 12-byte core header", 12, 0, TRefusalKind::IconHeaderShort, {"12"}},
      {"39 bytes", 39, 0, TRefusalKind::IconHeaderShort, {"39"}},
      {"past the entry's bytes", 349, 0, TRefusalKind::IconHeaderPastData, {"349", "348"}},
      {"past the file's end", 124, 6 + 16 + 100, TRefusalKind::IconHeaderPastData, {"124", "100"}},
  };
  for (const TSizeCase& C : Cases)
    for (const TIcoReader Reader : {IcoReadStream, CurReadStream}) {
      SCOPED_TRACE(C.Name);
      TIcoFixtureImage I;
      I.EntryWidth = I.Width = Image.Width;
      I.EntryHeight = I.Height = Image.Height;
      I.BitCount = Image.BitCount;
      I.HeaderSize = C.HeaderSize;
      I.Body = FieldIconBody(Image);
      std::vector<Byte> File = EncodeIco({I}, Reader == IcoReadStream ? 1 : 2);
      if (C.CutTo != 0) File.resize(C.CutTo);
      ExpectRefused(Reader, File, C.Kind, C.Values);
    }
}

// 32-bit fields that take every byte for colour leave no alpha: the AND part says what is
// transparent, as for 24 bits.
TEST(IcoBitFields, ThirtyTwoBitFieldsWithoutAlphaBitsTakeTheAndPart) {
  TIcoFixtureImage I;
  I.BitCount = 32;
  I.Compression = 3;
  I.Body = {0, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0};  // red, green, blue in the top three bytes
  // Bottom row, then top row; each pixel's low byte would be read as alpha.
  for (const Byte V : {Byte{0x11}, Byte{0x22}, Byte{0x33}, Byte{0x44}})
    I.Body.insert(I.Body.end(), {0, V, static_cast<Byte>(V + 1), static_cast<Byte>(V + 2)});
  I.Body.insert(I.Body.end(), {0x00, 0, 0, 0, 0x40, 0, 0, 0});  // top right transparent
  for (const TIcoReader Reader : {IcoReadStream, CurReadStream}) {
    auto L = ReadIcoWith(EncodeIco({I}, Reader == IcoReadStream ? 1 : 2), Reader);
    ASSERT_FALSE(L->Aborted);
    EXPECT_EQ(L->Bitmap.GetPixel24(0, 1), (TIERGBTriple{0x11, 0x12, 0x13}));
    EXPECT_EQ(L->Bitmap.GetPixel24(1, 0), (TIERGBTriple{0x44, 0x45, 0x46}));
    ASSERT_TRUE(L->Alpha);
    EXPECT_EQ(L->Alpha->GetScanline(0)[1], 0);
    EXPECT_EQ(L->Alpha->GetScanline(0)[0], 255);
    EXPECT_EQ(L->Alpha->GetScanline(1)[1], 255);
  }
}

// Codings other than none and bit fields at 16 and 32 bits are refused by name, and the picture
// the bitmap held is dropped, by both readers.
TEST(IcoBitFields, OtherCodingsAreRefusedByName) {
  struct TCodingCase {
    Integer BitCount;
    Cardinal Compression;
    TRefusalKind Kind;
    std::vector<std::string> Values;
  };
  const TCodingCase Cases[] = {
      {8, 1, TRefusalKind::IconCoding, {"8", "RLE8"}},     {4, 2, TRefusalKind::IconCoding, {"4", "RLE4"}},
      {24, 3, TRefusalKind::IconBitFields, {"24"}},        {8, 3, TRefusalKind::IconBitFields, {"8"}},
      {32, 4, TRefusalKind::IconCoding, {"32", "JPEG"}},   {16, 5, TRefusalKind::IconCoding, {"16", "PNG"}},
      {32, 6, TRefusalKind::IconCompression, {"32", "6"}},
  };
  for (const TCodingCase& C : Cases)
    for (const TIcoReader Reader : {IcoReadStream, CurReadStream}) {
      SCOPED_TRACE(std::to_string(C.BitCount) + " bits, compression " + std::to_string(C.Compression));
      TIcoFixtureImage I;
      I.BitCount = C.BitCount;
      I.Compression = C.Compression;
      I.Body.assign(1100, 0);
      ExpectRefused(Reader, EncodeIco({I}, Reader == IcoReadStream ? 1 : 2), C.Kind, C.Values);
    }
}

// Writes a 16-bit 5-6-5 and a 32-bit bit-field icon, and one of each longer header, as inputs of the icon
// fuzz harness (run with
// --gtest_also_run_disabled_tests).
TEST(IcoBitFields, DISABLED_WriteFuzzSeeds) {
  WriteFuzzSeed("ico/bitfields-16.ico", FieldIcon(FieldCases[0], 1));
  WriteFuzzSeed("ico/bitfields-32.ico", FieldIcon(FieldCases[4], 1));
  WriteFuzzSeed("ico/header-108-8bits.ico", FieldIcon(LongHeaderCases[0], 1));
  WriteFuzzSeed("ico/header-124-32bits-fields.ico", FieldIcon(LongHeaderCases[8], 1));
  WriteFuzzSeed("ico/header-52-16bits-fields.ico", FieldIcon(LongHeaderCases[12], 1));
  WriteFuzzSeed("ico/header-56-32bits-fields.ico", FieldIcon(LongHeaderCases[9], 1));
  WriteFuzzSeed("ico/header-124-24bits.cur", FieldIcon(LongHeaderCases[4], 2));
}

}  // namespace
