// The movie player's per-frame work: decoding one 1920x1080 MJPG frame and converting it to
// the bottom-up RGB24 rows the sample grabber hands over. 25 frames per second leave 40 ms.
// Playing with sound: the whole graph (decoding, conversion, delivery to the grabber) on a
// 1080p MJPG movie whose PCM track plays meanwhile, frames shown as fast as they come; and the
// drift between the audio clock and the frames it shows over 60 s of a small movie, played
// four times faster than real time by SDL's "disk" audio driver.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "platform/media/DShowDecoder.h"
#include "platform/media/DShowGraph.h"
#include "platform/system/Strings.h"
#include "tests/platform/media/MovieTestSupport.h"
#include "tests/platform/media/SoundMovieSupport.h"

namespace {

void BM_DecodeMjpgFrameToRGB24(benchmark::State& State) {
  static TTestMovie Movie("bench-1080p.avi", TMovieCodec::MJPG, 1920, 1080, 8, 25, true);
  auto Decoder = TMediaDecoder::Open(Movie.Path());
  if (!Decoder) {
    State.SkipWithError("movie does not open");
    return;
  }
  for (auto _ : State) {
    Int64 Start = 0;
    if (!Decoder->DecodeNext(Start)) {
      Decoder->SeekTo(0);
      Decoder->DecodeNext(Start);
    }
    benchmark::DoNotOptimize(Decoder->ConvertToRGB24());
  }
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_DecodeMjpgFrameToRGB24)->Unit(benchmark::kMillisecond);

// A movie of Seconds seconds at 25 frames per second with a 440 Hz tone, made by ffmpeg.
class TBenchSoundMovie {
 public:
  TBenchSoundMovie(const std::string& Name, const std::string& Size, Integer Seconds)
      : FPath(TemporaryPath(Name)) {
    const std::string Length = std::to_string(Seconds);
    const std::string Command = "ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=" + Size +
                                ":rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000 -t " + Length +
                                " -c:v mjpeg -q:v 3 -c:a pcm_s16le -ac 2 \"" + FPath + "\"";
    FMade = std::system(Command.c_str()) == 0;
  }
  ~TBenchSoundMovie() { std::filesystem::remove(FPath); }
  bool Made() const { return FMade; }
  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
  bool FMade = false;
};

// Counts frames and keeps the largest distance between a frame's time and the graph's clock
// when it is shown.
class TFrameCounter : public TInterfacedObject<ISampleGrabberCB> {
 public:
  explicit TFrameCounter(TFilterGraph& Graph) : FGraph(Graph) {}
  HRESULT SampleCB(double, void*) override { return 0; }
  HRESULT BufferCB(double SampleTime, const Byte*, LONG) override {
    Int64 Clock = 0;
    FGraph.GetCurrentPosition(Clock);
    const double Drift = std::abs(static_cast<double>(Clock) / 1e7 - SampleTime);
    if (SampleTime > 0) FMaxDrift = std::max(FMaxDrift.load(), Drift);
    ++FFrames;
    return 0;
  }
  std::atomic<Integer> FFrames{0};
  std::atomic<double> FMaxDrift{0};

 private:
  TFilterGraph& FGraph;
};

bool PlayToTheEnd(TFilterGraph& Graph) {
  Graph.Run();
  LONG Code = 0;
  LONG_PTR P1 = 0, P2 = 0;
  const auto Limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (std::chrono::steady_clock::now() < Limit) {
    if (Graph.GetEvent(Code, P1, P2, 0) == S_OK) return Code == EC_COMPLETE;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// The movie's pictures, counted by Counter, and its sound; false without an audio device.
bool RenderWithSound(TFilterGraph& Graph, const std::string& Path, TFrameCounter* Counter) {
  Graph.AddSourceFilter(Utf8ToUtf16(Path));
  Graph.AddSampleGrabber()->SetCallback(Counter, 1);
  Graph.RenderVideo();
  return Graph.RenderAudio() == S_OK;
}

void BM_PlayMjpg1080pWithSound(benchmark::State& State) {
  static TBenchSoundMovie Movie("bench-1080p-sound.avi", "1920x1080", 4);
  TDiskAudio Audio("bench-1080p-sound.raw", 21);
  if (!Movie.Made()) {
    State.SkipWithError("ffmpeg did not make the movie");
    return;
  }
  Integer Frames = 0;
  for (auto _ : State) {
    TFilterGraph Graph;
    TComPtr<TFrameCounter> Counter(new TFrameCounter(Graph));
    if (!RenderWithSound(Graph, Movie.Path(), Counter.Get())) {
      State.SkipWithError("no audio device");
      return;
    }
    Graph.SetSyncSource(TGraphClock::None);
    if (!PlayToTheEnd(Graph)) State.SkipWithError("the movie did not end");
    Frames += Counter->FFrames.load();
  }
  State.counters["frames_per_s"] = benchmark::Counter(Frames, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlayMjpg1080pWithSound)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_AudioVideoDriftOver60s(benchmark::State& State) {
  static TBenchSoundMovie Movie("bench-60s-sound.avi", "64x48", 60);
  // A chunk lasts 21.3 ms; written every 5 ms the minute plays in about 15 s.
  TDiskAudio Audio("bench-60s-sound.raw", 5);
  if (!Movie.Made()) {
    State.SkipWithError("ffmpeg did not make the movie");
    return;
  }
  for (auto _ : State) {
    TFilterGraph Graph;
    TComPtr<TFrameCounter> Counter(new TFrameCounter(Graph));
    if (!RenderWithSound(Graph, Movie.Path(), Counter.Get())) {
      State.SkipWithError("no audio device");
      return;
    }
    if (!PlayToTheEnd(Graph)) State.SkipWithError("the movie did not end");
    State.counters["frames"] = Counter->FFrames.load();
    State.counters["max_drift_ms"] = Counter->FMaxDrift.load() * 1000;
  }
}
BENCHMARK(BM_AudioVideoDriftOver60s)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
