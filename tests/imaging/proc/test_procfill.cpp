// The component's fill and clear on a picture of its own (the view's selection is tested with
// the view), and the grey level a fill of an 8-bit grey picture takes.
#include "PixelsTestSupport.h"
#include "imaging/core/iecolorspace.h"
#include "imaging/proc/iefillchannels.h"
#include "imaging/proc/zezudidproc.h"

using namespace PixelsTesting;

namespace {

TEST(TProcFillTest, FillCoversThePictureAndNamesItsColourInTheUndoCaption) {
  auto B = Picture24(4, 3, [](Integer, Integer) { return TBGR{1, 1, 1}; });
  auto Proc = TZezudIdProc::CreateFromBitmap(B.get());
  Proc->SetAutoUndo(true);
  // The colour is read as 0xRRGGBB: 0x0A141E is red 10, green 20 and blue 30, the order of the
  // caption. TBGR lists blue first, hence {30, 20, 10}.
  Proc->Fill(0x0A141E);
  EXPECT_EQ(Proc->GetUndoCaption(0), "Fill (10, 20, 30)");
  for (Integer Y = 0; Y < 3; ++Y)
    for (Integer X = 0; X < 4; ++X) EXPECT_EQ(Pixel24(B.get(), X, Y), (TBGR{30, 20, 10})) << X << "," << Y;

  auto Grey = Picture(3, 2, ie8g, [](Byte* Row, Integer) { std::fill_n(Row, 3, 9); });
  // Red 255 at a weight of 21 per cent is 53.55, stored as 53. The component works on the attached
  // picture itself, so the result outlives this temporary.
  TZezudIdProc::CreateFromBitmap(Grey.get())->Fill(0xFF0000);
  EXPECT_EQ(RowBytes(Grey.get(), 3), (std::vector<Byte>(6, 53)));
}

TEST(TProcFillTest, GreyFillFollowsTheLibraryWeights) {
  // The weights are shared by the whole library, so they are saved here and put back before the
  // last checks; otherwise later tests would get other greys.
  const Integer R = IEGrayWeightR, G = IEGrayWeightG, B = IEGrayWeightB;
  auto Grey = Picture(2, 1, ie8g, [](Byte* Row, Integer) { std::fill_n(Row, 2, 0); });
  // 0x640000 is red 100, so the resulting grey is simply the red weight.
  IEFillColor(Grey.get(), 0, 0, 2, 1, nullptr, {}, 0x640000);
  EXPECT_EQ(Pixel8(Grey.get(), 1, 0), 21);
  IEGrayWeightR = 29;
  IEGrayWeightG = 60;
  IEGrayWeightB = 11;
  IEFillColor(Grey.get(), 0, 0, 2, 1, nullptr, {}, 0x640000);
  const Byte Red = Pixel8(Grey.get(), 1, 0);
  IEFillColor(Grey.get(), 0, 0, 2, 1, nullptr, {}, 0x000064);
  const Byte Blue = Pixel8(Grey.get(), 1, 0);
  IEGrayWeightR = R;
  IEGrayWeightG = G;
  IEGrayWeightB = B;
  EXPECT_EQ(Red, 29);
  EXPECT_EQ(Blue, 11);
}

TEST(TProcFillTest, ClearFillsWithTheBackgroundAndLeavesAnUndoEntry) {
  auto C = Picture24(4, 3, [](Integer, Integer) { return TBGR{1, 1, 1}; });
  auto Proc = TZezudIdProc::CreateFromBitmap(C.get());
  Proc->SetAutoUndo(true);
  // A TColor keeps red in its low byte, the reverse of the colour given to Fill, so blue is 0x30
  // here.
  Proc->SetBackground(static_cast<TColor>(0x302010));  // 0x00BBGGRR
  Proc->Clear();
  EXPECT_EQ(Proc->GetUndoCaption(0), "Clear");
  for (Integer Y = 0; Y < 3; ++Y)
    for (Integer X = 0; X < 4; ++X)
      EXPECT_EQ(Pixel24(C.get(), X, Y), (TBGR{0x30, 0x20, 0x10})) << X << "," << Y;
}

}  // namespace
