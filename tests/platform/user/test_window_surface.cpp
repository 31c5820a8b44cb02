#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/user/WindowInternals.h"

namespace {

// A picture of the surface's own: each pixel names its step and place, never 0.
void PaintSteps(TWindowSurface& S, DWORD Step) {
  for (Integer Y = 0; Y < S.Surface.Height; ++Y)
    for (Integer X = 0; X < S.Surface.Width; ++X)
      reinterpret_cast<DWORD*>(S.Surface.Row0 + Y * S.Surface.Stride)[X] =
          (Step << 24) | (static_cast<DWORD>(Y) << 12) | static_cast<DWORD>(X + 1);
}

}  // namespace

// Every size change keeps the old pixels at the top-left and clears the rest, whether the
// block is kept (a nudge by a pixel, narrower, wider or taller) or made anew.
TEST(WindowSurface, ResizeKeepsTheTopLeftAndClearsTheRest) {
  const struct {
    Integer W, H;
  } Steps[] = {{100, 50}, {101, 50}, {100, 50}, {99, 52}, {104, 47}, {120, 40}, {30, 10},
               {0, 0},    {64, 64},  {64, 0},   {65, 60}, {40, 90},  {41, 91}};
  TWindowSurface S;
  DWORD Step = 0;
  for (const auto& Size : Steps) {
    const Integer OldW = S.Surface.Width, OldH = S.Surface.Height;
    std::vector<DWORD> Old;
    for (Integer Y = 0; Y < OldH; ++Y) {
      const auto* Row = reinterpret_cast<const DWORD*>(S.Surface.Row0 + Y * S.Surface.Stride);
      Old.insert(Old.end(), Row, Row + OldW);
    }
    S.Resize(Size.W, Size.H);
    ASSERT_EQ(S.Surface.Width, Size.W);
    ASSERT_EQ(S.Surface.Height, Size.H);
    ASSERT_EQ(S.Surface.Stride, Size.W * 4);
    ASSERT_EQ(S.Surface.Row0, reinterpret_cast<Byte*>(S.Pixels.data()));
    for (Integer Y = 0; Y < Size.H; ++Y)
      for (Integer X = 0; X < Size.W; ++X) {
        const DWORD Expected = X < OldW && Y < OldH ? Old[Y * OldW + X] : 0;
        ASSERT_EQ(reinterpret_cast<DWORD*>(S.Surface.Row0 + Y * S.Surface.Stride)[X], Expected)
            << Size.W << "x" << Size.H << " at " << X << "," << Y;
      }
    PaintSteps(S, ++Step);
  }
  // A block far larger than the window is given back.
  S.Resize(2000, 1000);
  S.Resize(10, 10);
  EXPECT_LT(S.Pixels.capacity(), 1000u);
}
