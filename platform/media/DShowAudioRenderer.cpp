// The playback graph's audio renderer over SDL's audio.
#include "platform/media/DShowAudioRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/media/DShowAudioDecoder.h"
#include "platform/media/DShowGraph.h"
#include "platform/system/Clock.h"

namespace {

// Sample frames per callback: about 23 ms at 44.1 kHz, the audio clock's step.
constexpr Uint16 DeviceBufferFrames = 1024;

}  // namespace

std::unique_ptr<TAudioRenderer> TAudioRenderer::Open(const std::string& FileName, HRESULT& Result) {
  std::unique_ptr<TAudioRenderer> Renderer(new TAudioRenderer());
  Renderer->FDecoder = TAudioDecoder::Open(FileName);
  if (!Renderer->FDecoder) {
    Result = VFW_E_NOT_FOUND;
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Result = VFW_E_NO_AUDIO_HARDWARE;
    return nullptr;
  }
  SDL_AudioSpec Wanted{};
  Wanted.freq = Renderer->FDecoder->GetRate();
  Wanted.format = AUDIO_S16SYS;
  Wanted.channels = static_cast<Uint8>(Renderer->FDecoder->GetChannels());
  Wanted.samples = DeviceBufferFrames;
  Wanted.callback = &TAudioRenderer::FillCallback;
  Wanted.userdata = Renderer.get();
  // SDL converts to what the device takes: the callback always sees the decoder's format.
  SDL_AudioSpec Obtained{};
  Renderer->FDevice = SDL_OpenAudioDevice(nullptr, 0, &Wanted, &Obtained, 0);
  if (Renderer->FDevice == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    Result = VFW_E_NO_AUDIO_HARDWARE;
    return nullptr;
  }
  Renderer->FRate = Wanted.freq;
  Renderer->FFrameBytes = static_cast<Integer>(sizeof(int16_t)) * Wanted.channels;
  Result = S_OK;
  return Renderer;
}

TAudioRenderer::~TAudioRenderer() {
  if (FDevice == 0) return;
  // Closing waits for a running callback; none comes afterwards.
  SDL_CloseAudioDevice(FDevice);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void TAudioRenderer::FillCallback(void* Renderer, Byte* Stream, int Length) {
  static_cast<TAudioRenderer*>(Renderer)->Fill(Stream, Length);
}

void TAudioRenderer::Fill(Byte* Stream, int Length) {
  const Integer Frames = Length / FFrameBytes;
  Integer Read = 0;
  try {
    Read = FDecoder->Read(reinterpret_cast<int16_t*>(Stream), Frames);
  } catch (...) {
    // Nothing may leave into SDL's audio thread: a track that cannot be decoded goes silent.
    Read = 0;
  }
  // Past the end of the track: silence, while the clock goes on.
  std::memset(Stream + static_cast<size_t>(Read) * FFrameBytes, 0,
              static_cast<size_t>(Length - Read * FFrameBytes));
  std::lock_guard Guard(FClockLock);
  FHanded += Frames;
  FLastChunk = Frames;
  FLastChunkClock = GetClockSource().MonotonicNanoseconds();
}

Int64 TAudioRenderer::PositionNow() const {
  // The last chunk handed over is being played since its callback returned.
  Int64 Played = FHanded - FLastChunk;
  if (FPlaying && FLastChunk > 0) {
    const Int64 Elapsed = GetClockSource().MonotonicNanoseconds() - FLastChunkClock;
    Played += std::clamp<Int64>(Elapsed * FRate / 1000000000, 0, FLastChunk);
  } else {
    Played = FHanded;
  }
  return FBase + Played * 10000000 / FRate;
}

void TAudioRenderer::Start() {
  SDL_PauseAudioDevice(FDevice, 0);
  std::lock_guard Guard(FClockLock);
  FPlaying = true;
}

void TAudioRenderer::Halt() {
  SDL_PauseAudioDevice(FDevice, 1);
  std::lock_guard Guard(FClockLock);
  FPlaying = false;
}

void TAudioRenderer::SeekTo(Int64 Position) {
  // The callback does not run while the device is locked.
  SDL_LockAudioDevice(FDevice);
  FDecoder->SeekTo(Position);
  {
    std::lock_guard Guard(FClockLock);
    FBase = std::max<Int64>(0, Position);
    FHanded = 0;
    FLastChunk = 0;
  }
  SDL_UnlockAudioDevice(FDevice);
}

Int64 TAudioRenderer::GetPosition() {
  std::lock_guard Guard(FClockLock);
  return PositionNow();
}
