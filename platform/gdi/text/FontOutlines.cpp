// Glyph outlines and bitmaps for GetGlyphOutline.
#include <algorithm>
#include <cstring>
#include <numbers>

#include "platform/gdi/text/FontEngineInternal.h"

using namespace FontInternals;

// ---------------------------------------------------------------------------------------------
// Glyph outlines

namespace {

// Turns a loaded glyph into the metrics, curve records or bitmap a caller asks for, under the
// engine lock. The public method checks the request and settles which face supplies the character;
// the locked one loads the glyph, transforms its outline, measures it and builds the data in one
// byte vector. For curve formats, each contour passes through the writer, which appends a header
// and its curves. The result is copied out only when the caller's buffer holds all of it.
POINTFX ToPointFx(FT_Vector V) {
  // 26.6 to 16.16.
  return POINTFX{FixedFromRaw(static_cast<Integer>(V.x * 1024)),
                 FixedFromRaw(static_cast<Integer>(V.y * 1024))};
}

// Writes contours as TTPOLYGONHEADER/TTPOLYCURVE records. Native keeps quadratic splines (runs of
// off-curve points with implied on-curve midpoints) and lines; Bezier turns them into cubics.
class TOutlineWriter {
 public:
  explicit TOutlineWriter(bool Bezier) : FBezier(Bezier) {}
  std::vector<Byte> Out;

  void Contour(const FT_Vector* P, const char* Tags, Integer N) {
    if (N <= 0) return;
    // Start at an on-curve point, or at the midpoint of two off-curve points.
    Integer Start = -1;
    for (Integer I = 0; I < N; ++I)
      if (Kind(Tags[I]) == 0) {
        Start = I;
        break;
      }
    std::vector<FT_Vector> Pts;
    std::vector<char> Kinds;
    // With no on-curve point, the start is made up between the last and first points, and all N
    // points follow it. Otherwise the contour is rotated: with N = 4 and the first on-curve point
    // at 2, the order is 2, 3, 0, 1.
    if (Start < 0) {
      FT_Vector Mid{(P[0].x + P[N - 1].x) / 2, (P[0].y + P[N - 1].y) / 2};
      Pts.push_back(Mid);
      Kinds.push_back(0);
      for (Integer I = 0; I < N; ++I) Pts.push_back(P[I]), Kinds.push_back(Kind(Tags[I]));
    } else {
      for (Integer I = 0; I < N; ++I) {
        const Integer J = (Start + I) % N;
        Pts.push_back(P[J]);
        Kinds.push_back(Kind(Tags[J]));
      }
    }
    // Being on-curve, this point also stops the quadratic loop below at the latest here, so its
    // end point is in range.
    Pts.push_back(Pts[0]);  // the contour closes on its start
    Kinds.push_back(0);

    // Kept as an offset, not a pointer: appending curves may reallocate Out before the byte count
    // is written back.
    const std::size_t HeaderAt = Out.size();
    TTPOLYGONHEADER H;
    H.pfxStart = ToPointFx(Pts[0]);
    Append(&H, sizeof(H));
    const std::size_t Count = Pts.size();
    std::size_t I = 1;
    while (I < Count) {
      if (Kinds[I] == 0) {
        // A run of lines; the closing line back to the start is implied.
        std::vector<FT_Vector> Run;
        while (I < Count && Kinds[I] == 0) {
          if (I + 1 < Count || !Same(Pts[I], Pts[I - 1])) Run.push_back(Pts[I]);
          ++I;
        }
        // Four on-curve corners thus give a header at the first and a line run of the other three.
        if (I == Count && !Run.empty() && Same(Run.back(), Pts[0])) Run.pop_back();
        if (!Run.empty()) Curve(TT_PRIM_LINE, Run);
      } else if (Kinds[I] == 1) {
        // Quadratic: off-curve points up to the next on-curve point.
        std::vector<FT_Vector> Run;
        FT_Vector From = Pts[I - 1];
        std::vector<FT_Vector> Cubic;
        while (I < Count && Kinds[I] == 1) {
          const FT_Vector C = Pts[I];
          const bool NextOff = I + 1 < Count && Kinds[I + 1] == 1;
          // Two off-curve points in a row imply an on-curve point halfway. It ends this segment
          // and starts the next, but is not written to the native run.
          const FT_Vector To =
              NextOff ? FT_Vector{(C.x + Pts[I + 1].x) / 2, (C.y + Pts[I + 1].y) / 2} : Pts[I + 1];
          Run.push_back(C);
          if (FBezier) {
            // The same curve as a cubic: each control point lies two thirds of the way from an end
            // to C. With x of 0, 30 and 60 for From, C and To, the cubic gets 20, 40 and 60.
            Cubic.push_back({From.x + (C.x - From.x) * 2 / 3, From.y + (C.y - From.y) * 2 / 3});
            Cubic.push_back({To.x + (C.x - To.x) * 2 / 3, To.y + (C.y - To.y) * 2 / 3});
            Cubic.push_back(To);
          }
          From = To;
          ++I;
        }
        Run.push_back(Pts[I]);  // the on-curve end point
        ++I;
        Curve(FBezier ? TT_PRIM_CSPLINE : TT_PRIM_QSPLINE, FBezier ? Cubic : Run);
      } else {
        // Cubic segments (two control points and an end point each).
        std::vector<FT_Vector> Run;
        // The last segment may end on the closing point. These records are cubic in the native
        // format too.
        while (I + 2 < Count && Kinds[I] == 2) {
          Run.push_back(Pts[I]);
          Run.push_back(Pts[I + 1]);
          Run.push_back(Pts[I + 2]);
          I += 3;
        }
        if (Run.empty()) break;  // malformed contour
        Curve(TT_PRIM_CSPLINE, Run);
      }
    }
    // The size covers the header and its curves, and goes into the header's first field.
    const DWORD Cb = static_cast<DWORD>(Out.size() - HeaderAt);
    std::memcpy(Out.data() + HeaderAt, &Cb, sizeof(Cb));
  }

 private:
  bool FBezier;
  static char Kind(char Tag) {
    switch (FT_CURVE_TAG(Tag)) {
      case FT_CURVE_TAG_ON:
        return 0;
      case FT_CURVE_TAG_CONIC:
        return 1;
      default:
        return 2;
    }
  }
  static bool Same(FT_Vector A, FT_Vector B) { return A.x == B.x && A.y == B.y; }
  void Append(const void* P, std::size_t N) {
    const Byte* B = static_cast<const Byte*>(P);
    Out.insert(Out.end(), B, B + N);
  }
  void Curve(WORD Type, const std::vector<FT_Vector>& Points) {
    const WORD Head[2] = {Type, static_cast<WORD>(Points.size())};
    Append(Head, sizeof(Head));
    for (const FT_Vector& V : Points) {
      const POINTFX F = ToPointFx(V);
      Append(&F, sizeof(F));
    }
  }
};

}  // namespace

// A character the face lacks comes from the face that draws it in text (DrawnAsLocked).
DWORD TFontFace::GlyphOutline(UINT Char, UINT Format, GLYPHMETRICS* Metrics, DWORD Size, void* Buffer,
                              const MAT2* Matrix) {
  if (!Metrics || !Matrix) return GdiError;
  if ((Format & 0x0F) > GGO_GRAY8_BITMAP) return GdiError;
  std::lock_guard<std::mutex> Guard(Engine().Lock);
  // An index means a glyph of this very face, so no other face is tried.
  if (Format & GGO_GLYPH_INDEX) return GlyphOutlineLocked(Char, Format, Metrics, Size, Buffer, Matrix);
  const TDrawnAs D = DrawnAsLocked(Char);
  return D.Face->GlyphOutlineLocked(D.Char, Format, Metrics, Size, Buffer, Matrix);
}

DWORD TFontFace::GlyphOutlineLocked(UINT Char, UINT Format, GLYPHMETRICS* Metrics, DWORD Size, void* Buffer,
                                    const MAT2* Matrix) {
  const UINT Kind = Format & 0x0F;
  const FT_UInt Index = (Format & GGO_GLYPH_INDEX) ? Char : FData->GlyphIndex(Char);
  // An index comes straight from the caller, so it is checked against the face's glyph count
  // before loading.
  if ((Format & GGO_GLYPH_INDEX) && Index >= static_cast<FT_UInt>(FData->Face->num_glyphs)) return GdiError;
  const auto Hinting = (Format & GGO_UNHINTED)      ? TFontFaceData::THinting::None
                       : (Format & GGO_GLYPH_INDEX) ? TFontFaceData::THinting::Face
                                                    : TFontFaceData::HintingOf(Char);
  if (!FData->Load(Index, Hinting)) return GdiError;
  FT_GlyphSlot S = FData->Face->glyph;
  if (S->format != FT_GLYPH_FORMAT_OUTLINE) return GdiError;
  // A reference into the face's glyph slot: the transforms and the shift below change it in place,
  // and another load would replace it.
  FT_Outline& O = S->outline;

  // FT_Matrix takes xx, xy, yx, yy, so eM21 comes before eM12.
  FT_Matrix M{FixedToRaw(Matrix->eM11), FixedToRaw(Matrix->eM21), FixedToRaw(Matrix->eM12),
              FixedToRaw(Matrix->eM22)};
  FT_Matrix Total = M;
  if (FData->Rotated) {
    // A copy, since the multiply stores its product in its second argument.
    Total = FData->Rotation;
    FT_Matrix_Multiply(&M, &Total);  // the font's rotation first, then the caller's matrix
  }
  const bool Identity = Total.xx == 0x10000 && Total.yy == 0x10000 && Total.xy == 0 && Total.yx == 0;
  if (!Identity) FT_Outline_Transform(&O, &Total);
  // Whole pixels to 26.6, so that the advance turns with the outline.
  FT_Vector Adv{static_cast<FT_Pos>(FData->LoadedAdvance()) * 64, 0};
  if (!Identity) FT_Vector_Transform(&Adv, &Total);

  FT_BBox Box{0, 0, 0, 0};
  const bool Empty = O.n_points == 0;
  // The control box takes in off-curve points, so it may be larger than the ink.
  if (!Empty) FT_Outline_Get_CBox(&O, &Box);
  // Rounded outwards to whole pixels: xMin -10 and xMax 650 give -1 and 11, a box 12 wide.
  const Integer X0 = Floor64(Box.xMin), Y0 = Floor64(Box.yMin);
  const Integer X1 = Ceil64(Box.xMax), Y1 = Ceil64(Box.yMax);
  GLYPHMETRICS G;
  // An empty glyph, such as a space, still reports a 1 by 1 box, though its data size is 0.
  G.gmBlackBoxX = Empty || X1 <= X0 ? 1u : static_cast<UINT>(X1 - X0);
  G.gmBlackBoxY = Empty || Y1 <= Y0 ? 1u : static_cast<UINT>(Y1 - Y0);
  G.gmptGlyphOrigin = Empty ? POINT{0, 0} : POINT{X0, Y1};
  G.gmCellIncX = static_cast<SHORT>(RoundHalfUp(Adv.x / 64.0));
  G.gmCellIncY = static_cast<SHORT>(RoundHalfUp(Adv.y / 64.0));
  *Metrics = G;
  // The metrics are already stored, and stay so if a later step fails.
  if (Kind == GGO_METRICS) return 1;

  std::vector<Byte> Data;
  if (Kind == GGO_NATIVE || Kind == GGO_BEZIER) {
    TOutlineWriter W(Kind == GGO_BEZIER);
    Integer First = 0;
    for (Integer C = 0; C < O.n_contours; ++C) {
      // FreeType stores each contour's last point index, so the next contour starts one after it.
      const Integer Last = O.contours[C];
      W.Contour(O.points + First, O.tags + First, Last - First + 1);
      First = Last + 1;
    }
    Data = std::move(W.Out);
  } else if (!Empty) {
    const Integer Wd = static_cast<Integer>(G.gmBlackBoxX), Ht = static_cast<Integer>(G.gmBlackBoxY);
    const bool Mono = Kind == GGO_BITMAP;
    // Rows are padded to four bytes: 33 pixels take 8 bytes in mono, 36 in grey.
    const Integer Pitch = Mono ? ((Wd + 31) / 32) * 4 : (Wd + 3) & ~3;
    Data.assign(static_cast<std::size_t>(Pitch) * Ht, 0);
    // Moves the box's lower left corner to the bitmap's origin, by whole pixels so that the
    // outline keeps its place within the pixel grid.
    FT_Outline_Translate(&O, -static_cast<FT_Pos>(X0) * 64, -static_cast<FT_Pos>(Y0) * 64);
    FT_Bitmap B{};
    B.rows = static_cast<unsigned>(Ht);
    B.width = static_cast<unsigned>(Wd);
    // A positive pitch puts the top row first.
    B.pitch = Pitch;
    B.buffer = Data.data();
    B.pixel_mode = Mono ? FT_PIXEL_MODE_MONO : FT_PIXEL_MODE_GRAY;
    B.num_grays = 256;
    if (FT_Outline_Get_Bitmap(Engine().Library, &O, &B) != 0) return GdiError;
    if (!Mono) {
      // Grey runs from 0 to Levels inclusive: with 4 levels, 128 becomes (512 + 127) / 255 = 2 and
      // 255 becomes 4.
      const Integer Levels = Kind == GGO_GRAY2_BITMAP ? 4 : Kind == GGO_GRAY4_BITMAP ? 16 : 64;
      for (Byte& V : Data) V = static_cast<Byte>((V * Levels + 127) / 255);
    }
  }
  // A size query; the data has been built in full to answer it.
  if (!Buffer || Size == 0) return static_cast<DWORD>(Data.size());
  // A short buffer is left untouched rather than partly filled.
  if (Size < Data.size()) return GdiError;
  if (!Data.empty()) std::memcpy(Buffer, Data.data(), Data.size());
  return static_cast<DWORD>(Data.size());
}
