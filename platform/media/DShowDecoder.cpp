// The playback graph's source and decoder over libavformat, libavcodec and the frame converter.
#include "platform/media/DShowDecoder.h"

#include "platform/media/DShowDvdStream.h"
#include "platform/media/DShowStream.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
}

namespace {

// Frames per second of a stream; 25 when the file does not say.
AVRational StreamFrameRate(const AVStream* Stream) {
  if (Stream->avg_frame_rate.num > 0 && Stream->avg_frame_rate.den > 0) return Stream->avg_frame_rate;
  if (Stream->r_frame_rate.num > 0 && Stream->r_frame_rate.den > 0) return Stream->r_frame_rate;
  return AVRational{25, 1};
}

}  // namespace

TMediaDecoder::TMediaDecoder() = default;

std::unique_ptr<TMediaDecoder> TMediaDecoder::Open(const std::string& FileName, const char* InputFormat) {
  std::unique_ptr<TMediaDecoder> Decoder(new TMediaDecoder());
  if (!OpenMediaStream(FileName, AVMEDIA_TYPE_VIDEO, Decoder->FFormat, Decoder->FCodec, Decoder->FStream,
                       InputFormat) ||
      !Decoder->SetUpVideo())
    return nullptr;
  return Decoder;
}

bool TMediaDecoder::SetUpVideo() {
  const AVStream* Stream = FFormat->streams[FStream];
  FWidth = FCodec->width;
  FHeight = FCodec->height;
  if (FWidth <= 0 || FHeight <= 0 ||
      av_image_check_size(static_cast<unsigned>(FWidth), static_cast<unsigned>(FHeight), 0, nullptr) < 0)
    return false;
  if (!FFrame) FFrame = av_frame_alloc();
  if (!FPacket) FPacket = av_packet_alloc();
  if (!FFrame || !FPacket) return false;

  const AVRational Rate = StreamFrameRate(Stream);
  FFrameDuration = av_rescale_q(1, AVRational{Rate.den, Rate.num}, HundredNanoseconds);
  if (FFrameDuration <= 0) FFrameDuration = 1;
  if (Stream->duration != AV_NOPTS_VALUE && Stream->duration > 0)
    FDuration = av_rescale_q(Stream->duration, Stream->time_base, HundredNanoseconds);
  else if (FFormat->duration != AV_NOPTS_VALUE && FFormat->duration > 0)
    FDuration = av_rescale_q(FFormat->duration, AV_TIME_BASE_Q, HundredNanoseconds);
  FFrameCount = Stream->nb_frames > 0 ? Stream->nb_frames : FDuration / FFrameDuration;
  if (FDuration <= 0) FDuration = FFrameCount * FFrameDuration;
  return true;
}

TMediaDecoder::~TMediaDecoder() {
  av_packet_free(&FPacket);
  av_frame_free(&FFrame);
  avcodec_free_context(&FCodec);
  avformat_close_input(&FFormat);
}

Int64 TMediaDecoder::FrameStart() {
  const AVStream* Stream = FFormat->streams[FStream];
  Int64 Stamp = FFrame->best_effort_timestamp;
  if (Stamp == AV_NOPTS_VALUE) Stamp = FFrame->pts;
  if (!FDvd) {
    if (Stamp == AV_NOPTS_VALUE) return 0;
    if (Stream->start_time != AV_NOPTS_VALUE) Stamp -= Stream->start_time;
    return av_rescale_q(Stamp, Stream->time_base, HundredNanoseconds);
  }
  // A DVD's timestamps hold within a run only: the run's first frame shows at the title time
  // where the run began, the others as far after it as their stamps say; a frame without a
  // stamp follows the one before.
  const Int64 RunTime = FDvd->GetRunTime();
  const Int64 Following = FRunStarted ? FDvdFrameStart + FFrameDuration : RunTime;
  if (Stamp == AV_NOPTS_VALUE) {
    FDvdFrameStart = Following;
  } else {
    const Int64 Time = av_rescale_q(Stamp, Stream->time_base, HundredNanoseconds);
    if (!FRunOriginKnown) {
      FRunOriginKnown = true;
      FRunOrigin = Time - (Following - RunTime);
    }
    FDvdFrameStart = RunTime + std::max<Int64>(0, Time - FRunOrigin);
  }
  FRunStarted = true;
  return FDvdFrameStart;
}

bool TMediaDecoder::SeekTo(Int64 Position) {
  if (FDvd) {
    const bool Played = FDvd->CatchUp();
    if (!FFormat) return OpenDvdInput();
    if (Played) RestartRun();
    return true;
  }
  const AVStream* Stream = FFormat->streams[FStream];
  // Rounded down: the key frame found must start at or before the position.
  Int64 Target =
      av_rescale_q_rnd(Position < 0 ? 0 : Position, HundredNanoseconds, Stream->time_base, AV_ROUND_DOWN);
  if (Stream->start_time != AV_NOPTS_VALUE) Target += Stream->start_time;
  if (av_seek_frame(FFormat, FStream, Target, AVSEEK_FLAG_BACKWARD) < 0 &&
      avformat_seek_file(FFormat, FStream, INT64_MIN, Target, Target, 0) < 0 &&
      av_seek_frame(FFormat, FStream, 0, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_BYTE) < 0)
    return false;
  avcodec_flush_buffers(FCodec);
  FDraining = false;
  FSkipBefore = Position;
  return true;
}

bool TMediaDecoder::DecodeNext(Int64& StartTime) {
  if (!FCodec) return false;
  for (;;) {
    const int Received = avcodec_receive_frame(FCodec, FFrame);
    if (Received == 0) {
      const bool FirstOfRun = FDvd && !FRunStarted;
      const Int64 Start = FrameStart();
      // After a seek the frames before the target are decoded but not shown.
      if (FSkipBefore >= 0 && Start + FFrameDuration <= FSkipBefore) continue;
      FSkipBefore = -1;
      FStartsRun = FirstOfRun;
      StartTime = Start;
      return true;
    }
    if (Received == AVERROR_EOF) {
      // A DVD's run ended: its last frames are out, the next run follows.
      if (!FDvd || !FDvd->AtRunEnd()) return false;
      FDvd->StartNextRun();
      RestartRun();
      continue;
    }
    if (Received != AVERROR(EAGAIN) && Received != AVERROR_INVALIDDATA) return false;
    if (!FeedMediaStream(FFormat, FCodec, FPacket, FStream, FDraining)) return false;
  }
}

const Byte* TMediaDecoder::ConvertToRGB24() {
  // A DVD's pictures change size with its title sets.
  if (FDvd) {
    FWidth = FFrame->width;
    FHeight = FFrame->height;
  }
  const Integer RowBytes = GetRowBytes();
  FRGB.resize(static_cast<size_t>(GetFrameBytes()));
  // A frame the converter does not take shows black rather than the previous frame.
  if (!FConverter.Convert(FFrame, FWidth, FHeight, FRGB.data(), RowBytes))
    std::fill(FRGB.begin(), FRGB.end(), Byte(0));
  return FRGB.data();
}
