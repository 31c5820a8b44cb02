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

// Threads that appeared during the latest sane_start; they count as its readers.
std::vector<pid_t> SaneReaderThreads;
// Bytes the current frame should bring, or -1 when the device gave no length.
long long SaneFrameBytes = -1;
std::vector<long long> SaneReadLengths;
// Whether a reader was still alive just before the latest read that brought data.
bool SaneLastDataWithReader = false;
// Grows over the whole run: a new sane_start resets the other records but not this one.
std::vector<std::string> SaneFaults;

// Linux lists each thread of the process as a directory named by its id.
std::vector<pid_t> ProcessThreads() {
  std::vector<pid_t> Found;
  for (const auto& Entry : std::filesystem::directory_iterator("/proc/self/task"))
    Found.push_back(static_cast<pid_t>(std::strtol(Entry.path().filename().c_str(), nullptr, 10)));
  return Found;
}

bool ASaneReaderLives() {
  return std::any_of(SaneReaderThreads.begin(), SaneReaderThreads.end(), [](pid_t Thread) {
    return std::filesystem::exists("/proc/self/task/" + std::to_string(Thread));
  });
}

long long SaneBytesReceived() {
  return std::accumulate(SaneReadLengths.begin(), SaneReadLengths.end(), 0LL);
}

// The unnamed parameter only supplies the function's type. RTLD_NEXT looks past this program's
// definition, which would otherwise call itself.
template <class F>
F* SaneOwn(F*, const char* Name) {
  return reinterpret_cast<F*>(dlsym(RTLD_NEXT, Name));
}

}  // namespace

const std::vector<std::string>& SaneReaderFaults() {
  return SaneFaults;
}

const std::vector<long long>& SaneReads() {
  return SaneReadLengths;
}

long long SaneBytesRead() {
  return SaneBytesReceived();
}

extern "C" SANE_Status sane_start(SANE_Handle Device) {
  const std::vector<pid_t> Before = ProcessThreads();
  const SANE_Status Status = SaneOwn(&sane_start, "sane_start")(Device);
  SaneReaderThreads.clear();
  for (const pid_t Thread : ProcessThreads())
    if (std::find(Before.begin(), Before.end(), Thread) == Before.end()) SaneReaderThreads.push_back(Thread);
  SANE_Parameters Format{};
  // A frame of 200 lines at 300 bytes gives 60000; a line count of -1, meaning unknown, gives -1.
  SaneFrameBytes = sane_get_parameters(Device, &Format) == SANE_STATUS_GOOD && Format.lines > 0
                       ? static_cast<long long>(Format.bytes_per_line) * Format.lines
                       : -1;
  SaneReadLengths.clear();
  SaneLastDataWithReader = false;
  return Status;
}

// A frame's end is known where the device said how long it is, else at the end of its data:
// the read that brought its last byte must have been made once every reader had ended.
extern "C" SANE_Status sane_read(SANE_Handle Device, SANE_Byte* Data, SANE_Int MaxLength, SANE_Int* Length) {
  // Sampled before the call, because the reader may end while the call runs.
  const bool Lives = ASaneReaderLives();
  // Lets only the read that completes the frame count: of 1000 bytes read as 600 and 400, the
  // second does, and later reads find the frame already full.
  const bool WasOpen = SaneFrameBytes > 0 && SaneBytesReceived() < SaneFrameBytes;
  const SANE_Status Status = SaneOwn(&sane_read, "sane_read")(Device, Data, MaxLength, Length);
  if (Status == SANE_STATUS_GOOD) {
    SaneReadLengths.push_back(*Length);
    // Empty reads and the closing EOF leave this alone, so a frame of unknown length is judged by
    // its last read with data.
    if (*Length > 0) SaneLastDataWithReader = Lives;
  }
  const bool Ended =
      SaneFrameBytes > 0 ? WasOpen && SaneBytesReceived() >= SaneFrameBytes : Status == SANE_STATUS_EOF;
  if (Ended && SaneLastDataWithReader) SaneFaults.push_back("sane_read");
  return Status;
}

extern "C" void sane_cancel(SANE_Handle Device) {
  // Checked before passing the call on, as the cancel itself may end the reader.
  if (ASaneReaderLives()) SaneFaults.push_back("sane_cancel");
  SaneOwn(&sane_cancel, "sane_cancel")(Device);
}
