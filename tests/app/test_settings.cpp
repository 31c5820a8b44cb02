// The settings file: what a start reads and writes, the update interval and the skin kept
// from one start to the next, values out of range, and writes without the data folder.
#include <memory>
#include <string>

#include "SettingsTestSupport.h"
#include "platform/classes/ExtCtrls.h"
#include "platform/classes/Menus.h"
#include "skin/data/bsSkinData.h"

// Runs the main form through whole starts against settings text written beforehand, then checks
// the menus, the skin and the global values that result. Start writes the text and hands over to
// Restart, which drops the old form and runs the base SetUp that this fixture's own SetUp holds
// back. A test therefore has to call Start or Restart before it touches Form. The settings file
// carries choices from one start to the next, so TearDown empties it for the next test.
class TSettingsTest : public TMosaicTest {
 protected:
  // The settings are written before each start; SetUp starts nothing.
  void SetUp() override {}
  void TearDown() override {
    TMosaicTest::TearDown();
    // Emptied after the base teardown, so that settings written while it runs are cleared as well.
    WriteSettings("");
  }
  void Start(const std::string& Settings) {
    WriteSettings(Settings);
    Restart();
  }
  void Restart() {
    // The old form goes first and its pending messages are run before a new one is built; on a
    // test's first start there may be no form, and the reset then does nothing.
    Form.reset();
    RunUntilIdle();
    TMosaicTest::SetUp();
  }
  // The checked items of a menu, by position.
  static std::string Checked(TMenuItem* Menu) {
    // Positions are joined without a separator: "2" means that the third item alone is checked,
    // "02" the first and third, and an empty string none. Comparing with one digit thus also
    // proves that no other item is checked.
    std::string S;
    for (Integer I = 0; I < Menu->GetCount(); ++I)
      if (Menu->GetItem(I)->GetChecked()) S += std::to_string(I);
    return S;
  }
};

TEST_F(TSettingsTest, TheUpdateIntervalAndTheSkinAreWrittenWhenChosenAndCheckedAtTheNextStart) {
  // A glass picture that has gone is reported at every start; the start goes on.
  TBoxAnswers Answers;
  // Neither Skin nor UpdateInterval is given, so the positions 2 and 0 expected below are the
  // defaults.
  Start("[Directories]\nGlassFX File=/nowhere/glass.bmp\n[Settings]\nCodec=3\n");
  ASSERT_EQ(Answers.Messages.size(), 1u);
  EXPECT_EQ(Answers.Messages[0].rfind("The picture \"glass.bmp\" could not be loaded.", 0), 0u);
  EXPECT_EQ(GlassFXBitmap->GetWidth(), 0);
  // A file without "Updated" gets the first date at once.
  EXPECT_EQ(ReadSettingText("Settings", "Updated"), "01-01-2011");
  EXPECT_EQ(LastUpdateDate, "01-01-2011");
  EXPECT_EQ(GlassFXFileName, "/nowhere/glass.bmp");
  EXPECT_EQ(CodecIndex, 3);
  EXPECT_EQ(Checked(Form->Update1), "0");
  EXPECT_EQ(UpdateDays, 0);
  EXPECT_EQ(Checked(Form->Skin1), "2");
  EXPECT_EQ(Form->bsSkinData->GetSkinIndex(), 2);
  // The default skin is loaded at start and the views take its button face.
  EXPECT_EQ(Form->bsSkinData->SkinName, "iMetal dark");
  // Kept as a copy, because choosing another skin below changes the colour that the skin data
  // returns.
  const TColor DarkFace = Form->bsSkinData->SkinColors->CBtnFace;
  EXPECT_NE(DarkFace, clBtnFace);
  EXPECT_EQ(Form->Image1->GetColor(), DarkFace);
  EXPECT_EQ(Form->Image2->GetColor(), DarkFace);

  Form->Monthly1->Click();
  EXPECT_EQ(ReadSettingText("Settings", "UpdateInterval"), "2");
  EXPECT_EQ(Checked(Form->Update1), "2");
  EXPECT_EQ(UpdateDays, 30);
  Form->SkinItems[6]->Click();
  EXPECT_EQ(ReadSettingText("Settings", "Skin"), "6");
  EXPECT_EQ(Checked(Form->Skin1), "6");
  EXPECT_EQ(Form->bsSkinData->GetSkinIndex(), 6);
  EXPECT_EQ(Form->bsSkinData->SkinName, "VisionEx");
  EXPECT_NE(Form->Image1->GetColor(), DarkFace);
  EXPECT_EQ(Form->Image1->GetColor(), Form->bsSkinData->SkinColors->CBtnFace);

  // Nothing is written by the test here: interval 2 and skin 6 can only come from what the two
  // clicks stored.
  Restart();
  EXPECT_EQ(Checked(Form->Update1), "2");
  EXPECT_EQ(UpdateDays, 30);
  EXPECT_EQ(Checked(Form->Skin1), "6");
  EXPECT_EQ(Form->bsSkinData->GetSkinIndex(), 6);
  EXPECT_EQ(Form->bsSkinData->SkinName, "VisionEx");
  // A date already there stays.
  WriteSettings("[Settings]\nUpdated=17-05-2024\nUpdateInterval=1\n");
  Restart();
  EXPECT_EQ(LastUpdateDate, "17-05-2024");
  EXPECT_EQ(ReadSettingText("Settings", "Updated"), "17-05-2024");
  EXPECT_EQ(Checked(Form->Update1), "1");
  EXPECT_EQ(UpdateDays, 7);
}

TEST_F(TSettingsTest, TheLanguagesAreListedAsNumberedRadioItemsBeforeTheInvitation) {
  Start("[Languages]\nNumber of languages=3\nCurrent language=0\n1=English\n2=Deutsch\n3=Nederlands\n");
  ASSERT_EQ(Form->LanguageItems.size(), 3u);
  EXPECT_EQ(Form->LanguageItems[0]->GetCaption(), "1.  English");
  EXPECT_EQ(Form->LanguageItems[2]->GetCaption(), "3.  Nederlands");
  for (Integer I = 0; I < 3; ++I) {
    EXPECT_EQ(Form->LanguageItems[I]->GetMenuIndex(), I);
    EXPECT_TRUE(Form->LanguageItems[I]->GetRadioItem());
  }
  // The invitation must stay the last item, after however many languages were added.
  EXPECT_EQ(Form->Language1->GetItem(Form->Language1->GetCount() - 1), Form->Otherlanguages1);
  EXPECT_EQ(LanguageNames, (std::vector<std::string>{"English", "Deutsch", "Nederlands"}));
  // A current language of 0 checks none of the three listed.
  EXPECT_EQ(Checked(Form->Language1), "");

  TBoxAnswers Answers;
  Form->Otherlanguages1->Click();
  ASSERT_EQ(Answers.Messages.size(), 1u);
  EXPECT_EQ(Answers.Messages[0].rfind("Hi.\r\n\r\nWould you like to have Tilvarok in your own language?", 0),
            0u);
  EXPECT_NE(Answers.Messages[0].find("In the subfolder \"Languages\" you find"), std::string::npos);
}

TEST_F(TSettingsTest, ValuesOutOfRangeStartWithTheDefaults) {
  // The rows cover values too high, negative, not numeric and absent. Only the language count
  // differs in the result: -4 gives 0 items and 5000 is cut to 1000.
  const struct {
    const char* Settings;
    size_t Languages;
  } Cases[] = {
      {"[Settings]\nSkin=9\nUpdateInterval=3\n[Languages]\nNumber of languages=1\nCurrent "
       "language=2\n1=English\n",
       1},
      {"[Settings]\nSkin=-1\nUpdateInterval=-1\nCodec=300\n[Languages]\nNumber of languages=-4\nCurrent "
       "language=1\n",
       0},
      {"[Settings]\nSkin=two\n[Languages]\nNumber of languages=5000\nCurrent language=-1\n", 1000},
      {"", 0},
  };
  // Declared outside the loop, so the final check covers the starts of all rows: none may show a
  // message.
  TBoxAnswers Answers;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Settings);
    Start(C.Settings);
    EXPECT_EQ(Ready, 1);
    EXPECT_EQ(Checked(Form->Skin1), "2");
    EXPECT_EQ(Form->bsSkinData->GetSkinIndex(), 2);
    EXPECT_EQ(Checked(Form->Update1), "0");
    EXPECT_EQ(CodecIndex, 0);
    EXPECT_EQ(Form->LanguageItems.size(), C.Languages);
    EXPECT_EQ(Checked(Form->Language1), "");
    EXPECT_EQ(CurrentLanguage, 0);
    EXPECT_EQ(Form->StatusPanel->GetCaption(), " Ready");
    EXPECT_EQ(Form->UpdateBtn->GetCaption(), "Update mosaic");
  }
  EXPECT_TRUE(Answers.Messages.empty());
}

TEST_F(TSettingsTest, AChoiceThatCannotBeWrittenIsReportedAndHoldsForTheRun) {
  Start("[Settings]\nUpdateInterval=0\n");
  // Swapped in after the start, so that only the write made by the click fails, its folder being
  // absent.
  SettingsFile = std::make_unique<TIniFile>(DataDir + "\\Missing\\Tilvarok.ini");
  TDialogAnswers Answers;
  Form->Weekly1->Click();
  ASSERT_EQ(Answers.Messages.size(), 1u);
  EXPECT_NE(Answers.Messages[0].find("Unable to write to"), std::string::npos);
  // The choice takes effect although it was not stored: position 1 still gives 7 days.
  EXPECT_EQ(Checked(Form->Update1), "1");
  EXPECT_EQ(UpdateDays, 7);
  EXPECT_FALSE(DirectoryExists(DataDir + "\\Missing"));
}

TEST_F(TSettingsTest, TheGlassPictureNamedInTheSettingsIsLoadedAtStart) {
  const std::string Glass = GetEnvironmentVariable("XDG_DATA_HOME") + "/ZOR/Tilvarok/glass.bmp";
  // Saved before Start, since the picture is read during the start. Columns 0 to 14 are red and 15
  // to 29 blue, so the pixel at column 20 checked below must be blue.
  MakeBitmap(30, 20, [](Integer X, Integer) { return X < 15 ? clRed : clBlue; })->SaveToFile(Glass);
  Start("[Directories]\nGlassFX File=" + Glass + "\n");
  EXPECT_EQ(GlassFXFileName, Glass);
  ASSERT_EQ(GlassFXBitmap->GetWidth(), 30);
  ASSERT_EQ(GlassFXBitmap->GetHeight(), 20);
  EXPECT_EQ(PixelAt(GlassFXBitmap.get(), 20, 5), clBlue);
  EXPECT_EQ(Form->Image4->GetPicture()->GetWidth(), 30);
  DeleteFile(Glass);
}
