// The DVD navigator on a disc folder made at test time by ffmpeg (MPEG-2) and dvdauthor: two
// titles, the first of two one-second chapters (red, then blue), the second of one; and the
// graph that shows what it plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/DShowDvdNavigator.h"
#include "platform/media/DShowGraph.h"
#include "platform/system/Clock.h"
#include "platform/system/Strings.h"
#include "tests/platform/media/DvdTestSupport.h"
#include "tests/platform/media/SampleRecorder.h"
#include "tests/platform/media/SoundMovieSupport.h"
#include "tests/support/SkipReasons.h"

namespace {

// One disc for every test: making it takes a while.
const TTestDisc& Disc() {
  static const TTestDisc Made;
  return Made;
}

class DvdNavigator : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Disc().Made()) << "ffmpeg or dvdauthor failed";
    ASSERT_EQ(Navigator.SetDVDDirectory(Disc().Path()), S_OK);
  }
  DVD_PLAYBACK_LOCATION2 Location() {
    DVD_PLAYBACK_LOCATION2 Where;
    EXPECT_EQ(Navigator.GetCurrentLocation(Where), S_OK);
    return Where;
  }

  TDvdNavigator Navigator;
  Byte Block[DVD_VIDEO_LB_LEN];
};

TEST_F(DvdNavigator, CountsTitlesAndChapters) {
  ULONG Volumes = 0, Volume = 0, Side = 0, Titles = 0;
  ASSERT_EQ(Navigator.GetDVDVolumeInfo(Volumes, Volume, Side, Titles), S_OK);
  EXPECT_EQ(Titles, 2u);
  ULONG Chapters = 0;
  ASSERT_EQ(Navigator.GetNumberOfChapters(1, Chapters), S_OK);
  EXPECT_EQ(Chapters, 2u);
  ASSERT_EQ(Navigator.GetNumberOfChapters(2, Chapters), S_OK);
  EXPECT_EQ(Chapters, 1u);
  EXPECT_EQ(Navigator.GetNumberOfChapters(3, Chapters), E_INVALIDARG);
  EXPECT_EQ(Navigator.PlayChapterInTitle(1, 3), E_INVALIDARG);
  EXPECT_EQ(Navigator.PlayChapterInTitle(1, 0), E_INVALIDARG);
}

// Playing a title gives its programme stream from its start and passes from the first chapter
// to the second.
TEST_F(DvdNavigator, PlaysATitleThroughItsChapters) {
  ASSERT_EQ(Navigator.PlayTitle(1), S_OK);
  ASSERT_TRUE(Navigator.ReadBlock(Block));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(Block), 4), std::string("\0\0\1\xBA", 4)) << "a pack header";
  DVD_PLAYBACK_LOCATION2 Where = Location();
  EXPECT_EQ(Where.TitleNum, 1u);
  EXPECT_EQ(Where.ChapterNum, 1u);
  EXPECT_EQ(Where.TimeCode.bSeconds, 0);
  Integer Blocks = 1;
  while (Location().ChapterNum == 1 && Blocks < 10000 && Navigator.ReadBlock(Block)) ++Blocks;
  Where = Location();
  EXPECT_EQ(Where.TitleNum, 1u);
  EXPECT_EQ(Where.ChapterNum, 2u);
  EXPECT_GT(Blocks, 10) << "the first chapter's second of pictures";
}

TEST_F(DvdNavigator, AChapterSeekStartsAtTheChapter) {
  ASSERT_EQ(Navigator.PlayChapterInTitle(1, 2), S_OK);
  ASSERT_TRUE(Navigator.ReadBlock(Block));
  const DVD_PLAYBACK_LOCATION2 Where = Location();
  EXPECT_EQ(Where.TitleNum, 1u);
  EXPECT_EQ(Where.ChapterNum, 2u);
  EXPECT_EQ(Where.TimeCode.bSeconds, 1) << "the second chapter starts a second in";
  ASSERT_EQ(Navigator.PlayTitle(2), S_OK);
  ASSERT_TRUE(Navigator.ReadBlock(Block));
  EXPECT_EQ(Location().TitleNum, 2u);
}

TEST(DvdNavigatorErrors, WithoutADiscNothingPlays) {
  const std::string Empty = TemporaryPath("no-disc");
  std::filesystem::create_directories(Empty);
  TDvdNavigator Navigator;
  EXPECT_EQ(Navigator.SetDVDDirectory(u"/nonexistent/disc"), E_FAIL);
  EXPECT_EQ(Navigator.SetDVDDirectory(Utf8ToUtf16(Empty)), E_FAIL);
  std::filesystem::remove_all(Empty);
  // Nothing was set, so the system's drive is asked; these machines have none.
  if (std::filesystem::exists("/dev/dvd")) SKIP_FOR(TSkipReason::Hardware) << "a DVD drive is present";
  ULONG Volumes = 0, Volume = 0, Side = 0, Titles = 0;
  EXPECT_EQ(Navigator.GetDVDVolumeInfo(Volumes, Volume, Side, Titles), VFW_E_NOT_FOUND);
  EXPECT_EQ(Navigator.PlayTitle(1), VFW_E_NOT_FOUND);
  Byte Block[DVD_VIDEO_LB_LEN];
  EXPECT_FALSE(Navigator.ReadBlock(Block));
}

// ---- The graph on the disc ----

constexpr Integer DiscWidth = 720, DiscHeight = 576;
constexpr Int64 DiscSecond = 10000000;  // 100-ns units
constexpr Int64 DiscFrameTime = DiscSecond / 25;

enum class TDiscColour { Red, Blue, Other };

// The colour of a sample's centre; MPEG-2 keeps a solid colour within a few steps.
TDiscColour ColourOf(const TSample& Sample) {
  const Integer RowBytes = (DiscWidth * 3 + 3) & ~3;
  EXPECT_EQ(Sample.Pixels.size(), static_cast<size_t>(RowBytes) * DiscHeight);
  if (Sample.Pixels.size() != static_cast<size_t>(RowBytes) * DiscHeight) return TDiscColour::Other;
  const Byte* Bgr = &Sample.Pixels[static_cast<size_t>(RowBytes) * (DiscHeight / 2) + 3 * (DiscWidth / 2)];
  auto Near = [&](Integer B, Integer G, Integer R) {
    return std::abs(Bgr[0] - B) < 24 && std::abs(Bgr[1] - G) < 24 && std::abs(Bgr[2] - R) < 24;
  };
  if (Near(0, 0, 255)) return TDiscColour::Red;
  if (Near(255, 0, 0)) return TDiscColour::Blue;
  return TDiscColour::Other;
}

class DvdGraph : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Disc().Made()) << "ffmpeg or dvdauthor failed";
    SetClockSource(&Clock);
    Navigator = Graph.AddDvdNavigator();
    Grabber = Graph.AddSampleGrabber();
    Grabber->SetBufferSamples(true);
    Grabber->SetCallback(Recorder.Get(), 1);
    ASSERT_EQ(Graph.RenderVideo(), S_OK);
    ASSERT_EQ(Navigator->SetDVDDirectory(Disc().Path()), S_OK);
  }
  HRESULT Settle() {
    FILTER_STATE State;
    return Graph.GetState(20000, State);
  }
  Int64 Position() {
    Int64 Value = -1;
    Graph.GetCurrentPosition(Value);
    return Value;
  }
  // Waits for one more sample than Seen and gives its colour.
  TDiscColour Next(size_t& Seen) {
    if (!Recorder->WaitFor(Seen + 1)) return TDiscColour::Other;
    return ColourOf(Recorder->At(Seen++));
  }

  TFakeClock Clock;
  TComPtr<TSampleRecorder> Recorder{new TSampleRecorder()};
  TFilterGraph Graph;
  TDvdNavigator* Navigator = nullptr;
  TSampleGrabber* Grabber = nullptr;
};

// Pausing cues the first picture of what the disc plays first, its first title; the grabber
// takes the disc's size once a picture came.
TEST_F(DvdGraph, PauseCuesTheTitlesFirstPicture) {
  AM_MEDIA_TYPE Type;
  EXPECT_EQ(Grabber->GetConnectedMediaType(Type), VFW_E_NOT_CONNECTED);
  Graph.Pause();
  ASSERT_EQ(Settle(), S_OK);
  ASSERT_EQ(Recorder->Count(), 1u);
  EXPECT_EQ(ColourOf(Recorder->At(0)), TDiscColour::Red);
  EXPECT_LT(Position(), DiscFrameTime);
  ASSERT_EQ(Grabber->GetConnectedMediaType(Type), S_OK);
  EXPECT_EQ(Type.VideoInfo.bmiHeader.biWidth, DiscWidth);
  EXPECT_EQ(Type.VideoInfo.bmiHeader.biHeight, DiscHeight);
  EXPECT_EQ(Type.VideoInfo.AvgTimePerFrame, DiscFrameTime);
  Int64 Duration = 0;
  ASSERT_EQ(Graph.GetDuration(Duration), S_OK);
  EXPECT_NEAR(Duration, 2 * DiscSecond, DiscFrameTime);
  EXPECT_EQ(Graph.SetTimeFormat(TIME_FORMAT_FRAME), VFW_E_NO_TIME_FORMAT);
}

// Without a clock every picture is shown as it is decoded: the whole title, red then blue, and
// the completion at its end.
TEST_F(DvdGraph, RunningPlaysTheTitleToItsEnd) {
  ASSERT_EQ(Navigator->PlayTitle(1), S_OK);
  Graph.SetSyncSource(TGraphClock::None);
  Graph.Run();
  LONG Code = 0;
  LONG_PTR Param1, Param2;
  for (Integer Wait = 0; Wait < 2000 && Graph.GetEvent(Code, Param1, Param2, 0) != S_OK; ++Wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(Code, EC_COMPLETE);
  const size_t Count = Recorder->Count();
  EXPECT_GE(Count, 45u);
  EXPECT_LE(Count, 50u);
  std::vector<TDiscColour> Colours;
  for (size_t Index = 0; Index < Count; ++Index) Colours.push_back(ColourOf(Recorder->At(Index)));
  EXPECT_EQ(Colours.front(), TDiscColour::Red);
  EXPECT_EQ(Colours.back(), TDiscColour::Blue);
  // One change of colour, a second in.
  const auto FirstBlue = std::find(Colours.begin(), Colours.end(), TDiscColour::Blue);
  EXPECT_TRUE(std::all_of(Colours.begin(), FirstBlue, [](TDiscColour C) { return C == TDiscColour::Red; }));
  EXPECT_TRUE(std::all_of(FirstBlue, Colours.end(), [](TDiscColour C) { return C == TDiscColour::Blue; }));
  EXPECT_NEAR(Recorder->At(FirstBlue - Colours.begin()).Time, 1.0, 0.1);
}

// Running by the clock, a chapter played shows its first picture at once, and the pictures
// after it follow the clock from there: they are not held back by the second that the first
// chapter's time still had to run.
TEST_F(DvdGraph, AChapterPlayedWhileRunningShowsAtOnce) {
  Graph.Run();
  size_t Seen = 0;
  EXPECT_EQ(Next(Seen), TDiscColour::Red);
  ASSERT_EQ(Settle(), S_OK);
  Clock.Advance(100);
  ASSERT_TRUE(Recorder->WaitFor(3));
  ASSERT_EQ(Navigator->PlayChapterInTitle(1, 2), S_OK);
  ASSERT_EQ(Settle(), S_OK);
  Seen = Recorder->Count();
  EXPECT_EQ(ColourOf(Recorder->Last()), TDiscColour::Blue) << "cued without the clock moving";
  EXPECT_NEAR(Position(), DiscSecond, 2 * DiscFrameTime);
  Clock.Advance(200);
  ASSERT_TRUE(Recorder->WaitFor(Seen + 4));
  EXPECT_EQ(ColourOf(Recorder->Last()), TDiscColour::Blue);
  EXPECT_NEAR(Position(), DiscSecond + 5 * DiscFrameTime, 2 * DiscFrameTime);
}

// A paused graph cues the chapter played; a seek plays the title from the time asked; the
// first title's second chapter and the second title both show at once.
TEST_F(DvdGraph, PausedPlaysAndSeeksCueTheirPicture) {
  Graph.Pause();
  ASSERT_EQ(Settle(), S_OK);
  struct TCase {
    const char* What;
    ULONG Title, Chapter;  // 0: a seek to Time instead
    Int64 Time;
    TDiscColour Colour;
  } Cases[] = {
      {"chapter 2", 1, 2, DiscSecond, TDiscColour::Blue},
      {"seek to 0.5 s", 0, 0, DiscSecond / 2, TDiscColour::Red},
      {"seek to 1.5 s", 0, 0, DiscSecond * 3 / 2, TDiscColour::Blue},
      {"title 2", 2, 1, 0, TDiscColour::Red},
  };
  for (const TCase& Case : Cases) {
    const size_t Before = Recorder->Count();
    if (Case.Title != 0)
      ASSERT_EQ(Navigator->PlayChapterInTitle(Case.Title, Case.Chapter), S_OK) << Case.What;
    else
      ASSERT_EQ(Graph.SetPositions(Case.Time, AM_SEEKING_AbsolutePositioning, AM_SEEKING_NoPositioning), S_OK)
          << Case.What;
    ASSERT_EQ(Settle(), S_OK) << Case.What;
    ASSERT_EQ(Recorder->Count(), Before + 1) << Case.What;
    EXPECT_EQ(ColourOf(Recorder->Last()), Case.Colour) << Case.What;
    // The disc's time is kept to its video units of half a second.
    EXPECT_NEAR(Position(), Case.Time, DiscSecond / 2) << Case.What;
  }
  DVD_PLAYBACK_LOCATION2 Where;
  ASSERT_EQ(Navigator->GetCurrentLocation(Where), S_OK);
  EXPECT_EQ(Where.TitleNum, 2u);
}

// Pause and stop hold the pictures while the clock runs on; running again goes on from there.
TEST_F(DvdGraph, PauseAndStopHoldThePictures) {
  Graph.Run();
  ASSERT_TRUE(Recorder->WaitFor(1));
  ASSERT_EQ(Settle(), S_OK);
  for (const bool Stopping : {false, true}) {
    // Five frames come due; the next is a frame time away, so none is on its way.
    const size_t Before = Recorder->Count();
    Clock.Advance(200);
    ASSERT_TRUE(Recorder->WaitFor(Before + 5));
    if (Stopping)
      Graph.Stop();
    else
      Graph.Pause();
    FILTER_STATE State;
    ASSERT_EQ(Graph.GetState(20000, State), S_OK);
    EXPECT_EQ(State, Stopping ? State_Stopped : State_Paused);
    const size_t Held = Recorder->Count();
    const Int64 Stands = Position();
    Clock.Advance(500);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Recorder->Count(), Held);
    EXPECT_EQ(Position(), Stands);
    Graph.Run();
  }
  ASSERT_EQ(Settle(), S_OK);
  const size_t Resumed = Recorder->Count();
  Clock.Advance(400);
  ASSERT_TRUE(Recorder->WaitFor(Resumed + 5));
  EXPECT_EQ(ColourOf(Recorder->Last()), TDiscColour::Red) << "still the first chapter";
}

// Where the disc's own command goes on into another title, the stream's time starts afresh: the
// clock takes up from the new title's start instead of showing its pictures in a rush.
TEST_F(DvdGraph, ATitleThatGoesOnIntoAnotherKeepsThePace) {
  ASSERT_EQ(Navigator->SetDVDDirectory(Disc().ChainedPath()), S_OK);
  Graph.Run();
  // Frame by frame through the first title's red and blue seconds to the second title's red.
  std::vector<TDiscColour> Colours;
  auto InSecondTitle = [&] {
    const auto Blue = std::find(Colours.begin(), Colours.end(), TDiscColour::Blue);
    return std::find(Blue, Colours.end(), TDiscColour::Red) != Colours.end();
  };
  for (Integer Step = 0; Step < 200 && !InSecondTitle(); ++Step) {
    Clock.Advance(40);
    Recorder->WaitFor(Colours.size() + 1);
    while (Colours.size() < Recorder->Count()) Colours.push_back(ColourOf(Recorder->At(Colours.size())));
  }
  ASSERT_TRUE(InSecondTitle());
  const size_t Seen = Colours.size();
  DVD_PLAYBACK_LOCATION2 Where;
  ASSERT_EQ(Navigator->GetCurrentLocation(Where), S_OK);
  EXPECT_EQ(Where.TitleNum, 2u);
  EXPECT_LT(Position(), DiscSecond / 2) << "the second title's time";
  Clock.Advance(200);
  ASSERT_TRUE(Recorder->WaitFor(Seen + 5));
  EXPECT_LT(Position(), DiscSecond) << "paced by the clock";
}

}  // namespace
