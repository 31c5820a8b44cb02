// JPEG strips and tiles, and fax strips and tiles, as libtiff's tools lay them out: each file is
// made at test time by tiffcp from an uncompressed page, and must load complete and equal, pixel
// for pixel, to what ImageMagick (through libtiff) decodes from it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TiffBuildSupport.h"
#include "imaging/core/iebitmap.h"
#include "imaging/core/iemask.h"
#include "imaging/io/ieiolibrary.h"
#include "imaging/io/tifccitt.h"
#include "imaging/io/tiffilt.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Exceptions.h"
#include "tests/imaging/formats/FormatsTestSupport.h"
#include "tests/support/MissingParts.h"

namespace {

enum class TSource { Rgb, Grey, Bilevel };

// An uncompressed page of Width x Height in one strip: smooth colours with some detail for JPEG,
// runs of both colours and single pixels for fax.
std::vector<Byte> SourcePage(TSource Kind, Integer Width, Integer Height) {
  const Integer Samples = Kind == TSource::Rgb ? 3 : 1;
  const Integer Bits = Kind == TSource::Bilevel ? 1 : 8;
  std::vector<Byte> Pixels;
  if (Kind == TSource::Bilevel) {
    const Integer RowBytes = (Width + 7) / 8;
    Pixels.assign(static_cast<size_t>(RowBytes) * Height, 0);
    for (Integer Y = 0; Y < Height; ++Y)
      for (Integer X = 0; X < Width; ++X)
        if ((X / 5 + Y / 3) % 3 == 0 || (X * 7 + Y * 3) % 11 == 0)
          Pixels[static_cast<size_t>(Y) * RowBytes + X / 8] |= Byte(0x80 >> (X % 8));
  } else {
    for (Integer Y = 0; Y < Height; ++Y)
      for (Integer X = 0; X < Width; ++X)
        for (Integer S = 0; S < Samples; ++S)
          Pixels.push_back(static_cast<Byte>(X * 255 / Width * (S != 1) + Y * 200 / Height * (S != 0) +
                                             ((X * 3 + Y * 5 + S) % 7) * 6));
  }
  TTiffTestPage Page;
  Page.Long(256, {uint64_t(Width)}).Long(257, {uint64_t(Height)}).Short(277, {uint64_t(Samples)});
  Page.Tags.push_back({258, 3, std::vector<uint64_t>(Samples, Bits)});
  // Bilevel as fax pages are: white is zero.
  Page.Short(262, {uint64_t(Kind == TSource::Rgb ? 2 : Kind == TSource::Grey ? 1 : 0)});
  Page.Short(259, {1}).Short(278, {uint64_t(Height)}).Strips({Pixels});
  return TTiffTestFile().Build({Page});
}

struct TLoaded {
  std::vector<Byte> Rgb;
  bool Aborting = false;
  bool Partial = false;
};

TLoaded LoadRgb(const std::vector<Byte>& File) {
  TMemoryStream Stream;
  LoadBytes(Stream, File);
  TIEBitmap Bitmap;
  TIOParamsVals Params;
  TTestProgress Local;
  std::unique_ptr<TIEMask> Alpha;
  Integer Pages = 0;
  TiffReadStream(&Bitmap, &Stream, Pages, Params, Local.Progress, false, Alpha, false, false, false);
  TLoaded L{{}, Local.Aborting, Local.Partial};
  for (Integer Y = 0; Y < Bitmap.GetHeight(); ++Y)
    for (Integer X = 0; X < Bitmap.GetWidth(); ++X) {
      const TIERGBTriple C = Bitmap.GetPixelRGB(X, Y);
      L.Rgb.insert(L.Rgb.end(), {C.rgbtRed, C.rgbtGreen, C.rgbtBlue});
    }
  return L;
}

struct TLayoutCase {
  TSource Kind;
  Integer Width, Height;
  const char* Options;  // tiffcp's
};

void ExpectLoadsAsLibtiff(const TLayoutCase& C) {
  const std::string Name =
      std::string(C.Options) + " " + std::to_string(C.Width) + "x" + std::to_string(C.Height);
  SCOPED_TRACE(Name);
  TTempFile Source("source.tif"), Laid("laid.tif");
  Source.Write(SourcePage(C.Kind, C.Width, C.Height));
  const std::string Said = ShellOutput("tiffcp " + std::string(C.Options) + " '" + Source.Path() + "' '" +
                                       Laid.Path() + "' 2>&1 && echo laid");
  // tiffcp reports some refusals (a strip height JPEG cannot take) and still ends well.
  ASSERT_TRUE(Said.find("laid") != std::string::npos && Said.find("rror") == std::string::npos) << Said;
  const std::string Theirs = ShellOutput("convert '" + Laid.Path() + "' -depth 8 rgb:- 2>/dev/null");
  ASSERT_EQ(Theirs.size(), static_cast<size_t>(C.Width) * C.Height * 3);
  const TLoaded Ours = LoadRgb(Laid.Read());
  EXPECT_FALSE(Ours.Aborting);
  EXPECT_FALSE(Ours.Partial);
  ASSERT_EQ(Ours.Rgb.size(), Theirs.size());
  size_t Differing = 0, First = 0;
  for (size_t I = Ours.Rgb.size(); I-- > 0;)
    if (Ours.Rgb[I] != static_cast<Byte>(Theirs[I])) ++Differing, First = I;
  EXPECT_EQ(Differing, 0u) << "first at pixel " << First / 3;
}

class TiffLibtiffLayouts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    IOLibraryInitialize();
    CCITTInitialize();
  }
  static void TearDownTestSuite() {
    CCITTFinalize();
    IOLibraryFinalize();
  }
  void SetUp() override { REQUIRE_TOOLS("tiffcp", "convert"); }
};

// Sizes off the MCU in both directions, last strips and edge tiles cut by the page, YCbCr
// subsampled (tiffcp's default for colour) and stored RGB, grey.
TEST_F(TiffLibtiffLayouts, JpegStripsAndTilesLoadCompleteAndAsLibtiffDecodesThem) {
  const TLayoutCase Cases[] = {
      {TSource::Rgb, 37, 29, "-c jpeg -r 16"},
      {TSource::Rgb, 37, 29, "-c jpeg:r -r 8"},
      {TSource::Rgb, 64, 48, "-c jpeg -r 48"},
      {TSource::Rgb, 1, 1, "-c jpeg"},
      {TSource::Rgb, 50, 40, "-c jpeg -t -w 16 -l 16"},
      {TSource::Rgb, 33, 17, "-c jpeg:r -t -w 32 -l 16"},
      {TSource::Rgb, 3, 2, "-c jpeg -t"},
      {TSource::Grey, 37, 29, "-c jpeg -r 16"},
      {TSource::Grey, 45, 19, "-c jpeg -t -w 16 -l 16"},
  };
  for (const TLayoutCase& C : Cases) ExpectLoadsAsLibtiff(C);
}

// tiffcp -t puts small pages into one tile of 256 x 256, far wider than the page.
TEST_F(TiffLibtiffLayouts, FaxStripsAndTilesOfSmallAndOddPagesLoadAsLibtiffDecodesThem) {
  const TLayoutCase Cases[] = {
      {TSource::Bilevel, 1, 1, "-c g4 -t"},
      {TSource::Bilevel, 1, 1, "-c g4 -t -w 64 -l 64"},
      {TSource::Bilevel, 5, 3, "-c g4 -t"},
      {TSource::Bilevel, 37, 23, "-c g4 -t -w 16 -l 16"},
      {TSource::Bilevel, 37, 23, "-c g3 -t -w 32 -l 16"},
      {TSource::Bilevel, 37, 23, "-c g3:2d -t"},
      {TSource::Bilevel, 37, 23, "-c g3 -r 5"},
      {TSource::Bilevel, 5, 3, "-c g4"},
  };
  for (const TLayoutCase& C : Cases) ExpectLoadsAsLibtiff(C);
}

// Compressions libtiff writes and the reader has no codec for: the page is refused, no picture
// is handed back (not a blank one of its size), and the failure names the compression.
TEST_F(TiffLibtiffLayouts, PagesOfCompressionsWithoutACodecFailNamingThem) {
  const struct {
    const char* Options;
    const char* Name;
  } Cases[] = {{"-c lzma", "LZMA"}, {"-c zstd", "ZSTD"}, {"-c webp", "WebP"}, {"-c zstd -t", "ZSTD"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Options);
    TTempFile Source("source.tif"), Laid("laid.tif");
    Source.Write(SourcePage(TSource::Rgb, 37, 29));
    const std::string Said = ShellOutput("tiffcp " + std::string(C.Options) + " '" + Source.Path() + "' '" +
                                         Laid.Path() + "' 2>&1 && echo laid");
    if (Said.find("laid") == std::string::npos) continue;  // a libtiff built without the codec
    TMemoryStream Stream;
    LoadBytes(Stream, Laid.Read());
    TIEBitmap Bitmap;
    Bitmap.Allocate(5, 5, ie24RGB);
    TIOParamsVals Params;
    TTestProgress Local;
    std::unique_ptr<TIEMask> Alpha;
    Integer Pages = 0;
    std::string Reason;
    try {
      TiffReadStream(&Bitmap, &Stream, Pages, Params, Local.Progress, false, Alpha, false, false, false);
    } catch (const EInvalidGraphic& E) {
      Reason = E.GetMessage();
    }
    EXPECT_TRUE(Local.Aborting);
    EXPECT_TRUE(Bitmap.IsEmpty());
    EXPECT_NE(Reason.find(C.Name), std::string::npos) << Reason;
    // As a thumbnail the page is refused alone, and its parameters still read.
    TIEBitmap Thumbnail;
    TTestProgress ThumbnailProgress;
    Stream.SetPosition(0);
    TiffReadStream(&Thumbnail, &Stream, Pages, Params, ThumbnailProgress.Progress, false, Alpha, false, true,
                   true);
    EXPECT_TRUE(ThumbnailProgress.Aborting);
    EXPECT_TRUE(Thumbnail.IsEmpty());
    TTestProgress ParamsProgress;
    Stream.SetPosition(0);
    TiffReadStream(&Bitmap, &Stream, Pages, Params, ParamsProgress.Progress, true, Alpha, false, false,
                   false);
    EXPECT_FALSE(ParamsProgress.Aborting);
    EXPECT_EQ(Params.Width, 37);
  }
}

}  // namespace
