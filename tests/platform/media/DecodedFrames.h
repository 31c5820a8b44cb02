#pragma once
// Frames of a movie as libavcodec's decoder gives them, for tests of what is made of them.
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

struct TFrameFree {
  void operator()(AVFrame* Frame) const { av_frame_free(&Frame); }
};
using TDecodedFrame = std::unique_ptr<AVFrame, TFrameFree>;

// Every picture the decoder gives for the first video stream of Path, in the order it gives them;
// empty when the file cannot be read.
inline std::vector<TDecodedFrame> DecodeMovieFrames(const std::string& Path) {
  std::vector<TDecodedFrame> Frames;
  AVFormatContext* Format = nullptr;
  if (avformat_open_input(&Format, Path.c_str(), nullptr, nullptr) < 0) return Frames;
  const int Index = av_find_best_stream(Format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const AVCodec* Codec =
      Index >= 0 ? avcodec_find_decoder(Format->streams[Index]->codecpar->codec_id) : nullptr;
  AVCodecContext* Decoder = Codec ? avcodec_alloc_context3(Codec) : nullptr;
  AVPacket* Packet = av_packet_alloc();
  if (Decoder && Packet && avcodec_parameters_to_context(Decoder, Format->streams[Index]->codecpar) >= 0 &&
      avcodec_open2(Decoder, Codec, nullptr) >= 0) {
    bool Ended = false;
    while (!Ended) {
      if (av_read_frame(Format, Packet) < 0) {
        avcodec_send_packet(Decoder, nullptr);
        Ended = true;
      } else {
        if (Packet->stream_index == Index) avcodec_send_packet(Decoder, Packet);
        av_packet_unref(Packet);
      }
      for (TDecodedFrame Frame(av_frame_alloc()); Frame && avcodec_receive_frame(Decoder, Frame.get()) == 0;
           Frame.reset(av_frame_alloc()))
        Frames.push_back(std::move(Frame));
    }
  }
  av_packet_free(&Packet);
  avcodec_free_context(&Decoder);
  avformat_close_input(&Format);
  return Frames;
}
