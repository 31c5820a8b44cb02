// What a JPEG 2000 load may cost: code streams made by hand, whose packets are all empty, claim
// tiles, components, code-blocks and packets the decoder would build whatever the data holds.
// Each load runs in a child process whose peak memory is pinned.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/imaging/formats/Jpeg2000CodeStreams.h"
#include "tests/imaging/formats/Jpeg2000TestSupport.h"
#include "tests/support/ChildPeakMemory.h"

namespace {

constexpr int64_t PinnedPeakKB = 32 * 1024;

// Loads File in a child: 0 refused, 1 read with every pixel Expected, 2 read otherwise.
TChildPeak LoadInChild(const std::vector<Byte>& File, TIERGBTriple Expected) {
  TMemoryStream Stream;
  LoadBytes(Stream, File);
  return RunInChildMeasuringPeak([&] {
    TIEBitmap Bitmap;
    TIOParamsVals Params;
    TTestProgress Progress;
    Jpeg2000ReadStream(&Stream, &Bitmap, Params, false, Progress.Progress);
    if (Progress.Aborting) return 0;
    for (Integer Y = 0; Y < Bitmap.GetHeight(); ++Y)
      for (Integer X = 0; X < Bitmap.GetWidth(); ++X)
        if (!(Bitmap.GetPixel24(X, Y) == Expected)) return 2;
    return 1;
  });
}

// Each file claims far more than its picture, none of it backed by data: the header's tables of
// 65,535 tiles (a 983 KB file once took 835 MB for a 65535 x 1 picture); the structures of
// 16,384 components (65.6 KB once took 2.25 GB for 180 x 180); code-blocks of one sample that
// precincts of 2 x 2 force (108 bytes once took 559 MB), whether the main header or a tile-part
// header sets them, and as well for a bilevel picture, weighed at a byte a pixel; the walk of a
// position-first progression over 4,095 components, taken again for each of 31 progression
// changes at 4,225 positions (83 KB once took a minute); packets of 65,535 layers; and the whole
// of 128 components, where a transform mixes the first three with each other so that they
// cannot be decoded alone.
TEST(Jpeg2000Cost, ClaimsTheDecoderWouldBuildForNothingAreRefused) {
  TJ2kShape Tiles;
  Tiles.Width = 65535, Tiles.TileWidth = Tiles.TileHeight = 1;
  TJ2kShape Components;
  Components.Width = Components.Height = 180, Components.Components = 16384;
  TJ2kShape Precincts;
  Precincts.Width = Precincts.Height = 1000, Precincts.Levels = 5, Precincts.PrecinctSizes = 0x11;
  TJ2kShape PrecinctsInTile = Precincts;
  PrecinctsInTile.StyleInTileParts = true;
  TJ2kShape BilevelPrecincts = Precincts;
  BilevelPrecincts.Bits = 1;
  // The first component steps through 16 x 16 precincts; the others, sub-sampled, have one each.
  TJ2kShape Walk;
  Walk.Width = Walk.Height = 1024, Walk.Components = 4095, Walk.Sampling = 255, Walk.PrecinctSizes = 0x44;
  Walk.Order = 2, Walk.Changes = 31;
  TJ2kShape Layers;
  Layers.Width = Layers.Height = 64, Layers.Components = 128, Layers.Levels = 5, Layers.Layers = 65535;
  TJ2kShape Transform;
  Transform.Width = Transform.Height = 512, Transform.Components = 128, Transform.Mct = 1;
  const struct TCase {
    const char* Name;
    std::vector<Byte> File;
  } Cases[] = {
      {"tiles", J2kCodeStream(Tiles)},
      {"components", J2kCodeStream(Components)},
      {"precincts", J2kCodeStream(Precincts)},
      {"precincts in a tile-part header", J2kCodeStream(PrecinctsInTile)},
      {"layers", J2kCodeStream(Layers)},
      {"transform", J2kCodeStream(Transform)},
      {"bilevel precincts", J2kCodeStream(BilevelPrecincts)},
      {"progression walk", J2kCodeStream(Walk)},
  };
  for (const TCase& C : Cases) {
    const TChildPeak Peak = LoadInChild(C.File, {});
    ASSERT_TRUE(Peak.Finished) << C.Name;
    EXPECT_EQ(Peak.Result, 0) << C.Name;
    EXPECT_LT(Peak.PeakGrowthKB, PinnedPeakKB) << C.Name;
  }
}

// Without a transform, the decoder is asked for the components the picture shows alone: the
// first three of 128 as red, green and blue, or the first of a grey JP2 picture, whose colour
// space comes from its colour box since a decode of some components applies no boxes. Signed
// components read 0 where unsigned ones read 128, which tells the components apart.
TEST(Jpeg2000Cost, ManyComponentsAreDecodedAsTheShownOnesAlone) {
  TJ2kShape Colour;
  Colour.Width = Colour.Height = 512, Colour.Components = 128, Colour.FirstSigned = 1;
  TJ2kShape Grey = Colour;
  Grey.FirstSigned = 1;
  TJ2kShape Ycc = Colour;
  Ycc.FirstSigned = 0;
  const struct TCase {
    const char* Name;
    std::vector<Byte> File;
    TIERGBTriple Expected;
  } Cases[] = {
      // Component 0 red at 128, components 1 and 2 green and blue at 0.
      {"code stream", J2kCodeStream(Colour), {0, 0, 128}},
      {"grey JP2", J2kInJp2(Grey, 17), {128, 128, 128}},
      // Y, Cb and Cr of 0: the tables give red 0 + 1.402 x -128, clamped.
      {"YCbCr JP2", J2kInJp2(Ycc, 18), {0, 135, 0}},
  };
  for (const TCase& C : Cases) {
    const TChildPeak Peak = LoadInChild(C.File, C.Expected);
    ASSERT_TRUE(Peak.Finished) << C.Name;
    EXPECT_EQ(Peak.Result, 1) << C.Name;
    EXPECT_LT(Peak.PeakGrowthKB, PinnedPeakKB) << C.Name;
  }
}

}  // namespace
