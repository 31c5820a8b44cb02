// Noise for pictures that cost a codec most: every byte drawn from a fixed sequence, so that runs
// repeat and no two rows are alike.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/system/Types.h"

inline void FillNoise(Byte* Row, std::size_t Bytes, uint32_t& State) {
  for (std::size_t I = 0; I < Bytes; ++I) {
    State = State * 1664525u + 1013904223u;
    Row[I] = static_cast<Byte>(State >> 24);
  }
}
