// A test skips for a reason of SKIP_FOR's list only: under CI any other skip fails the test when
// it happens, in a test program (the watch its main installs) as in a script test (its runner).
// Elsewhere such a skip stays a skip.
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "TempFolder.h"
#include "tests/support/SkipReasons.h"

// A namespace of its own: the folder's tests are compiled in batches.
namespace skip_reasons {
namespace {

// Run only by the tests below, each in a process of its own: disabled, no other run meets them.
TEST(DISABLED_SkipChild, ForNoReasonOfTheList) {
  GTEST_SKIP() << "convert missing";
}
TEST(DISABLED_SkipChild, ForAReasonOfTheList) {
  SKIP_FOR(TSkipReason::Display) << "no X server here";
}
class DISABLED_SkipChildSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { GTEST_SKIP() << "convert missing"; }
};
TEST_F(DISABLED_SkipChildSuite, Runs) {}

struct TRun {
  int Code = -1;
  std::string Output;
};

// Command's exit code and output, under CI=Ci (unset where null).
TRun RunUnderCi(const char* Ci, const std::string& Command) {
  const std::string Environment = Ci ? std::string("env CI=") + Ci : "env -u CI";
  TRun Result;
  std::FILE* Pipe = ::popen((Environment + " " + Command + " 2>&1").c_str(), "r");
  if (!Pipe) return Result;
  char Buffer[256];
  while (std::fgets(Buffer, sizeof Buffer, Pipe)) Result.Output += Buffer;
  const int Status = ::pclose(Pipe);
  if (WIFEXITED(Status)) Result.Code = WEXITSTATUS(Status);
  return Result;
}

std::string ThisProgram() {
  char Path[PATH_MAX];
  const ssize_t Length = ::readlink("/proc/self/exe", Path, sizeof Path);
  return Length > 0 ? std::string(Path, static_cast<std::size_t>(Length)) : std::string();
}

bool Says(const TRun& Run, const std::string& Text) {
  return Run.Output.find(Text) != std::string::npos;
}

TEST(SkipReasons, ATestProgramFailsASkipForNoReasonOfTheListUnderCiAlone) {
  const std::string Program = ThisProgram();
  ASSERT_FALSE(Program.empty());
  const struct {
    const char* Filter;
    const char* Ci;
    int Code;
    const char* Verdict;
  } Cases[] = {
      {"DISABLED_SkipChild.ForNoReasonOfTheList", "true", 1, "[  FAILED  ]"},
      {"DISABLED_SkipChild.ForNoReasonOfTheList", "1", 1, "[  FAILED  ]"},
      // A skip in a suite's set-up fails its test.
      {"DISABLED_SkipChildSuite.Runs", "true", 1, "[  FAILED  ]"},
      {"DISABLED_SkipChild.ForNoReasonOfTheList", nullptr, 0, "[  SKIPPED ]"},
      {"DISABLED_SkipChild.ForNoReasonOfTheList", "false", 0, "[  SKIPPED ]"},
      {"DISABLED_SkipChild.ForAReasonOfTheList", "true", 0, "[  SKIPPED ]"},
      {"DISABLED_SkipChild.ForAReasonOfTheList", nullptr, 0, "[  SKIPPED ]"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Filter) + (Case.Ci ? std::string(", CI=") + Case.Ci : ", CI unset"));
    const TRun Child = RunUnderCi(
        Case.Ci, "'" + Program + "' --gtest_also_run_disabled_tests --gtest_filter=" + Case.Filter);
    EXPECT_EQ(Child.Code, Case.Code) << Child.Output;
    EXPECT_TRUE(Says(Child, std::string(Case.Verdict) + " " + Case.Filter)) << Child.Output;
    EXPECT_EQ(Says(Child, "under CI a skip for no reason of SKIP_FOR's list fails the test"), Case.Code == 1)
        << Child.Output;
  }
  // The reason is named with the skip.
  EXPECT_TRUE(Says(RunUnderCi("true", "'" + Program +
                                          "' --gtest_also_run_disabled_tests "
                                          "--gtest_filter=DISABLED_SkipChild.ForAReasonOfTheList"),
                   "skipped (display)\nno X server here"));
}

TEST(SkipReasons, AScriptTestFailsASkipForNoReasonOfTheListUnderCiAlone) {
  const std::string Support = std::string(TILVAROK_TEST_DATA) + "/../support";
  TTempFolder Folder;
  const std::string Script = Folder / "a-test.sh";
  const struct {
    const char* Body;
    const char* Ci;
    int Code;
    const char* Output;
  } Cases[] = {
      {"exit 77", "true", 1, "skipped for no reason of skip_for's list"},
      {"exit 77", "1", 1, "skipped for no reason of skip_for's list"},
      {"SKIP=77; exit $SKIP", "true", 1, "skipped for no reason of skip_for's list"},
      {"exit 77", nullptr, 77, ""},
      {"exit 77", "false", 77, ""},
      {"skip_for display 'no X server'", "true", 77, "skipped (display): no X server"},
      {"skip_for hardware 'no DVD drive'", "true", 77, "skipped (hardware): no DVD drive"},
      {"skip_for root 'not root'", nullptr, 77, "skipped (root): not root"},
      {"skip_for tools 'convert missing'", nullptr, 1, "\"tools\" is no reason to skip"},
      {"skip_for tools 'convert missing'", "true", 1, "\"tools\" is no reason to skip"},
      {"exit 0", "true", 0, ""},
      {"exit 3", "true", 3, ""},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Body) + (Case.Ci ? std::string(", CI=") + Case.Ci : ", CI unset"));
    std::ofstream(Script) << "#!/bin/sh\n. '" << Support << "/skip-reasons.sh'\n" << Case.Body << "\n";
    ASSERT_EQ(::chmod(Script.c_str(), 0755), 0);
    const TRun Test = RunUnderCi(Case.Ci, "'" + Support + "/run-script-test.sh' '" + Script + "'");
    EXPECT_EQ(Test.Code, Case.Code) << Test.Output;
    EXPECT_TRUE(Says(Test, Case.Output)) << Test.Output;
  }
}

}  // namespace
}  // namespace skip_reasons
