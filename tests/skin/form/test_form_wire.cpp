// The skinned form with the pieces it drives: the layered border around it, animated frame
// objects on the animation timer, the client-inactive panel, frame-object hints and the tray.
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Application.h"
#include "platform/user/WindowInternals.h"
#include "platform/user/Windows.h"
#include "skin/form/SkinForm.h"
#include "skin/form/bsSkinAnimateObjects.h"
#include "skin/form/bsSkinHint.h"
#include "skin/form/bsSkinInactivePanel.h"
#include "skin/form/bsSkinLayerFrame.h"
#include "skin/form/bsSkinPopupMenus.h"
#include "skin/form/bsTrayIcon.h"
#include "tests/platform/user/PerWindowBackend.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/skin/form/FormSkins.h"

namespace {

using namespace SkinTesting;
using namespace FormSkins;

// A 100 x 80 layer picture whose form area is (20, 30, 80, 60), with 10 pixels of border
// around it: the outer rectangle of a form at (L, T, W, H) is (L - 20, T - 30, W + 40, H + 50).
const std::string LayerFrame =
    "[LAYERFRAME]\r\npictureindex=0\r\nmaskpictureindex=1\r\nlefttoppoint=25,30\r\nrighttoppoint=75,30\r\n"
    "leftbottompoint=25,60\r\nrightbottompoint=75,60\r\nclientrect=20,30,80,60\r\n"
    "hittestlefttoppoint=20,30\r\nhittestrighttoppoint=80,30\r\nhittestleftbottompoint=20,60\r\n"
    "hittestrightbottompoint=80,60\r\nhittestsize=5\r\ncaptionrect=20,20,80,30\r\n"
    "borderrect=10,20,90,70\r\nhittestenable=1\r\n";

const std::string NoObjects = "[SKINOBJECTS]\r\ncount=0\r\n";

class TFormWireTest : public TSkinTest {
 protected:
  void SetUp() override {
    TSkinTest::SetUp();
    Application->CreateForm(Form);
    Forms.emplace_back(Form);
    Form->SetName("Main");
  }
  // Picture 0 the layer picture, 1 its mask, 2 a strip of four 20 x 20 frames.
  void LoadSkin(const std::string& Layer, const std::string& Objects = NoObjects, bool WithMask = true) {
    const TRect Client = Rect(10, 30, 290, 190);
    std::vector<std::string> Pictures{FramePicture(100, 80, Rect(20, 30, 80, 60), clGreen, clYellow)};
    Pictures.push_back(WithMask ? FramePicture(100, 80, Rect(0, 0, 1, 1), clWhite, clWhite)
                                : FramePicture(80, 20, Rect(0, 0, 1, 1), clWhite, clWhite));
    Pictures.push_back(FramePicture(80, 20, Rect(0, 0, 1, 1), clWhite, clWhite));
    const std::string Text = FrameText(300, 200, Client, Layer, Objects);
    std::string Payload = FramePayload(FramePicture(300, 200, Client, clRed, clBlue), Pictures, Text);
    if (!WithMask) {
      // The mask index points past the pictures.
      const std::string From = "maskpictureindex=1", To = "maskpictureindex=9";
      Payload.replace(Payload.find(From), From.size(), To);
    }
    Load(Data, Stored, Payload);
  }
  // The form at (50, 40), 500 x 400, skinned and shown; the layered show ends on its timer.
  void ShowSkinned() {
    SF = new TbsSkinForm(Form);
    Form->SetBounds(50, 40, 500, 400);
    SF->SetSkinData(&Data);
    Form->Show();
    Wait(20);
  }
  TbsFormLayerBorder* Border() const { return SF->GetLayerBorder(); }

  TbsSkinData Data{nullptr};
  TbsCompressedStoredSkin Stored{nullptr};
  TForm* Form = nullptr;
  TbsSkinForm* SF = nullptr;
};

TEST_F(TFormWireTest, TheLayeredBorderFollowsTheFormAndHidesWithIt) {
  LoadSkin(LayerFrame);
  ShowSkinned();
  ASSERT_TRUE(SF->UseLayeredBorder());
  ASSERT_TRUE(Border()->Shown);
  // The compositor's own show transition stays off for a form with a layered border.
  EXPECT_TRUE(PeekWindow(Form->GetHandle())->TransitionsForceDisabled);
  for (TbsFormLayerWindow* W :
       {Border()->LeftWindow, Border()->TopWindow, Border()->RightWindow, Border()->BottomWindow})
    EXPECT_TRUE(IsWindowVisible(W->GetHandle()));
  EXPECT_EQ(Border()->Alpha, 255);
  EXPECT_EQ(Border()->TopWindow->GetBoundsRect(), Rect(30, 10, 570, 40));
  EXPECT_EQ(Border()->RightWindow->GetBoundsRect(), Rect(550, 40, 570, 440));
  // A move takes the windows along.
  Form->SetBounds(80, 60, 500, 400);
  Pump();
  EXPECT_EQ(Border()->TopWindow->GetBoundsRect(), Rect(60, 30, 600, 60));
  EXPECT_EQ(Border()->BottomWindow->GetBoundsRect(), Rect(60, 460, 600, 480));
  // A resize rebuilds them for the new size.
  Form->SetBounds(80, 60, 600, 300);
  Pump();
  EXPECT_EQ(Border()->TopWindow->GetBoundsRect(), Rect(60, 30, 700, 60));
  EXPECT_EQ(Border()->RightWindow->GetBoundsRect(), Rect(680, 60, 700, 360));
  // Maximized the decoration goes; restored it comes back where the form is.
  SF->SetWindowState(wsMaximized);
  EXPECT_FALSE(Border()->Shown);
  SF->SetWindowState(wsNormal);
  ASSERT_TRUE(Border()->Shown);
  EXPECT_EQ(Border()->TopWindow->GetBoundsRect(), Rect(60, 30, 700, 60));
  Form->Hide();
  Pump();
  EXPECT_FALSE(Border()->Shown);
  EXPECT_EQ(Border()->TopWindow, nullptr);
  // Shown again under the compositor, the form comes back through the layered show: clear,
  // with its border, until the show timer makes both opaque.
  Form->Show();
  Pump();
  EXPECT_TRUE(Border()->Shown);
  EXPECT_NE(GetWindowLong(Form->GetHandle(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  EXPECT_EQ(Border()->Alpha, 0);
  Wait(20);
  EXPECT_EQ(GetWindowLong(Form->GetHandle(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  EXPECT_EQ(Border()->Alpha, 255);
}

TEST_F(TFormWireTest, AFormHiddenUnderItsBorderComesBackOpaqueWhenTheBorderWentMeanwhile) {
  LoadSkin(LayerFrame);
  ShowSkinned();
  Form->Hide();
  Pump();
  ASSERT_NE(GetWindowLong(Form->GetHandle(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  Data.SetShowLayeredBorders(false);
  Form->Show();
  Wait(20);
  EXPECT_FALSE(Border()->Shown);
  EXPECT_EQ(GetWindowLong(Form->GetHandle(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  // It is seen: the skin's frame colour (red) at its top-left corner.
  EXPECT_EQ(ScreenPixel(Form->GetLeft() + 1, Form->GetTop() + 1), 0xFF0000u);
}

TEST_F(TFormWireTest, WithoutCompositionTheFormAndItsBorderShowOpaqueAtOnce) {
  TPerWindowBackend PerWindow;
  LoadSkin(LayerFrame);
  SF = new TbsSkinForm(Form);
  Form->SetBounds(50, 40, 500, 400);
  SF->SetSkinData(&Data);
  Form->Show();
  Pump();
  ASSERT_TRUE(Border()->Shown);
  EXPECT_EQ(GetWindowLong(Form->GetHandle(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  EXPECT_EQ(Border()->Alpha, 255);
  EXPECT_FALSE(Border()->UseBlur);
  Form->Hide();
  Pump();
  Form->Show();
  Pump();
  EXPECT_TRUE(Border()->Shown);
  EXPECT_EQ(GetWindowLong(Form->GetHandle(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
}

TEST_F(TFormWireTest, AFullLayeredBorderIsTheWholeFrame) {
  LoadSkin(LayerFrame + "fullborder=1\r\n",
           "[SKINOBJECTS]\r\ncount=1\r\n0=caption:caption\r\n[caption]\r\nskinrect=10,0,270,30\r\n");
  ShowSkinned();
  ASSERT_TRUE(SF->FullLayeredBorderShown());
  // The window keeps no frame of its own: all of it is client, and the border takes the mouse.
  EXPECT_EQ(Form->GetClientWidth(), 500);
  EXPECT_EQ(Form->GetClientHeight(), 400);
  EXPECT_EQ(SendMessage(Form->GetHandle(), WM_NCHITTEST, 0, MAKELPARAM(60, 45)), HTCLIENT);
  EXPECT_EQ(SF->GetMinHeight(), 10);
  // The caption lies on the border's top image, and the form's own tracking stays out.
  TbsActiveSkinObject* Caption = SF->FindObject("caption");
  ASSERT_NE(Caption, nullptr);
  EXPECT_EQ(Caption->ObjectRect, Rect(20, 20, 520, 30));
  SF->TestActive(100, 10, true);
  EXPECT_EQ(SF->GetHoverIndex(), -1);
  // Redrawing an object rebuilds the border's images.
  const TbsBitmap* Before = Border()->TopImage.get();
  SF->DrawSkinObject(Caption);
  EXPECT_NE(Border()->TopImage.get(), Before);
}

TEST_F(TFormWireTest, NoLayeredBorderWithoutAUsableLayerFrame) {
  const struct {
    const char* Name;
    std::string Layer;
    bool WithMask, ShowLayered;
  } Cases[] = {
      {"no LAYERFRAME", "", true, true},
      {"no mask", LayerFrame, false, true},
      {"switched off", LayerFrame, true, false},
  };
  for (const auto& C : Cases) {
    LoadSkin(C.Layer, NoObjects, C.WithMask);
    Data.SetShowLayeredBorders(C.ShowLayered);
    ShowSkinned();
    EXPECT_FALSE(SF->UseLayeredBorder()) << C.Name;
    EXPECT_FALSE(Border()->Shown) << C.Name;
    // The plain skinned frame stays: the client lies inside the picture's frame.
    EXPECT_EQ(Form->GetClientWidth(), 500 - 20) << C.Name;
    Form->Hide();
    delete SF;
    Data.SetShowLayeredBorders(true);
  }
}

TEST_F(TFormWireTest, SwitchingLayeredBordersOffAndOnInTheSkinData) {
  LoadSkin(LayerFrame);
  ShowSkinned();
  ASSERT_TRUE(Border()->Shown);
  Data.SetShowLayeredBorders(false);
  Pump();
  EXPECT_FALSE(Border()->Shown);
  Data.SetShowLayeredBorders(true);
  Pump();
  EXPECT_TRUE(Border()->Shown);
  // A skin change keeps the border of the same skin.
  LoadSkin(LayerFrame);
  Wait(20);
  EXPECT_TRUE(Border()->Shown);
  EXPECT_EQ(Border()->TopWindow->GetBoundsRect(), Rect(30, 10, 570, 40));
}

// An animate maximize button of four frames, 50 ms a frame, in picture 2.
const std::string AnimateObjects =
    "[SKINOBJECTS]\r\ncount=1\r\n0=maxanim:animate\r\n[maxanim]\r\nskinrect=0,0,20,20\r\n"
    "activeskinrect=0,0,20,20\r\nactivepictureindex=2\r\nskinrectinapicture=1\r\ncountframes=4\r\n"
    "timerinterval=50\r\nbuttonstyle=1\r\ncommand=cmmaximize\r\n";

TEST_F(TFormWireTest, AnimateObjectsStepOnTheAnimationTimerAndWindBackAfterTheirMenu) {
  LoadSkin("", AnimateObjects);
  ShowSkinned();
  ASSERT_EQ(SF->GetObjects().size(), 1u);
  auto* A = dynamic_cast<TbsSkinAnimateObject*>(SF->GetObjects()[0].get());
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(A->Hint, "Maximize");
  A->ObjectRect = Rect(200, 5, 220, 25);
  // The mouse stays over it: the hover timer keeps it tracked.
  ScriptMoveTo(50 + 205, 40 + 10);
  SF->TestActive(205, 10, true);
  ASSERT_TRUE(A->MouseOver);
  // One frame every second 25 ms tick, stopping at the last.
  std::string Frames;
  for (Integer I = 0; I < 8; ++I) {
    Wait(25, 25);
    Frames += std::to_string(A->CurrentFrame);
  }
  EXPECT_EQ(Frames, "12233444");
  // Its menu closing winds it back from the last frame to the first.
  TMenuItem Item(nullptr);
  A->DropMenuItem = &Item;
  A->MenuShown = true;
  SF->CloseSkinMenus();
  EXPECT_FALSE(A->MenuShown);
  EXPECT_FALSE(A->Forward);
  Wait(200, 25);
  EXPECT_EQ(A->CurrentFrame, 1);
  EXPECT_FALSE(A->Active);
  A->DropMenuItem = nullptr;
}

TEST_F(TFormWireTest, TheInactivePanelComesWithDeactivationAndGoesWithActivation) {
  LoadSkin("");
  SF = new TbsSkinForm(Form);
  SF->ClientInActiveEffect = true;
  SF->ClientInActiveEffectType = bsieBlur;
  Form->SetBounds(50, 40, 500, 400);
  SF->SetSkinData(&Data);
  Form->Show();
  Pump();
  ASSERT_TRUE(Form->GetActive());
  EXPECT_EQ(SF->GetClientInActivePanel(), nullptr);
  TForm* Other = NewForm("Other", 700, 100, 100, 100);
  Other->Show();
  Pump();
  ASSERT_NE(SF->GetClientInActivePanel(), nullptr);
  EXPECT_TRUE(SF->GetClientInActivePanel()->GetVisible());
  EXPECT_EQ(SF->GetClientInActivePanel()->GetBoundsRect(), Rect(0, 0, 480, 360));
  Form->Show();
  Pump();
  ASSERT_TRUE(Form->GetActive());
  EXPECT_EQ(SF->GetClientInActivePanel(), nullptr);
  // Without the property nothing covers the client area.
  SF->ClientInActiveEffect = false;
  Other->Show();
  Pump();
  EXPECT_EQ(SF->GetClientInActivePanel(), nullptr);
}

TEST_F(TFormWireTest, AFrameObjectShowsItsHintThroughTheSkinHint) {
  const std::string Objects =
      "[SKINOBJECTS]\r\ncount=1\r\n0=closebutton:stdbutton\r\n[closebutton]\r\ncommand=cmclose\r\n"
      "skinrect=260,5,280,25\r\n";
  LoadSkin("", Objects);
  auto* Hint = new TbsSkinHint(Form);
  ShowSkinned();
  SF->SetSkinHint(Hint);
  SF->ShowObjectHint = true;
  Application->SetHintPause(500);
  TbsActiveSkinObject* Close = SF->FindObject("closebutton");
  ASSERT_NE(Close, nullptr);
  ASSERT_EQ(Close->Hint, "Close");
  ScriptMoveTo(50 + Close->ObjectRect.Left + 2, 40 + Close->ObjectRect.Top + 2);
  SF->TestActive(Close->ObjectRect.Left + 2, Close->ObjectRect.Top + 2, true);
  Wait(500);
  ASSERT_TRUE(Hint->GetHintWindow()->GetVisible());
  EXPECT_EQ(Hint->GetHintWindow()->GetText(), "Close");
  // Leaving the object takes the hint away.
  SF->TestActive(-1, -1, false);
  EXPECT_FALSE(Hint->GetHintWindow()->GetVisible());
  // Without ShowObjectHint no hint comes.
  SF->ShowObjectHint = false;
  SF->TestActive(Close->ObjectRect.Left + 2, Close->ObjectRect.Top + 2, true);
  Wait(600);
  EXPECT_FALSE(Hint->GetHintWindow()->GetVisible());
}

TEST_F(TFormWireTest, MinimizeToTrayHidesTheFormAndRestoreBringsItBack) {
  LoadSkin("");
  ShowSkinned();
  auto* Tray = new TbsTrayIcon(Form);
  Tray->Loaded();
  SF->SetTrayIcon(Tray);
  EXPECT_FALSE(Tray->GetIconVisible());
  EXPECT_EQ(Tray->GetPopupMenu(), SF->GetTrayMenu());
  ASSERT_EQ(SF->GetTrayMenu()->GetItems()->GetCount(), 3);
  EXPECT_EQ(SF->GetTrayMenu()->GetItems()->GetItem(0)->GetName(), "TRAY_BSF_RESTORE");
  SF->MinimizeToTray();
  Pump();
  EXPECT_FALSE(IsWindowVisible(Form->GetHandle()));
  EXPECT_TRUE(Tray->GetIconVisible());
  // A double click on the icon restores.
  Tray->OnDblClick(Tray);
  Pump();
  EXPECT_TRUE(IsWindowVisible(Form->GetHandle()));
  EXPECT_FALSE(IsIconic(Form->GetHandle()));
  EXPECT_FALSE(Tray->GetIconVisible());
  EXPECT_EQ(Form->GetTag(), 0);
  // The component going leaves the icon and the application without its menu and handlers.
  EXPECT_TRUE(Application->OnRestore);
  delete SF;
  EXPECT_EQ(Tray->GetPopupMenu(), nullptr);
  EXPECT_FALSE(Tray->OnDblClick);
  EXPECT_FALSE(Application->OnRestore);
}

}  // namespace
