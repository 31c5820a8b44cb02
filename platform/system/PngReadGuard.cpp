#include "platform/system/PngReadGuard.h"

#include <algorithm>
#include <cstring>

#include "platform/system/Streams.h"

namespace {

constexpr Int64 PngSignatureBytes = 8;
constexpr Int64 ChunkHeaderBytes = 8, ChunkCrcBytes = 4;
// Deflate turns one byte into at most 1032.
constexpr Int64 MaxInflateRatio = 1032;

}  // namespace

int PngSamplesOfColorType(int ColorType) {
  switch (ColorType) {
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return 4;
    default:
      return 1;
  }
}

void TPngGuardedRead::Attach(png_structp Png, TStream* Stream) {
  FStream = Stream;
  FStreamBytes = StreamBytesLeft(Stream);
  FNextChunkAt = PngSignatureBytes;
  FDelivered = 0;
  png_set_read_fn(Png, this, ReadCallback);
  png_set_chunk_malloc_max(Png, PngMaxChunkBytes);
  png_set_chunk_cache_max(Png, PngMaxKeptChunks);
}

bool TPngGuardedRead::ChunkClaimsTooMuch(const Byte* Header) {
  const Int64 Length = png_get_uint_32(Header);
  FNextChunkAt += ChunkHeaderBytes + Length + ChunkCrcBytes;
  if (std::memcmp(Header + 4, "IDAT", 4) == 0) return false;
  if (FStreamBytes >= 0) return FNextChunkAt > FStreamBytes;
  return Length > static_cast<Int64>(PngMaxChunkBytes);
}

// libpng reads every chunk header in one read of its own, right where the chunk before ends.
void TPngGuardedRead::ReadCallback(png_structp Png, png_bytep Data, size_t Length) {
  auto* Self = static_cast<TPngGuardedRead*>(png_get_io_ptr(Png));
  const bool ChunkHeader = Self->FDelivered == Self->FNextChunkAt && Length == ChunkHeaderBytes;
  const png_bytep Start = Data;
  bool Short = false;
  try {
    while (Length > 0 && !Short) {
      const Integer Piece = static_cast<Integer>(std::min<size_t>(Length, 1 << 30));
      const Integer Got = Self->FStream->Read(Data, Piece);
      Short = Got != Piece;
      Data += Piece;
      Length -= static_cast<size_t>(Piece);
      Self->FDelivered += std::max(Got, 0);
    }
    if (!Short && ChunkHeader && Self->ChunkClaimsTooMuch(Start)) Short = true;
  } catch (...) {
    Short = true;
  }
  if (Short) png_error(Png, "unexpected end of data");
}

// One filter byte and the packed samples a row at least (interlacing only adds filter bytes and
// padding).
bool TPngGuardedRead::RowsClaimMoreThanLeft(png_uint_32 Width, png_uint_32 Height, int BitDepth,
                                            int ColorType) const {
  if (FStreamBytes < 0) return false;
  const Int64 Left = std::max<Int64>(FStreamBytes - FDelivered, 0);
  const Int64 RowBytes =
      1 + (static_cast<Int64>(Width) * BitDepth * PngSamplesOfColorType(ColorType) + 7) / 8;
  return ClaimExceedsData(Height, RowBytes, Left, MaxInflateRatio);
}
