// The playback graph's sound, played through SDL's "disk" audio driver: the tone it writes,
// the frames shown in step with it, and pause, seek and stop acting on both.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/media/DShowGraph.h"
#include "platform/system/Strings.h"
#include "tests/platform/media/MovieTestSupport.h"
#include "tests/platform/media/SoundMovieSupport.h"

namespace {

constexpr Int64 Second = 10000000;  // 100-ns units
// The driver writes a chunk each 15 ms that lasts 21.3 ms: the sound runs 1.4 times faster
// than real time, so a clock other than the device's would put the frames a good 0.4 s off.
constexpr Integer DiskDelayMs = 15;
// One device chunk, and the file's write buffer, in sample frames.
constexpr Int64 ChunkFrames = 1024;
constexpr Int64 WriteBufferFrames = 8192 / SoundFrameBytes;

struct TShownFrame {
  double Time;
  bool Blue;
  Int64 SoundWritten;  // bytes in the driver's file when the frame was shown
};

// Records each frame as it is shown, with how much sound the device had written by then.
class TFrameLog : public TInterfacedObject<ISampleGrabberCB> {
 public:
  explicit TFrameLog(const TDiskAudio& Audio) : FAudio(Audio) {}
  HRESULT SampleCB(double, void*) override { return 0; }
  HRESULT BufferCB(double SampleTime, const Byte* Buffer, LONG) override {
    // Bottom-up BGR: the first pixel's blue against its red.
    const TShownFrame Frame{SampleTime, Buffer[0] > Buffer[2], FAudio.Written()};
    std::lock_guard Guard(FLock);
    FFrames.push_back(Frame);
    FArrived.notify_all();
    return 0;
  }
  // Waits for a frame at or after Time (the limit only guards a hang).
  bool WaitForTime(double Time) {
    std::unique_lock Lock(FLock);
    return FArrived.wait_for(Lock, std::chrono::seconds(20),
                             [&] { return !FFrames.empty() && FFrames.back().Time >= Time; });
  }
  std::vector<TShownFrame> Frames() {
    std::lock_guard Guard(FLock);
    return FFrames;
  }

 private:
  const TDiskAudio& FAudio;
  std::mutex FLock;
  std::condition_variable FArrived;
  std::vector<TShownFrame> FFrames;
};

class SoundPlayback : public ::testing::Test {
 protected:
  void SetUp() override {
    Graph = std::make_unique<TFilterGraph>();
    ASSERT_EQ(Graph->AddSourceFilter(Utf8ToUtf16(Movie.Path())), S_OK);
    TSampleGrabber* Grabber = Graph->AddSampleGrabber();
    Grabber->SetCallback(Log.Get(), 1);
    ASSERT_EQ(Graph->RenderVideo(), S_OK);
    ASSERT_EQ(Graph->RenderAudio(), S_OK);
  }
  bool WaitForCompletion() {
    LONG Code = 0;
    LONG_PTR P1 = 0, P2 = 0;
    const auto Limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < Limit) {
      if (Graph->GetEvent(Code, P1, P2, 0) == S_OK) return Code == EC_COMPLETE;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  Int64 Position() {
    Int64 Value = -1;
    Graph->GetCurrentPosition(Value);
    return Value;
  }
  // Closes the device, so that the driver's file is complete.
  std::vector<int16_t> FinishedSound() {
    Graph.reset();
    return Audio.Samples();
  }
  // The sample frames a clock position stands for: the clock drops the part of a 100-ns unit
  // its frames make, so this rounds up.
  static Int64 FramesOf(Int64 Time) { return (Time * SoundRate + Second - 1) / Second; }

  TSoundMovie Movie{"sound.avi"};
  TDiskAudio Audio{"sound.raw", DiskDelayMs};
  TComPtr<TFrameLog> Log{new TFrameLog(Audio)};
  std::unique_ptr<TFilterGraph> Graph;
};

TEST_F(SoundPlayback, PlaysTheToneWithTheFramesInStep) {
  Graph->Run();
  ASSERT_TRUE(WaitForCompletion());
  const std::vector<TShownFrame> Frames = Log->Frames();
  const std::vector<int16_t> Sound = FinishedSound();
  const std::vector<TSoundRun> Runs = SoundRuns(Sound);
  ASSERT_EQ(Runs.size(), 1u) << "one tone, silence before and after";
  const Int64 Start = Runs[0].Start;
  EXPECT_NEAR(Runs[0].End - Start, 2 * SoundRate, 2) << "the whole track, once";
  EXPECT_NEAR(ToneFrequency(Sound, Start, Start + SoundRate), 440, 5);
  EXPECT_NEAR(ToneFrequency(Sound, Start + SoundRate, Start + 2 * SoundRate), 880, 5);

  ASSERT_EQ(Frames.size(), 50u) << "every frame shown";
  // The first blue frame is shown when the device has played the second's first sample: the
  // file then ends a write buffer before it at most. After it, by the chunk being played and
  // those the device took while the frame was on its way: as the device does not wait for the
  // frame, 12 chunks is a far bound (the frame came a chunk and 127 frames late at most on one
  // core shared with three busy processes) that a clock other than the device's still crosses.
  size_t FirstBlue = 0;
  while (FirstBlue < Frames.size() && !Frames[FirstBlue].Blue) ++FirstBlue;
  ASSERT_EQ(FirstBlue, 25u);
  const Int64 SoundAtBlue = Frames[FirstBlue].SoundWritten / SoundFrameBytes;
  EXPECT_LE(SoundAtBlue, Start + SoundRate + 12 * ChunkFrames);
  EXPECT_GE(SoundAtBlue, Start + SoundRate - WriteBufferFrames - ChunkFrames);
}

TEST_F(SoundPlayback, PauseSeekAndStopActOnSoundAndPictures) {
  FILTER_STATE State;
  Graph->Run();
  ASSERT_TRUE(Log->WaitForTime(0.4));
  Graph->Pause();
  const Int64 PausedAt = Position();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(Position(), PausedAt) << "a paused graph's clock stands";
  Graph->SetPositions(Second * 3 / 2, AM_SEEKING_AbsolutePositioning, AM_SEEKING_NoPositioning);
  ASSERT_EQ(Graph->GetState(20000, State), S_OK);
  EXPECT_TRUE(Log->Frames().back().Blue) << "the paused graph cues the frame at 1.5 s";
  Graph->Run();
  ASSERT_TRUE(Log->WaitForTime(1.7));
  Graph->Stop();
  const Int64 StoppedAt = Position();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const std::vector<int16_t> Sound = FinishedSound();

  const std::vector<TSoundRun> Runs = SoundRuns(Sound);
  ASSERT_EQ(Runs.size(), 2u) << "the tone until the pause, and from the seek until the stop";
  // The graph stands where the sound the device took ends, to the sample frame. Both runs
  // start on a silent sample (the sine at 0 s and at 1.5 s); none ends on one, as the device
  // takes whole chunks and the sines are silent on even frames only.
  EXPECT_EQ(Runs[0].End - Runs[0].Start + 1, FramesOf(PausedAt));
  EXPECT_NEAR(ToneFrequency(Sound, Runs[0].Start, Runs[0].End), 440, 10);
  EXPECT_EQ(Runs[1].End - Runs[1].Start + 1, FramesOf(StoppedAt - Second * 3 / 2));
  EXPECT_NEAR(ToneFrequency(Sound, Runs[1].Start, Runs[1].End), 880, 10);
}

// Without a sound track or a device the graph stays silent and keeps the platform's clock.
TEST(SoundPlaybackErrors, MoviesWithoutSoundOrDeviceStaySilent) {
  TTestMovie Silent("silent.avi", TMovieCodec::Uncompressed, 16, 8, 2, 25);
  TSoundMovie Sound("sound-nodevice.avi");
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  struct TCase {
    const std::string& Path;
    HRESULT Expected;
  } Cases[] = {{Silent.Path(), VFW_E_NOT_FOUND}, {Sound.Path(), VFW_E_NO_AUDIO_HARDWARE}};
  for (const TCase& Case : Cases) {
    TFilterGraph Graph;
    ASSERT_EQ(Graph.AddSourceFilter(Utf8ToUtf16(Case.Path)), S_OK);
    ASSERT_EQ(Graph.RenderVideo(), S_OK);
    EXPECT_EQ(Graph.RenderAudio(), Case.Expected) << Case.Path;
    EXPECT_FALSE(Graph.HasAudioRenderer());
    EXPECT_EQ(Graph.SetSyncSource(TGraphClock::Audio), E_INVALIDARG);
  }
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
