// Metafile playback within its work budget: files that ask for far more drawing than their
// picture needs end early, what they drew stays, and a legitimate drawing plays whole.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "BlitMetafiles.h"
#include "CostlyMetafiles.h"
#include "GdiTestUtil.h"
#include "GradientMetafiles.h"
#include "TextMetafiles.h"
#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/dc/Painting.h"
#include "platform/gdi/metafile/EnhMetaFile.h"
#include "platform/system/LastError.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/SkipReasons.h"
#include "tests/support/ThreadSeconds.h"
#include "tests/support/UnderSanitizer.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace playback_budget {
namespace {

constexpr Integer Side = 64;
constexpr COLORREF Black = 0, Red = 0x0000FF;

// Playback limits pinned for the test, the defaults back after it.
class TPinnedLimits : public ::testing::Test {
 protected:
  void Pin(Int64 Work) { PlaybackWorkLimits.Work = Work; }
  void TearDown() override { PlaybackWorkLimits = TPlaybackWorkLimits{}; }
};

HENHMETAFILE Read(const std::vector<Byte>& Bytes) {
  if (HENHMETAFILE M = SetEnhMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data())) return M;
  return SetWinMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data(), nullptr, nullptr);
}

bool Draws(DWORD Type) {
  return Type == EMR_RECTANGLE || Type == EMR_POLYGON || Type == EMR_POLYGON16 || Type == EMR_EXTFLOODFILL;
}

struct TPlayed {
  Integer Drawing = 0;  // drawing records played
  bool Whole = false;   // what the enumeration returned
  Int64 Work = 0;       // what the playback charged
};

Integer PlayAndCount(HDC DC, HANDLETABLE* Table, const ENHMETARECORD* Record, Integer Objects, LPARAM Data) {
  if (Draws(Record->iType)) ++reinterpret_cast<TPlayed*>(Data)->Drawing;
  return PlayEnhMetaFileRecord(DC, Table, Record, static_cast<UINT>(Objects));
}

// Plays M onto the canvas scaled to its size, record by record, inside a budget of the test's
// own that learns what the playback spent.
TPlayed Play(HENHMETAFILE M, TTestCanvas& C) {
  TPlayed P;
  TPaintBudgetScope Outer(Int64{1} << 60);
  const RECT Dest{0, 0, C.Width, C.Height};
  P.Whole = EnumEnhMetaFile(C.DC, M, PlayAndCount, reinterpret_cast<LPARAM>(&P), &Dest);
  P.Work = Outer.Used();
  return P;
}

struct TCostlyCase {
  const char* Name;
  std::function<std::vector<Byte>()> Make;
  // What the first drawing record leaves in the middle of the picture; CLR_INVALID where the
  // budget ends it before it gets there (a polygon's first rows take it all).
  COLORREF Middle;
};

const TCostlyCase CostlyCases[] = {
    {"EMF of many rectangles over the whole picture", [] { return ManyWholeRectangles(); }, Black},
    {"WMF of one polygon of 65535 points", [] { return OneHugePolygon(); }, CLR_INVALID},
    {"WMF of many flood fills of the whole picture", [] { return ManyWholeFloodFills(); }, Red},
    {"WMF of several polygons of 65535 points", [] { return SeveralHugePolygons(); }, CLR_INVALID},
};

TEST_F(TPinnedLimits, CostlyFilesEndPastTheBudgetKeepingWhatTheyDrew) {
  // Work enough to paint each pixel of the picture 16 times.
  const Int64 Budget = 16 * Side * Side;
  Pin(Budget);
  for (const TCostlyCase& Case : CostlyCases) {
    SCOPED_TRACE(Case.Name);
    HENHMETAFILE M = Read(Case.Make());
    ASSERT_NE(M, nullptr);
    TTestCanvas C(Side, Side);
    const TPlayed P = Play(M, C);
    EXPECT_FALSE(P.Whole);
    // A record that paints or visits the whole picture costs at least its pixels.
    EXPECT_GE(P.Drawing, 1);
    EXPECT_LE(P.Drawing, Budget / (Side * Side) + 1);
    // The work stops within a row of the budget: the polygon's 65534 edges are set up and sorted,
    // and its first row joins them all.
    EXPECT_LE(P.Work, Budget + 128 * 65536);
    if (Case.Middle != CLR_INVALID) {
      EXPECT_EQ(C.At(Side / 2, Side / 2), Case.Middle) << C.Picture();
    }
    // PlayEnhMetaFile ends the same way.
    TTestCanvas Again(Side, Side);
    const RECT Dest{0, 0, Side, Side};
    EXPECT_FALSE(PlayEnhMetaFile(Again.DC, M, &Dest));
    DeleteEnhMetaFile(M);
  }
}

// The same picture painted a few times over, outlined and filled, plays whole.
std::vector<Byte> BusyButFair() {
  TEmf E;
  E.Picture(Side);
  for (Integer I = 0; I < 4; ++I) {
    E.Add(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | (I % 2 ? 0u : 4u)});  // white or black brush
    E.Add(EMR_RECTANGLE, {0, 0, Field(Side), Field(Side)});
  }
  E.Add(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | 4});
  E.Add(EMR_EXTFLOODFILL, {Field(Side / 2), Field(Side / 2), Red, 0});
  for (Integer X = 0; X < Side; X += 4)
    E.Add(EMR_MOVETOEX, {Field(X), 0}).Add(EMR_LINETO, {Field(Side - 1 - X), Field(Side - 1)});
  return E.Bytes();
}

TEST_F(TPinnedLimits, ADrawingThatPaintsItsPictureAFewTimesPlaysWhole) {
  HENHMETAFILE M = Read(BusyButFair());
  ASSERT_NE(M, nullptr);
  Pin(16 * Side * Side);
  TTestCanvas Pinned(Side, Side);
  const TPlayed P = Play(M, Pinned);
  EXPECT_TRUE(P.Whole) << P.Work;
  EXPECT_EQ(P.Drawing, 5);
  // The defaults leave it whole too, on a picture of its size or a much smaller one.
  TearDown();
  for (const Integer Target : {Side, 8}) {
    TTestCanvas C(Target, Target);
    const RECT Dest{0, 0, Target, Target};
    EXPECT_TRUE(PlayEnhMetaFile(C.DC, M, &Dest)) << Target;
  }
  DeleteEnhMetaFile(M);
}

TEST_F(TPinnedLimits, DrawingOutsideAPlaybackIsNeitherCountedNorStopped) {
  Pin(0);
  TTestCanvas C(Side, Side);
  const POINT Zigzag[] = {{0, 0}, {8, 63}, {16, 0}, {24, 63}, {32, 0}, {40, 63}, {48, 0}};
  ASSERT_EQ(GPaintBudget, nullptr);
  SelectObject(C.DC, GetStockObject(BLACK_BRUSH));
  EXPECT_TRUE(Polygon(C.DC, Zigzag, 7));
  EXPECT_EQ(C.At(8, 60), Black) << C.Picture();
  // A playback's own budget is gone once it ends.
  HENHMETAFILE M = Read(ManyWholeRectangles(3));
  PlayEnhMetaFile(C.DC, M, nullptr);
  EXPECT_EQ(GPaintBudget, nullptr);
  DeleteEnhMetaFile(M);
}

// The sanitizers make every loop several times slower: a file that ends at the work budget is
// left out there.
constexpr bool Sanitized = UnderAddressSanitizer;

enum TOutcome { Unread = 1, Whole = 2, CutShort = 3, WorkPastBound = 4, Unpainted = 5 };

// Reads the bytes and plays them onto a Side x Side picture inside a budget of the test's own
// that learns what the playback charged; Inked, where given, is a pixel the drawing paints black.
Integer ReadAndPlay(const std::vector<Byte>& Bytes, Integer Side, TPoint Inked) {
  // An old-style file has the picture's size, as a placeable file's header gives it.
  const METAFILEPICT Pict{MM_ANISOTROPIC, Side * 2540 / 96, Side * 2540 / 96, nullptr};
  HENHMETAFILE M = SetEnhMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data());
  if (!M) M = SetWinMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data(), nullptr, &Pict);
  if (!M) return Unread;
  TTestCanvas C(Side, Side);
  const RECT Dest{0, 0, Side, Side};
  // The allowance grows with the file played.
  const Int64 Allowance = PlaybackFileAllowance(GetEnhMetaFileBits(M, 0, nullptr)).Work;
  TPaintBudgetScope Outer(Int64{1} << 60);
  const bool Played = PlayEnhMetaFile(C.DC, M, &Dest);
  DeleteEnhMetaFile(M);
  // One record's rows or points past the allowance at most.
  if (Outer.Used() > Allowance + (Int64{1} << 26)) return WorkPastBound;
  if (Inked.X >= 0 && C.At(Inked.X, Inked.Y) != Black) return Unpainted;
  return Played ? Whole : CutShort;
}

struct TCostlyGeometry {
  const char* Name;
  std::function<std::vector<Byte>()> Make;
  std::size_t MaxBytes;  // the file is this small
  Integer Side;          // played onto a picture of this size
  Integer Outcome;
  TPoint Inked{-1, -1};  // a pixel the drawing paints black
};

// Geometry far larger than the picture is cut to it before it is traced or flattened, and the
// work of every point, outline pixel and shaded pixel is charged: each file plays in a child
// process within the library's memory bound (16 x the picture's bytes and 64 MiB). The outcome is
// the work budget's; the child's limits of processor time and wall time are far bounds that only
// a hang crosses (the costliest file took 1.8 s of processor time and 7.4 s of wall time on one
// core shared with three busy processes).
TEST(MetafileBudget, CostlyGeometryStaysWithinItsMemoryAndWork) {
  const TCostlyGeometry Cases[] = {
      // The chords and pies cover the upper left half of the picture.
      {"WMF chord of a 65,000 unit box in a window of 16",
       [] { return HugeClosedArcWmf(false); },
       96,
       256,
       Whole,
       {40, 40}},
      {"WMF pie of a 65,000 unit box in a window of 16",
       [] { return HugeClosedArcWmf(true); },
       96,
       256,
       Whole,
       {40, 40}},
      {"WMF pie of a 65,000 unit box in a window of 16, a larger picture",
       [] { return HugeClosedArcWmf(true); },
       96,
       1024,
       Whole,
       {100, 100}},
      {"EMF of 1000 pies of a 65,000 pixel box",
       [] { return ManyHugePiesEmf(); },
       40200,
       256,
       Whole,
       {128, 20}},
      {"EMF of 3000 beziers swinging far off the picture", [] { return HugeBeziersEmf(); }, 36500, 256,
       Whole},
      {"EMF of 8000 gradient triangles over the picture", [] { return ManyGradientTrianglesEmf(8000); },
       96500, 1024, CutShort},
  };
  for (const TCostlyGeometry& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    if (Sanitized && Case.Outcome == CutShort) continue;
    const std::vector<Byte> Bytes = Case.Make();
    EXPECT_LE(Bytes.size(), Case.MaxBytes);
    const TChildPeak Peak = RunInChildMeasuringPeak(
        [&] {
          if (!LowerLimit(RLIMIT_CPU, 30, 30)) return 0;
          // Gigabytes, once: the address space ends 1 GB on (the sanitizers' shadow takes it all).
          if (!Sanitized && !CapAddressSpace(1 << 20)) return 0;
          return ReadAndPlay(Bytes, Case.Side, Case.Inked);
        },
        Sanitized ? 300 : 120);
    EXPECT_TRUE(Peak.Finished);
    if (!Peak.Finished) continue;
    EXPECT_EQ(Peak.Result, Case.Outcome);
    EXPECT_LE(Peak.PeakGrowthKB, (16 * 4 * Int64{Case.Side} * Case.Side + (Int64{64} << 20)) >> 10);
  }
}

// The conversion of an old-style file draws each record on its recording DC, charged as a
// playback is: past the allowance of work or time the file is refused as one past the size cap,
// and says so.
TEST_F(TPinnedLimits, AConversionsDrawingIsChargedAndRefusedPastTheAllowance) {
  const std::vector<Byte> Wmf = ClipHolesMovedWmf(200, 20);
  Pin(1000);
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(SetWinMetaFileBits(static_cast<UINT>(Wmf.size()), Wmf.data(), nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  // So it is past its processor time, with work to spare.
  TearDown();
  PlaybackWorkLimits.TimeNs = 0;
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(SetWinMetaFileBits(static_cast<UINT>(Wmf.size()), Wmf.data(), nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  // Within the default allowances it converts; a damaged file is told apart.
  TearDown();
  HENHMETAFILE M = SetWinMetaFileBits(static_cast<UINT>(Wmf.size()), Wmf.data(), nullptr, nullptr);
  EXPECT_NE(M, nullptr);
  DeleteEnhMetaFile(M);
  EXPECT_EQ(SetWinMetaFileBits(static_cast<UINT>(Wmf.size() - 7), Wmf.data(), nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
}

// Pies of a box 65,000 pixels wide were traced and sorted on the recording DC as the file was
// converted, a good part of a second each. The conversion records them without drawing: a
// thousand are charged no more than a few records' work (drawn, each would cost its pixels), and
// take a few megabytes. The child's address space ends 512 MB past its start, so that a
// conversion that draws them fails instead of taking the machine's memory; its 10 s of processor
// time are a far bound that only a hang crosses (it took 8 ms).
TEST(MetafileBudget, HugePiesConvertWithoutBeingDrawn) {
  if (Sanitized)
    SKIP_FOR(TSkipReason::Sanitizer) << "the sanitizer's shadow memory takes the whole address space";
  constexpr Integer Pies = 1000;
  const std::vector<Byte> Wmf = HugePiesWmf(Pies);
  ASSERT_LE(Wmf.size(), 24000u);
  enum { Converted = 1, Refused, OutOfMemory, Drawn, Uncapped };
  const TChildPeak Peak = RunInChildMeasuringPeak(
      [&] {
        if (!CapAddressSpace(512 << 10) || !LowerLimit(RLIMIT_CPU, 10, 10)) return Uncapped;
        try {
          TPaintBudgetScope Outer(Int64{1} << 60);
          HENHMETAFILE M = SetWinMetaFileBits(static_cast<UINT>(Wmf.size()), Wmf.data(), nullptr, nullptr);
          if (!M) return Refused;
          DeleteEnhMetaFile(M);
          return Outer.Used() <= Pies * 4 * PlayRecordCost ? Converted : Drawn;
        } catch (const std::bad_alloc&) {
          return OutOfMemory;
        }
      },
      60);
  ASSERT_TRUE(Peak.Finished) << "past its processor time";
  EXPECT_EQ(Peak.Result, Converted) << "2: refused; 3: out of memory; 4: charged as drawn";
  EXPECT_LT(Peak.PeakGrowthKB, 16 << 10);
}

// A budget inside another has no more than the outer one has left, and what it spends is what
// the outer one is charged: a load's drawings share one allowance.
TEST(PaintBudgetNesting, AnInnerBudgetHasWhatTheOuterHasLeft) {
  TPaintBudgetScope Outer(1000);
  ChargePaint(600);
  {
    TPaintBudgetScope Inner(1000);
    ChargePaint(399);
    EXPECT_FALSE(Inner.Exhausted());
    ChargePaint(101);
    EXPECT_TRUE(Inner.Exhausted());
    EXPECT_EQ(Inner.Used(), 500);
  }
  EXPECT_EQ(Outer.Used(), 1100);
  EXPECT_TRUE(Outer.Exhausted());
}

// Spins until Stop says the budget ends it, or for 2 seconds of processor time; the seconds since
// Start.
double SpinUntil(double Start, const std::function<bool()>& Stop) {
  volatile UInt64 Sink = 0;
  for (;;) {
    if (Stop()) return ThreadSeconds() - Start;
    const double Spent = ThreadSeconds() - Start;
    if (Spent > 2) return Spent;
    for (Integer I = 0; I < 256; ++I) Sink = Sink * 31 + static_cast<UInt64>(I);
  }
}

// The pixels a playback left and whether it played whole, as one number.
int PlayedState(const std::vector<Byte>& Bytes, Integer Side) {
  HENHMETAFILE M = Read(Bytes);
  if (!M) return 0;
  TTestCanvas C(Side, Side, 24);
  const RECT Dest{0, 0, Side, Side};
  const bool Whole = PlayEnhMetaFile(C.DC, M, &Dest);
  DeleteEnhMetaFile(M);
  UInt64 Hash = 1469598103934665603ull;
  const TSurface& S = C.Bitmap->Surface;
  for (Integer Y = 0; Y < Side; ++Y)
    for (Integer X = 0; X < Side; ++X) Hash = (Hash ^ GetRawPixel(S, X, Y)) * 1099511628211ull;
  return static_cast<int>((Hash & 0x3FFFFFFF) << 1 | (Whole ? 1 : 0));
}

// Transfers and pattern brushes a small file makes costly: hundreds of bitmaps blended,
// colour-keyed or smoothed over the whole picture, run-length coded bitmaps of 16 Mpixels, a 1-bit
// pattern brush of 64 Mpixels (once 4 bytes a pixel where it was made and 13 more in every call
// that painted with it), one of 16 Mpixels painting tiny rectangles. With the time backstop out
// of the way, each ends at the work budget (a sixteenth of the default here) within 400 MB, with
// the same pixels and the same flag as with the backstop in place: the work decided, not the
// machine. The child's 10 s of processor time and 60 s of wall time, and the backstop's 24 s, are
// far bounds that only a hang crosses (the costliest took 0.7 s of processor time and 2.8 s of
// wall time on one core shared with three busy processes).
TEST_F(TPinnedLimits, CostlyTransfersAndPatternsEndAtTheWorkBudget) {
  struct TCase {
    const char* Name;
    std::vector<Byte> File;
    Integer Side;
  };
  const TCase Cases[] = {
      {"600 alpha blends", ManyWholeBlits(EMR_ALPHABLEND, 255 << 16 | 1u << 24, 600, 1024), 1024},
      {"600 transparent blits", ManyWholeBlits(EMR_TRANSPARENTBLT, 0x808080, 600, 1024), 1024},
      {"100 halftone stretches", ManyModeStretches(HALFTONE, 3, 3, 100, 1024), 1024},
      {"RLE bitmaps of 4096 x 4096", ManyRleStretches(4096, 4096, 20, 1024), 1024},
      {"a pattern of 8192 x 8192 and a 2 x 2 rectangle", RectanglesOfAPattern(8192, 8192, 1, 2, 256), 256},
      {"a pattern of 4096 x 4096 and 100 2 x 2 rectangles", RectanglesOfAPattern(4096, 4096, 100, 2, 4096),
       4096},
  };
  const Int64 Work = TPlaybackWorkLimits{}.Work / 16;
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    if (Sanitized && Case.Side > 256) continue;
    Pin(Work);
    const int Backstopped = PlayedState(Case.File, Case.Side);
    const TChildPeak Peak = RunInChildMeasuringPeak(
        [&] {
          if (!LowerLimit(RLIMIT_CPU, 10, 10)) return 0;
          if (!Sanitized && !CapAddressSpace(400 << 10)) return 0;
          PlaybackWorkLimits.TimeNs = PaintUnlimited;
          return PlayedState(Case.File, Case.Side);
        },
        Sanitized ? 300 : 60);
    ASSERT_TRUE(Peak.Finished) << "past 10 s of processor time (a far bound) or 400 MB";
    EXPECT_NE(Peak.Result, 0);
    EXPECT_EQ(Peak.Result, Backstopped);
  }
}

// PolyTextOut records whose strings all name one text of 100,000 units: 10,000 strings of 40 bytes
// each ask for a billion characters from 500 KB, each decoded, laid out and looked up however far
// off the picture it runs. Each string is charged by its characters, so the work budget (a
// sixteenth of the default here) ends every form, with the same pixels and flag with the time
// backstop out of the way, in place, and a third of it. The child's 10 s of processor time and
// 60 s of wall time, and a third of the backstop (8 s), are far bounds that only a hang crosses
// (the costliest form took 0.3 s of processor time and 1.9 s of wall time on one core shared
// with three busy processes).
TEST_F(TPinnedLimits, StringsSharingOneTextEndAtTheWorkBudget) {
  using text_metafiles::TSharedText;
  const struct {
    const char* Name;
    TSharedText Form;
  } Cases[] = {{"ANSI", TSharedText::Ansi},
               {"Shift-JIS", TSharedText::ShiftJis},
               {"symbol", TSharedText::Symbol},
               {"UTF-16", TSharedText::Wide}};
  constexpr Integer Side = 256;
  // The sanitizers make each character several times slower: a smaller budget shows the same.
  const Int64 Work = TPlaybackWorkLimits{}.Work / (Sanitized ? 128 : 16);
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::vector<Byte> File = text_metafiles::SharedTextPolyEmf(Side, 10000, 100000, Case.Form);
    ASSERT_LE(File.size(), 620000u);
    Pin(Work);
    const TChildPeak Peak = RunInChildMeasuringPeak(
        [&] {
          if (!LowerLimit(RLIMIT_CPU, 10, 10)) return 0;
          PlaybackWorkLimits.TimeNs = PaintUnlimited;
          return PlayedState(File, Side);
        },
        Sanitized ? 300 : 60);
    ASSERT_TRUE(Peak.Finished) << "past 10 s of processor time (a far bound)";
    EXPECT_NE(Peak.Result, 0);
    EXPECT_EQ(Peak.Result & 1, 0) << "ends at the budget";
    EXPECT_EQ(PlayedState(File, Side), Peak.Result);
    PlaybackWorkLimits.TimeNs /= 3;
    EXPECT_EQ(PlayedState(File, Side), Peak.Result);
  }
}

// A clip of thousands of one-row bands, moved record after record, is cut to the picture again
// for every rectangle drawn after a move; each band crossed is charged, so the work budget (a
// quarter of the default here, a quarter of which cutting the holes takes) ends the file, with
// the same pixels and flag with the time backstop out of the way, in place, and a third of it.
// The child's 10 s of processor time and 60 s of wall time are far bounds that only a hang
// crosses (the file takes about a second of processor time).
TEST_F(TPinnedLimits, AClipOfManyBandsMovedAndDrawnEndsAtTheWorkBudget) {
  if (Sanitized) SKIP_FOR(TSkipReason::Sanitizer) << "the sanitizers make each band several times slower";
  constexpr Integer Holes = 4000;
  const std::vector<Byte> File = ThinBandsClipMovedWmf(Holes, 5000);
  const Integer Side = Holes + 200;
  Pin(TPlaybackWorkLimits{}.Work / 4);
  const TChildPeak Peak = RunInChildMeasuringPeak(
      [&] {
        if (!LowerLimit(RLIMIT_CPU, 10, 10)) return 0;
        PlaybackWorkLimits.TimeNs = PaintUnlimited;
        return PlayedState(File, Side);
      },
      60);
  ASSERT_TRUE(Peak.Finished) << "past 10 s of processor time (a far bound)";
  EXPECT_NE(Peak.Result, 0);
  EXPECT_EQ(Peak.Result & 1, 0) << "ends at the budget";
  EXPECT_EQ(PlayedState(File, Side), Peak.Result);
  PlaybackWorkLimits.TimeNs /= 3;
  EXPECT_EQ(PlayedState(File, Side), Peak.Result);
}

// The processor-time backstop ends a loop that charges work, one that only asks whether the
// budget is spent, and a player that looks between records, once the playback has used its time
// and not before: 50 ms here. Both are the thread's own processor time, which other processes
// do not move; the clock is looked at within a millisecond of it passing, so going on past it
// is bounded by 250 ms, a far bound that only a loop that stopped looking crosses (it went on
// 0.3 ms at most on one core shared with three busy processes).
TEST(PaintBudgetTime, LoopsEndOnceTheProcessorTimeIsUsed) {
  constexpr Int64 Allowance = 50 * 1000 * 1000;
  constexpr double Seconds = 0.05;
  struct TCase {
    const char* Name;
    std::function<bool(TPaintBudgetScope&)> Stop;
  };
  const TCase Cases[] = {
      {"charging", [](TPaintBudgetScope& B) { return ChargePaint(1), B.Spent(); }},
      {"asking", [](TPaintBudgetScope&) { return PaintBudgetSpent(); }},
      {"between records", [](TPaintBudgetScope& B) { return B.Exhausted(); }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const double Start = ThreadSeconds();
    TPaintBudgetScope Budget(TPaintAllowance{PaintUnlimited, PaintUnlimited, Allowance});
    const double Spun = SpinUntil(Start, [&] { return Case.Stop(Budget); });
    EXPECT_TRUE(Budget.OutOfTime());
    EXPECT_GE(Spun, Seconds);
    EXPECT_LT(Spun, Seconds + 0.25);  // far bound
  }
}

// The time is the load's: a playback inside it ends at the load's deadline, and the load is out of
// time when it ends; a drawing given a share of the time ends at its share and leaves the load
// the rest. Going on past the share is bounded by 60 ms, a far bound as above (0.7 ms at most).
TEST(PaintBudgetTime, APlaybackInsideALoadSharesItsTime) {
  TPaintBudgetScope Load(TPaintAllowance{PaintUnlimited, PaintUnlimited, 100 * 1000 * 1000});
  {
    const double Start = ThreadSeconds();
    TPaintBudgetScope Share(TPaintAllowance{PaintUnlimited, PaintUnlimited, 30 * 1000 * 1000});
    const double Spun = SpinUntil(Start, [&] { return Share.Exhausted(); });
    EXPECT_GE(Spun, 0.03);
    EXPECT_LT(Spun, 0.09);  // far bound
  }
  EXPECT_FALSE(Load.Exhausted());
  {
    TPaintBudgetScope Playback(PaintUnlimited);
    SpinUntil(ThreadSeconds(), [&] { return Playback.Exhausted(); });
    EXPECT_TRUE(Playback.OutOfTime());
  }
  EXPECT_TRUE(Load.OutOfTime());
  EXPECT_EQ(PaintBudgetLeft().TimeNs, 0);
}

// Writes the costly files as inputs of the metafile fuzz harness, which reads up to 1 MB (run
// with --gtest_also_run_disabled_tests).
TEST(MetafileBudget, DISABLED_WriteFuzzSeeds) {
  WriteMetafileSeed("costly_rectangles.emf", ManyWholeRectangles());
  WriteMetafileSeed("costly_polygon.wmf", OneHugePolygon());
  WriteMetafileSeed("costly_floodfills.wmf", ManyWholeFloodFills());
  WriteMetafileSeed("costly_polygons.wmf", SeveralHugePolygons(3));
  WriteMetafileSeed("costly_clip_saves.emf", ClipGridThen(TClipWork::SaveAndMove, 1024));
  WriteMetafileSeed("costly_clip_offsets.emf", ClipGridThen(TClipWork::Offset, 20000));
  WriteMetafileSeed("costly_clip_excludes.emf", ClipGridThen(TClipWork::Exclude, 2000));
  WriteMetafileSeed("costly_clip_stripes.emf", StripedUnionClip());
  WriteMetafileSeed("costly_chord.wmf", Placeable(HugeClosedArcWmf(false), 256));
  WriteMetafileSeed("costly_pies.emf", ManyHugePiesEmf(300));
  WriteMetafileSeed("costly_beziers.emf", HugeBeziersEmf());
  WriteMetafileSeed("costly_triangles.emf", ManyGradientTrianglesEmf());
  WriteMetafileSeed("costly_pie.wmf", HugePiesWmf(1));
  WriteMetafileSeed("gradient_ellipses.emf", GradientMetafile(TGradientShape::Ellipses, 800, 600, 256));
  WriteMetafileSeed("costly_alphablends.emf",
                    ManyWholeBlits(EMR_ALPHABLEND, 255 << 16 | 1u << 24, 300, 1024));
  WriteMetafileSeed("costly_transparentblits.emf", ManyWholeBlits(EMR_TRANSPARENTBLT, 0x808080, 300, 1024));
  WriteMetafileSeed("costly_halftone.emf", ManyModeStretches(HALFTONE, 3, 3, 100, 1024));
  WriteMetafileSeed("costly_rle.emf", ManyRleStretches(4096, 4096, 1, 1024));
  WriteMetafileSeed("costly_pattern.emf", RectanglesOfAPattern(2048, 2048, 100, 2, 256));
  WriteMetafileSeed("costly_shared_text.emf",
                    text_metafiles::SharedTextPolyEmf(256, 300, 4000, text_metafiles::TSharedText::ShiftJis));
  WriteMetafileSeed("costly_shared_text_wide.emf",
                    text_metafiles::SharedTextPolyEmf(256, 300, 4000, text_metafiles::TSharedText::Wide));
}

}  // namespace
}  // namespace playback_budget
