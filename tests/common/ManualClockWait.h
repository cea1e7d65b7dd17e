// Test helper shared by the test programs: before a test advances the manual clock past a
// time-out that another thread waits for, it waits until that thread has begun its wait.
// The time-out counts from the clock as it stands when the wait begins, so an advance that
// came first would leave the wait unexpired. The bound is real time.
#pragma once

#include <chrono>
#include <thread>

#include "port/port_clock.h"

namespace testcommon {

// Waits until thread `threadId` is blocked in a wait on the manual clock, or `ms`
// milliseconds have passed; answers whether it is.
inline bool AwaitManualClockWaiter(DWORD threadId, int ms = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!port::IsWaitingOnManualClock(threadId)) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

}  // namespace testcommon
