// Damaged and odd files made from a valid baseline JPEG, each with the kind of refusal a reader
// gives it: cut short, tables no encoder writes, codings the codec does not take, sizes past its
// own, and bytes of another format.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/system/Refusals.h"

namespace damagedjpeg {

// The position of the first marker segment Marker (FF Marker) before the scan data; npos when none.
inline std::size_t MarkerAt(const std::string& Jpeg, unsigned char Marker) {
  std::size_t At = 2;
  while (At + 4 <= Jpeg.size() && static_cast<unsigned char>(Jpeg[At]) == 0xFF) {
    const auto Code = static_cast<unsigned char>(Jpeg[At + 1]);
    if (Code == Marker) return At;
    if (Code == 0xDA) break;
    At += 2 + (static_cast<unsigned char>(Jpeg[At + 2]) << 8) + static_cast<unsigned char>(Jpeg[At + 3]);
  }
  return std::string::npos;
}

struct TDamagedJpeg {
  const char* What;
  std::string Bytes;
  TRefusalKind Kind;
  std::vector<std::string> Values;  // those of the kind (the frame's size for JpegTooLarge)
};

// The variants of Valid, a baseline JPEG of Height rows whose frame header is SOF0 and whose first
// Huffman table segment holds one table.
inline std::vector<TDamagedJpeg> DamagedJpegs(const std::string& Valid, int Height) {
  const std::size_t Frame = MarkerAt(Valid, 0xC0), Table = MarkerAt(Valid, 0xC4),
                    Scan = MarkerAt(Valid, 0xDA);
  const auto Changed = [&Valid](std::size_t At, const std::string& Bytes) {
    std::string Out = Valid;
    Out.replace(At, Bytes.size(), Bytes);
    return Out;
  };
  const std::string Png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0\x90wS\xDE", 33);
  return {
      {"cut before its frame", Valid.substr(0, Frame), TRefusalKind::JpegEndsEarly, {}},
      {"cut before its scan", Valid.substr(0, Scan), TRefusalKind::JpegEndsEarly, {}},
      // The 16 counts of codes of each length: zero leaves the segment longer than its table.
      {"a Huffman table zeroed", Changed(Table + 5, std::string(16, '\0')), TRefusalKind::JpegDamaged, {}},
      {"a Huffman table of more codes than exist",
       Changed(Table + 5, std::string(16, '\xFF')),
       TRefusalKind::JpegDamaged,
       {}},
      {"a second frame header in place of its scan",
       Changed(Scan + 1, "\xC0"),
       TRefusalKind::JpegDamaged,
       {}},
      {"lossless (SOF3)", Changed(Frame + 1, "\xC3"), TRefusalKind::JpegCoding, {}},
      {"hierarchical (SOF5)", Changed(Frame + 1, "\xC5"), TRefusalKind::JpegCoding, {}},
      {"arithmetic-coded lossless (SOF11)", Changed(Frame + 1, "\xCB"), TRefusalKind::JpegCoding, {}},
      {"12-bit samples", Changed(Frame + 4, "\x0C"), TRefusalKind::JpegCoding, {}},
      {"wider than the codec takes",
       Changed(Frame + 7, "\xFF\xFF"),
       TRefusalKind::JpegTooLarge,
       {"65535", std::to_string(Height)}},
      {"PNG bytes", Png, TRefusalKind::JpegNotJpeg, {}},
  };
}

}  // namespace damagedjpeg
