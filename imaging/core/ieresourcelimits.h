#pragma once
// The largest picture the library's readers make from what a file claims. Every reader asks
// before it reserves a picture, a frame or a work buffer that grows with them, so that a header
// claiming a huge picture is refused at once, whatever the data would later show. The program
// may set limits of its own.
#include "imaging/core/iebitmap.h"
#include "platform/system/Types.h"

// The defaults: sides as long as any format's own limit keeps sane, more pixels than any
// camera takes, and no more bytes than the platform's largest bitmap.
struct TIEResourceLimits {
  Int64 MaxWidth = 1'000'000;
  Int64 MaxHeight = 1'000'000;
  Int64 MaxPixels = Int64{1} << 28;
  Int64 MaxBytes = 0x7FFFFFFF;
  bool operator==(const TIEResourceLimits&) const = default;
};

// The limits every reader checks; readers on other threads see a change from their next check.
TIEResourceLimits IEGetResourceLimits();
void IESetResourceLimits(const TIEResourceLimits& Limits);

// True when Bytes of memory are within the limits.
bool IEMemoryWithinLimits(Int64 Bytes);
// True when a picture of Width x Height pixels (both 1 or more) at BitsPerPixel bits each, rows
// rounded up to whole bytes, is within every limit.
bool IEPictureWithinLimits(Int64 Width, Int64 Height, Int64 BitsPerPixel);
// Allocates Bitmap as a reader's picture: false, and nothing reserved, outside the limits (or of
// no pixel format). A picture within them that the system has no memory for raises
// std::bad_alloc, as the reader's own allocations do, so that its load says it was memory.
bool IEAllocateWithinLimits(TIEBitmap* Bitmap, Integer Width, Integer Height, TIEPixelFormat Format);
// A reader's refusal hands back no picture: Bitmap, and the platform bitmap holding it, end
// empty whatever they held before.
void IEDropPicture(TIEBitmap* Bitmap);
