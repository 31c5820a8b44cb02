#pragma once
// What the DICOM element parser learns about the picture, shared with the pixel readers.
#include <string>
#include <vector>

#include "imaging/core/hyiedefs.h"
#include "imaging/formats/iedicom.h"
#include "platform/system/Refusals.h"
#include "platform/system/Types.h"

class TStream;
class TIEBitmap;
class TIOParamsVals;

struct TDICOMContext {
  TIOParamsVals* IOParams = nullptr;
  TIEBitmap* Bitmap = nullptr;  // the work bitmap; nil for a parameters-only read
  TIEIOProgress Progress;       // a copy whose abort flag is the caller's
  TStream* Stream = nullptr;    // the buffered stream, positions from the file's start
  Int64 StreamSize = 0;
  bool LittleEndian = true;
  std::string TransferSyntax;
  Integer SamplesPerPixel = 1;
  std::string Photometric;
  Integer PlanarConfiguration = 0;
  Integer NumberOfFrames = 1;
  Integer PixelRepresentation = 0;  // 1: signed
  Integer Columns = 0;
  Integer Rows = 0;
  Integer BitsAllocated = 0;
  Integer BitsStored = 0;
  Integer BytesPerSample = 0;
  // Palette tables of 65536 entries (the largest sample indexes them), empty when absent.
  std::vector<Word> LutRed;
  std::vector<Word> LutGreen;
  std::vector<Word> LutBlue;
  Double WindowCenter = -1;
  Double WindowWidth = -1;
  Double RescaleIntercept = 0;
  Double RescaleSlope = 1;
  Int64 PixelDataLength = -1;  // the pixel data element's length; -1 undefined
  std::string PixelDataVR;     // the pixel data element's VR, as the file gives it
};

// The frame of the parameters' image index from the stream position (the first byte of the
// pixel data element's value) into the work bitmap; failures set the abort flag.
void DicomReadPixels(TDICOMContext& C);

// Helpers of the pixel readers.
bool DicomIsPaletteColor(const TDICOMContext& C);
TDicomWindow DicomWindowOf(const TDICOMContext& C);
// Grey pictures: rescale, window and stretch, then the MONOCHROME1 inversion.
void DicomFinishGrey16(TDICOMContext& C);
void DicomFinishGrey8(TDICOMContext& C);
// Progress after Row of Rows rows, reported when the percent changes; false once the listener
// stopped the load.
bool DicomRowProgress(TDICOMContext& C, Integer Row);
// RLE fragment of Length bytes at the stream position.
void DicomReadRLE(TDICOMContext& C, Int64 Length);
// Length bytes of a fragment of Coding ("RLE", ...), or of a native frame when Coding is nil,
// from the stream position; data that ends before them is refused.
std::vector<Byte> DicomReadBlock(TDICOMContext& C, Int64 Length, const char* Coding);
// Allocates the work bitmap as the header's picture; one past the resource limits is refused.
void DicomAllocate(TDICOMContext& C, TIEPixelFormat Format);
// A colour sample of 9 to 16 stored bits stretched to 0..65535 (truncated, as dcmtk shows it).
class TDicomColour16 {
 public:
  explicit TDicomColour16(Integer BitsStored) : FMax((Cardinal{1} << BitsStored) - 1) {}
  Word operator()(Cardinal Stored) const { return static_cast<Word>((Stored & FMax) * 65535u / FMax); }

 private:
  Cardinal FMax;
};

// The JPEG process of a fragment, from its frame header (iedicomjpegcoding.cpp).
struct TDicomJpegCoding {
  Byte Marker = 0;  // the start-of-frame marker, C0 to CF
  Integer Precision = 0;
  Integer Width = 0;
  Integer Height = 0;
  Integer Components = 0;
};
// False when no frame header comes before the first scan.
bool DicomJpegCodingOf(const std::vector<Byte>& Data, TDicomJpegCoding& Coding);
// The lossless process this reader decodes (SOF3).
bool DicomJpegIsLossless(const TDicomJpegCoding& Coding);
// 8-bit sequential or progressive frames, which the JPEG library reads.
bool DicomJpegLibraryReads(const TDicomJpegCoding& Coding);
// Why a frame of a process neither decoder reads is refused: its precision, or the process.
TRefusal DicomJpegRefusal(const TDicomJpegCoding& Coding);

// Refusals (iedicomrefusals.cpp): a frame refused for what its header or fragment says, before
// any of it was decoded, sets the abort flag and raises ERefused with the reason.
[[noreturn]] void DicomRefuse(TDICOMContext& C, TRefusal Refusal);
// A layout of samples this reader does not decode; for "PALETTE COLOR", the tables it lacks.
[[noreturn]] void DicomRefuseLayout(TDICOMContext& C);
// A header without rows or columns.
[[noreturn]] void DicomRefuseSize(TDICOMContext& C);
// A transfer syntax this reader does not decode, named where it has a name.
[[noreturn]] void DicomRefuseSyntax(TDICOMContext& C);
// The frame of index Frame is not in the file, whole.
[[noreturn]] void DicomRefuseMissingFrame(TDICOMContext& C, Integer Frame);
// A picture past the resource limits.
[[noreturn]] void DicomRefuseLimits(TDICOMContext& C);
