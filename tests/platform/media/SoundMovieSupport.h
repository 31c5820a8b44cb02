#pragma once
// A movie with a sound track made by the ffmpeg program, and the sound SDL's "disk" audio
// driver wrote while it played. The movie is 2 s at 25 frames per second: red frames and a
// 440 Hz tone for the first second, blue frames and 880 Hz for the second. The tone is
// 48 kHz stereo, so the driver's file holds 4 bytes a sample frame.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/Types.h"

constexpr Integer SoundRate = 48000;
constexpr Integer SoundFrameBytes = 4;

inline std::string TemporaryPath(const std::string& Name) {
  return (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-" + Name)).string();
}

class TSoundMovie {
 public:
  explicit TSoundMovie(const std::string& Name) : FPath(TemporaryPath(Name)) {
    const std::string Command =
        "ffmpeg -loglevel error -y -f lavfi -i color=c=red:s=32x24:r=25:d=1 -f lavfi -i "
        "color=c=blue:s=32x24:r=25:d=1 -f lavfi -i "
        "\"aevalsrc=sin(2*PI*if(lt(t\\,1)\\,440\\,880)*t):s=48000:c=stereo:d=2\" -filter_complex "
        "\"[0][1]concat=n=2:v=1:a=0[v]\" -map \"[v]\" -map 2 -c:v mjpeg -q:v 3 -c:a pcm_s16le \"" +
        FPath + "\"";
    if (std::system(Command.c_str()) != 0) throw std::runtime_error("ffmpeg did not make " + FPath);
  }
  ~TSoundMovie() { std::filesystem::remove(FPath); }
  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
};

// Points SDL's audio at the "disk" driver, writing to a file of its own and waiting DelayMs
// after each chunk: shorter than a chunk lasts, the device runs faster than real time, so that
// only a clock taken from the device keeps the pictures in step with it.
class TDiskAudio {
 public:
  explicit TDiskAudio(const std::string& Name, Integer DelayMs) : FPath(TemporaryPath(Name)) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", FPath.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", std::to_string(DelayMs).c_str(), 1);
  }
  // Later tests of the program get the default device again.
  ~TDiskAudio() {
    std::filesystem::remove(FPath);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
  }
  const std::string& Path() const { return FPath; }
  // Bytes the driver has written so far (its writes are buffered: up to a few chunks behind).
  Int64 Written() const {
    std::error_code Error;
    const auto Size = std::filesystem::file_size(FPath, Error);
    return Error ? 0 : static_cast<Int64>(Size);
  }
  // The left channel of everything written.
  std::vector<int16_t> Samples() const {
    std::ifstream In(FPath, std::ios::binary);
    const std::vector<char> Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    std::vector<int16_t> Left(Bytes.size() / SoundFrameBytes);
    for (size_t I = 0; I < Left.size(); ++I)
      Left[I] =
          static_cast<int16_t>(static_cast<Byte>(Bytes[I * 4]) | (static_cast<Byte>(Bytes[I * 4 + 1]) << 8));
    return Left;
  }

 private:
  std::string FPath;
};

// SDL's "disk" audio driver writing into a pipe the test reads: the device takes a chunk only
// when the pipe has room for what it wrote before, so the test paces it by the sound it reads.
// The pipe holds one chunk (the least a pipe holds), so that the device runs ahead of the
// reads by a few chunks at most. Release lets it play on at its own pace (closing a device
// waits for its last write, so every movie is released before the pipe is).
class TPipedAudio {
 public:
  explicit TPipedAudio(const std::string& Name) : FPath(TemporaryPath(Name)) {
    if (mkfifo(FPath.c_str(), 0600) != 0) throw std::runtime_error("cannot make the pipe " + FPath);
    // Opened without waiting for the device, which opens the other end when it starts.
    FPipe = open(FPath.c_str(), O_RDONLY | O_NONBLOCK);
    if (FPipe < 0 || fcntl(FPipe, F_SETPIPE_SZ, 4096) < 0) throw std::runtime_error("cannot open " + FPath);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", FPath.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
  }
  ~TPipedAudio() {
    Finish();
    close(FPipe);
    std::filesystem::remove(FPath);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
  }
  TPipedAudio(const TPipedAudio&) = delete;
  TPipedAudio& operator=(const TPipedAudio&) = delete;

  // Reads Bytes of sound, waiting for the device to write them; false when it wrote none for
  // the far bound only a hang reaches.
  bool Read(size_t Bytes) {
    const size_t Wanted = FBytes.size() + Bytes;
    const auto Limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (FBytes.size() < Wanted) {
      if (!ReadSome(Wanted - FBytes.size(), 10) && std::chrono::steady_clock::now() >= Limit) return false;
    }
    return true;
  }
  // The device plays on: everything it writes from now on is read as it comes.
  void Release() {
    if (!FDrain.joinable() && !FStop)
      FDrain = std::thread([this] {
        while (ReadSome(1 << 16, 10) || !FStop) {
        }
      });
  }
  // Once the device has closed: reads the rest of what it wrote.
  void Finish() {
    Release();
    FStop = true;
    if (FDrain.joinable()) FDrain.join();
  }
  // The left channel of the sound read (after Finish: of all the device wrote).
  std::vector<int16_t> Samples() const {
    std::vector<int16_t> Left(FBytes.size() / SoundFrameBytes);
    for (size_t I = 0; I < Left.size(); ++I)
      Left[I] = static_cast<int16_t>(static_cast<Byte>(FBytes[I * SoundFrameBytes]) |
                                     (static_cast<Byte>(FBytes[I * SoundFrameBytes + 1]) << 8));
    return Left;
  }

 private:
  // Up to Most bytes, waiting at most TimeoutMs for them; true when any came.
  bool ReadSome(size_t Most, int TimeoutMs) {
    pollfd Poll{FPipe, POLLIN, 0};
    if (poll(&Poll, 1, TimeoutMs) <= 0) return false;
    char Buffer[1 << 16];
    const ssize_t Got = read(FPipe, Buffer, std::min(Most, sizeof(Buffer)));
    // No writer at the other end: the device has not opened it yet, or has closed.
    if (Got <= 0) {
      if (Got == 0) std::this_thread::sleep_for(std::chrono::milliseconds(TimeoutMs));
      return false;
    }
    FBytes.insert(FBytes.end(), Buffer, Buffer + Got);
    return true;
  }

  std::string FPath;
  int FPipe = -1;
  std::vector<char> FBytes;
  std::thread FDrain;
  std::atomic<bool> FStop{false};
};

// A stretch of sound between silences, in sample frames of the driver's file.
struct TSoundRun {
  Int64 Start, End;
};

// The stretches of sound: samples apart by less than Gap silent samples belong together.
inline std::vector<TSoundRun> SoundRuns(const std::vector<int16_t>& Samples, Int64 Gap = 200) {
  std::vector<TSoundRun> Runs;
  for (Int64 I = 0; I < static_cast<Int64>(Samples.size()); ++I) {
    if (Samples[I] == 0) continue;
    if (!Runs.empty() && I - Runs.back().End < Gap)
      Runs.back().End = I + 1;
    else
      Runs.push_back(TSoundRun{I, I + 1});
  }
  return Runs;
}

// The tone's frequency between two sample frames, by its rising zero crossings.
inline double ToneFrequency(const std::vector<int16_t>& Samples, Int64 From, Int64 To) {
  Integer Crossings = 0;
  for (Int64 I = From + 1; I < To; ++I)
    if (Samples[I - 1] < 0 && Samples[I] >= 0) ++Crossings;
  return Crossings * static_cast<double>(SoundRate) / static_cast<double>(To - From);
}
