// The PostScript writer's document text: header, page geometry, operators per compression, the
// data count and the page count of multi-page documents.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "imaging/formats/iepostscript.h"
#include "imaging/io/iedocumentstates.h"
#include "imaging/io/zezudidioparams.h"
#include "tests/imaging/formats/FormatsTestSupport.h"
#include "tests/imaging/formats/PsPdfTestSupport.h"
#include "tests/support/TestLocales.h"

namespace {

std::vector<std::string> WriteDocument(TIEBitmap* Picture, TIOParamsVals& Params) {
  TMemoryStream Stream;
  TTestProgress Progress;
  PostScriptAddPage(&Stream, Picture, Params, Progress.Progress);
  EXPECT_FALSE(Progress.Aborting);
  return SplitText(StreamText(Stream), "\r\n");
}

// Compares whole lines, so a longer line that merely starts with the text does not count.
bool HasLine(const std::vector<std::string>& Lines, const std::string& Line) {
  return std::find(Lines.begin(), Lines.end(), Line) != Lines.end();
}

// The ASCII85 data characters between "%%BeginData" and "%%EndData": line breaks and the
// "~>" end marks left out.
Integer DataCharacters(const std::vector<std::string>& Lines) {
  auto It = std::find_if(Lines.begin(), Lines.end(),
                         [](const std::string& L) { return L.starts_with("%%BeginData"); });
  Integer Count = 0;
  // Starts two lines on, past the "%%BeginData" line and the image operator after it, since the
  // declared count leaves the operator out.
  for (It += 2; It != Lines.end() && *It != "%%EndData"; ++It) {
    std::string Line = *It;
    // Cuts out just the marks, because data characters may stand before one on the same line.
    for (size_t At; (At = Line.find("~>")) != std::string::npos;) Line.erase(At, 2);
    Count += static_cast<Integer>(Line.size());
  }
  return Count;
}

TEST(PostScriptWriter, ColourPageOnDefaultPaper) {
  auto Picture = PsPdfColourPicture(300, 200);
  TIOParamsVals Params(nullptr);
  Params.PsCompression = 0;
  const std::vector<std::string> Lines = WriteDocument(Picture.get(), Params);
  // Stops here on a short document, before the fixed indices and the Page range below reach past
  // its end.
  ASSERT_GT(Lines.size(), 30u);
  EXPECT_EQ(Lines[0], "%!PS-Adobe-3.0");
  EXPECT_EQ(Lines[1], "%%Creator: ZezudId by Orbistrel");
  EXPECT_EQ(Lines[2], "%%Title: No Title");
  EXPECT_TRUE(Lines[3].starts_with("%%CreationDate: "));
  EXPECT_EQ(Lines[4], "%%DocumentData: Clean7Bit");
  EXPECT_EQ(Lines[5], "%%LanguageLevel: 2");
  EXPECT_EQ(Lines[6], "%%Pages: 1     ");
  // The paper is 595 by 842, as the translate and scale lines show; the box names the last point,
  // one less each way.
  EXPECT_EQ(Lines[7], "%%BoundingBox: 0 0 594 841");
  EXPECT_EQ(Lines[8], "%%EndComments");
  const std::vector<std::string> Page(Lines.begin() + 9, Lines.begin() + 23);
  // The picture is fitted by the width: 200 * 595 / 300 = 396.67, written as 396. Moving to the
  // top edge and scaling by a negative height makes the rows run downwards. Entry 12 is copied
  // from the output because its number depends on the coded data; it is checked separately below.
  const std::vector<std::string> Expected = {
      "%%Page: 1 1",
      "0 842 translate",
      "595 -396 scale",
      "300 200 8",
      "[ 300 0 0 200 0 0 ]",
      "/rstr 300 string def",
      "/gstr 300 string def",
      "/bstr 300 string def",
      "{currentfile /ASCII85Decode filter /RunLengthDecode filter rstr readstring pop}",
      "{currentfile /ASCII85Decode filter /RunLengthDecode filter gstr readstring pop}",
      "{currentfile /ASCII85Decode filter /RunLengthDecode filter bstr readstring pop}",
      "true 3",
      Page[12],
      "colorimage"};
  EXPECT_EQ(Page, Expected);
  EXPECT_EQ(Page[12], "%%BeginData:      " + std::to_string(DataCharacters(Lines)) + " ASCII Bytes");
  // Every row brings one string for each of the three planes.
  EXPECT_EQ(std::count_if(Lines.begin(), Lines.end(), [](const std::string& L) { return L.ends_with("~>"); }),
            600);
  const std::vector<std::string> Tail(Lines.end() - 5, Lines.end());
  // The empty last entry is what follows the line break after "%%EOF".
  EXPECT_EQ(Tail, (std::vector<std::string>{"%%EndData", "showpage", "%%Trailer", "%%EOF", ""}));
  EXPECT_EQ(Params.BitsPerSample, 8);
  EXPECT_EQ(Params.SamplesPerPixel, 3);
  // Bytes past ASCII fail whether char is signed or not: they are either negative or above 126.
  for (const std::string& Line : Lines)
    for (const char C : Line) ASSERT_TRUE(C >= 32 && C < 127) << Line;
}

// The header says it is 7-bit clean: its date keeps the English names in any user's language
// ("Di Dez" in German, "di dec" in Dutch, "Mär" past ASCII).
TEST(PostScriptWriter, TheCreationDateIsEnglishWhateverTheLanguage) {
  const TTestLocale Locale("de_DE.UTF-8");
  SKIP_WITHOUT_LOCALE(Locale);
  auto Picture = PsPdfColourPicture(30, 20);
  TIOParamsVals Params(nullptr);
  const std::vector<std::string> Lines = WriteDocument(Picture.get(), Params);
  ASSERT_GT(Lines.size(), 3u);
  // regex_match must cover the whole line, so text after the year would fail too.
  EXPECT_TRUE(std::regex_match(Lines[3], std::regex("%%CreationDate: (Sun|Mon|Tue|Wed|Thu|Fri|Sat) "
                                                    "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                                    "\\d\\d \\d\\d:\\d\\d:\\d\\d \\d{4}")))
      << Lines[3];
}

TEST(PostScriptWriter, TitleAndPaperComeFromTheParameters) {
  auto Picture = PsPdfColourPicture(10, 40);
  TIOParamsVals Params(nullptr);
  Params.PsTitle = "Mosaic (draft)";
  // By the width alone the scale could be 200 / 10 = 20, but 40 rows would then need 800 points of
  // a 100 point page, so the smaller scale decides.
  Params.PsPaperWidth = 200;
  Params.PsPaperHeight = 100;
  const std::vector<std::string> Lines = WriteDocument(Picture.get(), Params);
  EXPECT_EQ(Lines[2], "%%Title: Mosaic (draft)");
  EXPECT_EQ(Lines[7], "%%BoundingBox: 0 0 199 99");
  EXPECT_EQ(Lines[10], "0 100 translate");
  // Fitted by the height: 100 / 40 = 2.5.
  EXPECT_EQ(Lines[11], "25 -100 scale");
}

// The operators before the data, by pixel format and compression.
TEST(PostScriptWriter, OperatorsFollowTheCompression) {
  struct TCase {
    bool OneBit;
    Byte Compression;
    std::string Filter;  // the line after the image matrix
    std::string Operator;
  };
  // Both fax cases share this tail and differ only in K. Columns and Rows must match the 21 by 9
  // picture made below, whose width is deliberately no multiple of 8 here: each row ends in a
  // partly used byte.
  const std::string Fax =
      " /BlackIs1 true /Columns 21 /Rows 9 /EndOfLine false /Uncompressed true /EncodedByteAlign false"
      " /EndOfBlock false >> /CCITTFaxDecode filter";
  // Compression 3 gives DCT data for colour only; a 1-bit picture gets the same run-length filter
  // as with 0.
  const TCase Cases[] = {
      {true, 0, "currentfile /ASCII85Decode filter /RunLengthDecode filter", "image"},
      {true, 1, "currentfile /ASCII85Decode filter << /K -1" + Fax, "image"},
      {true, 2, "currentfile /ASCII85Decode filter << /K 1" + Fax, "image"},
      {true, 3, "currentfile /ASCII85Decode filter /RunLengthDecode filter", "image"},
      {false, 3, "currentfile /ASCII85Decode filter << >> /DCTDecode filter", "colorimage"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(std::to_string(Case.Compression) + (Case.OneBit ? " 1-bit" : " colour"));
    auto Picture = Case.OneBit ? PsPdfOneBitPicture(21, 9) : PsPdfColourPicture(21, 9);
    TIOParamsVals Params(nullptr);
    Params.PsCompression = Case.Compression;
    const std::vector<std::string> Lines = WriteDocument(Picture.get(), Params);
    EXPECT_EQ(Lines[12], Case.OneBit ? "21 9 1" : "21 9 8");
    EXPECT_EQ(Lines[14], Case.Filter);
    // Colour has one more line before the data, "false 3": one source carries all three
    // components, unlike the "true 3" of the uninterleaved planes above.
    const Integer Next = Case.OneBit ? 15 : 16;
    if (!Case.OneBit) {
      EXPECT_EQ(Lines[15], "false 3");
    }
    EXPECT_EQ(Lines[Next], "%%BeginData:      " + std::to_string(DataCharacters(Lines)) + " ASCII Bytes");
    EXPECT_EQ(Lines[Next + 1], Case.Operator);
    EXPECT_EQ(Params.BitsPerSample, Case.OneBit ? 1 : 8);
  }
}

TEST(PostScriptWriter, PagesAreCountedInTheHeaderLine) {
  auto Picture = PsPdfOneBitPicture(16, 4);
  TIOParamsVals Params(nullptr);
  TMemoryStream Stream;
  TTestProgress Progress;
  // The state carries the document from page to page and is handed over to PostScriptEndFile, so
  // no page can be appended after that.
  std::unique_ptr<PsDocumentState> State = PostScriptBeginFile(&Stream, Params);
  // Eleven pages take the count to two digits.
  for (Integer Page = 0; Page < 11; ++Page)
    PostScriptAppendPage(*State, &Stream, Picture.get(), Params, Progress.Progress);
  PostScriptEndFile(std::move(State), &Stream);
  // Ending without a state must be accepted, and the document must still close with the same two
  // lines.
  PostScriptEndFile(nullptr, &Stream);
  const std::vector<std::string> Lines = SplitText(StreamText(Stream), "\r\n");
  // "11" and four blanks fill the same six characters as "1" and five, so the line's length does
  // not change with the count.
  EXPECT_EQ(Lines[6], "%%Pages: 11    ");
  EXPECT_TRUE(HasLine(Lines, "%%Page: 1 1"));
  EXPECT_TRUE(HasLine(Lines, "%%Page: 11 11"));
  EXPECT_EQ(std::count(Lines.begin(), Lines.end(), "showpage"), 11);
  EXPECT_EQ(Lines[Lines.size() - 3], "%%Trailer");
  EXPECT_EQ(Lines[Lines.size() - 2], "%%EOF");
}

TEST(PostScriptWriter, OtherPixelFormatsAreWrittenAsColourWithoutChangingThePicture) {
  TIEBitmap Grey(6, 2, ie8g);
  TIOParamsVals Params(nullptr);
  const std::vector<std::string> Lines = WriteDocument(&Grey, Params);
  EXPECT_EQ(Lines[12], "6 2 8");
  EXPECT_TRUE(HasLine(Lines, "colorimage"));
  // The page is written as 8-bit colour, yet the caller's bitmap must still be grey afterwards.
  EXPECT_EQ(Grey.GetPixelFormat(), ie8g);
}

// Digits stand left with blanks after them; a number wider than the field is written whole, never
// cut.
TEST(PostScriptWriter, PaddedInt) {
  EXPECT_EQ(PsPaddedInt(0, 6), "0     ");
  EXPECT_EQ(PsPaddedInt(123456, 6), "123456");
  EXPECT_EQ(PsPaddedInt(1234567, 6), "1234567");
}

}  // namespace

namespace {

// Calls the writer directly, since WriteDocument expects no abort. The failure shows in the
// aborting flag, and not even the header may reach the stream.
TEST(PostScriptWriter, EmptyPictureWritesNothingAndFails) {
  TIEBitmap Empty;
  TIOParamsVals Params(nullptr);
  TMemoryStream Stream;
  TTestProgress Progress;
  PostScriptAddPage(&Stream, &Empty, Params, Progress.Progress);
  EXPECT_TRUE(Progress.Aborting);
  EXPECT_EQ(Stream.GetSize(), 0);
}

}  // namespace
