#pragma once
// Why a file was refused, as a kind and the values its wording names (a format's or a coding's
// name, sizes, a field): readers report these and word no sentence. The library words them in
// English for its hosts and its tests (ERefused's message); a program words them in its user's
// language, keyed by the kind's name, with the English wording as the default. One table holds
// every kind with its key and its English wording (Refusals.cpp).
#include <string>
#include <vector>

#include "platform/system/Exceptions.h"

enum class TRefusalKind : int {
  EmptyFile,              // -
  HoldsText,              // the format read
  OtherFormat,            // the format read, the format its signature names
  BmpBitCount,            // bits a pixel
  BmpCoding,              // bits a pixel, the coding's name
  BmpBitFields,           // bits a pixel
  BmpCompression,         // bits a pixel, the compression's number
  TiffCompression,        // the compression's name and number
  TiffCompressionNumber,  // the compression's number
  TiffYCbCr,              // samples, bits, horizontal and vertical sampling
  TiffRepeatedData,       // -
  TiffFloatSamples,       // bits a sample
  TiffSampleBits,         // bits a sample
  BigTiff,                // -
  PamFile,                // -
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
// The refusal worded by Wording (the English one when empty, or when it does not take the
// English wording's values).
std::string RefusalText(const TRefusal& Refusal, const std::string& Wording = {});

// A file refused for a reason the refusal names; its message is the English wording.
class ERefused : public EInvalidGraphic {
 public:
  explicit ERefused(TRefusal Refusal);
  const TRefusal& Refusal() const { return FRefusal; }
  const char* ClassName() const override { return "ERefused"; }

 private:
  TRefusal FRefusal;
};
