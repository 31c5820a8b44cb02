// A build or a save that runs out of memory says what it was doing, not the bare failure of an
// allocation.
#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/UserFileSaves.h"
#include "platform/system/Files.h"
#include "platform/system/Paths.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/SkipReasons.h"

namespace {

// The build runs in a child whose address space ends a few megabytes past its start: the
// result for the 2000 x 2000 source, which the last build (of a 200 x 200 one) did not make,
// cannot be had. What fails first is a small allocation where every megabyte of the heap is
// taken first, else one of the build's bitmaps, the view's among them. Whatever it is, the
// build says it was building, or a movie's frame that it was making the movie.
TEST_F(TMosaicTest, ABuildThatRunsOutOfMemorySaysItWasBuilding) {
  if (!AddressSpaceCapUsable)
    SKIP_FOR(TSkipReason::Sanitizer) << "the sanitizer's shadow memory takes the whole address space";
  LoadUniform(200, 200, Rgb(70, 80, 90));
  // The rim's reload takes the larger picture as the source without building.
  MakeBitmap(2000, 2000, [](Integer, Integer) { return Rgb(70, 80, 90); })->SaveToFile(SourceFileName);
  Form->LoadPicture(Form->NoRim);
  ASSERT_EQ(SourceBitmap->GetWidth(), 2000 + Rim);
  struct TCase {
    int64_t RoomMB;
    bool MovieFrame;
  };
  Integer BitmapsRefused = 0;
  for (const TCase C :
       {TCase{0, false}, TCase{0, true}, TCase{8, false}, TCase{12, false}, TCase{16, false}}) {
    SCOPED_TRACE(std::to_string(C.RoomMB) + " MB left" + (C.MovieFrame ? ", a movie's frame" : ""));
    // Each with what to do.
    const std::string Expected = C.MovieFrame
                                     ? "There is not enough memory to make the movie.\r\n"
                                       "Please close other programs, or choose a smaller movie size."
                                     : "There is not enough memory to build the mosaic.\r\n"
                                       "Please close other programs, or use a smaller picture or multiplier.";
    // Every megabyte the cap leaves is taken, in blocks of their own mapping, then RoomMB of them
    // given back: what the build has is the same whatever earlier tests left in the heap.
    const int Result = RunInChildWithAddressCap(1 << 10, [&] {
      const TTakenMemory Taken = TakeMemoryLeaving(C.RoomMB);
      if (C.MovieFrame) VideoMode = 1;
      std::string Said;
      try {
        Form->CreateMosaic(Form->UpdateBtn);
      } catch (const Exception& E) {
        Said = E.GetMessage();
      } catch (const std::exception& E) {
        Said = E.what();
      }
      if (Said == Expected) return 1;
      std::fprintf(stderr, "said: %s\n", Said.c_str());
      return Said.empty() ? 2 : 3;
    });
    if (C.RoomMB == 0) {
      EXPECT_EQ(Result, 1) << "2: built; 3: another message (printed)";
    } else {
      // A cap the build fits in is no fault; another message is.
      EXPECT_TRUE(Result == 1 || Result == 2) << "3: another message (printed)";
      BitmapsRefused += Result == 1;
    }
  }
  EXPECT_GE(BitmapsRefused, 1) << "no cap left the bitmaps short";
}

// A result saved as JPEG 2000 where memory runs out, OpenJPEG's own allocations among them (its
// tile work at 4 and 8 MB of room; it codes a tile at a time): the save says it was memory and names the
// file, where it said no cause, and the old file stays as it was, with nothing beside it; with room enough
// the file is written. Each save runs in a process of its own (the save dialog is a window, which only a
// process's main thread makes) whose address space is capped and then taken whole but for RoomMB given back:
// the room is the same whatever the heap held.
TEST_F(TMosaicTest, AJpeg2000SaveThatRunsOutOfMemorySaysSoAndKeepsTheOldFile) {
  if (!AddressSpaceCapUsable)
    SKIP_FOR(TSkipReason::Sanitizer) << "the sanitizer's shadow memory takes the whole address space";
  // A source of 1200 x 900 makes a result of some million pixels.
  LoadUniform(1200, 900, Rgb(70, 80, 90));
  ASSERT_TRUE(HasResult());
  const std::string Folder = ResultsDir + "/jp2";
  ASSERT_TRUE(ForceDirectories(Folder));
  const std::string Path = ToNativePath(Folder + "/keep.jp2");
  const std::string Old = "the old file";
  TDialogAnswers Answers;
  Answers.FileName = Path;
  const auto Contents = [&] {
    std::ifstream In(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), {});
  };
  const auto FilesInFolder = [&] {
    Integer Files = 0;
    for ([[maybe_unused]] const auto& Entry : std::filesystem::directory_iterator(Folder)) ++Files;
    return Files;
  };
  // 1: the memory message, the old file kept alone; 2: saved, a JP2 file in its place; 3:
  // anything else (printed); 9: no cap.
  const auto SaveWithRoom = [&](int64_t RoomMB) {
    std::ofstream(Path, std::ios::binary) << Old;
    if (!CapAddressSpace((RoomMB + 16) << 10)) return 9;
    TTakenMemory Taken = TakeMemoryLeaving(RoomMB);
    std::string Said;
    try {
      Form->SaveResult(Form->SaveBtn);
    } catch (const Exception& E) {
      Said = E.GetMessage();
    }
    Taken.clear();
    const std::string Now = Contents();
    if (Said == "There is not enough memory to save the result as \"" + Path +
                    "\". Saved as a JPEG or PNG file, the result needs less memory.\r\n"
                    "Please close other programs and save again." &&
        Now == Old && FilesInFolder() == 1)
      return 1;
    if (Said.empty() && Now.compare(4, 8, "jP  \r\n\x87\n") == 0 && FilesInFolder() == 1) return 2;
    std::fprintf(stderr, "said: %s\n", Said.c_str());
    return 3;
  };
  // At 8 MB a tile's work fits or not by a little, as the heap lies when the save starts (the
  // window's own work before it among what decides): either end is right, another message is not.
  const struct {
    int64_t RoomMB;
    int Outcome, OrOutcome;
  } Cases[] = {{4, 1, 1}, {8, 1, 2}, {160, 2, 2}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.RoomMB) + " MB of room");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        std::_Exit(SaveWithRoom(C.RoomMB)),
        [&C](int Status) {
          return WIFEXITED(Status) &&
                 (WEXITSTATUS(Status) == C.Outcome || WEXITSTATUS(Status) == C.OrOutcome);
        },
        "");
  }
}

// Memory that runs out in an allocation or in a stream that grows (the library's own
// exception) is said the same way.
TEST(UserFileSaveTest, ASaveThatRunsOutOfMemoryNamesItsFileAndSaysItWasMemory) {
  const std::vector<std::function<bool()>> Saves = {
      []() -> bool { throw std::bad_alloc(); },
      []() -> bool { throw EOutOfMemory("Out of memory while expanding memory stream"); }};
  for (const auto& Save : Saves) {
    try {
      SaveUserFile(TSavedFile::Result, "/results/big.jpg", Save);
      ADD_FAILURE() << "the save raised nothing";
    } catch (const Exception& E) {
      EXPECT_EQ(E.GetMessage(),
                "There is not enough memory to save the result as \"/results/big.jpg\".\r\n"
                "Please close other programs and save again.");
    }
  }
}

}  // namespace
