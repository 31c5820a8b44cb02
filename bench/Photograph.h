#pragma once
// A photograph-like picture of any size: smooth light with edges and fine grain, so a coded file
// has the size and detail of a camera's.
#include <algorithm>
#include <cmath>
#include <memory>

#include "imaging/core/iebitmap.h"

inline std::unique_ptr<TIEBitmap> MakePhotograph(Integer Width, Integer Height) {
  auto Picture = std::make_unique<TIEBitmap>(Width, Height, ie24RGB);
  Cardinal Noise = 12345;
  for (Integer Y = 0; Y < Height; ++Y) {
    auto* Row = static_cast<TIERGBTriple*>(Picture->GetScanline(Y));
    for (Integer X = 0; X < Width; ++X) {
      Noise = Noise * 1103515245 + 12345;
      const Integer Grain = static_cast<Integer>((Noise >> 16) & 15);
      const Integer Light = static_cast<Integer>(120 + 80 * std::sin(X / 300.0) * std::cos(Y / 210.0));
      const Integer Edge = ((X / 500 + Y / 400) & 1) * 40;
      Row[X] = {static_cast<Byte>(std::min(255, Light / 2 + Edge + Grain)),
                static_cast<Byte>(std::min(255, Light + Grain)),
                static_cast<Byte>(std::min(255, Light + Edge / 2 + Grain / 2))};
    }
  }
  return Picture;
}
