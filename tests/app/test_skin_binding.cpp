// The main window's controls draw from the window's skin data, and from the new skin once
// another one is chosen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "SettingsTestSupport.h"
#include "platform/classes/Canvas.h"
#include "platform/classes/Timer.h"
#include "platform/system/Clock.h"
#include "platform/system/DateTime.h"
#include "platform/user/WindowMessages.h"
#include "skin/boxctrls/bsSkinTabs.h"
#include "skin/data/bsSkinData.h"
#include "skin/data/bszlibcompress.h"

namespace {
// What binding tells of one control: its skin data and whether a part of the skin is bound.
struct TBinding {
  std::string Name;
  TbsSkinData* SkinData;
  bool HasPart;
};

bool Bound(TControl* C, TBinding& B) {
  B.Name = C->GetName();
  if (auto* W = dynamic_cast<TbsSkinPartMixin<TCustomControl>*>(C)) {
    B.SkinData = W->GetSkinData();
    B.HasPart = W->PartIndex != -1;
    return true;
  }
  if (auto* G = dynamic_cast<TbsSkinPartMixin<TGraphicControl>*>(C)) {
    B.SkinData = G->GetSkinData();
    B.HasPart = G->PartIndex != -1;
    return true;
  }
  if (auto* L = dynamic_cast<TbsSkinStdLabel*>(C)) {
    B.SkinData = L->GetSkinData();
    B.HasPart = true;
    return true;
  }
  return false;
}

void CollectBindings(TWinControl* Parent, std::vector<TBinding>& Bindings) {
  for (Integer I = 0; I < Parent->GetControlCount(); ++I) {
    TControl* C = Parent->GetControl(I);
    TBinding B{};
    if (Bound(C, B)) Bindings.push_back(B);
    if (auto* W = dynamic_cast<TWinControl*>(C)) CollectBindings(W, Bindings);
  }
}

// The controls' names that are not drawn from the window's skin data.
std::vector<std::string> Unbound(TForm1* Form) {
  std::vector<TBinding> Bindings;
  CollectBindings(Form->ControlPanel, Bindings);
  CollectBindings(Form->StatusBar1, Bindings);
  EXPECT_GT(Bindings.size(), 100u);
  std::vector<std::string> Names;
  for (const TBinding& B : Bindings)
    if (B.SkinData != Form->bsSkinData || !B.HasPart) Names.push_back(B.Name);
  return Names;
}

std::vector<Byte> Pixels(TBitmap& B) {
  std::vector<Byte> P;
  B.SetPixelFormat(pf24bit);
  for (Integer Y = 0; Y < B.GetHeight(); ++Y) {
    const Byte* Row = static_cast<const Byte*>(B.GetScanLine(Y));
    P.insert(P.end(), Row, Row + B.GetWidth() * 3);
  }
  return P;
}

template <class T>
std::vector<Byte> SkinImage(T* Control) {
  TBitmap B;
  B.SetSize(Control->GetWidth(), Control->GetHeight());
  Control->DrawSkinImage(&B);
  return Pixels(B);
}
}  // namespace

TEST_F(TMosaicTest, TheWindowsControlsDrawFromTheSkinAndFollowAChangeOfSkin) {
  ASSERT_FALSE(Form->bsSkinData->Empty);
  EXPECT_EQ(Unbound(Form.get()), std::vector<std::string>{});
  // The column is laid out for the controls' own font, whatever a skin's parts carry.
  EXPECT_FALSE(Form->LoadPicBtn->GetUseSkinFont());
  const std::vector<Byte> Before = SkinImage(Form->LoadPicBtn);

  Form->SkinItems[6]->Click();
  RunUntilIdle();
  ASSERT_EQ(Form->bsSkinData->SkinName, "VisionEx");
  EXPECT_EQ(Unbound(Form.get()), std::vector<std::string>{});
  EXPECT_NE(SkinImage(Form->LoadPicBtn), Before);
}

// A form that writes down the skin each completed skin change brought.
class TSkinChangeProbe : public TForm {
 public:
  TSkinChangeProbe() : TForm(nullptr) {}
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_CHANGESKINDATA)
      Loaded.push_back(reinterpret_cast<TbsSkinData*>(Message.WParam)->SkinName);
    TForm::Dispatch(Message);
  }
  std::vector<std::string> Loaded;
};

// The main window is made as its form is read: the skin list, named, is attached to the skin
// data while the index is still 0, so its first skin loads; the settings' skin follows.
TEST(MainWindowSkinStartTest, TheListIsAttachedBeforeTheSettingsChooseTheSkin) {
  TSkinChangeProbe Probe;
  Probe.HandleNeeded();
  auto Form = std::make_unique<TForm1>(nullptr);
  RunUntilIdle();
  TbsSkinData* Data = Form->bsSkinData;
  EXPECT_EQ(Form->FindComponent("bsCompressedSkinList"), Data->GetSkinList());
  // The input box's settings go with the window's skin.
  auto* Input = dynamic_cast<TbsSkinInputDialog*>(Form->FindComponent("bsSkinInputDialog1"));
  ASSERT_NE(Input, nullptr);
  EXPECT_EQ(Input->GetSkinData(), Data);
  EXPECT_EQ(Input->GetCtrlSkinData(), Data);
  ASSERT_FALSE(Probe.Loaded.empty());
  EXPECT_EQ(Probe.Loaded.front(), "Bionix");
  EXPECT_EQ(Probe.Loaded.back(), Data->SkinName);
  EXPECT_EQ(Probe.Loaded.size(), Data->GetSkinIndex() == 0 ? 1u : 2u);
  Form.reset();
  RunUntilIdle();
}

// A damaged stored skin chosen from the skin menu: the window keeps its look, the checked item
// and the setting, and the user is told which skin could not be loaded.
TEST_F(TMosaicTest, ADamagedSkinFromTheMenuKeepsTheLookAndSaysSo) {
  TbsSkinData* Data = Form->bsSkinData;
  const Integer Current = Data->GetSkinIndex();
  const std::string Name = Data->SkinName;
  const std::string Setting = SettingsFile->ReadString("Settings", "Skin", "");
  const std::vector<Byte> Before = SkinImage(Form->LoadPicBtn);
  const Integer Target = (Current + 1) % 8;
  TMemoryStream* Stored = Data->GetSkinList()->GetSkins()->GetItem(Target)->GetSkin()->CompressedStream.get();

  TStringStream Version4(std::string("\x04\x00\x00\x00\x01\x01\x01\x00\x00\x00\x00", 11) + "[VERSION]\r\n");
  TStringStream Compressed;
  CompressStream(&Version4, &Compressed);
  struct TCase {
    const char* Name;
    std::string Bytes;
    const char* Reason;
  };
  const std::vector<TCase> Cases{
      {"cut short", std::string(static_cast<const char*>(Stored->GetMemory()), 200), "compression error"},
      {"version 4", Compressed.GetDataString(), "Unsupported skin version 4"},
  };
  for (const TCase& C : Cases) {
    Stored->Clear();
    Stored->WriteBuffer(C.Bytes.data(), static_cast<Integer>(C.Bytes.size()));
    TDialogAnswers Answers;
    Form->SkinItems[Target]->Click();
    RunUntilIdle();
    EXPECT_EQ(Answers.Messages,
              std::vector<std::string>{"The skin \"" + StripHotkey(Form->SkinItems[Target]->GetCaption()) +
                                       "\" could not be loaded: " + C.Reason + "."})
        << C.Name;
    EXPECT_EQ(Data->GetSkinIndex(), Current) << C.Name;
    EXPECT_EQ(Data->SkinName, Name) << C.Name;
    EXPECT_FALSE(Data->Empty) << C.Name;
    EXPECT_TRUE(Form->SkinItems[Current]->GetChecked()) << C.Name;
    EXPECT_FALSE(Form->SkinItems[Target]->GetChecked()) << C.Name;
    EXPECT_EQ(SettingsFile->ReadString("Settings", "Skin", ""), Setting) << C.Name;
    EXPECT_EQ(SkinImage(Form->LoadPicBtn), Before) << C.Name;
  }
}

TEST_F(TMosaicTest, TheSkinnedStatusFieldsShowTheirText) {
  ASSERT_FALSE(Form->bsSkinData->Empty);
  for (TbsSkinStatusPanel* Field : {Form->StatusPanel, Form->RAMPanel, Form->DatePanel}) {
    SCOPED_TRACE(Field->GetName());
    ASSERT_NE(Field->PartIndex, -1);
    Field->SetCaption(" Ready");
    const std::vector<Byte> WithText = SkinImage(Field);
    Field->SetCaption("");
    EXPECT_NE(SkinImage(Field), WithText);
  }
}

TEST_F(TMosaicTest, TheClocksLastDigitKeepsClearOfThePanelsEdgeInEverySkin) {
  // The clock's panel is as wide as its text needs; the text is what the caption adds to the
  // face, and between its last column and the sunken edge lie columns of plain face.
  TFakeClock Clock(0, EncodeDate(2026, 12, 12) + EncodeTime(23, 17, 0, 0));
  SetClockSource(&Clock);
  for (Integer K = 0; K < 8; ++K) {
    SCOPED_TRACE(Form->SkinItems[K]->GetName());
    Form->SkinItems[K]->Click();
    RunUntilIdle();
    Form->Timer1Timer(Form->Timer1);
    TbsSkinStatusPanel* Panel = Form->DatePanel;
    ASSERT_NE(Panel->PartIndex, -1);
    const Integer W = Panel->GetWidth(), H = Panel->GetHeight();
    const std::vector<Byte> WithText = SkinImage(Panel);
    const std::string Caption = Panel->GetCaption();
    Panel->SetCaption("");
    const std::vector<Byte> Face = SkinImage(Panel);
    Panel->SetCaption(Caption);
    auto At = [&](const std::vector<Byte>& P, Integer X, Integer Y) {
      return &P[3 * static_cast<std::size_t>(Y * W + X)];
    };
    Integer Last = -1;
    for (Integer Y = 0; Y < H; ++Y)
      for (Integer X = 0; X < W; ++X)
        if (std::memcmp(At(WithText, X, Y), At(Face, X, Y), 3) != 0) Last = std::max(Last, X);
    ASSERT_GT(Last, W / 2);
    // A brushed face varies a little from column to column; the edge stands out from it.
    auto IsFace = [&](Integer X) {
      const Byte *P = At(Face, X, H / 2), *Middle = At(Face, W / 2, H / 2);
      for (Integer C = 0; C < 3; ++C)
        if (std::abs(P[C] - Middle[C]) > 16) return false;
      return true;
    };
    Integer Edge = Last + 1;
    while (Edge < W && IsFace(Edge)) ++Edge;
    EXPECT_GE(Edge - Last - 1, 2) << "text ends at " << Last << ", the edge starts at " << Edge << " of "
                                  << W;
  }
  SetClockSource(nullptr);
}
