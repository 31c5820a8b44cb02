// Notification icons in a real X system tray (Debian's trayer) under Xvfb: the icon docks, its
// tip shows while the pointer is over it, a click reaches its window, and after the tray
// restarts the icon comes back through "TaskbarCreated". CTest runs these inside run-under-xvfb.sh
// (TrayUnderXvfb).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/classes/UtilityWindow.h"
#include "platform/display/SdlDesktop.h"
#include "platform/shell/TrayIcons.h"
#include "platform/user/Cursors.h"
#include "platform/user/WindowInternals.h"
#include "platform/user/WindowMessages.h"
#include "platform/user/Windows.h"
#include "tests/platform/display/XvfbTestUtil.h"

// Last: Xlib's macros (None, Bool) would break the headers above.
#include <X11/Xlib.h>
#include "tests/support/MissingParts.h"
#include "tests/support/SkipReasons.h"

namespace {

constexpr UINT TrayCallback = 2048;
const std::string IconName = "Tilvarok notification icon";

class TTrayWindow {
 public:
  TTrayWindow() : Wnd(AllocateHWnd(MakeDelegate(this, &TTrayWindow::WndProc))) {}
  ~TTrayWindow() { DeallocateHWnd(Wnd); }
  BOOL Notify(DWORD Message) {
    NOTIFYICONDATAA D;
    D.hWnd = Wnd;
    D.uID = 1;
    D.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    D.uCallbackMessage = TrayCallback;
    D.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    std::snprintf(D.szTip, sizeof D.szTip, "%s", Tip.c_str());
    return Shell_NotifyIconA(Message, &D);
  }
  void WndProc(TMessage& M) {
    if (M.Msg == TrayCallback && M.WParam == 1 && M.LParam != WM_MOUSEMOVE)
      Mouse.push_back(static_cast<UINT>(M.LParam));
    if (M.Msg == RegisterWindowMessage("TaskbarCreated")) {
      ++TaskbarCreated;
      Notify(NIM_ADD);
    }
    M.Result = 0;
  }
  HWND Wnd;
  std::string Tip = "Tilvarok builds mosaics";
  std::vector<UINT> Mouse;
  int TaskbarCreated = 0;
};

// The suite's name puts it into the runner's desktop round.
class SdlDesktopXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnScreenTestsWanted())
      SKIP_FOR(TSkipReason::Display) << "no display (CTest runs these as TrayUnderXvfb)";
    REQUIRE_TOOLS("xdotool", "trayer", "xwininfo");
    FX = XOpenDisplay(nullptr);
    ASSERT_NE(FX, nullptr);
    FDisplay = CreateSdlDesktop();
    ASSERT_NE(FDisplay, nullptr);
    FBefore = GetDisplayBackend();
    SetDisplayBackend(FDisplay.get());
  }
  void TearDown() override {
    StopTray();
    if (!FDisplay) return;
    RunUntilIdle();
    SetDisplayBackend(FBefore);
    PinLoadedLibraries();
    FDisplay.reset();
    XCloseDisplay(FX);
  }

  bool PumpUntil(const std::function<bool()>& Done) {
    const auto Deadline = std::chrono::steady_clock::now() + OnScreenPatience;
    while (std::chrono::steady_clock::now() < Deadline) {
      RunUntilIdle();
      if (Done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  void StartTray() {
    FTrayPid =
        Shell("trayer --edge top --align right --widthtype request --height 32 >/dev/null 2>&1 & echo $!");
    const Atom Selection = XInternAtom(FX, "_NET_SYSTEM_TRAY_S0", False);
    ASSERT_TRUE(PumpUntil([&] { return XGetSelectionOwner(FX, Selection) != 0; }))
        << "trayer never took the tray";
  }
  void StopTray() {
    if (FTrayPid.empty()) return;
    Shell("kill " + FTrayPid);
    FTrayPid.clear();
  }

  // The icon's X window, once it sits in a tray (not on the bare desktop) at its full width.
  std::string DockedIcon() {
    const std::string Id = Shell("xdotool search --name '^" + IconName + "$' 2>/dev/null | head -n 1");
    if (Id.empty()) return {};
    const std::string Tree = Shell("xwininfo -tree -id " + Id + " | grep 'Parent window id'");
    const std::string Width = Shell("xwininfo -id " + Id + " | sed -n 's/^ *Width: //p'");
    const bool Docked = !Tree.empty() && Tree.find("(the root window)") == std::string::npos;
    return Docked && std::atoi(Width.c_str()) >= 16 ? Id : std::string();
  }

  Display* FX = nullptr;
  std::unique_ptr<TDisplayBackend> FDisplay;
  TDisplayBackend* FBefore = nullptr;
  std::string FTrayPid;
};

TEST_F(SdlDesktopXvfb, TrayIconDocksShowsItsTipTakesClicksAndComesBackAfterTheTrayRestarts) {
  StartTray();
  TTrayWindow Owner;
  ASSERT_TRUE(Owner.Notify(NIM_ADD));
  std::string Id;
  ASSERT_TRUE(PumpUntil([&] { return !(Id = DockedIcon()).empty(); })) << "the icon never docked";

  // The tip shows while the pointer is over the icon, as wide as its text in the tip's font.
  const auto VisibleTip = [] {
    return Shell("xdotool search --onlyvisible --name '^Tilvarok notification tip$' 2>/dev/null | head -n 1");
  };
  Shell("xdotool mousemove --window " + Id + " 4 4");
  std::string Tip;
  ASSERT_TRUE(PumpUntil([&] { return !(Tip = VisibleTip()).empty(); })) << "no tip over the icon";
  const std::string TipWidth = Shell("xwininfo -id " + Tip + " | sed -n 's/^ *Width: //p'");
  EXPECT_EQ(std::atoi(TipWidth.c_str()), static_cast<int>(Owner.Tip.size()) * 6 + 8)
      << "the fixed font is 6 wide";
  Shell("xdotool mousemove 5 700");
  EXPECT_TRUE(PumpUntil([&] { return VisibleTip().empty(); })) << "the tip stayed after the pointer left";

  Shell("xdotool mousemove --window " + Id + " 4 4 click 1");
  ASSERT_TRUE(PumpUntil([&] { return Owner.Mouse.size() >= 2; }));
  EXPECT_EQ(Owner.Mouse[0], WM_LBUTTONDOWN);
  EXPECT_EQ(Owner.Mouse[1], WM_LBUTTONUP);

  // The tray goes: the icon leaves the desktop; a new tray gets it back through the owner.
  StopTray();
  ASSERT_TRUE(PumpUntil([&] { return Shell("xdotool search --name '^" + IconName + "$'").empty(); }))
      << "the icon stayed on the bare desktop";
  StartTray();
  ASSERT_TRUE(PumpUntil([&] { return Owner.TaskbarCreated == 1 && !DockedIcon().empty(); }));
  EXPECT_EQ(GetTrayIcons().size(), 1u);

  ASSERT_TRUE(Owner.Notify(NIM_DELETE));
  EXPECT_TRUE(PumpUntil([&] { return Shell("xdotool search --name '^" + IconName + "$'").empty(); }));
}

}  // namespace
