// Test helper shared by the test programs: runs this thread's messages until a condition
// holds. The bound is real time, so a test that waits for another thread or process ends
// even when the condition never comes; it returns as soon as the condition holds.
#pragma once

#include <chrono>
#include <thread>

#include "port/win32.h"

namespace testcommon {

// Dispatches every message now waiting in this thread's queue.
inline void PumpMessages() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

// Pumps until `done()` is true or `ms` milliseconds have passed; answers done().
template <typename Pred>
bool PumpUntil(Pred done, int ms = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    PumpMessages();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

}  // namespace testcommon
