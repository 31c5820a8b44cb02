// The skinned file and picture dialogs on temporary folder trees, answered through the modal
// hook: choosing and typing names, the save extension rules, the overwrite question, typed
// paths, folders, history, the preview and what a component keeps between runs.
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Bitmap.h"
#include "platform/classes/Screen.h"
#include "platform/classes/StdCtrls.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/system/Files.h"
#include "platform/system/Streams.h"
#include "platform/user/Input.h"
#include "platform/user/WindowMessages.h"
#include "skin/boxctrls/bsSkinBoxCtrls.h"
#include "skin/controls/bsSkinCtrls.h"
#include "skin/controls/bsSkinCtrlsBars.h"
#include "skin/data/bsSkinDataControls.h"
#include "skin/data/bsSkinDataProgramSkins.h"
#include "skin/dialogs/bsMessages.h"
#include "skin/dialogs/bsSkinShellComboBox.h"
#include "skin/dialogs/bsSkinShellCtrls.h"
#include "skin/dialogs/bsSkinShellListView.h"
#include "skin/dialogs/bsfilectrl.h"
#include "skin/form/SkinForm.h"
#include "skin/form/bsSkinPopupMenus.h"
#include "tests/platform/system/TempFolder.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/support/TestLocales.h"

namespace {

using namespace SkinTesting;

class TFileDialogsTest : public TSkinTest {
 protected:
  void SetUp() override {
    TSkinTest::SetUp();
    for (const char* Name : {"beach.jpg", "Autumn.jpg", "notes.txt"}) std::ofstream(Folder / Name) << "x";
    TBitmap B;
    B.SetSize(40, 30);
    B.SaveToFile(Folder / "cat.bmp");
    std::filesystem::create_directory(Folder / "sub");
  }
  static TbsOpenDlgForm* OpenForm() {
    for (Integer I = 0; I < Application->GetComponentCount(); ++I)
      if (auto* F = dynamic_cast<TbsOpenDlgForm*>(Application->GetComponent(I))) return F;
    return nullptr;
  }
  static std::vector<std::string> Names(TbsOpenDlgForm* F) {
    std::vector<std::string> N;
    for (Integer I = 0; I < F->FileList->ItemCount(); ++I)
      N.push_back(F->FileList->ItemFolder(I)->DisplayText());
    return N;
  }
  static Integer RowOf(TbsOpenDlgForm* F, const std::string& Name) {
    for (Integer I = 0; I < F->FileList->ItemCount(); ++I)
      if (F->FileList->ItemFolder(I)->DisplayText() == Name) return I;
    return -1;
  }
  static void PressEnter(TbsOpenDlgForm* F) {
    char Enter = '\r';
    F->EditKeyPress(F->FileNameEdit, Enter);
  }
  // Acts once on the dialog, the first time its modal loop waits.
  void Answer(std::function<void(TbsOpenDlgForm*)> First) {
    Steps = 0;
    Boxes.clear();
    SetModalHook([this, First] {
      // A box the dialog raises over itself is read and confirmed.
      if (auto* Box = dynamic_cast<TbsMessageForm*>(Screen->GetActiveForm())) {
        Boxes.push_back(Box->Message->GetCaption());
        Box->SetModalResult(mrOk);
        return;
      }
      // Once the box has gone, the script goes on in the dialog's own loop.
      if (AfterBox && !Boxes.empty() && OpenForm() != nullptr) {
        const auto Next = std::move(AfterBox);
        AfterBox = nullptr;
        Next(OpenForm());
        return;
      }
      const Integer Step = Steps++;
      // A dialog the script failed to close ends the test instead of hanging it.
      if (Step > 100) {
        if (TbsOpenDlgForm* F = OpenForm()) F->SetModalResult(mrAbort);
        return;
      }
      if (Step == 0) {
        TbsOpenDlgForm* F = OpenForm();
        ASSERT_NE(F, nullptr);
        Shown = Names(F);
        Caption = F->GetCaption();
        First(F);
      }
    });
  }
  TTempFolder Folder;
  Integer Steps = 0;
  std::vector<std::string> Shown;
  std::string Caption;
  // The boxes raised over the dialog, their texts in order.
  std::vector<std::string> Boxes;
  // What the script does once the first box is answered: a box raised by a key the script
  // pressed comes in the dialog's loop, after the script's step has returned.
  std::function<void(TbsOpenDlgForm*)> AfterBox;
  static void TypeAndEnter(TbsOpenDlgForm* F, const std::string& Name) {
    F->FileNameEdit->SetText(Name);
    F->FileNameEdit->SetFocus();
    Headless().KeyPress(VK_RETURN);
  }
};

TEST_F(TFileDialogsTest, ChoosingAFileOfTheStartFolder) {
  TbsSkinOpenDialog Dialog(nullptr);
  Dialog.SetInitialDir(Folder.Path());
  Dialog.SetTitle("Load picture");
  Dialog.SetFilter("JPEG pictures (*.jpg)|*.jpg|All files|*.*");
  std::string Edit;
  Answer([&](TbsOpenDlgForm* F) {
    F->FileList->SelectIndex(RowOf(F, "beach.jpg"));
    Edit = F->FileNameEdit->GetText();
    F->OpenButton->Click();
  });
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_EQ(Caption, "Load picture");
  EXPECT_EQ(Shown, (std::vector<std::string>{"sub", "Autumn.jpg", "beach.jpg"}));
  EXPECT_EQ(Edit, "beach.jpg");
  EXPECT_EQ(Dialog.GetFileName(), Folder / "beach.jpg");
  ASSERT_EQ(Dialog.GetFiles()->GetCount(), 1);
  EXPECT_EQ(Dialog.GetFiles()->GetStrings(0), Folder / "beach.jpg");
  // The folder of the last name is where the next run starts; the file type is kept.
  Dialog.SetFilterIndex(2);
  Dialog.SetInitialDir("");
  Answer([](TbsOpenDlgForm* F) { F->CancelButton->Click(); });
  EXPECT_FALSE(Dialog.Execute());
  EXPECT_EQ(Shown, (std::vector<std::string>{"sub", "Autumn.jpg", "beach.jpg", "cat.bmp", "notes.txt"}));
  EXPECT_EQ(Dialog.GetFileName(), Folder / "beach.jpg");
  EXPECT_EQ(Dialog.GetFilterIndex(), 2);
}

// The dialogs' built-in words (no skin texts given) are the system's.
TEST_F(TFileDialogsTest, ThePictureDialogAndTheMessageBoxSpeakTheSystemsLanguage) {
  using TLines = std::vector<std::string>;
  struct TCase {
    const char* Locale;
    TLines Dialog;   // title, look-in, name, type, open, cancel
    TLines Message;  // title, yes, no
  };
  for (const TCase& C :
       {TCase{"de_DE.UTF-8",
              {"Bild öffnen", "Suchen in: ", "Dateiname:", "Dateityp:", "Ö&ffnen", "Abbrechen"},
              {"Warnung", "&Ja", "&Nein"}},
        TCase{"nl_NL.UTF-8",
              {"Afbeelding openen", "Zoeken in: ", "Bestandsnaam:", "Bestandstype:", "&Openen", "Annuleren"},
              {"Waarschuwing", "&Ja", "&Nee"}},
        TCase{"en_US.UTF-8",
              {"Open picture", "Look in: ", "File name:", "File type:", "&Open", "Cancel"},
              {"Warning", "&Yes", "&No"}}}) {
    const TTestLocale Locale(C.Locale);
    SKIP_WITHOUT_LOCALE(Locale);
    TbsSkinOpenPictureDialog Dialog(nullptr);
    Dialog.SetInitialDir(Folder.Path());
    TLines Seen;
    std::vector<Integer> Gaps;  // from each label to its field, from each field to the buttons
    Answer([&](TbsOpenDlgForm* F) {
      const auto Right = [](TControl* C) { return C->GetLeft() + C->GetWidth(); };
      Gaps = {F->FileNameEdit->GetLeft() - Right(F->NameLabel),
              F->FilterComboBox->GetLeft() - Right(F->TypeLabel),
              F->OpenButton->GetLeft() - Right(F->FileNameEdit),
              F->CancelButton->GetLeft() - Right(F->FilterComboBox)};
      Seen = {F->GetCaption(),
              F->LookInLabel->GetCaption(),
              F->NameLabel->GetCaption(),
              F->TypeLabel->GetCaption(),
              F->OpenButton->GetCaption(),
              F->CancelButton->GetCaption()};
      F->CancelButton->Click();
    });
    EXPECT_FALSE(Dialog.Execute());
    EXPECT_EQ(Seen, C.Dialog);
    // The longer labels of a language push their fields right, never under them.
    for (Integer Gap : Gaps) EXPECT_GT(Gap, 0) << C.Locale;

    TbsSkinMessage Message(nullptr);
    SetModalHook([&] {
      for (Integer I = 0; I < Application->GetComponentCount(); ++I)
        if (auto* Box = dynamic_cast<TbsMessageForm*>(Application->GetComponent(I))) {
          Seen = {Box->GetCaption()};
          for (const char* Name : {"Yes", "No"})
            Seen.push_back(static_cast<TbsSkinButton*>(Box->FindComponent(Name))->GetCaption());
          Box->SetModalResult(mrNo);
        }
    });
    EXPECT_EQ(Message.MessageDlg("Text", mtWarning, TMsgDlgButtons{mbYes, mbNo}, 0), mrNo);
    EXPECT_EQ(Seen, C.Message);
  }
}

TEST_F(TFileDialogsTest, TypedNamesInOpenMode) {
  TbsSkinOpenDialog Dialog(nullptr);
  Dialog.SetInitialDir(Folder.Path());
  Dialog.SetFilter("JPEG pictures (*.jpg)|*.jpg");
  // A missing name keeps the dialog open and is named in a box; "Autumn" completes to the .jpg
  // that exists.
  Answer([](TbsOpenDlgForm* F) { TypeAndEnter(F, "missing"); });
  AfterBox = [](TbsOpenDlgForm* F) {
    EXPECT_EQ(F->GetModalResult(), mrNone);
    F->FileNameEdit->SetText("Autumn");
    F->Accept();
  };
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_EQ(Dialog.GetFileName(), Folder / "Autumn.jpg");
  EXPECT_EQ(Boxes, std::vector<std::string>{"The file \"missing.jpg\" was not found."});
}

TEST_F(TFileDialogsTest, TypedPathsAreResolvedNotJoined) {
  TTempFolder Other;
  std::ofstream(Other / "far.jpg") << "x";
  std::filesystem::create_directory(Other / "deep");
  // A full path to a file opens it, whatever folder is shown; "\" separates too.
  TbsSkinOpenDialog Dialog(nullptr);
  Dialog.SetInitialDir(Folder.Path());
  Answer([&](TbsOpenDlgForm* F) {
    // A folder path shows that folder; a relative one is taken from the shown folder.
    F->FileNameEdit->SetText(Other / "deep");
    PressEnter(F);
    EXPECT_EQ(F->FileList->CurrentPath(), Other / "deep");
    EXPECT_EQ(F->FileNameEdit->GetText(), "");
    F->FileNameEdit->SetText("..\\");
    PressEnter(F);
    EXPECT_EQ(F->FileList->CurrentPath(), Other.Path());
    // A missing file with a separator is named and the dialog stays.
    TypeAndEnter(F, "deep/none.jpg");
  });
  AfterBox = [&](TbsOpenDlgForm* F) {
    EXPECT_EQ(F->GetModalResult(), mrNone);
    F->FileNameEdit->SetText(Folder / "beach.jpg");
    PressEnter(F);
  };
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_EQ(Dialog.GetFileName(), Folder / "beach.jpg");
  EXPECT_EQ(Boxes, std::vector<std::string>{"The file \"none.jpg\" was not found."});

  // Save mode: a path into an existing folder is the name.
  TbsSkinSaveDialog Save(nullptr);
  Save.SetInitialDir(Folder.Path());
  Save.SetFilter("JPEG (*.jpg)|*.jpg");
  Answer([&](TbsOpenDlgForm* F) {
    F->FileNameEdit->SetText(Other / "deep\\result");
    PressEnter(F);
  });
  ASSERT_TRUE(Save.Execute());
  EXPECT_EQ(Save.GetFileName(), Other / "deep/result.jpg");
}

// A name to save into a folder that is not there, gone while it was shown or typed as a path, is
// told in a box naming the folder; the dialog stays with the name, saved once the folder is made.
TEST_F(TFileDialogsTest, ANameToSaveIntoAMissingFolderIsToldAndKept) {
  TTempFolder Other;
  const struct {
    const char* Case;
    std::string Shown;
    bool RemovedWhileShown;
    std::string Typed;
    std::string Folder;  // the folder the box names
  } Cases[] = {
      {"deleted while shown", Folder / "sub", true, "result", Folder / "sub"},
      {"relative path", Folder.Path(), false, "new/result", Folder / "new"},
      {"full path", Folder.Path(), false, Other / "missing\\deeper\\result", Other / "missing/deeper"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Case);
    TbsSkinSaveDialog Dialog(nullptr);
    Dialog.SetInitialDir(C.Shown);
    Dialog.SetFilter("JPEG (*.jpg)|*.jpg");
    bool StillOpen = false;
    std::string Kept;
    Answer([&C](TbsOpenDlgForm* F) {
      if (C.RemovedWhileShown) {
        ASSERT_TRUE(RemoveDir(C.Shown));
      }
      TypeAndEnter(F, C.Typed);
    });
    AfterBox = [&](TbsOpenDlgForm* F) {
      StillOpen = F->GetModalResult() == mrNone;
      Kept = F->FileNameEdit->GetText();
      ASSERT_TRUE(ForceDirectories(C.Folder));
      PressEnter(F);
    };
    ASSERT_TRUE(Dialog.Execute());
    EXPECT_EQ(Boxes,
              std::vector<std::string>{"The folder \"" + C.Folder +
                                       "\" does not exist. Please choose an existing folder or create it."});
    EXPECT_TRUE(StillOpen);
    EXPECT_EQ(Kept, C.Typed);
    EXPECT_EQ(Dialog.GetFileName(), C.Folder + "/result.jpg");
  }
}

TEST_F(TFileDialogsTest, SaveNameTable) {
  struct TCase {
    const char* Filter;
    const char* DefaultExt;
    const char* Typed;
    const char* Result;
  };
  const TCase Cases[] = {
      {"JPEG Image File (*.jpg)|*.jpg", "", "photo", "photo.jpg"},
      {"All files|*.*", "txt", "photo", "photo.txt"},
      {"All files|*.*", "", "photo", "photo"},
      {"JPEG Image File (*.jpg)|*.jpg", "", "photo.png", "photo.png"},
      // The filter's extension comes first; the default one only completes what is left.
      {"JPEG Image File (*.jpg)|*.jpg", "bmp", "photo", "photo.jpg"},
  };
  for (const TCase& C : Cases) {
    TbsSkinSaveDialog Dialog(nullptr);
    EXPECT_EQ(Dialog.GetTitle(), "Save file");
    Dialog.SetInitialDir(Folder.Path());
    Dialog.SetFilter(C.Filter);
    Dialog.SetDefaultExt(C.DefaultExt);
    const std::string Typed = C.Typed;
    Answer([Typed](TbsOpenDlgForm* F) {
      F->FileNameEdit->SetText(Typed);
      F->Accept();
    });
    ASSERT_TRUE(Dialog.Execute()) << C.Filter << " " << C.Typed;
    EXPECT_EQ(Dialog.GetFileName(), Folder / C.Result) << C.Filter << " " << C.Typed;
  }
  // The picture dialog has no default extension: the filter's completes the name.
  TbsSkinSavePictureDialog Picture(nullptr);
  Picture.SetInitialDir(Folder.Path());
  Picture.SetFilter("JPEG Image File (*.jpg)|*.jpg");
  Answer([](TbsOpenDlgForm* F) {
    F->FileNameEdit->SetText("result");
    F->Accept();
  });
  ASSERT_TRUE(Picture.Execute());
  EXPECT_EQ(Picture.GetFileName(), Folder / "result.jpg");
}

TEST_F(TFileDialogsTest, OverwriteQuestionCancelKeepsTheFormAndTheName) {
  TbsSkinSaveDialog Dialog(nullptr);
  Dialog.SetInitialDir(Folder.Path());
  Dialog.SetFilter("JPEG Image File (*.jpg)|*.jpg");
  Dialog.SetOverwritePromt(true);
  // The question's answer is queued before it opens: Escape is Cancel, Enter is OK.
  bool StillOpen = false;
  std::string Kept;
  Answer([&](TbsOpenDlgForm* F) {
    F->FileNameEdit->SetText("beach");
    ScriptKeyPress(VK_ESCAPE);
    F->Accept();
    StillOpen = F->GetModalResult() == mrNone;
    Kept = F->FileNameEdit->GetText();
    ScriptKeyPress(VK_RETURN);
    F->Accept();
  });
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_TRUE(StillOpen);
  EXPECT_EQ(Kept, "beach");
  EXPECT_EQ(Dialog.GetFileName(), Folder / "beach.jpg");
  // A new name is not asked about.
  Answer([](TbsOpenDlgForm* F) {
    F->FileNameEdit->SetText("fresh");
    F->Accept();
  });
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_EQ(Dialog.GetFileName(), Folder / "fresh.jpg");
}

TEST_F(TFileDialogsTest, FileTypeSwitchAndMaskByEnter) {
  TbsSkinSavePictureDialog Dialog(nullptr);
  Dialog.SetInitialDir(Folder.Path());
  Dialog.SetFilter("JPEG (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp");
  std::vector<std::string> AfterSwitch, Filtered;
  Answer([&](TbsOpenDlgForm* F) {
    F->FileNameEdit->SetText("photo.jpg");
    // The user's choice: the combo's own change event.
    F->FilterComboBox->SetItemIndex(1);
    F->FilterChange(F->FilterComboBox);
    EXPECT_EQ(F->FileNameEdit->GetText(), "photo.bmp");
    AfterSwitch = Names(F);
    F->FileNameEdit->SetText("*.txt");
    PressEnter(F);
    EXPECT_EQ(F->GetModalResult(), mrNone);
    Filtered = Names(F);
    F->FileNameEdit->SetText("photo.bmp");
    F->Accept();
  });
  ASSERT_TRUE(Dialog.Execute());
  EXPECT_EQ(Shown, (std::vector<std::string>{"sub", "Autumn.jpg", "beach.jpg"}));
  EXPECT_EQ(AfterSwitch, (std::vector<std::string>{"sub", "cat.bmp"}));
  EXPECT_EQ(Filtered, (std::vector<std::string>{"sub", "notes.txt"}));
  EXPECT_EQ(Dialog.GetFileName(), Folder / "photo.bmp");
  EXPECT_EQ(Dialog.GetFilterIndex(), 2);
}

// A file type the filter does not hold is refused as the list refuses the index: the first
// type stays chosen, and the dialog shows and answers with it.
TEST_F(TFileDialogsTest, AFileTypeOutOfRangeKeepsTheFirst) {
  const std::vector<std::string> Pictures{"sub", "Autumn.jpg", "beach.jpg"}, Texts{"sub", "notes.txt"};
  struct TCase {
    bool Save;
    Integer FilterIndex;
    Integer Kept;
  } const Cases[] = {{false, 4, 1}, {false, 99, 1}, {false, -3, 1}, {true, 4, 1},
                     {true, 99, 1}, {true, -3, 1},  {true, 3, 3}};
  for (const TCase& C : Cases) {
    std::unique_ptr<TbsSkinOpenDialog> Dialog(C.Save ? new TbsSkinSaveDialog(nullptr)
                                                     : new TbsSkinOpenDialog(nullptr));
    Dialog->SetInitialDir(Folder.Path());
    Dialog->SetFilter("JPEG (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp|Text (*.txt)|*.txt");
    Dialog->SetFilterIndex(C.FilterIndex);
    std::string Type;
    Shown.clear();
    Answer([&](TbsOpenDlgForm* F) {
      Type = F->FilterComboBox->GetText();
      F->CancelButton->Click();
    });
    EXPECT_FALSE(Dialog->Execute());
    SetModalHook(nullptr);
    EXPECT_EQ(Type, C.Kept == 1 ? "JPEG (*.jpg)" : "Text (*.txt)") << C.Save << " " << C.FilterIndex;
    EXPECT_EQ(Shown, C.Kept == 1 ? Pictures : Texts) << C.Save << " " << C.FilterIndex;
    EXPECT_EQ(Dialog->GetFilterIndex(), C.Kept) << C.Save << " " << C.FilterIndex;
  }
}

TEST_F(TFileDialogsTest, NewFolderThreeTimesAndRefusedSkinText) {
  TbsSkinSaveDialog Dialog(nullptr);
  Dialog.SetInitialDir(Folder.Path());
  std::vector<std::string> Editing;
  Answer([&](TbsOpenDlgForm* F) {
    for (Integer I = 0; I < 3; ++I) {
      F->NewFolderClick(F->NewFolderButton);
      Editing.push_back(
          F->FileList->SelectedFolder() != nullptr ? F->FileList->SelectedFolder()->DisplayText() : "");
      EXPECT_TRUE(F->FileList->IsEditing());
    }
    F->CancelButton->Click();
  });
  EXPECT_FALSE(Dialog.Execute());
  for (const char* N : {"New Folder", "New Folder(2)", "New Folder(3)"})
    EXPECT_TRUE(std::filesystem::is_directory(Folder / N)) << N;
  EXPECT_EQ(Editing, (std::vector<std::string>{"New Folder", "New Folder(2)", "New Folder(3)"}));
  // A new run counts afresh; existing names are skipped and the count goes on.
  Answer([&](TbsOpenDlgForm* F) {
    for (Integer I = 0; I < 4; ++I) F->NewFolderClick(F->NewFolderButton);
    F->CancelButton->Click();
  });
  EXPECT_FALSE(Dialog.Execute());
  EXPECT_TRUE(std::filesystem::is_directory(Folder / "New Folder(4)"));
  EXPECT_FALSE(std::filesystem::exists(Folder / "New Folder(5)"));
}

TEST_F(TFileDialogsTest, BackWalksTheHistory) {
  std::filesystem::create_directories(Folder / "sub/leaf");
  TbsSkinOpenDialog Dialog(nullptr);
  Dialog.SetInitialDir(Folder.Path());
  std::vector<std::string> Paths;
  Answer([&](TbsOpenDlgForm* F) {
    // One entry: nothing happens.
    EXPECT_EQ(F->HistoryCount(), 1);
    F->BackClick(F->BackButton);
    Paths.push_back(F->FileList->CurrentPath());
    F->FileList->SetPath(Folder / "sub");
    F->FileList->SetPath(Folder / "sub/leaf");
    F->BackClick(F->BackButton);
    Paths.push_back(F->FileList->CurrentPath());
    F->BackClick(F->BackButton);
    Paths.push_back(F->FileList->CurrentPath());
    F->UpClick(F->UpButton);
    Paths.push_back(F->FileList->CurrentPath());
    F->CancelButton->Click();
  });
  EXPECT_FALSE(Dialog.Execute());
  EXPECT_EQ(Paths, (std::vector<std::string>{Folder.Path(), Folder / "sub", Folder.Path(), "/tmp"}));
}

TEST_F(TFileDialogsTest, KeptBetweenRuns) {
  TbsSkinOpenPictureDialog Dialog(nullptr);
  Dialog.SetInitialDir(Folder.Path());
  Dialog.SetFilter("JPEG|*.jpg|Bitmaps|*.bmp");
  Dialog.SetCtrlAlphaBlend(true);
  Dialog.SetCtrlAlphaBlendValue(180);
  Integer FirstWidth = 0, FirstPreview = 0;
  bool FirstStretch = true, DropDownsBlend = false, MenusBlend = false, DetailsChecked = false;
  Answer([&](TbsOpenDlgForm* Form) {
    auto* F = dynamic_cast<TbsOpenPictureDlgForm*>(Form);
    ASSERT_NE(F, nullptr);
    // The control blending is the drop-down lists' and the menus' (the view menu's).
    DropDownsBlend = F->FolderBox->GetAlphaBlend() && F->FolderBox->GetAlphaBlendValue() == 180 &&
                     F->FilterComboBox->GetAlphaBlend() && F->FilterComboBox->GetAlphaBlendValue() == 180;
    MenusBlend = F->BSF->GetMenusAlphaBlend() && F->BSF->GetSkinMenu()->AlphaBlend &&
                 F->BSF->GetSkinMenu()->AlphaBlendValue == 180;
    FirstWidth = F->GetClientWidth();
    FirstPreview = F->PreviewPanel->GetWidth();
    FirstStretch = F->StretchButton->GetDown();
    F->SetClientWidth(640);
    F->SetClientHeight(400);
    F->PreviewPanel->SetWidth(300);
    // The view menu's "Details", as its click reaches the form.
    F->ViewItemClick(F->ViewItems[3]);
    DetailsChecked = F->ViewItems[3]->GetChecked() && !F->ViewItems[2]->GetChecked();
    F->StretchButton->SetDown(true);
    F->StretchClick(F->StretchButton);
    F->FilterComboBox->SetItemIndex(1);
    F->CancelButton->Click();
  });
  EXPECT_FALSE(Dialog.Execute());
  EXPECT_EQ(FirstWidth, 550);
  EXPECT_EQ(FirstPreview, 190);
  EXPECT_FALSE(FirstStretch);
  EXPECT_TRUE(DropDownsBlend);
  EXPECT_TRUE(MenusBlend);
  EXPECT_TRUE(DetailsChecked);
  EXPECT_EQ(Dialog.GetDialogWidth(), 640);
  EXPECT_EQ(Dialog.GetFilterIndex(), 2);
  Integer W = 0, H = 0, Preview = 0;
  TViewStyle Style = vsIcon;
  bool Stretched = false, ImageStretched = false;
  Answer([&](TbsOpenDlgForm* Form) {
    auto* F = static_cast<TbsOpenPictureDlgForm*>(Form);
    W = F->GetClientWidth();
    H = F->GetClientHeight();
    Preview = F->PreviewPanel->GetWidth();
    Style = F->FileList->GetViewStyle();
    Stretched = F->StretchButton->GetDown();
    ImageStretched = F->PreviewImage->GetStretch();
    F->CancelButton->Click();
  });
  EXPECT_FALSE(Dialog.Execute());
  // Exactly the size the user left: the frame adds nothing from run to run.
  EXPECT_EQ(W, 640);
  EXPECT_EQ(H, 400);
  EXPECT_EQ(Preview, 300);
  EXPECT_EQ(Style, vsReport);
  EXPECT_TRUE(Stretched);
  EXPECT_TRUE(ImageStretched);
  EXPECT_EQ(Shown, (std::vector<std::string>{"sub", "cat.bmp"}));
}

// One of the program's own skins, loaded as the program loads it.
void LoadProgramSkin(TbsSkinData& Data, const TbsProgramSkin& Skin) {
  TbsCompressedStoredSkin Stored(nullptr);
  TMemoryStream M;
  M.WriteBuffer(Skin.Data, static_cast<Integer>(Skin.Size));
  Stored.ReadCompressedSkinStream(&M);
  Data.LoadStoredSkin(&Stored);
}

TEST_F(TFileDialogsTest, UnderEachProgramSkinTheSizeStaysAndListAndPreviewTakeTheSkin) {
  for (const TbsProgramSkin& S : ProgramSkins()) {
    SCOPED_TRACE(S.Name);
    TbsSkinData Skin(nullptr);
    LoadProgramSkin(Skin, S);
    auto* ListPart = dynamic_cast<TbsDataSkinListView*>(
        Skin.SkinControls[static_cast<std::size_t>(Skin.FindControlPart("listview"))].get());
    ASSERT_NE(ListPart, nullptr);
    TbsSkinOpenPictureDialog Dialog(nullptr);
    Dialog.SetSkinData(&Skin);
    Dialog.SetCtrlSkinData(&Skin);
    Dialog.SetInitialDir(Folder.Path());
    for (Integer Run = 0; Run < 2; ++Run) {
      Integer W = 0, H = 0;
      DWORD ListCorner = 0, Preview = 0, BoxBackground = 1;
      TColor ListColor = clNone;
      bool BarsLinked = false, MenuSkinned = false;
      Answer([&](TbsOpenDlgForm* Form) {
        auto* F = static_cast<TbsOpenPictureDlgForm*>(Form);
        // Under the compositor a skin with a layered border shows the form through the layered
        // show, clear until its timer.
        Wait(20);
        W = F->GetClientWidth();
        H = F->GetClientHeight();
        ListColor = F->FileList->GetColor();
        MenuSkinned =
            F->ViewMenuButton->GetSkinPopupMenu() == F->ViewMenu && F->ViewMenu->GetSkinData() == &Skin;
        BarsLinked =
            F->FileList->GetHScrollBar() == F->HScrollBar && F->FileList->GetVScrollBar() == F->VScrollBar;
        ListCorner =
            PixelAt(F->FileList, F->FileList->GetClientWidth() - 3, F->FileList->GetClientHeight() - 3);
        Preview = PixelAt(F->PreviewBox, 5, 5);
        // What a skinned scroll box of this skin and size shows there.
        TForm* Host = NewForm("Host", 0, 0, 600, 400);
        auto* Reference = new TbsSkinScrollBox(Host);
        Reference->SetParent(Host);
        Reference->SetBorderStyle(TbsSkinBorderStyle::bvNone);
        Reference->SetBounds(0, 0, F->PreviewBox->GetWidth(), F->PreviewBox->GetHeight());
        Reference->SetSkinData(&Skin);
        Host->Show();
        BoxBackground = PixelAt(Reference, 5, 5);
        Host->Hide();
        F->CancelButton->Click();
      });
      EXPECT_FALSE(Dialog.Execute());
      EXPECT_EQ(W, 550) << "run " << Run;
      EXPECT_EQ(H, 290) << "run " << Run;
      EXPECT_EQ(ListColor, ListPart->BGColor);
      EXPECT_EQ(ListCorner, ScreenColor(ListPart->BGColor));
      EXPECT_EQ(Preview, BoxBackground);
      EXPECT_TRUE(BarsLinked);
      EXPECT_TRUE(MenuSkinned);
    }
  }
}

TEST_F(TFileDialogsTest, LargePicturesScrollUnlessStretched) {
  TBitmap Big;
  Big.SetSize(600, 500);
  Big.SaveToFile(Folder / "big.bmp");
  TbsSkinOpenPictureDialog Dialog(nullptr);
  Dialog.SetInitialDir(Folder.Path());
  Dialog.SetFilter("Bitmaps|*.bmp");
  struct TBars {
    bool H = false, V = false;
  } Natural, Stretched, Small;
  Answer([&](TbsOpenDlgForm* Form) {
    auto* F = static_cast<TbsOpenPictureDlgForm*>(Form);
    const auto Bars = [F] {
      return TBars{F->PreviewHScrollBar->GetVisible(), F->PreviewVScrollBar->GetVisible()};
    };
    F->FileList->SelectIndex(RowOf(F, "big.bmp"));
    Natural = Bars();
    F->StretchButton->SetDown(true);
    F->StretchClick(F->StretchButton);
    Stretched = Bars();
    F->StretchButton->SetDown(false);
    F->StretchClick(F->StretchButton);
    F->FileList->SelectIndex(RowOf(F, "cat.bmp"));
    Small = Bars();
    F->CancelButton->Click();
  });
  EXPECT_FALSE(Dialog.Execute());
  EXPECT_TRUE(Natural.H && Natural.V);
  EXPECT_FALSE(Stretched.H || Stretched.V);
  EXPECT_FALSE(Small.H || Small.V);
}

// An unreadable picture, as the starting name and chosen in the list with a click: each time the
// preview says why in its own place, no box is raised, and the dialog goes on working.
TEST_F(TFileDialogsTest, PreviewFollowsTheSelectionAndSaysWhyABadFileShowsNothing) {
  std::ofstream(Folder / "broken.bmp") << "not a bitmap";
  TbsSkinOpenPictureDialog Dialog(nullptr);
  Dialog.SetFilter("Bitmaps|*.bmp");
  Dialog.SetFileName(Folder / "broken.bmp");
  Integer Boxes = 0, Steps = 0;
  std::string AtStart, AfterBroken, AfterFolder = "?";
  Integer PictureWidth = -1, AfterBrokenWidth = -1;
  bool ReasonShownAtStart = false, ReasonShownAfterBroken = false, ReasonShownAfterFolder = true;
  SetModalHook([&] {
    auto* F = dynamic_cast<TbsOpenPictureDlgForm*>(OpenForm());
    TForm* Active = Screen->GetActiveForm();
    if (Active != nullptr && Active != F) {
      ++Boxes;
      Active->SetModalResult(mrOk);
      return;
    }
    if (F == nullptr) return;
    switch (Steps++) {
      case 0:
        return;  // the starting name's preview comes once the loop runs
      case 1: {
        AtStart = F->PreviewReason->GetCaption();
        ReasonShownAtStart = F->PreviewReason->GetVisible();
        F->FileList->SelectIndex(RowOf(F, "cat.bmp"));
        PictureWidth = F->PreviewImage->GetWidth();
        TRect R{};
        R.Left = LVIR_BOUNDS;
        F->FileList->Perform(LVM_GETITEMRECT, static_cast<WPARAM>(RowOf(F, "broken.bmp")),
                             reinterpret_cast<LPARAM>(&R));
        const TPoint P = F->FileList->ClientToScreen(TPoint{R.Left + 5, (R.Top + R.Bottom) / 2});
        ScriptClick(P.X, P.Y);
        return;
      }
      case 2:
        AfterBroken = F->PreviewReason->GetCaption();
        ReasonShownAfterBroken = F->PreviewReason->GetVisible();
        AfterBrokenWidth = F->PreviewImage->GetPicture()->GetWidth();
        F->FileList->SelectIndex(RowOf(F, "sub"));
        ReasonShownAfterFolder = F->PreviewReason->GetVisible();
        AfterFolder = F->FileNameEdit->GetText();
        F->CancelButton->Click();
        return;
      default:
        if (Steps > 100) F->SetModalResult(mrAbort);
    }
  });
  EXPECT_FALSE(Dialog.Execute());
  SetModalHook(nullptr);
  EXPECT_EQ(Boxes, 0);
  EXPECT_TRUE(ReasonShownAtStart);
  EXPECT_FALSE(AtStart.empty());
  EXPECT_EQ(PictureWidth, 40);
  EXPECT_TRUE(ReasonShownAfterBroken);
  EXPECT_EQ(AfterBroken, AtStart);
  EXPECT_EQ(AfterBrokenWidth, 0);
  EXPECT_FALSE(ReasonShownAfterFolder);
  EXPECT_EQ(AfterFolder, "");
}

TEST_F(TFileDialogsTest, StartFolderFallsBackToTheProgramFolder) {
  TbsSkinOpenDialog Dialog(nullptr);
  Dialog.SetFileName(Folder / "missing/a.jpg");
  std::string Path, Edit;
  Answer([&](TbsOpenDlgForm* F) {
    Path = F->FileList->CurrentPath();
    Edit = F->FileNameEdit->GetText();
    F->CancelButton->Click();
  });
  EXPECT_FALSE(Dialog.Execute());
  EXPECT_EQ(Path, ExtractFileDir(Application->GetExeName()));
  EXPECT_EQ(Edit, "a.jpg");
}

TEST_F(TFileDialogsTest, ArrowKeysMoveTheListSelection) {
  TbsSkinData Skin(nullptr);
  LoadProgramSkin(Skin, ProgramSkins().front());
  for (TbsSkinData* SD : {static_cast<TbsSkinData*>(nullptr), &Skin}) {
    SCOPED_TRACE(SD == nullptr ? "default look" : "skinned");
    TbsSkinOpenDialog Dialog(nullptr);
    Dialog.SetSkinData(SD);
    Dialog.SetCtrlSkinData(SD);
    Dialog.SetInitialDir(Folder.Path());
    Dialog.SetFilter("All files|*.*");
    // One key per wait of the modal loop; the selection is read before the next key.
    const std::vector<Word> Keys{VK_DOWN, VK_DOWN, VK_UP, VK_END, VK_HOME};
    std::vector<std::string> Selected;
    Steps = 0;
    SetModalHook([&] {
      TbsOpenDlgForm* F = OpenForm();
      ASSERT_NE(F, nullptr);
      const std::size_t Step = static_cast<std::size_t>(Steps++);
      if (Step == 0) {
        F->FileList->SetFocus();
        F->FileList->SelectIndex(0);
      } else {
        TbsShellFolder* Folder = F->FileList->SelectedFolder();
        Selected.push_back(Folder != nullptr ? Folder->DisplayText() : "");
      }
      if (Step < Keys.size())
        ScriptKeyPress(Keys[Step]);
      else
        F->CancelButton->Click();
    });
    EXPECT_FALSE(Dialog.Execute());
    EXPECT_EQ(Selected,
              (std::vector<std::string>{"Autumn.jpg", "beach.jpg", "Autumn.jpg", "notes.txt", "sub"}));
  }
}

}  // namespace
