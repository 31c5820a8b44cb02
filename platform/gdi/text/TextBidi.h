#pragma once
// Right-to-left reading order for one line of text (DrawText's DT_RTLREADING): the line's base
// direction is right to left, so runs of left-to-right letters keep their own order but stand
// in reverse order, and neutral characters at the line's ends (trailing dots, a leading
// bracket) belong to the right-to-left base: "Open..." shows as "...Open". The implicit
// levels of the bidirectional algorithm are resolved for letters, digits, separators and
// neutrals; explicit embedding marks are not interpreted. Surrogate pairs stay whole.
#include <string>
#include <string_view>

// The line as shown from left to right. Prefix, when not npos, is the index of a character in
// Line and becomes the index of that character in the result.
std::u16string RightToLeftVisualLine(std::u16string_view Line, std::size_t& Prefix);
