// Stands in for sane_start, sane_read and sane_cancel in this program and passes each call on
// to SANE's own.
#include "tests/imaging/io/SaneReaderWatch.h"

#include <dlfcn.h>
#include <sane/sane.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <numeric>

namespace {

std::vector<pid_t> Readers;
long long FrameBytes = -1;
std::vector<long long> Reads;
bool LastDataWithReader = false;
std::vector<std::string> Faults;

std::vector<pid_t> Threads() {
  std::vector<pid_t> Found;
  for (const auto& Entry : std::filesystem::directory_iterator("/proc/self/task"))
    Found.push_back(static_cast<pid_t>(std::strtol(Entry.path().filename().c_str(), nullptr, 10)));
  return Found;
}

bool AReaderLives() {
  return std::any_of(Readers.begin(), Readers.end(), [](pid_t Thread) {
    return std::filesystem::exists("/proc/self/task/" + std::to_string(Thread));
  });
}

long long Received() {
  return std::accumulate(Reads.begin(), Reads.end(), 0LL);
}

template <class F>
F* Sanes(F*, const char* Name) {
  return reinterpret_cast<F*>(dlsym(RTLD_NEXT, Name));
}

}  // namespace

const std::vector<std::string>& SaneReaderFaults() {
  return Faults;
}

const std::vector<long long>& SaneReads() {
  return Reads;
}

long long SaneBytesRead() {
  return Received();
}

extern "C" SANE_Status sane_start(SANE_Handle Device) {
  const std::vector<pid_t> Before = Threads();
  const SANE_Status Status = Sanes(&sane_start, "sane_start")(Device);
  Readers.clear();
  for (const pid_t Thread : Threads())
    if (std::find(Before.begin(), Before.end(), Thread) == Before.end()) Readers.push_back(Thread);
  SANE_Parameters Format{};
  FrameBytes = sane_get_parameters(Device, &Format) == SANE_STATUS_GOOD && Format.lines > 0
                   ? static_cast<long long>(Format.bytes_per_line) * Format.lines
                   : -1;
  Reads.clear();
  LastDataWithReader = false;
  return Status;
}

// A frame's end is known where the device said how long it is, else at the end of its data:
// the read that brought its last byte must have been made once every reader had ended.
extern "C" SANE_Status sane_read(SANE_Handle Device, SANE_Byte* Data, SANE_Int MaxLength, SANE_Int* Length) {
  const bool Lives = AReaderLives();
  const bool WasOpen = FrameBytes > 0 && Received() < FrameBytes;
  const SANE_Status Status = Sanes(&sane_read, "sane_read")(Device, Data, MaxLength, Length);
  if (Status == SANE_STATUS_GOOD) {
    Reads.push_back(*Length);
    if (*Length > 0) LastDataWithReader = Lives;
  }
  const bool Ended = FrameBytes > 0 ? WasOpen && Received() >= FrameBytes : Status == SANE_STATUS_EOF;
  if (Ended && LastDataWithReader) Faults.push_back("sane_read");
  return Status;
}

extern "C" void sane_cancel(SANE_Handle Device) {
  if (AReaderLives()) Faults.push_back("sane_cancel");
  Sanes(&sane_cancel, "sane_cancel")(Device);
}
