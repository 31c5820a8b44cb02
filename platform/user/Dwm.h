#pragma once
// The desktop window manager's interface. The screen is composed by the window layer's own
// compositor unless the back end shows each top-level window as a desktop window of its own;
// only a composed screen can blur what lies behind a window.
#include "platform/gdi/base/GdiObject.h"
#include "platform/system/Environment.h"
#include "platform/user/WinUser.h"

constexpr DWORD DWM_BB_ENABLE = 0x1;
constexpr DWORD DWM_BB_BLURREGION = 0x2;
constexpr DWORD DWM_BB_TRANSITIONONMAXIMIZED = 0x4;

constexpr DWORD DWMWA_TRANSITIONS_FORCEDISABLED = 3;

struct DWM_BLURBEHIND {
  DWORD dwFlags = 0;  // DWM_BB_*: which of the fields below apply
  BOOL fEnable = FALSE;
  HRGN hRgnBlur = nullptr;  // client coordinates; null: the whole window
  BOOL fTransitionOnMaximized = FALSE;
};

// *Enabled := whether the compositor draws the screen.
HRESULT DwmIsCompositionEnabled(BOOL* Enabled);
// Blur behind a top-level window: where it is on, the compositor blurs what lies beneath the
// blur region before it blends the window there. The region is copied; the caller keeps it.
// Kept while composition is off, shown once it is on.
HRESULT DwmEnableBlurBehindWindow(HWND Wnd, const DWM_BLURBEHIND* BlurBehind);
// DWMWA_TRANSITIONS_FORCEDISABLED takes a BOOL (Size 4); other attributes give E_INVALIDARG.
HRESULT DwmSetWindowAttribute(HWND Wnd, DWORD Attribute, const void* Value, DWORD Size);
