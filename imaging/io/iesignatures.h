#pragma once
// What the tellers of a file's kind by its first bytes share: a signature at an offset, and
// numbers of either byte order read where the start holds them.
#include <cstddef>
#include <string_view>

#include "imaging/core/ietiffbytes.h"

// Whether Start holds Bytes at Offset.
inline bool IEHasAt(std::string_view Start, std::size_t Offset, std::string_view Bytes) {
  return Start.size() >= Offset + Bytes.size() && Start.substr(Offset, Bytes.size()) == Bytes;
}

// The 16- and 32-bit numbers at Offset, which the caller has seen Start hold.
inline Word IEWordAt(std::string_view Start, std::size_t Offset, bool BigEndian) {
  return IEGetWord(reinterpret_cast<const Byte*>(Start.data() + Offset), BigEndian);
}
inline Cardinal IEDWordAt(std::string_view Start, std::size_t Offset, bool BigEndian) {
  return IEGetDWord(reinterpret_cast<const Byte*>(Start.data() + Offset), BigEndian);
}
