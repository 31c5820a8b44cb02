// A JPEG TIFF of many small strips, loaded in a host of the library that keeps the system's heap
// policy (its tests, its fuzz harnesses, other programs) and in one that sets the program's: the
// strips' decoding takes its memory the same way in both, so the load costs about the same. A
// strip's buffers taken and given back each time, past the heap's trim threshold, made every
// strip grow and shrink the heap again. The cost is counted in the pages the loads fault in, each
// fresh page a fault, not in seconds.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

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
#include "tests/support/SkipReasons.h"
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

constexpr int CountedLoads = 3;

// The pages faulted in by CountedLoads loads after a first one (which settles the heap); -1 when a
// load failed.
int FaultsOfLoads(const std::vector<Byte>& File) {
  IOLibraryInitialize();
  const auto Load = [&] {
    TMemoryStream Stream;
    Stream.Write(File.data(), static_cast<Integer>(File.size()));
    Stream.SetPosition(0);
    TZezudIdIO IO(nullptr);
    IO.LoadFromStream(&Stream);
    return !IO.GetAborting() && IO.GetIEBitmap()->GetHeight() == PageHeight;
  };
  if (!Load()) return -1;
  rusage Before{}, After{};
  getrusage(RUSAGE_SELF, &Before);
  for (int I = 0; I < CountedLoads; ++I)
    if (!Load()) return -1;
  getrusage(RUSAGE_SELF, &After);
  IOLibraryFinalize();
  return static_cast<int>(After.ru_minflt - Before.ru_minflt);
}

// Without the program's policy the loads fault in no more than the picture's pages each beyond
// what they fault in with it; a heap grown and shrunk again for each of the 5,000 strips faults
// in several pages a strip.
TEST(TiffStripsHeap, ManySmallJpegStripsLoadAsCheaplyWithoutTheProgramsHeapPolicy) {
  if (UnderAddressSanitizer)
    SKIP_FOR(TSkipReason::Sanitizer) << "the sanitizer's allocator has a policy of its own";
  const std::vector<Byte> File = ManyStripsTiff();
  const TChildPeak Plain = RunInChildMeasuringPeak([&] { return FaultsOfLoads(File); });
  const TChildPeak Kept = RunInChildMeasuringPeak([&] {
    KeepPictureMemory();
    return FaultsOfLoads(File);
  });
  ASSERT_TRUE(Plain.Finished && Kept.Finished);
  ASSERT_GE(Plain.Result, 0);
  ASSERT_GE(Kept.Result, 0);
  RecordProperty("PlainFaults", Plain.Result);
  RecordProperty("KeptFaults", Kept.Result);
  const long PicturePages = long{PageWidth} * PageHeight * 3 / sysconf(_SC_PAGESIZE);
  EXPECT_LE(Plain.Result, Kept.Result + CountedLoads * PicturePages)
      << "a picture has " << PicturePages << " pages";
}

}  // namespace
}  // namespace tiff_strips_heap
