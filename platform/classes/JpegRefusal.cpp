#include "platform/classes/JpegRefusal.h"

#include <cstdio>
#include <string>

#include "platform/classes/JpegScanLimits.h"

// After the platform headers: libjpeg defines TRUE and FALSE as macros.
#include <jpeglib.h>
// After jpeglib.h: the codec's configuration it reads decides which codes jerror.h lists.
#include <jerror.h>

namespace {

struct TJpegRefusalRow {
  Integer Code;
  TRefusalKind Kind;
};

// The codec's errors a decode can meet, by what the user can do about them. Errors of a caller's
// misuse (states, versions, scripts of the encoder) are not listed: if one ever came, nothing
// better than "cannot be decoded" could be said.
constexpr TJpegRefusalRow JpegRefusalRows[] = {
    // Not a JPEG file at all.
    {JERR_NO_SOI, TRefusalKind::JpegNotJpeg},
    // Data that end before a picture was read; a file cut in its scans is filled in, not refused.
    {JERR_INPUT_EMPTY, TRefusalKind::JpegEndsEarly},
    {JERR_INPUT_EOF, TRefusalKind::JpegEndsEarly},
    {JERR_NO_IMAGE, TRefusalKind::JpegEndsEarly},
    {JWRN_JPEG_EOF, TRefusalKind::JpegEndsEarly},
    // Tables, markers and values no encoder writes.
    {JERR_BAD_COMPONENT_ID, TRefusalKind::JpegDamaged},
    {JERR_BAD_DCT_COEF, TRefusalKind::JpegDamaged},
    {JERR_BAD_HUFF_TABLE, TRefusalKind::JpegDamaged},
    {JERR_BAD_J_COLORSPACE, TRefusalKind::JpegDamaged},
    {JERR_BAD_LENGTH, TRefusalKind::JpegDamaged},
    {JERR_BAD_MCU_SIZE, TRefusalKind::JpegDamaged},
    {JERR_BAD_PROGRESSION, TRefusalKind::JpegDamaged},
    {JERR_BAD_SAMPLING, TRefusalKind::JpegDamaged},
    {JERR_DAC_INDEX, TRefusalKind::JpegDamaged},
    {JERR_DAC_VALUE, TRefusalKind::JpegDamaged},
    {JERR_DHT_INDEX, TRefusalKind::JpegDamaged},
    {JERR_DQT_INDEX, TRefusalKind::JpegDamaged},
    {JERR_EMPTY_IMAGE, TRefusalKind::JpegDamaged},
    {JERR_EOI_EXPECTED, TRefusalKind::JpegDamaged},
    {JERR_HUFF_CLEN_OVERFLOW, TRefusalKind::JpegDamaged},
    {JERR_HUFF_MISSING_CODE, TRefusalKind::JpegDamaged},
    {JERR_NO_ARITH_TABLE, TRefusalKind::JpegDamaged},
    {JERR_NO_HUFF_TABLE, TRefusalKind::JpegDamaged},
    {JERR_NO_QUANT_TABLE, TRefusalKind::JpegDamaged},
    {JERR_SOF_DUPLICATE, TRefusalKind::JpegDamaged},
    {JERR_SOF_NO_SOS, TRefusalKind::JpegDamaged},
    {JERR_SOI_DUPLICATE, TRefusalKind::JpegDamaged},
    {JERR_SOS_NO_SOF, TRefusalKind::JpegDamaged},
    {JERR_UNKNOWN_MARKER, TRefusalKind::JpegDamaged},
    // Codings the codec does not take: lossless and hierarchical processes, other precisions,
    // arithmetic coding where it is left out, more components than it handles.
    {JERR_ARITH_NOTIMPL, TRefusalKind::JpegCoding},
    {JERR_BAD_PRECISION, TRefusalKind::JpegCoding},
    {JERR_CCIR601_NOTIMPL, TRefusalKind::JpegCoding},
    {JERR_COMPONENT_COUNT, TRefusalKind::JpegCoding},
    {JERR_CONVERSION_NOTIMPL, TRefusalKind::JpegCoding},
    {JERR_FRACT_SAMPLE_NOTIMPL, TRefusalKind::JpegCoding},
    {JERR_NOTIMPL, TRefusalKind::JpegCoding},
    {JERR_NOT_COMPILED, TRefusalKind::JpegCoding},
    {JERR_SOF_UNSUPPORTED, TRefusalKind::JpegCoding},
    // Sizes past the codec's, and memory.
    {JERR_IMAGE_TOO_BIG, TRefusalKind::JpegTooLarge},
    {JERR_WIDTH_OVERFLOW, TRefusalKind::JpegTooLarge},
    {JERR_OUT_OF_MEMORY, TRefusalKind::JpegNoMemory},
    {JERR_NO_BACKING_STORE, TRefusalKind::JpegNoMemory},
    {JpegMemoryBoundCode, TRefusalKind::JpegNoMemory},
    {JpegScanBoundCode, TRefusalKind::JpegScans},
};

}  // namespace

TRefusalKind JpegRefusalKind(Integer Code) {
  for (const TJpegRefusalRow& Row : JpegRefusalRows)
    if (Row.Code == Code) return Row.Kind;
  return TRefusalKind::JpegUndecodable;
}

TRefusal JpegRefusalOf(Integer Code, bool DataEnded, Int64 Width, Int64 Height) {
  TRefusalKind Kind = JpegRefusalKind(Code);
  if (DataEnded && (Kind == TRefusalKind::JpegDamaged || Kind == TRefusalKind::JpegUndecodable))
    Kind = TRefusalKind::JpegEndsEarly;
  if (Kind == TRefusalKind::JpegTooLarge) return {Kind, {std::to_string(Width), std::to_string(Height)}};
  return {Kind, {}};
}

TRefusal JpegSaveRefusalOf(Integer Code, Int64 Width, Int64 Height) {
  switch (JpegRefusalKind(Code)) {
    case TRefusalKind::JpegTooLarge:
      return {TRefusalKind::JpegSaveTooBig,
              {std::to_string(Width), std::to_string(Height), std::to_string(JPEG_MAX_DIMENSION)}};
    case TRefusalKind::JpegNoMemory:
      return {TRefusalKind::JpegNoMemory, {}};
    default:
      break;
  }
  // A marker segment's length field counts itself in its 16 bits.
  constexpr Integer MarkerBytes = 65535 - 2;
  if (Code == JERR_BAD_LENGTH) return {TRefusalKind::JpegSaveMarker, {std::to_string(MarkerBytes)}};
  return {TRefusalKind::JpegSaveFailed, {}};
}
