// 8-bit text in metafiles is read in the code page of its font's character set: each old-style
// and enhanced 8-bit text record draws the pixels that the same line drawn from UTF-16 draws, a
// double-byte character at the advance of both its bytes. Face names in old-style font records
// are read the same way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CodePageMetafiles.h"
#include "GdiTestUtil.h"
#include "platform/gdi/metafile/EnhMetaFile.h"
#include "platform/gdi/text/CharSetText.h"
#include "platform/gdi/text/FontEngine.h"
#include "platform/gdi/text/Text.h"
#include "tests/support/MissingFonts.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace metafile_codepages {
namespace {

using namespace codepage_metafiles;

HENHMETAFILE ReadAny(const std::vector<Byte>& Bytes) {
  if (HENHMETAFILE M = SetEnhMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data())) return M;
  return SetWinMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data(), nullptr, nullptr);
}

// The picture a metafile draws on a white canvas of the line's size, pixel by pixel.
std::vector<COLORREF> Drawing(const std::vector<Byte>& Bytes) {
  HENHMETAFILE M = ReadAny(Bytes);
  EXPECT_NE(M, nullptr);
  if (!M) return {};
  TTestCanvas C(PictureWidth, PictureHeight);
  const RECT Dest{0, 0, PictureWidth, PictureHeight};
  EXPECT_TRUE(PlayEnhMetaFile(C.DC, M, &Dest));
  DeleteEnhMetaFile(M);
  std::vector<COLORREF> Pixels;
  for (Integer Y = 0; Y < C.Height; ++Y)
    for (Integer X = 0; X < C.Width; ++X) Pixels.push_back(C.At(X, Y));
  return Pixels;
}

// Whether the face of the line's font draws C as a glyph of its own, not as the one it shows for
// characters it lacks.
bool FaceDraws(const TCodePageLine& L, char16_t C) {
  LOGFONTW F;
  F.lfHeight = FontHeight;
  F.lfCharSet = L.Set;
  F.lfFaceName = std::u16string(L.Face, L.Face + std::char_traits<char>::length(L.Face));
  HFONT Font = CreateFontIndirectW(&F);
  auto Draw = [&](char16_t Ch) {
    TTestCanvas Canvas(40, 40);
    HGDIOBJ Old = SelectObject(Canvas.DC, Font);
    TextOutW(Canvas.DC, 4, 4, &Ch, 1);
    SelectObject(Canvas.DC, Old);
    std::vector<COLORREF> Pixels;
    for (Integer Y = 0; Y < 40; ++Y)
      for (Integer X = 0; X < 40; ++X) Pixels.push_back(Canvas.At(X, Y));
    return Pixels;
  };
  const bool Own = Draw(C) != Draw(u'\uFFFF');
  DeleteObject(Font);
  return Own;
}

TEST(MetafileCodePages, TheTestFontsHaveEveryCharacter) {
  REQUIRE_FONTS("Liberation Sans", "IPAGothic");
  for (const TCodePageLine& L : CodePageLines)
    for (char16_t C : L.Text)
      if (C != u' ') {
        EXPECT_TRUE(FaceDraws(L, C)) << L.Name << ": U+" << std::hex << Integer{C};
      }
}

TEST(MetafileCodePages, EightBitTextDrawsAsTheSameTextInUtf16) {
  const struct {
    const char* Name;
    TTextForm Form;
  } Forms[] = {
      {"old-style TextOut", TTextForm::WmfTextOut},
      {"old-style ExtTextOut", TTextForm::WmfExtTextOut},
      {"ExtTextOutA", TTextForm::EmfExtTextOutA},
      {"PolyTextOutA", TTextForm::EmfPolyTextOutA},
  };
  for (const TCodePageLine& L : CodePageLines) {
    const std::vector<COLORREF> Expected = Drawing(LineMetafile(L, TTextForm::EmfExtTextOutW));
    // The line shows: not a blank picture.
    ASSERT_NE(Expected, std::vector<COLORREF>(Expected.size(), 0xFFFFFF)) << L.Name;
    for (const auto& F : Forms) {
      // Old-style text without advances is drawn the same way; its advances are 16-bit.
      if (F.Form == TTextForm::WmfTextOut && L.Advance) continue;
      SCOPED_TRACE(std::string(L.Name) + ", " + F.Name);
      EXPECT_TRUE(Drawing(LineMetafile(L, F.Form)) == Expected);
    }
  }
}

TEST(MetafileCodePages, CharacterSetsReadInTheirCodePages) {
  const struct {
    BYTE Set;
    std::string Bytes;
    std::u16string Text;
  } Cases[] = {
      {ANSI_CHARSET, "\x80\x85\x8C\x8A\x99", u"\u20AC\u2026\u0152\u0160\u2122"},
      // The platform's default set reads as Western, as does a set of no code page.
      {DEFAULT_CHARSET, "\x80\x93", u"\u20AC\u201C"},
      {100, "\x80\x93", u"\u20AC\u201C"},
      {TURKISH_CHARSET, "\xD0\xFE", u"\u011E\u015F"},
      {HEBREW_CHARSET, "\xE0", u"\u05D0"},
      {ARABIC_CHARSET, "\xC7", u"\u0627"},
      {BALTIC_CHARSET, "\xC0", u"\u0104"},
      {VIETNAMESE_CHARSET, "a\xCC", u"a\u0300"},
      {THAI_CHARSET, "\xA1", u"\u0E01"},
      {GB2312_CHARSET, "\xD6\xD0", u"\u4E2D"},
      {HANGUL_CHARSET, "\xC7\xD1", u"\uD55C"},
      {CHINESEBIG5_CHARSET, "\xA4\xA4", u"\u4E2D"},
      {JOHAB_CHARSET, "\xD0\x65", u"\uD55C"},
      {OEM_CHARSET, "\xC9\xB0", u"\u2554\u2591"},
      {MAC_CHARSET, "\xA5\xDB", u"\u2022\u20AC"},
      // A symbol font's bytes reach its own glyphs as they are.
      {SYMBOL_CHARSET, "\x80\xF0", u"\u0080\u00F0"},
      // A null is a character like any other.
      {ANSI_CHARSET, std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      // A byte the page lacks, and a lead byte with no trail byte to complete it, show as unknown
      // characters; the text after them stays.
      {ANSI_CHARSET,
       "a\x81"
       "b",
       u"a\uFFFDb"},
      {SHIFTJIS_CHARSET,
       "\x82\xA0"
       "a\x82",
       u"\u3042a\uFFFD"},
      {SHIFTJIS_CHARSET,
       "\x82\x20"
       "b",
       u"\uFFFD b"},
      // A lead byte and a byte that completes some pair of its page are one character, an unknown
      // one when the page has no such pair; a byte no pair of the page ends with is read on its own.
      {SHIFTJIS_CHARSET,
       "\x85\x40"
       "a",
       u"\uFFFDa"},
      {HANGUL_CHARSET, "\xC7\x41\xC7[", u"\uFFFD\uFFFD["},
      {CHINESEBIG5_CHARSET, "\xA4\x80\x81", u"\uFFFD\u0080\uFFFD"},
      // The user-defined characters of the Chinese and Korean pages are private-use characters,
      // row after row: the first and last of each area. LibreOffice writes Wingdings' check mark,
      // U+F0FC, as Big5 84 CF.
      {CHINESEBIG5_CHARSET, "\x84\xCF", u"\uF0FC"},
      {CHINESEBIG5_CHARSET, "\xFA\x40\xFE\xFE\x8E\x40\xA0\xFE\x81\x40\x8D\xFE",
       u"\uE000\uE310\uE311\uEEB7\uEEB8\uF6B0"},
      {GB2312_CHARSET, "\xAA\xA1\xAF\xFE\xF8\xA1\xFE\xFE\xA1\x40\xA1\x80\xA7\xA0",
       u"\uE000\uE233\uE234\uE4C5\uE4C6\uE505\uE765"},
      {HANGUL_CHARSET, "\xC9\xA1\xC9\xFE\xFE\xA1\xFE\xFE", u"\uE000\uE05D\uE05E\uE0BB"},
      // Pairs the pages define beside those rows keep their characters.
      {CHINESEBIG5_CHARSET, "\xA1\x40\xC6\xA1", u"\u3000\uF6B1"},
      {GB2312_CHARSET, "\xA1\xA1\xA8\x40", u"\u3000\u02CA"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Integer{Case.Set});
    EXPECT_TRUE(CharSetTextToUtf16(Case.Set, reinterpret_cast<const Byte*>(Case.Bytes.data()),
                                   Case.Bytes.size()) == Case.Text);
  }
}

TEST(MetafileCodePages, DoubleByteCharactersTakeBothBytesAdvances) {
  // Two Japanese characters around a single-byte one; advances in pairs (ETO_PDY).
  const std::string Bytes =
      "\x93\xFA"
      "a\x96\x7B";
  std::vector<Integer> Dx{10, 1, 3, 2, 7, 0, 11, 4, 5, 6};
  const std::u16string Text =
      CharSetTextToUtf16(SHIFTJIS_CHARSET, reinterpret_cast<const Byte*>(Bytes.data()), Bytes.size(), &Dx, 2);
  EXPECT_TRUE(Text == u"\u65E5a\u672C");
  EXPECT_EQ(Dx, (std::vector<Integer>{13, 3, 7, 0, 16, 10}));
}

TEST(MetafileCodePages, UnknownPairsTakeBothBytesAdvances) {
  // Shift-JIS 85 40 is a lead and a trail byte that make no character; 82 at the end has no
  // trail byte.
  const std::string Bytes =
      "\x85\x40"
      "a\x82";
  std::vector<Integer> Dx{5, 6, 7, 8};
  const std::u16string Text =
      CharSetTextToUtf16(SHIFTJIS_CHARSET, reinterpret_cast<const Byte*>(Bytes.data()), Bytes.size(), &Dx);
  EXPECT_TRUE(Text == u"\uFFFDa\uFFFD");
  EXPECT_EQ(Dx, (std::vector<Integer>{11, 7, 8}));
}

// An old-style font record's face name is in the code page of its own character set.
TEST(MetafileCodePages, OldStyleFaceNamesReadInTheirCodePage) {
  using namespace text_metafiles;
  TWmf W;
  W.Record(WmfSetWindowExt, {PictureHeight, PictureWidth});
  std::vector<Integer> Font{FontHeight, 0, 0, 0, 400, 0, SHIFTJIS_CHARSET << 8, 0, 0};
  // "IPAゴシック" in Shift-JIS: the IPA Gothic family's Japanese name.
  PackBytes(Font, "IPA\x83\x53\x83\x56\x83\x62\x83\x4E", 12);
  W.Record(WmfCreateFont, Font);
  W.Record(WmfSelectObject, {0});
  const std::string Line = "\x93\xFA\x96\x7B";
  std::vector<Integer> P{static_cast<Integer>(Line.size())};
  PackBytes(P, Line, Line.size());
  P.push_back(TextY);
  P.push_back(TextX);
  W.Record(WmfTextOut, P);
  const TCodePageLine Japanese{"", SHIFTJIS_CHARSET, "IPAGothic", u"\u65E5\u672C", Line, 0};
  EXPECT_TRUE(Drawing(W.Bytes()) == Drawing(LineMetafile(Japanese, TTextForm::EmfExtTextOutW)));
}

// Writes the lines as inputs of the metafile fuzz harness (run with --gtest_also_run_disabled_tests).
TEST(MetafileCodePages, DISABLED_WriteFuzzSeeds) {
  for (const TCodePageLine& L : CodePageLines) {
    if (!L.Advance) continue;
    const std::string Name = L.Set == SHIFTJIS_CHARSET ? "shiftjis" : "ansi";
    WriteMetafileSeed("codepage_" + Name + "_exttextout.wmf", LineMetafile(L, TTextForm::WmfExtTextOut));
    WriteMetafileSeed("codepage_" + Name + "_polytextout.emf", LineMetafile(L, TTextForm::EmfPolyTextOutA));
  }
}

}  // namespace
}  // namespace metafile_codepages
