#pragma once
// One line of text in a metafile and the same line drawn directly: the text tests compare the
// two pictures. Lines stand on a baseline, in a picture of Width x Height pixels.
#include <string>
#include <vector>

#include "GdiTestUtil.h"
#include "TextMetafiles.h"
#include "platform/gdi/metafile/EnhMetaFile.h"
#include "platform/gdi/text/Text.h"

namespace text_lines {

using namespace text_metafiles;

constexpr Integer Width = 200, Height = 40, Baseline = 30, FontHeight = -20;
constexpr Word WmfSetTextAlign = 0x012E;

inline std::vector<Integer> Pixels(const TTestCanvas& C) {
  std::vector<Integer> P;
  for (Integer Y = 0; Y < C.Height; ++Y)
    for (Integer X = 0; X < C.Width; ++X) P.push_back(static_cast<Integer>(C.At(X, Y)));
  return P;
}

inline Integer Inked(const TTestCanvas& C) {
  Integer N = 0;
  for (Integer Y = 0; Y < C.Height; ++Y)
    for (Integer X = 0; X < C.Width; ++X) N += GetRValue(C.At(X, Y)) < 128;
  return N;
}

// The picture of a metafile played at its own size.
inline std::vector<Integer> Played(const std::vector<Byte>& Bytes, Integer* Ink = nullptr) {
  HENHMETAFILE M = SetEnhMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data());
  if (!M) M = SetWinMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data(), nullptr, nullptr);
  EXPECT_NE(M, nullptr);
  TTestCanvas C(Width, Height);
  const RECT Dest{0, 0, Width, Height};
  EXPECT_TRUE(PlayEnhMetaFile(C.DC, M, &Dest));
  DeleteEnhMetaFile(M);
  if (Ink) *Ink = Inked(C);
  return Pixels(C);
}

// A canvas of the lines' size with Face selected at the lines' height, put back and deleted
// before the canvas goes. It holds the canvas: derived from it, Width and Height would name the
// canvas's own fields, not yet set.
struct TFaceCanvas {
  TTestCanvas Canvas{Width, Height};  // first: made before the font, gone after it

  explicit TFaceCanvas(const std::u16string& Face)
      : Font(MakeFont(Face)), Old(SelectObject(Canvas.DC, Font)) {}
  ~TFaceCanvas() {
    SelectObject(Canvas.DC, Old);
    DeleteObject(Font);
  }
  TFaceCanvas(const TFaceCanvas&) = delete;
  TFaceCanvas& operator=(const TFaceCanvas&) = delete;
  TFaceCanvas(TFaceCanvas&&) = delete;
  TFaceCanvas& operator=(TFaceCanvas&&) = delete;

  HDC DC() const { return Canvas.DC; }

 private:
  const HFONT Font;
  const HGDIOBJ Old;

  static HFONT MakeFont(const std::u16string& Face) {
    LOGFONTW F;
    F.lfHeight = FontHeight;
    F.lfFaceName = Face;
    return CreateFontIndirectW(&F);
  }
};

// Text drawn on its baseline at (4, Baseline) in Face, without a metafile.
inline std::vector<Integer> Drawn(const std::u16string& Face, const std::u16string& Text) {
  const TFaceCanvas C(Face);
  SetBkMode(C.DC(), TRANSPARENT);
  SetTextAlign(C.DC(), TA_BASELINE);
  TextOutW(C.DC(), 4, Baseline, Text.c_str(), static_cast<Integer>(Text.size()));
  return Pixels(C.Canvas);
}

// The advance of C alone in Face at the lines' height.
inline Integer AdvanceOf(const std::u16string& Face, char16_t C) {
  const TFaceCanvas Canvas(Face);
  SIZE S{0, 0};
  GetTextExtentPoint32W(Canvas.DC(), &C, 1, &S);
  return S.cx;
}

// An old-style metafile of one line of 8-bit text in Face with CharSet, on its baseline; with
// Dx, an ExtTextOut of those advances (one a byte).
inline std::vector<Byte> EightBitLineWmf(const std::string& Face, BYTE CharSet, const std::string& Bytes,
                                         const std::vector<Integer>& Dx = {}) {
  TWmf W;
  W.Record(0x020C, {Height, Width});  // window extent
  W.Record(0x0102, {1});              // transparent
  W.Record(WmfSetTextAlign, {TA_BASELINE});
  std::vector<Integer> P{FontHeight, 0, 0, 0, 400, 0, CharSet << 8, 0, 0};
  PackBytes(P, Face, Face.size() + 1);
  W.Record(WmfCreateFont, P);
  W.Record(WmfSelectObject, {0});
  if (Dx.empty()) {
    WmfText(W, 4, Baseline, Bytes);
  } else {
    std::vector<Integer> T{Baseline, 4, static_cast<Integer>(Bytes.size()), 0};
    PackBytes(T, Bytes, Bytes.size());
    T.insert(T.end(), Dx.begin(), Dx.end());
    W.Record(WmfExtTextOut, T);
  }
  return W.Bytes();
}

// An enhanced metafile of one line of UTF-16 text in Face, on its baseline; with Dx, those
// advances.
inline std::vector<Byte> Utf16LineEmf(const std::u16string& Face, const std::u16string& Text,
                                      const std::vector<Integer>& Dx = {}) {
  TEmf E;
  E.Picture(Width, Height);
  E.Add(EMR_SETBKMODE, {TRANSPARENT});
  E.Add(EMR_SETTEXTALIGN, {TA_BASELINE});
  EmfFont(E, FontHeight, Face);
  const DWORD N = static_cast<DWORD>(Text.size());
  // Bounds, graphics mode, scales; reference point, count, string offset, options, rectangle,
  // advances offset; the string.
  const DWORD OffDx = Dx.empty() ? 0 : 76 + ((2 * N + 3) & ~3u);
  std::vector<DWORD> R{
      0, 0, Width - 1, Height - 1, GM_COMPATIBLE, FloatField(1), FloatField(1), 4, Baseline, N, 76, 0,
      0, 0, 0,         0,          OffDx};
  PackUnits(R, Text, false);
  for (Integer A : Dx) R.push_back(Field(A));
  E.Add(EMR_EXTTEXTOUTW, R);
  return E.Bytes();
}

// Characters drawn one by one in Face, each at its own pen position on the baseline: a line laid
// out by hand, glyph by glyph, as the test expects it to show.
struct TPlacedChar {
  char16_t Char;
  Integer X;
};
inline std::vector<Integer> DrawnOneByOne(const std::u16string& Face, const std::vector<TPlacedChar>& Chars) {
  const TFaceCanvas C(Face);
  SetBkMode(C.DC(), TRANSPARENT);
  SetTextAlign(C.DC(), TA_BASELINE);
  for (const TPlacedChar& P : Chars) TextOutW(C.DC(), P.X, Baseline, &P.Char, 1);
  return Pixels(C.Canvas);
}

}  // namespace text_lines
