// What a JPEG 2000 load may cost: code streams made by hand, whose packets are all empty, claim
// tiles, components, code-blocks and packets the decoder would build whatever the data holds.
// Each load runs in a child process whose peak memory is pinned.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/imaging/formats/Jpeg2000TestSupport.h"
#include "tests/support/BigEndianBytes.h"
#include "tests/support/ChildPeakMemory.h"

namespace {

constexpr int64_t PinnedPeakKB = 32 * 1024;

struct TShape {
  Cardinal Width = 1, Height = 1;
  Cardinal TileWidth = 0, TileHeight = 0;  // 0: one tile
  Integer Components = 1;
  Integer Bits = 8;  // of every component
  Integer Levels = 0;
  Integer Layers = 1;
  Integer Mct = 0;
  Integer PrecinctSizes = -1;  // the precinct byte of every resolution; -1: no precincts
  // Components from this one on are signed: their empty samples read 0, not 128.
  Integer FirstSigned = 1 << 20;
  // The coding style with its precincts is in the tile-part headers; the main header's has none.
  bool StyleInTileParts = false;
  // Sub-sampling of the components after the first.
  Integer Sampling = 1;
  // The progression order, and the changes of the main header, each to that order over all
  // components and resolutions.
  Integer Order = 0;
  Integer Changes = 0;
};

// A marker segment: the marker, its length with the length's own two bytes, then Body.
void Segment(TBigEndianBytes& Out, Cardinal Marker, const std::vector<Byte>& Body) {
  Out.U16(Marker).U16(static_cast<Int64>(Body.size()) + 2).Bytes(Body);
}

// Components of S.Bits, 64 x 64 code-blocks, reversible filter; every tile-part holds one empty
// packet for each component and resolution.
std::vector<Byte> CodeStream(const TShape& S) {
  const Cardinal TileWidth = S.TileWidth ? S.TileWidth : S.Width,
                 TileHeight = S.TileHeight ? S.TileHeight : S.Height;
  TBigEndianBytes Siz;
  Siz.U16(0).U32(S.Width).U32(S.Height).U32(0).U32(0).U32(TileWidth).U32(TileHeight).U32(0).U32(0);
  Siz.U16(static_cast<Cardinal>(S.Components));
  for (Integer C = 0; C < S.Components; ++C) {
    const Cardinal Sampling = C == 0 ? 1 : static_cast<Cardinal>(S.Sampling);
    Siz.U8((C >= S.FirstSigned ? 0x80 : 0) | (S.Bits - 1)).U8(Sampling).U8(Sampling);
  }
  const auto Cod = [&](bool Precincts) {
    TBigEndianBytes Style;
    Style.U8(Precincts ? 1 : 0)
        .U8(static_cast<Cardinal>(S.Order))
        .U16(static_cast<Cardinal>(S.Layers))
        .U8(static_cast<Cardinal>(S.Mct));
    Style.U8(static_cast<Cardinal>(S.Levels)).U8(4).U8(4).U8(0).U8(1);
    for (Integer R = 0; Precincts && R <= S.Levels; ++R) Style.U8(static_cast<Cardinal>(S.PrecinctSizes));
    return Style.B;
  };
  const bool Precincts = S.PrecinctSizes >= 0;
  TBigEndianBytes Qcd;
  Qcd.U8(0x40);
  for (Integer Band = 0; Band < 1 + 3 * S.Levels; ++Band) Qcd.U8(8 << 3);
  TBigEndianBytes Out;
  Out.U16(0xFF4F);
  Segment(Out, 0xFF51, Siz.B);
  Segment(Out, 0xFF52, Cod(Precincts && !S.StyleInTileParts));
  Segment(Out, 0xFF5C, Qcd.B);
  if (S.Changes > 0) {
    const bool WideIndex = S.Components > 256;
    TBigEndianBytes Poc;
    for (Integer I = 0; I < S.Changes; ++I) {
      Poc.U8(0);
      WideIndex ? Poc.U16(0) : Poc.U8(0);
      Poc.U16(static_cast<Cardinal>(S.Layers)).U8(static_cast<Cardinal>(S.Levels + 1));
      WideIndex ? Poc.U16(static_cast<Cardinal>(S.Components)) : Poc.U8(static_cast<Cardinal>(S.Components));
      Poc.U8(static_cast<Cardinal>(S.Order));
    }
    Segment(Out, 0xFF5F, Poc.B);
  }
  TBigEndianBytes Part;
  if (S.StyleInTileParts) Segment(Part, 0xFF52, Cod(Precincts));
  Part.U16(0xFF93).Bytes(std::vector<Byte>(static_cast<size_t>(S.Components) * (S.Levels + 1), 0));
  const Cardinal Tiles = ((S.Width + TileWidth - 1) / TileWidth) * ((S.Height + TileHeight - 1) / TileHeight);
  for (Cardinal T = 0; T < Tiles; ++T)
    Out.U16(0xFF90).U16(10).U16(T).U32(static_cast<Cardinal>(12 + Part.B.size())).U8(0).U8(1).Bytes(Part.B);
  return Out.U16(0xFFD9).B;
}

// The code stream in a JP2 file whose colour box names enumerated space Space.
std::vector<Byte> Jp2File(const TShape& S, Cardinal Space) {
  const std::vector<Byte> Stream = CodeStream(S);
  TBigEndianBytes F;
  F.U32(12).Text("jP  ").U32(0x0D0A870A).U32(20).Text("ftypjp2 ").U32(0).Text("jp2 ");
  F.U32(8 + 22 + 15).Text("jp2h");
  F.U32(22)
      .Text("ihdr")
      .U32(S.Height)
      .U32(S.Width)
      .U16(static_cast<Cardinal>(S.Components))
      .U8(7)
      .U8(7)
      .U8(0)
      .U8(0);
  F.U32(15).Text("colr").U8(1).U8(0).U8(0).U32(Space);
  return F.U32(static_cast<Cardinal>(8 + Stream.size())).Text("jp2c").Bytes(Stream).B;
}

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
  TShape Tiles;
  Tiles.Width = 65535, Tiles.TileWidth = Tiles.TileHeight = 1;
  TShape Components;
  Components.Width = Components.Height = 180, Components.Components = 16384;
  TShape Precincts;
  Precincts.Width = Precincts.Height = 1000, Precincts.Levels = 5, Precincts.PrecinctSizes = 0x11;
  TShape PrecinctsInTile = Precincts;
  PrecinctsInTile.StyleInTileParts = true;
  TShape BilevelPrecincts = Precincts;
  BilevelPrecincts.Bits = 1;
  // The first component steps through 16 x 16 precincts; the others, sub-sampled, have one each.
  TShape Walk;
  Walk.Width = Walk.Height = 1024, Walk.Components = 4095, Walk.Sampling = 255, Walk.PrecinctSizes = 0x44;
  Walk.Order = 2, Walk.Changes = 31;
  TShape Layers;
  Layers.Width = Layers.Height = 64, Layers.Components = 128, Layers.Levels = 5, Layers.Layers = 65535;
  TShape Transform;
  Transform.Width = Transform.Height = 512, Transform.Components = 128, Transform.Mct = 1;
  const struct TCase {
    const char* Name;
    std::vector<Byte> File;
  } Cases[] = {
      {"tiles", CodeStream(Tiles)},
      {"components", CodeStream(Components)},
      {"precincts", CodeStream(Precincts)},
      {"precincts in a tile-part header", CodeStream(PrecinctsInTile)},
      {"layers", CodeStream(Layers)},
      {"transform", CodeStream(Transform)},
      {"bilevel precincts", CodeStream(BilevelPrecincts)},
      {"progression walk", CodeStream(Walk)},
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
  TShape Colour;
  Colour.Width = Colour.Height = 512, Colour.Components = 128, Colour.FirstSigned = 1;
  TShape Grey = Colour;
  Grey.FirstSigned = 1;
  TShape Ycc = Colour;
  Ycc.FirstSigned = 0;
  const struct TCase {
    const char* Name;
    std::vector<Byte> File;
    TIERGBTriple Expected;
  } Cases[] = {
      // Component 0 red at 128, components 1 and 2 green and blue at 0.
      {"code stream", CodeStream(Colour), {0, 0, 128}},
      {"grey JP2", Jp2File(Grey, 17), {128, 128, 128}},
      // Y, Cb and Cr of 0: the tables give red 0 + 1.402 x -128, clamped.
      {"YCbCr JP2", Jp2File(Ycc, 18), {0, 135, 0}},
  };
  for (const TCase& C : Cases) {
    const TChildPeak Peak = LoadInChild(C.File, C.Expected);
    ASSERT_TRUE(Peak.Finished) << C.Name;
    EXPECT_EQ(Peak.Result, 1) << C.Name;
    EXPECT_LT(Peak.PeakGrowthKB, PinnedPeakKB) << C.Name;
  }
}

}  // namespace
