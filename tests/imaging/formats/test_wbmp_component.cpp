// The component's parameters-only read of WBMP files, which carry no signature: a file named
// .wbmp made by netpbm gives its type and size, so that a size check before a load sees them,
// and one whose bytes are no WBMP gives nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/formats/ieformats.h"
#include "imaging/io/iefileformats.h"
#include "imaging/io/zezudidio.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Strings.h"
#include "tests/imaging/formats/FormatsTestSupport.h"
#include "tests/support/MissingParts.h"

namespace {

class TWbmpComponentTest : public ::testing::Test {
 protected:
  TWbmpComponentTest() {
    IEFormatsInstall();
    InitFileFormats();
    IO.GetIEBitmap()->Allocate(2, 2, ie24RGB);
  }
  ~TWbmpComponentTest() override { FreeFileFormats(); }

  TZezudIdIO IO{nullptr};
};

TEST_F(TWbmpComponentTest, ParamsFromFileReadsTheHeaderOfAFileNamedWbmp) {
  REQUIRE_TOOLS("pbmtowbmp");
  // 300 x 7, wide enough for a width of two bytes.
  TTempFile Pbm("picture.pbm");
  std::vector<Byte> Bytes{'P', '4', '\n', '3', '0', '0', ' ', '7', '\n'};
  Bytes.resize(Bytes.size() + 38 * 7, 0x5A);
  Pbm.Write(Bytes);
  TTempFile File("picture.wbmp");
  ASSERT_EQ(std::system(("pbmtowbmp '" + Pbm.Path() + "' > '" + File.Path() + "'").c_str()), 0);

  IO.ParamsFromFile(Utf8ToUtf16(File.Path()));
  const TIOParamsVals& P = *IO.GetParams();
  EXPECT_EQ(P.FileType, ioWBMP);
  EXPECT_EQ(P.Width, 300);
  EXPECT_EQ(P.Height, 7);
  EXPECT_EQ(P.BitsPerSample, 1);
  EXPECT_EQ(P.SamplesPerPixel, 1);
  EXPECT_EQ(IO.GetIEBitmap()->GetWidth(), 2) << "a parameters read keeps the picture";
}

TEST_F(TWbmpComponentTest, ParamsFromFileOfOtherBytesNamedWbmpFindsNothing) {
  TTempFile File("picture.wbmp");
  File.Write({1, 0, 8, 8, 0, 0, 0, 0, 0, 0, 0, 0});  // type 1: not a wireless bitmap
  IO.ParamsFromFile(Utf8ToUtf16(File.Path()));
  EXPECT_EQ(IO.GetParams()->FileType, ioUnknown);
  EXPECT_EQ(IO.GetParams()->Width, 0);
}

}  // namespace
