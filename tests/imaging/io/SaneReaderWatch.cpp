// Stands in for sane_start, sane_read and sane_cancel in this program and passes each call on
// to SANE's own.
#include "tests/imaging/io/SaneReaderWatch.h"

#include <dlfcn.h>
#include <sane/sane.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

std::vector<pid_t> Readers;
long long FrameBytes = -1, Received = 0;
std::vector<std::string> Faults;

std::vector<pid_t> Threads() {
  std::vector<pid_t> Found;
  for (const auto& Entry : std::filesystem::directory_iterator("/proc/self/task"))
    Found.push_back(static_cast<pid_t>(std::strtol(Entry.path().filename().c_str(), nullptr, 10)));
  return Found;
}

bool AReaderRuns() {
  return std::any_of(Readers.begin(), Readers.end(), [](pid_t Thread) {
    return std::filesystem::exists("/proc/self/task/" + std::to_string(Thread));
  });
}

template <class F>
F* Sanes(F*, const char* Name) {
  return reinterpret_cast<F*>(dlsym(RTLD_NEXT, Name));
}

}  // namespace

const std::vector<std::string>& SaneReaderFaults() {
  return Faults;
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
  Received = 0;
  return Status;
}

extern "C" SANE_Status sane_read(SANE_Handle Device, SANE_Byte* Data, SANE_Int MaxLength, SANE_Int* Length) {
  const bool Runs = AReaderRuns();
  const SANE_Status Status = Sanes(&sane_read, "sane_read")(Device, Data, MaxLength, Length);
  const bool WasOpen = FrameBytes > 0 && Received < FrameBytes;
  if (Status == SANE_STATUS_GOOD) Received += *Length;
  if (Runs && WasOpen && Received >= FrameBytes) Faults.push_back("sane_read");
  return Status;
}

extern "C" void sane_cancel(SANE_Handle Device) {
  if (AReaderRuns()) Faults.push_back("sane_cancel");
  Sanes(&sane_cancel, "sane_cancel")(Device);
}
