// How a JPEG 2000 picture is decoded: whole, in bands of rows or tile by tile, by what each
// costs. Code streams built by hand, all packets empty, so that every sample reads 128 and the
// layout alone decides the work.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "imaging/formats/iejpeg2000cost.h"
#include "imaging/formats/iejpeg2000header.h"
#include "tests/imaging/formats/Jpeg2000CodeStreams.h"
#include "tests/imaging/formats/Jpeg2000TestSupport.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/FuzzSeeds.h"
#include "tests/support/UnderSanitizer.h"
#include "tests/support/WatchedStream.h"

namespace {

// One tile of one full-size component whose top resolution has 8 x 8 precincts, and many more
// components sub-sampled by Sampling, stepped through resolution first; 64 bytes of data.
TJ2kShape Walk(Cardinal Side, Integer Components, Integer Sampling) {
  TJ2kShape S;
  S.Width = S.Height = Side;
  S.Components = Components, S.Sampling = Sampling;
  S.Levels = 5, S.PrecinctSizes = 0x33, S.PrecinctsAtTopOnly = true;
  S.Order = 2, S.DataBytes = 64;
  return S;
}

// Rows whose every pixel is grey 128, the colour of empty packets.
bool AllGrey(TIEBitmap& Bitmap, Integer Step = 1) {
  for (Integer Y = 0; Y < Bitmap.GetHeight(); Y += Step)
    for (Integer X = 0; X < Bitmap.GetWidth(); X += Step)
      if (!(Bitmap.GetPixel24(X, Y) == TIERGBTriple{128, 128, 128})) return false;
  return true;
}

// A walk through positions costs the same whatever rows a band asks for: decoded band by band it
// took several times the whole decode's time, and bands that left the sub-sampled components
// without a row failed after the first, leaving the picture partial. Each loads whole, decoded once
// as the decoder decodes it whole: its eight bands of 128 rows would not pay off, and the data is
// read twice at most (the header's check, the decoder), not again for a whole decode after bands
// that failed.
TEST(Jpeg2000Decode, WalkCodeStreamsLoadWholeInOneDecode) {
  const struct TCase {
    const char* Name;
    TJ2kShape Shape;
  } Cases[] = {
      {"bands that miss components", Walk(1024, 300, 255)},
      {"bands that repeat the walk", Walk(1024, 300, 64)},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::vector<Byte> File = J2kCodeStream(C.Shape);
    TWatchedStream Stream;
    LoadBytes(Stream, File);
    Stream.SetPosition(0);
    TJpeg2000Header Header;
    ASSERT_TRUE(Jpeg2000ReadHeader(&Stream, false, Header) && Jpeg2000ReadCoding(&Stream, Header));
    EXPECT_FALSE(Jpeg2000BandsPayOff(Header, 8));
    Stream.SetPosition(0);
    const Int64 ReadBefore = Stream.BytesRead();
    TIEBitmap Bitmap;
    TIOParamsVals Params;
    TTestProgress Progress;
    Jpeg2000ReadStream(&Stream, &Bitmap, Params, false, Progress.Progress);
    EXPECT_FALSE(Progress.Aborting);
    ASSERT_EQ(Bitmap.GetWidth(), 1024);
    EXPECT_TRUE(AllGrey(Bitmap));
    EXPECT_LE(Stream.BytesRead() - ReadBefore, 2 * static_cast<Int64>(File.size()));
  }
}

// Bands repeat the walk and every code-block's look, whichever rows they decode: they are used
// where that is little beside the samples (code-blocks of 64 x 64), and not for code-blocks of
// 4 x 4, precincts of 2 x 2 or a walk through positions. Rows wider than the decoder's windows
// serve pass over the tile again in each band, which is allowed them (a whole decode of them cannot
// stop), but not on top of small code-blocks.
TEST(Jpeg2000Decode, BandsAreUsedWhereTheyRepeatLittle) {
  TJ2kShape Ordinary;
  Ordinary.Width = 2048, Ordinary.Height = 768, Ordinary.Components = 3, Ordinary.Levels = 5;
  TJ2kShape SmallBlocks = Ordinary;
  SmallBlocks.CodeBlockSide = 2;
  TJ2kShape Precincts = Ordinary;
  Precincts.PrecinctSizes = 0x11;
  TJ2kShape Wide = Ordinary;
  Wide.Width = 4096;
  TJ2kShape WideSmallBlocks = Wide;
  WideSmallBlocks.CodeBlockSide = 2;
  TJ2kShape Positions = Ordinary;
  Positions.PrecinctSizes = 0x33, Positions.PrecinctsAtTopOnly = true, Positions.Order = 2;
  const struct TCase {
    const char* Name;
    TJ2kShape Shape;
    bool PayOff;
  } Cases[] = {
      {"64 x 64 code-blocks", Ordinary, true}, {"4 x 4 code-blocks", SmallBlocks, false},
      {"2 x 2 precincts", Precincts, false},   {"position walk", Positions, false},
      {"rows of 4,096", Wide, true},           {"rows of 4,096 in 4 x 4 code-blocks", WideSmallBlocks, false},
  };
  for (const TCase& C : Cases) {
    TMemoryStream Stream;
    LoadBytes(Stream, J2kCodeStream(C.Shape));
    Stream.SetPosition(0);
    TJpeg2000Header Header;
    ASSERT_TRUE(Jpeg2000ReadHeader(&Stream, false, Header) && Jpeg2000ReadCoding(&Stream, Header)) << C.Name;
    EXPECT_EQ(Jpeg2000BandsPayOff(Header, 12), C.PayOff) << C.Name;
  }
}

// A picture of 1,600 tiles of 256 x 256: the decoder's whole picture held every sample in 32
// bits, 1.26 GB beside the 315 MB picture. Tile by tile it holds one tile's, and a tile the stream
// lacks (one taken out, or the last ones of a stream cut 600 bytes short) is left black and the
// picture partial: a whole decode after the failed tile held the 1.26 GB again, to refuse the
// file or read it complete with the tile made up.
TEST(Jpeg2000Decode, ManyTilesAreHeldOneAtATimeAndATileMissingLeavesItBlank) {
  TJ2kShape Tiles;
  Tiles.Width = Tiles.Height = 10240, Tiles.TileWidth = Tiles.TileHeight = 256;
  Tiles.Components = 3, Tiles.Levels = 5;
  // Room in each tile-part, so that the cut ends inside the last one's data: a cut inside its start
  // of tile the decoder meets as an unreadable first tile (it looks ahead for further parts).
  Tiles.DataBytes = 1024;
  const std::vector<Byte> Complete = J2kCodeStream(Tiles);
  // Every tile-part takes the same bytes: a cut stream keeps those that end before the cut.
  constexpr Cardinal TileCount = 1600, MissingTile = 820;
  const size_t PartBytes = (Complete.size() - J2kWithoutTile(Complete, 0).size());
  const size_t MainHeaderBytes = Complete.size() - 2 - TileCount * PartBytes;
  const std::vector<Byte> Cut(Complete.begin(), Complete.end() - 600);
  const auto KeptOfCut = static_cast<Cardinal>((Cut.size() - MainHeaderBytes) / PartBytes);
  const struct TCase {
    const char* Name;
    std::vector<Byte> File;
    bool Partial;
    std::function<bool(Cardinal Tile)> Blank;
  } Cases[] = {
      {"complete", Complete, false, [](Cardinal) { return false; }},
      {"one tile missing", J2kWithoutTile(Complete, MissingTile), true,
       [&](Cardinal Tile) { return Tile == MissingTile; }},
      {"cut 600 bytes short", Cut, true, [&](Cardinal Tile) { return Tile >= KeptOfCut; }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMemoryStream Stream;
    LoadBytes(Stream, C.File);
    const TChildPeak Peak = RunInChildMeasuringPeak([&] {
      TIEBitmap Bitmap;
      TIOParamsVals Params;
      TTestProgress Progress;
      Jpeg2000ReadStream(&Stream, &Bitmap, Params, false, Progress.Progress);
      // 3 refused, 4 partial or not as it should not be, 2 a pixel wrong.
      if (Progress.Aborting || Bitmap.GetWidth() != 10240) return 3;
      if (Progress.Partial != C.Partial) return 4;
      // A pixel in every 16 x 16 cell of each tile.
      for (Integer Y = 7; Y < 10240; Y += 16)
        for (Integer X = 11; X < 10240; X += 16) {
          const bool Blank = C.Blank(static_cast<Cardinal>(Y / 256 * 40 + X / 256));
          if (!(Bitmap.GetPixel24(X, Y) == (Blank ? TIERGBTriple{0, 0, 0} : TIERGBTriple{128, 128, 128})))
            return 2;
        }
      return 1;
    });
    ASSERT_TRUE(Peak.Finished);
    EXPECT_EQ(Peak.Result, 1);
    // The picture's 300 MB and room for the address sanitizer's quarantine of freed tiles.
    constexpr int64_t PictureKB = 10240LL * 10240 * 3 / 1024;
    EXPECT_LT(Peak.PeakGrowthKB, PictureKB + (UnderAddressSanitizer ? 400 : 64) * 1024);
  }
}

// Listens to a load's reports: at the first it notes the peak memory so far, and may stop the load.
struct TFirstReport {
  TIEIOProgress* Progress = nullptr;
  bool Stop = false;
  int64_t PeakKB = -1;
  void Heard(TObject*, Integer) {
    if (PeakKB >= 0) return;
    PeakKB = ChildPeakDetail::StatusKB("VmHWM");
    if (Stop) *Progress->Aborting = true;
  }
};

// A picture of one tile wider than the decoder's windows serve well, 10,000 x 10,000 in 166 bytes:
// decoded whole, the decoder held its samples in 32 bits (1.2 GB beside the 300 MB picture), said
// nothing until it had them all and could not be stopped before. In bands it reports from the first
// band on, holding little beside the picture, and a stop there ends the load.
TEST(Jpeg2000Decode, AWideOneTilePictureIsDecodedInBandsAndStopsBetweenThem) {
  TJ2kShape Wide;
  Wide.Width = Wide.Height = 10000, Wide.Components = 3, Wide.Levels = 5;
  const std::vector<Byte> File = J2kCodeStream(Wide);
  ASSERT_LT(File.size(), 200u);
  for (const bool Stop : {false, true}) {
    SCOPED_TRACE(Stop ? "stopped at the first report" : "loaded");
    TMemoryStream Stream;
    LoadBytes(Stream, File);
    int64_t FirstReportKB = 0;
    const TChildPeak Peak = RunInChildMeasuringPeak([&] {
      const int64_t BeforeKB = ChildPeakDetail::StatusKB("VmRSS");
      TIEBitmap Bitmap;
      TIOParamsVals Params;
      TTestProgress Progress;
      TFirstReport First{&Progress.Progress, Stop};
      Progress.Progress.OnProgress = TIEProgressEvent(&First, &TFirstReport::Heard);
      Jpeg2000ReadStream(&Stream, &Bitmap, Params, false, Progress.Progress);
      // The growth at the first report, in MB, comes back in the result's upper part.
      const auto FirstMB = static_cast<int>(std::max<int64_t>(First.PeakKB - BeforeKB, 0) >> 10);
      const bool Right = Stop ? Progress.Aborting : !Progress.Aborting && AllGrey(Bitmap, 89);
      return FirstMB * 2 + (Right ? 1 : 0);
    });
    ASSERT_TRUE(Peak.Finished);
    EXPECT_EQ(Peak.Result % 2, 1);
    FirstReportKB = int64_t{Peak.Result / 2} << 10;
    constexpr int64_t PictureKB = 10000LL * 10000 * 3 / 1024;
    // By the first report the picture and one band: a twelfth of the decoder's 1.2 GB of samples,
    // and its structures for the tile.
    EXPECT_LT(FirstReportKB, PictureKB + (UnderAddressSanitizer ? 400 : 200) * 1024);
    EXPECT_LT(Peak.PeakGrowthKB, (UnderAddressSanitizer ? 1200 : 800) * 1024);
  }
}

// Writes small forms of the layouts above as inputs of the JPEG 2000 fuzz harness (run with
// --gtest_also_run_disabled_tests).
TEST(Jpeg2000Decode, DISABLED_WriteFuzzSeeds) {
  WriteFuzzSeed("jpeg2000/walk-40-components-subsampled.j2k", J2kCodeStream(Walk(256, 40, 255)));
  TJ2kShape Tiles;
  Tiles.Width = Tiles.Height = 640, Tiles.TileWidth = Tiles.TileHeight = 32;
  Tiles.Components = 3, Tiles.Levels = 2;
  WriteFuzzSeed("jpeg2000/tiles-400-empty.j2k", J2kCodeStream(Tiles));
  WriteFuzzSeed("jpeg2000/tiles-400-one-missing.j2k", J2kWithoutTile(J2kCodeStream(Tiles), 210));
  Tiles.DataBytes = 64;
  const std::vector<Byte> Filled = J2kCodeStream(Tiles);
  WriteFuzzSeed("jpeg2000/tiles-400-cut.j2k", std::vector<Byte>(Filled.begin(), Filled.end() - 40));
  TJ2kShape Wide;
  Wide.Width = 3200, Wide.Height = 256, Wide.Components = 3, Wide.Levels = 3;
  WriteFuzzSeed("jpeg2000/wide-one-tile-bands.j2k", J2kCodeStream(Wide));
}

}  // namespace
