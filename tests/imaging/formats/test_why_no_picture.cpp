// Why a file gave no picture, told from its bytes: text in any of its usual codings is told as
// text under any picture's name, while a picture whose bytes hold zeros is never taken for text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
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

// 256 16-bit samples rising from First by Step, little or big endian: as many as are looked at.
std::string Samples(char16_t First, char16_t Step, bool Little) {
  std::u16string Units;
  for (int I = 0; I < 256; ++I) Units += static_cast<char16_t>(First + I * Step);
  return Utf16(Units, Little);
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

// Calls Look(path, bytes, format) for every fixture the tree holds under a picture format's name
// (of a format the program reads, with ReadableOnly).
template <typename F>
void ForEachPictureFixture(bool ReadableOnly, F&& Look) {
  for (const auto& Entry : std::filesystem::recursive_directory_iterator(TILVAROK_TEST_DATA)) {
    const std::string Extension = Entry.path().extension().string();
    const TIEFileFormatInfo* Info =
        Extension.size() > 1 ? FindFileFormatInfoByExtension(Extension.substr(1)) : nullptr;
    if (!Entry.is_regular_file() || !Info || (ReadableOnly && !Info->ReadFunction)) continue;
    std::ifstream In(Entry.path(), std::ios::binary);
    const std::string Bytes((std::istreambuf_iterator<char>(In)), {});
    Look(Entry.path(), Bytes, *Info);
  }
}

}  // namespace

TEST_F(WhyNoPicture, TextInEachOfItsCodingsIsToldAsText) {
  const std::u16string Line = u"Liste: caf\u00E9, \u20AC 5, \U0001F600\r\n";
  const std::u16string Plain = u"Holiday list\r\nsun cream\r\n";
  std::u16string LongPlain;  // past what is looked at: the start is cut
  while (LongPlain.size() < 600) LongPlain += u"sun cream, ";
  // Text without a mark of other scripts than Latin-1's (text has a line end, a space or a mark of
  // punctuation): the euro sign, an en dash, Chinese, Greek, and Japanese of its four scripts.
  const std::u16string Scripts[] = {
      u"caf\u20AC\n",
      u"Preis: 5 \u20AC\r\n",
      u"1990\u20132000 \u2013 Liste\r\n",
      u"\u4ECA\u5929\u5929\u6C14\u5F88\u597D\u3002\r\n\u660E\u5929\u89C1\u3002",
      u"\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1 \u03BA\u03CC\u03C3\u03BC\u03B5\r\n",
      u"\u6771\u4EAC\u3067\u30D1\u30F3\u3092\u8CB7\u3046 (Tokyo)\u3002\r\n",
  };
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
      {"UTF-16 longer than looked at", Utf16(LongPlain, true), true},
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
      {"16-bit samples, little endian", Samples(0x0400, 0x25, true), false},
      {"16-bit samples, big endian", Samples(0x0400, 0x25, false), false},
      {"16-bit samples of one script's letters", Samples(0x5000, 3, true), false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    for (const TIEFileType Named : {ioPNG, ioBMP, ioEMF, ioTIFF, ioGIF, ioJPEG})
      EXPECT_EQ(ToldAsText(C.Bytes, Named), C.Text) << Named;
  }
  for (const std::u16string& Text : Scripts)
    for (const bool Little : {true, false})
      for (const TIEFileType Named : {ioPNG, ioBMP, ioEMF, ioTIFF, ioGIF, ioJPEG})
        EXPECT_TRUE(ToldAsText(Utf16(Text, Little), Named)) << Little << " " << Named;
  // Five scripts' letters are more than text mixes.
  EXPECT_FALSE(ToldAsText(Utf16(u"Abc \u0391\u03B2 \u0410\u0431 \u05D0\u05D1 \u0627\u0628\n", true)));
  EXPECT_TRUE(ToldAsText(Utf16(u"Abc \u0391\u03B2 \u0410\u0431 \u05D0\u05D1\n", true)));
}

// Every fixture the tree holds, pictures damaged and whole of every format: none whose bytes hold
// zeros is taken for text (as UTF-16 would be) but the text files named as pictures.
TEST_F(WhyNoPicture, NoFixtureButTextIsToldAsText) {
  std::vector<std::string> Told;
  Integer Looked = 0;
  ForEachPictureFixture(
      false, [&](const std::filesystem::path& Path, const std::string& Bytes, const TIEFileFormatInfo& Info) {
        ++Looked;
        if (Bytes.find('\0') != std::string::npos && ToldAsText(Bytes, Info.FileType))
          Told.push_back(Path.filename().string());
      });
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
      {"PostScript", "%!PS-Adobe-3.0\n", ".ps", {false, {}, {}}, TRefusalKind::WrittenOnlyFormat},
      {"a Type 1 font's text, as PostScript starts",
       "%!PS-AdobeFont-1.0: P052-Roman\n",
       ".ps",
       {false, {}, {}},
       TRefusalKind::NotAPicture},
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

// Files of kinds that hold no picture, made by their own tools (and this test's own program, an
// ELF file), are told as what they are under any picture's name, the reader's reason of damage
// given way; no fixture of a picture's format is told so.
TEST_F(WhyNoPicture, AFileOfAKindThatHoldsNoPictureIsToldWhatItIs) {
  const auto Fixture = [](const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::string Bytes((std::istreambuf_iterator<char>(In)), {});
    return Bytes.substr(0, 64 * 1024);
  };
  const std::string Folder = std::string(TILVAROK_TEST_DATA) + "/notpictures/";
  const struct {
    std::string Path;
    const char* Kind;
  } Cases[] = {
      {Folder + "list.zip", "ZIP"},       {Folder + "list.gz", "GZIP"},
      {Folder + "tone.mp3", "MP3"},       {Folder + "tone-untagged.mp3", "MP3"},
      {"/proc/self/exe", "ELF"},          {Folder + "font-start.ttc", "TTC"},
      {Folder + "font-start.pfa", "PFA"}, {Folder + "font-start.pfb", "PFB"},
      {Folder + "film.3gp", "3GP"},       {Folder + "film.3g2", "3G2"},
      {Folder + "film.m4v", "M4V"},       {Folder + "tone.m4a", "M4A"},
  };
  const TRefusal Damaged{TRefusalKind::PngSignature, {}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Path);
    const std::string Bytes = Fixture(C.Path);
    ASSERT_GT(Bytes.size(), 16u);
    for (const TIEFileType Named : {ioPNG, ioBMP, ioEMF, ioTIFF, ioGIF, ioJPEG, ioTGA, ioPCX, ioJP2}) {
      const std::optional<TRefusal> Why = WhyOf(Bytes, Named);
      ASSERT_TRUE(Why) << Named;
      EXPECT_EQ(Why->Kind, TRefusalKind::NotAPicture) << Named;
      EXPECT_EQ(Why->Values, std::vector<std::string>{C.Kind}) << Named;
    }
    TMemoryStream Stream;
    Stream.Write(Bytes.data(), static_cast<Integer>(Bytes.size()));
    Stream.SetPosition(0);
    const std::optional<TRefusal> Why = IEWhyLoadGaveNoPicture(&Stream, ".png", {false, Damaged, {}});
    EXPECT_EQ(Why ? std::optional(Why->Kind) : std::nullopt, TRefusalKind::NotAPicture);
  }
  EXPECT_EQ(RefusalAdvice(TRefusalKind::NotAPicture), TRefusalAdvice::OtherPicture);
  std::vector<std::string> Told;
  for (const auto& Entry : std::filesystem::recursive_directory_iterator(TILVAROK_TEST_DATA)) {
    const std::string Extension = Entry.path().extension().string();
    const TIEFileFormatInfo* Info =
        Extension.size() > 1 ? FindFileFormatInfoByExtension(Extension.substr(1)) : nullptr;
    if (!Entry.is_regular_file() || !Info) continue;
    const std::optional<TRefusal> Why = WhyOf(Fixture(Entry.path().string()), Info->FileType);
    if (Why && Why->Kind == TRefusalKind::NotAPicture) Told.push_back(Entry.path().string());
  }
  std::string List;
  for (const std::string& Path : Told) List += Path + "\n";
  EXPECT_TRUE(Told.empty()) << List;
}

namespace {

std::string BytesOfFixture(const std::string& Fixture) {
  std::ifstream In(std::string(TILVAROK_TEST_DATA) + "/" + Fixture, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), {}};
}

// An ISO base media file's file-type box of the brands given, its size as the box's own count
// says (Size, or the brands' own when 0), then the start of a "meta" box, as HEIF writers put it.
std::string FileTypeBox(const std::string& Brands, Cardinal Size = 0) {
  const Cardinal Own = static_cast<Cardinal>(12 + Brands.size());
  const Cardinal Told = Size ? Size : Own;
  std::string Bytes = {static_cast<char>(Told >> 24), static_cast<char>(Told >> 16),
                       static_cast<char>(Told >> 8), static_cast<char>(Told)};
  Bytes += "ftyp" + Brands.substr(0, 4) + std::string(4, '\0') + Brands.substr(4);
  return Bytes + std::string("\0\0\0\x22meta\0\0\0\0", 12) + std::string(32, '\0');
}

// Box with its size field, the first four bytes, set to Size: 0 says the box runs to the file's end.
std::string SizedAs(std::string Box, Cardinal Size) {
  for (int I = 0; I < 4; ++I) Box[static_cast<std::size_t>(I)] = static_cast<char>(Size >> (24 - 8 * I));
  return Box;
}

// The same file-type box in its 64-bit size form: size 1, then its largesize after the type
// (Large, or the brands' own when 0).
std::string LargeFileTypeBox(const std::string& Brands, std::uint64_t Large = 0) {
  const std::uint64_t Told = Large ? Large : 24 + Brands.size() - 4;
  std::string Bytes = SizedAs(std::string(4, '\0'), 1) + "ftyp";
  for (int I = 0; I < 8; ++I) Bytes += static_cast<char>(Told >> (56 - 8 * I));
  Bytes += Brands.substr(0, 4) + std::string(4, '\0') + Brands.substr(4);
  return Bytes + std::string("\0\0\0\x22meta\0\0\0\0", 12) + std::string(32, '\0');
}

// Header, then zeros to make a start of 64 bytes.
std::string Padded(std::string Header) {
  Header.resize(std::max<std::size_t>(Header.size(), 64), '\0');
  return Header;
}

// FITS's header cards, each of 80 characters.
std::string Cards(std::initializer_list<const char*> Texts) {
  std::string Bytes;
  for (const char* Text : Texts) {
    std::string Card = Text;
    Card.resize(80, ' ');
    Bytes += Card;
  }
  return Bytes;
}

// A ZIP archive's first local file, Name holding Content, stored (method 0) or deflated (8),
// sizes as Size says (Content's when -1).
std::string ZipEntry(const std::string& Name, const std::string& Content, Word Method = 0,
                     Integer Size = -1) {
  const auto Le = [](Cardinal Value, int Bytes) {
    std::string Out;
    for (int I = 0; I < Bytes; ++I) Out += static_cast<char>(Value >> (8 * I));
    return Out;
  };
  const Cardinal Sized = Size < 0 ? static_cast<Cardinal>(Content.size()) : static_cast<Cardinal>(Size);
  return "PK\x03\x04" + Le(20, 2) + Le(0, 2) + Le(Method, 2) + Le(0, 4) + Le(0, 4) + Le(Sized, 4) +
         Le(Sized, 4) + Le(static_cast<Cardinal>(Name.size()), 2) + Le(0, 2) + Name + Content + "PK\x03\x04" +
         std::string(26, '\0');
}

}  // namespace

// Pictures of formats no reader takes, as their own tools write them and as phones' and encoders'
// file-type boxes name them (every HEIF brand, the box's size in each of its forms), are told as
// pictures of their format under any picture's name, the reader's reason of damage given way, with
// conversion advised; a file that only starts alike (a brand outside its box, a ZIP of another type
// or not stored, a box of no size, a header of other values than the format's) is not.
TEST_F(WhyNoPicture, APictureOfAFormatNoReaderTakesIsToldByItsFormat) {
  const std::string Apple = FileTypeBox(std::string("heic") + "mif1heic");
  struct TCase {
    std::string What;
    std::string Bytes;
    const char* Format;  // nullptr: not told as a picture of a format no reader takes
  };
  std::vector<TCase> Cases = {
      {"libheif's HEIC", BytesOfFixture("unread/photo.heic"), "HEIF/HEIC"},
      {"libheif's AVIF", BytesOfFixture("unread/photo.avif"), "AVIF"},
      {"libwebp's WebP", BytesOfFixture("unread/photo.webp"), "WebP"},
      {"cjxl's code stream", BytesOfFixture("unread/photo.jxl"), "JPEG XL"},
      {"cjxl's container", BytesOfFixture("unread/photo-container.jxl"), "JPEG XL"},
      {"OpenRaster zipped by zip", BytesOfFixture("unread/picture.ora"), "OpenRaster"},
      {"a phone's HEIC", Apple, "HEIF/HEIC"},
      {"HEIF of general brand", FileTypeBox(std::string("mif1") + "mif1heicmiaf"), "HEIF/HEIC"},
      {"HEIC of 10 bits", FileTypeBox(std::string("heix") + "mif1heix"), "HEIF/HEIC"},
      {"HEIF sequence", FileTypeBox(std::string("msf1") + "msf1hevciso8"), "HEIF/HEIC"},
      {"AVIF sequence", FileTypeBox(std::string("avis") + "avismsf1iso8mif1miafMA1B"), "AVIF"},
      {"AVIF of general brand", FileTypeBox(std::string("mif1") + "mif1miafavifMA1A"), "AVIF"},
      {"AVIF's brand past its box", FileTypeBox(std::string("mif1") + "mif1miafavif", 20), "HEIF/HEIC"},
      {"OpenRaster's type, no data descriptor", ZipEntry("mimetype", "image/openraster"), "OpenRaster"},
      {"an MP4 video", FileTypeBox(std::string("isom") + "isomavc1mp41"), nullptr},
      {"a file-type box too short for its brands", FileTypeBox(std::string("heic") + "mif1", 12), nullptr},
      {"a file-type box of an odd size", FileTypeBox(std::string("heic") + "mif1heic", 26), nullptr},
      {"an EPUB", ZipEntry("mimetype", "application/epub+zip"), nullptr},
      {"OpenRaster's type deflated", ZipEntry("mimetype", "image/openraster", 8), nullptr},
      {"OpenRaster's type of another size", ZipEntry("mimetype", "image/openraster", 0, 17), nullptr},
      {"OpenRaster's type in another entry", ZipEntry("mimetypes", "image/openraster"), nullptr},
      {"a wave", std::string("RIFF\x24\0\0\0WAVEfmt ", 16) + std::string(32, '\x01'), nullptr},
      // Other programs' pictures, as their tools write them, and HEIC's other box forms.
      {"Krita's document", BytesOfFixture("unread/picture.kra"), "Krita"},
      {"ImageMagick's FITS", BytesOfFixture("unread/photo.fits"), "FITS"},
      {"ffmpeg's FITS", BytesOfFixture("unread/photo-ffmpeg.fits"), "FITS"},
      {"ffmpeg's QOI", BytesOfFixture("unread/photo.qoi"), "QOI"},
      {"ImageMagick's DDS", BytesOfFixture("unread/photo.dds"), "DDS"},
      {"ffmpeg's OpenEXR", BytesOfFixture("unread/photo.exr"), "OpenEXR"},
      {"ImageMagick's Radiance HDR", BytesOfFixture("unread/photo.hdr"), "Radiance HDR"},
      {"Radiance HDR of RGBE's first line", BytesOfFixture("unread/photo-rgbe.hdr"), "Radiance HDR"},
      {"GIMP's XCF", BytesOfFixture("unread/picture.xcf"), "GIMP XCF"},
      {"ImageMagick's PSB", BytesOfFixture("unread/photo.psb"), "Photoshop PSB"},
      {"HEIC of a 64-bit box size", BytesOfFixture("unread/photo-size1.heic"), "HEIF/HEIC"},
      {"HEIC of a box to the file's end", BytesOfFixture("unread/photo-size0.heic"), "HEIF/HEIC"},
      {"HEIF of MIAF's major brand", BytesOfFixture("unread/photo-miaf.heic"), "HEIF/HEIC"},
      {"HEIF of JPEG's major brand", BytesOfFixture("unread/photo-jpeg.heic"), "HEIF/HEIC"},
      {"AVIF of MIAF's major brand", FileTypeBox(std::string("miaf") + "miafavif"), "AVIF"},
      {"AVIF in a 64-bit box", LargeFileTypeBox(std::string("mif1") + "mif1miafavif"), "AVIF"},
      {"AVIF in a box to the file's end", SizedAs(FileTypeBox(std::string("mif1") + "mif1avif"), 0), "AVIF"},
      {"AVIF's brand past its 64-bit box", LargeFileTypeBox(std::string("mif1") + "mif1miafavif", 28),
       "HEIF/HEIC"},
      {"Krita's type, no data descriptor", ZipEntry("mimetype", "application/x-krita"), "Krita"},
      {"an MP4 video in a 64-bit box", LargeFileTypeBox(std::string("isom") + "isomavc1"), nullptr},
      {"a 64-bit box too short for its brands", LargeFileTypeBox(std::string("heic") + "mif1", 20), nullptr},
      {"a 64-bit box of an odd size", LargeFileTypeBox(std::string("heic") + "mif1", 30), nullptr},
      {"Krita's type deflated", ZipEntry("mimetype", "application/x-krita", 8), nullptr},
      {"FITS's first card alone", Cards({"SIMPLE  =                    T", "NAXIS   =                    0"}),
       nullptr},
      {"FITS's cards not of ASCII",
       Cards({"SIMPLE  =                    T", "BITPIX  =                    8 / \xC3\xA9"}), nullptr},
      {"QOI of five channels", Padded(std::string("qoif\0\0\0\x10\0\0\0\x10\x05\0", 14)), nullptr},
      {"QOI of an unknown colour space", Padded(std::string("qoif\0\0\0\x10\0\0\0\x10\x03\x02", 14)),
       nullptr},
      {"DDS of another header size", Padded(std::string("DDS \x7D\0\0\0", 8)), nullptr},
      {"OpenEXR of version 1", Padded("\x76\x2F\x31\x01\x01"), nullptr},
      {"PSD of version 1", BytesOfFixture("fuzz/psd/rgb-rle-5x3.psd"), nullptr},
  };
  // Every HEIF brand, as the major one of a box of each size form.
  for (const char* Brand : {"mif1", "msf1", "mif2", "miaf", "heic", "heix", "heim", "heis", "hevc", "hevx",
                            "hevm", "hevs", "avci", "avcs", "jpeg"}) {
    const std::string Brands = std::string(Brand) + "mif1";
    Cases.push_back({std::string(Brand) + " in its own size", FileTypeBox(Brands), "HEIF/HEIC"});
    Cases.push_back({std::string(Brand) + " in 64 bits", LargeFileTypeBox(Brands), "HEIF/HEIC"});
    Cases.push_back({std::string(Brand) + " to the end", SizedAs(FileTypeBox(Brands), 0), "HEIF/HEIC"});
  }
  for (const char* Brand : {"avif", "avis"}) {
    const std::string Brands = std::string(Brand) + "mif1";
    Cases.push_back({std::string(Brand) + " in 64 bits", LargeFileTypeBox(Brands), "AVIF"});
    Cases.push_back({std::string(Brand) + " to the end", SizedAs(FileTypeBox(Brands), 0), "AVIF"});
  }
  const TRefusal Damaged{TRefusalKind::PngSignature, {}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    ASSERT_GT(C.Bytes.size(), 16u);
    for (const TIEFileType Named : {ioPNG, ioJPEG, ioTIFF, ioBMP, ioGIF, ioTGA, ioPCX, ioJP2, ioUnknown}) {
      const std::optional<TRefusal> Why = WhyOf(C.Bytes, Named);
      const bool Told = Why && Why->Kind == TRefusalKind::UnreadPictureFormat;
      EXPECT_EQ(Told, C.Format != nullptr) << Named;
      if (Told && C.Format) {
        EXPECT_EQ(Why->Values, std::vector<std::string>{C.Format}) << Named;
      }
    }
    if (!C.Format) continue;
    for (const TIELoadEnd& End : {TIELoadEnd{false, Damaged, {}}, TIELoadEnd{}}) {
      TMemoryStream Stream;
      Stream.Write(C.Bytes.data(), static_cast<Integer>(C.Bytes.size()));
      Stream.SetPosition(0);
      const std::optional<TRefusal> Why = IEWhyLoadGaveNoPicture(&Stream, ".png", End);
      EXPECT_EQ(Why ? std::optional(Why->Kind) : std::nullopt, TRefusalKind::UnreadPictureFormat);
    }
  }
  EXPECT_EQ(RefusalAdvice(TRefusalKind::UnreadPictureFormat), TRefusalAdvice::ConvertPicture);
}

// The start of a TrueType font is no picture, as OpenType's is; bytes that start as one but hold no
// table directory that could be a font's are not called a font.
TEST_F(WhyNoPicture, AFontIsToldNoPictureOnlyWhereItsTableDirectoryHolds) {
  const std::string Font = BytesOfFixture("notpictures/font-start.ttf");
  ASSERT_EQ(Font.size(), 2048u);
  ASSERT_EQ(Font.substr(0, 6), std::string("\0\x01\0\0\0\x14", 6));  // 20 tables
  const auto Changed = [&](std::size_t At, const std::string& Bytes) {
    std::string Out = Font;
    Out.replace(At, Bytes.size(), Bytes);
    return Out;
  };
  // Table records start at 12, 16 bytes each: tag, checksum, offset, length; the last is the 20th.
  const struct {
    const char* What;
    std::string Bytes;
    bool Font;
  } Cases[] = {
      {"DejaVu Sans", Font, true},
      {"Apple's version tag", Changed(0, "true"), true},
      {"OpenType's", Changed(0, "OTTO"), true},
      {"no tables", Changed(4, std::string("\0\0", 2)), false},
      {"more tables than 2 KB hold", Changed(4, std::string("\0\x80", 2)), false},
      {"a directory past the file", Font.substr(0, 12 + 19 * 16 + 8), false},
      {"a tag of a control character", Changed(12 + 19 * 16, std::string("\x01pos", 4)), false},
      {"a table inside the directory", Changed(12 + 19 * 16 + 8, std::string("\0\0\0\x20", 4)), false},
      {"a table past what offsets reach", Changed(12 + 19 * 16 + 12, std::string(4, '\xFF')), false},
      {"one more table named than the directory holds", Changed(4, std::string("\0\x15", 2)), false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    for (const TIEFileType Named : {ioPNG, ioJPEG, ioTIFF, ioBMP, ioGIF}) {
      const std::optional<TRefusal> Why = WhyOf(C.Bytes, Named);
      const bool Told = Why && Why->Kind == TRefusalKind::NotAPicture;
      EXPECT_EQ(Told, C.Font) << Named;
      if (Told) {
        EXPECT_EQ(Why->Values[0], C.Bytes.substr(0, 4) == "OTTO" ? "OTF" : "TTF") << Named;
      }
    }
  }
}

// A font collection and a Type 1 font, in its text form and its binary one, are told by their own
// starts only: a collection of a version that is none, a binary font whose first segment is not
// its text, and PostScript that is no font are not called fonts. Films are told by the brands of
// their kind, each of its brands.
TEST_F(WhyNoPicture, AFontCollectionType1FontOrFilmIsToldByItsOwnStart) {
  const std::string Collection = BytesOfFixture("notpictures/font-start.ttc");
  const std::string Binary = BytesOfFixture("notpictures/font-start.pfb");
  const std::string Film = BytesOfFixture("notpictures/film.3gp"),
                    Video = BytesOfFixture("notpictures/film.m4v");
  ASSERT_EQ(Collection.size(), 2048u);
  ASSERT_EQ(Binary.size(), 2048u);
  const auto Changed = [](std::string Bytes, std::size_t At, const std::string& With) {
    return Bytes.replace(At, With.size(), With);
  };
  const struct {
    const char* What;
    std::string Bytes;
    const char* Kind;  // nullptr: no font
  } Cases[] = {
      {"a collection of version 1", Collection, "TTC"},
      {"a collection of version 2", Changed(Collection, 4, std::string("\0\x02", 2)), "TTC"},
      {"a collection of version 3", Changed(Collection, 4, std::string("\0\x03", 2)), nullptr},
      {"a binary font", Binary, "PFB"},
      {"a binary font starting with FontType1", Changed(Binary, 6, "%!FontType1-1.0: P052-Roman "), "PFB"},
      {"a binary font's segment of binary data first", Changed(Binary, 1, "\x02"), nullptr},
      {"a binary font's comment late", Changed(Binary, 6, "% "), nullptr},
      {"a text font starting with FontType1", "%!FontType1-1.0: P052-Roman 1.00\n" + Binary.substr(64),
       "PFA"},
      {"PostScript", "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 16 16\n" + std::string(40, ' '), nullptr},
      {"3GPP's film", Film, "3GP"},
      {"3GPP's film of release 6's streaming brand", Changed(Film, 8, "3gs6"), "3GP"},
      {"3GPP2's film", Changed(Film, 8, "3g2b"), "3G2"},
      {"Apple's video", Video, "M4V"},
      {"Apple's video of its protected brand", Changed(Video, 8, "M4VP"), "M4V"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    for (const TIEFileType Named : {ioPNG, ioJPEG, ioTIFF, ioBMP, ioGIF, ioTGA}) {
      const std::optional<TRefusal> Why = WhyOf(C.Bytes, Named);
      const bool Told = Why && Why->Kind == TRefusalKind::NotAPicture;
      EXPECT_EQ(Told, C.Kind != nullptr) << Named;
      if (Told && C.Kind) {
        EXPECT_EQ(Why->Values, std::vector<std::string>{C.Kind}) << Named;
      }
    }
  }
}

// Every fixture of a format the program reads, whole and cut to half (damaged pictures among them
// by the hundred): none is told as a picture of a format no reader takes, nor as a file of no
// picture's kind.
TEST_F(WhyNoPicture, NoPictureOfAReadFormatWholeOrCutIsToldAsAnotherProgramsOrNoPicture) {
  std::vector<std::string> Told;
  Integer Looked = 0;
  ForEachPictureFixture(true, [&](const std::filesystem::path& Path, const std::string& Bytes,
                                  const TIEFileFormatInfo& Info) {
    for (const std::string& Start : {Bytes, Bytes.substr(0, Bytes.size() / 2)}) {
      ++Looked;
      const std::optional<TRefusal> Why = WhyOf(Start, Info.FileType);
      if (Why && (Why->Kind == TRefusalKind::UnreadPictureFormat || Why->Kind == TRefusalKind::NotAPicture))
        Told.push_back(Path.string() + (Start.size() < Bytes.size() ? " cut: " : ": ") + Why->Values[0]);
    }
  });
  EXPECT_GT(Looked, 600);
  std::string List;
  for (const std::string& Path : Told) List += Path + "\n";
  EXPECT_TRUE(Told.empty()) << List;
}
