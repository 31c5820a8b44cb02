// Decoded TIFF rows into the picture's pixel formats: the layout each page's samples pick, the
// alpha they give the mask, the layouts that write nothing, and plain RGB rows written straight.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/core/ieconvertcolorrow.h"
#include "imaging/core/iemask.h"
#include "imaging/io/ieiolibrary.h"
#include "imaging/io/tiffilt.h"
#include "imaging/io/tiffiltdecode.h"
#include "imaging/io/zezudidioparams.h"

namespace {

// One row of decoded samples together with the picture and mask it is converted into, with no file
// behind it. Vars keeps pointers to Params and to the mask, so this object has to stay in place
// while Vars is in use.
struct TRowCase {
  TTIFFVars Vars;
  TIOParamsVals Params;
  std::unique_ptr<TIEMask> Mask;
  TIEBitmap Bitmap;

  TRowCase(Word Photometric, Integer Samples, Integer Bits, TIEPixelFormat Format, Integer Width = 2) {
    Vars.Photometric = Photometric;
    Vars.SamplesPerPixel = Samples;
    Vars.BitsPerSample = Bits;
    Vars.Width = Width;
    Vars.Height = 1;
    Vars.IOParams = &Params;
    // Alpha is skipped until WithMask is called, which also supplies the mask that alpha would be
    // written to.
    Vars.SkipAlpha = true;
    Bitmap.Allocate(Width, 1, Format);
    // A black start makes a pixel that was never written recognisable.
    Bitmap.Fill(0);
  }
  TRowCase& WithMask() {
    Mask = std::make_unique<TIEMask>();
    Mask->AllocateBits(Vars.Width, 1, 8);
    Mask->Fill(255);
    // The mask starts as fully opaque and marked full, so a test can see whether the conversion
    // clears the mark once it stores a lower alpha.
    Mask->SetFull(true);
    Vars.AlphaMask = Mask.get();
    Vars.SkipAlpha = false;
    return *this;
  }
  // The row is taken by value because TiffConvertRow gets a pointer it may write through. The
  // caller's bytes stay as they were and can be used for another case.
  TRowCase& Convert(std::vector<Byte> Row) {
    TiffConvertRow(Vars, Row.data(), &Bitmap, 0, 0, Vars.Width);
    return *this;
  }
  bool Direct() { return TiffRowsGoDirect(Vars, &Bitmap); }
  // Gives red, green, blue by field name, independent of the order in which TIERGBTriple stores
  // them.
  std::vector<Integer> RGB(Integer X) {
    const TIERGBTriple P = Bitmap.GetPixel24(X, 0);
    return {P.rgbtRed, P.rgbtGreen, P.rgbtBlue};
  }
};

using TRGB = std::vector<Integer>;

TEST(TiffRows, RgbaGivesTheMaskItsAlphaAndSkippedAlphaTheSameColours) {
  const std::vector<Byte> Row = {10, 20, 30, 0, 40, 50, 60, 255};
  TRowCase WithAlpha(2, 4, 8, ie24RGB);
  WithAlpha.WithMask().Convert(Row);
  EXPECT_EQ(WithAlpha.Mask->GetPixel(0, 0), 0);
  EXPECT_EQ(WithAlpha.Mask->GetPixel(1, 0), 255);
  // One alpha of 0 is enough to end the full state that WithMask set.
  EXPECT_FALSE(WithAlpha.Mask->GetFull());

  TRowCase Skipped(2, 4, 8, ie24RGB);
  Skipped.Convert(Row);
  // Both cases get the same bytes, so equal colours show that leaving out the alpha changes
  // nothing else, not even for the pixel whose alpha is 0.
  for (Integer X = 0; X < 2; ++X) EXPECT_EQ(Skipped.RGB(X), WithAlpha.RGB(X));
  EXPECT_EQ(Skipped.RGB(1), (TRGB{40, 50, 60}));
}

TEST(TiffRows, AssociatedAlphaIsTakenOutOfTheColoursAndUnassociatedKept) {
  struct TCase {
    const char* Name;
    Integer Samples;
    // The kind of the fourth sample: 1 is alpha already multiplied into the colours, 2 is alpha
    // kept apart from them.
    Integer Extra;
    std::vector<Byte> Row;
    TRGB Expected;
  };
  // Only associated rows are divided by their alpha, and the result is rounded and held to 255.
  // With alpha zero a colour of 0 stays 0 and a colour of 1 ends at 255, so the division by zero
  // has a defined result.
  const TCase Cases[] = {
      // 50 / (128 / 255) = 99.6, 100 / (128 / 255) = 199.2, 25 / (128 / 255) = 49.8
      {"five samples, associated", 5, 1, {50, 100, 25, 128, 7}, {100, 199, 50}},
      {"four samples, associated", 4, 1, {50, 100, 25, 128}, {100, 199, 50}},
      // 32 / (192 / 255) = 42.5 goes to the even neighbour.
      {"a half", 4, 1, {32, 64, 0, 192}, {42, 85, 0}},
      {"five samples, unassociated", 5, 2, {50, 100, 25, 128, 7}, {50, 100, 25}},
      {"four samples, unassociated", 4, 2, {50, 100, 25, 128}, {50, 100, 25}},
      // Colour above its alpha is held at 255, not wrapped: 200 / (100 / 255) = 510.
      {"colour above alpha", 4, 1, {200, 100, 0, 100}, {255, 255, 0}},
      {"alpha zero", 4, 1, {0, 1, 0, 0}, {0, 255, 0}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRowCase Case(2, C.Samples, 8, ie24RGB, 1);
    // There is one entry for each sample beyond the three colours, so five samples give two
    // entries. The first describes the alpha, and the fifth sample's entry stays 0.
    Case.Vars.ExtraSamples = std::vector<Integer>(static_cast<size_t>(C.Samples - 3), 0);
    Case.Vars.ExtraSamples[0] = Case.Vars.ExtraSample = C.Extra;
    Case.WithMask().Convert(C.Row);
    EXPECT_EQ(Case.RGB(0), C.Expected);
    // The mask receives the stored alpha byte unchanged, whichever kind it is.
    EXPECT_EQ(Case.Mask->GetPixel(0, 0), C.Row[3]);
  }
}

TEST(TiffRows, GreyLayouts) {
  // WhiteIsZero 8-bit grey kept native holds 255 - v.
  TRowCase White(0, 1, 8, ie8g);
  // The second sample comes out as 255 - 200 = 55.
  White.Convert({0, 200});
  EXPECT_EQ(White.Bitmap.GetPixel8(1, 0), 55);

  // 16-bit grey into 24 bits: the high byte, or the 12 significant bits of one writer's files.
  TRowCase Sixteen(1, 1, 16, ie24RGB);
  // Read little-endian, the two samples are 0xFF00 and 0x0FF0. Their high bytes are 255 and 15.
  Sixteen.Convert({0x00, 0xFF, 0xF0, 0x0F});
  EXPECT_EQ(Sixteen.RGB(0), (TRGB{255, 255, 255}));
  EXPECT_EQ(Sixteen.RGB(1), (TRGB{15, 15, 15}));
  TRowCase Twelve(1, 1, 16, ie24RGB);
  // This text in the Software field switches to the 12-bit reading: 0x0FF0 / 16 = 0xFF, so the
  // same bytes that gave 15 above now give 255.
  Twelve.Vars.Software = "Look@Molli v1.1 build 7";
  Twelve.Convert({0x00, 0xFF, 0xF0, 0x0F});
  EXPECT_EQ(Twelve.RGB(1), (TRGB{255, 255, 255}));

  // 16-bit big-endian native grey, WhiteIsZero complemented.
  TRowCase Native(0, 1, 16, ie16g);
  Native.Vars.LittleEndian = false;
  // Read big-endian, the samples are 0x1234 and 0x0001, and each is subtracted from 0xFFFF.
  Native.Convert({0x12, 0x34, 0x00, 0x01});
  EXPECT_EQ(Native.Bitmap.GetPixel16(0, 0), 0xFFFF - 0x1234);
  EXPECT_EQ(Native.Bitmap.GetPixel16(1, 0), 0xFFFE);

  // Grey with alpha: the second sample to the mask.
  TRowCase Alpha(1, 2, 8, ie24RGB);
  // Samples alternate between grey and alpha: (90, 10) and then (180, 20).
  Alpha.WithMask().Convert({90, 10, 180, 20});
  EXPECT_EQ(Alpha.RGB(1), (TRGB{180, 180, 180}));
  EXPECT_EQ(Alpha.Mask->GetPixel(1, 0), 20);
}

TEST(TiffRows, OneBitGreyIsInvertedByPhotometricAndCodec) {
  struct TCase {
    Word Photometric;
    Word Compression;
    bool Inverted;
  };
  // The fax decoders give white as set bits; the other codecs the stored bits.
  const TCase Cases[] = {{0, 1, true},  {0, 5, true}, {0, 32773, true}, {0, 4, false},
                         {1, 1, false}, {1, 4, true}, {1, 2, true}};
  // WhiteIsZero and a fax codec each call for an inversion and two of them cancel out. Photometric
  // 0 with compression 4 therefore keeps the bits, as does photometric 1 with compression 1.
  for (const TCase& C : Cases) {
    TRowCase Case(C.Photometric, 1, 1, ie1g, 8);
    Case.Vars.Compression = C.Compression;
    // 0xA5 is 1010 0101 and its inverse 0x5A is 0101 1010, so the two outcomes cannot be confused.
    Case.Convert({0xA5});
    EXPECT_EQ(*static_cast<Byte*>(Case.Bitmap.GetScanline(0)), C.Inverted ? 0x5A : 0xA5)
        << C.Photometric << "/" << C.Compression;
  }
}

TEST(TiffRows, PaletteLayouts) {
  TRowCase Bits(3, 1, 1, ie24RGB, 3);
  // The triple lists blue first, so {1, 2, 3} is red 3, green 2, blue 1, and the expected values
  // below look reversed.
  Bits.Vars.ColorMap = {TIERGBTriple{1, 2, 3}, TIERGBTriple{200, 100, 50}};
  // Pixels are taken from the highest bit down. The first three bits, 0, 1, 0, pick entries 0, 1
  // and 0.
  Bits.Convert({0b01000000});
  EXPECT_EQ(Bits.RGB(0), (TRGB{3, 2, 1}));
  EXPECT_EQ(Bits.RGB(1), (TRGB{50, 100, 200}));
  EXPECT_EQ(Bits.RGB(2), (TRGB{3, 2, 1}));

  // An index beyond the colour map gives black instead of reading past it.
  TRowCase Short(3, 1, 8, ie24RGB);
  Short.Vars.ColorMap = {TIERGBTriple{9, 9, 9}};
  // The map has the single entry 0, so index 250 has no colour.
  Short.Convert({0, 250});
  EXPECT_EQ(Short.RGB(1), (TRGB{0, 0, 0}));

  // Palette with a second sample: the mask gets its complement.
  TRowCase Alpha(3, 2, 8, ie24RGB);
  Alpha.Vars.ColorMap = {TIERGBTriple{9, 9, 9}, TIERGBTriple{7, 7, 7}};
  // The pairs are index and second sample, (1, 5) and (0, 255). The mask gets 255 - 5 = 250 and
  // 255 - 255 = 0.
  Alpha.WithMask().Convert({1, 5, 0, 255});
  EXPECT_EQ(Alpha.RGB(0), (TRGB{7, 7, 7}));
  EXPECT_EQ(Alpha.Mask->GetPixel(0, 0), 250);
  EXPECT_EQ(Alpha.Mask->GetPixel(1, 0), 0);
}

TEST(TiffRows, RgbSixteenBitAndFiveFiveFive) {
  TRowCase Native(2, 3, 16, ieRGB48, 1);
  Native.Vars.LittleEndian = false;
  Native.Convert({0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC});
  EXPECT_EQ(Native.Bitmap.GetPixel48(0, 0), (TIERGB48Pixel{0x1234, 0x5678, 0x9ABC}));

  TRowCase Wide(2, 3, 16, ie24RGB, 1);
  Wide.Vars.LittleEndian = false;
  // The same big-endian samples as above, now reduced to 24 bits by keeping the high byte of each:
  // 0x1234 gives 0x12.
  Wide.Convert({0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC});
  EXPECT_EQ(Wide.RGB(0), (TRGB{0x12, 0x56, 0x9A}));

  // One 16-bit sample as 5-5-5, little-endian whatever the file's order.
  TRowCase Packed(2, 1, 16, ie24RGB, 1);
  // The file is marked big-endian to show that the packed sample ignores it. Each 5-bit value is
  // multiplied by 8, so 31 becomes 248, 2 becomes 16 and 3 becomes 24.
  Packed.Vars.LittleEndian = false;
  Packed.Convert({0x43, 0x7C});  // 0x7C43: red 31, green 2, blue 3
  EXPECT_EQ(Packed.RGB(0), (TRGB{248, 16, 24}));
}

TEST(TiffRows, CmykLayouts) {
  TRowCase Native(5, 4, 8, ieCMYK, 1);
  // The picture stores the complement of the ink: 0 becomes 255 and 10 becomes 245.
  Native.Convert({0, 255, 10, 20});
  const auto* Stored = static_cast<Byte*>(Native.Bitmap.GetScanline(0));
  EXPECT_EQ(std::vector<Integer>(Stored, Stored + 4), (std::vector<Integer>{255, 0, 245, 235}));

  TRowCase Sixteen(5, 4, 16, ieCMYK, 1);
  // Read little-endian, these are 0x00FF, 0xFF00, 0x1234 and 0x0000. The high byte of each is kept
  // and complemented, so 0x12 becomes 0xED.
  Sixteen.Convert({0xFF, 0x00, 0x00, 0xFF, 0x34, 0x12, 0x00, 0x00});
  const auto* Sixteens = static_cast<Byte*>(Sixteen.Bitmap.GetScanline(0));
  EXPECT_EQ(std::vector<Integer>(Sixteens, Sixteens + 4), (std::vector<Integer>{255, 0, 0xED, 255}));

  // No ink is white; a fifth sample of unassociated alpha goes to the mask.
  TRowCase Alpha(5, 5, 8, ie24RGB, 1);
  Alpha.Vars.ExtraSamples = {2};
  Alpha.Vars.ExtraSample = 2;
  Alpha.WithMask().Convert({0, 0, 0, 0, 99});
  EXPECT_EQ(Alpha.RGB(0), (TRGB{255, 255, 255}));
  EXPECT_EQ(Alpha.Mask->GetPixel(0, 0), 99);
}

TEST(TiffRows, LayoutsWithoutAConversionWriteNothing) {
  struct TCase {
    Word Photometric;
    Integer Samples, Bits;
    std::array<Integer, 2> SubSampling;
  };
  // Grey of 3, 5 or 6 bits, YCbCr subsampled by 3 and RGB of 32 bits have no conversion. The
  // subsampling matters to the photometric 6 case alone.
  const TCase Cases[] = {
      {1, 1, 3, {2, 2}}, {1, 1, 5, {2, 2}}, {0, 1, 6, {2, 2}}, {6, 3, 8, {3, 1}}, {2, 3, 32, {2, 2}}};
  for (const TCase& C : Cases) {
    TRowCase Case(C.Photometric, C.Samples, C.Bits, ie24RGB);
    Case.Vars.YCbCrSubSampling = C.SubSampling;
    // The marker differs from both the black fill and the 200s in the row, so any write to this
    // pixel would show.
    Case.Bitmap.SetPixel24(1, 0, TIERGBTriple{77, 77, 77});
    // 64 bytes are more than the widest case takes, 2 pixels * 3 samples * 4 bytes = 24.
    Case.Convert(std::vector<Byte>(64, 200));
    EXPECT_EQ(Case.RGB(1), (TRGB{77, 77, 77})) << C.Photometric << "/" << C.Bits;
  }
}

}  // namespace

TEST(TiffRows, DirectRowsMatchTheConversionWithAndWithoutThePredictor) {
  const std::vector<Byte> Row = {200, 1, 7, 90, 255, 3, 17, 128, 64, 1, 2, 3, 250, 250, 250};
  // Predictor 1 stores samples as they are. Predictor 2 stores differences from the pixel to the
  // left, wrapping at 256: the second red is 200 + 90 = 290, which becomes 34.
  for (const Integer Predictor : {1, 2}) {
    SCOPED_TRACE(Predictor);
    TRowCase Direct(2, 3, 8, ie24RGB, 5), Converted(2, 3, 8, ie24RGB, 5);
    for (TTIFFVars* Vars : {&Direct.Vars, &Converted.Vars}) {
      Vars->Compression = 5;
      Vars->Predictor = Predictor;
    }
    // The direct store is meant only for rows this check accepts, so the comparison must not go on
    // without it.
    ASSERT_TRUE(TiffRowsGoDirect(Direct.Vars, &Direct.Bitmap));
    const std::vector<Byte> Kept = Row;
    TiffStoreRowDirect(Direct.Vars, Kept.data(), &Direct.Bitmap, 0, 0, 5);
    EXPECT_EQ(Kept, Row);  // read, not changed
    // The direct store undoes the predictor while it writes. On the other path TiffUndoPredictor
    // has to change a copy of the row in place before the conversion sees it.
    std::vector<Byte> Undone = Row;
    TiffUndoPredictor(Converted.Vars, Undone.data(), 5, false);
    Converted.Convert(Undone);
    for (Integer X = 0; X < 5; ++X) EXPECT_EQ(Direct.RGB(X), Converted.RGB(X)) << X;
  }
}

TEST(TiffRows, OnlyPlainRgbWithTheLibrarysOwnConversionGoesDirect) {
  EXPECT_TRUE(TRowCase(2, 3, 8, ie24RGB).Direct());
  // This line and the next two each change one property of the accepted case: the sample count,
  // the depth or the photometric.
  EXPECT_FALSE(TRowCase(2, 4, 8, ie24RGB).Direct());
  EXPECT_FALSE(TRowCase(2, 3, 16, ie24RGB).Direct());
  EXPECT_FALSE(TRowCase(1, 3, 8, ie24RGB).Direct());
  {
    TRowCase Profiled(2, 3, 8, ie24RGB);
    // An input profile alone does not stop the direct path. It does so once colour management is
    // switched on, because the colours then need converting.
    Profiled.Params.GetInputICC()->OpenSRGB();
    EXPECT_TRUE(Profiled.Direct());  // colour management off
    ColorManagementEnabled = true;
    EXPECT_FALSE(Profiled.Direct());
    // The switch is global, so it is turned off again for the tests that follow.
    ColorManagementEnabled = false;
  }
  const TIEConvertColorRowProc Own = IEConvertColorRowProc;
  IEConvertColorRowProc = [](void*, Byte, void*, Byte, Integer, TIOParamsICC*) {};
  EXPECT_FALSE(TRowCase(2, 3, 8, ie24RGB).Direct());
  // The library's own conversion is put back, as other tests rely on the same global.
  IEConvertColorRowProc = Own;
}
