#pragma once
// Bitmaps: DIB sections and device-dependent bitmaps. Both keep their pixels in one block owned
// by the bitmap, at a fixed address for the bitmap's life, and are drawn through their surface.
// A DDB is stored top-down with DIB-aligned rows; GetObject reports its rows as the platform
// does (2-byte aligned) and no bits pointer. The calls below that take a DC read only its
// palette or its bitmap; they are defined with the DC (DibCalls.cpp), over the cores at the end.
#include <memory>
#include <vector>

#include "platform/gdi/base/BitmapInfo.h"
#include "platform/gdi/base/GdiObject.h"
#include "platform/gdi/base/Surface.h"
#include "platform/gdi/objects/DibFormat.h"

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_MONOCHROME = 0x0001;
constexpr UINT LR_COPYRETURNORG = 0x0004;
constexpr UINT LR_COPYDELETEORG = 0x0008;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;

struct TBitmapObject : TGdiObject {
  TBitmapObject() : TGdiObject(OBJ_BITMAP) {}
  TSurface Surface;  // Colors points into ColorTable
  std::vector<RGBQUAD> ColorTable;
  bool IsDibSection = false;
  BITMAPINFOHEADER Header;  // DIB sections: as created (height sign kept)
  DWORD Bitfields[3] = {0, 0, 0};
  HDC SelectedInto = nullptr;  // a bitmap is selected into at most one DC (the stock bitmap into any)

  Byte* Bits() const { return Storage.get(); }
  std::size_t BitsSize() const { return StorageSize; }
  // Allocates zeroed pixels for Surface's size and depth (rows 4-byte aligned) and points the
  // surface (and its colour table) at them, top-down or bottom-up. False when out of memory.
  // Without Cleared only each row's padding is zeroed: for a caller that writes every pixel.
  bool Allocate(bool BottomUp, bool Cleared = true);
  // Keeps only the part (Left, Top, Width, Height), which must lie inside, in the same block:
  // the rows move towards its start and the block shrinks to the new size.
  void Crop(Integer Left, Integer Top, Integer Width, Integer Height);

 private:
  struct TFree {
    void operator()(Byte* P) const;
  };
  std::unique_ptr<Byte, TFree> Storage;
  std::size_t StorageSize = 0;
};

// Bits: receives the pixel pointer (may be null). Section and Offset (file mappings) are not
// supported: a non-null Section fails.
HBITMAP CreateDIBSection(HDC DC, const BITMAPINFO* Info, UINT Usage, void** Bits, HANDLE Section,
                         DWORD Offset);
// A DIB section as CreateDIBSection makes it (no section), whose pixels are left as the heap
// gives them, for a caller that writes every pixel at once: clearing them first would cost a
// pass over a picture that may be large. The rows' padding is zero.
HBITMAP CreateUnclearedDIBSection(const BITMAPINFO* Info, UINT Usage);
// Bits (optional) are top-down rows aligned to 2 bytes, as the platform expects them.
HBITMAP CreateBitmap(Integer Width, Integer Height, UINT Planes, UINT BitCount, const void* Bits);
HBITMAP CreateBitmapIndirect(const BITMAP* Bitmap);
// A DC with its default monochrome bitmap gives a 1-bit bitmap; a DC with a DIB section selected
// gives a DIB section of the same format; any other DC a 32-bit bitmap.
HBITMAP CreateCompatibleBitmap(HDC DC, Integer Width, Integer Height);
// CBM_INIT with Bits and Info sets the pixels as SetDIBits would.
constexpr DWORD CBM_INIT = 4;
HBITMAP CreateDIBitmap(HDC DC, const BITMAPINFOHEADER* Header, DWORD Init, const void* Bits,
                       const BITMAPINFO* Info, UINT Usage);

// Copies scan lines between a bitmap and a DIB in Info's format. Scan lines count from the DIB's
// bottom row when its height is positive. With Bits null, GetDIBits fills in the header (and,
// for biBitCount <> 0, the colour table) only. Both return the number of lines copied, 0 on error.
Integer GetDIBits(HDC DC, HBITMAP Bitmap, UINT StartScan, UINT Lines, void* Bits, BITMAPINFO* Info,
                  UINT Usage);
Integer SetDIBits(HDC DC, HBITMAP Bitmap, UINT StartScan, UINT Lines, const void* Bits,
                  const BITMAPINFO* Info, UINT Usage);
LONG GetBitmapBits(HBITMAP Bitmap, LONG Count, void* Bits);
LONG SetBitmapBits(HBITMAP Bitmap, DWORD Count, const void* Bits);
BOOL GetBitmapDimensionEx(HBITMAP Bitmap, SIZE* Size);

// Colour table of the DIB section selected into DC.
UINT GetDIBColorTable(HDC DC, UINT Start, UINT Count, RGBQUAD* Colors);
UINT SetDIBColorTable(HDC DC, UINT Start, UINT Count, const RGBQUAD* Colors);

// Bitmaps (IMAGE_BITMAP); icons and cursors go to the window layer (ImageCopy.h). Width/Height 0 keep the
// size; otherwise the copy is stretched (nearest pixel). LR_CREATEDIBSECTION gives a DIB section of the
// original depth, LR_MONOCHROME a 1-bit bitmap; LR_COPYDELETEORG deletes the original.
HANDLE CopyImage(HANDLE Image, UINT Type, Integer Width, Integer Height, UINT Flags);

// Internal: converts Count pixels of row Src (format SrcS) starting at SrcX into row Dst (format
// DstS) at DstX, as GetDIBits and SetDIBits do (TRowConverter in PixelRows.h; make one of those
// for many rows). Colour-table formats with equal tables copy indices.
void ConvertRow(const TSurface& SrcS, const Byte* Src, Integer SrcX, const TSurface& DstS, Byte* Dst,
                Integer DstX, Integer Count);
// Internal: Bitmap (8 bits a pixel or more, selected into no DC) keeps only the part Part of
// its pixels, in its own pixel block, which shrinks: a crop that never holds two pictures.
// False, and nothing changed, for a part that is empty or does not lie inside the bitmap.
bool CropBitmapBits(HBITMAP Bitmap, const TRect& Part);
// The default 1x1 monochrome bitmap of memory DCs (a stock object).
HBITMAP StockBitmap();

// Internal, the DC calls' cores: a DC's palette or bitmap passed in (null: none).
// CreateDIBSection without a section or a bits pointer; DIB_PAL_COLORS index Palette.
HBITMAP NewDibSection(HPALETTE Palette, const BITMAPINFO* Info, UINT Usage, bool Cleared);
// CreateCompatibleBitmap for a memory DC holding Like.
HBITMAP CompatibleBitmap(HBITMAP Like, Integer Width, Integer Height);
// SetDIBits with DIB_PAL_COLORS indexing Palette.
Integer SetDibRows(HBITMAP Bitmap, UINT StartScan, UINT Lines, const void* Bits, const BITMAPINFO* Info,
                   UINT Usage, HPALETTE Palette);
