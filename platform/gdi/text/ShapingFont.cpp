// The font HarfBuzz shapes with: FreeType's, under a font of ours that charges what the shaper
// has FreeType do. A glyph's width is loaded once and kept; its box and its points are loaded
// each time they are asked for. What a face costs the first time it is shaped is charged too.
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/text/FontEngineInternal.h"

using namespace FontInternals;

namespace {

// A face's first shaping sets the shaper up for it: OpenType's tables looked at took 0.1 to
// 0.2 ms on a busy machine, Graphite's rules read and checked 3 to 4 ms (12 ms for the process's
// first face).
constexpr Int64 OpenTypeSetUpCost = 256 * 1024;
constexpr Int64 GraphiteSetUpCost = Int64{8} << 20;

// A character shaped, in a long run, on a quiet core: by OpenType's tables 70 ns (Hebrew) to 160 ns
// (Arabic, pointed Hebrew) and 310 ns (Devanagari's clusters), by Graphite's rules 610 ns (Padauk);
// charged at what a busy core takes, two to three times that.
constexpr Int64 OpenTypeCharCost = 512;
constexpr Int64 GraphiteCharCost = 2048;

// Graphite faces that keep their font of the shaper: Graphite's tables for a face take most of a
// megabyte, and a file of thousands of faces would hold them all while the faces stay cached. A
// face shaped again after its font went is set up again, and charged again. OpenType's fonts are
// small and go with their faces.
constexpr std::size_t GraphiteFontLimit = 8;

// Faces gone, counted for the lines kept once shaped (TextShaping.cpp).
std::atomic<Int64> GFacesGone{0};

// The widths the shaper asked of one face, by glyph, and the face.
struct TShapingWidths {
  TRecentMap<hb_codepoint_t, hb_position_t> Known;
  const TFontFaceData* Data = nullptr;
};

// A load the budget cannot pay for is not made: the drawing ends with this shaping.
bool PayForLoad(void* Widths, hb_codepoint_t Glyph) {
  if (PaintBudgetSpent()) return false;
  const TFontFaceData& Data = *static_cast<const TShapingWidths*>(Widths)->Data;
  ChargePaint(Data.LoadCost(Glyph, Data.LoadFlags));
  return true;
}

void GetWidths(hb_font_t* Font, void* Data, unsigned Count, const hb_codepoint_t* Glyph, unsigned GlyphStride,
               hb_position_t* Advance, unsigned AdvanceStride, void*) {
  auto& Widths = *static_cast<TShapingWidths*>(Data);
  for (unsigned I = 0; I < Count; ++I) {
    const hb_codepoint_t G = *Glyph;
    if (const hb_position_t* Known = Widths.Known.Find(G)) {
      *Advance = *Known;
    } else if (PayForLoad(Data, G)) {
      *Advance = hb_font_get_glyph_h_advance(hb_font_get_parent(Font), G);
      Widths.Known.Add(G, *Advance, HighAdvanceCacheSize);
    } else {
      *Advance = 0;
    }
    Glyph = reinterpret_cast<const hb_codepoint_t*>(reinterpret_cast<const char*>(Glyph) + GlyphStride);
    Advance = reinterpret_cast<hb_position_t*>(reinterpret_cast<char*>(Advance) + AdvanceStride);
  }
}

hb_bool_t GetBox(hb_font_t* Font, void* Widths, hb_codepoint_t Glyph, hb_glyph_extents_t* Box, void*) {
  return PayForLoad(Widths, Glyph) && hb_font_get_glyph_extents(hb_font_get_parent(Font), Glyph, Box);
}

hb_bool_t GetPoint(hb_font_t* Font, void* Widths, hb_codepoint_t Glyph, unsigned Point, hb_position_t* X,
                   hb_position_t* Y, void*) {
  return PayForLoad(Widths, Glyph) &&
         hb_font_get_glyph_contour_point(hb_font_get_parent(Font), Glyph, Point, X, Y);
}

// What the shaper calls of a font; the rest (characters to glyphs, kerning) is FreeType's own,
// read from tables without a load.
hb_font_funcs_t* ChargedFuncs() {
  static hb_font_funcs_t* const Funcs = [] {
    hb_font_funcs_t* F = hb_font_funcs_create();
    hb_font_funcs_set_glyph_h_advances_func(F, GetWidths, nullptr, nullptr);
    hb_font_funcs_set_glyph_extents_func(F, GetBox, nullptr, nullptr);
    hb_font_funcs_set_glyph_contour_point_func(F, GetPoint, nullptr, nullptr);
    hb_font_funcs_make_immutable(F);
    return F;
  }();
  return Funcs;
}

// A face with Graphite's rules is shaped by Graphite.
bool ShapedByGraphite(FT_Face Face) {
  FT_ULong Length = 0;
  return FT_Load_Sfnt_Table(Face, FT_MAKE_TAG('S', 'i', 'l', 'f'), 0, nullptr, &Length) == 0 && Length > 0;
}

}  // namespace

hb_font_t* TTextShaper::FontOf(TFontFace& Face) {
  std::vector<TFontFace*>& Graphite = Engine().GraphiteFaces;
  if (Face.FHbFont) {
    const auto It = std::find(Graphite.begin(), Graphite.end(), &Face);
    if (It != Graphite.end()) std::rotate(Graphite.begin(), It, It + 1);
    return Face.FHbFont;
  }
  hb_font_t* FreeTypes = hb_ft_font_create_referenced(Face.FData->Face);
  hb_ft_font_set_load_flags(FreeTypes, Face.FData->LoadFlags);
  Face.FHbFont = hb_font_create_sub_font(FreeTypes);
  hb_font_destroy(FreeTypes);  // the font over it holds it
  hb_font_set_funcs(Face.FHbFont, ChargedFuncs(), new TShapingWidths{{}, Face.FData.get()},
                    [](void* Data) { delete static_cast<TShapingWidths*>(Data); });
  if (ShapedByGraphite(Face.FData->Face)) {
    Graphite.insert(Graphite.begin(), &Face);
    if (Graphite.size() > GraphiteFontLimit) {
      TFontFace* Oldest = Graphite.back();
      Graphite.pop_back();
      hb_font_destroy(Oldest->FHbFont);
      Oldest->FHbFont = nullptr;
    }
  }
  return Face.FHbFont;
}

Int64 TTextShaper::FacesGone() {
  return GFacesGone.load(std::memory_order_relaxed);
}

void TTextShaper::Forget(TFontFace& Face) {
  GFacesGone.fetch_add(1, std::memory_order_relaxed);
  if (!Face.FHbFont) return;
  std::vector<TFontFace*>& Graphite = Engine().GraphiteFaces;
  if (const auto It = std::find(Graphite.begin(), Graphite.end(), &Face); It != Graphite.end())
    Graphite.erase(It);
  hb_font_destroy(Face.FHbFont);
  Face.FHbFont = nullptr;
}

Int64 TTextShaper::FirstShapingCost(TFontFace& Face) {
  if (Face.FHbFont) return 0;
  return ShapedByGraphite(Face.FData->Face) ? GraphiteSetUpCost : OpenTypeSetUpCost;
}

Int64 TTextShaper::ShapedCharCost(TFontFace& Face) {
  return ShapedByGraphite(Face.FData->Face) ? GraphiteCharCost : OpenTypeCharCost;
}
