// The camera raw reader with the processing library started: its channels stretched to the
// file's EXIF thumbnail on request, and its 48-bit output.
#include <gtest/gtest.h>

#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/core/ieexif.h"
#include "imaging/formats/iecameraraw.h"
#include "imaging/io/tiffilt.h"
#include "imaging/io/zezudidioparams.h"
#include "imaging/proc/ieprocfilters.h"
#include "tests/imaging/formats/CameraRawEntryTestSupport.h"
#include "tests/imaging/formats/FormatsTestSupport.h"

namespace {

using CameraRawTest::MakeFlatNucoreRaw;

const TIERGBTriple ThumbnailColour{40, 90, 200};  // blue, green, red

class TCameraRawStretchTest : public ::testing::Test {
 protected:
  TCameraRawStretchTest() {
    TiffInstallExifProcs();
    TZezudIdProcInitialize();
  }
  ~TCameraRawStretchTest() override {
    TZezudIdProcFinalize();
    TiffRemoveExifProcs();
  }

  // A grey flat field followed by an EXIF block whose thumbnail is one colour: the reader finds
  // the block by its TIFF header.
  static std::vector<Byte> RawWithThumbnail() {
    std::vector<Byte> File = MakeFlatNucoreRaw(8, 6, 1000);
    TIOParamsVals Exif;
    TIEBitmap* Thumbnail = Exif.ExifThumbnailNeeded();
    Thumbnail->Allocate(16, 12, ie24RGB);
    for (Integer Y = 0; Y < 12; ++Y)
      for (Integer X = 0; X < 16; ++X) Thumbnail->SetPixel24(X, Y, ThumbnailColour);
    std::vector<Byte> Block;
    IESaveEXIFToBuffer(Exif, Block, false);
    File.insert(File.end(), Block.begin(), Block.end());
    return File;
  }

  TIEBitmap Bitmap;
  TIOParamsVals Params;
  TTestProgress Progress;
  void Read(const std::vector<Byte>& Bytes) {
    TMemoryStream Stream;
    LoadBytes(Stream, Bytes);
    CameraRawReadStream(&Stream, &Bitmap, Params, Progress.Progress, false);
    ASSERT_FALSE(Progress.Aborting);
  }
};

// Red, green, blue of a pixel of a 24-bit or (high bytes of) a 48-bit picture.
std::vector<Integer> Rgb(TIEBitmap& Bitmap, Integer X, Integer Y) {
  if (Bitmap.GetPixelFormat() == ieRGB48) {
    const auto* P = static_cast<const Word*>(Bitmap.GetScanline(Y)) + 3 * X;
    return {P[0] >> 8, P[1] >> 8, P[2] >> 8};
  }
  const TIERGBTriple P = Bitmap.GetPixel24(X, Y);
  return {P.rgbtRed, P.rgbtGreen, P.rgbtBlue};
}

TEST_F(TCameraRawStretchTest, ChannelsFollowTheThumbnailOnlyWhenAsked) {
  Read(RawWithThumbnail());
  ASSERT_NE(Params.GetExifThumbnail(), nullptr);
  ASSERT_FALSE(Params.GetExifThumbnail()->IsEmpty());
  std::vector<Integer> Plain = Rgb(Bitmap, 2, 2);
  EXPECT_EQ(Plain[0], Plain[1]);
  EXPECT_EQ(Plain[1], Plain[2]);

  Params.RawThumbnailOption = true;
  for (const bool Deep : {false, true}) {
    SCOPED_TRACE(Deep);
    Params.CameraRawDeepOutput = Deep;
    Read(RawWithThumbnail());
    EXPECT_EQ(Bitmap.GetPixelFormat(), Deep ? ieRGB48 : ie24RGB);
    EXPECT_EQ(Params.BitsPerSample, Deep ? 16 : 8);
    ASSERT_EQ(Bitmap.GetWidth(), 6);
    // A flat field takes the thumbnail's one colour (its JPEG may shift it a little).
    for (const auto& [X, Y] : {std::pair{0, 0}, std::pair{5, 3}}) {
      const std::vector<Integer> Stretched = Rgb(Bitmap, X, Y);
      EXPECT_NEAR(Stretched[0], ThumbnailColour.rgbtRed, 3);
      EXPECT_NEAR(Stretched[1], ThumbnailColour.rgbtGreen, 3);
      EXPECT_NEAR(Stretched[2], ThumbnailColour.rgbtBlue, 3);
    }
  }
}

TEST_F(TCameraRawStretchTest, DeepOutputKeepsSixteenBitsPerChannel) {
  Params.CameraRawDeepOutput = true;
  Read(MakeFlatNucoreRaw(8, 6, 1000));
  ASSERT_EQ(Bitmap.GetPixelFormat(), ieRGB48);
  EXPECT_EQ(Params.BitsPerSample, 16);
  EXPECT_EQ(Params.SamplesPerPixel, 3);
  // The same development at 24 bits is the high byte of every sample.
  TIEBitmap Deep;
  Deep.Assign(&Bitmap);
  Params.CameraRawDeepOutput = false;
  Read(MakeFlatNucoreRaw(8, 6, 1000));
  ASSERT_EQ(Bitmap.GetPixelFormat(), ie24RGB);
  const auto* Wide = static_cast<const Word*>(Deep.GetScanline(1));
  EXPECT_NEAR(Wide[0] >> 8, Rgb(Bitmap, 0, 1)[0], 1);
}

}  // namespace
