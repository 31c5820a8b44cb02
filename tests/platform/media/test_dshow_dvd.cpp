// The DVD navigator on a disc folder made at test time by ffmpeg (MPEG-2) and dvdauthor: two
// titles, the first of two one-second chapters (red, then blue), the second of one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/media/DShowDvdNavigator.h"
#include "platform/media/DShowGraph.h"
#include "platform/system/Strings.h"
#include "tests/platform/media/DvdTestSupport.h"
#include "tests/platform/media/SoundMovieSupport.h"

namespace {

class DvdNavigator : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Disc = new TTestDisc(); }
  static void TearDownTestSuite() {
    delete Disc;
    Disc = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(Disc->Made()) << "ffmpeg or dvdauthor failed";
    ASSERT_EQ(Navigator.SetDVDDirectory(Disc->Path()), S_OK);
  }
  DVD_PLAYBACK_LOCATION2 Location() {
    DVD_PLAYBACK_LOCATION2 Where;
    EXPECT_EQ(Navigator.GetCurrentLocation(Where), S_OK);
    return Where;
  }

  static TTestDisc* Disc;
  TDvdNavigator Navigator;
  Byte Block[DVD_VIDEO_LB_LEN];
};
TTestDisc* DvdNavigator::Disc = nullptr;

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
  if (std::filesystem::exists("/dev/dvd")) GTEST_SKIP() << "a DVD drive is present";
  ULONG Volumes = 0, Volume = 0, Side = 0, Titles = 0;
  EXPECT_EQ(Navigator.GetDVDVolumeInfo(Volumes, Volume, Side, Titles), VFW_E_NOT_FOUND);
  EXPECT_EQ(Navigator.PlayTitle(1), VFW_E_NOT_FOUND);
  Byte Block[DVD_VIDEO_LB_LEN];
  EXPECT_FALSE(Navigator.ReadBlock(Block));
}

}  // namespace
