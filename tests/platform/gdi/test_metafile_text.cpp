// Text and clipping in metafiles: ordinary files draw the pixels they always drew; files of huge
// text, of clips that grow record by record, or of strokes of huge pens stay within their memory
// and work.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CostlyMetafiles.h"
#include "GdiTestUtil.h"
#include "TextMetafiles.h"
#include "WriterFiles.h"
#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/metafile/EnhMetaFile.h"
#include "platform/gdi/text/FontEngine.h"
#include "platform/gdi/text/Text.h"
#include "platform/system/FileErrors.h"
#include "platform/system/LastError.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/MissingFonts.h"
#include "tests/support/SkipReasons.h"
#include "tests/support/UnderSanitizer.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace metafile_text {
namespace {

using namespace text_metafiles;

HENHMETAFILE ReadWmf(const std::vector<Byte>& Bytes) {
  return SetWinMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data(), nullptr, nullptr);
}

// FNV-1a over the canvas's pixels.
std::uint64_t PixelHash(const TTestCanvas& C) {
  std::uint64_t H = 1469598103934665603ull;
  for (Integer Y = 0; Y < C.Height; ++Y)
    for (Integer X = 0; X < C.Width; ++X) {
      const COLORREF P = C.At(X, Y);
      for (Integer B = 0; B < 3; ++B) H = (H ^ ((P >> (8 * B)) & 0xFF)) * 1099511628211ull;
    }
  return H;
}

// A few lines of text recorded by a recording DC: smoothed, one-bit, opaque and clipped,
// underlined, turned.
std::vector<Byte> OrdinaryTextEmf() {
  const RECT Frame{0, 0, 160 * 2540 / 96, 120 * 2540 / 96};
  HDC DC = CreateEnhMetaFileA(nullptr, nullptr, &Frame, nullptr);
  auto Font = [](Integer Height, BYTE Quality, LONG Escapement, BYTE Underline) {
    LOGFONTA F;
    F.lfHeight = Height;
    F.lfQuality = Quality;
    F.lfEscapement = F.lfOrientation = Escapement;
    F.lfUnderline = Underline;
    F.lfFaceName = "Arial";
    return CreateFontIndirect(&F);
  };
  HFONT Fonts[] = {Font(-14, DEFAULT_QUALITY, 0, 0), Font(-12, NONANTIALIASED_QUALITY, 0, 1),
                   Font(-13, DEFAULT_QUALITY, 450, 0)};
  SetTextColor(DC, RGB(20, 40, 160));
  SetBkMode(DC, TRANSPARENT);
  HGDIOBJ Old = SelectObject(DC, Fonts[0]);
  TextOutA(DC, 4, 4, "Tiles and mosaics", 17);
  SelectObject(DC, Fonts[1]);
  SetBkColor(DC, RGB(250, 240, 200));
  const RECT Box{4, 24, 110, 36};
  ExtTextOutA(DC, 6, 24, ETO_OPAQUE | ETO_CLIPPED, &Box, "Opaque clipped line of text", 27, nullptr);
  SelectObject(DC, Fonts[2]);
  TextOutA(DC, 30, 110, "Turned text", 11);
  SelectObject(DC, Old);
  for (HFONT F : Fonts) DeleteObject(F);
  HENHMETAFILE M = CloseEnhMetaFile(DC);
  std::vector<Byte> Bytes(GetEnhMetaFileBits(M, 0, nullptr));
  GetEnhMetaFileBits(M, static_cast<UINT>(Bytes.size()), Bytes.data());
  DeleteEnhMetaFile(M);
  return Bytes;
}

HENHMETAFILE Read(const std::vector<Byte>& Bytes) {
  if (HENHMETAFILE M = SetEnhMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data())) return M;
  return ReadWmf(Bytes);
}

struct TOrdinaryCase {
  const char* Name;
  std::function<std::vector<Byte>()> Make;
  Integer Width, Height;  // played at this size
  std::uint64_t Hash;     // of the pixels the drawing has always given
};

TEST(MetafileText, OrdinaryTextAndClipsDrawAsTheyAlwaysDid) {
  const TOrdinaryCase Cases[] = {
      {"WMF text", OrdinaryTextWmf, 160, 120, 0xff650cfa5bc4d2f5},
      {"WMF text at twice its size", OrdinaryTextWmf, 320, 240, 0x108846ab608d3990},
      {"EMF text", OrdinaryTextEmf, 160, 120, 0xf655e077f9bbc73a},
      {"EMF text at half its size", OrdinaryTextEmf, 80, 60, 0x11a3bd4ae3c895f6},
      {"WMF clips", OrdinaryClipWmf, 160, 120, 0x2dd0374e514a1a19},
      {"WMF clips at twice its size", OrdinaryClipWmf, 320, 240, 0xcf101d8e762b4aec},
  };
  for (const TOrdinaryCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    HENHMETAFILE M = Read(Case.Make());
    ASSERT_NE(M, nullptr);
    TTestCanvas C(Case.Width, Case.Height);
    const RECT Dest{0, 0, Case.Width, Case.Height};
    EXPECT_TRUE(PlayEnhMetaFile(C.DC, M, &Dest));
    EXPECT_EQ(PixelHash(C), Case.Hash) << std::hex << PixelHash(C) << C.Picture();
    DeleteEnhMetaFile(M);
  }
}

// What a costly file did in a child process: its outcome, its work and the memory it took.
enum TOutcome { Refused = 1, Whole = 2, CutShort = 3, WorkPastBound = 4, CacheOverBound = 5 };

// Reads the bytes and plays them onto a Side x Side picture inside a budget of the test's own
// that learns what the playback charged: past the playback's own budget by one glyph at most.
// Work, when not zero, is the playback's work allowance.
// Without the time backstop where WorkAlone: only the work charged can end the playback.
Integer ReadAndPlay(const std::vector<Byte>& Bytes, Integer Side, Int64 Work, bool WorkAlone = false) {
  if (Work) PlaybackWorkLimits.Work = Work;
  if (WorkAlone) PlaybackWorkLimits.TimeNs = PaintUnlimited;
  HENHMETAFILE M = Read(Bytes);
  if (!M) return GetLastError() == ERROR_FILE_TOO_LARGE ? Refused : 0;
  TTestCanvas C(Side, Side);
  const RECT Dest{0, 0, Side, Side};
  // The allowance grows with the file played.
  const Int64 Budget = PlaybackFileAllowance(GetEnhMetaFileBits(M, 0, nullptr)).Work;
  TPaintBudgetScope Outer(Int64{1} << 60);
  const bool Played = PlayEnhMetaFile(C.DC, M, &Dest);
  DeleteEnhMetaFile(M);
  const Int64 OneGlyph = PaintCost(Int64{1400} * 1400, 1400);
  if (Outer.Used() > Budget + OneGlyph) return WorkPastBound;
  if (GlyphCacheBytes() > GlyphCacheLimit) return CacheOverBound;
  return Played ? Whole : CutShort;
}

struct TCostlyCase {
  const char* Name;
  std::function<std::vector<Byte>()> Make;
  std::size_t MaxBytes;  // the file is this small
  Integer Side;          // played onto a picture of this size
  Integer Outcome;
  Int64 Work = 0;          // the playback's work allowance; 0 for the default
  bool WorkAlone = false;  // played without the time backstop
};

// Each file read and played in a child process: its outcome, and its peak within the library's
// bound of 16 x the picture's bytes and 64 MiB.
void ExpectWithinBounds(const TCostlyCase& Case) {
  SCOPED_TRACE(Case.Name);
  const std::vector<Byte> Bytes = Case.Make();
  EXPECT_LE(Bytes.size(), Case.MaxBytes);
  // The work is bounded by the charge counted above; the child's 60 s of processor time (and
  // 120 s of wall time) are a far bound that only a hang crosses (the costliest case took under
  // 1.4 s of processor time and 7 s of wall time on one core shared with three busy processes).
  // The font engine's start (fontconfig's configuration and caches, the face) is the process's,
  // made once before any load as in the program, not the load's: it is made before the child, so
  // that the child's growth is the load's alone.
  static const Integer Started = ReadAndPlay(ManyGlyphsEmf(256, 2, -1024, true), 256, 0);
  ASSERT_EQ(Started, Whole);
  const TChildPeak Peak = RunInChildWithinProcessorTime(
      60, [&] { return ReadAndPlay(Bytes, Case.Side, Case.Work, Case.WorkAlone); });
  ASSERT_TRUE(Peak.Finished);
  EXPECT_EQ(Peak.Result, Case.Outcome);
  EXPECT_LE(Peak.PeakGrowthKB, (16 * 4 * Int64{Case.Side} * Case.Side + (Int64{64} << 20)) >> 10);
}

TEST(MetafileText, CostlyTextStaysWithinItsMemoryAndWork) {
  REQUIRE_FONTS("IPAGothic", "WenQuanYi Zen Hei", "UnDotum");
  const TCostlyCase Cases[] = {
      // Culled off the picture, the text costs next to nothing and draws whole.
      {"WMF of 94 characters of the largest font", HugeTextWmf, 224, 100, Whole},
      {"EMF of 8000 distinct characters at 1024 pixels, off the picture",
       [] { return ManyGlyphsEmf(256, 8000, -1024, false); }, 16500, 256, Whole},
      // Every glyph on the picture: work a second of playback does is drawn whole, and the glyphs
      // are charged, so that a smaller allowance ends the text.
      {"EMF of 2000 distinct characters at 1024 pixels, stacked",
       [] { return ManyGlyphsEmf(256, 2000, -1024, true); }, 12400, 256, Whole},
      {"EMF of 2000 distinct characters at 1024 pixels, stacked, a small allowance",
       [] { return ManyGlyphsEmf(256, 2000, -1024, true); }, 12400, 256, CutShort, Int64{1} << 26},
      // Rendering is charged by the pixels and points of the glyphs: eight times as many
      // outrun the default allowance (a quarter of it under the sanitizer, which is slow).
      {"EMF of 16000 distinct characters at 1024 pixels, stacked",
       [] { return ManyGlyphsEmf(256, 16000, -1024, true); }, 96400, 256, CutShort,
       UnderAddressSanitizer ? Int64{1} << 30 : 0},
  };
  for (const TCostlyCase& Case : Cases) ExpectWithinBounds(Case);
}

// Matching a face name, realising a face and sorting the faces that stand in for it are charged:
// files of many faces end at a small allowance by their work alone, and what they realise is
// given back as they go, within the bound of memory.
TEST(MetafileText, CostlyFacesStayWithinTheirMemoryAndWork) {
  const TCostlyCase Cases[] = {
      {"EMF of 1024 new faces with text of 30 scripts", [] { return NewFaceNamesEmf(1024, 10); }, 230000, 256,
       Whole},
      {"EMF of 20,000 new face names, a small allowance", [] { return NewFaceNamesEmf(20000, 1); }, 4200000,
       256, CutShort, Int64{1} << 30, true},
      {"EMF of 20,000 faces of every family, style and character set, a small allowance",
       [] { return EveryFamilyStyleAndCharSetEmf(20000); }, 4410000, 256, CutShort, Int64{1} << 30, true},
  };
  for (const TCostlyCase& Case : Cases) ExpectWithinBounds(Case);
}

// The glyphs FreeType loads are charged wherever they are asked for (more distinct glyphs than a
// face keeps the widths of, the widths the shaper asks for), and so is the shaper's work: a face's
// first shaping (Graphite's set-up) and every run at the slowest shaper's cost. Each file draws
// whole within the default allowance, and ends at a small one by its work alone.
TEST(MetafileText, CostlyGlyphLoadsAndShapingStayWithinTheirMemoryAndWork) {
  const TCostlyCase Cases[] = {
      {"EMF of glyph numbers 1 to 5,000 in 5 records", [] { return GlyphNumbersEmf(256, 5000, 5); }, 50700,
       256, Whole},
      {"EMF of glyph numbers 1 to 5,000 in 5 records, a small allowance",
       [] { return GlyphNumbersEmf(256, 5000, 5); }, 50700, 256, CutShort, Int64{1} << 26, true},
      {"EMF of 200 Padauk faces", [] { return GraphiteFacesEmf(200); }, 44200, 256, Whole},
      {"EMF of 200 Padauk faces, a small allowance", [] { return GraphiteFacesEmf(200); }, 44200, 256,
       CutShort, Int64{1} << 30, true},
      // Lines longer than the last line shaped that is kept: each string is shaped anew.
      {"EMF of 100 strings of 5,000 units of Hebrew and Webdings codes",
       [] { return ScriptChangingPolyEmf(256, 100, 5000, TScriptMix::SymbolCodes); }, 14300, 256, Whole},
      {"EMF of 100 strings of 5,000 units of Hebrew and Webdings codes, a small allowance",
       [] { return ScriptChangingPolyEmf(256, 100, 5000, TScriptMix::SymbolCodes); }, 14300, 256, CutShort,
       Int64{1} << 30, true},
  };
  for (const TCostlyCase& Case : Cases) ExpectWithinBounds(Case);
}

// What a file of 4,000 Padauk faces made (the faces, Graphite's tables for each) is given back
// when its playback ends: the heap holds little more than before it.
TEST(MetafileText, AFileOfManyGraphiteFacesGivesItsMemoryBack) {
  const std::vector<Byte> Bytes = GraphiteFacesEmf(4000);
  ASSERT_EQ(ReadAndPlay(ManyGlyphsEmf(256, 2, -1024, true), 256, 0), Whole);  // the engine's start
  const TChildPeak Child = RunInChildWithinProcessorTime(60, [&] {
    ReadAndPlay(Bytes, 256, 0);
    return static_cast<int>(HeldMemoryBytes() >> 10);
  });
  ASSERT_TRUE(Child.Finished);
  EXPECT_LE(Child.Result, 20 << 10) << "KB held after the playback";
}

TEST(MetafileText, CostlyClipsStayWithinTheirMemoryAndWork) {
  const TCostlyCase Cases[] = {
      // A clip changing before each drawing record converts to a file of its size.
      {"WMF of a clip growing before each of 260 records", [] { return GrowingClipWmf(260); }, 7400, 256,
       Whole},
      // A large clip brought back by 720 restored states: the states are records of their own.
      {"WMF of a large clip restored 720 times", [] { return RestoredClipWmf(720); }, 50500, 256, Whole},
  };
  for (const TCostlyCase& Case : Cases) ExpectWithinBounds(Case);
}

TEST(MetafileText, CostlyStrokesStayWithinTheirMemoryAndWork) {
  const TCostlyCase Cases[] = {
      // Only the slabs of the stroke that cross the picture are kept and filled.
      {"EMF of a pen 100000 pixels wide along 100 flattened Bezier segments",
       [] { return WidePenDiagonal(100); }, 2700, 256, Whole},
  };
  for (const TCostlyCase& Case : Cases) ExpectWithinBounds(Case);
}

// One line of text at (4, 6) in a 16-pixel font, as EMR_EXTTEXTOUTW stores it or as
// EMR_SMALLTEXTOUT does: its rectangle left out under ETO_NO_RECT, its characters bytes under
// ETO_SMALL_CHARS. Dx, when not empty, gives EMR_EXTTEXTOUTW's advances.
std::vector<Byte> LineEmf(bool Small, DWORD Options, const std::u16string& Text,
                          const std::vector<Integer>& Dx = {}) {
  TEmf E;
  E.Picture(96, 32);
  EmfFont(E, -16);
  const DWORD N = static_cast<DWORD>(Text.size());
  const std::vector<DWORD> Box{2, 4, 90, 26};
  std::vector<DWORD> R;
  if (Small) {
    R = {4, 6, N, Options, GM_COMPATIBLE, FloatField(1), FloatField(1)};
    if (!(Options & ETO_NO_RECT)) R.insert(R.end(), Box.begin(), Box.end());
    PackUnits(R, Text, Options & ETO_SMALL_CHARS);
  } else {
    // Bounds, graphics mode, scales; reference point, count, string offset, options, rectangle,
    // advances offset; the string and the advances.
    const DWORD OffDx = Dx.empty() ? 0 : 76 + ((2 * N + 3) & ~3u);
    R = {0, 0, 95, 31, GM_COMPATIBLE, FloatField(1), FloatField(1), 4, 6, N, 76, Options};
    R.insert(R.end(), Box.begin(), Box.end());
    R.push_back(OffDx);
    PackUnits(R, Text, false);
    for (Integer A : Dx) R.push_back(Field(A));
  }
  E.Add(Small ? EMR_SMALLTEXTOUT : EMR_EXTTEXTOUTW, R);
  return E.Bytes();
}

Integer DarkPixels(const TTestCanvas& C) {
  Integer N = 0;
  for (Integer Y = 0; Y < C.Height; ++Y)
    for (Integer X = 0; X < C.Width; ++X) N += GetRValue(C.At(X, Y)) < 128;
  return N;
}

TEST(MetafileText, SmallTextRecordsDrawAsTheirLongForm) {
  struct TCase {
    DWORD Options;  // of the small record; the long one has them without its own two
    std::u16string Text;
  };
  const TCase Cases[] = {
      {ETO_SMALL_CHARS | ETO_NO_RECT, u"Mosaic \u00E9"},
      {ETO_NO_RECT, u"Tiles \u0150\u0100"},
      {ETO_SMALL_CHARS | ETO_CLIPPED, u"Clipped mosaic tiles"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Options);
    std::uint64_t Hashes[2];
    for (const bool Small : {false, true}) {
      const DWORD Options = Small ? Case.Options : Case.Options & ~(ETO_NO_RECT | ETO_SMALL_CHARS);
      HENHMETAFILE M = Read(LineEmf(Small, Options, Case.Text));
      ASSERT_NE(M, nullptr);
      TTestCanvas C(96, 32);
      const RECT Dest{0, 0, 96, 32};
      EXPECT_TRUE(PlayEnhMetaFile(C.DC, M, &Dest));
      DeleteEnhMetaFile(M);
      Hashes[Small] = PixelHash(C);
      if (Small) {
        EXPECT_GT(DarkPixels(C), 20) << C.Picture();
      }
    }
    EXPECT_EQ(Hashes[1], Hashes[0]);
  }
}

// A line read left to right of two Hebrew words around an emoji of Unicode 11 (a neutral between
// them, as Unicode 15 types it) is one right-to-left run: its words are shown in Unicode's order,
// the second one first from the left, as that word alone is drawn there. Typed as left to right,
// the emoji split the line in two, and the first word stood where the second belongs.
TEST(MetafileText, AnEmojiBetweenHebrewWordsKeepsTheirOrder) {
  REQUIRE_FONTS("Liberation Sans");
  const auto Drawn = [](const std::u16string& Text) {
    auto Canvas = std::make_unique<TTestCanvas>(96, 32);
    HENHMETAFILE M = Read(LineEmf(false, 0, Text));
    EXPECT_NE(M, nullptr);
    const RECT Dest{0, 0, 96, 32};
    EXPECT_TRUE(PlayEnhMetaFile(Canvas->DC, M, &Dest));
    DeleteEnhMetaFile(M);
    return Canvas;
  };
  const std::u16string First = u"\u05E9\u05DC\u05D5\u05DD", Second = u"\u05E2\u05D5\u05DC\u05DD";
  for (const char16_t* Emoji : {u"\U0001F970", u"\U0001F97A", u"\U0001FAE0", u"\U0001F7E0"}) {
    SCOPED_TRACE(std::u16string_view(Emoji).size());
    const auto Line = Drawn(First + u" " + Emoji + u" " + Second);
    const auto Leading = Drawn(Second), Other = Drawn(First);
    // The columns the word alone inks, and one past them.
    Integer Right = 0;
    for (Integer X = 0; X < Leading->Width; ++X)
      for (Integer Y = 0; Y < Leading->Height; ++Y)
        if (GetRValue(Leading->At(X, Y)) < 128) Right = X + 1;
    ASSERT_GT(Right, 8);
    Integer SameAsLeading = 0, SameAsOther = 0;
    for (Integer X = 0; X <= Right; ++X)
      for (Integer Y = 0; Y < Line->Height; ++Y) {
        SameAsLeading += Line->At(X, Y) == Leading->At(X, Y);
        SameAsOther += Line->At(X, Y) == Other->At(X, Y);
      }
    EXPECT_EQ(SameAsLeading, (Right + 1) * Line->Height) << Line->Picture();
    EXPECT_LT(SameAsOther, SameAsLeading);
  }
}

// ETO_PDY with no advances to pair (offDx 0, or a small record, which never has any): the line
// draws as it does without the option, at the picture's own size and scaled.
TEST(MetafileText, StepsDownWithoutAdvancesDrawThePlainLine) {
  for (const bool Small : {false, true}) {
    for (const Integer Times : {1, 2}) {
      SCOPED_TRACE(testing::Message() << (Small ? "small record" : "record without advances") << ", " << Times
                                      << " times its size");
      std::uint64_t Hashes[2] = {};
      for (const DWORD Options : {DWORD{0}, DWORD{ETO_PDY}}) {
        HENHMETAFILE M = Read(LineEmf(Small, Options, u"Tiles"));
        ASSERT_NE(M, nullptr);
        TTestCanvas C(96 * Times, 32 * Times);
        const RECT Dest{0, 0, 96 * Times, 32 * Times};
        EXPECT_TRUE(PlayEnhMetaFile(C.DC, M, &Dest));
        DeleteEnhMetaFile(M);
        EXPECT_GT(DarkPixels(C), 20 * Times) << C.Picture();
        Hashes[Options == ETO_PDY] = PixelHash(C);
      }
      EXPECT_EQ(Hashes[1], Hashes[0]);
    }
  }
}

// Advances that pass the record's bound only once the playback scales them (a picture of one
// pixel played 20,000 times its size) add up past any coordinate: the line is drawn off the
// picture, without a sum that overflows.
TEST(MetafileText, ScaledAdvancesPastTheCoordinateRangeDrawNothingAmiss) {
  const std::vector<Integer> Dx(40, 400000);
  HENHMETAFILE M = Read(LineEmf(false, 0, std::u16string(40, u'W'), Dx));
  ASSERT_NE(M, nullptr);
  for (const UINT Align : {TA_LEFT, TA_RIGHT, TA_CENTER}) {
    TTestCanvas C(64, 64);
    SetTextAlign(C.DC, Align);
    const RECT Dest{0, 0, 20000, 20000};
    PlayEnhMetaFile(C.DC, M, &Dest);
  }
  DeleteEnhMetaFile(M);
}

// One line of UTF-16 text in DejaVu Sans at 20 pixels, as LibreOffice writes its pages: in
// 0.01 mm (2540 units to 96 pixels), the y axis down the page or, with YUp, up it. Options and
// Dx (pairs under ETO_PDY) as the record stores them.
constexpr Integer LongLineWidth = 800, LongLineHeight = 160;
std::vector<Byte> MillimetreLineEmf(const std::u16string& Text, DWORD Options, Integer X, Integer Y,
                                    const std::vector<Integer>& Dx, bool YUp) {
  TEmf E;
  E.Picture(LongLineWidth, LongLineHeight);
  E.Add(EMR_SETMAPMODE, {MM_ANISOTROPIC});
  E.Add(EMR_SETWINDOWEXTEX, {2540, 2540});
  E.Add(EMR_SETVIEWPORTEXTEX, {96, Field(YUp ? -96 : 96)});
  E.Add(EMR_SETBKMODE, {TRANSPARENT});
  E.Add(EMR_SETTEXTALIGN, {TA_BASELINE});
  EmfFont(E, -529, u"DejaVu Sans");
  const DWORD N = static_cast<DWORD>(Text.size());
  // Bounds, graphics mode, scales; reference point, count, string offset, options, rectangle,
  // advances offset; the string and the advances.
  std::vector<DWORD> R{
      0, 0, 0, 0, GM_COMPATIBLE,           FloatField(1), FloatField(1), Field(X), Field(Y), N, 76, Options,
      0, 0, 0, 0, 76 + ((2 * N + 3) & ~3u)};
  PackUnits(R, Text, false);
  for (Integer A : Dx) R.push_back(Field(A));
  E.Add(EMR_EXTTEXTOUTW, R);
  return E.Bytes();
}

// Long lines whose advances come to fractions of a pixel (333 units, 12.59 pixels, a character
// across; 90 units, 3.4 pixels, a step down or up under ETO_PDY) show each glyph where its
// running position in the file rounds to: as the line drawn glyph by glyph, each at its own place.
// Glyphs of a right-to-left line, drawn from their cells' right edges, may round apart by a pixel;
// its cells (381 units, 14.4 pixels) hold the widest of its letters, which as the last letter of a
// record (each glyph drawn alone is) would otherwise take the width it draws.
TEST(MetafileText, EachGlyphStandsAtItsRunningPosition) {
  using namespace writer_files;
  REQUIRE_FONTS("DejaVu Sans");
  struct TCase {
    const char* Name;
    std::u16string Text;
    DWORD Options;
    Integer X, Y;  // logical, on whole pixels: the glyphs drawn one by one round as the line does
    Integer Down;  // each step's, under ETO_PDY
    bool YUp = false, Rtl = false;
    Integer Across = 333;
  };
  const std::u16string Latin = u"Tiles of many small pictures laid out in rows and columns";
  const std::u16string Hebrew =
      u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD \u05D5\u05EA\u05DE\u05D5\u05E0\u05D5\u05EA "
      u"\u05E7\u05D8\u05E0\u05D5\u05EA \u05D1\u05E9\u05D5\u05E8\u05D5\u05EA "
      u"\u05D5\u05D1\u05D8\u05D5\u05E8\u05D9\u05DD";
  const TCase Cases[] = {
      {"left to right", Latin, 0, 1270, 794, 0},
      {"right to left", Hebrew, ETO_RTLREADING, 1270, 794, 0, false, true, 381},
      {"stepping down", Latin.substr(0, 24), ETO_PDY, 1270, 635, 90},
      {"stepping up, the y axis up the page", Latin.substr(0, 24), ETO_PDY, 1270, -3810, 90, true},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::size_t N = Case.Text.size();
    std::vector<Integer> Dx;
    std::vector<TShownGlyph> Shown;
    for (std::size_t I = 0; I < N; ++I) {
      Dx.push_back(Case.Across);
      if (Case.Options & ETO_PDY) Dx.push_back(Case.Down);
      const std::size_t Char = Case.Rtl ? N - 1 - I : I;  // from left to right
      Shown.push_back({Case.Text[Char], Char});
    }
    const std::vector<Byte> Line = MillimetreLineEmf(Case.Text, Case.Options, Case.X, Case.Y, Dx, Case.YUp);
    const auto Ink = InkMap(Line, LongLineWidth, LongLineHeight);
    const auto ByHand = InkMap(GlyphByGlyph(Line, {Shown}), LongLineWidth, LongLineHeight);
    ASSERT_GT(Ink.size(), 10u);
    if (Case.Rtl)
      EXPECT_TRUE(InkWithinAPixel(Ink, ByHand));
    else
      EXPECT_EQ(Ink, ByHand);
  }
}

// Writes the costly files as inputs of the metafile fuzz harness (run with
// --gtest_also_run_disabled_tests); the clips smaller, as the harness plays each file several times.
TEST(MetafileText, DISABLED_WriteFuzzSeeds) {
  WriteMetafileSeed("costly_hugetext.wmf", HugeTextWmf());
  WriteMetafileSeed("costly_manyglyphs.emf", ManyGlyphsEmf(256, 8000, -1024, false));
  WriteMetafileSeed("costly_stackedglyphs.emf", ManyGlyphsEmf(256, 2000, -1024, true));
  WriteMetafileSeed("costly_growingclip.wmf", GrowingClipWmf(200));
  WriteMetafileSeed("costly_restoredclip.wmf", RestoredClipWmf(500));
  WriteMetafileSeed("costly_widepen.emf", WidePenDiagonal(100));
  WriteMetafileSeed("costly_newfaces.emf", NewFaceNamesEmf(64, 10));
  WriteMetafileSeed("costly_glyphnumbers.emf", GlyphNumbersEmf(256, 5000, 2));
  WriteMetafileSeed("costly_graphitefaces.emf", GraphiteFacesEmf(64));
  WriteMetafileSeed("costly_symbolcodes.emf", ScriptChangingPolyEmf(256, 4, 5000, TScriptMix::SymbolCodes));
  WriteMetafileSeed("text_small_bytes.emf", LineEmf(true, ETO_SMALL_CHARS | ETO_NO_RECT, u"Mosaic \u00E9"));
  WriteMetafileSeed("text_small_utf16.emf", LineEmf(true, ETO_CLIPPED, u"Tiles \u0150"));
  WriteMetafileSeed("text_steps_without_advances.emf", LineEmf(false, ETO_PDY, u"Tiles"));
  WriteMetafileSeed("text_small_steps.emf", LineEmf(true, ETO_PDY | ETO_NO_RECT, u"Tiles"));
  WriteMetafileSeed(
      "text_steps_up.emf",
      MillimetreLineEmf(u"Tiles", ETO_PDY, 1270, -3810, {333, 90, 333, 90, 333, 90, 333, 90, 333, 90}, true));
  WriteMetafileSeed("libreoffice-long-lines.emf", writer_files::Fixture("libreoffice-long-lines.emf"));
  WriteMetafileSeed("text_long_mixed_line.emf", LongMixedLineEmf(150'000));
}

}  // namespace
}  // namespace metafile_text
