// The TIFF reader's own rules over small files built in memory: what a page fills into the
// parameters, the pixel format and alpha it chooses, the pages, sub-directories and tiles it
// picks, and the files it refuses.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TiffBuildSupport.h"
#include "imaging/core/iebitmap.h"
#include "imaging/core/iemask.h"
#include "imaging/io/ieiolibrary.h"
#include "imaging/io/jpegfilt.h"
#include "imaging/io/tiffilt.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/classes/Bitmap.h"
#include "platform/system/Streams.h"

namespace {

// A page of Width x Height 8-bit samples, Samples per pixel, in one uncompressed strip.
TTiffTestPage PlainPage(Integer Width, Integer Height, Integer Samples, Integer Photometric,
                        const std::vector<Byte>& Pixels) {
  // Tags are written by number: 256 and 257 are the size, 277 the samples per pixel, 262 the
  // photometric and 259 = 1 means no compression. The size of Pixels is not checked against the
  // other arguments, which lets tests build pages whose data is too short for what they claim.
  TTiffTestPage Page;
  Page.Long(256, {uint64_t(Width)}).Long(257, {uint64_t(Height)}).Short(277, {uint64_t(Samples)});
  // Tag 258 carries one value per sample, so three samples give {8, 8, 8}. Tests that need another
  // depth rewrite the list through ValuesOf(258).
  TTiffTestTag Bits{258, 3, std::vector<uint64_t>(Samples, 8)};
  Page.Tags.push_back(Bits);
  Page.Short(262, {uint64_t(Photometric)}).Short(259, {1}).Strips({Pixels});
  return Page;
}

// Holds what goes into a read and what comes out of it. A test presets Params or Bitmap, calls Run
// and then looks at the fields. Nothing is reset between runs, so a second Run on the same object
// starts with the picture and parameters the first one left.
struct TRead {
  std::unique_ptr<TIEBitmap> Bitmap = std::make_unique<TIEBitmap>();
  TIOParamsVals Params;
  std::unique_ptr<TIEMask> AlphaMask;
  // Starts at a value no count can have, so a reported 0 is distinct from a count that was never
  // written.
  Integer PageCount = -1;
  bool Aborting = false;

  // Reads from the stream position Lead bytes into a stream whose first bytes are padding.
  TRead& Run(const std::vector<Byte>& File, bool ParamsOnly = false, bool IgnoreAlpha = false,
             bool Thumbnail = false, Integer Lead = 0) {
    // The stream lives only for this call. Writing leaves its position at the end, so it has to be
    // set back to Lead before the reader starts.
    TMemoryStream Stream;
    const std::vector<Byte> Padding(Lead, 0xEE);
    Stream.Write(Padding.data(), Lead);
    Stream.Write(File.data(), static_cast<Integer>(File.size()));
    Stream.SetPosition(Lead);
    TIELocalProgress Local;
    TiffReadStream(Bitmap.get(), &Stream, PageCount, Params, Local.Progress, ParamsOnly, AlphaMask, true,
                   IgnoreAlpha, Thumbnail);
    // Local goes away when the call returns, so its flag is copied out here. It shows the outcome
    // of the latest run only.
    Aborting = Local.Aborting;
    return *this;
  }
};

TEST(TiffRead, ByteOrderIsRequiredAndAnEmptyChainIsNoFailure) {
  std::vector<Byte> File = TTiffTestFile().Build({PlainPage(1, 1, 1, 1, {7})});
  // The first two bytes are the byte order mark, "II" or "MM". "XI" is neither, so the reader
  // cannot tell how to read the numbers that follow.
  File[0] = 'X';
  EXPECT_TRUE(TRead().Run(File).Aborting);

  // A complete little-endian header: the mark, the number 42 and a first directory offset of 0,
  // which means that the chain of pages is empty.
  const std::vector<Byte> Empty = {'I', 'I', 42, 0, 0, 0, 0, 0};
  TRead NoPages;
  NoPages.Run(Empty);
  EXPECT_FALSE(NoPages.Aborting);
  EXPECT_EQ(NoPages.PageCount, 0);
}

TEST(TiffRead, APagePastTheLastLeavesThePictureAndCountsThePages) {
  const TTiffTestPage Page = PlainPage(2, 1, 1, 1, {10, 20});
  TRead R;
  // The picture is given a size that no page in the file has. A width of 5 after the read shows
  // that the 2 pixel wide pages did not replace it.
  R.Bitmap->Allocate(5, 4, ie24RGB);
  // Indexes count from 0, so the three pages answer to 0, 1 and 2. Index 5 still makes the reader
  // walk the whole chain, which is how the count of 3 comes about.
  R.Params.SetImageIndex(5);
  R.Run(TTiffTestFile().Build({Page, Page, Page}));
  EXPECT_FALSE(R.Aborting);
  EXPECT_EQ(R.PageCount, 3);
  EXPECT_EQ(R.Bitmap->GetWidth(), 5);
}

TEST(TiffRead, BothByteOrdersGiveTheSamePictureAndTheOrderIsReported) {
  for (const bool BigEndian : {false, true}) {
    TRead R;
    R.Params.NativePixelFormat = true;
    // The samples are single bytes, so the byte order changes the header and the tags but not the
    // pixel data. Both files must give the same grey values.
    R.Run(TTiffTestFile(BigEndian).Build({PlainPage(3, 2, 1, 1, {1, 2, 3, 4, 5, 6})}));
    ASSERT_FALSE(R.Aborting) << BigEndian;
    ASSERT_EQ(R.Bitmap->GetPixelFormat(), ie8g);
    EXPECT_EQ(R.Bitmap->GetPixel8(2, 1), 6);
    // The parameter is 1 for a little-endian file and 0 for a big-endian one.
    EXPECT_EQ(R.Params.TiffByteOrder, BigEndian ? 0 : 1);
  }
}

TEST(TiffRead, OffsetsCountFromTheStreamPositionAtEntry) {
  TRead R;
  R.Params.NativePixelFormat = true;
  // The file's own offsets know nothing of the 100 padding bytes in front of it. A reader that
  // took them from the start of the stream would land in the padding or on the wrong bytes.
  R.Run(TTiffTestFile().Build({PlainPage(2, 1, 1, 1, {40, 50})}), false, false, false, 100);
  ASSERT_FALSE(R.Aborting);
  EXPECT_EQ(R.Bitmap->GetPixel8(1, 0), 50);
}

TEST(TiffRead, AllRowsPerStripMeansOneStrip) {
  TTiffTestPage Page = PlainPage(2, 3, 1, 1, {1, 2, 3, 4, 5, 6});
  // 4294967295 is 2^32 - 1, the largest value the tag can hold, and must not be used as a real row
  // count in sums that could overflow. Pixel (0, 2) is the sample at 2 * 2 + 0 = 4, which is 5.
  Page.Long(278, {4294967295u});
  TRead R;
  R.Params.NativePixelFormat = true;
  R.Run(TTiffTestFile().Build({Page}));
  ASSERT_FALSE(R.Aborting);
  EXPECT_EQ(R.Bitmap->GetPixel8(0, 2), 5);
}

TEST(TiffRead, TheDpiIsTheRoundedResolutionAndTheExifValueKeepsItsFraction) {
  TTiffTestPage Page = PlainPage(1, 1, 1, 1, {0});
  // Unit 3 is the centimetre: 11811 / 100 = 118.11 dots per cm, times 2.54 is 299.9994 dots per
  // inch. The Dpi parameters round that to 300, and the Exif value keeps it as it is.
  Page.Rational(282, 11811, 100).Rational(283, 11811, 100).Short(296, {3});
  Page.Rational(286, 5, 2).Rational(287, 3, 1);  // 2.5 cm and 3 cm
  TRead R;
  R.Run(TTiffTestFile().Build({Page}), true);
  EXPECT_EQ(R.Params.DpiX, 300);
  EXPECT_EQ(R.Params.DpiY, 300);
  EXPECT_NEAR(R.Params.ExifXResolution, 299.9994, 1e-9);
  EXPECT_EQ(R.Params.TiffXPos, 6);  // 6.35 inches
  EXPECT_EQ(R.Params.TiffYPos, 8);  // 7.62 inches
}

TEST(TiffRead, TheDescriptiveTagsReachTheParameters) {
  TTiffTestPage Page = PlainPage(1, 1, 1, 1, {0});
  // Tag 297 holds a pair, the page's number and the total its writer claims. The 7 ends up in
  // TiffPageCount, while ImageCount comes from the directories really present, here 1.
  Page.Ascii(269, "Document").Ascii(270, "A picture").Ascii(285, "Front").Short(297, {2, 7}).Short(274, {6});
  Page.Short(266, {9});  // not a fill order: the default
  TRead R;
  R.Run(TTiffTestFile().Build({Page}), true);
  EXPECT_EQ(R.Params.TiffDocumentName, "Document");
  EXPECT_EQ(R.Params.TiffImageDescription, "A picture");
  EXPECT_EQ(R.Params.TiffPageName, "Front");
  EXPECT_EQ(R.Params.TiffPageNumber, 2);
  EXPECT_EQ(R.Params.TiffPageCount, 7);
  EXPECT_EQ(R.Params.TiffOrientation, 6);
  // The one tag 274 fills both orientation parameters.
  EXPECT_EQ(R.Params.ExifOrientation, 6);
  EXPECT_EQ(R.Params.TiffFillOrder, 1);
  EXPECT_EQ(R.Params.ImageCount, 1);
}

TEST(TiffRead, TheExifAndGpsDirectoriesReachTheParameters) {
  TTiffTestPage Exif, Gps;
  Exif.Rational(33434, 1, 250);
  Gps.Ascii(1, "N").Ascii(21, "E");
  TTiffTestPage Page = PlainPage(1, 1, 1, 1, {0});
  // Tags 34665 and 34853 hold the offsets of the Exif and GPS directories, so these values arrive
  // only if the reader follows the links in either byte order.
  Page.Linked(34665, Exif).Linked(34853, Gps);
  for (const bool BigEndian : {false, true}) {
    TRead R;
    R.Run(TTiffTestFile(BigEndian).Build({Page}), true);
    EXPECT_TRUE(R.Params.ExifPresent);
    EXPECT_DOUBLE_EQ(R.Params.ExifExposureTime, 0.004);
    EXPECT_TRUE(R.Params.HasExifTag(33434));
    // The closing zero of the text tag is kept in the parameter. The length is passed to
    // std::string because building it from the literal alone would stop at that zero and give one
    // character.
    EXPECT_EQ(R.Params.GpsLatitudeRef, std::string("N\0", 2));
    EXPECT_EQ(R.Params.GpsDestLongitudeRef, std::string("E\0", 2));
  }
  // The same kind of page without a linked Exif directory must leave ExifPresent false.
  TRead Plain;
  Plain.Run(TTiffTestFile().Build({PlainPage(1, 1, 1, 1, {0})}), true);
  EXPECT_FALSE(Plain.Params.ExifPresent);
}

TEST(TiffRead, CompressionAndPhotometricBecomeLibraryCodes) {
  struct TCase {
    uint64_t Compression, T4Options;
    Integer Expected;
  };
  // The codes are not the file's own numbers. Compression 3 splits in two by the lowest bit of tag
  // 292: 0 gives code 2 and 1 gives code 3. The two numbers used for deflate, 32946 and 8, keep
  // separate codes 9 and 10, and the unknown 99 becomes 11.
  const TCase Compressions[] = {{1, 0, 0}, {2, 0, 1},     {3, 0, 2},     {3, 1, 3},  {4, 0, 4},  {6, 0, 6},
                                {7, 0, 7}, {32773, 0, 8}, {32946, 0, 9}, {8, 0, 10}, {99, 0, 11}};
  for (const TCase& C : Compressions) {
    TTiffTestPage Page = PlainPage(1, 1, 1, 1, {0});
    Page.ValuesOf(259) = {C.Compression};
    Page.Long(292, {C.T4Options});
    TRead R;
    R.Run(TTiffTestFile().Build({Page}), true);
    EXPECT_EQ(R.Params.TiffCompression, C.Expected) << C.Compression;
  }
  // Most values map to themselves, but 8 becomes 7 and 9 gives 2.
  const std::pair<uint64_t, Integer> Photometrics[] = {{0, 0}, {3, 3}, {6, 6}, {8, 7}, {9, 2}};
  for (const auto& [Photometric, Expected] : Photometrics) {
    TRead R;
    // The preset differs from the codes expected for 0, 3, 6 and 8, so those checks pass only if
    // the read stored a value. For 9 the expected result equals the preset.
    R.Params.TiffPhotometric = 2;
    R.Run(TTiffTestFile().Build({PlainPage(1, 1, 1, Integer(Photometric), {0})}), true);
    EXPECT_EQ(R.Params.TiffPhotometric, Expected) << Photometric;
  }
}

TEST(TiffRead, ABilevelRgbPageIsWhiteIsZero) {
  TTiffTestPage Page = PlainPage(8, 1, 1, 2, {0xF0});
  // One sample of one bit cannot be an RGB colour, although the photometric given above is 2.
  Page.ValuesOf(258) = {1};
  TRead R;
  R.Run(TTiffTestFile().Build({Page}));
  ASSERT_FALSE(R.Aborting);
  ASSERT_EQ(R.Bitmap->GetPixelFormat(), ie1g);
  // Read as WhiteIsZero, the stored bits are inverted, 1111 0000 becoming 0000 1111. The reported
  // photometric changes from 2 to 0 to match.
  EXPECT_EQ(static_cast<Byte*>(R.Bitmap->GetScanline(0))[0], 0x0F);
  EXPECT_EQ(R.Params.TiffPhotometric, 0);
}

TEST(TiffRead, BitsPerSampleMustAgree) {
  TTiffTestPage Same = PlainPage(1, 1, 4, 2, {1, 2, 3, 4});
  EXPECT_FALSE(TRead().Run(TTiffTestFile().Build({Same})).Aborting);
  // Samples of 8, 8 and 16 bits take 1 + 1 + 2 = 4 bytes, which is just what the page holds. The
  // refusal is therefore about the differing depths and not about missing data.
  TTiffTestPage Mixed = PlainPage(1, 1, 3, 2, {1, 2, 3, 4});
  Mixed.ValuesOf(258) = {8, 8, 16};
  TRead R;
  R.Run(TTiffTestFile().Build({Mixed}));
  EXPECT_TRUE(R.Aborting);
  EXPECT_TRUE(R.Bitmap->IsEmpty());
}

TEST(TiffRead, AFourthRgbSampleIsAlphaUnlessIgnored) {
  // No tag says what the fourth sample means, yet it is taken as alpha. The two pixels are (10,
  // 20, 30) with alpha 0 and (40, 50, 60) with alpha 200.
  const std::vector<Byte> File =
      TTiffTestFile().Build({PlainPage(2, 1, 4, 2, {10, 20, 30, 0, 40, 50, 60, 200})});
  TRead R;
  R.Run(File);
  ASSERT_FALSE(R.Aborting);
  ASSERT_TRUE(R.AlphaMask);
  EXPECT_EQ(R.AlphaMask->GetPixel(0, 0), 0);
  EXPECT_EQ(R.AlphaMask->GetPixel(1, 0), 200);
  EXPECT_EQ(R.Bitmap->GetPixel24(1, 0).rgbtRed, 40);

  TRead Ignored;
  // With alpha ignored no mask is created at all, and the colours stay as stored.
  Ignored.Run(File, false, true);
  ASSERT_FALSE(Ignored.Aborting);
  EXPECT_FALSE(Ignored.AlphaMask);
  EXPECT_EQ(Ignored.Bitmap->GetPixel24(1, 0).rgbtBlue, 60);
}

TEST(TiffRead, NativeFormatsFollowTheSampleLayout) {
  struct TCase {
    Integer Samples, Bits, Photometric;
    TIEPixelFormat Native;
  };
  // Native does not mean that every layout is kept. Three 16-bit RGB samples stay at 48 bits, but
  // a fourth sample brings the page down to 24 bits. CMYK of 16 bits is stored in the same ieCMYK
  // format as 8 bits, and 4-bit grey is widened to 24-bit colour.
  const TCase Cases[] = {
      {3, 16, 2, ieRGB48}, {4, 16, 2, ie24RGB}, {1, 16, 1, ie16g},  {1, 8, 0, ie8g},
      {4, 8, 5, ieCMYK},   {4, 16, 5, ieCMYK},  {3, 8, 2, ie24RGB}, {1, 4, 1, ie24RGB},
  };
  for (const TCase& C : Cases) {
    // Two bytes per sample are enough for the deepest case, 16 bits. The shallower cases leave the
    // rest of the strip unused.
    TTiffTestPage Page = PlainPage(1, 1, C.Samples, C.Photometric, std::vector<Byte>(C.Samples * 2, 0));
    Page.ValuesOf(258).assign(C.Samples, C.Bits);
    TRead R;
    R.Params.NativePixelFormat = true;
    R.Run(TTiffTestFile().Build({Page}));
    ASSERT_FALSE(R.Aborting);
    EXPECT_EQ(R.Bitmap->GetPixelFormat(), C.Native) << C.Samples << " x " << C.Bits << ", " << C.Photometric;
  }
}

TEST(TiffRead, TheSubDirectoryReplacesThePage) {
  TTiffTestPage Page = PlainPage(2, 1, 1, 1, {1, 2});
  Page.SubPages({PlainPage(3, 1, 1, 1, {7, 8, 9})});
  TRead R;
  R.Params.NativePixelFormat = true;
  // Index 0 is the first sub-directory. The page is 2 pixels wide and the sub-directory 3, so the
  // width tells which of the two was decoded.
  R.Params.TiffSubIndex = 0;
  R.Run(TTiffTestFile().Build({Page}));
  ASSERT_FALSE(R.Aborting);
  ASSERT_EQ(R.Bitmap->GetWidth(), 3);
  EXPECT_EQ(R.Bitmap->GetPixel8(2, 0), 9);
}

TEST(TiffRead, OneTileIsReadAsAPictureOfItsOwn) {
  // 4 x 2 picture in two 2 x 2 tiles.
  TTiffTestPage Page;
  // Tags 322 and 323 give the tile size. At 2 x 2 the picture has two tiles side by side.
  Page.Long(256, {4}).Long(257, {2}).Short(258, {8}).Short(262, {1}).Long(322, {2}).Long(323, {2});
  Page.Strips({{1, 2, 3, 4}, {5, 6, 7, 8}});
  // Strips writes its offsets and byte counts as tags 273 and 279. Renaming them to 324 and 325
  // turns the same two blocks of data into tiles.
  for (TTiffTestTag& T : Page.Tags) T.Tag = T.Tag == 273 ? 324 : T.Tag == 279 ? 325 : T.Tag;
  TRead R;
  R.Params.NativePixelFormat = true;
  // Tile 1 is the right one, holding 5, 6, 7 and 8. It comes back as a 2 x 2 picture whose own
  // corner (0, 0) is the 5.
  R.Params.TiffTileIndex = 1;
  R.Run(TTiffTestFile().Build({Page}));
  ASSERT_FALSE(R.Aborting);
  ASSERT_EQ(R.Bitmap->GetWidth(), 2);
  ASSERT_EQ(R.Bitmap->GetHeight(), 2);
  EXPECT_EQ(R.Bitmap->GetPixel8(0, 0), 5);
  EXPECT_EQ(R.Bitmap->GetPixel8(1, 1), 8);
}

TEST(TiffRead, ATileIndexOnAPageWithoutTilesReadsThePage) {
  TRead R;
  R.Params.NativePixelFormat = true;
  // Even index 0, which would be a valid tile, must not cut anything off here: the full 3 x 2
  // picture is expected.
  R.Params.TiffTileIndex = 0;
  R.Run(TTiffTestFile().Build({PlainPage(3, 2, 1, 1, {1, 2, 3, 4, 5, 6})}));
  ASSERT_FALSE(R.Aborting);
  EXPECT_EQ(R.Bitmap->GetWidth(), 3);
  EXPECT_EQ(R.Bitmap->GetPixel8(2, 1), 6);
}

TEST(TiffRead, TheOrientationTurnsThePictureAndItsAlphaTogether) {
  TTiffTestPage Page = PlainPage(2, 1, 4, 2, {10, 20, 30, 0, 40, 50, 60, 200});
  // Orientation 6 swaps width and height, so the 2 x 1 page becomes 1 x 2. The mask must change
  // size with the picture or its rows would no longer belong to the same pixels.
  Page.Short(274, {6});
  TRead R;
  R.Params.TiffApplyOrientation = true;
  R.Run(TTiffTestFile().Build({Page}));
  ASSERT_FALSE(R.Aborting);
  ASSERT_EQ(R.Bitmap->GetWidth(), 1);
  ASSERT_EQ(R.Bitmap->GetHeight(), 2);
  ASSERT_TRUE(R.AlphaMask);
  ASSERT_EQ(R.AlphaMask->GetWidth(), 1);
  ASSERT_EQ(R.AlphaMask->GetHeight(), 2);
  // The first stored pixel is the top right one of an upright picture turned a quarter to the left.
  const Integer FirstRow = R.Bitmap->GetPixel24(0, 0).rgbtRed == 10 ? 0 : 1;
  // The row holding red 10 must hold alpha 0, and the other row alpha 200. The check ties the
  // alpha to its colour without depending on which way the picture was turned.
  EXPECT_EQ(R.AlphaMask->GetPixel(0, FirstRow), 0);
  EXPECT_EQ(R.AlphaMask->GetPixel(0, 1 - FirstRow), 200);
  // The alpha is handed over in the separate mask and is not also attached to the picture.
  EXPECT_FALSE(R.Bitmap->HasAlphaChannel());
}

TEST(TiffRead, RefusedPagesKeepTheParametersReadSoFar) {
  TRead ZeroWidth;
  // The width of 0 refuses the page, but its height has already reached the parameters by then.
  ZeroWidth.Run(TTiffTestFile().Build({PlainPage(0, 4, 1, 1, {})}));
  EXPECT_TRUE(ZeroWidth.Aborting);
  EXPECT_EQ(ZeroWidth.Params.Height, 4);

  // A picture the data could never hold is refused before it is allocated.
  TRead Huge;
  // The tags claim 60000 x 60000 x 3 = 10.8 billion bytes, while the strip holds three.
  Huge.Run(TTiffTestFile().Build({PlainPage(60000, 60000, 3, 2, {1, 2, 3})}));
  EXPECT_TRUE(Huge.Aborting);
  EXPECT_TRUE(Huge.Bitmap->IsEmpty());
  EXPECT_EQ(Huge.Params.Width, 60000);

  // Fax rows may be a bit each, but not rows wider than any fax.
  TTiffTestPage Fax = PlainPage(60000, 1000, 1, 0, std::vector<Byte>(64, 0));
  // With one bit per sample and compression 4 the unpacked picture would take 60000 / 8 * 1000 =
  // 7.5 million bytes, from a strip of 64.
  Fax.ValuesOf(258) = {1};
  Fax.ValuesOf(259) = {4};
  TRead WideFax;
  WideFax.Run(TTiffTestFile().Build({Fax}));
  EXPECT_TRUE(WideFax.Aborting);
  EXPECT_TRUE(WideFax.Bitmap->IsEmpty());

  // Pages without samples, or with samples no TIFF has, hold no pixels to decode.
  for (const auto& [Samples, Bits] : {std::pair<uint64_t, uint64_t>{0, 8}, {1, 0}, {1, 65}}) {
    // Four bytes are what a 2 x 2 page of one 8-bit sample needs, so the strip is not what makes
    // these pages fail. The counts overwritten below are.
    TTiffTestPage Page = PlainPage(2, 2, 1, 1, {1, 2, 3, 4});
    Page.ValuesOf(277) = {Samples};
    Page.ValuesOf(258) = {Bits};
    Page.Short(284, {2});
    TRead Broken;
    Broken.Run(TTiffTestFile().Build({Page}));
    EXPECT_TRUE(Broken.Aborting) << Samples << " x " << Bits;
    EXPECT_TRUE(Broken.Bitmap->IsEmpty());
  }

  // Many wide samples per pixel count, not just the pixels.
  TTiffTestPage WideSamples = PlainPage(200, 4, 1, 1, std::vector<Byte>(100));
  // 200 x 4 pixels are 800, and the strip's 100 bytes are 800 bits, one for each pixel. Counting
  // samples as well, the page needs 800 * 1000 * 2 = 1.6 million bytes, so a limit that looked at
  // pixels alone would let it through.
  WideSamples.ValuesOf(277) = {1000};
  WideSamples.ValuesOf(258) = {16};
  TRead Samples;
  Samples.Run(TTiffTestFile().Build({WideSamples}));
  EXPECT_TRUE(Samples.Aborting);
  EXPECT_TRUE(Samples.Bitmap->IsEmpty());

  TTiffTestPage NoStrips = PlainPage(1, 1, 1, 1, {0});
  // Without tags 273 and 279 nothing says where the pixel data lies.
  NoStrips.Remove(273);
  NoStrips.Remove(279);
  EXPECT_TRUE(TRead().Run(TTiffTestFile().Build({NoStrips})).Aborting);

  TRead Thumbnail;
  // The strip holds all 401 samples, so this page fails on its size as a thumbnail and not on its
  // data.
  Thumbnail.Run(TTiffTestFile().Build({PlainPage(401, 1, 1, 1, std::vector<Byte>(401))}), false, true, true);
  EXPECT_TRUE(Thumbnail.Aborting);
}

// A palette page's colours are 3 x 2^bits values; one without all of them (short by its count, by
// data the file does not hold, or absent) would load in black: it is refused, in both pixel
// format modes.
TEST(TiffRead, APalettePageWithoutAllItsColoursIsRefused) {
  // Values is the number of entries written to the colour map. The samples are 8 bits deep, so a
  // whole map has 3 * 256 = 768.
  const auto PalettePage = [](size_t Values) {
    TTiffTestPage Page = PlainPage(4, 1, 1, 3, {0, 1, 2, 255});
    TTiffTestTag Map{320, 3, std::vector<uint64_t>(Values, 0)};
    // The map stores all reds, then all greens, then all blues. I % 256 starts again in each
    // block, which makes every colour a grey. Times 257 stretches a byte to 16 bits: 1 becomes
    // 0x0101 and 255 becomes 0xFFFF.
    for (size_t I = 0; I < Values; ++I) Map.Values[I] = (I % 256) * 257;
    // Zero values leave the tag out, which gives the case of a page with no map.
    if (Values > 0) Page.Tags.push_back(Map);
    return Page;
  };
  // The map's values moved past the end of the file.
  std::vector<Byte> Beyond = TTiffTestFile().Build({PalettePage(768)});
  // Bytes 4 to 7 of the header hold the first directory's offset, lowest byte first as the file is
  // little-endian.
  const size_t Ifd = Beyond[4] | Beyond[5] << 8 | Beyond[6] << 16 | size_t(Beyond[7]) << 24;
  // A directory starts with a two-byte count followed by entries of 12 bytes, whose last four hold
  // the offset of the values. Setting the second of those four to 0x7F makes the offset at least
  // 0x7F00 = 32512, far beyond this small file.
  for (size_t E = Ifd + 2; E + 12 <= Beyond.size(); E += 12)
    if (Beyond[E] == 320 % 256 && Beyond[E + 1] == 320 / 256) Beyond[E + 9] = 0x7F;
  // 768 entries are the complete map and 767 miss the last blue. 48 is 3 * 16, right for 4-bit
  // samples but not for the 8-bit ones used here.
  const struct {
    const char* What;
    std::vector<Byte> File;
    bool Refused;
  } Cases[] = {
      {"whole map", TTiffTestFile().Build({PalettePage(768)}), false},
      {"one value short", TTiffTestFile().Build({PalettePage(767)}), true},
      {"the map of 4-bit samples", TTiffTestFile().Build({PalettePage(48)}), true},
      {"values past the end of the file", Beyond, true},
      {"no map", TTiffTestFile().Build({PalettePage(0)}), true},
  };
  for (const auto& C : Cases)
    for (const bool Native : {false, true}) {
      SCOPED_TRACE(std::string(C.What) + (Native ? ", native" : ""));
      TRead R;
      R.Params.NativePixelFormat = Native;
      R.Run(C.File);
      EXPECT_EQ(R.Aborting, C.Refused);
      if (C.Refused) {
        EXPECT_TRUE(R.Bitmap->IsEmpty());
        // A refused page has no picture, so the size and colour checks below do not apply to it.
        continue;
      }
      ASSERT_EQ(R.Bitmap->GetWidth(), 4);
      if (Native) continue;
      // Entry I is grey I: the samples come out as their own grey values.
      EXPECT_EQ(R.Bitmap->GetPixel24(1, 0), (TIERGBTriple{1, 1, 1}));
      EXPECT_EQ(R.Bitmap->GetPixel24(3, 0), (TIERGBTriple{255, 255, 255}));
    }
}

// A page refused for whatever reason, before or after the picture was allocated, leaves no
// picture: not the one the bitmap held before, nor the platform bitmap it lives in at its old
// size. A parameters-only read leaves the picture alone.
TEST(TiffRead, ARefusedPageLeavesNoPictureWhateverRefusedIt) {
  // 3 x 2 pixels of three samples are the 18 bytes given. This page loads, so each case below
  // starts with a picture that the refusal has to clear.
  const std::vector<Byte> Good = TTiffTestFile().Build({PlainPage(3, 2, 3, 2, std::vector<Byte>(18, 40))});
  std::vector<Byte> NotTiff = Good;
  NotTiff[0] = 'X';
  TTiffTestPage MixedBits = PlainPage(1, 1, 3, 2, {1, 2, 3});
  MixedBits.ValuesOf(258) = {8, 8, 16};
  TTiffTestPage NoColours = PlainPage(4, 1, 1, 3, {0, 1, 2, 3});
  TTiffTestPage NoSamples = PlainPage(2, 2, 1, 1, {1, 2, 3, 4});
  NoSamples.ValuesOf(277) = {0};
  TTiffTestPage PastTheEnd = PlainPage(2, 2, 1, 1, {1, 2, 3, 4});
  PastTheEnd.Remove(273);
  // An offset of 1 << 20 = 1048576 lies far past the end of this file, while the byte count in tag
  // 279 stays as it was.
  PastTheEnd.Long(273, {1 << 20});
  // Old-style JPEG: a stream past the file's end, and strips that decode to nothing.
  TTiffTestPage JpegPastTheEnd = PlainPage(8, 8, 3, 6, {});
  JpegPastTheEnd.ValuesOf(259) = {6};
  // Tag 513 is the offset of the JPEG stream in old-style files. The strip byte counts are dropped
  // as well.
  JpegPastTheEnd.Long(513, {1 << 20});
  JpegPastTheEnd.Remove(279);
  TTiffTestPage JpegStrips = PlainPage(8, 8, 3, 6, {1, 2, 3, 4});
  // The four bytes 1, 2, 3, 4 do not begin with the JPEG start marker FF D8, so there are no rows
  // to get from them.
  JpegStrips.ValuesOf(259) = {6};
  // A row whose bits pass 64 bits: 838,950,976 pixels of 1,527,083,731 samples of 8 bits.
  TTiffTestPage WideRow = PlainPage(1, 1, 1, 1, {0});
  WideRow.ValuesOf(256) = {838950976};
  // PlainPage writes tag 277 as a 16-bit value, which ends at 65535, so the tag is replaced by a
  // 32-bit one. The row then comes to about 1.02e19 bits, above the signed 64-bit maximum of about
  // 9.22e18.
  WideRow.Remove(277);
  WideRow.Long(277, {1527083731});
  TTiffTestPage PlanarTiles = PlainPage(16, 16, 3, 2, std::vector<Byte>(256, 1));
  // With tag 284 set to 2 each colour has its own tiles. A 16 x 16 page would need three tiles of
  // 256 bytes, and the data holds one.
  PlanarTiles.Short(284, {2}).Long(322, {16}).Long(323, {16});
  for (TTiffTestTag& T : PlanarTiles.Tags) T.Tag = T.Tag == 273 ? 324 : T.Tag == 279 ? 325 : T.Tag;
  const struct {
    const char* What;
    std::vector<Byte> File;
    bool Thumbnail;
  } Cases[] = {
      {"not a TIFF", NotTiff, false},
      {"bits per sample that differ", TTiffTestFile().Build({MixedBits}), false},
      {"zero width", TTiffTestFile().Build({PlainPage(0, 4, 1, 1, {})}), false},
      {"a palette without its colours", TTiffTestFile().Build({NoColours}), false},
      {"no samples", TTiffTestFile().Build({NoSamples}), false},
      {"a picture the data cannot hold", TTiffTestFile().Build({PlainPage(60000, 60000, 3, 2, {1, 2, 3})}),
       false},
      {"a row of more bits than 64 bits count", TTiffTestFile().Build({WideRow}), false},
      {"a thumbnail too large", TTiffTestFile().Build({PlainPage(401, 1, 1, 1, std::vector<Byte>(401))}),
       true},
      {"a strip past the file's end", TTiffTestFile().Build({PastTheEnd}), false},
      {"old-style JPEG past the file's end", TTiffTestFile().Build({JpegPastTheEnd}), false},
      {"old-style JPEG strips of no rows", TTiffTestFile().Build({JpegStrips}), false},
      {"planar tiles without their other planes", TTiffTestFile().Build({PlanarTiles}), false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    for (const bool InPlatformBitmap : {false, true}) {
      SCOPED_TRACE(InPlatformBitmap ? "in a platform bitmap" : "in memory");
      // Declared before R so that it is destroyed after it, because R.Bitmap may be using this
      // platform bitmap until then.
      TBitmap Platform;
      TRead R;
      if (InPlatformBitmap) R.Bitmap->EncapsulateTBitmap(&Platform, true);
      // The good page must load under the same flags as the case, or an empty picture afterwards
      // would prove nothing.
      R.Run(Good, false, C.Thumbnail, C.Thumbnail);
      ASSERT_FALSE(R.Aborting);
      ASSERT_EQ(R.Bitmap->GetWidth(), 3);
      R.Run(C.File, false, C.Thumbnail, C.Thumbnail);
      EXPECT_TRUE(R.Aborting);
      EXPECT_TRUE(R.Bitmap->IsEmpty());
      if (InPlatformBitmap) {
        // Emptying the wrapper is not enough: the platform bitmap underneath must also drop to 0 x
        // 0.
        EXPECT_EQ(Platform.GetWidth(), 0);
        EXPECT_EQ(Platform.GetHeight(), 0);
      }
      // The parameters of a refused page, read alone, do not touch the picture.
      R.Run(Good);
      // The third kind of read asks for parameters alone. The page is the refused one, yet the
      // width of 3 from the good page must remain.
      R.Run(C.File, true);
      EXPECT_EQ(R.Bitmap->GetWidth(), 3);
    }
  }
}

TEST(TiffRead, AThumbnailWithoutSizeIsStillDecoded) {
  // Old-style JPEG thumbnails often carry no size of their own.
  TIEBitmap Picture;
  Picture.Allocate(8, 8, ie24RGB);
  Picture.Fill(0x204060);
  TMemoryStream Jpeg;
  TIOParamsVals JpegParams;
  TIELocalProgress Written;
  JpegWriteStream(&Jpeg, &Picture, JpegParams, Written.Progress);
  const auto* Bytes = static_cast<const Byte*>(Jpeg.GetMemory());
  TTiffTestPage Page;
  // This page has no size, depth or photometric tags. What the picture looks like can come only
  // from the JPEG stream itself.
  Page.Short(259, {6}).Strips({{Bytes, Bytes + Jpeg.GetSize()}});
  Page.Remove(279);
  const std::vector<Byte> File = TTiffTestFile().Build({Page});

  TRead Thumbnail;
  Thumbnail.Run(File, false, true, true);
  ASSERT_FALSE(Thumbnail.Aborting);
  EXPECT_EQ(Thumbnail.Bitmap->GetWidth(), 8);
  // JPEG is lossy, so the colour is compared with the source picture within 3 levels.
  EXPECT_NEAR(Thumbnail.Bitmap->GetPixel24(3, 3).rgbtRed, Picture.GetPixel24(3, 3).rgbtRed, 3);
  // The same file read as an ordinary page is refused, as the missing size is tolerated for
  // thumbnails only.
  EXPECT_TRUE(TRead().Run(File).Aborting);
}

TEST(TiffRead, LzwWithoutACodecFails) {
  TTiffTestPage Page = PlainPage(1, 1, 1, 1, {0});
  Page.ValuesOf(259) = {5};
  // The codec hook is a global shared with other tests, so it is saved here and put back right
  // after the read.
  const TTiffLzwDecompressProc Library = IETiffLzwDecompressProc;
  IETiffLzwDecompressProc = nullptr;
  TRead R;
  // Both the hook in the parameters and the global one are cleared, so that no LZW decoder can be
  // found in either place.
  R.Params.TiffLzwDecompressProc = nullptr;
  // Even a read of the parameters alone fails without the codec, though the compression code 5 has
  // been stored by then.
  R.Run(TTiffTestFile().Build({Page}), true);
  IETiffLzwDecompressProc = Library;
  EXPECT_TRUE(R.Aborting);
  EXPECT_EQ(R.Params.TiffCompression, 5);
}

TEST(TiffRead, ParametersOnlyNeedNoPicture) {
  TIOParamsVals Params;
  TMemoryStream Stream;
  const std::vector<Byte> File = TTiffTestFile().Build({PlainPage(3, 2, 3, 2, std::vector<Byte>(18))});
  Stream.Write(File.data(), static_cast<Integer>(File.size()));
  // The write leaves the position at the end of the stream, and the reader starts wherever the
  // position is.
  Stream.SetPosition(0);
  TIELocalProgress Local;
  Integer PageCount = 0;
  std::unique_ptr<TIEMask> Mask;
  // A null bitmap is allowed here because the parameters-only flag is set.
  TiffReadStream(nullptr, &Stream, PageCount, Params, Local.Progress, true, Mask, true, true, false);
  EXPECT_FALSE(Local.Aborting);
  EXPECT_EQ(Params.Width, 3);
  EXPECT_EQ(Params.FileHeight, 2);
  EXPECT_EQ(Params.SamplesPerPixel, 3);
  EXPECT_EQ(Params.BitsPerSample, 8);
}

}  // namespace
