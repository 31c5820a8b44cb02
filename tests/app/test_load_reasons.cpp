// Every load that gives no picture says why, in the language in force, with advice that fits the
// cause: a file that holds no picture is not one to save again with another program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/Languages.h"
#include "app/MessageTexts.h"
#include "imaging/core/iebitmap.h"
#include "imaging/io/iefileformats.h"
#include "imaging/io/iewhynopicture.h"
#include "imaging/io/zezudidio.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/gdi/base/PaintBudget.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Files.h"
#include "platform/system/Format.h"
#include "platform/system/IniFiles.h"
#include "platform/system/ScopeExit.h"
#include "platform/system/Streams.h"
#include "platform/system/Strings.h"
#include "tests/platform/gdi/CostlyMetafiles.h"
#include "tests/platform/media/FfmpegMovies.h"
#include "tests/support/DamagedJpegs.h"
#include "tests/support/ProcessTempFolder.h"

namespace {

std::string LanguageFileOf(const std::string& Name) {
  return std::string(TILVAROK_TEST_DATA) + "/../../assets/Languages/" + Name + ".lan";
}

std::string BytesOfFixture(const std::string& Fixture) {
  std::ifstream In(std::string(TILVAROK_TEST_DATA) + "/" + Fixture, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), {}};
}

// Whether the program offers files named so as pictures.
bool OffersExtension(const std::filesystem::path& Path) {
  const std::string Extension = Path.extension().string();
  if (Extension.size() < 2) return false;
  const TIEFileFormatInfo* Info = FindFileFormatInfoByExtension(Extension.substr(1));
  return Info != nullptr && OffersPictureFormat(*Info);
}

// The language file's text of Key, its %s filled with Values in order.
std::string Worded(TIniFile& File, const char* Key, const std::vector<std::string>& Values = {}) {
  std::string Text = File.ReadString(MessagesSection, Key, "");
  EXPECT_FALSE(Text.empty()) << Key;
  for (const std::string& Value : Values) {
    const std::size_t At = Text.find("%s");
    if (At == std::string::npos) break;
    Text.replace(At, 2, Value);
  }
  return Text;
}

// Whether a value a refusal names is words (a word of three small letters or more): a reader's
// values are figures, codes and names ("JPEG 2000", "IHDR"), which read alike in every language;
// words would stay English inside a German or Dutch sentence.
bool IsWords(const std::string& Value) {
  std::size_t Run = 0;
  bool Small = true;
  for (const char C : Value + ' ') {
    if (std::isalpha(static_cast<unsigned char>(C))) {
      ++Run;
      Small = Small && std::islower(static_cast<unsigned char>(C));
      continue;
    }
    if (Run >= 3 && Small) return true;
    Run = 0;
    Small = true;
  }
  return false;
}

class TLoadReasonsTest : public TMosaicTest {
 protected:
  // A source in use, as a user who opens another picture has.
  void SetUp() override {
    TMosaicTest::SetUp();
    LoadUniform(90, 60, Rgb(1, 2, 3));
  }
  void TearDown() override {
    LoadLanguageFile(LanguageFileOf("English"));
    TMosaicTest::TearDown();
  }
  std::string WriteSource(const std::string& Name, const std::string& Bytes) {
    ForceDirectories(DataDir + "\\Sources");
    const std::string Path = DataDir + "\\Sources\\" + Name;
    TFileStream Out(Path, fmCreate);
    if (!Bytes.empty()) Out.Write(Bytes.data(), static_cast<Integer>(Bytes.size()));
    return Path;
  }
  // The box the load through the button and its dialog shows; empty when it shows none.
  std::string Load(const std::string& Path) {
    TDialogAnswers Answers;
    Answers.FileName = Path;
    Form->LoadPicBtn->Click();
    std::string Said;
    for (const std::string& M : Answers.Messages) Said += M;
    return Said;
  }
};

}  // namespace

// Every fixture of every format the program reads, damaged or whole: a load that gives no picture
// raises, and what it raises words a reason, whose values are no English words. The loads follow
// one another in this process, as a user's do: one that spoils the heap (as HD Photo's 16-bit grey
// rows once did) ends a later one.
TEST_F(TLoadReasonsTest, NoFixtureGivesNoPictureWithoutAReason) {
  std::vector<std::string> Silent;
  Integer Refused = 0, Whole = 0;
  for (const auto& Entry : std::filesystem::recursive_directory_iterator(TILVAROK_TEST_DATA)) {
    if (!Entry.is_regular_file() || !OffersExtension(Entry.path())) continue;
    const std::string Path = Entry.path().string();
    TBitmap Picture;
    try {
      LoadPictureFile(Path, &Picture);
      if (Picture.GetWidth() > 0 && Picture.GetHeight() > 0)
        ++Whole;
      else
        Silent.push_back(Path + ": no picture, nothing raised");
    } catch (const EAbort&) {
      Silent.push_back(Path + ": aborted");
    } catch (const Exception& E) {
      ++Refused;
      if (ReasonText(E).empty()) Silent.push_back(Path + ": raised without a reason");
      if (const auto* Carrier = dynamic_cast<const TRefusalCarrier*>(&E))
        for (const std::string& Value : Carrier->Refusal().Values)
          if (IsWords(Value)) Silent.push_back(Path + ": a reason naming words: " + Value);
    }
  }
  std::string List;
  for (const std::string& S : Silent) List += S + "\n";
  EXPECT_TRUE(Silent.empty()) << List;
  // The walk found the fixtures: both kinds are there by the hundred.
  EXPECT_GT(Whole, 300);
  EXPECT_GT(Refused, 50);
}

// The HD Photo files whose decoding crashes the codec (as it crashes the format's own decoder tool),
// and those it fails on, are refused with what ended the decode, in each language.
TEST_F(TLoadReasonsTest, AnHdPhotoFileTheCodecCrashesOrFailsOnSaysSo) {
  const struct {
    const char* Fixture;
    const char* Key;
    std::vector<std::string> Values;
  } Cases[] = {
      {"hdp/crashes-bgr555-150.wdp", "RefusalHdpPastEnd", {}},
      {"hdp/crashes-cmyka-146.wdp", "RefusalDecoderCrashed", {"HD Photo"}},
      {"hdp/crashes-cmyka-291.wdp", "RefusalDecoderCrashed", {"HD Photo"}},
      {"hdp/crashes-cmyka-292.wdp", "RefusalDecoderCrashed", {"HD Photo"}},
      {"hdp/crashes-cmyka-293.wdp", "RefusalDecoderCrashed", {"HD Photo"}},
      {"hdp/crashes-cmyka-294.wdp", "RefusalDecoderCrashed", {"HD Photo"}},
      {"hdp/lossy-cmyka.wdp", "RefusalHdpCodecFailed", {}},
  };
  for (const char* Language : {"English", "German", "Dutch"}) {
    SCOPED_TRACE(Language);
    LoadLanguageFile(LanguageFileOf(Language));
    TIniFile File(LanguageFileOf(Language));
    for (const auto& C : Cases) {
      SCOPED_TRACE(C.Fixture);
      const std::string Path = WriteSource("refused.wdp", BytesOfFixture(C.Fixture));
      EXPECT_EQ(Load(Path), Format(MessageText(msPictureNotLoaded), {"refused.wdp"}) + "\r\n" +
                                EndSentences(Worded(File, C.Key, C.Values)) + "\r\n" +
                                MessageText(msOtherPictureAdvice));
    }
  }
}

// An empty file, a text file and a file of another kind hold no picture of the kind their name
// says, whatever the name: the box says what they are and advises another picture only.
TEST_F(TLoadReasonsTest, AFileWithoutAPictureIsToldSoAndAnotherPictureAdvised) {
  const std::string Jpeg = BytesOfFixture("jpeg/photo.jpg");
  ASSERT_FALSE(Jpeg.empty());
  const std::string Text = "Holiday list\nsun cream\nhat\n";
  // The same text as UTF-16 of either byte order, with its byte-order mark and without, and as
  // UTF-8 with its mark; with a letter past ASCII where a mark says what the bytes are.
  const auto Utf16 = [](const std::string& Utf8, bool Little, bool Marked) {
    std::string Bytes = Marked ? (Little ? "\xFF\xFE" : "\xFE\xFF") : "";
    for (const char16_t Unit : Utf8ToUtf16(Utf8)) {
      const char Low = static_cast<char>(Unit & 0xFF), High = static_cast<char>(Unit >> 8);
      Bytes += Little ? std::string{Low, High} : std::string{High, Low};
    }
    return Bytes;
  };
  const std::string Marked = Text + "caf\xC3\xA9 \xE2\x82\xAC\n";
  for (const char* Language : {"English", "German", "Dutch"}) {
    SCOPED_TRACE(Language);
    LoadLanguageFile(LanguageFileOf(Language));
    TIniFile File(LanguageFileOf(Language));
    const std::string Advice = Worded(File, "OtherPicture");
    for (const char* Extension : {"png", "emf", "wmf", "jpg", "bmp", "tif", "gif", "wdp", "jp2"}) {
      SCOPED_TRACE(Extension);
      const std::string Name = std::string("picture.") + Extension;
      const std::string Short = UpperCase(Extension);
      const struct {
        const char* What;
        std::string Bytes;
        std::string Reason;
      } Cases[] = {
          {"empty", "", Worded(File, "RefusalEmptyFile")},
          {"text", Text, Worded(File, "RefusalHoldsText", {Short})},
          {"UTF-16 little endian, marked", Utf16(Marked, true, true),
           Worded(File, "RefusalHoldsText", {Short})},
          {"UTF-16 big endian, marked", Utf16(Marked, false, true),
           Worded(File, "RefusalHoldsText", {Short})},
          {"UTF-16 little endian", Utf16(Text, true, false), Worded(File, "RefusalHoldsText", {Short})},
          {"UTF-16 big endian", Utf16(Text, false, false), Worded(File, "RefusalHoldsText", {Short})},
          {"UTF-8, marked", "\xEF\xBB\xBF" + Marked, Worded(File, "RefusalHoldsText", {Short})},
          {"another kind", Jpeg, Worded(File, "RefusalOtherFormat", {Short, "JPG"})},
      };
      for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        if (C.Bytes == Jpeg && Short == "JPG") continue;
        const std::string Said = Load(WriteSource(Name, C.Bytes));
        EXPECT_EQ(Said,
                  Format(MessageText(msPictureNotLoaded), {Name}) + "\r\n" + C.Reason + "\r\n" + Advice);
      }
    }
  }
  // As the user read it.
  LoadLanguageFile(LanguageFileOf("German"));
  for (const char* Name : {"empty.png", "empty.emf", "empty.wmf"})
    EXPECT_EQ(Load(WriteSource(Name, "")), "Das Bild \"" + std::string(Name) +
                                               "\" konnte nicht geladen werden.\r\nDie Datei ist leer.\r\n"
                                               "Bitte wählen Sie ein anderes Bild.");
}

// Every extension the program offers, each of its picture readers: text in UTF-16 without its
// byte-order mark, of other characters than Latin-1's, is told as text, and an archive, a
// compressed file, a song and a program as no picture at all, each with another picture advised
// and in the language in force; none is a damaged picture to save again.
TEST_F(TLoadReasonsTest, TextOfAnyScriptAndFilesOfNoPicturesKindAreToldSoUnderEveryExtension) {
  const auto Unmarked16 = [](const std::u16string& Units, bool Little) {
    std::string Bytes;
    for (const char16_t Unit : Units) {
      const char Low = static_cast<char>(Unit & 0xFF), High = static_cast<char>(Unit >> 8);
      Bytes += Little ? std::string{Low, High} : std::string{High, Low};
    }
    return Bytes;
  };
  const std::u16string Euro = u"Preis: 5 \u20AC\r\n", Dash = u"1990\u20132000\r\n",
                       Chinese = u"\u4ECA\u5929\u5929\u6C14\u5F88\u597D\u3002\r\n";
  std::ifstream Program("/proc/self/exe", std::ios::binary);
  std::string Elf(4096, '\0');
  Program.read(Elf.data(), static_cast<std::streamsize>(Elf.size()));
  const struct {
    const char* What;
    std::string Bytes;
    const char* Kind;  // nullptr: text
  } Cases[] = {
      {"euro sign, little endian", Unmarked16(Euro, true), nullptr},
      {"euro sign, big endian", Unmarked16(Euro, false), nullptr},
      {"en dash, little endian", Unmarked16(Dash, true), nullptr},
      {"Chinese, little endian", Unmarked16(Chinese, true), nullptr},
      {"Chinese, big endian", Unmarked16(Chinese, false), nullptr},
      {"ZIP", BytesOfFixture("notpictures/list.zip"), "ZIP"},
      {"gzip", BytesOfFixture("notpictures/list.gz"), "GZIP"},
      {"MP3", BytesOfFixture("notpictures/tone.mp3"), "MP3"},
      {"MP3 without its tag", BytesOfFixture("notpictures/tone-untagged.mp3"), "MP3"},
      {"ELF", Elf, "ELF"},
  };
  // Each extension with its format's short name, its first extension.
  std::vector<std::pair<std::string, std::string>> Extensions;
  for (Integer I = 0; I < FileFormatCount(); ++I) {
    const TIEFileFormatInfo* Info = FileFormatAt(I);
    if (!OffersPictureFormat(*Info)) continue;
    const std::string Short = UpperCase(Info->Extension.substr(0, Info->Extension.find(';')));
    for (std::size_t At = 0; At <= Info->Extension.size();) {
      const std::size_t End = std::min(Info->Extension.find(';', At), Info->Extension.size());
      if (End > At) Extensions.emplace_back(LowerCase(Info->Extension.substr(At, End - At)), Short);
      At = End + 1;
    }
  }
  ASSERT_GT(Extensions.size(), 25u);
  // Each extension in one of the languages, in turn: the wording is the language's, the reason
  // the extension's reader's.
  const char* const Languages[] = {"English", "German", "Dutch"};
  for (std::size_t I = 0; I < Extensions.size(); ++I) {
    const auto& [Extension, Short] = Extensions[I];
    const char* Language = Languages[I % std::size(Languages)];
    SCOPED_TRACE(Extension + " " + Language);
    LoadLanguageFile(LanguageFileOf(Language));
    TIniFile File(LanguageFileOf(Language));
    const std::string Name = "picture." + Extension;
    for (const auto& C : Cases) {
      SCOPED_TRACE(C.What);
      ASSERT_GT(C.Bytes.size(), 16u);
      const std::string Reason =
          C.Kind ? Worded(File, "RefusalNotAPicture", {C.Kind}) : Worded(File, "RefusalHoldsText", {Short});
      EXPECT_EQ(Load(WriteSource(Name, C.Bytes)), Format(MessageText(msPictureNotLoaded), {Name}) + "\r\n" +
                                                      Reason + "\r\n" + Worded(File, "OtherPicture"));
    }
  }
}

// A picture whose own format is coded as text, cut short, is a damaged picture of that format, not
// a file that holds text: it may be saved again.
TEST_F(TLoadReasonsTest, ADamagedPictureCodedAsTextIsNotCalledText) {
  EXPECT_EQ(
      Load(WriteSource("cut.ppm", "P3\n4 4\n255\n1 2 3\n")),
      "The picture \"cut.ppm\" could not be loaded.\r\nThe PXM picture is damaged, or coded in a way that "
      "cannot be read.\r\n" +
          MessageText(msOtherPictureAdvice));
}

// A drawing whose playback its work bound ends is shown as far as it was drawn, and the box that
// says it is incomplete says why, in the language in force. The load after it, of a drawing that
// is whole, says nothing: the reason was that load's own.
TEST_F(TLoadReasonsTest, ADrawingTooCostlyToLoadWholeSaysWhyItIsIncomplete) {
  // A black brush, then Count rectangles over the whole of a 64-pixel picture; a budget of sixteen
  // drawings of it.
  const auto Rectangles = [](Integer Count) {
    TEmf E;
    E.Picture(64);
    E.Add(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | 4});
    for (Integer I = 0; I < Count; ++I) E.Add(EMR_RECTANGLE, {0, 0, 64, 64});
    const std::vector<Byte> Bytes = E.Bytes();
    return std::string(Bytes.begin(), Bytes.end());
  };
  PlaybackWorkLimits.Work = 16 * 64 * 64;
  const auto Restore = ScopeExit([] { PlaybackWorkLimits = TPlaybackWorkLimits{}; });
  const std::string CostlyPath = WriteSource("costly.emf", Rectangles(2000));
  const std::string WholePath = WriteSource("whole.emf", Rectangles(3));
  for (const char* Language : {"English", "German", "Dutch"}) {
    SCOPED_TRACE(Language);
    LoadLanguageFile(LanguageFileOf(Language));
    TIniFile File(LanguageFileOf(Language));
    EXPECT_EQ(Load(CostlyPath), Worded(File, "PictureIncomplete", {"costly.emf"}) + "\r\n" +
                                    Worded(File, "RefusalMetafileTooCostly") + "\r\n" +
                                    Worded(File, "IncompleteShown"));
    EXPECT_EQ(SourceFileName, Slashed(CostlyPath));  // the part drawn is the source
    EXPECT_EQ(Load(WholePath), "");
    EXPECT_EQ(SourceFileName, Slashed(WholePath));
  }
}

// JPEG files the codec refuses, made from a whole one: the box says why by the kind of the codec's
// error, worded wholly in the language in force, with the advice that fits; the codec's own English
// never reaches it, and the refusal names nothing but figures. Bytes of another format named as a
// JPEG file are said to be that format.
TEST_F(TLoadReasonsTest, AJpegFileTheCodecRefusesSaysWhyInTheLanguageInForce) {
  const std::string Photo = BytesOfFixture("jpeg/photo.jpg");
  ASSERT_FALSE(Photo.empty());
  std::vector<damagedjpeg::TDamagedJpeg> Cases = damagedjpeg::DamagedJpegs(Photo, 32);
  for (damagedjpeg::TDamagedJpeg& C : Cases)
    if (C.Kind == TRefusalKind::JpegNotJpeg) C = {C.What, C.Bytes, TRefusalKind::OtherFormat, {"JPG", "PNG"}};
  Cases.push_back({"no JPEG start", std::string(64, '\x11'), TRefusalKind::JpegNotJpeg, {}});
  for (const char* Language : {"English", "German", "Dutch"}) {
    SCOPED_TRACE(Language);
    LoadLanguageFile(LanguageFileOf(Language));
    TIniFile File(LanguageFileOf(Language));
    for (const damagedjpeg::TDamagedJpeg& C : Cases) {
      SCOPED_TRACE(C.What);
      const std::string Path = WriteSource("damaged.jpg", C.Bytes);
      TBitmap Picture;
      try {
        LoadPictureFile(Path, &Picture);
        ADD_FAILURE() << "loaded";
      } catch (const TRefusalCarrier& E) {
        EXPECT_EQ(RefusalKey(E.Refusal().Kind), std::string(RefusalKey(C.Kind)));
        EXPECT_EQ(E.Refusal().Values, C.Values);
        for (const std::string& Value : E.Refusal().Values) EXPECT_FALSE(IsWords(Value)) << Value;
      }
      const TRefusal Why{C.Kind, C.Values};
      // The language file's wording, up to its first value.
      const std::string Wording = File.ReadString(MessagesSection, RefusalKey(C.Kind), "");
      ASSERT_FALSE(Wording.empty());
      EXPECT_EQ(RefusalMessage(Why).rfind(Wording.substr(0, Wording.find("%s")), 0), 0u);
      const std::string Said = Load(Path);
      EXPECT_EQ(Said, Format(MessageText(msPictureNotLoaded), {"damaged.jpg"}) + "\r\n" +
                          EndSentences(RefusalMessage(Why)) + "\r\n" +
                          RefusalAdviceText(RefusalAdvice(C.Kind)));
      if (std::string(Language) == "English") continue;
      for (const char* English : {"JPEG error", "file", "picture", "Premature", "Huffman", "Unsupported"})
        EXPECT_EQ(Said.find(English), std::string::npos) << English;
    }
  }
}

// A caller of the imaging library alone, loading through its own I/O component, is told why the
// load gave no picture as the program's box tells it: the same reason, and the advice that fits.
TEST_F(TLoadReasonsTest, ALibraryCallerIsToldWhatTheProgramTells) {
  const struct {
    const char* Name;
    std::string Bytes;
  } Cases[] = {
      {"empty.png", ""},
      {"text.gif", std::string("\xFF\xFE"
                               "A\0 \0l\0i\0s\0t\0\n\0",
                               16)},
      {"other.png", BytesOfFixture("jpeg/photo.jpg")},
      {"cut.ppm", "P3\n4 4\n255\n1 2 3\n"},
      {"cut.bmp", std::string("BM\x40\0\0\0", 6)},
  };
  for (const char* Language : {"English", "German", "Dutch"}) {
    SCOPED_TRACE(Language);
    LoadLanguageFile(LanguageFileOf(Language));
    for (const auto& C : Cases) {
      SCOPED_TRACE(C.Name);
      const std::string Path = WriteSource(C.Name, C.Bytes);
      TZezudIdIO IO(nullptr);
      TIELoadEnd End;
      try {
        IO.LoadFromFile(Utf8ToUtf16(Path));
      } catch (const TRefusalCarrier& E) {
        End.Raised = E.Refusal();
      }
      End.Pictured = !IO.GetIEBitmap()->IsEmpty();
      End.Stored = IO.GetParams()->ReadRefusal;
      const std::optional<TRefusal> Why = IEWhyFileGaveNoPicture(Path, End);
      ASSERT_TRUE(Why.has_value());
      EXPECT_EQ(Load(Path), Format(MessageText(msPictureNotLoaded), {C.Name}) + "\r\n" +
                                EndSentences(RefusalMessage(*Why)) + "\r\n" +
                                RefusalAdviceText(RefusalAdvice(Why->Kind)));
    }
  }
}

// A phone's HEIC photo, an AVIF, JPEG XL of both forms, WebP and OpenRaster, each named as a picture
// the program reads, are told as pictures of their own format with another picture or a conversion
// advised, never as damaged; the start of a TrueType font is no picture; in the language in force.
// A PNG damaged, and bytes that start as a font's without its table directory, stay a damaged PNG.
TEST_F(TLoadReasonsTest, APictureOfAFormatNotReadIsToldByItsFormatAndAFontAsNoPicture) {
  const struct {
    const char* Fixture;
    std::vector<const char*> Names;
    const char* Format;
  } Unread[] = {
      {"unread/photo.heic", {"photo.png", "photo.jpg", "photo.tif"}, "HEIF/HEIC"},
      {"unread/photo.avif", {"photo.tif", "photo.png"}, "AVIF"},
      {"unread/photo.jxl", {"photo.png", "photo.bmp"}, "JPEG XL"},
      {"unread/photo-container.jxl", {"photo.jpg"}, "JPEG XL"},
      {"unread/photo.webp", {"photo.png", "photo.gif"}, "WebP"},
      {"unread/picture.ora", {"picture.png", "picture.jpg", "picture.tif"}, "OpenRaster"},
  };
  const std::string Font = BytesOfFixture("notpictures/font-start.ttf");
  ASSERT_EQ(Font.size(), 2048u);
  std::string Crc = BytesOfFixture("png/grey8_trns.png");
  ASSERT_GT(Crc.size(), 40u);
  Crc[29] = static_cast<char>(Crc[29] ^ 1);  // the header chunk's checksum
  std::string NoDirectory = std::string("\0\x01\0\0", 4) + std::string(60, '\x01');
  for (const char* Language : {"English", "German", "Dutch"}) {
    SCOPED_TRACE(Language);
    LoadLanguageFile(LanguageFileOf(Language));
    TIniFile File(LanguageFileOf(Language));
    for (const auto& C : Unread)
      for (const char* Name : C.Names) {
        SCOPED_TRACE(Name);
        const std::string Bytes = BytesOfFixture(C.Fixture);
        ASSERT_GT(Bytes.size(), 16u) << C.Fixture;
        EXPECT_EQ(Load(WriteSource(Name, Bytes)), Format(MessageText(msPictureNotLoaded), {Name}) + "\r\n" +
                                                      Worded(File, "RefusalUnreadPictureFormat", {C.Format}) +
                                                      "\r\n" + Worded(File, "ConvertPictureAdvice"));
      }
    for (const char* Name : {"font.png", "font.tif", "font.jpg"})
      EXPECT_EQ(Load(WriteSource(Name, Font)), Format(MessageText(msPictureNotLoaded), {Name}) + "\r\n" +
                                                   Worded(File, "RefusalNotAPicture", {"TTF"}) + "\r\n" +
                                                   Worded(File, "OtherPicture"));
    const std::string Damaged = Format(MessageText(msPictureNotLoaded), {"damaged.png"}) + "\r\n";
    EXPECT_EQ(Load(WriteSource("damaged.png", Crc)), Damaged +
                                                         Worded(File, "RefusalPngInvalidCrc", {"IHDR"}) +
                                                         "\r\n" + Worded(File, "OtherPictureAdvice"));
    EXPECT_EQ(Load(WriteSource("damaged.png", NoDirectory)),
              Damaged + Worded(File, "RefusalPngSignature") + "\r\n" + Worded(File, "OtherPictureAdvice"));
  }
  // As the user reads it.
  LoadLanguageFile(LanguageFileOf("German"));
  EXPECT_EQ(
      Load(WriteSource("photo.png", BytesOfFixture("unread/photo.heic"))),
      "Das Bild \"photo.png\" konnte nicht geladen werden.\r\nDie Datei ist ein Bild im Format HEIF/HEIC, "
      "das "
      "nicht gelesen werden kann.\r\nBitte wählen Sie ein anderes Bild, oder wandeln Sie dieses zuerst mit "
      "einem anderen Programm in PNG, JPEG oder TIFF um.");
  LoadLanguageFile(LanguageFileOf("Dutch"));
  EXPECT_EQ(
      Load(WriteSource("picture.png", BytesOfFixture("unread/picture.ora"))),
      "De afbeelding \"picture.png\" kon niet worden geladen.\r\nHet bestand is een afbeelding in het "
      "formaat OpenRaster, dat niet gelezen kan worden.\r\n"
      "Kies een andere afbeelding, of zet deze eerst met een ander programma om naar PNG, JPEG of TIFF.");
}

// Other programs' pictures (Krita's, FITS, QOI, DDS, OpenEXR, Radiance HDR, GIMP's XCF, Photoshop's
// large format) under the names of the pictures the program reads most, and HEIC whose file-type box
// takes its other size forms or other major brands, are told by their format with a conversion
// advised; a font collection, Type 1 fonts and films are no picture, each named; in every language.
TEST_F(TLoadReasonsTest, AnotherProgramsPictureIsToldByItsFormatAndAFontOrFilmAsNoPicture) {
  const struct {
    const char* Fixture;
    const char* Format;
  } Unread[] = {
      {"unread/picture.kra", "Krita"},
      {"unread/photo.fits", "FITS"},
      {"unread/photo-ffmpeg.fits", "FITS"},
      {"unread/photo.qoi", "QOI"},
      {"unread/photo.dds", "DDS"},
      {"unread/photo.exr", "OpenEXR"},
      {"unread/photo.hdr", "Radiance HDR"},
      {"unread/photo-rgbe.hdr", "Radiance HDR"},
      {"unread/picture.xcf", "GIMP XCF"},
      {"unread/photo.psb", "Photoshop PSB"},
      {"unread/photo-size1.heic", "HEIF/HEIC"},
      {"unread/photo-size0.heic", "HEIF/HEIC"},
      {"unread/photo-miaf.heic", "HEIF/HEIC"},
      {"unread/photo-jpeg.heic", "HEIF/HEIC"},
  };
  const struct {
    const char* Fixture;
    const char* Kind;
  } NoPicture[] = {
      {"notpictures/font-start.ttc", "TTC"}, {"notpictures/font-start.pfb", "PFB"},
      {"notpictures/font-start.pfa", "PFA"}, {"notpictures/film.3gp", "3GP"},
      {"notpictures/film.3g2", "3G2"},       {"notpictures/film.m4v", "M4V"},
      {"notpictures/tone.m4a", "M4A"},
  };
  for (const char* Language : {"English", "German", "Dutch"}) {
    SCOPED_TRACE(Language);
    LoadLanguageFile(LanguageFileOf(Language));
    TIniFile File(LanguageFileOf(Language));
    for (const auto& C : Unread) {
      SCOPED_TRACE(C.Fixture);
      const std::string Bytes = BytesOfFixture(C.Fixture);
      ASSERT_GT(Bytes.size(), 16u);
      const std::string Extension = std::filesystem::path(C.Fixture).extension().string();
      for (const std::string& Name :
           std::vector<std::string>{"picture.png", "picture.jpg", "picture.tif", "picture.bmp", "picture.gif",
                                    "picture" + Extension}) {
        EXPECT_EQ(Load(WriteSource(Name, Bytes)), Format(MessageText(msPictureNotLoaded), {Name}) + "\r\n" +
                                                      Worded(File, "RefusalUnreadPictureFormat", {C.Format}) +
                                                      "\r\n" + Worded(File, "ConvertPictureAdvice"));
      }
    }
    for (const auto& C : NoPicture) {
      SCOPED_TRACE(C.Fixture);
      const std::string Bytes = BytesOfFixture(C.Fixture);
      ASSERT_GT(Bytes.size(), 16u);
      for (const char* Name : {"file.png", "file.jpg", "file.tif"})
        EXPECT_EQ(Load(WriteSource(Name, Bytes)), Format(MessageText(msPictureNotLoaded), {Name}) + "\r\n" +
                                                      Worded(File, "RefusalNotAPicture", {C.Kind}) + "\r\n" +
                                                      Worded(File, "OtherPicture"));
    }
  }
  // Named as the PSD it is the large form of: the PSD reader takes version 1 only.
  LoadLanguageFile(LanguageFileOf("English"));
  EXPECT_EQ(
      Load(WriteSource("layers.psd", BytesOfFixture("unread/photo.psb"))),
      "The picture \"layers.psd\" could not be loaded.\r\nThe file is a picture in the Photoshop PSB "
      "format, which cannot be read.\r\nPlease choose another picture, or convert this one to PNG, JPEG or "
      "TIFF with another program first.");
  // As the user reads it.
  LoadLanguageFile(LanguageFileOf("Dutch"));
  EXPECT_EQ(
      Load(WriteSource("scan.tif", BytesOfFixture("unread/photo.fits"))),
      "De afbeelding \"scan.tif\" kon niet worden geladen.\r\nHet bestand is een afbeelding in het "
      "formaat FITS, dat niet gelezen kan worden.\r\n"
      "Kies een andere afbeelding, of zet deze eerst met een ander programma om naar PNG, JPEG of TIFF.");
}

// ffmpeg's H.264 movie, whose decoder holds its first pictures back, gives its first frame as a
// picture; one whose frames give none says what failed and names the video's coding, in the
// language in force, never that its name is no picture's.
TEST_F(TLoadReasonsTest, AnAviMovieGivesItsFirstFrameOrSaysWhatFailed) {
  if (!HaveFfmpeg()) return;
  // Written where ffmpeg finds it, then placed among the sources as the user's file.
  const std::string Made = ProcessTempPath("load-reasons.avi");
  ASSERT_TRUE(WriteFfmpegMovie(Made, "-c:v libx264"));
  std::string Bytes;
  {
    std::ifstream In(Made, std::ios::binary);
    Bytes.assign(std::istreambuf_iterator<char>(In), {});
  }
  std::filesystem::remove(Made);
  const std::string Movie = WriteSource("movie.avi", Bytes);
  TBitmap Picture;
  LoadPictureFile(Movie, &Picture);
  EXPECT_EQ(Picture.GetWidth(), FfmpegMovieWidth);
  EXPECT_EQ(Picture.GetHeight(), FfmpegMovieHeight);

  std::vector<Byte> Zeroed(Bytes.begin(), Bytes.end());
  ASSERT_TRUE(ZeroMovieData(Zeroed));
  const std::string Damaged = WriteSource("damaged.avi", std::string(Zeroed.begin(), Zeroed.end()));
  for (const char* Language : {"English", "German", "Dutch"}) {
    SCOPED_TRACE(Language);
    LoadLanguageFile(LanguageFileOf(Language));
    TIniFile File(LanguageFileOf(Language));
    EXPECT_EQ(Load(Movie), "");
    const std::string Said = Load(Damaged);
    EXPECT_EQ(Said, Format(MessageText(msPictureNotLoaded), {"damaged.avi"}) + "\r\n" +
                        EndSentences(Worded(File, "RefusalAviNoPicture", {"h264"})) + "\r\n" +
                        MessageText(msOtherPictureAdvice));
    EXPECT_EQ(Said.find(Worded(File, "RefusalPictureExtension", {"avi"})), std::string::npos);
  }
}

// Movies of sizes whose rows the scaler's vector code writes past (ffmpeg's tiny H.264 movies, the
// 240p width, a tall MJPEG of odd width) give their first frame as ffmpeg shows it, through the
// program's load; a write past the picture's block showed as a glibc abort or a corrupted heap.
TEST_F(TLoadReasonsTest, MoviesOfAnySizeGiveTheFirstFrameFfmpegShows) {
  if (!HaveFfmpeg()) return;
  struct TCase {
    Integer Width, Height;
    const char* Options;
  };
  for (const TCase& C :
       {TCase{2, 2, "-c:v libx264"}, TCase{4, 4, "-c:v libx264"}, TCase{10, 4, "-c:v libx264"},
        TCase{426, 240, "-c:v libx264"}, TCase{3, 1001, "-c:v mjpeg"}}) {
    SCOPED_TRACE(std::to_string(C.Width) + "x" + std::to_string(C.Height) + " " + C.Options);
    const std::string Made = ProcessTempPath("sized.avi");
    ASSERT_TRUE(WriteFfmpegTestMovie(Made, C.Width, C.Height, 3, C.Options));
    const std::vector<std::vector<Byte>> Theirs = FfmpegFramesBGR(Made, C.Width, C.Height);
    ASSERT_FALSE(Theirs.empty());
    TBitmap Picture;
    LoadPictureFile(Made, &Picture);
    std::filesystem::remove(Made);
    ASSERT_EQ(Picture.GetWidth(), C.Width);
    ASSERT_EQ(Picture.GetHeight(), C.Height);
    ASSERT_EQ(Picture.GetPixelFormat(), pf24bit);
    Integer Worst = 0;
    for (Integer Y = 0; Y < C.Height; ++Y) {
      const Byte* Ours = static_cast<const Byte*>(Picture.GetScanLine(Y));
      const Byte* Frame = Theirs[0].data() + std::size_t{3} * C.Width * Y;
      for (Integer X = 0; X < 3 * C.Width; ++X) Worst = std::max(Worst, std::abs(Ours[X] - Frame[X]));
    }
    EXPECT_LE(Worst, 2);
  }
}

// A movie's name where no file is, or a folder is, gets the words any picture's name gets there, in
// every language: nothing was read, so nothing is called damaged.
TEST_F(TLoadReasonsTest, AMissingMovieIsToldAsAMissingPictureIs) {
  const std::string Sources = DataDir + "\\Sources\\";
  ForceDirectories(Sources + "folder.png");
  ForceDirectories(Sources + "folder.avi");
  // What the program's load by name says (as a source's name kept from an earlier start is loaded).
  const auto Said = [](const std::string& Path) {
    TBitmap Picture;
    try {
      LoadPictureFile(Path, &Picture);
    } catch (const Exception& E) {
      return E.GetMessage();
    }
    return std::string("loaded");
  };
  for (const char* Language : {"English", "German", "Dutch"}) {
    SCOPED_TRACE(Language);
    LoadLanguageFile(LanguageFileOf(Language));
    for (const std::string Name : {"gone", "folder"}) {
      SCOPED_TRACE(Name);
      std::string Picture = Said(Sources + Name + ".png");
      ASSERT_NE(Picture, "loaded");
      for (std::size_t At; (At = Picture.find(Name + ".png")) != std::string::npos;)
        Picture.replace(At, Name.size() + 4, Name + ".avi");
      EXPECT_EQ(Said(Sources + Name + ".avi"), Picture);
    }
  }
}
