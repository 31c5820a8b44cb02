// The library's own PNG and GIF readers name why they refuse a damaged file, as the picture
// classes do for the same file: a file refused before a row was read gives no picture and raises
// the refusal; one damaged past its first rows keeps them and leaves the reason in the parameters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/io/iefileformats.h"
#include "imaging/io/zezudidio.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Refusals.h"
#include "platform/system/Strings.h"

namespace png_gif_refusals {
namespace {

std::u16string Refused(const char* Name) {
  return Utf8ToUtf16(std::string(TILVAROK_TEST_DATA) + "/refused/" + Name);
}

class PngGifRefusals : public ::testing::Test {
 protected:
  PngGifRefusals() { InitFileFormats(); }
};

TEST_F(PngGifRefusals, ADamagedFileIsRefusedByKindAndGivesNoPicture) {
  const struct {
    const char* File;
    TRefusalKind Kind;
    std::vector<std::string> Values;
  } Cases[] = {
      {"ihdr-crc.png", TRefusalKind::PngInvalidCrc, {"IHDR"}},
      {"critical-chunk.png", TRefusalKind::PngUnknownCriticalChunk, {"CRIT"}},
      {"text.png", TRefusalKind::PngSignature, {}},
      {"lzw-garbage.gif", TRefusalKind::GifInvalidData, {}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.File);
    // The GIF reader is the further formats' (their tests and the program's load it).
    if (C.Kind == TRefusalKind::GifInvalidData && !IEFormatProcs.GifReadStream) continue;
    TZezudIdIO IO(nullptr);
    IO.GetIEBitmap()->Allocate(8, 8, ie24RGB);
    try {
      IO.LoadFromFile(Refused(C.File));
      ADD_FAILURE() << "no refusal";
    } catch (const ERefused& E) {
      EXPECT_EQ(E.Refusal().Kind, C.Kind) << E.GetMessage();
      EXPECT_EQ(E.Refusal().Values, C.Values);
    }
    EXPECT_TRUE(IO.GetAborting());
    EXPECT_TRUE(IO.GetIEBitmap()->IsEmpty());
  }
}

// The second of two picture data chunks has a wrong checksum: the rows of the first stay.
TEST_F(PngGifRefusals, APngDamagedInTheMiddleKeepsItsFirstRowsAndSaysWhy) {
  TZezudIdIO IO(nullptr);
  EXPECT_NO_THROW(IO.LoadFromFile(Refused("middle-crc.png")));
  EXPECT_TRUE(IO.GetAborting());
  EXPECT_EQ(IO.GetIEBitmap()->GetWidth(), 32);
  const auto& Why = IO.GetParams()->ReadRefusal;
  ASSERT_TRUE(Why);
  EXPECT_EQ(Why->Kind, TRefusalKind::PngInvalidCrc);
  EXPECT_EQ(Why->Values, std::vector<std::string>{"IDAT"});
}

}  // namespace
}  // namespace png_gif_refusals
