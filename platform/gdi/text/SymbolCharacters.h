#pragma once
// The Unicode characters that symbol faces' characters stand for. Text in Symbol or Wingdings is
// written as the face's private-use characters U+F020..U+F0FF (its byte 0xXY as U+F0XY), as
// LibreOffice and the platform write it; a face that lacks those private-use glyphs draws the
// equivalent from a face that has it.
#include <string_view>

// The character that C of a Family face (Symbol or Wingdings, in any case) stands for: C is
// U+F020..U+F0FF or the face's byte 0x20..0xFF itself. 0 when the family is none of these, or the
// symbol has no Unicode character.
char32_t SymbolFontEquivalent(std::string_view Family, char32_t C);
