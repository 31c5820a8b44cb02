#pragma once
// Text in the order and the forms its script is read in. The bidirectional algorithm (BidiLevels.h)
// orders a line's characters for display: a Hebrew or Arabic run stored in logical order is
// shown right to left. HarfBuzz shapes each run of one direction and one face: Arabic letters
// join, marks sit on their bases, ligatures form where the face has them. Text of the scripts
// that draw character by character, left to right, is not shaped: it keeps its advances and
// glyphs exactly.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/gdi/text/FontEngine.h"

// A line's glyphs in visual order, left to right.
struct TShapedLine {
  std::vector<TFontFace*> Faces;  // the face of each glyph: the line's own or one standing in
  std::vector<char32_t> Glyphs;   // GlyphKey of each glyph's index in its face
  std::vector<double> X;          // each glyph's pen, from the line's start along the baseline
  std::vector<double> Y;          // each glyph's pen, down from the baseline
  // By logical character: the left edge of its cluster's cell, from the line's start.
  std::vector<double> Cells;
  void Clear();
  std::size_t Size() const { return Glyphs.size(); }
  // Fn on each of its lists, for a thread's text scratch (TextScratch.h).
  template <class F>
  void ForEachList(F&& Fn) {
    Fn(Faces);
    Fn(Glyphs);
    Fn(X);
    Fn(Y);
    Fn(Cells);
  }
};

// True for a character that is drawn as the face shapes it, as Unicode's properties say: a
// combining mark, a joiner, a variation selector or another format character, a conjoining jamo,
// a regional indicator, an emoji modifier, a right-to-left character, or a letter of a script
// whose letters join or whose clusters the face forms. None lies below FirstComplexChar (the
// soft hyphen, a format character, is drawn as the face has it).
constexpr char32_t FirstComplexChar = 0x0300;
bool IsComplexChar(char32_t C);

// True when Count characters must be ordered or shaped to be drawn: a complex one among them, or
// RtlReading (a right-to-left base direction). Inline: every measure and output of text asks,
// and most text is answered by one comparison a character.
inline bool NeedsShaping(const char32_t* Chars, std::size_t Count, bool RtlReading) {
  if (RtlReading) return Count > 0;
  // The highest character first, a loop the compiler vectorizes: most text ends there.
  char32_t Highest = 0;
  for (std::size_t I = 0; I < Count; ++I) Highest = std::max(Highest, Chars[I]);
  if (Highest < FirstComplexChar) return false;
  for (std::size_t I = 0; I < Count; ++I)
    if (IsComplexChar(Chars[I])) return true;
  return false;
}

// Lays Chars out for Face and the faces that stand in for the characters it lacks. Each glyph
// cluster has a cell: with AdvancesGiven, Advances holds the writer's advance of each character
// (logical order) and a cell is as wide as its characters' sum; without, a cell is as wide as
// its shaped glyphs, and Advances receives the widths by character (a cluster's on its first
// character, 0 on the rest). Cells stand side by side in visual order; within its cell a
// cluster's glyphs stand where shaping put them, from the cell's left edge, or from its right
// edge in a right-to-left run, so that a glyph wider than its cell overhangs to the left, as a
// joined letter's stroke runs on. With AdvancesGiven, the line's last character, where it stands
// in a right-to-left run, is that run's leftmost: its cluster's cell is no narrower than its
// glyphs (LibreOffice writes it short), so that it overhangs neither its word nor the text before
// the line, and the cells right of it follow.
void ShapeLine(TFontFace& Face, const char32_t* Chars, std::size_t Count, bool RtlReading, Integer* Advances,
               bool AdvancesGiven, TShapedLine& Out);
