// The PNG writer: files read back by plain libpng calls, by the PNG reader and by ImageMagick,
// and checked by pngcheck.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/core/iemask.h"
#include "imaging/formats/iepngwrite.h"
#include "imaging/formats/iepnm.h"
#include "imaging/io/pngfilt.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Exceptions.h"
#include "platform/system/StringList.h"
#include "tests/imaging/formats/FormatsTestSupport.h"
#include "tests/support/MissingParts.h"

namespace {

// Takes the channels in the usual order and returns them blue first, the order in which
// TIERGBTriple lays out its members.
TIERGBTriple PngBGR(Byte R, Byte G, Byte B) {
  return {B, G, R};
}

// What plain libpng finds in a file, rows without any transformation.
struct TPngFacts {
  png_uint_32 Width = 0, Height = 0;
  int Depth = 0, ColorType = 0, Interlace = 0;
  int PaletteCount = 0, TransparentCount = 0, TextCount = 0;
  std::vector<png_color> Palette;
  std::vector<Byte> Transparency;
  bool HasBackground = false;
  // Meaningful only when HasBackground is true; otherwise it stays all zero.
  png_color_16 Background{};
  png_uint_32 PixelsPerMetre = 0;
  // Bytes as the file defines them after unfiltering: palette indices, packed one-bit pixels, or
  // 16-bit samples with the high byte first.
  std::vector<std::vector<Byte>> Rows;
};

// The reading position over a borrowed vector. The vector must outlive the libpng calls, since
// nothing is copied here.
struct TPngSource {
  const std::vector<Byte>* Data;
  size_t Pos = 0;
};

// The callback libpng calls for each piece of input. It must hand over exactly Length bytes, as
// libpng has no notion of a short read, so running past the end of the vector is reported as a
// test failure.
void ReadFromVector(png_structp Png, png_bytep Out, size_t Length) {
  auto* S = static_cast<TPngSource*>(png_get_io_ptr(Png));
  ASSERT_LE(S->Pos + Length, S->Data->size());
  std::copy_n(S->Data->begin() + static_cast<long>(S->Pos), Length, Out);
  S->Pos += Length;
}

// Reads the header chunks first, then the rows, then the closing chunks, which is the order libpng
// requires. No expansion or colour conversion is switched on, so the rows show what the writer
// really stored.
TPngFacts InspectPng(const std::vector<Byte>& File) {
  TPngFacts F;
  TPngSource Source{&File};
  png_structp Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop Info = png_create_info_struct(Png);
  png_set_read_fn(Png, &Source, ReadFromVector);
  png_read_info(Png, Info);
  png_get_IHDR(Png, Info, &F.Width, &F.Height, &F.Depth, &F.ColorType, &F.Interlace, nullptr, nullptr);
  png_colorp Palette = nullptr;
  // The palette, like the transparency and background below, belongs to libpng's info structure
  // and goes away with it. It is therefore copied into F before the structures are destroyed.
  if (png_get_PLTE(Png, Info, &Palette, &F.PaletteCount)) F.Palette.assign(Palette, Palette + F.PaletteCount);
  png_bytep Trans = nullptr;
  if (png_get_tRNS(Png, Info, &Trans, &F.TransparentCount, nullptr))
    F.Transparency.assign(Trans, Trans + F.TransparentCount);
  png_color_16p Back = nullptr;
  F.HasBackground = png_get_bKGD(Png, Info, &Back) != 0;
  if (F.HasBackground) F.Background = *Back;
  F.PixelsPerMetre = png_get_x_pixels_per_meter(Png, Info);
  png_textp Texts = nullptr;
  // Asked before the image data is read, so TextCount covers the text chunks that stand ahead of
  // the pixels.
  png_get_text(Png, Info, &Texts, &F.TextCount);
  // Has to come before png_read_update_info. It lets libpng merge the seven Adam7 passes into full
  // rows; for a file without interlacing it changes nothing.
  png_set_interlace_handling(Png);
  png_read_update_info(Png, Info);
  // All rows get their final size before any pointer to them is taken, because the pointers below
  // must stay valid until the image is read.
  F.Rows.assign(F.Height, std::vector<Byte>(png_get_rowbytes(Png, Info)));
  std::vector<png_bytep> Pointers;
  for (auto& R : F.Rows) Pointers.push_back(R.data());
  png_read_image(Png, Pointers.data());
  // Reads on to the end chunk, so damage after the pixel data is noticed too.
  png_read_end(Png, nullptr);
  png_destroy_read_struct(&Png, &Info, nullptr);
  return F;
}

// Writes to memory and returns the file's bytes, expecting no abort. Without a mask no alpha is
// passed. Params can come back changed: a request for 4 bits, for instance, returns as 8.
std::vector<Byte> WritePng(TIEBitmap& Bitmap, TIOParamsVals& Params, TIEMask* Mask = nullptr) {
  TMemoryStream Stream;
  TTestProgress P;
  PngWriteStream(&Stream, &Bitmap, Params, P.Progress, Mask);
  EXPECT_FALSE(P.Aborting);
  return StreamBytes(Stream);
}

// Fills 9 by 5 pixels with a repeating but uneven pattern: the colour index is X * (Y + 1) modulo
// the number of colours. Column 0 therefore holds the first colour throughout, and with two
// colours row 0 alternates while row 1 is plain. Nine pixels leave a partly used last byte at one
// bit per pixel.
void FillPngPicture(TIEBitmap& B, std::initializer_list<TIERGBTriple> Colours) {
  B.Allocate(9, 5, ie24RGB);
  const std::vector<TIERGBTriple> C(Colours);
  for (Integer Y = 0; Y < 5; ++Y)
    for (Integer X = 0; X < 9; ++X) B.SetPixel24(X, Y, C[static_cast<size_t>(X * Y + X) % C.size()]);
}

bool PngcheckAccepts(const std::vector<Byte>& File) {
  TTempFile Png("out.png");
  Png.Write(File);
  // Zero means that the shell ran pngcheck and that it accepted the file. A missing tool also
  // gives a non-zero result, so callers first make sure that it is present.
  return std::system(("pngcheck -q '" + Png.Path() + "' >/dev/null 2>&1").c_str()) == 0;
}

// Byte strings compared by their length and first difference.
::testing::AssertionResult SameBytes(const std::string& Expected, const std::string& Actual) {
  if (Expected == Actual) return ::testing::AssertionSuccess();
  // The search stops at the end of the shorter string. When one string is the beginning of the
  // other, the position reported is thus the shorter length.
  size_t At = 0;
  while (At < Expected.size() && At < Actual.size() && Expected[At] == Actual[At]) ++At;
  return ::testing::AssertionFailure()
         << Actual.size() << " bytes for " << Expected.size() << ", first difference at " << At;
}

// Each row's filter byte of a non-interlaced file, from its joined IDAT data.
std::vector<Byte> FilterBytes(const std::vector<Byte>& File, size_t RowBytes, size_t Rows) {
  std::vector<Byte> Packed;
  // The first chunk follows the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, the
  // data and a 4-byte checksum, so 12 bytes come on top of the data and fewer than 12 left over
  // cannot be another chunk.
  for (size_t At = 8; At + 12 <= File.size();) {
    const size_t Length =
        (size_t(File[At]) << 24) | (size_t(File[At + 1]) << 16) | (size_t(File[At + 2]) << 8) | File[At + 3];
    // The data of several IDAT chunks forms one zlib stream that may be split anywhere, so the
    // pieces are joined before unpacking.
    if (std::string(File.begin() + static_cast<long>(At) + 4, File.begin() + static_cast<long>(At) + 8) ==
        "IDAT")
      Packed.insert(Packed.end(), File.begin() + static_cast<long>(At) + 8,
                    File.begin() + static_cast<long>(At + 8 + Length));
    At += Length + 12;
  }
  // In the unpacked data each row is preceded by its filter byte. For 9 RGB pixels that is 27 + 1
  // bytes a row, 140 for five rows, and the filter bytes stand at 0, 28, 56 and so on.
  std::vector<Byte> Raw((RowBytes + 1) * Rows);
  uLongf Size = static_cast<uLongf>(Raw.size());
  EXPECT_EQ(uncompress(Raw.data(), &Size, Packed.data(), static_cast<uLong>(Packed.size())), Z_OK);
  std::vector<Byte> Filters;
  for (size_t R = 0; R < Rows; ++R) Filters.push_back(Raw[R * (RowBytes + 1)]);
  return Filters;
}

}  // namespace

TEST(PngWrite, ColourTypesFromSamplesBitsAndPicture) {
  const bool Check = ToolsPresentOrCiFails({"pngcheck"});
  struct TCase {
    const char* Name;
    // Samples and Bits are what the parameters ask for, the three flags choose the source picture
    // and interlacing, and the last two fields are what the file must then contain.
    Integer Samples, Bits;
    bool Grey, TwoColours, Interlaced;
    int ColorType, Depth;
  };
  // One bit per sample decides the form even when three samples are asked for. With one sample of
  // 8 bits the picture decides: all grey pixels give a greyscale file, colours give a palette.
  const TCase Cases[] = {
      {"rgb", 3, 8, false, false, false, PNG_COLOR_TYPE_RGB, 8},
      {"rgb interlaced", 3, 8, false, false, true, PNG_COLOR_TYPE_RGB, 8},
      {"palette", 1, 8, false, false, false, PNG_COLOR_TYPE_PALETTE, 8},
      {"palette interlaced", 1, 8, false, false, true, PNG_COLOR_TYPE_PALETTE, 8},
      {"grey picture", 1, 8, true, false, false, PNG_COLOR_TYPE_GRAY, 8},
      {"four bits become eight", 1, 4, false, false, false, PNG_COLOR_TYPE_PALETTE, 8},
      {"two colours at one bit", 1, 1, false, true, false, PNG_COLOR_TYPE_GRAY, 1},
      {"three samples at one bit", 3, 1, false, true, false, PNG_COLOR_TYPE_GRAY, 1},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TIEBitmap Source;
    // The two-colour picture pairs a light yellow with a dark blue, so that reducing it to black
    // and white separates them clearly.
    if (C.Grey)
      FillPngPicture(Source, {PngBGR(10, 10, 10), PngBGR(200, 200, 200), PngBGR(77, 77, 77)});
    else if (C.TwoColours)
      FillPngPicture(Source, {PngBGR(250, 240, 10), PngBGR(20, 0, 90)});
    else
      FillPngPicture(Source,
                     {PngBGR(255, 0, 0), PngBGR(0, 128, 255), PngBGR(9, 8, 7), PngBGR(255, 255, 255)});
    TIOParamsVals Params;
    Params.SamplesPerPixel = C.Samples;
    Params.BitsPerSample = C.Bits;
    Params.PngInterlaced = C.Interlaced;
    const auto File = WritePng(Source, Params);
    const TPngFacts F = InspectPng(File);
    EXPECT_EQ(F.ColorType, C.ColorType);
    EXPECT_EQ(F.Depth, C.Depth);
    EXPECT_EQ(F.Interlace, C.Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE);
    // The writer has no 4-bit form, and it reports the depth it used through the parameters.
    if (C.Samples == 1 && C.Bits == 4) {
      EXPECT_EQ(Params.BitsPerSample, 8);
    }
    if (C.ColorType == PNG_COLOR_TYPE_PALETTE) {
      // Without a mask the palette has the full 256 entries, although the source has just four
      // colours.
      EXPECT_EQ(F.PaletteCount, 256);
    }
    if (Check) {
      EXPECT_TRUE(PngcheckAccepts(File));
    }

    // The second half sends the same file through the library's own reader, so writer and reader
    // are also checked against each other.
    TIEBitmap Back;
    TIOParamsVals BackParams;
    TMemoryStream Stream;
    LoadBytes(Stream, File);
    TTestProgress P;
    PngReadStream(&Stream, &Back, BackParams, P.Progress, false);
    ASSERT_FALSE(P.Aborting);
    if (C.TwoColours) {
      ASSERT_EQ(Back.GetPixelFormat(), ie1g);
      // Widened so that GetPixel24 can compare colours. The dark blue must have become black and
      // the yellow white.
      Back.ConvertToPixelFormat(ie24RGB);
      for (Integer Y = 0; Y < 5; ++Y)
        for (Integer X = 0; X < 9; ++X)
          ASSERT_EQ(Back.GetPixel24(X, Y),
                    Source.GetPixel24(X, Y) == PngBGR(20, 0, 90) ? PngBGR(0, 0, 0) : PngBGR(255, 255, 255));
      // The original colours are lost at one bit, so the exact comparison below would not hold.
      continue;
    }
    // This also holds for the palette files: four colours fit into 256 entries, so nothing needs
    // to be approximated.
    for (Integer Y = 0; Y < 5; ++Y)
      for (Integer X = 0; X < 9; ++X)
        ASSERT_EQ(Back.GetPixel24(X, Y), Source.GetPixel24(X, Y)) << X << "," << Y;
  }
}

TEST(PngWrite, GreyPicturesKeepTheirDepth) {
  TIEBitmap Grey(3, 2, ie16g);
  Grey.SetPixel16(1, 1, 0x1234);
  TIOParamsVals Params;
  Params.SamplesPerPixel = 1;
  Params.BitsPerSample = 16;
  const TPngFacts F = InspectPng(WritePng(Grey, Params));
  EXPECT_EQ(F.ColorType, PNG_COLOR_TYPE_GRAY);
  EXPECT_EQ(F.Depth, 16);
  // Pixel 1 of a 16-bit row occupies bytes 2 and 3. PNG stores the high byte first, so 0x1234
  // appears as 0x12, 0x34.
  EXPECT_EQ(F.Rows[1][2], 0x12);
  EXPECT_EQ(F.Rows[1][3], 0x34);
}

// A 48-bit picture of ImageMagick's (tests/data/png/make-fixtures.sh) keeps its 16 bits a
// channel, also with alpha, and ImageMagick reads back every sample.
TEST(PngWrite, ColourPicturesOfSixteenBitsKeepThem) {
  TIEBitmap Source;
  {
    std::ifstream In(std::string(TILVAROK_TEST_DATA) + "/png/rgb16.ppm", std::ios::binary);
    TMemoryStream Stream;
    LoadBytes(Stream, {std::istreambuf_iterator<char>(In), {}});
    TIOParamsVals Params;
    // Without this the PNM reader would reduce the samples to 8 bits and there would be nothing
    // deep to write.
    Params.NativePixelFormat = true;
    TTestProgress P;
    PnmReadStream(&Stream, &Source, Params, P.Progress, false);
    ASSERT_FALSE(P.Aborting);
  }
  ASSERT_EQ(Source.GetPixelFormat(), ieRGB48);
  const Integer W = Source.GetWidth(), H = Source.GetHeight();
  TIEMask Mask;
  Mask.AllocateBits(W, H, 8);
  // Gives the alpha many different values; the cast wraps those above 255. Pixels that are not
  // opaque are needed, since a mask of 255 throughout counts as no transparency.
  for (Integer Y = 0; Y < H; ++Y)
    for (Integer X = 0; X < W; ++X) Mask.GetScanline(Y)[X] = static_cast<Byte>(X * 31 + Y);
  const bool Magick = ToolsPresentOrCiFails({"convert", "identify"});
  for (const bool WithAlpha : {false, true}) {
    SCOPED_TRACE(WithAlpha ? "with alpha" : "without alpha");
    // No depth is asked for here; the 16 bits must follow from the picture's own format.
    TIOParamsVals Params;
    const auto File = WritePng(Source, Params, WithAlpha ? &Mask : nullptr);
    const TPngFacts F = InspectPng(File);
    EXPECT_EQ(F.ColorType, WithAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(F.Depth, 16);
    std::string Expected;  // big-endian samples, as the file and ImageMagick's raw output hold them
    for (Integer Y = 0; Y < H; ++Y)
      for (Integer X = 0; X < W; ++X) {
        const TIERGB48Pixel C = Source.GetPixel48(X, Y);
        std::vector<Word> Samples = {C.r, C.g, C.b};
        // Multiplying by 257 repeats the byte in both halves of the word: 128 becomes 0x8080, and
        // 255 becomes exactly 65535, so opaque stays opaque.
        if (WithAlpha) Samples.push_back(static_cast<Word>(Mask.GetScanline(Y)[X] * 257));
        for (Word V : Samples) Expected += {static_cast<char>(V >> 8), static_cast<char>(V & 0xFF)};
      }
    std::string Rows;
    for (const auto& Row : F.Rows) Rows.append(Row.begin(), Row.end());
    EXPECT_TRUE(SameBytes(Expected, Rows));
    if (ToolsPresentOrCiFails({"pngcheck"})) {
      EXPECT_TRUE(PngcheckAccepts(File));
    }
    if (Magick) {
      TTempFile Png("out.png");
      Png.Write(File);
      EXPECT_EQ(ShellOutput("identify -format %z '" + Png.Path() + "'"), "16");
      // The raw output must have as many channels as Expected: four with the mask, three without.
      const std::string Format = WithAlpha ? "rgba" : "rgb";
      EXPECT_TRUE(SameBytes(
          Expected, ShellOutput("convert '" + Png.Path() + "' -depth 16 -endian MSB " + Format + ":-")));
    }
  }
}

TEST(PngWrite, PalettePictureKeepsItsIndices) {
  TIEBitmap Source(5, 3, ie8p);
  Source.SetPaletteColor(0, PngBGR(0, 0, 0));
  Source.SetPaletteColor(1, PngBGR(255, 10, 20));
  Source.SetPaletteColor(2, PngBGR(30, 200, 40));
  for (Integer Y = 0; Y < 3; ++Y)
    for (Integer X = 0; X < 5; ++X) Source.SetPixel8(X, Y, static_cast<Byte>((X + Y) % 3));
  TIOParamsVals Params;
  // One sample per pixel asks for the indexed form.
  Params.SamplesPerPixel = 1;
  const TPngFacts F = InspectPng(WritePng(Source, Params));
  ASSERT_EQ(F.ColorType, PNG_COLOR_TYPE_PALETTE);
  for (Integer Y = 0; Y < 3; ++Y)
    for (Integer X = 0; X < 5; ++X) {
      // The index is looked up in the file's own palette and the colours are compared, so the test
      // does not depend on how the entries are numbered.
      const png_color& C = F.Palette[F.Rows[Y][X]];
      const TIERGBTriple Expected = Source.GetPixelRGB(X, Y);
      ASSERT_EQ(PngBGR(C.red, C.green, C.blue), Expected) << X << "," << Y;
    }
}

TEST(PngWrite, AlphaMaskMakesRgbaOrATransparentPaletteEntry) {
  TIEBitmap Source;
  FillPngPicture(Source, {PngBGR(255, 0, 0), PngBGR(0, 128, 255), PngBGR(9, 8, 7)});
  TIEMask Mask;
  Mask.AllocateBits(9, 5, 8);
  Mask.Fill(255);
  // One fully transparent and one half transparent pixel among opaque ones, which tells the RGBA
  // form, able to keep 128, from the palette form, which is not.
  Mask.GetScanline(2)[3] = 0;
  Mask.GetScanline(4)[8] = 128;
  TIOParamsVals Rgb;
  const TPngFacts FR = InspectPng(WritePng(Source, Rgb, &Mask));
  ASSERT_EQ(FR.ColorType, PNG_COLOR_TYPE_RGB_ALPHA);
  // An RGBA pixel takes four bytes with alpha last, so the alpha of pixel 8 is byte 8 * 4 + 3 =
  // 35.
  EXPECT_EQ(FR.Rows[4][8 * 4 + 3], 128);
  EXPECT_EQ(FR.Rows[2][3 * 4 + 3], 0);
  EXPECT_EQ(FR.Rows[2][3 * 4], Source.GetPixel24(3, 2).rgbtRed);

  TIOParamsVals Indexed;
  Indexed.SamplesPerPixel = 1;
  Indexed.PngBackground = PngBGR(1, 2, 3);
  const auto File = WritePng(Source, Indexed, &Mask);
  const TPngFacts FP = InspectPng(File);
  ASSERT_EQ(FP.ColorType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_LE(FP.PaletteCount, 256);
  // With a mask, entry 0 is set aside for the transparent pixels and carries the background
  // colour, which viewers without transparency would show.
  EXPECT_EQ(FP.Palette[0].red, 1);
  EXPECT_EQ(FP.Palette[0].blue, 3);
  // A single alpha value is enough: PNG treats palette entries beyond the end of the transparency
  // list as opaque.
  ASSERT_EQ(FP.Transparency, std::vector<Byte>{0});
  EXPECT_EQ(FP.Rows[2][3], 0);
  EXPECT_EQ(FP.Rows[4][8], 0);  // half transparent becomes fully transparent
  // Pixel (0, 0) is opaque under the mask, so its entry must still hold the source colour.
  const png_color& Opaque = FP.Palette[FP.Rows[0][0]];
  EXPECT_EQ(Opaque.red, Source.GetPixel24(0, 0).rgbtRed);
  EXPECT_EQ(Opaque.green, Source.GetPixel24(0, 0).rgbtGreen);
  if (ToolsPresentOrCiFails({"pngcheck"})) {
    EXPECT_TRUE(PngcheckAccepts(File));
  }

  Mask.Fill(255);  // a full mask is no transparency
  TIOParamsVals Full;
  EXPECT_EQ(InspectPng(WritePng(Source, Full, &Mask)).ColorType, PNG_COLOR_TYPE_RGB);
}

TEST(PngWrite, TextsResolutionBackgroundAndFilter) {
  TIEBitmap Source;
  FillPngPicture(Source, {PngBGR(255, 0, 0), PngBGR(0, 128, 255)});
  TIOParamsVals Params;
  // Three keys but just two values: a key without a value is left out, which is why two texts are
  // expected below.
  for (const char* Key : {"Title", "Author", "Comment"}) Params.PngTextKeys->Add(Key);
  for (const char* Value : {"Tiles", "Me"}) Params.PngTextValues->Add(Value);
  Params.SetDpiX(72);
  Params.SetDpiY(72);
  Params.PngBackground = PngBGR(250, 128, 3);
  Params.PngFilter = 1;
  const auto File = WritePng(Source, Params);
  const TPngFacts F = InspectPng(File);
  EXPECT_EQ(F.TextCount, 2);
  // PNG stores pixels per metre: 72 / 0.0254 = 2834.6, rounded to 2835.
  EXPECT_EQ(F.PixelsPerMetre, 2835u);
  ASSERT_TRUE(F.HasBackground);  // 8-bit values, which libpng keeps at depth 8
  EXPECT_EQ(F.Background.red, 250);
  EXPECT_EQ(F.Background.blue, 3);
  // Five rows, each with filter type 1, which subtracts the pixel to the left.
  EXPECT_EQ(FilterBytes(File, 9 * 3, 5), std::vector<Byte>(5, 1));
  Params.PngFilter = 2;
  // The parameter is not PNG's own filter number: 2 selects type 4, the Paeth predictor.
  EXPECT_EQ(FilterBytes(WritePng(Source, Params), 9 * 3, 5), std::vector<Byte>(5, 4));

  TIEBitmap Back;
  TIOParamsVals BackParams;
  TMemoryStream Stream;
  LoadBytes(Stream, File);
  TTestProgress P;
  PngReadStream(&Stream, &Back, BackParams, P.Progress, true);
  // The way back rounds as well: 2835 * 0.0254 = 72.009, which must come out as 72.
  EXPECT_EQ(BackParams.DpiX, 72);
  EXPECT_EQ(BackParams.PngTextValues->GetStrings(1), "Me");
}

TEST(PngWrite, ShortWriteAbortsAndLibpngErrorsRaise) {
  TIEBitmap Source;
  FillPngPicture(Source, {PngBGR(255, 0, 0), PngBGR(0, 128, 255)});
  TIOParamsVals Params;
  // The limit of 60 leaves room for the 8-byte signature and the 25-byte header chunk but not for
  // the whole file, so writing fails midway.
  TLimitedStream Stream(60);
  TTestProgress P;
  PngWriteStream(&Stream, &Source, Params, P.Progress, nullptr);
  EXPECT_TRUE(P.Aborting);

  TIOParamsVals Sixteen;  // a palette cannot have 16-bit entries
  Sixteen.SamplesPerPixel = 1;
  Sixteen.BitsPerSample = 16;
  TMemoryStream Out;
  TTestProgress Q;
  // The two kinds of failure are reported differently. A stream that takes too little sets
  // Aborting, while an error raised by libpng arrives as an exception. Getting past the call
  // without one is itself a failure.
  try {
    PngWriteStream(&Out, &Source, Sixteen, Q.Progress, nullptr);
    FAIL();
  } catch (const EInvalidGraphic& E) {
    EXPECT_EQ(E.GetMessage(), "Error on creating PNG");
  }
}
