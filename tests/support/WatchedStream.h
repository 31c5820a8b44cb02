#pragma once
// A memory stream that remembers the farthest byte read and counts every byte read; sizeless, it
// cannot tell its size. For tests that a reader refuses a claim before it reads (or reserves) what
// the claim names, and of how often a reader reads its data.
#include <algorithm>

#include "platform/system/Streams.h"

class TWatchedStream : public TMemoryStream {
 public:
  explicit TWatchedStream(bool Sizeless = false) : FSizeless(Sizeless) {}
  Integer Read(void* Buffer, Integer Count) override {
    const Integer Got = TMemoryStream::Read(Buffer, Count);
    FFarthest = std::max(FFarthest, GetPosition());
    FRead += std::max(Got, 0);
    return Got;
  }
  Int64 GetSize() override { return FSizeless ? -1 : TMemoryStream::GetSize(); }
  Int64 Farthest() const { return FFarthest; }
  Int64 BytesRead() const { return FRead; }

 private:
  bool FSizeless;
  Int64 FFarthest = 0;
  Int64 FRead = 0;
};
