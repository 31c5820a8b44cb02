#include "platform/devices/SaneReaders.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

// A thread takes its name from the thread that creates it; no thread of ours is named so.
constexpr char ReaderMark[] = "tv-sane-reader";

std::string TaskFile(pid_t Thread, const char* Name) {
  return "/proc/self/task/" + std::to_string(Thread) + "/" + Name;
}

std::string FirstLine(const std::string& Path) {
  std::ifstream File(Path);
  std::string Line;
  std::getline(File, Line);
  return Line;
}

enum class TReaderState { Ended, BlockedWriting, Busy };

// Ended (or its number now names a thread that is not a reader), asleep in a write (to the
// descriptor put in WriteEnd) or anything else.
TReaderState StateOf(pid_t Thread, int& WriteEnd) {
  if (FirstLine(TaskFile(Thread, "comm")) != ReaderMark) return TReaderState::Ended;
  // The system call it sleeps in and its arguments, "running" while it runs.
  const std::string Call = FirstLine(TaskFile(Thread, "syscall"));
  if (Call.empty()) return TReaderState::Ended;  // ended since the name was read
  char* Rest = nullptr;
  const long Number = std::strtol(Call.c_str(), &Rest, 10);
  if (Rest == Call.c_str() || (Number != SYS_write && Number != SYS_writev)) return TReaderState::Busy;
  WriteEnd = static_cast<int>(std::strtol(Rest, nullptr, 16));
  return TReaderState::BlockedWriting;
}

std::string LinkOf(const std::filesystem::path& Descriptor) {
  std::error_code Error;
  return std::filesystem::read_symlink(Descriptor, Error).string();
}

// Points this process's descriptors for the reading end of the pipe that WriteEnd writes to at
// /dev/null: the pipe loses its last reader, and a write to it fails.
void TakeAwayReadEnds(int WriteEnd) {
  const std::string Pipe = LinkOf("/proc/self/fd/" + std::to_string(WriteEnd));
  if (Pipe.rfind("pipe:", 0) != 0) return;
  const int Null = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (Null < 0) return;
  std::error_code Error;
  for (const auto& Entry : std::filesystem::directory_iterator("/proc/self/fd", Error)) {
    const int Descriptor = static_cast<int>(std::strtol(Entry.path().filename().c_str(), nullptr, 10));
    if (Descriptor != Null && LinkOf(Entry.path()) == Pipe &&
        (fcntl(Descriptor, F_GETFL) & O_ACCMODE) == O_RDONLY)
      dup3(Null, Descriptor, O_CLOEXEC);
  }
  close(Null);
}

// The descriptors of this process that read from a pipe.
std::vector<int> PipeReadEnds() {
  std::vector<int> Found;
  std::error_code Error;
  for (const auto& Entry : std::filesystem::directory_iterator("/proc/self/fd", Error)) {
    const int Descriptor = static_cast<int>(std::strtol(Entry.path().filename().c_str(), nullptr, 10));
    if (LinkOf(Entry.path()).rfind("pipe:", 0) == 0 && (fcntl(Descriptor, F_GETFL) & O_ACCMODE) == O_RDONLY)
      Found.push_back(Descriptor);
  }
  return Found;
}

bool SigPipeIgnored() {
  struct sigaction Action {};
  return sigaction(SIGPIPE, nullptr, &Action) == 0 && Action.sa_handler == SIG_IGN;
}

// Polls until Reached holds for every thread, at most Limit; answers whether it did.
template <class F>
bool PollUntil(const std::vector<pid_t>& Threads, std::chrono::milliseconds Limit, F Reached) {
  // The device's time, not the program's clock, which a test may hold still.
  const auto Deadline = std::chrono::steady_clock::now() + Limit;
  std::chrono::microseconds Pause(20);
  for (const pid_t Thread : Threads)
    while (!Reached(Thread)) {
      if (std::chrono::steady_clock::now() >= Deadline) return false;
      std::this_thread::sleep_for(Pause);
      Pause = std::min(Pause * 2, std::chrono::microseconds(2000));
    }
  return true;
}

}  // namespace

int TSaneReaders::Start(const std::function<int()>& Start) {
  char Name[16] = {};
  const std::vector<int> PipesBefore = PipeReadEnds();
  const bool Marked = prctl(PR_GET_NAME, Name) == 0 && prctl(PR_SET_NAME, ReaderMark) == 0;
  const int Result = Start();
  if (!Marked) return Result;
  prctl(PR_SET_NAME, Name);
  std::vector<int> Made;
  for (const int Descriptor : PipeReadEnds())
    if (std::find(PipesBefore.begin(), PipesBefore.end(), Descriptor) == PipesBefore.end())
      Made.push_back(Descriptor);
  if (Made.size() == 1) FPipe = Made.front();
  std::error_code Error;
  for (const auto& Entry : std::filesystem::directory_iterator("/proc/self/task", Error)) {
    const pid_t Thread = static_cast<pid_t>(std::strtol(Entry.path().filename().c_str(), nullptr, 10));
    if (Thread != gettid() && FirstLine(TaskFile(Thread, "comm")) == ReaderMark) FThreads.push_back(Thread);
  }
  return Result;
}

bool TSaneReaders::WaitUntilIdle(std::chrono::milliseconds Limit) const {
  return PollUntil(FThreads, Limit, [](pid_t Thread) {
    int WriteEnd = -1;
    return StateOf(Thread, WriteEnd) != TReaderState::Busy;
  });
}

bool TSaneReaders::EndAll(std::chrono::milliseconds Limit) const {
  return PollUntil(FThreads, Limit, [](pid_t Thread) {
    int WriteEnd = -1;
    const TReaderState State = StateOf(Thread, WriteEnd);
    if (State == TReaderState::BlockedWriting && SigPipeIgnored()) TakeAwayReadEnds(WriteEnd);
    return State == TReaderState::Ended;
  });
}

bool TSaneReaders::Ended() const {
  return std::all_of(FThreads.begin(), FThreads.end(), [](pid_t Thread) {
    int WriteEnd = -1;
    return StateOf(Thread, WriteEnd) == TReaderState::Ended;
  });
}

Int64 TSaneReaders::SafeRead(Int64 Limit, std::chrono::milliseconds Slice) const {
  if (Ended()) return Limit;
  if (FPipe < 0) return -1;
  const auto Deadline = std::chrono::steady_clock::now() + Slice;
  for (;;) {
    int Waiting = 0;
    if (ioctl(FPipe, FIONREAD, &Waiting) != 0) return -1;
    if (Waiting > 1) return std::min<Int64>(Limit, Waiting - 1);
    // Its last byte is read once it has ended, which it does soon after its pipe's last write.
    if (Ended()) return Limit;
    const auto Left =
        std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
    if (Left.count() <= 0) return 0;
    // More data wakes the wait on an empty pipe; a reader's end does not, nor its last byte
    // waiting alone, hence the short pauses.
    pollfd Wait{FPipe, POLLIN, 0};
    if (Waiting == 0 && poll(&Wait, 1, static_cast<int>(std::min<Int64>(Left.count(), 20))) == 0) continue;
    if (Waiting != 0 || (Wait.revents & POLLHUP))
      std::this_thread::sleep_for(std::min(Left, std::chrono::milliseconds(2)));
  }
}
