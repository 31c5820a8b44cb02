#include "platform/gdi/text/CharProperties.h"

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

// One property's ranges of equal value over the code space, from ICU's sets: a binary property's
// set; an enumerated property's sets of each value but its default where its values are few, and
// where they are many (the combining classes) the set of its default, each code point outside it
// asked for. (ICU makes a property's map by compacting a whole trie, which costs several times as
// much.) A property ICU cannot give reads as its default, 0.
class TPropertyRanges {
 public:
  explicit TPropertyRanges(UProperty Property) {
    UErrorCode Status = U_ZERO_ERROR;
    if (Property >= UCHAR_BINARY_START && Property < UCHAR_BINARY_LIMIT) {
      const USet* Set = u_getBinaryPropertySet(Property, &Status);
      if (U_SUCCESS(Status) && Set) Add(Set, 1);
    } else if (const Integer Most = u_getIntPropertyMaxValue(Property); Most < FewValues) {
      USet* Set = uset_openEmpty();
      for (Integer Value = 1; Value <= Most && U_SUCCESS(Status); ++Value) {
        uset_applyIntPropertyValue(Set, Property, Value, &Status);
        if (U_SUCCESS(Status)) Add(Set, Value);
      }
      uset_close(Set);
      std::sort(FRanges.begin(), FRanges.end(),
                [](const TRange& A, const TRange& B) { return A.First < B.First; });
    } else {
      USet* Set = uset_openEmpty();
      uset_applyIntPropertyValue(Set, Property, 0, &Status);
      uset_complement(Set);
      if (U_SUCCESS(Status)) AddEach(Set, Property);
      uset_close(Set);
    }
    if (U_FAILURE(Status)) FRanges.clear();
  }
  // The value at At, Last cut to the last code point from At that has it. At never goes back.
  Integer At(char32_t At, char32_t& Last) {
    while (FNext < FRanges.size() && FRanges[FNext].Last < At) ++FNext;
    if (FNext == FRanges.size()) return 0;
    const TRange& Range = FRanges[FNext];
    if (Range.First <= At) {
      Last = std::min(Last, Range.Last);
      return Range.Value;
    }
    Last = std::min<char32_t>(Last, Range.First - 1);
    return 0;
  }

 private:
  static constexpr Integer FewValues = 32;

  struct TRange {
    char32_t First, Last;
    Integer Value;
  };

  // The set's ranges, of Value.
  void Add(const USet* Set, Integer Value) {
    Each(Set, [&](UChar32 First, UChar32 Last) {
      FRanges.push_back({static_cast<char32_t>(First), static_cast<char32_t>(Last), Value});
    });
  }
  // The set's code points, each of its value of Property, alike neighbours in one range.
  void AddEach(const USet* Set, UProperty Property) {
    Each(Set, [&](UChar32 First, UChar32 Last) {
      for (UChar32 Char = First; Char <= Last; ++Char) {
        const Integer Value = u_getIntPropertyValue(Char, Property);
        if (Char > First && FRanges.back().Value == Value)
          FRanges.back().Last = static_cast<char32_t>(Char);
        else
          FRanges.push_back({static_cast<char32_t>(Char), static_cast<char32_t>(Char), Value});
      }
    });
  }
  template <class F>
  static void Each(const USet* Set, F&& Fn) {
    const int32_t Count = uset_getRangeCount(Set);
    for (int32_t Item = 0; Item < Count; ++Item) {
      UChar32 First = 0, Last = 0;
      UErrorCode Status = U_ZERO_ERROR;
      uset_getItem(Set, Item, &First, &Last, nullptr, 0, &Status);
      if (U_SUCCESS(Status)) Fn(First, Last);
    }
  }

  std::vector<TRange> FRanges;  // in order, apart from one another
  std::size_t FNext = 0;        // the first that may hold the code point asked for next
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
