#pragma once
// The scan bound (JpegScanLimits.h) on a decompression of the codec, whoever drives it.
//
// A scan plan read ahead of the decompression (JpegScanPlan.h) refuses a file past the bound
// before the codec allocates its coefficients or decodes a scan. The codec also reports each row
// of data it absorbs to a progress monitor: the monitor installed here counts the scans it meets
// and the blocks each covers, and ends the decompression through the codec's error exit (with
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
  Int64 FrameBlocks = -1;             // worked out from the frame on the first report
  Int64 BlocksCharged = 0;            // blocks of every scan begun so far
  jpeg_progress_mgr* Next = nullptr;  // the monitor installed before the bound, or none
};

// Installs Bound as the decompressor's progress monitor (and the refusal's message on its error
// manager); Bound must outlive the decompression. Call after the header is read, before the
// decompression starts, from a step that catches the codec's error exit: a Plan past the bound
// leaves through it at once.
void JpegInstallScanBound(j_decompress_ptr Info, TJpegScanBound& Bound, const TJpegScanPlan& Plan);
