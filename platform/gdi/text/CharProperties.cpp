#include "platform/gdi/text/CharProperties.h"

#include <unicode/ucpmap.h>
#include <unicode/uset.h>

#include <algorithm>
#include <cstring>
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

// One property's values a block at a time, from ICU's ranges of equal value: an enumerated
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
  // Fn(First, Last, Value) over the ranges that cover [From, To), cut to it; calls in order of
  // From, each range after the last.
  template <class F>
  void Over(char32_t From, char32_t To, F&& Fn) {
    for (char32_t At = From; At < To;) {
      Integer Value = 0;
      char32_t Last = To - 1;
      if (FMap) {
        // ICU's range from At runs to its end however far: each is asked once.
        if (!FHaveRange || At > FRangeEnd) {
          uint32_t Got = 0;
          const UChar32 End =
              ucpmap_getRange(FMap, static_cast<UChar32>(At), UCPMAP_RANGE_NORMAL, 0, nullptr, nullptr, &Got);
          FRangeValue = static_cast<Integer>(Got);
          FRangeEnd = End >= 0 ? static_cast<char32_t>(End) : To - 1;
          FHaveRange = true;
        }
        Value = FRangeValue;
        Last = std::min(Last, FRangeEnd);
      } else {
        while (FItem < FItems && FEnd < At) ++FItem, LoadItem();
        if (FItem < FItems && FStart <= At) {
          Value = 1;
          Last = std::min(Last, FEnd);
        } else if (FItem < FItems) {
          Last = std::min<char32_t>(Last, FStart - 1);
        }
      }
      Fn(At, Last, Value);
      At = Last + 1;
    }
  }

 private:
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

}  // namespace

const TCharProperties CharPropertiesInternals::Outside{C::ON, 0, U_GCB_OTHER, U_JT_NON_JOINING};

const CharPropertiesInternals::TTable& CharPropertiesInternals::Table() {
  static const TTable Built = [] {
    static std::vector<TCharProperties> Entries;
    TTable T{};
    TPropertyRanges Classes(UCHAR_BIDI_CLASS), Brackets(UCHAR_BIDI_PAIRED_BRACKET_TYPE),
        Combining(UCHAR_CANONICAL_COMBINING_CLASS), Breaks(UCHAR_GRAPHEME_CLUSTER_BREAK),
        Joining(UCHAR_JOINING_TYPE), Ignorable(UCHAR_DEFAULT_IGNORABLE_CODE_POINT),
        Modifiers(UCHAR_EMOJI_MODIFIER), Selectors(UCHAR_VARIATION_SELECTOR);
    // Blocks alike are kept once.
    std::unordered_map<std::string, std::uint16_t> Seen;
    TCharProperties Block[BlockSize], Last[BlockSize];
    for (char32_t First = 0; First < CodeSpace; First += BlockSize) {
      const char32_t End = First + BlockSize;
      const auto Each = [&](TPropertyRanges& Ranges, auto&& Set) {
        Ranges.Over(First, End, [&](char32_t From, char32_t Last, Integer Value) {
          for (char32_t K = From; K <= Last; ++K) Set(Block[K - First], Value);
        });
      };
      std::memset(Block, 0, sizeof Block);
      Each(Classes, [](TCharProperties& P, Integer V) { P.BidiType = ClassFromIcu(V); });
      // Paired brackets are other neutrals.
      Each(Brackets, [](TCharProperties& P, Integer V) {
        if (V != U_BPT_NONE && P.BidiType == C::ON)
          P.BidiType |= V == U_BPT_OPEN ? C::OpeningBracket : C::ClosingBracket;
      });
      Each(Combining, [](TCharProperties& P, Integer V) { P.CombiningClass = static_cast<Byte>(V); });
      Each(Breaks, [](TCharProperties& P, Integer V) { P.Cluster = static_cast<Byte>(V); });
      Each(Joining, [](TCharProperties& P, Integer V) { P.Joining = static_cast<Byte>(V); });
      const auto Flag = [&](TPropertyRanges& Ranges, Byte Bit) {
        Each(Ranges, [Bit](TCharProperties& P, Integer V) {
          if (V) P.Cluster |= Bit;
        });
      };
      Flag(Ignorable, TCharProperties::DefaultIgnorableBit);
      Flag(Modifiers, TCharProperties::EmojiModifierBit);
      Flag(Selectors, TCharProperties::VariationSelectorBit);
      // Most blocks are the one before again (the planes' unassigned stretches): no need to look.
      if (First > 0 && std::memcmp(Block, Last, sizeof Block) == 0) {
        T.Blocks[First >> BlockShift] = T.Blocks[(First >> BlockShift) - 1];
        continue;
      }
      std::memcpy(Last, Block, sizeof Block);
      const std::string Key(reinterpret_cast<const char*>(Block), sizeof Block);
      const auto [It, New] = Seen.emplace(Key, static_cast<std::uint16_t>(Seen.size()));
      if (New) Entries.insert(Entries.end(), Block, Block + BlockSize);
      T.Blocks[First >> BlockShift] = It->second;
    }
    T.Entries = Entries.data();
    return T;
  }();
  return Built;
}
