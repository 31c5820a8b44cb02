// The caption object on the ordinary skinned frame: the quick buttons with their divider and
// the skin's face of a hot or pressed button, and the frame behind the caption text.
#include <string>
#include <vector>

#include "platform/classes/ImgList.h"
#include "skin/data/bsUtils.h"
#include "skin/form/SkinForm.h"
#include "skin/form/bsSkinFormObjects.h"
#include "skin/form/bsSkinHint.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/skin/form/FormSkins.h"

namespace {

using namespace SkinTesting;
using namespace FormSkins;

// Picture 0: the caption's pieces. Dividers 4 x 10 (active lime, inactive aqua); a text frame
// 30 x 20 with 4-pixel ends (yellow | fuchsia | navy) and an active one (olive | teal | maroon).
const std::vector<std::pair<TRect, TColor>> CaptionPieces{
    {Rect(0, 0, 4, 10), clLime},      {Rect(4, 0, 8, 10), clAqua},    {Rect(10, 0, 14, 20), clYellow},
    {Rect(14, 0, 36, 20), clFuchsia}, {Rect(36, 0, 40, 20), clNavy},  {Rect(40, 0, 44, 20), clOlive},
    {Rect(44, 0, 66, 20), clTeal},    {Rect(66, 0, 70, 20), clMaroon}};
// Picture 1: a tool-button part's hover look (purple) and down look (green), 20 x 20 each.
const std::vector<std::pair<TRect, TColor>> FacePieces{{Rect(0, 0, 20, 20), clPurple},
                                                       {Rect(20, 0, 40, 20), clGreen}};

const std::string CaptionRecord =
    "[SKINOBJECTS]\r\ncount=1\r\n0=caption:caption\r\n[caption]\r\nskinrect=30,5,270,25\r\n"
    "activepictureindex=0\r\ntextrect=0,0,240,20\r\nfontheight=14\r\n";
const std::string Dividers = "dividerrect=0,0,4,10\r\ninactivedividerrect=4,0,8,10\r\n";
std::string FacePart(const std::string& Name) {
  return "[SKINCONTROLS]\r\ncount=1\r\n0=" + Name + ":button\r\n[" + Name +
         "]\r\npictureindex=1\r\nskinrect=0,0,20,20\r\nactiveskinrect=0,0,20,20\r\n"
         "downskinrect=20,0,40,20\r\nclientrect=2,2,18,18\r\n";
}

constexpr TColor ImageColor = 0x563412;  // 0x123456 on the screen

// Screen points of the form at (100, 100): frame coordinates moved by the form's corner.
constexpr Integer FX = 100, FY = 100;

class TCaptionWireTest : public TSkinTest {
 protected:
  void SetUp() override {
    TSkinTest::SetUp();
    TBitmap Image;
    Image.SetPixelFormat(pf24bit);
    Image.SetSize(16, 16);
    Image.GetCanvas()->GetBrush()->SetColor(ImageColor);
    Image.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
    Images.Add(&Image, nullptr);
  }
  void LoadSkin(const std::string& FormInfo, const std::string& CaptionKeys,
                const std::string& Controls = "[SKINCONTROLS]\r\ncount=0\r\n") {
    const TRect Client = Rect(10, 30, 290, 190);
    Load(Data, Stored,
         FramePayload(FramePicture(300, 200, Client, clRed, clBlue),
                      {PiecesPicture(80, 20, CaptionPieces), PiecesPicture(40, 20, FacePieces)},
                      FrameText(300, 200, Client, FormInfo, CaptionRecord + CaptionKeys, Controls)));
  }
  // The 300 x 200 form at (100, 100), skinned, shown and active; QuickButtons images given.
  TbsSkinForm* ShowSkinned(Integer QuickButtons) {
    Form = NewForm("Captioned", FX, FY);
    SF = new TbsSkinForm(Form);
    Form->SetBounds(FX, FY, 300, 200);
    Form->SetCaption("Tilvarok");
    for (Integer I = 0; I < QuickButtons; ++I) SF->GetQuickButtons()->Add()->SetImageIndex(0);
    if (QuickButtons > 0) SF->SetQuickImageList(&Images);
    SF->SetSkinData(&Data);
    Form->Show();
    Form->SetFocus();
    Pump();
    return SF;
  }
  void TearDown() override {
    if (SF != nullptr) SF->SetQuickImageList(nullptr);
    TSkinTest::TearDown();
  }
  TbsQuickButtonItem* Quick(Integer I) const { return SF->GetQuickButtons()->GetItem(I); }
  DWORD At(Integer X, Integer Y) { return ScreenPixel(FX + X, FY + Y); }
  // Arrives next to the point, lets the hover timer track the object there, then moves on.
  void MoveTo(Integer X, Integer Y) {
    ScriptMoveTo(FX + X - 1, FY + Y);
    Wait(100);
    ScriptMoveTo(FX + X, FY + Y);
    Pump();
  }

  TCustomImageList Images{nullptr};
  TbsSkinData Data{nullptr};
  TbsCompressedStoredSkin Stored{nullptr};
  TForm* Form = nullptr;
  TbsSkinForm* SF = nullptr;
};

TEST_F(TCaptionWireTest, TheQuickButtonRowFollowsItsDividerAndSkipsHiddenAndDisabledButtons) {
  LoadSkin("", Dividers);
  ShowSkinned(3);
  Quick(1)->SetVisible(false);
  Pump();
  // The caption lies at (30, 5, 270, 25): the divider 3 pixels in, centred; the buttons 6
  // after it, each the image plus 4, 8 apart, 2 above the image's centred place.
  EXPECT_EQ(At(33, 10), ScreenColor(clLime));
  EXPECT_EQ(At(36, 19), ScreenColor(clLime));
  for (const TPoint P : {Point(32, 10), Point(37, 10), Point(33, 9), Point(33, 20)})
    EXPECT_EQ(At(P.X, P.Y), ScreenColor(clRed)) << P.X << "," << P.Y;
  EXPECT_EQ(Quick(0)->ItemRect, Rect(40, 5, 60, 25));
  EXPECT_EQ(Quick(2)->ItemRect, Rect(64, 5, 84, 25));
  // No drag starts on the row: the divider and 24 pixels for each button, hidden ones too.
  EXPECT_EQ(SF->SkinHitTest(Point(105, 15)), 19);
  EXPECT_EQ(SF->SkinHitTest(Point(112, 15)), HTCAPTION);
  // Images centred in their rectangles; no face while nothing is hot.
  EXPECT_EQ(At(42, 7), ScreenColor(ImageColor));
  EXPECT_EQ(At(57, 22), ScreenColor(ImageColor));
  EXPECT_EQ(At(41, 7), ScreenColor(clRed));
  EXPECT_EQ(At(66, 7), ScreenColor(ImageColor));
  // A disabled button shows its image disabled and never becomes hot.
  Quick(2)->SetEnabled(false);
  Pump();
  EXPECT_NE(At(66, 7), ScreenColor(ImageColor));
  MoveTo(74, 15);
  EXPECT_FALSE(Quick(2)->Hot);
  MoveTo(50, 15);
  EXPECT_TRUE(Quick(0)->Hot);
  // Inactive, the inactive divider; switched off, the buttons start at the caption's edge.
  NewForm("Other", 600, 500)->Show();
  Forms.back()->SetFocus();
  Pump();
  ASSERT_FALSE(Form->GetActive());
  EXPECT_EQ(At(33, 10), ScreenColor(clAqua));
  SF->QuickButtonsShowDivider = false;
  SF->RepaintFrame();
  Pump();
  EXPECT_EQ(Quick(0)->ItemRect, Rect(30, 5, 50, 25));
}

TEST_F(TCaptionWireTest, ATransparentDividerLetsTheFrameShowInItsKeyColour) {
  LoadSkin("", Dividers + "dividertransparent=1\r\ndividertransparentcolor=65280\r\n");
  ShowSkinned(1);
  EXPECT_EQ(At(33, 10), ScreenColor(clRed));
  EXPECT_EQ(Quick(0)->ItemRect, Rect(40, 5, 60, 25));
}

TEST_F(TCaptionWireTest, AHotButtonShowsTheSkinsFaceAndTheButtonUnderTheMouseRunsOnRelease) {
  LoadSkin("", Dividers, FacePart("resizetoolbutton"));
  ShowSkinned(2);
  std::vector<Integer> Clicks;
  // Each click notes its button, or -1 when its sender is not the caption object.
  struct TClicks {
    std::vector<Integer>* Log;
    TObject* Caption;
    void First(TObject* S) { Log->push_back(S == Caption ? 0 : -1); }
    void Second(TObject* S) { Log->push_back(S == Caption ? 1 : -1); }
  } Handler{&Clicks, SF->FindObject("caption")};
  Quick(0)->OnClick = TNotifyEvent(&Handler, &TClicks::First);
  Quick(1)->OnClick = TNotifyEvent(&Handler, &TClicks::Second);
  // Hover: the part's hover look fills the button's rectangle, the image stays on top.
  MoveTo(50, 15);
  ASSERT_TRUE(Quick(0)->Hot);
  EXPECT_EQ(At(40, 5), ScreenColor(clPurple));
  EXPECT_EQ(At(59, 24), ScreenColor(clPurple));
  EXPECT_EQ(At(42, 7), ScreenColor(ImageColor));
  EXPECT_EQ(At(64, 5), ScreenColor(clRed));
  // Down: its down look.
  ScriptButton(true);
  Pump();
  ASSERT_TRUE(Quick(0)->Pressed);
  EXPECT_EQ(At(40, 5), ScreenColor(clGreen));
  // Over the other button the first loses its face; release there runs the second.
  MoveTo(74, 15);
  EXPECT_EQ(At(40, 5), ScreenColor(clRed));
  EXPECT_EQ(At(64, 5), ScreenColor(clPurple));
  ScriptButton(false);
  Pump();
  EXPECT_EQ(Clicks, std::vector<Integer>{1});
  EXPECT_FALSE(Quick(0)->Pressed);
  // Leaving the caption clears the face.
  MoveTo(150, 100);
  EXPECT_FALSE(Quick(1)->Hot);
  EXPECT_EQ(At(64, 5), ScreenColor(clRed));
}

TEST_F(TCaptionWireTest, AHotQuickButtonShowsItsHintUntilNoButtonIsHot) {
  LoadSkin("", "");
  ShowSkinned(2);
  auto* Hint = new TbsSkinHint(Form);
  SF->SetSkinHint(Hint);
  SF->QuickButtonsShowHint = true;
  Quick(0)->Hint = "Zoom";
  Application->SetHintPause(50);
  MoveTo(40, 15);
  ASSERT_TRUE(Quick(0)->Hot);
  Wait(60);
  EXPECT_TRUE(Hint->GetHintWindow()->GetVisible());
  // A button without a hint leaves the hint as it is; off the buttons it goes.
  MoveTo(66, 15);
  ASSERT_TRUE(Quick(1)->Hot);
  EXPECT_TRUE(Hint->GetHintWindow()->GetVisible());
  MoveTo(150, 15);
  EXPECT_FALSE(Hint->GetHintWindow()->GetVisible());
  SF->SetSkinHint(nullptr);
}

TEST_F(TCaptionWireTest, TheFaceComesFromTheOfficePartFirstAndNeverFromAPartOfAnotherKind) {
  const struct {
    std::string Controls;
    TColor Face;
  } Cases[] = {
      {FacePart("officequickbutton"), clPurple},
      {"[SKINCONTROLS]\r\ncount=0\r\n", clRed},
      // A panel of that name is no button: no face.
      {"[SKINCONTROLS]\r\ncount=1\r\n0=officequickbutton:panel\r\n[officequickbutton]\r\npictureindex=1\r\n"
       "skinrect=0,0,20,20\r\n",
       clRed},
  };
  for (const auto& C : Cases) {
    LoadSkin("", Dividers, C.Controls);
    ShowSkinned(1);
    MoveTo(50, 15);
    EXPECT_TRUE(Quick(0)->Hot);
    EXPECT_EQ(At(40, 5), ScreenColor(C.Face)) << C.Controls;
    EXPECT_EQ(At(42, 7), ScreenColor(ImageColor));
    MoveTo(150, 100);
    SF->SetQuickImageList(nullptr);
    SF = nullptr;
    Forms.pop_back();
    Pump();
  }
}

TEST_F(TCaptionWireTest, TheTextFrameGrowsWithTheTextOrSpansTheCaption) {
  const std::string Frame =
      "framerect=10,0,40,20\r\nframeleftoffset=4\r\nframerightoffset=4\r\nframetextrect=4,2,26,18\r\n"
      "alignment=taleftjustify\r\n";
  // The caption text's width in the caption font.
  TBitmap Probe;
  Probe.SetSize(10, 10);
  Probe.GetCanvas()->GetFont()->SetName("Arial");
  Probe.GetCanvas()->GetFont()->SetHeight(14);
  const Integer TW = GetWideTextWidth(Probe.GetCanvas(), u"Tilvarok");
  ASSERT_GT(TW, 10);
  const struct {
    std::string Keys, FormInfo;
    Integer Left, Width;
  } Cases[] = {
      // Text at 30 + 4; the frame 4 left of it, 30 + TW - 22 wide.
      {Frame, "", 30, TW + 8},
      // The caption's width less twice the buttons' offset, from the offset.
      {Frame + "fullframe=1\r\n", "buttonsoffset=2\r\n", 32, 240 - 4},
  };
  for (const auto& C : Cases) {
    LoadSkin(C.FormInfo, C.Keys + "activeframerect=40,0,70,20\r\n");
    ShowSkinned(0);
    // The frame's top row: the first of the left end's column inside the caption.
    Integer Top = -1;
    for (Integer Y = 5; Y < 25 && Top < 0; ++Y)
      if (At(C.Left, Y) == ScreenColor(clOlive)) Top = Y;
    ASSERT_GE(Top, 5) << C.Keys;
    const Integer Right = C.Left + C.Width - 1;
    // Active: the active frame.
    EXPECT_EQ(At(C.Left + 3, Top), ScreenColor(clOlive));
    EXPECT_EQ(At(C.Left + 4, Top), ScreenColor(clTeal));
    EXPECT_EQ(At(Right - 4, Top), ScreenColor(clTeal));
    EXPECT_EQ(At(Right - 3, Top), ScreenColor(clMaroon));
    EXPECT_EQ(At(Right, Top), ScreenColor(clMaroon));
    EXPECT_EQ(At(Right + 1, Top), ScreenColor(clRed));
    EXPECT_EQ(At(C.Left - 1, Top), ScreenColor(clRed));
    // Inactive: the plain frame over the frame picture.
    NewForm("Other", 600, 500)->Show();
    Forms.back()->SetFocus();
    Pump();
    EXPECT_EQ(At(C.Left, Top), ScreenColor(clYellow));
    EXPECT_EQ(At(C.Left + 4, Top), ScreenColor(clFuchsia));
    EXPECT_EQ(At(Right, Top), ScreenColor(clNavy));
    EXPECT_EQ(At(Right + 1, Top), ScreenColor(clRed));
    SF = nullptr;
    Forms.clear();
    Pump();
  }
}

}  // namespace
