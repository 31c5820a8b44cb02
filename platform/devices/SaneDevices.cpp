// The device list and picture transfer from SANE.
#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/devices/SaneReaders.h"
#include "platform/devices/SaneReads.h"
#include "platform/devices/WiaDevMgr.h"
#include "platform/system/Clock.h"
#include "platform/system/Strings.h"

namespace {

using std::chrono::milliseconds;

// SANE is not safe across threads: one user at a time claims it. A scan given up on is closed
// on a thread of its own, which keeps the claim until it is done, so the claim is not a mutex
// that its taker must give back.
class TSaneClaim {
 public:
  // Waits at most Limit for SANE; answers whether it was had.
  bool Take(milliseconds Limit) {
    std::unique_lock Guard(FLock);
    if (!FFree.wait_for(Guard, Limit, [this] { return !FHeld; })) return false;
    FHeld = true;
    return true;
  }
  void Give() {
    {
      const std::lock_guard Guard(FLock);
      FHeld = false;
    }
    FFree.notify_all();
  }

 private:
  std::mutex FLock;
  std::condition_variable FFree;
  bool FHeld = false;
};

// Outlives every thread that may still close a scan at the program's end.
TSaneClaim& SaneClaim() {
  static auto* Claim = new TSaneClaim;
  return *Claim;
}

// How long a caller waits for SANE: a scan given up on holds it while its readers get their
// time to end and its device is cancelled.
constexpr milliseconds SaneClaimWait = 2 * TSaneReaders::CancelWait;

// How long a device may send nothing before its scan fails; settable for tests.
std::atomic<DWORD> SilenceLimit{WiaDefaultSilenceLimit};

// How long a wait for the device lasts before progress is asked again: a stop is heard within it.
constexpr milliseconds ReadSlice{100};

// SANE claimed and started for one call, stopped and given back after it.
class TSaneSession {
 public:
  TSaneSession() : FClaimed(SaneClaim().Take(SaneClaimWait)) {
    SANE_Int Version = 0;
    FStarted = FClaimed && sane_init(&Version, nullptr) == SANE_STATUS_GOOD;
  }
  ~TSaneSession() {
    if (FStarted) sane_exit();
    if (FClaimed) SaneClaim().Give();
  }
  TSaneSession(const TSaneSession&) = delete;
  TSaneSession& operator=(const TSaneSession&) = delete;
  bool Started() const { return FStarted; }

 private:
  bool FClaimed = false;
  bool FStarted = false;
};

// An open device; a started scan is cancelled (which also ends a finished one) before closing,
// once its readers have ended or had their time (see SaneReaders.h). A read still waiting
// inside the back end (the device went silent) is ended by that sane_cancel before its thread
// is: SANE allows sane_cancel while a read runs.
class TSaneDevice {
 public:
  explicit TSaneDevice(const std::string& Name) {
    if (sane_open(Name.c_str(), &FHandle) != SANE_STATUS_GOOD) FHandle = nullptr;
  }
  ~TSaneDevice() {
    if (!FHandle) return;
    FReaders.EndAll();
    sane_cancel(FHandle);
    FReads.reset();
    sane_close(FHandle);
  }
  TSaneDevice(const TSaneDevice&) = delete;
  TSaneDevice& operator=(const TSaneDevice&) = delete;
  SANE_Handle Handle() const { return FHandle; }
  SANE_Status Start() {
    const auto Status =
        static_cast<SANE_Status>(FReaders.Start([this] { return static_cast<int>(sane_start(FHandle)); }));
    if (Status == SANE_STATUS_GOOD) FReads = MakeSaneReads(FHandle);
    return Status;
  }
  const TSaneReaders& Readers() const { return FReaders; }
  TSaneReads& Reads() { return *FReads; }

 private:
  SANE_Handle FHandle = nullptr;
  TSaneReaders FReaders;
  std::unique_ptr<TSaneReads> FReads;
};

// A session with its device (none when either cannot be had), closed by whoever holds it last.
struct TSaneScan {
  explicit TSaneScan(const std::string& Name) {
    if (Session.Started()) Device = std::make_unique<TSaneDevice>(Name);
    if (Device && !Device->Handle()) Device.reset();
  }
  TSaneSession Session;  // made first, ended last
  std::unique_ptr<TSaneDevice> Device;
};

Integer DeviceResolution(SANE_Handle Device) {
  for (SANE_Int Option = 1;; ++Option) {
    const SANE_Option_Descriptor* Descriptor = sane_get_option_descriptor(Device, Option);
    if (!Descriptor) return 0;
    if (!Descriptor->name || std::strcmp(Descriptor->name, SANE_NAME_SCAN_RESOLUTION) != 0) continue;
    if (Descriptor->size != sizeof(SANE_Word) || !SANE_OPTION_IS_ACTIVE(Descriptor->cap)) return 0;
    SANE_Word Value = 0;
    if (sane_control_option(Device, Option, SANE_ACTION_GET_VALUE, &Value, nullptr) != SANE_STATUS_GOOD)
      return 0;
    return Descriptor->type == SANE_TYPE_FIXED ? static_cast<Integer>(SANE_UNFIX(Value) + 0.5)
                                               : static_cast<Integer>(Value);
  }
}

// One row as the device sends it into Width samples of Channels bytes.
void TakeRow(const Byte* Row, const SANE_Parameters& Format, Integer Channels, Byte* Out) {
  const Integer Samples = Format.pixels_per_line * Channels;
  switch (Format.depth) {
    case 1:
      for (Integer I = 0; I < Samples; ++I) Out[I] = (Row[I >> 3] & (0x80 >> (I & 7))) ? 0 : 255;
      break;
    case 16:
      for (Integer I = 0; I < Samples; ++I) {
        uint16_t Sample;
        std::memcpy(&Sample, Row + 2 * I, 2);  // host byte order
        Out[I] = static_cast<Byte>(Sample >> 8);
      }
      break;
    default:
      std::memcpy(Out, Row, static_cast<size_t>(Samples));
  }
}

// Grey of 1, 8 or 16 bits or colour of 8 or 16 in one frame; colours sent as three frames of one
// channel each are not taken.
bool TakenFormat(const SANE_Parameters& Format) {
  const bool Grey = Format.format == SANE_FRAME_GRAY, Colour = Format.format == SANE_FRAME_RGB;
  return (Grey || Colour) && Format.last_frame &&
         (Format.depth == 8 || Format.depth == 16 || (Grey && Format.depth == 1));
}

Integer Channels(const SANE_Parameters& Format) {
  return Format.format == SANE_FRAME_RGB ? 3 : 1;
}

// The frame's size in bytes, -1 when the device does not say.
Int64 FrameBytes(const SANE_Parameters& Format) {
  return Format.bytes_per_line > 0 && Format.lines > 0
             ? static_cast<Int64>(Format.bytes_per_line) * Format.lines
             : -1;
}

// Rows taken of Lines in percent; 0 when the device does not say how many.
Integer Percent(Int64 Taken, Int64 Lines) {
  return Lines > 0 ? static_cast<Integer>(std::min(Taken, Lines) * 100 / Lines) : 0;
}

// The exact format, once the scan has started: one the picture takes, within MaxBytes when the
// device says how many rows it sends.
bool Accepted(const SANE_Parameters& Format, Int64 MaxBytes) {
  const Int64 RowBytes = static_cast<Int64>(Format.pixels_per_line) * Channels(Format);
  const Int64 SentRowBytes = (RowBytes * Format.depth + 7) / 8;
  return TakenFormat(Format) && Format.pixels_per_line > 0 && Format.bytes_per_line >= SentRowBytes &&
         RowBytes <= MaxBytes && (Format.lines <= 0 || RowBytes * Format.lines <= MaxBytes);
}

// How much the next read may ask for; 0 after waiting a slice for the readers (see
// SaneReaders.h). The back end cancels its reader in the read that returns the frame's last
// byte, so that read is made only once the reader has ended. In a frame of known length the last
// byte is asked for alone, once every reader has ended or is blocked writing (when the read cannot
// end the frame). In one of unknown length a read takes all but the last byte in the readers'
// pipe while one runs; where the pipe is not known, each read waits as the last one does. Such a
// wait ends when the readers have had their time.
SANE_Int NextWant(const TSaneReaders& Readers, Int64 Frame, Int64 Received, milliseconds& IdleWait) {
  const Int64 Buffer = TSaneReads::BufferBytes;
  if (Frame > 0 && Frame - Received > 1) return static_cast<SANE_Int>(std::min(Buffer, Frame - Received - 1));
  if (Frame > 0 && Received >= Frame) return static_cast<SANE_Int>(Buffer);  // only the frame's end is left
  if (Frame <= 0) {
    const Int64 Safe = Readers.SafeRead(Buffer, ReadSlice);
    if (Safe >= 0) return static_cast<SANE_Int>(Safe);
  }
  if (IdleWait >= TSaneReaders::CancelWait || Readers.WaitUntilIdle(ReadSlice))
    return static_cast<SANE_Int>(Buffer);
  IdleWait += ReadSlice;
  return 0;
}

std::string SilenceMessage(milliseconds Limit) {
  char Seconds[32];
  std::snprintf(Seconds, sizeof Seconds, "%g", static_cast<double>(Limit.count()) / 1000);
  return std::string("The scanner sent no data for ") + Seconds + " seconds.";
}

// A refusal, a failed read, a stop or a silent device returns at once, with the scan's reader
// still running: closing the device makes the reader leave by itself before the scan is
// cancelled (see SaneReaders.h). While no data comes, progress is asked again after each slice
// of waiting, with the same percentage, so that a stop is heard.
bool ReadPicture(TSaneDevice& Device, Int64 MaxBytes, const TWiaTransferProgress& Progress,
                 TWiaPicture& Picture, std::string& Failure) {
  // The device's estimate refuses a format before the scan starts; the exact one follows it.
  SANE_Parameters Format{};
  if (sane_get_parameters(Device.Handle(), &Format) != SANE_STATUS_GOOD || !TakenFormat(Format)) return false;
  if (Device.Start() != SANE_STATUS_GOOD) return false;
  if (sane_get_parameters(Device.Handle(), &Format) != SANE_STATUS_GOOD || !Accepted(Format, MaxBytes))
    return false;
  Picture.Width = Format.pixels_per_line;
  Picture.Channels = Channels(Format);
  const Int64 RowBytes = static_cast<Int64>(Picture.Width) * Picture.Channels;
  const Int64 Frame = FrameBytes(Format);
  const milliseconds Silence(SilenceLimit.load());

  std::vector<Byte> Row(static_cast<size_t>(Format.bytes_per_line));
  size_t Filled = 0;
  Int64 Received = 0;
  std::vector<Byte> Chunk(TSaneReads::BufferBytes);
  // Silence is counted on the platform's clock, which a test drives; each wait for data is the
  // device's, in real time.
  UInt64 LastData = GetTickCount64();
  milliseconds IdleWait{0};
  for (;;) {
    const SANE_Int Want = NextWant(Device.Readers(), Frame, Received, IdleWait);
    const TSaneReadAnswer Answer =
        Want > 0 ? Device.Reads().Read(Chunk.data(), Want, ReadSlice) : TSaneReadAnswer();
    if (!Answer.Answered || (Answer.Status == SANE_STATUS_GOOD && Answer.Got == 0)) {
      if (GetTickCount64() - LastData >= static_cast<UInt64>(Silence.count())) {
        Failure = SilenceMessage(Silence);
        return false;
      }
      if (Progress && !Progress(Percent(Picture.Height, Format.lines))) return false;
      continue;
    }
    LastData = GetTickCount64();
    IdleWait = milliseconds(0);
    if (Answer.Status == SANE_STATUS_EOF) break;
    if (Answer.Status != SANE_STATUS_GOOD) return false;
    const SANE_Int Got = Answer.Got;
    Received += Got;
    for (SANE_Int Used = 0; Used < Got;) {
      const size_t Take = std::min(Row.size() - Filled, static_cast<size_t>(Got - Used));
      std::memcpy(Row.data() + Filled, Chunk.data() + Used, Take);
      Filled += Take;
      Used += static_cast<SANE_Int>(Take);
      if (Filled < Row.size()) continue;
      Filled = 0;
      // A frame of unknown length stops where the picture would pass the limit.
      if (static_cast<Int64>(Picture.Pixels.size()) + RowBytes > MaxBytes) return false;
      Picture.Pixels.resize(Picture.Pixels.size() + static_cast<size_t>(RowBytes));
      TakeRow(Row.data(), Format, Picture.Channels, Picture.Pixels.data() + Picture.Pixels.size() - RowBytes);
      ++Picture.Height;
    }
    // Asked after every read, so that a frame of unknown length, which reports 0, can be stopped too.
    if (Progress && !Progress(Percent(Picture.Height, Format.lines))) return false;
  }
  return Picture.Height > 0 && (Format.lines <= 0 || Picture.Height >= Format.lines);
}

}  // namespace

bool WiaSaneDevices(std::vector<std::u16string>& Devices) {
  // SANE is started and stopped around each list: a back end reads its configuration at the
  // start, so a device added to it since shows up.
  const TSaneSession Session;
  if (!Session.Started()) return false;
  const SANE_Device** List = nullptr;
  const bool Listed = sane_get_devices(&List, SANE_TRUE) == SANE_STATUS_GOOD;
  Devices.clear();
  for (const SANE_Device** Device = List; Listed && Device && *Device; ++Device)
    Devices.push_back(Utf8ToUtf16((*Device)->name));
  return Listed;
}

bool WiaTransferPicture(const std::u16string& DeviceID, Int64 MaxBytes, const TWiaTransferProgress& Progress,
                        TWiaPicture& Picture, std::string& Failure) {
  Picture = TWiaPicture();
  Failure.clear();
  auto Scan = std::make_unique<TSaneScan>(Utf16ToUtf8(DeviceID));
  if (!Scan->Device) return false;
  Picture.Dpi = DeviceResolution(Scan->Device->Handle());
  if (ReadPicture(*Scan->Device, MaxBytes, Progress, Picture, Failure)) return true;
  Picture = TWiaPicture();
  // Closing waits for the readers, and for a silent device's read to be cancelled: not the
  // caller, who hears at once. The scan keeps SANE claimed until it is closed.
  std::thread([Closing = std::move(Scan)]() mutable { Closing.reset(); }).detach();
  return false;
}

void WiaSetSilenceLimit(DWORD Milliseconds) {
  SilenceLimit = Milliseconds ? Milliseconds : WiaDefaultSilenceLimit;
}
