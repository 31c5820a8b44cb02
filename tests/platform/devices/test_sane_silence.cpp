// Transfers from a pretend device that falls silent, trickles or paces its rows, in blocking and
// in non-blocking mode: no wait for it is without an end. The device's rows and the transfer's
// count of silence go by the platform's clock, which moves on a step each time progress is asked,
// as the wait for data before it took; the waits themselves are real.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/devices/SaneReaders.h"
#include "platform/devices/WiaDevMgr.h"
#include "platform/system/Clock.h"
#include "platform/system/Strings.h"
#include "tests/platform/devices/FakeSaneDevice.h"
#include "tests/platform/devices/SaneTestBackend.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using std::chrono::steady_clock;

struct TTransfer {
  bool Taken = false;
  std::string Failure;
  TWiaPicture Picture;
  std::vector<Integer> Percents;
  milliseconds Took{};                 // on the platform's clock
  steady_clock::duration SinceStop{};  // real time from the stop to the transfer's return
};

// How far the platform's clock moves each time progress is asked.
constexpr milliseconds Step{100};

// Whether to stop, asked with the percentages reported so far.
using TStopRule = std::function<bool(const std::vector<Integer>& Percents)>;

class SaneSilence : public ::testing::TestWithParam<bool> {
 protected:
  SaneSilence() {
    UseSaneTestBackend(1);
    SetClockSource(&Clock);
    alarm(60);  // a far bound: a transfer that never returns fails the program instead of holding it
  }
  ~SaneSilence() override {
    alarm(0);
    WiaSetSilenceLimit(0);
  }

  // One transfer from the pretend device, offering non-blocking reads as the parameter says.
  TTransfer Transfer(TFakeSaneSettings Settings, const TStopRule& Stop = {}) {
    Settings.NonBlocking = GetParam();
    UseFakeSane(Settings);
    TTransfer Result;
    steady_clock::time_point Stopped{};
    const auto Progress = [&](Integer Percent) {
      Result.Percents.push_back(Percent);
      Clock.Advance(Step.count());
      if (!Stop || !Stop(Result.Percents)) return true;
      Stopped = steady_clock::now();
      return false;
    };
    const UInt64 Start = GetTickCount64();
    Result.Taken =
        WiaTransferPicture(Utf8ToUtf16(FakeSaneName), 1 << 20, Progress, Result.Picture, Result.Failure);
    Result.Took = milliseconds(GetTickCount64() - Start);
    if (Stopped != steady_clock::time_point{}) Result.SinceStop = steady_clock::now() - Stopped;
    // The device is closed on a thread of its own, which keeps SANE until it is done.
    std::vector<std::u16string> Devices;
    EXPECT_TRUE(WiaSaneDevices(Devices));
    EXPECT_TRUE(FakeSaneClosed());
    return Result;
  }

  TFakeClock Clock{100000};
};

// Three of ten rows, then nothing.
TFakeSaneSettings FallsSilent() {
  return TFakeSaneSettings{};
}

long long Repeats(const std::vector<Integer>& Percents, Integer Percent) {
  return std::count(Percents.begin(), Percents.end(), Percent);
}

TEST_P(SaneSilence, AStopAskedWhileTheDeviceIsSilentEndsTheTransferAtOnce) {
  // Progress keeps being asked with the rows taken so far; the third time, it stops.
  const TTransfer Result = Transfer(
      FallsSilent(), [](const std::vector<Integer>& Percents) { return Repeats(Percents, 30) == 3; });
  EXPECT_FALSE(Result.Taken);
  EXPECT_EQ(Result.Failure, "");
  EXPECT_EQ(Result.Picture.Height, 0);
  EXPECT_TRUE(Result.Picture.Pixels.empty());
  EXPECT_EQ(Result.Percents, (std::vector<Integer>{30, 30, 30}));
  // A far bound that only a stop that waits for the device crosses (it took 0.3 ms at most on one
  // core shared with three busy processes).
  EXPECT_LT(Result.SinceStop, seconds(1));
}

TEST_P(SaneSilence, SilencePastTheLimitFailsTheTransferSayingSoAndRowsWithinItDoNot) {
  WiaSetSilenceLimit(300);
  const TTransfer Silent = Transfer(FallsSilent());
  EXPECT_FALSE(Silent.Taken);
  EXPECT_EQ(Silent.Failure, "The scanner sent no data for 0.3 seconds.");
  EXPECT_TRUE(Silent.Picture.Pixels.empty());
  // Asked once the rows came and after each wait while the silence was within the limit; the
  // wait that brought it to 300 ms ends the transfer.
  EXPECT_EQ(Repeats(Silent.Percents, 30), 3);
  EXPECT_EQ(Silent.Percents.back(), 30);

  // A row every 250 ms: the whole frame takes longer than the limit, no gap comes near it.
  WiaSetSilenceLimit(1000);
  TFakeSaneSettings Trickles;
  Trickles.Lines = 5;
  Trickles.RowsAtStart = 0;
  Trickles.RowInterval = milliseconds(250);
  const TTransfer Slow = Transfer(Trickles);
  EXPECT_TRUE(Slow.Taken);
  EXPECT_EQ(Slow.Failure, "");
  EXPECT_EQ(Slow.Picture.Height, 5);
  EXPECT_EQ(Slow.Picture.Pixels, std::vector<Byte>(5 * FakeSaneRowBytes, 0x80));
  EXPECT_EQ(Slow.Percents.back(), 100);
  EXPECT_GT(Slow.Took, milliseconds(1000));
}

// A hand-scanner's reader sends its next rows only once the last ones are taken: a read that
// first waited for the reader to go idle would wait out the readers' time for each batch.
TEST_P(SaneSilence, AFrameOfUnknownLengthIsReadAsItsDataComes) {
  TFakeSaneSettings Paced;
  Paced.Paced = true;
  const TTransfer Result = Transfer(Paced);
  EXPECT_TRUE(Result.Taken);
  EXPECT_EQ(Result.Picture.Width, FakeSaneRowBytes);
  EXPECT_EQ(Result.Picture.Height, FakeSanePacedRows);
  EXPECT_EQ(Result.Picture.Pixels, std::vector<Byte>(FakeSanePacedRows * FakeSaneRowBytes, 0x40));
  // Progress is asked, moving the clock a step, after each read and each wait: a read that first
  // waited out the readers' time would take thirty steps a batch (this takes seven in all).
  EXPECT_LT(Result.Took, TSaneReaders::CancelWait);
}

INSTANTIATE_TEST_SUITE_P(IoModes, SaneSilence, ::testing::Bool(), [](const auto& Info) {
  return Info.param ? std::string("NonBlocking") : std::string("Blocking");
});

}  // namespace
