#include "platform/gdi/text/BidiResolver.h"

#include <algorithm>
#include <limits>

namespace {

// The bidirectional classes, compact. Removed stands for what rule X9 takes out.
enum TClass : Byte {
  L,
  R,
  AL,
  EN,
  ES,
  ET,
  AN,
  CS,
  NSM,
  BN,
  B,
  S,
  WS,
  ON,
  LRE,
  LRO,
  RLE,
  RLO,
  PDF,
  LRI,
  RLI,
  FSI,
  PDI,
  Removed
};

TClass ClassOf(FriBidiCharType T) {
  switch (T) {
    case FRIBIDI_TYPE_LTR:
      return L;
    case FRIBIDI_TYPE_RTL:
      return R;
    case FRIBIDI_TYPE_AL:
      return AL;
    case FRIBIDI_TYPE_EN:
      return EN;
    case FRIBIDI_TYPE_ES:
      return ES;
    case FRIBIDI_TYPE_ET:
      return ET;
    case FRIBIDI_TYPE_AN:
      return AN;
    case FRIBIDI_TYPE_CS:
      return CS;
    case FRIBIDI_TYPE_NSM:
      return NSM;
    case FRIBIDI_TYPE_BN:
      return BN;
    case FRIBIDI_TYPE_BS:
      return B;
    case FRIBIDI_TYPE_SS:
      return S;
    case FRIBIDI_TYPE_WS:
      return WS;
    case FRIBIDI_TYPE_LRE:
      return LRE;
    case FRIBIDI_TYPE_LRO:
      return LRO;
    case FRIBIDI_TYPE_RLE:
      return RLE;
    case FRIBIDI_TYPE_RLO:
      return RLO;
    case FRIBIDI_TYPE_PDF:
      return PDF;
    case FRIBIDI_TYPE_LRI:
      return LRI;
    case FRIBIDI_TYPE_RLI:
      return RLI;
    case FRIBIDI_TYPE_FSI:
      return FSI;
    case FRIBIDI_TYPE_PDI:
      return PDI;
    default:
      return ON;
  }
}

constexpr std::uint32_t None = std::numeric_limits<std::uint32_t>::max();
// The deepest explicit level (rule BD2), and the depth of the bracket pairing's stack (BD16).
constexpr Byte DeepestLevel = 125;
constexpr std::size_t PairingDepth = 63;

constexpr bool IsInitiator(Byte C) {
  return C == LRI || C == RLI || C == FSI;
}
constexpr bool IsIsolateControl(Byte C) {
  return IsInitiator(C) || C == PDI;
}
// Neutrals and isolate formatting characters (NI), as rules N1 and N2 see them.
constexpr bool IsNeutral(Byte C) {
  return C == B || C == S || C == WS || C == ON || IsIsolateControl(C);
}
// The direction a resolved type stands for in rules N0 to N2: numbers stand for right to left.
constexpr Byte StrongOf(Byte T) {
  return T == L ? L : (T == R || T == AL || T == EN || T == AN) ? R : ON;
}
constexpr Byte DirectionOf(Byte Level) {
  return Level % 2 ? R : L;
}
constexpr Byte LeastAbove(Byte Level, bool Odd) {
  return static_cast<Byte>((Level + 1) % 2 == (Odd ? 1 : 0) ? Level + 1 : Level + 2);
}

}  // namespace

bool TBidiResolver::HearSteps() {
  const std::size_t Steps = FSteps - FHeard;
  FHeard = FSteps;
  if (!FStopped && !FHear(FHearData, Steps)) FStopped = true;
  return !FStopped;
}

bool TBidiResolver::Resolve(const FriBidiCharType* Types, const FriBidiBracketType* Brackets,
                            std::size_t Count, bool RtlReading, FriBidiLevel* Levels, THear Hear,
                            void* HearData, std::size_t StepsApart) {
  // Places are kept in 32 bits; no line of text comes near.
  if (Count >= None) return false;
  FBrackets = Brackets, FLevels = Levels, FCount = Count;
  FBase = RtlReading ? 1 : 0;
  FHear = Hear, FHearData = HearData;
  FSteps = FHeard = 0;
  FStepsApart = std::max<std::size_t>(StepsApart, 1);
  FStopped = false;
  FClass.resize(Count);
  FType.resize(Count);
  FLink.resize(Count);
  for (std::size_t I = 0; I < Count; ++I) {
    FClass[I] = FType[I] = ClassOf(Types[I]);
    if (!Step()) return false;
  }
  // Each paragraph on its own, its separator its last character (rule P1).
  for (std::size_t From = 0; From < Count;) {
    std::size_t To = From;
    while (To < Count && FClass[To] != B) ++To;
    To = std::min(To + 1, Count);
    if (!Paragraph(From, To)) return false;
    From = To;
  }
  LastPasses();
  return HearSteps();
}

bool TBidiResolver::Paragraph(std::size_t From, std::size_t To) {
  MatchIsolates(From, To);
  Explicit(From, To);
  FindRuns(From, To);
  if (FStopped) return false;
  for (std::uint32_t Run = 0; Run < FRuns.size() && !FStopped; ++Run)
    if (!FRuns[Run].GoesOn) Sequence(Run);
  return !FStopped;
}

// Rule BD9's matching isolate ends, and each first-strong isolate's direction (rules P2 and P3 on
// what it holds, isolates within it skipped): an isolate open takes the first strong character
// met while it is the innermost one open. FLink holds an initiator's end (None where the
// paragraph ends first); FType an FSI's direction as the isolate it stands for.
void TBidiResolver::MatchIsolates(std::size_t From, std::size_t To) {
  FOpenIsolates.clear();
  for (std::size_t I = From; I < To; ++I) {
    const Byte C = FClass[I];
    FLink[I] = None;
    if (IsInitiator(C)) {
      FOpenIsolates.push_back(static_cast<std::uint32_t>(I));
    } else if (C == PDI) {
      if (!FOpenIsolates.empty()) {
        FLink[FOpenIsolates.back()] = static_cast<std::uint32_t>(I);
        FOpenIsolates.pop_back();
      }
    } else if ((C == L || C == R || C == AL) && !FOpenIsolates.empty()) {
      Byte& Open = FType[FOpenIsolates.back()];
      if (Open == FSI) Open = C == L ? LRI : RLI;
    }
    if (!Step()) return;
  }
  for (std::size_t I = From; I < To; ++I)
    if (FType[I] == FSI) FType[I] = LRI;
}

// Rules X1 to X9: each character's explicit level, its type under an override, and the
// characters taken out marked Removed.
void TBidiResolver::Explicit(std::size_t From, std::size_t To) {
  struct TEntry {
    Byte Level;
    Byte Override;  // L, R, or ON for none
    bool Isolate;
  };
  TEntry Stack[DeepestLevel + 2];
  std::size_t Depth = 1;
  Stack[0] = {FBase, ON, false};
  std::size_t OverflowIsolates = 0, OverflowEmbeddings = 0, ValidIsolates = 0;
  for (std::size_t I = From; I < To && !FStopped; ++I) {
    const Byte C = FClass[I];
    const TEntry& Top = Stack[Depth - 1];
    FLevels[I] = static_cast<FriBidiLevel>(Top.Level);
    switch (C) {
      case RLE:
      case LRE:
      case RLO:
      case LRO: {
        const Byte Level = LeastAbove(Top.Level, C == RLE || C == RLO);
        if (Level <= DeepestLevel && OverflowIsolates == 0 && OverflowEmbeddings == 0)
          Stack[Depth++] = {Level, C == RLO ? R : C == LRO ? L : ON, false};
        else if (OverflowIsolates == 0)
          ++OverflowEmbeddings;
        FType[I] = Removed;
        break;
      }
      case RLI:
      case LRI:
      case FSI: {
        const bool Odd = FType[I] == RLI;
        FType[I] = Top.Override != ON ? Top.Override : C;
        const Byte Level = LeastAbove(Top.Level, Odd);
        if (Level <= DeepestLevel && OverflowIsolates == 0 && OverflowEmbeddings == 0) {
          ++ValidIsolates;
          Stack[Depth++] = {Level, ON, true};
        } else {
          ++OverflowIsolates;
        }
        break;
      }
      case PDI:
        if (OverflowIsolates > 0) {
          --OverflowIsolates;
        } else if (ValidIsolates > 0) {
          OverflowEmbeddings = 0;
          while (!Stack[Depth - 1].Isolate) --Depth;
          --Depth;
          --ValidIsolates;
        }
        FLevels[I] = static_cast<FriBidiLevel>(Stack[Depth - 1].Level);
        FType[I] = Stack[Depth - 1].Override != ON ? Stack[Depth - 1].Override : Byte{PDI};
        break;
      case PDF:
        if (OverflowIsolates > 0) {
        } else if (OverflowEmbeddings > 0) {
          --OverflowEmbeddings;
        } else if (!Top.Isolate && Depth >= 2) {
          --Depth;
        }
        FType[I] = Removed;
        break;
      case BN:
        FType[I] = Removed;
        break;
      case B:
        FLevels[I] = static_cast<FriBidiLevel>(FBase);
        FType[I] = B;
        break;
      default:
        FType[I] = Top.Override != ON ? Top.Override : C;
    }
    Step();
  }
}

// Rule X10's level runs, each joined to the run its isolating run sequence goes on with (BD13): a
// run that ends with an isolate initiator goes on with the one that starts with the isolate's
// end, whose place in FLink holds the run waiting for it.
void TBidiResolver::FindRuns(std::size_t From, std::size_t To) {
  FRuns.clear();
  Byte Last = FBase;
  std::uint32_t LastChar = None;
  for (std::size_t I = From; I < To && !FStopped; ++I) {
    Step();
    if (FType[I] == Removed) continue;
    const Byte Level = static_cast<Byte>(FLevels[I]);
    if (FRuns.empty() || Level != Last) {
      if (!FRuns.empty()) {
        TRun& Ended = FRuns.back();
        Ended.End = LastChar + 1;
        Ended.After = Level;
        if (IsInitiator(FClass[LastChar]) && FLink[LastChar] != None)
          FLink[FLink[LastChar]] = static_cast<std::uint32_t>(FRuns.size() - 1);
      }
      // A run that starts with an isolate's end goes on the sequence waiting for it there.
      const bool GoesOn = FClass[I] == PDI && FLink[I] != None;
      FRuns.push_back({static_cast<std::uint32_t>(I), None, None, Last, FBase, GoesOn});
      if (GoesOn) FRuns[FLink[I]].Next = static_cast<std::uint32_t>(FRuns.size() - 1);
    }
    Last = Level;
    LastChar = static_cast<std::uint32_t>(I);
  }
  if (!FRuns.empty()) FRuns.back().End = LastChar + 1;
}

// Rules W1 to I2 on one isolating run sequence.
void TBidiResolver::Sequence(std::uint32_t FirstRun) {
  FSequence.clear();
  std::uint32_t LastRun = FirstRun;
  for (std::uint32_t Run = FirstRun; Run != None; Run = FRuns[Run].Next) {
    LastRun = Run;
    for (std::uint32_t I = FRuns[Run].Start; I < FRuns[Run].End; ++I)
      if (FType[I] != Removed) FSequence.push_back(I);
  }
  const auto Level = static_cast<Byte>(FLevels[FSequence.front()]);
  const std::uint32_t Last = FSequence.back();
  const Byte Sos = DirectionOf(std::max(Level, FRuns[FirstRun].Before));
  const Byte Eos = DirectionOf(std::max(Level, IsInitiator(FClass[Last]) ? FBase : FRuns[LastRun].After));
  const std::size_t M = FSequence.size();
  FWork.resize(M);
  for (std::size_t K = 0; K < M; ++K) FWork[K] = FType[FSequence[K]];
  Weak(Sos);
  if (!FStopped) Brackets(Level, Sos);
  if (!FStopped) Neutral(Level, Sos, Eos);
  // Rules I1 and I2.
  for (std::size_t K = 0; K < M && Step(); ++K) {
    const Byte T = FWork[K];
    Byte Resolved = Level;
    if (Level % 2 == 0)
      Resolved += T == R ? 1 : (T == AN || T == EN) ? 2 : 0;
    else
      Resolved += (T == L || T == EN || T == AN) ? 1 : 0;
    FLevels[FSequence[K]] = static_cast<FriBidiLevel>(Resolved);
  }
}

// Rules W1 to W7.
void TBidiResolver::Weak(Byte Sos) {
  Byte* T = FWork.data();
  const std::size_t M = FWork.size();
  // W1: a mark takes the type before it (an isolate's start or end stands for a neutral).
  for (std::size_t K = 0; K < M; ++K) {
    if (T[K] == NSM) T[K] = K == 0 ? Sos : IsIsolateControl(T[K - 1]) ? Byte{ON} : T[K - 1];
    if (!Step()) return;
  }
  // W2 and W3: a European number after Arabic letters is an Arabic one; Arabic letters are right
  // to left.
  Byte Strong = Sos;
  for (std::size_t K = 0; K < M; ++K) {
    if (T[K] == L || T[K] == R || T[K] == AL) Strong = T[K];
    if (T[K] == EN && Strong == AL) T[K] = AN;
    if (!Step()) return;
  }
  for (std::size_t K = 0; K < M; ++K)
    if (T[K] == AL) T[K] = R;
  // W4: a single separator between two numbers of one kind joins them.
  for (std::size_t K = 1; K + 1 < M; ++K) {
    if (T[K] == ES && T[K - 1] == EN && T[K + 1] == EN)
      T[K] = EN;
    else if (T[K] == CS && T[K - 1] == T[K + 1] && (T[K - 1] == EN || T[K - 1] == AN))
      T[K] = T[K - 1];
    if (!Step()) return;
  }
  // W5: terminators next to a European number are European numbers.
  for (std::size_t K = 0; K < M;) {
    if (T[K] != ET) {
      ++K;
      continue;
    }
    std::size_t End = K;
    for (; End < M && T[End] == ET; ++End)
      if (!Step()) return;
    if ((K > 0 && T[K - 1] == EN) || (End < M && T[End] == EN)) std::fill(T + K, T + End, Byte{EN});
    K = End;
  }
  // W6 and W7: separators and terminators left are neutrals; a European number after left-to-right
  // text is left to right.
  Strong = Sos;
  for (std::size_t K = 0; K < M; ++K) {
    if (T[K] == ES || T[K] == ET || T[K] == CS) T[K] = ON;
    if (T[K] == L || T[K] == R) Strong = T[K];
    if (T[K] == EN && Strong == L) T[K] = L;
    if (!Step()) return;
  }
}

// Rule N0: bracket pairs (BD16, on a stack of 63) take the direction of what they hold, or of what
// comes before them where they hold only the other one. What a pair holds is counted from the
// strong characters before each place: the pairs within it are not resolved yet when it is.
void TBidiResolver::Brackets(Byte Level, Byte Sos) {
  Byte* T = FWork.data();
  const std::size_t M = FWork.size();
  FPairs.clear();
  struct TOpen {
    FriBidiBracketType Bracket;
    std::uint32_t At;
  } Open[PairingDepth];
  std::size_t Depth = 0;
  for (std::size_t K = 0; K < M; ++K) {
    if (!Step()) return;
    const FriBidiBracketType Bracket = FBrackets[FSequence[K]];
    if (Bracket == FRIBIDI_NO_BRACKET || T[K] != ON) continue;
    const FriBidiBracketType Id = FRIBIDI_BRACKET_ID(Bracket);
    if (FRIBIDI_IS_BRACKET_OPEN(Bracket)) {
      if (Depth == PairingDepth) break;
      Open[Depth++] = {Id, static_cast<std::uint32_t>(K)};
      continue;
    }
    for (std::size_t D = Depth; D-- > 0;)
      if (Open[D].Bracket == Id) {
        FPairs.push_back({Open[D].At, static_cast<std::uint32_t>(K)});
        Depth = D;
        break;
      }
  }
  if (FPairs.empty()) return;
  std::sort(FPairs.begin(), FPairs.end(), [](const TPair& A, const TPair& B) { return A.Open < B.Open; });
  // Strong characters before each place: left to right at even entries, right to left at odd.
  FStrongBefore.resize(2 * (M + 1));
  std::uint32_t* Before = FStrongBefore.data();
  Before[0] = Before[1] = 0;
  for (std::size_t K = 0; K < M; ++K) {
    const Byte Dir = StrongOf(T[K]);
    Before[2 * K + 2] = Before[2 * K] + (Dir == L);
    Before[2 * K + 3] = Before[2 * K + 1] + (Dir == R);
    if (!Step()) return;
  }
  const Byte Embedding = DirectionOf(Level);
  const std::size_t Same = Embedding == L ? 0 : 1;
  // The last strong direction before the pair being resolved, brackets resolved before it counted.
  Byte Context = Sos;
  std::size_t Looked = 0;
  for (const TPair& P : FPairs) {
    for (; Looked < P.Open; ++Looked) {
      if (const Byte Dir = StrongOf(T[Looked]); Dir != ON) Context = Dir;
      if (!Step()) return;
    }
    const auto Inside = [&](std::size_t Parity) {
      return Before[2 * P.Close + Parity] - Before[2 * (P.Open + 1) + Parity] > 0;
    };
    // Holding the other direction only, the pair takes the one before it (either is that of the
    // embedding or the other).
    const Byte Dir = Inside(Same) ? Embedding : Inside(1 - Same) ? Context : Byte{ON};
    if (!Step()) return;
    if (Dir == ON) continue;
    // The pair, and the marks that follow either bracket, take its direction.
    for (const std::uint32_t Bracket : {P.Open, P.Close}) {
      T[Bracket] = Dir;
      for (std::size_t K = Bracket + 1; K < M && FType[FSequence[K]] == NSM; ++K) T[K] = Dir;
    }
  }
}

// Rules N1 and N2: neutrals between two strong characters of one direction take it; the others
// take the embedding's.
void TBidiResolver::Neutral(Byte Level, Byte Sos, Byte Eos) {
  Byte* T = FWork.data();
  const std::size_t M = FWork.size();
  for (std::size_t K = 0; K < M;) {
    if (!IsNeutral(T[K])) {
      ++K;
      continue;
    }
    std::size_t End = K;
    for (; End < M && IsNeutral(T[End]); ++End)
      if (!Step()) return;
    const Byte Leading = K == 0 ? Sos : StrongOf(T[K - 1]);
    const Byte Trailing = End == M ? Eos : StrongOf(T[End]);
    std::fill(T + K, T + End, Leading == Trailing ? Leading : DirectionOf(Level));
    K = End;
  }
}

// Characters rule X9 took out take the level before them, and rule L1 sets separators, and the
// white space and isolate and explicit formatting characters before them or at the line's end,
// to the paragraph's level.
void TBidiResolver::LastPasses() {
  for (std::size_t I = 0; I < FCount; ++I) {
    if (FType[I] == Removed) FLevels[I] = I == 0 ? static_cast<FriBidiLevel>(FBase) : FLevels[I - 1];
    Step();
  }
  bool Trailing = true;
  for (std::size_t I = FCount; I-- > 0;) {
    const Byte C = FClass[I];
    if (C == S || C == B) {
      FLevels[I] = static_cast<FriBidiLevel>(FBase);
      Trailing = true;
    } else if (C == WS || IsIsolateControl(C) || C == BN || (C >= LRE && C <= PDF)) {
      if (Trailing) FLevels[I] = static_cast<FriBidiLevel>(FBase);
    } else {
      Trailing = false;
    }
    Step();
  }
}
