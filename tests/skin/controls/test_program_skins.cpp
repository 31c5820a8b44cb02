// A form with one of each button, panel and bar cycles through the program's eight skins and
// back to none: every control binds its part in each skin, takes a size its part accepts, and
// paints; without a skin each shows its default look again.
#include <memory>
#include <string>
#include <vector>

#include "platform/system/Streams.h"
#include "skin/controls/bsSkinCtrls.h"
#include "skin/data/bsSkinDataProgramSkins.h"
#include "tests/skin/SkinTestSupport.h"

namespace {

using namespace SkinTesting;

class TProgramSkinsTest : public TSkinTest {
 protected:
  void SetUp() override {
    TSkinTest::SetUp();
    Form = NewForm("Form", 20, 20, 700, 400);
    Form->Show();
    Skin = new TbsSkinData(Form);
    auto* Bar = Add<TbsSkinToolBar>(Form, "Bar", 0, 0);
    Bar->SetBounds(0, 0, 500, 40);
    Add<TbsSkinSpeedButton>(Bar, "Tool", 4, 0);
    Add<TbsSkinMenuSpeedButton>(Bar, "ToolMenu", 40, 0);
    Bevels.push_back(Add<TbsSkinBevel>(Bar, "Bevel", 90, 0));
    Add<TbsSkinButton>(Form, "Button", 10, 60);
    Add<TbsSkinMenuButton>(Form, "MenuButton", 100, 60);
    Add<TbsSkinPanel>(Form, "Panel", 10, 100)->SetBounds(10, 100, 200, 120);
    Add<TbsSkinGroupBox>(Form, "Group", 220, 100)->SetBounds(220, 100, 200, 120);
    Add<TbsSkinPaintPanel>(Form, "Paint", 430, 100)->SetBounds(430, 100, 120, 120);
    auto* Status = Add<TbsSkinStatusBar>(Form, "Status", 0, 0);
    Status->SetSizeGrip(true);
    Pump();
  }
  template <class T>
  T* Add(TWinControl* Parent, const std::string& Name, Integer X, Integer Y) {
    T* C = NewControl<T>(Parent, Name, X, Y);
    if constexpr (std::is_base_of_v<TControl, T> && !std::is_same_v<T, TbsSkinBevel>) {
      if (auto* S = dynamic_cast<TbsSkinControl*>(static_cast<TControl*>(C))) Windowed.push_back(S);
      if (auto* G = dynamic_cast<TbsGraphicSkinControl*>(static_cast<TControl*>(C))) Graphic.push_back(G);
    }
    return C;
  }
  void Load(const TbsProgramSkin& S) {
    for (auto* C : Windowed) C->BeforeSkinChange();
    for (auto* C : Graphic) C->BeforeSkinChange();
    TbsCompressedStoredSkin Stored(nullptr);
    TMemoryStream M;
    M.WriteBuffer(S.Data, static_cast<Integer>(S.Size));
    Stored.ReadCompressedSkinStream(&M);
    Skin->LoadStoredSkin(&Stored);
    Apply();
  }
  void Apply() {
    for (auto* C : Windowed) C->SetSkinData(Skin), C->ApplySkinChange();
    for (auto* C : Graphic) C->SetSkinData(Skin), C->ApplySkinChange();
    for (auto* B : Bevels) B->SetSkinData(Skin);
    Pump();
  }
  // A size the part accepts is left alone by fitting.
  template <class T>
  void ExpectFitted(T* C, const std::string& SkinName) {
    Integer W = C->GetWidth(), H = C->GetHeight();
    C->FitPartToSize(W, H);
    EXPECT_EQ(W, C->GetWidth()) << SkinName << " " << C->GetName();
    EXPECT_EQ(H, C->GetHeight()) << SkinName << " " << C->GetName();
  }
  TForm* Form = nullptr;
  TbsSkinData* Skin = nullptr;
  std::vector<TbsSkinControl*> Windowed;
  std::vector<TbsGraphicSkinControl*> Graphic;
  std::vector<TbsSkinBevel*> Bevels;
};

TEST_F(TProgramSkinsTest, EveryControlBindsItsPartInEachSkinAndLetsGoWithout) {
  ASSERT_EQ(ProgramSkins().size(), 8u);
  for (const TbsProgramSkin& S : ProgramSkins()) {
    Load(S);
    for (auto* C : Windowed) {
      EXPECT_NE(C->PartIndex, -1) << S.Name << " " << C->GetName() << " " << C->GetSkinDataName();
      if (auto* Custom = dynamic_cast<TbsSkinCustomControl*>(C)) ExpectFitted(Custom, S.Name);
    }
    for (auto* C : Graphic) {
      EXPECT_NE(C->PartIndex, -1) << S.Name << " " << C->GetName() << " " << C->GetSkinDataName();
      if (auto* Custom = dynamic_cast<TbsGraphicSkinCustomControl*>(C)) ExpectFitted(Custom, S.Name);
    }
    for (auto* B : Bevels) EXPECT_NE(B->PartIndex, -1) << S.Name;
  }
  // Back to no skin: every control draws its default look at its default size.
  for (auto* C : Windowed) C->BeforeSkinChange();
  for (auto* C : Graphic) C->BeforeSkinChange();
  Skin->Empty = true;
  Apply();
  for (auto* C : Windowed) EXPECT_EQ(C->PartIndex, -1) << C->GetName();
  for (auto* C : Graphic) EXPECT_EQ(C->PartIndex, -1) << C->GetName();
  for (auto* B : Bevels) EXPECT_EQ(B->LightColor, clBtnHighlight);
}

// Each skin's scroll bars at a size other than their part's: the arrow at the start (left or
// top) steps down, the one at the far end (right or bottom) steps up.
TEST_F(TProgramSkinsTest, ScrollBarArrowsStepTowardsTheirOwnEndsInEachSkin) {
  auto* Horz = Add<TbsSkinScrollBar>(Form, "HBar", 10, 240);
  Horz->SetBounds(10, 240, 169, 19);
  auto* Vert = Add<TbsSkinScrollBar>(Form, "VBar", 600, 10);
  Vert->SetKind(sbVertical);
  Vert->SetSkinDataName("vscrollbar");
  Vert->SetBounds(600, 10, 19, 250);
  for (const TbsProgramSkin& S : ProgramSkins()) {
    Load(S);
    for (TbsSkinScrollBar* Bar : {Horz, Vert}) {
      ASSERT_NE(Bar->PartIndex, -1) << S.Name;
      Bar->SetRange(0, 100, 50, 0);
      const bool Along = Bar == Horz;
      const Integer Length = Along ? Bar->GetWidth() : Bar->GetHeight();
      const Integer Middle = (Along ? Bar->GetHeight() : Bar->GetWidth()) / 2;
      auto Press = [&](Integer At) {
        Along ? ClickAt(Bar, At, Middle) : ClickAt(Bar, Middle, At);
        Clock.Advance(1000);  // no double-click
      };
      Press(4);
      EXPECT_EQ(Bar->GetPosition(), 49) << S.Name << " " << Bar->GetName();
      Press(Length - 5);
      Press(Length - 5);
      EXPECT_EQ(Bar->GetPosition(), 51) << S.Name << " " << Bar->GetName();
    }
  }
}

// A hovered push button glows around its edge in the skins that have glows: its face and
// caption show as they do with glows off, and the glow shows beside it.
TEST_F(TProgramSkinsTest, AButtonsGlowSurroundsItAndCoversNothingOfIt) {
  auto* Button = static_cast<TbsSkinButton*>(Form->FindComponent("Button"));
  Button->SetCaption("Load");
  const TPoint Origin = Button->ClientToScreen({0, 0});
  const TRect Face = Rect(Origin.X, Origin.Y, Origin.X + Button->GetWidth(), Origin.Y + Button->GetHeight());
  const TRect Around = Rect(Face.Left - 8, Face.Top - 8, Face.Right + 8, Face.Bottom + 8);
  auto Hovered = [&](bool Glow, const TRect& Area) {
    // The glow goes with the mouse while glows are available.
    MoveAt(Form, 600, 300);
    SetGlowFramesAvailable(Glow);
    MoveAt(Button, Button->GetWidth() / 2, Button->GetHeight() / 2);
    Wait(500, 25);
    return ScreenPixels(Area);
  };
  Integer Glowing = 0;
  for (const TbsProgramSkin& S : ProgramSkins()) {
    Load(S);
    const bool Glows = Button->GlowLayerPictureIndex != -1;
    Glowing += Glows;
    EXPECT_EQ(Hovered(true, Face), Hovered(false, Face)) << S.Name;
    EXPECT_EQ(Hovered(true, Around) != Hovered(false, Around), Glows) << S.Name;
  }
  SetGlowFramesAvailable(true);
  MoveAt(Form, 600, 300);
  EXPECT_EQ(Glowing, 1);
}

}  // namespace
