// Operations on the imaging bitmap: copying pictures and rectangles, resizing, filling, pixels,
// the alpha channel and taking a platform bitmap.
#include <gtest/gtest.h>

#include <cstring>

#include "BitmapTestSupport.h"
#include "imaging/core/iebitmap.h"
#include "platform/classes/Bitmap.h"
#include "tests/imaging/core/RgbTestSupport.h"

namespace {

// An 8-bit grey picture whose pixel (x, y) is 10 y + x.
void NumberPixels(TIEBitmap& B) {
  // Values stay distinct only up to 10 columns and 25 full rows: an eleventh column would repeat
  // the next row's start, and row 26 would pass 255. The 10 x 10 pictures below hold 0 to 99, so a
  // value read back names its source column and row.
  for (Integer Y = 0; Y < B.GetHeight(); ++Y)
    for (Integer X = 0; X < B.GetWidth(); ++X) B.SetPixel8(X, Y, static_cast<Byte>(10 * Y + X));
}

TEST(IEBitmapCopy, AssignCopiesPixelsPaletteAlphaAndSettings) {
  TIEBitmap Source(5, 4, ie8p);
  WritePattern(Source);
  Source.SetPaletteColor(7, Rgb(1, 2, 3));
  Source.SetPaletteUsed(16);
  Source.SetAlpha(2, 3, 40);
  Source.SetBlackWhiteConversion(0);
  Source.SetBitAlignment(8);
  // Dest starts with another size and format, so what the checks find must have come from Source.
  TIEBitmap Dest(9, 9, ie24RGB);
  Dest.Assign(&Source);
  EXPECT_EQ(Dest.GetPixelFormat(), ie8p);
  // Five 8-bit pixels take 5 bytes at 8-bit alignment but would take 8 at 32-bit, so this length
  // also shows that the alignment was copied.
  EXPECT_EQ(Dest.GetRowLen(), 5);
  EXPECT_TRUE(HasPattern(Dest, 5));
  TIERGBTriple C;
  Dest.GetPaletteColor(7, C);
  EXPECT_EQ(C, Rgb(1, 2, 3));
  EXPECT_EQ(Dest.GetPaletteUsed(), 16);
  EXPECT_EQ(Dest.GetAlpha(2, 3), 40);
  EXPECT_EQ(Dest.GetBlackWhiteConversion(), 0);
}

TEST(IEBitmapCopy, AssignWithoutAlphaRemovesItAndAssignImageKeepsIt) {
  TIEBitmap Source(3, 3, ie24RGB);
  Source.Fill(0);
  TIEBitmap ByAssign(3, 3, ie24RGB), ByImage(3, 3, ie24RGB);
  ByAssign.SetAlpha(0, 0, 5);
  ByImage.SetAlpha(0, 0, 5);
  ByImage.SetBitAlignment(8);
  ByAssign.Assign(&Source);
  // AssignImage replaces the picture only: the destination's own alpha channel and row alignment
  // must survive, where Assign drops an alpha channel the source does not have.
  ByImage.AssignImage(&Source);
  EXPECT_FALSE(ByAssign.HasAlphaChannel());
  ASSERT_TRUE(ByImage.HasAlphaChannel());
  EXPECT_EQ(ByImage.GetAlpha(0, 0), 5);
  EXPECT_EQ(ByImage.GetBitAlignment(), 8);
}

TEST(IEBitmapCopy, AssignFromEmptyPicture) {
  TIEBitmap Empty;
  TIEBitmap Memory(4, 4, ie8g);
  Memory.Assign(&Empty);
  EXPECT_TRUE(Memory.IsEmpty());
  TIEBitmap Platform;
  Platform.SetLocation(ieTBitmap);
  ASSERT_TRUE(Platform.Allocate(4, 4, ie24RGB));
  // An empty source empties the memory bitmap above, but with platform storage the old size and
  // format stay.
  Platform.Assign(&Empty);
  EXPECT_EQ(Platform.GetWidth(), 4);
  EXPECT_EQ(Platform.GetPixelFormat(), ie24RGB);
}

TEST(IEBitmapCopy, AssignBetweenTemporaryFilesCopiesTheFile) {
  TTempFolderGuard Folder;
  // Both guards are declared before the bitmaps and so are destroyed after them: the file-backed
  // pictures are gone before the guards' destructors run.
  TMinFileSizeGuard Threshold(0);
  TIEBitmap Source(40, 30, ie24RGB), Dest;
  WritePattern(Source);
  Dest.Assign(&Source);
  ASSERT_EQ(Dest.GetLocation(), ieFile);
  EXPECT_TRUE(HasPattern(Dest, Dest.GetRowLen()));
  EXPECT_EQ(Source.GetAccess(), iedRead | iedWrite);
  EXPECT_EQ(Dest.GetAccess(), iedRead | iedWrite);
}

TEST(IEBitmapCopy, AssignThatCannotAllocateLeavesAnEmptyBitmap) {
  TIEBitmap Source(100, 20, ie24RGB);
  TIEBitmap Dest(2, 2, ie24RGB);
  Dest.SetAlpha(0, 0, 1);
  // Source is already allocated when the hook is set. Its pixels need 100 x 3 = 300 bytes a row,
  // 6000 for 20 rows, so a block of that size for Dest is over the 1000-byte limit.
  TAllocationFailureGuard Fail([](UInt64 Bytes) { return Bytes >= 1000; });
  // With chunks or files allowed, Assign could get round the refused block and succeed, and the
  // failure path would not be reached.
  IEAllowChunks = false;
  IEAllowFileFallback = false;
  Dest.Assign(&Source);
  EXPECT_TRUE(Dest.IsEmpty());
  EXPECT_EQ(Dest.GetWidth(), 0);
  EXPECT_FALSE(Dest.HasAlphaChannel());
}

TEST(IEBitmapCopy, CopyRectToClipsAgainstBothBitmaps) {
  // The two left edges behave differently. A destination X of -5 cuts five columns off the source,
  // so column 0 receives source column 5 and columns 5 to 9 stay untouched. A source X of -5 is
  // moved to 0 with the width still 10, so the whole row is copied. In the corner case only source
  // pixel (0, 0) fits, which puts 0 at (9, 9).
  struct TCase {
    const char* Name;
    Integer SourceX, SourceY, DestX, DestY, Width, Height;
    // Expected destination pixel at (0,0), (9,0) and (9,9) (0xEE: untouched).
    Byte At00, At90, At99;
  } Cases[] = {
      {"whole", 0, 0, 0, 0, 10, 10, 0, 9, 99},
      {"dest left of edge", 0, 0, -5, 0, 10, 10, 5, 0xEE, 0xEE},
      {"source left of edge", -5, 0, 0, 0, 10, 10, 0, 9, 99},  // from column 0, width kept
      {"dest past right edge", 0, 0, 10, 0, 5, 5, 0xEE, 0xEE, 0xEE},
      {"dest past bottom edge", 0, 0, 0, 10, 5, 5, 0xEE, 0xEE, 0xEE},
      {"source past right edge", 10, 0, 0, 0, 5, 5, 0xEE, 0xEE, 0xEE},
      {"to the corner", 0, 0, 9, 9, 5, 5, 0xEE, 0xEE, 0},
  };
  for (const TCase& C : Cases) {
    TIEBitmap Source(10, 10, ie8g), Dest(10, 10, ie8g);
    NumberPixels(Source);
    // 0xEE is 238, outside the 0 to 99 of the source, so an untouched pixel cannot be mistaken for
    // a copied one.
    Dest.Fill(0xEE);
    Source.CopyRectTo(&Dest, C.SourceX, C.SourceY, C.DestX, C.DestY, C.Width, C.Height);
    EXPECT_EQ(Dest.GetPixel8(0, 0), C.At00) << C.Name;
    EXPECT_EQ(Dest.GetPixel8(9, 0), C.At90) << C.Name;
    EXPECT_EQ(Dest.GetPixel8(9, 9), C.At99) << C.Name;
  }
}

TEST(IEBitmapCopy, CopyRectToByFormatPairs) {
  TIEBitmap Rgba(4, 2, ie32RGB), RgbaDest(4, 2, ie32RGB);
  Rgba.SetPixel32(1, 1, 0x11223344);
  RgbaDest.Fill(0);
  // Between two 32-bit pictures the fourth byte travels with the colour, hence the full 0x11223344
  // below.
  Rgba.CopyRectTo(&RgbaDest, 1, 1, 2, 0, 1, 1);
  EXPECT_EQ(RgbaDest.GetPixel32(2, 0), 0x11223344u);

  TIEBitmap Grey(4, 2, ie8g), Colour(4, 2, ie24RGB);
  Grey.Fill(200);
  Colour.Fill(0);
  Grey.CopyRectTo(&Colour, 0, 0, 0, 0, 4, 2);
  EXPECT_EQ(Colour.GetPixel24(0, 0), Rgb(0, 0, 0));  // no conversion between those

  TIEBitmap Bits(20, 1, ie1g), BitsDest(20, 1, ie1g), Expanded(20, 1, ie24RGB);
  Bits.Fill(0);
  for (Integer X : {3, 4, 11}) static_cast<Byte*>(Bits.GetScanline(0))[X >> 3] |= 0x80 >> (X & 7);
  BitsDest.Fill(1);
  // The shift by three makes the copy cross byte boundaries at differing bit offsets: set bits 3,
  // 4 and 11 arrive at 6, 7 and 14, clear bit 5 at 8. Bits 5 and 15 share bytes with the copied
  // range, so they show that the edge bytes are masked and not overwritten whole.
  Bits.CopyRectTo(&BitsDest, 3, 0, 6, 0, 9, 1);  // bits 3..11 to 6..14
  const Byte* Row = static_cast<const Byte*>(BitsDest.GetScanline(0));
  auto Bit = [&](Integer X) { return (Row[X >> 3] >> (7 - (X & 7))) & 1; };
  EXPECT_EQ(Bit(5), 1);  // left alone
  EXPECT_EQ(Bit(6), 1);
  EXPECT_EQ(Bit(7), 1);
  EXPECT_EQ(Bit(8), 0);
  EXPECT_EQ(Bit(14), 1);
  EXPECT_EQ(Bit(15), 1);  // left alone
  // A 1-bit source is expanded into 24-bit: bit 2 is clear and becomes black, bit 3 is set and
  // becomes white.
  Bits.CopyRectTo(&Expanded, 2, 0, 0, 0, 3, 1);
  EXPECT_EQ(Expanded.GetPixel24(0, 0), Rgb(0, 0, 0));
  EXPECT_EQ(Expanded.GetPixel24(1, 0), Rgb(255, 255, 255));
}

TEST(IEBitmapCopy, CopyAlphaRectToKeepsTheLargerAlpha) {
  TIEBitmap Source(3, 1, ie24RGB), Dest(3, 1, ie24RGB);
  Source.SetAlpha(0, 0, 10);
  Source.SetAlpha(1, 0, 200);
  Dest.SetAlpha(0, 0, 50);
  Dest.SetAlpha(1, 0, 60);
  // Each pixel takes the maximum: 10 against 50 leaves 50, and 200 against 60 gives 200. A plain
  // copy would have stored 10 in the first.
  Source.CopyAlphaRectTo(&Dest, 0, 0, 0, 0, 2, 1);
  EXPECT_EQ(Dest.GetAlpha(0, 0), 50);
  EXPECT_EQ(Dest.GetAlpha(1, 0), 200);
}

TEST(IEBitmapSize, ResizeCentresTheOldPicture) {
  TIEBitmap B(100, 100, ie8g);
  B.Fill(7);
  B.SetAlpha(0, 0, 9);
  // After the size come the fill value for new pixels (1), the fill for new alpha (0), then
  // horizontal and vertical alignment. Centring 100 columns in 200 leaves (200 - 100) / 2 = 50 on
  // either side, so the old picture spans columns 50 to 149 and its alpha moves with it.
  B.Resize(200, 100, 1, 0, 1, 0);
  ASSERT_EQ(B.GetWidth(), 200);
  EXPECT_EQ(B.GetPixel8(49, 50), 1);
  EXPECT_EQ(B.GetPixel8(50, 50), 7);
  EXPECT_EQ(B.GetPixel8(149, 50), 7);
  EXPECT_EQ(B.GetPixel8(150, 50), 1);
  EXPECT_EQ(B.GetAlpha(50, 0), 9);
  EXPECT_EQ(B.GetAlpha(0, 0), 0);
}

TEST(IEBitmapSize, ResizeShrinkingKeepsTheAlignedPart) {
  TIEBitmap B(10, 10, ie8g);
  NumberPixels(B);
  B.Resize(4, 4, 0, 0, 2, 1);  // right columns, middle rows
  ASSERT_EQ(B.GetWidth(), 4);
  ASSERT_EQ(B.GetHeight(), 4);
  // Right alignment skips 10 - 4 = 6 columns and centring skips (10 - 4) / 2 = 3 rows, so the new
  // origin is old pixel (6, 3), 36, and the last is (9, 6), 69.
  EXPECT_EQ(B.GetPixel8(0, 0), 36);
  EXPECT_EQ(B.GetPixel8(3, 3), 69);
}

TEST(IEBitmapSize, SetWidthAndHeightKeepTheCommonPart) {
  TIEBitmap B(6, 5, ie8p);
  NumberPixels(B);
  B.SetPaletteColor(2, Rgb(9, 9, 9));
  B.SetAlpha(1, 1, 3);
  B.SetWidth(3);
  B.SetHeight(8);
  // Pixel (2, 4) is the far corner of the area both sizes share: 10 x 4 + 2 = 42.
  EXPECT_EQ(B.GetPixel8(2, 4), 42);
  TIERGBTriple C;
  B.GetPaletteColor(2, C);
  EXPECT_EQ(C, Rgb(9, 9, 9));
  ASSERT_TRUE(B.HasAlphaChannel());
  EXPECT_EQ(B.GetAlphaChannel()->GetWidth(), 3);
  EXPECT_EQ(B.GetAlphaChannel()->GetHeight(), 8);
  EXPECT_EQ(B.GetAlpha(1, 1), 3);
}

TEST(IEBitmapSize, BitAlignmentChangesOnlyInMemory) {
  TIEBitmap B(5, 3, ie24RGB);
  WritePattern(B);
  B.SetBitAlignment(8);
  // Five pixels of 3 bytes make 15, padded to 16 at 32-bit alignment. The rows are packed again
  // without losing their pixels.
  EXPECT_EQ(B.GetRowLen(), 15);
  EXPECT_TRUE(HasPattern(B, 15));
  TTempFolderGuard Folder;
  TMinFileSizeGuard Threshold(0);
  TIEBitmap File(5, 3, ie24RGB);
  // For a file-backed bitmap the request is ignored, not reported: alignment stays 32 and the row
  // 16 bytes.
  File.SetBitAlignment(8);
  EXPECT_EQ(File.GetBitAlignment(), 32);
  EXPECT_EQ(File.GetRowLen(), 16);
}

TEST(IEBitmapSize, MoveRegionFillsTheVacatedPlace) {
  TIEBitmap B(10, 1, ie8g);
  NumberPixels(B);
  // The corners are inclusive, so 0 to 3 is four pixels. They land on 5 to 8, their old places
  // take 99, and pixels 4 and 9 are outside both ranges.
  B.MoveRegion(0, 0, 3, 0, 5, 0, 99, true);
  const Byte Want[10] = {99, 99, 99, 99, 4, 0, 1, 2, 3, 9};
  for (Integer X = 0; X < 10; ++X) EXPECT_EQ(B.GetPixel8(X, 0), Want[X]) << X;
}

TEST(IEBitmapFill, FillSetsEveryPixelAndTheFullFlag) {
  // A 1-bit fill treats a nonzero value such as 3 as set, and a fraction is cut off, so 254.9
  // stores 254 and is not full. Colours are given as 0x00BBGGRR; red 1 widened to 16 bits is 1 x
  // 257 = 0x0101.
  struct TCase {
    TIEPixelFormat Format;
    double Value;
    Cardinal FirstBytes;  // the first four bytes of row 0, little-endian
    Integer Bytes;
    bool Full;
  } Cases[] = {
      {ie1g, 0, 0x00, 1, false},
      {ie1g, 3, 0xFF, 1, true},
      {ie8g, 255, 0xFF, 1, true},
      {ie8g, 254.9, 0xFE, 1, false},
      {ie16g, 65535, 0xFFFF, 2, true},
      {ie24RGB, 0x0000FF, 0xFF0000, 3, false},  // red is stored B, G, R
      {ie24RGB, 0xFFFFFF, 0xFFFFFF, 3, true},
      {ieRGB48, 0x000001, 0x0101, 2, false},  // red x 257
  };
  for (const TCase& C : Cases) {
    TIEBitmap B(7, 3, C.Format);
    B.Fill(C.Value);
    // Zeroed first because memcpy fills only C.Bytes of the four bytes; the rest must compare as
    // 0.
    Cardinal Got = 0;
    std::memcpy(&Got, B.GetScanline(2), static_cast<size_t>(C.Bytes));
    EXPECT_EQ(Got, C.FirstBytes) << int(C.Format) << " " << C.Value;
    EXPECT_EQ(B.GetFull(), C.Full) << int(C.Format) << " " << C.Value;
    // Compares the whole row length, so the alignment padding has to be filled alike in each row
    // too.
    EXPECT_EQ(std::memcmp(B.GetScanline(0), B.GetScanline(2), static_cast<size_t>(B.GetRowLen())), 0);
  }
}

TEST(IEBitmapFill, FillOf32RGBKeepsTheFourthBytes) {
  TIEBitmap B(3, 2, ie32RGB);
  B.SetPixel32(2, 1, 0x7F000000);
  B.Fill(0x00FF00);
  EXPECT_EQ(B.GetPixel32(2, 1), 0x7F00FF00u);
  // The fourth byte is masked out here because the test never set it for this pixel.
  EXPECT_EQ(B.GetPixel32(0, 0) & 0xFFFFFF, 0x00FF00u);
}

TEST(IEBitmapFill, FillOfAlphaChannelSetsFull) {
  TIEBitmap B(3, 3, ie24RGB);
  TIEBitmap* Alpha = B.GetAlphaChannel();
  // The channel is made on request and starts out full, that is, wholly opaque.
  EXPECT_TRUE(Alpha->GetFull());
  Alpha->Fill(0);
  EXPECT_FALSE(Alpha->GetFull());
  Alpha->Fill(255);
  EXPECT_TRUE(Alpha->GetFull());
}

TEST(IEBitmapFill, FillRectClipsAndStoresTheFormatsValue) {
  TIEBitmap F(3, 3, ie32f);
  F.Fill(0);
  // Corners are inclusive and clipped to the picture: X -4 to 1 becomes 0 to 1, Y 1 to 9 becomes 1
  // to 2.
  F.FillRect(-4, 1, 1, 9, 0.5);
  EXPECT_EQ(F.GetPixel32f(0, 2), 0.5f);
  EXPECT_EQ(F.GetPixel32f(1, 1), 0.5f);
  EXPECT_EQ(F.GetPixel32f(2, 1), 0.0f);
  EXPECT_EQ(F.GetPixel32f(0, 0), 0.0f);
  TIEBitmap Bits(12, 1, ie1g);
  Bits.Fill(0);
  // Bits 6 to 9 straddle two bytes, highest bit first: the last two of byte 0 (0x03) and the first
  // two of byte 1 (0xC0).
  Bits.FillRect(6, 0, 9, 0, 1);
  EXPECT_EQ(static_cast<Byte*>(Bits.GetScanline(0))[0], 0x03);
  EXPECT_EQ(static_cast<Byte*>(Bits.GetScanline(0))[1], 0xC0);
}

TEST(IEBitmapPixels, GetPixelRGBReadsEveryFormat) {
  TIEBitmap Palette(1, 1, ie8p);
  Palette.SetPaletteColor(4, Rgb(10, 20, 30));
  Palette.SetPixel8(0, 0, 4);
  EXPECT_EQ(Palette.GetPixelRGB(0, 0), Rgb(10, 20, 30));
  TIEBitmap Deep(1, 1, ie16g);
  Deep.SetPixel16(0, 0, 0xAB12);
  EXPECT_EQ(Deep.GetPixelRGB(0, 0), Rgb(0xAB, 0xAB, 0xAB));
  TIEBitmap Float(1, 1, ie32f);
  Float.SetPixel32f(0, 0, 0.5f);
  // 0.5 x 255 = 127.5 is cut to 127, not rounded. The 16-bit formats give their high byte.
  EXPECT_EQ(Float.GetPixelRGB(0, 0), Rgb(127, 127, 127));
  TIEBitmap Wide(1, 1, ieRGB48);
  Wide.SetPixel48(0, 0, TIERGB48Pixel{0x1200, 0x3400, 0x5600});
  EXPECT_EQ(Wide.GetPixelRGB(0, 0), Rgb(0x12, 0x34, 0x56));
  TIEBitmap Bits(9, 1, ie1g);
  Bits.Fill(0);
  static_cast<Byte*>(Bits.GetScanline(0))[1] = 0x80;
  EXPECT_EQ(Bits.GetPixelRGB(8, 0), Rgb(255, 255, 255));
  EXPECT_EQ(Bits.GetPixelRGB(7, 0), Rgb(0, 0, 0));
  TIEBitmap Rgba(1, 1, ie32RGB);
  // Pixel values here are 0xAARRGGBB, with blue lowest, the reverse of the 0x00BBGGRR that Fill
  // takes.
  Rgba.SetPixel32(0, 0, 0xFF332211);
  EXPECT_EQ(Rgba.GetPixelRGB(0, 0), Rgb(0x33, 0x22, 0x11));
}

TEST(IEBitmapPixels, SettersClearFullBelowTheMaximum) {
  TIEBitmap B(2, 1, ie16g);
  B.Fill(65535);
  B.SetPixel16(0, 0, 65535);
  EXPECT_TRUE(B.GetFull());
  B.SetPixel16(0, 0, 65534);
  EXPECT_FALSE(B.GetFull());
  TIEBitmap Picture(2, 2, ie24RGB);
  Picture.SetFull(true);
  Picture.SetAlpha(1, 1, 128);
  EXPECT_FALSE(Picture.GetAlphaChannel()->GetFull());
  // Lowering one alpha value also clears the flag of the picture that owns the channel.
  EXPECT_FALSE(Picture.GetFull());
}

TEST(IEBitmapAlpha, RemoveAlphaChannelMergesOntoTheBackground) {
  TIEBitmap B(2, 1, ie24RGB);
  B.Fill(0x000000);
  B.SetAlpha(0, 0, 0);
  B.SetAlpha(1, 0, 128);
  B.RemoveAlphaChannel(true, 0xFFFFFF);
  EXPECT_FALSE(B.HasAlphaChannel());
  EXPECT_EQ(B.GetPixel24(0, 0), Rgb(255, 255, 255));
  // 255 + ((0 - 255) x 128 x 1024) >> 18 = 255 - 128: a floor division.
  EXPECT_EQ(B.GetPixel24(1, 0), Rgb(127, 127, 127));
}

TEST(IEBitmapAlpha, AlphaChannelOfAnAlphaChannelIsNil) {
  TIEBitmap B(2, 2, ie8g);
  TIEBitmap* Alpha = B.GetAlphaChannel();
  ASSERT_NE(Alpha, nullptr);
  EXPECT_TRUE(Alpha->GetIsAlphaChannel());
  EXPECT_EQ(Alpha->GetAlphaChannel(), nullptr);
  auto Own = std::make_unique<TIEBitmap>(2, 2, ie8g);
  // Taken before the move, so the test can check that the picture holds this very object and not a
  // copy.
  TIEBitmap* Attached = Own.get();
  B.AttachAlphaChannel(std::move(Own));
  EXPECT_EQ(B.GetAlphaChannel(), Attached);
  EXPECT_TRUE(Attached->GetIsAlphaChannel());
}

TEST(IEBitmapAlpha, SynchronizeRGBAMovesTheFourthByte) {
  TIEBitmap B(2, 1, ie32RGB);
  B.SetPixel32(0, 0, 0xFF000000);
  B.SetPixel32(1, 0, 0xFF000000);
  // True copies the fourth bytes into the alpha channel, false writes the channel back into them.
  // The 0x40 set in between must survive the trip out and back, leaving the channel not full.
  B.SynchronizeRGBA(true);
  EXPECT_TRUE(B.GetAlphaChannel()->GetFull());
  B.SetAlpha(1, 0, 0x40);
  B.SynchronizeRGBA(false);
  EXPECT_EQ(B.GetPixel32(1, 0), 0x40000000u);
  B.SynchronizeRGBA(true);
  EXPECT_FALSE(B.GetAlphaChannel()->GetFull());
}

TEST(IEBitmapQueries, FullZeroAndGreyCountOnlyPixelBytes) {
  TIEBitmap Bits(3, 2, ie1g);
  Bits.Fill(0);
  EXPECT_TRUE(Bits.IsAllZero());
  // Three pixels use three bits of byte 0, while 32-bit alignment makes the row 4 bytes long, so
  // byte 1 exists but holds no pixel.
  static_cast<Byte*>(Bits.GetScanline(0))[1] = 0xFF;  // padding of the row
  EXPECT_TRUE(Bits.IsAllZero());
  TIEBitmap Grey(2, 2, ie8g);
  Grey.Fill(255);
  // The flag is made wrong on purpose; SyncFull has to work it out again from the pixels.
  Grey.SetFull(false);
  Grey.SyncFull();
  EXPECT_TRUE(Grey.GetFull());
  TIEBitmap Colour(2, 2, ie24RGB);
  Colour.Fill(0x808080);
  EXPECT_TRUE(Colour.IsGrayScale());
  Colour.SetPixel24(1, 1, Rgb(1, 2, 1));
  EXPECT_FALSE(Colour.IsGrayScale());
  TIEBitmap Palette(1, 1, ie8p);
  // For a palette picture the colour table decides: one entry that is not grey is enough, though
  // the test points no pixel at it.
  Palette.SetPaletteColor(9, Rgb(0, 0, 1));
  EXPECT_FALSE(Palette.IsGrayScale());
}

TEST(IEBitmapPlatform, CopyFromTBitmapReadsPlatformFormats) {
  TBitmap Colour;
  Colour.SetPixelFormat(pf24bit);
  Colour.SetSize(3, 2);
  // Byte 3 of the row is the blue byte of pixel 1, as pixels are 3 bytes, blue first.
  static_cast<Byte*>(Colour.GetScanLine(1))[3] = 77;
  TIEBitmap B;
  B.CopyFromTBitmap(&Colour);
  EXPECT_EQ(B.GetPixelFormat(), ie24RGB);
  EXPECT_EQ(B.GetPixel24(1, 1).rgbtBlue, 77);

  TBitmap HighColour;
  HighColour.SetPixelFormat(pf16bit);
  HighColour.SetSize(1, 1);
  const Word V = (0x1F << 11) | (0x20 << 5) | 0x01;  // 5-6-5
  std::memcpy(HighColour.GetScanLine(0), &V, 2);
  B.CopyFromTBitmap(&HighColour);
  // Each channel is shifted up and its low bits stay 0: 0x1F x 8 = 0xF8, 0x20 x 4 = 0x80, 1 x 8 =
  // 0x08. Full red thus reads 0xF8, not 0xFF.
  EXPECT_EQ(B.GetPixel24(0, 0), Rgb(0xF8, 0x80, 0x08));
}

TEST(IEBitmapPlatform, PlatformStorageTakesACopyWithoutChangingTheCallersBitmap) {
  TBitmap Indexed;
  Indexed.SetPixelFormat(pf8bit);
  Indexed.SetSize(4, 4);
  TIEBitmap B;
  B.SetLocation(ieTBitmap);
  B.CopyFromTBitmap(&Indexed);
  EXPECT_EQ(Indexed.GetPixelFormat(), pf8bit);
  // The indexed picture becomes 24-bit in the bitmap's own copy, which is why the caller's must
  // still be pf8bit.
  EXPECT_EQ(B.GetPixelFormat(), ie24RGB);
  EXPECT_EQ(B.GetWidth(), 4);
  EXPECT_NE(B.GetTBitmap(), &Indexed);
}

TEST(IEBitmapPlatform, AssignIntoPlatformStorageCopiesWhatThePlatformHolds) {
  TIEBitmap Grey(5, 3, ie8g);
  WritePattern(Grey);
  TIEBitmap B;
  B.SetLocation(ieTBitmap);
  B.Assign(&Grey);
  EXPECT_EQ(B.GetLocation(), ieTBitmap);
  EXPECT_EQ(B.GetPixelFormat(), ie8g);  // a grey colour table
  EXPECT_EQ(B.GetTBitmap()->GetPixelFormat(), pf8bit);
  EXPECT_TRUE(HasPattern(B, 5));
  TIEBitmap Float(2, 2, ie32f);
  B.Assign(&Float);  // refused: the platform has no such bitmaps
  // A refused format leaves the earlier picture in place, unlike the failed allocation above,
  // which empties the destination.
  EXPECT_EQ(B.GetPixelFormat(), ie8g);
  EXPECT_EQ(B.GetWidth(), 5);
}

}  // namespace
