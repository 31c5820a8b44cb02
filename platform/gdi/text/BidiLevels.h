#pragma once
// A line's embedding levels by the bidirectional algorithm (FriBidi), worked out in pieces where
// the line allows it, so that a line of millions of characters is heard between them.
#include <fribidi.h>

#include <cstddef>
#include <vector>

#include "platform/gdi/text/TextWork.h"

// Levels receives the level of each of the Count characters of a paragraph read left to right, or
// right to left with RtlReading: FriBidi's levels of the whole line. A paragraph read left to right
// with nothing in it that reads right to left is at level 0 throughout; another is worked out piece
// by piece, each of about PieceChars or more, where it can be cut without changing a level on
// either side (the whole line at once where it cannot). False, with the levels unfinished, where the
// playback must end first, or where a part that cannot be cut would take a playback longer than it
// may go unheard (MostUnheardTextWork), which ends it.
bool LineBidiLevels(const char32_t* Chars, std::size_t Count, bool RtlReading,
                    std::vector<FriBidiLevel>& Levels, std::size_t PieceChars = TextWorkPiece);
