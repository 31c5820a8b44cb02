#include "platform/gdi/text/BidiLevels.h"

#include <algorithm>

#include "platform/gdi/text/TextScratch.h"

namespace {

// What a character of a long line costs, in units of about a pixel painted, measured on a busy
// machine: its type and bracket looked up, with the first touch of the lists' pages, about 10 ns;
// its level worked out, 150 to 200 ns.
constexpr Int64 TypedCharCost = 8;
constexpr Int64 LevelledCharCost = 128;

// An explicit embedding, override or isolate, or their end, acts on the rest of the line; so does a
// paragraph separator within it, after which FriBidi works the line out afresh.
bool CarriesOn(FriBidiCharType T) {
  return FRIBIDI_IS_EXPLICIT(T) || FRIBIDI_IS_ISOLATE(T) || T == FRIBIDI_TYPE_BS;
}

// A right-to-left letter or an Arabic digit: the characters that, with explicit ones, raise a
// level in a paragraph read left to right.
bool TurnsRightToLeft(FriBidiCharType T) {
  return T == FRIBIDI_TYPE_RTL || T == FRIBIDI_TYPE_AL || T == FRIBIDI_TYPE_AN;
}

bool IsStrong(FriBidiCharType T) {
  return T == FRIBIDI_TYPE_LTR || T == FRIBIDI_TYPE_RTL || T == FRIBIDI_TYPE_AL;
}

// The places a line without explicit embeddings, overrides, isolates or paragraph separators can be
// cut: the whole line is then one isolating run sequence at the paragraph's level, so that a piece's
// levels are the line's where it starts after a strong character and with a strong one (no number
// or neutral is resolved across the cut, and each piece starts and ends as the paragraph does) and
// no bracket pair can span it: no bracket opens before it, or none closes after it.
class TLineCuts {
 public:
  TLineCuts(const FriBidiCharType* Types, const FriBidiBracketType* Brackets, std::size_t Count)
      : FTypes(Types), FBrackets(Brackets), FCount(Count), FFirstOpen(Count) {}

  // Looks at the characters From to To, once their types and brackets are known.
  void Look(std::size_t From, std::size_t To) {
    for (std::size_t I = From; I < To; ++I) {
      FCarriesOn = FCarriesOn || CarriesOn(FTypes[I]);
      FRightToLeft = FRightToLeft || TurnsRightToLeft(FTypes[I]);
      if (FBrackets[I] == FRIBIDI_NO_BRACKET) continue;
      if (FRIBIDI_IS_BRACKET_OPEN(FBrackets[I]))
        FFirstOpen = std::min(FFirstOpen, I);
      else
        FLastClose = I + 1;
    }
  }

  // Whether a character of the line can be read right to left in a paragraph read left to right.
  bool RightToLeft() const { return FRightToLeft || FCarriesOn; }

  // The first cut at or after Want; the line's end where none is.
  std::size_t Next(std::size_t Want) const {
    if (FCarriesOn) return FCount;
    for (std::size_t At = std::max<std::size_t>(Want, 1); At < FCount; ++At) {
      if (At > FFirstOpen && At < FLastClose) At = FLastClose;
      if (At < FCount && IsStrong(FTypes[At - 1]) && IsStrong(FTypes[At])) return At;
    }
    return FCount;
  }

 private:
  const FriBidiCharType* FTypes;
  const FriBidiBracketType* FBrackets;
  std::size_t FCount;
  bool FCarriesOn = false;
  bool FRightToLeft = false;
  std::size_t FFirstOpen;      // the first opening bracket, or the line's end
  std::size_t FLastClose = 0;  // just past the last closing bracket, or the line's start
};

}  // namespace

bool LineBidiLevels(const char32_t* Chars, std::size_t Count, bool RtlReading,
                    std::vector<FriBidiLevel>& Levels, std::size_t PieceChars) {
  static_assert(sizeof(FriBidiChar) == sizeof(char32_t));
  const auto* U = reinterpret_cast<const FriBidiChar*>(Chars);
  thread_local TTextScratch<std::vector<FriBidiCharType>> Types;
  thread_local TTextScratch<std::vector<FriBidiBracketType>> Brackets;
  const TScratchCall Call(Types, Brackets);
  // Had at once, written as the pieces go: their pages are touched by the piece that fills them.
  Types.clear();
  Brackets.clear();
  Levels.clear();
  Types.reserve(Count);
  Brackets.reserve(Count);
  Levels.reserve(Count);
  TLineCuts Cuts(Types.data(), Brackets.data(), Count);
  const bool Typed =
      ForEachTextPiece(TTextPhase::Typed, Count, TypedCharCost, [&](std::size_t From, std::size_t To) {
        Types.resize(To);
        Brackets.resize(To);
        const auto N = static_cast<FriBidiStrIndex>(To - From);
        fribidi_get_bidi_types(U + From, N, Types.data() + From);
        fribidi_get_bracket_types(U + From, N, Types.data() + From, Brackets.data() + From);
        Cuts.Look(From, To);
      });
  if (!Typed) return false;
  // A paragraph read left to right without a character that turns it is at level 0 throughout:
  // every number and neutral resolves to its direction, brackets or not.
  if (!RtlReading && !Cuts.RightToLeft()) {
    Levels.assign(Count, 0);
    return true;
  }
  for (std::size_t From = 0; From < Count;) {
    const std::size_t To = Cuts.Next(From + PieceChars);
    const auto N = static_cast<FriBidiStrIndex>(To - From);
    // A piece's cost grows with its length: where one is long, the clock is looked at before it
    // too (its work is counted once it is done).
    if (To - From > 2 * PieceChars) {
      NotePaintWork(LevelledCharCost * N);
      if (PaintBudgetSpent()) return false;
    }
    Levels.resize(To);
    FriBidiParType Base = RtlReading ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    if (!fribidi_get_par_embedding_levels_ex(Types.data() + From, Brackets.data() + From, N, &Base,
                                             Levels.data() + From))
      std::fill(Levels.begin() + static_cast<std::ptrdiff_t>(From), Levels.end(), RtlReading ? 1 : 0);
    if (!NoteTextWork(TTextPhase::Levelled, To - From, LevelledCharCost)) return false;
    From = To;
  }
  return true;
}
