/*
 * Turns a refusal, a kind plus its values, into a message and answers a few questions about the
 * kind. One constant table holds a row per kind with a key and an English text; its rows stand in
 * the enum's order, proved at compile time, so a kind's number is its index. RefusalText fills the
 * values into a given wording, or into the English text when that wording does not fit, and
 * ERefused makes its message the same way. RefusalValueIsFigure and RefusalAdvice do not use the
 * table: they are switches whose default answers for the kinds they do not name.
 */
#include "platform/system/Refusals.h"

#include <array>
#include <iterator>

namespace {

// One kind's fixed data. The texts are string literals, so a row owns nothing and its pointers
// stay valid for the whole run. A new kind needs an enumerator, a row at the same place and a look
// at the two switches below, whose defaults would otherwise answer for it.
struct TRefusalRow {
  // Repeats what the row's place already says, so that RowsInOrder can compare the two; lookups go
  // by place and do not read it.
  TRefusalKind Kind;
  // The word Refusal followed by the enumerator's name. The static assertions check the row's
  // place but not this spelling, so a mistyped or doubled key still compiles.
  const char* Key;
  // The number and order of the %s fix what a refusal's Values must hold: PcxLayout takes the
  // planes first and the bits per pixel second. RefusalText also counts them to judge a given
  // wording, so adding or dropping one here makes it turn down wordings written for the old text.
  const char* English;
};

// In the order of TRefusalKind.
constexpr TRefusalRow RefusalRows[] = {
    {TRefusalKind::EmptyFile, "RefusalEmptyFile", "The file is empty."},
    {TRefusalKind::HoldsText, "RefusalHoldsText", "The file is not a %s picture: it holds text."},
    {TRefusalKind::OtherFormat, "RefusalOtherFormat", "The file is not a %s picture: it is a %s file."},
    {TRefusalKind::NotAPicture, "RefusalNotAPicture", "The file is not a picture: it is in %s format."},
    {TRefusalKind::BmpBitCount, "RefusalBmpBitCount",
     "The BMP picture has %s bits a pixel, which cannot be read."},
    {TRefusalKind::BmpCoding, "RefusalBmpCoding",
     "The BMP picture of %s bits a pixel is coded as %s, which cannot be read."},
    {TRefusalKind::BmpBitFields, "RefusalBmpBitFields",
     "The BMP picture of %s bits a pixel is coded as bit fields, which cannot be read."},
    {TRefusalKind::BmpCompression, "RefusalBmpCompression",
     "The BMP picture of %s bits a pixel is coded as compression %s, which cannot be read."},
    {TRefusalKind::TiffCompression, "RefusalTiffCompression",
     "The TIFF page is compressed with %s (compression %s), which cannot be read."},
    {TRefusalKind::TiffCompressionNumber, "RefusalTiffCompressionNumber",
     "The TIFF page is compressed with compression %s, which cannot be read."},
    {TRefusalKind::TiffYCbCr, "RefusalTiffYCbCr",
     "The TIFF page's YCbCr samples (%s of %s bits, sampled %s x %s) cannot be read."},
    {TRefusalKind::TiffRepeatedData, "RefusalTiffRepeatedData",
     "The TIFF page's strips or tiles name far more data than the file holds: they name the same bytes "
     "again and again."},
    {TRefusalKind::TiffFloatSamples, "RefusalTiffFloatSamples",
     "The TIFF page has floating-point samples of %s bits, which cannot be read."},
    {TRefusalKind::TiffSampleBits, "RefusalTiffSampleBits",
     "The TIFF page has integer samples of %s bits, which cannot be read."},
    {TRefusalKind::BigTiff, "RefusalBigTiff", "The file is a BigTIFF file, which cannot be read."},
    {TRefusalKind::PamFile, "RefusalPamFile",
     "The file is a PAM file (Netpbm's \"P7\" format), which cannot be read."},
    {TRefusalKind::WrittenOnlyFormat, "RefusalWrittenOnlyFormat",
     "The file is a %s file, which cannot be read."},
    {TRefusalKind::UnreadPictureFormat, "RefusalUnreadPictureFormat",
     "The file is a picture in the %s format, which cannot be read."},
    {TRefusalKind::DicomNotDicom, "RefusalDicomNotDicom",
     "The file is not a DICOM file: it has no \"DICM\" mark and does not start with DICOM elements."},
    {TRefusalKind::DicomNoPicture, "RefusalDicomNoPicture", "The DICOM file holds no picture."},
    {TRefusalKind::DicomDeflated, "RefusalDicomDeflated",
     "The DICOM file is deflated, which cannot be read. dcmtk's \"dcmconv +te\" can write it uncompressed."},
    {TRefusalKind::DicomSyntax, "RefusalDicomSyntax",
     "The DICOM picture is coded in transfer syntax %s, which cannot be read."},
    {TRefusalKind::DicomCoding, "RefusalDicomCoding",
     "The DICOM picture is coded as %s, which cannot be read."},
    {TRefusalKind::DicomVideo, "RefusalDicomVideo",
     "The DICOM picture is coded as %s video, which cannot be read."},
    {TRefusalKind::DicomNearLossless, "RefusalDicomNearLossless",
     "The DICOM picture is coded as near-lossless JPEG-LS, which cannot be read."},
    {TRefusalKind::DicomMultiComponent, "RefusalDicomMultiComponent",
     "The DICOM picture is coded as multi-component JPEG 2000, which cannot be read."},
    {TRefusalKind::DicomJpip, "RefusalDicomJpip",
     "The DICOM picture is coded as JPIP, which keeps the pixels on a server, which cannot be read."},
    {TRefusalKind::DicomRetiredJpeg, "RefusalDicomRetiredJpeg",
     "The DICOM picture is coded as a retired JPEG process, which cannot be read."},
    {TRefusalKind::DicomMime, "RefusalDicomMime",
     "The DICOM picture is coded as MIME encapsulation, which cannot be read."},
    {TRefusalKind::DicomJpegBits, "RefusalDicomJpegBits",
     "The DICOM picture is coded as %s-bit JPEG, which cannot be read."},
    {TRefusalKind::DicomJpegHierarchical, "RefusalDicomJpegHierarchical",
     "The DICOM picture is coded as hierarchical JPEG, which cannot be read."},
    {TRefusalKind::DicomJpegHierarchicalLossless, "RefusalDicomJpegHierarchicalLossless",
     "The DICOM picture is coded as hierarchical lossless JPEG, which cannot be read."},
    {TRefusalKind::DicomJpegArithmeticLossless, "RefusalDicomJpegArithmeticLossless",
     "The DICOM picture is coded as arithmetic-coded lossless JPEG, which cannot be read."},
    {TRefusalKind::DicomNoRedTable, "RefusalDicomNoRedTable",
     "The DICOM picture is in \"PALETTE COLOR\", but its red palette table is missing."},
    {TRefusalKind::DicomNoGreenTable, "RefusalDicomNoGreenTable",
     "The DICOM picture is in \"PALETTE COLOR\", but its green palette table is missing."},
    {TRefusalKind::DicomNoRedGreenTables, "RefusalDicomNoRedGreenTables",
     "The DICOM picture is in \"PALETTE COLOR\", but its red and green palette tables are missing."},
    {TRefusalKind::DicomNoBlueTable, "RefusalDicomNoBlueTable",
     "The DICOM picture is in \"PALETTE COLOR\", but its blue palette table is missing."},
    {TRefusalKind::DicomNoRedBlueTables, "RefusalDicomNoRedBlueTables",
     "The DICOM picture is in \"PALETTE COLOR\", but its red and blue palette tables are missing."},
    {TRefusalKind::DicomNoGreenBlueTables, "RefusalDicomNoGreenBlueTables",
     "The DICOM picture is in \"PALETTE COLOR\", but its green and blue palette tables are missing."},
    {TRefusalKind::DicomNoTables, "RefusalDicomNoTables",
     "The DICOM picture is in \"PALETTE COLOR\", but its red, green and blue palette tables are missing."},
    {TRefusalKind::DicomLayout, "RefusalDicomLayout",
     "The DICOM picture has a layout that cannot be read (samples per pixel: %s, bits per sample: %s, "
     "\"%s\")."},
    {TRefusalKind::DicomSize, "RefusalDicomSize", "The DICOM picture's header says it is %s x %s pixels."},
    {TRefusalKind::DicomMissingFrame, "RefusalDicomMissingFrame",
     "The DICOM picture's frame %s is missing or runs past the end of the file."},
    {TRefusalKind::DicomLimits, "RefusalDicomLimits",
     "The DICOM picture of %s x %s pixels (samples per pixel: %s) is larger than the limits allow."},
    {TRefusalKind::DicomJpegSize, "RefusalDicomJpegSize",
     "The DICOM picture's JPEG fragment is of %s x %s pixels, where its header says %s x %s pixels."},
    {TRefusalKind::DicomJpegScans, "RefusalDicomJpegScans",
     "The DICOM picture's JPEG fragment is refused: JPEG data asks for more decoding than its picture "
     "allows."},
    {TRefusalKind::DicomJpeg2000Size, "RefusalDicomJpeg2000Size",
     "The DICOM picture's JPEG 2000 fragment is of %s x %s pixels (samples per pixel: %s), where its header "
     "says %s x %s pixels (samples per pixel: %s)."},
    {TRefusalKind::DicomLosslessSamples, "RefusalDicomLosslessSamples",
     "The samples per pixel of the DICOM picture's lossless JPEG fragment (%s) differ from its header's "
     "(%s)."},
    {TRefusalKind::DicomLosslessDamaged, "RefusalDicomLosslessDamaged",
     "The DICOM picture's lossless JPEG fragment is damaged (bytes: %s)."},
    {TRefusalKind::DicomLosslessNoFrame, "RefusalDicomLosslessNoFrame",
     "The DICOM picture's lossless JPEG fragment has no frame header (bytes: %s)."},
    {TRefusalKind::DicomRleSegments, "RefusalDicomRleSegments",
     "The DICOM picture's RLE fragment has too few segments: %s, where its header needs %s."},
    {TRefusalKind::DicomRleOutside, "RefusalDicomRleOutside",
     "The DICOM picture's RLE segment %s lies outside its fragment (bytes: %s)."},
    {TRefusalKind::DicomRleShort, "RefusalDicomRleShort",
     "The DICOM picture's RLE fragment (bytes: %s) is shorter than its header (bytes: %s)."},
    {TRefusalKind::DicomRleTooSmall, "RefusalDicomRleTooSmall",
     "The DICOM picture's RLE fragment (bytes: %s) cannot hold the %s x %s pixels (samples per pixel: %s) "
     "its header says."},
    {TRefusalKind::DicomFragmentEmpty, "RefusalDicomFragmentEmpty",
     "The DICOM picture's %s fragment is empty."},
    {TRefusalKind::DicomFragmentShort, "RefusalDicomFragmentShort",
     "The DICOM picture's %s fragment ends early (bytes: %s of %s)."},
    {TRefusalKind::DicomFrameEmpty, "RefusalDicomFrameEmpty", "The DICOM picture's frame is empty."},
    {TRefusalKind::DicomFrameShort, "RefusalDicomFrameShort",
     "The DICOM picture's frame ends early (bytes: %s of %s)."},
    {TRefusalKind::BmpInvalid, "RefusalBmpInvalid", "Bitmap image is not valid"},
    {TRefusalKind::IconInvalid, "RefusalIconInvalid", "Icon image is not valid"},
    {TRefusalKind::IconPng, "RefusalIconPng", "Icons with PNG images are not supported"},
    {TRefusalKind::IconBitCount, "RefusalIconBitCount",
     "The icon picture has %s bits a pixel, which cannot be read."},
    {TRefusalKind::IconCoding, "RefusalIconCoding",
     "The icon picture of %s bits a pixel is coded as %s, which cannot be read."},
    {TRefusalKind::IconBitFields, "RefusalIconBitFields",
     "The icon picture of %s bits a pixel is coded as bit fields, which cannot be read."},
    {TRefusalKind::IconCompression, "RefusalIconCompression",
     "The icon picture of %s bits a pixel is coded as compression %s, which cannot be read."},
    {TRefusalKind::IconHeaderShort, "RefusalIconHeaderShort",
     "The icon picture's header says it is %s bytes long, shorter than any icon header."},
    {TRefusalKind::IconHeaderPastData, "RefusalIconHeaderPastData",
     "The icon picture's header says it is %s bytes long, past the %s bytes of the image."},
    {TRefusalKind::MetafileInvalid, "RefusalMetafileInvalid", "Metafile is not valid"},
    {TRefusalKind::MetafileTooCostly, "RefusalMetafileTooCostly",
     "Drawing the metafile would take more work or memory than a load may."},
    {TRefusalKind::PictureExtension, "RefusalPictureExtension", "Unknown picture file extension (.%s)"},
    {TRefusalKind::DamagedPicture, "RefusalDamagedPicture",
     "The %s picture is damaged, or coded in a way that cannot be read."},
    {TRefusalKind::PcxLayout, "RefusalPcxLayout",
     "The PCX picture's layout cannot be read (planes: %s, bits per pixel in a plane: %s)."},
    {TRefusalKind::JpegUndecodable, "RefusalJpegUndecodable", "JPEG error: the JPEG data cannot be decoded"},
    {TRefusalKind::JpegScans, "RefusalJpegScans",
     "JPEG error: JPEG data asks for more decoding than its picture allows"},
    {TRefusalKind::JpegNoMemory, "RefusalJpegNoMemory", "JPEG error: image too large for memory"},
    {TRefusalKind::JpegTooLarge, "RefusalJpegTooLarge",
     "JPEG error: a picture of %s x %s pixels is too large"},
    {TRefusalKind::JpegBeyondData, "RefusalJpegBeyondData",
     "JPEG error: a picture of %s x %s pixels is more than its data can hold"},
    {TRefusalKind::JpegNoData, "RefusalJpegNoData", "JPEG error: the file holds no JPEG data"},
    {TRefusalKind::JpegNotJpeg, "RefusalJpegNotJpeg", "JPEG error: the file is not a JPEG file"},
    {TRefusalKind::JpegEndsEarly, "RefusalJpegEndsEarly", "JPEG error: the file ends before its picture"},
    {TRefusalKind::JpegDamaged, "RefusalJpegDamaged", "JPEG error: the picture's coded data are damaged"},
    {TRefusalKind::JpegCoding, "RefusalJpegCoding",
     "JPEG error: the picture is coded in a way this reader does not take"},
    {TRefusalKind::JpegSaveTooBig, "RefusalJpegSaveTooBig",
     "JPEG error: a picture of %s x %s pixels is too large for a JPEG file, which holds at most %s pixels a "
     "side"},
    {TRefusalKind::JpegSaveMarker, "RefusalJpegSaveMarker",
     "JPEG error: a marker kept with the picture holds more than the %s bytes a JPEG marker can"},
    {TRefusalKind::JpegSaveFailed, "RefusalJpegSaveFailed",
     "JPEG error: the JPEG coder refused the picture or its settings"},
    {TRefusalKind::HdpPixelFormat, "RefusalHdpPixelFormat",
     "HD Photo error: pixels of %s bits in %s channels have no conversion to a picture that can be shown"},
    {TRefusalKind::HdpPastEnd, "RefusalHdpPastEnd",
     "HD Photo error: the coded picture runs past the end of the file"},
    {TRefusalKind::HdpNoSuchFrame, "RefusalHdpNoSuchFrame", "HD Photo error: the file holds no such frame"},
    {TRefusalKind::HdpDirectory, "RefusalHdpDirectory",
     "HD Photo error: the file's directory holds entries the codec cannot read"},
    {TRefusalKind::HdpNotHdPhoto, "RefusalHdpNotHdPhoto",
     "HD Photo error: the file does not start as an HD Photo file"},
    {TRefusalKind::HdpDataEnds, "RefusalHdpDataEnds", "HD Photo error: the picture's data ends early"},
    {TRefusalKind::HdpDamaged, "RefusalHdpDamaged", "HD Photo error: the picture's data is damaged"},
    {TRefusalKind::HdpValues, "RefusalHdpValues",
     "HD Photo error: the file gives the codec values it refuses"},
    {TRefusalKind::HdpUnsupported, "RefusalHdpUnsupported",
     "HD Photo error: the picture's format is not one the codec decodes"},
    {TRefusalKind::HdpCodecVersion, "RefusalHdpCodecVersion",
     "HD Photo error: the file was written by a version of the codec this one does not know"},
    {TRefusalKind::HdpCodecFailed, "RefusalHdpCodecFailed",
     "HD Photo error: the codec cannot decode this picture's coding"},
    {TRefusalKind::DecoderCrashed, "RefusalDecoderCrashed",
     "%s error: the decoder crashed on the picture's data; the file is damaged, or its coding cannot be "
     "read"},
    {TRefusalKind::DecoderOutOfMemory, "RefusalDecoderOutOfMemory",
     "%s error: there was not enough memory to decode the picture"},
    {TRefusalKind::DecoderOutOfTime, "RefusalDecoderOutOfTime",
     "%s error: decoding the picture took longer than a load may take; the file is damaged, or its coding "
     "cannot be read"},
    {TRefusalKind::DecoderNotStarted, "RefusalDecoderNotStarted",
     "%s error: the picture's decoder could not be started"},
    {TRefusalKind::DecoderEnded, "RefusalDecoderEnded",
     "%s error: the picture's decoder was ended from outside before it was done"},
    {TRefusalKind::Jpeg2000Decoder, "RefusalJpeg2000Decoder",
     "JPEG 2000 error: the decoder failed on the picture's data"},
    {TRefusalKind::Jpeg2000TooCostly, "RefusalJpeg2000TooCostly",
     "JPEG 2000 error: decoding the picture would hold more memory or take more work than a load may"},
    {TRefusalKind::PngSignature, "RefusalPngSignature",
     "The file being read is not a valid \"Portable Network Graphics\" image because it contains an invalid "
     "header. This file may be corrupted, try obtaining it again."},
    {TRefusalKind::PngUnexpectedEnd, "RefusalPngUnexpectedEnd",
     "This \"Portable Network Graphics\" image is invalid because the decoder found an unexpected end of the "
     "file."},
    {TRefusalKind::PngIhdrNotFirst, "RefusalPngIhdrNotFirst",
     "This \"Portable Network Graphics\" image is not supported or it might be invalid (IHDR chunk is "
     "not the first)."},
    {TRefusalKind::PngInvalidIhdr, "RefusalPngInvalidIhdr",
     "The \"Portable Network Graphics\" image could not be loaded because one of its main pieces of data "
     "(IHDR) might be corrupted."},
    {TRefusalKind::PngSizeExceeds, "RefusalPngSizeExceeds",
     "This \"Portable Network Graphics\" image of %s x %s pixels is not supported because its width or "
     "height exceeds the maximum size, which is 65,535 pixels."},
    {TRefusalKind::PngUnknownCompression, "RefusalPngUnknownCompression",
     "This \"Portable Network Graphics\" image is encoded with an unknown compression scheme (%s) which "
     "could not be decoded."},
    {TRefusalKind::PngUnknownInterlace, "RefusalPngUnknownInterlace",
     "This \"Portable Network Graphics\" image uses an unknown interlace scheme (%s) which could not be "
     "decoded."},
    {TRefusalKind::PngUnknownCriticalChunk, "RefusalPngUnknownCriticalChunk",
     "This \"Portable Network Graphics\" image contains an unknown critical part (%s) which could not be "
     "decoded."},
    {TRefusalKind::PngInvalidCrc, "RefusalPngInvalidCrc",
     "This \"Portable Network Graphics\" image is not valid because it contains invalid pieces of data (crc "
     "error in %s)."},
    {TRefusalKind::PngMissingIdat, "RefusalPngMissingIdat",
     "This \"Portable Network Graphics\" image is invalid because it has missing image parts."},
    {TRefusalKind::PngCompressedData, "RefusalPngCompressedData",
     "Could not decompress the image because it contains invalid compressed data (zlib error %s)."},
    {TRefusalKind::PngInvalidPalette, "RefusalPngInvalidPalette",
     "The \"Portable Network Graphics\" image contains an invalid palette."},
    {TRefusalKind::PngNoImageData, "RefusalPngNoImageData",
     "This \"Portable Network Graphics\" image contains no data."},
    {TRefusalKind::GifSignature, "RefusalGifSignature", "Invalid GIF signature"},
    {TRefusalKind::GifPrematureEnd, "RefusalGifPrematureEnd", "Premature end of data"},
    {TRefusalKind::GifCircularTable, "RefusalGifCircularTable", "Circular decoder table entry"},
    {TRefusalKind::GifExtensionIntroducer, "RefusalGifExtensionIntroducer", "Invalid extension introducer"},
    {TRefusalKind::GifAppExtensionSize, "RefusalGifAppExtensionSize",
     "Unsupported Application Extension block size (%s)"},
    {TRefusalKind::GifInvalidData, "RefusalGifInvalidData", "Invalid GIF data"},
    {TRefusalKind::GifUnknownExtension, "RefusalGifUnknownExtension", "Unknown extension type"},
    {TRefusalKind::AviUnreadable, "RefusalAviUnreadable",
     "The AVI movie cannot be read: the file is damaged, or it is no AVI movie."},
    {TRefusalKind::AviNoVideo, "RefusalAviNoVideo", "The AVI movie holds no video."},
    {TRefusalKind::AviNoFrame, "RefusalAviNoFrame",
     "The AVI movie's video has no frame %s: it holds %s frames."},
    {TRefusalKind::AviNoDecoder, "RefusalAviNoDecoder",
     "The AVI movie's video is coded as %s, and no decoder for that coding is installed."},
    {TRefusalKind::AviDecoderRefused, "RefusalAviDecoderRefused",
     "The AVI movie's video (coding %s) cannot be decoded: its decoder does not take the video's settings."},
    {TRefusalKind::AviNoPicture, "RefusalAviNoPicture",
     "The AVI movie's video (coding %s) gave no picture: its data is damaged or cut short."},
};
// Checked apart from the order, because RowsInOrder stops at RefusalKindCount and would not notice
// surplus rows after it. With too few rows its loop, and RowOf as well, would index past the
// table's end.
static_assert(std::size(RefusalRows) == RefusalKindCount, "one row per kind");

// Compares each row's Kind with its index. EmptyFile must be 0, HoldsText 1 and OtherFormat 2;
// were the rows of the last two swapped, index 1 would hold kind 2 and the build would stop,
// instead of each kind showing the other's message.
constexpr bool RowsInOrder() {
  for (int I = 0; I < RefusalKindCount; ++I)
    if (static_cast<int>(RefusalRows[I].Kind) != I) return false;
  return true;
}
static_assert(RowsInOrder(), "the rows follow TRefusalKind");

// Finds the row by index, without a search, which is right only because of the two assertions
// above. The index is not range-checked: Kind must lie between 0 and RefusalKindCount - 1, so a
// number from elsewhere has to be checked before it is cast to TRefusalKind. The reference is to a
// constant of static storage and stays valid.
const TRefusalRow& RowOf(TRefusalKind Kind) {
  return RefusalRows[static_cast<int>(Kind)];
}

// Counts the values a text takes, by the same reading of % as in RefusalText, so the two must
// change together. A % followed by s counts; "%%" does not, nor does a % at the very end or before
// another character. "%s x %s" gives 2 and "100%%" gives 0.
std::size_t Placeholders(const std::string& Text) {
  std::size_t N = 0;
  // Steps over the pair and not just the %, so that the second half of "%%" is not taken for the
  // start of a placeholder: "%%s" is a percent sign and a letter s, and counts 0. When the % is
  // the last character, At + 2 lies past the end, where find gives npos and the loop ends.
  for (std::size_t At = Text.find('%'); At != std::string::npos; At = Text.find('%', At + 2))
    if (At + 1 < Text.size() && Text[At + 1] == 's') ++N;
  return N;
}

}  // namespace

// Tells by kind and place whether a value counts as a figure; Index counts from 0 in the order of
// the %s in the English text. The value itself is not looked at, and Index is not checked against
// the number of values. Whatever the switch does not name gets true, words included, such as the
// format names of OtherFormat. A new kind whose value is to count as a code needs a case here.
bool RefusalValueIsFigure(TRefusalKind Kind, std::size_t Index) {
  switch (Kind) {
    case TRefusalKind::BmpCompression:
    case TRefusalKind::IconCompression:
    case TRefusalKind::TiffCompression:
      // These texts have two values, and only the second, the compression's code, is no figure.
      // For BmpCompression with the values 24 and 7, index 0 (the bits a pixel) gives true and
      // index 1 gives false. TiffCompression has the compression's name at index 0, which gives
      // true as well.
      return Index != 1;
    // Each text of this group has a single value, which names a coding, a scheme or an error by
    // its code, so Index plays no part.
    case TRefusalKind::TiffCompressionNumber:
    case TRefusalKind::PngUnknownCompression:
    case TRefusalKind::PngUnknownInterlace:
    case TRefusalKind::PngCompressedData:
    case TRefusalKind::AviNoDecoder:
    case TRefusalKind::AviDecoderRefused:
    case TRefusalKind::AviNoPicture:
      return false;
    default:
      // Also reached by kinds whose text has no value at all, such as EmptyFile, for which the
      // answer means nothing.
      return true;
  }
}

// Picks the advice from the kind alone; the refusal's values play no part. Because of the default,
// a compiler does not warn about a kind missing from the switch, so a newly added one gets
// SaveAgain without notice.
TRefusalAdvice RefusalAdvice(TRefusalKind Kind) {
  switch (Kind) {
    // Nothing in the file is a picture of its name's kind another program could save again: it is
    // empty, text, of another kind, or holds no picture.
    case TRefusalKind::EmptyFile:
    case TRefusalKind::HoldsText:
    case TRefusalKind::OtherFormat:
    case TRefusalKind::NotAPicture:
    // Two kinds name a format that is not read and part ways here: this one gets OtherPicture,
    // while UnreadPictureFormat gets ConvertPicture.
    case TRefusalKind::WrittenOnlyFormat:
    case TRefusalKind::DicomNotDicom:
    case TRefusalKind::DicomNoPicture:
    case TRefusalKind::JpegNoData:
    case TRefusalKind::JpegNotJpeg:
    case TRefusalKind::AviNoVideo:
    // The movie's video may be whole and still lack the frame asked for. The AVI kinds not listed
    // here, such as AviUnreadable and AviNoDecoder, reach the default.
    case TRefusalKind::AviNoFrame:
      return TRefusalAdvice::OtherPicture;
    // Nothing is wrong with the file: the system had too little memory left for its decode, or the
    // decode would hold more than a load may.
    case TRefusalKind::DecoderOutOfMemory:
    case TRefusalKind::JpegNoMemory:
      // Kinds whose text speaks of a set limit, such as Jpeg2000TooCostly, MetafileTooCostly and
      // DicomLimits, are not in this group and get SaveAgain.
      return TRefusalAdvice::FreeMemory;
    // Nothing is known to be wrong with the file: another process ended its decoder.
    case TRefusalKind::DecoderEnded:
      // The texts of DecoderCrashed and DecoderOutOfTime look for the cause in the file, so those
      // two get SaveAgain and not this.
      return TRefusalAdvice::OpenAgain;
    // The picture may well be whole: another program may convert it to a format that is read.
    case TRefusalKind::UnreadPictureFormat:
      return TRefusalAdvice::ConvertPicture;
    default:
      // Covers damaged files and codings that cannot be read, but also BigTiff and PamFile, which
      // have kinds of their own apart from UnreadPictureFormat, and refusals met while saving,
      // such as JpegSaveTooBig.
      return TRefusalAdvice::SaveAgain;
  }
}

// Hands out the row's own pointer, as RefusalEnglish does: it is never null for a valid Kind, and
// the caller must not free it.
const char* RefusalKey(TRefusalKind Kind) {
  return RowOf(Kind).Key;
}

// The text still has its %s in it and is not ready to show until RefusalText has filled in the
// values. A literal percent sign in the table has to be written "%%" wherever an s or another %
// follows it.
const char* RefusalEnglish(TRefusalKind Kind) {
  return RowOf(Kind).English;
}

// Chooses the text, then copies it while replacing the placeholders. A wording is used only when
// it has as many %s as the English text. Their order cannot be checked, and the values go in from
// left to right, so a wording has to name them in the English order. JpegTooLarge with the values
// 70000 and 10 gives "JPEG error: a picture of 70000 x 10 pixels is too large".
std::string RefusalText(const TRefusal& Refusal, const std::string& Wording) {
  // A named string and not a temporary, because Text may refer to it until the function ends.
  const std::string English = RefusalEnglish(Refusal.Kind);
  // The test for an empty wording matters for texts without values: it too counts 0 placeholders,
  // so it would match and leave the message blank. A wording with a %s too few would drop a value
  // and one too many would leave a gap, so the English text then replaces it as a whole. Both
  // choices are const strings, so Text refers to one of them and nothing is copied.
  const std::string& Text =
      Wording.empty() || Placeholders(Wording) != Placeholders(English) ? English : Wording;
  // Each %s takes the next value; "%%" stays a percent sign.
  std::string Out;
  // Index of the next unused value. When Values runs out, the remaining %s become nothing, without
  // an error: DicomRleSegments with the single value 2 ends in "too few segments: 2, where its
  // header needs .". Surplus values are ignored.
  std::size_t Next = 0;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    // A % at the very end, or before any character but s and %, is no placeholder and is copied as
    // it stands: "5% more" comes out unchanged.
    if (Text[I] == '%' && I + 1 < Text.size() && (Text[I + 1] == 's' || Text[I + 1] == '%')) {
      // Values go straight to Out and are not scanned again, so a value that itself contains "%s"
      // appears as it is and uses up no other value.
      if (Text[I + 1] == '%')
        Out += '%';
      else if (Next < Refusal.Values.size())
        Out += Refusal.Values[Next++];
      // Together with the loop's own step this passes both characters of the pair, even when no
      // value was left; without it the s of "%s" would stay in the message.
      ++I;
      continue;
    }
    Out += Text[I];
  }
  return Out;
}

// The message must be made while Refusal still holds its values, before the move hands them on.
// C++ builds base classes in the order the class declaration lists them, not in the order written
// here, so EInvalidGraphic has to be listed there before TRefusalCarrier; the other way round, the
// message could come out without its values.
ERefused::ERefused(TRefusal Refusal)
    : EInvalidGraphic(RefusalText(Refusal)), TRefusalCarrier(std::move(Refusal)) {}
