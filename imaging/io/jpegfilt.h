#pragma once
// The JPEG filter: baseline and progressive JPEG read from and written to any TStream through
// libjpeg-turbo. Rows travel in the library's B-G-R order (the codec's extended colour spaces
// do the swap); the APPn and COM markers of a file are kept in the parameters' marker list and
// written back; ICC, IPTC, EXIF and XMP data reach the parameters.
//
// The codec leaves an error through longjmp: every call into it sits in a small step that owns
// no C++ object, and a failure comes out here as the progress record's Aborting flag or as
// EIEJpegException, never as a jump across C++ frames. What EIEJpegException carries is a refusal
// (TRefusalCarrier) a program words in its user's language: the codec's own messages are English.
#include <optional>

#include "imaging/core/hyiedefs.h"
#include "platform/classes/JpegScanLimits.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Refusals.h"
#include "platform/system/Types.h"

class TIEBitmap;
class TIOParamsVals;
class TStream;

TV_DECLARE_EXCEPTION(EIEJpegException, Exception)

// Decodes the JPEG data found at the stream position or within the next 149 bytes into Bitmap
// and fills IOParams; returns the rows decoded. TablesStream (nullptr, or Stream itself, for
// none) holds the tables of an abbreviated stream. Preview reads the parameters only (Bitmap
// untouched); RawYCbCr delivers Y, Cb, Cr bytes unconverted; ReadMetadata parses IPTC, EXIF
// and XMP from the kept markers; InvertCMYK inverts CMYK samples before their conversion to
// 24 bits (sources that store ink amounts); DropAppliedICC drops the APP2 markers when the
// embedded profile was applied; ReadICCProfile collects the embedded profile; MaxRows limits
// the rows (-1 all); NativePixelFormat keeps grey as ie8g and CMYK as ieCMYK.
// Failures set *Progress.Aborting, and IOParams.ReadRefusal to why where the codec or the data
// said (data without a JPEG start is not a JPEG file); only a corrupt TablesStream raises
// EIEJpegException, with the refusal of its error.
Integer JpegReadStream(TStream* Stream, TStream* TablesStream, TIEBitmap* Bitmap, TIOParamsVals& IOParams,
                       TIEIOProgress& Progress, bool Preview, bool RawYCbCr, bool ReadMetadata,
                       bool InvertCMYK, bool DropAppliedICC, bool ReadICCProfile, Integer MaxRows,
                       bool NativePixelFormat);

// The frame of the JPEG data JpegReadStream would decode from the stream position: its size and
// that of its MCU (the blocks the size is padded to), read from the header alone. TablesStream as
// for JpegReadStream. False when no frame header is read; the position is restored.
struct TJpegFrameSize {
  Integer Width = 0;
  Integer Height = 0;
  Integer McuWidth = 8;
  Integer McuHeight = 8;
};
bool JpegReadFrame(TStream* Stream, TStream* TablesStream, TJpegFrameSize& Frame);

// True when the frame of the JPEG data at the stream position is larger than the Width x Height
// it stands for, beyond the padding to whole MCUs: the decoder would decode (and for data of
// several scans hold whole) far more than the picture keeps. False when no frame header reads.
bool JpegFrameExceeds(TStream* Stream, TStream* TablesStream, Int64 Width, Int64 Height);

// An embedded JPEG thumbnail at the stream position: true when its frame is within the Width x
// Height its container states (0: none stated) as for JpegFrameExceeds, and its decode within
// the work bound of the picture it comes with, of PictureBytes. A frame whose header does not
// read is left to the decoder.
bool JpegThumbnailFits(TStream* Stream, Int64 Width, Int64 Height, Int64 PictureBytes);

// Encodes Bitmap (any pixel format; others than ie24RGB through a converted copy) with the
// parameters' JPEG options and markers at the stream position. A short write sets Aborting; a
// codec error sets Aborting and raises EIEJpegException with its save's refusal (JpegSaveRefusalOf).
void JpegWriteStream(TStream* Stream, TIEBitmap* Bitmap, TIOParamsVals& IOParams, TIEIOProgress& Progress);

// The absolute position of the first FF D8 FF that starts at the stream position or at one of
// the next 149 positions, or -1. Search false looks at the stream position only. The position
// is restored.
Int64 JpegFindSOI(TStream* Stream, bool Search);

// The length of the JPEG data from the stream position: its marker segments up to and
// including the end-of-image marker, or to the end of the stream. The position is restored.
Integer JpegStreamLength(TStream* Stream);

// Collects the ICC profile of the APP2 chunks before the first frame into the parameters'
// input profile; the position is restored.
void JpegReadICCProfile(TStream* Stream, TIOParamsVals& IOParams);

// The message code of the warning that APPn or COM markers were dropped because they would hold
// more memory than a load allows (next to the scan bound's and the stop's codes).
constexpr Integer JpegMarkersCode = 1002;

// For diagnostics (the user hears a refusal's kind instead): the English text of a message code of
// the codec's classic list ("Corrupted" outside it), or of JpegScanBoundCode (past that list): data
// refused by the scan bound, which a read reports as its last message (JpegWarningCode) as it
// aborts, and the step-by-step decompression raises; of JpegMemoryBoundCode, refused as
// JpegScanBoundCode is for the memory its coefficients would hold; of JpegMarkersCode, markers
// dropped; or of JpegStoppedCode, a stop asked for while the codec absorbed the scans.
const char* JpegMessageText(Integer Code);

// Why a read was refused, by the last message it reported (JpegWarningCode): the scan bound, or
// memory (the coefficients' bound, or the codec finding no memory). Nothing for any other
// message: that read failed on its data (markers past their allowance are dropped, not refused),
// and says why in the parameters' ReadRefusal where the codec ended it.
std::optional<TRefusal> JpegReadRefusal(Integer WarningCode);

// The codec's own message code of a classic one (the bounds' and the stop's codes as they are).
Integer JpegCodecCode(Integer ClassicCode);

// ---- Step-by-step decompression for other filters (the camera-raw decoder) ----
// Thin wrappers of the codec's calls on a decompressor record; a codec error raises
// EIEJpegException with the refusal of its error (JpegRefusalOf). A caller's fill procedure must
// not raise: it runs inside the codec.
struct jpeg_decompress_struct;
using TIEJpegDecompress = jpeg_decompress_struct;
// Hands the codec more data through IEJpegSetSourceBuffer; false only to suspend.
using TIEJpegFillInputBuffer = bool (*)(TIEJpegDecompress* Info);

TIEJpegDecompress* IEJpegNewDecompress();
// An error manager without abort flag, attached to Info.
void IEJpegNewErrorManager(TIEJpegDecompress* Info);
void IEJpegCreateDecompress(TIEJpegDecompress* Info);
// The stream source on Stream, without abort flag.
void IEJpegStreamSource(TIEJpegDecompress* Info, TStream* Stream);
void IEJpegSetFillInputBuffer(TIEJpegDecompress* Info, TIEJpegFillInputBuffer Fill);
void IEJpegSetSourceBuffer(TIEJpegDecompress* Info, const Byte* Data, Integer Count);
// For a fill procedure: Data (from its position) holds the bytes the procedure will hand over,
// walked here so that the decompression is planned (a file past the scan bound is refused when it
// starts, before its coefficients are allocated). Without it only the scans met are bounded.
void IEJpegPlanScans(TIEJpegDecompress* Info, TStream* Data);
Integer IEJpegReadHeader(TIEJpegDecompress* Info, bool RequireImage);
void IEJpegStartDecompress(TIEJpegDecompress* Info);
Integer IEJpegOutputWidth(const TIEJpegDecompress* Info);
Integer IEJpegOutputHeight(const TIEJpegDecompress* Info);
Integer IEJpegOutputComponents(const TIEJpegDecompress* Info);
Integer IEJpegOutputScanline(const TIEJpegDecompress* Info);
// Rows of SamplesPerRow bytes from the codec's pool (1: the image pool), freed with the record.
Byte** IEJpegAllocSampleArray(TIEJpegDecompress* Info, Integer Pool, Integer SamplesPerRow, Integer Rows);
Integer IEJpegReadScanlines(TIEJpegDecompress* Info, Byte** Rows, Integer MaxLines);
void IEJpegFinishDecompress(TIEJpegDecompress* Info);
// Also frees the stream source.
void IEJpegDestroyDecompress(TIEJpegDecompress* Info);
void IEJpegFreeDecompress(TIEJpegDecompress* Info);
void IEJpegFreeErrorManager(TIEJpegDecompress* Info);
