// How a JPEG 2000 picture is decoded: whole, in bands of rows or tile by tile, by what each
// costs, and a large one decoded whole in a confined child. Code streams built by hand, all
// packets empty, so that every sample reads 128 and the layout alone decides the work.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "imaging/core/hyieutils.h"
#include "imaging/core/ieprocbase.h"
#include "imaging/formats/iejpeg2000confined.h"
#include "imaging/formats/iejpeg2000cost.h"
#include "imaging/formats/iejpeg2000header.h"
#include "platform/system/Refusals.h"
#include "tests/imaging/formats/Jpeg2000CodeStreams.h"
#include "tests/imaging/formats/Jpeg2000TestSupport.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/FuzzSeeds.h"
#include "tests/support/MissingParts.h"
#include "tests/support/ProcessTempFolder.h"
#include "tests/support/ResidentPagesOnly.h"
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

// A 1-bit picture whose every pixel is set, as empty packets of 1-bit samples read.
bool AllSet(TIEBitmap& Bitmap) {
  for (Integer Y = 0; Y < Bitmap.GetHeight(); ++Y)
    for (Integer X = 0; X < Bitmap.GetWidth(); ++X)
      if (!IEGetBit(static_cast<const Byte*>(Bitmap.GetScanline(Y)), X)) return false;
  return true;
}

// The header of a code stream or JP2 file, as the reader weighs it.
TJpeg2000Header ClaimsOf(const std::vector<Byte>& File, bool Jp2) {
  TMemoryStream Stream;
  LoadBytes(Stream, File);
  TJpeg2000Header Header;
  EXPECT_TRUE(Jpeg2000ReadHeader(&Stream, Jp2, Header) && Jpeg2000ReadCoding(&Stream, Header));
  return Header;
}

// One tile of 1024 x 1024 in code-blocks of 4 x 4, whose eight bands would each look at every
// code-block again: it is decoded whole, in the child from Jpeg2000ConfinedSamples on.
TJ2kShape LargeWhole(Integer Components, Integer Bits) {
  TJ2kShape S;
  S.Width = S.Height = 1024;
  S.Components = Components, S.Bits = Bits, S.Levels = 5, S.CodeBlockSide = 2;
  return S;
}

// A load's listener: notes whether the picture was made at its first hearing, and stops the load
// at the first hearing or at the first once the picture is made.
struct THearing {
  enum class TStop { Never, AtFirst, AtPicture, AtStep };
  TIEBitmap* Bitmap = nullptr;
  TIEIOProgress* Progress = nullptr;
  TStop Stop = TStop::Never;
  Integer Heard = 0;
  bool PictureAtFirst = false;
  bool Stepped = false;               // the gauge moved: a step of the decode was done
  bool SteppedBeforePicture = false;  // a band of the child's was done
  void Hear(TObject*, Integer Percent) {
    const bool Picture = !Bitmap->IsEmpty();
    if (Heard++ == 0) PictureAtFirst = Picture;
    Stepped = Stepped || Percent > 0;
    SteppedBeforePicture = SteppedBeforePicture || (Percent > 0 && !Picture);
    if (Stop == TStop::AtFirst || (Stop == TStop::AtPicture && Picture) || (Stop == TStop::AtStep && Stepped))
      *Progress->Aborting = true;
  }
};

struct THeardLoad {
  TIEBitmap Bitmap;
  TIOParamsVals Params;
  THearing Hearing;
  bool Aborting = false;
};

std::unique_ptr<THeardLoad> LoadHeard(const std::vector<Byte>& File, THearing::TStop Stop) {
  auto L = std::make_unique<THeardLoad>();
  TMemoryStream Stream;
  LoadBytes(Stream, File);
  TTestProgress Progress;
  L->Hearing = {&L->Bitmap, &Progress.Progress, Stop};
  Progress.Progress.OnProgress = TIEProgressEvent(&L->Hearing, &THearing::Hear);
  Jpeg2000ReadStream(&Stream, &L->Bitmap, L->Params, false, Progress.Progress);
  L->Aborting = Progress.Aborting;
  return L;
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
    // Under the address sanitizer (40 s for the three on a busy machine) the two partial files:
    // their tiles before the gap take the complete file's way, whose peak the plain tree judges.
    if (UnderAddressSanitizer && !C.Partial) continue;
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
    // The picture's 300 MB and 64 MB.
    constexpr int64_t PictureKB = 10240LL * 10240 * 3 / 1024;
    EXPECT_LT(Peak.PeakGrowthKB, PictureKB + 64 * 1024);
  }
}

// Pictures whose first tile falls between the rows, or the columns, of their sub-sampled
// components: the decoder gives that tile no sample of them. The tile copy read them past the
// tile's data (the 114-byte file a fuzzer found); the picture is decoded whole instead.
TJ2kShape BetweenSamples(bool Rows) {
  TJ2kShape S;
  S.Components = 3, S.Sampling = 4;
  if (Rows)
    S.Width = 16, S.Height = 9, S.Y0 = 1, S.TileWidth = 16, S.TileHeight = 2;
  else
    S.Width = 9, S.Height = 16, S.X0 = 1, S.TileWidth = 2, S.TileHeight = 16;
  return S;
}

TEST(Jpeg2000Decode, ATileHoldingNoSampleOfAComponentIsNotCopiedFromPastItsData) {
  for (const bool Rows : {true, false}) {
    SCOPED_TRACE(Rows ? "between rows" : "between columns");
    TMemoryStream Stream;
    LoadBytes(Stream, J2kCodeStream(BetweenSamples(Rows)));
    TIEBitmap Bitmap;
    TIOParamsVals Params;
    TTestProgress Progress;
    Jpeg2000ReadStream(&Stream, &Bitmap, Params, false, Progress.Progress);
    ASSERT_FALSE(Progress.Aborting);
    EXPECT_FALSE(Progress.Partial);
    EXPECT_EQ(Bitmap.GetWidth(), Rows ? 16 : 8);
    EXPECT_EQ(Bitmap.GetHeight(), Rows ? 8 : 16);
    EXPECT_TRUE(AllGrey(Bitmap));
  }
}

// Listens to a load's reports: at the first it notes the most held so far, and may stop the load.
struct TFirstReport {
  TIEIOProgress* Progress = nullptr;
  bool Stop = false;
  int64_t PeakKB = -1;
  void Heard(TObject*, Integer) {
    if (PeakKB >= 0) return;
    PeakKB = MostHeldMemoryBytes() >> 10;
    if (Stop) *Progress->Aborting = true;
  }
};

// A picture of one tile wider than the decoder's windows serve well, 10,000 x 10,000 in 166 bytes:
// decoded whole, the decoder held its samples in 32 bits (1.2 GB beside the 300 MB picture), said
// nothing until it had them all and could not be stopped before. In bands it reports from the first
// band on, holding little beside the picture, and a stop there ends the load. The bands are decoded
// in the confined child, which held a picture of its own beside the rows it hands back and bands of
// 896 rows (1,014 MB in all), while the load held the rows beside its picture: the child writes the
// rows it hands back, in bands the bound on what a decode holds beside its picture sets, and the
// rows are given back as they are copied.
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
      // The confined child is weighed by its resident size (0: that could not be made the same
      // on every kernel).
      if (!WithoutHugePages()) return 0;
      const int64_t BeforeKB = ChildPeakDetail::StatusKB("VmRSS");
      TIEBitmap Bitmap;
      TIOParamsVals Params;
      TTestProgress Progress;
      TFirstReport First{&Progress.Progress, Stop};
      Progress.Progress.OnProgress = TIEProgressEvent(&First, &TFirstReport::Heard);
      Jpeg2000ReadStream(&Stream, &Bitmap, Params, false, Progress.Progress);
      // The growth at the first report and the child's, in MB, come back in the result's upper
      // parts.
      const auto FirstMB = static_cast<int>(std::max<int64_t>(First.PeakKB, 0) >> 10);
      const auto ChildMB = static_cast<int>(std::max<int64_t>(WaitedChildrenPeakKB() - BeforeKB, 0) >> 10);
      const bool Right = Stop ? Progress.Aborting : !Progress.Aborting && AllGrey(Bitmap, 89);
      return ((ChildMB << 12) + FirstMB) * 2 + (Right ? 1 : 0);
    });
    ASSERT_TRUE(Peak.Finished);
    EXPECT_EQ(Peak.Result % 2, 1);
    FirstReportKB = int64_t{Peak.Result / 2 % 4096} << 10;
    constexpr int64_t PictureKB = 10000LL * 10000 * 3 / 1024;
    if (!Stop) {
      // The child: the rows and at most the bound beside them. The load: its picture, and of the
      // rows no more than a step of their release.
      EXPECT_LT(int64_t{Peak.Result / 2 / 4096} << 10,
                SanitizedProcessBound((PictureKB + (400 << 10)) << 10) >> 10);
      EXPECT_LT(Peak.PeakGrowthKB, PictureKB + (64 << 10));
    }
    // By the first report the picture and one band: a twelfth of the decoder's 1.2 GB of samples,
    // and its structures for the tile.
    EXPECT_LT(FirstReportKB, PictureKB + 200 * 1024);
    EXPECT_LT(Peak.PeakGrowthKB, 800 * 1024);
  }
}

// A one-tile picture whose whole decode the bound cannot hold is decoded in bands in the child, which
// held the rows it hands back and, beside them, bands as tall as the bound allowed and the previous
// band's decoded samples, kept by the decoder while it decoded the next: 6,000 x 6,000 took 357 MB
// beside its picture, 408 MB with 64 MB of data. A band's samples there take 128 MB at most and each
// band's are given back once copied: with the coded data once (the child lets go of the pages it
// copied them from), the decoder's structures of the tile and the code-blocks at the bands' edges,
// the child holds less than its picture, its data and 192 MB.
TEST(Jpeg2000Decode, TheChildHoldsItsRowsItsDataOnceAndASmallBand) {
  const struct TCase {
    const char* Name;
    Integer DataBytes;
  } Cases[] = {{"empty packets", -1}, {"64 MB of data", 64 << 20}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TJ2kShape Shape;
    Shape.Width = Shape.Height = 6000, Shape.Components = 3, Shape.Levels = 5, Shape.DataBytes = C.DataBytes;
    TMemoryStream Stream;
    LoadBytes(Stream, J2kCodeStream(Shape));
    const TChildPeak Peak = RunInChildMeasuringPeak([&] {
      // The confined child is weighed by its resident size (0: that could not be made the same
      // on every kernel).
      if (!WithoutHugePages()) return 0;
      const int64_t BeforeKB = ChildPeakDetail::StatusKB("VmRSS");
      TIEBitmap Bitmap;
      TIOParamsVals Params;
      TTestProgress Progress;
      Jpeg2000ReadStream(&Stream, &Bitmap, Params, false, Progress.Progress);
      // What the confined child held beyond what it started with, in MB, in the result's upper part.
      const int64_t ChildMB = std::max<int64_t>(WaitedChildrenPeakKB() - BeforeKB, 0) >> 10;
      const bool Right = !Progress.Aborting && Bitmap.GetHeight() == 6000 && AllGrey(Bitmap, 7);
      return static_cast<int>(ChildMB) * 2 + (Right ? 1 : 0);
    });
    ASSERT_TRUE(Peak.Finished);
    EXPECT_EQ(Peak.Result % 2, 1);
    const int64_t PictureBytes = 6000LL * 6000 * 3, DataBytes = std::max(C.DataBytes, 0);
    const int64_t BoundMB = SanitizedProcessBound(PictureBytes + DataBytes + (int64_t{192} << 20)) >> 20;
    EXPECT_LT(Peak.Result / 2, BoundMB);
  }
}

// The same picture of 10,000 x 10,000 in a dozen and in a hundred layers, 166 bytes: each was
// decoded whole in the confined child (its bands look at every code-block again for each layer),
// which held 1.7 GB beside the 640 MB of the load. A decode may hold no more than 400 MB beside
// its picture wherever it runs: the dozen layers are decoded in bands in the child (the gauge
// moves with the first band, which stops the load), and the hundred, whose bands would take half
// a minute, are refused before the decoder is made, holding nothing, and saying why.
TEST(Jpeg2000Decode, AOneTilePictureOfManyLayersHoldsNoMoreInTheChildThanHere) {
  for (const Integer Layers : {12, 100}) {
    SCOPED_TRACE(Layers);
    TJ2kShape Shape;
    Shape.Width = Shape.Height = 10000, Shape.Components = 3, Shape.Levels = 5, Shape.Layers = Layers;
    const std::vector<Byte> File = J2kCodeStream(Shape);
    ASSERT_LT(File.size(), 200u);
    const bool Banded = Layers == 12;
    const TChildPeak Peak = RunInChildMeasuringPeak([&] {
      // The confined child is weighed by its resident size (0: that could not be made the same
      // on every kernel).
      if (!WithoutHugePages()) return 0;
      const int64_t BeforeKB = ChildPeakDetail::StatusKB("VmRSS");
      const auto L = LoadHeard(File, THearing::TStop::AtStep);
      // The refusal says why, for the box the user reads.
      const bool Right =
          L->Aborting && (Banded ? L->Hearing.Stepped
                                 : L->Hearing.Heard == 0 && L->Params.ReadRefusal &&
                                       L->Params.ReadRefusal->Kind == TRefusalKind::Jpeg2000TooCostly);
      // What a confined child held beyond what it started with, in MB, in the result's upper part.
      const int64_t ChildMB = std::max<int64_t>(WaitedChildrenPeakKB() - BeforeKB, 0) >> 10;
      return static_cast<int>(ChildMB) * 2 + (Right ? 1 : 0);
    });
    ASSERT_TRUE(Peak.Finished);
    EXPECT_EQ(Peak.Result % 2, 1) << (Banded ? "not decoded in bands" : "not refused before the decoder");
    const int64_t HeldKB = Peak.PeakGrowthKB + (int64_t{Peak.Result / 2} << 10);
    // The picture's 300 MB and a band; nothing.
    EXPECT_LT(HeldKB, SanitizedProcessBound(int64_t{Banded ? 800 : 64} << 20) >> 10);
  }
}

// OpenJPEG's whole decode is one call that says nothing: a large picture decoded so in process kept
// the listener waiting until every sample was decoded, and a stop with it. In the child it gives
// the same picture and parameters, 24-bit and 1-bit (whose rows are packed in the room of 24-bit
// ones; 2,050 columns end in a part byte).
TEST(Jpeg2000Decode, ALargeWholeDecodeInTheChildGivesThePicture) {
  TJ2kShape OneBit = LargeWhole(1, 1);
  OneBit.Width = 2050;
  const struct TCase {
    const char* Name;
    TJ2kShape Shape;
    Integer Bits, Samples;
  } Cases[] = {{"RGB, 12 bits", LargeWhole(3, 12), 12, 3}, {"1 bit", OneBit, 1, 1}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::vector<Byte> File = J2kCodeStream(C.Shape);
    const TJpeg2000Header Claims = ClaimsOf(File, false);
    ASSERT_GE(Claims.Samples, Jpeg2000ConfinedSamples);
    EXPECT_FALSE(Jpeg2000BandsPayOff(Claims, 8));
    const auto L = LoadHeard(File, THearing::TStop::Never);
    ASSERT_FALSE(L->Aborting);
    EXPECT_FALSE(L->Hearing.PictureAtFirst);
    ASSERT_EQ(L->Bitmap.GetWidth(), static_cast<Integer>(C.Shape.Width));
    ASSERT_EQ(L->Bitmap.GetHeight(), 1024);
    EXPECT_EQ(L->Bitmap.GetPixelFormat(), C.Bits == 1 ? ie1g : ie24RGB);
    EXPECT_TRUE(C.Bits == 1 ? AllSet(L->Bitmap) : AllGrey(L->Bitmap));
    const TIOParamsVals& P = L->Params;
    EXPECT_EQ(P.BitsPerSample, C.Bits);
    EXPECT_EQ(P.SamplesPerPixel, C.Samples);
    EXPECT_EQ(P.Width, static_cast<Integer>(C.Shape.Width));
    EXPECT_EQ(P.FileWidth, static_cast<Integer>(C.Shape.Width));
    EXPECT_EQ(P.Height, 1024);
    EXPECT_EQ(P.FileHeight, 1024);
    EXPECT_EQ(P.DpiX, DefaultDpiX);
    EXPECT_EQ(P.ImageCount, 1);
  }
}

// In the child a stop ends the decode wherever it is, and the listener hears of it while it works:
// bands there spare memory alone. A one-tile picture of 2,048 x 768 whose bands would repeat little
// was decoded in a dozen of them all the same, each walking the tile again (twice the processor time
// of the decode here for a photo of 6,000 x 4,000); it is decoded whole, heard while it works.
TEST(Jpeg2000Decode, AnOrdinaryOneTilePictureIsDecodedWholeInTheChild) {
  TJ2kShape Ordinary;
  Ordinary.Width = 2048, Ordinary.Height = 768, Ordinary.Components = 3, Ordinary.Levels = 5;
  const std::vector<Byte> File = J2kCodeStream(Ordinary);
  const TJpeg2000Header Claims = ClaimsOf(File, false);
  ASSERT_GE(Claims.Samples, Jpeg2000ConfinedSamples);
  ASSERT_TRUE(Jpeg2000BandsPayOff(Claims, 12));
  const auto L = LoadHeard(File, THearing::TStop::Never);
  ASSERT_FALSE(L->Aborting);
  EXPECT_GE(L->Hearing.Heard, 1);
  EXPECT_FALSE(L->Hearing.PictureAtFirst);
  EXPECT_FALSE(L->Hearing.SteppedBeforePicture) << "decoded in bands";
  ASSERT_EQ(L->Bitmap.GetWidth(), 2048);
  EXPECT_TRUE(AllGrey(L->Bitmap, 7));
}

// A long walk through positions, decoded in the child: one full-size component with 8 x 8 precincts
// beside 2,000 small ones (6 KB) walks as far as the reader allows. The decoder reserves 3 GB of
// packet marks it hardly writes, which counted against the child's bound on its address space: the
// child failed at once and the file was refused without a word, where the decode here gave the
// picture. The child gives it.
TEST(Jpeg2000Decode, ALongWalkDecodedInTheChildGivesThePicture) {
  const std::vector<Byte> File = J2kCodeStream(Walk(2048, 2000, 255));
  const TJpeg2000Header Claims = ClaimsOf(File, false);
  ASSERT_GE(Claims.Samples, Jpeg2000ConfinedSamples);
  ASSERT_TRUE(Jpeg2000WalkWithinBudget(Claims));
  EXPECT_GT(Jpeg2000PacketMarksReserved(Claims), Int64{3'000'000'000});
  const auto L = LoadHeard(File, THearing::TStop::Never);
  ASSERT_FALSE(L->Aborting);
  EXPECT_FALSE(L->Hearing.PictureAtFirst);
  ASSERT_EQ(L->Bitmap.GetWidth(), 2048);
  ASSERT_EQ(L->Bitmap.GetHeight(), 2048);
  EXPECT_TRUE(AllGrey(L->Bitmap, 7));
  EXPECT_FALSE(L->Params.ReadRefusal);
}

// The listener hears of the child's decode before the picture is made (the decode in process was
// first heard with the first row stored, once every sample was decoded), and a stop there ends
// the load at once with no picture; so do a stop while the rows are copied into the picture, and
// packets the decoder fails on (their bytes all 0xFF), which say why; a stop says nothing.
TEST(Jpeg2000Decode, TheChildsDecodeIsHeardAndEndsWithNoPictureWhenStoppedOrFailed) {
  TJ2kShape Shape = LargeWhole(3, 8);
  Shape.DataBytes = 4096;
  const std::vector<Byte> File = J2kCodeStream(Shape);
  std::vector<Byte> Broken = File;
  std::fill(Broken.end() - 2 - Shape.DataBytes, Broken.end() - 2, Byte{0xFF});
  const struct TCase {
    const char* Name;
    const std::vector<Byte>& File;
    THearing::TStop Stop;
    bool Loads;
  } Cases[] = {{"loaded", File, THearing::TStop::Never, true},
               {"stopped at the first hearing", File, THearing::TStop::AtFirst, false},
               {"stopped while the rows are copied", File, THearing::TStop::AtPicture, false},
               {"packets the decoder fails on", Broken, THearing::TStop::Never, false}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const auto L = LoadHeard(C.File, C.Stop);
    EXPECT_GE(L->Hearing.Heard, 1);
    EXPECT_FALSE(L->Hearing.PictureAtFirst);
    EXPECT_EQ(L->Aborting, !C.Loads);
    EXPECT_EQ(L->Bitmap.IsEmpty(), !C.Loads);
    if (C.Loads) {
      EXPECT_TRUE(AllGrey(L->Bitmap, 7));
    }
    const bool Failed = C.File == Broken;
    ASSERT_EQ(L->Params.ReadRefusal.has_value(), Failed);
    if (Failed) {
      EXPECT_EQ(L->Params.ReadRefusal->Kind, TRefusalKind::Jpeg2000Decoder);
      EXPECT_EQ(RefusalText(*L->Params.ReadRefusal),
                "JPEG 2000 error: the decoder failed on the picture's data");
    }
  }
}

// A real encoder's file of varied samples, decoded whole in the child: every sample arrives in its
// row, column and channel. opj_compress codes it losslessly in code-blocks of 4 x 4.
TEST(Jpeg2000Decode, ARealEncodersFileDecodedInTheChildKeepsEverySample) {
  REQUIRE_TOOLS("opj_compress");
  constexpr Integer Width = 1024, Height = 768;
  const auto Expected = [](Integer X, Integer Y) {
    return TIERGBTriple{static_cast<Byte>((X + 3 * Y) >> 2), static_cast<Byte>(Y), static_cast<Byte>(X)};
  };
  std::string Ppm = "P6\n" + std::to_string(Width) + " " + std::to_string(Height) + "\n255\n";
  for (Integer Y = 0; Y < Height; ++Y)
    for (Integer X = 0; X < Width; ++X) {
      const TIERGBTriple P = Expected(X, Y);
      Ppm += {static_cast<char>(P.rgbtRed), static_cast<char>(P.rgbtGreen), static_cast<char>(P.rgbtBlue)};
    }
  const std::string Input = ProcessTempPath("varied.ppm"), Output = ProcessTempPath("varied.jp2");
  std::ofstream(Input, std::ios::binary) << Ppm;
  ASSERT_EQ(
      std::system(("opj_compress -i '" + Input + "' -o '" + Output + "' -b 4,4 >/dev/null 2>&1").c_str()), 0);
  const std::vector<Byte> File = ReadFileBytes(Output);
  ASSERT_GE(ClaimsOf(File, true).Samples, Jpeg2000ConfinedSamples);
  const auto L = LoadHeard(File, THearing::TStop::Never);
  ASSERT_FALSE(L->Aborting);
  EXPECT_FALSE(L->Hearing.PictureAtFirst);
  ASSERT_EQ(L->Bitmap.GetWidth(), Width);
  ASSERT_EQ(L->Bitmap.GetHeight(), Height);
  Integer Wrong = 0;
  for (Integer Y = 0; Y < Height; ++Y)
    for (Integer X = 0; X < Width; ++X) Wrong += L->Bitmap.GetPixel24(X, Y) == Expected(X, Y) ? 0 : 1;
  EXPECT_EQ(Wrong, 0);
}

// Writes small forms of the layouts above as inputs of the JPEG 2000 fuzz harness (run with
// --gtest_also_run_disabled_tests).
TEST(Jpeg2000Decode, DISABLED_WriteFuzzSeeds) {
  WriteFuzzSeed("jpeg2000/walk-40-components-subsampled.j2k", J2kCodeStream(Walk(256, 40, 255)));
  WriteFuzzSeed("jpeg2000/walk-2000-components-2048.j2k", J2kCodeStream(Walk(2048, 2000, 255)));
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
  Wide.Width = Wide.Height = 10000, Wide.Levels = 5, Wide.Layers = 100;
  WriteFuzzSeed("jpeg2000/one-tile-100-layers-held-past-bound.j2k", J2kCodeStream(Wide));
  WriteFuzzSeed("jpeg2000/one-tile-100-layers-in-jp2.jp2", J2kInJp2(Wide, 16));
  WriteFuzzSeed("jpeg2000/tile-between-subsampled-rows.j2k", J2kCodeStream(BetweenSamples(true)));
  WriteFuzzSeed("jpeg2000/tile-between-subsampled-columns.j2k", J2kCodeStream(BetweenSamples(false)));
}

}  // namespace
// A picture decoded in the child under an address limit of 300 MB (or one the machine set), which
// it needs more than: where the rows it hands back could not be had here it was refused as damaged,
// with the advice to save it again, and where the decoder's allocation failed in the child without
// a word, as failed on the picture's data. Under every limit from too little for the rows to enough
// for the decode it says memory or gives the picture, never damage.
TEST(Jpeg2000Decode, APictureShortOfMemoryUnderAnAddressLimitSaysMemory) {
  const auto Load = [](Cardinal Side, int64_t LimitMB) {
    TJ2kShape Shape;
    Shape.Width = Shape.Height = Side;
    Shape.Components = 3, Shape.Levels = 5, Shape.Layers = 12;
    const std::vector<Byte> File = J2kCodeStream(Shape);
    // 1: the picture, 2: memory named, 3: another refusal, 4: none.
    const TChildPeak Peak = RunInChildMeasuringPeak([&] {
      std::ifstream Statm("/proc/self/statm");
      int64_t Pages = 0;
      if (!(Statm >> Pages) ||
          !LowerLimit(RLIMIT_AS, static_cast<rlim_t>(Pages * sysconf(_SC_PAGESIZE) + (LimitMB << 20))))
        return 0;
      const auto L = LoadHeard(File, THearing::TStop::Never);
      if (!L->Bitmap.IsEmpty()) return 1;
      if (!L->Params.ReadRefusal) return 4;
      return RefusalAdvice(L->Params.ReadRefusal->Kind) == TRefusalAdvice::FreeMemory ? 2 : 3;
    });
    return Peak.Finished ? Peak.Result : -1;
  };
  // Its rows (315 MB) past the limit.
  EXPECT_EQ(Load(10500, 300), 2);
  // The rows (108 MB) within it, the decoder's bands short of memory at one place or another.
  // The sanitizers' allocator ends the child itself where an allocation fails.
  if (UnderAddressSanitizer) return;
  std::vector<int> Ends;
  for (int64_t LimitMB = 100; LimitMB <= 300; LimitMB += 10) Ends.push_back(Load(6000, LimitMB));
  for (std::size_t I = 0; I < Ends.size(); ++I)
    EXPECT_TRUE(Ends[I] == 1 || Ends[I] == 2) << 100 + 10 * I << " MB: " << Ends[I];
  EXPECT_NE(std::find(Ends.begin(), Ends.end(), 2), Ends.end());
}
