#pragma once
// The one way libpng reads in this program. libpng only warns about an ancillary chunk longer
// than its chunk limit and then reserves the claimed length before it reads a byte of it, so a
// few bytes claiming a gigabyte cost a gigabyte. The guarded read sees every chunk header and
// ends the read (png_error) at a chunk that claims more than the stream holds, or, when the
// stream cannot tell its size, more than PngMaxChunkBytes. Picture data (IDAT) is inflated as
// it comes and passes, so a cut data chunk still gives the rows it holds.
#include <png.h>

#include "platform/system/Types.h"

class TStream;

// libpng's own limits on ancillary chunks: the bytes of one chunk and the count of kept ones.
constexpr png_alloc_size_t PngMaxChunkBytes = 8000000;
constexpr png_uint_32 PngMaxKeptChunks = 1000;

// Samples a pixel of a PNG colour type holds (a palette index is one).
int PngSamplesOfColorType(int ColorType);

// Feeds libpng from a stream. It must outlive the read and sit where libpng's error exit does
// not jump over it (the caller's frame). A refused chunk, a stream that ends early and an
// exception from the stream all end the read through png_error, which never lets a C++
// exception cross libpng's frames.
class TPngGuardedRead {
 public:
  // Png reads Stream from its position on, where the PNG signature starts; sets libpng's chunk
  // limits too. Call before png_read_info.
  void Attach(png_structp Png, TStream* Stream);
  // Bytes handed to libpng so far, counted from the signature.
  Int64 Delivered() const { return FDelivered; }
  // After png_read_info, from the file's header: whether the picture's filtered rows need more
  // data than the stream has left at deflate's best ratio, so that a few bytes claiming a huge
  // picture are refused before its rows are allocated. A stream of unknown size holds anything.
  bool RowsClaimMoreThanLeft(png_uint_32 Width, png_uint_32 Height, int BitDepth, int ColorType) const;

 private:
  static void ReadCallback(png_structp Png, png_bytep Data, size_t Length);  // also called PngReadCallback
  bool ChunkClaimsTooMuch(const Byte* Header);

  TStream* FStream = nullptr;
  // Bytes from the signature on (-1: unknown) and where the next chunk header lies.
  Int64 FStreamBytes = -1;
  Int64 FNextChunkAt = 0;
  Int64 FDelivered = 0;
};
