// Run-length coding of BMP pixel data (RLE8 and RLE4); decoding is the platform's.
#include <algorithm>
#include <cstdlib>
#include <type_traits>

#include "imaging/core/iebitmap.h"
#include "imaging/formats/iebmp.h"
#include "imaging/io/ieioprogress.h"
#include "platform/gdi/objects/DibRle.h"

namespace {

// Where decoded pixels go: palette indices into an ie8p row or colours into an ie24RGB row.
struct TIndexSink {
  static void Put(void* Row, Integer X, Byte Index, const TIERGBTriple*) {
    static_cast<Byte*>(Row)[X] = Index;
  }
};
struct TColourSink {
  static void Put(void* Row, Integer X, Byte Index, const TIERGBTriple* Palette) {
    static_cast<TIERGBTriple*>(Row)[X] = Palette[Index];
  }
};

// The four decoders share the platform's walk; Rle4 says whether a data byte holds two pixels.
template <bool Rle4, class TSink>
void DecodeRle(TIEBitmap* Bitmap, const Byte* Data, Integer DataSize, const TIERGBTriple* Palette,
               TIEIOProgress& Progress, Integer RowOrigin) {
  const Integer Width = Bitmap->GetWidth();
  const Integer Height = Bitmap->GetHeight();
  if (Width <= 0 || Height <= 0) return;
  if constexpr (std::is_same_v<TSink, TIndexSink>) Bitmap->SetPaletteUsed(Rle4 ? 16 : 256);
  const Double Factor = 100.0 / Height;
  // Data row R is picture row Height - 1 - R counted from RowOrigin.
  struct TRows {
    TIEBitmap* Bitmap;
    const TIERGBTriple* Palette;
    TIEIOProgress& Progress;
    Integer Height, RowOrigin;
    Double Factor;
    void* Line = nullptr;
    bool Row(Integer R, bool EndOfLine) {
      Line = Bitmap->GetScanline(std::abs(RowOrigin - (Height - 1 - R)));
      if (!EndOfLine) return true;
      if (Progress.OnProgress) Progress.OnProgress(Progress.Sender, static_cast<Integer>((R + 1) * Factor));
      return !IEIsAborting(Progress);
    }
    void Put(Integer X, Byte Index) { TSink::Put(Line, X, Index, Palette); }
  } Rows{Bitmap, Palette, Progress, Height, RowOrigin, Factor};
  const TRleResult R =
      DecodeDibRle<Rle4>(Data, static_cast<std::size_t>(std::max(DataSize, 0)), Width, Height, Rows);
  // The data ends before the end-of-bitmap code: partial unless the last row is whole.
  if (RleEndedEarly(R, Width, Height)) IESetPartial(Progress);
}

// Emits a pending stretch of K pixels in pieces of at most 255: a lone pixel as a run of 1,
// two as runs (RLE8) or one run of 2 (RLE4), three or more as a padded literal.
template <bool Rle4>
Integer FlushStretch(const Byte* Pixels, Integer K, Byte* Out) {
  Integer N = 0;
  while (K > 0) {
    const Integer Piece = std::min(K, 255);
    if (Piece == 1) {
      Out[N++] = 1;
      Out[N++] = Rle4 ? static_cast<Byte>(Pixels[0] << 4) : Pixels[0];
    } else if (Piece == 2 && Rle4) {
      Out[N++] = 2;
      Out[N++] = static_cast<Byte>((Pixels[0] << 4) | (Pixels[1] & 0x0F));
    } else if (Piece == 2) {
      Out[N++] = 1;
      Out[N++] = Pixels[0];
      Out[N++] = 1;
      Out[N++] = Pixels[1];
    } else {
      Out[N++] = 0;
      Out[N++] = static_cast<Byte>(Piece);
      Integer Bytes = 0;
      if (Rle4) {
        for (Integer I = 0; I < Piece; I += 2, ++Bytes) {
          const Byte Low = I + 1 < Piece ? (Pixels[I + 1] & 0x0F) : 0;
          Out[N++] = static_cast<Byte>((Pixels[I] << 4) | Low);
        }
      } else {
        for (Integer I = 0; I < Piece; ++I, ++Bytes) Out[N++] = Pixels[I];
      }
      if (Bytes & 1) Out[N++] = 0;
    }
    Pixels += Piece;
    K -= Piece;
  }
  return N;
}

template <bool Rle4>
Integer EncodeRow(const Byte* Indices, Integer Count, Byte* Output) {
  Integer N = 0;
  Integer Pending = 0;  // start of the pending literal stretch
  Integer I = 0;
  while (I < Count) {
    if (I + 1 < Count && Indices[I] == Indices[I + 1]) {
      N += FlushStretch<Rle4>(Indices + Pending, I - Pending, Output + N);
      Integer Run = 1;
      while (I + Run < Count && Run < 255 && Indices[I + Run] == Indices[I]) ++Run;
      Output[N++] = static_cast<Byte>(Run);
      Output[N++] = Rle4 ? static_cast<Byte>((Indices[I] << 4) | (Indices[I] & 0x0F)) : Indices[I];
      I += Run;
      Pending = I;
    } else {
      ++I;
      if (I - Pending > 255) {
        N += FlushStretch<Rle4>(Indices + Pending, 255, Output + N);
        Pending += 255;
      }
    }
  }
  N += FlushStretch<Rle4>(Indices + Pending, Count - Pending, Output + N);
  Output[N++] = 0;
  Output[N++] = 0;
  return N;
}

}  // namespace

void BmpDecodeRle8ToIndices(TIEBitmap* Bitmap, const Byte* Data, Integer DataSize,
                            const TIERGBTriple* Palette, TIEIOProgress& Progress, Integer RowOrigin) {
  DecodeRle<false, TIndexSink>(Bitmap, Data, DataSize, Palette, Progress, RowOrigin);
}
void BmpDecodeRle8ToRGB(TIEBitmap* Bitmap, const Byte* Data, Integer DataSize, const TIERGBTriple* Palette,
                        TIEIOProgress& Progress, Integer RowOrigin) {
  DecodeRle<false, TColourSink>(Bitmap, Data, DataSize, Palette, Progress, RowOrigin);
}
void BmpDecodeRle4ToIndices(TIEBitmap* Bitmap, const Byte* Data, Integer DataSize,
                            const TIERGBTriple* Palette, TIEIOProgress& Progress, Integer RowOrigin) {
  DecodeRle<true, TIndexSink>(Bitmap, Data, DataSize, Palette, Progress, RowOrigin);
}
void BmpDecodeRle4ToRGB(TIEBitmap* Bitmap, const Byte* Data, Integer DataSize, const TIERGBTriple* Palette,
                        TIEIOProgress& Progress, Integer RowOrigin) {
  DecodeRle<true, TColourSink>(Bitmap, Data, DataSize, Palette, Progress, RowOrigin);
}

Integer BmpEncodeRle8Row(const Byte* Indices, Integer Count, Byte* Output) {
  return EncodeRow<false>(Indices, Count, Output);
}
Integer BmpEncodeRle4Row(const Byte* Indices, Integer Count, Byte* Output) {
  return EncodeRow<true>(Indices, Count, Output);
}
