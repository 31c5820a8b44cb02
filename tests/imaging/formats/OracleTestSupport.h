#pragma once
// Pictures from outside programs for the writers' round trips: a photograph-like picture made by
// ImageMagick in every pixel form the writers take, and the Netpbm pictures (PBM, PGM, PPM, PAM)
// the oracles print, read into plain samples.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "platform/system/Types.h"
#include "tests/imaging/formats/FormatsTestSupport.h"

// One picture of W x H pixels, Channels samples a pixel (grey, grey + alpha, RGB, RGBA), each
// 0 .. MaxVal. A PBM's white is 1.
struct TNetpbmPicture {
  Integer Width = 0;
  Integer Height = 0;
  Integer Channels = 0;
  Integer MaxVal = 0;
  std::vector<Cardinal> Samples;
  bool Valid() const { return Width > 0 && Height > 0 && Channels > 0 && MaxVal > 0; }
};

namespace oracle_detail {

// The header tokens of a Netpbm picture: a cursor that skips blanks and comments.
class TNetpbmCursor {
 public:
  explicit TNetpbmCursor(const std::string& Bytes) : FBytes(Bytes) {}
  std::string Token() {
    for (;;) {
      while (FAt < FBytes.size() && std::isspace(static_cast<unsigned char>(FBytes[FAt]))) ++FAt;
      if (FAt < FBytes.size() && FBytes[FAt] == '#') {
        while (FAt < FBytes.size() && FBytes[FAt] != '\n') ++FAt;
        continue;
      }
      break;
    }
    const size_t Start = FAt;
    while (FAt < FBytes.size() && !std::isspace(static_cast<unsigned char>(FBytes[FAt]))) ++FAt;
    return FBytes.substr(Start, FAt - Start);
  }
  Integer Number() {
    const std::string T = Token();
    return T.empty() || !std::isdigit(static_cast<unsigned char>(T[0])) ? 0 : std::stoi(T);
  }
  // The raster starts after the single blank that ends the header.
  size_t RasterStart() const { return FAt + 1; }

 private:
  const std::string& FBytes;
  size_t FAt = 0;
};

}  // namespace oracle_detail

// The first picture of Bytes; an invalid picture when it is not a raw Netpbm picture.
inline TNetpbmPicture ParseNetpbm(const std::string& Bytes) {
  TNetpbmPicture P;
  oracle_detail::TNetpbmCursor Cursor(Bytes);
  const std::string Magic = Cursor.Token();
  if (Magic == "P7") {
    for (std::string Key = Cursor.Token(); !Key.empty() && Key != "ENDHDR"; Key = Cursor.Token()) {
      if (Key == "WIDTH") P.Width = Cursor.Number();
      if (Key == "HEIGHT") P.Height = Cursor.Number();
      if (Key == "DEPTH") P.Channels = Cursor.Number();
      if (Key == "MAXVAL") P.MaxVal = Cursor.Number();
      if (Key == "TUPLTYPE") Cursor.Token();
    }
  } else if (Magic == "P4" || Magic == "P5" || Magic == "P6") {
    P.Width = Cursor.Number();
    P.Height = Cursor.Number();
    P.Channels = Magic == "P6" ? 3 : 1;
    P.MaxVal = Magic == "P4" ? 1 : Cursor.Number();
  }
  if (!P.Valid()) return {};
  const size_t Start = Cursor.RasterStart();
  const size_t Count = static_cast<size_t>(P.Width) * P.Height * P.Channels;
  P.Samples.resize(Count);
  const auto At = [&](size_t I) {
    return static_cast<Cardinal>(static_cast<unsigned char>(Bytes[Start + I]));
  };
  if (Magic == "P4") {
    const size_t RowBytes = (static_cast<size_t>(P.Width) + 7) / 8;
    if (Bytes.size() < Start + RowBytes * P.Height) return {};
    for (Integer Y = 0; Y < P.Height; ++Y)
      for (Integer X = 0; X < P.Width; ++X)
        P.Samples[static_cast<size_t>(Y) * P.Width + X] =
            (At(Y * RowBytes + X / 8) >> (7 - X % 8)) & 1 ? 0 : 1;
    return P;
  }
  const size_t SampleBytes = P.MaxVal > 255 ? 2 : 1;
  if (Bytes.size() < Start + Count * SampleBytes) return {};
  for (size_t I = 0; I < Count; ++I) P.Samples[I] = SampleBytes == 2 ? At(2 * I) << 8 | At(2 * I + 1) : At(I);
  return P;
}

// The raw samples ImageMagick prints for its picture made by Recipe (without the output).
inline std::vector<Byte> MagickSamples(const std::string& Recipe, const std::string& Output) {
  const std::string Out = ShellOutput("convert " + Recipe + " " + Output + " 2>/dev/null");
  return {Out.begin(), Out.end()};
}

// The difference between two sample lists of the same scale: the largest step and the peak
// signal-to-noise ratio in decibels (infinite for equal lists).
struct TSampleDifference {
  Cardinal Largest = 0;
  double Psnr = INFINITY;
};

inline TSampleDifference CompareSamples(const std::vector<Cardinal>& A, const std::vector<Cardinal>& B,
                                        Cardinal MaxVal) {
  TSampleDifference D;
  double Squares = 0;
  for (size_t I = 0; I < A.size() && I < B.size(); ++I) {
    const Cardinal Step = A[I] > B[I] ? A[I] - B[I] : B[I] - A[I];
    D.Largest = std::max(D.Largest, Step);
    Squares += static_cast<double>(Step) * Step;
  }
  if (Squares > 0 && !A.empty()) D.Psnr = 10 * std::log10(double(MaxVal) * MaxVal * A.size() / Squares);
  return D;
}
