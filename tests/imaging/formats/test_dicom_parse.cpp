// The DICOM reader on files built by hand: parsing without preamble, frame choice in native
// and encapsulated data, the window rules, the tag list, JPEG 2000 frames, and malformed files
// that must fail without allocating what they claim.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/core/ieresourcelimits.h"
#include "imaging/core/iestreams.h"
#include "imaging/formats/iejpeg2000.h"
#include "platform/system/ScopeExit.h"
#include "tests/imaging/formats/DicomTestSupport.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/FuzzSeeds.h"
#include "tests/support/Jpeg2000Claiming.h"
#include "tests/support/JpegClaiming.h"
#include "tests/support/ManyScanJpeg.h"

namespace {

std::vector<Byte> Grey8Frame(Integer Count, Integer Seed) {
  std::vector<Byte> V;
  for (Integer I = 0; I < Count; ++I) V.push_back(static_cast<Byte>(Seed + I * 7));
  return V;
}

std::vector<Integer> Row0(TDicomRead& R) {
  const std::vector<Integer> All = PictureSamples(R.Bitmap).Samples;
  return {All.begin(), All.begin() + R.Bitmap.GetWidth()};
}

TEST(TDicomParse, FileWithoutPreambleIsParsedFromItsFirstByte) {
  TDicomBytes File;  // implicit VRs, no file meta group
  File.Element(0x0010, 0x0010, "PN", "Doe^Jane").Picture(3, 2, 8);
  File.NativePixels({1, 2, 3, 4, 5, 6});
  const auto Read = ReadDicomBytes(File.Bytes());
  ASSERT_FALSE(Read->Aborted);
  EXPECT_EQ(PictureSamples(Read->Bitmap).Samples, (std::vector<Integer>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Read->Bitmap.GetPixelFormat(), ie8g);

  // The tag list holds every element with the dictionary's VR; the pixel data is not in it.
  const TIEDICOMTags& Tags = *Read->Params.DicomTags;
  ASSERT_EQ(Tags.GetCount(), 7);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Tags.GetTag(0).Data.get())), "Doe^Jane");
  EXPECT_EQ(std::string(Tags.GetTag(4).VR, 2), "US");
  EXPECT_EQ(Tags.GetTag(4).Element, 0x0011);

  TMemoryStream Stream;
  LoadBytes(Stream, File.Bytes());
  EXPECT_FALSE(DicomIsFile(&Stream));
  TDicomBytes WithPreamble(TDicomBytes::ExplicitLittle);
  LoadBytes(Stream, WithPreamble.Bytes());
  Stream.SetPosition(0);
  EXPECT_TRUE(DicomIsFile(&Stream));
  EXPECT_EQ(Stream.GetPosition(), 0);
}

TEST(TDicomParse, AnIndexBeyondTheLastFrameReadsTheLastAndIsChanged) {
  TDicomBytes File(TDicomBytes::ExplicitLittle);
  File.Picture(2, 2, 8, 1, 3);
  std::vector<Byte> Data;
  for (Integer F = 0; F < 3; ++F)
    for (const Byte B : Grey8Frame(4, 50 * F)) Data.push_back(B);
  File.NativePixels(Data);
  for (const auto& [Index, Frame] : {std::pair{1, 1}, std::pair{7, 2}}) {
    const auto Read = ReadDicomBytes(File.Bytes(), Index);
    ASSERT_FALSE(Read->Aborted);
    EXPECT_EQ(Read->Params.ImageIndex, Frame);
    EXPECT_EQ(Read->Params.ImageCount, 3);
    EXPECT_EQ(PictureSamples(Read->Bitmap).Samples[0], 50 * Frame);
  }
}

// Three RLE frames whose middle grey tells them apart after the stretch.
std::vector<std::vector<Byte>> RleFrames() {
  std::vector<std::vector<Byte>> Frames;
  for (Integer F = 0; F < 3; ++F) Frames.push_back(RleFragment({{0, static_cast<Byte>(10 * (F + 1)), 250}}));
  return Frames;
}

Integer MiddleOfFrame(Integer Frame) {
  return 10 * (Frame + 1) * 255 / 250;
}

TEST(TDicomParse, EncapsulatedFramesAreFoundByTheOffsetTableOrByCountingItems) {
  const auto Frames = RleFrames();
  // An empty table: the items are counted.
  TDicomBytes Counted(TDicomBytes::Rle);
  Counted.Picture(3, 1, 8, 1, 3).Fragments({}, Frames);
  const auto Third = ReadDicomBytes(Counted.Bytes(), 2);
  ASSERT_FALSE(Third->Aborted);
  EXPECT_EQ(Row0(*Third), (std::vector<Integer>{0, MiddleOfFrame(2), 255}));

  // A table that lists the fragments backwards rules over their order.
  std::vector<Cardinal> Offsets;
  Cardinal Offset = 0;
  for (const auto& F : Frames) Offsets.insert(Offsets.begin(), std::exchange(Offset, Offset + 8 + F.size()));
  TDicomBytes Listed(TDicomBytes::Rle);
  Listed.Picture(3, 1, 8, 1, 3).Fragments(Offsets, Frames);
  const auto First = ReadDicomBytes(Listed.Bytes(), 0);
  ASSERT_FALSE(First->Aborted);
  EXPECT_EQ(Row0(*First), (std::vector<Integer>{0, MiddleOfFrame(2), 255}));
}

TEST(TDicomParse, AWindowCentreOfZeroIsIgnoredButTheStretchRuns) {
  TDicomBytes File(TDicomBytes::ExplicitLittle);
  File.Picture(3, 1, 16);
  File.Element(0x0028, 0x1050, "DS", "0 ").Element(0x0028, 0x1051, "DS", "100 ");
  File.NativePixels({0xE8, 0x03, 0xDC, 0x05, 0xD0, 0x07});  // 1000, 1500, 2000
  const auto Read = ReadDicomBytes(File.Bytes());
  ASSERT_FALSE(Read->Aborted);
  EXPECT_EQ(Row0(*Read), (std::vector<Integer>{0, 32767, 65535}));
}

TEST(TDicomParse, ElementsWithLongLengthsAreSteppedOverWhole) {
  // UT has a 32-bit length after two reserved bytes, like OB: a 16-bit reading would take
  // the reserved bytes for the length and lose every element after it.
  TDicomBytes File(TDicomBytes::ExplicitLittle);
  File.Element(0x0040, 0xA160, "UT", "Some remark").Picture(2, 1, 8).NativePixels({9, 8});
  const auto Read = ReadDicomBytes(File.Bytes());
  ASSERT_FALSE(Read->Aborted);
  EXPECT_EQ(PictureSamples(Read->Bitmap).Samples, (std::vector<Integer>{9, 8}));
  EXPECT_EQ(std::string(Read->Params.DicomTags->GetTag(1).VR, 2), "UT");
}

TEST(TDicomParse, PreviewFillsTheParametersOnly) {
  TDicomBytes File(TDicomBytes::ExplicitLittle);
  File.Picture(4, 3, 12, 1, 5).NativePixels(std::vector<Byte>(4 * 3 * 2 * 5, 1));
  const auto Read = ReadDicomBytes(File.Bytes(), 9, true);
  EXPECT_FALSE(Read->Aborted);
  EXPECT_TRUE(Read->Bitmap.IsEmpty());
  EXPECT_EQ(Read->Params.Width, 4);
  EXPECT_EQ(Read->Params.FileHeight, 3);
  EXPECT_EQ(Read->Params.BitsPerSample, 12);
  EXPECT_EQ(Read->Params.ImageCount, 5);
  EXPECT_EQ(Read->Params.ImageIndex, 4);
}

TEST(TDicomParse, JpegTwoThousandFramesGoToItsReader) {
  TIEBitmap Source(6, 4, ie24RGB);
  for (Integer Y = 0; Y < 4; ++Y)
    for (Integer X = 0; X < 6; ++X)
      Source.SetPixel24(X, Y, TIERGBTriple{Byte(X * 40), Byte(Y * 80), Byte(255 - X * 9)});
  for (const Integer Samples : {1, 3}) {
    SCOPED_TRACE(Samples);
    TIOParamsVals Params;
    Params.J2000ColorSpace = Samples == 1 ? 0 : 1;
    TMemoryStream Code;
    TTestProgress Progress;
    Jpeg2000WriteStream(&Code, &Source, Params, 1, Progress.Progress);
    ASSERT_FALSE(Progress.Aborting);
    const std::vector<Byte> Stream = StreamBytes(Code);
    TDicomBytes File(TDicomBytes::Jpeg2000);
    File.Picture(6, 4, 8, Samples, 1, Samples == 1 ? "MONOCHROME2" : "RGB").Fragments({}, {Stream});
    const auto Read = ReadDicomBytes(File.Bytes());
    ASSERT_FALSE(Read->Aborted);
    TIEBitmap Direct;
    TIOParamsVals DirectParams;
    Code.SetPosition(0);
    Jpeg2000ReadStream(&Code, &Direct, DirectParams, false, Progress.Progress);
    if (Samples == 1) {
      // Grey comes as one sample a pixel, stretched from its darkest to its lightest level.
      ASSERT_EQ(Read->Bitmap.GetPixelFormat(), ie8g);
      TPnmPicture Expected = PictureSamples(Direct);
      TPnmPicture Grey;
      Integer Low = 255, High = 0;
      for (size_t I = 0; I < Expected.Samples.size(); I += 3) {
        Grey.Samples.push_back(Expected.Samples[I]);
        Low = std::min(Low, Expected.Samples[I]);
        High = std::max(High, Expected.Samples[I]);
      }
      for (Integer& S : Grey.Samples) S = (S - Low) * 255 / (High - Low);
      EXPECT_EQ(PictureSamples(Read->Bitmap).Samples, Grey.Samples);
    } else {
      EXPECT_EQ(PictureSamples(Read->Bitmap).Samples, PictureSamples(Direct).Samples);
    }
  }
}

// Files that must fail: the abort flag set and nothing near the claimed size allocated.
struct TBadFile {
  const char* Name;
  std::vector<Byte> (*Make)();
};

std::vector<Byte> NativeRunsPastTheEnd() {
  TDicomBytes F(TDicomBytes::ExplicitLittle);
  F.Picture(4, 4, 8);
  F.Element(0x7FE0, 0x0010, "OB", std::string(10, '\1'), 16);
  return F.Bytes();
}
std::vector<Byte> HugeNativeClaim() {
  TDicomBytes F(TDicomBytes::ExplicitLittle);
  F.Picture(65535, 65535, 16, 1, 2147483647).NativePixels(std::vector<Byte>(64, 1));
  return F.Bytes();
}
std::vector<Byte> HugeRleClaim() {
  TDicomBytes F(TDicomBytes::Rle);
  F.Picture(65535, 65535, 8).Fragments({}, {RleFragment({{1, 2, 3}})});
  return F.Bytes();
}
std::vector<Byte> HugeLosslessClaim() {
  // SOI, DHT (one code), SOF3 65535 x 65535, SOS, a few coded bytes.
  const std::vector<Byte> Jpeg = {
      0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x14, 0x00, 1,    0,    0,    0, 0,    0,    0,    0,    0,   0,
      0,    0,    0,    0,    0,    0,    0xFF, 0xC3, 0x00, 0x0B, 8, 0xFF, 0xFF, 0xFF, 0xFF, 1,   1,
      0x11, 0,    0xFF, 0xDA, 0x00, 0x08, 1,    1,    0x00, 1,    0, 0,    0x00, 0x00, 0xFF, 0xD9};
  TDicomBytes F(TDicomBytes::Lossless);
  F.Picture(65535, 65535, 8).Fragments({}, {Jpeg});
  return F.Bytes();
}
std::vector<Byte> MissingItemTag() {
  TDicomBytes F(TDicomBytes::Rle);
  F.Picture(3, 1, 8).Element(0x7FE0, 0x0010, "OB", "", 0xFFFFFFFF);
  F.Put32(0x12345678);
  F.Put32(0);
  return F.Bytes();
}
std::vector<Byte> FragmentPastTheEnd() {
  TDicomBytes F(TDicomBytes::Rle);
  F.Picture(3, 1, 8).Element(0x7FE0, 0x0010, "OB", "", 0xFFFFFFFF);
  F.Put16(0xFFFE), F.Put16(0xE000), F.Put32(0);
  F.Put16(0xFFFE), F.Put16(0xE000), F.Put32(5000);
  F.Append(std::string(70, '\0'));
  return F.Bytes();
}
std::vector<Byte> Mpeg2() {
  TDicomBytes F("1.2.840.10008.1.2.4.100");
  F.Picture(3, 1, 8).Fragments({}, {{0, 0, 1, 0xB3}});
  return F.Bytes();
}
std::vector<Byte> UnknownCompression() {
  // JPEG-LS is not decoded here: its fragment is no native data.
  TDicomBytes F("1.2.840.10008.1.2.4.80");
  F.Picture(3, 1, 8).Fragments({}, {{0xFF, 0xD8, 0xFF, 0xF7, 0, 0}});
  return F.Bytes();
}
std::vector<Byte> NoPixelData() {
  TDicomBytes F(TDicomBytes::ExplicitLittle);
  F.Picture(3, 1, 8);
  return F.Bytes();
}
std::vector<Byte> UnknownLayout() {
  TDicomBytes F(TDicomBytes::ExplicitLittle);
  F.Picture(2, 1, 32).NativePixels(std::vector<Byte>(8, 1));
  return F.Bytes();
}

const TBadFile BadFiles[] = {
    {"native data past the end", NativeRunsPastTheEnd},
    {"huge native claim", HugeNativeClaim},
    {"huge RLE claim", HugeRleClaim},
    {"huge lossless JPEG claim", HugeLosslessClaim},
    {"missing item tag", MissingItemTag},
    {"fragment past the end", FragmentPastTheEnd},
    {"MPEG-2", Mpeg2},
    {"JPEG-LS", UnknownCompression},
    {"no pixel data", NoPixelData},
    {"32-bit samples", UnknownLayout},
};

TEST(TDicomParse, MalformedFilesFailWithoutAllocatingTheirClaims) {
  for (const TBadFile& Bad : BadFiles) {
    SCOPED_TRACE(Bad.Name);
    const auto Read = ReadDicomBytes(Bad.Make(), 3);
    EXPECT_TRUE(Read->Aborted);
    EXPECT_LT(static_cast<Int64>(Read->Bitmap.GetWidth()) * Read->Bitmap.GetHeight(), 1 << 20);
  }
  // Without a bitmap to fill, a file without pixels is no failure.
  EXPECT_FALSE(ReadDicomBytes(NoPixelData(), 0, true)->Aborted);
}

struct TRleCase {
  std::vector<Byte> Data;
  Integer Expected;
  std::vector<Byte> Out;
  Integer Consumed;
};

// A frame of 16 x 16 either loads whole, or is refused with no picture and a reason that holds
// Reason, within a small peak whatever its fragment claims.
struct TFragmentCase {
  const char* Name;
  std::vector<Byte> Bytes;
  bool Loads;
};
template <std::size_t N>
void ExpectFramesLoadOrAreRefused(const TFragmentCase (&Cases)[N], const char* Reason) {
  for (const TFragmentCase& C : Cases) {
    const TChildPeak Peak = RunInChildMeasuringPeak([&] {
      const auto Read = ReadDicomBytes(C.Bytes);
      const bool Loaded = !Read->Aborted && Read->Bitmap.GetWidth() == 16 && Read->Bitmap.GetHeight() == 16;
      const bool Refused =
          Read->Aborted && Read->Bitmap.IsEmpty() && Read->Reason.find(Reason) != std::string::npos;
      return (C.Loads ? Loaded : Refused) ? 1 : 0;
    });
    ASSERT_TRUE(Peak.Finished) << C.Name;
    EXPECT_EQ(Peak.Result, 1) << C.Name;
    EXPECT_LT(Peak.PeakGrowthKB, 32 * 1024) << C.Name;
  }
}

// A JPEG fragment is the picture the header describes: one claiming 10000 x 10000 under a header
// of 1 x 1 loaded as 10000 x 10000 (915 MB, 10.7 s). A frame that disagrees with the header's
// rows and columns is refused; one that agrees loads.
TEST(TDicomParse, AJpegFragmentWhoseFrameDisagreesWithTheHeaderIsRefusedUnderAPinnedPeak) {
  const auto File = [](Integer Columns, Integer Rows, Integer Side) {
    TDicomBytes D("1.2.840.10008.1.2.4.50");
    D.Picture(Columns, Rows, 8, 3, 1, "RGB").Fragments({}, {ProgressiveClaiming(Side)});
    return D.Bytes();
  };
  const TFragmentCase Cases[] = {
      {"a header of 1 x 1", File(1, 1, 6000), false},
      {"the columns only", File(6000, 16, 16), false},
      {"the frame of the header", File(16, 16, 16), true},
  };
  ExpectFramesLoadOrAreRefused(Cases, "JPEG fragment is of");
}

// A JPEG fragment of 2000 x 2000 in 100 KB that passes over its picture 6000 times (16 s) is
// refused at the codec's scan bound, with the reason.
TEST(TDicomParse, AJpegFragmentPastTheScanBoundIsRefusedWithTheReason) {
  const std::string Stream = manyscan::Stream(2000, 2000, manyscan::ScansWithin(2000, 2000, 100000));
  TDicomBytes D("1.2.840.10008.1.2.4.50");
  D.Picture(2000, 2000, 8, 1, 1, "MONOCHROME2")
      .Fragments({}, {std::vector<Byte>(Stream.begin(), Stream.end())});
  const std::vector<Byte> File = D.Bytes();
  const TChildPeak Peak = RunInChildMeasuringPeak([&] {
    const auto Read = ReadDicomBytes(File);
    return Read->Aborted && Read->Bitmap.IsEmpty() &&
                   Read->Reason.find(JpegMessageText(JpegScanBoundCode)) != std::string::npos
               ? 1
               : 0;
  });
  ASSERT_TRUE(Peak.Finished);
  EXPECT_EQ(Peak.Result, 1) << "not refused at the scan bound";
  EXPECT_LT(Peak.PeakGrowthKB, 400 * 1024);
  // The harness's seed (DISABLED_WriteFuzzSeeds): 64 x 64 of 300 scans.
  const auto Seed =
      ReadDicomFile(std::string(TILVAROK_TEST_DATA) + "/fuzz/dicom/jpeg-fragment-many-scans.dcm");
  EXPECT_TRUE(Seed->Aborted);
  EXPECT_NE(Seed->Reason.find(JpegMessageText(JpegScanBoundCode)), std::string::npos) << Seed->Reason;
}

// A frame refused for what its header or fragment says names the reason, as a TIFF page of
// a compression without a codec does, and hands back no picture (the bitmap held one before).
TEST(TDicomParse, AFrameRefusedForItsHeaderOrFragmentNamesTheReason) {
  const auto Native = [](Integer Samples, size_t Bytes) {
    TDicomBytes F(TDicomBytes::ExplicitLittle);
    F.Picture(4, 4, 8, Samples).NativePixels(std::vector<Byte>(Bytes, 1));
    return F.Bytes();
  };
  const auto Encapsulated = [](const char* Syntax, const std::vector<Cardinal>& Table) {
    TDicomBytes F(Syntax);
    F.Picture(4, 4, 8).Fragments(Table, {{1, 2, 3, 4}});
    return F.Bytes();
  };
  const auto Lossless = [](Integer Samples, const std::vector<Byte>& Fragment) {
    TDicomBytes F(TDicomBytes::Lossless);
    F.Picture(4, 4, 8, Samples, 1, Samples == 1 ? "MONOCHROME2" : "RGB").Fragments({}, {Fragment});
    return F.Bytes();
  };
  // A lossless frame of 4 x 4 with Components samples, whose scan has no Huffman table.
  const auto NoTables = [](Byte Components) {
    std::vector<Byte> J = {0xFF, 0xD8, 0xFF, 0xC3, 0, static_cast<Byte>(8 + 3 * Components),
                           8,    0,    4,    0,    4, Components};
    for (Byte C = 1; C <= Components; ++C) J.insert(J.end(), {C, 0x11, 0});
    J.insert(J.end(), {0xFF, 0xDA, 0, static_cast<Byte>(6 + 2 * Components), Components});
    for (Byte C = 1; C <= Components; ++C) J.insert(J.end(), {C, 0});
    J.insert(J.end(), {1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xD9});
    return J;
  };
  const std::string Text = "Dear reader, this text file only has a DICOM name.\n";
  TDicomBytes NoPixels(TDicomBytes::ExplicitLittle);
  NoPixels.Picture(4, 4, 8);
  // A data set without preamble or pixel data is DICOM all the same.
  TDicomBytes BareNoPixels;
  BareNoPixels.Picture(4, 4, 8);
  std::vector<TDicomRefusal> Cases = {
      {"a frame cut short", Native(1, 10), "frame 1 is missing or runs past the end of the file"},
      {"a fragment beyond the file", Encapsulated(TDicomBytes::Rle, {4000}),
       "frame 1 is missing or runs past the end of the file"},
      {"two samples a pixel", Native(2, 32), "(samples per pixel: 2, bits per sample: 8, "},
      {"MPEG-2", Encapsulated("1.2.840.10008.1.2.4.100", {}),
       "The DICOM picture is coded as MPEG-2 video, which cannot be read."},
      {"JPEG-LS", Encapsulated("1.2.840.10008.1.2.4.80", {}),
       "The DICOM picture is coded as JPEG-LS, which cannot be read."},
      {"HEVC", Encapsulated("1.2.840.10008.1.2.4.108", {}),
       "The DICOM picture is coded as HEVC/H.265 video, which cannot be read."},
      {"multi-component JPEG 2000", Encapsulated("1.2.840.10008.1.2.4.92", {}),
       "The DICOM picture is coded as multi-component JPEG 2000, which cannot be read."},
      {"a retired JPEG process", Encapsulated("1.2.840.10008.1.2.4.55", {}),
       "The DICOM picture is coded as a retired JPEG process, which cannot be read."},
      {"a syntax without a name", Encapsulated("1.2.3.4", {}),
       "The DICOM picture is coded in transfer syntax 1.2.3.4, which cannot be read."},
      {"dcmtk's 12-bit JPEG (dcmcjpeg +ee)",
       ReadFileBytes(TestDataPath("fuzz/dicom/grey12-jpeg-extended.dcm")),
       "The DICOM picture is coded as 12-bit JPEG, which cannot be read."},
      {"a lossless frame of another sample count", Lossless(3, NoTables(1)),
       "The samples per pixel of the DICOM picture's lossless JPEG fragment (1) differ from its header's "
       "(3)."},
      {"a lossless frame without its tables", Lossless(1, NoTables(1)),
       "The DICOM picture's lossless JPEG fragment is damaged (bytes: 32)."},
      {"a lossless syntax over a hierarchical frame",
       Lossless(1, {0xFF, 0xD8, 0xFF, 0xC7, 0, 11, 8, 0, 4, 0, 4, 1, 1, 0x11, 0}),
       "The DICOM picture is coded as hierarchical lossless JPEG, which cannot be read."},
      {"an empty file", {}, "The file is empty."},
      {"a text file", std::vector<Byte>(Text.begin(), Text.end()),
       "The file is not a DICOM file: it has no \"DICM\" mark and does not start with DICOM elements."},
      {"no pixel data", NoPixels.Bytes(), "The DICOM file holds no picture."},
      {"no preamble and no pixel data", BareNoPixels.Bytes(), "The DICOM file holds no picture."},
  };
  for (const TDicomRefusal& R : DicomRefusals()) Cases.push_back(R);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Read = std::make_unique<TDicomRead>();
    Read->Bitmap.Allocate(3, 3, ie24RGB);
    TMemoryStream Stream;
    LoadBytes(Stream, C.Bytes);
    TTestProgress Progress;
    try {
      DicomReadStream(&Stream, Read->Params, &Read->Bitmap, Progress.Progress, false);
    } catch (const EInvalidGraphic& E) {
      Read->Reason = E.GetMessage();
    }
    EXPECT_TRUE(Progress.Aborting);
    EXPECT_TRUE(Read->Bitmap.IsEmpty());
    EXPECT_NE(Read->Reason.find(C.Reason), std::string::npos) << Read->Reason;
    EXPECT_EQ(Read->Reason.rfind("The ", 0), 0u) << Read->Reason;
  }
}

// A picture past the resource limits is refused with the picture's size, whichever reader meets
// it: native, RLE or lossless JPEG.
TEST(TDicomParse, APicturePastTheLimitsIsRefusedWithItsSize) {
  const TIEResourceLimits Old = IEGetResourceLimits();
  const auto Restore = ScopeExit([&] { IESetResourceLimits(Old); });
  TIEResourceLimits Small = Old;
  Small.MaxPixels = 10;
  IESetResourceLimits(Small);
  TDicomBytes Native(TDicomBytes::ExplicitLittle);
  Native.Picture(4, 4, 8).NativePixels(std::vector<Byte>(16, 9));
  TDicomBytes Rle(TDicomBytes::Rle);
  Rle.Picture(4, 4, 8).Fragments({}, {RleFragment({std::vector<Byte>(16, 9)})});
  const std::vector<std::vector<Byte>> Files = {
      Native.Bytes(), Rle.Bytes(), ReadFileBytes(TestDataPath("fuzz/dicom/grey12-lossless.dcm"))};
  const std::string Sizes[] = {"4 x 4", "4 x 4", "4 x 3"};
  for (size_t I = 0; I < Files.size(); ++I) {
    SCOPED_TRACE(I);
    const auto Read = ReadDicomBytes(Files[I]);
    EXPECT_TRUE(Read->Aborted);
    EXPECT_EQ(Read->Reason, "The DICOM picture of " + Sizes[I] +
                                " pixels (samples per pixel: 1) is larger than the limits allow.");
  }
}

// A JPEG 2000 fragment is the picture the header describes, as a JPEG one is: one claiming
// 10000 x 10000 under a header of 1 x 1 cost its claim (734 MB). A fragment whose size or
// component count disagrees with the header's rows, columns and samples is refused before it
// is decoded, and the refusal says so; one that agrees loads.
TEST(TDicomParse, AJpegTwoThousandFragmentThatDisagreesWithTheHeaderIsRefusedUnderAPinnedPeak) {
  const auto File = [](Integer Columns, Integer Rows, Integer Samples, const std::vector<Byte>& Fragment) {
    TDicomBytes D(TDicomBytes::Jpeg2000);
    D.Picture(Columns, Rows, 8, Samples, 1, Samples == 1 ? "MONOCHROME2" : "RGB").Fragments({}, {Fragment});
    return D.Bytes();
  };
  const TFragmentCase Cases[] = {
      {"a header of 1 x 1", File(1, 1, 1, Jpeg2000Claiming(10000, 10000, 1)), false},
      {"a colour header of 1 x 1", File(1, 1, 3, Jpeg2000Claiming(8000, 8000, 3)), false},
      {"the columns only", File(16, 16, 1, Jpeg2000Claiming(10000, 16, 1)), false},
      {"the samples only", File(16, 16, 3, Jpeg2000Claiming(16, 16, 1)), false},
      {"the frame of the header", File(16, 16, 3, Jpeg2000Claiming(16, 16, 3)), true},
  };
  ExpectFramesLoadOrAreRefused(Cases, "JPEG 2000 fragment");
}

TEST(TDicomParse, PackBitsSegmentsUnpackWithinBothLimits) {
  const TRleCase Cases[] = {
      {{2, 7, 8, 9}, 3, {7, 8, 9}, 4},                    // literal run
      {{0xFE, 5}, 3, {5, 5, 5}, 2},                       // repeat 1 - n times
      {{0x80, 0xFF, 4}, 2, {4, 4}, 3},                    // -128 is skipped
      {{0xFD, 6, 1, 3}, 2, {6, 6}, 2},                    // stops at the expected count
      {{4, 1, 2}, 5, {1, 2, 0, 0, 0}, 3},                 // a literal cut by the data's end
      {{0x81, 9, 0}, 200, std::vector<Byte>(128, 9), 3},  // the longest repeat, then a literal cut
  };
  for (const TRleCase& C : Cases) {
    std::vector<Byte> Out(static_cast<size_t>(C.Expected), 0);
    const Integer Consumed =
        DicomUnpackRLE(C.Data.data(), static_cast<Integer>(C.Data.size()), Out.data(), C.Expected);
    std::vector<Byte> Want = C.Out;
    Want.resize(Out.size(), 0);
    EXPECT_EQ(Out, Want);
    EXPECT_EQ(Consumed, C.Consumed);
  }
}

TEST(TDicomParse, TheDictionaryGivesTheVRsOfKnownElements) {
  EXPECT_EQ(DicomLookupVR(0x0028, 0x0010), "US");
  EXPECT_EQ(DicomLookupVR(0x0002, 0x0010), "UI");
  EXPECT_EQ(DicomLookupVR(0x0028, 0x1050), "DS");
  EXPECT_EQ(DicomLookupVR(0xFFFE, 0xE000), "!!");
  EXPECT_EQ(DicomLookupVR(0xFFFE, 0xE0DD), "!!");
  EXPECT_EQ(DicomLookupVR(0x7FE0, 0x0010), "xs");  // OB or OW
  EXPECT_EQ(DicomLookupVR(0x0009, 0x0010), "xs");  // private: not in the dictionary
}

TEST(TDicomParse, LosslessDecoderRefusesWhatItCannotDecode) {
  TIELocalProgress Progress;
  TLosslessJpegImage Image;
  // A baseline frame (SOF0) is no lossless frame.
  const std::vector<Byte> Baseline = {0xFF, 0xD8, 0xFF, 0xC0, 0,    11, 8,    0,   1,
                                      0,    1,    1,    1,    0x11, 0,  0xFF, 0xD9};
  EXPECT_FALSE(
      LosslessJpegDecode(Baseline.data(), static_cast<Integer>(Baseline.size()), Image, Progress.Progress));
  // A Huffman table of 18 codes.
  std::vector<Byte> TooMany = {0xFF, 0xD8, 0xFF, 0xC4, 0, 2 + 17 + 18, 0, 0, 18};
  TooMany.resize(TooMany.size() + 14 + 18, 0);
  EXPECT_FALSE(
      LosslessJpegDecode(TooMany.data(), static_cast<Integer>(TooMany.size()), Image, Progress.Progress));
}

// Writes the DICOM harness's seed of many scans: a JPEG fragment of 64 x 64 grey in 300 scans.
TEST(TDicomParse, DISABLED_WriteFuzzSeeds) {
  const std::string Stream = manyscan::Stream(64, 64, 300);
  TDicomBytes D("1.2.840.10008.1.2.4.50");
  D.Picture(64, 64, 8, 1, 1, "MONOCHROME2").Fragments({}, {std::vector<Byte>(Stream.begin(), Stream.end())});
  WriteFuzzSeed("dicom/jpeg-fragment-many-scans.dcm", D.Bytes());
  const std::string Arithmetic = manyscan::ArithmeticStream(64, 64, 1, 6);
  TDicomBytes A("1.2.840.10008.1.2.4.51");
  A.Picture(64, 64, 8, 1, 1, "MONOCHROME2")
      .Fragments({}, {std::vector<Byte>(Arithmetic.begin(), Arithmetic.end())});
  WriteFuzzSeed("dicom/jpeg-fragment-arithmetic-passes.dcm", A.Bytes());
}

}  // namespace
