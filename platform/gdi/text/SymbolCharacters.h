#pragma once
// The Unicode characters that symbol faces' characters stand for. Text in Symbol, Wingdings,
// Wingdings 2, Wingdings 3 or Webdings is written as the face's bytes 0x20..0xFF or as its
// private-use characters U+F020..U+F0FF (its byte 0xXY as U+F0XY), as LibreOffice and the platform
// write it; a face that stands in for one of them draws the equivalents instead.
#include <string_view>

// Whether Family (in any case) is one of the symbol faces.
bool IsSymbolFace(std::u16string_view Family);

// Whether C is a code of a symbol face: a byte 0x20..0xFF or U+F020..U+F0FF.
bool IsSymbolCode(char32_t C);

// The character that code C of a Family face stands for. 0 when the family is no symbol face, C is
// no code of it, or the face leaves the code empty.
char32_t SymbolFontEquivalent(std::u16string_view Family, char32_t C);
