// The PDF writer's document: object numbering, image dictionaries per compression, the content
// stream's placement, the information dictionary and exact cross-reference offsets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/formats/iepdfwriter.h"
#include "imaging/formats/iepsdcursor.h"
#include "imaging/formats/tiflzw.h"
#include "imaging/io/iedocumentstates.h"
#include "imaging/io/zezudidioparams.h"
#include "tests/imaging/formats/FormatsTestSupport.h"
#include "tests/imaging/formats/PsPdfTestSupport.h"

namespace {

// Runs the single-call writer on a fresh memory stream and returns the bytes as text. A write that
// aborts marks the test failed but still returns what was written. Params is a non-const reference
// so that the tests can look at the values it holds after the write.
std::string WritePdf(TIEBitmap* Picture, TIOParamsVals& Params) {
  TMemoryStream Stream;
  TTestProgress Progress;
  PdfAddPage(&Stream, Picture, Params, Progress.Progress);
  EXPECT_FALSE(Progress.Aborting);
  return StreamText(Stream);
}

// The text of object Number from its "n 0 obj" line to "endobj"; empty when missing.
std::string ObjectText(const std::string& Pdf, Integer Number) {
  // The leading newline ties the match to the start of a line. Without it, a search for object 1
  // would also match inside "11 0 obj".
  const std::string Head = "\n" + std::to_string(Number) + " 0 obj\n";
  const size_t Start = Pdf.find(Head);
  if (Start == std::string::npos) return {};
  const size_t End = Pdf.find("\nendobj", Start);
  return Pdf.substr(Start + Head.size(), End - Start - Head.size());
}

// The object's dictionary (up to its stream data).
std::string DictionaryText(const std::string& Pdf, Integer Number) {
  const std::string Object = ObjectText(Pdf, Number);
  // An object without a stream gives npos here, and substr then returns the whole object, so the
  // same helper serves plain dictionaries.
  return Object.substr(0, Object.find("\nstream\n"));
}

// Number must name an object that has a stream. The 8 is the length of "\nstream\n". The end is
// searched from the back because packed or raw pixel bytes could themselves spell "endstream".
std::string StreamData(const std::string& Pdf, Integer Number) {
  const std::string Object = ObjectText(Pdf, Number);
  const size_t Start = Object.find("\nstream\n") + 8;
  return Object.substr(Start, Object.rfind("\nendstream") - Start);
}

bool Has(const std::string& Text, const std::string& Part) {
  return Text.find(Part) != std::string::npos;
}

TEST(PdfWriter, ColourPictureWithDefaultParameters) {
  auto Picture = PsPdfColourPicture(300, 200);
  TIOParamsVals Params(nullptr);
  const std::string Pdf = WritePdf(Picture.get(), Params);
  EXPECT_TRUE(Pdf.starts_with("%PDF-1.4\n"));
  // The numbers checked below follow one scheme for a single page: 1 catalog, 2 resources, 3
  // image, 4 content stream, 5 page, 6 page tree, 7 information dictionary.
  EXPECT_EQ(DictionaryText(Pdf, 1), "<< /Type /Catalog\n/Pages 6 0 R\n>>");
  EXPECT_EQ(DictionaryText(Pdf, 2), "<< /ProcSet [/PDF /ImageB ]\n/XObject << /lm1 3 0 R\n>>\n>>");
  const std::string Image = DictionaryText(Pdf, 3);
  EXPECT_TRUE(Has(Image, "/Type /XObject\n/Subtype /Image\n")) << Image;
  // Uncompressed RGB without row padding: 300 * 200 * 3 = 180000 bytes.
  EXPECT_TRUE(Has(Image, "/Length 180000\n"));
  EXPECT_TRUE(Has(Image, "/ColorSpace /DeviceRGB\n/BitsPerComponent 8\n"));
  EXPECT_TRUE(Has(Image, "/Width 300\n/Height 200\n"));
  EXPECT_FALSE(Has(Image, "/Filter"));
  const std::string Data = StreamData(Pdf, 3);
  ASSERT_EQ(Data.size(), 180000u);
  // Top row first, red, green, blue.
  const TIERGBTriple First = Picture->GetPixel24(0, 0), Last = Picture->GetPixel24(299, 199);
  EXPECT_EQ(Byte(Data[0]), First.rgbtRed);
  EXPECT_EQ(Byte(Data[2]), First.rgbtBlue);
  // The last pixel starts three bytes before the end, at 180000 - 3 = 179997, so its blue sample
  // is byte 179999.
  EXPECT_EQ(Byte(Data[179997]), Last.rgbtRed);
  EXPECT_EQ(Byte(Data[179999]), Last.rgbtBlue);
  // The picture fills the page width of 595 and keeps its proportions: 200 * 595 / 300 = 396.67,
  // written as 396. PDF counts y from the bottom, so 842 - 396 = 446 puts it against the top edge.
  EXPECT_EQ(StreamData(Pdf, 4), "q\n595 0 0 396 0 446 cm\n/lm1 Do\nQ");
  EXPECT_EQ(DictionaryText(Pdf, 5),
            "<< /Type /Page\n/Resources 2 0 R\n/MediaBox [0 0 595 842 ]\n/Contents 4 0 R\n/Parent 6 0 R\n>>");
  EXPECT_EQ(DictionaryText(Pdf, 6), "<< /Type /Pages\n/Kids [5 0 R ]\n/Count 1\n>>");
  // Size is one more than the highest object number: seven objects plus the free entry 0.
  EXPECT_TRUE(Has(Pdf, "trailer\n<< /Size 8\n/Root 1 0 R\n/Info 7 0 R\n>>\n"));
  EXPECT_EQ(Params.BitsPerSample, 8);
  EXPECT_EQ(Params.SamplesPerPixel, 3);
}

// Each offset of the cross-reference table names the start of its object's "n 0 obj" line, and
// startxref the table; also after bytes the stream held before the document.
TEST(PdfWriter, CrossReferenceOffsetsAreExact) {
  auto Picture = PsPdfOneBitPicture(40, 30);
  TIOParamsVals Params(nullptr);
  Params.PdfTitle = "T";
  TMemoryStream Stream;
  // These four bytes shift the whole document. Offsets counted from the document's own first byte
  // would come out four too small and miss every object below.
  Stream.WriteBuffer("junk", 4);
  TTestProgress Progress;
  PdfAddPage(&Stream, Picture.get(), Params, Progress.Progress);
  const std::string Pdf = StreamText(Stream);
  // "startxref" cannot match here, because the pattern wants a newline directly before "xref".
  // Adding 1 steps over that newline to the table's first letter.
  const size_t Table = Pdf.rfind("\nxref\n") + 1;
  const std::string StartXref = Pdf.substr(Pdf.rfind("startxref\n") + 10);
  EXPECT_EQ(StartXref, std::to_string(Table) + "\n%%EOF\n");
  const std::vector<std::string> Lines = SplitText(Pdf.substr(Table), "\n");
  // The section starts at object 0 and has eight entries: the head of the free list and objects 1
  // to 7.
  EXPECT_EQ(Lines[1], "0 8");
  EXPECT_EQ(Lines[2], "0000000000 65535 f ");
  for (Integer Number = 1; Number <= 7; ++Number) {
    const std::string& Entry = Lines[2 + Number];
    // Ten digits of offset and the nine characters of " 00000 n " make 19. With the newline that
    // is the 20 bytes PDF demands for an entry, which lets readers jump straight to one.
    ASSERT_EQ(Entry.size(), 19u);
    EXPECT_EQ(Entry.substr(10), " 00000 n ");
    const size_t Offset = std::stoul(Entry.substr(0, 10));
    EXPECT_EQ(Pdf.substr(Offset, std::to_string(Number).size() + 6), std::to_string(Number) + " 0 obj");
  }
}

TEST(PdfWriter, OneBitImagesByCompression) {
  struct TCase {
    Byte Compression;
    std::string Filter;  // the dictionary text up to ColorSpace, after Length
    // The value Params.PdfCompression holds after the write, which can differ from the one asked
    // for.
    Byte CompressionAfter;
  };
  // The end of the fax parameters, the same for each fax case. Columns and Rows are those of the
  // 40 by 30 picture written below.
  const std::string Fax =
      "/BlackIs1 true\n/Columns 40\n/Rows 30\n/EndOfLine false\n/Uncompressed true\n/EncodedByteAlign false\n"
      "/EndOfBlock false\n>>\n";
  // K is negative for pure two-dimensional coding (Group 4) and positive for mixed coding. Value
  // 4, which gives JPEG for a colour picture, falls back to the coding of 3 here and is stored
  // back as 3. Value 9 is written without a filter and left as it is.
  const TCase Cases[] = {
      {0, "", 0},
      {1, "/Filter [/RunLengthDecode ]\n", 1},
      {2, "/Filter /CCITTFaxDecode\n/DecodeParms << /K -1\n" + Fax, 2},
      {3, "/Filter /CCITTFaxDecode\n/DecodeParms << /K 1\n" + Fax, 3},
      {4, "/Filter /CCITTFaxDecode\n/DecodeParms << /K 1\n" + Fax, 3},
      {5, "/Filter /LZWDecode\n", 5},
      {9, "", 9},
  };
  auto Picture = PsPdfOneBitPicture(40, 30);
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(int(Case.Compression));
    TIOParamsVals Params(nullptr);
    Params.PdfCompression = Case.Compression;
    const std::string Pdf = WritePdf(Picture.get(), Params);
    const std::string Image = DictionaryText(Pdf, 3);
    // Steps past the line with the length, which varies with the compression, so that what remains
    // up to ColorSpace is exactly the filter text.
    const size_t AfterLength = Image.find('\n', Image.find("/Length ")) + 1;
    EXPECT_EQ(Image.substr(AfterLength, Image.find("/ColorSpace") - AfterLength), Case.Filter);
    EXPECT_TRUE(Has(Image, "/ColorSpace /DeviceGray\n/BitsPerComponent 1\n"));
    EXPECT_EQ(Params.PdfCompression, Case.CompressionAfter);
    EXPECT_EQ(Params.BitsPerSample, 1);
    if (Case.Filter.empty()) {
      const std::string Data = StreamData(Pdf, 3);
      // Forty pixels at one bit take 5 bytes, so 30 rows give 150 bytes with no padding between
      // them.
      ASSERT_EQ(Data.size(), 5u * 30u);
      // Byte 5 * 2 + 1 = 11 is the second byte of the third row. It must equal the scanline's
      // byte: rows run from the top and the bits are not inverted.
      EXPECT_EQ(Byte(Data[5 * 2 + 1]), static_cast<const Byte*>(Picture->GetScanline(2))[1]);
    }
  }
}

// Rows of 01 02 02 are the run-length coder's worst input (a third longer than the rows); the
// packed stream must hold them whole and decode to the picture's bytes.
TEST(PdfWriter, RunLengthKeepsRowsThatGrowWhenPacked) {
  constexpr Integer Width = 480, Height = 40, RowBytes = Width / 8;
  auto Picture = std::make_unique<TIEBitmap>(Width, Height, ie1g);
  std::vector<Byte> Rows;
  for (Integer Y = 0; Y < Height; ++Y) {
    Byte* Row = static_cast<Byte*>(Picture->GetScanline(Y));
    // A row is 60 bytes, a multiple of 3, so each row ends with a complete 01 02 02 group. Packed,
    // the lone 01 costs a count and a byte and so does the pair 02 02: three bytes become four,
    // and a row of 60 becomes 80.
    for (Integer X = 0; X < RowBytes; ++X) Rows.push_back(Row[X] = X % 3 == 0 ? 1 : 2);
  }
  TIOParamsVals Params(nullptr);
  Params.PdfCompression = 1;
  const std::string Data = StreamData(WritePdf(Picture.get(), Params), 3);
  ASSERT_GT(Data.size(), Rows.size());
  std::vector<Byte> Unpacked(Rows.size());
  // The PSD unpacker can check this stream because PDF's RunLengthDecode and PSD rows share the
  // PackBits scheme of count bytes.
  PsdUnpackRow(reinterpret_cast<const Byte*>(Data.data()), static_cast<Integer>(Data.size()), Unpacked.data(),
               static_cast<Integer>(Unpacked.size()));
  EXPECT_EQ(Unpacked, Rows);
  EXPECT_EQ(Byte(Data.back()), 128) << "the end-of-data code closes the stream";
}

TEST(PdfWriter, ColourImagesByCompression) {
  auto Picture = PsPdfColourPicture(20, 10);
  {
    TIOParamsVals Params(nullptr);
    Params.PdfCompression = 4;
    const std::string Pdf = WritePdf(Picture.get(), Params);
    EXPECT_TRUE(Has(DictionaryText(Pdf, 3), "/Filter /DCTDecode\n/ColorSpace /DeviceRGB\n"));
    // A JPEG file starts with the marker FF D8, and the next FF opens the following marker, so the
    // stream holds a complete JPEG and not bare scan data.
    EXPECT_TRUE(StreamData(Pdf, 3).starts_with("\xFF\xD8\xFF"));
    // Params still asks for compression 4. The dictionary's colour space has to follow the JPEG's,
    // or a viewer would expect three components where there is one.
    Params.JpegColorSpace = 1;
    EXPECT_TRUE(Has(DictionaryText(WritePdf(Picture.get(), Params), 3), "/ColorSpace /DeviceGray\n"));
  }
  TIOParamsVals Params(nullptr);
  Params.PdfCompression = 5;
  const std::string Pdf = WritePdf(Picture.get(), Params);
  EXPECT_TRUE(Has(DictionaryText(Pdf, 3), "/Filter /LZWDecode\n/ColorSpace /DeviceRGB\n"));
  // A host that cleared the parameters' coder gets the library's own, not a crash.
  Params.TiffLzwCompressProc = nullptr;
  // The same picture and parameters apart from the cleared coder must give the very bytes of the
  // earlier LZW stream.
  EXPECT_EQ(StreamData(WritePdf(Picture.get(), Params), 3), StreamData(Pdf, 3));
}

TEST(PdfWriter, InformationDictionaryHoldsOnlyTheTextsGiven) {
  auto Picture = PsPdfOneBitPicture(8, 8);
  TIOParamsVals Params(nullptr);
  std::string Info = DictionaryText(WritePdf(Picture.get(), Params), 7);
  EXPECT_TRUE(Info.starts_with("<< /CreationDate (D:")) << Info;
  // The date changes with each run, so just its length is compared. The letters in the pattern
  // stand for fourteen digits.
  EXPECT_EQ(Info.size(), std::string("<< /CreationDate (D:yyyymmddhhmmss)\n>>").size());
  // Parentheses delimit a PDF string, so the writer has to put a backslash before those inside the
  // title.
  Params.PdfTitle = "Title (1)";
  Params.PdfProducer = "P";
  Info = DictionaryText(WritePdf(Picture.get(), Params), 7);
  EXPECT_TRUE(Info.starts_with("<< /Title (Title \\(1\\))\n/Producer (P)\n/CreationDate (D:")) << Info;
}

TEST(PdfWriter, PagesOfOneDocumentShareTheResources) {
  auto Colour = PsPdfColourPicture(10, 20);
  auto OneBit = PsPdfOneBitPicture(30, 10);
  TIOParamsVals Params(nullptr);
  TTestProgress Progress;
  // The step-by-step path: create a state, add any number of pages, then write it once. The write
  // takes the state over by move, so it cannot be used for more pages afterwards.
  std::unique_ptr<PdfDocumentState> State = PdfCreateDocument();
  PdfAddImagePage(*State, Colour.get(), Params, Progress.Progress);
  PdfAddImagePage(*State, OneBit.get(), Params, Progress.Progress);
  TMemoryStream Stream;
  PdfWriteDocument(std::move(State), &Stream, Params);
  // A null state has to be accepted. The checks below still find the two-page document in the
  // stream.
  PdfWriteDocument(nullptr, &Stream, Params);
  const std::string Pdf = StreamText(Stream);
  // Each page adds three objects in the order image, content, page: 3 to 5 for the first and 6 to
  // 8 for the second. The page tree then becomes 9 and the information dictionary 10, while both
  // images are listed in the shared object 2.
  EXPECT_EQ(DictionaryText(Pdf, 2),
            "<< /ProcSet [/PDF /ImageB ]\n/XObject << /lm1 3 0 R\n/lm2 6 0 R\n>>\n>>");
  // For the 30 by 10 picture the height is 595 * 10 / 30 = 198.33, written as 198, and the offset
  // is 842 - 198 = 644.
  EXPECT_EQ(StreamData(Pdf, 7), "q\n595 0 0 198 0 644 cm\n/lm2 Do\nQ");
  EXPECT_EQ(DictionaryText(Pdf, 9), "<< /Type /Pages\n/Kids [5 0 R 8 0 R ]\n/Count 2\n>>");
  EXPECT_TRUE(Has(Pdf, "/Root 1 0 R\n/Info 10 0 R\n"));
}

}  // namespace

namespace {

TEST(PdfWriter, EmptyPictureWritesNothingAndFails) {
  TIEBitmap Empty;
  TIOParamsVals Params(nullptr);
  TMemoryStream Stream;
  TTestProgress Progress;
  PdfAddPage(&Stream, &Empty, Params, Progress.Progress);
  EXPECT_TRUE(Progress.Aborting);
  // The refusal must come before the first header byte, so that a failed write leaves no stub of a
  // PDF behind.
  EXPECT_EQ(Stream.GetSize(), 0);
}

}  // namespace
