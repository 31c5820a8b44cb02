// Planar JPEG pages and YCbCr pages of every sampling as tools write them: tiffcp, ImageMagick and
// ffmpeg files in tests/data/tiff, each beside libtiff's RGBA decode of it (make-planar-ycbcr.sh).
// Each must load complete and as libtiff decodes it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "TiffBuildSupport.h"
#include "imaging/core/iebitmap.h"
#include "imaging/core/iemask.h"
#include "imaging/io/ieiolibrary.h"
#include "imaging/io/tiffilt.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Exceptions.h"
#include "tests/imaging/formats/FormatsTestSupport.h"

namespace {

struct TToolLoad {
  Integer Width = 0, Height = 0;
  std::vector<Byte> Rgb;
  bool Aborting = false;
  bool Partial = false;
  std::string Refusal;
};

TToolLoad LoadToolFile(const std::vector<Byte>& File, Integer TileIndex = -1) {
  TMemoryStream Stream;
  LoadBytes(Stream, File);
  TIEBitmap Bitmap;
  TIOParamsVals Params;
  Params.TiffTileIndex = TileIndex;
  TTestProgress Local;
  std::unique_ptr<TIEMask> Alpha;
  Integer Pages = 0;
  TToolLoad L;
  try {
    TiffReadStream(&Bitmap, &Stream, Pages, Params, Local.Progress, false, Alpha, false, false, false);
  } catch (const EInvalidGraphic& E) {
    L.Refusal = E.GetMessage();
  }
  L.Aborting = Local.Aborting;
  L.Partial = Local.Partial;
  L.Width = Bitmap.GetWidth();
  L.Height = Bitmap.GetHeight();
  for (Integer Y = 0; Y < L.Height; ++Y)
    for (Integer X = 0; X < L.Width; ++X) {
      const TIERGBTriple C = Bitmap.GetPixelRGB(X, Y);
      L.Rgb.insert(L.Rgb.end(), {C.rgbtRed, C.rgbtGreen, C.rgbtBlue});
    }
  return L;
}

// A binary PPM of 8-bit samples: its size and samples.
struct TToolReference {
  Integer Width = 0, Height = 0;
  std::vector<Byte> Rgb;
};

TToolReference ReadToolReference(const std::string& Path) {
  const std::vector<Byte> Bytes = ReadFileBytes(Path);
  const std::string Text(Bytes.begin(), Bytes.end());
  TToolReference R;
  size_t At = 2;
  Integer Fields[3] = {};
  for (Integer& F : Fields) {
    At = Text.find_first_not_of(" \n", At);
    const size_t End = Text.find_first_of(" \n", At);
    F = std::atoi(Text.substr(At, End - At).c_str());
    At = End;
  }
  R.Width = Fields[0];
  R.Height = Fields[1];
  R.Rgb.assign(Bytes.begin() + static_cast<std::ptrdiff_t>(At + 1), Bytes.end());
  return R;
}

Integer LargestSampleDifference(const std::vector<Byte>& A, const std::vector<Byte>& B) {
  Integer Largest = 0;
  for (size_t I = 0; I < std::min(A.size(), B.size()); ++I)
    Largest = std::max(Largest, std::abs(A[I] - B[I]));
  return Largest;
}

class TiffToolLayouts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { IOLibraryInitialize(); }
  static void TearDownTestSuite() { IOLibraryFinalize(); }
};

void ExpectLoadsAsLibtiff(const std::string& Name) {
  SCOPED_TRACE(Name);
  const TToolReference Theirs = ReadToolReference(TestDataPath("tiff/" + Name + ".ppm"));
  const TToolLoad Ours = LoadToolFile(ReadFileBytes(TestDataPath("tiff/" + Name + ".tif")));
  EXPECT_FALSE(Ours.Aborting) << Ours.Refusal;
  EXPECT_FALSE(Ours.Partial);
  ASSERT_EQ(Ours.Width, Theirs.Width);
  ASSERT_EQ(Ours.Height, Theirs.Height);
  ASSERT_EQ(Ours.Rgb.size(), Theirs.Rgb.size());
  EXPECT_EQ(LargestSampleDifference(Ours.Rgb, Theirs.Rgb), 0);
}

// Our JPEG path and libtiff's decode through the same libjpeg: the chunky YCbCr JPEG page gives
// the same samples in both, so planes decoded one by one must too. The planes of YCbCr JPEG go
// through our YCbCr conversion, which makes libtiff's fixed-point steps: no tolerance either.
TEST_F(TiffToolLayouts, PlanarJpegStripsAndTilesLoadCompleteAndAsLibtiffDecodesThem) {
  for (const char* Name :
       {"jpeg-ycbcr-strips", "planar-jpeg-rgb-strips", "planar-jpeg-rgb-tiles", "planar-jpeg-ycbcr-strips",
        "planar-jpeg-ycbcr-tiles", "magick-plane-jpeg", "magick-plane-jpeg-tiles"})
    ExpectLoadsAsLibtiff(Name);
}

// ffmpeg's pages of every sampling it writes, the planes of its 4:4:4 page, 4 x 2 blocks of
// BT.709 coefficients, and JPEG strips of each sampling libjpeg writes.
TEST_F(TiffToolLayouts, YCbCrPagesOfEverySamplingLoadCompleteAndAsLibtiffDecodesThem) {
  for (const char* Name : {"ffmpeg-yuv420p", "ffmpeg-yuv422p", "ffmpeg-yuv444p", "ffmpeg-yuv410p",
                           "ffmpeg-yuv411p", "ffmpeg-yuv440p", "planar-ycbcr-none", "ycbcr42-bt709",
                           "jpeg-ycbcr-11", "jpeg-ycbcr-21", "jpeg-ycbcr-41", "jpeg-ycbcr-42"})
    ExpectLoadsAsLibtiff(Name);
}

// ffmpeg's 4:2:0 page (reference black and white of video range) with its strip deflated and
// cut: the rows of the whole rows of blocks before the cut load as libtiff decodes them, every
// later row is cleared, and the load is partial.
TEST_F(TiffToolLayouts, ACutPageOfSamplingBlocksKeepsItsWholeBlocksAndSaysItIsPartial) {
  const TToolReference Theirs = ReadToolReference(TestDataPath("tiff/ffmpeg-yuv420p.ppm"));
  const std::vector<Byte> Fixture = ReadFileBytes(TestDataPath("tiff/ffmpeg-yuv420p.tif"));
  // One strip of 15 rows of 19 blocks of 6 bytes, right after the header.
  const std::vector<Byte> Blocks(Fixture.begin() + 8, Fixture.begin() + 8 + 15 * 19 * 6);
  std::vector<Byte> Deflated(compressBound(Blocks.size()));
  uLongf Length = Deflated.size();
  ASSERT_EQ(compress2(Deflated.data(), &Length, Blocks.data(), Blocks.size(), 9), Z_OK);
  Deflated.resize(Length * 2 / 3);
  TTiffTestPage Page;
  Page.Long(256, {37}).Long(257, {29}).Short(277, {3}).Short(258, {8, 8, 8}).Short(259, {8}).Short(262, {6});
  Page.Long(278, {29}).Short(530, {2, 2}).Strips({Deflated});
  Page.Add(532, 5, {15, 1, 235, 1, 128, 1, 240, 1, 128, 1, 240, 1});
  const TToolLoad Ours = LoadToolFile(TTiffTestFile().Build({Page}));
  EXPECT_FALSE(Ours.Aborting);
  EXPECT_TRUE(Ours.Partial);
  ASSERT_EQ(Ours.Rgb.size(), Theirs.Rgb.size());
  const size_t RowBytes = 37 * 3;
  Integer Kept = 0;
  while (Kept < 29 && std::equal(Ours.Rgb.begin() + Kept * RowBytes, Ours.Rgb.begin() + (Kept + 1) * RowBytes,
                                 Theirs.Rgb.begin() + Kept * RowBytes))
    ++Kept;
  EXPECT_GT(Kept, 0);
  EXPECT_LT(Kept, 29);
  EXPECT_EQ(Kept % 2, 0) << "a row of blocks given by half";
  EXPECT_TRUE(std::all_of(Ours.Rgb.begin() + Kept * RowBytes, Ours.Rgb.end(), [](Byte B) { return B == 0; }));
}

// YCbCr outside JPEG data of a layout the conversion does not know is refused naming it, and
// leaves no picture.
TEST_F(TiffToolLayouts, YCbCrOfAnUnknownSamplingIsRefusedNamingIt) {
  TTiffTestPage Page;
  Page.Long(256, {6}).Long(257, {2}).Short(277, {3}).Short(258, {8, 8, 8}).Short(259, {1}).Short(262, {6});
  Page.Short(530, {3, 1}).Strips({std::vector<Byte>(2 * 2 * 5, 128)});
  const TToolLoad Ours = LoadToolFile(TTiffTestFile().Build({Page}));
  EXPECT_TRUE(Ours.Aborting);
  EXPECT_EQ(Ours.Width, 0);
  EXPECT_EQ(Ours.Refusal, "The TIFF page's YCbCr samples (3 of 8 bits, sampled 3 x 1) cannot be read.");
}

}  // namespace
