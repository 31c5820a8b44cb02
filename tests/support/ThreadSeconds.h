// Processor time of the calling thread: what a measured piece of work took, whatever else the
// machine or the process's other threads were doing meanwhile.
#pragma once

#include <time.h>

inline double ThreadSeconds() {
  timespec T{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return static_cast<double>(T.tv_sec) + 1e-9 * static_cast<double>(T.tv_nsec);
}
