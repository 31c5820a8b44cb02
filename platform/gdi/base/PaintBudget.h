#pragma once
// The work a metafile's playback may make the rasterizer do, and the memory what its records
// build may hold. A small file can ask for much: a rectangle over the whole picture in every
// record, a flood fill of the whole picture in every record, a polygon of many thousands of edges
// each crossing every row, a clipping region of millions of rectangles saved a thousand times.
// While a playback runs, the rasterizer and the region code charge what they do to the playback's
// budget on the same thread; the player ends once the budget is spent or, as a backstop, its
// processor time is used (both looked at in every charge), and the loops whose length one record
// decides (a polygon's rows, a flood fill, a polyline's segments, a curve's points, the glyphs of
// a text, the pieces of a gradient, the bands of a region) stop at once. Outlines and curves far
// larger than the target are traced only where they can reach it (RasterInternals.h).
// Drawing outside a playback is neither counted nor stopped.
#include <cstddef>
#include <new>

#include "platform/system/Types.h"

// The units of work, in about the time each takes: a pixel painted or looked at is one; going to
// another row (a span begun, a step of a steep line) costs what the pixels of a cache line cost;
// an edge crossing a scan converter works out costs a few pixels; a region's rectangle read or
// written costs what a short span does.
constexpr Int64 PaintRowCost = 8;
constexpr Int64 PaintCrossingCost = 16;
constexpr Int64 RegionRectCost = 8;
// A band of a region crossed on a walk: found by a galloping search, its spans searched in turn,
// and the band written out checked against the one above.
constexpr Int64 RegionBandCost = 32;
// A row of an ellipse or rounded rectangle works out a square root; an outline pixel ordered
// around its centre works out an angle and a distance, then is sorted (a comparison a level).
constexpr Int64 RowShapeCost = 16;
constexpr Int64 OutlineOrderCost = 32;
// A point of a flattened curve is worked out (from control points, or a sine and cosine) and
// stored.
constexpr Int64 CurvePointCost = 16;
// A pixel shaded between a triangle's corners steps, clamps and packs four channels.
constexpr Int64 GradientPixelCost = 16;
// A record read and played, whatever it draws: its fields checked, the state it needs set up.
constexpr Int64 PlayRecordCost = 64;
inline Int64 PaintCost(Int64 Pixels, Int64 Rows) {
  return Pixels + PaintRowCost * Rows;
}

// How often the time backstop is looked at: a charge counts its units and PaintChargeTick more
// against PaintClockTicks, so the clock is looked at after that much work or that many charges
// (tens of microseconds of drawing), whichever comes first.
constexpr Int64 PaintChargeTick = 256;
constexpr Int64 PaintClockTicks = Int64{1} << 16;

// Heard by a playback's work, not its records: a record that draws long (a text of a thousand
// shaped strings, a flood fill of a huge picture) lets its load report and be asked to stop
// within its own drawing. Heard returns false to stop the playback.
struct TPaintListener {
  bool (*Heard)(void* Data) = nullptr;
  void* Data = nullptr;
  Int64 WorkLeft = 0;  // counts down to the next hearing
  Int64 WorkSeen = 0;  // all the work counted while it listened, for a listener that measures its gaps
};
// About a twentieth of a second of drawing between hearings.
constexpr Int64 PaintListenWork = Int64{1} << 25;

struct TPaintBudget {
  Int64 Left = 0;                      // units of work still allowed; below zero once spent
  Int64 MemoryLeft = 0;                // bytes that records may still build; below zero once spent
  Int64 Ticks = 0;                     // counts down to the next look at the clock
  Byte Stop = 0;                       // TPaintStop bits: past the memory or the time allowance, for good
  Int64 Deadline = 0;                  // the thread's processor time (ns) at which the playback stops
  Int64 LookedAt = 0;                  // the monotonic clock (ns) when processor time was last read
  TPaintListener* Listener = nullptr;  // heard as the work goes; shared with scopes within
};
// Past the memory or the time allowance, or asked by the listener to stop.
enum TPaintStop : Byte { PaintStopMemory = 1, PaintStopTime = 2, PaintStopAsked = 4 };

// The budget of the playback running on this thread; null outside one.
extern constinit thread_local TPaintBudget* GPaintBudget;

// While it lives, drawing on this thread is outside the playback: a player that lets the window
// repaint between records (a load reporting its progress) neither charges that painting to the
// drawing nor cuts it short when the drawing's budget is spent.
class TPaintBudgetPause {
 public:
  TPaintBudgetPause() : FBudget(GPaintBudget) { GPaintBudget = nullptr; }
  ~TPaintBudgetPause() { GPaintBudget = FBudget; }
  TPaintBudgetPause(const TPaintBudgetPause&) = delete;
  TPaintBudgetPause& operator=(const TPaintBudgetPause&) = delete;

 private:
  TPaintBudget* FBudget;
};

// Looks at the time backstop: sets PaintStopTime once the thread's processor time passes the
// deadline; hears the listener once PaintListenWork of work has passed since it was last heard. The processor
// clock is a system call; it is read only once a millisecond of the (cheap) monotonic clock has passed since
// it was last read, so looking costs a few nanoseconds.
void PaintBudgetLookAtClock(TPaintBudget& B);

inline void ChargePaint(Int64 Units) {
  if (TPaintBudget* B = GPaintBudget) {
    B->Left -= Units;
    if ((B->Ticks -= Units + PaintChargeTick) < 0) PaintBudgetLookAtClock(*B);
  }
}

// Work charged ahead of it (a record's text is paid for by its length when it is read), noted as
// it is done: the listener hears of it and the clock is looked at, but the budget is not charged
// again, so that a long piece of such work is heard throughout rather than once before it.
inline void NotePaintWork(Int64 Units) {
  if (TPaintBudget* B = GPaintBudget)
    if ((B->Ticks -= Units + PaintChargeTick) < 0) PaintBudgetLookAtClock(*B);
}

// Bytes taken (positive) or given back (negative) by what the records build. Going past the
// memory allowance ends the playback even once the memory is given back: the structure that
// grew too far was left unfinished.
inline void ChargeMemory(Int64 Bytes) {
  TPaintBudget* B = GPaintBudget;
  if (B && (B->MemoryLeft -= Bytes) < 0) B->Stop |= PaintStopMemory;
}

// Bytes about to be taken, charged before they are: false, with nothing charged, when the memory
// allowance cannot hold them, which ends the playback as going past it does.
inline bool ChargeMemoryAhead(Int64 Bytes) {
  TPaintBudget* B = GPaintBudget;
  if (!B || (B->MemoryLeft -= Bytes) >= 0) return true;
  B->MemoryLeft += Bytes;
  B->Stop |= PaintStopMemory;
  return false;
}

// Bytes about to be held, charged where the memory allowance has room for them: false, with
// nothing charged and the playback going on, where it has not, so that the caller does without
// them.
inline bool ChargeMemoryIfRoom(Int64 Bytes) {
  TPaintBudget* B = GPaintBudget;
  if (!B) return true;
  if (B->MemoryLeft < Bytes) return false;
  B->MemoryLeft -= Bytes;
  return true;
}

// Whether the running playback went past its memory allowance: a std::bad_alloc then is its
// refusal (ChargedVector.h), not the system's.
inline bool PaintMemorySpent() {
  const TPaintBudget* B = GPaintBudget;
  return B && (B->Stop & PaintStopMemory);
}

// Whether the running playback must end. A loop that asks without charging still moves the
// count towards the next look at the clock, as a charge of nothing does.
inline bool PaintBudgetSpent() {
  TPaintBudget* B = GPaintBudget;
  if (!B) return false;
  if ((B->Ticks -= PaintChargeTick) < 0) PaintBudgetLookAtClock(*B);
  return B->Left < 0 || B->Stop;
}

// Work that is done whole or not at all (a run shaped, a face set up for its shaper), charged
// before it is done: false, with the budget spent just past its end, where the budget cannot pay
// for all of it, so that the playback ends without the work and without going past its budget by
// the work's size.
inline bool ChargePaintAhead(Int64 Units) {
  TPaintBudget* B = GPaintBudget;
  if (B && B->Left < Units) {
    if (B->Left >= 0) B->Left = -1;
    return false;
  }
  ChargePaint(Units);
  return !PaintBudgetSpent();
}

// The sanitizers' checks make the same work take several times the processor time: the time
// backstop there is as far above ordinary files as in the program.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr Int64 PaintTimeScale = 8;
#elif defined(__has_feature)
constexpr Int64 PaintTimeScale = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ? 8 : 1;
#else
constexpr Int64 PaintTimeScale = 1;
#endif

// What a budget allows or has left: units of work, bytes, nanoseconds of processor time.
constexpr Int64 PaintUnlimited = Int64{1} << 62;
struct TPaintAllowance {
  Int64 Work = PaintUnlimited;
  Int64 Memory = PaintUnlimited;
  Int64 TimeNs = PaintUnlimited;
};

// A playback's budget. Work is an allowance worth a few seconds of one core whatever the target:
// vector art paints the same pixels many times over (a gradient is hundreds of nested shapes), so
// work is not measured against the picture. It grows with the file, by the whole allowance again
// for every FileBytesPerAllowance bytes up to MaxFileAllowances in all: a map of thousands of
// outlined regions (megabytes) does more work than a gradient of a few kilobytes, and is never
// cut, while a file of a hundred kilobytes stays within seconds. Memory for what records build
// (regions, saved clips) is MemoryPerPixel bytes for each pixel of the target's clip box and
// MemoryFixed besides, in line with the picture the target holds.
//
// Time is a backstop in processor time of the drawing thread, growing with the work: work is what
// decides a picture, the same on every machine; the backstop ends only what a file makes costlier
// than it is charged, however the work was missed. It is set from the rates of real work measured
// on a busy machine (every core taken by builds and test runs): fills and nested gradients ran at
// 0.8 ns a unit, maps of thousands of regions outlined by wide pens at 1.8 ns, the slowest kind of
// ordinary drawing; the middle of the record kinds at 0.6 ns. A machine three times slower, or a
// busier one, takes up to 5.4 ns a unit for the slowest kind; the backstop gives 6 ns a unit (24 s
// for the base allowance), so that no ordinary file that draws within its work meets it there.
struct TPlaybackWorkLimits {
  Int64 Work = Int64{4} << 30;
  Int64 FileBytesPerAllowance = Int64{4} << 20;
  Int64 MaxFileAllowances = 8;
  Int64 MemoryPerPixel = 4;
  Int64 MemoryFixed = Int64{32} << 20;
  Int64 TimeNs = PaintTimeScale * 24 * 1000 * 1000 * 1000;
};
// Read when a playback starts; tests pin it.
extern TPlaybackWorkLimits PlaybackWorkLimits;

// The work and processor time that a playback, or a conversion, of a file of FileBytes may take
// (PlaybackWorkLimits grown with the file); memory unlimited.
TPaintAllowance PlaybackFileAllowance(Int64 FileBytes);

// What the playback running on this thread has left; unlimited outside one.
TPaintAllowance PaintBudgetLeft();

// Installs a budget for its lifetime on this thread, with no more than the one outside it has
// left, so that a load that converts a file and draws it twice has one allowance for all three.
// What it spent, and the memory it still holds, are charged to the one outside it when it ends; so
// is running out of time, where the outside's deadline was the one that ended it.
class TPaintBudgetScope {
 public:
  explicit TPaintBudgetScope(Int64 Units, Int64 MemoryBytes = PaintUnlimited)
      : TPaintBudgetScope(TPaintAllowance{Units, MemoryBytes, PaintUnlimited}) {}
  explicit TPaintBudgetScope(const TPaintAllowance& Allowance);
  ~TPaintBudgetScope();
  TPaintBudgetScope(const TPaintBudgetScope&) = delete;
  TPaintBudgetScope& operator=(const TPaintBudgetScope&) = delete;
  // Whether the playback must end, looking at the time backstop too: asked between records.
  bool Exhausted() {
    PaintBudgetLookAtClock(FBudget);
    return Spent();
  }
  // The same, as last looked at.
  bool Spent() const { return FBudget.Left < 0 || FBudget.Stop; }
  bool OutOfTime() const { return FBudget.Stop & PaintStopTime; }
  Int64 Units() const { return FUnits; }
  Int64 Used() const { return FUnits - FBudget.Left; }
  Int64 MemoryHeld() const { return FMemory - FBudget.MemoryLeft; }

 private:
  TPaintBudget FBudget;
  TPaintBudget* FOuter;
  Int64 FUnits;
  Int64 FMemory;
};

// Runs Make, which builds what a record can do without: its bitmap, its brush, or a drawing of a
// bitmap it decodes. Where the memory allowance refuses what Make builds (before it is taken),
// the refusal fails that build instead of ending the playback: the result is then Make's empty
// one (null, false) if it threw, and Refused, where given, is set, so that the caller leaves the
// record out and the drawing goes on.
template <class F>
auto UnlessMemoryRefused(F&& Make, bool* Refused = nullptr) -> decltype(Make()) {
  TPaintBudget* B = GPaintBudget;
  if (!B || (B->Stop & PaintStopMemory)) return Make();
  // Nothing of a refused block was taken: the allowance is as it was before the refusal.
  const auto TakeBack = [&] {
    if (!(B->Stop & PaintStopMemory) || B->MemoryLeft < 0) return false;
    B->Stop = static_cast<Byte>(B->Stop & ~PaintStopMemory);
    if (Refused) *Refused = true;
    return true;
  };
  try {
    auto Made = Make();
    TakeBack();
    return Made;
  } catch (const std::bad_alloc&) {
    if (!TakeBack()) throw;
    return {};
  }
}
