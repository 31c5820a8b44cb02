// The picture dialogs: a typed name that is not there, or a name to save into a folder that is
// not there, is named in a box in the user's language, each use opens in its own folder; and the
// movie the program made goes with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "SettingsTestSupport.h"
#include "app/MessageTexts.h"
#include "platform/classes/Timer.h"
#include "platform/system/Clock.h"
#include "platform/system/DateTime.h"
#include "platform/system/Files.h"
#include "platform/system/Format.h"
#include "platform/system/IniFiles.h"
#include "platform/system/ScopeExit.h"
#include "platform/system/Strings.h"
#include "skin/dialogs/bsSkinShellListView.h"

namespace {

// The folder the open dialog shows the first time it is looked at while Click runs; the dialog
// is then cancelled.
std::string FolderOpenedBy(TbsSkinButton* Button) {
  std::string Folder = "(no dialog)";
  SetModalHook([&Folder] {
    auto* Files = dynamic_cast<TbsOpenDlgForm*>(Screen->GetActiveForm());
    if (Files == nullptr) return;
    if (Folder == "(no dialog)") Folder = Slashed(Files->FolderText());
    Files->SetModalResult(mrCancel);
  });
  Button->Click();
  SetModalHook(nullptr);
  while (!Folder.empty() && Folder.back() == '/') Folder.pop_back();
  return Folder;
}

}  // namespace

TEST_F(TMosaicTest, ATypedNameThatIsNotThereIsNamedInTheLanguageInForce) {
  const auto Restore = ScopeExit([] {
    WriteSettings("");
    LoadLanguageFile(std::string(TILVAROK_TEST_DATA) + "/../../assets/Languages/English.lan");
  });
  for (const auto& [Number, Name] : {std::pair{1, "English"}, std::pair{2, "German"}}) {
    SCOPED_TRACE(Name);
    Form.reset();
    RunUntilIdle();
    WriteSettings("[Languages]\nNumber of languages=3\nCurrent language=" + IntToStr(Number) +
                  "\n1=English\n2=German\n3=Dutch\n");
    SetUp();
    TIniFile File(std::string(TILVAROK_TEST_DATA) + "/../../assets/Languages/" + Name + ".lan");
    TDialogAnswers Answers;
    Answers.FileName = SourcesDir + "/not-there.png";
    Form->LoadPicBtn->Click();
    EXPECT_EQ(Answers.Messages,
              std::vector<std::string>{
                  Format(File.ReadString(MessagesSection, "FileNotFound", ""), {"not-there.png"})});
  }
}

// A name to save into a folder that is not there, gone while the dialog was open or typed as a
// path, is told over the dialog in the language in force, the folder named; nothing is saved.
TEST_F(TMosaicTest, ANameToSaveIntoAMissingFolderIsToldInTheLanguageInForce) {
  const auto Restore = ScopeExit([] {
    WriteSettings("");
    LoadLanguageFile(std::string(TILVAROK_TEST_DATA) + "/../../assets/Languages/English.lan");
  });
  const struct {
    Integer Number;
    const char* Name;
    const char* Told;  // the folder as its %s
  } Languages[] = {
      {1, "English", "The folder \"%s\" does not exist. Please choose an existing folder or create it."},
      {2, "German",
       "Der Ordner \"%s\" existiert nicht. Bitte wählen Sie einen vorhandenen Ordner, oder legen Sie ihn "
       "an."},
      {3, "Dutch", "De map \"%s\" bestaat niet. Kies een bestaande map of maak deze aan."}};
  for (const auto& Language : Languages) {
    SCOPED_TRACE(Language.Name);
    Form.reset();
    RunUntilIdle();
    WriteSettings("[Languages]\nNumber of languages=3\nCurrent language=" + IntToStr(Language.Number) +
                  "\n1=English\n2=German\n3=Dutch\n");
    SetUp();
    LoadUniform(120, 90, Rgb(70, 80, 90));
    ASSERT_TRUE(HasResult());
    const std::string Gone = ResultsDir + "/gone", Missing = ResultsDir + "/missing";
    const struct {
      const char* Case;
      std::string Shown;  // the folder the dialog shows as the name is typed
      bool RemovedWhileShown;
      std::string Typed;
      std::string Folder;  // the folder the box names
    } Cases[] = {{"deleted while shown", Gone, true, "result", Gone},
                 {"relative path", ResultsDir, false, "missing/result", Missing},
                 {"full path", ResultsDir, false, Missing + "/deeper/result.jpg", Missing + "/deeper"}};
    for (const auto& C : Cases) {
      SCOPED_TRACE(C.Case);
      ASSERT_TRUE(ForceDirectories(C.Shown));
      TDialogAnswers Answers;
      Answers.FileName = C.Typed;
      Answers.Opening = [&C](TbsOpenDlgForm* Files) {
        Files->FileList->SetPath(C.Shown);
        if (C.RemovedWhileShown) {
          ASSERT_TRUE(RemoveDir(C.Shown));
        }
      };
      Form->SaveResult(Form->SaveBtn);
      EXPECT_EQ(Answers.FileDialogs, 1);
      EXPECT_EQ(Answers.Messages, std::vector<std::string>{Format(Language.Told, {C.Folder})});
      EXPECT_FALSE(DirectoryExists(C.Folder));
    }
  }
}

// The glass picture's dialog opens in the glass pictures' folder even after a mask was chosen,
// and the source's in the sources' folder.
TEST_F(TMosaicTest, EachPictureDialogOpensInItsOwnFolder) {
  EXPECT_EQ(FolderOpenedBy(Form->LoadMaskBtn), Slashed(DataDir + "/Masks"));
  EXPECT_EQ(FolderOpenedBy(Form->LoadFXBtn), Slashed(DataDir + "/GlassFX"));
  EXPECT_EQ(FolderOpenedBy(Form->LoadPicBtn), Slashed(SourcesDir));
}

TEST_F(TMosaicTest, TheMovieMadeIsRemovedWhenTheProgramEnds) {
  {
    TFileStream Movie(TempMovieName, fmCreate);
    Movie.Write("RIFF", 4);
  }
  ASSERT_TRUE(FileExists(TempMovieName));
  Form.reset();
  RunUntilIdle();
  EXPECT_FALSE(FileExists(TempMovieName));
}

// The status bar's date in the form of the language in force: German puts a point after the day.
TEST_F(TMosaicTest, TheScreensDateTakesTheFormOfTheLanguageInForce) {
  TFakeClock Clock(0, EncodeDate(2026, 12, 15) + EncodeTime(9, 5, 0, 0));
  SetClockSource(&Clock);
  const auto Restore = ScopeExit([] {
    SetClockSource(nullptr);
    LoadLanguageFile(std::string(TILVAROK_TEST_DATA) + "/../../assets/Languages/English.lan");
  });
  for (const auto& [Name, Start] : {std::pair{"English", "  15 "}, std::pair{"German", "  15. "}}) {
    SCOPED_TRACE(Name);
    LoadLanguageFile(std::string(TILVAROK_TEST_DATA) + "/../../assets/Languages/" + Name + ".lan");
    Form->Timer1Timer(Form->Timer1);
    const std::string Shown = Form->DatePanel->GetCaption();
    EXPECT_EQ(Shown.rfind(Start, 0), 0u) << Shown;
    EXPECT_EQ(Shown.substr(Shown.size() - 13), " 2026   09:05") << Shown;
  }
}
