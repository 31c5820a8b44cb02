// The GIF reader and writer: frames and their control values, pixel formats by table,
// transparency masks, previews, bounded reading of damaged files, and what the writer puts in
// the file (tables, transparent slot, code size, comments).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/core/iefilebuffer.h"
#include "imaging/core/iemask.h"
#include "imaging/formats/giffilter.h"
#include "imaging/formats/giflzw.h"
#include "imaging/io/ieiolibrary.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/StringList.h"
#include "tests/imaging/formats/GifTestSupport.h"

namespace {

// Components stand here in file order, red first, while TIERGBTriple is filled blue first. Index
// 3, {0, 0, 200}, is therefore expected back as TIERGBTriple{200, 0, 0}.
const std::vector<TGifColour> Four = {{10, 20, 30}, {200, 0, 0}, {0, 200, 0}, {0, 0, 200}};

struct TGifRead {
  TIEBitmap Bitmap;
  TIOParamsVals Params;
  std::unique_ptr<TIEMask> Mask;
  // Starts at a value no count can have, so a reader that never sets it can't pass for one that
  // found zero frames.
  Integer FrameCount = -1;
  bool Aborted = false;
};

// Overwrites the decoder and the frame index in R.Params but leaves the other parameters alone, so
// a test may set NativePixelFormat beforehand. A test that needs its own decoder, or none, has to
// call GifReadStream directly.
void Read(const std::vector<Byte>& File, TGifRead& R, Integer Index = 0, bool Preview = false,
          bool IgnoreAlpha = false) {
  R.Params.GifLzwDecompressProc = GifLzwDecompress;
  R.Params.GifImageIndex = Index;
  TMemoryStream Stream;
  LoadBytes(Stream, File);
  TTestProgress Local;
  GifReadStream(&Stream, &R.Bitmap, R.FrameCount, R.Params, Local.Progress, Preview, R.Mask, IgnoreAlpha);
  R.Aborted = Local.Aborting;
}

// Params is taken by reference because the writer also reports through it: GifHasTransparentColor
// is checked after a write.
std::vector<Byte> Write(TIEBitmap& Bitmap, TIOParamsVals& Params, bool* Aborted = nullptr) {
  Params.GifLzwCompressProc = GifLzwCompress;
  TMemoryStream Stream;
  TTestProgress Local;
  GifWriteStream(&Stream, &Bitmap, Params, Local.Progress);
  if (Aborted) *Aborted = Local.Aborting;
  return StreamBytes(Stream);
}

// Three 2 x 2 frames: the first with its own control block, the second with another and a
// local table, the third without one.
std::vector<Byte> ThreeFrames() {
  // The last constructor argument is the background index, so the background is Four[2], green.
  // Control takes disposal, delay and transparent index. The second frame's two-entry local table
  // still goes with a code size of 2, the smallest GIF allows.
  return TGifBuilder(4, 3, Four, 2)
      .Comment("first")
      .Control(1, 10, 3)
      .Frame(0, 0, 2, 2, {0, 1, 2, 3})
      .Control(2, 25, 0)
      .Frame(2, 1, 2, 2, {0, 1, 1, 0}, {{1, 2, 3}, {4, 5, 6}}, false, 2)
      .Comment("")
      .Frame(1, 1, 2, 2, {3, 3, 3, 3})
      .Comment("last")
      .Finish();
}

TEST(GifRead, WantedFrameGivesItsValuesAndAllFramesAreCounted) {
  TGifRead R;
  // Frame indices count from zero, so this asks for the middle frame, the one with its own table
  // and control block.
  Read(ThreeFrames(), R, 1);
  ASSERT_FALSE(R.Aborted);
  EXPECT_EQ(R.FrameCount, 3);
  EXPECT_EQ(R.Params.GifImageCount, 3);
  EXPECT_EQ(R.Params.GifVersion, "GIF89a");
  EXPECT_EQ(R.Params.GifWinWidth, 4);
  EXPECT_EQ(R.Params.GifWinHeight, 3);
  EXPECT_EQ(R.Params.GifBackground, (TIERGBTriple{0, 200, 0}));
  EXPECT_EQ(R.Params.GifXPos, 2);
  EXPECT_EQ(R.Params.GifYPos, 1);
  EXPECT_EQ(R.Params.GifDelayTime, 25);
  EXPECT_EQ(R.Params.GifAction, 2);
  EXPECT_TRUE(R.Params.GifHasTransparentColor);
  // Transparent index 0 must be looked up in the frame's local table, giving {1, 2, 3}, not in the
  // global one, where it would be {10, 20, 30}.
  EXPECT_EQ(R.Params.GifTransparentColor, (TIERGBTriple{3, 2, 1}));
  EXPECT_EQ(R.Params.BitsPerSample, 1);
  ASSERT_EQ(R.Params.GetColorMapCount(), 2);
  EXPECT_EQ(R.Params.ColorMap[1], (TIERGBTriple{6, 5, 4}));
  ASSERT_EQ(R.Bitmap.GetPixelFormat(), ie24RGB);
  EXPECT_EQ(R.Bitmap.GetPixel24(1, 0), (TIERGBTriple{6, 5, 4}));
  ASSERT_TRUE(R.Mask);
  // The frame's first row is 0, 1 and index 0 is transparent: the mask is 0 at the transparent
  // pixel and 255 at the opaque one.
  EXPECT_EQ(R.Mask->GetPixel(0, 0), 0);
  EXPECT_EQ(R.Mask->GetPixel(1, 0), 255);
  EXPECT_EQ(R.Params.GifComments->GetCount(), 2);  // the empty comment is left out
  // This comment stands after the third frame, so comments are gathered from the whole file even
  // when an earlier frame is wanted.
  EXPECT_EQ(R.Params.GifComments->GetStrings(1), "last");
}

TEST(GifRead, FrameWithoutControlBlockHasNoDelayTransparencyOrDisposal) {
  TGifRead R;
  // The frame before this one has disposal 2, delay 25 and a transparent index. A control block
  // holds for one frame only, so none of these may carry over.
  Read(ThreeFrames(), R, 2);
  ASSERT_FALSE(R.Aborted);
  EXPECT_EQ(R.Params.GifDelayTime, 0);
  EXPECT_FALSE(R.Params.GifHasTransparentColor);
  EXPECT_EQ(R.Params.GifAction, 0);
  EXPECT_FALSE(R.Mask);
  EXPECT_EQ(R.Bitmap.GetPixel24(1, 1), (TIERGBTriple{200, 0, 0}));
}

TEST(GifRead, PixelFormatFollowsTheTable) {
  struct TCase {
    std::vector<TGifColour> Table;
    bool Native;
    TIEPixelFormat Format;
  };
  const std::vector<TGifColour> BlackWhite = {{0, 0, 0}, {255, 255, 255}};
  // An exact black and white table gives ie1g whether or not the native format is asked for. A
  // single component of 254 instead of 255 is enough to lose that, and then the native flag
  // decides between ie8p and ie24RGB.
  for (const TCase& Case : {TCase{BlackWhite, false, ie1g}, TCase{BlackWhite, true, ie1g},
                            TCase{{{0, 0, 0}, {255, 255, 254}}, false, ie24RGB},
                            TCase{{{0, 0, 0}, {255, 255, 254}}, true, ie8p}, TCase{Four, true, ie8p}}) {
    TGifRead R;
    R.Params.NativePixelFormat = Case.Native;
    // Nine pixels a row make the one-bit row spill into a second byte. The first row is
    // 1,0,1,1,0,0,0,0 and then 1; packed from the high bit down, that is 0xB0 and 0x80, with the
    // unused bits zero.
    Read(TGifBuilder(9, 2, Case.Table)
             .Frame(0, 0, 9, 2, {1, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1})
             .Finish(),
         R);
    ASSERT_FALSE(R.Aborted);
    ASSERT_EQ(R.Bitmap.GetPixelFormat(), Case.Format);
    const auto* Row = static_cast<const Byte*>(R.Bitmap.GetScanline(0));
    if (Case.Format == ie1g) {
      EXPECT_EQ(Row[0], 0xB0);
      EXPECT_EQ(Row[1], 0x80);
    } else if (Case.Format == ie8p) {
      EXPECT_EQ(Row[2], 1);
      EXPECT_EQ(R.Bitmap.GetPaletteUsed(), static_cast<Integer>(Case.Table.size()));
    }
  }
}

TEST(GifRead, TransparentIndexThatNeverOccursGivesNoMask) {
  TGifRead R;
  // Index 3 is declared transparent but the pixels are 0 and 1. The parameter reports the
  // declaration, while a mask is made only when some pixel needs it.
  Read(TGifBuilder(2, 1, Four).Control(0, 0, 3).Frame(0, 0, 2, 1, {0, 1}).Finish(), R);
  ASSERT_FALSE(R.Aborted);
  EXPECT_TRUE(R.Params.GifHasTransparentColor);
  EXPECT_FALSE(R.Mask);
}

TEST(GifRead, InterlacedFrameLandsOnItsRows) {
  std::vector<Byte> Indices(3 * 11);
  // Three pixels a row, so I / 3 is the row and row Y is filled with index Y % 4.
  for (Integer I = 0; I < 33; ++I) Indices[I] = static_cast<Byte>(I / 3 % 4);
  TGifRead R;
  // With 11 rows the four interlace passes differ in length: rows 0 and 8, then 4, then 2, 6 and
  // 10, then the five odd rows. The height is no multiple of 8, so each pass has to stop at the
  // right row.
  Read(TGifBuilder(3, 11, Four).Frame(0, 0, 3, 11, Indices, {}, true).Finish(), R);
  ASSERT_FALSE(R.Aborted);
  EXPECT_TRUE(R.Params.GifInterlaced);
  for (Integer Y = 0; Y < 11; ++Y) {
    const TGifColour C = Four[Y % 4];
    EXPECT_EQ(R.Bitmap.GetPixel24(2, Y), (TIERGBTriple{C.B, C.G, C.R})) << Y;
  }
}

TEST(GifRead, PreviewFillsParametersAndLeavesTheBitmap) {
  TGifRead R;
  // A size and format that no frame has, so a preview that touched the bitmap would show.
  R.Bitmap.Allocate(5, 5, ie8g);
  Read(ThreeFrames(), R, 0, true, true);
  ASSERT_FALSE(R.Aborted);
  EXPECT_EQ(R.FrameCount, 3);
  EXPECT_EQ(R.Params.Width, 2);
  EXPECT_EQ(R.Params.GifDelayTime, 10);
  EXPECT_EQ(R.Bitmap.GetWidth(), 5);
  EXPECT_EQ(R.Bitmap.GetPixelFormat(), ie8g);
}

TEST(GifRead, DamagedFilesFailWithoutReadingPastTheirData) {
  const std::vector<Byte> Good = TGifBuilder(4, 4, Four).Frame(0, 0, 4, 4, std::vector<Byte>(16, 1)).Finish();
  std::vector<Byte> NoSignature = Good;
  NoSignature[0] = 'X';
  // One byte short of the 13 that the signature and screen descriptor take.
  const std::vector<Byte> HeaderOnly(Good.begin(), Good.begin() + 12);
  // The four-colour table takes bytes 13 to 24, so this cut leaves 7 of its 12 bytes.
  const std::vector<Byte> TableCut(Good.begin(), Good.begin() + 20);
  // A 60000 x 60000 frame whose data is a few bytes.
  const std::vector<Byte> Huge = TGifBuilder(60000, 60000, Four).Frame(0, 0, 60000, 60000, {1}).Finish();
  // A code size of 12 in front of valid data.
  std::vector<Byte> BadCodeSize = Good;
  // Signature and screen descriptor, global table and image descriptor come first, which puts the
  // code size at byte 35.
  BadCodeSize[13 + 12 + 10] = 12;
  for (const auto& File : {NoSignature, HeaderOnly, TableCut, Huge, BadCodeSize}) {
    TGifRead R;
    Read(File, R);
    EXPECT_TRUE(R.Aborted) << File.size();
    EXPECT_TRUE(R.Bitmap.IsEmpty());
  }
  // Data that ends inside the blocks counts the frames met so far.
  TGifRead Cut;
  std::vector<Byte> Truncated = ThreeFrames();
  // The 20 bytes cover the trailer, the last comment and part of the third frame. Frame 0, the one
  // wanted, is still whole, so the read succeeds with two frames counted.
  Truncated.resize(Truncated.size() - 20);
  Read(Truncated, Cut);
  EXPECT_FALSE(Cut.Aborted);
  EXPECT_EQ(Cut.FrameCount, 2);
}

// Frames the data cannot be: a code size no decoder takes, or more pixels than 4096 / 12 a bit
// of data. Both are refused before the frame is allocated, so the decoder is never called.
TEST(GifRead, FramesTheDataCannotBeAreRefusedBeforeDecoding) {
  // Static so that the lambda can use it without a capture; only a lambda without captures
  // converts to the plain function pointer the parameters hold.
  static Integer Calls = 0;
  const auto CountingDecoder = [](const Byte*, Integer, Integer, Byte*, Integer) {
    ++Calls;
    return true;
  };
  std::vector<Byte> Data(1000);
  for (size_t I = 0; I < Data.size(); ++I) Data[I] = static_cast<Byte>(I * 7);
  struct TCase {
    Integer Width, Height;
    Byte CodeSize;
    bool Decoded;
  };
  // The 1000 data bytes are 8000 bits, and 8000 * 4096 / 12 is about 2.73 million pixels. 4000 x
  // 1000 is above that and 2000 x 1000 below it. The first case has few enough pixels and is
  // refused for its code size of 211 alone.
  for (const TCase& Case :
       {TCase{1000, 1000, 211, false}, TCase{4000, 1000, 8, false}, TCase{2000, 1000, 8, true}}) {
    SCOPED_TRACE(std::to_string(Case.Width) + " x " + std::to_string(Case.Height));
    std::vector<Byte> File = TGifBuilder(Case.Width, Case.Height, Four).Bytes;
    // The frame is put together by hand after the builder's header and table: separator, position
    // 0, 0, sizes with the low byte first, and flags 0 for no local table and no interlacing.
    File.insert(File.end(), {0x2C, 0, 0, 0, 0, Byte(Case.Width), Byte(Case.Width >> 8), Byte(Case.Height),
                             Byte(Case.Height >> 8), 0, Case.CodeSize});
    // A sub-block's length is one byte, at most 255, so the data goes out as four blocks of 250.
    for (size_t At = 0; At < Data.size(); At += 250) {
      File.push_back(250);
      File.insert(File.end(), Data.begin() + At, Data.begin() + At + 250);
    }
    // The zero-length block ends the image data and 0x3B ends the file.
    File.insert(File.end(), {0, 0x3B});
    TGifRead R;
    Calls = 0;
    R.Params.GifLzwDecompressProc = CountingDecoder;
    TMemoryStream Stream;
    LoadBytes(Stream, File);
    TTestProgress Local;
    GifReadStream(&Stream, &R.Bitmap, R.FrameCount, R.Params, Local.Progress, false, R.Mask, false);
    EXPECT_EQ(Calls, Case.Decoded ? 1 : 0);
    EXPECT_EQ(Local.Aborting, !Case.Decoded);
  }
}

TEST(GifRead, WithoutAnyDecoderTheFrameFails) {
  TGifRead R;
  R.Params.GifLzwDecompressProc = nullptr;
  // The reader can fall back on this global decoder, so it has to be cleared along with the
  // parameter. It is put back before the check, because later tests in the same process share it.
  const TGifLzwDecompressProc Library = IEGifLzwDecompressProc;
  IEGifLzwDecompressProc = nullptr;
  TMemoryStream Stream;
  LoadBytes(Stream, ThreeFrames());
  TTestProgress Local;
  GifReadStream(&Stream, &R.Bitmap, R.FrameCount, R.Params, Local.Progress, false, R.Mask, false);
  IEGifLzwDecompressProc = Library;
  EXPECT_TRUE(Local.Aborting);
}

TEST(GifWrite, AlphaGivesTheLastSlotOfAFullTable) {
  TIEBitmap Picture(3, 2, ie24RGB);
  for (Integer X = 0; X < 3; ++X)
    for (Integer Y = 0; Y < 2; ++Y) Picture.SetPixel24(X, Y, TIERGBTriple{Byte(X * 100), Byte(Y * 90), 7});
  Picture.SetAlpha(1, 1, 0);
  // Almost opaque, yet expected to come back masked like the alpha of 0 above: it takes full alpha
  // to stay visible.
  Picture.SetAlpha(2, 0, 254);
  TIOParamsVals Params;
  Params.BitsPerSample = 8;
  const std::vector<Byte> File = Write(Picture, Params);
  ASSERT_GT(File.size(), 13u + 768u + 3u + 8u);
  // 0xF7 has the top bit set for a global table and 7 in its low three bits, for 2 to the power 7
  // + 1 entries.
  EXPECT_EQ(File[10], 0xF7);        // 256-entry global table
  const size_t Control = 13 + 768;  // no comment to hold: no comment block
  EXPECT_EQ(File[Control], 0x21);
  EXPECT_EQ(File[Control + 1], 0xF9);
  // Bit 0 of the control flags says that the transparent index, at offset 6 of the block, is in
  // use.
  EXPECT_EQ(File[Control + 3] & 1, 1);
  EXPECT_EQ(File[Control + 6], 255);
  EXPECT_TRUE(Params.GifHasTransparentColor);

  TGifRead R;
  Read(File, R);
  ASSERT_FALSE(R.Aborted);
  ASSERT_TRUE(R.Mask);
  EXPECT_EQ(R.Mask->GetPixel(1, 1), 0);
  EXPECT_EQ(R.Mask->GetPixel(2, 0), 0);
  EXPECT_EQ(R.Mask->GetPixel(0, 0), 255);
  EXPECT_EQ(R.Bitmap.GetPixel24(2, 1), Picture.GetPixel24(2, 1));
}

TEST(GifWrite, OneBitGivesCodeSizeTwoAndABlackWhiteTable) {
  TIEBitmap Picture(10, 3, ie24RGB);
  for (Integer X = 0; X < 10; ++X)
    for (Integer Y = 0; Y < 3; ++Y)
      Picture.SetPixel24(X, Y, (X + Y) % 3 ? TIERGBTriple{40, 40, 40} : TIERGBTriple{250, 250, 250});
  TIOParamsVals Params;
  Params.BitsPerSample = 1;
  const std::vector<Byte> File = Write(Picture, Params);
  // Only the table bit is set; size bits of 0 mean two entries, so the table ends at byte 19.
  EXPECT_EQ(File[10], 0x80);
  // The table holds pure black and white, not the picture's greys of 40 and 250, which come back
  // as 0 and 255.
  EXPECT_EQ(std::vector<Byte>(File.begin() + 13, File.begin() + 19),
            (std::vector<Byte>{0, 0, 0, 255, 255, 255}));
  EXPECT_EQ(File[19 + 8 + 10], 2);  // after the control block and descriptor
  TGifRead R;
  Read(File, R);
  ASSERT_EQ(R.Bitmap.GetPixelFormat(), ie1g);
  for (Integer X = 0; X < 10; ++X)
    for (Integer Y = 0; Y < 3; ++Y) EXPECT_EQ(R.Bitmap.GetPixelRGB(X, Y).rgbtRed, (X + Y) % 3 ? 0 : 255);
}

TEST(GifWrite, RoundTripKeepsFewColoursExactlyInEveryForm) {
  TIEBitmap Picture(13, 9, ie24RGB);
  for (Integer X = 0; X < 13; ++X)
    for (Integer Y = 0; Y < 9; ++Y)
      Picture.SetPixel24(X, Y, TIERGBTriple{Byte(X * 19), Byte(Y * 28), Byte(X ^ Y)});
  for (bool Interlaced : {false, true}) {
    TIOParamsVals Params;
    Params.GifInterlaced = Interlaced;
    Params.GifDelayTime = 33;
    Params.GifAction = 3;
    Params.GifXPos = 5;
    Params.GifComments->Add("made here");
    Params.GifComments->Add("");
    // Longer than the 255 bytes a sub-block holds, so it reads back as two lines. With the empty
    // line dropped, three remain; the check joins the two parts, so it doesn't depend on where the
    // split falls.
    Params.GifComments->Add(std::string(300, 'c'));
    const std::vector<Byte> File = Write(Picture, Params);
    TGifRead R;
    Read(File, R);
    ASSERT_FALSE(R.Aborted);
    EXPECT_EQ(R.Params.GifInterlaced, Interlaced);
    EXPECT_EQ(R.Params.GifDelayTime, 33);
    EXPECT_EQ(R.Params.GifAction, 3);
    EXPECT_EQ(R.Params.GifXPos, 5);
    ASSERT_EQ(R.Params.GifComments->GetCount(), 3);
    EXPECT_EQ(R.Params.GifComments->GetStrings(0), "made here");
    EXPECT_EQ(R.Params.GifComments->GetStrings(1) + R.Params.GifComments->GetStrings(2),
              std::string(300, 'c'));
    for (Integer X = 0; X < 13; ++X)
      for (Integer Y = 0; Y < 9; ++Y)
        ASSERT_EQ(R.Bitmap.GetPixel24(X, Y), Picture.GetPixel24(X, Y)) << X << Y;
  }
  // A palette picture keeps its own indices and table.
  TIEBitmap Paletted(4, 1, ie8p);
  for (Integer I = 0; I < 4; ++I) Paletted.SetPaletteColor(I, TIERGBTriple{Byte(I), Byte(2 * I), 99});
  Paletted.SetPaletteUsed(4);
  // Indices run backwards, 3 to 0, so a writer that renumbered colours in order of appearance
  // would give 0 for the first pixel instead of 3.
  for (Integer X = 0; X < 4; ++X) static_cast<Byte*>(Paletted.GetScanline(0))[X] = static_cast<Byte>(3 - X);
  TIOParamsVals Params;
  Params.BitsPerSample = 2;
  TGifRead R;
  R.Params.NativePixelFormat = true;
  Read(Write(Paletted, Params), R);
  ASSERT_EQ(R.Bitmap.GetPixelFormat(), ie8p);
  EXPECT_EQ(static_cast<const Byte*>(R.Bitmap.GetScanline(0))[0], 3);
  EXPECT_EQ(R.Params.ColorMap[3], (TIERGBTriple{3, 6, 99}));
}

// An empty comment extension is valid GIF, but giflib's whole-file reader fails on it: none is
// written without a comment to hold. One bit: the frame's records start at byte 19.
TEST(GifWrite, ACommentExtensionIsWrittenOnlyWithAComment) {
  TIEBitmap Picture(8, 2, ie24RGB);
  // Lines that are all empty count as no comment, and the control block follows the table at once;
  // one line with text is enough for a comment block to come first.
  const struct {
    std::vector<std::string> Comments;
    Byte Label;
  } Cases[] = {{{}, 0xF9}, {{"", ""}, 0xF9}, {{"", "kept"}, 0xFE}};
  for (const auto& C : Cases) {
    TIOParamsVals Params;
    Params.BitsPerSample = 1;
    for (const std::string& Line : C.Comments) Params.GifComments->Add(Line);
    const std::vector<Byte> File = Write(Picture, Params);
    ASSERT_GT(File.size(), 21u);
    EXPECT_EQ(File[19], 0x21);
    EXPECT_EQ(File[20], C.Label) << C.Comments.size();
    TGifRead R;
    Read(File, R);
    EXPECT_FALSE(R.Aborted);
  }
}

// A line is written over as many sub-blocks as it needs, so no character is lost; each
// sub-block reads back as a line of its own, as in files that hold one line a sub-block.
TEST(GifWrite, LongCommentLinesKeepEveryCharacterInOrder) {
  TIEBitmap Picture(3, 2, ie24RGB);
  for (const TGifCommentCase& C : GifCommentCases) {
    SCOPED_TRACE(::testing::PrintToString(C.Written));
    const std::vector<std::string> Lines = GifCommentLines(C.Written);
    TIOParamsVals Params;
    for (const std::string& Line : Lines) Params.GifComments->Add(Line);
    TGifRead R;
    Read(Write(Picture, Params), R);
    ASSERT_FALSE(R.Aborted);
    std::vector<std::string> Back;
    std::vector<Integer> BackLengths;
    for (Integer I = 0; I < R.Params.GifComments->GetCount(); ++I) {
      Back.push_back(R.Params.GifComments->GetStrings(I));
      BackLengths.push_back(static_cast<Integer>(Back.back().size()));
    }
    // The lengths fix where each line is split, and the joined text below shows that nothing is
    // lost or reordered at the splits.
    EXPECT_EQ(BackLengths, C.Read);
    EXPECT_EQ(GifJoinedLines(Back), GifJoinedLines(Lines));
  }
}

TEST(GifWrite, ShortWriteAndMissingCoderAreReported) {
  TIEBitmap Picture(64, 64, ie24RGB);
  TIOParamsVals Params;
  Params.GifLzwCompressProc = GifLzwCompress;
  // The limits stop the writer at different stages: 5 inside the 13-byte header, 800 just past the
  // 799 bytes that end with the image descriptor, and 850 further into what follows.
  for (Int64 Limit : {5, 800, 850}) {
    TLimitedStream Stream(Limit);
    TTestProgress Local;
    GifWriteStream(&Stream, &Picture, Params, Local.Progress);
    EXPECT_TRUE(Local.Aborting) << Limit;
  }
  Params.GifLzwCompressProc = nullptr;
  const TGifLzwCompressProc Library = IEGifLzwCompressProc;
  IEGifLzwCompressProc = nullptr;
  TMemoryStream Stream;
  TTestProgress Local;
  GifWriteStream(&Stream, &Picture, Params, Local.Progress);
  IEGifLzwCompressProc = Library;
  EXPECT_TRUE(Local.Aborting);
  // The coder is missed only once the header, the 256-entry table, the control block and the
  // descriptor are out, so a failed write leaves these 799 bytes in the stream.
  EXPECT_EQ(Stream.GetSize(), 13 + 768 + 8 + 10);  // nothing after the image descriptor
}

}  // namespace
