#pragma once
// Metafiles of one line of text in a font of a given character set, made record by record: the
// 8-bit forms (old-style TextOut and ExtTextOut, enhanced ExtTextOutA and PolyTextOutA) hold the
// text in the set's code page, the enhanced ExtTextOutW holds it as UTF-16.
#include <string>
#include <vector>

#include "MetafileBuilders.h"
#include "TextMetafiles.h"
#include "platform/gdi/text/FontEngine.h"

namespace codepage_metafiles {

// A line of text: its characters, the same in the code page of Set, and each character's advance
// (0: none given). In the 8-bit forms a double-byte character's advance is split between its
// bytes, lead byte first, as writers give them.
struct TCodePageLine {
  const char* Name;
  BYTE Set;
  const char* Face;
  std::u16string Text;
  std::string Bytes;
  Integer Advance;
};

// How the line is written.
enum class TTextForm { WmfTextOut, WmfExtTextOut, EmfExtTextOutA, EmfPolyTextOutA, EmfExtTextOutW };

constexpr Integer PictureWidth = 240, PictureHeight = 40, FontHeight = -20;
constexpr Integer TextX = 4, TextY = 8;

// Bytes of the line: each code page byte, or each UTF-16 unit's two bytes.
inline std::vector<Byte> LineBytes(const TCodePageLine& L, bool Wide) {
  std::vector<Byte> Out;
  if (Wide)
    for (char16_t C : L.Text) Out.push_back(static_cast<Byte>(C)), Out.push_back(static_cast<Byte>(C >> 8));
  else
    Out.assign(L.Bytes.begin(), L.Bytes.end());
  return Out;
}

// The advances of the line's units (bytes, or UTF-16 units when Wide); empty when it has none.
inline std::vector<Integer> LineAdvances(const TCodePageLine& L, bool Wide) {
  if (!L.Advance) return {};
  if (Wide) return std::vector<Integer>(L.Text.size(), L.Advance);
  const bool DoubleByte = L.Bytes.size() == 2 * L.Text.size();
  std::vector<Integer> Out;
  for (std::size_t I = 0; I < L.Bytes.size(); ++I)
    Out.push_back(!DoubleByte ? L.Advance : I % 2 ? 3 : L.Advance - 3);
  return Out;
}

// 32-bit fields of bytes, zero-padded to whole fields.
inline std::vector<DWORD> PackFields(const std::vector<Byte>& Bytes) {
  std::vector<DWORD> Out((Bytes.size() + 3) / 4, 0);
  for (std::size_t I = 0; I < Bytes.size(); ++I) Out[I / 4] |= DWORD{Bytes[I]} << (8 * (I % 4));
  return Out;
}

// An EMRTEXT at the reference point, its string and advances at the given offsets.
inline std::vector<DWORD> EmrText(Integer X, Integer Y, std::size_t Count, DWORD OffString, DWORD OffDx) {
  return {Field(X), Field(Y), static_cast<DWORD>(Count), OffString, 0, 0, 0, Field(-1), Field(-1), OffDx};
}

inline std::vector<Byte> EmfLine(const TCodePageLine& L, TTextForm Form) {
  TEmf E;
  E.Picture(PictureWidth, PictureHeight);
  // LOGFONTW: height, width, escapement, orientation, weight, then italic, underline, strike-out
  // and the character set, then precisions, quality and pitch; the face name in 32 UTF-16 units.
  std::vector<DWORD> Font{1, Field(FontHeight), 0, 0, 0, 400, DWORD{L.Set} << 24, 0};
  const std::string Face = L.Face;
  for (std::size_t I = 0; I < 32; I += 2)
    Font.push_back((I < Face.size() ? Byte(Face[I]) : 0) |
                   (DWORD(I + 1 < Face.size() ? Byte(Face[I + 1]) : 0) << 16));
  E.Add(EMR_EXTCREATEFONTINDIRECTW, Font);
  E.Add(EMR_SELECTOBJECT, {1});
  E.Add(EMR_SETBKMODE, {1});  // transparent
  const bool Wide = Form == TTextForm::EmfExtTextOutW;
  const std::vector<Byte> Bytes = LineBytes(L, Wide);
  const std::vector<Integer> Dx = LineAdvances(L, Wide);
  const std::size_t Count = Wide ? L.Text.size() : Bytes.size();
  // Bounds, graphics mode and scales, then (PolyTextOut) the count of strings.
  std::vector<DWORD> Fields{0, 0, Field(PictureWidth), Field(PictureHeight), 1, FloatField(1), FloatField(1)};
  const bool Poly = Form == TTextForm::EmfPolyTextOutA;
  if (Poly) Fields.push_back(1);
  const DWORD OffString = static_cast<DWORD>(8 + 4 * (Fields.size() + 10));
  const DWORD OffDx = Dx.empty() ? 0 : static_cast<DWORD>(OffString + 4 * ((Bytes.size() + 3) / 4));
  Fields = Join(Join(Fields, EmrText(TextX, TextY, Count, OffString, OffDx)), PackFields(Bytes));
  for (Integer D : Dx) Fields.push_back(Field(D));
  E.Add(Wide ? EMR_EXTTEXTOUTW : Poly ? EMR_POLYTEXTOUTA : EMR_EXTTEXTOUTA, Fields);
  return E.Bytes();
}

inline std::vector<Byte> WmfLine(const TCodePageLine& L, TTextForm Form) {
  using namespace text_metafiles;
  TWmf W;
  W.Record(WmfSetWindowExt, {PictureHeight, PictureWidth});
  W.Record(WmfSetBkMode, {1});
  // Height, width, escapement, orientation, weight, italic and underline, strike-out and the
  // character set, precisions, quality and pitch; the face name in the set's code page.
  std::vector<Integer> Font{FontHeight, 0, 0, 0, 400, 0, L.Set << 8, 0, 0};
  PackBytes(Font, L.Face, std::string(L.Face).size() + 1);
  W.Record(WmfCreateFont, Font);
  W.Record(WmfSelectObject, {0});
  const std::size_t Count = L.Bytes.size();
  if (Form == TTextForm::WmfTextOut) {
    std::vector<Integer> P{static_cast<Integer>(Count)};
    PackBytes(P, L.Bytes, Count);
    P.push_back(TextY);
    P.push_back(TextX);
    W.Record(WmfTextOut, P);
  } else {
    std::vector<Integer> P{TextY, TextX, static_cast<Integer>(Count), 0};
    PackBytes(P, L.Bytes, Count);
    for (Integer D : LineAdvances(L, false)) P.push_back(D);
    W.Record(WmfExtTextOut, P);
  }
  return W.Bytes();
}

inline std::vector<Byte> LineMetafile(const TCodePageLine& L, TTextForm Form) {
  return Form == TTextForm::WmfTextOut || Form == TTextForm::WmfExtTextOut ? WmfLine(L, Form)
                                                                           : EmfLine(L, Form);
}

// clang-format off
inline const TCodePageLine CodePageLines[] = {
    {"Western", ANSI_CHARSET, "Arial", u"Sales [k\u20AC] \u2013 \u201Cnet\u201D \u2014 5\u2030\u2026",
     "Sales [k\x80] \x96 \x93net\x94 \x97 5\x89\x85", 0},
    {"Western with advances", ANSI_CHARSET, "Arial", u"\u201C\u20AC\u201D \u2013\u2014\u2026",
     "\x93\x80\x94 \x96\x97\x85", 14},
    {"Cyrillic", RUSSIAN_CHARSET, "Arial", u"\u0420\u0443\u0441\u0441\u043A\u0438\u0439 "
     u"\u0442\u0435\u043A\u0441\u0442", "\xD0\xF3\xF1\xF1\xEA\xE8\xE9 \xF2\xE5\xEA\xF1\xF2", 0},
    {"Greek", GREEK_CHARSET, "Arial", u"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC",
     "\xC5\xEB\xEB\xE7\xED\xE9\xEA\xDC", 13},
    {"Central European", EASTEUROPE_CHARSET, "Arial", u"Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105",
     "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9", 0},
    {"Japanese", SHIFTJIS_CHARSET, "IPAGothic", u"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8",
     "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67", 0},
    {"Japanese with advances", SHIFTJIS_CHARSET, "IPAGothic", u"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD",
     "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C", 24},
};
// clang-format on

}  // namespace codepage_metafiles
