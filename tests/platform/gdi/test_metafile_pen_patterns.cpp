// A styled pen's pattern (a byte per pixel of its period, up to 2^20) is made once for the pen,
// not for every line drawn with it: a file of many short lines is charged for one pattern's
// making beyond what the same file with a pattern of a few pixels is.
#include <gtest/gtest.h>

#include <vector>

#include "GdiTestUtil.h"
#include "MetafileBuilders.h"
#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/metafile/EnhMetaFile.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace pen_patterns {
namespace {

constexpr Integer Side = 512;

// A cosmetic pen styled Half pixels on, Half off, then Count lines of two points across the
// picture (36 bytes each).
std::vector<Byte> StyledLines(DWORD Half, Integer Count) {
  TEmf E;
  E.Picture(Side);
  E.Add(EMR_EXTCREATEPEN, {1, 0, 0, 0, 0, PS_COSMETIC | PS_USERSTYLE, 1, BS_SOLID, 0, 0, 2, Half, Half});
  E.Add(EMR_SELECTOBJECT, {1});
  for (Integer I = 0; I < Count; ++I) {
    const Integer X = I * 7 % Side;
    E.Add(EMR_POLYLINE16, {0, 0, Field(Side), Field(Side), 2, static_cast<DWORD>(X),
                           static_cast<DWORD>(Side - 1 - X) | static_cast<DWORD>(Side - 1) << 16});
  }
  return E.Bytes();
}

// Plays the file whole onto a picture of its size: the work it was charged.
Int64 PlayedWork(const std::vector<Byte>& File) {
  HENHMETAFILE M = SetEnhMetaFileBits(static_cast<UINT>(File.size()), File.data());
  EXPECT_NE(M, nullptr);
  TTestCanvas C(Side, Side);
  const RECT Dest{0, 0, Side, Side};
  TPaintBudgetScope Outer(Int64{1} << 60);
  EXPECT_TRUE(PlayEnhMetaFile(C.DC, M, &Dest));
  DeleteEnhMetaFile(M);
  return Outer.Used();
}

// Lines with a pattern of 2^20 pixels beside the same lines with one of 6: one line or a thousand,
// the long pattern costs its making once (a unit for each 16 of its bytes, a fill's rate), and
// the lines cost the same.
TEST(MetafilePenPatterns, ALongPatternIsMadeOnceAndCharged) {
  constexpr Int64 Making = (Int64{1} << 20) / 16;
  for (const Integer Lines : {1, 1000}) {
    SCOPED_TRACE(Lines);
    const std::vector<Byte> LongFile = StyledLines(1u << 19, Lines), ShortFile = StyledLines(3, Lines);
    EXPECT_EQ(LongFile.size(), ShortFile.size());
    const Int64 Beyond = PlayedWork(LongFile) - PlayedWork(ShortFile);
    EXPECT_GE(Beyond, Making);
    EXPECT_LT(Beyond, 2 * Making) << "made again for a line";
  }
}

}  // namespace
}  // namespace pen_patterns
