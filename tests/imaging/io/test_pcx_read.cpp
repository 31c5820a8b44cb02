// The PCX reader over files built field by field: header checks, sizes, resolutions, every
// plane layout, runs that cross lines, and data that ends early or cannot fill its claim.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/core/hyieutils.h"
#include "platform/system/IniFiles.h"
#include "tests/imaging/io/PcxTestSupport.h"

namespace {

TIERGBTriple Rgb(Byte Red, Byte Green, Byte Blue) {
  // The fields are set by name, so callers can give red, green, blue whatever order the struct
  // stores them in.
  TIERGBTriple C{};
  C.rgbtRed = Red;
  C.rgbtGreen = Green;
  C.rgbtBlue = Blue;
  return C;
}

// Palette entry I of a file: red I x 10, green I x 5, blue 255 - I.
TIERGBTriple Entry(Integer I) {
  return Rgb(static_cast<Byte>(I * 10), static_cast<Byte>(I * 5), static_cast<Byte>(255 - I));
}

// Writes 3 x Count bytes in red, green, blue order. It fills both the 16 entries of the header's
// palette and the 256 of a trailing one, so Out must have room for the count passed.
void StoreEntries(Byte* Out, Integer Count) {
  for (Integer I = 0; I < Count; ++I) {
    const TIERGBTriple C = Entry(I);
    Out[3 * I] = C.rgbtRed;
    Out[3 * I + 1] = C.rgbtGreen;
    Out[3 * I + 2] = C.rgbtBlue;
  }
}

}  // namespace

TEST(PcxRead, HeadersItCannotReadFail) {
  struct TCase {
    const char* Name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*Spoil)(TPcxFile&);
  };
  const TCase Cases[] = {
      {"manufacturer 11", [](TPcxFile& F) { F.Manufacturer = 11; }},
      {"16 bits per pixel", [](TPcxFile& F) { F.Bits = 16; }},
      {"encoding 2", [](TPcxFile& F) { F.Encoding = 2; }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TPcxFile File;
    File.BytesPerLine = 2;
    File.Data = {0, 0};
    Case.Spoil(File);
    TPcxRead R;
    ReadPcxBytes(File.Bytes(), R);
    EXPECT_TRUE(R.Aborting);
  }
  TPcxRead Short;
  // 100 bytes end before the 128-byte header does, although the first byte is the 10 that a PCX
  // file starts with.
  ReadPcxBytes(std::vector<Byte>(100, 10), Short);
  EXPECT_TRUE(Short.Aborting);
}

TEST(PcxRead, SizeComesFromTheExtentsAndResolutionFromTheHeaderOrTheDefault) {
  // The extents are inclusive: 19 - 10 + 1 = 10 wide and 6 - 5 + 1 = 2 high. Two rows of three
  // 10-byte planes make the 60 data bytes. The resolutions are not set here, so the 72 and 96
  // expected below are the ones TPcxFile starts with.
  TPcxFile File;
  File.XMin = 10;
  File.XMax = 19;
  File.YMin = 5;
  File.YMax = 6;
  File.Planes = 3;
  File.BytesPerLine = 10;
  File.Data.assign(60, 0);
  TPcxRead R;
  ReadPcxBytes(File.Bytes(), R, /*Preview=*/true);
  ASSERT_FALSE(R.Aborting);
  EXPECT_EQ(R.Params.Width, 10);
  EXPECT_EQ(R.Params.FileWidth, 10);
  EXPECT_EQ(R.Params.Height, 2);
  EXPECT_EQ(R.Params.DpiX, 72);
  EXPECT_EQ(R.Params.DpiY, 96);
  EXPECT_EQ(R.Params.ImageCount, 1);
  EXPECT_EQ(R.Params.PcxVersion, 5);
  EXPECT_EQ(R.Bitmap.GetWidth(), 0) << "a preview leaves the picture alone";

  // Only the vertical resolution is cleared, yet both must fall back to the defaults: a header
  // with one of them missing is not half used.
  File.DpiY = 0;
  TPcxRead NoDpi;
  ReadPcxBytes(File.Bytes(), NoDpi);
  EXPECT_EQ(NoDpi.Params.DpiX, DefaultDpiX);
  EXPECT_EQ(NoDpi.Params.DpiY, DefaultDpiY);
  EXPECT_EQ(NoDpi.Bitmap.GetWidth(), 10);
  EXPECT_EQ(NoDpi.Bitmap.GetPixelFormat(), ie24RGB);
}

TEST(PcxRead, EightBitsIndexTheTrailingPalette) {
  TPcxFile File;
  // Without run-length coding the 255 in the data is a plain index; coded, it would announce a run
  // of 63.
  File.Encoding = 0;
  File.XMax = 2;
  File.YMax = 1;
  // Each line has 4 bytes for 3 pixels, so the fourth is padding. Two lines fill bytes 0 to 7, the
  // marker 12 is byte 8 and the palette starts at byte 9.
  File.BytesPerLine = 4;
  File.Data = {0, 1, 2, 0, 255, 7, 1, 0, 12};
  File.Data.resize(File.Data.size() + 768);
  StoreEntries(File.Data.data() + 9, 256);
  TPcxRead R;
  ReadPcxBytes(File.Bytes(), R);
  ASSERT_FALSE(R.Aborting);
  ASSERT_EQ(R.Params.GetColorMapCount(), 256);
  EXPECT_EQ(R.Params.ColorMap[7], Entry(7));
  // The padding bytes do not appear here; a reader that took lines as 3 bytes long would shift the
  // second row.
  const Integer Expected[2][3] = {{0, 1, 2}, {255, 7, 1}};
  for (Integer Y = 0; Y < 2; ++Y)
    for (Integer X = 0; X < 3; ++X)
      EXPECT_EQ(R.Bitmap.GetPixel24(X, Y), Entry(Expected[Y][X])) << X << "," << Y;
}

TEST(PcxRead, ARunCrossingTheEndOfALineContinuesInTheNextPlaneAndRow) {
  TPcxFile File;
  File.XMax = 1;
  File.YMax = 1;
  File.Planes = 3;
  File.BytesPerLine = 2;
  // Red 11 11, green 11 22, blue 33 33 | red 33 33, green 33 44, blue 55 55.
  File.Data = {0xC3, 0x11, 0x22, 0xC5, 0x33, 0x44, 0xC2, 0x55};
  // The runs decode to 3 + 1 + 5 + 1 + 2 = 12 bytes, exactly two rows of three 2-byte planes. The
  // run of five 0x33 fills blue of row 0, red of row 1 and the first byte of green, so the decoder
  // must carry the rest of a run over both kinds of border.
  TPcxRead R;
  ReadPcxBytes(File.Bytes(), R);
  ASSERT_FALSE(R.Aborting);
  EXPECT_EQ(R.Bitmap.GetPixel24(0, 0), Rgb(0x11, 0x11, 0x33));
  EXPECT_EQ(R.Bitmap.GetPixel24(1, 0), Rgb(0x11, 0x22, 0x33));
  EXPECT_EQ(R.Bitmap.GetPixel24(0, 1), Rgb(0x33, 0x33, 0x55));
  EXPECT_EQ(R.Bitmap.GetPixel24(1, 1), Rgb(0x33, 0x44, 0x55));
}

TEST(PcxRead, FourBitPlanesMakeA16ColourPicture) {
  TPcxFile File;
  File.Encoding = 0;
  File.Bits = 1;
  File.Planes = 4;
  File.XMax = 7;
  File.BytesPerLine = 2;
  StoreEntries(File.Palette.data(), 16);
  File.Data = {0b10101010, 0, 0b11001100, 0, 0b11110000, 0, 0b00000001, 0};
  TPcxRead R;
  ReadPcxBytes(File.Bytes(), R);
  ASSERT_FALSE(R.Aborting);
  // The four planes are reported as one sample of 4 bits, not as four samples of 1 bit.
  EXPECT_EQ(R.Params.BitsPerSample, 4);
  EXPECT_EQ(R.Params.SamplesPerPixel, 1);
  ASSERT_EQ(R.Params.GetColorMapCount(), 16);
  EXPECT_EQ(R.Params.ColorMap[15], Entry(15));
  // The first plane gives bit 0 and the fourth bit 3. Pixel 0 has the bits 1, 1, 1, 0, which make
  // 1 + 2 + 4 = 7; pixel 7 is set in the fourth plane only, which makes 8. The second byte of each
  // plane's line is padding.
  const Integer Expected[8] = {7, 6, 5, 4, 3, 2, 1, 8};
  for (Integer X = 0; X < 8; ++X) EXPECT_EQ(R.Bitmap.GetPixel24(X, 0), Entry(Expected[X])) << X;
}

// Four planes of 8 bits are red, green, blue and alpha, a run crossing from one plane into the
// next; a picture of three planes read into the same bitmap afterwards keeps no alpha.
TEST(PcxRead, FourEightBitPlanesAreColourAndAlpha) {
  TPcxFile File;
  File.XMax = 2;
  File.YMax = 1;
  File.Planes = 4;
  File.BytesPerLine = 3;
  // Red 10 20 30, green 40 40 40, blue 50 60 70, alpha 0 80 FF | red 1 2 3, green 4 5 6,
  // blue 7 8 9, alpha 90 90 90.
  File.Data = {0x10, 0x20, 0x30, 0xC3, 0x40, 0x50, 0x60, 0x70, 0x00, 0x80, 0xC1, 0xFF,
               0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0xC3, 0x90};
  TPcxRead R;
  ReadPcxBytes(File.Bytes(), R);
  ASSERT_FALSE(R.Aborting);
  EXPECT_EQ(R.Params.SamplesPerPixel, 4);
  EXPECT_EQ(R.Params.BitsPerSample, 8);
  ASSERT_EQ(R.Bitmap.GetPixelFormat(), ie24RGB);
  ASSERT_TRUE(R.Bitmap.HasAlphaChannel());
  const TIERGBTriple Colours[2][3] = {{Rgb(0x10, 0x40, 0x50), Rgb(0x20, 0x40, 0x60), Rgb(0x30, 0x40, 0x70)},
                                      {Rgb(1, 4, 7), Rgb(2, 5, 8), Rgb(3, 6, 9)}};
  // The 0xFF is stored as 0xC1 0xFF, since a byte with its two top bits set would be taken for a
  // run count. 0x90 has only the top bit set and could stand alone; here it is a run of three.
  const Byte Alphas[2][3] = {{0x00, 0x80, 0xFF}, {0x90, 0x90, 0x90}};
  for (Integer Y = 0; Y < 2; ++Y)
    for (Integer X = 0; X < 3; ++X) {
      EXPECT_EQ(R.Bitmap.GetPixel24(X, Y), Colours[Y][X]) << X << "," << Y;
      EXPECT_EQ(R.Bitmap.GetAlpha(X, Y), Alphas[Y][X]) << X << "," << Y;
    }

  // The same data is now read as three planes, so row 1 starts at the old alpha bytes and only a
  // pixel of row 0 is compared. R is used again on purpose: its bitmap still has the alpha channel
  // of the first read, which must go.
  File.Planes = 3;
  ReadPcxBytes(File.Bytes(), R);
  ASSERT_FALSE(R.Aborting);
  EXPECT_EQ(R.Bitmap.GetPixel24(0, 0), Rgb(0x10, 0x40, 0x50));
  EXPECT_FALSE(R.Bitmap.HasAlphaChannel());
}

// Two and three planes of 1 bit index 4 and 8 colours of the header's palette, the first plane
// giving the lowest bit; one plane of 2 bits indexes 4, the first pixel in the highest bits.
TEST(PcxRead, PlanesOfOneBitAndOnePlaneOfTwoBitsIndexTheHeaderPalette) {
  struct TCase {
    Byte Planes, Bits;
    std::vector<Byte> Data;  // a row of 8 pixels, each plane's line 2 bytes
    Integer Expected[8];
  };
  // In the first case the padding bytes are all ones, which would show if they leaked into pixels.
  // In the last case both bytes hold pixels: 00 01 10 11 gives 0, 1, 2, 3 and 10 01 00 11 gives 2,
  // 1, 0, 3.
  const TCase Cases[] = {
      {2, 1, {0b10101010, 0xFF, 0b11001100, 0xFF}, {3, 2, 1, 0, 3, 2, 1, 0}},
      {3, 1, {0b10101010, 0, 0b11001100, 0, 0b11110000, 0}, {7, 6, 5, 4, 3, 2, 1, 0}},
      {1, 2, {0b00011011, 0b10010011}, {0, 1, 2, 3, 2, 1, 0, 3}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Planes) + " planes of " + std::to_string(C.Bits));
    TPcxFile File;
    File.Encoding = 0;
    File.Bits = C.Bits;
    File.Planes = C.Planes;
    File.XMax = 7;
    File.BytesPerLine = 2;
    StoreEntries(File.Palette.data(), 16);
    File.Data = C.Data;
    TPcxRead R;
    // The bitmap starts with another size and format, so the checks below prove that the read
    // replaced both.
    R.Bitmap.Allocate(3, 3, ie1g);
    ReadPcxBytes(File.Bytes(), R);
    ASSERT_FALSE(R.Aborting);
    EXPECT_FALSE(R.Params.ReadRefusal.has_value());
    EXPECT_EQ(R.Params.BitsPerSample, C.Planes * C.Bits);
    EXPECT_EQ(R.Params.SamplesPerPixel, 1);
    ASSERT_EQ(R.Params.GetColorMapCount(), 1 << (C.Planes * C.Bits));
    // The header holds 16 entries whatever the depth; the last one in the map shows that it was
    // cut at 4 or 8.
    EXPECT_EQ(R.Params.ColorMap.back(), Entry(R.Params.GetColorMapCount() - 1));
    ASSERT_EQ(R.Bitmap.GetPixelFormat(), ie24RGB);
    ASSERT_EQ(R.Bitmap.GetWidth(), 8);
    for (Integer X = 0; X < 8; ++X) EXPECT_EQ(R.Bitmap.GetPixel24(X, 0), Entry(C.Expected[X])) << X;
  }
}

// Planes and bits the reader has no conversion for are refused, saying so, the picture left alone, though
// a parameters-only read still describes them.
TEST(PcxRead, LayoutsWithoutAConversionAreRefused) {
  struct TLayout {
    Byte Planes, Bits;
  };
  for (const TLayout L : {TLayout{1, 3}, TLayout{2, 8}, TLayout{3, 4}, TLayout{4, 2}, TLayout{4, 4},
                          TLayout{5, 1}, TLayout{5, 8}}) {
    SCOPED_TRACE(std::to_string(L.Planes) + " planes of " + std::to_string(L.Bits) + " bits");
    TPcxFile File;
    File.Encoding = 0;
    File.Planes = L.Planes;
    File.Bits = L.Bits;
    File.XMax = 1;
    File.BytesPerLine = 2;
    // Two bytes for each plane make one complete row, so too little data cannot be the reason for
    // the failure.
    File.Data.assign(2 * L.Planes, 0x55);
    TPcxRead R;
    // The file is 2 pixels wide, so a width that is still 3 afterwards shows that the bitmap was
    // not touched.
    R.Bitmap.Allocate(3, 3, ie24RGB);
    ReadPcxBytes(File.Bytes(), R);
    EXPECT_TRUE(R.Aborting);
    EXPECT_EQ(R.Bitmap.GetWidth(), 3);
    ASSERT_TRUE(R.Params.ReadRefusal.has_value());
    EXPECT_EQ(R.Params.ReadRefusal->Kind, TRefusalKind::PcxLayout);
    EXPECT_EQ(RefusalText(*R.Params.ReadRefusal),
              "The PCX picture's layout cannot be read (planes: " + std::to_string(L.Planes) +
                  ", bits per pixel in a plane: " + std::to_string(L.Bits) + ").");
    TPcxRead Preview;
    // A preview converts no pixels, so the refusal does not apply and the plane count is reported
    // as it stands in the header.
    ReadPcxBytes(File.Bytes(), Preview, /*Preview=*/true);
    EXPECT_FALSE(Preview.Aborting);
    EXPECT_EQ(Preview.Params.SamplesPerPixel, L.Planes);
  }
}

// The refusal reads right for one and for many planes and bits in each shipped language, which
// counted "5 planes of 1 bits" and "1 planes".
TEST(PcxRead, TheLayoutRefusalReadsRightInEachLanguageForOneAndMany) {
  struct TCase {
    const char* Language;
    const char* Planes1Bits4;
    const char* Planes5Bits1;
  };
  const TCase Cases[] = {
      {"English", "The PCX picture's layout cannot be read (planes: 1, bits per pixel in a plane: 4).",
       "The PCX picture's layout cannot be read (planes: 5, bits per pixel in a plane: 1)."},
      {"German",
       "Der Aufbau des PCX-Bildes kann nicht gelesen werden (Ebenen: 1, Bit pro Pixel in einer Ebene: 4).",
       "Der Aufbau des PCX-Bildes kann nicht gelesen werden (Ebenen: 5, Bit pro Pixel in einer Ebene: 1)."},
      {"Dutch",
       "De opbouw van de PCX-afbeelding kan niet gelezen worden (vlakken: 1, bits per pixel in een vlak: 4).",
       "De opbouw van de PCX-afbeelding kan niet gelezen worden (vlakken: 5, bits per pixel in een vlak: "
       "1)."},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Language);
    TIniFile File(TestDataPath(std::string("../../assets/Languages/") + C.Language + ".lan"));
    const std::string Wording = File.ReadString("Messages", RefusalKey(TRefusalKind::PcxLayout), "");
    // The arguments go in the order planes, bits. Both calls use the same wording, which puts each
    // number after a label and so needs no separate singular and plural.
    EXPECT_EQ(RefusalText({TRefusalKind::PcxLayout, {"1", "4"}}, Wording), C.Planes1Bits4);
    EXPECT_EQ(RefusalText({TRefusalKind::PcxLayout, {"5", "1"}}, Wording), C.Planes5Bits1);
  }
}

TEST(PcxRead, FourAndOneBitPicturesOfOnePlane) {
  TPcxFile Nibbles;
  Nibbles.Bits = 4;
  Nibbles.XMax = 2;
  Nibbles.BytesPerLine = 2;
  StoreEntries(Nibbles.Palette.data(), 16);
  Nibbles.Data = {0x12, 0x3F};
  // The high half of a byte is the left pixel: 0x12 gives 1 and 2, 0x3F gives 3, and its F lies
  // outside the width of 3.
  TPcxRead R4;
  ReadPcxBytes(Nibbles.Bytes(), R4);
  ASSERT_EQ(R4.Params.GetColorMapCount(), 16);
  EXPECT_EQ(R4.Bitmap.GetPixel24(0, 0), Entry(1));
  EXPECT_EQ(R4.Bitmap.GetPixel24(1, 0), Entry(2));
  EXPECT_EQ(R4.Bitmap.GetPixel24(2, 0), Entry(3));

  TPcxFile Bits;
  Bits.Bits = 1;
  Bits.XMax = 9;
  Bits.BytesPerLine = 2;
  StoreEntries(Bits.Palette.data(), 2);
  Bits.Data = {0b10110000, 0b01000000};
  // Both data bytes are below 0xC0, so they stand for themselves in coded data too. Pixel 8 is the
  // top bit of the second byte, which makes pixel 9 the set one.
  TPcxRead R1;
  ReadPcxBytes(Bits.Bytes(), R1);
  // One plane of 1 bit stays a 1-bit picture, while the layouts of more planes or bits become
  // 24-bit.
  ASSERT_EQ(R1.Bitmap.GetPixelFormat(), ie1g);
  ASSERT_EQ(R1.Params.GetColorMapCount(), 2);
  EXPECT_EQ(R1.Params.ColorMap[1], Entry(1));
  const bool Expected[10] = {1, 0, 1, 1, 0, 0, 0, 0, 0, 1};
  for (Integer X = 0; X < 10; ++X) EXPECT_EQ(Bit1(R1.Bitmap, X, 0), Expected[X]) << X;
}

TEST(PcxRead, DataEndingEarlyKeepsTheRowsRead) {
  TPcxFile File;
  File.XMax = 3;
  File.YMax = 3;
  File.Planes = 3;
  File.BytesPerLine = 4;
  File.Data = {0xC4, 0x80, 0xC4, 0x40, 0xC4, 0x20, 0xC2, 0x10};  // row 0, half of row 1's red
  // A row needs 3 x 4 = 12 bytes. Three runs of four fill row 0, and the last run gives two of row
  // 1's red bytes.
  TPcxRead R;
  ReadPcxBytes(File.Bytes(), R);
  EXPECT_FALSE(R.Aborting);
  // The height stays the header's 4 although data came for fewer than two rows.
  ASSERT_EQ(R.Bitmap.GetHeight(), 4);
  EXPECT_EQ(R.Bitmap.GetPixel24(3, 0), Rgb(0x80, 0x40, 0x20));
  // Only red is checked, because the green and blue of this row are not in the file.
  EXPECT_EQ(R.Bitmap.GetPixel24(1, 1).rgbtRed, 0x10);
}

TEST(PcxRead, ASizeTheDataCouldNeverFillIsRefused) {
  TPcxFile File;
  File.XMax = 60000;
  File.YMax = 60000;
  File.Planes = 3;
  File.BytesPerLine = 60002;
  File.Data.assign(64, 0xFF);
  TPcxRead R;
  // The picture would take about 10.8 GB. The 64 bytes are 32 pairs of a count and a value, at
  // most 32 x 63 = 2016 bytes decoded, while a single row needs 3 x 60002.
  ReadPcxBytes(File.Bytes(), R);
  EXPECT_TRUE(R.Aborting);
  EXPECT_EQ(R.Params.Width, 60001) << "the parameters still describe the header";
  EXPECT_LT(R.Bitmap.GetWidth(), 60001);
}

// A photograph's file whose Xmax was set to 0xFFFF: its lines still hold 512 bytes, and the
// data could never fill rows 65536 pixels wide. A solid picture, the data's best case, loads.
TEST(PcxRead, AWidthTheLinesCannotHoldIsWeighedAgainstTheData) {
  TPcxFile File;
  File.XMax = 0xFFFF;
  File.YMax = 340;
  File.Planes = 3;
  File.BytesPerLine = 512;
  File.Data.assign(441000, 0x05);
  TPcxRead R;
  // At best two bytes of data decode to 63, so 441000 bytes give at most 13891500. That would
  // cover 341 rows of 3 x 512 bytes, but not the 67043328 bytes of a picture 65536 wide, so the
  // check must use the width and not just the line length.
  ReadPcxBytes(File.Bytes(), R);
  EXPECT_TRUE(R.Aborting);
  EXPECT_TRUE(R.Bitmap.IsEmpty() || R.Bitmap.GetWidth() < 0xFFFF);

  // This guards the other side of the limit. 4000 equal bytes need 64 runs, or 128 bytes, for each
  // plane's line, and 900 lines take 115200. At 63 for every two bytes that allows 3628800, barely
  // above the 3600000 needed, so a slightly stricter check would refuse a good file.
  TIEBitmap Solid(4000, 300, ie24RGB);
  Solid.Fill(0x40);
  TIOParamsVals Params;
  TPcxRead Again;
  ReadPcxBytes(WritePcxBytes(Solid, Params), Again);
  ASSERT_FALSE(Again.Aborting);
  EXPECT_EQ(Again.Bitmap.GetWidth(), 4000);
}

TEST(PcxRead, AClaimedStreamSizeBeyondTheStreamIsCut) {
  TPcxFile File;
  File.XMax = 1;
  File.BytesPerLine = 2;
  File.Data = {5, 6, 12};
  File.Data.resize(File.Data.size() + 768);
  StoreEntries(File.Data.data() + 3, 256);
  TMemoryStream Stream;
  LoadBytes(Stream, File.Bytes());
  TPcxRead R;
  TTestProgress P;
  // The stream is read directly so that the size can be overstated. Counting the palette's place
  // back from the claimed size would look for it beyond the stream's end.
  PcxReadStream(&Stream, &R.Bitmap, R.Params, Stream.GetSize() + 5000, P.Progress, false);
  ASSERT_FALSE(P.Aborting);
  EXPECT_EQ(R.Bitmap.GetPixel24(1, 0), Entry(6)) << "the palette is the stream's last 768 bytes";
}

TEST(PcxRead, LinesShorterThanARowLeaveTheRestOfTheRowEmpty) {
  TPcxFile File;
  File.Encoding = 0;
  File.XMax = 3;
  File.Planes = 3;
  File.BytesPerLine = 2;
  // Each plane has 2 bytes for 4 pixels. Reading 4 for red would take green's 3 and 4 as pixels 2
  // and 3.
  File.Data = {1, 2, 3, 4, 5, 6};
  TPcxRead R;
  ReadPcxBytes(File.Bytes(), R);
  ASSERT_FALSE(R.Aborting);
  EXPECT_EQ(R.Bitmap.GetPixel24(0, 0), Rgb(1, 3, 5));
  EXPECT_EQ(R.Bitmap.GetPixel24(1, 0), Rgb(2, 4, 6));
  EXPECT_EQ(R.Bitmap.GetPixel24(3, 0), Rgb(0, 0, 0)) << "no plane reads into the next one";
}

TEST(PcxRead, MoreThanFourBitsOfOnePlaneTakeAtMostTheSixteenHeaderEntries) {
  for (Byte Bits : {Byte(2), Byte(5), Byte(7)}) {
    SCOPED_TRACE(Bits);
    TPcxFile File;
    File.Bits = Bits;
    File.BytesPerLine = 2;
    File.Data = {0, 0};
    TPcxRead R;
    ReadPcxBytes(File.Bytes(), R, /*Preview=*/true);
    // 2 bits give 4 entries, while 5 and 7 bits would give 32 and 128 but stop at the 16 the
    // header has room for.
    EXPECT_EQ(R.Params.GetColorMapCount(), std::min(1 << Bits, 16));
  }
}
