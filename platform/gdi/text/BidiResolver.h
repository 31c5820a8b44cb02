#pragma once
// The bidirectional algorithm's embedding levels of a line, each of its paragraphs read in the
// direction given, worked out in passes over the line, each linear in its length: the explicit
// embeddings and isolates on a stack of the algorithm's fixed depth (pushes past it ignored and
// counted), bracket pairs on the pairing's stack of 63, and no recursion anywhere. However the
// line nests, pairs or isolates, its work is a fixed number of steps a character, and the caller
// hears of it every few tens of thousands of steps.
#include <fribidi.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/system/Types.h"

class TBidiResolver {
 public:
  // Told of Steps done since it was last told; false ends the work where it is.
  using THear = bool (*)(void* Data, std::size_t Steps);
  // How many steps apart Hear is told, at most (a few more where a pass fills a run at once).
  static constexpr std::size_t HearingSteps = 65536;

  // Levels receives the level of each of the Count characters, whose types and bracket types
  // FriBidi looked up: the levels of rules X1 to I2, and L1's resets; characters rule X9 takes
  // out take the level of the character before them (the paragraph's for the first), so that
  // they do not break a run. False, with the levels unfinished, where Hear said stop. Hear is
  // told every StepsApart steps (HearingSteps unless a test asks for more often).
  bool Resolve(const FriBidiCharType* Types, const FriBidiBracketType* Brackets, std::size_t Count,
               bool RtlReading, FriBidiLevel* Levels, THear Hear, void* HearData,
               std::size_t StepsApart = HearingSteps);

  template <class F>
  void ForEachList(F&& Fn) {
    Fn(FClass), Fn(FType), Fn(FLink), Fn(FRuns), Fn(FOpenIsolates), Fn(FSequence), Fn(FWork), Fn(FPairs),
        Fn(FStrongBefore);
  }

 private:
  struct TRun {
    std::uint32_t Start, End;  // the run's characters, those rule X9 took out among them
    std::uint32_t Next;        // the run its isolating run sequence goes on with, or None
    Byte Before, After;        // the levels of the characters next to it (the paragraph's at its ends)
    bool GoesOn;               // it goes on another run's sequence
  };
  struct TPair {
    std::uint32_t Open, Close;  // places in the sequence
  };

  bool Paragraph(std::size_t From, std::size_t To);
  void MatchIsolates(std::size_t From, std::size_t To);
  void Explicit(std::size_t From, std::size_t To);
  void FindRuns(std::size_t From, std::size_t To);
  void Sequence(std::uint32_t FirstRun);
  void Weak(Byte Sos);
  void Brackets(Byte Level, Byte Sos);
  void Neutral(Byte Level, Byte Sos, Byte Eos);
  void LastPasses();
  // Counts a step of a pass; every so often, the caller hears of them.
  bool Step() { return ++FSteps - FHeard < FStepsApart || HearSteps(); }
  bool HearSteps();

  const FriBidiBracketType* FBrackets = nullptr;
  FriBidiLevel* FLevels = nullptr;
  std::size_t FCount = 0;
  Byte FBase = 0;
  THear FHear = nullptr;
  void* FHearData = nullptr;
  std::size_t FSteps = 0, FHeard = 0, FStepsApart = HearingSteps;
  bool FStopped = false;

  std::vector<Byte> FClass;          // each character's class as looked up
  std::vector<Byte> FType;           // ... once the explicit rules set it (overrides, X9's removals)
  std::vector<std::uint32_t> FLink;  // an isolate's matching end; a sequence's run waiting at an end
  std::vector<TRun> FRuns;
  std::vector<std::uint32_t> FOpenIsolates;
  std::vector<std::uint32_t> FSequence;  // the characters of the sequence being resolved
  std::vector<Byte> FWork;               // their types as the rules resolve them
  std::vector<TPair> FPairs;
  std::vector<std::uint32_t> FStrongBefore;  // strong characters before each place, by direction
};
