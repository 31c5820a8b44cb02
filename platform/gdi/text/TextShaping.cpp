#include "platform/gdi/text/TextShaping.h"

#include <hb-ot.h>
#include <hb.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/text/BidiLevels.h"
#include "platform/gdi/text/BidiTypes.h"
#include "platform/gdi/text/CharProperties.h"
#include "platform/gdi/text/FontEngineInternal.h"
#include "platform/gdi/text/TextClusters.h"
#include "platform/gdi/text/TextScratch.h"

using namespace FontInternals;

namespace {

// The work of shaping, in units of about a pixel painted, charged before it is done. Ordering a
// line costs a share a character (its type, level and face looked up), and each run a share for
// each level its order is turned at; each run shaped costs a fixed share (a buffer set up, the
// face's tables looked at, the plan found) and a share a character, as its face's shaper takes
// (ShapingFont.cpp); each glyph is then placed. On a busy machine a run of one character took up
// to 1.3 microseconds (Indic OpenType shaping and Graphite alike). The glyphs FreeType loads for
// the shaper, and a face's first shaping, are charged where they are made (ShapingFont.cpp).
constexpr Int64 OrderedCharCost = 64;
constexpr Int64 ReorderedRunCost = 8;
constexpr Int64 ShapedRunCost = 4096;
constexpr Int64 PlacedGlyphCost = 16;
// A character's cell, character, flag, face and advance set up: five entries of the line's lists,
// noted as they are made (the characters' ordering pays for them).
constexpr Int64 ClearedCharCost = 5 * ClearedEntryCost;
// A character's run made or grown: a run's entry is four words, their pages touched for the first
// time where each character starts a run of its own (100 ns a run on a busy machine).
constexpr Int64 RunCharCost = 4 * ClearedEntryCost;

// A run longer than this is shaped in pieces of about this many characters, each charged as it is
// shaped, so that a line of millions of characters is heard and stopped between its pieces and
// the shaper's buffers stay small. A piece ends after a space where one is near, else at a cluster's
// start; the characters around it are the shaper's context.
constexpr std::size_t ShapedPieceChars = 4096;

}  // namespace

namespace {

// Scripts whose text draws character by character, left to right, one glyph a character: a line
// of them keeps its advances and glyphs exactly. Every other script's letters join, reorder or
// form clusters in some face, and are shaped.
bool DrawsCharByChar(hb_script_t Script) {
  switch (Script) {
    case HB_SCRIPT_COMMON:
    case HB_SCRIPT_INHERITED:
    case HB_SCRIPT_UNKNOWN:
    case HB_SCRIPT_LATIN:
    case HB_SCRIPT_GREEK:
    case HB_SCRIPT_CYRILLIC:
    case HB_SCRIPT_ARMENIAN:
    case HB_SCRIPT_GEORGIAN:
    case HB_SCRIPT_COPTIC:
    case HB_SCRIPT_HAN:
    case HB_SCRIPT_HIRAGANA:
    case HB_SCRIPT_KATAKANA:
    case HB_SCRIPT_BOPOMOFO:
    case HB_SCRIPT_HANGUL:  // its syllables; the conjoining jamo are asked for apart
    case HB_SCRIPT_YI:
    case HB_SCRIPT_ETHIOPIC:
    case HB_SCRIPT_CHEROKEE:
    case HB_SCRIPT_CANADIAN_SYLLABICS:
    case HB_SCRIPT_OGHAM:
    case HB_SCRIPT_RUNIC:
    case HB_SCRIPT_BRAILLE:
      return true;
    default:
      return false;
  }
}

// Unicode's properties that ask for shaping: a combining mark of any kind, a format character
// (the joiners, the directional controls, tags and other default-ignorables; the variation
// selectors are marks), a conjoining Hangul jamo, a regional indicator (two make a flag), an
// emoji modifier, a right-to-left character, or a letter of a script that is shaped.
bool AsksForShaping(char32_t C) {
  hb_unicode_funcs_t* Funcs = hb_unicode_funcs_get_default();
  switch (hb_unicode_general_category(Funcs, C)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
      return true;
    default:
      break;
  }
  const TCharProperties& Properties = CharPropertiesOf(C);
  if (Properties.ConjoiningJamo() || Properties.RegionalIndicator() || Properties.EmojiModifier())
    return true;
  const Byte Type = Properties.BidiType & TBidiResolver::ClassBits;
  if (Type == TBidiResolver::R || Type == TBidiResolver::AL || Type == TBidiResolver::AN) return true;
  return !DrawsCharByChar(hb_unicode_script(Funcs, C));
}

}  // namespace

// The basic plane's answers are worked out once, at the first text past FirstComplexChar: a bit a
// character, one look-up for each character of every line after.
bool IsComplexChar(char32_t C) {
  if (C < FirstComplexChar) return false;
  if (C > 0xFFFF) return AsksForShaping(C);
  static const std::bitset<0x10000> Basic = [] {
    std::bitset<0x10000> Bits;
    for (char32_t Each = FirstComplexChar; Each <= 0xFFFF; ++Each) Bits[Each] = AsksForShaping(Each);
    return Bits;
  }();
  return Basic[C];
}

namespace {

struct TRun {
  std::size_t Start, End;  // logical characters
  Byte Level;
  TFontFace* Face;
};

// L2 of the bidirectional algorithm on whole runs: from the highest level down to the lowest odd
// one, each sequence of runs at that level or above is reversed. Each pass is charged as it goes,
// a piece of runs at a time, so that a line of millions of runs at a hundred levels is heard within
// its passes: false where the playback must end.
bool ToVisualOrder(std::vector<TRun>& Runs) {
  Integer Highest = 0, LowestOdd = TBidiResolver::DeepestLevel + 2;
  for (const TRun& R : Runs) {
    Highest = std::max<Integer>(Highest, R.Level);
    if (R.Level & 1) LowestOdd = std::min<Integer>(LowestOdd, R.Level);
  }
  constexpr auto Piece = static_cast<std::ptrdiff_t>(TextWorkPiece);
  for (Integer Level = Highest; Level >= LowestOdd && Level > 0; --Level) {
    auto Charged = Runs.begin();
    const auto Charge = [&](std::vector<TRun>::iterator To) {
      ChargePaint(ReorderedRunCost * (To - Charged));
      Charged = To;
      return !PaintBudgetSpent();
    };
    for (auto It = Runs.begin(); It != Runs.end();) {
      if (It - Charged >= Piece && !Charge(It)) return false;
      if (It->Level < Level) {
        ++It;
        continue;
      }
      auto End = std::find_if(It, Runs.end(), [&](const TRun& R) { return R.Level < Level; });
      std::reverse(It, End);
      It = End;
    }
    if (!Charge(Runs.end())) return false;
  }
  return true;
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
  C = Drawn.Face->FData->MapChar(Drawn.Char);
  return Drawn.Face;
}

namespace {

bool Holds(const TFontFaceData& Data, char32_t C) {
  return Data.GlyphIndex(C) != 0;
}

// Whether the face joins conjoining jamo itself, as faces made for old Korean do.
bool HasJamoFeatures(hb_font_t* Font) {
  hb_face_t* Face = hb_font_get_face(Font);
  constexpr unsigned Batch = 32;
  hb_tag_t Tags[Batch];
  unsigned Start = 0, Count = Batch;
  for (; Count == Batch; Start += Count) {
    Count = Batch;
    hb_ot_layout_table_get_feature_tags(Face, HB_OT_TAG_GSUB, Start, &Count, Tags);
    for (unsigned I = 0; I < Count; ++I)
      if (Tags[I] == HB_TAG('l', 'j', 'm', 'o') || Tags[I] == HB_TAG('v', 'j', 'm', 'o') ||
          Tags[I] == HB_TAG('t', 'j', 'm', 'o'))
        return true;
  }
  return false;
}

}  // namespace

void TTextShaper::ClusterFaces(TFontFace& Face, char32_t* Chars, std::size_t& Length, TFontFace** Faces) {
  const TFontFace::TDrawnAs Base = Face.DrawnAsLocked(Chars[0]);
  TFontFace* Chosen = Base.Face;
  bool Whole = true;
  if (Length > 1) {
    thread_local TTextScratch<std::u32string> Needed;
    const TScratchCall Call(Needed);
    Needed.assign(1, Base.Char);
    for (std::size_t I = 1; I < Length; ++I)
      if (!IsIgnorableInCluster(Chars[I])) Needed += Chars[I];
    auto HoldsAll = [&](const TFontFace& F) {
      return std::all_of(Needed.begin(), Needed.end(), [&](char32_t C) { return Holds(*F.FData, C); });
    };
    // Jamo the line's face does not join itself are drawn as the syllable they make, from the
    // face that holds it (the line's own, as a rule).
    if (const char32_t Syllable = ComposedSyllable(Chars, Length);
        Syllable && !(HoldsAll(Face) && HasJamoFeatures(FontOf(Face)))) {
      const TFontFace::TDrawnAs Composed = Face.DrawnAsLocked(Syllable);
      if (Holds(*Composed.Face->FData, Syllable)) {
        Chars[0] = Syllable;
        Length = 1;
        Faces[0] = Composed.Face;
        return;
      }
    }
    // A face that lacks a mark of its base's cluster gives the cluster to one that holds it whole:
    // the line's own face, or the first fallback in fontconfig's order that does.
    if (!HoldsAll(*Chosen)) {
      if (HoldsAll(Face))
        Chosen = &Face;
      else if (TFontFace* Other = Face.FallbackFaceLocked(Needed))
        Chosen = Other;
      else
        Whole = false;
    }
  }
  Chars[0] = Chosen->FData->MapChar(Base.Char);
  Faces[0] = Chosen;
  // No face holds it whole: what the base's face lacks comes from the faces that hold it, rather
  // than draw as the base face's missing glyph.
  for (std::size_t I = 1; I < Length; ++I)
    Faces[I] = Whole || IsIgnorableInCluster(Chars[I]) || Holds(*Chosen->FData, Chars[I])
                   ? Chosen
                   : FaceOf(Face, Chars[I]);
}

namespace {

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
// follow each other in the buffer), each cell as wide as its characters' advances, the glyphs of
// a shaped script's letter hinted lightly. A right-to-left run that ends the line (LineEnd) gives
// its last cluster, its leftmost, no less than the width its glyphs draw: LibreOffice writes that
// letter's advance short (a final mem of 562 units given 218) while its own picture draws the word
// whole from the record's start. Returns the pen after the run.
double PlaceRun(const TRun& R, hb_buffer_t* B, const char32_t* Chars, Integer* Advances, bool AdvancesGiven,
                std::size_t LineEnd, double Pen, TShapedLine& Out) {
  unsigned Glyphs = 0;
  const hb_glyph_info_t* Info = hb_buffer_get_glyph_infos(B, &Glyphs);
  const hb_glyph_position_t* Pos = hb_buffer_get_glyph_positions(B, &Glyphs);
  const bool Rtl = (R.Level & 1) != 0;
  // Each character of the run belongs to the cluster that starts at or before it: in logical
  // order the clusters' starts rise, and a character's cluster ends where the next one starts.
  thread_local TTextScratch<std::vector<std::size_t>> Starts;
  const TScratchCall Call(Starts);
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
    const bool Light = !DrawsCharByChar(hb_unicode_script(hb_unicode_funcs_get_default(), Chars[Cluster]));
    double Cell = Rounded;
    if (AdvancesGiven) {
      Int64 Sum = 0;
      for (std::size_t C = Cluster; C < Last; ++C) Sum += Advances[C];
      Cell = static_cast<double>(Sum);
      if (Rtl && Last == LineEnd) Cell = std::max(Cell, static_cast<double>(Rounded));
    } else {
      Advances[Cluster] = Rounded;
    }
    for (std::size_t C = Cluster; C < Last; ++C) Out.Cells[C] = Pen;
    double X = Rtl ? Pen + Cell - Shaped : Pen;
    for (; G < End; ++G) {
      Out.Faces.push_back(R.Face);
      Out.Glyphs.push_back(GlyphKey(Info[G].codepoint, Light));
      Out.X.push_back(X + Pos[G].x_offset / 64.0);
      Out.Y.push_back(-Pos[G].y_offset / 64.0);
      X += Pos[G].x_advance / 64.0;
    }
    Pen += Cell;
  }
  return Pen;
}

// Where the piece of the run [Start, End) that begins at From ends: after the last space within
// ShapedPieceChars of it, else at the last cluster start there, else where its cluster ends.
std::size_t PieceEnd(const char32_t* Chars, std::size_t From, std::size_t End) {
  if (End - From <= ShapedPieceChars) return End;
  const std::size_t Limit = From + ShapedPieceChars;
  for (std::size_t I = Limit; I > From + ShapedPieceChars / 2; --I)
    if (Chars[I - 1] == U' ' && !ContinuesCluster(Chars[I - 1], Chars[I])) return I;
  for (std::size_t I = Limit; I > From; --I)
    if (!ContinuesCluster(Chars[I - 1], Chars[I])) return I;
  std::size_t I = Limit;
  while (I < End && ContinuesCluster(Chars[I - 1], Chars[I])) ++I;
  return I;
}

// The pieces of R, in the order they stand on the line: a right-to-left run's last piece first. A
// piece ends at the next of Cuts (rising), where a long run of marks was cut.
void SplitRun(const TRun& R, const char32_t* Chars, const std::vector<std::size_t>& Cuts,
              std::vector<TRun>& Pieces) {
  Pieces.clear();
  auto Cut = std::upper_bound(Cuts.begin(), Cuts.end(), R.Start);
  for (std::size_t From = R.Start; From < R.End;) {
    while (Cut != Cuts.end() && *Cut <= From) ++Cut;
    const std::size_t To = PieceEnd(Chars, From, Cut == Cuts.end() ? R.End : std::min(R.End, *Cut));
    Pieces.push_back({From, To, R.Level, R.Face});
    From = To;
  }
  if (R.Level & 1) std::reverse(Pieces.begin(), Pieces.end());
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
  // Runs of one level and one face, in logical order.
  thread_local TTextScratch<std::vector<TRun>> Runs;
  // The characters as their faces hold them: a symbol face's codes are shaped as the characters
  // they stand for, in the face that holds those.
  thread_local TTextScratch<std::u32string> Drawn;
  // Each cluster from one face; the characters of a cluster composed into one are left out of
  // the shaping, their cells the cluster's.
  thread_local TTextScratch<std::vector<char>> Composed;
  thread_local TTextScratch<std::vector<TFontFace*>> Faces;
  // The pieces each run is shaped in, and where a long run of marks was cut.
  thread_local TTextScratch<std::vector<TRun>> Pieces;
  thread_local TTextScratch<std::vector<std::size_t>> Cuts;
  const TScratchCall FacesCall(Runs, Drawn, Composed, Faces, Pieces, Cuts);
  // A line of millions of characters has its lists made in pieces its load hears of.
  Out.Cells.reserve(Count);
  Drawn.clear();
  Drawn.reserve(Count);
  Composed.clear();
  Composed.reserve(Count);
  Faces.clear();
  Faces.reserve(Count);
  const bool Ready =
      ForEachTextPiece(TTextPhase::Cleared, Count, ClearedCharCost, [&](std::size_t From, std::size_t To) {
        Out.Cells.resize(To);
        Drawn.append(Chars + From, To - From);
        Composed.resize(To);
        Faces.resize(To);
        if (!AdvancesGiven) std::fill(Advances + From, Advances + To, 0);
      });
  if (!Ready && !AdvancesGiven) std::fill(Advances + Out.Cells.size(), Advances + Count, 0);
  if (!Ready) return;
  ChargePaint(OrderedCharCost * static_cast<Int64>(Count));
  if (PaintBudgetSpent()) return;
  thread_local TTextScratch<std::vector<Byte>> Levels;
  const TScratchCall OrderCall(Levels);
  if (!LineBidiLevels(Chars, Count, RtlReading, Levels)) return;

  TEngine& E = Engine();
  std::lock_guard<std::mutex> Guard(E.Lock);
  Runs.clear();
  Cuts.clear();
  const auto StartsRun = [&](std::size_t K) {
    return K == 0 || Levels[K] != Levels[K - 1] || Faces[K] != Faces[K - 1];
  };
  std::size_t RunCount = 0;
  TClusterWalk Walk;
  Walk.Step(Chars, 0);
  for (std::size_t I = 0, End; I < Count; I = End) {
    for (End = I + 1; End < Count; ++End) {
      const TClusterWalk::TStep Step = Walk.Step(Chars, End);
      if (Step == TClusterWalk::StartsAtCut) Cuts.push_back(End);
      if (Step != TClusterWalk::Continues) break;
    }
    std::size_t Length = End - I;
    GTextWork.LongestCluster = std::max(GTextWork.LongestCluster, static_cast<Int64>(Length));
    TTextShaper::ClusterFaces(Face, &Drawn[I], Length, &Faces[I]);
    CountTextWork(TTextPhase::FacesFound, End - I);
    if (PaintBudgetSpent()) return;  // the faces sought for the clusters spent it: nothing is drawn
    for (std::size_t K = I + Length; K < End; ++K) {
      Composed[K] = 1;
      Faces[K] = Faces[I];
    }
    for (std::size_t K = I; K < End; ++K) RunCount += StartsRun(K);
  }
  // The runs are counted first and their list had at once, then made in pieces its load hears of:
  // grown as it was made, the list of a line of millions of runs copied and touched a hundred
  // megabytes at once.
  Runs.reserve(RunCount);
  const bool Made =
      ForEachTextPiece(TTextPhase::Cleared, Count, RunCharCost, [&](std::size_t From, std::size_t To) {
        for (std::size_t K = From; K < To; ++K)
          if (StartsRun(K))
            Runs.push_back({K, K + 1, Levels[K], Faces[K]});
          else
            Runs.back().End = K + 1;
      });
  if (!Made || !ToVisualOrder(Runs)) return;
  MergeRuns(Runs);

  // Most lines make a glyph a character: their lists are had at once.
  Out.Faces.reserve(Count);
  Out.Glyphs.reserve(Count);
  Out.X.reserve(Count);
  Out.Y.reserve(Count);
  hb_buffer_t* B = hb_buffer_create();
  double Pen = 0;
  for (const TRun& Whole : Runs) {
    SplitRun(Whole, Chars, Cuts, Pieces);
    bool Paid = true;
    for (const TRun& R : Pieces) {
      const auto Length = static_cast<Int64>(R.End - R.Start);
      // The drawing ends where the budget cannot pay for a piece: the rest is not drawn.
      Paid = ChargePaintAhead(TTextShaper::FirstShapingCost(*R.Face) + ShapedRunCost +
                              TTextShaper::ShapedCharCost(*R.Face) * Length);
      if (!Paid) break;
      hb_buffer_clear_contents(B);
      const auto First = Composed.begin() + static_cast<std::ptrdiff_t>(R.Start);
      if (std::find(First, First + Length, 1) == First + Length) {
        hb_buffer_add_utf32(B, reinterpret_cast<const uint32_t*>(Drawn.data()), static_cast<int>(Count),
                            static_cast<unsigned>(R.Start), static_cast<int>(Length));
      } else {
        hb_buffer_set_content_type(B, HB_BUFFER_CONTENT_TYPE_UNICODE);
        for (std::size_t K = R.Start; K < R.End; ++K)
          if (!Composed[K]) hb_buffer_add(B, Drawn[K], static_cast<unsigned>(K));
      }
      hb_buffer_set_direction(B, (R.Level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
      hb_buffer_guess_segment_properties(B);
      hb_shape(TTextShaper::FontOf(*R.Face), B, nullptr, 0);
      CountTextWork(TTextPhase::Shaped, static_cast<std::size_t>(Length));
      ++GTextWork.ShapingCalls;
      ChargePaint(PlacedGlyphCost * static_cast<Int64>(hb_buffer_get_length(B)));
      Pen = PlaceRun(R, B, Chars, Advances, AdvancesGiven, Count, Pen, Out);
      CountTextWork(TTextPhase::Placed, hb_buffer_get_length(B));
    }
    if (!Paid) break;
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
