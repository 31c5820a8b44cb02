// TIEDirectShow: building the playback graph and driving it.
#include "imaging/io/ieds.h"

#include <cstring>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/core/ieresample.h"
#include "platform/media/DShowDvdNavigator.h"
#include "platform/media/DShowVideoRenderer.h"
#include "platform/system/Clock.h"
#include "platform/system/Files.h"
#include "platform/system/Strings.h"
#include "platform/user/WindowMessages.h"
#include "platform/user/WindowPaint.h"

namespace {

// How long SetPosition waits for a seek to settle.
constexpr DWORD SeekSettleTimeoutMs = 10000;
constexpr DWORD StateTimeoutMs = 100;

// The graph's clock for a ReferenceClock setting other than 0. The audio renderer's clock is
// the one of the filter named "Audio Renderer"; the window renderer draws by the platform's
// clock; the capture filters of 3 and 5 keep no clock (their frames are handed on as they
// arrive); a missing filter, 1 and any other value leave the graph without a clock.
TGraphClock ChosenClock(Byte ReferenceClock, bool HasAudioRenderer, bool HasVideoRenderer) {
  switch (ReferenceClock) {
    case 2:
      return TGraphClock::System;
    case 4:
      return HasVideoRenderer ? TGraphClock::System : TGraphClock::None;
    case 6:
      return HasAudioRenderer ? TGraphClock::Audio : TGraphClock::None;
    default:
      return TGraphClock::None;
  }
}

// Copies Height bottom-up RGB24 rows (Width x 3 bytes padded to 4) into an ie24RGB Bitmap of
// that size: the first row is the picture's last.
void CopyBottomUpRows(const Byte* Source, Integer Width, Integer Height, TIEBitmap* Bitmap) {
  const Integer RowBytes = (Width * 3 + 3) & ~3;
  for (Integer Row = 0; Row < Height; ++Row)
    std::memcpy(Bitmap->GetScanline(Height - 1 - Row), Source + static_cast<Int64>(Row) * RowBytes,
                static_cast<size_t>(Width) * 3);
}

// Makes Bitmap an ie24RGB picture of Width x Height in memory, keeping it when it is one.
void PrepareFrameBitmap(TIEBitmap* Bitmap, Integer Width, Integer Height) {
  if (Bitmap->GetLocation() == ieFile) Bitmap->SetLocation(ieMemory);
  if (Bitmap->GetPixelFormat() != ie24RGB || Bitmap->GetWidth() != Width || Bitmap->GetHeight() != Height)
    Bitmap->Allocate(Width, Height, ie24RGB);
}

}  // namespace

// ---- TIESampleGrabberCB ----

HRESULT TIESampleGrabberCB::SampleCB(double, void*) {
  return 0;
}

HRESULT TIESampleGrabberCB::BufferCB(double, const Byte*, LONG) {
  try {
    FOwner->FrameArrived();
  } catch (...) {
    // The streaming thread must never see an exception.
  }
  return 0;
}

// ---- TIEDirectShow ----

TIEDirectShow::TIEDirectShow() {
  FOleInitialized = SUCCEEDED(OleInitialize(nullptr));
}

TIEDirectShow::~TIEDirectShow() {
  Disconnect();
  VideoCaptureFilter.Reset();
  AudioCaptureFilter.Reset();
  VideoCodecFilter.Reset();
  AudioCodecFilter.Reset();
  VideoFormats.clear();
  if (FOleInitialized) OleUninitialize();
}

void TIEDirectShow::Connect() {
  NewFrameNotify.store(1);
  FFrameWaiting.store(false);
  if (!DVDPath.empty())
    BuildDVDGraph();
  else
    BuildGraph();
}

void TIEDirectShow::BuildGraph() {
  FGraph = std::make_unique<TFilterGraph>();
  // The capture device is the graph's live source; audio capture filters have no device here.
  // Results are not looked at: a device that does not open leaves a graph that renders nothing.
  if (VideoCaptureFilter) FGraph->AddCaptureFilter(VideoCaptureFilter.Get());
  if (!SourceFileName.empty()) {
    std::u16string Wide = Utf8ToUtf16(SourceFileName);
    if (Wide.size() > 2048) Wide.resize(2048);
    FGraph->AddSourceFilter(Wide);
  }
  if (LowerCase(ExtractFileExt(CaptureFileName)) == ".avi")
    FGraph->SetOutputFileName(CaptureFileName, VideoCodecFilter.Get());
  if (UseSampleGrabber && !VideoCodecFilter) {
    FSampleGrabber = FGraph->AddSampleGrabber();
    FSampleGrabber->SetBufferSamples(true);
    AM_MEDIA_TYPE Type;
    Type.IsVideo = true;
    Type.IsRGB24 = true;
    FSampleGrabber->SetMediaType(Type);
    if (FNotifyWindow.load()) {
      FSampleGrabberCB = TComPtr<TIESampleGrabberCB>(new TIESampleGrabberCB(this));
      FSampleGrabber->SetCallback(FSampleGrabberCB.Get(), 1);
    }
  }
  if (UseVideoMixingRenderer) CreateVideoMixingRenderer();
  // The capture filter's format list; the platform's own capture graphs are not built here.
  if (VideoCaptureFilter) {
    void* Config = nullptr;
    if (SUCCEEDED(VideoCaptureFilter->QueryInterface(IID_IAMStreamConfig, &Config)))
      FStreamConfig = TComPtr<IAMStreamConfig>::Attach(static_cast<IAMStreamConfig*>(Config));
  }
  // Without the window renderer the null renderer is the target; the graph connects the
  // source's video to the grabber and the renderer or to it. Results are not looked at: a file
  // whose streams cannot be connected renders nothing.
  FGraph->RenderVideo();
  if (RenderAudio) FGraph->RenderAudio();
  if (FNotifyWindow.load())
    FGraph->SetNotifyWindow(FNotifyWindow.load(), FEventMessage.load(), reinterpret_cast<LONG_PTR>(this));
  if (ReferenceClock != 0)
    FGraph->SetSyncSource(ChosenClock(ReferenceClock, FGraph->HasAudioRenderer(), UseVideoMixingRenderer));
  FillVideoFormats();
  FillCrossbarInputs();
}

void TIEDirectShow::CreateVideoMixingRenderer() {
  // The graph holds one window renderer: a second call sets it up again.
  FVideoRenderer = FGraph->AddVideoRenderer();
  FVideoRenderer->SetNumberOfStreams(1);
  FVideoRenderer->SetRenderingMode(VMRMode_Windowless);
  const HWND Window = FNotifyWindow.load();
  FVideoRenderer->SetVideoClippingWindow(Window);
  FVideoRenderer->SetAspectRatioMode(VMR_ARMODE_NONE);
  if (Window) InvalidateRect(Window, nullptr, FALSE);
}

void TIEDirectShow::BuildDVDGraph() {
  FGraph = std::make_unique<TFilterGraph>();
  FDvdNavigator = FGraph->AddDvdNavigator();
  UseVideoMixingRenderer = true;
  CreateVideoMixingRenderer();
  // The navigator's video goes to the window renderer.
  FGraph->RenderVideo();
  if (FNotifyWindow.load())
    FGraph->SetNotifyWindow(FNotifyWindow.load(), FEventMessage.load(), reinterpret_cast<LONG_PTR>(this));
  if (LowerCase(Utf16ToUtf8(DVDPath)) != "default") FDvdNavigator->SetDVDDirectory(DVDPath);
}

void TIEDirectShow::Disconnect() {
  if (FGraph && GetState() != 0) FGraph->Stop();
  // The graph's streaming thread ends before the grabber and its callback go.
  FGraph.reset();
  FSampleGrabber = nullptr;
  FVideoRenderer = nullptr;
  FDvdNavigator = nullptr;
  FStreamConfig.Reset();
  FSampleGrabberCB.Reset();
}

void TIEDirectShow::PostNewFrame() {
  PostMessage(GetNotifyWindow(), GetNewFrameMessage(), 0, reinterpret_cast<LPARAM>(this));
}

// The flag is read again after the frame is marked waiting: either this thread sees the view
// reopen, or the view sees the mark. Only the one that takes the mark posts.
void TIEDirectShow::FrameArrived() {
  if (NewFrameNotify.load() != 0) return PostNewFrame();
  FFrameWaiting.store(true);
  if (NewFrameNotify.load() != 0 && FFrameWaiting.exchange(false)) PostNewFrame();
}

void TIEDirectShow::ResumeNewFrames() {
  NewFrameNotify.store(1);
  if (FFrameWaiting.exchange(false) && Connected()) PostNewFrame();
}

void TIEDirectShow::Run() {
  if (FGraph) FGraph->Run();
}

void TIEDirectShow::Pause() {
  if (FGraph) FGraph->Pause();
}

void TIEDirectShow::Stop() {
  if (FGraph) FGraph->StopWhenReady();
}

Byte TIEDirectShow::GetState() {
  if (!FGraph) return 0;
  FILTER_STATE State = State_Stopped;
  FGraph->GetState(StateTimeoutMs, State);
  return static_cast<Byte>(State);
}

void TIEDirectShow::SetTimeFormat(TIETimeFormat Format) {
  if (FGraph) FGraph->SetTimeFormat(Format);
}

Int64 TIEDirectShow::GetDuration() {
  Int64 Value = 0;
  if (!FGraph || !SUCCEEDED(FGraph->GetDuration(Value))) return 0;
  return Value;
}

Int64 TIEDirectShow::GetPosition() {
  Int64 Value = 0;
  if (!FGraph || !SUCCEEDED(FGraph->GetCurrentPosition(Value))) return 0;
  return Value;
}

void TIEDirectShow::SetPosition(Int64 Position) {
  if (!FGraph) return;
  FGraph->SetPositions(Position, AM_SEEKING_AbsolutePositioning, AM_SEEKING_NoPositioning);
  const UInt64 Start = GetTickCount64();
  for (;;) {
    FILTER_STATE State;
    const HRESULT Result = FGraph->GetState(StateTimeoutMs, State);
    if (Result == S_OK || Result == VFW_S_CANT_CUE) break;
    if (GetTickCount64() - Start >= SeekSettleTimeoutMs) break;
  }
}

void TIEDirectShow::GetSample(TIEBitmap* Bitmap, bool ResampleToBitmapSize) {
  if (FVideoRenderer) {
    const Integer Width = Bitmap->GetWidth(), Height = Bitmap->GetHeight();
    BITMAPINFOHEADER Header;
    std::vector<Byte> Bits;
    if (SUCCEEDED(FVideoRenderer->GetCurrentImage(Header, Bits))) {
      PrepareFrameBitmap(Bitmap, Header.biWidth, Header.biHeight);
      CopyBottomUpRows(Bits.data(), Header.biWidth, Header.biHeight, Bitmap);
      if (ResampleToBitmapSize && Width > 0 && Height > 0 &&
          (Width != Header.biWidth || Height != Header.biHeight)) {
        TIEBitmap Resized;
        Resized.Allocate(Width, Height, ie24RGB);
        IEResampleFiltered(Bitmap, &Resized, rfNone);
        Bitmap->Assign(&Resized);
      }
    }
  }
  // The grabber's frame, when there is one, overwrites the renderer's.
  if (FSampleGrabber) GrabSample(nullptr, Bitmap);
}

void TIEDirectShow::GrabSample(const Byte* Buffer, TIEBitmap* Bitmap) {
  AM_MEDIA_TYPE Type;
  if (!SUCCEEDED(FSampleGrabber->GetConnectedMediaType(Type)) || Type.formattype != FORMAT_VideoInfo) return;
  const Integer Width = Type.VideoInfo.bmiHeader.biWidth;
  const Integer Height = Type.VideoInfo.bmiHeader.biHeight;
  PrepareFrameBitmap(Bitmap, Width, Height);
  if (Width <= 0 || Height <= 0) return;
  const Integer RowBytes = (Width * 3 + 3) & ~3;
  std::vector<Byte> Temporary;
  const Byte* Source = Buffer;
  if (!Source) {
    LONG Size = 0;
    if (!SUCCEEDED(FSampleGrabber->GetCurrentBuffer(&Size, nullptr)) || Size <= 0) return;
    Byte* LastRow = static_cast<Byte*>(Bitmap->GetScanline(Height - 1));
    const Byte* FirstRow = static_cast<const Byte*>(Bitmap->GetScanline(0));
    const bool OneBottomUpBlock = Bitmap->GetLocation() == ieMemory && Bitmap->GetRowLen() == RowBytes &&
                                  FirstRow == LastRow + static_cast<Int64>(Height - 1) * RowBytes &&
                                  static_cast<Int64>(RowBytes) * Height == Size;
    if (OneBottomUpBlock) {
      FSampleGrabber->GetCurrentBuffer(&Size, LastRow);
      return;
    }
    Temporary.resize(static_cast<size_t>(Size));
    if (!SUCCEEDED(FSampleGrabber->GetCurrentBuffer(&Size, Temporary.data()))) return;
    if (static_cast<Int64>(RowBytes) * Height > Size) return;
    Source = Temporary.data();
  }
  CopyBottomUpRows(Source, Width, Height, Bitmap);
}

bool TIEDirectShow::GetEventCode(Integer& Code) {
  if (!FGraph) return false;
  LONG EventCode = 0;
  LONG_PTR Param1 = 0, Param2 = 0;
  if (FGraph->GetEvent(EventCode, Param1, Param2, 0) != S_OK) return false;
  FGraph->FreeEventParams(EventCode, Param1, Param2);
  Code = EventCode;
  return true;
}

void TIEDirectShow::SetVideoPosition(const TRect& Source, const TRect& Destination) {
  if (FVideoRenderer) FVideoRenderer->SetVideoPosition(&Source, &Destination);
}

void TIEDirectShow::GetNativeVideoSize(Integer& Width, Integer& Height) {
  LONG W = 0, H = 0;
  if (FVideoRenderer && SUCCEEDED(FVideoRenderer->GetNativeVideoSize(W, H))) {
    Width = W;
    Height = H;
  }
}

void TIEDirectShow::RepaintVideo(HWND Window, HDC DC) {
  if (FVideoRenderer) FVideoRenderer->RepaintVideo(Window, DC);
}

void TIEDirectShow::SetNotifyWindow(HWND Window, UINT NewFrameMessage, UINT EventMessage) {
  FNotifyWindow.store(Window);
  FNewFrameMessage.store(NewFrameMessage);
  FEventMessage.store(EventMessage);
  if (FGraph) FGraph->SetNotifyWindow(Window, EventMessage, reinterpret_cast<LONG_PTR>(this));
  // A recreated window gets the new frames' repaints too.
  if (FVideoRenderer) FVideoRenderer->SetVideoClippingWindow(Window);
}
