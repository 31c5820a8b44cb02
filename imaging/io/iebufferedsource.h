// A forward reader over a stream for the byte-wise format readers: reads through an 8192-byte
// buffer; bytes past the stream's end read as 0 and mark it ended. It can keep a CRC-32 of the
// bytes it gives and skips, a buffer at a time.
#pragma once

#include <zlib.h>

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
  // fresh buffer from there. Ends the check.
  void SetPosition(Int64 Position) {
    const Int64 BufferStart = FStream->GetPosition() - FFill;
    FEnded = false;
    FChecking = false;
    if (Position >= BufferStart && Position <= BufferStart + FFill) {
      FPos = static_cast<Integer>(Position - BufferStart);
      return;
    }
    FStream->SetPosition(Position);
    FFill = FPos = 0;
  }

  // Starts a CRC-32 of the bytes given and skipped from here on.
  void StartCheck() {
    FChecking = true;
    FCheckFrom = FPos;
    FCheck = crc32(0, nullptr, 0);
  }
  // The CRC-32 of the bytes given and skipped since StartCheck.
  Cardinal Check() {
    FoldCheck();
    return static_cast<Cardinal>(FCheck);
  }

 private:
  void FoldCheck() {
    if (FChecking && FPos > FCheckFrom)
      FCheck = crc32(FCheck, FBuffer.data() + FCheckFrom, static_cast<uInt>(FPos - FCheckFrom));
    FCheckFrom = FPos;
  }
  void Refill() {
    FoldCheck();
    FCheckFrom = 0;
    FPos = 0;
    FFill = std::max<Integer>(FStream->Read(FBuffer.data(), static_cast<Integer>(FBuffer.size())), 0);
  }
  TStream* FStream;
  std::array<Byte, 8192> FBuffer{};
  Integer FFill = 0;
  Integer FPos = 0;
  bool FEnded = false;
  bool FChecking = false;
  Integer FCheckFrom = 0;
  uLong FCheck = 0;
};
