// The program's messages: each in the language in force, read from its language file; message
// boxes that keep within the screen with every word of their text; and pictures refused with
// their names and reasons, in one box whatever they were meant for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "AppTestSupport.h"
#include "SettingsTestSupport.h"
#include "app/Functions.h"
#include "app/MessageTexts.h"
#include "app/UserFileSaves.h"
#include "app/VideoPlayer.h"
#include "imaging/io/zezudidio.h"
#include "platform/classes/Bitmap.h"
#include "platform/classes/Dialogs.h"
#include "platform/classes/JPEGImage.h"
#include "platform/system/ErrorMessages.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Files.h"
#include "platform/system/Format.h"
#include "platform/system/IniFiles.h"
#include "platform/system/ScopeExit.h"
#include "platform/system/StringList.h"
#include "platform/system/Strings.h"
#include "tests/support/ProcessTempFolder.h"
#include "tests/support/TestLocales.h"

namespace {
const std::string ShippedAssetsDir = std::string(TILVAROK_TEST_DATA) + "/../../assets";

std::string ShippedLanguageFile(const std::string& Name) {
  return ShippedAssetsDir + "/Languages/" + Name + ".lan";
}

// What the work raised, or "nothing".
std::string Said(const std::function<void()>& Work) {
  try {
    Work();
  } catch (const Exception& E) {
    return E.GetMessage();
  }
  return "nothing";
}

// The settings of a start in language Number (1 English, 2 German, 3 Dutch).
void WriteLanguageSettings(Integer Number) {
  WriteSettings("[Languages]\nNumber of languages=3\nCurrent language=" + IntToStr(Number) +
                "\n1=English\n2=German\n3=Dutch\n");
}

// Sets an environment variable for the life of the object.
class TEnvironmentScope {
 public:
  TEnvironmentScope(const char* Name, const std::string& Value) : FName(Name) {
    if (const char* Old = std::getenv(Name)) FOld = Old;
    setenv(Name, Value.c_str(), 1);
  }
  ~TEnvironmentScope() {
    if (FOld)
      setenv(FName, FOld->c_str(), 1);
    else
      unsetenv(FName);
  }
  TEnvironmentScope(const TEnvironmentScope&) = delete;
  TEnvironmentScope& operator=(const TEnvironmentScope&) = delete;

 private:
  const char* FName;
  std::optional<std::string> FOld;
};

// A runtime folder whose name is 200 characters long and that is not there: the single-instance
// guard cannot take its name and the main window warns, naming the path.
std::string MissingLongRuntimeFolder() {
  std::string Folder = ProcessTempPath("gone");
  Folder += "/" + std::string(199 - Folder.size(), 'r');
  return Folder;
}

std::vector<std::string> LanguageSectionKeys(TIniFile& File, const std::string& Section) {
  TStringList List;
  File.ReadSection(Section, &List);
  std::vector<std::string> Keys;
  for (Integer I = 0; I < List.GetCount(); ++I) Keys.push_back(List.GetStrings(I));
  return Keys;
}
}  // namespace

// ---- The language files ---------------------------------------------------------------------

// The English file holds every message with the program's own text, and the shipped
// translations have an entry for every key of the English file, in every section.
TEST(MessageTexts, TheShippedFilesHoldEveryMessageAndTranslateEveryKey) {
  TIniFile English(ShippedLanguageFile("English"));
  for (Integer M = 0; M < MessageTextCount; ++M) {
    const auto Message = static_cast<TMessageText>(M);
    EXPECT_EQ(English.ReadString(MessagesSection, MessageKey(Message), ""), MessageDefault(Message))
        << MessageKey(Message);
  }
  // And every reason a reader gives, in the library's own English.
  for (Integer K = 0; K < RefusalKindCount; ++K) {
    const auto Kind = static_cast<TRefusalKind>(K);
    EXPECT_EQ(English.ReadString(MessagesSection, RefusalKey(Kind), ""), RefusalEnglish(Kind))
        << RefusalKey(Kind);
  }
  EXPECT_EQ(LanguageSectionKeys(English, MessagesSection).size(),
            static_cast<std::size_t>(MessageTextCount + RefusalKindCount));
  TStringList Sections;
  English.ReadSections(&Sections);
  // Interface, Variables, Messages and the file's own language; the type names only where they
  // differ from the English ones.
  ASSERT_EQ(Sections.GetCount(), 4);
  TIniFile GermanFile(ShippedLanguageFile("German")), DutchFile(ShippedLanguageFile("Dutch"));
  EXPECT_EQ(LanguageSectionKeys(GermanFile, "FileTypes"), LanguageSectionKeys(DutchFile, "FileTypes"));
  for (const char* Name : {"German", "Dutch"}) {
    TIniFile File(ShippedLanguageFile(Name));
    for (Integer S = 0; S < Sections.GetCount(); ++S) {
      const std::string Section = Sections.GetStrings(S);
      SCOPED_TRACE(std::string(Name) + " [" + Section + "]");
      for (const std::string& Key : LanguageSectionKeys(English, Section))
        EXPECT_NE(File.ReadString(Section, Key, ""), "") << Key;
    }
  }
}

// A language file's messages replace the English ones, each from its own key; a file without
// them (one made before they were added) leaves them English, and so does a key it lacks.
TEST(MessageTexts, EachMessageComesFromTheLanguageFileAndAnOlderFileKeepsEnglish) {
  const auto Restore = ScopeExit([] { LoadLanguageFile(ShippedLanguageFile("English")); });
  for (const char* Name : {"German", "Dutch"}) {
    SCOPED_TRACE(Name);
    LoadLanguageFile(ShippedLanguageFile(Name));
    TIniFile File(ShippedLanguageFile(Name));
    for (Integer M = 0; M < MessageTextCount; ++M) {
      const auto Message = static_cast<TMessageText>(M);
      EXPECT_EQ(MessageText(Message), File.ReadString(MessagesSection, MessageKey(Message), ""));
      // The zoom button's abbreviation reads the same in German and Dutch, and Dutch writes the
      // date as English does.
      if (Message != msZoomMax && !(Message == msScreenDateForm && std::string(Name) == "Dutch")) {
        EXPECT_NE(MessageText(Message), MessageDefault(Message)) << MessageKey(Message);
      }
    }
  }
  const std::string Older = ProcessTempPath("Older.lan");
  // A text that would not take the message's arguments is no translation of it either.
  WriteTextFile(Older,
                "[Interface]\n1=Schrift\n[Variables]\n10=Fertig\n[Messages]\nNoCodec=Kein Codec.\n"
                "LoadMemory=Kein Speicher für %d\nPictureTooLarge=%s: %d x %d > %d%% %s\nMorePixelsThan=%s "
                "MP (100%%)\nLongerSideThan=%d Pixel\n");
  LoadLanguageFile(Older);
  EXPECT_EQ(MessageText(msNoCodec), "Kein Codec.");
  EXPECT_EQ(MessageText(msMorePixelsThan), "%s MP (100%%)");
  for (Integer M = 0; M < MessageTextCount; ++M)
    if (M != msNoCodec && M != msMorePixelsThan) {
      EXPECT_EQ(MessageText(static_cast<TMessageText>(M)), MessageDefault(static_cast<TMessageText>(M)));
    }
  EXPECT_EQ(VariableTexts[vtReady], "Fertig");
}

// Every reason a reader gives is worded wholly in German and in Dutch: the program words each kind
// from the language file, not in English, and no word of the English wording stays but names and
// the words the three languages share (in quotes the file's own words stay as the file has them).
TEST(MessageTexts, EveryRefusalIsWordedWhollyInGermanAndDutch) {
  const auto Restore = ScopeExit([] { LoadLanguageFile(ShippedLanguageFile("English")); });
  // Words of three letters or more, in small letters, outside quotes: a name is written otherwise.
  const auto Words = [](const std::string& Text) {
    std::vector<std::string> Found;
    std::string Word;
    bool Quoted = false;
    for (const char C : Text + ' ') {
      if (std::isalpha(static_cast<unsigned char>(C)) || (C & 0x80)) {
        Word += static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
        continue;
      }
      if (!Quoted && Word.size() >= 3) Found.push_back(Word);
      Word.clear();
      if (C == '"') Quoted = !Quoted;
    }
    return Found;
  };
  const auto SmallWords = [&Words](const std::string& Text) {
    std::vector<std::string> Found;
    std::string Word;
    for (const std::string& W : Words(Text)) {
      // Only words the English text writes in small letters: names keep their capitals.
      if (Text.find(W) != std::string::npos) Found.push_back(W);
    }
    return Found;
  };
  // Words German or Dutch writes as English does, and the names of tools and codes in small letters.
  const std::vector<std::string> Shared = {"bit",   "bits",    "bytes", "codec",  "decoder", "fragment",
                                           "frame", "header",  "pixel", "pixels", "segment", "server",
                                           "text",  "version", "video", "format", "type",    "maximum",
                                           "per",   "was",     "dcmtk", "zlib",   "crc",     "marker"};
  for (const char* Name : {"German", "Dutch"}) {
    SCOPED_TRACE(Name);
    LoadLanguageFile(ShippedLanguageFile(Name));
    TIniFile File(ShippedLanguageFile(Name));
    for (Integer K = 0; K < RefusalKindCount; ++K) {
      const auto Kind = static_cast<TRefusalKind>(K);
      SCOPED_TRACE(RefusalKey(Kind));
      const std::string English = RefusalEnglish(Kind);
      const std::string Text = File.ReadString(MessagesSection, RefusalKey(Kind), "");
      ASSERT_FALSE(Text.empty());
      EXPECT_NE(Text, English);
      // The program words the kind from the file: the wording takes the kind's values.
      std::vector<std::string> Values;
      for (std::size_t At = English.find("%s"); At != std::string::npos; At = English.find("%s", At + 2))
        Values.push_back("<" + std::to_string(Values.size() + 1) + ">");
      std::string Worded = Text;
      for (const std::string& Value : Values) Worded.replace(Worded.find("%s"), 2, Value);
      EXPECT_EQ(RefusalMessage({Kind, Values}), Worded);
      const std::vector<std::string> Translated = Words(Text);
      for (const std::string& Word : SmallWords(English))
        if (std::find(Shared.begin(), Shared.end(), Word) == Shared.end()) {
          EXPECT_EQ(std::find(Translated.begin(), Translated.end(), Word), Translated.end()) << Word;
        }
    }
  }
}

// Memory shortages and failed saves are said in the language in force, with their way out.
TEST(MessageTexts, ShortagesAndFailedSavesAreSaidInTheLanguageInForce) {
  const auto Restore = ScopeExit([] { LoadLanguageFile(ShippedLanguageFile("English")); });
  const auto NoMemory = []() -> bool { throw std::bad_alloc(); };
  const auto Failed = []() -> bool { return false; };
  // The JPEG coder finding no memory refuses the save for it.
  const auto CoderNoMemory = []() -> bool { throw ERefused({TRefusalKind::JpegNoMemory, {}}); };
  for (const char* Name : {"English", "German", "Dutch"}) {
    SCOPED_TRACE(Name);
    LoadLanguageFile(ShippedLanguageFile(Name));
    TIniFile File(ShippedLanguageFile(Name));
    const auto Text = [&File](const char* Key) { return File.ReadString(MessagesSection, Key, ""); };
    EXPECT_EQ(Said([&] { RunNamingMemoryAs(msPlayerMemory, [] { throw std::bad_alloc(); }); }),
              Text("PlayerMemory"));
    // Each shortage says what to do, on a line of its own.
    const auto Advice = [&](const char* Key) { return "\r\n" + Text(Key); };
    EXPECT_EQ(Said([&] { RunNamingMemoryAs(msMosaicMemory, [] { throw EOutOfMemory("out"); }); }),
              Text("MosaicMemory") + Advice("MosaicMemoryAdvice"));
    EXPECT_EQ(Said([&] { RunNamingMemoryAs(msMovieMemory, [] { throw std::bad_alloc(); }); }),
              Text("MovieMemory") + Advice("MovieMemoryAdvice"));
    EXPECT_EQ(Said([] { RaiseNoMemoryToLoad("/p/big.jpg"); }),
              Format(Text("LoadMemory"), {"big.jpg"}) + Advice("LoadMemoryAdvice"));
    EXPECT_EQ(Said([&] { SaveUserFile(TSavedFile::Result, "/r/big.jp2", NoMemory); }),
              Format(Text("ResultSaveMemory"), {"/r/big.jp2"}) + " " + Text("SmallerFormatAdvice") +
                  Advice("SaveMemoryAdvice"));
    // A JPEG or PNG save has no smaller format to go to.
    EXPECT_EQ(Said([&] { SaveUserFile(TSavedFile::Result, "/r/big.PNG", NoMemory); }),
              Format(Text("ResultSaveMemory"), {"/r/big.PNG"}) + Advice("SaveMemoryAdvice"));
    EXPECT_EQ(Said([&] { SaveUserFile(TSavedFile::Result, "/r/big.jpg", CoderNoMemory); }),
              Format(Text("ResultSaveMemory"), {"/r/big.jpg"}) + Advice("SaveMemoryAdvice"));
    EXPECT_EQ(Said([&] { SaveUserFile(TSavedFile::Movie, "/r/m.avi", NoMemory); }),
              Format(Text("MovieSaveMemory"), {"/r/m.avi"}) + Advice("SaveMemoryAdvice"));
    EXPECT_EQ(Said([&] { SaveUserFile(TSavedFile::Project, "/r/p.prj", Failed); }),
              Format(Text("ProjectNotSaved"), {"/r/p.prj"}));
  }
  // The player's shortage says the movie is there to save, under the menu's own caption.
  LoadLanguageFile(ShippedLanguageFile("English"));
  EXPECT_NE(MessageText(msPlayerMemory).find("\"" + MessageText(msSaveVideoMenu) + "\""), std::string::npos);
}

// A JPEG the coder refuses to save is said in the language in force, by both writers results are
// saved with (the library's, and the JPEG image of the automatic save): one pixel past the largest
// side a JPEG file holds, with the figures as the language writes them, and no old file left.
TEST(MessageTexts, AJpegTheCoderRefusesToSaveIsSaidInTheLanguageInForce) {
  const auto Restore = ScopeExit([] { LoadLanguageFile(ShippedLanguageFile("English")); });
  constexpr Integer Wide = 65501;
  const std::string Name = ProcessTempPath("wide.jpg");
  TBitmap Picture;
  Picture.SetPixelFormat(pf24bit);
  Picture.SetSize(Wide, 2);
  for (const char* Language : {"English", "German", "Dutch"}) {
    SCOPED_TRACE(Language);
    LoadLanguageFile(ShippedLanguageFile(Language));
    TIniFile File(ShippedLanguageFile(Language));
    std::string Why = File.ReadString(MessagesSection, "RefusalJpegSaveTooBig", "");
    for (const std::string& Figure : {GroupedThousands(Wide), std::string("2"), GroupedThousands(65500)})
      Why.replace(Why.find("%s"), 2, Figure);
    const std::string Expected =
        Format(File.ReadString(MessagesSection, "ResultNotSaved", ""), {Name}) + " " + Why;
    EXPECT_EQ(Said([&] {
                SaveUserFile(TSavedFile::Result, Name, [&] {
                  TZezudIdIO IO(nullptr);
                  IO.SetAttachedBitmap(&Picture);
                  IO.SaveToFile(Utf8ToUtf16(Name));
                  return !IO.GetAborting();
                });
              }),
              Expected);
    EXPECT_EQ(Said([&] {
                TJPEGImage Jpeg;
                Jpeg.Assign(&Picture);
                SaveUserFile(TSavedFile::AutomaticResult, Name, [&] {
                  Jpeg.SaveToFile(Name);
                  return true;
                });
              }),
              Expected);
    EXPECT_FALSE(FileExists(Name));
  }
}

// ---- Through the main window ----------------------------------------------------------------

class TMessagesTest : public TMosaicTest {
 protected:
  void TearDown() override {
    TMosaicTest::TearDown();
    WriteSettings("");
  }
  // The main window started in language Number.
  void StartIn(Integer Number) {
    Form.reset();
    RunUntilIdle();
    WriteLanguageSettings(Number);
    TMosaicTest::SetUp();
  }
};

// Started in German or Dutch, the window's captions no numbered text covers, the warning box's
// title and the single-instance warning come from the language file.
TEST_F(TMessagesTest, CaptionsTitlesAndTheSingleInstanceWarningComeFromTheLanguageFile) {
  for (const auto& [Number, Name] : {std::pair{2, "German"}, std::pair{3, "Dutch"}}) {
    SCOPED_TRACE(Name);
    TIniFile File(ShippedLanguageFile(Name));
    const auto Text = [&File](const char* Key) { return File.ReadString(MessagesSection, Key, ""); };
    const std::string Missing = ProcessTempPath("no-runtime-folder");
    TDialogAnswers Answers;
    {
      const TEnvironmentScope Runtime("XDG_RUNTIME_DIR", Missing);
      StartIn(Number);
    }
    RunUntilIdle();
    EXPECT_EQ(Form->Savevideo1->GetCaption(), Text("SaveVideoMenu"));
    EXPECT_EQ(Form->Projects1->GetCaption(), Text("ProjectsMenu"));
    EXPECT_EQ(Form->CBOpenPlayer->GetCaption(), " " + Text("OpenPlayerAtCompletion"));
    ASSERT_EQ(Answers.Messages.size(), 1u);
    const std::string& Warning = Answers.Messages[0];
    EXPECT_EQ(Warning.rfind(Text("InstanceUnchecked") + " ", 0), 0u) << Warning;
    EXPECT_NE(Warning.find(Missing), std::string::npos) << Warning;
    const std::string Advice = "\r\n" + Text("InstanceAdvice");
    ASSERT_GT(Warning.size(), Advice.size());
    EXPECT_EQ(Warning.substr(Warning.size() - Advice.size()), Advice);
    EXPECT_EQ(Answers.Titles, std::vector<std::string>{Text("Warning")});
    const auto Player = std::make_unique<TForm4>(nullptr);
    EXPECT_EQ(Player->GetCaption(), Text("PlayerTitle"));
    EXPECT_EQ(Player->LabelIndex->GetCaption(), Format(Text("PlayerFrame"), {0, 0}));
  }
  // Back in English, the captions follow, the player's too.
  const auto Player = std::make_unique<TForm4>(nullptr);
  Form->LanguageItems[0]->Click();
  EXPECT_EQ(Form->Savevideo1->GetCaption(), "Save video");
  EXPECT_EQ(Form->CBOpenPlayer->GetCaption(), " Open player at completion");
  EXPECT_EQ(Player->GetCaption(), "Video Player");
  EXPECT_EQ(Player->GroupBox1->GetCaption(), " Player Control ");
}

// The single-instance warning says what failed with which lock file in the program's language, and
// the system's reason in the system's: with both in German, then both in Dutch, no English is
// left in it, and it names the lock file once.
TEST_F(TMessagesTest, TheSingleInstanceWarningSaysWhatFailedWhollyInTheLanguageInForce) {
  for (const auto& [Number, Name, Locale] :
       {std::tuple{2, "German", "de_DE.UTF-8"}, std::tuple{3, "Dutch", "nl_NL.UTF-8"}}) {
    SCOPED_TRACE(Name);
    const TTestLocale System(Locale);
    SKIP_WITHOUT_LOCALE(System);
    TIniFile File(ShippedLanguageFile(Name));
    const auto Text = [&File](const char* Key) { return File.ReadString(MessagesSection, Key, ""); };
    const std::string Missing = ProcessTempPath("no-runtime-folder");
    const std::string Guard = Missing + "/tilvarok-mutex-" + std::to_string(::geteuid()) + ".guard";
    TDialogAnswers Answers;
    {
      const TEnvironmentScope Runtime("XDG_RUNTIME_DIR", Missing);
      StartIn(Number);
    }
    RunUntilIdle();
    ASSERT_EQ(Answers.Messages.size(), 1u);
    const std::string& Warning = Answers.Messages[0];
    const std::string Because = SysErrorMessage(ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(Warning, Text("InstanceUnchecked") + " " + Format(Text("LockFileUnusable"), {Guard}) + " " +
                           Because + "\r\n" + Text("InstanceAdvice"));
    for (const char* English :
         {"The lock file", "cannot be used", "The system cannot find the path specified."})
      EXPECT_EQ(Warning.find(English), std::string::npos) << English;
    ASSERT_NE(Warning.find(Guard), std::string::npos);
    EXPECT_EQ(Warning.find(Missing), Warning.rfind(Missing)) << Warning;
  }
}

namespace {
// What a box showed: its bounds on the screen, the work area, and whether every word of its
// text fits its label (the label measured again by its own rule is no larger).
struct TShownBox {
  bool Seen = false;
  TRect Box, Label, Button, WorkArea;
  TSize Needed;
  std::string Text;
};

TRect ControlScreenRect(TControl* C) {
  const TPoint P = C->ClientToScreen(TPoint{0, 0});
  return Bounds(P.X, P.Y, C->GetWidth(), C->GetHeight());
}

// Answers the next box with OK after taking its measures.
void TakeBoxMeasures(TShownBox& Shown) {
  SetModalHook([&Shown] {
    TForm* Active = Screen->GetActiveForm();
    auto* Label = Active != nullptr ? dynamic_cast<TCustomLabel*>(Active->FindComponent("Message")) : nullptr;
    auto* Button = Active != nullptr ? dynamic_cast<TControl*>(Active->FindComponent("OK")) : nullptr;
    if (Label == nullptr || Button == nullptr) return;
    Shown.Seen = true;
    Shown.Box = Active->GetBoundsRect();
    Shown.Label = ControlScreenRect(Label);
    Shown.Button = ControlScreenRect(Button);
    Shown.WorkArea = Screen->GetWorkAreaRect();
    Shown.Text = Label->GetCaption();
    // Sized again by its own measure at its width: what its text needs.
    const Integer Width = Label->GetWidth(), Height = Label->GetHeight();
    Label->SetAutoSize(false);
    Label->SetAutoSize(true);
    Shown.Needed = TSize{Label->GetWidth(), Label->GetHeight()};
    Label->SetBounds(Label->GetLeft(), Label->GetTop(), Width, Height);
    Active->SetModalResult(mrOk);
  });
}

bool WithinRect(const TRect& Inner, const TRect& Outer) {
  return Inner.Left >= Outer.Left && Inner.Top >= Outer.Top && Inner.Right <= Outer.Right &&
         Inner.Bottom <= Outer.Bottom;
}

std::string RectText(const TRect& R) {
  return Format("(%d, %d)-(%d, %d)", {R.Left, R.Top, R.Right, R.Bottom});
}
}  // namespace

// The single-instance warning naming a folder of 200 characters comes wrapped, within the
// 1024-pixel screen, with every word of it shown: the box is no wider than the work area, the
// text runs over several lines and its label holds all that the text needs.
TEST_F(TMessagesTest, TheSingleInstanceWarningWithALongFolderIsWrappedWithinTheScreen) {
  ASSERT_EQ(Screen->GetWidth(), 1024);
  const std::string Missing = MissingLongRuntimeFolder();
  ASSERT_EQ(Missing.size(), 200u);
  TShownBox Shown;
  TakeBoxMeasures(Shown);
  const auto NoHook = ScopeExit([] { SetModalHook(nullptr); });
  {
    const TEnvironmentScope Runtime("XDG_RUNTIME_DIR", Missing);
    StartIn(1);
  }
  RunUntilIdle();
  ASSERT_TRUE(Shown.Seen);
  EXPECT_NE(Shown.Text.find(Missing), std::string::npos) << Shown.Text;
  EXPECT_TRUE(WithinRect(Shown.Box, Shown.WorkArea))
      << RectText(Shown.Box) << " in " << RectText(Shown.WorkArea);
  EXPECT_TRUE(WithinRect(Shown.Label, Shown.Box)) << RectText(Shown.Label) << " in " << RectText(Shown.Box);
  EXPECT_TRUE(WithinRect(Shown.Button, Shown.Box)) << RectText(Shown.Button) << " in " << RectText(Shown.Box);
  EXPECT_LE(Shown.Needed.cx, Shown.Label.Width());
  EXPECT_LE(Shown.Needed.cy, Shown.Label.Height());
  // Wrapped: several lines, no one as wide as the screen.
  EXPECT_GE(Shown.Label.Height(), 4 * 14);
  EXPECT_LT(Shown.Box.Width(), 1024);
}

// Both boxes keep within the work area, the skinned one and the platform's: a path without
// blanks breaks within itself, and a text taller than the screen keeps its button on screen.
TEST_F(TMessagesTest, MessageBoxesWrapWithinTheWorkAreaAndKeepTheirButtonsOnScreen) {
  const std::string Path = "/" + std::string(400, 'p') + "/file.png";
  std::string Tall;
  for (Integer I = 0; I < 200; ++I) Tall += "Line " + IntToStr(I) + "\r\n";
  const struct {
    const char* Name;
    std::string Text;
  } Texts[] = {{"a long path", "The picture \"" + Path + "\" could not be loaded."}, {"many lines", Tall}};
  const auto NoHook = ScopeExit([] { SetModalHook(nullptr); });
  for (const bool Skinned : {true, false})
    for (const auto& T : Texts) {
      SCOPED_TRACE(std::string(Skinned ? "skinned, " : "plain, ") + T.Name);
      TShownBox Shown;
      TakeBoxMeasures(Shown);
      if (Skinned)
        Form->ShowWarning(T.Text);
      else
        MessageDlg(T.Text, mtWarning, TMsgDlgButtons{mbOK}, 0);
      ASSERT_TRUE(Shown.Seen);
      EXPECT_TRUE(WithinRect(Shown.Box, Shown.WorkArea))
          << RectText(Shown.Box) << " in " << RectText(Shown.WorkArea);
      EXPECT_TRUE(WithinRect(Shown.Button, Shown.WorkArea)) << RectText(Shown.Button);
      EXPECT_LE(Shown.Needed.cx, Shown.Label.Width());
      if (T.Text == Tall) continue;
      EXPECT_LE(Shown.Needed.cy, Shown.Label.Height());
      EXPECT_GE(Shown.Label.Height(), 3 * 14);
    }
}

// ---- Refused pictures -----------------------------------------------------------------------

// A PDF or PostScript file the program saved is refused as a source, a mask or a glass picture
// alike: named above the reason that the program writes such files but cannot read them, in
// the program's warning box; nothing changes.
TEST_F(TMessagesTest, AFileTheProgramWritesButCannotReadIsRefusedNamedInOneBoxForEveryUse) {
  LoadUniform(90, 60, Rgb(200, 40, 40));
  Form->UpdateBtn->Click();
  RunUntilIdle();
  ASSERT_TRUE(HasResult());
  const std::string Source = SourceFileName;
  const struct {
    const char* File;
    const char* Format;
  } Cases[] = {{"result.pdf", "PDF"}, {"result.ps", "PostScript"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.File);
    const std::string Path = ResultsDir + "/" + C.File;
    {
      TDialogAnswers Answers;
      Answers.FileName = Path;
      Form->SaveBtn->Click();
      ASSERT_EQ(Answers.Messages, std::vector<std::string>{});
    }
    ASSERT_TRUE(FileExists(Path));
    const std::string Expected = Format(
        "The picture \"%s\" could not be loaded.\r\nIt is a %s file; Tilvarok "
        "writes %s files but cannot read them.\r\nPlease open the picture the %s file was made from.",
        {C.File, C.Format, C.Format, C.Format});
    for (TbsSkinButton* Button : {Form->LoadPicBtn, Form->LoadMaskBtn, Form->LoadFXBtn}) {
      SCOPED_TRACE(Button->GetName());
      TDialogAnswers Answers;
      Answers.FileName = Path;
      Button->Click();
      EXPECT_EQ(Answers.Messages, std::vector<std::string>{Expected});
      EXPECT_EQ(Answers.PlainMessages, std::vector<std::string>{});
      EXPECT_EQ(Answers.Titles, std::vector<std::string>{"Warning"});
    }
    EXPECT_EQ(SourceFileName, Source);
    EXPECT_EQ(MaskLoaded, 0);
  }
}

// Files the readers refuse by what they are (tests/data/refused, made by the tools its script
// names), loaded through the program's own load in German and in Dutch: the box names the picture,
// says why and what to do, wholly in the language in force. A file that holds no picture is no
// picture another program could save again: the advice is to choose another.
TEST_F(TMessagesTest, ARefusedFileSaysWhyInTheLanguageInForce) {
  const struct {
    const char* File;
    const char* Key;
    std::vector<std::string> Values;
    const char* Advice;
  } Cases[] = {
      {"empty.jpg", "RefusalEmptyFile", {}, "OtherPicture"},
      {"text.png", "RefusalHoldsText", {"PNG"}, "OtherPicture"},
      {"text-utf16le.bmp", "RefusalHoldsText", {"BMP"}, "OtherPicture"},
      {"text-utf16be.emf", "RefusalHoldsText", {"EMF"}, "OtherPicture"},
      {"text-utf8.tif", "RefusalHoldsText", {"TIF"}, "OtherPicture"},
      {"gradient.pam", "RefusalPamFile", {}, "OtherPictureAdvice"},
      {"bigtiff.tif", "RefusalBigTiff", {}, "OtherPictureAdvice"},
      {"float16.tif", "RefusalTiffFloatSamples", {"16"}, "OtherPictureAdvice"},
      {"float32.tif", "RefusalTiffFloatSamples", {"32"}, "OtherPictureAdvice"},
      {"grey32.tif", "RefusalTiffSampleBits", {"32"}, "OtherPictureAdvice"},
      {"ihdr-crc.png", "RefusalPngInvalidCrc", {"IHDR"}, "OtherPictureAdvice"},
  };
  for (const auto& [Number, Name] : {std::pair{2, "German"}, std::pair{3, "Dutch"}}) {
    SCOPED_TRACE(Name);
    StartIn(Number);
    TIniFile File(ShippedLanguageFile(Name));
    const auto Text = [&File](const char* Key) { return File.ReadString(MessagesSection, Key, ""); };
    for (const auto& Case : Cases) {
      SCOPED_TRACE(Case.File);
      std::string Reason = Text(Case.Key);
      for (const std::string& Value : Case.Values) Reason.replace(Reason.find("%s"), 2, Value);
      TDialogAnswers Answers;
      Answers.FileName = std::string(TILVAROK_TEST_DATA) + "/refused/" + Case.File;
      Form->LoadPicBtn->Click();
      EXPECT_EQ(Answers.Messages, std::vector<std::string>{Format(Text("PictureNotLoaded"), {Case.File}) +
                                                           "\r\n" + Reason + "\r\n" + Text(Case.Advice)});
    }
  }
}

// A source picture the reader refuses with a reason is named above it, in the box a refused mask
// or glass picture comes in, and in the language in force; the source stays.
TEST_F(TMessagesTest, ARefusedSourceIsNamedInTheBoxOfARefusedMaskInTheLanguageInForce) {
  StartIn(2);
  LoadUniform(90, 60, Rgb(1, 2, 3));
  const std::string Source = SourceFileName;
  const Integer Width = SourceBitmap->GetWidth();
  const std::string Path = ResultsDir + "/wide.bmp";
  {
    // A 1-bit BMP whose header claims more than 100 megapixels.
    std::vector<Byte> Bmp(62, 0);
    const auto Put = [&Bmp](std::size_t At, Int64 V) {
      for (Integer I = 0; I < 4; ++I) Bmp[At + I] = static_cast<Byte>(V >> (8 * I));
    };
    Bmp[0] = 'B';
    Bmp[1] = 'M';
    Put(2, 62);
    Put(10, 62);
    Put(14, 40);
    Put(18, 20000);
    Put(22, 20000);
    Bmp[26] = 1;
    Bmp[28] = 1;
    TFileStream Out(Path, fmCreate);
    Out.Write(Bmp.data(), static_cast<Integer>(Bmp.size()));
  }
  TIniFile File(ShippedLanguageFile("German"));
  const auto Text = [&File](const char* Key) { return File.ReadString(MessagesSection, Key, ""); };
  const std::string Expected = Format(Text("PictureNotLoaded"), {"wide.bmp"}) + "\r\n" +
                               Format(Text("PictureTooLarge"), {"20.000", "20.000", "100"}) + "\r\n" +
                               Text("SmallerPicture");
  for (TbsSkinButton* Button : {Form->LoadPicBtn, Form->LoadMaskBtn, Form->LoadFXBtn}) {
    SCOPED_TRACE(Button->GetName());
    TDialogAnswers Answers;
    Answers.FileName = Path;
    Button->Click();
    EXPECT_EQ(Answers.Messages, std::vector<std::string>{Expected});
    EXPECT_EQ(Answers.PlainMessages, std::vector<std::string>{});
    EXPECT_EQ(Answers.Titles, std::vector<std::string>{Text("Warning")});
  }
  EXPECT_EQ(SourceFileName, Source);
  EXPECT_EQ(SourceBitmap->GetWidth(), Width);
}

// A GIF whose picture data start with a code not yet defined is refused; the box says so in
// sentences (the reader words its reason as a phrase) and says what to do, in every language.
// The open dialog's preview gives the same sentences, without the advice: the user is choosing.
TEST_F(TMessagesTest, ARefusedPictureIsToldInSentencesWithTheWayOutInEveryLanguage) {
  const std::string Path = ResultsDir + "/codes.gif";
  // 2 x 1 with two colours; the frame's codes are 3 bits wide, 4 clears, 5 ends and 6 is the
  // next to be defined: after the first pixel's 0 comes 7.
  WriteTextFile(Path, std::string("GIF89a\x02\x00\x01\x00\x80\x00\x00"
                                  "\x00\x00\x00\xFF\xFF\xFF"
                                  "\x2C\x00\x00\x00\x00\x02\x00\x01\x00\x00"
                                  "\x02\x01\x38\x00\x3B",
                                  35));
  const struct {
    Integer Number;
    std::vector<std::string> Lines;
  } Cases[] = {
      {1,
       {"The picture \"codes.gif\" could not be loaded.", "Invalid GIF data.",
        "Please choose another picture, or save this one again with another program first."}},
      {2,
       {"Das Bild \"codes.gif\" konnte nicht geladen werden.", "Die GIF-Daten sind ungültig.",
        "Bitte wählen Sie ein anderes Bild, oder speichern Sie dieses zuerst mit einem anderen Programm "
        "neu."}},
      {3,
       {"De afbeelding \"codes.gif\" kon niet worden geladen.", "De GIF-gegevens zijn ongeldig.",
        "Kies een andere afbeelding, of sla deze eerst opnieuw op met een ander programma."}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Number);
    StartIn(Case.Number);
    TDialogAnswers Answers;
    Answers.FileName = Path;
    Form->LoadPicBtn->Click();
    EXPECT_EQ(Answers.Messages,
              std::vector<std::string>{Case.Lines[0] + "\r\n" + Case.Lines[1] + "\r\n" + Case.Lines[2]});
    EXPECT_EQ(Answers.Titles.size(), 1u);
    TbsOpenPictureDlgForm Dialog(nullptr, nullptr, false, nullptr, false);
    Dialog.LoadPreview(Path);
    EXPECT_EQ(Dialog.PreviewReason->GetCaption(), Case.Lines[0] + "\r\n" + Case.Lines[1]);
  }
}

// The boxes group their figures as the language in force does, as the memory panel does: the size
// of a source too large, the limit it passes and the figures a reader's refusal names. A
// compression's number is a code, and stays as the file gave it.
TEST_F(TMessagesTest, TheBoxesGroupTheirFiguresAsTheLanguageDoes) {
  for (const auto& [Number, Name] : {std::pair{2, "German"}, std::pair{3, "Dutch"}}) {
    SCOPED_TRACE(Name);
    StartIn(Number);
    TIniFile File(ShippedLanguageFile(Name));
    const auto Text = [&File](const char* Key) { return File.ReadString(MessagesSection, Key, ""); };
    TDialogAnswers Answers;
    Form->NoRim->SetChecked(false);
    LoadUniform(501, 500, Rgb(1, 2, 3));
    Form->MultSpin->SetValue(20);
    EXPECT_EQ(Answers.Messages, std::vector<std::string>{Format(Text("SourceTooLargeNoRim"),
                                                                {"TextOut.bmp", "10.020", "10.000",
                                                                 Format(Text("MorePixelsThan"), {"100"})}) +
                                                         "\r\n" + Text("SmallerMultiplier")});
    EXPECT_EQ(RefusalMessage({TRefusalKind::JpegTooLarge, {"70000", "1234"}}),
              Format(Text("RefusalJpegTooLarge"), {"70.000", "1.234"}));
    EXPECT_EQ(RefusalMessage({TRefusalKind::TiffCompression, {"JPEG 2000", "34712"}}),
              Format(Text("RefusalTiffCompression"), {"JPEG 2000", "34712"}));
  }
}

// The memory panel groups thousands as the language in force does.
TEST_F(TMessagesTest, TheMemoryPanelGroupsThousandsAsTheLanguageDoes) {
  constexpr Int64 Mb = 1024 * 1024;
  const struct {
    Integer Number;
    const char* Shown;
  } Cases[] = {
      {1, "22,859 MB / 1,048,576 MB"}, {2, "22.859 MB / 1.048.576 MB"}, {3, "22.859 MB / 1.048.576 MB"}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Number);
    StartIn(Case.Number);
    EXPECT_EQ(MemoryStatusText(22859 * Mb, 1048576 * Mb), Case.Shown);
  }
}
