#pragma once
// The playback graph's window renderer, in windowless mode: it shows the decoded frames in its
// clipping window, a source rectangle of the frame stretched to a destination rectangle of the
// window's client area (the whole frame to the whole client area until positioned).
//
// Threads: frames arrive on the streaming thread, which keeps the latest and hands the main
// thread a call that invalidates the destination; the window's painting then draws it through
// RepaintVideo. Every other method belongs to the window's thread.
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gdi/base/BitmapInfo.h"
#include "platform/system/Environment.h"
#include "platform/system/Types.h"
#include "platform/system/WinTypes.h"
#include "platform/user/WinUser.h"

// SetRenderingMode's windowless mode; SetAspectRatioMode's stretching without letterboxes.
constexpr DWORD VMRMode_Windowless = 2;
constexpr DWORD VMR_ARMODE_NONE = 0;

class TVideoRenderer {
 public:
  TVideoRenderer();
  ~TVideoRenderer();
  TVideoRenderer(const TVideoRenderer&) = delete;
  TVideoRenderer& operator=(const TVideoRenderer&) = delete;

  // One stream and the windowless mode are what this renderer has (E_INVALIDARG for others).
  HRESULT SetNumberOfStreams(DWORD Streams);
  HRESULT SetRenderingMode(DWORD Mode);
  HRESULT SetVideoClippingWindow(HWND Window);
  HRESULT SetAspectRatioMode(DWORD Mode);
  // The frame's size; VFW_E_NOT_CONNECTED before the graph connected a video stream.
  HRESULT GetNativeVideoSize(LONG& Width, LONG& Height);
  // Either may be null to keep it. The source must lie inside the frame and neither may be
  // inverted (E_INVALIDARG).
  HRESULT SetVideoPosition(const RECT* Source, const RECT* Destination);
  HRESULT GetVideoPosition(RECT& Source, RECT& Destination);
  // Draws the latest frame into DC (of Window) at the destination; E_FAIL before the first.
  HRESULT RepaintVideo(HWND Window, HDC DC);
  // The latest frame as a DIB: its header and its bottom-up RGB24 rows padded to 4 bytes.
  // E_FAIL before the first frame.
  HRESULT GetCurrentImage(BITMAPINFOHEADER& Header, std::vector<Byte>& Bits);

 private:
  friend class TFilterGraph;
  void Connect(Integer Width, Integer Height);
  // On the streaming thread: one RGB24 frame of SampleSize bytes.
  void Deliver(const Byte* Sample, LONG SampleSize);
  // Lock held: the destination, the client area while none was set.
  RECT DestinationNow() const;

  std::mutex FLock;
  HWND FWindow = nullptr;
  Integer FWidth = 0, FHeight = 0;
  RECT FSource{};
  RECT FDestination{};
  bool FDestinationSet = false;
  BITMAPINFOHEADER FHeader{};
  std::vector<Byte> FFrame;  // empty until the first frame
  // Set while a repaint waits on the main thread, so that frames do not pile calls up there;
  // shared with the queued call, which may run after the renderer is gone.
  std::shared_ptr<std::atomic<bool>> FRepaintQueued;
};
