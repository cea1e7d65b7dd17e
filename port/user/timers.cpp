// SetTimer and KillTimer: timers live in the owner thread's queue and fall due on the
// port clock; the queue turns a due timer into WM_TIMER when nothing else waits.
#include "port/port_clock.h"
#include "port/user/user_state.h"

using namespace port::detail;

UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT periodMs, TIMERPROC proc) {
  auto& q = CurrentQueue();
  std::lock_guard<std::mutex> lock(UserLock());
  if (hwnd) {
    auto w = FindWindowLocked(hwnd);
    if (!w) {
      SetLastError(1400u);
      return 0;
    }
    if (w->threadId != q.threadId) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
  }
  // The period is kept as asked (a 0 becomes 1 ms): the engine frames at 5 ms.
  const UINT period = periodMs == 0 ? 1 : (periodMs > 0x7FFFFFFF ? 0x7FFFFFFF : periodMs);
  const int64_t due = port::ClockNowMs() + period;
  if (!hwnd) {
    static UINT_PTR nextThreadTimer = 0x7F00;
    bool known = false;
    for (auto& t : q.timers) known = known || (!t.hwnd && t.id == id && id != 0);
    if (!known) {
      id = ++nextThreadTimer;
      if (nextThreadTimer >= 0xFFFF0000u) nextThreadTimer = 0x7F00;
    }
  }
  for (auto& t : q.timers) {
    if (t.hwnd == hwnd && t.id == id) {
      t.period = period;
      t.proc = proc;
      t.due = due;
      t.reported = false;
      return hwnd ? (id ? id : 1) : id;
    }
  }
  Timer t;
  t.hwnd = hwnd;
  t.id = id;
  t.period = period;
  t.proc = proc;
  t.due = due;
  q.timers.push_back(t);
  return hwnd ? (id ? id : 1) : id;
}

BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id) {
  auto& q = CurrentQueue();
  std::lock_guard<std::mutex> lock(UserLock());
  for (auto it = q.timers.begin(); it != q.timers.end(); ++it) {
    if (it->hwnd == hwnd && it->id == id) {
      q.timers.erase(it);
      return TRUE;
    }
  }
  return FALSE;
}
