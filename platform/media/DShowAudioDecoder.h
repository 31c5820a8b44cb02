#pragma once
// The audio side of the playback graph's source: one media file's best audio stream read with
// libavformat, decoded with libavcodec and converted by libswresample to interleaved signed
// 16-bit samples at the stream's rate, as mono or stereo. Used by one thread at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/Types.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

class TAudioDecoder {
 public:
  // nullptr when the file cannot be opened or has no audio stream a decoder takes.
  static std::unique_ptr<TAudioDecoder> Open(const std::string& FileName);
  ~TAudioDecoder();
  TAudioDecoder(const TAudioDecoder&) = delete;
  TAudioDecoder& operator=(const TAudioDecoder&) = delete;

  // The samples Read gives: per second, and per sample frame (1 or 2).
  Integer GetRate() const { return FRate; }
  Integer GetChannels() const { return FChannels; }

  // The next Read starts at the sample of Position (100 ns).
  bool SeekTo(Int64 Position);
  // Writes up to Frames sample frames to Out and gives how many; fewer only at the end of the
  // stream or on an error in it.
  Integer Read(int16_t* Out, Integer Frames);

 private:
  TAudioDecoder() = default;
  // Decodes and converts one more frame into FPending; false at the end.
  bool DecodeMore();

  AVFormatContext* FFormat = nullptr;
  AVCodecContext* FCodec = nullptr;
  AVFrame* FFrame = nullptr;
  AVPacket* FPacket = nullptr;
  SwrContext* FResampler = nullptr;
  Integer FStream = -1;
  Integer FRate = 0, FChannels = 0;
  Int64 FSkipUntil = -1;  // after a seek: output samples before this time are dropped
  bool FDraining = false;
  bool FEnded = false;
  std::vector<int16_t> FPending;  // converted samples not read yet
  size_t FPendingOffset = 0;
};
