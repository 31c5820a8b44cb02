#include "platform/classes/JpegWorkBudget.h"

#include <algorithm>

#include "platform/classes/JpegScanLimits.h"

namespace {
constinit thread_local TJpegWorkBudget* GJpegWorkBudget = nullptr;
}  // namespace

TJpegWorkScope::TJpegWorkScope(Int64 PictureBlocks) {
  if (GJpegWorkBudget != nullptr) return;
  FBudget.Limit = JpegWorkLimit(std::max<Int64>(PictureBlocks, 1));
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

Int64 JpegWorkAllowed(Int64 FrameBlocks) {
  if (const TJpegWorkBudget* B = GJpegWorkBudget) return std::max<Int64>(B->Limit - B->Spent, 0);
  return JpegWorkLimit(FrameBlocks);
}

void JpegChargeWork(Int64 Work) {
  if (TJpegWorkBudget* B = GJpegWorkBudget) B->Spent += Work;
}
