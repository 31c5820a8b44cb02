// The playback graph's window renderer.
#include "platform/media/DShowVideoRenderer.h"

#include "platform/gdi/dc/Blit.h"
#include "platform/media/DShowGraph.h"
#include "platform/system/Threads.h"
#include "platform/user/WindowPaint.h"
#include "platform/user/WindowPos.h"
#include "platform/user/Windows.h"

TVideoRenderer::TVideoRenderer() : FRepaintQueued(std::make_shared<std::atomic<bool>>(false)) {}

TVideoRenderer::~TVideoRenderer() = default;

HRESULT TVideoRenderer::SetNumberOfStreams(DWORD Streams) {
  return Streams == 1 ? S_OK : E_INVALIDARG;
}

HRESULT TVideoRenderer::SetRenderingMode(DWORD Mode) {
  return Mode == VMRMode_Windowless ? S_OK : E_INVALIDARG;
}

HRESULT TVideoRenderer::SetVideoClippingWindow(HWND Window) {
  std::lock_guard Guard(FLock);
  FWindow = Window;
  return S_OK;
}

HRESULT TVideoRenderer::SetAspectRatioMode(DWORD Mode) {
  return Mode == VMR_ARMODE_NONE ? S_OK : E_INVALIDARG;
}

void TVideoRenderer::Connect(Integer Width, Integer Height) {
  std::lock_guard Guard(FLock);
  FWidth = Width;
  FHeight = Height;
  FSource = RECT{0, 0, Width, Height};
  FHeader = BITMAPINFOHEADER{};
  FHeader.biWidth = Width;
  FHeader.biHeight = Height;
  FHeader.biBitCount = 24;
  FHeader.biSizeImage = static_cast<DWORD>(((Width * 3 + 3) & ~3) * Height);
}

HRESULT TVideoRenderer::GetNativeVideoSize(LONG& Width, LONG& Height) {
  std::lock_guard Guard(FLock);
  if (FWidth == 0) return VFW_E_NOT_CONNECTED;
  Width = FWidth;
  Height = FHeight;
  return S_OK;
}

HRESULT TVideoRenderer::SetVideoPosition(const RECT* Source, const RECT* Destination) {
  std::lock_guard Guard(FLock);
  if (Source && (Source->Left < 0 || Source->Top < 0 || Source->Right > FWidth || Source->Bottom > FHeight ||
                 Source->Left > Source->Right || Source->Top > Source->Bottom))
    return E_INVALIDARG;
  if (Destination && (Destination->Left > Destination->Right || Destination->Top > Destination->Bottom))
    return E_INVALIDARG;
  if (Source) FSource = *Source;
  if (Destination) {
    FDestination = *Destination;
    FDestinationSet = true;
  }
  return S_OK;
}

RECT TVideoRenderer::DestinationNow() const {
  if (FDestinationSet || !FWindow) return FDestination;
  RECT Client{};
  GetClientRect(FWindow, &Client);
  return Client;
}

HRESULT TVideoRenderer::GetVideoPosition(RECT& Source, RECT& Destination) {
  std::lock_guard Guard(FLock);
  Source = FSource;
  Destination = DestinationNow();
  return S_OK;
}

HRESULT TVideoRenderer::RepaintVideo(HWND, HDC DC) {
  std::lock_guard Guard(FLock);
  if (FFrame.empty()) return E_FAIL;
  const RECT Destination = DestinationNow();
  if (FSource.Right == FSource.Left || FSource.Bottom == FSource.Top) return S_OK;
  BITMAPINFO Info;
  Info.bmiHeader = FHeader;
  // The frame's rows are bottom-up: a source rectangle counts its rows from the bottom.
  StretchDIBits(DC, Destination.Left, Destination.Top, Destination.Right - Destination.Left,
                Destination.Bottom - Destination.Top, FSource.Left, FHeight - FSource.Bottom,
                FSource.Right - FSource.Left, FSource.Bottom - FSource.Top, FFrame.data(), &Info,
                DIB_RGB_COLORS, SRCCOPY);
  return S_OK;
}

HRESULT TVideoRenderer::GetCurrentImage(BITMAPINFOHEADER& Header, std::vector<Byte>& Bits) {
  std::lock_guard Guard(FLock);
  if (FFrame.empty()) return E_FAIL;
  Header = FHeader;
  Bits = FFrame;
  return S_OK;
}

void TVideoRenderer::Deliver(const Byte* Sample, LONG SampleSize) {
  HWND Window;
  RECT Destination;
  bool Positioned;
  {
    std::lock_guard Guard(FLock);
    FFrame.assign(Sample, Sample + SampleSize);
    Window = FWindow;
    Destination = FDestination;
    Positioned = FDestinationSet;
  }
  if (!Window || FRepaintQueued->exchange(true)) return;
  // Windows belong to the main thread: the new frame reaches the window through its painting.
  TThread::Queue(nullptr, [Window, Destination, Positioned, Queued = FRepaintQueued] {
    Queued->store(false);
    if (IsWindow(Window)) InvalidateRect(Window, Positioned ? &Destination : nullptr, FALSE);
  });
}
