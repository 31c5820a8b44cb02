#include "app/FileWork.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "app/Languages.h"
#include "app/Main.h"
#include "app/MessageTexts.h"
#include "imaging/io/zezudidio.h"
#include "platform/classes/Application.h"
#include "platform/system/Clock.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Files.h"
#include "platform/system/Format.h"
#include "platform/system/LastError.h"
#include "platform/system/Math.h"
#include "platform/system/ScopeExit.h"
#include "platform/system/Streams.h"
#include "platform/user/WinUser.h"
#include "platform/user/WindowMessages.h"
#include "skin/controls/bsSkinCtrls.h"

namespace {
// The queue runs at most this often: a report per row would spend the work on repaints.
constexpr UInt64 PumpIntervalMs = 20;
}  // namespace

TFileWork::TFileWork(TForm1* Form, TFileWorkKind Kind, const std::string& FileName)
    : FForm(Form),
      FKind(Kind),
      FText(Format(MessageText(Kind == TFileWorkKind::Load ? msLoadingFile : msSavingFile),
                   {ExtractFileName(FileName)})),
      FWasBusy(Busy),
      FWasAbortRequested(AbortRequested),
      FStart(GetTickCount64()) {
  Busy = 1;
  AbortRequested = 0;
  FEscape.emplace(Form);
  // The dialog that asked for the file (and its overwrite question) has closed: its place is
  // painted and shown before the work keeps the queue waiting.
  FForm->PumpMessages();
  PresentNow();
  FStart = GetTickCount64();
}

TFileWork::~TFileWork() {
  Unfollow();
  FEscape.reset();
  if (FShown) {
    FForm->UpdateBtn->SetCaption(FButtonCaption);
    FForm->UpdateBtn->OnClick = FButtonClick;
    FForm->SetProgressMax(FProgressMax);
    FForm->SetProgress(0);
    FForm->SetStatusText(FStatus);
  }
  // "Ready" alone would suggest the file was written.
  if (FKind == TFileWorkKind::Save && FStopped) FForm->SetStatusText(MessageText(msFileNotSaved));
  // A stop said for the work around this one (a build's automatic save) holds for it too.
  AbortRequested = FWasAbortRequested | AbortRequested;
  Busy = FWasBusy;
}

void TFileWork::Follow(TZezudIdIO* IO) {
  if (FIO != nullptr) FIO->SetOnProgress(TIEProgressEvent());
  FIO = IO;
  FAsideIO = IO;
  if (IO != nullptr) IO->SetOnProgress(TIEProgressEvent(this, &TFileWork::Progress));
}

void TFileWork::Unfollow() {
  Follow(static_cast<TZezudIdIO*>(nullptr));
  Follow(static_cast<TGraphic*>(nullptr));
}

void TFileWork::Follow(TGraphic* Graphic) {
  if (FGraphic != nullptr) FGraphic->OnProgress = TProgressEvent();
  FGraphic = Graphic;
  if (Graphic != nullptr) Graphic->OnProgress = TProgressEvent(this, &TFileWork::GraphicProgress);
}

void TFileWork::Progress(TObject*, Integer Percent) {
  // On the work's thread when it runs aside: the IO is the work's own there.
  if (FAside ? AsideReport(Percent) : Reported(Percent)) FIO->SetAborting(true);
}

void TFileWork::GraphicProgress(TObject*, TProgressStage, Byte Percent, bool, const TRect&,
                                const std::string&) {
  if (FAside ? AsideReport(Percent) : Reported(Percent)) Abort();
}

bool TFileWork::Reported(Integer Percent) {
  FPercent = Percent;
  const UInt64 Now = GetTickCount64();
  if (!FShown && Now - FStart >= LongFileWorkMs) Show();
  if (FShown) FForm->SetProgress(Percent);
  // From the start: what came before the work (a copy of the picture for it) already kept the
  // window from answering.
  PumpWhenDue(Now);
  // Closing the window stops the work: the old file stays as it was, and nothing is left half made.
  if (AbortRequested == 1 || Application->GetTerminated()) FStopped = true;
  return FStopped;
}

void TFileWork::CopyReporting(TStream* From, TStream* To) {
  constexpr Integer Piece = 1 << 20;
  std::vector<Byte> Buffer(Piece);
  const Int64 Whole = Max<Int64>(From->GetSize() - From->GetPosition(), 1);
  Int64 Copied = 0;
  for (;;) {
    if (Reported(static_cast<Integer>(Min<Int64>(Copied * 100 / Whole, 100)))) Abort();
    const Integer Got = From->Read(Buffer.data(), Piece);
    if (Got <= 0) return;
    To->WriteBuffer(Buffer.data(), Got);
    Copied += Got;
  }
}

bool TFileWork::AsideReport(Integer Percent) {
  FAsidePercent.store(Percent, std::memory_order_relaxed);
  return FStopAsked.load(std::memory_order_relaxed);
}

bool RunBeside(const std::function<void()>& Work, const std::function<void()>& Look) {
  std::exception_ptr Failure;
  std::mutex Lock;
  std::condition_variable Wake;
  bool Done = false;
  std::thread Worker;
  try {
    Worker = std::thread([&] {
      try {
        Work();
      } catch (...) {
        Failure = std::current_exception();
      }
      const std::lock_guard<std::mutex> Hold(Lock);
      Done = true;
      Wake.notify_all();
    });
  } catch (const std::system_error&) {
    Work();
    return false;
  }
  // The caller looks as often as it runs its queue; the wait ends with the work, which a stop
  // ends between two pieces of it.
  for (;;) {
    Look();
    std::unique_lock<std::mutex> Hold(Lock);
    if (Wake.wait_for(Hold, std::chrono::milliseconds(PumpIntervalMs), [&] { return Done; })) break;
  }
  Worker.join();
  if (Failure) std::rethrow_exception(Failure);
  return true;
}

void TFileWork::RunAside(const std::function<void()>& Work) {
  FAsidePercent = -1;
  FStopAsked = FStopped;
  FAside = true;
  // No thread to be had: the work runs here, shown by its reports.
  const auto Here = ScopeExit([this] { FAside = false; });
  if (RunBeside(Work, [this] { LookAside(); })) LookAside();
}

void TFileWork::LookAside() {
  const Integer Percent = FAsidePercent.load(std::memory_order_relaxed);
  if (Percent >= 0) FPercent = Percent;
  // The window's own look at the clock, whatever the work reports.
  if (!Reported(FPercent)) return;
  FStopAsked = true;
  // Asked again at every look: opening the file clears the component's flag.
  if (TZezudIdIO* IO = FAsideIO.load()) IO->SetAborting(true);
}

void TFileWork::PumpWhenDue(UInt64 Now) {
  if (FLastPump != 0 && Now - FLastPump < PumpIntervalMs) return;
  // The window's work must not take the file work's error code, which says why a write failed.
  const DWORD LastError = GetLastError();
  FForm->PumpMessages();
  SetLastError(LastError);
  FLastPump = GetTickCount64();
}

void TFileWork::Show() {
  FShown = true;
  FStatus = FForm->StatusPanel->GetCaption();
  // The panel shows " " + its text.
  if (!FStatus.empty() && FStatus[0] == ' ') FStatus.erase(0, 1);
  FButtonCaption = FForm->UpdateBtn->GetCaption();
  FButtonClick = FForm->UpdateBtn->OnClick;
  FProgressMax = FForm->ProgressBar1->GetMaxValue();
  FForm->UpdateBtn->SetCaption(VariableTexts[vtCancel]);
  FForm->UpdateBtn->OnClick = TNotifyEvent(this, &TFileWork::StopClicked);
  FForm->SetProgressMax(100);
  FForm->SetStatusText(FText);
}

void TFileWork::StopClicked(TObject*) {
  AbortRequested = 1;
}

TEscapeStops::TEscapeStops(TForm1* Form)
    : FForm(Form), FKeyDown(Form->OnKeyDown), FKeyPreview(Form->GetKeyPreview()) {
  FForm->SetKeyPreview(true);
  FForm->OnKeyDown = TKeyEvent(this, &TEscapeStops::KeyDown);
}

TEscapeStops::~TEscapeStops() {
  FForm->OnKeyDown = FKeyDown;
  FForm->SetKeyPreview(FKeyPreview);
}

void TEscapeStops::KeyDown(TObject*, Word& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  AbortRequested = 1;
  Key = 0;
}

namespace {
// A key or a button pressed, or the program closing: what the user does next, which a preview
// must not keep waiting. The input stays queued for the dialog.
bool UserActs() {
  MSG Msg;
  for (const UINT Down : {WM_KEYDOWN, WM_SYSKEYDOWN, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN,
                          WM_MOUSEWHEEL, WM_NCLBUTTONDOWN, WM_NCRBUTTONDOWN, WM_CLOSE})
    if (PeekMessage(&Msg, nullptr, Down, Down, PM_NOREMOVE)) return true;
  return Application->GetTerminated();
}
}  // namespace

void TPreviewRead::RunAside(const std::function<void()>& Work) {
  // A preview asked while the user is on the move already (the arrow held down the list) is not
  // begun.
  if (Checkpoint()) return;
  RunBeside(Work, [this] { Checkpoint(); });
}

bool TPreviewRead::Checkpoint() {
  if (!FStopped && UserActs()) FStopped = true;
  // Asked again at every look: opening the file clears the component's flag.
  if (FStopped)
    if (TZezudIdIO* IO = FIO.load()) IO->SetAborting(true);
  return FStopped;
}
