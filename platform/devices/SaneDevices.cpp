// The device list and picture transfer from SANE.
#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "platform/devices/SaneReaders.h"
#include "platform/devices/WiaDevMgr.h"
#include "platform/system/Strings.h"

namespace {

// SANE itself is not safe across threads.
std::mutex SaneLock;

// SANE started for one call and stopped after it.
class TSaneSession {
 public:
  TSaneSession() {
    SANE_Int Version = 0;
    FStarted = sane_init(&Version, nullptr) == SANE_STATUS_GOOD;
  }
  ~TSaneSession() {
    if (FStarted) sane_exit();
  }
  TSaneSession(const TSaneSession&) = delete;
  TSaneSession& operator=(const TSaneSession&) = delete;
  bool Started() const { return FStarted; }

 private:
  bool FStarted = false;
};

// An open device; a started scan is cancelled (which also ends a finished one) before closing,
// once its readers have ended or had their time (see SaneReaders.h).
class TSaneDevice {
 public:
  explicit TSaneDevice(const std::string& Name) {
    if (sane_open(Name.c_str(), &FHandle) != SANE_STATUS_GOOD) FHandle = nullptr;
  }
  ~TSaneDevice() {
    if (!FHandle) return;
    FReaders.EndAll();
    sane_cancel(FHandle);
    sane_close(FHandle);
  }
  TSaneDevice(const TSaneDevice&) = delete;
  TSaneDevice& operator=(const TSaneDevice&) = delete;
  SANE_Handle Handle() const { return FHandle; }
  SANE_Status Start() {
    return static_cast<SANE_Status>(FReaders.Start([this] { return static_cast<int>(sane_start(FHandle)); }));
  }
  const TSaneReaders& Readers() const { return FReaders; }

 private:
  SANE_Handle FHandle = nullptr;
  TSaneReaders FReaders;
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

// A refusal, a failed read or a stop returns at once, with the scan's reader still running:
// closing the device makes the reader leave by itself before the scan is cancelled (see
// SaneReaders.h).
bool ReadPicture(TSaneDevice& Device, Int64 MaxBytes, const TWiaTransferProgress& Progress,
                 TWiaPicture& Picture) {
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

  std::vector<Byte> Row(static_cast<size_t>(Format.bytes_per_line));
  size_t Filled = 0;
  Int64 Received = 0;
  std::vector<Byte> Chunk(32768);
  for (;;) {
    SANE_Int Want = static_cast<SANE_Int>(Chunk.size());
    // The back end cancels its reader in the read that returns the frame's last byte, so that
    // read waits until the reader has ended. In a frame of known length the last byte is asked
    // for alone, when the reader can no longer be blocked writing. In one of unknown length any
    // read may be the last, so each waits until the reader has ended or is blocked writing,
    // when the read cannot end the frame.
    if (Frame > 0 && Frame - Received > 1)
      Want = static_cast<SANE_Int>(std::min<Int64>(Want, Frame - Received - 1));
    else if (Frame <= 0 || Received < Frame)
      Device.Readers().WaitUntilIdle();
    SANE_Int Got = 0;
    const SANE_Status Status = sane_read(Device.Handle(), Chunk.data(), Want, &Got);
    if (Status == SANE_STATUS_EOF) break;
    if (Status != SANE_STATUS_GOOD) return false;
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
    if (Got > 0 && Progress && !Progress(Percent(Picture.Height, Format.lines))) return false;
  }
  return Picture.Height > 0 && (Format.lines <= 0 || Picture.Height >= Format.lines);
}

}  // namespace

bool WiaSaneDevices(std::vector<std::u16string>& Devices) {
  // SANE is started and stopped around each list: a back end reads its configuration at the
  // start, so a device added to it since shows up.
  std::lock_guard Guard(SaneLock);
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
                        TWiaPicture& Picture) {
  Picture = TWiaPicture();
  std::lock_guard Guard(SaneLock);
  TSaneSession Session;
  if (!Session.Started()) return false;
  TSaneDevice Device(Utf16ToUtf8(DeviceID));
  if (!Device.Handle()) return false;
  Picture.Dpi = DeviceResolution(Device.Handle());
  if (ReadPicture(Device, MaxBytes, Progress, Picture)) return true;
  Picture = TWiaPicture();
  return false;
}
