// The main window's small services: the version parts, the about box, the help and the home
// page through the shell, the clock and memory panels, and "Update Now !" against a loopback
// update page through the update window to the download.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/About.h"
#include "app/Languages.h"
#include "app/WebUpdateWindow.h"
#include "app/mxWebUpdate.h"
#include "platform/classes/Application.h"
#include "platform/classes/ExtCtrls.h"
#include "platform/classes/Menus.h"
#include "platform/classes/StdCtrls.h"
#include "platform/classes/Timer.h"
#include "platform/shell/ShellAPI.h"
#include "platform/system/Clock.h"
#include "platform/system/DateTime.h"
#include "platform/system/Files.h"
#include "platform/system/IniFiles.h"
#include "platform/system/Paths.h"
#include "platform/system/ScopeExit.h"
#include "platform/system/Threads.h"
#include "platform/user/WindowMessages.h"
#include "platform/user/WindowPos.h"
#include "platform/user/Windows.h"
#include "tests/platform/net/LoopbackHttpServer.h"
#include "tests/support/WaitUntil.h"

namespace {
TEST(ProgramVersion, PartsAndShownText) {
  struct TCase {
    const char* Text;
    const char* Shown;
    const char* Release;
  } Cases[] = {
      {"1.5.0.29", "1.5.29", "0"},
      // One character per part before the build; the build keeps three.
      {"12.34.56.78901", "1.4.789", "6"},
      {"2.0.1.7", "2.0.7", "1"},
  };
  for (const TCase& C : Cases) {
    ASSERT_TRUE(ParseFileVersion(C.Text)) << C.Text;
    EXPECT_EQ(VersionText, C.Shown);
    EXPECT_EQ(VersionRelease, C.Release);
  }
  // Without three points nothing is set.
  EXPECT_FALSE(ParseFileVersion("1.6"));
  EXPECT_FALSE(ParseFileVersion(""));
  EXPECT_EQ(VersionText, "2.0.7");
  // The program's own version is the one the build stamped.
  ReadFileVersion();
  EXPECT_EQ(std::string(ProgramFileVersion), "1.5.0.29");
  EXPECT_EQ(VersionText, "1.5.29");
}

// Other versions (an offered one) are shown in the same form where the parts hold the whole text,
// and as they are where the form would lose more than the release.
TEST(ProgramVersion, ShownVersionKeepsWhatTheShortFormWouldLose) {
  EXPECT_EQ(ShownVersion("1.5.0.30"), "1.5.30");
  EXPECT_EQ(ShownVersion("2.0.1.123"), "2.0.123");
  for (const char* Whole : {"1.6", "1.10.0.5", "1.5.0.1234", "1.5.0.29.1", "", "beta"})
    EXPECT_EQ(ShownVersion(Whole), Whole);
}

// Records what the shell was asked to open.
class ServicesTest : public TMosaicTest {
 protected:
  void SetUp() override {
    TMosaicTest::SetUp();
    // The about box as the program makes it: one form among others, not the main one.
    new TForm5(Application);
    SetShellOpenHook([this](const std::string& Target) {
      Opened.push_back(Target);
      return OpenerStarts;
    });
  }
  void TearDown() override {
    SetShellOpenHook(nullptr);
    delete Form5;
    Form5 = nullptr;
    TMosaicTest::TearDown();
  }
  std::vector<std::string> Opened;
  bool OpenerStarts = true;
};
}  // namespace

TEST_F(ServicesTest, AboutBoxShowsTheVersionAndClosesOnAClick) {
  Form->About2->Click();
  RunUntilIdle();
  ASSERT_NE(Form5, nullptr);
  EXPECT_TRUE(Form5->GetVisible());
  EXPECT_EQ(Form5->GetCaption(), "About Tilvarok");
  EXPECT_EQ(Form5->Label3->GetCaption(), "Version: 1.5.29");
  EXPECT_EQ(Form5->GetClientWidth(), Form5->Image1->GetWidth());
  EXPECT_EQ(Form5->GetClientHeight(), Form5->Image1->GetHeight());
  Form5->Label2->Click();
  EXPECT_EQ(Opened, std::vector<std::string>{MakerHomePage});
  Form5->Image1->Click();
  RunUntilIdle();
  EXPECT_FALSE(Form5->GetVisible());
}

TEST_F(ServicesTest, AboutBoxStaysOnTopAndClosesByItsButtonAndEscapeAlsoAfterItsLink) {
  Form->About2->Click();
  RunUntilIdle();
  ASSERT_NE(Form5, nullptr);
  const HWND About = Form5->GetHandle();
  EXPECT_NE(GetWindowLongPtr(About, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  // The close button of its caption, found and clicked as a user would.
  RECT R;
  GetWindowRect(About, &R);
  TPoint Close{-1, -1};
  for (Integer X = R.Right - 1; X > R.Left && Close.X < 0; --X)
    for (Integer Y = R.Top; Y < R.Top + 24 && Close.X < 0; ++Y)
      if (SendMessage(About, WM_NCHITTEST, 0, MAKELPARAM(X, Y)) == HTCLOSE) Close = {X, Y};
  ASSERT_GE(Close.X, 0) << "no close button";
  Headless().Click(Close.X, Close.Y);
  RunUntilIdle();
  EXPECT_FALSE(Form5->GetVisible());

  // The link finds nothing to open it: the warning shows above the box, then Escape closes it.
  OpenerStarts = false;
  Form->About2->Click();
  RunUntilIdle();
  ASSERT_TRUE(Form5->GetVisible());
  std::vector<std::string> Said;
  bool AboveTheBox = false;
  SetModalHook([&] {
    auto* Box = dynamic_cast<TbsMessageForm*>(Screen->GetActiveForm());
    if (Box == nullptr) return;
    Said.push_back(Box->Message->GetCaption());
    for (HWND W = GetTopWindow(nullptr); W != nullptr && W != About; W = GetWindow(W, GW_HWNDNEXT))
      AboveTheBox |= W == Box->GetHandle();
    Box->SetModalResult(mrOk);
  });
  const TPoint Link = Form5->Label2->ClientToScreen(TPoint{5, 5});
  Headless().Click(Link.X, Link.Y);
  RunUntilIdle();
  SetModalHook(nullptr);
  ASSERT_EQ(Said.size(), 1u);
  EXPECT_TRUE(AboveTheBox) << "the warning opened behind the about box";
  EXPECT_NE(GetWindowLongPtr(About, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  EXPECT_TRUE(Form5->GetVisible());
  Headless().KeyPress(VK_ESCAPE);
  RunUntilIdle();
  EXPECT_FALSE(Form5->GetVisible());
}

TEST_F(ServicesTest, HelpOpensTheDocumentBesideTheProgram) {
  const std::string Help = ExeDir + "Tilvarok Help.html";
  ASSERT_TRUE(FileExists(Help)) << "the build copies the help beside the programs";
  Form->Help2->Click();
  EXPECT_EQ(Opened, std::vector<std::string>{ToNativePath(Help)});
}

// Nothing on the desktop opens the help or the address: the user is told what it was and
// where to find it.
TEST_F(ServicesTest, AFailedHandOverSaysWhatItTriedToOpen) {
  OpenerStarts = false;
  TDialogAnswers Answers;
  Form->Help2->Click();
  ASSERT_EQ(Answers.Messages.size(), 1u);
  const std::string Help = ToNativePath(ExeDir + "Tilvarok Help.html");
  EXPECT_NE(Answers.Messages[0].find("could not be shown"), std::string::npos) << Answers.Messages[0];
  EXPECT_NE(Answers.Messages[0].find("\"" + Help + "\""), std::string::npos) << Answers.Messages[0];
  Form->About2->Click();
  RunUntilIdle();
  Form5->Label2->Click();
  ASSERT_EQ(Answers.Messages.size(), 2u);
  EXPECT_NE(Answers.Messages[1].find(std::string("\"") + MakerHomePage + "\" could not be opened"),
            std::string::npos)
      << Answers.Messages[1];
  // Handed over, nothing is said.
  OpenerStarts = true;
  Form->Help2->Click();
  Form5->Label2->Click();
  EXPECT_EQ(Answers.Messages.size(), 2u);
  EXPECT_EQ(Opened.size(), 4u);

  // The desktop's own opener takes the help and finds later that nothing opens it.
  SetShellOpenHook(nullptr);
  char Template[] = "/tmp/tilvarok-opener-XXXXXX";
  const std::string Folder = mkdtemp(Template), Opener = Folder + "/xdg-open";
  std::ofstream(Opener) << "#!/bin/sh\nexit 3\n";
  chmod(Opener.c_str(), 0755);
  const std::string SavedPath = getenv("PATH");
  setenv("PATH", Folder.c_str(), 1);
  Form->Help2->Click();
  setenv("PATH", SavedPath.c_str(), 1);
  WaitUntil([&] { return Answers.Messages.size() >= 3; }, [] { CheckSynchronize(50); });
  DeleteFile(Opener);
  RemoveDir(Folder);
  ASSERT_EQ(Answers.Messages.size(), 3u);
  EXPECT_EQ(Answers.Messages[2], Answers.Messages[0]);
}

TEST_F(ServicesTest, ClockAndMemoryPanels) {
  TFakeClock Clock(0, EncodeDate(2011, 3, 3) + EncodeTime(9, 5, 0, 0));
  SetClockSource(&Clock);
  const std::string Languages = std::string(TILVAROK_TEST_DATA) + "/../../assets/Languages/";
  const auto Restore = ScopeExit([&Languages] { LoadLanguageFile(Languages + "English.lan"); });
  // Two blanks, the date, three blanks and the time: 22 characters, 22 x 5.75 = 126.5 rounds
  // to the even 126 where the text fits (a small font). "März" is four characters in five bytes.
  TFont* Font = Form->DatePanel->GetDefaultFont();
  const Integer Height = Font->GetHeight();
  Font->SetHeight(8);
  for (const auto& [Language, Shown] :
       {std::pair{"German", "  3. März 2011   09:05"}, std::pair{"English", "  3 March 2011   09:05"}}) {
    SCOPED_TRACE(Language);
    LoadLanguageFile(Languages + Language + ".lan");
    Form->Timer1Timer(Form->Timer1);
    EXPECT_EQ(Form->DatePanel->GetCaption(), Shown);
    EXPECT_EQ(Form->DatePanel->GetWidth(), 126);
  }
  // The panel's own font needs more: the panel widens to its text.
  Font->SetHeight(Height);
  Form->Timer1Timer(Form->Timer1);
  EXPECT_GT(Form->DatePanel->GetWidth(), 126);
  EXPECT_EQ(Form->DatePanel->GetTextExcess(), 0);
  EXPECT_TRUE(
      std::regex_match(Form->RAMPanel->GetCaption(), std::regex(" [0-9][0-9,]* MB / [0-9][0-9,]* MB")))
      << Form->RAMPanel->GetCaption();
  EXPECT_EQ(Form->Timer1->GetInterval(), 1000u);
  EXPECT_TRUE(Form->Timer1->GetEnabled());
}

// ---- "Update Now !" against a loopback update page -------------------------------------------

namespace {
std::string PageMeta(const std::string& Name, const std::string& Value) {
  return "<META NAME=\"" + Name + "\" CONTENT=\"" + Value + "\">\n";
}

class UpdateCommandTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    SavedCaptions = UpdateCaptions;
    for (std::size_t I = 0; I < UpdateCaptions.size(); ++I) UpdateCaptions[I] = "U" + std::to_string(I);
    Folder = GetTempPath() + "update-command-" + std::to_string(::getpid());
    ForceDirectories(Folder);
    // The test's own update page in place of the maker's.
    Form->mxWebUpdate->GetProductInfo()->SetURL("127.0.0.1/Updates/TilvarokUpdate.htm");
    Form->mxWebUpdate->SetHTTPPort(static_cast<Cardinal>(Server.Port()));
    WebUpdateOpenFolder = [this](const std::string& Path) {
      OpenedFolders.push_back(Path);
      return true;
    };
  }
  void TearDown() override {
    WebUpdateOpenFolder = OpenFolderWithDesktop;
    DeleteFile(Folder + "/Setup.bin");
    RemoveDir(Folder);
    UpdateCaptions = SavedCaptions;
    SetUpdateCallback(nullptr, nullptr);
    // Every check builds a window of its own; none may stay over the next test's windows.
    for (TForm* Window : Windows) delete Window;
    ServicesTest::TearDown();
  }
  void ServePage(const std::string& Version) {
    Server.Serve(
        "/Updates/TilvarokUpdate.htm",
        {200,
         "OK",
         {},
         PageMeta("mxProduct", "Tilvarok") + PageMeta("mxVersion", Version) +
             PageMeta("mxClientSideName", "Setup.bin") + PageMeta("mxDownload", "/files/Setup.bin")});
    Server.Serve("/files/Setup.bin", {200, "OK", {}, std::string(3000, 'x')});
  }
  TLoopbackHttpServer Server;
  void CheckNow() {
    Form->Updatenow1->Click();
    RunUntilIdle();
    if (UpdateWindow != nullptr) Windows.push_back(UpdateWindow);
  }
  decltype(UpdateCaptions) SavedCaptions;
  std::vector<TForm*> Windows;
  std::string Folder;
  std::vector<std::string> OpenedFolders;
};
}  // namespace

TEST_F(UpdateCommandTest, OfferIsShownDownloadedWhereChosenAndItsFolderOpened) {
  ServePage("1.5.0.30");
  TFakeClock Clock(0, EncodeDate(2026, 12, 11) + EncodeTime(10, 0, 0, 0));
  SetClockSource(&Clock);
  CheckNow();
  ASSERT_NE(UpdateWindow, nullptr);
  EXPECT_TRUE(UpdateWindow->GetVisible());
  // The title is the window's heading, in the language in force.
  EXPECT_EQ(UpdateWindow->GetCaption(), " U17 ");
  EXPECT_EQ(UpdateStatus1->GetCaption(), "U21");
  EXPECT_EQ(UpdateStatus2->GetCaption(), "U14");
  EXPECT_TRUE(UpdateDownloadButton->GetEnabled());
  EXPECT_EQ(UpdateInfoValues[0]->GetCaption(), "Tilvarok");
  // Both versions as the about box writes the program's.
  EXPECT_EQ(UpdateInfoValues[2]->GetCaption(), "1.5.29");
  EXPECT_EQ(UpdateInfoValues[3]->GetCaption(), "1.5.30");
  EXPECT_EQ(SettingsFile->ReadString("Settings", "Updated", ""), "11-12-2026");

  TDialogAnswers Answers;
  Answers.FileName = Folder + "/Chosen name.bin";
  UpdateDownloadButton->Click();
  RunUntilIdle();
  EXPECT_EQ(Answers.FileDialogs, 1);
  // The offered name in the chosen folder; the file is not run, its folder is opened.
  EXPECT_TRUE(FileExists(Folder + "/Setup.bin"));
  EXPECT_EQ(Form->mxWebUpdate->GetLocalFileName(), Folder + "/Setup.bin");
  EXPECT_EQ(UpdateStatus1->GetCaption(), "U22");
  EXPECT_EQ(UpdateStatus2->GetCaption(), Folder + "/Setup.bin");
  EXPECT_EQ(UpdateGauge->GetValue(), 0);
  EXPECT_EQ(UpdateGauge->GetMaxValue(), 3000);
  EXPECT_EQ(OpenedFolders.size(), 1u);
  EXPECT_FALSE(Form->mxWebUpdate->GetBusy());
}

TEST_F(UpdateCommandTest, DecliningOrCancellingEndsTheOffer) {
  ServePage("2.0");
  CheckNow();
  ASSERT_TRUE(Form->mxWebUpdate->GetBusy());
  {
    TDialogAnswers Answers;  // no name: the save dialog is cancelled
    EXPECT_FALSE(Form->StartDownload(nullptr));
  }
  EXPECT_FALSE(Form->mxWebUpdate->GetBusy());
  EXPECT_FALSE(FileExists(Folder + "/Setup.bin"));

  CheckNow();
  ASSERT_TRUE(Form->mxWebUpdate->GetBusy());
  UpdateCancelButton->Click();
  RunUntilIdle();
  EXPECT_FALSE(Form->mxWebUpdate->GetBusy());
  EXPECT_FALSE(UpdateWindow->GetVisible());
}

// The component refuses a second check while an offer waits; the new window shows that offer
// instead of waiting for a check that never starts.
TEST_F(UpdateCommandTest, ASecondCheckWhileAnOfferWaitsShowsTheOffer) {
  ServePage("2.0");
  CheckNow();
  ASSERT_TRUE(Form->mxWebUpdate->GetBusy());
  EXPECT_FALSE(Form->mxWebUpdate->LookForUpdate());
  const std::size_t Requests = Server.Requests().size();
  CheckNow();
  ASSERT_EQ(Windows.size(), 2u);
  EXPECT_NE(Windows[0], Windows[1]);
  EXPECT_EQ(Server.Requests().size(), Requests);  // no second fetch
  EXPECT_EQ(UpdateStatus1->GetCaption(), "U21");
  EXPECT_EQ(UpdateStatus2->GetCaption(), "U14");
  EXPECT_TRUE(UpdateDownloadButton->GetEnabled());
  EXPECT_EQ(UpdateInfoValues[0]->GetCaption(), "Tilvarok");
  EXPECT_EQ(UpdateInfoValues[1]->GetCaption(), "Setup.bin");
  EXPECT_EQ(UpdateInfoValues[3]->GetCaption(), "2.0");
  // The offer shown again is the one that downloads.
  TDialogAnswers Answers;
  Answers.FileName = Folder + "/Setup.bin";
  UpdateDownloadButton->Click();
  RunUntilIdle();
  EXPECT_TRUE(FileExists(Folder + "/Setup.bin"));
  EXPECT_FALSE(Form->mxWebUpdate->GetBusy());
}

TEST_F(UpdateCommandTest, ADownloadThatCannotBeSavedIsNotReportedComplete) {
  ServePage("2.0");
  CheckNow();
  TDialogAnswers Answers;
  // The save dialog takes no name in a missing folder; a folder nothing can be written into
  // (the kernel's, even for root) makes the save fail.
  Answers.FileName = "/proc/Setup.bin";
  UpdateDownloadButton->Click();
  RunUntilIdle();
  EXPECT_FALSE(FileExists("/proc/Setup.bin"));
  EXPECT_EQ(UpdateStatus1->GetCaption(), "The download failed.");
  EXPECT_TRUE(OpenedFolders.empty());
}

TEST_F(UpdateCommandTest, NoNewerVersionLeavesTheDownloadDisabled) {
  ServePage("1.5");
  TFakeClock Clock(0, EncodeDate(2026, 12, 11) + EncodeTime(10, 0, 0, 0));
  SetClockSource(&Clock);
  CheckNow();
  ASSERT_NE(UpdateWindow, nullptr);
  EXPECT_EQ(UpdateStatus1->GetCaption(), "U19");
  EXPECT_EQ(UpdateStatus2->GetCaption(), "U20");
  EXPECT_FALSE(UpdateDownloadButton->GetEnabled());
  EXPECT_FALSE(Form->mxWebUpdate->GetBusy());
  EXPECT_EQ(SettingsFile->ReadString("Settings", "Updated", ""), "11-12-2026");
}

// Without a network: a check that cannot reach its page says so, ends and records no check.
TEST_F(UpdateCommandTest, AnUnreachablePageEndsTheCheckAndRecordsNothing) {
  // A port bound but not listening refuses every connection.
  const int Closed = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in Address{};
  Address.sin_family = AF_INET;
  Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(Closed, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)), 0);
  socklen_t Length = sizeof(Address);
  getsockname(Closed, reinterpret_cast<sockaddr*>(&Address), &Length);
  Form->mxWebUpdate->SetHTTPPort(ntohs(Address.sin_port));
  SettingsFile->WriteString("Settings", "Updated", "01-01-2011");
  TFakeClock Clock(0, EncodeDate(2026, 12, 11) + EncodeTime(10, 0, 0, 0));
  SetClockSource(&Clock);
  CheckNow();
  close(Closed);
  ASSERT_NE(UpdateWindow, nullptr);
  EXPECT_EQ(UpdateStatus1->GetCaption(), "The update page could not be reached.");
  EXPECT_EQ(UpdateStatus2->GetCaption(), "127.0.0.1");
  // The version installed is shown though no page was read, as the about box shows it.
  EXPECT_EQ(UpdateInfoValues[2]->GetCaption(), "1.5.29");
  EXPECT_FALSE(UpdateDownloadButton->GetEnabled());
  EXPECT_FALSE(Form->mxWebUpdate->GetBusy());
  EXPECT_EQ(SettingsFile->ReadString("Settings", "Updated", ""), "01-01-2011");
  // The page back, the next check runs and is recorded.
  ServePage("1.5");
  Form->mxWebUpdate->SetHTTPPort(static_cast<Cardinal>(Server.Port()));
  CheckNow();
  EXPECT_EQ(UpdateStatus1->GetCaption(), "U19");
  EXPECT_EQ(SettingsFile->ReadString("Settings", "Updated", ""), "11-12-2026");
}
