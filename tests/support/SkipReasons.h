// A test skips for one of four reasons only, through SKIP_FOR: the machine has no display, the
// build runs under a sanitizer, the test does not run as root, or the machine's hardware (its
// processor, a drive) is not what the test is about. A tool or font scripts/setup installs is no
// such reason: MISSING_PART and its kin handle those (MissingParts.h). Under CI any other skip
// fails its test when it happens (SkipWatch.h); tests/support/no-bare-skips.sh reads the sources
// for the same.
#pragma once

#include <gtest/gtest.h>

#include <string>

enum class TSkipReason { Display, Sanitizer, Root, Hardware };

inline const char* SkipReasonName(TSkipReason Reason) {
  switch (Reason) {
    case TSkipReason::Display:
      return "display";
    case TSkipReason::Sanitizer:
      return "sanitizer";
    case TSkipReason::Root:
      return "root";
    case TSkipReason::Hardware:
      return "hardware";
  }
  return "?";
}

// Set by SKIP_FOR just before its skip is reported on this thread, taken by the watch as it
// sees that skip.
inline thread_local bool SkipForReasonNoted = false;

// The first line of a skip's message, noting that the skip about to be reported has its reason.
inline std::string SkipForReasonNote(TSkipReason Reason) {
  SkipForReasonNoted = true;
  return std::string("skipped (") + SkipReasonName(Reason) + ")";
}

// In place of GTEST_SKIP: SKIP_FOR(TSkipReason::Sanitizer) << "why, in words"; ends the test (or
// its SetUp). One statement with no else, so that an if around it is unambiguous.
#define SKIP_FOR(Reason)                                                          \
  return GTEST_MESSAGE_AT_(__FILE__, __LINE__, SkipForReasonNote(Reason).c_str(), \
                           ::testing::TestPartResult::kSkip)
