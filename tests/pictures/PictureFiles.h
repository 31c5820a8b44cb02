#pragma once
// A file's bytes, for the GIF and PNG picture tests alike.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/system/Types.h"

inline std::vector<Byte> FileBytes(const std::string& Path) {
  std::ifstream F(Path, std::ios::binary);
  return std::vector<Byte>(std::istreambuf_iterator<char>(F), {});
}
