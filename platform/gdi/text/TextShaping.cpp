#include "platform/gdi/text/TextShaping.h"

#include <fribidi.h>
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/text/FontEngineInternal.h"

using namespace FontInternals;

namespace {

// Shaping a character costs about what painting this many pixels does: its type, level and
// glyph are looked up and placed.
constexpr Int64 ShapedCharCost = 64;

}  // namespace

bool IsComplexChar(char32_t C) {
  struct TRange {
    char32_t First, Last;
  };
  // Right-to-left scripts, joining scripts and those whose clusters the face forms.
  static constexpr TRange Ranges[] = {
      {0x0590, 0x08FF},  // Hebrew, Arabic, Syriac, Thaana, NKo, Samaritan, Mandaic
      {0x0900, 0x0DFF},  // the Indic scripts
      {0x0E00, 0x0FFF},  // Thai, Lao, Tibetan
      {0x1000, 0x109F},  // Myanmar
      {0x1780, 0x17FF},  // Khmer
      {0x200E, 0x200F},  // the directional marks
      {0x202A, 0x202E},  // the directional embeddings and overrides
      {0x2066, 0x2069},  // the directional isolates
      {0xFB1D, 0xFDFF},  // Hebrew and Arabic presentation forms
      {0xFE70, 0xFEFF},  // Arabic presentation forms B
      {0x10800, 0x10FFF}, {0x1E800, 0x1EFFF},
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
  Advances.clear();
  OffsetsX.clear();
  OffsetsY.clear();
}

hb_font_t* TTextShaper::FontOf(TFontFace& Face) {
  if (!Face.FHbFont) {
    Face.FHbFont = hb_ft_font_create_referenced(Face.FData->Face);
    hb_ft_font_set_load_flags(Face.FHbFont, Face.FData->LoadFlags);
  }
  return Face.FHbFont;
}

TFontFace* TTextShaper::FaceOf(TFontFace& Face, char32_t C) {
  return Face.DrawnAsLocked(C).Face;
}

void ShapeLine(TFontFace& Face, const char32_t* Chars, std::size_t Count, bool RtlReading, Integer* Advances,
               bool AdvancesGiven, TShapedLine& Out) {
  Out.Clear();
  if (Count == 0) return;
  ChargePaint(ShapedCharCost * static_cast<Int64>(Count));
  static_assert(sizeof(FriBidiChar) == sizeof(char32_t));
  const auto* U = reinterpret_cast<const FriBidiChar*>(Chars);
  const auto N = static_cast<FriBidiStrIndex>(Count);
  std::vector<FriBidiCharType> Types(Count);
  std::vector<FriBidiBracketType> Brackets(Count);
  std::vector<FriBidiLevel> Levels(Count);
  fribidi_get_bidi_types(U, N, Types.data());
  fribidi_get_bracket_types(U, N, Types.data(), Brackets.data());
  FriBidiParType Base = RtlReading ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  if (!fribidi_get_par_embedding_levels_ex(Types.data(), Brackets.data(), N, &Base, Levels.data()))
    std::fill(Levels.begin(), Levels.end(), RtlReading ? 1 : 0);

  TEngine& E = Engine();
  std::lock_guard<std::mutex> Guard(E.Lock);
  // Runs of one level and one face, in logical order; a mark stays with the face of its base.
  std::vector<TRun> Runs;
  for (std::size_t I = 0; I < Count; ++I) {
    const bool Mark = Types[I] == FRIBIDI_TYPE_NSM && !Runs.empty();
    TFontFace* F = Mark ? Runs.back().Face : TTextShaper::FaceOf(Face, Chars[I]);
    if (Runs.empty() || Runs.back().Level != Levels[I] || Runs.back().Face != F)
      Runs.push_back({I, I + 1, Levels[I], F});
    else
      Runs.back().End = I + 1;
  }
  ToVisualOrder(Runs);

  std::vector<Integer> ClusterAdvance;
  hb_buffer_t* B = hb_buffer_create();
  for (const TRun& R : Runs) {
    hb_buffer_clear_contents(B);
    hb_buffer_add_utf32(B, reinterpret_cast<const uint32_t*>(Chars), static_cast<int>(Count),
                        static_cast<unsigned>(R.Start), static_cast<int>(R.End - R.Start));
    hb_buffer_set_direction(B, (R.Level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(B);
    hb_shape(TTextShaper::FontOf(*R.Face), B, nullptr, 0);
    unsigned Glyphs = 0;
    const hb_glyph_info_t* Info = hb_buffer_get_glyph_infos(B, &Glyphs);
    const hb_glyph_position_t* Pos = hb_buffer_get_glyph_positions(B, &Glyphs);
    // Each character of the run belongs to the cluster that starts at or before it.
    std::vector<std::size_t> Starts;
    for (unsigned G = 0; G < Glyphs; ++G) Starts.push_back(Info[G].cluster);
    std::sort(Starts.begin(), Starts.end());
    Starts.erase(std::unique(Starts.begin(), Starts.end()), Starts.end());
    auto ClusterOf = [&](std::size_t C) {
      return *std::prev(std::upper_bound(Starts.begin(), Starts.end(), C));
    };
    if (AdvancesGiven) {
      ClusterAdvance.assign(R.End - R.Start, 0);
      for (std::size_t C = R.Start; C < R.End; ++C)
        if (!Starts.empty() && C >= Starts.front()) ClusterAdvance[ClusterOf(C) - R.Start] += Advances[C];
    } else {
      for (std::size_t C = R.Start; C < R.End; ++C) Advances[C] = 0;
    }
    std::size_t Previous = Count;  // the cluster of the glyph before, in visual order
    for (unsigned G = 0; G < Glyphs; ++G) {
      const std::size_t Cluster = Info[G].cluster;
      const Integer Shaped = static_cast<Integer>(std::lround(Pos[G].x_advance / 64.0));
      Integer Advance = Shaped;
      if (AdvancesGiven)
        Advance = Cluster != Previous ? ClusterAdvance[Cluster - R.Start] : 0;
      else
        Advances[Cluster] += Shaped;
      Previous = Cluster;
      Out.Faces.push_back(R.Face);
      Out.Glyphs.push_back(GlyphKey(Info[G].codepoint));
      Out.Advances.push_back(Advance);
      Out.OffsetsX.push_back(Pos[G].x_offset / 64.0);
      Out.OffsetsY.push_back(-Pos[G].y_offset / 64.0);
    }
  }
  hb_buffer_destroy(B);
}
