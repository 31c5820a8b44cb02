#include "platform/display/X11Desktop.h"

#include <SDL_syswm.h>
// Xlib's macros (None, Status, ...) stay inside this file.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/system/Strings.h"

namespace {

struct TX11Window {
  Display* Dpy = nullptr;
  Window Win = 0;
};

bool X11Of(SDL_Window* W, TX11Window& Out) {
  if (W == nullptr) return false;
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  if (!SDL_GetWindowWMInfo(W, &Info) || Info.subsystem != SDL_SYSWM_X11) return false;
  Out.Dpy = Info.info.x11.display;
  Out.Win = Info.info.x11.window;
  return Out.Dpy != nullptr && Out.Win != 0;
}

// SDL's own connection to the X server, reached through any window; a private one otherwise.
Display* AnyDisplay() {
  static Display* Own = nullptr;
  if (SDL_Window* W = SDL_GetKeyboardFocus() ? SDL_GetKeyboardFocus() : SDL_GetMouseFocus()) {
    TX11Window X;
    if (X11Of(W, X)) return X.Dpy;
  }
  if (Own == nullptr && std::string(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "") == "x11")
    Own = XOpenDisplay(nullptr);
  return Own;
}

// Xlib's default answer to an error ends the process, and SDL's only passes it on. A request may
// name a window destroyed a moment earlier (SDL sends its wake-up event to the window that had
// the focus when the wait began, a closed menu, say): nothing is lost, so that one stays quiet.
int ReportX11Error(Display* Dpy, XErrorEvent* Error) {
  if (Error->error_code == BadWindow) return 0;
  char Text[160] = "";
  XGetErrorText(Dpy, Error->error_code, Text, sizeof Text);
  std::fprintf(stderr, "X request %d failed: %s\n", Error->request_code, Text);
  return 0;
}

// The connection is gone (the server ended, the session closed, a forwarded display dropped);
// Xlib notices on whichever thread reads next. Its own answer calls exit(), whose handlers tear
// SDL down on the dead connection, where Xlib then waits for ever at full speed. So the process
// ends here, and no exit handler or destructor runs (the display's would meet the dead connection,
// and other threads may still be using the program's objects).
[[noreturn]] int EndOnLostConnection(Display* Dpy) {
  std::fprintf(stderr, "The connection to the X display %s was lost.\n", DisplayString(Dpy));
  _exit(1);
}

}  // namespace

void SetX11ErrorHandlers() {
  // Needs no connection: a process that never reaches an X server keeps handlers it never uses.
  XSetErrorHandler(ReportX11Error);
  XSetIOErrorHandler(EndOnLostConnection);
}

unsigned long X11WindowId(SDL_Window* Window) {
  TX11Window X;
  return X11Of(Window, X) ? X.Win : 0;
}

void SetX11WindowShape(SDL_Window* Window, const std::vector<TRect>* Rects) {
  TX11Window X;
  if (!X11Of(Window, X)) return;
  int Event = 0, Error = 0;
  if (!XShapeQueryExtension(X.Dpy, &Event, &Error)) return;
  if (Rects == nullptr) {
    XShapeCombineMask(X.Dpy, X.Win, ShapeBounding, 0, 0, None, ShapeSet);
  } else {
    std::vector<XRectangle> Xr;
    Xr.reserve(Rects->size());
    for (const TRect& R : *Rects)
      Xr.push_back(XRectangle{static_cast<short>(R.Left), static_cast<short>(R.Top),
                              static_cast<unsigned short>(R.Width()),
                              static_cast<unsigned short>(R.Height())});
    XShapeCombineRectangles(X.Dpy, X.Win, ShapeBounding, 0, 0, Xr.data(), static_cast<int>(Xr.size()),
                            ShapeSet, Unsorted);
  }
  XFlush(X.Dpy);
}

bool GetX11WindowShape(SDL_Window* Window, std::vector<TRect>& Rects) {
  TX11Window X;
  if (!X11Of(Window, X)) return false;
  int Event = 0, Error = 0;
  if (!XShapeQueryExtension(X.Dpy, &Event, &Error)) return false;
  Bool Bounding = False, ClipShaped = False;
  int Bx, By, Cx, Cy;
  unsigned Bw, Bh, Cw, Ch;
  if (!XShapeQueryExtents(X.Dpy, X.Win, &Bounding, &Bx, &By, &Bw, &Bh, &ClipShaped, &Cx, &Cy, &Cw, &Ch) ||
      !Bounding)
    return false;
  int Count = 0, Ordering = 0;
  XRectangle* Xr = XShapeGetRectangles(X.Dpy, X.Win, ShapeBounding, &Count, &Ordering);
  Rects.clear();
  for (int I = 0; I < Count; ++I)
    Rects.push_back(TRect{Xr[I].x, Xr[I].y, Xr[I].x + Xr[I].width, Xr[I].y + Xr[I].height});
  if (Xr != nullptr) XFree(Xr);
  return true;
}

bool X11CompositorPresent() {
  Display* Dpy = AnyDisplay();
  if (Dpy == nullptr) return false;
  const std::string Name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(Dpy));
  const Atom Selection = XInternAtom(Dpy, Name.c_str(), False);
  return XGetSelectionOwner(Dpy, Selection) != 0;
}

bool X11PointerPosition(TPoint& Position) {
  Display* Dpy = AnyDisplay();
  if (Dpy == nullptr) return false;
  ::Window Root, Child;
  int X = 0, Y = 0, WinX, WinY;
  unsigned Mask;
  if (!XQueryPointer(Dpy, DefaultRootWindow(Dpy), &Root, &Child, &X, &Y, &WinX, &WinY, &Mask)) return false;
  Position = {X, Y};
  return true;
}

void SetX11TransientFor(SDL_Window* Window, SDL_Window* Owner) {
  TX11Window X, O;
  if (!X11Of(Window, X)) return;
  if (X11Of(Owner, O))
    XSetTransientForHint(X.Dpy, X.Win, O.Win);
  else
    XDeleteProperty(X.Dpy, X.Win, XA_WM_TRANSIENT_FOR);
  XFlush(X.Dpy);
}

void RaiseX11Window(SDL_Window* Window) {
  TX11Window X;
  if (!X11Of(Window, X)) return;
  XRaiseWindow(X.Dpy, X.Win);
  XFlush(X.Dpy);
}

void SetX11WindowName(SDL_Window* Window, const std::string& Utf8Name) {
  TX11Window X;
  if (!X11Of(Window, X)) return;
  const auto Set = [&X](const char* Property, Atom Type, const std::string& Bytes) {
    XChangeProperty(X.Dpy, X.Win, XInternAtom(X.Dpy, Property, False), Type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(Bytes.data()), static_cast<int>(Bytes.size()));
  };
  const Atom Utf8 = XInternAtom(X.Dpy, "UTF8_STRING", False);
  Set("_NET_WM_NAME", Utf8, Utf8Name);
  // WM_NAME's STRING is Latin-1 (ICCCM); a name past it goes as UTF-8 under its own type, which
  // desktops read, where Xlib's conversions follow the locale.
  const std::u16string Wide = Utf8ToUtf16(Utf8Name);
  if (std::all_of(Wide.begin(), Wide.end(), [](char16_t C) { return C < 0x100; }))
    Set("WM_NAME", XA_STRING, std::string(Wide.begin(), Wide.end()));
  else
    Set("WM_NAME", Utf8, Utf8Name);
  XFlush(X.Dpy);
}

void SetWindowTitle(SDL_Window* Window, const std::string& Utf8Title) {
  SDL_SetWindowTitle(Window, Utf8Title.c_str());
  SetX11WindowName(Window, Utf8Title);
}

void SetX11Opacity(SDL_Window* Window, float Opacity) {
  TX11Window X;
  if (!X11Of(Window, X)) return;
  const Atom Property = XInternAtom(X.Dpy, "_NET_WM_WINDOW_OPACITY", False);
  if (Opacity >= 1.0f) {
    XDeleteProperty(X.Dpy, X.Win, Property);
  } else {
    const unsigned long Value = static_cast<unsigned long>(std::max(Opacity, 0.0f) * 4294967295.0);
    XChangeProperty(X.Dpy, X.Win, Property, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&Value), 1);
  }
  XFlush(X.Dpy);
}

bool ReadX11WindowPixels(SDL_Window* Window, std::vector<DWORD>& Pixels, TSize& Size) {
  TX11Window X;
  if (!X11Of(Window, X)) return false;
  XWindowAttributes A;
  if (!XGetWindowAttributes(X.Dpy, X.Win, &A) || A.width <= 0 || A.height <= 0) return false;
  XSync(X.Dpy, False);
  XImage* Image = XGetImage(X.Dpy, X.Win, 0, 0, static_cast<unsigned>(A.width),
                            static_cast<unsigned>(A.height), AllPlanes, ZPixmap);
  if (Image == nullptr) return false;
  Size = {A.width, A.height};
  Pixels.resize(static_cast<size_t>(A.width) * A.height);
  for (int Y = 0; Y < A.height; ++Y)
    for (int Xp = 0; Xp < A.width; ++Xp)
      Pixels[static_cast<size_t>(Y) * A.width + Xp] =
          static_cast<DWORD>(XGetPixel(Image, Xp, Y)) & 0x00FFFFFFu;
  XDestroyImage(Image);
  return true;
}
