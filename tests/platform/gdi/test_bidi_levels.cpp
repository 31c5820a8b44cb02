// A long line's embedding levels are worked out in pieces, cut only where no level changes: every
// line gets FriBidi's levels of the whole line, whatever its pieces, and a long line is heard
// between them.
#include <gtest/gtest.h>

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

std::vector<FriBidiLevel> Levels(const std::u32string& Line, bool Rtl, std::size_t PieceChars) {
  std::vector<FriBidiLevel> L;
  EXPECT_TRUE(LineBidiLevels(Line.data(), Line.size(), Rtl, L, PieceChars));
  return L;
}

// Lines of random characters of every type, some with brackets, some with characters that act on
// the rest of the line, read either way: cut into pieces of one character on, they get the levels
// of the line worked out at once.
TEST(BidiLevels, APieceWiseLineGetsTheWholeLinesLevels) {
  std::mt19937 Random(20261217);
  std::size_t Lines = 0, Differing = 0;
  for (Integer I = 0; I < 20000; ++I) {
    // Plain lines, lines with brackets and lines with characters that carry on to the line's end.
    const Integer Kind = I % 4;
    std::u32string Line;
    const std::size_t Length = 1 + Random() % 80;
    for (std::size_t K = 0; K < Length; ++K) {
      const bool Other = Random() % 8 == 0;
      Line += Other && Kind == 1   ? Brackets[Random() % std::size(Brackets)]
              : Other && Kind == 2 ? Carrying[Random() % std::size(Carrying)]
                                   : Plain[Random() % std::size(Plain)];
    }
    const bool Rtl = I / 4 % 2 == 1;
    const std::vector<FriBidiLevel> Whole = Levels(Line, Rtl, Line.size());
    ASSERT_EQ(Whole.size(), Line.size());
    for (const std::size_t Piece : {std::size_t{1}, std::size_t{3}, std::size_t{16}}) {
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
    EXPECT_EQ(Levels(Line, Rtl, 2), Levels(Line, Rtl, Line.size())) << Rtl;
  }
}

// A long line of letters is heard as its levels are worked out, piece by piece.
TEST(BidiLevels, ALongLineIsHeardBetweenItsPieces) {
  std::u32string Line;
  for (std::size_t I = 0; Line.size() < 16 * TextWorkPiece; ++I)
    Line += U"\u0928\u092E\u0938\u094D\u0924\u0947 ";
  struct TCount {
    Int64 Heard = 0, LevelledAtFirst = -1;
    static bool Hear(void* Data) {
      auto& C = *static_cast<TCount*>(Data);
      if (C.Heard++ == 0) C.LevelledAtFirst = GTextWork[TTextPhase::Levelled];
      return true;
    }
  } Count;
  TPaintListener Listener{&TCount::Hear, &Count, PaintListenWork};
  const Int64 Before = GTextWork[TTextPhase::Levelled];
  {
    TPaintBudgetScope Budget(TPaintAllowance{});
    GPaintBudget->Listener = &Listener;
    std::vector<FriBidiLevel> L;
    EXPECT_TRUE(LineBidiLevels(Line.data(), Line.size(), false, L));
    EXPECT_EQ(L, std::vector<FriBidiLevel>(Line.size(), 0));
  }
  EXPECT_EQ(GTextWork[TTextPhase::Levelled] - Before, static_cast<Int64>(Line.size()));
  // Heard before the line's end, within its levels.
  ASSERT_GE(Count.Heard, 2);
  EXPECT_LT(Count.LevelledAtFirst - Before, static_cast<Int64>(Line.size()));
}

}  // namespace
}  // namespace bidi_levels
