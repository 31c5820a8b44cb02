#pragma once
// What OpenJPEG holds and steps through to decode a code stream, reckoned from the claims of its
// header before the decoder sees it. The decoder reserves coding tables for every tile when it
// reads the header and, for the tile it decodes, structures for every component, resolution,
// precinct and code-block, whether or not the data fills them: a file of a few bytes can claim
// gigabytes of them. The figures are OpenJPEG 2.5's, measured.
#include "platform/system/Types.h"

struct TJpeg2000Header;

// The tables the header read reserves: coding parameters of every tile and of a default, each
// with a part for every component.
Int64 Jpeg2000HeaderBytes(const TJpeg2000Header& H);

// The memory of a decode that asks for the first Decoded components (H.Components or more: all
// of them, with the channels a palette adds): the header's tables, the structures and packet
// marks of the largest tile for every component (asked for or not), the decoded samples, 32
// bits each, in the picture and in the tile being decoded, and the coded data with what the
// decoder keeps for each code-block that has some.
Int64 Jpeg2000DecodeBytes(const TJpeg2000Header& H, Integer Decoded);

// True when Bytes are within the resource limits and within the library's bound on the work of
// a load for the picture the header makes (16 times its bytes and a fixed budget).
bool Jpeg2000DecoderMayHold(const TJpeg2000Header& H, Int64 Bytes);
// The most a decode of the picture may hold by that bound: a decoder held apart (a confined child)
// may take as much as the decode here is let take.
Int64 Jpeg2000DecoderAllowance(const TJpeg2000Header& H);

// The address space of the packet marks the decoder reserves, zeroed and mostly left untouched:
// 16 bits for every layer (and one more) of every resolution of every component, at the largest
// number of precincts any resolution of any component of the largest tile has. One full-size
// component with 8 x 8 precincts beside 2,000 small ones reserves 3 GB, of which it writes a few
// megabytes (the packets' marks, which Jpeg2000DecodeBytes counts).
Int64 Jpeg2000PacketMarksReserved(const TJpeg2000Header& H);

// True when a decode may hold Bytes at once beside the picture it makes: the decoder's samples and
// structures and the copies a decode in a confined child makes. A whole decode of a one-tile
// picture of 10,000 x 10,000 held 1.2 GB of samples; its bands hold a twelfth of them.
bool Jpeg2000HeldWithinBound(Int64 Bytes);

// True when the code stream can hold the packets the decoder steps through (one for each layer
// of each precinct of each resolution of each component of each tile): every packet takes a
// byte at least. A fixed number is allowed besides, for streams cut short.
bool Jpeg2000PacketsBacked(const TJpeg2000Header& H);

// True when the decoder's walk through a progression that steps through positions stays within
// a bound on time: at every position of the finest precinct step, each component and resolution
// is looked at, once for the tile's progression and again for each progression change. A few
// bytes of changes over thousands of components made a minute of it for a picture of no data.
bool Jpeg2000WalkWithinBudget(const TJpeg2000Header& H);
// The steps of that walk (0 where no progression steps through positions), some 4 ns each.
Int64 Jpeg2000WalkSteps(const TJpeg2000Header& H);

// Rows of a band of a one-tile picture decoded a band at a time: as many as the bound on what a
// decode holds beside its picture allows, in whole code-blocks of 64 rows (64 at least), in
// FewestBands bands or more. The decoder holds a band's samples three times, 32 bits each (the
// code-blocks' coefficients, the tile's window and the decoded band, given back once copied), and
// the code-blocks reaching past its edges, beside its structures of the tile and its copy of the
// tile's data; the coded data it reads from is the caller's.
Integer Jpeg2000BandRows(const TJpeg2000Header& H, Integer FewestBands);
// Rows of a band decoded in the confined child: a band's samples take 128 MB at most, where the
// bands' repeated work stays within its bound (Jpeg2000BandsWithinTime), and no more than
// Jpeg2000BandRows allows.
Integer Jpeg2000ChildBandRows(const TJpeg2000Header& H);

// True when decoding a picture of one tile in Bands bands of rows costs about what decoding it
// whole costs: each band walks through every position and looks at every code-block again,
// however few rows it decodes, which files of small code-blocks, many precincts or a long walk
// pay many times over. Rows wider than the decoder's windows serve well pass over the whole tile
// again in each band; bands of them may cost more, as the whole decode they spare cannot stop.
bool Jpeg2000BandsPayOff(const TJpeg2000Header& H, Integer Bands);

// True when the work the bands repeat stays within a bound on time where the whole decode cannot
// be held: twice what the samples' own work takes at least, and a fixed two seconds. Past it the
// picture is refused: a few bytes of a hundred layers over 10,000 x 10,000 samples look at every
// code-block a hundred times in each band.
bool Jpeg2000BandsWithinTime(const TJpeg2000Header& H, Integer Bands);
