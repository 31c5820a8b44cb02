// Frames of movies ffmpeg writes, read through the AVI file library, are ffmpeg's own frames: the
// same picture under the same number, in the same colours, read in any order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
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

// A packed DIB's rows (bottom-up, 4-byte aligned) as 24-bit ones, an 8-bit DIB's through its colour table.
std::vector<Byte> DibRowsAsBGR24(const Byte* Dib) {
  const auto Le32 = [&](Integer At) {
    return static_cast<Integer>(Dib[At] | Dib[At + 1] << 8 | Dib[At + 2] << 16 | Dib[At + 3] << 24);
  };
  const Integer Width = Le32(4), Height = Le32(8), BitCount = Dib[14];
  const Integer Row24 = (Width * 3 + 3) & ~3;
  if (BitCount == 24) return {Dib + 40, Dib + 40 + static_cast<std::ptrdiff_t>(Row24) * Height};
  EXPECT_EQ(BitCount, 8);
  const Integer Colours = Le32(32) ? Le32(32) : 256, Row8 = (Width + 3) & ~3;
  const Byte* Table = Dib + 40;
  const Byte* Rows = Table + 4 * Colours;
  std::vector<Byte> Out(static_cast<std::size_t>(Row24) * Height, 0);
  for (Integer Y = 0; Y < Height; ++Y)
    for (Integer X = 0; X < Width; ++X) {
      const Integer Index = Rows[Y * Row8 + X];
      EXPECT_LT(Index, Colours);
      std::memcpy(&Out[static_cast<std::size_t>(Y * Row24 + 3 * X)], Table + 4 * std::min(Index, Colours - 1),
                  3);
    }
  return Out;
}

std::vector<LONG> Forward(LONG Count) {
  std::vector<LONG> Order;
  for (LONG Pos = 0; Pos < Count; ++Pos) Order.push_back(Pos);
  return Order;
}

std::vector<LONG> Backward(LONG Count) {
  std::vector<LONG> Order;
  for (LONG Pos = Count - 1; Pos >= 0; --Pos) Order.push_back(Pos);
  return Order;
}

// Every frame once, in an order that jumps both ways by varying steps.
std::vector<LONG> Scattered(LONG Count) {
  std::vector<LONG> Order;
  for (LONG I = 0; I < Count; ++I) Order.push_back((I * 7 + 3) % Count);
  return Order;
}

using TOrder = std::vector<LONG> (*)(LONG Count);

// Reads the frames of Path in each of Orders (a reader of its own each) and compares each with ffmpeg's
// frame of that number (ByChunks: FfmpegFramesByNumber's): there, complete, within Rounding (the colour
// conversion's).
void ExpectFfmpegsFrames(const std::string& Path, Integer Width, Integer Height,
                         std::initializer_list<TOrder> Orders, bool ByChunks = false, Integer Rounding = 2) {
  const std::vector<std::vector<Byte>> Expected =
      ByChunks ? FfmpegFramesByNumber(Path, Width, Height) : FfmpegFramesBGR(Path, Width, Height);
  ASSERT_FALSE(Expected.empty());
  for (const TOrder MakeOrder : Orders) {
    const std::vector<LONG> Order = MakeOrder(static_cast<LONG>(Expected.size()));
    TAviTestReader Reader(Utf8ToUtf16(Path));
    ASSERT_EQ(Reader.Info.dwLength, Expected.size());
    ASSERT_EQ(Reader.Info.rcFrame.Width(), Width);
    ASSERT_EQ(Reader.Info.rcFrame.Height(), Height);
    for (const LONG Pos : Order) {
      SCOPED_TRACE("frame " + std::to_string(Pos) + " of order starting " + std::to_string(Order.front()));
      ASSERT_LT(static_cast<std::size_t>(Pos), Expected.size());
      const Byte* Dib = Reader.Frame(Pos);
      ASSERT_NE(Dib, nullptr);
      EXPECT_FALSE(AVIStreamGetFrameIncomplete(Reader.Frames));
      EXPECT_LE(LargestDifferenceFromFfmpeg(DibRowsAsBGR24(Dib).data(),
                                            Expected[static_cast<std::size_t>(Pos)], Width, Height),
                Rounding);
    }
  }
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
    ExpectFfmpegsFrames(Path.Path(), Movie.Width, Movie.Height, {Forward});
  }
}

// Codings whose pictures come out in another order than their packets go in (B-frames), read
// forward, backward from the last frame and scattered: each frame is ffmpeg's frame of its number.
TEST(AviFfmpegFrames, FramesReadInAnyOrderAreFfmpegsFramesOfTheirNumbers) {
  if (!HaveFfmpeg()) return;
  constexpr Integer Frames = 30;
  const TFfmpegMovie Movies[] = {
      {"mpeg1", 32, 32, Frames, "-c:v mpeg1video -bf 2 -g 6"},
      {"mpeg2-closed", 32, 32, Frames, "-c:v mpeg2video -bf 2 -g 6 -flags +cgop -sc_threshold 1000000000"},
      {"mpeg2-open", 32, 32, Frames, "-c:v mpeg2video -bf 2 -g 6"},
      {"mpeg4", 32, 32, Frames, "-c:v mpeg4 -bf 2 -g 10"},
      {"h264", 32, 32, Frames, "-c:v libx264 -g 6"},
  };
  for (const TFfmpegMovie& Movie : Movies) {
    SCOPED_TRACE(Movie.What);
    TAviTempFile Path(std::string(Movie.What) + ".avi");
    // MPEG-1 and MPEG-2 take only the rates of television and film.
    ASSERT_TRUE(
        WriteFfmpegTestMovie(Path.Path(), Movie.Width, Movie.Height, Movie.Frames, Movie.Options, 25));
    ExpectFfmpegsFrames(Path.Path(), Movie.Width, Movie.Height, {Forward, Backward, Scattered});
  }
}

// Frames a movie dropped are the picture before them again, whole, as it stays on screen there, read
// forward, backward and scattered. ffmpeg's muxer drops them (writes their chunks empty) where pictures come
// at uneven times, with B-frames too, and where the rate goes up (DV at television's rate from 5 frames a
// second); libxvid's B-frames, packed in their chunks, leave empty chunks and N-VOPs. A frame's number is
// its chunk's (FfmpegFramesByNumber). ffmpeg's `-fps_mode cfr` differs on each of these movies: it fills a
// single dropped frame with the next picture and splits a double gap between both neighbours (MJPEG), shows
// DV's next picture a frame early and pads the end, and behind B-frames (H.264, xvid) numbers pictures by
// the stamps of the packets going in, a few frames late; the frame before a dropped one stays here.
TEST(AviFfmpegFrames, ADroppedFrameIsTheFrameBeforeItAgain) {
  if (!HaveFfmpeg()) return;
  // Every picture in colours of its own (the test picture repeats some at this rate), so that a picture
  // under another's number shows; and pictures 2, 5 and 6 left out, their numbers kept.
  const std::string Distinct = "-vf hue=h=n*47 ";
  const std::string Uneven =
      "-vf hue=h=n*47,select='not(eq(n\\,2)+eq(n\\,5)+eq(n\\,6))' -fps_mode passthrough ";
  const struct {
    const char* What;
    Integer Width, Height, Frames, Rate;
    std::string Options;
  } Movies[] = {
      {"vfr-mjpeg", 32, 24, 10, 5, Uneven + "-c:v mjpeg"},
      {"vfr-h264-bframes", 32, 24, 12, 5, Uneven + "-c:v libx264 -bf 2 -pix_fmt yuv420p"},
      {"dv-ntsc-from-5fps", 720, 480, 3, 5, Distinct + "-r 30000/1001 -c:v dvvideo -pix_fmt yuv411p"},
      {"xvid-bframes", 32, 24, 12, 5, Distinct + "-c:v libxvid -bf 2 -pix_fmt yuv420p"},
  };
  for (const auto& Movie : Movies) {
    SCOPED_TRACE(Movie.What);
    TAviTempFile Path(std::string(Movie.What) + ".avi");
    ASSERT_TRUE(WriteFfmpegTestMovie(Path.Path(), Movie.Width, Movie.Height, Movie.Frames, Movie.Options,
                                     Movie.Rate));
    ExpectFfmpegsFrames(Path.Path(), Movie.Width, Movie.Height, {Forward, Backward, Scattered}, true);
  }
}

// Palette codings take the colours their stream carries, and its changes, as ffmpeg shows them, exactly,
// read forward, backward and scattered: ffmpeg's own SMC and raw 8-bit movies, and MS Video 1, QuickTime RLE
// and run-length DIBs at 8 bits (no ffmpeg encoder writes those: tests/data/avi/make-palette-codings.py).
TEST(AviFfmpegFrames, PaletteMoviesShowTheirStreamsPalette) {
  if (!HaveFfmpeg()) return;
  constexpr Integer Frames = 4;
  // A palette of its own for each picture: the muxer writes the changes as palette chunks.
  const std::string NewPalettes =
      "-vf 'split[a][b];[a]palettegen=stats_mode=single:max_colors=16[p];[b][p]paletteuse=new=1' ";
  const struct {
    const char* What;
    std::string Options;
  } Written[] = {
      {"smc", "-pix_fmt pal8 -c:v smc -vtag 'smc '"},
      {"smc-palette-change", NewPalettes + "-c:v smc -vtag 'smc '"},
      {"raw-pal8", "-pix_fmt pal8 -c:v rawvideo"},
      {"raw-pal8-palette-change", NewPalettes + "-c:v rawvideo"},
  };
  for (const auto& Movie : Written) {
    SCOPED_TRACE(Movie.What);
    TAviTempFile Path(std::string(Movie.What) + ".avi");
    ASSERT_TRUE(WriteFfmpegTestMovie(Path.Path(), 32, 24, Frames, Movie.Options));
    ExpectFfmpegsFrames(Path.Path(), 32, 24, {Forward, Backward, Scattered}, false, 0);
  }
  for (const char* Fixture : {"cram8.avi", "qtrle8.avi", "msrle8.avi"}) {
    SCOPED_TRACE(Fixture);
    ExpectFfmpegsFrames(std::string(TILVAROK_TEST_DATA) + "/avi/" + Fixture, 32, 24,
                        {Forward, Backward, Scattered}, false, 0);
  }
}
