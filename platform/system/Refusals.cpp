#include "platform/system/Refusals.h"

#include <array>
#include <iterator>

namespace {

struct TRefusalRow {
  TRefusalKind Kind;
  const char* Key;
  const char* English;
};

// In the order of TRefusalKind.
constexpr TRefusalRow RefusalRows[] = {
    {TRefusalKind::EmptyFile, "RefusalEmptyFile", "The file is empty."},
    {TRefusalKind::HoldsText, "RefusalHoldsText", "The file is not a %s picture: it holds text."},
    {TRefusalKind::OtherFormat, "RefusalOtherFormat", "The file is not a %s picture: it is a %s file."},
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
};
static_assert(std::size(RefusalRows) == RefusalKindCount, "one row per kind");

constexpr bool RowsInOrder() {
  for (int I = 0; I < RefusalKindCount; ++I)
    if (static_cast<int>(RefusalRows[I].Kind) != I) return false;
  return true;
}
static_assert(RowsInOrder(), "the rows follow TRefusalKind");

const TRefusalRow& RowOf(TRefusalKind Kind) {
  return RefusalRows[static_cast<int>(Kind)];
}

std::size_t Placeholders(const std::string& Text) {
  std::size_t N = 0;
  for (std::size_t At = Text.find('%'); At != std::string::npos; At = Text.find('%', At + 2))
    if (At + 1 < Text.size() && Text[At + 1] == 's') ++N;
  return N;
}

}  // namespace

const char* RefusalKey(TRefusalKind Kind) {
  return RowOf(Kind).Key;
}

const char* RefusalEnglish(TRefusalKind Kind) {
  return RowOf(Kind).English;
}

std::string RefusalText(const TRefusal& Refusal, const std::string& Wording) {
  const std::string English = RefusalEnglish(Refusal.Kind);
  const std::string& Text =
      Wording.empty() || Placeholders(Wording) != Placeholders(English) ? English : Wording;
  // Each %s takes the next value; "%%" stays a percent sign.
  std::string Out;
  std::size_t Next = 0;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '%' && I + 1 < Text.size() && (Text[I + 1] == 's' || Text[I + 1] == '%')) {
      if (Text[I + 1] == '%')
        Out += '%';
      else if (Next < Refusal.Values.size())
        Out += Refusal.Values[Next++];
      ++I;
      continue;
    }
    Out += Text[I];
  }
  return Out;
}

ERefused::ERefused(TRefusal Refusal) : EInvalidGraphic(RefusalText(Refusal)), FRefusal(std::move(Refusal)) {}
