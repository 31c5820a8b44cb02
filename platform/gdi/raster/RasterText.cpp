// The raster device's text: the background band or box, the glyphs in the text colour, and the
// underline and strike-out, drawn onto the DC's surface from a run the text layer laid out.
#include <optional>

#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/base/PolygonScan.h"
#include "platform/gdi/raster/RasterDevice.h"
#include "platform/gdi/raster/RasterSpans.h"
#include "platform/gdi/text/TextInternals.h"

namespace {

// Paints glyph images in one colour: 1-bit images store it, coverage blends it over the
// destination. Callers clip.
class TGlyphPainter {
 public:
  TGlyphPainter(const TSurface& S, COLORREF Color)
      : FS(S),
        FPixel(ColorToPixel(S, Color)),
        FR(GetRValue(Color)),
        FG(GetGValue(Color)),
        FB(GetBValue(Color)) {}

  // Draws the part of G placed at (GX, GY) that lies inside C. Kept out of the glyph loop: its
  // row loops come out slower when the compiler folds them into it.
  [[gnu::noinline]] void Draw(const TGlyphImage& G, Integer GX, Integer GY, const TRect& C) const {
    const Integer X0 = std::max(GX, C.Left), X1 = std::min(GX + G.Width, C.Right);
    const Integer Y0 = std::max(GY, C.Top), Y1 = std::min(GY + G.Height, C.Bottom);
    if (X0 >= X1 || Y0 >= Y1) return;
    ChargePaint(PaintCost(Int64{X1 - X0} * (Y1 - Y0), Y1 - Y0));
    for (Integer Y = Y0; Y < Y1; ++Y) {
      const Byte* Src = G.Bits + static_cast<std::ptrdiff_t>(Y - GY) * G.Pitch;
      if (G.Mono && FS.Format == TSurfaceFormat::pf32) {
        Byte* Row = FS.Row(Y);
        for (Integer X = X0; X < X1; ++X) {
          const Integer I = X - GX;
          if (Src[I >> 3] & (0x80 >> (I & 7)))
            std::memcpy(Row + static_cast<std::ptrdiff_t>(X) * 4, &FPixel, 4);
        }
      } else if (G.Mono) {
        for (Integer X = X0; X < X1; ++X) {
          const Integer I = X - GX;
          if (Src[I >> 3] & (0x80 >> (I & 7))) PutRawPixel(FS, X, Y, FPixel);
        }
      } else if (FS.Format == TSurfaceFormat::pf32) {
        BlendRow<4>(Src + (X0 - GX), FS.Row(Y) + static_cast<std::ptrdiff_t>(X0) * 4, X1 - X0);
      } else if (FS.Format == TSurfaceFormat::pf24) {
        BlendRow<3>(Src + (X0 - GX), FS.Row(Y) + static_cast<std::ptrdiff_t>(X0) * 3, X1 - X0);
      } else {
        for (Integer X = X0; X < X1; ++X) {
          const Integer Cov = Src[X - GX];
          if (Cov == 0) continue;
          if (Cov == 255) {
            PutRawPixel(FS, X, Y, FPixel);
            continue;
          }
          const COLORREF D = PixelToColor(FS, GetRawPixel(FS, X, Y));
          const COLORREF Mixed =
              RGB(Blend(FR, GetRValue(D), Cov), Blend(FG, GetGValue(D), Cov), Blend(FB, GetBValue(D), Cov));
          PutRawPixel(FS, X, Y, ColorToPixel(FS, Mixed));
        }
      }
    }
  }

 private:
  // (Text * Cov + Dest * (255 - Cov) + 127) / 255, without the division.
  static Byte Blend(Integer Text, Integer Dest, Integer Cov) {
    const Integer V = Text * Cov + Dest * (255 - Cov) + 128;
    return static_cast<Byte>((V + (V >> 8)) >> 8);
  }
  template <Integer Bpp>
  void BlendRow(const Byte* Cov, Byte* P, Integer Count) const {
    for (Integer I = 0; I < Count; ++I, P += Bpp) {
      const Integer C = Cov[I];
      if (C == 0) continue;
      if (C == 255) {
        P[0] = FB, P[1] = FG, P[2] = FR;
      } else {
        P[0] = Blend(FB, P[0], C);
        P[1] = Blend(FG, P[1], C);
        P[2] = Blend(FR, P[2], C);
      }
      if constexpr (Bpp == 4) P[3] = 0;  // text leaves no alpha, as the platform's
    }
  }
  const TSurface& FS;
  DWORD FPixel;
  Byte FR, FG, FB;
};

// Fills a quadrilateral (surface coordinates) within Extra and the DC's clip.
void FillQuad(HDC DC, const double (&X)[4], const double (&Y)[4], const TRect& Extra, const TPixelOp& Op) {
  TPoint P[4];
  for (Integer I = 0; I < 4; ++I) P[I] = {RoundCoord(X[I]), RoundCoord(Y[I])};
  const Integer Count = 4;
  TPolygonScanner Scan(P, &Count, 1, ALTERNATE);
  // Only the rows of the clip are scanned: a turned band may run far past them.
  const TRect& Clip = DC->ClipBox();
  Scan.LimitRows(std::max(Extra.Top, Clip.Top), std::min(Extra.Bottom, Clip.Bottom));
  while (Scan.NextRow()) {
    const Integer Row = Scan.Row();
    for (const TSpan& S : Scan.Spans()) {
      const Integer L = std::max(S.Left, Extra.Left), R = std::min(S.Right, Extra.Right);
      if (L < R) ForEachClipSpan(DC, Row, L, R, [&](Integer A, Integer B) { Op.Span(Row, A, B); });
    }
  }
}

// A band along the baseline from pen offset 0 to Length, Top..Bottom pixels below it.
void FillBand(HDC DC, bool Rotated, double OX, double OY, double DX, double DY, Integer Length, Integer Top,
              Integer Bottom, const TRect& Extra, const TPixelOp& Op) {
  if (!Rotated) {
    const Integer X = RoundCoord(OX), Y = RoundCoord(OY);
    TRect R = NormalizedTextRect(TRect{X, Y + Top, LogicalCoord(Int64{X} + Length), Y + Bottom});
    FillRectClipped(DC, IntersectTextRects(R, Extra), Op);
    return;
  }
  const double NX = -DY, NY = DX;  // "down" of the turned text
  const double Xs[4] = {OX + Top * NX, OX + Length * DX + Top * NX, OX + Length * DX + Bottom * NX,
                        OX + Bottom * NX};
  const double Ys[4] = {OY + Top * NY, OY + Length * DY + Top * NY, OY + Length * DY + Bottom * NY,
                        OY + Bottom * NY};
  FillQuad(DC, Xs, Ys, Extra, Op);
}

}  // namespace

void TRasterDevice::Text(HDC DC, const TTextOutput& Run) {
  const TSurface& S = DC->Surface();
  TFontFace* Face = Run.Face;
  const TEXTMETRICW& M = Face->Metrics();
  const double OX = Run.OriginX, OY = Run.OriginY, DX = Run.DirX, DY = Run.DirY;
  const bool Rotated = Face->Escapement() != 0;
  TRect Extra = NoTextClip;
  if (Run.Rect && (Run.Options & ETO_CLIPPED)) Extra = NormalizedTextRect(TextRectToSurface(DC, *Run.Rect));
  if (Run.Rect && (Run.Options & ETO_OPAQUE)) {
    const TPixelOp Bk = MakePixelOp(S, ResolveColor(DC, DC->State.BkColor), R2_COPYPEN);
    FillRectClipped(DC, NormalizedTextRect(TextRectToSurface(DC, *Run.Rect)), Bk);
  }
  if (DC->State.BkMode == OPAQUE && Run.Count > 0) {
    const TPixelOp Bk = MakePixelOp(S, ResolveColor(DC, DC->State.BkColor), R2_COPYPEN);
    FillBand(DC, Rotated, OX, OY, DX, DY, Run.Width, -M.tmAscent, M.tmDescent, Extra, Bk);
  }

  const COLORREF Color = ResolveColor(DC, DC->State.TextColor);
  const TGlyphPainter Painter(S, Color);
  // Glyphs are rendered only where they can land: a text may run far past its target.
  const TRect Visible = Run.GlyphsShown ? IntersectTextRects(DC->ClipBox(), Extra) : TRect{};
  std::optional<TGlyphRun> Glyphs;
  if (!IsEmptyTextRect(Visible))
    Glyphs.emplace(*Face, RECT{Visible.Left, Visible.Top, Visible.Right, Visible.Bottom});
  if (Glyphs)
    ForEachGlyph(Run, [&](TFontFace& GlyphFace, char32_t C, double X, double Y) {
      if (PaintBudgetSpent()) return false;
      const Integer PX = RoundCoord(X), PY = RoundCoord(Y);
      if (const TGlyphImage* G = Glyphs->Glyph(GlyphFace, C, PX, PY); G && G->Width > 0) {
        const Integer GX = PX + G->Left, GY = PY - G->Top;
        const TRect Box = IntersectTextRects(TRect{GX, GY, GX + G->Width, GY + G->Height}, Extra);
        if (!IsEmptyTextRect(Box))
          ForEachClipRect(DC, Box, [&](const TRect& C) { Painter.Draw(*G, GX, GY, C); });
      }
      return true;
    });
  Glyphs.reset();

  const HFONT Font = Run.Font;
  if (Font->Log.lfUnderline || Font->Log.lfStrikeOut) {
    const TPixelOp Line = MakePixelOp(S, Color, R2_COPYPEN);
    if (Font->Log.lfUnderline)
      FillBand(DC, Rotated, OX, OY, DX, DY, Run.Width, Face->UnderlineOffset(),
               Face->UnderlineOffset() + Face->UnderlineSize(), Extra, Line);
    if (Font->Log.lfStrikeOut)
      FillBand(DC, Rotated, OX, OY, DX, DY, Run.Width, Face->StrikeOutOffset(),
               Face->StrikeOutOffset() + Face->StrikeOutSize(), Extra, Line);
  }
}
