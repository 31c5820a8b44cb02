#pragma once
// Rows of one bit a pixel, in 64-bit words (pixel X in bit X mod 64 of word X div 64): marks
// that keep a picture's worth of flags in an eighth of a byte a pixel.
#include <cstdint>

#include "platform/system/Math.h"
#include "platform/system/Types.h"

// Words a row of Width pixels takes.
constexpr Integer BitRowWords(Integer Width) {
  return Width > 0 ? (Width + 63) / 64 : 0;
}

inline bool BitAt(const std::uint64_t* Row, Integer X) {
  return (Row[X >> 6] >> (X & 63)) & 1;
}

// True when the bits of pixels X .. X + 3 are all clear.
inline bool FourBitsClear(const std::uint64_t* Row, Integer X) {
  if ((X & 63) <= 60) return ((Row[X >> 6] >> (X & 63)) & 0xF) == 0;
  return !BitAt(Row, X) && !BitAt(Row, X + 1) && !BitAt(Row, X + 2) && !BitAt(Row, X + 3);
}

// The first pixel from X on whose bit is clear, a word at a time; at least End when none before
// End is (the bits past a row's width count as clear).
inline Integer FirstClearBit(const std::uint64_t* Row, Integer X, Integer End) {
  while (X < End) {
    const std::uint64_t Clear = ~Row[X >> 6] >> (X & 63);
    if (Clear != 0) return X + __builtin_ctzll(Clear);
    X = (X | 63) + 1;
  }
  return X;
}

// The first pixel in [X, End) whose bit is clear in both rows, a word at a time; End when
// there is none.
inline Integer FirstClearInBoth(const std::uint64_t* A, const std::uint64_t* B, Integer X, Integer End) {
  while (X < End) {
    const std::uint64_t Clear = ~(A[X >> 6] | B[X >> 6]) >> (X & 63);
    if (Clear != 0) return Min(X + __builtin_ctzll(Clear), End);
    X = (X | 63) + 1;
  }
  return End;
}

// The first pixel in [X, End) whose bit is set in either row; End when there is none.
inline Integer FirstSetInEither(const std::uint64_t* A, const std::uint64_t* B, Integer X, Integer End) {
  while (X < End) {
    const std::uint64_t Set = (A[X >> 6] | B[X >> 6]) >> (X & 63);
    if (Set != 0) return Min(X + __builtin_ctzll(Set), End);
    X = (X | 63) + 1;
  }
  return End;
}

// The last pixel before X whose bit is set in either row; -1 when there is none.
inline Integer LastSetInEitherBefore(const std::uint64_t* A, const std::uint64_t* B, Integer X) {
  while (X > 0) {
    const Integer Word = (X - 1) >> 6;
    // The bits of the pixels from the word's start up to X - 1.
    const std::uint64_t Below = ~std::uint64_t{0} >> (63 - ((X - 1) & 63));
    const std::uint64_t Set = (A[Word] | B[Word]) & Below;
    if (Set != 0) return 64 * Word + 63 - __builtin_clzll(Set);
    X = 64 * Word;
  }
  return -1;
}

// The first pixel in [X, End) whose bit is set; End when there is none.
inline Integer FirstSetBit(const std::uint64_t* Row, Integer X, Integer End) {
  return FirstSetInEither(Row, Row, X, End);
}

// The last pixel before X whose bit is set; -1 when there is none.
inline Integer LastSetBitBefore(const std::uint64_t* Row, Integer X) {
  return LastSetInEitherBefore(Row, Row, X);
}

// Sets (Value true) or clears the bits of pixels From .. To - 1.
inline void SetBitRange(std::uint64_t* Row, Integer From, Integer To, bool Value = true) {
  if (From >= To) return;
  const Integer First = From >> 6, Last = (To - 1) >> 6;
  const std::uint64_t Head = ~std::uint64_t{0} << (From & 63);
  const std::uint64_t Tail = ~std::uint64_t{0} >> (63 - ((To - 1) & 63));
  if (First == Last) {
    Row[First] = Value ? Row[First] | (Head & Tail) : Row[First] & ~(Head & Tail);
    return;
  }
  Row[First] = Value ? Row[First] | Head : Row[First] & ~Head;
  for (Integer W = First + 1; W < Last; ++W) Row[W] = Value ? ~std::uint64_t{0} : 0;
  Row[Last] = Value ? Row[Last] | Tail : Row[Last] & ~Tail;
}
