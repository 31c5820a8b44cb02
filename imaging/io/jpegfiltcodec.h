#pragma once
// The JPEG filter's side of libjpeg: the stream source and destination managers, the error
// manager, and the steps that call into the codec.
//
// An error inside the codec longjmps back to the step that made the call; the step returns
// false. Steps own no C++ objects, so the jump skips no destructor; whoever called the step
// raises or sets the abort flag afterwards. Variables a step changes after its setjmp and reads
// after a jump live behind pointers, never in the step's own registers.
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include "platform/classes/JpegProgress.h"
#include "platform/classes/JpegScanBound.h"
#include "platform/system/Types.h"
#include "platform/system/WinTypes.h"

// After the platform headers (WinTypes.h above all): libjpeg defines TRUE and FALSE.
#include <jpeglib.h>

class TStream;

// Input and output pass through buffers of this size.
constexpr Integer JpegBufferSize = 65536;
// The codec interface version the filter was written for.
constexpr Integer JpegCodecVersion = 62;

// The codec's error record, extended by the abort flag to set and the jump back to the step.
struct JpegErrorManager {
  jpeg_error_mgr Pub;
  bool* Aborting;       // nullptr when errors are only raised
  Integer WarningCode;  // classic code of the last warning
  bool DataLost;        // a warning said that the data ends early or lost a part
  Integer ErrorCode;    // classic code of the error that ended a step
  std::jmp_buf Jump;
  TJpegScanBound ScanBound;          // installed when a decompression starts
  jpeg_saved_marker_ptr MarkerTail;  // the last saved marker, where the next is appended
  Int64 MarkerBytes;                 // what the saved markers hold, with the copies kept of them
  Int64 MarkerAllowance;             // what they may hold: a marker past it is dropped
};

// A fresh error manager from the template, with its abort pointer.
void JpegInitErrorManager(JpegErrorManager& Manager, bool* Aborting);
// The classic message code (that of the codec's original list) of a codec message code.
Integer JpegClassicCode(Integer CodecCode);

// The stream source: one per decompressor, made on first installation and kept (its buffer
// emptied) when another stream is installed on the same decompressor.
struct JpegSourceManager {
  jpeg_source_mgr Pub;
  TStream* Stream;
  Int64 Start;  // the stream position the data starts at, for the scan plan
  bool StartOfFile;
  bool EndSupplied;      // the data has ended and an end marker stood in
  Integer EndsSupplied;  // how often an end marker stood in since the stream was installed
  bool* Aborting;
  bool (*CallerFill)(j_decompress_ptr Info);  // a caller's fill procedure instead of the stream
  TJpegScanPlan CallerPlan;                   // the caller's data walked ahead, for its procedure
  JOCTET Buffer[JpegBufferSize];
};

void JpegStreamSource(j_decompress_ptr Info, TStream* Stream, bool* Aborting);
// After the decompressor is destroyed.
void JpegFreeStreamSource(j_decompress_ptr Info);

// The stream destination; its buffer is made when compression starts.
struct JpegDestinationManager {
  jpeg_destination_mgr Pub;
  TStream* Stream;
  bool* Aborting;
  JOCTET* Buffer;
};

void JpegStreamDestination(j_compress_ptr Info, TStream* Stream, bool* Aborting);
// After the compressor is destroyed.
void JpegFreeStreamDestination(j_compress_ptr Info);

// Decompression steps. Info->err must be a JpegErrorManager.
bool JpegStepCreateDecompress(j_decompress_ptr Info);
// Saves COM and APP0..APP15 markers first when SaveMarkers; *Result (when given) receives the
// codec's answer. Each marker saved, here and later in the decompression, is charged what it holds
// in the codec and once kept; a marker past what the load's allowance has left is dropped unheld,
// with a warning of JpegMarkersCode, and the read goes on.
bool JpegStepReadHeader(j_decompress_ptr Info, bool RequireImage, bool SaveMarkers,
                        Integer* Result = nullptr);
// Under the scan bound (JpegScanBound.h): a file past it fails with JpegScanBoundCode, before any
// scan is decoded when the stream source's data can be walked ahead. A file whose scans are all
// absorbed here, before its first row, tells Absorbing (when given) its progress; a stop there
// fails with JpegStoppedCode.
bool JpegStepStartDecompress(j_decompress_ptr Info, TJpegProgress* Absorbing = nullptr);
// Reads up to Count rows; *Read receives how many came.
bool JpegStepReadRows(j_decompress_ptr Info, JSAMPARRAY Rows, JDIMENSION Count, JDIMENSION* Read);
bool JpegStepFinishDecompress(j_decompress_ptr Info);
bool JpegStepAllocSampleArray(j_decompress_ptr Info, Integer Pool, JDIMENSION SamplesPerRow, JDIMENSION Rows,
                              JSAMPARRAY* Array);

// Compression steps. Info->err must be a JpegErrorManager.
bool JpegStepCreateCompress(j_compress_ptr Info);
// Set defaults and the output colour space; the caller sets the input fields first.
bool JpegStepSetDefaults(j_compress_ptr Info, J_COLOR_SPACE OutputSpace);
// Baseline forced.
bool JpegStepSetQuality(j_compress_ptr Info, Integer Quality);
bool JpegStepSimpleProgression(j_compress_ptr Info);
bool JpegStepStartCompress(j_compress_ptr Info);
bool JpegStepWriteMarker(j_compress_ptr Info, Integer Marker, const JOCTET* Data, unsigned int Length);
bool JpegStepWriteRows(j_compress_ptr Info, JSAMPARRAY Rows, JDIMENSION Count);
// The passes a progressive or optimised compression makes here, after its rows, are told to
// Passes (when given); a stop there fails with JpegStoppedCode.
bool JpegStepFinishCompress(j_compress_ptr Info, TJpegProgress* Passes = nullptr);
