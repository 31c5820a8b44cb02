#include "platform/gdi/text/BidiResolver.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/gdi/text/BidiTypes.h"

namespace {

using C = TBidiResolver;

constexpr std::uint32_t None = std::numeric_limits<std::uint32_t>::max();
// Places are kept in 32 bits: lines that long are refused.
constexpr std::size_t LongestLine = None - 1;
// The depth of the bracket pairing's stack (rule BD16).
constexpr std::size_t PairingDepth = 63;

constexpr std::uint32_t ClassBit(Byte Class) {
  return 1u << Class;
}
// The classes that read right to left, embed or isolate: a line without them, read left to right,
// is at level 0 throughout.
constexpr std::uint32_t TurningLeft = ClassBit(C::R) | ClassBit(C::AL) | ClassBit(C::AN) | ClassBit(C::LRE) |
                                      ClassBit(C::LRO) | ClassBit(C::RLE) | ClassBit(C::RLO) |
                                      ClassBit(C::PDF) | ClassBit(C::LRI) | ClassBit(C::RLI) |
                                      ClassBit(C::FSI) | ClassBit(C::PDI);
constexpr std::uint32_t Explicits = TurningLeft & ~(ClassBit(C::R) | ClassBit(C::AL) | ClassBit(C::AN));

constexpr bool IsInitiator(Byte T) {
  return T == C::LRI || T == C::RLI || T == C::FSI;
}
constexpr bool IsIsolateControl(Byte T) {
  return IsInitiator(T) || T == C::PDI;
}
// Neutrals and isolate formatting characters (NI), as rules N1 and N2 see them.
constexpr bool IsNeutral(Byte T) {
  return T == C::B || T == C::S || T == C::WS || T == C::ON || IsIsolateControl(T);
}
// The direction a resolved type stands for in rules N0 to N2: numbers stand for right to left.
constexpr Byte StrongOf(Byte T) {
  return T == C::L ? C::L : (T == C::R || T == C::AL || T == C::EN || T == C::AN) ? C::R : C::ON;
}
constexpr Byte DirectionOf(Byte Level) {
  return Level % 2 ? C::R : C::L;
}
constexpr Byte LeastAbove(Byte Level, bool Odd) {
  return static_cast<Byte>((Level + 1) % 2 == (Odd ? 1 : 0) ? Level + 1 : Level + 2);
}
// Rules I1 and I2: the level of a character of a resolved type at an embedding's level.
constexpr Byte ImplicitLevel(Byte Level, Byte T) {
  if (Level % 2 == 0) return static_cast<Byte>(Level + (T == C::R ? 1 : (T == C::AN || T == C::EN) ? 2 : 0));
  return static_cast<Byte>(Level + ((T == C::L || T == C::EN || T == C::AN) ? 1 : 0));
}

}  // namespace

void TBidiResolver::Type(const char32_t* Chars, std::size_t Count, std::size_t From, std::size_t To) {
  if (From == 0) {
    FClass.clear();
    FClass.reserve(Count);
    FSeen = 0;
    FBracketsSeen = 0;
  }
  FClass.resize(To);
  Byte* T = FClass.data();
  std::uint32_t Seen = FSeen;
  Byte Brackets = FBracketsSeen;
  for (std::size_t I = From; I < To; ++I) {
    const Byte Type = BidiTypeOf(Chars[I]);
    T[I] = Type;
    Seen |= ClassBit(Type & ClassBits);
    Brackets |= Type;
  }
  FSeen = Seen;
  FBracketsSeen = Brackets & (OpeningBracket | ClosingBracket);
}

bool TBidiResolver::TurnsLeft() const {
  return (FSeen & TurningLeft) != 0;
}

bool TBidiResolver::HearSteps() {
  const std::size_t Steps = FSteps - FHeard;
  FHeard = FSteps;
  if (!FStopped && !FHear(FHearData, Steps)) FStopped = true;
  return !FStopped;
}

template <class F>
bool TBidiResolver::Pass(std::size_t From, std::size_t To, F&& Body) {
  while (From < To && !FStopped) {
    const std::size_t End = From + std::min(To - From, FPiece);
    Body(From, End);
    if (!Steps(End - From)) return false;
    From = End;
  }
  return !FStopped;
}

bool TBidiResolver::Resolve(const char32_t* Chars, std::size_t Count, bool RtlReading, Byte* Levels,
                            THear Hear, void* HearData, std::size_t StepsApart) {
  if (Count >= LongestLine || FClass.size() != Count) return false;
  FChars = Chars, FLevels = Levels, FCount = Count;
  FBase = RtlReading ? 1 : 0;
  FHear = Hear, FHearData = HearData;
  FSteps = FHeard = 0;
  FStepsApart = std::max<std::size_t>(StepsApart, 1);
  // Passes hear between pieces of at most a quarter of the steps apart.
  FPiece = std::max<std::size_t>(FStepsApart / 4, 1);
  FStopped = false;
  FType.clear();
  FType.reserve(Count);
  // Each paragraph on its own, its separator its last character (rule P1).
  for (std::size_t From = 0; From < Count;) {
    const void* Separator = std::memchr(FClass.data() + From, B, Count - From);
    const std::size_t To =
        Separator ? static_cast<std::size_t>(static_cast<const Byte*>(Separator) - FClass.data()) + 1 : Count;
    if (!Steps((To - From) / 16) || !Paragraph(From, To)) return false;
    From = To;
  }
  return LastPass() && HearSteps();
}

bool TBidiResolver::Paragraph(std::size_t From, std::size_t To) {
  if ((FSeen & ClassBit(FSI)) && !MatchIsolates(From, To)) return false;
  if (!((FSeen & Explicits) ? Explicit(From, To) : Plain(From, To))) return false;
  if (!FindRuns(From, To)) return false;
  // Characters rule X9 took out at the paragraph's start take its level (the separator's before).
  if (!Pass(From, FRuns.empty() ? To : FRuns[0].Start,
            [&](std::size_t First, std::size_t End) { std::memset(FLevels + First, FBase, End - First); }))
    return false;
  for (std::uint32_t Run = 0; Run < FRuns.size(); ++Run)
    if (!FRuns[Run].GoesOn && !Sequence(Run)) return false;
  return !FStopped;
}

// Each first-strong isolate's direction (rules P2 and P3 on what it holds, isolates within it
// skipped): an isolate open takes the first strong character met while it is the innermost one
// open. FType holds an FSI's direction as the isolate it stands for.
bool TBidiResolver::MatchIsolates(std::size_t From, std::size_t To) {
  FOpen.clear();
  return Pass(From, To,
              [&](std::size_t First, std::size_t End) {
                FType.resize(End);
                for (std::size_t I = First; I < End; ++I) {
                  const Byte T = FClass[I] & ClassBits;
                  FType[I] = T;
                  if (IsInitiator(T)) {
                    FOpen.push_back(static_cast<std::uint32_t>(I));
                  } else if (T == PDI) {
                    if (!FOpen.empty()) FOpen.pop_back();
                  } else if ((T == L || T == R || T == AL) && !FOpen.empty()) {
                    Byte& Open = FType[FOpen.back()];
                    if (Open == FSI) Open = T == L ? LRI : RLI;
                  }
                }
              }) &&
         Pass(From, To, [&](std::size_t First, std::size_t End) {
           for (std::size_t I = First; I < End; ++I)
             if (FType[I] == FSI) FType[I] = LRI;
         });
}

// A paragraph without explicit formatting: every character at the paragraph's level, its type
// its class but for those rule X9 takes out.
bool TBidiResolver::Plain(std::size_t From, std::size_t To) {
  return Pass(From, To, [&](std::size_t First, std::size_t End) {
    FType.resize(End);
    std::memset(FLevels + First, FBase, End - First);
    for (std::size_t I = First; I < End; ++I) {
      const Byte T = FClass[I] & ClassBits;
      FType[I] = T == BN ? Byte{Removed} : T;
    }
  });
}

// Rules X1 to X9: each character's explicit level, its type under an override, and the
// characters taken out marked Removed.
bool TBidiResolver::Explicit(std::size_t From, std::size_t To) {
  struct TEntry {
    Byte Level;
    Byte Override;  // L, R, or ON for none
    bool Isolate;
  };
  TEntry Stack[DeepestLevel + 2];
  std::size_t Depth = 1;
  Stack[0] = {FBase, ON, false};
  std::size_t OverflowIsolates = 0, OverflowEmbeddings = 0, ValidIsolates = 0;
  const bool FirstStrongs = FSeen & ClassBit(FSI);
  return Pass(From, To, [&](std::size_t First, std::size_t End) {
    // The types' pages are touched piece by piece (MatchIsolates may have touched them first).
    FType.resize(std::max(FType.size(), End));
    for (std::size_t I = First; I < End; ++I) {
      const Byte T = FClass[I] & ClassBits;
      const TEntry& Top = Stack[Depth - 1];
      FLevels[I] = Top.Level;
      switch (T) {
        case RLE:
        case LRE:
        case RLO:
        case LRO: {
          const Byte Level = LeastAbove(Top.Level, T == RLE || T == RLO);
          if (Level <= DeepestLevel && OverflowIsolates == 0 && OverflowEmbeddings == 0)
            Stack[Depth++] = {Level, T == RLO ? Byte{R} : T == LRO ? Byte{L} : Byte{ON}, false};
          else if (OverflowIsolates == 0)
            ++OverflowEmbeddings;
          FType[I] = Removed;
          break;
        }
        case RLI:
        case LRI:
        case FSI: {
          const bool Odd = (FirstStrongs ? FType[I] : T) == RLI;
          FType[I] = Top.Override != ON ? Top.Override : T;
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
          FLevels[I] = Stack[Depth - 1].Level;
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
          FLevels[I] = FBase;
          FType[I] = B;
          break;
        default:
          FType[I] = Top.Override != ON ? Top.Override : T;
      }
    }
  });
}

// Rule X10's level runs, each joined to the run its isolating run sequence goes on with (BD13): a
// run that ends with an isolate initiator goes on with the one that starts with the isolate's
// matching end (BD9). FOpen holds, for each isolate open, the run it ended, or None.
bool TBidiResolver::FindRuns(std::size_t From, std::size_t To) {
  FRuns.clear();
  FOpen.clear();
  Byte Last = FBase;
  std::size_t LastChar = None;
  bool AfterInitiator = false;
  const auto Ended = [&](Byte NextLevel) {
    TRun& Run = FRuns.back();
    Run.End = static_cast<std::uint32_t>(LastChar + 1);
    Run.After = NextLevel;
  };
  const bool Isolates = FSeen & (ClassBit(LRI) | ClassBit(RLI) | ClassBit(FSI) | ClassBit(PDI));
  return Pass(From, To,
              [&](std::size_t First, std::size_t End) {
                for (std::size_t I = First; I < End; ++I) {
                  const Byte T = FType[I];
                  if (T == Removed) {
                    if (!FRuns.empty()) FRuns.back().Whole = false;
                    continue;
                  }
                  const Byte Level = FLevels[I];
                  const bool Starts = FRuns.empty() || Level != Last;
                  if (Starts && !FRuns.empty()) Ended(Level);
                  const Byte Class = Isolates ? FClass[I] & ClassBits : Byte{ON};
                  // The isolate before this character ends its run where this one starts another.
                  if (AfterInitiator)
                    FOpen.back() = Starts ? static_cast<std::uint32_t>(FRuns.size() - 1) : None;
                  AfterInitiator = false;
                  bool GoesOn = false;
                  if (Class == PDI && !FOpen.empty()) {
                    const std::uint32_t Waiting = FOpen.back();
                    FOpen.pop_back();
                    GoesOn = Starts && Waiting != None;
                    if (GoesOn) FRuns[Waiting].Next = static_cast<std::uint32_t>(FRuns.size());
                  }
                  if (Starts) {
                    // The run starts at its first character kept: those taken out before it follow
                    // the run before.
                    FRuns.push_back({static_cast<std::uint32_t>(I), 0, None, Last, FBase, GoesOn, true});
                  }
                  if (IsInitiator(Class)) {
                    FOpen.push_back(None);
                    AfterInitiator = true;
                  }
                  Last = Level;
                  LastChar = I;
                }
              }) &&
         (FRuns.empty() || (Ended(FBase), true));
}

// The characters rule X9 took out after the character at Place, up to the next run's first, take
// its level.
void TBidiResolver::FillRemoved(std::size_t Place) {
  std::size_t I = Place + 1, Counted = Place;
  for (; I < FType.size() && FType[I] == Removed; ++I) {
    FLevels[I] = FLevels[Place];
    if (I - Counted == FPiece) Steps(I - std::exchange(Counted, I));
  }
  Steps(I - Counted);
}

// Rules W1 to I2 on one isolating run sequence: in place where it is one run with nothing taken
// out, else on a copy of its types.
bool TBidiResolver::Sequence(std::uint32_t FirstRun) {
  std::uint32_t LastRun = FirstRun;
  TSequence S{};
  const TRun& First = FRuns[FirstRun];
  if (First.Next == None && First.Whole) {
    S = {FType.data() + First.Start, First.End - First.Start, nullptr, First.Start};
  } else {
    FSequence.clear();
    FWork.clear();
    for (std::uint32_t Run = FirstRun; Run != None; Run = FRuns[Run].Next) {
      LastRun = Run;
      if (!Pass(FRuns[Run].Start, FRuns[Run].End, [&](std::size_t From, std::size_t To) {
            for (std::size_t I = From; I < To; ++I)
              if (FType[I] != Removed) {
                FSequence.push_back(static_cast<std::uint32_t>(I));
                FWork.push_back(FType[I]);
              }
          }))
        return false;
    }
    S = {FWork.data(), FWork.size(), FSequence.data(), 0};
  }
  const Byte Level = FLevels[S.At(0)];
  const std::size_t Last = S.At(S.Count - 1);
  const Byte Sos = DirectionOf(std::max(Level, FRuns[FirstRun].Before));
  const Byte Eos =
      DirectionOf(std::max(Level, IsInitiator(FClass[Last] & ClassBits) ? FBase : FRuns[LastRun].After));
  return Weak(S, Sos) && Numbers(S, Sos) && (!FBracketsSeen || Brackets(S, Level, Sos)) &&
         Neutral(S, Level, Sos, Eos);
}

// Rules W1 to W3: a mark takes the type before it (an isolate's start or end stands for a
// neutral); a European number after Arabic letters is an Arabic one; Arabic letters are right to
// left.
bool TBidiResolver::Weak(const TSequence& S, Byte Sos) {
  Byte* T = S.Types;
  Byte Before = Sos, Strong = Sos;
  return Pass(0, S.Count, [&](std::size_t From, std::size_t To) {
    for (std::size_t K = From; K < To; ++K) {
      Byte Type = T[K];
      if (Type == NSM) Type = IsIsolateControl(Before) ? Byte{ON} : Before;
      Before = Type;
      if (Type == L || Type == R) {
        Strong = Type;
      } else if (Type == AL) {
        Strong = AL;
        Type = R;
      } else if (Type == EN && Strong == AL) {
        Type = AN;
      }
      T[K] = Type;
    }
  });
}

// Rules W4 to W7, in one pass that keeps each rule's view of the character before: a single
// separator between two numbers of one kind joins them (as the types were before W5);
// terminators next to a European number are European numbers; separators and terminators left
// are neutrals; a European number after left-to-right text is left to right.
bool TBidiResolver::Numbers(const TSequence& S, Byte Sos) {
  Byte* T = S.Types;
  const std::size_t M = S.Count;
  Byte Before = ON;  // the character before, as rule W4 left it
  Byte Strong = Sos;
  std::size_t Terminators = None;  // where the terminators before this character start
  Byte BeforeTerminators = ON;
  const auto EndTerminators = [&](std::size_t End, bool NumberAfter) {
    const Byte Type = BeforeTerminators == EN || NumberAfter ? Strong == L ? Byte{L} : Byte{EN} : Byte{ON};
    Pass(Terminators, End, [&](std::size_t From, std::size_t To) { std::memset(T + From, Type, To - From); });
    Terminators = None;
  };
  return Pass(0, M,
              [&](std::size_t From, std::size_t To) {
                for (std::size_t K = From; K < To; ++K) {
                  Byte Type = T[K];
                  if (Type == ET) {
                    if (Terminators == None) Terminators = K, BeforeTerminators = Before;
                    Before = ET;
                    continue;
                  }
                  if ((Type == ES || Type == CS) && K + 1 < M) {
                    const Byte After = T[K + 1];
                    if (Before == After && (After == EN || (After == AN && Type == CS))) Type = After;
                  }
                  Before = Type;
                  if (Terminators != None) EndTerminators(K, Type == EN);
                  if (Type == ES || Type == CS)
                    Type = ON;
                  else if (Type == EN && Strong == L)
                    Type = L;
                  else if (Type == L || Type == R)
                    Strong = Type;
                  T[K] = Type;
                }
              }) &&
         (Terminators == None || (EndTerminators(M, false), !FStopped));
}

// A bracket of a pair is marked in the sequence's types (in place of ON, which each bracket of a
// pair is): Paired, with Opens on the opening one, and the strong directions the pair holds.
constexpr Byte Paired = 0x80, Opens = 0x40, HoldsL = 0x20, HoldsR = 0x10;

// Rule BD16's bracket pairs of the sequence, marked on their brackets, each with the strong
// directions it holds: what a pair holds is counted as the pairing goes, before any pair is
// resolved (those within it are resolved after it).
bool TBidiResolver::FindPairs(const TSequence& S) {
  struct TOpen {
    char32_t Key;
    std::uint32_t At;
    std::uint32_t LeftBefore, RightBefore;
  } Open[PairingDepth];
  std::size_t Depth = 0;
  std::uint32_t Left = 0, Right = 0;
  bool Full = false;
  Byte* T = S.Types;
  return Pass(0, S.Count, [&](std::size_t From, std::size_t To) {
    for (std::size_t K = From; K < To && !Full; ++K) {
      const Byte Type = T[K];
      const Byte Dir = StrongOf(Type);
      Left += Dir == L;
      Right += Dir == R;
      if (Type != ON) continue;
      const std::size_t At = S.At(K);
      const Byte Bracket = FClass[At] & (OpeningBracket | ClosingBracket);
      if (!Bracket) continue;
      const char32_t Key = BracketPairingKey(FChars[At]);
      if (Bracket == OpeningBracket) {
        // The stack full, the pairing stops: the pairs found stand.
        if (Depth == PairingDepth) {
          Full = true;
          break;
        }
        Open[Depth++] = {Key, static_cast<std::uint32_t>(K), Left, Right};
        continue;
      }
      for (std::size_t D = Depth; D-- > 0;)
        if (Open[D].Key == Key) {
          T[Open[D].At] = Paired | Opens | (Left > Open[D].LeftBefore ? HoldsL : 0) |
                          (Right > Open[D].RightBefore ? HoldsR : 0);
          T[K] = Paired;
          Depth = D;
          break;
        }
    }
  });
}

// Rule N0: bracket pairs take the direction of what they hold, or of what comes before them
// where they hold only the other one; in one pass in the order of the brackets, each closing
// one taking its opening one's direction (pairs nest, on the pairing's depth at most).
bool TBidiResolver::Brackets(const TSequence& S, Byte Level, Byte Sos) {
  if (!FindPairs(S)) return false;
  Byte* T = S.Types;
  const Byte Embedding = DirectionOf(Level);
  const Byte Same = Embedding == L ? HoldsL : HoldsR, Other = Embedding == L ? HoldsR : HoldsL;
  // The last strong direction, brackets resolved before counted.
  Byte Context = Sos;
  Byte Open[PairingDepth];
  std::size_t Depth = 0;
  // The direction the marks that follow a bracket take, ON where none does.
  Byte Marks = ON;
  return Pass(0, S.Count, [&](std::size_t From, std::size_t To) {
    for (std::size_t K = From; K < To; ++K) {
      Byte Type = T[K];
      if (Type & Paired) {
        if (Type & Opens) {
          // Holding the other direction only, the pair takes the one before it (either is that
          // of the embedding or the other).
          Marks = Type & Same ? Embedding : Type & Other ? Context : Byte{ON};
          Open[Depth++] = Marks;
        } else {
          Marks = Open[--Depth];
        }
        Type = T[K] = Marks;
      } else if (Marks != ON) {
        if (Type == ON && (FClass[S.At(K)] & ClassBits) == NSM)
          Type = T[K] = Marks;
        else
          Marks = ON;
      }
      if (const Byte Dir = StrongOf(Type); Dir != ON) Context = Dir;
    }
  });
}

// Rules N1 and N2: neutrals between two strong characters of one direction take it; the others
// take the embedding's. Then rules I1 and I2: each character's level.
bool TBidiResolver::Neutral(const TSequence& S, Byte Level, Byte Sos, Byte Eos) {
  const Byte* T = S.Types;
  std::size_t Neutrals = None;  // where the neutrals before this character start
  Byte Strong = Sos;
  // A sequence resolved in place has nothing taken out within it or after it; one copied fills
  // the gaps.
  const auto Place = [&](std::size_t K, Byte Resolved) {
    const std::size_t At = S.At(K);
    FLevels[At] = Resolved;
    if (S.Places && At + 1 < FType.size() && FType[At + 1] == Removed) FillRemoved(At);
  };
  const auto EndNeutrals = [&](std::size_t End, Byte After) {
    const Byte Resolved = ImplicitLevel(Level, Strong == After ? After : DirectionOf(Level));
    Pass(Neutrals, End, [&](std::size_t From, std::size_t To) {
      if (!S.Places)
        std::memset(FLevels + S.First + From, Resolved, To - From);
      else
        for (std::size_t K = From; K < To; ++K) Place(K, Resolved);
    });
    Neutrals = None;
  };
  return Pass(0, S.Count,
              [&](std::size_t From, std::size_t To) {
                for (std::size_t K = From; K < To; ++K) {
                  const Byte Type = T[K];
                  if (IsNeutral(Type)) {
                    if (Neutrals == None) Neutrals = K;
                    continue;
                  }
                  const Byte Dir = StrongOf(Type);
                  if (Neutrals != None) EndNeutrals(K, Dir);
                  Strong = Dir;
                  Place(K, ImplicitLevel(Level, Type));
                }
              }) &&
         (Neutrals == None || (EndNeutrals(S.Count, Eos), !FStopped));
}

// Rule L1 sets separators,
// and the white space and isolate and explicit formatting characters before them or at the
// line's end, to the paragraph's level.
bool TBidiResolver::LastPass() {
  bool Trailing = true;
  return Pass(0, FCount, [&](std::size_t From, std::size_t To) {
    // Backwards, the pieces taken from the line's end.
    for (std::size_t I = FCount - From; I-- > FCount - To;) {
      const Byte T = FClass[I] & ClassBits;
      if (T == S || T == B) {
        FLevels[I] = FBase;
        Trailing = true;
      } else if (T == WS || IsIsolateControl(T) || T == BN || (T >= LRE && T <= PDF)) {
        if (Trailing) FLevels[I] = FBase;
      } else {
        Trailing = false;
      }
    }
  });
}
