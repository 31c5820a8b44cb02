#pragma once
// The bidirectional algorithm's embedding levels of a line, each of its paragraphs read in the
// direction given, worked out in passes over the line, each linear in its length: the explicit
// embeddings and isolates on a stack of the algorithm's fixed depth (pushes past it ignored and
// counted), bracket pairs on the pairing's stack of 63, and no recursion anywhere. Each rule's
// pass walks the paragraph once in the line's order, its isolating run sequences in place: one
// that an isolate interrupts is set aside on a stack (of the deepest level at most) and taken up
// again at the isolate's end, so no list grows with the line's runs. However the line nests, pairs
// or isolates, its work is a few steps a character (a neutral's level set after an isolate is
// found again past the isolate, as deep as isolates nest), and the caller hears of it every few
// tens of thousands of steps. It keeps two bytes a character: each one's class as looked up and
// as the rules resolve it (a bracket pair is marked on its brackets).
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
    Fn(FClass), Fn(FType), Fn(FOpen), Fn(FSequences), Fn(FPairing), Fn(FPairMarks);
  }

 private:
  // An isolating run sequence a pass walks: its own, and what each rule's pass keeps of it.
  struct TSequence {
    std::size_t Tail;           // past its last character walked
    std::size_t Pending;        // where its characters waiting for what follows them start, or None
    std::size_t Waiting;        // a separator waiting for the character after it, or None
    std::uint32_t Left, Right;  // its strong characters counted so far (bracket pairing)
    std::uint32_t Brackets;     // where its open brackets start on the pairing's stack
    Byte Level, Sos;
    Byte Before, Strong, BeforePending, Marks;
    bool Jumped;  // an isolate was passed over since Pending was set
    bool Full;    // its pairing's stack is full: the pairing stopped
  };
  struct TOpenBracket {
    char32_t Key;
    std::uint32_t At;
    std::uint32_t LeftBefore, RightBefore;
  };
  // Each rule's pass over a sequence: Start, then Walk over each of its stretches of characters
  // in order, then End with the direction after it.
  struct TWeakRules;
  struct TNumberRules;
  struct TPairing;
  struct TBracketRules;
  struct TNeutralRules;

  bool Paragraph(std::size_t From, std::size_t To);
  bool MatchIsolates(std::size_t From, std::size_t To);
  bool Explicit(std::size_t From, std::size_t To);
  bool Plain(std::size_t From, std::size_t To);
  // Walks the paragraph's isolating run sequences with one rule's pass.
  template <class TRules>
  bool Sweep(std::size_t From, std::size_t To);
  // Sets FType[From, To) but for the characters rule X9 took out to Type.
  bool FillTypes(std::size_t From, std::size_t To, Byte Type);
  // Characters rule X9 took out take the level of the character before them.
  bool FillRemoved(std::size_t From, std::size_t To);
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
  bool FRemoves = false;    // it holds characters rule X9 takes out
  THear FHear = nullptr;
  void* FHearData = nullptr;
  std::size_t FSteps = 0, FHeard = 0, FStepsApart = HearingSteps, FPiece = HearingSteps;
  bool FStopped = false;

  std::vector<Byte> FClass;            // each character's type as looked up
  std::vector<Byte> FType;             // ... once the explicit rules set it (overrides, X9's removals)
  std::vector<std::uint32_t> FOpen;    // first-strong isolates open (of the deepest level at most)
  std::vector<TSequence> FSequences;   // the sequences set aside, and the one walked
  std::vector<TOpenBracket> FPairing;  // their open brackets
  std::vector<Byte> FPairMarks;        // the directions their open pairs took (rule N0)
};
