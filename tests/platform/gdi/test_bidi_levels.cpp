// A line's embedding levels are Unicode's, whatever the line holds: every line of Unicode's own
// conformance suite gets its levels however often its work is heard, random lines get FriBidi's
// levels of the whole line, and lines that nest, pair or isolate without end are levelled whole
// and heard throughout.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/text/BidiLevels.h"
#include "tests/support/MissingParts.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace bidi_levels {
namespace {

std::vector<FriBidiLevel> Levels(const std::u32string& Line, bool Rtl,
                                 std::size_t StepsApart = TBidiResolver::HearingSteps) {
  std::vector<FriBidiLevel> L;
  EXPECT_TRUE(LineBidiLevels(Line.data(), Line.size(), Rtl, L, StepsApart));
  return L;
}

// Unicode's conformance suite of the bidirectional algorithm, from Debian's unicode-data: each
// line of a paragraph read left to right or right to left, levelled whole and heard every 1, 3, 7
// and 64 steps, gets the suite's level for every character the algorithm keeps.
TEST(BidiLevels, EveryLineOfUnicodesConformanceSuite) {
  constexpr const char* Suite = "/usr/share/unicode/BidiCharacterTest.txt";
  std::ifstream In(Suite);
  if (!In) MISSING_PART(PartAndPackage(Suite, "unicode-data"));
  std::size_t Lines = 0, Failing = 0;
  std::string Text, FirstFailing;
  while (std::getline(In, Text)) {
    if (Text.empty() || Text[0] == '#') continue;
    std::vector<std::string> Fields;
    std::stringstream Parts(Text);
    for (std::string Field; std::getline(Parts, Field, ';');) Fields.push_back(Field);
    ASSERT_GE(Fields.size(), 4u) << Text;
    if (Fields[1] != "0" && Fields[1] != "1") continue;  // a direction found from the text
    std::u32string Line;
    std::stringstream Codes(Fields[0]);
    for (std::string Code; Codes >> Code;) Line += static_cast<char32_t>(std::stoul(Code, nullptr, 16));
    std::vector<std::string> Expected;
    std::stringstream Wanted(Fields[3]);
    for (std::string Level; Wanted >> Level;) Expected.push_back(Level);
    ASSERT_EQ(Expected.size(), Line.size()) << Text;
    for (const std::size_t StepsApart :
         {TBidiResolver::HearingSteps, std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{64}}) {
      ++Lines;
      const std::vector<FriBidiLevel> Got = Levels(Line, Fields[1] == "1", StepsApart);
      bool Same = Got.size() == Line.size();
      for (std::size_t I = 0; Same && I < Line.size(); ++I)
        Same = Expected[I] == "x" || std::stoi(Expected[I]) == Got[I];
      if (!Same && Failing++ == 0) FirstFailing = Text;
    }
  }
  EXPECT_GT(Lines, 90000u);
  EXPECT_EQ(Failing, 0u) << " of " << Lines << ", the first: " << FirstFailing;
}

// Characters of every bidirectional type: left to right, right to left, Arabic letters, European
// and Arabic digits and their separators and terminators, marks, a joiner, a segment separator,
// white space and another neutral.
constexpr char32_t Plain[] = {U'a', U'\u0915', U'\u05D0', U'\u0627', U'1',      U'\u0661', U'+',
                              U'$', U',',      U'\u0300', U'\u094D', U'\u200D', U'\t',     U' ',
                              U'!', U'b',      U'c',      U'\u0928', U'\u05D1', U'\u0628'};
// The same without marks, among which brackets go.
constexpr char32_t Unmarked[] = {U'a', U'\u0915', U'\u05D0', U'\u0627', U'1', U'\u0661', U'+', U'$',
                                 U',', U'\u200D', U'\t',     U' ',      U'!', U'b',      U'c', U'\u05D1'};
// Brackets, one of them canonically the same as another's partner.
constexpr char32_t Brackets[] = {U'(', U')', U'[', U']', U'\u2329', U'\u3008', U'\u3009'};
// Embeddings and overrides and their end.
constexpr char32_t Embedding[] = {U'\u202A', U'\u202B', U'\u202C', U'\u202D', U'\u202E'};

// A line's bidirectional and bracket types, as FriBidi gives them.
struct TLineTypes {
  std::vector<FriBidiCharType> Types;
  std::vector<FriBidiBracketType> Brackets;
};
TLineTypes TypesOf(const std::u32string& Line) {
  const auto* U = reinterpret_cast<const FriBidiChar*>(Line.data());
  const auto N = static_cast<FriBidiStrIndex>(Line.size());
  TLineTypes T{std::vector<FriBidiCharType>(Line.size()), std::vector<FriBidiBracketType>(Line.size())};
  fribidi_get_bidi_types(U, N, T.Types.data());
  fribidi_get_bracket_types(U, N, T.Types.data(), T.Brackets.data());
  return T;
}

// FriBidi's levels of the whole line.
std::vector<FriBidiLevel> FriBidiLevels(const std::u32string& Line, bool Rtl) {
  TLineTypes T = TypesOf(Line);
  std::vector<FriBidiLevel> L(Line.size());
  FriBidiParType Base = Rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  EXPECT_GT(fribidi_get_par_embedding_levels_ex(T.Types.data(), T.Brackets.data(),
                                                static_cast<FriBidiStrIndex>(Line.size()), &Base, L.data()),
            0);
  return L;
}

// Random lines, read either way, of characters of every type, of brackets among them, and of
// embeddings and overrides among them, get FriBidi's levels, every character's: the suite leaves
// out the levels of the characters rule X9 takes out, which take the level before them as
// FriBidi's do. Isolates, and brackets among marks, are left to the suite: there FriBidi strays
// from it (LinesWhereFriBidiStraysGetUnicodesLevels), as it does on some lines of nested isolates.
TEST(BidiLevels, RandomLinesGetFriBidisLevels) {
  std::mt19937 Random(20261217);
  std::size_t Lines = 0, Differing = 0;
  std::u32string FirstDiffering;
  for (Integer I = 0; I < 20000; ++I) {
    const Integer Kind = I % 3;
    std::u32string Line;
    const std::size_t Length = 1 + Random() % 80;
    for (std::size_t K = 0; K < Length; ++K) {
      const bool Other = Random() % 8 == 0;
      Line += Kind == 1            ? (Other ? Brackets[Random() % std::size(Brackets)]
                                            : Unmarked[Random() % std::size(Unmarked)])
              : Other && Kind == 2 ? Embedding[Random() % std::size(Embedding)]
                                   : Plain[Random() % std::size(Plain)];
    }
    const bool Rtl = I / 3 % 2 == 1;
    ++Lines;
    if (Levels(Line, Rtl) != FriBidiLevels(Line, Rtl) && Differing++ == 0) FirstDiffering = Line;
  }
  std::string Codes;
  for (const char32_t C : FirstDiffering) Codes += std::to_string(static_cast<unsigned>(C)) + " ";
  EXPECT_EQ(Differing, 0u) << " of " << Lines << ", the first: " << Codes;
}

// Where FriBidi 1.0.8 strays from the algorithm, the levels are the algorithm's: a bracket after a
// neutral with a mark pairs (FriBidi leaves it unpaired, as a run of neutrals it merged), and the
// paragraph after a separator in a line read right to left is read right to left too (FriBidi
// levels it as if read left to right).
TEST(BidiLevels, LinesWhereFriBidiStraysGetUnicodesLevels) {
  struct TCase {
    const char* Name;
    std::u32string Line;
    bool Rtl;
    std::vector<FriBidiLevel> Levels;
  } const Cases[] = {
      {"a pair after a marked neutral", U"\u0627!\u05B0(\u0628a)", false, {1, 0, 0, 0, 1, 0, 0}},
      {"a second paragraph", U"a\u05D0\u2029\u05D1b \u05D2", true, {2, 1, 1, 1, 2, 1, 1}},
  };
  for (const TCase& C : Cases) {
    EXPECT_EQ(Levels(C.Line, C.Rtl), C.Levels) << C.Name;
    EXPECT_NE(FriBidiLevels(C.Line, C.Rtl), C.Levels) << C.Name << ": FriBidi strays no more";
  }
}

std::u32string Repeated(const std::u32string& Words, std::size_t Count) {
  std::u32string Line;
  while (Line.size() < Count) Line += Words;
  return Line;
}

// The work noted while a line's levels are worked out: the most between two hearings, and all.
struct TWorkHeard {
  Int64 Most = 0, All = 0;
};
TWorkHeard WorkHeard(const std::u32string& Line, bool Rtl) {
  struct TGaps {
    TPaintListener* Listener = nullptr;
    Int64 Last = 0, Most = 0;
    static bool Hear(void* Data) {
      auto& G = *static_cast<TGaps*>(Data);
      G.Most = std::max(G.Most, G.Listener->WorkSeen - G.Last);
      G.Last = G.Listener->WorkSeen;
      return true;
    }
  } Gaps;
  TPaintListener Listener{&TGaps::Hear, &Gaps, PaintListenWork};
  Gaps.Listener = &Listener;
  TPaintBudgetScope Budget(TPaintAllowance{});
  GPaintBudget->Listener = &Listener;
  const Int64 Levelled = GTextWork[TTextPhase::Levelled];
  std::vector<FriBidiLevel> L;
  EXPECT_TRUE(LineBidiLevels(Line.data(), Line.size(), Rtl, L));
  EXPECT_EQ(GTextWork[TTextPhase::Levelled] - Levelled, static_cast<Int64>(Line.size()));
  return {std::max(Gaps.Most, Listener.WorkSeen - Gaps.Last), Listener.WorkSeen};
}

// The steps the levels' passes take, counted as the resolver tells them: the most between two
// hearings, and all.
struct TSteps {
  std::size_t Most = 0, All = 0;
};
TSteps StepsOf(const std::u32string& Line, bool Rtl) {
  const TLineTypes T = TypesOf(Line);
  std::vector<FriBidiLevel> L(Line.size());
  TSteps Steps;
  const auto Hear = [](void* Data, std::size_t Done) {
    auto& S = *static_cast<TSteps*>(Data);
    S.Most = std::max(S.Most, Done);
    S.All += Done;
    return true;
  };
  TBidiResolver Resolver;
  EXPECT_TRUE(Resolver.Resolve(T.Types.data(), T.Brackets.data(), Line.size(), Rtl, L.data(), Hear, &Steps));
  return Steps;
}

// Long lines are levelled whole and heard as their levels are worked out, whatever they hold:
// words, pointed Hebrew, vowelled Arabic, brackets open from the line's start to its end, one
// embedding over the whole line, isolates never closed, thousands closed, and explicit characters
// nested far past the deepest level. The passes take a fixed number of steps a character, and
// tell them every HearingSteps; the load hears of their work every PaintListenWork, give or take
// a few passes' steps.
TEST(BidiLevels, ALongLineIsHeardThroughoutWhateverItHolds) {
  constexpr std::size_t Long = 1 << 20;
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
      {"one embedding", U"\u202B" + Repeated(U"ab (\u05D0) 12 ", Long)},
      {"isolates never closed", Repeated(U"\u2068\u05D0b ", Long)},
      {"isolates closed", Repeated(U"\u2066\u05D0b\u2069 ", Long)},
      {"nested past the deepest level",
       Repeated(U"\u2068\u200F\u202B\u2066\u2067\u232A\u202Ea\u06DD\u202C", Long)},
  };
  for (const TCase& C : Cases)
    for (const bool Rtl : {false, true}) {
      SCOPED_TRACE(std::string(C.Name) + (Rtl ? ", right to left" : ""));
      const TSteps Steps = StepsOf(C.Line, Rtl);
      EXPECT_LE(Steps.Most, 2 * TBidiResolver::HearingSteps);
      EXPECT_LE(Steps.All, 16 * C.Line.size());
      const TWorkHeard Work = WorkHeard(C.Line, Rtl);
      EXPECT_GT(Work.All, PaintListenWork);
      EXPECT_LE(Work.Most, PaintListenWork + PaintListenWork / 4);
    }
}

// The shapes that ended the program inside FriBidi are levelled: explicit characters nested past
// the deepest level (the shortest that crashed it, and longer), and one embedding over a long line
// of bracket pairs, whose pairing FriBidi recursed through once a pair. A few of their levels as
// the algorithm gives them: an overflowing push is ignored, a pair takes the embedding's
// direction.
TEST(BidiLevels, LinesThatEndedTheLibraryAreLevelled) {
  const std::u32string Unit = U"\u2068\u200F\u202B\u2066\u2067\u232A\u202Ea\u06DD\u202C";
  for (const std::size_t Length : {std::size_t{220}, std::size_t{500}, std::size_t{140000}}) {
    const std::vector<FriBidiLevel> L = Levels(Repeated(Unit, Length), false);
    ASSERT_EQ(L.size(), Repeated(Unit, Length).size());
    EXPECT_LE(*std::max_element(L.begin(), L.end()), 126) << Length;
  }
  const std::u32string Pairs = U"\u202B" + Repeated(U"(\u05D0)", 3000000);
  const std::vector<FriBidiLevel> L = Levels(Pairs, false);
  ASSERT_EQ(L.size(), Pairs.size());
  // Under the embedding at level 1, Hebrew and the brackets around it are right to left.
  EXPECT_EQ(L[1], 1);
  EXPECT_EQ(L[2], 1);
  EXPECT_EQ(L[L.size() - 1], 1);
  EXPECT_EQ(std::count(L.begin() + 1, L.end(), 1), static_cast<std::ptrdiff_t>(Pairs.size() - 1));
}

// A stop asked at the first hearing ends the levels there, far from finished.
TEST(BidiLevels, AStopEndsTheLevelsAtOnce) {
  const std::u32string Line = Repeated(U"\u2068\u05D0b\u2069 ", 1 << 22);
  struct TStop {
    static bool Hear(void*) { return false; }
  };
  TPaintListener Listener{&TStop::Hear, nullptr, PaintListenWork};
  TPaintBudgetScope Budget(TPaintAllowance{});
  GPaintBudget->Listener = &Listener;
  const Int64 Levelled = GTextWork[TTextPhase::Levelled];
  std::vector<FriBidiLevel> L;
  EXPECT_FALSE(LineBidiLevels(Line.data(), Line.size(), false, L));
  EXPECT_LT(GTextWork[TTextPhase::Levelled] - Levelled, static_cast<Int64>(Line.size()) / 4);
  EXPECT_LE(Listener.WorkSeen, 2 * PaintListenWork);
}

}  // namespace
}  // namespace bidi_levels
