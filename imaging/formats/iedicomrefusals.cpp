// The reasons a DICOM frame is refused with, as kinds and their values.
#include <string>
#include <string_view>
#include <vector>

#include "imaging/core/ieutilstext.h"
#include "imaging/formats/iedicomcontext.h"
#include "imaging/io/ieioprogress.h"

namespace {

constexpr char DeflatedUid[] = "1.2.840.10008.1.2.1.99";

// Transfer syntaxes this reader does not decode, by the coding they name; a key ending in "*"
// stands for every syntax it starts. A name goes to the wording as its value; a coding only
// words can name has a kind of its own.
struct TSyntaxRefusal {
  const char* Uid;
  TRefusalKind Kind;
  const char* Name;
};
constexpr TSyntaxRefusal SyntaxRefusals[] = {
    {"1.2.840.10008.1.2.4.80", TRefusalKind::DicomCoding, "JPEG-LS"},
    {"1.2.840.10008.1.2.4.81", TRefusalKind::DicomNearLossless, nullptr},
    {"1.2.840.10008.1.2.4.90", TRefusalKind::DicomCoding, "JPEG 2000"},
    {"1.2.840.10008.1.2.4.91", TRefusalKind::DicomCoding, "JPEG 2000"},
    {"1.2.840.10008.1.2.4.92", TRefusalKind::DicomMultiComponent, nullptr},
    {"1.2.840.10008.1.2.4.93", TRefusalKind::DicomMultiComponent, nullptr},
    {"1.2.840.10008.1.2.4.94", TRefusalKind::DicomJpip, nullptr},
    {"1.2.840.10008.1.2.4.95", TRefusalKind::DicomJpip, nullptr},
    {"1.2.840.10008.1.2.4.100", TRefusalKind::DicomVideo, "MPEG-2"},
    {"1.2.840.10008.1.2.4.101", TRefusalKind::DicomVideo, "MPEG-2"},
    {"1.2.840.10008.1.2.4.102", TRefusalKind::DicomVideo, "MPEG-4 AVC/H.264"},
    {"1.2.840.10008.1.2.4.103", TRefusalKind::DicomVideo, "MPEG-4 AVC/H.264"},
    {"1.2.840.10008.1.2.4.104", TRefusalKind::DicomVideo, "MPEG-4 AVC/H.264"},
    {"1.2.840.10008.1.2.4.105", TRefusalKind::DicomVideo, "MPEG-4 AVC/H.264"},
    {"1.2.840.10008.1.2.4.106", TRefusalKind::DicomVideo, "MPEG-4 AVC/H.264"},
    {"1.2.840.10008.1.2.4.107", TRefusalKind::DicomVideo, "HEVC/H.265"},
    {"1.2.840.10008.1.2.4.108", TRefusalKind::DicomVideo, "HEVC/H.265"},
    {"1.2.840.10008.1.2.4.201", TRefusalKind::DicomCoding, "High-Throughput JPEG 2000"},
    {"1.2.840.10008.1.2.4.202", TRefusalKind::DicomCoding, "High-Throughput JPEG 2000"},
    {"1.2.840.10008.1.2.4.203", TRefusalKind::DicomCoding, "High-Throughput JPEG 2000"},
    {"1.2.840.10008.1.2.4.110", TRefusalKind::DicomCoding, "JPEG XL"},
    {"1.2.840.10008.1.2.4.111", TRefusalKind::DicomCoding, "JPEG XL"},
    {"1.2.840.10008.1.2.4.112", TRefusalKind::DicomCoding, "JPEG XL"},
    // The JPEG syntaxes decoded here (.50, .51, .57, .70) never come this far.
    {"1.2.840.10008.1.2.4.5*", TRefusalKind::DicomRetiredJpeg, nullptr},
    {"1.2.840.10008.1.2.4.6*", TRefusalKind::DicomRetiredJpeg, nullptr},
    {"1.2.840.10008.1.2.5", TRefusalKind::DicomCoding, "RLE"},
    {"1.2.840.10008.1.2.6.1", TRefusalKind::DicomMime, nullptr},
    {"1.2.840.10008.1.2.6.2", TRefusalKind::DicomCoding, "XML"},
};

// The palette kinds follow the bits of the tables they lack.
constexpr TRefusalKind PaletteRefusal(int Missing) {
  return static_cast<TRefusalKind>(static_cast<int>(TRefusalKind::DicomNoRedTable) + Missing - 1);
}
static_assert(PaletteRefusal(2) == TRefusalKind::DicomNoGreenTable);
static_assert(PaletteRefusal(4) == TRefusalKind::DicomNoBlueTable);
static_assert(PaletteRefusal(7) == TRefusalKind::DicomNoTables);

const TSyntaxRefusal* SyntaxRefusalOf(const std::string& Uid) {
  for (const TSyntaxRefusal& R : SyntaxRefusals) {
    const std::string_view Key = R.Uid;
    if (Key.back() == '*' ? Uid.starts_with(Key.substr(0, Key.size() - 1)) : Uid == Key) return &R;
  }
  return nullptr;
}

}  // namespace

void DicomRefuse(TDICOMContext& C, TRefusal Refusal) {
  IESetAborting(C.Progress);
  throw ERefused(std::move(Refusal));
}

void DicomRefuseLayout(TDICOMContext& C) {
  if (DicomIsPaletteColor(C)) {
    const int Missing =
        (C.LutRed.empty() ? 1 : 0) | (C.LutGreen.empty() ? 2 : 0) | (C.LutBlue.empty() ? 4 : 0);
    if (Missing != 0) DicomRefuse(C, {PaletteRefusal(Missing), {}});
  }
  DicomRefuse(C, {TRefusalKind::DicomLayout,
                  {std::to_string(C.SamplesPerPixel), std::to_string(C.BitsStored), IETrim(C.Photometric)}});
}

void DicomRefuseSize(TDICOMContext& C) {
  DicomRefuse(C, {TRefusalKind::DicomSize, {std::to_string(C.Columns), std::to_string(C.Rows)}});
}

void DicomRefuseSyntax(TDICOMContext& C) {
  const std::string Uid = IETrim(C.TransferSyntax);
  if (Uid == DeflatedUid) DicomRefuse(C, {TRefusalKind::DicomDeflated, {}});
  if (const TSyntaxRefusal* R = SyntaxRefusalOf(Uid))
    DicomRefuse(C, {R->Kind, R->Name ? std::vector<std::string>{R->Name} : std::vector<std::string>{}});
  DicomRefuse(C, {TRefusalKind::DicomSyntax, {Uid}});
}

void DicomRefuseMissingFrame(TDICOMContext& C, Integer Frame) {
  DicomRefuse(C, {TRefusalKind::DicomMissingFrame, {std::to_string(Frame + 1)}});
}

void DicomRefuseLimits(TDICOMContext& C) {
  DicomRefuse(C, {TRefusalKind::DicomLimits,
                  {std::to_string(C.Columns), std::to_string(C.Rows), std::to_string(C.SamplesPerPixel)}});
}
