#pragma once
// The bound every JPEG decompression of the program runs under, whoever drives the codec.
//
// A progressive file may send its picture again and again: a refinement scan that codes every
// block as one end-of-band run costs a few bytes and a pass over every coefficient block, so a
// hundred kilobytes make thousands of passes and minutes of work for one picture. The codec
// reports each row of data it absorbs to a progress monitor; the monitor installed here counts
// the scans and the blocks each of them covers, and ends the decompression through the codec's
// error exit (with JpegScanBoundMessage) before a scan past either bound is decoded:
// - more than JpegMaxScans scans, many times what encoders write (ten for a plain progressive
//   file, a few dozen for the finest scan scripts);
// - more than JpegMaxPassesPerBlock passes over the frame's blocks (in whole MCUs) on average.
//   No scan decodes more blocks than the frame holds, so a file of no more scans than that always
//   decodes; the work stays that of a few dozen plain decodes of the picture however the scans
//   are split between components.
#include <cstddef>
#include <cstdio>

#include "platform/system/Types.h"
#include "platform/system/WinTypes.h"

// After the platform headers (WinTypes.h above all): libjpeg defines TRUE and FALSE.
#include <jpeglib.h>

constexpr Integer JpegMaxScans = 256;
constexpr Int64 JpegMaxPassesPerBlock = 64;

// The codec message code of the refusal, an add-on message past the codec's own list: the
// codec's message formatter gives its text as it gives its own.
constexpr Integer JpegScanBoundMessage = 1000;
extern const char* const JpegScanBoundText;

struct TJpegScanBound {
  jpeg_progress_mgr Pub;
  Integer LastScan = 0;      // the input scan last charged
  Int64 BlocksAllowed = -1;  // worked out from the frame on the first report
  Int64 BlocksCharged = 0;   // blocks of every scan begun so far
};

// Installs Bound as the decompressor's progress monitor (and the refusal's message on its error
// manager); Bound must outlive the decompression. Call after the header is read, before the
// decompression starts.
void JpegInstallScanBound(j_decompress_ptr Info, TJpegScanBound& Bound);
