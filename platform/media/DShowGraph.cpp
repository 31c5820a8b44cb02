// The playback graph: media control, seeking and events over a streaming thread.
#include "platform/media/DShowGraph.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "platform/media/DShowAudioRenderer.h"
#include "platform/media/DShowCaptureFilters.h"
#include "platform/media/DShowCaptureStream.h"
#include "platform/media/DShowDecoder.h"
#include "platform/media/DShowDvdNavigator.h"
#include "platform/media/DShowVideoRenderer.h"
#include "platform/system/Clock.h"
#include "platform/system/Strings.h"
#include "platform/system/Threads.h"
#include "platform/user/WindowMessages.h"

namespace {

// The streaming thread looks at the clock at least this often while a frame waits, so that a
// replaced clock (which may jump) is followed.
constexpr auto ClockPollInterval = std::chrono::milliseconds(5);

}  // namespace

// ---- TSampleGrabber ----

TSampleGrabber::TSampleGrabber() = default;
TSampleGrabber::~TSampleGrabber() = default;

HRESULT TSampleGrabber::SetBufferSamples(bool BufferThem) {
  std::lock_guard Guard(FLock);
  FBufferSamples = BufferThem;
  if (!BufferThem) FBuffer.clear();
  return S_OK;
}

HRESULT TSampleGrabber::SetMediaType(const AM_MEDIA_TYPE& Type) {
  return Type.IsVideo && Type.IsRGB24 ? S_OK : E_INVALIDARG;
}

HRESULT TSampleGrabber::SetCallback(ISampleGrabberCB* Callback, LONG WhichMethodToCallback) {
  if (WhichMethodToCallback != 0 && WhichMethodToCallback != 1) return E_INVALIDARG;
  std::lock_guard Guard(FLock);
  FCallback = TComPtr<ISampleGrabberCB>(Callback);
  FCallbackMethod = WhichMethodToCallback;
  return S_OK;
}

HRESULT TSampleGrabber::GetConnectedMediaType(AM_MEDIA_TYPE& Type) {
  std::lock_guard Guard(FLock);
  if (!FConnected) return VFW_E_NOT_CONNECTED;
  Type = FConnectedType;
  return S_OK;
}

HRESULT TSampleGrabber::GetCurrentBuffer(LONG* BufferSize, Byte* Buffer) {
  if (!BufferSize) return E_POINTER;
  std::lock_guard Guard(FLock);
  if (!FBufferSamples || FBuffer.empty()) return VFW_E_WRONG_STATE;
  const LONG Size = static_cast<LONG>(FBuffer.size());
  if (!Buffer) {
    *BufferSize = Size;
    return S_OK;
  }
  if (*BufferSize < Size) return E_INVALIDARG;
  std::copy(FBuffer.begin(), FBuffer.end(), Buffer);
  *BufferSize = Size;
  return S_OK;
}

void TSampleGrabber::Connect(Integer Width, Integer Height, Int64 FrameDuration) {
  std::lock_guard Guard(FLock);
  FConnected = true;
  FConnectedType.IsVideo = true;
  FConnectedType.IsRGB24 = true;
  FConnectedType.formattype = FORMAT_VideoInfo;
  VIDEOINFOHEADER& Info = FConnectedType.VideoInfo;
  Info.rcSource = Info.rcTarget = TRect{0, 0, Width, Height};
  Info.AvgTimePerFrame = FrameDuration;
  Info.bmiHeader.biSize = 40;
  Info.bmiHeader.biWidth = Width;
  Info.bmiHeader.biHeight = Height;
  Info.bmiHeader.biPlanes = 1;
  Info.bmiHeader.biBitCount = 24;
  Info.bmiHeader.biCompression = BI_RGB;
  Info.bmiHeader.biSizeImage = static_cast<DWORD>(((Width * 3 + 3) & ~3) * Height);
}

void TSampleGrabber::Deliver(double SampleTime, const Byte* Sample, LONG SampleSize) {
  TComPtr<ISampleGrabberCB> Callback;
  LONG Method = 0;
  {
    std::lock_guard Guard(FLock);
    if (FBufferSamples) FBuffer.assign(Sample, Sample + SampleSize);
    Callback = FCallback;
    Method = FCallbackMethod;
  }
  if (!Callback) return;
  if (Method == 1)
    Callback->BufferCB(SampleTime, Sample, SampleSize);
  else
    Callback->SampleCB(SampleTime, nullptr);
}

// ---- TFilterGraph: building ----

TFilterGraph::TFilterGraph() = default;

TFilterGraph::~TFilterGraph() {
  {
    std::lock_guard Guard(FLock);
    FQuit = true;
  }
  FWake.notify_all();
  if (FThread.joinable()) FThread.join();
  // The source reads the navigator's stream.
  FSource.reset();
}

HRESULT TFilterGraph::AddSourceFilter(const std::u16string& FileName) {
  if (FSource) return VFW_E_WRONG_STATE;
  FFileName = Utf16ToUtf8(FileName);
  FSource = TMediaDecoder::Open(FFileName);
  return FSource ? S_OK : VFW_E_NOT_FOUND;
}

TSampleGrabber* TFilterGraph::AddSampleGrabber() {
  if (!FGrabber) FGrabber = std::make_unique<TSampleGrabber>();
  return FGrabber.get();
}

TVideoRenderer* TFilterGraph::AddVideoRenderer() {
  if (!FRenderer) FRenderer = std::make_unique<TVideoRenderer>();
  return FRenderer.get();
}

TDvdNavigator* TFilterGraph::AddDvdNavigator() {
  if (!FDvd) FDvd = std::make_unique<TDvdNavigator>();
  return FDvd.get();
}

HRESULT TFilterGraph::AddCaptureFilter(IBaseFilter* Filter) {
  if (FCapture) return VFW_E_WRONG_STATE;
  const auto* Capture = dynamic_cast<const TVideoCaptureFilter*>(Filter);
  if (!Capture) return VFW_E_NOT_FOUND;
  FCapture = TCaptureStream::Open(*Capture);
  return FCapture ? S_OK : VFW_E_NOT_FOUND;
}

HRESULT TFilterGraph::SetOutputFileName(const std::string& FileName, IBaseFilter* Compressor) {
  if (!FCapture) return VFW_E_NOT_CONNECTED;
  FOURCC Handler = comptypeDIB;
  if (Compressor) {
    const auto* Chosen = dynamic_cast<const TVideoCompressorFilter*>(Compressor);
    if (!Chosen) return VFW_E_NOT_FOUND;
    Handler = Chosen->GetHandler();
  }
  FCapture->SetOutputFile(FileName, Handler);
  return S_OK;
}

HRESULT TFilterGraph::RenderVideo() {
  if (FCapture) {
    if (FGrabber)
      FGrabber->Connect(FCapture->GetWidth(), FCapture->GetHeight(), FCapture->GetFrameDuration());
    if (FRenderer) FRenderer->Connect(FCapture->GetWidth(), FCapture->GetHeight());
    FCapture->Start(
        [this](double SampleTime, const Byte* Sample, LONG SampleSize) {
          if (FRenderer) FRenderer->Deliver(Sample, SampleSize);
          if (FGrabber) FGrabber->Deliver(SampleTime, Sample, SampleSize);
        },
        [this](LONG Code, LONG_PTR Param1, LONG_PTR Param2) {
          std::lock_guard Guard(FLock);
          QueueEvent(Code, Param1, Param2);
        });
    return S_OK;
  }
  if (FThread.joinable()) return S_OK;
  if (!FSource && FDvd) {
    FSource = TMediaDecoder::OpenDvd(*FDvd);
    FDvdSource = true;
    FDvd->SetOnPlay([this] { DvdPlayed(); });
  }
  if (!FSource) return VFW_E_NOT_CONNECTED;
  if (!FDvdSource) ConnectVideo();
  FThread = StartNativeThread([this] { StreamingThread(); });
  return S_OK;
}

void TFilterGraph::ConnectVideo() {
  FConnectedWidth = FSource->GetWidth();
  FConnectedHeight = FSource->GetHeight();
  if (FGrabber) FGrabber->Connect(FConnectedWidth, FConnectedHeight, FSource->GetFrameDuration());
  if (FRenderer) FRenderer->Connect(FConnectedWidth, FConnectedHeight);
}

void TFilterGraph::DvdPlayed() {
  {
    std::lock_guard Guard(FLock);
    ++FCueSerial;
    FEndOfStream = false;
    FCompleteSent = false;
    FFramePending = false;
    if (FState != State_Stopped) FCuePending = true;
  }
  FWake.notify_all();
}

HRESULT TFilterGraph::SetSyncSource(TGraphClock Clock) {
  if (Clock == TGraphClock::Audio && !FAudio) return E_INVALIDARG;
  std::lock_guard Guard(FLock);
  if (FState == State_Running) {
    // The new clock takes over from the position the old one reached.
    RestartClock(RunningPosition());
    if (FAudio) FAudio->SeekTo(FRunStartPosition);
  }
  FClock = Clock;
  return S_OK;
}

HRESULT TFilterGraph::RenderAudio() {
  if (!FSource) return VFW_E_NOT_CONNECTED;
  if (FAudio) return S_OK;
  HRESULT Result = S_OK;
  auto Audio = TAudioRenderer::Open(FFileName, Result);
  if (!Audio) return Result;
  std::lock_guard Guard(FLock);
  FAudio = std::move(Audio);
  FClock = TGraphClock::Audio;
  return S_OK;
}

void TFilterGraph::StartAudio() {
  if (!FAudio) return;
  FAudio->SeekTo(FRunStartPosition);
  FAudio->Start();
}

void TFilterGraph::HaltAndKeepPosition() {
  // The device first: the audio clock then stands at the last sample it took, so the position
  // kept is the sound played, with nothing taken between the read and the halt.
  if (FAudio) FAudio->Halt();
  if (FState == State_Running) FPosition = RunningPosition();
}

// ---- Media control ----

HRESULT TFilterGraph::Run() {
  if (FCapture) return FCapture->Run();
  if (!FThread.joinable()) return VFW_E_NOT_CONNECTED;
  {
    std::lock_guard Guard(FLock);
    if (FState == State_Running) return S_OK;
    // From the stopped state the frame at the position is cued first.
    if (FState == State_Stopped) FCuePending = true;
    FStopAfterCue = false;
    FState = State_Running;
    RestartClock(FPosition);
    StartAudio();
  }
  FWake.notify_all();
  return S_OK;
}

HRESULT TFilterGraph::Pause() {
  if (FCapture) return FCapture->Pause();
  if (!FThread.joinable()) return VFW_E_NOT_CONNECTED;
  bool Cueing;
  {
    std::lock_guard Guard(FLock);
    if (FState == State_Stopped) {
      FCuePending = true;
      FFramePending = false;
    }
    HaltAndKeepPosition();
    FStopAfterCue = false;
    FState = State_Paused;
    Cueing = FCuePending;
  }
  FWake.notify_all();
  return Cueing ? S_FALSE : S_OK;
}

HRESULT TFilterGraph::Stop() {
  if (FCapture) return FCapture->Stop();
  {
    std::lock_guard Guard(FLock);
    HaltAndKeepPosition();
    FState = State_Stopped;
    FCuePending = false;
    FStopAfterCue = false;
    FFramePending = false;
  }
  FSettled.notify_all();
  FWake.notify_all();
  return S_OK;
}

HRESULT TFilterGraph::StopWhenReady() {
  // A live source has nothing to cue.
  if (FCapture) return FCapture->Stop();
  {
    std::unique_lock Lock(FLock);
    if (FState == State_Stopped) return S_OK;
    HaltAndKeepPosition();
    if (FCuePending) {
      FState = State_Paused;
      FStopAfterCue = true;
      return S_FALSE;
    }
  }
  return Stop();
}

HRESULT TFilterGraph::GetState(DWORD TimeoutMs, FILTER_STATE& State) {
  if (FCapture) return FCapture->GetState(State);
  std::unique_lock Lock(FLock);
  // Waiting for the streaming thread, not for media time: a real wait whatever the clock.
  FSettled.wait_for(Lock, std::chrono::milliseconds(TimeoutMs), [this] { return !FCuePending; });
  State = FStopAfterCue ? State_Stopped : FState;
  return FCuePending ? VFW_S_STATE_INTERMEDIATE : S_OK;
}

// ---- Seeking ----

HRESULT TFilterGraph::SetTimeFormat(TMediaTimeFormat Format) {
  switch (Format) {
    case TIME_FORMAT_NONE:
    case TIME_FORMAT_MEDIA_TIME:
      FTimeFormat = TIME_FORMAT_MEDIA_TIME;
      return S_OK;
    case TIME_FORMAT_FRAME:
      // A disc's frame rate is known only once it plays.
      if (FDvdSource) return VFW_E_NO_TIME_FORMAT;
      FTimeFormat = TIME_FORMAT_FRAME;
      return S_OK;
    default:
      return VFW_E_NO_TIME_FORMAT;
  }
}

Int64 TFilterGraph::ToMediaTime(Int64 Value) const {
  if (FTimeFormat != TIME_FORMAT_FRAME) return Value;
  // A frame number far outside the movie saturates instead of overflowing.
  Int64 Time;
  if (__builtin_mul_overflow(Value, FSource->GetFrameDuration(), &Time))
    return Value < 0 ? std::numeric_limits<Int64>::min() : std::numeric_limits<Int64>::max();
  return Time;
}

Int64 TFilterGraph::FromMediaTime(Int64 Value) const {
  return FTimeFormat == TIME_FORMAT_FRAME ? Value / FSource->GetFrameDuration() : Value;
}

HRESULT TFilterGraph::GetDuration(Int64& Duration) {
  if (!FSource) return VFW_E_NOT_CONNECTED;
  Duration = FTimeFormat == TIME_FORMAT_FRAME ? FSource->GetFrameCount() : StreamDuration();
  return S_OK;
}

Int64 TFilterGraph::StreamDuration() const {
  return FDvdSource ? FDvd->GetTitleDuration() : FSource->GetDuration();
}

Int64 TFilterGraph::RunningPosition() const {
  if (FClock == TGraphClock::None) return FShownPosition;
  if (FClock == TGraphClock::Audio) return std::min(FSource->GetDuration(), FAudio->GetPosition());
  const Int64 Elapsed = (GetClockSource().MonotonicNanoseconds() - FRunStartClock) / 100;
  const Int64 Position = FRunStartPosition + std::max<Int64>(0, Elapsed);
  // A disc's titles change under the clock: its position is what the frames say.
  return FDvdSource ? Position : std::min(FSource->GetDuration(), Position);
}

void TFilterGraph::RestartClock(Int64 Position) {
  FRunStartPosition = FShownPosition = Position;
  FRunStartClock = GetClockSource().MonotonicNanoseconds();
}

HRESULT TFilterGraph::GetCurrentPosition(Int64& Position) {
  if (!FSource) return VFW_E_NOT_CONNECTED;
  std::lock_guard Guard(FLock);
  Position = FromMediaTime(FState == State_Running ? RunningPosition() : FPosition);
  return S_OK;
}

HRESULT TFilterGraph::SetPositions(Int64 Current, DWORD CurrentFlags, DWORD) {
  if (!FSource) return VFW_E_NOT_CONNECTED;
  if ((CurrentFlags & AM_SEEKING_AbsolutePositioning) == 0) return S_OK;
  // Before the start is the start; past the end is the end.
  const Int64 Target = std::clamp<Int64>(ToMediaTime(Current), 0, StreamDuration());
  // The navigator plays from there and tells the graph to cue.
  if (FDvdSource) return FDvd->PlayAtTime(Target);
  {
    std::lock_guard Guard(FLock);
    ++FCueSerial;
    FPosition = Target;
    FEndOfStream = false;
    FCompleteSent = false;
    FFramePending = false;
    if (FState != State_Stopped) FCuePending = true;
    if (FState == State_Running) {
      RestartClock(Target);
      if (FAudio) FAudio->SeekTo(Target);
    }
  }
  FWake.notify_all();
  return S_OK;
}

// ---- Events ----

HRESULT TFilterGraph::SetNotifyWindow(HWND Window, UINT Msg, LONG_PTR InstanceData) {
  std::lock_guard Guard(FLock);
  FNotifyWindow = Window;
  FNotifyMsg = Msg;
  FNotifyInstance = InstanceData;
  return S_OK;
}

HRESULT TFilterGraph::GetEvent(LONG& EventCode, LONG_PTR& Param1, LONG_PTR& Param2, DWORD) {
  std::lock_guard Guard(FLock);
  if (FEvents.empty()) return E_ABORT;
  const TEvent Event = FEvents.front();
  FEvents.pop_front();
  EventCode = Event.Code;
  Param1 = Event.Param1;
  Param2 = Event.Param2;
  return S_OK;
}

HRESULT TFilterGraph::FreeEventParams(LONG, LONG_PTR, LONG_PTR) {
  return S_OK;
}

void TFilterGraph::QueueEvent(LONG Code, LONG_PTR Param1, LONG_PTR Param2) {
  FEvents.push_back(TEvent{Code, Param1, Param2});
  // Posted, not sent: the window's thread fetches the events with GetEvent.
  if (FNotifyWindow) PostMessage(FNotifyWindow, FNotifyMsg, 0, FNotifyInstance);
}

// ---- The streaming thread ----

void TFilterGraph::DeliverFrame(std::unique_lock<std::mutex>& Lock) {
  FFramePending = false;
  if (!FGrabber && !FRenderer) return;
  const Int64 Start = FPendingStart;
  FShownPosition = std::max(FShownPosition, Start);
  Lock.unlock();
  const Byte* Sample = FSource->ConvertToRGB24();
  if (FSource->GetWidth() != FConnectedWidth || FSource->GetHeight() != FConnectedHeight) ConnectVideo();
  if (FRenderer) FRenderer->Deliver(Sample, FSource->GetFrameBytes());
  if (FGrabber) FGrabber->Deliver(static_cast<double>(Start) / 1e7, Sample, FSource->GetFrameBytes());
  Lock.lock();
}

void TFilterGraph::CueCurrentFrame(std::unique_lock<std::mutex>& Lock) {
  const Int64 Target = FPosition;
  const ULONG Serial = FCueSerial;
  Lock.unlock();
  Int64 Start = 0;
  const bool Found = FSource->SeekTo(Target) && FSource->DecodeNext(Start);
  Lock.lock();
  // A newer command (seek, play, stop) came meanwhile: it cues again.
  if (!FCuePending || FCueSerial != Serial) return;
  FFramePending = Found;
  FPendingStart = Start;
  FEndOfStream = !Found;
  // A disc stands where its frame is; the clock takes up from there, so that the frames after
  // a jump are not held back (or hurried) by the time before it.
  if (FDvdSource && Found) {
    FPosition = Start;
    if (FState == State_Running) RestartClock(Start);
  }
  if (Found) DeliverFrame(Lock);
  if (!FCuePending || FCueSerial != Serial) return;
  FCuePending = false;
  if (FStopAfterCue) {
    FStopAfterCue = false;
    FState = State_Stopped;
  }
  // A running graph keeps the start Run or the seek gave it: frames a slow cue delayed catch up.
  FSettled.notify_all();
}

void TFilterGraph::PlayNextFrame(std::unique_lock<std::mutex>& Lock) {
  if (!FFramePending && !FEndOfStream) {
    const ULONG Serial = FCueSerial;
    Lock.unlock();
    Int64 Start = 0;
    const bool Found = FSource->DecodeNext(Start);
    Lock.lock();
    // A seek or a play meanwhile made the frame stale; a pause keeps it for the run that follows.
    if (FCuePending || FCueSerial != Serial) return;
    FFramePending = Found;
    FPendingStart = Start;
    FEndOfStream = !Found;
    // A disc's stream broke off (another title set, a jump of its own): its time starts afresh.
    if (Found && FDvdSource && FSource->StartsRun()) {
      if (FState == State_Running)
        RestartClock(Start);
      else
        FPosition = Start;
    }
    if (FState != State_Running) return;
  }
  // A frame is shown when the clock reaches its start; the end is reported when the clock
  // reaches the end of the stream (of a disc: the end of its last frame).
  const Int64 Due = FFramePending ? FPendingStart
                    : FDvdSource  ? FShownPosition + FSource->GetFrameDuration()
                                  : FSource->GetDuration();
  // Without a clock every frame is shown as soon as it is decoded.
  const Int64 Now = FClock != TGraphClock::None ? RunningPosition() : Due;
  if (Now >= Due) {
    if (FFramePending) {
      DeliverFrame(Lock);
    } else if (!FCompleteSent) {
      FCompleteSent = true;
      if (!FDvdSource) FShownPosition = FSource->GetDuration();
      QueueEvent(EC_COMPLETE, 0, 0);
    }
    return;
  }
  const auto Wait =
      std::min<std::chrono::nanoseconds>(std::chrono::nanoseconds((Due - Now) * 100), ClockPollInterval);
  FWake.wait_for(Lock, Wait);
}

void TFilterGraph::StreamingThread() {
  std::unique_lock Lock(FLock);
  while (!FQuit) {
    if (FCuePending) {
      CueCurrentFrame(Lock);
    } else if (FState == State_Running && !FCompleteSent) {
      PlayNextFrame(Lock);
    } else {
      FWake.wait(Lock);
    }
  }
}
