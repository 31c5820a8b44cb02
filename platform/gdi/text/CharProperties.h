#pragma once
// The properties of a character that a line's levels, clusters and shaping ask for, as Unicode
// gives them, from ICU's data (the freshest at hand), in one table built at the first look-up from
// ICU's ranges of each property (a few milliseconds): blocks of characters alike are kept once, so
// a look-up is two loads and the table some hundred kilobytes. Safe from any thread: the table is
// built once, under the language's guard of a function's static, and only read after.
#include <unicode/uchar.h>

#include <cstdint>

#include "platform/system/Types.h"

struct TCharProperties {
  Byte BidiType;        // TBidiResolver::TClass and its OpeningBracket or ClosingBracket bit
  Byte CombiningClass;  // Canonical_Combining_Class
  Byte Cluster;         // Grapheme_Cluster_Break, and the flags below
  Byte Joining;         // Joining_Type

  static constexpr Byte ClusterBreakBits = 0x1F, DefaultIgnorableBit = 0x20, EmojiModifierBit = 0x40,
                        VariationSelectorBit = 0x80;

  UGraphemeClusterBreak ClusterBreak() const {
    return static_cast<UGraphemeClusterBreak>(Cluster & ClusterBreakBits);
  }
  UJoiningType JoiningType() const { return static_cast<UJoiningType>(Joining); }
  bool DefaultIgnorable() const { return Cluster & DefaultIgnorableBit; }
  bool EmojiModifier() const { return Cluster & EmojiModifierBit; }
  bool VariationSelector() const { return Cluster & VariationSelectorBit; }
  // What Grapheme_Cluster_Break is made from: Regional_Indicator, and Hangul_Syllable_Type.
  bool RegionalIndicator() const { return ClusterBreak() == U_GCB_REGIONAL_INDICATOR; }
  // A conjoining jamo: a leading consonant, a vowel or a trailing consonant.
  bool ConjoiningJamo() const {
    const UGraphemeClusterBreak Break = ClusterBreak();
    return Break == U_GCB_L || Break == U_GCB_V || Break == U_GCB_T;
  }
  UHangulSyllableType HangulType() const {
    switch (ClusterBreak()) {
      case U_GCB_L:
        return U_HST_LEADING_JAMO;
      case U_GCB_V:
        return U_HST_VOWEL_JAMO;
      case U_GCB_T:
        return U_HST_TRAILING_JAMO;
      case U_GCB_LV:
        return U_HST_LV_SYLLABLE;
      case U_GCB_LVT:
        return U_HST_LVT_SYLLABLE;
      default:
        return U_HST_NOT_APPLICABLE;
    }
  }
};

namespace CharPropertiesInternals {

constexpr char32_t BlockShift = 7, BlockSize = 1 << BlockShift, CodeSpace = 0x110000;
struct TTable {
  std::uint16_t Blocks[CodeSpace / BlockSize];  // each block's first entry in Entries, by BlockSize
  const TCharProperties* Entries;
};
const TTable& Table();
// What a value past Unicode's code space has: an other neutral, of no cluster or joining.
extern const TCharProperties Outside;

}  // namespace CharPropertiesInternals

inline const TCharProperties& CharPropertiesOf(char32_t C) {
  using namespace CharPropertiesInternals;
  if (C >= CodeSpace) return Outside;
  static const TTable& T = Table();
  return T.Entries[T.Blocks[C >> BlockShift] * BlockSize + (C & (BlockSize - 1))];
}
