// How a JPEG 2000 picture is decoded: whole, in bands of rows or tile by tile, by what each
// costs. Code streams built by hand, all packets empty, so that every sample reads 128 and the
// layout alone decides the work.
#include <gtest/gtest.h>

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
// 4 x 4, precincts of 2 x 2, a walk through positions, or rows wider than the decoder's windows
// serve.
TEST(Jpeg2000Decode, BandsAreUsedWhereTheyRepeatLittle) {
  TJ2kShape Ordinary;
  Ordinary.Width = 2048, Ordinary.Height = 768, Ordinary.Components = 3, Ordinary.Levels = 5;
  TJ2kShape SmallBlocks = Ordinary;
  SmallBlocks.CodeBlockSide = 2;
  TJ2kShape Precincts = Ordinary;
  Precincts.PrecinctSizes = 0x11;
  TJ2kShape Wide = Ordinary;
  Wide.Width = 4096;
  TJ2kShape Positions = Ordinary;
  Positions.PrecinctSizes = 0x33, Positions.PrecinctsAtTopOnly = true, Positions.Order = 2;
  const struct TCase {
    const char* Name;
    TJ2kShape Shape;
    bool PayOff;
  } Cases[] = {
      {"64 x 64 code-blocks", Ordinary, true}, {"4 x 4 code-blocks", SmallBlocks, false},
      {"2 x 2 precincts", Precincts, false},   {"position walk", Positions, false},
      {"rows of 4,096", Wide, false},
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
// bits, 1.26 GB beside the 315 MB picture. Tile by tile it holds one tile's.
TEST(Jpeg2000Decode, ManyTilesAreHeldOneAtATime) {
  TJ2kShape Tiles;
  Tiles.Width = Tiles.Height = 10240, Tiles.TileWidth = Tiles.TileHeight = 256;
  Tiles.Components = 3, Tiles.Levels = 5;
  TMemoryStream Stream;
  LoadBytes(Stream, J2kCodeStream(Tiles));
  const TChildPeak Peak = RunInChildMeasuringPeak([&] {
    TIEBitmap Bitmap;
    TIOParamsVals Params;
    TTestProgress Progress;
    Jpeg2000ReadStream(&Stream, &Bitmap, Params, false, Progress.Progress);
    return !Progress.Aborting && Bitmap.GetWidth() == 10240 && AllGrey(Bitmap, 97) ? 1 : 0;
  });
  ASSERT_TRUE(Peak.Finished);
  EXPECT_EQ(Peak.Result, 1);
  // The picture's 300 MB and room for the address sanitizer's quarantine of freed tiles.
  constexpr int64_t PictureKB = 10240LL * 10240 * 3 / 1024;
  EXPECT_LT(Peak.PeakGrowthKB, PictureKB + (UnderAddressSanitizer ? 400 : 64) * 1024);
}

// Writes small forms of the layouts above as inputs of the JPEG 2000 fuzz harness (run with
// --gtest_also_run_disabled_tests).
TEST(Jpeg2000Decode, DISABLED_WriteFuzzSeeds) {
  WriteFuzzSeed("jpeg2000/walk-40-components-subsampled.j2k", J2kCodeStream(Walk(256, 40, 255)));
  TJ2kShape Tiles;
  Tiles.Width = Tiles.Height = 640, Tiles.TileWidth = Tiles.TileHeight = 32;
  Tiles.Components = 3, Tiles.Levels = 2;
  WriteFuzzSeed("jpeg2000/tiles-400-empty.j2k", J2kCodeStream(Tiles));
}

}  // namespace
