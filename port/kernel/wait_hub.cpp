#include "port/kernel/wait_hub.h"

#include <chrono>
#include <condition_variable>
#include <set>

#include "port/port_clock.h"
#include "port/win32_kernel.h"

namespace port::detail {

namespace {
std::condition_variable& WaitCondition() {
  // Never destroyed: threads still ending at process exit may wait or wake.
  static auto* cv = new std::condition_variable;
  return *cv;
}

// Ids of the threads blocked in a timed wait on the manual clock; guarded by WaitLock().
std::multiset<DWORD>& ManualClockWaiters() {
  static auto* waiters = new std::multiset<DWORD>;
  return *waiters;
}
}  // namespace

std::mutex& WaitLock() {
  static auto* m = new std::mutex;
  return *m;
}

void WakeWaiters() { WaitCondition().notify_all(); }

bool WaitUntil(std::unique_lock<std::mutex>& lock, DWORD timeoutMs, const std::function<bool()>& ready) {
  if (ready()) return true;
  if (timeoutMs == 0) return false;
  std::condition_variable& cv = WaitCondition();
  if (timeoutMs == INFINITE) {
    cv.wait(lock, ready);
    return true;
  }
  // The deadline is on the port clock. Under the manual clock only AdvanceClock moves
  // time, and it wakes every waiter, so an untimed wait is enough; the clock may also be
  // switched during the wait, hence the re-check of its kind on every turn.
  const int64_t deadlineUs = port::ClockNowUs() + static_cast<int64_t>(timeoutMs) * 1000;
  while (!ready()) {
    const int64_t nowUs = port::ClockNowUs();
    if (nowUs >= deadlineUs) return false;
    if (port::IsManualClock()) {
      const auto counted = ManualClockWaiters().insert(GetCurrentThreadId());
      cv.wait(lock);
      ManualClockWaiters().erase(counted);
    } else {
      cv.wait_for(lock, std::chrono::microseconds(deadlineUs - nowUs));
    }
  }
  return true;
}

}  // namespace port::detail

namespace port {

bool IsWaitingOnManualClock(DWORD threadId) {
  std::lock_guard<std::mutex> hub(detail::WaitLock());
  return detail::ManualClockWaiters().count(threadId) != 0;
}

}  // namespace port
