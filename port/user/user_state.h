// Internal to port/: the window registry and the per-thread message queues.
//
// Everything here is guarded by the process wait lock (port/kernel/wait_hub.h), so a
// queue change and the wake-up of MsgWaitForMultipleObjects are one step. Window
// procedures are never called with the lock held. Windows are found by their 32-bit
// handle value in one registry; a later channel to other processes plugs in where a
// handle is not found here (see IsLocalHandle).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "port/display/surface.h"
#include "port/win32.h"

namespace port::detail {

struct ThreadQueue;

struct WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON iconSmall = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  int windowCount = 0;
};

struct Window {
  uint32_t handleValue = 0;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG_PTR id = 0;  // control id of a child, menu of a top-level window
  LONG_PTR userData = 0;
  HINSTANCE instance = nullptr;
  uint32_t parent = 0;  // 0: top-level or message-only
  uint32_t owner = 0;   // owner of a top-level window (destroyed with it)
  bool messageOnly = false;
  std::vector<uint32_t> children;  // bottom of the z-order first
  RECT rect{};                     // screen (top-level) or parent-client coordinates
  RECT restoreRect{};              // rectangle before a minimise or maximise
  std::string text;
  DWORD threadId = 0;
  std::shared_ptr<ThreadQueue> queue;
  bool destroying = false;
  bool destroyed = false;
  bool minimized = false;
  bool maximized = false;
  bool sizeMoveSent = false;
  // Update region, kept as its bounding rectangle in client coordinates.
  bool hasUpdate = false;
  bool eraseUpdate = false;
  RECT update{};
  // Pixels of a top-level window (children draw into their ancestor's).
  std::shared_ptr<Surface> surface;
  uint64_t zOrder = 0;  // larger is nearer the front among top-level windows
  HWND Handle() const { return reinterpret_cast<HWND>(static_cast<uintptr_t>(handleValue)); }
  int Width() const { return rect.right - rect.left; }
  int Height() const { return rect.bottom - rect.top; }
};

// A message sent from another thread, or a task the owner thread must run itself.
struct SentItem {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::function<void()> task;
  bool notify = false;  // the sender does not wait
  bool done = false;
  bool failed = false;
  LRESULT result = 0;
  // WM_COPYDATA travels as a copy owned by the item, valid while the receiver handles it.
  COPYDATASTRUCT copyData{};
  std::vector<uint8_t> copyBytes;
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT period = 1;
  TIMERPROC proc = nullptr;
  int64_t due = 0;
  bool reported = false;  // MsgWait has seen it due
};

struct ThreadQueue {
  DWORD threadId = 0;
  bool alive = true;
  std::deque<std::shared_ptr<SentItem>> sent;
  std::deque<MSG> posted;
  std::deque<MSG> input;
  bool quitPosted = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  DWORD changed = 0;  // QS_* bits new since the last Get/Peek
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  uint8_t keyState[256] = {};
  LONG lastMessageTime = 0;
  DWORD lastMessagePos = 0;
  std::vector<SentItem*> handling;  // sent items being handled, innermost last
  // Double-click tracking of the last press.
  HWND lastClickHwnd = nullptr;
  UINT lastClickMsg = 0;
  int64_t lastClickTime = -1000000;
  POINT lastClickPos{};
  HWND trackLeave = nullptr;
};

// Lock for everything in this header (the process wait lock).
std::mutex& UserLock();

// The calling thread's queue, made on first use (takes the lock: call it unlocked).
ThreadQueue& CurrentQueue();
std::shared_ptr<ThreadQueue> CurrentQueuePtr();
// With the lock held: the queue of a thread, or null when it has none.
std::shared_ptr<ThreadQueue> FindQueueLocked(DWORD threadId);

// With the lock held: the live window (not yet fully destroyed) or null.
std::shared_ptr<Window> FindWindowLocked(HWND hwnd);
std::shared_ptr<Window> FindWindowLocked(uint32_t value);
uint32_t HandleValue(HWND hwnd);
HWND HandleOf(uint32_t value);
// The process a window handle belongs to (0 for the desktop and for values that are no
// window handle); no lock needed.
DWORD ProcessIdOfHandle(HWND hwnd);
// With the lock held: adds a window and gives it a handle unique across processes.
void AddWindowLocked(const std::shared_ptr<Window>& w);
void RemoveWindowLocked(uint32_t value);
// Every window of the registry (lock held), in creation order.
std::vector<std::shared_ptr<Window>> AllWindowsLocked();
// The handle of the desktop window.
HWND DesktopHandle();

// Class registry (lock held).
std::shared_ptr<WindowClass> FindClassLocked(const char* name);
bool AddClassLocked(const std::shared_ptr<WindowClass>& cls);
bool RemoveClassLocked(const char* name);

// Marks new queue contents and wakes waiters (lock held).
void NotifyQueueLocked(ThreadQueue& q, DWORD qsBits);

// Top-level ancestor of a window (itself when top-level), lock held.
std::shared_ptr<Window> TopLevelLocked(const std::shared_ptr<Window>& w);
// Offset of the window's client origin in its top-level's client coordinates; lock held.
POINT OffsetInTopLevelLocked(const std::shared_ptr<Window>& w);
// Screen position of the window's client origin; lock held.
POINT ScreenOriginLocked(const std::shared_ptr<Window>& w);
// TRUE when `child` descends from `ancestor`; lock held.
bool IsDescendantLocked(uint32_t ancestor, uint32_t child);

// Calls the window's procedure now, on the calling thread (lock not held).
LRESULT CallWindowNow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Handles every message sent to the calling thread that is waiting (lock held on entry
// and on return; released while each runs). Returns true when any ran.
bool RunSentLocked(std::unique_lock<std::mutex>& lock, ThreadQueue& q);

// Runs `task` on the thread that owns `hwnd`: at once when that is the caller, else when
// the owner next handles sent messages (without waiting). Lock not held.
void RunOnOwnerThread(HWND hwnd, std::function<void()> task);

// Timers (lock held): earliest due of the queue's timers, or -1.
int64_t NextTimerDueLocked(const ThreadQueue& q);
void KillWindowTimersLocked(ThreadQueue& q, HWND hwnd);

// Tells the owner queue that the window's update region changed (lock held).
void UpdateRegionChangedLocked(Window& w);

// Screen and work area, from the display or from PORT_SCREEN.
RECT ScreenRect();
RECT WorkArea();

// The cursor position as last seen (screen coordinates).
POINT CursorPosNow();
void SetCursorPosNow(POINT pt);

}  // namespace port::detail
