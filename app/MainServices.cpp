// The main window's small services: the about box and the help, the maker's home page, the
// clock and memory panels of the status bar, the single-instance guard, and the commands that
// drive the web update and its window.
#include <cstdint>

#include "app/About.h"
#include "app/Functions.h"
#include "app/Languages.h"
#include "app/Main.h"
#include "app/WebUpdateWindow.h"
#include "app/mxOneInstance.h"
#include "app/mxWebUpdate.h"
#include "platform/classes/Application.h"
#include "platform/classes/ExtCtrls.h"
#include "platform/classes/Forms.h"
#include "platform/classes/Menus.h"
#include "platform/classes/Timer.h"
#include "platform/shell/ShellAPI.h"
#include "platform/system/DateTime.h"
#include "platform/system/Environment.h"
#include "platform/system/Files.h"
#include "platform/system/Format.h"
#include "platform/system/Math.h"
#include "platform/system/Paths.h"
#include "platform/system/Strings.h"
#include "platform/user/WinUser.h"
#include "skin/controls/bsSkinCtrls.h"
#include "skin/dialogs/bsSkinShellCtrls.h"

namespace {
// The help document installed beside the program.
constexpr const char* HelpFileName = "Tilvarok Help.html";
constexpr const char* UpdatePagePath = "Updates/TilvarokUpdate.htm";
// The shell answers above 32 when it handed the file or address on.
bool OpenedByShell(HINSTANCE Answer) {
  return reinterpret_cast<std::intptr_t>(Answer) > 32;
}
// Pixels per character of the clock panel.
constexpr Extended ClockCharWidth = 5.75;
// Tests point the update check at a page of their own, "http://host:port/path": the component
// takes the port as its own setting, the address without it.
void UseTestUpdatePage(TmxWebUpdate* Update) {
  std::string Page = GetEnvironmentVariable("TILVAROK_UPDATE_URL");
  if (Page.empty()) return;
  const std::size_t Scheme = Page.find("://");
  const std::size_t HostStart = Scheme == std::string::npos ? 0 : Scheme + 3;
  const std::size_t HostEnd = std::min(Page.find('/', HostStart), Page.size());
  const std::size_t Colon = Page.find(':', HostStart);
  Integer Port = 0;
  if (Colon < HostEnd && TryStrToInt(Page.substr(Colon + 1, HostEnd - Colon - 1), Port) && Port > 0) {
    Update->SetHTTPPort(static_cast<Cardinal>(Port));
    Page.erase(Colon, HostEnd - Colon);
  }
  Update->GetProductInfo()->SetURL(Page);
}
}  // namespace

void TForm1::CreateServices() {
  auto Item = [&](const char* Name, TNotifyEvent Click) {
    auto* M = new TMenuItem(this);
    M->SetName(Name);
    M->OnClick = Click;
    MainMenu1->GetItems()->Add(M);
    return M;
  };
  Help2 = Item("Help2", TNotifyEvent(this, &TForm1::ShowHelp));
  About2 = Item("About2", TNotifyEvent(this, &TForm1::ShowAbout));
  Updatenow1->OnClick = TNotifyEvent(this, &TForm1::ShowWebUpdate);

  Timer1 = new TTimer(this);
  Timer1->SetName("Timer1");
  Timer1->SetOnTimer(TNotifyEvent(this, &TForm1::Timer1Timer));

  ReadFileVersion();
  mxWebUpdate = new TmxWebUpdate(this);
  mxWebUpdate->SetName("mxWebUpdate");
  mxWebUpdate->GetProductInfo()->SetURL(std::string(MakerHomePage) + UpdatePagePath);
  UseTestUpdatePage(mxWebUpdate);
  mxWebUpdate->GetProductInfo()->SetVersion(ProgramFileVersion);
  mxWebUpdate->SetOptions({uoRunUpdate, uoOverwrite});
  mxWebUpdate->OnBeforeDownload = TDownloadFileEvent(this, &TForm1::BeforeDownload);
  mxWebUpdate->OnAfterDownload = TDownloadFileEvent(this, &TForm1::AfterDownload);
  mxWebUpdate->OnUpdateAvailable = TUpdateAvailableEvent(this, &TForm1::UpdateAvailable);
  mxWebUpdate->OnAfterGetInfo = TNotifyEvent(this, &TForm1::AfterGetInfo);
  mxWebUpdate->OnDownload = TDownloadEvent(this, &TForm1::Download);
  // The desktop's opener may find only after a while that nothing opens what it was given.
  SetShellOpenFailedHandler([](const std::string& Target) {
    if (Form1 != nullptr) Form1->ReportFailedOpen(Target);
  });
  UpdateSaveDialog = new TbsSkinSaveDialog(this);
  UpdateSaveDialog->SetName("UpdateSaveDialog");
  UpdateSaveDialog->SetOverwritePromt(true);
  UpdateSaveDialog->SetTitle(MessageText(msSaveFileTitle));
  UpdateSaveDialog->SetFilter("All files|*.*");

  // Read with the form, so that a second copy ends before the window's create handler.
  mxOneInstance1 = new TmxOneInstance(this);
  mxOneInstance1->SetName("mxOneInstance1");
}

// ---- About, help and home page --------------------------------------------------------------

void TForm1::ShowAbout(TObject*) {
  if (Form5 == nullptr) Application->CreateForm(Form5);
  Form5->ApplyTexts();
  Form5->SetClientWidth(Form5->Image1->GetWidth());
  Form5->SetClientHeight(Form5->Image1->GetHeight());
  if (!Form5->GetVisible()) Form5->Show();
}

void TForm1::ShowHelp(TObject*) {
  const std::string Help = ToNativePath(ExeDir + HelpFileName);
  const HINSTANCE Answer = ShellExecute(GetHandle(), "open", Help.c_str(), "", "", SW_SHOWMAXIMIZED);
  if (reinterpret_cast<std::intptr_t>(Answer) == SE_ERR_FNF)
    ShowWarning(Format(MessageText(msHelpMissing), {Help}));
  else if (!OpenedByShell(Answer))
    ReportFailedOpen(Help);
}

void TForm1::ZORHyperLink(TObject*) {
  if (!OpenedByShell(ShellExecute(GetHandle(), "open", MakerHomePage, "", "", SW_SHOWNORMAL)))
    ReportFailedOpen(MakerHomePage);
}

void TForm1::ReportFailedOpen(const std::string& Target) {
  if (Target == ToNativePath(ExeDir + HelpFileName))
    ShowWarning(MessageText(msHelpNoProgram) + "\r\n" + Format(MessageText(msOpenHelpInBrowser), {Target}));
  else
    ShowWarning(Format(MessageText(msNoProgramToOpen), {Target}));
}

// ---- Status bar -----------------------------------------------------------------------------

void TForm1::Timer1Timer(TObject*) {
  // The date in the form of the user's language ("15. Dezember 2026"); files keep their own.
  DatePanel->SetCaption(FormatDateTime("  " + MessageText(msScreenDateForm) + "   hh:mm", Now()));
  // Characters, not bytes: a month such as "März" takes as much room as one of plain letters.
  const std::size_t Characters = Utf8ToUtf16(DatePanel->GetCaption()).size();
  DatePanel->SetWidth(static_cast<Integer>(Round(Characters * ClockCharWidth)));
  // The width per character suits a small font; the panel's own font may need more room.
  const Integer Excess = DatePanel->GetTextExcess();
  if (Excess > 0) DatePanel->SetWidth(DatePanel->GetWidth() + Excess);
  ShowMemoryStatus();
  PumpMessages();
}

// ---- Web update -----------------------------------------------------------------------------

void TForm1::ShowWebUpdate(TObject*) {
  ShowUpdateWindow(" " + UpdateCaptions[17] + " ", bsSkinData);
  UpdateCancelButton->OnClick = TNotifyEvent(this, &TForm1::CancelUpdate);
  SetUpdateCallback([](TForm1* Form) { Form->StartDownload(Form); }, this);
  SetUpdateStatus("", UpdateCaptions[18] + "...");
  // The installed version is known before any page is read, and stays shown if none can be.
  SetUpdateInfo("", "", ShownVersion(mxWebUpdate->GetProductInfo()->GetVersion()), "");
  PumpMessages();
  if (mxWebUpdate->GetBusy()) {
    // The component takes no second check while one runs or an offer waits. A running
    // transfer reports into this window as it goes on; a waiting offer is shown again.
    if (!mxWebUpdate->GetTransferring() && !mxWebUpdate->GetDownloading()) ShowWaitingOffer();
    return;
  }
  FUpdatePageRead = false;
  mxWebUpdate->LookForUpdate();
  // "Updated" records a check that read the page; a failed or refused one keeps the last date,
  // so the settings never claim a check that did not happen.
  if (!FUpdatePageRead) return;
  LastUpdateDate = FormatDateTime("dd-mm-yyyy", Date());
  WriteSetting(this, "Settings", "Updated", LastUpdateDate, false);
}

void TForm1::AfterGetInfo(TObject*) {
  FUpdatePageRead = mxWebUpdate->GetTransferOK();
  if (UpdateWindow == nullptr) return;
  UpdateGauge->SetValue(0);
  if (!FUpdatePageRead) {
    // No page, nothing to compare: the check ends here, naming the site it asked. The
    // program's own text, as the captions for this step would report information received.
    std::string Host, Path;
    mxWebUpdate->SplitURL(mxWebUpdate->GetProductInfo()->GetURL(), Host, Path);
    SetUpdateStatus(MessageText(msUpdatePageUnreachable), Host);
    UpdateDownloadButton->SetEnabled(false);
    return;
  }
  SetUpdateStatus(UpdateCaptions[19], UpdateCaptions[20]);
  UpdateDownloadButton->SetEnabled(false);
  ShowOfferedInfo();
}

// Both versions in the form the about box shows: one program, one way of writing its version.
void TForm1::ShowOfferedInfo() {
  SetUpdateInfo(mxWebUpdate->GetOfferedProduct(), mxWebUpdate->GetOfferedFileName(),
                ShownVersion(mxWebUpdate->GetProductInfo()->GetVersion()),
                ShownVersion(mxWebUpdate->GetOfferedVersion()));
}

void TForm1::UpdateAvailable(TObject*, std::string, std::string, bool&) {
  if (UpdateWindow == nullptr) return;
  SetUpdateStatus(UpdateCaptions[21], UpdateCaptions[14]);
  UpdateDownloadButton->SetEnabled(true);
}

void TForm1::ShowWaitingOffer() {
  ShowOfferedInfo();
  bool CanUpdate = true;
  UpdateAvailable(mxWebUpdate, mxWebUpdate->GetProductInfo()->GetVersion(), mxWebUpdate->GetOfferedVersion(),
                  CanUpdate);
}

bool TForm1::StartDownload(TObject*) {
  UpdateSaveDialog->SetFileName(mxWebUpdate->GetOfferedFileName());
  if (!UpdateSaveDialog->Execute()) {
    // Declined: the offer ends, so that the next check is not refused as busy.
    mxWebUpdate->Cancel();
    return false;
  }
  // The file goes to the folder the user chose, under the offered name: a save dialog whose
  // folder were ignored would put the download where the user never looks.
  mxWebUpdate->SetTargetFolder(ExtractFilePath(UpdateSaveDialog->GetFileName()));
  return mxWebUpdate->DownloadUpdate();
}

void TForm1::CancelUpdate(TObject*) {
  mxWebUpdate->Cancel();
  if (UpdateWindow != nullptr) UpdateWindow->Hide();
}

void TForm1::BeforeDownload(TObject*, std::string FileName) {
  SetUpdateStatus("", UpdateCaptions[23] + ": " + ExtractFileName(FileName));
}

void TForm1::Download(TObject*, Integer Total, Integer Downloaded) {
  if (UpdateGauge == nullptr) return;
  UpdateGauge->SetMaxValue(Total);
  UpdateGauge->SetValue(Downloaded);
}

void TForm1::AfterDownload(TObject*, std::string) {
  if (UpdateGauge != nullptr) UpdateGauge->SetValue(0);
  // A download that did not arrive whole is not reported as complete.
  if (!mxWebUpdate->GetTransferOK()) {
    SetUpdateStatus(MessageText(msDownloadFailed), mxWebUpdate->GetLocalFileName());
    return;
  }
  // The file is never run: the user is told where it is.
  SetUpdateStatus(UpdateCaptions[22], mxWebUpdate->GetLocalFileName());
}
