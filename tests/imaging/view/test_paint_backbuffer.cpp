// The back buffer the view composes: the picture at zoom 50, 100 and 200 with its centring and
// the background around it, layers with transparency and alpha, boxes and grips, the grid.
#include <gtest/gtest.h>

#include "PaintTestSupport.h"
#include "ViewCoreTestSupport.h"
#include "imaging/view/zezudidviewpaint.h"

namespace {

// A TColor holds blue in its high byte, 0xBBGGRR, so the same colour reads 0x70, 0x50, 0x30 as
// red, green and blue.
constexpr TColor BackBufferColour = 0x305070;
const TIERGBTriple BackBufferRgb = Rgb(0x70, 0x50, 0x30);
// The pattern's blue is fixed at 100, so white cannot be mistaken for a picture pixel.
const TIERGBTriple WhiteLayerRgb = Rgb(255, 255, 255);

// The pattern picture's pixel (x, y): red x * 10, green y * 20, blue 100.
TIERGBTriple PatternRgb(Integer X, Integer Y) {
  // The casts wrap above 255: column 35 has red 350 - 256 = 94. The colours therefore repeat in
  // wide pictures.
  return Rgb(static_cast<Byte>(X * 10), static_cast<Byte>(Y * 20), 100);
}

// D moved toward V by T / 256, as the renderer mixes.
TIERGBTriple MixedRgb(TIERGBTriple D, TIERGBTriple V, Integer T) {
  // The shift drops the fraction: from 20 toward 255 with T 128 gives 20 + (30080 >> 8) = 137. T
  // 255 ends at 254 and not at 255, so full alpha in a mix is not quite the layer's own colour.
  const auto C = [T](Byte DC, Byte VC) { return static_cast<Byte>(DC + ((T * (VC - DC)) >> 8)); };
  // The triple begins with blue, so the braces run blue, green, red, the reverse of Rgb's
  // arguments.
  return {C(D.rgbtBlue, V.rgbtBlue), C(D.rgbtGreen, V.rgbtGreen), C(D.rgbtRed, V.rgbtRed)};
}

class ViewBackBuffer : public ::testing::Test {
 protected:
  // Replaces the view, and with it its layers: pointers from AddLayer or GetLayer do not outlive
  // another call.
  void Make(Integer Width, Integer Height, Integer PictureWidth, Integer PictureHeight, Double Zoom = 100) {
    View = std::make_unique<TPaintedView>(Width, Height);
    View->SetBackground(BackBufferColour);
    View->Show(*PatternPicture(PictureWidth, PictureHeight), Zoom);
  }
  // A layer of its own Width x Height bitmap filled with Colour at (X, Y); layer 0 stays current.
  TIELayer* AddLayer(Integer X, Integer Y, Integer Width, Integer Height, TIERGBTriple Colour) {
    TIELayer* Layer = View->GetLayer(View->LayersAdd());
    Layer->Bitmap->Allocate(Width, Height, ie24RGB);
    for (Integer J = 0; J < Height; ++J)
      for (Integer I = 0; I < Width; ++I) Layer->Bitmap->SetPixel24(I, J, Colour);
    // The position counts in pixels of the background picture. With the offsets (6, 5) used in
    // many tests, a layer at (2, 1) appears at (8, 6) in the buffer.
    Layer->PosX = X;
    Layer->PosY = Y;
    // The box, the grips and the shading belong to the current layer, so a test that wants them
    // selects layer 1 itself.
    View->SetLayersCurrent(0);
    return Layer;
  }
  std::unique_ptr<TPaintedView> View;
};

TEST_F(ViewBackBuffer, ZoomHundredCentresThePictureOnTheBackground) {
  Make(20, 16, 8, 6);
  auto B = View->Compose();
  // Offsets (20 - 8) / 2 = 6 and (16 - 6) / 2 = 5.
  EXPECT_TRUE(PixelIs(*B, 6, 5, PatternRgb(0, 0)));
  EXPECT_TRUE(PixelIs(*B, 13, 10, PatternRgb(7, 5)));
  EXPECT_TRUE(PixelIs(*B, 9, 7, PatternRgb(3, 2)));
  // One step beyond the picture on each side: left, right, above and below. An offset wrong by one
  // fails here.
  EXPECT_TRUE(PixelIs(*B, 5, 5, BackBufferRgb));
  EXPECT_TRUE(PixelIs(*B, 14, 10, BackBufferRgb));
  EXPECT_TRUE(PixelIs(*B, 6, 4, BackBufferRgb));
  EXPECT_TRUE(PixelIs(*B, 6, 11, BackBufferRgb));
  EXPECT_TRUE(PixelIs(*B, 0, 0, BackBufferRgb));
  EXPECT_TRUE(PixelIs(*B, 19, 15, BackBufferRgb));
}

TEST_F(ViewBackBuffer, ZoomTwoHundredRepeatsEachPixelTwice) {
  Make(20, 16, 8, 6, 200);
  auto B = View->Compose();
  // 16 x 12 at offsets 2, 2: control pixels 2 and 3 show column 0, 4 and 5 column 1.
  for (const auto& [X, Y, PX, PY] :
       {std::tuple{2, 2, 0, 0}, std::tuple{3, 3, 0, 0}, std::tuple{4, 2, 1, 0}, std::tuple{5, 5, 1, 1},
        std::tuple{17, 13, 7, 5}, std::tuple{10, 8, 4, 3}})
    EXPECT_TRUE(PixelIs(*B, X, Y, PatternRgb(PX, PY)));
  // The picture fills columns 2 to 17 and rows 2 to 13; these are the neighbours just outside.
  EXPECT_TRUE(PixelIs(*B, 1, 2, BackBufferRgb));
  EXPECT_TRUE(PixelIs(*B, 18, 13, BackBufferRgb));
  EXPECT_TRUE(PixelIs(*B, 17, 14, BackBufferRgb));
}

// Halving skips pixels and does not average them: the four columns show 0, 2, 4 and 6, the three
// rows 0, 2 and 4.
TEST_F(ViewBackBuffer, ZoomFiftyShowsEveryEvenPixel) {
  Make(20, 16, 8, 6, 50);
  auto B = View->Compose();
  // 4 x 3 at offsets 8 and 6 (13 div 2).
  for (Integer S = 0; S < 4; ++S)
    for (Integer T = 0; T < 3; ++T) EXPECT_TRUE(PixelIs(*B, 8 + S, 6 + T, PatternRgb(2 * S, 2 * T)));
  EXPECT_TRUE(PixelIs(*B, 7, 6, BackBufferRgb));
  EXPECT_TRUE(PixelIs(*B, 12, 6, BackBufferRgb));
  EXPECT_TRUE(PixelIs(*B, 8, 9, BackBufferRgb));
}

// Make is not called, so the view has no picture at all; then not even the background is painted
// and the buffer stays black.
TEST_F(ViewBackBuffer, AnEmptyPictureLeavesTheBufferAsItWas) {
  View = std::make_unique<TPaintedView>(10, 10);
  auto B = View->Compose();
  EXPECT_TRUE(PixelIs(*B, 5, 5, Rgb(0, 0, 0)));
}

TEST_F(ViewBackBuffer, ALayerMixesByItsTransparency) {
  Make(20, 16, 8, 6);
  TIELayer* Top = AddLayer(2, 1, 2, 2, WhiteLayerRgb);
  Top->Transparency = 128;
  auto B = View->Compose();
  // With 128 the layer goes halfway: the red of 20 becomes 137.
  EXPECT_TRUE(PixelIs(*B, 8, 6, MixedRgb(PatternRgb(2, 1), WhiteLayerRgb, 128)));
  EXPECT_TRUE(PixelIs(*B, 9, 7, MixedRgb(PatternRgb(3, 2), WhiteLayerRgb, 128)));
  EXPECT_TRUE(PixelIs(*B, 10, 6, PatternRgb(4, 1)));
  EXPECT_TRUE(PixelIs(*B, 7, 6, PatternRgb(1, 1)));
  // Right and bottom are exclusive: the 2 x 2 layer covers columns 8 and 9 and rows 6 and 7, so
  // (10, 6) above is still picture.
  EXPECT_EQ(Top->ScreenRect, (TRect{8, 6, 10, 8}));
}

TEST_F(ViewBackBuffer, ALayerMixesByItsAlphaChannel) {
  Make(20, 16, 8, 6);
  TIELayer* Top = AddLayer(2, 1, 2, 2, WhiteLayerRgb);
  TIEBitmap* Alpha = Top->Bitmap->GetAlphaChannel();
  Alpha->SetPixel8(0, 0, 0);
  Alpha->SetPixel8(1, 0, 255);
  Alpha->SetPixel8(0, 1, 128);
  Alpha->SetPixel8(1, 1, 64);
  // The alpha pixels were written directly, so the mark that calls the channel full is cleared by
  // hand.
  Alpha->SetFull(false);
  auto B = View->Compose();
  EXPECT_TRUE(PixelIs(*B, 8, 6, PatternRgb(2, 1)));
  EXPECT_TRUE(PixelIs(*B, 9, 6, MixedRgb(PatternRgb(3, 1), WhiteLayerRgb, 255)));
  EXPECT_TRUE(PixelIs(*B, 8, 7, MixedRgb(PatternRgb(2, 2), WhiteLayerRgb, 128)));
  EXPECT_TRUE(PixelIs(*B, 9, 7, MixedRgb(PatternRgb(3, 2), WhiteLayerRgb, 64)));
  // Without the alpha channel in use the layer covers its place.
  View->SetEnableAlphaChannel(false);
  // The pixel checked next had alpha 0 and was invisible before; now it is plain white, so the
  // alpha is truly ignored.
  B = View->Compose();
  EXPECT_TRUE(PixelIs(*B, 8, 6, WhiteLayerRgb));
}

TEST_F(ViewBackBuffer, TinyLayersAndHiddenLayersAreNotDrawn) {
  Make(20, 16, 8, 6);
  // One pixel is below the view's smallest drawn size at first. Setting that size to 1 brings the
  // layer out at (7, 6), its position (1, 1) plus the offsets.
  TIELayer* Dot = AddLayer(1, 1, 1, 1, WhiteLayerRgb);
  TIELayer* Hidden = AddLayer(4, 1, 2, 2, WhiteLayerRgb);
  Hidden->Visible = false;
  auto B = View->Compose();
  EXPECT_TRUE(PixelIs(*B, 7, 6, PatternRgb(1, 1)));
  EXPECT_TRUE(PixelIs(*B, 10, 6, PatternRgb(4, 1)));
  View->SetMinLayerSize(1);
  B = View->Compose();
  EXPECT_TRUE(PixelIs(*B, 7, 6, WhiteLayerRgb));
  (void)Dot;
}

// A single layer moved by one pixel leaves the simple placement and draws the same at zoom 100.
TEST_F(ViewBackBuffer, MovingTheOnlyLayerKeepsItsPixelsInPlace) {
  Make(20, 16, 8, 6);
  auto Simple = View->Compose();
  View->GetLayer(0)->PosX = 1;
  auto Placed = View->Compose();
  EXPECT_TRUE(PixelIs(*Placed, 7, 5, PatternRgb(0, 0)));
  EXPECT_TRUE(PixelIs(*Placed, 6, 5, BackBufferRgb));
  // The earlier result keeps its pixels after the second paint, so two compositions can be
  // compared.
  EXPECT_TRUE(PixelIs(*Simple, 6, 5, PatternRgb(0, 0)));
}

TEST_F(ViewBackBuffer, CurrentLayerShowsItsBoxAndGrips) {
  Make(80, 70, 60, 50);
  TIELayer* Top = AddLayer(5, 5, 30, 20, WhiteLayerRgb);
  View->SetLayersCurrent(1);
  View->SetMouseInteract(TIEMouseInteract{miMoveLayers, miResizeLayers});
  // A locked layer has no grips, so the lock is taken off explicitly.
  Top->Locked = false;
  auto B = View->Compose();
  // Offsets 10, 10: the box is (15, 15) - (45, 35), outline on its first row and column.
  EXPECT_EQ(Top->ScreenRect, (TRect{15, 15, 45, 35}));
  const TIERGBTriple Grip = Rgb(0xFF, 0xFF, 0xBA);
  const TIERGBTriple Black = Rgb(0, 0, 0);
  // Column 22 is free of grips: the corner grip ends at 20 and the middle one begins at 25. Row 34
  // is the last inside the box, as its bottom 35 is exclusive.
  EXPECT_TRUE(PixelIs(*B, 22, 15, Black));
  EXPECT_TRUE(PixelIs(*B, 22, 34, Black));
  EXPECT_TRUE(PixelIs(*B, 22, 16, WhiteLayerRgb));
  // The grips are centred on the rectangle's corner values and on the middles between them, so
  // those at 45 and 35 sit one pixel beyond the layer's last column and row.
  for (const auto& [X, Y] : {std::pair{15, 15}, std::pair{45, 15}, std::pair{45, 35}, std::pair{15, 35},
                             std::pair{15, 25}, std::pair{45, 25}, std::pair{30, 15}, std::pair{30, 35}})
    EXPECT_TRUE(PixelIs(*B, X, Y, Grip));
  EXPECT_TRUE(PixelIs(*B, 30, 25, WhiteLayerRgb)) << "no rotation centre without miRotateLayers";
  View->SetMouseInteract(TIEMouseInteract{miRotateLayers});
  B = View->Compose();
  // The rotation centre is the middle of the box, (15 + 45) / 2 = 30 and (15 + 35) / 2 = 25.
  EXPECT_TRUE(PixelIs(*B, 30, 25, Grip));
  EXPECT_TRUE(PixelIs(*B, 15, 15, WhiteLayerRgb)) << "neither box nor resize grips";
}

TEST_F(ViewBackBuffer, GripHandlerIsAskedNineTimesAndDrawsInstead) {
  Make(80, 70, 60, 50);
  AddLayer(5, 5, 30, 20, WhiteLayerRgb);
  View->SetLayersCurrent(1);
  View->SetMouseInteract(TIEMouseInteract{miResizeLayers});
  std::vector<Integer> Grips;
  std::vector<TRect> Rects;
  // The recorder points to the vectors of the test, so the test can check and clear them directly.
  // Rect arrives by reference, and a copy of it is stored.
  struct TRecorder {
    std::vector<Integer>* Grips;
    std::vector<TRect>* Rects;
    void Grip(TObject*, TBitmap*, Integer, Integer Grip, TRect& Rect) {
      Grips->push_back(Grip);
      Rects->push_back(Rect);
    }
  } Recorder{&Grips, &Rects};
  View->OnDrawLayerGrip = TIEDrawLayerGrip(&Recorder, &TRecorder::Grip);
  auto B = View->Compose();
  // 0 to 3 are the corners, 4 to 7 the sides and 8 the centre, which is asked for even though only
  // resizing is on.
  EXPECT_EQ(Grips, (std::vector<Integer>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  // Grips reach 5 pixels to each side of their point: 1 is the top right corner (45, 15), 8 the
  // middle (30, 25).
  EXPECT_EQ(Rects[1], (TRect{40, 10, 50, 20}));
  EXPECT_EQ(Rects[8], (TRect{25, 20, 35, 30}));
  EXPECT_TRUE(PixelIs(*B, 45, 15, PatternRgb(35, 5))) << "the handler drew nothing";
  // Rotating layers: the handler is not asked for resize grips, the centre is drawn anyway.
  Grips.clear();
  // The handler stays attached here, so the empty list shows that rotating alone does not ask it.
  View->SetMouseInteract(TIEMouseInteract{miRotateLayers});
  B = View->Compose();
  EXPECT_TRUE(Grips.empty());
  EXPECT_TRUE(PixelIs(*B, 30, 25, Rgb(0xFF, 0xFF, 0xBA)));
}

TEST_F(ViewBackBuffer, RotatedLayerGripsSitOnItsTurnedCorners) {
  Make(80, 70, 60, 50);
  TIELayer* Top = AddLayer(10, 10, 20, 10, WhiteLayerRgb);
  Top->SetRotate(90);
  // The result is not needed, but the paint is: it fills DrawGeometry, which the corners and the
  // grip rectangles are read from.
  View->Compose();
  const TPoint* C = Top->DrawGeometry.Corners;
  // Turned a quarter counter-clockwise about (10, 5): (0, 0) goes to (5, 15).
  EXPECT_EQ(C[0], (TPoint{10 + 5 + 10, 10 + 15 + 10}));
  EXPECT_EQ(C[1], (TPoint{10 + 5 + 10, 10 - 5 + 10}));
  const TIELayerGripRects Rects = IELayerGripRects(Top, 5);
  EXPECT_EQ(Rects[0], (TRect{20, 30, 30, 40}));
  // Its middle is (25, 25), halfway between the turned corners (25, 35) and (25, 15), so the side
  // grips follow the rotation too.
  EXPECT_EQ(Rects[6], (TRect{20, 20, 30, 30})) << "the middle of the top side";
}

TEST_F(ViewBackBuffer, GridLinesInvertFromZoomFourHundred) {
  Make(20, 16, 4, 3, 400);
  const auto Plain = View->Compose();
  View->SetDisplayGrid(true);
  const auto Grid = View->Compose();
  // 16 x 12 at offsets 2, 2: lines every 4 pixels from 2.
  const auto Inverted = [](TIERGBTriple P) {
    // The operator ~ works on int, so the cast back to Byte is needed to get 255 - value.
    return TIERGBTriple{static_cast<Byte>(~P.rgbtBlue), static_cast<Byte>(~P.rgbtGreen),
                        static_cast<Byte>(~P.rgbtRed)};
  };
  // Column 6 is a vertical line and row 10 a horizontal one; column 7 lies between lines.
  // Inverting twice gives the old colour back, which is why the crossing at (6, 6) looks
  // untouched.
  EXPECT_TRUE(PixelIs(*Grid, 6, 4, Inverted(Plain->GetPixel24(6, 4))));
  EXPECT_TRUE(PixelIs(*Grid, 4, 10, Inverted(Plain->GetPixel24(4, 10))));
  EXPECT_TRUE(PixelIs(*Grid, 7, 4, Plain->GetPixel24(7, 4)));
  EXPECT_TRUE(PixelIs(*Grid, 6, 6, Plain->GetPixel24(6, 6))) << "crossings are inverted twice";
  EXPECT_TRUE(PixelIs(*Grid, 2, 9, Inverted(Plain->GetPixel24(2, 9))));

  // 399 is just below the limit. Its plain picture is composed anew for the comparison, since the
  // one at 400 is scaled differently.
  View->SetZoom(399);
  View->Relayout();
  const auto Below = View->Compose();
  View->SetDisplayGrid(false);
  const auto BelowPlain = View->Compose();
  for (Integer Y = 0; Y < 16; ++Y)
    for (Integer X = 0; X < 20; ++X) ASSERT_TRUE(PixelIs(*Below, X, Y, BelowPlain->GetPixel24(X, Y)));
}

// The zoom of 800 is well above the grid's limit, so only the picture's size can keep the lines
// away.
TEST_F(ViewBackBuffer, NoGridOverASinglePixel) {
  Make(20, 16, 1, 1, 800);
  const auto Plain = View->Compose();
  View->SetDisplayGrid(true);
  const auto Grid = View->Compose();
  for (Integer Y = 0; Y < 16; ++Y)
    for (Integer X = 0; X < 20; ++X) ASSERT_TRUE(PixelIs(*Grid, X, Y, Plain->GetPixel24(X, Y)));
}

TEST_F(ViewBackBuffer, OutsideTheBackgroundLayerIsDottedOrBrightened) {
  Make(20, 16, 8, 6);
  View->SetOutsideLayersMode(2);
  auto B = View->Compose();
  // Mode 2 sets grey dots and leaves the neighbour (1, 0) as background; the picture itself gets
  // none.
  EXPECT_TRUE(PixelIs(*B, 0, 0, Rgb(128, 128, 128)));
  EXPECT_TRUE(PixelIs(*B, 1, 0, BackBufferRgb));
  EXPECT_TRUE(PixelIs(*B, 6, 5, PatternRgb(0, 0)));
  View->SetOutsideLayersMode(3);
  View->SetOutsideLayersValue(200);
  B = View->Compose();
  // Mode 3 adds the value to each channel and stops at 255: 0x70 + 200 and 0x50 + 200 are too
  // large, while 0x30 + 200 = 248 still fits.
  EXPECT_TRUE(PixelIs(*B, 1, 0, Rgb(255, 255, 0x30 + 200)));
  EXPECT_TRUE(PixelIs(*B, 13, 10, PatternRgb(7, 5)));
}

TEST_F(ViewBackBuffer, AMaskLayerLimitsTheLayerBelowAndItsAlphaIsKept) {
  Make(20, 16, 8, 6);
  TIELayer* Top = AddLayer(2, 1, 2, 2, WhiteLayerRgb);
  TIELayer* Mask = AddLayer(2, 1, 2, 2, WhiteLayerRgb);
  Mask->IsMask = true;
  // The mask is not drawn itself, yet it still limits the layer below it.
  Mask->Visible = false;
  // The white bitmap from AddLayer is replaced by a grey one, whose values serve as the alpha of
  // the layer below: 0 hides it, 128 mixes it halfway.
  Mask->Bitmap->Allocate(2, 2, ie8g);
  Mask->Bitmap->SetPixel8(0, 0, 0);
  Mask->Bitmap->SetPixel8(1, 0, 255);
  Mask->Bitmap->SetPixel8(0, 1, 128);
  Mask->Bitmap->SetPixel8(1, 1, 255);
  auto B = View->Compose();
  EXPECT_TRUE(PixelIs(*B, 8, 6, PatternRgb(2, 1)));
  EXPECT_TRUE(PixelIs(*B, 9, 6, MixedRgb(PatternRgb(3, 1), WhiteLayerRgb, 255)));
  EXPECT_TRUE(PixelIs(*B, 8, 7, MixedRgb(PatternRgb(2, 2), WhiteLayerRgb, 128)));
  EXPECT_FALSE(Top->Bitmap->HasAlphaChannel()) << "the layer's own alpha comes back";
  ASSERT_NE(Top->MaskAlphaCache, nullptr);
  EXPECT_EQ(Top->MaskAlphaCache->GetPixel8(0, 1), 128);
  // The cache serves the next paint.
  Mask->Bitmap->Fill(255);
  // The mask is now 255 throughout, but the paint still uses the cached alpha of 0 at this pixel.
  // Changing the mask's pixels alone does not renew the cache.
  B = View->Compose();
  EXPECT_TRUE(PixelIs(*B, 8, 6, PatternRgb(2, 1)));
}

TEST_F(ViewBackBuffer, OutsideModeOneFadesWhatLiesBeyondTheBackgroundLayer) {
  Make(20, 16, 8, 6);
  // The layer hangs over the 8 x 6 picture: only its columns 6 and 7 and its rows 4 and 5 lie on
  // it.
  AddLayer(6, 4, 4, 4, WhiteLayerRgb);
  View->SetOutsideLayersMode(1);
  auto B = View->Compose();
  EXPECT_TRUE(PixelIs(*B, 12, 9, MixedRgb(PatternRgb(6, 4), WhiteLayerRgb, 255)));
  // Beyond the picture the layer is mixed with 60 instead of 255, so the background's blue of 48
  // rises only to 48 + (12420 >> 8) = 96.
  EXPECT_TRUE(PixelIs(*B, 14, 9, MixedRgb(BackBufferRgb, WhiteLayerRgb, 60)));
  EXPECT_TRUE(PixelIs(*B, 12, 11, MixedRgb(BackBufferRgb, WhiteLayerRgb, 60)));
}

TEST_F(ViewBackBuffer, ClippedLayersStayOverTheBackgroundLayer) {
  Make(20, 16, 8, 6);
  // At -2 the layer begins two columns left of the picture and covers buffer columns 4 to 7.
  // Clipping takes away 4 and 5 and leaves 6 and 7.
  TIELayer* Top = AddLayer(-2, 0, 4, 2, WhiteLayerRgb);
  auto B = View->Compose();
  EXPECT_TRUE(PixelIs(*B, 4, 5, WhiteLayerRgb));
  Top->ClipToBackground = true;
  B = View->Compose();
  EXPECT_TRUE(PixelIs(*B, 4, 5, BackBufferRgb));
  EXPECT_TRUE(PixelIs(*B, 5, 5, BackBufferRgb));
  EXPECT_TRUE(PixelIs(*B, 6, 5, WhiteLayerRgb));
  EXPECT_TRUE(PixelIs(*B, 7, 6, WhiteLayerRgb));
  EXPECT_TRUE(PixelIs(*B, 8, 5, PatternRgb(2, 0)));
}

TEST_F(ViewBackBuffer, CurrentLayerShadesWhatLiesOutsideIt) {
  Make(20, 16, 8, 6);
  TIELayer* Top = AddLayer(2, 1, 2, 2, WhiteLayerRgb);
  Top->ShadeOutside = true;
  View->SetLayersCurrent(1);
  auto B = View->Compose();
  const TIERGBTriple Shade = Rgb(97, 97, 97);
  // Outside the layer, the shaded points checked have an even x + y and the untouched ones an odd
  // sum.
  EXPECT_TRUE(PixelIs(*B, 0, 0, Shade));
  EXPECT_TRUE(PixelIs(*B, 1, 0, BackBufferRgb));
  EXPECT_TRUE(PixelIs(*B, 6, 6, Shade));
  EXPECT_TRUE(PixelIs(*B, 7, 6, PatternRgb(1, 1)));
  EXPECT_TRUE(PixelIs(*B, 8, 6, WhiteLayerRgb)) << "the layer itself";
  // The sum is even here, so a point outside would be shaded; the layer's right and bottom values
  // 10 and 8 still count as inside.
  EXPECT_TRUE(PixelIs(*B, 10, 8, PatternRgb(4, 3))) << "its far edges count as inside";
  EXPECT_TRUE(PixelIs(*B, 12, 8, Shade));
}

// The background is painted (or handed to the handler) only where the picture leaves room.
TEST_F(ViewBackBuffer, BackgroundHandlerAndTheCoveredCase) {
  Make(20, 16, 8, 6);
  // The rectangle is checked inside the handler, so the check runs whenever the view calls it. It
  // must span the whole buffer and not only the strips beside the picture.
  struct THandler {
    Integer Calls = 0;
    void Draw(TObject*, TCanvas*, TRect Rect, bool& Handled) {
      ++Calls;
      EXPECT_EQ(Rect, (TRect{0, 0, 20, 16}));
      Handled = true;
    }
  } Handler;
  View->OnDrawBackground = TIEOnDrawBackground(&Handler, &THandler::Draw);
  auto B = View->Compose();
  EXPECT_EQ(Handler.Calls, 1);
  EXPECT_TRUE(PixelIs(*B, 0, 0, Rgb(0, 0, 0))) << "handled: nothing painted";
  EXPECT_TRUE(PixelIs(*B, 6, 5, PatternRgb(0, 0)));
  // The new picture is as large as the buffer. The handler is still attached, so an unchanged
  // count means it was not asked.
  View->Show(*PatternPicture(20, 16));
  View->Compose();
  EXPECT_EQ(Handler.Calls, 1) << "an opaque picture covering the buffer needs no background";
}

// The glass shows the background layer's pixels under it, enlarged; reaching outside the
// background, it keeps what it showed last.
TEST_F(ViewBackBuffer, MagnifierEnlargesTheBackgroundUnderItsGlass) {
  Make(60, 50, 40, 30);
  TIELayer* Glass = AddLayer(10, 10, 10, 10, WhiteLayerRgb);
  Glass->Magnifier.Enabled = true;
  Glass->Magnifier.Rate = 2;
  Glass->Magnifier.Source = 0;
  auto B = View->Compose();
  // The glass spans control pixels 23..27, picture pixels 13..18 drawn over 10 pixels.
  EXPECT_TRUE(PixelIs(*B, 20, 20, PatternRgb(13, 13)));
  EXPECT_TRUE(PixelIs(*B, 29, 29, PatternRgb(18, 18)));
  // Six picture pixels are spread over ten, so buffer row 22, the third of the glass, shows 13 + 2
  // * 6 / 10 = 14 in whole numbers.
  EXPECT_TRUE(PixelIs(*B, 21, 22, PatternRgb(13, 14)));
  Glass->PosX = 36;
  B = View->Compose();
  // The glass now starts at 36 + 10 = 46 and hangs over the picture's edge at 40, so its first and
  // last pixels are those of the previous paint.
  EXPECT_TRUE(PixelIs(*B, 46, 20, PatternRgb(13, 13)));
  EXPECT_TRUE(PixelIs(*B, 55, 29, PatternRgb(18, 18)));
}

TEST_F(ViewBackBuffer, HighlightedPixelIsOutlinedInRedOnTheGrid) {
  Make(20, 16, 4, 3, 400);
  View->SetDisplayGrid(true);
  const auto Grid = View->Compose();
  View->SetHighlightedPixel({1, 1});
  const auto Marked = View->Compose();
  // The cell of pixel (1, 1) runs from (6, 6) to (10, 10).
  const TIERGBTriple Edge = Marked->GetPixel24(6, 8);
  EXPECT_FALSE(Edge == Grid->GetPixel24(6, 8));
  EXPECT_GT(Edge.rgbtRed, 150);
  EXPECT_LT(Edge.rgbtGreen, 100);
  EXPECT_TRUE(PixelIs(*Marked, 8, 8, Grid->GetPixel24(8, 8))) << "the cell itself is left alone";
  EXPECT_TRUE(PixelIs(*Marked, 16, 4, Grid->GetPixel24(16, 4)));
}

// Every drawn pixel shows the picture pixel the view's own conversion names, fractional zooms
// and a scrolled view included.
TEST_F(ViewBackBuffer, DrawnPixelsFollowTheViewsConversion) {
  // At zoom 300 the 20 x 12 picture becomes 60 x 36: it fits the 70 x 50 view but not the 40 x 30
  // one, which therefore can scroll to (7, 5).
  for (const auto& [Zoom, ViewX, ViewY] :
       {std::tuple{33.0, 0, 0}, std::tuple{50.0, 0, 0}, std::tuple{100.0, 0, 0}, std::tuple{150.0, 0, 0},
        std::tuple{200.0, 0, 0}, std::tuple{300.0, 0, 0}, std::tuple{300.0, 7, 5}}) {
    // The scrolled case needs a view smaller than the zoomed picture.
    Make(ViewX ? 40 : 70, ViewX ? 30 : 50, 20, 12, Zoom);
    View->SetViewXY(ViewX, ViewY);
    // If the view had limited the position, the scrolled case would silently repeat the plain one.
    ASSERT_EQ(View->GetViewX(), ViewX);
    auto B = View->Compose();
    const TIELayerDrawGeometry& G = View->GetLayer(0)->DrawGeometry;
    // An empty rectangle would let the loops below pass without checking a pixel.
    ASSERT_GT(G.DestWidth, 0);
    // When scrolled, the picture reaches past the buffer, so the loops stop at whichever ends
    // first.
    for (Integer Y = G.DestY; Y < G.DestY + G.DestHeight && Y < B->GetHeight(); ++Y)
      for (Integer X = G.DestX; X < G.DestX + G.DestWidth && X < B->GetWidth(); ++X)
        ASSERT_TRUE(PixelIs(*B, X, Y, PatternRgb(View->XScr2Bmp(X), View->YScr2Bmp(Y)))) << "zoom " << Zoom;
  }
}

TEST_F(ViewBackBuffer, RotatedLayerBoxIsAPolygonThroughItsCorners) {
  Make(80, 70, 60, 50);
  TIELayer* Top = AddLayer(20, 15, 20, 20, WhiteLayerRgb);
  View->SetLayersCurrent(1);
  // miResizeLayers is left out on purpose of the check: corner grips would cover the outline
  // pixels tested below.
  View->SetMouseInteract(TIEMouseInteract{miMoveLayers, miRotateLayers});
  Top->SetRotate(45);
  auto B = View->Compose();
  const TPoint* C = Top->DrawGeometry.Corners;
  const TIERGBTriple Black = Rgb(0, 0, 0);
  for (Integer K = 0; K < 4; ++K) EXPECT_TRUE(PixelIs(*B, C[K].X, C[K].Y, Black)) << K;
  // A diamond: the middle of a side is outlined, the corner of its bounding box is not.
  const TPoint Middle{(C[0].X + C[1].X) / 2, (C[0].Y + C[1].Y) / 2};
  EXPECT_TRUE(PixelIs(*B, Middle.X, Middle.Y, Black))
      << C[0].X << "," << C[0].Y << " " << C[1].X << "," << C[1].Y;
  const TRect& R = Top->ScreenRect;
  // Just inside the bounding box's corner there is neither outline nor layer, so an upright box or
  // an unturned layer would fail here.
  EXPECT_FALSE(B->GetPixel24(R.Left + 1, R.Top + 1) == Black);
  EXPECT_FALSE(B->GetPixel24(R.Left + 1, R.Top + 1) == WhiteLayerRgb);
}

}  // namespace
