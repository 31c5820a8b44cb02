// How a piece of work told its progress, judged in the work itself: the work done at each report
// (rows, bytes, tiles, records or bands, as the reports count them or as the test counts beside
// them), and the longest stretch of work without a report (from the start to the first report,
// between reports and from the last to the end) as a share of the whole. The same on a machine of
// any speed: "told at least once a second" is a small share for a large picture.
#pragma once

#include <algorithm>
#include <vector>

struct TReportWork {
  double Whole = 100;        // the work in all (percent by default)
  std::vector<double> Done;  // at each report

  void Report(double WorkDone) { Done.push_back(WorkDone); }
  // Work a report says past the whole (a component adding its own share after) counts as done.
  double LongestStretchShare() const {
    double Last = 0, Longest = 0;
    for (const double At : Done) {
      const double Here = std::clamp(At, 0.0, Whole);
      Longest = std::max(Longest, Here - Last);
      Last = std::max(Last, Here);
    }
    Longest = std::max(Longest, Whole - Last);
    return Whole > 0 ? Longest / Whole : 0;
  }
};
