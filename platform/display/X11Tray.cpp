#include "platform/display/X11Tray.h"

#include <SDL_syswm.h>
// Xlib's macros (None, Status, ...) stay inside this file.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/user/WinUser.h"

namespace {

constexpr long SystemTrayRequestDock = 0;
constexpr long XEmbedMapped = 1;
constexpr unsigned long DoubleClickMs = 500;

struct TIcon {
  Window Win = 0;
  TDesktopImage Image;
  std::string Tip;
  Time LastPress = 0;
  unsigned LastButton = 0;
};

UINT MouseMessage(unsigned Button, bool Down, bool Double) {
  switch (Button) {
    case Button1:
      return Double ? WM_LBUTTONDBLCLK : Down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case Button2:
      return Double ? WM_MBUTTONDBLCLK : Down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    case Button3:
      return Double ? WM_RBUTTONDBLCLK : Down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    default:
      return 0;
  }
}

}  // namespace

struct TX11Tray::TState {
  SDL_Window* Anchor = nullptr;  // a hidden window of SDL's, for its connection
  Display* Dpy = nullptr;
  Window Root = 0;
  Atom Selection = 0, Opcode = 0, Manager = 0, EmbedInfo = 0;
  Window TrayWindow = 0;
  std::map<UInt64, TIcon> Icons;
  // The tip shown while the pointer is over an icon: one window for all icons.
  Window TipWin = 0;
  XFontStruct* TipFont = nullptr;
  std::string TipText;

  void ShowTip(const std::string& Text, int PointerX, int PointerY) {
    HideTip();
    if (Text.empty()) return;
    if (TipFont == nullptr) TipFont = XLoadQueryFont(Dpy, "fixed");
    if (TipFont == nullptr) return;
    if (TipWin == 0) {
      XSetWindowAttributes A{};
      A.override_redirect = True;
      A.background_pixel = 0xFFFFE1;  // the pale yellow of tips
      A.border_pixel = 0;
      A.event_mask = ExposureMask;
      TipWin = XCreateWindow(Dpy, Root, 0, 0, 1, 1, 1, CopyFromParent, InputOutput, CopyFromParent,
                             CWOverrideRedirect | CWBackPixel | CWBorderPixel | CWEventMask, &A);
      XStoreName(Dpy, TipWin, "Tilvarok notification tip");
    }
    TipText = Text;
    const int Width = XTextWidth(TipFont, TipText.data(), static_cast<int>(TipText.size())) + 8;
    const int Height = TipFont->ascent + TipFont->descent + 6;
    // Below the pointer, kept on the screen (trays often sit at its bottom edge).
    const int ScreenWidth = DisplayWidth(Dpy, DefaultScreen(Dpy));
    const int ScreenHeight = DisplayHeight(Dpy, DefaultScreen(Dpy));
    int X = std::min(PointerX, ScreenWidth - Width - 2);
    int Y = PointerY + 20;
    if (Y + Height + 2 > ScreenHeight) Y = PointerY - Height - 6;
    XMoveResizeWindow(Dpy, TipWin, std::max(X, 0), std::max(Y, 0), static_cast<unsigned>(Width),
                      static_cast<unsigned>(Height));
    XMapRaised(Dpy, TipWin);
    XFlush(Dpy);
  }

  void DrawTip() {
    if (TipWin == 0 || TipFont == nullptr) return;
    GC Gc = XCreateGC(Dpy, TipWin, 0, nullptr);
    XSetFont(Dpy, Gc, TipFont->fid);
    XSetForeground(Dpy, Gc, 0);
    XClearWindow(Dpy, TipWin);
    XDrawString(Dpy, TipWin, Gc, 4, 3 + TipFont->ascent, TipText.data(), static_cast<int>(TipText.size()));
    XFreeGC(Dpy, Gc);
    XFlush(Dpy);
  }

  void HideTip() {
    if (TipWin == 0 || TipText.empty()) return;
    TipText.clear();
    XUnmapWindow(Dpy, TipWin);
    XFlush(Dpy);
  }

  // The tray's window, watched so that its end is noticed; 0 without a tray.
  Window FindTray() {
    const Window Owner = XGetSelectionOwner(Dpy, Selection);
    if (Owner != TrayWindow && Owner != 0) XSelectInput(Dpy, Owner, StructureNotifyMask);
    TrayWindow = Owner;
    return TrayWindow;
  }

  void Dock(const TIcon& Icon) {
    XEvent E{};
    E.xclient.type = ClientMessage;
    E.xclient.window = TrayWindow;
    E.xclient.message_type = Opcode;
    E.xclient.format = 32;
    E.xclient.data.l[0] = CurrentTime;
    E.xclient.data.l[1] = SystemTrayRequestDock;
    E.xclient.data.l[2] = static_cast<long>(Icon.Win);
    XSendEvent(Dpy, TrayWindow, False, NoEventMask, &E);
    XFlush(Dpy);
  }

  // The picture scaled to the window by nearest pixels; pixels of alpha below half let the
  // tray's background through.
  void Draw(const TIcon& Icon) {
    XWindowAttributes A;
    if (!XGetWindowAttributes(Dpy, Icon.Win, &A) || A.width <= 0 || A.height <= 0 || Icon.Image.Width <= 0)
      return;
    const int W = A.width, H = A.height;
    auto* Data = static_cast<char*>(std::malloc(static_cast<std::size_t>(W) * H * 4));
    if (Data == nullptr) return;
    std::vector<unsigned char> Mask(static_cast<std::size_t>((W + 7) / 8) * H, 0);
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X) {
        const DWORD P =
            Icon.Image.Pixels[static_cast<std::size_t>(Y * Icon.Image.Height / H) * Icon.Image.Width +
                              X * Icon.Image.Width / W];
        const DWORD Rgb = P & 0x00FFFFFFu;
        std::memcpy(Data + (static_cast<std::size_t>(Y) * W + X) * 4, &Rgb, 4);
        if ((P >> 24) >= 128) Mask[static_cast<std::size_t>(Y) * ((W + 7) / 8) + X / 8] |= 1 << (X % 8);
      }
    XImage* Image = XCreateImage(Dpy, A.visual, static_cast<unsigned>(A.depth), ZPixmap, 0, Data,
                                 static_cast<unsigned>(W), static_cast<unsigned>(H), 32, 0);
    if (Image == nullptr) {
      std::free(Data);
      return;
    }
    const Pixmap Clip = XCreateBitmapFromData(Dpy, Icon.Win, reinterpret_cast<const char*>(Mask.data()),
                                              static_cast<unsigned>(W), static_cast<unsigned>(H));
    GC Gc = XCreateGC(Dpy, Icon.Win, 0, nullptr);
    XSetClipMask(Dpy, Gc, Clip);
    XClearWindow(Dpy, Icon.Win);
    XPutImage(Dpy, Icon.Win, Gc, Image, 0, 0, 0, 0, static_cast<unsigned>(W), static_cast<unsigned>(H));
    XFreeGC(Dpy, Gc);
    XFreePixmap(Dpy, Clip);
    XDestroyImage(Image);  // frees Data too
    XFlush(Dpy);
  }

  void DestroyIcons() {
    HideTip();
    for (auto& [Key, Icon] : Icons) XDestroyWindow(Dpy, Icon.Win);
    Icons.clear();
    XFlush(Dpy);
  }
};

TX11Tray::TX11Tray(std::unique_ptr<TState> State) : FState(std::move(State)) {}

std::unique_ptr<TX11Tray> TX11Tray::Open() {
  auto S = std::make_unique<TState>();
  S->Anchor = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
  if (S->Anchor == nullptr) return nullptr;
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  if (!SDL_GetWindowWMInfo(S->Anchor, &Info) || Info.subsystem != SDL_SYSWM_X11) {
    SDL_DestroyWindow(S->Anchor);
    return nullptr;
  }
  S->Dpy = Info.info.x11.display;
  S->Root = DefaultRootWindow(S->Dpy);
  const std::string Name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(S->Dpy));
  S->Selection = XInternAtom(S->Dpy, Name.c_str(), False);
  S->Opcode = XInternAtom(S->Dpy, "_NET_SYSTEM_TRAY_OPCODE", False);
  S->Manager = XInternAtom(S->Dpy, "MANAGER", False);
  S->EmbedInfo = XInternAtom(S->Dpy, "_XEMBED_INFO", False);
  // A tray that starts announces itself to the root window's structure listeners.
  XWindowAttributes RootAttributes;
  XGetWindowAttributes(S->Dpy, S->Root, &RootAttributes);
  XSelectInput(S->Dpy, S->Root, RootAttributes.your_event_mask | StructureNotifyMask);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return std::unique_ptr<TX11Tray>(new TX11Tray(std::move(S)));
}

TX11Tray::~TX11Tray() {
  FState->DestroyIcons();
  if (FState->TipWin != 0) XDestroyWindow(FState->Dpy, FState->TipWin);
  if (FState->TipFont != nullptr) XFreeFont(FState->Dpy, FState->TipFont);
  SDL_DestroyWindow(FState->Anchor);
}

bool TX11Tray::Show(UInt64 Key, const TDesktopImage& Image, const std::string& Tip) {
  TState& S = *FState;
  auto It = S.Icons.find(Key);
  if (It != S.Icons.end()) {
    It->second.Image = Image;
    It->second.Tip = Tip;
    S.Draw(It->second);
    return true;
  }
  if (S.FindTray() == 0) return false;
  TIcon Icon;
  Icon.Image = Image;
  Icon.Tip = Tip;
  XSetWindowAttributes A{};
  A.background_pixmap = ParentRelative;
  A.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                 PointerMotionMask | EnterWindowMask | LeaveWindowMask;
  Icon.Win = XCreateWindow(S.Dpy, S.Root, 0, 0, static_cast<unsigned>(std::max(Image.Width, 1)),
                           static_cast<unsigned>(std::max(Image.Height, 1)), 0, CopyFromParent, InputOutput,
                           CopyFromParent, CWBackPixmap | CWEventMask, &A);
  XStoreName(S.Dpy, Icon.Win, "Tilvarok notification icon");
  // Trays size their icons from these hints.
  XSizeHints Hints{};
  Hints.flags = PMinSize | PBaseSize;
  Hints.min_width = Hints.base_width = std::max(Image.Width, 1);
  Hints.min_height = Hints.base_height = std::max(Image.Height, 1);
  XSetWMNormalHints(S.Dpy, Icon.Win, &Hints);
  const long EmbedInfo[2] = {0, XEmbedMapped};
  XChangeProperty(S.Dpy, Icon.Win, S.EmbedInfo, S.EmbedInfo, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(EmbedInfo), 2);
  S.Dock(Icon);
  S.Icons.emplace(Key, std::move(Icon));
  return true;
}

void TX11Tray::Remove(UInt64 Key) {
  auto It = FState->Icons.find(Key);
  if (It == FState->Icons.end()) return;
  FState->HideTip();
  XDestroyWindow(FState->Dpy, It->second.Win);
  XFlush(FState->Dpy);
  FState->Icons.erase(It);
}

void TX11Tray::Handle(const SDL_SysWMmsg& Message, std::vector<TInputEvent>& Out) {
  if (Message.subsystem != SDL_SYSWM_X11) return;
  const XEvent& E = Message.msg.x11.event;
  TState& S = *FState;
  if (E.type == ClientMessage && E.xclient.window == S.Root && E.xclient.message_type == S.Manager &&
      static_cast<Atom>(E.xclient.data.l[1]) == S.Selection) {
    S.DestroyIcons();
    S.FindTray();
    TInputEvent Ev;
    Ev.Kind = TInputEventKind::TrayRestarted;
    Out.push_back(std::move(Ev));
    return;
  }
  if (E.type == DestroyNotify && E.xdestroywindow.window == S.TrayWindow && S.TrayWindow != 0) {
    // The tray went away; its icons would come back on the bare desktop.
    S.TrayWindow = 0;
    S.DestroyIcons();
    return;
  }
  if (E.type == Expose && E.xany.window == S.TipWin && S.TipWin != 0) {
    if (E.xexpose.count == 0) S.DrawTip();
    return;
  }
  for (auto& [Key, Icon] : S.Icons) {
    if (E.xany.window != Icon.Win) continue;
    TInputEvent Ev;
    Ev.Kind = TInputEventKind::TrayMouse;
    Ev.TrayKey = Key;
    switch (E.type) {
      case Expose:
        if (E.xexpose.count == 0) S.Draw(Icon);
        return;
      case EnterNotify:
        S.ShowTip(Icon.Tip, E.xcrossing.x_root, E.xcrossing.y_root);
        return;
      case LeaveNotify:
        S.HideTip();
        return;
      case ButtonPress: {
        S.HideTip();
        const bool Double =
            Icon.LastButton == E.xbutton.button && E.xbutton.time - Icon.LastPress < DoubleClickMs;
        Icon.LastButton = Double ? 0 : E.xbutton.button;
        Icon.LastPress = E.xbutton.time;
        Ev.TrayMessage = MouseMessage(E.xbutton.button, true, Double);
        break;
      }
      case ButtonRelease:
        Ev.TrayMessage = MouseMessage(E.xbutton.button, false, false);
        break;
      case MotionNotify:
        Ev.TrayMessage = WM_MOUSEMOVE;
        break;
      default:
        return;
    }
    if (Ev.TrayMessage != 0) Out.push_back(std::move(Ev));
    return;
  }
}
