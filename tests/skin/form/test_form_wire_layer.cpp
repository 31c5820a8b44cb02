// Frame objects on layered windows: the caption and its buttons drawn onto a full layered
// border keeping its alpha, the objects' glows on hover, and whether the form's icon has alpha.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/classes/Icon.h"
#include "platform/classes/ImgList.h"
#include "platform/classes/Menus.h"
#include "platform/gdi/objects/Dib.h"
#include "platform/user/Windows.h"
#include "skin/data/bsLayered.h"
#include "skin/form/SkinForm.h"
#include "skin/form/bsSkinFormObjects.h"
#include "skin/form/bsSkinLayerFrame.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/skin/form/FormSkins.h"

namespace {

using namespace SkinTesting;
using namespace FormSkins;

// A 100 x 80 layer picture (green band, form area 20, 30, 80, 60) whose grey mask gives the
// whole border alpha 128. The caption spans the top band; buttons sit 12 pixels down.
const std::string FullBorder =
    "[LAYERFRAME]\r\npictureindex=0\r\nmaskpictureindex=1\r\nlefttoppoint=25,30\r\nrighttoppoint=75,30\r\n"
    "leftbottompoint=25,60\r\nrightbottompoint=75,60\r\nclientrect=20,30,80,60\r\n"
    "borderrect=10,20,90,70\r\nhittestenable=1\r\nhittestsize=5\r\ncaptionrect=20,2,80,30\r\n"
    "buttonstopoffset=12\r\nfullborder=1\r\n";

// Picture 2 holds a button's looks side by side: normal lime, active aqua, 20 x 10 each.
// Picture 3 is its alpha mask: the left half clear, the right half opaque.
const std::string CloseButton =
    "[closebutton]\r\ncommand=cmclose\r\nskinrectinapicture=1\r\nactivepictureindex=2\r\n"
    "skinrect=0,0,20,10\r\nactiveskinrect=20,0,40,10\r\nalphamaskpictureindex=3\r\n";

const std::string CaptionAndClose =
    "[SKINOBJECTS]\r\ncount=2\r\n0=caption:caption\r\n1=closebutton:stdbutton\r\n"
    "[caption]\r\nskinrect=10,0,270,30\r\nactivefontcolor=16777215\r\n" +
    CloseButton;

constexpr TbsPixel Lime = 0xFF00FF00, Aqua = 0xFF00FFFF;

Byte AlphaOf(TbsPixel P) {
  return static_cast<Byte>(P >> 24);
}

// A 16 x 16 icon of one colour whose pixels carry Alpha (0: an icon without alpha channel).
HICON SolidIcon(Byte Alpha) {
  std::vector<DWORD> Colour(16 * 16, (static_cast<DWORD>(Alpha) << 24) | 0x3366CC);
  std::vector<Byte> Mask(2 * 16, 0);
  ICONINFO Info;
  Info.hbmColor = CreateBitmap(16, 16, 1, 32, Colour.data());
  Info.hbmMask = CreateBitmap(16, 16, 1, 1, Mask.data());
  HICON Icon = CreateIconIndirect(&Info);
  DeleteObject(Info.hbmColor);
  DeleteObject(Info.hbmMask);
  return Icon;
}

class TFormLayerObjectsTest : public TSkinTest {
 protected:
  void SetUp() override {
    TSkinTest::SetUp();
    Application->CreateForm(Form);
    Forms.emplace_back(Form);
    Form->SetName("Main");
    Form->SetCaption("WWWWWW");
  }
  void LoadSkin(const std::string& Layer, const std::string& Objects,
                const std::string& Controls = "[SKINCONTROLS]\r\ncount=0\r\n") {
    const TRect Client = Rect(10, 30, 290, 190);
    const std::vector<std::string> Pictures{
        FramePicture(100, 80, Rect(20, 30, 80, 60), clGreen, clYellow),
        FramePicture(100, 80, Rect(0, 0, 1, 1), clGray, clGray),
        FramePicture(40, 10, Rect(20, 0, 40, 10), clLime, clAqua),
        FramePicture(20, 10, Rect(10, 0, 20, 10), clBlack, clWhite),
    };
    Load(Data, Stored,
         FramePayload(FramePicture(300, 200, Client, clRed, clBlue), Pictures,
                      FrameText(300, 200, Client, Layer, Objects, Controls)));
  }
  void ShowSkinned() {
    SF = new TbsSkinForm(Form);
    Form->SetBounds(50, 40, 500, 400);
    SF->SetSkinData(&Data);
    Form->Show();
    Wait(20);
  }
  TbsFormLayerBorder* Border() const { return SF->GetLayerBorder(); }
  TbsBitmap* Top() const { return Border()->TopImage.get(); }

  TbsSkinData Data{nullptr};
  TbsCompressedStoredSkin Stored{nullptr};
  TForm* Form = nullptr;
  TbsSkinForm* SF = nullptr;
};

TEST_F(TFormLayerObjectsTest, AFullBorderDrawsTheCaptionAndItsButtonsOntoTheTopImage) {
  LoadSkin(FullBorder, CaptionAndClose);
  ShowSkinned();
  ASSERT_TRUE(SF->FullLayeredBorderShown());
  TbsActiveSkinObject* Close = SF->FindObject("closebutton");
  TbsActiveSkinObject* Caption = SF->FindObject("caption");
  ASSERT_NE(Close, nullptr);
  ASSERT_NE(Caption, nullptr);
  // The top image is 540 wide: the close button ends at the caption's right edge.
  ASSERT_EQ(Close->ObjectRect, Rect(500, 12, 520, 22));
  EXPECT_EQ(AlphaOf(Top()->GetPixel(5, 5)), 128);
  // The look's opaque half shows; where its mask is clear the border stays as it was.
  EXPECT_EQ(Top()->GetPixel(515, 17), Lime);
  EXPECT_EQ(Top()->GetPixel(505, 17), Top()->GetPixel(495, 17));
  EXPECT_EQ(AlphaOf(Top()->GetPixel(505, 17)), 128);
  // The caption's text turns the band opaque where it covers it; nowhere does the band lose
  // alpha.
  const TRect& C = Caption->ObjectRect;
  Integer TextPixels = 0, Thinner = 0;
  for (Integer Y = C.Top; Y < C.Bottom; ++Y)
    for (Integer X = C.Left; X < C.Right; ++X) {
      const Byte A = AlphaOf(Top()->GetPixel(X, Y));
      TextPixels += A > 200;
      Thinner += A < 128;
    }
  EXPECT_GT(TextPixels, 20);
  EXPECT_EQ(Thinner, 0);
  EXPECT_EQ(AlphaOf(Top()->GetPixel(C.Left + 1, C.Top + 1)), 128);
  // Hovered, the button shows its active look on the rebuilt image.
  Border()->TestActive(515, 17);
  EXPECT_TRUE(Close->MouseOver);
  EXPECT_EQ(Top()->GetPixel(515, 17), Aqua);
}

TEST_F(TFormLayerObjectsTest, TheBorderAsksAnObjectsMaskAboutPointsWithinTheObject) {
  // The mask's left half (black) is the button, its right half is not.
  LoadSkin(FullBorder, "[SKINOBJECTS]\r\ncount=1\r\n0=closebutton:stdbutton\r\n" + CloseButton +
                           "activemaskpictureindex=3\r\n");
  ShowSkinned();
  TbsActiveSkinObject* Close = SF->FindObject("closebutton");
  ASSERT_NE(Close, nullptr);
  Border()->TestActive(515, 17);
  EXPECT_FALSE(Close->MouseOver);
  Border()->TestActive(505, 17);
  EXPECT_TRUE(Close->MouseOver);
}

TEST_F(TFormLayerObjectsTest, AButtonsClearPixelsShowTheBorderItIsDrawnOnEachTime) {
  LoadSkin(FullBorder, CaptionAndClose);
  ShowSkinned();
  TbsActiveSkinObject* Close = SF->FindObject("closebutton");
  ASSERT_EQ(Close->ObjectRect, Rect(500, 12, 520, 22));
  // The same look drawn on two borders of different colours, as after an activation change.
  for (const TbsPixel Band : {0x80102030u, 0x80302010u}) {
    TbsBitmap Layer;
    Layer.SetSize(540, 30);
    Layer.FillRect(Rect(0, 0, 540, 30), Band);
    Close->DrawOnLayer(Layer.GetCanvas(), &Layer);
    EXPECT_EQ(Layer.GetPixel(505, 17), Band);
    EXPECT_EQ(Layer.GetPixel(515, 17), Lime);
  }
}

TEST_F(TFormLayerObjectsTest, ACaptionGlowOnTheLayerReachesBeyondTheText) {
  // The leftmost column of the caption that the text made more opaque than the band.
  auto LeftmostRaised = [this](const std::string& Effect) {
    LoadSkin(FullBorder,
             "[SKINOBJECTS]\r\ncount=1\r\n0=caption:caption\r\n[caption]\r\nskinrect=10,0,270,30\r\n"
             "activefontcolor=16777215\r\n" +
                 Effect);
    ShowSkinned();
    const TRect C = SF->FindObject("caption")->ObjectRect;
    Integer Leftmost = C.Right;
    for (Integer Y = C.Top; Y < C.Bottom; ++Y)
      for (Integer X = C.Left; X < C.Right; ++X)
        if (AlphaOf(Top()->GetPixel(X, Y)) > 128) Leftmost = std::min(Leftmost, X);
    Form->Hide();
    delete SF;
    return Leftmost;
  };
  const Integer Plain = LeftmostRaised("");
  ASSERT_LT(Plain, 500);
  EXPECT_LT(LeftmostRaised("gloweffect=1\r\nglowsize=3\r\nglowactivecolor=255\r\n"), Plain - 1);
}

TEST_F(TFormLayerObjectsTest, TheQuickButtonsDividerTakesTheBordersAlpha) {
  // The divider is a 4 x 10 piece of the aqua look.
  LoadSkin(FullBorder,
           "[SKINOBJECTS]\r\ncount=1\r\n0=caption:caption\r\n[caption]\r\nskinrect=10,0,270,30\r\n"
           "activepictureindex=2\r\ndividerrect=20,0,24,10\r\n");
  TCustomImageList Images(nullptr);
  Images.SetWidth(16);
  SF = new TbsSkinForm(Form);
  SF->SetQuickImageList(&Images);
  SF->GetQuickButtons()->Add();
  Form->SetBounds(50, 40, 500, 400);
  SF->SetSkinData(&Data);
  Form->Show();
  Wait(20);
  ASSERT_EQ(SF->FindObject("caption")->ObjectRect, Rect(20, 2, 520, 30));
  // At (23, 11) .. (27, 21): aqua under the band's alpha of 128, colours clamped to it.
  EXPECT_EQ(Top()->GetPixel(24, 15), 0x80008080u);
  EXPECT_EQ(Top()->GetPixel(28, 15), 0x80008000u);
  SF->SetQuickImageList(nullptr);
}

TEST_F(TFormLayerObjectsTest, QuickButtonsOnTheBorderShowAnOpaqueFaceAndNoDividerWhenSwitchedOff) {
  // The tool-button part's hover look is the lime half of picture 2, its down look the aqua.
  LoadSkin(
      FullBorder,
      "[SKINOBJECTS]\r\ncount=1\r\n0=caption:caption\r\n[caption]\r\nskinrect=10,0,270,30\r\n"
      "activepictureindex=2\r\ndividerrect=20,0,24,10\r\n",
      "[SKINCONTROLS]\r\ncount=1\r\n0=resizetoolbutton:button\r\n[resizetoolbutton]\r\npictureindex=2\r\n"
      "skinrect=0,0,20,10\r\nactiveskinrect=0,0,20,10\r\ndownskinrect=20,0,40,10\r\nclientrect=2,2,18,8\r\n");
  TCustomImageList Images(nullptr);
  SF = new TbsSkinForm(Form);
  SF->SetQuickImageList(&Images);
  SF->GetQuickButtons()->Add();
  Form->SetBounds(50, 40, 500, 400);
  SF->SetSkinData(&Data);
  Form->Show();
  Wait(20);
  auto* Caption = dynamic_cast<TbsSkinCaptionObject*>(SF->FindObject("caption"));
  ASSERT_NE(Caption, nullptr);
  // After the divider (20 + 6 + 4), 2 above the centred 16-pixel image: 20 x 20 at (30, 6).
  TbsQuickButtonItem* Quick = SF->GetQuickButtons()->GetItem(0);
  ASSERT_EQ(Quick->ItemRect, Rect(30, 6, 50, 26));
  EXPECT_EQ(AlphaOf(Top()->GetPixel(30, 6)), 128);
  Caption->MouseMove(40, 16);
  ASSERT_TRUE(Quick->Hot);
  EXPECT_EQ(Top()->GetPixel(30, 6), Lime);
  EXPECT_EQ(Top()->GetPixel(49, 25), Lime);
  EXPECT_EQ(AlphaOf(Top()->GetPixel(50, 6)), 128);
  Caption->MouseDown(40, 16, mbLeft);
  EXPECT_EQ(Top()->GetPixel(30, 6), Aqua);
  Caption->MouseLeave();
  EXPECT_EQ(AlphaOf(Top()->GetPixel(30, 6)), 128);
  // A divider switched off shows on the border neither: the buttons start 5 in.
  EXPECT_EQ(Top()->GetPixel(24, 15), 0x80008080u);
  SF->QuickButtonsShowDivider = false;
  SF->RepaintFrame();
  EXPECT_EQ(Top()->GetPixel(24, 15), 0x80008000u);
  EXPECT_EQ(Quick->ItemRect, Rect(25, 6, 45, 26));
  SF->SetQuickImageList(nullptr);
}

TEST_F(TFormLayerObjectsTest, AGlowShowsWhileTheMouseIsOverItsObject) {
  const std::string Objects = "[SKINOBJECTS]\r\ncount=1\r\n0=closebutton:stdbutton\r\n" + CloseButton +
                              "glowlayerpictureindex=2\r\nglowlayermaskpictureindex=3\r\n"
                              "glowlayeroffsetx=3\r\nglowlayeroffsety=4\r\nglowlayeralphablendvalue=200\r\n";
  LoadSkin("", Objects);
  ShowSkinned();
  auto* Close = dynamic_cast<TbsSkinStdButtonObject*>(SF->FindObject("closebutton"));
  ASSERT_NE(Close, nullptr);
  TbsLayerManager* A = SF->GetLayerManager();
  TbsLayerManager* B = SF->GetLayerManager2();
  const TRect R = Close->ObjectRect;
  SF->TestActive(R.Left + 2, R.Top + 2, true);
  ASSERT_TRUE(A->GetIsVisible());
  EXPECT_FALSE(B->GetIsVisible());
  EXPECT_EQ(A->GetLayerWindow()->GetBoundsRect(), Bounds(50 + R.Left - 3, 40 + R.Top - 4, 40, 10));
  EXPECT_EQ(A->GetTargetAlpha(), 200);
  SF->TestActive(-1, -1, false);
  EXPECT_FALSE(A->GetIsVisible());
  // A button with a drop menu glows through the other manager.
  TMenuItem Menu(nullptr);
  Close->DropMenuItem = &Menu;
  SF->TestActive(R.Left + 2, R.Top + 2, true);
  EXPECT_TRUE(B->GetIsVisible());
  EXPECT_FALSE(A->GetIsVisible());
  SF->TestActive(-1, -1, false);
  EXPECT_FALSE(B->GetIsVisible());
  Close->DropMenuItem = nullptr;
  // Without glow frames in the skin data nothing shows.
  Data.SetShowCaptionButtonGlowFrames(false);
  SF->TestActive(R.Left + 2, R.Top + 2, true);
  EXPECT_FALSE(A->GetIsVisible());
  SF->TestActive(-1, -1, false);
  Data.SetShowCaptionButtonGlowFrames(true);
  // On a full layered border the glow lies by the button on the border's top window.
  Form->Hide();
  delete SF;
  LoadSkin(FullBorder, Objects);
  ShowSkinned();
  ASSERT_TRUE(SF->FullLayeredBorderShown());
  Border()->TestActive(515, 17);
  ASSERT_TRUE(SF->GetLayerManager()->GetIsVisible());
  const TPoint TopLeft = Border()->TopWindow->GetBoundsRect().TopLeft();
  EXPECT_EQ(SF->GetLayerManager()->GetLayerWindow()->GetBoundsRect().TopLeft(),
            Point(TopLeft.X + 500 - 3, TopLeft.Y + 12 - 4));
}

TEST_F(TFormLayerObjectsTest, IconHasAlphaWhenAnyIconPixelCarriesAlpha) {
  const struct {
    Byte Alpha;
    bool HasAlpha;
  } Cases[] = {{0, false}, {255, true}, {1, true}};
  LoadSkin(FullBorder, CaptionAndClose);
  for (const auto& C : Cases) {
    Form->GetIcon()->SetHandle(SolidIcon(C.Alpha));
    ShowSkinned();
    EXPECT_EQ(SF->IconHasAlpha(), C.HasAlpha) << int(C.Alpha);
    // Stored when the full border was set up.
    EXPECT_EQ(SF->GetLayerIconHasAlpha(), C.HasAlpha) << int(C.Alpha);
    Form->Hide();
    delete SF;
  }
}

TEST_F(TFormLayerObjectsTest, TheFormsIconShowsOpaqueOnTheLayerWithOrWithoutAlpha) {
  const std::string Objects =
      "[SKINOBJECTS]\r\ncount=1\r\n0=sysmenu:stdbutton\r\n[sysmenu]\r\ncommand=cmsysmenu\r\n"
      "skinrectinapicture=1\r\nactivepictureindex=2\r\nskinrect=0,0,20,10\r\n";
  LoadSkin(FullBorder + "sysbuttontopoffset=2\r\n", Objects);
  for (Byte Alpha : {Byte(0), Byte(255)}) {
    Form->GetIcon()->SetHandle(SolidIcon(Alpha));
    SF = new TbsSkinForm(Form);
    SF->SetShowIcon(true);
    Form->SetBounds(50, 40, 500, 400);
    SF->SetSkinData(&Data);
    Form->Show();
    Wait(20);
    ASSERT_EQ(SF->FindObject("sysmenu")->ObjectRect, Rect(20, 2, 36, 18));
    EXPECT_EQ(Top()->GetPixel(25, 8), 0xFF3366CCu) << int(Alpha);
    Form->Hide();
    delete SF;
  }
}

}  // namespace
