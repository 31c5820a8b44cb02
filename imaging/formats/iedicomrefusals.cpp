// The reasons a DICOM frame is refused with, in the words the user reads.
#include <string>
#include <string_view>
#include <vector>

#include "imaging/core/ieutilstext.h"
#include "imaging/formats/iedicomcontext.h"
#include "imaging/io/ieioprogress.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Format.h"

namespace {

bool HasTable(const std::vector<Word>& Lut) {
  return !Lut.empty();
}

constexpr char DeflatedUid[] = "1.2.840.10008.1.2.1.99";

// Transfer syntaxes by the coding they name; a key ending in "*" stands for every syntax it starts.
struct TSyntaxWords {
  const char* Uid;
  const char* Words;
};
constexpr TSyntaxWords SyntaxWords[] = {
    {"1.2.840.10008.1.2.4.50", "baseline JPEG"},
    {"1.2.840.10008.1.2.4.51", "extended JPEG"},
    {"1.2.840.10008.1.2.4.57", "lossless JPEG"},
    {"1.2.840.10008.1.2.4.70", "lossless JPEG"},
    {"1.2.840.10008.1.2.4.80", "JPEG-LS"},
    {"1.2.840.10008.1.2.4.81", "near-lossless JPEG-LS"},
    {"1.2.840.10008.1.2.4.90", "JPEG 2000"},
    {"1.2.840.10008.1.2.4.91", "JPEG 2000"},
    {"1.2.840.10008.1.2.4.92", "multi-component JPEG 2000"},
    {"1.2.840.10008.1.2.4.93", "multi-component JPEG 2000"},
    {"1.2.840.10008.1.2.4.94", "JPIP, which keeps the pixels on a server"},
    {"1.2.840.10008.1.2.4.95", "JPIP, which keeps the pixels on a server"},
    {"1.2.840.10008.1.2.4.100", "MPEG-2 video"},
    {"1.2.840.10008.1.2.4.101", "MPEG-2 video"},
    {"1.2.840.10008.1.2.4.102", "MPEG-4 AVC/H.264 video"},
    {"1.2.840.10008.1.2.4.103", "MPEG-4 AVC/H.264 video"},
    {"1.2.840.10008.1.2.4.104", "MPEG-4 AVC/H.264 video"},
    {"1.2.840.10008.1.2.4.105", "MPEG-4 AVC/H.264 video"},
    {"1.2.840.10008.1.2.4.106", "MPEG-4 AVC/H.264 video"},
    {"1.2.840.10008.1.2.4.107", "HEVC/H.265 video"},
    {"1.2.840.10008.1.2.4.108", "HEVC/H.265 video"},
    {"1.2.840.10008.1.2.4.201", "High-Throughput JPEG 2000"},
    {"1.2.840.10008.1.2.4.202", "High-Throughput JPEG 2000"},
    {"1.2.840.10008.1.2.4.203", "High-Throughput JPEG 2000"},
    {"1.2.840.10008.1.2.4.110", "JPEG XL"},
    {"1.2.840.10008.1.2.4.111", "JPEG XL"},
    {"1.2.840.10008.1.2.4.112", "JPEG XL"},
    {"1.2.840.10008.1.2.4.5*", "a retired JPEG process"},
    {"1.2.840.10008.1.2.4.6*", "a retired JPEG process"},
    {"1.2.840.10008.1.2.5", "RLE"},
    {"1.2.840.10008.1.2.6.1", "MIME encapsulation"},
    {"1.2.840.10008.1.2.6.2", "XML"},
};

// The coding of a transfer syntax in words, or empty for one without a name here.
std::string SyntaxInWords(const std::string& Uid) {
  for (const TSyntaxWords& W : SyntaxWords) {
    const std::string_view Key = W.Uid;
    if (Key.back() == '*' ? Uid.starts_with(Key.substr(0, Key.size() - 1)) : Uid == Key) return W.Words;
  }
  return {};
}

// "red", "red and blue", "red, green and blue".
std::string InWords(const std::vector<std::string>& Names) {
  std::string Text;
  for (size_t I = 0; I < Names.size(); ++I)
    Text += (I == 0 ? "" : I + 1 == Names.size() ? " and " : ", ") + Names[I];
  return Text;
}

}  // namespace

std::string DicomCounted(Int64 Count, const char* Noun) {
  return Format("%d %s%s", {Count, Noun, Count == 1 ? "" : "s"});
}

std::string DicomPictureWords(Int64 Width, Int64 Height, Integer Samples) {
  return Format("%d x %d pixels of %s", {Width, Height, DicomCounted(Samples, "sample")});
}

std::string DicomHeaderPicture(const TDICOMContext& C) {
  return DicomPictureWords(C.Columns, C.Rows, C.SamplesPerPixel);
}

void DicomRefuse(TDICOMContext& C, const std::string& Reason) {
  IESetAborting(C.Progress);
  throw EInvalidGraphic(Reason);
}

void DicomRefuseLayout(TDICOMContext& C) {
  if (DicomIsPaletteColor(C)) {
    std::vector<std::string> Missing;
    if (!HasTable(C.LutRed)) Missing.emplace_back("red");
    if (!HasTable(C.LutGreen)) Missing.emplace_back("green");
    if (!HasTable(C.LutBlue)) Missing.emplace_back("blue");
    if (!Missing.empty())
      DicomRefuse(C, Format("The DICOM picture is in \"PALETTE COLOR\", but its %s palette table%s missing.",
                            {InWords(Missing), Missing.size() == 1 ? " is" : "s are"}));
  }
  DicomRefuse(C, Format("The DICOM picture has %s of %s a pixel (\"%s\"), which cannot be read.",
                        {DicomCounted(C.SamplesPerPixel, "sample"), DicomCounted(C.BitsStored, "bit"),
                         IETrim(C.Photometric)}));
}

void DicomRefuseSize(TDICOMContext& C) {
  DicomRefuse(C, Format("The DICOM picture's header says it is %d x %d pixels.", {C.Columns, C.Rows}));
}

void DicomRefuseSyntax(TDICOMContext& C) {
  const std::string Uid = IETrim(C.TransferSyntax);
  if (Uid == DeflatedUid)
    DicomRefuse(C,
                "The DICOM file is deflated, which cannot be read. dcmtk's \"dcmconv +te\" can write it "
                "uncompressed.");
  const std::string Words = SyntaxInWords(Uid);
  if (!Words.empty()) DicomRefuseCoding(C, Words);
  DicomRefuse(C, Format("The DICOM picture is coded in transfer syntax %s, which cannot be read.", {Uid}));
}

void DicomRefuseCoding(TDICOMContext& C, const std::string& Coding) {
  DicomRefuse(C, Format("The DICOM picture is coded as %s, which cannot be read.", {Coding}));
}

void DicomRefuseMissingFrame(TDICOMContext& C, Integer Frame) {
  DicomRefuse(
      C, Format("The DICOM picture's frame %d is missing or runs past the end of the file.", {Frame + 1}));
}

void DicomRefuseLimits(TDICOMContext& C) {
  DicomRefuse(C, Format("The DICOM picture of %s is larger than the limits allow.", {DicomHeaderPicture(C)}));
}
