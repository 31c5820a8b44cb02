// Which JPEG process codes a fragment, read from its frame header before any of it is decoded:
// the decoders at hand read 8-bit sequential and progressive frames (the JPEG library, built for
// 8-bit samples) and lossless ones (iedicomlossless.cpp); other processes are named instead.
#include <string>

#include "imaging/formats/iedicomcontext.h"

namespace {

constexpr Byte SofLossless = 0xC3;

Integer CodingBE16(const Byte* P) {
  return (P[0] << 8) | P[1];
}

// Start of frame: C0 to CF but DHT (C4), JPG (C8) and DAC (CC).
bool IsFrameMarker(Byte Marker) {
  return Marker >= 0xC0 && Marker <= 0xCF && Marker != 0xC4 && Marker != 0xC8 && Marker != 0xCC;
}

bool IsLosslessMarker(Byte Marker) {
  return Marker == SofLossless || Marker == 0xC7 || Marker == 0xCB || Marker == 0xCF;
}

bool IsHierarchicalMarker(Byte Marker) {
  return (Marker >= 0xC5 && Marker <= 0xC7) || Marker >= 0xCD;
}

}  // namespace

bool DicomJpegCodingOf(const std::vector<Byte>& Data, TDicomJpegCoding& Coding) {
  const size_t Length = Data.size();
  size_t Pos = 0;
  while (Pos < Length) {
    if (Data[Pos] != 0xFF) return false;
    while (Pos < Length && Data[Pos] == 0xFF) ++Pos;
    if (Pos >= Length) return false;
    const Byte Marker = Data[Pos++];
    // Markers without a length.
    if (Marker == 0xD8 || Marker == 0x01 || (Marker >= 0xD0 && Marker <= 0xD7)) continue;
    // The scan or the end before any frame.
    if (Marker == 0xDA || Marker == 0xD9 || Length - Pos < 2) return false;
    const size_t SegmentLength = static_cast<size_t>(CodingBE16(&Data[Pos]));
    if (SegmentLength < 2 || SegmentLength > Length - Pos) return false;
    if (IsFrameMarker(Marker)) {
      if (SegmentLength < 8) return false;
      const Byte* S = &Data[Pos + 2];
      Coding = {Marker, S[0], CodingBE16(S + 3), CodingBE16(S + 1), S[5]};
      return true;
    }
    Pos += SegmentLength;
  }
  return false;
}

bool DicomJpegIsLossless(const TDicomJpegCoding& Coding) {
  return Coding.Marker == SofLossless;
}

bool DicomJpegLibraryReads(const TDicomJpegCoding& Coding) {
  return !IsLosslessMarker(Coding.Marker) && !IsHierarchicalMarker(Coding.Marker) && Coding.Precision == 8;
}

TRefusal DicomJpegRefusal(const TDicomJpegCoding& Coding) {
  if (IsHierarchicalMarker(Coding.Marker))
    return {IsLosslessMarker(Coding.Marker) ? TRefusalKind::DicomJpegHierarchicalLossless
                                            : TRefusalKind::DicomJpegHierarchical,
            {}};
  if (IsLosslessMarker(Coding.Marker)) return {TRefusalKind::DicomJpegArithmeticLossless, {}};
  return {TRefusalKind::DicomJpegBits, {std::to_string(Coding.Precision)}};
}
