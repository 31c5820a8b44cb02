// The page "Video scripts" on the running window: its controls and menus, the codec list and
// its default, a script read through the menu, the movie's size and source frame, and movies
// made from a script (frame count, 40 ms per frame, frames read back by FFmpeg equal to the
// frames built), saved under the extension rule and opened in the player.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "VideoTestSupport.h"
#include "app/MainArrange.h"
#include "imaging/core/iefilebuffer.h"
#include "imaging/io/ieds.h"
#include "imaging/io/ieiolibrary.h"
#include "platform/classes/ExtCtrls.h"
#include "platform/classes/Menus.h"
#include "platform/media/VideoCompressors.h"
#include "platform/system/Environment.h"
#include "platform/system/Files.h"
#include "platform/system/Format.h"
#include "platform/system/IniFiles.h"
#include "platform/system/Math.h"
#include "platform/system/OwnFolder.h"
#include "platform/system/ScopeExit.h"
#include "platform/system/StringList.h"
#include "platform/system/Threads.h"
#include "skin/boxctrls/bsSkinTabs.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/SkipReasons.h"

namespace {
// A smooth picture with an edge, as a photograph has.
std::unique_ptr<TBitmap> Photo(Integer W, Integer H) {
  return MakeBitmap(W, H, [W, H](Integer X, Integer Y) {
    return Rgb(40 + 180 * X / W, 200 - 150 * Y / H, Y > H / 2 + X / 4 ? 60 : 170);
  });
}

std::string ReadFileBytes(const std::string& Name) {
  std::ifstream In(Name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// The output of Command.
std::string CommandOutput(const std::string& Command) {
  std::string Out;
  if (FILE* P = popen(Command.c_str(), "r")) {
    char Buffer[256];
    while (fgets(Buffer, sizeof Buffer, P) != nullptr) Out += Buffer;
    pclose(P);
  }
  return Out;
}

class TVideoPageTest : public TVideoTest {
 protected:
  void SetUp() override {
    TVideoTest::SetUp();
    ForceDirectories(ScriptsDir);
  }
  TComponent* Find(const char* Name) const { return Form->FindComponent(Name); }
  void Click(const char* Item) { static_cast<TMenuItem*>(Find(Item))->Click(); }
  // Writes the script and reads it through the menu; the messages shown.
  std::vector<std::string> LoadScript(const std::string& Text) {
    const std::string Name = ScriptsDir + "/script.txt";
    std::ofstream(Name, std::ios::binary) << Text;
    TDialogAnswers Answers;
    Answers.FileName = Name;
    Click("Script1");
    EXPECT_EQ(Answers.FileDialogs, 1);
    return Answers.Messages;
  }
  void ChooseCodec(const std::string& FourCC) {
    for (std::size_t I = 0; I < FourCCList.size(); ++I)
      if (FourCCList[I] == FourCC) Form->CodecBox->SetItemIndex(static_cast<Integer>(I));
    ASSERT_EQ(FourCCList.at(Form->CodecBox->GetItemIndex()), FourCC);
  }
  void ChooseSize(Integer Item) {
    Form->VideoSizeBox->SetItemIndex(Item);
    Form->ChangeVideoSize(Form->VideoSizeBox);
  }
};

TEST_F(TVideoPageTest, TheVideoPageHasItsControlsAndTheMenusTheirItems) {
  for (const char* Name : {"GroupBox10", "LoadScriptBtn", "ReloadBtn", "Label37", "FXList", "GroupBox11",
                           "VideoSizeBox", "CodecBox", "Panel7", "Image5", "TrialRun", "ShowPreview",
                           "CBOpenPlayer", "FrameNr", "AutomP1", "AutomP6", "CreateVideoBtn"}) {
    auto* C = dynamic_cast<TControl*>(Find(Name));
    ASSERT_NE(C, nullptr) << Name;
    bool OnPage = false;
    for (TControl* P = C; P != nullptr; P = P->GetParent()) OnPage = OnPage || P == Form->TabSheet3;
    EXPECT_TRUE(OnPage) << Name;
    EXPECT_GT(C->GetWidth(), 0) << Name;
  }
  EXPECT_EQ(Form->TabSheet3->GetCaption(), "Video scripts");
  EXPECT_EQ(Form->LoadScriptBtn->GetCaption(), "Load script file");
  EXPECT_EQ(Form->ReloadBtn->GetCaption(), "Reload script");
  EXPECT_EQ(Form->CreateVideoBtn->GetCaption(), "Create video");
  EXPECT_EQ(Form->TrialRun->GetCaption(), "Trial run (wire-frame only)");
  EXPECT_EQ(Form->CBOpenPlayer->GetCaption(), " Open player at completion");
  EXPECT_EQ(Form->Label37->GetCaption(), "Frame     P1        P2        P3         P4        P5        P6");
  // "Same as source", then the 20 sizes; the third item is in use at start.
  TStrings* Sizes = Form->VideoSizeBox->GetItems();
  ASSERT_EQ(Sizes->GetCount(), 21);
  EXPECT_EQ(Sizes->GetStrings(0), "Same as source");
  EXPECT_EQ(Sizes->GetStrings(1), "240 x 180 (4:3)");
  EXPECT_EQ(Sizes->GetStrings(20), "1920 x 1080 (16:9)");
  EXPECT_EQ(Form->VideoSizeBox->GetItemIndex(), 2);
  EXPECT_EQ(static_cast<TMenuItem*>(Find("Script1"))->GetParent(), Form->Load1);
  EXPECT_EQ(Form->Script1->GetCaption(), "Script");
  EXPECT_EQ(Form->Savevideo1->GetCaption(), "Save video");
  EXPECT_EQ(Form->Windows1->GetCaption(), "Windows");
  EXPECT_EQ(Form->Showvideoplayer1->GetParent(), Form->Windows1);
  EXPECT_EQ(Form->Showvideoplayer1->GetCaption(), "Show video player");
}

TEST_F(TVideoPageTest, CodecListFollowsTheInstalledCodecsAndPrefersMicrosoftVideo1) {
  const std::unique_ptr<TStringList> Names = GetVideoCodecNames();
  TStrings* Items = Form->CodecBox->GetItems();
  ASSERT_EQ(Items->GetCount(), Names->GetCount());
  ASSERT_EQ(static_cast<Integer>(FourCCList.size()), Names->GetCount());
  Integer Msvc = -1;
  for (Integer I = 0; I < Items->GetCount(); ++I)
    if (Items->GetStrings(I) == "Microsoft Video 1" && Msvc < 0) Msvc = I;
  ASSERT_GT(Msvc, 0);
  EXPECT_NE(std::find(FourCCList.begin(), FourCCList.end(), "MJPG"), FourCCList.end());
  EXPECT_NE(std::find(FourCCList.begin(), FourCCList.end(), "DIB "), FourCCList.end());
  // No stored codec: Microsoft Video 1; a stored one is kept; one past the list gives the first.
  EXPECT_EQ(Form->CodecBox->GetItemIndex(), Msvc);
  CodecIndex = 1;
  Player->InitiateCodecs();
  EXPECT_EQ(Form->CodecBox->GetItemIndex(), 1);
  CodecIndex = 250;
  Player->InitiateCodecs();
  EXPECT_EQ(Form->CodecBox->GetItemIndex(), 0);
  // Choosing a codec stores it.
  Form->CodecBox->SetItemIndex(2);
  Form->ChangeVideoSize(Form->CodecBox);
  EXPECT_EQ(SettingsFile->ReadInteger("Settings", "Codec", -1), 2);
  CodecIndex = 0;
}

TEST_F(TVideoPageTest, WithoutCodecsTheListIsEmptyAndNoMovieIsMade) {
  ICSetInstalledCompressorsForTesting(std::vector<FOURCC>{});
  Player->InitiateCodecs();
  ICSetInstalledCompressorsForTesting(std::nullopt);
  EXPECT_EQ(Form->CodecBox->GetItems()->GetCount(), 0);
  EXPECT_EQ(Form->CodecBox->GetItemIndex(), -1);
  LoadScript("p=1\nn=2\nk=0,0,0,0,0,0,0\nk=3,50,0,0,0,0,0\n");
  TDialogAnswers Answers;
  Form->StartVideoCreation(Form->CreateVideoBtn);
  EXPECT_EQ(Answers.Messages, std::vector<std::string>{"No video codec is available to make the movie."});
  EXPECT_FALSE(FileExists(TempMovieName));
  EXPECT_EQ(VideoMode, 0);
}

TEST_F(TVideoPageTest, AScriptReadThroughTheMenuFillsTheTableAndShowsItsPattern) {
  EXPECT_TRUE(LoadScript("Pattern=3\r\nKey frames=2\r\nA=0,10,20,0,0,0,0\r\nB=10,20,20,0,0,0,0\r\n").empty());
  EXPECT_EQ(ScriptPattern, 2);
  EXPECT_EQ(Form->PatternBox->GetItemIndex(), 2);
  // Shown only: the pattern in use changes when the movie is made.
  EXPECT_EQ(PatternType, ptPinch);
  EXPECT_EQ(Form->Label2->GetCaption(), "Type pattern: Twirling spiral");
  auto* Rows = Form->FXList->GetItems();
  ASSERT_EQ(Rows->GetCount(), 2);
  EXPECT_EQ(Rows->GetItem(1)->GetCaption(), "10");
  EXPECT_EQ(Rows->GetItem(1)->GetSubItems()->GetCommaText(), "20,20,0,0,0,0");
  EXPECT_EQ(FrameTable.LastFrame, 10);
  EXPECT_EQ(FrameTable.Values[0][5], 15);

  // A letter in a key frame: that row and the later ones show no parameters; one warning.
  // A first key frame after frame 0 is a second warning; reading goes on.
  const std::vector<std::string> Messages =
      LoadScript("P=2\nN=3\nA=2,1,1,1,1,1,1\nB=4,x,1,1,1,1,1\nC=6,1,1,1,1,1,1\n");
  EXPECT_EQ(Messages, (std::vector<std::string>{
                          "Warning: script data not valid. Please check data.",
                          "Warning: FX data not valid. The first dataset must start with Frame 0."}));
  ASSERT_EQ(Rows->GetCount(), 3);
  EXPECT_EQ(Rows->GetItem(0)->GetSubItems()->GetCount(), 6);
  EXPECT_EQ(Rows->GetItem(1)->GetSubItems()->GetCount(), 0);
  EXPECT_EQ(Rows->GetItem(2)->GetSubItems()->GetCount(), 0);
  EXPECT_EQ(Rows->GetItem(2)->GetCaption(), "6");

  // "Reload script" reads the file chosen last, without a dialog.
  std::ofstream(ScriptsDir + "/script.txt", std::ios::binary) << "P=5\nN=1\nA=0,1,2,3,4,5,6\n";
  TDialogAnswers Answers;
  Form->ReloadBtn->Click();
  EXPECT_EQ(Answers.FileDialogs, 0);
  EXPECT_EQ(ScriptPattern, 4);
  EXPECT_EQ(Rows->GetCount(), 1);
}

// A script of more than 100 key frames keeps the first 100 and says so, as the page warns about
// bad numbers; one of exactly 100 loads whole without a word.
TEST_F(TVideoPageTest, AScriptCutToTheTableSaysSo) {
  const auto Script = [](Integer KeyFrames) {
    std::string Text = "Pattern=3\nKey frames=" + std::to_string(KeyFrames) + "\n";
    for (Integer R = 0; R < KeyFrames; ++R) Text += "K=" + std::to_string(R * 2) + ",1,2,3,4,5,6\n";
    return Text;
  };
  auto* Rows = Form->FXList->GetItems();
  EXPECT_EQ(LoadScript(Script(101)),
            std::vector<std::string>{
                "Warning: script has more than 100 key frames. Only the first 100 were kept."});
  ASSERT_EQ(Rows->GetCount(), 100);
  EXPECT_EQ(Rows->GetItem(99)->GetCaption(), "198");
  EXPECT_EQ(FrameTable.LastFrame, 198);

  EXPECT_TRUE(LoadScript(Script(100)).empty());
  EXPECT_EQ(Rows->GetCount(), 100);
  EXPECT_EQ(FrameTable.LastFrame, 198);
}

// Each key frame's parameters start under their heads in the label above the table, as the
// list writes them.
TEST_F(TVideoPageTest, TheKeyFramesStandUnderTheirHeads) {
  EXPECT_TRUE(LoadScript("Pattern=3\r\nKey frames=1\r\nA=0,11,11,11,11,11,11\r\n").empty());
  ShowPage(Form.get(), 2);
  RunUntilIdle();
  const TScreenshot Shot = Screenshot(Form->FXList->GetHandle());
  const TRect Row = Form->FXList->GetItems()->GetItem(0)->DisplayRect(drBounds);
  const DWORD Background = Shot.Pixel(Shot.Width - 2, Shot.Height - 2);
  // The left edges of the row's texts: inked columns after a gap of a few pixels.
  std::vector<Integer> Starts;
  Integer Blank = 100;
  for (Integer X = 0; X < Shot.Width; ++X) {
    bool Ink = false;
    for (Integer Y = Row.Top; Y < Row.Bottom; ++Y) Ink = Ink || Shot.Pixel(X, Y) != Background;
    if (Ink && Blank >= 4) Starts.push_back(X);
    Blank = Ink ? 0 : Blank + 1;
  }
  ASSERT_EQ(Starts.size(), 7u);
  TCaptionMeter M;
  const std::string Heads = Form->Label37->GetCaption();
  for (Integer K = 1; K <= 6; ++K) {
    const Integer Head =
        M.Of(Form->Label37, Heads.substr(0, Heads.rfind("P" + std::to_string(K)))) - CaptionSlack;
    EXPECT_NEAR(Starts[static_cast<std::size_t>(K)], Head, 2) << "P" << K;
  }
}

TEST_F(TVideoPageTest, TheSourceFrameKeepsThePicturesMiddleAtTheChosenSize) {
  // A 400 x 400 picture: a red band over exactly its middle 225 rows, blue above and below.
  auto Picture = MakeBitmap(
      400, 400, [](Integer, Integer Y) { return Y >= 87 && Y < 312 ? Rgb(255, 0, 0) : Rgb(0, 0, 255); });
  LoadSource(Picture.get());
  ChooseSize(20);  // 1920 x 1080 (16:9)
  EXPECT_EQ(VideoSizeIndex, 20);
  TBitmap Frame;
  Frame.LoadFromFile(ResultsDir + "/VideoSource.bmp");
  ASSERT_EQ(Frame.GetWidth(), 1920);
  ASSERT_EQ(Frame.GetHeight(), 1080);
  // The crop is the picture's middle 225 rows: red from top to bottom.
  for (Integer Y : {0, 540, 1079}) EXPECT_EQ(PixelAt(&Frame, 960, Y), Rgb(255, 0, 0)) << Y;
  EXPECT_EQ(Form->Panel7->GetHeight(), Min(Form->Panel7->GetWidth() * 1080 / 1920, 68));
  // Image5 shows the crop (400 x 225), held no larger than it is shown.
  const TRect Shown = Form->Image5->DestRect();
  EXPECT_EQ(Form->Image5->GetPicture()->GetWidth(), Shown.Width());
  EXPECT_EQ(Form->Image5->GetPicture()->GetHeight(), Shown.Height());
  EXPECT_NEAR(Shown.Width() * 225.0 / Shown.Height(), 400, 8);
}

// The crop's preview shows the same pixels at the same place as a preview holding the whole
// crop would, for a crop larger than the preview and for one smaller.
TEST_F(TVideoPageTest, TheCropPreviewHoldsTheCropOnlyAsLargeAsItShowsIt) {
  for (const Integer Side : {640, 60}) {
    SCOPED_TRACE(Side);
    // Every pixel differs from its neighbours, so a sample taken one pixel off shows.
    auto Picture = MakeBitmap(Side, Side * 3 / 4, [](Integer X, Integer Y) {
      return Rgb((X * 37 + Y * 11) & 255, (X * 5 + Y * 53) & 255, (X ^ Y) & 255);
    });
    LoadSource(Picture.get());
    ChooseSize(20);
    TBitmap Crop;
    Form->CropToAspect(Picture.get(), &Crop);
    TImage Whole(nullptr);
    Whole.SetParent(Form->Panel7);
    Whole.SetAlign(alClient);
    Whole.SetProportional(true);
    Whole.SetStretch(true);
    Whole.GetPicture()->Assign(&Crop);
    TImage* Preview = Form->Image5;
    ASSERT_EQ(Preview->DestRect(), Whole.DestRect());
    EXPECT_LE(Preview->GetPicture()->GetWidth(), Max(Preview->DestRect().Width(), Crop.GetWidth()));
    // Each drawn as the control paints itself.
    auto Painted = [](TImage* Image) {
      auto B = MakeBitmap(Image->GetClientWidth(), Image->GetClientHeight(),
                          [](Integer, Integer) { return Rgb(1, 2, 3); });
      B->GetCanvas()->StretchDraw(Image->DestRect(), Image->GetPicture()->GetGraphic());
      return B;
    };
    const auto Shown = Painted(Preview), Expected = Painted(&Whole);
    Integer Different = 0;
    for (Integer Y = 0; Y < Shown->GetHeight(); ++Y)
      for (Integer X = 0; X < Shown->GetWidth(); ++X)
        Different += PixelAt(Shown.get(), X, Y) != PixelAt(Expected.get(), X, Y);
    EXPECT_EQ(Different, 0);
  }
}

TEST_F(TVideoPageTest, WithoutAMovieSaveVideoSaysSoAndAsksForNoName) {
  DeleteFile(TempMovieName);
  TDialogAnswers Answers;
  Answers.FileName = ResultsDir + "/saved.avi";
  Click("Savevideo1");
  EXPECT_EQ(Answers.FileDialogs, 0);
  EXPECT_EQ(Answers.Messages, std::vector<std::string>{"There is no movie to save yet."});
  EXPECT_FALSE(FileExists(ResultsDir + "/saved.avi"));
}

TEST_F(TVideoPageTest, SameAsSourceWithoutASourceIsRefused) {
  TDialogAnswers Answers;
  ChooseSize(0);
  EXPECT_EQ(Answers.Messages,
            std::vector<std::string>{"Warning: No source picture available.\r\nPlease select other size."});
  EXPECT_EQ(Form->VideoSizeBox->GetItemIndex(), 2);
  EXPECT_EQ(VideoSizeIndex, 2);
}

TEST_F(TVideoPageTest, DrawnPatternsAreRefusedWithAMessage) {
  LoadScript("P=10\nN=2\nA=0,1,1,1,1,1,1\nB=5,1,1,1,1,1,1\n");
  TDialogAnswers Answers;
  Form->CreateVideoBtn->Click();
  ASSERT_EQ(Answers.Messages.size(), 1u);
  EXPECT_NE(Answers.Messages[0].find("Free drawing"), std::string::npos) << Answers.Messages[0];
  EXPECT_FALSE(FileExists(TempMovieName));
}

// ---- Movies ---------------------------------------------------------------------------------

// Keeps a copy of every finished build.
struct TBuildFrames {
  std::vector<std::unique_ptr<TBitmap>> Frames;
  void Changed(TObject*) {
    Frames.push_back(std::make_unique<TBitmap>());
    CopyBitmap(ResultBitmap.get(), Frames.back().get());
  }
  void Attach() { ResultJpeg->OnChange = TNotifyEvent(this, &TBuildFrames::Changed); }
};

class TMovieTest : public TVideoPageTest {
 protected:
  void SetUp() override {
    TVideoPageTest::SetUp();
    auto Picture = Photo(200, 150);
    LoadSource(Picture.get());
    ChooseSize(1);  // 240 x 180
  }
  void TearDown() override {
    DeleteFile(TempMovieName);
    TVideoPageTest::TearDown();
  }
  // Makes the movie of the twirl script (frames 0..10) and gives the builds of its frames.
  std::vector<std::unique_ptr<TBitmap>> MakeTwirlMovie() {
    LoadScript("Pattern=3\nKey frames=2\nA=0,10,20,0,0,0,0\nB=10,20,20,0,0,0,0\n");
    TBuildFrames Built;
    Built.Attach();
    Form->CreateVideoBtn->Click();
    ResultJpeg->OnChange = TNotifyEvent();
    EXPECT_EQ(VideoMode, 0);
    EXPECT_EQ(PatternType, ptTwirls);
    EXPECT_EQ(Form->CreateVideoBtn->GetCaption(), "Create video");
    // The movie's frames are the last builds.
    EXPECT_GE(Built.Frames.size(), 11u);
    Built.Frames.erase(Built.Frames.begin(), Built.Frames.end() - Min<std::size_t>(11, Built.Frames.size()));
    return std::move(Built.Frames);
  }
  // The movie's frames as FFmpeg decodes them, blue, green, red, top row first.
  std::vector<std::string> DecodedFrames(Integer Width, Integer Height) {
    const std::string Raw = ResultsDir + "/frames.raw";
    EXPECT_TRUE(RunCommand("ffmpeg -loglevel error -y -i '" + TempMovieName +
                           "' -f rawvideo -pix_fmt bgr24 '" + Raw + "'"));
    const std::string Bytes = ReadFileBytes(Raw);
    DeleteFile(Raw);
    const std::size_t Size = static_cast<std::size_t>(Width) * Height * 3;
    std::vector<std::string> Frames;
    for (std::size_t At = 0; Size > 0 && At + Size <= Bytes.size(); At += Size)
      Frames.push_back(Bytes.substr(At, Size));
    return Frames;
  }
  // What ffprobe says of the movie's video stream.
  std::string Probe() {
    return CommandOutput(
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
        "stream=codec_name,width,height,r_frame_rate,nb_read_frames -of default=nw=1 '" +
        TempMovieName + "'");
  }
};

std::string Rows(TBitmap* B) {
  std::string S;
  for (Integer Y = 0; Y < B->GetHeight(); ++Y)
    S.append(static_cast<const char*>(B->GetScanLine(Y)), 3 * static_cast<std::size_t>(B->GetWidth()));
  return S;
}

TEST_F(TMovieTest, AnUncompressedMovieHoldsExactlyTheScriptsFramesAsBuilt) {
  ChooseCodec("DIB ");
  const auto Built = MakeTwirlMovie();
  ASSERT_EQ(Built.size(), 11u);
  const Integer W = Built[0]->GetWidth(), H = Built[0]->GetHeight();
  const std::string Probed = Probe();
  EXPECT_NE(Probed.find("nb_read_frames=11\n"), std::string::npos) << Probed;
  EXPECT_NE(Probed.find("r_frame_rate=25/1\n"), std::string::npos) << Probed;
  EXPECT_NE(Probed.find("width=" + std::to_string(W) + "\n"), std::string::npos) << Probed;
  // The main header's microseconds per frame.
  const std::string File = ReadFileBytes(TempMovieName);
  ASSERT_GT(File.size(), 36u);
  ASSERT_EQ(File.substr(24, 4), "avih");
  const auto* P = reinterpret_cast<const unsigned char*>(File.data()) + 32;
  EXPECT_EQ(P[0] | P[1] << 8 | P[2] << 16 | P[3] << 24, 40000);

  const std::vector<std::string> Decoded = DecodedFrames(W, H);
  ASSERT_EQ(Decoded.size(), 11u);
  for (std::size_t F = 0; F < 11; ++F) EXPECT_TRUE(Decoded[F] == Rows(Built[F].get())) << "frame " << F;
  // Frame k has P1 = 10 + k: neighbouring frames differ.
  EXPECT_NE(Decoded[0], Decoded[10]);
  EXPECT_EQ(Form->AutomP[0]->GetCaption(), "20");
  EXPECT_EQ(Form->FrameNr->GetCaption(), "10");

  // The player has the movie and shows itself.
  EXPECT_EQ(Player->GetFrameTotal(), 11);
  EXPECT_TRUE(Player->GetVisible());

  // Saved under the extension rule: ".AVI" is not ".avi".
  {
    TDialogAnswers Answers;
    Answers.FileName = ResultsDir + "/saved.AVI";
    Click("Savevideo1");
  }
  EXPECT_EQ(ReadFileBytes(ResultsDir + "/saved.AVI.avi"), File);
  EXPECT_FALSE(FileExists(ResultsDir + "/saved.AVI"));
}

TEST_F(TMovieTest, AMotionJpegMovieIsCloseToTheFramesBuilt) {
  ChooseCodec("MJPG");
  const auto Built = MakeTwirlMovie();
  ASSERT_EQ(Built.size(), 11u);
  const Integer W = Built[0]->GetWidth(), H = Built[0]->GetHeight();
  const std::string Probed = Probe();
  EXPECT_NE(Probed.find("codec_name=mjpeg\n"), std::string::npos) << Probed;
  EXPECT_NE(Probed.find("nb_read_frames=11\n"), std::string::npos) << Probed;
  const std::vector<std::string> Decoded = DecodedFrames(W, H);
  ASSERT_EQ(Decoded.size(), 11u);
  for (std::size_t F = 0; F < 11; ++F) {
    const std::string Want = Rows(Built[F].get());
    ASSERT_EQ(Decoded[F].size(), Want.size());
    double Sum = 0;
    for (std::size_t I = 0; I < Want.size(); ++I)
      Sum += std::abs(static_cast<int>(static_cast<Byte>(Decoded[F][I])) - static_cast<Byte>(Want[I]));
    EXPECT_LT(Sum / static_cast<double>(Want.size()), 8.0) << "frame " << F;
  }
}

// A disk that fills under the movie (here the process's file size limit, which fails as a full
// disk does) is named with the movie's file, not blamed on the codec, and no movie is played.
TEST_F(TMovieTest, AMovieTheDiskRefusesNamesItsFileAndTheCause) {
  ChooseCodec("DIB ");
  LoadScript("Pattern=3\nKey frames=2\nA=0,10,20,0,0,0,0\nB=10,20,20,0,0,0,0\n");
  TDialogAnswers Answers;
  {
    TFileSizeLimit Limit(64 * 1024);
    Form->CreateVideoBtn->Click();
  }
  EXPECT_EQ(Answers.Messages,
            std::vector<std::string>{"The movie could not be written to \"" + TempMovieName +
                                     "\". The file size exceeds the limit allowed and "
                                     "cannot be saved."});
  EXPECT_EQ(Player->GetFrameTotal(), 0);
  EXPECT_EQ(Form->CreateVideoBtn->GetCaption(), "Create video");
}

// Closing the program (the main form's close ends the message loop, as Terminate does) while a
// movie is made stops the movie at the frame in progress; no message is shown and no player is
// opened after it.
TEST_F(TMovieTest, ClosingTheProgramStopsTheMovieAndOpensNoPlayer) {
  ChooseCodec("DIB ");
  LoadScript("Pattern=3\nKey frames=2\nA=0,10,20,0,0,0,0\nB=10,20,20,0,0,0,0\n");
  struct TCloseAtThirdBuild {
    Integer Builds = 0;
    void Changed(TObject*) {
      if (++Builds == 3) Application->Terminate();
    }
  } Closer;
  ResultJpeg->OnChange = TNotifyEvent(&Closer, &TCloseAtThirdBuild::Changed);
  TDialogAnswers Answers;
  Form->CreateVideoBtn->Click();
  ResultJpeg->OnChange = TNotifyEvent();
  const bool Closed = Application->GetTerminated();
  Application->ResetTerminated();
  EXPECT_TRUE(Closed);
  EXPECT_LT(Closer.Builds, 6);
  EXPECT_FALSE(Player->GetVisible());
  EXPECT_EQ(Player->GetFrameTotal(), 0);
  EXPECT_TRUE(Answers.Messages.empty());
}

// The movie and the imaging library's file buffers are kept in a folder of the user's own in the
// temporary folder, which only the user may enter.
TEST_F(TVideoPageTest, TemporaryFilesAreKeptInTheUsersOwnFolder) {
  EXPECT_EQ(TempDir, GetEnvironmentVariable("TEMP") + "/Tilvarok-" + std::to_string(::geteuid()));
  EXPECT_EQ(TempMovieName, TempDir + "/movie~.avi");
  struct stat St;
  ASSERT_EQ(::lstat(TempDir.c_str(), &St), 0);
  EXPECT_TRUE(S_ISDIR(St.st_mode));
  EXPECT_EQ(St.st_mode & 0777, 0700u);
  EXPECT_EQ(IETempFolder, TempDir + "/");
}

// The program's end removes its temporary folder with the movie made there; while another copy
// of the program holds the folder, the end leaves both to it.
TEST_F(TVideoPageTest, TheEndRemovesTheTemporaryFolderUnlessAnotherCopyUsesIt) {
  const std::string Dir = TempDir, Movie = TempMovieName;
  const auto MakeMovie = [&Movie] { std::ofstream(Movie, std::ios::binary) << "movie"; };
  MakeMovie();
  TOwnFolderHold Other;
  TPathProblem Problem;
  ASSERT_TRUE(Other.Take(Dir, Problem)) << PathProblemText(Problem);
  Form.reset();
  RunUntilIdle();
  EXPECT_TRUE(FileExists(Movie));
  Other.Leave({Movie});
  EXPECT_FALSE(DirectoryExists(Dir));
  // Alone, the program's own end removes them.
  Form = std::make_unique<TForm1>(nullptr);
  RunUntilIdle();
  ASSERT_TRUE(DirectoryExists(Dir));
  MakeMovie();
  Form.reset();
  RunUntilIdle();
  EXPECT_FALSE(FileExists(Movie));
  EXPECT_FALSE(DirectoryExists(Dir));
  Form = std::make_unique<TForm1>(nullptr);
  RunUntilIdle();
}

// After a movie the caption names what the user chose: the script of a movie made without a
// picture, the picture of one made from it (which a reload then reads), never the frame file
// the program made for the movie.
TEST_F(TVideoPageTest, AfterAMovieTheCaptionNamesWhatTheUserChose) {
  ChooseCodec("DIB ");
  LoadScript("Pattern=3\nKey frames=2\nA=0,10,20,0,0,0,0\nB=2,20,20,0,0,0,0\n");
  Form->CreateVideoBtn->Click();
  EXPECT_EQ(Form->GetCaption(), "Tilvarok - script.txt");
  const std::string Path = ResultsDir + "/photo.bmp";
  Photo(200, 150)->SaveToFile(Path);
  {
    TDialogAnswers Answers;
    Answers.FileName = Path;
    Form->LoadPicBtn->Click();
  }
  ChooseSize(1);
  Form->CreateVideoBtn->Click();
  EXPECT_EQ(Form->GetCaption(), "Tilvarok - photo.bmp");
  EXPECT_EQ(ExtractFileName(SourceFileName), "photo.bmp");
  Form->NoRim->SetChecked(!Form->NoRim->GetChecked());
  EXPECT_EQ(Form->GetCaption(), "Tilvarok - photo.bmp");
  EXPECT_EQ(SourceBitmap->GetWidth(), Form->NoRim->GetChecked() ? 200 + 13 : 200);
}

// The movie's folder is the user's own: one that another user holds under its name is not
// written to, and the message names the movie's file, says why and how to choose another folder,
// wholly in the language in force, the folder named once.
TEST_F(TMovieTest, AMovieFolderOfAnotherUserIsRefusedByName) {
  ChooseCodec("DIB ");
  LoadScript("Pattern=3\nKey frames=2\nA=0,10,20,0,0,0,0\nB=10,20,20,0,0,0,0\n");
  ASSERT_TRUE(ForceDirectories(TempDir));
  if (::chown(TempDir.c_str(), 65534, 65534) != 0)
    SKIP_FOR(TSkipReason::Root) << "cannot give a folder to another user";
  const auto GiveBack = ScopeExit([] {
    [[maybe_unused]] const int Ignored = ::chown(TempDir.c_str(), ::geteuid(), ::getegid());
    LoadLanguageFile(std::string(TILVAROK_TEST_DATA) + "/../../assets/Languages/English.lan");
  });
  const std::string English =
      "The movie could not be written to \"" + TempMovieName + "\". The folder \"" + TempDir +
      "\" belongs to another user: it is not used.\r\nTo use another folder, set TMPDIR "
      "(or TEMP, which comes first) to a folder of your own and start the program again.";
  for (const char* Name : {"English", "German", "Dutch"}) {
    SCOPED_TRACE(Name);
    const std::string FileName = std::string(TILVAROK_TEST_DATA) + "/../../assets/Languages/" + Name + ".lan";
    LoadLanguageFile(FileName);
    TIniFile File(FileName);
    const auto Text = [&File](const char* Key) { return File.ReadString(MessagesSection, Key, ""); };
    TDialogAnswers Answers;
    Form->CreateVideoBtn->Click();
    ASSERT_EQ(Answers.Messages.size(), 1u);
    const std::string& Said = Answers.Messages[0];
    EXPECT_EQ(Said, Format(Text("MovieNotWritten"), {TempMovieName}) + " " +
                        Format(Text("FolderOfAnotherUser"), {TempDir}) + "\r\n" + Text("TempFolderAdvice"));
    if (std::string(Name) == "English")
      EXPECT_EQ(Said, English);
    else
      EXPECT_EQ(Said.find("belongs to another user"), std::string::npos);
    const std::string Quoted = "\"" + TempDir + "\"";
    ASSERT_NE(Said.find(Quoted), std::string::npos);
    EXPECT_EQ(Said.find(Quoted), Said.rfind(Quoted));
  }
  EXPECT_FALSE(FileExists(TempMovieName));
  EXPECT_EQ(Player->GetFrameTotal(), 0);
}

// A movie that runs out of memory says so wherever it does: in the switch to the script's
// pattern, whose build at the source's size comes before the frames, and where the player starts
// on the finished movie and its thread's stack cannot be mapped. Each runs in a child whose
// address space ends a little past its start: with no room left at all, or with room for the
// movie but none for a thread's stack.
TEST_F(TMovieTest, AMovieThatRunsOutOfMemorySaysSo) {
  if (!AddressSpaceCapUsable)
    SKIP_FOR(TSkipReason::Sanitizer) << "the sanitizer's shadow memory takes the whole address space";
  ChooseCodec("DIB ");
  LoadScript("Pattern=3\nKey frames=2\nA=0,10,20,0,0,0,0\nB=10,20,20,0,0,0,0\n");
  ASSERT_NE(PatternType, ptTwirls) << "the switch to the script's pattern must build";
  struct TCase {
    const char* Where;
    bool NoRoomForStacks;
    std::string Expected;
  };
  for (const TCase& C :
       {TCase{"the pattern switch", false,
              "There is not enough memory to make the movie.\r\n"
              "Please close other programs, or choose a smaller movie size."},
        TCase{"the player's start", true,
              "There is not enough memory to open the movie in the player. The movie was made and can be "
              "saved with \"Save video\" in the menu bar."}}) {
    SCOPED_TRACE(C.Where);
    DeleteFile(TempMovieName);
    const int Result = RunInChildWithAddressCap(64 << 10, [&] {
      // The fork's one thread is its main thread: the window's messages are sent, not handed over.
      SetMainThread();
      TDialogAnswers Answers;
      TTakenMemory Taken;
      if (C.NoRoomForStacks)
        AskNewThreadsForStacksOf(std::size_t{256} << 20);
      else
        Taken = TakeMemoryLeaving(0);
      std::string Said;
      try {
        Form->CreateVideoBtn->Click();
      } catch (const Exception& E) {
        Said = E.GetMessage();
      } catch (const std::exception& E) {
        Said = E.what();
      }
      Taken.clear();
      for (const std::string& M : Answers.Messages) Said += M;
      if (Said == C.Expected) return 1;
      std::fprintf(stderr, "said: %s\n", Said.c_str());
      return Said.empty() ? 2 : 3;
    });
    EXPECT_EQ(Result, 1) << "2: nothing said; 3: another message (printed)";
    // The movie the player could not open is whole.
    if (C.NoRoomForStacks) {
      EXPECT_NE(Probe().find("nb_read_frames=11"), std::string::npos) << Probe();
    }
  }
}

TEST_F(TMovieTest, ATrialRunShowsWireFramesOnly) {
  ChooseCodec("DIB ");
  Form->TrialRun->SetChecked(true);
  const auto Built = MakeTwirlMovie();
  ASSERT_EQ(Built.size(), 11u);
  const std::vector<std::string> Decoded = DecodedFrames(Built[0]->GetWidth(), Built[0]->GetHeight());
  ASSERT_EQ(Decoded.size(), 11u);
  for (const std::string& Frame : Decoded)
    for (char Byte : Frame) ASSERT_TRUE(Byte == 0 || Byte == static_cast<char>(255));
}

TEST_F(TMovieTest, ShowVideoPlayerOpensTheMovieAtItsStart) {
  ChooseCodec("DIB ");
  MakeTwirlMovie();
  Player->Hide();
  Click("Showvideoplayer1");
  EXPECT_TRUE(Player->GetVisible());
  EXPECT_EQ(Player->Source()->GetPosition(), 0);
  EXPECT_TRUE(ProcessMessagesUntil([&] { return Player->LabelIndex->GetCaption() == "Frame: 0/11"; }));
}

// The help's table of frame sizes is what the movies hold: each video size, its rim and the
// frames built with and without it, at grid size 20 and multiplier 1.
TEST_F(TMovieTest, TheHelpGivesTheSizeOfTheFramesOfEveryVideoSize) {
  std::ifstream In(std::string(TILVAROK_TEST_DATA) + "/../../assets/help/Tilvarok Help.html");
  const std::string Help{std::istreambuf_iterator<char>(In), {}};
  struct TRow {
    Integer Width, Height, Rim, WithW, WithH, WithoutW, WithoutH;
  };
  std::vector<TRow> Table;
  for (std::size_t At = Help.find("<table id=\"videosizes\"");
       (At = Help.find("<tr><td>", At)) != std::string::npos && At < Help.find("</table>", At); ++At) {
    TRow R{};
    ASSERT_EQ(
        std::sscanf(Help.c_str() + At, "<tr><td>%d x %d</td><td>%d</td><td>%d x %d</td><td>%d x %d</td></tr>",
                    &R.Width, &R.Height, &R.Rim, &R.WithW, &R.WithH, &R.WithoutW, &R.WithoutH),
        7);
    Table.push_back(R);
  }
  ASSERT_EQ(Table.size(), 20u);
  ASSERT_EQ(GridPx, 20);
  // Motion JPEG keeps any size and keeps the files small.
  ChooseCodec("MJPG");
  // The size the movie's stream format gives its frames.
  auto MovieSize = [this] {
    LoadScript("Pattern=1\nKey frames=2\nA=0,10,0,0,0,0,0\nB=1,20,0,0,0,0,0\n");
    Form->CreateVideoBtn->Click();
    const std::string File = ReadFileBytes(TempMovieName);
    const std::size_t At = File.find("strf");
    if (At == std::string::npos || At + 20 > File.size()) return std::string("no format");
    const auto Int32 = [&](std::size_t I) {
      const auto* P = reinterpret_cast<const unsigned char*>(File.data()) + I;
      return P[0] | P[1] << 8 | P[2] << 16 | P[3] << 24;
    };
    return std::to_string(Int32(At + 12)) + " x " + std::to_string(Int32(At + 16));
  };
  for (const bool WithRim : {true, false}) {
    if (Form->NoRim->GetChecked() != WithRim) Form->NoRim->SetChecked(WithRim);
    ASSERT_EQ(Form->NoRim->GetChecked(), WithRim);
    for (Integer Item = 1; Item <= 20; ++Item) {
      const TRow& R = Table[static_cast<std::size_t>(Item - 1)];
      SCOPED_TRACE(testing::Message()
                   << R.Width << " x " << R.Height << (WithRim ? " with" : " without") << " the rim");
      ChooseSize(Item);
      ASSERT_EQ(VideoWidth, R.Width);
      ASSERT_EQ(VideoHeight, R.Height);
      const std::string Size = MovieSize();
      EXPECT_EQ(Rim, WithRim ? R.Rim : 0);
      EXPECT_EQ(Size, WithRim ? std::to_string(R.WithW) + " x " + std::to_string(R.WithH)
                              : std::to_string(R.WithoutW) + " x " + std::to_string(R.WithoutH));
    }
  }
  // Microsoft Video 1 stores the 339 x 254 frames of 320 x 240 with the rim as 340 x 256.
  if (std::find(FourCCList.begin(), FourCCList.end(), "MSVC") == FourCCList.end()) return;
  Form->NoRim->SetChecked(true);
  ChooseCodec("MSVC");
  ChooseSize(2);
  EXPECT_EQ(MovieSize(), "340 x 256");
  const std::string Probed = Probe();
  EXPECT_NE(Probed.find("width=340\nheight=256\n"), std::string::npos) << Probed;
}
}  // namespace
