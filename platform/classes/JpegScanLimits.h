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
// - a Huffman-coded progressive scan costs one pass of its blocks whatever band it names: the
//   blocks' memory is read either way, and every coefficient it decodes past that costs bits of
//   its data;
// - an arithmetic-coded scan decides each coefficient of its band from adaptive contexts that can
//   make those decisions cost next to no data, so it is charged the decisions it can take: a first
//   scan's coefficient an end-of-band and a zero decision, its sign, and for each magnitude class
//   the precision allows a class decision and a magnitude bit (a DC difference of +-1024, 22
//   decisions, costs about as little data as a zero); a refinement's coefficient three at most, a
//   DC refinement one. JpegDecisionsPerPass decisions cost a block pass, each block at least one
//   (measured: 3.7 ns a decision over DC differences of +-1024, 43 ns a block a Huffman pass).
// A file may ask for:
// - at most JpegMaxScans scans;
// - at most JpegMaxPassesPerBlock times its frame's blocks (in whole MCUs), arithmetic-coded
//   JpegMaxArithmeticPassesPerBlock times;
// - at most JpegMaxScanBlocks block passes in all, some five seconds of one core, so that with the
//   picture's output no file takes much more than ten, however large its frame;
// and its first scans' data must hold at least the bits their blocks cost (JpegFewestScanBits),
// each component's DC first scan coming before its AC scans.
// A load of several streams (tiles, strips, planes, fragments) has one such allowance, set from its
// picture's size, and every stream charges it.
//
// What encoders write: libjpeg's and jpegtran's progression 4.7 to 6 passes (4:4:4, 4:2:0, grey),
// ImageMagick's plane and line interlace the same (6 for CMYK), scripts that split the bands
// finer 22 to 26 passes in colour (60 to 64 scans), and a grey script of 64 scans (the DC, then
// each AC coefficient alone) 64. Arithmetic-coded, by the decisions they can take: a sequential
// scan 147, the grey script of 64 scans 148, libjpeg's progression 174 to 186 (a 6000 x 4000
// picture in 4:2:0, 101 million in all). So the passes stay at 64, and 256 arithmetic-coded; the
// budget holds every Huffman-coded script of up to 64 scans up to 128 megapixels (their passes
// times the frame's blocks), the plain progressions up to any size the codec's memory allows, and
// arithmetic-coded pictures up to 31 megapixels in 4:2:0, 19 sequential and 16 progressive in
// 4:4:4: past that, what their decisions can cost passes the five seconds.
#include "platform/system/Types.h"

constexpr Integer JpegMaxScans = 256;
constexpr Int64 JpegMaxPassesPerBlock = 64;
constexpr Int64 JpegMaxArithmeticPassesPerBlock = 256;
constexpr Int64 JpegMaxScanBlocks = Int64{1} << 27;
constexpr Int64 JpegDecisionsPerPass = 10;

// The message code of the refusal, past the codec's own list (its formatter gives its text as it
// gives its own) and past the JPEG filter's classic list, which reports it by the same number.
constexpr Integer JpegScanBoundCode = 1000;
extern const char* const JpegScanBoundText;
// The message code of a read refused because the coefficients its scans keep would hold more
// memory than a load may take.
constexpr Integer JpegMemoryBoundCode = 1003;

// The coefficients a scan codes and its successive approximation (a sequential scan: all of them,
// Ah = Al = 0).
struct TJpegScanBand {
  Integer Ss = 0, Se = 63, Ah = 0, Al = 0;
};

// The adaptive decisions an arithmetic-coded scan can take over one block of a frame of Precision
// bits. The magnitude classes are those the precision allows (an AC coefficient's value below
// 2^(P+2), a DC difference's 2^(P+3)), whatever Al says: a point transform that shrank the charge
// would let the file choose it. The decoder follows the data up to class 15; a file that goes past
// the precision's classes costs at most 1.5 times its charge.
constexpr Int64 JpegArithmeticDecisions(const TJpegScanBand& Band, Integer Precision) {
  // A header claiming fewer bits is charged as 8, the fewest the codec decodes.
  const Int64 Bits = Precision > 8 ? Precision : 8;
  const Int64 DcClasses = Bits + 3 < 15 ? Bits + 3 : 15;
  const Int64 AcClasses = Bits + 2 < 15 ? Bits + 2 : 15;
  const Int64 Dc = Band.Ss == 0 ? 1 : 0;
  const Int64 FirstAc = Band.Ss > 0 ? Band.Ss : 1;
  const Int64 Ac = Band.Se >= FirstAc ? Band.Se - FirstAc + 1 : 0;
  if (Band.Ah > 0) return Dc + 3 * Ac;
  return Dc * (2 * DcClasses + 2) + Ac * (2 * AcClasses + 3);
}

// The block passes a scan of Blocks blocks over Band costs, in a frame of Precision bits.
constexpr Int64 JpegScanWork(Int64 Blocks, const TJpegScanBand& Band, Integer Precision, bool Arithmetic,
                             bool Progressive) {
  if (!Arithmetic) return Progressive ? Blocks : 0;
  const Int64 Passes =
      (Blocks * JpegArithmeticDecisions(Band, Precision) + JpegDecisionsPerPass - 1) / JpegDecisionsPerPass;
  return Passes > Blocks ? Passes : Blocks;
}

// The fewest bits of entropy-coded data that a Huffman-coded progressive scan must hold before
// the decoder may keep the picture its header declares: a DC first scan codes the difference of
// every block in a code of at least a bit. Later scans may be missing (a file cut after its first
// scans is shown as far as it arrived) and an AC scan can code any number of blocks in a few
// end-of-band runs, so only the first DC scans are weighed; each component must have one before its
// AC scans (JpegFirstScanMissing). Arithmetic coding can spend less than a bit a decision and is
// bounded by its work alone.
constexpr Int64 JpegFewestScanBits(Int64 Blocks, const TJpegScanBand& Band, bool Arithmetic) {
  return !Arithmetic && Band.Ss == 0 && Band.Ah == 0 ? Blocks : 0;
}

// Whether a progressive scan over Band codes AC coefficients of a component whose DC first scan
// has not come (HasDc: it has): the standard asks for the DC first, and without it a few bytes of
// end-of-band runs would make the decoder hold the coefficients of any picture.
constexpr bool JpegFirstScanMissing(const TJpegScanBand& Band, bool HasDc) {
  return Band.Ss > 0 && !HasDc;
}

// The work a stream of its own may ask for over a frame (or a picture) of FrameBlocks blocks.
constexpr Int64 JpegWorkLimit(Int64 FrameBlocks, bool Arithmetic) {
  const Int64 PerBlock = Arithmetic ? JpegMaxArithmeticPassesPerBlock : JpegMaxPassesPerBlock;
  return FrameBlocks * PerBlock < JpegMaxScanBlocks ? FrameBlocks * PerBlock : JpegMaxScanBlocks;
}

// Whether Scans scans asking for Work block passes go past the bound, of which Allowed are left.
constexpr bool JpegScansPastBound(Int64 Scans, Int64 Work, Int64 Allowed) {
  return Scans > JpegMaxScans || Work > Allowed;
}
