// Records whose bitmaps are monochrome without a colour table, RLE-coded, or unreadable: the
// first two draw, in both kinds of metafile; an unreadable one is left out, the drawing goes on
// and the playback says it is not the whole picture; only a record that breaks the file's
// structure ends it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BitmapRecordMetafiles.h"
#include "GdiTestUtil.h"
#include "platform/gdi/base/PaintBudget.h"
#include "platform/gdi/dc/Blit.h"
#include "platform/gdi/metafile/EnhMetaFile.h"
#include "platform/gdi/objects/Palettes.h"

namespace {

constexpr auto BF = Field;

HENHMETAFILE ReadEmf(const TEmf& E) {
  const std::vector<Byte> Bytes = E.Bytes();
  return SetEnhMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data());
}

HENHMETAFILE ReadWmf(const TWmf& W) {
  const std::vector<Byte> Bytes = W.Bytes();
  return SetWinMetaFileBits(static_cast<UINT>(Bytes.size()), Bytes.data(), nullptr, nullptr);
}

// Plays M onto a white canvas of its size; Whole says what the playback returned.
struct TPlayed {
  TTestCanvas C;
  bool Whole = false;
  TPlayed(HENHMETAFILE M, Integer Side) : C(Side, Side) {
    const RECT Dest{0, 0, Side, Side};
    Whole = PlayEnhMetaFile(C.DC, M, &Dest);
    DeleteEnhMetaFile(M);
  }
};

// An old-style record's parameters: Head, then the DIB.
std::vector<Integer> WmfParams(std::vector<Integer> Head, const TDibFields& Dib) {
  for (Integer W : PackedWords(DibBytes(Dib))) Head.push_back(W);
  return Head;
}

TEST(MetafileBitmapRecords, MonochromeBrushesWithoutColourTableTakeTheTextAndBackgroundColours) {
  struct TCase {
    const char* Name;
    HENHMETAFILE M;
  };
  for (const TCase& Case :
       {TCase{"EMR_CREATEMONOBRUSH", ReadEmf(MonoBrushEmf())},
        TCase{"EMR_CREATEDIBPATTERNBRUSHPT", ReadEmf(MonoBrushEmf(EMR_CREATEDIBPATTERNBRUSHPT))},
        TCase{"META_DIBCREATEPATTERNBRUSH", ReadWmf(MonoBrushWmf())}}) {
    SCOPED_TRACE(Case.Name);
    ASSERT_NE(Case.M, nullptr);
    const TPlayed P(Case.M, TEmf::Side);
    EXPECT_TRUE(P.Whole);
    EXPECT_EQ(P.C.At(8, 8), BandRed) << P.C.Picture();
    for (Integer X = 0; X < 16; ++X) EXPECT_EQ(P.C.At(16 + X, 24), X % 8 < 4 ? MonoBack : MonoText) << X;
    EXPECT_EQ(P.C.At(8, 40), BandBlue);
  }
}

// RLE DIBs of blits and pattern brushes are decoded; the pixels their codes skip take entry 0,
// as the zeroed bits of a new bitmap do.
TEST(MetafileBitmapRecords, RleBitmapsOfBlitsAndPatternBrushesDraw) {
  constexpr COLORREF K = 0, R = RGB(255, 0, 0), G = RGB(0, 255, 0);
  const COLORREF Sample[4][4] = {{R, G, R, G}, {K, K, K, K}, {G, G, K, R}, {R, R, R, R}};  // top row first
  struct TCase {
    const char* Name;
    TEmf File;
    Integer Scale;  // of the sample as drawn at (20, 20); 0: a brush over the middle band
  };
  const TCase Cases[] = {
      {"RLE8 bit-block",
       BandedEmf({{EMR_BITBLT, BitBltFields(20, 20, 4, 4, DIB_RGB_COLORS, RleSampleDib(false))}}), 1},
      {"RLE4 stretch",
       BandedEmf({{EMR_STRETCHBLT, BitBltFields(20, 20, 8, 8, DIB_RGB_COLORS, RleSampleDib(true), 4, 4)}}),
       2},
      {"RLE8 pattern brush",
       BandedEmf(
           {{EMR_CREATEDIBPATTERNBRUSHPT, WithDib({2, DIB_RGB_COLORS, 0, 0, 0, 0}, 2, RleSampleDib(false))},
            {EMR_SELECTOBJECT, {2}},
            {EMR_RECTANGLE, {0, 16, 49, 33}}}),
       0}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    HENHMETAFILE M = ReadEmf(Case.File);
    ASSERT_NE(M, nullptr);
    const TPlayed P(M, TEmf::Side);
    EXPECT_TRUE(P.Whole);
    EXPECT_EQ(P.C.At(8, 8), BandRed) << P.C.Picture();
    EXPECT_EQ(P.C.At(8, 40), BandBlue);
    for (Integer Y = 0; Y < 4; ++Y)
      for (Integer X = 0; X < 4; ++X) {
        SCOPED_TRACE(testing::Message() << X << ", " << Y);
        if (Case.Scale)
          EXPECT_EQ(P.C.At(20 + X * Case.Scale + Case.Scale - 1, 20 + Y * Case.Scale), Sample[Y][X]);
        else
          EXPECT_EQ(P.C.At(4 * 4 + X, 16 + Y), Sample[Y][X]);  // the pattern repeats from the origin
      }
  }
}

// A small record can ask for a large decoded bitmap: blits and brushes pay for it as the DIB
// calls do.
TEST(MetafileBitmapRecords, RleBitmapsOfBlitsAndPatternBrushesChargeTheirDecodedSize) {
  constexpr Integer Big = 2048;
  const TDibFields Empty{{40, BF(Big), BF(Big), 1 | 8 << 16, BI_RLE8, 2, 0, 0, 1, 0, 0x000000}, {0x0100}};
  for (const TEmf& E :
       {BandedEmf({{EMR_BITBLT, BitBltFields(0, 0, Big, Big, DIB_RGB_COLORS, Empty)}}),
        BandedEmf({{EMR_CREATEDIBPATTERNBRUSHPT, WithDib({2, DIB_RGB_COLORS, 0, 0, 0, 0}, 2, Empty)}})}) {
    HENHMETAFILE M = ReadEmf(E);
    ASSERT_NE(M, nullptr);
    TPaintBudgetScope Outer(Int64{1} << 60);
    const TPlayed P(M, TEmf::Side);
    EXPECT_GE(Outer.Used(), Int64{Big} * Big);
  }
}

// An old-style file's RLE bitmaps reach the converted picture: they draw as the same bitmap
// uncompressed does, and as an enhanced file draws them.
TEST(MetafileBitmapRecords, RleBitmapsOfOldStyleFilesDrawAsUncompressedOnes) {
  const TPlayed Plain(ReadWmf(DiscWmf(0)), DiscFileSide);
  ASSERT_TRUE(Plain.Whole);
  Integer Red = 0;
  for (Integer Y = 0; Y < DiscFileSide; ++Y)
    for (Integer X = 0; X < DiscFileSide; ++X) Red += Plain.C.At(X, Y) == RGB(255, 0, 0);
  ASSERT_GT(Red, 2500);
  struct TCase {
    const char* Name;
    HENHMETAFILE M;
  };
  for (const TCase& Case :
       {TCase{"RLE8 stretch-DIB", ReadWmf(DiscWmf(8))}, TCase{"RLE4 stretch-DIB", ReadWmf(DiscWmf(4))},
        TCase{"RLE8 DIB bit-block", ReadWmf(DiscWmf(8, true))},
        TCase{"RLE8 enhanced", ReadEmf(DiscEmf(8))}}) {
    SCOPED_TRACE(Case.Name);
    ASSERT_NE(Case.M, nullptr);
    const TPlayed P(Case.M, DiscFileSide);
    EXPECT_TRUE(P.Whole);
    Integer Differ = 0;
    for (Integer Y = 0; Y < DiscFileSide; ++Y)
      for (Integer X = 0; X < DiscFileSide; ++X) Differ += P.C.At(X, Y) != Plain.C.At(X, Y);
    EXPECT_EQ(Differ, 0);
  }
}

// Records whose bitmap cannot be read are left out: what follows them is drawn, and the playback
// is not the whole picture. A record cut below its own fields ends the drawing.
TEST(MetafileBitmapRecords, UnreadableBitmapsAreLeftOutAndTheDrawingGoesOn) {
  TDibFields Jpeg = Dib32(2, 2, {0, 0, 0, 0});
  Jpeg.Info[4] = BI_JPEG;
  const TDibFields TopDownRle = RleSampleDib(false, -4);
  TDibFields FourBit = MonoStripes();
  FourBit.Info[3] = 1 | 4 << 16;
  TDibFields Short = RleSampleDib(false);
  Short.Info[4] = BI_RGB;  // four rows of four bytes, where the record holds eight
  Short.Bits.resize(2);
  const std::vector<DWORD> StretchHead{0,       0, 0, 0, 20, 20, 0, 0, 2, 2, 0, 0, 0, 0, DIB_RGB_COLORS,
                                       SRCCOPY, 8, 8};
  struct TCase {
    const char* Name;
    HENHMETAFILE M;
  };
  const TCase Cases[] = {
      {"stretch-DIB of a JPEG", ReadEmf(BandedEmf({{EMR_STRETCHDIBITS, WithDib(StretchHead, 10, Jpeg)}}))},
      {"bit-block of a top-down RLE",
       ReadEmf(BandedEmf({{EMR_BITBLT, BitBltFields(20, 20, 4, 4, DIB_RGB_COLORS, TopDownRle)}}))},
      {"bit-block of an unknown colour use",
       ReadEmf(BandedEmf({{EMR_BITBLT, BitBltFields(20, 20, 4, 4, 7, Jpeg)}}))},
      {"bit-block whose rows run past its record",
       ReadEmf(BandedEmf({{EMR_BITBLT, BitBltFields(20, 20, 4, 4, DIB_RGB_COLORS, Short)}}))},
      {"monochrome brush of four bits without table",
       ReadEmf(BandedEmf({{EMR_CREATEMONOBRUSH, WithDib({2, 2, 0, 0, 0, 0}, 2, FourBit)},
                          {EMR_SELECTOBJECT, {2}},
                          {EMR_RECTANGLE, {0, 16, 49, 33}}}))},
      {"old-style stretch-DIB of a JPEG",
       ReadWmf(BandedWmf(
           {{0x0F43, WmfParams({0x0020, 0x00CC, DIB_RGB_COLORS, 2, 2, 0, 0, 8, 8, 20, 20}, Jpeg)}}, 0))},
      {"old-style bit-block of a top-down RLE",
       ReadWmf(BandedWmf({{0x0940, WmfParams({0x0020, 0x00CC, 0, 0, 4, 4, 20, 20}, TopDownRle)}}, 0))},
      {"old-style brush of four bits without table",
       ReadWmf(BandedWmf(
           {{0x0142, WmfParams({BS_PATTERN, 2}, FourBit)}, {0x012D, {2}}, {0x041B, {33, 49, 16, 0}}}, 1))},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    ASSERT_NE(Case.M, nullptr);
    const TPlayed P(Case.M, TEmf::Side);
    EXPECT_FALSE(P.Whole);
    EXPECT_EQ(P.C.At(8, 8), BandRed) << P.C.Picture();
    EXPECT_EQ(P.C.At(8, 40), BandBlue);
  }
  // The record's own fields cut short: the drawing ends there.
  const TPlayed Cut(ReadEmf(BandedEmf({{EMR_BITBLT, {0, 0, 0, 0, 20, 20}}})), TEmf::Side);
  EXPECT_FALSE(Cut.Whole);
  EXPECT_EQ(Cut.C.At(8, 8), BandRed);
  EXPECT_EQ(Cut.C.At(8, 40), 0xFFFFFFu);
}

// A few bytes of RLE codes can declare a bitmap of 8192 x 8192: more than the memory allowance of a
// small picture holds. Such a bitmap or brush is refused before it is made and left out as an
// unreadable one is: what follows it is drawn, and the picture is not the whole one. An
// old-style file of it converts; it is not refused as too large.
TEST(MetafileBitmapRecords, BitmapsPastTheMemoryAllowanceAreLeftOutAndTheDrawingGoesOn) {
  constexpr Integer Big = 8192;
  const TDibFields Huge{{40, BF(Big), BF(Big), 1 | 8 << 16, BI_RLE8, 2, 0, 0, 1, 0, 0x000000}, {0x0100}};
  const std::vector<DWORD> StretchHead{
      0, 0, 0, 0, 20, 20, 0, 0, BF(Big), BF(Big), 0, 0, 0, 0, DIB_RGB_COLORS, SRCCOPY, 8, 8};
  struct TCase {
    const char* Name;
    HENHMETAFILE M;
  };
  const TCase Cases[] = {
      {"pattern brush",
       ReadEmf(BandedEmf({{EMR_CREATEDIBPATTERNBRUSHPT, WithDib({2, DIB_RGB_COLORS, 0, 0, 0, 0}, 2, Huge)},
                          {EMR_SELECTOBJECT, {2}},
                          {EMR_RECTANGLE, {0, 16, 49, 33}}}))},
      {"bit-block", ReadEmf(BandedEmf({{EMR_BITBLT, BitBltFields(20, 20, 8, 8, DIB_RGB_COLORS, Huge)}}))},
      {"stretch-DIB", ReadEmf(BandedEmf({{EMR_STRETCHDIBITS, WithDib(StretchHead, 10, Huge)}}))},
      {"old-style pattern brush",
       ReadWmf(BandedWmf({{0x0142, WmfParams({BS_DIBPATTERN, DIB_RGB_COLORS}, Huge)},
                          {0x012D, {2}},
                          {0x041B, {33, 49, 16, 0}}},
                         1))},
      {"old-style stretch-DIB",
       ReadWmf(BandedWmf(
           {{0x0F43, WmfParams({0x0020, 0x00CC, DIB_RGB_COLORS, Big, Big, 0, 0, 8, 8, 20, 20}, Huge)}}, 0))},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    ASSERT_NE(Case.M, nullptr) << "refused";
    const TPlayed P(Case.M, TEmf::Side);
    EXPECT_FALSE(P.Whole);
    EXPECT_EQ(P.C.At(8, 8), BandRed) << P.C.Picture();
    EXPECT_EQ(P.C.At(8, 40), BandBlue) << P.C.Picture();
  }
}

// An old-style file of one RLE bitmap of moderate size, a few bytes of codes: its conversion keeps
// the decoded bitmap in its recording as far as the memory allowance holds it, whatever the size
// of the bitmap; a bitmap the allowance refuses is left out. None is refused whole.
TEST(MetafileBitmapRecords, OldStyleBitmapsTheAllowanceHoldsAreDrawnWhateverTheirSize) {
  struct TKind {
    const char* Name;
    std::function<TWmf(const TDibFields&, Integer)> File;
    // The largest side the conversion's allowance holds: a blit's recording keeps 32-bit pixels,
    // a pattern brush its own 32-bit pattern as well.
    Integer LargestKept;
  };
  const TKind Kinds[] = {
      {"stretch-block",
       [](const TDibFields& Dib, Integer N) {
         return BandedWmf({{0x0B41, WmfParams({0x0020, 0x00CC, N, N, 0, 0, 8, 8, 20, 20}, Dib)}}, 0);
       },
       2100},
      {"bit-block",
       [](const TDibFields& Dib, Integer N) {
         return BandedWmf({{0x0940, WmfParams({0x0020, 0x00CC, 0, 0, N, N, 20, 20}, Dib)}}, 0);
       },
       2100},
      {"pattern brush",
       [](const TDibFields& Dib, Integer) {
         return BandedWmf({{0x0142, WmfParams({BS_DIBPATTERN, DIB_RGB_COLORS}, Dib)},
                           {0x012D, {2}},
                           {0x041B, {33, 49, 16, 0}}},
                          1);
       },
       1024},
  };
  for (const TKind& Kind : Kinds)
    for (const Integer N : {1024, 2100, 3000, 4096, 5600, 8192}) {
      SCOPED_TRACE(std::string(Kind.Name) + " of " + std::to_string(N));
      // Codes that end the bitmap at once: every pixel is entry 0, black.
      const TDibFields Dib{{40, BF(N), BF(N), 1 | 8 << 16, BI_RLE8, 2, 0, 0, 1, 0, 0x000000}, {0x0100}};
      HENHMETAFILE M = ReadWmf(Kind.File(Dib, N));
      ASSERT_NE(M, nullptr) << "refused whole";
      const TPlayed P(M, TEmf::Side);
      EXPECT_EQ(P.C.At(8, 8), BandRed);
      EXPECT_EQ(P.C.At(8, 40), BandBlue);
      const bool Drawn = P.C.At(22, 22) == 0;
      EXPECT_EQ(Drawn, N <= Kind.LargestKept);
      EXPECT_EQ(P.Whole, Drawn);
    }
}

// A DIB whose colour table holds palette indexes (DIB_PAL_COLORS) keeps them, read from a record
// and written into one: a 2 x 1 DIB of indexes 13 (green) and 1 (dark red), its pixels 1 and 0.
TEST(MetafileBitmapRecords, PaletteIndexesOfADibKeepTheirColours) {
  const PALETTEENTRY* Default = DefaultPaletteEntries();
  const COLORREF Left = RGB(Default[1].peRed, Default[1].peGreen, Default[1].peBlue),
                 Right = RGB(Default[13].peRed, Default[13].peGreen, Default[13].peBlue);
  const TDibFields Dib{{40, 2, BF(-1), 1 | 8 << 16, BI_RGB, 4, 0, 0, 2, 0, 13 | 1 << 16}, {0x00000001}};
  TEmf Read;
  Read.Add(EMR_STRETCHDIBITS,
           WithDib({0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0, 0, 0, DIB_PAL_COLORS, SRCCOPY, 2, 1}, 10, Dib));
  HDC Recorder = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  BITMAPINFO Info;
  Info.bmiHeader.biWidth = 2;
  Info.bmiHeader.biHeight = -1;
  Info.bmiHeader.biBitCount = 8;
  Info.bmiHeader.biClrUsed = 2;
  const WORD Indexes[2] = {13, 1};
  std::memcpy(Info.bmiColors, Indexes, sizeof(Indexes));
  const Byte Bits[4] = {1, 0, 0, 0};
  EXPECT_EQ(StretchDIBits(Recorder, 0, 0, 2, 1, 0, 0, 2, 1, Bits, &Info, DIB_PAL_COLORS, SRCCOPY), 1);
  for (HENHMETAFILE M : {ReadEmf(Read), CloseEnhMetaFile(Recorder)}) {
    ASSERT_NE(M, nullptr);
    TTestCanvas C(2, 1);
    EXPECT_TRUE(PlayEnhMetaFile(C.DC, M, nullptr));
    EXPECT_EQ(C.At(0, 0), Left);
    EXPECT_EQ(C.At(1, 0), Right);
    DeleteEnhMetaFile(M);
  }
}

// The files as seeds of the metafile fuzz harness (run with --gtest_also_run_disabled_tests).
TEST(MetafileBitmapRecords, DISABLED_WriteFuzzSeeds) {
  WriteMetafileSeed("bitmaps_monobrush.emf", MonoBrushEmf().Bytes());
  WriteMetafileSeed("bitmaps_monobrush.wmf", MonoBrushWmf().Bytes());
  WriteMetafileSeed(
      "bitmaps_rle8_blit.emf",
      BandedEmf({{EMR_BITBLT, BitBltFields(20, 20, 4, 4, DIB_RGB_COLORS, RleSampleDib(false))}}).Bytes());
  WriteMetafileSeed("bitmaps_rle8_brush.emf",
                    BandedEmf({{EMR_CREATEDIBPATTERNBRUSHPT,
                                WithDib({2, DIB_RGB_COLORS, 0, 0, 0, 0}, 2, RleSampleDib(false))},
                               {EMR_SELECTOBJECT, {2}},
                               {EMR_RECTANGLE, {0, 16, 49, 33}}})
                        .Bytes());
  WriteMetafileSeed("bitmaps_rle8_stretchdib.wmf", DiscWmf(8).Bytes());
  WriteMetafileSeed("bitmaps_rle4_stretchdib.wmf", DiscWmf(4).Bytes());
  WriteMetafileSeed("bitmaps_rle8_dibbitblt.wmf", DiscWmf(8, true).Bytes());
}

}  // namespace
