// A forward reader over a stream for the byte-wise format readers: reads through an 8192-byte
// buffer; bytes past the stream's end read as 0 and mark it ended.
#pragma once

#include <algorithm>
#include <array>

#include "platform/system/Streams.h"

class TIEBufferedSource {
 public:
  explicit TIEBufferedSource(TStream* Stream) : FStream(Stream) {}
  Byte Next() {
    if (FPos >= FFill) Refill();
    if (FPos >= FFill) {
      FEnded = true;
      return 0;
    }
    return FBuffer[FPos++];
  }
  // The number of bytes the stream still had; the rest of Out reads as 0.
  Integer Read(Byte* Out, Integer Count) {
    for (Integer I = 0; I < Count; ++I) {
      Out[I] = Next();
      if (FEnded) {
        std::fill(Out + I, Out + Count, Byte{0});
        return I;
      }
    }
    return Count;
  }
  void Skip(Int64 Count) {
    while (Count > 0 && !FEnded) {
      if (FPos >= FFill) Refill();
      if (FPos >= FFill) {
        FEnded = true;
        return;
      }
      const Integer Step = static_cast<Integer>(std::min<Int64>(Count, FFill - FPos));
      FPos += Step;
      Count -= Step;
    }
  }
  bool Ended() const { return FEnded; }
  // The stream position of the next byte given.
  Int64 Position() const { return FStream->GetPosition() - (FFill - FPos); }
  // Goes on at Position of the stream: among the bytes buffered when it lies there, else with a
  // fresh buffer from there.
  void SetPosition(Int64 Position) {
    const Int64 BufferStart = FStream->GetPosition() - FFill;
    FEnded = false;
    if (Position >= BufferStart && Position <= BufferStart + FFill) {
      FPos = static_cast<Integer>(Position - BufferStart);
      return;
    }
    FStream->SetPosition(Position);
    FFill = FPos = 0;
  }

 private:
  void Refill() {
    FPos = 0;
    FFill = std::max<Integer>(FStream->Read(FBuffer.data(), static_cast<Integer>(FBuffer.size())), 0);
  }
  TStream* FStream;
  std::array<Byte, 8192> FBuffer{};
  Integer FFill = 0;
  Integer FPos = 0;
  bool FEnded = false;
};
