// The reasons a DICOM frame is refused with, in the words the user reads.
#include <string>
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
  DicomRefuse(C, Format("The DICOM picture is coded in transfer syntax %s, which cannot be read.",
                        {IETrim(C.TransferSyntax)}));
}
