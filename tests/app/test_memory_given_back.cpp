// The heap keeps pictures' memory while the program works, but what a load freed goes back to
// the system when it ends, beyond a small reserve: one picture that took a gigabyte to decode
// does not leave the process at its peak.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "app/Functions.h"
#include "app/Main.h"
#include "platform/classes/Bitmap.h"
#include "platform/classes/JPEGImage.h"
#include "platform/system/FreedMemory.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/ProcessTempFolder.h"
#include "tests/support/UnderSanitizer.h"

namespace {

int64_t ResidentKB() {
  std::ifstream Statm("/proc/self/statm");
  int64_t Size = 0, Resident = 0;
  Statm >> Size >> Resident;
  return Resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A JPEG 2000 code stream of Width x Height x 3 in one tile without wavelet levels, whose three
// packets are empty: some 80 bytes whatever the size.
std::vector<Byte> Jpeg2000OfNoData(Cardinal Width, Cardinal Height) {
  std::vector<Byte> Code;
  const auto Put = [&](std::initializer_list<Cardinal> Values, int Bytes) {
    for (const Cardinal V : Values)
      for (int B = Bytes - 1; B >= 0; --B) Code.push_back(static_cast<Byte>(V >> (8 * B)));
  };
  Put({0xFF4F, 0xFF51, 38 + 3 * 3, 0}, 2);             // start; size: its length and capabilities
  Put({Width, Height, 0, 0, Width, Height, 0, 0}, 4);  // the picture, its offset, the tile, its offset
  Put({3}, 2);
  for (int C = 0; C < 3; ++C) Put({7, 1, 1}, 1);  // 8 bits unsigned, no subsampling
  Put({0xFF52, 12}, 2);                           // coding style: layer-resolution order, one layer,
  Put({0, 0}, 1);                                 // no colour transform, no wavelet levels, code-
  Put({1}, 2);                                    // blocks of 64 x 64, the reversible wavelet
  Put({0, 0, 4, 4, 0, 1}, 1);
  Put({0xFF5C, 4}, 2);  // quantization: none, two guard bits, the one band's exponent 8
  Put({0x40, 0x40}, 1);
  Put({0xFF90, 10, 0}, 2);  // the tile part: its index, length (with its markers) and count
  Put({12 + 2 + 3}, 4);
  Put({0, 1}, 1);
  Put({0xFF93}, 2);
  Put({0, 0, 0}, 1);  // three empty packets
  Put({0xFFD9}, 2);
  return Code;
}

// A code stream of under a hundred bytes claiming 8000 x 8000 x 3: the load grows the process by
// its picture of 183 MB (its decoder's samples, a band of rows at a time, are held in the confined
// child that decodes it). After it and a small load, in a process that keeps its heap as the
// program does, the process holds little more than before.
TEST(MemoryGivenBack, AFewBytesDecodedIntoAGigabyteLeaveLittleBehind) {
  if (UnderAddressSanitizer) GTEST_SKIP() << "the sanitizer's allocator keeps freed memory in quarantine";
  const std::vector<Byte> Claiming = Jpeg2000OfNoData(8000, 8000);
  ASSERT_LT(Claiming.size(), 400u);
  const std::string Large = ProcessTempPath("claiming.j2k"), Small = ProcessTempPath("small.bmp");
  std::ofstream(Large, std::ios::binary)
      .write(reinterpret_cast<const char*>(Claiming.data()), static_cast<std::streamsize>(Claiming.size()));
  {
    TBitmap Picture;
    Picture.SetPixelFormat(pf24bit);
    Picture.SetSize(16, 16);
    Picture.SaveToFile(Small);
  }
  const TChildPeak Child = RunInChildMeasuringPeak([&] {
    KeepPictureMemory();
    const int64_t Before = ResidentKB();
    {
      TBitmap Picture;
      if (!LoadPictureFile(Large, &Picture) || Picture.GetWidth() != 8000) return -1;
    }
    TBitmap Picture;
    if (!LoadPictureFile(Small, &Picture) || Picture.GetWidth() != 16) return -2;
    return static_cast<int>((ResidentKB() - Before) >> 10);
  });
  ASSERT_TRUE(Child.Finished);
  // The load did reach its peak; what stays is the reserve and the small picture.
  EXPECT_GT(Child.PeakGrowthKB, int64_t{150} << 10);
  EXPECT_GE(Child.Result, 0);
  EXPECT_LT(Child.Result, 300);
  RecordProperty("KeptMB", Child.Result);
}

long MinorFaults() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return Usage.ru_minflt;
}

// After the gigabyte load, the memory given back is what lies beyond the reserve, once: each
// later load of a medium picture finds its memory in the heap, as before, and faults in no more
// pages than it did then. Giving back every free page, and again at each later load because the
// heap still counted them as free, made each such load fault its pages in anew.
TEST(MemoryGivenBack, LoadsAfterALargeOneFaultInNoMorePagesThanBefore) {
  if (UnderAddressSanitizer) GTEST_SKIP() << "the sanitizer's allocator keeps freed memory in quarantine";
  const std::vector<Byte> Claiming = Jpeg2000OfNoData(8000, 8000);
  const std::string Large = ProcessTempPath("faults-claiming.j2k"),
                    Medium = ProcessTempPath("faults-medium.jpg");
  std::ofstream(Large, std::ios::binary)
      .write(reinterpret_cast<const char*>(Claiming.data()), static_cast<std::streamsize>(Claiming.size()));
  {
    TBitmap Picture;
    Picture.SetPixelFormat(pf24bit);
    Picture.SetSize(2400, 1800);
    for (Integer Y = 0; Y < 1800; ++Y) {
      Byte* Row = static_cast<Byte*>(Picture.GetScanLine(Y));
      for (Integer X = 0; X < 3 * 2400; ++X) Row[X] = static_cast<Byte>(X * 7 + Y * 3);
    }
    TJPEGImage Jpeg;
    Jpeg.Assign(&Picture);
    Jpeg.SaveToFile(Medium);
  }
  const TChildPeak Child = RunInChildMeasuringPeak([&] {
    KeepPictureMemory();
    TBitmap Picture;
    const auto FaultsOfMediumLoad = [&] {
      const long Before = MinorFaults();
      if (!LoadPictureFile(Medium, &Picture) || Picture.GetWidth() != 2400) return -100000L;
      return MinorFaults() - Before;
    };
    // The first load takes its memory from the system; the next find it in the heap.
    FaultsOfMediumLoad();
    long Warm = 100000;
    for (int I = 0; I < 3; ++I) Warm = std::min(Warm, FaultsOfMediumLoad());
    if (!LoadPictureFile(Large, &Picture) || Picture.GetWidth() != 8000) return -1;
    // Giving back again at every load faults in pages at each of them: the fewest of several
    // loads, before and after, tells it apart from one load that met the heap in a worse order.
    long After = 100000;
    for (int I = 0; I < 4; ++I) After = std::min(After, FaultsOfMediumLoad());
    return static_cast<int>(std::clamp(After - Warm, -100000L, 100000L));
  });
  ASSERT_TRUE(Child.Finished);
  EXPECT_GT(Child.PeakGrowthKB, int64_t{150} << 10);
  // A few pages of slack for the heap's own bookkeeping; giving everything back faulted 43 to 47.
  EXPECT_LE(Child.Result, 12) << "pages faulted in by a load after the large one, beyond those before";
}

}  // namespace
