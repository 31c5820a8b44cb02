// Text records that make the text layer work long: one record of millions of characters is heard
// throughout its shaping and drawing and stops soon after it is asked to, within a bounded memory;
// thousands of faces with costly hinting are charged what their glyphs' loads cost, so that the
// work budget, not the processor's speed, decides where such a file ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <thread>
#include <vector>

#include "CostlyMetafiles.h"
#include "GdiTestUtil.h"
#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/metafile/EnhMetaFile.h"
#include "platform/gdi/text/TextClusters.h"
#include "platform/gdi/text/TextScratch.h"
#include "platform/gdi/text/TextWork.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/MissingFonts.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace long_text_records {
namespace {

// About a second of drawing: the listener is heard every twentieth of one.
constexpr Int64 SecondOfWork = 20 * PaintListenWork;
constexpr Integer LongRecordChars = 4'000'000;
constexpr Integer LongRecordSide = 1000;

// What the text layer goes through in each phase, in nanoseconds of one core a character (a glyph,
// placed or drawn), measured on a busy machine with a record of four million Devanagari characters
// and rounded up: the time a stretch of that work takes here, counted in work.
constexpr std::array<double, TextPhaseCount> PhaseNanoseconds{
    5,    // read
    20,   // decoded
    40,   // cleared
    5,    // typed
    200,  // levelled
    100,  // faces found
    700,  // shaped
    50,   // placed
    40,   // drawn
};
// A stretch of text work between hearings takes at most a quarter of a second here, so that a
// machine three times slower still hears its load every second.
constexpr double MostNanosecondsUnheard = 250e6;

double NanosecondsBetween(const TTextWork& From, const TTextWork& To) {
  double Sum = 0;
  for (std::size_t P = 0; P < TextPhaseCount; ++P)
    Sum += static_cast<double>(To.Done[P] - From.Done[P]) * PhaseNanoseconds[P];
  return Sum;
}

// The work seen at each hearing of a playback, and a stop asked at the first past StopPast; and
// what the text layer had gone through at each, its start and end included.
struct THearings {
  Int64 StopPast = -1;
  std::vector<Int64> At;
  Int64 StoppedAt = -1;
  Int64 End = 0;  // all the work seen once the playback ended
  std::vector<TTextWork> TextWork;
  std::size_t StoppedAtHearing = 0;
  TPaintListener Listener{&THearings::Heard, this, PaintListenWork};

  static bool Heard(void* Data) {
    auto& H = *static_cast<THearings*>(Data);
    H.At.push_back(H.Listener.WorkSeen);
    H.TextWork.push_back(GTextWork);
    if (H.StoppedAt < 0 && H.StopPast >= 0 && H.Listener.WorkSeen > H.StopPast) {
      H.StoppedAt = H.Listener.WorkSeen;
      H.StoppedAtHearing = H.TextWork.size() - 1;
    }
    return H.StoppedAt < 0;
  }
  // The longest stretch of text work without a hearing, in nanoseconds here.
  double LongestTextStretch() const {
    double Longest = 0;
    for (std::size_t I = 1; I < TextWork.size(); ++I)
      Longest = std::max(Longest, NanosecondsBetween(TextWork[I - 1], TextWork[I]));
    return Longest;
  }
  // The longest stretch of work without a hearing, the start and the end included.
  Int64 LongestGap() const {
    Int64 Longest = 0, Last = 0;
    for (const Int64 W : At) Longest = std::max(Longest, W - Last), Last = W;
    return std::max(Longest, End - Last);
  }
};

class TLongTextRecords : public ::testing::Test {
 protected:
  // Drawn by its work alone: the time backstop lifted.
  void SetUp() override { PlaybackWorkLimits.TimeNs = PaintUnlimited; }
  void TearDown() override { PlaybackWorkLimits = TPlaybackWorkLimits{}; }
};

// Plays Metafile onto Canvas inside a budget of the test's own whose listener is H's.
BOOL PlayHeard(HENHMETAFILE Metafile, TTestCanvas& Canvas, THearings& H) {
  TPaintBudgetScope Outer(TPaintAllowance{});
  GPaintBudget->Listener = &H.Listener;
  const RECT Rect{0, 0, Canvas.Width, Canvas.Height};
  H.TextWork.push_back(GTextWork);
  const BOOL Whole = PlayEnhMetaFile(Canvas.DC, Metafile, &Rect);
  H.End = H.Listener.WorkSeen;
  H.TextWork.push_back(GTextWork);
  return Whole;
}

HENHMETAFILE Read(const std::vector<Byte>& Bytes) {
  return SetEnhMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data());
}

TEST_F(TLongTextRecords, AMillionsOfCharactersRecordIsHeardThroughoutAndStopsSoon) {
  REQUIRE_FONTS("Lohit Devanagari");
  HENHMETAFILE Metafile = Read(LongDevanagariRecordEmf(LongRecordChars, LongRecordSide));
  ASSERT_NE(Metafile, nullptr);
  TTestCanvas Canvas(LongRecordSide, LongRecordSide);
  THearings Whole;
  EXPECT_TRUE(PlayHeard(Metafile, Canvas, Whole));
  ASSERT_GT(Whole.End, 4 * SecondOfWork);
  EXPECT_LE(Whole.LongestGap(), SecondOfWork) << Whole.At.size() << " hearings in " << Whole.End;
  // Every phase of the line was gone through whole, and heard throughout: from reading the record
  // to the last glyph drawn, none works long unheard.
  const TTextWork Done = Whole.TextWork.back();
  for (const TTextPhase P : {TTextPhase::Read, TTextPhase::Decoded, TTextPhase::Cleared, TTextPhase::Typed,
                             TTextPhase::FacesFound, TTextPhase::Shaped})
    EXPECT_GE(Done[P] - Whole.TextWork.front()[P], LongRecordChars) << static_cast<int>(P);
  const Int64 Placed = Done[TTextPhase::Placed] - Whole.TextWork.front()[TTextPhase::Placed];
  EXPECT_GE(Placed, LongRecordChars / 2);
  EXPECT_EQ(Done[TTextPhase::Drawn] - Whole.TextWork.front()[TTextPhase::Drawn], Placed);
  EXPECT_LE(Whole.LongestTextStretch(), MostNanosecondsUnheard);
  // The start of the line was drawn.
  const std::string Drawn = Canvas.Picture();
  EXPECT_NE(Drawn.find('#'), std::string::npos);

  THearings Stopped;
  Stopped.StopPast = Whole.End * 2 / 5;
  EXPECT_FALSE(PlayHeard(Metafile, Canvas, Stopped));
  ASSERT_GE(Stopped.StoppedAt, 0);
  EXPECT_LE(Stopped.End - Stopped.StoppedAt, SecondOfWork);
  EXPECT_LE(NanosecondsBetween(Stopped.TextWork[Stopped.StoppedAtHearing], Stopped.TextWork.back()),
            MostNanosecondsUnheard);
  DeleteEnhMetaFile(Metafile);
}

// A base and half a million marks, an invisible character after each (a word joiner, a zero width
// space, a grapheme joiner, a zero width no-break space), which the shaper skips to attach every
// mark to the one base: the record is shaped in calls of a base's 30 marks at most and is over,
// drawn whole or ended by its work, heard throughout. (Cut only where the marks stood side by
// side, it took ten seconds of one core for a million characters, heard by work that never ended
// it.)
TEST_F(TLongTextRecords, MarksWithAnInvisibleCharacterAfterEachAreShapedInBoundedCalls) {
  REQUIRE_FONTS("DejaVu Sans");
  constexpr std::size_t Marks = 500'000;
  for (const char16_t Invisible : {u'\u2060', u'\u200B', u'\u034F', u'\uFEFF'}) {
    SCOPED_TRACE(static_cast<int>(Invisible));
    TEmf E;
    E.Picture(LongRecordSide);
    TFaceLine Line;
    Line.Face = u"DejaVu Sans";
    Line.Text.reserve(1 + 2 * Marks);
    Line.Text = u"\u05D0";
    for (std::size_t I = 0; I < Marks; ++I) Line.Text += {u'\u05B8', Invisible};
    AddFaceLine(E, Line, LongRecordSide / 2);
    HENHMETAFILE Metafile = Read(E.Bytes());
    ASSERT_NE(Metafile, nullptr);
    TTestCanvas Canvas(LongRecordSide, LongRecordSide);
    THearings H;
    const std::clock_t Started = std::clock();
    const bool Whole = PlayHeard(Metafile, Canvas, H);
    // A far bound only a hang crosses; the verdicts are counted in work.
    EXPECT_LT(static_cast<double>(std::clock() - Started) / CLOCKS_PER_SEC, 60.0);
    const Int64 Shaped = H.TextWork.back()[TTextPhase::Shaped] - H.TextWork.front()[TTextPhase::Shaped];
    const Int64 Calls = H.TextWork.back().ShapingCalls - H.TextWork.front().ShapingCalls;
    // Every mark stands on the one base: no call held more than 30 of those it shaped.
    EXPECT_GE(Calls * static_cast<Int64>(MostExtendersInARow), Shaped / 2);
    if (Whole) {
      EXPECT_GE(Shaped, static_cast<Int64>(2 * Marks));
    }
    EXPECT_LE(H.LongestGap(), SecondOfWork) << H.At.size() << " hearings in " << H.End;
    EXPECT_LE(H.LongestTextStretch(), MostNanosecondsUnheard);
    EXPECT_NE(Canvas.Picture().find('#'), std::string::npos);
    DeleteEnhMetaFile(Metafile);
  }
}

// What the record builds beside its picture (the line's characters, its order, its shaped glyphs)
// stays within 400 MB, however long the line.
TEST_F(TLongTextRecords, AMillionsOfCharactersRecordStaysWithinItsMemory) {
  REQUIRE_FONTS("Lohit Devanagari");
  HENHMETAFILE Metafile = Read(LongDevanagariRecordEmf(LongRecordChars, LongRecordSide));
  ASSERT_NE(Metafile, nullptr);
  TTestCanvas Canvas(LongRecordSide, LongRecordSide);
  const TChildPeak Child = RunInChildMeasuringPeak([&] {
    const RECT Rect{0, 0, LongRecordSide, LongRecordSide};
    return PlayEnhMetaFile(Canvas.DC, Metafile, &Rect) ? 1 : 0;
  });
  DeleteEnhMetaFile(Metafile);
  ASSERT_TRUE(Child.Finished);
  EXPECT_EQ(Child.Result, 1);
  const int64_t PictureKB = int64_t{4} * LongRecordSide * LongRecordSide / 1024;
  EXPECT_LE(Child.PeakGrowthKB, PictureKB + 400 * 1024);
}

// The lists the text calls keep on their thread give back what a long line grew them to once it is
// drawn: a thread that drew one keeps under a byte a character of it (without, about a hundred),
// while an ordinary line's lists keep their room for the next line. On a thread of its own, whose
// lists start empty.
TEST_F(TLongTextRecords, ALongLinesListsGiveTheirMemoryBackOnceItIsDrawn) {
  REQUIRE_FONTS("Lohit Devanagari");
  constexpr Integer LongChars = 200'000, OrdinaryChars = 100, Side = 256;
  HENHMETAFILE Long = Read(LongDevanagariRecordEmf(LongChars, Side));
  HENHMETAFILE Ordinary = Read(LongDevanagariRecordEmf(OrdinaryChars, Side));
  ASSERT_NE(Long, nullptr);
  ASSERT_NE(Ordinary, nullptr);
  std::size_t AfterOrdinary = 0, AfterSecondOrdinary = 0, AfterLong = 0;
  std::thread([&] {
    TTestCanvas Canvas(Side, Side);
    const RECT Rect{0, 0, Side, Side};
    PlayEnhMetaFile(Canvas.DC, Ordinary, &Rect);
    AfterOrdinary = TextScratchBytes();
    PlayEnhMetaFile(Canvas.DC, Ordinary, &Rect);
    AfterSecondOrdinary = TextScratchBytes();
    EXPECT_TRUE(PlayEnhMetaFile(Canvas.DC, Long, &Rect));
    AfterLong = TextScratchBytes();
  }).join();
  DeleteEnhMetaFile(Long);
  DeleteEnhMetaFile(Ordinary);
  // At least the ordinary line's characters, decoded, are kept.
  EXPECT_GE(AfterOrdinary, OrdinaryChars * sizeof(char32_t));
  EXPECT_EQ(AfterSecondOrdinary, AfterOrdinary);
  EXPECT_LT(AfterLong, static_cast<std::size_t>(LongChars)) << AfterOrdinary;
}

// The work a playback of Bytes onto a Side x Side canvas charged.
Int64 WorkOf(const std::vector<Byte>& Bytes, Integer Side) {
  HENHMETAFILE Metafile = Read(Bytes);
  TTestCanvas Canvas(Side, Side);
  TPaintBudgetScope Outer(TPaintAllowance{});
  const RECT Rect{0, 0, Side, Side};
  PlayEnhMetaFile(Canvas.DC, Metafile, &Rect);
  DeleteEnhMetaFile(Metafile);
  return Outer.Used();
}

// Lohit Devanagari's glyph programs call its font program's functions, which call each other and
// loop: a load of its glyphs takes several times what one of DejaVu Sans's takes, and is charged
// so.
TEST_F(TLongTextRecords, AGlyphsLoadIsChargedByItsFacesHinting) {
  REQUIRE_FONTS("Lohit Devanagari", "DejaVu Sans");
  const Int64 Lohit = WorkOf(GlyphNumberFacesEmf(u"Lohit Devanagari", 8, 400), 256);
  const Int64 DejaVu = WorkOf(GlyphNumberFacesEmf(u"DejaVu Sans", 8, 400), 256);
  EXPECT_GE(Lohit, 2 * DejaVu) << Lohit << " " << DejaVu;
}

// Thousands of Lohit faces, each drawing hundreds of glyph numbers, ask for more work than the
// file's allowance: the allowance ends them at the same record with the time backstop lifted or
// three times nearer, so the picture is the same on a machine of any speed.
TEST_F(TLongTextRecords, ThousandsOfCostlyFacesEndAtTheirWorkWhateverTheBackstop) {
  REQUIRE_FONTS("Lohit Devanagari");
  HENHMETAFILE Metafile = Read(LohitGlyphNumberFacesEmf());
  ASSERT_NE(Metafile, nullptr);
  const auto Picture = [&] {
    TTestCanvas Canvas(256, 256);
    const RECT Rect{0, 0, 256, 256};
    EXPECT_FALSE(PlayEnhMetaFile(Canvas.DC, Metafile, &Rect));
    return Canvas.Picture();
  };
  const std::string Lifted = Picture();
  PlaybackWorkLimits.TimeNs = TPlaybackWorkLimits{}.TimeNs / 3;
  EXPECT_EQ(Picture(), Lifted);
  DeleteEnhMetaFile(Metafile);
}

}  // namespace
}  // namespace long_text_records
