// The Kodak DC120's JPEG-compressed camera raw data: a test-side baseline JPEG, stored with its
// byte pairs exchanged, is read back into two mosaic rows per scanline.
#include <gtest/gtest.h>

#include <cstdlib>

#include "CameraRawPackTestSupport.h"
#include "imaging/formats/iecameraraw.h"
#include "imaging/io/jpegfiltcodec.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Refusals.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/ManyScanJpeg.h"

namespace {

// A flat RGB JPEG (stored as RGB, quality 100: every sample decodes exactly), byte pairs swapped.
std::vector<Byte> SwappedFlatJpeg(Integer Width, Integer Height, const Byte (&Rgb)[3]) {
  jpeg_compress_struct Info{};
  jpeg_error_mgr Errors{};
  Info.err = jpeg_std_error(&Errors);
  jpeg_create_compress(&Info);
  unsigned char* Memory = nullptr;
  unsigned long Size = 0;
  jpeg_mem_dest(&Info, &Memory, &Size);
  Info.image_width = static_cast<JDIMENSION>(Width);
  Info.image_height = static_cast<JDIMENSION>(Height);
  Info.input_components = 3;
  Info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&Info);
  jpeg_set_colorspace(&Info, JCS_RGB);
  jpeg_set_quality(&Info, 100, TRUE);
  jpeg_start_compress(&Info, TRUE);
  std::vector<Byte> Line(static_cast<std::size_t>(Width) * 3);
  for (Integer X = 0; X < Width; ++X)
    for (Integer C = 0; C < 3; ++C) Line[X * 3 + C] = Rgb[C];
  JSAMPROW Row = Line.data();
  for (Integer Y = 0; Y < Height; ++Y) jpeg_write_scanlines(&Info, &Row, 1);
  jpeg_finish_compress(&Info);
  std::vector<Byte> Bytes(Memory, Memory + Size);
  jpeg_destroy_compress(&Info);
  std::free(Memory);
  if (Bytes.size() % 2) Bytes.push_back(0);
  for (std::size_t I = 0; I + 1 < Bytes.size(); I += 2) std::swap(Bytes[I], Bytes[I + 1]);
  return Bytes;
}

TEST(CameraRawKodakJpeg, EachScanlineFillsTwoMosaicRows) {
  TRawTestContext T(8, 16);
  T.SetBytes(SwappedFlatJpeg(16, 4, {100, 150, 200}));
  RawLoadKodakJpeg(*T.C);
  EXPECT_FALSE(T.C->InputEnded);
  for (Integer S = 0; S < 4; ++S)
    for (Integer Col = 0; Col < 16; Col += 2) {
      ASSERT_EQ(T.At(2 * S, Col), 150 << 6);
      ASSERT_EQ(T.At(2 * S + 1, Col + 1), 150 << 6);
      ASSERT_EQ(T.At(2 * S, Col + 1), (100 + 100) << 5);  // red of the pair
      ASSERT_EQ(T.At(2 * S + 1, Col), (200 + 200) << 5);  // blue of the pair
    }
}

TEST(CameraRawKodakJpeg, AJpegOfAnotherSizeIsRefused) {
  TRawTestContext T(8, 16);
  T.SetBytes(SwappedFlatJpeg(16, 3, {1, 2, 3}));
  try {
    RawLoadKodakJpeg(*T.C);
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(E.GetMessage(), ": incorrect JPEG dimensions");
  }
}

std::vector<Byte> Swapped(const std::string& Jpeg) {
  std::vector<Byte> Bytes(Jpeg.begin(), Jpeg.end());
  if (Bytes.size() % 2) Bytes.push_back(0);
  for (std::size_t I = 0; I + 1 < Bytes.size(); I += 2) std::swap(Bytes[I], Bytes[I + 1]);
  return Bytes;
}

// 34 to 46 KB of 64 passes over a frame of 10000 x 10000 in RGB or CMYK as a DC120's data took 11 to
// 12 s and 620 to 810 MB: the frame is compared with the camera's before anything is decoded or
// held, which the peak shows. One of the camera's own size but more passes than it allows is
// refused as it starts, naming the bound. The child's minute of processor time is a far bound only
// a hang reaches.
TEST(CameraRawKodakJpeg, CostlyJpegsAreRefusedBeforeTheirScans) {
  // The DC scans of the large frames carry no data: the bound refuses before it is weighed.
  const std::string Frames[] = {manyscan::FullFrameStream(10000, 10000, 3, 64, 0),
                                manyscan::FullFrameStream(10000, 10000, 4, 64, 0),
                                manyscan::FullFrameStream(848, 488, 3, JpegMaxPassesPerBlock + 1)};
  for (const std::string& Jpeg : Frames) {
    const TChildPeak Child = RunInChildWithinProcessorTime(60, [&] {
      TRawTestContext T(976, 848);
      T.SetBytes(Swapped(Jpeg));
      try {
        RawLoadKodakJpeg(*T.C);
        return 2;
      } catch (const Exception& E) {
        const auto* Refused = dynamic_cast<const TRefusalCarrier*>(&E);
        const bool Bound = Refused != nullptr && Refused->Refusal().Kind == TRefusalKind::JpegScans;
        return E.GetMessage() == ": incorrect JPEG dimensions" || Bound ? 1 : 0;
      }
    });
    ASSERT_TRUE(Child.Finished) << "past a minute of processor time";
    EXPECT_EQ(Child.Result, 1);
    EXPECT_LT(Child.PeakGrowthKB, 100 << 10);
  }
}

TEST(CameraRawKodakJpeg, ACutJpegEndsThePictureAsShort) {
  TRawTestContext T(8, 16);
  std::vector<Byte> File = SwappedFlatJpeg(16, 4, {100, 150, 200});
  File.resize(File.size() - 6);  // into the entropy-coded data
  T.SetBytes(File);
  RawLoadKodakJpeg(*T.C);
  EXPECT_TRUE(T.C->InputEnded);
}

}  // namespace
