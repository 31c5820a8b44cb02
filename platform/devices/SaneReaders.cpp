#include "platform/devices/SaneReaders.h"

#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

// Ended (or its number now names a thread that is not a reader), or asleep in write: a
// cancel then lands outside the allocator.
bool Cancellable(pid_t Thread) {
  if (FirstLine(TaskFile(Thread, "comm")) != ReaderMark) return true;
  // The system call it sleeps in, "running" while it runs.
  const std::string Call = FirstLine(TaskFile(Thread, "syscall"));
  if (Call.empty()) return true;  // ended since the name was read
  const long Number = std::strtol(Call.c_str(), nullptr, 10);
  return Call.front() != 'r' && (Number == SYS_write || Number == SYS_writev);
}

}  // namespace

int TSaneReaders::Start(const std::function<int()>& Start) {
  char Name[16] = {};
  const bool Marked = prctl(PR_GET_NAME, Name) == 0 && prctl(PR_SET_NAME, ReaderMark) == 0;
  const int Result = Start();
  if (!Marked) return Result;
  prctl(PR_SET_NAME, Name);
  std::error_code Error;
  for (const auto& Entry : std::filesystem::directory_iterator("/proc/self/task", Error)) {
    const pid_t Thread = static_cast<pid_t>(std::strtol(Entry.path().filename().c_str(), nullptr, 10));
    if (Thread != gettid() && FirstLine(TaskFile(Thread, "comm")) == ReaderMark) FThreads.push_back(Thread);
  }
  return Result;
}

bool TSaneReaders::WaitUntilCancellable(std::chrono::milliseconds Limit) const {
  // The device's time, not the program's clock, which a test may hold still.
  const auto Deadline = std::chrono::steady_clock::now() + Limit;
  std::chrono::microseconds Pause(20);
  for (const pid_t Thread : FThreads)
    while (!Cancellable(Thread)) {
      if (std::chrono::steady_clock::now() >= Deadline) return false;
      std::this_thread::sleep_for(Pause);
      Pause = std::min(Pause * 2, std::chrono::microseconds(2000));
    }
  return true;
}
