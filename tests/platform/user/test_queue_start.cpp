// A call a worker queues for the user-interface thread before that thread ever looked at its
// message queue runs on the first look, not never.
#include <gtest/gtest.h>

#include <thread>

#include "platform/system/Threads.h"
#include "platform/user/User.h"

TEST(MessageQueueStart, ACallQueuedBeforeTheFirstPeekRunsOnIt) {
  bool Ran = false;
  std::thread Worker([&Ran] { TThread::Queue(nullptr, [&Ran] { Ran = true; }); });
  Worker.join();
  MSG M;
  PeekMessage(&M, nullptr, 0, 0, PM_NOREMOVE);
  EXPECT_TRUE(Ran);
}
