// Damaged GIF files, made from one ImageMagick wrote: each is refused as GIFException carrying
// the kind and values the program words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/Exceptions.h"
#include "tests/pictures/GifTestSupport.h"
#include "tests/pictures/RefusalExpect.h"
#include "tests/support/ChildPeakMemory.h"

namespace {

// photo.gif: header, a global table of 64 colours, then its frame's blocks.
constexpr std::ptrdiff_t AfterGlobalTable = 13 + 64 * 3;

std::vector<Byte> Photo() {
  return FileBytes(GifData("photo.gif"));
}

std::vector<Byte> CutAt(std::ptrdiff_t Bytes) {
  const std::vector<Byte> File = Photo();
  return std::vector<Byte>(File.begin(), File.begin() + Bytes);
}

std::vector<Byte> WithBlockBeforeTheFrame(const std::vector<Byte>& Block) {
  std::vector<Byte> File = Photo();
  File.insert(File.begin() + AfterGlobalTable, Block.begin(), Block.end());
  return File;
}

}  // namespace

TEST(GIFRefusals, DamagedFilesAreRefusedWithTheKindAndValues) {
  ASSERT_EQ(Photo()[10], 0xF5) << "the fixture's global table is no longer of 64 colours";
  std::vector<Byte> BadSignature = Photo();
  BadSignature[0] = 'J';
  const struct {
    const char* What;
    std::vector<Byte> File;
    TRefusalKind Kind;
    std::vector<std::string> Values;
  } Cases[] = {
      {"signature", BadSignature, TRefusalKind::GifSignature, {}},
      {"cut in the header", CutAt(10), TRefusalKind::GifPrematureEnd, {}},
      {"cut in the global table", CutAt(100), TRefusalKind::GifPrematureEnd, {}},
      {"unknown extension label",
       WithBlockBeforeTheFrame({'!', 0x45, 0}),
       TRefusalKind::GifUnknownExtension,
       {}},
      {"application block of 5 bytes",
       WithBlockBeforeTheFrame({'!', 0xFF, 5, 'A', 'B', 'C', 'D', 'E', 0}),
       TRefusalKind::GifAppExtensionSize,
       {"5"}},
      {"loop sub-block of 1 byte",
       WithBlockBeforeTheFrame(
           {'!', 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 1, 1, 0}),
       TRefusalKind::GifInvalidData,
       {}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    try {
      LoadGifBytes(C.File);
      ADD_FAILURE() << "no error";
    } catch (const GIFException& E) {
      ExpectRefusal(E, C.Kind, C.Values);
    }
  }
}

// A small file of thousands of frames: each frame's colour indexes are held once loaded, 57,600
// bytes for a 240 x 240 frame. 8,000 of them would hold some 460 MB; the load is refused as too
// large once the frames would pass 400 MB, within that and the frame over it.
TEST(GIFRefusals, AFileOfThousandsOfFramesIsRefusedAsTooLargeWithinItsMemory) {
  const std::vector<Byte> One = RunCapture("convert -size 240x240 xc:white gif:-");
  ASSERT_GT(One.size(), 14u);
  const std::size_t Frames = 13 + ((One[10] & 0x80) ? 3u * (2u << (One[10] & 7)) : 0u);
  std::vector<Byte> File(One.begin(), One.begin() + static_cast<std::ptrdiff_t>(Frames));
  for (Integer I = 0; I < 8000; ++I)
    File.insert(File.end(), One.begin() + static_cast<std::ptrdiff_t>(Frames), One.end() - 1);
  File.push_back(';');
  const TChildPeak Peak = RunInChildMeasuringPeak([&] {
    try {
      LoadGifBytes(File);
    } catch (const EGraphicTooComplex&) {
      return 1;
    }
    return 2;
  });
  ASSERT_TRUE(Peak.Finished);
  EXPECT_EQ(Peak.Result, 1) << "2: loaded whole";
  EXPECT_LT(Peak.PeakGrowthKB, 420 << 10);
}
