// Text records of glyph numbers (ETO_GLYPH_INDEX), as writers that shape text themselves store
// it: drawn as the glyphs of the font the record names, or left out, with the picture said to be
// incomplete, where the face realised is another font. The glyph numbers are read from the font
// file with FreeType, and the picture compared with the same line written as characters.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MetafileBuilders.h"
#include "TextLines.h"
#include "platform/system/Strings.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace glyph_index_text {
namespace {

using namespace text_lines;

// The glyph numbers of Text's characters in the font file Family resolves to.
std::u16string GlyphNumbers(const std::string& Family, const std::u16string& Text) {
  const TFaceMatch Match = MatchFontFace(Family, false, false, DEFAULT_PITCH);
  EXPECT_EQ(Match.Family, Family);
  std::u16string Glyphs;
  FT_Library Library;
  if (FT_Init_FreeType(&Library) != 0) return Glyphs;
  FT_Face Face;
  if (FT_New_Face(Library, Match.File.c_str(), Match.Index, &Face) == 0) {
    for (char16_t C : Text) Glyphs += static_cast<char16_t>(FT_Get_Char_Index(Face, C));
    FT_Done_Face(Face);
  }
  FT_Done_FreeType(Library);
  return Glyphs;
}

// An EMR_EXTTEXTOUTW (or, with Bytes, EMR_EXTTEXTOUTA) of Units with Options at (X, Baseline).
void AddText(TEmf& E, Integer X, DWORD Options, const std::u16string& Units, const std::vector<Integer>& Dx,
             bool Bytes = false) {
  const DWORD N = static_cast<DWORD>(Units.size());
  const DWORD StringBytes = ((Bytes ? N : 2 * N) + 3) & ~3u;
  // Bounds, graphics mode, scales; reference point, count, string offset, options, rectangle,
  // advances offset; the string and the advances.
  std::vector<DWORD> R{0,
                       0,
                       Width - 1,
                       Height - 1,
                       GM_COMPATIBLE,
                       FloatField(1),
                       FloatField(1),
                       Field(X),
                       Baseline,
                       N,
                       76,
                       Options,
                       0,
                       0,
                       0,
                       0,
                       Dx.empty() ? 0 : 76 + StringBytes};
  PackUnits(R, Units, Bytes);
  for (Integer A : Dx) R.push_back(Field(A));
  E.Add(Bytes ? EMR_EXTTEXTOUTA : EMR_EXTTEXTOUTW, R);
}

// An EMR_SMALLTEXTOUT of UTF-16 Units without a rectangle at (X, Baseline).
void AddSmallText(TEmf& E, Integer X, DWORD Options, const std::u16string& Units) {
  std::vector<DWORD> R{
      Field(X),      Baseline,     static_cast<DWORD>(Units.size()), Options | ETO_NO_RECT, GM_COMPATIBLE,
      FloatField(1), FloatField(1)};
  PackUnits(R, Units, false);
  E.Add(EMR_SMALLTEXTOUT, R);
}

TEmf LineEmf(const std::u16string& Face) {
  TEmf E;
  E.Picture(Width, Height);
  E.Add(EMR_SETBKMODE, {TRANSPARENT});
  E.Add(EMR_SETTEXTALIGN, {TA_BASELINE});
  EmfFont(E, FontHeight, Face);
  return E;
}

// The picture of a metafile played at its own size, and whether the playback drew all of it.
std::vector<Integer> PlayedAll(const TEmf& E, bool& Whole) {
  const std::vector<Byte> Bytes = E.Bytes();
  HENHMETAFILE M = SetEnhMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data());
  EXPECT_NE(M, nullptr);
  TTestCanvas C(Width, Height);
  const RECT Dest{0, 0, Width, Height};
  Whole = PlayEnhMetaFile(C.DC, M, &Dest) != FALSE;
  DeleteEnhMetaFile(M);
  return Pixels(C);
}

TEST(GlyphIndexText, GlyphNumbersDrawAsTheGlyphsOfTheFaceTheRecordNames) {
  const struct {
    const char* Name;
    std::u16string Face;
    std::u16string Text;
    std::vector<Integer> Dx;
    bool Small = false;
  } Cases[] = {
      {"shaped advances", u"DejaVu Sans", u"Glyph 42", {}},
      {"the writer's advances", u"DejaVu Sans", u"Glyph 42", {14, 9, 12, 12, 12, 6, 13, 13}},
      {"another font's numbers", u"Liberation Serif", u"Wavy", {}},
      {"a small text record", u"DejaVu Sans", u"Glyph 42", {}, true},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::u16string Glyphs = GlyphNumbers(Utf16ToUtf8(Case.Face), Case.Text);
    ASSERT_EQ(Glyphs.size(), Case.Text.size());
    ASSERT_EQ(Glyphs.find(u'\0'), std::u16string::npos);
    ASSERT_NE(Glyphs, Case.Text);
    TEmf E = LineEmf(Case.Face);
    if (Case.Small)
      AddSmallText(E, 4, ETO_GLYPH_INDEX, Glyphs);
    else
      AddText(E, 4, ETO_GLYPH_INDEX, Glyphs, Case.Dx);
    bool Whole = false;
    const std::vector<Integer> Picture = PlayedAll(E, Whole);
    EXPECT_TRUE(Whole);
    Integer Ink = 0;
    EXPECT_TRUE(Picture == Played(Utf16LineEmf(Case.Face, Case.Text, Case.Dx), &Ink));
    EXPECT_GT(Ink, 60);
  }
}

// Glyph numbers of a face the platform stands in for (Arial drawn in Liberation Sans) would be
// other glyphs of another font, and an 8-bit record's glyph numbers would be read as characters
// of its code page: the record is left out, the records after it drawn, and the playback reports
// the picture incomplete.
TEST(GlyphIndexText, GlyphNumbersOfAnotherFontAreLeftOutAndThePictureIncomplete) {
  const std::u16string Glyphs = GlyphNumbers("Liberation Sans", u"Glyph");
  const struct {
    const char* Name;
    std::u16string Face;
    bool Bytes;
  } Cases[] = {
      {"a face stood in for", u"Arial", false},
      {"8-bit glyph numbers", u"Liberation Sans", true},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TEmf Text = LineEmf(Case.Face);
    AddText(Text, 4, ETO_GLYPH_INDEX, Glyphs, {}, Case.Bytes);
    AddText(Text, 120, 0, u"after", {});
    TEmf After = LineEmf(Case.Face);
    AddText(After, 120, 0, u"after", {});
    bool Whole = true, AfterWhole = false;
    EXPECT_TRUE(PlayedAll(Text, Whole) == PlayedAll(After, AfterWhole));
    EXPECT_FALSE(Whole);
    EXPECT_TRUE(AfterWhole);
  }
}

// An old-style record's glyph numbers are bytes the player would read as characters of the code
// page: the record is left out and the playback says so.
TEST(GlyphIndexText, AnOldStyleRecordOfGlyphNumbersIsLeftOutAndThePictureIncomplete) {
  const auto Play = [](UINT Options, bool& Whole) {
    TWmf W;
    constexpr Word MetaExtTextOut = 0x0A32;
    W.Record(0x020B, {0, 0});           // window origin (y, x)
    W.Record(0x020C, {Height, Width});  // window extent (y, x)
    W.Record(MetaExtTextOut, {Baseline, 4, 2, static_cast<Integer>(Options), 'A' | ('B' << 8)});
    W.Record(0x0000, {});
    const std::vector<Byte> Bytes = W.Bytes();
    HENHMETAFILE M = SetWinMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data(), nullptr, nullptr);
    TTestCanvas C(Width, Height);
    const RECT Dest{0, 0, Width, Height};
    Whole = PlayEnhMetaFile(C.DC, M, &Dest);
    DeleteEnhMetaFile(M);
    return C.Picture();
  };
  bool Whole = true, BlankWhole = false;
  const std::string Blank = TTestCanvas(Width, Height).Picture();
  EXPECT_NE(Play(0, BlankWhole), Blank);  // the same record of characters draws them
  EXPECT_TRUE(BlankWhole);
  EXPECT_EQ(Play(ETO_GLYPH_INDEX, Whole), Blank);
  EXPECT_FALSE(Whole);
}

// A recording keeps characters: glyph numbers are refused there, not stored as other characters.
TEST(GlyphIndexText, ARecordingRefusesGlyphNumbers) {
  HDC DC = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  LOGFONTW F;
  F.lfHeight = FontHeight;
  F.lfFaceName = u"DejaVu Sans";
  HFONT Font = CreateFontIndirectW(&F);
  SelectObject(DC, Font);
  const std::u16string Glyphs = GlyphNumbers("DejaVu Sans", u"Glyph");
  EXPECT_FALSE(ExtTextOutW(DC, 4, Baseline, ETO_GLYPH_INDEX, nullptr, Glyphs.c_str(),
                           static_cast<UINT>(Glyphs.size()), nullptr));
  EXPECT_TRUE(ExtTextOutW(DC, 4, Baseline, 0, nullptr, u"Glyph", 5, nullptr));
  DeleteEnhMetaFile(CloseEnhMetaFile(DC));
  DeleteObject(Font);
}

// Writes a glyph-number line as an input of the metafile fuzz harness (run with
// --gtest_also_run_disabled_tests).
TEST(GlyphIndexText, DISABLED_WriteFuzzSeeds) {
  TEmf E = LineEmf(u"DejaVu Sans");
  AddText(E, 4, ETO_GLYPH_INDEX, GlyphNumbers("DejaVu Sans", u"Glyph"), {14, 9, 12, 12, 12});
  WriteMetafileSeed("text_glyph_index.emf", E.Bytes());
}

}  // namespace
}  // namespace glyph_index_text
