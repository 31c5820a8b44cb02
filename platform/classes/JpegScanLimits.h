#pragma once
// The bound on a progressive JPEG's scans, and its refusal, shared by every JPEG decoder of the
// program (JpegScanBound.h applies it to the codec, JpegScanPlan.h ahead of it).
//
// A progressive file may send its picture again and again: a scan that codes every block as one
// end-of-band run costs a few bytes and a pass over every coefficient block of its component, so
// kilobytes make hundreds of passes and minutes of work for one picture. A pass costs about the
// same whatever band of coefficients the scan names (the blocks' memory is read either way), so
// the work is counted in blocks, summed over the scans. A file may ask for:
// - at most JpegMaxScans scans;
// - at most JpegMaxPassesPerBlock times its frame's blocks (in whole MCUs);
// - at most JpegMaxScanBlocks blocks in all, some five seconds of one core, so that with the
//   picture's output no file takes much more than ten, however large its frame.
//
// What encoders write: libjpeg's and jpegtran's progression 4.7 to 6 passes (4:4:4, 4:2:0, grey),
// ImageMagick's plane and line interlace the same (6 for CMYK), scripts that split the bands
// finer 22 to 26 passes in colour (60 to 64 scans), and a grey script of 64 scans (the DC, then
// each AC coefficient alone) 64. So the passes stay at 64, and the budget holds every script of
// up to 64 scans up to 128 megapixels (their passes times the frame's blocks), the plain
// progressions up to any size the codec's memory allows.
#include "platform/system/Types.h"

constexpr Integer JpegMaxScans = 256;
constexpr Int64 JpegMaxPassesPerBlock = 64;
constexpr Int64 JpegMaxScanBlocks = Int64{1} << 27;

// The message code of the refusal, past the codec's own list (its formatter gives its text as it
// gives its own) and past the JPEG filter's classic list, which reports it by the same number.
constexpr Integer JpegScanBoundCode = 1000;
extern const char* const JpegScanBoundText;

// Whether Scans scans of Blocks blocks in all go past the bound over a frame of FrameBlocks.
constexpr bool JpegScansPastBound(Int64 Scans, Int64 Blocks, Int64 FrameBlocks) {
  return Scans > JpegMaxScans || Blocks > FrameBlocks * JpegMaxPassesPerBlock || Blocks > JpegMaxScanBlocks;
}
