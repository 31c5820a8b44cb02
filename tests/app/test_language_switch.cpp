// A switch of language reaches every text the program shows: the captions, hints, titles and
// list items of its windows and dialogs, the titles set when a dialog is made, and the texts of
// the boxes its commands show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "SettingsTestSupport.h"
#include "app/About.h"
#include "app/MessageTexts.h"
#include "app/TextIndices.h"
#include "app/VideoPlayer.h"
#include "app/Viewer.h"
#include "app/WebUpdateWindow.h"
#include "app/mxWebUpdate.h"
#include "platform/classes/Menus.h"
#include "platform/system/StringList.h"
#include "platform/system/Strings.h"
#include "skin/boxctrls/bsSkinBoxCtrlsComboBox.h"
#include "skin/boxctrls/bsSkinBoxCtrlsListBox.h"
#include "skin/dialogs/bsSkinShellCtrls.h"
#include "skin/form/SkinForm.h"

namespace {
// Words that read the same in English and in German or Dutch.
const std::set<std::string> SameInBothLanguages = {
    "Video",       // German and Dutch
    "Max",         // the zoom button's abbreviation, German and Dutch
    "Version",     // the about box, German
    "Spirograph",  // the pattern's name, German
    "Help",        // the menu, Dutch
    "Extra",       // the menu, Dutch
    "Product",     // the update window, Dutch
    "Script",      // the menu, Dutch
    "Parameters",  // the parameters' group, Dutch
    "OK",          // the boxes' button, German and Dutch
    "Bitmaps",     // the picture dialog's type, German and Dutch
};

// Names of file types the type lists keep in every language: the formats' own names.
const std::set<std::string> FormatNames = {
    "PaintBrush",                      // the PCX format's maker's name for it
    "Portable Network Graphics",       // PNG's own name
    "Portable Pixmap GrayMap BitMap",  // the netpbm formats' own names
    "Wireless Bitmap",                 // WBMP's own name
    "JPEG",                            // the JPEG 2000 format's own name
    "Photoshop PSD",                   // the program's name and its format's
    "Microsoft HD Photo",              // the format's own name
};

// Where the program shows what it does not word: the memory panel's figures and unit, the date
// in the locale's words, and the skin library's own titles of the picture dialogs and of the
// download's save dialog, which the platform's catalogue translates.
const std::set<std::string> NotWordedByTheProgram = {"RAMPanel.Caption", "DatePanel.Caption",
                                                     "UpdateSaveDialog.Title"};

// The words of Text: its letters, its runs of other characters made one blank.
std::string Words(const std::string& Text) {
  std::string Result;
  for (unsigned char C : Text) {
    if (std::isalpha(C) || C >= 0x80)
      Result += static_cast<char>(C);
    else if (!Result.empty() && Result.back() != ' ')
      Result += ' ';
  }
  return Trim(Result);
}

// A text with a word in it: two letters in a row ("2x" and "320 x 240" have none).
bool HasWord(const std::string& Text) {
  for (std::size_t I = 1; I < Text.size(); ++I)
    if (std::isalpha(static_cast<unsigned char>(Text[I - 1])) &&
        std::isalpha(static_cast<unsigned char>(Text[I])))
      return true;
  return false;
}

using TShownTexts = std::map<std::string, std::string>;

void AddItems(TShownTexts& Texts, const std::string& Where, TStrings* Items) {
  for (Integer I = 0; I < Items->GetCount(); ++I)
    Texts[Where + ".Items[" + IntToStr(I) + "]"] = Items->GetStrings(I);
}

// Every text Component and the components it owns show, by where they show it.
void Walk(TComponent* Component, const std::string& Where, TShownTexts& Texts) {
  if (auto* Item = dynamic_cast<TMenuItem*>(Component)) {
    Texts[Where + ".Caption"] = Item->GetCaption();
    Texts[Where + ".Hint"] = Item->GetHint();
  } else if (auto* Control = dynamic_cast<TControl*>(Component)) {
    // An edit's text is the user's.
    if (dynamic_cast<TCustomEdit*>(Control) == nullptr &&
        dynamic_cast<TbsSkinCustomEdit*>(Control) == nullptr)
      Texts[Where + ".Caption"] = Control->GetCaption();
    Texts[Where + ".Hint"] = Control->GetHint();
  } else if (auto* Dialog = dynamic_cast<TbsCustomFileDialog*>(Component)) {
    Texts[Where + ".Title"] = Dialog->GetTitle();
    // Each type's name, its masks left out: "All (*.bmp;*.jpg)" is "All".
    const std::string& Filter = Dialog->GetFilter();
    Integer Item = 0;
    for (std::size_t At = 0; At < Filter.size(); ++Item) {
      const std::size_t Bar = Filter.find('|', At);
      const std::string Name = Filter.substr(At, Bar - At);
      Texts[Where + ".Filter[" + IntToStr(Item) + "]"] = Name.substr(0, Name.find(" ("));
      if (Bar == std::string::npos) break;
      At = Filter.find('|', Bar + 1);
      if (At == std::string::npos) break;
      ++At;
    }
  }
  if (auto* Box = dynamic_cast<TbsSkinCustomComboBox*>(Component)) AddItems(Texts, Where, Box->GetItems());
  if (auto* List = dynamic_cast<TbsSkinCustomListBox*>(Component)) AddItems(Texts, Where, List->GetItems());
  // A skinned frame's menu is the skin library's, worded by the platform's catalogue.
  if (dynamic_cast<TbsSkinForm*>(Component) != nullptr) return;
  for (Integer I = 0; I < Component->GetComponentCount(); ++I) {
    TComponent* Child = Component->GetComponent(I);
    const std::string Name = Child->GetName().empty() ? "#" + IntToStr(I) : Child->GetName();
    Walk(Child, Where.empty() ? Name : Where + "/" + Name, Texts);
  }
}

// A modal hook that keeps the texts of each box and the title of each file dialog shown, and
// closes them. A save dialog is given a file that is there, so that it asks to overwrite it. The
// boxes' own titles are the skin's or the platform's words.
struct TShownBoxes {
  std::vector<std::string> Texts;
  std::string Existing;
  TShownBoxes() {
    SetModalHook([this] {
      TForm* Active = Screen->GetActiveForm();
      if (Active == nullptr) return;
      if (auto* Box = dynamic_cast<TbsMessageForm*>(Active)) {
        Texts.push_back(Box->Message->GetCaption());
        Texts.push_back(Box->GetCaption());
      } else if (auto* Text = dynamic_cast<TLabel*>(Active->FindComponent("Message"))) {
        Texts.push_back(Text->GetCaption());
      } else if (auto* Files = dynamic_cast<TbsOpenDlgForm*>(Active);
                 Files != nullptr && Files->GetTag() == 0) {
        Texts.push_back(Files->GetCaption());
        Texts.push_back(Files->OpenButton->GetCaption());
        Texts.push_back(Files->CancelButton->GetCaption());
        Files->SetTag(1);
        if (Files->SaveMode) {
          Files->FileNameEdit->SetText(Existing);
          Files->FileNameEdit->SetFocus();
          Headless().KeyPress(VK_RETURN);
          return;
        }
      }
      Active->SetModalResult(mrCancel);
    });
  }
  ~TShownBoxes() { SetModalHook(nullptr); }
  TShownBoxes(const TShownBoxes&) = delete;
  TShownBoxes& operator=(const TShownBoxes&) = delete;
};

class TLanguageSwitchTest : public TMosaicTest {
 protected:
  void SetUp() override {
    WriteSettings("[Languages]\nNumber of languages=3\nCurrent language=1\n1=English\n2=German\n3=Dutch\n");
    TMosaicTest::SetUp();
    Viewer = std::make_unique<TForm2>(nullptr);
    Player = std::make_unique<TForm4>(nullptr);
    About = std::make_unique<TForm5>(nullptr);
    Form5 = About.get();
  }
  void TearDown() override {
    if (Form2 == Viewer.get()) Form2 = nullptr;
    if (Form5 == About.get()) Form5 = nullptr;
    Viewer.reset();
    Player.reset();
    About.reset();
    for (TForm* Window : UpdateWindows) delete Window;
    DeleteFile(Existing());
    TMosaicTest::TearDown();
    WriteSettings("");
  }

  // The windows' texts, the update window's among them, and the texts of the boxes and
  // dialogs the program's commands show.
  TShownTexts ShownTexts() {
    TShownTexts Texts;
    for (TComponent* Window : {static_cast<TComponent*>(Form.get()), static_cast<TComponent*>(Viewer.get()),
                               static_cast<TComponent*>(Player.get()), static_cast<TComponent*>(About.get())})
      Walk(Window, Window->GetName(), Texts);
    // A check that finds no page builds the window all the same.
    Form->mxWebUpdate->GetProductInfo()->SetURL("127.0.0.1/Updates/TilvarokUpdate.htm");
    Form->mxWebUpdate->SetHTTPPort(1);
    Form->Updatenow1->Click();
    RunUntilIdle();
    if (UpdateWindow != nullptr) {
      UpdateWindows.push_back(UpdateWindow);
      Walk(UpdateWindow, "UpdateWindow", Texts);
    }
    TShownBoxes Boxes;
    Boxes.Existing = Existing();
    Form->Otherlanguages1->Click();
    for (TbsCustomFileDialog* Dialog : {static_cast<TbsCustomFileDialog*>(Form->OpenScriptDialog),
                                        static_cast<TbsCustomFileDialog*>(Form->SaveVideoDialog),
                                        static_cast<TbsCustomFileDialog*>(Form->SaveProjectDialog)})
      Dialog->Execute();
    RunUntilIdle();
    for (std::size_t I = 0; I < Boxes.Texts.size(); ++I)
      Texts["Shown[" + std::to_string(I) + "]"] = Boxes.Texts[I];
    return Texts;
  }
  std::string Existing() {
    const std::string Name = DataDir + "/Existing.bin";
    if (!FileExists(Name)) WriteTextFile(Name, "x");
    return Name;
  }
  std::unique_ptr<TForm2> Viewer;
  std::unique_ptr<TForm4> Player;
  std::unique_ptr<TForm5> About;
  std::vector<TForm*> UpdateWindows;
};

// The names the program shows: its own, the viewer's, the maker's address, the skins', the
// language files' and the codecs'.
std::set<std::string> ShownNames(TForm1* Form) {
  std::set<std::string> Names = {"Tilvarok", "Quorvelin Viewer", MakerHomePage};
  for (TMenuItem* Item : Form->SkinItems) Names.insert(Item->GetCaption());
  TStrings* Codecs = Form->CodecBox->GetItems();
  for (Integer I = 0; I < Codecs->GetCount(); ++I) Names.insert(Codecs->GetStrings(I));
  return Names;
}
}  // namespace

// After a switch to German, and to Dutch, no text the program shows is still the English one,
// but names and the words the languages share.
TEST_F(TLanguageSwitchTest, NoEnglishTextStaysAfterASwitch) {
  const TShownTexts English = ShownTexts();
  // What the walk reaches: the three titles set when the dialogs are made, the boxes shown.
  for (const char* Where : {"Form1/OpenScriptDialog.Title", "Form1/SaveVideoDialog.Title",
                            "Form1/SaveProjectDialog.Title", "Form5.Caption", "UpdateWindow.Caption"})
    EXPECT_TRUE(English.contains(Where)) << Where;
  std::set<std::string> Shown;
  for (const auto& [Where, Text] : English)
    if (Where.starts_with("Shown[")) Shown.insert(Text);
  for (const char* Text :
       {"Open file", "Save file", "Save project file", "Do you want to overwrite old file?"})
    EXPECT_TRUE(Shown.contains(Text)) << Text;
  EXPECT_TRUE(
      std::any_of(Shown.begin(), Shown.end(), [](const std::string& T) { return T.starts_with("Hi."); }));
  ASSERT_GE(English.size(), 400u);
  const std::set<std::string> Names = ShownNames(Form.get());
  for (Integer Language : {2, 3}) {
    SCOPED_TRACE(Language);
    Form->LanguageItems[Language - 1]->Click();
    const TShownTexts Switched = ShownTexts();
    EXPECT_EQ(Switched.size(), English.size());
    for (const auto& [Where, Text] : Switched) {
      const auto Before = English.find(Where);
      if (Before == English.end() || Before->second != Text || !HasWord(Text)) continue;
      if (Names.contains(Text) || SameInBothLanguages.contains(Words(Text)) ||
          FormatNames.contains(Words(Text)) ||
          NotWordedByTheProgram.contains(Where.substr(Where.rfind('/') + 1)))
        continue;
      ADD_FAILURE() << Where << " stays \"" << Text << "\"";
    }
  }
}

// One open dialog serves opening and deleting a project: its button says which, in the language
// in force, and the platform's dialogs follow a switch whatever the system's language is.
TEST_F(TLanguageSwitchTest, TheProjectDialogsButtonSaysWhatItDoesInTheProgramsLanguage) {
  const struct {
    Integer Language;
    const char* Delete;
    const char* Open;
    const char* PictureTitle;
  } Cases[] = {{2, "&Löschen", "Ö&ffnen", "Bild öffnen"},
               {3, "&Verwijderen", "&Openen", "Afbeelding openen"},
               {1, "&Delete", "&Open", "Open picture"}};
  std::vector<std::string> Buttons;
  SetModalHook([&] {
    TForm* Active = Screen->GetActiveForm();
    if (auto* Files = dynamic_cast<TbsOpenDlgForm*>(Active))
      Buttons.push_back(Files->OpenButton->GetCaption());
    if (Active != nullptr) Active->SetModalResult(mrCancel);
  });
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Language);
    Form->LanguageItems[Case.Language - 1]->Click();
    Buttons.clear();
    for (const char* Item : {"Deleteproject1", "Openproject1"})
      static_cast<TMenuItem*>(Form->FindComponent(Item))->Click();
    RunUntilIdle();
    EXPECT_EQ(Buttons, (std::vector<std::string>{Case.Delete, Case.Open}));
    EXPECT_EQ(Form->OpenPictureDialog->GetTitle(), Case.PictureTitle);
  }
  SetModalHook(nullptr);
}

// Every status text of the main window fits its panel in each language: German and Dutch say more
// than the panel's width holds ("Die Datei wurde nicht gespeicher" was cut), so the panel widens
// for a longer text, taking the room from the gauge beside it.
TEST_F(TLanguageSwitchTest, EveryStatusTextFitsItsPanelInEachLanguage) {
  for (Integer Language : {1, 2, 3}) {
    SCOPED_TRACE(Language);
    Form->LanguageItems[Language - 1]->Click();
    std::vector<std::string> Texts = {MessageText(msFileNotSaved)};
    for (Integer I = vtCreatingGrid; I <= vtResizing; ++I)
      if (I <= vtCreatingVideo || I >= vtReady) Texts.push_back(VariableTexts[I]);
    for (const std::string& Text : Texts) {
      Form->SetStatusText(Text);
      EXPECT_LE(Form->StatusPanel->GetTextExcess(), 0) << Text;
    }
  }
}
