// TJPEGImage over libjpeg: round trips, scaling, output formats, corrupt data.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ClassesTestUtil.h"
#include "platform/classes/JPEGImage.h"
#include "platform/classes/JpegScanBound.h"
#include "platform/classes/JpegScanPlan.h"
#include "platform/classes/JpegWorkBudget.h"
#include "platform/system/Format.h"
#include "platform/system/Streams.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/DamagedJpegs.h"
#include "tests/support/ManyScanJpeg.h"
#include "tests/support/ProcessTempFolder.h"
#include "tests/support/ProgressiveJpegFixtures.h"

#include <jpeglib.h>  // after the platform headers (it defines TRUE and FALSE)
#include "tests/support/MissingParts.h"

namespace {

// A 24-bit picture of smooth gradients with a few hard edges.
void FillTestPicture(TBitmap& B, Integer W, Integer H, TPixelFormat Format = pf24bit) {
  B.SetPixelFormat(Format);
  B.SetSize(W, H);
  for (Integer Y = 0; Y < H; ++Y)
    for (Integer X = 0; X < W; ++X) {
      const Byte R = static_cast<Byte>(X * 255 / (W - 1));
      const Byte G = static_cast<Byte>(Y * 255 / (H - 1));
      const Byte Bl = (X / 16 + Y / 16) % 2 ? 200 : 40;
      B.GetCanvas()->SetPixels(X, Y, static_cast<TColor>(RGB(R, G, Bl)));
    }
}

double MeanAbsoluteError(TBitmap& A, TBitmap& B) {
  double Sum = 0;
  for (Integer Y = 0; Y < A.GetHeight(); ++Y)
    for (Integer X = 0; X < A.GetWidth(); ++X) {
      const COLORREF P = PixelAt(A, X, Y), Q = PixelAt(B, X, Y);
      Sum += std::abs(GetRValue(P) - GetRValue(Q)) + std::abs(GetGValue(P) - GetGValue(Q)) +
             std::abs(GetBValue(P) - GetBValue(Q));
    }
  return Sum / (3.0 * A.GetWidth() * A.GetHeight());
}

std::vector<Byte> Compress(TBitmap& B, Integer Quality = 90, bool Progressive = false, bool Grey = false) {
  TJPEGImage J;
  J.Assign(&B);
  J.SetCompressionQuality(Quality);
  J.SetProgressiveEncoding(Progressive);
  J.SetGrayscale(Grey);
  return SaveBytes(J);
}

}  // namespace

TEST(Jpeg, SaveAndLoadRoundTripAtQuality90) {
  TBitmap Source;
  FillTestPicture(Source, 64, 48);
  TJPEGImage J;
  EXPECT_EQ(J.GetCompressionQuality(), 90);
  J.Assign(&Source);
  EXPECT_EQ(J.GetWidth(), 64);
  const std::vector<Byte> Data = SaveBytes(J);
  ASSERT_GT(Data.size(), 2u);
  EXPECT_EQ(Data[0], 0xFF);
  EXPECT_EQ(Data[1], 0xD8);

  TJPEGImage L;
  LoadBytes(L, Data);
  EXPECT_EQ(L.GetWidth(), 64);
  EXPECT_EQ(L.GetHeight(), 48);
  EXPECT_FALSE(L.GetGrayscale());
  TBitmap Out;
  Out.Assign(&L);
  EXPECT_EQ(Out.GetPixelFormat(), pf24bit);
  // Chroma subsampling blurs the hard blue edges of the picture: about 3 levels on average.
  EXPECT_LT(MeanAbsoluteError(Source, Out), 4.0);
  // Loaded data is written back unchanged, whatever the settings now say.
  L.SetCompressionQuality(20);
  EXPECT_EQ(SaveBytes(L), Data);
}

TEST(Jpeg, EverySourceFormatCompresses) {
  TBitmap Reference;
  FillTestPicture(Reference, 40, 24);
  for (TPixelFormat F : {pfDevice, pf32bit, pf16bit, pf8bit}) {
    SCOPED_TRACE(F);
    TBitmap Source;
    Source.Assign(&Reference);
    Source.SetPixelFormat(F);
    TJPEGImage L;
    LoadBytes(L, Compress(Source));
    TBitmap Out;
    Out.Assign(&L);
    ASSERT_EQ(Out.GetWidth(), 40);
    // The 8-bit source has the halftone palette's coarse steps, which cost more.
    EXPECT_LT(MeanAbsoluteError(Source, Out), F == pf8bit ? 10.0 : 4.0);
  }
}

TEST(Jpeg, QualityAndProgressiveEncoding) {
  TBitmap Source;
  FillTestPicture(Source, 64, 64);
  const std::vector<Byte> Low = Compress(Source, 10), High = Compress(Source, 95);
  EXPECT_LT(Low.size(), High.size());
  const std::vector<Byte> Progressive = Compress(Source, 90, true);
  // A progressive frame is SOF2 (FFC2).
  bool Sof2 = false;
  for (std::size_t I = 0; I + 1 < Progressive.size() && !Sof2; ++I)
    Sof2 = Progressive[I] == 0xFF && Progressive[I + 1] == 0xC2;
  EXPECT_TRUE(Sof2);
  TJPEGImage L;
  LoadBytes(L, Progressive);
  TBitmap Out;
  Out.Assign(&L);
  EXPECT_LT(MeanAbsoluteError(Source, Out), 4.0);
}

TEST(Jpeg, ScaleDecodesSmaller) {
  TBitmap Source;
  FillTestPicture(Source, 65, 33);
  const std::vector<Byte> Data = Compress(Source);
  const struct {
    TJPEGScale Scale;
    Integer W, H;
  } Cases[] = {{jsFullSize, 65, 33}, {jsHalf, 33, 17}, {jsQuarter, 17, 9}, {jsEighth, 9, 5}};
  TJPEGImage J;
  LoadBytes(J, Data);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Scale);
    J.SetScale(C.Scale);
    EXPECT_EQ(J.GetWidth(), C.W);
    EXPECT_EQ(J.GetHeight(), C.H);
    TBitmap Out;
    Out.Assign(&J);
    EXPECT_EQ(Out.GetWidth(), C.W);
    EXPECT_EQ(Out.GetHeight(), C.H);
  }
}

TEST(Jpeg, GreyscaleAndEightBitOutput) {
  TBitmap Source;
  FillTestPicture(Source, 32, 32);
  TJPEGImage Grey;
  LoadBytes(Grey, Compress(Source, 90, false, true));
  EXPECT_TRUE(Grey.GetGrayscale());
  TBitmap G;
  G.Assign(&Grey);
  EXPECT_EQ(G.GetPixelFormat(), pf8bit);
  const COLORREF P = PixelAt(G, 10, 20);
  EXPECT_EQ(GetRValue(P), GetGValue(P));
  EXPECT_EQ(GetGValue(P), GetBValue(P));
  // A grey bitmap compresses from its rows as one component.
  TJPEGImage Again;
  LoadBytes(Again, Compress(G));
  EXPECT_TRUE(Again.GetGrayscale());

  TJPEGImage Colour;
  LoadBytes(Colour, Compress(Source));
  Colour.SetPixelFormat(jf8Bit);
  TBitmap Eight;
  Eight.Assign(&Colour);
  EXPECT_EQ(Eight.GetPixelFormat(), pf8bit);
  EXPECT_NE(Colour.GetPalette(), nullptr);
  EXPECT_LT(MeanAbsoluteError(Source, Eight), 12.0);
  Colour.SetPerformance(jpBestSpeed);
  Eight.Assign(&Colour);
  EXPECT_LT(MeanAbsoluteError(Source, Eight), 16.0);
}

TEST(Jpeg, AdobeCmykComesOutAsRgb) {
  // 8x8 of stored (inverted) C=255 M=0 Y=0 K=255: no cyan, full magenta and yellow, no black.
  std::vector<Byte> Row(8 * 4);
  for (Integer X = 0; X < 8; ++X) {
    Row[4 * X] = 255;
    Row[4 * X + 1] = 0;
    Row[4 * X + 2] = 0;
    Row[4 * X + 3] = 255;
  }
  jpeg_compress_struct C;
  jpeg_error_mgr Err;
  C.err = jpeg_std_error(&Err);
  jpeg_create_compress(&C);
  unsigned char* Out = nullptr;
  unsigned long OutSize = 0;
  jpeg_mem_dest(&C, &Out, &OutSize);
  C.image_width = 8;
  C.image_height = 8;
  C.input_components = 4;
  C.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&C);
  jpeg_set_quality(&C, 100, TRUE);
  jpeg_start_compress(&C, TRUE);
  while (C.next_scanline < 8) {
    JSAMPROW R = Row.data();
    jpeg_write_scanlines(&C, &R, 1);
  }
  jpeg_finish_compress(&C);
  jpeg_destroy_compress(&C);
  std::vector<Byte> Data(Out, Out + OutSize);
  std::free(Out);

  TJPEGImage J;
  LoadBytes(J, Data);
  TBitmap B;
  B.Assign(&J);
  const COLORREF P = PixelAt(B, 3, 3);
  EXPECT_GE(GetRValue(P), 250);
  EXPECT_LE(GetGValue(P), 5);
  EXPECT_LE(GetBValue(P), 5);
}

TEST(Jpeg, CorruptDataRaisesAndKeepsTheImage) {
  TBitmap Source;
  FillTestPicture(Source, 64, 48);
  const std::vector<Byte> Good = Compress(Source);
  // What the codec says is English: the refusal names its kind, and only the frame's size.
  std::vector<damagedjpeg::TDamagedJpeg> Cases =
      damagedjpeg::DamagedJpegs(std::string(Good.begin(), Good.end()), 48);
  Cases.push_back({"only its start", "\xFF\xD8", TRefusalKind::JpegEndsEarly, {}});
  Cases.push_back({"nothing", "", TRefusalKind::JpegNoData, {}});
  Cases.push_back({"BMP bytes", "BM\x01\x02\x03\x04", TRefusalKind::JpegNotJpeg, {}});
  for (const damagedjpeg::TDamagedJpeg& Bad : Cases) {
    SCOPED_TRACE(Bad.What);
    TJPEGImage J;
    LoadBytes(J, Good);
    try {
      LoadBytes(J, std::vector<Byte>(Bad.Bytes.begin(), Bad.Bytes.end()));
      ADD_FAILURE() << "no exception";
    } catch (const ERefused& E) {
      EXPECT_EQ(RefusalKey(E.Refusal().Kind), std::string(RefusalKey(Bad.Kind)));
      EXPECT_EQ(E.Refusal().Values, Bad.Values);
      EXPECT_EQ(E.GetMessage(), RefusalText({Bad.Kind, Bad.Values}));
    }
    EXPECT_EQ(SaveBytes(J), Good);
  }
  // Scan data that ends early still decodes (libjpeg fills the rest), as the platform's does.
  std::vector<Byte> Cut(Good.begin(), Good.begin() + static_cast<std::ptrdiff_t>(Good.size() * 9 / 10));
  TJPEGImage J;
  LoadBytes(J, Cut);
  TBitmap Out;
  Out.Assign(&J);
  EXPECT_EQ(Out.GetWidth(), 64);
}

TEST(Jpeg, SizeIsFixedAndEmptyImagesSaveNothing) {
  TJPEGImage J;
  EXPECT_TRUE(J.Empty());
  EXPECT_TRUE(SaveBytes(J).empty());
  TBitmap Source;
  FillTestPicture(Source, 8, 8);
  J.Assign(&Source);
  ExpectError<EInvalidGraphicOperation>([&] { J.SetWidth(9); }, "Cannot change the size of a JPEG image");
  J.SetWidth(8);
  // Drawing decodes once and stretches.
  TBitmap Dst;
  Dst.SetSize(16, 16);
  Dst.GetCanvas()->StretchDraw(Rect(0, 0, 16, 16), &J);
  const COLORREF P = PixelAt(Dst, 15, 15), Q = PixelAt(Source, 7, 7);
  EXPECT_NEAR(GetRValue(P), GetRValue(Q), 12);
  J.Assign(nullptr);
  EXPECT_TRUE(J.Empty());
}

// A side past the largest a JPEG file holds is refused as a save, naming the size and that largest
// side, not as a picture that cannot be decoded.
TEST(Jpeg, APictureTooLargeForAJpegFileIsRefusedAsASave) {
  for (const auto& [Width, Height] : {std::pair{65501, 2}, std::pair{2, 65501}}) {
    TBitmap Source;
    Source.SetPixelFormat(pf24bit);
    Source.SetSize(Width, Height);
    TJPEGImage J;
    J.Assign(&Source);
    try {
      SaveBytes(J);
      ADD_FAILURE() << "no exception";
    } catch (const ERefused& E) {
      EXPECT_EQ(RefusalKey(E.Refusal().Kind), std::string(RefusalKey(TRefusalKind::JpegSaveTooBig)));
      EXPECT_EQ(E.Refusal().Values,
                (std::vector<std::string>{std::to_string(Width), std::to_string(Height), "65500"}));
    }
  }
}

namespace {
// Good with the frame header's (baseline or progressive) size replaced.
std::vector<Byte> WithClaimedSize(std::vector<Byte> Good, Integer Width, Integer Height) {
  for (std::size_t I = 2; I + 8 < Good.size(); ++I)
    if (Good[I] == 0xFF && (Good[I + 1] == 0xC0 || Good[I + 1] == 0xC2)) {
      Good[I + 5] = static_cast<Byte>(Height >> 8);
      Good[I + 6] = static_cast<Byte>(Height);
      Good[I + 7] = static_cast<Byte>(Width >> 8);
      Good[I + 8] = static_cast<Byte>(Width);
      break;
    }
  return Good;
}
}  // namespace

// A header may claim far more than the file holds: the decoder refuses before it allocates
// the claimed picture, not after filling it from nothing.
TEST(Jpeg, ClaimedSizeTheBitmapOrTheDataCannotHoldIsRefusedBeforeDecoding) {
  TBitmap Source;
  FillTestPicture(Source, 64, 64);
  struct TCase {
    bool Progressive;
    Integer Width, Height;
    const char* Reason;
  };
  const TCase Cases[] = {
      {false, 30000, 30000, "is too large"},
      {false, 8000, 8000, "is more than its data can hold"},
      {true, 8000, 8000, "is more than its data can hold"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Width);
    TJPEGImage J;
    LoadBytes(J, WithClaimedSize(Compress(Source, 90, C.Progressive), C.Width, C.Height));
    EXPECT_EQ(J.GetWidth(), C.Width);  // the header alone is read as it is
    try {
      J.DIBNeeded();
      ADD_FAILURE() << "decoded";
    } catch (const EInvalidGraphic& E) {
      EXPECT_EQ(E.GetMessage(),
                Format("JPEG error: a picture of %d x %d pixels %s", {C.Width, C.Height, C.Reason}));
    }
  }
}

// A progressive stream of 2000 x 2000 in 100 KB that passes over its picture 6000 times (17 s of
// decoding) is refused at the scan bound with its reason; one of as many scans as the bound
// allows decodes (mid grey, every coefficient zero).
TEST(Jpeg, ScansPastTheBoundAreRefusedWithTheirReason) {
  const std::string Costly = manyscan::Stream(2000, 2000, manyscan::ScansWithin(2000, 2000, 100000));
  ASSERT_LE(Costly.size(), 100000u);
  for (const std::string& Refused : {Costly, manyscan::Stream(64, 64, JpegMaxPassesPerBlock + 1)}) {
    TJPEGImage J;
    LoadBytes(J, std::vector<Byte>(Refused.begin(), Refused.end()));
    try {
      J.DIBNeeded();
      ADD_FAILURE() << "decoded";
    } catch (const EInvalidGraphic& E) {
      EXPECT_EQ(E.GetMessage(), std::string("JPEG error: ") + JpegScanBoundText);
    }
  }
  const std::string Allowed = manyscan::Stream(64, 64, JpegMaxPassesPerBlock);
  TJPEGImage J;
  LoadBytes(J, std::vector<Byte>(Allowed.begin(), Allowed.end()));
  J.DIBNeeded();
  TBitmap B;
  B.Assign(&J);
  EXPECT_EQ(B.GetWidth(), 64);
  EXPECT_EQ(PixelAt(B, 37, 21), RGB(128, 128, 128));
}

namespace {
TJpegScanPlan PlanOf(const std::string& Jpeg) {
  TReadOnlyMemoryStream Stream(Jpeg.data(), static_cast<Int64>(Jpeg.size()));
  return JpegReadScanPlan(&Stream);
}
}  // namespace

// The bound read ahead from the scans' headers, at its edges: as many passes as allowed over a
// small grey frame and one more; as many scans as allowed over a small component of a colour
// frame (an eighteenth of its blocks) and one more; and over a CMYK frame of four million blocks,
// as many passes as the budget of blocks holds (32) and one more; arithmetic-coded passes at
// their cost.
TEST(Jpeg, TheScanPlanMeetsTheBoundAtItsEdges) {
  struct TCase {
    std::string Jpeg;
    Int64 Scans;
    bool Past;
  };
  const TCase Cases[] = {
      {manyscan::Stream(96, 64, JpegMaxPassesPerBlock), JpegMaxPassesPerBlock, false},
      {manyscan::Stream(96, 64, JpegMaxPassesPerBlock + 1), JpegMaxPassesPerBlock + 1, true},
      {manyscan::Stream(96, 64, JpegMaxScans, true), JpegMaxScans, false},
      {manyscan::Stream(96, 64, JpegMaxScans + 1, true), JpegMaxScans + 1, true},
      {manyscan::FullFrameStream(8192, 8192, 4, 32), 128, false},
      {manyscan::FullFrameStream(8192, 8192, 4, 33), 129, true},
      // Arithmetic-coded, by the decisions it can take: a first pass over the whole band costs
      // 144.9 Huffman passes a block, a refinement 18.9, of 256: five refinements fit, six do not.
      {manyscan::ArithmeticStream(96, 64, 1, 5), 6, false},
      {manyscan::ArithmeticStream(96, 64, 1, 6), 7, true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Scans);
    const TJpegScanPlan Plan = PlanOf(C.Jpeg);
    EXPECT_TRUE(Plan.Read);
    EXPECT_EQ(Plan.Scans, C.Scans);
    EXPECT_EQ(Plan.PastBound(), C.Past);
  }
  const TJpegScanPlan Budget = PlanOf(manyscan::FullFrameStream(8192, 8192, 4, 32));
  EXPECT_EQ(Budget.FrameBlocks, Int64{4} << 20);
  EXPECT_EQ(Budget.Work, JpegMaxScanBlocks);
}

// Within one load, every stream charges the load's budget, set from its picture: two streams of
// 40 passes over a picture of their size are the first allowed and the second refused, where
// each alone is allowed.
TEST(Jpeg, StreamsOfOneLoadShareItsBudget) {
  const std::string Stream = manyscan::Stream(96, 64, 40);
  const auto Decodes = [&] {
    TJPEGImage J;
    LoadBytes(J, std::vector<Byte>(Stream.begin(), Stream.end()));
    try {
      J.DIBNeeded();
      return true;
    } catch (const EInvalidGraphic& E) {
      EXPECT_EQ(E.GetMessage(), std::string("JPEG error: ") + JpegScanBoundText);
      return false;
    }
  };
  {
    const TJpegWorkScope Load(JpegPictureBlocks(96, 64, 1));
    EXPECT_TRUE(Decodes());
    EXPECT_FALSE(Decodes());
  }
  EXPECT_TRUE(Decodes());
  EXPECT_TRUE(Decodes());
}

// Files of some 45 KB over a frame of 10000 x 10000 that pass 64 times over its blocks in CMYK
// (256 scans) or RGB, or 65 times in CMYK: each took 22 to 46 s and up to 1.1 GB to decode, or to
// be refused after 64 passes. Each is refused before its scans are decoded or its coefficients
// held, in a fraction of a second.
TEST(Jpeg, LargeFramesOfManyPassesAreRefusedBeforeTheirScans) {
  struct TCase {
    int Components, Passes;
  };
  for (const TCase C : {TCase{4, 64}, TCase{3, 64}, TCase{4, 65}}) {
    SCOPED_TRACE(testing::Message() << C.Components << " components, " << C.Passes << " passes");
    const std::string Jpeg = manyscan::FullFrameStream(10000, 10000, C.Components, C.Passes, 0);
    ASSERT_LT(Jpeg.size(), 50000u);
    const TChildPeak Child = RunInChildWithinProcessorTime(10, [&] {
      TJPEGImage J;
      LoadBytes(J, std::vector<Byte>(Jpeg.begin(), Jpeg.end()));
      try {
        J.DIBNeeded();
        return 2;
      } catch (const EInvalidGraphic& E) {
        return E.GetMessage() == std::string("JPEG error: ") + JpegScanBoundText ? 1 : 0;
      }
    });
    // A far bound that only a decode of the scans crosses (refused in 0.2 s of processor time).
    ASSERT_TRUE(Child.Finished) << "more than 10 s of processor time";
    EXPECT_EQ(Child.Result, 1) << "not refused by the scan bound";
    EXPECT_LT(Child.PeakGrowthKB, 16 << 10);
  }
}

namespace {
// A progressive frame of Width x Height over components of the given sampling (H << 4 | V), and
// scans over frame indices (from 0) with their band and DataBytes zero bytes of data each: what
// the plan reads, written by hand.
struct TLayoutScan {
  std::vector<int> Components;
  int Ss, Se, Ah, Al;
  int DataBytes;
};
std::string LayoutStream(int Width, int Height, const std::vector<int>& Sampling,
                         const std::vector<TLayoutScan>& Scans) {
  using namespace manyscan;
  std::string Frame =
      Bytes({8, Height >> 8, Height & 0xFF, Width >> 8, Width & 0xFF, static_cast<int>(Sampling.size())});
  for (size_t C = 0; C < Sampling.size(); ++C) Frame += Bytes({static_cast<int>(C) + 1, Sampling[C], 0});
  std::string Jpeg = Bytes({0xFF, 0xD8}) + Segment(0xC2, Frame);
  for (const TLayoutScan& S : Scans) {
    std::string Header = Bytes({static_cast<int>(S.Components.size())});
    for (const int C : S.Components) Header += Bytes({C + 1, 0x00});
    Jpeg += Segment(0xDA, Header + Bytes({S.Ss, S.Se, S.Ah << 4 | S.Al})) +
            std::string(static_cast<size_t>(S.DataBytes), '\0');
  }
  return Jpeg + Bytes({0xFF, 0xD9});
}
}  // namespace

// What a progression's first scans must at least hold, against their own data: a bit for each
// block of every DC first scan, none for a DC refinement or an AC scan, whose end-of-band runs can
// code any number of blocks; and whether an AC scan comes before its component's DC first scan. A
// 4:2:0 frame of 40 x 24 has 6 MCUs of 6 blocks (36 blocks in an interleaved scan) and 15 + 6 + 6
// blocks of its components alone.
TEST(Jpeg, TheScanPlanWeighsWhatItsFirstScansMustHold) {
  constexpr Int64 CmykBlocks = 1250 * 1250;
  const std::vector<int> Yuv420 = {0x22, 0x11, 0x11};
  const TLayoutScan AcOfLuma{{0}, 1, 63, 0, 1, 3};
  struct TCase {
    const char* What;
    std::string Jpeg;
    Int64 FewestBits, DataBytes;
    bool TooShort, FirstScanMissing;
  };
  const TCase Cases[] = {
      {"4:2:0, interleaved DC first scan of 5 bytes",
       LayoutStream(40, 24, Yuv420, {{{0, 1, 2}, 0, 0, 0, 1, 5}, AcOfLuma, {{0, 1, 2}, 0, 0, 1, 0, 1}}), 36,
       5, false, false},
      {"4:2:0, interleaved DC first scan of 4 bytes",
       LayoutStream(40, 24, Yuv420, {{{0, 1, 2}, 0, 0, 0, 1, 4}, AcOfLuma, {{0, 1, 2}, 0, 0, 1, 0, 9}}), 36,
       4, true, false},
      {"4:2:0, a DC first scan of each component",
       LayoutStream(40, 24, Yuv420,
                    {{{0}, 0, 0, 0, 0, 2}, {{1}, 0, 0, 0, 0, 1}, {{2}, 0, 0, 0, 0, 1}, AcOfLuma}),
       27, 4, false, false},
      {"4:2:0, chroma's AC before its DC",
       LayoutStream(40, 24, Yuv420, {{{0}, 0, 0, 0, 0, 2}, {{1}, 1, 63, 0, 0, 1}, {{1}, 0, 0, 0, 0, 1}}), 21,
       3, false, true},
      {"grey, 8 bytes a DC scan", manyscan::ProgressionStream(64, 64, 1, 8), 64, 8, false, false},
      {"grey, 7 bytes a DC scan", manyscan::ProgressionStream(64, 64, 1, 7), 64, 7, true, false},
      {"CMYK in 21 scans", manyscan::Padded(manyscan::ProgressionStream(10000, 10000, 4, 64), 12300),
       4 * CmykBlocks, 4 * 64, true, false},
      {"CMYK in AC scans", manyscan::Padded(manyscan::AcOnlyStream(10000, 10000, 4, 5), 12300), 0, 0, false,
       true},
      {"arithmetic-coded DC scans", manyscan::ArithmeticDcStream(64, 64, 4, 21), 0, 0, false, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    const TJpegScanPlan Plan = PlanOf(C.Jpeg);
    ASSERT_TRUE(Plan.Read);
    EXPECT_FALSE(Plan.PastBound());
    EXPECT_EQ(Plan.FewestBits, C.FewestBits);
    EXPECT_EQ(Plan.DataBytes, C.DataBytes);
    EXPECT_EQ(Plan.DataTooShort(), C.TooShort);
    EXPECT_EQ(Plan.FirstScanMissing, C.FirstScanMissing);
  }
}

namespace {
// The kind of the refusal a decode of Jpeg raises; empty when it decodes.
std::string DecodeRefusal(const std::string& Jpeg) {
  TJPEGImage J;
  LoadBytes(J, std::vector<Byte>(Jpeg.begin(), Jpeg.end()));
  try {
    J.DIBNeeded();
  } catch (const ERefused& E) {
    return RefusalKey(E.Refusal().Kind);
  }
  return {};
}

// Jpeg cut Bytes after the start of its first scan's data.
std::string CutInFirstScan(const std::string& Jpeg, size_t Bytes) {
  const size_t Header = Jpeg.find("\xFF\xDA");
  const size_t Length = static_cast<Byte>(Jpeg[Header + 2]) << 8 | static_cast<Byte>(Jpeg[Header + 3]);
  return Jpeg.substr(0, Header + 2 + Length + Bytes);
}
}  // namespace

// At the bound: a grey progression whose DC scan holds a bit for each of its 64 blocks decodes
// (mid grey), whole or cut right after that scan (the codec ends it as it arrived); cut a byte
// earlier, or with a DC scan a byte short, it ends before its picture. A 12 KB file of such scans
// over a CMYK frame of 10000 x 10000 loaded in 7 s, holding 1.1 GB, from the codec's stand-in for
// the data it lacks: it is refused before its coefficients are held, in a fraction of a second.
TEST(Jpeg, AProgressionWhoseDataCannotHoldItsFirstScansEndsEarly) {
  const std::string Whole = manyscan::ProgressionStream(64, 64, 1, 8);
  const std::string EndsEarly = RefusalKey(TRefusalKind::JpegEndsEarly);
  for (const std::string& Loads : {Whole, CutInFirstScan(Whole, 8)}) {
    EXPECT_EQ(DecodeRefusal(Loads), "");
    TJPEGImage J;
    LoadBytes(J, std::vector<Byte>(Loads.begin(), Loads.end()));
    TBitmap B;
    B.Assign(&J);
    EXPECT_EQ(PixelAt(B, 37, 21), RGB(128, 128, 128));
  }
  EXPECT_EQ(DecodeRefusal(CutInFirstScan(Whole, 7)), EndsEarly);
  EXPECT_EQ(DecodeRefusal(manyscan::ProgressionStream(64, 64, 1, 7)), EndsEarly);

  const std::string Cmyk = manyscan::Padded(manyscan::ProgressionStream(10000, 10000, 4, 64), 12300);
  ASSERT_LE(Cmyk.size(), 12300u);
  const TChildPeak Child =
      RunInChildWithinProcessorTime(10, [&] { return DecodeRefusal(Cmyk) == EndsEarly ? 1 : 0; });
  // A far bound that only a decode of the scans crosses.
  ASSERT_TRUE(Child.Finished) << "more than 10 s of processor time";
  EXPECT_EQ(Child.Result, 1) << "not refused as ending early";
  EXPECT_LT(Child.PeakGrowthKB, 100 << 10);
}

// A 12 KB CMYK file of 10000 x 10000 whose 20 scans are all AC scans, each a few end-of-band runs,
// and no DC scan, which the standard asks for first: it loaded a flat picture in 10 to 16 s at
// 1.1 GB. It is refused as damaged before its coefficients are held.
TEST(Jpeg, AcScansBeforeTheirComponentsFirstScanAreRefusedAsDamaged) {
  const std::string Cmyk = manyscan::Padded(manyscan::AcOnlyStream(10000, 10000, 4, 5), 12300);
  ASSERT_LE(Cmyk.size(), 12300u);
  const std::string Damaged = RefusalKey(TRefusalKind::JpegDamaged);
  const TChildPeak Child =
      RunInChildWithinProcessorTime(10, [&] { return DecodeRefusal(Cmyk) == Damaged ? 1 : 0; });
  // A far bound that only a decode of the scans crosses.
  ASSERT_TRUE(Child.Finished) << "more than 10 s of processor time";
  EXPECT_EQ(Child.Result, 1) << "not refused as damaged";
  EXPECT_LT(Child.PeakGrowthKB, 100 << 10);
  // The same scans after each component's DC first scan load.
  EXPECT_EQ(DecodeRefusal(manyscan::FullFrameStream(64, 64, 4, 5)), "");
}

namespace {
// The pixels of Ours unlike djpeg's decoding of the file at Path (CMYK converted as djpeg writes
// it); -1 when djpeg gives no picture of Ours's size.
Int64 PixelsUnlikeDjpeg(TBitmap& Ours, const std::string& Path) {
  int Channels = 0;
  const std::string Theirs = progressivejpeg::DjpegSamples(Path, Channels);
  const Integer Width = Ours.GetWidth(), Height = Ours.GetHeight();
  if (Theirs.size() != static_cast<size_t>(Width) * Height * Channels) return -1;
  Int64 Different = 0;
  for (Integer Y = 0; Y < Height; ++Y)
    for (Integer X = 0; X < Width; ++X) {
      const COLORREF P = PixelAt(Ours, X, Y);
      const auto Sample = [&](int Channel) {
        return static_cast<Byte>(
            Theirs[(static_cast<size_t>(Y) * Width + X) * Channels + Channel % Channels]);
      };
      Different += GetRValue(P) != Sample(0) || GetGValue(P) != Sample(1) || GetBValue(P) != Sample(2);
    }
  return Different;
}
}  // namespace

// Progressive files as the Debian tools write them decode as djpeg decodes them, up to a grey
// script of 64 scans (64 passes over the picture).
TEST(Jpeg, ProgressiveFilesOfTheToolsDecodeAsDjpegDoes) {
  REQUIRE_TOOLS("djpeg");
  for (const auto& F : progressivejpeg::Fixtures) {
    SCOPED_TRACE(F.Name);
    const std::string Path = progressivejpeg::Path(F.Name);
    const std::string Bytes = progressivejpeg::ReadFile(Path);
    TJPEGImage J;
    LoadBytes(J, std::vector<Byte>(Bytes.begin(), Bytes.end()));
    TBitmap Ours;
    Ours.Assign(&J);
    ASSERT_EQ(Ours.GetWidth(), 61);
    ASSERT_EQ(Ours.GetHeight(), 43);
    EXPECT_EQ(PixelsUnlikeDjpeg(Ours, Path), 0);
  }
}

// A progressive CMYK photograph of 3000 x 3000 as ImageMagick saves it (megabytes of scans, whose
// DC scans alone need 137 KB) decodes whole as djpeg decodes it.
TEST(Jpeg, ALargeProgressiveCmykPhotoDecodesAsDjpegDoes) {
  REQUIRE_TOOLS("convert", "djpeg");
  const std::string Path = ProcessTempPath("plasma-cmyk.jpg");
  ASSERT_EQ(std::system(("convert -seed 1 -size 3000x3000 plasma: -colorspace CMYK -interlace JPEG '" + Path +
                         "' 2>/dev/null")
                            .c_str()),
            0);
  const std::string Bytes = progressivejpeg::ReadFile(Path);
  const TJpegScanPlan Plan = PlanOf(Bytes);
  ASSERT_TRUE(Plan.Read) << "not progressive";
  ASSERT_EQ(Plan.FrameBlocks, 4 * 375 * 375);
  TJPEGImage J;
  LoadBytes(J, std::vector<Byte>(Bytes.begin(), Bytes.end()));
  TBitmap Ours;
  Ours.Assign(&J);
  ASSERT_EQ(Ours.GetWidth(), 3000);
  ASSERT_EQ(Ours.GetHeight(), 3000);
  EXPECT_EQ(PixelsUnlikeDjpeg(Ours, Path), 0);
  std::remove(Path.c_str());
}

// Restart markers lie within their scan's data: cjpeg's files with a restart after every MCU or
// every MCU row, progressive (where the scans' data is weighed before the decode) and baseline,
// decode whole as djpeg decodes them.
TEST(Jpeg, FilesWithRestartMarkersDecodeWholeAsDjpegDoes) {
  REQUIRE_TOOLS("convert", "cjpeg", "djpeg");
  const std::string Ppm = ProcessTempPath("restarts.ppm"), Path = ProcessTempPath("restarts.jpg");
  ASSERT_EQ(std::system(("convert -seed 3 -size 96x72 plasma: '" + Ppm + "' 2>/dev/null").c_str()), 0);
  struct TCase {
    const char* Options;
    bool Progressive;
  };
  for (const TCase& C : {TCase{"-progressive -restart 1B", true}, TCase{"-progressive -restart 1", true},
                         TCase{"-progressive -grayscale -restart 1B", true}, TCase{"-restart 1B", false},
                         TCase{"-restart 1", false}}) {
    SCOPED_TRACE(C.Options);
    ASSERT_EQ(std::system(("cjpeg " + std::string(C.Options) + " '" + Ppm + "' > '" + Path + "'").c_str()),
              0);
    const std::string Bytes = progressivejpeg::ReadFile(Path);
    ASSERT_EQ(PlanOf(Bytes).Read, C.Progressive);
    EXPECT_EQ(DecodeRefusal(Bytes), "");
    TJPEGImage J;
    LoadBytes(J, std::vector<Byte>(Bytes.begin(), Bytes.end()));
    TBitmap Ours;
    Ours.Assign(&J);
    ASSERT_EQ(Ours.GetWidth(), 96);
    ASSERT_EQ(Ours.GetHeight(), 72);
    EXPECT_EQ(PixelsUnlikeDjpeg(Ours, Path), 0);
  }
  std::remove(Ppm.c_str());
  std::remove(Path.c_str());
}
