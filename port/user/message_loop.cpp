// Retrieval and dispatch: GetMessage, PeekMessage, DispatchMessage, the waits on the queue.
#include <algorithm>

#include "port/kernel/wait_hub.h"
#include "port/kernel/waitable_handles.h"
#include "port/port_clock.h"
#include "port/user/input_router.h"
#include "port/user/user_state.h"

namespace port::detail {

namespace {

// Takes messages out of a thread's queue, waits for new ones and hands them to window procedures.
// PeekMessageA and GetMessageA share PeekInternal, which runs sent messages first and then lets
// TakeLocked pick from posted messages, input, quit, paint and timers, in that order. The waits
// rest on what is new, not on what is queued: `changed` and each timer's `reported` flag are reset
// or set as the thread looks, so old input does not wake it twice. Queue state is guarded by
// UserLock(), which is released before a window or timer procedure runs.
const HWND kThreadOnly = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));

bool InRange(UINT msg, UINT filterMin, UINT filterMax) {
  // Two zeros mean no filter; otherwise both ends are included.
  if (filterMin == 0 && filterMax == 0) return true;
  return msg >= filterMin && msg <= filterMax;
}

bool WindowMatchesLocked(HWND msgHwnd, HWND filter) {
  if (!filter) return true;
  // The value -1 selects only messages without a window, while an ordinary filter also accepts
  // messages for the window's descendants.
  if (filter == kThreadOnly) return msgHwnd == nullptr;
  if (msgHwnd == filter) return true;
  return msgHwnd && IsDescendantLocked(HandleValue(filter), HandleValue(msgHwnd));
}

bool VisibleLocked(const std::shared_ptr<Window>& w) {
  auto cur = w;
  while (cur) {
    // One hidden ancestor hides the window. A parent that can no longer be found ends the walk and
    // counts as hidden too.
    if (!(cur->style & WS_VISIBLE)) return false;
    if (!cur->parent) return true;
    cur = FindWindowLocked(cur->parent);
  }
  return false;
}

bool PaintPendingLocked(const ThreadQueue& q, const std::shared_ptr<Window>& w) {
  return w->queue.get() == &q && w->hasUpdate && !w->destroying && !w->messageOnly && VisibleLocked(w);
}

DWORD InputKind(UINT msg) {
  // Must come before the range test, because WM_MOUSEMOVE has the same value as WM_MOUSEFIRST and
  // would be taken for a button.
  if (msg == WM_MOUSEMOVE) return QS_MOUSEMOVE;
  if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) return QS_MOUSEBUTTON;
  if (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) return QS_KEY;
  return QS_POSTMESSAGE;
}

// Takes the next message by Windows' priorities; `fromInput` tells the caller to do what
// retrieving input implies. Sent messages have been handled before.
bool TakeLocked(ThreadQueue& q, MSG* out, HWND filter, UINT filterMin, UINT filterMax, UINT flags,
                bool& fromInput) {
  const bool remove = (flags & PM_REMOVE) != 0;
  fromInput = false;
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    // WM_QUIT passes any message range, but it must still match the window filter.
    if ((it->message == WM_QUIT || InRange(it->message, filterMin, filterMax)) && WindowMatchesLocked(it->hwnd, filter)) {
      *out = *it;
      if (remove) q.posted.erase(it);
      return true;
    }
  }
  for (auto it = q.input.begin(); it != q.input.end(); ++it) {
    if (InRange(it->message, filterMin, filterMax) && WindowMatchesLocked(it->hwnd, filter)) {
      *out = *it;
      if (remove) q.input.erase(it);
      fromInput = true;
      return true;
    }
  }
  // Reached only when no posted message or input matched, so quitting waits behind them. Neither
  // filter applies to it.
  if (q.quitPosted) {
    *out = MSG{};
    out->message = WM_QUIT;
    out->wParam = static_cast<WPARAM>(q.quitCode);
    out->time = GetTickCount();
    if (remove) q.quitPosted = false;
    return true;
  }
  if (InRange(WM_PAINT, filterMin, filterMax)) {
    // WM_PAINT is not stored anywhere; it is made up from the window's update state, and so comes
    // back on each call until that state is cleared.
    for (auto& w : AllWindowsLocked()) {
      if (PaintPendingLocked(q, w) && WindowMatchesLocked(w->Handle(), filter)) {
        *out = MSG{};
        out->hwnd = w->Handle();
        out->message = WM_PAINT;
        out->time = GetTickCount();
        return true;  // stays until the window is validated
      }
    }
  }
  if (InRange(WM_TIMER, filterMin, filterMax)) {
    const int64_t now = port::ClockNowMs();
    Timer* best = nullptr;
    // The timer longest overdue wins; with equal due times the earlier one in the list is kept.
    for (auto& t : q.timers)
      if (t.due <= now && WindowMatchesLocked(t.hwnd, filter) && (!best || t.due < best->due)) best = &t;
    if (best) {
      *out = MSG{};
      out->hwnd = best->hwnd;
      out->message = WM_TIMER;
      out->wParam = best->id;
      // Carries the timer procedure, which DispatchMessageA checks against the live timers before
      // calling it.
      out->lParam = reinterpret_cast<LPARAM>(best->proc);
      out->time = GetTickCount();
      if (remove) {
        // Counted from now, so a late loop gets one WM_TIMER, not a backlog.
        best->due = now + best->period;
        // Lets the next expiry count as new again for the waits.
        best->reported = false;
      }
      return true;
    }
  }
  return false;
}

// QS_* kinds waiting in the queue now.
DWORD AvailableLocked(const ThreadQueue& q) {
  DWORD bits = 0;
  if (!q.sent.empty()) bits |= QS_SENDMESSAGE;
  if (!q.posted.empty() || q.quitPosted) bits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  for (auto& m : q.input) bits |= InputKind(m.message);
  for (auto& w : AllWindowsLocked())
    if (PaintPendingLocked(q, w)) {
      bits |= QS_PAINT;
      break;
    }
  const int64_t now = port::ClockNowMs();
  for (auto& t : q.timers)
    if (t.due <= now) bits |= QS_TIMER;
  return bits;
}

// QS_* kinds new since the thread last looked (a timer counts once it falls due).
DWORD NewBitsLocked(const ThreadQueue& q) {
  DWORD bits = q.changed;
  // Sent messages count as new for as long as they are queued, so clearing `changed` cannot hide
  // one from the waits.
  if (!q.sent.empty()) bits |= QS_SENDMESSAGE;
  const int64_t now = port::ClockNowMs();
  for (auto& t : q.timers)
    if (t.due <= now && !t.reported) bits |= QS_TIMER;
  return bits;
}

// Milliseconds until the first timer that is not yet due, or INFINITE.
DWORD UntilNextTimerLocked(const ThreadQueue& q) {
  const int64_t now = port::ClockNowMs();
  int64_t best = -1;
  // Timers already due are skipped: an unreported one shows up in NewBitsLocked, and a reported
  // one must not cut the sleep to zero.
  for (auto& t : q.timers)
    if (t.due > now && (best < 0 || t.due < best)) best = t.due;
  if (best < 0) return INFINITE;
  // The cap keeps a far-off timer from wrapping in the cast or turning into INFINITE.
  return static_cast<DWORD>(std::min<int64_t>(best - now, 0x7FFFFFFF));
}

void MarkTimersReportedLocked(ThreadQueue& q) {
  const int64_t now = port::ClockNowMs();
  for (auto& t : q.timers)
    if (t.due <= now) t.reported = true;
}

void RecordRetrievedLocked(ThreadQueue& q, const MSG& m) {
  q.lastMessageTime = static_cast<LONG>(m.time);
  q.lastMessagePos = static_cast<DWORD>(MAKELONG(static_cast<WORD>(m.pt.x), static_cast<WORD>(m.pt.y)));
}

BOOL PeekInternal(ThreadQueue& q, LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT flags) {
  bool fromInput = false;
  MSG m{};
  {
    std::unique_lock<std::mutex> lock(UserLock());
    // Runs before the search because it drops the lock around each procedure, and those procedures
    // may change the queue.
    RunSentLocked(lock, q);
    // Cleared even if nothing matches the filter, so a message that GetMessageA does not want
    // cannot keep waking it.
    q.changed = 0;
    if (!TakeLocked(q, &m, hwnd, filterMin, filterMax, flags, fromInput)) return FALSE;
    // A mere peek leaves GetMessageTime and GetMessagePos as they were.
    if (flags & PM_REMOVE) RecordRetrievedLocked(q, m);
  }
  // Done after the lock's scope has closed, and only for input that was really removed.
  if (fromInput && (flags & PM_REMOVE)) InputRetrieved(q, m);
  if (msg) *msg = m;
  return TRUE;
}

}  // namespace

void KillWindowTimersLocked(ThreadQueue& q, HWND hwnd) {
  q.timers.erase(std::remove_if(q.timers.begin(), q.timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                 q.timers.end());
}

int64_t NextTimerDueLocked(const ThreadQueue& q) {
  int64_t best = -1;
  // Unlike UntilNextTimerLocked, this gives an absolute time and counts timers already due; -1
  // means there are none.
  for (auto& t : q.timers)
    if (best < 0 || t.due < best) best = t.due;
  return best;
}

}  // namespace port::detail

using namespace port::detail;

BOOL WINAPI PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  return PeekInternal(CurrentQueue(), msg, hwnd, filterMin, filterMax, removeFlags);
}

BOOL WINAPI GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  auto& q = CurrentQueue();
  // Null and -1 are filters, not windows, so they skip the check. The -1 returned for an unknown
  // window is nonzero, and a caller that tests only for zero would take it for a message.
  if (hwnd && hwnd != reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) {
    std::lock_guard<std::mutex> lock(UserLock());
    if (!FindWindowLocked(hwnd)) {
      SetLastError(1400u);
      return -1;
    }
  }
  MSG m{};
  for (;;) {
    if (PeekInternal(q, &m, hwnd, filterMin, filterMax, PM_REMOVE)) break;
    std::unique_lock<std::mutex> lock(UserLock());
    // Worked out again on every pass, since a procedure run by PeekInternal may have set or killed
    // timers.
    DWORD wait = UntilNextTimerLocked(q);
    WaitUntil(lock, wait, [&] { return NewBitsLocked(q) != 0; });
  }
  if (msg) *msg = m;
  return m.message == WM_QUIT ? FALSE : TRUE;
}

// Makes no character messages; the argument is ignored.
BOOL WINAPI TranslateMessage(const MSG*) { return FALSE; }

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  auto& q = CurrentQueue();
  if (msg->message == WM_TIMER && msg->lParam) {
    // Only a procedure of a live timer is called, so a forged WM_TIMER cannot make the
    // thread jump to an arbitrary address.
    TIMERPROC proc = nullptr;
    {
      std::lock_guard<std::mutex> lock(UserLock());
      for (auto& t : q.timers)
        if (t.hwnd == msg->hwnd && t.id == msg->wParam && reinterpret_cast<LPARAM>(t.proc) == msg->lParam) proc = t.proc;
    }
    // Called without the lock, so the procedure may use functions that take it. A timer killed
    // since retrieval leaves `proc` null, and the message is dropped.
    if (proc) proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  // Thread messages have no procedure to go to; the caller's loop must handle them before
  // dispatching.
  if (!msg->hwnd) return 0;
  WNDPROC proc = nullptr;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    auto w = FindWindowLocked(msg->hwnd);
    // A window is served only on the thread that owns it; any other thread gets error 1400.
    if (!w || w->threadId != q.threadId) {
      SetLastError(1400u);
      return 0;
    }
    proc = w->proc;
  }
  return proc ? proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

void WINAPI PostQuitMessage(int exitCode) {
  auto& q = CurrentQueue();
  std::lock_guard<std::mutex> lock(UserLock());
  // A flag instead of a queue entry: a second call before retrieval just replaces the exit code.
  q.quitPosted = true;
  q.quitCode = exitCode;
  NotifyQueueLocked(q, QS_POSTMESSAGE);
}

BOOL WINAPI WaitMessage() {
  MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, 0);
  return TRUE;
}

LONG WINAPI GetMessageTime() { return CurrentQueue().lastMessageTime; }
DWORD WINAPI GetMessagePos() { return CurrentQueue().lastMessagePos; }

DWORD WINAPI GetQueueStatus(UINT flags) {
  auto& q = CurrentQueue();
  std::lock_guard<std::mutex> lock(UserLock());
  DWORD waiting = AvailableLocked(q) & flags;
  // Must be read before the bits are cleared. With QS_POSTMESSAGE (8), a new posted message gives
  // 0x00080008, and asking again while it is still queued gives 0x00080000.
  DWORD fresh = NewBitsLocked(q) & flags;
  q.changed &= ~flags;
  if (flags & QS_TIMER) MarkTimersReportedLocked(q);
  return (waiting << 16) | fresh;
}

DWORD WINAPI MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD timeoutMs, DWORD wakeMask,
                                         DWORD flags) {
  // One value is kept back for input, reported as WAIT_OBJECT_0 + count, so the handles must
  // number fewer than MAXIMUM_WAIT_OBJECTS.
  if (count >= MAXIMUM_WAIT_OBJECTS || (count && !handles)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  for (DWORD i = 0; i < count; ++i)
    if (!IsWaitableHandle(handles[i])) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
  auto& q = CurrentQueue();
  const bool waitAll = (flags & MWMO_WAITALL) != 0;
  const bool available = (flags & MWMO_INPUTAVAILABLE) != 0;
  std::unique_lock<std::mutex> lock(UserLock());
  auto handlesReady = [&]() -> int {
    // Without handles, "all signalled" would hold trivially and end the wait at once.
    if (count == 0) return -1;
    if (waitAll) {
      for (DWORD i = 0; i < count; ++i)
        if (!IsSignalledLocked(handles[i])) return -1;
      return 0;
    }
    for (DWORD i = 0; i < count; ++i)
      if (IsSignalledLocked(handles[i])) return static_cast<int>(i);
    return -1;
  };
  // With MWMO_INPUTAVAILABLE, input already seen but still queued ends the wait too; otherwise
  // only new input does.
  auto inputReady = [&] { return ((available ? AvailableLocked(q) : NewBitsLocked(q)) & wakeMask) != 0; };
  const int64_t start = port::ClockNowMs();
  for (;;) {
    // Handles are tested before input, so a signalled handle wins when both are ready.
    int index = handlesReady();
    if (index >= 0) {
      if (waitAll) {
        // Consumed only once all are signalled, under the same lock, so an unfinished wait-all
        // takes none of them.
        for (DWORD i = 0; i < count; ++i) ConsumeLocked(handles[i]);
      } else {
        ConsumeLocked(handles[index]);
      }
      return WAIT_OBJECT_0 + static_cast<DWORD>(index);
    }
    if (inputReady()) {
      // Seen now: the next wait returns only for what arrives after it.
      q.changed = 0;
      MarkTimersReportedLocked(q);
      return WAIT_OBJECT_0 + count;
    }
    DWORD left = INFINITE;
    if (timeoutMs != INFINITE) {
      int64_t elapsed = port::ClockNowMs() - start;
      // Tested after handles and input, so a timeout of 0 polls both once. With 500 ms and 120
      // gone, 380 are left.
      if (elapsed >= static_cast<int64_t>(timeoutMs)) return WAIT_TIMEOUT;
      left = static_cast<DWORD>(timeoutMs - elapsed);
    }
    // A timer falling due sends no notification, so the sleep is cut short and the next pass finds
    // it.
    if (wakeMask & QS_TIMER) left = std::min(left, UntilNextTimerLocked(q));
    WaitUntil(lock, left, [&] { return handlesReady() >= 0 || inputReady(); });
  }
}

DWORD WINAPI MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs,
                                       DWORD wakeMask) {
  return MsgWaitForMultipleObjectsEx(count, handles, timeoutMs, wakeMask, waitAll ? MWMO_WAITALL : 0);
}
