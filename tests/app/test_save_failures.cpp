// Saves that fail: a result, a movie and a project, each over a read-only file, in a read-only
// folder and on a full disk, tell the user which file and why, and leave the old file as it
// was with no stray file beside it.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "platform/system/Files.h"
#include "tests/support/DropFileOverride.h"
#include "tests/support/FileSizeLimit.h"

namespace {

std::string ContentsOf(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), {}};
}

std::vector<std::string> NamesIn(const std::string& Folder) {
  std::vector<std::string> Names;
  for (const auto& Entry : std::filesystem::directory_iterator(Folder))
    Names.push_back(Entry.path().filename());
  return Names;
}

enum class TPlace { ReadOnlyFile, ReadOnlyFolder, FullDisk };

class TSaveFailuresTest : public TMosaicTest {
 protected:
  void SetUp() override {
    TMosaicTest::SetUp();
    LoadUniform(120, 90, Rgb(70, 80, 90));
    ASSERT_TRUE(HasResult());
    // Any bytes do as a made movie: saving copies them.
    std::ofstream(TempMovieName, std::ios::binary) << std::string(4096, 'm');
  }
  void TearDown() override {
    DeleteFile(TempMovieName);
    TMosaicTest::TearDown();
  }

 public:
  void SaveResult() { Form->SaveResult(Form->SaveBtn); }
  void SaveMovie() { Form->SaveVideoFile(Form->Savevideo1); }
  void SaveProject() { Form->SaveProject(nullptr); }

 protected:
  // As a click runs it: what the save raises is shown as a message.
  void AsClicked(void (TSaveFailuresTest::*Save)()) {
    try {
      (this->*Save)();
    } catch (...) {
      Application->HandleException(Form.get());
    }
  }
};

struct TSavedKind {
  const char* What;
  const char* File;
  void (TSaveFailuresTest::*Save)();
};

}  // namespace

TEST_F(TSaveFailuresTest, AFailedSaveNamesTheFileAndTheCauseAndKeepsTheOldFile) {
  // JPEG 2000 too: its coder's failed write is no shortage of memory.
  const TSavedKind Kinds[] = {{"result", "old.jpg", &TSaveFailuresTest::SaveResult},
                              {"result", "old.jp2", &TSaveFailuresTest::SaveResult},
                              {"movie", "old.avi", &TSaveFailuresTest::SaveMovie},
                              {"project", "old.prj", &TSaveFailuresTest::SaveProject}};
  const struct {
    TPlace Place;
    const char* Name;
  } Places[] = {{TPlace::ReadOnlyFile, "read-only file"},
                {TPlace::ReadOnlyFolder, "read-only folder"},
                {TPlace::FullDisk, "full disk"}};
  const std::string Old = "the old file";
  for (const TSavedKind& Kind : Kinds) {
    for (const auto& P : Places) {
      SCOPED_TRACE(std::string(Kind.File) + ", " + P.Name);
      const std::string Folder =
          ResultsDir + "/" + Kind.File + "-" + std::to_string(static_cast<int>(P.Place));
      const std::string Path = Folder + "/" + Kind.File;
      ASSERT_TRUE(ForceDirectories(Folder));
      std::ofstream(Path, std::ios::binary) << Old;
      if (P.Place == TPlace::ReadOnlyFile) {
        ASSERT_EQ(::chmod(Path.c_str(), 0444), 0);
      }
      if (P.Place == TPlace::ReadOnlyFolder) {
        ASSERT_EQ(::chmod(Folder.c_str(), 0555), 0);
      }
      TDialogAnswers Answers;
      Answers.FileName = Path;
      {
        std::optional<TDropFileOverride> Drop;
        std::optional<TFileSizeLimit> Limit;
        if (P.Place == TPlace::ReadOnlyFolder) Drop.emplace();
        if (Drop && !Drop->Applies()) {
          ::chmod(Folder.c_str(), 0755);
          GTEST_LOG_(INFO) << "not checked: root may write into a read-only folder here";
          continue;
        }
        if (P.Place == TPlace::FullDisk) Limit.emplace(64);
        AsClicked(Kind.Save);
      }
      ::chmod(Folder.c_str(), 0755);
      const std::string Expected =
          P.Place == TPlace::FullDisk ? "The " + std::string(Kind.What) + " could not be saved as \"" + Path +
                                            "\". The file size exceeds the limit allowed and cannot be saved."
                                      : "Cannot create file \"" + Path + "\". Access is denied.";
      EXPECT_EQ(Answers.Messages, std::vector<std::string>{Expected});
      EXPECT_EQ(ContentsOf(Path), Old);
      EXPECT_EQ(NamesIn(Folder), std::vector<std::string>{Kind.File});
    }
  }
}

// The automatic save after a build writes the result under its own name, and fails as a chosen
// one does.
TEST_F(TSaveFailuresTest, AFailedAutomaticSaveNamesItsFileAndTheCause) {
  const std::string Path = ResultsDir + "/Result.jpg";
  const std::string Old = "the old result";
  std::ofstream(Path, std::ios::binary) << Old;
  Form->AutoSave->SetChecked(true);
  TDialogAnswers Answers;
  {
    TFileSizeLimit Limit(64);
    try {
      Form->CreateMosaic(Form->UpdateBtn);
    } catch (...) {
      Application->HandleException(Form.get());
    }
  }
  EXPECT_EQ(Answers.Messages, std::vector<std::string>{"The result could not be saved as \"" + Path +
                                                       "\". The file size exceeds the limit allowed and "
                                                       "cannot be saved."});
  EXPECT_EQ(ContentsOf(Path), Old);
  EXPECT_EQ(Busy, 0);
}
