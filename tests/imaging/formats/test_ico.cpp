// The icon and cursor readers over hand-made files: directory choice, each depth's colour and
// AND parts, the BMP and PNG hand-overs, content tests and claims beyond the data.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/core/iemask.h"
#include "imaging/formats/ieformats.h"
#include "imaging/formats/ieico.h"
#include "imaging/io/iefileformats.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Refusals.h"
#include "tests/imaging/formats/FormatsTestSupport.h"
#include "tests/imaging/formats/IcoTestSupport.h"
#include "tests/support/FuzzSeeds.h"
#include "tests/support/MissingParts.h"

namespace {

using TReader = void (*)(TStream*, TIEBitmap*, TIOParamsVals&, bool, TIEIOProgress&,
                         std::unique_ptr<TIEMask>&, bool, bool);

// Gathers what one read leaves behind, so a test can check it after the stream and the progress
// object are gone. Alpha stays null when the reader finds nothing transparent.
struct TLoaded {
  TIEBitmap Bitmap;
  std::unique_ptr<TIEMask> Alpha;
  TIOParamsVals Params;
  bool Aborted = false;
  Int64 EndPosition = 0;
};

// Params is applied to the parameters before reading.
template <typename F>
std::unique_ptr<TLoaded> Load(const std::vector<Byte>& Bytes, F Params, TReader Reader = IcoReadStream,
                              bool Preview = false) {
  auto L = std::make_unique<TLoaded>();
  // The readers take their options from the same object they report into: IcoImageIndex goes in,
  // IcoSizes and Width come out. The callback therefore has to run before the read, or its choices
  // would have no effect and could overwrite results.
  Params(L->Params);
  TMemoryStream Stream;
  LoadBytes(Stream, Bytes);
  TTestProgress Progress;
  Reader(&Stream, &L->Bitmap, L->Params, Preview, Progress.Progress, L->Alpha, false, false);
  // A reader can fail by setting this flag or by throwing. Load catches nothing, so Aborted only
  // tells of failures that returned normally.
  L->Aborted = Progress.Aborting;
  L->EndPosition = Stream.GetPosition();
  return L;
}

// A reader given as the second argument fits both overloads; the non-template one wins, so
// Load(Bytes, CurReadStream) selects the reader instead of treating it as a parameter callback.
std::unique_ptr<TLoaded> Load(const std::vector<Byte>& Bytes, TReader Reader = IcoReadStream) {
  return Load(
      Bytes, [](TIOParamsVals&) {}, Reader);
}

// The leftmost pixel is the highest bit of its byte: X = 1 tests 0x40 in byte 0, X = 255 tests
// 0x01 in byte 31.
bool Bit(TIEBitmap& B, Integer X, Integer Y) {
  return (static_cast<Byte*>(B.GetScanline(Y))[X >> 3] & (0x80 >> (X & 7))) != 0;
}

// Triples are blue first, so an expected value of {10, 0, 0} means blue 10. Row 0 is the top of
// the picture.
TIERGBTriple Rgb(TIEBitmap& B, Integer X, Integer Y) {
  return static_cast<TIERGBTriple*>(B.GetScanline(Y))[X];
}

// 0 is fully transparent and 255 opaque, the reverse sense of the AND part, where a set bit means
// transparent.
Byte AlphaAt(TIEMask& M, Integer X, Integer Y) {
  return M.GetScanline(Y)[X];
}

// A 2 x 2 image of BitCount bits: Palette bytes, then two colour rows and two AND rows, each
// given top row first and stored bottom first.
std::vector<Byte> Body(std::vector<Byte> Palette, std::vector<std::vector<Byte>> ColourRows,
                       std::vector<std::vector<Byte>> MaskRows) {
  std::vector<Byte> Out = std::move(Palette);
  // All colour rows go out before the first AND row, and each group is walked backwards, so the
  // top row of each group is stored last.
  for (auto* Rows : {&ColourRows, &MaskRows})
    for (auto R = Rows->rbegin(); R != Rows->rend(); ++R) {
      std::vector<Byte> Row = *R;
      // Stored rows fill whole groups of four bytes: a 1-byte row grows to 4, a 6-byte row of two
      // 24-bit pixels to 8.
      Row.resize((Row.size() + 3) / 4 * 4, 0);
      Out.insert(Out.end(), Row.begin(), Row.end());
    }
  return Out;
}

// Two palette entries of four bytes each, blue, green, red and a zero: index 0 is black, index 1
// white.
const std::vector<Byte> BlackWhite{0, 0, 0, 0, 255, 255, 255, 0};

TIcoFixtureImage OneBitIcon() {
  TIcoFixtureImage I;
  I.BitCount = 1;
  // Colour: top row pixel 1 set, bottom row pixel 0 set; AND: bottom row pixel 1 transparent.
  I.Body = Body(BlackWhite, {{0x40}, {0x80}}, {{0x00}, {0x40}});
  return I;
}

}  // namespace

TEST(IcoRead, OneBitTransparentPixelsFollowTheBackground) {
  auto White = Load(EncodeIco({OneBitIcon()}));
  ASSERT_FALSE(White->Aborted);
  ASSERT_EQ(White->Bitmap.GetPixelFormat(), ie1g);
  EXPECT_FALSE(Bit(White->Bitmap, 0, 0));
  EXPECT_TRUE(Bit(White->Bitmap, 1, 0));
  EXPECT_TRUE(Bit(White->Bitmap, 0, 1));
  EXPECT_TRUE(Bit(White->Bitmap, 1, 1));  // transparent black turns white
  ASSERT_TRUE(White->Alpha);
  EXPECT_EQ(AlphaAt(*White->Alpha, 1, 1), 0);
  EXPECT_EQ(AlphaAt(*White->Alpha, 0, 1), 255);
  EXPECT_EQ(AlphaAt(*White->Alpha, 1, 0), 255);

  // Grey has no place in a bitmap of one bit per pixel, so the transparent pixel stays black in
  // the picture and only the alpha mask marks it.
  auto Grey = Load(EncodeIco({OneBitIcon()}), [](TIOParamsVals& P) { P.IcoBackground = {128, 128, 128}; });
  EXPECT_FALSE(Bit(Grey->Bitmap, 1, 1));  // any other background keeps the colour bit
  EXPECT_TRUE(Bit(Grey->Bitmap, 0, 1));
}

TEST(IcoRead, PalettedPixelsNativeAndAsColours) {
  TIcoFixtureImage I;
  I.BitCount = 4;
  std::vector<Byte> Palette(16 * 4, 0);
  Palette[4 * 3] = 10;       // entry 3: blue 10
  Palette[4 * 7 + 2] = 200;  // entry 7: red 200
  // The high half of each byte is the left pixel: the top row holds indices 3 and 7, the bottom
  // row 7 and 3. The AND byte 0x80 makes pixel (0, 1) transparent.
  I.Body = Body(Palette, {{0x37}, {0x73}}, {{0x00}, {0x80}});
  auto Colours = Load(EncodeIco({I}), [](TIOParamsVals& P) { P.IcoBackground = {1, 2, 3}; });
  ASSERT_EQ(Colours->Bitmap.GetPixelFormat(), ie24RGB);
  EXPECT_EQ(Rgb(Colours->Bitmap, 0, 0), (TIERGBTriple{10, 0, 0}));
  EXPECT_EQ(Rgb(Colours->Bitmap, 1, 0), (TIERGBTriple{0, 0, 200}));
  EXPECT_EQ(Rgb(Colours->Bitmap, 0, 1), (TIERGBTriple{1, 2, 3}));  // transparent
  EXPECT_EQ(Rgb(Colours->Bitmap, 1, 1), (TIERGBTriple{10, 0, 0}));
  EXPECT_EQ(Colours->Params.GetColorMapCount(), 16);
  EXPECT_EQ(Colours->Params.BitsPerSample, 4);

  // Native loading widens the 4-bit indices to a byte each and leaves the background out of the
  // pixels: the transparent pixel (0, 1) still holds index 7, and only the mask shows that it is
  // transparent.
  auto Native = Load(EncodeIco({I}), [](TIOParamsVals& P) { P.NativePixelFormat = true; });
  ASSERT_EQ(Native->Bitmap.GetPixelFormat(), ie8p);
  EXPECT_EQ(static_cast<Byte*>(Native->Bitmap.GetScanline(1))[0], 7);  // indices kept
  EXPECT_EQ(Native->Bitmap.GetPaletteUsed(), 16);
  EXPECT_EQ(Native->Bitmap.GetPaletteBuffer()[7], (TIERGBTriple{0, 0, 200}));
  ASSERT_TRUE(Native->Alpha);
  EXPECT_EQ(AlphaAt(*Native->Alpha, 0, 1), 0);
}

TEST(IcoRead, ThirtyTwoBitAlphaAndItsMask) {
  TIcoFixtureImage I;
  I.BitCount = 32;
  const std::vector<Byte> Pixel{1, 2, 3, 0};
  std::vector<Byte> Row;
  for (int K = 0; K < 2; ++K) Row.insert(Row.end(), Pixel.begin(), Pixel.end());
  // No palette comes first, so bytes 0 to 15 are the four pixels and bytes 16 to 23 the AND rows.
  // The edits to I.Body below rely on these offsets.
  I.Body = Body({}, {Row, Row}, {{0x80}, {0x00}});
  auto Blank = Load(EncodeIco({I}));  // alpha all zero: the AND part decides
  ASSERT_TRUE(Blank->Alpha);
  EXPECT_EQ(AlphaAt(*Blank->Alpha, 0, 0), 0);
  EXPECT_EQ(AlphaAt(*Blank->Alpha, 1, 0), 255);
  EXPECT_EQ(AlphaAt(*Blank->Alpha, 0, 1), 255);
  EXPECT_EQ(Rgb(Blank->Bitmap, 1, 1), (TIERGBTriple{1, 2, 3}));
  EXPECT_EQ(Blank->Params.SamplesPerPixel, 4);

  // Bytes 3, 7, 11 and 15 are the alpha bytes of the four pixels. One value other than zero is
  // enough to make the reader use them in place of the AND part.
  for (size_t K = 3; K < 16; K += 4) I.Body[K] = 255;
  I.Body[3] = 77;  // the top row is stored second: this is picture pixel (0, 1)
  auto Own = Load(EncodeIco({I}));
  ASSERT_TRUE(Own->Alpha);
  EXPECT_EQ(AlphaAt(*Own->Alpha, 0, 1), 77);
  EXPECT_EQ(AlphaAt(*Own->Alpha, 0, 0), 255);  // the mask is not consulted

  I.Body[3] = 255;
  // With the AND bits cleared too, both sources call the image opaque, so the missing mask does
  // not depend on which of them is read.
  std::fill(I.Body.begin() + 16, I.Body.end(), 0);
  EXPECT_FALSE(Load(EncodeIco({I}))->Alpha);  // opaque everywhere: no mask
}

TEST(IcoRead, TwentyFourBitMaskOnlyWhenTheStreamHoldsIt) {
  TIcoFixtureImage I;
  const std::vector<Byte> Row{9, 8, 7, 6, 5, 4};
  I.Body = Body({}, {Row, Row}, {{0x40}, {0x00}});
  auto Full = Load(EncodeIco({I}));
  ASSERT_TRUE(Full->Alpha);
  EXPECT_EQ(AlphaAt(*Full->Alpha, 1, 0), 0);
  EXPECT_EQ(Rgb(Full->Bitmap, 1, 0), (TIERGBTriple{6, 5, 4}));  // colours kept

  std::vector<Byte> Short = EncodeIco({I});
  // The byte cut off is only padding of the last stored AND row. Even so the whole mask is given
  // up, while the colours still load and nothing is aborted.
  Short.resize(Short.size() - 1);
  auto Cut = Load(Short);
  EXPECT_FALSE(Cut->Aborted);
  EXPECT_FALSE(Cut->Alpha);
  EXPECT_EQ(Rgb(Cut->Bitmap, 0, 0), (TIERGBTriple{9, 8, 7}));
}

TEST(IcoRead, DirectoryChoiceSizesAndUnknownSizes) {
  TIcoFixtureImage Big;  // width byte 0: 256 pixels and more, never chosen by index
  Big.EntryWidth = Big.EntryHeight = 0;
  Big.Width = Big.Height = 4;
  // Four rows of 12 colour bytes (four pixels of three bytes) and four AND rows of 4 bytes.
  Big.Body.assign(4 * 12 + 4 * 4, 0);
  TIcoFixtureImage Small = OneBitIcon();
  Small.EntryBitCount = 1;
  TIcoFixtureImage Sixteen;
  Sixteen.EntryWidth = Sixteen.EntryHeight = 1;
  Sixteen.Width = Sixteen.Height = 1;
  Sixteen.ColourCount = 16;
  Sixteen.BitCount = 4;
  // A palette of 16 entries, then one colour row and one AND row, each padded to 4 bytes. The
  // entry's bit count is not set, so the 4 expected below has to come from the 16 colours.
  Sixteen.Body.assign(16 * 4 + 4 + 4, 0);
  const std::vector<Byte> File = EncodeIco({Big, Small, Sixteen});

  auto First = Load(File);  // index 0 is the big entry: the last one loads
  EXPECT_EQ(First->Bitmap.GetWidth(), 1);
  // The list of sizes leaves out the big entry, so the second image of the file comes first here.
  // A pair of zeros follows the last listed size.
  EXPECT_EQ(First->Params.IcoSizes[0], (std::array<Integer, 2>{2, 2}));
  EXPECT_EQ(First->Params.IcoSizes[1], (std::array<Integer, 2>{1, 1}));
  EXPECT_EQ(First->Params.IcoSizes[2], (std::array<Integer, 2>{0, 0}));
  EXPECT_EQ(First->Params.IcoBitCounts[0], 1);
  EXPECT_EQ(First->Params.IcoBitCounts[1], 4);  // from its colour count

  // The index counts every entry of the file, the big one included: image 1 is the one listed at
  // IcoSizes[0].
  auto Second = Load(File, [](TIOParamsVals& P) { P.IcoImageIndex = 1; });
  EXPECT_EQ(Second->Bitmap.GetWidth(), 2);
  EXPECT_EQ(Second->Bitmap.GetPixelFormat(), ie1g);

  // One below the first image and one past the last of three. Neither counts as an error: the
  // bitmap is just left empty.
  for (Integer Index : {-1, 3}) {
    auto Out = Load(File, [Index](TIOParamsVals& P) { P.IcoImageIndex = Index; });
    EXPECT_FALSE(Out->Aborted);
    EXPECT_TRUE(Out->Bitmap.IsEmpty());
  }
}

TEST(IcoRead, PreviewResolutionAndBitCountFallbacks) {
  TIcoFixtureImage I = OneBitIcon();
  I.PixelsPerMetre = 3780;  // 96.012 dpi
  // A preview fills in the size, resolution and palette but decodes no pixels, so the bitmap stays
  // empty.
  auto P = Load(
      EncodeIco({I}), [](TIOParamsVals&) {}, IcoReadStream, true);
  EXPECT_TRUE(P->Bitmap.IsEmpty());
  EXPECT_EQ(P->Params.Width, 2);
  EXPECT_EQ(P->Params.DpiX, 96);
  EXPECT_EQ(P->Params.ColorMap[1], (TIERGBTriple{255, 255, 255}));

  I.BitCount = 0;  // no bit count in the header, the entry or a colour count
  EXPECT_TRUE(Load(EncodeIco({I}))->Aborted);
  // Two colours imply one bit per pixel, just as 16 colours gave 4 bits in the directory test.
  I.ColourCount = 2;
  EXPECT_EQ(Load(EncodeIco({I}))->Bitmap.GetPixelFormat(), ie1g);
}

TEST(IcoRead, SixteenBitColoursAreFiveBitsEach) {
  TIcoFixtureImage I;
  I.BitCount = 16;
  // Top row red and green, bottom row blue and mid grey, 5-5-5 little-endian; bottom right
  // transparent.
  I.Body = Body({}, {{0x00, 0x7C, 0xE0, 0x03}, {0x1F, 0x00, 0x10, 0x42}}, {{0x00}, {0x40}});
  for (const bool Cursor : {false, true})
    for (const bool Native : {false, true}) {
      SCOPED_TRACE(std::string(Cursor ? "cursor" : "icon") + (Native ? ", native" : ""));
      auto L = Load(
          EncodeIco({I}, Cursor ? 2 : 1), [&](TIOParamsVals& P) { P.NativePixelFormat = Native; },
          Cursor ? CurReadStream : IcoReadStream);
      ASSERT_FALSE(L->Aborted);
      ASSERT_EQ(L->Bitmap.GetPixelFormat(), ie24RGB);
      // 0x7C00 holds 31 in the red field, and 31 shifted left by 3 gives 248, so full intensity
      // does not reach 255.
      EXPECT_EQ(Rgb(L->Bitmap, 0, 0), (TIERGBTriple{0, 0, 248}));
      EXPECT_EQ(Rgb(L->Bitmap, 1, 0), (TIERGBTriple{0, 248, 0}));
      EXPECT_EQ(Rgb(L->Bitmap, 0, 1), (TIERGBTriple{248, 0, 0}));
      // 0x4210 holds 16 in each field, and 16 shifted left by 3 is 128. The pixel is transparent
      // but keeps its own colour; the background is not painted over it.
      EXPECT_EQ(Rgb(L->Bitmap, 1, 1), (TIERGBTriple{128, 128, 128}));
      ASSERT_TRUE(L->Alpha);
      EXPECT_EQ(AlphaAt(*L->Alpha, 1, 1), 0);
      EXPECT_EQ(AlphaAt(*L->Alpha, 0, 1), 255);
    }
}

// Depths with no decoding: a native icon load raises its fixed text, any other load names the
// depth; no picture is left, not even the one the bitmap held before.
TEST(IcoRead, DepthsWithoutDecodingAreRefusedWithTheirDepth) {
  for (const Integer Bits : {2, 15, 48, 96}) {
    SCOPED_TRACE(Bits);
    TIcoFixtureImage I;
    I.BitCount = Bits;
    I.Body.assign(static_cast<size_t>(Bits) + 8, 0);
    for (const bool Cursor : {false, true}) {
      // Load would lose its result when the reader throws, so the bitmap and the progress object
      // live outside the try block and can be checked afterwards.
      TIEBitmap Bitmap;
      Bitmap.Allocate(4, 4, ie24RGB);
      TIOParamsVals Params;
      std::unique_ptr<TIEMask> Alpha;
      TMemoryStream Stream;
      LoadBytes(Stream, EncodeIco({I}, Cursor ? 2 : 1));
      TTestProgress Progress;
      try {
        (Cursor ? CurReadStream : IcoReadStream)(&Stream, &Bitmap, Params, false, Progress.Progress, Alpha,
                                                 false, false);
        ADD_FAILURE() << "loaded";
      } catch (const ERefused& E) {
        EXPECT_EQ(E.Refusal().Kind, TRefusalKind::IconBitCount);
        EXPECT_EQ(E.Refusal().Values, std::vector<std::string>{std::to_string(Bits)});
      }
      EXPECT_TRUE(Progress.Aborting);
      EXPECT_TRUE(Bitmap.IsEmpty());
    }
    EXPECT_THROW(Load(EncodeIco({I}), [](TIOParamsVals& P) { P.NativePixelFormat = true; }), Exception);
  }
}

TEST(IcoRead, BmpFileUnderAnIconNameLoadsAsBmp) {
  TBmpFixture F;
  // Two rows of two 24-bit pixels, each padded from 6 to 8 bytes. The bottom row is stored first,
  // so the first pixel ends up at (0, 1).
  F.Pixels = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  auto L = Load(EncodeBmp(F));
  ASSERT_FALSE(L->Aborted);
  EXPECT_EQ(Rgb(L->Bitmap, 0, 1), (TIERGBTriple{1, 2, 3}));
}

TEST(IcoRead, ClaimsBeyondTheDataAreRefused) {
  TIcoFixtureImage I;
  I.EntryWidth = I.EntryHeight = 0;  // the header's size is taken as it is
  // At one bit per pixel a row takes 7500 bytes, so the colour part alone claims 450,000,000
  // bytes, while the body holds only the 8 palette bytes.
  I.Width = I.Height = 60000;
  I.BitCount = 1;
  I.Body = BlackWhite;
  auto L = Load(EncodeIco({I}));
  EXPECT_TRUE(L->Aborted);
  EXPECT_TRUE(L->Bitmap.IsEmpty());
}

TEST(IcoDetect, IconsAndCursorsByTheirDirectory) {
  TIcoFixtureImage I = OneBitIcon();
  const std::vector<Byte> Icon = EncodeIco({I}), Cursor = EncodeIco({I}, 2);
  struct TCase {
    std::vector<Byte> Bytes;
    bool Ico, Cur;
  };
  std::vector<TCase> Cases{{Icon, true, false}, {Cursor, false, true}};
  std::vector<Byte> Reserved = Icon;
  // The file header takes 6 bytes and each entry 16. Byte 3 of an entry is reserved and has to be
  // zero for the file to be recognised.
  Reserved[6 + 3] = 1;
  Cases.push_back({Reserved, false, false});
  std::vector<Byte> Inside = Icon;
  // Byte 12 of the entry starts the image's offset. The directory ends at 6 + 16 = 22, so 21 is
  // the largest offset that is still too small.
  Inside[6 + 12] = 21;  // the image would start inside the directory
  Cases.push_back({Inside, false, false});
  std::vector<Byte> Empty = Icon;
  Empty[4] = 0;
  Cases.push_back({Empty, false, false});
  // The directory is complete at 22 bytes, but none of the image it points to is left.
  Cases.push_back({std::vector<Byte>(Icon.begin(), Icon.begin() + 22), false, false});
  for (const TCase& C : Cases) {
    TMemoryStream S;
    LoadBytes(S, C.Bytes);
    S.SetPosition(0);
    EXPECT_EQ(IcoIsFile(&S), C.Ico);
    EXPECT_EQ(CurIsFile(&S), C.Cur);
    // Both content tests have to put the position back, since whoever asks next reads from there;
    // CurIsFile above already depends on IcoIsFile having done so.
    EXPECT_EQ(S.GetPosition(), 0);
  }
}

TEST(IcoDetect, TheDetectorKnowsIconsAndCursorsOnceTheLibraryIsJoined) {
  IEFormatsInstall();
  InitFileFormats();
  for (const auto& [Type, FileType] : {std::pair{Word{1}, ioICO}, std::pair{Word{2}, ioCUR}}) {
    TMemoryStream S;
    LoadBytes(S, EncodeIco({OneBitIcon()}, Type));
    // An ASSERT would leave the test on failure and skip FreeFileFormats, so the formats set up
    // here would still be there for later tests.
    EXPECT_EQ(DetectStreamFormat(&S), FileType);
  }
  FreeFileFormats();
}

TEST(CurRead, EntrySizeHotSpotAndPalette) {
  TIcoFixtureImage I;
  I.EntryWidth = 0;  // 256 pixels wide
  I.EntryHeight = 1;
  // A cursor's entry keeps its hot spot in the two words where an icon's entry has planes and bit
  // count. So 5 and 9 must come back as the hot spot, and 9 must not be taken as a depth.
  I.Planes = 5;
  I.EntryBitCount = 9;
  I.Width = 7;  // never consulted
  I.Height = 1;
  I.BitCount = 1;
  I.ColourCount = 2;
  I.Body = BlackWhite;
  // 256 pixels of one bit need 32 bytes a row, for one colour row and one AND row. The header's
  // width of 7 would give rows of only 4 bytes.
  I.Body.resize(I.Body.size() + 32 + 32, 0xFF);  // colour row all set, AND row all set
  auto L = Load(EncodeIco({I}, 2), CurReadStream);
  ASSERT_FALSE(L->Aborted);
  EXPECT_EQ(L->Bitmap.GetWidth(), 256);
  EXPECT_EQ(L->Params.CurXHotSpot, 5);
  EXPECT_EQ(L->Params.CurYHotSpot, 9);
  ASSERT_EQ(L->Bitmap.GetPixelFormat(), ie1g);
  EXPECT_FALSE(Bit(L->Bitmap, 255, 0));  // transparent white on white inverts
  ASSERT_TRUE(L->Alpha);
  EXPECT_EQ(AlphaAt(*L->Alpha, 255, 0), 0);

  I.EntryWidth = 2;
  // The count is a single byte and cannot hold 256, so a full palette is written as 0.
  I.ColourCount = 0;
  I.BitCount = 8;
  std::vector<Byte> Palette(256 * 4, 0);
  Palette[4 * 5 + 1] = 99;
  I.Body = Body(Palette, {{5, 5}, {5, 5}}, {{0x80}, {0x00}});
  I.EntryHeight = 2;
  auto Eight = Load(
      EncodeIco({I}, 2),
      [](TIOParamsVals& P) {
        P.CurBackground = {4, 4, 4};
      },
      CurReadStream);
  ASSERT_EQ(Eight->Bitmap.GetPixelFormat(), ie24RGB);
  EXPECT_EQ(Rgb(Eight->Bitmap, 1, 0), (TIERGBTriple{0, 99, 0}));
  EXPECT_EQ(Rgb(Eight->Bitmap, 0, 0), (TIERGBTriple{4, 4, 4}));
  // The parameters describe the stored image, one 8-bit index per pixel, although the bitmap has
  // been expanded to 24 bits.
  EXPECT_EQ(Eight->Params.SamplesPerPixel, 1);
  EXPECT_EQ(Eight->Params.BitsPerSample, 8);

  auto Beyond = Load(
      EncodeIco({I}, 2), [](TIOParamsVals& P) { P.CurImageIndex = 1; }, CurReadStream);
  EXPECT_TRUE(Beyond->Bitmap.IsEmpty());
  EXPECT_FALSE(Beyond->Aborted);
}

TEST(IcoRead, ReadsWhatImageMagickWrites) {
  REQUIRE_TOOLS("convert");
  TTempFile Ico("made.ico");
  // A red 5 x 3 image with one blue pixel at (1, 2) and a hole at (4, 0). Neither mark is
  // symmetric, so flipped or mirrored rows would show up in the comparison.
  ASSERT_EQ(
      std::system(("convert -size 5x3 xc:'#C81E28' -fill '#0A5AFA' -draw 'point 1,2' -alpha set -channel A "
                   "-fx 'i==4&&j==0?0:1' +channel '" +
                   Ico.Path() + "' 2>/dev/null")
                      .c_str()),
      0);
  const std::string Rgba = ShellOutput("convert '" + Ico.Path() + "' -depth 8 rgba:- 2>/dev/null");
  // The loop below indexes these bytes directly, so a short or empty answer from the tool has to
  // stop the test here.
  ASSERT_EQ(Rgba.size(), 5u * 3 * 4);
  auto L = Load(Ico.Read());
  ASSERT_FALSE(L->Aborted);
  ASSERT_EQ(L->Bitmap.GetWidth(), 5);
  ASSERT_EQ(L->Bitmap.GetHeight(), 3);
  ASSERT_TRUE(L->Alpha);
  for (Integer Y = 0; Y < 3; ++Y)
    for (Integer X = 0; X < 5; ++X) {
      const auto* P = reinterpret_cast<const Byte*>(Rgba.data()) + 4 * (Y * 5 + X);
      EXPECT_EQ(AlphaAt(*L->Alpha, X, Y), P[3]) << X << "," << Y;
      // Colour under a fully transparent pixel is not compared, because it has no visible effect
      // and the two readers may fill it differently.
      if (P[3] != 0) {
        EXPECT_EQ(Rgb(L->Bitmap, X, Y), (TIERGBTriple{P[2], P[1], P[0]})) << X << "," << Y;
      }
    }
}

TEST(IcoRead, PngImagesAreHandedToThePngReader) {
  REQUIRE_TOOLS("convert");
  TTempFile Png("entry.png");
  ASSERT_EQ(
      std::system(("convert -size 3x2 xc:'#0A5AFA' -define png:color-type=2 '" + Png.Path() + "' 2>/dev/null")
                      .c_str()),
      0);
  TIcoFixtureImage I;
  I.Png = true;
  // The body is a complete PNG file. The entry's size is not set to 3 x 2 here, so the width of 3
  // has to come from the PNG data.
  I.Body = Png.Read();
  auto L = Load(EncodeIco({I}));
  ASSERT_FALSE(L->Aborted);
  ASSERT_EQ(L->Bitmap.GetWidth(), 3);
  EXPECT_EQ(Rgb(L->Bitmap, 2, 1), (TIERGBTriple{0xFA, 0x5A, 0x0A}));
}

// Writes a 16 x 16 icon of 16 bits and one whose entry claims 96 bits as inputs of the icon fuzz
// harness, which the heap fillings test loads too (run with --gtest_also_run_disabled_tests).
TEST(IcoRead, DISABLED_WriteFuzzSeeds) {
  TIcoFixtureImage I;
  I.EntryWidth = I.EntryHeight = 16;
  I.Width = I.Height = 16;
  for (const Integer Bits : {16, 96}) {
    I.BitCount = Bits;
    I.Body.clear();
    // Rows are 32 bytes at 16 bits and 192 at 96, both multiples of four, so no padding is added.
    for (Integer Y = 0; Y < 16; ++Y)
      for (Integer X = 0; X < 16 * Bits / 8; ++X) I.Body.push_back(static_cast<Byte>(X * 7 + Y * 13));
    // 16 pixels take two bytes, and two more pad the row. The 0x0F makes the four rightmost pixels
    // transparent in every row, while the first byte varies with Y.
    for (Integer Y = 0; Y < 16; ++Y) I.Body.insert(I.Body.end(), {static_cast<Byte>(Y * 17), 0x0F, 0, 0});
    WriteFuzzSeed(Bits == 16 ? "ico/sixteen-bits.ico" : "ico/ninety-six-bits.ico", EncodeIco({I}));
  }
}
