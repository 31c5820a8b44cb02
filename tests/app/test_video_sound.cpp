// The movie player on a movie with a sound track, played through SDL's "disk" audio driver: the
// tone is played once and whole, the pictures change with it, and the end rewinds to the start.
#include <string>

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

class TVideoSoundTest : public TVideoTest {
 protected:
  bool ShowsBlue() {
    const Byte* Pixel = static_cast<const Byte*>(Player->VidPlayer->GetIEBitmap()->GetScanline(0));
    return Pixel[0] > Pixel[2];
  }
  TDiskAudio Audio{"player-sound.raw", DiskDelayMs};
  TSoundMovie Movie{"player-sound.avi"};
};

TEST_F(TVideoSoundTest, PlaysTheSoundTrackWithThePictures) {
  Player->LoadVideoFile(Movie.Path());
  ASSERT_TRUE(PumpUntil([&] { return Player->LabelIndex->GetCaption() == "Frame: 0/50"; }));
  EXPECT_FALSE(ShowsBlue());
  Player->PlayerMouseDown(Player->Toolbutton1, mbLeft, TShiftState(), 5, 5);
  Player->PlayerMouseUp(Player->Toolbutton1, mbLeft, TShiftState(), 5, 5);
  ASSERT_EQ(Player->Source()->GetState(), 2);
  Int64 SoundAtBlue = -1;
  ASSERT_TRUE(PumpUntil([&] {
    if (ShowsBlue() && SoundAtBlue < 0) SoundAtBlue = Audio.Written() / SoundFrameBytes;
    return SoundAtBlue >= 0 && Player->Source()->GetState() == 1 && !ShowsBlue();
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
  // The blue pictures came with the second tone (the view shows a frame a message later).
  EXPECT_GE(SoundAtBlue, Start + SoundRate - WriteBufferFrames - ChunkFrames);
  EXPECT_LE(SoundAtBlue, Start + SoundRate + 3 * ChunkFrames);
}

}  // namespace
