#pragma once
// The bound on the decoding work of a JPEG's scans, and its refusal, shared by every JPEG decoder
// of the program (JpegScanBound.h applies it to the codec, JpegScanPlan.h ahead of it,
// JpegWorkBudget.h across the streams of one load).
//
// A progressive file may send its picture again and again: a scan that codes every block as one
// end-of-band run costs a few bytes and a pass over every coefficient block of its component, so
// kilobytes make hundreds of passes and minutes of work for one picture. The work is counted in
// block passes, summed over the scans:
// - a Huffman-coded sequential scan codes every block in bits of its own: its work is bounded by
//   the data, and it costs nothing here;
// - a Huffman-coded progressive scan costs one pass of its blocks whatever band it names: the blocks' memory
// is
//   read either way, and every coefficient it decodes past that costs bits of its data;
// - an arithmetic-coded scan decides each coefficient of its band (a refinement about 63 a block)
//   from adaptive contexts that can make those decisions cost next to no data, so each block
//   costs a pass for every four coefficients of the band, at least one (measured: a refinement of
//   the whole band 7 to 10 times a Huffman refinement pass over the same blocks, the first pass of
//   a band about as much; a band of one coefficient less than a Huffman pass).
// A file may ask for:
// - at most JpegMaxScans scans;
// - at most JpegMaxPassesPerBlock times its frame's blocks (in whole MCUs);
// - at most JpegMaxScanBlocks block passes in all, some five seconds of one core, so that with the
//   picture's output no file takes much more than ten, however large its frame.
// A load of several streams (tiles, strips, planes, fragments) has one such allowance, set from its
// picture's size, and every stream charges it.
//
// What encoders write: libjpeg's and jpegtran's progression 4.7 to 6 passes (4:4:4, 4:2:0, grey),
// ImageMagick's plane and line interlace the same (6 for CMYK), scripts that split the bands
// finer 22 to 26 passes in colour (60 to 64 scans), and a grey script of 64 scans (the DC, then
// each AC coefficient alone) 64; arithmetic-coded, libjpeg's progression 42 to 51 and the grey
// script of 64 scans 64. So the passes
// stay at 64, and the budget holds every script of up to 64 scans up to 128 megapixels (their
// passes times the frame's blocks), the plain progressions up to any size the codec's memory
// allows.
#include "platform/system/Types.h"

constexpr Integer JpegMaxScans = 256;
constexpr Int64 JpegMaxPassesPerBlock = 64;
constexpr Int64 JpegMaxScanBlocks = Int64{1} << 27;

// The message code of the refusal, past the codec's own list (its formatter gives its text as it
// gives its own) and past the JPEG filter's classic list, which reports it by the same number.
constexpr Integer JpegScanBoundCode = 1000;
extern const char* const JpegScanBoundText;

// The block passes a scan of Blocks blocks over coefficients Ss..Se costs.
constexpr Int64 JpegScanWork(Int64 Blocks, Integer Ss, Integer Se, bool Arithmetic, bool Progressive) {
  if (!Arithmetic) return Progressive ? Blocks : 0;
  const Int64 Band = Se >= Ss ? Se - Ss + 1 : 1;
  return Blocks * ((Band + 3) / 4);
}

// The work a stream of its own may ask for over a frame (or a picture) of FrameBlocks blocks.
constexpr Int64 JpegWorkLimit(Int64 FrameBlocks) {
  return FrameBlocks * JpegMaxPassesPerBlock < JpegMaxScanBlocks ? FrameBlocks * JpegMaxPassesPerBlock
                                                                 : JpegMaxScanBlocks;
}

// Whether Scans scans asking for Work block passes go past the bound, of which Allowed are left.
constexpr bool JpegScansPastBound(Int64 Scans, Int64 Work, Int64 Allowed) {
  return Scans > JpegMaxScans || Work > Allowed;
}
