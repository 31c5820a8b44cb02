// Watches every skip a test program reports: under CI (MissingPartsFail) a skip not made through
// SKIP_FOR fails the test it happened in (or its suite, or the program's set-up), so a skip for a
// missing tool cannot pass a machine whose setup failed, even where the source check was not run.
// Elsewhere such a skip stays a skip. The test programs' main installs it (TestMain.cpp).
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/MissingParts.h"
#include "tests/support/SkipReasons.h"

class TSkipWatch : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { SkipForReasonNoted = false; }
  // On the thread that reports, as the result is reported: SKIP_FOR's note is that thread's.
  void OnTestPartResult(const ::testing::TestPartResult& Result) override {
    if (!Result.skipped() || std::exchange(SkipForReasonNoted, false)) return;
    const std::lock_guard<std::mutex> Lock(FLock);
    FUnlisted.push_back(
        {Result.file_name() ? Result.file_name() : "", Result.line_number(), Result.message()});
  }
  // Where a skip can be answered with a failure that counts: the test, its suite, the program.
  void OnTestEnd(const ::testing::TestInfo&) override { FailUnlistedSkips(); }
  void OnTestSuiteEnd(const ::testing::TestSuite&) override { FailUnlistedSkips(); }
  void OnEnvironmentsSetUpEnd(const ::testing::UnitTest&) override { FailUnlistedSkips(); }
  void OnEnvironmentsTearDownEnd(const ::testing::UnitTest&) override { FailUnlistedSkips(); }

 private:
  struct TSkip {
    std::string File;
    int Line;
    std::string Message;
  };

  void FailUnlistedSkips() {
    std::vector<TSkip> Skips;
    {
      const std::lock_guard<std::mutex> Lock(FLock);
      Skips.swap(FUnlisted);
    }
    if (!MissingPartsFail()) return;
    for (const TSkip& Skip : Skips)
      GTEST_MESSAGE_AT_(
          Skip.File.empty() ? nullptr : Skip.File.c_str(), Skip.Line,
          ("under CI a skip for no reason of SKIP_FOR's list fails the test: " + Skip.Message).c_str(),
          ::testing::TestPartResult::kNonFatalFailure);
  }

  std::mutex FLock;
  std::vector<TSkip> FUnlisted;
};
