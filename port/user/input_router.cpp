/*
 * Turns mouse, key and text events into messages on the queue of the thread that owns the target
 * window. The mouse and key paths update the process-wide AsyncKeys or CursorPos at delivery,
 * while the queue's own keyState changes only when the owner takes the message and InputRetrieved
 * runs. Messages pass through PushInputLocked, which stamps them and notifies the queue. Focus
 * changes are not queued as input but run as calls on the owner thread. Functions ending in Locked
 * need UserLock held by the caller.
 */
#include "port/user/input_router.h"

#include <cstdlib>
#include <string>

#include "port/kernel/wait_hub.h"
#include "port/port_clock.h"
#include "port/user/input_globals.h"

namespace port::detail {

namespace {

bool IsButtonDown(UINT msg) {
  return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN;
}

UINT DoubleClickOf(UINT down) { return down + 2; }  // WM_xBUTTONDOWN + 2 = WM_xBUTTONDBLCLK

// The deepest visible, enabled child of `w` under `pt` (client coordinates of `w`);
// `pt` becomes the found window's client coordinates.
std::shared_ptr<Window> ChildAtLocked(std::shared_ptr<Window> w, POINT& pt) {
  for (;;) {
    std::shared_ptr<Window> hit;
    // Walks from the back, so where siblings overlap the last one in the list wins.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
      auto c = FindWindowLocked(*it);
      // A hidden or disabled child is passed over with all its descendants, and the point falls to
      // a sibling or to the parent.
      if (!c || !(c->style & WS_VISIBLE) || (c->style & WS_DISABLED)) continue;
      // Right and bottom are exclusive: a child from 10 to 20 covers 10 through 19.
      if (pt.x >= c->rect.left && pt.x < c->rect.right && pt.y >= c->rect.top && pt.y < c->rect.bottom) {
        hit = c;
        break;
      }
    }
    if (!hit) return w;
    // A child's rect is in its parent's client coordinates. A point (50, 40) in a child placed at
    // (30, 10) becomes (20, 30), and the search repeats inside that child.
    pt.x -= hit->rect.left;
    pt.y -= hit->rect.top;
    w = hit;
  }
}

void PushInputLocked(const std::shared_ptr<Window>& target, UINT msg, WPARAM wParam, LPARAM lParam, POINT screen) {
  // Input for a window whose thread queue is gone is dropped.
  if (!target->queue || !target->queue->alive) return;
  MSG m{};
  m.hwnd = target->Handle();
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCount();
  m.pt = screen;
  target->queue->input.push_back(m);
  // WM_MOUSEMOVE lies inside the mouse range, so it must be tested first or moves would count as
  // buttons. WM_CHAR falls in the key range, WM_MOUSELEAVE in none of them.
  DWORD bits = msg == WM_MOUSEMOVE                                   ? QS_MOUSEMOVE
               : (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST)       ? QS_MOUSEBUTTON
               : (msg >= WM_KEYFIRST && msg <= WM_KEYLAST)           ? QS_KEY
                                                                     : QS_POSTMESSAGE;
  NotifyQueueLocked(*target->queue, bits);
}

std::shared_ptr<Window> KeyTargetLocked(const std::shared_ptr<Window>& w) {
  auto q = w->queue;
  if (q && q->focus) {
    auto f = FindWindowLocked(q->focus);
    // A focus handle whose window no longer exists is ignored, and the key goes to `w` instead.
    if (f) return f;
  }
  return w;
}

void SetAsyncButtonLocked(UINT msg) {
  uint8_t* keys = AsyncKeys();
  switch (msg) {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: keys[VK_LBUTTON] = 0x80; break;
    case WM_LBUTTONUP: keys[VK_LBUTTON] = 0; break;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: keys[VK_RBUTTON] = 0x80; break;
    case WM_RBUTTONUP: keys[VK_RBUTTON] = 0; break;
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: keys[VK_MBUTTON] = 0x80; break;
    case WM_MBUTTONUP: keys[VK_MBUTTON] = 0; break;
    default: break;
  }
}

// Bit 7 is "down", bit 0 the toggle. From 0x00 a press gives 0x81, a repeat leaves 0x81, the
// release gives 0x01, the next press 0x80 and its release 0x00.
void SetKeyState(uint8_t* state, UINT vk, bool down) {
  vk &= 0xFF;
  if (down) {
    if (!(state[vk] & 0x80)) state[vk] ^= 0x01;  // toggled by each press, not by repeats
    state[vk] |= 0x80;
  } else {
    state[vk] &= static_cast<uint8_t>(~0x80);
  }
}

}  // namespace

void DeliverMouse(HWND hwnd, UINT msg, int x, int y, WPARAM keys, int delta) {
  std::lock_guard<std::mutex> lock(UserLock());
  auto w = FindWindowLocked(hwnd);
  if (!w) return;
  POINT origin = ScreenOriginLocked(w);
  POINT screen{origin.x + x, origin.y + y};
  // Position and button state are recorded before any routing, so they hold even when the window
  // has no queue to receive the message.
  CursorPos() = screen;
  SetAsyncButtonLocked(msg);
  auto q = w->queue;
  if (!q) return;
  if (msg == WM_MOUSEWHEEL) {
    auto target = KeyTargetLocked(w);
    // The cast through short keeps the sign of the delta in the high word: -120 is stored as
    // 0xFF88.
    WPARAM wp = MAKEWPARAM(static_cast<WORD>(keys), static_cast<WORD>(static_cast<short>(delta)));
    PushInputLocked(target, msg, wp, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)), screen);
    return;
  }
  std::shared_ptr<Window> target;
  POINT pt{x, y};
  // The capture window gets the event wherever the pointer is, so its coordinates may be negative:
  // screen (90, 120) with the window's origin at (100, 100) gives (-10, 20). If that window is
  // gone, normal hit testing applies.
  if (q->capture && (target = FindWindowLocked(q->capture))) {
    POINT o = ScreenOriginLocked(target);
    pt = POINT{screen.x - o.x, screen.y - o.y};
  } else {
    target = ChildAtLocked(w, pt);
  }
  // Tracking is one-shot. Once the pointer is over another window the request is cleared, and the
  // window must call TrackMouseEvent again for the next leave.
  if (q->trackLeave && q->trackLeave != target->Handle()) {
    if (auto tracked = FindWindowLocked(q->trackLeave)) PushInputLocked(tracked, WM_MOUSELEAVE, 0, 0, screen);
    q->trackLeave = nullptr;
  }
  UINT kind = msg;
  if (IsButtonDown(msg)) {
    const int64_t now = port::ClockNowMs();
    // The metric is the full width of the box, so half of it is allowed on either side of the
    // first press.
    const int boxX = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
    const int boxY = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    // A double click needs the same window, button and neighbourhood as the last press. With a
    // limit of 500 ms, a press at 1000 pairs with one at 1500 but not at 1501. Positions are
    // compared in screen coordinates, so a window moved in between does not matter.
    bool dbl = target->cls && (target->cls->style & CS_DBLCLKS) && q->lastClickHwnd == target->Handle() &&
               q->lastClickMsg == msg && now - q->lastClickTime <= static_cast<int64_t>(GetDoubleClickTime()) &&
               std::abs(screen.x - q->lastClickPos.x) <= boxX && std::abs(screen.y - q->lastClickPos.y) <= boxY;
    if (dbl) {
      kind = DoubleClickOf(msg);
      q->lastClickHwnd = nullptr;  // a third press is a single press again
    } else {
      q->lastClickHwnd = target->Handle();
      q->lastClickMsg = msg;
      q->lastClickTime = now;
      q->lastClickPos = screen;
    }
  }
  PushInputLocked(target, kind, keys, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)), screen);
}

void DeliverKey(HWND hwnd, UINT msg, UINT vk) {
  std::lock_guard<std::mutex> lock(UserLock());
  auto w = FindWindowLocked(hwnd);
  if (!w) return;
  uint8_t* keys = AsyncKeys();
  const bool down = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
  // Must be read before SetKeyState overwrites the bit it looks at.
  const bool wasDown = (keys[vk & 0xFF] & 0x80) != 0;
  SetKeyState(keys, vk, down);
  // Repeat count 1; bit 30 the previous state, bit 31 set for a release.
  DWORD lp = 1;
  // A first press gives 0x00000001, an auto-repeat 0x40000001 and a release 0xC0000001.
  if (wasDown || !down) lp |= 0x40000000u;
  if (!down) lp |= 0x80000000u;
  PushInputLocked(KeyTargetLocked(w), msg, vk, static_cast<LPARAM>(lp), CursorPos());
}

void DeliverText(HWND hwnd, const char* utf8) {
  if (!utf8) return;
  // The length -1 makes the count include the terminator, so an empty string gives 1, not 0. The
  // loop below stops at that zero.
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  if (n <= 0) return;
  std::u16string wide(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), n);
  std::string bytes;
  for (char16_t c : wide) {
    if (c == 0) break;
    if (c >= 0xD800 && c <= 0xDFFF) continue;  // outside GBK
    char buf[4] = {};
    BOOL usedDefault = FALSE;
    int len = WideCharToMultiByte(CP_ACP, 0, &c, 1, buf, sizeof buf, nullptr, &usedDefault);
    // A character the code page lacks is left out instead of arriving as a substitute such as "?".
    if (len <= 0 || usedDefault) continue;
    bytes.append(buf, static_cast<size_t>(len));
  }
  std::lock_guard<std::mutex> lock(UserLock());
  auto w = FindWindowLocked(hwnd);
  if (!w) return;
  auto target = KeyTargetLocked(w);
  // The target is chosen once and the lock held throughout, so the bytes of one character stay
  // together in one queue. A character encoded as D6 D0 arrives as two WM_CHAR messages, 0xD6 then
  // 0xD0.
  for (unsigned char b : bytes) PushInputLocked(target, WM_CHAR, b, 1, CursorPos());
}

void DeliverMouseLeave(HWND hwnd) {
  std::lock_guard<std::mutex> lock(UserLock());
  auto w = FindWindowLocked(hwnd);
  if (!w || !w->queue) return;
  auto q = w->queue;
  if (!q->trackLeave) return;
  auto tracked = FindWindowLocked(q->trackLeave);
  // The pointer left `hwnd`, so only a tracked window that is `hwnd` or lies inside it is told. A
  // request for a window elsewhere on the same queue stays in place.
  if (tracked && (tracked == w || IsDescendantLocked(w->handleValue, tracked->handleValue))) {
    PushInputLocked(tracked, WM_MOUSELEAVE, 0, 0, CursorPos());
    q->trackLeave = nullptr;
  }
}

void DeliverFocus(HWND hwnd, bool gained) {
  {
    // A loss clears the foreground only while `hwnd` still holds it. If B's gain arrives before
    // A's loss, B stays. The lock ends with this block because the focus calls below take it
    // themselves.
    std::lock_guard<std::mutex> lock(UserLock());
    if (gained)
      Foreground() = hwnd;
    else if (Foreground() == hwnd)
      Foreground() = nullptr;
  }
  // The focus and activation functions act on the calling thread's queue, so they have to run on
  // the owner's thread.
  RunOnOwnerThread(hwnd, [hwnd, gained] {
    HWND focus = GetFocus();
    const bool inside = focus == hwnd || IsChild(hwnd, focus);
    if (gained) {
      SetActiveWindow(hwnd);
      // Focus already on `hwnd` or one of its children is kept, so a text field does not lose it
      // when its window is activated again.
      if (!inside) SetFocus(hwnd);
    } else {
      if (inside) SetFocus(nullptr);
      if (GetActiveWindow() == hwnd) SetActiveWindow(nullptr);
    }
  });
}

// Keeps keyState in step with the messages taken so far, not with the keyboard as it is now. A
// double-click message counts as a press, since DeliverMouse sends it in place of the button-down.
void InputRetrieved(ThreadQueue& q, const MSG& m) {
  switch (m.message) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN: SetKeyState(q.keyState, static_cast<UINT>(m.wParam), true); break;
    case WM_KEYUP: case WM_SYSKEYUP: SetKeyState(q.keyState, static_cast<UINT>(m.wParam), false); break;
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: SetKeyState(q.keyState, VK_LBUTTON, true); break;
    case WM_LBUTTONUP: SetKeyState(q.keyState, VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: SetKeyState(q.keyState, VK_RBUTTON, true); break;
    case WM_RBUTTONUP: SetKeyState(q.keyState, VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: SetKeyState(q.keyState, VK_MBUTTON, true); break;
    case WM_MBUTTONUP: SetKeyState(q.keyState, VK_MBUTTON, false); break;
    default: break;
  }
  // The cursor shape is asked for before each mouse move or press, as long as nobody
  // holds the capture.
  const bool mouse = m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST && m.message != WM_MOUSEWHEEL;
  if (mouse && m.hwnd && !q.capture && m.message != WM_LBUTTONUP && m.message != WM_RBUTTONUP &&
      m.message != WM_MBUTTONUP)
    CallWindowNow(m.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(m.hwnd), MAKELPARAM(HTCLIENT, m.message));
}

}  // namespace port::detail
