#pragma once
// The scan bound (JpegScanLimits.h) on a decompression of the codec, whoever drives it.
//
// A scan plan read ahead of the decompression (JpegScanPlan.h) refuses a file past the bound
// before the codec allocates its coefficients or decodes a scan. The codec also reports each row
// of data it absorbs to a progress monitor: the monitor installed here counts the scans it meets
// and the work each asks for, and ends the decompression through the codec's error exit (with
// JpegScanBoundCode) before a scan past the bound is decoded, for data that could not be walked
// ahead (a caller's own source). A monitor installed before the bound (JpegProgress.h) hears
// every report after the bound's check.
#include <cstddef>
#include <cstdio>

#include "platform/classes/JpegScanLimits.h"
#include "platform/classes/JpegScanPlan.h"
#include "platform/system/WinTypes.h"

// After the platform headers (WinTypes.h above all): libjpeg defines TRUE and FALSE.
#include <jpeglib.h>

struct TJpegScanBound {
  jpeg_progress_mgr Pub;
  Integer LastScan = 0;               // the input scan last charged
  Int64 Planned = 0;                  // work read ahead and charged before the decompression
  Int64 Seen = 0;                     // work of every scan begun so far
  Int64 Allowed = -1;                 // the work the stream may ask for; worked out on the first report
  jpeg_progress_mgr* Next = nullptr;  // the monitor installed before the bound, or none
};

// Installs Bound as the decompressor's progress monitor (and the refusal's message on its error
// manager), and charges the Plan's work to the load's budget (JpegWorkBudget.h); Bound must
// outlive the decompression. Work the monitor meets beyond the plan is charged as it comes. Call after the
// header is read, before the decompression starts, from a step that catches the codec's error exit: a Plan
// past the bound leaves through it at once, one whose AC scans come before a component's first scan
// as the codec leaves for a progression it refuses (JERR_BAD_PROGRESSION), and one whose data cannot
// hold its first scans as the codec leaves for data that ends early (JERR_INPUT_EOF).
void JpegInstallScanBound(j_decompress_ptr Info, TJpegScanBound& Bound, const TJpegScanPlan& Plan);
