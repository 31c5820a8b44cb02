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
#include "platform/system/Threads.h"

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

// The desktop's own opener, found on the search path as xdg-open: it takes the file at once,
// and its failure (nothing opens such a file) is reported on the main thread when it comes.
TEST_F(ShellExecuteTest, TheDesktopOpenersFailureIsReportedWhenItComes) {
  SetShellOpenHook(nullptr);
  std::vector<std::string> Failed;
  SetShellOpenFailedHandler([&](const std::string& Target) {
    EXPECT_TRUE(IsMainThread());
    Failed.push_back(Target);
  });
  const std::string SavedPath = getenv("PATH") != nullptr ? getenv("PATH") : "";
  const std::string Opener = Folder + "/xdg-open", Record = Folder + "/opened";
  const std::string Help = Folder + "/Help Page.html";
  // Each opener records what it was given (one write of the shell's echo), then ends its own way.
  const std::string Records = "#!/bin/sh\necho \"$1\" > \"${0%/*}/opened\"\n";
  const struct {
    const char* Ending;  // nullptr: no opener on the path
    bool Started;
    bool Fails;
  } Cases[] = {
      {"exit 0\n", true, false},
      // "No method available for opening", after a while.
      {"exit 3\n", true, true},
      {"kill -9 $$\n", true, true},
      {nullptr, false, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Ending != nullptr ? C.Ending : "no opener");
    DeleteFile(Opener);
    DeleteFile(Record);
    Failed.clear();
    if (C.Ending != nullptr) {
      std::ofstream(Opener) << Records << C.Ending;
      chmod(Opener.c_str(), 0755);
    }
    setenv("PATH", Folder.c_str(), 1);
    const std::intptr_t Answer = Open("open", Folder + "\\Help Page.html");
    setenv("PATH", SavedPath.c_str(), 1);
    if (!C.Started) {
      EXPECT_EQ(Answer, SE_ERR_NOASSOC);
      continue;
    }
    EXPECT_GT(Answer, 32);
    // The opener ran with the native path; a failure follows it through the main thread's queue.
    std::string Line;
    for (Integer I = 0; I < 100 && Line.empty(); ++I) {
      CheckSynchronize(50);
      std::getline(std::ifstream(Record), Line);
    }
    EXPECT_EQ(Line, Help);
    for (Integer I = 0; I < (C.Fails ? 100 : 4) && Failed.empty(); ++I) CheckSynchronize(50);
    EXPECT_EQ(Failed, C.Fails ? std::vector<std::string>{Help} : std::vector<std::string>{});
  }
  SetShellOpenFailedHandler(nullptr);
  DeleteFile(Opener);
  DeleteFile(Record);
}
