#pragma once
// The source and decoder of the playback graph: one media file's first video stream, or the
// programme stream a DVD navigator plays, read with libavformat, decoded with libavcodec and
// converted to bottom-up RGB24 rows (FrameToDib.h). Used by one thread at a time.
#include <memory>
#include <string>
#include <vector>

#include "platform/media/FrameToDib.h"
#include "platform/system/Types.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
class TDvdNavigator;
class TDvdStream;

class TMediaDecoder {
 public:
  // nullptr when the file cannot be opened or has no video stream a decoder takes. With
  // InputFormat, FileName is what that libavdevice input opens (a capture device).
  static std::unique_ptr<TMediaDecoder> Open(const std::string& FileName, const char* InputFormat = nullptr);
  // The stream Navigator plays (which must outlive the decoder). It is opened by the first
  // SeekTo, once the disc plays; until then the size, length and frame duration are 0. Its
  // frame times are the title's time; the size follows the frames.
  static std::unique_ptr<TMediaDecoder> OpenDvd(TDvdNavigator& Navigator);
  ~TMediaDecoder();
  TMediaDecoder(const TMediaDecoder&) = delete;
  TMediaDecoder& operator=(const TMediaDecoder&) = delete;

  Integer GetWidth() const { return FWidth; }
  Integer GetHeight() const { return FHeight; }
  // The video stream's length and one frame's duration, in 100-ns units; its frame count.
  Int64 GetDuration() const { return FDuration; }
  Int64 GetFrameDuration() const { return FFrameDuration; }
  Int64 GetFrameCount() const { return FFrameCount; }
  // Bytes of one RGB24 row (width x 3 padded to 4) and of a whole frame.
  Integer GetRowBytes() const { return (FWidth * 3 + 3) & ~3; }
  Integer GetFrameBytes() const { return GetRowBytes() * FHeight; }

  // The next DecodeNext gives the frame whose time span holds Position (100 ns). A DVD's
  // stream goes on where the navigator plays, from the start of its latest play; false while
  // it cannot be opened.
  bool SeekTo(Int64 Position);
  // Decodes the next frame and gives its start time (100 ns); false at the end or on an
  // error of the stream.
  bool DecodeNext(Int64& StartTime);
  // The frame DecodeNext gave is a DVD's first after its stream broke off (its time starts
  // afresh there).
  bool StartsRun() const { return FStartsRun; }
  // The last decoded frame as bottom-up RGB24 rows of GetRowBytes(): GetFrameBytes() bytes,
  // valid until the next call.
  const Byte* ConvertToRGB24();

 private:
  TMediaDecoder();
  // The stream's size, frame duration, length and frame count, and the frame and packet.
  bool SetUpVideo();
  Int64 FrameStart();
  // DVD: opens the input on the navigator's stream.
  bool OpenDvdInput();
  // DVD: drops what the demuxer and the decoder hold, for a new run of the stream.
  void RestartRun();

  AVFormatContext* FFormat = nullptr;
  AVCodecContext* FCodec = nullptr;
  AVFrame* FFrame = nullptr;
  AVPacket* FPacket = nullptr;
  TFrameToDib FConverter;
  Integer FStream = -1;
  Integer FWidth = 0, FHeight = 0;
  Int64 FDuration = 0;
  Int64 FFrameDuration = 0;
  Int64 FFrameCount = 0;
  Int64 FSkipBefore = -1;  // after a seek: frames ending at or before this are dropped
  bool FDraining = false;
  std::unique_ptr<TDvdStream> FDvd;
  // A DVD's run: whether a frame of it was given, and the stream time at the run's start.
  bool FRunStarted = false;
  bool FRunOriginKnown = false;
  Int64 FRunOrigin = 0;
  Int64 FDvdFrameStart = 0;  // of the last frame
  bool FStartsRun = false;
  // The converted frame; the converter may write a little past the last row, hence spare bytes.
  std::vector<Byte> FRGB;
};
