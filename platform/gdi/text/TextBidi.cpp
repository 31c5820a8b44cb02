#include "platform/gdi/text/TextBidi.h"

#include <fribidi.h>

#include <vector>

namespace {

// The line's characters, surrogate pairs joined, and the UTF-16 unit each starts at.
void Decode(std::u16string_view Line, std::vector<FriBidiChar>& Chars, std::vector<std::size_t>& Starts) {
  for (std::size_t I = 0; I < Line.size(); ++I) {
    Starts.push_back(I);
    const char16_t U = Line[I];
    if (U >= 0xD800 && U < 0xDC00 && I + 1 < Line.size() && Line[I + 1] >= 0xDC00 && Line[I + 1] < 0xE000) {
      Chars.push_back(0x10000 + ((FriBidiChar{U} - 0xD800) << 10) + (Line[I + 1] - 0xDC00));
      ++I;
    } else {
      Chars.push_back(U);
    }
  }
}

void Append(std::u16string& Out, FriBidiChar C) {
  if (C < 0x10000) {
    Out += static_cast<char16_t>(C);
  } else {
    Out += static_cast<char16_t>(0xD800 + ((C - 0x10000) >> 10));
    Out += static_cast<char16_t>(0xDC00 + ((C - 0x10000) & 0x3FF));
  }
}

}  // namespace

std::u16string RightToLeftVisualLine(std::u16string_view Line, std::size_t& Prefix) {
  std::vector<FriBidiChar> Chars;
  std::vector<std::size_t> Starts;
  Decode(Line, Chars, Starts);
  const auto N = static_cast<FriBidiStrIndex>(Chars.size());
  std::vector<FriBidiCharType> Types(Chars.size());
  std::vector<FriBidiBracketType> Brackets(Chars.size());
  std::vector<FriBidiLevel> Levels(Chars.size());
  std::vector<FriBidiArabicProp> Joining(Chars.size());
  std::vector<FriBidiStrIndex> Map(Chars.size());
  fribidi_get_bidi_types(Chars.data(), N, Types.data());
  fribidi_get_bracket_types(Chars.data(), N, Types.data(), Brackets.data());
  FriBidiParType Base = FRIBIDI_PAR_RTL;
  if (N == 0 || !fribidi_get_par_embedding_levels_ex(Types.data(), Brackets.data(), N, &Base, Levels.data()))
    return std::u16string(Line);
  fribidi_get_joining_types(Chars.data(), N, Joining.data());
  fribidi_join_arabic(Types.data(), N, Levels.data(), Joining.data());
  const FriBidiFlags Flags = FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC;
  fribidi_shape(Flags, Levels.data(), N, Joining.data(), Chars.data());
  for (FriBidiStrIndex I = 0; I < N; ++I) Map[static_cast<std::size_t>(I)] = I;
  if (!fribidi_reorder_line(Flags, Types.data(), N, 0, Base, Levels.data(), Chars.data(), Map.data()))
    return std::u16string(Line);

  std::u16string Visual;
  Visual.reserve(Line.size());
  std::size_t NewPrefix = std::u16string::npos;
  for (std::size_t V = 0; V < Chars.size(); ++V) {
    const std::size_t Logical = static_cast<std::size_t>(Map[V]);
    if (Starts[Logical] == Prefix) NewPrefix = Visual.size();
    Append(Visual, Chars[V]);
  }
  Prefix = NewPrefix;
  return Visual;
}
