#pragma once
// Writes a seed of a fuzz harness, Path under tests/data/fuzz (the disabled seed writers run with
// --gtest_also_run_disabled_tests).
#include <cstdio>
#include <string>

template <class TBytes>
inline void WriteFuzzSeed(const std::string& Path, const TBytes& Data) {
  FILE* F = std::fopen((std::string(TILVAROK_TEST_DATA) + "/fuzz/" + Path).c_str(), "wb");
  if (!F) return;
  std::fwrite(Data.data(), 1, Data.size(), F);
  std::fclose(F);
}
