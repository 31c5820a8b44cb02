// The bitmaps of metafile records made into bitmaps and brushes, for both kinds of metafile.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gdi/metafile/EnhMetaFileInternal.h"
#include "platform/gdi/objects/Dib.h"
#include "platform/gdi/objects/GdiObjects.h"

namespace {

// An RLE DIB becomes the 8-bit DIB of its decoded indices, over the same colour table.
bool Uncompress(TRecordDib& Dib) {
  BITMAPINFOHEADER& H = Dib.Info.bmiHeader;
  if (H.biCompression != BI_RLE8 && H.biCompression != BI_RLE4) return true;
  if (!DecodeRleIndices(H, Dib.Bits, Dib.Decoded)) return false;
  H.biCompression = BI_RGB;
  H.biBitCount = 8;
  H.biSizeImage = 0;
  Dib.Bits = Dib.Decoded.Pixels.data();
  return true;
}

// A monochrome bitmap of a 1-bit DIB's rows.
HBITMAP MonoBitmap(const TRecordDib& Dib) {
  const BITMAPINFOHEADER& H = Dib.Info.bmiHeader;
  if (H.biBitCount != 1) return nullptr;
  const Integer W = H.biWidth, Ht = std::abs(H.biHeight);
  const Integer Src = DibRowBytes(W, 1), Dst = DdbRowBytes(W, 1);
  std::vector<Byte> Rows(static_cast<std::size_t>(Dst) * Ht, 0);
  for (Integer Y = 0; Y < Ht; ++Y) {
    const Integer SrcY = H.biHeight > 0 ? Ht - 1 - Y : Y;
    std::memcpy(&Rows[static_cast<std::size_t>(Y) * Dst], Dib.Bits + static_cast<std::size_t>(SrcY) * Src,
                static_cast<std::size_t>(Dst));
  }
  return CreateBitmap(W, Ht, 1, 1, Rows.data());
}

}  // namespace

HBITMAP RecordDibSection(TRecordDib& Dib, UINT Usage) {
  if (Usage > DIB_PAL_COLORS || !Uncompress(Dib)) return nullptr;
  void* Bits = nullptr;
  HBITMAP B = CreateDIBSection(nullptr, &Dib.Info, Usage, &Bits, nullptr, 0);
  if (!B) return nullptr;
  if (!Bits) {
    DeleteObject(B);
    return nullptr;
  }
  const BITMAPINFOHEADER& H = Dib.Info.bmiHeader;
  std::memcpy(Bits, Dib.Bits,
              static_cast<std::size_t>(DibRowBytes(H.biWidth, H.biBitCount)) * std::abs(H.biHeight));
  return B;
}

HBRUSH RecordPatternBrush(TRecordDib& Dib, UINT Usage, bool Mono) {
  Mono = Mono || Usage == DIB_PAL_INDICES;
  HBITMAP B = Mono ? MonoBitmap(Dib) : RecordDibSection(Dib, Usage);
  if (!B) return nullptr;
  HBRUSH Brush = Mono ? CreatePatternBrush(B) : CreateDibPatternBrush(B);
  DeleteObject(B);
  return Brush;
}
