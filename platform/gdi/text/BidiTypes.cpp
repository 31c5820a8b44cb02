#include "platform/gdi/text/BidiTypes.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/uset.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

char32_t CanonicalSingle(UChar32 Char) {
  UErrorCode Status = U_ZERO_ERROR;
  const UNormalizer2* Nfd = unorm2_getNFDInstance(&Status);
  UChar Text[8];
  const int32_t Length = U_SUCCESS(Status) ? unorm2_getRawDecomposition(Nfd, Char, Text, 8, &Status) : -1;
  if (U_FAILURE(Status) || Length <= 0) return static_cast<char32_t>(Char);
  UChar32 Single;
  int32_t At = 0;
  U16_NEXT(Text, At, Length, Single);
  return At == Length ? static_cast<char32_t>(Single) : static_cast<char32_t>(Char);
}

// Each paired bracket's pairing key, worked out at the first pairing: the ASCII ones by their
// place, the others (a hundred or so) in order of their characters.
constexpr char32_t AsciiEnd = 0x80;
struct TKeys {
  char32_t Ascii[AsciiEnd];
  std::vector<std::pair<char32_t, char32_t>> Others;
};
const TKeys& Keys() {
  static const TKeys Built = [] {
    TKeys K{};
    // ICU's set of the paired brackets, in order: walking the whole code space cost more than the
    // table of properties.
    UErrorCode Status = U_ZERO_ERROR;
    USet* Brackets = uset_openEmpty();
    uset_applyIntPropertyValue(Brackets, UCHAR_BIDI_PAIRED_BRACKET_TYPE, U_BPT_NONE, &Status);
    uset_complement(Brackets);
    const int32_t Ranges = U_SUCCESS(Status) ? uset_getRangeCount(Brackets) : 0;
    for (int32_t Range = 0; Range < Ranges; ++Range) {
      UChar32 First = 0, Last = -1;
      UErrorCode ItemStatus = U_ZERO_ERROR;
      uset_getItem(Brackets, Range, &First, &Last, nullptr, 0, &ItemStatus);
      for (UChar32 Icu = First; U_SUCCESS(ItemStatus) && Icu <= Last; ++Icu) {
        const auto Char = static_cast<char32_t>(Icu);
        const Byte Bits = BidiTypeOf(Char) & (TBidiResolver::OpeningBracket | TBidiResolver::ClosingBracket);
        if (!Bits) continue;
        const char32_t Key =
            CanonicalSingle(Bits == TBidiResolver::OpeningBracket ? u_getBidiPairedBracket(Icu) : Icu);
        if (Char < AsciiEnd)
          K.Ascii[Char] = Key;
        else
          K.Others.emplace_back(Char, Key);
      }
    }
    uset_close(Brackets);
    return K;
  }();
  return Built;
}

}  // namespace

char32_t BracketPairingKey(char32_t Char) {
  const TKeys& K = Keys();
  if (Char < AsciiEnd) return K.Ascii[Char];
  const auto It = std::lower_bound(K.Others.begin(), K.Others.end(), std::pair<char32_t, char32_t>(Char, 0));
  return It != K.Others.end() && It->first == Char ? It->second : Char;
}
