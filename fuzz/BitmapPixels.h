#pragma once
// A decoded TIEBitmap as plain values for the differential harnesses: every byte that belongs to
// a pixel (not the row padding), and the picture as R, G, B, A.
#include <vector>

#include "fuzz/PngOracle.h"
#include "imaging/core/iebitmap.h"

namespace fuzz {

// The pixel bytes row by row (unused bits of a row's last byte cleared), the alpha channel's,
// and the palette of a palette picture: what must not depend on the heap.
inline std::vector<Byte> DefinedBytes(TIEBitmap& B) {
  std::vector<Byte> Out;
  const Int64 Bits = static_cast<Int64>(B.GetWidth()) * B.GetBitCount();
  // Reserved once: a vector that doubles as it grows fills (fuzz/FreshMemory.h) twice the bytes.
  const Int64 Alpha = B.HasAlphaChannel() ? static_cast<Int64>(B.GetWidth()) * B.GetHeight() : 0;
  const Int64 Palette = B.GetPixelFormat() == ie8p ? 3 * B.GetPaletteLen() : 0;
  Out.reserve(static_cast<size_t>((Bits + 7) / 8 * B.GetHeight() + Alpha + Palette));
  for (Integer Y = 0; Y < B.GetHeight(); ++Y) {
    const auto* Row = static_cast<const Byte*>(B.GetScanline(Y));
    Out.insert(Out.end(), Row, Row + Bits / 8);
    if (Bits % 8) Out.push_back(Row[Bits / 8] & static_cast<Byte>(0xFF00 >> (Bits % 8)));
  }
  if (B.HasAlphaChannel()) {
    const std::vector<Byte> Alpha = DefinedBytes(*B.GetAlphaChannel());
    Out.insert(Out.end(), Alpha.begin(), Alpha.end());
  }
  if (B.GetPixelFormat() == ie8p)
    for (Integer I = 0; I < B.GetPaletteLen(); ++I) {
      TIERGBTriple C;
      B.GetPaletteColor(I, C);
      Out.insert(Out.end(), {C.rgbtBlue, C.rgbtGreen, C.rgbtRed});
    }
  return Out;
}

// The picture as R, G, B, A (255 without an alpha channel); false for a pixel format a reader of
// 8-bit samples does not deliver.
inline bool ToRgba(TIEBitmap& B, TRgbaPicture& Out) {
  const Integer W = B.GetWidth(), H = B.GetHeight();
  const TIEPixelFormat Format = B.GetPixelFormat();
  if (Format != ie24RGB && Format != ie1g && Format != ie8g && Format != ie8p) return false;
  TIEBitmap* Alpha = B.HasAlphaChannel() ? B.GetAlphaChannel() : nullptr;
  Out.Width = W;
  Out.Height = H;
  Out.Pixels.assign(static_cast<size_t>(W) * H * 4, 255);
  for (Integer Y = 0; Y < H; ++Y) {
    const auto* Row = static_cast<const Byte*>(B.GetScanline(Y));
    const Byte* AlphaRow = Alpha ? static_cast<const Byte*>(Alpha->GetScanline(Y)) : nullptr;
    for (Integer X = 0; X < W; ++X) {
      Byte* P = &Out.Pixels[(static_cast<size_t>(Y) * W + X) * 4];
      TIERGBTriple C{};
      if (Format == ie24RGB) {
        C = reinterpret_cast<const TIERGBTriple*>(Row)[X];
      } else if (Format == ie1g) {
        const Byte V = (Row[X / 8] >> (7 - X % 8)) & 1 ? 255 : 0;
        C = {V, V, V};
      } else if (Format == ie8g) {
        C = {Row[X], Row[X], Row[X]};
      } else {
        B.GetPaletteColor(Row[X], C);
      }
      P[0] = C.rgbtRed;
      P[1] = C.rgbtGreen;
      P[2] = C.rgbtBlue;
      if (AlphaRow) P[3] = AlphaRow[X];
    }
  }
  return true;
}

}  // namespace fuzz
