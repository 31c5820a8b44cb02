#pragma once
// A line's embedding levels by the bidirectional algorithm, its characters' types as Unicode gives
// them (BidiTypes.h) and their levels worked out by our own linear passes (BidiResolver.h), so
// that no line, however it nests or pairs, is handed to a call that recurses or goes unheard.
#include <cstddef>
#include <vector>

#include "platform/gdi/text/BidiResolver.h"
#include "platform/gdi/text/TextWork.h"

// Levels receives the level of each of the Count characters of a line whose paragraphs are read
// left to right, or right to left with RtlReading. A line read left to right with nothing in it
// that reads right to left or embeds is at level 0 throughout. The load hears of the work as it
// goes, every StepsApart steps of the levels' passes at most; false, with the levels unfinished,
// where the playback must end.
bool LineBidiLevels(const char32_t* Chars, std::size_t Count, bool RtlReading, std::vector<Byte>& Levels,
                    std::size_t StepsApart = TBidiResolver::HearingSteps);
