// A cluster (a base with its marks, selectors and joined jamo) is drawn from one face that holds
// it whole, and conjoining jamo a face does not join draw as the syllables they make: each line
// draws as the same text does in the face that holds it whole, or as the precomposed syllables.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TextLines.h"
#include "platform/gdi/base/PaintBudget.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace text_clusters {
namespace {

using namespace text_lines;

// The line's face holds the base but not its mark, and the mark's own face may not hold the base:
// keycaps (the enclosing keycap only in Symbola), a Latin letter with a mark of the diacritics
// supplement and Cyrillic letters with marks Liberation Sans lacks.
TEST(TextClusters, AClusterWhoseBasesFaceLacksAMarkDrawsFromAFaceThatHoldsItWhole) {
  const struct {
    const char16_t* Face;
    std::u16string Text;
    const char16_t* Whole;  // the face that holds every character of the text
  } Cases[] = {
      {u"DejaVu Sans", u"1\uFE0F\u20E3", u"Symbola"},
      {u"DejaVu Sans", u"#\uFE0F\u20E3", u"Symbola"},
      {u"Arial", u"1\u20E3", u"Symbola"},
      {u"Arial", u"e\u1DC4", u"DejaVu Sans"},
      {u"Arial", u"\u0430\u0485", u"DejaVu Sans"},
      {u"DejaVu Sans", u"\u0430\uA66F", u"Symbola"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(static_cast<int>(Case.Text.back()));
    EXPECT_TRUE(Drawn(Case.Face, Case.Text) == Drawn(Case.Whole, Case.Text));
  }
}

// No face holds kana with a Cyrillic mark (only Symbola holds the mark, and no kana): the letter
// draws from its face and the mark from Symbola after it, not as the kana face's missing glyph.
TEST(TextClusters, AMarkNoFaceHoldsWithItsBaseDrawsFromAFaceThatHoldsIt) {
  const std::vector<Integer> Line = Drawn(u"IPAGothic", u"\u304B\uA66F");
  const std::vector<Integer> Letter = DrawnOneByOne(u"IPAGothic", {{u'\u304B', 4}});
  const std::vector<Integer> Mark =
      DrawnOneByOne(u"Symbola", {{u'\uA66F', 4 + AdvanceOf(u"IPAGothic", u'\u304B')}});
  std::vector<Integer> Both(Letter.size());
  for (std::size_t I = 0; I < Both.size(); ++I) Both[I] = std::min(Letter[I], Mark[I]);  // grey ink on white
  EXPECT_TRUE(Line == Both);
  EXPECT_FALSE(Line == Letter);
}

// Finding the face of a cluster is font work, charged as the rest is: a line of clusters that each
// need their face sought (each base with the keycap mark only Symbola holds) costs at least a
// font asked for each, beyond a line of as many of one cluster, sought once.
TEST(TextClusters, SeekingAClustersFaceIsCharged) {
  const TFaceCanvas C(u"DejaVu Sans");
  auto Measured = [&](const std::u16string& Text) {
    TPaintBudgetScope Scope(Int64{1} << 60);
    SIZE S{0, 0};
    GetTextExtentPoint32W(C.DC(), Text.c_str(), static_cast<Integer>(Text.size()), &S);
    return Scope.Used();
  };
  constexpr Integer Clusters = 200;
  std::u16string Distinct, Same;
  for (Integer I = 0; I < Clusters; ++I) {
    Distinct += {static_cast<char16_t>(0x100 + I), u'\u20E3'};
    Same += {u'\u0100', u'\u20E3'};
  }
  Measured(Same);  // the fallback lists sorted, the one cluster sought
  constexpr Int64 FontAskedCost = 64;
  EXPECT_GT(Measured(Distinct), Measured(Same) + Clusters * FontAskedCost);
}

// "Hangul" as conjoining jamo, and as syllables without their last consonant followed by it, in a
// face that holds the syllables but not every jamo and has no jamo features: the two syllables,
// drawn alone and measured as the writer's advances of their jamo give.
TEST(TextClusters, ConjoiningJamoDrawAsTheSyllablesTheFaceHolds) {
  const std::u16string Face = u"WenQuanYi Zen Hei";
  const std::u16string Syllables = u"\uD55C\uAE00";
  const std::u16string Jamo = u"\u1112\u1161\u11AB\u1100\u1173\u11AF";
  const std::u16string OpenAndTrailing = u"\uD558\u11AB\uADF8\u11AF";
  const std::vector<Integer> Expected = Drawn(Face, Syllables);
  EXPECT_TRUE(Drawn(Face, Jamo) == Expected);
  EXPECT_TRUE(Drawn(Face, OpenAndTrailing) == Expected);
  const std::vector<Integer> Written = Played(Utf16LineEmf(Face, Syllables, {30, 30}));
  EXPECT_TRUE(Played(Utf16LineEmf(Face, Jamo, {10, 10, 10, 10, 10, 10})) == Written);
  EXPECT_TRUE(Played(Utf16LineEmf(Face, OpenAndTrailing, {20, 10, 20, 10})) == Written);
}

// Writes lines of clusters drawn from another face and of jamo as inputs of the metafile fuzz
// harness (run with --gtest_also_run_disabled_tests).
TEST(TextClusters, DISABLED_WriteFuzzSeeds) {
  WriteMetafileSeed("text_keycaps.emf", Utf16LineEmf(u"Arial", u"1\uFE0F\u20E3 #\uFE0F\u20E3 e\u1DC4"));
  WriteMetafileSeed(
      "text_jamo.emf",
      Utf16LineEmf(u"WenQuanYi Zen Hei", u"\u1112\u1161\u11AB\uADF8\u11AF\u1100", {10, 10, 10, 20, 10, 10}));
  WriteMetafileSeed("text_kana_marks.emf", Utf16LineEmf(u"IPAGothic", u"\u304B\u3099\u30CF\u309A\u3099"));
}

}  // namespace
}  // namespace text_clusters
