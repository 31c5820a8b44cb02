#pragma once
// The work of a long line, done in pieces. A record's text is paid for when it is read (by its
// length, ahead of the work); what it costs is then done in phases, each of which goes through a
// line of millions of characters in pieces of known cost and notes each one as it is done, so
// that the load is heard between them and can stop there. The thread counts what each phase has
// worked through, for tests that look at it between hearings.
#include <algorithm>
#include <cstddef>

#include "platform/gdi/base/PaintBudget.h"
#include "platform/system/Types.h"

enum class TTextPhase {
  Read,        // a record's string and advances read, its code page converted
  Decoded,     // UTF-16 units decoded to characters
  Cleared,     // a line's lists made, their pages touched for the first time
  Typed,       // each character's bidirectional type and bracket looked up
  Levelled,    // the embedding levels of the line worked out
  FacesFound,  // each cluster's face found
  Shaped,      // characters shaped
  Placed,      // glyphs placed on the line
  Drawn,       // glyphs handed to the device
};
constexpr std::size_t TextPhaseCount = 9;

// The characters (glyphs, where placed and drawn) each phase has gone through on this thread.
struct TTextWork {
  Int64 Done[TextPhaseCount] = {};
  Int64 LongestCluster = 0;  // the most characters of one cluster handed to the shaper
  Int64 ShapingCalls = 0;    // the pieces of text handed to the shaper
  Int64 operator[](TTextPhase Phase) const { return Done[static_cast<std::size_t>(Phase)]; }
};
extern constinit thread_local TTextWork GTextWork;

inline void CountTextWork(TTextPhase Phase, std::size_t Count) {
  GTextWork.Done[static_cast<std::size_t>(Phase)] += static_cast<Int64>(Count);
}

// A long line's loops go through it in pieces of this many characters, a few milliseconds each.
constexpr std::size_t TextWorkPiece = 65536;

// An entry of a line's list made, its page touched for the first time: a few nanoseconds, several
// times that where the system's page faults are slow.
constexpr Int64 ClearedEntryCost = 16;

// Count units of Phase done at UnitCost each, already paid for: the load hears of them (the
// budget is not charged again). False where the playback must end.
inline bool NoteTextWork(TTextPhase Phase, std::size_t Count, Int64 UnitCost) {
  CountTextWork(Phase, Count);
  NotePaintWork(UnitCost * static_cast<Int64>(Count));
  return !PaintBudgetSpent();
}

// Runs Fn(From, To) on [0, Count) in pieces of TextWorkPiece, noting each once it is done; false,
// with the rest left undone, where the playback must end.
template <class F>
bool ForEachTextPiece(TTextPhase Phase, std::size_t Count, Int64 UnitCost, F&& Fn) {
  for (std::size_t From = 0; From < Count;) {
    const std::size_t To = From + std::min(TextWorkPiece, Count - From);
    Fn(From, To);
    if (!NoteTextWork(Phase, To - From, UnitCost)) return false;
    From = To;
  }
  return true;
}

// Notes a loop's work as it goes: each TextWorkPiece units once they are done, and the rest at its
// end. For loops too cheap to end early (a string read or decoded takes a few nanoseconds a unit).
class TTextWorkMeter {
 public:
  TTextWorkMeter(TTextPhase Phase, Int64 UnitCost) : FPhase(Phase), FUnitCost(UnitCost) {}
  ~TTextWorkMeter() { NoteTextWork(FPhase, FDone - FNoted, FUnitCost); }
  TTextWorkMeter(const TTextWorkMeter&) = delete;
  TTextWorkMeter& operator=(const TTextWorkMeter&) = delete;

  // Done units of the loop are done.
  void Reached(std::size_t Done) {
    FDone = Done;
    if (Done - FNoted < TextWorkPiece) return;
    NoteTextWork(FPhase, Done - FNoted, FUnitCost);
    FNoted = Done;
  }

 private:
  TTextPhase FPhase;
  Int64 FUnitCost;
  std::size_t FDone = 0, FNoted = 0;
};
