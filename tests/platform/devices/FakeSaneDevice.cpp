// Stands in for SANE's calls on the pretend device and passes every other call on to SANE.
#include "tests/platform/devices/FakeSaneDevice.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sane/sane.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/Clock.h"

namespace {

// Rows come on the platform's clock, which the test drives.
std::chrono::milliseconds Now() {
  // Takes the platform's tick count, so moving the test's clock makes rows ready without real time
  // passing.
  return std::chrono::milliseconds(GetTickCount64());
}

// The state of the one pretend device. UseFakeSane writes Next and sane_start copies it to
// Settings, so a scan under way keeps the settings it began with. Cancelled is atomic because the
// paced reader thread looks at it without taking Lock.
struct TFakeSane {
  std::mutex Lock;
  std::condition_variable Changed;
  TFakeSaneSettings Next, Settings;
  bool Closed = true;
  bool NonBlocking = false;  // as the caller asked
  std::atomic<bool> Cancelled{false};
  std::chrono::milliseconds Started{0};
  long long Sent = 0;
  int Pipe[2] = {-1, -1};  // the descriptor to wait on; a paced reader's data
  std::thread Reader;
};

// Kept past the program's end: a read that a cancel does not end still waits on it then.
TFakeSane& Fake() {
  static auto* Instance = new TFakeSane;
  return *Instance;
}

bool IsFake(SANE_Handle Device) {
  // The handle given out by sane_open is the address of the single instance, so comparing
  // addresses tells it from SANE's own handles.
  return Device == &Fake();
}

// Finds the next definition of Name after this one in the loader's search order. Calling the
// function by its plain name would come back here and recurse. The unnamed first parameter only
// lets the compiler deduce the signature.
template <class F>
F* Sanes(F*, const char* Name) {
  return reinterpret_cast<F*>(dlsym(RTLD_NEXT, Name));
}

// Asks how many unread bytes the pipe holds without taking any; a failed query counts as empty.
int Buffered(int Pipe) {
  int Bytes = 0;
  return ioctl(Pipe, FIONREAD, &Bytes) == 0 ? Bytes : 0;
}

long long FrameBytes(const TFakeSaneSettings& Settings) {
  return static_cast<long long>(Settings.Lines) * FakeSaneRowBytes;
}

// Counts the bytes that have become ready since the start, including those already sent. With no
// rows at the start, one each 250 ms and 600 ms gone, 600 / 250 gives 2 whole rows, so 32 bytes;
// the frame's size is the upper bound.
long long ReadyBytes(const TFakeSane& S) {
  long long Rows = S.Settings.RowsAtStart;
  if (S.Settings.RowInterval.count() > 0) Rows += (Now() - S.Started) / S.Settings.RowInterval;
  return std::min<long long>(Rows * FakeSaneRowBytes, FrameBytes(S.Settings));
}

// Keeps one byte in the descriptor's pipe while data is ready, none while not; a trickling
// device's descriptor, which nothing would wake, is always readable.
void ShowReady(TFakeSane& S, bool Ready) {
  Ready = Ready || S.Settings.RowInterval.count() > 0;
  char Byte = 'r';
  // Writing only into an empty pipe and reading only from a filled one keeps both calls from
  // blocking while the caller holds Lock.
  if (Ready && Buffered(S.Pipe[0]) == 0 && write(S.Pipe[1], &Byte, 1) != 1) std::abort();
  if (!Ready && Buffered(S.Pipe[0]) > 0 && read(S.Pipe[0], &Byte, 1) != 1) std::abort();
}

// Runs on the thread made by sane_start. Each batch is 10 rows of 16 bytes, 160 in all, so 60 rows
// take six batches; after each it polls until at most one byte is left unread.
void PacedReader(TFakeSane& S) {
  const std::vector<char> Batch(10 * FakeSaneRowBytes, 0x40);
  for (int Row = 0; Row < FakeSanePacedRows && !S.Cancelled; Row += 10) {
    if (write(S.Pipe[1], Batch.data(), Batch.size()) != static_cast<ssize_t>(Batch.size())) break;
    while (Buffered(S.Pipe[0]) > 1 && !S.Cancelled) usleep(1000);
  }
  // Closing the writing end is what lets ReadPaced see the end of the frame, once the remaining
  // bytes are read.
  close(S.Pipe[1]);
}

SANE_Status ReadPaced(TFakeSane& S, SANE_Byte* Data, SANE_Int MaxLength, SANE_Int* Length) {
  const ssize_t Got = read(S.Pipe[0], Data, static_cast<size_t>(MaxLength));
  *Length = static_cast<SANE_Int>(std::max<ssize_t>(Got, 0));
  // A read of zero bytes means the writing end is closed and the pipe drained. EAGAIN means no
  // data yet in non-blocking mode, which is reported as success with a length of 0.
  if (Got == 0) return SANE_STATUS_EOF;
  return Got > 0 || errno == EAGAIN ? SANE_STATUS_GOOD : SANE_STATUS_IO_ERROR;
}

}  // namespace

void UseFakeSane(const TFakeSaneSettings& Settings) {
  const std::lock_guard Guard(Fake().Lock);
  Fake().Next = Settings;
}

bool FakeSaneClosed() {
  const std::lock_guard Guard(Fake().Lock);
  return Fake().Closed;
}

extern "C" SANE_Status sane_open(SANE_String_Const Name, SANE_Handle* Device) {
  if (std::string(Name) != FakeSaneName) return Sanes(&sane_open, "sane_open")(Name, Device);
  const std::lock_guard Guard(Fake().Lock);
  Fake().Closed = false;
  *Device = &Fake();
  return SANE_STATUS_GOOD;
}

extern "C" void sane_close(SANE_Handle Device) {
  if (!IsFake(Device)) return Sanes(&sane_close, "sane_close")(Device);
  TFakeSane& S = Fake();
  // The thread uses both ends of the pipe, so it has to finish before they are closed. It finishes
  // when its last batch is taken or Cancelled is set; a paced scan given up halfway therefore
  // needs sane_cancel first.
  if (S.Reader.joinable()) S.Reader.join();
  const std::lock_guard Guard(S.Lock);
  if (S.Pipe[0] >= 0) close(S.Pipe[0]);
  // A paced scan's writing end was already closed by PacedReader, and by now its number may belong
  // to another descriptor.
  if (S.Pipe[1] >= 0 && !S.Settings.Paced) close(S.Pipe[1]);
  S.Pipe[0] = S.Pipe[1] = -1;
  S.Closed = true;
}

extern "C" const SANE_Option_Descriptor* sane_get_option_descriptor(SANE_Handle Device, SANE_Int Option) {
  if (!IsFake(Device))
    return Sanes(&sane_get_option_descriptor, "sane_get_option_descriptor")(Device, Option);
  return nullptr;
}

extern "C" SANE_Status sane_control_option(SANE_Handle Device, SANE_Int Option, SANE_Action Action,
                                           void* Value, SANE_Int* Info) {
  if (!IsFake(Device))
    return Sanes(&sane_control_option, "sane_control_option")(Device, Option, Action, Value, Info);
  return SANE_STATUS_UNSUPPORTED;
}

extern "C" SANE_Status sane_get_parameters(SANE_Handle Device, SANE_Parameters* Format) {
  if (!IsFake(Device)) return Sanes(&sane_get_parameters, "sane_get_parameters")(Device, Format);
  const std::lock_guard Guard(Fake().Lock);
  // Reads Next because the format may be asked before sane_start has copied it to Settings. A
  // paced frame gives -1 lines, SANE's way of saying the height is unknown.
  const TFakeSaneSettings& Settings = Fake().Next;
  *Format = SANE_Parameters{SANE_FRAME_GRAY,
                            SANE_TRUE,
                            FakeSaneRowBytes,
                            FakeSaneRowBytes,
                            Settings.Paced ? -1 : Settings.Lines,
                            8};
  return SANE_STATUS_GOOD;
}

extern "C" SANE_Status sane_start(SANE_Handle Device) {
  if (!IsFake(Device)) return Sanes(&sane_start, "sane_start")(Device);
  TFakeSane& S = Fake();
  const std::lock_guard Guard(S.Lock);
  S.Settings = S.Next;
  S.Cancelled = false;
  // Each start goes back to blocking reads; the caller asks for non-blocking ones after it.
  S.NonBlocking = false;
  S.Sent = 0;
  S.Started = Now();
  if (pipe2(S.Pipe, O_CLOEXEC) != 0) return SANE_STATUS_NO_MEM;
  // In a paced scan the pipe carries the rows themselves; otherwise it carries just the byte that
  // marks data as ready.
  if (S.Settings.Paced)
    S.Reader = std::thread([&S] { PacedReader(S); });
  else
    ShowReady(S, ReadyBytes(S) > 0);
  return SANE_STATUS_GOOD;
}

extern "C" SANE_Status sane_set_io_mode(SANE_Handle Device, SANE_Bool NonBlocking) {
  if (!IsFake(Device)) return Sanes(&sane_set_io_mode, "sane_set_io_mode")(Device, NonBlocking);
  TFakeSane& S = Fake();
  const std::lock_guard Guard(S.Lock);
  if (NonBlocking && !S.Settings.NonBlocking) return SANE_STATUS_UNSUPPORTED;
  S.NonBlocking = NonBlocking;
  // The flag is set on the reading end alone, so the reader thread's writes still block as before.
  if (S.Settings.Paced) fcntl(S.Pipe[0], F_SETFL, NonBlocking ? O_NONBLOCK : 0);
  return SANE_STATUS_GOOD;
}

extern "C" SANE_Status sane_get_select_fd(SANE_Handle Device, SANE_Int* Descriptor) {
  if (!IsFake(Device)) return Sanes(&sane_get_select_fd, "sane_get_select_fd")(Device, Descriptor);
  const std::lock_guard Guard(Fake().Lock);
  if (!Fake().Settings.NonBlocking) return SANE_STATUS_UNSUPPORTED;
  *Descriptor = Fake().Pipe[0];
  return SANE_STATUS_GOOD;
}

extern "C" SANE_Status sane_read(SANE_Handle Device, SANE_Byte* Data, SANE_Int MaxLength, SANE_Int* Length) {
  if (!IsFake(Device)) return Sanes(&sane_read, "sane_read")(Device, Data, MaxLength, Length);
  TFakeSane& S = Fake();
  *Length = 0;
  // Leaves before taking Lock: a blocking read of the pipe that held it would keep sane_cancel
  // waiting.
  if (S.Settings.Paced) return ReadPaced(S, Data, MaxLength, Length);
  std::unique_lock Guard(S.Lock);
  for (;;) {
    // Checked ahead of the data, so a cancelled scan reports that even when rows are still ready.
    if (S.Cancelled) return SANE_STATUS_CANCELLED;
    if (S.Sent >= FrameBytes(S.Settings)) return SANE_STATUS_EOF;
    // With 48 bytes ready and a MaxLength of 32, the first read gets 32 and the next the remaining
    // 16.
    const long long Ready = ReadyBytes(S) - S.Sent;
    ShowReady(S, Ready > 0);
    if (Ready > 0) {
      *Length = static_cast<SANE_Int>(std::min<long long>(Ready, MaxLength));
      std::memset(Data, 0x80, static_cast<size_t>(*Length));
      S.Sent += *Length;
      // Takes the marker byte out once everything ready is handed over, so a caller waiting on the
      // descriptor sleeps until there is more.
      ShowReady(S, Ready > *Length);
      return SANE_STATUS_GOOD;
    }
    // Success with a length of 0 tells a non-blocking caller that nothing has come yet.
    if (S.NonBlocking) return SANE_STATUS_GOOD;
    // The clock tells no one it moved: a trickling device looks at it again and again.
    if (S.Settings.RowInterval.count() > 0)
      S.Changed.wait_for(Guard, std::chrono::milliseconds(1));
    else
      S.Changed.wait(Guard);
  }
}

extern "C" void sane_cancel(SANE_Handle Device) {
  if (!IsFake(Device)) return Sanes(&sane_cancel, "sane_cancel")(Device);
  TFakeSane& S = Fake();
  {
    const std::lock_guard Guard(S.Lock);
    if (S.Settings.IgnoresCancel) return;
    // Set under Lock so that a read cannot check the flag, miss the change and then go to sleep
    // after the notification.
    S.Cancelled = true;
  }
  S.Changed.notify_all();
}
