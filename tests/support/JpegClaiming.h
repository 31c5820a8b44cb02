#pragma once
// A JPEG stream whose frame header claims far more than its data holds, for the tests of readers
// that check an embedded stream's frame before they decode it.
#include <algorithm>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/io/jpegfilt.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Streams.h"

// A progressive JPEG of 16 x 16 whose frame header claims Side x Side, with a comment that brings
// it to the size the codec's own data check lets such a frame through at (13 KB for 10000).
inline std::vector<Byte> ProgressiveClaiming(Integer Side) {
  TIEBitmap Small(16, 16, ie24RGB);
  Small.Fill(0x406080);
  TMemoryStream Stream;
  TIOParamsVals Params;
  Params.JpegProgressive = true;
  TIELocalProgress Local;
  JpegWriteStream(&Stream, &Small, Params, Local.Progress);
  const auto* P = static_cast<const Byte*>(Stream.GetMemory());
  std::vector<Byte> Jpeg(P, P + Stream.GetSize());
  for (size_t I = 2; I + 8 < Jpeg.size(); ++I)
    if (Jpeg[I] == 0xFF && Jpeg[I + 1] == 0xC2) {
      for (const size_t At : {I + 5, I + 7}) Jpeg[At] = Byte(Side >> 8), Jpeg[At + 1] = Byte(Side);
      break;
    }
  const Integer CommentLength = static_cast<Integer>(static_cast<Int64>(Side) * Side / (8 * 64 * 16)) + 200;
  std::vector<Byte> Padded(Jpeg.begin(), Jpeg.begin() + 2);
  for (Integer Left = CommentLength; Left > 0; Left -= 65533) {
    const Integer Length = std::min(Left, 65533);
    Padded.insert(Padded.end(), {0xFF, 0xFE, Byte((Length + 2) >> 8), Byte(Length + 2)});
    Padded.insert(Padded.end(), static_cast<size_t>(Length), Byte('x'));
  }
  Padded.insert(Padded.end(), Jpeg.begin() + 2, Jpeg.end());
  return Padded;
}
