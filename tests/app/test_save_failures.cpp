// Saves that fail: a result, a movie and a project, each over a read-only file, in a read-only
// folder and on a full disk, tell the user which file and why, and leave the old file as it
// was with no stray file beside it. A place that cannot be written is told with the way out, in
// the program's own box, and the next save dialog does not open there again.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "SettingsTestSupport.h"
#include "platform/system/Files.h"
#include "platform/system/Format.h"
#include "platform/system/ScopeExit.h"
#include "platform/system/Strings.h"
#include "tests/support/DropFileOverride.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestLocales.h"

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
  void BuildAndSave() { Form->CreateMosaic(Form->UpdateBtn); }
  std::string Results, Projects;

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
          P.Place == TPlace::FullDisk
              ? "The " + std::string(Kind.What) + " could not be saved as \"" + Path +
                    "\". The file size exceeds the limit allowed and cannot be saved."
              : "Cannot create file \"" + Path + "\". Access is denied.\r\nPlease save it in another folder.";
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

namespace {
struct TSaveCommand {
  const char* File;
  void (TSaveFailuresTest::*Save)();
  // The folder its dialog starts in.
  std::string TSaveFailuresTest::*Home;
};
}  // namespace

// In each language: a save into a folder that cannot be written is told in the program's skinned
// warning box (not the platform's plain one), the cause followed by the way out; the next save
// dialog opens in the command's own folder, not in the one that failed, and once the folder
// takes files again, a save there is offered it again.
TEST_F(TSaveFailuresTest, AnUnwritableFolderIsToldWithItsWayOutAndItsDialogOpensElsewhere) {
  const struct {
    Integer Number;
    const char* Title;
    const char* Advice;
  } Languages[] = {{1, "Warning", "Please save it in another folder."},
                   {2, "Warnung", "Bitte speichern Sie in einem anderen Ordner."},
                   {3, "Waarschuwing", "Sla het op in een andere map."}};
  const TSaveCommand Commands[] = {
      {"kept.jpg", &TSaveFailuresTest::SaveResult, &TSaveFailuresTest::Results},
      {"kept.avi", &TSaveFailuresTest::SaveMovie, &TSaveFailuresTest::Results},
      {"kept.prj", &TSaveFailuresTest::SaveProject, &TSaveFailuresTest::Projects}};
  const auto Restore = ScopeExit([] { WriteSettings(""); });
  for (const auto& Language : Languages) {
    SCOPED_TRACE(Language.Title);
    TearDown();
    WriteSettings("[Languages]\nNumber of languages=3\nCurrent language=" + IntToStr(Language.Number) +
                  "\n1=English\n2=German\n3=Dutch\n");
    SetUp();
    Results = ResultsDir;
    Projects = ProjectsDir;
    const std::string Folder = ResultsDir + "/locked";
    ASSERT_TRUE(ForceDirectories(Folder));
    for (const TSaveCommand& Command : Commands) {
      SCOPED_TRACE(Command.File);
      const std::string Path = Folder + "/" + Command.File;
      ASSERT_EQ(::chmod(Folder.c_str(), 0555), 0);
      {
        TDropFileOverride Drop;
        if (!Drop.Applies()) {
          ::chmod(Folder.c_str(), 0755);
          GTEST_LOG_(INFO) << "not checked: root may write into a read-only folder here";
          return;
        }
        TDialogAnswers Answers;
        Answers.FileName = Path;
        AsClicked(Command.Save);
        ASSERT_EQ(Answers.Messages.size(), 1u);
        const std::string& Told = Answers.Messages[0];
        EXPECT_NE(Told.find("\"" + Path + "\""), std::string::npos) << Told;
        const std::string WayOut = std::string("\r\n") + Language.Advice;
        EXPECT_TRUE(Told.ends_with(WayOut)) << Told;
        EXPECT_EQ(Answers.Titles, std::vector<std::string>{Language.Title});
        EXPECT_EQ(Answers.PlainMessages, std::vector<std::string>{});
      }
      // The next dialog starts where the command's files go, the name offered without the folder.
      std::vector<std::string> Opened;
      const auto Look = [&Opened] {
        auto* Files = dynamic_cast<TbsOpenDlgForm*>(Screen->GetActiveForm());
        if (Files == nullptr) return;
        Opened.push_back(Files->FolderText() + "|" + Files->FileNameEdit->GetText());
        Files->SetModalResult(mrCancel);
      };
      SetModalHook(Look);
      (this->*Command.Save)();
      ::chmod(Folder.c_str(), 0755);
      // Writable again, it is a folder like any other: a save there leaves it offered.
      {
        TDialogAnswers Answers;
        Answers.FileName = Path;
        AsClicked(Command.Save);
        EXPECT_TRUE(FileExists(Path));
      }
      SetModalHook(Look);
      (this->*Command.Save)();
      SetModalHook(nullptr);
      EXPECT_EQ(Opened, (std::vector<std::string>{this->*Command.Home + "/|" + Command.File,
                                                  Folder + "/|" + Command.File}));
    }
  }
}

// A save into a folder that does not exist is told wholly in the program's language, the system's
// reason too, whatever language the system speaks: a chosen result's save with the way out, and
// the automatic save, whose folder the user did not choose, without it.
TEST_F(TSaveFailuresTest, ASaveIntoAMissingFolderIsToldWhollyInTheProgramsLanguage) {
  const struct {
    Integer Number;
    const char* Name;
    const char* System;      // the system's language: the other one
    const char* NotCreated;  // the path as its %s
    const char* Because;
    const char* Advice;
  } Languages[] = {
      {2, "German", "nl_NL.UTF-8", "Die Datei \"%s\" kann nicht angelegt werden.",
       "Das System kann den angegebenen Pfad nicht finden.", "Bitte speichern Sie in einem anderen Ordner."},
      {3, "Dutch", "de_DE.UTF-8", "Het bestand \"%s\" kan niet worden gemaakt.",
       "Het systeem kan het opgegeven pad niet vinden.", "Sla het op in een andere map."}};
  const auto Restore = ScopeExit([] { WriteSettings(""); });
  for (const auto& Language : Languages) {
    SCOPED_TRACE(Language.Name);
    const TTestLocale System(Language.System);
    SKIP_WITHOUT_LOCALE(System);
    TearDown();
    WriteSettings("[Languages]\nNumber of languages=3\nCurrent language=" + IntToStr(Language.Number) +
                  "\n1=English\n2=German\n3=Dutch\n");
    SetUp();
    const std::string Missing = ResultsDir + "/missing";
    const auto Told = [&](const std::string& Path) {
      return Format(Language.NotCreated, {Path}) + " " + Language.Because;
    };
    {
      // The chosen folder went away while the overwrite question was open (the dialog takes no
      // name in a missing one).
      const std::string Path = Missing + "/kept.jpg";
      ASSERT_TRUE(ForceDirectories(Missing));
      std::ofstream(Path, std::ios::binary) << "the old file";
      TDialogAnswers Answers;
      Answers.FileName = Path;
      Answers.Overwriting = [&] { ASSERT_TRUE(DeleteFile(Path) && RemoveDir(Missing)); };
      AsClicked(&TSaveFailuresTest::SaveResult);
      EXPECT_EQ(Answers.Overwrites, 1);
      EXPECT_EQ(Answers.Messages, std::vector<std::string>{Told(Path) + "\r\n" + Language.Advice});
    }
    const std::string Kept = ResultsDir;
    const auto Back = ScopeExit([&Kept] { ResultsDir = Kept; });
    ResultsDir = Missing;
    Form->AutoSave->SetChecked(true);
    TDialogAnswers Answers;
    AsClicked(&TSaveFailuresTest::BuildAndSave);
    EXPECT_EQ(Answers.Messages, std::vector<std::string>{Told(Missing + "/Result.jpg")});
    EXPECT_FALSE(DirectoryExists(Missing));
  }
}
