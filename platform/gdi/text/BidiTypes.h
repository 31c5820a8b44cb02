#pragma once
// Each character's bidirectional class and paired bracket as Unicode gives them, from ICU's data
// (the freshest at hand), kept with the other properties a line asks for (CharProperties.h).
#include "platform/gdi/text/BidiResolver.h"
#include "platform/gdi/text/CharProperties.h"

// C's class (TBidiResolver::TClass) and its OpeningBracket or ClosingBracket bit. A value past
// Unicode's code space is an other neutral.
inline Byte BidiTypeOf(char32_t C) {
  return CharPropertiesOf(C).BidiType;
}

// The character a paired bracket pairs by (rule BD16): a closing bracket's own, an opening one's
// partner, each canonically decomposed, so that brackets pair with their canonical equivalents
// (U+2329 with U+3009, U+3008 with U+232A) and no others.
char32_t BracketPairingKey(char32_t C);
