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
  FRemoves =
      FSeen & (ClassBit(BN) | ClassBit(LRE) | ClassBit(RLE) | ClassBit(LRO) | ClassBit(RLO) | ClassBit(PDF));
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

// Each first-strong isolate's direction (rules P2 and P3 on what it holds, isolates within it
// skipped): an isolate open takes the first strong character met while it is the innermost one
// open. FType holds an FSI's direction as the isolate it stands for. Only an isolate with fewer
// than the deepest level's number of isolates open around it can be valid (each valid one is a
// level deeper): those further in are counted, not kept.
bool TBidiResolver::MatchIsolates(std::size_t From, std::size_t To) {
  FOpen.clear();
  std::size_t Deeper = 0;
  return Pass(From, To,
              [&](std::size_t First, std::size_t End) {
                FType.resize(End);
                for (std::size_t I = First; I < End; ++I) {
                  const Byte T = FClass[I] & ClassBits;
                  FType[I] = T;
                  if (IsInitiator(T)) {
                    if (Deeper == 0 && FOpen.size() <= DeepestLevel)
                      FOpen.push_back(static_cast<std::uint32_t>(I));
                    else
                      ++Deeper;
                  } else if (T == PDI) {
                    if (Deeper > 0)
                      --Deeper;
                    else if (!FOpen.empty())
                      FOpen.pop_back();
                  } else if ((T == L || T == R || T == AL) && Deeper == 0 && !FOpen.empty()) {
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

// Rule X10's level runs joined into isolating run sequences (BD13), each walked in place, in the
// line's order, by one rule's pass: a run that ends with an isolate initiator is set aside and
// goes on at the isolate's matching end (BD9), the first character after it at its level or below
// (all within a valid isolate are deeper, and its end takes the initiator's level); set aside at
// the paragraph's end, its isolate has no end. A sequence's first and last characters' neighbours
// give its sos and eos (X10).
template <class TRules>
bool TBidiResolver::Sweep(std::size_t From, std::size_t To) {
  FSequences.clear();
  bool Walking = false;  // FSequences.back() is being walked, rather than set aside
  Byte Last = FBase;     // the explicit level of the last character kept
  std::size_t LastChar = None;
  const auto EndLast = [&](Byte After) {
    TSequence& Seq = FSequences.back();
    TRules::End(*this, Seq, DirectionOf(std::max(Seq.Level, After)));
    FSequences.pop_back();
  };
  const bool Walked = Pass(From, To, [&](std::size_t First, std::size_t End) {
    for (std::size_t I = First; I < End;) {
      if (FType[I] == Removed) {
        ++I;
        continue;
      }
      const Byte Level = FLevels[I];
      if (!Walking || Level != Last) {
        const Byte Class = FClass[I] & ClassBits;
        if (Walking) {
          const bool Initiator = IsInitiator(FClass[LastChar] & ClassBits);
          if (Initiator && Level > Last)
            FSequences.back().Jumped = true;
          else
            EndLast(Initiator ? FBase : Level);
        }
        // The sequences set aside whose isolates end here without their matching end.
        while (!FSequences.empty() &&
               (FSequences.back().Level > Level || (FSequences.back().Level == Level && Class != PDI)))
          EndLast(FBase);
        if (FSequences.empty() || FSequences.back().Level != Level) {
          TSequence Seq{};
          Seq.Level = Level;
          Seq.Sos = DirectionOf(std::max(Level, Last));
          Seq.Pending = Seq.Waiting = None;
          FSequences.push_back(Seq);
          TRules::Start(*this, FSequences.back());
        }
        Walking = true;
      }
      std::size_t J = I + 1;
      while (J < End && FLevels[J] == Level && FType[J] != Removed) ++J;
      TSequence& Seq = FSequences.back();
      TRules::Walk(*this, Seq, I, J);
      Seq.Tail = J;
      Last = Level;
      LastChar = J - 1;
      I = J;
    }
  });
  if (!Walked) return false;
  if (Walking) EndLast(FBase);
  while (!FSequences.empty()) EndLast(FBase);
  return !FStopped;
}

bool TBidiResolver::FillTypes(std::size_t From, std::size_t To, Byte Type) {
  return Pass(From, To, [&](std::size_t First, std::size_t End) {
    if (!FRemoves) {
      std::memset(FType.data() + First, Type, End - First);
      return;
    }
    for (std::size_t I = First; I < End; ++I)
      if (FType[I] != Removed) FType[I] = Type;
  });
}

bool TBidiResolver::FillRemoved(std::size_t From, std::size_t To) {
  Byte Before = FBase;
  return Pass(From, To, [&](std::size_t First, std::size_t End) {
    for (std::size_t I = First; I < End; ++I) {
      if (FType[I] == Removed)
        FLevels[I] = Before;
      else
        Before = FLevels[I];
    }
  });
}

// Rules W1 to W3: a mark takes the type before it (an isolate's start or end stands for a
// neutral); a European number after Arabic letters is an Arabic one; Arabic letters are right to
// left.
struct TBidiResolver::TWeakRules {
  static void Start(TBidiResolver&, TSequence& Seq) { Seq.Before = Seq.Strong = Seq.Sos; }
  static void Walk(TBidiResolver& Res, TSequence& Seq, std::size_t From, std::size_t To) {
    Byte* T = Res.FType.data();
    Byte Before = Seq.Before, Strong = Seq.Strong;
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
    Seq.Before = Before, Seq.Strong = Strong;
  }
  static void End(TBidiResolver&, TSequence&, Byte) {}
};

// Rules W4 to W7, in one pass that keeps each rule's view of the character before: a single
// separator between two numbers of one kind joins them (as the types were before W5);
// terminators next to a European number are European numbers; separators and terminators left
// are neutrals; a European number after left-to-right text is left to right. A separator last in
// a stretch waits for the sequence's next character.
struct TBidiResolver::TNumberRules {
  static void Start(TBidiResolver&, TSequence& Seq) {
    Seq.Before = ON;
    Seq.Strong = Seq.Sos;
  }
  // After: the type of the character after, Removed where none is.
  static void Take(TBidiResolver& Res, TSequence& Seq, std::size_t K, Byte After) {
    Byte* T = Res.FType.data();
    Byte Type = T[K];
    if (Type == ET) {
      if (Seq.Pending == None) Seq.Pending = K, Seq.BeforePending = Seq.Before;
      Seq.Before = ET;
      return;
    }
    if ((Type == ES || Type == CS) && Seq.Before == After && (After == EN || (After == AN && Type == CS)))
      Type = After;
    Seq.Before = Type;
    if (Seq.Pending != None) EndTerminators(Res, Seq, K, Type == EN);
    if (Type == ES || Type == CS)
      Type = ON;
    else if (Type == EN && Seq.Strong == L)
      Type = L;
    else if (Type == L || Type == R)
      Seq.Strong = Type;
    T[K] = Type;
  }
  static void EndTerminators(TBidiResolver& Res, TSequence& Seq, std::size_t End, bool NumberAfter) {
    const Byte Type =
        Seq.BeforePending == EN || NumberAfter ? Seq.Strong == L ? Byte{L} : Byte{EN} : Byte{ON};
    Res.FillTypes(Seq.Pending, End, Type);
    Seq.Pending = None;
  }
  static void Walk(TBidiResolver& Res, TSequence& Seq, std::size_t From, std::size_t To) {
    const Byte* T = Res.FType.data();
    if (Seq.Waiting != None) Take(Res, Seq, std::exchange(Seq.Waiting, None), T[From]);
    for (std::size_t K = From; K + 1 < To; ++K) Take(Res, Seq, K, T[K + 1]);
    if (T[To - 1] == ES || T[To - 1] == CS)
      Seq.Waiting = To - 1;
    else
      Take(Res, Seq, To - 1, Removed);
  }
  static void End(TBidiResolver& Res, TSequence& Seq, Byte) {
    if (Seq.Waiting != None) Take(Res, Seq, std::exchange(Seq.Waiting, None), Removed);
    if (Seq.Pending != None) EndTerminators(Res, Seq, Seq.Tail, false);
  }
};

// A bracket of a pair is marked in the sequence's types (in place of ON, which each bracket of a
// pair is): Paired, with Opens on the opening one, and the strong directions the pair holds.
constexpr Byte Paired = 0x80, Opens = 0x40, HoldsL = 0x20, HoldsR = 0x10;

// Rule BD16's bracket pairs of the sequence, marked on their brackets, each with the strong
// directions it holds: what a pair holds is counted as the pairing goes, before any pair is
// resolved (those within it are resolved after it). The sequences set aside keep their open
// brackets below those of the one walked.
struct TBidiResolver::TPairing {
  static void Start(TBidiResolver& Res, TSequence& Seq) {
    Seq.Left = Seq.Right = 0;
    Seq.Brackets = static_cast<std::uint32_t>(Res.FPairing.size());
    Seq.Full = false;
  }
  static void Walk(TBidiResolver& Res, TSequence& Seq, std::size_t From, std::size_t To) {
    Byte* T = Res.FType.data();
    std::vector<TOpenBracket>& Open = Res.FPairing;
    for (std::size_t K = From; K < To && !Seq.Full; ++K) {
      const Byte Type = T[K];
      const Byte Dir = StrongOf(Type);
      Seq.Left += Dir == L;
      Seq.Right += Dir == R;
      if (Type != ON) continue;
      const Byte Bracket = Res.FClass[K] & (OpeningBracket | ClosingBracket);
      if (!Bracket) continue;
      const char32_t Key = BracketPairingKey(Res.FChars[K]);
      if (Bracket == OpeningBracket) {
        // The stack full, the pairing stops: the pairs found stand.
        if (Open.size() - Seq.Brackets == PairingDepth)
          Seq.Full = true;
        else
          Open.push_back({Key, static_cast<std::uint32_t>(K), Seq.Left, Seq.Right});
        continue;
      }
      for (std::size_t D = Open.size(); D-- > Seq.Brackets;)
        if (Open[D].Key == Key) {
          T[Open[D].At] = Paired | Opens | (Seq.Left > Open[D].LeftBefore ? HoldsL : 0) |
                          (Seq.Right > Open[D].RightBefore ? HoldsR : 0);
          T[K] = Paired;
          Open.resize(D);
          break;
        }
    }
  }
  static void End(TBidiResolver& Res, TSequence& Seq, Byte) { Res.FPairing.resize(Seq.Brackets); }
};

// Rule N0: bracket pairs take the direction of what they hold, or of what comes before them
// where they hold only the other one; in one pass in the order of the brackets, each closing
// one taking its opening one's direction (pairs nest, on the pairing's depth at most).
struct TBidiResolver::TBracketRules {
  static void Start(TBidiResolver& Res, TSequence& Seq) {
    Seq.Strong = Seq.Sos;  // the last strong direction, brackets resolved before counted
    Seq.Marks = ON;        // the direction the marks that follow a bracket take, ON where none does
    Seq.Brackets = static_cast<std::uint32_t>(Res.FPairMarks.size());
  }
  static void Walk(TBidiResolver& Res, TSequence& Seq, std::size_t From, std::size_t To) {
    Byte* T = Res.FType.data();
    const Byte Embedding = DirectionOf(Seq.Level);
    const Byte Same = Embedding == L ? HoldsL : HoldsR, Other = Embedding == L ? HoldsR : HoldsL;
    Byte Context = Seq.Strong, Marks = Seq.Marks;
    for (std::size_t K = From; K < To; ++K) {
      Byte Type = T[K];
      if (Type & Paired) {
        if (Type & Opens) {
          // Holding the other direction only, the pair takes the one before it (either is that
          // of the embedding or the other).
          Marks = Type & Same ? Embedding : Type & Other ? Context : Byte{ON};
          Res.FPairMarks.push_back(Marks);
        } else {
          Marks = Res.FPairMarks.back();
          Res.FPairMarks.pop_back();
        }
        Type = T[K] = Marks;
      } else if (Marks != ON) {
        if (Type == ON && (Res.FClass[K] & ClassBits) == NSM)
          Type = T[K] = Marks;
        else
          Marks = ON;
      }
      if (const Byte Dir = StrongOf(Type); Dir != ON) Context = Dir;
    }
    Seq.Strong = Context, Seq.Marks = Marks;
  }
  static void End(TBidiResolver& Res, TSequence& Seq, Byte) { Res.FPairMarks.resize(Seq.Brackets); }
};

// Rules N1 and N2: neutrals between two strong characters of one direction take it; the others
// take the embedding's. Then rules I1 and I2: each character's level.
struct TBidiResolver::TNeutralRules {
  static void Start(TBidiResolver&, TSequence& Seq) { Seq.Strong = Seq.Sos; }
  // The neutrals from Seq.Pending to End, before a character of direction After. Where an isolate
  // stands among them, only those at the sequence's level are its own: the isolate's are deeper.
  static void EndNeutrals(TBidiResolver& Res, TSequence& Seq, std::size_t End, Byte After) {
    const Byte Resolved = ImplicitLevel(Seq.Level, Seq.Strong == After ? After : DirectionOf(Seq.Level));
    Byte* Levels = Res.FLevels;
    if (!Seq.Jumped) {
      Res.Pass(Seq.Pending, End, [&](std::size_t First, std::size_t Past) {
        std::memset(Levels + First, Resolved, Past - First);
      });
    } else {
      const Byte* T = Res.FType.data();
      const Byte Level = Seq.Level;
      Res.Pass(Seq.Pending, End, [&](std::size_t First, std::size_t Past) {
        for (std::size_t K = First; K < Past; ++K)
          if (Levels[K] == Level && T[K] != Removed) Levels[K] = Resolved;
      });
    }
    Seq.Pending = None;
  }
  static void Walk(TBidiResolver& Res, TSequence& Seq, std::size_t From, std::size_t To) {
    const Byte* T = Res.FType.data();
    for (std::size_t K = From; K < To; ++K) {
      const Byte Type = T[K];
      if (IsNeutral(Type)) {
        if (Seq.Pending == None) Seq.Pending = K, Seq.Jumped = false;
        continue;
      }
      const Byte Dir = StrongOf(Type);
      if (Seq.Pending != None) EndNeutrals(Res, Seq, K, Dir);
      Seq.Strong = Dir;
      Res.FLevels[K] = ImplicitLevel(Seq.Level, Type);
    }
  }
  static void End(TBidiResolver& Res, TSequence& Seq, Byte Eos) {
    if (Seq.Pending != None) EndNeutrals(Res, Seq, Seq.Tail, Eos);
  }
};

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

bool TBidiResolver::Paragraph(std::size_t From, std::size_t To) {
  if ((FSeen & ClassBit(FSI)) && !MatchIsolates(From, To)) return false;
  if (!((FSeen & Explicits) ? Explicit(From, To) : Plain(From, To))) return false;
  return Sweep<TWeakRules>(From, To) && Sweep<TNumberRules>(From, To) &&
         (!FBracketsSeen || (Sweep<TPairing>(From, To) && Sweep<TBracketRules>(From, To))) &&
         Sweep<TNeutralRules>(From, To) && (!FRemoves || FillRemoved(From, To));
}
