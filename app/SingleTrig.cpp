#include "app/SingleTrig.h"

// Out of line, so that the quick paths stay small where they are inlined.
Single LibraryAtan2Single(Double Y, Double X) {
  return static_cast<Single>(std::atan2(Y, X));
}

void LibrarySinCos(Single A, Single& S, Single& C) {
  S = std::sin(A);
  C = std::cos(A);
}
