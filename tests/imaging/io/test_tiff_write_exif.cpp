// The TIFF writer's metadata: EXIF and GPS directories through a two-page file, a page of
// tags only, and the IPTC, XMP and annotation blocks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/core/iecmykprofile.h"
#include "imaging/core/ieicc.h"
#include "imaging/core/ieimagingannot.h"
#include "imaging/core/ieiptc.h"
#include "imaging/io/tiffilt.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Streams.h"
#include "tests/imaging/io/TiffWriteTestSupport.h"
#include "tests/support/MissingParts.h"

namespace {

// The tests fill this by position, so the order of the fields matters. Latitude is the degrees
// alone; SetExif adds fixed minutes and seconds.
struct TExifValues {
  Double ExposureTime;
  std::string Make, Model, DateTime;
  std::u16string UserComment;
  Integer Iso;
  std::string GpsLatitudeRef;
  Double Latitude;
};

// The counterpart of ExpectExif. The versions and the seconds are constants repeated there, so a
// change here needs the same change there.
void SetExif(TIOParamsVals& P, const TExifValues& V) {
  P.ExifPresent = true;
  P.SetExifOrientation(1);
  P.SetExifExposureTime(V.ExposureTime);
  P.ExifMake = V.Make;
  P.ExifModel = V.Model;
  P.ExifDateTime = V.DateTime;
  P.ExifUserComment = V.UserComment;
  P.SetExifISOSpeedRatings(0, V.Iso);
  P.ExifExifVersion = "0220";
  P.GpsVersionID = "2.2.0.0";
  P.GpsLatitudeRef = V.GpsLatitudeRef;
  // Degrees, minutes and seconds, each stored as a rational of its own.
  P.GpsLatitude = {V.Latitude, 30, 15.5};
}

void ExpectExif(TIOParamsVals& P, const TExifValues& V) {
  EXPECT_TRUE(P.ExifPresent);
  // The time passes through a stored fraction. Values such as 0.004, which is 1/250, survive that
  // to within the few units in the last place this comparison allows; one without a short fraction
  // might not.
  EXPECT_DOUBLE_EQ(P.ExifExposureTime, V.ExposureTime);
  // The tag's presence is asked for apart from its value: 33434 is the exposure time.
  EXPECT_TRUE(P.HasExifTag(33434));
  EXPECT_EQ(P.ExifMake, V.Make);
  EXPECT_EQ(P.ExifModel, V.Model);
  EXPECT_EQ(P.ExifDateTime, V.DateTime);
  EXPECT_EQ(P.ExifUserComment, V.UserComment);
  EXPECT_EQ(P.GetExifISOSpeedRatings(0), V.Iso);
  EXPECT_EQ(P.ExifExifVersion, "0220");
  EXPECT_EQ(P.GpsVersionID, "2.2.0.0");
  EXPECT_EQ(P.GpsLatitudeRef, V.GpsLatitudeRef);
  EXPECT_DOUBLE_EQ(P.GpsLatitude[0], V.Latitude);
  EXPECT_DOUBLE_EQ(P.GpsLatitude[2], 15.5);
}

// These tests look at metadata, so the pixels are one plain fill and the width is what tells pages
// apart.
std::unique_ptr<TIEBitmap> Picture(Integer Width) {
  auto B = std::make_unique<TIEBitmap>(Width, 4, ie24RGB);
  B->Fill(128);
  return B;
}

TEST(TiffWriteExif, ATwoPageFileKeepsEachPagesExif) {
  // The two sets differ in each field, and their texts mostly in length, so a value carried over
  // from the other page would show.
  const TExifValues First{0.004, "Maker", "Model One", "2026:12:11 06:00:00", u"first page", 200, "N", 47};
  const TExifValues Second{0.5, "Other maker", "Two", "2025:01:02 03:04:05", u"second", 800, "S", 12};
  TMemoryStream Stream;
  {
    // The picture and the parameters live in this block alone, so the second page starts from
    // fresh ones and cannot inherit the first page's tags.
    auto Page = Picture(8);
    TIOParamsVals Params;
    SetExif(Params, First);
    ASSERT_EQ(WriteTiffPage(Stream, Page.get(), Params).Pages, 1);
  }
  {
    auto Page = Picture(9);
    TIOParamsVals Params;
    SetExif(Params, Second);
    Params.SetImageIndex(1);
    // The first write left the position past the start; appending begins again from the header.
    Stream.SetPosition(0);
    ASSERT_EQ(WriteTiffPage(Stream, Page.get(), Params, /*Append=*/true).Pages, 2);
  }
  const std::vector<Byte> File = TiffStreamBytes(Stream);
  const TExifValues* Expected[2] = {&First, &Second};
  for (Integer Index = 0; Index < 2; ++Index) {
    SCOPED_TRACE(Index);
    TIEBitmap Back;
    TIOParamsVals Params;
    const TTiffReadBack R = ReadTiffPage(File, Index, Back, Params);
    ASSERT_FALSE(R.Aborting);
    EXPECT_EQ(R.PageCount, 2);
    // The widths 8 and 9 confirm that the page asked for was read before its metadata is compared.
    EXPECT_EQ(Back.GetWidth(), 8 + Index);
    ExpectExif(Params, *Expected[Index]);
  }
  const auto Pages = ParseWrittenTiff(File);
  ASSERT_EQ(Pages.size(), 2u);
  for (const TWrittenPage& Page : Pages) {
    // 34665 links to the EXIF directory and 34853 to the GPS one; both belong to each page and not
    // to the file.
    EXPECT_TRUE(Page.Has(34665));
    EXPECT_TRUE(Page.Has(34853));
  }
  // The EXIF and GPS tags keep the forms the library has always written (an ASCII ExifVersion,
  // references without their zero), which tiffinfo warns about but reads.
  REQUIRE_TOOLS("tiffinfo");
  const TTiffinfoVerdict Verdict = RunTiffinfo(File);
  EXPECT_EQ(Verdict.ExitCode, 0) << Verdict.Output;
  // The missing first letter lets the search match both Error and error; warnings may appear.
  EXPECT_EQ(Verdict.Output.find("rror"), std::string::npos) << Verdict.Output;
}

TEST(TiffWriteExif, WithoutAPictureOnlyTheDescriptiveTagsAndTheExifLinkAreWritten) {
  TIOParamsVals Params;
  Params.ExifPresent = true;
  Params.ExifMake = "Maker";
  // XMP would go to tag 700, outside the range accepted below, so setting it here proves that it
  // is left out when there is no picture.
  Params.XmpInfo = "<x:xmpmeta/>";
  Params.TiffPageName = "not written";
  TMemoryStream Stream;
  const TTiffWriteResult R = WriteTiffPage(Stream, nullptr, Params);
  EXPECT_FALSE(R.Aborting);
  EXPECT_EQ(R.Pages, 1);
  const auto Pages = ParseWrittenTiff(TiffStreamBytes(Stream));
  ASSERT_EQ(Pages.size(), 1u);
  // The range also excludes the width and height, 256 and 257: a directory without a picture must
  // not claim a size.
  for (Word Tag : Pages[0].Order) EXPECT_TRUE(Tag == 34665 || (Tag >= 270 && Tag <= 296)) << Tag;
  EXPECT_TRUE(Pages[0].Has(34665));
  // Tag 271 is the maker, which belongs in the main directory even though it is set with the EXIF
  // values.
  EXPECT_TRUE(Pages[0].Has(271));
  EXPECT_FALSE(Pages[0].Has(34853)) << "no GPS version, no GPS directory";
}

TEST(TiffWriteExif, TheIptcBlockIsCountedInLongValuesRoundedUp) {
  // Blocks of 14 and 16 bytes (the list pads its datasets to an even size).
  for (Integer DataLength : {1, 3}) {
    SCOPED_TRACE(DataLength);
    TIOParamsVals Params;
    const Byte Data[5] = {'a', 'b', 'c', 'd', 'e'};
    // Just the first DataLength bytes of the array are taken.
    Params.IPTCInfo->AddItem(2, 120, DataLength, Data);
    std::unique_ptr<Byte[]> Block;
    Integer Length = 0;
    // The same list saved directly gives the bytes the file must hold.
    Params.IPTCInfo->SaveToBuffer(Block, Length, false);
    // A dataset has a 5-byte header. The record version takes 5 + 2, padded to 8; ours takes 5 + 1
    // = 6 or 5 + 3 = 8, which makes 14 or 16.
    ASSERT_EQ(Length, DataLength == 1 ? 14 : 16);
    auto Page = Picture(4);
    const std::vector<Byte> File = WriteTiffBytes(Page.get(), Params);
    // The tag is copied because the parsed pages live just for this statement; a reference into
    // them could dangle.
    const TWrittenTag Iptc = ParseWrittenTiff(File)[0].Tag(33723);
    EXPECT_EQ(Iptc.Type, 4);
    // 14 bytes are three and a half LONGs, rounded up to 4, and 16 are exactly 4, so both lengths
    // give the same count.
    EXPECT_EQ(Iptc.Count, 4u);
    // The comparison stops at Length: for the 14-byte block the last two bytes of the fourth LONG
    // are filler and are not checked.
    EXPECT_TRUE(std::equal(Block.get(), Block.get() + Length, Iptc.Bytes.begin()));

    TIEBitmap Back;
    TIOParamsVals ReadParams;
    ASSERT_FALSE(ReadTiffPage(File, 0, Back, ReadParams).Aborting);
    // The record version dataset, then ours.
    ASSERT_EQ(ReadParams.IPTCInfo->Count(), 2);
    EXPECT_EQ(ReadParams.IPTCInfo->GetDataSet(1), 120);
    // The length read back is the dataset's own, 1 or 3, without the padding byte.
    EXPECT_EQ(ReadParams.IPTCInfo->GetItemLength(1), DataLength);
  }
}

TEST(TiffWriteExif, XmpAndAnnotationsAreWrittenAsByteBlocks) {
  TIOParamsVals Params;
  Params.XmpInfo = "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>";
  auto Page = Picture(4);
  const std::vector<Byte> File = WriteTiffBytes(Page.get(), Params);
  const TWrittenPage Written = ParseWrittenTiff(File)[0];
  EXPECT_EQ(Written.Tag(700).Type, 1);
  // The count is the text's exact size: as a byte block it gets no terminating zero, unlike an
  // ASCII tag.
  EXPECT_EQ(Written.Tag(700).Count, Params.XmpInfo.size());
  EXPECT_FALSE(Written.Has(32932)) << "no annotations, no block";
  EXPECT_FALSE(Written.Has(34675)) << "no profile, no block";
  TIEBitmap Back;
  TIOParamsVals ReadParams;
  ASSERT_FALSE(ReadTiffPage(File, 0, Back, ReadParams).Aborting);
  EXPECT_EQ(ReadParams.XmpInfo, Params.XmpInfo);
  ExpectTiffinfoAccepts(File);
}

TEST(TiffWriteExif, AnInputProfileIsWrittenUnlessItWasAppliedToThePixels) {
  const std::vector<Byte>& Profile = IEBuiltinCMYKProfileData();
  for (bool Applied : {false, true}) {
    SCOPED_TRACE(Applied);
    TIOParamsVals Params;
    TIEICC* Input = Params.GetInputICC();
    Input->LoadFromBuffer(Profile.data(), static_cast<Integer>(Profile.size()));
    // The later checks mean something just for a profile that loaded; an invalid one might be left
    // out for that reason alone.
    ASSERT_TRUE(Input->IsValid());
    if (Applied) {
      // A transform made and freed marks the profile applied.
      std::vector<Byte> Out(3);
      const Byte Ink[4] = {0, 0, 0, 0};
      // One CMYK pixel is converted to three BGR bytes. The colour is of no interest, the state it
      // leaves in the profile is.
      Input->Transform(Params.GetOutputICC(), iecCMYK, iecBGR, 0, 0, Ink, Out.data(), 1);
      Input->FreeTransform();
      // Confirms the premise, so that a missing tag below is due to the applied mark.
      ASSERT_TRUE(Input->GetApplied());
    }
    auto Page = Picture(4);
    const std::vector<Byte> File = WriteTiffBytes(Page.get(), Params);
    const TWrittenPage Written = ParseWrittenTiff(File)[0];
    // Fatal, because the lines below fetch the tag and need it to be there.
    ASSERT_EQ(Written.Has(34675), !Applied);
    // An applied profile leaves no block to compare or read back; writing it would have a reader
    // convert the pixels a second time.
    if (Applied) continue;
    EXPECT_EQ(Written.Tag(34675).Type, 7);
    // The bytes must match in full: the profile is embedded as loaded, not rebuilt.
    EXPECT_EQ(Written.Tag(34675).Bytes, Profile);
    TIEBitmap Back;
    TIOParamsVals ReadParams;
    ASSERT_FALSE(ReadTiffPage(File, 0, Back, ReadParams).Aborting);
    EXPECT_EQ(ReadParams.GetInputICC()->GetRawLength(), static_cast<Integer>(Profile.size()));
  }
}

}  // namespace
