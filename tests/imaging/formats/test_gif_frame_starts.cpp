// Reading the frames of one GIF one after the other: each read after the first goes straight to
// its frame, by where the first found the frames begin, and gives what a read from the file's
// start gives. The work is counted in bytes read from the stream.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "imaging/core/iebitmap.h"
#include "imaging/core/iemask.h"
#include "imaging/formats/giffilter.h"
#include "imaging/formats/ieformats.h"
#include "imaging/io/iegifframestarts.h"
#include "imaging/io/ieiolibrary.h"
#include "imaging/io/zezudidio.h"
#include "imaging/io/zezudidioparams.h"
#include "platform/system/StringList.h"
#include "platform/system/Strings.h"
#include "tests/imaging/formats/GifTestSupport.h"
#include "tests/support/WatchedStream.h"

namespace {

std::vector<TGifColour> Palette256() {
  std::vector<TGifColour> Colours;
  for (Integer I = 0; I < 256; ++I)
    Colours.push_back({static_cast<Byte>(I), static_cast<Byte>(I * 37), static_cast<Byte>(255 - I)});
  return Colours;
}

// Side x Side indices that code to about a byte each.
std::vector<Byte> NoiseIndices(Integer Side, Integer Seed) {
  std::vector<Byte> Indices(static_cast<size_t>(Side * Side));
  UInt64 State = 0x9E3779B97F4A7C15ull * static_cast<UInt64>(Seed + 1);
  for (Byte& I : Indices) {
    State = State * 6364136223846793005ull + 1442695040888963407ull;
    I = static_cast<Byte>(State >> 56);
  }
  return Indices;
}

// Frames of every kind the walk passes: comments before, between and after them, control blocks
// with each disposal and a transparent index, local tables, an interlaced frame, a stray byte,
// frames cut by the screen's edge.
std::vector<Byte> MixedFrames() {
  TGifBuilder Gif(24, 20, {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}});
  Gif.Comment("before the frames");
  for (Integer I = 0; I < 12; ++I) {
    if (I % 3 == 1) Gif.Comment("frame " + std::to_string(I));
    if (I % 4 != 3) Gif.Control(I % 4, 5 + I, I % 2 == 0 ? 2 : -1);
    if (I == 5) Gif.Bytes.push_back(0x42);
    const std::vector<TGifColour> Local =
        I % 5 == 2 ? std::vector<TGifColour>{{9, 9, 9}, {200, 100, 50}, {1, 2, 3}, {4, 5, 6}}
                   : std::vector<TGifColour>{};
    std::vector<Byte> Indices = NoiseIndices(10, I);
    for (Byte& B : Indices) B &= 3;
    Gif.Frame(I * 3 % 20, I * 7 % 16, 10, 10, Indices, Local, I == 7, 2);
  }
  Gif.Comment("after the frames");
  return Gif.Finish();
}

// Three frames of 4 x 2 over a screen of 4 x 2: the first fills it, the two after it cover its
// left half, each in one colour of the table (red, lime, blue, magenta); Lead comes first.
std::vector<Byte> ThreeFrames(const Byte (&Colours)[3], const std::string& Lead = {},
                              Integer ScreenWidth = 4) {
  TGifBuilder Gif(ScreenWidth, 2, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 0, 255}});
  if (!Lead.empty()) Gif.Comment(Lead);
  Gif.Control(1, 3).Frame(0, 0, 4, 2, std::vector<Byte>(8, Colours[0]), {}, false, 2);
  Gif.Control(1, 3).Frame(0, 0, 2, 2, std::vector<Byte>(4, Colours[1]), {}, false, 2);
  Gif.Control(1, 3).Frame(0, 0, 2, 2, std::vector<Byte>(4, Colours[2]), {}, false, 2);
  return Gif.Finish();
}

struct TFrameRead {
  TIEBitmap Bitmap;
  std::unique_ptr<TIEMask> Alpha;
  TIOParamsVals Params;
  Integer FrameCount = 0;
  bool Aborted = false;
};

std::unique_ptr<TFrameRead> ReadFrame(const std::vector<Byte>& File, Integer Index, TGifFrameStarts* Starts) {
  auto R = std::make_unique<TFrameRead>();
  R->Params.GifImageIndex = Index;
  TMemoryStream Stream;
  // The file lies after other bytes: the starts count from where it begins.
  const std::vector<Byte> Lead(5, 0xEE);
  Stream.WriteBuffer(Lead.data(), static_cast<Integer>(Lead.size()));
  Stream.WriteBuffer(File.data(), static_cast<Integer>(File.size()));
  Stream.SetPosition(static_cast<Int64>(Lead.size()));
  TTestProgress Progress;
  GifReadStream(&Stream, &R->Bitmap, R->FrameCount, R->Params, Progress.Progress, false, R->Alpha, false,
                Starts);
  R->Aborted = Progress.Aborting;
  return R;
}

std::string Comments(TIOParamsVals& Params) {
  std::string Text;
  for (Integer I = 0; I < Params.GifComments->GetCount(); ++I)
    Text += Params.GifComments->GetStrings(I) + "|";
  return Text;
}

void ExpectSameRead(TFrameRead& Got, TFrameRead& Want) {
  EXPECT_EQ(Got.Aborted, Want.Aborted);
  EXPECT_EQ(Got.FrameCount, Want.FrameCount);
  ASSERT_EQ(Got.Bitmap.GetPixelFormat(), Want.Bitmap.GetPixelFormat());
  ASSERT_EQ(Got.Bitmap.GetWidth(), Want.Bitmap.GetWidth());
  ASSERT_EQ(Got.Bitmap.GetHeight(), Want.Bitmap.GetHeight());
  // The rows' bytes in the pixel format of the frame: ie1g, ie8p or ie24RGB.
  const auto RowBytes = static_cast<size_t>(
      (Int64{Want.Bitmap.GetWidth()} * IEBitsPerPixel[Want.Bitmap.GetPixelFormat()] + 7) / 8);
  for (Integer Y = 0; Y < Want.Bitmap.GetHeight(); ++Y) {
    const auto* G = static_cast<const Byte*>(Got.Bitmap.GetScanline(Y));
    const auto* W = static_cast<const Byte*>(Want.Bitmap.GetScanline(Y));
    ASSERT_EQ(std::vector<Byte>(G, G + RowBytes), std::vector<Byte>(W, W + RowBytes)) << "row " << Y;
  }
  ASSERT_EQ(Got.Alpha != nullptr, Want.Alpha != nullptr);
  if (Want.Alpha) {
    for (Integer Y = 0; Y < Want.Alpha->GetHeight(); ++Y)
      for (Integer X = 0; X < Want.Alpha->GetWidth(); ++X)
        ASSERT_EQ(Got.Alpha->GetScanline(Y)[X], Want.Alpha->GetScanline(Y)[X]) << X << "," << Y;
  }
  EXPECT_EQ(Got.Params.GifXPos, Want.Params.GifXPos);
  EXPECT_EQ(Got.Params.GifYPos, Want.Params.GifYPos);
  EXPECT_EQ(Got.Params.GifDelayTime, Want.Params.GifDelayTime);
  EXPECT_EQ(Got.Params.GifAction, Want.Params.GifAction);
  EXPECT_EQ(Got.Params.GifHasTransparentColor, Want.Params.GifHasTransparentColor);
  EXPECT_EQ(Got.Params.GifTransparentColor, Want.Params.GifTransparentColor);
  EXPECT_EQ(Got.Params.GifInterlaced, Want.Params.GifInterlaced);
  EXPECT_EQ(Got.Params.BitsPerSample, Want.Params.BitsPerSample);
  EXPECT_EQ(Got.Params.ColorMap, Want.Params.ColorMap);
  EXPECT_EQ(Comments(Got.Params), Comments(Want.Params));
}

class TGifFrameWalkTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    IEFormatsInstall();
    IOLibraryInitialize();
  }
  static void TearDownTestSuite() { IOLibraryFinalize(); }  // the library's LZW codec meanwhile

  // Frames frames of 64 x 64 noise, each about 4 KB.
  static std::vector<Byte> NoiseFrames(Integer Frames) {
    TGifBuilder Gif(64, 64, Palette256());
    for (Integer I = 0; I < Frames; ++I) Gif.Control(1, 2).Frame(0, 0, 64, 64, NoiseIndices(64, I));
    return Gif.Finish();
  }

  // The bytes a load of the last frame reads, the frames before it laid under it.
  Int64 BytesReadLoadingTheLast(Integer Frames) {
    const std::vector<Byte> File = NoiseFrames(Frames);
    TWatchedStream Stream;
    Stream.WriteBuffer(File.data(), static_cast<Integer>(File.size()));
    Stream.SetPosition(0);
    TZezudIdIO IO(nullptr);
    IO.GetParams()->GifImageIndex = Frames - 1;
    EXPECT_EQ(IO.LoadFromStreamGIF(&Stream), Frames);
    EXPECT_FALSE(IO.GetAborting());
    return Stream.BytesRead();
  }
};

// Every frame, in order and then backwards, with the starts the first read found, reads as a read
// from the file's start does: the picture, its transparency, its parameters, the frame count
// and the file's comments. A frame past the last reads nothing either way.
TEST_F(TGifFrameWalkTest, AFrameReadFromItsStartIsTheFrameReadFromTheFilesStart) {
  const std::vector<Byte> File = MixedFrames();
  TGifFrameStarts Starts;
  std::vector<Integer> Order;
  for (Integer I = 0; I <= 12; ++I) Order.push_back(I);
  for (Integer I = 12; I >= 0; --I) Order.push_back(I);
  for (const Integer I : Order) {
    SCOPED_TRACE("frame " + std::to_string(I));
    const auto Fresh = ReadFrame(File, I, nullptr);
    const auto Found = ReadFrame(File, I, &Starts);
    ExpectSameRead(*Found, *Fresh);
    EXPECT_EQ(Starts.Starts.size(), 12u);
  }
  const auto Fresh = ReadFrame(File, 3, nullptr);
  EXPECT_EQ(Fresh->FrameCount, 12);
  EXPECT_EQ(Comments(Fresh->Params), "before the frames|frame 1|frame 4|frame 7|frame 10|after the frames|");
}

// A walk that stopped at a frame it could not read found no starts: the next read walks again.
TEST_F(TGifFrameWalkTest, AWalkStoppedByABadFrameFindsNoStarts) {
  TGifBuilder Gif(4, 4, {{0, 0, 0}, {255, 255, 255}});
  Gif.Frame(0, 0, 2, 2, {0, 1, 1, 0});
  Gif.Bytes.insert(Gif.Bytes.end(), {0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 13, 1, 0, 0});  // code size 13
  Gif.Frame(0, 0, 2, 2, {1, 1, 1, 0});
  const std::vector<Byte> File = Gif.Finish();
  TGifFrameStarts Starts;
  EXPECT_TRUE(ReadFrame(File, 1, &Starts)->Aborted);
  EXPECT_FALSE(Starts.Found());
  const auto Last = ReadFrame(File, 2, &Starts);
  ExpectSameRead(*Last, *ReadFrame(File, 2, nullptr));
  EXPECT_EQ(Starts.Starts.size(), 3u);
}

// A failing frame read through the starts gives the comments before it, as a read from the
// file's start does, not those of the whole file.
TEST_F(TGifFrameWalkTest, AFailingFrameGivesTheCommentsUpToIt) {
  TGifBuilder Gif(4, 4, {{0, 0, 0}, {255, 255, 255}});
  Gif.Comment("first").Frame(0, 0, 2, 2, {0, 1, 1, 0});
  Gif.Comment("second");
  Gif.Bytes.insert(Gif.Bytes.end(), {0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 13, 1, 0, 0});  // code size 13
  Gif.Comment("third").Frame(0, 0, 2, 2, {1, 1, 1, 0});
  const std::vector<Byte> File = Gif.Finish();
  TGifFrameStarts Starts;
  ReadFrame(File, 0, &Starts);
  ASSERT_TRUE(Starts.Found());
  const auto Found = ReadFrame(File, 1, &Starts);
  const auto Fresh = ReadFrame(File, 1, nullptr);
  EXPECT_TRUE(Found->Aborted);
  ExpectSameRead(*Found, *Fresh);
  EXPECT_EQ(Comments(Found->Params), "first|second|");
  EXPECT_EQ(Comments(ReadFrame(File, 2, &Starts)->Params), "first|second|third|");
}

// A file that changed since the starts were found (other colours in the same places, its frames
// moved by a comment, another screen, a frame fewer) reads as a read from the start of the file
// as it now is, and the starts are found again, once.
TEST_F(TGifFrameWalkTest, AFileChangedSinceTheStartsWereFoundIsReadAsItNowIs) {
  const std::vector<Byte> Old = ThreeFrames({0, 1, 2});
  TGifBuilder TwoFrames(4, 2, {{255, 0, 0}, {0, 255, 0}});
  TwoFrames.Frame(0, 0, 4, 2, std::vector<Byte>(8, 1), {}, false, 2);
  TwoFrames.Frame(0, 0, 2, 2, std::vector<Byte>(4, 0), {}, false, 2);
  const struct {
    const char* Name;
    std::vector<Byte> New;
  } Cases[] = {
      {"other colours", ThreeFrames({1, 2, 3})},
      {"frames moved", ThreeFrames({0, 1, 3}, "saved again")},
      {"another screen", ThreeFrames({0, 1, 2}, {}, 3)},
      {"a frame fewer", TwoFrames.Finish()},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TGifFrameStarts Starts;
    ReadFrame(Old, 0, &Starts);
    ASSERT_EQ(Starts.Made, 1);
    for (const Integer Index : {2, 1}) {
      SCOPED_TRACE("frame " + std::to_string(Index));
      ExpectSameRead(*ReadFrame(Case.New, Index, &Starts), *ReadFrame(Case.New, Index, nullptr));
    }
    EXPECT_EQ(Starts.Made, 2);
  }
}

// A GIF file saved over in place between two frames of its load: the load shows the file as it
// now is (as many frames as it holds), all laid again from the first, complete; never the frames
// of the old file under those of the new. One that changes after every frame fails to load.
TEST_F(TGifFrameWalkTest, AFileSavedOverDuringItsLoadShowsOneFile) {
  const std::vector<Byte> Old = ThreeFrames({0, 1, 2});  // red, lime, blue
  TGifBuilder TwoFrames(4, 2, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}});
  TwoFrames.Frame(0, 0, 4, 2, std::vector<Byte>(8, 1), {}, false, 2);
  TwoFrames.Frame(0, 0, 2, 2, std::vector<Byte>(4, 2), {}, false, 2);
  const std::vector<Byte> Cases[] = {ThreeFrames({1, 2, 3}), ThreeFrames({1, 2, 3}, "saved again"),
                                     TwoFrames.Finish()};
  // Saves the next of Versions over the file each time the load reports (after each frame laid),
  // from its report Quiet on.
  struct TSaver {
    const TTempFile* File = nullptr;
    std::vector<std::vector<Byte>> Versions;
    size_t Quiet = 0;
    size_t Heard = 0;
    size_t Saved = 0;
    void Progress(TObject*, Integer) {
      if (Heard++ >= Quiet && Saved < Versions.size()) File->Write(Versions[Saved++]);
    }
  };
  const auto Load = [](const TTempFile& File, Integer Index, TSaver* Saver) {
    auto IO = std::make_unique<TZezudIdIO>(nullptr);
    if (Saver) IO->SetOnProgress(TIEProgressEvent(Saver, &TSaver::Progress));
    IO->GetParams()->GifImageIndex = Index;
    IO->LoadFromFileGIF(Utf8ToUtf16(File.Path()));
    IO->SetOnProgress({});
    return IO;
  };
  for (const std::vector<Byte>& New : Cases)
    for (const auto& [Index, Quiet] : {std::pair{1, 0}, std::pair{2, 0}, std::pair{2, 1}}) {
      SCOPED_TRACE("frame " + std::to_string(Index) + ", saved over after frame " + std::to_string(Quiet) +
                   " by a file of " + std::to_string(New.size()) + " bytes");
      TTempFile File("saved-over.gif");
      File.Write(Old);
      TSaver Saver{&File, {New}, static_cast<size_t>(Quiet)};
      const auto During = Load(File, Index, &Saver);
      ASSERT_EQ(Saver.Saved, 1u) << "the file was saved over during the load";
      ASSERT_FALSE(During->GetAborting());
      EXPECT_FALSE(During->GetPartialLoad());
      const auto After = Load(File, Index, nullptr);
      TIEBitmap& Got = *During->GetIEBitmap();
      TIEBitmap& Want = *After->GetIEBitmap();
      ASSERT_EQ(Got.GetWidth(), 4);
      ASSERT_EQ(Want.GetWidth(), 4);
      for (Integer Y = 0; Y < 2; ++Y)
        for (Integer X = 0; X < 4; ++X)
          EXPECT_EQ(Got.GetPixel24(X, Y), Want.GetPixel24(X, Y)) << X << "," << Y;
      // Under the new file's frames lies its own first frame: lime, not the old red.
      EXPECT_EQ(Got.GetPixel24(3, 0), (TIERGBTriple{0, 255, 0}));
    }

  TTempFile File("saved-over.gif");
  File.Write(Old);
  TSaver Saver{&File, {Cases[0], Old, Cases[0], Old, Cases[0], Old}};
  EXPECT_TRUE(Load(File, 2, &Saver)->GetAborting());
}

// A file of twice the frames (and twice the bytes) takes twice the reading, not four times.
TEST_F(TGifFrameWalkTest, LoadingTheLastFrameReadsInProportionToTheFile) {
  const Int64 Some = BytesReadLoadingTheLast(60);
  const Int64 Twice = BytesReadLoadingTheLast(120);
  EXPECT_LT(Twice, 3 * Some) << "bytes read: " << Some << " for 60 frames, " << Twice << " for 120";
}

}  // namespace
