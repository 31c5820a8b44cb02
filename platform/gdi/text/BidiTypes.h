#pragma once
// Each character's bidirectional class and paired bracket as Unicode gives them, from ICU's data
// (the freshest at hand), in a table built at the first look-up (a few milliseconds): two loads a
// character.
#include <cstdint>

#include "platform/gdi/text/BidiResolver.h"

namespace BidiTypesInternals {

constexpr char32_t BlockShift = 8, BlockSize = 1 << BlockShift, CodeSpace = 0x110000;
struct TTable {
  std::uint16_t Blocks[CodeSpace / BlockSize];  // each block's first entry in Types, by BlockSize
  const Byte* Types;
};
const TTable& Table();

}  // namespace BidiTypesInternals

// C's class (TBidiResolver::TClass) and its OpeningBracket or ClosingBracket bit. A value past
// Unicode's code space is an other neutral.
inline Byte BidiTypeOf(char32_t C) {
  using namespace BidiTypesInternals;
  if (C >= CodeSpace) return TBidiResolver::ON;
  static const TTable& T = Table();
  return T.Types[T.Blocks[C >> BlockShift] * BlockSize + (C & (BlockSize - 1))];
}

// The character a paired bracket pairs by (rule BD16): a closing bracket's own, an opening one's
// partner, each canonically decomposed, so that brackets pair with their canonical equivalents
// (U+2329 with U+3009, U+3008 with U+232A) and no others.
char32_t BracketPairingKey(char32_t C);
