// Characters a face lacks: drawn from a face that has them, chosen by the text's character set
// (or, for UTF-16 text, the character's script); a symbol face's private-use characters as the
// symbols they stand for. Each metafile line is compared with the same line drawn directly in
// the face that holds its characters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TextLines.h"
#include "WriterFiles.h"
#include "tests/support/MissingFonts.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace text_fallback {
namespace {

using namespace text_lines;
using namespace writer_files;

struct TFallbackCase {
  const char* Name;
  std::vector<Byte> File;
  // The faces of the line's script that have its characters: fontconfig's order among faces
  // of one language that the configuration does not rank (the Korean ones) decides.
  std::vector<std::u16string> HoldingFaces;
  std::u16string Text;  // the line as characters
};

TEST(TextFallback, CharactersANamedFaceLacksComeFromAFaceOfTheTextsScript) {
  REQUIRE_FONTS("IPAGothic", "WenQuanYi Zen Hei", "UnDotum");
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

// Han characters take the language of the text's character set where it is a Han language's;
// under another (UTF-16 text under an ANSI font) the user's language where it is one, else
// Japanese's: the first face in that language's order that has them.
TEST(TextFallback, HanCharactersTakeTheCharacterSetsLanguageThenTheUsers) {
  REQUIRE_FONTS("IPAGothic", "WenQuanYi Zen Hei");
  const std::vector<std::u16string> Chinese{u"WenQuanYi Zen Hei"}, Japanese{u"IPAGothic"};
  struct TCase {
    const char* Locale;
    std::vector<Byte> File;
    const std::vector<std::u16string>& HoldingFaces;
  };
  // A face name of this test alone (DejaVu Sans through the substitution table): its faces, and
  // what they found for each character, are made under the locale of the case.
  const std::u16string Han = u"\u4E2D\u6587\u5B57";
  const TCase Cases[] = {
      {"zh_CN.UTF-8", Utf16LineEmf(u"Verdana", Han), Chinese},
      {"zh_TW.UTF-8", Utf16LineEmf(u"Verdana", Han), Chinese},
      {"ja_JP.UTF-8", Utf16LineEmf(u"Verdana", Han), Japanese},
      {"de_DE.UTF-8", Utf16LineEmf(u"Verdana", Han), Japanese},
      {"C", Utf16LineEmf(u"Verdana", Han), Japanese},
      {"zh_CN.UTF-8", EightBitLineWmf("Verdana", SHIFTJIS_CHARSET, "\x92\x86\x95\xB6\x8E\x9A"), Japanese},
      {"ja_JP.UTF-8", EightBitLineWmf("Verdana", GB2312_CHARSET, "\xD6\xD0\xCE\xC4\xD7\xD6"), Chinese},
  };
  const char* const Saved = std::getenv("LC_ALL");
  const std::string Kept = Saved ? Saved : "";
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Locale);
    setenv("LC_ALL", Case.Locale, 1);
    Integer Ink = 0;
    const std::vector<Integer> Line = Played(Case.File, &Ink);
    EXPECT_GT(Ink, 40);
    EXPECT_TRUE(std::any_of(Case.HoldingFaces.begin(), Case.HoldingFaces.end(),
                            [&](const std::u16string& Face) { return Line == Drawn(Face, Han); }));
    EXPECT_FALSE(Case.HoldingFaces != Japanese && Line == Drawn(u"IPAGothic", Han));
  }
  if (Saved)
    setenv("LC_ALL", Kept.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

// A character no code page or face of the line has shows as the replacement character, drawn
// from a face that has it (the Liberation faces lack it): the line is its letters in Arial and
// the replacement character in DejaVu Sans.
TEST(TextFallback, AReplacementCharacterIsVisible) {
  const std::vector<Integer> Line = Played(Utf16LineEmf(u"Arial", u"a\uFFFDb", {20, 24, 20}));
  const std::vector<Integer> Letters = DrawnOneByOne(u"Arial", {{u'a', 4}, {u'b', 48}});
  const std::vector<Integer> Mark = DrawnOneByOne(u"DejaVu Sans", {{u'\uFFFD', 24}});
  std::vector<Integer> Both(Letters.size());
  for (std::size_t I = 0; I < Both.size(); ++I) Both[I] = std::min(Letters[I], Mark[I]);  // grey ink on white
  EXPECT_TRUE(Line == Both);
  EXPECT_FALSE(Line == Letters);
}

// Wingdings' and Symbol's private-use characters, written so for a face this system lacks, draw
// the symbols they stand for: the same line as the Unicode characters drawn in a face that has
// them.
TEST(TextFallback, ASymbolFacesPrivateUseCharactersDrawTheirSymbols) {
  struct TCase {
    const char* Name;
    std::vector<Byte> File;
    std::u16string Text;                   // the symbols as Unicode characters
    std::u16string Face = u"DejaVu Sans";  // a face that holds them
  };
  const TCase Cases[] = {
      {"Wingdings, UTF-16", Utf16LineEmf(u"Wingdings", u"\uF0FC\uF0FB"), u"\u2714\u2718"},
      {"Wingdings, Big5 user-defined bytes", EightBitLineWmf("Wingdings", CHINESEBIG5_CHARSET, "\x84\xCF"),
       u"\u2714"},
      // Symbol has a face among the tests' fonts, which holds its codes at their bytes.
      {"Symbol, UTF-16", Utf16LineEmf(u"Symbol", u"\uF061\uF062\uF044"), u"abD", u"Standard Symbols PS"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Integer Ink = 0;
    const std::vector<Integer> Line = Played(Case.File, &Ink);
    EXPECT_GT(Ink, 20);
    EXPECT_TRUE(Line == Drawn(Case.Face, Case.Text));
  }
}

// A private-use character under a face that lacks it is that face's missing glyph, as a
// character no face has is: another face's private glyph for it is another symbol altogether.
TEST(TextFallback, APrivateUseCharacterNeverComesFromAnotherFace) {
  Integer Ink = 0;
  const std::vector<Integer> Line = Played(Utf16LineEmf(u"DejaVu Sans", u"\uF041\uF042\uE000"), &Ink);
  EXPECT_GT(Ink, 20);
  EXPECT_TRUE(Line == Drawn(u"DejaVu Sans", u"\u0378\u0378\u0378"));
}

// Real writers name faces that lack their CJK text: gnuplot "Arial" or "DejaVu Sans" for its
// labels, LibreOffice "DejaVu Sans" for the Asian runs of its Draw pages, Impress slides and
// charts. Each text draws the glyphs of a face that has its characters: the same ones the file
// shows with that face named instead, placed alike (the named face's own metrics set the text's
// height, so the two are compared by their ink).
TEST(TextFallback, RealWritersCjkTextDrawsInAFaceThatHasIt) {
  REQUIRE_FONTS("IPAGothic", "WenQuanYi Zen Hei");
  struct TCase {
    const char* Name;
    const char16_t* Face;  // the face the file names for its CJK text
    Integer Side, Lines;   // the picture's size in pixels: a plot, or a page at 96 dpi
  };
  const TCase Cases[] = {
      {"gnuplot-ja-utf8.emf", u"Arial", 400, 120},
      {"gnuplot-ja-sjis.emf", u"Arial", 400, 120},
      {"gnuplot-zh-utf8.emf", u"DejaVu Sans", 400, 120},
      {"libreoffice-ja.emf", u"DejaVu Sans", 718, 1047},
      {"libreoffice-zh.emf", u"DejaVu Sans", 718, 1047},
      {"libreoffice-slide.emf", u"DejaVu Sans", 1058, 595},
      {"libreoffice-chart.emf", u"DejaVu Sans", 718, 1047},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::vector<Byte> File = Fixture(Case.Name);
    ASSERT_FALSE(File.empty());
    const std::vector<std::string> Text = InkOf(File, Case.Side, Case.Lines);
    EXPECT_GT(Text.size(), 15u);
    EXPECT_TRUE(Text == InkOf(WithFace(File, Case.Face, u"IPAGothic"), Case.Side, Case.Lines));
  }
}

// LibreOffice writes a symbol face's characters as private-use characters in an EMF, and as Big5
// user-defined pairs under a Big5 font in a WMF: Wingdings and Symbol runs on a Draw page, and
// Wingdings and Symbol bullets on an Impress slide. Both forms draw the symbols the characters
// stand for: the ink of the file with those symbols written in its place.
TEST(TextFallback, RealWritersSymbolCharactersDrawAsTheirSymbols) {
  const std::vector<std::pair<char16_t, char16_t>> Symbols{
      // Wingdings, and its bullet; Symbol, and its bullet (Symbol's face among the tests' fonts
      // holds its codes at their bytes).
      {u'\uF0FC', u'\u2714'}, {u'\uF0FB', u'\u2718'}, {u'\uF04A', u'\u263A'}, {u'\uF0D8', u'\u27A2'},
      {u'\uF061', u'a'},      {u'\uF062', u'b'},      {u'\uF0A5', u'\u00A5'}, {u'\uF0B7', u'\u00B7'},
  };
  struct TCase {
    const char* Emf;
    const char* Wmf;  // the same page as a WMF; the slide's WMF scales its text apart
    Integer Side, Lines;
  };
  const TCase Cases[] = {
      {"libreoffice-symbols.emf", "libreoffice-symbols.wmf", 718, 1047},
      {"libreoffice-slide.emf", nullptr, 1058, 595},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Emf);
    const std::vector<Byte> Emf = Fixture(Case.Emf);
    ASSERT_FALSE(Emf.empty());
    const std::vector<std::string> Shown = InkOf(WithCharacters(Emf, Symbols), Case.Side, Case.Lines);
    EXPECT_GT(Shown.size(), 15u);
    EXPECT_TRUE(InkOf(Emf, Case.Side, Case.Lines) == Shown);
    if (Case.Wmf) {
      EXPECT_TRUE(InkOf(Fixture(Case.Wmf), Case.Side, Case.Lines) == Shown);
    }
  }
}

// Writes lines of characters their faces lack as inputs of the metafile fuzz harness (run with
// --gtest_also_run_disabled_tests), with the real writers' files.
TEST(TextFallback, DISABLED_WriteFuzzSeeds) {
  WriteMetafileSeed("text_shiftjis.wmf",
                    EightBitLineWmf("Arial", SHIFTJIS_CHARSET, "\x93\xFA\x96\x7B\x85\x40"));
  WriteMetafileSeed("text_big5_symbols.wmf",
                    EightBitLineWmf("Wingdings", CHINESEBIG5_CHARSET, "\x84\xCF\x84"));
  WriteMetafileSeed("text_symbols.emf", Utf16LineEmf(u"Wingdings", u"\uF0FC\uF0FB\uFFFD\uD55C"));
  for (const char* Name : {"gnuplot-ja-utf8.emf", "libreoffice-ja.emf", "libreoffice-rtl.wmf",
                           "libreoffice-symbols.wmf", "libreoffice-slide.emf"})
    WriteMetafileSeed(Name, Fixture(Name));
}

}  // namespace
}  // namespace text_fallback
