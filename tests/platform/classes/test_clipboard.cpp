// TClipboard: graphics in and out, nesting, and what reaches the desktop's clipboard.
#include "ClassesTestUtil.h"
#include "platform/classes/Canvas.h"
#include "platform/classes/Clipbrd.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/system/StringList.h"
#include "platform/user/Clipboard.h"

namespace {

class ClipboardObject : public ::testing::Test {
 protected:
  void SetUp() override {
    Display.SetClipboardText("");
    Clipboard()->Clear();
  }
  THeadlessDisplay& Display = Headless();
};

void Paint(TBitmap& B) {
  B.SetPixelFormat(pf24bit);
  B.SetSize(3, 2);
  for (Integer Y = 0; Y < 2; ++Y)
    for (Integer X = 0; X < 3; ++X) B.GetCanvas()->SetPixels(X, Y, RGB(40 * X, 100 * Y, 7));
}

}  // namespace

TEST_F(ClipboardObject, BitmapInPictureAndBitmapOut) {
  TBitmap Source;
  Paint(Source);
  Clipboard()->Assign(&Source);
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  TDesktopImage Shared;
  ASSERT_TRUE(Display.GetClipboardImage(Shared)) << "the desktop's clipboard holds the picture";
  EXPECT_EQ(Shared.Pixels[5], 0xFF506407u);

  TPicture Picture;
  Picture.Assign(Clipboard());
  auto* Got = dynamic_cast<TBitmap*>(Picture.GetGraphic());
  ASSERT_NE(Got, nullptr);
  TBitmap Direct;
  Direct.Assign(Clipboard());
  for (TBitmap* B : {Got, &Direct}) {
    ASSERT_EQ(B->GetWidth(), 3);
    ASSERT_EQ(B->GetHeight(), 2);
    for (Integer Y = 0; Y < 2; ++Y)
      for (Integer X = 0; X < 3; ++X) EXPECT_EQ(PixelAt(*B, X, Y), RGB(40 * X, 100 * Y, 7)) << X << "," << Y;
  }
}

TEST_F(ClipboardObject, NothingToTakeRaisesAndKeepsTheDestination) {
  TPicture Picture;
  TBitmap Kept;
  Kept.SetSize(4, 4);
  Picture.SetGraphic(&Kept);
  try {
    Picture.Assign(Clipboard());
    FAIL() << "an empty clipboard has no picture";
  } catch (const EInvalidGraphic& E) {
    EXPECT_STREQ(E.what(), "Unsupported clipboard format");
  }
  EXPECT_EQ(Picture.GetWidth(), 4);
  EXPECT_EQ(GetOpenClipboardWindow(), nullptr) << "closed again after the failure";
  TStringList NotAGraphic;
  EXPECT_THROW(Clipboard()->Assign(&NotAGraphic), EConvertError);
}

TEST_F(ClipboardObject, OpeningNestsAndTheFirstFormatEmpties) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL Text = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4);
  SetClipboardData(CF_TEXT, Text);
  CloseClipboard();
  TBitmap Source;
  Paint(Source);
  Clipboard()->Open();
  Clipboard()->Open();
  EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
  Clipboard()->Assign(&Source);
  Clipboard()->Close();
  EXPECT_NE(GetOpenClipboardWindow(), nullptr) << "the inner Close keeps it open";
  Clipboard()->Close();
  EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT)) << "the graphic replaced what was there";
  Clipboard()->Clear();
  EXPECT_FALSE(Clipboard()->HasFormat(CF_BITMAP));
}
