#pragma once
// Movies ffmpeg writes at test time, and ffmpeg's own decode of their frames as the oracle.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/system/Types.h"
#include "tests/support/MissingParts.h"

constexpr Integer FfmpegMovieWidth = 64, FfmpegMovieHeight = 48, FfmpegMovieFrames = 8;

// Whether ffmpeg is there; a test that cannot look without it fails, naming the package.
inline bool HaveFfmpeg() {
  const std::string Missing = MissingTools({"ffmpeg"});
  if (Missing.empty()) return true;
  ADD_FAILURE() << "missing: " << Missing << ", which scripts/setup installs";
  return false;
}

// Runs Command (through the shell) and gives what it wrote to its standard output; Ok says whether
// it ended with 0.
inline std::vector<Byte> FfmpegOutput(const std::string& Command, bool& Ok) {
  std::vector<Byte> Out;
  Ok = false;
  FILE* Pipe = popen(Command.c_str(), "r");
  if (!Pipe) return Out;
  Byte Buffer[4096];
  std::size_t Got;
  while ((Got = std::fread(Buffer, 1, sizeof Buffer, Pipe)) > 0) Out.insert(Out.end(), Buffer, Buffer + Got);
  const int Status = pclose(Pipe);
  Ok = WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
  return Out;
}

// Writes FfmpegMovieFrames frames of 64x48 to Path with ffmpeg's encoder options Codec
// ("-c:v libx264"). Every frame has its own blue, so a frame read for its neighbour shows.
inline bool WriteFfmpegMovie(const std::string& Path, const std::string& Codec) {
  const std::string Command =
      "ffmpeg -v error -y -f lavfi -i \"nullsrc=s=" + std::to_string(FfmpegMovieWidth) + "x" +
      std::to_string(FfmpegMovieHeight) + ":r=25,geq=r='X*4':g='Y*5':b='N*30'\" -frames:v " +
      std::to_string(FfmpegMovieFrames) + " -pix_fmt yuv420p -threads 1 " + Codec + " '" + Path + "' 2>&1";
  bool Ok = false;
  const std::vector<Byte> Said = FfmpegOutput(Command, Ok);
  EXPECT_TRUE(Ok) << Command << "\n" << std::string(Said.begin(), Said.end());
  return Ok;
}

// Writes Frames frames of ffmpeg's test picture (colours, gradients and a moving counter) at Width x
// Height and Rate frames a second to Path, with ffmpeg's options Options ("-c:v libx264 ...").
inline bool WriteFfmpegTestMovie(const std::string& Path, Integer Width, Integer Height, Integer Frames,
                                 const std::string& Options, Integer Rate = 5) {
  // The test picture comes in even sizes only: an odd one is scaled from the next even one.
  const std::string Command =
      "ffmpeg -v error -y -f lavfi -i testsrc2=size=" + std::to_string(Width + Width % 2) + "x" +
      std::to_string(Height + Height % 2) + ":rate=" + std::to_string(Rate) +
      ",scale=" + std::to_string(Width) + ":" + std::to_string(Height) + " -frames:v " +
      std::to_string(Frames) + " -threads 1 " + Options + " '" + Path + "' 2>&1";
  bool Ok = false;
  const std::vector<Byte> Said = FfmpegOutput(Command, Ok);
  EXPECT_TRUE(Ok) << Command << "\n" << std::string(Said.begin(), Said.end());
  return Ok;
}

// ffmpeg's decode of every frame of Path (Width x Height) in the order it numbers them, top row first,
// as BGR bytes. Timing is ffmpeg's frame-rate mode: "passthrough" gives every picture the file
// holds, "cfr" also repeats a picture where the file dropped frames.
inline std::vector<std::vector<Byte>> FfmpegFramesBGR(const std::string& Path, Integer Width, Integer Height,
                                                      const std::string& Timing = "passthrough") {
  bool Ok = false;
  const std::vector<Byte> All = FfmpegOutput(
      "ffmpeg -v error -i '" + Path + "' -fps_mode " + Timing + " -f rawvideo -pix_fmt bgr24 -", Ok);
  EXPECT_TRUE(Ok);
  const std::size_t FrameBytes = std::size_t{3} * Width * Height;
  std::vector<std::vector<Byte>> Frames;
  for (std::size_t At = 0; At + FrameBytes <= All.size(); At += FrameBytes)
    Frames.emplace_back(All.begin() + static_cast<std::ptrdiff_t>(At),
                        All.begin() + static_cast<std::ptrdiff_t>(At + FrameBytes));
  return Frames;
}

inline std::vector<std::vector<Byte>> FfmpegFramesBGR(const std::string& Path) {
  return FfmpegFramesBGR(Path, FfmpegMovieWidth, FfmpegMovieHeight);
}

// ffmpeg's pictures of an AVI under the numbers of the movie's own chunks, which are its frames:
// ffmpeg's pictures in the order it shows them, the first under the first chunk that holds data, the
// next under the next such chunk, and so on (ffprobe's packets: an AVI's packet is stamped with its
// chunk's number). A chunk without data (a frame the muxer dropped, where pictures came at uneven
// times or the rate went up) holds the picture before it, which stays on screen there, up to the
// stream's last chunk. ffmpeg's constant-rate output fills such gaps by time stamps its own way (a
// single dropped frame shows the next picture early; behind B-frames the stamps are those of the
// packets going in, not of the pictures coming out), so it is not the oracle of dropped frames.
inline std::vector<std::vector<Byte>> FfmpegFramesByNumber(const std::string& Path, Integer Width,
                                                           Integer Height) {
  const std::vector<std::vector<Byte>> Pictures = FfmpegFramesBGR(Path, Width, Height);
  bool Ok = false;
  const std::vector<Byte> Said = FfmpegOutput(
      "ffprobe -v error -select_streams v:0 -show_entries stream=nb_frames:packet=dts,size -of "
      "default=nw=1 '" +
          Path + "'",
      Ok);
  EXPECT_TRUE(Ok);
  std::vector<long> Chunks;  // the numbers of the chunks with data, as ffprobe lists them
  long Length = -1, Dts = -1;
  const std::string Text(Said.begin(), Said.end());
  for (std::size_t At = 0; At < Text.size();) {
    const std::size_t End = std::min(Text.find('\n', At), Text.size());
    const std::string Line = Text.substr(At, End - At);
    const std::size_t Equals = Line.find('=');
    const long Value = Equals == std::string::npos ? -1 : std::strtol(Line.c_str() + Equals + 1, nullptr, 10);
    if (Line.rfind("dts=", 0) == 0) Dts = Value;
    if (Line.rfind("size=", 0) == 0 && Value > 0) Chunks.push_back(Dts);
    if (Line.rfind("nb_frames=", 0) == 0) Length = Value;
    At = End + 1;
  }
  std::sort(Chunks.begin(), Chunks.end());
  std::vector<std::vector<Byte>> Frames;
  if (Chunks.size() != Pictures.size() || Chunks.empty() || Chunks.front() != 0 || Length <= Chunks.back()) {
    ADD_FAILURE() << Chunks.size() << " chunks with data, the first "
                  << (Chunks.empty() ? -1 : Chunks.front()) << ", for " << Pictures.size() << " pictures in "
                  << Length << " frames";
    return Frames;
  }
  for (std::size_t I = 0; I < Pictures.size(); ++I) {
    EXPECT_GE(Chunks[I], static_cast<long>(Frames.size())) << "two packets of chunk " << Chunks[I];
    while (static_cast<long>(Frames.size()) < Chunks[I]) Frames.push_back(Frames.back());
    Frames.push_back(Pictures[I]);
  }
  while (static_cast<long>(Frames.size()) < Length) Frames.push_back(Frames.back());
  return Frames;
}

// The largest channel difference between bottom-up 24-bit DIB rows of Width x Height and ffmpeg's
// top-down frame.
inline Integer LargestDifferenceFromFfmpeg(const Byte* BottomUpRows, const std::vector<Byte>& TopDown,
                                           Integer Width, Integer Height) {
  const Integer Row = 3 * Width, Stride = (Row + 3) & ~3;
  Integer Worst = 0;
  for (Integer Y = 0; Y < Height; ++Y) {
    const Byte* Ours = BottomUpRows + static_cast<std::size_t>(Height - 1 - Y) * Stride;
    const Byte* Theirs = TopDown.data() + static_cast<std::size_t>(Y) * Row;
    for (Integer X = 0; X < Row; ++X) Worst = std::max(Worst, std::abs(Ours[X] - Theirs[X]));
  }
  return Worst;
}

inline Integer LargestDifferenceFromFfmpeg(const Byte* BottomUpRows, const std::vector<Byte>& TopDown) {
  return LargestDifferenceFromFfmpeg(BottomUpRows, TopDown, FfmpegMovieWidth, FfmpegMovieHeight);
}

// Zeros the data of every chunk of the movie's 'movi' list: a valid container whose frames hold
// nothing a decoder can read. False when the file has no such list.
inline bool ZeroMovieData(std::vector<Byte>& File) {
  const auto Le32 = [&](std::size_t At) {
    return static_cast<std::size_t>(File[At] | File[At + 1] << 8 | File[At + 2] << 16 |
                                    static_cast<uint32_t>(File[At + 3]) << 24);
  };
  for (std::size_t At = 12; At + 12 <= File.size(); ++At) {
    if (std::memcmp(&File[At], "LIST", 4) != 0 || std::memcmp(&File[At + 8], "movi", 4) != 0) continue;
    const std::size_t End = std::min(File.size(), At + 8 + Le32(At + 4));
    for (std::size_t Chunk = At + 12; Chunk + 8 <= End;) {
      const std::size_t Size = Le32(Chunk + 4);
      const std::size_t Data = Chunk + 8;
      std::fill(File.begin() + static_cast<std::ptrdiff_t>(std::min(Data, End)),
                File.begin() + static_cast<std::ptrdiff_t>(std::min(Data + Size, End)), Byte{0});
      Chunk = Data + Size + (Size & 1);
    }
    return true;
  }
  return false;
}
