/*
 * Starts and ends SDL's video and turns SDL events into a queue of input events. PollInput and
 * WaitInput both pass what they take from SDL to TakeEvent, which gives window-manager messages to
 * the tray and the others to the derived class's Translate; TranslateInput serves that class for
 * mouse, keys and text. StartSdlVideo must succeed before a back end is constructed, and EndInput
 * must run before EndSdlVideo. Once EndInput has cleared FOpen, polls find nothing and waits
 * return at once.
 */
#include "platform/display/SdlBackend.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/display/SdlKeyMap.h"
#include "platform/display/X11Desktop.h"

namespace {

// Raised by the constructor and lowered once by EndInput, so a back end that has ended its input
// no longer counts, even while its object lives on.
std::atomic<Integer> OpenBackends{0};

// SDL answers (Uint32)-1 when no user event numbers are left; the first user event then serves as
// the wake type.
Uint32 RegisterWakeEvent() {
  const Uint32 Type = SDL_RegisterEvents(1);
  return Type == static_cast<Uint32>(-1) ? static_cast<Uint32>(SDL_USEREVENT) : Type;
}

// Drivers that draw into memory only; taken when asked for by SDL_VIDEODRIVER, not by default.
bool ShowsNothing(const char* Driver) {
  // A missing driver name counts as showing nothing. "dummy" passes when SDL_VIDEODRIVER is
  // "dummy" and is refused when the variable is unset.
  const std::string_view Name = Driver ? Driver : "";
  const char* Asked = SDL_getenv("SDL_VIDEODRIVER");
  return (Name == "offscreen" || Name == "dummy" || Name.empty()) && !(Asked && Name == Asked);
}

}  // namespace

bool StartSdlVideo() {
  // A desktop program, not a game: Ctrl+C keeps its default meaning, the screen saver and the
  // compositor stay on, closing a window is a request the program may turn down, and the
  // click that activates a window reaches it too.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SetX11ErrorHandlers();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    FailSdlStart("SDL_Init");
    return false;
  }
  // When no real display answers, SDL falls back to a driver that shows nothing; a desktop
  // program started there would run unseen for ever.
  if (ShowsNothing(SDL_GetCurrentVideoDriver())) {
    // FailSdlStart prints SDL_GetError, so the reason is stored there first.
    SDL_SetError("no display answers (the \"%s\" driver shows nothing)", SDL_GetCurrentVideoDriver());
    FailSdlStart("SDL_Init");
    return false;
  }
  // Set a second time so that the program's handlers are in force whatever SDL_Init put in their
  // place.
  SetX11ErrorHandlers();
  // Dropped files carry memory the receiver must free; nobody takes them.
  for (Uint32 Type : {SDL_DROPFILE, SDL_DROPTEXT, SDL_DROPBEGIN, SDL_DROPCOMPLETE})
    SDL_EventState(Type, SDL_DISABLE);
  return true;
}

void FailSdlStart(const char* What) {
  // The reason is printed before SDL is ended, since shutting down could change the stored error.
  std::fprintf(stderr, "SDL display unavailable: %s: %s\n", What, SDL_GetError());
  EndSdlVideo();
}

void EndSdlVideo() {
  SDL_Quit();
  SetX11ErrorHandlers();
}

bool TSdlBackend::AnyOpen() {
  return OpenBackends > 0;
}

TSdlBackend::TSdlBackend() : FWakeEventType(RegisterWakeEvent()) {
  ++OpenBackends;
  SDL_GetGlobalMouseState(&FMouse.X, &FMouse.Y);
  SDL_StartTextInput();
}

void TSdlBackend::EndInput() {
  // The exchange lets only the first call through: a derived class may end input early and the
  // destructor's call then does nothing. Cursors, clipboard and tray go here, while SDL still
  // runs.
  if (!FOpen.exchange(false)) return;
  --OpenBackends;
  SDL_StopTextInput();
  FCursors.Clear();
  FX11Clipboard.reset();
  FTray.reset();
  FQueue.clear();
}

// One SDL event can yield no input event or several, so SDL is read until something is queued or
// it has no more; the rest waits for later calls.
bool TSdlBackend::PollInput(TInputEvent& Ev) {
  SDL_Event E;
  while (FQueue.empty() && FOpen && SDL_PollEvent(&E)) TakeEvent(E);
  if (FQueue.empty()) return false;
  Ev = std::move(FQueue.front());
  FQueue.pop_front();
  return true;
}

void TSdlBackend::WaitInput(DWORD TimeoutMs) {
  // A wake that came before the wait is used up here. Its event may still lie in SDL's queue and
  // end a later wait early, so a return does not promise input.
  if (FWakePending.exchange(false) || !FQueue.empty() || !FOpen) return;
  SDL_Event E;
  // 0xFFFFFFFF waits without limit. Other values are capped because SDL takes an int: 3000000000
  // becomes 2147483647.
  const int Got = TimeoutMs == 0xFFFFFFFF
                      ? SDL_WaitEvent(&E)
                      : SDL_WaitEventTimeout(&E, static_cast<int>(std::min<DWORD>(TimeoutMs, INT_MAX)));
  if (!Got) return;
  if (E.type == FWakeEventType)
    FWakePending.store(false);
  else
    TakeEvent(E);
}

void TSdlBackend::TakeEvent(const SDL_Event& E) {
  if (E.type != SDL_SYSWMEVENT) {
    Translate(E);
    return;
  }
  if (!FTray || E.syswm.msg == nullptr) return;
  std::vector<TInputEvent> Events;
  FTray->Handle(*E.syswm.msg, Events);
  for (TInputEvent& Ev : Events) Push(std::move(Ev));
}

bool TSdlBackend::ShowTrayIcon(UInt64 Key, const TDesktopImage& Image, const std::string& Tip) {
  if (!FOpen) return false;
  if (!FTrayTried) {
    // Set before the attempt, so a tray that cannot be opened is not tried again and later calls
    // return false.
    FTrayTried = true;
    const char* Driver = SDL_GetCurrentVideoDriver();
    if (Driver != nullptr && std::string(Driver) == "x11") FTray = TX11Tray::Open();
  }
  return FTray && FTray->Show(Key, Image, Tip);
}

void TSdlBackend::RemoveTrayIcon(UInt64 Key) {
  if (FTray) FTray->Remove(Key);
}

void TSdlBackend::Wake() {
  // One wake event in flight is enough; the flag also covers a Wake before the wait.
  if (FWakePending.exchange(true) || !FOpen) return;
  SDL_Event E{};
  E.type = FWakeEventType;
  SDL_PushEvent(&E);
}

void TSdlBackend::SetCursorShape(const DWORD* Pixels, Integer Width, Integer Height, TPoint HotSpot) {
  if (FOpen) FCursors.Show(Pixels, Width, Height, HotSpot);
}

std::string TSdlBackend::GetClipboardText() {
  if (!FOpen) return {};
  char* Text = SDL_GetClipboardText();
  std::string Result = Text ? Text : "";
  // SDL allocated the text, so SDL_free must release it, after the copy is made.
  SDL_free(Text);
  return Result;
}

void TSdlBackend::SetClipboardText(const std::string& Text) {
  if (FOpen) SDL_SetClipboardText(Text.c_str());
}

// Opens the X clipboard at the first picture request and tries only once; null off X11, after a
// failed attempt or once input has ended.
TX11Clipboard* TSdlBackend::X11Clipboard() {
  if (!FX11ClipboardTried && FOpen) {
    FX11ClipboardTried = true;
    const char* Driver = SDL_GetCurrentVideoDriver();
    if (Driver != nullptr && std::string(Driver) == "x11") FX11Clipboard = TX11Clipboard::Open();
  }
  return FOpen ? FX11Clipboard.get() : nullptr;
}

bool TSdlBackend::GetClipboardImage(TDesktopImage& Image) {
  TX11Clipboard* C = X11Clipboard();
  return C != nullptr && C->Read(Image);
}

void TSdlBackend::SetClipboardImage(const TDesktopImage& Image) {
  if (TX11Clipboard* C = X11Clipboard()) C->Offer(Image);
}

// Appends exactly one event, which TranslateInput relies on when it fills in the button
// afterwards.
void TSdlBackend::PushMouse(TInputEventKind Kind, TPoint At) {
  FMouse = At;
  TInputEvent Ev;
  Ev.Kind = Kind;
  Ev.X = At.X;
  Ev.Y = At.Y;
  Push(std::move(Ev));
}

void TSdlBackend::PushWheel(Integer Notches, bool Horizontal, TPoint At) {
  if (Notches == 0) return;
  TInputEvent Ev;
  Ev.Kind = TInputEventKind::Wheel;
  Ev.X = At.X;
  Ev.Y = At.Y;
  // A notch counts 120, so two notches give 240 and one the other way gives -120.
  Ev.WheelDelta = Notches * 120;
  Ev.Horizontal = Horizontal;
  Push(std::move(Ev));
}

// True means the event was dealt with, even when nothing was queued, as for an unknown button or
// key.
bool TSdlBackend::TranslateInput(const SDL_Event& E) {
  switch (E.type) {
    case SDL_MOUSEMOTION:
      PushMouse(TInputEventKind::MouseMove, ToScreen(E.motion.windowID, E.motion.x, E.motion.y));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL numbers the buttons 1 to 5: left, middle, right, X1, X2.
      static constexpr TInputButton Buttons[] = {TInputButton::Left, TInputButton::Middle,
                                                 TInputButton::Right, TInputButton::X1, TInputButton::X2};
      if (E.button.button < 1 || E.button.button > 5) return true;
      PushMouse(E.type == SDL_MOUSEBUTTONDOWN ? TInputEventKind::ButtonDown : TInputEventKind::ButtonUp,
                ToScreen(E.button.windowID, E.button.x, E.button.y));
      // The event just pushed is the last in the queue. Button 3 takes Buttons[2], the right one.
      FQueue.back().Button = Buttons[E.button.button - 1];
      return true;
    }
    case SDL_MOUSEWHEEL: {
      // SDL reports a "natural scrolling" wheel with both signs turned round.
      const Integer Sign = E.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
#if SDL_VERSION_ATLEAST(2, 26, 0)
      const TPoint At = ToScreen(E.wheel.windowID, E.wheel.mouseX, E.wheel.mouseY);
#else
      // Before 2.26 SDL's wheel events carry no position, so the last one PushMouse stored stands
      // in.
      const TPoint At = FMouse;
#endif
      // Each axis becomes its own event, and PushWheel drops an axis that did not move. A flipped
      // wheel reporting y = -1 gives one notch, +120.
      PushWheel(E.wheel.y * Sign, false, At);
      PushWheel(E.wheel.x * Sign, true, At);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Keysym& K = E.key.keysym;
      const TSdlKey Key = SdlKeyToVirtualKey(K.scancode, K.sym, (K.mod & KMOD_NUM) != 0);
      // Keys without a virtual key are swallowed here and do not reach the derived class as
      // unhandled.
      if (Key.VirtualKey == 0) return true;
      TInputEvent Ev;
      Ev.Kind = E.type == SDL_KEYDOWN ? TInputEventKind::KeyDown : TInputEventKind::KeyUp;
      Ev.VirtualKey = Key.VirtualKey;
      Ev.ScanCode = Key.ScanCode;
      Ev.Repeat = E.key.repeat != 0;
      Push(std::move(Ev));
      return true;
    }
    case SDL_TEXTINPUT: {
      TInputEvent Ev;
      Ev.Kind = TInputEventKind::Text;
      // The text is copied, since SDL's buffer is part of the event; it is UTF-8 and may hold more
      // than one character.
      Ev.Text = E.text.text;
      Push(std::move(Ev));
      return true;
    }
    default:
      return false;
  }
}
