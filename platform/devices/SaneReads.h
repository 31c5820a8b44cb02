#pragma once
// How a started scan's data is read without waiting for the device in a call that may never
// return. A back end that reads without blocking and offers a descriptor to wait on is waited
// for with poll(); any other is read on a thread of ours, and its answer waited for. Either way
// a read waits at most a slice of time, so that the caller can report progress, count the
// device's silence and stop between slices.
#include <sane/sane.h>

#include <chrono>
#include <memory>

struct TSaneReadAnswer {
  bool Answered = false;  // false: no data within the slice
  SANE_Status Status = SANE_STATUS_GOOD;
  SANE_Int Got = 0;
};

class TSaneReads {
 public:
  virtual ~TSaneReads() = default;
  // Reads at most Want bytes (at most BufferBytes) into Data, waiting up to Slice of real time.
  // A read left unanswered is still the one answered next: Want then is that read's.
  virtual TSaneReadAnswer Read(SANE_Byte* Data, SANE_Int Want, std::chrono::milliseconds Slice) = 0;
  // For a scan given up on: whether a read still waits inside the back end, which only
  // sane_cancel, made from another thread, ends.
  virtual bool Waiting() const = 0;

  static constexpr SANE_Int BufferBytes = 32768;
};

// Asks Device, a started scan, for non-blocking reads; the reader of whichever kind it allows.
std::unique_ptr<TSaneReads> MakeSaneReads(SANE_Handle Device);
