// Symbol and Wingdings text stands for Unicode characters, which a face without the symbol faces'
// private-use glyphs draws instead.
#include <gtest/gtest.h>

#include "platform/gdi/text/SymbolCharacters.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace symbol_characters {
namespace {

TEST(SymbolCharacters, SymbolFacesCharactersStandForUnicodeCharacters) {
  const struct {
    const char* Family;
    char32_t C;
    char32_t Expected;
  } Cases[] = {
      {"Symbol", 0xF020, 0x0020},
      {"Symbol", 0xF044, 0x0394},
      {"Symbol", 0xF061, 0x03B1},
      {"Symbol", 0xF07E, 0x223C},
      {"Symbol", 0xF0A0, 0x20AC},
      {"Symbol", 0xF0AE, 0x2192},
      {"Symbol", 0xF0B0, 0x00B0},
      {"Symbol", 0xF0E6, 0x239B},
      {"Symbol", 0xF0FE, 0x23AD},
      {"Wingdings", 0xF021, 0x1F589},
      {"Wingdings", 0xF04A, 0x263A},
      {"Wingdings", 0xF06C, 0x25CF},
      {"Wingdings", 0xF076, 0x2756},
      {"Wingdings", 0xF080, 0x24EA},
      {"Wingdings", 0xF0A7, 0x25AA},
      {"Wingdings", 0xF0D8, 0x27A2},
      {"Wingdings", 0xF0FB, 0x2718},
      {"Wingdings", 0xF0FC, 0x2714},
      // The family in any case; the face's bytes as well as its private-use characters.
      {"WINGDINGS", 0xFC, 0x2714},
      {"symbol", 0x61, 0x03B1},
      // Symbols Unicode has no character for.
      {"Symbol", 0xF0F0, 0},
      {"Symbol", 0xF080, 0},
      {"Wingdings", 0xF0FF, 0},
      // Characters outside the faces' range.
      {"Symbol", 0xF01F, 0},
      {"Symbol", 0x1F, 0},
      {"Symbol", 0xF100, 0},
      {"Symbol", 0x03B1, 0},
      // Other families, those whose names begin the same among them.
      {"Arial", 0xF0FC, 0},
      {"Webdings", 0xF061, 0},
      {"Wingdings 2", 0xF0FC, 0},
      {"", 0xF061, 0},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(SymbolFontEquivalent(Case.Family, Case.C), Case.Expected)
        << Case.Family << " U+" << std::hex << static_cast<uint32_t>(Case.C);
}

}  // namespace
}  // namespace symbol_characters
