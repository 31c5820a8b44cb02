#include "platform/gdi/text/BidiTypes.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using C = TBidiResolver;

Byte ClassFromIcu(UCharDirection D) {
  switch (D) {
    case U_LEFT_TO_RIGHT:
      return C::L;
    case U_RIGHT_TO_LEFT:
      return C::R;
    case U_RIGHT_TO_LEFT_ARABIC:
      return C::AL;
    case U_EUROPEAN_NUMBER:
      return C::EN;
    case U_EUROPEAN_NUMBER_SEPARATOR:
      return C::ES;
    case U_EUROPEAN_NUMBER_TERMINATOR:
      return C::ET;
    case U_ARABIC_NUMBER:
      return C::AN;
    case U_COMMON_NUMBER_SEPARATOR:
      return C::CS;
    case U_DIR_NON_SPACING_MARK:
      return C::NSM;
    case U_BOUNDARY_NEUTRAL:
      return C::BN;
    case U_BLOCK_SEPARATOR:
      return C::B;
    case U_SEGMENT_SEPARATOR:
      return C::S;
    case U_WHITE_SPACE_NEUTRAL:
      return C::WS;
    case U_LEFT_TO_RIGHT_EMBEDDING:
      return C::LRE;
    case U_LEFT_TO_RIGHT_OVERRIDE:
      return C::LRO;
    case U_RIGHT_TO_LEFT_EMBEDDING:
      return C::RLE;
    case U_RIGHT_TO_LEFT_OVERRIDE:
      return C::RLO;
    case U_POP_DIRECTIONAL_FORMAT:
      return C::PDF;
    case U_LEFT_TO_RIGHT_ISOLATE:
      return C::LRI;
    case U_RIGHT_TO_LEFT_ISOLATE:
      return C::RLI;
    case U_FIRST_STRONG_ISOLATE:
      return C::FSI;
    case U_POP_DIRECTIONAL_ISOLATE:
      return C::PDI;
    default:
      return C::ON;
  }
}

// Each paired bracket's pairing key, worked out with the types: the ASCII ones by their place,
// the others (a hundred or so) in order of their characters.
constexpr char32_t AsciiEnd = 0x80;
char32_t AsciiKeys[AsciiEnd];
std::vector<std::pair<char32_t, char32_t>> OtherKeys;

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

// A bracket's OpeningBracket or ClosingBracket bit, its pairing key noted; 0 for another character.
Byte BracketOf(UChar32 Char) {
  const auto Paired = u_getIntPropertyValue(Char, UCHAR_BIDI_PAIRED_BRACKET_TYPE);
  if (Paired == U_BPT_NONE) return 0;
  const Byte Bit = Paired == U_BPT_OPEN ? C::OpeningBracket : C::ClosingBracket;
  const char32_t Key = CanonicalSingle(Bit == C::OpeningBracket ? u_getBidiPairedBracket(Char) : Char);
  if (static_cast<char32_t>(Char) < AsciiEnd)
    AsciiKeys[Char] = Key;
  else
    OtherKeys.emplace_back(static_cast<char32_t>(Char), Key);
  return Bit;
}

}  // namespace

const BidiTypesInternals::TTable& BidiTypesInternals::Table() {
  static const TTable Built = [] {
    using namespace BidiTypesInternals;
    static std::vector<Byte> Types;
    TTable T{};
    // Blocks alike are kept once: about a hundred of them, some thirty kilobytes in all.
    std::unordered_map<std::string, std::uint16_t> Seen;
    std::string Block(BlockSize, '\0');
    for (char32_t First = 0; First < CodeSpace; First += BlockSize) {
      for (char32_t K = 0; K < BlockSize; ++K) {
        const auto Char = static_cast<UChar32>(First + K);
        Block[K] = static_cast<char>(ClassFromIcu(u_charDirection(Char)));
        // Paired brackets are mirrored other neutrals: a few hundred characters to ask about.
        if (Block[K] == C::ON && u_isMirrored(Char)) Block[K] = static_cast<char>(C::ON | BracketOf(Char));
      }
      const auto [It, New] = Seen.emplace(Block, static_cast<std::uint16_t>(Seen.size()));
      if (New) Types.insert(Types.end(), Block.begin(), Block.end());
      T.Blocks[First >> BlockShift] = It->second;
    }
    T.Types = Types.data();
    return T;
  }();
  return Built;
}

char32_t BracketPairingKey(char32_t Char) {
  BidiTypesInternals::Table();
  if (Char < AsciiEnd) return AsciiKeys[Char];
  const auto It =
      std::lower_bound(OtherKeys.begin(), OtherKeys.end(), std::pair<char32_t, char32_t>(Char, 0));
  return It != OtherKeys.end() && It->first == Char ? It->second : Char;
}
