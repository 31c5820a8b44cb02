#pragma once
// Runs a call in a child process and weighs the memory it held at its peak (HeldMemory.h: the
// heap's blocks and pictures' blocks), so that a test can pin what a load costs without the test
// process's own heap, the sanitizer's shadow or the kernel's pages in the figure.
#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "tests/support/HeldMemory.h"
#include "tests/support/ProcessLimits.h"
#include "tests/support/UnderSanitizer.h"

struct TChildPeak {
  bool Finished = false;      // the child returned from the call (no crash, no time-out)
  int Result = 0;             // what the call returned
  int64_t PeakGrowthKB = -1;  // the most the call held at one time beyond what was held before it
  // The peak resident size during the call less the size before it: the process's figure, for a
  // test of which pages a block's writer touched, where the sanitizer's shadow is allowed for.
  int64_t ResidentPeakGrowthKB = -1;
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

// The peak resident size of the largest child process this process waited for, so far (a child
// inherits its parent's resident pages, which count in it): the whole process is the only figure
// of a child the code forks, whose count this process cannot read.
inline int64_t WaitedChildrenPeakKB() {
  rusage Usage{};
  return getrusage(RUSAGE_CHILDREN, &Usage) == 0 ? Usage.ru_maxrss : -1;
}

// A child's wall time by default: a far bound only a hang reaches (the picture and program tests'
// children take up to some 16 s on one core shared with three busy processes; under the
// sanitizers there, the 10000 x 10000 JPEG 2000 decoded in bands took more than 300 s).
constexpr unsigned ChildFarLimitSeconds = 3000;

// Call runs in a fork of this process; the child is killed after LimitSeconds (a hang is a
// failure, not a measurement). The peak is the child's count of held memory, started with the call;
// the resident one is read from VmHWM, reset when the child starts.
inline TChildPeak RunInChildMeasuringPeak(const std::function<int()>& Call,
                                          unsigned LimitSeconds = ChildFarLimitSeconds) {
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
    StartCountingHeldMemory();
    const int Result = Call();
    const int64_t Figures[3] = {Result, MostHeldMemoryBytes() >> 10,
                                ChildPeakDetail::StatusKB("VmHWM") - Before};
    [[maybe_unused]] const ssize_t Sent = write(Pipe[1], Figures, sizeof Figures);
    _exit(0);
  }
  close(Pipe[1]);
  int64_t Figures[3] = {};
  const bool Read = read(Pipe[0], Figures, sizeof Figures) == static_cast<ssize_t>(sizeof Figures);
  close(Pipe[0]);
  int Status = 0;
  waitpid(Child, &Status, 0);
  if (Read && WIFEXITED(Status) && WEXITSTATUS(Status) == 0) {
    Peak.Finished = true;
    Peak.Result = static_cast<int>(Figures[0]);
    Peak.PeakGrowthKB = Figures[1];
    Peak.ResidentPeakGrowthKB = Figures[2];
  }
  return Peak;
}

// RunInChildMeasuringPeak with the child's processor time ended after CpuSeconds (the system
// ends it then): a call that takes longer does not finish.
inline TChildPeak RunInChildWithinProcessorTime(unsigned CpuSeconds, const std::function<int()>& Call,
                                                unsigned LimitSeconds = ChildFarLimitSeconds) {
  return RunInChildMeasuringPeak([&] { return LowerLimit(RLIMIT_CPU, CpuSeconds) ? Call() : -1; },
                                 LimitSeconds);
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

// Makes every thread this process starts from now on ask for a stack of StackBytes: under an
// address-space cap below that, no thread's stack can be mapped, as where memory runs out.
inline void AskNewThreadsForStacksOf(std::size_t StackBytes) {
  pthread_attr_t Attributes;
  pthread_attr_init(&Attributes);
  pthread_attr_setstacksize(&Attributes, StackBytes);
  pthread_setattr_default_np(&Attributes);
  pthread_attr_destroy(&Attributes);
}

// Memory taken to leave a capped process a known room: every megabyte the cap leaves, in blocks
// of their own mapping, less RoomMB of them given back. What follows has the same room whatever
// earlier work left in the heap. Given back when it goes.
using TTakenMemory = std::vector<std::unique_ptr<void, decltype(&std::free)>>;
inline TTakenMemory TakeMemoryLeaving(int64_t RoomMB) {
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  TTakenMemory Taken;
  while (void* Block = std::malloc(1 << 20)) Taken.emplace_back(Block, &std::free);
  for (int64_t Room = RoomMB; Room > 0 && !Taken.empty(); --Room) Taken.pop_back();
  return Taken;
}
