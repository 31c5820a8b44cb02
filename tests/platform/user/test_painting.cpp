// Update regions, WM_PAINT, clipping, geometry messages, window regions, layered windows and
// the screen they make.
#include "WindowTestSupport.h"
#include "platform/gdi/dc/Blit.h"
#include "platform/gdi/dc/Painting.h"
#include "platform/gdi/objects/Dib.h"
#include "platform/gdi/objects/GdiObjects.h"
#include "platform/gdi/region/Regions.h"

namespace {

constexpr COLORREF PaintRed = RGB(255, 0, 0), PaintBlue = RGB(0, 0, 255), PaintGreen = RGB(0, 255, 0);
// A COLORREF keeps red in its low byte and a screen pixel keeps it in bits 16 to 23, so PaintRed,
// 0x0000FF, becomes 0xFF0000.
constexpr DWORD Px(COLORREF C) {
  return (GetRValue(C) << 16) | (GetGValue(C) << 8) | GetBValue(C);
}

// GWLP_USERDATA holds the colour the window paints its whole client area with.
TRegionData GLastPaintRgn;
// Overwritten by every WM_PAINT that reaches FillingProc, whatever the window, so it has to be
// read before another such window paints. GLastPaintRgn follows the same rule.
RECT GLastPaintRect;
LRESULT FillingProc(HWND W, UINT Msg, WPARAM WP, LPARAM LP) {
  if (Msg == WM_PAINT) {
    RecordMessage(W, Msg, WP, LP);
    HRGN R = CreateRectRgn(0, 0, 0, 0);
    // Has to come before BeginPaint, which validates the window and leaves the update region
    // empty.
    GetUpdateRgn(W, R, FALSE);
    GLastPaintRgn = R->Data;
    DeleteObject(R);
    PAINTSTRUCT PS;
    HDC DC = BeginPaint(W, &PS);
    GLastPaintRect = PS.rcPaint;
    HBRUSH B = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtr(W, GWLP_USERDATA)));
    RECT C;
    GetClientRect(W, &C);
    // Fills the whole client area and leaves it to the clipping of the paint DC to confine the
    // change, which the tests with small update rectangles depend on.
    FillRect(DC, &C, B);
    DeleteObject(B);
    EndPaint(W, &PS);
    return 0;
  }
  if (Msg == WM_ERASEBKGND) {
    RecordMessage(W, Msg, WP, LP);
    // Nonzero tells BeginPaint that the background is done; nothing is drawn, so the pixels of
    // these windows come from WM_PAINT.
    return 1;
  }
  return RecordingProc(W, Msg, WP, LP);
}

struct TPaintTest : TWindowTest {
  static HWND Filled(HWND Parent, DWORD Style, Integer X, Integer Y, Integer W, Integer H, COLORREF Color,
                     DWORD ExStyle = 0) {
    // ExStyle reaches only top-level windows; with a parent it is dropped.
    HWND Wnd = Parent == nullptr ? Popup(X, Y, W, H, Style, ExStyle) : Child(Parent, X, Y, W, H, Style);
    SetWindowLongPtr(Wnd, GWLP_USERDATA, static_cast<LONG_PTR>(Color));
    // The procedure is swapped after creation, so the messages of creation go to the one the
    // window was made with. The colour is stored first, ready for the first WM_PAINT.
    SetWindowLongPtr(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MakeWndProc(FillingProc)));
    return Wnd;
  }
};

TEST_F(TPaintTest, InvalidationsCoalesceIntoOnePaint) {
  HWND W = Filled(nullptr, WS_VISIBLE, 0, 0, 100, 100, PaintRed);
  RunUntilIdle();
  MessageLog().clear();
  const RECT A{10, 10, 20, 20}, B{50, 50, 70, 60};
  InvalidateRect(W, &A, TRUE);
  // FALSE here does not take back the erase that the first call asked for, so one WM_ERASEBKGND
  // still comes with the paint.
  InvalidateRect(W, &B, FALSE);
  RECT U;
  EXPECT_TRUE(GetUpdateRect(W, &U, FALSE));
  EXPECT_EQ(U, (RECT{10, 10, 70, 60}));
  RunUntilIdle();
  EXPECT_EQ(CountOf(W, WM_PAINT), 1u);
  EXPECT_EQ(CountOf(W, WM_ERASEBKGND), 1u);
  // The region keeps the two rectangles apart, while rcPaint is only their bounding box, {10, 10,
  // 70, 60}. Checking both tells one from the other.
  TRegionData Expected(A);
  Expected.Combine(Expected, TRegionData(B), RGN_OR);
  EXPECT_EQ(GLastPaintRgn, Expected);
  EXPECT_EQ(GLastPaintRect, (RECT{10, 10, 70, 60}));
  EXPECT_FALSE(GetUpdateRect(W, &U, FALSE));
  // Validation removes a pending paint; UpdateWindow paints at once.
  InvalidateRect(W, nullptr, FALSE);
  ValidateRect(W, nullptr);
  MessageLog().clear();
  RunUntilIdle();
  EXPECT_EQ(CountOf(W, WM_PAINT), 0u);
  InvalidateRect(W, &A, FALSE);
  UpdateWindow(W);
  EXPECT_EQ(CountOf(W, WM_PAINT), 1u);
}

TEST_F(TPaintTest, BeginPaintClipsToTheUpdateRegion) {
  HWND W = Filled(nullptr, WS_VISIBLE, 100, 100, 50, 50, PaintRed);
  RunUntilIdle();
  EXPECT_EQ(ScreenPixel(120, 120), Px(PaintRed));
  // Changing the colour invalidates nothing, so outside the 10 x 5 part the old red stays.
  SetWindowLongPtr(W, GWLP_USERDATA, static_cast<LONG_PTR>(PaintBlue));
  const RECT Part{0, 0, 10, 5};
  InvalidateRect(W, &Part, FALSE);
  RunUntilIdle();
  EXPECT_EQ(ScreenPixel(100, 100), Px(PaintBlue));
  // (109, 104) is the last pixel inside the part; one step right or down is outside, as right and
  // bottom are exclusive.
  EXPECT_EQ(ScreenPixel(109, 104), Px(PaintBlue));
  EXPECT_EQ(ScreenPixel(110, 104), Px(PaintRed));
  EXPECT_EQ(ScreenPixel(100, 105), Px(PaintRed));
}

TEST_F(TPaintTest, ChildrenAndSiblingsClip) {
  // Without WS_CLIPCHILDREN the parent paints under the child, which paints again after it.
  for (const DWORD ParentStyle : {DWORD{0}, WS_CLIPCHILDREN}) {
    HWND P = Filled(nullptr, WS_VISIBLE | ParentStyle, 0, 0, 100, 100, PaintRed);
    HWND C = Filled(P, WS_VISIBLE, 10, 10, 20, 20, PaintBlue);
    RunUntilIdle();
    EXPECT_EQ(ScreenPixel(15, 15), Px(PaintBlue));
    EXPECT_EQ(ScreenPixel(5, 5), Px(PaintRed));
    MessageLog().clear();
    InvalidateRect(P, nullptr, FALSE);
    RunUntilIdle();
    // Without WS_CLIPCHILDREN, invalidating the parent takes the child with it, so the child
    // repaints too; with it the child's area is left out and the child gets no WM_PAINT.
    EXPECT_EQ(CountOf(C, WM_PAINT), ParentStyle ? 0u : 1u);
    EXPECT_EQ(ScreenPixel(15, 15), Px(PaintBlue));
    // A DC from GetDC on the parent: its WS_CLIPCHILDREN decides.
    HDC DC = GetDC(P);
    HBRUSH G = CreateSolidBrush(PaintGreen);
    RECT All{0, 0, 100, 100};
    // This drawing invalidates nothing, so no repaint covers the result: green over the child
    // stays when the parent does not clip.
    FillRect(DC, &All, G);
    DeleteObject(G);
    ReleaseDC(P, DC);
    RunUntilIdle();
    EXPECT_EQ(ScreenPixel(15, 15), ParentStyle ? Px(PaintBlue) : Px(PaintGreen));
    DestroyWindow(P);
  }
  // Overlapping siblings: WS_CLIPSIBLINGS keeps the lower one out of the upper one.
  HWND P = Filled(nullptr, WS_VISIBLE, 0, 0, 100, 100, PaintRed);
  // A child created earlier lies above its later siblings.
  HWND Upper = Filled(P, WS_VISIBLE | WS_CLIPSIBLINGS, 30, 30, 40, 40, PaintBlue);
  HWND Lower = Filled(P, WS_VISIBLE | WS_CLIPSIBLINGS, 10, 10, 40, 40, PaintGreen);
  (void)Upper;
  RunUntilIdle();
  // Only Lower is invalidated. Upper does not repaint, so blue at (35, 35) in the overlap of
  // 30..50 shows that Lower was kept out instead of painted over later.
  InvalidateRect(Lower, nullptr, FALSE);
  RunUntilIdle();
  EXPECT_EQ(ScreenPixel(35, 35), Px(PaintBlue));
  EXPECT_EQ(ScreenPixel(25, 25), Px(PaintGreen));
}

LRESULT NarrowClientProc(HWND W, UINT Msg, WPARAM WP, LPARAM LP) {
  if (Msg == WM_NCCALCSIZE) {
    RecordMessage(W, Msg, WP, LP);
    // LP points to NCCALCSIZE_PARAMS when WP is nonzero and to a plain RECT otherwise; the first
    // rectangle is the one to shrink in both. Taking 5 left, 7 top and 3 right turns 100 x 50 into
    // 92 x 43.
    RECT* R = WP ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(LP)->rgrc[0] : reinterpret_cast<RECT*>(LP);
    R->Left += 5;
    R->Top += 7;
    R->Right -= 3;
    return 0;
  }
  if (Msg == WM_WINDOWPOSCHANGING) {
    // Sizes are rounded up to tens.
    auto* P = reinterpret_cast<WINDOWPOS*>(LP);
    // 121 becomes 130 / 10 * 10 = 130, and 130 stays because 139 / 10 * 10 is 130 too, so a width
    // already rounded does not grow again.
    P->cx = (P->cx + 9) / 10 * 10;
  }
  return RecordingProc(W, Msg, WP, LP);
}

TEST_F(TPaintTest, NcCalcSizeAndWindowPosChanging) {
  WNDCLASS WC;
  WC.lpfnWndProc = MakeWndProc(NarrowClientProc);
  WC.lpszClassName = "TvNarrow";
  RegisterClass(&WC);
  HWND W = CreateWindowEx(0, "TvNarrow", "", WS_POPUP | WS_VISIBLE, 10, 20, 100, 50, nullptr, nullptr,
                          nullptr, nullptr);
  RECT C, R;
  GetClientRect(W, &C);
  EXPECT_EQ(C, (RECT{0, 0, 92, 43}));
  POINT P{0, 0};
  ClientToScreen(W, &P);
  EXPECT_EQ(P, (POINT{15, 27}));

  MessageLog().clear();
  SetWindowPos(W, nullptr, 30, 40, 121, 60, SWP_NOZORDER | SWP_NOACTIVATE);
  ExpectSequence(
      {{W, WM_WINDOWPOSCHANGING}, {W, WM_NCCALCSIZE}, {W, WM_WINDOWPOSCHANGED}, {W, WM_MOVE}, {W, WM_SIZE}},
      "move and size");
  GetWindowRect(W, &R);
  EXPECT_EQ(R, (RECT{30, 40, 160, 100}));
  // WM_MOVE carries the origin of the client area, 30 + 5 and 40 + 7, and WM_SIZE below its size,
  // 130 - 8 and 60 - 7.
  EXPECT_EQ(MessageLog()[3].LParam, MAKELPARAM(35, 47));
  EXPECT_EQ(MessageLog()[4].LParam, MAKELPARAM(122, 53));
  EXPECT_EQ(MessageLog()[4].WParam, SIZE_RESTORED);
  // Moving only: no WM_NCCALCSIZE, no WM_SIZE.
  MessageLog().clear();
  MoveWindow(W, 0, 0, 130, 60, TRUE);
  ExpectSequence({{W, WM_WINDOWPOSCHANGING}, {W, WM_WINDOWPOSCHANGED}, {W, WM_MOVE}}, "move only");
  // SWP_FRAMECHANGED asks for the client area again.
  MessageLog().clear();
  SetWindowPos(W, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  EXPECT_EQ(CountOf(W, WM_NCCALCSIZE), 1u);
}

TEST_F(TPaintTest, ClassicFrameGivesTheClientArea) {
  HWND W = CreateWindowEx(WS_EX_CLIENTEDGE, RecordingClass(), "", WS_OVERLAPPEDWINDOW | WS_VSCROLL, 0, 0, 300,
                          200, nullptr, nullptr, nullptr, nullptr);
  RECT C;
  GetClientRect(W, &C);
  // Sizing frame 4, caption 19, client edge 2, vertical scroll bar 16.
  EXPECT_EQ(C, (RECT{0, 0, 300 - 8 - 4 - 16, 200 - 8 - 19 - 4}));
  RECT A{0, 0, 100, 100};
  AdjustWindowRectEx(&A, WS_OVERLAPPEDWINDOW, FALSE, 0);
  EXPECT_EQ(A, (RECT{-4, -23, 104, 104}));
}

TEST_F(TPaintTest, WindowRegionClipsPaintingAndHitTesting) {
  HWND Below = Filled(nullptr, WS_VISIBLE, 0, 0, 200, 200, PaintGreen);
  HWND W = Filled(nullptr, WS_VISIBLE, 50, 50, 100, 100, PaintRed);
  // The region is in window coordinates and belongs to the system once set, so it is not deleted
  // here, unlike R below, which only receives a copy.
  SetWindowRgn(W, CreateEllipticRgn(0, 0, 100, 100), TRUE);
  RunUntilIdle();
  EXPECT_EQ(ScreenPixel(100, 100), Px(PaintRed));
  EXPECT_EQ(ScreenPixel(52, 52), Px(PaintGreen));  // a corner outside the ellipse
  EXPECT_EQ(WindowFromPoint(POINT{100, 100}), W);
  EXPECT_EQ(WindowFromPoint(POINT{52, 52}), Below);
  HRGN R = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(W, R), COMPLEXREGION);
  DeleteObject(R);
  // A DC of the window cannot draw outside its region either.
  HDC DC = GetDC(W);
  HBRUSH B = CreateSolidBrush(PaintBlue);
  RECT All{0, 0, 100, 100};
  FillRect(DC, &All, B);
  DeleteObject(B);
  ReleaseDC(W, DC);
  RunUntilIdle();
  EXPECT_EQ(ScreenPixel(100, 100), Px(PaintBlue));
  EXPECT_EQ(ScreenPixel(52, 52), Px(PaintGreen));
  SetWindowRgn(W, nullptr, TRUE);
  RunUntilIdle();
  EXPECT_EQ(WindowFromPoint(POINT{52, 52}), W);
}

LRESULT TransparentHitProc(HWND W, UINT Msg, WPARAM WP, LPARAM LP) {
  // HTTRANSPARENT makes WindowFromPoint pass on to the window beneath, here A and, outside A, the
  // parent.
  if (Msg == WM_NCHITTEST) return HTTRANSPARENT;
  return RecordingProc(W, Msg, WP, LP);
}

TEST_F(TPaintTest, HitTestingSkipsTransparentHiddenAndClickThrough) {
  HWND P = Popup(0, 0, 200, 200);
  HWND B = Child(P, 50, 50, 100, 100);  // created first: above A
  HWND A = Child(P, 0, 0, 100, 100);
  EXPECT_EQ(WindowFromPoint(POINT{75, 75}), B);
  SetWindowLongPtr(B, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MakeWndProc(TransparentHitProc)));
  EXPECT_EQ(WindowFromPoint(POINT{75, 75}), A);
  EXPECT_EQ(WindowFromPoint(POINT{120, 120}), P);
  // ChildWindowFromPoint goes by rectangles and sends no WM_NCHITTEST, so it still finds B, even
  // when hidden; only the flags of the Ex form leave windows out.
  EXPECT_EQ(ChildWindowFromPoint(P, POINT{75, 75}), B);
  ShowWindow(B, SW_HIDE);
  EXPECT_EQ(ChildWindowFromPoint(P, POINT{75, 75}), B);
  EXPECT_EQ(ChildWindowFromPointEx(P, POINT{75, 75}, CWP_SKIPINVISIBLE), A);
  EXPECT_EQ(ChildWindowFromPointEx(P, POINT{300, 75}, CWP_ALL), nullptr);
  EnableWindow(A, FALSE);
  // B is hidden and A disabled, so no child is left, and the point inside the parent gives the
  // parent; a point outside it gave nullptr above.
  EXPECT_EQ(ChildWindowFromPointEx(P, POINT{75, 75}, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED), P);
  // A layered top-level window with WS_EX_TRANSPARENT is clicked through.
  HWND Ghost = Popup(0, 0, 50, 50, WS_VISIBLE, WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOPMOST);
  SetLayeredWindowAttributes(Ghost, 0, 128, LWA_ALPHA);
  EXPECT_EQ(WindowFromPoint(POINT{10, 10}), A);
}

TEST_F(TPaintTest, LayeredWindowsBlendOntoTheScreen) {
  Filled(nullptr, WS_VISIBLE, 0, 0, 300, 100, RGB(0, 0, 200));
  // Constant alpha over painted content.
  HWND C = Filled(nullptr, WS_VISIBLE, 0, 0, 100, 100, RGB(200, 0, 0), WS_EX_LAYERED);
  RunUntilIdle();
  EXPECT_EQ(ScreenPixel(10, 10), Px(RGB(0, 0, 200)));  // nothing shows before the attributes
  SetLayeredWindowAttributes(C, 0, 128, LWA_ALPHA);
  RunUntilIdle();
  // 128 / 255 of red 200 is about 100, and the remaining 127 / 255 of blue 200 is about 100 as
  // well.
  EXPECT_EQ(ScreenPixel(10, 10), Px(RGB(100, 0, 100)));
  BYTE Alpha = 0;
  DWORD Flags = 0;
  EXPECT_TRUE(GetLayeredWindowAttributes(C, nullptr, &Alpha, &Flags));
  EXPECT_EQ(Alpha, 128);
  EXPECT_EQ(Flags, LWA_ALPHA);

  // Per-pixel premultiplied alpha from a memory bitmap.
  HWND U = Popup(0, 0, 10, 10, WS_VISIBLE, WS_EX_LAYERED);
  TSurface Src;
  // The six pixels not set below stay 0, which is fully transparent black.
  std::vector<DWORD> Pixels(4 * 2);
  Pixels[0] = 0x80800000;  // red at half coverage, premultiplied
  Pixels[1] = 0xFF00FF00;  // opaque green
  Src.Width = 4;
  Src.Height = 2;
  Src.Stride = 16;
  // The surface points into Pixels and has no memory of its own, so the vector must outlive SrcDC.
  // A stride of 16 is four pixels of 4 bytes.
  Src.Row0 = reinterpret_cast<Byte*>(Pixels.data());
  HDC SrcDC = TDeviceContext::CreateForSurface(&Src, {0, 0}, std::nullopt);
  const POINT Dst{150, 20}, From{0, 0};
  const SIZE Size{4, 2};
  struct {  // shaped as the graphics layer's BLENDFUNCTION
    BYTE BlendOp = 0, BlendFlags = 0, SourceConstantAlpha = 255, AlphaFormat = 1;
  } Blend;
  EXPECT_TRUE(UpdateLayeredWindow(U, nullptr, &Dst, &Size, SrcDC, &From, 0, &Blend, ULW_ALPHA));
  DeleteDC(SrcDC);
  RunUntilIdle();
  RECT R;
  GetWindowRect(U, &R);
  EXPECT_EQ(R, (RECT{150, 20, 154, 22}));
  const DWORD Mixed = ScreenPixel(150, 20);
  EXPECT_NEAR(static_cast<int>((Mixed >> 16) & 0xFF), 128, 1);
  // Red is premultiplied and added as it is; the blue beneath keeps 127 / 255 of 200, about 100.
  // The tolerance of 1 leaves room for rounding.
  EXPECT_NEAR(static_cast<int>(Mixed & 0xFF), 100, 1);
  EXPECT_EQ(ScreenPixel(151, 20), Px(PaintGreen));
  EXPECT_EQ(ScreenPixel(152, 20), Px(RGB(0, 0, 200)));  // fully transparent
  // Fails because this window got its look from UpdateLayeredWindow and never from
  // SetLayeredWindowAttributes.
  EXPECT_FALSE(GetLayeredWindowAttributes(U, nullptr, nullptr, nullptr));

  // Colour key: the key colour is a hole.
  HWND K = Filled(nullptr, WS_VISIBLE, 200, 0, 50, 50, RGB(1, 2, 3), WS_EX_LAYERED);
  // The 255 has no effect, as LWA_ALPHA is not among the flags.
  SetLayeredWindowAttributes(K, RGB(1, 2, 3), 255, LWA_COLORKEY);
  RunUntilIdle();
  EXPECT_EQ(ScreenPixel(210, 10), Px(RGB(0, 0, 200)));
  // Turning WS_EX_LAYERED off shows the painted content again.
  SetWindowLongPtr(K, GWL_EXSTYLE, 0);
  RunUntilIdle();
  EXPECT_EQ(ScreenPixel(210, 10), Px(RGB(1, 2, 3)));
}

// The screen blends a layered window exactly as AlphaBlend blends the same pixels onto the
// same background: per-pixel alpha with and without a constant alpha on top, and constant
// alpha alone, with and without a colour key (key pixels leave the background).
TEST_F(TPaintTest, LayeredBlendsMatchAlphaBlendByteForByte) {
  constexpr COLORREF Back = RGB(30, 160, 250);
  Filled(nullptr, WS_VISIBLE, 0, 0, 300, 100, Back);
  // Premultiplied pixels at many coverages, and two that are not premultiplied (they saturate).
  std::vector<DWORD> Pixels = {0x00000000, 0x01010101, 0x40302010, 0x80800000, 0x7F7F7F7F, 0xC0A0B0C0,
                               0xFE010203, 0xFFFFFFFF, 0xFF00FF00, 0x20FF8040, 0x99123456, 0x10FFFFFF};
  const auto N = static_cast<Integer>(Pixels.size());
  // The colour bits of the pixel 0x7F7F7F7F; its alpha byte is left out because the key compares
  // colour alone.
  constexpr DWORD KeyPixel = 0x007F7F7F;
  TSurface Src;
  Src.Width = N;
  Src.Height = 1;
  Src.Stride = N * 4;
  Src.Row0 = reinterpret_cast<Byte*>(Pixels.data());
  struct TCase {
    Byte AlphaFormat, ConstantAlpha;
    bool Key;
  };
  // AlphaFormat 0 ignores the alpha byte, so those cases blend each pixel with the constant alone.
  // The key with constant 255 leaves holes in an otherwise opaque row.
  for (const TCase Case : {TCase{AC_SRC_ALPHA, 255, false}, TCase{AC_SRC_ALPHA, 200, false},
                           TCase{0, 77, false}, TCase{0, 77, true}, TCase{0, 255, true}}) {
    SCOPED_TRACE(testing::Message() << int(Case.AlphaFormat) << " " << int(Case.ConstantAlpha) << " "
                                    << Case.Key);
    BLENDFUNCTION Blend;
    Blend.SourceConstantAlpha = Case.ConstantAlpha;
    Blend.AlphaFormat = Case.AlphaFormat;
    HWND U = Popup(0, 0, N, 1, WS_VISIBLE, WS_EX_LAYERED);
    HDC SrcDC = TDeviceContext::CreateForSurface(&Src, {0, 0}, std::nullopt);
    const POINT At{20, 30}, From{0, 0};
    const SIZE Size{N, 1};
    const COLORREF Key = RGB(0x7F, 0x7F, 0x7F);
    ASSERT_TRUE(UpdateLayeredWindow(U, nullptr, &At, &Size, SrcDC, &From, Key, &Blend,
                                    ULW_ALPHA | (Case.Key ? ULW_COLORKEY : 0)));
    RunUntilIdle();

    // Starts as the background, because AlphaBlend reads the destination and writes the blend over
    // it.
    std::vector<DWORD> Expected(Pixels.size(), Px(Back));
    TSurface Dst = Src;
    Dst.Row0 = reinterpret_cast<Byte*>(Expected.data());
    HDC DstDC = TDeviceContext::CreateForSurface(&Dst, {0, 0}, std::nullopt);
    ASSERT_TRUE(AlphaBlend(DstDC, 0, 0, N, 1, SrcDC, 0, 0, N, 1, Blend));
    DeleteDC(DstDC);
    DeleteDC(SrcDC);
    for (Integer X = 0; X < N; ++X) {
      const bool Hole = Case.Key && (Pixels[X] & 0x00FFFFFFu) == KeyPixel;
      // The top byte is masked off on both sides, since only the colours have to match.
      EXPECT_EQ(ScreenPixel(At.X + X, At.Y) & 0x00FFFFFFu, Hole ? Px(Back) : Expected[X] & 0x00FFFFFFu)
          << "pixel " << X;
    }
    // Gone before the next case, whose pixels must fall on the plain background.
    DestroyWindow(U);
    RunUntilIdle();
  }
}

TEST_F(TPaintTest, MaximizeMinimizeAndRestore) {
  HWND W = CreateWindowEx(0, RecordingClass(), "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 50, 300, 200,
                          nullptr, nullptr, nullptr, nullptr);
  MessageLog().clear();
  ShowWindow(W, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(W));
  RECT R, Work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &Work, 0);
  GetWindowRect(W, &R);
  // The sizing frame hangs outside the work area.
  EXPECT_EQ(R, (RECT{Work.Left - 4, Work.Top - 4, Work.Right + 4, Work.Bottom + 4}));
  ASSERT_GE(CountOf(W, WM_SIZE), 1u);
  EXPECT_EQ(MessageLog().back().Msg, WM_SIZE);
  EXPECT_EQ(MessageLog().back().WParam, SIZE_MAXIMIZED);
  // A popup without a frame fills the work area exactly.
  HWND P = Popup(10, 10, 50, 50);
  ShowWindow(P, SW_SHOWMAXIMIZED);
  GetWindowRect(P, &R);
  EXPECT_EQ(R, Work);

  ShowWindow(W, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(W));
  GetWindowRect(W, &R);
  EXPECT_EQ(R.Bottom, Work.Bottom);
  EXPECT_EQ(R.Right - R.Left, GetSystemMetrics(SM_CXMINIMIZED));
  WINDOWPLACEMENT WP;
  GetWindowPlacement(W, &WP);
  EXPECT_EQ(WP.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  // The window was maximized when it was minimized, which this flag remembers; it makes the first
  // SW_RESTORE go back to maximized and the second to the normal rectangle.
  EXPECT_EQ(WP.flags, WPF_RESTORETOMAXIMIZED);
  EXPECT_EQ(WP.rcNormalPosition, (RECT{40, 50, 340, 250}));
  ShowWindow(W, SW_RESTORE);  // back to maximized
  EXPECT_TRUE(IsZoomed(W));
  ShowWindow(W, SW_RESTORE);
  GetWindowRect(W, &R);
  EXPECT_EQ(R, (RECT{40, 50, 340, 250}));
}

TEST_F(TPaintTest, ScrollWindowMovesPixelsAndInvalidatesTheRest) {
  HWND W = Filled(nullptr, WS_VISIBLE, 0, 0, 100, 100, PaintRed);
  RunUntilIdle();
  HDC DC = GetDC(W);
  HBRUSH B = CreateSolidBrush(PaintBlue);
  RECT Band{0, 0, 100, 10};
  // Drawn outside WM_PAINT, so the blue exists only as pixels and any repaint would be red. Blue
  // at y 25 after the scroll by 20 can therefore only be the band moved from 0..10 to 20..30.
  FillRect(DC, &Band, B);
  DeleteObject(B);
  ReleaseDC(W, DC);
  MessageLog().clear();
  RECT Update;
  EXPECT_EQ(ScrollWindowEx(W, 0, 20, nullptr, nullptr, nullptr, &Update, SW_INVALIDATE), SIMPLEREGION);
  EXPECT_EQ(Update, (RECT{0, 0, 100, 20}));
  RunUntilIdle();  // the uncovered band is repainted red
  EXPECT_EQ(ScreenPixel(50, 25), Px(PaintBlue));
  EXPECT_EQ(ScreenPixel(50, 5), Px(PaintRed));
  EXPECT_EQ(ScreenPixel(50, 35), Px(PaintRed));
  EXPECT_EQ(GLastPaintRect, (RECT{0, 0, 100, 20}));
}

TEST_F(TPaintTest, SetRedrawOffHoldsPainting) {
  HWND W = Filled(nullptr, WS_VISIBLE, 0, 0, 50, 50, PaintRed);
  RunUntilIdle();
  SendMessage(W, WM_SETREDRAW, FALSE, 0);
  InvalidateRect(W, nullptr, TRUE);
  MessageLog().clear();
  RunUntilIdle();
  EXPECT_EQ(CountOf(W, WM_PAINT), 0u);
  // No further InvalidateRect is made: turning redraw on is enough to bring the held paint.
  SendMessage(W, WM_SETREDRAW, TRUE, 0);
  RunUntilIdle();
  EXPECT_EQ(CountOf(W, WM_PAINT), 1u);
}

}  // namespace

namespace {

// Paints through WM_PRINTCLIENT into the DC it is given, as controls do.
LRESULT PrintClientProc(HWND W, UINT Msg, WPARAM WP, LPARAM LP) {
  if (Msg == WM_PRINTCLIENT) {
    RecordMessage(W, Msg, WP, LP);
    HBRUSH B = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtr(W, GWLP_USERDATA)));
    RECT C;
    GetClientRect(W, &C);
    // The DC comes in WP and is the sender's, so it is not released here. The fill starts at (0,
    // 0) for the child too; it lands at (10, 10) because the sender has moved the origin.
    FillRect(reinterpret_cast<HDC>(WP), &C, B);
    DeleteObject(B);
    return 0;
  }
  return RecordingProc(W, Msg, WP, LP);
}

TEST_F(TPaintTest, PrintDrawsClientAndChildrenIntoAnyDC) {
  HWND P = Popup(0, 0, 40, 30);
  HWND C = Child(P, 10, 10, 10, 10);
  for (auto [Wnd, Color] : {std::pair{P, PaintRed}, std::pair{C, PaintBlue}}) {
    SetWindowLongPtr(Wnd, GWLP_USERDATA, static_cast<LONG_PTR>(Color));
    SetWindowLongPtr(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MakeWndProc(PrintClientProc)));
  }
  HDC Mem = CreateCompatibleDC(nullptr);
  HBITMAP Bmp = CreateBitmap(40, 30, 1, 32, nullptr);
  HGDIOBJ Old = SelectObject(Mem, Bmp);
  MessageLog().clear();
  // The message goes to the parent only; PRF_CHILDREN is what brings the child its own
  // WM_PRINTCLIENT.
  SendMessage(P, WM_PRINT, reinterpret_cast<WPARAM>(Mem), PRF_CLIENT | PRF_CHILDREN | PRF_NONCLIENT);
  EXPECT_EQ(CountOf(P, WM_PRINTCLIENT), 1u);
  EXPECT_EQ(CountOf(C, WM_PRINTCLIENT), 1u);
  EXPECT_EQ(GetPixel(Mem, 5, 5), PaintRed);
  EXPECT_EQ(GetPixel(Mem, 15, 15), PaintBlue);
  EXPECT_EQ(GetPixel(Mem, 25, 25), PaintRed);
  // The bitmap has to leave the DC before it can be deleted.
  SelectObject(Mem, Old);
  DeleteObject(Bmp);
  DeleteDC(Mem);
}

}  // namespace
