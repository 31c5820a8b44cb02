// Pages whose decoding costs far more than the picture they give: refused before anything grows
// with them, or decoded without holding more than the page. Each load runs in a child process
// whose peak memory is pinned.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <zlib.h>

#include "TiffBuildSupport.h"
#include "imaging/core/iebitmap.h"
#include "imaging/core/iemask.h"
#include "imaging/io/jpegfilt.h"
#include "imaging/io/tiffilt.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Streams.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/FuzzSeeds.h"
#include "tests/support/JpegClaiming.h"
#include "tests/support/ManyScanJpeg.h"

namespace {

// Far below the hundreds of megabytes these pages took, far above what a refused load holds.
constexpr int64_t CostlyPinnedPeakKB = 16 * 1024;

struct TCostlyLoad {
  std::unique_ptr<TIEBitmap> Bitmap = std::make_unique<TIEBitmap>();
  std::unique_ptr<TIEMask> Alpha;
  bool Aborting = false;
  bool Partial = false;
};

TCostlyLoad LoadCostly(const std::vector<Byte>& File, Integer* PiecesReported = nullptr) {
  TMemoryStream Stream;
  Stream.Write(File.data(), static_cast<Integer>(File.size()));
  Stream.SetPosition(0);
  TCostlyLoad L;
  TIOParamsVals Params;
  TIELocalProgress Local;
  Integer Pages = 0;
  // A page refused with its reason raises it.
  try {
    TiffReadStream(L.Bitmap.get(), &Stream, Pages, Params, Local.Progress, false, L.Alpha, false, false,
                   false);
  } catch (const EInvalidGraphic&) {
  }
  L.Aborting = Local.Aborting;
  L.Partial = Local.Partial;
  if (PiecesReported) *PiecesReported = Local.Progress.Counter;
  return L;
}

std::vector<Byte> CostlySeed(const std::string& Name) {
  std::ifstream In(std::string(TILVAROK_TEST_DATA) + "/fuzz/" + Name, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// The seeds of the harnesses (scripts/fuzz-seeds-costly): a deflate row of 8192 pixels of 20000
// samples each (164 MB for a 24 KB picture) and a 1 x 1 page in one 9500 x 9500 deflate tile
// (270 MB once the picture was widened by the tile). Both took hundreds of megabytes and loaded
// as whole.
TEST(TiffCostlyPages, PagesCostingFarMoreThanTheirPictureAreRefusedUnderAPinnedPeak) {
  for (const char* Name : {"tiff/costly-pages/row_of_20000_samples_zip.tif",
                           "tiffstrips/costly-pages/pixel_in_9500_tile_zip.tif"}) {
    SCOPED_TRACE(Name);
    const std::vector<Byte> File = CostlySeed(Name);
    ASSERT_GT(File.size(), 80000u);
    const TChildPeak Peak = RunInChildMeasuringPeak([&] {
      const TCostlyLoad L = LoadCostly(File);
      return L.Aborting && L.Bitmap->IsEmpty() ? 1 : 0;
    });
    ASSERT_TRUE(Peak.Finished);
    EXPECT_EQ(Peak.Result, 1) << "not refused";
    EXPECT_LT(Peak.PeakGrowthKB, CostlyPinnedPeakKB);
  }
}

// A deflate tile of Size x Size pixels of Samples samples: the rows of Corner at its top left, zeros
// elsewhere, deflated a row at a time.
std::vector<Byte> DeflateCornerTile(Integer Size, Integer Samples,
                                    const std::vector<std::vector<Byte>>& Corner) {
  z_stream Z{};
  deflateInit(&Z, Z_BEST_SPEED);
  std::vector<Byte> Out, Row(static_cast<size_t>(Size) * Samples), Chunk(1 << 16);
  for (Integer Y = 0; Y < Size; ++Y) {
    std::fill(Row.begin(), Row.end(), Byte(0));
    if (Y < static_cast<Integer>(Corner.size())) std::copy(Corner[Y].begin(), Corner[Y].end(), Row.begin());
    Z.next_in = Row.data();
    Z.avail_in = static_cast<uInt>(Row.size());
    const int Flush = Y + 1 == Size ? Z_FINISH : Z_NO_FLUSH;
    do {
      Z.next_out = Chunk.data();
      Z.avail_out = static_cast<uInt>(Chunk.size());
      deflate(&Z, Flush);
      Out.insert(Out.end(), Chunk.begin(), Chunk.end() - Z.avail_out);
    } while (Z.avail_out == 0);
  }
  deflateEnd(&Z);
  return Out;
}

// A 3 x 2 page in one 4000 x 4000 deflate tile (64 MB of samples, within the decoding budget)
// loads whole, colours and alpha, without the picture being widened by the tile first: that
// took 48 MB for 18 bytes of picture. RGB goes straight into the picture, RGBA through the row
// conversion and the mask.
TEST(TiffCostlyPages, APageInATileFarLargerThanItIsDecodedWithoutWideningThePicture) {
  constexpr Integer Size = 4000;
  for (const Integer Samples : {3, 4}) {
    SCOPED_TRACE(Samples);
    const auto Sample = [](Integer X, Integer Y, Integer S) { return Byte(10 + 40 * X + 20 * Y + 7 * S); };
    std::vector<std::vector<Byte>> Corner(2);
    for (Integer Y = 0; Y < 2; ++Y)
      for (Integer X = 0; X < 3; ++X)
        for (Integer S = 0; S < Samples; ++S) Corner[Y].push_back(Sample(X, Y, S));
    TTiffTestPage P;
    P.Long(256, {3}).Long(257, {2}).Short(277, {uint64_t(Samples)});
    P.Tags.push_back(TTiffTestTag{258, 3, std::vector<uint64_t>(Samples, 8)});
    P.Short(262, {2}).Short(259, {8}).Long(322, {Size}).Long(323, {Size});
    if (Samples == 4) P.Short(338, {2});
    P.Strips({DeflateCornerTile(Size, Samples, Corner)});
    for (TTiffTestTag& T : P.Tags) T.Tag = T.Tag == 273 ? 324 : T.Tag == 279 ? 325 : T.Tag;
    const std::vector<Byte> File = TTiffTestFile().Build({P});

    const TChildPeak Peak = RunInChildMeasuringPeak([&] {
      const TCostlyLoad L = LoadCostly(File);
      if (L.Aborting || L.Partial || L.Bitmap->GetWidth() != 3 || L.Bitmap->GetHeight() != 2) return 0;
      for (Integer Y = 0; Y < 2; ++Y)
        for (Integer X = 0; X < 3; ++X) {
          const TIERGBTriple C = L.Bitmap->GetPixel24(X, Y);
          if (C.rgbtRed != Sample(X, Y, 0) || C.rgbtGreen != Sample(X, Y, 1) || C.rgbtBlue != Sample(X, Y, 2))
            return 0;
          if (Samples == 4 && (!L.Alpha || L.Alpha->GetPixel(X, Y) != Sample(X, Y, 3))) return 0;
        }
      return 1;
    });
    ASSERT_TRUE(Peak.Finished);
    EXPECT_EQ(Peak.Result, 1) << "not loaded whole and right";
    EXPECT_LT(Peak.PeakGrowthKB, CostlyPinnedPeakKB);
  }
}

// A page of Height rows of one pixel, a strip a row, every strip the same JPEG stream.
std::vector<Byte> JpegStripsPage(Integer Height, const std::vector<Byte>& Stream) {
  TTiffTestPage P;
  P.Long(256, {1}).Long(257, {uint64_t(Height)}).Short(277, {3});
  P.Tags.push_back(TTiffTestTag{258, 3, {8, 8, 8}});
  P.Short(262, {6}).Short(259, {7}).Long(278, {1}).Strips({Stream});
  for (TTiffTestTag& T : P.Tags) {
    if (T.Tag == 273) T = {273, 4, std::vector<uint64_t>(Height, 8)};
    if (T.Tag == 279) T.Values.assign(Height, Stream.size());
  }
  return TTiffTestFile().Build({P});
}

// A JPEG strip is decoded at the size its own frame claims: 13 KB claiming 10000 x 10000
// progressive took 937 MB for a picture of one pixel, and a page of 200 strips sharing one such
// stream took 21 s. Each is refused at its first strip, from the frame header.
TEST(TiffCostlyPages, JpegStripsClaimingFramesFarLargerThanThemselvesAreRefusedAtTheFirst) {
  const std::vector<Byte> Claiming = ProgressiveClaiming(10000);
  ASSERT_GT(Claiming.size(), 12000u);
  for (const Integer Strips : {1, 40, 200}) {
    SCOPED_TRACE(Strips);
    const std::vector<Byte> File = JpegStripsPage(Strips, Claiming);
    const TChildPeak Peak = RunInChildMeasuringPeak([&] {
      Integer Pieces = 0;
      const TCostlyLoad L = LoadCostly(File, &Pieces);
      return L.Aborting && L.Bitmap->IsEmpty() && Pieces <= 1 ? 1 : 0;
    });
    ASSERT_TRUE(Peak.Finished);
    EXPECT_EQ(Peak.Result, 1) << "not refused at the first strip";
    EXPECT_LT(Peak.PeakGrowthKB, CostlyPinnedPeakKB);
  }
}

// A grey page of Width x 8 x Strips, compression 7, whose strips of 8 rows all name Stream.
std::vector<Byte> SharedStreamPage(Integer Width, Integer Strips, const std::string& Stream) {
  TTiffTestPage P;
  P.Long(256, {uint64_t(Width)}).Long(257, {uint64_t(Strips) * 8}).Short(277, {1}).Short(258, {8});
  P.Short(262, {1}).Short(259, {7}).Long(278, {8}).Strips({std::vector<Byte>(Stream.begin(), Stream.end())});
  for (TTiffTestTag& T : P.Tags) {
    if (T.Tag == 273) T = {273, 4, std::vector<uint64_t>(Strips, 8)};
    if (T.Tag == 279) T.Values.assign(Strips, Stream.size());
  }
  return TTiffTestFile().Build({P});
}

struct TSharedLoad {
  bool Aborting = false;
  bool Empty = false;
  std::string Reason;
};

TSharedLoad LoadShared(const std::vector<Byte>& File) {
  TMemoryStream Stream;
  Stream.Write(File.data(), static_cast<Integer>(File.size()));
  Stream.SetPosition(0);
  TIEBitmap Bitmap;
  Bitmap.Allocate(3, 3, ie24RGB);
  TIOParamsVals Params;
  TIELocalProgress Local;
  std::unique_ptr<TIEMask> Alpha;
  Integer Pages = 0;
  TSharedLoad L;
  try {
    TiffReadStream(&Bitmap, &Stream, Pages, Params, Local.Progress, false, Alpha, false, false, false);
  } catch (const EInvalidGraphic& E) {
    L.Reason = E.GetMessage();
  }
  L.Aborting = Local.Aborting;
  L.Empty = Bitmap.IsEmpty();
  return L;
}

// 93 KB of 6000 strips of 8 x 8 naming one stream of 4100 refinement scans took 107 s, the
// stream decoded again for every strip; an ordinary stream of a few scans named by 6000 strips
// is decoded 6000 times as well. Strips naming far more bytes than the file holds are refused
// before any is decoded, with the reason; a few strips sharing one small stream (a blank one)
// stay within the allowance and load.
TEST(TiffCostlyPages, StripsNamingTheSameBytesAgainAndAgainAreRefusedWithTheReason) {
  const std::string Costly = manyscan::Stream(8, 8, 4100);
  const std::string Plain = manyscan::Stream(8, 8, 12);
  const std::vector<Byte> CostlyFile = SharedStreamPage(8, 6000, Costly);
  ASSERT_LE(CostlyFile.size(), 100000u);
  // The harnesses' seed (DISABLED_WriteFuzzSeeds): 2000 strips naming one stream.
  for (const auto& File :
       {CostlyFile, SharedStreamPage(8, 6000, Plain), CostlySeed("tiff/shared-strips.tif")}) {
    const TChildPeak Peak = RunInChildMeasuringPeak([&] {
      const TSharedLoad L = LoadShared(File);
      return L.Aborting && L.Empty && L.Reason.find("name the same bytes") != std::string::npos ? 1 : 0;
    });
    ASSERT_TRUE(Peak.Finished);
    EXPECT_EQ(Peak.Result, 1) << "not refused for its shared strips";
    EXPECT_LT(Peak.PeakGrowthKB, CostlyPinnedPeakKB);
  }
  const TSharedLoad Shared = LoadShared(SharedStreamPage(8, 100, Plain));
  EXPECT_FALSE(Shared.Aborting) << Shared.Reason;
  EXPECT_FALSE(Shared.Empty);
}

// The 2000 x 2000 stream of 6000 refinement scans as the strip of a TIFF page (15 s) is refused
// at the JPEG scan bound, which the page's parameters name.
TEST(TiffCostlyPages, AJpegStripPastTheScanBoundIsRefusedNamingIt) {
  const std::string Stream = manyscan::Stream(2000, 2000, manyscan::ScansWithin(2000, 2000, 100000));
  TTiffTestPage P;
  P.Long(256, {2000}).Long(257, {2000}).Short(277, {1}).Short(258, {8});
  P.Short(262, {1})
      .Short(259, {7})
      .Long(278, {2000})
      .Strips({std::vector<Byte>(Stream.begin(), Stream.end())});
  const std::vector<Byte> File = TTiffTestFile().Build({P});
  ASSERT_LE(File.size(), 100500u);
  const TChildPeak Peak = RunInChildMeasuringPeak([&] {
    TMemoryStream Data;
    Data.Write(File.data(), static_cast<Integer>(File.size()));
    Data.SetPosition(0);
    TIEBitmap Bitmap;
    TIOParamsVals Params;
    TIELocalProgress Local;
    std::unique_ptr<TIEMask> Alpha;
    Integer Pages = 0;
    TiffReadStream(&Bitmap, &Data, Pages, Params, Local.Progress, false, Alpha, false, false, false);
    return Local.Aborting && Bitmap.IsEmpty() && Params.JpegWarningCode == JpegScanBoundCode ? 1 : 0;
  });
  ASSERT_TRUE(Peak.Finished);
  EXPECT_EQ(Peak.Result, 1) << "not refused at the scan bound";
  EXPECT_LT(Peak.PeakGrowthKB, 400 * 1024);
}

// A grey page of Width x Height in tiles of Tile x Tile, compression 7, each tile its own copy
// of Stream.
std::vector<Byte> JpegTilesPage(Integer Width, Integer Height, Integer Tile, const std::string& Stream) {
  TTiffTestPage P;
  P.Long(256, {uint64_t(Width)}).Long(257, {uint64_t(Height)}).Short(277, {1}).Short(258, {8});
  P.Short(262, {1}).Short(259, {7}).Long(322, {uint64_t(Tile)}).Long(323, {uint64_t(Tile)});
  const size_t Tiles = static_cast<size_t>((Width + Tile - 1) / Tile) * ((Height + Tile - 1) / Tile);
  P.Strips(std::vector<std::vector<Byte>>(Tiles, std::vector<Byte>(Stream.begin(), Stream.end())));
  return TTiffTestFile().Build({P});
}

// Writes the TIFF harnesses' seeds: of shared strips, 8 x 16000 grey, all 2000 strips of 8 rows
// naming one stream of 40 scans, far more coded bytes than the file holds; and of JPEG tiles that
// each pass 40 times over their blocks, all charged to the page's one allowance.
TEST(TiffCostlyPages, DISABLED_WriteFuzzSeeds) {
  WriteFuzzSeed("tiff/jpeg-tiles-many-passes.tif", JpegTilesPage(32, 16, 16, manyscan::Stream(16, 16, 40)));
  const std::vector<Byte> Shared = SharedStreamPage(8, 2000, manyscan::Stream(8, 8, 40));
  WriteFuzzSeed("tiff/shared-strips.tif", Shared);
  WriteFuzzSeed("tiffstrips/shared-strips.tif", Shared);
}

}  // namespace
