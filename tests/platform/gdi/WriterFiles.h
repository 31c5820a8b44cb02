#pragma once
// Real writers' metafiles of text (tests/data/metafile-text, each made by the script beside it),
// the picture each shows, and the same files with their text records edited: the tests compare a
// writer's file with a copy that names another face or other characters.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "GdiTestUtil.h"
#include "platform/gdi/metafile/EnhMetaFile.h"
#include "platform/gdi/text/Text.h"

namespace writer_files {

inline std::vector<Byte> Fixture(const std::string& Name) {
  std::ifstream In(std::string(TILVAROK_TEST_DATA) + "/metafile-text/" + Name, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), {}};
}

inline DWORD DwordAt(const std::vector<Byte>& B, std::size_t At) {
  return B[At] | B[At + 1] << 8 | B[At + 2] << 16 | DWORD{B[At + 3]} << 24;
}

inline void PutDword(std::vector<Byte>& B, std::size_t At, DWORD V) {
  for (std::size_t I = 0; I < 4; ++I) B[At + I] = static_cast<Byte>(V >> (8 * I));
}

// Calls Visit(offset, type, size) for each record of an enhanced metafile.
inline void ForEachRecord(const std::vector<Byte>& Bytes,
                          const std::function<void(std::size_t, DWORD, DWORD)>& Visit) {
  for (std::size_t At = 0; At + 8 <= Bytes.size();) {
    const DWORD Size = DwordAt(Bytes, At + 4);
    if (Size < 8 || At + Size > Bytes.size()) break;
    Visit(At, DwordAt(Bytes, At), Size);
    At += Size;
  }
}

// EMR_EXTCREATEFONTINDIRECTW: the face name's place; EMR_EXTTEXTOUTW: the fields of its text.
constexpr std::size_t FaceAt = 40, FaceUnits = 32;
constexpr std::size_t TextReferenceAt = 36, TextCountAt = 44, TextStringAt = 48, TextOptionsAt = 52,
                      TextDxAt = 72;

inline std::u16string UnitsAt(const std::vector<Byte>& B, std::size_t At, std::size_t Count) {
  std::u16string S;
  for (std::size_t I = 0; I < Count; ++I) S += static_cast<char16_t>(B[At + 2 * I] | B[At + 2 * I + 1] << 8);
  return S;
}

// The file with each font record that names From naming To instead.
inline std::vector<Byte> WithFace(std::vector<Byte> Bytes, const std::u16string& From,
                                  const std::u16string& To) {
  ForEachRecord(Bytes, [&](std::size_t At, DWORD Type, DWORD) {
    if (Type != EMR_EXTCREATEFONTINDIRECTW) return;
    const std::u16string Name = UnitsAt(Bytes, At + FaceAt, FaceUnits);
    if (Name.substr(0, Name.find(u'\0')) != From) return;
    for (std::size_t I = 0; I < FaceUnits; ++I) {
      const char16_t C = I < To.size() ? To[I] : 0;
      Bytes[At + FaceAt + 2 * I] = static_cast<Byte>(C);
      Bytes[At + FaceAt + 2 * I + 1] = static_cast<Byte>(C >> 8);
    }
  });
  return Bytes;
}

// The file with each character of its UTF-16 text records that Swap names replaced by its pair.
inline std::vector<Byte> WithCharacters(std::vector<Byte> Bytes,
                                        const std::vector<std::pair<char16_t, char16_t>>& Swap) {
  ForEachRecord(Bytes, [&](std::size_t At, DWORD Type, DWORD) {
    if (Type != EMR_EXTTEXTOUTW) return;
    const std::size_t Text = At + DwordAt(Bytes, At + TextStringAt);
    for (std::size_t I = 0; I < DwordAt(Bytes, At + TextCountAt); ++I)
      for (const auto& [From, To] : Swap)
        if (UnitsAt(Bytes, Text + 2 * I, 1)[0] == From) {
          Bytes[Text + 2 * I] = static_cast<Byte>(To);
          Bytes[Text + 2 * I + 1] = static_cast<Byte>(To >> 8);
        }
  });
  return Bytes;
}

// A placeable metafile's records, without the header that places it.
inline std::vector<Byte> Unplaced(const std::vector<Byte>& Bytes) {
  constexpr std::size_t PlaceableHeader = 22;
  if (Bytes.size() > PlaceableHeader && DwordAt(Bytes, 0) == 0x9AC6CDD7u)
    return {Bytes.begin() + PlaceableHeader, Bytes.end()};
  return Bytes;
}

// The inked part of a file, enhanced or old-style, played at Side x Lines pixels and cut to its
// ink's box.
inline std::vector<std::string> InkOf(const std::vector<Byte>& Bytes, Integer Side, Integer Lines) {
  HENHMETAFILE M = SetEnhMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data());
  if (!M) {
    const std::vector<Byte> Records = Unplaced(Bytes);
    M = SetWinMetaFileBits(static_cast<UINT>(Records.size()), Records.data(), nullptr, nullptr);
  }
  EXPECT_NE(M, nullptr);
  TTestCanvas C(Side, Lines);
  const RECT Dest{0, 0, Side, Lines};
  EXPECT_TRUE(PlayEnhMetaFile(C.DC, M, &Dest));
  DeleteEnhMetaFile(M);
  Integer L = C.Width, T = C.Height, R = 0, B = 0;
  for (Integer Y = 0; Y < C.Height; ++Y)
    for (Integer X = 0; X < C.Width; ++X)
      if (C.At(X, Y) != 0xFFFFFF)
        L = std::min(L, X), T = std::min(T, Y), R = std::max(R, X + 1), B = std::max(B, Y + 1);
  std::vector<std::string> Rows;
  for (Integer Y = T; Y < B; ++Y) {
    std::string Row;
    for (Integer X = L; X < R; ++X) Row += static_cast<char>(GetRValue(C.At(X, Y)));
    Rows.push_back(Row);
  }
  return Rows;
}

// Where a file played at Side x Lines pixels is inked (darker than mid grey).
inline std::vector<std::vector<bool>> InkMap(const std::vector<Byte>& Bytes, Integer Side, Integer Lines) {
  std::vector<std::vector<bool>> Map;
  for (const std::string& Row : InkOf(Bytes, Side, Lines)) {
    Map.emplace_back();
    for (char C : Row) Map.back().push_back(static_cast<Byte>(C) < 128);
  }
  return Map;
}

// Whether each inked pixel of A has one of B at most a pixel away, and the other way round: the
// same glyphs in the same places where a place may round apart by a pixel.
inline bool InkWithinAPixel(const std::vector<std::vector<bool>>& A,
                            const std::vector<std::vector<bool>>& B) {
  auto Covered = [](const auto& From, const auto& To) {
    for (std::size_t Y = 0; Y < From.size(); ++Y)
      for (std::size_t X = 0; X < From[Y].size(); ++X) {
        if (!From[Y][X]) continue;
        bool Near = false;
        for (std::size_t V = Y ? Y - 1 : 0; V <= Y + 1 && V < To.size() && !Near; ++V)
          for (std::size_t U = X ? X - 1 : 0; U <= X + 1 && U < To[V].size() && !Near; ++U) Near = To[V][U];
        if (!Near) return false;
      }
    return true;
  };
  return !A.empty() && Covered(A, B) && Covered(B, A);
}

// One glyph of a line as it shows: the character drawn alone for it (a presentation form where
// the script joins), and the characters of the record it stands for, First and Count.
struct TShownGlyph {
  char16_t Char;
  std::size_t First, Count = 1;
};

// The file with each UTF-16 text record replaced by its glyphs, each drawn by a record of its own
// at the place the writer's advances give it (across and, under ETO_PDY, down): Lines holds the
// glyphs of each record from left to right, in the records' order. The line laid out by hand,
// drawn by the file's own mapping.
inline std::vector<Byte> GlyphByGlyph(const std::vector<Byte>& Bytes,
                                      const std::vector<std::vector<TShownGlyph>>& Lines) {
  std::vector<Byte> Out;
  std::size_t Line = 0;
  DWORD Records = 0;
  ForEachRecord(Bytes, [&](std::size_t At, DWORD Type, DWORD Size) {
    if (Type != EMR_EXTTEXTOUTW || Line >= Lines.size()) {
      Out.insert(Out.end(), Bytes.begin() + At, Bytes.begin() + At + Size);
      ++Records;
      return;
    }
    const std::size_t Dx = At + DwordAt(Bytes, At + TextDxAt);
    const bool Pdy = (DwordAt(Bytes, At + TextOptionsAt) & ETO_PDY) != 0;
    const DWORD Stride = Pdy ? 8 : 4;
    auto Advance = [&](const TShownGlyph& G, std::size_t Axis) {
      Integer Sum = 0;
      for (std::size_t I = G.First; I < G.First + G.Count; ++I)
        Sum += static_cast<Integer>(DwordAt(Bytes, Dx + Stride * I + 4 * Axis));
      return Sum;
    };
    Integer X = static_cast<Integer>(DwordAt(Bytes, At + TextReferenceAt));
    Integer Y = static_cast<Integer>(DwordAt(Bytes, At + TextReferenceAt + 4));
    for (const TShownGlyph& G : Lines[Line]) {
      // The record's fixed part, one character and its padding, one advance (a pair under
      // ETO_PDY).
      constexpr DWORD Fixed = 76;
      const DWORD GlyphRecord = Fixed + 4 + Stride;
      std::vector<Byte> R(Bytes.begin() + At, Bytes.begin() + At + Fixed);
      PutDword(R, 4, GlyphRecord);
      PutDword(R, TextReferenceAt, static_cast<DWORD>(X));
      PutDword(R, TextReferenceAt + 4, static_cast<DWORD>(Y));
      PutDword(R, TextCountAt, 1);
      PutDword(R, TextStringAt, Fixed);
      PutDword(R, TextDxAt, Fixed + 4);
      R.insert(R.end(), {static_cast<Byte>(G.Char), static_cast<Byte>(G.Char >> 8), 0, 0});
      R.resize(GlyphRecord);
      PutDword(R, Fixed + 4, static_cast<DWORD>(Advance(G, 0)));
      if (Pdy) PutDword(R, Fixed + 8, static_cast<DWORD>(Advance(G, 1)));
      Out.insert(Out.end(), R.begin(), R.end());
      ++Records;
      X += Advance(G, 0);
      if (Pdy) Y += Advance(G, 1);
    }
    ++Line;
  });
  constexpr std::size_t HeaderBytesAt = 48, HeaderRecordsAt = 52;
  PutDword(Out, HeaderBytesAt, static_cast<DWORD>(Out.size()));
  PutDword(Out, HeaderRecordsAt, Records);
  return Out;
}

// The file with the last character of each UTF-16 text record given the advance DejaVu Sans draws
// it with at 32 pixels (LibreOffice's pages' 24 points, their units 0.01 mm): LibreOffice writes a
// right-to-left word's last letter narrower than that, and draws it whole.
inline std::vector<Byte> WithLastAdvancesAsDrawn(std::vector<Byte> Bytes) {
  TTestCanvas Canvas(8, 8);
  LOGFONTW F;
  F.lfHeight = -32;
  F.lfFaceName = std::u16string(u"DejaVu Sans");
  const HFONT Font = CreateFontIndirectW(&F);
  const HGDIOBJ Old = SelectObject(Canvas.DC, Font);
  ForEachRecord(Bytes, [&](std::size_t At, DWORD Type, DWORD) {
    const DWORD Count = Type == EMR_EXTTEXTOUTW ? DwordAt(Bytes, At + TextCountAt) : 0;
    if (Count == 0) return;
    const char16_t Last = UnitsAt(Bytes, At + DwordAt(Bytes, At + TextStringAt) + 2 * (Count - 1), 1)[0];
    SIZE S{0, 0};
    GetTextExtentPoint32W(Canvas.DC, &Last, 1, &S);
    PutDword(Bytes, At + DwordAt(Bytes, At + TextDxAt) + 4 * (Count - 1),
             static_cast<DWORD>(std::lround(S.cx * 2540.0 / 96)));
  });
  SelectObject(Canvas.DC, Old);
  DeleteObject(Font);
  return Bytes;
}

}  // namespace writer_files
