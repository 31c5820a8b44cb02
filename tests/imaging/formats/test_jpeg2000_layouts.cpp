// JPEG 2000 files made by opj_compress across its options load as opj_decompress decodes them,
// the memory reckoned for the decoder stays close to what it was measured to hold, and a
// one-colour picture of millions of pixels in a few hundred bytes loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "imaging/core/ieprocbase.h"
#include "imaging/formats/iejpeg2000cost.h"
#include "imaging/formats/iejpeg2000header.h"
#include "tests/imaging/formats/Jpeg2000CodeStreams.h"
#include "tests/imaging/formats/Jpeg2000TestSupport.h"
#include "tests/imaging/formats/OracleTestSupport.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/MissingParts.h"
#include "tests/support/ProcessTempFolder.h"
#include "tests/support/UnderSanitizer.h"

namespace {

constexpr bool Sanitized = UnderAddressSanitizer;

// The tools that make and decode the files, for REQUIRE_TOOLS.
#define OPENJPEG_TOOLS "opj_compress", "opj_decompress", "convert"

// A picture made by ImageMagick from Recipe into Name (its extension names the form), in the
// process's temporary folder; made once.
std::string Source(const std::string& Name, const std::string& Recipe) {
  const std::string Path = ProcessTempPath(Name);
  if (!std::filesystem::exists(Path))
    std::system(("convert " + Recipe + " '" + Path + "' 2>/dev/null").c_str());
  return Path;
}

// The file opj_compress makes of Input with Options, as Name (.j2k or .jp2); empty when it
// fails (it may leave part of a file).
std::vector<Byte> Compressed(const std::string& Input, const std::string& Options, const std::string& Name) {
  const std::string Path = ProcessTempPath(Name);
  const std::string Command =
      "opj_compress -i '" + Input + "' -o '" + Path + "' " + Options + " >/dev/null 2>&1";
  if (std::system(Command.c_str()) != 0) return {};
  return ReadFileBytes(Path);
}

void WriteTempFile(const std::string& Name, const std::vector<Byte>& Bytes) {
  std::ofstream(ProcessTempPath(Name), std::ios::binary)
      .write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

// What opj_decompress makes of the file Name in the process's temporary folder; not valid when it
// refuses it.
TNetpbmPicture OpenJpegDecoded(const std::string& Name) {
  const std::string Out = ProcessTempPath("oracle.pnm");
  std::filesystem::remove(Out);
  return ParseNetpbm(ShellOutput("opj_decompress -quiet -i '" + ProcessTempPath(Name) + "' -o '" + Out +
                                 "' >/dev/null 2>&1 && cat '" + Out + "'"));
}

// The pixel at X, Y as the picture keeps Oracle's: the top 8 bits of each sample; grey (with or
// without opacity) fills all three channels, colour the first three components.
TIERGBTriple OraclePixel(const TNetpbmPicture& Oracle, Integer X, Integer Y) {
  Integer Shift = 0;
  while ((Oracle.MaxVal >> Shift) > 255) ++Shift;
  const bool Grey = Oracle.Channels < 3;
  const size_t At = (static_cast<size_t>(Y) * Oracle.Width + X) * Oracle.Channels;
  const auto Sample = [&](Integer Channel) {
    return static_cast<Byte>(Oracle.Samples[At + (Grey ? 0 : Channel)] >> Shift);
  };
  return {Sample(2), Sample(1), Sample(0)};
}

// Every layout the filter meets: tiles (with offsets of the image and tile grids), precincts,
// code-blocks from 4 x 4 to 64 x 64 and long and flat, layers, resolutions, the progression
// orders and their changes, SOP and EPH markers, tile-parts with their length markers, lossy and lossless, 1
// to 4 components of 8, 12 and 16 bits, in code streams and JP2 files; and pictures of one tile
// tall enough to be decoded a band of rows at a time, narrow and wider than 3,072 samples.
TEST(Jpeg2000Layouts, FilesOfEveryLayoutLoadAsOpenJpegDecodesThem) {
  REQUIRE_TOOLS(OPENJPEG_TOOLS);
  const std::string Plasma = "-seed 7 -size 67x45 plasma:red-blue";
  const std::string Rgb8 = Source("rgb8.ppm", Plasma + " -depth 8");
  const std::string Rgb16 = Source("rgb16.ppm", Plasma + " -depth 16");
  const std::string Grey8 = Source("grey8.pgm", Plasma + " -colorspace gray -depth 8");
  const std::string Grey12 = Source("grey12.pgm", Plasma + " -colorspace gray -depth 12");
  const std::string Rgba = Source("rgba.png", Plasma + " -alpha set -channel A -fx 'i/w' +channel -depth 8");
  const std::string GreyAlpha =
      Source("greyalpha.png", Plasma + " -colorspace gray -alpha set -channel A -fx 'j/h' +channel -depth 8");
  const std::string Tall = "-seed 7 -size 67x300 plasma:red-blue";
  const std::string TallRgb8 = Source("tallrgb8.ppm", Tall + " -depth 8");
  const std::string TallGrey12 = Source("tallgrey12.pgm", Tall + " -colorspace gray -depth 12");
  const std::string WideRgb8 = Source("widergb8.ppm", "-seed 7 -size 3500x200 plasma:red-blue -depth 8");
  const struct TCase {
    const std::string& Input;
    const char* Options;
    bool Jp2;
  } Cases[] = {
      {Rgb8, "", false},
      {Rgb8, "-b 4,4", true},
      {Rgb8, "-b 8,8 -n 3", false},
      {Rgb8, "-b 64,4", false},
      {Rgb8, "-b 4,64 -n 2", false},
      {Rgb8, "-b 16,16 -c [32,32]", true},
      {Rgb8, "-b 8,8 -c [64,64],[32,32],[16,16]", false},
      {Rgb8, "-t 16,16 -n 2", false},
      {Rgb8, "-t 20,13 -d 7,5 -T 3,2 -n 2", false},
      {Rgb8, "-r 40,20,10 -p RLCP", true},
      {Rgb8, "-q 30,40,50 -p RPCL -SOP -EPH", false},
      {Rgb8, "-p PCRL -c [32,32] -SOP", false},
      {Rgb8, "-p CPRL -EPH -n 1", false},
      {Rgb8, "-I -r 10", true},
      {Rgb8, "-mct 0", false},
      {Rgb8, "-TP R -PLT -TLM -t 32,32", false},
      {Grey8, "-b 4,4 -n 6", false},
      {Grey8, "-n 1", true},
      {Grey8, "-b 4,4 -c [8,8] -n 2", false},
      {Grey12, "", false},
      {Grey12, "-t 32,32 -b 8,8 -n 3", true},
      {Rgb16, "", false},
      {Rgb16, "-n 3 -c [16,16] -b 4,4 -r 20,5", true},
      {Rgba, "", true},
      {Rgba, "-b 8,8 -p LRCP -r 30,10", false},
      {GreyAlpha, "", true},
      {GreyAlpha, "-t 32,32 -n 3", false},
      // Progression changes, position-first, over four components.
      {Rgba, "-n 4 -POC T1=0,0,1,4,4,CPRL/T1=0,0,1,4,4,PCRL", false},
      {Rgba, "-n 4 -c [8,8] -POC T1=0,0,1,2,4,RPCL/T1=2,0,1,4,4,CPRL", true},
      {Rgba, "-t 32,32 -n 2 -POC T1=0,0,1,2,4,RPCL/T2=0,0,1,2,4,CPRL", false},
      // Bands of 64 rows: code-blocks, precincts and image offsets across their edges.
      {TallRgb8, "", false},
      {TallRgb8, "-n 6 -b 4,4", true},
      {TallRgb8, "-d 7,5 -c [32,32] -b 16,16 -p RPCL", false},
      {TallRgb8, "-q 30,40 -b 64,4 -SOP -EPH", true},
      {TallGrey12, "-I -n 4", false},
      {WideRgb8, "", false},
      {WideRgb8, "-b 32,32 -n 4 -d 5,3", true},
  };
  for (const TCase& C : Cases) {
    const std::string Label = C.Input + " " + C.Options + (C.Jp2 ? " (JP2)" : "");
    const std::string Name = std::string("layout.") + (C.Jp2 ? "jp2" : "j2k");
    const std::vector<Byte> File = Compressed(C.Input, C.Options, Name);
    ASSERT_FALSE(File.empty()) << Label;
    const TNetpbmPicture Oracle = OpenJpegDecoded(Name);
    ASSERT_TRUE(Oracle.Valid()) << Label;
    const auto Loaded = LoadJ2k(File);
    ASSERT_FALSE(Loaded->Aborting) << Label;
    ASSERT_EQ(Loaded->Bitmap.GetWidth(), Oracle.Width) << Label;
    ASSERT_EQ(Loaded->Bitmap.GetHeight(), Oracle.Height) << Label;
    Integer Wrong = 0;
    for (Integer Y = 0; Y < Oracle.Height; ++Y)
      for (Integer X = 0; X < Oracle.Width; ++X)
        Wrong += !(Loaded->Bitmap.GetPixel24(X, Y) == OraclePixel(Oracle, X, Y));
    EXPECT_EQ(Wrong, 0) << Label;
  }
}

// A picture of 1,600 tiles as opj_compress makes it, damaged: one tile taken out loads as
// opj_decompress decodes it (that tile black), and reported partial; cut 600 bytes short, which
// opj_decompress refuses whole, it loads partial with every tile it holds whole as in the complete
// file and the rest black. Neither is decoded whole after the tile that fails.
TEST(Jpeg2000Layouts, TilesMissingFromARealFileAreBlankAndThePicturePartial) {
  REQUIRE_TOOLS(OPENJPEG_TOOLS);
  const std::string Input = Source("tiles.ppm", "-seed 7 -size 640x640 plasma:red-blue -depth 8");
  const std::vector<Byte> Complete = Compressed(Input, "-t 16,16 -n 2", "tiles.j2k");
  ASSERT_FALSE(Complete.empty());
  const TNetpbmPicture Whole = OpenJpegDecoded("tiles.j2k");
  ASSERT_TRUE(Whole.Valid());
  const std::vector<Byte> Missing = J2kWithoutTile(Complete, 820);
  ASSERT_LT(Missing.size(), Complete.size());
  WriteTempFile("missing.j2k", Missing);
  const TNetpbmPicture MissingOracle = OpenJpegDecoded("missing.j2k");
  ASSERT_TRUE(MissingOracle.Valid());
  const std::vector<Byte> Cut(Complete.begin(), Complete.end() - 600);
  WriteTempFile("cut.j2k", Cut);
  EXPECT_FALSE(OpenJpegDecoded("cut.j2k").Valid());

  const auto Tiles = [](TIEBitmap& Bitmap, const TNetpbmPicture& Oracle) {
    // Per tile: 0 as the oracle, 1 black, 2 neither.
    std::vector<int> Kinds;
    for (Integer Tile = 0; Tile < 1600; ++Tile) {
      bool Same = true, Black = true;
      for (Integer Y = Tile / 40 * 16; Y < Tile / 40 * 16 + 16; ++Y)
        for (Integer X = Tile % 40 * 16; X < Tile % 40 * 16 + 16; ++X) {
          const TIERGBTriple P = Bitmap.GetPixel24(X, Y);
          Same = Same && P == OraclePixel(Oracle, X, Y);
          Black = Black && P == TIERGBTriple{0, 0, 0};
        }
      Kinds.push_back(Same ? 0 : Black ? 1 : 2);
    }
    return Kinds;
  };
  const auto Load = [](const std::vector<Byte>& File, bool& Partial) {
    auto L = std::make_unique<TJ2kLoaded>();
    TMemoryStream S;
    LoadBytes(S, File);
    TTestProgress P;
    Jpeg2000ReadStream(&S, &L->Bitmap, L->Params, false, P.Progress);
    L->Aborting = P.Aborting;
    Partial = P.Partial;
    return L;
  };
  bool Partial = false;
  const auto FromMissing = Load(Missing, Partial);
  ASSERT_FALSE(FromMissing->Aborting);
  EXPECT_TRUE(Partial);
  const std::vector<int> MissingKinds = Tiles(FromMissing->Bitmap, MissingOracle);
  EXPECT_EQ(std::count(MissingKinds.begin(), MissingKinds.end(), 0), 1600);
  EXPECT_EQ(Tiles(FromMissing->Bitmap, Whole)[820], 1) << "the missing tile is not black";

  const auto FromCut = Load(Cut, Partial);
  ASSERT_FALSE(FromCut->Aborting);
  EXPECT_TRUE(Partial);
  const std::vector<int> CutKinds = Tiles(FromCut->Bitmap, Whole);
  const auto Decoded = std::find_if(CutKinds.begin(), CutKinds.end(), [](int K) { return K != 0; });
  EXPECT_GT(Decoded - CutKinds.begin(), 1500);
  EXPECT_TRUE(std::all_of(Decoded, CutKinds.end(), [](int K) { return K == 1; }));
  EXPECT_EQ(CutKinds.back(), 1);
}

// A JP2 picture whose channel definition the decoder must apply is decoded whole, which leaves a
// tile the stream lacks at zero without a word: the load says it is partial all the same.
TEST(Jpeg2000Layouts, AWholeDecodeOfATiledFileMissingATileIsPartial) {
  REQUIRE_TOOLS(OPENJPEG_TOOLS);
  const std::string Input =
      Source("tiles-alpha.png",
             "-seed 7 -size 64x64 plasma:red-blue -alpha set -channel A -fx 'i/w' +channel -depth 8");
  const std::vector<Byte> Complete = Compressed(Input, "-t 16,16 -n 2", "tiles-alpha.jp2");
  ASSERT_FALSE(Complete.empty());
  // The code stream box comes last in what opj_compress writes: it is rebuilt around the stream.
  const std::string Tag = "jp2c";
  const auto Box = std::search(Complete.begin(), Complete.end(), Tag.begin(), Tag.end());
  ASSERT_NE(Box, Complete.end());
  const std::vector<Byte> Stream = J2kWithoutTile(std::vector<Byte>(Box + 4, Complete.end()), 5);
  ASSERT_LT(Stream.size() + 4, static_cast<size_t>(Complete.end() - Box));
  TBigEndianBytes File;
  File.B.assign(Complete.begin(), Box - 4);
  File.U32(static_cast<Int64>(Stream.size()) + 8).Text(Tag).Bytes(Stream);
  WriteTempFile("missing.jp2", File.B);
  const TNetpbmPicture Oracle = OpenJpegDecoded("missing.jp2");
  ASSERT_TRUE(Oracle.Valid());
  TMemoryStream S;
  LoadBytes(S, File.B);
  TJ2kLoaded Loaded;
  TTestProgress P;
  Jpeg2000ReadStream(&S, &Loaded.Bitmap, Loaded.Params, false, P.Progress);
  ASSERT_FALSE(P.Aborting);
  EXPECT_TRUE(P.Partial);
  Integer Wrong = 0;
  for (Integer Y = 0; Y < Oracle.Height; ++Y)
    for (Integer X = 0; X < Oracle.Width; ++X)
      Wrong += !(Loaded.Bitmap.GetPixel24(X, Y) == OraclePixel(Oracle, X, Y));
  EXPECT_EQ(Wrong, 0);
}

// The memory reckoned for files of one colour, whose figures the layout decides alone, against
// what OpenJPEG 2.5 was measured to hold decoding them (opj_decompress's decoder, the peak of
// three runs). The reckoning may be over by a quarter, never under by more than a little.
TEST(Jpeg2000Layouts, ReckonedMemoryIsCloseToWhatTheDecoderHolds) {
  REQUIRE_TOOLS(OPENJPEG_TOOLS);
  const struct TCase {
    const char* Picture;
    const char* Form;
    const char* Options;
    const char* Name;
    Int64 MeasuredBytes;
  } Cases[] = {
      {"-size 600x500 xc:gray50", "pgm", "-b 4,4", "cost.j2k", 9748480},
      {"-size 1000x1000 xc:gray50", "pgm", "-b 8,8 -c [32,32]", "cost.j2k", 17694720},
      {"-size 800x600 'xc:rgb(10,200,30)'", "ppm", "-t 64,64 -n 2", "cost.jp2", 8216576},
      {"-size 1000x1000 xc:gray50", "pgm", "-b 64,4 -n 3", "cost.j2k", 6578176},
      {"-size 1000x700 'xc:rgb(10,200,30)'", "ppm", "", "cost.jp2", 9695232},
      {"-size 640x480 'xc:rgb(10,200,30)'", "ppm", "-b 8,8 -t 256,256 -c [64,64],[32,32]", "cost.j2k",
       7000064},
  };
  for (const TCase& C : Cases) {
    const std::string Input = ProcessTempPath(std::string("cost-source.") + C.Form);
    std::system(("convert " + std::string(C.Picture) + " -depth 8 '" + Input + "'").c_str());
    TMemoryStream Stream;
    LoadBytes(Stream, Compressed(Input, C.Options, C.Name));
    Stream.SetPosition(0);
    const bool Jp2 = Jpeg2000IsJp2File(&Stream);
    TJpeg2000Header Header;
    ASSERT_TRUE(Jpeg2000ReadHeader(&Stream, Jp2, Header) && Jpeg2000ReadCoding(&Stream, Header)) << C.Options;
    const double Ratio =
        static_cast<double>(Jpeg2000DecodeBytes(Header, Header.Components)) / C.MeasuredBytes;
    EXPECT_GE(Ratio, 0.95) << C.Picture << " " << C.Options;
    EXPECT_LE(Ratio, 1.25) << C.Picture << " " << C.Options;
  }
}

// A one-colour 4000 x 3000 picture with ten resolutions takes some 250 bytes: its code-blocks
// are empty, and the decoder holds its samples (144 MB) and little else, within the bound for
// the picture.
TEST(Jpeg2000Layouts, OneColourPictureOfFewBytesLoads) {
  REQUIRE_TOOLS(OPENJPEG_TOOLS);
  const std::string Input = Source("one-colour.ppm", "-size 4000x3000 'xc:rgb(10,200,30)' -depth 8");
  const std::vector<Byte> File = Compressed(Input, "-n 10", "one-colour.j2k");
  ASSERT_FALSE(File.empty());
  ASSERT_LT(File.size(), 1024u);
  TMemoryStream Stream;
  LoadBytes(Stream, File);
  const TChildPeak Peak = RunInChildMeasuringPeak([&] {
    TIEBitmap Bitmap;
    TIOParamsVals Params;
    TTestProgress Progress;
    Jpeg2000ReadStream(&Stream, &Bitmap, Params, false, Progress.Progress);
    if (Progress.Aborting || Bitmap.GetWidth() != 4000 || Bitmap.GetHeight() != 3000) return 0;
    for (Integer Y = 0; Y < 3000; Y += 37)
      for (Integer X = 0; X < 4000; X += 41)
        if (!(Bitmap.GetPixel24(X, Y) == TIERGBTriple{30, 200, 10})) return 2;
    return 1;
  });
  ASSERT_TRUE(Peak.Finished);
  EXPECT_EQ(Peak.Result, 1);
  // The decoder's 149 MB and the picture's 36 MB.
  EXPECT_LT(Peak.PeakGrowthKB, 256 * 1024);
}

// Scanned text pages of 600 dpi as 1-bit JPEG 2000 with opj_compress's defaults: A4, US Letter
// and US Legal, as a code stream, a JP2 file and in tiles. The decoder holds each sample in 32
// bits (some 140 MB for A4), far more than the bilevel picture keeps, and the pages load whole,
// as opj_decompress decodes them, within the bound for their pictures.
TEST(Jpeg2000Layouts, BilevelPagesOf600DpiLoadAsOpenJpegDecodesThem) {
  REQUIRE_TOOLS(OPENJPEG_TOOLS, "pbmmake", "pnmtopng");
  const struct TCase {
    const char* Page;
    Integer Width, Height;
    const char* Options;
    const char* Name;
  } Cases[] = {
      {"A4", 4960, 7016, "", "page.j2k"},
      {"Letter", 5100, 6600, "", "page.jp2"},
      {"Legal", 5100, 8400, "-t 1024,1024", "page.j2k"},
  };
  // Under the sanitizers, whose loads take several times as long, the A4 page alone.
  for (const TCase& C : std::span<const TCase>(Cases).first(Sanitized ? 1 : std::size(Cases))) {
    SCOPED_TRACE(C.Page);
    // A page of fine dots with a line of text; netpbm writes a 1-bit PNG, which opj_compress
    // codes as one component of one bit.
    const std::string Text = ProcessTempPath("text.pbm"), Png = ProcessTempPath("page.png");
    const std::string Make = "pbmtext -builtin fixed 'Six hundred dots' > '" + Text + "' && pbmmake -gray " +
                             std::to_string(C.Width) + " " + std::to_string(C.Height) + " | pnmpaste '" +
                             Text + "' 200 300 | pnmtopng > '" + Png + "'";
    ASSERT_EQ(std::system(Make.c_str()), 0);
    const std::vector<Byte> File = Compressed(Png, C.Options, C.Name);
    ASSERT_FALSE(File.empty());
    const TNetpbmPicture Oracle = ParseNetpbm(ShellOutput(
        "opj_decompress -quiet -i '" + ProcessTempPath(C.Name) + "' -o '" + ProcessTempPath("page.pgm") +
        "' >/dev/null && cat '" + ProcessTempPath("page.pgm") + "'"));
    ASSERT_TRUE(Oracle.Valid());
    ASSERT_EQ(Oracle.MaxVal, 1);
    // In a child whose peak is pinned: the decoder's samples (171 MB for Legal) and its
    // structures; the pixels that differ from opj_decompress's come back, -1 for no page.
    const TChildPeak Peak = RunInChildMeasuringPeak([&] {
      const auto Loaded = LoadJ2k(File);
      TIEBitmap& Page = Loaded->Bitmap;
      if (Loaded->Aborting || Page.GetPixelFormat() != ie1g || Page.GetWidth() != C.Width ||
          Page.GetHeight() != C.Height)
        return -1;
      Int64 Wrong = 0;
      for (Integer Y = 0; Y < C.Height; ++Y) {
        const Byte* Row = static_cast<const Byte*>(Page.GetScanline(Y));
        const Cardinal* Samples = Oracle.Samples.data() + static_cast<size_t>(Y) * C.Width;
        for (Integer X = 0; X < C.Width; ++X) Wrong += IEGetBit(Row, X) != (Samples[X] != 0);
      }
      return static_cast<int>(std::min<Int64>(Wrong, INT32_MAX));
    });
    ASSERT_TRUE(Peak.Finished);
    EXPECT_EQ(Peak.Result, 0);
    EXPECT_LT(Peak.PeakGrowthKB, int64_t{320} << 10);
    RecordProperty(std::string(C.Page) + "PeakKB", std::to_string(Peak.PeakGrowthKB));
  }
}

}  // namespace
