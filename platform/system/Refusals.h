#pragma once
// Why a file was refused, as a kind and the values its wording names (a format's or a coding's
// name, sizes, a field): readers report these and word no sentence. The library words them in
// English for its hosts and its tests (ERefused's message); a program words them in its user's
// language, keyed by the kind's name, with the English wording as the default. One table holds
// every kind with its key and its English wording (Refusals.cpp).
#include <string>
#include <utility>
#include <vector>

#include "platform/system/Exceptions.h"

enum class TRefusalKind : int {
  EmptyFile,                      // -
  HoldsText,                      // the format read
  OtherFormat,                    // the format read, the format its signature names
  NotAPicture,                    // the kind of file it is, as its signature names it
  BmpBitCount,                    // bits a pixel
  BmpCoding,                      // bits a pixel, the coding's name
  BmpBitFields,                   // bits a pixel
  BmpCompression,                 // bits a pixel, the compression's number
  TiffCompression,                // the compression's name and number
  TiffCompressionNumber,          // the compression's number
  TiffYCbCr,                      // samples, bits, horizontal and vertical sampling
  TiffRepeatedData,               // -
  TiffFloatSamples,               // bits a sample
  TiffSampleBits,                 // bits a sample
  BigTiff,                        // -
  PamFile,                        // -
  WrittenOnlyFormat,              // the format's name: one the library writes but has no reader for
  UnreadPictureFormat,            // the format's name: a picture format the library has no reader for
  DicomNotDicom,                  // -
  DicomNoPicture,                 // -
  DicomDeflated,                  // -
  DicomSyntax,                    // the transfer syntax's UID
  DicomCoding,                    // the coding's name
  DicomVideo,                     // the video coding's name
  DicomNearLossless,              // -
  DicomMultiComponent,            // -
  DicomJpip,                      // -
  DicomRetiredJpeg,               // -
  DicomMime,                      // -
  DicomJpegBits,                  // bits a sample
  DicomJpegHierarchical,          // -
  DicomJpegHierarchicalLossless,  // -
  DicomJpegArithmeticLossless,    // -
  // A "PALETTE COLOR" picture without some of its tables: red 1, green 2, blue 4, in that order.
  DicomNoRedTable,
  DicomNoGreenTable,
  DicomNoRedGreenTables,
  DicomNoBlueTable,
  DicomNoRedBlueTables,
  DicomNoGreenBlueTables,
  DicomNoTables,
  DicomLayout,           // samples a pixel, bits a sample, the photometric interpretation
  DicomSize,             // columns, rows
  DicomMissingFrame,     // the frame's number
  DicomLimits,           // columns, rows, samples a pixel
  DicomJpegSize,         // the fragment's width and height, the header's
  DicomJpegScans,        // -
  DicomJpeg2000Size,     // the fragment's width, height and samples, the header's
  DicomLosslessSamples,  // the fragment's samples a pixel, the header's
  DicomLosslessDamaged,  // the fragment's bytes
  DicomLosslessNoFrame,  // the fragment's bytes
  DicomRleSegments,      // the fragment's segments, the segments the header needs
  DicomRleOutside,       // the segment's number, the fragment's bytes
  DicomRleShort,         // the fragment's bytes, the RLE header's
  DicomRleTooSmall,      // the fragment's bytes, the header's columns, rows and samples a pixel
  DicomFragmentEmpty,    // the coding's name
  DicomFragmentShort,    // the coding's name, the bytes read, the fragment's bytes
  DicomFrameEmpty,       // -
  DicomFrameShort,       // the bytes read, the frame's bytes
  BmpInvalid,            // -
  IconInvalid,           // -
  IconPng,               // -
  IconBitCount,          // bits a pixel
  IconCoding,            // bits a pixel, the coding's name
  IconBitFields,         // bits a pixel
  IconCompression,       // bits a pixel, the compression's number
  IconHeaderShort,       // the header's size
  IconHeaderPastData,    // the header's size, the image's bytes
  MetafileInvalid,       // -
  MetafileTooCostly,     // -
  PictureExtension,      // the file name's extension
  DamagedPicture,        // the format the file's name gives
  PcxLayout,             // planes, bits a plane's sample
  JpegUndecodable,       // -
  JpegScans,             // -
  JpegNoMemory,          // -
  JpegTooLarge,          // width, height
  JpegBeyondData,        // width, height
  JpegNoData,            // -
  // The codec's own errors, grouped by what the user can do about them (JpegRefusal.h).
  JpegNotJpeg,     // -
  JpegEndsEarly,   // -
  JpegDamaged,     // -
  JpegCoding,      // -
  JpegSaveTooBig,  // width, height, the largest side a JPEG file holds (a save's, as the next two)
  JpegSaveMarker,  // the most bytes a marker holds
  JpegSaveFailed,  // -
  HdpPixelFormat,  // bits a pixel, channels
  // The HD Photo reader's findings and the codec's failures, one kind each.
  HdpPastEnd,       // -
  HdpNoSuchFrame,   // -
  HdpDirectory,     // -
  HdpNotHdPhoto,    // -
  HdpDataEnds,      // -
  HdpDamaged,       // -
  HdpValues,        // -
  HdpUnsupported,   // -
  HdpCodecVersion,  // -
  HdpCodecFailed,   // -
  // A decoder that works in a child process of its own and gave no picture: it crashed, ran out of
  // the memory or the time a load may take, could not be started, or was ended from outside.
  DecoderCrashed,      // the format's name
  DecoderOutOfMemory,  // the format's name
  DecoderOutOfTime,    // the format's name
  DecoderNotStarted,   // the format's name
  DecoderEnded,        // the format's name: ended from outside (a signal it did not raise itself)
  Jpeg2000Decoder,     // -
  Jpeg2000TooCostly,   // -
  // The PNG picture class's.
  PngSignature,             // -
  PngUnexpectedEnd,         // -
  PngIhdrNotFirst,          // -
  PngInvalidIhdr,           // -
  PngSizeExceeds,           // width, height
  PngUnknownCompression,    // the compression method's number
  PngUnknownInterlace,      // the interlace method's number
  PngUnknownCriticalChunk,  // the chunk's name
  PngInvalidCrc,            // the chunk's name
  PngMissingIdat,           // -
  PngCompressedData,        // zlib's result code
  PngInvalidPalette,        // -
  PngNoImageData,           // -
  // The GIF picture class's.
  GifSignature,            // -
  GifPrematureEnd,         // -
  GifCircularTable,        // -
  GifExtensionIntroducer,  // -
  GifAppExtensionSize,     // the block's size
  GifInvalidData,          // -
  GifUnknownExtension,     // -
  // The AVI reader's: a movie whose frame gives no picture.
  AviUnreadable,      // -
  AviNoVideo,         // -
  AviNoFrame,         // the frame's number (from 1), the frames the video holds
  AviNoDecoder,       // the video's coding
  AviDecoderRefused,  // the video's coding
  AviNoPicture,       // the video's coding
  Count
};
constexpr int RefusalKindCount = static_cast<int>(TRefusalKind::Count);

struct TRefusal {
  TRefusalKind Kind;
  std::vector<std::string> Values;
};

// The name a language file keys the kind's wording by ("Refusal" and the kind's name).
const char* RefusalKey(TRefusalKind Kind);
// The kind's English wording, its values as %s in their order.
const char* RefusalEnglish(TRefusalKind Kind);
// Whether the kind's value at Index is a figure (a size, a count of pixels, bytes or frames) that a
// program words as its language writes numbers. A number that names a coding (a compression's, an
// interlace method's, zlib's result) is a code and stays as the file gave it.
bool RefusalValueIsFigure(TRefusalKind Kind, std::size_t Index);

// What the user can do about a file refused for Kind: choose another picture, as the file holds
// none (it is empty, or not a picture at all), or also have the picture saved again by another
// program (it is damaged, or coded in a way that cannot be read), or free memory or choose a
// smaller picture (its decode ran out of memory), or open it again (its decode was ended from
// outside: nothing is known to be wrong with it), or convert it (it is a picture whole, of a
// format that cannot be read).
enum class TRefusalAdvice { OtherPicture, SaveAgain, FreeMemory, OpenAgain, ConvertPicture };
TRefusalAdvice RefusalAdvice(TRefusalKind Kind);

// The refusal worded by Wording (the English one when empty, or when it does not take the
// English wording's values).
std::string RefusalText(const TRefusal& Refusal, const std::string& Wording = {});

// The refusal an exception carries beside its class: a program asks any exception for it
// (dynamic_cast) and words the kind, whichever class a reader's callers catch it by.
class TRefusalCarrier {
 public:
  explicit TRefusalCarrier(TRefusal Refusal) : FRefusal(std::move(Refusal)) {}
  const TRefusal& Refusal() const { return FRefusal; }

 private:
  TRefusal FRefusal;
};

// A file refused for a reason the refusal names; its message is the English wording.
class ERefused : public EInvalidGraphic, public TRefusalCarrier {
 public:
  explicit ERefused(TRefusal Refusal);
  const char* ClassName() const override { return "ERefused"; }
};

// A refusal raised as a reader's own exception class Named (caught by that class, reported by
// its class name), its message the English wording.
template <class Named>
class ERefusedAs : public Named, public TRefusalCarrier {
 public:
  explicit ERefusedAs(TRefusal Refusal) : Named(RefusalText(Refusal)), TRefusalCarrier(std::move(Refusal)) {}
};

template <class Named>
[[noreturn]] void RaiseRefusal(TRefusalKind Kind, std::vector<std::string> Values = {}) {
  throw ERefusedAs<Named>(TRefusal{Kind, std::move(Values)});
}
