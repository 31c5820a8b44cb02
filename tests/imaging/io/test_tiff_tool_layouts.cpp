// Planar JPEG pages and YCbCr pages of every sampling as tools write them: tiffcp, ImageMagick and
// ffmpeg files in tests/data/tiff, each beside libtiff's RGBA decode of it (make-planar-ycbcr.sh).
// Each must load complete and as libtiff decodes it.
#include <gtest/gtest.h>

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
  for (size_t I = 0; I < std::min(A.size(), B.size()); ++I) Largest = std::max(Largest, std::abs(A[I] - B[I]));
  return Largest;
}

class TiffToolLayouts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { IOLibraryInitialize(); }
  static void TearDownTestSuite() { IOLibraryFinalize(); }
};

// Our JPEG path and libtiff's decode through the same libjpeg: the chunky YCbCr JPEG page gives
// the same samples in both, so planes decoded one by one must too. The planes of YCbCr JPEG go
// through our YCbCr conversion, which makes libtiff's fixed-point steps: no tolerance either.
TEST_F(TiffToolLayouts, FilesLoadCompleteAndAsLibtiffDecodesThem) {
  const char* Names[] = {
      "jpeg-ycbcr-strips",        "planar-jpeg-rgb-strips", "planar-jpeg-rgb-tiles", "planar-jpeg-ycbcr-strips",
      "planar-jpeg-ycbcr-tiles",  "magick-plane-jpeg",      "magick-plane-jpeg-tiles", "planar-ycbcr-none",
      "ffmpeg-yuv420p",           "ffmpeg-yuv422p",         "ffmpeg-yuv444p",        "ffmpeg-yuv410p",
      "ffmpeg-yuv411p",           "ffmpeg-yuv440p",         "ycbcr42-bt709"};
  for (const char* Name : Names) {
    SCOPED_TRACE(Name);
    const TToolReference Theirs = ReadToolReference(TestDataPath(std::string("tiff/") + Name + ".ppm"));
    const TToolLoad Ours = LoadToolFile(ReadFileBytes(TestDataPath(std::string("tiff/") + Name + ".tif")));
    EXPECT_FALSE(Ours.Aborting) << Ours.Refusal;
    EXPECT_FALSE(Ours.Partial);
    ASSERT_EQ(Ours.Width, Theirs.Width);
    ASSERT_EQ(Ours.Height, Theirs.Height);
    ASSERT_EQ(Ours.Rgb.size(), Theirs.Rgb.size());
    EXPECT_EQ(LargestSampleDifference(Ours.Rgb, Theirs.Rgb), 0);
  }
}

}  // namespace
