#pragma once
// Metafiles with text and clipping, ordinary and costly, made record by record: the old-style
// ones through TWmf, the enhanced ones through a recording DC or TEmf.
#include <algorithm>
#include <string>
#include <vector>

#include "MetafileBuilders.h"

namespace text_metafiles {

// Old-style record functions used here.
constexpr Word WmfSaveDC = 0x001E, WmfSetTextColor = 0x0209, WmfSetWindowExt = 0x020C, WmfRestoreDC = 0x0127,
               WmfSelectObject = 0x012D, WmfSetBkMode = 0x0102, WmfCreateFont = 0x02FB,
               WmfCreateBrush = 0x02FC, WmfExcludeClipRect = 0x0415, WmfIntersectClipRect = 0x0416,
               WmfRectangle = 0x041B, WmfTextOut = 0x0521, WmfExtTextOut = 0x0A32;

// Bytes packed two to a word, low byte first, as old-style records hold strings.
inline void PackBytes(std::vector<Integer>& Params, const std::string& S, std::size_t Bytes) {
  for (std::size_t I = 0; I < Bytes; I += 2) {
    const Integer Lo = I < S.size() ? static_cast<Byte>(S[I]) : 0;
    const Integer Hi = I + 1 < S.size() ? static_cast<Byte>(S[I + 1]) : 0;
    Params.push_back(Lo | (Hi << 8));
  }
}

// A font record: height, escapement (tenths of a degree) and quality; the face name after it.
inline void WmfFont(TWmf& W, Integer Height, Integer Escapement = 0, Integer Quality = 0,
                    const std::string& Face = "Arial") {
  std::vector<Integer> P{Height, 0, Escapement, Escapement, 400, 0, 0, 0, Quality};
  PackBytes(P, Face, Face.size() + 1);
  W.Record(WmfCreateFont, P);
}

inline void WmfText(TWmf& W, Integer X, Integer Y, const std::string& Text) {
  std::vector<Integer> P{static_cast<Integer>(Text.size())};
  PackBytes(P, Text, Text.size());
  P.push_back(Y);
  P.push_back(X);
  W.Record(WmfTextOut, P);
}

// ExtTextOut clipped to a rectangle.
inline void WmfClippedText(TWmf& W, Integer X, Integer Y, const RECT& R, const std::string& Text) {
  std::vector<Integer> P{Y, X, static_cast<Integer>(Text.size()), 0x0004, R.Left, R.Top, R.Right, R.Bottom};
  PackBytes(P, Text, Text.size());
  W.Record(WmfExtTextOut, P);
}

inline void WmfRect(TWmf& W, Word Fn, const RECT& R) {
  W.Record(Fn, {R.Bottom, R.Right, R.Top, R.Left});
}

// A few lines of ordinary text in three fonts (smoothed, one-bit, turned), on a picture of
// 160 x 120 window units.
inline std::vector<Byte> OrdinaryTextWmf() {
  TWmf W;
  W.Record(WmfSetWindowExt, {120, 160});
  W.Record(WmfSetBkMode, {1});  // transparent
  WmfFont(W, -14);
  WmfFont(W, -12, 0, 3);
  WmfFont(W, -13, 900);
  W.Record(WmfSelectObject, {0});
  W.Record(WmfSetTextColor, {0x2050, 0x0090});
  WmfText(W, 4, 4, "Tiles and mosaics");
  WmfText(W, 4, 22, "The quick brown fox 0123");
  W.Record(WmfSelectObject, {1});
  WmfClippedText(W, 4, 42, RECT{4, 44, 120, 52}, "Clipped one-bit text line");
  W.Record(WmfSelectObject, {2});
  WmfText(W, 140, 116, "Turned");
  return W.Bytes();
}

// Rectangles and text under clips that change a few times, with saved states.
inline std::vector<Byte> OrdinaryClipWmf() {
  TWmf W;
  W.Record(WmfSetWindowExt, {120, 160});
  W.Record(WmfCreateBrush, {0, 0x00C0, 0x0040, 0});  // solid
  W.Record(WmfSelectObject, {0});
  WmfFont(W, -14);
  W.Record(WmfSelectObject, {1});
  WmfRect(W, WmfIntersectClipRect, RECT{10, 10, 150, 110});
  WmfRect(W, WmfRectangle, RECT{0, 0, 160, 60});
  W.Record(WmfSaveDC, {});
  WmfRect(W, WmfExcludeClipRect, RECT{40, 30, 80, 90});
  WmfRect(W, WmfRectangle, RECT{20, 50, 140, 100});
  WmfText(W, 30, 70, "Mosaic clip");
  WmfRect(W, WmfExcludeClipRect, RECT{100, 0, 120, 120});
  WmfRect(W, WmfRectangle, RECT{0, 90, 160, 120});
  W.Record(WmfRestoreDC, {-1});
  WmfRect(W, WmfIntersectClipRect, RECT{0, 0, 130, 115});
  WmfText(W, 90, 95, "restored");
  return W.Bytes();
}

// A picture of Side x Side window units whose text in a font of Height units runs off it.
inline TWmf HugeFontWmf(Integer Side, Integer Height, const std::string& Text) {
  TWmf W;
  W.Record(WmfSetWindowExt, {Side, Side});
  WmfFont(W, Height);
  W.Record(WmfSelectObject, {0});
  WmfText(W, 0, 0, Text);
  return W;
}

// 94 characters (all printable ASCII but the space) in the largest font a record can ask for:
// a file of a few hundred bytes.
inline std::vector<Byte> HugeTextWmf() {
  std::string Text;
  for (char C = '!'; C <= '~'; ++C) Text += C;
  return HugeFontWmf(100, -32767, Text).Bytes();
}

// A staircase of Count slivers, each one longer than the one before, excluded from the clip: the
// clip ends with about Count * Count / 2 rectangles.
inline RECT Sliver(Integer I) {
  return RECT{4 * I, 0, 4 * I + 2, 4 * I + 2};
}

// A clip that changes before every drawing record: a sliver of the staircase excluded, a square
// drawn after each.
inline std::vector<Byte> GrowingClipWmf(Integer Count) {
  TWmf W;
  W.Record(WmfSetWindowExt, {4 * Count, 4 * Count});
  for (Integer I = 0; I < Count; ++I) {
    WmfRect(W, WmfExcludeClipRect, Sliver(I));
    WmfRect(W, WmfRectangle, RECT{4 * I, 4 * I, 4 * I + 4, 4 * I + 4});
  }
  return W.Bytes();
}

// The same, each exclusion inside its own saved state, after a clip of Count stripes was built:
// every state restored brings that whole clip back, and a square is drawn under it.
inline std::vector<Byte> RestoredClipWmf(Integer Count) {
  TWmf W;
  W.Record(WmfSetWindowExt, {4 * Count, 4 * Count});
  for (Integer I = 0; I < Count; ++I)
    WmfRect(W, WmfExcludeClipRect, RECT{4 * I, 4 * I, 4 * I + 2, 4 * I + 2});
  for (Integer I = 0; I < Count; ++I) {
    W.Record(WmfSaveDC, {});
    WmfRect(W, WmfExcludeClipRect, RECT{4 * I + 1, 0, 4 * I + 2, 1});
    WmfRect(W, WmfRectangle, RECT{4 * I, 4 * I, 4 * I + 4, 4 * I + 4});
    W.Record(WmfRestoreDC, {-1});
    WmfRect(W, WmfRectangle, RECT{4 * I + 1, 4 * I + 1, 4 * I + 3, 4 * I + 3});
  }
  return W.Bytes();
}

// A font of Height logical units, face Face and character set Set made as object Ih.
inline void EmfCreateFont(TEmf& E, DWORD Ih, Integer Height, const std::u16string& Face = u"Arial",
                          BYTE Set = 0) {
  // LOGFONTW: height, width, escapement, orientation, weight, four bytes of flags (the character
  // set last) twice, the face name in 32 UTF-16 units.
  std::vector<DWORD> Font{Ih, Field(Height), 0, 0, 0, 400, DWORD{Set} << 24, 0};
  for (std::size_t I = 0; I < 32; I += 2)
    Font.push_back((I < Face.size() ? Face[I] : 0) | (DWORD(I + 1 < Face.size() ? Face[I + 1] : 0) << 16));
  E.Add(EMR_EXTCREATEFONTINDIRECTW, Font);
}

// The same made as object 1 and selected.
inline void EmfFont(TEmf& E, Integer Height, const std::u16string& Face = u"Arial", BYTE Set = 0) {
  EmfCreateFont(E, 1, Height, Face, Set);
  E.Add(EMR_SELECTOBJECT, {1});
}

// Text as an EMF record stores it: UTF-16 units two to a field, or bytes four to a field.
inline void PackUnits(std::vector<DWORD>& Fields, const std::u16string& Text, bool Bytes) {
  const std::size_t PerField = Bytes ? 4 : 2;
  for (std::size_t I = 0; I < Text.size(); I += PerField) {
    DWORD F = 0;
    for (std::size_t K = 0; K < PerField && I + K < Text.size(); ++K)
      F |= DWORD(Text[I + K] & (Bytes ? 0xFF : 0xFFFF)) << (K * (Bytes ? 8 : 16));
    Fields.push_back(F);
  }
}

// An enhanced metafile of a Side x Side picture: Count distinct characters (from First on) of
// a font of Face and Height pixels in one text record. Without advances the text runs far off the
// picture; with Stacked every advance is 0 and every glyph lands on it.
inline std::vector<Byte> ManyGlyphsEmf(Integer Side, Integer Count, Integer Height, bool Stacked,
                                       const std::u16string& Face = u"Arial", Integer First = 0x100) {
  TEmf E;
  E.Picture(Side);
  EmfFont(E, Height, Face);
  // Bounds, graphics mode, scales; reference point, count, string offset, options, rectangle,
  // advances offset; the string (and the advances).
  const DWORD OffString = 76, OffDx = Stacked ? OffString + ((2 * Count + 3) & ~3) : 0;
  std::vector<DWORD> Text{
      0,         0, Field(Side), Field(Side), 1,           FloatField(1), FloatField(1), 0, 0, Field(Count),
      OffString, 0, 0,           0,           Field(Side), Field(Side),   OffDx};
  for (Integer I = 0; I < Count; I += 2) Text.push_back(DWORD(First + I) | (DWORD(First + I + 1) << 16));
  if (Stacked) Text.insert(Text.end(), Count, 0);
  E.Add(EMR_EXTTEXTOUTW, Text);
  return E.Bytes();
}

// How a text shared by many strings is stored: bytes of an ANSI font, double-byte characters of a
// Shift-JIS font, bytes of a symbol font, or UTF-16.
enum class TSharedText { Ansi, ShiftJis, Symbol, Wide };

// One PolyTextOut record of Strings strings on a Side x Side picture that all name one text of
// Length units (bytes or UTF-16 units), without advances, each a row lower than the one before:
// a file of a few hundred kilobytes asks for Strings x Length characters.
inline std::vector<Byte> SharedTextPolyEmf(Integer Side, Integer Strings, Integer Length, TSharedText Form) {
  TEmf E;
  E.Picture(Side);
  constexpr BYTE Sets[] = {0, 128, 2, 0};  // ANSI, SHIFTJIS, SYMBOL, ANSI
  EmfFont(E, -12, u"Arial", Sets[static_cast<Integer>(Form)]);
  const bool Wide = Form == TSharedText::Wide;
  std::u16string Text(static_cast<std::size_t>(Length), u'\0');
  for (Integer I = 0; I < Length; ++I)
    Text[I] = Form == TSharedText::ShiftJis ? (I % 2 ? char16_t(0xA0 + I / 2 % 80) : char16_t(0x82))
                                            : char16_t(u'A' + I % 26);
  // Bounds, graphics mode and scales, the count; each string's reference point, count, string
  // offset, options, rectangle and advances offset; the text.
  std::vector<DWORD> Fields{0, 0, Field(Side), Field(Side), 1, FloatField(1), FloatField(1), Field(Strings)};
  const DWORD OffString =
      static_cast<DWORD>(8 + 4 * (Fields.size() + 10 * static_cast<std::size_t>(Strings)));
  for (Integer I = 0; I < Strings; ++I)
    Fields.insert(Fields.end(),
                  {0, Field(I % Side), Field(Length), OffString, 0, 0, 0, Field(-1), Field(-1), 0});
  PackUnits(Fields, Text, !Wide);
  E.Add(Wide ? EMR_POLYTEXTOUTW : EMR_POLYTEXTOUTA, Fields);
  return E.Bytes();
}

// Texts whose script changes at every character, so that every character is a run of its own
// to shape: Latin with Hebrew, Latin with Devanagari inside 124 left-to-right embeddings, Arabic,
// Thai or Han with Latin, a mix of seven scripts, and Hebrew with a symbol face's codes (each a
// symbol of another face).
enum class TScriptMix { Hebrew, EmbeddedDevanagari, Arabic, Thai, Han, Mixed, SymbolCodes };

inline std::u16string ScriptChangingText(TScriptMix Mix, Integer Length) {
  std::u16string Text;
  if (Mix == TScriptMix::EmbeddedDevanagari) Text.assign(124, u'\u202A');
  constexpr char16_t Firsts[] = {0x05D0, 0x0915, 0x0628, 0x0E01, 0x4E00};
  constexpr char16_t Mixed[] = {u'a', 0x05D0, 0x0915, 0x0628, 0x0E01, 0x4E00, 0x0430};
  for (Integer I = 0; Text.size() < static_cast<std::size_t>(Length); ++I) {
    if (Mix == TScriptMix::Mixed) {
      Text += static_cast<char16_t>(Mixed[I % 7] + I / 7 % 20);
    } else if (Mix == TScriptMix::SymbolCodes) {
      Text += I % 2 ? static_cast<char16_t>(0x21 + I / 2 % 222) : static_cast<char16_t>(0x05D0 + I / 2 % 27);
    } else {
      const char16_t First = Firsts[std::min<Integer>(static_cast<Integer>(Mix), 4)];
      Text += I % 2 ? static_cast<char16_t>(First + I / 2 % 20) : static_cast<char16_t>(u'a' + I / 2 % 26);
    }
  }
  return Text;
}

// One EMR_POLYTEXTOUTW of Strings strings in DejaVu Sans (Webdings for the symbol codes) on a
// Side x Side picture that all name one text of Length units whose script changes at every
// character, without advances, each a row lower than the one before.
inline std::vector<Byte> ScriptChangingPolyEmf(Integer Side, Integer Strings, Integer Length,
                                               TScriptMix Mix) {
  TEmf E;
  E.Picture(Side);
  if (Mix == TScriptMix::SymbolCodes)
    EmfFont(E, -12, u"Webdings", 2);
  else
    EmfFont(E, -12, u"DejaVu Sans");
  std::vector<DWORD> Fields{0, 0, Field(Side), Field(Side), 1, FloatField(1), FloatField(1), Field(Strings)};
  const DWORD OffString =
      static_cast<DWORD>(8 + 4 * (Fields.size() + 10 * static_cast<std::size_t>(Strings)));
  for (Integer I = 0; I < Strings; ++I)
    Fields.insert(Fields.end(),
                  {0, Field(I % Side), Field(Length), OffString, 0, 0, 0, Field(-1), Field(-1), 0});
  PackUnits(Fields, ScriptChangingText(Mix, Length), false);
  E.Add(EMR_POLYTEXTOUTW, Fields);
  return E.Bytes();
}

// Records of glyph numbers 1 to Count of DejaVu Sans (ETO_GLYPH_INDEX), each a line of them from
// the picture's left edge: more distinct glyphs than a face keeps the widths of, measured again in
// every record (10 KB a record of 5,000).
inline std::vector<Byte> GlyphNumbersEmf(Integer Side, Integer Count, Integer Records) {
  TEmf E;
  E.Picture(Side);
  EmfFont(E, -12, u"DejaVu Sans");
  for (Integer R = 0; R < Records; ++R) {
    // Bounds, graphics mode, scales; reference point, count, string offset, options, rectangle,
    // advances offset; the glyph numbers.
    std::vector<DWORD> Text{0,
                            0,
                            Field(Side),
                            Field(Side),
                            1,
                            FloatField(1),
                            FloatField(1),
                            0,
                            Field(R % Side),
                            Field(Count),
                            76,
                            0x0010,
                            0,
                            0,
                            0,
                            0,
                            0};
    for (Integer I = 0; I < Count; I += 2)
      Text.push_back(DWORD(1 + I) | (DWORD(I + 2 <= Count ? 2 + I : 0) << 16));
    E.Add(EMR_EXTTEXTOUTW, Text);
  }
  return E.Bytes();
}

// Records of Length characters of Myanmar syllables (stacked consonants, medials, vowels, tones)
// in Padauk, shaped through Graphite, each a line from the picture's left edge: Count characters
// in all (2 bytes each).
inline std::vector<Byte> MyanmarTextEmf(Integer Side, Integer Count, Integer Length) {
  constexpr char16_t Syllable[] = {0x1000, 0x1039, 0x1001, 0x103B, 0x102D, 0x102F, 0x1037, 0x1038};
  TEmf E;
  E.Picture(Side);
  EmfFont(E, -12, u"Padauk");
  for (Integer Done = 0, R = 0; Done < Count; Done += Length, ++R) {
    const Integer N = std::min(Length, Count - Done);
    std::u16string Text;
    for (Integer I = 0; I < N; ++I) {
      const char16_t C = Syllable[I % 8];
      // The consonants change from syllable to syllable.
      Text += I % 8 == 0 || I % 8 == 2 ? static_cast<char16_t>(C + (Done + I) / 8 % 32) : C;
    }
    // Bounds, graphics mode, scales; reference point, count, string offset, options, rectangle,
    // advances offset; the text.
    std::vector<DWORD> Fields{
        0, 0, Field(Side), Field(Side), 1, FloatField(1), FloatField(1), 0, Field(R % Side), Field(N), 76, 0,
        0, 0, 0,           0,           0};
    PackUnits(Fields, Text, false);
    E.Add(EMR_EXTTEXTOUTW, Fields);
  }
  return E.Bytes();
}

}  // namespace text_metafiles
