#pragma once
// Work on hostile data by code we cannot make safe (a codec library that writes out of bounds
// or stops the process on corrupt files) runs in a confined child process: a crash there is a
// failed read, and the child cannot act with the user's rights. The child keeps a copy of the
// caller's memory, may allocate more and may write to shared blocks made before it started;
// everything else (files, network, new processes, executable memory) ends it at once.
#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/system/Refusals.h"
#include "platform/system/Types.h"

// Memory the caller and a confined child both see: the child's answer goes here. Zeroed.
class TIESharedBlock {
 public:
  explicit TIESharedBlock(size_t Bytes);
  ~TIESharedBlock();
  TIESharedBlock(const TIESharedBlock&) = delete;
  TIESharedBlock& operator=(const TIESharedBlock&) = delete;

  // Null when the block could not be made.
  Byte* Data() const { return FData; }
  size_t Size() const { return FSize; }
  // Gives the whole pages before End back to the system, 16 MB or more at a time (they read as
  // zeros after): what was read from them is no longer held twice.
  void ReleaseBefore(size_t End);
  // In a child: the whole pages before End leave its own memory, 16 MB or more at a time; the block
  // keeps them, and they read as before.
  void ForgetBefore(size_t End);

 private:
  Byte* FData = nullptr;
  size_t FSize = 0;
  size_t FReleased = 0;
  size_t FForgotten = 0;
};

// Counts a confined child reaches as it works (rows coded, say), kept in memory the caller sees,
// each waking the caller: the caller hears every count, in order, however late it wakes, so a
// fast child is heard as often in its work as a slow one. Made before the child starts.
class TIEConfinedCounts {
 public:
  // Keeps the first Most counts; a child that reaches more replaces the last one kept.
  explicit TIEConfinedCounts(size_t Most);
  ~TIEConfinedCounts();
  TIEConfinedCounts(const TIEConfinedCounts&) = delete;
  TIEConfinedCounts& operator=(const TIEConfinedCounts&) = delete;

  // False when the shared memory or the wake-up could not be made.
  bool Valid() const { return FBlock.Data() != nullptr && FWake >= 0; }
  // In the child: Count is reached.
  void Reach(Int64 Count);
  // In the caller: how many counts were reached so far, and each.
  size_t Reached() const;
  Int64 At(size_t Index) const;
  // The descriptor the child writes to and the caller waits on.
  int WakeHandle() const { return FWake; }

 private:
  TIESharedBlock FBlock;
  size_t FMost;
  int FWake = -1;
  std::atomic<Int64>* Told() const;
  std::atomic<Int64>* Counts() const;
};

// How long a confined child may work: processor time (whole seconds, at least one), and the
// time the caller waits for it at most, which also ends a child that stopped without working.
// MemoryBytes, when not 0, is the address space it may add to the caller's (an allocation past it
// fails there).
// Watch, when given, is called with each count of Counts as the child reaches it, and every
// IEConfinedWatchMs while the caller waits (then with the last count heard, 0 before any): the
// caller's listener hears of the work, and an answer of false ends the child at once (a stop).
// Both times are the platform's clock (Clock.h), which a test can drive; a clock that stands
// still calls Watch with the counts alone and never ends the wait, leaving the processor bound.
struct TIEConfinedBounds {
  Cardinal CpuSeconds = 5;
  Double WaitSeconds = 15;
  Int64 MemoryBytes = 0;
  std::function<bool(Int64 Count)> Watch = nullptr;
  TIEConfinedCounts* Counts = nullptr;
};
constexpr int IEConfinedWatchMs = 50;

// How a confined child ended: Body returned true (Done) or false or threw (Failed); it crashed or
// made a system call it may not (Crashed); an allocation failed (past its memory, or past what the
// system had) and Body let std::bad_alloc out, or the kernel's out-of-memory killer ended it
// (OutOfMemory); it worked past its processor time or was waited for past the caller's time
// (OutOfTime); Watch stopped it (Stopped); it could not be started or confined (NotStarted); or
// another process ended it with a signal it did not raise itself (Ended).
enum class TIEConfinedEnd { Done, Failed, Crashed, OutOfMemory, OutOfTime, Stopped, NotStarted, Ended };

// Why a decoder of the format Name ("HD Photo") that ran in a confined child gave no picture,
// where its end says: it crashed, ran out of memory or time, could not be started or was ended
// from outside. Nothing
// where Body answered (Done, Failed: its own reason says more) or the caller stopped it.
std::optional<TRefusal> IEConfinedRefusal(TIEConfinedEnd End, const std::string& Name);

// Runs Body in a confined child and waits for it; how it ended. The child's standard output and
// error go nowhere; in the sanitizers' build their checks run there too, and their findings go to
// the caller's standard error.
TIEConfinedEnd IERunConfinedTo(const std::function<bool()>& Body, const TIEConfinedBounds& Bounds = {});
// True only when Body returned true there.
bool IERunConfined(const std::function<bool()>& Body, const TIEConfinedBounds& Bounds = {});
