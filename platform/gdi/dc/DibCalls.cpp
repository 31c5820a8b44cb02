// The bitmap calls that read a DC: DIB sections and transfers whose DIB_PAL_COLORS tables index
// the DC's palette, bitmaps compatible with the DC's bitmap, and the colour table of the DIB
// section selected into a memory DC.
#include <algorithm>

#include "platform/gdi/dc/DcInternals.h"
#include "platform/gdi/objects/Dib.h"

HBITMAP CreateDIBSection(HDC DC, const BITMAPINFO* Info, UINT Usage, void** Bits, HANDLE Section, DWORD) {
  if (Bits) *Bits = nullptr;
  if (Section) return nullptr;
  HBITMAP B = NewDibSection(DcPalette(DC), Info, Usage, true);
  if (B && Bits) *Bits = B->Bits();
  return B;
}

HBITMAP CreateCompatibleBitmap(HDC DC, Integer Width, Integer Height) {
  return CompatibleBitmap(DC && DC->IsMemoryDC() ? DC->State.Bitmap : nullptr, Width, Height);
}

HBITMAP CreateDIBitmap(HDC DC, const BITMAPINFOHEADER* Header, DWORD Init, const void* Bits,
                       const BITMAPINFO* Info, UINT Usage) {
  if (!Header || Header->biWidth <= 0 || Header->biHeight == 0) return nullptr;
  const Integer H = Header->biHeight < 0 ? -Header->biHeight : Header->biHeight;
  HBITMAP B = (DC && DC->IsMemoryDC() && DC->State.Bitmap == StockBitmap())
                  ? CreateBitmap(Header->biWidth, H, 1, 1, nullptr)
                  : CreateBitmap(Header->biWidth, H, 1, 32, nullptr);
  if (B && (Init & CBM_INIT) && Bits && Info) SetDIBits(DC, B, 0, static_cast<UINT>(H), Bits, Info, Usage);
  return B;
}

Integer SetDIBits(HDC DC, HBITMAP Bitmap, UINT StartScan, UINT Lines, const void* Bits,
                  const BITMAPINFO* Info, UINT Usage) {
  return SetDibRows(Bitmap, StartScan, Lines, Bits, Info, Usage, DcPalette(DC));
}

namespace {
// Entries Start .. Start + N - 1 of the colour table of the DIB section selected into DC, N
// clamped to the table. Null (N = 0) without such a table or when Start lies past it.
RGBQUAD* DibColorTableRange(HDC DC, UINT Start, UINT Count, UINT& N) {
  N = 0;
  if (!DC || !DC->IsMemoryDC()) return nullptr;
  HBITMAP B = DC->State.Bitmap;
  if (!B || !B->IsDibSection || B->Surface.Bpp > 8 || Start >= B->ColorTable.size()) return nullptr;
  N = std::min<UINT>(Count, static_cast<UINT>(B->ColorTable.size()) - Start);
  return B->ColorTable.data() + Start;
}
}  // namespace

UINT GetDIBColorTable(HDC DC, UINT Start, UINT Count, RGBQUAD* Colors) {
  UINT N = 0;
  const RGBQUAD* Table = Colors ? DibColorTableRange(DC, Start, Count, N) : nullptr;
  if (Table) std::copy_n(Table, N, Colors);
  return N;
}

UINT SetDIBColorTable(HDC DC, UINT Start, UINT Count, const RGBQUAD* Colors) {
  UINT N = 0;
  RGBQUAD* Table = Colors ? DibColorTableRange(DC, Start, Count, N) : nullptr;
  if (Table) std::copy_n(Colors, N, Table);
  return N;
}
