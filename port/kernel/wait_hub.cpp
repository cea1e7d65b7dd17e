#include "port/kernel/wait_hub.h"

#include <chrono>
#include <condition_variable>

#include "port/port_clock.h"

namespace port::detail {

namespace {
std::condition_variable& WaitCondition() {
  // Never destroyed: threads still ending at process exit may wait or wake.
  static auto* cv = new std::condition_variable;
  return *cv;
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
      cv.wait(lock);
    } else {
      cv.wait_for(lock, std::chrono::microseconds(deadlineUs - nowUs));
    }
  }
  return true;
}

}  // namespace port::detail
