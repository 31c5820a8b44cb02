// Large progressive photographs at full colour resolution, as cjpeg and ImageMagick save them at
// quality 90, load as djpeg decodes them: their coefficients, held until the last scan, are a
// small multiple of the picture, never a reason to refuse it.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "tests/imaging/io/JpegTestSupport.h"
#include "tests/support/MissingParts.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace jpeg_large_progressive {
namespace {

using namespace jpegtest;

// The photo through Command, which reads a PPM on its input and writes Target.
void MakeFromPhoto(const std::string& Command, Integer Width, Integer Height) {
  if (FILE* Pipe = popen(Command.c_str(), "w")) {
    WriteGrainPpm(Width, Height,
                  [Pipe](const std::string& Piece) { std::fwrite(Piece.data(), 1, Piece.size(), Pipe); });
    pclose(Pipe);
  }
}

// cjpeg's progressive file of the photo at full colour resolution.
void MakeCjpegColour(const std::string& Target, Integer Width, Integer Height) {
  MakeFromPhoto("cjpeg -progressive -sample 1x1 -quality 90 > '" + Target + "' 2>/dev/null", Width, Height);
}

// ImageMagick's progressive CMYK file of the photo. This machine's ImageMagick policy keeps its
// pictures far smaller than 8000 x 8000, so it saves the upper half, and jpegtran, which moves
// coefficients without decoding them, widens the frame and drops the half in again below.
void MakeMagickCmyk(const std::string& Target, Integer Width, Integer Height) {
  const std::string Half = Target + ".half.jpg", Framed = Target + ".framed.jpg";
  const std::string H2 = std::to_string(Height / 2);
  MakeFromPhoto("convert ppm:- -colorspace CMYK -interlace JPEG -quality 90 -sampling-factor 1x1 '" + Half +
                    "' 2>/dev/null",
                Width, Height / 2);
  Shell("jpegtran -crop " + std::to_string(Width) + "x" + std::to_string(Height) + "+0+0 '" + Half + "' > '" +
        Framed + "' 2>/dev/null && jpegtran -progressive -drop +0+" + H2 + " '" + Half + "' '" + Framed +
        "' > '" + Target + "' 2>/dev/null");
  std::remove(Half.c_str());
  std::remove(Framed.c_str());
}

// djpeg's red of a CMYK pixel as it writes one to a PPM (its samples as the file holds them).
Byte DjpegCmykChannel(Byte Ink, Byte Black) {
  return static_cast<Byte>(static_cast<double>(Ink) * Black / 255.0 + 0.5);
}

// The samples of Picture unlike djpeg's decoding of File, read row by row as djpeg writes them;
// -1 when djpeg gives no picture of that size.
int64_t SamplesUnlikeDjpeg(const std::string& File, TIEBitmap& Picture) {
  FILE* Pipe = popen(("djpeg -pnm '" + File + "' 2>/dev/null").c_str(), "r");
  if (Pipe == nullptr) return -1;
  int Width = 0, Height = 0, Max = 0;
  const bool Header = std::fscanf(Pipe, "P6 %d %d %d", &Width, &Height, &Max) == 3 && std::fgetc(Pipe) != EOF;
  int64_t Unlike = -1;
  if (Header && Width == Picture.GetWidth() && Height == Picture.GetHeight() && Max == 255) {
    const bool Cmyk = Picture.GetPixelFormat() == ieCMYK;
    std::vector<Byte> Row(static_cast<size_t>(Width) * 3);
    Unlike = 0;
    for (Integer Y = 0; Y < Height && Unlike >= 0; ++Y) {
      if (std::fread(Row.data(), 1, Row.size(), Pipe) != Row.size()) {
        Unlike = -1;
        break;
      }
      const auto* Ours = static_cast<const Byte*>(Picture.GetScanline(Y));
      for (Integer X = 0; X < Width; ++X) {
        const Byte* Theirs = Row.data() + 3 * X;
        if (Cmyk) {
          const Byte* P = Ours + 4 * X;
          for (Integer C = 0; C < 3; ++C) Unlike += DjpegCmykChannel(P[C], P[3]) != Theirs[C];
        } else {
          const Byte* P = Ours + 3 * X;  // blue, green, red
          Unlike += (P[2] != Theirs[0]) + (P[1] != Theirs[1]) + (P[0] != Theirs[2]);
        }
      }
    }
  }
  pclose(Pipe);
  return Unlike;
}

struct TLargeCase {
  const char* Name;
  Integer Width, Height, Components;
};

void PrintTo(const TLargeCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class JpegLargeProgressive : public testing::TestWithParam<TLargeCase> {};

// Each file's coefficients pass the 400 MB a load once held at most beside its picture (9000 x 9000
// colour keeps 486 MB of them, 12000 x 9000 648 MB, 8000 x 8000 CMYK 512 MB): each was refused as
// asking for more decoding than its picture allows. Each loads whole, as djpeg decodes it; CMYK
// in its own samples, which djpeg writes as colour by its formula.
TEST_P(JpegLargeProgressive, LoadsAsDjpegDecodesIt) {
  const TLargeCase& C = GetParam();
  const bool Cmyk = C.Components == 4;
  if (Cmyk) {
    REQUIRE_TOOLS("convert", "jpegtran", "djpeg");
  } else {
    REQUIRE_TOOLS("cjpeg", "djpeg");
  }
  const std::string Name = ProcessTempPath(std::string("tv-large-") + C.Name + ".jpg");
  if (Cmyk)
    MakeMagickCmyk(Name, C.Width, C.Height);
  else
    MakeCjpegColour(Name, C.Width, C.Height);
  const std::string Jpeg = FileContents(Name);
  ASSERT_GT(Jpeg.size(), 1000000u) << "the tools made no picture";
  ASSERT_GT(int64_t{C.Width / 8} * (C.Height / 8) * C.Components * 128, int64_t{400} << 20);

  TIOParamsVals Params;
  Params.NativePixelFormat = Cmyk;
  TDecoded Ours = Decode(Jpeg, Params);
  ASSERT_FALSE(Ours.Aborting) << JpegMessageText(Params.JpegWarningCode);
  EXPECT_FALSE(Ours.Partial);
  EXPECT_TRUE(Params.JpegProgressive);
  EXPECT_EQ(Params.SamplesPerPixel, C.Components);
  EXPECT_EQ(Params.JpegWarningTotal, 0);
  EXPECT_EQ(Ours.Rows, C.Height);
  ASSERT_EQ(Ours.Bitmap->GetPixelFormat(), Cmyk ? ieCMYK : ie24RGB);
  EXPECT_EQ(SamplesUnlikeDjpeg(Name, *Ours.Bitmap), 0);
  std::remove(Name.c_str());
}

INSTANTIATE_TEST_SUITE_P(Photos, JpegLargeProgressive,
                         testing::Values(TLargeCase{"colour_9000x9000", 9000, 9000, 3},
                                         TLargeCase{"colour_12000x9000", 12000, 9000, 3},
                                         TLargeCase{"cmyk_8000x8000", 8000, 8000, 4}),
                         [](const testing::TestParamInfo<TLargeCase>& Info) { return Info.param.Name; });

}  // namespace
}  // namespace jpeg_large_progressive
