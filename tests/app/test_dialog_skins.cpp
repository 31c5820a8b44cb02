// The program's dialogs and the player window follow the skin chosen in the menu: one opened
// after a change of skin frames its form and draws its controls with the window's skin data. What
// the picture dialog's preview says of a file reads on every skin.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SettingsTestSupport.h"
#include "app/VideoPlayer.h"
#include "platform/classes/Menus.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/user/WindowPos.h"
#include "skin/boxctrls/bsSkinBoxCtrls.h"
#include "skin/controls/bsSkinCtrls.h"
#include "skin/data/bsSkinData.h"
#include "skin/dialogs/bsMessages.h"
#include "skin/dialogs/bsSkinShellComboBox.h"
#include "skin/dialogs/bsSkinShellCtrls.h"
#include "skin/dialogs/bsSkinShellListView.h"
#include "skin/form/SkinForm.h"

class TDialogSkinTest : public TMosaicTest {
 protected:
  void SetUp() override {
    TMosaicTest::SetUp();
    // "Bionix", chosen after the start's own skin.
    Form->SkinItems[0]->Click();
    ASSERT_EQ(Form->bsSkinData->SkinName, "Bionix");
  }
  void TearDown() override {
    TMosaicTest::TearDown();
    WriteSettings("");
  }
};

// What a dialog's form carried while it was open.
struct TOpenDialogLook {
  TbsSkinData* Frame = nullptr;
  TbsSkinData* Menus = nullptr;
  std::vector<TbsSkinData*> Controls;
  bool ButtonsBound = false;
};

TEST_F(TDialogSkinTest, EveryFileDialogFramesAndDrawsItsControlsWithTheWindowsSkin) {
  TbsSkinData* Skin = Form->bsSkinData;
  const std::vector<std::pair<std::string, TbsCustomFileDialog*>> Dialogs = {
      {"OpenPictureDialog", Form->OpenPictureDialog}, {"SavePictureDialog", Form->SavePictureDialog},
      {"OpenProjectDialog", Form->OpenProjectDialog}, {"SaveProjectDialog", Form->SaveProjectDialog},
      {"OpenScriptDialog", Form->OpenScriptDialog},   {"SaveVideoDialog", Form->SaveVideoDialog},
      {"UpdateSaveDialog", Form->UpdateSaveDialog}};
  for (const auto& [Name, Dialog] : Dialogs) {
    SCOPED_TRACE(Name);
    TOpenDialogLook Look;
    SetModalHook([&Look] {
      auto* F = dynamic_cast<TbsOpenDlgForm*>(Screen->GetActiveForm());
      if (F == nullptr) return;
      Look.Frame = F->BSF->GetSkinData();
      Look.Menus = F->BSF->GetMenusSkinData();
      Look.Controls = {F->OpenButton->GetSkinData(), F->CancelButton->GetSkinData(),
                       F->FileNameEdit->GetSkinData(), F->FileList->GetSkinData(),
                       F->FolderBox->GetSkinData()};
      // Bound parts: the buttons paint the skin's pictures, not the default grey.
      Look.ButtonsBound = F->OpenButton->PartIndex >= 0 && F->CancelButton->PartIndex >= 0;
      F->SetModalResult(mrCancel);
    });
    EXPECT_FALSE(Dialog->Execute());
    SetModalHook(nullptr);
    EXPECT_EQ(Look.Frame, Skin);
    EXPECT_EQ(Look.Menus, Skin);
    EXPECT_EQ(Look.Controls, std::vector<TbsSkinData*>(5, Skin));
    EXPECT_TRUE(Look.ButtonsBound);
  }
}

TEST_F(TDialogSkinTest, TheMessageBoxFramesAndDrawsItsTextAndButtonsWithTheWindowsSkin) {
  TbsSkinData* Skin = Form->bsSkinData;
  TbsSkinData* Frame = nullptr;
  TbsSkinData* Text = nullptr;
  std::vector<Integer> ButtonParts;
  SetModalHook([&] {
    auto* Box = dynamic_cast<TbsMessageForm*>(Screen->GetActiveForm());
    if (Box == nullptr) return;
    Frame = Box->BSF->GetSkinData();
    Text = Box->Message->GetSkinData();
    for (Integer I = 0; I < Box->GetControlCount(); ++I)
      if (auto* B = dynamic_cast<TbsSkinButton*>(Box->GetControl(I))) {
        EXPECT_EQ(B->GetSkinData(), Skin);
        ButtonParts.push_back(B->PartIndex);
      }
    Box->SetModalResult(mrOk);
  });
  Form->bsSkinMessage1->MessageDlg("Skinned", mtInformation, {mbOK}, 0);
  SetModalHook(nullptr);
  EXPECT_EQ(Frame, Skin);
  EXPECT_EQ(Text, Skin);
  ASSERT_EQ(ButtonParts.size(), 1u);
  EXPECT_GE(ButtonParts[0], 0);
}

TEST_F(TDialogSkinTest, ThePlayerWindowFramesAndDrawsItsControlsWithTheWindowsSkin) {
  TbsSkinData* Skin = Form->bsSkinData;
  auto Player = std::make_unique<TForm4>(nullptr);
  EXPECT_EQ(Player->bsSkinForm1->GetSkinData(), Skin);
  const std::vector<TbsSkinData*> Controls = {
      Player->GroupBox1->GetSkinData(),   Player->LabelIndex->GetSkinData(),
      Player->LabelLength->GetSkinData(), Player->ToolBar1->GetSkinData(),
      Player->VidPosBar->GetSkinData(),   Player->Panel2->GetSkinData(),
      Player->Toolbutton1->GetSkinData(), Player->Toolbutton7->GetSkinData()};
  EXPECT_EQ(Controls, std::vector<TbsSkinData*>(Controls.size(), Skin));
}

namespace {
// The contrast of two 0x00RRGGBB colours by the web's accessibility guidelines: 1 to 21.
double Contrast(DWORD A, DWORD B) {
  const auto Luminance = [](DWORD C) {
    const auto Linear = [](DWORD V) {
      const double X = static_cast<double>(V & 0xFF) / 255;
      return X <= 0.04045 ? X / 12.92 : std::pow((X + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * Linear(C >> 16) + 0.7152 * Linear(C >> 8) + 0.0722 * Linear(C);
  };
  const double La = Luminance(A), Lb = Luminance(B);
  return (std::max(La, Lb) + 0.05) / (std::min(La, Lb) + 0.05);
}
}  // namespace

// On each of the eight skins the preview's reason for a file it cannot show is drawn on one
// background colour (its most common pixel) with text that stands out from it by at least 4.5:1.
TEST_F(TDialogSkinTest, ThePreviewsReasonReadsOnEverySkin) {
  const std::string Path = ResultsDir + "/empty.png";
  std::ofstream(Path, std::ios::binary).flush();
  for (TMenuItem* Item : Form->SkinItems) {
    Item->Click();
    const std::string Skin = Form->bsSkinData->SkinName;
    SCOPED_TRACE(Skin);
    Integer TextPixels = 0;
    double TextContrast = 0;
    SetModalHook([&] {
      auto* F = dynamic_cast<TbsOpenPictureDlgForm*>(Screen->GetActiveForm());
      // The preview is read once the dialog shows.
      if (F == nullptr || !F->PreviewReason->GetVisible()) return;
      F->Repaint();
      const TScreenshot Shot = Screenshot(F->GetHandle());
      RECT Window{};
      GetWindowRect(F->GetHandle(), &Window);
      const TPoint Origin = F->PreviewReason->ClientToScreen(TPoint{0, 0});
      const Integer Left = Origin.X - Window.Left, Top = Origin.Y - Window.Top;
      std::map<DWORD, Integer> Counts;
      for (Integer Y = 0; Y < F->PreviewReason->GetHeight(); ++Y)
        for (Integer X = 0; X < F->PreviewReason->GetWidth(); ++X) ++Counts[Shot.Pixel(Left + X, Top + Y)];
      const DWORD Back = std::max_element(Counts.begin(), Counts.end(), [](const auto& A, const auto& B) {
                           return A.second < B.second;
                         })->first;
      // The text's colour is its strongest pixel: glyph edges may be mixed with the background.
      for (const auto& [Color, Count] : Counts) {
        if (Color == Back) continue;
        TextPixels += Count;
        TextContrast = std::max(TextContrast, Contrast(Color, Back));
      }
      F->SetModalResult(mrCancel);
    });
    Form->OpenPictureDialog->SetFileName(Path);
    EXPECT_FALSE(Form->OpenPictureDialog->Execute());
    SetModalHook(nullptr);
    EXPECT_GT(TextPixels, 50);
    EXPECT_GE(TextContrast, 4.5);
  }
}
