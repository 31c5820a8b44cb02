// PCX files ImageMagick wrote, with and without transparency, load as ImageMagick reads them.
#include <gtest/gtest.h>

#include <string>

#include "imaging/io/zezudidio.h"
#include "tests/imaging/io/PcxTestSupport.h"
#include "tests/support/MissingParts.h"

namespace {

// Each pixel against ImageMagick's own reading: colour within 1, alpha exact (opaque where the
// file has no alpha plane).
void ExpectReadAsImageMagickReads(const std::string& Name, Integer Planes) {
  SCOPED_TRACE(Name);
  const std::string Path = TestDataPath("pcx/" + Name);
  ASSERT_EQ(ReadFileBytes(Path).at(65), Planes) << "the fixture's planes";
  const std::string Rgba = ShellOutput("convert '" + Path + "' -depth 8 rgba:-");
  TZezudIdIO IO(nullptr);
  ASSERT_NO_FATAL_FAILURE(LoadWholeThroughComponent(IO, Path));
  TIEBitmap& Picture = *IO.GetIEBitmap();
  const Integer Width = Picture.GetWidth(), Height = Picture.GetHeight();
  ASSERT_EQ(Rgba.size(), static_cast<size_t>(Width) * Height * 4)
      << "ImageMagick read " << Width << "x" << Height;
  EXPECT_EQ(Picture.HasAlphaChannel(), Planes == 4);
  Integer Translucent = 0;
  for (Integer Y = 0; Y < Height; ++Y)
    for (Integer X = 0; X < Width; ++X) {
      const auto* Want = reinterpret_cast<const Byte*>(Rgba.data()) + 4 * (Y * Width + X);
      const TIERGBTriple Got = Picture.GetPixel24(X, Y);
      ASSERT_NEAR(Got.rgbtRed, Want[0], 1) << X << "," << Y;
      ASSERT_NEAR(Got.rgbtGreen, Want[1], 1) << X << "," << Y;
      ASSERT_NEAR(Got.rgbtBlue, Want[2], 1) << X << "," << Y;
      ASSERT_EQ(Picture.HasAlphaChannel() ? Picture.GetAlpha(X, Y) : 255, Want[3]) << X << "," << Y;
      Translucent += Want[3] != 255;
    }
  // The gradient runs from red to blue, the alpha ramp down the rows.
  EXPECT_EQ(Translucent > 0, Planes == 4);
}

}  // namespace

TEST(PcxMagick, RedGreenBlueAndAlphaPlanesLoadAsImageMagickReadsThem) {
  REQUIRE_TOOLS("convert");
  ExpectReadAsImageMagickReads("gradient-alpha.pcx", 4);
  ExpectReadAsImageMagickReads("gradient.pcx", 3);
}
