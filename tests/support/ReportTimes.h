// When a piece of work told its progress, in the thread's processor time: the longest stretch
// without a report (from the start, between reports, to the end) as a share of the whole. A share
// that stays small for a large picture is what "told at least once a second" means on a machine
// of any speed.
#pragma once

#include <algorithm>
#include <vector>

#include "tests/support/ThreadSeconds.h"

struct TReportTimes {
  double Start = ThreadSeconds();
  double End = 0;
  std::vector<double> Reports;

  void Report() { Reports.push_back(ThreadSeconds()); }
  void Finish() { End = ThreadSeconds(); }
  double Whole() const { return End - Start; }
  double LongestGapShare() const {
    double Last = Start, Longest = 0;
    for (const double At : Reports) {
      Longest = std::max(Longest, At - Last);
      Last = At;
    }
    Longest = std::max(Longest, End - Last);
    return Whole() > 0 ? Longest / Whole() : 0;
  }
};

// Runs Measure, which returns what a listener heard (its TReportTimes in Times), again while its
// longest stretch is not below Share, at most Tries times, and keeps the steadiest run: a one-off
// stall of a busy machine (memory first touched, another process's cache) is no stretch the code
// leaves without a report, where a phase without reports shows in every run.
template <class FMeasure>
auto Steadiest(FMeasure Measure, double Share, int Tries = 3) {
  auto Best = Measure();
  for (int Try = 1; Try < Tries && Best.Times.LongestGapShare() >= Share; ++Try) {
    auto Next = Measure();
    if (Next.Times.LongestGapShare() < Best.Times.LongestGapShare()) Best = std::move(Next);
  }
  return Best;
}
