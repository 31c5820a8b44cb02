// The open dialog's preview and the program's load of the same file give the same reason, for
// every file the readers refuse (tests/data/refused, made by the script there).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/MessageTexts.h"

namespace {

// The text after the box's first line (the one naming the picture); empty when there is none.
std::string AfterFirstLine(const std::string& Text) {
  const std::size_t Break = Text.find("\r\n");
  return Break == std::string::npos ? std::string() : Text.substr(Break + 2);
}

}  // namespace

TEST_F(TMosaicTest, ThePreviewAndTheLoadGiveTheSameReasonForEveryRefusedFile) {
  TbsOpenPictureDlgForm Dialog(nullptr, nullptr, false, nullptr, false);
  std::vector<std::string> Files;
  for (const auto& Entry : std::filesystem::directory_iterator(std::string(TILVAROK_TEST_DATA) + "/refused"))
    if (Entry.path().extension() != ".sh") Files.push_back(Entry.path().string());
  ASSERT_GE(Files.size(), 11u);
  for (const std::string& Path : Files) {
    SCOPED_TRACE(Path);
    Dialog.LoadPreview(Path);
    TDialogAnswers Answers;
    Answers.FileName = Path;
    Form->LoadPicBtn->Click();
    ASSERT_EQ(Answers.Messages.size(), 1u);
    const std::string& Loaded = Answers.Messages[0];
    if (!Dialog.PreviewReason->GetVisible()) {
      // A picture damaged past its first rows: shown as far as it was read in both, and the load
      // says why it is incomplete.
      EXPECT_GT(Dialog.PreviewImage->GetPicture()->GetWidth(), 0);
      EXPECT_EQ(SourceFileName, Path);
      EXPECT_NE(Loaded.find(MessageText(msIncompleteShown)), std::string::npos) << Loaded;
      EXPECT_GE(std::count(Loaded.begin(), Loaded.end(), '\n'), 2) << Loaded;
      continue;
    }
    const std::string Reason = AfterFirstLine(Dialog.PreviewReason->GetCaption());
    EXPECT_FALSE(Reason.empty()) << Dialog.PreviewReason->GetCaption();
    // The box adds what to do; the dialog is where the user is choosing already. A file that
    // holds no picture is not one to save again with another program.
    const std::string File = std::filesystem::path(Path).filename().string();
    const bool NoPicture = File == "empty.jpg" || File.rfind("text", 0) == 0;
    EXPECT_EQ(Loaded, Dialog.PreviewReason->GetCaption() + "\r\n" +
                          MessageText(NoPicture ? msOtherPicture : msOtherPictureAdvice));
  }
}
