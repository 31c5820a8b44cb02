#include "platform/gdi/text/CharProperties.h"

#include <unicode/ucpmap.h>
#include <unicode/uset.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/text/BidiResolver.h"

namespace {

using C = TBidiResolver;

Byte ClassFromIcu(Integer D) {
  switch (static_cast<UCharDirection>(D)) {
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

// One property's values over the code space, from ICU's ranges of equal value: an enumerated
// property's map, or a binary property's set (its ranges in order). A property ICU cannot give
// reads as its default, 0.
class TPropertyRanges {
 public:
  explicit TPropertyRanges(UProperty Property) {
    UErrorCode Status = U_ZERO_ERROR;
    if (Property >= UCHAR_BINARY_START && Property < UCHAR_BINARY_LIMIT) {
      FSet = u_getBinaryPropertySet(Property, &Status);
      FItems = U_SUCCESS(Status) && FSet ? uset_getRangeCount(FSet) : 0;
      LoadItem();
    } else {
      FMap = u_getIntPropertyMap(Property, &Status);
    }
    if (U_FAILURE(Status)) FMap = nullptr, FSet = nullptr, FItems = 0;
  }
  // The value at At, Last cut to the last code point from At that has it. At never goes back.
  Integer At(char32_t At, char32_t& Last) {
    if (FMap) {
      // ICU's range from At runs to its end however far: each is asked once.
      if (!FHaveRange || At > FRangeEnd) {
        uint32_t Got = 0;
        const UChar32 End =
            ucpmap_getRange(FMap, static_cast<UChar32>(At), UCPMAP_RANGE_NORMAL, 0, nullptr, nullptr, &Got);
        FRangeValue = static_cast<Integer>(Got);
        FRangeEnd = End >= static_cast<UChar32>(At) ? static_cast<char32_t>(End) : CodeSpace - 1;
        FHaveRange = true;
      }
      Last = std::min(Last, FRangeEnd);
      return FRangeValue;
    }
    while (FItem < FItems && FEnd < At) ++FItem, LoadItem();
    if (FItem >= FItems) return 0;
    if (FStart <= At) {
      Last = std::min(Last, FEnd);
      return 1;
    }
    Last = std::min<char32_t>(Last, FStart - 1);
    return 0;
  }

 private:
  static constexpr char32_t CodeSpace = CharPropertiesInternals::CodeSpace;

  void LoadItem() {
    if (FItem >= FItems) return;
    UChar32 Start = 0, End = 0;
    UErrorCode Status = U_ZERO_ERROR;
    uset_getItem(FSet, FItem, &Start, &End, nullptr, 0, &Status);
    FStart = static_cast<char32_t>(Start), FEnd = static_cast<char32_t>(End);
  }

  const UCPMap* FMap = nullptr;
  const USet* FSet = nullptr;
  int32_t FItem = 0, FItems = 0;
  char32_t FStart = 0, FEnd = 0;  // the set's range FItem
  bool FHaveRange = false;        // the map's range last asked for: to FRangeEnd, of FRangeValue
  char32_t FRangeEnd = 0;
  Integer FRangeValue = 0;
};

// Every property the table holds, walked through the code space a stretch of equal properties at
// a time.
class TAllProperties {
 public:
  // The properties of At and of every code point after it up to Last.
  TCharProperties At(char32_t At, char32_t& Last) {
    Last = CharPropertiesInternals::CodeSpace - 1;
    TCharProperties P{};
    P.BidiType = ClassFromIcu(FClasses.At(At, Last));
    // Paired brackets are other neutrals.
    const Integer Bracket = FBrackets.At(At, Last);
    if (Bracket != U_BPT_NONE && P.BidiType == C::ON)
      P.BidiType |= Bracket == U_BPT_OPEN ? C::OpeningBracket : C::ClosingBracket;
    P.CombiningClass = static_cast<Byte>(FCombining.At(At, Last));
    P.Cluster = static_cast<Byte>(FBreaks.At(At, Last));
    P.Joining = static_cast<Byte>(FJoining.At(At, Last));
    if (FIgnorable.At(At, Last)) P.Cluster |= TCharProperties::DefaultIgnorableBit;
    if (FModifiers.At(At, Last)) P.Cluster |= TCharProperties::EmojiModifierBit;
    if (FSelectors.At(At, Last)) P.Cluster |= TCharProperties::VariationSelectorBit;
    return P;
  }

 private:
  TPropertyRanges FClasses{UCHAR_BIDI_CLASS}, FBrackets{UCHAR_BIDI_PAIRED_BRACKET_TYPE},
      FCombining{UCHAR_CANONICAL_COMBINING_CLASS}, FBreaks{UCHAR_GRAPHEME_CLUSTER_BREAK},
      FJoining{UCHAR_JOINING_TYPE}, FIgnorable{UCHAR_DEFAULT_IGNORABLE_CODE_POINT},
      FModifiers{UCHAR_EMOJI_MODIFIER}, FSelectors{UCHAR_VARIATION_SELECTOR};
};

}  // namespace

const TCharProperties CharPropertiesInternals::Outside{C::ON, 0, U_GCB_OTHER, U_JT_NON_JOINING};

const CharPropertiesInternals::TTable& CharPropertiesInternals::Table() {
  static const TTable Built = [] {
    static std::vector<TCharProperties> Entries;
    TTable T{};
    TAllProperties Properties;
    // Blocks alike are kept once.
    std::unordered_map<std::string, std::uint16_t> Seen;
    const auto Keep = [&](const TCharProperties(&Block)[BlockSize]) {
      const std::string Key(reinterpret_cast<const char*>(Block), sizeof Block);
      const auto [It, New] = Seen.emplace(Key, static_cast<std::uint16_t>(Seen.size()));
      if (New) Entries.insert(Entries.end(), Block, Block + BlockSize);
      return It->second;
    };
    // A stretch of equal properties at a time: most of the code space is in stretches of many
    // blocks (the planes' unassigned and private use stretches, the ideographs).
    TCharProperties Block[BlockSize];
    for (char32_t First = 0; First < CodeSpace;) {
      char32_t Last = 0;
      TCharProperties P = Properties.At(First, Last);
      if (Last - First + 1 >= BlockSize) {
        std::fill(std::begin(Block), std::end(Block), P);
        const std::uint16_t Index = Keep(Block);
        for (const char32_t Whole = (Last - First + 1) / BlockSize * BlockSize + First; First < Whole;
             First += BlockSize)
          T.Blocks[First >> BlockShift] = Index;
        continue;
      }
      const char32_t End = First + BlockSize;
      for (char32_t At = First;;) {
        std::fill(Block + (At - First), Block + (std::min<char32_t>(Last + 1, End) - First), P);
        At = Last + 1;
        if (At >= End) break;
        P = Properties.At(At, Last);
      }
      T.Blocks[First >> BlockShift] = Keep(Block);
      First = End;
    }
    T.Entries = Entries.data();
    return T;
  }();
  return Built;
}
