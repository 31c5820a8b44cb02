#pragma once
// The video tests: a main window with its movie player and time on a fake clock. The player's
// streaming thread works in real time: the tests wait for it by handling messages until what they
// wait for holds (ProcessMessagesUntil).
#include <cstdlib>
#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "app/VideoPlayer.h"
#include "platform/classes/Application.h"
#include "platform/system/Clock.h"
#include "tests/support/WaitUntil.h"

// Runs shell Command; true when it succeeded.
inline bool RunCommand(const std::string& Command) {
  return std::system(Command.c_str()) == 0;
}

class TVideoTest : public TMosaicTest {
 protected:
  void SetUp() override {
    SetClockSource(&Clock);
    TMosaicTest::SetUp();
    Player = std::make_unique<TForm4>(nullptr);
    RunUntilIdle();
  }
  void TearDown() override {
    Player.reset();
    TMosaicTest::TearDown();
    SetClockSource(nullptr);
  }
  TFakeClock Clock{1000};
  std::unique_ptr<TForm4> Player;
};
