#include "platform/gdi/text/BidiLevels.h"

#include <algorithm>

#include "platform/gdi/text/BidiCuts.h"
#include "platform/gdi/text/TextScratch.h"

namespace {

// What a character of a long line costs, in units of about a pixel painted, measured on a busy
// machine: its type and bracket looked up, with the first touch of the lists' pages, about 10 ns;
// its level worked out, 150 to 200 ns.
constexpr Int64 TypedCharCost = 8;
constexpr Int64 LevelledCharCost = 128;

// FriBidi pairs a line's isolates with each other at a cost that grows with the square of their
// number: 40,000 of them in a row took 2.9 s of a quiet core, about 1.8 ns each pair, charged as
// a little over twice that.
constexpr Int64 IsolatePairCost = 3;

}  // namespace

bool LineBidiLevels(const char32_t* Chars, std::size_t Count, bool RtlReading,
                    std::vector<FriBidiLevel>& Levels, std::size_t PieceChars) {
  static_assert(sizeof(FriBidiChar) == sizeof(char32_t));
  const auto* U = reinterpret_cast<const FriBidiChar*>(Chars);
  thread_local TTextScratch<std::vector<FriBidiCharType>> Types, PieceTypes;
  thread_local TTextScratch<std::vector<FriBidiBracketType>> Brackets, PieceBrackets;
  thread_local TTextScratch<std::vector<FriBidiLevel>> PieceLevels;
  thread_local TTextScratch<TBidiCuts> Cuts;
  thread_local TBidiContext Before, After;
  const TScratchCall Call(Types, Brackets, PieceTypes, PieceBrackets, PieceLevels, Cuts);
  // Had at once, written as the pieces go: their pages are touched by the piece that fills them.
  Types.clear();
  Brackets.clear();
  Levels.clear();
  Types.reserve(Count);
  Brackets.reserve(Count);
  Levels.reserve(Count);
  Cuts.Start(Types.data(), Brackets.data(), Count, RtlReading);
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
  const auto PieceCost = LevelledCharCost * static_cast<Int64>(PieceChars);
  Cuts.Choose(PieceCost, LevelledCharCost, IsolatePairCost);
  Levels.resize(Count);
  for (std::size_t P = 0; P < Cuts.Pieces(); ++P) {
    const std::size_t From = Cuts.Start(P), To = P + 1 < Cuts.Pieces() ? Cuts.Start(P + 1) : Count;
    // What a piece's isolates cost is charged before FriBidi pairs them: a piece that cannot be
    // cut and would take longer than the budget has left, or than a load may go unheard, ends
    // the playback instead.
    const Int64 Isolates = Cuts.Isolates(P);
    const Int64 Pairing = IsolatePairCost * Isolates * Isolates;
    if (!ChargeUnheardTextWork(Pairing, Pairing + LevelledCharCost * static_cast<Int64>(To - From)))
      return false;
    // A piece's cost grows with its length: where one is long, the clock is looked at before it
    // too (its work is counted once it is done).
    if (To - From > 2 * PieceChars) {
      NotePaintWork(LevelledCharCost * static_cast<Int64>(To - From));
      if (PaintBudgetSpent()) return false;
    }
    Cuts.Context(P, Before, After);
    PieceTypes.assign(Before.Types.begin(), Before.Types.end());
    PieceTypes.insert(PieceTypes.end(), Types.begin() + static_cast<std::ptrdiff_t>(From),
                      Types.begin() + static_cast<std::ptrdiff_t>(To));
    PieceTypes.insert(PieceTypes.end(), After.Types.begin(), After.Types.end());
    PieceBrackets.assign(Before.Brackets.begin(), Before.Brackets.end());
    PieceBrackets.insert(PieceBrackets.end(), Brackets.begin() + static_cast<std::ptrdiff_t>(From),
                         Brackets.begin() + static_cast<std::ptrdiff_t>(To));
    PieceBrackets.insert(PieceBrackets.end(), After.Brackets.begin(), After.Brackets.end());
    PieceLevels.resize(PieceTypes.size());
    FriBidiParType Base = RtlReading ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    const auto Levelled = fribidi_get_par_embedding_levels_ex(PieceTypes.data(), PieceBrackets.data(),
                                                              static_cast<FriBidiStrIndex>(PieceTypes.size()),
                                                              &Base, PieceLevels.data());
    const auto Start = Levels.begin() + static_cast<std::ptrdiff_t>(From);
    if (Levelled)
      std::copy_n(PieceLevels.begin() + static_cast<std::ptrdiff_t>(Before.Types.size()), To - From, Start);
    else
      std::fill_n(Start, To - From, RtlReading ? 1 : 0);
    if (!NoteTextWork(TTextPhase::Levelled, To - From, LevelledCharCost)) return false;
  }
  return true;
}
