#include "platform/gdi/text/TextClusters.h"

#include <hb.h>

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
  const UHangulSyllableType Type = HangulTypeOf(C);
  return Type == U_HST_LEADING_JAMO || Type == U_HST_VOWEL_JAMO || Type == U_HST_TRAILING_JAMO;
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

bool ExtendsCluster(char32_t C) {
  if (C < 0x0300) return false;  // below the first combining mark, none does
  const TCharProperties& P = CharPropertiesOf(C);
  if (P.CombiningClass != 0) return true;
  switch (P.ClusterBreak()) {
    case U_GCB_EXTEND:
    case U_GCB_ZWJ:
    case U_GCB_SPACING_MARK:
      return true;
    default:
      return false;
  }
}

TClusterWalk::TStep TClusterWalk::Step(const char32_t* Chars, std::size_t I) {
  const bool Continuing = I > 0 && ContinuesCluster(Chars[I - 1], Chars[I]);
  if (!Continuing && !ExtendsCluster(Chars[I])) {
    FInARow = 0;
    return Starts;
  }
  if (FInARow == MostExtendersInARow) {
    FInARow = 1;
    return StartsAtCut;
  }
  ++FInARow;
  return Continuing ? Continues : Starts;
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
