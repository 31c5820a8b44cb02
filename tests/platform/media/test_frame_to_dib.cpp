// Decoded frames become DIB rows without a byte written outside them, whatever their width: the
// scaler's vector code stores whole vectors, past a row's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/media/FrameToDib.h"
#include "tests/platform/media/DecodedFrames.h"
#include "tests/platform/media/FfmpegMovies.h"
#include "tests/support/ProcessTempFolder.h"

namespace {

constexpr Byte RowGuard = 0xA5;
constexpr std::size_t RowGuardBytes = 256;

// Converts Frame into rows of exactly its picture's size (4-byte rows, as a DIB's), guard bytes
// after them and in each row's padding; true when none of those was written.
bool ConvertsWithinRows(TFrameToDib& Converter, const AVFrame* Frame) {
  const Integer Width = Frame->width, Height = Frame->height;
  const Integer Stride = (Width * 3 + 3) & ~3;
  std::vector<Byte> Rows(static_cast<std::size_t>(Stride) * Height + RowGuardBytes, RowGuard);
  EXPECT_TRUE(Converter.Convert(Frame, Width, Height, Rows.data(), Stride));
  for (Integer Y = 0; Y < Height; ++Y)
    for (Integer X = Width * 3; X < Stride; ++X)
      if (Rows[static_cast<std::size_t>(Y) * Stride + X] != RowGuard) return false;
  for (std::size_t At = static_cast<std::size_t>(Stride) * Height; At < Rows.size(); ++At)
    if (Rows[At] != RowGuard) return false;
  return true;
}

}  // namespace

// Every width from 1 to 64 in the four codings' own layouts, and the sizes of small and 240-line
// movies: each first frame is converted, and nothing after its rows changes.
TEST(FrameToDib, NothingIsWrittenPastAFramesRows) {
  if (!HaveFfmpeg()) return;
  struct TCoding {
    const char* Name;
    const char* Options;
  };
  const TCoding Codings[] = {{"h264", "-c:v libx264 -pix_fmt yuv444p"},
                             {"mjpeg", "-c:v mjpeg -pix_fmt yuvj420p"},
                             {"ffv1", "-c:v ffv1 -pix_fmt yuv420p"},
                             {"mpeg4", "-c:v mpeg4 -pix_fmt yuv420p"}};
  std::vector<std::pair<std::string, std::string>> Movies;  // name, what it is
  // One ffmpeg run writes every width of a coding.
  for (const TCoding& Coding : Codings) {
    std::string Command = "ffmpeg -v error -y -f lavfi -i testsrc2=size=64x6:rate=5";
    for (Integer Width = 1; Width <= 64; ++Width) {
      const std::string Name =
          ProcessTempPath(std::string(Coding.Name) + "-" + std::to_string(Width) + ".avi");
      Command += " -map 0 -frames:v 1 -vf scale=" + std::to_string(Width) + ":6 -threads 1 " +
                 Coding.Options + " '" + Name + "'";
      Movies.emplace_back(Name, std::string(Coding.Name) + " " + std::to_string(Width) + "x6");
    }
    bool Ok = false;
    const std::vector<Byte> Said = FfmpegOutput(Command + " 2>&1", Ok);
    ASSERT_TRUE(Ok) << std::string(Said.begin(), Said.end());
  }
  const struct {
    Integer Width, Height;
    const char* Options;
  } Sized[] = {{2, 2, "-c:v libx264 -pix_fmt yuv420p"},   {4, 4, "-c:v libx264 -pix_fmt yuv420p"},
               {10, 4, "-c:v libx264 -pix_fmt yuv420p"},  {426, 240, "-c:v libx264 -pix_fmt yuv420p"},
               {3, 1001, "-c:v mjpeg -pix_fmt yuvj420p"}, {30, 2, "-c:v ffv1 -pix_fmt yuv420p"},
               {46, 4, "-c:v mpeg4 -pix_fmt yuv420p"}};
  for (const auto& Movie : Sized) {
    const std::string Size = std::to_string(Movie.Width) + "x" + std::to_string(Movie.Height);
    const std::string Name = ProcessTempPath("sized-" + Size + ".avi");
    bool Ok = false;
    const std::vector<Byte> Said =
        FfmpegOutput("ffmpeg -v error -y -f lavfi -i testsrc2=size=" + Size +
                         ":rate=5 -frames:v 1 -threads 1 " + Movie.Options + " '" + Name + "' 2>&1",
                     Ok);
    ASSERT_TRUE(Ok) << std::string(Said.begin(), Said.end());
    Movies.emplace_back(Name, std::string(Movie.Options) + " " + Size);
  }
  for (const auto& [Name, What] : Movies) {
    SCOPED_TRACE(What);
    const std::vector<TDecodedFrame> Frames = DecodeMovieFrames(Name);
    ASSERT_FALSE(Frames.empty());
    TFrameToDib Converter;
    EXPECT_TRUE(ConvertsWithinRows(Converter, Frames.front().get()));
  }
}
