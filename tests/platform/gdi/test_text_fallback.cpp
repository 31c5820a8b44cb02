// Characters a face lacks: drawn from a face that has them, chosen by the text's character set
// (or, for UTF-16 text, the character's script); a symbol face's private-use characters as the
// symbols they stand for. Each metafile line is compared with the same line drawn directly in
// the face that holds its characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TextLines.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace text_fallback {
namespace {

using namespace text_lines;

struct TFallbackCase {
  const char* Name;
  std::vector<Byte> File;
  // The faces of the line's script that have its characters: fontconfig's order among faces
  // of one language that the configuration does not rank (the Korean ones) decides.
  std::vector<std::u16string> HoldingFaces;
  std::u16string Text;  // the line as characters
};

TEST(TextFallback, CharactersANamedFaceLacksComeFromAFaceOfTheTextsScript) {
  const TFallbackCase Cases[] = {
      {"Shift-JIS under Arial",
       EightBitLineWmf("Arial", SHIFTJIS_CHARSET, "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC"),
       {u"IPAGothic"},
       u"\u65E5\u672C\u8A9E\u306E"},
      {"GBK under DejaVu Sans",
       EightBitLineWmf("DejaVu Sans", GB2312_CHARSET, "\xD6\xD0\xCE\xC4\xD7\xD6"),
       {u"WenQuanYi Zen Hei"},
       u"\u4E2D\u6587\u5B57"},
      {"UTF-16 Japanese under DejaVu Sans",
       Utf16LineEmf(u"DejaVu Sans", u"\u65E5\u672C\u8A9E\u306E\u6587\u5B57"),
       {u"IPAGothic"},
       u"\u65E5\u672C\u8A9E\u306E\u6587\u5B57"},
      {"UTF-16 Korean under Arial",
       Utf16LineEmf(u"Arial", u"\uD55C\uAD6D\uC5B4"),
       {u"UnDotum", u"UnDinaru", u"UnBatang", u"UnGraphic", u"UnGungseo", u"UnPilgi"},
       u"\uD55C\uAD6D\uC5B4"},
  };
  for (const TFallbackCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Integer Ink = 0;
    const std::vector<Integer> Line = Played(Case.File, &Ink);
    EXPECT_GT(Ink, 40);
    EXPECT_TRUE(std::any_of(Case.HoldingFaces.begin(), Case.HoldingFaces.end(),
                            [&](const std::u16string& Face) { return Line == Drawn(Face, Case.Text); }));
  }
}

// A character no code page or face of the line has shows as the replacement character, drawn
// from a face that has it.
TEST(TextFallback, AReplacementCharacterIsVisible) {
  Integer Ink = 0;
  const std::vector<Integer> Line = Played(Utf16LineEmf(u"Arial", u"a\uFFFDb"), &Ink);
  EXPECT_TRUE(Line == Drawn(u"Arial", u"a\uFFFDb"));
  Integer Letters = 0;
  Played(Utf16LineEmf(u"Arial", u"a b"), &Letters);
  EXPECT_GT(Ink, Letters + 20);
}

// Wingdings' and Symbol's private-use characters, written so for a face this system lacks, draw
// the symbols they stand for: the same line as the Unicode characters drawn in a face that has
// them.
TEST(TextFallback, ASymbolFacesPrivateUseCharactersDrawTheirSymbols) {
  struct TCase {
    const char* Name;
    std::vector<Byte> File;
    std::u16string Text;  // the symbols as Unicode characters
  };
  const TCase Cases[] = {
      {"Wingdings, UTF-16", Utf16LineEmf(u"Wingdings", u"\uF0FC\uF0FB"), u"\u2714\u2718"},
      {"Wingdings, Big5 user-defined bytes", EightBitLineWmf("Wingdings", CHINESEBIG5_CHARSET, "\x84\xCF"),
       u"\u2714"},
      {"Symbol, UTF-16", Utf16LineEmf(u"Symbol", u"\uF061\uF062\uF044"), u"\u03B1\u03B2\u0394"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Integer Ink = 0;
    const std::vector<Integer> Line = Played(Case.File, &Ink);
    EXPECT_GT(Ink, 20);
    EXPECT_TRUE(Line == Drawn(u"DejaVu Sans", Case.Text));
  }
}

}  // namespace
}  // namespace text_fallback
