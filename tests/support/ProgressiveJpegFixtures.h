#pragma once
// The progressive pictures of tests/data/jpeg as the Debian tools write them (make-progressive.sh
// there), and djpeg's decoding of each, which both JPEG decoders must give pixel for pixel.
#include <cstdio>
#include <string>

namespace progressivejpeg {

struct TFixture {
  const char* Name;
  int Scans;
  bool Cmyk = false;
};

// 61 x 43 each; from 4.3 passes over the frame's blocks (the nine-scan script) to 64 (the grey
// script of 64 scans), Huffman- or arithmetic-coded.
inline constexpr TFixture Fixtures[] = {
    {"progressive-cjpeg.jpg", 10},
    {"progressive-cjpeg-444.jpg", 10},
    {"progressive-cjpeg-grey.jpg", 6},
    {"progressive-jpegtran.jpg", 10},
    {"progressive-plane.jpg", 10},
    {"progressive-line.jpg", 10},
    {"progressive-plane-cmyk.jpg", 18, true},
    {"progressive-line-cmyk.jpg", 18, true},
    {"progressive-9-scans.jpg", 9},
    {"progressive-60-scans.jpg", 60},
    {"progressive-64-scans-luma.jpg", 64},
    {"progressive-64-scans-grey.jpg", 64},
    {"progressive-arithmetic.jpg", 10},
    {"progressive-arithmetic-444.jpg", 10},
    {"progressive-arithmetic-grey.jpg", 6},
    {"progressive-arithmetic-cmyk.jpg", 18, true},
    {"progressive-arithmetic-64-scans-grey.jpg", 64},
};

inline std::string Path(const char* Name) {
  return std::string(TILVAROK_TEST_DATA) + "/jpeg/" + Name;
}

inline std::string ReadFile(const std::string& FileName) {
  std::string Bytes;
  if (FILE* F = std::fopen(FileName.c_str(), "rb")) {
    char Buffer[4096];
    while (size_t Count = std::fread(Buffer, 1, sizeof Buffer, F)) Bytes.append(Buffer, Count);
    std::fclose(F);
  }
  return Bytes;
}

// djpeg's samples of a file as PPM (RGB, CMYK converted as djpeg does) or PGM (grey), rows top
// down: Channels 3 or 1; empty when djpeg is missing or refuses the file.
inline std::string DjpegSamples(const std::string& FileName, int& Channels) {
  std::string Pnm;
  if (FILE* Pipe = popen(("djpeg -pnm '" + FileName + "' 2>/dev/null").c_str(), "r")) {
    char Buffer[4096];
    while (size_t Count = std::fread(Buffer, 1, sizeof Buffer, Pipe)) Pnm.append(Buffer, Count);
    pclose(Pipe);
  }
  Channels = Pnm.compare(0, 2, "P6") == 0 ? 3 : 1;
  // Header: magic, width, height, maximum, each ended by white space.
  size_t At = 0;
  for (int Field = 0; Field < 4; ++Field) {
    At = Pnm.find_first_of(" \n", At);
    if (At == std::string::npos) return {};
    ++At;
  }
  return Pnm.substr(At);
}

}  // namespace progressivejpeg
