/*
 * Turns libjpeg's pass and row counts into a percentage for a listener and ends the codec's work
 * on request. Once installed, the monitor runs inside the codec's calls: it asks Stopped first,
 * then reports if a report is due. The two report functions run after the codec, from the same
 * record, and ignore the listener's answer.
 */
#include "platform/classes/JpegProgress.h"

#include <algorithm>
#include <cstdlib>

#include "platform/classes/JpegScanLimits.h"
#include "platform/system/Clock.h"

const char* const JpegStoppedText = "JPEG work stopped";

namespace {

// In code order from JpegScanBoundCode.
const char* const AddOnMessages[] = {JpegScanBoundText, JpegStoppedText};
static_assert(JpegStoppedCode == JpegScanBoundCode + 1);

[[noreturn]] void Stop(j_common_ptr Common) {
  Common->err->msg_code = JpegStoppedCode;
  (*Common->err->error_exit)(Common);
  std::abort();  // the error exit does not come back
}

void MonitorProgress(j_common_ptr Common) {
  // The cast holds only while Pub is the first member of TJpegProgress.
  auto* Progress = reinterpret_cast<TJpegProgress*>(Common->progress);
  if (Progress->Stopped && Progress->Stopped()) Stop(Common);
  // The share can't go back, even if the codec raises total_passes midway.
  const Integer Percent = std::max(JpegPercentDone(Progress->Pub, Progress->FromPass), Progress->LastPercent);
  const UInt64 Now = GetTickCount64();
  if (Percent == Progress->LastPercent && Now - Progress->LastReportMs < JpegProgressIntervalMs) return;
  Progress->LastPercent = Percent;
  Progress->LastReportMs = Now;
  bool GoOn = false;
  try {
    GoOn = Progress->Listener(Percent);
  } catch (...) {
    Progress->Raised = std::current_exception();
  }
  // GoOn is still false after an exception, so both cases leave here, once the handler has ended.
  if (!GoOn) Stop(Common);
}

}  // namespace

Integer JpegPercentDone(const jpeg_progress_mgr& Progress, Integer FromPass) {
  const Integer Passes = Progress.total_passes - FromPass;
  if (Passes <= 0) return 0;
  const double InPass =
      Progress.pass_limit > 0
          ? std::clamp(static_cast<double>(Progress.pass_counter) / Progress.pass_limit, 0.0, 1.0)
          : 0.0;
  // With FromPass 1, 3 passes in all, 2 completed and row 50 of 100: (1 + 0.5) / 2 gives 75.
  const double Done = (std::max(Progress.completed_passes - FromPass, 0) + InPass) / Passes;
  return std::clamp(static_cast<Integer>(Done * 100), 0, 100);
}

void JpegInstallProgress(j_common_ptr Info, TJpegProgress& Progress) {
  Progress.Pub = jpeg_progress_mgr{};
  Progress.Pub.progress_monitor = MonitorProgress;
  Progress.LastPercent = -1;
  Progress.LastReportMs = GetTickCount64();
  Progress.Raised = nullptr;
  Info->progress = &Progress.Pub;
  JpegInstallAddOnMessages(Info);
}

void JpegReportDone(TJpegProgress& Progress) {
  if (!Progress.Listener || Progress.LastPercent >= 100) return;
  Progress.LastPercent = 100;
  Progress.Listener(100);
}

void JpegReportStill(TJpegProgress& Progress) {
  const UInt64 Now = GetTickCount64();
  if (!Progress.Listener || Now - Progress.LastReportMs < JpegProgressIntervalMs) return;
  Progress.LastReportMs = Now;
  // LastPercent is -1 before the first report; the listener hears 0 then.
  Progress.Listener(std::max(Progress.LastPercent, 0));
}

void JpegInstallAddOnMessages(j_common_ptr Info) {
  Info->err->addon_message_table = AddOnMessages;
  // libjpeg indexes the table by code minus this first one: 1001 gives entry 1.
  Info->err->first_addon_message = JpegScanBoundCode;
  Info->err->last_addon_message = JpegStoppedCode;
}
