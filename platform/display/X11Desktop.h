#pragma once
// What the per-window SDL back end asks of the X desktop directly, where SDL has no call for it:
// window shapes, owners and opacity (SDL's own calls for these leave no trace on X here),
// whether a compositing manager runs, and reading back what a window shows. Every call is a no-op (false,
// empty) off X11.
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/system/Types.h"

// From now on a failed X request is reported on stderr instead of ending the program, and a lost
// connection to the X server ends the process at once with exit code 1: no exit handler or
// destructor runs, since all of them would meet the dead connection. Xlib keeps one pair of
// handlers for the whole process, whichever connection fails: they are set before SDL starts (SDL
// keeps the handler it finds, passes errors on to it and puts it back when it ends) and again
// after it starts and ends, in case anything in between put its own in their place.
void SetX11ErrorHandlers();
// The X window of an SDL window; 0 off X11.
unsigned long X11WindowId(SDL_Window* Window);
// Shapes Window to the union of Rects (window coordinates); null Rects: the whole window.
void SetX11WindowShape(SDL_Window* Window, const std::vector<TRect>* Rects);
// The rectangles the window's shape holds; false when it has none (the whole window shows).
bool GetX11WindowShape(SDL_Window* Window, std::vector<TRect>& Rects);
// True when a compositing manager owns the screen: opacity is shown.
bool X11CompositorPresent();
// Where the pointer is now on the screen; false off X11. (SDL's global mouse state may hold an
// old position on X servers without raw input events.)
bool X11PointerPosition(TPoint& Position);
// The window the desktop keeps Window above (WM_TRANSIENT_FOR); null: none.
void SetX11TransientFor(SDL_Window* Window, SDL_Window* Owner);
// Puts the window above its siblings without activating it.
void RaiseX11Window(SDL_Window* Window);
// Names the window on the desktop: _NET_WM_NAME as UTF-8, and WM_NAME as Latin-1 where that
// holds the name, as UTF-8 under its own type otherwise. SDL gives WM_NAME the locale's bytes
// under a Latin-1 type, and leaves both as they were when the locale's coding lacks a character.
// The process keeps the "C" character type: under a UTF-8 one, SDL 2.26's key text reads past a
// block of its own for a character past ASCII (the address sanitizer's finding), so the names do
// not wait on the locale.
void SetX11WindowName(SDL_Window* Window, const std::string& Utf8Name);
// SDL's title of the window (what other video drivers show) and its names on X.
void SetWindowTitle(SDL_Window* Window, const std::string& Utf8Title);
// The opacity a compositing manager shows the window with (_NET_WM_WINDOW_OPACITY), 0 to 1.
void SetX11Opacity(SDL_Window* Window, float Opacity);
// The window's pixels as the X server holds them, 0x00RRGGBB top row first. False when they
// cannot be read.
bool ReadX11WindowPixels(SDL_Window* Window, std::vector<DWORD>& Pixels, TSize& Size);
