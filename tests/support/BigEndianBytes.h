#pragma once
// A file built by hand for a reader's tests, field by field with the most significant byte
// first.
#include <string>
#include <vector>

#include "platform/system/Types.h"

struct TBigEndianBytes {
  std::vector<Byte> B;
  TBigEndianBytes& U8(Int64 V) {
    B.push_back(static_cast<Byte>(V));
    return *this;
  }
  TBigEndianBytes& U16(Int64 V) { return U8(V >> 8).U8(V); }
  TBigEndianBytes& U32(Int64 V) { return U16(V >> 16).U16(V); }
  TBigEndianBytes& Text(const std::string& S) {
    for (const char C : S) U8(static_cast<Byte>(C));
    return *this;
  }
  TBigEndianBytes& Bytes(const std::vector<Byte>& V) {
    B.insert(B.end(), V.begin(), V.end());
    return *this;
  }
  // A 32-bit length, then Body.
  TBigEndianBytes& Block(const std::vector<Byte>& Body) {
    return U32(static_cast<Int64>(Body.size())).Bytes(Body);
  }
};
