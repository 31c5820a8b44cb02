#pragma once
// Colours written red first, as the tests read them; one definition for every test of the
// program, since its sources are compiled together in batches.
#include "imaging/core/hyiedefs.h"

inline TIERGBTriple Rgb(Byte R, Byte G, Byte B) {
  return {B, G, R};
}
inline TIERGBTriple Grey(Byte V) {
  return {V, V, V};
}
