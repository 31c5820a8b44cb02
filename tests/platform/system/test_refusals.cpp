// The library's English wording of each refusal kind: it takes as many values as the readers give
// that kind, in their order, and a program's wording that would take another count is not used.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/Refusals.h"

namespace {

using enum TRefusalKind;

// Each kind with the number of values its readers give.
struct TKindValues {
  TRefusalKind Kind;
  int Values;
};
constexpr TKindValues KindValues[] = {
    {EmptyFile, 0},
    {HoldsText, 1},
    {OtherFormat, 2},
    {NotAPicture, 1},
    {BmpBitCount, 1},
    {BmpCoding, 2},
    {BmpBitFields, 1},
    {BmpCompression, 2},
    {TiffCompression, 2},
    {TiffCompressionNumber, 1},
    {TiffYCbCr, 4},
    {TiffRepeatedData, 0},
    {TiffFloatSamples, 1},
    {TiffSampleBits, 1},
    {BigTiff, 0},
    {PamFile, 0},
    {WrittenOnlyFormat, 1},
    {UnreadPictureFormat, 1},
    {DicomNotDicom, 0},
    {DicomNoPicture, 0},
    {DicomDeflated, 0},
    {DicomSyntax, 1},
    {DicomCoding, 1},
    {DicomVideo, 1},
    {DicomNearLossless, 0},
    {DicomMultiComponent, 0},
    {DicomJpip, 0},
    {DicomRetiredJpeg, 0},
    {DicomMime, 0},
    {DicomJpegBits, 1},
    {DicomJpegHierarchical, 0},
    {DicomJpegHierarchicalLossless, 0},
    {DicomJpegArithmeticLossless, 0},
    {DicomNoRedTable, 0},
    {DicomNoGreenTable, 0},
    {DicomNoRedGreenTables, 0},
    {DicomNoBlueTable, 0},
    {DicomNoRedBlueTables, 0},
    {DicomNoGreenBlueTables, 0},
    {DicomNoTables, 0},
    {DicomLayout, 3},
    {DicomSize, 2},
    {DicomMissingFrame, 1},
    {DicomLimits, 3},
    {DicomJpegSize, 4},
    {DicomJpegScans, 0},
    {DicomJpeg2000Size, 6},
    {DicomLosslessSamples, 2},
    {DicomLosslessDamaged, 1},
    {DicomLosslessNoFrame, 1},
    {DicomRleSegments, 2},
    {DicomRleOutside, 2},
    {DicomRleShort, 2},
    {DicomRleTooSmall, 4},
    {DicomFragmentEmpty, 1},
    {DicomFragmentShort, 3},
    {DicomFrameEmpty, 0},
    {DicomFrameShort, 2},
    {BmpInvalid, 0},
    {IconInvalid, 0},
    {IconPng, 0},
    {IconBitCount, 1},
    {IconCoding, 2},
    {IconBitFields, 1},
    {IconCompression, 2},
    {IconHeaderShort, 1},
    {IconHeaderPastData, 2},
    {MetafileInvalid, 0},
    {MetafileTooCostly, 0},
    {PictureExtension, 1},
    {DamagedPicture, 1},
    {PcxLayout, 2},
    {JpegUndecodable, 0},
    {JpegScans, 0},
    {JpegNoMemory, 0},
    {JpegTooLarge, 2},
    {JpegBeyondData, 2},
    {JpegNoData, 0},
    {JpegNotJpeg, 0},
    {JpegEndsEarly, 0},
    {JpegDamaged, 0},
    {JpegCoding, 0},
    {JpegSaveTooBig, 3},
    {JpegSaveMarker, 1},
    {JpegSaveFailed, 0},
    {HdpPixelFormat, 2},
    {HdpPastEnd, 0},
    {HdpNoSuchFrame, 0},
    {HdpDirectory, 0},
    {HdpNotHdPhoto, 0},
    {HdpDataEnds, 0},
    {HdpDamaged, 0},
    {HdpValues, 0},
    {HdpUnsupported, 0},
    {HdpCodecVersion, 0},
    {HdpCodecFailed, 0},
    {DecoderCrashed, 1},
    {DecoderOutOfMemory, 1},
    {DecoderOutOfTime, 1},
    {DecoderNotStarted, 1},
    {DecoderEnded, 1},
    {Jpeg2000Decoder, 0},
    {Jpeg2000TooCostly, 0},
    {PngSignature, 0},
    {PngUnexpectedEnd, 0},
    {PngIhdrNotFirst, 0},
    {PngInvalidIhdr, 0},
    {PngSizeExceeds, 2},
    {PngUnknownCompression, 1},
    {PngUnknownInterlace, 1},
    {PngUnknownCriticalChunk, 1},
    {PngInvalidCrc, 1},
    {PngMissingIdat, 0},
    {PngCompressedData, 1},
    {PngInvalidPalette, 0},
    {PngNoImageData, 0},
    {GifSignature, 0},
    {GifPrematureEnd, 0},
    {GifCircularTable, 0},
    {GifExtensionIntroducer, 0},
    {GifAppExtensionSize, 1},
    {GifInvalidData, 0},
    {GifUnknownExtension, 0},
    {AviUnreadable, 0},
    {AviNoVideo, 0},
    {AviNoFrame, 2},
    {AviNoDecoder, 1},
    {AviDecoderRefused, 1},
    {AviNoPicture, 1},
};

TEST(Refusals, EachKindsEnglishWordingTakesTheValuesItsReadersGiveInTheirOrder) {
  ASSERT_EQ(std::size(KindValues), static_cast<std::size_t>(RefusalKindCount)) << "a kind without a row";
  for (const TKindValues& Row : KindValues) {
    const TRefusal Refusal{Row.Kind, [&] {
                             std::vector<std::string> Values;
                             for (int I = 1; I <= Row.Values; ++I)
                               Values.push_back("<" + std::to_string(I) + ">");
                             return Values;
                           }()};
    const std::string Text = RefusalText(Refusal);
    SCOPED_TRACE(std::string(RefusalKey(Row.Kind)) + ": " + Text);
    EXPECT_EQ(Text.find("%s"), std::string::npos);
    std::size_t At = 0;
    for (const std::string& Value : Refusal.Values) {
      At = Text.find(Value, At);
      ASSERT_NE(At, std::string::npos) << Value;
    }
    EXPECT_EQ(ERefused(Refusal).GetMessage(), Text);
  }
}

TEST(Refusals, AWordingTakingAnotherCountOfValuesFallsBackToEnglish) {
  const TRefusal Refusal{DicomSize, {"0", "4"}};
  const std::string English = "The DICOM picture's header says it is 0 x 4 pixels.";
  EXPECT_EQ(RefusalText(Refusal, "Kopf: %s x %s (100%%)"), "Kopf: 0 x 4 (100%)");
  for (const char* Wrong : {"", "Kopf: %s", "Kopf: %s x %s x %s", "Kopf: 100%% %s"})
    EXPECT_EQ(RefusalText(Refusal, Wrong), English) << Wrong;
}

// What the user can do follows the cause: a file that holds no picture is no picture to save
// again, one whose decode ran out of memory is no damaged file, and a drawing too costly to load
// whole may be saved again simpler; a decoder another process ended says nothing of its file; a
// picture of a format that cannot be read may be converted.
TEST(Refusals, TheAdviceFollowsTheCause) {
  const struct {
    TRefusalKind Kind;
    TRefusalAdvice Advice;
  } Cases[] = {
      {EmptyFile, TRefusalAdvice::OtherPicture},
      {HoldsText, TRefusalAdvice::OtherPicture},
      {WrittenOnlyFormat, TRefusalAdvice::OtherPicture},
      {NotAPicture, TRefusalAdvice::OtherPicture},
      {DamagedPicture, TRefusalAdvice::SaveAgain},
      {DecoderCrashed, TRefusalAdvice::SaveAgain},
      {DecoderOutOfTime, TRefusalAdvice::SaveAgain},
      {DecoderOutOfMemory, TRefusalAdvice::FreeMemory},
      {HdpCodecFailed, TRefusalAdvice::SaveAgain},
      {MetafileTooCostly, TRefusalAdvice::SaveAgain},
      {JpegNotJpeg, TRefusalAdvice::OtherPicture},
      {JpegEndsEarly, TRefusalAdvice::SaveAgain},
      {JpegDamaged, TRefusalAdvice::SaveAgain},
      {JpegCoding, TRefusalAdvice::SaveAgain},
      {JpegNoMemory, TRefusalAdvice::FreeMemory},
      {JpegUndecodable, TRefusalAdvice::SaveAgain},
      {DecoderEnded, TRefusalAdvice::OpenAgain},
      {UnreadPictureFormat, TRefusalAdvice::ConvertPicture},
      {AviNoVideo, TRefusalAdvice::OtherPicture},
      {AviNoFrame, TRefusalAdvice::OtherPicture},
      {AviNoPicture, TRefusalAdvice::SaveAgain},
  };
  for (const auto& C : Cases) EXPECT_EQ(RefusalAdvice(C.Kind), C.Advice) << RefusalKey(C.Kind);
}

}  // namespace
