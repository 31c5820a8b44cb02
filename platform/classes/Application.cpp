// TApplication: the message loop, the hidden application window, the main form, exceptions,
// minimizing. The global Screen and Application objects are made here, Screen first.
#include "platform/classes/Application.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/classes/Bitmap.h"
#include "platform/classes/HintWindow.h"
#include "platform/classes/IconBridge.h"
#include "platform/classes/Screen.h"
#include "platform/classes/UserBridge.h"
#include "platform/system/Environment.h"
#include "platform/system/Files.h"
#include "platform/system/ScopeExit.h"
#include "platform/system/Threads.h"
#include "platform/user/Input.h"
#include "platform/user/WindowMessages.h"
#include "platform/user/WindowPos.h"
#include "platform/user/Windows.h"

namespace {

THintWindow* CreateDefaultHintWindow(TComponent* AOwner) {
  return new THintWindow(AOwner);
}

// The default of ShowExceptionBox. A program that wants a dialog puts its own function into that
// pointer.
void WriteExceptionToStdErr(const std::string& Title, const std::string& Text) {
  std::fprintf(stderr, "%s: %s\n", Title.c_str(), Text.c_str());
}

// At exit the forms go as the program ends (their OnDestroy runs), then the application.
void DoneApplication() {
  // The destructor sets the global to null, and deleting null does nothing, so an application
  // freed earlier is no problem here.
  delete Application;
}

}  // namespace

THintWindowClass HintWindowClass = &CreateDefaultHintWindow;
TExceptionBoxProc ShowExceptionBox = &WriteExceptionToStdErr;
// Objects of one file are made in the order they are written, so these two lines must keep their
// order.
TScreen* Screen = new TScreen(nullptr);
TApplication* Application = new TApplication(nullptr);

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  // Hints are on; the hint window is made when the first hint shows.
  FShowHint = true;
}

TApplication::~TApplication() {
  // From here on GetHandle makes no new window, whatever the forms still ask for while they go.
  Destroying();
  CancelHint();
  DestroyHintWindow();
  // Nothing is shown or painted on the way out: forms hidden below pass the activation to no
  // other form, which would paint its frame while what it draws with may be going.
  EndActivation();
  // The forms (and everything else the application owns) go before its window.
  for (Integer I = GetComponentCount() - 1; I >= 0; --I)
    if (I < GetComponentCount())
      if (auto* Form = dynamic_cast<TCustomForm*>(GetComponent(I))) Form->BeforeDestruction();
  DestroyComponents();
  if (FIcon != nullptr) DeleteIcon(FIcon);
  if (FHandle != nullptr) {
    DestroyWindow(FHandle);
    FHandle = nullptr;
  }
  // The window used this as its procedure, so it is freed only after the window is destroyed.
  if (FObjectInstance != nullptr) FreeObjectInstance(FObjectInstance);
  // Cleared last, so the components destroyed above still find the application. Later callers test
  // the pointer for null.
  if (Application == this) Application = nullptr;
}

// The first form handed in becomes the main form and later ones change nothing. Its window is made
// before FMainForm is set.
void TApplication::FormCreated(TCustomForm* Form) {
  if (FMainForm == nullptr && Form != nullptr) {
    Form->HandleNeeded();
    FMainForm = Form;
  }
}

// ---- The window ------------------------------------------------------------------------------

HWND TApplication::GetHandle() {
  // The window is made on first use. During destruction the result may be null.
  if (FHandle != nullptr || GetComponentState().Contains(csDestroying)) return FHandle;
  constexpr const char* ClassName = "TApplication";
  WNDCLASS Class;
  // The class outlives the window, so a window made again after WM_NCDESTROY finds it registered.
  if (!GetClassInfo(HInstance, ClassName, &Class)) {
    Class = WNDCLASS();
    Class.lpfnWndProc = DefWindowProcEntry();
    Class.hInstance = HInstance;
    Class.lpszClassName = ClassName;
    RegisterClass(&Class);
  }
  // A popup of zero size that is not visible; it exists to receive messages.
  FHandle = CreateWindowEx(0, ClassName, GetTitle().c_str(),
                           WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0,
                           nullptr, nullptr, HInstance, nullptr);
  if (FHandle == nullptr) throw EOutOfResources("Error creating window");
  FObjectInstance = MakeObjectInstance(TDelegate<void(TMessage&)>(this, &TApplication::WndProc));
  // Installed after the creation, so the messages sent while the window is created go to the
  // default procedure and not to WndProc.
  SetWindowLongPtr(FHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FObjectInstance));
  return FHandle;
}

// Cases that return have answered the message fully; those that break also pass it to
// DefWindowProc. Exceptions are reported here and do not unwind through the platform's call.
void TApplication::WndProc(TMessage& Message) {
  try {
    switch (Message.Msg) {
      case WM_ACTIVATEAPP:
        FActive = Message.WParam != 0;
        if (FActive) {
          if (OnActivate) OnActivate(this);
        } else {
          CancelHint();
          if (OnDeactivate) OnDeactivate(this);
        }
        break;
      case CM_APPKEYDOWN: {
        TWMKey Key = KeyMessage(Message);
        Message.Result = IsShortCut(Key) ? 1 : 0;
        return;
      }
      case CM_ACTIONEXECUTE:
      case CM_ACTIONUPDATE:
        // The receiving end of SendActionMessage: LParam carries the action's pointer, and 1 tells
        // it that a form handled the action.
        Message.Result = DispatchAction(Message.Msg, reinterpret_cast<TBasicAction*>(Message.LParam)) ? 1 : 0;
        return;
      case CM_APPSYSCOMMAND:
        // A disabled main form, as behind a modal dialog, does not get the command.
        if (FMainForm != nullptr && FMainForm->HandleAllocated() &&
            IsWindowEnabled(FMainForm->GetWindowHandle()))
          Message.Result =
              SendMessage(FMainForm->GetWindowHandle(), WM_SYSCOMMAND, Message.WParam, Message.LParam);
        return;
      case WM_CLOSE:
        // Closing goes through the main form, which can refuse, and the application window itself
        // stays.
        if (FMainForm != nullptr) FMainForm->Close();
        return;
      case WM_NCDESTROY:
        // Destroyed from outside: a new window is made when one is needed.
        Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
        FHandle = nullptr;
        return;
      case WM_SYSCOMMAND:
        // The platform uses the low four bits itself, so they are masked off: 0xF022 becomes
        // 0xF020, which is SC_MINIMIZE.
        switch (Message.WParam & 0xFFF0) {
          case SC_MINIMIZE:
            Minimize();
            return;
          case SC_RESTORE:
            Restore();
            return;
          default:
            break;
        }
        break;
      default:
        break;
    }
    Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
  } catch (...) {
    HandleException(this);
  }
}

void TApplication::SetTitle(const std::string& Value) {
  FTitle = Value;
  // Without a window the title is only stored; GetHandle passes it on when it makes the window.
  if (FHandle != nullptr) SetWindowText(FHandle, Value.c_str());
}

std::string TApplication::GetExeName() const {
  return ParamStr(0);
}

TIcon* TApplication::GetIcon() {
  if (FIcon == nullptr) {
    FIcon = NewIcon();
    // A program starts with its own icon, as the platform gives it its main icon resource.
    LoadProgramIcon(FIcon);
  }
  return FIcon;
}

void TApplication::SetIcon(TIcon* Value) {
  // GetIcon makes FIcon when needed, so the handle read below comes from an existing icon.
  AssignIcon(GetIcon(), Value);
  if (FHandle != nullptr) SendMessage(FHandle, WM_SETICON, 1, reinterpret_cast<LPARAM>(IconHandleOf(FIcon)));
}

// ---- The loop -------------------------------------------------------------------------------

bool TApplication::ProcessMessage(MSG& Msg) {
  // False means only that the queue was empty. WM_QUIT returns true as well and ends Run through
  // FTerminate.
  if (!PeekMessage(&Msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (Msg.message == WM_QUIT) {
    FTerminate = true;
    return true;
  }
  const bool Handled = FilterMessage(Msg);
  // The hint check runs for every message: keys and clicks end a hint even when handled.
  const bool HintMsg = IsHintMsg(Msg);
  // Each test may use up the message, so only what nobody claimed is dispatched. Keys are offered
  // to the control first through IsKeyMsg.
  if (!HintMsg && !Handled && !IsKeyMsg(Msg) && !IsDlgMsg(Msg)) {
    TranslateMessage(&Msg);
    DispatchMessage(&Msg);
  }
  return true;
}

// Empties the queue without waiting. Handlers run inside this call, so the caller's state may have
// changed when it returns.
void TApplication::ProcessMessages() {
  MSG Msg;
  while (ProcessMessage(Msg)) {
  }
}

void TApplication::HandleMessage() {
  MSG Msg;
  // Idle runs only when no message was waiting, so work in OnIdle comes after all pending input.
  if (!ProcessMessage(Msg)) Idle(Msg);
}

void TApplication::Idle(const MSG&) {
  TControl* Control = DoMouseIdle();
  if (FShowHint && FMouseControl == nullptr) CancelHint();
  std::string Hint;
  for (TControl* C = Control; C != nullptr; C = C->GetParent())
    if (!C->GetHint().empty()) {
      // The nearest hint up the parents counts, whether or not ShowHint is set: a button without
      // one takes that of its panel.
      Hint = C->GetHint();
      break;
    }
  SetHint(GetLongHint(Hint));
  // True lets the loop sleep at the end. An OnIdle handler that has more to do sets it to false,
  // which also skips the action updates this time.
  bool Done = true;
  try {
    if (OnIdle) OnIdle(this, Done);
    if (Done) DoActionIdle();
  } catch (...) {
    HandleException(this);
  }
  FreeMemoryContexts();
  // Calls that other threads left for the main thread run here. When there were any, the loop
  // looks for messages again before it sleeps.
  if (IsMainThread() && CheckSynchronize()) Done = false;
  if (Done) WaitMessage();
}

void TApplication::Run() {
  FRunning = true;
  // A static is set only once, so a second Run does not register the exit function again.
  static const bool ExitRegistered = std::atexit(&DoneApplication) == 0;
  (void)ExitRegistered;
  auto Cleanup = ScopeExit([&] { FRunning = false; });
  // Without a main form Run returns at once, since nothing could end the loop by closing.
  if (FMainForm != nullptr) {
    if (FShowMainForm) {
      if (FMainForm->GetWindowState() == wsMinimized)
        Minimize();
      else
        FMainForm->SetVisible(true);
    }
    do {
      try {
        HandleMessage();
      } catch (...) {
        // Caught for each turn, so an exception ends one message and not the program.
        HandleException(this);
      }
    } while (!FTerminate);
  }
}

void TApplication::Terminate() {
  // Only posts the quit message: the running handler finishes, and the loop ends when the message
  // is read.
  PostQuitMessage(0);
}

bool TApplication::IsKeyMsg(MSG& Msg) {
  if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST) return false;
  // A control that holds the mouse also gets the keys, even if the message names another window.
  HWND Wnd = ::GetCapture();
  if (Wnd == nullptr) {
    // The nearest window of a control: others know nothing of CN_* messages.
    Wnd = Msg.hwnd;
    while (Wnd != nullptr && FindControl(Wnd) == nullptr) Wnd = GetParent(Wnd);
    if (Wnd == nullptr) Wnd = Msg.hwnd;
  } else if (FindControl(Wnd) == nullptr) {
    // Another kind of window holds the mouse, so the key takes the normal way through dispatch.
    return false;
  }
  // The key comes back as its CN_ message, WM_KEYDOWN as CN_BASE + WM_KEYDOWN. A nonzero answer
  // means that the control used it up.
  return Wnd != nullptr && SendMessage(Wnd, CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

bool TApplication::IsDlgMsg(MSG&) {
  // Dialog windows of other libraries (IsDialogMessage) do not exist here.
  return false;
}

bool TApplication::IsShortCut(TWMKey& Message) {
  bool Handled = false;
  if (OnShortCut) OnShortCut(Message, Handled);
  if (Handled) return true;
  // A disabled main form gets no short-cuts, so its commands do not run behind a modal dialog.
  return FMainForm != nullptr && FMainForm->HandleAllocated() &&
         IsWindowEnabled(FMainForm->GetWindowHandle()) && FMainForm->IsShortCut(Message);
}

// ---- Errors -----------------------------------------------------------------------------------

void TApplication::HandleException(TObject* Sender) {
  // Ends a drag or a pressed button first, so that the mouse is not held while the error is shown.
  if (HWND Capture = ::GetCapture()) SendMessage(Capture, WM_CANCELMODE, 0, 0);
  // Works only when called from a catch block; elsewhere there is no current exception and nothing
  // is reported.
  const std::exception_ptr Current = std::current_exception();
  if (!Current) return;
  auto Report = [&](const Exception& E) {
    if (OnException)
      OnException(Sender, E);
    else
      ShowException(E);
  };
  try {
    // Thrown again only to sort it by type. EAbort must come before Exception, and bad_alloc
    // before std::exception, or the general handler would take them. EAbort ends silently.
    std::rethrow_exception(Current);
  } catch (const EAbort&) {
  } catch (const Exception& E) {
    Report(E);
  } catch (const std::bad_alloc&) {
    Report(EOutOfMemory("Out of memory"));
  } catch (const std::exception& E) {
    Report(Exception(E.what()));
  } catch (...) {
    Report(Exception("Unknown error"));
  }
}

void TApplication::ShowException(const Exception& E) {
  std::string Msg = E.GetMessage();
  // Adds a full stop after any character above '.': "Disk full" becomes "Disk full.", while a text
  // ending in '!' or '.' stays. Unsigned, so the bytes of non-ASCII letters count as above too.
  if (!Msg.empty() && static_cast<unsigned char>(Msg.back()) > '.') Msg += '.';
  std::string Title = FTitle;
  // Without a title the program's file name without its extension is used, so demo.exe gives
  // "demo".
  if (Title.empty()) Title = ChangeFileExt(ExtractFileName(GetExeName()), "");
  if (ShowExceptionBox != nullptr) ShowExceptionBox(Title, Msg);
}

// Clears each pointer to the control that the application and the screen hold, so none outlives
// it. Fields added later that point to controls belong here too.
void TApplication::ControlDestroyed(TControl* Control) {
  if (FMainForm == Control) FMainForm = nullptr;
  if (FMouseControl == Control) FMouseControl = nullptr;
  if (FHintControl == Control) {
    FHintControl = nullptr;
    // The waiting timer would find no control to show a hint for.
    StopHintTimer();
  }
  if (Control == FHintWindow) FHintWindow = nullptr;
  if (Screen == nullptr) return;
  if (Screen->FActiveControl == Control) Screen->FActiveControl = nullptr;
  if (Screen->FActiveCustomForm == Control) {
    Screen->FActiveCustomForm = nullptr;
    Screen->FActiveForm = nullptr;
  }
  if (Screen->FFocusedForm == Control) Screen->FFocusedForm = nullptr;
  Screen->UpdateLastActive();
}

// ---- Windows of the program -------------------------------------------------------------------

void TApplication::Minimize() {
  // There is no task bar: the main form shows minimized and the other forms hide meanwhile.
  if (FMinimized) return;
  // Set before any window changes, so a second minimize that arrives meanwhile returns at once.
  FMinimized = true;
  FHiddenByMinimize.clear();
  if (Screen != nullptr)
    for (Integer I = 0; I < Screen->GetCustomFormCount(); ++I) {
      TCustomForm* Form = Screen->GetCustomForm(I);
      if (Form != FMainForm && Form->HandleAllocated() && IsWindowVisible(Form->GetWindowHandle())) {
        // Window handles are kept instead of forms, because a form may be destroyed before
        // Restore; IsWindow then skips it.
        FHiddenByMinimize.push_back(Form->GetWindowHandle());
        ShowWindow(Form->GetWindowHandle(), SW_HIDE);
      }
    }
  if (FMainForm != nullptr && FMainForm->HandleAllocated())
    ShowWindow(FMainForm->GetWindowHandle(), SW_SHOWMINNOACTIVE);
  // The application window reports the minimize as a minimized window does: a tray icon
  // hooks it to take the program into the tray.
  if (HandleAllocated()) SendMessage(FHandle, WM_SIZE, SIZE_MINIMIZED, 0);
  if (OnMinimize) OnMinimize(this);
}

void TApplication::Restore() {
  if (!FMinimized) return;
  FMinimized = false;
  if (FMainForm != nullptr && FMainForm->HandleAllocated() && IsIconic(FMainForm->GetWindowHandle()))
    ShowWindow(FMainForm->GetWindowHandle(), SW_RESTORE);
  // Shown without activation, so the restored main form does not lose it to one of these.
  for (HWND Wnd : FHiddenByMinimize)
    if (IsWindow(Wnd)) ShowWindow(Wnd, SW_SHOWNA);
  FHiddenByMinimize.clear();
  if (OnRestore) OnRestore(this);
}

void TApplication::BringToFront() {
  if (FMainForm == nullptr || !FMainForm->HandleAllocated()) return;
  // With a dialog open the main form is disabled, so its last active popup is brought forward
  // instead.
  HWND Wnd = GetLastActivePopup(FMainForm->GetWindowHandle());
  if (Wnd != nullptr && IsWindowVisible(Wnd) && IsWindowEnabled(Wnd)) SetForegroundWindow(Wnd);
}

void TApplication::NormalizeTopMosts() {
  // Calls may nest: only the first collects and lowers the windows, the others just count.
  if (FTopMostLevel++ > 0) return;
  FTopMosts.clear();
  struct TCollect {
    std::vector<HWND>* List;
    HWND Hint;
  } Collect{&FTopMosts, FHintWindow != nullptr ? FHintWindow->GetWindowHandle() : nullptr};
  EnumWindows(
      [](HWND Wnd, LPARAM Param) {
        // The platform takes a plain function, so the lambda captures nothing and gets its list
        // through the parameter.
        auto* C = reinterpret_cast<TCollect*>(Param);
        if (Wnd != C->Hint && IsWindowVisible(Wnd) && (GetWindowLongPtr(Wnd, GWL_EXSTYLE) & WS_EX_TOPMOST))
          C->List->push_back(Wnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&Collect));
  for (HWND Wnd : FTopMosts)
    SetWindowPos(Wnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TApplication::RestoreTopMosts() {
  // Only the call that matches the first NormalizeTopMosts restores; a call without one is
  // ignored.
  if (FTopMostLevel == 0 || --FTopMostLevel > 0) return;
  // EnumWindows lists from the top down, and each window set topmost lands above the previous one.
  // With A above B, B is set first and then A, which brings back the old order.
  for (auto It = FTopMosts.rbegin(); It != FTopMosts.rend(); ++It)
    if (IsWindow(*It)) SetWindowPos(*It, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  FTopMosts.clear();
}
