#pragma once
// Text in the order and the forms its script is read in. The bidirectional algorithm (FriBidi)
// orders a line's characters for display: a Hebrew or Arabic run stored in logical order is
// shown right to left. HarfBuzz shapes each run of one direction and one face: Arabic letters
// join, marks sit on their bases, ligatures form where the face has them. Text of the scripts
// that draw character by character, left to right, is not shaped: it keeps its advances and
// glyphs exactly.
#include <cstddef>
#include <vector>

#include "platform/gdi/text/FontEngine.h"

// A line's glyphs in visual order, left to right.
struct TShapedLine {
  std::vector<TFontFace*> Faces;  // the face of each glyph: the line's own or one standing in
  std::vector<char32_t> Glyphs;   // GlyphKey of each glyph's index in its face
  std::vector<Integer> Advances;  // pixels along the baseline
  std::vector<double> OffsetsX;   // from the pen, pixels along the baseline
  std::vector<double> OffsetsY;   // from the pen, pixels down
  void Clear();
  std::size_t Size() const { return Glyphs.size(); }
};

// True when Count characters must be ordered or shaped to be drawn: one of a right-to-left
// script, or of a script whose letters join or whose marks the face places; or RtlReading (a
// right-to-left base direction).
bool NeedsShaping(const char32_t* Chars, std::size_t Count, bool RtlReading);

// Lays Chars out for Face and the faces that stand in for the characters it lacks. With
// AdvancesGiven, Advances holds the writer's advance of each character (logical order) and each
// glyph cluster takes the sum of its characters'. Without, the glyphs keep the shaped advances
// and Advances receives them by character: a cluster's on its first character, 0 on the rest.
void ShapeLine(TFontFace& Face, const char32_t* Chars, std::size_t Count, bool RtlReading, Integer* Advances,
               bool AdvancesGiven, TShapedLine& Out);
