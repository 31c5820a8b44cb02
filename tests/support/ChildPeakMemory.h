#pragma once
// Runs a call in a child process and measures how much memory it took at its peak, so that a
// test can pin what a load costs without the test process's own heap in the figure.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include "tests/support/ProcessLimits.h"
#include "tests/support/UnderSanitizer.h"

struct TChildPeak {
  bool Finished = false;      // the child returned from the call (no crash, no time-out)
  int Result = 0;             // what the call returned
  int64_t PeakGrowthKB = -1;  // the peak resident size during the call less the size before it
};

namespace ChildPeakDetail {

inline int64_t StatusKB(const char* Field) {
  std::ifstream Status("/proc/self/status");
  const size_t Length = std::strlen(Field);
  for (std::string Line; std::getline(Status, Line);)
    if (Line.compare(0, Length, Field) == 0 && Line.size() > Length && Line[Length] == ':')
      return std::strtoll(Line.c_str() + Length + 1, nullptr, 10);
  return -1;
}

}  // namespace ChildPeakDetail

// Call runs in a fork of this process; the child is killed after LimitSeconds (a hang is a
// failure, not a measurement). The peak is read from VmHWM, reset when the child starts.
inline TChildPeak RunInChildMeasuringPeak(const std::function<int()>& Call, unsigned LimitSeconds = 120) {
  int Pipe[2];
  TChildPeak Peak;
  if (pipe(Pipe) != 0) return Peak;
  std::fflush(nullptr);
  const pid_t Child = fork();
  if (Child < 0) {
    close(Pipe[0]);
    close(Pipe[1]);
    return Peak;
  }
  if (Child == 0) {
    close(Pipe[0]);
    alarm(LimitSeconds);
    // "5" resets the peak resident size to the present one (proc(5), clear_refs).
    if (const int Refs = open("/proc/self/clear_refs", O_WRONLY); Refs >= 0) {
      [[maybe_unused]] const ssize_t Written = write(Refs, "5", 1);
      close(Refs);
    }
    const int64_t Before = ChildPeakDetail::StatusKB("VmRSS");
    const int Result = Call();
    const int64_t Figures[2] = {Result, ChildPeakDetail::StatusKB("VmHWM") - Before};
    [[maybe_unused]] const ssize_t Sent = write(Pipe[1], Figures, sizeof Figures);
    _exit(0);
  }
  close(Pipe[1]);
  int64_t Figures[2] = {};
  const bool Read = read(Pipe[0], Figures, sizeof Figures) == static_cast<ssize_t>(sizeof Figures);
  close(Pipe[0]);
  int Status = 0;
  waitpid(Child, &Status, 0);
  if (Read && WIFEXITED(Status) && WEXITSTATUS(Status) == 0) {
    Peak.Finished = true;
    Peak.Result = static_cast<int>(Figures[0]);
    Peak.PeakGrowthKB = Figures[1];
  }
  return Peak;
}

// Whether a child's address space can be capped: the address sanitizer's shadow memory takes
// all of it.
constexpr bool AddressSpaceCapUsable = !UnderAddressSanitizer;

// Ends this process's address space ExtraKB past its present size, so that allocations beyond
// that fail (or at the hard limit set, when that is lower); false when the cap could not be set.
inline bool CapAddressSpace(int64_t ExtraKB) {
  return LowerLimit(RLIMIT_AS, static_cast<rlim_t>(ChildPeakDetail::StatusKB("VmSize") + ExtraKB) << 10);
}

// Call's result in a child whose address space ends ExtraKB past its size at the start, so
// that what Call allocates beyond that fails; -1 when the child did not finish, 9 when the cap
// could not be set.
inline int RunInChildWithAddressCap(int64_t ExtraKB, const std::function<int()>& Call) {
  const TChildPeak Child = RunInChildMeasuringPeak([&] { return CapAddressSpace(ExtraKB) ? Call() : 9; });
  return Child.Finished ? Child.Result : -1;
}
