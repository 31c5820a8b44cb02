#pragma once
// Helpers shared by the raster tests.
#include <gtest/gtest.h>

#include "raster/RS32.h"
#include "raster/RS32_Startup.h"
#include "raster/RS32_System.h"

// Reports the given processor features and chooses the routines for them while it lives;
// afterwards the forms chosen before are back.
class TCpuFeaturesScope {
 public:
  explicit TCpuFeaturesScope(TCpuFeatures Features) : FSaved(GetCpuFeatures()) {
    SetCpuFeatures(Features);
    SelectPixelRoutines();
  }
  ~TCpuFeaturesScope() {
    SetCpuFeatures(FSaved);
    SelectPixelRoutines();
  }
  TCpuFeaturesScope(const TCpuFeaturesScope&) = delete;
  TCpuFeaturesScope& operator=(const TCpuFeaturesScope&) = delete;

 private:
  TCpuFeatures FSaved;
};

constexpr TCpuFeatures AllCpuFeatures = 0x3F;

// Pixel (X, Y) = 0xFF000000 + Y * 256 + X: every pixel tells where it came from.
inline void FillPositions(TBitmap32& B, Integer W, Integer H) {
  B.SetSize(W, H);
  for (Integer Y = 0; Y < H; ++Y)
    for (Integer X = 0; X < W; ++X) *B.PixelAddress(X, Y) = 0xFF000000u + Y * 256 + X;
}
