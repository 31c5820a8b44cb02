// ShellExecute: what reaches the desktop's opener, and the answers for missing files, other
// verbs and an opener that cannot start or fails.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/shell/ShellAPI.h"
#include "platform/system/Files.h"

namespace {
class ShellExecuteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char Template[] = "/tmp/tilvarok-shell-XXXXXX";
    Folder = mkdtemp(Template);
    std::ofstream(Folder + "/Help Page.html") << "<html></html>";
    SetShellOpenHook([this](const std::string& Target) {
      Opened.push_back(Target);
      return OpenerStarts;
    });
  }
  void TearDown() override {
    SetShellOpenHook(nullptr);
    DeleteFile(Folder + "/Help Page.html");
    RemoveDir(Folder);
  }
  static std::intptr_t Open(const char* Verb, const std::string& File) {
    return reinterpret_cast<std::intptr_t>(ShellExecute(nullptr, Verb, File.c_str(), "", "", 1));
  }
  std::string Folder;
  std::vector<std::string> Opened;
  bool OpenerStarts = true;
};
}  // namespace

TEST_F(ShellExecuteTest, ExistingFilesFoldersAndAddressesReachTheOpener) {
  // The program builds paths with backslashes; the opener sees the native path.
  EXPECT_GT(Open("open", Folder + "\\Help Page.html"), 32);
  EXPECT_GT(Open(nullptr, Folder), 32);
  EXPECT_GT(Open("OPEN", "http://127.0.0.1:8080/Updates/Page.htm"), 32);
  EXPECT_EQ(Opened, (std::vector<std::string>{Folder + "/Help Page.html", Folder,
                                              "http://127.0.0.1:8080/Updates/Page.htm"}));
}

TEST_F(ShellExecuteTest, RefusalsNeverReachTheOpener) {
  EXPECT_EQ(Open("open", Folder + "/Missing.html"), SE_ERR_FNF);
  EXPECT_EQ(Open("open", ""), SE_ERR_FNF);
  EXPECT_EQ(Open("print", Folder + "/Help Page.html"), SE_ERR_NOASSOC);
  // A drive-like name is a path, not an address.
  EXPECT_EQ(Open("open", "C:\\Missing\\File.txt"), SE_ERR_FNF);
  EXPECT_TRUE(Opened.empty());
  OpenerStarts = false;
  EXPECT_EQ(Open("open", Folder), SE_ERR_NOASSOC);
}

// The desktop's own opener, found on the search path as xdg-open: its answer decides.
TEST_F(ShellExecuteTest, TheDesktopOpenersAnswerDecides) {
  SetShellOpenHook(nullptr);
  const std::string SavedPath = getenv("PATH") != nullptr ? getenv("PATH") : "";
  const std::string Opener = Folder + "/xdg-open";
  const struct {
    const char* Script;  // nullptr: no opener on the path
    bool Taken;
  } Cases[] = {
      {"#!/bin/sh\necho \"$1\" > \"${0%/*}/opened\"\nexit 0\n", true},
      // "No method available for opening": nothing on the desktop shows such a file.
      {"#!/bin/sh\nexit 3\n", false},
      {"#!/bin/sh\nkill -9 $$\n", false},
      {nullptr, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Script != nullptr ? C.Script : "no opener");
    DeleteFile(Opener);
    if (C.Script != nullptr) {
      std::ofstream(Opener) << C.Script;
      chmod(Opener.c_str(), 0755);
    }
    setenv("PATH", Folder.c_str(), 1);
    const std::intptr_t Answer = Open("open", Folder + "\\Help Page.html");
    setenv("PATH", SavedPath.c_str(), 1);
    if (C.Taken)
      EXPECT_GT(Answer, 32);
    else
      EXPECT_EQ(Answer, SE_ERR_NOASSOC);
  }
  std::ifstream Opened(Folder + "/opened");
  std::string Line;
  std::getline(Opened, Line);
  EXPECT_EQ(Line, Folder + "/Help Page.html");
  DeleteFile(Opener);
  DeleteFile(Folder + "/opened");
}
