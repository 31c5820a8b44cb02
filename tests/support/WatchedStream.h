#pragma once
// A memory stream that remembers the farthest byte read; sizeless, it cannot tell its size. For
// tests that a reader refuses a claim before it reads (or reserves) what the claim names.
#include <algorithm>

#include "platform/system/Streams.h"

class TWatchedStream : public TMemoryStream {
 public:
  explicit TWatchedStream(bool Sizeless) : FSizeless(Sizeless) {}
  Integer Read(void* Buffer, Integer Count) override {
    const Integer Got = TMemoryStream::Read(Buffer, Count);
    FFarthest = std::max(FFarthest, GetPosition());
    return Got;
  }
  Int64 GetSize() override { return FSizeless ? -1 : TMemoryStream::GetSize(); }
  Int64 Farthest() const { return FFarthest; }

 private:
  bool FSizeless;
  Int64 FFarthest = 0;
};
