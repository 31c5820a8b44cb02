// The skin bitmap: sizing, pixel access, the colour key, the row kernels and pixel transfers
// between skin bitmaps.
#include <gtest/gtest.h>

#include <vector>

#include "platform/classes/Bitmap.h"
#include "platform/classes/Clipbrd.h"
#include "platform/system/Exceptions.h"
#include "platform/system/StringList.h"
#include "skin/data/bsEffects.h"

namespace {

// Every pixel its own value: 0xFF, column, row, 0x40.
void FillUnique(TbsBitmap& B) {
  for (Integer Y = 0; Y < B.GetHeight(); ++Y)
    for (Integer X = 0; X < B.GetWidth(); ++X) B.SetPixel(X, Y, 0xFF000040 | (X << 16) | (Y << 8));
}

TEST(BsBitmapTest, SizingKeepsPixelsUnlessTheSizeChanges) {
  TbsBitmap B;
  EXPECT_TRUE(B.Empty());
  EXPECT_EQ(B.GetPixel(0, 0), 0u);
  B.SetSize(-10, 5);
  ASSERT_FALSE(B.Empty());
  EXPECT_EQ(B.GetWidth(), 10);
  EXPECT_EQ(B.GetHeight(), 5);
  EXPECT_EQ(B.GetBitmapInfo().bmiHeader.biHeight, -5);
  EXPECT_EQ(B.GetPixel(3, 3), 0u);
  B.SetPixel(3, 3, 0x12345678);
  B.SetSize(0, 5);
  B.SetSize(10, 5);
  EXPECT_EQ(B.GetPixel(3, 3), 0x12345678u);
  B.SetPixel(10, 0, 1);  // outside: nothing written
  B.SetPixel(-1, 0, 1);
  EXPECT_EQ(B.GetPixel(10, 0), 0u);
  EXPECT_EQ(B.GetPixel(0, 1), 0u);
  EXPECT_EQ(B.GetPixel(9, 0), 0u);
  EXPECT_EQ(*B.GetPixelPtr(3, 3), 0x12345678u);
}

TEST(BsBitmapTest, RegistryForgetsDestroyedBitmaps) {
  HDC LastDC = nullptr;
  {
    TbsBitmap B;
    B.SetSize(4, 4);
    B.SetSize(8, 2);
    B.SetSize(3, 3);
    LastDC = B.GetDC();
    EXPECT_EQ(FindBitmapByDC(LastDC), &B);
  }
  EXPECT_EQ(FindBitmapByDC(LastDC), nullptr);
}

TEST(BsBitmapTest, KeyTransparentColorToleratesFiveLevels) {
  struct TCase {
    TbsPixel Pixel;
    bool Marked;
  };
  const std::vector<TCase> Cases{
      {0xFF84057A, true}, {0xFF85057A, false}, {0x007A0084, true}, {0xFF7F067F, false}};
  for (const TCase& C : Cases) {
    TbsBitmap B;
    B.SetSize(1, 1);
    B.SetPixel(0, 0, C.Pixel);
    B.KeyTransparentColor(bsTransparentKey);
    EXPECT_EQ(B.GetTransparent(), C.Marked) << std::hex << C.Pixel;
    EXPECT_EQ(B.GetPixel(0, 0), C.Marked ? bsTransparentPixel : C.Pixel);
  }
}

TEST(BsBitmapTest, FillRectBlendsOnlyWithAlphaBlend) {
  TbsBitmap B;
  B.SetSize(4, 4);
  B.FillRect(Rect(-5, -5, 50, 50), 0xFF102030);
  B.SetAlphaBlend(true);
  B.FillRect(Rect(0, 0, 4, 4), bsTransparentKey);  // alpha 0: nothing changes
  EXPECT_EQ(B.GetPixel(2, 2), 0xFF102030u);
  B.SetAlphaBlend(false);
  B.FillRect(Rect(1, 1, 3, 2), bsTransparentKey);
  EXPECT_EQ(B.GetPixel(1, 1), bsTransparentKey);
  EXPECT_EQ(B.GetPixel(2, 1), bsTransparentKey);
  EXPECT_EQ(B.GetPixel(3, 1), 0xFF102030u);  // right edge excluded
  EXPECT_EQ(B.GetPixel(1, 2), 0xFF102030u);  // bottom edge excluded
}

// The same rows through both kernels: the MMX one weighs the destination by 256 - a and
// blends alpha too, the plain one by 255 - a with an opaque result.
TEST(BsKernelTest, BothBlendKernelsOnTheSameRows) {
  const std::vector<TbsPixel> Src{0x80C86400, 0x00FFFFFF, 0xFF123456, 0x40FFFFFF, 0x01FFFFFF};
  const std::vector<TbsPixel> Start{0x00000000, 0xFF010203, 0x00000000, 0xFF000000, 0x00000000, 0xAABBCCDD};
  const struct {
    TbsLineKernel Kernel;
    std::vector<TbsPixel> Expected;
  } Cases[] = {
      // (200, 100, 0) at 128 over 0 gives (100, 50, 0) in both; alpha 64 or 255. 255 at 64 over
      // 0: 16320 >> 8 = 63 either way; alpha 64 * 64 + 255 * 192 = 53056 >> 8 = 207. 255 at 1
      // over 0: 0 either way.
      {BlendLineMMX, {0x40643200, 0xFF010203, 0xFF123456, 0xCF3F3F3F, 0x00000000, 0xAABBCCDD}},
      {BlendLinePlain, {0xFF643200, 0xFF010203, 0xFF123456, 0xFF3F3F3F, 0xFF000000, 0xAABBCCDD}},
  };
  for (const auto& C : Cases) {
    std::vector<TbsPixel> Dst = Start;
    C.Kernel(Src.data(), Dst.data(), 5);
    EXPECT_EQ(Dst, C.Expected);
    C.Kernel(Src.data(), Dst.data(), 0);
    C.Kernel(Src.data(), Dst.data(), -3);
    EXPECT_EQ(Dst, C.Expected);
  }
  // Destination weight 255 - a against 256 - a: white over white loses a step in the plain
  // kernel only.
  std::vector<TbsPixel> White{0xFFFFFFFF};
  BlendLinePlain(&Src[3], White.data(), 1);  // (255 * 64 + 255 * 191) >> 8 = 254
  EXPECT_EQ(White[0], 0xFFFEFEFEu);
  White[0] = 0xFFFFFFFF;
  BlendLineMMX(&Src[3], White.data(), 1);  // 255 * 256 >> 8 = 255; alpha 207 as above
  EXPECT_EQ(White[0], 0xCFFFFFFFu);
}

// The processor decides the line blend at start-up; a processor without MMX gets the plain one.
TEST(BsKernelTest, StartUpChoosesTheKernelByTheProcessor) {
  StartEffectKernels();
  EXPECT_EQ(BlendLine, HasMMX() ? &BlendLineMMX : &BlendLinePlain);
#if defined(__x86_64__)
  EXPECT_TRUE(HasMMX());
#endif
  EXPECT_TRUE(LoadTransparentBlt());
  const TbsLineKernel Chosen = BlendLine;
  SelectPixelKernels(false);
  TbsBitmap Glow, Back;
  Glow.SetSize(1, 1);
  Glow.SetPixel(0, 0, 0x80C86400);
  Glow.SetAlphaBlend(true);
  Back.SetSize(1, 1);
  Glow.DrawToBitmap(&Back, 0, 0);
  EXPECT_EQ(Back.GetPixel(0, 0), 0xFF643200u);
  SelectPixelKernels(true);
  Back.SetPixel(0, 0, 0);
  Glow.DrawToBitmap(&Back, 0, 0);
  EXPECT_EQ(Back.GetPixel(0, 0), 0x40643200u);
  BlendLine = Chosen;
}

// Both colour-key entries leave the key pixels of the target alone and copy the rest opaque.
TEST(BsKernelTest, ColorKeyEntriesDrawTheSamePixels) {
  TbsBitmap Keyed;
  Keyed.SetSize(3, 2);
  for (Integer Y = 0; Y < 2; ++Y)
    for (Integer X = 0; X < 3; ++X) Keyed.SetPixel(X, Y, 0x00102030 + X * 0x10 + Y * 0x1000);
  Keyed.SetPixel(1, 0, bsTransparentPixel);
  Keyed.SetPixel(2, 1, 0xFF7F007F);
  Keyed.SetTransparent(true);
  std::vector<std::vector<COLORREF>> Results;
  for (bool Blt : {true, false}) {
    SelectDrawKernels(Blt);
    TBitmap Target;
    Target.SetPixelFormat(pf24bit);
    Target.SetSize(5, 4);
    Target.GetCanvas()->GetBrush()->SetColor(TColor(0x0000FF));
    Target.GetCanvas()->FillRect(Rect(0, 0, 5, 4));
    Keyed.DrawToDCRect(Target.GetCanvas()->GetHandle(), Rect(1, 1, 4, 3), Rect(0, 0, 3, 2));
    std::vector<COLORREF> Pixels;
    for (Integer Y = 0; Y < 4; ++Y)
      for (Integer X = 0; X < 5; ++X) Pixels.push_back(Target.GetCanvas()->GetPixels(X, Y));
    EXPECT_EQ(Pixels[1 * 5 + 2], COLORREF(0x0000FF)) << "key pixel";
    EXPECT_EQ(Pixels[2 * 5 + 3], COLORREF(0x0000FF)) << "key pixel with alpha";
    EXPECT_EQ(Pixels[1 * 5 + 1], COLORREF(0x302010));
    Results.push_back(Pixels);
  }
  EXPECT_EQ(Results[0], Results[1]);
  SelectDrawKernels(LoadTransparentBlt());
}

TEST(BsKernelTest, RowKernels) {
  std::vector<TbsPixel> Row{1, 2, 0xAA7F007F, 4};
  std::vector<TbsPixel> Dst(4, 9);
  ColorKeyLine(Row.data(), Dst.data(), 4);
  EXPECT_EQ(Dst, (std::vector<TbsPixel>{0xFF000001, 0xFF000002, 9, 0xFF000004}));
  SetAlphaLine(Dst.data(), 2, 0x33);
  EXPECT_EQ(Dst[0], 0x33000001u);
  EXPECT_EQ(Dst[2], 9u);
  std::vector<TbsPixel> Grid(4 * 3, 0);
  FillRectLongwords(Grid.data(), 4, 3, 1, 0, 2, 1, 7);  // both ends inclusive
  EXPECT_EQ(Grid, (std::vector<TbsPixel>{0, 7, 7, 0, 0, 7, 7, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ColorToPixel(0x00336699), 0xFF996633u);
}

TEST(BsBitmapTest, SameSizeTransferIsClippedToTheTarget) {
  TbsBitmap Src, Dst;
  Src.SetSize(6, 4);
  FillUnique(Src);
  Dst.SetSize(5, 5);
  Src.DrawRectToBitmap(&Dst, -1, 3, Rect(1, 0, 5, 3));
  EXPECT_EQ(Dst.GetPixel(0, 3), Src.GetPixel(2, 0));
  EXPECT_EQ(Dst.GetPixel(2, 4), Src.GetPixel(4, 1));
  EXPECT_EQ(Dst.GetPixel(3, 3), 0u);
  EXPECT_EQ(Dst.GetPixel(0, 2), 0u);
}

TEST(BsBitmapTest, ScaledTransferTakesTheNearestLowerSourcePixel) {
  TbsBitmap Src, Dst;
  Src.SetSize(5, 3);
  FillUnique(Src);
  Dst.SetSize(8, 3);
  Src.DrawToBitmapRect(&Dst, Rect(0, 0, 8, 3), Rect(0, 0, 5, 3));
  // Column i takes Trunc(i * 4 / 7): 0 0 1 1 2 2 3 4.
  const Integer Expected[8] = {0, 0, 1, 1, 2, 2, 3, 4};
  for (Integer I = 0; I < 8; ++I) EXPECT_EQ(Dst.GetPixel(I, 1), Src.GetPixel(Expected[I], 1)) << I;
  // A one-pixel-wide destination takes the middle column.
  TbsBitmap Narrow;
  Narrow.SetSize(1, 3);
  Src.DrawToBitmapRect(&Narrow, Rect(0, 0, 1, 3), Rect(0, 0, 5, 3));
  EXPECT_EQ(Narrow.GetPixel(0, 2), Src.GetPixel(2, 2));
  // A source rectangle past the right edge draws nothing.
  TbsBitmap Untouched;
  Untouched.SetSize(8, 3);
  Src.DrawToBitmapRect(&Untouched, Rect(0, 0, 8, 3), Rect(0, 0, 6, 3));
  EXPECT_EQ(Untouched.GetPixel(0, 0), 0u);
}

TEST(BsBitmapTest, DrawingOnAnotherSkinBitmapsCanvasBlendsPerPixel) {
  TbsBitmap Src, Dst;
  Src.SetSize(2, 1);
  Src.SetPixel(0, 0, 0x80C86400);
  Src.SetPixel(1, 0, 0x00FFFFFF);
  Src.SetAlphaBlend(true);
  Dst.SetSize(3, 1);
  Dst.FillRect(Rect(0, 0, 3, 1), 0xFF000000);
  Src.DrawToCanvas(Dst.GetCanvas(), 1, 0);
  EXPECT_EQ(Dst.GetPixel(1, 0), 0xBF643200u);  // 128 * 128 + 255 * 128 = 49024 >> 8 = 191
  EXPECT_EQ(Dst.GetPixel(2, 0), 0xFF000000u);
  // The colour key skips key pixels and makes the rest opaque.
  Src.SetAlphaBlend(false);
  Src.SetPixel(0, 0, 0x00112233);
  Src.SetPixel(1, 0, bsTransparentPixel);
  Src.SetTransparent(true);
  Src.DrawToBitmap(&Dst, 0, 0);
  EXPECT_EQ(Dst.GetPixel(0, 0), 0xFF112233u);
  EXPECT_EQ(Dst.GetPixel(1, 0), 0xBF643200u);
}

TEST(BsBitmapTest, AssignCopiesPixelsAndModes) {
  TbsBitmap Src;
  Src.SetSize(3, 2);
  FillUnique(Src);
  Src.SetName("glow");
  Src.SetAlphaBlend(true);
  TbsBitmap Copy;
  Copy.Assign(&Src);
  EXPECT_EQ(Copy.GetWidth(), 3);
  EXPECT_EQ(Copy.GetPixel(2, 1), Src.GetPixel(2, 1));
  EXPECT_EQ(Copy.GetName(), "glow");
  EXPECT_TRUE(Copy.GetAlphaBlend());

  // A 32-bit section keeps its alpha and turns blending on when some alpha is partial.
  TBitmap Bmp;
  Bmp.SetPixelFormat(pf32bit);
  Bmp.SetSize(2, 2);
  static_cast<TbsPixel*>(Bmp.GetScanLine(1))[1] = 0x80010203;
  TbsBitmap FromBmp;
  FromBmp.Assign(&Bmp);
  EXPECT_EQ(FromBmp.GetPixel(1, 1), 0x80010203u);
  EXPECT_TRUE(FromBmp.GetAlphaBlend());

  // Out again through the canvas: the copy lands opaque where the source is.
  TBitmap Out;
  Copy.SetAlphaBlend(false);
  Out.Assign(&Copy);  // TBitmap asks the skin bitmap to assign itself
  EXPECT_EQ(Out.GetWidth(), 3);
  EXPECT_EQ(Out.GetCanvas()->GetPixels(2, 1), TColor(0x400102));

  // To the clipboard: a 32-bit bitmap drawn with the drawing modes (the colour key keeps
  // its pixels out).
  Copy.SetPixel(0, 0, bsTransparentPixel);
  Copy.SetTransparent(true);
  Clipboard()->Assign(&Copy);
  TBitmap Pasted;
  Pasted.Assign(Clipboard());
  EXPECT_EQ(Pasted.GetPixelFormat(), pf32bit);
  EXPECT_EQ(Pasted.GetWidth(), 3);
  EXPECT_EQ(Pasted.GetCanvas()->GetPixels(2, 1), TColor(0x400102));
  EXPECT_EQ(Pasted.GetCanvas()->GetPixels(0, 0), TColor(0xFFFFFF))
      << "a key pixel is not drawn on the white bitmap";
  TStringList NotAPicture;
  EXPECT_THROW(NotAPicture.Assign(&Copy), EConvertError);
}

}  // namespace
