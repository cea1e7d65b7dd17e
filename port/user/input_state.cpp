// Capture, focus, activation, key state, cursor position and cursor shape.
#include <algorithm>

#include "port/display/display_backend.h"
#include "port/kernel/wait_hub.h"
#include "port/user/input_globals.h"
#include "port/user/user_state.h"

namespace port::detail {

// This and the two accessors below return references to shared statics without locking; the caller
// holds UserLock while using them.
uint8_t* AsyncKeys() {
  static uint8_t keys[256] = {};
  return keys;
}
POINT& CursorPos() {
  static POINT pt{0, 0};
  return pt;
}
HWND& Foreground() {
  static HWND h = nullptr;
  return h;
}

// Takes UserLock, which is a plain std::mutex, so code that already holds it must read CursorPos()
// directly or it would deadlock.
POINT CursorPosNow() {
  std::lock_guard<std::mutex> lock(UserLock());
  return CursorPos();
}

// Stores the position as given: no clipping is applied and the display is not told, unlike in
// SetCursorPos.
void SetCursorPosNow(POINT pt) {
  std::lock_guard<std::mutex> lock(UserLock());
  CursorPos() = pt;
}

namespace {

// System cursors are handles that carry their id, so the display can show the shape.
constexpr uintptr_t kSystemCursorTag = 0x5C000000;

// The cursor counts as visible while showCount is 0 or more. `clip` has meaning only while
// `clipped` is set.
struct CursorState {
  HCURSOR current = nullptr;
  int showCount = 0;
  bool clipped = false;
  RECT clip{};
};
CursorState& Cursor() {
  static CursorState c;
  return c;
}

int SystemIdOf(HCURSOR cursor) {
  uintptr_t v = reinterpret_cast<uintptr_t>(cursor);
  // 0x5C007F00 carries the tag and gives 0x7F00, which is 32512, the arrow. Any other non-null
  // handle, such as one for a file cursor, is also shown as the arrow; null gives 0.
  return (v & ~uintptr_t{0xFFFF}) == kSystemCursorTag ? static_cast<int>(v & 0xFFFF) : (cursor ? 32512 : 0);
}

// Swaps the thread's focus and sends the two notifications on this (the owner) thread.
HWND ChangeFocus(ThreadQueue& q, HWND next) {
  HWND previous;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    previous = q.focus;
    // No change means no messages, which also ends the recursion when a focus handler sets the
    // same focus again.
    if (previous == next) return previous;
    q.focus = next;
  }
  // Sent after the lock is released, because a window procedure may call GetFocus or SetFocus, and
  // both take it. The new focus is already stored, so such a handler sees it.
  if (previous && IsWindow(previous)) SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(next), 0);
  if (next) SendMessageA(next, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  return previous;
}

}  // namespace

}  // namespace port::detail

using namespace port::detail;

HWND WINAPI SetCapture(HWND hwnd) {
  auto& q = CurrentQueue();
  HWND previous;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    auto w = FindWindowLocked(hwnd);
    // A thread can give the capture only to its own windows; for others the current capture stays
    // as it is.
    if (!w || w->threadId != q.threadId) return nullptr;
    previous = q.capture;
    q.capture = hwnd;
  }
  if (previous && previous != hwnd) SendMessageA(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  Backend().CaptureChanged(true);
  return previous;
}

BOOL WINAPI ReleaseCapture() {
  auto& q = CurrentQueue();
  HWND previous;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    previous = q.capture;
    // Cleared before WM_CAPTURECHANGED goes out, so a handler that calls ReleaseCapture again
    // finds no capture and sends nothing more.
    q.capture = nullptr;
  }
  if (previous) {
    Backend().CaptureChanged(false);
    SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
  }
  return TRUE;
}

HWND WINAPI GetCapture() {
  auto& q = CurrentQueue();
  std::lock_guard<std::mutex> lock(UserLock());
  return q.capture;
}

HWND WINAPI SetFocus(HWND hwnd) {
  auto& q = CurrentQueue();
  // Null is allowed and simply removes the focus, so the ownership check is skipped for it.
  if (hwnd) {
    std::lock_guard<std::mutex> lock(UserLock());
    auto w = FindWindowLocked(hwnd);
    if (!w || w->threadId != q.threadId) return nullptr;
  }
  return ChangeFocus(q, hwnd);
}

HWND WINAPI GetFocus() {
  auto& q = CurrentQueue();
  std::lock_guard<std::mutex> lock(UserLock());
  return q.focus;
}

HWND WINAPI SetActiveWindow(HWND hwnd) {
  auto& q = CurrentQueue();
  HWND previous;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    if (hwnd) {
      auto w = FindWindowLocked(hwnd);
      if (!w || w->threadId != q.threadId) return nullptr;
      // A child stands for its top-level window. This comes before the comparison below, so naming
      // a child of the active window changes nothing and sends no messages.
      w = TopLevelLocked(w);
      hwnd = w->Handle();
    }
    previous = q.active;
    if (previous == hwnd) return previous;
    q.active = hwnd;
  }
  if (previous && IsWindow(previous))
    SendMessageA(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
  if (hwnd) SendMessageA(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(previous));
  return previous;
}

HWND WINAPI GetActiveWindow() {
  auto& q = CurrentQueue();
  std::lock_guard<std::mutex> lock(UserLock());
  return q.active;
}

// Works for a window of any thread and changes only the process-wide foreground. The owner's
// active and focus windows are not touched here.
BOOL WINAPI SetForegroundWindow(HWND hwnd) {
  {
    std::lock_guard<std::mutex> lock(UserLock());
    auto w = FindWindowLocked(hwnd);
    if (!w) return FALSE;
    w = TopLevelLocked(w);
    hwnd = w->Handle();
    Foreground() = hwnd;
  }
  Backend().WindowRaised(hwnd, false);
  return TRUE;
}

HWND WINAPI GetForegroundWindow() {
  std::lock_guard<std::mutex> lock(UserLock());
  HWND h = Foreground();
  // The stored handle can outlive its window, so it is looked up again and a dead one is reported
  // as null.
  return FindWindowLocked(h) ? h : nullptr;
}

BOOL WINAPI BringWindowToTop(HWND hwnd) {
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Reads the calling thread's own state, as of the last input message it took. A stored 0x81
// returns 0x8001: negative for down, low bit for toggled.
SHORT WINAPI GetKeyState(int vk) {
  auto& q = CurrentQueue();
  uint8_t s = q.keyState[vk & 0xFF];
  // The generic modifier keys follow either side.
  return static_cast<SHORT>(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

SHORT WINAPI GetAsyncKeyState(int vk) {
  std::lock_guard<std::mutex> lock(UserLock());
  // The process-wide state at delivery, ahead of messages still queued. Only "down" is reported;
  // the toggle bit is left out.
  return (AsyncKeys()[vk & 0xFF] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
}

BOOL WINAPI GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = CursorPosNow();
  return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y) {
  POINT pt{x, y};
  {
    std::lock_guard<std::mutex> lock(UserLock());
    auto& c = Cursor();
    if (c.clipped) {
      // The clip's right and bottom are exclusive: with a clip from 0 to 800, x = 900 becomes 799.
      // The lower bound is applied last, so an empty clip yields its left or top edge.
      pt.x = std::max<LONG>(c.clip.left, std::min<LONG>(pt.x, c.clip.right - 1));
      pt.y = std::max<LONG>(c.clip.top, std::min<LONG>(pt.y, c.clip.bottom - 1));
    }
    CursorPos() = pt;
  }
  Backend().WarpCursor(pt);
  return TRUE;
}

// Null lifts the clip. The stored position is not moved here, even if it lies outside the new
// rectangle; SetCursorPos applies the limits.
BOOL WINAPI ClipCursor(const RECT* rect) {
  {
    std::lock_guard<std::mutex> lock(UserLock());
    auto& c = Cursor();
    c.clipped = rect != nullptr;
    if (rect) c.clip = *rect;
  }
  Backend().CursorClip(rect);
  return TRUE;
}

BOOL WINAPI GetClipCursor(LPRECT rect) {
  if (!rect) return FALSE;
  std::lock_guard<std::mutex> lock(UserLock());
  auto& c = Cursor();
  *rect = c.clipped ? c.clip : ScreenRect();
  return TRUE;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
  if (instance || !IS_INTRESOURCE(name)) return nullptr;
  uintptr_t id = reinterpret_cast<uintptr_t>(name);
  switch (id) {
    case 32512: case 32513: case 32514: case 32515: case 32516: case 32642: case 32643:
    case 32644: case 32645: case 32646: case 32648: case 32649: case 32650:
      // Id 32512 becomes 0x5C007F00, which SystemIdOf turns back into 32512 for the display.
      return reinterpret_cast<HCURSOR>(kSystemCursorTag | id);
    default:
      return nullptr;
  }
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
  if (instance || !IS_INTRESOURCE(name)) return nullptr;
  // The extra bit 0x8000 keeps icons apart from cursors, whose ids above all lie below it: icon
  // 32512 becomes 0x5C00FF00.
  return reinterpret_cast<HICON>(kSystemCursorTag | 0x8000 | (reinterpret_cast<uintptr_t>(name) & 0x7FFF));
}

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  HCURSOR previous;
  bool visible;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    auto& c = Cursor();
    previous = c.current;
    c.current = cursor;
    visible = c.showCount >= 0;
  }
  // The display hears only of a real change, so setting the same cursor on each mouse move costs
  // it nothing.
  if (previous != cursor) Backend().CursorChanged(SystemIdOf(cursor), visible);
  return previous;
}

HCURSOR WINAPI GetCursor() {
  std::lock_guard<std::mutex> lock(UserLock());
  return Cursor().current;
}

int WINAPI ShowCursor(BOOL show) {
  int count;
  HCURSOR cursor;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    auto& c = Cursor();
    // Calls are counted, not just switched. Two hides from 0 lead to -2; one show gives -1, still
    // hidden, and a second brings the cursor back.
    c.showCount += show ? 1 : -1;
    count = c.showCount;
    cursor = c.current;
  }
  Backend().CursorChanged(SystemIdOf(cursor), count >= 0);
  return count;
}

BOOL WINAPI TrackMouseEvent(LPTRACKMOUSEEVENT tme) {
  if (!tme) return FALSE;
  std::lock_guard<std::mutex> lock(UserLock());
  auto w = FindWindowLocked(tme->hwndTrack);
  if (!w || !w->queue) return FALSE;
  if (tme->dwFlags & TME_CANCEL) {
    // Each queue tracks one window. A cancel from a window that is not the tracked one leaves the
    // other's request alone, while a new TME_LEAVE request replaces it.
    if (w->queue->trackLeave == tme->hwndTrack) w->queue->trackLeave = nullptr;
  } else if (tme->dwFlags & TME_LEAVE) {
    w->queue->trackLeave = tme->hwndTrack;
  }
  return TRUE;
}

// In milliseconds; DeliverMouse compares it with the time between two presses.
UINT WINAPI GetDoubleClickTime() { return 500; }

namespace port {
HCURSOR CurrentCursor() { return GetCursor(); }
}  // namespace port
