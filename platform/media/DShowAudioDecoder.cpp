// The playback graph's audio source over libavformat, libavcodec and libswresample.
#include "platform/media/DShowAudioDecoder.h"

#include <algorithm>
#include <cstring>

#include "platform/media/DShowStream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

std::unique_ptr<TAudioDecoder> TAudioDecoder::Open(const std::string& FileName) {
  std::unique_ptr<TAudioDecoder> Decoder(new TAudioDecoder());
  if (!OpenMediaStream(FileName, AVMEDIA_TYPE_AUDIO, Decoder->FFormat, Decoder->FCodec, Decoder->FStream))
    return nullptr;
  AVCodecContext* Codec = Decoder->FCodec;
  if (Codec->sample_rate <= 0 || Codec->ch_layout.nb_channels <= 0) return nullptr;
  Decoder->FRate = Codec->sample_rate;
  // More channels than two are mixed down to stereo.
  Decoder->FChannels = Codec->ch_layout.nb_channels == 1 ? 1 : 2;
  AVChannelLayout OutLayout;
  av_channel_layout_default(&OutLayout, Decoder->FChannels);
  const int Made = swr_alloc_set_opts2(&Decoder->FResampler, &OutLayout, AV_SAMPLE_FMT_S16, Decoder->FRate,
                                       &Codec->ch_layout, Codec->sample_fmt, Codec->sample_rate, 0, nullptr);
  av_channel_layout_uninit(&OutLayout);
  if (Made < 0 || swr_init(Decoder->FResampler) < 0) return nullptr;
  Decoder->FFrame = av_frame_alloc();
  Decoder->FPacket = av_packet_alloc();
  if (!Decoder->FFrame || !Decoder->FPacket) return nullptr;
  return Decoder;
}

TAudioDecoder::~TAudioDecoder() {
  swr_free(&FResampler);
  av_packet_free(&FPacket);
  av_frame_free(&FFrame);
  avcodec_free_context(&FCodec);
  avformat_close_input(&FFormat);
}

bool TAudioDecoder::SeekTo(Int64 Position) {
  const AVStream* Stream = FFormat->streams[FStream];
  Position = std::max<Int64>(0, Position);
  Int64 Target = av_rescale_q_rnd(Position, HundredNanoseconds, Stream->time_base, AV_ROUND_DOWN);
  if (Stream->start_time != AV_NOPTS_VALUE) Target += Stream->start_time;
  if (av_seek_frame(FFormat, FStream, Target, AVSEEK_FLAG_BACKWARD) < 0 &&
      avformat_seek_file(FFormat, FStream, INT64_MIN, Target, Target, 0) < 0)
    return false;
  avcodec_flush_buffers(FCodec);
  // The resampler's delayed samples belong to the old position.
  swr_init(FResampler);
  FDraining = false;
  FEnded = false;
  FPending.clear();
  FPendingOffset = 0;
  FSkipUntil = Position;
  return true;
}

bool TAudioDecoder::DecodeMore() {
  for (;;) {
    const int Received = avcodec_receive_frame(FCodec, FFrame);
    if (Received == AVERROR(EAGAIN) || Received == AVERROR_INVALIDDATA) {
      if (!FeedMediaStream(FFormat, FCodec, FPacket, FStream, FDraining)) return false;
      continue;
    }
    if (Received < 0) return false;
    const Integer Capacity = swr_get_out_samples(FResampler, FFrame->nb_samples);
    if (Capacity <= 0) continue;
    FPending.resize(static_cast<size_t>(Capacity) * FChannels);
    uint8_t* Out[1] = {reinterpret_cast<uint8_t*>(FPending.data())};
    const int Converted = swr_convert(FResampler, Out, Capacity,
                                      const_cast<const uint8_t**>(FFrame->extended_data), FFrame->nb_samples);
    if (Converted <= 0) continue;
    FPending.resize(static_cast<size_t>(Converted) * FChannels);
    FPendingOffset = 0;
    if (FSkipUntil >= 0) {
      // After a seek the samples before the target are decoded but not played.
      const AVStream* Stream = FFormat->streams[FStream];
      Int64 Stamp = FFrame->best_effort_timestamp;
      if (Stamp != AV_NOPTS_VALUE) {
        if (Stream->start_time != AV_NOPTS_VALUE) Stamp -= Stream->start_time;
        const Int64 Start = av_rescale_q(Stamp, Stream->time_base, HundredNanoseconds);
        const Int64 Skip = av_rescale(FSkipUntil - Start, FRate, 10000000);
        if (Skip >= Converted) continue;
        if (Skip > 0) FPendingOffset = static_cast<size_t>(Skip) * FChannels;
      }
      FSkipUntil = -1;
    }
    return true;
  }
}

Integer TAudioDecoder::Read(int16_t* Out, Integer Frames) {
  Integer Written = 0;
  while (Written < Frames) {
    if (FPendingOffset >= FPending.size()) {
      if (FEnded || !DecodeMore()) {
        FEnded = true;
        break;
      }
      continue;
    }
    const Integer Available = static_cast<Integer>((FPending.size() - FPendingOffset) / FChannels);
    const Integer Taken = std::min(Available, Frames - Written);
    std::memcpy(Out + static_cast<size_t>(Written) * FChannels, FPending.data() + FPendingOffset,
                static_cast<size_t>(Taken) * FChannels * sizeof(int16_t));
    FPendingOffset += static_cast<size_t>(Taken) * FChannels;
    Written += Taken;
  }
  return Written;
}
