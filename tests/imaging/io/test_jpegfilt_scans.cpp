// The JPEG filter's decodes under the scan bound: progressive files that pass over their picture
// thousands of times (a few bytes a scan) are refused, named, before they take minutes; files as
// encoders write them decode as the codec's own decoder decodes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/classes/JpegScanBound.h"
#include "tests/imaging/io/JpegTestSupport.h"
#include "tests/pictures/RefusalExpect.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/FuzzSeeds.h"
#include "tests/support/ManyScanJpeg.h"
#include "tests/support/MissingParts.h"
#include "tests/support/ProgressiveJpegFixtures.h"

using namespace jpegtest;

namespace {

constexpr size_t FileBytes = 100000;
// The child's time-out only catches a load that never ends: the largest picture's decode up to the
// bound takes seconds, many times that under the sanitizers on a busy machine.
constexpr unsigned FarBackstopSeconds = 900;

bool RefusedByTheBound(const TDecoded& Result, const TIOParamsVals& Params) {
  return Result.Aborting && Result.Rows == 0 && Result.Bitmap->IsEmpty() &&
         Params.JpegWarningCode == JpegScanBoundCode;
}

// Decoded in a child: refused naming the bound, within 16 MB. The refusal takes milliseconds; the
// child's 10 s of processor time are a far bound only a hang reaches.
void ExpectRefusedByTheBoundInAChild(const std::string& Jpeg) {
  const TChildPeak Child = RunInChildWithinProcessorTime(10, [&] {
    TIOParamsVals Params;
    return RefusedByTheBound(Decode(Jpeg, Params), Params) ? 1 : 0;
  });
  ASSERT_TRUE(Child.Finished) << "more than 10 s of processor time";
  EXPECT_EQ(Child.Result, 1) << "not refused by the scan bound";
  EXPECT_LT(Child.PeakGrowthKB, 16 << 10);
}

// The files of 100 KB took 17 s (2000 x 2000, 6000 scans), 37 s (4000 x 4000) and 59 s and
// 534 MB (10000 x 10000). Each is refused, holding no more than the codec's coefficients of its
// picture (200 MB for the largest).
TEST(JpegFilterScans, ThousandsOfRefinementScansAreRefusedNamingTheBound) {
  for (const int Side : {2000, 4000, 10000}) {
    SCOPED_TRACE(Side);
    // The DC scan carries no data: the bound refuses before it is weighed.
    const std::string Jpeg =
        manyscan::Stream(Side, Side, manyscan::ScansWithin(Side, Side, FileBytes, false, 0), false, 0);
    ASSERT_LE(Jpeg.size(), FileBytes);
    const TChildPeak Peak = RunInChildMeasuringPeak(
        [&] {
          TIOParamsVals Params;
          return RefusedByTheBound(Decode(Jpeg, Params), Params) ? 1 : 0;
        },
        FarBackstopSeconds);
    ASSERT_TRUE(Peak.Finished);
    EXPECT_EQ(Peak.Result, 1) << "not refused by the scan bound";
    EXPECT_LT(Peak.PeakGrowthKB, int64_t{2} * Side * Side / 1024 + 64 * 1024);
  }
  EXPECT_STREQ(JpegMessageText(JpegScanBoundCode),
               "JPEG data asks for more decoding than its picture allows");
}

// Files of some 45 KB over a frame of 10000 x 10000 that pass 64 times over its blocks in CMYK
// (256 scans) or RGB, or 65 times in CMYK: each took 22 to 46 s and up to 1.1 GB to load, or to be
// refused after 64 passes. Each is refused before its scans are decoded or its coefficients
// held, in a fraction of a second.
TEST(JpegFilterScans, LargeFramesOfManyPassesAreRefusedBeforeTheirScans) {
  struct TCase {
    int Components, Passes;
  };
  for (const TCase C : {TCase{4, 64}, TCase{3, 64}, TCase{4, 65}}) {
    SCOPED_TRACE(testing::Message() << C.Components << " components, " << C.Passes << " passes");
    const std::string Jpeg = manyscan::FullFrameStream(10000, 10000, C.Components, C.Passes, 0);
    ASSERT_LT(Jpeg.size(), 50000u);
    ExpectRefusedByTheBoundInAChild(Jpeg);
  }
}

// A 12 KB CMYK file of 10000 x 10000 whose 20 scans are all AC scans, each a few end-of-band runs,
// and no DC scan, which the standard asks for first: it loaded a flat picture in 10 to 16 s at
// 1.1 GB. It is refused as damaged before its coefficients are held.
TEST(JpegFilterScans, AcScansBeforeTheirComponentsFirstScanAreRefusedAsDamaged) {
  const std::string Cmyk = manyscan::Padded(manyscan::AcOnlyStream(10000, 10000, 4, 5), 12300);
  ASSERT_LE(Cmyk.size(), 12300u);
  const TChildPeak Child = RunInChildWithinProcessorTime(10, [&] {
    TIOParamsVals Params;
    const TDecoded Result = Decode(Cmyk, Params);
    return Result.Aborting && Result.Bitmap->IsEmpty() && Params.ReadRefusal &&
                   Params.ReadRefusal->Kind == TRefusalKind::JpegDamaged
               ? 1
               : 0;
  });
  // A far bound that only a decode of the scans crosses.
  ASSERT_TRUE(Child.Finished) << "more than 10 s of processor time";
  EXPECT_EQ(Child.Result, 1) << "not refused as damaged";
  EXPECT_LT(Child.PeakGrowthKB, 100 << 10);
}

// A frame of ten components keeps more than a picture of four samples can need: refused before its
// scans, naming memory, where it held 320 MB of them and gave nothing.
TEST(JpegFilterScans, CoefficientsAreBoundedByThePictureTheHeaderDeclares) {
  const std::string Components = manyscan::Padded(manyscan::FullFrameStream(4000, 4000, 10, 1, 0), 4096);
  ASSERT_LE(Components.size(), 4096u);
  const TChildPeak Refused = RunInChildWithinProcessorTime(10, [&] {
    TIOParamsVals Params;
    const TDecoded Result = Decode(Components, Params);
    return Result.Aborting && Result.Bitmap->IsEmpty() && Params.JpegWarningCode == JpegMemoryBoundCode ? 1
                                                                                                        : 0;
  });
  ASSERT_TRUE(Refused.Finished) << "more than 10 s of processor time";
  EXPECT_EQ(Refused.Result, 1) << "not refused for the memory of its coefficients";
  EXPECT_LT(Refused.PeakGrowthKB, 16 << 10);
}

// A 12 KB CMYK file of 10000 x 10000 in 21 Huffman-coded scans, whose DC scans hold 64 bytes each
// where they need a bit for each of 1.6 million blocks, loaded in 7 s, holding 1.1 GB, from the
// codec's stand-in for the data it lacked: it is refused as a file that ends early, before its
// coefficients are held.
TEST(JpegFilterScans, ScansTheirDataCannotHoldAreAFileThatEndsEarly) {
  const std::string Jpeg = manyscan::Padded(manyscan::ProgressionStream(10000, 10000, 4, 64), 12300);
  ASSERT_LE(Jpeg.size(), 12300u);
  const TChildPeak Child = RunInChildWithinProcessorTime(10, [&] {
    TIOParamsVals Params;
    const TDecoded Result = Decode(Jpeg, Params);
    return Result.Aborting && Result.Bitmap->IsEmpty() && Params.ReadRefusal &&
                   Params.ReadRefusal->Kind == TRefusalKind::JpegEndsEarly
               ? 1
               : 0;
  });
  ASSERT_TRUE(Child.Finished) << "more than 10 s of processor time";
  EXPECT_EQ(Child.Result, 1) << "not refused as ending early";
  EXPECT_LT(Child.PeakGrowthKB, 100 << 10);
}

// Jpeg cut Bytes after the start of its first scan's data.
std::string CutInFirstScan(const std::string& Jpeg, size_t Bytes) {
  return Jpeg.substr(0, Scans(Jpeg).front().Start + Bytes);
}

// At the bound: a grey progression whose DC scan holds a bit for each of its 64 blocks loads whole,
// and cut right after that scan loads as far as it arrived (mid grey), partial; cut a byte earlier,
// its data cannot hold its first scan: it ends before its picture.
TEST(JpegFilterScans, AFileCutAfterItsFirstScansLoadsPartialAndOneCutInsideThemIsRefused) {
  const std::string Whole = manyscan::ProgressionStream(64, 64, 1, 8);
  struct TCase {
    const char* What;
    std::string Jpeg;
    bool Loads, Partial;
  };
  const TCase Cases[] = {
      {"whole", Whole, true, false},
      {"cut after its DC scan", CutInFirstScan(Whole, 8), true, true},
      {"cut a byte inside its DC scan", CutInFirstScan(Whole, 7), false, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TIOParamsVals Params;
    const TDecoded Result = Decode(C.Jpeg, Params);
    if (!C.Loads) {
      EXPECT_TRUE(Result.Aborting);
      EXPECT_TRUE(Result.Bitmap->IsEmpty());
      ASSERT_TRUE(Params.ReadRefusal);
      EXPECT_EQ(Params.ReadRefusal->Kind, TRefusalKind::JpegEndsEarly);
      continue;
    }
    ASSERT_FALSE(Result.Aborting) << JpegMessageText(Params.JpegWarningCode);
    EXPECT_EQ(Result.Partial, C.Partial);
    EXPECT_EQ(Result.Rows, 64);
    for (const auto& [X, Y] : {std::pair{0, 0}, std::pair{63, 63}, std::pair{40, 30}})
      EXPECT_EQ(Result.Bitmap->GetPixel24(X, Y).rgbtGreen, 128);
  }
}

// ImageMagick's progressive A4 page (a white page with four black bars, grey, 6 scans, some 59 KB)
// cut to its first half, inside its DC refinement: djpeg shows its first scans ("Premature end of
// JPEG file"); so does the load, partial, pixel for pixel, where it was refused as a file that ends
// before its picture.
TEST(JpegFilterScans, AProgressivePageCutToHalfShowsItsFirstScansAsDjpegDoes) {
  REQUIRE_TOOLS("convert", "djpeg");
  const std::string Jpeg = Shell(
      "convert -size 2480x3508 xc:white -fill black -draw 'rectangle 250,700 1397,724 rectangle 250,1400 "
      "1594,1424 rectangle 250,2100 1791,2124 rectangle 250,2800 1988,2824' -interlace JPEG -quality 75 "
      "jpg:- 2>/dev/null");
  ASSERT_EQ(Scans(Jpeg).size(), 6u) << "not ImageMagick's progression";
  const std::string Cut = Jpeg.substr(0, Jpeg.size() / 2);
  const TTempFile File(Cut);
  int Channels = 0;
  const std::string Theirs = progressivejpeg::DjpegSamples(File.Name(), Channels);
  ASSERT_EQ(Theirs.size(), size_t{2480} * 3508 * Channels) << "djpeg gave no picture";
  TIOParamsVals Params;
  const TDecoded Ours = Decode(Cut, Params);
  ASSERT_FALSE(Ours.Aborting) << JpegMessageText(Params.JpegWarningCode);
  EXPECT_TRUE(Ours.Partial);
  ASSERT_EQ(Ours.Bitmap->GetWidth(), 2480);
  ASSERT_EQ(Ours.Bitmap->GetHeight(), 3508);
  Int64 Different = 0;
  for (Integer Y = 0; Y < 3508; ++Y) {
    const auto* Row = static_cast<const Byte*>(Ours.Bitmap->GetScanline(Y));
    const auto* Their = reinterpret_cast<const Byte*>(Theirs.data()) + size_t{2480} * Channels * Y;
    for (Integer X = 0; X < 2480; ++X)
      for (Integer Channel = 0; Channel < 3; ++Channel)
        Different += Row[3 * X + Channel] != Their[Channels * X + (Channels == 1 ? 0 : 2 - Channel)];
  }
  EXPECT_EQ(Different, 0);
}

// 12 KB CMYK files of 10000 x 10000 whose 21 arithmetic-coded scans decide every coefficient of
// every block (40 s and 1.1 GB, complete, when each pass counted as one), or the DC difference of
// every block (over differences of +-1024, 17 s, complete, when a DC scan counted as one pass):
// each is refused before its scans are decoded, naming the bound.
TEST(JpegFilterScans, ArithmeticScansAreChargedTheirDecisions) {
  for (const std::string& Scans :
       {manyscan::ArithmeticStream(10000, 10000, 4, 20), manyscan::ArithmeticDcStream(10000, 10000, 4, 21)}) {
    const std::string Jpeg = manyscan::Padded(Scans, 12300);
    ASSERT_LE(Jpeg.size(), 12300u);
    ExpectRefusedByTheBoundInAChild(Jpeg);
  }
}

// cjpeg's arithmetic-coded progression of a 6000 x 4000 picture of gradients and grain (4:2:0, 101
// million block passes by the decisions it can take, of the 134 million any file may ask for)
// decodes as djpeg decodes it.
TEST(JpegFilterScans, ALargeArithmeticProgressionOfCjpegDecodesAsDjpegDoes) {
  constexpr Integer Width = 6000, Height = 4000;
  std::string Ppm;
  WriteGrainPpm(Width, Height, [&Ppm](const std::string& Piece) { Ppm += Piece; });
  const TTempFile Source(Ppm);
  const std::string Jpeg = Shell("cjpeg -arithmetic -progressive " + Source.Name() + " 2>/dev/null");
  ASSERT_FALSE(Jpeg.empty()) << "cjpeg made nothing";
  TIOParamsVals Params;
  const TDecoded Ours = Decode(Jpeg, Params);
  ASSERT_FALSE(Ours.Aborting) << JpegMessageText(Params.JpegWarningCode);
  EXPECT_FALSE(Ours.Partial);
  const std::string Theirs = DjpegPixels(Jpeg);
  ASSERT_EQ(Theirs.size(), size_t{Width} * Height * 3);
  Int64 Different = 0;
  for (Integer Y = 0; Y < Height; ++Y) {
    const auto* Row = static_cast<const Byte*>(Ours.Bitmap->GetScanline(Y));
    const auto* Their = reinterpret_cast<const Byte*>(Theirs.data()) + size_t{Width} * 3 * Y;
    for (Integer X = 0; X < Width; ++X)
      Different += Row[3 * X] != Their[3 * X + 2] || Row[3 * X + 1] != Their[3 * X + 1] ||
                   Row[3 * X + 2] != Their[3 * X];
  }
  EXPECT_EQ(Different, 0);
}

// The bound's two edges: a grey picture takes as many scans as passes are allowed over its
// blocks and no more; scans over a small component of a colour frame (an eighteenth of its
// blocks) are cut by the scan count instead.
TEST(JpegFilterScans, TheBoundAllowsItsPassesAndScansAndNoMore) {
  struct TCase {
    bool Colour;
    int Scans;
    bool Loads;
  };
  const TCase Cases[] = {
      {false, JpegMaxPassesPerBlock, true},
      {false, JpegMaxPassesPerBlock + 1, false},
      {true, JpegMaxScans, true},
      {true, JpegMaxScans + 1, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << (C.Colour ? "colour, " : "grey, ") << C.Scans << " scans");
    const std::string Jpeg = manyscan::Stream(96, 64, C.Scans, C.Colour);
    TIOParamsVals Params;
    const TDecoded Result = Decode(Jpeg, Params);
    if (!C.Loads) {
      EXPECT_TRUE(RefusedByTheBound(Result, Params));
      continue;
    }
    ASSERT_FALSE(Result.Aborting);
    EXPECT_FALSE(Result.Partial);
    EXPECT_EQ(Result.Rows, 64);
    EXPECT_NE(Params.JpegWarningCode, JpegScanBoundCode);
    EXPECT_EQ(DjpegPixels(Jpeg).size(), size_t{96} * 64 * (C.Colour ? 3 : 1));
    for (const auto& [X, Y] : {std::pair{0, 0}, std::pair{95, 63}, std::pair{40, 30}}) {
      const TIERGBTriple P = Result.Bitmap->GetPixel24(X, Y);
      EXPECT_EQ(P.rgbtRed, 128);
      EXPECT_EQ(P.rgbtGreen, 128);
      EXPECT_EQ(P.rgbtBlue, 128);
    }
  }
}

// The harnesses' seeds (DISABLED_WriteFuzzSeeds), one past each edge of the bound.
TEST(JpegFilterScans, TheSeedsOfTheHarnessesAreRefused) {
  for (const char* Name : {"many-scans-grey.jpg", "many-scans-colour.jpg"}) {
    SCOPED_TRACE(Name);
    std::ifstream In(std::string(TILVAROK_TEST_DATA) + "/fuzz/jpeg/" + Name, std::ios::binary);
    const std::string Jpeg{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    ASSERT_EQ(Scans(Jpeg).size(), 300u);
    TIOParamsVals Params;
    EXPECT_TRUE(RefusedByTheBound(Decode(Jpeg, Params), Params));
  }
}

// The step-by-step decompression (the camera-raw decoder's) runs under the same bound and raises
// its reason.
TEST(JpegFilterScans, TheStepByStepDecompressionRaisesTheBound) {
  TStringStream Data(manyscan::Stream(64, 64, JpegMaxPassesPerBlock + 1));
  TIEJpegDecompress* Info = IEJpegNewDecompress();
  IEJpegNewErrorManager(Info);
  IEJpegCreateDecompress(Info);
  IEJpegStreamSource(Info, &Data);
  EXPECT_EQ(IEJpegReadHeader(Info, true), 1);
  try {
    IEJpegStartDecompress(Info);
    ADD_FAILURE() << "no exception";
  } catch (const EIEJpegException& E) {
    ExpectRefusal(E, TRefusalKind::JpegScans);
  }
  IEJpegDestroyDecompress(Info);
  IEJpegFreeErrorManager(Info);
  IEJpegFreeDecompress(Info);
}

// Progressive files as the Debian tools write them decode to djpeg's pixels: cjpeg's and
// jpegtran's progression, ImageMagick's plane interlace, and a script of 60 scans (every
// coefficient band of each component alone, then refined).
std::string SixtyScanScript() {
  const auto Line = [](int Component, int Start, int End, int High, int Low) {
    return std::to_string(Component) + ": " + std::to_string(Start) + " " + std::to_string(End) + " " +
           std::to_string(High) + " " + std::to_string(Low) + ";\n";
  };
  std::string Script = "0,1,2: 0 0 0 1;\n";
  for (int Component = 0; Component < 3; ++Component)
    for (int Band = 1; Band <= 61; Band += 4) Script += Line(Component, Band, std::min(Band + 3, 63), 0, 1);
  Script += "0,1,2: 0 0 1 0;\n";
  for (int Band = 1; Band <= 51; Band += 10) Script += Line(0, Band, Band == 51 ? 63 : Band + 9, 1, 0);
  for (int Component = 1; Component < 3; ++Component)
    Script += Line(Component, 1, 31, 1, 0) + Line(Component, 32, 63, 1, 0);
  return Script;
}

TEST(JpegFilterScans, ProgressiveFilesOfTheDebianToolsDecodeAsDjpegDoes) {
  REQUIRE_TOOLS("cjpeg", "jpegtran", "convert", "djpeg");
  auto Source = Gradient(157, 93);
  const std::string Baseline = Encode(*Source);
  TTempFile Plain(Baseline);
  TTempFile Script(SixtyScanScript());
  const std::string Ppm = Shell("djpeg -pnm " + Plain.Name());
  TTempFile Pnm(Ppm);
  struct TCase {
    const char* Name;
    std::string Command;
    size_t Scans;
  };
  const TCase Cases[] = {
      {"cjpeg -progressive", "cjpeg -progressive " + Pnm.Name(), 10},
      {"jpegtran -progressive", "jpegtran -progressive " + Plain.Name(), 10},
      {"convert -interlace Plane", "convert " + Plain.Name() + " -interlace Plane jpg:-", 10},
      {"cjpeg -scans of 60 scans", "cjpeg -scans " + Script.Name() + " " + Pnm.Name(), 60},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Jpeg = Shell(C.Command + " 2>/dev/null");
    ASSERT_FALSE(Jpeg.empty());
    EXPECT_EQ(Scans(Jpeg).size(), C.Scans);
    TIOParamsVals Params;
    const TDecoded Result = Decode(Jpeg, Params);
    ASSERT_FALSE(Result.Aborting);
    EXPECT_EQ(Params.JpegWarningTotal, 0);
    const std::string Theirs = DjpegPixels(Jpeg);
    ASSERT_EQ(Theirs.size(), size_t{157} * 93 * 3);
    Integer Different = 0;
    for (Integer Y = 0; Y < 93; ++Y)
      for (Integer X = 0; X < 157; ++X) {
        const TIERGBTriple P = Result.Bitmap->GetPixel24(X, Y);
        const size_t At = (static_cast<size_t>(Y) * 157 + X) * 3;
        Different += P.rgbtRed != static_cast<Byte>(Theirs[At]) ||
                     P.rgbtGreen != static_cast<Byte>(Theirs[At + 1]) ||
                     P.rgbtBlue != static_cast<Byte>(Theirs[At + 2]);
      }
    EXPECT_EQ(Different, 0);
  }
}

// The same tools' files checked in (tests/data/jpeg/make-progressive.sh), with ImageMagick's line
// interlace, CMYK, a script in the style of the smallest-file encoders and scripts of 64 scans up
// to 64 passes over the picture: each decodes whole, to djpeg's pixels but for CMYK.
TEST(JpegFilterScans, ProgressiveFixturesOfTheToolsDecodeAsDjpegDoes) {
  REQUIRE_TOOLS("djpeg");
  for (const auto& F : progressivejpeg::Fixtures) {
    SCOPED_TRACE(F.Name);
    const std::string Path = progressivejpeg::Path(F.Name);
    int Channels = 0;
    const std::string Theirs = progressivejpeg::DjpegSamples(Path, Channels);
    ASSERT_FALSE(Theirs.empty()) << "djpeg decoded nothing";
    const std::string Jpeg = progressivejpeg::ReadFile(Path);
    EXPECT_EQ(Scans(Jpeg).size(), static_cast<size_t>(F.Scans));
    TIOParamsVals Params;
    const TDecoded Result = Decode(Jpeg, Params);
    ASSERT_FALSE(Result.Aborting);
    EXPECT_EQ(Params.JpegWarningTotal, 0);
    EXPECT_EQ(Result.Rows, 43);
    ASSERT_EQ(Theirs.size(), size_t{61} * 43 * Channels);
    // The filter turns CMYK into colour its own way (through a profile where one is at hand).
    if (F.Cmyk) continue;
    Integer Different = 0;
    for (Integer Y = 0; Y < 43; ++Y)
      for (Integer X = 0; X < 61; ++X) {
        const TIERGBTriple P = Result.Bitmap->GetPixel24(X, Y);
        const auto Sample = [&](int Channel) {
          return static_cast<Byte>(Theirs[(static_cast<size_t>(Y) * 61 + X) * Channels + Channel % Channels]);
        };
        Different += P.rgbtRed != Sample(0) || P.rgbtGreen != Sample(1) || P.rgbtBlue != Sample(2);
      }
    EXPECT_EQ(Different, 0);
  }
}

// Writes the JPEG harness's seeds: 64 x 64 grey in 300 scans, past the bound on passes over the
// picture; 64 x 64 of three components whose scans cover the second, a sixteenth of the blocks,
// past the bound on scans well within the passes; arithmetic-coded, 64 x 64 CMYK in refinements of
// the whole band past the bound, and in 21 DC scans within it; 10000 x 10000 CMYK in 21 scans whose
// data cannot hold them, and in 20 AC scans without the DC scans the standard asks for first; a
// progression cut after its first scans; 4000 x 4000 of ten components, whose coefficients pass what
// a picture's samples may keep.
TEST(JpegFilterScans, DISABLED_WriteFuzzSeeds) {
  WriteFuzzSeed("jpeg/many-scans-grey.jpg", manyscan::Stream(64, 64, 300));
  WriteFuzzSeed("jpeg/many-scans-colour.jpg", manyscan::Stream(64, 64, 300, true));
  WriteFuzzSeed("jpeg/arithmetic-refinements.jpg", manyscan::ArithmeticStream(64, 64, 4, 6));
  WriteFuzzSeed("jpeg/arithmetic-dc-scans.jpg", manyscan::ArithmeticDcStream(64, 64, 4, 21));
  WriteFuzzSeed("jpeg/dc-scans-short.jpg",
                manyscan::Padded(manyscan::ProgressionStream(10000, 10000, 4, 64), 12300));
  WriteFuzzSeed("jpeg/ac-scans-only.jpg",
                manyscan::Padded(manyscan::AcOnlyStream(10000, 10000, 4, 5), 12300));
  // cjpeg's progression of 4:2:0 colour cut in its third scan, after its DC scan.
  const std::string Cjpeg = JpegDataFile("progressive-cjpeg.jpg");
  WriteFuzzSeed("jpeg/cut-after-first-scans.jpg", Cjpeg.substr(0, Scans(Cjpeg)[2].Start + 16));
  WriteFuzzSeed("jpegfilt/components-coefficients-past-bound.jpg",
                manyscan::Padded(manyscan::FullFrameStream(4000, 4000, 10, 1, 0), 4096));
}

}  // namespace
