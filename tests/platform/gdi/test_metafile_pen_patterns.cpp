// A styled pen's pattern (a byte per pixel of its period, up to 2^20) is made once for the pen,
// not for every line drawn with it: a file of many short lines costs, for each unit of work it is
// charged, what the same file with a pattern of a few pixels costs.
#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GdiTestUtil.h"
#include "MetafileBuilders.h"
#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/metafile/EnhMetaFile.h"
#include "tests/support/UnderSanitizer.h"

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

double ThreadNs() {
  timespec T{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return 1e9 * static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_nsec);
}

struct TRate {
  bool Whole = false;
  double NsPerUnit = 0;
};

// Plays the file whole onto a picture of its size: the processor time it took for each unit it
// was charged.
TRate PlayRate(HENHMETAFILE M) {
  TTestCanvas C(Side, Side);
  const RECT Dest{0, 0, Side, Side};
  TRate R;
  TPaintBudgetScope Outer(Int64{1} << 60);
  const double Start = ThreadNs();
  R.Whole = PlayEnhMetaFile(C.DC, M, &Dest);
  R.NsPerUnit = (ThreadNs() - Start) / static_cast<double>(std::max<Int64>(Outer.Used(), 1));
  return R;
}

// 116,000 lines with a pattern of 2^20 pixels, measured beside the same lines with one of 6,
// turn about, the best of five each: a busy machine slows both alike. The long pattern runs at no
// more than 3 ns a unit, or twice the short one's rate where the machine is slower than that.
TEST(MetafilePenPatterns, ALongPatternCostsWhatItIsCharged) {
  const Integer Lines = UnderAddressSanitizer ? 20000 : 116000;
  const std::vector<Byte> LongFile = StyledLines(1u << 19, Lines), ShortFile = StyledLines(3, Lines);
  ASSERT_LT(LongFile.size(), 4300000u);
  HENHMETAFILE Long = SetEnhMetaFileBits(static_cast<UINT>(LongFile.size()), LongFile.data());
  HENHMETAFILE Short = SetEnhMetaFileBits(static_cast<UINT>(ShortFile.size()), ShortFile.data());
  ASSERT_NE(Long, nullptr);
  ASSERT_NE(Short, nullptr);
  double LongBest = 1e30, ShortBest = 1e30;
  for (Integer Run = 0; Run < 5; ++Run) {
    const TRate L = PlayRate(Long), S = PlayRate(Short);
    ASSERT_TRUE(L.Whole);
    ASSERT_TRUE(S.Whole);
    LongBest = std::min(LongBest, L.NsPerUnit);
    ShortBest = std::min(ShortBest, S.NsPerUnit);
  }
  DeleteEnhMetaFile(Long);
  DeleteEnhMetaFile(Short);
  RecordProperty("LongNsPerUnit", std::to_string(LongBest));
  RecordProperty("ShortNsPerUnit", std::to_string(ShortBest));
  EXPECT_LE(LongBest, std::max(3.0, 2 * ShortBest)) << "short pattern: " << ShortBest << " ns a unit";
}

}  // namespace
}  // namespace pen_patterns
