#pragma once
// Notification icons in the X desktop's system tray (the _NET_SYSTEM_TRAY_S<screen> manager,
// icons embedded by XEmbed). Each icon is a small window of SDL's own connection, so its events
// arrive with SDL's (as system window-manager events) and wake the same waits. Clicks become
// TrayMouse input; a tray that starts (again) becomes TrayRestarted, and the icons shown in a
// tray that went away are dropped. An icon's tip shows in a small window below the pointer
// while the pointer is over the icon.
#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/user/DisplayBackend.h"

class TX11Tray {
 public:
  // Null off X11. Turns on SDL's system window-manager events.
  static std::unique_ptr<TX11Tray> Open();
  ~TX11Tray();
  TX11Tray(const TX11Tray&) = delete;
  TX11Tray& operator=(const TX11Tray&) = delete;

  // False when no tray is running.
  bool Show(UInt64 Key, const TDesktopImage& Image, const std::string& Tip);
  void Remove(UInt64 Key);
  // Takes the X event of an SDL_SYSWMEVENT; appends the input it means.
  void Handle(const SDL_SysWMmsg& Message, std::vector<TInputEvent>& Out);

 private:
  struct TState;
  explicit TX11Tray(std::unique_ptr<TState> State);
  std::unique_ptr<TState> FState;
};
