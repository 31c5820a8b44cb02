// The PNM reader and writer: headers and rasters built by hand, the comment round trip, the
// forms the writer chooses, and ImageMagick as the outside reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/formats/iepnm.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/StringList.h"
#include "tests/imaging/formats/FormatsTestSupport.h"
#include "tests/imaging/formats/NetpbmTestSupport.h"
#include "tests/support/MissingParts.h"

namespace {

// Copies by length, so zero bytes inside a std::string survive. A plain literal is cut at its
// first zero when it is converted, which is why the tests append binary samples separately or give
// the length explicitly.
std::vector<Byte> Bytes(const std::string& Text) {
  return {Text.begin(), Text.end()};
}

// The picture, parameters and progress of one load, kept together so that a test can set
// parameters before Load and inspect all three afterwards. Separate reads use separate objects, so
// nothing carries over.
struct TPnmRead {
  TIEBitmap Bitmap;
  TIOParamsVals Params;
  TTestProgress P;

  void Load(const std::vector<Byte>& File, bool Preview = false) {
    TMemoryStream Stream;
    LoadBytes(Stream, File);
    PnmReadStream(&Stream, &Bitmap, Params, P.Progress, Preview);
  }
  // Valid for 24-bit pictures only, since the scanline is read as triples. These list blue first,
  // so the expected values below run blue, green, red.
  TIERGBTriple Pixel(Integer X, Integer Y) { return static_cast<TIERGBTriple*>(Bitmap.GetScanline(Y))[X]; }
  // Valid for one-bit pictures only. The leftmost pixel is the top bit: X = 9 looks at byte 1 with
  // the mask 0x40. A set bit is white, the opposite of the file's convention.
  bool White(Integer X, Integer Y) {
    return (static_cast<Byte*>(Bitmap.GetScanline(Y))[X >> 3] & (0x80 >> (X & 7))) != 0;
  }
};

// Returns whatever reached the stream, even after a failure, and leaves judging the abort to the
// caller through Aborted. This way the tests of refused writes can use it too.
std::string Save(TIEBitmap& Bitmap, TIOParamsVals& Params, bool* Aborted = nullptr) {
  TMemoryStream Stream;
  TTestProgress P;
  PnmWriteStream(&Stream, &Bitmap, Params, P.Progress);
  if (Aborted) *Aborted = P.Aborting;
  const auto Out = StreamBytes(Stream);
  return {Out.begin(), Out.end()};
}

bool IsFile(const std::string& Text) {
  TMemoryStream Stream;
  LoadBytes(Stream, Bytes(Text));
  Stream.SetPosition(1);
  Stream.SetPosition(0);
  const bool Result = PnmIsFile(&Stream);
  // Looking at the header must not move the stream, or a reader called next would start in the
  // middle of it.
  EXPECT_EQ(Stream.GetPosition(), 0);
  return Result;
}

TEST(PnmToken, SkipsSeparatorsAndTrimsComments) {
  TMemoryStream Stream;
  LoadBytes(Stream, Bytes("  P6\n#  a note \r\n12x"));
  std::string Token;
  PnmReadToken(&Stream, Token);
  EXPECT_EQ(Token, "P6");
  // Two blanks, "P6" and the newline make five. Using up just one byte after a token matters for
  // raw files, whose pixel data begins right after the single separator that follows the header.
  EXPECT_EQ(Stream.GetPosition(), 5);  // the byte after the token is consumed
  PnmReadToken(&Stream, Token);
  // A comment comes back as one token up to the end of its line. The "#" stays in front to mark
  // it, while blanks and the carriage return around the text are removed.
  EXPECT_EQ(Token, "#a note");
  PnmReadToken(&Stream, Token);
  EXPECT_EQ(Token, "12x");
  PnmReadToken(&Stream, Token);
  // An empty token signals the end of the data.
  EXPECT_EQ(Token, "");
}

TEST(PnmIsFile, NeedsMagicAndPositiveSize) {
  EXPECT_TRUE(IsFile("P5 4 3"));  // no maximum value needed
  EXPECT_TRUE(IsFile("P1\n# c\n2 2\n"));
  EXPECT_TRUE(IsFile("P4 1 1"));
  // Each refusal has one cause: an unsupported magic number, a zero width, a height that is not a
  // number, a missing height, and a different file type.
  EXPECT_FALSE(IsFile("P7 4 3 255"));
  EXPECT_FALSE(IsFile("P5 0 3 255"));
  EXPECT_FALSE(IsFile("P5 4 x 255"));
  EXPECT_FALSE(IsFile("P5 4"));
  EXPECT_FALSE(IsFile("BM 4 3"));
}

TEST(PnmRead, AsciiGreyScalesByMaximum) {
  TPnmRead R;
  R.Load(Bytes("P2 4 1 15\n15 7 0 40\n"));
  ASSERT_FALSE(R.P.Aborting);
  EXPECT_EQ(R.Bitmap.GetPixelFormat(), ie24RGB);
  EXPECT_EQ(R.Pixel(0, 0), (TIERGBTriple{255, 255, 255}));
  // Samples are scaled to 255 by the maximum of 15: 7 * 255 / 15 = 119.
  EXPECT_EQ(R.Pixel(1, 0), (TIERGBTriple{119, 119, 119}));
  EXPECT_EQ(R.Pixel(2, 0), (TIERGBTriple{0, 0, 0}));
  EXPECT_EQ(R.Pixel(3, 0), (TIERGBTriple{255, 255, 255}));  // above the maximum: no wrap-around
  EXPECT_EQ(R.Params.BitsPerSample, 8);
  // The parameters describe the file, one sample per pixel, although the picture itself is held as
  // 24-bit colour.
  EXPECT_EQ(R.Params.SamplesPerPixel, 1);
}

TEST(PnmRead, AsciiPixmapInRedGreenBlueOrder) {
  TPnmRead R;
  // The samples read as 10, 20, 30, then 0 for the comment, then 40 and 50, so the second pixel
  // has red 0, green 40 and blue 50.
  R.Load(Bytes("P3 2 1 255\n10 20 30 # note\n 40 50\n"));
  ASSERT_FALSE(R.P.Aborting);
  EXPECT_EQ(R.Pixel(0, 0), (TIERGBTriple{30, 20, 10}));
  // A comment inside the raster reads as a sample 0.
  EXPECT_EQ(R.Pixel(1, 0), (TIERGBTriple{50, 40, 0}));
}

TEST(PnmRead, AsciiBitmapZeroIsWhite) {
  TPnmRead R;
  // The second row has no blanks between its digits. Plain bitmaps allow that, so each digit has
  // to be taken as a pixel of its own.
  R.Load(Bytes("P1 3 2\n0 1 0\n110"));
  ASSERT_FALSE(R.P.Aborting);
  EXPECT_EQ(R.Bitmap.GetPixelFormat(), ie1g);
  EXPECT_TRUE(R.White(0, 0));
  EXPECT_FALSE(R.White(1, 0));
  EXPECT_TRUE(R.White(2, 0));
  EXPECT_FALSE(R.White(0, 1));
  EXPECT_FALSE(R.White(1, 1));
  EXPECT_TRUE(R.White(2, 1));
}

TEST(PnmRead, RawBitmapReadsWholeBytesPerRow) {
  TPnmRead R;
  std::vector<Byte> File = Bytes("P4 10 2\n");
  // Ten pixels take two whole bytes a row, with six bits unused. 0x80 makes pixel 0 black and 0x40
  // in the second byte makes pixel 9 black, since a set bit in the file means black.
  File.insert(File.end(), {0x80, 0x40, 0x00, 0xFF});
  R.Load(File);
  ASSERT_FALSE(R.P.Aborting);
  EXPECT_FALSE(R.White(0, 0));
  EXPECT_TRUE(R.White(1, 0));
  EXPECT_FALSE(R.White(9, 0));  // second byte of the first row
  EXPECT_TRUE(R.White(8, 0));
  EXPECT_TRUE(R.White(0, 1));  // the second row starts at the third byte
}

TEST(PnmRead, RawGreyAndPixmapBytes) {
  TPnmRead R;
  std::vector<Byte> Grey = Bytes("P5 2 1 15\n");
  Grey.insert(Grey.end(), {15, 7});
  R.Load(Grey);
  EXPECT_EQ(R.Pixel(0, 0), (TIERGBTriple{255, 255, 255}));
  EXPECT_EQ(R.Pixel(1, 0), (TIERGBTriple{119, 119, 119}));

  TPnmRead Rgb;
  std::vector<Byte> Pix = Bytes("P6 1 1 15\n");
  // Unlike the grey samples above, raw colour bytes are taken as they are, even with a maximum of
  // 15.
  Pix.insert(Pix.end(), {1, 2, 3});
  Rgb.Load(Pix);
  ASSERT_FALSE(Rgb.P.Aborting);
  EXPECT_EQ(Rgb.Pixel(0, 0), (TIERGBTriple{3, 2, 1}));  // unscaled
}

TEST(PnmRead, SixteenBitSamplesNativeOrNot) {
  std::vector<Byte> Grey = Bytes("P5 1 1 1000\n");
  Grey.insert(Grey.end(), {0x01, 0xF4});  // 500
  TPnmRead G;
  G.Load(Grey);
  EXPECT_EQ(G.Params.BitsPerSample, 16);
  // 500 * 255 / 1000 = 127.5, rounded down to 127. At the native depth the same sample gives 500 *
  // 65535 / 1000 = 32767.5, so 32767.
  EXPECT_EQ(G.Pixel(0, 0), (TIERGBTriple{127, 127, 127}));
  TPnmRead NativeG;
  NativeG.Params.NativePixelFormat = true;
  NativeG.Load(Grey);
  ASSERT_EQ(NativeG.Bitmap.GetPixelFormat(), ie16g);
  EXPECT_EQ(static_cast<Word*>(NativeG.Bitmap.GetScanline(0))[0], 32767);

  std::vector<Byte> Rgb = Bytes("P6 1 1 65535\n");
  Rgb.insert(Rgb.end(), {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC});
  TPnmRead C;
  C.Load(Rgb);
  // Reduced to 8 bits, each sample keeps its high byte: 0x1234 becomes 0x12. The native picture
  // checked below keeps all 16 bits and lists red first.
  EXPECT_EQ(C.Pixel(0, 0), (TIERGBTriple{0x9A, 0x56, 0x12}));
  TPnmRead NativeC;
  NativeC.Params.NativePixelFormat = true;
  NativeC.Load(Rgb);
  ASSERT_EQ(NativeC.Bitmap.GetPixelFormat(), ieRGB48);
  EXPECT_EQ(static_cast<TIERGB48Pixel*>(NativeC.Bitmap.GetScanline(0))[0],
            (TIERGB48Pixel{0x1234, 0x5678, 0x9ABC}));
}

TEST(PnmRead, CommentsAndPreview) {
  TPnmRead R;
  // Comments from an earlier load must be cleared, or they would be written into the next file as
  // if they belonged to it.
  R.Params.PxmComments->Add("old");
  // The comment stands between width and height, so the header reader has to set it aside and go
  // on looking for the height.
  R.Load(Bytes("P6 4 # made here \n3 255\n"), /*Preview=*/true);
  ASSERT_FALSE(R.P.Aborting);
  ASSERT_EQ(R.Params.PxmComments->GetCount(), 1);
  EXPECT_EQ(R.Params.PxmComments->GetStrings(0), "made here");
  EXPECT_EQ(R.Params.Width, 4);
  EXPECT_EQ(R.Params.FileHeight, 3);
  EXPECT_EQ(R.Bitmap.GetWidth(), 0);  // preview fills only the parameters
}

TEST(PnmRead, BadHeadersAbort) {
  struct TCase {
    const char* File;
    bool SizeStored;
  };
  // The first two fail while the size is read, so nothing is stored; a width without a height does
  // not count. The last three have a good size and fail on the maximum: above 65535, zero, or not
  // a number.
  const TCase Cases[] = {
      {"P6 0 3 255\n", false},
      {"P6 3\n", false},
      {"P6 3 2 70000\nxxxxxxxxxxxxxxxxxx", true},
      {"P5 3 2 0\nxxxxxx", true},
      {"P2 3 2 x\n1 1 1 1 1 1", true},
  };
  for (const TCase& C : Cases) {
    TPnmRead R;
    R.Load(Bytes(C.File));
    EXPECT_TRUE(R.P.Aborting) << C.File;
    EXPECT_EQ(R.Params.Width == 3, C.SizeStored) << C.File;
    EXPECT_EQ(R.Bitmap.GetWidth(), 0) << C.File;
  }
}

TEST(PnmRead, HugeSizeOverFewBytesIsRefusedShortFileKeepsRows) {
  TPnmRead Huge;
  // This header promises 100000 * 100000 * 3 bytes, 30 billion, with three behind it. The picture
  // must stay empty, so that a tiny file cannot demand a huge allocation.
  Huge.Load(Bytes("P6 100000 100000 255\nabc"));
  EXPECT_TRUE(Huge.P.Aborting);
  EXPECT_EQ(Huge.Bitmap.GetWidth(), 0);

  TPnmRead Short;
  std::vector<Byte> File = Bytes("P5 2 2 255\n");
  // Three of four samples: the third lands at (0, 1) and the file counts as partial, not as
  // failed.
  File.insert(File.end(), {9, 8, 7});
  Short.Load(File);
  EXPECT_FALSE(Short.P.Aborting);
  EXPECT_TRUE(Short.P.Partial);
  EXPECT_EQ(Short.Pixel(0, 1), (TIERGBTriple{7, 7, 7}));
}

// A file cut short loads as far as its data goes, in every form; what follows is the background,
// never what the memory held, and the picture is incomplete.
TEST(PnmRead, ACutFileKeepsItsDataAndFillsTheRest) {
  struct TCase {
    const char* Name;
    std::string File;
    TIERGBTriple Last;  // the last pixel the data reaches, at (0, 1)
  };
  // In each case the data fills row 0 and the first pixel of row 1. In the raw colour case the
  // nine digits are row 0, 0A 14 1E is the pixel, and the lone 28 begins a pixel that is dropped.
  // In the 16-bit case 0x0404 scales to 4 and the trailing 05 is half a sample.
  const TCase Cases[] = {
      {"ASCII grey", "P2 3 2 255\n1 2 3 4", {4, 4, 4}},
      {"ASCII colour", "P3 3 2 255\n1 2 3 4 5 6 7 8 9 10 20 30 40", {30, 20, 10}},
      {"raw grey", "P5 3 2 255\n\x01\x02\x03\x04", {4, 4, 4}},
      {"raw colour, a pixel cut", "P6 3 2 255\n123456789\x0A\x14\x1E\x28", {0x1E, 0x14, 0x0A}},
      {"raw grey, 16 bits", "P5 3 2 65535\n\x01\x01\x02\x02\x03\x03\x04\x04\x05", {4, 4, 4}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TPnmRead R;
    R.Load(Bytes(Case.File));
    ASSERT_EQ(R.Bitmap.GetHeight(), 2);
    EXPECT_FALSE(R.P.Aborting);
    EXPECT_TRUE(R.P.Partial);
    EXPECT_EQ(R.Pixel(0, 1), Case.Last);
    // The pixels the data does not reach must be black.
    for (Integer X = 1; X < 3; ++X) EXPECT_EQ(R.Pixel(X, 1), (TIERGBTriple{0, 0, 0}));
  }
  // Bitmaps: the bits the data reaches, then the background.
  for (const std::string& File :
       {std::string("P1 10 2\n0000000000 0000"), std::string("P4 10 2\n\0\0\0", 11)}) {
    // The plain file has 14 digits, so four reach row 1. The raw one has three bytes, two for row
    // 0 and one for pixels 0 to 7 of row 1; its length of 11 is spelled out because the data
    // consists of zero bytes. Pixel 9 is beyond the data in both.
    SCOPED_TRACE(File.substr(0, 2));
    TPnmRead R;
    R.Load(Bytes(File));
    ASSERT_EQ(R.Bitmap.GetHeight(), 2);
    EXPECT_FALSE(R.P.Aborting);
    EXPECT_TRUE(R.P.Partial);
    EXPECT_TRUE(R.White(0, 1));
    EXPECT_FALSE(R.White(9, 1));
  }
}

TEST(PnmWrite, CommentsWrittenBeforeSize) {
  TPnmRead R;
  std::vector<Byte> File = Bytes("P6 1 # hello\n1 255\n");
  File.insert(File.end(), {1, 2, 3});
  R.Load(File);
  ASSERT_FALSE(R.P.Aborting);
  // The comment was read between width and height but is written on a line of its own after the
  // magic number. The explicit length is 20 bytes of header and 3 samples.
  EXPECT_EQ(Save(R.Bitmap, R.Params), std::string("P6 \n# hello\n1 1 255\n\x01\x02\x03", 23));
}

TEST(PnmWrite, FormFollowsPictureAndParameters) {
  TIEBitmap Rgb(2, 1, ie24RGB);
  // Blue comes first in the triple, so this pixel is pure red, which the file must hold as FF 00
  // 00.
  static_cast<TIERGBTriple*>(Rgb.GetScanline(0))[0] = {0, 0, 255};
  static_cast<TIERGBTriple*>(Rgb.GetScanline(0))[1] = {255, 255, 255};
  TIOParamsVals P;
  P.BitsPerSample = 8;
  P.SamplesPerPixel = 3;
  EXPECT_EQ(Save(Rgb, P), std::string("P6 2 1 255\n\xFF\x00\x00\xFF\xFF\xFF", 17));
  P.BitsPerSample = 16;
  // Each byte is repeated to fill 16 bits, so 255 becomes 65535 and white stays at the maximum.
  EXPECT_EQ(Save(Rgb, P), std::string("P6 2 1 65535\n\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF", 25));
  P.BitsPerSample = 8;
  P.SamplesPerPixel = 1;
  const std::string Grey = Save(Rgb, P);
  ASSERT_EQ(Grey.size(), 13u);
  EXPECT_EQ(Grey.substr(0, 11), "P5 2 1 255\n");
  EXPECT_EQ(static_cast<Byte>(Grey[12]), 255);
  // Byte 11 is the red pixel: its grey level must be well below that of the white one, which shows
  // that brightness is weighed and not just one channel copied.
  EXPECT_LT(static_cast<Byte>(Grey[11]), 128);

  // A 1-bit picture is a bitmap whatever the parameters say; set bits are black in the file.
  TIEBitmap Bits(10, 1, ie1g);
  static_cast<Byte*>(Bits.GetScanline(0))[0] = 0xF0;
  static_cast<Byte*>(Bits.GetScanline(0))[1] = 0xC0;
  // The bits are inverted, as the file uses 1 for black: F0 becomes 0F and C0 becomes 3F, unused
  // bits at the end included.
  EXPECT_EQ(Save(Bits, P), std::string("P4 10 1\n\x0F\x3F", 10));

  P.SamplesPerPixel = 3;
  // One bit asked of a colour picture: it is converted, not copied byte for byte.
  TIOParamsVals OneBit;
  OneBit.BitsPerSample = 1;
  OneBit.SamplesPerPixel = 1;
  const std::string Bits1 = Save(Rgb, OneBit);
  ASSERT_EQ(Bits1.size(), 8u);
  EXPECT_EQ(Bits1.substr(0, 7), "P4 2 1\n");
  EXPECT_EQ(static_cast<Byte>(Bits1[7]) & 0xC0, 0x80);  // red is black (a set bit), white is clear
  TIEBitmap Wide(1, 1, ieRGB48);
  static_cast<TIERGB48Pixel*>(Wide.GetScanline(0))[0] = {0x1234, 0x5678, 0x9ABC};
  // P asks for 8 bits, but a 48-bit picture is still written with 16 bits per sample.
  EXPECT_EQ(Save(Wide, P), std::string("P6 1 1 65535\n\x12\x34\x56\x78\x9A\xBC", 19));
}

// Black and white for a colour picture: a pixel is white when its grey level reaches that of the
// picture's mean colour, both in whole levels rounded down (the row means too), so a pixel a
// little darker than the exact mean can still be white. Grey pixels: the level is the value.
TEST(PnmWrite, BitmapIsWhiteFromTheMeanColoursGreyLevelRoundedDown) {
  struct TMeanCase {
    const char* Name;
    std::vector<std::vector<Byte>> Rows;
    const char* Expected;  // W white, B black, row after row
  };
  // In the third case the rows average 9.5 and 10.5, cut to 9 and 10, whose mean 9.5 is cut to 9
  // again, so even the 9 is white. In the fourth the rows give 10 and 10, the mean is 10, and the
  // 9 is black.
  const TMeanCase Cases[] = {
      {"mean 100 exactly: at it, one above and one below", {{90, 99, 100, 101, 110}}, "BBWWW"},
      {"mean 100.33 rounded down to 100", {{99, 100, 102}}, "BWW"},
      {"row means 9.5 and 10.5 rounded down: mean 9 against an exact 10", {{9, 10}, {10, 11}}, "WWWW"},
      {"row means 10 and 10.5: mean 10", {{9, 11}, {10, 11}}, "BWWW"},
  };
  for (const TMeanCase& C : Cases) {
    const Integer W = static_cast<Integer>(C.Rows[0].size()), H = static_cast<Integer>(C.Rows.size());
    TIEBitmap Picture(W, H, ie24RGB);
    for (Integer Y = 0; Y < H; ++Y)
      for (Integer X = 0; X < W; ++X) {
        const Byte V = C.Rows[Y][X];
        static_cast<TIERGBTriple*>(Picture.GetScanline(Y))[X] = {V, V, V};
      }
    TIOParamsVals P;
    P.BitsPerSample = 1;
    P.SamplesPerPixel = 1;
    const std::string File = Save(Picture, P);
    const std::string Header = "P4 " + std::to_string(W) + " " + std::to_string(H) + "\n";
    ASSERT_EQ(File.substr(0, Header.size()), Header) << C.Name;
    // No row is wider than 8 pixels, so each takes one byte and the data is H bytes long. The
    // decoding below relies on that when it uses Y as the byte index.
    ASSERT_EQ(File.size(), Header.size() + static_cast<std::size_t>(H)) << C.Name;
    std::string Got;
    for (Integer Y = 0; Y < H; ++Y)
      for (Integer X = 0; X < W; ++X)
        Got += (static_cast<Byte>(File[Header.size() + Y]) & (0x80 >> X)) != 0 ? 'B' : 'W';
    EXPECT_EQ(Got, C.Expected) << C.Name;
  }
}

TEST(PnmWrite, NoFittingFormFailsShortWriteAborts) {
  TIEBitmap Grey(1, 1, ie8g);
  TIOParamsVals P;
  P.BitsPerSample = 16;
  P.SamplesPerPixel = 1;
  bool Aborted = false;
  // An 8-bit grey picture asked to be written as 16-bit grey has no matching form. The refusal
  // must come before the header, so the output is empty.
  EXPECT_EQ(Save(Grey, P, &Aborted), "");
  EXPECT_TRUE(Aborted);

  TIEBitmap Rgb(4, 4, ie24RGB);
  P.BitsPerSample = 8;
  P.SamplesPerPixel = 3;
  // The file would need 11 bytes of header and 4 * 4 * 3 = 48 of pixels, so 20 bytes end it early
  // in the raster.
  TLimitedStream Stream(20);
  TTestProgress Progress;
  PnmWriteStream(&Stream, &Rgb, P, Progress.Progress);
  EXPECT_TRUE(Progress.Aborting);
}

// "P6 0 0 255" is refused by the netpbm tools and ImageMagick: an empty picture writes nothing
// and fails, in every form.
TEST(PnmWrite, AnEmptyPictureWritesNothingAndFails) {
  // The pairs ask in turn for a bitmap, a greymap, and a pixmap of 8 and of 16 bits.
  for (const auto& [Bits, Samples] : {std::pair{1, 1}, std::pair{8, 1}, std::pair{8, 3}, std::pair{16, 3}}) {
    TIEBitmap Empty;
    TIOParamsVals P;
    P.BitsPerSample = Bits;
    P.SamplesPerPixel = Samples;
    bool Aborted = false;
    EXPECT_EQ(Save(Empty, P, &Aborted), "") << Bits << " x " << Samples;
    EXPECT_TRUE(Aborted) << Bits << " x " << Samples;
  }
}

TEST(PnmOracle, ImageMagickReadsWhatWeWrite) {
  REQUIRE_TOOLS("convert");
  TIEBitmap Rgb(3, 2, ie24RGB);
  for (Integer Y = 0; Y < 2; ++Y)
    for (Integer X = 0; X < 3; ++X)
      static_cast<TIERGBTriple*>(Rgb.GetScanline(Y))[X] = {Byte(X * 40), Byte(Y * 90), Byte(200)};
  TIOParamsVals P;
  TTempFile File("pic.ppm");
  File.Write(Bytes(Save(Rgb, P)));
  const std::string Out = ShellOutput("convert " + File.Path() + " -depth 8 txt:- 2>/dev/null");
  // Pixel (2, 1) was stored blue first as 80, 90, 200, and ImageMagick lists red first.
  EXPECT_NE(Out.find("2,1: (200,90,80)"), std::string::npos) << Out;
}

TEST(PnmOracle, WeReadWhatImageMagickWrites) {
  REQUIRE_TOOLS("convert");
  // "-compress none" makes ImageMagick write the plain text form and the empty option the raw one,
  // so both readers are covered.
  for (const char* Options : {"-compress none", ""}) {
    TTempFile File("pic.ppm");
    ShellOutput("convert -size 3x2 xc:'rgb(10,20,30)' -depth 8 " + std::string(Options) + " " + File.Path());
    TPnmRead R;
    R.Load(File.Read());
    ASSERT_FALSE(R.P.Aborting) << Options;
    ASSERT_EQ(R.Bitmap.GetWidth(), 3);
    EXPECT_EQ(R.Pixel(2, 1), (TIERGBTriple{30, 20, 10})) << Options;
  }
}

// Each raw form both ways: what we write, netpbm turns into the plain form we expect, and the
// raw file netpbm makes of that plain form reads back as the picture.
TEST(PnmOracle, NetpbmAgreesOnEveryRawForm) {
  REQUIRE_TOOLS(NETPBM_TOOLS);
  // Eleven pixels leave five unused bits in the second byte of a bitmap row, so wrong handling of
  // row ends would show.
  TIEBitmap Rgb(5, 3, ie24RGB), Grey(5, 3, ie24RGB), Bits(11, 3, ie1g);
  TPlainPnm Colour{"P3", 5, 3, 255, {}}, Deep{"P3", 5, 3, 65535, {}}, Grey8{"P2", 5, 3, 255, {}},
      Bitmap{"P1", 11, 3, 1, {}};
  for (Integer Y = 0; Y < 3; ++Y) {
    for (Integer X = 0; X < 5; ++X) {
      // The formulas stay within a byte over the whole picture, for instance L is at most 4 * 60 +
      // 2 * 3 = 246, so the casts lose nothing.
      const Byte R = Byte(X * 50 + Y), G = Byte(Y * 100 + 7), B = Byte(250 - X * 30),
                 L = Byte(X * 60 + Y * 3);
      static_cast<TIERGBTriple*>(Rgb.GetScanline(Y))[X] = {B, G, R};
      static_cast<TIERGBTriple*>(Grey.GetScanline(Y))[X] = {L, L, L};
      Colour.Samples.insert(Colour.Samples.end(), {R, G, B});
      // An 8-bit value v is v * 257 on the 65535 scale, which is what the writer is expected to
      // produce for the 16-bit form.
      Deep.Samples.insert(Deep.Samples.end(), {R * 257, G * 257, B * 257});
      Grey8.Samples.push_back(L);
    }
    Byte* Row = static_cast<Byte*>(Bits.GetScanline(Y));
    Row[0] = static_cast<Byte>(0x96 ^ (Y * 0x11));
    Row[1] = static_cast<Byte>(0xA0 >> Y);
    // The plain form uses 1 for black while a set bit in the picture is white, hence the swap.
    for (Integer X = 0; X < 11; ++X) Bitmap.Samples.push_back((Row[X >> 3] & (0x80 >> (X & 7))) ? 0 : 1);
  }
  const struct {
    TIEBitmap* Picture;
    Integer BitsPerSample, SamplesPerPixel;
    const TPlainPnm* Plain;
  } Cases[] = {{&Rgb, 8, 3, &Colour}, {&Rgb, 16, 3, &Deep}, {&Grey, 8, 1, &Grey8}, {&Bits, 1, 1, &Bitmap}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Plain->Magic + " " + std::to_string(C.Plain->Max));
    TIOParamsVals P;
    P.BitsPerSample = C.BitsPerSample;
    P.SamplesPerPixel = C.SamplesPerPixel;
    const std::string Ours = Save(*C.Picture, P);
    const TPlainPnm Seen = ParsePlainPnm(NetpbmPipe(Bytes(Ours), "pnmtoplainpnm"));
    EXPECT_EQ(Seen.Magic, C.Plain->Magic);
    EXPECT_EQ(Seen.Max, C.Plain->Max);
    EXPECT_EQ(Seen.Samples, C.Plain->Samples);

    const std::vector<Byte> Theirs = NetpbmPipe(C.Plain->Text(), "pnmtopnm");
    ASSERT_GE(Theirs.size(), 2u);
    // The second character is the digit of the magic number, so netpbm and the writer must have
    // picked the same raw form.
    EXPECT_EQ(Theirs[1], Ours[1]);
    TPnmRead R;
    R.Load(Theirs);
    ASSERT_FALSE(R.P.Aborting);
    ASSERT_EQ(R.Bitmap.GetWidth(), C.Picture->GetWidth());
    // The bitmap is compared bit by bit against the plain samples, the others as colours. For the
    // 16-bit file this works because v * 257 reduces to exactly v when it is read at 8 bits.
    for (Integer Y = 0; Y < 3; ++Y)
      for (Integer X = 0; X < C.Picture->GetWidth(); ++X)
        if (C.Picture == &Bits) {
          EXPECT_EQ(R.White(X, Y), Bitmap.Samples[static_cast<size_t>(Y * 11 + X)] == 0) << X << "," << Y;
        } else {
          EXPECT_EQ(R.Pixel(X, Y), C.Picture->GetPixel24(X, Y)) << X << "," << Y;
        }
  }
}

}  // namespace
