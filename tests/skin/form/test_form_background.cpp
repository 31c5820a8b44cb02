// The skinned form's client background as the screen shows it: a skin picture tiled or
// stretched by each stretch type, the piece of the frame picture under the client rectangle,
// the logo over either, and the MDI frame's client window.
#include <string>
#include <vector>

#include "platform/classes/Bitmap.h"
#include "skin/form/SkinForm.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/skin/form/FormSkins.h"
#include "tests/skin/form/MDITestForm.h"

namespace {

using namespace SkinTesting;
using namespace FormSkins;

// A 4 x 4 picture in quarters: red top left, blue top right, lime bottom left, yellow bottom right.
std::string Quarters() {
  return PiecesPicture(4, 4,
                       {{Rect(0, 0, 2, 2), clRed},
                        {Rect(2, 0, 4, 2), clBlue},
                        {Rect(0, 2, 2, 4), clLime},
                        {Rect(2, 2, 4, 4), clYellow}});
}

const TRect Client = Rect(10, 30, 290, 190);

class TFormBackgroundTest : public TSkinTest {
 protected:
  // A skinned 300 x 200 form whose FORMINFO ends with Extra.
  TForm* ShowForm(const std::string& Extra, bool WithLogo = false) {
    const std::string Payload = FramePayload(FramePicture(300, 200, Client, clGray, clTeal), {Quarters()},
                                             FrameText(300, 200, Client, Extra));
    SkinPayload::Fill(Stored, SkinPayload::Compressed(Payload));
    Data.LoadStoredSkin(&Stored);
    TForm* Form = NewForm("Form" + std::to_string(Forms.size()), 100, 100);
    auto* SF = new TbsSkinForm(Form);
    SF->SetSkinData(&Data);
    Form->SetBounds(100, 100, 300, 200);
    if (WithLogo) {
      TBitmap Logo;
      Logo.SetSize(6, 6);
      Logo.GetCanvas()->GetBrush()->SetColor(clFuchsia);
      Logo.GetCanvas()->FillRect(Rect(0, 0, 6, 6));
      SF->SetLogoBitMap(&Logo);
    }
    Form->Show();
    Pump();
    return Form;
  }
  TbsSkinData Data{nullptr};
  TbsCompressedStoredSkin Stored{nullptr};
};

struct TProbe {
  Integer X, Y;
  TColor Color;
};

TEST_F(TFormBackgroundTest, TheSkinPictureTiledOrStretchedByEachType) {
  struct TCase {
    const char* Name;
    std::string Extra;
    std::vector<TProbe> Probes;
  };
  const std::vector<TCase> Cases{
      // Tiled from the corner: the quarters repeat every 4 pixels both ways.
      {"tiled",
       "bgpictureindex=0\r\n",
       {{0, 0, clRed}, {2, 0, clBlue}, {0, 2, clLime}, {4, 4, clRed}, {6, 6, clYellow}}},
      // Stretched over the client area: one quarter fills each quarter of it.
      {"stfull",
       "bgpictureindex=0\r\nstretcheffect=1\r\nstretchtype=stfull\r\n",
       {{5, 5, clRed}, {6, 5, clRed}, {Client.Width() - 5, 5, clBlue}, {5, Client.Height() - 5, clLime}}},
      // Stretched to the frame's height, repeated across.
      {"sthorz",
       "bgpictureindex=0\r\nstretcheffect=1\r\nstretchtype=sthorz\r\n",
       {{0, 0, clRed}, {2, 0, clBlue}, {4, 0, clRed}, {0, 6, clRed}, {0, 150, clLime}}},
      // Stretched to the frame's width, repeated down.
      {"stvert",
       "bgpictureindex=0\r\nstretcheffect=1\r\nstretchtype=stvert\r\n",
       {{0, 0, clRed}, {0, 2, clLime}, {0, 4, clRed}, {6, 0, clRed}, {200, 0, clBlue}}},
  };
  for (const TCase& C : Cases) {
    TForm* Form = ShowForm(C.Extra);
    ASSERT_EQ(Form->GetClientWidth(), Client.Width()) << C.Name;
    for (const TProbe& P : C.Probes)
      EXPECT_EQ(PixelAt(Form, P.X, P.Y), ScreenColor(P.Color)) << C.Name << " at " << P.X << "," << P.Y;
    Forms.clear();
    Pump();
  }
}

TEST_F(TFormBackgroundTest, TheClientPieceOfTheFramePictureAndTheLogo) {
  // No background picture: the frame picture's piece under the client rectangle.
  TForm* Form = ShowForm("");
  EXPECT_EQ(PixelAt(Form, 0, 0), ScreenColor(clTeal));
  EXPECT_EQ(PixelAt(Form, Client.Width() - 1, Client.Height() - 1), ScreenColor(clTeal));
  Forms.clear();
  Pump();
  // The logo sits in the middle of either background.
  for (const std::string& Extra : {std::string(), std::string("bgpictureindex=0\r\n")}) {
    TForm* Logoed = ShowForm(Extra, true);
    const Integer X = Client.Width() / 2 - 3, Y = Client.Height() / 2 - 3;
    EXPECT_EQ(PixelAt(Logoed, X, Y), ScreenColor(clFuchsia)) << Extra;
    EXPECT_EQ(PixelAt(Logoed, X + 5, Y + 5), ScreenColor(clFuchsia)) << Extra;
    EXPECT_NE(PixelAt(Logoed, X - 1, Y), ScreenColor(clFuchsia)) << Extra;
    EXPECT_NE(PixelAt(Logoed, X + 6, Y + 6), ScreenColor(clFuchsia)) << Extra;
    Forms.clear();
    Pump();
  }
}

// The MDI frame's client window shows the skin's MDI background picture.
class TMDIBackgroundTest : public TMDITest {};

TEST_F(TMDIBackgroundTest, TheClientWindowTakesTheMDIBackgroundPicture) {
  TbsSkinData Skin{nullptr};
  TbsCompressedStoredSkin Stored{nullptr};
  const std::string Payload = FramePayload(FramePicture(300, 200, Client, clGray, clTeal), {Quarters()},
                                           FrameText(300, 200, Client, "mdibgpictureindex=0\r\n"));
  SkinPayload::Fill(Stored, SkinPayload::Compressed(Payload));
  Skin.LoadStoredSkin(&Stored);
  Frame->SkinForm->SetSkinData(&Skin);
  Pump();
  const TRect Area = GetMDIClientArea();
  // Tiled from the client window's corner.
  EXPECT_EQ(PixelAt(Frame, Area.Left, Area.Top), ScreenColor(clRed));
  EXPECT_EQ(PixelAt(Frame, Area.Left + 2, Area.Top), ScreenColor(clBlue));
  EXPECT_EQ(PixelAt(Frame, Area.Left + 6, Area.Top + 6), ScreenColor(clYellow));
  Frame->SkinForm->SetSkinData(nullptr);
  Pump();
}

}  // namespace
