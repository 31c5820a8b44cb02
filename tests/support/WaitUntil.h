// Waiting in a test for what another thread or process does: the test pumps (runs what is due on
// its own thread, or waits a little) until the awaited state holds. The wait is bounded on the real
// clock, which runs on under a test's fake one, by a far bound only a hang reaches: a slow,
// busy machine under the sanitizers takes a small part of it.
#pragma once

#include <chrono>
#include <thread>

#include "platform/classes/Application.h"

constexpr std::chrono::seconds FarWait{120};

// Pump until Done holds; false once FarWait has passed.
template <class FDone, class FPump>
bool WaitUntil(FDone Done, FPump Pump) {
  const auto Limit = std::chrono::steady_clock::now() + FarWait;
  while (!Done()) {
    if (std::chrono::steady_clock::now() >= Limit) return false;
    Pump();
  }
  return true;
}

// Handles the window messages, a millisecond apart, until Done holds; false once FarWait has passed.
template <class FDone>
bool ProcessMessagesUntil(FDone Done) {
  return WaitUntil(Done, [] {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
}
