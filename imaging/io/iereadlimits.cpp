/*
 * Answers size questions about claimed pictures; two of the three pass straight to the platform's
 * stream helpers, and the third does its own wide arithmetic.
 */
#include "imaging/io/iereadlimits.h"

#include "platform/system/Streams.h"

Int64 IEStreamBytesLeft(TStream* Stream) {
  return StreamBytesLeft(Stream);
}

bool IEClaimExceedsData(Int64 Items, Int64 UnitsPerItem, Int64 DataBytes, Int64 UnitsPerByte) {
  return ClaimExceedsData(Items, UnitsPerItem, DataBytes, UnitsPerByte);
}

bool IEWorkWithinBudget(Int64 Items, Int64 BitsPerItem, Int64 PictureBytes) {
  if (Items < 0 || BitsPerItem < 0 || PictureBytes < 0) return false;
  // Two header fields multiplied with a third can pass 64 bits.
  __extension__ typedef unsigned __int128 Wide;
  // Rounds up to whole bytes: 3 items of 3 bits make 9 bits, (9 + 7) / 8 = 2 bytes.
  const Wide WorkBytes = (static_cast<Wide>(Items) * static_cast<Wide>(BitsPerItem) + 7) / 8;
  return WorkBytes <= static_cast<Wide>(PictureBytes) * IEWorkPerPictureByte + IEWorkBudgetBytes;
}
