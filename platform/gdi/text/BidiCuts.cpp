#include "platform/gdi/text/BidiCuts.h"

#include <algorithm>

namespace {

// FriBidi's deepest explicit level, and the depth of the bracket pairing's stack (BD16).
constexpr Byte DeepestLevel = 125;
constexpr std::size_t PairingDepth = 63;

// A character's flags.
constexpr Byte AtParagraphLevel = 1;  // in the isolating run sequence at the paragraph's level
constexpr Byte LeftDir = 2;           // resolves as a strong left-to-right one (numbers and pairs too)
constexpr Byte RightDir = 4;          // the same, right to left
constexpr Byte EndsIsolate = 8;       // closes an isolate
constexpr Byte NoTrailingSpace = 16;  // what follows it is no white space that ends the line
constexpr Byte NextLeft = 32;         // the first direction at or after it is left to right
constexpr Byte NextRight = 64;        // ... right to left
constexpr Byte Paired = 128;          // a bracket of one of the line's pairs
// What a pair holds, in FPairs before it is resolved.
constexpr Byte HoldsEmbedding = 1, HoldsOther = 2;

constexpr Byte DirOf(FriBidiCharType T) {
  return FRIBIDI_IS_RTL(T) ? 2 : 1;
}
constexpr Byte DirFlag(Byte Dir) {
  return Dir == 1 ? LeftDir : Dir == 2 ? RightDir : 0;
}
constexpr FriBidiCharType TypeOf(Byte Dir) {
  return Dir == 2 ? FRIBIDI_TYPE_RTL : FRIBIDI_TYPE_LTR;
}

bool IsStrong(FriBidiCharType T) {
  return T == FRIBIDI_TYPE_LTR || T == FRIBIDI_TYPE_RTL || T == FRIBIDI_TYPE_AL;
}
bool IsInitiator(FriBidiCharType T) {
  return T == FRIBIDI_TYPE_LRI || T == FRIBIDI_TYPE_RLI || T == FRIBIDI_TYPE_FSI;
}
// The characters rule X9 takes out, and those that trail a line as white space (rule L1).
bool IsRemoved(FriBidiCharType T) {
  return T == FRIBIDI_TYPE_BN || (FRIBIDI_IS_EXPLICIT(T) && !FRIBIDI_IS_ISOLATE(T));
}
bool MayTrail(FriBidiCharType T) {
  return T == FRIBIDI_TYPE_WS || FRIBIDI_IS_ISOLATE(T) || IsRemoved(T);
}

// The least level above Level of the parity Odd.
int Above(int Level, bool Odd) {
  return (Level + 1) % 2 == (Odd ? 1 : 0) ? Level + 1 : Level + 2;
}

}  // namespace

void TBidiCuts::Start(const FriBidiCharType* Types, const FriBidiBracketType* Brackets, std::size_t Count,
                      bool RtlReading) {
  FTypes = Types, FBrackets = Brackets, FCount = Count;
  FEmbedding = RtlReading ? 2 : 1;
  FRightToLeft = FExplicit = FEmbeds = FParagraphs = FUncertain = FBroken = false;
  FLevels.assign(1, RtlReading ? 1 : 0);
  FIsolate.assign(1, false);
  FValidIsolates = 0;
  FIsolateEnds = 0;
  FBeforeMarks = FLastType = 0;
  FOpen.clear();
  FFlags.clear();
  FPairs.clear();
  FPairStack.clear();
  FCuts.clear();
  FIsolates.clear();
}

void TBidiCuts::Look(std::size_t From, std::size_t To) {
  FFlags.resize(To, 0);
  for (std::size_t I = From; I < To; ++I) {
    const FriBidiCharType T = FTypes[I];
    FRightToLeft = FRightToLeft || T == FRIBIDI_TYPE_RTL || T == FRIBIDI_TYPE_AL || T == FRIBIDI_TYPE_AN;
    if (T == FRIBIDI_TYPE_PDI) ++FIsolateEnds;
    if (FUncertain || FParagraphs) {
      FExplicit = FExplicit || FRIBIDI_IS_EXPLICIT(T) || FRIBIDI_IS_ISOLATE(T);
      continue;
    }
    if (T == FRIBIDI_TYPE_BS) {
      FParagraphs = true;  // FriBidi works the rest out afresh: the line is not cut
    } else if (FRIBIDI_IS_ISOLATE(T) || FRIBIDI_IS_EXPLICIT(T)) {
      FExplicit = true;
      FEmbeds = FEmbeds || !FRIBIDI_IS_ISOLATE(T);
      if (T == FRIBIDI_TYPE_PDF) {
        if (FLevels.size() > 1 && !FIsolate.back()) FLevels.pop_back(), FIsolate.pop_back();
      } else if (T == FRIBIDI_TYPE_PDI) {
        if (FValidIsolates > 0) {
          while (!FIsolate.back()) FLevels.pop_back(), FIsolate.pop_back();
          FLevels.pop_back(), FIsolate.pop_back();
          --FValidIsolates;
          FFlags[I] |= EndsIsolate;
        }
        Character(I);
      } else {
        const bool Isolate = FRIBIDI_IS_ISOLATE(T);
        if (Isolate) Character(I);
        // An isolate whose direction its text decides is counted at its deeper level: past the
        // deepest level, the embeddings are not followed and the line is not cut.
        const int Level =
            T == FRIBIDI_TYPE_FSI ? FLevels.back() + 2 : Above(FLevels.back(), FRIBIDI_IS_RTL(T));
        if (Level > DeepestLevel) {
          FUncertain = true;
          continue;
        }
        FLevels.push_back(static_cast<Byte>(Level));
        FIsolate.push_back(Isolate);
        FValidIsolates += Isolate;
      }
    } else if (T != FRIBIDI_TYPE_BN) {
      Character(I);
    }
  }
}

void TBidiCuts::Character(std::size_t I) {
  if (FLevels.size() == 1)
    AtBase(I);
  else if (!FIsolate[1])
    FBroken = true;  // an embedding's run ends the paragraph level's sequence
}

void TBidiCuts::AtBase(std::size_t I) {
  if (FBroken) EndSequence(), FBroken = false, FBeforeMarks = FLastType = 0;
  FFlags[I] |= AtParagraphLevel;
  const FriBidiCharType T = FTypes[I];
  // FriBidi takes a bracket right after marks that follow a neutral (marks it reads as neutrals
  // too, rule W1) as part of their run, and pairs it with nothing.
  if (FBrackets[I] != FRIBIDI_NO_BRACKET &&
      !(FLastType == FRIBIDI_TYPE_NSM && FBeforeMarks == FRIBIDI_TYPE_ON))
    Bracket(I);
  if (T != FRIBIDI_TYPE_NSM) FBeforeMarks = T;
  FLastType = T;
}

void TBidiCuts::Bracket(std::size_t I) {
  const FriBidiBracketType B = FBrackets[I];
  if (FRIBIDI_IS_BRACKET_OPEN(B)) {
    // Past the stack's depth, a piece would pair what the line leaves: the line is not cut.
    if (FOpen.size() == PairingDepth) FUncertain = true;
    FOpen.push_back(I);
  } else {
    std::size_t K = FOpen.size();
    while (K > 0 && FRIBIDI_BRACKET_ID(FBrackets[FOpen[K - 1]]) != FRIBIDI_BRACKET_ID(B)) --K;
    if (K == 0) return;
    FFlags[FOpen[K - 1]] |= Paired;
    FFlags[I] |= Paired;
    FOpen.resize(K - 1);
  }
}

void TBidiCuts::EndSequence() {
  FOpen.clear();
}

// Rules W1 to W7 and N0 at the paragraph's level, as far as the cuts need them: the direction
// each character resolves to where it acts as a strong one (a number, a pair of brackets), and
// the first such direction after each place.
void TBidiCuts::Resolve() {
  const auto Real = [&](std::size_t I) { return (FFlags[I] & Paired) != 0; };
  // What each pair holds: a European number resolves by the strong letter before it (W2, W7).
  FriBidiCharType LastStrong = TypeOf(FEmbedding);
  for (std::size_t I = 0; I < FCount; ++I) {
    if (!(FFlags[I] & AtParagraphLevel)) continue;
    const FriBidiCharType T = FTypes[I];
    Byte Dir = 0;
    if (IsStrong(T))
      Dir = DirOf(T), LastStrong = T;
    else if (T == FRIBIDI_TYPE_EN)
      Dir = LastStrong == FRIBIDI_TYPE_LTR ? 1 : 2;
    else if (T == FRIBIDI_TYPE_AN)
      Dir = 2;
    FFlags[I] |= DirFlag(Dir);
    if (Dir && !FPairStack.empty())
      FPairs[FPairStack.back()] |= Dir == FEmbedding ? HoldsEmbedding : HoldsOther;
    if (!Real(I)) continue;
    if (FRIBIDI_IS_BRACKET_OPEN(FBrackets[I])) {
      FPairStack.push_back(FPairs.size());
      FPairs.push_back(0);
    } else {
      const Byte Held = FPairs[FPairStack.back()];
      FPairStack.pop_back();
      if (!FPairStack.empty()) FPairs[FPairStack.back()] |= Held;
    }
  }
  // Each pair resolved in the order they open, by what it holds and the direction before it (N0).
  const Byte Other = 3 - FEmbedding;
  Byte Last = FEmbedding;
  std::size_t Pair = 0;
  for (std::size_t I = 0; I < FCount; ++I) {
    if (Real(I)) {
      if (FRIBIDI_IS_BRACKET_OPEN(FBrackets[I])) {
        const Byte Held = FPairs[Pair];
        FPairs[Pair] = (Held & HoldsEmbedding) ? FEmbedding : Held ? (Last == Other ? Other : FEmbedding) : 0;
        FPairStack.push_back(Pair++);
      }
      const Byte Dir = FPairs[FPairStack.back()];
      if (!FRIBIDI_IS_BRACKET_OPEN(FBrackets[I])) FPairStack.pop_back();
      FFlags[I] |= DirFlag(Dir);
    }
    if (FFlags[I] & LeftDir) Last = 1;
    if (FFlags[I] & RightDir) Last = 2;
  }
  // The first direction at or after each place (the line's end: the paragraph's), and whether
  // white space there would end the line.
  Byte Next = DirFlag(FEmbedding) * (NextLeft / LeftDir);
  bool Ends = false;
  for (std::size_t I = FCount; I-- > 0;) {
    const Byte Dir = FFlags[I] & (LeftDir | RightDir);
    if (Dir) Next = static_cast<Byte>(Dir * (NextLeft / LeftDir));
    const FriBidiCharType T = FTypes[I];
    if (!MayTrail(T)) Ends = T != FRIBIDI_TYPE_SS && T != FRIBIDI_TYPE_BS;
    FFlags[I] |= static_cast<Byte>(Next | (Ends ? NoTrailingSpace : 0));
  }
}

void TBidiCuts::Choose(Int64 PieceCost, Int64 CharCost, Int64 IsolateCost) {
  // FriBidi's levels of a line with explicit marks hang on more than the rules say (white space
  // before an isolate's end on how the line ends): such a line is levelled whole.
  if (FUncertain || FParagraphs || FExplicit) {
    FIsolates.assign(1, FIsolateEnds);
    return;
  }
  EndSequence();
  if (!FEmbeds) Resolve();
  FPairStack.clear();
  FOpen.clear();
  std::size_t From = 0;
  Int64 Isolates = 0;
  FriBidiCharType LastStrong = 0;
  Byte Last = FEmbedding;
  for (std::size_t I = 0; I < FCount; ++I) {
    const Byte F = FFlags[I];
    const FriBidiCharType T = FTypes[I];
    const bool Open = !FPairStack.empty();
    if ((F & AtParagraphLevel) && I > From &&
        CharCost * static_cast<Int64>(I - From) + IsolateCost * Isolates * Isolates >= PieceCost) {
      const Byte Before = LastStrong ? DirOf(LastStrong) : FEmbedding;
      TCut Cut{I, TCutKind::Strong, LastStrong, Last, static_cast<Byte>(F & NextLeft ? 1 : 2), {}};
      bool Cuts = false;
      if (IsStrong(T) && (!FEmbeds || !Open)) {
        Cuts = true;
        for (const std::size_t P : FPairStack) Cut.Open.push_back({FPairs[P], FBrackets[FOpen[P]]});
      } else if (IsInitiator(T) && !FEmbeds && !Open && (F & NoTrailingSpace)) {
        // A number's direction after the last strong letter is given by an Arabic one, which
        // resolves no number after it; a left-to-right direction after a right-to-left letter
        // could only be given by a letter, which would.
        Cut.Kind = TCutKind::Isolate;
        Cuts = Last == Before || Last == 2;
      }
      if (Cuts) {
        FCuts.push_back(std::move(Cut));
        FIsolates.push_back(Isolates);
        From = I, Isolates = 0;
      }
    }
    Isolates += (F & EndsIsolate) ? 1 : 0;
    if (!(F & AtParagraphLevel)) continue;
    if (IsStrong(T)) LastStrong = T;
    if (F & LeftDir) Last = 1;
    if (F & RightDir) Last = 2;
    if (!(F & Paired)) continue;
    if (FRIBIDI_IS_BRACKET_OPEN(FBrackets[I]))
      FPairStack.push_back(FOpen.size()), FOpen.push_back(I);
    else
      FPairStack.pop_back();
  }
  FIsolates.push_back(Isolates);
}

void TBidiCuts::Context(std::size_t I, TBidiContext& Before, TBidiContext& After) const {
  const FriBidiCharType Embedding = TypeOf(FEmbedding), Other = TypeOf(3 - FEmbedding);
  Before.Clear();
  After.Clear();
  if (I > 0) {
    const TCut& Cut = FCuts[I - 1];
    if (Cut.Kind == TCutKind::Strong) {
      // Each pair open across the cut opened again, resolving as it does in the line: by a strong
      // letter of the paragraph's direction within it, or of the other one before it.
      for (const TOpenPair& Pair : Cut.Open) {
        if (Pair.Dir == 3 - FEmbedding) Before.Add(Other);
        Before.Add(FRIBIDI_TYPE_ON, Pair.Bracket);
        if (Pair.Dir != 3 - FEmbedding) Before.Add(Embedding);
      }
    } else {
      if (Cut.LastStrong) Before.Add(Cut.LastStrong);
      if (Cut.Before != (Cut.LastStrong ? DirOf(Cut.LastStrong) : FEmbedding)) Before.Add(FRIBIDI_TYPE_AN);
    }
  }
  if (I < FCuts.size()) {
    const TCut& Cut = FCuts[I];
    if (Cut.Kind == TCutKind::Strong) {
      After.Add(FTypes[Cut.At]);
      for (auto Pair = Cut.Open.rbegin(); Pair != Cut.Open.rend(); ++Pair) {
        if (Pair->Dir != 3 - FEmbedding) After.Add(Embedding);
        After.Add(FRIBIDI_TYPE_ON, FRIBIDI_BRACKET_ID(Pair->Bracket));
      }
    } else {
      After.Add(TypeOf(Cut.After));
    }
  }
}
