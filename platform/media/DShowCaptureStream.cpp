// The capture graph's live stream: reading, decoding and handing on captured frames.
#include "platform/media/DShowCaptureStream.h"

#include <numeric>

#include "platform/media/DShowCaptureFilters.h"
#include "platform/media/DShowDecoder.h"
#include "platform/system/Threads.h"

std::unique_ptr<TCaptureStream> TCaptureStream::Open(const TVideoCaptureFilter& Filter) {
  std::unique_ptr<TMediaDecoder> Source =
      TMediaDecoder::Open(Filter.GetUrl(), Filter.GetInputFormat().c_str());
  if (!Source) return nullptr;
  std::unique_ptr<TCaptureStream> Stream(new TCaptureStream());
  Stream->FSource = std::move(Source);
  Stream->FLive = Filter.IsLive();
  return Stream;
}

TCaptureStream::~TCaptureStream() {
  {
    std::lock_guard Guard(FLock);
    FQuit = true;
  }
  FWake.notify_all();
  if (FThread.joinable()) FThread.join();
  if (FWriter.IsOpen()) FWriter.Close();
}

Integer TCaptureStream::GetWidth() const {
  return FSource->GetWidth();
}

Integer TCaptureStream::GetHeight() const {
  return FSource->GetHeight();
}

Int64 TCaptureStream::GetFrameDuration() const {
  return FSource->GetFrameDuration();
}

void TCaptureStream::SetOutputFile(const std::string& FileName, FOURCC Handler) {
  std::lock_guard Guard(FLock);
  FFileName = FileName;
  FHandler = Handler;
}

void TCaptureStream::Start(TSampleSink Samples, TEventSink Events) {
  if (FThread.joinable()) return;
  FSamples = std::move(Samples);
  FEvents = std::move(Events);
  FThread = StartNativeThread([this] { StreamingThread(); });
}

HRESULT TCaptureStream::Run() {
  if (!FThread.joinable()) return VFW_E_NOT_CONNECTED;
  {
    std::lock_guard Guard(FLock);
    if (FState == State_Running) return S_OK;
    if (!FFileName.empty() && !FWriter.IsOpen()) {
      // The frame rate as the AVI file's rate and scale, in lowest terms.
      const Int64 Duration = GetFrameDuration();
      const Int64 Common = std::gcd<Int64>(10000000, Duration);
      const HRESULT Result =
          FWriter.Open(FFileName, GetWidth(), GetHeight(), static_cast<DWORD>(10000000 / Common),
                       static_cast<DWORD>(Duration / Common), FHandler);
      if (FAILED(Result)) {
        // The caller of Run may not look at its result: the event says it too.
        FEvents(EC_ERRORABORT, Result, 0);
        return Result;
      }
    }
    FState = State_Running;
  }
  FWake.notify_all();
  return S_OK;
}

HRESULT TCaptureStream::Pause() {
  std::lock_guard Guard(FLock);
  FState = State_Paused;
  return VFW_S_CANT_CUE;
}

HRESULT TCaptureStream::Stop() {
  std::lock_guard Guard(FLock);
  FState = State_Stopped;
  // An input that ended plays its end again; a lost device stays lost.
  if (!FLive) FEnded = false;
  return FWriter.IsOpen() ? FWriter.Close() : S_OK;
}

HRESULT TCaptureStream::GetState(FILTER_STATE& State) {
  std::lock_guard Guard(FLock);
  State = FState;
  return FState == State_Paused ? VFW_S_CANT_CUE : S_OK;
}

void TCaptureStream::StreamingThread() {
  std::unique_lock Lock(FLock);
  while (!FQuit) {
    // A live device is read on while the graph is not running, so that a run starts with its
    // newest frame rather than with those that queued up meanwhile.
    if ((FState != State_Running && !FLive) || FEnded) {
      FWake.wait(Lock);
      continue;
    }
    // The device is read without the lock: control calls never wait for a frame.
    Lock.unlock();
    Int64 Start = 0;
    const bool Found = FSource->DecodeNext(Start);
    const Byte* Sample = Found ? FSource->ConvertToRGB24() : nullptr;
    const LONG Size = FSource->GetFrameBytes();
    Lock.lock();
    if (!Found) {
      FEnded = true;
      // A device never ends of itself: it was lost. Another input is read only while the
      // graph runs, so its end was reached running.
      if (FLive)
        FEvents(EC_ERRORABORT, E_FAIL, 0);
      else
        FEvents(EC_COMPLETE, 0, 0);
      continue;
    }
    // Frames that arrive while the graph does not run are dropped.
    if (FQuit || FState != State_Running) continue;
    if (FWriter.IsOpen()) {
      const bool FirstError = FWriter.GetError() == AVIERR_OK;
      const HRESULT Written = FWriter.Write(Sample, Size);
      if (FAILED(Written) && FirstError) FEvents(EC_ERRORABORT, Written, 0);
    }
    Lock.unlock();
    if (FSamples) FSamples(static_cast<double>(Start) / 1e7, Sample, Size);
    Lock.lock();
  }
}
