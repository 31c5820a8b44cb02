// A long line's embedding levels are worked out in pieces, cut only where no level changes: every
// line gets FriBidi's levels of the whole line, whatever its pieces, and a long line is heard
// between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/text/BidiLevels.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace bidi_levels {
namespace {

// Characters of every bidirectional type: left to right, right to left, Arabic letters, European
// and Arabic digits and their separators and terminators, marks, a joiner, a segment separator,
// white space and another neutral.
constexpr char32_t Plain[] = {U'a', U'\u0915', U'\u05D0', U'\u0627', U'1',      U'\u0661', U'+',
                              U'$', U',',      U'\u0300', U'\u094D', U'\u200D', U'\t',     U' ',
                              U'!', U'b',      U'c',      U'\u0928', U'\u05D1', U'\u0628'};
// Brackets, one of them canonically the same as another's partner.
constexpr char32_t Brackets[] = {U'(', U')', U'[', U']', U'\u2329', U'\u3008', U'\u3009'};
// Embeddings, overrides and isolates and their ends, and the paragraph separator.
constexpr char32_t Carrying[] = {U'\u202A', U'\u202B', U'\u202C', U'\u202D', U'\u202E',
                                 U'\u2066', U'\u2067', U'\u2068', U'\u2069', U'\u2029'};

// Letters read left to right, European digits, marks, a joiner, separators and neutrals.
constexpr char32_t LeftToRight[] = {U'a',      U'\u0915', U'1',  U'+', U'$',     U',', U'\u0300',
                                    U'\u094D', U'\u200D', U'\t', U' ', U'!',     U'b', U'\u0928',
                                    U'(',      U')',      U'[',  U']', U'\u2029'};

// FriBidi's levels of the whole line.
std::vector<FriBidiLevel> WholeLineLevels(const std::u32string& Line, bool Rtl) {
  const auto* U = reinterpret_cast<const FriBidiChar*>(Line.data());
  const auto N = static_cast<FriBidiStrIndex>(Line.size());
  std::vector<FriBidiCharType> Types(Line.size());
  std::vector<FriBidiBracketType> Brackets(Line.size());
  std::vector<FriBidiLevel> L(Line.size());
  fribidi_get_bidi_types(U, N, Types.data());
  fribidi_get_bracket_types(U, N, Types.data(), Brackets.data());
  FriBidiParType Base = Rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  EXPECT_GT(fribidi_get_par_embedding_levels_ex(Types.data(), Brackets.data(), N, &Base, L.data()), 0);
  return L;
}

std::vector<FriBidiLevel> Levels(const std::u32string& Line, bool Rtl, std::size_t PieceChars) {
  std::vector<FriBidiLevel> L;
  EXPECT_TRUE(LineBidiLevels(Line.data(), Line.size(), Rtl, L, PieceChars));
  return L;
}

// Words of letters each with marks (points, vowels, a virama) after it, among numbers, neutrals
// and brackets, many of them paired across the words, some not.
constexpr char32_t Pointed[] = {U'\u05D0', U'\u05D1', U'\u0627', U'\u0628', U'a',      U'\u0915',
                                U'\u05B0', U'\u05B4', U'\u064E', U'\u0651', U'\u094D', U'\u0300'};
constexpr char32_t Between[] = {U' ', U'1', U'\u0661', U',', U'$', U'!', U'\t', U'\u200D'};

// Lines of random characters of every type, some with brackets, some with characters that act on
// the rest of the line, some read left to right only, some of pointed words, read either way:
// worked out in pieces of one character on, or at once, they get FriBidi's levels of the whole
// line.
TEST(BidiLevels, APieceWiseLineGetsTheWholeLinesLevels) {
  std::mt19937 Random(20261217);
  std::size_t Lines = 0, Differing = 0;
  for (Integer I = 0; I < 20000; ++I) {
    // Plain lines, lines with brackets, lines with characters that carry on to the line's end,
    // lines of characters read left to right with brackets, and lines of pointed words.
    const Integer Kind = I % 5;
    std::u32string Line;
    const std::size_t Length = 1 + Random() % 80;
    for (std::size_t K = 0; K < Length; ++K) {
      const bool Other = Random() % 8 == 0;
      Line += Kind == 4            ? (Random() % 4 == 0   ? Brackets[Random() % std::size(Brackets)]
                                      : Random() % 4 == 0 ? Between[Random() % std::size(Between)]
                                                          : Pointed[Random() % std::size(Pointed)])
              : Kind == 3          ? LeftToRight[Random() % std::size(LeftToRight)]
              : Other && Kind == 1 ? Brackets[Random() % std::size(Brackets)]
              : Other && Kind == 2 ? Carrying[Random() % std::size(Carrying)]
                                   : Plain[Random() % std::size(Plain)];
    }
    const bool Rtl = I / 5 % 2 == 1;
    const std::vector<FriBidiLevel> Whole = WholeLineLevels(Line, Rtl);
    for (const std::size_t Piece : {std::size_t{1}, std::size_t{3}, std::size_t{16}, Line.size()}) {
      ++Lines;
      if (Levels(Line, Rtl, Piece) != Whole) ++Differing;
    }
  }
  EXPECT_EQ(Differing, 0u) << " of " << Lines;
}

// A long line of letters whose brackets open in one piece and close pieces later, one of them more
// than the pairing keeps open, gets the whole line's levels.
TEST(BidiLevels, BracketsOpenAcrossPiecesKeepTheirPairs) {
  for (const bool Rtl : {false, true}) {
    std::u32string Line = U"\u05D0\u05D1(ab";
    for (Integer I = 0; I < 40; ++I) Line += U"cd\u05D2\u05D3";
    Line += U")\u05D4 ";
    for (Integer I = 0; I < 70; ++I) Line += U"[";
    for (Integer I = 0; I < 40; ++I) Line += U"ab\u05D2\u05D3";
    Line += U"]]\u05D5.";
    EXPECT_EQ(Levels(Line, Rtl, 2), WholeLineLevels(Line, Rtl)) << Rtl;
  }
}

// The most characters levelled between two hearings of a long line's levels, the levels checked.
Int64 MostLevelledUnheard(const std::u32string& Line, bool Rtl) {
  struct TCount {
    Int64 Last = 0, Most = 0;
    static bool Hear(void* Data) {
      auto& C = *static_cast<TCount*>(Data);
      C.Most = std::max(C.Most, GTextWork[TTextPhase::Levelled] - C.Last);
      C.Last = GTextWork[TTextPhase::Levelled];
      return true;
    }
  } Count;
  TPaintListener Listener{&TCount::Hear, &Count, PaintListenWork};
  const Int64 Before = Count.Last = GTextWork[TTextPhase::Levelled];
  {
    TPaintBudgetScope Budget(TPaintAllowance{});
    GPaintBudget->Listener = &Listener;
    std::vector<FriBidiLevel> L;
    EXPECT_TRUE(LineBidiLevels(Line.data(), Line.size(), Rtl, L));
    EXPECT_EQ(L, WholeLineLevels(Line, Rtl));
  }
  EXPECT_EQ(GTextWork[TTextPhase::Levelled] - Before, static_cast<Int64>(Line.size()));
  return std::max(Count.Most, GTextWork[TTextPhase::Levelled] - Count.Last);
}

std::u32string Repeated(const std::u32string& Words, std::size_t Count) {
  std::u32string Line;
  while (Line.size() < Count) Line += Words;
  return Line;
}

// Long lines of words, of pointed Hebrew (every letter with its point), of vowelled Arabic, and
// of Hebrew in brackets that open at the line's start and close at its end, are heard as their
// levels are worked out, a few pieces apart.
TEST(BidiLevels, ALongLineIsHeardBetweenItsPieces) {
  constexpr std::size_t Long = 16 * TextWorkPiece;
  const std::u32string Pointed = Repeated(U"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD\u05B0 ", Long);
  struct TCase {
    const char* Name;
    std::u32string Line;
  } const Cases[] = {
      {"words", Repeated(U"\u0928\u092E\u0938\u094D\u0924\u0947 \u05E9\u05DC\u05D5\u05DD ", Long)},
      {"pointed", Repeated(U"\u05D0\u05B0\u05D1\u05B4\u05D2\u05B8\u05D3\u05BC", Long)},
      {"vowelled",
       Repeated(U"\u0643\u064E\u062A\u064E\u0628\u064E \u0639\u064F\u0644\u0651\u0650\u0645\u064E ", Long)},
      {"bracketed", U"(" + Pointed + U")"},
      {"bracketed twice", U"a [(" + Pointed + U"1 b) " + Pointed + U"]"},
  };
  for (const TCase& C : Cases)
    for (const bool Rtl : {false, true})
      EXPECT_LE(MostLevelledUnheard(C.Line, Rtl), static_cast<Int64>(8 * TextWorkPiece))
          << C.Name << " " << Rtl;
}

// A line FriBidi levels whole, of many isolates, is charged what pairing them costs before it is
// levelled: a budget that cannot pay for it ends the line at once, unlevelled.
TEST(BidiLevels, ALineOfManyIsolatesIsChargedTheirPairing) {
  const std::u32string Line = Repeated(U"\u2068\u05D0b\u2069", 4 * 10000);
  const Int64 Charged = [&] {
    TPaintBudgetScope Budget(TPaintAllowance{});
    std::vector<FriBidiLevel> L;
    EXPECT_TRUE(LineBidiLevels(Line.data(), Line.size(), false, L));
    return Budget.Used();
  }();
  EXPECT_GE(Charged, Int64{10000} * 10000);
  const Int64 Before = GTextWork[TTextPhase::Levelled];
  TPaintBudgetScope Budget(TPaintAllowance{Charged / 2});
  std::vector<FriBidiLevel> L;
  EXPECT_FALSE(LineBidiLevels(Line.data(), Line.size(), false, L));
  EXPECT_TRUE(Budget.Spent());
  EXPECT_EQ(GTextWork[TTextPhase::Levelled], Before);
}

// A line of 35,000 isolates, whose pairing would take seconds in one call with nothing heard
// within it, ends the playback by its work before FriBidi is called, however much its budget has
// left, an unlimited one too.
TEST(BidiLevels, ALineTooCostlyToLevelAtOnceEndsThePlaybackWhateverItsBudget) {
  const std::u32string Line = Repeated(U"\u2068\u05D0b\u2069", 140000);
  for (const Int64 Allowance : {Int64{1} << 40, PaintUnlimited}) {
    const Int64 Before = GTextWork[TTextPhase::Levelled];
    TPaintBudgetScope Budget(TPaintAllowance{Allowance});
    std::vector<FriBidiLevel> L;
    EXPECT_FALSE(LineBidiLevels(Line.data(), Line.size(), false, L));
    EXPECT_TRUE(Budget.Spent());
    EXPECT_FALSE(Budget.OutOfTime());
    EXPECT_EQ(GTextWork[TTextPhase::Levelled], Before) << Allowance;
  }
}

}  // namespace
}  // namespace bidi_levels
