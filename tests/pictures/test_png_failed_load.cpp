// A PNG picture after a load that raised: what the header kept, and every member used on it.
#include <gtest/gtest.h>

#include "tests/pictures/PngTestUtil.h"
#include "tests/pictures/RefusalExpect.h"

// A 4 x 3 grey file (ImageMagick's) with one bit of its header's CRC flipped.
TEST(PngFailedLoad, HeaderWithDamagedCrcLeavesAPictureEveryMemberHandles) {
  TPNGObject P;
  try {
    LoadPng(P, FileBytes(PngFixture("grey_ihdr_crc.png")));
    FAIL() << "no error";
  } catch (const EPngInvalidCRC& E) {
    ExpectRefusal(E, TRefusalKind::PngInvalidCrc, {"IHDR"});
  }
  TPNGObject Into;
  ExpectHeaderlessPictureHandled(P, Into);
}

// Headers the standard does not allow are refused where they are read, and the header chunk
// keeps none of their values.
TEST(PngFailedLoad, HeadersOutsideTheStandardAreRefusedWhenRead) {
  struct TCase {
    Cardinal Width, Height;
    Byte Depth, ColorType;
  };
  const TCase Cases[] = {
      {4, 3, 0, 0}, {4, 3, 0, 3},   {4, 3, 3, 3}, {4, 3, 16, 3}, {4, 3, 3, 0},
      {4, 3, 4, 2}, {4, 3, 4, 4},   {4, 3, 1, 6}, {4, 3, 8, 1},  {4, 3, 8, 5},
      {4, 3, 8, 7}, {4, 3, 8, 255}, {0, 3, 8, 0}, {4, 0, 8, 0},  {0, 0, 16, 6},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(::testing::Message()
                 << C.Width << "x" << C.Height << " depth " << int{C.Depth} << " type " << int{C.ColorType});
    TPNGObject P;
    try {
      LoadPng(P, Concat({Signature(), Ihdr(C.Width, C.Height, C.Depth, C.ColorType),
                         Chunk("IDAT", Deflated(std::vector<Byte>(13, 0))), Chunk("IEND", {})}));
      ADD_FAILURE() << "no error";
    } catch (const EPngInvalidIHDR& E) {
      ExpectRefusal(E, TRefusalKind::PngInvalidIhdr);
    }
    TPNGObject Into;
    ExpectHeaderlessPictureHandled(P, Into);
  }
}

// A header chunk is copied only from one that holds an image.
TEST(PngFailedLoad, HeaderChunkRefusesASourceWithoutPixels) {
  TPNGObject Owner;
  LoadSmallRgb(Owner);
  TChunkIHDR Empty(&Owner);
  TChunkIHDR* Header = Owner.HeaderChunk();
  EXPECT_THROW(Header->Assign(&Empty), EPNGHeaderNotPresent);
  EXPECT_EQ(Header->Width, 2u);
  EXPECT_EQ(Owner.GetPixelColor(0, 0), static_cast<TColor>(RGB(1, 2, 3)));
}
