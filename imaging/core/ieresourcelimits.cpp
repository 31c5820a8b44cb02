/*
 * Keeps one set of size limits for the whole program behind a lock and measures claimed picture
 * and memory sizes against it. Each check takes a copy of the limits first, so a change made
 * meanwhile counts from the next check. The allocation helper runs the picture check before it
 * touches the bitmap, and the last routine empties a bitmap whose reading was refused.
 */
#include "imaging/core/ieresourcelimits.h"

#include <mutex>
#include <new>

#include "imaging/core/iebitmap.h"
#include "platform/classes/Bitmap.h"

namespace {

std::mutex LimitsLock;
TIEResourceLimits Limits;

}  // namespace

TIEResourceLimits IEGetResourceLimits() {
  std::lock_guard Lock(LimitsLock);
  return Limits;
}

void IESetResourceLimits(const TIEResourceLimits& NewLimits) {
  std::lock_guard Lock(LimitsLock);
  Limits = NewLimits;
}

bool IEMemoryWithinLimits(Int64 Bytes) {
  return Bytes >= 0 && Bytes <= IEGetResourceLimits().MaxBytes;
}

bool IEPictureWithinLimits(Int64 Width, Int64 Height, Int64 BitsPerPixel) {
  const TIEResourceLimits L = IEGetResourceLimits();
  if (Width < 1 || Height < 1 || BitsPerPixel < 0 || Width > L.MaxWidth || Height > L.MaxHeight) return false;
  // Three header fields multiplied can pass 64 bits.
  __extension__ typedef unsigned __int128 Wide;
  const Wide Pixels = static_cast<Wide>(Width) * static_cast<Wide>(Height);
  // 10 pixels at 1 bit each: (10 + 7) / 8 = 2 bytes a row.
  const Wide RowBytes = (static_cast<Wide>(Width) * static_cast<Wide>(BitsPerPixel) + 7) / 8;
  return Pixels <= static_cast<Wide>(L.MaxPixels) &&
         RowBytes * static_cast<Wide>(Height) <= static_cast<Wide>(L.MaxBytes);
}

bool IEAllocateWithinLimits(TIEBitmap* Bitmap, Integer Width, Integer Height, TIEPixelFormat Format) {
  // The format is tested first because it is the index into the table of bits per pixel.
  if (Format == ieNull || Format >= IEPixelFormatCount ||
      !IEPictureWithinLimits(Width, Height, IEBitsPerPixel[Format]))
    return false;
  if (!Bitmap->Allocate(Width, Height, Format)) throw std::bad_alloc();
  return true;
}

void IEDropPicture(TIEBitmap* Bitmap) {
  if (TBitmap* Platform = Bitmap->GetVclBitmap()) Platform->SetSize(0, 0);
  Bitmap->FreeImage(true);
}
