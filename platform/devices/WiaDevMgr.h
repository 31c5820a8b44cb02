#pragma once
// The device manager for scanners and cameras, over SANE: callers register for device events
// and hear when devices appear or disappear.
//
// The manager keeps the list of devices SANE knows (local devices only). A rescan compares a
// fresh list with it: each new device raises WIA_EVENT_ITEM_CREATED, each one gone
// WIA_EVENT_ITEM_DELETED, and any change then WIA_EVENT_TREE_UPDATED. Rescans run on a watch
// thread every WiaRescanInterval milliseconds while a manager exists, and at once through
// WiaRescanDevices (which any thread may call). Events are delivered on the rescanning
// thread; once a registration is released no further event reaches its callback. The
// program's end waits for the watch thread half a second at most: one still in a device list
// then (SANE waiting for a device that does not answer) is left to end by itself.
#include <functional>
#include <string>
#include <vector>

#include "platform/devices/ComObjects.h"

// {c9859b91-4ab2-4cd6-a1fc-582eec55e585} and so on: the three device events.
extern const GUID WIA_EVENT_TREE_UPDATED;
extern const GUID WIA_EVENT_ITEM_CREATED;
extern const GUID WIA_EVENT_ITEM_DELETED;

constexpr DWORD StiDeviceTypeDefault = 0;

class IWiaEventCallback : public IUnknown {
 public:
  // The device ID is SANE's device name; the other texts are empty, the event type 0.
  virtual HRESULT ImageEventCallback(const GUID* pEventGUID, const char16_t* bstrEventDescription,
                                     const char16_t* bstrDeviceID, const char16_t* bstrDeviceDescription,
                                     DWORD dwDeviceType, const char16_t* bstrFullItemName,
                                     ULONG* pulEventType, ULONG ulReserved) = 0;
};

class IWiaDevMgr : public IUnknown {
 public:
  // lFlags 0; bstrDeviceID nullptr: any device. *pEventObject: the registration (one
  // reference), which keeps the callback until its last Release.
  virtual HRESULT RegisterEventCallbackInterface(LONG lFlags, const char16_t* bstrDeviceID,
                                                 const GUID* pEventGUID,
                                                 IWiaEventCallback* pIWiaEventCallback,
                                                 IUnknown** pEventObject) = 0;
};

// A new device manager (one reference) in *ppDevMgr; REGDB_E_CLASSNOTREG and nullptr when
// SANE cannot be started.
HRESULT WiaCreateDeviceManager(IWiaDevMgr** ppDevMgr);

// Rescans now (see above); nothing while no manager exists.
void WiaRescanDevices();
// The watch thread's period; 0 stops it (rescans then only through WiaRescanDevices).
void WiaSetRescanInterval(DWORD Milliseconds);
constexpr DWORD WiaDefaultRescanInterval = 5000;

// Where device lists come from: SANE unless replaced; false when no list can be had.
using TWiaDeviceLister = bool (*)(std::vector<std::u16string>& Devices);
bool WiaSaneDevices(std::vector<std::u16string>& Devices);
// nullptr restores SANE.
void WiaSetDeviceLister(TWiaDeviceLister Lister);

// One picture taken from a device: rows top-down, each Width samples of Channels bytes (1 grey,
// 3 red, green, blue), without padding; a device's 16-bit samples keep their high byte and its
// 1-bit ones (1 = black) become 0 and 255. Dpi: the device's resolution, 0 when it has none.
struct TWiaPicture {
  Integer Width = 0;
  Integer Height = 0;
  Integer Channels = 0;
  Integer Dpi = 0;
  std::vector<Byte> Pixels;
};
// Progress of a transfer in percent, asked after every read and, while the device sends
// nothing, again with the same percentage at least every tenth of a second; false cancels it at
// once. A device that does not say how many rows it sends reports 0.
using TWiaTransferProgress = std::function<bool(Integer Percent)>;
// Takes one picture from the device SANE knows as DeviceID, with its current settings. False
// when the device cannot be opened or started, sends a format other than grey or colour, sends
// more than MaxBytes, ends early, is cancelled or sends nothing for the silence limit; Picture is
// then empty, and Failure says why where the caller could not tell (a silent device), else it is
// empty. Each of these returns without reading the rest of the frame, and without waiting for
// the device: it is closed on a thread of its own, and SANE's next user waits for that.
bool WiaTransferPicture(const std::u16string& DeviceID, Int64 MaxBytes, const TWiaTransferProgress& Progress,
                        TWiaPicture& Picture, std::string& Failure);
// How long a device may send nothing before its transfer fails. A scanner sends within a few
// seconds of its start (lamp warm-up and carriage return included) and then row after row; one
// silent for half a minute has stalled, and waiting longer only keeps the program from telling.
constexpr DWORD WiaDefaultSilenceLimit = 30000;
// In milliseconds; 0 restores the default.
void WiaSetSilenceLimit(DWORD Milliseconds);
