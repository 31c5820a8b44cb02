#include "platform/gdi/text/TextClusters.h"

#include <hb.h>
#include <unicode/uchar.h>

#include "platform/gdi/text/CharProperties.h"

namespace {

// Hangul_Syllable_Type of Unicode (ICU's data): the conjoining jamo, leading (L), vowel (V),
// trailing (T).
UHangulSyllableType HangulTypeOf(char32_t C) {
  return CharPropertiesOf(C).HangulType();
}
bool IsLeadingJamo(char32_t C) {
  return HangulTypeOf(C) == U_HST_LEADING_JAMO;
}
bool IsVowelJamo(char32_t C) {
  return HangulTypeOf(C) == U_HST_VOWEL_JAMO;
}
bool IsTrailingJamo(char32_t C) {
  return HangulTypeOf(C) == U_HST_TRAILING_JAMO;
}

// The arithmetic of Hangul's precomposed syllables: 19 leading consonants, 21 vowels and 27
// trailing consonants (or none) of the modern jamo.
constexpr char32_t SyllableBase = 0xAC00, LeadingBase = 0x1100, VowelBase = 0x1161, TrailingBase = 0x11A7;
constexpr char32_t LeadingCount = 19, VowelCount = 21, TrailingCount = 28;
constexpr char32_t SyllableCount = LeadingCount * VowelCount * TrailingCount;

bool IsSyllable(char32_t C) {
  return C >= SyllableBase && C < SyllableBase + SyllableCount;
}
// A syllable of a leading consonant and a vowel alone.
bool IsOpenSyllable(char32_t C) {
  return IsSyllable(C) && (C - SyllableBase) % TrailingCount == 0;
}

bool IsMark(hb_unicode_general_category_t Category) {
  return Category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
         Category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
         Category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

hb_unicode_general_category_t CategoryOf(char32_t C) {
  return hb_unicode_general_category(hb_unicode_funcs_get_default(), C);
}

}  // namespace

bool IsConjoiningJamo(char32_t C) {
  return CharPropertiesOf(C).ConjoiningJamo();
}

bool IsEmojiModifier(char32_t C) {
  return CharPropertiesOf(C).EmojiModifier();
}

bool ContinuesCluster(char32_t Prev, char32_t C) {
  constexpr char32_t Zwnj = 0x200C, Zwj = 0x200D;
  if (IsMark(CategoryOf(C)) || C == Zwnj || C == Zwj || Prev == Zwj) return true;
  const bool Tag = C >= 0xE0020 && C <= 0xE007F;
  if (Tag || IsEmojiModifier(C)) return true;
  switch (HangulTypeOf(C)) {
    case U_HST_VOWEL_JAMO:
      return IsLeadingJamo(Prev) || IsVowelJamo(Prev) || IsOpenSyllable(Prev);
    case U_HST_TRAILING_JAMO:
      return IsVowelJamo(Prev) || IsTrailingJamo(Prev) || IsSyllable(Prev);
    case U_HST_LEADING_JAMO:
      return IsLeadingJamo(Prev);
    default:
      return false;
  }
}

// The properties of Unicode's data that the shaping bound asks of a character, read from the
// character properties' table in this one place.
TBoundProperties BoundPropertiesOf(char32_t C) {
  // Below the first combining mark, only the soft hyphen is any of them.
  if (C < 0x0300 && C != 0x00AD) return {};
  const TCharProperties& Table = CharPropertiesOf(C);
  TBoundProperties P;
  P.NonStarter = Table.CombiningClass != 0;
  switch (Table.ClusterBreak()) {
    case U_GCB_EXTEND:
    case U_GCB_ZWJ:
    case U_GCB_SPACING_MARK:
      P.Extender = true;
      break;
    default:
      break;
  }
  P.Ignorable = Table.DefaultIgnorable();
  return P;
}

namespace {
// Asked only of a character after a joiner, which is rare: ICU's own look-up serves.
bool IsExtendedPictographic(char32_t C) {
  return u_hasBinaryProperty(static_cast<UChar32>(C), UCHAR_EXTENDED_PICTOGRAPHIC);
}
}  // namespace

TClusterWalk::TStep TClusterWalk::Step(const char32_t* Chars, std::size_t I) {
  constexpr char32_t Zwj = 0x200D;
  const char32_t C = Chars[I];
  const bool Continuing = I > 0 && ContinuesCluster(Chars[I - 1], C);
  const TStep Kept = Continuing ? Continues : Starts;
  const TBoundProperties P = BoundPropertiesOf(C);
  // What the shaper attaches to the base before it: marks and the other characters that extend
  // its grapheme cluster, jamo that continue a syllable, a pictograph a joiner joins on. A letter
  // after a joiner is a base of its own, as Unicode's grapheme clusters and the shaper take it.
  const bool OnTheBase =
      P.NonStarter || P.Extender || (Continuing && (Chars[I - 1] != Zwj || IsExtendedPictographic(C)));
  if (!OnTheBase) {
    // An invisible character between marks neither ends their run nor counts in it: the shaper
    // skips it and attaches the marks after it to the same base.
    if (!P.Ignorable) FOnBase = 0;
    return Kept;
  }
  if (FOnBase == MostExtendersInARow) {
    FOnBase = 1;
    return StartsAtCut;
  }
  ++FOnBase;
  return Kept;
}

bool IsIgnorableInCluster(char32_t C) {
  const bool VariationSelector = CharPropertiesOf(C).VariationSelector();
  constexpr char32_t GraphemeJoiner = 0x034F;
  return VariationSelector || C == GraphemeJoiner || CategoryOf(C) == HB_UNICODE_GENERAL_CATEGORY_FORMAT;
}

char32_t ComposedSyllable(const char32_t* Chars, std::size_t Count) {
  if (Count < 2 || Count > 3) return 0;
  char32_t Open = 0;
  std::size_t Next = 1;
  if (IsOpenSyllable(Chars[0])) {
    Open = Chars[0];
  } else if (Chars[0] >= LeadingBase && Chars[0] < LeadingBase + LeadingCount && Chars[1] >= VowelBase &&
             Chars[1] < VowelBase + VowelCount) {
    Open = SyllableBase + ((Chars[0] - LeadingBase) * VowelCount + (Chars[1] - VowelBase)) * TrailingCount;
    Next = 2;
  } else {
    return 0;
  }
  if (Next == Count) return Open;
  if (Next + 1 != Count) return 0;
  const char32_t Trailing = Chars[Next];
  if (Trailing <= TrailingBase || Trailing >= TrailingBase + TrailingCount) return 0;
  return Open + (Trailing - TrailingBase);
}
