// Every code point's properties in the table a line's levels, clusters and shaping read are
// ICU's, property by property (the bidirectional types: test_bidi_levels.cpp).
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include "platform/gdi/text/BidiTypes.h"
#include "platform/gdi/text/CharProperties.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace char_properties {
namespace {

TEST(CharProperties, EveryCodePointHasIcusPropertiesInTheTable) {
  struct TProperty {
    const char* Name;
    UProperty Icu;
    Integer (*Ours)(const TCharProperties&);
    std::size_t Differing = 0, Holding = 0;
    char32_t First = 0;
  } Properties[] = {
      {"Canonical_Combining_Class", UCHAR_CANONICAL_COMBINING_CLASS,
       [](const TCharProperties& P) -> Integer { return P.CombiningClass; }},
      {"Grapheme_Cluster_Break", UCHAR_GRAPHEME_CLUSTER_BREAK,
       [](const TCharProperties& P) -> Integer { return P.ClusterBreak(); }},
      {"Joining_Type", UCHAR_JOINING_TYPE,
       [](const TCharProperties& P) -> Integer { return P.JoiningType(); }},
      {"Default_Ignorable_Code_Point", UCHAR_DEFAULT_IGNORABLE_CODE_POINT,
       [](const TCharProperties& P) -> Integer { return P.DefaultIgnorable(); }},
      {"Emoji_Modifier", UCHAR_EMOJI_MODIFIER,
       [](const TCharProperties& P) -> Integer { return P.EmojiModifier(); }},
      {"Variation_Selector", UCHAR_VARIATION_SELECTOR,
       [](const TCharProperties& P) -> Integer { return P.VariationSelector(); }},
      {"Regional_Indicator", UCHAR_REGIONAL_INDICATOR,
       [](const TCharProperties& P) -> Integer { return P.RegionalIndicator(); }},
      {"Hangul_Syllable_Type", UCHAR_HANGUL_SYLLABLE_TYPE,
       [](const TCharProperties& P) -> Integer { return P.HangulType(); }},
      {"Bidi_Paired_Bracket_Type", UCHAR_BIDI_PAIRED_BRACKET_TYPE,
       [](const TCharProperties& P) -> Integer {
         return P.BidiType & TBidiResolver::OpeningBracket   ? U_BPT_OPEN
                : P.BidiType & TBidiResolver::ClosingBracket ? U_BPT_CLOSE
                                                             : U_BPT_NONE;
       }},
  };
  for (char32_t Char = 0; Char < 0x110000; ++Char) {
    const TCharProperties& P = CharPropertiesOf(Char);
    for (TProperty& Property : Properties) {
      const Integer Icu = u_getIntPropertyValue(static_cast<UChar32>(Char), Property.Icu);
      Property.Holding += Icu != 0;
      if (Property.Ours(P) != Icu && Property.Differing++ == 0) Property.First = Char;
    }
  }
  for (const TProperty& Property : Properties) {
    // Each property is held by some characters: the table is not a table of defaults.
    EXPECT_GT(Property.Holding, 0u) << Property.Name;
    EXPECT_EQ(Property.Differing, 0u)
        << Property.Name << ", the first: U+" << std::hex << static_cast<unsigned>(Property.First);
  }
  // Past the code space: an other neutral of no cluster or joining.
  const TCharProperties& Outside = CharPropertiesOf(0x110000);
  EXPECT_EQ(Outside.BidiType, TBidiResolver::ON);
  EXPECT_EQ(Outside.CombiningClass, 0);
  EXPECT_EQ(Outside.ClusterBreak(), U_GCB_OTHER);
  EXPECT_FALSE(Outside.DefaultIgnorable());
}

}  // namespace
}  // namespace char_properties
