/*
 * Keeps the process's tables of windows, window classes and thread queues, keyed by handle value,
 * lower-cased name and thread id. The Locked functions take no lock themselves: the caller holds
 * UserLock across a look-up and whatever it does with the result. CurrentQueuePtr makes a thread's
 * queue on first use and sees to it that EndQueue later fails its senders and drops its windows.
 * The position helpers at the end climb from a window to its ancestors by looking up parent
 * handles in the same table.
 */
#include "port/user/user_state.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <strings.h>

#include "port/ipc/cross_process.h"
#include "port/kernel/thread_hooks.h"
#include "port/kernel/wait_hub.h"
#include "port/port_clock.h"

namespace port::detail {

namespace {

// A handle holds the process id in its upper 22 bits (Linux process ids stay below 2^22)
// and a slot in the lower 10, so it fits the 32-bit fields that carry window handles
// between processes and no two processes share one. Slots go round before they are
// reused, so a stale handle stays invalid for the next 1023 creations.
constexpr uint32_t kSlotBits = 10;
constexpr uint32_t kSlotCount = 1u << kSlotBits;
constexpr uint32_t kDesktopValue = 0x10;  // process id 0 never exists

// A window is listed in both windows and order, so the two must change together.
struct Registry {
  std::unordered_map<uint32_t, std::shared_ptr<Window>> windows;
  std::vector<uint32_t> order;  // creation order
  uint32_t nextSlot = 1;
  std::map<std::string, std::shared_ptr<WindowClass>> classes;  // lower-case names
  std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
};

Registry& Reg() {
  static Registry* r = new Registry();  // outlives every thread's clean-up
  return *r;
}

std::string LowerName(const char* name) {
  std::string s = name ? name : "";
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, which a plain char can hold.
  for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return s;
}

// Ends a thread's queue: waiting senders get a failure and its windows disappear.
void EndQueue(DWORD threadId) {
  std::unique_lock<std::mutex> lock(UserLock());
  auto& reg = Reg();
  auto it = reg.queues.find(threadId);
  if (it == reg.queues.end()) return;
  // This reference keeps the queue alive once the map entry is gone.
  auto q = it->second;
  reg.queues.erase(it);
  q->alive = false;
  // Items are shared pointers, so one that a sender still holds outlives the clear below; the
  // flags have to be set before that.
  for (auto& item : q->sent) {
    item->done = true;
    item->failed = true;
  }
  q->sent.clear();
  q->posted.clear();
  q->input.clear();
  q->timers.clear();
  // AllWindowsLocked returns a copy of the list, so RemoveWindowLocked can change the registry
  // inside this loop.
  for (auto& w : AllWindowsLocked()) {
    if (w->threadId == threadId) {
      w->destroyed = true;
      // Without this the class would count as in use for good and RemoveClassLocked would keep
      // refusing it.
      if (w->cls) w->cls->windowCount--;
      RemoveWindowLocked(w->handleValue);
    }
  }
  WakeWaiters();
}

struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
};
// Caches the queue per thread, so later calls to CurrentQueuePtr need neither the lock nor the
// map.
thread_local QueueHolder t_queue;

}  // namespace

std::mutex& UserLock() { return WaitLock(); }

std::shared_ptr<ThreadQueue> CurrentQueuePtr() {
  if (t_queue.queue) return t_queue.queue;
  static std::once_flag hookOnce;
  // One hook serves the whole process: it is given the id of the ending thread, and EndQueue
  // ignores ids that have no queue.
  std::call_once(hookOnce, [] { AddThreadExitHook([](DWORD id) { EndQueue(id); }); });
  DWORD id = GetCurrentThreadId();
  auto q = std::make_shared<ThreadQueue>();
  q->threadId = id;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    Reg().queues[id] = q;
  }
  t_queue.queue = q;
  return q;
}

ThreadQueue& CurrentQueue() { return *CurrentQueuePtr(); }

std::shared_ptr<ThreadQueue> FindQueueLocked(DWORD threadId) {
  auto& reg = Reg();
  auto it = reg.queues.find(threadId);
  return it == reg.queues.end() ? nullptr : it->second;
}

uint32_t HandleValue(HWND hwnd) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd)); }
HWND HandleOf(uint32_t value) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(value)); }
HWND DesktopHandle() { return HandleOf(kDesktopValue); }

// Undoes the packing of AddWindowLocked: process 1234 with slot 5 gives 1234 * 1024 + 5 = 1263621,
// and shifting right by 10 gives 1234 again. The desktop value 0x10 shifts to 0.
DWORD ProcessIdOfHandle(HWND hwnd) {
  const uintptr_t raw = reinterpret_cast<uintptr_t>(hwnd);
  if (raw > UINT32_MAX) return 0;
  return static_cast<DWORD>(raw) >> kSlotBits;
}

std::shared_ptr<Window> FindWindowLocked(uint32_t value) {
  auto& reg = Reg();
  auto it = reg.windows.find(value);
  // A window marked destroyed counts as missing even while it is still in the map.
  if (it == reg.windows.end() || it->second->destroyed) return nullptr;
  return it->second;
}

std::shared_ptr<Window> FindWindowLocked(HWND hwnd) { return FindWindowLocked(HandleValue(hwnd)); }

void AddWindowLocked(const std::shared_ptr<Window>& w) {
  auto& reg = Reg();
  uint32_t base = static_cast<uint32_t>(getpid()) << kSlotBits;
  for (uint32_t tries = 0; tries < kSlotCount; ++tries) {
    uint32_t slot = reg.nextSlot;
    // Runs from 1 to 1023 and back to 1, leaving out slot 0. The counter moves on even when the
    // slot is taken, which gives the search its progress.
    reg.nextSlot = reg.nextSlot + 1 >= kSlotCount ? 1 : reg.nextSlot + 1;
    uint32_t value = base | slot;
    if (!reg.windows.count(value)) {
      w->handleValue = value;
      reg.windows[value] = w;
      reg.order.push_back(value);
      OnWindowAdded(*w);
      return;
    }
  }
  // The window is then in neither table, so a caller has to test handleValue for 0.
  w->handleValue = 0;  // every slot in use
}

void RemoveWindowLocked(uint32_t value) {
  auto& reg = Reg();
  // The hook gets the Window itself, so it has to run before the erase. An unknown value changes
  // nothing.
  if (auto it = reg.windows.find(value); it != reg.windows.end()) OnWindowRemoved(*it->second);
  reg.windows.erase(value);
  reg.order.erase(std::remove(reg.order.begin(), reg.order.end(), value), reg.order.end());
}

std::vector<std::shared_ptr<Window>> AllWindowsLocked() {
  std::vector<std::shared_ptr<Window>> out;
  auto& reg = Reg();
  for (uint32_t v : reg.order) {
    auto it = reg.windows.find(v);
    if (it != reg.windows.end() && !it->second->destroyed) out.push_back(it->second);
  }
  return out;
}

std::shared_ptr<WindowClass> FindClassLocked(const char* name) {
  auto& reg = Reg();
  auto it = reg.classes.find(LowerName(name));
  return it == reg.classes.end() ? nullptr : it->second;
}

bool AddClassLocked(const std::shared_ptr<WindowClass>& cls) {
  // emplace leaves an existing entry alone and reports false, so a second class whose name differs
  // just in case is refused.
  return Reg().classes.emplace(LowerName(cls->name.c_str()), cls).second;
}

bool RemoveClassLocked(const char* name) {
  auto& reg = Reg();
  auto it = reg.classes.find(LowerName(name));
  // False stands for both an unknown class and one that still has windows.
  if (it == reg.classes.end() || it->second->windowCount > 0) return false;
  reg.classes.erase(it);
  return true;
}

void NotifyQueueLocked(ThreadQueue& q, DWORD qsBits) {
  q.changed |= qsBits;
  WakeWaiters();
}

std::shared_ptr<Window> TopLevelLocked(const std::shared_ptr<Window>& w) {
  auto cur = w;
  while (cur && cur->parent) {
    auto p = FindWindowLocked(cur->parent);
    // When a parent is no longer found, the last window reached serves as the top.
    if (!p) break;
    cur = p;
  }
  return cur;
}

POINT OffsetInTopLevelLocked(const std::shared_ptr<Window>& w) {
  POINT p{0, 0};
  auto cur = w;
  // Stops at the window without a parent, whose own position is not added. A child at (10,20)
  // inside a child at (5,5) gives (15,25).
  while (cur && cur->parent) {
    p.x += cur->rect.left;
    p.y += cur->rect.top;
    cur = FindWindowLocked(cur->parent);
  }
  return p;
}

POINT ScreenOriginLocked(const std::shared_ptr<Window>& w) {
  POINT p = OffsetInTopLevelLocked(w);
  auto top = TopLevelLocked(w);
  // A message-only window has no place on the screen, so its rectangle adds nothing.
  if (top && !top->messageOnly) {
    p.x += top->rect.left;
    p.y += top->rect.top;
  }
  return p;
}

bool IsDescendantLocked(uint32_t ancestor, uint32_t child) {
  auto w = FindWindowLocked(child);
  // The test starts with the parent, so a window is not its own descendant.
  while (w && w->parent) {
    if (w->parent == ancestor) return true;
    w = FindWindowLocked(w->parent);
  }
  return false;
}

void UpdateRegionChangedLocked(Window& w) {
  if (w.queue && w.hasUpdate) NotifyQueueLocked(*w.queue, QS_PAINT);
}

}  // namespace port::detail
