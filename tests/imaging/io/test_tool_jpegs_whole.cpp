// Ordinary JPEG pictures as the tools write them (tests/data/tool-jpegs/make-fixtures.sh):
// progressive files of cjpeg, jpegtran and ImageMagick, and JPEG TIFFs of vips, ImageMagick and
// tiffcp, tiled and striped, YCbCr-subsampled, RGB and grey. Each loads through the component as
// the program loads it: whole, and as the tool's own decoder reads it. The load's budget of JPEG
// work is set so that no such file comes near it.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/io/ieiolibrary.h"
#include "imaging/io/zezudidio.h"
#include "platform/system/Strings.h"
#include "tests/imaging/formats/OracleTestSupport.h"
#include "tests/support/MissingParts.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace tool_jpegs_whole {
namespace {

// libjpeg's decode of a JPEG file, and libtiff's RGBA decode of a TIFF page (libjpeg inside, with
// the colour conversion the page asks for).
constexpr const char* Djpeg = "djpeg -pnm '{in}' 2>/dev/null";
constexpr const char* LibtiffRgba = "tiff2rgba -c none '{in}' '{tmp}' && tifftopnm '{tmp}' 2>/dev/null";

struct TToolFile {
  const char* Name;
  const char* Decoder;
};

void PrintTo(const TToolFile& File, std::ostream* Out) {
  *Out << File.Name;
}

const TToolFile ToolFiles[] = {
    {"cjpeg-progressive.jpg", Djpeg},        {"cjpeg-progressive-grey.jpg", Djpeg},
    {"jpegtran-progressive-444.jpg", Djpeg}, {"magick-plane.jpg", Djpeg},
    {"vips-tiles.tif", LibtiffRgba},         {"vips-strips-grey.tif", LibtiffRgba},
    {"vips-tiles-rgb.tif", LibtiffRgba},     {"magick-strips.tif", LibtiffRgba},
    {"magick-tiles.tif", LibtiffRgba},       {"tiffcp-tiles.tif", LibtiffRgba},
    {"tiffcp-strips-rgb.tif", LibtiffRgba},  {"tiffcp-strips-grey.tif", LibtiffRgba},
};

// The picture's samples as the decoder gives them: RGB, or grey as one sample a pixel.
std::vector<Cardinal> PictureSamples(TIEBitmap& Bitmap, Integer Channels) {
  std::vector<Cardinal> Samples;
  Samples.reserve(static_cast<size_t>(Bitmap.GetWidth()) * Bitmap.GetHeight() * Channels);
  for (Integer Y = 0; Y < Bitmap.GetHeight(); ++Y)
    for (Integer X = 0; X < Bitmap.GetWidth(); ++X) {
      const TIERGBTriple C = Bitmap.GetPixelRGB(X, Y);
      if (Channels == 1) {
        Samples.push_back(C.rgbtGreen);
        continue;
      }
      Samples.insert(Samples.end(), {C.rgbtRed, C.rgbtGreen, C.rgbtBlue});
    }
  return Samples;
}

class ToolJpegsWhole : public testing::TestWithParam<TToolFile> {
 protected:
  static void SetUpTestSuite() { IOLibraryInitialize(); }
  static void TearDownTestSuite() { IOLibraryFinalize(); }
};

// The same libjpeg decodes in both, and our colour steps follow libtiff's: no difference at all.
TEST_P(ToolJpegsWhole, LoadsWholeAndAsTheToolsDecoderReadsIt) {
  REQUIRE_TOOLS("djpeg", "tiff2rgba", "tifftopnm");
  const TToolFile& File = GetParam();
  const std::string Path = TestDataPath("tool-jpegs/" + std::string(File.Name));
  TTempFile Scratch("decoded.tif");
  const std::string Command = StringReplace(StringReplace(File.Decoder, "{in}", Path, rfReplaceAll), "{tmp}",
                                            Scratch.Path(), rfReplaceAll);
  const TNetpbmPicture Theirs = ParseNetpbm(ShellOutput(Command));
  ASSERT_TRUE(Theirs.Valid()) << "the tool's decoder read nothing: " << Command;

  TIEBitmap Ours;
  TZezudIdIO IO(nullptr);
  IO.SetAttachedIEBitmap(&Ours);
  IO.LoadFromFile(Utf8ToUtf16(Path));
  EXPECT_FALSE(IO.GetAborting()) << "refused";
  EXPECT_FALSE(IO.GetPartialLoad());
  ASSERT_EQ(Ours.GetWidth(), Theirs.Width);
  ASSERT_EQ(Ours.GetHeight(), Theirs.Height);
  const TSampleDifference Difference =
      CompareSamples(PictureSamples(Ours, Theirs.Channels), Theirs.Samples, 255);
  EXPECT_EQ(Difference.Largest, 0u) << "PSNR " << Difference.Psnr << " dB";
}

INSTANTIATE_TEST_SUITE_P(OrdinaryFiles, ToolJpegsWhole, testing::ValuesIn(ToolFiles),
                         [](const testing::TestParamInfo<TToolFile>& Info) {
                           std::string Name = Info.param.Name;
                           for (char& C : Name)
                             if (!std::isalnum(static_cast<unsigned char>(C))) C = '_';
                           return Name;
                         });

}  // namespace
}  // namespace tool_jpegs_whole
