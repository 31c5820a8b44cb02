#pragma once
// A JPEG 2000 code stream whose size marker claims far more than its data holds, for the tests
// of readers that check an embedded stream's size before they decode it.
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/formats/iejpeg2000.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Streams.h"

// The code stream of a 16 x 16 picture of Components (1 or 3) whose size marker claims Width x
// Height in one tile of that size (a few hundred bytes whatever the claim).
inline std::vector<Byte> Jpeg2000Claiming(Integer Width, Integer Height, Integer Components) {
  TIEBitmap Small(16, 16, ie24RGB);
  Small.Fill(0x406080);
  TIOParamsVals Params;
  Params.J2000ColorSpace = Components == 1 ? 0 : 1;
  TMemoryStream Stream;
  TIELocalProgress Local;
  Jpeg2000WriteStream(&Stream, &Small, Params, 1, Local.Progress);
  const auto* P = static_cast<const Byte*>(Stream.GetMemory());
  std::vector<Byte> Code(P, P + Stream.GetSize());
  // SOC, SIZ, its length and capabilities, then the image's and the tile's far corner.
  const auto Put = [&](size_t At, Integer Value) {
    for (Integer B = 0; B < 4; ++B) Code[At + B] = Byte(Value >> (24 - 8 * B));
  };
  if (Code.size() > 32 && Code[2] == 0xFF && Code[3] == 0x51)
    for (const auto& [At, Value] : {std::pair{8, Width}, {12, Height}, {24, Width}, {28, Height}})
      Put(static_cast<size_t>(At), Value);
  return Code;
}
