// Blur behind a window: the compositor blurs what lies beneath the blur region before it
// blends the window there, and nowhere else; a back end with a desktop window per top-level
// window composes no screen the user sees, and composition is off there.
#include "PerWindowBackend.h"
#include "WindowTestSupport.h"
#include "platform/gdi/dc/Blit.h"
#include "platform/gdi/objects/GdiObjects.h"
#include "platform/gdi/region/Regions.h"
#include "platform/user/Dwm.h"

namespace {

// Windows that show nothing but their class's stock brush.
const char* SolidClass(const char* Name, Integer StockBrush) {
  WNDCLASSEX WC;
  WC.lpfnWndProc = MakeWndProc(DefWindowProc);
  WC.lpszClassName = Name;
  WC.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(StockBrush));
  RegisterClassEx(&WC);
  return Name;
}

HWND Solid(const char* Class, Integer X, Integer Y, Integer W, Integer H) {
  return CreateWindowEx(0, Class, "", WS_POPUP | WS_VISIBLE, X, Y, W, H, nullptr, nullptr, nullptr, nullptr);
}

class TBlurBehindTest : public TWindowTest {
 protected:
  void SetUp() override {
    TWindowTest::SetUp();
    static const char* Black = SolidClass("TvBlurBlack", BLACK_BRUSH);
    static const char* White = SolidClass("TvBlurWhite", WHITE_BRUSH);
    // Black left of x = 100, white from there, under a clear layered window at (50, 20).
    Solid(Black, 0, 0, 200, 100);
    WhiteSide = Solid(White, 100, 0, 100, 100);
    Glass = Popup(50, 20, 100, 60, WS_VISIBLE, WS_EX_LAYERED);
    std::vector<DWORD> Clear(100 * 60, 0);
    TSurface Src;
    Src.Width = 100;
    Src.Height = 60;
    Src.Stride = 400;
    Src.Row0 = reinterpret_cast<Byte*>(Clear.data());
    HDC SrcDC = TDeviceContext::CreateForSurface(&Src, {0, 0}, std::nullopt);
    BLENDFUNCTION Blend;
    Blend.AlphaFormat = AC_SRC_ALPHA;
    const POINT From{0, 0};
    const SIZE Size{100, 60};
    UpdateLayeredWindow(Glass, nullptr, nullptr, &Size, SrcDC, &From, 0, &Blend, ULW_ALPHA);
    DeleteDC(SrcDC);
    RunUntilIdle();
  }
  // Blur behind the glass within (25, 10, 75, 50) of it: the screen's (75, 30, 125, 70).
  HRESULT BlurRegion(BOOL Enable) {
    HRGN Region = CreateRectRgn(25, 10, 75, 50);
    DWM_BLURBEHIND BB;
    BB.dwFlags = DWM_BB_ENABLE | DWM_BB_BLURREGION;
    BB.fEnable = Enable;
    BB.hRgnBlur = Region;
    const HRESULT Result = DwmEnableBlurBehindWindow(Glass, &BB);
    DeleteObject(Region);  // the window keeps a copy
    RunUntilIdle();
    return Result;
  }
  static Integer Red(DWORD Pixel) { return static_cast<Integer>((Pixel >> 16) & 0xFF); }
  static bool Grey(DWORD Pixel) {
    return Red(Pixel) == static_cast<Integer>(Pixel & 0xFF) &&
           Red(Pixel) == static_cast<Integer>((Pixel >> 8) & 0xFF);
  }

  HWND WhiteSide = nullptr;
  HWND Glass = nullptr;
};

TEST_F(TBlurBehindTest, TheEdgeBeneathTheRegionIsBlurredAndNothingElse) {
  BOOL Composed = FALSE;
  ASSERT_EQ(DwmIsCompositionEnabled(&Composed), S_OK);
  ASSERT_TRUE(Composed);
  EXPECT_EQ(ScreenPixel(99, 50), 0u);
  ASSERT_EQ(BlurRegion(TRUE), S_OK);
  const DWORD Left = ScreenPixel(99, 50), Right = ScreenPixel(100, 50);
  EXPECT_TRUE(Grey(Left) && Grey(Right)) << std::hex << Left << " " << Right;
  EXPECT_GT(Red(Left), 0);
  EXPECT_LT(Red(Right), 255);
  // The blur is symmetric: what the black side gains the white side loses.
  EXPECT_EQ(Red(Left) + Red(Right), 255);
  // It reaches six pixels: two box passes of three.
  EXPECT_NE(ScreenPixel(94, 50), 0u);
  EXPECT_EQ(ScreenPixel(93, 50), 0u);
  EXPECT_EQ(ScreenPixel(106, 50), 0xFFFFFFu);
  // Outside the region, in the glass and beside it, the edge stays sharp.
  for (const TPoint P : {TPoint{99, 25}, TPoint{99, 75}, TPoint{99, 90}})
    EXPECT_EQ(ScreenPixel(P.X, P.Y), 0u) << P.X << "," << P.Y;
  EXPECT_EQ(ScreenPixel(100, 25), 0xFFFFFFu);

  // Without a region the whole window blurs; switched off, nothing does.
  DWM_BLURBEHIND Whole;
  Whole.dwFlags = DWM_BB_ENABLE | DWM_BB_BLURREGION;
  Whole.fEnable = TRUE;
  ASSERT_EQ(DwmEnableBlurBehindWindow(Glass, &Whole), S_OK);
  RunUntilIdle();
  EXPECT_NE(ScreenPixel(99, 25), 0u);
  EXPECT_EQ(ScreenPixel(99, 90), 0u);
  ASSERT_EQ(BlurRegion(FALSE), S_OK);
  EXPECT_EQ(ScreenPixel(99, 50), 0u);
  EXPECT_EQ(ScreenPixel(100, 50), 0xFFFFFFu);
}

TEST_F(TBlurBehindTest, AChangeBeneathReachesIntoTheBlurBeyondItsOwnArea) {
  ASSERT_EQ(BlurRegion(TRUE), S_OK);
  ASSERT_NE(ScreenPixel(99, 50), 0u);
  // The white side moves away, leaving black beneath all the glass: only its old place is
  // damaged, yet the blurred black side next to it must follow.
  SetWindowPos(WhiteSide, nullptr, 300, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RunUntilIdle();
  EXPECT_EQ(ScreenPixel(99, 50), 0u);
  EXPECT_EQ(ScreenPixel(100, 50), 0u);
}

TEST_F(TBlurBehindTest, WithoutAComposedScreenCompositionIsOffAndNothingBlurs) {
  {
    TPerWindowBackend PerWindow;
    BOOL Composed = TRUE;
    EXPECT_EQ(DwmIsCompositionEnabled(&Composed), S_OK);
    EXPECT_FALSE(Composed);
    // The setting is kept, but no blur is drawn.
    EXPECT_EQ(BlurRegion(TRUE), S_OK);
    EXPECT_TRUE(PeekWindow(Glass)->BlurBehind);
    EXPECT_EQ(ScreenPixel(99, 50), 0u);
  }
  RunUntilIdle();
  EXPECT_NE(ScreenPixel(99, 50), 0u);
}

TEST_F(TBlurBehindTest, WindowAttributesAndBadArguments) {
  const BOOL Off = TRUE;
  EXPECT_EQ(DwmSetWindowAttribute(Glass, DWMWA_TRANSITIONS_FORCEDISABLED, &Off, sizeof(Off)), S_OK);
  EXPECT_TRUE(PeekWindow(Glass)->TransitionsForceDisabled);
  const BOOL On = FALSE;
  EXPECT_EQ(DwmSetWindowAttribute(Glass, DWMWA_TRANSITIONS_FORCEDISABLED, &On, sizeof(On)), S_OK);
  EXPECT_FALSE(PeekWindow(Glass)->TransitionsForceDisabled);

  HWND Inner = Child(Glass, 0, 0, 10, 10);
  const DWM_BLURBEHIND BB{DWM_BB_ENABLE, TRUE, nullptr, FALSE};
  EXPECT_EQ(DwmIsCompositionEnabled(nullptr), E_INVALIDARG);
  EXPECT_EQ(DwmEnableBlurBehindWindow(Glass, nullptr), E_INVALIDARG);
  EXPECT_EQ(DwmEnableBlurBehindWindow(Inner, &BB), E_INVALIDARG);  // top-level windows only
  EXPECT_EQ(DwmEnableBlurBehindWindow(nullptr, &BB), E_INVALIDARG);
  EXPECT_EQ(DwmSetWindowAttribute(Glass, DWMWA_TRANSITIONS_FORCEDISABLED, &Off, 1), E_INVALIDARG);
  EXPECT_EQ(DwmSetWindowAttribute(Glass, 2, &Off, sizeof(Off)), E_INVALIDARG);
  EXPECT_EQ(DwmSetWindowAttribute(Inner, DWMWA_TRANSITIONS_FORCEDISABLED, &Off, sizeof(Off)), E_INVALIDARG);
}

}  // namespace
