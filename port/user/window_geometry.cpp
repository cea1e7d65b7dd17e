// Showing, moving and sizing windows; rectangles and coordinate conversions.
#include <algorithm>

#include "port/display/display_backend.h"
#include "port/user/user_state.h"
#include "port/user/window_position.h"

using namespace port::detail;

namespace {

// The first value handed out is 2, above the 0 that HWND_BOTTOM assigns. The callers hold
// UserLock, which guards the counter.
uint64_t NextZ() {
  static uint64_t z = 1;
  return ++z;
}

// A copy of what the display needs, taken under the lock so that the backend can be called after
// it is released. The shared pointer keeps the surface alive meanwhile.
struct ShownTopLevel {
  bool topLevel = false;
  RECT rect{};
  std::string title;
  DWORD style = 0;
  std::shared_ptr<Surface> surface;
};

ShownTopLevel DescribeLocked(const std::shared_ptr<Window>& w) {
  ShownTopLevel s;
  s.topLevel = !w->parent && !w->messageOnly;
  s.rect = w->rect;
  s.title = w->text;
  s.style = w->style;
  s.surface = w->surface;
  return s;
}

void InvalidateParentArea(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  // Under Windows' rules GetParent can also name the owner of a popup, so the style is tested to
  // let real children through alone.
  if (!parent || !(GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD)) return;
  RECT rc;
  GetWindowRect(hwnd, &rc);
  // The null source means screen coordinates. The rectangle is passed as two points, left/top and
  // right/bottom.
  MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&rc), 2);
  InvalidateRect(parent, &rc, TRUE);
}

// Returns the window's state for the display after a show command.
void ShowOnDisplay(HWND hwnd) {
  ShownTopLevel s;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    auto w = FindWindowLocked(hwnd);
    if (!w) return;
    s = DescribeLocked(w);
  }
  if (s.topLevel) Backend().WindowShown(hwnd, s.rect, s.title, s.style, s.surface);
}

}  // namespace

namespace port::detail {

MINMAXINFO DefaultMinMaxInfo() {
  RECT work = WorkArea();
  RECT screen = ScreenRect();
  MINMAXINFO mmi{};
  // A maximised window fills the work area, while the largest size by dragging comes from the
  // whole screen.
  mmi.ptMaxSize = POINT{work.right - work.left, work.bottom - work.top};
  mmi.ptMaxPosition = POINT{work.left, work.top};
  mmi.ptMinTrackSize = POINT{112, 27};
  mmi.ptMaxTrackSize = POINT{screen.right - screen.left, screen.bottom - screen.top};
  return mmi;
}

// Works in two locked steps with WM_WINDOWPOSCHANGING between them, because a window procedure
// must not run under the lock. The window is looked up again afterwards, since its procedure may
// have destroyed it.
BOOL PositionWindow(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
  {
    std::lock_guard<std::mutex> lock(UserLock());
    auto w = FindWindowLocked(hwnd);
    if (!w) return FALSE;
    // Filling in the current values lets the message show the real position, and makes the
    // rectangle built later come out unchanged for the parts the caller wants kept.
    if (flags & SWP_NOMOVE) {
      pos.x = w->rect.left;
      pos.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
      pos.cx = w->Width();
      pos.cy = w->Height();
    }
  }
  // The procedure gets a pointer to pos, so a position or size it writes there is the one applied
  // below.
  if (!(flags & SWP_NOSENDCHANGING)) SendMessageA(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  bool topLevel = false, visible = false, sized = false;
  RECT rect{};
  std::shared_ptr<Surface> surface;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    auto w = FindWindowLocked(hwnd);
    if (!w) return FALSE;
    // A negative size becomes zero: x = 10 with cx = -5 gives left and right both 10.
    RECT next{pos.x, pos.y, pos.x + std::max(pos.cx, 0), pos.y + std::max(pos.cy, 0)};
    const bool moved = next.left != w->rect.left || next.top != w->rect.top;
    sized = next.right - next.left != w->Width() || next.bottom - next.top != w->Height();
    // The flags now say what really changed, so SendMoveAndSize sends no WM_MOVE or WM_SIZE for a
    // value that stayed the same.
    if (!moved) pos.flags |= SWP_NOMOVE;
    if (!sized) pos.flags |= SWP_NOSIZE;
    if (flags & kSwpStateChanged) pos.flags &= ~static_cast<UINT>(SWP_NOSIZE);  // WM_SIZE tells the new state
    w->rect = next;
    if (!(flags & SWP_NOZORDER)) {
      if (insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
      if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
      if (insertAfter == HWND_BOTTOM) {
        w->zOrder = 0;
      } else {
        w->zOrder = NextZ();
        if (w->parent)
          if (auto p = FindWindowLocked(w->parent)) {
            // Children are kept bottom first, so the front is the end of the list. Erasing the old
            // entry first keeps the window from being listed twice.
            auto& ch = p->children;
            ch.erase(std::remove(ch.begin(), ch.end(), w->handleValue), ch.end());
            ch.push_back(w->handleValue);
          }
      }
    }
    // A mere move leaves the update region alone; a new size or state marks the whole client area
    // for repainting.
    if ((sized || (flags & kSwpStateChanged)) && !(flags & SWP_NOREDRAW)) {
      w->hasUpdate = true;
      w->eraseUpdate = true;
      w->update = RECT{0, 0, w->minimized ? 0 : w->Width(), w->minimized ? 0 : w->Height()};
      UpdateRegionChangedLocked(*w);
    }
    topLevel = !w->parent && !w->messageOnly;
    visible = (w->style & WS_VISIBLE) != 0;
    rect = w->rect;
    surface = w->surface;
  }
  // Runs after the lock is released, on the copied rectangle and a shared pointer that keeps the
  // surface alive.
  if (surface && sized) surface->Resize(rect.right - rect.left, rect.bottom - rect.top);
  // A hidden window is not reported here; ShowOnDisplay passes on its current rectangle when it is
  // shown.
  if (topLevel && visible) {
    Backend().WindowMoved(hwnd, rect);
    if (!(flags & SWP_NOZORDER) && insertAfter != HWND_BOTTOM && insertAfter != HWND_NOTOPMOST)
      Backend().WindowRaised(hwnd, insertAfter == HWND_TOPMOST);
  }
  SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return TRUE;
}

void SendMoveAndSize(HWND hwnd, const WINDOWPOS* pos) {
  if (!pos) return;
  // Coordinates travel as 16-bit words: x = -5 becomes 0xFFFB, and the receiver has to sign-extend
  // it.
  if (!(pos->flags & SWP_NOMOVE))
    SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(pos->x), static_cast<WORD>(pos->y)));
  if (!(pos->flags & SWP_NOSIZE)) {
    // The minimised test has to come first: minimising a maximised window leaves its maximized
    // flag set, so both can be true.
    WPARAM kind = IsIconic(hwnd) ? SIZE_MINIMIZED : IsZoomed(hwnd) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    RECT rc;
    GetClientRect(hwnd, &rc);
    SendMessageA(hwnd, WM_SIZE, kind, MAKELPARAM(static_cast<WORD>(rc.right), static_cast<WORD>(rc.bottom)));
  }
}

}  // namespace port::detail

// Returns whether the window was visible before, not whether the command worked. The flags read
// here describe the state on entry and are not refreshed while the messages below run.
BOOL WINAPI ShowWindow(HWND hwnd, int cmd) {
  bool wasVisible, minimized, maximized, topLevel, ownThread;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    auto w = FindWindowLocked(hwnd);
    if (!w) return FALSE;
    wasVisible = (w->style & WS_VISIBLE) != 0;
    minimized = w->minimized;
    maximized = w->maximized;
    topLevel = !w->parent && !w->messageOnly;
    ownThread = w->threadId == GetCurrentThreadId();
  }
  // The queued call runs on the owner thread, so it passes this test and does the work there.
  if (!ownThread) {
    // Windows runs the change on the owner thread; so do we, without waiting.
    RunOnOwnerThread(hwnd, [hwnd, cmd] { ShowWindow(hwnd, cmd); });
    return wasVisible ? TRUE : FALSE;
  }
  // Sends WM_SHOWWINDOW before the style changes and without the lock, then looks the window up
  // again in case the procedure destroyed it. A window that becomes visible goes to the front and
  // is repainted in full.
  auto setVisible = [&](bool visible) {
    if (visible == wasVisible) return;
    SendMessageA(hwnd, WM_SHOWWINDOW, visible ? TRUE : FALSE, 0);
    std::lock_guard<std::mutex> lock(UserLock());
    auto w = FindWindowLocked(hwnd);
    if (!w) return;
    if (visible) {
      w->style |= WS_VISIBLE;
      w->zOrder = NextZ();
      w->hasUpdate = true;
      w->eraseUpdate = true;
      w->update = RECT{0, 0, w->Width(), w->Height()};
      UpdateRegionChangedLocked(*w);
    } else {
      w->style &= ~static_cast<DWORD>(WS_VISIBLE);
    }
  };
  // SW_MAXIMIZE and SW_SHOWMAXIMIZED are the same value in Windows, so the case for the one serves
  // the other as well.
  const bool activate = cmd == SW_SHOW || cmd == SW_SHOWNORMAL || cmd == SW_RESTORE || cmd == SW_SHOWMAXIMIZED ||
                        cmd == SW_SHOWDEFAULT;
  switch (cmd) {
    case SW_HIDE:
      if (!wasVisible) break;
      setVisible(false);
      if (topLevel) Backend().WindowHidden(hwnd);
      // The parent has to repaint what the hidden child covered.
      InvalidateParentArea(hwnd);
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: {
      setVisible(true);
      if (!minimized) {
        {
          std::lock_guard<std::mutex> lock(UserLock());
          if (auto w = FindWindowLocked(hwnd)) w->minimized = true;
        }
        HWND focus = GetFocus();
        // Keyboard focus must not stay in a window, or a child of one, that is now minimised.
        if (focus && (focus == hwnd || IsChild(hwnd, focus))) SetFocus(nullptr);
        // Changes no position, size or order; the state flag alone makes WM_SIZE possible, with
        // SIZE_MINIMIZED. The rectangle is kept for a later restore.
        PositionWindow(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | kSwpStateChanged);
      }
      if (topLevel) {
        ShowOnDisplay(hwnd);
        Backend().WindowState(hwnd, SW_MINIMIZE);
      }
      break;
    }
    case SW_MAXIMIZE: {
      setVisible(true);
      // The defaults go in first and the procedure may overwrite them, so mmi is read after the
      // message returns.
      MINMAXINFO mmi = DefaultMinMaxInfo();
      SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
      {
        std::lock_guard<std::mutex> lock(UserLock());
        auto w = FindWindowLocked(hwnd);
        if (!w) break;
        if (!w->maximized && !w->minimized) w->restoreRect = w->rect;
        w->maximized = true;
        w->minimized = false;
      }
      PositionWindow(hwnd, HWND_TOP, mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxSize.x, mmi.ptMaxSize.y,
                     kSwpStateChanged);
      if (topLevel) {
        ShowOnDisplay(hwnd);
        Backend().WindowState(hwnd, SW_MAXIMIZE);
      }
      break;
    }
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
      setVisible(true);
      if (minimized || maximized) {
        RECT back{};
        {
          std::lock_guard<std::mutex> lock(UserLock());
          auto w = FindWindowLocked(hwnd);
          if (!w) break;
          back = maximized ? w->restoreRect : w->rect;
          // Both flags are cleared before PositionWindow runs, so that its messages find the
          // window restored and its update region gets the full size.
          w->minimized = false;
          w->maximized = false;
        }
        PositionWindow(hwnd, HWND_TOP, back.left, back.top, back.right - back.left, back.bottom - back.top,
                       kSwpStateChanged);
        if (topLevel) Backend().WindowState(hwnd, SW_RESTORE);
      }
      if (topLevel) ShowOnDisplay(hwnd);
      break;
    default:  // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE
      setVisible(true);
      if (topLevel && !wasVisible) ShowOnDisplay(hwnd);
      break;
  }
  // The messages sent above may have destroyed the window.
  if (activate && topLevel && IsWindow(hwnd)) {
    SetActiveWindow(hwnd);
    SetForegroundWindow(hwnd);
  }
  return wasVisible ? TRUE : FALSE;
}

BOOL WINAPI SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  DWORD owner;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    auto w = FindWindowLocked(hwnd);
    if (!w) return FALSE;
    owner = w->threadId;
  }
  if (owner != GetCurrentThreadId()) {
    // Returns TRUE once the change is queued, so the caller does not learn how it ended.
    RunOnOwnerThread(hwnd, [=] { SetWindowPos(hwnd, insertAfter, x, y, cx, cy, flags); });
    return TRUE;
  }
  // Hiding comes before the move and showing after it, so the window is not seen travelling to its
  // new place.
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  // The state bit is for ShowWindow's own calls; stripping it keeps a caller's flags from
  // announcing a state change.
  BOOL ok = PositionWindow(hwnd, insertAfter, x, y, cx, cy, flags & ~static_cast<UINT>(kSwpStateChanged));
  // SW_SHOWNA is not among the activating commands in ShowWindow, which is how SWP_NOACTIVATE is
  // honoured.
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  return ok;
}

BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : static_cast<UINT>(SWP_NOREDRAW)));
}

// Takes the lock itself, like the other public functions below, so code that already holds it must
// read w->minimized directly.
BOOL WINAPI IsIconic(HWND hwnd) {
  std::lock_guard<std::mutex> lock(UserLock());
  auto w = FindWindowLocked(hwnd);
  return w && w->minimized ? TRUE : FALSE;
}

BOOL WINAPI IsZoomed(HWND hwnd) {
  std::lock_guard<std::mutex> lock(UserLock());
  auto w = FindWindowLocked(hwnd);
  return w && w->maximized ? TRUE : FALSE;
}

BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect) {
  if (!rect) return FALSE;
  std::lock_guard<std::mutex> lock(UserLock());
  // The desktop has no registry entry, so it has to be answered before the look-up.
  if (hwnd == DesktopHandle()) {
    *rect = ScreenRect();
    return TRUE;
  }
  auto w = FindWindowLocked(hwnd);
  if (!w) return FALSE;
  // A child's rectangle is relative to its parent: {10,20,60,50} in a top-level window at
  // (100,100) gives {110,120,160,150}.
  POINT o = ScreenOriginLocked(w);
  *rect = RECT{o.x, o.y, o.x + w->Width(), o.y + w->Height()};
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
  if (!rect) return FALSE;
  std::lock_guard<std::mutex> lock(UserLock());
  if (hwnd == DesktopHandle()) {
    RECT s = ScreenRect();
    *rect = RECT{0, 0, s.right - s.left, s.bottom - s.top};
    return TRUE;
  }
  auto w = FindWindowLocked(hwnd);
  // The client area is the whole window moved to the origin, with no frame taken off; a minimised
  // window reports an empty one.
  if (!w) return FALSE;
  *rect = w->minimized ? RECT{0, 0, 0, 0} : RECT{0, 0, w->Width(), w->Height()};
  return TRUE;
}

BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT point) {
  if (!point) return FALSE;
  std::lock_guard<std::mutex> lock(UserLock());
  // The desktop's client origin is taken as (0,0), so the point is already right.
  if (hwnd == DesktopHandle()) return TRUE;
  auto w = FindWindowLocked(hwnd);
  if (!w) return FALSE;
  POINT o = ScreenOriginLocked(w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT point) {
  if (!point) return FALSE;
  std::lock_guard<std::mutex> lock(UserLock());
  if (hwnd == DesktopHandle()) return TRUE;
  auto w = FindWindowLocked(hwnd);
  if (!w) return FALSE;
  POINT o = ScreenOriginLocked(w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  // A null window means the screen, whose origin stays (0,0); so does that of a window that is not
  // found.
  POINT a{0, 0}, b{0, 0};
  if (from) ClientToScreen(from, &a);
  if (to) ClientToScreen(to, &b);
  // With origins (110,120) and (100,100) the shift is (10,20), so the point (1,2) becomes (11,22).
  const int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // The shift is returned even when points is null, with dx in the low word and dy in the high
  // word.
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}
