// The single-instance guard: a first copy takes the name and listens; a second one raises the
// first one's window and ends, or keeps running when told to; and two starts of the program
// itself, the second of which raises the first and ends; the main window's warning where the
// guard cannot take its name.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "AppTestSupport.h"
#include "app/mxOneInstance.h"
#include "platform/classes/Application.h"
#include "platform/classes/Forms.h"
#include "platform/system/ScopeExit.h"
#include "platform/system/Threads.h"
#include "platform/user/WinUser.h"
#include "platform/user/WindowMessages.h"
#include "platform/user/WindowPos.h"
#include "platform/user/Windows.h"
#include "tests/support/AnotherUser.h"
#include "tests/support/ProcessTempFolder.h"
#include "tests/support/SkipReasons.h"
#include "tests/support/WaitUntil.h"

extern char** environ;

namespace {
// A form that carries a guard, read with the form as the main window's is.
class TGuardedForm : public TForm {
 public:
  explicit TGuardedForm(TComponent* AOwner) : TForm(AOwner) {
    BeginFormLoad();
    SetBounds(100, 100, 300, 200);
    Guard = new TmxOneInstance(this);
    Guard->SetTerminate(NextTerminate);
    Guard->SetSwitchToPrevious(NextSwitch);
    Guard->OnInstanceExists = TNotifyEvent(this, &TGuardedForm::Exists);
    EndFormLoad();
  }
  void Exists(TObject*) { ++ExistsEvents; }
  TmxOneInstance* Guard = nullptr;
  Integer ExistsEvents = 0;
  // The settings the next form's guard is read with.
  static inline bool NextTerminate = true;
  static inline bool NextSwitch = true;
};

class SingleInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    SavedTitle = Application->GetTitle();
    Application->SetTitle("guard-test-" + std::to_string(::getpid()) + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TGuardedForm::NextTerminate = TGuardedForm::NextSwitch = true;
  }
  void TearDown() override {
    delete Second;
    delete First;
    RunUntilIdle();
    Application->ResetTerminated();
    Application->SetTitle(SavedTitle);
  }
  // The first copy: the application's main window, shown and minimised.
  void StartFirst() {
    Application->CreateForm(First);
    ASSERT_EQ(Application->GetMainForm(), First);
    First->Show();
    RunUntilIdle();
    ShowWindow(First->GetHandle(), SW_MINIMIZE);
    RunUntilIdle();
    ASSERT_TRUE(IsIconic(First->GetHandle()));
  }
  // Whether the message loop was told to end; the answer is taken back.
  static bool QuitPosted() {
    Application->ProcessMessages();
    const bool Ended = Application->GetTerminated();
    Application->ResetTerminated();
    return Ended;
  }
  // Runs queued calls and messages until the first copy's window is restored.
  void WaitForRestore() {
    WaitUntil([&] { return !IsIconic(First->GetHandle()); }, ServeRequests);
  }
  // What the first copy does while it waits: the listener's calls and the windows' messages.
  static void ServeRequests() {
    CheckSynchronize(50);
    RunUntilIdle();
  }
  std::string SavedTitle;
  TGuardedForm* First = nullptr;
  TGuardedForm* Second = nullptr;
};
}  // namespace

TEST_F(SingleInstance, FirstCopyRunsQuietly) {
  StartFirst();
  EXPECT_EQ(First->ExistsEvents, 0);
  EXPECT_FALSE(First->Guard->GetOtherInstance());
  EXPECT_TRUE(First->Guard->GetHandleOwned());
  EXPECT_FALSE(Application->GetTerminated());
  // The stored version text has no effect.
  First->Guard->SetVersion("9.9");
  EXPECT_EQ(First->Guard->GetVersion(), "1.21");
}

TEST_F(SingleInstance, SecondCopyRestoresTheFirstAndEnds) {
  StartFirst();
  Second = new TGuardedForm(nullptr);
  EXPECT_EQ(Second->ExistsEvents, 1);
  EXPECT_TRUE(QuitPosted());
  WaitForRestore();
  EXPECT_FALSE(IsIconic(First->GetHandle()));
}

TEST_F(SingleInstance, SecondCopyWithoutSwitchTouchesNoWindow) {
  StartFirst();
  TGuardedForm::NextSwitch = false;
  Second = new TGuardedForm(nullptr);
  EXPECT_TRUE(QuitPosted());
  for (Integer I = 0; I < 5; ++I) CheckSynchronize(20);
  RunUntilIdle();
  EXPECT_TRUE(IsIconic(First->GetHandle()));
}

TEST_F(SingleInstance, SecondCopyWithoutTerminateKeepsRunning) {
  StartFirst();
  TGuardedForm::NextTerminate = false;
  Second = new TGuardedForm(nullptr);
  EXPECT_EQ(Second->ExistsEvents, 1);
  EXPECT_FALSE(QuitPosted());
  // Once the first copy ends, the name is free for the next start.
  delete Second;
  Second = nullptr;
  delete First;
  First = nullptr;
  RunUntilIdle();
  Second = new TGuardedForm(nullptr);
  EXPECT_EQ(Second->ExistsEvents, 0);
}

// Without a runtime folder, another user's files under the names the guard used in the shared
// temporary folder are not taken for another copy; a folder of theirs under the name of the
// user's own is told of, and the copy runs unguarded rather than ending without a word.
TEST_F(SingleInstance, FilesOfAnotherUserNeitherEndTheCopyNorPassForAnother) {
  if (!AnotherUserAvailable()) SKIP_FOR(TSkipReason::Root) << "only root can make files of another user";
  const char* Runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::optional<std::string> SavedRuntime =
      Runtime ? std::optional<std::string>(Runtime) : std::nullopt;
  const std::string SavedTemp = std::getenv("TEMP") ? std::getenv("TEMP") : "";
  unsetenv("XDG_RUNTIME_DIR");
  for (const bool TheirOwnFolder : {false, true}) {
    SCOPED_TRACE(TheirOwnFolder ? "a folder of theirs too" : "files only");
    const std::string Shared = ProcessTempPath(TheirOwnFolder ? "b" : "a");
    std::filesystem::create_directories(Shared);
    std::filesystem::permissions(Shared, std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    setenv("TEMP", Shared.c_str(), 1);
    const std::string Uid = std::to_string(geteuid());
    ASSERT_TRUE(Plant(Shared + ("/tilvarok-mutex-" + Uid + ".guard"), TPlanted::Link));
    ASSERT_TRUE(Plant(Shared + ("/tilvarok-mutex-" + Uid + "-" + Application->GetTitle() + ".lock"),
                      TPlanted::File0600));
    ASSERT_TRUE(Plant(Shared + ("/tilvarok-instance-" + Uid + "-" + Application->GetTitle() + ".sock"),
                      TPlanted::File0666));
    const std::string Own = Shared + "/Tilvarok-" + Uid;
    if (TheirOwnFolder) {
      ASSERT_TRUE(Plant(Own, TPlanted::Folder));
    }
    Second = new TGuardedForm(nullptr);
    EXPECT_EQ(Second->ExistsEvents, 0);
    EXPECT_FALSE(Second->Guard->GetOtherInstance());
    EXPECT_FALSE(QuitPosted());
    if (TheirOwnFolder)
      EXPECT_NE(Second->Guard->GetLockProblem().find(Own), std::string::npos)
          << Second->Guard->GetLockProblem();
    else
      EXPECT_EQ(Second->Guard->GetLockProblem(), "");
    delete Second;
    Second = nullptr;
  }
  if (SavedRuntime) setenv("XDG_RUNTIME_DIR", SavedRuntime->c_str(), 1);
  if (SavedTemp.empty())
    unsetenv("TEMP");
  else
    setenv("TEMP", SavedTemp.c_str(), 1);
}

// The program started a second time finds this test as its first copy (the same name, the
// program's title), asks it to come forward and ends.
TEST_F(SingleInstance, SecondStartOfTheProgramRaisesTheFirstAndEnds) {
  const std::filesystem::path Program =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / "tilvarok";
  ASSERT_TRUE(std::filesystem::exists(Program)) << "the program is not built: " << Program;
  Application->SetTitle("Tilvarok");
  StartFirst();
  std::string Display = "TILVAROK_DISPLAY=headless";
  std::vector<std::string> Environment{Display};
  // The tests' own locales stay out: glibc keeps a block for LOCPATH that the leak check would report
  // at the program's end.
  for (char** E = environ; *E != nullptr; ++E)
    if (std::string(*E).rfind("TILVAROK_DISPLAY=", 0) != 0 && std::string(*E).rfind("LOCPATH=", 0) != 0)
      Environment.push_back(*E);
  std::vector<char*> Env;
  for (std::string& S : Environment) Env.push_back(S.data());
  Env.push_back(nullptr);
  std::string Path = Program.string();
  char* Arguments[] = {Path.data(), nullptr};
  pid_t Child = 0;
  ASSERT_EQ(posix_spawn(&Child, Path.c_str(), nullptr, nullptr, Arguments, Env.data()), 0);
  // Serve the request while the second copy runs; it ends on its own.
  int Status = 0;
  pid_t Ended = 0;
  WaitUntil([&] { return (Ended = waitpid(Child, &Status, WNOHANG)) != 0; }, ServeRequests);
  if (Ended == 0) {
    kill(Child, SIGKILL);
    waitpid(Child, &Status, 0);
    FAIL() << "the second start did not end";
  }
  EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;
  WaitForRestore();
  EXPECT_FALSE(IsIconic(First->GetHandle()));
}

// Where the guard cannot take its name (here: a runtime folder that is not there), the main
// window says so whole, with the reason, in a box of its own once it is up: not in the status
// bar's first field, which cut it and whose next text replaced it.
TEST(SingleInstanceWarning, TheMainWindowSaysWhyItMayRunTwice) {
  const char* Runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::optional<std::string> SavedRuntime =
      Runtime ? std::optional<std::string>(Runtime) : std::nullopt;
  const std::string Missing = ProcessTempPath("no-runtime-folder");
  setenv("XDG_RUNTIME_DIR", Missing.c_str(), 1);
  const auto Restore = ScopeExit([&] {
    if (SavedRuntime)
      setenv("XDG_RUNTIME_DIR", SavedRuntime->c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
  });
  TDialogAnswers Answers;
  auto Form = std::make_unique<TForm1>(nullptr);
  EXPECT_EQ(Answers.Messages, std::vector<std::string>{}) << "shown before the window was up";
  RunUntilIdle();
  ASSERT_EQ(Answers.Messages.size(), 1u);
  const std::string& Said = Answers.Messages[0];
  const std::string Start =
      "Whether the program already runs cannot be checked, so it may run twice. The lock file \"" + Missing;
  EXPECT_EQ(Said.rfind(Start + "/", 0), 0u) << Said;
  EXPECT_EQ(Said, Form->mxOneInstance1->GetLockProblem());
  // Said once.
  RunUntilIdle();
  EXPECT_EQ(Answers.Messages.size(), 1u);
  Form.reset();
  RunUntilIdle();
}
