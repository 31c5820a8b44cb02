#pragma once
// What the strip and tile decoders of the TIFF filter share between their files
// (tiffiltdecode*.cpp): the per-strip decoding state, the row decompression, the predictor and
// the strip decoders. Every read of strip data stays inside the buffer the state was given.
#include <array>
#include <memory>
#include <vector>

#include "imaging/core/hyiedefs.h"
#include "imaging/io/tiffilt.h"
#include "platform/system/HugePages.h"
#include "platform/system/Types.h"

class TIEBitmap;

// Compression tag values the decoders tell apart.
constexpr Word TiffCompressionNone = 1;
constexpr Word TiffCompressionHuffman = 2;
constexpr Word TiffCompressionFax3 = 3;
constexpr Word TiffCompressionFax4 = 4;
constexpr Word TiffCompressionLzw = 5;
constexpr Word TiffCompressionOldJpeg = 6;
constexpr Word TiffCompressionJpeg = 7;
constexpr Word TiffCompressionDeflate = 8;
constexpr Word TiffCompressionPackBits = 32773;
constexpr Word TiffCompressionOldDeflate = 32946;

// No pixel layout takes wider samples; pages beyond decode nothing. Any number of samples is
// taken that the reader's decoding budget lets a page hold (TiffReadStream refuses a page whose
// samples cost far more than its picture): the layouts with extra samples skip those they do
// not use.
constexpr Integer TiffMaxBitsPerSample = 16;
// Planar pages keep one buffer per plane.
constexpr Integer TiffMaxPlanes = 10;

// One page being decoded: where its pixels go and how far the load's progress has come.
struct TTiffDecodeJob {
  const TIFFDirectory& Dir;
  TTIFFVars& Vars;
  TIEBitmap* Bitmap;
  TIEIOProgress& Progress;
  // Strips or tiles of the page (a single one hands the JPEG reader the load's progress).
  Integer Pieces = 0;
  Integer LastPercent = -1;
  // Whether a row of the page reached the picture, and whether one the page holds did not.
  bool RowsStored = false;
  bool RowsMissing = false;
};

// Bytes of one decoded row of Width pixels: all samples (planar configuration 1) or one
// sample (configuration 2) per pixel. 0 when no layout can use the page's rows, or when the row,
// its samples unpacked to a byte each, would not fit a buffer.
Integer TiffRowLength(const TTIFFVars& Vars, Integer Width, bool OnePlane);

struct TTiffInflater;
struct TTiffInflaterEnd {
  void operator()(TTiffInflater* Inflater) const;
};

// The decoding state of one strip, tile or plane, released with it.
class TTiffStripState {
 public:
  // Rows: the rows the strip holds. OnePlane: a plane of a planar page (one sample per pixel).
  TTiffStripState(TTIFFVars& Vars, const Byte* Data, Integer DataLength, Integer RowLength, Integer Width,
                  Integer Rows, bool OnePlane);
  ~TTiffStripState();
  TTiffStripState(const TTiffStripState&) = delete;
  TTiffStripState& operator=(const TTiffStripState&) = delete;

  TTIFFVars& Vars;
  const Byte* Data;
  Integer DataLength;
  Integer RowLength;
  Integer Width;
  Integer Rows;
  bool OnePlane;
  Integer DataPos = 0;
  Integer CCITTBitPos = 0;
  // The fax decoders' reference row, white at the start of the strip.
  std::vector<Byte> RefRow;
  void* LzwState = nullptr;
  // Deflate's stream through the strip, made on its first row.
  std::unique_ptr<TTiffInflater, TTiffInflaterEnd> Inflater;
  // Room for the decoded row unpacked to one byte per sample.
  std::vector<Byte> RowBuffer;
  // The packed row while samples of odd bit counts are spread out.
  std::vector<Byte> PackedRow;
  // The decoded row: RowBuffer, or the strip data itself for uncompressed whole-byte samples.
  Byte* Row;
  // The rows are only read (TiffStoreRowDirect): a decoder may hand out its own memory.
  bool RowsOnlyRead = false;
};

enum class TTiffRowResult { Decoded, DataEnded, Failed };

// Decompresses the next row of the strip into State.Row and unpacks samples of fewer than 8
// bits. DataEnded: the strip's data ended or broke before the row was whole. Failed: the LZW
// codec refused the strip.
TTiffRowResult TiffDecodeRow(Integer RowInStrip, TTiffStripState& State);

// After the strip's last row was decoded, or its data ended before a row: false when the data
// carries a check of its own that fails. Deflate data ends in the Adler-32 of all it inflates,
// which the rows fill up before reaching; the rest of the stream is inflated to read it. Data
// that ends before its check, and the other compressions, pass.
bool TiffStripDataChecked(TTiffStripState& State);

// Whether the page's rows hold differences of the horizontal predictor: predictor 2 on LZW or
// deflate data.
bool TiffPredictorApplies(const TTIFFVars& Vars);
// Undoes the horizontal predictor over Width pixels of a decoded row (samples in file order).
// SingleChannel: the row holds one sample per pixel whatever the page has.
void TiffUndoPredictor(const TTIFFVars& Vars, Byte* Row, Integer Width, bool SingleChannel);

// Decodes Rows rows of Width pixels from a strip or tile in memory into the picture rows
// FirstRow.., starting at column Column; of a tile at the page's edge only the part inside the
// page is kept. Rows its data does not give are cleared (TiffClearRows), also when the load
// aborts at them: no byte of a picture handed back is left unwritten.
void TiffDecodeStrip(TTiffDecodeJob& Job, Integer FirstRow, Integer Rows, Integer Width, const Byte* Data,
                     Integer DataLength, Integer Column);
// A strip or tile as read from the file.
using TTiffPiece = std::vector<Byte, THugePageAllocator<Byte>>;
// The same for planar configuration 2: one buffer per sample plane.
void TiffDecodePlanarStrip(TTiffDecodeJob& Job, Integer FirstRow, Integer Rows, Integer Width,
                           std::vector<TTiffPiece>& Planes, Integer Column);
// The samples plane Plane holds of a strip or tile of Width x Rows pixels, and the pixels each
// of its samples stands for across and down: chroma planes of YCbCr hold one sample per sampling
// block, the last block padded.
struct TTiffPlaneSize {
  Integer Width = 0, Rows = 0;
  Integer Across = 1, Down = 1;
};
TTiffPlaneSize TiffPlaneSize(const TTIFFVars& Vars, Integer Plane, Integer Width, Integer Rows);
// Each plane of a planar JPEG strip or tile (Width x Rows, each plane a JPEG stream of its own)
// decoded alone into Decoded, an 8-bit grey picture per plane; a plane cut short comes back with
// fewer rows and makes the load partial. False, Aborting set, when a plane failed.
bool TiffDecodeJpegPlanes(TTiffDecodeJob& Job, Integer Rows, Integer Width, std::vector<TTiffPiece>& Planes,
                          std::vector<std::unique_ptr<TIEBitmap>>& Decoded);
// The rows of each strip of a stripped page: RowsPerStrip within the page, all of it when unset.
Integer TiffRowsPerStrip(const TTIFFVars& Vars);
// A JPEG (compression 7) strip or tile. A strip or tile whose frame is larger than its part of the
// page (a strip's full RowsPerStrip, a whole tile), beyond the padding to whole MCUs, is refused:
// the load aborts before it is decoded.
void TiffDecodeJpegStrip(TTiffDecodeJob& Job, Integer FirstRow, Integer Rows, Integer Width, const Byte* Data,
                         Integer DataLength, Integer Column);

// ---- YCbCr outside JPEG data (tiffiltycbcr.cpp) ----

// Whether the row conversion can turn the page's YCbCr samples into colours: 3 samples of 8 bits,
// sampling factors of 1, 2 or 4, coefficients and reference black and white that are numbers (a
// green coefficient of 0 divides by zero).
bool TiffYCbCrLayoutKnown(const TTIFFVars& Vars);
// Whether the page's rows of samples come in sampling blocks: chunky YCbCr of 8-bit samples
// outside JPEG data. Each block holds H x V luma samples, row by row, then one Cb and one Cr; a
// row of blocks covers V pixel rows (1 x 1 blocks are plain Y, Cb, Cr pixels).
bool TiffYCbCrBlocks(const TTIFFVars& Vars);
// Pixel rows one row of samples covers: the vertical sampling factor for blocks, else 1.
Integer TiffRowsPerSampleRow(const TTIFFVars& Vars);
// Rows of samples that hold Rows pixel rows.
Integer TiffSampleRows(const TTIFFVars& Vars, Integer Rows);
// Bytes of a row of blocks over Width pixels, the last block padded; 0 for unknown factors.
Integer TiffYCbCrBlockRowLength(const TTIFFVars& Vars, Integer Width);
// Pixel row Sub (0 .. V - 1) of a row of blocks as Width Y, Cb, Cr triples: each block's chroma
// repeated over its pixels.
void TiffExpandYCbCrBlocks(const TTIFFVars& Vars, const Byte* Blocks, Integer Sub, Integer Width,
                           Byte* Triples);

// Y, Cb, Cr to R, G, B by the page's YCbCrCoefficients and ReferenceBlackWhite.
class TTiffYCbCrConversion {
 public:
  explicit TTiffYCbCrConversion(const TTIFFVars& Vars);
  // Count triples in place.
  void ToRGB(Byte* Triples, Integer Count) const;

 private:
  std::array<Integer, 256> FLuma{}, FCrRed{}, FCbBlue{}, FCrGreen{}, FCbGreen{};
};

// The coded bytes a page may hand its decoders: TiffCodedBytesPerFileByte times the file's size
// and TiffCodedBytesFixed besides. A file's own strips or tiles each decode once and stay far
// below; the allowance beyond lets a page name a few small pieces (a blank tile) many times.
constexpr Int64 TiffCodedBytesPerFileByte = 2;
constexpr Int64 TiffCodedBytesFixed = Int64{1} << 20;
// False when the strips or tiles the page decodes (those of its old-style JPEG strips with their
// interchange header each, when OldJpeg) name more coded bytes than that: pieces that name the
// same bytes, or reach far past their own. Uncompressed pages cost their picture and always pass.
bool TiffCodedBytesWithinFile(const TIFFDirectory& Dir, const TTIFFVars& Vars, bool OldJpeg);

// Counts one decoded row and reports the load's progress when its percentage changed.
void TiffCountRow(TTiffDecodeJob& Job);
// Rows FirstRow.. of Width pixels from Column on, as far as they lie inside the page, that the
// page holds but its data did not give: cleared, as a file cut short leaves them, and counted as
// missing. Not left "as decoded so far": that showed whatever the picture's memory held and
// loaded a damaged page as whole.
void TiffClearRows(TTiffDecodeJob& Job, Integer FirstRow, Integer Rows, Integer Column, Integer Width);
// After the page's strips or tiles: missing rows make the load partial, or a failure when no
// row was stored at all. True when a row of the page reached the picture.
bool TiffFinishPage(TTiffDecodeJob& Job);
// The byte offset of Column in a row of Format, as the row conversion takes it; -1 for formats
// tiles cannot be placed in.
Integer TiffColumnOffset(TIEPixelFormat Format, Integer Column);
