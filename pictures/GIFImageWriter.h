#pragma once
// The sub-block streams of GIF image data. TGIFStream holds the target stream and a 256-byte
// block whose byte 0 is kept for the block's length; as a stream of its own it only refuses
// every operation. TGIFWriter takes bytes through Write and packs them into sub-blocks of up to
// 255 bytes; a pending partial block goes out with Flush or when the writer is destroyed.
// Neither these streams nor the encoders (TGIFEncoder) hold the picture's warning handler
// (TGIFImage::Warn): writing meets only errors, which raise, so nothing here would ever warn.
#include <array>

#include "platform/system/Streams.h"

class TGIFStream : public TStream {
 public:
  explicit TGIFStream(TStream* Stream) : FStream(Stream) {}
  TGIFStream(const TGIFStream&) = delete;
  TGIFStream& operator=(const TGIFStream&) = delete;

  // All raise Exception "Invalid stream operation": the data cannot be read back or moved in.
  Integer Read(void* Buffer, Integer Count) override;
  Integer Write(const void* Buffer, Integer Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;

 protected:
  TStream* FStream;
  std::array<Byte, 256> FBuffer{};
  Integer FBufferCount = 1;
};

class TGIFWriter : public TGIFStream {
 public:
  using TGIFStream::TGIFStream;
  ~TGIFWriter() override;

  // Buffers Count bytes, writing each full sub-block as it fills; returns Count.
  Integer Write(const void* Buffer, Integer Count) override;
  void WriteByte(Byte B) {
    FOutputPending = true;
    FBuffer[static_cast<std::size_t>(FBufferCount++)] = B;
    if (FBufferCount == 256) Flush();
  }
  // Writes the pending partial sub-block, if any.
  void Flush();

 private:
  bool FOutputPending = false;
};
