#pragma once
// Clusters of characters that a face draws together: a base and the marks, joiners, selectors,
// tags, emoji modifiers and conjoining jamo that follow it. A cluster is drawn from one face, so
// that the face places its marks on its base and joins its jamo.
#include <cstddef>

// Whether C is a conjoining Hangul jamo (Hangul_Syllable_Type L, V or T), which faces join into
// syllables.
bool IsConjoiningJamo(char32_t C);
// Whether C is an emoji modifier (a skin tone), which joins the emoji before it.
bool IsEmojiModifier(char32_t C);

// Whether C, after Prev, belongs to Prev's cluster.
bool ContinuesCluster(char32_t Prev, char32_t C);

// Unicode's Stream-Safe Text Format bounds a run of characters that extend a cluster at 30, so
// that no process of text meets more in a row. The shaper is quadratic on a long run of marks on
// one base (HarfBuzz 6.0.0), whatever invisible characters stand between them, so a line is cut
// where its run grows past this, as that format cuts it with a grapheme joiner: what follows starts
// a cluster of its own and is shaped apart.
constexpr std::size_t MostExtendersInARow = 30;

// What the shaping bound asks of a character, as Unicode's data says (ICU's): whether it is a
// non-starter (a canonical combining class other than 0), a grapheme extender
// (Grapheme_Cluster_Break Extend, ZWJ or SpacingMark: marks, joiners, variation selectors, tags,
// emoji modifiers) or a Default_Ignorable_Code_Point.
struct TBoundProperties {
  bool NonStarter = false, Extender = false, Ignorable = false;
};
TBoundProperties BoundPropertiesOf(char32_t C);

// A line's clusters walked in logical order, each character once, bounded as above: the characters
// the shaper attaches to one base (non-starters, grapheme extenders, jamo continuing a syllable)
// are counted through the default-ignorable characters between them (a word joiner or a zero
// width space after each mark leaves every mark on the one base), and counted again from a
// starter, a letter a joiner joins on included.
class TClusterWalk {
 public:
  enum TStep { Continues, Starts, StartsAtCut };
  // What Chars[I] does: continue the cluster before it, start one, or start one at a cut, where
  // it would be the base's MostExtendersInARow + 1st.
  TStep Step(const char32_t* Chars, std::size_t I);

 private:
  std::size_t FOnBase = 0;
};

// Whether a face need not hold C to draw its cluster: a default-ignorable character (a joiner, a
// format character, a variation selector), which shaping hides.
bool IsIgnorableInCluster(char32_t C);

// Hangul's composition: the precomposed syllable of a leading consonant, a vowel and an optional
// trailing consonant of the modern jamo, or of a syllable without its trailing consonant and one;
// 0 when the Count characters at Chars are no such sequence.
char32_t ComposedSyllable(const char32_t* Chars, std::size_t Count);
