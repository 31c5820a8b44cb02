// A test whose tool scripts/setup installs is missing fails under CI, naming the tool and its
// package, and skips elsewhere; either way it goes no further.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>

#include "TempFolder.h"
#include "tests/support/MissingParts.h"

// A namespace of its own: the folder's tests are compiled in batches.
namespace missing_parts {
namespace {

// A variable set (or unset) for the scope, then put back.
class TScopedVariable {
 public:
  TScopedVariable(const char* Name, const char* Value) : FName(Name) {
    if (const char* Old = ::getenv(Name)) FOld = Old;
    Value ? ::setenv(Name, Value, 1) : ::unsetenv(Name);
  }
  ~TScopedVariable() { FOld ? ::setenv(FName, FOld->c_str(), 1) : ::unsetenv(FName); }
  TScopedVariable(const TScopedVariable&) = delete;
  TScopedVariable& operator=(const TScopedVariable&) = delete;

 private:
  const char* FName;
  std::optional<std::string> FOld;
};

// What a body reported to GoogleTest, and whether it ran to its end.
struct TOutcome {
  ::testing::TestPartResultArray Results;
  bool RanToTheEnd = false;
};

template <class TBody>
void Reported(TOutcome& Outcome, TBody Body) {
  const ::testing::ScopedFakeTestPartResultReporter Reporter(
      ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &Outcome.Results);
  Body(Outcome.RanToTheEnd);
}

void NeedsTheJpegTools(bool& RanToTheEnd) {
  REQUIRE_TOOLS("opj_compress", "cjpeg", "djpeg");
  RanToTheEnd = true;
}

// A PATH of one folder that holds opj_compress alone.
class MissingParts : public ::testing::Test {
 protected:
  MissingParts() {
    const std::string Tool = Folder / "opj_compress";
    std::ofstream(Tool) << "#!/bin/sh\n";
    ::chmod(Tool.c_str(), 0755);
  }
  TTempFolder Folder;
  TScopedVariable Path{"PATH", Folder.Path().c_str()};
};

TEST_F(MissingParts, FailUnderCiAndSkipElsewhereNamingEachToolAndItsPackage) {
  const struct {
    const char* Ci;
    ::testing::TestPartResult::Type Verdict;
  } Cases[] = {
      {"true", ::testing::TestPartResult::kFatalFailure}, {"1", ::testing::TestPartResult::kFatalFailure},
      {nullptr, ::testing::TestPartResult::kSkip},        {"", ::testing::TestPartResult::kSkip},
      {"false", ::testing::TestPartResult::kSkip},        {"0", ::testing::TestPartResult::kSkip},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Ci ? std::string("CI=") + Case.Ci : "CI unset");
    const TScopedVariable Ci("CI", Case.Ci);
    TOutcome Outcome;
    Reported(Outcome, NeedsTheJpegTools);
    EXPECT_FALSE(Outcome.RanToTheEnd);
    ASSERT_EQ(Outcome.Results.size(), 1);
    const ::testing::TestPartResult& Result = Outcome.Results.GetTestPartResult(0);
    EXPECT_EQ(Result.type(), Case.Verdict);
    EXPECT_NE(std::string(Result.message())
                  .find("missing: cjpeg (Debian package libjpeg-turbo-progs), djpeg (Debian package "
                        "libjpeg-turbo-progs), which scripts/setup installs"),
              std::string::npos)
        << Result.message();
  }
}

TEST_F(MissingParts, ATestWhoseToolsAreThereRunsOn) {
  const TScopedVariable Ci("CI", "true");
  TOutcome Outcome;
  Reported(Outcome, [](bool& RanToTheEnd) {
    REQUIRE_TOOLS("opj_compress");
    RanToTheEnd = true;
  });
  EXPECT_TRUE(Outcome.RanToTheEnd);
  EXPECT_EQ(Outcome.Results.size(), 0);
}

// A check made only where its tool is there: the rest of the test runs either way, and under CI
// the missing tool fails it.
TEST_F(MissingParts, AChecksMissingToolFailsTheTestUnderCiAlone) {
  for (const char* Ci : {"true", "false"}) {
    SCOPED_TRACE(Ci);
    const TScopedVariable Variable("CI", Ci);
    TOutcome Outcome;
    Reported(Outcome, [](bool& RanToTheEnd) {
      EXPECT_TRUE(ToolsPresentOrCiFails({"opj_compress"}));
      EXPECT_FALSE(ToolsPresentOrCiFails({"tiffinfo"}));
      RanToTheEnd = true;
    });
    EXPECT_TRUE(Outcome.RanToTheEnd);
    if (std::string(Ci) == "true") {
      ASSERT_EQ(Outcome.Results.size(), 1);
      EXPECT_EQ(Outcome.Results.GetTestPartResult(0).type(), ::testing::TestPartResult::kNonFatalFailure);
      EXPECT_NE(std::string(Outcome.Results.GetTestPartResult(0).message())
                    .find("tiffinfo (Debian package libtiff-tools)"),
                std::string::npos);
    } else {
      EXPECT_EQ(Outcome.Results.size(), 0);
    }
  }
}

// The script tests' helper does the same with exit codes: 1 under CI, CTest's skip code 77
// elsewhere, after naming the first missing tool and its package.
TEST_F(MissingParts, ScriptTestsFailUnderCiAndSkipElsewhere) {
  const std::string Script = std::string(TILVAROK_TEST_DATA) + "/../support/missing-parts.sh";
  for (const auto& [Ci, Code, Word] :
       {std::tuple{"true", 1, "FAILED"}, {"1", 1, "FAILED"}, {"", 77, "skipped"}}) {
    SCOPED_TRACE(std::string("CI=") + Ci);
    const TScopedVariable Variable("CI", Ci);
    std::FILE* Pipe =
        ::popen((". '" + Script + "'; need_tools opj_compress xprop xwininfo; echo ran on").c_str(), "r");
    ASSERT_NE(Pipe, nullptr);
    std::string Output;
    char Buffer[256];
    while (std::fgets(Buffer, sizeof Buffer, Pipe)) Output += Buffer;
    const int Status = ::pclose(Pipe);
    ASSERT_TRUE(WIFEXITED(Status));
    EXPECT_EQ(WEXITSTATUS(Status), Code);
    EXPECT_EQ(Output.rfind(std::string(Word) +
                               ": missing: xprop (Debian package x11-utils), which scripts/setup installs",
                           0),
              0u)
        << Output;
    EXPECT_EQ(Output.find("ran on"), std::string::npos) << Output;
  }
}

}  // namespace
}  // namespace missing_parts
