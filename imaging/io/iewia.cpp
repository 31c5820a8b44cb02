/*
 * Connects a picture component to the platform's scanner and camera service. The constructor
 * registers one callback object for each of three device events; each callback turns the event's
 * GUID into a small number, stores it in the owner and fires the owner's handler. Acquire runs on
 * its own path: the device layer fills a plain pixel buffer, which is copied into a bitmap and
 * passed to the component with its parameters. Teardown order matters, because the callbacks are
 * held by raw pointers.
 */
#include "imaging/io/iewia.h"

#include <cstring>

#include "imaging/core/hyieutils.h"
#include "imaging/core/iebitmap.h"
#include "imaging/core/ieresourcelimits.h"
#include "imaging/io/zezudidio.h"
#include "imaging/io/zezudidioparams.h"

namespace {

// The device's rows into the picture: grey as it is, colour from red, green, blue order.
void CopyRows(const TWiaPicture& Picture, TIEBitmap& Bitmap) {
  // The device's rows lie end to end without padding, so a 5 pixel wide colour row takes 15 bytes
  // and row 2 starts at byte 30. The bitmap is asked for each row's address instead.
  const size_t RowBytes = static_cast<size_t>(Picture.Width) * Picture.Channels;
  for (Integer Y = 0; Y < Picture.Height; ++Y) {
    const Byte* From = Picture.Pixels.data() + RowBytes * Y;
    auto* To = static_cast<Byte*>(Bitmap.GetScanline(Y));
    if (Picture.Channels == 1) {
      std::memcpy(To, From, RowBytes);
      continue;
    }
    for (Integer X = 0; X < Picture.Width; ++X, From += 3, To += 3) {
      To[0] = From[2];
      To[1] = From[1];
      To[2] = From[0];
    }
  }
}

}  // namespace

HRESULT TWiaEventCallBack::ImageEventCallback(const GUID* pEventGUID,
                                              const char16_t* /*bstrEventDescription*/,
                                              const char16_t* /*bstrDeviceID*/,
                                              const char16_t* /*bstrDeviceDescription*/,
                                              DWORD /*dwDeviceType*/, const char16_t* /*bstrFullItemName*/,
                                              ULONG* /*pulEventType*/, ULONG /*ulReserved*/) {
  TIEWia* Owner = FOwner;
  if (!Owner || !pEventGUID) return S_OK;
  Byte Event = 0;
  if (IsEqualGUID(*pEventGUID, WIA_EVENT_TREE_UPDATED))
    Event = 1;
  else if (IsEqualGUID(*pEventGUID, WIA_EVENT_ITEM_CREATED))
    Event = 2;
  else if (IsEqualGUID(*pEventGUID, WIA_EVENT_ITEM_DELETED))
    Event = 3;
  // An event of another kind leaves the last recorded one as it was.
  if (Event == 0) return S_OK;
  Owner->FLastDeviceEvent = Event;
  if (Owner->FOnDeviceEvent) Owner->FOnDeviceEvent(Owner);
  return S_OK;
}

TIEWia::TIEWia(TZezudIdIO* IO) : FIO(IO) {
  // S_FALSE (already initialised on this thread) counts as success and needs its own
  // OleUninitialize; a failed call must not get one.
  FOleInitialized = SUCCEEDED(OleInitialize(nullptr));
  IWiaDevMgr* DevMgr = nullptr;
  if (!SUCCEEDED(WiaCreateDeviceManager(&DevMgr))) return;
  FDevMgr = TComPtr<IWiaDevMgr>::Attach(DevMgr);
  for (auto [Event, Registration] : {std::pair{&WIA_EVENT_ITEM_CREATED, &FEventItemCreated},
                                     std::pair{&WIA_EVENT_ITEM_DELETED, &FEventItemDeleted},
                                     std::pair{&WIA_EVENT_TREE_UPDATED, &FEventTreeUpdated}}) {
    TComPtr<TWiaEventCallBack> Callback(new TWiaEventCallBack(this));
    IUnknown* Registered = nullptr;
    if (SUCCEEDED(FDevMgr->RegisterEventCallbackInterface(0, nullptr, Event, Callback.Get(), &Registered))) {
      *Registration = TComPtr<IUnknown>::Attach(Registered);
      // The raw pointer is kept only when registration succeeded, since the registration is what
      // keeps the callback alive.
      FCallbacks.push_back(Callback.Get());
    }
  }
}

TIEWia::~TIEWia() {
  // An event on the device manager's thread may be on its way: it finds no owner.
  for (TWiaEventCallBack* Callback : FCallbacks) Callback->ForgetOwner();
  FCallbacks.clear();
  // Releasing the registrations may free the callbacks, so ForgetOwner has to run before this. All
  // interfaces must be released before OleUninitialize.
  FEventItemCreated.Reset();
  FEventItemDeleted.Reset();
  FEventTreeUpdated.Reset();
  FDevMgr.Reset();
  ClearItems();
  if (FOleInitialized) OleUninitialize();
}

void TIEWia::ClearItems() {
  FItems.clear();
}

bool TIEWia::Acquire(const std::u16string& DeviceID) {
  FIO->ResetAcquireState();
  FIO->SetAborting(false);
  const auto Progress = [this](Integer Percent) { return !FOnProgress || FOnProgress(Percent); };
  TWiaPicture Picture;
  TIEBitmap Bitmap;
  // The bitmap is allocated only after the transfer has given the size and channel count. Either
  // failure takes the same way out, but FAcquireFailure is handed to the transfer alone.
  const bool Taken =
      WiaTransferPicture(DeviceID, IEGetResourceLimits().MaxBytes, Progress, Picture, FAcquireFailure) &&
      IEAllocateWithinLimits(&Bitmap, Picture.Width, Picture.Height, Picture.Channels == 3 ? ie24RGB : ie8g);
  if (!Taken) {
    FIO->SetAborting(true);
    return false;
  }
  CopyRows(Picture, Bitmap);
  TIOParamsVals Params;
  Params.Width = Picture.Width;
  Params.Height = Picture.Height;
  Params.BitsPerSample = 8;
  Params.SamplesPerPixel = Picture.Channels;
  Params.SetDpiX(Picture.Dpi > 0 ? Picture.Dpi : DefaultDpiX);
  Params.SetDpiY(Picture.Dpi > 0 ? Picture.Dpi : DefaultDpiY);
  FIO->AcquireBitmap(&Bitmap, Params);
  return true;
}
