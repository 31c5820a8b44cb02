// Decoded frames to DIB rows.
#include "platform/media/FrameToDib.h"

#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

TFrameToDib::~TFrameToDib() {
  av_frame_free(&FOut);
  sws_freeContext(FScaler);
}

bool TFrameToDib::Prepare(const AVFrame* Frame, Integer Width, Integer Height) {
  // A context of its own rather than a cached one: the cache compares the format it was asked for
  // with the one the context took (a full-range "J" format becomes its plain one), and would make a
  // new context, colours unset, for every frame of such a movie.
  const TShape Shape{Frame->width, Frame->height, Frame->format, Width, Height};
  if (!FScaler || Shape != FShape) {
    sws_freeContext(FScaler);
    FShape = Shape;
    FColorspace = FRange = -1;
    // ffmpeg's own conversions scale bicubically.
    FScaler = sws_getContext(Frame->width, Frame->height, static_cast<AVPixelFormat>(Frame->format), Width,
                             Height, AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr, nullptr, nullptr);
  }
  if (!FScaler) return false;
  if (Frame->colorspace == FColorspace && Frame->color_range == FRange) return true;
  // As ffmpeg's scale filter: the frame's matrix (an unspecified or unknown one is BT.601's), and
  // its range where it names one, else the one the pixel format implies.
  int* Inverse = nullptr;
  int* Table = nullptr;
  int SourceFull = 0, DestFull = 0, Brightness = 0, Contrast = 0, Saturation = 0;
  if (sws_getColorspaceDetails(FScaler, &Inverse, &SourceFull, &Table, &DestFull, &Brightness, &Contrast,
                               &Saturation) >= 0) {
    if (Frame->color_range != AVCOL_RANGE_UNSPECIFIED) SourceFull = Frame->color_range == AVCOL_RANGE_JPEG;
    // A format without a matrix (RGB, palette, grey) refuses the call and keeps its own.
    sws_setColorspaceDetails(FScaler, sws_getCoefficients(Frame->colorspace), SourceFull, Table, DestFull,
                             Brightness, Contrast, Saturation);
  }
  FColorspace = Frame->colorspace;
  FRange = Frame->color_range;
  return true;
}

bool TFrameToDib::Convert(const AVFrame* Frame, Integer Width, Integer Height, Byte* Rows, Integer Stride) {
  if (Width <= 0 || Height <= 0 || !Prepare(Frame, Width, Height)) return false;
  if (!FOut || FOut->width != Width || FOut->height != Height) {
    av_frame_free(&FOut);
    FOut = av_frame_alloc();
    if (!FOut) return false;
    FOut->format = AV_PIX_FMT_BGR24;
    FOut->width = Width;
    FOut->height = Height;
    if (av_frame_get_buffer(FOut, 0) < 0) {
      av_frame_free(&FOut);
      return false;
    }
  }
  if (sws_scale(FScaler, Frame->data, Frame->linesize, 0, Frame->height, FOut->data, FOut->linesize) !=
      Height)
    return false;
  const std::size_t RowBytes = static_cast<std::size_t>(Width) * 3;
  for (Integer Y = 0; Y < Height; ++Y)
    std::memcpy(Rows + static_cast<std::size_t>(Height - 1 - Y) * Stride,
                FOut->data[0] + static_cast<std::ptrdiff_t>(Y) * FOut->linesize[0], RowBytes);
  return true;
}
