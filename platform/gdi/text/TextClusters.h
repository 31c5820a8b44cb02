#pragma once
// Clusters of characters that a face draws together: a base and the marks, joiners, selectors,
// tags, emoji modifiers and conjoining jamo that follow it. A cluster is drawn from one face, so
// that the face places its marks on its base and joins its jamo.
#include <cstddef>

// Whether C is a conjoining Hangul jamo (Hangul_Syllable_Type L, V or T), which faces join into
// syllables.
bool IsConjoiningJamo(char32_t C);

// Whether C, after Prev, belongs to Prev's cluster.
bool ContinuesCluster(char32_t Prev, char32_t C);

// Whether a face need not hold C to draw its cluster: a default-ignorable character (a joiner, a
// format character, a variation selector), which shaping hides.
bool IsIgnorableInCluster(char32_t C);

// Hangul's composition: the precomposed syllable of a leading consonant, a vowel and an optional
// trailing consonant of the modern jamo, or of a syllable without its trailing consonant and one;
// 0 when the Count characters at Chars are no such sequence.
char32_t ComposedSyllable(const char32_t* Chars, std::size_t Count);
