#pragma once
// The work a JPEG file's scans ask for, read from its marker segments ahead of the decoding, so
// that a file past the scan bound (JpegScanLimits.h), or past what its load's budget has left
// (JpegWorkBudget.h), is refused before any of its scans is decoded rather than after the passes
// the bound allows; and one whose first scans' data is too short to hold them, or whose AC scans
// come before a component's first scan, before the codec holds the coefficients of the picture its
// header declares.
#include <array>

#include "platform/system/Types.h"

class TStream;

// A frame's size and the sampling of its components, as its header gives them.
struct TJpegFrameShape {
  static constexpr Integer MaxComponents = 10;  // as many as the codec takes
  Int64 Width = 0, Height = 0;
  Integer Components = 0;
  Integer Precision = 8;
  std::array<Integer, MaxComponents> Ids{}, H{}, V{};

  // The component of an identifier, or -1.
  Integer IndexOf(Integer Id) const;
  // The blocks a scan of the component alone decodes.
  Int64 ComponentBlocks(Integer Index) const;
  // The frame's blocks in whole MCUs, as an interleaved scan of every component decodes them
  // (padding blocks too): no scan decodes more.
  Int64 FrameBlocks() const;
  // The blocks a scan of Count components (frame indices) decodes: a component's own blocks
  // alone, or whole MCUs when it interleaves several.
  Int64 ScanBlocks(const Integer* Indices, Integer Count) const;
};

struct TJpegScanPlan {
  bool Read = false;  // a frame and the scans after it were read
  Int64 FrameBlocks = 0;
  Int64 Scans = 0;
  Int64 Work = 0;     // block passes of every scan read, summed (JpegScanWork)
  Int64 Allowed = 0;  // the work the frame may ask for when it was read
  // Of entropy-coded data, in which the first scans read can be coded (JpegFewestScanBits)...
  Int64 FewestBits = 0;
  // ...and what those scans hold: from their headers up to the markers that end their data.
  Int64 DataBytes = 0;
  // A scan codes AC coefficients of a component before its DC first scan (JpegFirstScanMissing).
  bool FirstScanMissing = false;
  bool PastBound() const;
  // Whether the data of the first scans read cannot hold them: the file ends before its picture.
  bool DataTooShort() const;
};

// The scans of the JPEG data at the stream position, up to its end-of-image marker or the
// end of the stream; the walk stops at the first scan past the bound, and at anything the
// codec would refuse (what was counted then stands). The position is restored.
TJpegScanPlan JpegReadScanPlan(TStream* Stream);
