/*
 * Exercises TIOParamsVals as a plain object with no owning component: its defaults, its resets,
 * its linked setters and its copying. Dirty moves a fresh object away from the defaults, then a
 * test runs SetDefaultParams, ResetInfo or Assign and looks at what changed and what stayed.
 * ExpectDefaults serves both construction and reset, so the two cannot drift apart unnoticed. The
 * tests share a fixture that replaces the process-wide clock, because a reset stores the current
 * date. Optional parts such as profiles, annotations and the EXIF thumbnail are read here in ways
 * that do not create them, so null means absent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/core/ieicc.h"
#include "imaging/core/ieimagingannot.h"
#include "imaging/core/ieiptc.h"
#include "imaging/core/ielists.h"
#include "imaging/core/iemarkerlist.h"
#include "imaging/io/ieiolibrary.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Clock.h"
#include "platform/system/DateTime.h"
#include "platform/system/StringList.h"

namespace {

// The defaults every reset gives, field by field as the parameters are documented.
void ExpectDefaults(const TIOParamsVals& P) {
  // EXPECT rather than ASSERT throughout, so one run reports all the fields that differ instead of
  // stopping at the first.
  EXPECT_EQ(P.BitsPerSample, 8);
  EXPECT_EQ(P.SamplesPerPixel, 3);
  EXPECT_TRUE(P.FileName.empty());
  EXPECT_EQ(P.FileType, 0);
  EXPECT_EQ(P.ImageCount, 0);
  EXPECT_FALSE(P.GetThumbnail);
  EXPECT_EQ(P.FileWidth, 0);
  EXPECT_EQ(P.FileHeight, 0);
  EXPECT_FALSE(P.NativePixelFormat);

  EXPECT_EQ(P.TiffCompression, 0);
  EXPECT_EQ(P.TiffSubIndex, -1);
  EXPECT_EQ(P.TiffPhotometric, 2);
  EXPECT_EQ(P.TiffPlanarConfig, 1);
  EXPECT_EQ(P.TiffTileIndex, -1);
  EXPECT_EQ(P.TiffPageNumber, -1);
  EXPECT_EQ(P.TiffPageCount, -1);
  EXPECT_EQ(P.TiffOrientation, 1);
  EXPECT_EQ(P.ExifOrientation, 0);  // the EXIF reset comes after the TIFF group
  EXPECT_EQ(P.TiffJpegQuality, 80);
  EXPECT_EQ(P.TiffJpegColorSpace, 2);
  EXPECT_EQ(P.TiffZipCompression, 1);
  EXPECT_EQ(P.TiffFillOrder, 1);
  EXPECT_EQ(P.TiffByteOrder, 1);
  EXPECT_TRUE(P.TiffImageDescription.empty());

  EXPECT_EQ(P.GifVersion, "GIF89a");
  EXPECT_EQ(P.GifAction, 2);
  EXPECT_FALSE(P.GifHasTransparentColor);
  EXPECT_EQ(P.GifComments->GetCount(), 0);

  EXPECT_EQ(P.JpegColorSpace, 2);
  EXPECT_EQ(P.JpegQuality, 80);
  EXPECT_EQ(P.JpegDCTMethod, 0);
  EXPECT_EQ(P.JpegChromaSubsampling, 1);
  EXPECT_FALSE(P.JpegProgressive);
  EXPECT_EQ(P.JpegScale, 1);
  EXPECT_EQ(P.JpegScaleUsed, 1);
  EXPECT_FALSE(P.JpegExifThumbnailOnly);
  EXPECT_EQ(P.JpegMarkerList->Count(), 0);

  EXPECT_EQ(P.J2000ColorSpace, 1);
  EXPECT_EQ(P.J2000Rate, 1.0);
  EXPECT_EQ(P.PcxVersion, 5);
  EXPECT_EQ(P.PcxCompression, 1);
  EXPECT_EQ(P.BmpVersion, 1);
  EXPECT_EQ(P.BmpCompression, 0);
  EXPECT_FALSE(P.BmpHandleAlpha);

  EXPECT_EQ(P.IcoBackground, (TIERGBTriple{255, 255, 255}));
  EXPECT_EQ(P.CurBackground, (TIERGBTriple{255, 255, 255}));
  EXPECT_EQ(P.CurXHotSpot, 0);
  EXPECT_EQ(P.CurYHotSpot, 0);
  EXPECT_EQ(P.IcoSizes[0], (std::array<Integer, 2>{64, 64}));
  EXPECT_EQ(P.IcoBitCounts[0], 8);
  // Slot 0 holds the single default icon of 64 by 64 at 8 bits, so the loop starts at 1 and wants
  // zeros in the rest. The streamed index tells which slot failed.
  for (Integer I = 1; I < IEMaxIcoImages; ++I) {
    EXPECT_EQ(P.IcoSizes[I], (std::array<Integer, 2>{0, 0})) << I;
    EXPECT_EQ(P.IcoBitCounts[I], 0) << I;
  }

  EXPECT_FALSE(P.PngInterlaced);
  EXPECT_EQ(P.PngFilter, 0);
  EXPECT_EQ(P.PngCompression, 5);
  EXPECT_EQ(P.PngTextKeys->GetCount(), 0);
  EXPECT_EQ(P.DicomTags->GetCount(), 0);

  EXPECT_TRUE(P.TgaCompressed);
  EXPECT_EQ(P.TgaAspectRatio, 1.0);
  EXPECT_EQ(P.TgaGamma, 2.2);
  EXPECT_EQ(P.TgaDate, 36526.0);  // the date of the reset, without its time

  EXPECT_EQ(P.IPTCInfo->Count(), 0);
  EXPECT_EQ(P.PxmComments->GetCount(), 0);
  EXPECT_EQ(P.AviFrameCount, 0);
  EXPECT_EQ(P.PsPaperWidth, 595);
  EXPECT_EQ(P.PsPaperHeight, 842);
  EXPECT_EQ(P.PsCompression, 1);
  EXPECT_EQ(P.PsTitle, "No Title");
  EXPECT_EQ(P.PdfPaperWidth, 595);
  EXPECT_EQ(P.PdfCompression, 2);
  EXPECT_TRUE(P.PdfTitle.empty());
  // The doubles are compared exactly, so a reset has to store these very values and not something
  // computed close to them.
  EXPECT_EQ(P.RawFactors, (std::array<Double, 4>{0.6, 1.0, 1.0, 1.0}));
  EXPECT_EQ(P.RawFlags, (std::array<bool, 4>{true, false, false, false}));
  EXPECT_EQ(P.HeaderlessRawOptions.BitsPerPixel, 8);
  EXPECT_FALSE(P.PsdLoadLayers);
  EXPECT_TRUE(P.PsdReplaceLayers);
  EXPECT_EQ(P.HdpImageQuality, 0.9);
  EXPECT_TRUE(P.XmpInfo.empty());
  EXPECT_EQ(P.GetColorMapCount(), 0);

  EXPECT_FALSE(P.ExifPresent);
  EXPECT_EQ(P.ExifExposureTime, -1);
  EXPECT_EQ(P.ExifBrightnessValue, -1000);
  EXPECT_TRUE(P.ExifTags.empty());
  // These two lookups return null when nothing is there, whereas ExifThumbnailNeeded and
  // GetImagingAnnot create the object. The profiles are read as fields for the same reason:
  // GetOutputICC would make one and the check for null would mean nothing.
  EXPECT_EQ(P.GetExifThumbnail(), nullptr);
  EXPECT_EQ(P.FindImagingAnnot(), nullptr);
  EXPECT_EQ(P.InputICC, nullptr);
  EXPECT_EQ(P.OutputICC, nullptr);
  EXPECT_EQ(P.DefaultICC, nullptr);
}

// Every index copy, so that a test sees which ones a setter missed.
std::vector<Integer> ImageIndexCopies(const TIOParamsVals& P) {
  // Callers compare the result with six equal numbers, so the order does not matter, but the
  // length does: another copy added here needs the 6 in those tests changed too.
  return {P.ImageIndex, P.TiffImageIndex, P.DcxImageIndex, P.GifImageIndex, P.IcoImageIndex, P.CurImageIndex};
}

// Changes a value of every group, the containers and the lazily made objects.
void Dirty(TIOParamsVals& P) {
  // Each value has to differ from the one ExpectDefaults wants, or a reset that forgets the field
  // would still pass. A new parameter therefore belongs in both functions.
  P.FileName = u"old.jpg";
  P.FileType = 3;
  P.BitsPerSample = 1;
  P.SamplesPerPixel = 1;
  // The setters are used for linked values so that the copies move together: this one puts 4 in
  // all six index fields, where a plain assignment would change one.
  P.SetImageIndex(4);
  P.SetImageCount(9);
  P.SetGetExifThumbnail(true);
  P.TiffCompression = 5;
  P.TiffImageDescription = "scan";
  // Sets the EXIF orientation as well; the Assign test relies on finding 6 in both fields.
  P.SetTiffOrientation(6);
  P.TiffPhotometric = 5;
  P.GifVersion = "GIF87a";
  P.GifComments->Add("comment");
  P.JpegQuality = 95;
  // The length is passed separately and leaves out the terminating zero: "note" is 4 bytes, as
  // "cap" is 3 in the IPTC item below.
  P.JpegMarkerList->AddMarker(IEJpegCOM, "note", 4);
  P.IcoSizes[1] = {32, 32};
  P.IcoBitCounts[1] = 24;
  P.CurYHotSpot = 7;
  P.PngTextKeys->Add("Title");
  P.TgaGamma = 1.0;
  P.TgaDate = 1.0;
  P.PsTitle = "Page";
  // The exact inverse of the default flags, so a reset that restores only some of the four is
  // noticed.
  P.RawFlags = {false, true, true, true};
  P.XmpInfo = "<x/>";
  P.ColorMap.assign(16, TIERGBTriple{1, 2, 3});
  P.IPTCInfo->AddItem(2, 120, 3, "cap");
  P.SetExifFNumber(2.8);
  // From here to the end of the function, calls are made for their side effect: the thumbnail, the
  // annotations and the three profiles come into being, which gives later resets and copies
  // something to free or duplicate.
  P.ExifThumbnailNeeded()->Allocate(2, 2, ie24RGB);
  P.GetImagingAnnot();
  P.GetInputICC();
  P.GetOutputICC();
  P.GetDefaultICC();
}

// An APP1 payload holding an EXIF block (the header and a tiny TIFF structure) tagged by its
// last byte, so that a test can tell two of them apart.
std::vector<Byte> ExifPayload(Byte Tag) {
  // Six bytes of EXIF header come first, then a little-endian TIFF header whose offset 8, counted
  // from the first 'I', points at a directory count of zero. The tag follows as byte 17, outside
  // anything the empty directory describes.
  std::vector<Byte> Payload = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0, Tag};
  return Payload;
}

// Callers pass temporaries that die at the end of the statement, and the ResetEXIF test reads
// marker data afterwards, so it depends on the list holding its own bytes.
void AddPayloadMarker(TIEMarkerList& List, Byte Type, const std::vector<Byte>& Payload) {
  List.AddMarker(Type, Payload.data(), static_cast<Integer>(Payload.size()));
}

// A fixed afternoon, so that the TGA date of a reset is known.
class IOParams : public ::testing::Test {
 protected:
  // The clock source is a global pointer to a member of this fixture. It is set once the member
  // exists and cleared in the destructor body, which runs before the member is destroyed, so no
  // later test reads a dead clock.
  IOParams() { SetClockSource(&Clock); }
  ~IOParams() override { SetClockSource(nullptr); }
  // The whole part is the day and .75 is 18 hours into it. A reset must drop the fraction, which
  // is why ExpectDefaults wants exactly 36526.0.
  TFakeClock Clock{0, 36526.75};
};

}  // namespace

TEST_F(IOParams, NewObjectHoldsEveryDefault) {
  TIOParamsVals P;
  ExpectDefaults(P);
}

TEST_F(IOParams, ResetRestoresEveryDefault) {
  TIOParamsVals P;
  Dirty(P);
  P.SetDefaultParams();
  ExpectDefaults(P);
  // The index copies are not part of ExpectDefaults, so they are checked here, after Dirty set all
  // six to 4. The TIFF and GIF counts likewise come down from 9.
  EXPECT_EQ(ImageIndexCopies(P), std::vector<Integer>(6, 0));
  EXPECT_EQ(P.TiffImageCount, 0);
  EXPECT_EQ(P.GifImageCount, 0);
}

// With no owner there is no bitmap to take a size from, so a reset must leave Width, Height and
// the resolution as the caller set them. The tests with an owning component cover the opposite
// case.
TEST_F(IOParams, FreeStandingResetLeavesSizeAndResolutionAlone) {
  TIOParamsVals P;
  EXPECT_EQ(P.IO, nullptr);
  EXPECT_EQ(P.DpiX, 0);
  EXPECT_EQ(P.DpiY, 0);
  EXPECT_EQ(P.Width, 0);
  EXPECT_EQ(P.Height, 0);
  P.Width = 640;
  P.Height = 480;
  P.SetDpiX(96);
  P.SetDefaultParams();
  EXPECT_EQ(P.Width, 640);
  EXPECT_EQ(P.Height, 480);
  EXPECT_EQ(P.DpiX, 96);
}

// The warning total and code belong to the last read, not to the options, so they have to survive
// a reset.
TEST_F(IOParams, ResetKeepsTheReadersJpegWarnings) {
  TIOParamsVals P;
  P.JpegWarningTotal = 3;
  P.JpegWarningCode = 117;
  P.SetDefaultParams();
  EXPECT_EQ(P.JpegWarningTotal, 3);
  EXPECT_EQ(P.JpegWarningCode, 117);
}

TEST_F(IOParams, ResetTakesTheLibraryLzwCodecsOfThatMoment) {
  // The codec hooks are process-wide, so the old ones are kept and put back at the end. The checks
  // in between are EXPECTs, which do not leave the function, so the restore is reached even when
  // one fails.
  const auto SavedGif = IEGifLzwDecompressProc;
  const auto SavedTiff = IETiffLzwCompressProc;
  TIOParamsVals P;
  // Lambdas without captures convert to plain function pointers, which gives two addresses to
  // compare. Their bodies do not matter, as nothing here decodes or compresses.
  TGifLzwDecompressProc Gif = [](const Byte*, Integer, Integer, Byte*, Integer) { return true; };
  TTiffLzwCompressProc Tiff = [](const Byte*, Integer, TStream*, void*&) {};
  IEGifLzwDecompressProc = Gif;
  IETiffLzwCompressProc = Tiff;
  // P was built before the hooks changed and must still hold the earlier codec: the pointer is
  // taken at construction and again at each reset, not looked up live.
  EXPECT_EQ(P.GifLzwDecompressProc, SavedGif);
  P.SetDefaultParams();
  EXPECT_EQ(P.GifLzwDecompressProc, Gif);
  EXPECT_EQ(P.TiffLzwCompressProc, Tiff);
  IEGifLzwDecompressProc = SavedGif;
  IETiffLzwCompressProc = SavedTiff;
}

TEST_F(IOParams, IndexCountAndThumbnailSettersWriteEveryCopy) {
  TIOParamsVals P;
  P.SetImageIndex(3);
  EXPECT_EQ(ImageIndexCopies(P), std::vector<Integer>(6, 3));
  P.SetImageCount(5);
  // The AVI frame count is one of the image counts, so 5 has to arrive there too.
  EXPECT_EQ((std::vector<Integer>{P.ImageCount, P.TiffImageCount, P.GifImageCount, P.AviFrameCount}),
            std::vector<Integer>(4, 5));
  P.SetGetExifThumbnail(true);
  EXPECT_TRUE(P.GetThumbnail);
  EXPECT_TRUE(P.JpegExifThumbnailOnly);
  P.SetExifOrientation(8);
  EXPECT_EQ(P.TiffOrientation, 8);
}

TEST_F(IOParams, ExifResolutionDropsTheFractionForTheDpiOnly) {
  TIOParamsVals P;
  // 299.6 becomes 299, not 300: the resolution in whole dots is cut, not rounded, while the EXIF
  // field keeps the fraction.
  P.SetExifXResolution(299.6);
  EXPECT_EQ(P.DpiX, 299);
  EXPECT_EQ(P.ExifXResolution, 299.6);
  // A negative value tells cutting from rounding down: -72.9 must give -72, where a floor would
  // give -73.
  P.SetExifYResolution(-72.9);
  EXPECT_EQ(P.DpiY, -72);
  EXPECT_EQ(P.ExifYResolution, -72.9);
  // The link works the other way as well, so setting the whole-number resolution overwrites the
  // 299.6 kept above.
  P.SetDpiX(150);
  EXPECT_EQ(P.ExifXResolution, 150.0);
}

TEST_F(IOParams, ResetInfoClearsWhatWasReadAndKeepsTheWritingOptions) {
  TIOParamsVals P;
  Dirty(P);
  P.ResetInfo();
  EXPECT_EQ(P.IPTCInfo->Count(), 0);
  EXPECT_EQ(P.FindImagingAnnot(), nullptr);
  EXPECT_EQ(P.JpegMarkerList->Count(), 0);
  EXPECT_EQ(P.GifComments->GetCount(), 0);
  EXPECT_EQ(P.PngTextKeys->GetCount(), 0);
  EXPECT_TRUE(P.TiffImageDescription.empty());
  EXPECT_TRUE(P.XmpInfo.empty());
  EXPECT_TRUE(P.ExifTags.empty());
  EXPECT_EQ(P.GetExifThumbnail(), nullptr);
  // The input profile describes the picture that was read, so it goes with the other information,
  // unlike the output and default profiles checked below.
  EXPECT_EQ(P.InputICC, nullptr);
  // Writing options and the profiles a save converts with stay.
  EXPECT_EQ(P.JpegQuality, 95);
  EXPECT_EQ(P.TiffCompression, 5);
  EXPECT_EQ(P.GifVersion, "GIF87a");
  EXPECT_EQ(P.GetColorMapCount(), 16);
  EXPECT_NE(P.OutputICC, nullptr);
  EXPECT_NE(P.DefaultICC, nullptr);
}

TEST_F(IOParams, ResetExifDeletesOnlyTheFirstExifBlock) {
  TIOParamsVals P;
  const std::vector<Byte> Xmp = {'h', 't', 't', 'p', ':', '/', '/'};
  // An APP1 marker without the EXIF header stands first, so code that deletes by marker type alone
  // would remove the wrong one.
  AddPayloadMarker(*P.JpegMarkerList, IEJpegAPP1, Xmp);
  AddPayloadMarker(*P.JpegMarkerList, IEJpegAPP1, ExifPayload(1));
  AddPayloadMarker(*P.JpegMarkerList, IEJpegAPP1, ExifPayload(2));
  P.SetExifFNumber(2.8);
  P.ResetEXIF();
  EXPECT_TRUE(P.ExifTags.empty());
  EXPECT_EQ(P.ExifFNumber, -1);
  // Three markers went in and the one tagged 1 must be gone, leaving the other APP1 at index 0 and
  // the block tagged 2 at index 1. The ASSERT stops the test before those indices are used on a
  // shorter list.
  ASSERT_EQ(P.JpegMarkerList->Count(), 2);
  EXPECT_EQ(P.JpegMarkerList->GetMarkerLength(0), static_cast<Integer>(Xmp.size()));
  const Integer Second = P.JpegMarkerList->GetMarkerLength(1);
  EXPECT_EQ(P.JpegMarkerList->GetMarkerData(1)[Second - 1], 2);
}

TEST_F(IOParams, AssignCopiesValuesAndMakesDeepCopies) {
  TIOParamsVals Source;
  Dirty(Source);
  Source.SetDpiX(72);
  Source.SetDpiY(144);
  // Comes after SetDpiX on purpose: DpiX stays 72 while the EXIF value becomes 72.5. If Assign
  // copied through SetDpiX last, the fraction would be lost and the check for 72.5 below would
  // fail.
  Source.SetExifXResolution(72.5);
  Source.ColorMap.resize(256);
  // Gives all 256 entries distinct contents; entry 200, for example, is {200, 55, 100}. A copy
  // that is short or shifted cannot compare equal.
  for (Integer I = 0; I < 256; ++I) Source.ColorMap[I] = TIERGBTriple{Byte(I), Byte(255 - I), Byte(I / 2)};
  Source.GetImagingAnnot()->AddObject(std::make_unique<TIEImagingObject>());

  TIOParamsVals Dest;
  Dest.Assign(Source);
  EXPECT_EQ(Dest.IO, nullptr);
  EXPECT_EQ(Dest.FileName, u"old.jpg");
  EXPECT_EQ(Dest.JpegQuality, 95);
  EXPECT_EQ(Dest.PsTitle, "Page");
  EXPECT_EQ(Dest.DpiX, 72);
  EXPECT_EQ(Dest.DpiY, 144);
  EXPECT_EQ(Dest.ExifXResolution, 72.5);
  EXPECT_EQ(ImageIndexCopies(Dest), std::vector<Integer>(6, 4));
  EXPECT_EQ(Dest.TiffOrientation, 6);
  EXPECT_EQ(Dest.ExifOrientation, 6);
  EXPECT_EQ(Dest.TiffCompression, 5);
  EXPECT_EQ(Dest.TiffImageDescription, "scan");
  EXPECT_TRUE(Dest.JpegExifThumbnailOnly);
  EXPECT_EQ(Dest.GetColorMapCount(), 256);
  EXPECT_EQ(Dest.ColorMap, Source.ColorMap);
  EXPECT_EQ(Dest.ExifFNumber, 2.8);
  EXPECT_EQ(Dest.ExifTags, Source.ExifTags);
  ASSERT_NE(Dest.GetExifThumbnail(), nullptr);
  // A different address together with the same width shows a duplicate; sharing the pointer would
  // leave two objects holding one thumbnail.
  EXPECT_NE(Dest.GetExifThumbnail(), Source.GetExifThumbnail());
  EXPECT_EQ(Dest.GetExifThumbnail()->GetWidth(), 2);
  ASSERT_NE(Dest.FindImagingAnnot(), nullptr);
  EXPECT_EQ(Dest.FindImagingAnnot()->Count(), 1);
  // The copied annotations must point back to the object that now holds them, otherwise they would
  // refer to Source after it is gone.
  EXPECT_EQ(Dest.FindImagingAnnot()->GetOwner(), &Dest);
  ASSERT_NE(Dest.OutputICC, nullptr);
  EXPECT_NE(Dest.OutputICC, Source.OutputICC);

  // Containers are copies, not shared.
  Source.GifComments->Add("later");
  Source.JpegMarkerList->Clear();
  Source.IPTCInfo->Clear();
  // The source now has two comments and no markers or IPTC items, so a count of 1 in each of these
  // shows that Dest kept its own.
  EXPECT_EQ(Dest.GifComments->GetCount(), 1);
  EXPECT_EQ(Dest.JpegMarkerList->Count(), 1);
  EXPECT_EQ(Dest.IPTCInfo->Count(), 1);
  EXPECT_EQ(Dest.PngTextKeys->GetStrings(0), "Title");
}

// Assigning must also take away: parts the source lacks end up null in a destination that had
// them, rather than staying behind from the earlier picture.
TEST_F(IOParams, AssignFromAnObjectWithoutOptionalPartsFreesThem) {
  TIOParamsVals Dest;
  Dirty(Dest);
  TIOParamsVals Source;
  Dest.Assign(Source);
  EXPECT_EQ(Dest.GetExifThumbnail(), nullptr);
  EXPECT_EQ(Dest.FindImagingAnnot(), nullptr);
  EXPECT_EQ(Dest.InputICC, nullptr);
  EXPECT_EQ(Dest.OutputICC, nullptr);
  EXPECT_EQ(Dest.DefaultICC, nullptr);
  EXPECT_EQ(Dest.GetColorMapCount(), 0);
  EXPECT_EQ(Dest.JpegMarkerList->Count(), 0);
  EXPECT_TRUE(Dest.ExifTags.empty());
}

TEST_F(IOParams, OutputProfileIsMadeAsSRGB) {
  TIOParamsVals P;
  TIEICC* Output = P.GetOutputICC();
  ASSERT_NE(Output, nullptr);
  EXPECT_TRUE(Output->IsValid());
  // The second call returns the same object, so the profile is made once and then kept.
  EXPECT_EQ(P.GetOutputICC(), Output);
  // The input profile is also made on request, but stays invalid until a real one is loaded into
  // it.
  EXPECT_FALSE(P.GetInputICC()->IsValid());
}
