#include "platform/gdi/objects/DibRleIndices.h"

#include "platform/gdi/base/BlitCosts.h"
#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/objects/DibRle.h"

namespace {

// Decoded RLE DIBs stop at 64 Mpixels, as far beyond a real one as the other DIB limits.
constexpr Int64 MaxRlePixels = Int64{1} << 26;

}  // namespace

bool DecodeRleIndices(const BITMAPINFOHEADER& H, const void* Bits, TRleIndices& Out) {
  const bool Rle4 = H.biCompression == BI_RLE4;
  if ((!Rle4 && H.biCompression != BI_RLE8) || !Bits || H.biSize < 40 || H.biBitCount != (Rle4 ? 4 : 8) ||
      H.biWidth <= 0 || H.biHeight <= 0 || H.biSizeImage == 0 || Int64{H.biWidth} * H.biHeight > MaxRlePixels)
    return false;
  const Integer W = H.biWidth, Ht = H.biHeight;
  // Running the codes as well as the copy filled and written.
  ChargePaint(RleDecodePixelCost * Int64{W} * Ht + PaintRowCost * Ht + H.biSizeImage / 2);
  if (PaintBudgetSpent()) return false;
  const NativeInt RowBytes = DibRowBytes(W, 8), MaskBytes = DibRowBytes(W, 1);
  Out.Pixels.assign(static_cast<std::size_t>(RowBytes) * Ht, 0);
  Out.DrawnBits.assign(static_cast<std::size_t>(MaskBytes) * Ht, 0);
  // Data row R is the DIB's row R from the bottom, as the buffers are laid out.
  struct TSink {
    TRleIndices& D;
    NativeInt RowBytes, MaskBytes;
    Byte *P = nullptr, *M = nullptr;
    Int64 Count = 0;
    bool Row(Integer R, bool) {
      P = D.Pixels.data() + R * RowBytes;
      M = D.DrawnBits.data() + R * MaskBytes;
      return true;
    }
    void Put(Integer X, Byte Index) {
      P[X] = Index;
      M[X >> 3] |= static_cast<Byte>(0x80 >> (X & 7));
      ++Count;
    }
  } Sink{Out, RowBytes, MaskBytes};
  const auto* Data = static_cast<const Byte*>(Bits);
  if (Rle4)
    DecodeDibRle<true>(Data, H.biSizeImage, W, Ht, Sink);
  else
    DecodeDibRle<false>(Data, H.biSizeImage, W, Ht, Sink);
  Out.Drawn = Sink.Count;
  return true;
}
