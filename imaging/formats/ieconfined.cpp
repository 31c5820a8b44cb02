#include "imaging/formats/ieconfined.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <new>
#include <vector>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/system/Clock.h"
#include "platform/system/Sanitizers.h"

namespace {

#if defined(__x86_64__)
constexpr Cardinal AuditArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr Cardinal AuditArch = AUDIT_ARCH_AARCH64;
#else
#error "the confined child needs the audit number of this architecture"
#endif
// A filter reads the low half of a 64-bit argument at its offset.
static_assert(std::endian::native == std::endian::little);

// A system call the child may make, when every condition holds: (argument & Mask) == Value.
struct TCondition {
  Integer Argument;
  Cardinal Mask;
  Cardinal Value;
};
// Or, with Refused, the call fails with that error number and the child goes on.
struct TRule {
  long Call;
  std::initializer_list<TCondition> Conditions;
  int Refused = 0;
};

// The allocators' calls (the C library's and the sanitizers', which also ask for the signal
// stack), without executable or file-backed memory; writes to the standard streams, which point
// nowhere, and to the caller's wake-up (Wake, when there is one); and the ways to end.
std::vector<sock_filter> FilterProgram(int Wake) {
  const Cardinal WakeHandle = Wake >= 0 ? static_cast<Cardinal>(Wake) : STDERR_FILENO;
  const TRule Rules[] = {
      {SYS_brk, {}},
      {SYS_mmap, {{2, PROT_EXEC, 0}, {3, MAP_ANONYMOUS, MAP_ANONYMOUS}}},
      {SYS_mprotect, {{2, PROT_EXEC, 0}}},
      {SYS_munmap, {}},
      {SYS_mremap, {}},
      {SYS_madvise, {}},
      {SYS_write, {{0, ~0u, STDOUT_FILENO}}},
      {SYS_write, {{0, ~0u, STDERR_FILENO}}},
      {SYS_write, {{0, ~0u, WakeHandle}}},
      {SYS_rt_sigreturn, {}},
      {SYS_sigaltstack, {}},
      {SYS_exit, {}},
      {SYS_exit_group, {}},
  };
  // What the sanitizers' runtime calls in the child (seen by strace of children under them), in
  // their build only. Their check of an object's type reads its table by writing it to a pipe of
  // their own (pipe2, write, close). Their report names the process (getpid), asks whether its
  // stream is a terminal (that ioctl alone: others could type into one), and takes locks (futex).
  // It would also read /proc/self/maps and start a symbolizer: its opens (open and stat, where the
  // system has them; the C library's own are openat and fstatat, which still end the child) fail,
  // and the report gives modules and offsets. The child holds no descriptor but its own pipes, the
  // caller's wake-up and report stream, and /dev/null (KeepOnlyDescriptors): a write reaches no
  // other.
  const TRule SanitizerRules[] = {
    {SYS_pipe2, {}},
    {SYS_write, {}},
    {SYS_close, {}},
    {SYS_getpid, {}},
    {SYS_ioctl, {{1, ~0u, TCGETS}}},
    {SYS_futex, {}},
#if defined(SYS_open)
    {SYS_open, {}, EACCES},
    {SYS_stat, {}, EACCES},
#endif
  };
  std::vector<sock_filter> P;
  const auto Load = [&](Cardinal Offset) { P.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, Offset)); };
  const auto Return = [&](Cardinal Action) { P.push_back(BPF_STMT(BPF_RET | BPF_K, Action)); };
  // Compares the loaded word with Value and goes on when equal, else past the rule ending at End.
  const auto Expect = [&](Cardinal Value, size_t End) {
    P.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, Value, 0, static_cast<Byte>(End - P.size() - 1)));
  };

  Load(offsetof(seccomp_data, arch));
  P.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AuditArch, 1, 0));
  Return(SECCOMP_RET_KILL_PROCESS);
  const auto Add = [&](const TRule& Rule) {
    const size_t End = P.size() + 3 + 3 * Rule.Conditions.size();
    Load(offsetof(seccomp_data, nr));
    Expect(static_cast<Cardinal>(Rule.Call), End);
    for (const TCondition& C : Rule.Conditions) {
      Load(static_cast<Cardinal>(offsetof(seccomp_data, args) + C.Argument * sizeof(seccomp_data::args[0])));
      P.push_back(BPF_STMT(BPF_ALU | BPF_AND | BPF_K, C.Mask));
      Expect(C.Value, End);
    }
    Return(Rule.Refused ? SECCOMP_RET_ERRNO | static_cast<Cardinal>(Rule.Refused) : SECCOMP_RET_ALLOW);
  };
  for (const TRule& Rule : Rules) Add(Rule);
  if constexpr (UnderAddressSanitizer)
    for (const TRule& Rule : SanitizerRules) Add(Rule);
  Return(SECCOMP_RET_KILL_PROCESS);
  return P;
}

// Straight to the kernel: a sanitizer keeps handlers it holds exclusively from the C library's
// calls. Every handler inherited (crash reporters, sanitizers, fuzzers) would act as if the
// program itself had failed; by default a crash ends the child alone.
void DefaultSignals() {
  struct {
    void (*Handler)(int);
    unsigned long Flags;
    void (*Restorer)();
    unsigned long Mask;
  } Default{};  // SIG_DFL, no flags, an empty mask
  for (int Signal = 1; Signal < 32; ++Signal)
    if (Signal != SIGKILL && Signal != SIGSTOP)
      syscall(SYS_rt_sigaction, Signal, &Default, nullptr, sizeof(Default.Mask));
}

// The codec and sanitizers print on bad data; the child has nothing to tell the user.
void Silence() {
  const int Null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (Null < 0) return;
  dup2(Null, STDOUT_FILENO);
  dup2(Null, STDERR_FILENO);
  close(Null);
}

// Where the sanitizers' runtime writes its reports: there in their build only.
extern "C" void __sanitizer_set_report_fd(void* Descriptor) __attribute__((weak));

// A finding of the sanitizers in the child goes to the caller's standard error, as one here does,
// while the codec's own prints go nowhere (Silence). The descriptor it is written to; -1 when
// none (outside the sanitizers' build).
int SanitizerReportsToCaller() {
  if (!UnderAddressSanitizer || !__sanitizer_set_report_fd) return -1;
  const int Report = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (Report >= 0) __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(Report)));
  return Report;
}

// Closes every descriptor the child inherited but Kept (the standard streams stay, pointing
// nowhere, standard input too): a write then reaches nothing of the caller's but those.
bool KeepOnlyDescriptors(std::vector<int> Kept) {
  const int Null = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (Null < 0 || dup2(Null, STDIN_FILENO) < 0) return false;
  close(Null);
  std::sort(Kept.begin(), Kept.end());
  unsigned From = STDERR_FILENO + 1;
  for (const int Descriptor : Kept) {
    if (Descriptor < static_cast<int>(From)) continue;
    const auto Own = static_cast<unsigned>(Descriptor);
    if (Own > From && close_range(From, Own - 1, 0) != 0) return false;
    From = Own + 1;
  }
  return close_range(From, ~0u, 0) == 0;
}

// The kernel ends the child (SIGXCPU, SIGKILL a second later) once it has worked Seconds; an
// inherited hard limit below that stays.
bool LimitProcessorTime(Cardinal Seconds) {
  rlimit Limit{};
  if (getrlimit(RLIMIT_CPU, &Limit) != 0) return false;
  const rlim_t Soft = std::max<rlim_t>(Seconds, 1);
  Limit.rlim_cur = std::min(Soft, Limit.rlim_max);
  Limit.rlim_max = std::min(Soft + 1, Limit.rlim_max);
  return setrlimit(RLIMIT_CPU, &Limit) == 0;
}

// The address space the process holds now, in bytes; 0 when it cannot be read.
Int64 AddressSpaceBytes() {
  const int File = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (File < 0) return 0;
  char Text[64] = {};
  const ssize_t Got = read(File, Text, sizeof(Text) - 1);
  close(File);
  if (Got <= 0) return 0;
  return std::strtoll(Text, nullptr, 10) * sysconf(_SC_PAGESIZE);
}

// The child's address space may grow by Bytes past Held (what the caller held at the fork: a
// sanitizer's reservations are terabytes); an inherited lower limit stays. The address sanitizer
// doubles what a block takes and keeps up to 256 MB of freed blocks from reuse.
bool LimitAddressSpace(Int64 Held, Int64 Bytes) {
  if (Bytes <= 0) return true;
  if (Held <= 0) return false;
  if (UnderAddressSanitizer) Bytes = 2 * Bytes + (Int64{256} << 20);
  rlimit Limit{};
  if (getrlimit(RLIMIT_AS, &Limit) != 0) return false;
  const rlim_t Wanted = static_cast<rlim_t>(Held) + static_cast<rlim_t>(Bytes);
  Limit.rlim_cur = std::min(Wanted, Limit.rlim_cur);
  Limit.rlim_max = std::min(Wanted, Limit.rlim_max);
  return setrlimit(RLIMIT_AS, &Limit) == 0;
}

// No core file of a crashed child, no new privileges, then the filter.
bool Confine(const std::vector<sock_filter>& Program) {
  const sock_fprog Filter{static_cast<unsigned short>(Program.size()),
                          const_cast<sock_filter*>(Program.data())};
  return prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 && prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &Filter) == 0;
}

// Tells Bounds.Watch of the counts the child reached since the first Heard; false when it
// stopped the work.
bool TellCounts(const TIEConfinedBounds& Bounds, size_t& Heard) {
  if (!Bounds.Counts) return true;
  std::uint64_t Wakes = 0;
  while (read(Bounds.Counts->WakeHandle(), &Wakes, sizeof(Wakes)) > 0) {
  }
  for (const size_t Reached = Bounds.Counts->Reached(); Heard < Reached; ++Heard)
    if (Bounds.Watch && !Bounds.Watch(Bounds.Counts->At(Heard))) return false;
  return true;
}

// What a wait for a child came to.
enum class TWaited { Ended, Stopped, TimedOut, Lost };

// Waits for Child to end, at most Bounds.WaitSeconds of the platform's clock; a child still there
// then, or stopped by Watch, is killed. Ended when it ended by itself, with Status and the processor
// time it used (Usage), and every count it reached was heard without a stop.
TWaited WaitAtMost(pid_t Child, const TIEConfinedBounds& Bounds, int& Status, rusage& Usage) {
  const UInt64 Start = GetTickCount64();
  const UInt64 Allowed = static_cast<UInt64>(std::clamp(Bounds.WaitSeconds, 0.0, 1e7) * 1000);
  // Readable once the child has ended; without it (kernels before 5.3) the wait looks again
  // every few milliseconds. The counts' wake-up is readable once the child reached another.
  const int Handle = static_cast<int>(syscall(SYS_pidfd_open, Child, 0));
  const int Wake = Bounds.Counts ? Bounds.Counts->WakeHandle() : -1;
  size_t Heard = 0;
  UInt64 Watched = Start;
  bool Ended = false, Lost = false, Stopped = false;
  for (;;) {
    const pid_t Got = wait4(Child, &Status, WNOHANG, &Usage);
    Ended = Got == Child;
    Lost = Got < 0 && errno != EINTR;  // reaped elsewhere: its number is no longer ours to kill
    if (Ended || Lost) break;
    const UInt64 Waited = GetTickCount64() - Start;
    if (Waited >= Allowed) break;
    // Real time between two looks: a clock a test holds still must not keep the wait from looking.
    const int Most = Handle < 0 ? 5 : Bounds.Watch ? IEConfinedWatchMs : 60000;
    const int Wait = static_cast<int>(std::min<UInt64>(Allowed - Waited, Most));
    pollfd Polls[] = {{Handle, POLLIN, 0}, {Wake, POLLIN, 0}};  // a negative descriptor is passed over
    if (Handle >= 0 || Wake >= 0) {
      poll(Polls, 2, Wait);
    } else {
      const timespec Pause{0, Wait * 1000000L};
      nanosleep(&Pause, nullptr);
    }
    Stopped = !TellCounts(Bounds, Heard);
    if (Stopped) break;
    if (Bounds.Watch && GetTickCount64() - Watched >= static_cast<UInt64>(IEConfinedWatchMs)) {
      Watched = GetTickCount64();
      Stopped = !Bounds.Watch(Heard > 0 ? Bounds.Counts->At(Heard - 1) : 0);
      if (Stopped) break;
    }
  }
  if (Handle >= 0) close(Handle);
  // The counts of a child that ended between two looks are heard all the same: where a stop falls
  // in them does not depend on how fast the child ran.
  if (Ended) return TellCounts(Bounds, Heard) ? TWaited::Ended : TWaited::Stopped;
  if (Lost) return TWaited::Lost;
  kill(Child, SIGKILL);
  while (waitpid(Child, &Status, 0) < 0 && errno == EINTR) {
  }
  return Stopped ? TWaited::Stopped : TWaited::TimedOut;
}

// The first exception a process throws sets up the unwinder, which asks the system for more than
// a confined child may: one thrown and caught before the filter lets the body's own unwind (an
// allocation that failed) end as it says.
void PrepareUnwinding() {
  try {
    throw std::bad_alloc();
  } catch (const std::bad_alloc&) {
  }
}

// Exit codes of the child: Body's answer, that it ran out of memory, or that it could not be
// confined.
constexpr int ChildDone = 0, ChildFailed = 1, ChildNotConfined = 2, ChildOutOfMemory = 3;

// The processor seconds after which the kernel ends the child: its bound, or a lower hard limit it
// inherited (LimitProcessorTime).
Int64 ProcessorSecondsAllowed(const TIEConfinedBounds& Bounds) {
  const Int64 Own = std::max<Int64>(Bounds.CpuSeconds, 1);
  rlimit Limit{};
  if (getrlimit(RLIMIT_CPU, &Limit) != 0 || Limit.rlim_max == RLIM_INFINITY) return Own;
  return std::min(Own, static_cast<Int64>(Limit.rlim_max));
}

// How many processes the kernel's out-of-memory killer has ended since the system started; -1 where
// that cannot be read.
Int64 OutOfMemoryKills() {
  const int File = open("/proc/vmstat", O_RDONLY | O_CLOEXEC);
  if (File < 0) return -1;
  char Text[16384];
  const ssize_t Got = read(File, Text, sizeof(Text) - 1);
  close(File);
  if (Got <= 0) return -1;
  Text[Got] = '\0';
  constexpr char Name[] = "\noom_kill ";
  const char* Found = std::strstr(Text, Name);
  return Found ? std::strtoll(Found + sizeof(Name) - 1, nullptr, 10) : -1;
}

// How a child that ended by itself with Status, having used Usage, ended under Bounds; Killed: the
// out-of-memory killer ended a process while it ran. The kernel ends one past its processor time
// with SIGXCPU, and with SIGKILL a second later where that is ignored. A fault, an abort or a call
// the filter forbids is the child's own signal; any other came from outside: from the out-of-memory
// killer, or from another process, which says nothing of the file.
TIEConfinedEnd EndOf(int Status, const rusage& Usage, const TIEConfinedBounds& Bounds, bool Killed) {
  if (WIFEXITED(Status)) {
    switch (WEXITSTATUS(Status)) {
      case ChildDone:
        return TIEConfinedEnd::Done;
      case ChildNotConfined:
        return TIEConfinedEnd::NotStarted;
      case ChildOutOfMemory:
        return TIEConfinedEnd::OutOfMemory;
      default:
        return TIEConfinedEnd::Failed;
    }
  }
  if (!WIFSIGNALED(Status)) return TIEConfinedEnd::Crashed;
  switch (WTERMSIG(Status)) {
    case SIGXCPU:
      return TIEConfinedEnd::OutOfTime;
    case SIGKILL: {
      const Int64 Used = Int64{Usage.ru_utime.tv_sec} + Usage.ru_stime.tv_sec;
      if (Used >= ProcessorSecondsAllowed(Bounds)) return TIEConfinedEnd::OutOfTime;
      return Killed ? TIEConfinedEnd::OutOfMemory : TIEConfinedEnd::Ended;
    }
    case SIGSEGV:
    case SIGBUS:
    case SIGILL:
    case SIGFPE:
    case SIGABRT:
    case SIGTRAP:
    case SIGSYS:
    case SIGPIPE:
      return TIEConfinedEnd::Crashed;
    default:
      return TIEConfinedEnd::Ended;
  }
}

}  // namespace

TIESharedBlock::TIESharedBlock(size_t Bytes) {
  void* Block =
      Bytes ? mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0) : MAP_FAILED;
  if (Block == MAP_FAILED) return;
  FData = static_cast<Byte*>(Block);
  FSize = Bytes;
}

TIESharedBlock::~TIESharedBlock() {
  if (FData) munmap(FData, FSize);
}

namespace {

// The whole pages of Data from Done to End given up as Advice says, in steps of 16 MB at least:
// each step costs the system a walk of its own. Done moves to where they end.
void AdviseBefore(Byte* Data, size_t Size, size_t End, size_t& Done, int Advice) {
  static const auto Page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  constexpr size_t Step = size_t{16} << 20;
  End = std::min(End, Size) / Page * Page;
  if (!Data || End < Done + Step) return;
  madvise(Data + Done, End - Done, Advice);
  Done = End;
}

}  // namespace

void TIESharedBlock::ReleaseBefore(size_t End) {
  AdviseBefore(FData, FSize, End, FReleased, MADV_REMOVE);
}

// Shared memory dropped from a process's page tables is still the block's.
void TIESharedBlock::ForgetBefore(size_t End) {
  AdviseBefore(FData, FSize, End, FForgotten, MADV_DONTNEED);
}

TIEConfinedCounts::TIEConfinedCounts(size_t Most)
    : FBlock(sizeof(std::atomic<Int64>) * (1 + std::max<size_t>(Most, 1))), FMost(std::max<size_t>(Most, 1)) {
  static_assert(std::atomic<Int64>::is_always_lock_free);
  if (!FBlock.Data()) return;
  // Non-blocking: the caller drains it without waiting, and a child whose caller is slow to read
  // never waits on it.
  FWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  new (Told()) std::atomic<Int64>(0);
  for (size_t I = 0; I < FMost; ++I) new (Counts() + I) std::atomic<Int64>(0);
}

TIEConfinedCounts::~TIEConfinedCounts() {
  if (FWake >= 0) close(FWake);
}

std::atomic<Int64>* TIEConfinedCounts::Told() const {
  return reinterpret_cast<std::atomic<Int64>*>(FBlock.Data());
}

std::atomic<Int64>* TIEConfinedCounts::Counts() const {
  return Told() + 1;
}

void TIEConfinedCounts::Reach(Int64 Count) {
  if (!Valid()) return;
  const Int64 N = Told()->load(std::memory_order_relaxed);
  Counts()[std::min<size_t>(static_cast<size_t>(N), FMost - 1)].store(Count, std::memory_order_relaxed);
  Told()->store(N + 1, std::memory_order_release);
  const std::uint64_t One = 1;
  [[maybe_unused]] const ssize_t Written = write(FWake, &One, sizeof(One));
}

size_t TIEConfinedCounts::Reached() const {
  return Valid() ? std::min<size_t>(static_cast<size_t>(Told()->load(std::memory_order_acquire)), FMost) : 0;
}

Int64 TIEConfinedCounts::At(size_t Index) const {
  return Counts()[Index].load(std::memory_order_relaxed);
}

TIEConfinedEnd IERunConfinedTo(const std::function<bool()>& Body, const TIEConfinedBounds& Bounds) {
  if (Bounds.Counts && !Bounds.Counts->Valid()) return TIEConfinedEnd::NotStarted;
  const std::vector<sock_filter> Program = FilterProgram(Bounds.Counts ? Bounds.Counts->WakeHandle() : -1);
  const Int64 Held = Bounds.MemoryBytes > 0 ? AddressSpaceBytes() : 0;
  const Int64 KillsBefore = OutOfMemoryKills();
  const pid_t Child = fork();
  if (Child < 0) return TIEConfinedEnd::NotStarted;
  if (Child == 0) {
    DefaultSignals();
    const int Report = SanitizerReportsToCaller();
    Silence();
    PrepareUnwinding();
    // The sanitizers' build lets the child write to descriptors of its own making.
    const bool OwnDescriptorsOnly =
        !UnderAddressSanitizer ||
        KeepOnlyDescriptors({Report, Bounds.Counts ? Bounds.Counts->WakeHandle() : -1});
    if (!OwnDescriptorsOnly || !LimitProcessorTime(Bounds.CpuSeconds) ||
        !LimitAddressSpace(Held, Bounds.MemoryBytes) || !Confine(Program))
      _exit(ChildNotConfined);
    int Ended = ChildFailed;
    // A call the system refused for want of memory (an allocation past the child's bound) leaves
    // ENOMEM behind: a body that failed after one ran short of memory, whatever a codec made of
    // its failed allocation (some fail without a word).
    errno = 0;
    try {
      Ended = Body() ? ChildDone : ChildFailed;
    } catch (const std::bad_alloc&) {
      Ended = ChildOutOfMemory;
    } catch (...) {
    }
    if (Ended == ChildFailed && errno == ENOMEM) Ended = ChildOutOfMemory;
    _exit(Ended);
  }
  int Status = 0;
  rusage Usage{};
  switch (WaitAtMost(Child, Bounds, Status, Usage)) {
    case TWaited::Ended:
      return EndOf(Status, Usage, Bounds, KillsBefore >= 0 && OutOfMemoryKills() > KillsBefore);
    case TWaited::Stopped:
      return TIEConfinedEnd::Stopped;
    case TWaited::TimedOut:
      return TIEConfinedEnd::OutOfTime;
    case TWaited::Lost:
      break;
  }
  return TIEConfinedEnd::Failed;
}

bool IERunConfined(const std::function<bool()>& Body, const TIEConfinedBounds& Bounds) {
  return IERunConfinedTo(Body, Bounds) == TIEConfinedEnd::Done;
}

std::optional<TRefusal> IEConfinedRefusal(TIEConfinedEnd End, const std::string& Name) {
  switch (End) {
    case TIEConfinedEnd::Crashed:
      return TRefusal{TRefusalKind::DecoderCrashed, {Name}};
    case TIEConfinedEnd::OutOfMemory:
      return TRefusal{TRefusalKind::DecoderOutOfMemory, {Name}};
    case TIEConfinedEnd::OutOfTime:
      return TRefusal{TRefusalKind::DecoderOutOfTime, {Name}};
    case TIEConfinedEnd::NotStarted:
      return TRefusal{TRefusalKind::DecoderNotStarted, {Name}};
    case TIEConfinedEnd::Ended:
      return TRefusal{TRefusalKind::DecoderEnded, {Name}};
    case TIEConfinedEnd::Done:
    case TIEConfinedEnd::Failed:
    case TIEConfinedEnd::Stopped:
      break;
  }
  return std::nullopt;
}
