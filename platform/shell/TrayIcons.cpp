// The notification area: a list of icons kept in memory, each also shown in the desktop's
// notification area when the display back end has one; tests read the list and deliver the
// mouse messages a real area would send.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/shell/TrayIcons.h"
#include "platform/system/Threads.h"
#include "platform/user/CursorInternals.h"
#include "platform/user/Cursors.h"
#include "platform/user/WindowInternals.h"
#include "platform/user/WindowMessages.h"
#include "platform/user/Windows.h"

namespace {

// The platform's record sizes as 32-bit programs give them: the first form (a tip of 64
// characters and nothing after it) and the second (a tip of 128, state and balloon fields).
// Anything larger is a later form with the same fields.
constexpr DWORD SmallestRecord = 88;
constexpr DWORD SecondRecord = 488;

struct TArea {
  std::mutex Lock;
  std::vector<TTrayIcon> Icons;
  UInt64 NextKey = 1;  // names the icons for the display back end
};

TArea& Area() {
  static auto* Instance = new TArea;
  return *Instance;
}

std::string FixedText(const char* Text, std::size_t Size) {
  return std::string(Text, strnlen(Text, Size));
}

// The desktop shows the icon while it is not hidden and has a picture.
void ShowOnDesktop(const TTrayIcon& Icon) {
  TDisplayBackend* B = IsMainThread() ? GetDisplayBackend() : nullptr;
  if (B == nullptr) return;
  if (Icon.Hidden || Icon.Icon == nullptr || Icon.Icon->Width <= 0 || Icon.Icon->Height <= 0) {
    B->RemoveTrayIcon(Icon.Key);
    return;
  }
  TDesktopImage Image;
  Image.Width = Icon.Icon->Width;
  Image.Height = Icon.Icon->Height;
  Image.Pixels = IconImage(Icon.Icon);
  // Premultiplied to straight.
  for (DWORD& P : Image.Pixels) {
    const DWORD A = P >> 24;
    if (A == 0 || A == 255) continue;
    auto Channel = [&](int Shift) {
      return std::min<DWORD>(255, (((P >> Shift) & 0xFF) * 255 + A / 2) / A) << Shift;
    };
    P = (A << 24) | Channel(16) | Channel(8) | Channel(0);
  }
  B->ShowTrayIcon(Icon.Key, Image, Icon.Tip);
}

void HideOnDesktop(const TTrayIcon& Icon) {
  if (TDisplayBackend* B = IsMainThread() ? GetDisplayBackend() : nullptr) B->RemoveTrayIcon(Icon.Key);
}

// Drops the icons of windows that are gone, as the area does when the mouse passes them.
void DropOrphans(std::vector<TTrayIcon>& Icons) {
  for (auto It = Icons.begin(); It != Icons.end();) {
    if (IsWindow(It->Wnd)) {
      ++It;
      continue;
    }
    HideOnDesktop(*It);
    if (It->Icon) DestroyIcon(It->Icon);
    It = Icons.erase(It);
  }
}

void DesktopTrayInput(const TInputEvent& Ev);
TInputEventHandler PreviousInput = nullptr;

// The desktop's notification area reports through the back end's input.
void ListenToDesktopTray() {
  static const bool Installed = [] {
    PreviousInput = InputEventHandler;
    InputEventHandler = DesktopTrayInput;
    return true;
  }();
  (void)Installed;
}

void Apply(TTrayIcon& Icon, const NOTIFYICONDATAA& Data) {
  if (Data.uFlags & NIF_MESSAGE) Icon.CallbackMessage = Data.uCallbackMessage;
  if (Data.uFlags & NIF_ICON) {
    if (Icon.Icon) DestroyIcon(Icon.Icon);
    Icon.Icon = Data.hIcon != nullptr ? CopyIcon(Data.hIcon) : nullptr;
  }
  if (Data.uFlags & NIF_TIP) Icon.Tip = FixedText(Data.szTip, Data.cbSize > SmallestRecord ? 127 : 63);
  if (Data.cbSize < SecondRecord) return;
  if (Data.uFlags & NIF_STATE)
    Icon.Hidden = (Data.dwStateMask & NIS_HIDDEN) ? (Data.dwState & NIS_HIDDEN) != 0 : Icon.Hidden;
  if (Data.uFlags & NIF_INFO) {
    Icon.BalloonTitle = FixedText(Data.szInfoTitle, sizeof(Data.szInfoTitle));
    Icon.BalloonText = FixedText(Data.szInfo, sizeof(Data.szInfo));
  }
}

}  // namespace

BOOL Shell_NotifyIconA(DWORD Message, NOTIFYICONDATAA* Data) {
  if (Data == nullptr || Data->cbSize < SmallestRecord) return FALSE;
  TArea& A = Area();
  std::lock_guard Guard(A.Lock);
  DropOrphans(A.Icons);
  auto It = A.Icons.begin();
  while (It != A.Icons.end() && !(It->Wnd == Data->hWnd && It->ID == Data->uID)) ++It;
  const bool Exists = It != A.Icons.end();
  switch (Message) {
    case NIM_ADD: {
      if (Exists || !IsWindow(Data->hWnd)) return FALSE;
      TTrayIcon Icon;
      Icon.Wnd = Data->hWnd;
      Icon.ID = Data->uID;
      Icon.Key = A.NextKey++;
      Apply(Icon, *Data);
      ListenToDesktopTray();
      ShowOnDesktop(Icon);
      A.Icons.push_back(std::move(Icon));
      return TRUE;
    }
    case NIM_MODIFY:
      if (!Exists) return FALSE;
      Apply(*It, *Data);
      if (Data->uFlags & (NIF_ICON | NIF_STATE)) ShowOnDesktop(*It);
      return TRUE;
    case NIM_DELETE:
      if (!Exists) return FALSE;
      HideOnDesktop(*It);
      if (It->Icon) DestroyIcon(It->Icon);
      A.Icons.erase(It);
      return TRUE;
    case NIM_SETFOCUS:
    case NIM_SETVERSION:
      return Exists ? TRUE : FALSE;
    default:
      return FALSE;
  }
}

std::vector<TTrayIcon> GetTrayIcons() {
  TArea& A = Area();
  std::lock_guard Guard(A.Lock);
  DropOrphans(A.Icons);
  return A.Icons;
}

BOOL SendTrayMouseMessage(HWND Wnd, UINT ID, UINT MouseMessage) {
  UINT Callback = 0;
  {
    TArea& A = Area();
    std::lock_guard Guard(A.Lock);
    DropOrphans(A.Icons);
    bool Found = false;
    for (const TTrayIcon& I : A.Icons)
      if (I.Wnd == Wnd && I.ID == ID && !I.Hidden) {
        Found = true;
        Callback = I.CallbackMessage;
      }
    if (!Found) return FALSE;
  }
  // Sent outside the lock: the window's answer may change the area.
  if (Callback != 0) SendMessage(Wnd, Callback, ID, static_cast<LPARAM>(MouseMessage));
  return TRUE;
}

BOOL ClickTrayIcon(HWND Wnd, UINT ID) {
  if (!SendTrayMouseMessage(Wnd, ID, WM_LBUTTONDOWN)) return FALSE;
  SendTrayMouseMessage(Wnd, ID, WM_LBUTTONUP);
  return TRUE;
}

void RestartTaskbar() {
  {
    TArea& A = Area();
    std::lock_guard Guard(A.Lock);
    for (TTrayIcon& I : A.Icons) {
      HideOnDesktop(I);
      if (I.Icon) DestroyIcon(I.Icon);
    }
    A.Icons.clear();
  }
  SendMessage(HWND_BROADCAST, RegisterWindowMessage("TaskbarCreated"), 0, 0);
}

namespace {

void DesktopTrayInput(const TInputEvent& Ev) {
  if (Ev.Kind == TInputEventKind::TrayRestarted) {
    RestartTaskbar();
    return;
  }
  if (Ev.Kind != TInputEventKind::TrayMouse) {
    if (PreviousInput != nullptr) PreviousInput(Ev);
    return;
  }
  HWND Wnd = nullptr;
  UINT ID = 0;
  {
    TArea& A = Area();
    std::lock_guard Guard(A.Lock);
    for (const TTrayIcon& I : A.Icons)
      if (I.Key == Ev.TrayKey) {
        Wnd = I.Wnd;
        ID = I.ID;
      }
  }
  if (Wnd != nullptr) SendTrayMouseMessage(Wnd, ID, Ev.TrayMessage);
}

}  // namespace
