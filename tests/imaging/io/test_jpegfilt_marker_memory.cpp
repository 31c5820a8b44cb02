// What a JPEG's APPn and COM markers may hold while the filter reads them: each is charged as it is
// saved, the codec's copy and the one the parameters keep, and markers past the load's allowance
// are dropped before they are held, the picture still read whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "imaging/core/ieresourcelimits.h"
#include "imaging/io/iereadlimits.h"
#include "imaging/io/jpegfilt.h"
#include "platform/system/ScopeExit.h"
#include "tests/imaging/io/JpegTestSupport.h"
#include "tests/support/ChildPeakMemory.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace jpeg_marker_memory {
namespace {

using namespace jpegtest;

std::string SmallJpeg() {
  static const auto Source = Gradient(24, 16);
  return Encode(*Source);
}

// The small picture with Count APP1 markers of Payload right after its start of image.
std::string WithApp1Markers(Integer Count, const std::string& Payload) {
  const std::string One = Segment(0xE1, Payload);
  std::string Segments;
  Segments.reserve(One.size() * static_cast<size_t>(Count));
  for (Integer I = 0; I < Count; ++I) Segments += One;
  return WithSegments(SmallJpeg(), Segments);
}

// The picture read whole, with no stop and nothing lost.
bool ReadWhole(const TDecoded& Result) {
  return !Result.Aborting && !Result.Partial && Result.Rows == 16 && Result.Bitmap->GetHeight() == 16;
}

std::string KeptPayload(const TIEMarkerList& List, Integer Index) {
  if (List.GetMarkerLength(Index) == 0) return {};
  return std::string(reinterpret_cast<const char*>(List.GetMarkerData(Index)), List.GetMarkerLength(Index));
}

// Count markers of Payload's size were kept where a load may hold Allowance bytes of them: each
// holds its payload at least twice (the codec's and the kept copy), and with its records not much
// more; a marker past the allowance is dropped. The first Kept markers come back, in order.
void ExpectKeptWithin(Int64 Allowance, size_t Payload, Integer Count, Integer Kept) {
  const Int64 Least = 2 * static_cast<Int64>(Payload), Most = Least + 512;
  EXPECT_LE(Kept * Least, Allowance) << "kept past the allowance";
  EXPECT_GT((Kept + 1) * Most, Allowance) << "dropped within the allowance";
  EXPECT_LT(Kept, Count);
}

Int64 MarkerAllowance() {
  return std::min(IEWorkBudgetBytes, IEGetResourceLimits().MaxBytes);
}

// The Index-th of the markers, told from the others by its first bytes.
std::string NumberedPayload(Integer Index, size_t Size) {
  std::string Payload(Size, static_cast<char>(Index * 13));
  std::snprintf(Payload.data(), Size, "marker %d", static_cast<int>(Index));
  return Payload;
}

// Files of 1.9 and 4 MB, of 240,000 and 500,000 APP1 markers of four bytes: each kept payload had
// a memory stream of its own, growing in blocks of 8 KB; the first held 1 GB, the second 2 GB, or
// failed where the system had no more ("Out of memory while expanding memory stream"). Each now
// loads within 250 MB, the first with every marker, the second with those its allowance holds.
TEST(JpegFilterMarkerMemory, HundredsOfThousandsOfSmallMarkersStayWithinTheirBound) {
  for (const Integer Count : {240000, 500000}) {
    SCOPED_TRACE(Count);
    const std::string Jpeg = WithApp1Markers(Count, "abcd");
    const TChildPeak Peak = RunInChildMeasuringPeak([&] {
      TIOParamsVals Params;
      const TDecoded Result = Decode(Jpeg, Params);
      const TIEMarkerList& List = *Params.JpegMarkerList;
      if (!ReadWhole(Result) || List.Count() == 0 || KeptPayload(List, List.Count() - 1) != "abcd") return -1;
      return List.Count() == Count ? 0 : 1;
    });
    ASSERT_TRUE(Peak.Finished) << "the read ended the process or took past two minutes";
    EXPECT_EQ(Peak.Result, Count == 240000 ? 0 : 1) << "-1: not read whole; 1: markers dropped";
    EXPECT_LT(Peak.PeakGrowthKB, int64_t{250} << 10);
  }
}

// Markers of ordinary size are all kept: a hundred of 60,000 bytes (6 MB, as large as metadata
// gets) come back whole with the picture. Where the program's resource limits allow a load no more
// than 4 MB, the same file gives the picture and the first markers that fit.
TEST(JpegFilterMarkerMemory, LargeMarkersAreKeptWithinTheLimitsAndDroppedPastThem) {
  std::string Payload(60000, '\0');
  for (size_t I = 0; I < Payload.size(); ++I) Payload[I] = static_cast<char>(I * 7 + I / 251);
  const std::string Jpeg = WithApp1Markers(100, Payload);
  {
    TIOParamsVals Params;
    EXPECT_TRUE(ReadWhole(Decode(Jpeg, Params)));
    EXPECT_EQ(Params.JpegMarkerList->Count(), 100);
    EXPECT_EQ(KeptPayload(*Params.JpegMarkerList, 99), Payload);
    EXPECT_EQ(Params.JpegWarningCode, 0);
  }
  const TIEResourceLimits Kept = IEGetResourceLimits();
  const auto Restore = ScopeExit([&] { IESetResourceLimits(Kept); });
  TIEResourceLimits Lower = Kept;
  Lower.MaxBytes = 4 << 20;
  IESetResourceLimits(Lower);
  TIOParamsVals Params;
  EXPECT_TRUE(ReadWhole(Decode(Jpeg, Params)));
  const TIEMarkerList& List = *Params.JpegMarkerList;
  ExpectKeptWithin(Lower.MaxBytes, Payload.size(), 100, List.Count());
  EXPECT_EQ(KeptPayload(List, List.Count() - 1), Payload);
  EXPECT_EQ(Params.JpegWarningCode, JpegMarkersCode);
  EXPECT_STREQ(JpegMessageText(Params.JpegWarningCode),
               "JPEG markers past what a load may hold were dropped");
}

// 600 APP2 markers of 65,533 bytes (39 MB) before a small picture, and 500,000 empty comments
// (3 MB), were refused whole. The picture is read, the first markers the allowance holds are kept
// in their order and the rest dropped; a small comment after them is kept where it still fits. The
// read holds no more than the allowance beside the file.
TEST(JpegFilterMarkerMemory, MarkersPastTheAllowanceAreDroppedAndThePictureRead) {
  struct TCase {
    Byte Marker;
    Integer Count;
    size_t Payload;
    bool LastFits;  // the allowance has room left for the small comment after them
  };
  for (const TCase Case : {TCase{0xE2, 600, 65533, true}, TCase{0xFE, 500000, 0, false}}) {
    SCOPED_TRACE(Case.Count);
    std::string Segments;
    Segments.reserve((Case.Payload + 4) * static_cast<size_t>(Case.Count) + 64);
    for (Integer I = 0; I < Case.Count; ++I)
      Segments += Segment(Case.Marker, NumberedPayload(I, Case.Payload));
    Segments += Segment(0xFE, "the last comment");
    const std::string Jpeg = WithSegments(SmallJpeg(), Segments);
    const TChildPeak Peak = RunInChildMeasuringPeak([&] {
      TIOParamsVals Params;
      const TDecoded Result = Decode(Jpeg, Params);
      const TIEMarkerList& List = *Params.JpegMarkerList;
      Integer Kept = 0;
      while (Kept < List.Count() && List.GetMarkerType(Kept) == Case.Marker &&
             KeptPayload(List, Kept) == NumberedPayload(Kept, Case.Payload))
        ++Kept;
      ExpectKeptWithin(MarkerAllowance(), Case.Payload, Case.Count, Kept);
      EXPECT_TRUE(ReadWhole(Result));
      EXPECT_EQ(Params.JpegWarningCode, JpegMarkersCode);
      // After them at most the comment, which fits in the room a large marker left.
      EXPECT_EQ(List.Count(), Kept + (Case.LastFits ? 1 : 0));
      if (Case.LastFits && Kept < List.Count()) {
        EXPECT_EQ(KeptPayload(List, Kept), "the last comment");
      }
      return testing::Test::HasFailure() ? 1 : 0;
    });
    ASSERT_TRUE(Peak.Finished) << "the read ended the process or took past two minutes";
    EXPECT_EQ(Peak.Result, 0) << "the child's checks failed (their messages are above)";
    // The test's stream holds a copy of the file.
    EXPECT_LT(Peak.PeakGrowthKB,
              (MarkerAllowance() + 2 * static_cast<Int64>(Jpeg.size()) + (int64_t{48} << 20)) >> 10);
  }
}

}  // namespace
}  // namespace jpeg_marker_memory
