// A menu button with the real images menu: a press opens the palette under the button, a click
// on a cell closes it, brings the button up and puts the chosen image on its face.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/classes/Bitmap.h"
#include "platform/classes/ImgList.h"
#include "skin/controls/bsSkinCtrls.h"
#include "skin/form/bsSkinImagesMenu.h"
#include "tests/skin/SkinTestSupport.h"

namespace {

using namespace SkinTesting;

constexpr TColor Colors[2] = {0x0000C8, 0xC80000};

class TImagesMenuButtonTest : public TSkinTest {
 protected:
  void SetUp() override {
    TSkinTest::SetUp();
    Form = NewForm("Form", 100, 100, 500, 400);
    Form->Show();
    auto* Images = new TImageList(Form);
    Images->SetWidth(16);
    Images->SetHeight(16);
    Menu = new TbsSkinImagesMenu(Form);
    Menu->SetImages(Images);
    for (Integer I = 0; I < 2; ++I) {
      TBitmap B;
      B.SetSize(16, 16);
      B.GetCanvas()->GetBrush()->SetColor(Colors[I]);
      B.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
      Images->Add(&B, nullptr);
      Menu->GetImagesItems()->Add()->SetImageIndex(I);
    }
    Menu->SetColumnsCount(2);
    Menu->SetItemIndex(0);
    Button = NewControl<TbsSkinMenuButton>(Form, "Button", 20, 20);
    Button->SetUseImagesMenuImage(true);
    Button->SetSkinImagesMenu(Menu);
    Pump();
  }
  Integer MiddleRowCount(TColor Color) {
    Pump();
    const TPoint P = At(Button, 0, Button->GetHeight() / 2);
    const std::vector<DWORD> Row = ScreenPixels(Rect(P.X, P.Y, P.X + Button->GetWidth(), P.Y + 1));
    return static_cast<Integer>(std::count(Row.begin(), Row.end(), ScreenColor(Color)));
  }
  TForm* Form = nullptr;
  TbsSkinImagesMenu* Menu = nullptr;
  TbsSkinMenuButton* Button = nullptr;
};

TEST_F(TImagesMenuButtonTest, AChosenCellClosesThePaletteAndShowsOnTheFace) {
  EXPECT_GE(MiddleRowCount(Colors[0]), 12);
  ClickAt(Button, 30, 12);
  ASSERT_NE(Menu->GetPopupWindow(), nullptr);
  EXPECT_TRUE(Button->GetDown());
  EXPECT_TRUE(Button->MenuPartActive);
  // The palette hangs under the button.
  const TPoint Below = Button->ClientToScreen({0, Button->GetHeight()});
  EXPECT_GE(Menu->GetPopupWindow()->ClientToScreen({0, 0}).Y, Below.Y);

  const TRect Cell = Menu->GetImagesItems()->GetItem(1)->ItemRect;
  const TPoint P =
      Menu->GetPopupWindow()->ClientToScreen({(Cell.Left + Cell.Right) / 2, (Cell.Top + Cell.Bottom) / 2});
  ScriptClick(P.X, P.Y);
  Pump();
  EXPECT_EQ(Menu->GetPopupWindow(), nullptr);
  EXPECT_EQ(Menu->GetItemIndex(), 1);
  EXPECT_FALSE(Button->GetDown());
  EXPECT_FALSE(Button->MenuPartActive);
  EXPECT_EQ(MiddleRowCount(Colors[0]), 0);
  EXPECT_GE(MiddleRowCount(Colors[1]), 12);
}

}  // namespace
