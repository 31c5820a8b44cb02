#pragma once
// Work on hostile data by code we cannot make safe (a codec library that writes out of bounds
// or stops the process on corrupt files) runs in a confined child process: a crash there is a
// failed read, and the child cannot act with the user's rights. The child keeps a copy of the
// caller's memory, may allocate more and may write to shared blocks made before it started;
// everything else (files, network, new processes, executable memory) ends it at once.
#include <cstddef>
#include <functional>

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

 private:
  Byte* FData = nullptr;
  size_t FSize = 0;
};

// How long a confined child may work: processor time (whole seconds, at least one), and the
// time the caller waits for it at most, which also ends a child that stopped without working.
// Watch, when given, is called every WatchMs while the caller waits: the caller's listener hears of
// the work, and an answer of false ends the child at once (a stop).
struct TIEConfinedBounds {
  Cardinal CpuSeconds = 5;
  Double WaitSeconds = 15;
  std::function<bool()> Watch = nullptr;
};
constexpr int IEConfinedWatchMs = 50;

// Runs Body in a confined child and waits for it. True only when Body returned true there;
// false when it returned false, threw, crashed, made a system call it may not, went past a
// bound, or the child could not be started or confined. The child's standard output and error
// go nowhere.
bool IERunConfined(const std::function<bool()>& Body, const TIEConfinedBounds& Bounds = {});
