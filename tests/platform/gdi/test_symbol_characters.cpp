// Symbol, Wingdings, Wingdings 2, Wingdings 3 and Webdings text stands for Unicode characters,
// which a face standing in for those faces draws instead, its bytes as well as its private-use
// characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TextLines.h"
#include "platform/gdi/text/SymbolCharacters.h"
#include "platform/system/Strings.h"
#include "tests/support/MissingFonts.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace symbol_characters {
namespace {

using namespace text_lines;

const std::u16string SymbolFaces[] = {u"Symbol", u"Wingdings", u"Wingdings 2", u"Wingdings 3", u"Webdings"};

TEST(SymbolCharacters, SymbolFacesCharactersStandForUnicodeCharacters) {
  const struct {
    const char16_t* Family;
    char32_t C;
    char32_t Expected;
  } Cases[] = {
      {u"Symbol", 0xF020, 0x0020},
      {u"Symbol", 0xF044, 0x0394},
      {u"Symbol", 0xF060, 0x203E},
      {u"Symbol", 0xF061, 0x03B1},
      {u"Symbol", 0xF07E, 0x223C},
      {u"Symbol", 0xF0A0, 0x20AC},
      {u"Symbol", 0xF0AE, 0x2192},
      {u"Symbol", 0xF0B0, 0x00B0},
      {u"Symbol", 0xF0E6, 0x239B},
      {u"Symbol", 0xF0FE, 0x23AD},
      {u"Wingdings", 0xF021, 0x1F589},
      {u"Wingdings", 0xF04A, 0x263A},
      {u"Wingdings", 0xF06C, 0x25CF},
      {u"Wingdings", 0xF076, 0x2756},
      {u"Wingdings", 0xF080, 0x24EA},
      {u"Wingdings", 0xF0A7, 0x25AA},
      {u"Wingdings", 0xF0D8, 0x27A2},
      {u"Wingdings", 0xF0FB, 0x2718},
      {u"Wingdings", 0xF0FC, 0x2714},
      // LibreOffice's check-box bullets, a telephone, the first and last of each face's codes.
      {u"Wingdings 2", 0xF021, 0x1F58A},
      {u"Wingdings 2", 0xF027, 0x1F57E},
      {u"Wingdings 2", 0xF052, 0x2611},
      {u"Wingdings 2", 0xF054, 0x2612},
      {u"Wingdings 2", 0xF098, 0x26AB},
      {u"Wingdings 2", 0xF0F9, 0x2042},
      {u"Wingdings 3", 0xF021, 0x2B60},
      {u"Wingdings 3", 0xF070, 0x25B2},
      {u"Wingdings 3", 0xF0EF, 0x1F897},
      {u"Webdings", 0xF021, 0x1F577},
      {u"Webdings", 0xF061, 0x2714},
      {u"Webdings", 0xF0FF, 0x1F54A},
      // The family in any case; the face's bytes as well as its private-use characters.
      {u"WINGDINGS", 0xFC, 0x2714},
      {u"symbol", 0x61, 0x03B1},
      {u"webdings", 0x80, 0x1F6B9},
      // Codes the faces leave empty.
      {u"Symbol", 0xF0F0, 0},
      {u"Symbol", 0xF080, 0},
      {u"Wingdings", 0xF0FF, 0},
      {u"Wingdings 2", 0xF0FA, 0},
      {u"Wingdings 3", 0xF0F0, 0},
      {u"Webdings", 0xF07F, 0},
      // Characters outside the faces' range.
      {u"Symbol", 0xF01F, 0},
      {u"Symbol", 0x1F, 0},
      {u"Symbol", 0xF100, 0},
      {u"Symbol", 0x03B1, 0},
      // Other families, those whose names begin the same among them.
      {u"Arial", 0xF0FC, 0},
      {u"Wingdings 4", 0xF0FC, 0},
      {u"Symbols", 0xF061, 0},
      {u"", 0xF061, 0},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(SymbolFontEquivalent(Case.Family, Case.C), Case.Expected)
        << Utf16ToUtf8(Case.Family) << " U+" << std::hex << static_cast<uint32_t>(Case.C);
}

// One character drawn in Face, on a picture of its own.
std::vector<Integer> DrawnChar(const std::u16string& Face, char32_t C) {
  std::u16string Text;
  if (C >= 0x10000)
    Text = {static_cast<char16_t>(0xD800 + ((C - 0x10000) >> 10)),
            static_cast<char16_t>(0xDC00 + (C & 0x3FF))};
  else
    Text = {static_cast<char16_t>(C)};
  return Drawn(Face, Text);
}

// Every code of each face that stands for a character draws it from a face that holds it: the
// codes that draw as the missing glyph (or draw nothing) are those the face leaves empty, at most
// 10 of Wingdings' 223. Symbol has a face of its own among the tests' fonts, which may draw a
// code the table leaves empty; the others have stand-ins only.
TEST(SymbolCharacters, EveryCodeOfTheSymbolFacesDrawsFromAFaceThatHoldsIt) {
  REQUIRE_FONTS("Symbola");
  for (const std::u16string& Face : SymbolFaces) {
    SCOPED_TRACE(Utf16ToUtf8(Face));
    const std::vector<Integer> Blank = Drawn(Face, u"");
    const std::vector<Integer> Box = DrawnChar(u"DejaVu Sans", 0xF0FF);
    std::vector<char32_t> Boxed, Empty;
    for (char32_t C = 0xF021; C <= 0xF0FF; ++C) {
      const std::vector<Integer> Picture = DrawnChar(Face, C);
      if (Picture == Box || Picture == Blank) Boxed.push_back(C);
      if (SymbolFontEquivalent(Face, C) == 0) Empty.push_back(C);
    }
    if (Face == u"Symbol") {
      EXPECT_TRUE(std::includes(Empty.begin(), Empty.end(), Boxed.begin(), Boxed.end()));
    } else {
      EXPECT_EQ(Boxed, Empty);
    }
    if (Face == u"Wingdings") {
      EXPECT_LE(Boxed.size(), 10u);
    }
  }
}

// A face standing in for a symbol face draws the face's bytes, as 8-bit text of the symbol
// character set or as UTF-16 below U+0100, as its private-use characters: "J K L" in Wingdings
// are faces, not letters, and 0x80..0x9F are symbols too, not controls. A face that is no symbol
// face keeps its letters.
TEST(SymbolCharacters, BytesUnderASymbolFaceDrawAsItsPrivateUseCharacters) {
  const struct {
    const char* Name;
    std::u16string Face;
    std::string Bytes;
    std::u16string PrivateUse;
  } Cases[] = {
      {"smiling, neutral and frowning faces", u"Wingdings", "J K L", u"\uF04A\uF020\uF04B\uF020\uF04C"},
      {"circled one, check mark", u"Wingdings", "\x81\xFC", u"\uF081\uF0FC"},
      {"alpha, beta, gamma", u"Symbol", "abg", u"\uF061\uF062\uF067"},
      {"check boxes", u"Wingdings 2", "RT", u"\uF052\uF054"},
      {"arrows", u"Wingdings 3", "!\"", u"\uF021\uF022"},
      {"spider, web", u"Webdings", "!\"", u"\uF021\uF022"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    std::u16string Wide;
    for (char B : Case.Bytes) Wide += static_cast<char16_t>(static_cast<unsigned char>(B));
    Integer Ink = 0;
    const std::vector<Integer> Symbols = Played(Utf16LineEmf(Case.Face, Case.PrivateUse), &Ink);
    EXPECT_GT(Ink, 20);
    EXPECT_TRUE(Played(Utf16LineEmf(Case.Face, Wide)) == Symbols);
    EXPECT_TRUE(Played(EightBitLineWmf(Utf16ToUtf8(Case.Face), SYMBOL_CHARSET, Case.Bytes)) == Symbols);
    EXPECT_FALSE(Played(Utf16LineEmf(u"DejaVu Sans", Wide)) == Symbols);
  }
}

// Symbol's face among the tests' fonts holds Symbol's codes at their bytes under Unicode's name,
// where U+00D7 is its dot operator and U+00AE its right arrow: the codes that stand for Latin-1
// characters (the multiplication and division signs, the serif and sans registered and copyright
// signs, the not sign) draw the face's own glyphs of those codes, as bytes and as private-use
// characters, in a shaped line too, not the face's glyphs of the characters they stand for.
TEST(SymbolCharacters, SymbolsCodesForLatin1CharactersDrawThoseCharacters) {
  const std::u16string Own = u"Standard Symbols PS";
  for (const char16_t Code : {0xB4, 0xB8, 0xD2, 0xD3, 0xD8, 0xE2, 0xE3}) {
    SCOPED_TRACE(static_cast<int>(Code));
    const std::vector<Integer> Expected = Drawn(Own, {Code});
    const char16_t PrivateUse = 0xF000 | Code;
    EXPECT_FALSE(Expected == Drawn(Own, {static_cast<char16_t>(SymbolFontEquivalent(u"Symbol", Code))}));
    EXPECT_TRUE(Drawn(u"Symbol", {Code}) == Expected);
    EXPECT_TRUE(Drawn(u"Symbol", {PrivateUse}) == Expected);
    EXPECT_TRUE(Drawn(u"Symbol", {PrivateUse, u' ', u'\u05D0'}) == Drawn(Own, {Code, u' ', u'\u05D0'}));
  }
}

// A line that is shaped (here for its Hebrew letter) shapes a symbol face's code as the character
// it stands for, in the face that holds it: the same picture as the code alone would give.
TEST(SymbolCharacters, AShapedLineDrawsASymbolFacesCodesAsTheirCharacters) {
  const std::vector<Integer> Bytes = Drawn(u"Wingdings", u"J \u05D0");
  EXPECT_TRUE(Drawn(u"Wingdings", u"\uF04A \u05D0") == Bytes);
  EXPECT_FALSE(Drawn(u"DejaVu Sans", u"J \u05D0") == Bytes);
}

}  // namespace
}  // namespace symbol_characters
