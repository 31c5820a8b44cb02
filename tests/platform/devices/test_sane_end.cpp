// The program's end after a scan given up on a device whose back end ignores sane_cancel: the
// scan's closing keeps SANE for ever, and the device list's rescan waits for it, for ever; the
// end waits for neither.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/devices/WiaDevMgr.h"
#include "platform/system/Strings.h"
#include "tests/platform/devices/FakeSaneDevice.h"
#include "tests/platform/devices/SaneTestBackend.h"

namespace {

std::atomic<bool> Listing{false};

// Lists SANE's devices again each time a list gives up waiting for SANE.
bool ListsForEver(std::vector<std::u16string>& Devices) {
  Listing = true;
  Listing.notify_all();
  for (;;) WiaSaneDevices(Devices);
}

TEST(SaneEnd, TheProgramEndsWhileTheDeviceListWaitsForAStuckScan) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // A far bound: an end that waits for the device list never comes (it came in 0.9 s on one
        // core shared with three busy processes, half a second of it the end's wait for the list).
        alarm(30);
        // Runs after the destructors of everything made after it was registered.
        std::atexit([] { std::_Exit(0); });
        UseSaneTestBackend(1);
        IWiaDevMgr* Manager = nullptr;  // held to the end, as the program holds its own
        if (WiaCreateDeviceManager(&Manager) != S_OK) std::_Exit(2);
        // Three rows, then silence; the stop comes while a read waits in the back end.
        TFakeSaneSettings Stuck;
        Stuck.IgnoresCancel = true;
        UseFakeSane(Stuck);
        Integer Asked = 0;
        TWiaPicture Picture;
        std::string Failure;
        if (WiaTransferPicture(
                Utf8ToUtf16(FakeSaneName), 1 << 20, [&](Integer) { return ++Asked < 2; }, Picture, Failure))
          std::_Exit(3);
        // A rescan now waits for SANE, which the closing scan keeps.
        WiaSetDeviceLister(ListsForEver);
        WiaSetRescanInterval(20);
        Listing.wait(false);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
