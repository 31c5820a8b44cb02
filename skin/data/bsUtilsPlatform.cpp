// Which optional facilities the platform offers, answered from one fixed version; desktop
// composition is the platform's own answer.
#include "platform/classes/Screen.h"
#include "platform/user/Dwm.h"
#include "platform/user/ScrollInfo.h"
#include "platform/user/SystemMetrics.h"
#include "platform/user/WinUser.h"
#include "skin/data/bsUtils.h"

namespace {

// The one answer set: a 6.1 system with layered windows. The platform links its user32 and
// dwmapi calls in, so nothing is looked up by GetModuleHandleA or LoadLibraryA at start-up.
constexpr Integer SkinMajorVersion = 6;
constexpr Integer SkinMinorVersion = 1;

}  // namespace

void GetWindowsVersion(Integer& Major, Integer& Minor) {
  Major = SkinMajorVersion;
  Minor = SkinMinorVersion;
}

bool IsLayeredWindowAvailable() {
  Integer Major, Minor;
  GetWindowsVersion(Major, Minor);
  return Major > 5 || (Major == 5 && Minor <= 2);
}

bool IsWindowsXPOrLater() {
  Integer Major, Minor;
  GetWindowsVersion(Major, Minor);
  return Major > 5 || (Major == 5 && Minor == 1);
}

bool IsWindowsVistaOrLater() {
  Integer Major, Minor;
  GetWindowsVersion(Major, Minor);
  return Major > 5;
}

bool IsWindows7() {
  Integer Major, Minor;
  GetWindowsVersion(Major, Minor);
  return Major == 6 && Minor == 1;
}

bool IsMultiMonitor() {
  return GetSystemMetrics(SM_CMONITORS) > 1;
}

void GetScreenWorkArea(bool WorkArea, TRect& R) {
  if (WorkArea)
    SystemParametersInfo(SPI_GETWORKAREA, 0, &R, 0);  // SystemParametersInfoA: texts are UTF-8 here
  else
    R = Rect(0, 0, Screen->GetWidth(), Screen->GetHeight());
}

void GetMonitorRect(HWND Wnd, bool WorkArea, TRect& R) {
  if (!IsMultiMonitor()) {
    GetScreenWorkArea(WorkArea, R);
    return;
  }
  MONITORINFO Info;
  // GetMonitorInfoA: the platform has one entry, its texts are UTF-8.
  if (GetMonitorInfo(MonitorFromWindow(Wnd, MONITOR_DEFAULTTONEAREST), &Info))
    R = WorkArea ? Info.rcWork : Info.rcMonitor;
}

Integer GetScrollBarInfoSafe(HWND Wnd, LONG ObjectId, SCROLLBARINFO& Info) {
  return GetScrollBarInfo(Wnd, ObjectId, &Info);
}

bool IsDwmCompositionEnabled() {
  BOOL Enabled = FALSE;
  return DwmIsCompositionEnabled(&Enabled) == S_OK && Enabled != FALSE;
}

// The flag says whether transitions are on; the attribute is "force-disabled".
void SetDwmTransitions(HWND Wnd, Integer Flag) {
  const BOOL ForceDisabled = Flag == 1 ? FALSE : -1;
  DwmSetWindowAttribute(Wnd, DWMWA_TRANSITIONS_FORCEDISABLED, &ForceDisabled, sizeof(ForceDisabled));
}

void EnableDwmBlurBehind(HWND Wnd, bool Enable, HRGN Region) {
  DWM_BLURBEHIND BlurBehind;
  BlurBehind.dwFlags = Region != nullptr ? DWM_BB_ENABLE | DWM_BB_BLURREGION : DWM_BB_ENABLE;
  BlurBehind.fEnable = Enable ? -1 : FALSE;
  BlurBehind.hRgnBlur = Region;
  BlurBehind.fTransitionOnMaximized = FALSE;
  DwmEnableBlurBehindWindow(Wnd, &BlurBehind);
}
