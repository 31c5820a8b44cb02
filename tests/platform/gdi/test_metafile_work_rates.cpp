// The playback's work budget counts each record's work in units of about a pixel painted. A loop
// whose length a record decides and that is left uncharged, or charged far below what it does,
// lets a small file run far past the few seconds the budget allows: each kind of record is drawn
// here in its costliest form until the budget ends, and the processor time it took for each unit
// charged is held to a small factor of what the middle kind takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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
#include "platform/gdi/base/Rop3.h"
#include "platform/gdi/metafile/EnhMetaFile.h"
#include "tests/support/ThreadSeconds.h"
#include "tests/support/UnderSanitizer.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace work_rates {
namespace {

constexpr Integer Side = 512;

// A 2 x 2 picture stretched over the whole target, Count times, inverting what is there.
std::vector<Byte> ManyWholeStretches(Integer Count) {
  TEmf E;
  E.Picture(Side);
  const TDibFields Dib = Dib32(2, 2, {0x102030, 0x405060, 0x708090, 0xA0B0C0});
  for (Integer I = 0; I < Count; ++I)
    E.Add(EMR_STRETCHDIBITS, WithDib({0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 0, 0, 0, 0, DIB_RGB_COLORS, SRCINVERT,
                                      Field(Side), Field(Side)},
                                     10, Dib));
  return E.Bytes();
}

// Count records that only set state, the background mode back and forth.
std::vector<Byte> ManyStateRecords(Integer Count) {
  TEmf E;
  E.Picture(Side);
  for (Integer I = 0; I < Count; ++I) E.Add(EMR_SETBKMODE, {Field(1 + I % 2)});
  return E.Bytes();
}

// Count pies of a box the picture's size, outlined by a solid pen: each outline traced whole.
std::vector<Byte> ManyPictureSizedPies(Integer Count) {
  TEmf E;
  E.Picture(Side);
  E.Add(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | 4});  // BLACK_BRUSH
  for (Integer I = 0; I < Count; ++I)
    E.Add(EMR_PIE,
          {0, 0, Field(Side), Field(Side), Field(Side), Field(I % Side), 0, Field(Side - 1 - I % Side)});
  return E.Bytes();
}

// Count pies of a box twice the picture's size, turned by a sixth of a turn: each traced as a
// polygon of thousands of points.
std::vector<Byte> ManyTurnedPies(Integer Count) {
  TEmf E;
  E.Picture(Side);
  E.Add(EMR_SETWORLDTRANSFORM, {FloatField(0.866f), FloatField(0.5f), FloatField(-0.5f), FloatField(0.866f),
                                FloatField(Side / 2), FloatField(-Side / 4)});
  E.Add(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | 4});  // BLACK_BRUSH
  for (Integer I = 0; I < Count; ++I)
    E.Add(EMR_PIE, {Field(-Side / 2), Field(-Side / 2), Field(3 * Side / 2), Field(3 * Side / 2), Field(Side),
                    Field(I % Side), 0, Field(Side - 1 - I % Side)});
  return E.Bytes();
}

// Polylines of Points points, every segment across the whole picture.
std::vector<Byte> ManyCrossingPolylines(Integer Count, Integer Points, const std::vector<DWORD>& Pen = {}) {
  TEmf E;
  E.Picture(Side);
  if (!Pen.empty()) E.Add(EMR_EXTCREATEPEN, Pen).Add(EMR_SELECTOBJECT, {1});
  std::vector<DWORD> P;
  for (Integer I = 0; I < Points; ++I) {
    const Integer X = I * 7 % Side, Y = I % 2 ? Side - 1 : 0;
    P.push_back(static_cast<DWORD>(X) | (static_cast<DWORD>(Y) << 16));
  }
  for (Integer I = 0; I < Count; ++I)
    E.Add(EMR_POLYLINE16, Join({0, 0, Field(Side), Field(Side), Field(Points)}, P));
  return E.Bytes();
}

// Beziers looping across the picture, each segment as long as the picture allows.
std::vector<Byte> LoopingBeziers(Integer Segments) {
  TEmf E;
  E.Picture(Side);
  std::vector<DWORD> Points{0};
  for (Integer I = 0; I < Segments; ++I)
    for (const POINT& P : {POINT{Side, 0}, POINT{0, Side}, POINT{(I * 7) % Side, 0}})
      Points.push_back((P.X & 0xFFFF) | (static_cast<DWORD>(P.Y & 0xFFFF) << 16));
  E.Add(EMR_POLYBEZIER16,
        Join({0, 0, Field(Side), Field(Side), Field(static_cast<Integer>(Points.size()))}, Points));
  return E.Bytes();
}

// Extended pens' record fields: a dotted cosmetic pen, and a pen 6 pixels wide of dashes 2 long.
const std::vector<DWORD> DottedPen{1, 0, 0, 0, 0, PS_COSMETIC | PS_DOT, 1, BS_SOLID, 0, 0, 0};
const std::vector<DWORD> DashedPen{1, 0, 0, 0, 0, PS_GEOMETRIC | PS_USERSTYLE, 6, BS_SOLID, 0, 0, 2, 2, 1};

// Where a path's points lie: zigzagging across the picture, as a Bezier chain looping across it,
// or zigzagging in a strip above it, where nothing is drawn.
enum class TPathForm { Across, Curved, Above };

// A path of Points points, a pen 6 pixels wide and a black brush, then Count times Work done on
// the path: between a save and a restore of the state (the path with it) when Saved. The counts
// keep a kind whose loops go uncharged within a second or two.
std::vector<Byte> PathWorkEmf(DWORD Work, std::vector<DWORD> WorkFields, TPathForm Form, bool Saved = true,
                              Integer Count = 2000, Integer Points = 3000) {
  TEmf E;
  E.Picture(Side);
  E.Add(EMR_EXTCREATEPEN,
        {1, 0, 0, 0, 0, PS_GEOMETRIC | PS_ENDCAP_ROUND | PS_JOIN_MITER, 6, BS_SOLID, 0, 0, 0});
  E.Add(EMR_SELECTOBJECT, {1});
  E.Add(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | 4});  // BLACK_BRUSH
  E.Add(EMR_BEGINPATH, {});
  E.Add(EMR_MOVETOEX, {0, Form == TPathForm::Above ? Field(-100) : 0});
  std::vector<DWORD> P;
  for (Integer I = 0; I < Points; ++I) {
    const Integer X = I * 7 % Side, Y = Form == TPathForm::Above ? -100 - I % 2 : I % 2 ? Side - 1 : 0;
    P.push_back(static_cast<DWORD>(X) | (static_cast<DWORD>(Y & 0xFFFF) << 16));
  }
  E.Add(Form == TPathForm::Curved ? EMR_POLYBEZIERTO16 : EMR_POLYLINETO16,
        Join({0, 0, Field(Side), Field(Side), Field(static_cast<Integer>(P.size()))}, P));
  E.Add(EMR_ENDPATH, {});
  for (Integer I = 0; I < Count; ++I) {
    if (Saved) E.Add(EMR_SAVEDC, {});
    E.Add(Work, WorkFields);
    if (Saved) E.Add(EMR_RESTOREDC, {Field(-1)});
  }
  return E.Bytes();
}

// One record kind in its costliest form. Adding a kind is one line here.
struct TRecordKind {
  const char* Name;
  std::function<std::vector<Byte>()> Make;
  // The factor of the unit rate it is held to. Kinds whose loops were once found uncharged, and
  // whose rate is steady well below the unit, are held closer; the transfers and stretches, steady
  // at about the unit and once charged at a third of their cost or less, closest.
  double Factor = 8;
  // One of the kinds charged since the budget began, whose middle rate is the unit: the unit does
  // not move with the kinds under test.
  bool Unit = false;
};

// The first kind is the unit the budget counts in: pixels filled. The files of the costliest
// records hold somewhat more than the rate's budget lets through, not many times it: every file
// is held through all the rounds.
const TRecordKind Kinds[] = {
    {"rectangles over the whole picture", [] { return ManyWholeRectangles(2000); }, 8, true},
    {"polygons of 65535 points crossing every row", [] { return SeveralHugePolygons(7); }, 8, true},
    {"flood fills of the whole picture", [] { return ManyWholeFloodFills(400); }, 8, true},
    {"ellipses nested as gradients",
     [] { return GradientMetafile(TGradientShape::Ellipses, Side, Side, 4000); }, 8, true},
    {"pies of the picture's size", [] { return ManyPictureSizedPies(4000); }, 8, true},
    {"pies of a 65,000 pixel box", [] { return ManyHugePiesEmf(800, Side); }, 3, true},
    {"pies under a turning transform", [] { return ManyTurnedPies(2000); }, 8, true},
    {"polylines crossing the picture", [] { return ManyCrossingPolylines(200, 4000); }, 8, true},
    {"beziers looping across the picture", [] { return LoopingBeziers(3000); }, 8, true},
    {"beziers swinging far off the picture", [] { return HugeBeziersEmf(3000); }, 8, true},
    {"gradient triangles over the picture", [] { return ManyGradientTrianglesEmf(2000, Side); }, 3, true},
    {"bitmaps stretched over the whole picture", [] { return ManyWholeStretches(2000); }, 8, true},
    {"glyphs of 1,024 pixels stacked on the picture",
     [] { return text_metafiles::ManyGlyphsEmf(Side, 2000, -1024, true); }, 1.5, true},
    {"strings naming one text of fallback characters",
     [] {
       return text_metafiles::SharedTextPolyEmf(Side, 2000, 2000, text_metafiles::TSharedText::ShiftJis);
     }},
    {"strings naming one text of letters",
     [] { return text_metafiles::SharedTextPolyEmf(Side, 2000, 2000, text_metafiles::TSharedText::Ansi); }},
    {"records that only set state", [] { return ManyStateRecords(200000); }},
    {"clip regions of a grid moved record after record",
     [] { return ClipGridThen(TClipWork::Offset, 20000); }},
    {"a pen 100,000 pixels wide along beziers", [] { return WidePenDiagonal(8000, Side, 160); }, 3},
    {"dotted beziers swinging far off the picture", [] { return HugeBeziersEmf(300, DottedPen); }},
    {"dashed pens 6 pixels wide crossing the picture",
     [] { return ManyCrossingPolylines(20, 4000, DashedPen); }},
    {"ellipses of a 2^31 unit pen",
     [] {
       return HugePenShapeEmf(EMR_ELLIPSE, {0, -((1 << 27) - 2), Side, (1 << 27) - 2}, 2000, Side);
     },
     3},
    {"lines across a clip of a grid of rectangles", [] { return LinesUnderClipGrid(Side, 4000); }, 3},
    {"a curved path flattened", [] { return PathWorkEmf(EMR_FLATTENPATH, {}, TPathForm::Curved); }},
    {"a curved path flattened, then again and again",
     [] { return PathWorkEmf(EMR_FLATTENPATH, {}, TPathForm::Curved, false, 24); }},
    {"a path widened", [] { return PathWorkEmf(EMR_WIDENPATH, {}, TPathForm::Across); }},
    {"a path above the picture widened",
     [] { return PathWorkEmf(EMR_WIDENPATH, {}, TPathForm::Above, true, 800); }, 3},
    {"a path filled",
     [] {
       return PathWorkEmf(EMR_FILLPATH, {0, 0, Field(Side), Field(Side)}, TPathForm::Across);
     }},
    {"a path above the picture filled",
     [] {
       return PathWorkEmf(EMR_FILLPATH, {0, 0, Field(Side), Field(Side)}, TPathForm::Above, true, 1200);
     }},
    {"a path stroked",
     [] {
       return PathWorkEmf(EMR_STROKEPATH, {0, 0, Field(Side), Field(Side)}, TPathForm::Across);
     }},
    {"a path above the picture stroked",
     [] {
       return PathWorkEmf(EMR_STROKEPATH, {0, 0, Field(Side), Field(Side)}, TPathForm::Above, true, 400);
     }},
    {"a path selected as the clip",
     [] { return PathWorkEmf(EMR_SELECTCLIPPATH, {RGN_AND}, TPathForm::Across); }},
    {"a path above the picture selected as the clip",
     [] { return PathWorkEmf(EMR_SELECTCLIPPATH, {RGN_COPY}, TPathForm::Above, true, 400); }, 3},
    {"alpha blends over the whole picture",
     [] { return ManyWholeBlits(EMR_ALPHABLEND, 255 << 16 | 1u << 24, 2000, Side); }, 2},
    {"alpha blends of a constant alpha over the whole picture",
     [] { return ManyWholeBlits(EMR_ALPHABLEND, 128 << 16, 2000, Side); }, 2},
    {"transparent blits over the whole picture",
     [] { return ManyWholeBlits(EMR_TRANSPARENTBLT, 0x808080, 2000, Side); }, 2},
    {"halftone stretches over the whole picture",
     [] { return ManyModeStretches(HALFTONE, 3, 3, 2000, Side); }, 2},
    {"halftone stretches of a wide strip", [] { return ManyModeStretches(HALFTONE, 4093, 5, 160, Side); }, 2},
    {"black-on-white stretches of a wide strip",
     [] { return ManyModeStretches(BLACKONWHITE, 4093, 5, 160, Side); }, 2},
    {"RLE bitmaps of 2048 x 2048 stretched", [] { return ManyRleStretches(2048, 2048, 100, Side); }, 2},
    {"pattern brushes of 1024 x 1024 made", [] { return ManyPatternBrushes(1024, 1024, 100, Side); }, 3},
    {"small rectangles of a 1024 x 1024 pattern",
     [] { return RectanglesOfAPattern(1024, 1024, 20000, 24, Side); }, 3},
    {"rectangles of a pattern over the whole picture",
     [] { return WholeRectanglesOfAPattern(37, 29, 2000, Side); }, 3},
};

HENHMETAFILE Read(const std::vector<Byte>& Bytes) {
  if (HENHMETAFILE M = SetEnhMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data())) return M;
  return SetWinMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data(), nullptr, nullptr);
}

struct TPlayed {
  double Seconds = 0;  // processor time of the playing thread
  Int64 Work = 0;      // units charged
  bool Whole = false;
};

// Plays M within a budget of Work units on the loader's 24-bit canvas (some kinds cost several
// times on it what they do on 32 bits), inside a budget of the test's own that learns what the
// playback charged.
TPlayed PlayWithin(HENHMETAFILE M, Int64 Work) {
  PlaybackWorkLimits.Work = Work;
  // The budget is the one pinned, however large a kind's file: its allowance does not grow.
  PlaybackWorkLimits.MaxFileAllowances = 1;
  TTestCanvas C(Side, Side, 24);
  const RECT Dest{0, 0, Side, Side};
  TPlayed P;
  TPaintBudgetScope Outer(Int64{1} << 60);
  const double Start = ThreadSeconds();
  P.Whole = PlayEnhMetaFile(C.DC, M, &Dest);
  P.Seconds = ThreadSeconds() - Start;
  P.Work = Outer.Used();
  PlaybackWorkLimits = TPlaybackWorkLimits{};
  return P;
}

// The budget a kind's rate is measured within: 2^27 units, a few tens of milliseconds at the unit
// rate. Every kind's file charges at least MeasuredWork, whether it ends past the budget, past the
// memory allowance or whole.
constexpr Int64 RateBudget = Int64{1} << 27;
constexpr Int64 MeasuredWork = Int64{1} << 20;

// A small budget, and what one record may charge past it: a record starts while the budget lasts,
// and some charge what they are about to do before they do it (a polygon of 65535 edges sets them
// up and sorts them, an RLE bitmap of 4 Mpixels is paid for before it is decoded). A loop that
// charges as it goes and never looks at the budget charges its whole record, several times that
// in the kinds here.
constexpr Int64 StopBudget = Int64{1} << 22;
constexpr Int64 RecordWorkPastBudget = Int64{1} << 24;

// Every kind is played once a round, one kind after another. A busy machine only ever adds
// processor time (caches another process emptied, memory contended, a clock slowed by its
// neighbours), in spells of any length: each playback is weighed against the unit of its own
// round, which a spell of seconds slows alike, and each kind keeps its least of the rounds,
// which the shorter spells leave out.
constexpr Integer Rounds = 5;
// A playback of seconds is far past any factor, and is not played again.
constexpr double LongPlayback = 2;

// One round of a kind: a playback within the rate's budget and one within the small budget.
struct TRound {
  double Rate = 0;      // processor seconds per unit charged
  bool Spent = false;   // the playback charged MeasuredWork at least
  double StopTime = 0;  // processor seconds of the playback within StopBudget
  Int64 StopWork = 0;   // units it charged
};

TRound PlayRound(HENHMETAFILE M) {
  TRound R;
  const TPlayed P = PlayWithin(M, RateBudget);
  R.Spent = P.Work >= MeasuredWork;
  R.Rate = P.Seconds / static_cast<double>(std::max<Int64>(P.Work, MeasuredWork));
  const TPlayed S = PlayWithin(M, StopBudget);
  R.StopTime = S.Seconds;
  R.StopWork = S.Work;
  return R;
}

// The kinds' files, each read once and played in every round.
class TKindFiles {
 public:
  TKindFiles() {
    for (const TRecordKind& Kind : Kinds) {
      try {
        FFiles.push_back(Read(Kind.Make()));
      } catch (const std::bad_alloc&) {
        ADD_FAILURE() << Kind.Name << ": out of memory";
        FFiles.push_back(nullptr);
      }
    }
  }
  ~TKindFiles() {
    for (HENHMETAFILE M : FFiles)
      if (M) DeleteEnhMetaFile(M);
  }
  TKindFiles(const TKindFiles&) = delete;
  TKindFiles& operator=(const TKindFiles&) = delete;
  HENHMETAFILE operator[](std::size_t I) const { return FFiles[I]; }

 private:
  std::vector<HENHMETAFILE> FFiles;
};

// Each kind's rounds, in order; fewer where a playback ran long or memory ran out.
using TKindRounds = std::vector<std::vector<TRound>>;

TKindRounds PlayInRounds() {
  TKindRounds Played(std::size(Kinds));
  std::vector<bool> Done(Played.size());
  const TKindFiles Files;
  for (Integer Round = 0; Round < Rounds; ++Round)
    for (std::size_t I = 0; I < Played.size(); ++I) {
      if (!Files[I] || Done[I]) continue;
      try {
        const double Start = ThreadSeconds();
        Played[I].push_back(PlayRound(Files[I]));
        Done[I] = ThreadSeconds() - Start > LongPlayback;
      } catch (const std::bad_alloc&) {  // a kind whose memory goes uncharged, under a capped address space
        ADD_FAILURE() << Kinds[I].Name << ": out of memory";
        Done[I] = true;
      }
    }
  return Played;
}

// The unit of each round: the middle rate of the unit's kinds played in it.
std::vector<double> RoundUnits(const TKindRounds& Played) {
  std::vector<double> Units;
  for (Integer Round = 0; Round < Rounds; ++Round) {
    std::vector<double> Rates;
    for (std::size_t I = 0; I < Played.size(); ++I)
      if (Kinds[I].Unit && static_cast<std::size_t>(Round) < Played[I].size())
        Rates.push_back(Played[I][Round].Rate);
    if (Rates.empty()) break;
    std::nth_element(Rates.begin(), Rates.begin() + Rates.size() / 2, Rates.end());
    Units.push_back(Rates[Rates.size() / 2]);
  }
  return Units;
}

// A kind's rate and its small budget's time in its round's unit. A busy machine only slows a
// round, the kind's playback or the unit's, so each bound is judged by the round that favours it
// most: the least rate against the upper bound, the most against the lower.
struct TMeasured {
  double Rate = 1e300;      // times the unit rate, the least of the rounds
  double MostRate = 0;      // times the unit rate, the most of the rounds
  bool Spent = false;       // every playback charged MeasuredWork at least
  double StopTime = 1e300;  // times the unit's time for the small budget and a record past it
  Int64 StopWork = 0;       // the most units a playback within StopBudget charged
};

TMeasured InUnits(const std::vector<TRound>& Played, const std::vector<double>& Units) {
  TMeasured M;
  M.Spent = !Played.empty();
  for (std::size_t Round = 0; Round < Played.size() && Round < Units.size(); ++Round) {
    const TRound& R = Played[Round];
    M.Rate = std::min(M.Rate, R.Rate / Units[Round]);
    M.MostRate = std::max(M.MostRate, R.Rate / Units[Round]);
    M.Spent = M.Spent && R.Spent;
    M.StopTime = std::min(
        M.StopTime, R.StopTime / (Units[Round] * static_cast<double>(StopBudget + RecordWorkPastBudget)));
    M.StopWork = std::max(M.StopWork, R.StopWork);
  }
  return M;
}

// Each kind's file charges much work (most more than the budget), so that the rate is the rate of
// its costly records; it is held to a small factor of the unit, and to more than a small fraction of it (a
// kind charged far past its cost ends ordinary files early). Then the budget is pinned small:
// each kind stops within a record's charge past it, and within a small multiple of the time the
// budget and that record are worth at the unit rate, so that a loop that charges but goes on past
// the budget, or charges only once its work is done, fails too.
// The playing thread's processor time, not wall time, weighed in rounds, so that a busy machine
// does not fail it; the factors are wide, as each kind's loops differ in how well they use the
// processor. Under the sanitizers the times measure the sanitizers' checks, which weigh on each
// kind differently.
TEST(MetafileWorkRates, EachRecordKindCostsAboutWhatItIsCharged) {
  if (UnderAddressSanitizer) GTEST_SKIP() << "the sanitizers' checks weigh on each kind of work differently";
  const TKindRounds Played = PlayInRounds();
  const std::vector<double> Units = RoundUnits(Played);
  ASSERT_FALSE(Units.empty());
  for (const double Unit : Units) {
    ASSERT_GT(Unit, 0);
    ASSERT_LT(Unit, 1e300);
  }
  std::string Table;
  for (std::size_t I = 0; I < Played.size(); ++I) {
    const TRecordKind& Kind = Kinds[I];
    const TMeasured R = InUnits(Played[I], Units);
    SCOPED_TRACE(Kind.Name);
    Table += std::string(Kind.Name) + ": " + std::to_string(R.Rate) + " to " + std::to_string(R.MostRate) +
             ", stopped in " + std::to_string(R.StopTime) + " of the budget's time, charged " +
             std::to_string(static_cast<double>(R.StopWork) / StopBudget) + " times it\n";
    EXPECT_TRUE(R.Spent) << "the file charges too little: its rate measures nothing";
    EXPECT_LE(R.Rate, Kind.Factor) << R.Rate << " times the unit rate";
    EXPECT_GE(R.MostRate, 1.0 / 16) << R.MostRate << " times the unit rate";
    EXPECT_LE(R.StopWork, StopBudget + RecordWorkPastBudget) << "charged past a small budget";
    EXPECT_LE(R.StopTime, 8) << "went on past a small budget";
  }
  std::fprintf(stderr, "%s", Table.c_str());
}

}  // namespace
}  // namespace work_rates
