#include "imaging/formats/ieconfined.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <ctime>
#include <initializer_list>
#include <vector>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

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
struct TRule {
  long Call;
  std::initializer_list<TCondition> Conditions;
};

// The allocators' calls (the C library's and the sanitizers', which also ask for the signal
// stack), without executable or file-backed memory; writes to the standard streams, which point
// nowhere; and the ways to end.
std::vector<sock_filter> FilterProgram() {
  const TRule Rules[] = {
      {SYS_brk, {}},
      {SYS_mmap, {{2, PROT_EXEC, 0}, {3, MAP_ANONYMOUS, MAP_ANONYMOUS}}},
      {SYS_mprotect, {{2, PROT_EXEC, 0}}},
      {SYS_munmap, {}},
      {SYS_mremap, {}},
      {SYS_madvise, {}},
      {SYS_write, {{0, ~0u, STDOUT_FILENO}}},
      {SYS_write, {{0, ~0u, STDERR_FILENO}}},
      {SYS_rt_sigreturn, {}},
      {SYS_sigaltstack, {}},
      {SYS_exit, {}},
      {SYS_exit_group, {}},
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
  for (const TRule& Rule : Rules) {
    const size_t End = P.size() + 3 + 3 * Rule.Conditions.size();
    Load(offsetof(seccomp_data, nr));
    Expect(static_cast<Cardinal>(Rule.Call), End);
    for (const TCondition& C : Rule.Conditions) {
      Load(static_cast<Cardinal>(offsetof(seccomp_data, args) + C.Argument * sizeof(seccomp_data::args[0])));
      P.push_back(BPF_STMT(BPF_ALU | BPF_AND | BPF_K, C.Mask));
      Expect(C.Value, End);
    }
    Return(SECCOMP_RET_ALLOW);
  }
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

// No core file of a crashed child, no new privileges, then the filter.
bool Confine(const std::vector<sock_filter>& Program) {
  const sock_fprog Filter{static_cast<unsigned short>(Program.size()),
                          const_cast<sock_filter*>(Program.data())};
  return prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 && prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &Filter) == 0;
}

// Waits for Child to end, at most Seconds; a child still there then is killed. True when it
// ended by itself, with Status.
bool WaitAtMost(pid_t Child, Double Seconds, int& Status, const std::function<bool()>& Watch) {
  using TClock = std::chrono::steady_clock;
  const TClock::time_point Deadline =
      TClock::now() +
      std::chrono::duration_cast<TClock::duration>(std::chrono::duration<Double>(std::min(Seconds, 1e7)));
  // Readable once the child has ended; without it (kernels before 5.3) the wait looks again
  // every few milliseconds.
  const int Handle = static_cast<int>(syscall(SYS_pidfd_open, Child, 0));
  bool Ended = false, Lost = false;
  for (;;) {
    const pid_t Got = waitpid(Child, &Status, WNOHANG);
    Ended = Got == Child;
    Lost = Got < 0 && errno != EINTR;  // reaped elsewhere: its number is no longer ours to kill
    const auto Left = std::chrono::ceil<std::chrono::milliseconds>(Deadline - TClock::now()).count();
    if (Ended || Lost || Left <= 0) break;
    const int Most = Handle < 0 ? 5 : Watch ? IEConfinedWatchMs : 60000;
    const int Wait = static_cast<int>(std::min<decltype(Left)>(Left, Most));
    if (Handle >= 0) {
      pollfd Poll{Handle, POLLIN, 0};
      poll(&Poll, 1, Wait);
    } else {
      const timespec Pause{0, Wait * 1000000L};
      nanosleep(&Pause, nullptr);
    }
    if (Watch && !Watch()) break;
  }
  if (Handle >= 0) close(Handle);
  if (Ended || Lost) return Ended;
  kill(Child, SIGKILL);
  while (waitpid(Child, &Status, 0) < 0 && errno == EINTR) {
  }
  return false;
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

bool IERunConfined(const std::function<bool()>& Body, const TIEConfinedBounds& Bounds) {
  const std::vector<sock_filter> Program = FilterProgram();
  const pid_t Child = fork();
  if (Child < 0) return false;
  if (Child == 0) {
    DefaultSignals();
    Silence();
    if (!LimitProcessorTime(Bounds.CpuSeconds) || !Confine(Program)) _exit(2);
    bool Done = false;
    try {
      Done = Body();
    } catch (...) {
    }
    _exit(Done ? 0 : 1);
  }
  int Status = 0;
  return WaitAtMost(Child, Bounds.WaitSeconds, Status, Bounds.Watch) && WIFEXITED(Status) &&
         WEXITSTATUS(Status) == 0;
}
