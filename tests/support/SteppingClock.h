// A clock the work drives: every read of the monotonic clock by the thread that made it moves it
// on by a fixed step, so that long work (a load or save reading the clock at each report, the
// window's queue reading it for its timers) sees time pass with the work it does, and the moments
// it acts on (a gauge shown after half a second, a queue run every 20 ms) fall at the same points
// of the work on a machine of any speed. Other threads read it without moving it, so that their
// pace cannot move those points. It starts where the clock it replaces stands, so that no timer
// or wait made before sees time go back. Installed while it lives; Sleep moves it by the time
// asked.
#pragma once

#include <thread>

#include "platform/system/Clock.h"

class TSteppingClock : public TFakeClock {
 public:
  explicit TSteppingClock(Int64 StepMicroseconds)
      : TFakeClock(GetTickCount64()), FStepNanoseconds(StepMicroseconds * 1000) {
    SetClockSource(this);
  }
  Int64 MonotonicNanoseconds() override {
    if (std::this_thread::get_id() == FOwner) AdvanceNanoseconds(FStepNanoseconds);
    return TFakeClock::MonotonicNanoseconds();
  }

 private:
  const Int64 FStepNanoseconds;
  const std::thread::id FOwner = std::this_thread::get_id();
};
