// The main window's control column re-skins at once: each of the program's skins gives it a
// look of its own, and each differs from the plain look the controls have without a skin.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "SettingsTestSupport.h"
#include "platform/display/HeadlessDisplay.h"
#include "skin/boxctrls/bsSkinBoxCtrls.h"
#include "skin/controls/bsSkinCtrls.h"
#include "skin/data/bsSkinData.h"

namespace {

// Share of the pixels in which two captures differ, over the area both cover (the frames of
// the skins differ, so the column's size does a little).
double DifferentShare(const TScreenshot& A, const TScreenshot& B) {
  const Integer W = std::min(A.Width, B.Width), H = std::min(A.Height, B.Height);
  std::size_t Differ = 0;
  for (Integer Y = 0; Y < H; ++Y)
    for (Integer X = 0; X < W; ++X) Differ += A.Pixel(X, Y) != B.Pixel(X, Y);
  return W * H == 0 ? 0.0 : static_cast<double>(Differ) / (static_cast<double>(W) * H);
}

class TSkinLooksTest : public TMosaicTest {
 protected:
  void TearDown() override {
    TMosaicTest::TearDown();
    WriteSettings("");
  }
  TScreenshot Column(const std::string& Name) {
    RunUntilIdle();
    Form->ControlPanel->Repaint();
    TScreenshot Shot = Screenshot(Form->ControlPanel->GetHandle());
    // Captures for a look by eye when asked for.
    if (const char* Dir = std::getenv("TILVAROK_LOOKS_DIR"))
      SavePng(std::string(Dir) + "/" + Name + ".png", Shot);
    return Shot;
  }
};

TEST_F(TSkinLooksTest, EachSkinAndThePlainLookDifferFromEveryOther) {
  std::vector<TScreenshot> Looks;
  for (Integer K = 0; K < 8; ++K) {
    Form->SkinItems[K]->Click();
    Looks.push_back(Column(Form->bsSkinData->SkinName));
  }
  // Without a skin the controls fall back to their plain look.
  TbsSkinData* Data = Form->bsSkinData;
  Data->BroadcastSkinMessage(1225);
  Data->ClearSkin();
  Data->BroadcastSkinMessage(1226);
  Data->BroadcastSkinMessage(1227);
  Looks.push_back(Column("plain"));
  ASSERT_GT(Looks[0].Width, 100);
  for (std::size_t A = 0; A < Looks.size(); ++A)
    for (std::size_t B = A + 1; B < Looks.size(); ++B) {
      // Faces, edges and text colours all change: far more than a few pixels.
      EXPECT_GT(DifferentShare(Looks[A], Looks[B]), 0.3) << A << " vs " << B;
    }
}

}  // namespace
