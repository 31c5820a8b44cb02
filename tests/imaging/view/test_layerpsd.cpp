// The image view's layers through PSD files: saved by the view's I/O component with their
// masks and merged picture, and loaded back as layers, in place of the view's or after them.
#include <gtest/gtest.h>

#include <memory>

#include "imaging/io/iefileformats.h"
#include "imaging/io/zezudidio.h"
#include "imaging/io/zezudidioparams.h"
#include "tests/imaging/view/LayerTestSupport.h"

namespace {

constexpr TColor LayeredViewGrey = 0x808080;

// A 6 x 4 background, a hidden, half-opaque 3 x 2 layer "top" at (2, 1) with alpha, and its
// 2 x 2 mask at (1, 1).
std::unique_ptr<TZezudIdView> LayeredView() {
  // The sizes and positions differ from one another on purpose of the checks below: the tests read
  // back 3 x 2 at (2, 1) for the layer and 2 x 2 at (1, 1) for the mask, so swapped values would
  // show.
  auto Base = PatternBitmap(6, 4);
  auto View = NewViewShowing(*Base, LayeredViewGrey);
  View->GetLayer(0)->Name = "base";
  View->LayersAdd();
  auto Top = SolidBitmap(3, 2, {10, 20, 30}, 200);
  // LayersAdd leaves the new layer current, so GetIEBitmap now gives layer 1's bitmap. Filling it
  // before LayersAdd would overwrite the background instead.
  View->GetIEBitmap()->Assign(Top.get());
  TIELayer* L = View->GetLayer(1);
  L->Name = "top";
  L->PosX = 2;
  L->PosY = 1;
  L->Transparency = 128;
  L->Visible = false;
  View->LayersAdd();
  TIELayer* Mask = View->GetLayer(2);
  Mask->Bitmap->Allocate(2, 2, ie8g);
  Mask->Bitmap->Fill(77);
  Mask->IsMask = true;
  Mask->PosX = 1;
  Mask->PosY = 1;
  return View;
}

// Loads the PSD in Stream into Target and hands the view back. With LoadLayers false the view gets
// the merged picture instead of the layers; Replace decides whether loaded layers take the place
// of those already there. Pass a Target to set other parameters before the load; without one, a
// view with a single 2 x 2 layer is made.
std::unique_ptr<TZezudIdView> LoadInto(TMemoryStream& Stream, bool LoadLayers, bool Replace,
                                       std::unique_ptr<TZezudIdView> Target = nullptr) {
  if (!Target) {
    auto Blank = SolidBitmap(2, 2, {1, 1, 1});
    Target = NewViewShowing(*Blank, LayeredViewGrey);
  }
  TZezudIdIO* IO = Target->GetIO();
  IO->GetParams()->PsdLoadLayers = LoadLayers;
  IO->GetParams()->PsdReplaceLayers = Replace;
  // The rewind lets a test load the same stream several times, whatever position the last read or
  // save left.
  Stream.SetPosition(0);
  IO->LoadFromStream(&Stream);
  // EXPECT rather than ASSERT, since a fatal gtest assertion can only be used in a function
  // returning void.
  EXPECT_FALSE(IO->GetAborting());
  EXPECT_EQ(IO->GetParams()->FileType, ioPSD);
  return Target;
}

TEST(LayerPsd, LayersAndTheirMasksComeBackInPlaceOfTheViewsOwn) {
  auto View = LayeredView();
  TMemoryStream Stream;
  View->GetIO()->SaveToStream(&Stream, ioPSD);
  ASSERT_FALSE(View->GetIO()->GetAborting());
  Stream.SetPosition(0);
  EXPECT_EQ(DetectStreamFormat(&Stream), ioPSD);

  auto Target = LoadInto(Stream, true, true);
  ASSERT_EQ(Target->GetLayersCount(), 3);
  EXPECT_EQ(Target->GetLayer(0)->Name, "base");
  EXPECT_TRUE(SamePixels(*View->GetLayer(0)->Bitmap, *Target->GetLayer(0)->Bitmap));
  const TIELayer* Top = Target->GetLayer(1);
  EXPECT_EQ(Top->Name, "top");
  EXPECT_EQ(Top->PosX, 2);
  EXPECT_EQ(Top->PosY, 1);
  EXPECT_EQ(Top->Transparency, 128);
  EXPECT_FALSE(Top->Visible);
  EXPECT_FALSE(Top->IsMask);
  // (2, 1) is the last pixel of the 3 x 2 bitmap, so this also shows that the layer came back at
  // its full size.
  EXPECT_EQ(Top->Bitmap->GetPixel24(2, 1), (TIERGBTriple{10, 20, 30}));
  EXPECT_EQ(Top->Bitmap->GetAlpha(2, 1), 200);
  const TIELayer* Mask = Target->GetLayer(2);
  EXPECT_TRUE(Mask->IsMask);
  // LayeredView hides only "top", yet the mask is expected to come back hidden.
  EXPECT_FALSE(Mask->Visible);
  EXPECT_EQ(Mask->PosX, 1);
  EXPECT_EQ(Mask->Bitmap->GetWidth(), 2);
  EXPECT_EQ(Mask->Bitmap->GetPixel8(1, 1), 77);

  // Added after the view's own layers instead.
  auto Added = LoadInto(Stream, true, false);
  // The blank view's own layer stays at index 0 and the three loaded ones follow, 1 + 3 = 4, which
  // puts "base" at index 1.
  EXPECT_EQ(Added->GetLayersCount(), 4);
  EXPECT_EQ(Added->GetLayer(1)->Name, "base");
}

TEST(LayerPsd, TheMergedPictureIsTheLayersDrawnTogether) {
  auto View = LayeredView();
  // Shown here because a hidden layer would leave nothing of itself in the merged picture to
  // compare.
  View->GetLayer(1)->Visible = true;
  TMemoryStream Stream;
  View->GetIO()->SaveToStream(&Stream, ioPSD);
  TIEBitmap Expected;
  View->LayersDrawTo(&Expected);
  auto Merged = LoadInto(Stream, false, true);
  EXPECT_EQ(Merged->GetLayersCount(), 1);
  EXPECT_TRUE(SamePixels(Expected, *Merged->GetIEBitmap()));
}

TEST(LayerPsd, AFirstLayerAwayFromTheOriginGoesOverALockedTransparentBackground) {
  auto Small = SolidBitmap(3, 2, {40, 50, 60});
  auto View = NewViewShowing(*Small, LayeredViewGrey);
  View->GetLayer(0)->PosX = 10;
  View->GetLayer(0)->PosY = 20;
  TMemoryStream Stream;
  View->GetIO()->SaveToStream(&Stream, ioPSD);
  auto Target = LoadInto(Stream, true, true);
  // One layer was saved but two come back: a background is put under it, because the layer does
  // not start at (0, 0).
  ASSERT_EQ(Target->GetLayersCount(), 2);
  const TIELayer* Background = Target->GetLayer(0);
  EXPECT_TRUE(Background->Locked);
  // The merged picture, and so the background, reaches the layer's far edge.
  EXPECT_EQ(Background->Bitmap->GetWidth(), 13);
  // The far edge is position plus size: 10 + 3 = 13 across and 20 + 2 = 22 down.
  EXPECT_EQ(Background->Bitmap->GetHeight(), 22);
  EXPECT_EQ(Background->Bitmap->GetAlpha(0, 0), 0);
  EXPECT_EQ(Target->GetLayer(1)->PosX, 10);
  EXPECT_EQ(Target->GetLayer(1)->PosY, 20);
}

TEST(LayerPsd, ALayerShownAtAnotherSizeIsWrittenAtThatSize) {
  auto View = LayeredView();
  // The bitmap stays 3 x 2; only the shown size changes. The file holds the shown size, so the
  // loaded bitmap itself is 6 x 4.
  View->GetLayer(1)->Width = 6;
  View->GetLayer(1)->Height = 4;
  TMemoryStream Stream;
  View->GetIO()->SaveToStream(&Stream, ioPSD);
  auto Target = LoadInto(Stream, true, true);
  ASSERT_EQ(Target->GetLayersCount(), 3);
  EXPECT_EQ(Target->GetLayer(1)->Bitmap->GetWidth(), 6);
  EXPECT_EQ(Target->GetLayer(1)->Bitmap->GetHeight(), 4);
}

TEST(LayerPsd, TheOnlyLayersTransparencyBecomesThePicturesAlphaAtItsPosition) {
  // A picture of one 2 x 2 layer at (1, 1) over a 4 x 3 picture, written by hand through the
  // filter's own record exchange: the view's background layer is the one layer.
  auto Picture = SolidBitmap(2, 2, {5, 6, 7}, 90);
  auto View = NewViewShowing(*Picture, LayeredViewGrey);
  View->GetLayer(0)->PosX = 1;
  View->GetLayer(0)->PosY = 1;
  TMemoryStream Stream;
  View->GetIO()->SaveToStream(&Stream, ioPSD);
  auto Target = LoadInto(Stream, false, true);
  TIEBitmap* Loaded = Target->GetIEBitmap();
  ASSERT_TRUE(Loaded->HasAlphaChannel());
  // (0, 0) lies outside the layer at (1, 1) and is fully transparent, while the picture's last
  // pixel belongs to the layer and keeps its alpha of 90.
  EXPECT_EQ(Loaded->GetAlpha(0, 0), 0);
  EXPECT_EQ(Loaded->GetAlpha(Loaded->GetWidth() - 1, Loaded->GetHeight() - 1), 90);

  // A layer without transparency gives the picture none.
  auto Plain = SolidBitmap(2, 2, {5, 6, 7});
  auto PlainView = NewViewShowing(*Plain, LayeredViewGrey);
  TMemoryStream PlainStream;
  PlainView->GetIO()->SaveToStream(&PlainStream, ioPSD);
  EXPECT_FALSE(LoadInto(PlainStream, false, true)->GetIEBitmap()->HasAlphaChannel());

  auto Thumbnail = SolidBitmap(2, 2, {1, 1, 1});
  auto NoAlpha = NewViewShowing(*Thumbnail, LayeredViewGrey);
  // Set on a view made beforehand, since the flag must be in place when LoadInto loads. The stream
  // is the one that gave an alpha channel above, so the flag alone makes the difference.
  NoAlpha->GetIO()->GetParams()->GetThumbnail = true;
  NoAlpha = LoadInto(Stream, false, true, std::move(NoAlpha));
  EXPECT_FALSE(NoAlpha->GetIEBitmap()->HasAlphaChannel());
}

}  // namespace
