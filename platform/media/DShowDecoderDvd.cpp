// The playback graph's decoder on the programme stream of a DVD navigator.
#include "platform/media/DShowDecoder.h"

#include "platform/media/DShowDvdStream.h"
#include "platform/media/DShowStream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// How much of the stream is read to learn its streams' parameters: a video's are in its
// first sequence header, and what is read is kept for decoding.
constexpr Int64 AnalyzeMicroseconds = 1000000;

}  // namespace

std::unique_ptr<TMediaDecoder> TMediaDecoder::OpenDvd(TDvdNavigator& Navigator) {
  std::unique_ptr<TMediaDecoder> Decoder(new TMediaDecoder());
  Decoder->FDvd = std::make_unique<TDvdStream>(Navigator);
  return Decoder;
}

bool TMediaDecoder::OpenDvdInput() {
  if (!FDvd->GetIO()) return false;
  QuietMediaLibraries();
  FFormat = avformat_alloc_context();
  if (!FFormat) return false;
  FFormat->pb = FDvd->GetIO();
  FFormat->flags |= AVFMT_FLAG_CUSTOM_IO;
  FFormat->max_analyze_duration = AnalyzeMicroseconds;
  // A disc holds MPEG programme streams only.
  if (avformat_open_input(&FFormat, nullptr, av_find_input_format("mpeg"), nullptr) < 0) return false;
  if (avformat_find_stream_info(FFormat, nullptr) >= 0 &&
      OpenStreamDecoder(FFormat, AVMEDIA_TYPE_VIDEO, FCodec, FStream) && SetUpVideo())
    return true;
  // The next cue tries again from where the navigator then plays.
  avcodec_free_context(&FCodec);
  avformat_close_input(&FFormat);
  return false;
}

void TMediaDecoder::RestartRun() {
  avformat_flush(FFormat);
  avcodec_flush_buffers(FCodec);
  FDraining = false;
  FRunStarted = FRunOriginKnown = false;
}
