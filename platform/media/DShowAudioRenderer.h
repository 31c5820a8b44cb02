#pragma once
// The playback graph's audio renderer: plays a media file's sound track on the default audio
// device through SDL's audio, and keeps the audio clock, the stream time the device has
// reached, which the graph shows its frames by.
//
// Threads: SDL's audio thread pulls the samples; every method may be called from any other
// thread. The clock goes on with silence after the track ends, so a movie longer than its sound
// still plays to the end.
#include <memory>
#include <mutex>
#include <string>

#include "platform/system/Environment.h"
#include "platform/system/Types.h"
#include "platform/system/WinTypes.h"

class TAudioDecoder;

class TAudioRenderer {
 public:
  // Result S_OK with the renderer; VFW_E_NOT_FOUND when the file has no sound track a decoder
  // takes, VFW_E_NO_AUDIO_HARDWARE when no audio device opens. The device starts halted at 0.
  static std::unique_ptr<TAudioRenderer> Open(const std::string& FileName, HRESULT& Result);
  ~TAudioRenderer();
  TAudioRenderer(const TAudioRenderer&) = delete;
  TAudioRenderer& operator=(const TAudioRenderer&) = delete;

  // Plays on from the position the clock stands at.
  void Start();
  // Stops playing; the clock keeps the position it reached.
  void Halt();
  // The next sample played is the one at Position (100 ns); the clock stands there.
  void SeekTo(Int64 Position);
  // The audio clock: the stream time being played (100 ns).
  Int64 GetPosition();

 private:
  TAudioRenderer() = default;
  static void FillCallback(void* Renderer, Byte* Stream, int Length);
  void Fill(Byte* Stream, int Length);
  // Clock lock held: the position at the current moment.
  Int64 PositionNow() const;

  std::unique_ptr<TAudioDecoder> FDecoder;
  Cardinal FDevice = 0;  // the SDL audio device, 0 while none
  Integer FRate = 0;
  Integer FFrameBytes = 0;

  mutable std::mutex FClockLock;
  bool FPlaying = false;
  Int64 FBase = 0;            // stream time of the first sample handed out since the seek
  Int64 FHanded = 0;          // sample frames handed to the device since the seek
  Int64 FLastChunk = 0;       // of which the last callback's
  Int64 FLastChunkClock = 0;  // clock nanoseconds of that callback
};
