// Clipping regions in metafiles: a clip keeps what an offset can bring back into the picture, old-
// style files draw as their enhanced form does, and a conversion writes each move as a record of its
// own rather than the whole region again.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CostlyMetafiles.h"
#include "GdiTestUtil.h"
#include "platform/gdi/metafile/EnhMetaFile.h"
#include "platform/system/PictureBlocks.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/SkipReasons.h"
#include "tests/support/UnderSanitizer.h"

// A namespace of its own: the folder's tests are compiled as one unit.
namespace metafile_clips {
namespace {

constexpr Integer Side = TEmf::Side;
constexpr COLORREF Black = 0, White = 0xFFFFFF;

struct TClipCase {
  const char* Name;
  // The clip: a rectangle (picture units) and the moves after it.
  RECT Clip;
  std::vector<POINT> Moves;
  // Columns (at mid-height) the fill of the whole picture reaches, and one it leaves white.
  std::vector<Integer> Inked;
  Integer Clear;
};

const TClipCase ClipCases[] = {
    {"a clip reaching left past the picture moved back into it",
     {-24, 0, 24, Side},
     {{24, 0}},
     {2, 23, 30, 47},
     -1},
    {"a clip moved out of the picture and back",
     {0, 0, Side, Side},
     {{1000, 0}, {-1000, 0}},
     {0, 24, 47},
     -1},
    {"a clip moved out and back by less", {8, 0, 16, Side}, {{-40, 0}, {50, 0}}, {18, 25}, 12},
};

// The case as an enhanced metafile: the clip, its moves, then a black fill of the whole picture
// without outline.
std::vector<Byte> AsEmf(const TClipCase& C) {
  TEmf E;
  E.Add(EMR_INTERSECTCLIPRECT,
        {Field(C.Clip.Left), Field(C.Clip.Top), Field(C.Clip.Right), Field(C.Clip.Bottom)});
  for (const POINT& M : C.Moves) E.Add(EMR_OFFSETCLIPRGN, {Field(M.X), Field(M.Y)});
  E.Add(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | 4});  // BLACK_BRUSH
  E.Add(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | 8});  // NULL_PEN
  E.Add(EMR_RECTANGLE, {0, 0, Field(Side + 1), Field(Side + 1)});
  return E.Bytes();
}

// The same as an old-style metafile whose window is Scale times the picture: clip and moves are in
// window units.
std::vector<Byte> AsWmf(const TClipCase& C, Integer Scale) {
  TWmf W;
  const Integer S = Scale;
  W.Record(0x020C, {Side * S, Side * S});                                                    // window extent
  W.Record(0x0416, {C.Clip.Bottom * S, C.Clip.Right * S, C.Clip.Top * S, C.Clip.Left * S});  // intersect clip
  for (const POINT& M : C.Moves) W.Record(0x0220, {M.Y * S, M.X * S});                       // offset clip
  W.Record(0x02FC, {0, 0, 0, 0});                                                            // black brush: 0
  W.Record(0x012D, {0});
  W.Record(0x02FA, {5, 0, 0, 0, 0});  // null pen: 1
  W.Record(0x012D, {1});
  W.Record(0x041B, {(Side + 1) * S, (Side + 1) * S, 0, 0});  // rectangle
  return W.Bytes();
}

HENHMETAFILE ReadWmf(const std::vector<Byte>& Bytes) {
  METAFILEPICT Pict;  // the picture's size: Side pixels at 96 per inch
  Pict.mm = MM_ANISOTROPIC;
  Pict.xExt = Pict.yExt = Side * 2540 / 96;
  return SetWinMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data(), nullptr, &Pict);
}

TEST(MetafileClips, AClipKeepsWhatAMoveBringsBackIntoThePicture) {
  for (const TClipCase& C : ClipCases) {
    SCOPED_TRACE(C.Name);
    const std::vector<Byte> Emf = AsEmf(C);
    struct TForm {
      const char* Name;
      HENHMETAFILE M;
    } Forms[] = {
        {"enhanced", SetEnhMetaFileBits(static_cast<UINT>(Emf.size()), Emf.data())},
        {"old-style", ReadWmf(AsWmf(C, 1))},
        {"old-style in a window ten times the picture", ReadWmf(AsWmf(C, 10))},
    };
    for (const TForm& F : Forms) {
      SCOPED_TRACE(F.Name);
      ASSERT_NE(F.M, nullptr);
      TTestCanvas Canvas(Side, Side);
      const RECT Dest{0, 0, Side, Side};
      EXPECT_TRUE(PlayEnhMetaFile(Canvas.DC, F.M, &Dest));
      for (const Integer X : C.Inked) EXPECT_EQ(Canvas.At(X, Side / 2), Black) << X << Canvas.Picture();
      if (C.Clear >= 0) {
        EXPECT_EQ(Canvas.At(C.Clear, Side / 2), White) << Canvas.Picture();
      }
      DeleteEnhMetaFile(F.M);
    }
  }
}

TEST(MetafileClips, AConversionWritesEachMoveOfTheClipAsARecordOfItsOwn) {
  const std::vector<Byte> Wmf = ClipHolesMovedWmf();
  ASSERT_LT(Wmf.size(), 40000u);
  HENHMETAFILE M = SetWinMetaFileBits(static_cast<UINT>(Wmf.size()), Wmf.data(), nullptr, nullptr);
  ASSERT_NE(M, nullptr) << "refused as too large";
  // The region of holes is written once, not once for each rectangle.
  EXPECT_LT(GetEnhMetaFileBits(M, 0, nullptr), 8 * Wmf.size());
  TTestCanvas C(400, 400);
  const RECT Dest{0, 0, 400, 400};
  EXPECT_TRUE(PlayEnhMetaFile(C.DC, M, &Dest));
  // Rectangle I is drawn with the holes moved right by one when I is even. Row 102's hole is
  // at 104: (105, 102) meets only rectangle 102, over the moved hole; (104, 102) meets
  // rectangle 101 too, where the hole did not reach.
  EXPECT_EQ(C.At(105, 102), White);
  EXPECT_EQ(C.At(104, 102), Black);
  EXPECT_EQ(C.At(3, 3), Black);
  EXPECT_EQ(C.At(399, 0), White);
  DeleteEnhMetaFile(M);
}

// A recording DC closed with states still saved gives back everything it made: repeated
// conversions of an old-style file that saves more than it restores hold no memory afterwards.
TEST(MetafileClips, AConversionThatSavesMoreThanItRestoresLeaksNothing) {
  TWmf W;
  W.Record(0x020C, {16, 16});
  W.Record(0x001E, {});  // save
  W.Record(0x001E, {});
  W.Record(0x041B, {8, 8, 0, 0});
  const std::vector<Byte> Wmf = W.Bytes();
  auto Converted = [&] {
    HENHMETAFILE M = SetWinMetaFileBits(static_cast<UINT>(Wmf.size()), Wmf.data(), nullptr, nullptr);
    DeleteEnhMetaFile(M);
    return M != nullptr;
  };
  constexpr Integer Times = 2000;
  // What the conversions hold afterwards, in bytes a conversion; -1 when one failed.
  const TChildPeak Child = RunInChildMeasuringPeak([&] {
    for (Integer I = 0; I < 100; ++I)  // caches settle
      if (!Converted()) return -1;
    const std::int64_t Before = HeldMemoryBytes();
    for (Integer I = 0; I < Times; ++I)
      if (!Converted()) return -1;
    return static_cast<int>((HeldMemoryBytes() - Before) / Times);
  });
  ASSERT_TRUE(Child.Finished);
  ASSERT_NE(Child.Result, -1) << "a conversion failed";
  EXPECT_LT(Child.Result, 16) << "bytes held per conversion";
}

long MinorFaults() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return Usage.ru_minflt;
}

// A grid clip of 160,000 rectangles (2.5 MB) cut in a saved state, cut after cut: each cut copies
// the grid and frees the copy. The copies are pictures' blocks, and within the playback each cut
// takes the block the last one freed with its pages, in a process that does not keep pictures'
// memory for later work (a library's caller): 40 cuts fault in no more pages than 2 do, give or take
// less than one copy's, where the heap mapped, or trimmed and grew, afresh at every cut.
TEST(MetafileClips, ACopiedClipOfMegabytesFindsItsPagesAgainAtEveryCut) {
  if (UnderAddressSanitizer)
    SKIP_FOR(TSkipReason::Sanitizer) << "the sanitizer's builds keep pictures' blocks in its heap";
  constexpr Integer Picture = 800, Stripes = 400;
  constexpr std::size_t GridPages = std::size_t{Stripes} * Stripes * sizeof(TRect) / 4096;
  constexpr int NotCounted = -2, NotPlayed = -1;
  const TChildPeak Child = RunInChildMeasuringPeak([&] {
    TTestCanvas Canvas(Picture, Picture);
    const RECT Dest{0, 0, Picture, Picture};
    const auto FaultsOfPlaying = [&](Integer Cuts) -> long {
      const std::vector<Byte> Emf = ClipGridCutInSavedStatesEmf(Picture, Stripes, Cuts);
      HENHMETAFILE M = SetEnhMetaFileBits(static_cast<UINT>(Emf.size()), Emf.data());
      if (!M) return -1;
      StartCountingHeldMemory();
      const long Faults = MinorFaults();
      const bool Played = PlayEnhMetaFile(Canvas.DC, M, &Dest);
      const long Taken = MinorFaults() - Faults;
      DeleteEnhMetaFile(M);
      if (!Played) return -1;
      // The grid's copies were pictures' blocks, and none is kept once the playback is over.
      if (static_cast<std::size_t>(MostHeldPictureBlockBytes()) < GridPages * 4096 ||
          PictureBlockBytes().Kept != 0)
        return -2;
      return Taken;
    };
    FaultsOfPlaying(2);  // caches settle
    const long Two = FaultsOfPlaying(2), Forty = FaultsOfPlaying(40);
    if (Two < 0 || Forty < 0) return static_cast<int>(std::min(Two, Forty));
    return static_cast<int>(std::max<long>(Forty - Two, 0));
  });
  ASSERT_TRUE(Child.Finished);
  ASSERT_NE(Child.Result, NotPlayed) << "a playback was not whole";
  ASSERT_NE(Child.Result, NotCounted) << "the grid's copies were not pictures' blocks, or stayed kept after";
  RecordProperty("pages_of_38_more_cuts", Child.Result);
  EXPECT_LT(static_cast<std::size_t>(Child.Result), GridPages)
      << "pages faulted in by 38 more cuts (one copy of the grid is " << GridPages << ")";
}

// Writes the conversion's fault input as a seed of the metafile fuzz harness (run with
// --gtest_also_run_disabled_tests).
TEST(MetafileClips, DISABLED_WriteFuzzSeeds) {
  WriteMetafileSeed("clip_holes_moved.wmf", ClipHolesMovedWmf());
  WriteMetafileSeed("clip_moved_back.emf", AsEmf(ClipCases[0]));
  WriteMetafileSeed("clip_moved_back.wmf", AsWmf(ClipCases[0], 10));
}

}  // namespace
}  // namespace metafile_clips
