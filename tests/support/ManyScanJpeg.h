#pragma once
// Progressive JPEG streams written by hand that pass over their picture again and again: a DC
// first scan, one AC first scan, then refinement scans, each AC scan coding every block as
// end-of-band runs (a few bytes a scan, a pass over every coefficient block). The picture is one
// grey component of zero coefficients (mid grey), or with Colour three of them, the first sampled
// 4 x 4 and the scans over the second: each such scan covers an eighteenth of the frame's blocks;
// or as many components as asked, each at full size. A DC first scan holds a bit a block (a zero
// difference) unless fewer bytes are asked for. And a progression whose DC scans hold as much data
// as asked, and one of AC scans alone, which the standard forbids.
#include <cstdint>
#include <string>
#include <vector>

namespace manyscan {

class TBitWriter {
 public:
  void Put(uint32_t Bits, int Count) {
    for (int I = Count - 1; I >= 0; --I) {
      FByte = static_cast<uint8_t>(FByte << 1 | ((Bits >> I) & 1));
      if (++FFilled == 8) Flush();
    }
  }
  // Pads the last byte with ones, as the standard asks.
  std::string Finish() {
    while (FFilled != 0) Put(1, 1);
    return FOut;
  }

 private:
  void Flush() {
    FOut.push_back(static_cast<char>(FByte));
    if (FByte == 0xFF) FOut.push_back('\0');  // stuffed
    FByte = 0;
    FFilled = 0;
  }
  std::string FOut;
  uint8_t FByte = 0;
  int FFilled = 0;
};

inline std::string Segment(uint8_t Marker, const std::string& Payload) {
  const size_t Length = Payload.size() + 2;
  return std::string{'\xFF', static_cast<char>(Marker), static_cast<char>(Length >> 8),
                     static_cast<char>(Length & 0xFF)} +
         Payload;
}

inline std::string Bytes(std::initializer_list<int> Values) {
  std::string S;
  for (int V : Values) S.push_back(static_cast<char>(V));
  return S;
}

// The AC table: symbols EOB0..EOB14 (0x00..0xE0), 4-bit codes in that order.
inline std::string AcTable() {
  std::string Payload = Bytes({0x10, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  for (int R = 0; R <= 14; ++R) Payload.push_back(static_cast<char>(R << 4));
  return Segment(0xC4, Payload);
}

// Blocks coded as end-of-band runs of at most 32767 blocks each.
inline std::string EobRuns(int64_t Blocks) {
  TBitWriter Bits;
  while (Blocks > 0) {
    const int64_t Run = Blocks < 32767 ? Blocks : 32767;
    int R = 0;
    while ((int64_t{2} << R) <= Run) ++R;
    Bits.Put(static_cast<uint32_t>(R), 4);
    Bits.Put(static_cast<uint32_t>(Run - (int64_t{1} << R)), R);
    Blocks -= Run;
  }
  return Bits.Finish();
}

// An AC scan of the component's band Ss..Se, every block in end-of-band runs.
inline std::string AcScan(int Component, int Ss, int Se, int Ah, int Al, int64_t Blocks) {
  return Segment(0xDA, Bytes({1, Component, 0x00, Ss, Se, Ah << 4 | Al})) + EobRuns(Blocks);
}

inline std::string Scan(int Component, int Ah, int Al, int64_t Blocks) {
  return AcScan(Component, 1, 63, Ah, Al, Blocks);
}

// The DC table: the one difference category zero, coded as a single bit.
inline std::string DcTable() {
  return Segment(0xC4, Bytes({0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00}));
}

// The bytes in which a DC scan codes Blocks zero differences, a bit each.
inline int64_t BitABlock(int64_t Blocks) {
  return (Blocks + 7) / 8;
}

// A DC first scan of one component whose data is DcBytes zero bytes (a bit a block of Blocks when
// negative): as many zero differences as there are bits; past them the decoder makes up its own.
inline std::string DcScan(int Component, int64_t Blocks, int64_t DcBytes) {
  const int64_t Data = DcBytes < 0 ? BitABlock(Blocks) : DcBytes;
  return Segment(0xDA, Bytes({1, Component, 0x00, 0, 0, 0x00})) +
         std::string(static_cast<size_t>(Data), '\0');
}

// Scans in all: the DC first scan, the first AC scan and Scans - 2 refinements; the DC scan holds
// DcBytes bytes (a bit a block when negative).
inline std::string Stream(int Width, int Height, int Scans, bool Colour = false, int64_t DcBytes = -1) {
  std::string Jpeg = Bytes({0xFF, 0xD8});
  Jpeg += Segment(0xDB, Bytes({0x00}) + std::string(64, '\x01'));
  std::string Frame = Bytes({8, Height >> 8, Height & 0xFF, Width >> 8, Width & 0xFF});
  if (Colour)
    Frame += Bytes({3, 1, 0x44, 0, 2, 0x11, 0, 3, 0x11, 0});
  else
    Frame += Bytes({1, 1, 0x11, 0});
  Jpeg += Segment(0xC2, Frame);
  Jpeg += DcTable() + AcTable();
  // The scanned component's blocks: the first of a colour frame is sampled at full size.
  const int Divisor = Colour ? 32 : 8;
  const int64_t Blocks = int64_t{(Width + Divisor - 1) / Divisor} * ((Height + Divisor - 1) / Divisor);
  const int Component = Colour ? 2 : 1;
  Jpeg += DcScan(Component, Blocks, DcBytes);
  if (Scans > 1) Jpeg += Scan(Component, 0, 1, Blocks);
  for (int S = 2; S < Scans; ++S) Jpeg += Scan(Component, 1, 0, Blocks);
  return Jpeg + Bytes({0xFF, 0xD9});
}

// Width x Height of Components components (four: CMYK), each at full size, passed over Passes
// times, component after component, so that each scan covers a component's share of the frame's
// blocks: with WithDc, every component's DC first scan (of DcBytes bytes, a bit a block when
// negative), its first AC scan, then its refinements; without, its first AC scan and refinements,
// the progression the standard forbids.
inline std::string PassesStream(int Width, int Height, int Components, int Passes, bool WithDc,
                                int64_t DcBytes) {
  std::string Jpeg = Bytes({0xFF, 0xD8});
  Jpeg += Segment(0xDB, Bytes({0x00}) + std::string(64, '\x01'));
  std::string Frame = Bytes({8, Height >> 8, Height & 0xFF, Width >> 8, Width & 0xFF, Components});
  for (int C = 1; C <= Components; ++C) Frame += Bytes({C, 0x11, 0});
  Jpeg += Segment(0xC2, Frame);
  if (WithDc) Jpeg += DcTable();
  Jpeg += AcTable();
  const int64_t Blocks = int64_t{(Width + 7) / 8} * ((Height + 7) / 8);
  const int FirstAc = WithDc ? Components : 0;
  for (int S = 0; S < Passes * Components; ++S) {
    const int Component = S % Components + 1;
    if (S < FirstAc)
      Jpeg += DcScan(Component, Blocks, DcBytes);
    else
      Jpeg += S < FirstAc + Components ? Scan(Component, 0, 1, Blocks) : Scan(Component, 1, 0, Blocks);
  }
  return Jpeg + Bytes({0xFF, 0xD9});
}

inline std::string FullFrameStream(int Width, int Height, int Components, int Passes, int64_t DcBytes = -1) {
  return PassesStream(Width, Height, Components, Passes, true, DcBytes);
}

inline std::string AcOnlyStream(int Width, int Height, int Components, int Passes) {
  return PassesStream(Width, Height, Components, Passes, false, 0);
}

// Width x Height of Components components at full size in the progression encoders write:
// each component's DC first scan, the first scans of its low and high AC bands and their
// refinement, the DC refinement of every component, and each component's last AC refinement (21
// scans in CMYK). Each DC scan holds DcBytes bytes of data, at one bit a block (a zero difference,
// a zero correction) as many blocks as there are bits; past them the decoder makes up its own.
inline std::string ProgressionStream(int Width, int Height, int Components, int DcBytes) {
  std::string Jpeg = Bytes({0xFF, 0xD8});
  Jpeg += Segment(0xDB, Bytes({0x00}) + std::string(64, '\x01'));
  std::string Frame = Bytes({8, Height >> 8, Height & 0xFF, Width >> 8, Width & 0xFF, Components});
  std::string DcRefinement = Bytes({Components});
  for (int C = 1; C <= Components; ++C) {
    Frame += Bytes({C, 0x11, 0});
    DcRefinement += Bytes({C, 0x00});
  }
  Jpeg += Segment(0xC2, Frame);
  Jpeg += DcTable() + AcTable();
  const std::string DcData(static_cast<size_t>(DcBytes), '\0');
  const int64_t Blocks = int64_t{(Width + 7) / 8} * ((Height + 7) / 8);
  for (int C = 1; C <= Components; ++C) Jpeg += Segment(0xDA, Bytes({1, C, 0x00, 0, 0, 0x01})) + DcData;
  for (int C = 1; C <= Components; ++C)
    Jpeg += AcScan(C, 1, 5, 0, 2, Blocks) + AcScan(C, 6, 63, 0, 2, Blocks) + AcScan(C, 1, 63, 2, 1, Blocks);
  Jpeg += Segment(0xDA, DcRefinement + Bytes({0, 0, 0x10})) + DcData;
  for (int C = 1; C <= Components; ++C) Jpeg += AcScan(C, 1, 63, 1, 0, Blocks);
  return Jpeg + Bytes({0xFF, 0xD9});
}

// Width x Height of Components components at full size, arithmetic-coded: every component's first
// AC scan, then Refinements refinement scans of the whole band over each, component after
// component. The scans carry no data: the decoder reads zeros past them, deciding every
// coefficient of every block, as data whose contexts predict every decision costs.
inline std::string ArithmeticStream(int Width, int Height, int Components, int Refinements) {
  std::string Jpeg = Bytes({0xFF, 0xD8});
  Jpeg += Segment(0xDB, Bytes({0x00}) + std::string(64, '\x01'));
  std::string Frame = Bytes({8, Height >> 8, Height & 0xFF, Width >> 8, Width & 0xFF, Components});
  for (int C = 1; C <= Components; ++C) Frame += Bytes({C, 0x11, 0});
  Jpeg += Segment(0xCA, Frame);
  for (int S = 0; S < (1 + Refinements) * Components; ++S)
    Jpeg += Segment(0xDA, Bytes({1, S % Components + 1, 0x00, 1, 63, S < Components ? 0x01 : 0x10}));
  return Jpeg + Bytes({0xFF, 0xD9});
}

// Width x Height of Components components at full size, arithmetic-coded, in Scans DC first scans
// each over every component. Without data, each difference the decoder reads is a zero; a file
// of differences of +-1024 costs as little data and some 22 decisions a block.
inline std::string ArithmeticDcStream(int Width, int Height, int Components, int Scans) {
  std::string Jpeg = Bytes({0xFF, 0xD8});
  Jpeg += Segment(0xDB, Bytes({0x00}) + std::string(64, '\x01'));
  std::string Frame = Bytes({8, Height >> 8, Height & 0xFF, Width >> 8, Width & 0xFF, Components});
  std::string Scan = Bytes({Components});
  for (int C = 1; C <= Components; ++C) {
    Frame += Bytes({C, 0x11, 0});
    Scan += Bytes({C, 0x00});
  }
  Jpeg += Segment(0xCA, Frame);
  for (int S = 0; S < Scans; ++S) Jpeg += Segment(0xDA, Scan + Bytes({0, 0, 0}));
  return Jpeg + Bytes({0xFF, 0xD9});
}

// Jpeg made Bytes long by a comment after its start marker, as a reader that bounds a frame by
// the data holding it sees a file of that size.
inline std::string Padded(const std::string& Jpeg, size_t Bytes) {
  std::string Out = Jpeg;
  size_t Left = Bytes > Jpeg.size() ? Bytes - Jpeg.size() : 0;
  while (Left >= 4) {
    const size_t Payload = (Left < 65535 ? Left : 65535) - 4;
    Out.insert(2, Segment(0xFE, std::string(Payload, ' ')));
    Left -= Payload + 4;
  }
  return Out;
}

// The most scans that fit Bytes at Width x Height.
inline int ScansWithin(int Width, int Height, size_t Bytes, bool Colour = false, int64_t DcBytes = -1) {
  const size_t Head = Stream(Width, Height, 1, Colour, DcBytes).size();
  const size_t PerScan = Stream(Width, Height, 2, Colour, DcBytes).size() - Head;
  return static_cast<int>(1 + (Bytes - Head) / PerScan);
}

}  // namespace manyscan
