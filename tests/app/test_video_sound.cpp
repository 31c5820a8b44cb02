// The movie player on a movie with a sound track, played through SDL's "disk" audio driver: the
// tone is played once and whole, the pictures change with it, and the end rewinds to the start.
#include <chrono>
#include <string>
#include <thread>

#include "VideoTestSupport.h"
#include "imaging/core/iebitmap.h"
#include "imaging/io/ieds.h"
#include "imaging/view/zezudidview.h"
#include "tests/platform/media/SoundMovieSupport.h"

namespace {

// The driver writes a chunk each 15 ms that lasts 21.3 ms: the sound runs ahead of real time.
constexpr Integer DiskDelayMs = 15;
constexpr Int64 ChunkFrames = 1024;
constexpr Int64 WriteBufferFrames = 8192 / SoundFrameBytes;

bool IsBlue(TIEBitmap* Bitmap) {
  const Byte* Pixel = static_cast<const Byte*>(Bitmap->GetScanline(0));
  return Pixel[0] > Pixel[2];
}

class TVideoSoundTest : public TVideoTest {
 protected:
  bool ShowsBlue() { return IsBlue(Player->VidPlayer->GetIEBitmap()); }
  // The sound written (in frames) when the player's grabber first held a blue frame lies between
  // what was written before the last look that found none and what was written after the first
  // that found one: however late a look comes, the moment stays between them. Messages are not
  // handled meanwhile: the view takes a frame a message later.
  struct TSoundWritten {
    Int64 AtLeast = -1;  // written before the last look that found no blue frame
    Int64 AtMost = -1;   // written after the first look that found one
  };
  TSoundWritten SoundAtFirstBlueSample() {
    TIEBitmap Sample;
    TSoundWritten Sound;
    WaitUntil(
        [&] {
          const Int64 Before = Audio.Written() / SoundFrameBytes;
          Player->Source()->GetSample(&Sample, false);
          if (Sample.GetWidth() == 0 || !IsBlue(&Sample)) {
            Sound.AtLeast = Before;
            return false;
          }
          Sound.AtMost = Audio.Written() / SoundFrameBytes;
          return true;
        },
        [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
    return Sound;
  }
  TDiskAudio Audio{"player-sound.raw", DiskDelayMs};
  TSoundMovie Movie{"player-sound.avi"};
};

TEST_F(TVideoSoundTest, PlaysTheSoundTrackWithThePictures) {
  Player->LoadVideoFile(Movie.Path());
  ASSERT_TRUE(ProcessMessagesUntil([&] { return Player->LabelIndex->GetCaption() == "Frame: 0/50"; }));
  EXPECT_FALSE(ShowsBlue());
  Player->PlayerMouseDown(Player->Toolbutton1, mbLeft, TShiftState(), 5, 5);
  Player->PlayerMouseUp(Player->Toolbutton1, mbLeft, TShiftState(), 5, 5);
  ASSERT_EQ(Player->Source()->GetState(), 2);
  const TSoundWritten SoundAtBlue = SoundAtFirstBlueSample();
  ASSERT_GE(SoundAtBlue.AtMost, 0) << "the second half is played";
  bool BlueShown = false;
  ASSERT_TRUE(ProcessMessagesUntil([&] {
    BlueShown = BlueShown || ShowsBlue();
    return BlueShown && Player->Source()->GetState() == 1 && !ShowsBlue();
  })) << "the second half is shown, and the end goes back to the first frame";
  EXPECT_EQ(Player->LabelIndex->GetCaption(), "Frame: 0/50");
  Player->ReleaseMovie();

  const std::vector<int16_t> Sound = Audio.Samples();
  const std::vector<TSoundRun> Runs = SoundRuns(Sound);
  ASSERT_EQ(Runs.size(), 1u);
  const Int64 Start = Runs[0].Start;
  EXPECT_NEAR(Runs[0].End - Start, 2 * SoundRate, 2);
  EXPECT_NEAR(ToneFrequency(Sound, Start, Start + SoundRate), 440, 5);
  EXPECT_NEAR(ToneFrequency(Sound, Start + SoundRate, Start + 2 * SoundRate), 880, 5);
  // The blue pictures came with the second tone: the sound written then ends a write buffer
  // before the tone's start at most, or after it by the chunk being played and two more that a
  // busy machine let the device take before the player's thread took the frame.
  EXPECT_GE(SoundAtBlue.AtMost, Start + SoundRate - WriteBufferFrames - ChunkFrames);
  EXPECT_LE(SoundAtBlue.AtLeast, Start + SoundRate + 3 * ChunkFrames);
}

}  // namespace
