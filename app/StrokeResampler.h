#pragma once
// The drawing square shown shrunk on the result view. A nearest-neighbour shrink shows one
// source pixel in every few, so strokes one pixel wide come out dotted or vanish; here each
// shown pixel is the darkest of the pixels it covers, channel by channel, and every stroke
// keeps at least one shown pixel of its own. A view at full size or larger is nearest.
#include "raster/RS32_Resamplers.h"

class TStrokeResampler : public TNearestResampler {
 public:
  void Transfer(TBitmap32* Dst, const TRect& DstRect, const TRect& DstClip, TBitmap32* Src,
                const TRect& SrcRect, TDrawMode Mode, const TPixelCombineEvent& Callback) override;
};

// Bitmap's resampler becomes a stroke resampler (the bitmap owns it) unless it is one.
void UseStrokeResampler(TBitmap32* Bitmap);
