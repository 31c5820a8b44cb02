// Opening and feeding one stream of a media file.
#include "platform/media/DShowStream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
}

// Opens a media file or capture input, chooses a stream of the wanted type with its decoder, and
// feeds that decoder packets. OpenMediaStream opens the container and hands over to
// OpenStreamDecoder; on failure neither frees a context already made, which stays with the caller.
// FeedMediaStream then supplies input on each call until the file ends.
void QuietMediaLibraries() {
  static const bool Quiet = [] {
    // Only lowers the verbosity, once per process; a quieter level already set stays.
    if (av_log_get_level() > AV_LOG_ERROR) av_log_set_level(AV_LOG_ERROR);
    return true;
  }();
  (void)Quiet;
}

bool OpenMediaStream(const std::string& FileName, int MediaType, AVFormatContext*& Format,
                     AVCodecContext*& Codec, Integer& Stream, const char* InputFormat) {
  QuietMediaLibraries();
  const AVInputFormat* Input = nullptr;
  if (InputFormat) {
    avdevice_register_all();
    Input = av_find_input_format(InputFormat);
    if (!Input) return false;
  }
  if (avformat_open_input(&Format, FileName.c_str(), Input, nullptr) < 0) return false;
  if (avformat_find_stream_info(Format, nullptr) < 0) return false;
  return OpenStreamDecoder(Format, MediaType, Codec, Stream);
}

bool OpenStreamDecoder(AVFormatContext* Format, int MediaType, AVCodecContext*& Codec, Integer& Stream) {
  const AVCodec* Decoder = nullptr;
  Stream = av_find_best_stream(Format, static_cast<AVMediaType>(MediaType), -1, -1, &Decoder, 0);
  if (Stream < 0 || !Decoder) return false;
  Codec = avcodec_alloc_context3(Decoder);
  return Codec && avcodec_parameters_to_context(Codec, Format->streams[Stream]->codecpar) >= 0 &&
         avcodec_open2(Codec, Decoder, nullptr) >= 0;
}

bool FeedMediaStream(AVFormatContext* Format, AVCodecContext* Codec, AVPacket* Packet, Integer Stream,
                     bool& Draining) {
  if (Draining) return false;
  for (;;) {
    const int Read = av_read_frame(Format, Packet);
    if (Read < 0) {
      Draining = true;
      // The null packet makes the decoder release the frames it still holds. This call returns
      // true so that they can be collected; the next returns false.
      avcodec_send_packet(Codec, nullptr);
      return true;
    }
    const bool Ours = Packet->stream_index == Stream;
    if (Ours) {
      const int Sent = avcodec_send_packet(Codec, Packet);
      // The decoder keeps its own reference to the data, so the packet is released whatever the
      // result.
      av_packet_unref(Packet);
      // A damaged packet is skipped; the next one may decode.
      if (Sent >= 0 || Sent == AVERROR_INVALIDDATA) return true;
      return Sent == AVERROR(EAGAIN);
    }
    // Packets of other streams are dropped and reading goes on.
    av_packet_unref(Packet);
  }
}
