#pragma once
// The codec's progress, told to a listener, and a way for the listener to stop the work.
//
// The share done is the codec's own measure: its passes, each over its rows. A progressive
// decompression absorbs every scan in a first pass before the rows come out in a second; a
// progressive or optimised compression makes a pass per scan after the rows are in. The listener
// hears when the share moves and, for the slow phases where it barely moves, at least every
// JpegProgressIntervalMs; it answers whether the work goes on. A stop, or an exception the
// listener raised, ends the work through the codec's error exit with JpegStoppedCode; the
// exception is kept for the caller to raise again once the codec has unwound (it cannot pass
// through the codec's frames).
#include <cstddef>
#include <cstdio>
#include <exception>
#include <functional>

#include "platform/classes/JpegCodec.h"
#include "platform/system/Types.h"
#include "platform/system/WinTypes.h"

// After the platform headers (WinTypes.h above all): libjpeg defines TRUE and FALSE.
#include <jpeglib.h>

// A listener hears of slow work at least this often, in milliseconds.
constexpr UInt64 JpegProgressIntervalMs = 100;

// The message code of a stop asked for by the listener (next to the scan bound's, JpegScanLimits.h).
constexpr Integer JpegStoppedCode = 1001;
extern const char* const JpegStoppedText;

struct TJpegProgress {
  jpeg_progress_mgr Pub{};
  TJpegProgressListener Listener;
  // Asked at every step the codec counts, between the listener's reports (which wait for the
  // share to move or for time to pass): true stops the work there.
  std::function<bool()> Stopped;
  // The passes before this one went by before the monitor was installed: the share counts the rest.
  Integer FromPass = 0;
  Integer LastPercent = -1;
  UInt64 LastReportMs = 0;
  std::exception_ptr Raised;  // what the listener raised, to be raised again by the caller
};

// Installs Progress as the codec's progress monitor. Call after the codec's record is created
// (creating it clears the monitor) and before a scan bound, which passes the reports on to it.
void JpegInstallProgress(j_common_ptr Info, TJpegProgress& Progress);

// Tells the listener the work is done, when it has not heard 100 yet: the codec tells a pass's
// rows before each of them, never after the last. Called once the codec has ended, outside it.
void JpegReportDone(TJpegProgress& Progress);
// After the codec, for work around it that takes a while: the listener hears the last percent
// again once JpegProgressIntervalMs have gone by since it heard anything.
void JpegReportStill(TJpegProgress& Progress);

// The share of the work done from pass FromPass on, 0..100, by the counts the codec keeps.
Integer JpegPercentDone(const jpeg_progress_mgr& Progress, Integer FromPass = 0);

// Lets the codec's formatter give the texts of the codes past its own list (the scan bound's
// refusal, a stop).
void JpegInstallAddOnMessages(j_common_ptr Info);
