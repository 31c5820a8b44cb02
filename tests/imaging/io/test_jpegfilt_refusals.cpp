// The JPEG filter's refusals by name: a read that one of the filter's bounds refuses reports which
// as its last message, and JpegReadRefusal gives the refusal a program words; a read that fails on
// its data is no such refusal.
#include <gtest/gtest.h>

#include <string>

#include "imaging/core/ieresourcelimits.h"
#include "imaging/io/ieiolibrary.h"
#include "imaging/io/jpegfilt.h"
#include "imaging/io/jpegfiltcodec.h"
#include "imaging/io/zezudidio.h"
#include "platform/system/Refusals.h"
#include "platform/system/ScopeExit.h"
#include "platform/system/Strings.h"
#include "tests/imaging/io/JpegTestSupport.h"
#include "tests/support/DamagedJpegs.h"
#include "tests/support/MissingParts.h"

// After the platform headers: libjpeg defines TRUE and FALSE.
#include <jerror.h>

// A namespace of its own: the folder's tests are compiled as one unit.
namespace jpeg_refusals {
namespace {

using namespace jpegtest;

// A grey ramp of 96 x 64 as a binary PGM, cjpeg's input.
std::string GreyPgm() {
  std::string Pgm = "P5 96 64 255\n";
  for (Integer Y = 0; Y < 64; ++Y)
    for (Integer X = 0; X < 96; ++X) Pgm += static_cast<char>((X * 2 + Y) & 0xFF);
  return Pgm;
}

// cjpeg's grey progressive file of the scan script: the DC coefficient (in two scans, a first
// and a refinement, where Refined), then each AC coefficient alone.
std::string CjpegGreyScans(bool Refined) {
  std::string Script = Refined ? "0: 0 0 0 1;\n0: 0 0 1 0;\n" : "0: 0 0 0 0;\n";
  for (Integer K = 1; K < 64; ++K) Script += "0: " + std::to_string(K) + " " + std::to_string(K) + " 0 0;\n";
  const TTempFile Input(GreyPgm()), Scans(Script);
  return Shell("cjpeg -grayscale -progressive -scans " + Scans.Name() + " " + Input.Name() + " 2>/dev/null");
}

// cjpeg's 64 scans are as many passes over the picture as the scan bound allows: the file loads
// whole. Its 65, the DC coefficient refined, were refused with no reason a program could give:
// they are refused naming the bound.
TEST(JpegFilterRefusals, CjpegsGreyScriptsLoadUpToTheScanBoundAndAreRefusedByNamePastIt) {
  REQUIRE_TOOLS("cjpeg");
  const std::string Within = CjpegGreyScans(false), Past = CjpegGreyScans(true);
  ASSERT_FALSE(Within.empty() || Past.empty()) << "cjpeg made nothing";
  ASSERT_EQ(Scans(Within).size(), 64u);
  ASSERT_EQ(Scans(Past).size(), 65u);

  TIOParamsVals Params;
  const TDecoded Loaded = Decode(Within, Params);
  EXPECT_FALSE(Loaded.Aborting);
  EXPECT_EQ(Loaded.Rows, 64);
  EXPECT_FALSE(JpegReadRefusal(Params.JpegWarningCode));

  const TDecoded Refused = Decode(Past, Params);
  EXPECT_TRUE(Refused.Aborting);
  EXPECT_TRUE(Refused.Bitmap->IsEmpty());
  const auto Why = JpegReadRefusal(Params.JpegWarningCode);
  ASSERT_TRUE(Why);
  EXPECT_EQ(RefusalText(*Why), "JPEG error: JPEG data asks for more decoding than its picture allows");
}

// A file cut short, or one whose data is damaged, fails on its data: no bound refused it.
TEST(JpegFilterRefusals, DamagedDataIsNoRefusalByName) {
  const std::string Jpeg = Encode(*Gradient(48, 32));
  std::string Damaged = Jpeg;
  Damaged[Scans(Jpeg).front().Start - 9] = '\x7F';  // the scan header's first component id
  for (const std::string& File : {Jpeg.substr(0, Jpeg.size() / 2), Damaged}) {
    TIOParamsVals Params;
    const TDecoded Result = Decode(File, Params);
    EXPECT_TRUE(Result.Aborting || Result.Partial);
    EXPECT_FALSE(JpegReadRefusal(Params.JpegWarningCode)) << Params.JpegWarningCode;
  }
  // Markers past their allowance are dropped, the picture read: no refusal.
  EXPECT_FALSE(JpegReadRefusal(JpegMarkersCode));
}

// A read the codec ends, or that finds no JPEG data, says why by the kind of the codec's error,
// never in the codec's own English, and names no more than the frame's size.
TEST(JpegFilterRefusals, AReadTheCodecEndsSaysWhyByItsKind) {
  const std::string Jpeg = Encode(*Gradient(48, 32));
  std::vector<damagedjpeg::TDamagedJpeg> Cases = damagedjpeg::DamagedJpegs(Jpeg, 32);
  std::string BadComponent = Jpeg;
  BadComponent[Scans(Jpeg).front().Start - 9] = '\x7F';  // the scan header's first component id
  Cases.push_back({"a scan of a component the frame lacks", BadComponent, TRefusalKind::JpegDamaged, {}});
  for (const damagedjpeg::TDamagedJpeg& C : Cases) {
    SCOPED_TRACE(C.What);
    TIOParamsVals Params;
    Params.ReadRefusal = TRefusal{TRefusalKind::EmptyFile, {}};  // a former read's
    const TDecoded Result = Decode(C.Bytes, Params);
    EXPECT_TRUE(Result.Aborting);
    EXPECT_TRUE(Result.Bitmap->IsEmpty());
    ASSERT_TRUE(Params.ReadRefusal);
    EXPECT_EQ(RefusalKey(Params.ReadRefusal->Kind), std::string(RefusalKey(C.Kind)));
    EXPECT_EQ(Params.ReadRefusal->Values, C.Values);
  }
  // A whole file reads with no reason left from the read before.
  TIOParamsVals Params;
  Params.ReadRefusal = TRefusal{TRefusalKind::EmptyFile, {}};
  EXPECT_FALSE(Decode(Jpeg, Params).Aborting);
  EXPECT_FALSE(Params.ReadRefusal);
}

// Raises the refusal of IO's load of Jpeg from a file and from a stream, and checks what each
// leaves: no picture, the load failed. A load that raises nothing fails the check.
void ExpectLoadsRefused(const std::string& Jpeg, TRefusalKind Kind) {
  const TTempFile File(Jpeg);
  TStringStream Stream(Jpeg);
  for (const bool FromFile : {true, false}) {
    SCOPED_TRACE(FromFile ? "file" : "stream");
    TZezudIdIO IO(nullptr);
    IO.GetIEBitmap()->Allocate(5, 5, ie24RGB);
    try {
      if (FromFile)
        IO.LoadFromFile(Utf8ToUtf16(File.Name()));
      else
        IO.LoadFromStreamJpeg(&Stream);
      ADD_FAILURE() << "no refusal raised";
    } catch (const ERefused& E) {
      EXPECT_EQ(E.Refusal().Kind, Kind);
      EXPECT_EQ(E.GetMessage(), RefusalEnglish(Kind));
    }
    EXPECT_TRUE(IO.GetIEBitmap()->IsEmpty());
    EXPECT_TRUE(IO.GetAborting());
  }
}

class JpegComponentRefusals : public testing::Test {
 protected:
  static void SetUpTestSuite() { IOLibraryInitialize(); }
  static void TearDownTestSuite() { IOLibraryFinalize(); }
};

// The component's JPEG loads raise the filter's refusals, as its TIFF and DICOM loads raise
// theirs, and keep no picture: the program says why the file gave none, where it said nothing.
TEST_F(JpegComponentRefusals, TheLoadsRaiseTheRefusalAndKeepNoPicture) {
  REQUIRE_TOOLS("cjpeg");
  const std::string Past = CjpegGreyScans(true);
  ASSERT_FALSE(Past.empty()) << "cjpeg made nothing";
  ExpectLoadsRefused(Past, TRefusalKind::JpegScans);

  TZezudIdIO IO(nullptr);
  const TTempFile Within(CjpegGreyScans(false));
  IO.LoadFromFile(Utf8ToUtf16(Within.Name()));
  EXPECT_FALSE(IO.GetAborting());
  EXPECT_EQ(IO.GetIEBitmap()->GetHeight(), 64);
  // More markers than a load may hold: those past it are dropped, the picture loaded.
  const std::string Marker = Segment(0xE1, "abcd");
  std::string Markers;
  for (Integer I = 0; I < 500000; ++I) Markers += Marker;
  const TTempFile Crowded(WithSegments(Encode(*Gradient(24, 16)), Markers));
  IO.LoadFromFile(Utf8ToUtf16(Crowded.Name()));
  EXPECT_FALSE(IO.GetAborting());
  EXPECT_EQ(IO.GetIEBitmap()->GetHeight(), 16);
}

// cjpeg's file of a colour ramp of 512 x 512 at full colour resolution, progressive or baseline.
std::string CjpegColour(bool Progressive) {
  std::string Ppm = "P6 512 512 255\n";
  for (Integer Y = 0; Y < 512; ++Y)
    for (Integer X = 0; X < 512; ++X)
      Ppm += {static_cast<char>(X / 2), static_cast<char>(Y / 2), static_cast<char>(X ^ Y)};
  const TTempFile Input(Ppm);
  return Shell(std::string("cjpeg -sample 1x1 ") + (Progressive ? "-progressive " : "") + Input.Name() +
               " 2>/dev/null");
}

// Memory a load may not take is named as memory: a progressive file whose coefficients (1.5 MB)
// pass the memory limit, though its picture (768 KB) is within it, gave no reason; its baseline
// twin, which keeps no coefficients, loads.
TEST_F(JpegComponentRefusals, CoefficientsPastTheMemoryLimitAreRefusedNamingMemory) {
  REQUIRE_TOOLS("cjpeg");
  const std::string Progressive = CjpegColour(true), Baseline = CjpegColour(false);
  ASSERT_FALSE(Progressive.empty() || Baseline.empty()) << "cjpeg made nothing";
  const TIEResourceLimits Kept = IEGetResourceLimits();
  const auto Restore = ScopeExit([&] { IESetResourceLimits(Kept); });
  TIEResourceLimits Limits = Kept;
  Limits.MaxBytes = 1 << 20;
  IESetResourceLimits(Limits);
  ExpectLoadsRefused(Progressive, TRefusalKind::JpegNoMemory);
  EXPECT_EQ(RefusalEnglish(TRefusalKind::JpegNoMemory),
            std::string("JPEG error: image too large for memory"));

  TZezudIdIO IO(nullptr);
  const TTempFile File(Baseline);
  IO.LoadFromFile(Utf8ToUtf16(File.Name()));
  EXPECT_FALSE(IO.GetAborting());
  EXPECT_EQ(IO.GetIEBitmap()->GetWidth(), 512);
}

// The codec's own want of memory is named as memory too.
TEST(JpegFilterRefusals, TheCodecsWantOfMemoryIsARefusalForMemory) {
  for (const Integer Code : {JpegMemoryBoundCode, JpegClassicCode(JERR_OUT_OF_MEMORY)}) {
    const auto Why = JpegReadRefusal(Code);
    ASSERT_TRUE(Why) << Code;
    EXPECT_EQ(Why->Kind, TRefusalKind::JpegNoMemory);
  }
}

}  // namespace
}  // namespace jpeg_refusals
