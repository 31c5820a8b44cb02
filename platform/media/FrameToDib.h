#pragma once
// Decoded video frames as bottom-up 24-bit DIB rows, through libswscale. The scaler's vector code
// stores whole vectors, past a row's end: it writes into a frame FFmpeg allocates (rows aligned
// and padded as FFmpeg's own), and only the picture's bytes are copied into the DIB. The colours
// follow the frame's own matrix and range, as ffmpeg converts them.
#include "platform/system/Types.h"

struct AVFrame;
struct SwsContext;

class TFrameToDib {
 public:
  TFrameToDib() = default;
  ~TFrameToDib();
  TFrameToDib(const TFrameToDib&) = delete;
  TFrameToDib& operator=(const TFrameToDib&) = delete;

  // Frame, scaled to Width x Height, as BGR24 rows into Rows, bottom row first, Stride bytes apart
  // (at least Width * 3): nothing beyond a row's Width * 3 bytes is written. False when the
  // conversion does not take the frame's format or no memory is left for it.
  bool Convert(const AVFrame* Frame, Integer Width, Integer Height, Byte* Rows, Integer Stride);

 private:
  // The scaler for Frame to Width x Height, its colours set as the frame says.
  bool Prepare(const AVFrame* Frame, Integer Width, Integer Height);

  struct TShape {
    Integer SourceWidth = 0, SourceHeight = 0, SourceFormat = -1, Width = 0, Height = 0;
    bool operator==(const TShape&) const = default;
  };
  SwsContext* FScaler = nullptr;
  TShape FShape;            // what FScaler converts
  AVFrame* FOut = nullptr;  // what the scaler writes
  // The matrix and range the scaler was last set to (-1: none yet).
  Integer FColorspace = -1;
  Integer FRange = -1;
};
