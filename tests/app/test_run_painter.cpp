#include <gtest/gtest.h>

#include <vector>

#include "app/RunPainter.h"

// Every run length at every start paints exactly its pixels in the colour's bytes, whatever the
// overlapping wide stores do, and leaves the bytes around it alone.
TEST(RunPainter, PaintsExactlyTheRunInTheColoursBytes) {
  const TColor Colors[] = {0x123456, clBlack, clWhite, 0x0000FF, 0xFF0000, 0x00FF00};
  for (const TColor Color : Colors) {
    const TRunPainter Painter(Color);
    EXPECT_EQ(Painter.Black(), Color == clBlack);
    const Byte Blue = static_cast<Byte>(Color >> 16), Green = static_cast<Byte>(Color >> 8),
               Red = static_cast<Byte>(Color);
    for (Integer Left = 0; Left < 5; ++Left)
      for (Integer Length = 0; Length <= 40; ++Length) {
        std::vector<Byte> Row(3 * 50, 0xA5);
        Painter.Paint(Row.data(), Left, Left + Length);
        for (Integer X = 0; X < 50; ++X) {
          const bool In = X >= Left && X < Left + Length;
          const Byte* P = &Row[3 * X];
          ASSERT_EQ(P[0], In ? Blue : 0xA5) << Color << " " << Left << " " << Length << " " << X;
          ASSERT_EQ(P[1], In ? Green : 0xA5) << Color << " " << Left << " " << Length << " " << X;
          ASSERT_EQ(P[2], In ? Red : 0xA5) << Color << " " << Left << " " << Length << " " << X;
        }
      }
  }
}
