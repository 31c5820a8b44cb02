#include "platform/gdi/text/TextBidi.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Bidirectional character types, reduced to those that order a line without embeddings.
enum class TBidiType : std::uint8_t {
  L,   // left-to-right letter
  R,   // right-to-left letter
  EN,  // digit
  ES,  // plus and minus between digits
  ET,  // currency, degree and percent signs next to digits
  CS,  // separators inside numbers
  N,   // white space and other neutrals
};

TBidiType BidiTypeOf(char32_t C) {
  if ((C >= u'0' && C <= u'9') || (C >= 0x0660 && C <= 0x0669) || (C >= 0x06F0 && C <= 0x06F9))
    return TBidiType::EN;
  if (C == u'+' || C == u'-') return TBidiType::ES;
  if (C == u'#' || C == u'$' || C == u'%' || (C >= 0xA2 && C <= 0xA5) || C == 0xB0 || C == 0xB1 ||
      (C >= 0x2030 && C <= 0x2034) || (C >= 0x20A0 && C <= 0x20CF))
    return TBidiType::ET;
  if (C == u',' || C == u'.' || C == u'/' || C == u':' || C == 0xA0) return TBidiType::CS;
  if ((C >= 0x0590 && C <= 0x08FF) || (C >= 0xFB1D && C <= 0xFDFF) || (C >= 0xFE70 && C <= 0xFEFF) ||
      (C >= 0x10800 && C <= 0x10FFF) || (C >= 0x1E800 && C <= 0x1EFFF))
    return TBidiType::R;
  if (C < 0x80) return (C | 0x20) >= u'a' && (C | 0x20) <= u'z' ? TBidiType::L : TBidiType::N;
  if (C <= 0xBF || C == 0xD7 || C == 0xF7 || (C >= 0x2000 && C <= 0x2BFF) || (C >= 0x3000 && C <= 0x303F))
    return TBidiType::N;
  return TBidiType::L;
}

// The glyph a paired bracket shows in a right-to-left run.
char16_t MirroredBracket(char16_t C) {
  static constexpr std::u16string_view Pairs = u"()[]{}<>\u00AB\u00BB\u2039\u203A";
  const std::size_t I = Pairs.find(C);
  if (I == std::u16string_view::npos) return C;
  return Pairs[I ^ 1];
}

// One character: where it starts in the line, how many code units it takes, and its type.
struct TBidiChar {
  std::size_t Start = 0;
  std::size_t Size = 1;
  TBidiType Type = TBidiType::N;
};

std::vector<TBidiChar> SplitBidiChars(std::u16string_view Line) {
  std::vector<TBidiChar> Chars;
  for (std::size_t I = 0; I < Line.size();) {
    char32_t C = Line[I];
    std::size_t Size = 1;
    if (C >= 0xD800 && C <= 0xDBFF && I + 1 < Line.size() && Line[I + 1] >= 0xDC00 && Line[I + 1] <= 0xDFFF) {
      C = 0x10000 + ((C - 0xD800) << 10) + (Line[I + 1] - 0xDC00);
      Size = 2;
    }
    Chars.push_back({I, Size, BidiTypeOf(C)});
    I += Size;
  }
  return Chars;
}

// Weak types: separators and terminators join the numbers they touch, the rest turn neutral;
// digits after a left-to-right letter read left to right. The line starts in right to left.
void ResolveWeakTypes(std::vector<TBidiChar>& Chars) {
  const std::size_t N = Chars.size();
  auto Is = [&](std::size_t I, TBidiType T) { return I < N && Chars[I].Type == T; };
  for (std::size_t I = 1; I + 1 < N; ++I)
    if ((Is(I, TBidiType::ES) || Is(I, TBidiType::CS)) && Is(I - 1, TBidiType::EN) &&
        Is(I + 1, TBidiType::EN))
      Chars[I].Type = TBidiType::EN;
  for (std::size_t I = 0; I < N;) {
    std::size_t End = I;
    while (Is(End, TBidiType::ET)) ++End;
    if (End > I && ((I > 0 && Is(I - 1, TBidiType::EN)) || Is(End, TBidiType::EN)))
      for (std::size_t K = I; K < End; ++K) Chars[K].Type = TBidiType::EN;
    I = std::max(End, I + 1);
  }
  TBidiType Strong = TBidiType::R;
  for (TBidiChar& C : Chars) {
    if (C.Type == TBidiType::ES || C.Type == TBidiType::ET || C.Type == TBidiType::CS) C.Type = TBidiType::N;
    if (C.Type == TBidiType::L || C.Type == TBidiType::R) Strong = C.Type;
    if (C.Type == TBidiType::EN && Strong == TBidiType::L) C.Type = TBidiType::L;
  }
}

// Neutrals between two of the same direction take it (digits count as right to left), all
// others the right-to-left base; the line's ends count as right to left.
void ResolveNeutralTypes(std::vector<TBidiChar>& Chars) {
  auto Direction = [](TBidiType T) { return T == TBidiType::L ? TBidiType::L : TBidiType::R; };
  const std::size_t N = Chars.size();
  for (std::size_t I = 0; I < N;) {
    if (Chars[I].Type != TBidiType::N) {
      ++I;
      continue;
    }
    std::size_t End = I;
    while (End < N && Chars[End].Type == TBidiType::N) ++End;
    const TBidiType Before = I > 0 ? Direction(Chars[I - 1].Type) : TBidiType::R;
    const TBidiType After = End < N ? Direction(Chars[End].Type) : TBidiType::R;
    const TBidiType Resolved = Before == After ? Before : TBidiType::R;
    for (std::size_t K = I; K < End; ++K) Chars[K].Type = Resolved;
    I = End;
  }
}

}  // namespace

std::u16string RightToLeftVisualLine(std::u16string_view Line, std::size_t& Prefix) {
  std::vector<TBidiChar> Chars = SplitBidiChars(Line);
  ResolveWeakTypes(Chars);
  ResolveNeutralTypes(Chars);
  // Levels: right to left 1, left to right and digits 2. The runs at level 2 are reversed
  // first, then the whole line, so they keep their own order inside a reversed line.
  auto Raised = [&](std::size_t I) { return Chars[I].Type != TBidiType::R; };
  for (std::size_t I = 0; I < Chars.size();) {
    std::size_t End = I;
    while (End < Chars.size() && Raised(End)) ++End;
    std::reverse(Chars.begin() + static_cast<std::ptrdiff_t>(I),
                 Chars.begin() + static_cast<std::ptrdiff_t>(End));
    I = std::max(End, I + 1);
  }
  std::reverse(Chars.begin(), Chars.end());

  std::u16string Visual;
  Visual.reserve(Line.size());
  std::size_t NewPrefix = std::u16string::npos;
  for (const TBidiChar& C : Chars) {
    if (Prefix != std::u16string::npos && Prefix >= C.Start && Prefix < C.Start + C.Size)
      NewPrefix = Visual.size() + (Prefix - C.Start);
    if (C.Size == 1 && C.Type == TBidiType::R)
      Visual += MirroredBracket(Line[C.Start]);
    else
      Visual += Line.substr(C.Start, C.Size);
  }
  Prefix = NewPrefix;
  return Visual;
}
