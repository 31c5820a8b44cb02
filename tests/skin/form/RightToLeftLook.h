#pragma once
// Right-to-left reading of menu captions: a control of a right-to-left form shows "Open..." as
// the same control of a left-to-right form shows "...Open" (the trailing dots belong to the
// right-to-left line and stand at its left), while everything else stays in place.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/classes/Bitmap.h"
#include "platform/classes/Controls.h"
#include "platform/classes/Menus.h"

namespace RightToLeftLook {

// What Paint draws into a W x H bitmap, row by row.
inline std::vector<TColor> Drawn(Integer W, Integer H, const std::function<void(TCanvas*)>& Paint) {
  TBitmap B;
  B.SetSize(W, H);
  Paint(B.GetCanvas());
  std::vector<TColor> Pixels;
  Pixels.reserve(static_cast<std::size_t>(W) * static_cast<std::size_t>(H));
  for (Integer Y = 0; Y < H; ++Y)
    for (Integer X = 0; X < W; ++X) Pixels.push_back(B.GetCanvas()->GetPixels(X, Y));
  return Pixels;
}

// Item gets the caption Word + "..."; Look draws what shows it, Form's mode decides the reading.
inline void ExpectCaptionReadsRightToLeft(TControl* Form, TMenuItem* Item, const std::string& Word,
                                          const std::function<std::vector<TColor>()>& Look) {
  Item->SetCaption(Word + "...");
  const std::vector<TColor> LeftToRight = Look();
  Item->SetCaption("..." + Word);
  const std::vector<TColor> Mirrored = Look();
  Item->SetCaption(Word + "...");
  for (TBiDiMode Mode : {bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly}) {
    Form->SetBiDiMode(Mode);
    EXPECT_TRUE(Look() == Mirrored) << "mode " << Mode;
  }
  EXPECT_FALSE(LeftToRight == Mirrored);
  Form->SetBiDiMode(bdLeftToRight);
  EXPECT_TRUE(Look() == LeftToRight);
}

}  // namespace RightToLeftLook
