// What a JPEG's APPn and COM markers may hold while the filter reads them: each is charged as it is
// saved, the codec's copy and the one the parameters keep, and markers past the load's allowance
// refuse the read by name before they are held.
#include <gtest/gtest.h>

#include <string>

#include "imaging/core/ieresourcelimits.h"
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

bool RefusedForItsMarkers(const TDecoded& Result, const TIOParamsVals& Params) {
  return Result.Aborting && Result.Rows == 0 && Result.Bitmap->IsEmpty() &&
         Params.JpegWarningCode == JpegMarkersCode;
}

// The whole picture with every marker kept, the last one's payload as in the file.
bool LoadedWithEveryMarker(const TDecoded& Result, const TIOParamsVals& Params, Integer Count,
                           const std::string& Payload) {
  const TIEMarkerList& List = *Params.JpegMarkerList;
  return !Result.Aborting && Result.Rows == 16 && List.Count() == Count &&
         std::string(reinterpret_cast<const char*>(List.GetMarkerData(Count - 1)),
                     List.GetMarkerLength(Count - 1)) == Payload;
}

// Files of 1.9 and 4 MB, of 240,000 and 500,000 APP1 markers of four bytes: each kept payload had
// a memory stream of its own, growing in blocks of 8 KB; the first held 1 GB, the second 2 GB, or
// failed where the system had no more ("Out of memory while expanding memory stream"). Each now
// loads, or is refused naming its markers, within 250 MB.
TEST(JpegFilterMarkerMemory, HundredsOfThousandsOfSmallMarkersStayWithinTheirBound) {
  for (const Integer Count : {240000, 500000}) {
    SCOPED_TRACE(Count);
    const std::string Jpeg = WithApp1Markers(Count, "abcd");
    const TChildPeak Peak = RunInChildMeasuringPeak([&] {
      TIOParamsVals Params;
      const TDecoded Result = Decode(Jpeg, Params);
      return LoadedWithEveryMarker(Result, Params, Count, "abcd") ? 1
             : RefusedForItsMarkers(Result, Params)               ? 2
                                                                  : 0;
    });
    ASSERT_TRUE(Peak.Finished) << "the read ended the process or took past two minutes";
    EXPECT_NE(Peak.Result, 0) << "neither loaded with every marker nor refused for its markers";
    EXPECT_LT(Peak.PeakGrowthKB, SanitizedPeakBound(int64_t{250} << 20) >> 10);
  }
}

// Markers of ordinary size are all kept: a hundred of 60,000 bytes (6 MB, as large as metadata
// gets) come back whole with the picture. The same file is refused by name where the program's
// resource limits allow a load no more than 4 MB.
TEST(JpegFilterMarkerMemory, LargeMarkersAreKeptWithinTheLimitsAndRefusedPastThem) {
  std::string Payload(60000, '\0');
  for (size_t I = 0; I < Payload.size(); ++I) Payload[I] = static_cast<char>(I * 7 + I / 251);
  const std::string Jpeg = WithApp1Markers(100, Payload);
  {
    TIOParamsVals Params;
    EXPECT_TRUE(LoadedWithEveryMarker(Decode(Jpeg, Params), Params, 100, Payload));
  }
  const TIEResourceLimits Kept = IEGetResourceLimits();
  const auto Restore = ScopeExit([&] { IESetResourceLimits(Kept); });
  TIEResourceLimits Lower = Kept;
  Lower.MaxBytes = 4 << 20;
  IESetResourceLimits(Lower);
  TIOParamsVals Params;
  EXPECT_TRUE(RefusedForItsMarkers(Decode(Jpeg, Params), Params));
  EXPECT_STREQ(JpegMessageText(Params.JpegWarningCode), "JPEG markers take more memory than a load allows");
}

}  // namespace
}  // namespace jpeg_marker_memory
