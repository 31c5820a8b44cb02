#pragma once
// One allowance of JPEG decoding work (JpegScanLimits.h) for a whole load. A container holds its
// picture in many JPEG streams (TIFF tiles, strips and planes, DICOM fragments, a camera raw and
// its thumbnail); were each stream bounded alone, a file of a hundred tiles could ask for a
// hundred times what its picture allows. While a scope lives, every JPEG decoded on its thread
// charges the scope's budget, set from the picture's size; outside one a stream is bounded by its
// own frame.
#include "platform/system/Types.h"

struct TJpegWorkBudget {
  Int64 PictureBlocks = 1;  // the limit is that of the stream asking (JpegWorkLimit)
  Int64 Spent = 0;
};

// Installs a budget for a picture of PictureBlocks 8 x 8 blocks (every sample), unless one is
// installed already: the outermost load decides.
class TJpegWorkScope {
 public:
  explicit TJpegWorkScope(Int64 PictureBlocks);
  ~TJpegWorkScope();
  TJpegWorkScope(const TJpegWorkScope&) = delete;
  TJpegWorkScope& operator=(const TJpegWorkScope&) = delete;

 private:
  TJpegWorkBudget FBudget;
  bool FInstalled = false;
};

// The blocks of a picture of Width x Height pixels of Samples samples each.
Int64 JpegPictureBlocks(Int64 Width, Int64 Height, Int64 Samples);

// The work a stream over a frame of FrameBlocks blocks, Arithmetic-coded or not, may still ask
// for: what the load's budget has left, or outside a load the frame's own allowance.
Int64 JpegWorkAllowed(Int64 FrameBlocks, bool Arithmetic);
// Charges Work to the load's budget, if one is installed.
void JpegChargeWork(Int64 Work);
