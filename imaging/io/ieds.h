#pragma once
// TIEDirectShow: the imaging library's wrapper of a playback graph. It renders a media file
// with its sound, hands each decoded frame to the caller as a 24-bit TIEBitmap through a
// sample grabber or lets a window renderer draw it on the notify window, announces new frames
// and graph events as posted window messages, and offers run, pause, stop, seeking and the
// position. TIEMediaReader reads a video file's frame rate, length, frame count and frame
// size. TIEVideoFormat holds one capability of a capture pin.
//
// Capture graphs take the platform's V4L2 devices and the AVI file library's compressors
// (platform/media/DShowCaptureFilters.h); they write ".avi" capture files only, and the
// platform has no crossbars or tuners, so CrossbarInputs stays empty. A DVD graph shows the
// disc's pictures through the window renderer; its sound is not played.
//
// Threads: the sample grabber's callback runs on the graph's streaming thread and only posts
// the new-frame message; everything else runs on the thread that owns the view.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/base/GdiObject.h"
#include "platform/media/DShowCaptureFilters.h"
#include "platform/media/DShowFormats.h"
#include "platform/media/DShowGraph.h"
#include "platform/system/Object.h"
#include "platform/system/StringList.h"
#include "platform/system/Types.h"
#include "platform/system/WinTypes.h"
#include "platform/user/WinUser.h"

class TIEBitmap;
class TIEDirectShow;
class TDvdNavigator;
class TMediaDet;
class TVideoRenderer;

// The imaging library's time formats (the graph's, by number).
using TIETimeFormat = TMediaTimeFormat;

// Sends every grabbed sample's arrival to its owner's notify window.
class TIESampleGrabberCB : public TInterfacedObject<ISampleGrabberCB> {
 public:
  explicit TIESampleGrabberCB(TIEDirectShow* Owner) : FOwner(Owner) {}
  // Does nothing.
  HRESULT SampleCB(double SampleTime, void* Sample) override;
  // The owner's FrameArrived: a new-frame message now, or once the view handles frames again.
  // Nothing escapes; always 0.
  HRESULT BufferCB(double SampleTime, const Byte* Buffer, LONG BufferLen) override;

 private:
  TIEDirectShow* FOwner;
};

class TIEVideoFormat : public TObject {
 public:
  std::string SubtypeName;
  Integer BitsPerSecond = 0;
  std::string VideoStandards;
  Integer MinOutputWidth = 0, MinOutputHeight = 0;
  Integer MaxOutputWidth = 0, MaxOutputHeight = 0;
  Integer OutputGranularityX = 0, OutputGranularityY = 0;
};

class TIEDirectShow : public TObject {
 public:
  TIEDirectShow();
  // Disconnects first.
  ~TIEDirectShow() override;
  TIEDirectShow(const TIEDirectShow&) = delete;
  TIEDirectShow& operator=(const TIEDirectShow&) = delete;

  // ---- Settings, filled before Connect ---------------------------------------------------
  std::string SourceFileName;
  TComPtr<IBaseFilter> VideoCaptureFilter, AudioCaptureFilter;
  TComPtr<IBaseFilter> VideoCodecFilter, AudioCodecFilter;
  // The output of a capture graph: ".avi" makes the AVI writer (the platform has no ASF
  // writer); other extensions make none.
  std::string CaptureFileName;
  bool UseSampleGrabber = false;
  bool UseVideoMixingRenderer = false;
  bool RenderAudio = false;
  // 0 the graph's clock (the audio renderer's when sound plays), 1 none, 2 the system clock,
  // 3 and 5 the capture filters' (none: a capture graph hands frames on as the device gives
  // them), 4 the window renderer's (it draws by the system clock), 6 the audio renderer's.
  Byte ReferenceClock = 0;
  Integer ClockErrorTolerance = -1;
  // Not empty: Connect builds a DVD graph ("default" keeps the navigator's choice).
  std::u16string DVDPath;
  // The grabber posts new-frame messages only while set; Connect sets it, the view clears it
  // while it handles a frame (ResumeNewFrames sets it again). Read on the streaming thread.
  std::atomic<Byte> NewFrameNotify{1};

  // ---- Results of a connection -----------------------------------------------------------
  // One per capability of the capture pin's stream configuration (owned); none without it.
  std::vector<std::unique_ptr<TIEVideoFormat>> VideoFormats;
  // The crossbar's input pin names; the platform has no crossbars, so none.
  TStringList CrossbarInputs;

  // ---- Operations ------------------------------------------------------------------------
  void Connect();
  void Disconnect();
  bool Connected() const { return static_cast<bool>(FGraph); }
  void Run();
  void Pause();
  // Cues the current frame, then stops.
  void Stop();
  // 0 stopped, 1 paused, 2 running; 0 without a graph.
  Byte GetState();
  void SetTimeFormat(TIETimeFormat Format);
  // In the current time format; 0 without a graph or on failure.
  Int64 GetDuration();
  Int64 GetPosition();
  // Seeks, then waits until the graph has settled (at most 10,000 ms by the tick counter).
  void SetPosition(Int64 Position);
  // The current frame into Bitmap as ie24RGB of the frame's size: the window renderer's image,
  // resampled back to the bitmap's size with ResampleToBitmapSize, then the grabber's frame
  // over it when there is a grabber.
  void GetSample(TIEBitmap* Bitmap, bool ResampleToBitmapSize);
  // The oldest waiting graph event; false when none waits.
  bool GetEventCode(Integer& Code);
  // The window renderer's operations (nothing without it): the part of the frame shown and
  // where in the notify window's client area; the frame's size; drawing the current frame.
  void SetVideoPosition(const TRect& Source, const TRect& Destination);
  void GetNativeVideoSize(Integer& Width, Integer& Height);
  void RepaintVideo(HWND Window, HDC DC);
  bool HasVideoRenderer() const { return FVideoRenderer != nullptr; }
  // A DVD graph's navigator (its control and information interfaces); nil in other graphs.
  TDvdNavigator* GetDvdNavigator() const { return FDvdNavigator; }
  // Stores the window and the two message numbers; a connected graph announces its events
  // there at once.
  void SetNotifyWindow(HWND Window, UINT NewFrameMessage, UINT EventMessage);
  HWND GetNotifyWindow() const { return FNotifyWindow.load(); }
  UINT GetNewFrameMessage() const { return FNewFrameMessage.load(); }
  UINT GetEventMessage() const { return FEventMessage.load(); }
  // A sample reached the grabber (streaming thread): PostMessage(notify window, new-frame
  // message, 0, this) while NewFrameNotify is set; otherwise the frame waits for
  // ResumeNewFrames, so a movie's last frame is never the one dropped.
  void FrameArrived();
  // Sets NewFrameNotify again; a frame that arrived while it was clear posts one message, for
  // the newest sample (frames that arrived meanwhile are still not queued).
  void ResumeNewFrames();

 private:
  void PostNewFrame();

  void BuildGraph();
  void BuildDVDGraph();
  // The window renderer on the notify window, stretching without letterboxes.
  void CreateVideoMixingRenderer();
  // VideoFormats from the stream configuration's capabilities.
  void FillVideoFormats();
  void FillCrossbarInputs();
  // No RouteTunerAudio: without crossbars or tuners there is no tuner audio to route.
  // Copies the grabber's buffered sample into Bitmap (Buffer: a sample the caller holds).
  void GrabSample(const Byte* Buffer, TIEBitmap* Bitmap);

  bool FOleInitialized = false;
  std::unique_ptr<TFilterGraph> FGraph;
  TSampleGrabber* FSampleGrabber = nullptr;  // owned by FGraph
  TVideoRenderer* FVideoRenderer = nullptr;  // owned by FGraph
  TDvdNavigator* FDvdNavigator = nullptr;    // owned by FGraph
  // The capture pin's formats; a file's graph has none.
  TComPtr<IAMStreamConfig> FStreamConfig;
  TComPtr<TIESampleGrabberCB> FSampleGrabberCB;
  std::atomic<HWND> FNotifyWindow{nullptr};
  std::atomic<UINT> FNewFrameMessage{0};
  std::atomic<UINT> FEventMessage{0};
  // A sample arrived while NewFrameNotify was clear and no message was posted for it.
  std::atomic<bool> FFrameWaiting{false};
};

class TIEMediaReader : public TObject {
 public:
  // Reads FileName's video stream (the last one when there are several); every value stays 0
  // when the file cannot be read.
  explicit TIEMediaReader(const std::string& FileName);
  ~TIEMediaReader() override;

  const std::string& GetFileName() const { return FFileName; }
  double FrameRate = 0;
  double StreamLength = 0;  // seconds
  Int64 TotalFrames = 0;
  Integer FrameWidth = 0;
  Integer FrameHeight = 0;

 private:
  std::string FFileName;
  std::unique_ptr<TMediaDet> FMediaDet;
};
