// Why a file gave no picture, told from its bytes: text in any of its usual codings is told as
// text under any picture's name, while a picture whose bytes hold zeros is never taken for text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "imaging/formats/ieformats.h"
#include "imaging/io/iefileformats.h"
#include "imaging/io/iewhynopicture.h"
#include "platform/system/Refusals.h"
#include "platform/system/Streams.h"

namespace {

std::optional<TRefusal> WhyOf(const std::string& Bytes, TIEFileType Named) {
  TMemoryStream Stream;
  if (!Bytes.empty()) Stream.Write(Bytes.data(), static_cast<Integer>(Bytes.size()));
  Stream.SetPosition(0);
  return IEWhyNoPicture(&Stream, Named);
}

bool ToldAsText(const std::string& Bytes, TIEFileType Named = ioPNG) {
  const std::optional<TRefusal> Why = WhyOf(Bytes, Named);
  return Why && Why->Kind == TRefusalKind::HoldsText;
}

// Text as UTF-16 units, little or big endian; Units may hold surrogates.
std::string Utf16(const std::u16string& Units, bool Little) {
  std::string Bytes;
  for (const char16_t Unit : Units) {
    const char Low = static_cast<char>(Unit & 0xFF), High = static_cast<char>(Unit >> 8);
    Bytes += Little ? std::string{Low, High} : std::string{High, Low};
  }
  return Bytes;
}

// The registry as the program's start builds it, with every format's reader.
class WhyNoPicture : public ::testing::Test {
 protected:
  WhyNoPicture() {
    IEFormatsInstall();
    InitFileFormats();
  }
  ~WhyNoPicture() override { FreeFileFormats(); }
};

}  // namespace

TEST_F(WhyNoPicture, TextInEachOfItsCodingsIsToldAsText) {
  const std::u16string Line = u"Liste: caf\u00E9, \u20AC 5, \U0001F600\r\n";
  const std::u16string Plain = u"Holiday list\r\nsun cream\r\n";
  const std::string LongPlain(600, 'a');  // past what is looked at: the start is cut
  const struct {
    const char* What;
    std::string Bytes;
    bool Text;
  } Cases[] = {
      {"8-bit", "Holiday list\nsun cream\n", true},
      {"UTF-8 with its mark",
       "\xEF\xBB\xBF"
       "caf\xC3\xA9\n",
       true},
      {"UTF-16 little endian, marked", "\xFF\xFE" + Utf16(Line, true), true},
      {"UTF-16 big endian, marked", "\xFE\xFF" + Utf16(Line, false), true},
      {"UTF-16 little endian", Utf16(Plain, true), true},
      {"UTF-16 big endian", Utf16(Plain, false), true},
      {"UTF-16 cut in a surrogate pair", "\xFF\xFE" + Utf16(std::u16string(254, u'a') + u"\U0001F600", true),
       true},
      {"UTF-16 longer than looked at", Utf16(std::u16string(LongPlain.begin(), LongPlain.end()), true), true},
      // Not text: an odd count of UTF-16 bytes, a control character, a surrogate out of its pair,
      // zeros that are not every second byte, and units of two bytes without a mark.
      {"UTF-16 of an odd count", "\xFF\xFE" + Utf16(Plain, true) + "x", false},
      {"UTF-16 with a control character", "\xFF\xFE" + Utf16(u"ab\u0001c", true), false},
      {"UTF-16 with a lone low surrogate",
       "\xFF\xFE" + Utf16(u"ab\xDC00"
                          "c",
                          true),
       false},
      {"UTF-16 without its mark, odd", Utf16(Plain, true) + "x", false},
      {"zeros at random", std::string("ab\0\0cd\0e", 8), false},
      {"two-byte units without a mark", Utf16(u"caf\u20AC", true), false},
      {"16-bit samples", std::string("\x10\0\x20\0\x30\0\x40\0", 8), false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    for (const TIEFileType Named : {ioPNG, ioBMP, ioEMF, ioTIFF, ioGIF, ioJPEG})
      EXPECT_EQ(ToldAsText(C.Bytes, Named), C.Text) << Named;
  }
}

// Every fixture the tree holds, pictures damaged and whole of every format: none whose bytes hold
// zeros is taken for text (as UTF-16 would be) but the text files named as pictures.
TEST_F(WhyNoPicture, NoFixtureButTextIsToldAsText) {
  std::vector<std::string> Told;
  Integer Looked = 0;
  for (const auto& Entry : std::filesystem::recursive_directory_iterator(TILVAROK_TEST_DATA)) {
    const std::string Extension = Entry.path().extension().string();
    const TIEFileFormatInfo* Info =
        Extension.size() > 1 ? FindFileFormatInfoByExtension(Extension.substr(1)) : nullptr;
    if (!Entry.is_regular_file() || !Info) continue;
    std::ifstream In(Entry.path(), std::ios::binary);
    const std::string Bytes((std::istreambuf_iterator<char>(In)), {});
    ++Looked;
    if (Bytes.find('\0') != std::string::npos && ToldAsText(Bytes, Info->FileType))
      Told.push_back(Entry.path().filename().string());
  }
  EXPECT_GT(Looked, 300);
  for (const std::string& Name : Told) EXPECT_EQ(Name.rfind("text-utf16", 0), 0u) << Name;
}

// What a load that gave no picture is told, by how it ended: the reader's reason stays unless the
// bytes say the file holds no picture at all; a picture and nothing raised is no refusal.
TEST_F(WhyNoPicture, ALoadIsToldItsReasonInOnePlace) {
  const TRefusal Damaged{TRefusalKind::PngInvalidCrc, {"IHDR"}};
  const TRefusal Stored{TRefusalKind::Jpeg2000Decoder, {}};
  const std::string Png = "\x89PNG\r\n\x1A\n";
  const struct {
    const char* What;
    std::string Bytes;
    std::string Extension;
    TIELoadEnd End;
    std::optional<TRefusalKind> Kind;
  } Cases[] = {
      {"a picture", Png, ".png", {true, {}, {}}, std::nullopt},
      {"a picture, incomplete", Png, ".png", {true, {}, Stored}, std::nullopt},
      {"raised on a picture's bytes", Png, ".png", {false, Damaged, {}}, TRefusalKind::PngInvalidCrc},
      {"raised on text", "some text\n", ".png", {false, Damaged, {}}, TRefusalKind::HoldsText},
      {"raised on an empty file", "", ".png", {false, Damaged, {}}, TRefusalKind::EmptyFile},
      {"stored", std::string(16, '\x01'), ".jp2", {false, {}, Stored}, TRefusalKind::Jpeg2000Decoder},
      {"nothing told", std::string(16, '\x01'), ".png", {false, {}, {}}, TRefusalKind::DamagedPicture},
      {"no format named", std::string(16, '\x01'), ".xyz", {false, {}, {}}, TRefusalKind::PictureExtension},
      {"written, not read", "%PDF-1.4\n", ".pdf", {false, {}, {}}, TRefusalKind::WrittenOnlyFormat},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    TMemoryStream Stream;
    if (!C.Bytes.empty()) Stream.Write(C.Bytes.data(), static_cast<Integer>(C.Bytes.size()));
    Stream.SetPosition(0);
    const std::optional<TRefusal> Why = IEWhyLoadGaveNoPicture(&Stream, C.Extension, C.End);
    EXPECT_EQ(Why ? std::optional(Why->Kind) : std::nullopt, C.Kind);
    EXPECT_EQ(Stream.GetPosition(), 0);
  }
  // Data that ends early is what an incomplete picture says already.
  EXPECT_FALSE(IEWhyPictureIncomplete(TRefusal{TRefusalKind::PngUnexpectedEnd, {}}));
  EXPECT_EQ(IEWhyPictureIncomplete(Stored)->Kind, TRefusalKind::Jpeg2000Decoder);
}
