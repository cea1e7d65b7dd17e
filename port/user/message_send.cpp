// Posting and sending: PostMessage, PostThreadMessage, SendMessage and its forms.
#include <cstring>

#include "port/ipc/cross_process.h"
#include "port/kernel/wait_hub.h"
#include "port/port_clock.h"
#include "port/user/input_globals.h"
#include "port/user/user_state.h"

// Delivers messages to windows and threads, either queued or as a call that waits. Posting appends
// to the owner's `posted` list and returns. Sending calls the procedure directly on the owner's
// thread; from another thread it queues a shared SentItem, which the receiver runs in
// RunSentLocked, and waits for `done`. While waiting, the sender runs messages sent to itself, so
// two threads sending to each other do not block. Windows that IsForeignWindow reports go through
// the Remote functions in PostMessageA, SendMessageA and SendMessageTimeoutA.
#define ERROR_INVALID_WINDOW_HANDLE_CODE 1400u
#define ERROR_INVALID_THREAD_ID_CODE 1444u
#define ERROR_MESSAGE_SYNC_ONLY_CODE 1159u

namespace port::detail {

LRESULT CallWindowNow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = nullptr;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    auto w = FindWindowLocked(hwnd);
    if (!w) return 0;
    // Copied under the lock but called after its release, because the procedure may itself send,
    // post or look up windows.
    proc = w->proc;
  }
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

bool RunSentLocked(std::unique_lock<std::mutex>& lock, ThreadQueue& q) {
  bool any = false;
  while (!q.sent.empty()) {
    // This reference keeps the item alive while it runs, even if its sender has timed out and
    // gone.
    auto item = q.sent.front();
    // Removed before the lock is dropped, so a nested call made by the procedure cannot run the
    // same item again.
    q.sent.pop_front();
    any = true;
    lock.unlock();
    // `handling` is touched only by the owner thread, so it needs no lock.
    q.handling.push_back(item.get());
    LRESULT r = 0;
    if (item->task)
      item->task();
    else
      r = CallWindowNow(item->hwnd, item->message, item->wParam, item->lParam);
    // `handling` is a stack: a procedure that sends may run further items here, and InSendMessage
    // must see the innermost one.
    q.handling.pop_back();
    lock.lock();
    // ReplyMessage may have answered during the call; its result then stands and the procedure's
    // return value is ignored.
    if (!item->done) {
      item->result = r;
      item->done = true;
    }
    // Wakes a sender blocked in SendInternal so that it tests `done` again.
    WakeWaiters();
  }
  return any;
}

void RunOnOwnerThread(HWND hwnd, std::function<void()> task) {
  auto me = CurrentQueuePtr();
  std::unique_lock<std::mutex> lock(UserLock());
  auto w = FindWindowLocked(hwnd);
  // Without a window or a queue the task is dropped, and the caller is not told.
  if (!w || !w->queue) return;
  if (w->threadId == me->threadId) {
    // The mutex is not recursive, so a task that takes it would hang if it ran with the lock held.
    lock.unlock();
    task();
    return;
  }
  auto item = std::make_shared<SentItem>();
  item->hwnd = hwnd;
  item->task = std::move(task);
  // Nobody waits for the task. From another thread this function returns before it has run, so
  // whatever the task captures must outlive the call.
  item->notify = true;
  w->queue->sent.push_back(item);
  NotifyQueueLocked(*w->queue, QS_SENDMESSAGE);
}

namespace {

void PushPostedLocked(ThreadQueue& q, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MSG m{};
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  // Time and cursor position are those of posting, not of retrieval.
  m.time = GetTickCount();
  m.pt = CursorPos();
  q.posted.push_back(m);
  NotifyQueueLocked(q, QS_POSTMESSAGE | QS_ALLPOSTMESSAGE);
}

// Sends to a window; `answered` tells whether the receiver handled it in time.
LRESULT SendInternal(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, DWORD timeoutMs, bool notify,
                     bool& answered) {
  answered = false;
  auto me = CurrentQueuePtr();
  std::unique_lock<std::mutex> lock(UserLock());
  auto w = FindWindowLocked(hwnd);
  if (!w) {
    lock.unlock();
    SetLastError(ERROR_INVALID_WINDOW_HANDLE_CODE);
    return 0;
  }
  if (w->threadId == me->threadId) {
    lock.unlock();
    answered = true;
    return CallWindowNow(hwnd, msg, wParam, lParam);
  }
  // Holds its own reference to the queue, since the window may go away during the wait.
  auto target = w->queue;
  if (!target || !target->alive) return 0;
  auto item = std::make_shared<SentItem>();
  item->hwnd = hwnd;
  item->message = msg;
  item->wParam = wParam;
  item->lParam = lParam;
  item->notify = notify;
  if (msg == WM_COPYDATA && lParam) {
    // The receiver gets its own copy, so a sender that gives up cannot leave it reading
    // freed memory.
    auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    item->copyData = *cds;
    if (cds->lpData && cds->cbData) {
      auto* bytes = static_cast<const uint8_t*>(cds->lpData);
      item->copyBytes.assign(bytes, bytes + cds->cbData);
      item->copyData.lpData = item->copyBytes.data();
    } else {
      item->copyData.lpData = nullptr;
    }
    // Points into the item itself, so the data lives as long as the receiver holds the item.
    item->lParam = reinterpret_cast<LPARAM>(&item->copyData);
  }
  target->sent.push_back(item);
  NotifyQueueLocked(*target, QS_SENDMESSAGE);
  // Here `answered` means only that the message was queued.
  if (notify) {
    answered = true;
    return 0;
  }
  const int64_t start = port::ClockNowMs();
  for (;;) {
    if (item->done) break;
    // Running items drops the lock, so the loop goes back to test `done` before it sleeps.
    if (RunSentLocked(lock, *me)) continue;
    DWORD left = INFINITE;
    if (timeoutMs != INFINITE) {
      int64_t elapsed = port::ClockNowMs() - start;
      if (elapsed >= static_cast<int64_t>(timeoutMs)) {
        // A message not yet started is withdrawn. One already taken by the receiver runs to its
        // end, and `failed` keeps its late result from being used.
        for (auto it = target->sent.begin(); it != target->sent.end(); ++it) {
          if (*it == item) {
            target->sent.erase(it);
            break;
          }
        }
        item->failed = true;
        break;
      }
      left = static_cast<DWORD>(timeoutMs - elapsed);
    }
    // Wakes for an incoming sent message as well as the answer; without that, two threads sending
    // to each other would wait forever.
    WaitUntil(lock, left, [&] { return item->done || !me->sent.empty(); });
  }
  answered = item->done && !item->failed;
  if (!answered) SetLastError(ERROR_TIMEOUT);
  return answered ? item->result : 0;
}

}  // namespace

}  // namespace port::detail

using namespace port::detail;

BOOL WINAPI PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    SetLastError(ERROR_MESSAGE_SYNC_ONLY_CODE);  // its data would not outlive the call
    return FALSE;
  }
  // Must come before the lock is taken, as PostThreadMessageA takes the same mutex.
  if (!hwnd) return PostThreadMessageA(GetCurrentThreadId(), msg, wParam, lParam);
  if (IsForeignWindow(hwnd)) return RemotePostMessage(hwnd, msg, wParam, lParam);
  std::lock_guard<std::mutex> lock(UserLock());
  auto w = FindWindowLocked(hwnd);
  if (!w || w->destroying || !w->queue || !w->queue->alive) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE_CODE);
    return FALSE;
  }
  PushPostedLocked(*w->queue, hwnd, msg, wParam, lParam);
  return TRUE;
}

BOOL WINAPI PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The result is dropped; the call is made for its effect on the thread's queue before the lookup
  // below.
  if (threadId == GetCurrentThreadId()) CurrentQueue();
  std::lock_guard<std::mutex> lock(UserLock());
  auto q = FindQueueLocked(threadId);
  if (!q || !q->alive) {
    SetLastError(ERROR_INVALID_THREAD_ID_CODE);
    return FALSE;
  }
  PushPostedLocked(*q, nullptr, msg, wParam, lParam);
  return TRUE;
}

LRESULT WINAPI SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  bool answered = false;
  if (IsForeignWindow(hwnd)) return RemoteSendMessage(hwnd, msg, wParam, lParam, SMTO_NORMAL, INFINITE, answered);
  return SendInternal(hwnd, msg, wParam, lParam, INFINITE, false, answered);
}

LRESULT WINAPI SendMessageTimeoutA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags,
                                   UINT timeoutMs, PDWORD_PTR result) {
  bool answered = false;
  LRESULT r = IsForeignWindow(hwnd) ? RemoteSendMessage(hwnd, msg, wParam, lParam, flags, timeoutMs, answered)
                                    : SendInternal(hwnd, msg, wParam, lParam, timeoutMs, false, answered);
  // Zero means no answer and leaves `*result` untouched, so a handler that returned 0 can be told
  // from a timeout.
  if (!answered) return 0;
  if (result) *result = static_cast<DWORD_PTR>(r);
  return 1;
}

BOOL WINAPI SendNotifyMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  bool answered = false;
  // On the window's own thread this still calls the procedure at once; the timeout plays no part,
  // since a queued notification returns immediately.
  SendInternal(hwnd, msg, wParam, lParam, INFINITE, true, answered);
  return answered ? TRUE : FALSE;
}

BOOL WINAPI InSendMessage() {
  auto& q = CurrentQueue();
  // Tasks from RunOnOwnerThread travel through the same queue but are not messages, so they do not
  // count.
  return !q.handling.empty() && !q.handling.back()->task ? TRUE : FALSE;
}

DWORD WINAPI InSendMessageEx(LPVOID) {
  auto& q = CurrentQueue();
  if (q.handling.empty() || q.handling.back()->task) return ISMEX_NOSEND;
  SentItem* item = q.handling.back();
  std::lock_guard<std::mutex> lock(UserLock());
  DWORD r = item->notify ? ISMEX_NOTIFY : ISMEX_SEND;
  // A sent message already answered by ReplyMessage gives ISMEX_SEND (1) with ISMEX_REPLIED (8),
  // so 9.
  if (item->done) r |= ISMEX_REPLIED;
  return r;
}

BOOL WINAPI ReplyMessage(LRESULT result) {
  auto& q = CurrentQueue();
  if (q.handling.empty()) return FALSE;
  SentItem* item = q.handling.back();
  std::lock_guard<std::mutex> lock(UserLock());
  // Only the first reply counts. Once `done` is set the sender may go on while the procedure is
  // still running.
  if (item->done || item->task) return FALSE;
  item->result = result;
  item->done = true;
  WakeWaiters();
  return TRUE;
}
