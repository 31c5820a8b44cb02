#pragma once
// The live side of a capture graph: a capture filter's video read and decoded on a streaming
// thread of its own while the graph runs, each frame handed on as a bottom-up RGB24 sample
// (to the preview and the sample grabber) and, with an output file, written to the AVI
// capture writer. A live source cannot cue: pausing delivers nothing. The file is created
// when the graph starts running from the stopped state and finished when it stops. A device
// whose stream ends was lost (EC_ERRORABORT); another input's end is EC_COMPLETE.
//
// Threads: the control calls come from the graph's owner; the sinks are called on the
// streaming thread, the sample sink without any lock held.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/media/DShowCaptureWriter.h"
#include "platform/media/DShowGraph.h"

class TMediaDecoder;
class TVideoCaptureFilter;

class TCaptureStream {
 public:
  using TSampleSink = std::function<void(double SampleTime, const Byte* Sample, LONG SampleSize)>;
  using TEventSink = std::function<void(LONG Code, LONG_PTR Param1, LONG_PTR Param2)>;

  // Opens the filter's device; nullptr when it does not open or gives no video.
  static std::unique_ptr<TCaptureStream> Open(const TVideoCaptureFilter& Filter);
  // Ends the streaming thread and finishes a movie being written.
  ~TCaptureStream();
  TCaptureStream(const TCaptureStream&) = delete;
  TCaptureStream& operator=(const TCaptureStream&) = delete;

  Integer GetWidth() const;
  Integer GetHeight() const;
  Int64 GetFrameDuration() const;  // 100-ns units
  // The captured frames are also written to FileName by the compressor of Handler.
  void SetOutputFile(const std::string& FileName, FOURCC Handler);

  // Starts the streaming thread, stopped.
  void Start(TSampleSink Samples, TEventSink Events);
  // From the stopped state the output file is created first; its error is returned (and
  // queued as EC_ERRORABORT) and the graph stays stopped. VFW_E_NOT_CONNECTED before Start.
  HRESULT Run();
  // VFW_S_CANT_CUE: a live source has no frame to show while paused.
  HRESULT Pause();
  // Finishes the output file and returns the writer's answer: a movie without frames or with
  // a write error leaves the chosen file as it was (the write error was queued as
  // EC_ERRORABORT when it happened).
  HRESULT Stop();
  HRESULT GetState(FILTER_STATE& State);

 private:
  TCaptureStream() = default;
  void StreamingThread();

  std::unique_ptr<TMediaDecoder> FSource;
  bool FLive = false;
  std::string FFileName;
  FOURCC FHandler = 0;
  TAviCaptureWriter FWriter;
  TSampleSink FSamples;
  TEventSink FEvents;

  std::mutex FLock;
  std::condition_variable FWake;
  std::thread FThread;
  bool FQuit = false;
  bool FEnded = false;  // the source gave its last frame
  FILTER_STATE FState = State_Stopped;
};
