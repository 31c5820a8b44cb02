#pragma once
// The colours a picture may hold, a bit for each of the 2^24 colours (two megabytes): a colour
// missing from the set is missing from the picture, told in one look.
#include <cstdint>
#include <vector>

#include "app/Functions.h"

class TColorSet {
 public:
  TColorSet() : FBits(std::size_t{1} << 18, 0) {}
  void Add(TColor Color) {
    const std::uint32_t V = static_cast<std::uint32_t>(Color) & 0xFFFFFF;
    FBits[V >> 6] |= std::uint64_t{1} << (V & 63);
  }
  bool Has(TColor Color) const {
    const std::uint32_t V = static_cast<std::uint32_t>(Color) & 0xFFFFFF;
    return (FBits[V >> 6] >> (V & 63)) & 1;
  }
  // Asks the cache for the word that tells Color.
  void Prefetch(TColor Color) const {
    __builtin_prefetch(FBits.data() + ((static_cast<std::uint32_t>(Color) & 0xFFFFFF) >> 6));
  }
  // Adds the colour of each of the Width pixels (24-bit) from Row on.
  void AddRow(const Byte* Row, Integer Width);

 private:
  std::vector<std::uint64_t> FBits;
};
