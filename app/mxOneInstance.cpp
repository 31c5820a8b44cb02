#include "app/mxOneInstance.h"

#include <algorithm>

#include "app/MessageTexts.h"
#include "platform/classes/Application.h"
#include "platform/classes/Forms.h"
#include "platform/system/ErrorMessages.h"
#include "platform/system/Files.h"
#include "platform/system/Format.h"
#include "platform/system/InstanceChannel.h"
#include "platform/system/KernelObjects.h"
#include "platform/system/NamedMutex.h"
#include "platform/user/WinUser.h"
#include "platform/user/WindowPos.h"
#include "platform/user/Windows.h"

void RaiseMainWindow() {
  TCustomForm* Main = Application->GetMainForm();
  if (Main == nullptr || !Main->HandleAllocated()) return;
  HWND Wnd = Main->GetHandle();
  if (IsIconic(Wnd))
    ShowWindow(Wnd, SW_RESTORE);
  else
    BringWindowToTop(Wnd);
}

TmxOneInstance::TmxOneInstance(TComponent* AOwner) : TComponent(AOwner) {}

TmxOneInstance::~TmxOneInstance() {
  FListener.reset();
  if (FHandleOwned && FMutex != nullptr) CloseHandle(FMutex);
}

std::string TmxOneInstance::GetLockProblem() const {
  if (!FLockFailed) return {};
  // Said in the language in force when it is shown, with what the user can do about it.
  const std::string Reason = FLockProblem ? PathProblemMessage(*FLockProblem) : SysErrorMessage(FLockError);
  return MessageText(msInstanceUnchecked) + " " + Reason + "\r\n" + MessageText(msInstanceAdvice);
}

std::string TmxOneInstance::GetVersion() const {
  return Format("%d.%d", {FVersion >> 8, FVersion & 0xFF});
}

void TmxOneInstance::Loaded() {
  TComponent::Loaded();
  // Without a title of its own the application goes by its program file's name.
  std::string Name = Application->GetTitle();
  if (Name.empty()) Name = ChangeFileExt(ExtractFileName(Application->GetExeName()), "");
  Name.resize(std::min(Name.size(), MaxNameLength));
  FHandleOwned = false;
  FMutex = CreateMutexA(nullptr, FALSE, Name.c_str());
  FOtherInstance = FMutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
  FLockFailed = FMutex == nullptr;
  FLockProblem.reset();
  if (FLockFailed) {
    // No sign of another copy: this one runs unguarded and says so, where ending quietly
    // would let a lock it cannot take keep the program from starting at all.
    FLockError = GetLastError();
    FLockProblem = NamedMutexProblem();
  } else if (FOtherInstance) {
    if (OnInstanceExists) OnInstanceExists(this);
    // In place of FindWindowA by caption: another process's windows are out of reach here, so
    // the running copy raises its own window on request.
    if (FSwitchToPrevious) SignalInstance(Name);
    if (FTerminate) Application->Terminate();
  } else {
    FListener = std::make_unique<TInstanceListener>();
    FListener->Start(Name, RaiseMainWindow);
  }
  FHandleOwned = true;
}
