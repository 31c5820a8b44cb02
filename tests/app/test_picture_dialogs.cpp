// The picture dialogs: a typed name that is not there is named in a box in the user's language,
// each use opens in its own folder; and the movie the program made goes with it.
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
