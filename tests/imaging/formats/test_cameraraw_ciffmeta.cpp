// The EXIF strings, dimensions, thumbnail and maker note a Canon CIFF file gives the parameters.
#include <gtest/gtest.h>

#include "CameraRawEntropyTestSupport.h"
#include "imaging/core/iebitmap.h"
#include "imaging/io/zezudidio.h"
#include "imaging/io/zezudidioparams.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/JpegClaiming.h"

namespace {

// Builds small CIFF files in memory, runs CiffReadMetadata over them and checks what lands in
// TIOParamsVals. Each test lists records as tag and bytes; CiffFile wraps them in a header and
// heap, and ReadMetadata passes the result through a memory stream. The cases cover a full set of
// records with a nested heap, a file without a JPEG, and JPEGs whose decoding must stay within a
// memory bound, measured in a child process.
std::vector<Byte> SmallJpeg(Integer Width, Integer Height) {
  TIEBitmap Bitmap;
  Bitmap.Allocate(Width, Height, ie24RGB);
  TMemoryStream Stream;
  TZezudIdIO::CreateFromBitmap(&Bitmap)->SaveToStreamJpeg(&Stream);
  const Byte* Bytes = static_cast<const Byte*>(Stream.GetMemory());
  return {Bytes, Bytes + Stream.GetSize()};
}

// The 14 signature bytes are padded with zeros to 26, the 0x1a stored after "II", and the heap
// starts there. The explicit length 14 keeps the embedded NULs, at which a plain C string would
// end.
std::vector<Byte> CiffFile(const std::vector<TRawCiffRecord>& Records) {
  std::vector<Byte> File = RawText(std::string("II\x1a\0\0\0HEAPCCDR", 14));
  File.resize(26);
  const std::vector<Byte> Heap = RawCiffHeap(Records);
  File.insert(File.end(), Heap.begin(), Heap.end());
  return File;
}

// Stream is gone on return, so the values checked afterwards have to live in Params itself.
void ReadMetadata(const std::vector<Byte>& File, TIOParamsVals& Params) {
  TMemoryStream Stream;
  Stream.Write(File.data(), static_cast<Integer>(File.size()));
  CiffReadMetadata(&Stream, Params);
}

}  // namespace

TEST(CameraRawCiffMetadata, StringsDimensionsSmallestJpegAndMakerNote) {
  TRawFileBuilder Size(false);
  Size.Put4(3072);
  Size.Put4(2048);
  const std::vector<Byte> Balance = RawWords({1, 2, 3, 4, 5, 6, 7, 8});
  const std::vector<Byte> Settings = RawWords({9, 10});
  // The 8 x 6 JPEG and the firmware string sit one heap deeper, under 0x300A, so finding them
  // proves that the reader descends into nested heaps.
  const std::vector<Byte> Inner =
      RawCiffHeap({{0x2008, SmallJpeg(8, 6)}, {0x080B, RawText(std::string("Firmware 1.1\0", 13))}});
  TIOParamsVals Params;
  ReadMetadata(CiffFile({{0x0805, RawText(std::string("Holiday\0", 8))},
                         {0x080A, RawText(std::string("Canon\0Canon EOS D60\0", 20))},
                         {0x2007, SmallJpeg(16, 12)},
                         {0x102A, Balance},
                         {0x102D, Settings},
                         {0x1810, Size.Bytes},
                         {0x300A, Inner}}),
               Params);
  EXPECT_EQ(Params.ExifImageDescription, "Holiday");
  EXPECT_EQ(Params.ExifMake, "Canon");
  EXPECT_EQ(Params.ExifModel, "Canon EOS D60");
  EXPECT_EQ(Params.ExifSoftware, "Firmware 1.1");
  EXPECT_EQ(Params.ExifPixelXDimension, 3072);
  EXPECT_EQ(Params.ExifPixelYDimension, 2048);
  ASSERT_NE(Params.GetExifThumbnail(), nullptr);
  EXPECT_EQ(Params.GetExifThumbnail()->GetWidth(), 8);
  EXPECT_EQ(Params.GetExifThumbnail()->GetHeight(), 6);
  // One SHORT entry per kept record, counting the record's length; blocks follow the table.
  const auto& Tags = Params.GetExifMakerNote().GetTagTable();
  ASSERT_EQ(Tags.size(), 2u);
  EXPECT_EQ(Tags[0].Tag, 4);
  EXPECT_EQ(Tags[0].Type, 3);
  // Balance is 8 words, 16 bytes, and the count is that byte length. The table takes 2 + 2 x 12 =
  // 26 bytes, so the first block starts at 26.
  EXPECT_EQ(Tags[0].Count, 16u);
  EXPECT_EQ(Tags[0].Offset, 26u);
  EXPECT_EQ(Tags[1].Tag, 1);
  EXPECT_EQ(Tags[1].Count, 4u);
  // 16 entries of 2 bytes reserve 32 bytes for the first block, although its record fills only 16,
  // which puts the second at 58.
  EXPECT_EQ(Tags[1].Offset, 26u + 32);
  const Byte* Ifd = static_cast<const Byte*>(Params.GetExifMakerNote().GetIFD().GetMemory());
  EXPECT_EQ(Ifd[26], 1);  // the balance record's first word
  EXPECT_EQ(Ifd[26 + 32], 9);
}

TEST(CameraRawCiffMetadata, WithoutAJpegTheThumbnailIsEmpty) {
  TIOParamsVals Params;
  // A 4 x 4 picture is put in beforehand, so an empty thumbnail afterwards shows that reading
  // cleared it.
  Params.ExifThumbnailNeeded()->Allocate(4, 4, ie24RGB);
  ReadMetadata(CiffFile({{0x080A, RawText(std::string("Canon\0Canon EOS D60\0", 20))}}), Params);
  ASSERT_NE(Params.GetExifThumbnail(), nullptr);
  EXPECT_TRUE(Params.GetExifThumbnail()->IsEmpty());
  EXPECT_TRUE(Params.GetExifMakerNote().GetTagTable().empty());
}

// The smallest JPEG decoded at its own claim: 13 KB with a picture of one pixel took 916 MB. A
// frame whose decode is beyond the bound of the picture the file states (or of none stated) is
// left out, and the rest of the metadata is read.
TEST(CameraRawCiffMetadata, AJpegClaimingFarMoreThanThePictureIsLeftOutUnderAPinnedPeak) {
  TRawFileBuilder OnePixel(false);
  OnePixel.Put4(1);
  OnePixel.Put4(1);
  const std::vector<Byte> Claiming = ProgressiveClaiming(6000);
  const struct TCase {
    const char* Name;
    std::vector<Byte> File;
  } Cases[] = {
      {"a picture of one pixel", CiffFile({{0x2008, Claiming}, {0x1810, OnePixel.Bytes}})},
      {"no picture stated", CiffFile({{0x2008, Claiming}, {0x080B, RawText(std::string("Firmware\0", 9))}})},
  };
  for (const TCase& C : Cases) {
    const TChildPeak Peak = RunInChildMeasuringPeak([&] {
      TIOParamsVals Params;
      ReadMetadata(C.File, Params);
      TIEBitmap* Thumbnail = Params.GetExifThumbnail();
      // Each file carries only one of the two records, so either match shows that reading went on
      // past the JPEG.
      return (!Thumbnail || Thumbnail->IsEmpty()) &&
                     (Params.ExifPixelXDimension == 1 || Params.ExifSoftware == "Firmware")
                 ? 1
                 : 0;
    });
    ASSERT_TRUE(Peak.Finished) << C.Name;
    EXPECT_EQ(Peak.Result, 1) << C.Name;
    // The limit is 32 MB, in KB.
    EXPECT_LT(Peak.PeakGrowthKB, 32 * 1024) << C.Name;
  }
}
