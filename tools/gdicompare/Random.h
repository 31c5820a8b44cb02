#pragma once
// The generator's own random numbers (xorshift64*, seeded through splitmix64): the standard
// library's distributions may give other values in another library version, which would make
// two builds draw different cases.
#include <cstddef>
#include <cstdint>

#include "platform/system/Types.h"

class TRandom {
 public:
  explicit TRandom(std::uint64_t Seed) : FState(Mix(Seed)) {
    if (FState == 0) FState = 0x9E3779B97F4A7C15ull;
  }
  // splitmix64's finaliser: spreads neighbouring seeds (case 1, case 2) far apart.
  static std::uint64_t Mix(std::uint64_t X) {
    X += 0x9E3779B97F4A7C15ull;
    X = (X ^ (X >> 30)) * 0xBF58476D1CE4E5B9ull;
    X = (X ^ (X >> 27)) * 0x94D049BB133111EBull;
    return X ^ (X >> 31);
  }
  std::uint64_t Next() {
    FState ^= FState >> 12;
    FState ^= FState << 25;
    FState ^= FState >> 27;
    return FState * 0x2545F4914F6CDD1Dull;
  }
  // 0 .. N - 1 (N > 0), from the high bits, without a division.
  Integer Below(Integer N) {
    return static_cast<Integer>(((Next() >> 32) * static_cast<std::uint64_t>(N)) >> 32);
  }
  // Lo .. Hi, both included.
  Integer Between(Integer Lo, Integer Hi) {
    const std::uint64_t Span = static_cast<std::uint64_t>(static_cast<Int64>(Hi) - Lo + 1);
    return static_cast<Integer>(Lo + static_cast<Int64>(((Next() >> 32) * Span) >> 32));
  }
  bool Chance(Integer Percent) { return Below(100) < Percent; }
  template <class T, std::size_t N>
  const T& Pick(const T (&Items)[N]) {
    return Items[Below(static_cast<Integer>(N))];
  }

 private:
  std::uint64_t FState;
};
