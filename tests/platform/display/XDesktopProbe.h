#pragma once
// Looks at the X desktop from outside the program, as another client would (Xlib's macros stay
// in the .cpp, away from the tests).
#include <string>

#include "platform/system/Types.h"

class TXDesktopProbe {
 public:
  TXDesktopProbe();
  ~TXDesktopProbe();
  TXDesktopProbe(const TXDesktopProbe&) = delete;
  TXDesktopProbe& operator=(const TXDesktopProbe&) = delete;
  bool Open() const { return FDisplay != nullptr; }

  // The window's top-left on the screen; (-99999, -99999) when it does not exist.
  TPoint Position(unsigned long Window);
  bool OverrideRedirect(unsigned long Window);
  // The window it is transient for (WM_TRANSIENT_FOR), 0 for none.
  unsigned long TransientFor(unsigned long Window);
  // True when the window manager stacks Upper above Lower (_NET_CLIENT_LIST_STACKING); without
  // one, when the server does.
  bool StackedAbove(unsigned long Upper, unsigned long Lower);
  // _NET_WM_WINDOW_OPACITY as 0..1; negative when not set.
  double Opacity(unsigned long Window);
  // The size of the window's first icon (_NET_WM_ICON); 0 x 0 when it has none.
  TSize IconSize(unsigned long Window);
  // Asks the window manager to close the window, as a task bar does (_NET_CLOSE_WINDOW).
  void RequestClose(unsigned long Window);
  // A window of "another program", shown at R; DestroyWindow takes it away.
  unsigned long CreateWindow(const TRect& R, const std::string& Title);
  void DestroyWindow(unsigned long Window);
  // Sends an event to a window that is gone and waits for the server's answer (an error, handled
  // by whatever handler the process has installed).
  void SendToAGoneWindow();
  // Waits until the window manager has handled every event and request the server passed it
  // before: it answers a frame extents request for an unshown window of the probe's own in turn.
  // False when no answer came within PatienceSeconds.
  bool WindowManagerCaughtUp(unsigned PatienceSeconds);

 private:
  void* FDisplay = nullptr;
  unsigned long FAsker = 0;  // the window whose frame extents are asked for
};
