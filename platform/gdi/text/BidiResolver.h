#pragma once
// The bidirectional algorithm's embedding levels of a line, each of its paragraphs read in the
// direction given, worked out in passes over the line, each linear in its length: the explicit
// embeddings and isolates on a stack of the algorithm's fixed depth (pushes past it ignored and
// counted), bracket pairs on the pairing's stack of 63, and no recursion anywhere. However the
// line nests, pairs or isolates, its work is a fixed number of steps a character, and the caller
// hears of it every few tens of thousands of steps. It keeps two bytes a character (each one's
// class as looked up and as the rules resolve it; a bracket pair is marked on its brackets), and
// for an isolating run sequence that is not one run of its own the places of its characters.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/system/Types.h"

class TBidiResolver {
 public:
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
  // A character's type: its class, and whether it is an opening or closing paired bracket.
  static constexpr Byte ClassBits = 0x1F, OpeningBracket = 0x20, ClosingBracket = 0x40;
  // The deepest explicit level (rule BD2).
  static constexpr Byte DeepestLevel = 125;

  // Told of Steps done since it was last told; false ends the work where it is.
  using THear = bool (*)(void* Data, std::size_t Steps);
  // How many steps apart Hear is told, at most (a few more where a pass fills a run at once).
  static constexpr std::size_t HearingSteps = 65536;

  // Looks up the types of Chars[From, To) of a line of Count characters (BidiTypes.h), its
  // pieces in order from its start, for Resolve.
  void Type(const char32_t* Chars, std::size_t Count, std::size_t From, std::size_t To);
  // Whether the line typed holds a character that reads right to left, or embeds or isolates.
  bool TurnsLeft() const;
  // Levels receives the level of each of the Count characters Type looked up: the
  // levels of rules X1 to I2, and L1's resets; characters rule X9 takes out take the level of the
  // character before them (the paragraph's for the first), so that they do not break a run.
  // False, with the levels unfinished, where Hear said stop. Hear is told every StepsApart steps
  // (HearingSteps unless a test asks for more often).
  bool Resolve(const char32_t* Chars, std::size_t Count, bool RtlReading, Byte* Levels, THear Hear,
               void* HearData, std::size_t StepsApart = HearingSteps);

  template <class F>
  void ForEachList(F&& Fn) {
    Fn(FClass), Fn(FType), Fn(FRuns), Fn(FOpen), Fn(FSequence), Fn(FWork);
  }

 private:
  struct TRun {
    std::uint32_t Start, End;  // its first and last characters' places, past the last
    std::uint32_t Next;        // the run its isolating run sequence goes on with, or None
    Byte Before, After;        // the levels of the characters next to it (the paragraph's at its ends)
    bool GoesOn;               // it goes on another run's sequence
    bool Whole;                // no character within it or right after it was taken out
  };
  // The sequence being resolved: its types, and where each stands in the line.
  struct TSequence {
    Byte* Types;
    std::size_t Count;
    const std::uint32_t* Places;  // or nullptr: the characters from First on
    std::size_t First;
    std::size_t At(std::size_t K) const { return Places ? Places[K] : First + K; }
  };

  bool Paragraph(std::size_t From, std::size_t To);
  bool MatchIsolates(std::size_t From, std::size_t To);
  bool Explicit(std::size_t From, std::size_t To);
  bool Plain(std::size_t From, std::size_t To);
  bool FindRuns(std::size_t From, std::size_t To);
  bool Sequence(std::uint32_t FirstRun);
  bool Weak(const TSequence& S, Byte Sos);
  bool Numbers(const TSequence& S, Byte Sos);
  bool Brackets(const TSequence& S, Byte Level, Byte Sos);
  bool FindPairs(const TSequence& S);
  bool Neutral(const TSequence& S, Byte Level, Byte Sos, Byte Eos);
  void FillRemoved(std::size_t Place);
  bool LastPass();
  // Counts Count steps of a pass; every so often, the caller hears of them. False once stopped.
  bool Steps(std::size_t Count) {
    FSteps += Count;
    return FSteps - FHeard < FStepsApart ? !FStopped : HearSteps();
  }
  bool HearSteps();
  // Runs Body(From, To) over [From, To) in pieces, a step a character; false once stopped.
  template <class F>
  bool Pass(std::size_t From, std::size_t To, F&& Body);

  const char32_t* FChars = nullptr;
  Byte* FLevels = nullptr;
  std::size_t FCount = 0;
  Byte FBase = 0;
  std::uint32_t FSeen = 0;  // a bit for each class the line holds
  Byte FBracketsSeen = 0;   // the bracket bits of its types
  THear FHear = nullptr;
  void* FHearData = nullptr;
  std::size_t FSteps = 0, FHeard = 0, FStepsApart = HearingSteps, FPiece = HearingSteps;
  bool FStopped = false;

  std::vector<Byte> FClass;  // each character's type as looked up
  std::vector<Byte> FType;   // ... once the explicit rules set it (overrides, X9's removals)
  std::vector<TRun> FRuns;
  std::vector<std::uint32_t> FOpen;      // isolates open, or runs waiting for their isolate's end
  std::vector<std::uint32_t> FSequence;  // the characters of a sequence of more than one run
  std::vector<Byte> FWork;               // their types as the rules resolve them
};
