// Strip and tile decoding over small pages built in memory: where strips and tiles are found
// and how far they reach, the compressions' row rules, sample unpacking, the predictor in both
// byte orders, planar pages and JPEG data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <zlib.h>

#include "JpegTestSupport.h"
#include "TiffBuildSupport.h"
#include "TiffWriteTestSupport.h"
#include "imaging/core/iebitmap.h"
#include "imaging/core/iemask.h"
#include "imaging/core/ieutilsbits.h"
#include "imaging/io/iezlib.h"
#include "imaging/io/jpegfilt.h"
#include "imaging/io/tiffilt.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Streams.h"
#include "tests/support/FuzzSeeds.h"

namespace {

// A page of Width x Height, Samples samples of Bits bits, with its strips.
TTiffTestPage Page(Integer Width, Integer Height, Integer Samples, Integer Bits, Integer Photometric,
                   Integer Compression, const std::vector<std::vector<Byte>>& Strips) {
  TTiffTestPage P;
  P.Long(256, {uint64_t(Width)}).Long(257, {uint64_t(Height)}).Short(277, {uint64_t(Samples)});
  P.Tags.push_back(TTiffTestTag{258, 3, std::vector<uint64_t>(Samples, Bits)});
  P.Short(262, {uint64_t(Photometric)}).Short(259, {uint64_t(Compression)});
  if (!Strips.empty()) P.Strips(Strips);
  return P;
}

struct TDecoded {
  std::unique_ptr<TIEBitmap> Bitmap = std::make_unique<TIEBitmap>();
  TIOParamsVals Params;
  std::unique_ptr<TIEMask> AlphaMask;
  bool Aborting = false;
  bool Partial = false;

  TDecoded() { Params.NativePixelFormat = true; }

  // InPlace: from a memory stream, whose strips are decoded where they lie; else from a stream
  // that copies them out.
  TDecoded& Read(const std::vector<Byte>& File, bool InPlace = true) {
    TMemoryStream Memory;
    Memory.Write(File.data(), static_cast<Integer>(File.size()));
    TStringStream Copied(std::string(File.begin(), File.end()));
    TStream& Stream = InPlace ? static_cast<TStream&>(Memory) : Copied;
    Stream.SetPosition(0);
    TIELocalProgress Local;
    Integer Pages = 0;
    TiffReadStream(Bitmap.get(), &Stream, Pages, Params, Local.Progress, false, AlphaMask, false, false,
                   false);
    Aborting = Local.Aborting;
    Partial = Local.Partial;
    return *this;
  }
  TDecoded& Read(const std::vector<TTiffTestPage>& Pages, bool BigEndian = false) {
    return Read(TTiffTestFile(BigEndian).Build(Pages));
  }

  // A picture of the given size and format, every byte Filling, for a read to decode into: a
  // byte no row wrote then shows.
  TDecoded& Prefill(Integer Width, Integer Height, TIEPixelFormat Format, Byte Filling) {
    Bitmap->Allocate(Width, Height, Format);
    for (Integer Y = 0; Y < Height; ++Y)
      std::memset(Bitmap->GetScanline(Y), Filling, static_cast<size_t>(Bitmap->GetRowLen()));
    return *this;
  }

  // Grey values of row Y, of an ie8g or a 24-bit picture.
  std::vector<Integer> Row8(Integer Y) {
    std::vector<Integer> Values;
    for (Integer X = 0; X < Bitmap->GetWidth(); ++X)
      Values.push_back(Bitmap->GetPixelFormat() == ie8g ? Bitmap->GetPixel8(X, Y)
                                                        : Bitmap->GetPixel24(X, Y).rgbtGreen);
    return Values;
  }
};

std::vector<Byte> Deflate(const std::vector<Byte>& Data) {
  TMemoryStream Out;
  {
    TZCompressionStream Z(&Out, zcDefault);
    Z.Write(Data.data(), static_cast<Integer>(Data.size()));
    Z.Finish();
  }
  const auto* Bytes = static_cast<const Byte*>(Out.GetMemory());
  return {Bytes, Bytes + Out.GetSize()};
}

std::vector<Byte> Reversed(std::vector<Byte> Data) {
  for (Byte& B : Data) IEReverseBits8(B);
  return Data;
}

// The page's strips as square tiles of Size pixels.
TTiffTestPage Tiled(TTiffTestPage P, Integer Size) {
  P.Long(322, {uint64_t(Size)}).Long(323, {uint64_t(Size)});
  for (TTiffTestTag& T : P.Tags) T.Tag = T.Tag == 273 ? 324 : T.Tag == 279 ? 325 : T.Tag;
  return P;
}

TEST(TiffDecode, StripLengthsMissingOrShortAreMadeGood) {
  // A PackBits strip whose byte count is 0 is read to the end of the stream.
  TTiffTestPage Packed = Page(4, 1, 1, 8, 1, 32773, {{0xFD, 9}});
  Packed.ValuesOf(279) = {0};
  EXPECT_EQ(TDecoded().Read({Packed}).Row8(0), (std::vector<Integer>{9, 9, 9, 9}));

  // Uncompressed strips whose byte counts are too small still give their whole rows.
  TTiffTestPage Short = Page(2, 2, 1, 8, 1, 1, {{1, 2}, {3, 4}});
  Short.Long(278, {1});
  Short.ValuesOf(279) = {1, 1};
  TDecoded R;
  R.Read({Short});
  EXPECT_EQ(R.Row8(0), (std::vector<Integer>{1, 2}));
  EXPECT_EQ(R.Row8(1), (std::vector<Integer>{3, 4}));
}

// Rows compressed as one strip: Compression 8 or 32773. Deflate data is flushed
// to a byte boundary after KeepRows rows, so that it can be cut or broken right there.
std::vector<Byte> Compress(Integer Compression, const std::vector<Byte>& Rows, Integer RowLength,
                           Integer KeepRows = 0) {
  if (Compression == 32773) {  // one literal run per row
    std::vector<Byte> Out;
    for (size_t At = 0; At < Rows.size(); At += RowLength) {
      Out.push_back(static_cast<Byte>(RowLength - 1));
      Out.insert(Out.end(), Rows.begin() + At, Rows.begin() + At + RowLength);
    }
    return Out;
  }
  z_stream Z{};
  deflateInit(&Z, Z_DEFAULT_COMPRESSION);
  std::vector<Byte> Out(Rows.size() * 2 + 64);
  Z.next_out = Out.data();
  Z.avail_out = static_cast<uInt>(Out.size());
  const auto Feed = [&](size_t From, size_t Count, int Flush) {
    Z.next_in = const_cast<Byte*>(Rows.data() + From);
    Z.avail_in = static_cast<uInt>(Count);
    deflate(&Z, Flush);
  };
  const size_t Kept = static_cast<size_t>(KeepRows) * RowLength;
  Feed(0, Kept, Z_FULL_FLUSH);
  Feed(Kept, Rows.size() - Kept, Z_FINISH);
  Out.resize(Z.total_out);
  deflateEnd(&Z);
  return Out;
}

// A strip of grey rows, row Y holding Y * 10 + X + 1.
std::vector<Byte> NumberedGreyRows(Integer Width, Integer Rows) {
  std::vector<Byte> Data;
  for (Integer Y = 0; Y < Rows; ++Y)
    for (Integer X = 0; X < Width; ++X) Data.push_back(static_cast<Byte>(Y * 10 + X + 1));
  return Data;
}

struct TDamagedCase {
  const char* What;
  std::function<TTiffTestPage()> Make;
  Integer KeptRows;  // rows that keep their values; the others read 0
  bool Refused;      // nothing was decoded: the load fails
};

// Rows a strip or tile does not give are cleared, whatever the picture's memory held, and the
// load says that it is partial (or fails when no row was decoded); libtiff flags every such
// file too.
TEST(TiffDecode, RowsADamagedOrShortStripDoesNotGiveAreClearedAndThePageIsPartial) {
  constexpr Integer W = 4, H = 6;
  const std::vector<Byte> Rows = NumberedGreyRows(W, H);
  const auto Strip = [&](Integer Compression, std::vector<Byte> Data) {
    TTiffTestPage P = Page(W, H, 1, 8, 1, Compression, {Data});
    return P;
  };
  // Deflate data of the first two rows of RowLength bytes, flushed, then a block of the
  // reserved type 3.
  const auto ReservedBlock = [&](Integer RowLength) {
    std::vector<Byte> Head =
        Compress(8, std::vector<Byte>(Rows.begin(), Rows.begin() + 2 * RowLength), RowLength, 2);
    // Compress ended the stream after the flush: drop that end (an empty final block, 2 bytes,
    // and the 4-byte checksum) and put the broken block in its place.
    Head.resize(Head.size() - 6);
    Head.push_back(0x07);  // final block, type 3
    Head.insert(Head.end(), 8, 0);
    return Head;
  };
  const std::vector<TDamagedCase> Cases = {
      {"deflate strip with a reserved block type", [&] { return Strip(8, ReservedBlock(W)); }, 2, false},
      {"deflate strip whose byte count is shorter than its rows",
       [&] {
         TTiffTestPage P = Strip(8, Compress(8, Rows, W, 2));
         P.ValuesOf(279) = {uint64_t(ReservedBlock(W).size() - 9)};
         return P;
       },
       2, false},
      {"deflate strip with nothing but the broken block",
       [&] {
         return Strip(8, {0x78, 0x9C, 0x07, 0, 0, 0, 0, 0});
       },
       0, true},
      {"PackBits strip whose byte count is shorter than its rows",
       [&] {
         TTiffTestPage P = Strip(32773, Compress(32773, Rows, W));
         P.ValuesOf(279) = {3 * (W + 1) + 2};
         return P;
       },
       3, false},
      {"predicted deflate RGB strip with a reserved block type",
       [&] {
         TTiffTestPage P = Page(2, H, 3, 8, 2, 8, {ReservedBlock(6)});
         P.Short(317, {2});
         return P;
       },
       2, false},
      {"strips the offsets do not reach",
       [&] {
         TTiffTestPage P =
             Page(W, H, 1, 8, 1, 1,
                  {{Rows.begin(), Rows.begin() + 2 * W}, {Rows.begin() + 2 * W, Rows.begin() + 4 * W}});
         P.Long(278, {2});
         return P;
       },
       4, false},
      {"deflate tile with a reserved block type",
       [&] {
         // One 16 x 16 tile over the page: its broken data gives its first two rows.
         std::vector<Byte> Tile(16 * 16);
         for (Integer Y = 0; Y < H; ++Y)
           for (Integer X = 0; X < W; ++X) Tile[Y * 16 + X] = Rows[Y * W + X];
         std::vector<Byte> Head = Compress(8, std::vector<Byte>(Tile.begin(), Tile.begin() + 32), 16, 2);
         Head.resize(Head.size() - 6);
         Head.push_back(0x07);
         TTiffTestPage P = Page(W, H, 1, 8, 1, 8, {Head});
         P.Long(322, {16}).Long(323, {16});
         for (TTiffTestTag& T : P.Tags) T.Tag = T.Tag == 273 ? 324 : T.Tag == 279 ? 325 : T.Tag;
         return P;
       },
       2, false},
  };
  for (const TDamagedCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    const std::vector<Byte> File = TTiffTestFile(false).Build({Case.Make()});
    // The picture's size and format, for pictures filled before they are decoded into.
    TDecoded First;
    First.Read(File);
    const Integer Width = std::max(First.Bitmap->GetWidth(), 1);
    const TIEPixelFormat Format = First.Bitmap->IsEmpty() ? ie8g : First.Bitmap->GetPixelFormat();
    for (const bool InPlace : {true, false}) {
      SCOPED_TRACE(InPlace ? "in place" : "copied");
      std::vector<std::vector<Byte>> Pictures;
      for (const Byte Filling : {0x11, 0xEE}) {
        TDecoded R;
        R.Prefill(Width, H, Format, Filling);
        R.Read(File, InPlace);
        EXPECT_EQ(R.Aborting, Case.Refused);
        if (Case.Refused) continue;
        EXPECT_TRUE(R.Partial);
        ASSERT_EQ(R.Bitmap->GetHeight(), H);
        std::vector<Byte> Picture;
        for (Integer Y = 0; Y < H; ++Y) {
          const auto* Row = static_cast<const Byte*>(R.Bitmap->GetScanline(Y));
          const Integer Bytes = R.Bitmap->GetWidth() * R.Bitmap->GetBitCount() / 8;
          Picture.insert(Picture.end(), Row, Row + Bytes);
          if (Y >= Case.KeptRows) {
            EXPECT_TRUE(std::all_of(Row, Row + Bytes, [](Byte B) { return B == 0; })) << "row " << Y;
          } else if (R.Bitmap->GetPixelFormat() == ie8g) {
            EXPECT_EQ(Row[W - 1], Rows[Y * W + W - 1]) << "row " << Y;
          }
        }
        Pictures.push_back(Picture);
      }
      if (!Case.Refused) {
        EXPECT_EQ(Pictures[0], Pictures[1]);
      }
    }
    const TTiffinfoVerdict Libtiff = RunTiffinfo(File);
    EXPECT_TRUE(Libtiff.ExitCode != 0 || Libtiff.Output.find("rror") != std::string::npos) << Libtiff.Output;
  }
}

// Deflate data ends in the Adler-32 of its rows, which the rows fill up before reaching: a strip
// whose rows are whole but whose checksum fails is damaged somewhere, and the load is partial
// with the rows as inflated; where the data ends before its checksum there is nothing to check.
// libtiff and zlib refuse every damaged one.
TEST(TiffDecode, ADeflateStripWhoseChecksumFailsMakesTheLoadPartial) {
  constexpr Integer W = 9, H = 5;
  const std::vector<Byte> Rows = NumberedGreyRows(W, H);
  // Stored (level 0) data: a flipped bit changes one sample and nothing else.
  const auto Stored = [](const std::vector<Byte>& Data) {
    std::vector<Byte> Out(compressBound(static_cast<uLong>(Data.size())));
    uLongf Size = static_cast<uLongf>(Out.size());
    compress2(Out.data(), &Size, Data.data(), static_cast<uLong>(Data.size()), 0);
    Out.resize(Size);
    return Out;
  };
  const auto Flipped = [](std::vector<Byte> Data, size_t FromEnd, Byte Bit) {
    Data[Data.size() - FromEnd] ^= Bit;
    return Data;
  };
  std::vector<Byte> MoreRows = Rows;
  MoreRows.resize(Rows.size() * 300, 7);
  const struct {
    const char* What;
    std::vector<Byte> Strip;
    bool Partial;
    Integer Changed;   // the sample of the last row the damage changed, -1 for none
    bool LibtiffSees;  // libtiff stops at the strip's size: it sees a checksum right after it
  } Cases[] = {
      {"a flipped bit in the last sample", Flipped(Stored(Rows), 5, 0x10), true, W - 1, true},
      {"a flipped bit in the checksum", Flipped(Deflate(Rows), 1, 0x01), true, -1, true},
      {"a wrong checksum after far more rows than the strip's", Flipped(Deflate(MoreRows), 2, 0x40), true, -1,
       false},
      {"far more rows than the strip's", Deflate(MoreRows), false, -1, false},
      {"no checksum: the data ends before it",
       [&] {
         std::vector<Byte> Cut = Deflate(Rows);
         Cut.resize(Cut.size() - 4);
         return Cut;
       }(),
       false, -1, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    const std::vector<Byte> File = TTiffTestFile(false).Build({Page(W, H, 1, 8, 1, 8, {C.Strip})});
    TDecoded R;
    R.Read(File);
    EXPECT_FALSE(R.Aborting);
    EXPECT_EQ(R.Partial, C.Partial);
    for (Integer Y = 0; Y < H; ++Y)
      for (Integer X = 0; X < W; ++X) {
        const Integer Expected = Rows[Y * W + X] ^ (Y == H - 1 && X == C.Changed ? 0x10 : 0);
        EXPECT_EQ(R.Bitmap->GetPixel8(X, Y), Expected) << X << "," << Y;
      }
    if (C.LibtiffSees && TiffinfoAvailable()) {
      const TTiffinfoVerdict Libtiff = RunTiffinfo(File);
      EXPECT_TRUE(Libtiff.ExitCode != 0 || Libtiff.Output.find("rror") != std::string::npos)
          << Libtiff.Output;
    }
  }

  // Each plane of a planar page carries its own checksum.
  std::vector<std::vector<Byte>> Planes(3, Deflate(Rows));
  Planes[1] = Flipped(Planes[1], 3, 0x08);
  TTiffTestPage Planar = Page(W, H, 3, 8, 2, 8, Planes);
  Planar.Short(284, {2});
  TDecoded P;
  P.Read({Planar});
  EXPECT_FALSE(P.Aborting);
  EXPECT_TRUE(P.Partial);
  Planes[1] = Deflate(Rows);
  Planar = Page(W, H, 3, 8, 2, 8, Planes);
  Planar.Short(284, {2});
  EXPECT_FALSE(TDecoded().Read({Planar}).Partial);
}

struct TInflated {
  int Result = Z_OK;
  uLong Bytes = 0;
  std::string Message;
};

TInflated InflateAll(const std::vector<Byte>& Data, size_t Room) {
  std::vector<Byte> Out(Room);
  z_stream Z{};
  inflateInit(&Z);
  Z.next_in = const_cast<Byte*>(Data.data());
  Z.avail_in = static_cast<uInt>(Data.size());
  Z.next_out = Out.data();
  Z.avail_out = static_cast<uInt>(Out.size());
  TInflated R;
  R.Result = inflate(&Z, Z_FINISH);
  R.Bytes = Z.total_out;
  R.Message = Z.msg ? Z.msg : "";
  inflateEnd(&Z);
  return R;
}

// Data with the first single flipped bit after which it inflates to a number of bytes Wanted
// takes and then fails its checksum; empty when no bit does.
std::vector<Byte> FlippedToFailItsCheck(const std::vector<Byte>& Data, size_t Room,
                                        const std::function<bool(uLong)>& Wanted) {
  for (size_t Bit = 16; Bit < (Data.size() - 4) * 8; ++Bit) {
    std::vector<Byte> Flipped = Data;
    Flipped[Bit / 8] ^= static_cast<Byte>(1 << (Bit % 8));
    const TInflated R = InflateAll(Flipped, Room);
    if (R.Result == Z_DATA_ERROR && R.Message == "incorrect data check" && Wanted(R.Bytes)) return Flipped;
  }
  return {};
}

// A deflate tile with one flipped bit fails its checksum, whether it inflates to all its bytes or
// a few short (its last row then short too). The load is partial wherever the tile lies, also
// where the rows it does not give lie below the page: the failed check says its rows are wrong,
// and the damaged rows inside the page are shown. libtiff says "Decoding error" for each.
TEST(TiffDecode, ADamagedDeflateTileMakesTheLoadPartialWhereverItLies) {
  constexpr Integer Size = 32, TileBytes = Size * Size * 3, RowBytes = Size * 3;
  // Runs of equal pixels, so that the data is made of matches a flipped bit can shorten.
  const auto TileRows = [&](Integer Tile) {
    std::vector<Byte> Rows;
    for (Integer Y = 0; Y < Size; ++Y)
      for (Integer X = 0; X < Size; ++X)
        Rows.insert(Rows.end(), {Byte(X / 4 * 30), Byte(Y * 7), Byte(Tile * 60 + X / 8)});
    return Rows;
  };
  const auto Short = [&](uLong Bytes) { return Bytes > TileBytes - RowBytes && Bytes < TileBytes; };
  const auto Full = [&](uLong Bytes) { return Bytes == TileBytes; };
  const struct {
    const char* What;
    Integer Width, Height, Damaged;
    std::function<bool(uLong)> Inflates;
  } Cases[] = {
      {"bottom tile, inflating short", 64, 48, 2, Short},   {"bottom tile, inflating whole", 64, 48, 3, Full},
      {"right tile, inflating short", 48, 64, 1, Short},    {"right tile, inflating whole", 48, 64, 3, Full},
      {"corner tile, inflating short", 48, 48, 3, Short},   {"corner tile, inflating whole", 48, 48, 3, Full},
      {"the only tile, inflating short", 32, 32, 0, Short},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    const Integer Tiles = (C.Width + Size - 1) / Size * ((C.Height + Size - 1) / Size);
    std::vector<std::vector<Byte>> Data;
    for (Integer T = 0; T < Tiles; ++T) Data.push_back(Deflate(TileRows(T)));
    Data[C.Damaged] = FlippedToFailItsCheck(Data[C.Damaged], 2 * TileBytes, C.Inflates);
    ASSERT_FALSE(Data[C.Damaged].empty()) << "no flipped bit inflates so";
    const std::vector<Byte> File =
        TTiffTestFile().Build({Tiled(Page(C.Width, C.Height, 3, 8, 2, 8, Data), Size)});
    TDecoded R;
    R.Read(File);
    EXPECT_FALSE(R.Aborting);
    EXPECT_TRUE(R.Partial);
    // The tiles before the damaged one stay as they were.
    ASSERT_EQ(R.Bitmap->GetWidth(), C.Width);
    if (C.Damaged > 0) {
      const TIERGBTriple First = R.Bitmap->GetPixel24(Size - 1, Size - 1);
      EXPECT_EQ(First.rgbtRed, (Size - 1) / 4 * 30);
      EXPECT_EQ(First.rgbtBlue, (Size - 1) / 8);
    }
    if (TiffinfoAvailable()) {
      EXPECT_NE(RunTiffinfo(File).Output.find("rror"), std::string::npos);
    }
  }
}

// Tiles of 16 x 16 grey pixels, each filled with its own index.
TTiffTestPage TiledPage(Integer Width, Integer Height, Integer Tiles) {
  std::vector<std::vector<Byte>> Data;
  for (Integer T = 0; T < Tiles; ++T) Data.push_back(std::vector<Byte>(256, Byte(T * 10)));
  TTiffTestPage P = Page(Width, Height, 1, 8, 1, 1, Data);
  P.Long(322, {16}).Long(323, {16});
  for (TTiffTestTag& T : P.Tags) T.Tag = T.Tag == 273 ? 324 : T.Tag == 279 ? 325 : T.Tag;
  return P;
}

TEST(TiffDecode, TilesCoverThePageAndTheEdgeTilesAreCut) {
  TDecoded R;
  R.Read({TiledPage(40, 40, 9)});
  ASSERT_FALSE(R.Aborting);
  ASSERT_EQ(R.Bitmap->GetWidth(), 40);
  ASSERT_EQ(R.Bitmap->GetHeight(), 40);
  for (const Integer Y : {0, 15, 16, 39})
    for (const Integer X : {0, 15, 16, 32, 39})
      EXPECT_EQ(R.Bitmap->GetPixel8(X, Y), (Y / 16 * 3 + X / 16) * 10) << X << "," << Y;
}

TEST(TiffDecode, OneWantedTileIsDecodedAlone) {
  TDecoded R;
  R.Params.TiffTileIndex = 4;
  R.Read({TiledPage(40, 40, 9)});
  ASSERT_EQ(R.Bitmap->GetWidth(), 16);
  ASSERT_EQ(R.Bitmap->GetHeight(), 16);
  EXPECT_EQ(R.Bitmap->GetPixel8(0, 0), 40);
  EXPECT_EQ(R.Bitmap->GetPixel8(15, 15), 40);
}

TEST(TiffDecode, PlanarTilesJoinTheirPlanes) {
  // Two tiles a plane, plane after plane: tile T of plane P holds (P x 2 + T) x 10.
  TTiffTestPage Planar = TiledPage(32, 16, 6);
  Planar.Short(284, {2});
  Planar.ValuesOf(277) = {3};
  Planar.ValuesOf(258) = {8, 8, 8};
  Planar.ValuesOf(262) = {2};
  TDecoded Whole;
  Whole.Read({Planar});
  ASSERT_FALSE(Whole.Aborting);
  EXPECT_EQ(Whole.Bitmap->GetPixel24(15, 15), (TIERGBTriple{40, 20, 0}));
  EXPECT_EQ(Whole.Bitmap->GetPixel24(16, 0), (TIERGBTriple{50, 30, 10}));
  // One wanted tile takes its part of each plane.
  TDecoded One;
  One.Params.TiffTileIndex = 1;
  One.Read({Planar});
  ASSERT_FALSE(One.Aborting);
  ASSERT_EQ(One.Bitmap->GetWidth(), 16);
  EXPECT_EQ(One.Bitmap->GetPixel24(0, 0), (TIERGBTriple{50, 30, 10}));
}

TEST(TiffDecode, UnplaceableTileFormatsFail) {
  // A CMYK picture kept in its native format has no tile offset rule.
  TTiffTestPage CMYK = TiledPage(16, 16, 1);
  CMYK.ValuesOf(277) = {4};
  CMYK.ValuesOf(258) = {8, 8, 8, 8};
  CMYK.ValuesOf(262) = {5};
  CMYK.Tags.push_back(TTiffTestTag{325, 4, {1024}});
  EXPECT_TRUE(TDecoded().Read({CMYK}).Aborting);
}

TEST(TiffDecode, FillOrderTwoReversesPackBitsHeadersAndData) {
  const std::vector<Byte> Strip = {0x01, 0x81, 0x42, 0xFE, 0x18};  // 2 literals, then a run of 3
  TTiffTestPage P = Page(5, 1, 1, 8, 1, 32773, {Reversed(Strip)});
  P.Short(266, {2});
  EXPECT_EQ(TDecoded().Read({P}).Row8(0), (std::vector<Integer>{0x81, 0x42, 0x18, 0x18, 0x18}));
}

TEST(TiffDecode, PackBitsRunsPastTheRowAreDropped) {
  // A run of 4 for rows of 3: the fourth byte is not carried into the next row.
  TTiffTestPage P = Page(3, 2, 1, 8, 1, 32773, {{0xFD, 7, 0x02, 1, 2, 3}});
  TDecoded R;
  R.Read({P});
  EXPECT_EQ(R.Row8(0), (std::vector<Integer>{7, 7, 7}));
  EXPECT_EQ(R.Row8(1), (std::vector<Integer>{1, 2, 3}));
}

TEST(TiffDecode, SmallGreySamplesAreUnpackedAndScaled) {
  struct TCase {
    Integer Bits;
    std::vector<Byte> Data;
    std::vector<Integer> Expected;
  };
  const TCase Cases[] = {
      {2, {0b00011011}, {0, 85, 170, 255}},
      {4, {0x0F, 0x80}, {0, 255, 136, 0}},
      // 7-bit samples 1, 64, 127, 0 are doubled across the whole row.
      {7, {0b00000011, 0b00000011, 0b11111000, 0b00000000}, {2, 128, 254, 0}},
      // 3-bit samples keep their values.
      {3, {0b00101001, 0b11000000}, {1, 2, 3, 4}},
  };
  for (const TCase& C : Cases) {
    TDecoded R;
    R.Read({Page(4, 1, 1, C.Bits, 1, 1, {C.Data})});
    if (C.Bits == 3) {
      // No layout writes 3-bit grey: no row reaches the picture and the load fails.
      EXPECT_TRUE(R.Aborting);
      continue;
    }
    EXPECT_EQ(R.Row8(0), C.Expected) << C.Bits << " bits";
  }
}

// Deflated rows with horizontal differences.
std::vector<Byte> Differences16(const std::vector<Word>& Values, Integer Stride, bool BigEndian) {
  std::vector<Byte> Out;
  for (size_t I = 0; I < Values.size(); ++I) {
    const Word D = static_cast<Word>(Values[I] - (I >= size_t(Stride) ? Values[I - Stride] : 0));
    if (BigEndian)
      Out.insert(Out.end(), {Byte(D >> 8), Byte(D)});
    else
      Out.insert(Out.end(), {Byte(D), Byte(D >> 8)});
  }
  return Out;
}

TEST(TiffDecode, SixteenBitPredictorGivesTheSameValuesInBothByteOrders) {
  const std::vector<Word> Grey = {1000, 65000, 300, 40000};
  for (const bool BigEndian : {false, true}) {
    TTiffTestPage P = Page(4, 1, 1, 16, 1, 8, {Deflate(Differences16(Grey, 1, BigEndian))});
    P.Short(317, {2});
    TDecoded R;
    R.Read({P}, BigEndian);
    ASSERT_EQ(R.Bitmap->GetPixelFormat(), ie16g);
    for (Integer X = 0; X < 4; ++X) EXPECT_EQ(R.Bitmap->GetPixel16(X, 0), Grey[X]) << BigEndian;
  }
}

TEST(TiffDecode, SixteenBitPredictorWorksOnEverySampleOfRgba) {
  // Two RGBA pixels of 16 bits; the fourth sample is dropped for the 24-bit picture.
  const std::vector<Word> Pixels = {0x1200, 0x3400, 0x5600, 0xFFFF, 0x9A00, 0x7800, 0x1000, 0x8000};
  TTiffTestPage P = Page(2, 1, 4, 16, 2, 8, {Deflate(Differences16(Pixels, 4, false))});
  P.Short(317, {2});
  TDecoded R;
  R.Read({P});
  ASSERT_EQ(R.Bitmap->GetPixelFormat(), ie24RGB);
  const TIERGBTriple Second = R.Bitmap->GetPixel24(1, 0);
  EXPECT_EQ(Second.rgbtRed, 0x9A);
  EXPECT_EQ(Second.rgbtGreen, 0x78);
  EXPECT_EQ(Second.rgbtBlue, 0x10);
}

TEST(TiffDecode, DeflatedStripsGiveOnlyTheirRowsAndSurviveDamage) {
  // Far more data than the page's two rows: only they are taken.
  std::vector<Byte> Rows(1 << 20, 3);
  Rows[0] = 1, Rows[1] = 2;
  TDecoded Long;
  Long.Read({Page(2, 2, 1, 8, 1, 8, {Deflate(Rows)})});
  EXPECT_EQ(Long.Row8(0), (std::vector<Integer>{1, 2}));
  EXPECT_EQ(Long.Row8(1), (std::vector<Integer>{3, 3}));

  // Damaged data keeps the rows inflated before the damage.
  std::vector<Byte> Broken = Deflate({4, 5, 6, 7});
  Broken.resize(Broken.size() / 2);
  TDecoded R;
  R.Read({Page(2, 2, 1, 8, 1, 8, {Broken})});
  EXPECT_FALSE(R.Aborting);
}

// A stand-in LZW codec that refuses every strip.
Byte* RefusingLzw(const Byte*, Integer, Integer, void*&, Integer, bool*) {
  return nullptr;
}

TEST(TiffDecode, AFailingLzwRowAborts) {
  TDecoded R;
  R.Params.TiffLzwDecompressProc = RefusingLzw;
  R.Read({Page(2, 2, 1, 8, 1, 5, {{0x80, 0x00}})});
  EXPECT_TRUE(R.Aborting);
}

// A stand-in LZW codec: each row is the strip's first byte repeated; a strip starting with 0xFF
// is refused.
Byte* FirstByteLzw(const Byte* Data, Integer, Integer RowLength, void*& Context, Integer, bool*) {
  static std::vector<Byte> Row;
  if (!Data || Data[0] == 0xFF) return nullptr;
  Context = &Row;
  Row.assign(static_cast<size_t>(RowLength) * 2, Data[0]);
  return Row.data();
}

// A load that aborts hands back no picture when it decoded nothing, and otherwise the rows it
// decoded with every other byte cleared: whatever the picture's memory held before never shows.
TEST(TiffDecode, ALoadThatAbortsLeavesNoByteOfThePictureUnwritten) {
  constexpr Integer W = 32, H = 32;
  const std::vector<Byte> Tile(16 * 16 * 3, 0x40);
  struct {
    const char* What;
    TTiffTestPage Page;
    Integer KeptRows;     // rows 0.. hold the first strip's or tile's value 0x40 in their first
    Integer KeptColumns;  // columns; everything else reads 0. -1: no picture is handed back
  } Cases[] = {
      {"strips no layout converts (grey of 3 bits)",
       Page(W, H, 1, 3, 1, 1, {std::vector<Byte>(W * H * 3 / 8, 0x40)}), 0, -1},
      {"LZW strips, the second refused",
       [&] {
         TTiffTestPage P = Page(W, H, 1, 8, 1, 5, {{0x40}, {0xFF}, {0x40}});
         P.Long(278, {11});
         return P;
       }(),
       11, W},
      {"LZW tiles, the second refused", Tiled(Page(W, H, 1, 8, 1, 5, {{0x40}, {0xFF}, {0x40}, {0x40}}), 16),
       16, 16},
  };
  for (auto& C : Cases) {
    SCOPED_TRACE(C.What);
    const std::vector<Byte> File = TTiffTestFile(false).Build({C.Page});
    std::vector<std::vector<Byte>> Pictures;
    for (const Byte Filling : {0x11, 0xEE}) {
      TDecoded R;
      R.Params.TiffLzwDecompressProc = FirstByteLzw;
      R.Prefill(W, H, C.Page.ValuesOf(277)[0] == 1 ? ie8g : ie24RGB, Filling);
      R.Read(File);
      EXPECT_TRUE(R.Aborting);
      if (C.KeptColumns < 0) {
        EXPECT_TRUE(R.Bitmap->IsEmpty());
        continue;
      }
      ASSERT_EQ(R.Bitmap->GetWidth(), W);
      ASSERT_EQ(R.Bitmap->GetHeight(), H);
      Integer Wrong = 0;
      for (Integer Y = 0; Y < H; ++Y)
        for (Integer X = 0; X < W; ++X)
          Wrong += R.Bitmap->GetPixel8(X, Y) != (Y < C.KeptRows && X < C.KeptColumns ? 0x40 : 0);
      EXPECT_EQ(Wrong, 0);
      std::vector<Byte> Picture;
      for (Integer Y = 0; Y < H; ++Y) {
        const auto* Row = static_cast<const Byte*>(R.Bitmap->GetScanline(Y));
        Picture.insert(Picture.end(), Row, Row + W);
      }
      Pictures.push_back(Picture);
    }
    if (Pictures.size() == 2) {
      EXPECT_EQ(Pictures[0], Pictures[1]);
    }
  }
}

// RGB pages of more than 16 samples per pixel, the first extra sample unassociated alpha, decode
// in every form as ImageMagick decodes them: one uncompressed strip (read a row at a time), two
// strips and a tile reaching below the page. Into pictures filled with two different bytes
// beforehand, so that a byte no row wrote shows.
TEST(TiffDecode, PagesOfMoreThanSixteenSamplesDecodeInEveryForm) {
  constexpr Integer W = 16, H = 8, S = 17;
  const auto Pixel = [](Integer X, Integer Y) {
    std::vector<Byte> Samples = {Byte(Y * 16 + X), Byte(100 + X), Byte(200 - Y), Byte(X * 16 + Y)};
    Samples.resize(S, 0x99);
    return Samples;
  };
  std::vector<Byte> Rows, Tile;
  for (Integer Y = 0; Y < 2 * H; ++Y)
    for (Integer X = 0; X < W; ++X) {
      const std::vector<Byte> P = Pixel(X, Y);
      if (Y < H) Rows.insert(Rows.end(), P.begin(), P.end());
      Tile.insert(Tile.end(), P.begin(), P.end());
    }
  const auto Extra = [](TTiffTestPage P) {
    TTiffTestTag Kinds{338, 3, std::vector<uint64_t>(S - 3, 0)};
    Kinds.Values[0] = 2;
    P.Tags.push_back(Kinds);
    return P;
  };
  const size_t Half = Rows.size() / 2;
  TTiffTestPage TwoStrips =
      Extra(Page(W, H, S, 8, 2, 1, {{Rows.begin(), Rows.begin() + Half}, {Rows.begin() + Half, Rows.end()}}));
  TTiffTestPage OneStrip = Extra(Page(W, H, S, 8, 2, 1, {Rows}));
  TwoStrips.Long(278, {H / 2});
  const struct {
    const char* What;
    TTiffTestPage Page;
  } Cases[] = {
      {"one strip", OneStrip},
      {"two strips", TwoStrips},
      {"a tile", Tiled(Extra(Page(W, H, S, 8, 2, 1, {Tile})), 16)},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    const std::vector<Byte> File = TTiffTestFile().Build({C.Page});
    std::vector<Byte> Magick = MagickRgba(File);
    if (!Magick.empty()) {
      EXPECT_EQ(Magick.size(), size_t(W * H * 4));
      Magick.resize(W * H * 4);
    }
    std::vector<std::vector<Byte>> Pictures;
    for (const Byte Filling : {0x11, 0xEE}) {
      TDecoded R;
      R.Prefill(W, H, ie24RGB, Filling);
      R.Read(File);
      ASSERT_FALSE(R.Aborting);
      EXPECT_FALSE(R.Partial);
      ASSERT_EQ(R.Bitmap->GetWidth(), W);
      ASSERT_EQ(R.Bitmap->GetHeight(), H);
      ASSERT_TRUE(R.AlphaMask);
      Integer Wrong = 0, WrongMagick = 0;
      std::vector<Byte> Picture;
      for (Integer Y = 0; Y < H; ++Y)
        for (Integer X = 0; X < W; ++X) {
          const TIERGBTriple P = R.Bitmap->GetPixel24(X, Y);
          const std::vector<Byte> Rgba = {P.rgbtRed, P.rgbtGreen, P.rgbtBlue,
                                          Byte(R.AlphaMask->GetPixel(X, Y))};
          const std::vector<Byte> Expected = Pixel(X, Y);
          Wrong += !std::equal(Rgba.begin(), Rgba.end(), Expected.begin());
          if (!Magick.empty())
            WrongMagick += !std::equal(Rgba.begin(), Rgba.end(), Magick.begin() + (Y * W + X) * 4);
          Picture.insert(Picture.end(), Rgba.begin(), Rgba.end());
        }
      EXPECT_EQ(Wrong, 0);
      EXPECT_EQ(WrongMagick, 0);
      Pictures.push_back(Picture);
    }
    EXPECT_EQ(Pictures[0], Pictures[1]);
  }
}

TEST(TiffDecode, SubsampledYCbCrRowsKeepTheirOwnLength) {
  // Two rows of four pixels: two groups Y0 Y1 Cb Cr per row, neutral chroma.
  TTiffTestPage P =
      Page(4, 2, 3, 8, 6, 1, {{10, 20, 128, 128, 30, 40, 128, 128, 50, 60, 128, 128, 70, 80, 128, 128}});
  P.Short(530, {2, 1});
  TDecoded R;
  R.Read({P});
  ASSERT_FALSE(R.Aborting);
  const Integer Expected[2][4] = {{10, 20, 30, 40}, {50, 60, 70, 80}};
  for (Integer Y = 0; Y < 2; ++Y)
    for (Integer X = 0; X < 4; ++X) EXPECT_NEAR(R.Bitmap->GetPixel24(X, Y).rgbtGreen, Expected[Y][X], 1);
}

// A page of two YCbCr pixels, each its own block, with Reference (rational pairs) if given.
TTiffTestPage YCbCrPixels(const std::vector<Byte>& Pixels, const std::vector<uint64_t>& Reference = {}) {
  TTiffTestPage P = Page(2, 1, 3, 8, 6, 1, {Pixels});
  P.Short(530, {1, 1});
  if (!Reference.empty()) P.Tags.push_back(TTiffTestTag{532, 5, Reference});
  return P;
}

// ReferenceBlackWhite whose black of channel Channel is the largest rational, past the integers.
std::vector<uint64_t> BlackPastTheIntegers(size_t Channel) {
  std::vector<uint64_t> Reference{0, 1, 255, 1, 128, 1, 255, 1, 128, 1, 255, 1};
  Reference[4 * Channel] = 0xFFFFFFFF;
  return Reference;
}

// A black that far from the codes maps every code onto the top of its range, as the highest code
// does under the usual reference; the conversion of that black to an integer overflowed.
TEST(TiffDecode, AReferenceBlackPastTheIntegersMapsEveryCodeToTheTop) {
  const auto Pixels = [](const TTiffTestPage& P) {
    TDecoded R;
    R.Read({P});
    EXPECT_FALSE(R.Aborting);
    return std::vector<TIERGBTriple>{R.Bitmap->GetPixel24(0, 0), R.Bitmap->GetPixel24(1, 0)};
  };
  const std::vector<Byte> Codes{0, 128, 128, 200, 128, 128};
  EXPECT_EQ(Pixels(YCbCrPixels(Codes, BlackPastTheIntegers(0))),
            Pixels(YCbCrPixels({255, 128, 128, 255, 128, 128})));
  EXPECT_EQ(Pixels(YCbCrPixels(Codes, BlackPastTheIntegers(1))),
            Pixels(YCbCrPixels({0, 255, 128, 200, 255, 128})));
}

TEST(TiffDecode, DISABLED_WriteFuzzSeeds) {
  WriteFuzzSeed(
      "tiff/reference-black-past-the-integers.tif",
      TTiffTestFile(false).Build({YCbCrPixels({0, 128, 128, 200, 128, 128}, BlackPastTheIntegers(0))}));
}

TEST(TiffDecode, PlanarPlanesAreJoinedPerPixel) {
  // Red, green and blue planes, the green one deflated with differences.
  TTiffTestPage P = Page(2, 1, 3, 8, 2, 8, {Deflate({10, 20}), Deflate({30, 10}), Deflate({50, 60})});
  P.Short(284, {2}).Short(317, {2});
  TDecoded R;
  R.Read({P});
  ASSERT_FALSE(R.Aborting);
  const TIERGBTriple Second = R.Bitmap->GetPixel24(1, 0);
  EXPECT_EQ(Second.rgbtRed, 30);
  EXPECT_EQ(Second.rgbtGreen, 40);
  EXPECT_EQ(Second.rgbtBlue, 110);

  // Every layout reaches the row conversion, grey with alpha and a single plane too.
  TTiffTestPage GreyAlpha = Page(2, 1, 2, 8, 1, 1, {{10, 20}, {0, 255}});
  GreyAlpha.Short(284, {2});
  TDecoded A;
  A.Read({GreyAlpha});
  EXPECT_EQ(A.Row8(0), (std::vector<Integer>{10, 20}));
  ASSERT_TRUE(A.AlphaMask);
  EXPECT_EQ(A.AlphaMask->GetPixel(0, 0), 0);
  TTiffTestPage Single = Page(2, 1, 1, 8, 1, 1, {{30, 40}});
  Single.Short(284, {2});
  EXPECT_EQ(TDecoded().Read({Single}).Row8(0), (std::vector<Integer>{30, 40}));

  TTiffTestPage Many = Page(1, 1, 11, 8, 2, 1, std::vector<std::vector<Byte>>(11, {1}));
  Many.Short(284, {2});
  EXPECT_TRUE(TDecoded().Read({Many}).Aborting);
}

std::vector<Byte> JpegBytes(TIEBitmap& Bitmap) {
  const std::string Jpeg = jpegtest::Encode(Bitmap);
  return {Jpeg.begin(), Jpeg.end()};
}

TEST(TiffDecode, JpegTilesArePlacedSideBySide) {
  auto Left = jpegtest::Solid(16, 16, TIERGBTriple{200, 40, 40});
  auto Right = jpegtest::Solid(16, 16, TIERGBTriple{40, 200, 40});
  TTiffTestPage P = Page(32, 16, 3, 8, 6, 7, {JpegBytes(*Left), JpegBytes(*Right)});
  P.Long(322, {16}).Long(323, {16});
  for (TTiffTestTag& T : P.Tags) T.Tag = T.Tag == 273 ? 324 : T.Tag == 279 ? 325 : T.Tag;
  TDecoded R;
  R.Read({P});
  ASSERT_FALSE(R.Aborting);
  ASSERT_EQ(R.Bitmap->GetWidth(), 32);
  EXPECT_NEAR(R.Bitmap->GetPixel24(3, 3).rgbtBlue, 200, 4);
  EXPECT_NEAR(R.Bitmap->GetPixel24(20, 3).rgbtGreen, 200, 4);
  EXPECT_EQ(R.Params.Width, 32);
}

std::vector<Byte> Fixture(const std::string& Name) {
  std::ifstream In(std::filesystem::path(__FILE__).parent_path() / "fixtures" / "tiff" / Name,
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

TEST(TiffDecode, JpegStripsOfStoredRgbComponentsKeepTheirColours) {
  // Made by another encoder: RGB components that the JPEG codec knows as RGB.
  TDecoded R;
  R.Read(Fixture("rgb8_jpeg_rgb.tif"));
  ASSERT_FALSE(R.Aborting);
  const std::vector<Byte> Reference = Fixture("rgb8_jpeg_rgb.ppm");
  const size_t Pixels =
      Reference.size() - static_cast<size_t>(R.Bitmap->GetWidth()) * R.Bitmap->GetHeight() * 3;
  Integer Differences = 0;
  for (Integer Y = 0; Y < R.Bitmap->GetHeight(); ++Y)
    for (Integer X = 0; X < R.Bitmap->GetWidth(); ++X) {
      const Byte* Expected =
          Reference.data() + Pixels + (static_cast<size_t>(Y) * R.Bitmap->GetWidth() + X) * 3;
      const TIERGBTriple P = R.Bitmap->GetPixel24(X, Y);
      Differences += P.rgbtRed != Expected[0] || P.rgbtGreen != Expected[1] || P.rgbtBlue != Expected[2];
    }
  EXPECT_EQ(Differences, 0);
}

TEST(TiffDecode, OldStyleJpegFromTheInterchangeOffset) {
  auto Picture = jpegtest::Gradient(24, 16);
  const std::vector<Byte> Jpeg = JpegBytes(*Picture);
  TTiffTestPage P = Page(24, 16, 3, 8, 6, 6, {Jpeg});
  // The whole stream through JPEGInterchangeFormat; no byte counts.
  P.Remove(279);
  TDecoded R;
  R.Read({P});
  ASSERT_FALSE(R.Aborting);
  ASSERT_EQ(R.Bitmap->GetWidth(), 24);
  EXPECT_LE(jpegtest::MaxDifference(*R.Bitmap, *Picture), 8);
}

// The marker segments before the scan, and the scan with what follows.
std::pair<std::vector<Byte>, std::vector<Byte>> SplitAtScan(const std::vector<Byte>& Jpeg) {
  size_t At = 2;
  while (At + 4 <= Jpeg.size() && !(Jpeg[At] == 0xFF && Jpeg[At + 1] == 0xDA))
    At += 2 + (Jpeg[At + 2] << 8 | Jpeg[At + 3]);
  return {{Jpeg.begin(), Jpeg.begin() + At}, {Jpeg.begin() + At, Jpeg.end()}};
}

TEST(TiffDecode, OldStyleJpegStripsShareTheInterchangeHeader) {
  // Two strips of 8 rows coded with the same tables: the second reuses the first's scan header.
  auto Top = jpegtest::Solid(16, 8, TIERGBTriple{30, 60, 220});
  auto Bottom = jpegtest::Solid(16, 8, TIERGBTriple{220, 60, 30});
  const auto [Header, TopScan] = SplitAtScan(JpegBytes(*Top));
  const auto [Unused, BottomScan] = SplitAtScan(JpegBytes(*Bottom));
  const size_t ScanHeader = 2 + (BottomScan[2] << 8 | BottomScan[3]);
  const std::vector<Byte> BottomData(BottomScan.begin() + ScanHeader, BottomScan.end());
  TTiffTestPage P = Page(16, 16, 3, 8, 6, 6, {TopScan, BottomData});
  P.Long(278, {8}).Long(513, {0}).Long(514, {Header.size()});
  // The interchange header goes after the directory, at the file's end.
  P.ValuesOf(513) = {TTiffTestFile().Build({P}).size()};
  std::vector<Byte> File = TTiffTestFile().Build({P});
  File.insert(File.end(), Header.begin(), Header.end());
  TDecoded R;
  R.Read(File);
  ASSERT_FALSE(R.Aborting);
  EXPECT_NEAR(R.Bitmap->GetPixel24(5, 2).rgbtRed, 220, 6);
  EXPECT_NEAR(R.Bitmap->GetPixel24(5, 12).rgbtBlue, 220, 6);
}

}  // namespace
