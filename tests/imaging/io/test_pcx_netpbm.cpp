// PCX files netpbm writes of pictures of few colours: planes of 1 bit by default, and one plane of
// 2 or 4 bits packed; each loads as netpbm's own reader reads it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "imaging/io/zezudidio.h"
#include "tests/imaging/io/PcxTestSupport.h"
#include "tests/support/MissingParts.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace pcx_netpbm {
namespace {

constexpr Integer Width = 13, Height = 7;  // an odd width leaves part of the last byte of a line

// A binary PPM of Colours colours, each pixel's chosen by a pattern that no plane repeats.
std::string FewColourPpm(Integer Colours) {
  std::string Ppm = "P6\n" + std::to_string(Width) + " " + std::to_string(Height) + "\n255\n";
  for (Integer Y = 0; Y < Height; ++Y)
    for (Integer X = 0; X < Width; ++X) {
      const Integer I = (X * 5 + Y * 3 + X / 4) % Colours;
      Ppm += static_cast<char>(I * 37 % 256);
      Ppm += static_cast<char>(255 - I * 29);
      Ppm += static_cast<char>((I & 1) * 200 + I);
    }
  return Ppm;
}

// The samples of a binary PPM of Width x Height at 255; empty when it is not one.
std::vector<Byte> PpmSamples(const std::string& Ppm) {
  std::istringstream In(Ppm);
  std::string Magic;
  Integer W = 0, H = 0, Max = 0;
  In >> Magic >> W >> H >> Max;
  In.get();
  if (!In || Magic != "P6" || W != Width || H != Height || Max != 255) return {};
  std::vector<Byte> Samples(static_cast<size_t>(W) * H * 3);
  In.read(reinterpret_cast<char*>(Samples.data()), static_cast<std::streamsize>(Samples.size()));
  return In ? Samples : std::vector<Byte>{};
}

void ExpectPixels(TIEBitmap& Picture, const std::vector<Byte>& Samples) {
  ASSERT_EQ(Samples.size(), static_cast<size_t>(Width) * Height * 3) << "pcxtoppm gave no picture";
  ASSERT_EQ(Picture.GetWidth(), Width);
  ASSERT_EQ(Picture.GetHeight(), Height);
  for (Integer Y = 0; Y < Height; ++Y)
    for (Integer X = 0; X < Width; ++X) {
      const Byte* Want = Samples.data() + 3 * (static_cast<size_t>(Y) * Width + X);
      const TIERGBTriple Got = Picture.GetPixel24(X, Y);
      ASSERT_EQ(Got.rgbtRed, Want[0]) << X << "," << Y;
      ASSERT_EQ(Got.rgbtGreen, Want[1]) << X << "," << Y;
      ASSERT_EQ(Got.rgbtBlue, Want[2]) << X << "," << Y;
    }
}

// pcxtoppm's reading of a PCX file.
std::vector<Byte> NetpbmReads(const std::string& Path) {
  return PpmSamples(ShellOutput("pcxtoppm '" + Path + "' 2>/dev/null"));
}

// ppmtopcx's files of 3, 4, 5 and 8 colours, by default and packed, against pcxtoppm's reading of
// them: 2 and 3 planes of 1 bit and one plane of 2 bits were refused by name.
TEST(PcxNetpbm, FilesOfFewColoursLoadAsPcxtoppmReadsThem) {
  REQUIRE_TOOLS("ppmtopcx", "pcxtoppm");
  struct TCase {
    Integer Colours;
    bool Packed;
    Integer Planes, Bits;
  };
  const TCase Cases[] = {{3, false, 2, 1}, {4, false, 2, 1}, {5, false, 3, 1}, {8, false, 3, 1},
                         {3, true, 1, 2},  {4, true, 1, 2},  {5, true, 1, 4},  {8, true, 1, 4}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Colours) + (C.Packed ? " colours packed" : " colours"));
    const TTempFile Source("few.ppm"), Pcx("few.pcx");
    const std::string Ppm = FewColourPpm(C.Colours);
    Source.Write(std::vector<Byte>(Ppm.begin(), Ppm.end()));
    const std::string Made = ShellOutput("ppmtopcx " + std::string(C.Packed ? "-packed " : "") + "'" +
                                         Source.Path() + "' 2>/dev/null");
    Pcx.Write(std::vector<Byte>(Made.begin(), Made.end()));
    ASSERT_GT(Made.size(), static_cast<size_t>(PcxHeaderSize)) << "ppmtopcx made nothing";
    ASSERT_EQ(static_cast<Byte>(Made[65]), C.Planes) << "the file's planes";
    ASSERT_EQ(static_cast<Byte>(Made[3]), C.Bits) << "the file's bits";
    TPcxRead R;
    ReadPcxBytes(Pcx.Read(), R);
    ASSERT_FALSE(R.Aborting);
    EXPECT_FALSE(R.Params.ReadRefusal.has_value());
    EXPECT_EQ(R.Params.BitsPerSample * R.Params.SamplesPerPixel, C.Planes * C.Bits);
    EXPECT_EQ(R.Params.GetColorMapCount(), 1 << (C.Planes * C.Bits));
    const std::vector<Byte> Theirs = NetpbmReads(Pcx.Path());
    ExpectPixels(R.Bitmap, Theirs);
    // The picture is the one netpbm was given.
    EXPECT_EQ(Theirs, PpmSamples(Ppm));
  }
}

// The checked-in files of make-netpbm.sh load through the component as pcxtoppm reads them.
TEST(PcxNetpbm, TheCheckedInFilesLoadThroughTheComponent) {
  REQUIRE_TOOLS("pcxtoppm");
  for (const char* Name : {"netpbm-4-colours.pcx", "netpbm-8-colours.pcx", "netpbm-4-colours-packed.pcx"}) {
    SCOPED_TRACE(Name);
    const std::string Path = TestDataPath(std::string("pcx/") + Name);
    TZezudIdIO IO(nullptr);
    ASSERT_NO_FATAL_FAILURE(LoadWholeThroughComponent(IO, Path));
    ExpectPixels(*IO.GetIEBitmap(), NetpbmReads(Path));
  }
}

}  // namespace
}  // namespace pcx_netpbm
