// Right-to-left and joined scripts: metafile text stored in logical order shows in reading order,
// Arabic letters in their joined forms, with the writer's advances. The expected line is laid
// out by hand from the bidirectional rules and the Arabic joining rules: each glyph drawn alone,
// as its presentation form, at the place the writer's advances give it. Clusters of several
// glyphs (Indic, Thai and Khmer vowels, vowel points and marks) are compared with the writer's
// own picture of its file, and shaping's work with what it charges.
#include <gtest/gtest.h>
#include <hb.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CostlyMetafiles.h"
#include "TextLines.h"
#include "WriterFiles.h"
#include "WriterInk.h"
#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/text/FontEngineInternal.h"
#include "platform/gdi/text/TextClusters.h"
#include "platform/gdi/text/TextInternals.h"
#include "platform/gdi/text/TextShaping.h"
#include "tests/support/MissingFonts.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace text_shaping {
namespace {

using namespace text_lines;

constexpr Integer Step = 14;  // every character's advance in the files

std::vector<Integer> Steps(std::size_t Count, Integer Advance = Step) {
  return std::vector<Integer>(Count, Advance);
}

// A glyph as it shows: the character drawn alone for it, how many of the writer's advances its
// cell takes (a ligature takes its characters'), and whether it stands in a right-to-left run,
// where it is drawn from its cell's right edge.
struct TShown {
  char16_t Char;
  Integer Advances = 1;
  bool Rtl = true;
};

struct TLineCase {
  const char* Name;
  std::vector<Byte> File;
  std::vector<TShown> Shown;  // from left to right
  Integer Advance = Step;     // of each character in the file
  std::size_t Last = 0;       // the glyph of the line's last character, in Shown
};

// The glyphs' places: the line's last character, where it stands in a right-to-left run, takes a
// cell no narrower than its glyph, and the cells right of it follow.
std::vector<TPlacedChar> Placed(const std::vector<TShown>& Shown, Integer Advance, std::size_t Last = 0) {
  std::vector<TPlacedChar> Out;
  Integer X = 4;
  for (std::size_t I = 0; I < Shown.size(); ++I) {
    const TShown& G = Shown[I];
    const Integer Width = AdvanceOf(u"DejaVu Sans", G.Char);
    Integer Cell = G.Advances * Advance;
    if (G.Rtl && I == Last) Cell = std::max(Cell, Width);
    Out.push_back({G.Char, G.Rtl ? X + Cell - Width : X});
    X += Cell;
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
       {{u'a', 1, false}, {u'b', 1, false}, {u' ', 1, false}, {u'\u05D2'}, {u'\u05D1'}, {u'\u05D0'}},
       Step,
       3},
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
        {u'2', 1, false},
        {u'5', 1, false},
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
    EXPECT_TRUE(Line == DrawnOneByOne(u"DejaVu Sans", Placed(Case.Shown, Case.Advance, Case.Last)));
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
  // Each word's last letter, the line's leftmost, takes the width it draws, as LibreOffice draws it.
  const auto ByHand = InkMap(GlyphByGlyph(WithLastAdvancesAsDrawn(Emf), Shown), Side, Lines);
  EXPECT_GT(ByHand.size(), 80u);
  EXPECT_TRUE(InkWithinAPixel(InkMap(Emf, Side, Lines), ByHand));
  EXPECT_TRUE(InkWithinAPixel(InkMap(Fixture("libreoffice-rtl.wmf"), Side, Lines), ByHand));
}

using namespace writer_ink;

// LibreOffice's own picture of a document (PNG), where it is inked, cut to its ink's box.
TInk PngInk(const char* Name) {
  return writer_ink::PngInk(std::string(TILVAROK_TEST_DATA) + "/metafile-text/" + Name);
}

// The file with the advances of its UTF-16 text records left out: the text takes its own.
std::vector<Byte> WithoutAdvances(std::vector<Byte> Bytes) {
  using namespace writer_files;
  ForEachRecord(Bytes, [&](std::size_t At, DWORD Type, DWORD) {
    if (Type == EMR_EXTTEXTOUTW) PutDword(Bytes, At + TextDxAt, 0);
  });
  return Bytes;
}

// A LibreOffice page (EMF or WMF), as LibreOffice wrote it (with its advances unless told), drawn
// as LibreOffice's own picture of the document (PNG) shows it: at least Cover of its ink covered,
// and no more than 1 % of the pixels off away from the edges.
struct TWritersPage {
  const char* File;
  const char* Picture;
  bool OwnAdvances = false;  // the file's text records without their advances
  double Cover = 0.9;
};
void ExpectAsTheWriterShows(const TWritersPage& Page) {
  using namespace writer_files;
  constexpr Integer Side = 718, Lines = 1047;  // the page at 96 dpi, as the pictures are
  SCOPED_TRACE(std::string(Page.File) + (Page.OwnAdvances ? ", without its advances" : ""));
  std::vector<Byte> File = Fixture(Page.File);
  ASSERT_FALSE(File.empty());
  if (Page.OwnAdvances) File = WithoutAdvances(File);
  const TInk Theirs = PngInk(Page.Picture);
  ASSERT_GT(Theirs.size(), 15u);
  const TMatch M = Compare(InkMap(File, Side, Lines), Theirs);
  EXPECT_GE(M.Covered, Page.Cover) << "off " << M.Off;
  EXPECT_LE(M.Off, 0.01) << "covered " << M.Covered;
}

// LibreOffice's pages of one word in scripts whose clusters hold several glyphs (pre-base and
// split vowels, conjuncts, stacked marks, vowel points), of Tamil letters of thin bottom bars at
// 12 to 24 pixels (Lohit Tamil's own hinting rounds them away at 14, 16 and 18), and its charts
// whose right-to-left titles hold glyphs wider than their advances.
TEST(TextShaping, RealWritersClustersShowAsTheWriterShowsThem) {
  REQUIRE_FONTS("Lohit Devanagari", "Lohit Tamil", "Lohit Bengali", "Loma", "Khmer OS", "DejaVu Sans");
  const TWritersPage Pages[] = {
      {"libreoffice-hindi.emf", "libreoffice-hindi.png"},
      {"libreoffice-hindi.emf", "libreoffice-hindi.png", true},
      {"libreoffice-tamil.emf", "libreoffice-tamil.png", false, 0.99},
      {"libreoffice-tamil-sizes.emf", "libreoffice-tamil-sizes.png", false, 0.99},
      {"libreoffice-bengali.emf", "libreoffice-bengali.png"},
      {"libreoffice-thai.emf", "libreoffice-thai.png"},
      {"libreoffice-thai.wmf", "libreoffice-thai.png"},
      {"libreoffice-khmer.emf", "libreoffice-khmer.png"},
      {"libreoffice-arabic.emf", "libreoffice-arabic.png"},
      {"libreoffice-hebrew.emf", "libreoffice-hebrew.png"},
      {"libreoffice-title-hebrew.emf", "libreoffice-title-hebrew.png"},
      {"libreoffice-title-arabic.emf", "libreoffice-title-arabic.png"},
  };
  for (const TWritersPage& Page : Pages) ExpectAsTheWriterShows(Page);
}

// LibreOffice's pages of marks the named face holds only composed with their letters, or not at
// all: kana written decomposed (IPAGothic), keycaps (DejaVu Sans; only Symbola holds the keycap),
// Hebrew with cantillation marks (DejaVu Sans lacks them, Ezra SIL holds the marked clusters
// whole), Hangul as conjoining jamo (WenQuanYi Zen Hei holds the syllables only); and Symbol's
// codes of Latin-1 characters. LibreOffice draws Symbol's codes from its own OpenSymbol, which
// the tests' Symbol is not: its sans-serif registered and copyright are bolder, and its times and
// divide sit otherwise in their cells, than the glyphs of Standard Symbols PS (the face the
// machine gives for Symbol where ghostscript's fonts are installed), and its not sign is a third
// narrower: those glyphs, at the places LibreOffice gives OpenSymbol's, cover less of its ink. In
// OpenSymbol, below.
TEST(TextShaping, RealWritersMarksAndSymbolsShowAsTheWriterShowsThem) {
  REQUIRE_FONTS("IPAGothic", "DejaVu Sans", "Symbola", "Ezra SIL", "WenQuanYi Zen Hei");
  const TWritersPage Pages[] = {
      {"libreoffice-kana.emf", "libreoffice-kana.png", false, 0.99},
      {"libreoffice-keycaps.emf", "libreoffice-keycaps.png"},
      {"libreoffice-cantillation.emf", "libreoffice-cantillation.png"},
      {"libreoffice-jamo.emf", "libreoffice-jamo.png"},
      {"libreoffice-symbol-latin1.emf", "libreoffice-symbol-latin1.png", false, 0.7},
  };
  for (const TWritersPage& Page : Pages) ExpectAsTheWriterShows(Page);
}

// LibreOffice's page of Symbol's codes of Latin-1 characters where Symbol is the face LibreOffice
// drew them in: run alone (CMakeLists.txt) under the fonts whose Symbol is OpenSymbol, by the rule
// of OpenSymbol's own package.
TEST(DISABLED_SymbolInOpenSymbol, RealWritersSymbolCodesShowAsTheWriterShowsThem) {
  REQUIRE_FONTS("OpenSymbol");
  ASSERT_EQ(MatchFontFace("Symbol", false, false, DEFAULT_PITCH).Family, "OpenSymbol");
  ExpectAsTheWriterShows({"libreoffice-symbol-latin1.emf", "libreoffice-symbol-latin1.png"});
}

// The rows of each line of a picture's ink: runs of inked rows, a gap of a few rows (between a
// letter and its marks) kept in its line.
std::vector<std::pair<long, long>> LinesOf(const TInk& Ink) {
  std::vector<std::pair<long, long>> Lines;
  for (long Y = 0; Y < static_cast<long>(Ink.size()); ++Y) {
    if (std::find(Ink[Y].begin(), Ink[Y].end(), true) == Ink[Y].end()) continue;
    if (!Lines.empty() && Y - Lines.back().second < 8)
      Lines.back().second = Y + 1;
    else
      Lines.push_back({Y, Y + 1});
  }
  return Lines;
}

// How far right of the writer's ink ours lies in the writer's columns [Left, Right) of the rows
// [Top, Bottom): the shift that lays most of our ink on the writer's, less what lands off it.
constexpr long MaxDrift = 16;
long ShiftOver(const TInk& Ours, const TInk& Theirs, long Top, long Bottom, long Left, long Right) {
  long Best = 0, BestScore = LONG_MIN;
  for (long DX = -MaxDrift; DX <= MaxDrift; ++DX)
    for (long DY = -2; DY <= 2; ++DY) {
      long Score = 0;
      for (long Y = Top; Y < Bottom; ++Y)
        for (long X = Left; X < Right; ++X) {
          const bool Mine = At(Ours, X + DX, Y + DY), Writer = At(Theirs, X, Y);
          Score += Mine != Writer ? -1 : Writer ? 1 : 0;
        }
      if (Score > BestScore) BestScore = Score, Best = DX;
    }
  return Best;
}

// LibreOffice's page of long lines at 10 points (a chart's label, Polish, Czech and Hungarian,
// Russian, Bengali), whose advances come to fractions of a pixel: each line's last glyphs stand
// within a pixel of where LibreOffice's own picture has them, measured from the line's first.
TEST(TextShaping, RealWritersLongLinesEndWhereTheWriterEndsThem) {
  using namespace writer_files;
  REQUIRE_FONTS("DejaVu Sans", "Lohit Bengali");
  constexpr Integer Side = 718, Lines = 1047;  // the page at 96 dpi, as the picture is
  constexpr long Glyphs = 32;                  // the columns compared at each end, a few glyphs
  const TInk Theirs = PngInk("libreoffice-long-lines.png");
  const TInk Ours = InkMap(Fixture("libreoffice-long-lines.emf"), Side, Lines);
  const auto Rows = LinesOf(Theirs);
  ASSERT_EQ(Rows.size(), 4u);
  for (const auto& [Top, Bottom] : Rows) {
    SCOPED_TRACE("the line at row " + std::to_string(Top));
    long Right = 0;
    for (long Y = Top; Y < Bottom; ++Y)
      for (long X = 0; X < static_cast<long>(Theirs[Y].size()); ++X)
        if (Theirs[Y][X]) Right = std::max(Right, X + 1);
    ASSERT_GT(Right, 400);
    long Left = Right;
    for (long Y = Top; Y < Bottom; ++Y)
      Left = std::min<long>(Left, std::find(Theirs[Y].begin(), Theirs[Y].end(), true) - Theirs[Y].begin());
    const long Start = ShiftOver(Ours, Theirs, Top, Bottom, Left, Left + Glyphs);
    const long End = ShiftOver(Ours, Theirs, Top, Bottom, Right - Glyphs, Right);
    EXPECT_LE(std::abs(End - Start), 1) << "from " << Start << " at the start to " << End << " at the end";
  }
}

// Without the writer's advances a shaped line takes its glyphs' advances, and it is measured as
// it is drawn: lam and alef are one ligature, as wide as the ligature's own character.
// A right-to-left reading order, asked for by the text alignment as LibreOffice's files do, puts
// a left-to-right word that opens the line at its left end: "ab" and then "alef bet" read from
// the right.
TEST(TextShaping, TheTextAlignmentsReadingOrderIsTheLines) {
  const TFaceCanvas C(u"DejaVu Sans");
  SetBkMode(C.DC(), TRANSPARENT);
  SetTextAlign(C.DC(), TA_BASELINE | TA_RTLREADING);
  const std::u16string Text = u"ab \u05D0\u05D1";
  const std::vector<Integer> Dx(Text.size(), Step);
  ExtTextOutW(C.DC(), 4, Baseline, 0, nullptr, Text.c_str(), static_cast<UINT>(Text.size()), Dx.data());
  EXPECT_TRUE(
      Pixels(C.Canvas) ==
      DrawnOneByOne(u"DejaVu Sans",
                    Placed({{u'\u05D1'}, {u'\u05D0'}, {u' '}, {u'a', 1, false}, {u'b', 1, false}}, Step)));
}

TEST(TextShaping, AShapedLineIsMeasuredAsItIsDrawn) {
  const TFaceCanvas C(u"DejaVu Sans");
  auto Extent = [&](const std::u16string& Text) {
    SIZE S{0, 0};
    GetTextExtentPoint32W(C.DC(), Text.c_str(), static_cast<Integer>(Text.size()), &S);
    return S.cx;
  };
  const std::u16string Word = u"\u0644\u0627";
  EXPECT_EQ(Extent(Word), Extent(u"\uFEFB"));
  SetTextAlign(C.DC(), TA_UPDATECP);
  MoveToEx(C.DC(), 10, Baseline, nullptr);
  TextOutW(C.DC(), 0, 0, Word.c_str(), static_cast<Integer>(Word.size()));
  POINT P{0, 0};
  GetCurrentPositionEx(C.DC(), &P);
  EXPECT_EQ(P.X, 10 + Extent(Word));
}

// A line of letters the face draws unshaped keeps the face's advances when it is read right to
// left: it is ordered, not measured anew, and draws where a left-to-right one does, at every size.
TEST(TextShaping, ALatinLineReadRightToLeftKeepsTheFacesAdvances) {
  for (const char16_t* Face : {u"Liberation Sans", u"DejaVu Sans", u"Liberation Serif"})
    for (Integer Height = -9; Height >= -30; --Height) {
      SCOPED_TRACE(Height);
      LOGFONTW F;
      F.lfHeight = Height;
      F.lfFaceName = Face;
      const HFONT Font = CreateFontIndirectW(&F);
      auto Drawn = [&](UINT Align) {
        TTestCanvas C(Width * 2, Height * -2);
        const HGDIOBJ Old = SelectObject(C.DC, Font);
        SetTextAlign(C.DC, Align | TA_UPDATECP);
        MoveToEx(C.DC, 4, 0, nullptr);
        const std::u16string Text = u"Tile 42 Wave, gray";
        TextOutW(C.DC, 0, 0, Text.c_str(), static_cast<Integer>(Text.size()));
        POINT P{0, 0};
        GetCurrentPositionEx(C.DC, &P);
        SelectObject(C.DC, Old);
        return std::make_pair(P.X, Pixels(C));
      };
      EXPECT_TRUE(Drawn(TA_TOP | TA_RTLREADING) == Drawn(TA_TOP));
      DeleteObject(Font);
    }
}

// Combining marks after any letter are shaped: where the face has the composed letter, the letter
// and its marks draw as it does (Vietnamese e with circumflex and acute, Greek alpha with tonos,
// Cyrillic short i, kana with the voiced and semi-voiced marks as file names and documents
// written decomposed hold them), not as marks struck over the letter or drawn after it.
TEST(TextShaping, DecomposedLettersDrawAsTheFaceComposesThem) {
  const struct {
    const char16_t* Face;
    std::u16string Decomposed, Composed;
  } Cases[] = {
      {u"DejaVu Sans", u"e\u0302\u0301", u"\u1EBF"},
      {u"DejaVu Sans", u"\u03B1\u0301", u"\u03AC"},
      {u"DejaVu Sans", u"\u0438\u0306", u"\u0439"},
      {u"IPAGothic", u"\u304B\u3099\u304D\u3099", u"\u304C\u304E"},    // ka, ki with the voiced mark
      {u"IPAGothic", u"\u30CF\u309A \u30D5\u3099", u"\u30D1 \u30D6"},  // ha semi-voiced, hu voiced
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(static_cast<int>(Case.Composed[0]));
    EXPECT_TRUE(Drawn(Case.Face, Case.Decomposed) == Drawn(Case.Face, Case.Composed));
  }
}

// Whether a line is shaped follows Unicode's properties, not blocks: every kind of mark (those
// of symbols, of Cyrillic's and Ethiopic's extensions, CJK tone marks, kana voicing marks), the
// joiners, selectors and tags, conjoining jamo, regional indicators and emoji modifiers,
// right-to-left letters and digits, and the letters of scripts that join or form clusters. The
// scripts drawn one glyph a character are not, nor symbols, nor anything below U+0300.
TEST(TextShaping, ACharactersPropertiesDecideWhetherItsLineIsShaped) {
  const char32_t Shaped[] = {
      0x0300, 0x0483,  0x0488,  0x135D,  0x1AB0, 0x20E3,  0x2DE0,  0x302A, 0x3099,  0xA66F,  0xA8E0,  0xFE20,
      0x200C, 0x200D,  0x200E,  0x2066,  0xFE0F, 0xE0061, 0xE0100, 0x1100, 0x1161,  0x11A8,  0xA960,  0xD7B0,
      0xD7CB, 0x1F1E6, 0x1F1FF, 0x1F3FB, 0x05D0, 0x0627,  0x0660,  0x0710, 0x07C0,  0x0915,  0x0B95,  0x0E01,
      0x0E33, 0x0F40,  0x1000,  0x1780,  0x1820, 0xA840,  0xFB1D,  0xFEFB, 0x10900, 0x11013, 0x1E900, 0x11103,
  };
  const char32_t Unshaped[] = {
      U'A',   0x00AD, 0x00E9, 0x02C6, 0x0391, 0x03B1, 0x0416,  0x0531,  0x10D0, 0x1200,
      0x13A0, 0x1401, 0x16A0, 0x2014, 0x20AC, 0x2192, 0x3001,  0x304B,  0x30AB, 0x3131,
      0x4E00, 0xAC00, 0xD7A3, 0xF061, 0xFF21, 0xFFFD, 0x1F600, 0x20000, 0x2800,
  };
  for (const char32_t C : Shaped) EXPECT_TRUE(IsComplexChar(C)) << std::hex << static_cast<uint32_t>(C);
  for (const char32_t C : Unshaped) EXPECT_FALSE(IsComplexChar(C)) << std::hex << static_cast<uint32_t>(C);
}

// The work a file's playback charges within a budget of Work units, and whether it drew whole.
std::pair<Int64, bool> Charged(const std::vector<Byte>& Bytes, Int64 Work = PaintUnlimited) {
  HENHMETAFILE M = SetEnhMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data());
  EXPECT_NE(M, nullptr);
  PlaybackWorkLimits.Work = Work;
  PlaybackWorkLimits.MaxFileAllowances = 1;
  TTestCanvas C(Width, Height);
  const RECT Dest{0, 0, Width, Height};
  TPaintBudgetScope Outer(Int64{1} << 60);
  const bool Whole = PlayEnhMetaFile(C.DC, M, &Dest);
  PlaybackWorkLimits = TPlaybackWorkLimits{};
  DeleteEnhMetaFile(M);
  return {Outer.Used(), Whole};
}

// Shaping is charged by what it does: each run shaped costs its setup besides its characters, so
// a text whose direction changes at every character costs over twice what one run of as many
// characters does. A record of many such strings ends at a small budget within a string's
// ordering past it.
TEST(TextShaping, EachShapedRunIsChargedAndAShapedRecordEndsAtItsBudget) {
  {
    const TFaceCanvas C(u"DejaVu Sans");
    // The work of measuring a text, which shapes it as drawing it does.
    auto Measured = [&](const std::u16string& Text) {
      TPaintBudgetScope Scope(Int64{1} << 60);
      SIZE S{0, 0};
      GetTextExtentPoint32W(C.DC(), Text.c_str(), static_cast<Integer>(Text.size()), &S);
      return Scope.Used();
    };
    // Longer than the lines kept once shaped: each measure shapes its text.
    const std::u16string Alternating = ScriptChangingText(TScriptMix::Hebrew, 5000);
    std::u16string OneRun;
    for (std::size_t I = 0; I < Alternating.size(); ++I) OneRun += static_cast<char16_t>(0x05D0 + I % 20);
    // The face's first shaping and its glyphs' loads are charged to the first text measured.
    Measured(Alternating);
    const Int64 Runs = Measured(Alternating);
    EXPECT_GT(Runs, 2 * Measured(OneRun));
  }

  constexpr Int64 Budget = Int64{1} << 24, Length = 100000;
  for (const TScriptMix Mix : {TScriptMix::Hebrew, TScriptMix::EmbeddedDevanagari, TScriptMix::Mixed}) {
    const auto [Used, Whole] = Charged(ScriptChangingPolyEmf(Width, 1000, Length, Mix), Budget);
    EXPECT_FALSE(Whole);
    // Ordering a string is charged at once, a few dozen units a character.
    EXPECT_LE(Used, Budget + 128 * Length);
  }
}

// A line read right to left, without the writer's advances, is shaped once: the line shaped to
// measure it is the line drawn and the one its prefix underline is placed by. DrawText then
// costs what drawing the shaped line does, and not two shapings more.
TEST(TextShaping, ALineReadRightToLeftIsShapedOnceToMeasureDrawAndUnderline) {
  const TFaceCanvas C(u"DejaVu Sans");
  std::u16string Plain;
  for (Integer I = 0; I < 200; ++I) Plain += static_cast<char16_t>(0x05D0 + I % 27);
  const std::u16string Prefixed = u"&" + Plain;
  // The work of a call, with other lines shaped before it, so that it finds no line kept.
  auto Work = [&](const std::function<void()>& Call) {
    for (char16_t K = 0; K < 16; ++K) {
      const char16_t Other[2] = {u'\u05D0', static_cast<char16_t>(0x05D0 + K)};
      SIZE S{0, 0};
      GetTextExtentPoint32W(C.DC(), Other, 2, &S);
    }
    TPaintBudgetScope Scope(Int64{1} << 60);
    Call();
    return Scope.Used();
  };
  RECT R{0, 0, Width, Height};
  auto Draw = [&] { DrawTextW(C.DC(), Prefixed.c_str(), -1, &R, DT_RTLREADING | DT_SINGLELINE); };
  Draw();  // the glyphs' images made
  const Int64 OneShaping = Work([&] {
    SIZE S{0, 0};
    GetTextExtentPoint32W(C.DC(), Plain.c_str(), static_cast<Integer>(Plain.size()), &S);
  });
  const Int64 Drawn = Work([&] {
    ExtTextOutW(C.DC(), 0, 0, ETO_RTLREADING, nullptr, Plain.c_str(), static_cast<UINT>(Plain.size()),
                nullptr);
  });
  EXPECT_LT(Work(Draw), Drawn + OneShaping / 2);
}

// A face's first shaping is charged as its shaper's set-up costs: Graphite's (Padauk) many times
// OpenType's, charged once a face.
TEST(TextShaping, AFacesFirstShapingIsChargedAsItsShaperSetsItUp) {
  // The work of measuring Text in a new face of Family, the first time and the second.
  auto FirstAndAgain = [](const std::u16string& Family, const std::u16string& Text) {
    TTestCanvas C(Width, Height);
    LOGFONTW F;
    F.lfHeight = -27;  // a size no other test shapes
    F.lfFaceName = Family;
    const HFONT Font = CreateFontIndirectW(&F);
    const HGDIOBJ Old = SelectObject(C.DC, Font);
    Int64 Used[2];
    for (Int64& U : Used) {
      TPaintBudgetScope Scope(Int64{1} << 60);
      SIZE S{0, 0};
      GetTextExtentPoint32W(C.DC, Text.c_str(), static_cast<Integer>(Text.size()), &S);
      U = Scope.Used();
    }
    SelectObject(C.DC, Old);
    DeleteObject(Font);
    return Used[0] - Used[1];
  };
  const Int64 OpenType = FirstAndAgain(u"DejaVu Sans", u"\u05E9\u05DC\u05D5\u05DD");
  const Int64 Graphite = FirstAndAgain(u"Padauk", u"\u1019\u103C\u1014\u103A\u1019\u102C");
  EXPECT_GT(OpenType, 0);
  EXPECT_GT(Graphite, 8 * OpenType);
}

std::u32string Repeated(const std::u32string& Unit, std::size_t Count) {
  std::u32string S;
  for (std::size_t I = 0; I < Count; ++I) S += Unit;
  return S;
}

// A run of characters that extend a cluster is cut as Unicode's Stream-Safe Text Format cuts it:
// past 30 on one base, the next starts a cluster of its own, and so on every 30. Marks of every
// class, variation selectors, joiners and conjoining jamo count alike, and are counted through the
// default-ignorable characters between them, which the shaper skips to attach every mark to the
// one base. The clusters of the scripts that stack marks, emoji sequences, letters joined by a
// joiner (eleven Devanagari half forms) and a base after a run are not cut.
TEST(TextShaping, ALongRunOfMarksIsCutWhereTheStreamSafeFormatCutsIt) {
  const auto CutsOf = [](const std::u32string& Text) {
    std::vector<std::size_t> At;
    TClusterWalk Walk;
    for (std::size_t I = 0; I < Text.size(); ++I)
      if (Walk.Step(Text.data(), I) == TClusterWalk::StartsAtCut) At.push_back(I);
    return At;
  };
  const struct {
    const char* Name;
    std::u32string Base, Extender;  // each of the extender's characters but a last invisible one counts
    bool Invisible = false;
  } Runs[] = {
      {"acute", U"a", U"\u0301"},
      {"fathatan", U"\u0628", U"\u064B"},
      {"qamats", U"\u05D0", U"\u05B8"},
      {"virama", U"\u0915", U"\u094D"},
      {"spacing marks", U"\u0915", U"\u093E"},
      {"selectors", U"\u4E00", U"\uFE00"},
      {"supplementary selectors", U"\u4E00", U"\U000E0100"},
      {"skin tones", U"\U0001F44B", U"\U0001F3FD"},
      {"leading jamo", U"\u1100", U"\u1100"},
      {"joined pictographs", U"\U0001F469", U"\u200D\U0001F469"},
      {"qamats, word joiners", U"\u05D0", U"\u05B8\u2060", true},
      {"qamats, zero width spaces", U"\u05D0", U"\u05B8\u200B", true},
      {"acute, zero width no-break spaces", U"a", U"\u0301\uFEFF", true},
      {"acute, Mongolian vowel separators", U"a", U"\u0301\u180E", true},
      {"fathatan, soft hyphens", U"\u0628", U"\u064B\u00AD", true},
      {"fathatan, Arabic letter marks", U"\u0628", U"\u064B\u061C", true},
      {"acute, invisible times", U"a", U"\u0301\u2062", true},
      {"acute, Hangul fillers", U"a", U"\u0301\u3164", true},
      {"acute, unassigned ignorables", U"a", U"\u0301\U000E0FFF", true},
      {"qamats, grapheme joiners", U"\u05D0", U"\u05B8\u034F"},
  };
  for (const auto& Run : Runs) {
    SCOPED_TRACE(Run.Name);
    const std::size_t Unit = Run.Extender.size(), Counted = Unit - (Run.Invisible ? 1 : 0);
    const std::u32string Text = Run.Base + Repeated(Run.Extender, 3000 / Unit);
    // The first character of the unit that holds the 31st counted one, and every 30 after.
    std::vector<std::size_t> Expected;
    for (std::size_t Nth = MostExtendersInARow; Nth < Text.size(); Nth += MostExtendersInARow) {
      const std::size_t At = 1 + Nth / Counted * Unit + Nth % Counted;
      if (At < Text.size()) Expected.push_back(At);
    }
    EXPECT_EQ(CutsOf(Text), Expected);
  }
  std::u32string HalfForms;
  for (Integer I = 0; I < 11; ++I) HalfForms += U"\u0915\u094D\u200D";
  const std::u32string Whole[] = {
      U"\u0643\u064E\u062A\u064E\u0628\u064E \u0639\u064F\u0644\u0651\u0650\u0645\u064E",
      U"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD\u05B0 \u05D1\u05BC\u05B0",
      U"\u0915\u094D\u0937\u093F\u0924\u093F \u0938\u094D\u0924\u094D\u0930\u0940",
      U"\u0E01\u0E34\u0E48\u0E19 \u0E19\u0E49\u0E33",
      U"\u0F56\u0F66\u0F92\u0FB2\u0F7C\u0F53",
      U"\U0001F469\U0001F3FD\u200D\U0001F469\U0001F3FD\u200D\U0001F467\U0001F3FD\u200D\U0001F466\U0001F3FD",
      U"1\uFE0F\u20E3\U0001F1EF\U0001F1F5",
      U"\u1100\u1161\u11A8",
      U"a" + Repeated(U"\u0301", 30) + U"b" + Repeated(U"\u0301", 30),
      U"a" + Repeated(U"\u0301", 15) + U"\u2060b" + Repeated(U"\u0301", 30),
      HalfForms + U"\u0937",
      Repeated(U"a\u200Da\u200Cb", 1000),
  };
  for (const std::u32string& Text : Whole)
    EXPECT_TRUE(CutsOf(Text).empty()) << static_cast<uint32_t>(Text[0]);
}

// Letters a joiner joins are never cut apart: eleven Devanagari half forms and a last consonant
// (ka, virama, zero width joiner eleven times, then ssa) are shaped as HarfBuzz shapes the whole
// word, with no dotted circle of a virama left without its consonant.
TEST(TextShaping, LettersJoinedByAJoinerAreShapedWhole) {
  REQUIRE_FONTS("Lohit Devanagari");
  const TFaceCanvas C(u"Lohit Devanagari");
  HFONT Font;
  TFontFace* Face;
  ASSERT_TRUE(DcFace(C.DC(), Font, Face));
  hb_font_t* HbFont = TTextShaper::FontOf(*Face);
  hb_codepoint_t DottedCircle = 0;
  ASSERT_TRUE(hb_font_get_nominal_glyph(HbFont, 0x25CC, &DottedCircle));
  for (const Integer Halves : {10, 11, 20}) {
    SCOPED_TRACE(Halves);
    std::u32string Text = Repeated(U"\u0915\u094D\u200D", static_cast<std::size_t>(Halves)) + U"\u0937";
    std::vector<Integer> Advances(Text.size(), 0);
    TShapedLine Line;
    ShapeLine(*Face, Text.data(), Text.size(), false, Advances.data(), false, Line);
    hb_buffer_t* B = hb_buffer_create();
    hb_buffer_add_utf32(B, reinterpret_cast<const uint32_t*>(Text.data()), static_cast<int>(Text.size()), 0,
                        static_cast<int>(Text.size()));
    hb_buffer_guess_segment_properties(B);
    hb_shape(HbFont, B, nullptr, 0);
    unsigned Count = 0;
    const hb_glyph_info_t* Info = hb_buffer_get_glyph_infos(B, &Count);
    std::vector<char32_t> Whole;
    for (unsigned G = 0; G < Count; ++G) Whole.push_back(GlyphKey(Info[G].codepoint, true));
    hb_buffer_destroy(B);
    EXPECT_EQ(Line.Glyphs, Whole);
    EXPECT_EQ(std::count(Line.Glyphs.begin(), Line.Glyphs.end(), GlyphKey(DottedCircle, true)), 0);
  }
}

// A base then tens of thousands of marks or selectors is shaped to its end in clusters no longer
// than the format allows: with the writer's advances a cluster's characters share its cell, and
// no cell holds more than a base and 30 marks (the shaper, quadratic on a long run in one cluster,
// took seconds for 40,000 marks in one).
TEST(TextShaping, ABaseWithTensOfThousandsOfMarksIsShapedInBoundedClusters) {
  REQUIRE_FONTS("DejaVu Sans", "IPAGothic");
  const struct {
    const char16_t* Face;
    std::u32string Text;
  } Cases[] = {
      {u"DejaVu Sans", U"\u0628" + Repeated(U"\u064B", 40000)},
      {u"DejaVu Sans", U"a" + Repeated(U"\u0301", 100000)},
      {u"IPAGothic", U"\u4E00" + Repeated(U"\uFE00\U000E0100", 10000)},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(static_cast<uint32_t>(Case.Text[1]));
    const TFaceCanvas C(Case.Face);
    HFONT Font;
    TFontFace* Face;
    ASSERT_TRUE(DcFace(C.DC(), Font, Face));
    std::vector<Integer> Advances(Case.Text.size(), 1);
    TShapedLine Line;
    ShapeLine(*Face, Case.Text.data(), Case.Text.size(), false, Advances.data(), true, Line);
    ASSERT_EQ(Line.Cells.size(), Case.Text.size());
    EXPECT_GE(Line.Size(), 1 + Case.Text.size() / MostExtendersInARow);
    std::size_t Longest = 0, Cells = 0;
    for (std::size_t I = 0, End; I < Case.Text.size(); I = End) {
      for (End = I + 1; End < Case.Text.size() && Line.Cells[End] == Line.Cells[I];) ++End;
      Longest = std::max(Longest, End - I);
      ++Cells;
    }
    EXPECT_EQ(Longest, 1 + MostExtendersInARow);
    EXPECT_GE(Cells, Case.Text.size() / MostExtendersInARow);
  }
}

// A line whose levels change at every character has a run for each, and its runs are made as
// work its load hears of, as each character's lists are: grown as they were found, the runs of a
// line of millions copied and touched a hundred megabytes unheard. The budget pays for the
// ordering and little of the shaping.
TEST(TextShaping, ARunForEveryCharacterIsMadeAsHeardWork) {
  REQUIRE_FONTS("DejaVu Sans");
  const std::u32string Text = Repeated(U"a\u05D0", 100000);
  const TFaceCanvas C(u"DejaVu Sans");
  HFONT Font;
  TFontFace* Face;
  ASSERT_TRUE(DcFace(C.DC(), Font, Face));
  std::vector<Integer> Advances(Text.size(), 1);
  TShapedLine Line;
  const Int64 Cleared = GTextWork[TTextPhase::Cleared];
  {
    TPaintBudgetScope Budget(80 * static_cast<Int64>(Text.size()));
    ShapeLine(*Face, Text.data(), Text.size(), false, Advances.data(), true, Line);
  }
  EXPECT_EQ(GTextWork[TTextPhase::Cleared] - Cleared, 2 * static_cast<Int64>(Text.size()));
}

// A character is charged at what its face's shaper takes: a long line shaped by OpenType's tables
// (Hebrew in DejaVu Sans) costs a fraction of one as long shaped by Graphite's rules (Padauk), so
// that a document of right-to-left text draws within the allowance its English fellow does.
TEST(TextShaping, AShapedCharacterIsChargedAtWhatItsShaperTakes) {
  REQUIRE_FONTS("DejaVu Sans", "Padauk");
  // The work of measuring a line of Chars characters of Unit in Family, its face set up and its
  // glyphs' widths known; longer than the lines kept once shaped.
  const auto Measured = [](const std::u16string& Family, const std::u16string& Unit) {
    const TFaceCanvas C(Family);
    std::u16string Text;
    while (Text.size() < 6000) Text += Unit;
    Int64 Used = 0;
    for (Integer Time = 0; Time < 2; ++Time) {
      TPaintBudgetScope Scope(Int64{1} << 60);
      SIZE S{0, 0};
      GetTextExtentPoint32W(C.DC(), Text.c_str(), static_cast<Integer>(Text.size()), &S);
      Used = Scope.Used();
    }
    return Used;
  };
  const Int64 OpenType = Measured(u"DejaVu Sans", u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD ");
  const Int64 Graphite = Measured(u"Padauk", u"\u1019\u103C\u1014\u103A\u1019\u102C\u1005\u102C ");
  EXPECT_GT(Graphite, 3 * OpenType);
}

// A document of right-to-left text is charged within the allowance its size brings, as its
// English fellow is: lines of 1,000 to 3,000 characters of Arabic and Hebrew words, numbers and
// brackets cost less than their bytes allow (5,000 of them, 20 MB, were cut short).
TEST(TextShaping, ARightToLeftDocumentIsChargedWithinTheAllowanceItsSizeBrings) {
  REQUIRE_FONTS("DejaVu Sans");
  const TPlaybackWorkLimits Limits;
  const double PerByte = static_cast<double>(Limits.Work) / static_cast<double>(Limits.FileBytesPerAllowance);
  for (const std::u16string* Words : {&RightToLeftWords, &EnglishWords}) {
    const std::vector<Byte> Bytes = ManyLongLinesEmf(*Words, 20, Width);
    const auto [Used, Whole] = Charged(Bytes);
    EXPECT_TRUE(Whole);
    EXPECT_LT(static_cast<double>(Used), PerByte * static_cast<double>(Bytes.size()))
        << (Words == &EnglishWords ? "English" : "right to left");
  }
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
  WriteMetafileSeed("text_pointed_hebrew.emf",
                    Utf16LineEmf(u"DejaVu Sans", u"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD", Steps(7)));
  WriteMetafileSeed("text_script_changing.emf", ScriptChangingPolyEmf(Width, 4, 200, TScriptMix::Mixed));
  // Long runs of marks and selectors on one base, cut as the Stream-Safe Text Format cuts them.
  WriteMetafileSeed("text_mark_run_arabic.emf",
                    Utf16LineEmf(u"DejaVu Sans", u"\u0628" + std::u16string(2000, u'\u064B')));
  WriteMetafileSeed("text_mark_run_latin.emf",
                    Utf16LineEmf(u"DejaVu Sans", u"a" + std::u16string(2000, u'\u0301')));
  WriteMetafileSeed("text_mark_run_hebrew.emf",
                    Utf16LineEmf(u"DejaVu Sans", u"\u05D0" + std::u16string(1000, u'\u05B8'), Steps(1001)));
  std::u16string Selectors = u"\u4E00";
  for (Integer I = 0; I < 1000; ++I) Selectors += I % 2 ? u"\uFE00" : u"\U000E0100";
  WriteMetafileSeed("text_selector_run.emf", Utf16LineEmf(u"IPAGothic", Selectors));
  for (const char* Name : {"libreoffice-hindi.emf", "libreoffice-thai.wmf", "libreoffice-khmer.emf",
                           "libreoffice-arabic.emf", "libreoffice-title-hebrew.emf"})
    WriteMetafileSeed(Name, writer_files::Fixture(Name));
}

}  // namespace
}  // namespace text_shaping
