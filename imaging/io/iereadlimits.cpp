#include "imaging/io/iereadlimits.h"

#include "platform/system/Streams.h"

Int64 IEStreamBytesLeft(TStream* Stream) {
  return StreamBytesLeft(Stream);
}

bool IEClaimExceedsData(Int64 Items, Int64 UnitsPerItem, Int64 DataBytes, Int64 UnitsPerByte) {
  return ClaimExceedsData(Items, UnitsPerItem, DataBytes, UnitsPerByte);
}
