#pragma once
// Run-length coded DIB pixels (BI_RLE8 and BI_RLE4): the one decoder of the BMP readers and the
// DIB transfer calls. The caller's sink says where the pixels go.
#include <algorithm>
#include <cstddef>

#include "platform/system/WinTypes.h"

// How the codes ended.
enum class TRleEnd : Byte {
  EndOfBitmap,  // the end-of-bitmap code, or an end of line after the last row
  LeftBitmap,   // a delta past the right edge or the last row
  DataEnded,    // the data ran out before the end-of-bitmap code
  Truncated,    // the data ran out inside a delta or a literal
  Stopped,      // the sink asked to stop
};

struct TRleResult {
  TRleEnd End;
  Integer X;    // the position decoding ended at
  Integer Row;  // in the data's row order: 0 is its first row (a bottom-up DIB's bottom row)
};

// Decodes Size bytes of codes for a Width x Height bitmap. Rows are numbered in the data's own
// order. Sink.Row(Row, EndOfLine) is called before the pixels of each row it moves to, the
// first one included; EndOfLine says an end-of-line code moved there, and false stops decoding.
// Sink.Put(X, Index) sets pixel X < Width of that row: pixels run past the right edge are
// dropped (writers pad rows with overlong runs). Pixels the codes skip are never put.
template <bool Rle4, class TSink>
TRleResult DecodeDibRle(const Byte* Data, std::size_t Size, Integer Width, Integer Height, TSink& Sink) {
  Integer X = 0, Row = 0;
  if (Width <= 0 || Height <= 0) return {TRleEnd::EndOfBitmap, X, Row};
  if (!Sink.Row(Row, false)) return {TRleEnd::Stopped, X, Row};
  // Pixel I of a run or literal: the byte itself (RLE8) or its high then low nibble (RLE4).
  const auto PixelOf = [](Byte Value, Integer I) -> Byte {
    if (!Rle4) return Value;
    return (I & 1) ? Value & 0x0F : Value >> 4;
  };
  std::size_t Pos = 0;
  while (Pos + 1 < Size) {
    const Byte Count = Data[Pos];
    const Byte Code = Data[Pos + 1];
    Pos += 2;
    if (Count > 0) {
      const Integer N = std::min<Integer>(Count, Width - X);
      for (Integer I = 0; I < N; ++I) Sink.Put(X + I, PixelOf(Code, I));
      X = std::min(X + Count, Width);
    } else if (Code == 0) {
      if (++Row >= Height) return {TRleEnd::EndOfBitmap, X, Row - 1};
      X = 0;
      if (!Sink.Row(Row, true)) return {TRleEnd::Stopped, X, Row};
    } else if (Code == 1) {
      return {TRleEnd::EndOfBitmap, X, Row};
    } else if (Code == 2) {
      if (Pos + 1 >= Size) return {TRleEnd::Truncated, X, Row};
      const Integer Right = Data[Pos], Up = Data[Pos + 1];
      Pos += 2;
      if (X + Right >= Width || Row + Up >= Height) return {TRleEnd::LeftBitmap, X, Row};
      X += Right;
      if (Up) {
        Row += Up;
        if (!Sink.Row(Row, false)) return {TRleEnd::Stopped, X, Row};
      }
    } else {
      // A literal of Code pixels, padded to an even number of bytes.
      const std::size_t Bytes = Rle4 ? (Code + 1u) / 2u : Code;
      for (Integer I = 0; I < Code; ++I) {
        const std::size_t At = Pos + static_cast<std::size_t>(Rle4 ? I / 2 : I);
        if (At >= Size) return {TRleEnd::Truncated, X, Row};
        if (X < Width) Sink.Put(X, PixelOf(Data[At], I));
        X = std::min(X + 1, Width);
      }
      Pos += Bytes + (Bytes & 1);
    }
  }
  return {TRleEnd::DataEnded, X, Row};
}

// Whether a decode that ended so left pixels of the bitmap unreached: an end of data anywhere
// but after the last row's last pixel; the codes' own ends leave the rest skipped on purpose.
inline bool RleEndedEarly(const TRleResult& R, Integer Width, Integer Height) {
  return (R.End == TRleEnd::DataEnded || R.End == TRleEnd::Truncated) && (R.Row < Height - 1 || R.X < Width);
}
