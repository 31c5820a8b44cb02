// Frames of movies ffmpeg writes, read through the AVI file library, are ffmpeg's own frames: the
// same picture under the same number, in the same colours, read in any order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AviTestSupport.h"
#include "FfmpegMovies.h"
#include "platform/media/AviFile.h"

namespace {

struct TFfmpegMovie {
  const char* What;
  Integer Width, Height, Frames;
  const char* Options;  // ffmpeg's options for the movie
};

// Reads the frames of Path numbered in Order and compares each with ffmpeg's frame of that number:
// there, complete, within the colour conversion's rounding.
void ExpectFfmpegsFrames(const std::string& Path, Integer Width, Integer Height,
                         const std::vector<LONG>& Order, const std::string& Timing = "passthrough") {
  const std::vector<std::vector<Byte>> Expected = FfmpegFramesBGR(Path, Width, Height, Timing);
  ASSERT_FALSE(Expected.empty());
  TAviTestReader Reader(Utf8ToUtf16(Path));
  ASSERT_EQ(Reader.Info.dwLength, Expected.size());
  ASSERT_EQ(Reader.Info.rcFrame.Width(), Width);
  ASSERT_EQ(Reader.Info.rcFrame.Height(), Height);
  for (const LONG Pos : Order) {
    SCOPED_TRACE("frame " + std::to_string(Pos));
    ASSERT_LT(static_cast<std::size_t>(Pos), Expected.size());
    const Byte* Dib = Reader.Frame(Pos);
    ASSERT_NE(Dib, nullptr);
    EXPECT_FALSE(AVIStreamGetFrameIncomplete(Reader.Frames));
    EXPECT_LE(LargestDifferenceFromFfmpeg(Dib + 40, Expected[static_cast<std::size_t>(Pos)], Width, Height),
              2);
  }
}

std::vector<LONG> Forward(LONG Count) {
  std::vector<LONG> Order;
  for (LONG Pos = 0; Pos < Count; ++Pos) Order.push_back(Pos);
  return Order;
}

}  // namespace

// A frame takes the colour matrix and range its movie gives it, as ffmpeg's decode does: HD video's
// BT.709, BT.2020, SMPTE 240M and FCC, full range; VC-2's own; and untagged frames BT.601's, whatever
// their size. Small movies of odd sizes come out as ffmpeg's too.
TEST(AviFfmpegFrames, EveryFrameHasTheColoursFfmpegGivesIt) {
  if (!HaveFfmpeg()) return;
  const TFfmpegMovie Movies[] = {
      {"bt709", 64, 48, 3,
       "-vf scale=out_color_matrix=bt709 -pix_fmt yuv420p -c:v libx264 -colorspace bt709"},
      {"bt709-full", 64, 48, 2,
       "-vf scale=out_color_matrix=bt709:out_range=full -pix_fmt yuvj420p -c:v libx264 -colorspace bt709 "
       "-color_range pc"},
      {"bt2020", 64, 48, 2,
       "-vf scale=out_color_matrix=bt2020 -pix_fmt yuv420p -c:v libx264 -colorspace bt2020nc"},
      {"smpte240m", 64, 48, 2,
       "-vf scale=out_color_matrix=smpte240m -pix_fmt yuv420p -c:v libx264 -colorspace smpte240m"},
      {"fcc", 64, 48, 2, "-vf scale=out_color_matrix=fcc -pix_fmt yuv420p -c:v libx264 -colorspace fcc"},
      {"vc2", 64, 48, 3, "-c:v vc2"},
      {"untagged-hd", 320, 180, 1, "-pix_fmt yuv420p -c:v libx264"},
      {"mjpeg", 64, 48, 2, "-c:v mjpeg -pix_fmt yuvj420p"},
      {"h264-2x2", 2, 2, 3, "-pix_fmt yuv420p -c:v libx264"},
      {"h264-4x4", 4, 4, 3, "-pix_fmt yuv420p -c:v libx264"},
      {"h264-10x4", 10, 4, 3, "-pix_fmt yuv420p -c:v libx264"},
      {"h264-426x240", 426, 240, 2, "-pix_fmt yuv420p -c:v libx264"},
      {"mjpeg-3x1001", 3, 1001, 1, "-c:v mjpeg -pix_fmt yuvj444p"},
  };
  for (const TFfmpegMovie& Movie : Movies) {
    SCOPED_TRACE(Movie.What);
    TAviTempFile Path(std::string(Movie.What) + ".avi");
    ASSERT_TRUE(WriteFfmpegTestMovie(Path.Path(), Movie.Width, Movie.Height, Movie.Frames, Movie.Options));
    ExpectFfmpegsFrames(Path.Path(), Movie.Width, Movie.Height, Forward(Movie.Frames));
  }
}
