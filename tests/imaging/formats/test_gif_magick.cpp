// GIF against ImageMagick: it reads the frame, transparency and comment we write, and we read
// the animations it writes (full interlaced frames with their own tables, and optimised frames
// that cover only what changed, with transparent pixels) pixel for pixel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/formats/ieformats.h"
#include "imaging/io/iefileformats.h"
#include "imaging/io/ieiolibrary.h"
#include "imaging/io/zezudidio.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/StringList.h"
#include "platform/system/Strings.h"
#include "tests/imaging/formats/GifTestSupport.h"
#include "tests/support/MissingParts.h"

namespace {

// Runs GIF files through ImageMagick's command-line tools in both directions, using small pictures
// whose pixel values are computed rather than stored. For reading, the computed frames go out as
// PPM files, convert joins them into one animation, and each frame is loaded and compared with its
// source. For writing, the component saves a picture and the text or raw pixels printed by
// identify and convert are compared with what went in. The fixture must register the formats and
// the LZW coder before either direction can work.
constexpr Integer Width = 7, Height = 5;

class TGifOracleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stands before any shared state is touched, so leaving SetUp here leaves Joined false and
    // nothing to undo.
    REQUIRE_TOOLS("convert", "identify");
    IEFormatsInstall();
    InitFileFormats();
    Saved = {IEGifLzwDecompressProc, IEGifLzwCompressProc};
    IEGifLzwDecompressProc = GifLzwDecompress;
    IEGifLzwCompressProc = GifLzwCompress;
    Joined = true;
  }
  void TearDown() override {
    // GoogleTest calls TearDown even when SetUp was left early. Going on then would overwrite the
    // global coder pointers with the empty Saved pair and free formats that were not initialised.
    if (!Joined) return;
    IEGifLzwDecompressProc = Saved.first;
    IEGifLzwCompressProc = Saved.second;
    FreeFileFormats();
  }
  std::pair<TGifLzwDecompressProc, TGifLzwCompressProc> Saved{};
  bool Joined = false;
};

using TFrame = std::vector<TIERGBTriple>;  // Width x Height, rows top to bottom

// The triple lists blue first, so blue grows with X and green with Y, while red is constant within
// a frame. With the seeds used here (0, 9, 40) no byte wraps: the largest blue is 6 * 30 + 40 =
// 220. All 35 pixels differ in colour, which still fits a GIF table of 256 without loss.
TFrame MakeFrame(Integer Seed) {
  TFrame F(Width * Height);
  for (Integer Y = 0; Y < Height; ++Y)
    for (Integer X = 0; X < Width; ++X)
      F[Y * Width + X] = {Byte(X * 30 + Seed), Byte(Y * 50), Byte(77 + Seed * 3)};
  return F;
}

void WritePpm(const TTempFile& File, const TFrame& F) {
  const std::string Head = "P6\n" + std::to_string(Width) + " " + std::to_string(Height) + "\n255\n";
  std::vector<Byte> Bytes(Head.begin(), Head.end());
  // PPM stores red first, the reverse of the triple, so the members are written by name.
  for (const TIERGBTriple& C : F) Bytes.insert(Bytes.end(), {C.rgbtRed, C.rgbtGreen, C.rgbtBlue});
  File.Write(Bytes);
}

// Three frames: the second changes two pixels of the first, the third is another picture.
std::vector<TFrame> Frames() {
  TFrame Second = MakeFrame(0);
  // Blue at (3, 2) and, below, green at (6, 4): the changes span columns 3 to 6 and rows 2 to 4,
  // so a frame cut down to them starts away from the screen's corner.
  Second[2 * Width + 3] = {255, 0, 0};
  Second[4 * Width + 6] = {0, 255, 0};
  return {MakeFrame(0), Second, MakeFrame(40)};
}

void ExpectFramesRead(const std::string& Options) {
  const std::vector<TFrame> Sources = Frames();
  std::vector<std::unique_ptr<TTempFile>> Ppms;
  std::string Inputs;
  for (const TFrame& Source : Sources) {
    Ppms.push_back(std::make_unique<TTempFile>("frame.ppm"));
    WritePpm(*Ppms.back(), Source);
    Inputs += " '" + Ppms.back()->Path() + "'";
  }
  TTempFile Gif("anim.gif");
  // The delay comes before the inputs because convert applies it to images read after it; Options
  // follow them and so act on the whole sequence.
  ASSERT_EQ(std::system(("convert -delay 7" + Inputs + " " + Options + " '" + Gif.Path() + "'").c_str()), 0);
  for (Integer Index = 0; Index < 3; ++Index) {
    SCOPED_TRACE(Index);
    // A new component for each index, so no frame can rely on what an earlier load left behind.
    TZezudIdIO IO(nullptr);
    IO.GetParams()->SetImageIndex(Index);
    EXPECT_EQ(IO.LoadFromFileGIF(Utf8ToUtf16(Gif.Path())), 3);
    ASSERT_FALSE(IO.GetAborting());
    EXPECT_EQ(IO.GetParams()->GifDelayTime, 7);
    TIEBitmap& Picture = *IO.GetIEBitmap();
    ASSERT_EQ(Picture.GetWidth(), Width);
    ASSERT_EQ(Picture.GetHeight(), Height);
    for (Integer Y = 0; Y < Height; ++Y)
      for (Integer X = 0; X < Width; ++X) {
        ASSERT_EQ(Picture.GetPixel24(X, Y), Sources[Index][Y * Width + X]) << X << "," << Y;
        // A picture without an alpha channel counts as opaque. With one, every pixel must still be
        // 255, since holes in an optimised frame show the frames beneath.
        if (Picture.HasAlphaChannel()) {
          ASSERT_EQ(Picture.GetAlpha(X, Y), 255) << X << "," << Y;
        }
      }
  }
}

TEST_F(TGifOracleTest, WeReadImageMagickInterlacedFramesWithTheirOwnTables) {
  ExpectFramesRead("-interlace GIF");
}

TEST_F(TGifOracleTest, WeComposeImageMagickOptimisedFrames) {
  ExpectFramesRead("-layers Optimize");
}

TEST_F(TGifOracleTest, ImageMagickReadsOurFrameTransparencyAndComment) {
  for (bool Interlaced : {false, true}) {
    TZezudIdIO IO(nullptr);
    TIEBitmap& Picture = *IO.GetIEBitmap();
    Picture.Allocate(Width, Height, ie24RGB);
    const TFrame Source = MakeFrame(9);
    for (Integer Y = 0; Y < Height; ++Y)
      for (Integer X = 0; X < Width; ++X) Picture.SetPixel24(X, Y, Source[Y * Width + X]);
    Picture.SetAlpha(4, 2, 0);
    IO.GetParams()->GifInterlaced = Interlaced;
    IO.GetParams()->GifComments->Add("made by us");
    TTempFile Gif("ours.gif");
    IO.SaveToFile(Utf8ToUtf16(Gif.Path()));
    ASSERT_FALSE(IO.GetAborting());
    EXPECT_EQ(ShellOutput("identify -format '%n %w %h %c' '" + Gif.Path() + "'"), "1 7 5 made by us");
    // Headerless output, four bytes a pixel: 7 * 5 * 4 = 140 bytes, with the transparent pixel (4,
    // 2) at offset 4 * (2 * 7 + 4) = 72.
    const std::string Rgba = ShellOutput("convert '" + Gif.Path() + "' -depth 8 rgba:-");
    ASSERT_EQ(Rgba.size(), static_cast<size_t>(Width * Height * 4));
    for (Integer Y = 0; Y < Height; ++Y)
      for (Integer X = 0; X < Width; ++X) {
        const Byte* P = reinterpret_cast<const Byte*>(Rgba.data()) + 4 * (Y * Width + X);
        const bool Transparent = X == 4 && Y == 2;
        EXPECT_EQ(P[3], Transparent ? 0 : 255) << X << "," << Y;
        // GIF marks transparency by a colour index, so the pixel's former colour is not expected
        // back.
        if (Transparent) continue;
        const TIERGBTriple& C = Source[Y * Width + X];
        EXPECT_EQ((std::vector<Byte>{P[0], P[1], P[2]}),
                  (std::vector<Byte>{C.rgbtRed, C.rgbtGreen, C.rgbtBlue}))
            << X << "," << Y;
      }
  }
}

// ImageMagick joins a comment's sub-blocks into one text: every character of every line is there,
// in order.
TEST_F(TGifOracleTest, ImageMagickReadsLongCommentLinesWhole) {
  for (const TGifCommentCase& C : GifCommentCases) {
    SCOPED_TRACE(::testing::PrintToString(C.Written));
    TZezudIdIO IO(nullptr);
    // The pixels are left unset because only the comment is compared.
    IO.GetIEBitmap()->Allocate(Width, Height, ie24RGB);
    const std::vector<std::string> Lines = GifCommentLines(C.Written);
    for (const std::string& Line : Lines) IO.GetParams()->GifComments->Add(Line);
    TTempFile Gif("comment.gif");
    IO.SaveToFile(Utf8ToUtf16(Gif.Path()));
    ASSERT_FALSE(IO.GetAborting());
    EXPECT_EQ(ShellOutput("identify -format '%c' '" + Gif.Path() + "'"), GifJoinedLines(Lines));
  }
}

}  // namespace
