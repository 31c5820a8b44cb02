// The readers that hold one picture in several JPEG streams, or in a stream of more blocks than the
// picture, charge every stream to one allowance of decoding work set from the picture's size: a
// TIFF page of JPEG strips whose passes each fit their own frame but not the page together,
// and a grey DICOM picture whose JPEG fragment passes over three components of its size.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/core/iemask.h"
#include "imaging/formats/iedicom.h"
#include "imaging/io/jpegfilt.h"
#include "imaging/io/tiffilt.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/classes/JpegScanLimits.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Refusals.h"
#include "platform/system/Streams.h"
#include "tests/imaging/formats/DicomTestSupport.h"
#include "tests/imaging/io/TiffBuildSupport.h"
#include "tests/support/ManyScanJpeg.h"

namespace {

// Passes over its blocks each stream asks for: within one frame's allowance, past it twice over.
constexpr int Passes = 40;
static_assert(Passes <= JpegMaxPassesPerBlock && 2 * Passes > JpegMaxPassesPerBlock);

struct TLoad {
  bool Aborting = false;
  bool Partial = false;
  Integer WarningCode = 0;
  std::string Reason;
};

// A grey page of 16 x Strips in strips of one row, each its own stream of a frame of 16 x 8 (the
// strip padded to whole blocks) passing Passes times over its blocks: together the strips ask for
// Passes times each of the page's blocks Strips times over.
std::vector<Byte> JpegStripsPage(Integer Strips) {
  const std::string Stream = manyscan::Stream(16, 8, Passes);
  TTiffTestPage P;
  P.Long(256, {16}).Long(257, {uint64_t(Strips)}).Short(277, {1}).Short(258, {8});
  P.Short(262, {1}).Short(259, {7}).Long(278, {1});
  P.Strips(std::vector<std::vector<Byte>>(static_cast<size_t>(Strips), {Stream.begin(), Stream.end()}));
  return TTiffTestFile().Build({P});
}

TLoad LoadTiff(const std::vector<Byte>& File) {
  TMemoryStream Stream;
  Stream.Write(File.data(), static_cast<Integer>(File.size()));
  Stream.SetPosition(0);
  TIEBitmap Bitmap;
  TIOParamsVals Params;
  TIELocalProgress Local;
  std::unique_ptr<TIEMask> Alpha;
  Integer Pages = 0;
  TLoad L;
  try {
    TiffReadStream(&Bitmap, &Stream, Pages, Params, Local.Progress, false, Alpha, false, false, false);
  } catch (const EInvalidGraphic& E) {
    L.Reason = E.GetMessage();
  }
  L.Aborting = Local.Aborting;
  L.Partial = Local.Partial;
  L.WarningCode = Params.JpegWarningCode;
  return L;
}

TEST(JpegSharedBudget, TheStripsOfATiffPageShareThePagesAllowance) {
  const TLoad One = LoadTiff(JpegStripsPage(1));
  EXPECT_FALSE(One.Aborting) << One.Reason;
  EXPECT_FALSE(One.Partial);
  // Alone, each strip after the first would be within its frame's allowance as the first is.
  const TLoad Eight = LoadTiff(JpegStripsPage(8));
  EXPECT_TRUE(Eight.Aborting || Eight.Partial) << "every strip decoded";
  EXPECT_EQ(Eight.WarningCode, JpegScanBoundCode) << Eight.Reason;
}

// A DICOM picture of Samples samples whose fragment is a JPEG of three full-size components.
std::unique_ptr<TDicomRead> ReadDicomOfThreeComponents(Integer Samples) {
  const std::string Stream = manyscan::FullFrameStream(64, 64, 3, Passes);
  TDicomBytes D("1.2.840.10008.1.2.4.50");
  D.Picture(64, 64, 8, Samples, 1, Samples == 1 ? "MONOCHROME2" : "RGB")
      .Fragments({}, {std::vector<Byte>(Stream.begin(), Stream.end())});
  return ReadDicomBytes(D.Bytes());
}

TEST(JpegSharedBudget, ADicomFragmentIsChargedToThePicturesAllowance) {
  const auto Colour = ReadDicomOfThreeComponents(3);
  EXPECT_FALSE(Colour->Aborted) << Colour->Reason;
  EXPECT_FALSE(Colour->Bitmap.IsEmpty());
  // Its frame's own allowance would hold the fragment; the grey picture's does not.
  const auto Grey = ReadDicomOfThreeComponents(1);
  EXPECT_TRUE(Grey->Aborted);
  EXPECT_EQ(Grey->Reason, RefusalText({TRefusalKind::DicomJpegScans, {}}));
}

// A fragment whose coefficients would hold more memory than its picture allows (ten components of
// the grey picture's size, in several scans) is refused before its scans, saying memory, as the
// JPEG file's own load says it.
TEST(JpegSharedBudget, ADicomFragmentPastTheCoefficientBoundIsRefusedForMemory) {
  const std::string Stream = manyscan::Padded(manyscan::FullFrameStream(4000, 4000, 10, 1, 0), 4096);
  TDicomBytes D("1.2.840.10008.1.2.4.50");
  D.Picture(4000, 4000, 8, 1, 1, "MONOCHROME2")
      .Fragments({}, {std::vector<Byte>(Stream.begin(), Stream.end())});
  const auto Read = ReadDicomBytes(D.Bytes());
  EXPECT_TRUE(Read->Aborted);
  EXPECT_TRUE(Read->Bitmap.IsEmpty());
  EXPECT_EQ(Read->Reason, RefusalText({TRefusalKind::JpegNoMemory, {}}));
}

}  // namespace
