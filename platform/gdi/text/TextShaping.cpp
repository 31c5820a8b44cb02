#include "platform/gdi/text/TextShaping.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/text/FontEngineInternal.h"

using namespace FontInternals;

namespace {

// The work of shaping, in units of about a pixel painted, charged before it is done. Ordering a
// line costs a share a character (its type, level and face looked up); each run shaped costs a
// fixed share (a buffer set up, the face's tables looked at, the plan found) and a share a
// character; each glyph is then placed. A run costs what the slowest shaper here takes, whatever
// face it is in: on a busy machine a run of one character took up to 1.3 microseconds (Indic
// OpenType shaping and Graphite alike), a character of a long run up to a microsecond (Graphite;
// Indic OpenType shaping half that, Hebrew a tenth). The glyphs FreeType loads
// for the shaper, and a face's first shaping, are charged where they are made (ShapingFont.cpp).
constexpr Int64 OrderedCharCost = 64;
constexpr Int64 ShapedRunCost = 4096;
constexpr Int64 ShapedCharCost = 2048;
constexpr Int64 PlacedGlyphCost = 16;

}  // namespace

bool IsComplexChar(char32_t C) {
  struct TRange {
    char32_t First, Last;
  };
  // Right-to-left scripts, joining scripts, those whose clusters the face forms, and the marks,
  // joiners, selectors and modifiers the face places on or joins to the character before.
  static constexpr TRange Ranges[] = {
      {0x0300, 0x036F},    // combining diacritical marks
      {0x0483, 0x0489},    // Cyrillic combining marks
      {0x0590, 0x08FF},    // Hebrew, Arabic, Syriac, Thaana, NKo, Samaritan, Mandaic
      {0x0900, 0x0DFF},    // the Indic scripts
      {0x0E00, 0x0FFF},    // Thai, Lao, Tibetan
      {0x1000, 0x109F},    // Myanmar
      {0x1100, 0x11FF},    // conjoining Hangul jamo
      {0x1700, 0x18AF},    // the Philippine scripts, Khmer, Mongolian
      {0x1900, 0x1CFF},    // Limbu to Lepcha, Vedic extensions
      {0x1DC0, 0x1DFF},    // combining diacritical marks supplement
      {0x200C, 0x200F},    // the joiners and the directional marks
      {0x202A, 0x202E},    // the directional embeddings and overrides
      {0x2066, 0x2069},    // the directional isolates
      {0x20D0, 0x20FF},    // combining marks for symbols
      {0xA800, 0xABFF},    // Syloti Nagri to Meetei Mayek
      {0xFB1D, 0xFDFF},    // Hebrew and Arabic presentation forms
      {0xFE00, 0xFE0F},    // variation selectors
      {0xFE20, 0xFE2F},    // combining half marks
      {0xFE70, 0xFEFF},    // Arabic presentation forms B
      {0x10800, 0x10FFF},  // right-to-left scripts
      {0x11000, 0x11FFF},  // Brahmic scripts
      {0x1E800, 0x1EFFF},  // right-to-left scripts
      {0x1F3FB, 0x1F3FF},  // emoji skin tone modifiers
      {0xE0020, 0xE007F},  // emoji tag sequences
      {0xE0100, 0xE01EF},  // variation selectors supplement
  };
  for (const TRange& R : Ranges)
    if (C >= R.First && C <= R.Last) return true;
  return false;
}

namespace {

struct TRun {
  std::size_t Start, End;  // logical characters
  FriBidiLevel Level;
  TFontFace* Face;
};

// L2 of the bidirectional algorithm on whole runs: from the highest level down to the lowest odd
// one, each sequence of runs at that level or above is reversed.
void ToVisualOrder(std::vector<TRun>& Runs) {
  Integer Highest = 0, LowestOdd = FRIBIDI_BIDI_MAX_EXPLICIT_LEVEL + 2;
  for (const TRun& R : Runs) {
    Highest = std::max<Integer>(Highest, R.Level);
    if (R.Level & 1) LowestOdd = std::min<Integer>(LowestOdd, R.Level);
  }
  for (Integer Level = Highest; Level >= LowestOdd && Level > 0; --Level)
    for (auto It = Runs.begin(); It != Runs.end();) {
      if (It->Level < Level) {
        ++It;
        continue;
      }
      auto End = std::find_if(It, Runs.end(), [&](const TRun& R) { return R.Level < Level; });
      std::reverse(It, End);
      It = End;
    }
}

}  // namespace

void TShapedLine::Clear() {
  Faces.clear();
  Glyphs.clear();
  X.clear();
  Y.clear();
  Cells.clear();
}

TFontFace* TTextShaper::FaceOf(TFontFace& Face, char32_t& C) {
  const TFontFace::TDrawnAs Drawn = Face.DrawnAsLocked(C);
  C = Drawn.Char;
  return Drawn.Face;
}

namespace {

// A character that belongs with the one before it: a mark, a joiner or a variation selector
// takes the face of its base, so that the face shapes the two together.
bool JoinsPrevious(char32_t C, FriBidiCharType Type) {
  return Type == FRIBIDI_TYPE_NSM || C == 0x200C || C == 0x200D || (C >= 0xFE00 && C <= 0xFE0F) ||
         (C >= 0xE0100 && C <= 0xE01EF);
}

// Neighbours in visual order of one face and one direction that follow each other in the text
// as well shape as one run: nothing between them to reorder.
void MergeRuns(std::vector<TRun>& Runs) {
  std::size_t Kept = 0;
  for (std::size_t I = 0; I < Runs.size(); ++I) {
    if (Kept > 0) {
      TRun& Last = Runs[Kept - 1];
      const TRun& R = Runs[I];
      const bool SameWay = (Last.Level & 1) == (R.Level & 1) && Last.Face == R.Face;
      if (SameWay && !(R.Level & 1) && Last.End == R.Start) {
        Last.End = R.End;
        Last.Level = std::min(Last.Level, R.Level);
        continue;
      }
      if (SameWay && (R.Level & 1) && R.End == Last.Start) {
        Last.Start = R.Start;
        Last.Level = std::min(Last.Level, R.Level);
        continue;
      }
    }
    Runs[Kept++] = Runs[I];
  }
  Runs.resize(Kept);
}

// The glyphs HarfBuzz gave for the run R, placed from Pen: cluster by cluster (a cluster's glyphs
// follow each other in the buffer), each cell as wide as its characters' advances. Returns the
// pen after the run.
double PlaceRun(const TRun& R, hb_buffer_t* B, Integer* Advances, bool AdvancesGiven, double Pen,
                TShapedLine& Out) {
  unsigned Glyphs = 0;
  const hb_glyph_info_t* Info = hb_buffer_get_glyph_infos(B, &Glyphs);
  const hb_glyph_position_t* Pos = hb_buffer_get_glyph_positions(B, &Glyphs);
  const bool Rtl = (R.Level & 1) != 0;
  // Each character of the run belongs to the cluster that starts at or before it: in logical
  // order the clusters' starts rise, and a character's cluster ends where the next one starts.
  thread_local std::vector<std::size_t> Starts;
  Starts.clear();
  for (unsigned G = 0; G < Glyphs; ++G) Starts.push_back(Info[G].cluster);
  std::sort(Starts.begin(), Starts.end());
  Starts.erase(std::unique(Starts.begin(), Starts.end()), Starts.end());
  auto EndOf = [&](std::size_t Cluster) {
    const auto Next = std::upper_bound(Starts.begin(), Starts.end(), Cluster);
    return Next == Starts.end() ? R.End : *Next;
  };
  // Characters before the first cluster (none, as HarfBuzz numbers them) take no cell.
  for (std::size_t C = R.Start; C < R.End && (Starts.empty() || C < Starts.front()); ++C) Out.Cells[C] = Pen;
  for (unsigned G = 0; G < Glyphs;) {
    const std::size_t Cluster = Info[G].cluster;
    unsigned End = G;
    double Shaped = 0;  // the glyphs' own width
    Integer Rounded = 0;
    for (; End < Glyphs && Info[End].cluster == Cluster; ++End) {
      Shaped += Pos[End].x_advance / 64.0;
      Rounded += static_cast<Integer>(std::lround(Pos[End].x_advance / 64.0));
    }
    const std::size_t Last = EndOf(Cluster);
    double Cell = Rounded;
    if (AdvancesGiven) {
      Int64 Sum = 0;
      for (std::size_t C = Cluster; C < Last; ++C) Sum += Advances[C];
      Cell = static_cast<double>(Sum);
    } else {
      Advances[Cluster] = Rounded;
    }
    for (std::size_t C = Cluster; C < Last; ++C) Out.Cells[C] = Pen;
    double X = Rtl ? Pen + Cell - Shaped : Pen;
    for (; G < End; ++G) {
      Out.Faces.push_back(R.Face);
      Out.Glyphs.push_back(GlyphKey(Info[G].codepoint));
      Out.X.push_back(X + Pos[G].x_offset / 64.0);
      Out.Y.push_back(-Pos[G].y_offset / 64.0);
      X += Pos[G].x_advance / 64.0;
    }
    Pen += Cell;
  }
  return Pen;
}

// The last lines shaped on this thread and what each was shaped from: a line is measured, drawn
// and its prefix underline placed by as many calls (with the prefix's own character measured
// between them), and shaped once. Lines up to LastLineLimit characters are kept.
struct TLastLine {
  Int64 Used = 0;  // when it was last found or made, counted in shapings asked for
  const TFontFace* Face = nullptr;
  Int64 FacesGone = -1;
  bool RtlReading = false, AdvancesGiven = false;
  std::u32string Chars;
  std::vector<Integer> Advances;
  TShapedLine Line;

  bool Holds(const TFontFace& F, const char32_t* C, std::size_t Count, bool Rtl, const Integer* Adv,
             bool Given) const {
    return Face == &F && FacesGone == TTextShaper::FacesGone() && RtlReading == Rtl &&
           AdvancesGiven == Given && std::u32string_view(Chars) == std::u32string_view(C, Count) &&
           (!Given || std::equal(Advances.begin(), Advances.end(), Adv));
  }
};
constexpr std::size_t LastLineLimit = 4096;
thread_local std::array<TLastLine, 4> GLastLines;
thread_local Int64 GShapingsAsked = 0;

}  // namespace

void ShapeLine(TFontFace& Face, const char32_t* Chars, std::size_t Count, bool RtlReading, Integer* Advances,
               bool AdvancesGiven, TShapedLine& Out) {
  const Int64 Asked = ++GShapingsAsked;
  for (TLastLine& Kept : GLastLines)
    if (Kept.Holds(Face, Chars, Count, RtlReading, Advances, AdvancesGiven)) {
      Kept.Used = Asked;
      Out = Kept.Line;
      if (!AdvancesGiven) std::copy(Kept.Advances.begin(), Kept.Advances.end(), Advances);
      return;
    }
  Out.Clear();
  if (Count == 0) return;
  Out.Cells.assign(Count, 0);
  if (!AdvancesGiven) std::fill(Advances, Advances + Count, 0);
  ChargePaint(OrderedCharCost * static_cast<Int64>(Count));
  if (PaintBudgetSpent()) return;
  static_assert(sizeof(FriBidiChar) == sizeof(char32_t));
  const auto* U = reinterpret_cast<const FriBidiChar*>(Chars);
  const auto N = static_cast<FriBidiStrIndex>(Count);
  thread_local std::vector<FriBidiCharType> Types;
  thread_local std::vector<FriBidiBracketType> Brackets;
  thread_local std::vector<FriBidiLevel> Levels;
  Types.resize(Count);
  Brackets.resize(Count);
  Levels.resize(Count);
  fribidi_get_bidi_types(U, N, Types.data());
  fribidi_get_bracket_types(U, N, Types.data(), Brackets.data());
  FriBidiParType Base = RtlReading ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  if (!fribidi_get_par_embedding_levels_ex(Types.data(), Brackets.data(), N, &Base, Levels.data()))
    std::fill(Levels.begin(), Levels.end(), RtlReading ? 1 : 0);

  TEngine& E = Engine();
  std::lock_guard<std::mutex> Guard(E.Lock);
  // Runs of one level and one face, in logical order.
  thread_local std::vector<TRun> Runs;
  // The characters as their faces hold them: a symbol face's codes are shaped as the characters
  // they stand for, in the face that holds those.
  thread_local std::u32string Drawn;
  Drawn.assign(Chars, Count);
  Runs.clear();
  for (std::size_t I = 0; I < Count; ++I) {
    const bool Joins = !Runs.empty() && JoinsPrevious(Chars[I], Types[I]);
    TFontFace* F = Joins ? Runs.back().Face : TTextShaper::FaceOf(Face, Drawn[I]);
    if (Runs.empty() || Runs.back().Level != Levels[I] || Runs.back().Face != F)
      Runs.push_back({I, I + 1, Levels[I], F});
    else
      Runs.back().End = I + 1;
  }
  ToVisualOrder(Runs);
  MergeRuns(Runs);

  hb_buffer_t* B = hb_buffer_create();
  double Pen = 0;
  for (const TRun& R : Runs) {
    const auto Length = static_cast<Int64>(R.End - R.Start);
    // The drawing ends where the budget cannot pay for a run: the rest is not drawn.
    if (!ChargePaintAhead(TTextShaper::FirstShapingCost(*R.Face) + ShapedRunCost + ShapedCharCost * Length))
      break;
    hb_buffer_clear_contents(B);
    hb_buffer_add_utf32(B, reinterpret_cast<const uint32_t*>(Drawn.data()), static_cast<int>(Count),
                        static_cast<unsigned>(R.Start), static_cast<int>(Length));
    hb_buffer_set_direction(B, (R.Level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(B);
    hb_shape(TTextShaper::FontOf(*R.Face), B, nullptr, 0);
    ChargePaint(PlacedGlyphCost * static_cast<Int64>(hb_buffer_get_length(B)));
    Pen = PlaceRun(R, B, Advances, AdvancesGiven, Pen, Out);
  }
  hb_buffer_destroy(B);
  // A line cut short by the budget is no line to keep.
  if (Count > LastLineLimit || PaintBudgetSpent()) return;
  TLastLine& Last = *std::min_element(GLastLines.begin(), GLastLines.end(),
                                      [](const TLastLine& A, const TLastLine& B) { return A.Used < B.Used; });
  Last.Used = Asked;
  Last.Face = &Face;
  Last.FacesGone = TTextShaper::FacesGone();
  Last.RtlReading = RtlReading;
  Last.AdvancesGiven = AdvancesGiven;
  Last.Chars.assign(Chars, Count);
  Last.Advances.assign(Advances, Advances + Count);
  Last.Line = Out;
}
