// A JPEG TIFF of many small strips, loaded in a host of the library that keeps the system's heap
// policy (its tests, its fuzz harnesses, other programs) and in one that sets the program's: the
// strips' decoding takes its memory the same way in both, so the load costs about the same. A
// strip's buffers taken and given back each time, past the heap's trim threshold, made every
// strip grow and shrink the heap again.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/io/ieiolibrary.h"
#include "imaging/io/zezudidio.h"
#include "platform/system/FreedMemory.h"
#include "platform/system/Streams.h"
#include "tests/imaging/io/JpegTestSupport.h"
#include "tests/imaging/io/TiffBuildSupport.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/ThreadSeconds.h"
#include "tests/support/UnderSanitizer.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace tiff_strips_heap {
namespace {

constexpr Integer PageWidth = 64, PageHeight = 40000, StripRows = 8;

// Each strip a JPEG stream of its own, all the same.
std::vector<Byte> ManyStripsTiff() {
  const std::string Strip = jpegtest::Encode(*jpegtest::Gradient(PageWidth, StripRows));
  const std::vector<Byte> StripBytes(Strip.begin(), Strip.end());
  TTiffTestPage Page;
  Page.Long(256, {PageWidth}).Long(257, {PageHeight}).Short(258, {8, 8, 8}).Short(259, {7}).Short(262, {2});
  Page.Short(277, {3}).Long(278, {StripRows}).Short(284, {1});
  Page.Strips(std::vector<std::vector<Byte>>(PageHeight / StripRows, StripBytes));
  return TTiffTestFile().Build({Page});
}

// The least of a few loads' processor time, in microseconds; -1 when a load failed.
int LeastLoadMicroseconds(const std::vector<Byte>& File) {
  IOLibraryInitialize();
  double Least = 1e9;
  for (int I = 0; I < 3; ++I) {
    TMemoryStream Stream;
    Stream.Write(File.data(), static_cast<Integer>(File.size()));
    Stream.SetPosition(0);
    TZezudIdIO IO(nullptr);
    const double Before = ThreadSeconds();
    IO.LoadFromStream(&Stream);
    Least = std::min(Least, ThreadSeconds() - Before);
    if (IO.GetAborting() || IO.GetIEBitmap()->GetHeight() != PageHeight) return -1;
  }
  IOLibraryFinalize();
  return static_cast<int>(Least * 1e6);
}

TEST(TiffStripsHeap, ManySmallJpegStripsLoadAsFastWithoutTheProgramsHeapPolicy) {
  if (UnderAddressSanitizer) GTEST_SKIP() << "the sanitizer's allocator has a policy of its own";
  const std::vector<Byte> File = ManyStripsTiff();
  // Each host in turn, three times: the least of each, so that a busy moment of the machine in
  // one child does not decide.
  int Plain = 0, Kept = 0;
  for (int Round = 0; Round < 3; ++Round) {
    const TChildPeak Without = RunInChildMeasuringPeak([&] { return LeastLoadMicroseconds(File); });
    const TChildPeak With = RunInChildMeasuringPeak([&] {
      KeepPictureMemory();
      return LeastLoadMicroseconds(File);
    });
    ASSERT_TRUE(Without.Finished && With.Finished);
    ASSERT_GT(Without.Result, 0);
    ASSERT_GT(With.Result, 0);
    Plain = Round == 0 ? Without.Result : std::min(Plain, Without.Result);
    Kept = Round == 0 ? With.Result : std::min(Kept, With.Result);
  }
  RecordProperty("PlainMicroseconds", Plain);
  RecordProperty("KeptMicroseconds", Kept);
  EXPECT_LE(Plain, Kept * 1.2);
}

}  // namespace
}  // namespace tiff_strips_heap
