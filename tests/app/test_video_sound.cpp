// The movie player on a movie with a sound track, played through SDL's "disk" audio driver into
// a pipe the test reads, so that the test paces the device: the tone is played once and whole,
// the pictures change with it, and the end rewinds to the start.
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "VideoTestSupport.h"
#include "imaging/core/iebitmap.h"
#include "imaging/io/ieds.h"
#include "imaging/view/zezudidview.h"
#include "tests/platform/media/SoundMovieSupport.h"

namespace {

// The sound device hands the player's renderer 1024 sample frames a chunk; the movie shows 25
// frames a second.
constexpr Int64 ChunkFrames = 1024;
constexpr Int64 MovieFrameFrames = SoundRate / 25;

bool IsBlue(TIEBitmap* Bitmap) {
  const Byte* Pixel = static_cast<const Byte*>(Bitmap->GetScanline(0));
  return Pixel[0] > Pixel[2];
}

// The test's fake clock, counting who reads it: the sound device's thread (SDL names it
// "SDLAudioP<n>") reads it once for each chunk it takes, the player's streaming thread each time
// it looks where the sound stands. The test's own thread reads it for its timers.
class TCountingClock : public TFakeClock {
 public:
  explicit TCountingClock(UInt64 StartMilliseconds) : TFakeClock(StartMilliseconds) {}
  Int64 MonotonicNanoseconds() override {
    const std::thread::id Self = std::this_thread::get_id();
    if (Self != FOwner) {
      char Name[16] = {};
      pthread_getname_np(pthread_self(), Name, sizeof(Name));
      if (std::strncmp(Name, "SDLAudioP", 9) == 0) {
        ++FChunks;
      } else {
        std::lock_guard Guard(FLock);
        if (FLooker == std::thread::id()) FLooker = Self;
        ++(Self == FLooker ? FLooks : FOtherReads);
      }
    }
    return TFakeClock::MonotonicNanoseconds();
  }
  Int64 Chunks() const { return FChunks; }
  Int64 Looks() const { return FLooks; }
  // Reads by a thread that is neither the device's nor the first that looked: the looks
  // counted would not be the streaming thread's alone.
  Int64 OtherReads() const { return FOtherReads; }

 private:
  const std::thread::id FOwner = std::this_thread::get_id();
  std::atomic<Int64> FChunks{0};
  std::mutex FLock;
  std::thread::id FLooker;
  std::atomic<Int64> FLooks{0};
  std::atomic<Int64> FOtherReads{0};
};

class TVideoSoundTest : public TVideoTest {
 protected:
  void SetUp() override {
    TVideoTest::SetUp();
    SetClockSource(&Clock);
  }
  void TearDown() override {
    // Closing the movie waits for the device's last write.
    Audio.Release();
    TVideoTest::TearDown();
  }
  bool ShowsBlue() { return IsBlue(Player->VidPlayer->GetIEBitmap()); }
  bool GrabberHoldsBlue() {
    TIEBitmap Sample;
    Player->Source()->GetSample(&Sample, false);
    return Sample.GetWidth() > 0 && IsBlue(&Sample);
  }
  // Lets the device take two more chunks (reading two from the pipe frees room for two, the
  // device's buffered file writes a chunk at a time or two at once), then waits until the
  // streaming thread has looked where the sound stands three times since: the first look sees
  // the chunks taken, the second comes after the frame it found due was handed on, the third
  // after the next one (two chunks are more than a movie frame). The device takes nothing more
  // meanwhile, so what the player shows then is what it shows for that much sound, on a machine
  // of any speed. The frames of sound the device has played by then: the chunks it took but the
  // one it plays.
  Int64 PlayTwoChunks() {
    const Int64 Chunks = Clock.Chunks();
    EXPECT_TRUE(Audio.Read(2 * ChunkFrames * SoundFrameBytes)) << "the device writes";
    EXPECT_TRUE(WaitUntil([&] { return Clock.Chunks() >= Chunks + 2; },
                          [] { std::this_thread::sleep_for(std::chrono::microseconds(50)); }))
        << "the device takes the chunks the pipe has room for";
    const Int64 Looks = Clock.Looks();
    EXPECT_TRUE(WaitUntil([&] { return Clock.Looks() >= Looks + 3; },
                          [] { std::this_thread::sleep_for(std::chrono::microseconds(50)); }))
        << "the streaming thread looks";
    return (Clock.Chunks() - 1) * ChunkFrames;
  }
  TCountingClock Clock{1000};
  TPipedAudio Audio{"player-sound.pipe"};
  TSoundMovie Movie{"player-sound.avi"};
};

TEST_F(TVideoSoundTest, PlaysTheSoundTrackWithThePictures) {
  Player->LoadVideoFile(Movie.Path());
  ASSERT_TRUE(ProcessMessagesUntil([&] { return Player->LabelIndex->GetCaption() == "Frame: 0/50"; }));
  EXPECT_FALSE(ShowsBlue());
  Player->PlayerMouseDown(Player->Toolbutton1, mbLeft, TShiftState(), 5, 5);
  Player->PlayerMouseUp(Player->Toolbutton1, mbLeft, TShiftState(), 5, 5);
  ASSERT_EQ(Player->Source()->GetState(), 2);
  // The blue pictures start with the second tone, one second into the sound: the player shows
  // the first of them once the device has played that far, and not before.
  Int64 PlayedBefore = 0;
  Int64 Played = PlayTwoChunks();
  while (!GrabberHoldsBlue() && Played < 2 * SoundRate && !HasFailure()) {
    PlayedBefore = Played;
    Played = PlayTwoChunks();
  }
  EXPECT_TRUE(GrabberHoldsBlue()) << "the second half is played";
  EXPECT_LT(PlayedBefore, SoundRate) << "no blue picture before the second tone";
  EXPECT_GE(Played, SoundRate) << "the blue pictures come with the second tone";
  EXPECT_LT(Played, SoundRate + MovieFrameFrames);
  EXPECT_EQ(Clock.OtherReads(), 0) << "the looks counted were the streaming thread's";
  // The view takes the frame while the device waits; then the sound plays on to the end.
  ASSERT_TRUE(ProcessMessagesUntil([&] { return ShowsBlue(); })) << "the second half is shown";
  Audio.Release();
  ASSERT_TRUE(ProcessMessagesUntil([&] { return Player->Source()->GetState() == 1 && !ShowsBlue(); }))
      << "the end goes back to the first frame";
  EXPECT_EQ(Player->LabelIndex->GetCaption(), "Frame: 0/50");
  Player->ReleaseMovie();
  Audio.Finish();

  const std::vector<int16_t> Sound = Audio.Samples();
  const std::vector<TSoundRun> Runs = SoundRuns(Sound);
  ASSERT_EQ(Runs.size(), 1u);
  const Int64 Start = Runs[0].Start;
  EXPECT_NEAR(Runs[0].End - Start, 2 * SoundRate, 2);
  EXPECT_NEAR(ToneFrequency(Sound, Start, Start + SoundRate), 440, 5);
  EXPECT_NEAR(ToneFrequency(Sound, Start + SoundRate, Start + 2 * SoundRate), 880, 5);
}

}  // namespace
