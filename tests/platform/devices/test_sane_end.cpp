// The program's end after a scan given up on a device whose back end ignores sane_cancel: the
// scan's closing keeps SANE for ever, and the device list's rescan waits for it; the end waits
// for neither.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/devices/WiaDevMgr.h"
#include "platform/system/Strings.h"
#include "tests/platform/devices/FakeSaneDevice.h"
#include "tests/platform/devices/SaneTestBackend.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

steady_clock::time_point EndStarted;

// Runs after the destructors of everything made after it was registered: the end's time.
void EndTaken() {
  std::_Exit(steady_clock::now() - EndStarted < milliseconds(1000) ? 0 : 4);
}

TEST(SaneEnd, TheProgramEndsWithinASecondWhileTheDeviceListWaitsForAStuckScan) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        alarm(30);
        std::atexit(EndTaken);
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
        WiaSetRescanInterval(20);
        std::this_thread::sleep_for(milliseconds(300));
        EndStarted = steady_clock::now();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
