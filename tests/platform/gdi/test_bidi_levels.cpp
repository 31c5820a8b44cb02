// A line's embedding levels are Unicode 15's, whatever the line holds: every line of Unicode's two
// conformance suites gets its levels (the character suite however often its work is heard), every
// character Unicode assigns gets ICU's levels among letters and numbers, random lines get ICU's
// levels of the whole line, and lines that nest, pair or isolate without end are levelled whole
// and heard throughout.
#include <gtest/gtest.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/text/BidiLevels.h"
#include "platform/gdi/text/BidiTypes.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/MissingParts.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace bidi_levels {
namespace {

std::vector<Byte> Levels(const std::u32string& Line, bool Rtl,
                         std::size_t StepsApart = TBidiResolver::HearingSteps) {
  std::vector<Byte> L;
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
      const std::vector<Byte> Got = Levels(Line, Fields[1] == "1", StepsApart);
      bool Same = Got.size() == Line.size();
      for (std::size_t I = 0; Same && I < Line.size(); ++I)
        Same = Expected[I] == "x" || std::stoi(Expected[I]) == Got[I];
      if (!Same && Failing++ == 0) FirstFailing = Text;
    }
  }
  EXPECT_GT(Lines, 90000u);
  EXPECT_EQ(Failing, 0u) << " of " << Lines << ", the first: " << FirstFailing;
}

// ICU's levels of a line, each of its paragraphs read the way given: ICU levels UTF-16, a
// character's level is that of its first unit.
std::vector<Byte> IcuLevels(const std::u32string& Line, bool Rtl) {
  std::u16string Units;
  std::vector<std::size_t> FirstUnit;
  for (const char32_t C : Line) {
    FirstUnit.push_back(Units.size());
    if (C > 0xFFFF) {
      Units += static_cast<char16_t>(U16_LEAD(C));
      Units += static_cast<char16_t>(U16_TRAIL(C));
    } else {
      Units += static_cast<char16_t>(C);
    }
  }
  UErrorCode Status = U_ZERO_ERROR;
  UBiDi* Bidi = ubidi_openSized(static_cast<int32_t>(Units.size()), 0, &Status);
  ubidi_setPara(Bidi, reinterpret_cast<const UChar*>(Units.data()), static_cast<int32_t>(Units.size()),
                Rtl ? 1 : 0, nullptr, &Status);
  const UBiDiLevel* Unit = ubidi_getLevels(Bidi, &Status);
  EXPECT_TRUE(U_SUCCESS(Status)) << u_errorName(Status);
  std::vector<Byte> L(Line.size());
  for (std::size_t I = 0; U_SUCCESS(Status) && I < Line.size(); ++I) L[I] = Unit[FirstUnit[I]];
  ubidi_close(Bidi);
  return L;
}

// Whether rule X9 takes a character out, as ICU types it: its level is no one's to check.
bool TakenOut(char32_t C) {
  switch (u_charDirection(static_cast<UChar32>(C))) {
    case U_BOUNDARY_NEUTRAL:
    case U_LEFT_TO_RIGHT_EMBEDDING:
    case U_LEFT_TO_RIGHT_OVERRIDE:
    case U_RIGHT_TO_LEFT_EMBEDDING:
    case U_RIGHT_TO_LEFT_OVERRIDE:
    case U_POP_DIRECTIONAL_FORMAT:
      return true;
    default:
      return false;
  }
}

// How a line's characters are shown by their levels (rule L2), those rule X9 takes out aside: their
// places from left to right, each with whether it reads right to left (which mirrors it). ICU's
// levels are exact but for a paragraph all of one direction, where it may keep them lower (a
// line of a right-to-left override in a paragraph read right to left is all at level 1, not 3),
// which shows the same.
std::vector<std::pair<std::size_t, bool>> Shown(const std::u32string& Line, const std::vector<Byte>& Levels) {
  std::vector<std::pair<std::size_t, bool>> Order;
  std::vector<Byte> Kept;
  for (std::size_t I = 0; I < Line.size(); ++I)
    if (!TakenOut(Line[I])) {
      Order.emplace_back(I, Levels[I] % 2 == 1);
      Kept.push_back(Levels[I]);
    }
  const Byte Highest = Kept.empty() ? 0 : *std::max_element(Kept.begin(), Kept.end());
  for (Byte Level = Highest; Level >= 1; --Level)
    for (std::size_t I = 0; I < Kept.size();) {
      if (Kept[I] < Level) {
        ++I;
        continue;
      }
      std::size_t End = I;
      while (End < Kept.size() && Kept[End] >= Level) ++End;
      std::reverse(Order.begin() + static_cast<std::ptrdiff_t>(I),
                   Order.begin() + static_cast<std::ptrdiff_t>(End));
      std::reverse(Kept.begin() + static_cast<std::ptrdiff_t>(I),
                   Kept.begin() + static_cast<std::ptrdiff_t>(End));
      I = End;
    }
  return Order;
}

// Unicode's conformance suite of classes, from Debian's unicode-data: every case of a paragraph
// read left to right or right to left, each class stood for by a character of that class typed
// by the product's own look-up, gets the suite's level for every character the algorithm keeps.
TEST(BidiLevels, EveryCaseOfUnicodesClassSuite) {
  constexpr const char* Suite = "/usr/share/unicode/BidiTest.txt";
  std::ifstream In(Suite);
  if (!In) MISSING_PART(PartAndPackage(Suite, "unicode-data"));
  const std::map<std::string, char32_t> Characters = {
      {"L", U'a'},        {"R", U'\u05D0'},   {"AL", U'\u0627'},  {"EN", U'1'},       {"ES", U'+'},
      {"ET", U'$'},       {"AN", U'\u0661'},  {"CS", U','},       {"NSM", U'\u0300'}, {"BN", U'\u00AD'},
      {"B", U'\u2029'},   {"S", U'\t'},       {"WS", U' '},       {"ON", U'!'},       {"LRE", U'\u202A'},
      {"LRO", U'\u202D'}, {"RLE", U'\u202B'}, {"RLO", U'\u202E'}, {"PDF", U'\u202C'}, {"LRI", U'\u2066'},
      {"RLI", U'\u2067'}, {"FSI", U'\u2068'}, {"PDI", U'\u2069'}};
  std::vector<std::string> Expected;
  std::size_t Cases = 0, Failing = 0;
  std::string Text, FirstFailing;
  while (std::getline(In, Text)) {
    if (Text.empty() || Text[0] == '#') continue;
    if (Text.rfind("@Levels:", 0) == 0) {
      Expected.clear();
      std::stringstream Levels(Text.substr(8));
      for (std::string Level; Levels >> Level;) Expected.push_back(Level);
      continue;
    }
    if (Text[0] == '@') continue;
    const std::size_t Semicolon = Text.find(';');
    ASSERT_NE(Semicolon, std::string::npos) << Text;
    std::u32string Line;
    std::stringstream Classes(Text.substr(0, Semicolon));
    for (std::string Class; Classes >> Class;) Line += Characters.at(Class);
    ASSERT_EQ(Line.size(), Expected.size()) << Text;
    const int Bits = std::stoi(Text.substr(Semicolon + 1));
    for (const bool Rtl : {false, true}) {
      if (!(Bits & (Rtl ? 4 : 2))) continue;  // the other bit finds the direction from the text
      ++Cases;
      const std::vector<Byte> Got = Levels(Line, Rtl);
      bool Same = Got.size() == Line.size();
      for (std::size_t I = 0; Same && I < Line.size(); ++I)
        Same = Expected[I] == "x" || std::stoi(Expected[I]) == Got[I];
      if (!Same && Failing++ == 0) FirstFailing = Text + (Rtl ? " (right to left)" : " (left to right)");
    }
  }
  EXPECT_EQ(Cases, 513494u);
  EXPECT_EQ(Failing, 0u) << " of " << Cases << ", the first: " << FirstFailing;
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
// Brackets, one of them canonically the same as another's partner, and a mark.
constexpr char32_t Brackets[] = {U'(', U')', U'[', U']', U'\u2329', U'\u3008', U'\u3009', U'\u0300'};
// Embeddings, overrides and isolates and their ends, and a paragraph's.
constexpr char32_t Explicit[] = {U'\u202A', U'\u202B', U'\u202C', U'\u202D', U'\u202E', U'\u2066',
                                 U'\u2067', U'\u2068', U'\u2069', U'\u2069', U'\u2029'};

// Random lines, read either way, of characters of every type, of brackets among them, and of
// embeddings, overrides, isolates and paragraphs among them, are shown as ICU's levels show them.
TEST(BidiLevels, RandomLinesAreShownAsIcuShowsThem) {
  std::mt19937 Random(20261217);
  std::size_t Lines = 0, Differing = 0;
  std::u32string FirstDiffering;
  for (Integer I = 0; I < 30000; ++I) {
    const Integer Kind = I % 3;
    std::u32string Line;
    const std::size_t Length = 1 + Random() % 80;
    for (std::size_t K = 0; K < Length; ++K) {
      const bool Other = Random() % 8 == 0;
      Line += Kind == 1            ? (Other ? Brackets[Random() % std::size(Brackets)]
                                            : Unmarked[Random() % std::size(Unmarked)])
              : Other && Kind == 2 ? Explicit[Random() % std::size(Explicit)]
                                   : Plain[Random() % std::size(Plain)];
    }
    const bool Rtl = I / 3 % 2 == 1;
    ++Lines;
    if (Shown(Line, Levels(Line, Rtl)) != Shown(Line, IcuLevels(Line, Rtl)) && Differing++ == 0)
      FirstDiffering = Line;
  }
  std::string Codes;
  for (const char32_t C : FirstDiffering) Codes += std::to_string(static_cast<unsigned>(C)) + " ";
  EXPECT_EQ(Differing, 0u) << " of " << Lines << ", the first: " << Codes;
}

// Lines whose characters Unicode 11 to 15 typed or paired anew, and lines whose levels an
// implementation easily gets wrong, get Unicode 15's levels, as ICU gives them too: an emoji of
// Unicode 11 to 13 between Hebrew words is a neutral, so the words keep Unicode's order; Hanifi
// Rohingya digits are Arabic numbers; an Arabic letter of Unicode 14 is an Arabic letter, so a
// number after it is Arabic and the % after that a neutral; fullwidth brackets pair only with each
// other; a bracket after a neutral with a mark pairs; the paragraph after a separator in a line
// read right to left is read right to left too.
TEST(BidiLevels, LinesGetUnicode15sLevels) {
  struct TCase {
    const char* Name;
    std::u32string Line;
    bool Rtl;
    std::vector<Byte> Levels;
  } const Cases[] = {
      {"an emoji of Unicode 11",
       U"\u05E9\u05DC\u05D5\u05DD \U0001F970 \u05E2\u05D5\u05DC\u05DD",
       false,
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"an emoji of Unicode 11, pleading", U"\u05D0 \U0001F97A \u05D1", false, {1, 1, 1, 1, 1}},
      {"an emoji of Unicode 14", U"\u05D0 \U0001FAE0 \u05D1", false, {1, 1, 1, 1, 1}},
      {"a coloured circle of Unicode 12", U"\u05D0 \U0001F7E0 \u05D1", false, {1, 1, 1, 1, 1}},
      {"Hanifi Rohingya digits", U"\U00010D31\U00010D32\U00010D39", false, {2, 2, 2}},
      {"Hanifi Rohingya digits after a letter", U"a \U00010D30\U00010D35", false, {0, 0, 2, 2}},
      {"an Arabic letter of Unicode 14", U"\u08BE 100%", true, {1, 1, 2, 2, 2, 1}},
      {"fullwidth brackets", U"\u061C\uFF08\u05D1)", false, {1, 1, 1, 0}},
      {"fullwidth brackets paired", U"\u061C\uFF08\u05D1\uFF09", false, {1, 1, 1, 1}},
      {"a pair after a marked neutral", U"\u0627!\u05B0(\u0628a)", false, {1, 0, 0, 0, 1, 0, 0}},
      {"a second paragraph", U"a\u05D0\u2029\u05D1b \u05D2", true, {2, 1, 1, 1, 2, 1, 1}},
  };
  for (const TCase& C : Cases) {
    EXPECT_EQ(Levels(C.Line, C.Rtl), C.Levels) << C.Name;
    EXPECT_EQ(IcuLevels(C.Line, C.Rtl), C.Levels) << C.Name << ": as ICU levels it";
  }
}

// Every code point's type is ICU's: its class, whether it is an opening or a closing paired
// bracket, and a bracket's pairing key that of its partner, or of a canonical equivalent of it.
TEST(BidiLevels, EveryCodePointIsTypedAsIcuTypesIt) {
  using C = TBidiResolver;
  const std::map<UCharDirection, Byte> Classes = {{U_LEFT_TO_RIGHT, C::L},
                                                  {U_RIGHT_TO_LEFT, C::R},
                                                  {U_RIGHT_TO_LEFT_ARABIC, C::AL},
                                                  {U_EUROPEAN_NUMBER, C::EN},
                                                  {U_EUROPEAN_NUMBER_SEPARATOR, C::ES},
                                                  {U_EUROPEAN_NUMBER_TERMINATOR, C::ET},
                                                  {U_ARABIC_NUMBER, C::AN},
                                                  {U_COMMON_NUMBER_SEPARATOR, C::CS},
                                                  {U_DIR_NON_SPACING_MARK, C::NSM},
                                                  {U_BOUNDARY_NEUTRAL, C::BN},
                                                  {U_BLOCK_SEPARATOR, C::B},
                                                  {U_SEGMENT_SEPARATOR, C::S},
                                                  {U_WHITE_SPACE_NEUTRAL, C::WS},
                                                  {U_OTHER_NEUTRAL, C::ON},
                                                  {U_LEFT_TO_RIGHT_EMBEDDING, C::LRE},
                                                  {U_LEFT_TO_RIGHT_OVERRIDE, C::LRO},
                                                  {U_RIGHT_TO_LEFT_EMBEDDING, C::RLE},
                                                  {U_RIGHT_TO_LEFT_OVERRIDE, C::RLO},
                                                  {U_POP_DIRECTIONAL_FORMAT, C::PDF},
                                                  {U_LEFT_TO_RIGHT_ISOLATE, C::LRI},
                                                  {U_RIGHT_TO_LEFT_ISOLATE, C::RLI},
                                                  {U_FIRST_STRONG_ISOLATE, C::FSI},
                                                  {U_POP_DIRECTIONAL_ISOLATE, C::PDI}};
  std::size_t Differing = 0, Brackets = 0;
  char32_t FirstDiffering = 0;
  for (char32_t Char = 0; Char < 0x110000; ++Char) {
    const auto Icu = static_cast<UChar32>(Char);
    const auto Paired = u_getIntPropertyValue(Icu, UCHAR_BIDI_PAIRED_BRACKET_TYPE);
    const Byte Expected = Classes.at(u_charDirection(Icu)) | (Paired == U_BPT_OPEN    ? C::OpeningBracket
                                                              : Paired == U_BPT_CLOSE ? C::ClosingBracket
                                                                                      : 0);
    bool Same = BidiTypeOf(Char) == Expected;
    if (Paired != U_BPT_NONE) {
      ++Brackets;
      const char32_t Partner = static_cast<char32_t>(u_getBidiPairedBracket(Icu));
      const char32_t Closing = Paired == U_BPT_OPEN ? Partner : Char;
      Same = Same &&
             (BracketPairingKey(Char) == Closing || BracketPairingKey(Char) == BracketPairingKey(Closing));
    }
    if (!Same && Differing++ == 0) FirstDiffering = Char;
  }
  EXPECT_GT(Brackets, 120u);
  EXPECT_EQ(Differing, 0u) << "the first: U+" << std::hex << static_cast<unsigned>(FirstDiffering);
  EXPECT_EQ(BidiTypeOf(0x110000), C::ON);
  // Canonical equivalents pair; compatibility ones (fullwidth) do not.
  EXPECT_EQ(BracketPairingKey(U'\u2329'), BracketPairingKey(U'\u3009'));
  EXPECT_EQ(BracketPairingKey(U'\u3008'), BracketPairingKey(U'\u232A'));
  EXPECT_NE(BracketPairingKey(U'\uFF08'), BracketPairingKey(U')'));
  EXPECT_EQ(BracketPairingKey(U'\uFF08'), BracketPairingKey(U'\uFF09'));
}

// Every character Unicode 15 assigns gets ICU's levels: between two Hebrew letters in a line read
// left to right, between two Latin letters in one read right to left, and after a number and a
// space in one read right to left. Paragraph separators aside (they end the case), and the level
// of characters rule X9 takes out; many cases a line, each its own paragraph.
TEST(BidiLevels, EveryAssignedCharacterGetsIcusLevels) {
  struct TFrame {
    const char* Name;
    std::u32string Before, After;
    bool Rtl;
  } const Frames[] = {{"between Hebrew letters", U"\u05D0", U"\u05D1", false},
                      {"between Latin letters", U"a", U"b", true},
                      {"after a number", U"1 ", U"", true}};
  std::vector<char32_t> Assigned;
  for (char32_t C = 0; C < 0x110000; ++C)
    if (u_isdefined(static_cast<UChar32>(C)) && u_charDirection(static_cast<UChar32>(C)) != U_BLOCK_SEPARATOR)
      Assigned.push_back(C);
  EXPECT_GT(Assigned.size(), 280000u);
  constexpr std::size_t CasesALine = 4096;
  for (const TFrame& F : Frames) {
    std::size_t Differing = 0;
    char32_t FirstDiffering = 0;
    for (std::size_t First = 0; First < Assigned.size(); First += CasesALine) {
      std::u32string Line;
      const std::size_t End = std::min(Assigned.size(), First + CasesALine);
      for (std::size_t K = First; K < End; ++K) Line += F.Before + Assigned[K] + F.After + U'\u2029';
      const std::vector<Byte> Ours = Levels(Line, F.Rtl), Icu = IcuLevels(Line, F.Rtl);
      ASSERT_EQ(Ours.size(), Line.size());
      const std::size_t CaseLength = F.Before.size() + F.After.size() + 2;
      for (std::size_t K = First; K < End; ++K) {
        const std::size_t At = (K - First) * CaseLength;
        bool Same = true;
        for (std::size_t I = At; I < At + CaseLength; ++I)
          Same = Same && (Ours[I] == Icu[I] || TakenOut(Line[I]));
        if (!Same && Differing++ == 0) FirstDiffering = Assigned[K];
      }
    }
    EXPECT_EQ(Differing, 0u) << F.Name << ", the first: U+" << std::hex
                             << static_cast<unsigned>(FirstDiffering);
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
  std::vector<Byte> L;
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
  std::vector<Byte> L(Line.size());
  TSteps Steps;
  const auto Hear = [](void* Data, std::size_t Done) {
    auto& S = *static_cast<TSteps*>(Data);
    S.Most = std::max(S.Most, Done);
    S.All += Done;
    return true;
  };
  TBidiResolver Resolver;
  Resolver.Type(Line.data(), Line.size(), 0, Line.size());
  EXPECT_TRUE(Resolver.Resolve(Line.data(), Line.size(), Rtl, L.data(), Hear, &Steps));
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

// The shapes that once ended the program inside a library are levelled: explicit characters nested
// past the deepest level (the shortest that crashed it, and longer), and one embedding over a long
// line of bracket pairs, whose pairing that library recursed through once a pair. A few of their levels as
// the algorithm gives them: an overflowing push is ignored, a pair takes the embedding's
// direction.
TEST(BidiLevels, LinesThatEndedTheLibraryAreLevelled) {
  const std::u32string Unit = U"\u2068\u200F\u202B\u2066\u2067\u232A\u202Ea\u06DD\u202C";
  for (const std::size_t Length : {std::size_t{220}, std::size_t{500}, std::size_t{140000}}) {
    const std::vector<Byte> L = Levels(Repeated(Unit, Length), false);
    ASSERT_EQ(L.size(), Repeated(Unit, Length).size());
    EXPECT_LE(*std::max_element(L.begin(), L.end()), 126) << Length;
  }
  const std::u32string Pairs = U"\u202B" + Repeated(U"(\u05D0)", 3000000);
  const std::vector<Byte> L = Levels(Pairs, false);
  ASSERT_EQ(L.size(), Pairs.size());
  // Under the embedding at level 1, Hebrew and the brackets around it are right to left.
  EXPECT_EQ(L[1], 1);
  EXPECT_EQ(L[2], 1);
  EXPECT_EQ(L[L.size() - 1], 1);
  EXPECT_EQ(std::count(L.begin() + 1, L.end(), 1), static_cast<std::ptrdiff_t>(Pairs.size() - 1));
}

// The levels hold two bytes a character beyond the line, whatever it holds: isolates closed one
// after another, or of alternating directions, or never closed, explicit characters nested past
// the deepest level, bracket pairs under an embedding and brackets nested in mixed text, read
// either way. No list grows with the line's runs, sequences or pairs: what the levels hold at
// most, a character, is under 8 bytes (a quarter of a megabyte of lists kept aside).
TEST(BidiLevels, TheLevelsHoldAFewBytesACharacterWhateverTheLineHolds) {
  constexpr std::size_t Long = 1 << 20;
  const struct {
    const char* Name;
    std::u32string Line;
  } Cases[] = {
      {"isolates closed", Repeated(U"\u2068\u05D0b\u2069", Long)},
      {"alternating isolates", Repeated(U"\u2067\u05D0\u2069\u2066a\u2069", Long)},
      {"isolates never closed", Repeated(U"\u2068\u05D0b ", Long)},
      {"nested past the deepest level",
       Repeated(U"\u2068\u200F\u202B\u2066\u2067\u232A\u202Ea\u06DD\u202C", Long)},
      {"pairs under an embedding", U"\u202B" + Repeated(U"(\u05D0)", Long)},
      {"nested brackets", Repeated(U"\u05D0 (b [\u05D1 {c 12} d] \u05D2) e, ", Long)},
  };
  for (const auto& C : Cases)
    for (const bool Rtl : {false, true}) {
      SCOPED_TRACE(std::string(C.Name) + (Rtl ? ", right to left" : ""));
      std::vector<Byte> L;
      L.reserve(C.Line.size());
      const TChildPeak Child = RunInChildMeasuringPeak(
          [&] { return LineBidiLevels(C.Line.data(), C.Line.size(), Rtl, L) && L.size() == C.Line.size(); });
      ASSERT_TRUE(Child.Finished);
      EXPECT_EQ(Child.Result, 1);
      EXPECT_LE(Child.PeakGrowthKB * 1024, static_cast<std::int64_t>(8 * C.Line.size() + (256 << 10)));
    }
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
  std::vector<Byte> L;
  EXPECT_FALSE(LineBidiLevels(Line.data(), Line.size(), false, L));
  EXPECT_LT(GTextWork[TTextPhase::Levelled] - Levelled, static_cast<Int64>(Line.size()) / 4);
  EXPECT_LE(Listener.WorkSeen, 2 * PaintListenWork);
}

}  // namespace
}  // namespace bidi_levels
