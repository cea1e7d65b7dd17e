#include "port/kernel/wait_hub.h"

#include <chrono>
#include <condition_variable>

namespace port::detail {

namespace {
std::condition_variable& WaitCondition() {
  static std::condition_variable cv;
  return cv;
}
}  // namespace

std::mutex& WaitLock() {
  static std::mutex m;
  return m;
}

void WakeWaiters() { WaitCondition().notify_all(); }

bool WaitUntil(std::unique_lock<std::mutex>& lock, DWORD timeoutMs, const std::function<bool()>& ready) {
  if (timeoutMs == INFINITE) {
    WaitCondition().wait(lock, ready);
    return true;
  }
  return WaitCondition().wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
}

}  // namespace port::detail
