// Right-to-left and joined scripts: metafile text stored in logical order shows in reading order,
// Arabic letters in their joined forms, with the writer's advances. The expected line is laid
// out by hand from the bidirectional rules and the Arabic joining rules: each glyph drawn alone,
// as its presentation form, at the place the writer's advances give it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextLines.h"
#include "WriterFiles.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace text_shaping {
namespace {

using namespace text_lines;

constexpr Integer Step = 14;  // every character's advance in the files

std::vector<Integer> Steps(std::size_t Count, Integer Advance = Step) {
  return std::vector<Integer>(Count, Advance);
}

struct TLineCase {
  const char* Name;
  std::vector<Byte> File;
  // The glyphs from left to right, as characters drawn alone, and the writer's advances each
  // stands for (a ligature takes its characters').
  std::vector<std::pair<char16_t, Integer>> Shown;
  Integer Advance = Step;  // of each character in the file
};

std::vector<TPlacedChar> Placed(const TLineCase& Case) {
  std::vector<TPlacedChar> Out;
  Integer X = 4;
  for (const auto& [C, Advances] : Case.Shown) {
    Out.push_back({C, X});
    X += Advances * Case.Advance;
  }
  return Out;
}

TEST(TextShaping, RightToLeftAndJoinedLinesShowInReadingOrder) {
  const TLineCase Cases[] = {
      // "shalom": right to left, the last letter leftmost.
      {"Hebrew, UTF-16",
       Utf16LineEmf(u"DejaVu Sans", u"\u05E9\u05DC\u05D5\u05DD", Steps(4)),
       {{u'\u05DD', 1}, {u'\u05D5', 1}, {u'\u05DC', 1}, {u'\u05E9', 1}}},
      {"Hebrew, Windows-1255",
       EightBitLineWmf("DejaVu Sans", HEBREW_CHARSET, "\xF9\xEC\xE5\xED", Steps(4)),
       {{u'\u05DD', 1}, {u'\u05D5', 1}, {u'\u05DC', 1}, {u'\u05E9', 1}}},
      // A left-to-right word first: it keeps its place, the Hebrew word follows reversed.
      {"Latin then Hebrew",
       Utf16LineEmf(u"DejaVu Sans", u"ab \u05D0\u05D1\u05D2", Steps(6)),
       {{u'a', 1}, {u'b', 1}, {u' ', 1}, {u'\u05D2', 1}, {u'\u05D1', 1}, {u'\u05D0', 1}}},
      // "bayt": beh initial, yeh medial, teh final, right to left.
      {"Arabic, UTF-16",
       Utf16LineEmf(u"DejaVu Sans", u"\u0628\u064A\u062A", Steps(3)),
       {{u'\uFE96', 1}, {u'\uFEF4', 1}, {u'\uFE91', 1}}},
      {"Arabic, Windows-1256",
       EightBitLineWmf("DejaVu Sans", ARABIC_CHARSET, "\xC8\xED\xCA", Steps(3)),
       {{u'\uFE96', 1}, {u'\uFEF4', 1}, {u'\uFE91', 1}}},
      // "salam": seen initial, lam and alef as one final ligature, meem alone (alef joins no
      // letter after it).
      {"Arabic with a ligature",
       Utf16LineEmf(u"DejaVu Sans", u"\u0633\u0644\u0627\u0645", Steps(4)),
       {{u'\uFEE1', 1}, {u'\uFEFC', 2}, {u'\uFEB3', 1}}},
      // "Price: 25 shekels (sale)": the whole line reads right to left, the number keeps its own
      // order and the brackets of the right-to-left run are mirrored.
      {"Hebrew with a number and brackets",
       Utf16LineEmf(u"DejaVu Sans", u"\u05DE\u05D7\u05D9\u05E8: 25 \u20AA (\u05DE\u05D1\u05E6\u05E2)",
                    Steps(17, 11)),
       {{u'(', 1},
        {u'\u05E2', 1},
        {u'\u05E6', 1},
        {u'\u05D1', 1},
        {u'\u05DE', 1},
        {u')', 1},
        {u' ', 1},
        {u'\u20AA', 1},
        {u' ', 1},
        {u'2', 1},
        {u'5', 1},
        {u' ', 1},
        {u':', 1},
        {u'\u05E8', 1},
        {u'\u05D9', 1},
        {u'\u05D7', 1},
        {u'\u05DE', 1}},
       11},
  };
  for (const TLineCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Integer Ink = 0;
    const std::vector<Integer> Line = Played(Case.File, &Ink);
    EXPECT_GT(Ink, 30);
    EXPECT_TRUE(Line == DrawnOneByOne(u"DejaVu Sans", Placed(Case)));
  }
}

// LibreOffice's Draw page of a Hebrew and an Arabic line (EMF with UTF-16 text, WMF in code
// pages 1255 and 1256, each with its advances): each line shows glyph by glyph as the hand layout
// puts it, at the places the writer's advances give.
TEST(TextShaping, RealWritersLinesShowInReadingOrder) {
  using namespace writer_files;
  constexpr Integer Side = 718, Lines = 1047;  // the page at 96 dpi
  const std::vector<Byte> Emf = Fixture("libreoffice-rtl.emf");
  ASSERT_FALSE(Emf.empty());
  const std::vector<std::vector<TShownGlyph>> Shown{
      // "shalom olam", each word right to left, the second word leftmost.
      {{u'\u05DD', 8},
       {u'\u05DC', 7},
       {u'\u05D5', 6},
       {u'\u05E2', 5},
       {u' ', 4},
       {u'\u05DD', 3},
       {u'\u05D5', 2},
       {u'\u05DC', 1},
       {u'\u05E9', 0}},
      // "salam bayt": teh final, yeh medial, beh initial; meem alone, lam and alef as one
      // ligature, seen initial.
      {{u'\uFE96', 7},
       {u'\uFEF4', 6},
       {u'\uFE91', 5},
       {u' ', 4},
       {u'\uFEE1', 3},
       {u'\uFEFC', 1, 2},
       {u'\uFEB3', 0}},
  };
  const auto ByHand = InkMap(GlyphByGlyph(Emf, Shown), Side, Lines);
  EXPECT_GT(ByHand.size(), 80u);
  EXPECT_TRUE(InkWithinAPixel(InkMap(Emf, Side, Lines), ByHand));
  EXPECT_TRUE(InkWithinAPixel(InkMap(Fixture("libreoffice-rtl.wmf"), Side, Lines), ByHand));
}

// Without the writer's advances a shaped line takes its glyphs' advances, and it is measured as
// it is drawn: lam and alef are one ligature, as wide as the ligature's own character.
// A right-to-left reading order, asked for by the text alignment as LibreOffice's files do, puts
// a left-to-right word that opens the line at its left end: "ab" and then "alef bet" read from
// the right.
TEST(TextShaping, TheTextAlignmentsReadingOrderIsTheLines) {
  TTestCanvas C(Width, Height);
  LOGFONTW F;
  F.lfHeight = FontHeight;
  F.lfFaceName = u"DejaVu Sans";
  HFONT Font = CreateFontIndirectW(&F);
  HGDIOBJ Old = SelectObject(C.DC, Font);
  SetBkMode(C.DC, TRANSPARENT);
  SetTextAlign(C.DC, TA_BASELINE | TA_RTLREADING);
  const std::u16string Text = u"ab \u05D0\u05D1";
  const std::vector<Integer> Dx(Text.size(), Step);
  ExtTextOutW(C.DC, 4, Baseline, 0, nullptr, Text.c_str(), static_cast<UINT>(Text.size()), Dx.data());
  EXPECT_TRUE(Pixels(C) == DrawnOneByOne(u"DejaVu Sans", {{u'\u05D1', 4},
                                                          {u'\u05D0', 4 + Step},
                                                          {u' ', 4 + 2 * Step},
                                                          {u'a', 4 + 3 * Step},
                                                          {u'b', 4 + 4 * Step}}));
  SelectObject(C.DC, Old);
  DeleteObject(Font);
}

TEST(TextShaping, AShapedLineIsMeasuredAsItIsDrawn) {
  TTestCanvas C(Width, Height);
  LOGFONTW F;
  F.lfHeight = FontHeight;
  F.lfFaceName = u"DejaVu Sans";
  HFONT Font = CreateFontIndirectW(&F);
  HGDIOBJ Old = SelectObject(C.DC, Font);
  auto Extent = [&](const std::u16string& Text) {
    SIZE S{0, 0};
    GetTextExtentPoint32W(C.DC, Text.c_str(), static_cast<Integer>(Text.size()), &S);
    return S.cx;
  };
  const std::u16string Word = u"\u0644\u0627";
  EXPECT_EQ(Extent(Word), Extent(u"\uFEFB"));
  SetTextAlign(C.DC, TA_UPDATECP);
  MoveToEx(C.DC, 10, Baseline, nullptr);
  TextOutW(C.DC, 0, 0, Word.c_str(), static_cast<Integer>(Word.size()));
  POINT P{0, 0};
  GetCurrentPositionEx(C.DC, &P);
  EXPECT_EQ(P.X, 10 + Extent(Word));
  SelectObject(C.DC, Old);
  DeleteObject(Font);
}

// Writes the right-to-left and joined lines as inputs of the metafile fuzz harness (run with
// --gtest_also_run_disabled_tests).
TEST(TextShaping, DISABLED_WriteFuzzSeeds) {
  WriteMetafileSeed("text_hebrew.emf",
                    Utf16LineEmf(u"DejaVu Sans", u"\u05DE\u05D7\u05D9\u05E8: 25 (\u05DE\u05D1)"));
  WriteMetafileSeed("text_hebrew_1255.wmf",
                    EightBitLineWmf("DejaVu Sans", HEBREW_CHARSET, "\xF9\xEC\xE5\xED", Steps(4)));
  WriteMetafileSeed("text_arabic.emf",
                    Utf16LineEmf(u"Arial", u"\u0633\u0644\u0627\u0645 \u0628\u064A\u062A", Steps(9)));
  WriteMetafileSeed("text_arabic_1256.wmf", EightBitLineWmf("DejaVu Sans", ARABIC_CHARSET, "\xC8\xED\xCA"));
}

}  // namespace
}  // namespace text_shaping
