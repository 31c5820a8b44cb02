#pragma once
// A 64-bit FNV-1a digest: the same value on every build, library version and machine, which
// std::hash does not promise. Values are taken as little-endian bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class TDigest {
 public:
  void Bytes(const void* Data, std::size_t Size) {
    const auto* P = static_cast<const unsigned char*>(Data);
    std::uint64_t H = FHash;
    for (std::size_t I = 0; I < Size; ++I) H = (H ^ P[I]) * 1099511628211ull;
    FHash = H;
  }
  void Value(std::int64_t V) {
    unsigned char B[8];
    for (int I = 0; I < 8; ++I) B[I] = static_cast<unsigned char>(static_cast<std::uint64_t>(V) >> (8 * I));
    Bytes(B, 8);
  }
  void U32(std::uint32_t V) {
    const unsigned char B[4] = {static_cast<unsigned char>(V), static_cast<unsigned char>(V >> 8),
                                static_cast<unsigned char>(V >> 16), static_cast<unsigned char>(V >> 24)};
    Bytes(B, 4);
  }
  std::uint64_t Get() const { return FHash; }
  std::string Hex() const { return HexOf(FHash); }

  static std::string HexOf(std::uint64_t V) {
    char Text[17];
    std::snprintf(Text, sizeof Text, "%016llx", static_cast<unsigned long long>(V));
    return Text;
  }

 private:
  std::uint64_t FHash = 14695981039346656037ull;
};
