#pragma once
// Right-to-left reading order for one line of text (DrawText's DT_RTLREADING), by FriBidi's
// bidirectional algorithm with a right-to-left base: runs of left-to-right letters keep their own
// order but stand in reverse order, neutral characters at the line's ends (trailing dots, a
// leading bracket) belong to the right-to-left base, so "Open..." shows as "...Open"; brackets of
// right-to-left runs are mirrored and Arabic letters take their joined presentation forms.
#include <string>
#include <string_view>

// The line as shown from left to right. Prefix, when not npos, is the index of a character in
// Line and becomes the index of that character in the result.
std::u16string RightToLeftVisualLine(std::u16string_view Line, std::size_t& Prefix);
