// HD Photo through the imaging component's reader and writer: exact round trips of every pixel
// format the writer maps, the formats read without NativePixelFormat, lossy closeness, the
// encoder's property bag and options, failures, and the JPEG XR tools as outside checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/core/ietiffhandler.h"
#include "imaging/formats/ieformats.h"
#include "imaging/formats/iewic.h"
#include "imaging/io/iefileformats.h"
#include "imaging/io/ieiolibrary.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Clock.h"
#include "tests/imaging/formats/FormatsTestSupport.h"
#include "tests/imaging/formats/HdpToolDecode.h"
#include "tests/support/MissingParts.h"

namespace {

// Bytes of every row that a picture of Format shows: the bits past the width are left out.
std::vector<Byte> HdpPixelBytes(TIEBitmap& Bitmap) {
  const Integer Bits = Bitmap.GetWidth() * Bitmap.GetBitCount();
  std::vector<Byte> Out;
  for (Integer Row = 0; Row < Bitmap.GetHeight(); ++Row) {
    const auto* P = static_cast<const Byte*>(Bitmap.GetScanline(Row));
    Out.insert(Out.end(), P, P + Bits / 8);
    if (Bits % 8) Out.push_back(static_cast<Byte>(P[Bits / 8] & (0xFF00 >> (Bits % 8))));
  }
  return Out;
}

// A picture whose bytes all differ from their neighbours, 37 x 21 (not whole macroblocks).
void FillHdpPattern(TIEBitmap& Bitmap, TIEPixelFormat Format, Integer Width = 37, Integer Height = 21) {
  ASSERT_TRUE(Bitmap.Allocate(Width, Height, Format));
  for (Integer Row = 0; Row < Height; ++Row) {
    auto* P = static_cast<Byte*>(Bitmap.GetScanline(Row));
    for (Integer I = 0; I < Bitmap.GetRowLen(); ++I) P[I] = static_cast<Byte>(I * 37 + Row * 11 + (I >> 3));
  }
}

// A smooth picture, as photographs are, where lossy coding is close.
void FillHdpSmooth(TIEBitmap& Bitmap) {
  ASSERT_TRUE(Bitmap.Allocate(48, 40, ie24RGB));
  for (Integer Y = 0; Y < 40; ++Y)
    for (Integer X = 0; X < 48; ++X)
      Bitmap.SetPixel24(X, Y, TIERGBTriple{Byte(X * 5), Byte(Y * 6), Byte(100 + (X + Y))});
}

std::vector<Byte> WriteHdp(TIEBitmap& Bitmap, TIOParamsVals& Params, bool* Aborted = nullptr) {
  TMemoryStream Stream;
  TTestProgress Progress;
  HdpWriteStream(&Stream, &Bitmap, Params, Progress.Progress);
  if (Aborted) *Aborted = Progress.Aborting;
  EXPECT_TRUE(Aborted || !Progress.Aborting);
  return StreamBytes(Stream);
}

void MakeLossless(TIOParamsVals& Params) {
  Params.HdpLossless = true;
  Params.DpiX = 200;
  Params.DpiY = 150;
}

Integer MaxHdpDifference(TIEBitmap& A, TIEBitmap& B) {
  const std::vector<Byte> PA = HdpPixelBytes(A), PB = HdpPixelBytes(B);
  Integer Max = 0;
  for (size_t I = 0; I < std::min(PA.size(), PB.size()); ++I) Max = std::max(Max, std::abs(PA[I] - PB[I]));
  return Max;
}

// Pixel-format conversions need the I/O library started.
class HdpFilter : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    IEFormatsInstall();
    IOLibraryInitialize();
  }
  static void TearDownTestSuite() { IOLibraryFinalize(); }
};

TEST_F(HdpFilter, WicIsAvailableAndAnswersTheSameEveryTime) {
  ASSERT_TRUE(WicAvailable());
  EXPECT_TRUE(WicAvailable());
  EXPECT_TRUE(TIEWICReader().IsAvailable());
}

struct TFormatCase {
  TIEPixelFormat Format;
  Integer BitsPerSample;
  Integer SamplesPerPixel;
};

TEST_F(HdpFilter, LosslessRoundTripKeepsEveryMappedFormatExactly) {
  for (const TFormatCase Case :
       {TFormatCase{ie1g, 1, 1}, TFormatCase{ie8g, 8, 1}, TFormatCase{ie16g, 16, 1},
        TFormatCase{ie24RGB, 8, 3}, TFormatCase{ieRGB48, 16, 3}, TFormatCase{ieCMYK, 8, 4}}) {
    SCOPED_TRACE(static_cast<int>(Case.Format));
    TIEBitmap Source;
    FillHdpPattern(Source, Case.Format);
    TIOParamsVals Params;
    MakeLossless(Params);
    const std::vector<Byte> File = WriteHdp(Source, Params);
    ASSERT_GT(File.size(), 8u);

    TIEBitmap Read;
    TIOParamsVals Got;
    Got.NativePixelFormat = true;
    ASSERT_TRUE(ReadHdp(File, Read, Got));
    ASSERT_EQ(Read.GetPixelFormat(), Case.Format);
    EXPECT_EQ(HdpPixelBytes(Read), HdpPixelBytes(Source));
    EXPECT_EQ(Got.FileWidth, 37);
    EXPECT_EQ(Got.FileHeight, 21);
    EXPECT_EQ(Got.Width, 37);
    EXPECT_EQ(Got.BitsPerSample, Case.BitsPerSample);
    EXPECT_EQ(Got.SamplesPerPixel, Case.SamplesPerPixel);
    EXPECT_EQ(Got.DpiX, 200);
    EXPECT_EQ(Got.DpiY, 150);
  }
}

// Each macroblock one colour: the thumbnail is one pixel a macroblock, of that colour.
TEST_F(HdpFilter, ThumbnailFlagGivesTheLowestBandAndKeepsTheFrameSize) {
  const auto BlockColour = [](Integer X, Integer Y) {
    return TIERGBTriple{Byte(40 + X * 50), Byte(200 - Y * 60), Byte(90 + X * 10 + Y * 30)};
  };
  TIEBitmap Source;
  ASSERT_TRUE(Source.Allocate(64, 48, ie24RGB));
  for (Integer Y = 0; Y < 48; ++Y)
    for (Integer X = 0; X < 64; ++X) Source.SetPixel24(X, Y, BlockColour(X / 16, Y / 16));
  TIOParamsVals Params;
  MakeLossless(Params);
  const std::vector<Byte> File = WriteHdp(Source, Params);

  TIEBitmap Thumbnail;
  TIOParamsVals Got;
  Got.GetThumbnail = true;
  ASSERT_TRUE(ReadHdp(File, Thumbnail, Got));
  ASSERT_EQ(Thumbnail.GetWidth(), 4);
  ASSERT_EQ(Thumbnail.GetHeight(), 3);
  EXPECT_EQ(Got.Width, 4);
  EXPECT_EQ(Got.Height, 3);
  EXPECT_EQ(Got.FileWidth, 64);
  EXPECT_EQ(Got.FileHeight, 48);
  for (Integer Y = 0; Y < 3; ++Y)
    for (Integer X = 0; X < 4; ++X) {
      const TIERGBTriple Want = BlockColour(X, Y), Have = Thumbnail.GetPixel24(X, Y);
      EXPECT_NEAR(Have.rgbtRed, Want.rgbtRed, 2) << X << "," << Y;
      EXPECT_NEAR(Have.rgbtGreen, Want.rgbtGreen, 2) << X << "," << Y;
      EXPECT_NEAR(Have.rgbtBlue, Want.rgbtBlue, 2) << X << "," << Y;
    }

  // Without the flag the frame; a frame of one macroblock's height is read whole either way.
  TIEBitmap Whole;
  TIOParamsVals Plain;
  ASSERT_TRUE(ReadHdp(File, Whole, Plain));
  EXPECT_EQ(Whole.GetWidth(), 64);
  TIEBitmap Flat;
  ASSERT_TRUE(Flat.Allocate(40, 16, ie24RGB));
  const std::vector<Byte> FlatFile = WriteHdp(Flat, Params);
  ASSERT_TRUE(ReadHdp(FlatFile, Whole, Got));
  EXPECT_EQ(Whole.GetWidth(), 40);
  EXPECT_EQ(Whole.GetHeight(), 16);
}

TEST_F(HdpFilter, WithoutNativeFormatDeepPicturesReadAsTwentyFourBits) {
  struct TCase {
    TIEPixelFormat Format;
    TIEPixelFormat Read;
  };
  for (const TCase Case : {TCase{ie1g, ie1g}, TCase{ie8g, ie24RGB}, TCase{ie16g, ie24RGB},
                           TCase{ieRGB48, ie24RGB}, TCase{ieCMYK, ie24RGB}, TCase{ie24RGB, ie24RGB}}) {
    SCOPED_TRACE(static_cast<int>(Case.Format));
    TIEBitmap Source;
    FillHdpPattern(Source, Case.Format);
    TIOParamsVals Params;
    MakeLossless(Params);
    TIEBitmap Read;
    TIOParamsVals Got;
    ASSERT_TRUE(ReadHdp(WriteHdp(Source, Params), Read, Got));
    EXPECT_EQ(Read.GetPixelFormat(), Case.Read);
    EXPECT_EQ(Got.SamplesPerPixel, Case.Read == ie1g ? 1 : 3);
    // The library's own conversion of the source gives the same colours.
    Source.SetPixelFormat(Case.Read);
    EXPECT_EQ(HdpPixelBytes(Read), HdpPixelBytes(Source));
  }
}

TEST_F(HdpFilter, CmykWhiteIsWrittenAsNoInkAndReadBackAsStoredWhite) {
  TIEBitmap Source(3, 2, ieCMYK);
  // The stored form of no ink at all.
  for (Integer Row = 0; Row < 2; ++Row) std::memset(Source.GetScanline(Row), 255, 12);
  TIOParamsVals Params;
  MakeLossless(Params);
  const std::vector<Byte> File = WriteHdp(Source, Params);
  TIEBitmap Read;
  TIOParamsVals Got;
  Got.NativePixelFormat = true;
  ASSERT_TRUE(ReadHdp(File, Read, Got));
  EXPECT_EQ(HdpPixelBytes(Read), std::vector<Byte>(24, 255));
  // White as RGB too: the inks were not turned into their opposites on the way.
  Read.ConvertToPixelFormat(ie24RGB);
  EXPECT_EQ(Read.GetPixel24(1, 1), (TIERGBTriple{255, 255, 255}));
}

TEST_F(HdpFilter, FormatsWithoutCodecCounterpartAreWrittenAsTwentyFourBits) {
  TIEBitmap Source(5, 4, ie32RGB);
  for (Integer Y = 0; Y < 4; ++Y)
    for (Integer X = 0; X < 5; ++X) Source.SetPixel32(X, Y, 0x80000000u | (X * 40) << 16 | (Y * 50) << 8 | 7);
  TIOParamsVals Params;
  MakeLossless(Params);
  TIEBitmap Read;
  TIOParamsVals Got;
  Got.NativePixelFormat = true;
  ASSERT_TRUE(ReadHdp(WriteHdp(Source, Params), Read, Got));
  ASSERT_EQ(Read.GetPixelFormat(), ie24RGB);
  Source.ConvertToPixelFormat(ie24RGB);
  EXPECT_EQ(HdpPixelBytes(Read), HdpPixelBytes(Source));
}

TEST_F(HdpFilter, DefaultQualityIsLossyButCloseAndSmallerThanLossless) {
  TIEBitmap Source;
  FillHdpSmooth(Source);
  TIOParamsVals Lossy;
  TIOParamsVals Lossless;
  MakeLossless(Lossless);
  const std::vector<Byte> Small = WriteHdp(Source, Lossy);
  const std::vector<Byte> Exact = WriteHdp(Source, Lossless);
  EXPECT_LT(Small.size(), Exact.size());
  TIEBitmap Read;
  TIOParamsVals Got;
  ASSERT_TRUE(ReadHdp(Small, Read, Got));
  const Integer Difference = MaxHdpDifference(Read, Source);
  EXPECT_GT(Difference, 0);
  EXPECT_LE(Difference, 24);
  // Quality 1 is lossless even without the lossless flag.
  Lossy.HdpImageQuality = 1.0;
  ASSERT_TRUE(ReadHdp(WriteHdp(Source, Lossy), Read, Got));
  EXPECT_EQ(MaxHdpDifference(Read, Source), 0);
}

TEST_F(HdpFilter, LowerQualityGivesSmallerFiles) {
  TIEBitmap Source;
  FillHdpSmooth(Source);
  TIOParamsVals Params;
  size_t Previous = SIZE_MAX;
  for (const Double Quality : {0.95, 0.7, 0.3}) {
    Params.HdpImageQuality = Quality;
    const size_t Size = WriteHdp(Source, Params).size();
    EXPECT_LT(Size, Previous) << Quality;
    Previous = Size;
  }
}

TEST_F(HdpFilter, PropertyBagFollowsTheOptionsInOrder) {
  TIEBitmap Source(4, 4, ie24RGB);
  TMemoryStream Stream;
  TIEWICWriter Writer;
  TIOParamsVals Params;  // quality 0.9, not lossless
  ASSERT_TRUE(Writer.OpenStream(&Stream, ioHDP));
  ASSERT_TRUE(Writer.WriteFrame(&Source, &Params));
  using P = TIEWICProperty;
  EXPECT_EQ(Writer.EncoderProperties(), (std::vector<P>{{"ImageQuality", 0.9f},
                                                        {"Lossless", false},
                                                        {"HorizontalTileSlices", Word{0}},
                                                        {"VerticalTileSlices", Word{0}},
                                                        {"FrequencyOrder", true},
                                                        {"TiffCompressionMethod", Byte{1}}}));

  TIEWICWriter Fresh;
  TIEWICEncoderOptions& O = Fresh.Options();
  EXPECT_EQ(O.ImageQuality, -1);
  O.CompressionQuality = 0.5;
  O.UseCodecOptions = true;
  O.Quality = 30;
  O.Overlap = 2;
  O.Subsampling = 1;
  O.VerticalTileSlices = 3;
  EXPECT_EQ(Fresh.EncoderProperties(), (std::vector<P>{{"CompressionQuality", 0.5f},
                                                       {"Lossless", false},
                                                       {"UseCodecOptions", true},
                                                       {"Quality", Byte{30}},
                                                       {"Overlap", Byte{2}},
                                                       {"Subsampling", Byte{1}},
                                                       {"HorizontalTileSlices", Word{0}},
                                                       {"VerticalTileSlices", Word{3}},
                                                       {"FrequencyOrder", true},
                                                       {"TiffCompressionMethod", Byte{1}}}));
}

// Encodes Source with the writer's options set by Options (no parameters object).
std::vector<Byte> WriteWithOptions(TIEBitmap& Source, void (*Options)(TIEWICEncoderOptions&)) {
  TMemoryStream Stream;
  {
    TIEWICWriter Writer;
    Options(Writer.Options());
    EXPECT_TRUE(Writer.OpenStream(&Stream, ioHDP));
    EXPECT_TRUE(Writer.WriteFrame(&Source, nullptr));
    EXPECT_TRUE(Writer.Close());
  }
  return StreamBytes(Stream);
}

TEST_F(HdpFilter, CodecOptionsChooseQuantizerSubsamplingTilesAndOrder) {
  TIEBitmap Source;
  FillHdpPattern(Source, ie24RGB, 70, 52);
  struct TCase {
    const char* Name;
    void (*Options)(TIEWICEncoderOptions&);
    bool Exact;
  };
  const TCase Cases[] = {
      {"quality 1 is lossless", [](TIEWICEncoderOptions& O) { O.UseCodecOptions = true; }, true},
      {"coarse quantizer",
       [](TIEWICEncoderOptions& O) {
         O.UseCodecOptions = true;
         O.Quality = 60;
       },
       false},
      {"4:2:0 loses colour detail",
       [](TIEWICEncoderOptions& O) {
         O.UseCodecOptions = true;
         O.Subsampling = 1;
       },
       false},
      {"no overlap, lossless",
       [](TIEWICEncoderOptions& O) {
         O.UseCodecOptions = true;
         O.Overlap = 0;
       },
       true},
      {"tiles, lossless",
       [](TIEWICEncoderOptions& O) {
         O.Lossless = true;
         O.HorizontalTileSlices = 2;
         O.VerticalTileSlices = 1;
       },
       true},
      {"spatial order, lossless",
       [](TIEWICEncoderOptions& O) {
         O.Lossless = true;
         O.FrequencyOrder = false;
       },
       true},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TIEBitmap Read;
    TIOParamsVals Got;
    ASSERT_TRUE(ReadHdp(WriteWithOptions(Source, Case.Options), Read, Got));
    ASSERT_EQ(Read.GetWidth(), 70);
    EXPECT_EQ(MaxHdpDifference(Read, Source) == 0, Case.Exact);
  }
}

TEST_F(HdpFilter, FailuresSetTheAbortFlag) {
  TIEBitmap Source;
  FillHdpPattern(Source, ie24RGB);
  TIOParamsVals Params;
  MakeLossless(Params);
  const std::vector<Byte> File = WriteHdp(Source, Params);
  std::vector<Byte> Garbage(File.size(), 0x5A);
  const std::vector<Byte> Cases[] = {{}, Garbage, {File.begin(), File.begin() + 40}};
  for (const auto& Bytes : Cases) {
    TIEBitmap Read;
    TIOParamsVals Got;
    EXPECT_FALSE(ReadHdp(Bytes, Read, Got)) << Bytes.size();
  }
  // A frame the file does not have.
  TIEBitmap Read;
  TIOParamsVals Got;
  Got.ImageIndex = 1;
  EXPECT_FALSE(ReadHdp(File, Read, Got));
  // A stream that takes less than the file.
  TLimitedStream Short(100);
  TTestProgress Progress;
  HdpWriteStream(&Short, &Source, Params, Progress.Progress);
  EXPECT_TRUE(Progress.Aborting);
}

// A read that gives no picture says why: the codec's reason, or what ended its child. The
// damaged files crash the format's own decoder tool (tests/data/hdp/make-crashing.sh), and it
// cannot read lossy CMYK with alpha either. An empty stream and a stop say nothing: the
// program tells the one by its bytes, and the user made the other.
TEST_F(HdpFilter, AReadThatGivesNoPictureSaysWhy) {
  TIEBitmap Source;
  FillHdpPattern(Source, ie24RGB);
  TIOParamsVals Params;
  MakeLossless(Params);
  const std::vector<Byte> File = WriteHdp(Source, Params);
  const std::string Crashed =
      "HD Photo error: the decoder crashed on the picture's data; the file is damaged, or its coding cannot "
      "be read";
  const struct {
    const char* Name;
    std::vector<Byte> Bytes;
    Integer Frame;
    std::string Says;
  } Cases[] = {
      {"empty", {}, 0, ""},
      {"not HD Photo", std::vector<Byte>(File.size(), 0x5A), 0,
       "HD Photo error: the file does not start as an HD Photo file"},
      {"cut in its directory",
       {File.begin(), File.begin() + 40},
       0,
       "HD Photo error: the file's directory holds entries the codec cannot read"},
      {"a frame it does not have", File, 1, "HD Photo error: the file holds no such frame"},
      {"lossy CMYK with alpha", ReadFileBytes(TestDataPath("hdp/lossy-cmyka.wdp")), 0,
       "HD Photo error: the codec cannot decode this picture's coding"},
      {"5-5-5 whose coded picture runs past the file",
       ReadFileBytes(TestDataPath("hdp/crashes-bgr555-150.wdp")), 0,
       "HD Photo error: the coded picture runs past the end of the file"},
      {"CMYK with alpha crashing at 146", ReadFileBytes(TestDataPath("hdp/crashes-cmyka-146.wdp")), 0,
       Crashed},
      {"CMYK with alpha crashing at 292", ReadFileBytes(TestDataPath("hdp/crashes-cmyka-292.wdp")), 0,
       Crashed},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TIEBitmap Read;
    TIOParamsVals Got;
    Got.ImageIndex = C.Frame;
    EXPECT_FALSE(ReadHdp(C.Bytes, Read, Got));
    EXPECT_TRUE(Read.IsEmpty());
    EXPECT_EQ(Got.ReadRefusal ? RefusalText(*Got.ReadRefusal) : "", C.Says);
  }
}

// A picture kept in a platform bitmap, as a view's is, holds 16-bit grey in 8-bit rows and no CMYK
// or 48-bit RGB: such a frame is read there as the same 24-bit picture a picture in memory gets,
// its rows never written past.
TEST_F(HdpFilter, AFrameThePlatformBitmapCannotHoldIsReadThereAsTwentyFourBits) {
  for (const char* Name : {"fuzz/hdp/gray16.wdp", "fuzz/hdp/rgb48.wdp", "fuzz/hdp/cmyk.wdp"}) {
    SCOPED_TRACE(Name);
    const std::vector<Byte> Bytes = ReadFileBytes(TestDataPath(Name));
    TIEBitmap InMemory, InPlatform;
    InPlatform.SetLocation(ieTBitmap);
    TIOParamsVals Params;
    ASSERT_TRUE(ReadHdp(Bytes, InMemory, Params));
    ASSERT_TRUE(ReadHdp(Bytes, InPlatform, Params));
    EXPECT_EQ(InPlatform.GetLocation(), ieTBitmap);
    ASSERT_EQ(InMemory.GetPixelFormat(), ie24RGB);
    ASSERT_EQ(InPlatform.GetPixelFormat(), ie24RGB);
    EXPECT_EQ(HdpPixelBytes(InPlatform), HdpPixelBytes(InMemory));
  }
}

// The directory entry of Tag in a file we wrote, or nullptr.
Byte* DirectoryEntry(std::vector<Byte>& File, Word Tag) {
  const auto At = [&](size_t I) { return static_cast<Cardinal>(File[I] | File[I + 1] << 8); };
  const size_t Directory = At(4) | At(6) << 16;
  for (size_t I = 0; I < At(Directory); ++I)
    if (At(Directory + 2 + I * 12) == Tag) return &File[Directory + 2 + I * 12];
  return nullptr;
}

TEST_F(HdpFilter, DirectoryEntriesTheCodecWouldAssertOnAreRefused) {
  TIEBitmap Source;
  FillHdpPattern(Source, ie8g);
  TIOParamsVals Params;
  MakeLossless(Params);
  const std::vector<Byte> File = WriteHdp(Source, Params);
  // A transformation past the codec's eight, and the resolution's entry made a camera model
  // that is no text.
  struct TCase {
    Word From, To, Type, Value;
  };
  for (const TCase Case : {TCase{0xBC02, 0xBC02, 4, 9}, TCase{0xBC82, 0x0110, 11, 1}}) {
    std::vector<Byte> Bad = File;
    Byte* Entry = DirectoryEntry(Bad, Case.From);
    ASSERT_NE(Entry, nullptr);
    const Byte Fields[] = {
        Byte(Case.To), Byte(Case.To >> 8), Byte(Case.Type), 0, 1, 0, 0, 0, Byte(Case.Value), 0, 0, 0};
    std::memcpy(Entry, Fields, sizeof(Fields));
    TIEBitmap Read;
    TIOParamsVals Got;
    EXPECT_FALSE(ReadHdp(Bad, Read, Got)) << Case.To;
  }
}

// Containers the codec's own parser stops the process on: the load fails and this process
// goes on. The first two our directory check refuses; the text the codec alone looks at.
TEST_F(HdpFilter, ContainersTheCodecStopsOnFailToLoadAndTheProgramGoesOn) {
  for (const char* Name : {"hdp/transformation-of-unknown-type.wdp", "hdp/transformation-short-padded.wdp",
                           "hdp/text-without-end.wdp"}) {
    const std::vector<Byte> Bytes = ReadFileBytes(TestDataPath(Name));
    ASSERT_FALSE(Bytes.empty()) << Name;
    TIEBitmap Read;
    TIOParamsVals Got;
    EXPECT_FALSE(ReadHdp(Bytes, Read, Got)) << Name;
    TMemoryStream Stream;
    LoadBytes(Stream, Bytes);
    EXPECT_FALSE(TIEWICReader().OpenStream(&Stream, ioHDP)) << Name;
  }
}

TEST_F(HdpFilter, WriterCopiesTheParametersTagsIntoTheFile) {
  TIEBitmap Source;
  FillHdpPattern(Source, ie8g);
  TIOParamsVals Params;
  MakeLossless(Params);
  Params.ExifMake = "Tilvarok test";
  Params.ExifPresent = true;
  const std::vector<Byte> File = WriteHdp(Source, Params);
  TMemoryStream Stream;
  LoadBytes(Stream, File);
  TIETIFFHandler Tags(&Stream);
  EXPECT_EQ(Tags.GetVersion(), 0x01BC);
  const Integer Make = Tags.FindTag(0, 271);
  ASSERT_GE(Make, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Tags.GetValuePtr(Tags.GetPage(0)[Make], 0))),
            "Tilvarok test");
  // The file stays a picture the codec reads.
  TIEBitmap Read;
  TIOParamsVals Got;
  Got.NativePixelFormat = true;
  ASSERT_TRUE(ReadHdp(File, Read, Got));
  EXPECT_EQ(HdpPixelBytes(Read), HdpPixelBytes(Source));
}

// ---- The JPEG XR command-line tools (libjxr-tools) as outside checks ----------------------------

std::vector<Byte> ToolPixels(const std::string& Image, const char* Map, const std::string& Options = {}) {
  const std::string Out =
      ShellOutput("convert '" + Image + "' " + Options + " -depth 8 " + Map + ":- 2>/dev/null");
  return {Out.begin(), Out.end()};
}

// What the decoder tool makes of our file, as 8-bit RGB bytes through ImageMagick.
std::vector<Byte> DecodedByTool(const std::vector<Byte>& File) {
  TTempFile Ours("ours.wdp");
  Ours.Write(File);
  const std::string Tiff = Ours.Path() + ".tif";
  if (std::system(("JxrDecApp -i '" + Ours.Path() + "' -o '" + Tiff + "' >/dev/null 2>&1").c_str()) != 0)
    return {};
  return ToolPixels(Tiff, "rgb", "-colorspace sRGB");
}

std::vector<Byte> HdpRgbBytes(TIEBitmap& Bitmap) {
  std::vector<Byte> Out;
  for (Integer Y = 0; Y < Bitmap.GetHeight(); ++Y)
    for (Integer X = 0; X < Bitmap.GetWidth(); ++X) {
      const TIERGBTriple P = Bitmap.GetPixel24(X, Y);
      Out.insert(Out.end(), {P.rgbtRed, P.rgbtGreen, P.rgbtBlue});
    }
  return Out;
}

TEST_F(HdpFilter, DecoderToolReadsOurLosslessFiles) {
  REQUIRE_TOOLS("JxrDecApp", "convert");
  TIOParamsVals Params;
  MakeLossless(Params);
  TIEBitmap Colour;
  FillHdpPattern(Colour, ie24RGB);
  EXPECT_EQ(DecodedByTool(WriteHdp(Colour, Params)), HdpRgbBytes(Colour));
  // Stored CMYK white is no ink in the file: white to the tool as well.
  TIEBitmap White(5, 3, ieCMYK);
  for (Integer Row = 0; Row < 3; ++Row) std::memset(White.GetScanline(Row), 255, 20);
  EXPECT_EQ(DecodedByTool(WriteHdp(White, Params)), std::vector<Byte>(5 * 3 * 3, 255));
}

// The encoder tool's BGRA files, the alpha as a plane of its own (whose byte count the tool writes
// as the plane's end) and as a fourth channel: each is read as 24-bit colour with its alpha kept
// beside it, every sample as the decoder tool decodes it (its TIFF read as its tags say). A frame
// the codec has no conversion from is refused with its reason.
TEST_F(HdpFilter, AlphaIsKeptBesideTheColourAsTheDecoderToolReadsIt) {
  REQUIRE_TOOLS("JxrDecApp");
  for (const char* Name : {"hdp/alpha-planar.jxr", "hdp/alpha-interleaved.jxr"}) {
    SCOPED_TRACE(Name);
    const std::vector<Byte> Bytes = ReadFileBytes(TestDataPath(Name));
    TIEBitmap Read;
    TIOParamsVals Got;
    ASSERT_TRUE(ReadHdp(Bytes, Read, Got));
    EXPECT_EQ(Read.GetPixelFormat(), ie24RGB);
    ASSERT_TRUE(Read.HasAlphaChannel());
    TTempFile Copy("alpha.jxr");
    Copy.Write(Bytes);
    TToolTiff Tool;
    ASSERT_TRUE(DecodeWithTool(Copy.Path(), "", Tool));
    ExpectReadAsTool(Read, Tool, 0);
    // The ramp starts blue and clear at the top, and its alpha rises to the right.
    EXPECT_EQ(Read.GetPixel24(0, 0), (TIERGBTriple{255, 0, 0}));
    EXPECT_EQ(static_cast<const Byte*>(Read.GetAlphaChannel()->GetScanline(0))[15], 255);
    EXPECT_FALSE(Got.ReadRefusal);
  }
  TIEBitmap Read;
  TIOParamsVals Got;
  EXPECT_FALSE(ReadHdp(ReadFileBytes(TestDataPath("hdp/alpha-premultiplied.jxr")), Read, Got));
  ASSERT_TRUE(Got.ReadRefusal);
  EXPECT_EQ(Got.ReadRefusal->Kind, TRefusalKind::HdpPixelFormat);
  EXPECT_EQ(Got.ReadRefusal->Values, (std::vector<std::string>{"32", "4"}));
}

// The encoder tool's file made from the picture at Tiff, losslessly.
void EncodeWithTool(const std::string& Tiff, std::vector<Byte>& Bytes) {
  const std::string Jxr = Tiff + ".wdp";
  ASSERT_EQ(std::system(("JxrEncApp -i '" + Tiff + "' -o '" + Jxr + "' -q 1 >/dev/null 2>&1").c_str()), 0);
  Bytes = ReadFileBytes(Jxr);
}

TEST_F(HdpFilter, WeReadWhatTheEncoderToolWrites) {
  REQUIRE_TOOLS("JxrEncApp", "convert");
  TTempFile Tiff("colour.tif");
  ASSERT_EQ(std::system(("convert -size 19x7 gradient:red-blue -depth 8 -type TrueColor -compress none '" +
                         Tiff.Path() + "' 2>/dev/null")
                            .c_str()),
            0);
  std::vector<Byte> Bytes;
  ASSERT_NO_FATAL_FAILURE(EncodeWithTool(Tiff.Path(), Bytes));
  TIEBitmap Read;
  TIOParamsVals Got;
  ASSERT_TRUE(ReadHdp(Bytes, Read, Got));
  ASSERT_EQ(Read.GetWidth(), 19);
  EXPECT_EQ(HdpRgbBytes(Read), ToolPixels(Tiff.Path(), "rgb"));
}

// The container's transformation (tag 0xBC02) is left to the viewer: each of the eight, the
// quarter turns too, reads as stored, as the decoder tool reads it.
TEST_F(HdpFilter, EveryTransformationReadsAsTheDecoderToolReadsIt) {
  REQUIRE_TOOLS("JxrEncApp", "JxrDecApp", "convert");
  // Not the same mirrored or turned: red grows to the right, green downwards.
  TTempFile Tiff("turned.tif");
  ASSERT_EQ(std::system(("convert -size 37x21 xc:black -channel R -fx 'i/w' -channel G -fx 'j/h' -channel B "
                         "-fx '(i*7+j*13)%17/16' +channel -depth 8 -type TrueColor -compress none '" +
                         Tiff.Path() + "' 2>/dev/null")
                            .c_str()),
            0);
  std::vector<Byte> Stored;
  ASSERT_NO_FATAL_FAILURE(EncodeWithTool(Tiff.Path(), Stored));
  for (Byte Transformation = 0; Transformation < 8; ++Transformation) {
    SCOPED_TRACE(static_cast<int>(Transformation));
    std::vector<Byte> File = Stored;
    Byte* Entry = DirectoryEntry(File, 0xBC02);
    ASSERT_NE(Entry, nullptr);
    Entry[8] = Transformation;
    const std::vector<Byte> Expected = DecodedByTool(File);
    ASSERT_EQ(Expected.size(), 37u * 21 * 3);
    TIEBitmap Read;
    TIOParamsVals Got;
    ASSERT_TRUE(ReadHdp(File, Read, Got));
    EXPECT_EQ(Got.FileWidth, 37);
    EXPECT_EQ(Got.FileHeight, 21);
    ASSERT_EQ(Read.GetWidth(), 37);
    ASSERT_EQ(Read.GetHeight(), 21);
    EXPECT_EQ(HdpRgbBytes(Read), Expected);
  }
}

// The percents a listener hears of a load or save.
struct TPercentsHeard {
  std::vector<Integer> Heard;
  bool* Stop = nullptr;  // set at report StopAt, when given
  size_t StopAt = 0;
  void Progress(TObject*, Integer Percent) {
    Heard.push_back(Percent);
    if (Stop && Heard.size() == StopAt) *Stop = true;
  }
  // Rising from the start to 100 at the end, through at least Steps steps between.
  void ExpectRisingThroughout(size_t Steps) const {
    ASSERT_FALSE(Heard.empty());
    EXPECT_TRUE(std::is_sorted(Heard.begin(), Heard.end()));
    EXPECT_EQ(Heard.back(), 100);
    std::vector<Integer> Between;
    std::copy_if(Heard.begin(), Heard.end(), std::back_inserter(Between),
                 [](Integer P) { return P > 0 && P < 100; });
    Between.erase(std::unique(Between.begin(), Between.end()), Between.end());
    EXPECT_GE(Between.size(), Steps);
  }
};

// A picture of several bands of rows, the last one short, in overlapped lossy coding (whose filter
// crosses the bands' edges): the save and the load each tell their way, the save through the bands
// the coding child reaches, the load through them and the rows it copies, and the load decoded band
// by band is what the decoder tool makes of the file at once. The platform's clock stands still:
// what is heard is the bands and rows alone, the same on any machine.
TEST_F(HdpFilter, LoadsAndSavesOfManyBandsTellTheirWayAndDecodeAsTheToolDoes) {
  REQUIRE_TOOLS("JxrEncApp", "JxrDecApp", "convert");
  TFakeClock StillClock;
  SetClockSource(&StillClock);
  TIEBitmap Source;
  FillHdpPattern(Source, ie24RGB, 300, 700);
  TIOParamsVals Params;
  Params.HdpImageQuality = 0.7;
  TPercentsHeard Saving;
  std::vector<Byte> File;
  {
    TMemoryStream Stream;
    TTestProgress Progress;
    Progress.Progress.OnProgress = TIEProgressEvent(&Saving, &TPercentsHeard::Progress);
    HdpWriteStream(&Stream, &Source, Params, Progress.Progress);
    ASSERT_FALSE(Progress.Aborting);
    File = StreamBytes(Stream);
  }
  Saving.ExpectRisingThroughout(5);

  TPercentsHeard Loading;
  TIEBitmap Read;
  {
    TMemoryStream Stream;
    LoadBytes(Stream, File);
    TTestProgress Progress;
    Progress.Progress.OnProgress = TIEProgressEvent(&Loading, &TPercentsHeard::Progress);
    TIOParamsVals Got;
    HdpReadStream(&Stream, &Read, Got, Progress.Progress, false);
    ASSERT_FALSE(Progress.Aborting);
  }
  Loading.ExpectRisingThroughout(5);
  ASSERT_EQ(Read.GetHeight(), 700);
  EXPECT_EQ(HdpRgbBytes(Read), DecodedByTool(File));
}

// A save stopped at any of its reports, while the rows are copied or while the codec encodes,
// fails and writes nothing; the codec's state goes with it (a stopped encoding that kept it is
// what the sanitizer build's leak check sees). The platform's clock stands still, so every run
// hears the same reports and each is a place a stop lands.
TEST_F(HdpFilter, ASaveStoppedAtAnyReportFailsAndKeepsNothing) {
  TFakeClock StillClock;
  SetClockSource(&StillClock);
  TIEBitmap Source;
  FillHdpPattern(Source, ie24RGB, 300, 700);
  for (const bool Lossless : {false, true}) {
    SCOPED_TRACE(Lossless ? "lossless" : "lossy");
    TIOParamsVals Params;
    Params.HdpLossless = Lossless;
    const auto Save = [&](TPercentsHeard& Heard, bool& Aborting) {
      TMemoryStream Stream;
      TTestProgress Progress;
      Heard.Stop = &Progress.Aborting;
      Progress.Progress.OnProgress = TIEProgressEvent(&Heard, &TPercentsHeard::Progress);
      HdpWriteStream(&Stream, &Source, Params, Progress.Progress);
      Aborting = Progress.Aborting;
      return StreamBytes(Stream).size();
    };
    TPercentsHeard Whole;
    bool Aborting = false;
    ASSERT_GT(Save(Whole, Aborting), 0u);
    ASSERT_FALSE(Aborting);
    ASSERT_GE(Whole.Heard.size(), 3u);
    for (size_t At = 1; At < Whole.Heard.size(); ++At) {
      TPercentsHeard Stopped;
      Stopped.StopAt = At;
      const size_t Written = Save(Stopped, Aborting);
      ASSERT_GE(Stopped.Heard.size(), At);
      EXPECT_EQ(Written, 0u) << "stopped at report " << At;
      EXPECT_TRUE(Aborting) << At;
    }
  }
}

}  // namespace

// Each of the reader's findings and each failure code of the codec's becomes a refusal kind of its
// own, worded in the program's languages: no bare number and no English phrase rides in its values.
// Codes the codec does not document, and a failure without one, are its general failure.
TEST(HdpReasons, EachFindingAndEachCodecCodeIsAKindOfItsOwn) {
  const struct {
    long Error;
    TRefusalKind Kind;
  } Cases[] = {
      {IEWicCodedPastData, TRefusalKind::HdpPastEnd},
      {IEWicNoSuchFrame, TRefusalKind::HdpNoSuchFrame},
      {IEWicDamagedDirectory, TRefusalKind::HdpDirectory},
      {IEWicNoSignature, TRefusalKind::HdpNotHdPhoto},
      {-1, TRefusalKind::HdpCodecFailed},  // failed
      {-2, TRefusalKind::HdpUnsupported},  // not yet implemented
      {-3, TRefusalKind::HdpUnsupported},  // abstract method
      {-101, TRefusalKind::DecoderOutOfMemory},
      {-102, TRefusalKind::HdpDataEnds},      // file I/O
      {-103, TRefusalKind::HdpDamaged},       // buffer overflow
      {-104, TRefusalKind::HdpValues},        // invalid parameter
      {-105, TRefusalKind::HdpValues},        // invalid argument
      {-106, TRefusalKind::HdpUnsupported},   // unsupported format
      {-107, TRefusalKind::HdpCodecVersion},  // incorrect codec version
      {-108, TRefusalKind::HdpDamaged},       // index not found
      {-109, TRefusalKind::HdpCodecFailed},   // out of sequence
      {-110, TRefusalKind::HdpCodecFailed},   // not initialised
      {-114, TRefusalKind::HdpCodecVersion},  // incorrect codec sub-version
      {-999, TRefusalKind::HdpCodecFailed},
      {0, TRefusalKind::HdpCodecFailed},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Error);
    const TRefusal Why = IEWicErrorRefusal(C.Error);
    EXPECT_EQ(Why.Kind, C.Kind) << RefusalKey(Why.Kind);
    // The format's name alone, where the kind is shared with the other confined decoders.
    EXPECT_EQ(Why.Values, C.Kind == TRefusalKind::DecoderOutOfMemory ? std::vector<std::string>{"HD Photo"}
                                                                     : std::vector<std::string>{});
  }
}
