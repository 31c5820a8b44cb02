#pragma once
// Caps on the picture sizes that file headers claim: a reader asks before it allocates whether
// the data still in the stream could hold the claimed picture, so that a few bytes claiming a
// huge picture are refused instead of allocating it.
#include "platform/system/Types.h"

class TStream;

// Bytes from the stream's position to its end; -1 when the stream cannot tell its size.
Int64 IEStreamBytesLeft(TStream* Stream);

// True when Items x UnitsPerItem units (bytes or pixels; every factor 0 or more) need more than
// DataBytes bytes can give at UnitsPerByte units a byte at most. An unknown amount of data
// (DataBytes < 0) holds anything.
bool IEClaimExceedsData(Int64 Items, Int64 UnitsPerItem, Int64 DataBytes, Int64 UnitsPerByte);

// What a load may do beyond keeping its picture: decode (or hold while decoding) at most
// IEWorkPerPictureByte times the picture's bytes plus IEWorkBudgetBytes. Whatever would go past
// that is refused, so that a small file cannot make a load take gigabytes or minutes for a
// picture of a few bytes; the fixed budget keeps small pictures of costly layouts loading.
constexpr Int64 IEWorkPerPictureByte = 16;
constexpr Int64 IEWorkBudgetBytes = Int64{64} << 20;

// What a load may hold at once beside its picture (a codec's coefficients or samples, a child
// process's copies): the work bound above lets a large picture's decode take gigabytes.
constexpr Int64 IEHeldBesidePictureBytes = Int64{400} << 20;

// True when Items x BitsPerItem bits of work (every factor 0 or more) stay within that bound for
// a picture of PictureBytes bytes.
bool IEWorkWithinBudget(Int64 Items, Int64 BitsPerItem, Int64 PictureBytes);
