// The component's TGA operations with the further-formats library joined: content detection,
// a file round trip with the alpha channel, the other names of TGA files, and a failed save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "imaging/core/iebitmap.h"
#include "imaging/formats/ieformats.h"
#include "imaging/io/iefileformats.h"
#include "imaging/io/zezudidio.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Strings.h"
#include "tests/imaging/formats/FormatsTestSupport.h"
#include "tests/support/MissingParts.h"

namespace {

// Runs TGA files through the whole component instead of calling the reader and writer directly.
// The fixture sets up the formats and a 4 x 3 picture, which the tests save by file name or to a
// stream and then read with a second component or with ImageMagick. IO is built before the
// constructor's body and destroyed after the destructor's, so it outlives the call to
// FreeFileFormats.
class TTgaComponentTest : public ::testing::Test {
 protected:
  TTgaComponentTest() {
    IEFormatsInstall();
    InitFileFormats();
    TIEBitmap& Picture = *IO.GetIEBitmap();
    Picture.Allocate(4, 3, ie24RGB);
    for (Integer Y = 0; Y < 3; ++Y)
      for (Integer X = 0; X < 4; ++X) Picture.SetPixel24(X, Y, TIERGBTriple{Byte(X * 60), Byte(Y * 90), 17});
  }
  ~TTgaComponentTest() override { FreeFileFormats(); }

  TZezudIdIO IO{nullptr};
};

TEST_F(TTgaComponentTest, FileRoundTripKeepsPixelsAndAlphaAndIsFoundByContent) {
  // One pixel is made translucent; the others are expected to read back as 255.
  IO.GetIEBitmap()->SetAlpha(2, 1, 90);
  TTempFile File("alpha.tga");
  IO.SaveToFile(Utf8ToUtf16(File.Path()));
  ASSERT_FALSE(IO.GetAborting());
  EXPECT_EQ(IO.GetParams()->FileType, ioTGA);
  EXPECT_EQ(FindFileFormat(Utf8ToUtf16(File.Path()), true), ioTGA);

  TZezudIdIO Reader(nullptr);
  Reader.LoadFromFile(Utf8ToUtf16(File.Path()));
  ASSERT_FALSE(Reader.GetAborting());
  EXPECT_EQ(Reader.GetParams()->FileType, ioTGA);
  TIEBitmap& Read = *Reader.GetIEBitmap();
  ASSERT_EQ(Read.GetWidth(), 4);
  for (Integer Y = 0; Y < 3; ++Y)
    for (Integer X = 0; X < 4; ++X) EXPECT_EQ(Read.GetPixel24(X, Y), IO.GetIEBitmap()->GetPixel24(X, Y));
  ASSERT_TRUE(Read.HasAlphaChannel());
  EXPECT_EQ(Read.GetAlpha(2, 1), 90);
  EXPECT_EQ(Read.GetAlpha(0, 0), 255);

  TZezudIdIO Params(nullptr);
  Params.ParamsFromFile(Utf8ToUtf16(File.Path()));
  EXPECT_EQ(Params.GetParams()->FileType, ioTGA);
  // The alpha channel adds a fourth sample to the three colours.
  EXPECT_EQ(Params.GetParams()->SamplesPerPixel, 4);
}

TEST_F(TTgaComponentTest, ShortStreamSaveIsReported) {
  // Thirty bytes hold the 18-byte header but not the 36 bytes of raw pixels, so writing fails
  // partway.
  TLimitedStream Stream(30);
  IO.SaveToStreamTGA(&Stream);
  EXPECT_TRUE(IO.GetAborting());
}

// The component's own TGA savers know .win, which no registry row lists; .pix is the TGA row's.
TEST_F(TTgaComponentTest, WinAndPixNamesAreWrittenAsTgaThatImageMagickReads) {
  for (const char* Name : {"picture.win", "picture.pix"}) {
    SCOPED_TRACE(Name);
    TTempFile File(Name);
    IO.SaveToFile(Utf8ToUtf16(File.Path()));
    ASSERT_FALSE(IO.GetAborting());
    EXPECT_EQ(IO.GetParams()->FileType, ioTGA);
    // Without the tool the loop goes on, so the save is still checked for both names.
    if (!ToolsPresentOrCiFails({"convert"})) continue;
    // The "tga:" prefix names the format outright, so ImageMagick does not have to go by the
    // extension.
    const std::string Out =
        ShellOutput("convert 'tga:" + File.Path() + "' -format '%m %w %h %[pixel:p{3,1}]' info: 2>/dev/null");
    EXPECT_EQ(Out.rfind("TGA 4 3 ", 0), 0u) << Out;
    EXPECT_NE(Out.find("(17,90,180)"), std::string::npos) << Out;  // red, green, blue
  }
}

}  // namespace
