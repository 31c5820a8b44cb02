#include "platform/classes/JpegWorkBudget.h"

#include <algorithm>

#include "platform/classes/JpegScanLimits.h"

namespace {
constinit thread_local TJpegWorkBudget* GJpegWorkBudget = nullptr;
}  // namespace

TJpegWorkScope::TJpegWorkScope(Int64 PictureBlocks) {
  if (GJpegWorkBudget != nullptr) return;
  FBudget.PictureBlocks = std::max<Int64>(PictureBlocks, 1);
  GJpegWorkBudget = &FBudget;
  FInstalled = true;
}

TJpegWorkScope::~TJpegWorkScope() {
  if (FInstalled) GJpegWorkBudget = nullptr;
}

Int64 JpegPictureBlocks(Int64 Width, Int64 Height, Int64 Samples) {
  return (std::max<Int64>(Width, 0) + 7) / 8 * ((std::max<Int64>(Height, 0) + 7) / 8) *
         std::max<Int64>(Samples, 1);
}

Int64 JpegWorkAllowed(Int64 FrameBlocks, bool Arithmetic) {
  if (const TJpegWorkBudget* B = GJpegWorkBudget)
    return std::max<Int64>(JpegWorkLimit(B->PictureBlocks, Arithmetic) - B->Spent, 0);
  return JpegWorkLimit(FrameBlocks, Arithmetic);
}

void JpegChargeWork(Int64 Work) {
  if (TJpegWorkBudget* B = GJpegWorkBudget) B->Spent += Work;
}
