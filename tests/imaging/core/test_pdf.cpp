/*
 * Checks PDF output at three levels: the exact text of single objects, the byte layout of a
 * complete document, and how outside programs read that document. SmallDocument builds five
 * objects through the IEPDF functions, and both document tests work on its result. The layout test
 * follows the file's own offsets from startxref to the table and on to each object. The reader
 * test saves the file, questions pdfinfo and compares pixels rendered by Ghostscript, once with
 * plain content and once with the content from EncodedStream.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "imaging/core/ieencoders.h"
#include "imaging/core/iepdf.h"
#include "platform/system/Streams.h"
#include "tests/support/MissingParts.h"

namespace {

std::string Written(TIEPDFObject& Object) {
  TStringStream Stream;
  Object.Write(&Stream);
  return Stream.GetDataString();
}

// Runs a shell command and returns what it printed on standard output.
std::string Shell(const std::string& Command) {
  // If the command cannot be started the result is an empty string, so the failure shows up in the
  // caller's checks. Only standard output is read; callers add 2>&1 when they want the error
  // messages too.
  std::string Out;
  if (FILE* P = popen(Command.c_str(), "r")) {
    char Buf[256];
    while (size_t N = fread(Buf, 1, sizeof Buf, P)) Out.append(Buf, N);
    pclose(P);
  }
  return Out;
}

// The value pdfinfo prints for Key, without the padding in front.
std::string InfoField(const std::string& Info, const std::string& Key) {
  // The newline in front and the colon behind tie the match to a whole key at the start of a line.
  // The text passed in must therefore begin with a newline, or its first line could not be found.
  const size_t At = Info.find("\n" + Key + ":");
  if (At == std::string::npos) return {};
  const size_t Start = Info.find_first_not_of(' ', At + Key.size() + 2);
  return Info.substr(Start, Info.find('\n', Start) - Start);
}

// The content as the PostScript and PDF writers encode image data: PackBits, then ASCII85.
std::unique_ptr<TIEPDFStreamObject> EncodedStream(const std::string& Content) {
  const auto Length = static_cast<Integer>(Content.size());
  // The buffer is sized for the worst case first and then cut to the length the encoder returns;
  // the ASCII85 text below is handled the same way.
  std::vector<Byte> Packed(IEPackBitsBound(Length));
  Packed.resize(IEPackBitsEncode(reinterpret_cast<const Byte*>(Content.data()), Length, Packed.data()));
  std::string Text(IEASCII85Bound(static_cast<Integer>(Packed.size())), '\0');
  const Byte* In = Packed.data();
  char* Out = Text.data();
  Integer Written = 0;
  Text.resize(IEASCII85Encode(In, static_cast<Integer>(Packed.size()), Out, Written));
  auto Stream = TIEPDFStreamObject::CreateCopy(Text.data(), static_cast<Integer>(Text.size()));
  auto Filters = std::make_unique<TIEPDFArrayObject>();
  // A PDF reader applies the filters in the order listed, so they stand in reverse order of
  // encoding: ASCII85 was put on last and has to come off first.
  Filters->Add(std::make_unique<TIEPDFNameObject>("ASCII85Decode"));
  Filters->Add(std::make_unique<TIEPDFNameObject>("RunLengthDecode"));
  Stream->GetDictionary()->SetItem("Filter", std::move(Filters));
  return Stream;
}

// Catalog, a red 50 x 40 rectangle's content stream (plain or encoded), one 100 x 100 page, the
// page tree and an info dictionary, numbered 1 to 5 in that order.
std::string SmallDocument(bool Encoded = false) {
  TIEPDFObjects Objects;
  TIEPDFPages Pages;
  TStringStream Stream;
  // The header goes out first because the offsets in the cross-reference table count from the
  // start of the file.
  IEPDFWriteHeader(&Stream);
  // The catalog comes before the page tree exists, yet it is written with /Pages 4 0 R, so that
  // reference is filled in once the tree has its number.
  IEPDFAddCatalog(Objects);
  // The rectangle in hundredths: its zeros give the run-length encoder runs to pack.
  const std::string Content = "1 0 0 rg\n0.01 0 0 0.01 0 0 cm\n2000 3000 5000 4000 re          \nf\n";
  TIEPDFObject* Contents =
      IEPDFAddObject(Objects, Encoded ? EncodedStream(Content)
                                      : TIEPDFStreamObject::CreateCopy(Content.data(), Content.size()));
  auto MediaBox = std::make_unique<TIEPDFArrayObject>();
  for (const double Value : {0.0, 0.0, 100.0, 100.0})
    MediaBox->Add(std::make_unique<TIEPDFNumericObject>(Value));
  // The page refers to its content by number, so the content stream must already have been added.
  IEPDFAddPage(Objects, Pages, nullptr, std::move(MediaBox), Contents->GetNumber());
  // The tree lists the pages collected so far and gives them their /Parent, so it has to follow
  // the last page.
  IEPDFAddPages(Objects, Pages);
  auto Info = std::make_unique<TIEPDFDictionaryObject>();
  Info->SetItem("Title", std::make_unique<TIEPDFStringObject>("Tiles (small) \\ test"));
  // The object list takes ownership of the dictionary; the plain pointer is kept only to name it
  // in the trailer.
  auto* InfoAdded = static_cast<TIEPDFDictionaryObject*>(IEPDFAddObject(Objects, std::move(Info)));
  // Objects are written before the trailer, because the table there needs the offset at which each
  // one started.
  IEPDFWriteObjects(&Stream, Objects);
  IEPDFWriteTrailer(&Stream, Objects, InfoAdded);
  return Stream.GetDataString();
}

TEST(PDFObjects, ScalarsWriteTheirSyntax) {
  TIEPDFRefObject Ref(12, 0);
  EXPECT_EQ(Written(Ref), "12 0 R");
  TIEPDFBooleanObject True(true), False(false);
  EXPECT_EQ(Written(True), "true");
  EXPECT_EQ(Written(False), "false");
  TIEPDFNumericObject Whole(1234), Fraction(0.5), Negative(-2.25);
  EXPECT_EQ(Written(Whole), "1234");
  EXPECT_EQ(Written(Fraction), "0.5");
  EXPECT_EQ(Written(Negative), "-2.25");
}

TEST(PDFObjects, StringsAndNamesAreEscaped) {
  TIEPDFStringObject String("a(b)c\\d\b\t\n\f\r\x80");
  // The byte 0x80 passes through unchanged; only brackets, backslashes and the control characters
  // with a short form get a backslash.
  EXPECT_EQ(Written(String), "(a\\(b\\)c\\\\d\\b\\t\\n\\f\\r\x80)");
  // '#' and the delimiters are escaped too, or a reader would take them for syntax.
  TIEPDFNameObject Name("Device RGB#\x7F~!/()<>[]{}%");
  EXPECT_EQ(Written(Name), "/Device#20RGB#23#7F~!#2F#28#29#3C#3E#5B#5D#7B#7D#25");
}

TEST(PDFObjects, ContainersWriteTheirItemsInOrder) {
  TIEPDFArrayObject Array;
  Array.Add(std::make_unique<TIEPDFNumericObject>(1));
  Array.Add(std::make_unique<TIEPDFNameObject>("X"));
  // A space follows each item, the last one included, and the exact text comparisons further down
  // rely on it.
  EXPECT_EQ(Written(Array), "[1 /X ]");
  TIEPDFDictionaryObject Dictionary;
  Dictionary.SetItem("Type", std::make_unique<TIEPDFNameObject>("Page"));
  Dictionary.SetItem("Count", std::make_unique<TIEPDFNumericObject>(1));
  Dictionary.SetItem("Type", std::make_unique<TIEPDFNameObject>("Pages"));  // replaced in place
  EXPECT_EQ(Written(Dictionary), "<< /Type /Pages\n/Count 1\n>>");
}

TEST(PDFObjects, StreamWritesItsDataLength) {
  const std::string Data(1234, 'q');
  auto Stream = TIEPDFStreamObject::CreateCopy(Data.data(), static_cast<Integer>(Data.size()));
  Stream->GetDictionary()->SetItem("Filter", std::make_unique<TIEPDFNameObject>("RunLengthDecode"));
  // /Length comes first although /Filter was set before writing, and it counts the 1234 data bytes
  // without the line break in front of endstream.
  EXPECT_EQ(Written(*Stream),
            "<< /Length 1234\n/Filter /RunLengthDecode\n>>\nstream\n" + Data + "\nendstream");
  TIEPDFStreamObject Empty;
  EXPECT_EQ(Written(Empty), "<< /Length 0\n>>\nstream\n\nendstream");
}

TEST(PDFObjects, SharedItemSurvivesItsContainers) {
  auto Shared = std::make_unique<TIEPDFNumericObject>(7);
  {
    TIEPDFArrayObject Array;
    TIEPDFDictionaryObject Dictionary;
    // Shared items are only borrowed: the containers end at the closing brace and must not delete
    // the number, which its unique_ptr still owns. The item has to outlive every container that
    // writes it.
    Array.AddShared(Shared.get());
    Dictionary.SetSharedItem("Seven", Shared.get());
    EXPECT_EQ(Written(Array), "[7 ]");
  }
  EXPECT_EQ(Written(*Shared), "7");
}

TEST(PDFDocument, NumbersObjectsAndWritesTheCrossReferenceTable) {
  const std::string Pdf = SmallDocument();
  // The second line is a comment with four bytes above 127, the usual PDF sign that tells transfer
  // programs the file is binary.
  EXPECT_EQ(Pdf.substr(0, 15), "%PDF-1.4\n%\xC8\xD2\xF0\xFE\n");
  for (const char* Object :
       {"1 0 obj\n<< /Type /Catalog\n/Pages 4 0 R\n>>\nendobj\n",
        "3 0 obj\n<< /Type /Page\n/MediaBox [0 0 100 100 ]\n/Contents 2 0 R\n/Parent 4 0 R\n>>",
        "4 0 obj\n<< /Type /Pages\n/Kids [3 0 R ]\n/Count 1\n>>",
        "5 0 obj\n<< /Title (Tiles \\(small\\) \\\\ test)\n>>"})
    EXPECT_NE(Pdf.find(Object), std::string::npos) << Object;

  // The leading newline keeps the search from stopping inside "startxref"; adding 1 then steps
  // over it to the keyword itself.
  const size_t Xref = Pdf.find("\nxref\n") + 1;
  const size_t StartXref = Pdf.find("startxref\n");
  ASSERT_NE(StartXref, std::string::npos);
  EXPECT_EQ(std::stoul(Pdf.substr(StartXref + 10)), Xref);
  // The table covers six entries from number 0: the free entry that heads the list and the five
  // objects.
  const size_t Table = Pdf.find("0 6\n", Xref);
  ASSERT_EQ(Table, Xref + 5);
  EXPECT_EQ(Pdf.substr(Table + 4, 20), "0000000000 65535 f \n");
  // Entries are exactly 20 bytes long, so object N's entry starts 20 x N bytes after the free one,
  // with 4 bytes for the "0 6" line before them.
  for (Integer N = 1; N <= 5; ++N) {
    const std::string Entry = Pdf.substr(Table + 4 + 20 * N, 20);
    ASSERT_EQ(Entry.substr(10), " 00000 n \n");
    // The first ten digits are the object's byte offset, and the file must have that object's
    // heading there. Eight characters suffice as long as the numbers have one digit.
    EXPECT_EQ(Pdf.substr(std::stoul(Entry.substr(0, 10)), 8), std::to_string(N) + " 0 obj\n");
  }
  EXPECT_EQ(Pdf.substr(Table + 4 + 120, 8), "trailer\n");
  EXPECT_NE(Pdf.find("trailer\n<< /Size 6\n/Root 1 0 R\n/Info 5 0 R\n>>\nstartxref\n"), std::string::npos);
  EXPECT_EQ(Pdf.substr(Pdf.size() - 6), "%%EOF\n");
}

// The written document opens in poppler and renders in Ghostscript, also with its content
// decoded by the ASCII85 and run-length filters of the reader.
class PDFDocumentInReaders : public testing::TestWithParam<bool> {};

TEST_P(PDFDocumentInReaders, OpensAndRenders) {
  REQUIRE_TOOLS("pdfinfo", "gs");
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folder.
  const std::filesystem::path Folder =
      std::filesystem::temp_directory_path() / ("tv-pdf-" + std::to_string(getpid()));
  std::filesystem::create_directories(Folder);
  // The destructor removes the folder on every way out of the test, also when a failed ASSERT
  // returns early.
  struct TRemove {
    std::filesystem::path Folder;
    ~TRemove() { std::filesystem::remove_all(Folder); }
  } Remove{Folder};
  const std::string File = (Folder / "small.pdf").string();
  const std::string Image = (Folder / "small.ppm").string();
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // pdfinfo opens it.
  std::ofstream(File, std::ios::binary) << SmallDocument(GetParam());

  const std::string Info = "\n" + Shell("pdfinfo '" + File + "' 2>&1");
  EXPECT_EQ(InfoField(Info, "Pages"), "1") << Info;
  EXPECT_EQ(InfoField(Info, "Title"), "Tiles (small) \\ test") << Info;
  EXPECT_EQ(InfoField(Info, "Page size"), "100 x 100 pts") << Info;
  EXPECT_EQ(InfoField(Info, "PDF version"), "1.4") << Info;
  // Error output was merged into the text, so a syntax complaint about the file would be found
  // here even if the fields above were read correctly.
  EXPECT_EQ(Info.find("Syntax"), std::string::npos) << Info;

  // At 72 dots per inch one point becomes one pixel, so the 100 x 100 page gives an image of the
  // same size and positions can be compared directly.
  Shell("gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=ppmraw -r72 -sOutputFile='" + Image + "' '" + File +
        "' 2>&1");
  std::ifstream Ppm(Image, std::ios::binary);
  std::string Magic;
  Integer Width = 0, Height = 0, Max = 0;
  Ppm >> Magic >> std::ws;
  while (Ppm.peek() == '#') Ppm.ignore(1 << 20, '\n');  // comment lines
  Ppm >> Width >> Height >> Max;
  // Exactly one whitespace byte separates the header from the pixels. Skipping whitespace freely
  // could swallow pixel bytes that happen to look like it.
  Ppm.get();
  ASSERT_EQ(Magic, "P6");
  ASSERT_EQ(Width, 100);
  ASSERT_EQ(Height, 100);
  std::string Pixels(100 * 100 * 3, '\0');
  Ppm.read(Pixels.data(), Pixels.size());
  auto PixelAt = [&](Integer X, Integer YFromTop) { return Pixels.substr((YFromTop * 100 + X) * 3, 3); };
  // The length 3 is given because the zero bytes would otherwise end the string early. Rows count
  // from the top here, while PDF counts from the bottom.
  EXPECT_EQ(PixelAt(50, 50), std::string("\xFF\x00\x00", 3));  // inside the rectangle
  EXPECT_EQ(PixelAt(10, 50), std::string("\xFF\xFF\xFF", 3));  // left of it
  EXPECT_EQ(PixelAt(50, 20), std::string("\xFF\xFF\xFF", 3));  // above it (its top is at 70)
}

// Bool runs the test with false for plain content and with true for encoded content.
INSTANTIATE_TEST_SUITE_P(PlainAndEncoded, PDFDocumentInReaders, testing::Bool());

}  // namespace
