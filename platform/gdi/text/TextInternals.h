#pragma once
// Pieces the text files share: texts decoded to code points with the unit each character starts
// at, and advances as a DC spaces them.
#include <algorithm>
#include <climits>
#include <string_view>
#include <vector>

#include "platform/gdi/dc/GdiDevice.h"
#include "platform/gdi/text/Text.h"
#include "platform/gdi/text/TextScratch.h"
#include "platform/gdi/text/TextShaping.h"
#include "platform/gdi/text/TextWork.h"

// A text as code points. Starts[i] is the first unit (byte or UTF-16 unit) of character i;
// Starts has one more entry, the unit count.
struct TCodeText {
  std::vector<char32_t> Chars;
  std::vector<Integer> Starts;
  std::size_t Size() const { return Chars.size(); }
  Integer Units() const { return Starts.empty() ? 0 : Starts.back(); }
  // Fn on each of its lists, for a thread's text scratch (TextScratch.h).
  template <class F>
  void ForEachList(F&& Fn) {
    Fn(Chars);
    Fn(Starts);
  }
};

// Count < 0 reads up to the terminating null. Invalid sequences become U+FFFD, unit by unit.
void DecodeText(const char* Text, Integer Count, TCodeText& Out);
void DecodeText(const char16_t* Text, Integer Count, TCodeText& Out);
void DecodeText(std::u16string_view Text, TCodeText& Out);

// Advances of the characters as the DC spaces them: the face's, plus the character extra, plus
// the justification extra on break characters. Out may be null; returns the sum. Text read right to
// left (RtlReading) is measured as it is shaped to be drawn so.
Integer DcAdvances(HDC DC, TFontFace& Face, const char32_t* Chars, std::size_t Count, Integer* Out,
                   bool RtlReading = false);

// The DC's font with its face realised; false (and nothing drawn or measured) when there is no
// DC or no usable font.
bool DcFace(HDC DC, HFONT& Font, TFontFace*& Face);

// ---- Rectangles of text output on the surface (the text calls' and the raster device's) ----

// No clipping rectangle: far past any surface, and still safe to add a text's extent to.
constexpr TRect NoTextClip{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};

// The overlap of A and B, turned around (IsEmptyTextRect) when they do not meet.
inline TRect IntersectTextRects(const TRect& A, const TRect& B) {
  return TRect{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
               std::min(A.Bottom, B.Bottom)};
}
inline bool IsEmptyTextRect(const TRect& R) {
  return R.Left >= R.Right || R.Top >= R.Bottom;
}
inline TRect NormalizedTextRect(TRect R) {
  if (R.Left > R.Right) std::swap(R.Left, R.Right);
  if (R.Top > R.Bottom) std::swap(R.Top, R.Bottom);
  return R;
}

// A logical rectangle on the surface: its corners mapped, or under a world transform the box of
// the four. Without a transform the sides keep the rectangle's order (NormalizedTextRect).
inline TRect TextRectToSurface(HDC DC, const RECT& R) {
  if (!DC->HasTransform()) {
    const TPoint A = DC->ToSurface(R.TopLeft()), B = DC->ToSurface(R.BottomRight());
    return TRect{A.X, A.Y, B.X, B.Y};
  }
  double X[4], Y[4];
  DC->ToSurfaceF(R.Left, R.Top, X[0], Y[0]);
  DC->ToSurfaceF(R.Right, R.Top, X[1], Y[1]);
  DC->ToSurfaceF(R.Left, R.Bottom, X[2], Y[2]);
  DC->ToSurfaceF(R.Right, R.Bottom, X[3], Y[3]);
  return TRect{RoundCoord(*std::min_element(X, X + 4)), RoundCoord(*std::min_element(Y, Y + 4)),
               RoundCoord(*std::max_element(X, X + 4)), RoundCoord(*std::max_element(Y, Y + 4))};
}

// Fn(Face, Key, X, Y) for each glyph of Run with its pen position in surface pixels, unrounded:
// the shaped glyphs when the run was shaped, else its characters, control characters left out.
// Fn returns false to stop.
template <class F>
void ForEachGlyph(const TTextOutput& Run, F&& Fn) {
  if (Run.Shaped) {
    const TShapedLine& S = *Run.Shaped;
    for (std::size_t I = 0; I < S.Size(); ++I) {
      // Places run along the baseline and down from it, turned with the text.
      const double X = Run.OriginX + S.X[I] * Run.DirX - S.Y[I] * Run.DirY;
      const double Y = Run.OriginY + S.X[I] * Run.DirY + S.Y[I] * Run.DirX;
      CountTextWork(TTextPhase::Drawn, 1);
      if (!Fn(*S.Faces[I], S.Glyphs[I], X, Y)) return;
    }
    return;
  }
  double PenX = 0, PenY = 0;  // offset from the start
  for (std::size_t I = 0; I < Run.Count; ++I) {
    CountTextWork(TTextPhase::Drawn, 1);
    if (Run.Chars[I] >= 0x20 && !Fn(*Run.Face, Run.Chars[I], Run.OriginX + PenX, Run.OriginY + PenY)) return;
    PenX += Run.Advances[I] * Run.DirX;
    PenY += Run.Advances[I] * Run.DirY;
    if (Run.Dy) PenY += Run.Dy[I];  // ETO_PDY steps run along the device's y axis
  }
}
